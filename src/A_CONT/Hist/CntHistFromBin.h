// Contour histograms, second half of the attribute -> bin index -> histogram
// chain: univariate (huniCnt) and bivariate (hbivCnt) count histograms of
// fixed size, the set of one image (hvllCNT: flat over all levels, spatial
// per grid cell) and the flat set of a selection (hfltCNT). Counts are int,
// never normalised; m_ allocates zero-filled arrays, d_ frees them.
// Spatial layout: per grid cell a block of nF1 counts (length, straightness,
// ori orientation sectors, red, green, blue), or nF2 counts (LO, then LS);
// all levels add into the same blocks. File records, raw little-endian:
// univariate int32 len, str, ori, crm, then the six histograms; bivariate
// int32 nLS, nLO, then the LS and LO histograms.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_CONT/Bin/CntBinAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// Orientation counts allocated: 12 sectors, the wrap sector and a spare.
constexpr int NHISTCNTORI = 14;

// ---- records ----
struct huniCnt {
    int* Len = nullptr;  // mxnbCntLen counts
    int* Str = nullptr;  // mxnbCntStr
    int* Ori = nullptr;  // NHISTCNTORI
    int* R = nullptr;    // mxnbCntCrm each
    int* G = nullptr;
    int* B = nullptr;
};

struct hbivCnt {
    int* LS = nullptr;  // mxnqCntLS counts
    int* LO = nullptr;  // mxnqCntLO counts
    int n = -1;
};

// Histograms of one contour type of one image.
struct hvllCNT {
    huniCnt Huni;  // flat, all levels
    hbivCnt Hbiv;
    histSpa S1;    // spatial univariate: nF1 x cells
    histSpa S2;    // spatial bivariate: nF2 x cells
};

// Flat histograms of a selection (focus box).
struct hfltCNT {
    huniCnt Huni;
    hbivCnt Hbiv;
    int nDsc = -1;     // contours entered, kept by the caller
    uint8_t bAll = 0;  // 1 after m_CNThflt
};

// ---- allocate, set up and free ----
void m_CntHuni(huniCnt* H);
void d_CntHuni(huniCnt H);
void m_CntHbiv(hbivCnt* H);
void d_CntHbiv(hbivCnt H);
// Zero the counts that N's bin numbers use (13 orientation counts always);
// bin numbers beyond the fixed histograms are refused.
void i_CntHuniAtt(bnumCntUni N, huniCnt* H);
void i_CntHbivAtt(bnumCntBiv N, hbivCnt* H);
void m_CNThist(hvllCNT* H, int nS1, int nS2);
void d_CNThist(hvllCNT H);
void m_CNThflt(hfltCNT* H);
void d_CNThflt(hfltCNT H);

// ---- accumulation (histograms are not zeroed) ----
void f_CntBinAcm1D(abnCntUni A, huniCnt* H);
void f_CntBinAcm1DSel(abnCntUni A, const int* sel, int nSel, huniCnt* H);
void f_CntBinAcm2D(abnCntBiv A, hbivCnt* H);
void f_CntBinAcm2DSel(abnCntBiv A, const int* sel, int nSel, hbivCnt* H);
// Flat histograms over the levels of B.
void CNTBinHflt(abnCNTSpc B, bnumCntUni NU, bnumCntBiv NB, hvllCNT* H);

// ---- spatial histograms ----
// One level: its contours sorted into the grid cells by position, per cell the
// counts of the cell's contours added at *ix (advanced by nF1, or nF2, per
// cell). W is a work histogram; S the spatial histogram.
void f_CntBinSpaUni(attCnt A, ixsGrid* G, abnCntUni Bin, bnumCntUni N, huniCnt* W, int* S, int* ix);
void f_CntBinSpa2D(attCnt A, ixsGrid* G, abnCntBiv Bin, bnumCntBiv N, hbivCnt* W, int* S, int* ix);
// All levels of B into H's S1 (S2); levels points at the ten level records of
// the contour space that B was binned from. A spatial histogram too small for
// the grid's blocks is refused before anything is written.
void CNTBinHsp1D(attCnt* levels, abnCNTSpc B, bnumCntUni N, ixsGrid* G, hvllCNT* H);
void CNTBinHsp2D(attCnt* levels, abnCNTSpc B, bnumCntBiv N, ixsGrid* G, hvllCNT* H);

// ---- file records ----
void w_CntHist(huniCnt H, bnumCntUni N, FILE* f);
// The colour histograms are read only when bCrm is nonzero; with 0 the file
// stays at the red histogram.
void r_CntHist(FILE* f, bnumCntUni* N, huniCnt* H, uint8_t bCrm);
void w_CntHimd(hbivCnt H, bnumCntBiv N, FILE* f);
void r_CntHimd(FILE* f, bnumCntBiv* N, hbivCnt* H);
