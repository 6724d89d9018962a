// Fleck threshold tree: a hand-worked two-tone map, regions of one grey value
// on a contrasting background, the threshold strategies,
// the nesting properties on random three-valued maps, capacity and count
// checks, the one-level drivers and the parameter helpers.
#include "A_SEGM/FleckHist/Tree/FLTTREZ.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "A_ANF/ImgMap/BinMap.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "A_SEGM/FleckHist/ThrOtsu.h"
#include "testutil/TestUtil.h"

namespace {

// Workbench, component and characteristic records of one tree run.
struct Tree {
    int sz[3];
    prmFlkm P;
    wkbFlkThr W;
    cocoDet C[DEPTH];
    histCharL H[DEPTH];
    Tree(int rows, int cols, int depth, int minPixNode, int strategy = 0) : sz{rows, cols, 0} {
        P.depth = (uint8_t)depth;
        P.minPixNode = minPixNode;
        P.thrStrgyD0 = (uint8_t)strategy;
        m_FlkThrWkb(&W, sz);
        for (int d = 0; d < depth; ++d) {
            C[d].nBytPerCC = 3;
            m_BWcoco(&C[d], sz);
            m_HistMapAtt(&H[d], rows * cols / 6);
        }
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() {
        for (int d = P.depth - 1; d >= 0; --d) {
            d_HistMapAtt(H[d]);
            d_BWcoco(C[d]);
        }
        d_FlkThrWkb(W);
    }
    void Run(const std::vector<uint8_t>& img) {
        u_CoCoSpcResetAssert(C, P.depth);
        FLTTREZ(img.data(), sz, P, &W, C, H);
    }
};

// 8 x 8: columns 0..3 grey 10, columns 4..7 grey 200.
std::vector<uint8_t> TwoTone() {
    std::vector<uint8_t> m(64);
    for (int i = 0; i < 64; ++i) m[i] = (i % 8) < 4 ? 10 : 200;
    return m;
}

// 16 x 16: rows 0..3 grey 20, rows 4..7 grey 40, rows 8..15 grey 60: two
// rising and two falling runs, so the peak analysis yields its thresholds.
// Otsu gives 40 (only 60 lies above it); the valley threshold 21 also puts
// 40 on the upper side.
std::vector<uint8_t> ThreeBands() {
    std::vector<uint8_t> m(256);
    for (int i = 0; i < 256; ++i) m[i] = i < 64 ? 20 : i < 128 ? 40 : 60;
    return m;
}

histChar1 Characteristics(const std::vector<uint8_t>& img) {
    int h[NBIN_HISTMAP];
    f_HistMapU(img.data(), (int)img.size(), h);
    histChar1 Hc;
    f_HistMapMen(h, (int)img.size(), &Hc.men);
    f_HistChar(h, (int)img.size(), &Hc);
    int rise[NBIN_HISTMAP], fall[NBIN_HISTMAP];
    wkbSigAly Wa;
    ms_SigAlyWkb(&Wa, rise, fall);
    f_HistPeaks(h, &Hc, Wa);
    return Hc;
}

int Otsu(const std::vector<uint8_t>& img) {
    int h[NBIN_HISTMAP];
    f_HistMapU(img.data(), (int)img.size(), h);
    return f_GlobThrOtsu(h, (int)img.size());
}

// Class map of depth 1: above an Otsu threshold (the last value of the lower
// class), at or above a valley or two-peak threshold.
std::vector<uint8_t> Thresholded(const std::vector<uint8_t>& img, int t, bool otsu) {
    std::vector<uint8_t> m(img.size());
    for (size_t i = 0; i < img.size(); ++i)
        m[i] = (otsu ? img[i] > (uint8_t)t : img[i] >= (uint8_t)t) ? 1 : 0;
    return m;
}

}  // namespace

// ---------------------------------------------------------------- hand-worked map

// Otsu gives 10, the last value of the lower class: the dark half is class
// 0, the bright half class 1, and each yields a fleck of its interior (rows
// 1..6, two columns each: the columns where the halves meet belong to none).
TEST(FleckTree, TwoToneMapSplitsIntoBothHalves) {
    Tree T(8, 8, 2, 6);
    T.Run(TwoTone());
    EXPECT_EQ(T.W.ixMin, 10);
    EXPECT_EQ(T.W.menG, 105);
    EXPECT_EQ(T.W.ixMax, 200);
    ASSERT_EQ(T.C[0].nCC, 2);
    EXPECT_EQ(T.C[0].nON, 24);
    EXPECT_FLOAT_EQ(T.C[0].fracON, 0.375f);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(T.C[0].Anf[k + 1] - T.C[0].Anf[k], 12) << k;
        for (int j = T.C[0].Anf[k]; j < T.C[0].Anf[k + 1]; ++j) {
            const int p = T.C[0].IxON[j], r = p / 8, c = p % 8;
            EXPECT_TRUE(r >= 1 && r <= 6) << p;
            // Raster order: the dark half's fleck comes first.
            EXPECT_TRUE(k == 0 ? (c == 1 || c == 2) : (c == 5 || c == 6)) << k << " " << p;
        }
        // A fleck of one grey value: Otsu finds no split and gives 0.
        EXPECT_EQ(T.H[0].ThrOts[k], 0) << k;
    }
    EXPECT_EQ(T.H[0].nProc, 2);
    // One value per fleck, all above 0: class 1 throughout, and a strip two
    // pixels wide has no interior.
    EXPECT_EQ(T.C[1].nCC, 0);
    EXPECT_EQ(T.W.Nflk[0], 2);
    EXPECT_EQ(T.W.Nflk[1], 0);
    EXPECT_EQ(T.W.ntFlk, 2);
    EXPECT_GE(T.W.durMs, 0);
}

