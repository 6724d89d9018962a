// Partition of one closed curve into arc and straight candidates, on the bow
// and on the amplitude space; long curves, full buffers, unset and unsafe
// parameters; circularity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_CURVE/Partit/Proc/Func/CvpClosed.h"
#include "curve/BlockCurve.h"
#include "testutil/TestUtil.h"

namespace {

class ClosedCurve : public testing::Test {
  protected:
    // Every test starts with all display output off. m_CVPWKB's size 800 gives buffers of 100
    // entries, which Arc.nAll confirms further on; size 16 gives 2, so one entry per 8.
    void SetUp() override {
        bDISP = 0;
        bDISPmem = 0;
        W = wkbCVP();
        m_CVPWKB(&W, 800);
        PW.lrgstAbs = 64;
    }
    // Tests that build their own workbench free W first and then assign the new one, so this
    // single call frees whichever workbench is current.
    void TearDown() override { d_CVPWKB(W); }
    wkbCVP W;
    prmCrvSpcWin PW;
    prmCvpIdf PI;
    std::unique_ptr<crvSpace> S = cvpb::Space();
    std::unique_ptr<canArcIdf> A = cvpb::Cands();
};

}  // namespace

// Block(20) has 4 × 20 − 4 = 76 boundary pixels, with corners at 0, 19, 38 and 57. Each of the
// three windows finds those four peaks, and at each corner the bow is 1/√2 ≈ 0.70711.
TEST_F(ClosedCurve, BlockGivesFourArcsAtTheCornersAndOneStraightPerSide) {
    cvpb::Curve K = cvpb::Block(20);
    f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI);
    EXPECT_EQ(W.nPx, 76);
    EXPECT_EQ(W.nWin, 3);
    EXPECT_EQ(W.Dim.nWin, 3);
    EXPECT_EQ(W.Dim.szW[0], 9);
    EXPECT_EQ(W.Dim.szW[1], 13);
    EXPECT_EQ(W.Dim.szW[2], 19);
    EXPECT_EQ(W.Dim.nPad, 20);
    EXPECT_EQ(W.Dim.nPx, 76);
    EXPECT_EQ(W.crvCirc, 0);
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(W.NmPek[w], 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(S->peak[w][i], 19 * i);
            EXPECT_NEAR(S->bow[19 * i][w], 0.70711f, 1e-5);
        }
        EXPECT_NEAR(W.Spk.BwMax[w], 0.70711f, 1e-5);
    }
    EXPECT_EQ(A->nAll, 12);

    ASSERT_EQ(W.Arc.nArc, 4);
    // An arc's ends lie 9 positions either side of its corner, taken round the ring of 76: corner
    // 0 gives 0 − 9 + 76 = 67 and 9.
    const int st[4] = {67, 10, 29, 48}, en[4] = {9, 28, 47, 66};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(W.Arc.Ix[i], 19 * i);
        EXPECT_EQ(W.Arc.IxSt[i], st[i]);
        EXPECT_EQ(W.Arc.IxEn[i], en[i]);
        EXPECT_NEAR(W.Arc.Karc[i], 0.70711f, 1e-5);
        EXPECT_EQ(W.Arc.Spz[i], 0);
        EXPECT_EQ(W.Arc.Run[i], 0);  // r = 0.5
        EXPECT_EQ(W.Arc.Ger[i], 0);
        EXPECT_EQ(S->lab[19 * i][2], BOWSIG_ARCSEL);
    }
    // The largest window's straight share is 8/76. Each of the 4 corners bends 2 × (9 − 1) + 1 =
    // 17 positions, which leaves 76 − 68 = 8.
    ASSERT_EQ(W.Str.nStr, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(W.Str.szW[i], 19);
        // A side runs 19 positions between two corners, so its straight centres at offset 9 or 10,
        // and the test accepts either.
        int d = W.Str.Ix[i] % 19;
        EXPECT_TRUE(d == 9 || d == 10) << W.Str.Ix[i];
    }
    // Kept in the workbench for the level pass: the straight share.
    EXPECT_FLOAT_EQ(W.Spk.Fger[2], 8.0f / 76);
}

