/*
 * Writes and reads the arc bin indices and the arc histogram sets. For each level the bin indices
 * are a rack of NATTARC int32 columns plus the bivariate LK, LD and LKD columns, and there is also
 * a section covering all levels. Writers check every count against capacity before the first byte
 * goes out. Readers read a count, check it against the allocated capacity or the histogram maxima,
 * and only then read arrays into the record. The all-level reader accepts no more levels than the
 * leading levels with both records allocated.
 */
#include "B_CURVE/Arc/Util/ArcIObin.h"

#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Levels whose both index records are allocated, counted from level 0.
int AllocatedLevels(const abnARCSpc& S) {
    // The count stops at the first level where either record has nAll below 0. For example, if
    // levels 0 and 1 are allocated and level 2 is not, the result is 2 even when level 3 is
    // allocated.
    int l = 0;
    while (l < NLEVS && S.U[l].nAll >= 0 && S.B[l].nAll >= 0) ++l;
    return l;
}

// The section is checked whole before its first byte is written; a level
// count the reader would refuse is not written either.
void CheckSpcW(const abnARCSpc& S, const char* src) {
    // An nLev of 0 or of NLEVS + 1 stops here, before even the level count is written.
    if (S.nLev < 1 || S.nLev > NLEVS) u_Stop("%s: nLev %d not in 1..%d.\n", src, S.nLev, NLEVS);
    // Every level is checked in this pass first, so a bad level never leaves a partial section in
    // the file.
    for (int l = 0; l < S.nLev; ++l) {
        u_CheckCount(src, S.U[l].n, S.U[l].nAll);
        u_CheckCount(src, S.B[l].n, S.B[l].nAll);
    }
}

void CheckCount(const char* src, const char* what, int v, int mx) {
    // The range is inclusive: a count equal to mx passes and mx + 1 stops.
    if (v < 0 || v > mx) u_Stop("%s: %s %d not in 0..%d.\n", src, what, v, mx);
}

}  // namespace

// ---- bin indices ----

void w_ArcBin1D(FILE* f, abnArcUni A) {
    const char* src = "w_ArcBin1D";
    u_CheckCount(src, A.n, A.nAll);
    w_I32(f, src, A.n);
    // The rack writer puts the field count and n ahead of the columns, and r_ArcBin1D checks both.
    w_RackInt(f, A.cols(), NATTARC, A.n);
}

void w_ArcBin2D(FILE* f, abnArcBiv A) {
    const char* src = "w_ArcBin2D";
    u_CheckCount(src, A.n, A.nAll);
    const size_t n = (size_t)A.n;
    w_I32(f, src, A.n);
    w_Raw(f, src, A.LK, sizeof(int32_t), n);
    w_Raw(f, src, A.LD, sizeof(int32_t), n);
    w_Raw(f, src, A.LKD, sizeof(int32_t), n);
}

void w_ARCbinSpc(FILE* f, abnARCSpc S) {
    const char* src = "w_ARCbinSpc";
    CheckSpcW(S, src);
    w_I32(f, src, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_ArcBin1D(f, S.U[l]);
        w_ArcBin2D(f, S.B[l]);
        if (bDISPsave >= 2) printf("%5d ", S.U[l].n);
    }
    if (bDISPsave >= 2) printf("\n");
}

void r_ArcBin1D(FILE* f, abnArcUni* A) {
    const char* src = "r_ArcBin1D";
    // r_BinCount stops when the stored count exceeds nAll, so the column reads below stay inside
    // the allocation.
    const int n = r_BinCount(f, src, A->nAll);
    // The rack's own array and row counts must agree with the record before
    // any array is read.
    const int nFldL = r_U8(f, src);
    const int nArcL = r_I32(f, src);
    u_Assert(nArcL == n, "nArc==nArcL");
    u_Assert(nFldL == NATTARC, "S->nFld==nFldL");
    // Each rack entry is the address of a column pointer, and n values go into each column in
    // attribute order.
    for (int k = 0; k < NATTARC; ++k) r_Raw(f, src, *A->L[k], sizeof(int32_t), (size_t)n);
    // The row count is set only after every column has been read.
    A->n = n;
    if (bDISP > 5) printf("read %4d\n", n);
}

void r_ArcBin2D(FILE* f, abnArcBiv* A) {
    const char* src = "r_ArcBin2D";
    const int n = r_BinCount(f, src, A->nAll);
    r_Raw(f, src, A->LK, sizeof(int32_t), (size_t)n);
    r_Raw(f, src, A->LD, sizeof(int32_t), (size_t)n);
    r_Raw(f, src, A->LKD, sizeof(int32_t), (size_t)n);
    A->n = n;
    if (bDISP > 5) printf("read %4d\n", n);
}

