// Bow space: window sizes, padding, bow and spectrum with their tie-breaks,
// ring peaks, signature statistics, export file and printer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_CURVE/Partit/Proc/Func/BowSpace.h"
#include "curve/BlockCurve.h"
#include "testutil/TestUtil.h"

namespace {

// Checks the bow space of a closed curve. i_BowWinSize derives odd window sizes from the curve
// length. i_BowCrvPad copies the curve with wrapped ends, so each window can look past both ends.
// f_BowSpaceSpek fills a bow per position and window along with the per-window spectrum.
// i_BowLabSpace and f_BowPeaks then label the peaks around the ring, and f_BowSigEng summarises a
// stretch. Most tests run on a 20 x 20 block boundary of 76 pixels with corners every 19, where
// the expected bows can be worked out by hand; the export file and printer are checked byte by
// byte and character by character.
class BowSpace : public testing::Test {
  protected:
    // Clears the display, save and memory-message flags before each test, so captured output holds
    // only what a test turns on itself.
    void SetUp() override {
        bDISP = 0;
        bDISPsave = 0;
        bDISPmem = 0;
    }
};

// Dimensions for one window of size s over n curve pixels with pad padding pixels, so
// f_BowSpaceSpek can be fed hand-made coordinate arrays that are n + 2 * pad long.
dimCrvSpace OneWindow(int n, int s, int pad) {
    dimCrvSpace D;
    D.nWin = 1;
    D.szW[0] = s;
    D.nPx = n;
    D.nPad = pad;
    return D;
}

}  // namespace

TEST_F(BowSpace, WindowSizes) {
    struct Case {
        int n;
        float smlst, lrgstAbs;
        std::vector<int> sizes;
    } cases[] = {
        {20, 0.1f, 100, {3, 5}},            // round(2) -> 3; round(4.242) -> 5 reaches 5
        {100, 0.1f, 100, {11, 17, 23, 31}}, // l kept unrounded: 15.55, 21.99, 31.10
        {76, 0.1f, 64, {9, 13, 19}},        // limit min(19, 64)
        {20, 0.1f, 2, {3, 5}},              // first size already at the limit: still two
        {12, 0.1f, 100, {3, 5}},            // round(1.2) = 1 -> 3
        {9999, 0.001f, 5000,                // fourteen windows at most
         {11, 17, 23, 31, 45, 63, 89, 125, 177, 249, 351, 497, 703, 995}},
    };
    for (const Case& k : cases) {
        prmCrvSpcWin P;
        P.smlstPrp = k.smlst;
        P.lrgstAbs = k.lrgstAbs;
        dimCrvSpace D;
        D.nPad = 42;
        // nPad is preset to 42 because i_BowWinSize must fill nWin, szW and nPx while leaving the
        // padding as it was.
        i_BowWinSize(k.n, P, &D);
        ASSERT_EQ(D.nWin, (int)k.sizes.size()) << k.n;
        for (int w = 0; w < D.nWin; ++w) EXPECT_EQ(D.szW[w], k.sizes[w]) << k.n << " w " << w;
        EXPECT_EQ(D.nPx, k.n);
        EXPECT_EQ(D.nPad, 42);
    }
}

TEST_F(BowSpace, PaddingWrapsBothEnds) {
    cvpb::Curve K;
    K.R = {0, 1, 2, 3, 4};
    K.C = {10, 11, 12, 13, 14};
    int16_t R[9] = {}, C[9] = {};
    // Padding 2 around five pixels puts the last two pixels before the curve and the first two
    // after it, giving rows 3, 4, 0..4, 0, 1.
    i_BowCrvPad(K.view(), 2, R, C);
    const int16_t eR[9] = {3, 4, 0, 1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(R[i], eR[i]) << i;
        EXPECT_EQ(C[i], eR[i] + 10) << i;
    }
}

