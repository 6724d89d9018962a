// Straight candidates: straight share, score per position, ring cover and the
// greedy choice of straights.
#include <gtest/gtest.h>

#include <string>

#include "A_ANF/PPP/Disp.h"
#include "B_CURVE/Partit/Proc/Func/GerDetx.h"
#include "curve/BlockCurve.h"
#include "testutil/TestUtil.h"

namespace {

class Straights : public testing::Test {
  protected:
    void SetUp() override { bDISP = 0; }
};

// The 20 x 20 block's bow space: sizes 9, 13, 19, padding 20.
dimCrvSpace BlockSpace(crvSpace* S) {
    // The curve is built on the first call and reused. The spectrum goes into a local Sp that is
    // dropped, and the labels are reset for 3 windows over 76 positions.
    static cvpb::Curve K = cvpb::Block(20);
    dimCrvSpace D;
    D.nWin = 3;
    D.szW[0] = 9, D.szW[1] = 13, D.szW[2] = 19;
    D.nPx = 76;
    D.nPad = 20;
    i_BowCrvPad(K.view(), 20, S->Rpad, S->Cpad);
    crvSpektra Sp;
    f_BowSpaceSpek(S->Rpad, S->Cpad, D, S->bow, &Sp);
    i_BowLabSpace(S->lab, 3, 76);
    return D;
}

}  // namespace

TEST_F(Straights, ShareAndScoreOfTheBlock) {
    auto S = cvpb::Space();
    dimCrvSpace D = BlockSpace(S.get());
    prmCvpIdf P;
    float Fger[CVPWIN];
    // Every entry starts at 5, so the call must overwrite all of them, the windows past the third
    // with 0.
    for (float& f : Fger) f = 5;
    f_GerSpace(S->bow, S->lab, D, P, nullptr, Fger);
    // Window of half width h: 2 (h - 1) + 1 bent positions around each corner.
    EXPECT_FLOAT_EQ(Fger[0], (float)(76 - 4 * 7) / 76);
    EXPECT_FLOAT_EQ(Fger[1], (float)(76 - 4 * 11) / 76);
    EXPECT_FLOAT_EQ(Fger[2], (float)(76 - 4 * 17) / 76);
    for (int w = 3; w < CVPWIN; ++w) EXPECT_EQ(Fger[w], 0);

    // This presets the window of corner 0. A position that is straight in no window keeps the
    // value it had.
    S->winStr[0] = 13;
    ff_GerKenl(S->bow, D, P, S->srtStr, S->winStr);
    EXPECT_EQ(S->winStr[0], 13);  // a corner is never straight: kept
    struct Case {
        int c;
        float score;
        int win;
    } cases[] = {{9, 0.15f, 2}, {10, 0.15f, 2}, {28, 0.15f, 2}, {6, 0.10f, 1}, {4, 0.05f, 0}};
    for (const Case& k : cases) {
        EXPECT_NEAR(S->srtStr[k.c].val, k.score, 1e-6) << k.c;
        EXPECT_EQ(S->srtStr[k.c].ix, k.c);
        EXPECT_EQ(S->winStr[k.c], k.win) << k.c;
    }
    // Position 3 bends in every window, so it scores 0. After ff_GerKenl the scores are still in
    // position order, with ix equal to c.
    EXPECT_FLOAT_EQ(S->srtStr[3].val, 0);
}

// On a ring of 100, ff_GerSupp2 writes the ends back wrapped (−2 becomes 98) and ff_GerSupp writes
// them clipped to 0 .. 99. Both mark the same cells.
TEST_F(Straights, RingCoverWritesBackWrappedOrClippedEnds) {
    struct Case {
        int st, en, st2, en2, stClip, enClip;
        std::vector<int> marked;
    } cases[] = {
        {-2, 4, 98, 4, 0, 4, {98, 99, 0, 1, 2, 3, 4}},
        {95, 101, 95, 1, 95, 99, {95, 96, 97, 98, 99, 0, 1}},
        {10, 12, 10, 12, 10, 12, {10, 11, 12}},
    };
    for (const Case& k : cases) {
        uint8_t a[100] = {}, b[100] = {};
        int st = k.st, en = k.en;
        ff_GerSupp2(a, &st, &en, 100);
        EXPECT_EQ(st, k.st2);
        EXPECT_EQ(en, k.en2);
        st = k.st, en = k.en;
        ff_GerSupp(b, &st, &en, 100);
        EXPECT_EQ(st, k.stClip);
        EXPECT_EQ(en, k.enClip);
        int n = 0;
        for (int c = 0; c < 100; ++c) {
            n += a[c];
            EXPECT_EQ(a[c], b[c]) << c;
        }
        EXPECT_EQ(n, (int)k.marked.size());
        for (int c : k.marked) EXPECT_EQ(a[c], 1) << c;
    }
}