void r_ARCbinSpc(FILE* f, abnARCSpc* S) {
    const char* src = "r_ARCbinSpc";
    // Level counts above the allocated leading levels are refused, so every level read below has
    // both records allocated.
    const int nLev = r_LevCount(f, src, AllocatedLevels(*S));
    S->nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        r_ArcBin1D(f, &S->U[l]);
        r_ArcBin2D(f, &S->B[l]);
        if (bDISPload > 1) printf("%5d ", S->U[l].n);
    }
    if (bDISPload > 1) printf("\n");
}

// ---- histogram sets ----

void w_ArcHuni(huniArc H, bnumArcUni N, FILE* f) {
    const char* src = "w_ArcHuni";
    // Each of the first seven counts goes with the histogram at the same index. The crm count
    // serves every histogram from index 7 on.
    const uint8_t nb[8] = {N.len, N.krv, N.dir, N.spz, N.eck, N.run, N.ifx, N.crm};
    for (int k = 0; k < 8; ++k) CheckCount(src, "bin count", nb[k], NHISTARC);
    for (int k = 0; k < 8; ++k) w_U8(f, src, nb[k]);
    // The expression k < 7 ? k : 7 maps each colour histogram onto the single crm count. For
    // example, index 8 uses nb[7].
    for (int k = 0; k < NATTARC; ++k) w_Raw(f, src, *H.L[k], sizeof(int32_t), nb[k < 7 ? k : 7]);
}

void r_ArcHuni(FILE* f, bnumArcUni* N, huniArc* H, unsigned char bCrm) {
    const char* src = "r_ArcHuni";
    uint8_t nb[8];
    for (int k = 0; k < 8; ++k) nb[k] = r_U8(f, src);
    // The counts are checked before N is set, so N never holds a count above NHISTARC.
    for (int k = 0; k < 8; ++k) CheckCount(src, "bin count", nb[k], NHISTARC);
    N->len = nb[0];
    N->krv = nb[1];
    N->dir = nb[2];
    N->spz = nb[3];
    N->eck = nb[4];
    N->run = nb[5];
    N->ifx = nb[6];
    N->crm = nb[7];
    for (int k = 0; k < 7; ++k) r_Raw(f, src, *H->L[k], sizeof(int32_t), nb[k]);
    // Without bCrm the colour counts stay unread, and the file position is left right after the
    // ifx counts.
    if (!bCrm) return;
    for (int k = 7; k < NATTARC; ++k) r_Raw(f, src, *H->L[k], sizeof(int32_t), nb[7]);
}

void w_ArcHbiv(hbivArc H, bnumArcBiv N, FILE* f) {
    const char* src = "w_ArcHbiv";
    CheckCount(src, "nLK", N.nLK, mxnqArcLK);
    CheckCount(src, "nLD", N.nLD, mxnqArcLD);
    CheckCount(src, "nLKD", N.nLKD, mxnqArcLKD);
    w_U8(f, src, N.nLK);
    w_U8(f, src, N.nLD);
    // nLKD is stored as an int16 and the other two counts as one byte each; r_ArcHbiv reads them
    // with the same widths.
    w_I16(f, src, N.nLKD);
    w_Raw(f, src, H.LK, sizeof(int32_t), N.nLK);
    w_Raw(f, src, H.LD, sizeof(int32_t), N.nLD);
    w_Raw(f, src, H.LKD, sizeof(int32_t), (size_t)N.nLKD);
}

void r_ArcHbiv(FILE* f, bnumArcBiv* N, hbivArc* H) {
    const char* src = "r_ArcHbiv";
    const int nLK = r_U8(f, src);
    const int nLD = r_U8(f, src);
    const int nLKD = r_I16(f, src);
    // All three counts are checked before N is set or any array is read into H.
    CheckCount(src, "nLK", nLK, mxnqArcLK);
    CheckCount(src, "nLD", nLD, mxnqArcLD);
    CheckCount(src, "nLKD", nLKD, mxnqArcLKD);
    N->nLK = (uint8_t)nLK;
    N->nLD = (uint8_t)nLD;
    N->nLKD = (int16_t)nLKD;
    r_Raw(f, src, H->LK, sizeof(int32_t), (size_t)nLK);
    r_Raw(f, src, H->LD, sizeof(int32_t), (size_t)nLD);
    r_Raw(f, src, H->LKD, sizeof(int32_t), (size_t)nLKD);
}
