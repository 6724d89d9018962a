// Texture integration: counts, per-type sums and extremes, colours, saliency,
// dominance, dense cells and map statistics.
#include "A_CONT/Itgr/Proc/CNTITGR1LEV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_CONT/Itgr/Util/CntItgrUtil.h"
#include "testutil/TestUtil.h"

namespace {

// A 64 x 64 image in windows of 16: raster 4 x 4, layer 7 x 7, step 8 pixels.
struct Layer {
    dimYtgLay L;
    dimYtgRast R;
    rreRast Rst;
    txcMaps T;
    // The order matters: m_TxtrMaps aborts unless i_DimYtgRast has set up the layer and
    // i_DimRastRRE has then derived the raster from it, as UnsetLayerOrRasterIsRefused shows.
    Layer() {
        const int szI[2] = {64, 64};
        i_DimYtgRast(&L, &R, 16, szI);
        i_DimRastRRE(L, &Rst);
        m_TxtrMaps(&T, L, Rst);
    }
    // Only the maps from m_TxtrMaps are released here; the raster work buffers that Integration
    // adds through m_TxtrMapsWkb are released by its own destructor.
    ~Layer() { d_TxtrMaps(T); }
};

// Aggregate order matters: a brace list such as {0.3, 0.3, 0.5, 0.1, 0.5, 0, 0, 0} is v, h, les,
// ctr, gry, r, g, b.
struct Contour {
    float v, h;       // position
    float les, ctr, gry;
    float r, g, b;
};

// Copies the contours into the first n rows of A and B, so both must have room for C.size() rows
// (Integration allocates 8). Every contour is put in orientation bin 2 and length bin 1, which is
// why the length table row in SumsOfLengthAndContrast has its count in column 1. nCnt, nPos and
// B->n are all set to the same n, because CNTITGRtyp stops when a type has more contours than
// binned entries.
void FillType(attCnt* A, abnCntUni* B, const std::vector<Contour>& C, float menGry) {
    const int n = (int)C.size();
    for (int i = 0; i < n; ++i) {
        A->Pos.V[i] = C[(size_t)i].v;
        A->Pos.H[i] = C[(size_t)i].h;
        A->Les[i] = C[(size_t)i].les;
        A->Ctr[i] = C[(size_t)i].ctr;
        A->Gry[i] = C[(size_t)i].gry;
        A->RGB.R[i] = C[(size_t)i].r;
        A->RGB.G[i] = C[(size_t)i].g;
        A->RGB.B[i] = C[(size_t)i].b;
        B->Ori[i] = 2;   // one axis
        B->Len[i] = 1;
    }
    A->nCnt = n;
    A->Pos.nPos = n;
    A->menGry = menGry;
    B->n = n;
}

// Everything the integration driver hands to CNTITGRexec, for three contour lists.
struct Integration : Layer {
    attRRE A;
    abnRREuni B;
    kolmUNV K;
    rastMapIxs M;
    Integration(const std::vector<Contour>& rdg, const std::vector<Contour>& riv,
                const std::vector<Contour>& edg, float menRdg, float menRiv) {
        m_TxtrMapsWkb(&Rst, L);
        attCnt* a[3] = {&A.Rdg, &A.Riv, &A.Edg};
        abnCntUni* b[3] = {&B.Rdg, &B.Riv, &B.Edg};
        const std::vector<Contour>* c[3] = {&rdg, &riv, &edg};
        // The edge type always gets mean grey 0.5; only ridge and river take the caller's means,
        // e.g. menRiv 0.4 in the river darkness cases.
        const float men[3] = {menRdg, menRiv, 0.5f};
        // k indexes ridge, river and edge in the same order in a, b, c and men.
        for (int k = 0; k < 3; ++k) {
            m_CntAtt(a[k], 8);
            m_CntBin1D(b[k], 8);
            FillType(a[k], b[k], *c[k], men[k]);
        }
        bnumKolm N;
        bnumCntUni U;
        U.ori = 8;
        U.len = 10;
        // i_CntItgrNbin derives the bin counts from U; nBori is then overridden to 4, so the
        // orientation row summed in SumsOfLengthAndContrast has four columns.
        i_CntItgrNbin(&N, U);
        N.nBori = 4;
        // One histogram row per layer cell, L.nRix rows (49 for the 7 x 7 layer).
        m_KolmUNV(&K, L.nRix, N);
        // The contours are rastered first so that CNTYMnumRaw can turn them into raw per-cell
        // counts in T.Knt before the integration runs.
        CNTYRAST(A, &Rst);
        CNTYMnumRaw(Rst, T.Knt, T.szLay);
        m_RastMap(Rst.Rrdg, &M);
        // Runs after every input above is filled; it also sets T.bExec, which CNTITGRsaly
        // requires.
        CNTITGRexec(A, B, L, Rst, &K, &T, &M);
    }
    // Releases in the reverse order of allocation, the raster work buffers last.
    ~Integration() {
        d_RastMap(M);
        d_KolmUNV(K);
        d_CntBin1D(B.Edg);
        d_CntBin1D(B.Riv);
        d_CntBin1D(B.Rdg);
        d_CntAtt(A.Edg);
        d_CntAtt(A.Riv);
        d_CntAtt(A.Rdg);
        d_TxtrMapsWkb(Rst);
    }
};

// A position at (0.3, 0.3) lies in the four overlapping windows of layer
// cells (1,1), (1,2), (2,1), (2,2); (0.9, 0.9) only in cell (6,6).
constexpr int kC11 = 1 * 7 + 1, kC22 = 2 * 7 + 2, kC66 = 6 * 7 + 6, kC00 = 0;

}  // namespace

