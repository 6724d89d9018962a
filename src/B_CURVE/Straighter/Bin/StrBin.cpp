/*
 * Turns the straight attributes of each pyramid level into histogram bin indices and stores them
 * per level. bin_StrUni bins length, straightness, orientation and the three colour channels one
 * at a time. bin_StrBiv folds length with straightness, and length with orientation, into single
 * cell indices. Both need edge records built first; STRBINidf builds them once and then runs over
 * the levels. The writers check the counts of a whole section before writing anything, and the
 * readers bound each stored count by capacity that was already allocated.
 */
#include "B_CURVE/Straighter/Bin/StrBin.h"

#include <cstdint>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// Every straight row of the level needs an index row; a level never filled
// (count -1) has nothing to bin.
void CheckCapacity(const char* src, int n, int nAll) {
    if (n < 0) u_Stop("%s: straight count %d not set.\n", src, n);
    if (n > nAll) DispAllocEx(src, n, nAll);
}

// The bivariate counts take indices up to 200 and the histograms hold 120
// and 144 counts: a stored index past them is refused at the read.
void CheckIndices(const char* src, const char* what, const int* bix, int n, int lo, int hi) {
    // The bounds are inclusive, so LO accepts -1, the mark of a straight that has no orientation
    // cell.
    for (int i = 0; i < n; ++i)
        if (bix[i] < lo || bix[i] > hi)
            u_Stop("%s: %s index %d of row %d not in %d..%d.\n", src, what, bix[i], i, lo, hi);
}

int AllocatedLevels(const abnSTRSpc& S) {
    int l = 0;
    while (l < NLEVS && S.U[l].nAll >= 0 && S.B[l].nAll >= 0) ++l;
    return l;
}

// The section is checked whole before its first byte is written; a level
// count the reader would refuse is not written either.
void CheckSpcW(const abnSTRSpc& S, const char* src) {
    if (S.nLev < 1 || S.nLev > NLEVS) u_Stop("%s: nLev %d not in 1..%d.\n", src, S.nLev, NLEVS);
    for (int l = 0; l < S.nLev; ++l) {
        u_CheckCount(src, S.U[l].n, S.U[l].nAll);
        u_CheckCount(src, S.B[l].n, S.B[l].nAll);
    }
}

}  // namespace

// ---- identification ----

void bin_StrUni(attStr A, bedgStrUni E, abnStrUni* Bin) {
    const char* src = "bin_StrUni";
    u_Assert(E.bInit == 1,
             "( (void)\"bin_StrUni: edges nicht initialisiert: i_StrHimdEdg vergessen?\", "
             "Hedg.bInit==1 )");
    const int n = A.ntStr;
    // The bin arrays must hold every straight of the level; n is set only after all six arrays are
    // filled.
    CheckCapacity(src, n, Bin->nAll);
    const bnumStrUni& N = E.N;
    int H[NHISTSTR + 1] = {};  // scratch counts, not kept
    f_HistBixF(A.Geo.Les, n, E.Len, N.len, H, Bin->Len);
    f_HistBixF(A.Geo.Str, n, E.Str, N.str, H, Bin->Str);
    // HO has 13 entries, one more than the larger of the two orientation bin counts, so the 8-bin
    // and the 12-bin form can share it.
    int HO[13] = {};
    if (N.ori == 8)
        f_HistBixOri8(A.Ori, n, 1, HO, Bin->Ori);
    else if (N.ori == 12)
        f_HistBixOri12(A.Ori, n, 1, HO, Bin->Ori);
    else
        u_Stop("bin_StrUni: nOri=%d not impl.", N.ori);
    f_HistBixF(A.RGB.R, n, E.Crm, N.crm, H, Bin->R);
    f_HistBixF(A.RGB.G, n, E.Crm, N.crm, H, Bin->G);
    f_HistBixF(A.RGB.B, n, E.Crm, N.crm, H, Bin->B);
    Bin->n = n;
}

