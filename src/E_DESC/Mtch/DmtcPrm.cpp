#include "E_DESC/Mtch/DmtcPrm.h"

#include <cstring>

// ---- field tables: keyed fields in key order ----
prmCntMtc::prmCntMtc() : pFld{&wLen, &wStr, &wOri, &wPos, &wRgb, &tolMtc, &tolPos, &disMax} {}

prmRsgMtc::prmRsgMtc()
    : pFld{&wRad, &wElo, &wCir, &wCncv, &wOri, &wPos, &wRgb, &tolMtc, &angDiff1N, &tolPos, &disMax} {}

prmArcMtc::prmArcMtc()
    : pFld{&wKrv, &wLes, &wAmp, &wDir, &wPos, &wRgb, &tolMtc, &tolPos, &disMax} {}

prmStrMtc::prmStrMtc() : pFld{&wLen, &wStr, &wOri, &wPos, &wRgb, &tolMtc, &tolPos, &disMax} {}

// Kept: tolAreRel before tolAxi in key order, although it lies after it.
prmShpMtcAbst::prmShpMtcAbst()
    : pFld{&wRad, &wAre, &wVrt, &wHor, &wAxi, &wElo, &wPos, &wRgb, &tolMtc, &tolRad, &tolAreRel,
           &tolAxi, &tolPos, &disMax} {}

prmBndgMtc::prmBndgMtc()
    : pFld{&wLen, &wTig, &wAgx, &wDns, &wOri, &wPos, &wRgb, &tolMtc, &tolPos, &disMax} {}

prmPaarMtc::prmPaarMtc()
    : pFld{&wLen, &wElo, &wStr, &wSch, &wPll, &wOri, &wPos, &wRgb, &tolMtc, &tolPos, &disMax} {}

// ---- key tables ----
plbCntMtc::plbCntMtc() : pKey{wLen, wStr, wOri, wPos, wRgb, tolMtc, tolPos, disMax} {}

prmRsgMtcLab::prmRsgMtcLab()
    : pKey{wRad, wElo, wCir, wCncv, wOri, wPos, wRgb, tolMtc, angDiff1N, tolPos, disMax} {}

prmArcMtcLab::prmArcMtcLab() : pKey{wKrv, wLes, wAmp, wDir, wPos, wRgb, tolMtc, tolPos, disMax} {}

plbStrMtc::plbStrMtc() : pKey{wLen, wStr, wOri, wPos, wRgb, tolMtc, tolPos, disMax} {}

plbShpMtc::plbShpMtc()
    : pKey{wRad, wAre, wVrt, wHor, wAxi, wElo, wPos, wRgb, tolMtc, tolRad, tolAreRel, tolAxi,
           tolPos, disMax} {}

plbBndgMtc::plbBndgMtc() : pKey{wLen, wTig, wAgx, wDns, wOri, wPos, wRgb, tolMtc, tolPos, disMax} {}

plbPaarMtc::plbPaarMtc()
    : pKey{wLen, wElo, wStr, wSch, wPll, wOri, wPos, wRgb, tolMtc, tolPos, disMax} {}

// ---- setters ----
void i_MtrDVECtoSimi(mtrDVEC* M) {
    M->bDis = false;
    M->bSim = true;
}

void i_DmtcEnsCRASgst(mtrDVEC* M) {
    ensDmtc& E = M->Ens;
    E.cnt = 1;
    E.rsg = 1;
    E.arc = 1;
    E.str = 1;
    E.shp = 1;
    E.basG = 1;
    E.unl2 = 1;
    M->nDty = 5;
    memset(E.nam, 0, sizeof E.nam);
    strcpy(E.nam, "GstShp");
}

void i_PrmDVECtol(prmDVEClev* P, float v) {
    P->Cnt.tolMtc = v;
    P->Rsg.tolMtc = v;
    P->Arc.tolMtc = v;
    P->Str.tolMtc = v;
    P->Shp.tolMtc = v;
    P->Bndg.tolMtc = v;
    P->Paar.tolMtc = v;
}

void i_PrmDVECwPos(prmDVEClev* P, float v) {
    P->Cnt.wPos = v;
    P->Rsg.wPos = v;
    P->Arc.wPos = v;
    P->Str.wPos = v;
    P->Shp.wPos = v;
    P->Bndg.wPos = v;
    P->Paar.wPos = v;
    // A vanishing position weight would let far-away descriptors match: the
    // five main types fall back to a fixed weight; bundles and figures keep v.
    // Compared in single precision, so that 0.01 itself is not below 0.01.
    if (v < 0.01f) {
        P->Cnt.wPos = 1.1f;
        P->Rsg.wPos = 1.1f;
        P->Arc.wPos = 1.1f;
        P->Str.wPos = 1.1f;
        P->Shp.wPos = 1.1f;
    }
}

void i_PrmDVECwRGB(prmDVEClev* P, float v) {
    P->Cnt.wRgb = v;
    P->Rsg.wRgb = v;
    P->Arc.wRgb = v;
    P->Str.wRgb = v;
    P->Shp.wRgb = v;
}
