/*
 * Converts per-contour attribute values into histogram bin indices and moves those indices to and
 * from files. The univariate step bins length, straightness, orientation and the three colour
 * channels separately. The bivariate step bins length, straightness and orientation, then combines
 * them into joint length–straightness (LS) and length–orientation (LO) indices. CNTBINidf builds
 * both edge sets once and applies them to every level. Writers check a whole section before its
 * first byte; readers check the stored count against capacity and every index against its
 * histogram range before setting n.
 */
#include "A_CONT/Bin/CntBin.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// Largest orientation index a stored record may carry: the histograms count
// the 12 sectors, the wrap sector and (8 sectors) the index 8 of an
// orientation that is not a number; -1 is "no sector".
constexpr int MXIXORI = 12;

// Orientation sector of each contour: 8 sectors give 8 to an orientation that
// is not a number, 12 sectors give -1; histograms skip -1.
void BinOri(const float* ori, int n, int nOri, int* bix, const char* src) {
    // H is a scratch histogram whose counts are discarded; only the per-contour sectors written
    // into bix are kept.
    int H[13] = {};
    if (nOri == 8)
        f_HistBixOri8(ori, n, 1, H, bix);
    else if (nOri == 12)
        f_HistBixOri12(ori, n, 1, H, bix);
    else
        u_Stop("%s: nOri %d not imp.", src, nOri);
}

void CheckIndices(const char* src, const char* what, const int* bix, int n, int lo, int hi) {
    // Limits are inclusive. The first row outside them stops the run.
    for (int i = 0; i < n; ++i)
        if (bix[i] < lo || bix[i] > hi)
            u_Stop("%s: %s index %d of row %d not in %d..%d.\n", src, what, bix[i], i, lo, hi);
}

// Levels whose both index records are allocated, counted from level 0.
int AllocatedLevels(const abnCNTSpc& S) {
    int l = 0;
    while (l < NLEVS && S.U[l].nAll >= 0 && S.B[l].nAll >= 0) ++l;
    return l;
}

// A section is checked whole before its first byte is written, so a refused
// section leaves nothing of itself in the file.
void CheckSpcW(const abnCNTSpc& S, const char* src) {
    if (S.nLev < 0 || S.nLev > NLEVS) u_Stop("%s: nLev %d not in 0..%d.\n", src, S.nLev, NLEVS);
    for (int l = 0; l < S.nLev; ++l) {
        u_CheckCount(src, S.U[l].n, S.U[l].nAll);
        u_CheckCount(src, S.B[l].n, S.B[l].nAll);
    }
}

}  // namespace

// ---- identification ----

void f_CntBinIdf1D(attCnt A, bedgCntUni E, abnCntUni* Bin) {
    const int n = A.nCnt;
    u_Assert(n <= Bin->nAll, "nC<=Bin->nAll");
    if (bDISP > 2) printf("f_CntBinIdf1D \t[%4d]", n);
    // H is shared scratch for all six calls. Only the indices written into Bin are used
    // afterwards.
    int H[NBINSCNT + 1] = {};
    u_InFuncSet("Les");
    f_HistBixF(A.Les, n, E.Len, E.N.len, H, Bin->Len);
    u_InFuncSet("Str");
    f_HistBixF(A.Str, n, E.Str, E.N.str, H, Bin->Str);
    BinOri(A.Ori, n, E.N.ori, Bin->Ori, "f_CntBinIdf1D");
    u_InFuncSet("Red");
    // All three colour channels use the same edges E.Crm and bin count E.N.crm.
    f_HistBixF(A.RGB.R, n, E.Crm, E.N.crm, H, Bin->R);
    u_InFuncSet("Grn");
    f_HistBixF(A.RGB.G, n, E.Crm, E.N.crm, H, Bin->G);
    u_InFuncSet("Blu");
    f_HistBixF(A.RGB.B, n, E.Crm, E.N.crm, H, Bin->B);
    u_InFuncSet("not def");
    // n is set only after every index array has been filled.
    Bin->n = n;
    if (bDISP > 2) printf(".\n");
}

