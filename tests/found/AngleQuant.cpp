// Angle quantisation: tables, axis codes, orientation and direction bins,
// angle histograms and their folds, fuzzy weights, angle arithmetic.
#include "E_DESC/Angle/AngleQuant.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

const float kPi2 = 1.5707963f;

// The comparisons are exact, so any change to a table entry in its last float bit fails here.
// bDispAng must start at 0, since later tests switch it on and compare output while it is off.
TEST(AngleTables, ExactValues) {
    const float ori[8] = {1.5708f, 1.1781f, 0.7854f, 0.3927f, 0.0f, -0.3927f, -0.7854f, -1.1781f};
    const float cir[7] = {3.14159f, 6.28318f, 1.570795f, 4.712385f, 0.7853975f, 0.39269876f, 2.0944f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ANGORIQ[i], ori[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ANGCIRQ[i], cir[i]) << i;
    EXPECT_EQ(ANGRADS[0], 3.14159f);
    EXPECT_EQ(ANGRADS[1], 6.28318f);
    EXPECT_EQ(ANGRADS[2], 2.0944f);
    EXPECT_EQ(bDispAng, 0);
}

// inc8/dec8 are the expected bins of the ascending and descending 8-bin quantisers, inc12/dec12
// those of the 12-bin ones. A value of 8 is the 8-bin overflow slot and -1 marks a value the
// 12-bin quantisers do not place.
struct OriCase {
    const char* name;
    float v;
    int inc8, dec8, inc12, dec12;   // bins with the flag set
};

// Zero sits in the middle (bin 4 of 8, bin 6 of 12) in both directions, while +pi/2 and -pi/2 both
// give bin 0 everywhere. The outer 8-bin edge is asymmetric: ascending puts 1.7671 in slot 8 and
// -1.7671 in bin 0, and descending does the reverse.
const OriCase kOriCases[] = {
    {"+pi/2 wraps to 0", kPi2, 0, 0, 0, 0},
    {"-pi/2", -kPi2, 0, 0, 0, 0},
    {"zero", 0.0f, 4, 4, 6, 6},
    {"8-bin edge 0.1963", 0.1963f, 5, 4, 7, 5},
    {"12-bin edge 0.1309", 0.1309f, 4, 4, 7, 6},
    {"-0.4", -0.4f, 3, 5, 4, 8},
    {"last 8-bin edge is outside ascending", 1.7671f, 8, 0, -1, -1},
    {"first 8-bin edge", -1.7671f, 0, 8, -1, -1},
    {"outside", 2.0f, 8, 8, -1, -1},
    {"NaN", NAN, 8, 8, -1, -1},
};

TEST(OriBins, AscendingAndDescendingWithFlag) {
    for (const OriCase& c : kOriCases) {
        SCOPED_TRACE(c.name);
        // The outputs start at 99, so a quantiser that writes nothing shows up as a mismatch.
        int a8 = 99, d8 = 99, a12 = 99, d12 = 99;
        signed char c8 = 99, c12 = 99;
        // Output is captured because the 12-bin quantisers print one line for each number they
        // cannot place.
        std::string msg = kt::CaptureStdout([&] {
            f_OriToQnt8inc(&c.v, 1, 1, &a8);
            f_OriToQnt8dec(&c.v, 1, 1, &d8);
            f_OriToQnt8chr(&c.v, 1, 1, &c8);
            f_OriToQnt12(&c.v, 1, 1, &a12);
            f_OriToQnt12dec(&c.v, 1, 1, &d12);
            f_OriToQnt12chr(&c.v, 1, 1, &c12);
        });
        EXPECT_EQ(a8, c.inc8);
        EXPECT_EQ(d8, c.dec8);
        EXPECT_EQ(c8, c.inc8);
        EXPECT_EQ(a12, c.inc12);
        EXPECT_EQ(d12, c.dec12);
        EXPECT_EQ(c12, c.inc12);
        // Only a number outside the 12-bin intervals is reported, NaN is not.
        if (c.inc12 == -1 && !std::isnan(c.v)) {
            char line[64];
            snprintf(line, sizeof line, "f_OriToQnt12: not caught: %1.4f\n", c.v);
            const std::string l(line);
            // The text appears three times, once for each of the three 12-bin calls. All three
            // print the "f_OriToQnt12" prefix, and the value has four decimals, so 2.0 prints as
            // 2.0000.
            EXPECT_EQ(msg, l + l + l);
        } else {
            EXPECT_EQ(msg, "");
        }
    }
}

// With the flag at 0, values that fall outside every bin (NaN, 2.0) leave their -5 slot untouched
// and print nothing. An in-range value such as 0.0 is still written: 4 for 8 bins and 6 for 12.
TEST(OriBins, WithoutFlagUnassignedSlotsKeepTheirValue) {
    const float v[] = {NAN, 2.0f, 0.0f};
    int o8[3] = {-5, -5, -5}, o12[3] = {-5, -5, -5};
    signed char oc[3] = {-5, -5, -5};
    EXPECT_EQ(kt::CaptureStdout([&] {
                  f_OriToQnt8inc(v, 3, 0, o8);
                  f_OriToQnt12(v, 3, 0, o12);
                  f_OriToQnt12chr(v, 3, 0, oc);
              }),
              "");
    EXPECT_EQ(std::vector<int>(o8, o8 + 3), (std::vector<int>{-5, -5, 4}));
    EXPECT_EQ(std::vector<int>(o12, o12 + 3), (std::vector<int>{-5, -5, 6}));
    EXPECT_EQ(oc[1], -5);
    EXPECT_EQ(oc[2], 6);

    // Same calls with a plain char buffer and the flag at 1: the 8-bin version stores 8 for NaN,
    // the 12-bin version stores -1. That value is read back through signed char because plain char
    // may be unsigned. -1.3 lands in bin 1 in both.
    char plain[2];
    const float w[] = {NAN, -1.3f};
    f_OriToQnt8chr(w, 2, 1, plain);
    EXPECT_EQ(plain[0], 8);
    EXPECT_EQ(plain[1], 1);
    f_OriToQnt12chr(w, 2, 1, plain);
    EXPECT_EQ((signed char)plain[0], -1);
    EXPECT_EQ(plain[1], 1);
}

// The cases show half-open axis intervals that include their upper edge: 1.1781 gives axis 1 but
// 1.2 gives 0, and 0.3927 gives 2 while -0.3927 gives 3. Axis 0 takes both ends of the range, from
// -1.2 through -1.1781 up to pi/2.
TEST(AxisCodes, TableAndNaN) {
    struct Case {
        float v;
        int axis;
    };
    const Case cases[] = {{1.2f, 0},      {1.1781f, 1},  {0.3927f, 2}, {0.5f, 1},     {0.0f, 2},
                          {-0.3927f, 3},  {-1.0f, 3},    {-1.1781f, 0}, {-1.2f, 0},   {kPi2, 0}};
    for (const Case& c : cases) {
        int a = -9;
        f_OriToAxi(&c.v, 1, &a);
        EXPECT_EQ(a, c.axis) << c.v;
        EXPECT_EQ(f_OriToAxi1(c.v), c.axis) << c.v;
    }
    const float nan = NAN;
    int out;
    // NaN is not placed but aborts both the list and the single-value form. Stdout is sent to
    // stderr so the death-test pattern sees the message text exactly as each function prints it.
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            f_OriToAxi(&nan, 1, &out);
        },
        testing::KilledBySignal(SIGABRT), "f_OriToAxi: ori=NAN - not permitted");
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            f_OriToAxi1(NAN);
        },
        testing::KilledBySignal(SIGABRT), "f_Ori2Qnt4_1: ori=NAN - not permitted");
}