// Copying or assigning a txcMaps points its rack entries at the copy's own members, while the
// column arrays themselves stay the same pointers as in the source. nAll is 49 cells for the 7 x 7
// layer.
TEST(TxcMaps, CopyPointsItsRacksAtItsOwnColumns) {
    Layer Y;
    txcMaps C = Y.T;
    EXPECT_EQ(C.MOBS.Rack[0], &C.MOBS.Vrt);
    EXPECT_EQ(C.MOBS.Rack[6], &C.MOBS.Uni);
    EXPECT_EQ(C.L5[0], &C.LesSum);
    EXPECT_EQ(C.L5[4], &C.RivDrk);
    EXPECT_EQ(C.Red.L[2], &C.Red.Sum);
    EXPECT_EQ(C.Blu.L[0], &C.Blu.Min);
    EXPECT_EQ(C.Saly, Y.T.Saly);   // the columns themselves are shared
    EXPECT_EQ(Y.T.L5[2], &Y.T.Saly);
    txcMaps D;
    D = C;
    EXPECT_EQ(D.Grn.L[1], &D.Grn.Max);
    EXPECT_EQ(D.MOBS.Rack[5], &D.MOBS.Nil);
    EXPECT_EQ(Y.T.nAll, 49);
    EXPECT_EQ(Y.T.nAllSet, 4 * 16);
}

// L and R are left unset on purpose; after i_DimYtgRast the layer is valid but R still is not, so
// the later aborts come from the raster checks.
TEST(TxcMaps, UnsetLayerOrRasterIsRefused) {
    dimYtgLay L;
    rreRast R;
    txcMaps T;
    EXPECT_ABORT(i_DimRastRRE(L, &R), "i_DimRastRRE: raster not initialized");
    EXPECT_ABORT(m_TxtrMaps(&T, L, R), "m_TxtrMaps: Lay.bInit=0");
    EXPECT_ABORT(m_TxtrMapsWkb(&R, L), "Lay.bInit=0");
    const int szI[2] = {64, 64};
    dimYtgRast Q;
    i_DimYtgRast(&L, &Q, 16, szI);
    EXPECT_ABORT(m_TxtrMaps(&T, L, R), "m_TxtrMaps: Rst.bInit0=0");
    EXPECT_ABORT(m_TxtrMapsWkb(&R, L), "m_TxtrMapsWkb: nCells not larger zero");
}

