// The four compass sides of one shape (east, north, west, south) as seen from
// its pole: each segment's direction from the pole and its side memberships,
// the arc and the straight that form each side, how upright the east and west
// straights stand and how flat the north and south straights lie, and arcs
// that bulge beyond the straight of their side.
// Side indices count within the shape (0 .. n-1); -1 means no segment.
// Membership arguments point at the entry of one side of segment 0 in the
// buffer's block of four memberships per segment: segment i's value is at
// index 4 i.
#pragma once
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// Directions from the pole and memberships of every arc and straight, then
// the arc sides and the straight sides.
void f_ShpSideCands(wkbSHPaly* W, pos1 pole, prmShpSide P);
// Arc sides: per side the arc with the largest length x membership among
// those whose membership exceeds P.v[0] (the first on equal products).
void ff_ShpSidesTyp(bufShpSegTyp* B, prmShpSide P);
// Best arc of one side: X->ix the arc (-1 none), X->val its product.
void fff_ShpSidesBis1(bufShpSegTyp* B, const float* mem, xtrmFlt* X, prmShpSide P);
// Straight sides: per side the straight with the largest length x membership
// among those with membership at least P.v[0] and an orientation within P.v[1]
// of the side's reference orientation P.v[3 + side]; its score is
// (1 - orientation difference) x membership.
void ff_ShpSideStr(bufShpSegTyp* B, const float* ori, prmShpSide P);
// Best straight of one side against the reference orientation in P.v[2].
void fff_ShpSideStrBis1(bufShpSegTyp* B, const float* mem, const float* ori, xtrmFlt* X,
                        prmShpSide P);
// Standing measures of the east and west straight sides (SteUgf, SteEng,
// SteDow, SteUpp, OpnDow, OpnUpw) and lying measures of the north and south
// ones (LigUgf, LigEng, LigDow, LigUpp, OpnRit, OpnLef).
void f_ShpStehLieg(wkbSHPaly W, shpStehnd* St, shpLiegnd* Li, prmShpSide P);
// Per side: 1 for an arc without a straight; 1 - straight / arc length for an
// arc beyond a shorter straight; else 0.
void f_ShpSilwBog(wkbSHPaly W, shpBogy* G);
// Topmost, bottommost, leftmost and rightmost of the n segments of B (index
// and truncated length); S is a work list of n entries.
void f_ShpSideAbs(sortFlt* S, bufShpSegTyp* B, int n, shpSeg1* top, shpSeg1* bot, shpSeg1* lef,
                  shpSeg1* rit);
