/*
 * Allocates and frees the axial records member by member; every d_ releases its members in the
 * reverse order of its m_.
 */
#include "E_DESC/Axial/Util/AxiMem.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void m_AxiKleid(axiKleid* K, int nPat, int n) {
    m_PatLin(&K->PatVrt, nPat);
    m_PatLin(&K->PatHor, nPat);
    m_BboxLf(&K->BoxVrt, n);
    m_BboxLf(&K->BoxHor, n);
    m_PsiArr(&K->PsiVrt, n);
    m_PsiArr(&K->PsiHor, n);
    // All six index lists get the same size n.
    for (ixsArr& x : K->Ixs) m_IxsArr(&x, n);
}

void d_AxiKleid(axiKleid K) {
    for (int i = 5; i >= 0; i--) d_IxsArr(K.Ixs[i]);
    d_PsiArr(K.PsiHor);
    d_PsiArr(K.PsiVrt);
    d_BboxLf(K.BoxHor);
    d_BboxLf(K.BoxVrt);
    d_PatLin(K.PatHor);
    d_PatLin(K.PatVrt);
}

void m_AxiBbx(axiBbx* X, int n) {
    m_BboxLf(&X->AxVrt, n);
    m_BboxLf(&X->AxHor, n);
}

void d_AxiBbx(axiBbx X) {
    d_BboxLf(X.AxHor);
    d_BboxLf(X.AxVrt);
}

void m_AxiPsiBbx(axiPsiBbx* X, int n) {
    m_BboxLf(&X->AxVrt, n);
    m_BboxLf(&X->AxHor, n);
    m_PsiArr(&X->PsiVrt, n);
    m_PsiArr(&X->PsiHor, n);
}

void d_AxiPsiBbx(axiPsiBbx X) {
    d_PsiArr(X.PsiHor);
    d_PsiArr(X.PsiVrt);
    d_BboxLf(X.AxHor);
    d_BboxLf(X.AxVrt);
}

void m_AxiWkb(wkbAxial* W, int ntCnt, const int* Nshp, int nLev) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "m_AxiWkb: nLev %d outside 0..%d\n", nLev, NLEVS);
    int ntShp = 0;
    // ntShp totals the shapes of levels 0 .. nLev - 1; Nshp {120, 60, 30} gives 210.
    for (int l = 0; l < nLev; l++) ntShp += Nshp[l];
    u_Assert(ntCnt > -1, "m_AxiWkb: ntCnt not init");
    u_Assert(ntShp > -1, "m_AxiWkb: ntShp not init");
    // The IoU and sort buffers take the larger count: 500 contours against 210 shapes gives 500.
    const int nMax = ntCnt > ntShp ? ntCnt : ntShp;
    if (bDISPmem > 0) printf("m_AxiWkb: [nLev %d  ntCnt %d  ntShp %d]\n", nLev, ntCnt, ntShp);
    // The per-level box spaces get room for all ntShp shapes on every level, while the index
    // spaces are sized per level by Nshp.
    m_BboxSpcF(&W->BspVrt, nLev, ntShp);
    m_BboxSpcF(&W->BspHor, nLev, ntShp);
    m_SpcVals(&W->Siou, nLev, ntShp);
    m_IxsSpc(&W->IxsVrt, Nshp, nLev);
    m_IxsSpc(&W->IxsHor, Nshp, nLev);
    // Contour-sized buffers use ntCnt, and shape-sized ones use ntShp.
    m_BboxLf(&W->BoxCnt, ntCnt);
    m_BboxLf(&W->BoxPsiVrt, ntShp);
    m_BboxLf(&W->BoxPsiHor, ntShp);
    m_BboxLf(&W->BoxCatVrt, ntShp);
    m_BboxLf(&W->BoxCatHor, ntShp);
    m_PsiArr(&W->PsiCntA, ntCnt);
    m_PsiArr(&W->PsiCntB, ntCnt);
    m_PsiArr(&W->PsiVrt, ntShp);
    m_PsiArr(&W->PsiHor, ntShp);
    m_MesIoU(&W->IoU, nMax);
    m_SortoFlt(&W->Srt, nMax);
}

void d_AxiWkb(wkbAxial W) {
    d_SortoFlt(W.Srt);
    d_MesIoU(W.IoU);
    d_PsiArr(W.PsiHor);
    d_PsiArr(W.PsiVrt);
    d_PsiArr(W.PsiCntB);
    d_PsiArr(W.PsiCntA);
    d_BboxLf(W.BoxCatHor);
    d_BboxLf(W.BoxCatVrt);
    d_BboxLf(W.BoxPsiHor);
    d_BboxLf(W.BoxPsiVrt);
    d_BboxLf(W.BoxCnt);
    d_IxsSpc(W.IxsHor);
    d_IxsSpc(W.IxsVrt);
    d_SpcVals(W.Siou);
    d_BboxSpcF(W.BspHor);
    d_BboxSpcF(W.BspVrt);
}

void m_AxiDscSel(spcIXVdsc* V, spcDESCFll F, spcDESCAbs A) {
    // Each space is sized by the element counts and level count of its own source, so the five
    // spaces may differ in levels.
    m_IxvSpcLvw(&V->X[0], F.RRE.Rdg.Ncnt, F.RRE.Rdg.nLev);
    m_IxvSpcLvw(&V->X[1], F.RRE.Riv.Ncnt, F.RRE.Riv.nLev);
    m_IxvSpcLvw(&V->X[2], F.RRE.Edg.Ncnt, F.RRE.Edg.nLev);
    m_IxvSpcLvw(&V->X[3], F.CVP.nArc, F.CVP.nLev);
    m_IxvSpcLvw(&V->X[4], A.SHP.Nshp, A.SHP.nLev);
}

void d_AxiDscSel(spcIXVdsc V) {
    // Frees X[4] down to X[0], all five spaces.
    for (int i = 4; i >= 0; i--) d_IxvSpc(V.X[i]);
}