// A region of one grey value on a contrasting background is split off,
// whichever is darker; at the deeper depth a fleck's lowest values (its
// Otsu threshold included) form class 2.
TEST(FleckTree, RegionOfOneGreyOnContrastingBackground) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark square" : "bright square");
        std::vector<uint8_t> img(24 * 24, dark ? 230 : 20);
        for (int r = 6; r < 18; ++r)
            for (int c = 6; c < 18; ++c) img[r * 24 + c] = dark ? 20 : 230;
        Tree T(24, 24, 2, 6);
        T.Run(img);
        ASSERT_EQ(T.C[0].nCC, 2);
        // The square's fleck: its 10 x 10 interior.
        int sq = -1;
        for (int k = 0; k < 2; ++k)
            if (T.C[0].Anf[k + 1] - T.C[0].Anf[k] == 100) sq = k;
        ASSERT_GE(sq, 0);
        for (int j = T.C[0].Anf[sq]; j < T.C[0].Anf[sq + 1]; ++j) {
            const int p = T.C[0].IxON[j], r = p / 24, c = p % 24;
            EXPECT_TRUE(r >= 7 && r <= 16 && c >= 7 && c <= 16) << p;
        }
    }
    // Deeper: a fleck of values 40 and 90 splits at its threshold 40, and the
    // pixels of value 40 are class 2.
    std::vector<uint8_t> img(16 * 16, 200);
    for (int r = 2; r < 14; ++r)
        for (int c = 2; c < 14; ++c) img[r * 16 + c] = c < 8 ? 40 : 90;
    Tree T(16, 16, 2, 6);
    T.Run(img);
    int k90 = -1;
    for (int k = 0; k < T.C[0].nCC; ++k)
        if (img[T.C[0].IxON[T.C[0].Anf[k]]] != 200) k90 = k;
    ASSERT_GE(k90, 0);
    ASSERT_EQ(T.H[0].ThrOts[k90], 40);
    ff_FlkThrs(img.data(), T.sz, T.C[0], T.H[0], &T.W);
    for (int j = T.C[0].Anf[k90]; j < T.C[0].Anf[k90 + 1]; ++j) {
        const int p = T.C[0].IxON[j];
        EXPECT_EQ(T.W.mapCls[p], img[p] == 40 ? 2 : 1) << p;
    }
}