// Each orientation splits a total weight of 1 linearly between its two neighbouring axes. For
// example, 0.9*pi/2 gives 0.8 to axis 0 and 0.2 to axis 1, pi/4 gives all of it to axis 1, and NaN
// gives four zeros.
TEST(FuzzyWeights, AxesAndDirections) {
    struct Case {
        float v;
        float w[4];
    };
    const Case ori[] = {
        {kPi2 / 2, {0, 1, 0, 0}},       {kPi2 / 4, {0, 0.5f, 0.5f, 0}}, {-kPi2, {1, 0, 0, 0}},
        {-kPi2 / 4, {0, 0, 0.5f, 0.5f}}, {0.0f, {0, 0, 1, 0}},           {0.9f * kPi2, {0.8f, 0.2f, 0, 0}},
        {NAN, {0, 0, 0, 0}},
    };
    std::vector<float> all;
    for (const Case& c : ori) {
        float w[4];
        f_OriToAx4(c.v, w);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-5) << c.v << " k=" << k;
        all.push_back(c.v);
    }
    std::vector<float> wl(4 * all.size());
    // The list form writes four weights per value one after another, so weight k of value i sits
    // at 4*i+k. Index 4*1+1 is axis 1 of pi/8, which is 0.5.
    f_OriToAx4L(all.data(), (int)all.size(), wl.data());
    EXPECT_NEAR(wl[4 * 1 + 1], 0.5f, 1e-5);
    EXPECT_NEAR(wl[4 * 2 + 0], 1.0f, 1e-5);
    // Sweeps the orientation range in steps of 0.1 and checks that the four weights sum to 1 at
    // every sample.
    for (float x = -kPi2; x <= kPi2; x += 0.1f) {
        float w[4];
        f_OriToAx4(x, w);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5) << x;
    }

    // The four directions sit at 0, p/4, p/2 and 3p/4, with p being 2*pi to four decimals. 7p/8
    // splits evenly between direction 3 and direction 0, so the weights wrap around the circle.
    const float p = 6.2832f;
    const Case dir[] = {
        {0.0f, {1, 0, 0, 0}},      {p / 4, {0, 1, 0, 0}}, {p / 2, {0, 0, 1, 0}},
        {3 * p / 4, {0, 0, 0, 1}}, {p / 8, {0.5f, 0.5f, 0, 0}}, {7 * p / 8, {0.5f, 0, 0, 0.5f}},
        {NAN, {0, 0, 0, 0}},
    };
    std::vector<float> dl;
    for (const Case& c : dir) {
        float w[4];
        f_DirToHim(c.v, w);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-5) << c.v << " k=" << k;
        dl.push_back(c.v);
    }
    std::vector<float> wd(4 * dl.size());
    f_DirToHimL(dl.data(), (int)dl.size(), wd.data());
    EXPECT_NEAR(wd[4 * 3 + 3], 1.0f, 1e-5);
    // The NaN direction gives exact zeros in the list form too.
    EXPECT_EQ(wd[4 * 6 + 0], 0.0f);

    // The printout is the label with the count in brackets, then one line per value with its four
    // weights to three decimals.
    const float two[] = {0.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(kt::CaptureStdout([&] { DispOriAx4(two, 2, "ax"); }),
              "ax [2]\n0.000 1.000 0.500 0.250\n1.000 0.000 0.000 0.000\n");
}

