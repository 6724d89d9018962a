/*
 * Measures how each box persists into the next pyramid level and gathers these values into a
 * psiArr. PSIDETBbox scores every box of level l against the boxes of level l + 1 into a spcVals,
 * optionally with an index space. PSICATapnd and u_PsiSpcCat append all values as one block,
 * largest first, with level, type and index columns. u_PsiSpcCatBbox fetches the boxes of these
 * entries, and PSIXTRBbox chains the steps for one type. f_PsiSpatUniq then keeps, in that order,
 * only entries that overlap the kept ones little. i_PsiDscLev must set a level count before any
 * append. The box builders make boxes from endpoint pairs, position lists and a grid over an
 * image.
 */
#include "E_DESC/Space/Persist.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"
#include "MathAlg/Statistics/IoUAnf.h"

// ---- allocation and set-up ----

void m_PsiArr(psiArr* P, int n) {
    // Only the four columns and the capacity are set; nDsc and nLev must be set by i_PsiDscZhl and
    // i_PsiDscLev.
    P->Psi = u_AllocArr<float>(n, "m_PsiArr");
    P->Lev = u_AllocArr<uint8_t>(n, "m_PsiArr");
    P->Typ = u_AllocArr<uint8_t>(n, "m_PsiArr");
    P->IxDsc = u_AllocArr<int32_t>(n, "m_PsiArr");
    P->nAll = n;
}

void d_PsiArr(psiArr P) {
    free(P.IxDsc);
    free(P.Typ);
    free(P.Lev);
    free(P.Psi);
}

void i_PsiDscZhl(psiArr* P) { P->nDsc = 0; }

void i_PsiDscLev(psiArr* P, int nLev) { P->nLev = nLev; }

// Shows only the first nDsc entries.
void DispPsiArr(psiArr P, const char* label) {
    printf("Psi %s:\n        psi   lev typ ixDsc\n", label);
    for (int i = 0; i < P.nDsc; i++)
        printf("[%3d]  %1.3f   %d   %d  %3d\n", i, P.Psi[i], P.Lev[i], P.Typ[i], P.IxDsc[i]);
}

// ---- persistence ----

void PSIDETBbox(spcBbxF BSP, ixvSpc* X, spcVals* V, int nLevPenUlt) {
    if (bDISP > 0) printf("PSIDETBbox on %d levs...", nLevPenUlt);
    // Level l is scored against level l + 1, so every scored level needs a next one. Example: 4
    // levels allow at most 3 scored levels.
    u_Assert(nLevPenUlt < BSP.nLev, "PSIDETBbox: nLevPsi not smaller than space");
    u_Check(nLevPenUlt >= 0, "PSIDETBbox: level count %d below 0\n", nLevPenUlt);
    u_Check(nLevPenUlt <= V->nAllLev, "PSIDETBbox: %d levels, the value space holds %d\n",
            nLevPenUlt, (int)V->nAllLev);
    if (X != nullptr)
        u_Check(nLevPenUlt <= X->nAllLev, "PSIDETBbox: %d levels, the index space holds %d\n",
                nLevPenUlt, (int)X->nAllLev);
    // Values and counts are zeroed first, so levels beyond nLevPenUlt stay empty.
    i_SpcValsToZero(V);
    i_SpcValsNvlsToZero(V);
    int nt = 0;
    for (int l = 0; l < nLevPenUlt; l++) {
        const bbxLf& B = BSP.Bbx[l];
        // A negative box count is scored as no boxes.
        const int n = B.nBox > 0 ? B.nBox : 0;
        // a level's values must fit its buffers before anything is written
        if (n > V->nAll[l]) DispAllocEx("PSIDETBbox: values", n, V->nAll[l]);
        if (X != nullptr && n > X->aIxv[l].nAll)
            DispAllocEx("PSIDETBbox: index space", n, X->aIxv[l].nAll);
        // One value per box of level l, from its overlap with the boxes of level l + 1.
        f_IoUCrossFstk(B, BSP.Bbx[l + 1], V->V[l]);
        V->Nvls[l] = n;
        if (X != nullptr) {
            for (int i = 0; i < n; i++) {
                // Each value keeps its own box index within the level, which PSICATapnd carries
                // into IxDsc.
                X->aIxv[l].Ix[i] = i;
                X->aIxv[l].Val[i] = V->V[l][i];
            }
            X->Nent[l] = n;
        }
        nt += n;
    }
    V->ntVls = nt;
    V->nLev = nLevPenUlt;
    if (X != nullptr) {
        X->ntEnt = nt;
        X->nLev = nLevPenUlt;
    }
    if (bDISP > 0) printf("ntPsiCan %3d\n", nt);
}

// ---- gathering ----

