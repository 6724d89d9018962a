// Arc level matchers: for every arc of a level of side A the nearest arc of the
// same level of side B under a weighted distance over length (Les), curvature
// (Krv), the two amplitudes (Am1 + Am2 as one term), direction (DirS, a value
// on a circle of circumference 1), position and colour. Also the level
// drivers, the curve-to-curve matcher (the arcs of one boundary of B against
// those of one boundary of A) and the raw parameter reader.
#pragma once
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "MACHLEARN/NNarr/NNarr.h"

// Parameters of f_ArcMtcC2C.
struct prmArcMtcC2C {
    float wKrv = 0;
    float wLes = 0;
    float rsv[4] = {};  // read by no matcher
    float wDir = 0;
    float wPos = 0;
    float tolDir = 0;
    float tolPos = 0;
    float tolMtc = 0;
};

// ---- level matchers ----
void f_ArcMtcLevCors(attArc A, attArc B, prmArcMtc P, descNN* NN);
// Both directions at once (root distances, no hits).
void f_ArcMtcMut(attArc A, attArc B, prmArcMtc P, descNM* NM);

// ---- level drivers ----
// f_ArcMtcLevCors on every level l of the range into slot l.
void f_ArcMtcSpcf(const attArc* A, const attArc* B, rngImgSpc rng, spcDescNN* NN, prmArcMtc P);
// ... on the i-th level of the range into one list, measures into slot i.
void f_ArcMtcSpc1(const attArc* A, const attArc* B, rngImgSpc rng, descNN* NN, prmArcMtc P,
                  mesMtchSpc* mes);
// Levels 0..nLev-1; returns the sum of the levels' distance sums.
float f_ArcMtcPyr(const attArc* A, const attArc* B, int nLev, prmArcMtc P, spcDescNN* NN);

// ---- curve to curve ----
// Arc k of boundary iB of B against the arcs of boundary iA of A: NN.dis[k] the
// smallest root distance within the tolerances (9.0 when none), NN.frq[k] 1
// under the match tolerance. nDsc := B's arc count, nDrp := A's; ixNN untouched.
void f_ArcMtcC2C(const attArc& A, int iA, const attArc& B, int iB, const cvpOgz& OA,
                 const cvpOgz& OB, prmArcMtcC2C P, descNN* NN);

// ---- parameter file ----
// Reads "<dir>PrmTskIdfArc": float32 wKrv, wLes, the three wAux, wAmp, wDir,
// wPos, wRgb, then the int32 trailer -1.
void r_PrmMtcArc(prmArcMtc* P, const char* dir);

// ---- printers ----
void DispPrmArcMtc(const prmArcMtc& P);
