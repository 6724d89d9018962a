/*
 * Copies figures between attTtrg records row by row and derives per-level and per-image views from
 * them. u_TtgApnd1 is the one append step: u_TtrgSpcCatSel empties a destination, appends the
 * selected figures of several levels through it, then scales each new row's corner and axis points
 * by its level size. The other functions only read a spcTTRG: the count per level, the boundary
 * index list per level, a column view of all figures in level order, and the boxes of the
 * boundaries the figures came from.
 */
#include "D_SHAPE/Paar/Util/PaarUtil.h"

#include <cstdio>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

template <typename Set>
void CopyRow(const Set& s, int ix, Set* d, int c) {
    // k is the number of rows of F, so every attribute row of the set has its column ix copied to
    // column c.
    constexpr int k = sizeof(s.F) / sizeof(s.F[0]);
    for (int j = 0; j < k; ++j) d->F[j][c] = s.F[j][ix];
}

void CopyPair(const float* s, int ix, float* d, int c) {
    // Points are stored as two interleaved floats per figure; the index is widened to size_t
    // before doubling, so 2 x c is not computed in int.
    d[2 * (size_t)c] = s[2 * (size_t)ix];
    d[2 * (size_t)c + 1] = s[2 * (size_t)ix + 1];
}

void ClearPair(float* d, int c) { d[2 * (size_t)c] = d[2 * (size_t)c + 1] = 0; }

}  // namespace

void u_TtgApnd1(attTtrg src, int ix, attTtrg* dst) {
    const int c = dst->nTtg;
    // nTtg is the next free row; nTtg, Pos.nPos and Cor.nPts are all set to c + 1 at the end, so
    // the three counters stay equal.
    u_Assert(c >= 0, "u_TtgApnd1: counter not >=0. not initialized with i_TtgZhl?");
    if (c >= dst->nAll) u_Stop("ttg alloc %d>%d", c + 1, dst->nAll);
    if (ix < 0 || ix >= src.nTtg)
        u_Stop("u_TtgApnd1: figure %d outside 0..%d\n", ix, src.nTtg - 1);
    if (bDISP > 5) printf("u_TtgApnd1: ttg ix=%4d to %4d (%5d all)\n", ix, c, dst->nAll);
    CopyRow(src.Geom, ix, &dst->Geom, c);
    CopyRow(src.Lage, ix, &dst->Lage, c);
    CopyRow(src.Angs, ix, &dst->Angs, c);
    CopyRow(src.Dicv, ix, &dst->Dicv, c);
    dst->RGB.R[c] = src.RGB.R[ix];
    dst->RGB.G[c] = src.RGB.G[ix];
    dst->RGB.B[c] = src.RGB.B[ix];
    dst->oriElo[c] = src.oriElo[ix];
    dst->Pos.V[c] = src.Pos.V[ix];
    dst->Pos.H[c] = src.Pos.H[ix];
    CopyPair(src.Cor.C1, ix, dst->Cor.C1, c);
    CopyPair(src.Cor.C2, ix, dst->Cor.C2, c);
    CopyPair(src.Cor.C3, ix, dst->Cor.C3, c);
    CopyPair(src.Cor.C4, ix, dst->Cor.C4, c);
    CopyPair(src.Axes.Ax1, ix, dst->Axes.Ax1, c);
    CopyPair(src.Axes.Ax2, ix, dst->Axes.Ax2, c);
    dst->IxBon[c] = src.IxBon[ix];
    // Not carried: cleared so the row holds nothing from an earlier use.
    dst->rtLenStr[c] = 0;
    dst->typ[c] = 0;
    ClearPair(dst->CorXtr.C1, c);
    ClearPair(dst->CorXtr.C2, c);
    ClearPair(dst->CorXtr.C3, c);
    ClearPair(dst->CorXtr.C4, c);
    dst->PixCen.R[c] = dst->PixCen.C[c] = 0;
    ClearPair(dst->Axes.Zp1, c);
    ClearPair(dst->Axes.Zp2, c);
    dst->nTtg = c + 1;
    dst->Pos.nPos = c + 1;
    dst->Cor.nPts = c + 1;
}