// For -1.5, 1.5 and 0.0 the expected counts are 2 in bin 0, 1 in bin 4 and 1 in slot 8. Slot 8
// thus keeps a count while bin 0 carries two.
TEST(AngleHist, OrientationCountsAndWrapFold) {
    const float v[] = {-1.5f, 1.5f, 0.0f};
    int H[9];
    i_HistOri8(H);
    f_HistOri8(v, 3, 0, H);
    EXPECT_EQ(std::vector<int>(H, H + 9), (std::vector<int>{2, 0, 0, 0, 1, 0, 0, 0, 1}));

    // n = 0 returns before the fold.
    int K[9] = {0, 0, 0, 0, 0, 0, 0, 0, 3};
    // Slot 8 is preset to 3. With n = 0 it is not folded into bin 0, which stays 0.
    f_HistOri8(v, 0, 1, K);
    EXPECT_EQ(K[0], 0);

    const float w[] = {1.5f, NAN, 2.0f, -0.4f, 0.0f};
    int Hb[9] = {}, bix[5] = {-5, -5, -5, -5, -5};
    // bix records each value's bin. With the flag at 1, NaN and 2.0 are marked 8; with the flag at
    // 0 (below) their entries keep -5, while placed values get the same bins as before.
    f_HistBixOri8(w, 5, 1, Hb, bix);
    EXPECT_EQ(std::vector<int>(bix, bix + 5), (std::vector<int>{0, 8, 8, 3, 4}));
    EXPECT_EQ(std::vector<int>(Hb, Hb + 9), (std::vector<int>{1, 0, 0, 1, 1, 0, 0, 0, 1}));
    int Hn[9] = {}, bn[5] = {-5, -5, -5, -5, -5};
    f_HistBixOri8(w, 5, 0, Hn, bn);
    EXPECT_EQ(std::vector<int>(bn, bn + 5), (std::vector<int>{0, -5, -5, 3, 4}));

    // Only entries with a nonzero sel are used, and their bins are packed in selection order: 1.5,
    // NaN, 0.0 give bs = {0, 8, 4}, and the return value is 3. With the flag at 0, NaN is skipped,
    // so 0.0's bin moves to position 1 and the return value is 2. n = 0 returns 0.
    const uint8_t sel[] = {1, 1, 0, 0, 1};
    int Hs[9] = {}, bs[5] = {-5, -5, -5, -5, -5};
    EXPECT_EQ(f_HistBixOri8s(w, sel, 5, 1, Hs, bs), 3);
    EXPECT_EQ(std::vector<int>(bs, bs + 4), (std::vector<int>{0, 8, 4, -5}));
    EXPECT_EQ(f_HistBixOri8s(w, sel, 5, 0, Hs, bs), 2);
    EXPECT_EQ(bs[1], 4);
    EXPECT_EQ(f_HistBixOri8s(w, sel, 0, 1, Hs, bs), 0);
    int Ho[9] = {};
    // The histogram-only selected form counts the same three selected values into slots 0, 4 and
    // 8.
    f_HistOri8s(w, sel, 5, Ho);
    EXPECT_EQ(Ho[0], 1);
    EXPECT_EQ(Ho[4], 1);
    EXPECT_EQ(Ho[8], 1);
}

