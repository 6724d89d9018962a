// Shape level matchers: for every abstract shape of a level of side A the
// nearest shape of the same level of side B. f_ShpMtcLevSimi (the matcher of
// the space matcher) gates on relative area, position and radius, measures how
// many of ten straight and radial-segment features agree (both values above
// 0.2), divides the area, radius, position and colour terms by that agreement
// and counts hits against a tolerance chosen by the number of agreeing
// features. f_ShpMtcLevCors and f_ShpMtcMut gate feature by feature instead.
// Features Vrt, Hor, Axi, Dg1, Dg2, Nil come from Scors, Uni and Dul from
// Sfine, Rad, Elo, SteUgf and LigUgf from Ras; the area is AreRel.
#pragma once
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "MACHLEARN/NNarr/NNarr.h"

// ---- level matchers ----
void f_ShpMtcLevSimi(attShp A, attShp B, prmShpMtcAbst P, descNN* NN);
void f_ShpMtcLevCors(attShp A, attShp B, prmShpMtcAbst P, descNN* NN);
// Both directions at once with the gates and terms of f_ShpMtcLevCors.
void f_ShpMtcMut(attShp A, attShp B, prmShpMtcAbst P, descNM* NM);

// ---- level drivers ----
// f_ShpMtcLevSimi on every level l of the range into slot l.
void f_ShpMtcSpcf(const attShp* A, const attShp* B, rngImgSpc rng, spcDescNN* NN,
                  prmShpMtcAbst P);
// ... on the i-th level of the range into one list, measures into slot i.
void f_ShpMtcSpc1(const attShp* A, const attShp* B, rngImgSpc rng, descNN* NN, prmShpMtcAbst P,
                  mesMtchSpc* mes);

// ---- parameter file ----
// Reads "<dir>PrmTskIdfShp": float32 wRad, wVrt, wHor, wPos, wRgb, then the
// int32 trailer -1.
void r_PrmMtcShp(prmShpMtcAbst* P, const char* dir);

// ---- printers ----
void DispPrmShpMtc(const prmShpMtcAbst& P);
void DispPrmShpMtcAbst(const prmShpMtcAbst& P);