// With window 16, 80 x 112 pixels give a raster of 5 x 7 = 35 cells and a layer of 2*5-1 = 9 by
// 2*7-1 = 13, matching 64 pixels giving raster 4 and layer 7.
TEST(TxcMaps, DimYtgRastRREStoresTheRidgeCells) {
    dimYTG Y;
    rreRast R;
    const int szI[2] = {80, 112};
    i_DimYtgRastRRE(&Y, &R, 16, szI);
    EXPECT_EQ(Y.Lay.szLay[0], 9);
    EXPECT_EQ(Y.Lay.szLay[1], 13);
    EXPECT_EQ(R.Rrdg.R, 5);
    EXPECT_EQ(R.Redg.C, 7);
    EXPECT_EQ(Y.Rast.nCel, 35);
    EXPECT_EQ(R.bInit, 1);
}

// ---------------------------------------------------------------- counts

TEST(CntItgrCounts, ThreeOrLessIsBlankFourKeepsItsCount) {
    // 7 x 7 count map; interior cells without neighbours survive the erosion.
    const int sz[2] = {7, 7};
    // Blk and Dom start at 7 so every expected 0 or 1 proves the call wrote that cell.
    std::vector<int16_t> K(49, 0), Blk(49, 7), Dom(49, 7);
    K[1 * 7 + 1] = 3;
    K[2 * 7 + 4] = 4;
    K[4 * 7 + 2] = 9;
    K[0 * 7 + 3] = 6;   // border: kept as not blank, then eroded away
    // Counts of 3 or less are marked blank and zeroed, and border cells are eroded to 0 even when
    // not blank; K is changed in place.
    CNTYMnumMof(K.data(), sz, Blk.data(), Dom.data());
    EXPECT_EQ(Blk[1 * 7 + 1], 1);
    EXPECT_EQ(K[1 * 7 + 1], 0);
    EXPECT_EQ(Blk[2 * 7 + 4], 0);
    EXPECT_EQ(K[2 * 7 + 4], 4);
    EXPECT_EQ(Dom[2 * 7 + 4], 4);
    EXPECT_EQ(K[4 * 7 + 2], 9);
    EXPECT_EQ(Blk[0 * 7 + 3], 0);
    EXPECT_EQ(K[0 * 7 + 3], 0);
    EXPECT_EQ(Blk[6 * 7 + 6], 1);   // an empty cell is blank
}

// Dominance is taken after erosion: the 5 is gone by then, so the 12 is compared with 0 and
// dominates by 12.
TEST(CntItgrCounts, DominanceIsTakenFromTheErodedCounts) {
    // 5 next to 12: the 5 falls to 0 in the erosion, so 12 dominates by 12.
    const int sz[2] = {5, 5};
    std::vector<int16_t> K(25, 0), Blk(25), Dom(25);
    K[2 * 5 + 1] = 5;
    K[2 * 5 + 2] = 12;
    CNTYMnumMof(K.data(), sz, Blk.data(), Dom.data());
    EXPECT_EQ(K[2 * 5 + 1], 0);
    EXPECT_EQ(Dom[2 * 5 + 2], 12);
}

// Knt counts over all types: the shared point holds one ridge and one river, so each of its four
// cells counts 2; (0.9, 0.9) holds only the second river.
TEST(CntItgrCounts, RawCountsOverlapInFourWindows) {
    Integration I({{0.3f, 0.3f, 0.5f, 0.1f, 0.5f, 0, 0, 0}},
                  {{0.3f, 0.3f, 0.5f, 0.1f, 0.5f, 0, 0, 0}, {0.9f, 0.9f, 0.5f, 0.1f, 0.5f, 0, 0, 0}},
                  {}, 0.5f, 0.5f);
    for (int c : {kC11, kC22, 1 * 7 + 2, 2 * 7 + 1}) EXPECT_EQ(I.T.Knt[c], 2) << c;
    EXPECT_EQ(I.T.Knt[kC66], 1);
    EXPECT_EQ(I.T.Knt[kC00], 0);
    EXPECT_EQ(I.T.bExec, 1);
}

// ---------------------------------------------------------------- integration