void bin_StrBiv(attStr A, bedgStrBiv E, abnStrBiv* Bin) {
    const char* src = "bin_StrBiv";
    u_Assert(E.N.nLS > -1,
             "( (void)\"bin_StrBiv: Nbin.LS<0: i_StrHimdNbinF2 vergessen?\", Hedg.Nbin.LS>-1 )");
    const int n = A.ntStr;
    CheckCapacity(src, n, Bin->nAll);
    const bnumStrBiv& N = E.N;
    if (N.ori != 8) u_Stop("bin_StrBiv: nOri=%d not impl. (+1 for NaN)", N.ori);
    // The per-straight index arrays are temporary and are freed in reverse order at the end.
    int* iL = u_AllocArr<int>(n, src);
    int* iS = u_AllocArr<int>(n, src);
    int* iO = u_AllocArr<int>(n, src);
    int H[mxnqStrLen + 1] = {};
    f_HistBixF(A.Geo.Les, n, E.Len, N.len, H, iL);
    // Straightness is binned with a fixed count of 5 here, while the cell index below multiplies
    // by N.str.
    f_HistBixF(A.Geo.Str, n, E.Str, 5, H, iS);
    int HO[13] = {};
    f_HistBixOri8(A.Ori, n, 1, HO, iO);
    if (bDISP > 2) printf("2D");
    for (int i = 0; i < n; ++i) {
        // Example: length bin 3 and straightness bin 2 with N.str = 5 give LS cell 17; with
        // orientation bin 5 the LO cell is 3 x 8 + 5 = 29.
        int ix = iL[i] * N.str + iS[i];
        u_Assert(ix < N.nLS, "ix<nqStrLS");
        Bin->LS[i] = ix;
        // Index 8 (no orientation) has no LO cell: length x 8 + 8 would be
        // the first cell of the next length bin.
        Bin->LO[i] = -1;
        // A negative orientation index, or index 8, leaves LO at -1, which the reader accepts.
        if (iO[i] < 0 || iO[i] == 8) continue;
        ix = iL[i] * N.ori + iO[i];
        u_Assert(ix > -1 && ix < N.nLO, "ix>-1 && ix<nqStrLO");
        Bin->LO[i] = ix;
    }
    if (bDISP > 2) printf(".\n");
    Bin->n = n;
    free(iO);
    free(iS);
    free(iL);
}

void STRBINidf(spcCVP S, dimImgSpc D, bnumStrUni NU, bnumStrBiv NB, abnSTRSpc* B) {
    // nLev 0 is accepted and bins nothing.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("STRBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("STRBINidf\n");
    bedgStrUni EU;
    // The edges are built once from the bin numbers and reused for every level.
    i_StrBinEdg(NU, &EU);
    for (int l = 0; l < D.nLev; ++l) bin_StrUni(S.AStr[l], EU, &B->U[l]);
    bedgStrBiv EB;
    i_StrBivEdg(NB, &EB);
    for (int l = 0; l < D.nLev; ++l) bin_StrBiv(S.AStr[l], EB, &B->B[l]);
    if (bDISP > 0) printf("\n");
}

// ---- file records ----

void w_StrBin1D(FILE* f, abnStrUni A) {
    const char* src = "w_StrBin1D";
    u_CheckCount(src, A.n, A.nAll);
    w_I32(f, src, A.n);
    // L[k] points at each of the NATTSTR bin arrays, which are written one after another in that
    // order.
    for (int k = 0; k < NATTSTR; ++k) w_Raw(f, src, *A.L[k], sizeof(int32_t), (size_t)A.n);
}

void w_StrBin2D(FILE* f, abnStrBiv A) {
    const char* src = "w_StrBin2D";
    u_CheckCount(src, A.n, A.nAll);
    w_I32(f, src, A.n);
    w_Raw(f, src, A.LS, sizeof(int32_t), (size_t)A.n);
    w_Raw(f, src, A.LO, sizeof(int32_t), (size_t)A.n);
}

void w_STRbinSpc(FILE* f, abnSTRSpc S) {
    const char* src = "w_STRbinSpc";
    CheckSpcW(S, src);
    // For each level the univariate record comes before the bivariate one; r_STRbinSpc reads them
    // in the same order.
    w_I32(f, src, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_StrBin1D(f, S.U[l]);
        w_StrBin2D(f, S.B[l]);
        if (bDISPsave >= 2) printf("%5d ", S.U[l].n);
    }
    if (bDISPsave >= 2) printf("\n");
}

void r_StrBin1D(FILE* f, abnStrUni* A) {
    const char* src = "r_StrBin1D";
    // The stored count is bounded by the allocated capacity before it sizes any read.
    const int n = r_BinCount(f, src, A->nAll);
    for (int k = 0; k < NATTSTR; ++k) r_Raw(f, src, *A->L[k], sizeof(int32_t), (size_t)n);
    A->n = n;
    if (bDISP > 5) printf("read %4d\n", n);
}

void r_StrBin2D(FILE* f, abnStrBiv* A) {
    const char* src = "r_StrBin2D";
    const int n = r_BinCount(f, src, A->nAll);
    r_Raw(f, src, A->LS, sizeof(int32_t), (size_t)n);
    r_Raw(f, src, A->LO, sizeof(int32_t), (size_t)n);
    // The indices are checked after both arrays are read and before n is set.
    CheckIndices(src, "LS", A->LS, n, 0, mxnqStrLS - 1);
    CheckIndices(src, "LO", A->LO, n, -1, mxnqStrLO - 1);
    A->n = n;
    if (bDISP > 5) printf("read %4d\n", n);
}

void r_STRbinSpc(FILE* f, abnSTRSpc* S) {
    const char* src = "r_STRbinSpc";
    // The stored level count may not exceed the levels already allocated in both U and B.
    const int nLev = r_LevCount(f, src, AllocatedLevels(*S));
    S->nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        r_StrBin1D(f, &S->U[l]);
        r_StrBin2D(f, &S->B[l]);
        if (bDISPload > 1) printf("%5d ", S->U[l].n);
    }
    if (bDISPload > 1) printf("\n");
}
