/*
 * Checks window sums of an int map and how item values are accumulated over a raster whose pixels
 * each list item indices. f_ItgrMapSum sums square windows of odd side szNeb into a grid whose
 * size the caller must pass correctly. The cases fit a step of szNeb / 2 and (size - szNeb) /
 * (szNeb / 2) + 1 windows per axis, so 9 columns with szNeb 5 give 3. The f_ItgrAtt* calls take a
 * rastMapIxs built by MapFix and one value per item, and update one float per pixel.
 */
#include "IMGPROC/Integrate/Integrate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Sets gtest's threadsafe death-test style, under which each death test re-runs the test binary in
// a child process. The flag stays set for later tests.
void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// A raster map of rows x cols pixels whose item lists are given per pixel.
struct MapFix {
    std::vector<std::vector<int>> lists;
    std::vector<int*> ix;
    std::vector<int> npt;
    rastMapIxs M;
    // M points into ix, npt and the buffers of lists, so the fixture must stay in place and lists
    // must not change while M is used. An empty list gives a pixel with no items.
    MapFix(int rows, int cols, std::vector<std::vector<int>> l) : lists(std::move(l)) {
        for (auto& v : lists) {
            ix.push_back(v.data());
            npt.push_back((int)v.size());
        }
        M.szV = rows;
        M.szH = cols;
        M.Ix = ix.data();
        M.Npt = npt.data();
    }
};

}  // namespace

TEST(WindowSums, SevenBySevenOnes) {
    std::vector<int> ones(49, 1);
    int szI[2] = {7, 7};
    struct Case {
        int szNeb, side, sum;
    };
    for (const Case& c : {Case{3, 5, 9}, Case{5, 2, 25}, Case{7, 1, 49}}) {
        int szItg[2] = {c.side, c.side};
        // The largest result is 5 x 5, and this buffer has one slot beyond it. That slot is still
        // -1 after the call, which shows nothing is written past side * side.
        std::vector<int> out(26, -1);
        f_ItgrMapSum(ones.data(), szI, c.szNeb, out.data(), szItg);
        for (int i = 0; i < c.side * c.side; i++) EXPECT_EQ(out[i], c.sum) << c.szNeb;
        EXPECT_EQ(out[c.side * c.side], -1) << c.szNeb;
    }
}

TEST(WindowSums, WindowsOverlapByHalf) {
    // Map value = column; szNeb 5 on 7 x 9: centres rows 2, 4 and columns 2, 4, 6.
    int szI[2] = {7, 9}, szItg[2] = {2, 3};
    std::vector<int> map(63);
    for (int i = 0; i < 63; i++) map[i] = i % 9;
    std::vector<int> out(6);
    // Level 3 prints the one-line size report checked below. It is reset to 0 so later calls stay
    // quiet.
    bDISP = 3;
    std::string txt = kt::CaptureStdout([&] { f_ItgrMapSum(map.data(), szI, 5, out.data(), szItg); });
    bDISP = 0;
    EXPECT_EQ(txt, "f_ItgrMapSum szI [   7    9], szNeb 5 -> [   2    3]\n");
    // Columns 0..4 sum to 10, 2..6 to 20, 4..8 to 30; five rows each.
    EXPECT_EQ(out, (std::vector<int>{50, 100, 150, 50, 100, 150}));
}

TEST(WindowSums, RefusesBadSizes) {
    Threadsafe();
    std::vector<int> map(49, 1), out(25);
    int szI[2] = {7, 7}, wrong[2] = {5, 4}, ok[2] = {5, 5};
    // The grid expected for 7 x 7 with szNeb 3 is 5 x 5, so {5, 4} stops. An even szNeb aborts
    // instead, and szNeb 1 stops even with a matching grid.
    EXPECT_STOP(f_ItgrMapSum(map.data(), szI, 3, out.data(), wrong), 1,
                "f_ItgrMapSum\\. szItg\\[2\\] not correct: szI \\[   7    7\\], szNeb 3 -> "
                "\\[   5    4 !=    5    5\\]");
    EXPECT_ABORT(f_ItgrMapSum(map.data(), szI, 4, out.data(), ok), "f_ItgrMapSum: szNeb must be odd");
    EXPECT_STOP(f_ItgrMapSum(map.data(), szI, 1, out.data(), ok), 1, "szNeb 1 below 3");
}

