// Fleck threshold tree: a hand-worked two-tone map, the threshold strategies,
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

// 16 x 16: rows 0..7 grey 20, rows 8..11 grey 40, rows 12..15 grey 60: two
// rising and two falling runs, so the peak analysis yields its thresholds.
std::vector<uint8_t> ThreeBands() {
    std::vector<uint8_t> m(256);
    for (int i = 0; i < 256; ++i) m[i] = i < 128 ? 20 : i < 192 ? 40 : 60;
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

std::vector<uint8_t> Thresholded(const std::vector<uint8_t>& img, int t) {
    std::vector<uint8_t> m(img.size());
    for (size_t i = 0; i < img.size(); ++i) m[i] = img[i] >= (uint8_t)t ? 1 : 0;
    return m;
}

}  // namespace

// ---------------------------------------------------------------- hand-worked map

TEST(FleckTree, TwoToneMapWithOtsuQuirk) {
    Tree T(8, 8, 2, 6);
    T.Run(TwoTone());
    EXPECT_EQ(T.W.ixMin, 10);
    EXPECT_EQ(T.W.menG, 105);
    EXPECT_EQ(T.W.ixMax, 200);
    // Otsu returns 10, and values at or above it are ON: one class only, so
    // depth 1 is the whole interior.
    ASSERT_EQ(T.C[0].nCC, 1);
    EXPECT_EQ(T.C[0].nON, 36);
    EXPECT_FLOAT_EQ(T.C[0].fracON, 0.5625f);
    EXPECT_EQ(T.H[0].ThrOts[0], 10);
    EXPECT_EQ(T.H[0].nProc, 1);
    ASSERT_EQ(T.C[1].nCC, 1);
    EXPECT_EQ(T.C[1].nON, 16);
    for (int j = 0; j < 16; ++j) {
        const int p = T.C[1].IxON[j];
        EXPECT_TRUE(p / 8 >= 2 && p / 8 <= 5 && p % 8 >= 2 && p % 8 <= 5) << p;
    }
    EXPECT_EQ(T.H[1].ThrOts[0], 10);
    EXPECT_EQ(T.W.Nflk[0], 1);
    EXPECT_EQ(T.W.Nflk[1], 1);
    EXPECT_EQ(T.W.ntFlk, 2);
    EXPECT_GE(T.W.durMs, 0);
}

TEST(FleckTree, DepthOneStillThresholdsLargeFlecks) {
    Tree T(8, 8, 1, 6);
    T.Run(TwoTone());
    EXPECT_EQ(T.C[0].nCC, 1);
    EXPECT_EQ(T.H[0].ThrOts[0], 10);
    EXPECT_EQ(T.W.ntFlk, 1);
}

TEST(FleckTree, SmallFlecksEndTheirBranch) {
    // minPixNode above the fleck's 36 pixels: no threshold, nothing deeper.
    Tree T(8, 8, 2, 37);
    T.Run(TwoTone());
    EXPECT_EQ(T.H[0].ThrOts[0], -1);
    EXPECT_EQ(T.H[0].Nrun[0], 0);
    EXPECT_EQ(T.H[0].Pkn[0], 0.0f);
    EXPECT_EQ(T.H[0].nProc, 0);
    EXPECT_EQ(T.C[1].nCC, 0);
    EXPECT_EQ(T.W.ntFlk, 1);
}

// ---------------------------------------------------------------- strategies

TEST(FleckTree, StrategyOneFallsBackToOtsuOnOneFallingRun) {
    const histChar1 Hc = Characteristics(TwoTone());
    ASSERT_EQ(Hc.thrMen, -1);
    Tree A(8, 8, 1, 6, 0), B(8, 8, 1, 6, 1);
    A.Run(TwoTone());
    B.Run(TwoTone());
    EXPECT_EQ(std::vector<uint8_t>(B.W.mapCls, B.W.mapCls + 64), Thresholded(TwoTone(), 10));
    EXPECT_EQ(B.C[0].nON, A.C[0].nON);
}

