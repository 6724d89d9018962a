// Bundle level matcher: for every contour bundle of a level of side A the
// nearest bundle of the same level of side B under a weighted distance over
// length (Les), angular extent (Agx), knot orientation (axial), position,
// knot colour, tightness (Tig) and density (Dns). Also its level driver and
// the parameter printer.
#pragma once
#include "C_CONT/BndlGlb/Util/BndgUtil.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "MACHLEARN/NNarr/NNarr.h"

void f_BndgMtcLev(attBndg A, attBndg B, prmBndgMtc P, descNN* NN);
// f_BndgMtcLev on every level l of the range into slot l.
void f_BndgMtcSpcf(const attBndg* A, const attBndg* B, rngImgSpc rng, spcDescNN* NN,
                   prmBndgMtc P);

void DispPrmBndgMtc(const prmBndgMtc& P);