TEST(RasterIntegration, IndexToGridCell) {
    int cell = -1, quad = -1;
    u_ItgrIx2Grid4(13, 6, 3, &cell, &quad);   // row 2, column 1
    EXPECT_EQ(cell, 3);
    EXPECT_EQ(quad, 1);
    u_ItgrIx2Grid4(7, 6, 3, &cell, &quad);    // row 1, column 1
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(quad, 3);
}

TEST(RasterIntegration, SumsAboveAThreshold) {
    MapFix F(1, 3, {{0, 1, 2}, {}, {2}});
    const float v[3] = {0.5f, 0.2f, 0.9f};
    std::vector<float> S = {1, 1, 1};
    int szM[2] = {1, 3};
    // Only values above 0.3 are added onto S. Pixel 0 adds 0.5 + 0.9 onto 1, giving 2.4, and drops
    // 0.2; the empty pixel keeps 1.
    f_ItgrAttSum(F.M, v, 0.3f, S.data(), szM);
    EXPECT_FLOAT_EQ(S[0], 2.4f);
    EXPECT_FLOAT_EQ(S[1], 1.0f);
    EXPECT_FLOAT_EQ(S[2], 1.9f);
    Threadsafe();
    int other[2] = {3, 1};
    EXPECT_ABORT(f_ItgrAttSum(F.M, v, 0.3f, S.data(), other), "szV==szM\\[0\\]");
    int other2[2] = {1, 4};
    EXPECT_ABORT(f_ItgrAttSum(F.M, v, 0.3f, S.data(), other2), "szH==szM\\[1\\]");
}

TEST(RasterIntegration, RangeSetsSumAndMovesExtremes) {
    MapFix F(1, 4, {{0, 1}, {}, {}, {2}});
    const float v[3] = {-2, -5, 3};
    std::vector<float> S = {7, 7, 7, 7};
    std::vector<float> Mn = {-1, 100000, 5, 1};
    std::vector<float> Mx = {-10, -3, 5, 4};
    // Here S is overwritten, not added to: pixel 0 becomes -2 + -5 = -7 and the empty pixels
    // become 0. Mn of pixel 0 drops from -1 to -5, while Mx of pixels 0 and 1 ends at 0.
    f_ItgrAttRng(F.M, v, S.data(), Mn.data(), Mx.data());
    EXPECT_EQ(S, (std::vector<float>{-7, 0, 0, 3}));
    EXPECT_EQ(Mn, (std::vector<float>{-5, 99999, 5, 1}));
    EXPECT_EQ(Mx, (std::vector<float>{0, 0, 5, 4}));   // negative values never raise
}

TEST(RasterIntegration, StatsByPolarity) {
    MapFix F(1, 3, {{0, 1}, {0}, {}});
    const float v[2] = {0.3f, 0.8f};
    std::vector<float> S = {0.5f, 0.5f, 0.5f};
    // With pol 1 a pixel keeps the larger of its stored value and any item value above the
    // threshold. With pol -1 the test uses 1 - value, so 0.3 counts as 0.7 and 0.8 as 0.2. Pol 0
    // stops.
    f_ItgrAttStats(F.M, v, 0.4f, S.data(), 1);
    EXPECT_FLOAT_EQ(S[0], 0.8f);
    EXPECT_FLOAT_EQ(S[1], 0.5f);   // 0.3 is not above the threshold
    EXPECT_FLOAT_EQ(S[2], 0.5f);
    std::vector<float> T = {0.1f, 0.1f, 0.1f};
    f_ItgrAttStats(F.M, v, 0.65f, T.data(), -1);
    EXPECT_FLOAT_EQ(T[0], 0.7f);   // 1 - 0.3 beats 1 - 0.8
    EXPECT_FLOAT_EQ(T[1], 0.7f);
    f_ItgrAttStats(F.M, v, 0.75f, T.data(), -1);   // 0.7 not above 0.75
    EXPECT_FLOAT_EQ(T[0], 0.7f);
    Threadsafe();
    EXPECT_STOP(f_ItgrAttStats(F.M, v, 0, T.data(), 0), 1,
                "\\[f_ItgrAttStats\\] pol undetermined not implemented yet");
}
