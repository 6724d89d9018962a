// Abstract shapes of one pyramid level and of the whole pyramid: every
// partitioned boundary that passes the size, contrast, border, segment-count
// and smoothness filters becomes one row of the level's attShp, with its part
// statistics, ribbon, radii, sides, self-proximity and colour. Also the ways
// back from shapes to boundaries (boundary indices per level), the shape box
// list of the saliency file and two summaries.
#pragma once
#include "A_ANF/Indexing/IxsAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_BON/Space/BONpyr.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "MathAlg/Sort/SortAnf.h"

// Shapes of every level of the image space; S must be allocated for at least
// D.nLev levels. Sets Nshp, ntShp, cvg, the best coverage and its level (first
// on ties). The minimum contrast of P is replaced per level by a quarter of the
// level's contrast threshold, at least 2.
void SHPSPC(spcBON B, spcCVP C, dimImgSpc D, spcSHP* S, prmShpChar P, prmShpAbst A);

// Shapes of one level into an allocated record (reset first). Stops (exit 1)
// when more boundaries pass than the record holds.
void SHP1LEV(bonDet B, attArc AArc, attStr AStr, cvpOgz O, attShp* A, prmShpChar P,
             prmShpAbst Abs);

// Per level below S.nLev: the boundary indices of the shapes listed in level l
// of X (in list order) into level l of out; its count becomes X.Nent[l]. A list
// too small for a level, or a listed shape outside the level, stops (exit 1).
void z_ShpBonIxSpcSel(spcSHP S, ixvSpc X, ixsSpc* out);
// Per level below S.nLev: the boundary indices of all Nshp[l] shapes, in row
// order. A list too small for a level stops (exit 1).
void z_ShpBonIxSpcAll(spcSHP S, ixsSpc* out);

// Boxes of all shapes at full-image scale with their boundary values; a list
// too small stops (exit 1).
void f_ShpSpcBxToOut(spcBON B, spcSHP S, shpOUT* out);
// Per attribute of the view: [0] maximum, [1] mean above zero, [2] share above
// zero of the n concatenated values. The int pointer is not used.
void f_ShpSpcStats(spcSHPaw W, int* unused, int n, stsShpAtts* T);
// Mean StrOri Vrt into O->bias[0], mean StrOri Hor into O->bias[2], mean Rad
// into R->Rad; the products Vrt x Rad as value-index pairs, descending, into L.
void SHP1LEVstats(attShp A, oriBiases* O, shpRadMes* R, sortFlt* L);