// Sorts the collected (value, collection position) pairs largest first and
// appends them as one block from nDsc on.
static void u_PsiApndSorted(std::vector<sortFlt>& srt, const std::vector<uint8_t>& lev,
                            const std::vector<int>& ix, uint8_t typ, psiArr* P, const char* src) {
    // The capacity sum is formed in long so that it cannot overflow int.
    const int n = (int)srt.size();
    const int nDsc = P->nDsc > 0 ? P->nDsc : 0;
    if ((long)nDsc + n > (long)P->nAll)
        u_Stop("%s: %d entries after %d do not fit the capacity %d\n", src, n, nDsc, P->nAll);
    // qsort is not stable, so entries with equal values may come out in any order.
    if (n > 0) qsort(srt.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
    for (int i = 0; i < n; i++) {
        // ix is the collection position, which looks up the entry's level and descriptor index.
        const int k = srt[(size_t)i].ix;
        P->Psi[nDsc + i] = srt[(size_t)i].val;
        P->Typ[nDsc + i] = typ;
        P->Lev[nDsc + i] = lev[(size_t)k];
        P->IxDsc[nDsc + i] = ix[(size_t)k];
    }
    // A negative nDsc counts as empty, so the block then starts at 0.
    P->nDsc = nDsc + n;
}

// Every level's entry count must equal its Nent, and their total must equal ntEnt.
void PSICATapnd(ixvSpc X, uint8_t typ, psiArr* P) {
    const int nLev = P->nLev;
    u_Assert(nLev > 0, "PSICATapnd: vergass i_AxiPsiLev?");
    u_Check(nLev <= NLEVS, "PSICATapnd: level count %d above %d\n", nLev, NLEVS);
    const int ntDsc = X.ntEnt;
    if (bDISP > 2) printf("PSICATapnd [nLev %3d  ntDsc %3d]\n", nLev, ntDsc);
    std::vector<sortFlt> srt;
    std::vector<uint8_t> lev;
    std::vector<int> ix;
    for (int l = 0; l < nLev; l++) {
        const ixvArr& A = X.aIxv[l];
        u_Assert(A.nEnt == X.Nent[l], "PSICATapnd");
        for (int i = 0; i < A.nEnt; i++) {
            // The position is read before the push, so it equals the entry's place in the
            // collection.
            srt.push_back({A.Val[i], (int)srt.size()});
            lev.push_back((uint8_t)l);
            ix.push_back(A.Ix[i]);
        }
    }
    const int c = (int)srt.size();
    if (c != ntDsc) {
        printf("c=%3d  ntDsc=%3d\t", c, ntDsc);
        u_Assert(false, "PSICATapnd: c!=ntDsc");
    }
    const int nDsc0 = P->nDsc > 0 ? P->nDsc : 0;
    u_PsiApndSorted(srt, lev, ix, typ, P, "PSICATapnd");
    if (bDISP > 3) {
        DispArrUchBE(lev.data(), c, 20, "Lev ");
        // Shows the first tenth of the appended entries.
        for (int i = 0; i < ntDsc / 10; i++)
            printf(" %1.2f, lv=%d\n", P->Psi[nDsc0 + i], P->Lev[nDsc0 + i]);
    }
}

// Like PSICATapnd, but the index is the position within the level, and the caller gives the
// expected total.
void u_PsiSpcCat(spcVals V, int ntDsc, uint8_t typ, psiArr* P) {
    const int nLev = P->nLev;
    u_Assert(nLev > 0, "u_PsiSpcCat: vergass i_AxiPsiLev?");
    u_Check(nLev <= NLEVS, "u_PsiSpcCat: level count %d above %d\n", nLev, NLEVS);
    if (bDISP > 2) printf("u_PsiSpcCat [nLev %3d  ntDsc %3d]\n", nLev, ntDsc);
    std::vector<sortFlt> srt;
    std::vector<uint8_t> lev;
    std::vector<int> ix;
    for (int l = 0; l < nLev; l++) {
        for (int i = 0; i < V.Nvls[l]; i++) {
            srt.push_back({V.V[l][i], (int)srt.size()});
            lev.push_back((uint8_t)l);
            ix.push_back(i);
        }
    }
    const int c = (int)srt.size();
    u_Assert(c == ntDsc, "u_PsiSpcCat: c!=ntDsc");
    const int nDsc0 = P->nDsc > 0 ? P->nDsc : 0;
    u_PsiApndSorted(srt, lev, ix, typ, P, "u_PsiSpcCat");
    if (bDISP > 3) {
        DispArrUchBE(lev.data(), c, 20, "Lev ");
        for (int i = 0; i < ntDsc / 10; i++)
            printf(" %1.2f, lv=%d\n", P->Psi[nDsc0 + i], P->Lev[nDsc0 + i]);
    }
}

// Every entry's box is fetched from its level in S at index IxDsc, in entry order.
void u_PsiSpcCatBbox(psiArr P, spcBbxF S, bbxLf* zB) {
    u_Assert(zB->nAll > -1, "u_PsiSpcCatBbox: not allocated at all");
    if (P.nDsc > zB->nAll) {
        printf("u_PsiSpcCatBbox: Psi.nDsc=%d > zB->nAll %d\n", P.nDsc, zB->nAll);
        u_Assert(false, "u_PsiSpcCatBbox: not sufficiently allocated");
    }
    for (int i = 0; i < P.nDsc; i++) {
        const bbxLf& B = S.Bbx[P.Lev[i]];
        const int k = P.IxDsc[i];
        zB->Top[i] = B.Top[k];
        zB->Bot[i] = B.Bot[k];
        zB->Lef[i] = B.Lef[k];
        zB->Rit[i] = B.Rit[k];
    }
    // A negative nDsc leaves the list empty.
    zB->nBox = P.nDsc > 0 ? P.nDsc : 0;
}

// The count is reset first, so the block of type 0 replaces any earlier entries.
void PSIXTRBbox(spcBbxF S, ixvSpc X, psiArr* P, int nLev, bbxLf* zB) {
    if (bDISP > 1) printf("PSIXTRBbox on %d levs...", nLev);
    i_PsiDscLev(P, nLev);
    i_PsiDscZhl(P);
    PSICATapnd(X, 0, P);
    u_PsiSpcCatBbox(*P, S, zB);
    if (bDISP > 1) printf("ntPsiCan %3d\n", P->nDsc);
}

// ---- spatial uniqueness ----

// Keeps entry i as kept box c: the box and the Lev and IxDsc columns.
static void u_PsiKeep(const bbxLf& B, const psiArr& P, int i, int c, bbxLf* zB, psiArr* zP) {
    // Psi and Typ are not copied into zP; only the box, Lev and IxDsc are.
    if (c >= zB->nAll || c >= zP->nAll)
        u_Stop("f_PsiSpatUniq: kept entry %d does not fit the outputs (%d boxes, %d entries)\n", c,
               zB->nAll, zP->nAll);
    zB->Top[c] = B.Top[i];
    zB->Bot[c] = B.Bot[i];
    zB->Lef[c] = B.Lef[i];
    zB->Rit[c] = B.Rit[i];
    zP->Lev[c] = P.Lev[i];
    zP->IxDsc[c] = P.IxDsc[i];
    zB->nBox = c + 1;
}

// Greedy thinning: entry 0 is always kept, and each later entry is kept only if its largest IoU
// with the boxes already kept is at most thr. Entries must be in the order wanted, e.g. best first
// from PSIXTRBbox. Example with thr 0.5: IoUs 0.3 and 0.6 with two kept boxes give 0.6 > 0.5, so
// the entry is dropped.
void f_PsiSpatUniq(bbxLf B, psiArr P, bbxLf* zB, psiArr* zP, float thr) {
    const int n = P.nDsc > 0 ? P.nDsc : 0;
    int levMax = 0;
    for (int i = 0; i < n; i++)
        if (P.Lev[i] > levMax) levMax = P.Lev[i];
    // Every level index must be within NLEVS.
    u_Assert(levMax <= NLEVS, "f_PsiSpatUniq: some level is too large in array PsiAll.Lev");
    if (bDISP > 1) printf("f_PsiSpatUniq on %d vrts (from %d levels) ", n, levMax);
    if (n == 0) {
        zB->nBox = 0;
        zP->nDsc = 0;
        if (bDISP > 1) printf("\n");
        return;
    }
    // box i belongs to entry i
    u_Check(B.nBox >= n, "f_PsiSpatUniq: %d entries but %d boxes\n", n, B.nBox);
    if (bDISP > 2) printf("\n     psi   lev  typ  ixc (sorted)");
    u_PsiKeep(B, P, 0, 0, zB, zP);
    int c = 1;
    std::vector<float> iou((size_t)n);
    for (int i = 1; i < n; i++) {
        if (bDISP > 2)
            printf("%2d  (%1.2f) lv=%d   tp=%d  shp %3d\n", i, P.Psi[i], P.Lev[i], P.Typ[i],
                   P.IxDsc[i]);
        if (P.Typ[i] > 2) DispNotImpYet("f_PsiSpatUniq", "only RRE implemented");
        // The IoU list covers only the c boxes kept so far.
        zB->nBox = c;
        f_IoUListFstk(B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i], *zB, iou.data());
        float mx = iou[0];
        for (int k = 1; k < c; k++)
            if (iou[(size_t)k] > mx) mx = iou[(size_t)k];
        if (mx > thr) continue;
        u_PsiKeep(B, P, i, c, zB, zP);
        c++;
    }
    zB->nBox = c;
    zP->nDsc = c;
    if (bDISP > 1) printf("#unq %3d [%1.2f]\n", c, (float)c / (float)n);
}