// Four dark squares (grey 40, 24 x 24) on a background shaded from 120 at the
// left to 220 at the right. Otsu puts the squares alone in the lower class
// (40 is its last value), so depth 1 holds the four squares' interiors and
// the background; deeper, each square stays one fleck (one grey value) and
// the ramp splits in two, then four. The tonal mirror (255 - v: bright
// squares on a darker ramp) gives the same counts.
TEST(FleckTree, DarkSquaresOnShadedBackground) {
    const int n = 128;
    std::vector<uint8_t> img((size_t)n * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) img[(size_t)r * n + c] = (uint8_t)(120 + 100 * c / (n - 1));
    for (int q = 0; q < 4; ++q)
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 24; ++c)
                img[(size_t)(16 + 64 * (q / 2) + r) * n + 16 + 64 * (q % 2) + c] = 40;
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "bright squares" : "dark squares");
        std::vector<uint8_t> m = img;
        if (mirror)
            for (uint8_t& v : m) v = (uint8_t)(255 - v);
        const uint8_t sq = mirror ? 215 : 40;
        Tree T(n, n, 3, 6);
        T.Run(m);
        EXPECT_EQ(T.W.Nflk[0], 5);
        EXPECT_EQ(T.W.Nflk[1], 6);
        EXPECT_EQ(T.W.Nflk[2], 8);
        // Each square is a fleck of its 22 x 22 interior, at every depth
        // shrinking by one pixel a side.
        for (int d = 0; d < 3; ++d) {
            int squares = 0;
            for (int k = 0; k < T.C[d].nCC; ++k)
                squares += T.C[d].Anf[k + 1] - T.C[d].Anf[k] == (22 - 2 * d) * (22 - 2 * d) &&
                           m[T.C[d].IxON[T.C[d].Anf[k]]] == sq;
            EXPECT_EQ(squares, 4) << "depth " << d + 1;
        }
    }
}

TEST(FleckTree, DepthOneStillThresholdsLargeFlecks) {
    Tree T(8, 8, 1, 6);
    T.Run(TwoTone());
    EXPECT_EQ(T.C[0].nCC, 2);
    EXPECT_EQ(T.H[0].ThrOts[0], 0);
    EXPECT_EQ(T.H[0].ThrOts[1], 0);
    EXPECT_EQ(T.W.ntFlk, 2);
}

TEST(FleckTree, SmallFlecksEndTheirBranch) {
    // minPixNode above the flecks' 12 pixels: no threshold, nothing deeper.
    Tree T(8, 8, 2, 13);
    T.Run(TwoTone());
    EXPECT_EQ(T.H[0].ThrOts[0], -1);
    EXPECT_EQ(T.H[0].Nrun[0], 0);
    EXPECT_EQ(T.H[0].Pkn[0], 0.0f);
    EXPECT_EQ(T.H[0].nProc, 0);
    EXPECT_EQ(T.C[1].nCC, 0);
    EXPECT_EQ(T.W.ntFlk, 2);
}

// ---------------------------------------------------------------- strategies

TEST(FleckTree, StrategyOneFallsBackToOtsuOnOneFallingRun) {
    const histChar1 Hc = Characteristics(TwoTone());
    ASSERT_EQ(Hc.thrMen, -1);
    Tree A(8, 8, 1, 6, 0), B(8, 8, 1, 6, 1);
    A.Run(TwoTone());
    B.Run(TwoTone());
    EXPECT_EQ(std::vector<uint8_t>(B.W.mapCls, B.W.mapCls + 64), Thresholded(TwoTone(), 10, true));
    EXPECT_EQ(B.C[0].nON, A.C[0].nON);
}

