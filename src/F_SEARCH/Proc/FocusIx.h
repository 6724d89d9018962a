// Generic operations of the focus selection: items inside a focus box by their
// unit positions (through a position view posPyr, per level) and their move
// into the frame of the box; pixels and points of one pyramid level inside the
// box scaled to that level; the largest boundaries of a level by area.
// A position (v, h) is inside when top/rows <= v < bot/rows and
// lef/cols <= h < rit/cols; after the move it lies in [0, 1) relative to the
// box. Every selection checks the capacity of its index list before writing
// and stops (DispAllocEx) when the hits do not fit. Nothing is allocated here.
#pragma once

#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "A_CONT/Sel/CntSklAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "F_SEARCH/FocAnf.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

// ---- utilities shared by the per-type selections ----
// The box in unit coordinates (sides / image size, as floats).
bbx1F u_FocBoxUnit(focLoc L);
// Indices (ascending) of the n positions inside the box into X; sets X's
// entry count and returns it. More hits than X holds stop with DispAllocEx.
int u_FocSelLevPos(const float* V, const float* H, int n, focLoc L, ixsArr* X);
// Moves n unit positions into the frame of the box, in place.
void u_FocAdjLevPos(float* V, float* H, int n, focLoc L);

// ---- selection and adjustment over a position view ----
void f_FocIxFromPos(const posPyr& P, focLoc L, ixsSpc* X);
void f_FocDscAdj(focLoc L, posPyr* P);

// ---- selectors of one pyramid level (box sides divided by 2^lev) ----
// Pixels, strictly inside: top < row < bot and lef < column < rit.
void f_FocPxRCiRect(const pixRCi& P, focLoc L, int lev, ixsArr* X);
void f_FocPxRCsRect(const pixRCs& P, focLoc L, int lev, ixsArr* X);
void f_FocPxRCi(const pixRCi& P, focLoc L, int lev, ixsArr* X);
void f_FocPxRCx(const int* R, const int* C, int n, focLoc L, int lev, ixsArr* X);
// Interleaved (row, column) points, rounded, half-open: top <= row < bot.
void f_FocPtfRect(const float* P, int n, focLoc L, int lev, ixsArr* X);
void f_FocPtcRect(const short* P, int n, focLoc L, int lev, ixsArr* X);

// ---- boundaries ----
// The boundaries of B by decreasing region area, at most 200, down to minArea.
void f_FocSelArea(const bonDet& B, ixsArr* X, int minArea);
