// Shape level records, sections, saliency box list and text export.
#include "D_SHAPE/Abst/Util/ShpIO.h"

#include <cstdint>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Util/RsgIO.h"
#include "IMGPROC/BoundBox/BboxIO.h"

namespace {

// No writer files more than 3000 x 4000 positions in one record (w_Pos refuses
// it), so no valid level record holds more shapes.
constexpr long SHPMAXROWS = 12000000;

// A rack of the level record: the stored column count and row length must be
// what the writer puts there (k columns of n values); both are checked before
// any value is read into the columns.
void rRack(FILE* f, float** const* L, int n, int k, const char* what, const char* colTxt,
           const char* rowTxt) {
    const char* src = "r_ShpAtt";
    int nFld = r_I32(f, src);
    int nDsc = r_I32(f, src);
    if (colTxt) u_Check(nFld == k, "%s\n", colTxt);
    if (rowTxt) u_Check(nDsc == n, "%s\n", rowTxt);
    if (nFld != k || nDsc != n)
        u_Stop("r_ShpAtt: %s rack %d x %d, expected %d x %d\n", what, nFld, nDsc, k, n);
    for (int c = 0; c < k; ++c) r_Raw(f, src, *L[c], sizeof(float), (size_t)n);
}

void rSpc(FILE* f, spcSHP* S, bool alloc, const char* src, const char* levTxt) {
    int nLev = r_SpcLevHead(f, src, levTxt, alloc ? NLEVS : S->nAllLev, S->Nshp);
    S->nLev = nLev;
    if (bDISPload > 1) printf("nLevShp %d", nLev);
    int sum = 0;
    for (int l = 0; l < nLev; ++l) {
        if (alloc) {
            // A record of n shapes takes 65 + 288 n bytes: a count the file
            // cannot hold is refused before it sizes an allocation.
            u_CheckAllocCount(f, src, S->Nshp[l], SHPMAXROWS, 288, 65);
            m_ShpAtt(&S->AShp[l], S->Nshp[l]);
        }
        r_ShpAtt(f, &S->AShp[l]);
        // The head and the record must agree: a loader sizes levels by the head.
        if (S->AShp[l].nShp != S->Nshp[l])
            u_Stop("%s: shp count not matching (level %d: head %d, record %d).\n", src, l,
                   S->Nshp[l], S->AShp[l].nShp);
        if (bDISPload > 1) printf("%5d ", S->AShp[l].nShp);
        sum += S->AShp[l].nShp;
    }
    S->ntShp = sum;
    if (bDISPload > 1) printf("\n");
}

}  // namespace

// ---------------------------------------------------------------- level record

void w_ShpAtt(FILE* f, attShp A) {
    const char* src = "w_ShpAtt";
    // Checked before the head, so that nothing of a refused record reaches the file.
    u_Check(A.nShp > -1, "w_Pos: # of positions not set (nPos<0).\n");
    A.Pos.nPos = A.nShp;
    size_t n = (size_t)A.nShp;
    whedDesc W;
    W.nDsc = A.nShp;
    W.flg1 = 0;
    w_DescAttHead(f, W);
    w_Raw(f, src, A.AreRel, sizeof(float), n);
    w_RackFlt(f, A.Scors.F, SOR_N, A.nShp);
    w_RackFlt(f, A.Sfine.F, SFN_N, A.nShp);
    w_RackFlt(f, A.Ras.F, RAS_N, A.nShp);
    w_RackFlt(f, A.Ato.F, ATO_N, A.nShp);
    w_RackFlt(f, A.GeoHol.F, GHL_N, A.nShp);
    w_RgbArrF(f, A.RGB, A.nShp);
    w_Pos(f, A.Pos);
    w_Raw(f, src, A.IxBon, sizeof(int32_t), n);
    w_I32(f, src, SHPIOIDF);
    w_RackFlt(f, &A.Basic.F[BAS_Do1S], 2, A.nShp);
    w_Raw(f, src, A.SidStr, sizeof(int16_t), u_SizeMul(n, SHPNSIDE, src));
    w_Raw(f, src, A.ShrKrv, sizeof(float), u_SizeMul(n, SHPNKRV, src));
    w_I32(f, src, SHPIOIDF);
}

void r_ShpAtt(FILE* f, attShp* A) {
    const char* src = "r_ShpAtt";
    whedDesc W;
    r_DescAttHead(f, &W);
    int n = W.nDsc;
    if (n > A->nAll) u_Stop("r_ShpAtt: alloc %d>%d", n, A->nAll);
    r_Raw(f, src, A->AreRel, sizeof(float), (size_t)n);
    rRack(f, A->Scors.L, n, SOR_N, "Scors", "S->Scors.nFld==nFldL", nullptr);
    rRack(f, A->Sfine.L, n, SFN_N, "Sfine", "S->Sfine.nFld==nFldL", "nDscL==nDsc");
    rRack(f, A->Ras.L, n, RAS_N, "Ras", nullptr, nullptr);
    rRack(f, A->Ato.L, n, ATO_N, "Ato", nullptr, nullptr);
    rRack(f, A->GeoHol.L, n, GHL_N, "GeoHol", nullptr, nullptr);
    r_RgbArrF(f, &A->RGB, n);
    r_Pos(f, &A->Pos);
    if (A->Pos.nPos != n)
        u_Stop("r_ShpAtt: position count %d differs from shape count %d\n", A->Pos.nPos, n);
    r_Raw(f, src, A->IxBon, sizeof(int32_t), (size_t)n);
    u_Check(r_I32(f, src) == SHPIOIDF,
            "( (void)\"r_ShpAtt: idf btw not correct\", idf==SHPIOIDF )\n");
    rRack(f, &A->Basic.L[BAS_Do1S], n, 2, "Basic", nullptr, nullptr);
    r_Raw(f, src, A->SidStr, sizeof(int16_t), u_SizeMul((size_t)n, SHPNSIDE, src));
    r_Raw(f, src, A->ShrKrv, sizeof(float), u_SizeMul((size_t)n, SHPNKRV, src));
    u_Check(r_I32(f, src) == SHPIOIDF,
            "( (void)\"r_ShpAtt: trailer idf not correct\", idf==SHPIOIDF )\n");
    A->nShp = n;
}

