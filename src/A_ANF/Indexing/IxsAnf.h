// Index lists (plain, per level, flat over levels, with values), index pairs
// and groups of indices built from linked pairs, with their search functions,
// range checks, printers and binary sections.
// An m_ allocates the arrays (zero-filled) and the matching d_ frees them in
// reverse order; ms_ attaches a caller's buffer, which d_ must not free.
// Sections are raw little-endian: the index list is int32 nEnt and the indices;
// the group section closes with the identification number 342.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"  // NLEVS, dimImgSpc

struct spcVals;

// ---- records ----
struct ixsArr {
    int* Ix = nullptr;
    int nEnt = -1;  // entries in use
    int nAll = -1;  // entries allocated
};

// Flat index list over levels: each entry's index within its level and the level.
struct ixlArr {
    int* Ix = nullptr;
    uint8_t* Lev = nullptr;
    int nEnt = -1;
    uint8_t nLev = 0;  // levels concatenated into it
    int nAll = -1;
};

struct ixsPair {
    int* Ix1 = nullptr;
    int* Ix2 = nullptr;
    int nPair = -1;
    int nAll = -1;
};

struct ixsSpc {
    ixsArr aIx[NLEVS];
    int nLev = -1;     // levels in use (set by the code that fills them)
    int ntEnt = -1;    // entries in use over all levels
    int ntAll = -1;    // entries allocated over all levels
    int nAllLev = -1;  // levels allocated
};

struct ixvArr {
    int* Ix = nullptr;
    float* Val = nullptr;
    int nEnt = -1;
    int nAll = -1;
};

struct ixvSpc {
    ixvArr aIxv[NLEVS];
    int Nent[NLEVS] = {};  // entries in use per level
    int ntEnt = 0;
    int nLev = 0;
    uint8_t nAllLev = 0;  // levels allocated
};

// Groups of indices: group g has id Id[g] and Siz[g] members, stored in Mem
// from u_GrpBegMem1(G, g) on.
struct grpArr {
    int* Id = nullptr;
    int* Siz = nullptr;
    int* Mem = nullptr;
    int nGrp = -1;
    int ntMem = -1;
    int nAllGrp = -1;
    int nAllMem = -1;
};

struct grpSpc {
    grpArr aGrp[NLEVS];
    int nLev = 0;  // levels allocated
};

// Workspace of the pixel grouping (contour skeleton selection, feature set-up).
struct speicher {
    ixsPair pair;  // sized for every pixel of level 0
    grpSpc spc;
    uint8_t bAlloPair = 0;  // only the pair list allocated
    uint8_t bAlloFull = 0;  // pair list and group space allocated
};

// ---- allocate, attach and free ----
void m_IxsArr(ixsArr* X, int n);
void ms_IxsArr(ixsArr* X, int* buffer, int n);
void d_IxsArr(ixsArr X);
void i_IxsIncFromZero(ixsArr* X, int n);
void m_IxlArr(ixlArr* X, int n);
void d_IxlArr(ixlArr X);
void m_IxPair(ixsPair* P, int n);
void d_IxPair(ixsPair P);
void m_IxsSpc(ixsSpc* X, const int* sizes, int nLev);
void d_IxsSpc(ixsSpc X);
void m_IxvArr(ixvArr* X, int n);
void d_IxvArr(ixvArr X);
void m_IxvSpcPrp(ixvSpc* X, dimImgSpc D, float prp);
void m_IxvSpcLvw(ixvSpc* X, const int* sizes, int nLev);
void d_IxvSpc(ixvSpc X);
void m_GrpArr(grpArr* G, int nGrp, int nMem);
void d_GrpArr(grpArr G);
void m_GrpSpc(grpSpc* S, dimImgSpc D, float prpGrp, float prpMem);
void d_GrpSpc(grpSpc S);
void m_SPCH(speicher* S, dimImgSpc D);
void d_SPCH(speicher S);
void m_SPCHixPair(speicher* S, const int* size);
void d_SPCHixPair(speicher S);

// ---- filling and selecting ----
void i_IxlArrInc(ixlArr* X, const int* counts, int nLev);
void cat_IxsSpc(ixsSpc S, ixlArr* X);
void ixs_ValsBelow(const float* values, int n, float thr, ixsArr* X);
void ixs_ValsAbove(const float* values, int n, float thr, ixsArr* X);
void ixv_ValsBelow(const float* values, int n, float thr, ixvArr* X);
void ixv_ValsAbove(const float* values, int n, float thr, ixvArr* X);
void ixv_ValsAboveSpc(spcVals V, float thr, ixvSpc* X);
void u_IxlReord(ixlArr* X, ixsArr O);
void u_IxlReordx(ixlArr* X, const int* order, int n);
void u_Ix2Bool(const int* indices, int nIx, uint8_t* mask, int nMask, int bZero);
void u_AnfFromNpx(const int* counts, int n, int* starts);

// ---- groups ----
void f_GrpFromIxPair(ixsPair P, grpArr* G);
int u_GrpBegMem1(grpArr G, int g);

// ---- search over int arrays ----
int f_Find1stNzI(const int* v, int n);
int f_FindIx(const int* v, int n, int key);
int f_FindTgI(const int* v, int n, int key, int* out);
int f_FindChngU(const int* v, int n, int* starts, int* first);
int f_FindChngOld(const int* v, int n, int* starts);
int f_IxPairFindIdc(const int* A, const int* B, int n, int t1, int t2);
int f_IxPairApndUnq(int* A, int* B, int* count, int a, int b);
[[noreturn]] void f_FindUch(const uint8_t* v, int n, int* out);

// ---- checks ----
void v_IxsArr(ixsArr X, int lim);
void v_IxsSpc(ixsSpc X, int lim);

// ---- file sections ----
void w_IxsArr(FILE* f, ixsArr X);
void r_IxsArr(FILE* f, ixsArr* X);
void w_IxGrp(FILE* f, grpArr G);
void r_IxGrp(FILE* f, grpArr* G);

// ---- printers ----
void DispIxs(ixsArr X, const char* label);
void DispIxsLim(ixsArr X, int lim, const char* label);
void DispIxsPair(ixsPair P, const char* label);
void DispIxlArr(ixlArr X, const char* label);
void DispGrpArr(grpArr G, const char* label);
void u_IxPairSort(ixsPair P);
