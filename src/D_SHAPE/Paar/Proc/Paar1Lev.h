// Four-cornered figures of one pyramid level from the east, north, west and
// south side straights of each abstract shape. Side lines pass through the
// straights' end points; a missing side is closed by the line through the
// free ends of its neighbours. Intersection corners are clipped to the level,
// corners taken from straight ends are not. The output record must be
// allocated; no row at or beyond its capacity is written.
#pragma once

#include "B_CURVE/Straighter/Proc/Str.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "D_SHAPE/Paar/PaarAnf.h"
#include "D_SHAPE/Paar/Proc/PaarProc.h"

// ---- compute ----
// The figures of one level from its shapes and the straights their side
// indices refer to; sets nTtg, the position count and the side shares.
void f_PaarCorGet(attShp A, attStr S, prmTtrgGeom P, attTtrg* out);
