/*
 * Accumulates descriptor counts for eight families, per level and in total, then turns them into
 * per-image averages or a collection estimate and prints them. u_DescCountLevFam and
 * u_DescCountTotFam map a family index to its level array or its total, so each loop can cover
 * every family with one index. The accumulators and the per-image division only touch levels below
 * L->nLev. For that reason i_DescCount sets that range and zeroes it before any counting.
 */
#include "E_DESC/Anf/DescCount.h"

#include <cstdio>

#include "A_ANF/PPP/RawIO.h"

int* u_DescCountLevFam(descCountLev* L, int k) {
    // The table follows the DCF_ enum order, so k = DCF_Gst (4) returns L->Gst. Building it only
    // takes addresses, so the assert after it still runs before any element is read.
    int* F[DCF_N] = {L->Bon, L->Rsg, L->Arc, L->Str, L->Gst, L->Grc, L->Shp, L->Par};
    u_Assert(k >= 0 && k < DCF_N, "u_DescCountLevFam: k");
    return F[k];
}

int* u_DescCountTotFam(descCountTot* T, int k) {
    int* F[DCF_N] = {&T->Bon, &T->Rsg, &T->Arc, &T->Str, &T->Gst, &T->Grc, &T->Shp, &T->Par};
    u_Assert(k >= 0 && k < DCF_N, "u_DescCountTotFam: k");
    return F[k];
}

void i_DescCount(descCountLev* L, int nLev) {
    // The level arrays hold 10 entries.
    u_Check(nLev >= 1 && nLev <= NLEVS, "i_DescCount: nLev %d outside 1..%d\n", nLev, NLEVS);
    L->nLev = nLev;
    for (int k = 0; k < DCF_N; k++) {
        int* V = u_DescCountLevFam(L, k);
        // Only levels below nLev are zeroed; the accumulate and divide loops never read the higher
        // entries.
        for (int l = 0; l < nLev; l++) V[l] = 0;
    }
}

namespace {
void CheckLevs(const descCountLev* L, const char* who) {
    // Unlike i_DescCount this accepts 0, and a zero-level record then passes with every level loop
    // empty.
    u_Check(L->nLev >= 0 && L->nLev <= NLEVS, "%s: nLev %d outside 0..10\n", who, L->nLev);
}
}  // namespace

void u_DescCountx(descCountLev* L, descCountTot* T, const spcBON& B, const spcCVP& P,
                  const spcRSG& R, const spcCVP& S) {
    CheckLevs(L, "u_DescCountx");
    for (int l = 0; l < L->nLev; l++) {
        L->Bon[l] += B.Bon[l].nBon;
        L->Rsg[l] += R.ARsg[l].nRsg;
        L->Arc[l] += P.AArc[l].ntArc;
        L->Str[l] += P.AStr[l].ntStr;
        // The scaffold space S feeds Gst from its straights and Grc from its arcs, which is the
        // reverse of the Arc/Str order used for P.
        L->Gst[l] += S.AStr[l].ntStr;
        L->Grc[l] += S.AArc[l].ntArc;
    }
    // Totals come from each space's own total, not from summing the levels, so they count levels
    // at or above nLev too.
    T->Bon += B.ntBon;
    T->Rsg += R.ntRsg;
    T->Arc += P.ntArc;
    T->Str += P.ntStr;
    T->Gst += S.ntStr;
    T->Grc += S.ntArc;
}

void u_DescCount(descCountLev* L, descCountTot* T, const features& F, const gxyDESC& G) {
    CheckLevs(L, "u_DescCount");
    // The full partition fills Arc and Str, and the scaffold GST fills Gst and Grc.
    u_DescCountx(L, T, F.BON, G.FLL.CVP, G.ABS.RSG, G.ABS.GST);
    for (int l = 0; l < L->nLev; l++) {
        L->Shp[l] += G.ABS.SHP.AShp[l].nShp;
        L->Par[l] += G.ABS.TTRG.ATtg[l].nTtg;
    }
    T->Shp += G.ABS.SHP.ntShp;
    T->Par += G.ABS.TTRG.ntTtg;
}

