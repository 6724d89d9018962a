// Otsu thresholds of byte histograms.
#include "A_SEGM/FleckHist/ThrOtsu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Runs all three variants and checks that the work-array and work-block ones agree with the plain
// one. Returns the shared threshold.
int AllThree(const int* h, int n) {
    float p[256], w[256], mu[256];
    wkbGlbThres W;
    const int a = f_GlobThrOtsu(h, n);
    EXPECT_EQ(f_GlobThrOtsuMo(h, n, p, w, mu), a);
    EXPECT_EQ(f_GlobThrOtsuWb(h, n, &W), a);
    return a;
}

TEST(Otsu, HandWorkedHistograms) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> bins;  // bin, count
        int want;
    };
    // The threshold is the last bin of the lower class. With one value at 10 and one at 20 it is
    // 10; an empty or single-bin histogram gives 0.
    const Case cases[] = {
        {"halves in bins 0 and 255", {{0, 50}, {255, 50}}, 0},
        {"one occupied bin", {{77, 40}}, 0},
        {"one value each in bins 10 and 20", {{10, 1}, {20, 1}}, 10},
        {"empty histogram", {}, 0},
        // Two clusters: the best split is at the upper end of the lower one.
        {"clusters 40..42 and 200..202", {{40, 5}, {41, 9}, {42, 5}, {200, 5}, {201, 9}, {202, 5}},
         42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int h[256] = {};
        int n = 0;
        for (auto& b : c.bins) {
            h[b.first] = b.second;
            n += b.second;
        }
        EXPECT_EQ(AllThree(h, n), c.want);
    }
}

TEST(Otsu, WorkArraysHoldCriterionSharesAndMeans) {
    int h[256] = {};
    h[10] = 1;
    h[20] = 1;
    float p[256], w[256], mu[256];
    ASSERT_EQ(f_GlobThrOtsuMo(h, 2, p, w, mu), 10);
    // w is the cumulative share, 0.5 from bin 10 on. mu is the cumulative first moment, 10 x 0.5 =
    // 5 at bin 15, with the total mean 15 at bin 255.
    EXPECT_FLOAT_EQ(w[15], 0.5f);
    EXPECT_FLOAT_EQ(mu[15], 5.0f);
    EXPECT_FLOAT_EQ(mu[255], 15.0f);
    EXPECT_FLOAT_EQ(p[10], 25.0f);  // (0.5 * 15 - 5)^2 / 0.25
    // At bin 5 the lower share is 0, so the criterion divides 0 by 0.
    EXPECT_TRUE(std::isnan(p[5]));

    // The first mean is the share of bin 0 itself, and the total mean carries it.
    h[0] = 2;
    // The shares are 0.5, 0.25 and 0.25. Bin 0 wins because its criterion, 49, exceeds the 48 at
    // bin 10.
    ASSERT_EQ(f_GlobThrOtsuMo(h, 4, p, w, mu), 0);
    EXPECT_FLOAT_EQ(mu[0], 0.5f);
    EXPECT_FLOAT_EQ(mu[255], 0.5f + 2.5f + 5.0f);
    EXPECT_FLOAT_EQ(p[0], 49.0f);   // (0.5 * 8 - 0.5)^2 / 0.25
    EXPECT_FLOAT_EQ(p[10], 48.0f);  // (0.75 * 8 - 3)^2 / 0.1875
}

TEST(Otsu, VariantsAgreeOnRandomHistograms) {
    std::mt19937 rng(7);
    for (int t = 0; t < 300; ++t) {
        int h[256] = {};
        int n = 0;
        // Makes 1 to 40 draws of 0 to 499 counts into random bins. Repeated bins add up, and the
        // total may be 0.
        const int occupied = 1 + (int)(rng() % 40);
        for (int k = 0; k < occupied; ++k) {
            const int c = (int)(rng() % 500);
            h[rng() % 256] += c;
            n += c;
        }
        const int ix = AllThree(h, n);
        EXPECT_GE(ix, 0);
        EXPECT_LE(ix, 255);
    }
}

TEST(Otsu, TraceAtLevelEight) {
    int h[256] = {};
    h[10] = 1;
    h[20] = 1;
    float p[256], w[256], mu[256];
    wkbGlbThres W;
    // Level 8 turns on the trace: the two work-array variants print their name and index, and the
    // plain one prints nothing. bDISP is reset afterwards so later tests stay quiet.
    bDISP = 8;
    std::string a = kt::CaptureStdout([&] { f_GlobThrOtsuMo(h, 2, p, w, mu); });
    std::string b = kt::CaptureStdout([&] { f_GlobThrOtsuWb(h, 2, &W); });
    std::string c = kt::CaptureStdout([&] { f_GlobThrOtsu(h, 2); });
    bDISP = 0;
    EXPECT_EQ(a, "f_GlobThrOtsuMo\nix 10 \n");
    EXPECT_EQ(b, "f_GlobThrOtsuWb\nix 10 \n");
    EXPECT_EQ(c, "");
}

}  // namespace