// 12 bins: 1.5 goes to bin 0 and 0.0 to bin 6. With the flag at 1, NaN and 2.0 both get -1, but
// only 2.0 is printed. With the flag at 0 their bix entries stay -5 and nothing is printed.
TEST(AngleHist, TwelveBinOrientationsReportOutsideValues) {
    const float v[] = {1.5f, 0.0f, NAN, 2.0f};
    int H[13];
    i_HistOri12(H);
    int bix[4] = {-5, -5, -5, -5};
    EXPECT_EQ(kt::CaptureStdout([&] { f_HistBixOri12(v, 4, 1, H, bix); }),
              "f_HistBixOri12: not caught: 2.0000\n");
    EXPECT_EQ(std::vector<int>(bix, bix + 4), (std::vector<int>{0, 6, -1, -1}));
    EXPECT_EQ(H[12], 1);
    EXPECT_EQ(H[0], 1);
    EXPECT_EQ(H[6], 1);

    int H2[13] = {}, b2[4] = {-5, -5, -5, -5};
    EXPECT_EQ(kt::CaptureStdout([&] { f_HistBixOri12(v, 4, 0, H2, b2); }), "");
    EXPECT_EQ(b2[2], -5);
    EXPECT_EQ(b2[3], -5);

    int H3[13] = {};
    f_HistOri12(v, 4, 1, H3);
    EXPECT_EQ(H3[0], 1);
    EXPECT_EQ(H3[12], 1);
    // sel drops 1.5, so neither slot 0 nor slot 12 gets a count from the selected NaN or 2.0,
    // while 0.0 still lands in bin 6.
    const uint8_t sel[] = {0, 1, 1, 1};
    int H4[13] = {};
    f_HistOri12s(v, sel, 4, H4);
    EXPECT_EQ(H4[6], 1);
    EXPECT_EQ(H4[0] + H4[12], 0);
}