TEST(FleckTree, StrategiesOneAndTwoUseThePeakThresholds) {
    const std::vector<uint8_t> img = ThreeBands();
    const histChar1 Hc = Characteristics(img);
    const int otsu = Otsu(img);
    ASSERT_GE(Hc.thrMen, 0);
    ASSERT_GE(Hc.thrPkDp, 0);
    // The fixture only shows the choice when the thresholds split differently.
    ASSERT_NE(Thresholded(img, Hc.thrMen), Thresholded(img, otsu));
    for (int s = 1; s <= 2; ++s) {
        Tree T(16, 16, 1, 6, s);
        T.Run(img);
        const int t = s == 1 ? Hc.thrMen : Hc.thrPkDp;
        EXPECT_EQ(std::vector<uint8_t>(T.W.mapCls, T.W.mapCls + 256), Thresholded(img, t))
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
    EXPECT_STOP(T.Run(TwoTone()), 1, "\\[ff_FlkHist\\] exceeds alloc 1 > 0");
    T.H[0].nAll = 64 / 6;
}

TEST(FleckTree, ClassMapCountMustMatchProcessed) {
    Tree T(8, 8, 1, 6);
    T.Run(TwoTone());
    histCharL H = T.H[0];
    H.nProc = 2;
    EXPECT_ABORT(ff_FlkThrs(TwoTone().data(), T.sz, T.C[0], H, &T.W), "cProc==HztA.nProc");
    ff_FlkThrs(TwoTone().data(), T.sz, T.C[0], T.H[0], &T.W);
    int ones = 0;
    for (int i = 0; i < 64; ++i) ones += T.W.mapCls[i] == 1;
    EXPECT_EQ(ones, 36);
}

// ---------------------------------------------------------------- one-level drivers

TEST(FleckTreeLevel, BoxesBordersAndColours) {
    const int sz[3] = {8, 8, 0};
    prmFlkm P;
    P.depth = 2;
    P.minPixNode = 6;
    flkTHR1LV T;
    m_FLKTHR1LV(&T, sz, P);
    EXPECT_EQ(T.rcc.nLev, 2);
    EXPECT_EQ(T.hcl[1].nAll, 16);  // a quarter of the pixels
    const std::vector<uint8_t> img = TwoTone();
    FLT1LV(img.data(), P, &T);
    FLT1LVrcc(img.data(), sz, P, &T);
    const rccBbox& B0 = T.rcc.Bbox[0];
    const rccBbox& B1 = T.rcc.Bbox[1];
    ASSERT_EQ(B0.nReg, 1);
    EXPECT_EQ(B0.Top[0], 1);
    EXPECT_EQ(B0.Rit[0], 6);
    EXPECT_EQ(B0.Area[0], 36);
    EXPECT_EQ(B0.Bord[0], 200);  // margin 1
    ASSERT_EQ(B1.nReg, 1);
    EXPECT_EQ(B1.Top[0], 2);
    EXPECT_EQ(B1.Bot[0], 5);
    EXPECT_EQ(B1.Bord[0], 200);  // margin 2
    EXPECT_EQ(T.rcc.CoCo[1].OrdArea[0], 0);

    std::vector<uint8_t> rgb(64 * 3);
    for (int i = 0; i < 64; ++i) {
        rgb[3 * i] = img[i];
        rgb[3 * i + 1] = 0;
        rgb[3 * i + 2] = (uint8_t)(255 - img[i]);
    }
    FLT1LVcrm(rgb.data(), P, &T);
    EXPECT_EQ(T.rcc.CoCo[0].BytCC[0], 105);
    EXPECT_EQ(T.rcc.CoCo[0].BytCC[1], 0);
    EXPECT_EQ(T.rcc.CoCo[0].BytCC[2], 150);

    // The same tree through FLKTREG into a separate space.
    spcRCC R;
    m_RCCspcEss(&R, 2, sz);
    histCharL H[2];
    m_HistMapSpc(H, 2, 10);
    wkbFlkThr W;
    m_FlkThrWkb(&W, sz);
    FLKTREG(img.data(), sz, P, &W, &R, H);
    EXPECT_EQ(R.Bbox[1].Lef[0], 2);
    EXPECT_EQ(R.Bbox[1].Bord[0], 200);
    EXPECT_EQ(H[0].ThrOts[0], 10);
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
