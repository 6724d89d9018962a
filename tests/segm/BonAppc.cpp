// Boundary appearance and contrast: sampling, mean colour and grey, grey
// difference of a depth, contrast statistics and threshold, grey spread,
// crowdedness, and the two one-level drivers.
#include "B_BON/Proc/BonAppc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_BON/Proc/BonTree.h"
#include "B_BON/Proc/BonTxt.h"
#include "BonFixture.h"
#include "testutil/TestUtil.h"

using kt::BonLev;
using kt::CoCoRec;

namespace {

// Boundaries of n[k] pixels along row k + 1 from column 0 of a map of 40 columns.
void RowBoundaries(bonDet* B, const std::vector<int>& n) {
    // One blank row above and one below the boundary rows: boundary k sits on row k + 1, so {9,
    // 10, 30} gives a map of 5 rows by 40 columns, as the contrast map of the sampling test has.
    B->szM[0] = (int)n.size() + 2;
    B->szM[1] = 40;
    B->nBon = (int)n.size();
    int at = 0;
    for (size_t k = 0; k < n.size(); ++k) {
        B->Npx[k] = n[k];
        // All boundaries share one pixel list, and Anf[k] is where boundary k starts in it.
        B->Anf[k] = at;
        for (int i = 0; i < n[k]; ++i, ++at) {
            B->Pix.R[at] = (int16_t)(k + 1);
            B->Pix.C[at] = (int16_t)i;
        }
    }
    // The closing entry makes Anf[k + 1] - Anf[k] equal Npx[k] for the last boundary too; for {9,
    // 10, 30} Anf is 0, 9, 19, 49.
    B->Anf[n.size()] = at;
}

// Single-pixel boundaries along row 1 (every other column) with the given contrasts.
struct CtrLevel {
    std::vector<std::string> rows;
    std::unique_ptr<CoCoRec> R;
    BonLev L{256};
    std::vector<uint8_t> ctr;
    explicit CtrLevel(const std::vector<int>& v) {
        // '#' only at odd columns, with '.' between, so each value becomes a separate one-pixel
        // boundary.
        std::string mid(2 * v.size() + 1, '.');
        for (size_t k = 0; k < v.size(); ++k) mid[2 * k + 1] = '#';
        rows = {std::string(mid.size(), '.'), mid, std::string(mid.size(), '.')};
        R.reset(new CoCoRec(rows));
        kt::TraceMap(*R, &L.B);
        ctr.assign(3 * mid.size(), 0);
        // Row 1 starts at offset mid.size(), so boundary k's contrast lands on its own pixel at
        // column 2k + 1; every other cell stays 0.
        for (size_t k = 0; k < v.size(); ++k) ctr[mid.size() + 2 * k + 1] = (uint8_t)v[k];
        // Sampling must fill CtrBon before the analysis derives the level statistics that the
        // tests read.
        f_BonCtrRng(ctr.data(), R->S.szM, &L.B);
        f_BonCtrAly(&L.B);
    }
};

}  // namespace

TEST(BonSampling, NineTenThirtyPixels) {
    BonLev L(256);
    RowBoundaries(&L.B, {9, 10, 30});
    std::vector<uint8_t> ctr(5 * 40, 0);
    for (int i = 0; i < 40; ++i) {
        // Row 1 holds 0, 1, 4, .., 64 over the nine pixels, summing to 204; row 2 repeats i * i,
        // so its even offsets sum to 0 + 4 + 16 + 36 + 64 = 120.
        ctr[1 * 40 + i] = (uint8_t)(i < 16 ? i * i : 0);
        ctr[2 * 40 + i] = (uint8_t)(i < 16 ? i * i : 0);
        // Every third pixel of the 30 gives 2 * (0 + 3 + .. + 27) = 270; the sampling step grows
        // with the pixel count: 1, 2, then 3.
        ctr[3 * 40 + i] = (uint8_t)(2 * i);
    }
    f_BonCtrRng(ctr.data(), L.B.szM, &L.B);
    EXPECT_EQ(L.B.CtrBon[0], 204 / 9);  // all nine
    EXPECT_EQ(L.B.CtrBon[1], 120 / 5);  // offsets 0, 2, 4, 6, 8
    EXPECT_EQ(L.B.CtrBon[2], 270 / 10); // offsets 0, 3, .., 27
    EXPECT_EQ(L.B.Ctr.min, 22);
    EXPECT_EQ(L.B.Ctr.max, 27);
    // The level mean of 22, 24 and 27 is 73 / 3 = 24.
    EXPECT_EQ(L.B.Ctr.men, (22 + 24 + 27) / 3);
    EXPECT_EQ(L.B.bCtr, 1);
}