// The amplitude variant pads 20 pixels at each end, 76 + 2 × 20 = 116, and at bDISP 4 its output
// starts with that line.
TEST_F(ClosedCurve, AmplitudeSpaceMeasuresTheChordDistance) {
    cvpb::Curve K = cvpb::Block(20);
    bDISP = 4;
    std::string out =
        kt::CaptureStdout([&] { f_CvpClsdAmp(K.view(), S.get(), &W, A.get(), PW, PI); });
    bDISP = 0;
    EXPECT_EQ(out.rfind("f_CvpClsdAmp   76 orig ->  116 padded\n", 0), 0u) << out;
    // Corner: 9 / sqrt(2) from the chord, over h 9; one pixel on: chord
    // (8, 0) - (0, 10), the corner 80 / sqrt(164) from it.
    EXPECT_NEAR(S->bow[0][2], 0.70711f, 1e-5);
    EXPECT_NEAR(S->bow[1][2], 80 / std::sqrt(164.0f) / 9, 1e-5);
    ASSERT_EQ(W.Arc.nArc, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(W.Arc.Ix[i], 19 * i);
}

TEST_F(ClosedCurve, LongestCurveThatFitsIsPartitioned) {
    // A 2501 x 2501 block has 10000 boundary pixels; dropping its last pixel
    // leaves 9999 (p 2500, 14999 padded).
    cvpb::Curve K = cvpb::Rect(2501, 2501);
    // Rect(2501, 2501) has 4 × 2501 − 4 = 10000 boundary pixels. R and C are cut together so the
    // two coordinate columns keep one length.
    ASSERT_EQ(K.R.size(), 10000u);
    K.R.pop_back();
    K.C.pop_back();
    PW.lrgstAbs = 2501;
    bDISP = 4;
    std::string out =
        kt::CaptureStdout([&] { f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI); });
    bDISP = 0;
    // 9999 + 2 × 2500 = 14999 fits the limit. On this path the output begins with a newline before
    // the name.
    EXPECT_EQ(out.rfind("\nf_CvpClosed 9999 orig -> 14999 padded\n", 0), 0u);
    EXPECT_EQ(W.nPx, 9999);
    EXPECT_EQ(W.Dim.nPad, 2500);
    EXPECT_GT(W.Arc.nArc, 0);
    EXPECT_GT(W.Str.nStr, 0);
}

TEST_F(ClosedCurve, LongerCurveIsSkippedChangingOnlyTheCounts) {
    cvpb::Curve K = cvpb::Rect(2501, 2501);
    // W is preset with values the call can't produce, so any write besides the two counts shows in
    // the memcmp checks below. Here 10000 pixels pad to 15002, past the limit of 15000.
    wkbCVP before = W;
    before.nPx = 123;
    before.nWin = 7;
    before.Dim.nPad = 44;
    before.Dim.szW[0] = 55;
    before.NmPek[2] = 66;
    before.Spk.Fbow[0] = 0.5f;
    before.Arc.nArc = 3;
    before.Str.nStr = 2;
    before.crvCirc = 0.25f;
    W = before;
    bDISP = 4;
    std::string out =
        kt::CaptureStdout([&] { f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI); });
    bDISP = 0;
    EXPECT_EQ(out,
              "\nf_CvpClosed 10000 orig -> 15002 padded\n"
              "\t skipped long curve (pixels 15002 > CVPPIX 15000).\n");
    EXPECT_EQ(W.Arc.nArc, 0);
    EXPECT_EQ(W.Str.nStr, 0);
    // Only the arc and straight counts are zeroed. before gets the same two zeros so the rest of
    // the struct can be compared whole.
    before.Arc.nArc = 0;
    before.Str.nStr = 0;
    EXPECT_EQ(W.nPx, 123);
    EXPECT_EQ(W.nWin, 7);
    EXPECT_EQ(W.crvCirc, 0.25f);
    EXPECT_EQ(std::memcmp(&W.Dim, &before.Dim, sizeof W.Dim), 0);
    EXPECT_EQ(std::memcmp(&W.Spk, &before.Spk, sizeof W.Spk), 0);
    EXPECT_EQ(std::memcmp(W.NmPek, before.NmPek, sizeof W.NmPek), 0);
    // Arc.Ix is compared as a pointer, so the buffer is not replaced, and nAll keeps the 100
    // entries that m_CVPWKB(800) gave.
    EXPECT_EQ(W.Arc.Ix, before.Arc.Ix);
    EXPECT_EQ(W.Arc.nAll, 100);

    // On a fresh workbench the level pass reads zeros after a skipped curve.
    wkbCVP fresh;
    // fresh never got m_CVPWKB buffers. The skip still runs on it and leaves the level pass's
    // counts at zero.
    f_CvpClosed(K.view(), S.get(), &fresh, A.get(), PW, PI);
    EXPECT_EQ(fresh.nWin, 0);
    EXPECT_EQ(fresh.NmPek[0], 0);
}

TEST_F(ClosedCurve, SmallWorkbenchEndsThePartitionWithBothCountsZero) {
    d_CVPWKB(W);
    W = wkbCVP();
    m_CVPWKB(&W, 16);  // capacity 2; the block needs 4 straights and 4 arcs
    cvpb::Curve K = cvpb::Block(20);
    std::string out =
        kt::CaptureStdout([&] { f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI); });
    // The straight search reports its limit of 2, and the partition then ends with both counts at
    // zero.
    EXPECT_NE(out.find("f_GerDetc: more straights than the buffer holds (2)"), std::string::npos);
    EXPECT_EQ(W.Arc.nArc, 0);
    EXPECT_EQ(W.Str.nStr, 0);
}

