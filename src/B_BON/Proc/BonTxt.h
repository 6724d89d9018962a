// Crowdedness of the small boundaries of one level: the number of contours in
// the cell of the contour-count layer (int16, row-major, wthLay cells per row)
// that holds the centre of the boundary's box. Boxes of more than 256 pixels
// (16 x 16) get 0. The level is mapped to the layer by sclLevToLay.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "B_BON/Detx/BonXtr.h"

// Cwd of every boundary (needs the boxes); sets bCwd. szLev must equal B's size.
void f_BonCntCwd(const int16_t* cnt, sclLevToLay scl, bonDet* B, int* szLev);