TEST_F(BowSpace, BlockCornersBendAtHalfTheSquareRootOfTwo) {
    // The 20 x 20 block boundary has 76 pixels. i_BowWinSize gives it windows 9, 13 and 19, and a
    // padding of 20 covers the largest half window, 9.
    cvpb::Curve K = cvpb::Block(20);
    auto S = cvpb::Space();
    prmCrvSpcWin P;
    P.lrgstAbs = 64;
    dimCrvSpace D;
    i_BowWinSize(76, P, &D);
    D.nPad = 20;
    i_BowCrvPad(K.view(), 20, S->Rpad, S->Cpad);
    crvSpektra Sp;
    // Sentinels in slot 5, beyond the three windows in use, show what the spectrum does to unused
    // slots: LocStr is kept, and Fbow, BwMax and BwMin are zeroed.
    Sp.LocStr[5] = 77;
    Sp.Fbow[5] = Sp.BwMax[5] = Sp.BwMin[5] = 9;
    f_BowSpaceSpek(S->Rpad, S->Cpad, D, S->bow, &Sp);
    for (int w = 0; w < 3; ++w) {
        int h = (D.szW[w] - 1) / 2;
        for (int corner : {0, 19, 38, 57}) {
            EXPECT_NEAR(S->bow[corner][w], 0.70711f, 1e-5) << corner << " w " << w;
            // d pixels from a corner: sqrt(2) (h - d) / 2h, 0 from h on.
            for (int d = 1; d <= 9; ++d) {
                float e = d < h ? std::sqrt(2.0f) * (float)(h - d) / (float)(2 * h) : 0;
                EXPECT_NEAR(S->bow[corner + d][w], e, 1e-5) << corner << "+" << d;
                EXPECT_NEAR(S->bow[(corner - d + 76) % 76][w], e, 1e-5) << corner << "-" << d;
            }
        }
        EXPECT_NEAR(Sp.BwMax[w], 0.70711f, 1e-5);
        EXPECT_FLOAT_EQ(Sp.BwMin[w], 0);
        EXPECT_EQ(Sp.LocStr[w], h);  // first position of the smallest bow
        // Fbow is the share of bent positions. Each corner bends at itself and at h - 1 neighbours
        // on each side, 2h - 1 positions. For window 9, h = 4 gives 4 * 7 / 76.
        EXPECT_FLOAT_EQ(Sp.Fbow[w], (float)(4 * (2 * h - 1)) / 76);
    }
    EXPECT_EQ(Sp.LocStr[5], 77);  // kept beyond the windows in use
    EXPECT_FLOAT_EQ(Sp.Fbow[5], 0);
    EXPECT_FLOAT_EQ(Sp.BwMax[5], 0);
    EXPECT_FLOAT_EQ(Sp.BwMin[5], 0);

    int nPeak[CVPWIN] = {};
    // Labels are reset first. In every window each corner becomes a peak, listed in ring order and
    // labelled BOWSIG_PEAK, while its neighbour keeps label 0.
    i_BowLabSpace(S->lab, 3, 76);
    ASSERT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, 3, 76, nPeak), 1);
    for (int w = 0; w < 3; ++w) {
        ASSERT_EQ(nPeak[w], 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(S->peak[w][i], 19 * i);
            EXPECT_EQ(S->lab[19 * i][w], BOWSIG_PEAK);
        }
        EXPECT_EQ(S->lab[1][w], 0);
    }
}

TEST_F(BowSpace, TieBreaksAgainstTheStoredPredecessorAndAcrossTheWrap) {
    // A staircase: every position bends by the same amount in window 3.
    const int16_t R[7] = {0, 0, 1, 1, 2, 2, 3};
    const int16_t C[7] = {0, 1, 1, 2, 2, 3, 3};
    auto S = cvpb::Space();
    crvSpektra Sp;
    // Five positions with one padding pixel on each side, window 3. Every staircase position bends
    // equally, so only the tie-break separates the values.
    f_BowSpaceSpek(R, C, OneWindow(5, 3, 1), S->bow, &Sp);
    float v = std::sqrt(2.0f) / 2;
    EXPECT_FLOAT_EQ(S->bow[1][0], v + 0.01f);
    EXPECT_FLOAT_EQ(S->bow[2][0], v);
    EXPECT_FLOAT_EQ(S->bow[3][0], v + 0.01f);
    EXPECT_FLOAT_EQ(S->bow[4][0], v);
    EXPECT_FLOAT_EQ(S->bow[0][0], v + 0.01f);  // equal to the last value: raised
    // The spectrum was taken before the wrap: position 0 still holds the minimum.
    EXPECT_FLOAT_EQ(Sp.BwMin[0], v);
    EXPECT_EQ(Sp.LocStr[0], 0);
    EXPECT_FLOAT_EQ(Sp.BwMax[0], v + 0.01f);
    // Every position bends, so the bent share is 1.
    EXPECT_FLOAT_EQ(Sp.Fbow[0], 1);

    // A plateau of two equal values keeps only the later one as a peak.
    const int16_t R2[7] = {0, 0, 0, 1, 1, 1, 1};
    const int16_t C2[7] = {0, 1, 2, 2, 3, 4, 5};
    f_BowSpaceSpek(R2, C2, OneWindow(5, 3, 1), S->bow, &Sp);
    EXPECT_FLOAT_EQ(S->bow[1][0], v);
    EXPECT_FLOAT_EQ(S->bow[2][0], v + 0.01f);
    int nPeak[CVPWIN];
    // Position 2 is the only peak, because its raised value beats both neighbours.
    ASSERT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, 1, 5, nPeak), 1);
    ASSERT_EQ(nPeak[0], 1);
    EXPECT_EQ(S->peak[0][0], 2);
}