void u_TtrgSpcCatSel(spcTTRG space, ixlArr sel, dimImgSpc dim, attTtrg* dst) {
    if (bDISP > 1) printf("u_TtrgSpcCatSel on %d cans...", sel.nEnt);
    // Counters reset: dst is overwritten from row 0 and its earlier rows count as free again.
    dst->nTtg = 0;
    dst->Pos.nPos = 0;
    dst->Cor.nPts = 0;
    for (int e = 0; e < sel.nEnt; ++e) {
        const int l = sel.Lev[e];
        if (l >= space.nLev || l >= NLEVS)
            u_Stop("u_TtrgSpcCatSel: level %d of entry %d outside 0..%d\n", l, e, space.nLev - 1);
        u_TtgApnd1(space.ATtg[l], sel.Ix[e], dst);
        // Example: on a level of 256 rows and 384 columns, corner (128, 96) becomes (0.5, 0.25).
        // The first coordinate is divided by rows, the second by columns; Pos is left as copied.
        const float rows = (float)dim.szLev[l][0], cols = (float)dim.szLev[l][1];
        const size_t c = (size_t)dst->nTtg - 1;
        float* const pts[6] = {dst->Cor.C1, dst->Cor.C2, dst->Cor.C3,
                               dst->Cor.C4, dst->Axes.Ax1, dst->Axes.Ax2};
        for (float* p : pts) {
            p[2 * c] /= rows;
            p[2 * c + 1] /= cols;
        }
    }
    if (bDISP > 1) printf("done");
}

void z_TtgBonIxSpcAll(spcTTRG space, ixsSpc* out) {
    for (int l = 0; l < space.nLev && l < NLEVS; ++l) {
        // The count comes from space.Nttg[l], not from ATtg[l].nTtg; for n of 0 or less nothing is
        // copied.
        const int n = space.Nttg[l];
        ixsArr* L = &out->aIx[l];
        if (n > L->nAll)
            u_Stop("z_TtgBonIxSpcAll: level %d holds %d figures, its index list %d\n", l, n,
                   L->nAll);
        if (n > 0) memcpy(L->Ix, space.ATtg[l].IxBon, (size_t)n * sizeof(int));
        L->nEnt = n;
    }
}

int u_PaarKtLev(attTtrg* levels, int n, int* counts) {
    int sum = 0;
    for (int l = 0; l < n; ++l) {
        counts[l] = levels[l].nTtg;
        sum += counts[l];
    }
    return sum;
}

void u_TtrgSpcCat(spcTTRG space, ttrgCAT* cat) {
    printf("nLev %d  ", space.nLev);
    int count = 0;
    // The columns of cat are sized for ntTtg values, so the summed level counts must match it
    // before anything is written.
    for (int l = 0; l < space.nLev && l < NLEVS; ++l) count += space.ATtg[l].nTtg;
    if (count != space.ntTtg)
        u_Stop("u_TtrgSpcCat: count (%d) and number of ttgs (%d) not matching", count,
               space.ntTtg);
    int k = 0;
    for (int l = 0; l < space.nLev && l < NLEVS; ++l) {
        const attTtrg& A = space.ATtg[l];
        // k runs on across levels: with 3 figures on level 0 and 2 on level 1, level 1 fills rows
        // 3 and 4.
        for (int i = 0; i < A.nTtg; ++i, ++k) {
            const float les = A.Geom.F[TTG_Les][i], wth = A.Geom.F[TTG_Wth][i];
            cat->Les[k] = les;
            cat->Wide[k] = A.Geom.F[TTG_Wide][i];
            cat->High[k] = A.Geom.F[TTG_High][i];
            cat->Wth[k] = wth;
            cat->LesWth[k] = les * wth;
            cat->PosV[k] = A.Pos.V[i];
            cat->PosH[k] = A.Pos.H[i];
        }
    }
}

void f_TtrgBboxNrmToPos(bonDet B, attTtrg A, const int* size, bbxLf* out) {
    if (A.nTtg > out->nAll) DispAllocEx("f_TtrgBboxNrmToPos", A.nTtg, out->nAll);
    const float rows = (float)size[0], cols = (float)size[1];
    for (int i = 0; i < A.nTtg; ++i) {
        // B holds the boxes of all boundaries; IxBon picks the one each figure came from, checked
        // against nBon below.
        const int b = A.IxBon[i];
        if (b < 0 || b >= B.nBon)
            u_Stop("f_TtrgBboxNrmToPos: boundary %d of figure %d outside 0..%d\n", b, i,
                   B.nBon - 1);
        out->Top[i] = (float)B.Top[b] / rows;
        out->Bot[i] = (float)B.Bot[b] / rows;
        out->Lef[i] = (float)B.Lef[b] / cols;
        out->Rit[i] = (float)B.Rit[b] / cols;
    }
    out->nBox = A.nTtg;
}