TEST(FleckTree, StrategiesOneAndTwoUseThePeakThresholds) {
    const std::vector<uint8_t> img = ThreeBands();
    const histChar1 Hc = Characteristics(img);
    const int otsu = Otsu(img);
    ASSERT_GE(Hc.thrMen, 0);
    ASSERT_GE(Hc.thrPkDp, 0);
    EXPECT_EQ(otsu, 40);
    EXPECT_EQ(Hc.thrMen, 21);
    // The fixture only shows the choice when the thresholds split differently.
    ASSERT_NE(Thresholded(img, Hc.thrMen, false), Thresholded(img, otsu, true));
    ASSERT_NE(Thresholded(img, Hc.thrPkDp, false), Thresholded(img, otsu, true));
    for (int s = 1; s <= 2; ++s) {
        Tree T(16, 16, 1, 6, s);
        T.Run(img);
        const int t = s == 1 ? Hc.thrMen : Hc.thrPkDp;
        EXPECT_EQ(std::vector<uint8_t>(T.W.mapCls, T.W.mapCls + 256), Thresholded(img, t, false))
            << "strategy " << s;
    }
}

TEST(FleckTree, UnknownStrategyStops) {
    Tree T(8, 8, 2, 6, 3);
    EXPECT_STOP(T.Run(TwoTone()), 1, "FLTTREZ: thrStrgyD0=3 not implemented");
}

// ---------------------------------------------------------------- nesting properties

TEST(FleckTree, NestingOnRandomThreeValuedMaps) {
    const uint8_t vals[3] = {30, 120, 220};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const int rows = 30 + (int)(seed % 3) * 7, cols = 41 - (int)(seed % 2) * 9;
        // Blocks of 3 x 3 pixels, so that flecks are large enough to split.
        std::vector<uint8_t> img((size_t)rows * cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                std::mt19937 blk(seed * 100003u + (unsigned)((r / 3) * 1000 + c / 3));
                img[(size_t)r * cols + c] = vals[blk() % 3];
            }
        const int depth = 4, minPix = 6;
        Tree T(rows, cols, depth, minPix);
        T.Run(img);
        int nt = 0;
        for (int d = 0; d < depth; ++d) {
            const cocoDet& C = T.C[d];
            const histCharL& H = T.H[d];
            EXPECT_EQ(T.W.Nflk[d], C.nCC);
            nt += C.nCC;
            int nProc = 0;
            for (int k = 0; k < C.nCC; ++k) {
                const int n = C.Anf[k + 1] - C.Anf[k];
                EXPECT_EQ(H.ThrOts[k] >= 0, n >= minPix) << "seed " << seed << " depth " << d;
                if (H.ThrOts[k] < 0) {
                    EXPECT_EQ(H.Nrun[k], 0);
                }
                nProc += H.ThrOts[k] >= 0;
                int parent = -1;
                for (int j = C.Anf[k]; j < C.Anf[k + 1]; ++j) {
                    const int p = C.IxON[j], r = p / cols, c = p % cols;
                    // Depth d+1 keeps at least d+1 pixels off every side.
                    ASSERT_TRUE(r > d && r < rows - 1 - d && c > d && c < cols - 1 - d)
                        << "seed " << seed << " depth " << d << " pixel " << p;
                    if (d == 0) continue;
                    const int lab = T.C[d - 1].MapLab[p];
                    ASSERT_GT(lab, 0) << "outside every fleck of the depth above";
                    if (parent < 0) parent = lab;
                    ASSERT_EQ(lab, parent) << "fleck spans two flecks of the depth above";
                }
                if (d > 0) {
                    EXPECT_GE(T.H[d - 1].ThrOts[parent - 1], 0);
                    EXPECT_LT(n, T.C[d - 1].Anf[parent] - T.C[d - 1].Anf[parent - 1]);
                }
            }
            EXPECT_EQ(H.nProc, nProc);
        }
        EXPECT_EQ(T.W.ntFlk, nt);
        EXPECT_GT(T.C[2].nCC, 0) << "seed " << seed << ": the map should reach depth 3";
    }
}

