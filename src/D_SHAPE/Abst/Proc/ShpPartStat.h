// Part statistics of one shape under construction: length shares of arcs and
// straights (Basic), long-segment counts, coarse and fine straight-orientation
// biases (StrOri, StrFin), the straight length spectrum, arc curvature and
// direction biases (ArcKrv, ArcDir), pointedness and the ribbon measure.
// They read the shape's work record and write row nShp of the shape record,
// the row the level driver is completing; f_ShpPartStat runs first, then
// f_ShpGeoSimp (which relies on the straight order computed by the first).
#pragma once
#include "D_SHAPE/Abst/ShpAbstAnf.h"

// Whole part statistics of one shape; also sets in W the segment orders
// (Olen, ox1, ox2, longest), long counts, mean lengths, the larger count, the
// length spectrum (3 or more straights) and the arc direction-drop index.
// A shape without segments stops by assertion.
void f_ShpPartStat(wkbSHPaly* W, attShp* A);
// Ribbon of the two longest straights into G (the caller presets 0, NaN, 0, 0):
// [0] ribbon strength, [1] their mean orientation, [2] their length share of
// the perimeter, [3] their orientation difference. Needs at least 2 straights.
void f_ShpGeoSimp(wkbSHPaly* W, shpGeoHol* G);
