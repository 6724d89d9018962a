// Contour extraction drivers: detection, tracing, geometry and colour of the
// ridge, river and edge contours of every level of an image space (CONTPYR,
// filling an spcRRE and an spcRRECrv the caller allocated), of the curves only
// (CCRVPYR), or of one level from its image maps (CONT1LEV). The drivers own
// nothing; one workbench, sized for the largest level, serves all levels.
// Level 0 is the full image; levels are worked through in increasing order.
#pragma once
#include "A_ANF/Archit/ArchitAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/Detx/CntDetx.h"
#include "A_CONT/Sel/CntSklAnf.h"
#include "IMGPROC/Proc/ImgMaps.h"

// ---- drivers ----
// Stops when the level-0 range map is missing, a record is not allocated, or
// the image space has more levels than either record holds.
void CONTPYR(imgSPC I, wkbRREDtx* W, dimImgSpc D, prmCntDet Pdet, prmCntXtr Pxtr,
             spcRRECrv* C, spcRRE* R);
void CCRVPYR(imgSPC I, wkbRREDtx* W, dimImgSpc D, prmCntDet Pdet, prmCntXtr Pxtr, spcRRECrv* C);
void CONT1LEV(imgMAPS M, wkbRREDtx* W, crvRRE1lv* C, attRRE* A, prmCntDet Pdet, prmCntXtr Pxtr);

// ---- totals ----
// Per-type ntCnt, the spcRRE's ntCnt and its largest per-level count mxCnt.
void f_CntSpcDscKt(spcRRE* R, int nLev);
// Does nothing: skeleton position views come from u_SklPyrPosZeig.
void u_CntPyrPosZeig(spcCNT* S, posPyr* P);

// ---- printers ----
void DispCntCountPyr(const spcRRE& R, int nLev);
