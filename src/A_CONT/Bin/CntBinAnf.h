// Contour bins, first half of the attribute -> bin index -> histogram chain:
// bin counts per attribute (bnumCntUni) and per attribute pair (bnumCntBiv),
// the bin edges built from them (bedgCntUni, bedgCntBiv), and the bin index
// of every contour of a level (abnCntUni, abnCntBiv; abnCNTSpc per level,
// abnRREuni for the three types of one level). m_ allocates zero-filled index
// arrays, d_ frees them and accepts a record never allocated. Bin j of an
// edge table holds edge j <= v < edge j+1. Identification and file
// sections: A_CONT/Bin/CntBin.h; histograms: A_CONT/Hist/CntHistFromBin.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "IMGPROC/Grid/Grid.h"

// Fixed capacities of the contour bin family; larger counts are refused.
constexpr int NBINSCNT = 16;    // edge arrays hold NBINSCNT + 1 edges
constexpr int mxnbCntLen = 10;  // univariate bin counts the histograms hold
constexpr int mxnbCntStr = 10;
constexpr int mxnbCntOri = 12;
constexpr int mxnbCntCrm = 10;
constexpr int mxnqCntLen = 12;  // bivariate bin counts (edge arrays of 13 and 11)
constexpr int mxnqCntStr = 10;
constexpr int mxnqCntOri = 12;
constexpr int mxnqCntLS = 120;  // sizes of the bivariate histograms
constexpr int mxnqCntLO = 144;

// ---- records ----
// Univariate bin counts of one contour type.
struct bnumCntUni {
    int len = 10;  // length (Les)
    int str = 10;  // straightness
    int ori = 12;  // orientation: 8 or 12
    int crm = 10;  // per colour channel
    int nF1 = -1;  // len + str + ori + 3 crm, set by i_CntBinUniKt
};

// Bivariate bin counts: length x straightness (LS), length x orientation (LO).
struct bnumCntBiv {
    int len = 6;   // 6, 8 or 10
    int str = 5;   // the straightness table has five bins
    int ori = 8;   // 8 or 12
    int nLS = -1;  // set by i_CntBinBivKt
    int nLO = -1;
    int nF2 = -1;  // nLS + nLO
};

// Univariate edges; one colour table serves red, green and blue. N holds the
// counts the edges were built from (nF1 is not copied).
struct bedgCntUni {
    float Len[NBINSCNT + 1] = {};
    float Str[NBINSCNT + 1] = {};
    float Crm[NBINSCNT + 1] = {};
    bnumCntUni N;
};

// Bivariate edges; orientation is binned by the fixed orientation sectors.
// N holds the counts the edges were built from (nF2 is not copied).
struct bedgCntBiv {
    float Len[mxnqCntLen + 1] = {};
    float Str[mxnqCntStr + 1] = {};
    bnumCntBiv N;
};

// Univariate bin indices of one level; row i is contour i of the level's attCnt.
// Orientation: 8 sectors give 8 to an orientation that is not a number,
// 12 sectors give -1 (counted nowhere).
struct abnCntUni {
    int* Len = nullptr;
    int* Str = nullptr;
    int* Ori = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int n = -1;     // contours binned
    int nAll = -1;  // capacity
};

// Bivariate bin indices of one level: LS = len x str + str index,
// LO = len x ori + ori index (-1 where the orientation index is -1).
struct abnCntBiv {
    int* Len = nullptr;
    int* Str = nullptr;
    int* Ori = nullptr;
    int* LS = nullptr;
    int* LO = nullptr;
    int n = -1;
    int nAll = -1;
};

// Bin indices of one contour type over the levels.
struct abnCNTSpc {
    abnCntUni U[NLEVS];
    abnCntBiv B[NLEVS];
    int nLev = 0;  // levels allocated by m_CNTbinPyr, or read by r_CNTbinSpc
};

// Univariate bin indices of the ridges, rivers and edges of one level.
struct abnRREuni {
    abnCntUni Rdg;
    abnCntUni Riv;
    abnCntUni Edg;
};

// ---- set up ----
// Sets len, str, ori, crm; ori must be 8 or 12 (assertion), len, str and crm
// 1..10 (larger counts do not fit the histograms).
void i_CntBinUni(bnumCntUni* N, int len, int str, int ori, int crm);
// Sets len, str, ori; ori must be 8 or 12 (assertion).
void i_CntBinBiv(bnumCntBiv* N, int len, int str, int ori);
void i_CntBinUniKt(bnumCntUni* N);
void i_CntBinBivKt(bnumCntBiv* N);
// Size of the spatial univariate histogram: nF1 x the grid's cells.
int i_CntBinSp1Kt(int nF1, ixsGrid G);
// Edges for the counts of N; refuses counts the edge tables cannot serve.
void i_CntBinEdg(bnumCntUni N, bedgCntUni* E);
void i_CntBivEdg(bnumCntBiv N, bedgCntBiv* E);

// ---- allocate and free ----
void m_CntBin1D(abnCntUni* A, int n);
void d_CntBin1D(abnCntUni A);
void m_CntBin2D(abnCntBiv* A, int n);
void d_CntBin2D(abnCntBiv A);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 4.
void m_CNTbinPyr(abnCNTSpc* S, dimImgSpc D);
// Frees every level that holds index arrays, the highest first.
void d_CNTbinPyr(abnCNTSpc S);

// ---- printers ----
void DispCntBinUniKt(bnumCntUni N, unsigned char nl);
void DispCntBinBivKt(bnumCntBiv N, unsigned char nl);
