// Arc histograms, second half of the attribute -> bin index -> histogram
// chain: univariate (huniArc, ten histograms of 16 counts in the attribute
// order length, Krv, direction, Spz, Eck, Run, Ifx, red, green, blue) and
// bivariate (hbivArc: LK 225, LD 225, LKD 3375 counts) histograms, the set of
// one image (hvllARC: flat over all levels, spatial per grid cell) and the
// flat set of a selection (hfltARC). Counts are int, never normalised; m_
// allocates zero-filled, d_ frees. The direction histogram has 9 (8 sectors)
// or 13 (12 sectors) counts in use, the last one the wrap sector.
// Spatial layout: per grid cell a block of nF1 counts (len, krv, dir, spz,
// eck, run, ifx, crm, crm, crm; no wrap sector) or nF2 counts (LK, LD, LKD);
// all levels add into the same blocks. Out-of-range indices are skipped with
// the counting routine's message. File forms: B_CURVE/Arc/Util/ArcIObin.h.
#pragma once
#include <cstdint>

#include "B_CURVE/Arc/Bin/ArcBinAnf.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---- records ----
// L is the rack of the ten array fields; a copy points it at its own fields.
struct huniArc {
    int* Len = nullptr;
    int* Krv = nullptr;
    int* Dir = nullptr;
    int* Spz = nullptr;
    int* Eck = nullptr;
    int* Run = nullptr;
    int* Ifx = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int** L[NATTARC];
    huniArc();
    huniArc(const huniArc& o);
    huniArc& operator=(const huniArc& o);
    int** rows() { return &Len; }  // the ten array fields, consecutive
};

struct hbivArc {
    int* LK = nullptr;   // mxnqArcLK counts
    int* LD = nullptr;   // mxnqArcLD
    int* LKD = nullptr;  // mxnqArcLKD
};

// Arc histograms of one image.
struct hvllARC {
    huniArc Huni;  // flat, all levels
    hbivArc Hbiv;
    histSpa S1;    // spatial univariate: nF1 x cells
    histSpa S2;    // spatial bivariate: nF2 x cells
};

// Flat arc histograms of a selection (focus box).
struct hfltARC {
    huniArc Huni;
    hbivArc Hbiv;
    int nDsc = -1;  // arcs entered, kept by the caller
};

// ---- allocate, set up and free ----
void m_ArcHuni(huniArc* H);
void d_ArcHuni(huniArc H);
void m_ArcHbiv(hbivArc* H);
void d_ArcHbiv(hbivArc H);
// Sizes of the spatial univariate and bivariate histograms, each 1..100000.
void m_ARChvll(hvllARC* H, int nS1, int nS2);
void d_ARChvll(hvllARC H);
void m_ARChflt(hfltARC* H);
void d_ARChflt(hfltARC H);
// Zero the counts N's bin numbers use; direction counts 9 (dir 8) or 13
// (dir 12). Bin numbers beyond the fixed histograms are refused.
void i_ArcHuniAtt(bnumArcUni N, huniArc* H);
void i_ArcHbivAtt(bnumArcBiv N, hbivArc* H);

// ---- accumulation (histograms are not zeroed) ----
void hsb_ArcUni(abnArcUni A, huniArc* H);
// Rows sel[0 .. nSel-1] of A, each below A's count.
void hsb_ArcUniSel(abnArcUni A, const int* sel, int nSel, bnumArcUni N, huniArc* H);
void hsb_ArcBiv(abnArcBiv A, hbivArc* H);
void hsb_ArcBivSel(abnArcBiv A, const int* sel, int nSel, hbivArc* H);
// Flat histograms over the levels of B.
void ARCBINHFLT(abnARCSpc B, bnumArcUni NU, bnumArcBiv NB, hvllARC* H);

// ---- spatial histograms ----
// One level: its arcs sorted into the grid cells by position, per cell the
// block of the cell's counts added into S from position 0 on; the blocks must
// fill exactly nExp counts. W is a work set.
void hsb_ArcUniSpa(attArc A, ixsGrid* G, abnArcUni Bin, bnumArcUni N, huniArc* W, int* S, int nExp);
void hsb_ArcBivSpa(attArc A, ixsGrid* G, abnArcBiv Bin, bnumArcBiv N, hbivArc* W, int* S, int nExp);
// All levels of C into H's S1 (nF1 x cells) or S2 (nS2 counts); a spatial
// histogram smaller than that is refused before the first count.
void ARCBINHSPA1D(spcCVP C, abnARCSpc B, bnumArcUni N, ixsGrid* G, hvllARC* H);
void ARCBINHSPA2D(spcCVP C, abnARCSpc B, bnumArcBiv N, bnumArcSp2 nS2, ixsGrid* G, hvllARC* H);

// ---- histograms straight from the attribute values ----
// The first n arcs into the length, Krv, direction and colour histograms
// (counts added).
void f_ArcHist(attArc A, int n, bedgArcUni E, huniArc* H);
// The arcs whose flag (of n) is nonzero into the length, Krv and colour histograms.
void f_ArcHistSel(attArc A, const unsigned char* flg, int n, bedgArcUni E, huniArc* H);
// Per grid cell the length, Krv, direction (not counted, zero) and colour
// counts appended into S from position 0; *ix receives the end position.
void f_ArcHistSpa(attArc A, ixsGrid* G, bedgArcUni E, huniArc* W, int* S, int* ix);
// LK, LD and LKD of every arc counted directly (counts added).
void f_ArcHbiv(attArc A, bedgArcBiv E, hbivArc* H);

// ---- printers ----
// Prints with the default bin counts of bnumArcUni.
void DispHistArc(huniArc H);
