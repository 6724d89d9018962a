// Map histograms: characteristics, slope analysis, per-fleck arrays, colour
// histograms, printers and histogram files.
#include "IMGPROC/Histogram/HistMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Keeps n equal to the sum of the bins: Set adds the difference to the old count, so setting a bin
// twice does not count it twice. Span sets consecutive bins from a start bin.
struct Hist {
    int h[NBIN_HISTMAP] = {};
    int n = 0;
    Hist& Set(int bin, int count) {
        n += count - h[bin];
        h[bin] = count;
        return *this;
    }
    Hist& Span(int from, const std::vector<int>& counts) {
        for (size_t i = 0; i < counts.size(); ++i) Set(from + (int)i, counts[i]);
        return *this;
    }
};

// Characteristics and slope analysis, as the fleck tree runs them.
histChar1 Analyse(const Hist& H, int men) {
    // men is filled by the caller, after f_HistChar and before f_HistPeaks, which compares falling
    // runs against it.
    histChar1 C;
    f_HistChar(H.h, H.n, &C);
    C.men = men;
    // The rise and fall arrays are the workspace ms_SigAlyWkb attaches to W; as locals they live
    // through the f_HistPeaks call.
    int rise[NBIN_HISTMAP], fall[NBIN_HISTMAP];
    wkbSigAly W;
    ms_SigAlyWkb(&W, rise, fall);
    f_HistPeaks(H.h, &C, W);
    return C;
}

TEST(MapHistogram, AllValuesInOneBin) {
    Hist H;
    H.Set(100, 50);
    histChar1 C = Analyse(H, 100);
    EXPECT_EQ(C.nVal, 50);
    EXPECT_EQ(C.ixMin, 100);
    EXPECT_EQ(C.ixMax, 100);
    EXPECT_EQ(C.ixHig, 100);
    EXPECT_EQ(C.ixLow, 100);
    EXPECT_EQ(C.hig, 50);
    EXPECT_EQ(C.low, 50);
    EXPECT_EQ(C.amp, 0);
    EXPECT_EQ(C.spn, 1);
    EXPECT_FLOAT_EQ(C.pkn, 1.0f);
    // nrw is 1 - spn / 64 in every case here: span 1 gives 63/64, span 63 gives 1/64 and span 64
    // gives 0.
    EXPECT_FLOAT_EQ(C.nrw, 1.0f - 1.0f / 64.0f);
    EXPECT_EQ(C.flt, 0.0f);
    EXPECT_EQ(C.nRun, 0);
    EXPECT_FLOAT_EQ(C.ms2pk, 1.0f);
    EXPECT_EQ(C.thrMen, -1);
    EXPECT_EQ(C.thrPkDp, -1);
    EXPECT_EQ(C.thrDp1, -1);
}

