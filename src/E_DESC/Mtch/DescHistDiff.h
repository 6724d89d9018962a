// Histogram metric mtrDHST: how two images or focus boxes are compared by
// their attribute histograms (distance kind, combination rule, histogram
// dimension per type, per-type weights). The record is zero on creation;
// i0_MtrDHST (E_DESC/Mtch/DmtcMes.h) sets the weights and bInit, the setters
// below the dimensions and the distance kind.
// Type order of dim: contours, radial signatures, arcs, straights, shapes;
// their weights sit in Wdty slots 3, 4, 5, 6 and 9.
#pragma once
#include <cstdint>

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

// Slot of Wdty that weighs type k of dim.
extern const int MDH_WdtySlot[MDH_N];

// ---- setters ----
// Dimension of all five types := dim (1 to 4, asserted).
void i_MtrDHSTdim(mtrDHST* M, int dim);
// Distance kind 1 or 2; anything else stops (exit 1).
void i_MtrDHSTtypDist(mtrDHST* M, int typ);

// ---- printers ----
void DispMtrDHST(mtrDHST M);
