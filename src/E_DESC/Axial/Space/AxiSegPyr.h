// Axial segment pyramid: the ridge, river and edge contours of every level
// that are long, straight and upright (flat) become vertical (horizontal)
// candidates, get their persistence against the level below, are pooled per
// direction and fused, strongest first, into a few line segments written into
// the pattern lines PatVrt and PatHor of an axiKleid (end points in unit
// coordinates of their level; Val the opening candidate's persistence; Typ 1,
// 2, 3 for ridge, river, edge; colours for vertical lines only). The caller
// allocates every record; prmPsiFus has no default values (zero-constructed).
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Attrib/SegZeig.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescTyp.h"
#include "E_DESC/Axial/Util/AxiMem.h"
#include "E_DESC/Space/Persist.h"
#include "IMGPROC/Pattern/PatAnf.h"

// ---- parameter record (passed by value) ----
// fctExt x artanh(normalised length) is a contour's half-extent along its
// line; tolPix the across tolerance in pixels of level 0.
struct prmPsiFus {
    float fctExt = 0;
    float tolPix = 0;
};

// ---- identification and persistence of one contour type ----
// Every level of the dimension; per-level counts and the total are set.
void VRTidf(spcSegLOS V, ixvSpc* X, dimImgSpc D, prmAxiSeg P);
void HORidf(spcSegLOS V, ixvSpc* X, dimImgSpc D, prmAxiSeg P);
// Levels 1 .. nLev - 1 against the level below; the total becomes the sum of
// the list counts of levels 0 .. nLev - 1.
void VRTpsi(spcSegPLS V, ixvSpc* X, dimImgSpc D, int nLev, prmPsiDet P);
void HORpsi(spcSegPLS V, ixvSpc* X, dimImgSpc D, int nLev, prmPsiDet P);

// ---- the three contour types (first three spaces of the spcIXVdsc) ----
// The curve partition C is passed along and not read.
void VRTSPCidf(spcRRE R, spcCVP C, dimImgSpc D, prmAxiSeg P, spcIXVdsc* X);
void HORSPCidf(spcRRE R, spcCVP C, dimImgSpc D, prmAxiSeg P, spcIXVdsc* X);
void VRTPSIdet(spcRRE R, spcCVP C, dimImgSpc D, int nLev, prmPsiDet P, spcIXVdsc* X);
void HORPSIdet(spcRRE R, spcCVP C, dimImgSpc D, int nLev, prmPsiDet P, spcIXVdsc* X);
// Empties Psi and appends the three spaces with type codes 0, 1, 2.
void VRTPSIcat(spcIXVdsc* X, psiArr* Psi);
void HORPSIcat(spcIXVdsc* X, psiArr* Psi);

// ---- fusion into pattern lines ----
// L must hold every candidate of Psi (refused before anything is written).
void f_VrtFusDsc(spcRRE R, spcCVP C, dimImgSpc D, psiArr Psi, patLin* L, prmPsiFus P);
void f_HorFusDsc(spcRRE R, spcCVP C, dimImgSpc D, psiArr Psi, patLin* L, prmPsiFus P);

// ---- the whole pipeline ----
void AXISEGPSI(spcDESCFll F, dimImgSpc D, int nLev, prmAxiSeg Pseg, prmPsiDet Ppsi, prmPsiFus Pfus,
               spcIXVdsc* XV, spcIXVdsc* XH, psiArr* PsiV, psiArr* PsiH, axiKleid* K);
