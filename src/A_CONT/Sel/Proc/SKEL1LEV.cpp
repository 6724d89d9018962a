/*
 * Allocates, frees and runs the one-level skeleton record. CONT1SKL chains detection through
 * colour (CONT1LEV), then concatenation, sorting by length, knot selection, knot extraction and
 * grouping, in that order because each step reads the previous one's output. CSKL1LEV does only
 * the last three, on a list the caller built.
 */
#include "A_CONT/Sel/Proc/SKEL1LEV.h"

#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Sel/Proc/CntSkl.h"
#include "A_CONT/Space/CONTpyr.h"

void m_CNT1LEV(stcCNT1LEV* S, const int* szLev) {
    // Every store is sized from the pixel count. For example, 100 x 100 gives 2500 list entries
    // and 1000 knots, skeleton rows and groups.
    const int n = szLev[0] * szLev[1];
    m_RREDtxWkb(&S->Dtx, n);
    m_RREcrv(&S->Crv, n);
    m_RREatt(&S->Att, n);
    m_CntCat(&S->Cat, n / 4);
    m_CntAtt(&S->Skl, n / 10);
    m_SklWkb(&S->Kno, n / 10);
    m_IxPair(&S->Pair, n);
    m_GrpArr(&S->Grp, n / 10, n);
}

void d_CNT1LEV(const stcCNT1LEV& S) {
    d_GrpArr(S.Grp);
    d_IxPair(S.Pair);
    d_SklWkb(S.Kno);
    d_CntAtt(S.Skl);
    d_CntCat(S.Cat);
    d_RREatt(S.Att);
    d_RREcrv(S.Crv);
    d_RREDtxWkb(S.Dtx);
}

void CSKL1LEV(zegRRE Z, cntConcat L, wkbSkel1Lev* W, attCnt* Skl, grpArr* G, prmCntSkl P) {
    u_Assert(L.ntCnt > -1,
             "( (void)\"CSKL1LEV: CNTT.ntCnt (cntConcat) < 0. Forget CONT1CAT? \", CNTT.ntCnt >-1 )");
    f_CntSklIdf(Z, L, &W->Kno, &W->Pair, P);
    f_CntSklXtr(Z, W->Kno, Skl);
    f_GrpFromIxPair(W->Pair, G);
}

void CONT1SKL(imgMAPS M, stcCNT1LEV* S, prmCntDet Pdet, prmCntXtr Pxtr, prmCntSkl Pskl) {
    CONT1LEV(M, &S->Dtx, &S->Crv, &S->Att, Pdet, Pxtr);
    u_CNTcat(S->Att, M.szM, &S->Cat);
    u_CntSortByLen(&S->Cat);
    zegRRE Z;
    i_RREzeigFromSet(&Z, &S->Att);
    f_CntSklIdf(Z, S->Cat, &S->Kno, &S->Pair, Pskl);
    f_CntSklXtr(Z, S->Kno, &S->Skl);
    f_GrpFromIxPair(S->Pair, &S->Grp);
}
