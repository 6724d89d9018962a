/*
 * Picks skeleton knots on each level from the concatenated contour list. Contours longer than
 * MinLen times the smaller level side are visited longest first. Each becomes a knot unless its
 * middle point lies closer than MinSpc to an earlier knot; in that case it is stored as a pair
 * (knot row, list entry). f_CntSklXtr copies each knot's attributes from its type's record into
 * the skeleton record. CSKLSPC runs both steps on every level and turns the pairs into groups, and
 * u_CntSkl2Map marks the knots' traced pixels.
 */
#include "A_CONT/Sel/Proc/CntSkl.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

static const attCnt* TypRec(zegRRE Z, int typ) {
    // Any type that is neither ridge nor river falls through to the edge record.
    return typ == CNTTYPRDG ? Z.Rdg : (typ == CNTTYPRIV ? Z.Riv : Z.Edg);
}

void f_CntSklIdf(zegRRE Z, cntConcat L, wkbSklIdf* W, ixsPair* P, prmCntSkl prm) {
    const int n = L.ntCnt;
    if (bDISP > 2) printf("f_CntSklIdf    [%4d cnt]", n);
    if (n <= 0) {
        W->nKno = 0;
        P->nPair = 0;
        if (bDISP > 2) printf("\n");
        return;
    }
    // Both thresholds scale with the smaller side. On a 480 x 640 level, 0.05 gives 24 pixels.
    const float side = (float)(L.szLev[0] < L.szLev[1] ? L.szLev[0] : L.szLev[1]);
    const float minLenAbs = prm.MinLen * side;
    const float minSpcAbs = prm.MinSpc * side;
    if (bDISP > 2)
        printf("(maxLen %5.1f), minLen %4.1f   minSpc %4.1f ", L.Len[L.IxLen[0]], minLenAbs,
               minSpcAbs);
    // Because IxLen lists entries longest first, the first c entries of IxLen are exactly those
    // longer than minLenAbs. The loop below therefore stops at the first contour that is too
    // short.
    int c = 0;
    for (int i = 0; i < n; i++)
        if (L.Len[i] > minLenAbs) c++;

    // Knot points: the float middle pixel of the source record, not the
    // truncated RowMid/ColMid of the list.
    // The knot and pair stores hold a share of the level's pixels; a full
    // store keeps the knots and pairs it holds (the longest contours come
    // first), the level warns once and the selection ends there.
    std::vector<float> kr, kc;
    int cK = 0, cP = 0;
    // The test cK + 1 >= nAll always leaves one slot unused. A store of nAll knots holds at most
    // nAll - 1, and an nAll of 0 or 1 holds none.
    bool full = cK + 1 >= W->nAll;
    auto addKnot = [&](int e) {
        if (cK + 1 >= W->nAll) {
            full = true;
            return;
        }
        const attCnt* A = TypRec(Z, L.Typ[e]);
        const int r = L.IxTyp[e];
        W->Typ[cK] = L.Typ[e];
        W->IxTyp[cK] = r;
        // P3 holds interleaved (row, column) pairs. kr and kc keep each knot's point for the
        // spacing test.
        kr.push_back(A->Pts.P3[2 * r]);
        kc.push_back(A->Pts.P3[2 * r + 1]);
        cK++;
    };
    // The longest entry is taken as the first knot before any length test.
    if (!full) addKnot(L.IxLen[0]);
    for (int i = 1; i < c && !full; i++) {
        const int e = L.IxLen[i];
        const attCnt* A = TypRec(Z, L.Typ[e]);
        const float pr = A->Pts.P3[2 * L.IxTyp[e]], pc = A->Pts.P3[2 * L.IxTyp[e] + 1];
        int hit = -1;
        // Earlier knots are scanned in creation order (longest first). The first one within range
        // takes the attachment, even when a later knot is nearer.
        for (int j = 0; j < cK; j++) {
            const float dr = pr - kr[(size_t)j], dc = pc - kc[(size_t)j];
            // The comparison is strict, so a contour exactly minSpcAbs away becomes a new knot.
            if (sqrtf(dr * dr + dc * dc) < minSpcAbs) {
                hit = j;
                break;
            }
        }
        if (hit < 0) {
            addKnot(e);
            continue;
        }
        // The pair store can use all nAll slots, unlike the knot store.
        if (cP + 1 > P->nAll) {
            full = true;
            break;
        }
        // Ix1 is the knot's row in W (and later in the skeleton record); Ix2 is the contour's
        // entry in L.
        P->Ix1[cP] = hit;
        P->Ix2[cP] = e;
        cP++;
    }
    W->nKno = cK;
    P->nPair = cP;
    if (full)
        DispWarn("f_CntSklIdf: knot or pair store of the level full; the knots and pairs it "
                 "holds are kept.\n");
    // The printed ratio is knots per list entry.
    if (bDISP > 2) printf("#kno %3d [%1.3f]. #per %3d\n", cK, (float)cK / (float)n, cP);
}

