// Contour level matcher: for every skeleton contour of side A on one level the
// nearest contour of side B (weighted squared differences of length,
// straightness, axial orientation, position and colour), its distance and the
// number of B contours under the match tolerance, into a descNN the caller
// allocated (descNM for the mutual variants). Attribute records are read only.
// Every level matcher of the system repeats this pattern: square position
// window, running-minimum cut, first of equal minima wins, root of the minimum
// stored, hits counted among the candidates that passed the gates.
// Parameter file of r_PrmCntMtc: float32 wLen wStr wOri wPos wRgb tolPos, int32 -1.
#pragma once
#include <cmath>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "MACHLEARN/NNarr/NNarr.h"

// ---- shared terms of the level matchers ----
// |oA - oB| of two axial orientations after one correction step by pi
// (pi/2 from ANGCIRQ, pi as 3.14159, kept at this precision: stored results
// depend on it); NaN stays NaN. Inline: every level matcher calls it for
// every candidate.
inline float u_MtcOriDiff(float oA, float oB) {
    const float pi = 3.14159f;
    float d = oA - oB;
    if (d > ANGCIRQ[2])
        d -= pi;
    else if (d < -ANGCIRQ[2])
        d += pi;
    return std::fabs(d);
}

// ---- level matchers ----
void f_CntMtcGen(attCnt A, attCnt B, prmCntMtc P, descNN* NN);
void f_CntMtcNoP(attCnt A, attCnt B, prmCntMtc P, descNN* NN);
void f_CntMtcMut(attCnt A, attCnt B, prmCntMtc P, descNM* NM);
// As f_CntMtcMut; the orientation-texture records are not read.
void f_CntMtcTxt(attCnt A, oriBisArr TA, attCnt B, oriBisArr TB, prmCntMtc P, descNM* NM);

// ---- level drivers ----
// Level l of the range into slot l of the container.
void f_CntMtcSpcf(attCnt* A, attCnt* B, rngImgSpc rng, spcDescNN* NN, prmCntMtc P);
// Each level of the range into one list; its measures into slot i (position in the range).
void f_CntMtcSpc1(attCnt* A, attCnt* B, rngImgSpc rng, descNN* NN, prmCntMtc P, mesMtchSpc* mes);
// Levels 0..nLev-1; returns the sum of the distance sums.
float f_CntMtcPyr(attCnt* A, attCnt* B, int nLev, prmCntMtc P, spcDescNN* NN);

// ---- parameter file ----
void r_PrmCntMtc(prmCntMtc* P, const char* dir, const char* suffix);

// ---- printers ----
void DispPrmCntMtc(prmCntMtc P);
void DispPrmCntMtcLev(prmCntMtc P, int* lev, int n);
