// Focus box from a region box: box ix of a region-box list (rccBbox, pixels,
// sides inclusive as the boxes store them) set as a focLoc for an image of the
// given size. Nothing is allocated.
#pragma once

#include "A_SEGM/CoCoReg/RccAnf.h"
#include "F_SEARCH/FocAnf.h"

// ---- setting a box ----
// Stops (exit 1) when ix is not a box of R.
void i_FocRcc(rccBbox R, int ix, int* szI, focLoc* L);