void f_CntSklXtr(zegRRE Z, wkbSklIdf W, attCnt* T) {
    if (W.nKno > T->nAll) DispAllocEx("f_CntSklXtr", W.nKno, T->nAll);
    // Row k of T takes row IxTyp[k] of its type's record, so T's rows follow knot order, longest
    // first.
    for (int k = 0; k < W.nKno; k++) {
        const attCnt* A = TypRec(Z, W.Typ[k]);
        const int r = W.IxTyp[k];
        T->Len[k] = A->Len[r];
        T->Chd[k] = A->Chd[r];
        float* dst[4] = {T->Pts.P1, T->Pts.P2, T->Pts.P3, T->Pts.P4};
        const float* src[4] = {A->Pts.P1, A->Pts.P2, A->Pts.P3, A->Pts.P4};
        for (int q = 0; q < 4; q++) {
            dst[q][2 * k] = src[q][2 * r];
            dst[q][2 * k + 1] = src[q][2 * r + 1];
        }
        T->Les[k] = A->Les[r];
        T->Str[k] = A->Str[r];
        T->RGB.R[k] = A->RGB.R[r];
        T->RGB.G[k] = A->RGB.G[r];
        T->RGB.B[k] = A->RGB.B[r];
        T->Ctr[k] = A->Ctr[r];
        T->Ori[k] = A->Ori[r];
        T->Pos.V[k] = A->Pos.V[r];
        T->Pos.H[k] = A->Pos.H[r];
    }
    // Pos.nPos is kept equal to nCnt, as w_CntAtt's check requires.
    T->nCnt = W.nKno;
    T->Pos.nPos = W.nKno;
}

void CSKLSPC(spcRRE R, spcCNTCAT C, int nLev, wkbSKLspc* W, spcCNT* S, prmCntSklPyr P) {
    if (bDISP >= 1) DispSec5("CSKLSPC");
    u_Assert(W->nAllLev > 0, "( (void)\"CSKLSPC: zWb not allocated\", zWb->nAllLev>0 )");
    u_Assert(W->zIxPair != nullptr,
             "( (void)\"CSKLSPC: zWb->zIxPair not pointing. \", zWb->zIxPair!=__null )");
    u_Assert(S->nAllLev > 0, "( (void)\"CSKLSPC: SPC not allocated\", SPC->nAllLev>0 )");
    // A negative level count is treated as zero levels.
    if (nLev < 0) nLev = 0;
    if (nLev > W->nAllLev || nLev > S->nAllLev || nLev > C.nLev || nLev > R.nAllLev)
        u_Stop("CSKLSPC: %d levels but allocated for %d (workspace), %d (target), %d (lists), "
               "%d (contours)\n",
               nLev, W->nAllLev, S->nAllLev, C.nLev, R.nAllLev);
    int ntKno = 0, ntGrp = 0;
    for (int l = 0; l < nLev; l++) {
        prmCntSkl p;
        // Type 1 has its own parameters per level; type 2 applies level 0's to every level; any
        // other type stops.
        if (C.typ == 1) {
            p.MinLen = P.MinLen[l];
            p.MinSpc = P.MinSpc[l];
        } else if (C.typ == 2) {
            p.MinLen = P.MinLen[0];
            p.MinSpc = P.MinSpc[0];
        } else {
            u_Stop("CSKLSPC: space typ=%d not implemented yet.\n", C.typ);
        }
        zegRRE Z;
        zeg_RRELev1(&Z, &R, l);
        // The single borrowed pair list is overwritten on each level. It is turned into groups
        // immediately, before the next level reuses it.
        f_CntSklIdf(Z, C.Lev[l], &W->Kno[l], W->zIxPair, p);
        f_CntSklXtr(Z, W->Kno[l], &S->ACnt[l]);
        f_GrpFromIxPair(*W->zIxPair, &W->Grp[l]);
        S->Ncnt[l] = W->Kno[l].nKno;
        W->Ngrp[l] = W->Grp[l].nGrp;
        ntKno += S->Ncnt[l];
        ntGrp += W->Ngrp[l];
    }
    S->ntCnt = ntKno;
    W->ntGrp = ntGrp;
    if (bDISP >= 1) {
        DispArrInt(S->Ncnt, nLev, "Nkno ");
        DispArrInt(W->Ngrp, nLev, "Ngrp ");
        printf("ntKno %d. ntGrp %d\n", ntKno, ntGrp);
    }
}

void u_CntSkl2Map(crvRRE1lv C, wkbSklIdf W, zegRRE Z, unsigned char* map) {
    const crvPix* T[3] = {&C.CrvRdg, &C.CrvRiv, &C.CrvEdg};
    for (int k = 0; k < W.nKno; k++) {
        const int t = W.Typ[k];
        const crvPix* cp = T[t];
        // ixCrv leads from the knot's row back to its traced curve. Anf and Npx give that curve's
        // slice of Ix, which holds linear pixel indices into map.
        const int crv = TypRec(Z, t)->ixCrv[W.IxTyp[k]];
        for (int i = 0; i < cp->Npx[crv]; i++) map[cp->Ix[cp->Anf[crv] + i]] = 1;
    }
}
