/*
 * Finds which items of a focus box's levels lie inside it, and moves positions into the box's
 * frame. The unit-position selection divides the box sides by the original image size
 * (u_FocBoxUnit), and a position view posPyr routes every level of any descriptor type through
 * u_FocSelLevPos. The level selectors instead divide the integer box by 2^lev and test that
 * level's pixel or point coordinates. Each selector writes indices into the caller's list and sets
 * its entry count, and f_FocSelArea ranks boundaries by area instead of position.
 */
#include "F_SEARCH/Proc/FocusIx.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/BoundBox/BboxIO.h"
#include "MathAlg/Sort/SortAnf.h"

// ---------------------------------------------------------------- utilities

bbx1F u_FocBoxUnit(focLoc L) {
    // Example: with 480 rows, top 120 and bot 360 give Top 0.25 and Bot 0.75.
    float rows = (float)L.szIorig[0], cols = (float)L.szIorig[1];
    bbx1F b;
    b.Top = (float)L.top / rows;
    b.Bot = (float)L.bot / rows;
    b.Lef = (float)L.lef / cols;
    b.Rit = (float)L.rit / cols;
    return b;
}

int u_FocSelLevPos(const float* V, const float* H, int n, focLoc L, ixsArr* X) {
    // A null list is accepted only when its capacity is zero or less.
    u_Assert(X->Ix != nullptr || X->nAll <= 0, "u_FocSelLevPos: index list not allocated");
    // With no positions the entry count is cleared and the box test is not called.
    if (n <= 0) {
        X->nEnt = 0;
        return 0;
    }
    // Hits beyond the list's room are not written; they stop the run
    // (DispAllocEx) once counted.
    X->nEnt = f_BboxInsPos(V, H, n, u_FocBoxUnit(L), X->Ix, X->nAll);
    return X->nEnt;
}

// The start and extent quotients come from the same float divisions as the
// unit box, so an item on the top or left side moves to exactly 0.
void u_FocAdjLevPos(float* V, float* H, int n, focLoc L) {
    prmPtAdjXtr P;
    i_PrmPtAdjXtr(&P, L.top, L.lef, L.h, L.w, L.szIorig);
    if (n > 0) f_PtVHAdj2Psz(V, H, n, P);
}

// ---------------------------------------------------------------- position views

void f_FocIxFromPos(const posPyr& P, focLoc L, ixsSpc* X) {
    // The view and the lists must both hold the focus levels, since every level below nLevFoc is
    // read and written.
    u_Assert(L.nLevFoc >= 1 && L.nLevFoc <= P.nLev && L.nLevFoc <= X->nAllLev,
             "f_FocIxFromPos: nLevFoc within the levels of view and lists");
    if (bDISP > 4) printf("f_FoxIxFromPos [nLev %d] ", L.nLevFoc);
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        nt += u_FocSelLevPos(P.Lev[l].V, P.Lev[l].H, P.Lev[l].n, L, &X->aIx[l]);
        if (bDISP > 4) printf("%3d ", X->aIx[l].nEnt);
    }
    // ntEnt holds the total over all focus levels, and nLev records how many levels now hold valid
    // lists.
    X->ntEnt = nt;
    X->nLev = L.nLevFoc;
    if (bDISP > 4) printf(".\n");
}

void f_FocDscAdj(focLoc L, posPyr* P) {
    u_Assert(L.nLevFoc >= 1 && L.nLevFoc <= P->nLev, "f_FocDscAdj: nLevFoc within the view's levels");
    for (int l = 0; l < L.nLevFoc; l++) {
        posLev& Q = P->Lev[l];
        u_FocAdjLevPos(Q.V, Q.H, Q.n, L);
        if (Q.n > 0) {
            // Only the first item of each non-empty level is checked to lie at or above 0 after
            // the move.
            u_Assert(Q.V[0] >= 0, "zPyr->Lev[l].V[0]>=0");
            u_Assert(Q.H[0] >= 0, "zPyr->Lev[l].H[0]>=0");
        }
    }
}

// ---------------------------------------------------------------- level selectors

