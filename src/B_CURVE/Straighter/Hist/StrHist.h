// Straight histograms, second half of the attribute -> bin index ->
// histogram chain: univariate (huniStr, six histograms of 16 counts in the
// order length, straightness, orientation, red, green, blue) and bivariate
// (hbivStr: LS 120, LO 144 counts) histograms, the set of one image (hvllSTR:
// flat over all levels, spatial per grid cell) and the flat set of a
// selection (hfltSTR). Counts are int, never normalised; m_ allocates
// zero-filled, d_ frees. The orientation histogram has 9 (8 sectors) or 13
// (12 sectors) counts in use; with 8 sectors count 8 holds the straights
// without orientation, which the spatial blocks do not carry.
// Spatial layout: per grid cell a block of nF1 counts (len, str, ori, crm x 3)
// or nF2 counts (LS, then LO); all levels add into the same blocks.
// File records, raw little-endian: univariate int32 len, str, ori, crm, then
// the counts (nF1 is not stored); bivariate int32 nLS, nLO, then the counts.
#pragma once
#include <cstdint>
#include <cstdio>

#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Straighter/Bin/StrBinAnf.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---- records ----
// L is the rack of the six array fields; a copy points it at its own fields.
struct huniStr {
    int* Len = nullptr;
    int* Str = nullptr;
    int* Ori = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int** L[NATTSTR];
    huniStr();
    huniStr(const huniStr& o);
    huniStr& operator=(const huniStr& o);
    int** rows() { return &Len; }  // the six array fields, consecutive
};

struct hbivStr {
    int* LS = nullptr;  // mxnqStrLS counts
    int* LO = nullptr;  // mxnqStrLO counts
};

// Straight histograms of one image.
struct hvllSTR {
    huniStr Huni;  // flat, all levels
    hbivStr Hbiv;
    histSpa S1;    // spatial univariate: nF1 x cells
    histSpa S2;    // spatial bivariate: nF2 x cells
};

// Flat straight histograms of a selection (focus box).
struct hfltSTR {
    huniStr Huni;
    hbivStr Hbiv;
    int nDsc = -1;  // straights entered, kept by the caller
};

// ---- allocate, set up and free ----
void m_StrHuni(huniStr* H);
void d_StrHuni(huniStr H);
void m_StrHbiv(hbivStr* H);
void d_StrHbiv(hbivStr H);
// Sizes of the spatial univariate and bivariate histograms, each 1..100000.
void m_STRhist(hvllSTR* H, int nS1, int nS2);
void d_STRhist(hvllSTR H);
void m_STRhflt(hfltSTR* H);
void d_STRhflt(hfltSTR H);
// Zero the counts N's bin numbers use; orientation counts 9 (ori 8) or 13
// (ori 12). Bin numbers beyond the fixed histograms are refused.
void i_StrHuniAtt(bnumStrUni N, huniStr* H);
void i_StrHbivAtt(bnumStrBiv N, hbivStr* H);

// ---- accumulation (histograms are not zeroed) ----
void hsb_StrUni(abnStrUni A, huniStr* H);
// Rows sel[0 .. nSel-1] of A, each below A's count.
void hsb_StrUniSel(abnStrUni A, const int* sel, int nSel, huniStr* H);
void hsb_StrBiv(abnStrBiv A, hbivStr* H);
void hsb_StrBivSel(abnStrBiv A, const int* sel, int nSel, hbivStr* H);
// Flat histograms over the levels of B.
void STRBINHFLT(abnSTRSpc B, bnumStrUni NU, bnumStrBiv NB, hvllSTR* H);

// ---- spatial histograms ----
// One level: its straights sorted into the grid cells by position, per cell
// the block of the cell's counts added into S from position 0 on; the blocks
// must fill exactly nExp counts. W is a work set.
void hsb_StrUniSpa(attStr A, ixsGrid* G, abnStrUni Bin, bnumStrUni N, huniStr* W, int* S, int nExp);
void hsb_StrBivSpa(attStr A, ixsGrid* G, abnStrBiv Bin, bnumStrBiv N, hbivStr* W, int* S, int nExp);
// All levels of C into H's S1 (nF1 x cells) or S2 (nS2 counts); a spatial
// histogram smaller than that is refused before the first count.
void STRBINHSPA1D(spcCVP C, abnSTRSpc B, bnumStrUni N, ixsGrid* G, hvllSTR* H);
void STRBINHSPA2D(spcCVP C, abnSTRSpc B, bnumStrBiv N, bnumStrSp2 nS2, ixsGrid* G, hvllSTR* H);

// ---- histograms straight from the attribute values (counts added) ----
// The first n straights into all six histograms.
void f_StrHist(attStr A, int n, bedgStrUni E, huniStr* H);
// The straights whose flag (one per row, ntStr rows) is nonzero; the
// orientation always by 8 sectors.
void f_StrHistSel(attStr A, const unsigned char* flg, bedgStrUni E, huniStr* H);
// Per grid cell the six blocks appended into S from position 0; *ix receives
// the end position.
void f_StrHistSpa(attStr A, ixsGrid* G, bedgStrUni E, huniStr* W, int* S, int* ix);
// LS and LO of every straight counted directly.
void f_StrHimd(attStr A, bedgStrBiv E, hbivStr* H);

// ---- file records ----
void w_StrHuni(huniStr H, bnumStrUni N, FILE* f);
// Sets N's four counts (not nF1); the colour histograms are read only when
// bCrm is nonzero, otherwise the file stays at the red counts.
void r_StrHuni(FILE* f, bnumStrUni* N, huniStr* H, unsigned char bCrm);
void w_StrHbiv(hbivStr H, bnumStrBiv N, FILE* f);
// Sets N's nLS and nLO.
void r_StrHbiv(FILE* f, bnumStrBiv* N, hbivStr* H);

// ---- printers ----
// Prints with the default bin counts of bnumStrUni.
void DispHistStr(huniStr H);
