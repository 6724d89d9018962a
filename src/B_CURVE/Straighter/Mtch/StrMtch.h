// Straight-segment level matchers: for every straight of a level of side A the
// nearest straight of the same level of side B under a weighted distance over
// length (Les, weighed by wLen), straightness, axial orientation, position
// and colour. Also the level drivers, the curve-to-curve matcher and the raw
// parameter reader.
#pragma once
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "MACHLEARN/NNarr/NNarr.h"

// Parameters of f_StrMtcC2C.
struct prmStrMtcC2C {
    float wLes = 0;
    float wStr = 0;
    float wOri = 0;
    float wPos = 0;
    float tolOri = 0;
    float tolPos = 0;
    float tolMtc = 0;
};

// ---- level matchers ----
void f_StrMtcLev(attStr A, attStr B, prmStrMtc P, descNN* NN);
// Both directions at once (root distances, no hits).
void f_StrMtcMut(attStr A, attStr B, prmStrMtc P, descNM* NM);

// ---- level drivers ----
void f_StrMtcSpcf(const attStr* A, const attStr* B, rngImgSpc rng, spcDescNN* NN, prmStrMtc P);
void f_StrMtcSpc1(const attStr* A, const attStr* B, rngImgSpc rng, descNN* NN, prmStrMtc P,
                  mesMtchSpc* mes);

// ---- curve to curve ----
// As f_ArcMtcC2C over the straights of the two boundaries.
void f_StrMtcC2C(const attStr& A, int iA, const attStr& B, int iB, const cvpOgz& OA,
                 const cvpOgz& OB, prmStrMtcC2C P, descNN* NN);

// ---- parameter file ----
// Reads "<dir>PrmTskIdfStr": float32 wLen, wStr, wOri, wPos, wRgb, tolPos,
// then the int32 trailer -1.
void r_PrmMtcStr(prmStrMtc* P, const char* dir);

// ---- printers ----
void DispPrmStrMtc(const prmStrMtc& P);
