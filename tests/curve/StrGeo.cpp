// Straight geometry of hand-made candidates and the end-point helpers: the
// straightness limit, straights through the curve's start, orientation,
// colours, line equations and normalised end points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"

#include "B_CURVE/Straighter/Proc/Str.h"
#include "BlockCurve.h"
#include "CvpFill.h"
#include "E_DESC/Proc/Desc.h"

namespace {

// The curve is closed with 76 pixels. szV and szH of 64 scale lengths and positions, so Les =
// tanh(18 / 64) and Pos.V = 20 / 64.
class StrGeo : public cvpt::Quiet {
  protected:
    void SetUp() override {
        cvpt::Quiet::SetUp();
        m_StrAtt(&S, 8);
        i_StrZhl(&S);
        m_StrDet(&W.Str, 4);
        W.nPx = 76;
        W.szV = W.szH = 64;
    }
    void TearDown() override {
        d_StrDet(W.Str);
        d_StrAtt(S);
    }
    // Adds a candidate centred at position c with window sz. Its start and end are c ∓ (sz − 1) /
    // 2, wrapped around the 76 pixels, so Cand(0, 5) spans 74 to 2.
    void Cand(int c, int sz) {
        int i = W.Str.nStr++;
        int h = (sz - 1) / 2, a = c - h, e = c + h;
        W.Str.Ix[i] = (int16_t)c;
        W.Str.szW[i] = (int16_t)sz;
        W.Str.IxSt[i] = (int16_t)(a < 0 ? a + 76 : a);
        W.Str.IxEn[i] = (int16_t)(e >= 76 ? e - 76 : e);
    }
    attStr S;
    wkbCVP W;
    prmCvpChar P;
};

TEST_F(StrGeo, StraightnessLimitAndTheCurveStart) {
    cvpb::Curve K = cvpb::Block(20, 10, 10);
    // Around the corner at position 0: 74, 75, 0, 1, 2; chord 2.828 over 4.
    Cand(0, 5);
    struct Case {
        float minGer;
        int kept;
    } cases[] = {{0.8f, 0}, {0.71f, 0}, {0.70f, 1}, {0.5f, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.minGer);
        P.strMinGer = k.minGer;
        // f_StrGeo appends, so each run starts from an emptied set.
        i_StrZhl(&S);
        f_StrGeo(K.view(), P, W, &S);
        ASSERT_EQ(S.ntStr, k.kept);
    }
    float q = sqrtf(8.0f) / 4;
    // Geo.Str maps the ratio q to (q − strMinGer) / (1.005 − strMinGer). With 0.5 that is (q −
    // 0.5) / 0.505; with 0.8 on a straight side it is (1 − 0.8) / 0.205.
    EXPECT_NEAR(S.Geo.Str[0], (q - 0.5f) / 0.505f, 1e-6);
    EXPECT_EQ(S.Org.IxPx[0], 74);
    EXPECT_EQ(S.Org.Npx[0], 5);  // 76 - 74 + 2 + 1
    EXPECT_EQ(S.Org.PosC[0], 0);
    EXPECT_FLOAT_EQ(S.Len[0], 4);
    // From (12, 10) to (10, 12): dRow 2, dCol -2.
    EXPECT_FLOAT_EQ(S.Ori[0], atanf(-1.0f));
    // The corner lies 1.414 from the chord: a wiggle weight.
    float w = (sqrtf(2.0f) - 0.7f) / (sqrtf(8.0f) / 4);
    EXPECT_NEAR(S.Geo.Amp[0], w, 1e-5);
}

TEST_F(StrGeo, SidesGiveHorizontalAndVerticalOrientations) {
    cvpb::Curve K = cvpb::Block(20, 10, 10);
    Cand(9, 19);   // top side
    Cand(29, 19);  // right side
    P.strMinGer = 0.8f;
    f_StrGeo(K.view(), P, W, &S);
    ASSERT_EQ(S.ntStr, 2);
    EXPECT_EQ(S.Ori[0], 0.0f);
    // A vertical side uses slope 99999 in place of an infinite one.
    EXPECT_EQ(S.Ori[1], atanf(99999.0f));
    EXPECT_NEAR(S.Geo.Str[0], 0.2f / 0.205f, 1e-6);
    // Les is tanh of the window length, 19 − 1 = 18 pixels, over 64. Pos is the centre pixel, row
    // 20 and column 29, over 64.
    EXPECT_FLOAT_EQ(S.Geo.Les[0], tanhf(18.0f / 64));
    EXPECT_FLOAT_EQ(S.Pos.V[1], 20.0f / 64);
    EXPECT_FLOAT_EQ(S.Pos.H[1], 29.0f / 64);
    EXPECT_EQ(S.Pos.nPos, 2);
}

TEST_F(StrGeo, BorderCapacityAndInconsistentCandidates) {
    cvpb::Curve K = cvpb::Block(20, 3, 10);
    Cand(9, 19);  // centre on row 3
    // With the centre on row 3, a border margin of 3 removes the straight unless inclBord is set.
    P.bordMarg = 3;
    f_StrGeo(K.view(), P, W, &S);
    EXPECT_EQ(S.ntStr, 0);
    P.inclBord = 1;
    f_StrGeo(K.view(), P, W, &S);
    EXPECT_EQ(S.ntStr, 1);
    // A full set, 8 of 8, stops on the next straight.
    S.ntStr = 8;
    EXPECT_STOP(f_StrGeo(K.view(), P, W, &S), 1, "f_StrGeo: alloc: 9>8 \\(i_StrZhl\\?\\)");
    S.ntStr = 0;
    // A start index that disagrees with the window aborts.
    W.Str.IxSt[0] = 1;
    EXPECT_ABORT(f_StrGeo(K.view(), P, W, &S), "st==stS");
}

TEST_F(StrGeo, ColoursOfTheThreeKeyPixels) {
    int size[2] = {3, 4};
    std::vector<uint8_t> rgb(3 * 4 * 3, 0);
    for (int p = 0; p < 12; ++p) rgb[3 * p] = (uint8_t)(20 * p), rgb[3 * p + 2] = 3;
    S.ntStr = 1;
    // Pixels are numbered row × 4 + col. Red is 20 × pixel, giving 20 + 220 + 120 = 360, and blue
    // is 3 each. Each channel is summed over the three key pixels and divided by 3 × 255 = 765.
    const int16_t pts[6] = {0, 1, 2, 3, 1, 2};  // pixels 1, 11, 6
    S.Pts.P1[0] = pts[0], S.Pts.P1[1] = pts[1];
    S.Pts.P2[0] = pts[2], S.Pts.P2[1] = pts[3];
    S.Pts.P3[0] = pts[4], S.Pts.P3[1] = pts[5];
    bDISP = 2;
    std::string out = kt::CaptureStdout([&] { f_StrAppc(rgb.data(), size, &S); });
    bDISP = 0;
    EXPECT_EQ(out.rfind("f_StrAppc on    1 strs [Irgb ", 0), 0u) << out;
    EXPECT_NE(out.find(", szH 4]."), std::string::npos) << out;
    EXPECT_FLOAT_EQ(S.RGB.R[0], 360.0f / 765);
    EXPECT_FLOAT_EQ(S.RGB.G[0], 0);
    EXPECT_FLOAT_EQ(S.RGB.B[0], 9.0f / 765);
}

TEST(DescPts, LineEquationsThroughTheFirstTwoKeyPoints) {
    descPtsS P;
    m_DescPts(&P, 3);
    const int16_t p1[6] = {5, 2, 4, 7, 10, 3};
    const int16_t p2[6] = {5, 9, 1, 7, 4, 1};
    for (int i = 0; i < 6; ++i) P.P1[i] = p1[i], P.P2[i] = p2[i];
    float k[3], b[3];
    // Points are stored as (row, col) pairs. k is the row change over the column change, and b =
    // row − k × col at P1, so (10, 3) and (4, 1) give k 3 and b = 10 − 9 = 1.
    f_LinEquPts(P, 3, k, b);
    EXPECT_EQ(k[0], 0.0f);  // same row
    EXPECT_EQ(b[0], 5.0f);
    EXPECT_EQ(k[1], 99999.0f);  // same column
    EXPECT_EQ(b[1], 4.0f - 7.0f * 99999.0f);
    EXPECT_EQ(k[2], 3.0f);  // (10 - 4) / (3 - 1)
    EXPECT_EQ(b[2], 1.0f);
    d_DescPts(P);
}

TEST(DescPts, EndPointsInUnitCoordinates) {
    const int size[2] = {50, 200};
    const int16_t a[4] = {10, 20, 50, 0};
    const int16_t b[4] = {25, 100, 0, 200};
    float an[4], bn[4];
    // Rows are divided by size[0] and columns by size[1], so (10, 20) becomes (0.2, 0.1).
    f_EptC2Nrm(a, b, 2, size, an, bn);
    const float wa[4] = {0.2f, 0.1f, 1.0f, 0.0f}, wb[4] = {0.5f, 0.5f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(an[i], wa[i]) << i;
        EXPECT_FLOAT_EQ(bn[i], wb[i]) << i;
    }
    const float af[2] = {5.0f, 50.0f}, bf[2] = {12.5f, 150.0f};
    // The float version scales the same way: 5 / 50 and 50 / 200.
    f_EptF2Nrm(af, bf, 1, size, an, bn);
    EXPECT_FLOAT_EQ(an[0], 0.1f);
    EXPECT_FLOAT_EQ(an[1], 0.25f);
    EXPECT_FLOAT_EQ(bn[0], 0.25f);
    EXPECT_FLOAT_EQ(bn[1], 0.75f);
}

}  // namespace