TEST(BonAppc, MeanColourGreyAndLevelMean) {
    BonLev L(64);
    RowBoundaries(&L.B, {2, 1});
    std::vector<uint8_t> rgb(4 * 40 * 3, 0);
    auto set = [&](int r, int c, int R, int G, int B) {
        size_t p = 3 * ((size_t)r * 40 + c);
        rgb[p] = (uint8_t)R;
        rgb[p + 1] = (uint8_t)G;
        rgb[p + 2] = (uint8_t)B;
    };
    set(1, 0, 10, 20, 30);
    set(1, 1, 21, 41, 61);
    set(2, 0, 255, 255, 255);
    f_BonAppc(rgb.data(), L.B.szM, &L.B);
    // The two pixels sum to 31, 61 and 91, and the integer means are 15, 30 and 45.
    EXPECT_EQ(L.B.Rgb.R[0], 15);
    EXPECT_EQ(L.B.Rgb.G[0], 30);
    EXPECT_EQ(L.B.Rgb.B[0], 45);
    // (int)(0.299 * 31 + 0.587 * 61 + 0.114 * 91) = 54, then / 2.
    EXPECT_EQ(L.B.GryBon[0], 27);
    EXPECT_EQ(L.B.GryBon[1], 255);
    // (27 + 255) / 2 = 141.
    EXPECT_EQ(L.B.Gry.men, (27 + 255) / 2);
    EXPECT_EQ(L.B.Rgb.nEnt, 2);
    L.B.Anf[1] = 3;  // a start list that does not match the counts
    // The failing assertion shows that f_BonAppc checks its running pixel position against each
    // Anf entry.
    EXPECT_ABORT(f_BonAppc(rgb.data(), L.B.szM, &L.B), "Assertion `af==Anf\\[i\\]' failed");
}

