// Description of boundaries of one to four pixels: a fixed case table gives
// the code `cod` (1 .. 36), the mean radius, the elongation, the orientation
// and the pole of each configuration. Four-pixel boundaries are told apart by
// the area of their region (3, 4 or 5 pixels), the equalities of the first
// pixels' rows and columns and the chain code of the step from pixel 1 to
// pixel 2. Configurations a traced boundary cannot have stop the run (exit 1).
#pragma once

#include "B_CURVE/Proc/Curve/Curve.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

// Row `row` of R for the boundary A (1 to 4 pixels; A.szM the level size)
// whose region has arePix pixels: rad, rds, elo, eloAdj, ori, cod, the pole
// (polR, polC, Pos); cir, dent, aRad, gap1 .. gap5 and pkVl 0.
void f_RsgSmallGeo(crvAbsh A, int arePix, prmRsgDesc D, attRsg* R, int row);
// Does nothing.
void f_RsgSmallWlk(crvAbsh A, prmRsgDesc D, attRsg* R, int row, int k);
