// Arc candidates: suppression widths and spans, the stop window, the capacity,
// ratings, and the transfer into the workbench ordered by position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_CURVE/Partit/Proc/Func/ArcDetx.h"
#include "curve/BlockCurve.h"
#include "testutil/TestUtil.h"

namespace {

// Display is reset to 0 before each test so that captured output depends only on the test's own
// settings.
class ArcCands : public testing::Test {
  protected:
    void SetUp() override { bDISP = 0; }
};

// A bow space of n positions that is 0 except for the given peaks; peaks are
// found by f_BowPeaks as the partition does.
struct Synth {
    std::unique_ptr<crvSpace> S = cvpb::Space();
    dimCrvSpace D;
    int nPeak[CVPWIN] = {};
    // The number of window sizes must not exceed CVPWIN, the size of szW.
    Synth(int n, std::vector<int> sizes) {
        D.nPx = n;
        D.nWin = (int)sizes.size();
        for (int w = 0; w < D.nWin; ++w) D.szW[w] = sizes[w];
    }
    void peak(int c, int w, float v) { S->bow[c][w] = v; }
    // Labels are reset before peak search, and f_BowPeaks must report success (1).
    void find() {
        i_BowLabSpace(S->lab, D.nWin, D.nPx);
        ASSERT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, D.nWin, D.nPx, nPeak), 1);
    }
    // Returns the positions whose label in window w equals lab, in ascending order.
    std::vector<int> labelled(int w, uint8_t lab) const {
        std::vector<int> v;
        for (int c = 0; c < D.nPx; ++c)
            if (S->lab[c][w] == lab) v.push_back(c);
        return v;
    }
};

}  // namespace

TEST_F(ArcCands, SuppressionWrapsAroundTheRing) {
    struct Case {
        int c;
        std::vector<int> supp1;  // window 1, width 3
        std::vector<int> supp0;  // window 0, width 1
    } cases[] = {
        {1, {0, 2, 3, 4, 98, 99}, {0, 2}},
        {98, {0, 1, 95, 96, 97, 99}, {97, 99}},
    };
    // The ring has 100 positions, so a width of 3 around 1 reaches 98 and 99, and around 98
    // reaches 0 and 1.
    for (const Case& k : cases) {
        Synth Y(100, {3, 5});
        Y.peak(k.c, 1, 0.5f);
        Y.peak(k.c, 0, 0.4f);
        Y.find();
        prmCvpIdf P;
        i_CVPsuppMode(&P, csCVPsuppModeTight, 3);
        // minWinArc 1 keeps window 0 out of candidate selection, so its peak at the same position
        // is only suppressed.
        P.minWinArc = 1;
        auto A = cvpb::Cands();
        f_ArcCandIdf(Y.S->bow, Y.S->peak, Y.S->lab, Y.D, Y.nPeak, P, A.get());
        ASSERT_EQ(A->nArc, 1);
        EXPECT_EQ(A->Ix[0], k.c);
        EXPECT_EQ(A->win[0], 1);
        EXPECT_EQ(Y.labelled(1, BOWSIG_SUPP), k.supp1);
        EXPECT_EQ(Y.labelled(1, BOWSIG_ARCSEL), std::vector<int>{k.c});
        std::vector<int> s0 = Y.labelled(0, BOWSIG_SUPP);
        // The centre is removed so that only the neighbours are compared; in window 0 the centre
        // itself is labelled suppressed too.
        s0.erase(std::remove(s0.begin(), s0.end(), k.c), s0.end());
        EXPECT_EQ(Y.labelled(0, BOWSIG_SUPP).size(), 3u);  // the centre too
        EXPECT_EQ(s0, k.supp0);
    }
}

TEST_F(ArcCands, WideWidthsAreShareOfTheWindow) {
    // suppWidthW 0.33: size 3 -> round(0.66) = 1, 5 -> round(1.32) = 1, 9 -> round(2.64) = 3.
    Synth Y(60, {3, 5, 9});
    Y.peak(30, 2, 0.9f);
    Y.find();
    prmCvpIdf P;
    P.minWinArc = 2;
    auto A = cvpb::Cands();
    f_ArcCandIdf(Y.S->bow, Y.S->peak, Y.S->lab, Y.D, Y.nPeak, P, A.get());
    ASSERT_EQ(A->nArc, 1);
    // The span is 30 plus or minus 4 in the size-9 window.
    EXPECT_EQ(A->IxSt[0], 26);
    EXPECT_EQ(A->IxEn[0], 34);
    // Width 3 in window 2 covers 27..33 without the selected centre; windows 1 and 0 get width 1
    // including the centre.
    EXPECT_EQ(Y.labelled(2, BOWSIG_SUPP), (std::vector<int>{27, 28, 29, 31, 32, 33}));
    EXPECT_EQ(Y.labelled(1, BOWSIG_SUPP), (std::vector<int>{29, 30, 31}));
    EXPECT_EQ(Y.labelled(0, BOWSIG_SUPP), (std::vector<int>{29, 30, 31}));
}