// Directions in 12 bins: 6.2 and 0.1 both fall into bin 0 across the wrap and 3.1416 into bin 6.
// NaN gets -1, and 7.0, beyond the full circle, leaves its -5 in place.
TEST(AngleHist, Directions) {
    const float d[] = {6.2f, 0.1f, NAN, 3.1416f, 7.0f};
    int H[13] = {}, bix[5] = {-5, -5, -5, -5, -5};
    f_HistBixDir12(d, 5, H, bix);
    EXPECT_EQ(std::vector<int>(bix, bix + 5), (std::vector<int>{0, 0, -1, 6, -5}));
    EXPECT_EQ(H[12], 1);
    EXPECT_EQ(H[0], 2);
    EXPECT_EQ(H[6], 1);

    int H8[9] = {}, b8[5] = {-5, -5, -5, -5, -5};
    // The 8-bin direction form takes its flag as the fourth argument, after the histogram. 3.1416
    // gives bin 4, and with the flag at 0 the NaN entry stays -5.
    f_HistBixDir8(d, 5, H8, 1, b8);
    EXPECT_EQ(std::vector<int>(b8, b8 + 5), (std::vector<int>{0, 0, -1, 4, -5}));
    EXPECT_EQ(H8[8], 1);
    EXPECT_EQ(H8[0], 2);
    int H8n[9] = {}, b8n[5] = {-5, -5, -5, -5, -5};
    f_HistBixDir8(d, 5, H8n, 0, b8n);
    EXPECT_EQ(b8n[2], -5);

    int Hd8[9] = {}, Hd12[13] = {};
    f_HistDir8(d, 5, Hd8);
    f_HistDir12(d, 5, Hd12);
    // The histogram-only direction forms must count exactly like the forms that also return bin
    // indices.
    EXPECT_EQ(std::vector<int>(Hd8, Hd8 + 9), std::vector<int>(H8, H8 + 9));
    EXPECT_EQ(std::vector<int>(Hd12, Hd12 + 13), std::vector<int>(H, H + 13));
}

// Folding from 8 bins to 4 axes, with H = 1..9: axis 0 = bins 0+1+7 = 11, axis 1 = bin 2 = 3, axis
// 2 = bins 3+4+5 = 15, axis 3 = bin 6 = 7. Slots 4..7 are cleared and slot 8 keeps its 9.
TEST(AngleHist, FoldsToFourAxes) {
    std::vector<int> H = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    f_HistOri8Kurz(H.data());
    EXPECT_EQ(H, (std::vector<int>{11, 3, 15, 7, 0, 0, 0, 0, 9}));

    std::vector<int> G(13);
    for (int i = 0; i < 13; ++i) G[i] = i + 1;
    // The 12-bin fold groups bins {0,1,11}, {2,3,4}, {5,6,7} and {8,9,10}, clears slots 4..11 and
    // keeps slot 12.
    f_HistOri12Kurz(G.data());
    EXPECT_EQ(G, (std::vector<int>{1 + 2 + 12, 3 + 4 + 5, 6 + 7 + 8, 9 + 10 + 11, 0, 0, 0, 0, 0, 0,
                                   0, 0, 13}));

    float g[12], a[4];
    // Powers of two make each axis sum show exactly which bins went into it. The grouping is the
    // same as in the 12-bin fold.
    for (int i = 0; i < 12; ++i) g[i] = (float)(1 << i);
    f_OriGram12ToAx(g, a);
    EXPECT_EQ(a[0], 2048.0f + 1.0f + 2.0f);
    EXPECT_EQ(a[1], 4.0f + 8.0f + 16.0f);
    EXPECT_EQ(a[2], 32.0f + 64.0f + 128.0f);
    EXPECT_EQ(a[3], 256.0f + 512.0f + 1024.0f);
}

TEST(DirectionOctants, ComparedInDouble) {
    struct Case {
        float v;
        int q8, oct;
    };
    // -0.1 gives 0 from f_Dir2Qnt8 but -1 from bin_DirOct. 5.8905 lies past the last edge and
    // wraps to 0. The two commented cases depend on the float being compared against a double
    // edge.
    const Case cases[] = {
        {-0.1f, 0, -1},  {0.0f, 0, 0},    {6.0f, 0, 0},   {3.1416f, 4, 4}, {NAN, -1, -1},
        {0.3927f, 0, 0},   // the float lies just below the double 0.3927
        {0.3928f, 1, 1},  {1.9635f, 3, 3},   // this float lies just above 1.9635
        {5.8904f, 7, 7},  {5.8905f, 0, 0},
    };
    for (const Case& c : cases) {
        int q = -9;
        signed char o = -9;
        char po = -9;
        f_Dir2Qnt8(&c.v, 1, &q);
        // bin_DirOct is called with a signed char and with a plain char output; both must give the
        // same code.
        bin_DirOct(&c.v, 1, &o);
        bin_DirOct(&c.v, 1, &po);
        EXPECT_EQ(q, c.q8) << c.v;
        EXPECT_EQ(o, c.oct) << c.v;
        EXPECT_EQ((signed char)po, c.oct) << c.v;
    }
}

