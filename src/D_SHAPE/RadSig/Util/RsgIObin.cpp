/*
 * Writes and reads the bin indices of radial signatures as raw int32 columns. A level record is a
 * count followed by its column arrays. WriteCols checks the count against capacity before it
 * writes. The readers take the count through r_BinCount against nAll, and ReadCols then fills
 * columns that were allocated beforehand. The section writer checks the whole section through
 * v_RSGbinSpcW before it writes the level count, then writes the univariate and then the bivariate
 * record of each level, and the section reader reads in the same order. The order of the cols
 * arrays is the file layout, so each writer and its reader must list the same fields in the same
 * order.
 */
#include "D_SHAPE/RadSig/Util/RsgIObin.h"

#include <cstdint>
#include <cstdlib>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Largest level count of a bin section: one below the level slots.
constexpr int MXLEVBIN = 9;

// u_CheckCount runs before w_I32, so a count it refuses leaves no byte of the record in the file.
void WriteCols(FILE* f, const char* src, int* const* cols, int k, int n, int nAll) {
    u_CheckCount(src, n, nAll);
    w_I32(f, src, n);
    for (int c = 0; c < k; ++c) w_Raw(f, src, cols[c], sizeof(int32_t), (size_t)n);
}

void ReadCols(FILE* f, const char* src, int* const* cols, int k, int n) {
    for (int c = 0; c < k; ++c) r_Raw(f, src, cols[c], sizeof(int32_t), (size_t)n);
}

}  // namespace

// A section is checked whole before its first byte is written; a level count
// the reader would refuse is not written either.
void v_RSGbinSpcW(const abnRSGSpc& S, const char* src) {
    // This is the same 1..9 bound that r_RSGbinSpc enforces, so a section that passes here has a
    // level count the reader accepts.
    if (S.nLev < 1 || S.nLev > MXLEVBIN)
        u_Stop("%s: nLev %d not in 1..%d.\n", src, S.nLev, MXLEVBIN);
    for (int l = 0; l < S.nLev; ++l) {
        u_CheckCount(src, S.U[l].n, S.U[l].nAll);
        u_CheckCount(src, S.B[l].n, S.B[l].nAll);
    }
}

// Kept: aRad is stored before the colours.
void w_RsgBin1D(FILE* f, abnRsgUni A) {
    int* const cols[8] = {A.rds, A.elo, A.cir, A.ori, A.aRad, A.R, A.G, A.B};
    WriteCols(f, "w_RsgBin1D", cols, 8, A.n, A.nAll);
}

void r_RsgBin1D(FILE* f, abnRsgUni* A) {
    const int n = r_BinCount(f, "r_RsgBin1D", A->nAll);
    int* const cols[8] = {A->rds, A->elo, A->cir, A->ori, A->aRad, A->R, A->G, A->B};
    ReadCols(f, "r_RsgBin1D", cols, 8, n);
    // n is set only after all eight columns have been read.
    A->n = n;
    if (bDISP > 5) printf("read %4d\n", n);
}

void w_RsgBin2D(FILE* f, abnRsgBiv A) {
    int* const cols[4] = {A.RO, A.RE, A.RC, A.REO};
    WriteCols(f, "w_RsgBin2D", cols, 4, A.n, A.nAll);
}

void r_RsgBin2D(FILE* f, abnRsgBiv* A) {
    const int n = r_BinCount(f, "r_RsgBin2D", A->nAll);
    int* const cols[4] = {A->RO, A->RE, A->RC, A->REO};
    ReadCols(f, "r_RsgBin2D", cols, 4, n);
    A->n = n;
    if (bDISP > 5) printf("read %4d\n", n);
}

void w_RSGbinSpc(FILE* f, abnRSGSpc S) {
    const char* src = "w_RSGbinSpc";
    v_RSGbinSpcW(S, src);
    if (bDISPsave > 1) printf("w_RSGbinSpc [nLev %d] ", S.nLev);
    w_I32(f, src, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_RsgBin1D(f, S.U[l]);
        w_RsgBin2D(f, S.B[l]);
        if (bDISPsave > 1) printf("%5d ", S.U[l].n);
    }
    if (bDISPsave > 1) printf("\n");
}

void r_RSGbinSpc(FILE* f, abnRSGSpc* S) {
    const char* src = "r_RSGbinSpc";
    const int nLev = r_I32(f, src);
    if (bDISPload > 0) printf("r_RSGbinSpc [nLev %d]", nLev);
    u_Check(nLev >= 1 && nLev <= MXLEVBIN, "%s\n", "r_RDGbinSpc: nLevels not correct");
    // The level count is checked against 1..9 and against nAllLev before S->nLev is set or any
    // level is read.
    if (nLev > S->nAllLev) u_Stop("%s: %d levels in the file, %d allocated.\n", src, nLev, S->nAllLev);
    S->nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        r_RsgBin1D(f, &S->U[l]);
        r_RsgBin2D(f, &S->B[l]);
        if (bDISPload > 1) printf("%5d ", S->U[l].n);
    }
    if (bDISPload > 1) printf("\n");
}