// Bins 2 6 1 4 1 from bin 10: highest 6 at bin 11, lowest 1 first at bin 12, amplitude 6 - 1 = 5
// over a span of 5.
TEST(MapHistogram, FiveBinsWithTwoHills) {
    Hist H;
    H.Span(10, {2, 6, 1, 4, 1});
    ASSERT_EQ(H.n, 14);
    histChar1 C = Analyse(H, 11);
    EXPECT_EQ(C.hig, 6);
    EXPECT_EQ(C.ixHig, 11);
    EXPECT_EQ(C.low, 1);
    EXPECT_EQ(C.ixLow, 12);
    EXPECT_EQ(C.amp, 5);
    EXPECT_EQ(C.spn, 5);
    EXPECT_FLOAT_EQ(C.pkn, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(C.nrw, 0.921875f);
    EXPECT_EQ(C.nRun, 4);
    EXPECT_FLOAT_EQ(C.ms2pk, 0.4f);
    EXPECT_EQ(C.thrPkDp, 1);
    EXPECT_EQ(C.thrDp1, 2);
    EXPECT_EQ(C.thrMen, 4);  // every falling run ends before men: the walk ends after the last
}

TEST(MapHistogram, CharacteristicsTable) {
    struct Case {
        const char* name;
        Hist H;
        int ixHig, low, spn;
        float pkn, nrw, flt;
    };
    // Both spans put 5 in bin 0 and 1 elsewhere, so the peak stays at bin 0 while the span reaches
    // 63 and 64.
    std::vector<int> span63(63, 1), span64(64, 1);
    span63[0] = 5;
    span64[0] = 5;
    const Case cases[] = {
        {"peak at the first bin sums the two above", Hist().Span(0, {10, 1, 1}), 0, 1, 3,
         6.0f / 6.0f, 1.0f - 3.0f / 64.0f, 0.0f},
        {"peak at the last bin sums the two below", Hist().Span(254, {1, 5}), 255, 1, 2,
         3.0f / 3.0f, 1.0f - 2.0f / 64.0f, 0.0f},
        {"empty bin inside the span", Hist().Span(20, {2, 0, 2, 2, 2, 2}), 20, 0, 6, 0.0f,
         1.0f - 6.0f / 64.0f, (10.0f / 6.0f) / 1.0f},
        {"two highest bins: the lower wins", Hist().Span(30, {1, 7, 2, 1, 7, 1, 1, 1}), 31, 1,
         8, 0.0f, 1.0f - 8.0f / 64.0f, (21.0f / 8.0f) / 3.0f},
        {"span 63", Hist().Span(0, span63), 0, 1, 63, 0.0f, 1.0f / 64.0f,
         (67.0f / 63.0f) / 2.0f},
        {"span 64", Hist().Span(0, span64), 0, 1, 64, 0.0f, 0.0f, (68.0f / 64.0f) / 2.0f},
        {"single value", Hist().Set(7, 1), 7, 1, 1, 1.0f, 1.0f - 1.0f / 64.0f, 0.0f},
        {"flat span counts as amplitude 1", Hist().Span(10, std::vector<int>(10, 5)), 10, 5, 10,
         0.0f, 1.0f - 10.0f / 64.0f, 10.0f},
    };
    // Where pkn is 0, the expected flt is the mean count per spanned bin over half the amplitude,
    // amplitude taken as at least 1: two highest bins give (21/8) / (6/2); the flat span gives 5 /
    // 0.5 = 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        histChar1 C;
        float r = f_HistChar(c.H.h, c.H.n, &C);
        EXPECT_EQ(C.ixHig, c.ixHig);
        EXPECT_EQ(C.low, c.low);
        EXPECT_EQ(C.spn, c.spn);
        EXPECT_FLOAT_EQ(C.pkn, c.pkn);
        EXPECT_FLOAT_EQ(C.nrw, c.nrw);
        EXPECT_FLOAT_EQ(C.flt, c.flt);
        // The return value is the same flatness stored in C.flt.
        EXPECT_EQ(r, C.flt);
    }
}

// Bins 0 and 3 with a total of 2 give 3/2, truncated to 1; a total of 0 gives 0 instead of
// dividing.
TEST(MapHistogram, MeanIgnoresBinZeroAndTruncates) {
    Hist H;
    H.Set(0, 1).Set(3, 1);
    int men = -7;
    f_HistMapMen(H.h, 2, &men);
    EXPECT_EQ(men, 1);
    f_HistMapMen(H.h, 0, &men);
    EXPECT_EQ(men, 0);
}

// The 9s are overwritten, so f_HistMapU clears the histogram before counting.
TEST(MapHistogram, CountingClearsFirst) {
    int h[NBIN_HISTMAP];
    for (int& v : h) v = 9;
    const uint8_t m[] = {0, 255, 255, 7};
    f_HistMapU(m, 4, h);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[255], 2);
    EXPECT_EQ(h[7], 1);
    EXPECT_EQ(h[1], 0);
}

TEST(SlopeAnalysis, ValleyWalkAgainstTheMean) {
    // Span values 1 5 0 3 0 4 1 from bin 100: rises at 0, 2, 4, falls at 1, 3, 5.
    Hist H;
    H.Span(100, {1, 5, 0, 3, 0, 4, 1});
    struct Case {
        int men, thrMen;
    };
    // Run positions count from the span's first bin, men is a bin value: a
    // mean of 102 lies behind every falling run.
    const Case cases[] = {{-1, -1}, {0, -1}, {1, -1}, {2, 2}, {3, 2},
                          {4, 4},   {5, 4},  {6, 6},  {102, 6}};
    // thrMen is the end of the last falling run ending at or before men (the runs falling over
    // positions 1, 3, 5 end at 2, 4, 6), or -1 when none does: men 3 gives 2, men 1 gives -1.
    for (const Case& c : cases) {
        histChar1 C = Analyse(H, c.men);
        EXPECT_EQ(C.thrMen, c.thrMen) << "men " << c.men;
        EXPECT_EQ(C.nRun, 6);
        EXPECT_FLOAT_EQ(C.ms2pk, 2.0f / 7.0f);  // equal heights 0: the earlier run leads
        EXPECT_EQ(C.thrPkDp, 1);
        EXPECT_EQ(C.thrDp1, 2);
    }
}

