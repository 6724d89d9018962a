// Radial-signature bins, first half of the attribute -> bin index -> histogram
// chain: bin counts per attribute (bnumRsgUni) and per attribute pair
// (bnumRsgBiv), the edges built from them (bedgRsgUni, bedgRsgBiv), and the
// bin index of every signature of a level (abnRsgUni, abnRsgBiv; abnRSGSpc per
// level). m_ allocates zero-filled index arrays, d_ frees them and accepts a
// record never allocated. Bin j of an edge table holds edge j <= v < edge j+1.
// Identification: D_SHAPE/RadSig/Bin/RsgBin.h; file records:
// D_SHAPE/RadSig/Util/RsgIObin.h; histograms: D_SHAPE/RadSig/Hist/RsgHistFromBin.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"

// Edge arrays hold NBINSRSG + 1 edges: no attribute has more than 16 bins.
constexpr int NBINSRSG = 16;

// ---- records ----
struct bnumRsgUni {
    int rds = 10;
    int elo = 10;
    int cir = 10;
    int ori = 8;    // 8 or 12
    int crm = 10;   // per colour channel
    int aRad = 8;
    int gap1 = 8;
    int gap2 = 8;
    int gap3 = 8;
    int gap4 = 8;
    int gap5 = 8;
    int nF1 = -1;   // all of the above, colour three times; set by i_RsgBinUniKt
};

// Per-attribute counts, then the pair sizes (set by i_RsgBinBivKt).
struct bnumRsgBiv {
    int rds = 6;    // 6, 8 or 10
    int elo = 6;
    int cir = 4;
    int ori = 9;    // orientation bins + 1 for no orientation: 9 or 13
    int aRad = 6;
    int gap1 = 5;
    int gap2 = 5;
    int gap3 = 5;
    int gap4 = 5;
    int gap5 = 5;
    int RO = -1;    // rds x ori
    int RE = -1;    // rds x elo
    int RC = -1;    // rds x cir
    int RV = -1;    // rds x aRad
    int R1 = -1;    // rds x gap1 .. gap5
    int R2 = -1;
    int R3 = -1;
    int R4 = -1;
    int R5 = -1;
    int REO = -1;   // rds x elo x ori
    int nF2 = -1;   // sum of the pair sizes
};

// Size of the spatial bivariate histogram.
struct bnumRsgSp2 {
    int nBin = -1;  // cells x (RO + RE + RC + RV)
};

// Univariate edges; Ori stays unfilled (orientation has fixed sectors), one
// colour table serves red, green and blue. Nbin: the counts the edges were
// built from (nF1 keeps -1).
struct bedgRsgUni {
    float Rds[NBINSRSG + 1] = {};
    float Elo[NBINSRSG + 1] = {};
    float Cir[NBINSRSG + 1] = {};
    float Ori[NBINSRSG + 1] = {};
    float Crm[NBINSRSG + 1] = {};
    float aRad[NBINSRSG + 1] = {};
    float Gap1[NBINSRSG + 1] = {};
    float Gap2[NBINSRSG + 1] = {};
    float Gap3[NBINSRSG + 1] = {};
    float Gap4[NBINSRSG + 1] = {};
    float Gap5[NBINSRSG + 1] = {};
    bnumRsgUni Nbin;
    uint8_t bInit = 0;  // 1 once built
};

struct bedgRsgBiv {
    float Rds[NBINSRSG + 1] = {};
    float Elo[NBINSRSG + 1] = {};
    float Cir[NBINSRSG + 1] = {};
    float aRad[NBINSRSG + 1] = {};
    float Gap1[NBINSRSG + 1] = {};
    float Gap2[NBINSRSG + 1] = {};
    float Gap3[NBINSRSG + 1] = {};
    float Gap4[NBINSRSG + 1] = {};
    float Gap5[NBINSRSG + 1] = {};
    bnumRsgBiv Nbin;
    uint8_t bInit = 0;
};

// Univariate bin indices of one level; row i is row i of the level's attRsg.
// Orientation: 8 sectors give 8 to a signature without orientation, 12
// sectors give -1 (counted nowhere).
struct abnRsgUni {
    int* rds = nullptr;
    int* elo = nullptr;
    int* cir = nullptr;
    int* ori = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int* aRad = nullptr;
    int* gap1 = nullptr;
    int* gap2 = nullptr;
    int* gap3 = nullptr;
    int* gap4 = nullptr;
    int* gap5 = nullptr;
    int n = -1;     // signatures binned
    int nAll = -1;  // capacity
};

// Pair indices of one level; RO and REO are -1 for a signature without
// orientation sector (12 sectors).
struct abnRsgBiv {
    int* RO = nullptr;
    int* RE = nullptr;
    int* RC = nullptr;
    int* RV = nullptr;
    int* R1 = nullptr;
    int* R2 = nullptr;
    int* R3 = nullptr;
    int* R4 = nullptr;
    int* R5 = nullptr;
    int* REO = nullptr;
    int n = -1;
    int nAll = -1;
};

struct abnRSGSpc {
    abnRsgUni U[NLEVS];
    abnRsgBiv B[NLEVS];
    int nLev = 0;
    int nAllLev = 0;  // levels allocated; d_RSGbinPyr frees exactly these
};

// ---- set up ----
// Sets rds, elo, cir, ori, crm; ori must be 8 or 12 (assertion).
void i_RsgBinUni(bnumRsgUni* N, int rds, int elo, int cir, int ori, int crm);
void i_RsgBinUniKt(bnumRsgUni* N);
// Sets rds, elo, cir and ori + 1; ori must be 8 or 12 (assertion).
void i_RsgBinBiv(bnumRsgBiv* N, int rds, int elo, int cir, int ori);
void i_RsgBinBivKt(bnumRsgBiv* N);
// cells x (RO + RE + RC + RV): the size of the spatial bivariate histogram.
int i_RsgBinSpaBivKt(bnumRsgBiv N, int nCells);
void i_RsgHspa2Nbin(bnumRsgBiv N, int nCells, bnumRsgSp2* S);
// Edges for the counts of N; counts the edge arrays cannot serve stop the run.
void i_RsgBinEdg(bnumRsgUni N, bedgRsgUni* E);
void i_RsgBivEdg(bnumRsgBiv N, bedgRsgBiv* E);

// ---- allocate and free ----
void m_RsgBin1D(abnRsgUni* A, int n);
void d_RsgBin1D(abnRsgUni A);
void m_RsgBin2D(abnRsgBiv* A, int n);
void d_RsgBin2D(abnRsgBiv A);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 4.
void m_RSGbinPyr(abnRSGSpc* S, dimImgSpc D);
void d_RSGbinPyr(abnRSGSpc S);

// ---- printers ----
void DispRsgBinBivKt(bnumRsgBiv N, unsigned char nl);
void DispRsgBinUniKt(bnumRsgUni N, unsigned char nl);