TEST_F(ArcCands, SuppressionReachesFourSmallerWindowsOnly) {
    Synth Y(400, {3, 5, 7, 9, 11, 13});
    for (int w = 0; w < 6; ++w) Y.peak(200, w, 0.1f * (float)(w + 1));
    Y.find();
    prmCvpIdf P;
    i_CVPsuppMode(&P, csCVPsuppModeTight, 1);
    // minWinArc 0 and fctStopWin 0 let every window be visited, so the reach of suppression alone
    // decides.
    P.minWinArc = 0;
    P.fctStopWin = 0;
    auto A = cvpb::Cands();
    f_ArcCandIdf(Y.S->bow, Y.S->peak, Y.S->lab, Y.D, Y.nPeak, P, A.get());
    // Window 5 suppresses windows 5 .. 1; the peak of window 0 survives.
    ASSERT_EQ(A->nArc, 2);
    EXPECT_EQ(A->win[0], 5);
    EXPECT_EQ(A->win[1], 0);
}

TEST_F(ArcCands, StrongestPeakFirstAndTheStopWindow) {
    // After the first arc in size 41 (fctStopWin 0.5): stop round(20.5) = 21.
    Synth Y(400, {19, 21, 29, 41});
    Y.peak(50, 3, 0.3f);
    // Windows go from largest to smallest, and within a window the strongest peak comes first.
    Y.peak(250, 3, 0.6f);   // the stronger one is taken first
    Y.peak(150, 2, 0.5f);
    Y.peak(350, 1, 0.5f);   // size 21 is still visited
    Y.peak(100, 0, 0.5f);   // size 19 is not
    Y.find();
    prmCvpIdf P;
    P.minWinArc = 0;
    auto A = cvpb::Cands();
    f_ArcCandIdf(Y.S->bow, Y.S->peak, Y.S->lab, Y.D, Y.nPeak, P, A.get());
    ASSERT_EQ(A->nArc, 4);
    const int ix[4] = {250, 50, 150, 350}, win[4] = {3, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(A->Ix[i], ix[i]);
        EXPECT_EQ(A->win[i], win[i]);
        EXPECT_FLOAT_EQ(A->Karc[i], Y.S->bow[ix[i]][win[i]]);
    }
    // The size-19 window is never visited, so its peak keeps its label.
    EXPECT_EQ(Y.S->lab[100][0], BOWSIG_PEAK);
}

TEST_F(ArcCands, WindowsBelowTheLowestGiveNothing) {
    Synth Y(100, {3, 5});
    Y.peak(10, 0, 0.5f);
    Y.peak(40, 1, 0.5f);
    Y.find();
    // The default minWinArc 2 skips windows 0 and 1, and nArc is reset from 5 to 0.
    prmCvpIdf P;  // minWinArc 2
    auto A = cvpb::Cands();
    A->nArc = 5;
    f_ArcCandIdf(Y.S->bow, Y.S->peak, Y.S->lab, Y.D, Y.nPeak, P, A.get());
    EXPECT_EQ(A->nArc, 0);
}

TEST_F(ArcCands, TheCandidateThatFillsTheRecordIsNeitherSuppressedNorLabelled) {
    Synth Y(100, {3, 5, 7});
    Y.peak(20, 2, 0.9f);
    Y.peak(60, 2, 0.8f);
    Y.find();
    prmCvpIdf P;
    auto A = cvpb::Cands();
    // With nAll 2 the second candidate fills the record: it is stored with a warning, but it is
    // neither labelled as selected nor suppresses its neighbours.
    A->nAll = 2;
    std::string out = kt::CaptureStdout(
        [&] { f_ArcCandIdf(Y.S->bow, Y.S->peak, Y.S->lab, Y.D, Y.nPeak, P, A.get()); });
    EXPECT_EQ(out, "WWWWWWW f_ArcCandIdf: exceeding nAll:2!");
    ASSERT_EQ(A->nArc, 2);
    EXPECT_EQ(Y.S->lab[20][2], BOWSIG_ARCSEL);
    EXPECT_EQ(Y.S->lab[60][2], BOWSIG_PEAK);
    EXPECT_EQ(Y.S->lab[61][2], 0);
}