TEST(AngleArithmetic, DifferencesAndBisectors) {
    // An orientation difference folds into [0, pi/2]: 1.5 and -1.5 are 3.0 apart, which folds to
    // pi-3 = 0.14159. A direction difference wraps at 6.2832, so 0.1 and 6.2 give 6.2832-6.1 =
    // 0.1832.
    EXPECT_NEAR(f_AngDiffOri(1.5f, -1.5f), 0.14159f, 1e-5);
    EXPECT_NEAR(f_AngDiffOri(-1.5f, 1.5f), 0.14159f, 1e-5);
    EXPECT_NEAR(f_AngDiffOri(0.2f, -0.3f), 0.5f, 1e-6);
    EXPECT_NEAR(f_AngDiffDir(0.1f, 6.2f), 0.1832f, 1e-5);
    EXPECT_NEAR(f_AngDiffDir(1.0f, 3.0f), 2.0f, 1e-6);

    struct Case {
        float a, b, dif, bis;
    };
    // The bisector moves across the wrap when the fold is taken. For 1.3 and -1.4 the difference
    // is 0.44159 and the bisector is 1.3+0.2208 = 1.5208; for 1.5 and -1.2 it is -1.2-0.2208 =
    // -1.4208. Swapping the arguments does not change the result.
    const Case cases[] = {
        {1.3f, -1.4f, 0.44159f, 1.52080f},
        {1.5f, -1.2f, 0.44159f, -1.42080f},
        {0.2f, 0.6f, 0.4f, 0.4f},
        {0.6f, 0.2f, 0.4f, 0.4f},
        {0.7f, 0.7f, 0.0f, 0.7f},
    };
    for (const Case& c : cases) {
        float bis = -9.0f;
        EXPECT_NEAR(f_AngItsOri(c.a, c.b, &bis), c.dif, 1e-5) << c.a << " " << c.b;
        EXPECT_NEAR(bis, c.bis, 1e-5) << c.a << " " << c.b;
    }
    float bis = 0.0f;
    EXPECT_TRUE(std::isnan(f_AngItsOri(NAN, 0.3f, &bis)));
    EXPECT_TRUE(std::isnan(bis));

    const float o[] = {0.1f, 0.3f, 1.0f};
    float d[3];
    // Each entry pairs a value with the next one, and the last entry pairs the last value with the
    // first, as the expected formula for d[2] shows. n = 0 writes nothing.
    f_AngBtwOri(o, 3, d);
    EXPECT_NEAR(d[0], 0.2f, 1e-6);
    EXPECT_NEAR(d[1], 0.7f, 1e-6);
    EXPECT_NEAR(d[2], 0.1f + (1.0f - 1.5708f), 1e-6);
    float untouched = 5.0f;
    f_AngBtwOri(o, 0, &untouched);
    EXPECT_EQ(untouched, 5.0f);
}

// The first two arguments are the pole's row and column, the next two the target's. Directions
// below the pole are returned in [0, 6.2832) instead of as negative angles.
TEST(AngleArithmetic, DirectionsFromAPole) {
    // Rows grow downwards: "up" is a smaller row and gives pi/2.
    EXPECT_NEAR(f_DirAng1f(5, 5, 5, 6), 0.0f, 1e-6);
    EXPECT_NEAR(f_DirAng1f(5, 5, 4, 5), kPi2, 1e-6);
    EXPECT_NEAR(f_DirAng1f(5, 5, 5, 4), 3.1415927f, 1e-6);
    EXPECT_NEAR(f_DirAng1f(5, 5, 6, 5), 6.2832f - kPi2, 1e-6);   // -pi/2 plus 6.2832

    const int Vi[] = {4, 6}, Hi[] = {5, 5};
    const float Vf[] = {4.0f, 6.0f}, Hf[] = {5.0f, 5.0f};
    float a[2], b[2], c[2];
    // The int-coordinate, float-coordinate and pole-last float forms must agree bit for bit.
    f_DirAngLi(5, 5, Vi, Hi, 2, a);
    f_DirAngLf(5, 5, Vf, Hf, 2, b);
    f_DirAngLf(Vf, Hf, 2, c, 5.0f, 5.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a[i], b[i]);
        EXPECT_EQ(b[i], c[i]);
    }
    EXPECT_NEAR(a[0], kPi2, 1e-6);

    EXPECT_NEAR(f_SinDeg(90), 1.0f, 1e-6);
    EXPECT_NEAR(f_CosDeg(180), -1.0f, 1e-6);
    EXPECT_NEAR(f_SinDeg(30), 0.5f, 1e-5);
    // TanL followed by AtanL must give back 0.5.
    const float t[] = {0.0f, 0.5f};
    float tn[2], at[2];
    f_TanL(t, 2, tn);
    f_AtanL(tn, 2, at);
    EXPECT_NEAR(at[1], 0.5f, 1e-6);
}

