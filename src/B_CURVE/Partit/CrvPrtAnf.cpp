/*
 * Sets partition parameters, allocates and frees the workbench's two candidate buffers, and prints
 * a subset of the parameters. m_CVPWKB calls m_ArcDet then m_StrDet, and the same wkbCVP must
 * later go to d_CVPWKB to free them. The freers take their records by value, so the caller's
 * pointers are not reset to null.
 */
#include "B_CURVE/Partit/CrvPrtAnf.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"

void i_CVPsuppMode(prmCvpIdf* P, uint8_t mode, float width) {
    P->suppMode = mode;
    if (mode == 0)
        P->suppWidthT = (int)width;
    else
        P->suppWidthW = width;
}

void i_CVPmaxWinSiz(prmCrvSpcWin* P, int px) { P->lrgstAbs = (float)px; }

void i_CVPbordIncl(prmCvpChar* P) { P->inclBord = 1; }

void i_CvpPlcRec(prmCrvSpcWin* W, prmCvpIdf* I, prmCvpChar* C) {
    // Only these seven fields are overwritten, so this can follow the defaults or the other set-up
    // calls.
    W->smlstPrp = 0.02f;
    I->minWinArc = 2;
    I->suppMode = csCVPsuppModeWide;
    I->suppWidthW = 0.5f;
    I->fctStopWin = 0.5f;
    C->minLenArc = 0.2f;
    C->inclBord = 1;
}

void i_CVPszM(wkbCVP* W, const int sz[2]) {
    W->szV = sz[0];
    W->szH = sz[1];
}

void m_ArcDet(bufArcDet* B, int n) {
    const char* src = "m_ArcDet";
    B->Ix = u_AllocArr<int16_t>(n, src);
    B->IxSt = u_AllocArr<int16_t>(n, src);
    B->IxEn = u_AllocArr<int16_t>(n, src);
    B->Karc = u_AllocArr<float>(n, src);
    B->Spz = u_AllocArr<float>(n, src);
    B->Run = u_AllocArr<float>(n, src);
    B->Ger = u_AllocArr<float>(n, src);
    B->nArc = 0;
    // nAll is the capacity that f_ArcCandToBuf checks later; nArc starts empty.
    B->nAll = n;
}

void d_ArcDet(bufArcDet B) {
    free(B.Ger);
    free(B.Run);
    free(B.Spz);
    free(B.Karc);
    free(B.IxEn);
    free(B.IxSt);
    free(B.Ix);
}

void m_StrDet(bufStrDet* B, int n) {
    const char* src = "m_StrDet";
    B->Ix = u_AllocArr<int16_t>(n, src);
    B->IxSt = u_AllocArr<int16_t>(n, src);
    B->IxEn = u_AllocArr<int16_t>(n, src);
    B->szW = u_AllocArr<int16_t>(n, src);
    B->Res = u_AllocArr<float>(n, src);
    B->nStr = 0;
    B->nAll = n;
}

void d_StrDet(bufStrDet B) {
    free(B.Res);
    free(B.szW);
    free(B.IxEn);
    free(B.IxSt);
    free(B.Ix);
}

void m_CVPWKB(wkbCVP* W, int nPix) {
    // Each buffer gets one eighth of the pixel count: nPix 1000 gives room for 125 arcs and 125
    // straights.
    m_ArcDet(&W->Arc, nPix / 8);
    m_StrDet(&W->Str, nPix / 8);
}

void d_CVPWKB(wkbCVP W) {
    d_StrDet(W.Str);
    d_ArcDet(W.Arc);
}

namespace {

// Prints only some fields of the identification and characterisation records and none of the
// window record.
void prmLines(const prmCvpIdf& I, const prmCvpChar& C, const char* name) {
    printf("PrmCvpIdf %s\n", name);
    printf("\tprpMinPix  %1.3f\n", I.prpMinPix);
    printf("\tprpMinCtr  %1.3f\n", I.prpMinCtr);
    printf("\tstrTolBow  %1.3f\n", I.strTolBow);
    printf("\tsuppMode   %d\n", I.suppMode);
    printf("\tsuppWidthW %1.3f\n", I.suppWidthW);
    printf("PrmCrvXtr %s\n", name);
    printf("\tminLenArc  %1.3f\n", C.minLenArc);
    printf("\tstrMinGer  %1.3f\n", C.strMinGer);
    printf("\tinclBord   %d\n", C.inclBord);
}

}  // namespace

void DispPrmCVP(prmCrvPartit P, const char* name) { prmLines(P.Idf, P.Chr, name); }

void DispCvpPrm(prmCvpIdf I, prmCvpChar C, const char* name) {
    // After this warning line the output is the same as DispPrmCVP.
    printf("WWWWWWWWWarnng: better use DispPrmCVP\n");
    prmLines(I, C, name);
}
