// Texture blobs: labelling, box appending, the blob driver, layer-to-image
// boxes and the blob list on file.
#include "A_CONT/Itgr/Blob/BlobExtr.h"

#include <gtest/gtest.h>

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_CONT/Itgr/Blob/BlobIO.h"
#include "testutil/TestUtil.h"

namespace {

dimYtgLay Lay(int rows, int cols) {
    dimYtgLay L;
    L.szLay[0] = rows;
    L.szLay[1] = cols;
    L.nRix = rows * cols;
    L.szFll[0] = 16 * (rows + 1) / 2;
    L.szFll[1] = 16 * (cols + 1) / 2;
    L.fct[0] = L.fct[1] = 1.0f;
    L.sizWin = 16;
    L.bInit = 1;
    return L;
}

// Texture maps of a layer held in vectors (no raster needed).
struct Maps {
    txcMaps T;
    std::vector<int16_t> Knt, Blk;
    std::vector<float> F[13];
    Maps(int rows, int cols) {
        const size_t n = (size_t)rows * cols;
        T.szLay[0] = rows;
        T.szLay[1] = cols;
        Knt.assign(n, 0);
        Blk.assign(n, 0);
        for (auto& f : F) f.assign(n, 0.0f);
        T.Knt = Knt.data();
        T.Blk = Blk.data();
        for (int k = 0; k < 7; ++k) *T.MOBS.Rack[k] = F[k].data();
        T.Saly = F[7].data();
        T.nAll = T.nAllSet = (int)n;
    }
};

// A whole pipeline for one layer: work record, components and output.
struct Blobs {
    dimYtgLay L;
    wkbBlobDet W;
    blobENS E;
    blobOUT O;
    Blobs(int rows, int cols) : L(Lay(rows, cols)) {
        m_WkbBlobDet(&W, L);
        m_BlobENS(&E, L.szLay);
        m_BlobOUT(&O, L.nRix);
    }
    ~Blobs() {
        d_BlobOUT(O);
        d_BlobENS(E);
        d_WkbBlobDet(W);
    }
};

void Set(std::vector<float>& m, int cols, int r, int c, float v) { m[(size_t)r * cols + c] = v; }

}  // namespace

TEST(BlobLabel, NoCountAboveZeroGivesNoBox) {
    Blobs B(9, 13);
    Maps M(9, 13);
    M.Knt[4 * 13 + 4] = 0;
    f_BlobDknt(M.Knt.data(), M.T.szLay, &B.W.Map, &B.E.CC1);
    EXPECT_EQ(B.E.CC1.CoCo.nCC, 0);
    f_BlobBboxApnd(B.E.CC1.CoCo, B.E.CC1.Bbox, 0, 117 / 4, BLOBknt, M.T.Saly, &B.O);
    EXPECT_EQ(B.O.nBoxLast, 0);
    EXPECT_EQ(B.O.ntBox, 0);
    // The whole driver on empty maps: no box of any type.
    BLOBORI(M.T, &B.W, prmBlob(), &B.E, &B.O);
    EXPECT_EQ(B.O.ntBox, 0);
    for (int t = 0; t < BLOBNtyp; ++t) EXPECT_EQ(B.O.nBoxTyp[t], 0) << t;
}

TEST(BlobLabel, CheckerboardOfIsolatedCellsIsLabelled) {
    // 24 separate components in a 9 x 13 layer, more than an eighth of its cells.
    Blobs B(9, 13);
    std::vector<float> m(117, 0.0f);
    for (int r = 1; r < 9; r += 2)
        for (int c = 1; c < 13; c += 2) Set(m, 13, r, c, 1.0f);
    f_BlobDetc(m.data(), &B.W, 0.5f, prmCoCo());
    EXPECT_EQ(B.W.CoCo.nCC, 24);
    EXPECT_EQ(B.W.Bbox.nReg, 24);
    EXPECT_EQ(B.W.CoCo.bIxXtrd, 0);   // reset for the next labelling
    f_BlobDetc(m.data(), &B.W, 0.5f, prmCoCo());
    EXPECT_EQ(B.W.CoCo.nCC, 24);
}