// One rise and one fall make 2 runs and leave all three thresholds at -1; two bins make a single
// run with ms2pk 1.
TEST(SlopeAnalysis, OneHillAndTwoBins) {
    Hist hill;
    hill.Span(40, {1, 2, 3, 2, 1});
    histChar1 C = Analyse(hill, 42);
    EXPECT_EQ(C.nRun, 2);
    EXPECT_EQ(C.ms2pk, 0.0f);
    EXPECT_EQ(C.thrMen, -1);
    EXPECT_EQ(C.thrPkDp, -1);
    EXPECT_EQ(C.thrDp1, -1);

    Hist two;
    two.Span(40, {1, 2});
    C = Analyse(two, 40);
    EXPECT_EQ(C.nRun, 1);
    EXPECT_FLOAT_EQ(C.ms2pk, 1.0f);
}

TEST(SlopeAnalysis, WidestSpanOfAlternatingCounts) {
    // 256 bins alternating 2, 1: 128 rising and 127 falling runs.
    Hist H;
    // Alternating counts over all 256 bins give the most runs a span can have, 255, which must fit
    // in the run arrays of NBIN_HISTMAP entries.
    for (int i = 0; i < 256; ++i) H.Set(i, i % 2 ? 2 : 1);
    histChar1 C = Analyse(H, 0);
    EXPECT_EQ(C.nRun, 255);
    EXPECT_EQ(C.thrDp1, 2);
}

TEST(MapHistogramDeath, EmptyHistogramAndEmptySpan) {
    Hist H;
    histChar1 C;
    // A total of 0 stops with status 1 before any division.
    EXPECT_STOP(f_HistChar(H.h, 0, &C), 1, "f_HistChar: empty histogram");
    int rise[NBIN_HISTMAP], fall[NBIN_HISTMAP];
    wkbSigAly W;
    ms_SigAlyWkb(&W, rise, fall);
    C.spn = 0;
    // A span of 0 trips an assertion in f_HistPeaks.
    EXPECT_ABORT(f_HistPeaks(H.h, &C, W), "Assertion `span=0 or less: nicht moeglich\\.' failed");
}

TEST(MapHistogram, ColourHistograms) {
    // Three pixels of interleaved R, G, B bytes; each channel gets its own histogram and truncated
    // mean.
    const uint8_t img[] = {10, 20, 30, 10, 20, 31, 12, 20, 31};
    histMapRGB R;
    HISTrgb(img, 3, &R);
    EXPECT_EQ(R.hR[10], 2);
    EXPECT_EQ(R.hR[12], 1);
    EXPECT_EQ(R.hG[20], 3);
    EXPECT_EQ(R.hB[31], 2);
    EXPECT_EQ(R.cR.men, 10);  // (10 + 10 + 12) / 3
    EXPECT_EQ(R.cG.men, 20);
    EXPECT_EQ(R.cB.men, 30);  // (30 + 31 + 31) / 3
    EXPECT_EQ(R.cR.spn, 3);
    EXPECT_EQ(R.cR.low, 0);
    EXPECT_EQ(R.cG.spn, 1);
    EXPECT_EQ(R.cB.ixHig, 31);
    EXPECT_EQ(R.cR.nRun, 2);
}

TEST(MapHistogramPrinters, ExactTexts) {
    Hist H;
    H.Span(10, {2, 6, 1, 4, 1});
    histChar1 C = Analyse(H, 11);
    EXPECT_EQ(kt::CaptureStdout([&] { DispHistMapStat(C); }),
              "ixMin-Max  10- 14\nhig     6  @ix=  11\nlow     1  @ix=  12\namp     5   spn   5\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispHistMapStat1line(C); }),
              "ixMin-Max  10- 14 low-hig   1-    6 (@ix  12- 11) amp     5   spn   5  pkn 0.286  "
              "(#val    14)\n");
    // DispHistMapU prints all 256 bins in 5-character fields, 20 per line: 12 full lines and one
    // of 16, hence 13 newlines and 256 * 5 + 13 characters.
    std::string u = kt::CaptureStdout([&] { DispHistMapU(H.h); });
    EXPECT_EQ(u.substr(0, 101),
              "   0    0    0    0    0    0    0    0    0    0    2    6    1    4    1    0    0 "
              "   0    0    0 \n");
    size_t lines = 0;
    for (char ch : u) lines += ch == '\n';
    EXPECT_EQ(lines, 13u);
    EXPECT_EQ(u.size(), 256 * 5 + 13);
}

