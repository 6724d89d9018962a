#include "B_CURVE/Partit/Space/CRVPRT.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// The level arrays hold NLEVS slots.
static void CheckLev(const char* src, int nLev) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "%s: level count %d outside 0..%d\n", src, nLev, NLEVS);
}

// ---- partition space ----
void m_CVPspc(spcCVP* S, dimImgSpc D) {
    CheckLev("m_CVPspc", D.nLev);
    if (bDISPmem > 0) printf("m_CVPspc");
    for (int l = 0; l < D.nLev; l++) {
        int n = D.nPix[l] / 12;
        if (n < 200) n = 200;
        m_ArcAtt(&S->AArc[l], n);
        m_StrAtt(&S->AStr[l], n);
        m_CvpOgz(&S->Ogz[l], n);
    }
    S->nLev = D.nLev;
    S->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) DispDone();
}

void m_CVPnsp(spcCVP* S, const int* nArc, const int* nStr, int nLev) {
    CheckLev("m_CVPnsp", nLev);
    if (bDISPmem > 0) printf("m_CVPnsp");
    for (int l = 0; l < nLev; l++) {
        m_ArcAtt(&S->AArc[l], nArc[l]);
        m_StrAtt(&S->AStr[l], nStr[l]);
        m_CvpOgz(&S->Ogz[l], (nArc[l] + nStr[l]) / 2);
    }
    S->nLev = nLev;
    S->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) DispDone();
}

void d_CVPspc(const spcCVP& S) {
    if (bDISPmem > 0) printf("d_CVPspc ");
    int n = S.nAllLev > NLEVS ? NLEVS : S.nAllLev;
    for (int l = n - 1; l >= 0; l--) {
        d_CvpOgz(S.Ogz[l]);
        d_StrAtt(S.AStr[l]);
        d_ArcAtt(S.AArc[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) DispDone();
}

// ---- curve organisation ----
void m_CvpOgz(cvpOgz* O, int n) {
    const char* src = "m_CvpOgz";
    u_Check(n >= 0, "m_CvpOgz: capacity %d below 0\n", n);
    size_t k = (size_t)n;
    O->ixBon = u_AllocArr<int>(k, src);
    O->bgArc = u_AllocArr<int>(k, src);
    O->bgStr = u_AllocArr<int>(k, src);
    O->nArc = u_AllocArr<int16_t>(k, src);
    O->nStr = u_AllocArr<int16_t>(k, src);
    O->ixRsg = u_AllocArr<int16_t>(k, src);
    O->crvCirc = u_AllocArr<float>(k, src);
    m_PixRCs(&O->CenCrv, n);
    O->nAll = n;
}

void d_CvpOgz(cvpOgz O) {
    d_PixRCs(O.CenCrv);
    free(O.crvCirc);
    free(O.ixRsg);
    free(O.nStr);
    free(O.nArc);
    free(O.bgStr);
    free(O.bgArc);
    free(O.ixBon);
}

void i_CvpOgz(cvpOgz* O) {
    O->nCrv = 0;
    memset(O->NmPekMx, 0, sizeof O->NmPekMx);
}

// ---- bow spectra ----
void m_CrvSpekL(crvSpekL* K, int n) {
    const char* src = "m_CrvSpekL";
    u_Check(n >= 0, "m_CrvSpekL: capacity %d below 0\n", n);
    size_t k = u_SizeMul((size_t)n, CVPWIN, src);
    K->Fbow = u_AllocArr<float>(k, src);
    K->Fger = u_AllocArr<float>(k, src);
    K->BwMax = u_AllocArr<float>(k, src);
    K->BwMin = u_AllocArr<float>(k, src);
    K->nWin = u_AllocArr<uint8_t>(k, src);
    K->nAll = n;
}

void d_CrvSpekL(crvSpekL K) {
    free(K.nWin);
    free(K.BwMin);
    free(K.BwMax);
    free(K.Fger);
    free(K.Fbow);
}

// ---- one level of arcs and straights ----
void m_CVP1Lv(attCvp* C, int n) {
    if (bDISPmem > 0) printf("m_CVP1Lv\t[%d]\n", n);
    m_ArcAtt(&C->Arc, n);
    m_StrAtt(&C->Str, n);
    if (bDISPmem > 0) printf(".");
}

void d_CVP1Lv(attCvp C) {
    d_StrAtt(C.Str);
    d_ArcAtt(C.Arc);
}

// ---- views ----
void z_CvpPtsToSpace(spcCVP* S, int nLev, spcDescPtsS* arcs, spcDescPtsS* strs) {
    CheckLev("z_CvpPtsToSpace", nLev);
    for (int l = 0; l < nLev; l++) {
        arcs->aPts[l] = &S->AArc[l].Pts;
        arcs->Npts[l] = S->AArc[l].ntArc;
        strs->aPts[l] = &S->AStr[l].Pts;
        strs->Npts[l] = S->AStr[l].ntStr;
    }
}

void z_StrEptPyrToPtcPyr(spcCVP* S, ptcSpc* first, ptcSpc* last) {
    CheckLev("z_StrEptPyrToPtcPyr", S->nLev);
    for (int l = 0; l < S->nLev; l++) {
        first[l].RC = S->AStr[l].Pts.P1;
        first[l].nPts = S->AStr[l].ntStr;
        last[l].RC = S->AStr[l].Pts.P2;
        last[l].nPts = S->AStr[l].ntStr;
    }
}

// ---- printers ----
void DispCvpOgz(const cvpOgz& O, const char* name) {
    printf("CvpOgz %s\n", name);
    for (int k = 0; k < O.nCrv; k++)
        printf("[%3d] ixBon %4d. nArc %3d  nStr %3d (bgArc %3d  bgStr %3d)\n", k, O.ixBon[k],
               O.nArc[k], O.nStr[k], O.bgArc[k], O.bgStr[k]);
}

static int LevCount(int nLev) { return nLev < 0 ? 0 : (nLev > NLEVS ? NLEVS : nLev); }

void DispArcSpcCount(const spcCVP& S, const char* name) {
    printf("ArcSpcCount %6s (ntArc %5d): ", name, S.ntArc);
    for (int l = 0; l < LevCount(S.nLev); l++) printf("%4d ", S.nArc[l]);
    printf("\n");
}

void DispStrSpcCount(const spcCVP& S, const char* name) {
    printf("StrSpcCount %6s (ntStr %5d): ", name, S.ntStr);
    for (int l = 0; l < LevCount(S.nLev); l++) printf("%4d ", S.nStr[l]);
    printf("\n");
}

void DispCrvSpekL1(const float* v, int nCrv, const uint8_t* nWin, const char* name) {
    int mx = 0;
    for (int k = 0; k < nCrv; k++)
        if (nWin[k] > mx) mx = nWin[k];
    printf("%s: nCrv x nWinMax [%d x %d]:\n", name, nCrv, mx);
    for (int k = 0; k < nCrv; k++) {
        printf("%2d:  ", k);
        int w = nWin[k] > CVPWIN ? CVPWIN : nWin[k];
        for (int i = 0; i < w; i++) printf("%1.3f ", v[(size_t)k * CVPWIN + i]);
        printf("\n");
    }
}

void DispCrvSpekLall(const crvSpekL& K, const char* name) {
    (void)name;  // the two tables carry their own names
    DispCrvSpekL1(K.Fbow, K.nCrv, K.nWin, "FBOW");
    DispCrvSpekL1(K.Fger, K.nCrv, K.nWin, "FGER");
}