// ---------------------------------------------------------------- checks

TEST(FleckTree, MoreFlecksThanCharacteristicRecordsStop) {
    Tree T(8, 8, 1, 6);
    T.H[0].nAll = 0;
    EXPECT_STOP(T.Run(TwoTone()), 1, "\\[ff_FlkHist\\] exceeds alloc 2 > 0");
    T.H[0].nAll = 64 / 6;
}

TEST(FleckTree, ClassMapCountMustMatchProcessed) {
    Tree T(8, 8, 1, 6);
    T.Run(TwoTone());
    histCharL H = T.H[0];
    ASSERT_EQ(H.nProc, 2);
    H.nProc = 3;
    EXPECT_ABORT(ff_FlkThrs(TwoTone().data(), T.sz, T.C[0], H, &T.W), "cProc==HztA.nProc");
    ff_FlkThrs(TwoTone().data(), T.sz, T.C[0], T.H[0], &T.W);
    // Thresholds 0: every pixel of both flecks lies above, class 1.
    int ones = 0;
    for (int i = 0; i < 64; ++i) ones += T.W.mapCls[i] == 1;
    EXPECT_EQ(ones, 24);
}

// ---------------------------------------------------------------- one-level drivers

// 12 x 12 (Steps): columns 0..3 grey 10 (the lower class at depth 1, Otsu
// 10); columns 4..11 grey 200 on rows 0..5 and 220 on rows 6..11. Depth 1:
// the dark fleck rows 1..10 x columns 1..2 and the bright one rows 1..10 x
// columns 5..10. The bright fleck's Otsu threshold is 200, so at depth 2 its
// 200 rows and its 220 rows are two flecks (rows 2..4 and 7..9, columns
// 6..9); the dark strip is too narrow for an interior.
TEST(FleckTreeLevel, BoxesBordersAndColours) {
    const int sz[3] = {12, 12, 0};
    prmFlkm P;
    P.depth = 2;
    P.minPixNode = 6;
    flkTHR1LV T;
    m_FLKTHR1LV(&T, sz, P);
    EXPECT_EQ(T.rcc.nLev, 2);
    EXPECT_EQ(T.hcl[1].nAll, 36);  // a quarter of the pixels
    std::vector<uint8_t> img(144);
    for (int i = 0; i < 144; ++i) img[i] = i % 12 < 4 ? 10 : i / 12 < 6 ? 200 : 220;
    FLT1LV(img.data(), P, &T);
    FLT1LVrcc(img.data(), sz, P, &T);
    const rccBbox& B0 = T.rcc.Bbox[0];
    const rccBbox& B1 = T.rcc.Bbox[1];
    struct Box {
        int top, bot, lef, rit, area, bord;
    };
    const Box want0[2] = {{1, 10, 1, 2, 20, 103}, {1, 10, 5, 10, 60, 101}};  // margin 1
    const Box want1[2] = {{2, 4, 6, 9, 12, 11}, {7, 9, 6, 9, 12, 12}};       // margin 2
    ASSERT_EQ(B0.nReg, 2);
    ASSERT_EQ(B1.nReg, 2);
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < 2; ++k) {
            const rccBbox& B = d == 0 ? B0 : B1;
            const Box& w = d == 0 ? want0[k] : want1[k];
            EXPECT_EQ(B.Top[k], w.top) << d << " " << k;
            EXPECT_EQ(B.Bot[k], w.bot) << d << " " << k;
            EXPECT_EQ(B.Lef[k], w.lef) << d << " " << k;
            EXPECT_EQ(B.Rit[k], w.rit) << d << " " << k;
            EXPECT_EQ(B.Area[k], w.area) << d << " " << k;
            EXPECT_EQ(B.Bord[k], w.bord) << d << " " << k;
        }
    EXPECT_EQ(T.hcl[0].ThrOts[0], 0);  // one grey value
    EXPECT_EQ(T.hcl[0].ThrOts[1], 200);
    EXPECT_EQ(T.rcc.CoCo[0].OrdArea[0], 1);

    std::vector<uint8_t> rgb(144 * 3);
    for (int i = 0; i < 144; ++i) {
        rgb[3 * i] = img[i];
        rgb[3 * i + 1] = 0;
        rgb[3 * i + 2] = (uint8_t)(255 - img[i]);
    }
    FLT1LVcrm(rgb.data(), P, &T);
    const uint8_t* Byt = T.rcc.CoCo[0].BytCC;
    EXPECT_EQ(std::vector<int>(Byt, Byt + 6), (std::vector<int>{10, 0, 245, 210, 0, 45}));
    EXPECT_EQ(T.rcc.CoCo[1].BytCC[0], 200);
    EXPECT_EQ(T.rcc.CoCo[1].BytCC[3], 220);

    // The same tree through FLKTREG into a separate space.
    spcRCC R;
    m_RCCspcEss(&R, 2, sz);
    histCharL H[2];
    m_HistMapSpc(H, 2, 36);
    wkbFlkThr W;
    m_FlkThrWkb(&W, sz);
    FLKTREG(img.data(), sz, P, &W, &R, H);
    ASSERT_EQ(R.Bbox[1].nReg, 2);
    EXPECT_EQ(R.Bbox[1].Top[1], 7);
    EXPECT_EQ(R.Bbox[1].Bord[1], 12);
    EXPECT_EQ(H[0].ThrOts[1], 200);
    d_FlkThrWkb(W);
    d_HistMapSpc(H, 2);
    d_RCCspc(R);
    d_FLKTHR1LV(T, P);
}

