// Pole, radial function and description of boundaries of more than four
// pixels: hand-made radial functions with a known arrangement of peaks give
// the lobe-gap measures, circularity, spread and peak-to-valley measure.
#include "D_SHAPE/RadSig/Proc/RsgDxtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

const double kTwoPi = 6.283185307179586;

// A radial function of n samples and pixels placed at equal angles (0 at
// increasing column, counter-clockwise with rows growing downwards) on a
// circle of radius 1000 around the pole (2000, 2000), so that the directions
// of the peaks follow the sample index; the function itself is set by hand.
struct radFixture {
    std::vector<int16_t> R, C;
    crvAbsh A;
    rsgPolRad P;
    memRsgDesc M;
    attRsg S;
    prmRsgDesc D;

    radFixture(const std::vector<float>& f) {
        const int n = (int)f.size();
        for (int i = 0; i < n; ++i) {
            double a = kTwoPi * i / n;
            R.push_back((int16_t)std::lround(2000 - 1000 * std::sin(a)));
            C.push_back((int16_t)std::lround(2000 + 1000 * std::cos(a)));
        }
        A.R = R.data();
        A.C = C.data();
        A.af = 0;
        A.nPx = n;
        A.szM[0] = 4000;
        A.szM[1] = 4000;
        P.pR = 2000;
        P.pC = 2000;
        m_RsgDescMem(&M, n);
        float s = 0;
        for (int i = 0; i < n; ++i) M.radFn[i] = f[(size_t)i], s += f[(size_t)i];
        P.radMen = s / n;
        P.radMx = *std::max_element(f.begin(), f.end());
        P.radMn = *std::min_element(f.begin(), f.end());
        m_RsgAtt(&S, 2);
        D.radNrm = 20;
        D.cirThr = 0.95f;
    }
    ~radFixture() {
        d_RsgAtt(S);
        d_RsgDescMem(M);
    }
    void Describe(float area = 314.159f) { f_RsgDxtrRaw(A, P, &M, 62.832f, area, D, &S, 1); }
};

// 10 + amp * cos(k * (angle - shift)): k equal peaks, k valleys.
std::vector<float> Lobes(int n, int k, float amp, int shift = 0) {
    std::vector<float> f;
    for (int i = 0; i < n; ++i) f.push_back(10.0f + amp * (float)std::cos(kTwoPi * k * (i - shift) / n));
    return f;
}

TEST(RsgPoleRadii, SquareRing) {
    // The eight pixels around (1, 1), clockwise from the top left corner.
    std::vector<int16_t> R = {0, 0, 0, 1, 2, 2, 2, 1}, C = {0, 1, 2, 2, 2, 1, 0, 0};
    crvAbsh A;
    A.R = R.data(), A.C = C.data(), A.nPx = 8;
    rsgPolRad P;
    f_RsgPole1(A, &P);
    EXPECT_FLOAT_EQ(P.pR, 1.02f);
    EXPECT_FLOAT_EQ(P.pC, 1.01f);
    std::vector<float> f(8);
    f_RsgGenr1(A, &P, f.data());
    EXPECT_FLOAT_EQ(f[0], std::sqrt(1.02f * 1.02f + 1.01f * 1.01f));
    EXPECT_EQ(P.ixMx, 0);  // the top left corner is farthest
    EXPECT_EQ(P.ixMn, 5);  // (2, 1) is nearest
    EXPECT_FLOAT_EQ(P.radMx, f[0]);
    EXPECT_FLOAT_EQ(P.radMn, f[5]);
    float s = 0;
    for (float v : f) s += v;
    EXPECT_FLOAT_EQ(P.radMen, s / 8);
}

TEST(RsgPoleRadii, FirstPixelWinsTies) {
    // A straight run traced there and back: equal radii at both ends of each pair.
    std::vector<int16_t> R = {0, 0, 0, 0}, C = {0, 1, 2, 1};
    crvAbsh A;
    A.R = R.data(), A.C = C.data(), A.nPx = 4;
    rsgPolRad P;
    P.pR = 0, P.pC = 1;  // set by hand: on pixel 1, so 1 and 3 are both nearest
    std::vector<float> f(4);
    f_RsgGenr1(A, &P, f.data());
    EXPECT_EQ(P.ixMx, 0);
    EXPECT_EQ(P.ixMn, 1);
}

TEST(RsgDxtrRaw, CircleAndNoPeak) {
    // Smallest radius above 0.95 x mean: the circle description.
    radFixture c(Lobes(24, 3, 0.2f));
    c.S.ori[1] = 1, c.S.gap3[1] = 1, c.S.elo[1] = 1;
    c.Describe();
    EXPECT_EQ(c.S.cir[1], 1.0f);
    EXPECT_TRUE(std::isnan(c.S.ori[1]));
    for (float* col : {c.S.elo, c.S.eloAdj, c.S.aRad, c.S.gap1, c.S.gap2, c.S.gap3, c.S.gap4,
                       c.S.gap5, c.S.pkVl, c.S.dent})
        EXPECT_EQ(col[1], 0.0f);
    EXPECT_NEAR(c.S.rad[1], 10.0f, 1e-4);
    EXPECT_NEAR(c.S.rds[1], 0.5f, 1e-5);

    // No sample above the mean is a strict peak (a flat top): a circle too.
    std::vector<float> f(20, 10.0f);
    f[7] = f[8] = 4.0f;
    radFixture p(f);
    p.Describe();
    EXPECT_EQ(p.S.cir[1], 1.0f);
    EXPECT_EQ(p.S.aRad[1], 0.0f);
}