TEST_F(ArcCands, Ratings) {
    auto S = cvpb::Space();
    auto A = cvpb::Cands();
    const int n = 50;
    // 0: d 1.2 in window 2; 1: constant 0.5 over 10 .. 19 in window 4;
    // 2: d 0.05 in window 0; 3: window-4 mean above d, window 0 all straight.
    for (int c = 10; c < 20; ++c) S->bow[c][4] = 0.5f;
    S->bow[5][2] = 1.2f;
    S->bow[30][0] = 0.05f;
    for (int c = 36; c < 46; ++c) S->bow[c][5] = 0.2f;
    S->bow[40][5] = 0.1f;
    struct C {
        int ix, w, st, en;
    } cs[] = {{5, 2, 1, 9}, {15, 4, 10, 20}, {30, 0, 29, 31}, {40, 5, 36, 46}};
    A->nArc = 4;
    for (int i = 0; i < 4; ++i) {
        A->Ix[i] = cs[i].ix, A->win[i] = (uint8_t)cs[i].w;
        A->IxSt[i] = cs[i].st, A->IxEn[i] = cs[i].en;
        // Karc must equal the bow value at the centre, or f_ArcCandAsp aborts, as the end of this
        // test shows.
        A->Karc[i] = S->bow[cs[i].ix][cs[i].w];
    }
    canArcAtt T;
    m_ArcCandAtt(&T, 4);
    f_ArcCandAsp(S->bow, A.get(), &T, n);
    EXPECT_NEAR(T.Spz[0], 0.46f, 1e-6);
    EXPECT_EQ(T.Run[0], 0);
    EXPECT_EQ(T.Ger[0], 0);
    EXPECT_EQ(T.Spz[1], 0);
    EXPECT_NEAR(T.Run[1], 0.6667f, 1e-4);  // r = 0.9
    EXPECT_EQ(T.Ger[1], 0);
    EXPECT_EQ(T.Run[2], 0);                 // d not above 0.1
    EXPECT_EQ(T.Run[3], 0);                 // r = 1.7: t = tanh(-1)
    EXPECT_NEAR(T.Ger[3], std::tanh(std::tanh(-1.0) * 30), 1e-6);
    d_ArcCandAtt(T);

    // This value breaks the Karc rule.
    A->Karc[1] = 0.4f;
    m_ArcCandAtt(&T, 4);
    EXPECT_ABORT(f_ArcCandAsp(S->bow, A.get(), &T, n), "bowG==zAC->Karc\\[i\\]");
    d_ArcCandAtt(T);
}

TEST_F(ArcCands, ToTheWorkbenchInStableOrderOfPosition) {
    auto A = cvpb::Cands();
    const int ix[4] = {40, 7, 40, 3};
    A->nArc = 4;
    for (int i = 0; i < 4; ++i) {
        A->Ix[i] = ix[i];
        A->IxSt[i] = 100 + i;
        A->IxEn[i] = 200 + i;
        A->Karc[i] = 0.1f * (float)i;
    }
    canArcAtt T;
    m_ArcCandAtt(&T, 4);
    for (int i = 0; i < 4; ++i) T.Spz[i] = 1.0f + (float)i, T.Run[i] = 2.0f + (float)i, T.Ger[i] = 3.0f + (float)i;
    bufArcDet B;
    m_ArcDet(&B, 4);
    ASSERT_EQ(f_ArcCandToBuf(A.get(), T, &B), 1);
    ASSERT_EQ(B.nArc, 4);
    // The sort is stable, so the two arcs at 40 keep their acceptance order (0, then 2).
    const int order[4] = {3, 1, 0, 2};  // 3, 7, then the two at 40 in acceptance order
    for (int i = 0; i < 4; ++i) {
        int j = order[i];
        EXPECT_EQ(B.Ix[i], ix[j]);
        EXPECT_EQ(B.IxSt[i], 100 + j);
        EXPECT_EQ(B.IxEn[i], 200 + j);
        EXPECT_FLOAT_EQ(B.Karc[i], 0.1f * (float)j);
        EXPECT_FLOAT_EQ(B.Spz[i], 1.0f + (float)j);
        EXPECT_FLOAT_EQ(B.Run[i], 2.0f + (float)j);
        EXPECT_FLOAT_EQ(B.Ger[i], 3.0f + (float)j);
        EXPECT_EQ(A->Ix[i], ix[j]);  // sorted in place
    }
    d_ArcDet(B);

    // Capacity 3 is below the 4 arcs: the call returns 0, resets nArc from its preset 2 to 0 and
    // copies nothing.
    m_ArcDet(&B, 3);
    B.nArc = 2;
    std::string out = kt::CaptureStdout([&] { EXPECT_EQ(f_ArcCandToBuf(A.get(), T, &B), 0); });
    EXPECT_NE(out.find("f_ArcCandToBuf: more arcs (4) than the buffer holds (3)"), std::string::npos);
    EXPECT_EQ(B.nArc, 0);
    EXPECT_EQ(B.Ix[0], 0);
    d_ArcDet(B);
    d_ArcCandAtt(T);
}