TEST(CallerEdges, QuarterCircleBins) {
    float E[5];
    // Four bins give five edges at quarter-circle steps. The last edge is raised by 0.001 so that
    // a value of exactly 6.28318 still falls inside. Only the bin counts the function knows are
    // accepted; 8 stops with exit code 1.
    i_AngEdgCir(E, 4);
    EXPECT_EQ(E[0], 0.0f);
    EXPECT_EQ(E[1], 1.570795f);
    EXPECT_EQ(E[2], 3.14159f);
    EXPECT_EQ(E[3], 4.712385f);
    EXPECT_EQ(E[4], 6.28318f + 0.001f);
    EXPECT_STOP(i_AngEdgCir(E, 8), 1, "^i_AngEdgCir: nBin = 8 not specified\\.\n");

    // Bins run from just above one edge up to and including the next: 1.570795 (exactly E[1])
    // gives bin 0, and 6.284 gives bin 3. 0.0, exactly E[0], leaves its -5. 7.0 is stored as 0.
    // NaN gives -1 and prints its message without a line end.
    const float v[] = {0.5f, 1.570795f, 2.0f, 6.284f, 7.0f, NAN, 0.0f};
    int out[7] = {-5, -5, -5, -5, -5, -5, -5};
    EXPECT_EQ(kt::CaptureStdout([&] { f_OriToQntz(v, 7, E, 4, out); }), "NAN (f_OriToQntz)");
    EXPECT_EQ(std::vector<int>(out, out + 7), (std::vector<int>{0, 0, 1, 3, 0, -1, -5}));

    // With bDISP above 0 the edges in use are printed, but at most the first 8.
    bDISP = 5;
    int o2;
    EXPECT_EQ(kt::CaptureStdout([&] { f_OriToQntz(v, 1, E, 4, &o2); }),
              "Edg 0.000 1.571 3.142 4.712 6.284 \n");   // the edges in use only
    // A longer table shows its first 8 edges.
    const float ten[10] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    const float x = 0.05f;
    EXPECT_EQ(kt::CaptureStdout([&] { f_OriToQntz(&x, 1, ten, 9, &o2); }),
              "Edg 0.000 0.100 0.200 0.300 0.400 0.500 0.600 0.700 \n");
    EXPECT_EQ(o2, 0);
    bDISP = 0;

    // A negative first edge aborts; the message names i_OriQuant as the function that sets the
    // edges.
    const float neg[5] = {-1.0f, 0.0f, 1.0f, 2.0f, 3.0f};
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            f_OriToQntz(v, 1, neg, 4, out);
        },
        testing::KilledBySignal(SIGABRT), "f_OriToQntz: Edg\\[0\\]<0\\. not initialized with i_OriQuant\\?");
}