TEST_F(BowSpace, StraightWindowHasNoMaximumAndNoPeak) {
    const int16_t R[9] = {};
    const int16_t C[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    auto S = cvpb::Space();
    crvSpektra Sp;
    // A straight row bends nowhere: Fbow is 0 and BwMax reads -1 rather than 0.
    f_BowSpaceSpek(R, C, OneWindow(5, 5, 2), S->bow, &Sp);
    EXPECT_FLOAT_EQ(Sp.Fbow[0], 0);
    EXPECT_FLOAT_EQ(Sp.BwMax[0], -1);
    EXPECT_FLOAT_EQ(Sp.BwMin[0], 0);
    EXPECT_EQ(Sp.LocStr[0], 0);
    // nPeak is preset to 9 to show that f_BowPeaks overwrites the count with 0.
    int nPeak[CVPWIN] = {9};
    ASSERT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, 1, 5, nPeak), 1);
    EXPECT_EQ(nPeak[0], 0);
}

// Peaks are compared around the ring. In the first case, position 0 (5) beats its neighbours at
// positions 5 and 1, both 1. A flat ring yields no peak.
TEST_F(BowSpace, PeaksFollowTheRingOrder) {
    struct Case {
        std::vector<float> v;
        std::vector<int> peaks;
    } cases[] = {
        {{5, 1, 3, 1, 4, 1}, {0, 2, 4}},
        {{1, 3, 1, 2, 1, 6}, {5, 1, 3}},  // n - 1 before the ascending ones
        {{2, 2, 2, 2}, {}},
    };
    auto S = cvpb::Space();
    for (const Case& k : cases) {
        int n = (int)k.v.size();
        for (int c = 0; c < n; ++c) S->bow[c][0] = k.v[c];
        i_BowLabSpace(S->lab, 1, n);
        int nPeak[CVPWIN];
        ASSERT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, 1, n, nPeak), 1);
        ASSERT_EQ(nPeak[0], (int)k.peaks.size());
        for (size_t i = 0; i < k.peaks.size(); ++i) EXPECT_EQ(S->peak[0][i], k.peaks[i]);
    }
}

TEST_F(BowSpace, PeakListsStopBeforeTheirLastSlot) {
    auto S = cvpb::Space();
    // Window 1 alternates 1 and 0, so every even position is a peak. A ring of 7498 positions
    // gives 3749 peaks, the most one list accepts.
    for (int c = 0; c < 7500; ++c) S->bow[c][1] = (float)(c % 2 == 0);
    int nPeak[CVPWIN];
    EXPECT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, 2, 7498, nPeak), 1);
    EXPECT_EQ(nPeak[1], 3749);
    EXPECT_EQ(S->peak[1][3748], 7496);

    S->peak[1][3749] = -7;
    S->bow[7500][1] = 0;
    std::string out;
    // A ring of 7500 positions would need 3750 peaks. The call returns 0, prints which window
    // overflowed, and keeps the first 3749 peaks and their count.
    out = kt::CaptureStdout([&] { EXPECT_EQ(f_BowPeaks(S->bow, S->lab, S->peak, 2, 7500, nPeak), 0); });
    EXPECT_NE(out.find("f_BowPeaks: window 1 holds more than 3749 peaks"), std::string::npos) << out;
    EXPECT_EQ(nPeak[1], 3749);
    EXPECT_EQ(S->peak[1][3749], -7);
    EXPECT_EQ(S->lab[7498][1], 0);  // the refused peak is not labelled
}

TEST_F(BowSpace, SignatureOfAStretch) {
    cvpb::Curve K = cvpb::Block(20);
    auto S = cvpb::Space();
    dimCrvSpace D;
    D.nWin = 3;
    D.szW[0] = 9, D.szW[1] = 13, D.szW[2] = 19;
    D.nPx = 76;
    D.nPad = 20;
    i_BowCrvPad(K.view(), 20, S->Rpad, S->Cpad);
    crvSpektra Sp;
    f_BowSpaceSpek(S->Rpad, S->Cpad, D, S->bow, &Sp);
    varSig V;
    // Window index 2 is the 19-pixel window, h = 9. From corner 0 the bow falls by sqrt(2) / 18
    // per pixel, so positions 1..9 sum to 2 sqrt(2) = 2.828, and over ten values that gives the
    // mean 0.28284.
    f_BowSigEng(S->bow, 0, 10, 2, 76, &V);
    EXPECT_NEAR(V.bwMen, 0.28284f, 1e-5);  // 0.35355 if the first value counted
    EXPECT_NEAR(V.bwMax, 0.70711f, 1e-5);
    EXPECT_FLOAT_EQ(V.bwMin, 0);
    EXPECT_FLOAT_EQ(V.prpGerPix, 0.4f);
    EXPECT_FLOAT_EQ(V.prpGerLenMx, 0.4f);
    // Wrapping stretch 67 .. 75, 0 .. 8 around the first corner: 18 values.
    f_BowSigEng(S->bow, 67, 9, 2, 76, &V);
    EXPECT_NEAR(V.bwMen, 6.36396f / 18, 1e-5);
    EXPECT_FLOAT_EQ(V.prpGerPix, 7.0f / 18);  // 67 .. 70 and 6 .. 8
    EXPECT_FLOAT_EQ(V.prpGerLenMx, 4.0f / 18);
}