TEST(CntItgrExec, RidgeAtTheMeanGreyStaysOut) {
    // RdgGry keeps a ridge grey only strictly above the type's mean grey 0.5: 0.5 gives 0, 0.5001
    // is kept as it is.
    struct Case {
        float gry;
        float want;
    } cases[] = {{0.5f, 0.0f}, {0.5001f, 0.5001f}, {0.9f, 0.9f}};
    for (const Case& c : cases) {
        Integration I({{0.3f, 0.3f, 0.5f, 0.1f, c.gry, 0, 0, 0}}, {}, {}, 0.5f, 0.5f);
        EXPECT_FLOAT_EQ(I.T.RdgGry[kC22], c.want) << c.gry;
        EXPECT_FLOAT_EQ(I.T.RdgGry[kC66], 0.0f);
    }
}

TEST(CntItgrExec, RiverDarknessAboveOneMinusMeanGrey) {
    // menGry 0.4: darkness must exceed 0.6.
    struct Case {
        float gry;
        float want;
    } cases[] = {{0.4f, 0.0f}, {0.3f, 0.7f}, {0.6f, 0.0f}};
    for (const Case& c : cases) {
        Integration I({}, {{0.3f, 0.3f, 0.5f, 0.1f, c.gry, 0, 0, 0}}, {}, 0.5f, 0.4f);
        EXPECT_NEAR(I.T.RivDrk[kC22], c.want, 1e-6) << c.gry;
        EXPECT_FLOAT_EQ(I.T.RdgGry[kC22], 0.0f);
    }
}

// Green at kC22 is 0.1 + 0.2 + 0.3 = 0.6, at kC66 0.1, so its normalised sum there is 0.1 / 0.6.
TEST(CntItgrExec, ColourRangesAndSumsRunOverAllThreeTypes) {
    // Red 0.2 (ridge), 0.6 (river), 0.4 (edge) in one window; one more edge
    // with red 0.3 alone at (0.9, 0.9).
    Integration I({{0.3f, 0.3f, 0.5f, 0.1f, 0.5f, 0.2f, 0.1f, 0.3f}},
                  {{0.3f, 0.3f, 0.5f, 0.1f, 0.5f, 0.6f, 0.2f, 0.3f}},
                  {{0.3f, 0.3f, 0.5f, 0.1f, 0.5f, 0.4f, 0.3f, 0.3f},
                   {0.9f, 0.9f, 0.5f, 0.1f, 0.5f, 0.3f, 0.1f, 0.3f}},
                  0.5f, 0.5f);
    EXPECT_FLOAT_EQ(I.T.Red.Max[kC22], 0.6f);
    EXPECT_FLOAT_EQ(I.T.Grn.Max[kC22], 0.3f);
    EXPECT_FLOAT_EQ(I.T.Red.Min[kC22], 0.0f);   // the minimum maps start and stay at 0
    EXPECT_FLOAT_EQ(I.T.Red.Max[kC66], 0.3f);
    // Sums 1.2 and 0.3, divided by the largest: 1 and 0.25.
    EXPECT_FLOAT_EQ(I.T.Red.Sum[kC22], 1.0f);
    EXPECT_FLOAT_EQ(I.T.Red.Sum[kC66], 0.25f);
    EXPECT_FLOAT_EQ(I.T.Grn.Sum[kC66], 0.1f / 0.6f);
    EXPECT_FLOAT_EQ(I.T.Red.Sum[kC00], 0.0f);
}

