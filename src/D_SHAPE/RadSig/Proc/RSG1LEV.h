// Radial signatures of the boundaries of one level. A boundary gets a row
// when it passes the filters: off the image border (when bExclBord is set),
// contrast byte at least round(mean contrast of the level x minCtr), and
// minPix <= pixel count < lenMx x (rows + columns). Boundaries of more than
// four pixels are described by their radial function, those of one to four
// pixels (only of depth 0 or 1) by the small-boundary table. Every boundary's
// IxRsg is set to its row, or -1 (also for rows above 32767, which the int16
// column cannot hold).
#pragma once

#include "B_BON/Detx/BonXtr.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

// Fills A (allocated) from B; sets nRsg and the position count. A level with
// more signatures than A holds fails an assertion before writing past it.
void RDSG1LEVbon(bonDet* B, attRsg* A, prmRsgXtr P);