TEST(CallerEdges, OrientationMatrix) {
    float E[6], M[16];
    // nBin bins give nBin+2 edges, starting half a step below -pi/2. M holds the folded angle
    // between bin centres: symmetric, with a zero diagonal.
    f_AngOriMx(4, E, M);
    const float step = 3.1415925f / 4;
    EXPECT_FLOAT_EQ(E[0], -1.5707963f - step / 2);
    EXPECT_NEAR(E[5], E[0] + 5 * step, 1e-6);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(M[k * 4 + k], 0.0f);
        for (int l = 0; l < 4; ++l) EXPECT_EQ(M[k * 4 + l], M[l * 4 + k]);
    }
    EXPECT_NEAR(M[0 * 4 + 1], step, 1e-6);
    EXPECT_NEAR(M[0 * 4 + 2], 1.5707963f, 1e-6);   // exactly pi/2 apart: not folded
    EXPECT_NEAR(M[0 * 4 + 3], step, 1e-6);         // 3pi/4 folds to pi/4

    // With bDispAng on, the edges, the centres (the first at -1.571 for two bins) and the matrix
    // are printed.
    bDispAng = 1;
    const std::string out = kt::CaptureStdout([&] { f_AngOriMx(2, E, M); });
    bDispAng = 0;
    EXPECT_EQ(out.substr(0, 4), "Edg ");
    EXPECT_NE(out.find("Cen -1.571 "), std::string::npos);
    EXPECT_NE(out.find("AMX "), std::string::npos);
}

TEST(Checks, OrientationRangeAndAngleSum) {
    // Values up to 1.5709 either side are accepted silently. Each value outside that range prints
    // one line with its index and the value to two decimals, then a summary line starting with
    // "Ori" follows.
    const float good[] = {-1.5709f, 1.5709f, 0.0f};
    EXPECT_EQ(kt::CaptureStdout([&] { AssertOri(good, 3); }), "");
    const float bad[] = {-1.6f, 0.5f, 1.7f};
    const std::string out = kt::CaptureStdout([&] { AssertOri(bad, 3); });
    EXPECT_EQ(out.substr(0, out.find("Ori")),
              "ori < -1.5708 for ix=0 (o=-1.60)\nori >  1.5708 for ix=2 (o=1.70)\n");
    EXPECT_NE(out.find("Ori"), std::string::npos);   // summary line follows

    // Three angles of 2.0944 sum close enough to a full circle, so nothing is printed. 6.4 stops
    // with exit code 1.
    const float tri[] = {2.0944f, 2.0944f, 2.0944f};
    EXPECT_EQ(kt::CaptureStdout([&] { AssertAngSumToCirc(tri, 3); }), "");
    const float over[] = {3.2f, 3.2f};
    EXPECT_STOP(AssertAngSumToCirc(over, 2), 1, "^AssertAngSumToCirc: wrong\n");
}

TEST(OriRecords, TextureMapsAndBiases) {
    // The seven fields are float pointers. Rack holds their addresses so that code can loop over
    // them, and Lab holds fixed six-character labels in the same order. m_OriBisArr gives each
    // field a zeroed array of n floats.
    oriBisArr O;
    EXPECT_EQ(O.nFld, 7);
    EXPECT_EQ(O.Rack[0], &O.Vrt);
    EXPECT_EQ(O.Rack[6], &O.Uni);
    EXPECT_EQ(std::string(O.Lab, sizeof O.Lab), "Vrt   Hor   Dg2   Dg1   Axi   Nil   Uni   ");
    m_OriBisArr(&O, 5);
    for (int k = 0; k < 7; ++k) {
        ASSERT_NE(*O.Rack[k], nullptr);
        for (int i = 0; i < 5; ++i) EXPECT_EQ((*O.Rack[k])[i], 0.0f);
    }
    // A copy allocates into its own fields, never into its source.
    oriBisArr C = O;
    m_OriBisArr(&C, 2);
    EXPECT_NE(C.Vrt, O.Vrt);
    EXPECT_EQ(C.Rack[0], &C.Vrt);
    d_OriBisArr(C);
    d_OriBisArr(O);

    oriBiases B;
    for (float b : B.bias) EXPECT_EQ(b, 0.0f);
    B.bias[0] = 0.5f;
    B.bias[2] = 0.25f;
    // Only nonzero biases are printed: entry 0 as "vrt", entry 2 as "hor". The label argument does
    // not appear in the output.
    EXPECT_EQ(kt::CaptureStdout([&] { DispOriBiases(B, "ignored"); }),
              "vrt  0.500\nhor  0.250\n");

    int H12[13];
    for (int& h : H12) h = 4;
    // Clears all 13 slots, including slot 12.
    i_HistOri12(H12);
    for (int h : H12) EXPECT_EQ(h, 0);
}

}  // namespace
