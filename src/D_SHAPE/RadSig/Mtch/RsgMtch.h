// Radial-signature level matchers: for every signature of a level of side A
// the nearest signature of the same level of side B under a weighted distance
// over radius (rds), elongation (elo), the aRad column (weighed by wCncv),
// orientation, position and colour; the results go to the nearest-neighbour
// list the caller owns. A signature without orientation (NaN, a round shape)
// costs angDiff1N against an oriented one and nothing against another round one.
// Also the level drivers, two pair distances and the raw parameter reader.
#pragma once
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "MACHLEARN/NNarr/NNarr.h"

// Circularity threshold of f_RsgMtcCir.
struct prmRsgMtcC2C {
    float thrCir = 0;
};

// ---- level matchers ----
// With positions (window tolPos, term wPos); the matcher of the space matcher.
void f_RsgMtcCors(attRsg A, attRsg B, prmRsgMtc P, descNN* NN);
// Without positions; disMax and bFrq reach the list only for non-empty levels.
void f_RsgMtcGeoc(attRsg A, attRsg B, prmRsgMtc P, descNN* NN);
// Both directions at once (root distances, no hits).
void f_RsgMtcMut(attRsg A, attRsg B, prmRsgMtc P, descNM* NM);

// ---- level drivers ----
// f_RsgMtcCors on every level l of the range into slot l.
void f_RsgMtcSpcf(const attRsg* A, const attRsg* B, rngImgSpc rng, spcDescNN* NN, prmRsgMtc P);
// f_RsgMtcCors on the i-th level of the range into one list, measures into slot i.
void f_RsgMtcSpc1(const attRsg* A, const attRsg* B, rngImgSpc rng, descNN* NN, prmRsgMtc P,
                  mesMtchSpc* mes);
// Levels 0..nLev-1 with the matcher attSet selects (0 without, 3 with
// positions); returns the sum of the levels' distance sums.
float f_RsgMtcPyr(const attRsg* A, const attRsg* B, int nLev, prmRsgMtc P, spcDescNN* NN);

// ---- pair distances ----
// Unweighted squared distance over rds, cir, elo and aRad.
float f_RsgMtcC2Cgeo(const attRsg& A, int i, const attRsg& B, int j);
// Two round signatures (both cir above the threshold) differ by circularity only.
float f_RsgMtcCir(const attRsg& A, int i, const attRsg& B, int j, prmRsgMtcC2C P);

// ---- parameter file ----
// Reads "<dir>PrmTskIdfRsg": float32 wRad, wCir, wElo, wCncv, the six wAux,
// wOri, wPos, wRgb, then the int32 trailer -1.
void r_PrmRsgMtc(prmRsgMtc* P, const char* dir);

// ---- printers ----
void DispPrmRsgMtc(const prmRsgMtc& P);