// ---------------------------------------------------------------- sections

void w_ShpSpc(FILE* f, spcSHP S) {
    const char* src = "w_ShpSpc";
    u_Check(S.nLev > 0, "w_ShpSpc: nLev is not larger zero.\n");
    if (S.nLev > NLEVS) u_Stop("w_ShpSpc: nLev %d > NLEVS\n", S.nLev);
    // Every level is checked before the head is written, so a refused section
    // leaves nothing of itself in the file; the head must agree with the
    // records: loaders size the levels by it.
    for (int l = 0; l < S.nLev; ++l) {
        u_Check(S.AShp[l].nShp > -1, "w_Pos: # of positions not set (nPos<0).\n");
        if (S.Nshp[l] != S.AShp[l].nShp)
            u_Stop("%s: Nshp[%d] %d differs from the level count %d\n", src, l, S.Nshp[l],
                   S.AShp[l].nShp);
    }
    w_DescSpcHead(f, S.Nshp, S.nLev);
    if (bDISPsave > 1) printf("w_ShpSpc, nLev %d ", S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_ShpAtt(f, S.AShp[l]);
        if (bDISPsave > 1) printf("%5d ", S.AShp[l].nShp);
    }
    if (bDISPsave > 1) printf("\n");
}

void r_ShpSpc(FILE* f, spcSHP* S) {
    rSpc(f, S, false, "r_ShpSpc", "( (void)\"r_ShpSpc: nLevLoaded > NLEVS\", zS->nLev<=NLEVS )");
}

void rm_ShpSpc(FILE* f, spcSHP* S) {
    rSpc(f, S, true, "rm_ShpSpc",
         "( (void)\"rm_ShpSpc: nLevLoaded > NLEVS\", zS->nLev<=NLEVS )");
}

// ---------------------------------------------------------------- saliency box list

void wb_ShpOut(FILE* f, shpOUT O) {
    const char* src = "wb_ShpOut";
    if (O.n < 0 || O.n != O.B.nBox || O.n > O.Asp.nAll)
        u_Stop("%s: count %d (boxes %d, columns %d) not consistent\n", src, O.n, O.B.nBox,
               O.Asp.nAll);
    size_t n = (size_t)O.n;
    wb_BboxL(f, O.B);
    float* col[5] = {O.Asp.Zer, O.Asp.AreBon, O.Asp.AreRel, O.Asp.Ctr, O.Asp.Cwd};
    for (float* c : col) w_Raw(f, src, c, sizeof(float), n);
    w_Raw(f, src, O.Asp.Lev, 1, n);
    w_Raw(f, src, O.Asp.IxShp, sizeof(int32_t), n);
    w_Raw(f, src, O.Asp.IxBon, sizeof(int32_t), n);
}

void rb_ShpOut(FILE* f, shpOUT* O) {
    const char* src = "rb_ShpOut";
    rb_BboxL(f, &O->B);
    int n = O->B.nBox;
    u_CheckCount(src, n, O->Asp.nAll);
    float* col[5] = {O->Asp.Zer, O->Asp.AreBon, O->Asp.AreRel, O->Asp.Ctr, O->Asp.Cwd};
    for (float* c : col) r_Raw(f, src, c, sizeof(float), (size_t)n);
    r_Raw(f, src, O->Asp.Lev, 1, (size_t)n);
    r_Raw(f, src, O->Asp.IxShp, sizeof(int32_t), (size_t)n);
    r_Raw(f, src, O->Asp.IxBon, sizeof(int32_t), (size_t)n);
    O->n = n;
}

// ---------------------------------------------------------------- text export

void wt_ShpVec(FILE* f, attShp A) {
    for (int i = 0; i < A.nShp; ++i) {
        wt_RackCol(f, A.Scors.F, SOR_N, i);
        wt_RackCol(f, A.Sfine.F, SFN_N, i);
        wt_RackCol(f, A.Ras.F, RAS_N, i);
        wt_RackCol(f, A.GeoHol.F, GHL_N, i);
        fprintf(f, "%f %f ", A.Pos.V[i], A.Pos.H[i]);
        fprintf(f, "%f %f %f\n", A.RGB.R[i], A.RGB.G[i], A.RGB.B[i]);
    }
}

void wt_ShpVecSpc(FILE* f, attShp* A, int nLev) {
    if (bDISPsave > 2) printf("wt_ShpVecSpc nLev %d", nLev);
    for (int l = 0; l < nLev; ++l) {
        wt_ShpVec(f, A[l]);
        if (bDISPsave > 1) printf("%5d ", A[l].nShp);
    }
    if (bDISPsave > 1) printf("\n");
}