TEST_F(Straights, OneStraightPerSideOfTheBlock) {
    auto S = cvpb::Space();
    dimCrvSpace D = BlockSpace(S.get());
    prmCvpIdf P;
    bufStrDet B;
    m_StrDet(&B, 10);
    float Fger[CVPWIN] = {};
    // Each straight spans 9 positions either side of its centre on the ring of 76, so centre 9
    // gives 0 .. 18. Its centre is labelled straight in window 2.
    ASSERT_EQ(f_GerDetc(S->bow, S->lab, D, P, &B, Fger, S->winStr, S->srtStr), 1);
    ASSERT_EQ(B.nStr, 4);
    bool side[4] = {};
    for (int i = 0; i < 4; ++i) {
        int c = B.Ix[i];
        int s = c / 19, d = c % 19;
        EXPECT_TRUE(d == 9 || d == 10) << c;  // which centre of the two is not fixed
        side[s] = true;
        EXPECT_EQ(B.szW[i], 19);
        EXPECT_EQ(B.IxSt[i], (c - 9 + 76) % 76);
        EXPECT_EQ(B.IxEn[i], (c + 9) % 76);
        EXPECT_EQ(S->lab[c][2], BOWSIG_STR);
    }
    for (bool s : side) EXPECT_TRUE(s);
    // The sorted scores: four (or more) of 0.15 first, the corners' 0 last.
    EXPECT_NEAR(S->srtStr[0].val, 0.15f, 1e-6);
    // f_GerDetc leaves srtStr sorted by score, highest first, so the last entry is a corner's 0.
    EXPECT_EQ(S->srtStr[75].val, 0);
    d_StrDet(B);
}

TEST_F(Straights, EqualScoresGiveNoStraight) {
    auto S = cvpb::Space();
    dimCrvSpace D;
    D.nWin = 2;
    D.szW[0] = 3, D.szW[1] = 5;
    D.nPx = 30;
    // With every bow at 0, all scores tie and no straight is chosen. The preset nStr of 7 is reset
    // to 0, and a null Fger is accepted.
    for (int c = 0; c < 30; ++c) S->bow[c][0] = S->bow[c][1] = 0;
    prmCvpIdf P;
    bufStrDet B;
    m_StrDet(&B, 10);
    B.nStr = 7;
    ASSERT_EQ(f_GerDetc(S->bow, S->lab, D, P, &B, nullptr, S->winStr, S->srtStr), 1);
    EXPECT_EQ(B.nStr, 0);
    d_StrDet(B);
}

TEST_F(Straights, AFullBufferEndsTheSearch) {
    auto S = cvpb::Space();
    dimCrvSpace D = BlockSpace(S.get());
    prmCvpIdf P;
    bufStrDet B;
    // The buffer has room for 2 of the 4 straights. The call returns 0, prints the limit and keeps
    // the 2 it stored.
    m_StrDet(&B, 2);
    std::string out = kt::CaptureStdout(
        [&] { EXPECT_EQ(f_GerDetc(S->bow, S->lab, D, P, &B, nullptr, S->winStr, S->srtStr), 0); });
    EXPECT_NE(out.find("f_GerDetc: more straights than the buffer holds (2)"), std::string::npos);
    EXPECT_EQ(B.nStr, 2);
    d_StrDet(B);
}

TEST_F(Straights, ReportsTheRangesWhenVerbose) {
    auto S = cvpb::Space();
    dimCrvSpace D = BlockSpace(S.get());
    prmCvpIdf P;
    bufStrDet B;
    m_StrDet(&B, 10);
    // At bDISP 4 the whole output is this one summary line.
    bDISP = 4;
    std::string out = kt::CaptureStdout(
        [&] { f_GerDetc(S->bow, S->lab, D, P, &B, nullptr, S->winStr, S->srtStr); });
    bDISP = 0;
    EXPECT_EQ(out, "f_GerDetc: str ranges: nStr 4\n");
    d_StrDet(B);
}