TEST(BlobAppend, MinimumAreaKeptWalkStopsAtTheFirstSmaller) {
    Blobs B(10, 10);
    std::vector<float> m(100, 0.0f), sal(100, 0.0f);
    for (int c = 3; c <= 6; ++c) Set(m, 10, 1, c, 1.0f);    // area 4, first interior row
    for (int c = 1; c <= 3; ++c) Set(m, 10, 4, c, 1.0f);    // area 3
    Set(m, 10, 7, 7, 1.0f);                                  // area 1
    Set(sal, 10, 4, 1, 0.9f);
    Set(sal, 10, 4, 2, 0.3f);
    f_BlobDetc(m.data(), &B.W, 0.5f, prmCoCo());
    ASSERT_EQ(B.W.CoCo.nCC, 3);
    f_BlobBboxApnd(B.W.CoCo, B.W.Bbox, 3, 6, BLOBnil, sal.data(), &B.O);
    ASSERT_EQ(B.O.nBoxLast, 2);
    ASSERT_EQ(B.O.ntBox, 2);
    EXPECT_EQ(B.O.Box.nBox, 2);
    // The largest first: row 1, columns 3..6, touching the first interior row.
    EXPECT_EQ(B.O.Box.Top[0], 1);
    EXPECT_EQ(B.O.Box.Lef[0], 3);
    EXPECT_EQ(B.O.Box.Rit[0], 6);
    EXPECT_EQ(B.O.Asp.Bord[0], 1);
    EXPECT_EQ(B.O.Asp.Typ[0], 3.0f);
    EXPECT_EQ(B.O.Asp.Are[0], 4.0f);
    EXPECT_FLOAT_EQ(B.O.Asp.ShrAre[0], 4.0f / 8);
    EXPECT_FLOAT_EQ(B.O.Asp.ShrBox[0], 4.0f / 100);
    EXPECT_EQ(B.O.Asp.Bord[1], 4);   // column 1: the left side with margin 1
    EXPECT_FLOAT_EQ(B.O.Asp.Ken[1], 1.2f / 3);
    EXPECT_EQ(B.O.Asp.Are[1], 3.0f);
    // A minimum area of 4 keeps only the first; 5 keeps none.
    B.O.ntBox = 0;
    f_BlobBboxApnd(B.W.CoCo, B.W.Bbox, 4, 6, BLOBnil, sal.data(), &B.O);
    EXPECT_EQ(B.O.ntBox, 1);
    B.O.ntBox = 0;
    f_BlobBboxApnd(B.W.CoCo, B.W.Bbox, 5, 6, BLOBnil, sal.data(), &B.O);
    EXPECT_EQ(B.O.ntBox, 0);
    EXPECT_EQ(B.O.nBoxLast, 0);
}

TEST(BlobDriver, HundredCellLayerCapsTheBoxesPerType) {
    // 16 isolated cells (the most a 10 x 10 layer holds) in the count and blank maps.
    Blobs B(10, 10);
    Maps M(10, 10);
    for (int r = 1; r < 9; r += 2)
        for (int c = 1; c < 9; c += 2) {
            M.Knt[(size_t)r * 10 + c] = 5;
            M.Blk[(size_t)r * 10 + c] = 1;
        }
    prmBlob P;
    P.minAre = 1;
    BLOBORI(M.T, &B.W, P, &B.E, &B.O);
    EXPECT_EQ(B.O.nBoxTyp[0], 16);   // at most 100 / 4 = 25
    EXPECT_EQ(B.O.nBoxTyp[1], 6);    // at most 100 / 16 = 6
    EXPECT_EQ(B.O.ntBox, 22);
    EXPECT_EQ(B.O.Box.nBox, 22);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(B.O.Asp.Typ[i], 1.0f);
    for (int i = 16; i < 22; ++i) EXPECT_EQ(B.O.Asp.Typ[i], 2.0f);
    // The cap itself: 16 components, at most two boxes.
    B.O.ntBox = 0;
    f_BlobBboxApnd(B.E.CC1.CoCo, B.E.CC1.Bbox, 0, 2, BLOBknt, M.T.Saly, &B.O);
    EXPECT_EQ(B.O.ntBox, 2);
}

TEST(BlobDriver, SaliencyIsTunedAndWrittenBack) {
    Blobs B(9, 9);
    Maps M(9, 9);
    std::vector<float>& S = M.F[7];
    Set(S, 9, 4, 4, 1.0f);
    Set(S, 9, 4, 5, 0.5f);
    Set(S, 9, 4, 3, 0.1f);   // below 0.2 x 1.0 in the same component
    Set(S, 9, 2, 2, 0.15f);  // also in the one interior component at threshold 0
    prmBlob P;
    BLOBORI(M.T, &B.W, P, &B.E, &B.O);
    EXPECT_EQ(S[4 * 9 + 3], 0.0f);
    EXPECT_EQ(S[2 * 9 + 2], 0.0f);
    EXPECT_EQ(S[4 * 9 + 5], 0.5f);
    ASSERT_EQ(B.O.nBoxTyp[7], 1);
    const int k = B.O.ntBox - 1;
    EXPECT_EQ(B.O.Asp.Typ[k], 8.0f);
    EXPECT_EQ(B.O.Box.Lef[k], 4);
    EXPECT_EQ(B.O.Box.Rit[k], 5);
    EXPECT_FLOAT_EQ(B.O.Asp.Ken[k], 0.75f);
    // Count map empty: the saliency blob of area 2 passes its minimum area 2.
    EXPECT_EQ(B.O.nBoxTyp[0], 0);
}

