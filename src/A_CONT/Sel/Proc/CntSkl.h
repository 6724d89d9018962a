// Skeleton selection: on every level the contours of the three types, longest
// first, become knots when their middle pixel lies at least the minimum spacing
// from every knot so far; a long contour closer than that is attached to the
// first close knot. The knots are copied into the skeleton contour record; the
// attachments become the level's groups (id = knot row, members = entries of
// the level's concatenated list). Distances are in pixels of the level.
#pragma once
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/CntCat.h"
#include "A_CONT/Sel/CntSklAnf.h"

// ---- selection ----
// L must be filled and sorted (IxLen). Stops before writing past the knot or
// attachment capacity.
void f_CntSklIdf(zegRRE Z, cntConcat L, wkbSklIdf* W, ixsPair* P, prmCntSkl prm);
// Knots into rows 0..nKno-1 of T; stops when T holds fewer rows than knots.
void f_CntSklXtr(zegRRE Z, wkbSklIdf W, attCnt* T);
// Knots and groups of levels 0..nLev-1 into S and W; S's level count is the caller's.
void CSKLSPC(spcRRE R, spcCNTCAT C, int nLev, wkbSKLspc* W, spcCNT* S, prmCntSklPyr P);

// ---- maps ----
// Writes 1 at every pixel of each knot's traced chain (the chain its contour
// was made from, reached through the level's records Z); other cells unchanged.
void u_CntSkl2Map(crvRRE1lv C, wkbSklIdf W, zegRRE Z, unsigned char* map);
