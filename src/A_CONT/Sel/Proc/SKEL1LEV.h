// Skeleton contours of one level straight from its image maps: detection,
// tracing, geometry, concatenation, knot selection and groups in one record
// (stcCNT1LEV). m_CNT1LEV sizes everything for a level of rows x columns
// pixels; d_CNT1LEV frees in reverse order.
#pragma once
#include "A_CONT/Sel/CntSklAnf.h"
#include "IMGPROC/Proc/ImgMaps.h"

// ---- allocate and free ----
// Uses S->Crv.prpOfPix as set in the record (1 unless the owner lowered it).
void m_CNT1LEV(stcCNT1LEV* S, const int* szLev);
void d_CNT1LEV(const stcCNT1LEV& S);

// ---- one level ----
// Stops unless the list L was filled.
void CSKL1LEV(zegRRE Z, cntConcat L, wkbSkel1Lev* W, attCnt* Skl, grpArr* G, prmCntSkl P);
void CONT1SKL(imgMAPS M, stcCNT1LEV* S, prmCntDet Pdet, prmCntXtr Pxtr, prmCntSkl Pskl);
