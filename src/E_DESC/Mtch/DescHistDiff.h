// Histogram metric mtrDHST: how two images or focus boxes are compared by
// their attribute histograms (distance kind, combination rule, histogram
// dimension per type, per-type weights), and the per-type differences of the
// univariate and bivariate histograms of contours, radial signatures, arcs
// and straights (shapes: D_SHAPE/Abst/Hist/ShpHistDiff). Each difference adds
// the Manhattan or Euclidean distances of its histogram pairs over the bin
// counts of the bin-number record given, writes the sum through its last
// argument and returns it. The record is zero on creation;
// i0_MtrDHST (E_DESC/Mtch/DmtcMes.h) sets the weights and bInit, the setters
// below the dimensions and the distance kind.
// Type order of dim: contours, radial signatures, arcs, straights, shapes;
// their weights sit in Wdty slots 3, 4, 5, 6 and 9.
#pragma once
#include <cstdint>

#include "A_CONT/Hist/CntHistFromBin.h"
#include "B_CURVE/Arc/Hist/ArcHist.h"
#include "B_CURVE/Straighter/Hist/StrHist.h"
#include "D_SHAPE/RadSig/Hist/RsgHistFromBin.h"
#include "E_DESC/Anf/DescTyp.h"

// Indices of dim.
enum { MDH_Cnt = 0, MDH_Rsg, MDH_Arc, MDH_Str, MDH_Shp, MDH_N };

// ---- records ----
struct mtrDHST {
    uint8_t typDist = 0;   // 1 Manhattan, 2 Euclidean
    uint8_t ensRule = 0;   // 0 sum, 1 product of the per-type results
    uint8_t dim[MDH_N] = {};  // 0 type left out; 1 univariate; 2 + bivariate; 3 + spatial univariate; 4 + spatial bivariate
    descTypF Wdty;         // per-type weights
    bool bInit = false;    // set by i0_MtrDHST; the matchers refuse a metric without it
};

// What one difference needs of the metric.
struct mtrHstTyp {
    uint8_t typDist = 0;  // 1 Manhattan, 2 Euclidean
    uint8_t bCrm = 0;     // 1: the colour histograms take part
    uint8_t dim = 0;      // dimension of the type (read by the matchers only)
};

// Differences of one descriptor type; entries a dimension leaves out stay 0.
struct mesHstTyp {
    float uni = 0;   // univariate
    float biv = 0;   // bivariate
    float spa1 = 0;  // spatial univariate
    float spa2 = 0;  // spatial bivariate
};

// Slot of Wdty that weighs type k of dim.
extern const int MDH_WdtySlot[MDH_N];

// ---- setters ----
// Dimension of all five types := dim (1 to 4, asserted).
void i_MtrDHSTdim(mtrDHST* M, int dim);
// Distance kind 1 or 2; anything else stops (exit 1).
void i_MtrDHSTtypDist(mtrDHST* M, int typ);

// ---- differences (another distance kind stops, exit 1) ----
// Length + 2 x orientation (+ red, green, blue); straightness is not compared.
float f_CntHistDiff(huniCnt A, huniCnt B, bnumCntUni N, mtrHstTyp M, float* d);
float f_CntHbivDiff(hbivCnt A, hbivCnt B, bnumCntBiv N, mtrHstTyp M, float* d);
// Radius, elongation, circularity, orientation (+ colours).
float f_RsgHistDiff(huniRsg A, huniRsg B, bnumRsgUni N, mtrHstTyp M, float* d);
// RO, RE, RC, RV.
float f_RsgHbivDiff(hbivRsg A, hbivRsg B, bnumRsgBiv N, mtrHstTyp M, float* d);
// Declared for the radial-signature ensemble; does nothing.
void f_RsgHensDiff();
// Length, curvature, direction (+ colours).
float f_ArcHistDiff(huniArc A, huniArc B, bnumArcUni N, mtrHstTyp M, float* d);
// LK, LD (the three-way histogram is not compared).
float f_ArcHbivDiff(hbivArc A, hbivArc B, bnumArcBiv N, mtrHstTyp M, float* d);
// Length, straightness, orientation (+ colours).
float f_StrHistDiff(huniStr A, huniStr B, bnumStrUni N, mtrHstTyp M, float* d);
float f_StrHbivDiff(hbivStr A, hbivStr B, bnumStrBiv N, mtrHstTyp M, float* d);

// ---- printers ----
void DispMtrDHST(mtrDHST M);
void DispMesHstTyp(mesHstTyp m, const char* label);
