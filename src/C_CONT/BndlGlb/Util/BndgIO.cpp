#include "C_CONT/BndlGlb/Util/BndgIO.h"

#include <cstdint>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

const char* const kSrc = "bundle record";

// No writer files more than 3000 x 4000 positions in one record (w_Pos refuses
// it), so no valid bundle record holds more rows.
constexpr long BNDGMAXROWS = 12000000;

void ReadSpc(FILE* f, spcBNDG* S, bool allocate) {
    const char* src = allocate ? "rm_BndgSpc" : "r_BndgSpc";
    int nLev = r_I32(f, src);
    u_Check(nLev > 0 && nLev <= NLEVS, "%s",
            allocate ? "rm_BndgSpc: nLev unreasonable: not E [0..NLEVS]\n"
                     : "r_BndgSpc: nLev unreasonable: not E [0..NLEVS]\n");
    if (!allocate)
        u_Check(nLev <= S->nAllLev, "%s: %d levels in the file, %d allocated.\n", src, nLev,
                S->nAllLev);
    int counts[NLEVS] = {};
    for (int l = 0; l < nLev; ++l) counts[l] = r_Count(f, src, INT32_MAX);
    S->nLev = nLev;
    for (int l = 0; l < nLev; ++l) S->Nbnd[l] = counts[l];
    if (bDISPload > 1) printf("nLevBndg %d", nLev);
    int nt = 0;
    for (int l = 0; l < nLev; ++l) {
        // A record of n bundles takes 19 + 40 n bytes: a count the file cannot
        // hold is refused before it sizes an allocation.
        if (allocate) {
            u_CheckAllocCount(f, src, S->Nbnd[l], BNDGMAXROWS, 40, 19);
            m_BndgAtt(&S->AAtt[l], S->Nbnd[l]);
        }
        r_BndgAtt(f, &S->AAtt[l]);
        u_Check(S->AAtt[l].nBnd == S->Nbnd[l], "%s",
                allocate ? "rm_BndgSpc: contour count not matching.\n"
                         : "r_BndgSpc: contour count not matching.\n");
        if (bDISPload > 1) printf("%5d ", S->AAtt[l].nBnd);
        nt += S->Nbnd[l];
    }
    S->ntBnd = nt;
    if (bDISPload > 1) printf("\n");
}

}  // namespace

void w_BndgAtt(FILE* f, attBndg A) {
    int n = A.nBnd;
    u_Check(n >= 0, "w_BndgAtt: nBnd<0\n");
    w_DescAttHead(f, whedDesc{n, 0, 0});
    w_RackFlt(f, A.Geom.cols(), BNDG_GEOM_N, n);
    w_Raw(f, kSrc, A.Ori, sizeof(float), (size_t)n);
    w_Pos(f, A.Pos);
    w_RgbArrF(f, A.RGB, n);
    w_I16(f, kSrc, IDF_BNDGATT);
}

void r_BndgAtt(FILE* f, attBndg* A) {
    whedDesc W;
    r_DescAttHead(f, &W);
    int n = W.nDsc;
    if (n > A->nAll) u_Stop("r_BndgAtt: nBnd>alloc %d>%d\n", n, A->nAll);
    // The rack head is checked before any value is read into the columns.
    int k = r_I32(f, kSrc);
    int rows = r_I32(f, kSrc);
    u_Check(k == BNDG_GEOM_N, "r_BndgAtt: Geom column count %d, expected %d\n", k, BNDG_GEOM_N);
    u_Check(rows == n, "nDscL==nBnd\n");
    for (int c = 0; c < BNDG_GEOM_N; ++c) r_Raw(f, kSrc, *A->Geom.L[c], sizeof(float), (size_t)n);
    r_Raw(f, kSrc, A->Ori, sizeof(float), (size_t)n);
    r_Pos(f, &A->Pos);
    r_RgbArrF(f, &A->RGB, n);
    A->RGB.nEnt = n;
    int16_t idf = r_I16(f, kSrc);
    u_Check(idf == IDF_BNDGATT, "idf==8888\n");
    A->nBnd = n;
}