TEST(RsgDxtrRaw, OnePeakAnywhere) {
    // One lobe: the largest gap is a full turn, gap1 = ((6.2832 - pi) / pi)^2.
    for (int shift : {0, 9, 23}) {
        SCOPED_TRACE(shift);
        radFixture c(Lobes(24, 1, 2.0f, shift));
        c.Describe();
        const float eloRaw = (c.P.radMx - c.P.radMn) / c.P.radMen;
        EXPECT_NEAR(c.S.gap1[1], 1.000013f, 2e-6);
        for (float* col : {c.S.gap2, c.S.gap3, c.S.gap4, c.S.gap5}) EXPECT_EQ(col[1], 0.0f);
        EXPECT_FLOAT_EQ(c.S.eloAdj[1], std::tanh(eloRaw));
        EXPECT_NEAR(c.S.cir[1], 1.0f - eloRaw, 1e-6);  // 0.6
        EXPECT_EQ(c.S.pkVl[1], 0.0f);                  // only with three peaks or more
        EXPECT_NEAR(c.S.aRad[1], 1.0f, 1e-4);          // area of a circle of radius 10
    }
}

TEST(RsgDxtrRaw, EqualGaps) {
    const float t1 = std::tanh(1.0f);  // 0.7616
    struct gapCase {
        int n, k;
        float gap3, gap4, gap5;
        bool cirZero;
    };
    for (gapCase g : {gapCase{36, 3, t1, 0, 0, true}, gapCase{40, 4, 0, t1, 0, true},
                      gapCase{40, 5, 0, 0, t1, false}}) {
        SCOPED_TRACE(g.k);
        radFixture c(Lobes(g.n, g.k, 2.0f));
        c.Describe();
        const float eloRaw = (c.P.radMx - c.P.radMn) / c.P.radMen;
        EXPECT_NEAR(c.S.gap1[1], 0.0f, 1e-6);
        EXPECT_NEAR(c.S.gap2[1], 0.0f, 1e-4);
        EXPECT_NEAR(c.S.gap3[1], g.gap3, 2e-3);
        EXPECT_NEAR(c.S.gap4[1], g.gap4, 2e-3);
        EXPECT_NEAR(c.S.gap5[1], g.gap5, 2e-3);
        EXPECT_NEAR(c.S.cir[1], g.cirZero ? 0.0f : 1.0f - eloRaw, 2e-3);
        // Equal peaks and equal valleys: no spread; lowest peak 1.2 over highest valley 0.8.
        EXPECT_NEAR(c.S.eloAdj[1], 0.0f, 1e-5);
        EXPECT_NEAR(c.S.pkVl[1], std::tanh(std::log(1.5f)), 1e-5);
    }
}

TEST(RsgDxtrRaw, SpreadOfPeaksAndValleys) {
    // Three peaks of 13, 12, 11 and valleys of 9, 8, 6: the valley spread
    // (3 / mean) is larger than the peak spread (2 / mean) and is taken.
    std::vector<float> f = {13, 10, 9, 10, 12, 10, 8, 10, 11, 10, 6, 10};
    radFixture c(f);
    c.Describe();
    const float m = c.P.radMen;
    EXPECT_NEAR(c.S.eloAdj[1], std::tanh(3 / m), 1e-6);
    EXPECT_NEAR(c.S.pkVl[1], std::tanh(std::log(11.0f / 9.0f)), 1e-6);
    // A higher first peak makes the peak spread the larger one.
    f[0] = 16;
    radFixture d(f);
    d.Describe();
    EXPECT_NEAR(d.S.eloAdj[1], std::tanh(5 / d.P.radMen), 1e-6);
}

TEST(RsgDxtrRaw, PlateauWithoutValley) {
    // Three peaks, the samples between them equal: no valley at all.
    radFixture c({1, 1, 3, 1, 1, 3, 1, 1, 3});
    c.S.eloAdj[1] = c.S.pkVl[1] = 5;
    c.Describe();
    EXPECT_EQ(c.S.eloAdj[1], 0.0f);
    EXPECT_EQ(c.S.pkVl[1], 0.0f);
    EXPECT_NEAR(c.S.gap3[1], std::tanh(1.0f), 2e-3);
    EXPECT_EQ(c.S.cir[1], 0.0f);
}

TEST(RsgDxtrRawDeath, NegativeArea) {
    radFixture c(Lobes(24, 1, 2.0f));
    EXPECT_ABORT(c.Describe(-1.0f),
                 "Assertion `f_RsgDxtrRaw: area<0 not possible. forgot to set area\\?' failed");
}

}  // namespace