void f_CntBinIdf2D(attCnt A, bedgCntBiv E, abnCntBiv* Bin) {
    const int n = A.nCnt;
    u_Assert(n <= Bin->nAll, "nC<=Bin->nAll");
    if (bDISP > 2) printf("f_CntBinIdf2D \t[%4d]", n);
    int H[mxnqCntLen + 1] = {};
    f_HistBixF(A.Les, n, E.Len, E.N.len, H, Bin->Len);
    f_HistBixF(A.Str, n, E.Str, 5, H, Bin->Str);
    BinOri(A.Ori, n, E.N.ori, Bin->Ori, "f_CntBinIdf2D");
    for (int i = 0; i < n; ++i) {
        // Joint index is row-major over the two bins: with N.str 5, Len 2 and Str 3, LS is 13.
        // With N.ori 8 and Ori 5, LO is 21.
        Bin->LS[i] = Bin->Len[i] * E.N.str + Bin->Str[i];
        // An orientation without a sector (-1, 12 sectors) has no LO bin either.
        Bin->LO[i] = Bin->Ori[i] < 0 ? -1 : Bin->Len[i] * E.N.ori + Bin->Ori[i];
    }
    Bin->n = n;
    if (bDISP > 2) printf(".\n");
}

void CNTBINidf(attCnt* levels, dimImgSpc D, bnumCntUni NU, bnumCntBiv NB, abnCNTSpc* S) {
    // The level count is checked before any level is binned, so a bad count bins nothing.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("CNTBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("CNTBINidf");
    bedgCntUni EU;
    // Edges are built once and shared by every level; all univariate levels run before the
    // bivariate ones.
    i_CntBinEdg(NU, &EU);
    for (int l = 0; l < D.nLev; ++l) f_CntBinIdf1D(levels[l], EU, &S->U[l]);
    bedgCntBiv EB;
    i_CntBivEdg(NB, &EB);
    for (int l = 0; l < D.nLev; ++l) f_CntBinIdf2D(levels[l], EB, &S->B[l]);
    if (bDISP > 0) printf("\n");
}

// ---- file sections ----

void w_CntBin1D(FILE* f, abnCntUni A) {
    const char* src = "w_CntBin1D";
    // The count is checked before the first write, so a refused record adds nothing to the file; a
    // good one takes 4 + 24 n bytes.
    u_CheckCount(src, A.n, A.nAll);
    const size_t n = (size_t)A.n;
    w_I32(f, src, A.n);
    w_Raw(f, src, A.Len, sizeof(int32_t), n);
    w_Raw(f, src, A.Str, sizeof(int32_t), n);
    w_Raw(f, src, A.Ori, sizeof(int32_t), n);
    w_Raw(f, src, A.R, sizeof(int32_t), n);
    w_Raw(f, src, A.G, sizeof(int32_t), n);
    w_Raw(f, src, A.B, sizeof(int32_t), n);
}

void r_CntBin1D(FILE* f, abnCntUni* A) {
    const char* src = "r_CntBin1D";
    // The arrays are read first and checked afterwards. A->n changes only if every index passes.
    const int n = r_BinCount(f, src, A->nAll);
    const size_t k = (size_t)n;
    r_Raw(f, src, A->Len, sizeof(int32_t), k);
    r_Raw(f, src, A->Str, sizeof(int32_t), k);
    r_Raw(f, src, A->Ori, sizeof(int32_t), k);
    r_Raw(f, src, A->R, sizeof(int32_t), k);
    r_Raw(f, src, A->G, sizeof(int32_t), k);
    r_Raw(f, src, A->B, sizeof(int32_t), k);
    CheckIndices(src, "length", A->Len, n, 0, mxnbCntLen - 1);
    CheckIndices(src, "straightness", A->Str, n, 0, mxnbCntStr - 1);
    // Orientation accepts -1 for a contour without a sector, as well as the sector indices up to
    // MXIXORI.
    CheckIndices(src, "orientation", A->Ori, n, -1, MXIXORI);
    CheckIndices(src, "red", A->R, n, 0, mxnbCntCrm - 1);
    CheckIndices(src, "green", A->G, n, 0, mxnbCntCrm - 1);
    CheckIndices(src, "blue", A->B, n, 0, mxnbCntCrm - 1);
    A->n = n;
    if (bDISP >= 6) printf("read %4d\n", n);
}