// CtrSum adds all three contrasts, 0.2 + 0.3 + 0 = 0.5, with no length cut; LesSum is 0.5 + 0.25 =
// 0.75.
TEST(CntItgrExec, SumsOfLengthAndContrast) {
    // minLen = 10 / 64 = 0.156: the 0.1 contour does not count for LesSum.
    Integration I({{0.3f, 0.3f, 0.5f, 0.2f, 0.5f, 0, 0, 0}},
                  {{0.3f, 0.3f, 0.1f, 0.3f, 0.5f, 0, 0, 0}},
                  {{0.3f, 0.3f, 0.25f, 0.0f, 0.5f, 0, 0, 0}}, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(I.T.LesSum[kC22], 0.75f);
    EXPECT_FLOAT_EQ(I.T.LesSum[kC00], 0.0f);
    EXPECT_FLOAT_EQ(I.T.CtrSum[kC22], 0.5f);
    EXPECT_FLOAT_EQ(I.T.maxCtrSum, 0.5f);
    // Three contours per window: one length bin per contour in the length table.
    const int16_t* row = I.K.Len.Kol + (size_t)kC22 * I.K.Len.nBin;
    EXPECT_EQ(row[1], 3);
    const int16_t* ori = I.K.Ori.Kol + (size_t)kC22 * I.K.Ori.nBin;
    EXPECT_EQ(ori[0] + ori[1] + ori[2] + ori[3], 3);
}

// With no contours the largest sum is 0, yet every normalised colour sum stays exactly 0.
TEST(CntItgrExec, WithoutContoursNoNaNReachesTheColourSums) {
    Integration I({}, {}, {}, 0.5f, 0.5f);
    for (int i = 0; i < 49; ++i) {
        EXPECT_EQ(I.T.Red.Sum[i], 0.0f);
        EXPECT_EQ(I.T.Blu.Sum[i], 0.0f);
    }
    EXPECT_EQ(I.T.maxCtrSum, 0.0f);
}

// nCnt 2 against B.n 1 must stop with exit code 1 before any cell is written.
TEST(CntItgrExec, BinIndicesMustCoverTheContours) {
    EXPECT_STOP(
        {
            Layer Y;
            m_TxtrMapsWkb(&Y.Rst, Y.L);
            attCnt A;
            m_CntAtt(&A, 4);
            A.nCnt = 2;
            abnCntUni B;
            m_CntBin1D(&B, 4);
            B.n = 1;
            kolmUNV K;
            rastMapIxs M;
            m_RastMap(Y.Rst.Rrdg, &M);
            CNTITGRtyp(Y.Rst.Rrdg, A, B, 0.1f, &K, &Y.T, &M, 1);
        },
        1, "type 1 has 2 contours but 1 binned");
}

// ---------------------------------------------------------------- saliency

TEST(CntItgrSaly, RefusedBeforeIntegration) {
    // A freshly allocated map set has bExec unset, which CNTITGRsaly refuses.
    EXPECT_ABORT(
        {
            Layer Y;
            CNTITGRsaly(&Y.T, Y.L.nRix);
        },
        "zMPS->bExec");
}

// Saliency is Knt times CtrSum per cell: 4 * 2 = 8 at kC22, 1 * 2 = 2 at kC11, 0 wherever Knt is
// 0.
TEST(CntItgrSaly, CountTimesContrastWhereCounted) {
    Layer Y;
    for (int i = 0; i < 49; ++i) {
        Y.T.Knt[i] = 0;
        Y.T.CtrSum[i] = 2.0f;
    }
    Y.T.Knt[kC22] = 4;
    Y.T.Knt[kC11] = 1;
    Y.T.bExec = 1;
    CNTITGRsaly(&Y.T, 49);
    EXPECT_FLOAT_EQ(Y.T.Saly[kC22], 8.0f);
    EXPECT_FLOAT_EQ(Y.T.Saly[kC11], 2.0f);
    EXPECT_FLOAT_EQ(Y.T.Saly[kC66], 0.0f);
    // Dominance of the saliency: the 8 beats its neighbour 2 by 6.
    CNTDNSDOM(&Y.T);
    EXPECT_FLOAT_EQ(Y.T.SalDom[kC22], 6.0f);
    EXPECT_FLOAT_EQ(Y.T.SalDom[kC11], 0.0f);
    EXPECT_FLOAT_EQ(Y.T.Saly[kC22], 8.0f);   // Saly itself unchanged
}

// ---------------------------------------------------------------- dense cells

TEST(CntItgrDens, CellsInLayerAndImageCoordinates) {
    // Image position is layer index * 8 + 8: cell (2,3) lies at (24,32), (1,1) at (16,16), (3,4)
    // at (32,40).
    Layer Y;   // factors 56 / 7 = 8, half window 8
    ASSERT_FLOAT_EQ(Y.L.fct[0], 8.0f);
    for (int i = 0; i < 49; ++i) {
        Y.T.KntDom[i] = 0;
        Y.T.SalDom[i] = 0;
    }
    Y.T.KntDom[2 * 7 + 3] = 5;
    Y.T.SalDom[1 * 7 + 1] = 0.3f;
    Y.T.SalDom[3 * 7 + 4] = 0.9f;
    Y.T.SalDom[5 * 7 + 5] = 0.01f;   // not above 0.01
    cntDens D;
    m_CntDens(&D, 49);
    CNTDENS(Y.T, Y.L, &D);
    ASSERT_EQ(D.KntLay.Px.nPx, 1);
    EXPECT_EQ(D.KntLay.Px.R[0], 2);
    EXPECT_EQ(D.KntLay.Px.C[0], 3);
    ASSERT_EQ(D.KntImg.Px.nPx, 1);
    EXPECT_EQ(D.KntImg.Px.R[0], 24);
    EXPECT_EQ(D.KntImg.Px.C[0], 32);
    EXPECT_EQ(D.KntImg.Val[0], 5);
    ASSERT_EQ(D.SalLay.Px.nPx, 2);
    // The layer lists keep raster order, the image lists are sorted by descending value, so (1,1)
    // is first in SalLay but last in SalImg.
    EXPECT_EQ(D.SalLay.Px.R[0], 1);   // raster order
    EXPECT_FLOAT_EQ(D.SalLay.Val[1], 0.9f);
    ASSERT_EQ(D.SalImg.Px.nPx, 2);
    EXPECT_EQ(D.SalImg.Px.R[0], 32);  // sorted by value
    EXPECT_EQ(D.SalImg.Px.C[0], 40);
    EXPECT_FLOAT_EQ(D.SalImg.Val[0], 0.9f);
    EXPECT_EQ(D.SalImg.Px.R[1], 16);
    EXPECT_EQ(D.SalImg.Px.C[1], 16);
    d_CntDens(D);
}

// Thirteen dominant count cells against twelve slots must stop rather than write past the list.
TEST(CntItgrDens, MoreDominantCellsThanTheListsHoldStop) {
    EXPECT_STOP(
        {
            Layer Y;
            for (int i = 0; i < 49; ++i) Y.T.KntDom[i] = i < 13 ? 1 : 0;
            for (int i = 0; i < 49; ++i) Y.T.SalDom[i] = 0;
            cntDens D;
            m_CntDens(&D, 49);   // room 12
            CNTDENS(Y.T, Y.L, &D);
        },
        1, "CNTDENS KntDom\\] exceeds alloc 13 > 12");
}

// ---------------------------------------------------------------- statistics

TEST(CntTxtAly, NoCellAboveTheCutGivesZeros) {
    // Values not above 0.01 count as zero, so no cell remains; every statistic, including the
    // preset men 7, is reset to 0.
    std::vector<float> v = {0, 0.01f, 0, 0.005f};
    statMapBis S;
    S.men = 7;
    ff_CntTxtAlyBis(v.data(), 4, &S);
    EXPECT_EQ(S.prpNoz, 0.0f);
    EXPECT_EQ(S.men, 0.0f);
    EXPECT_EQ(S.min, 0.0f);
    EXPECT_EQ(S.max, 0.0f);
    EXPECT_EQ(S.sdv, 0.0f);
}

// Statistics run over the nonzero cells only: mean of 0.5 and 1.0 is 0.75, deviation sqrt((0.25^2
// + 0.25^2) / 2) = 0.25, while prpNoz divides by all 8 cells.
TEST(CntTxtAly, TwoCellsAmongZeros) {
    std::vector<float> v = {0, 0.5f, 0, 0, 1.0f, 0, 0, 0};
    statMapBis S;
    ff_CntTxtAlyBis(v.data(), 8, &S);
    EXPECT_FLOAT_EQ(S.prpNoz, 2.0f / 8);
    EXPECT_FLOAT_EQ(S.men, 0.75f);
    EXPECT_FLOAT_EQ(S.sdv, 0.25f);
    EXPECT_FLOAT_EQ(S.min, 0.5f);
    EXPECT_FLOAT_EQ(S.max, 1.0f);
}

TEST(CntTxtAly, SevenMapsAndTheirPrinter) {
    Layer Y;
    for (int i = 0; i < 49; ++i) {
        Y.T.Knt[i] = i == 3 ? 6 : 0;
        Y.T.Blk[i] = i == 3 ? 0 : 1;
        Y.T.MOBS.Vrt[i] = Y.T.MOBS.Hor[i] = Y.T.MOBS.Axi[i] = Y.T.MOBS.Uni[i] = 0;
        Y.T.MOBS.Nil[i] = i < 7 ? 0.5f : 0;
    }
    otxMAPsts S;
    // Seven maps are summarised and printed in the order Knt, Blk, Nil, Vrt, Hor, Axi, Uni, four
    // decimals each.
    f_CntTxtAlyMaps(Y.T, 49, &S);
    EXPECT_FLOAT_EQ(S.Knt.prpNoz, 1.0f / 49);
    EXPECT_FLOAT_EQ(S.Knt.men, 6.0f);
    EXPECT_FLOAT_EQ(S.Blk.prpNoz, 48.0f / 49);
    EXPECT_FLOAT_EQ(S.Nil.prpNoz, 7.0f / 49);
    EXPECT_EQ(S.Vrt.prpNoz, 0.0f);
    const std::string out = kt::CaptureStdout([&] { DispOtxMAPsts(S, "img"); });
    EXPECT_EQ(out,
              "Contour textures img\n"
              "\tKnt  prpNoz 0.0204   mmm 6.0000 6.0000 6.0000   sdv 0.0000\n"
              "\tBlk  prpNoz 0.9796   mmm 1.0000 1.0000 1.0000   sdv 0.0000\n"
              "\tNil  prpNoz 0.1429   mmm 0.5000 0.5000 0.5000   sdv 0.0000\n"
              "\tVrt  prpNoz 0.0000   mmm 0.0000 0.0000 0.0000   sdv 0.0000\n"
              "\tHor  prpNoz 0.0000   mmm 0.0000 0.0000 0.0000   sdv 0.0000\n"
              "\tAxi  prpNoz 0.0000   mmm 0.0000 0.0000 0.0000   sdv 0.0000\n"
              "\tUni  prpNoz 0.0000   mmm 0.0000 0.0000 0.0000   sdv 0.0000\n");
    // Deviation from the means only where more than 4 contours lie.
    otxMAPsts M;
    M.Vrt.men = 0.1f;
    M.Hor.men = 0.2f;
    M.Axi.men = 0.3f;
    M.Uni.men = 0.4f;
    M.Nil.men = 0.25f;
    std::vector<float> D(49, -1);
    // Only cell 3 has more than 4 contours; with all five orientation maps 0 there, its deviation
    // is the sum of the five means, and every other cell is overwritten from -1 with 0.
    f_CntTxtAlyDiffs(Y.T, 49, M, D.data());
    EXPECT_FLOAT_EQ(D[3], 0.1f + 0.2f + 0.3f + 0.4f + 0.25f);
    EXPECT_EQ(D[4], 0.0f);
}

TEST(CntTxtAly, TexturesAtPoints) {
    // Layer 4 x 5 over a level of 30 x 40: factors 3/30, 4/40.
    const int szLev[2] = {30, 40}, szLay[2] = {4, 5};
    sclLevToLay S;
    i_ItgrSclLevToLay(szLev, szLay, &S);
    oriBisArr O, Out;
    m_OriBisArr(&O, 20);
    m_OriBisArr(&Out, 2);
    for (int i = 0; i < 20; ++i) {
        O.Vrt[i] = (float)i;
        O.Hor[i] = 100.0f + (float)i;
        O.Nil[i] = 200.0f + (float)i;
    }
    // (25, 35) -> cell (2, 3) = 13; (0, 0) -> 0.
    const float P[4] = {25, 35, 0, 0};
    // A point maps to cell floor(row * 3/30), floor(col * 4/40): (25, 35) gives (2, 3), index 2 *
    // 5 + 3 = 13, so each output takes entry 13 of its array.
    f_CntTxtAtPts(P, 2, O, S, &Out);
    EXPECT_EQ(Out.Vrt[0], 13.0f);
    EXPECT_EQ(Out.Hor[0], 113.0f);
    EXPECT_EQ(Out.Nil[0], 213.0f);
    EXPECT_EQ(Out.Vrt[1], 0.0f);
    d_OriBisArr(Out);
    d_OriBisArr(O);
}