void u_DescCount1lv(descCountLev* L, descCountTot* T, const bonDet& B, const attRsg& R,
                    const attArc& A, const attStr& S, const attStr& GS, const attArc& GA) {
    // Entries follow DCF_Bon..DCF_Grc (0..5), so Shp and Par are left untouched, and only level 0
    // is raised whatever nLev is.
    const int n[6] = {B.nBon, R.nRsg, A.ntArc, S.ntStr, GS.ntStr, GA.ntArc};
    for (int k = 0; k < 6; k++) {
        u_DescCountLevFam(L, k)[0] += n[k];
        *u_DescCountTotFam(T, k) += n[k];
    }
}

void f_DescCountTot(descCountLev L, descCountTot* T) {
    for (int k = 0; k < DCF_N; k++) {
        const int* V = u_DescCountLevFam(&L, k);
        // Level sums are added to T as it stands; T is not cleared first. The NLEVS bound keeps a
        // large nLev inside the arrays.
        for (int l = 0; l < L.nLev && l < NLEVS; l++) *u_DescCountTotFam(T, k) += V[l];
    }
}

namespace {
void CheckNimg(int nImg, const char* who) {
    u_Check(nImg >= 1, "%s: nImg %d, at least 1 image expected\n", who, nImg);
}
}  // namespace

void f_DescCountLevPerImg(descCountLev* L, int nImg) {
    CheckNimg(nImg, "f_DescCountLevPerImg");
    for (int k = 0; k < DCF_N; k++) {
        int* V = u_DescCountLevFam(L, k);
        // Integer division truncates: 7 items over 2 images leaves 3.
        for (int l = 0; l < L->nLev && l < NLEVS; l++) V[l] /= nImg;
    }
}

void f_DescCountTotPerImg(descCountTot* T, int nImg) {
    CheckNimg(nImg, "f_DescCountTotPerImg");
    for (int k = 0; k < DCF_N; k++) *u_DescCountTotFam(T, k) /= nImg;
}

void f_DescCountPerColl(descCountTot* T, int nImg) {
    // A 10 % margin truncated to int: nImg 20 gives 22, and nImg 7 gives 7 (7.7 truncated).
    const int n = (int)((float)nImg * 1.1f);
    printf("new nImg %d, ", n);
    // T is scaled in place by the enlarged count.
    for (int k = 0; k < DCF_N; k++) *u_DescCountTotFam(T, k) *= n;
    printf("[%d %d %d %d %d %d %d %d]\n", T->Bon, T->Rsg, T->Arc, T->Str, T->Gst, T->Grc, T->Shp,
           T->Par);
}

void DispDescCountPerLev(const int* V, int nLev, int total, const char* name) {
    printf("%s ", name);
    // Each level takes a 10-wide column, with the total after the "=".
    for (int l = 0; l < nLev; l++) printf("%10d", V[l]);
    printf(" = %10d\n", total);
}

void DispDescCount(descCountLev L, descCountTot T, const char* label) {
    printf("%s\n", label);
    // Clamped so a record with nLev above 10 cannot read past the arrays.
    const int n = L.nLev < NLEVS ? L.nLev : NLEVS;
    // Kept: Grc before Str, Gst after it.
    DispDescCountPerLev(L.Bon, n, T.Bon, "Bon ");
    DispDescCountPerLev(L.Rsg, n, T.Rsg, "Rsg ");
    DispDescCountPerLev(L.Arc, n, T.Arc, "Arc ");
    DispDescCountPerLev(L.Grc, n, T.Grc, "Grc ");
    DispDescCountPerLev(L.Str, n, T.Str, "Str ");
    DispDescCountPerLev(L.Gst, n, T.Gst, "Gst ");
    DispDescCountPerLev(L.Shp, n, T.Shp, "Shp ");
    DispDescCountPerLev(L.Par, n, T.Par, "Par ");
}

void DispDescCountTot(descCountTot T) {
    // Seven of the eight families are printed; Par is not.
    printf("#bon  %5d\n", T.Bon);
    printf("#rsg  %5d\n", T.Rsg);
    printf("#arc  %5d\n", T.Arc);
    printf(" grc  %5d\n", T.Grc);
    printf("#str  %5d\n", T.Str);
    printf(" gst  %5d\n", T.Gst);
    printf(" shp  %5d\n", T.Shp);
}