void w_BndgSpc(FILE* f, spcBNDG S) {
    u_Check(S.nLev > 0, "w_BndgSpc: nLev is not larger zero.\n");
    // Every level is checked before the head is written, so a refused section
    // leaves nothing of itself in the file; a head the readers would refuse is
    // not written.
    if (S.nLev > NLEVS) u_Stop("w_BndgSpc: nLev %d > NLEVS\n", S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        u_Check(S.AAtt[l].nBnd >= 0, "w_BndgAtt: nBnd<0\n");
        if (S.Nbnd[l] != S.AAtt[l].nBnd)
            u_Stop("w_BndgSpc: Nbnd[%d] %d differs from the level count %d\n", l, S.Nbnd[l],
                   S.AAtt[l].nBnd);
    }
    w_DescSpcHead(f, S.Nbnd, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_BndgAtt(f, S.AAtt[l]);
        if (bDISPsave > 1) printf("%5d ", S.AAtt[l].nBnd);
    }
    if (bDISPsave > 1) printf(".\n");
}

void r_BndgSpc(FILE* f, spcBNDG* S) { ReadSpc(f, S, false); }

void rm_BndgSpc(FILE* f, spcBNDG* S) { ReadSpc(f, S, true); }

void wt_BndgVec(FILE* f, attBndg A) {
    for (int i = 0; i < A.nBnd; ++i)
        fprintf(f, "%f %f %f %f %f %f %f %f %f %f\n", A.Geom.Les[i], A.Geom.Agx[i], A.Geom.Tig[i],
                A.Geom.Dns[i], A.Ori[i], A.Pos.V[i], A.Pos.H[i], A.RGB.R[i], A.RGB.G[i],
                A.RGB.B[i]);
}

void wt_BndgVecSpc(FILE* f, attBndg* levels, int nLev) {
    for (int l = 0; l < nLev; ++l) {
        wt_BndgVec(f, levels[l]);
        if (bDISPsave > 1) printf("%5d ", levels[l].nBnd);
    }
    if (bDISPsave > 1) printf("\n");
}

void si_BndgSpc(attBndg*, int, const char* path) {
    if (bDISPsave > 0) printf("si_BndgSpc %s...", path);
    // Appending mode creates the file without truncating one that exists:
    // nothing is written here, so nothing already stored may be lost.
    FILE* f = fopen(path, "ab");
    if (!f) u_Stop("file not openable");
    fclose(f);
    DispRevise("si_BndgSpc");
}

void li_BndgSpc(attBndg*, int, const char* path) {
    if (bDISPload > 0) printf("li_BndgSpc %s...", path);
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable");
    fclose(f);
    DispRevise("li_BndgSpc");
}

// ---- histogram record ----

void w_BndgHuni(huniBndg H, FILE* f) {
    const char* src = "w_BndgHuni";
    if (H.nBinOri != 8 && H.nBinOri != 12) u_Stop("%s: nBinOri %d not 8 or 12.\n", src, H.nBinOri);
    w_RackInt(f, H.Geom.rows(), BNDG_GEOM_N, BNDGNBINS);
    w_I32(f, src, H.nBinOri);
    w_Raw(f, src, H.Ori, sizeof(int32_t), (size_t)H.nBinOri);
}

void r_BndgHuni(FILE* f, huniBndg* H) {
    const char* src = "r_BndgHuni";
    // The rack shape and the sector count are checked before anything is
    // read into the histograms: they have fixed sizes.
    const int k = r_U8(f, src);
    const int c = r_I32(f, src);
    if (k != BNDG_GEOM_N || c != BNDGNBINS)
        u_Stop("%s: rack %d x %d, expected %d x %d.\n", src, k, c, BNDG_GEOM_N, BNDGNBINS);
    for (int i = 0; i < BNDG_GEOM_N; ++i) r_Raw(f, src, *H->Geom.L[i], sizeof(int32_t), BNDGNBINS);
    const int nOri = r_I32(f, src);
    if (nOri != 8 && nOri != 12) u_Stop("%s: nBinOri %d not 8 or 12.\n", src, nOri);
    if (nOri > H->nBinOri)
        u_Stop("%s: nBinOri %d above the %d allocated.\n", src, nOri, H->nBinOri);
    r_Raw(f, src, H->Ori, sizeof(int32_t), (size_t)nOri);
    H->nBinOri = nOri;
}