TEST(FleckTreeLevel, DepthZeroFailsItsAssertion) {
    const int sz[3] = {8, 8, 0};
    prmFlkm P;
    P.depth = 0;
    flkTHR1LV T;
    EXPECT_ABORT(m_FLKTHR1LV(&T, sz, P), "m_FLKTHR1LV: depth not >0");
    P.depth = 6;
    EXPECT_STOP(m_FLKTHR1LV(&T, sz, P), 1, "depth = 6 nicht moeglich");
}

// ---------------------------------------------------------------- parameters

TEST(FleckParams, SettersAndCheck) {
    prmFlkm P;
    EXPECT_EQ(P.depth, 3);
    EXPECT_EQ(P.minPixNode, 6);
    EXPECT_EQ(P.thrStrgyD0, 0);
    EXPECT_EQ(P.CoCo.bOmit1pix, 0);

    const int sz[2] = {10, 15};
    i_FlhMinPixNodeSzI(&P, sz, 0.01f);  // 1.5 rounds away from zero
    EXPECT_EQ(P.minPixNode, 2);
    i_FltDetThrStrgy(&P, 2);
    EXPECT_EQ(P.thrStrgyD0, 2);

    const struct {
        int rows, cols, depth;
    } cases[] = {{32, 100, 2}, {100, 20, 2}, {33, 40, 3}, {1000, 2000, 3}, {1001, 1001, 4}};
    for (const auto& c : cases) {
        const int s[2] = {c.rows, c.cols};
        i_FlhDepthAuto(&P, s);
        EXPECT_EQ(P.depth, c.depth) << c.rows << " x " << c.cols;
    }

    for (int d = 1; d <= 5; ++d) {
        P.depth = (uint8_t)d;
        v_FlkmPrm(P);
    }
    P.depth = 0;
    EXPECT_STOP(v_FlkmPrm(P), 1, "depth = 0 nicht moeglich. Muss E \\[1,5\\] sein.");
    P.depth = 6;
    EXPECT_STOP(v_FlkmPrm(P), 1, "depth = 6 nicht moeglich");

    P.depth = 3;
    P.minPixNode = 12;
    P.thrStrgyD0 = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { DispPrmFlkm(P); }),
              "PrmFlkm\n\tdepth       3\n\tminPixNode  12\n\tthrStrgyD0  1\n");
}