TEST_F(BowSpace, ExportFile) {
    auto S = cvpb::Space();
    wkbCVP W;
    W.Dim.nWin = 2;
    W.Dim.szW[0] = 3, W.Dim.szW[1] = 5;
    W.Dim.nPx = 20;
    W.Dim.nPad = 6;
    for (int c = 0; c < 20; ++c) {
        S->bow[c][0] = 0.5f * (float)c;
        S->bow[c][1] = 100.0f + (float)c;
        S->winStr[c] = (uint8_t)(c % 3);
        S->srtStr[c].val = 0.25f * (float)c;
        S->srtStr[c].ix = 19 - c;
    }
    W.Spk.Fbow[1] = 0.75f;
    W.Spk.Fger[0] = 0.125f;
    W.Spk.BwMax[1] = 2.5f;
    W.Spk.BwMin[0] = -1.5f;
    std::string p = kt::TempPath("bowexp.bin");
    s_CrvSpaceExp(S.get(), W, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The 396 bytes are laid out as follows. A 20-byte header holds nWin, nPx, nPad and the two
    // sizes. Then come 160 bytes of bows, with both windows side by side for each position. Then
    // four spectra of two floats each, 20 window bytes, 20 float scores, 20 int positions and a
    // closing int.
    ASSERT_EQ(b.size(), 396u);
    EXPECT_EQ(kt::I32At(b, 0), 2);
    EXPECT_EQ(kt::I32At(b, 4), 20);
    EXPECT_EQ(kt::I32At(b, 8), 6);
    EXPECT_EQ(kt::I32At(b, 12), 3);
    EXPECT_EQ(kt::I32At(b, 16), 5);
    EXPECT_FLOAT_EQ(kt::F32At(b, 20 + 8 * 7), 3.5f);      // bow[7][0]
    EXPECT_FLOAT_EQ(kt::F32At(b, 20 + 8 * 7 + 4), 107);   // bow[7][1]
    EXPECT_FLOAT_EQ(kt::F32At(b, 180 + 4), 0.75f);        // Fbow[1]
    EXPECT_FLOAT_EQ(kt::F32At(b, 188), 0.125f);           // Fger[0]
    EXPECT_FLOAT_EQ(kt::F32At(b, 196 + 4), 2.5f);         // BwMax[1]
    EXPECT_FLOAT_EQ(kt::F32At(b, 204), -1.5f);            // BwMin[0]
    EXPECT_EQ(b[212 + 5], 2);                             // winStr[5]
    // srtStr[3] was filled with val 0.25 * 3 = 0.75 and ix 19 - 3 = 16.
    EXPECT_FLOAT_EQ(kt::F32At(b, 232 + 4 * 3), 0.75f);    // score 3
    EXPECT_EQ(kt::I32At(b, 312 + 4 * 3), 16);             // position 3
    EXPECT_EQ(kt::I32At(b, 392), 499);

    // An unopenable path makes the export stop.
    EXPECT_STOP(s_CrvSpaceExp(S.get(), W, "/nonexistent-dir/x/bow.bin"), 1, "file not openable");
}

TEST_F(BowSpace, PrinterMarksEveryLabel) {
    auto S = cvpb::Space();
    dimCrvSpace D;
    D.nWin = 3;
    D.nPx = 2;
    const float v[2][3] = {{0.5f, 0, 0.25f}, {1.5f, 0, 0}};
    const uint8_t l[2][3] = {{BOWSIG_PEAK, BOWSIG_STR, BOWSIG_ARCSEL}, {BOWSIG_SUPP, 0, BOWSIG_STR}};
    // Two positions over three windows, using every label including 0. The whole printed table is
    // compared as one string.
    for (int c = 0; c < 2; ++c)
        for (int w = 0; w < 3; ++w) S->bow[c][w] = v[c][w], S->lab[c][w] = l[c][w];
    S->bow[1][1] = 0.75f;
    S->lab[1][1] = BOWSIG_ARCSEL;
    std::string out = kt::CaptureStdout([&] { DispBowSpace(S->bow, S->lab, D); });
    EXPECT_EQ(out,
              " 0 ? 0.50    I   ^ 0.25    ^\n"
              " 1 . 1.50 ^ 0.75    I     ^\n");
}
