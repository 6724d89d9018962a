/*
 * Allocates and frees the skeleton knot workspaces, fills the per-level MinLen and MinSpc
 * parameters, and builds the position view of a contour space. Each m_ function sets a capacity
 * nAll that the selection checks before writing, and its d_ partner frees in the reverse order of
 * allocation. Every level loop is clamped to 0..NLEVS, so that a negative or oversized count never
 * indexes past the fixed per-level arrays.
 */
#include "A_CONT/Sel/CntSklAnf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void u_SklPyrPosZeig(spcCNT* S, posPyr* P) {
    u_Assert(S->nLev > 0,
             "( (void)\"u_SklPyrPosZeig: nLev=0: not initalized?\", zCPyr->nLev>0 )");
    // Only pointers are copied, so P stays usable only while S keeps these position arrays. Levels
    // above NLEVS are dropped.
    int nLev = S->nLev > NLEVS ? NLEVS : S->nLev;
    for (int l = 0; l < nLev; l++) {
        P->Lev[l].V = S->ACnt[l].Pos.V;
        P->Lev[l].H = S->ACnt[l].Pos.H;
        P->Lev[l].n = S->ACnt[l].nCnt;
    }
    P->nLev = (uint8_t)nLev;
}

void m_SklWkb(wkbSklIdf* W, int n) {
    if (bDISPmem > 2) printf("m_SklWkb %5d skeletal contours\n", n);
    W->Typ = u_AllocArr<uint8_t>(n, "m_SklWkb");
    W->IxTyp = u_AllocArr<int>(n, "m_SklWkb");
    W->nAll = n;
}

void d_SklWkb(wkbSklIdf W) {
    free(W.IxTyp);
    free(W.Typ);
}

void m_WkbSkel1Lev(wkbSkel1Lev* W, int n) {
    // Integer division gives a tenth of n as knots, so n below 10 gives no knot room at all.
    // Attachments get the full n.
    m_SklWkb(&W->Kno, n / 10);
    m_IxPair(&W->Pair, n);
}

void d_WkbSkel1Lev(wkbSkel1Lev W) {
    d_IxPair(W.Pair);
    d_SklWkb(W.Kno);
}

void m_SKLwkb(wkbSKLspc* W, dimImgSpc D, float prpOfPix, speicher* S) {
    u_Assert(S->bAlloFull > 0,
             "( (void)\"m_SKLwkb: zSPCH.bAlloFull<1: m_SPCH vergessen?\", zSPCH->bAlloFull>0 )");
    const int nLev = D.nLev < 0 ? 0 : (D.nLev > NLEVS ? NLEVS : D.nLev);
    if (bDISPmem > 0) printf("m_SKLwkb prpOfPix %1.2f: ", prpOfPix);
    for (int l = 0; l < nLev; l++) {
        // The level's pixel count is scaled and rounded, so 4000 pixels at 0.05 give 200 knots and
        // 200 groups. A negative prpOfPix gives n < 0, which stops.
        const int n = (int)lroundf((float)D.nPix[l] * prpOfPix);
        if (bDISPmem > 0) printf("%4d ", n);
        if (n < 0) u_Stop("m_SKLwkb: neCnt %d.\n", n);
        m_SklWkb(&W->Kno[l], n);
        m_GrpArr(&W->Grp[l], n, D.nPix[l]);
    }
    // The attachment list is borrowed from the store, not allocated, so d_SKLwkb leaves it alone.
    W->zIxPair = &S->pair;
    W->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) printf(".\n");
}

void d_SKLwkb(const wkbSKLspc& W) {
    if (bDISPmem > 0) printf("d_SKLwkb");
    // Only the nAllLev levels that m_SKLwkb allocated are freed, from the top level down.
    for (int l = (int)W.nAllLev - 1; l >= 0; l--) {
        d_GrpArr(W.Grp[l]);
        d_SklWkb(W.Kno[l]);
        if (bDISPmem > 0) printf(".");
    }
    if (bDISPmem > 0) printf("done\n");
}

static int LevCount(int n) { return n < 0 ? 0 : (n > NLEVS ? NLEVS : n); }

void i_PrmCntSklPyrMinLen(const float* v, int n, prmCntSklPyr* P) {
    for (int i = 0; i < LevCount(n); i++) P->MinLen[i] = v[i];
}

void i_PrmCntSklPyrMinLenFxd(float v, int n, prmCntSklPyr* P) {
    for (int i = 0; i < LevCount(n); i++) P->MinLen[i] = v;
}

void i_PrmCntSklPyrMinSpc(const float* v, int n, prmCntSklPyr* P) {
    for (int i = 0; i < LevCount(n); i++) P->MinSpc[i] = v[i];
}

void i_PrmCntSklPyrMinSpcFxd(float v, int n, prmCntSklPyr* P) {
    for (int i = 0; i < LevCount(n); i++) P->MinSpc[i] = v;
}

void DispPrmCntSklPyr(prmCntSklPyr P, int n, const char* label) {
    printf("PrmCntSklPyr %s\n", label);
    DispArrFlt(P.MinSpc, LevCount(n), "\tMinSpc ");
    DispArrFlt(P.MinLen, LevCount(n), "\tMinLen ");
}
