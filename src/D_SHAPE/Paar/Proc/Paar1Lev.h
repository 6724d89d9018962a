// Four-cornered figures of one pyramid level, made from the east, north,
// west and south side straights of each abstract shape. Side lines are the
// lines through the side straights' end points; a missing side is closed by
// the line through the free ends of its two neighbours. Corners from
// intersections are clipped to the level, corners taken from straight ends
// are not. The output record must be allocated; rows are written only below
// its capacity.
#pragma once

#include "B_CURVE/Straighter/Proc/Str.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "D_SHAPE/Paar/PaarAnf.h"
#include "D_SHAPE/Paar/Proc/PaarProc.h"

// ---- compute ----
// The figures of one level from its shapes and the straights their side
// indices refer to; sets nTtg, the position count and the side shares.
void f_PaarCorGet(attShp A, attStr S, prmTtrgGeom P, attTtrg* out);