TEST(BonCtr, ThresholdCases) {
    struct {
        const char* name;
        std::vector<int> ctr;
        int men, dev, low;
    } cases[] = {
        {"mean 10, spread 4", {6, 14}, 10, 4, 8},
        {"mean 3, spread 7.9", {0, 0, 0, 0, 0, 0, 0, 24}, 3, 7, 2},
        {"mean 2 raised to 2", {0, 0, 0, 0, 0, 0, 0, 16}, 2, 5, 2},
        {"mean 1 without spread", {1, 1}, 1, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CtrLevel T(c.ctr);
        ASSERT_EQ(T.L.B.nBon, (int)c.ctr.size());
        // For {6, 14}: mean 10, and the root of (16 + 16) / 2 gives spread 4; for seven zeros and
        // 24: mean 3, and (7 * 9 + 441) / 8 = 63 gives 7.94, truncated to 7.
        EXPECT_EQ(T.L.B.Ctr.men, c.men);
        EXPECT_EQ(T.L.B.Ctr.dev, c.dev);
        EXPECT_EQ(T.L.B.Ctr.low, c.low);
    }
    CtrLevel T({6, 14});
    // Lowering min after the analysis shows that the threshold is taken from the stored Ctr
    // fields.
    T.L.B.Ctr.min = 3;
    uint8_t thr = 0;
    f_BonCtrThres(T.L.B, &thr);
    EXPECT_EQ(thr, 7);  // (10 + 3) / 2 = 6.5 rounds up
}

TEST(BonCtr, EmptyAndSingleLevels) {
    BonLev L(16);
    // Stale 9s show that a level with no boundaries writes 0 into dev and low instead of leaving
    // them.
    L.B.Ctr.dev = L.B.Ctr.low = 9;
    L.B.Gry.dev = 9;
    std::vector<uint8_t> img(3 * 9, 0);
    int sz[2] = {3, 3};
    f_BonAppc(img.data(), sz, &L.B);
    f_BonCtrRng(img.data(), sz, &L.B);
    f_BonCtrAly(&L.B);
    f_BonGryVby(&L.B);
    EXPECT_EQ(L.B.Gry.men, 0);
    EXPECT_EQ(L.B.Ctr.men, 0);
    // With no boundaries the extremes keep their start values, 255 for min and 0 for max.
    EXPECT_EQ(L.B.Ctr.min, 255);
    EXPECT_EQ(L.B.Ctr.max, 0);
    EXPECT_EQ(L.B.Ctr.low, 0);
    EXPECT_EQ(L.B.Ctr.dev, 0);
    EXPECT_EQ(L.B.Gry.dev, 0);
    CtrLevel One({40});
    EXPECT_EQ(One.L.B.Ctr.men, 40);
    // One boundary gives its own value as the mean, but low stays 0.
    EXPECT_EQ(One.L.B.Ctr.low, 0);
}

TEST(BonGryVby, SpreadAndFirstExtremes) {
    BonLev L(64);
    L.B.nBon = 4;
    // Grey 10 occurs at indices 1 and 3; ixMn 1 shows that the first one is kept.
    uint8_t g[4] = {30, 10, 50, 10};
    for (int k = 0; k < 4; ++k) L.B.GryBon[k] = g[k];
    L.B.Gry.men = 25;
    std::string out;
    // bDISP 4 turns on the one-line print checked below.
    bDISP = 4;
    out = kt::CaptureStdout([&] { f_BonGryVby(&L.B); });
    bDISP = 0;
    EXPECT_EQ(L.B.Gry.min, 10);
    EXPECT_EQ(L.B.Gry.ixMn, 1);
    EXPECT_EQ(L.B.Gry.max, 50);
    EXPECT_EQ(L.B.Gry.ixMx, 2);
    // (25 + 225 + 625 + 225) / 4 = 275: root 16.58.
    EXPECT_EQ(L.B.Gry.dev, 16);
    // The printed 9 and 41 are the mean 25 less and plus the spread 16.
    EXPECT_EQ(out, "f_BonGryVby \t[   4 bons]  10_  9 <25>  41_ 50\n");
}

TEST(BonAppcTop, GreyDifferenceOfOneDepth) {
    CoCoRec R(kt::ThreeBlobs());
    BonLev L(64);
    kt::TraceMap(R, &L.B, kt::AllAreas(), 0);
    // BgDth[d] marks where the boundaries of depth d begin in the one list; depth 1 is traced
    // after depth 0 and appended.
    L.B.BgDth[1] = L.B.nBon;
    kt::TraceMap(R, &L.B, kt::AllAreas(), 1, false);
    L.B.BgDth[2] = L.B.nBon;
    for (int k = 0; k < L.B.nBon; ++k) L.B.GryBon[k] = 50;
    for (int c = 0; c < 3; ++c) {
        // Equal channels of 0, 100 and 200 make each fleck's grey equal that value, since the grey
        // weights sum to 1.
        R.S.BytCC[3 * c] = (uint8_t)(100 * c);
        R.S.BytCC[3 * c + 1] = (uint8_t)(100 * c);
        R.S.BytCC[3 * c + 2] = (uint8_t)(100 * c);
    }
    // Only depth 1 is written: each difference is its fleck's grey less the boundary grey 50, so
    // 0, 100 and 200 give -50, 50 and 150 at indices 3 to 5.
    f_BonAppcTop(nullptr, R.S, &L.B, 1);
    EXPECT_FLOAT_EQ(L.B.GryDifTop[0], 0.0f);  // depth 0 untouched
    EXPECT_FLOAT_EQ(L.B.GryDifTop[3], -50.0f);
    EXPECT_FLOAT_EQ(L.B.GryDifTop[4], 50.0f);  // grey 100 of the second fleck, less 50
    EXPECT_FLOAT_EQ(L.B.GryDifTop[5], 150.0f);
    // A depth-0 mark inside the depth-1 range trips the depth assertion.
    L.B.Dth[4] = 0;
    EXPECT_ABORT(f_BonAppcTop(nullptr, R.S, &L.B, 1), "Assertion `depth incorrect somehow' failed");
}

TEST(BonCntCwd, SmallBoxesOnly) {
    BonLev L(64);
    L.B.szM[0] = 40;
    L.B.szM[1] = 300;
    L.B.nBon = 3;
    // Box 1 has area 257 and gets 0 rather than its cell count, while the boxes of area 256 and 1
    // read the layer.
    int16_t box[3][4] = {{0, 16, 0, 16}, {0, 1, 0, 257}, {20, 21, 30, 31}};  // areas 256, 257, 1
    for (int k = 0; k < 3; ++k) {
        L.B.Top[k] = box[k][0];
        L.B.Bot[k] = box[k][1];
        L.B.Lef[k] = box[k][2];
        L.B.Rit[k] = box[k][3];
        L.B.Cwd[k] = -9;
    }
    sclLevToLay s;
    s.fctVrt = 0.1f;
    s.fctHor = 0.1f;
    s.wthLay = 30;
    std::vector<int16_t> cnt(5 * 30, 0);
    cnt[0 * 30 + 0] = 4;   // centre (8, 8) -> cell (0, 0)
    cnt[2 * 30 + 3] = -2;  // centre (20, 30) -> cell (2, 3)
    int sz[2] = {40, 300};
    f_BonCntCwd(cnt.data(), s, &L.B, sz);
    EXPECT_EQ(L.B.Cwd[0], 4);
    EXPECT_EQ(L.B.Cwd[1], 0);
    EXPECT_EQ(L.B.Cwd[2], -2);
    EXPECT_EQ(L.B.bCwd, 1);
    // The level size passed in must equal the boundary map size.
    int bad[2] = {40, 299};
    EXPECT_ABORT(f_BonCntCwd(cnt.data(), s, &L.B, bad), "szLev\\[1\\]==zBon->szM\\[1\\]");
    // A layer width of 3 cannot hold cell column 3, so the call stops and reports the cell and the
    // scale.
    s.wthLay = 3;
    EXPECT_STOP(f_BonCntCwd(cnt.data(), s, &L.B, sz), 1,
                "f_BonCntCwd: rwLay   2 clLay   3, wthLay 3, szLev \\[40 300\\] sclFct "
                "\\[0.100 0.100\\]");
}

TEST(BonTree, BinaryMapToBoundariesWithBoxes) {
    std::vector<std::string> rows = kt::ThreeBlobs();
    std::vector<uint8_t> bw;
    for (auto& r : rows)
        for (char ch : r) bw.push_back(ch == '.' ? 0 : 1);
    int sz[2] = {7, 9};
    cocoDet C;
    C.nBytPerCC = 3;
    m_BWcoco(&C, sz);
    rccBbox R;
    m_RccBbox(&R, 16);
    BonLev L(64);
    i_BonDet(&L.B, sz);
    prmBonDet pb;
    i_BonLimArea(&pb, 1, 25000000);  // drops the single pixel
    BONfromBW(bw.data(), &C, &R, prmCoCo(), pb, &L.B);
    EXPECT_EQ(C.nCC, 3);
    EXPECT_EQ(R.nReg, 3);
    EXPECT_EQ(L.B.nBon, 2);
    EXPECT_EQ(L.B.bBbox, 1);
    EXPECT_EQ(L.B.Top[0], 1);
    EXPECT_EQ(L.B.Bot[0], 2);
    EXPECT_EQ(L.B.Lef[0], 1);
    EXPECT_EQ(L.B.Rit[0], 3);
    // IxCC records the component each kept boundary came from; after the drop the second boundary
    // points to component 2.
    EXPECT_EQ(L.B.IxCC[1], 2);
    d_RccBbox(R);
    d_BWcoco(C);
}

TEST(BonTree, OneLevelCharacterisation) {
    CtrLevel T({6, 14});
    bonDet& B = T.L.B;
    // The flags and the statistics are cleared first so that the assertions below can only pass if
    // BONPROC1LV recomputes them.
    B.bBbox = 0;
    B.bCtr = 0;
    B.Ctr = attVbyU{};
    imgMAPS M;
    std::vector<uint8_t> rgb(3 * T.ctr.size(), 0);
    // Each pixel's grey channels equal its contrast, so GryBon matches the contrasts 6 and 14, and
    // the grey mean and spread match too: 10 and 4.
    for (size_t p = 0; p < T.ctr.size(); ++p) rgb[3 * p] = rgb[3 * p + 1] = rgb[3 * p + 2] = T.ctr[p];
    M.RGB = rgb.data();
    M.Rng = T.ctr.data();
    M.szM[0] = B.szM[0];
    M.szM[1] = B.szM[1];
    BONPROC1LV(M, &B, 1);
    EXPECT_EQ(B.bBbox, 1);
    EXPECT_EQ(B.bBord, 1);
    // Three rows: within margin 1 every box touches top and bottom.
    EXPECT_EQ(B.BordVal[0], 103);  // and the left
    EXPECT_EQ(B.BordVal[1], 101);  // and the right
    EXPECT_EQ(B.GryBon[0], 6);
    EXPECT_EQ(B.GryBon[1], 14);
    EXPECT_EQ(B.Gry.men, 10);
    EXPECT_EQ(B.Gry.dev, 4);
    EXPECT_EQ(B.Gry.ixMn, 0);
    EXPECT_EQ(B.Ctr.men, 10);
    EXPECT_EQ(B.Ctr.low, 8);
    EXPECT_EQ(B.bCtr, 1);
}