namespace {

// The box of pyramid level lev: every side divided by 2^lev (integer division).
bbx1I LevBox(focLoc L, int lev, const char* label) {
    u_Assert(lev >= 0 && lev <= NLEVS, "lev<=NLEVS");
    // Example: top 101 at lev 2 gives s 4, and integer division gives Top 25.
    int s = 1 << lev;
    bbx1I b;
    b.Top = L.top / s;
    b.Bot = L.bot / s;
    b.Lef = L.lef / s;
    b.Rit = L.rit / s;
    if (bDISP > 2) printf(label, b.Top, b.Bot, b.Lef, b.Rit);
    return b;
}

void Done(ixsArr* X, int n) {
    X->nEnt = n;
    if (bDISP > 2) printf("%3d desc.\n", n);
}

}  // namespace

void f_FocPxRCiRect(const pixRCi& P, focLoc L, int lev, ixsArr* X) {
    bbx1I b = LevBox(L, lev, "f_FocPxRCiRect [%3d-%3d, %3d-%3d] ");
    Done(X, f_BboxInsRCi(P.R, P.C, P.nPx, b, X->Ix, X->nAll));
}

void f_FocPxRCsRect(const pixRCs& P, focLoc L, int lev, ixsArr* X) {
    bbx1I b = LevBox(L, lev, "f_FocPxRCsRect [%3d-%3d, %3d-%3d] ");
    Done(X, f_BboxInsRCs(P.R, P.C, P.nPx, b, X->Ix, X->nAll));
}

void f_FocPxRCi(const pixRCi& P, focLoc L, int lev, ixsArr* X) {
    bbx1I b = LevBox(L, lev, "f_FocPxRCi [%3d-%3d, %3d-%3d] ");
    int c = 0;
    for (int j = 0; j < P.nPx; j++) {
        int r = P.R[j], k = P.C[j];
        // All four bounds are strict, so a pixel on row b.Top or column b.Lef is not taken.
        if (!(b.Top < r && r < b.Bot && b.Lef < k && k < b.Rit)) continue;
        // The capacity is checked before each write, so a full list stops the run instead of being
        // written past its end.
        if (c >= X->nAll) DispAllocEx("f_FocPxRCi", c + 1, X->nAll);
        X->Ix[c++] = j;
    }
    Done(X, c);
}

void f_FocPxRCx(const int* R, const int* C, int n, focLoc L, int lev, ixsArr* X) {
    bbx1I b = LevBox(L, lev, "f_FocPxRCx [%3d-%3d, %3d-%3d] ");
    Done(X, f_BboxInsRCi(R, C, n, b, X->Ix, X->nAll));
}

void f_FocPtfRect(const float* P, int n, focLoc L, int lev, ixsArr* X) {
    bbx1I b = LevBox(L, lev, "f_FocPtfRect [%3d-%3d, %3d-%3d] ");
    Done(X, f_BboxInsPtf(P, n, b, X->Ix, X->nAll));
}

void f_FocPtcRect(const short* P, int n, focLoc L, int lev, ixsArr* X) {
    bbx1I b = LevBox(L, lev, "f_FocPtcRect [%3d-%3d, %3d-%3d] ");
    Done(X, f_BboxInsPtc(P, n, b, X->Ix, X->nAll));
}

// ---------------------------------------------------------------- boundaries

void f_FocSelArea(const bonDet& B, ixsArr* X, int minArea) {
    // A negative boundary count is taken as none.
    int n = B.nBon > 0 ? B.nBon : 0;
    std::vector<sortInt> S((size_t)n);
    // Each area is paired with its boundary index, so the index survives the sort.
    for (int i = 0; i < n; i++) S[(size_t)i] = {B.ArePx[i], i};
    if (n > 1) qsort(S.data(), (size_t)n, sizeof(sortInt), f_SortcDesI);
    int c = 0;
    // Because the areas are sorted in decreasing order, the first area under minArea ends the
    // scan, and at most 200 are taken; for example, areas 50, 300, 120 with minArea 100 give
    // indices 1 then 2.
    for (int i = 0; i < n && i < 200; i++) {
        if (S[(size_t)i].val < minArea) break;
        if (c >= X->nAll) DispAllocEx("f_FocSelArea", c + 1, X->nAll);
        X->Ix[c++] = S[(size_t)i].ix;
    }
    X->nEnt = c;
    if (bDISP > 1) printf("f_FocSelArea: %d  (minArea %d)\n", c, minArea);
}