// ---- box builders ----

void f_BboxFrom2EptF(const float* eptA, const float* eptB, int n, bbxLf* out) {
    // Endpoints are (row, column) pairs; each box spans its two endpoints. Example: (5, 2) and (1,
    // 7) give top 1, bottom 5, left 2, right 7.
    if (n < 0 || n > out->nAll)
        u_Stop("f_BboxFrom2EptF: %d boxes do not fit the list (capacity %d)\n", n, out->nAll);
    for (int i = 0; i < n; i++) {
        const float ra = eptA[2 * i], ca = eptA[2 * i + 1];
        const float rb = eptB[2 * i], cb = eptB[2 * i + 1];
        out->Top[i] = ra < rb ? ra : rb;
        out->Bot[i] = ra > rb ? ra : rb;
        out->Lef[i] = ca < cb ? ca : cb;
        out->Rit[i] = ca > cb ? ca : cb;
    }
    out->nBox = n;
}

void f_BboxFromPosArr(posArr P, bbx1F* b, uint8_t ext) {
    // These start values lose to the first position inside the unit range. With no positions and
    // ext 0 the box stays inverted (top 2, bottom -0.5).
    float t = 2.0f, bo = -0.5f, l = 2.0f, r = -0.5f;  // outside the unit range
    // A nonzero ext grows the box passed in instead of starting afresh.
    if (ext != 0) {
        t = b->Top;
        bo = b->Bot;
        l = b->Lef;
        r = b->Rit;
    }
    for (int i = 0; i < P.nPos; i++) {
        const float v = P.V[i], h = P.H[i];
        if (v < t) t = v;
        if (v > bo) bo = v;
        if (h < l) l = h;
        if (h > r) r = h;
    }
    b->Top = t;
    b->Bot = bo;
    b->Lef = l;
    b->Rit = r;
}