void w_CntBin2D(FILE* f, abnCntBiv A) {
    const char* src = "w_CntBin2D";
    u_CheckCount(src, A.n, A.nAll);
    const size_t n = (size_t)A.n;
    w_I32(f, src, A.n);
    w_Raw(f, src, A.LS, sizeof(int32_t), n);
    w_Raw(f, src, A.LO, sizeof(int32_t), n);
}

void r_CntBin2D(FILE* f, abnCntBiv* A) {
    const char* src = "r_CntBin2D";
    const int n = r_BinCount(f, src, A->nAll);
    r_Raw(f, src, A->LS, sizeof(int32_t), (size_t)n);
    r_Raw(f, src, A->LO, sizeof(int32_t), (size_t)n);
    CheckIndices(src, "LS", A->LS, n, 0, mxnqCntLS - 1);
    // LO may be -1, matching the -1 that f_CntBinIdf2D stores for an orientation without a sector.
    CheckIndices(src, "LO", A->LO, n, -1, mxnqCntLO - 1);
    A->n = n;
}

void w_CNTbinSpc(FILE* f, abnCNTSpc S) {
    const char* src = "w_CNTbinSpc";
    CheckSpcW(S, src);
    if (bDISPsave >= 2) printf("w_CNTbinSpc [nLev %d] ", S.nLev);
    w_I32(f, src, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_CntBin1D(f, S.U[l]);
        w_CntBin2D(f, S.B[l]);
        if (bDISPsave >= 2) printf("%5d ", S.U[l].n);
    }
    if (bDISPsave >= 2) printf("\n");
}

void r_CNTbinSpc(FILE* f, abnCNTSpc* S) {
    const char* src = "r_CNTbinSpc";
    const int nLev = r_I32(f, src);
    // The limit comes from the levels whose records are allocated, not from S->nLev.
    const int nAllLev = AllocatedLevels(*S);
    if (nLev < 0 || nLev > NLEVS) u_Stop("%s: level count %d not in 0..%d.\n", src, nLev, NLEVS);
    if (nLev > nAllLev) u_Stop("%s: %d levels in the file, %d allocated.\n", src, nLev, nAllLev);
    // nLev is set before the levels are read.
    S->nLev = nLev;
    if (bDISPload > 0) printf("r_CNTbinSpc [nLev %d]", nLev);
    for (int l = 0; l < nLev; ++l) {
        r_CntBin1D(f, &S->U[l]);
        r_CntBin2D(f, &S->B[l]);
        if (bDISPload > 1) printf("%5d ", S->U[l].n);
    }
    if (bDISPload > 1) printf("\n");
}

void si_RREbinSpc(dimArchit, abnCNTSpc Rdg, abnCNTSpc Riv, abnCNTSpc Edg, const char* path) {
    const char* src = "si_RREbinSpc";
    printf("si_RREbinSpc %s...\n", path);
    // All three sections are checked and the folder must be writable before
    // anything is opened; the data go to a temporary file that replaces the
    // target only when complete.
    CheckSpcW(Rdg, src);
    CheckSpcW(Riv, src);
    CheckSpcW(Edg, src);
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    // "a/b/c.bin" gives "a/b", "c.bin" gives ".", and "/c.bin" gives "/".
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable\n");
    std::string tmp;
    FILE* f = fopen_tmpw(path, &tmp, src);
    // Sections go in ridge, river, edge order, so a reader calls r_CNTbinSpc three times in that
    // order.
    w_CNTbinSpc(f, Rdg);
    w_CNTbinSpc(f, Riv);
    w_CNTbinSpc(f, Edg);
    u_CommitTmp(f, tmp.c_str(), path, src);
}
