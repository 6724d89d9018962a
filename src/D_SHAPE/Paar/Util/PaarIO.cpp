#include "D_SHAPE/Paar/Util/PaarIO.h"

#include <cstdint>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Util/RsgIO.h"

namespace {

const char* const kSrc = "figure record";

// No writer files more than 3000 x 4000 positions in one record (w_Pos refuses
// it), so no valid figure record holds more rows.
constexpr long TTGMAXROWS = 12000000;

// Writes n (row, column) pairs.
void WritePairs(FILE* f, const float* p, int n) { w_Raw(f, kSrc, p, sizeof(float), 2 * (size_t)n); }

// One attribute rack: int32 column count, int32 row count, the columns. The
// counts are checked before any value is stored, so a damaged file can never
// write past the record's columns.
template <int K>
void ReadRack(FILE* f, shpRack<float, K>* R, int n, const char* msgCols, const char* msgRows) {
    int k = r_I32(f, kSrc);
    int rows = r_I32(f, kSrc);
    u_Check(k == K, "%s\n", msgCols);
    u_Check(rows == n, "%s\n", msgRows);
    for (int c = 0; c < K; ++c) r_Raw(f, kSrc, R->F[c], sizeof(float), (size_t)n);
}

void ReadSpc(FILE* f, spcTTRG* S, bool allocate) {
    const char* src = allocate ? "rm_TtrgSpc" : "r_TtrgSpc";
    int nLev = r_SpcLevHead(f, src,
                            allocate ? "rm_TtrgSpc: nLevLoaded > NLEVS-1!"
                                     : "r_TtrgSpc: nLevLoaded > NLEVS-1!",
                            allocate ? NLEVS : S->nAllLev, S->Nttg);
    S->nLev = nLev;
    if (bDISPload > 1) printf("nLevPaar %d", nLev);
    int nt = 0;
    for (int l = 0; l < nLev; ++l) {
        // A record of n figures takes 47 + 216 n bytes: a count the file cannot
        // hold is refused before it sizes an allocation.
        if (allocate) {
            u_CheckAllocCount(f, src, S->Nttg[l], TTGMAXROWS, 216, 47);
            m_TtrgAtt(&S->ATtg[l], S->Nttg[l]);
        }
        r_TtrgAtt(f, &S->ATtg[l]);
        u_Check(S->ATtg[l].nTtg == S->Nttg[l], "%s\n",
                allocate ? "rm_TtgSpc: contour count not matching."
                         : "r_TtgSpc: contour count not matching.");
        if (bDISPload > 1) printf("%5d ", S->ATtg[l].nTtg);
        nt += S->Nttg[l];
    }
    S->ntTtg = nt;
    if (bDISPload > 1) printf("\n");
}

}  // namespace

void w_TtrgAtt(FILE* f, attTtrg A) {
    int n = A.nTtg;
    u_Check(n >= 0, "w_TtrgAtt: nTtg<=0\n");
    w_DescAttHead(f, whedDesc{n, 0, 0});
    w_RackFlt(f, A.Geom.F, TTG_GEOM_N, n);
    w_RackFlt(f, A.Lage.F, TTG_LAGE_N, n);
    w_RackFlt(f, A.Angs.F, TTG_ANGS_N, n);
    w_RackFlt(f, A.Dicv.F, TTG_DICV_N, n);
    w_RgbArrF(f, A.RGB, n);
    w_Raw(f, kSrc, A.oriElo, sizeof(float), (size_t)n);
    w_Pos(f, A.Pos);
    WritePairs(f, A.Axes.Ax1, n);
    WritePairs(f, A.Axes.Ax2, n);
    descCor4F cor = A.Cor;
    cor.nPts = n;  // the corner block always carries the record's count
    w_DescCor4F(f, cor);
    w_Raw(f, kSrc, A.IxBon, sizeof(int32_t), (size_t)n);
    w_I16(f, kSrc, IDF_TTRGATT);
}