void f_BboxImgParcel(bbxL* out, const int size[2], int nV, int nH) {
    const int R = size[0], C = size[1];
    if (nV < 1 || nH < 1) u_Stop("f_BboxImgParcel: parcel counts %d x %d below 1\n", nV, nH);
    // Cell sizes are rounded down, and boxes end at their start plus the cell size. Example: 100
    // rows in 3 parcels give tops 0, 33, 66 and bottoms 33, 66, 99, so the rest (row 99) is in no
    // box.
    const int hgt = R / nV, wth = C / nH;
    if (hgt < 1 || wth < 1)
        u_Stop("f_BboxImgParcel: %d x %d parcels leave empty cells on %d x %d pixels\n", nV, nH, R,
               C);
    if ((long)nV * nH > (long)out->nAll)
        u_Stop("f_BboxImgParcel: %d parcels do not fit the list (capacity %d)\n", nV * nH,
               out->nAll);
    printf("Prc [%d %d], cell=[%d %d] (rem [%d %d])\n", nV, nH, hgt, wth, R % hgt, C % wth);
    std::vector<int> begV((size_t)nV + 1), begH((size_t)nH + 1);
    for (int i = 0; i < nV; i++) begV[(size_t)i] = i * hgt;
    begV[(size_t)nV] = R;
    for (int i = 0; i < nH; i++) begH[(size_t)i] = i * wth;
    begH[(size_t)nH] = C;
    DispArrInt(begV.data(), nV + 1, "BegV");
    DispArrInt(begH.data(), nH + 1, "BegH");
    printf("hgt wth: [%d %d] #pix %d\n", hgt, wth, hgt * wth);
    const int n = nV * nH;
    for (int k = 0; k < n; k++) {
        const int r = k / nH, c = k % nH;
        const int t = begV[(size_t)r], l = begH[(size_t)c];
        out->Top[k] = t;
        out->Bot[k] = t + hgt;
        out->Lef[k] = l;
        out->Rit[k] = l + wth;
        // Printed only: 1 marks the last row of parcels, 2 the last column, 3 both.
        const int kind = (r == nV - 1 ? 1 : 0) + (c == nH - 1 ? 2 : 0);
        printf("%2d UppLef/LowRit %3d/%3d - %3d %3d (typ =%d)", k, out->Top[k], out->Lef[k],
               out->Bot[k], out->Rit[k], kind);
        printf("\ttblr %3d %3d %3d %3d\n", out->Top[k], out->Bot[k], out->Lef[k], out->Rit[k]);
    }
    out->nBox = n;
    // The box list records the image size it was made for.
    out->szM[0] = R;
    out->szM[1] = C;
}