TEST(BlobDriver, EmptyLayerAndFullOutputStop) {
    int sz[2] = {0, 3};
    EXPECT_ABORT(
        {
            Blobs B(3, 3);
            std::vector<int16_t> K(9, 0);
            f_BlobDknt(K.data(), sz, &B.W.Map, &B.E.CC1);
        },
        "nRix not larger zero");
    EXPECT_ABORT(
        {
            Blobs B(10, 10);
            std::vector<float> m(100, 0.0f);
            Set(m, 10, 3, 3, 1.0f);
            Set(m, 10, 6, 6, 1.0f);
            f_BlobDetc(m.data(), &B.W, 0.5f, prmCoCo());
            blobOUT O;
            m_BlobOUT(&O, 1);
            f_BlobBboxApnd(B.W.CoCo, B.W.Bbox, 0, 6, BLOBnil, m.data(), &O);
        },
        "f_BlobBboxApnd: bboxes exceed allo");
}

// ---------------------------------------------------------------- image boxes

TEST(BlobToImage, LayerBoxWidenedByTheWindow) {
    dimYtgLay L = Lay(9, 9);
    bbxL A, Z;
    m_BboxL(&A, 2);
    m_BboxL(&Z, 2);
    A.Top[0] = 2; A.Bot[0] = 3; A.Lef[0] = 0; A.Rit[0] = 5;
    A.Top[1] = 1; A.Bot[1] = 1; A.Lef[1] = 1; A.Rit[1] = 1;
    A.nBox = 2;
    Z.nBox = 7;
    f_BboxLayToImgInt(A, L, &Z);
    ASSERT_EQ(Z.nBox, 2);
    EXPECT_EQ(Z.Top[0], -6);
    EXPECT_EQ(Z.Bot[0], 26);
    EXPECT_EQ(Z.Lef[0], -8);
    EXPECT_EQ(Z.Rit[0], 5 + 16 + 8 - 1);
    // Factors 8 and 2.5 (rounded half away from zero).
    L.fct[0] = 8.0f;
    L.fct[1] = 2.5f;
    f_BboxLayToImgInt(A, L, &Z);
    EXPECT_EQ(Z.Top[0], 16 - 8);
    EXPECT_EQ(Z.Rit[0], 13 + 23);   // 12.5 -> 13
    EXPECT_EQ(Z.Lef[1], 3 - 8);     // 2.5 -> 3
    d_BboxL(Z);
    d_BboxL(A);
}

TEST(BlobToImage, OutputCopiesAspectsAndCounts) {
    Blobs B(10, 10);
    Maps M(10, 10);
    M.Knt[3 * 10 + 3] = M.Knt[3 * 10 + 4] = 4;
    M.F[7][3 * 10 + 3] = 0.5f;
    BLOBORI(M.T, &B.W, prmBlob(), &B.E, &B.O);
    ASSERT_EQ(B.O.ntBox, 1);
    blobOUT I;
    m_BlobOUT(&I, 100);
    f_BlobOutLayToImg(B.O, B.L, &I);
    EXPECT_EQ(I.ntBox, 1);
    EXPECT_EQ(I.Box.nBox, 1);
    EXPECT_EQ(I.nBoxTyp[0], 1);
    EXPECT_EQ(I.Box.Top[0], 3 - 8);
    EXPECT_EQ(I.Box.Rit[0], 4 + 23);
    EXPECT_EQ(I.Asp.Typ[0], 1.0f);
    EXPECT_FLOAT_EQ(I.Asp.Ken[0], 0.25f);
    EXPECT_EQ(I.Asp.Are[0], 2.0f);
    EXPECT_EQ(I.Asp.IxCC[0], B.O.Asp.IxCC[0]);
    d_BlobOUT(I);
}

// ---------------------------------------------------------------- file