TEST_F(ClosedCurve, FullArcBufferEndsThePartitionWithBothCountsZero) {
    d_CVPWKB(W);
    W = wkbCVP();
    m_CVPWKB(&W, 16);  // capacity 2
    PI.strTolBow = 0;  // nothing counts as straight: the four corner arcs overflow
    cvpb::Curve K = cvpb::Block(20);
    std::string out =
        kt::CaptureStdout([&] { f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI); });
    EXPECT_NE(out.find("f_ArcCandToBuf: more arcs (4) than the buffer holds (2)"),
              std::string::npos) << out;
    EXPECT_EQ(W.Arc.nArc, 0);
    EXPECT_EQ(W.Str.nStr, 0);
    // The peaks of window 2 were already counted when the arc buffer overflowed.
    EXPECT_EQ(W.NmPek[2], 4);
}

TEST_F(ClosedCurve, TooManyPeaksEndThePartitionWithBothCountsZero) {
    // A staircase of 9998 pixels: in the window of size 3 every position bends
    // alike, the tie-break makes every other one a peak: far more than 3749.
    cvpb::Curve K;
    // Row i / 2 and column (i + 1) / 2 alternate a column step and a row step: (0,0), (0,1),
    // (1,1), (1,2) and so on.
    for (int i = 0; i < 9998; ++i) {
        K.R.push_back((int16_t)(i / 2));
        K.C.push_back((int16_t)((i + 1) / 2));
    }
    d_CVPWKB(W);
    W = wkbCVP();
    // 80000 / 8 gives 10000 entries, so the buffers are sized for every pixel of the staircase.
    m_CVPWKB(&W, 8 * 10000);
    // A tiny smallest proportion and a largest window of 5 leave window 0 at size 3, which the
    // message about window 0 relies on.
    PW.smlstPrp = 0.0001f;
    PW.lrgstAbs = 5;
    std::string out =
        kt::CaptureStdout([&] { f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI); });
    EXPECT_NE(out.find("f_BowPeaks: window 0 holds more than 3749 peaks"), std::string::npos)
        << out;
    // The peak count stops at the limit named in the message instead of growing past it.
    EXPECT_EQ(W.NmPek[0], 3749);
    EXPECT_EQ(W.Arc.nArc, 0);
    EXPECT_EQ(W.Str.nStr, 0);
}

TEST_F(ClosedCurve, RefusesAnUnsetLargestWindow) {
    cvpb::Curve K = cvpb::Block(20);
    // −1 marks the largest window as unset, and the call aborts with a message naming i_CVPszM.
    PW.lrgstAbs = -1;
    EXPECT_ABORT(f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI), "i_CVPszM vergessen\\?");
}

TEST_F(ClosedCurve, RefusesAWindowWiderThanThePadding) {
    cvpb::Curve K = cvpb::Block(20);
    // 0.6 of 76 pixels is about 45, more than the padding of 20 on either side. Both the bow and
    // the amplitude variants stop with code 1.
    PW.lrgstPrp = 0.6f;
    PW.lrgstAbs = 1000;
    EXPECT_STOP(f_CvpClosed(K.view(), S.get(), &W, A.get(), PW, PI), 1,
                "f_CvpClosed: window .* reaches past the padding 20");
    EXPECT_STOP(f_CvpClsdAmp(K.view(), S.get(), &W, A.get(), PW, PI), 1,
                "f_CvpClsdAmp: window .* reaches past the padding 20");
}

// Each row gives nWin, the bow share of each window, and the circularity that f_CvpCircularity
// must return from them.
TEST(Circularity, FromTheBowShares) {
    struct Case {
        int nWin;
        std::vector<float> F;
        float expect;
    } cases[] = {
        {1, {0.95f}, 0.95f},
        {1, {0.9f}, 0},
        {2, {0.95f, 1.0f}, 0.975f},
        {2, {0.95f, 0.99f}, 0.97f},  // compared in double: 0.99f lies above 0.99
        {2, {0.95f, 0.985f}, 0},
        {4, {0.5f, 0.9f, 0.8f, 1.0f}, (0.5f + 0.9f) / 4},  // 0.8 left out, the last not added
        {4, {0.5f, 0.9f, 0.8f, 0.985f}, 0},
    };
    for (const Case& k : cases) {
        // D and Sp are default-built for each case, and only nWin and the first k.F.size() shares
        // are written.
        dimCrvSpace D;
        D.nWin = k.nWin;
        crvSpektra Sp;
        for (size_t w = 0; w < k.F.size(); ++w) Sp.Fbow[w] = k.F[w];
        EXPECT_FLOAT_EQ(f_CvpCircularity(D, Sp), k.expect) << k.nWin << " " << k.F.back();
    }
}
