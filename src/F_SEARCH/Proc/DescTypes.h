// Focus selection per descriptor type: skeleton contours, radial signatures,
// arcs, straights and shapes. Each type selects the items of a level whose
// position lies inside the focus box (ascending indices into the level's
// index list), appends them in list order to the emptied target level, and
// moves the target's positions into the frame of the box; levels 0 to
// nLevFoc-1 only. Source spaces are left unchanged; the targets (members of a
// focDESC) and the index lists must be allocated for at least nLevFoc levels.
#pragma once

#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "F_SEARCH/FocAnf.h"

// ---- skeleton contours ----
void f_FocSklIxPos(const spcCNT& S, focLoc L, ixsSpc* X);
void f_FocSklXtr(const spcCNT& S, focLoc L, const ixsSpc& X, spcCNT* D);
void f_FocSklAdj(focLoc L, spcCNT* D);
void FOCSklVec(focLoc L, const spcCNT& S, ixsSpc* X, spcCNT* D);

// ---- radial signatures ----
void f_FocRsgIxPos(const spcRSG& S, focLoc L, ixsSpc* X);
void f_FocRsgXtr(const spcRSG& S, focLoc L, const ixsSpc& X, spcRSG* D);
void f_FocRsgAdj(focLoc L, spcRSG* D);
void FOCRsgVec(focLoc L, const spcRSG& S, ixsSpc* X, spcRSG* D);

// ---- arcs (the arc levels of a partition space) ----
void f_FocArcIxPos(const spcCVP& S, focLoc L, ixsSpc* X);
void f_FocArcXtr(const spcCVP& S, focLoc L, const ixsSpc& X, spcCVP* D);
void f_FocArcAdj(focLoc L, spcCVP* D);
void FOCArcVec(focLoc L, const spcCVP& S, ixsSpc* X, spcCVP* D);

// ---- straights (the straight levels of a partition space) ----
void f_FocStrIxPos(const spcCVP& S, focLoc L, ixsSpc* X);
// Selection by the third key point (level pixels) instead of the position.
void f_FocStrIxs(const spcCVP& S, focLoc L, ixsSpc* X);
void f_FocStrXtr(const spcCVP& S, focLoc L, const ixsSpc& X, spcCVP* D);
void f_FocStrAdj(focLoc L, spcCVP* D);
void FOCStrVec(focLoc L, const spcCVP& S, ixsSpc* X, spcCVP* D);
void FOCStrVecA(focLoc L, const spcCVP& S, ixsSpc* X, spcCVP* D);

// ---- shapes (selection and adjustment through position views) ----
void f_FocShpXtr(const spcSHP& S, focLoc L, const ixsSpc& X, spcSHP* D);
void FOCShpVec(focLoc L, spcSHP S, ixsSpc* X, spcSHP* D);