TEST(BlobFile, RoundTripAndLayout) {
    blobOUT S, R;
    m_BlobOUT(&S, 8);
    m_BlobOUT(&R, 8);
    for (int i = 0; i < 3; ++i) {
        S.Box.Top[i] = -6 + i;
        S.Box.Bot[i] = 26 + i;
        S.Box.Lef[i] = 3 * i;
        S.Box.Rit[i] = 40 + i;
        S.Asp.Typ[i] = (float)(i + 1);
        S.Asp.Are[i] = 10.0f + (float)i;
        S.Asp.ShrAre[i] = 0.1f * (float)i;
        S.Asp.ShrBox[i] = 0.2f * (float)i;
        S.Asp.Ken[i] = 0.3f * (float)i;
        S.Asp.Bord[i] = (uint8_t)(11 + i);
        S.Asp.IxCC[i] = 7 - i;
    }
    S.Box.nBox = S.ntBox = 3;
    const std::string p = kt::TempPath("blob.bin");
    FILE* f = fopen(p.c_str(), "wb");
    wb_BlobOut(f, S);
    fclose(f);
    const auto b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 4u + 41u * 3);
    EXPECT_EQ(kt::I32At(b, 0), 3);
    EXPECT_EQ(kt::I32At(b, 4), -6);                     // first top
    EXPECT_EQ(kt::I32At(b, 4 + 12), 26);                // first bottom
    EXPECT_FLOAT_EQ(kt::F32At(b, 52 + 4), 2.0f);        // second type
    EXPECT_FLOAT_EQ(kt::F32At(b, 52 + 48 + 8), 0.6f);   // third mean saliency
    EXPECT_EQ(b[52 + 60 + 1], 12);                      // second border code
    EXPECT_EQ(kt::I32At(b, 52 + 63 + 8), 5);            // third component
    f = fopen(p.c_str(), "rb");
    rb_BlobOut(f, &R);
    fclose(f);
    ASSERT_EQ(R.ntBox, 3);
    EXPECT_EQ(R.Box.nBox, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R.Box.Top[i], S.Box.Top[i]);
        EXPECT_EQ(R.Box.Rit[i], S.Box.Rit[i]);
        EXPECT_EQ(R.Asp.Typ[i], S.Asp.Typ[i]);
        EXPECT_EQ(R.Asp.Are[i], S.Asp.Are[i]);
        EXPECT_EQ(R.Asp.ShrAre[i], S.Asp.ShrAre[i]);
        EXPECT_EQ(R.Asp.ShrBox[i], S.Asp.ShrBox[i]);
        EXPECT_EQ(R.Asp.Ken[i], S.Asp.Ken[i]);
        EXPECT_EQ(R.Asp.Bord[i], S.Asp.Bord[i]);
        EXPECT_EQ(R.Asp.IxCC[i], S.Asp.IxCC[i]);
    }
    // A target with room for 2 refuses the 3 stored boxes.
    EXPECT_STOP(
        {
            blobOUT Q;
            m_BlobOUT(&Q, 2);
            FILE* g = fopen(p.c_str(), "rb");
            rb_BlobOut(g, &Q);
        },
        1, "rb_BboxL");
    d_BlobOUT(R);
    d_BlobOUT(S);
}

TEST(BlobFile, BoxCountOtherThanNtBoxWritesNothing) {
    const std::string p = kt::TempPath("blob_bad.bin");
    EXPECT_ABORT(
        {
            blobOUT S;
            m_BlobOUT(&S, 4);
            S.Box.nBox = 2;
            S.ntBox = 3;
            FILE* f = fopen(p.c_str(), "wb");
            wb_BlobOut(f, S);
        },
        "wb_BlobOut: nBbox not same ");
    EXPECT_EQ(kt::ReadBytes(p).size(), 0u);
}

TEST(BlobFile, TextAndPrinter) {
    blobOUT S;
    m_BlobOUT(&S, 4);
    S.Box.Top[0] = 1; S.Box.Bot[0] = 2; S.Box.Lef[0] = 3; S.Box.Rit[0] = 4;
    S.Box.nBox = S.ntBox = 1;
    const std::string p = kt::TempPath("blob.txt");
    FILE* f = fopen(p.c_str(), "w");
    wt_BlobOut(f, S);
    fclose(f);
    const auto b = kt::ReadBytes(p);
    EXPECT_EQ(std::string(b.begin(), b.end()), "1\n1 2 3 4 \n");
    S.Asp.Typ[0] = 8;
    S.Asp.Ken[0] = 0.5f;
    const std::string out = kt::CaptureStdout([&] { DispBlobOUT(S, "blobs"); });
    EXPECT_NE(out.find("blobs"), std::string::npos);
    EXPECT_NE(out.find("Typ"), std::string::npos);
    EXPECT_NE(out.find("Ken"), std::string::npos);
    d_BlobOUT(S);
}
