// One value per descriptor type, or per type and level: matcher result tables,
// statistics, per-type counts of a focus box, histogram-metric weights.
// descTypSpcF/descTypSpcI keep 12 slots of NLEVS values each, in the slot order
// Rdg, Riv, Edg, Skl, Rsg, Arc, Str, ArcGst, StrGst, Shp, Paar, Bndg.
// File form of a per-level set: uint8 nLev, then per slot nLev values
// (float32 or int32), little-endian, no trailer. m_ allocates zero-filled, d_
// frees in reverse order and accepts a record never allocated.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"

// ---- slot numbers of the per-level sets ----
enum {
    DTS_Rdg = 0, DTS_Riv, DTS_Edg, DTS_Skl, DTS_Rsg, DTS_Arc, DTS_Str, DTS_ArcGst, DTS_StrGst,
    DTS_Shp, DTS_Paar, DTS_Bndg, DTS_N
};

// ---- records ----
struct descTypF {
    float V[10] = {};
};

// Slots read elsewhere: 0 ridge, 1 river, 2 edge, 4 skeleton, 5 radial
// signatures, 6 arcs, 7 straights, 10 shapes.
struct descTypI {
    int V[13] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct descTypSpcF {
    float Rdg[NLEVS] = {};
    float Riv[NLEVS] = {};
    float Edg[NLEVS] = {};
    float Skl[NLEVS] = {};
    float Rsg[NLEVS] = {};
    float Arc[NLEVS] = {};
    float Str[NLEVS] = {};
    float ArcGst[NLEVS] = {};
    float StrGst[NLEVS] = {};
    float Shp[NLEVS] = {};
    float Paar[NLEVS] = {};
    float Bndg[NLEVS] = {};
    uint8_t nLev = 0;
};

struct descTypSpcI {
    int Rdg[NLEVS] = {};
    int Riv[NLEVS] = {};
    int Edg[NLEVS] = {};
    int Skl[NLEVS] = {};
    int Rsg[NLEVS] = {};
    int Arc[NLEVS] = {};
    int Str[NLEVS] = {};
    int ArcGst[NLEVS] = {};
    int StrGst[NLEVS] = {};
    int Shp[NLEVS] = {};
    int Paar[NLEVS] = {};
    int Bndg[NLEVS] = {};
    uint8_t nLev = 0;
};

// 10 arrays of nAll values each.
struct descTypArrF {
    float* A[10] = {};
    int nAll = -1;
};

// The int32 twin of descTypArrF (taken by m_SpcIXVdscLvw).
struct descTypArrI {
    int* A[10] = {};
    int nAll = -1;
};

// Index-and-value lists per level for the axial identification: slots 0..3
// ridge, river, edge and a fourth list; the fifth is not allocated here.
struct spcIXVdsc {
    ixvSpc X[5];
};

// ---- allocate and free ----
void m_DescTypArrF(descTypArrF* D, int n);
void d_DescTypArrF(descTypArrF D);
void m_SpcIXVdscPrp(spcIXVdsc* V, dimImgSpc Dim);
void d_SpcIXVdsc(spcIXVdsc V);
void m_SpcIXVdscLvw(spcIXVdsc* V, descTypArrI N, int nLev);

// ---- slot access (k in 0 .. DTS_N-1) ----
float* u_DescTypSpcSlotF(descTypSpcF* V, int k);
const float* u_DescTypSpcSlotF(const descTypSpcF& V, int k);
int* u_DescTypSpcSlotI(descTypSpcI* V, int k);
const int* u_DescTypSpcSlotI(const descTypSpcI& V, int k);

// ---- file sections ----
void w_DescTypSpcF(FILE* f, descTypSpcF V);
void r_DescTypSpcF(FILE* f, descTypSpcF* V);
void w_DescTypSpcI(FILE* f, descTypSpcI V);
void r_DescTypSpcI(FILE* f, descTypSpcI* V);

// ---- printers ----
void DispDescTypF(descTypF V, const char* label);
void DispDescTypI(descTypI V, const char* label);
void DispDescTypSpcF(descTypSpcF V, int nLev, const char* label);
void DispDescTypSpcI(descTypSpcI V, int nLev, const char* label);