void r_TtrgAtt(FILE* f, attTtrg* A) {
    whedDesc W;
    r_DescAttHead(f, &W);
    int n = W.nDsc;
    if (n > A->nAll) u_Stop("r_TtrgAtt: dsc>alloc %d>%d", n, A->nAll);
    A->nTtg = n;
    ReadRack(f, &A->Geom, n, "r_TtrgAtt: Geom column count", "nDscL==nDsc");
    ReadRack(f, &A->Lage, n, "r_TtrgAtt: Lage column count", "nDscL==nDsc");
    ReadRack(f, &A->Angs, n, "r_TtrgAtt: Angs column count", "nDscL==nDsc");
    ReadRack(f, &A->Dicv, n, "S->Dicv.nFld==nFldL", "nDscL==nDsc");
    r_RgbArrF(f, &A->RGB, n);
    A->RGB.nEnt = n;
    r_Raw(f, kSrc, A->oriElo, sizeof(float), (size_t)n);
    int nPos = r_I32(f, kSrc);
    u_Check(nPos == n, "S->Pos.nPos==nDsc\n");
    r_Raw(f, kSrc, A->Pos.V, sizeof(float), (size_t)n);
    r_Raw(f, kSrc, A->Pos.H, sizeof(float), (size_t)n);
    A->Pos.nPos = n;
    r_Raw(f, kSrc, A->Axes.Ax1, sizeof(float), 2 * (size_t)n);
    r_Raw(f, kSrc, A->Axes.Ax2, sizeof(float), 2 * (size_t)n);
    r_DescCor4F(f, &A->Cor);
    r_Raw(f, kSrc, A->IxBon, sizeof(int32_t), (size_t)n);
    int16_t idf = r_I16(f, kSrc);
    u_Check(idf == IDF_TTRGATT, "idf==4444\n");
}

void w_TtrgSpc(FILE* f, spcTTRG S) {
    // Every level is checked before the head is written, so a refused section
    // leaves nothing of itself in the file; a head the readers would refuse
    // (no level, more than ten, a count differing from its record) is not written.
    if (S.nLev < 1 || S.nLev > NLEVS) u_Stop("w_TtrgSpc: nLev %d outside 1..%d\n", S.nLev, NLEVS);
    for (int l = 0; l < S.nLev; ++l) {
        u_Check(S.ATtg[l].nTtg >= 0, "w_TtrgAtt: nTtg<=0\n");
        if (S.Nttg[l] != S.ATtg[l].nTtg)
            u_Stop("w_TtrgSpc: Nttg[%d] %d differs from the level count %d\n", l, S.Nttg[l],
                   S.ATtg[l].nTtg);
    }
    w_DescSpcHead(f, S.Nttg, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_TtrgAtt(f, S.ATtg[l]);
        if (bDISPsave > 1) printf("%5d ", S.ATtg[l].nTtg);
    }
    if (bDISPsave > 1) printf("\n");
}

void r_TtrgSpc(FILE* f, spcTTRG* S) { ReadSpc(f, S, false); }

void rm_TtrgSpc(FILE* f, spcTTRG* S) { ReadSpc(f, S, true); }

void wt_TtrgVec(FILE* f, attTtrg A) {
    for (int i = 0; i < A.nTtg; ++i) {
        for (int c = 0; c < TTG_GEOM_N; ++c) fprintf(f, "%f ", A.Geom.F[c][i]);
        for (int c = 0; c < TTG_LAGE_N; ++c) fprintf(f, "%f ", A.Lage.F[c][i]);
        fprintf(f, "%f %f %f\n", A.oriElo[i], A.Pos.V[i], A.Pos.H[i]);
    }
}

void wt_TtrgVecSpc(FILE* f, attTtrg* levels, int nLev) {
    for (int l = 0; l < nLev; ++l) {
        wt_TtrgVec(f, levels[l]);
        if (bDISPsave > 1) printf("%5d ", levels[l].nTtg);
    }
    if (bDISPsave > 1) printf("\n");
}
