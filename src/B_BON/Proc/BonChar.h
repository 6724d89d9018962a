// Characteristics of the traced boundaries of one level that follow from the
// pixels alone: the bounding box of each boundary (Top, Bot, Lef, Rit in level
// pixels, always at least one pixel larger than a one-row or one-column
// extent), its border code against the map sides with a margin, the area of
// the boundaries off the border and the histogram of the boundary lengths.
// Border codes: 0 none; 1 top, 2 right, 3 bottom, 4 left; 11 top+right,
// 12 right+bottom, 13 bottom+left, 14 left+top, 15 top+bottom, 16 left+right;
// 100 all but bottom, 101 all but left, 102 all but top, 103 all but right;
// 200 all four.
#pragma once
#include <cstdint>

#include "B_BON/Detx/BonXtr.h"

// ---- boxes and border contact ----
// Boxes of all boundaries; boundaries of 40 pixels or more are sampled every
// ceil(n / 40)-th pixel. Sets bBbox.
void f_BonBbox(bonDet* B);
// Border codes with margin m (needs the boxes); sets bBord.
void f_BonBboxBord(bonDet* B, int m);
// Boundaries with border code 0 and the sum of their AreBon over rows x columns.
void f_BonInsArea(bonDet B, int* nIns, float* frac);
// Length histogram: bins 1, 2, .., nBinNpx - 1 pixels and nBinNpx .. 499 pixels.
void f_BonHistNpx(bonDet* B);
// Not available: prints its line and stops, exit 1.
void f_BonBordPix(bonDet* B, uint8_t* map);