TEST(MapHistogramPrinters, SlopeAnalysisLines) {
    Hist H;
    H.Span(10, {2, 6, 1, 4, 1});
    bDISP = 7;
    std::string out = kt::CaptureStdout([&] { Analyse(H, 11); });
    bDISP = 0;
    EXPECT_EQ(out, "f_HistPeaks.  span 5 nDec/Up  2  2 [spn   5, amp    5] \n");
}

TEST(HistogramFile, BlocksAndTheirTail) {
    Hist H;
    H.Span(10, {2, 6, 1, 4, 1});
    histChar1 C = Analyse(H, 11);
    // The file holds 262 32-bit ints: 256 bins and then six characteristics; I32At reads at a byte
    // offset, hence 4 * index.
    const std::string path = kt::TempPath("hist.bin");
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_HistMap(H.h, C, path.c_str()); });
    bDISPsave = 0;
    EXPECT_EQ(out, "s_HistMap " + path + ".\n");
    std::vector<uint8_t> b = kt::ReadBytes(path);
    ASSERT_EQ(b.size(), 262u * 4);
    EXPECT_EQ(kt::I32At(b, 4 * 11), 6);
    const int tail[6] = {11, 1, 4, 2, 11, 12};  // men, thrPkDp, thrMen, thrDp1, ixHig, ixLow
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kt::I32At(b, 4 * (256 + i)), tail[i]) << i;

    const uint8_t img[] = {10, 20, 30, 10, 20, 31};
    histMapRGB R;
    HISTrgb(img, 2, &R);
    s_HistRGB(R, path.c_str());
    b = kt::ReadBytes(path);
    // The colour file holds three such 262-int blocks, red, green, blue.
    ASSERT_EQ(b.size(), 3u * 262 * 4);
    EXPECT_EQ(kt::I32At(b, 4 * 10), 2);                // red bin 10
    EXPECT_EQ(kt::I32At(b, 4 * (262 + 20)), 2);        // green bin 20
    EXPECT_EQ(kt::I32At(b, 4 * (2 * 262 + 31)), 1);    // blue bin 31
    EXPECT_EQ(kt::I32At(b, 4 * (2 * 262 + 256)), 30);  // blue men
}

TEST(HistogramFileDeath, UnopenableFile) {
    Hist H;
    H.Set(1, 1);
    histChar1 C;
    // The directory does not exist, so opening fails and both writers stop with status 1.
    const std::string path = kt::TempPath("no/dir/h.bin");
    EXPECT_STOP(s_HistMap(H.h, C, path.c_str()), 1, "file " + path + " not openable\\.\n");
    histMapRGB R;
    EXPECT_STOP(s_HistRGB(R, path.c_str()), 1, "not openable");
}

// One record per fleck: a depth yields at most a quarter of the level's
// pixels as flecks, so the records hold that many, with or without memory
// reduction (a one-pixel mesh reaches the bound).
TEST(FleckCharacteristics, LevelSpaceSizes) {
    histCharL L[2][5];
    const int nPix[2] = {600, 400000};
    bDISPmem = 1;
    // For 2 levels and 3 depths each record gets a quarter of its level's pixels: 600 / 4 = 150,
    // 400000 / 4 = 100000.
    std::string out = kt::CaptureStdout([&] { m_HISTMunv(L, nPix, 2, 3); });
    EXPECT_EQ(out, "m_HISTMunv \t[2 3][l=0:   150]: [l=1: 100000]: \n");
    bDISPmem = 0;
    EXPECT_EQ(L[0][2].nAll, 150);
    EXPECT_EQ(L[1][0].nAll, 100000);
    EXPECT_EQ(L[0][3].nAll, 0);  // depths beyond 3 stay unallocated
    // Writing the last record of a level-1 array checks that nAll records are reachable.
    L[1][2].ThrOts[L[1][2].nAll - 1] = -1;
    d_HISTMunv(L, 2, 3);

    bMEMRED = 0;
    m_HISTMunv(L, nPix, 2, 1);
    EXPECT_EQ(L[1][0].nAll, 100000);
    d_HISTMunv(L, 2, 1);
    bMEMRED = 1;

    histCharL S[2];
    bDISPmem = 2;
    // bDISPmem 2 makes m_HistMapSpc print one line per array; the value is then set back to 1.
    out = kt::CaptureStdout([&] { m_HistMapSpc(S, 2, 12); });
    bDISPmem = 1;
    EXPECT_EQ(out, "m_HistMapAtt [   12]\nm_HistMapAtt [   12]\n");
    EXPECT_EQ(S[1].nAll, 12);
    d_HistMapSpc(S, 2);
}

}  // namespace
