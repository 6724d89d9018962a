// Binary maps, thresholds and signal runs.
#include "A_ANF/ImgMap/BinMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

using Runs = std::vector<int>;   // flattened (start, end) pairs

Runs RunsOfInt(const std::vector<int>& v, int* k) {
    // The buffer has spare room and is pre-filled with -7 so that any write beyond the 2k returned
    // entries can be seen before the resize.
    Runs r(v.size() + 2, -7);
    *k = f_Bw1Int(v.data(), (int)v.size(), r.data());
    r.resize(2 * (size_t)*k);
    return r;
}

TEST(SignalRuns, IntRunsTable) {
    struct Case {
        std::vector<int> v;
        Runs want;
    };
    // Runs are maximal stretches of values above zero, stored as inclusive start and end indices;
    // the -1 in the second case breaks a run just as 0 does.
    const Case cases[] = {
        {{0, 3, 3, 0, 1}, {1, 2, 4, 4}},
        {{5, -1, 5, 0}, {0, 0, 2, 2}},
        {{0, 0, 0}, {}},
        {{1, 2, 3}, {0, 2}},
        {{7}, {0, 0}},
        {{0}, {}},
    };
    for (const Case& c : cases) {
        int k = -1;
        EXPECT_EQ(RunsOfInt(c.v, &k), c.want);
        EXPECT_EQ(k * 2, (int)c.want.size());
    }
}

TEST(SignalRuns, EmptySignalHasNoRunAndReadsNothing) {
    int runs[2] = {-7, -7};
    // An empty signal returns 0 and leaves the run buffer untouched.
    EXPECT_EQ(f_Bw1Int(nullptr, 0, runs), 0);
    int len[1] = {-7};
    EXPECT_EQ(f_Bw1RngCi(nullptr, 0, runs, len), 0);
    EXPECT_EQ(runs[0], -7);
}

TEST(SignalRuns, CircularRunsTable) {
    struct Case {
        std::vector<uint8_t> v;
        Runs want;
        std::vector<int> len;
    };
    const Case cases[] = {
        {{1, 1, 0, 0, 1}, {4, 1}, {3}},               // wraps across the end
        {{0, 1, 0, 1, 0}, {1, 1, 3, 3}, {1, 1}},
        {{1, 1, 1}, {0, 2}, {3}},                     // whole circle
        {{0, 0, 0, 0}, {}, {}},
        {{2, 0, 3, 3, 0, 9, 9}, {5, 0, 2, 3}, {3, 2}},  // wrap run first, then the inner one
        {{0, 4, 4, 0}, {1, 2}, {2}},
    };
    // In circular mode a run that touches both ends is merged into one whose start exceeds its
    // end: for {1,1,0,0,1} that is 4..1 with length 3. An all-on signal stays 0..2 with length 3.
    for (const Case& c : cases) {
        Runs r(c.v.size() + 2, -7);
        std::vector<int> len(c.v.size() + 1, -7);
        const int k = f_Bw1RngCi(c.v.data(), (int)c.v.size(), r.data(), len.data());
        r.resize(2 * (size_t)k);
        len.resize((size_t)k);
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(len, c.len);
    }
}

TEST(SignalRuns, LengthsRiseAndPrinter) {
    const int runs[] = {1, 2, 4, 6};
    int len[2];
    // Length is end - start + 1: 1..2 gives 2 and 4..6 gives 3.
    f_BwCClen(runs, 2, len);
    EXPECT_EQ(len[0], 2);
    EXPECT_EQ(len[1], 3);

    const int v[] = {0, 5, 1, 0, 2, 9, 10};
    int rise[2];
    // The runs cover 5,1 and 2,9,10; the expected rises are 4 and 8 and the return value is 8,
    // while zero runs return 0.
    EXPECT_EQ(f_SigRiseI(v, runs, 2, rise), 8);
    EXPECT_EQ(rise[0], 4);
    EXPECT_EQ(rise[1], 8);
    EXPECT_EQ(f_SigRiseI(v, runs, 0, rise), 0);

    // Each run is printed as index: start-end, closed by "--".
    EXPECT_EQ(kt::CaptureStdout([&] { DispBW1dRg(runs, 2, "Runs"); }),
              "Runs:\n0: 1-2\n1: 4-6\n--\n");
}

TEST(SlopeAnalysis, FlatStretchesTakeTheNextChange) {
    struct Case {
        std::vector<int> v, rise, fall;
    };
    const Case cases[] = {
        {{1, 2, 2, 3, 1}, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 0}},
        {{4, 4, 4}, {0, 0, 0}, {0, 0, 0}},
        {{5, 5, 3, 3, 3, 8}, {0, 0, 1, 1, 1, 0}, {1, 1, 0, 0, 0, 0}},
        {{2}, {0}, {0}},
    };
    // Each sample is marked by the next change after it: a flat stretch takes the direction of the
    // first step that leaves it, and the last sample, or a signal that never changes, gets 0 in
    // both.
    for (const Case& c : cases) {
        std::vector<int> rise(c.v.size(), 9), fall(c.v.size(), 9);
        wkbSigAly W;
        // ms_SigAlyWkb only stores the caller's buffers in W, and f_SigSlpDet writes its results
        // through them.
        ms_SigAlyWkb(&W, rise.data(), fall.data());
        EXPECT_EQ(W.rise, rise.data());
        f_SigSlpDet(c.v.data(), (int)c.v.size(), &W);
        EXPECT_EQ(rise, c.rise);
        EXPECT_EQ(fall, c.fall);
    }
}

TEST(SlopeAnalysis, EquFusResolvesStretches) {
    std::vector<int> a = {-1, -1, 1, 0, -1, 0};
    // Each stretch of -1 takes the next value that is not -1; a trailing stretch with nothing
    // after it is left as -1.
    f_SigEquFus(a.data(), 6);
    EXPECT_EQ(a, (std::vector<int>{1, 1, 1, 0, 0, 0}));
    std::vector<int> b = {1, -1, -1};
    f_SigEquFus(b.data(), 3);
    EXPECT_EQ(b, (std::vector<int>{1, -1, -1}));
}

TEST(ByteMaps, WholeMapOperations) {
    std::vector<uint8_t> m = {0, 1, 7, 0, 255};
    // Zero becomes 1 and any nonzero becomes 0; f_BWlogic does the reverse; f_BWthres gives 1 from
    // the threshold up, so 5 maps to 1 and 4 to 0.
    f_BWinv(m.data(), 5);
    EXPECT_EQ(m, (std::vector<uint8_t>{1, 0, 0, 1, 0}));
    m = {0, 1, 7, 0, 255};
    f_BWlogic(m.data(), 5);
    EXPECT_EQ(m, (std::vector<uint8_t>{0, 1, 1, 0, 1}));
    m = {0, 4, 5, 6, 255};
    f_BWthres(m.data(), 5, 5);
    EXPECT_EQ(m, (std::vector<uint8_t>{0, 0, 1, 1, 1}));
    m = {0, 4, 0, 6};
    // Nonzero pixels take 9, zeros stay; f_Map2ValUch then sets every pixel to 3.
    f_MapON2val(m.data(), 4, 9);
    EXPECT_EQ(m, (std::vector<uint8_t>{0, 9, 0, 9}));
    f_Map2ValUch(m.data(), 4, 3);
    EXPECT_EQ(m, (std::vector<uint8_t>{3, 3, 3, 3}));

    std::vector<uint8_t> map = {0, 2, 0, 0, 0};
    const int ix[] = {0, 3};
    // Each listed index is set to 1 and a count is printed; other pixels, including the 2, keep
    // their values.
    EXPECT_EQ(kt::CaptureStdout([&] { f_Ix2BW(ix, 2, map.data()); }),
              "f_Ix2BW...Writing 2 indices into map\n");
    EXPECT_EQ(map, (std::vector<uint8_t>{1, 2, 0, 1, 0}));   // not cleared first
}

TEST(ByteMaps, NeighbourhoodSum) {
    std::vector<uint8_t> m(9, 1);
    const int sz[2] = {3, 3};
    // Each pixel becomes the sum of the ones in its 3x3 neighbourhood inside the map: 4 at a
    // corner, 6 on an edge, 9 in the middle.
    f_BWfSum(m.data(), sz);
    EXPECT_EQ(m, (std::vector<uint8_t>{4, 6, 4, 6, 9, 6, 4, 6, 4}));

    // 2 x 4 map with a single ON pixel at (0, 1): it reaches (0..1, 0..2).
    std::vector<uint8_t> r = {0, 1, 0, 0, 0, 0, 0, 0};
    const int sz2[2] = {2, 4};
    f_BWfSum(r.data(), sz2);
    EXPECT_EQ(r, (std::vector<uint8_t>{1, 1, 1, 0, 1, 1, 1, 0}));
}

TEST(ByteMaps, ThresholdsIntoNewMaps) {
    const uint8_t u[] = {0, 4, 5, 200};
    uint8_t o[4];
    // Values from the threshold up give 1, so 5 counts as on.
    f_MapThresU2U(u, 4, 5, o);
    EXPECT_EQ(std::vector<uint8_t>(o, o + 4), (std::vector<uint8_t>{0, 0, 1, 1}));

    const int iv[] = {-3, 2, 3, 100};
    // Below 3 gives vBlw = 10, and 3 or more gives vAbv = 20.
    f_MapThresI2U(iv, 4, 3, o, 10, 20);
    EXPECT_EQ(std::vector<uint8_t>(o, o + 4), (std::vector<uint8_t>{10, 10, 20, 20}));

    const int16_t sv[] = {-3, 2, 3, 100};
    f_MapThresS2U(sv, 4, 3, o, 10, 20);
    EXPECT_EQ(std::vector<uint8_t>(o, o + 4), (std::vector<uint8_t>{10, 10, 20, 20}));

    const float fv[] = {0.49f, 0.5f, NAN, 2.0f};
    // NaN fails the comparison and takes the below value; 0.5 itself counts as above.
    f_MapThresF2U(fv, 4, 0.5f, o, 10, 20);
    EXPECT_EQ(std::vector<uint8_t>(o, o + 4), (std::vector<uint8_t>{10, 20, 10, 20}));

    int oi[4];
    f_MapThresI2I(iv, 4, 3, oi, -1, 7);
    EXPECT_EQ(std::vector<int>(oi, oi + 4), (std::vector<int>{-1, -1, 7, 7}));

    prmMapThres P;
    i_PrmMapThresBWfromLmx(&P);
    EXPECT_EQ(P.thr, 0);
    EXPECT_EQ(P.vBlw, 0);
    EXPECT_EQ(P.vAbv, 1);
}

TEST(MapFunctions, ScaleRoundInteriorBorder) {
    float f[] = {1.0f, -2.0f, 0.5f};
    f_MapScaleF(f, 3, 2.0f);
    EXPECT_EQ(f[0], 2.0f);
    EXPECT_EQ(f[1], -4.0f);
    EXPECT_EQ(f[2], 1.0f);

    const float g[] = {254.6f, 2.5f, 0.49f, 256.0f, -1.0f};
    uint8_t b[5];
    // The same conversion as the byte cast: rounding half away from zero, then the low byte, so
    // 256 gives 0 and -1 gives 255.
    f_MapF2Uch(g, 5, b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 5), (std::vector<uint8_t>{255, 3, 0, 0, 255}));

    std::vector<int> m(12);
    for (int i = 0; i < 12; ++i) m[i] = i + 1;   // 3 x 4
    int in[2];
    // On a 3 x 4 map the interior is row 1, columns 1 and 2, which hold 6 and 7.
    u_MapInsideI(m.data(), 3, 4, in);
    EXPECT_EQ(in[0], 6);
    EXPECT_EQ(in[1], 7);

    f_MapBord2ZeroInt(m.data(), 3, 4);
    EXPECT_EQ(m, (std::vector<int>{0, 0, 0, 0, 0, 6, 7, 0, 0, 0, 0, 0}));

    std::vector<uint8_t> u(16, 5);
    const int sz[2] = {4, 4};
    // The byte form takes the size as an array of rows and columns.
    f_MapBord2ZeroUch(u.data(), sz);
    EXPECT_EQ(u, (std::vector<uint8_t>{0, 0, 0, 0, 0, 5, 5, 0, 0, 5, 5, 0, 0, 0, 0, 0}));
}

// 5 x 5 map of zeros with given (row, col, value) entries.
std::vector<int> Map5(std::initializer_list<std::array<int, 3>> px) {
    std::vector<int> m(25, 0);
    // Row-major placement: a pixel at (r, c) sits at index r*5 + c.
    for (const auto& p : px) m[p[0] * 5 + p[1]] = p[2];
    return m;
}

TEST(Erosion, StrongNeighbourErodes) {
    const int sz[2] = {5, 5};
    std::vector<int> m = Map5({{2, 2, 2}, {1, 2, 5}});
    // In these cases a pixel goes when a neighbour is more than twice its value: 5 against 2
    // erodes, 4 against 2 does not.
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, Map5({{1, 2, 5}}));

    m = Map5({{2, 2, 2}, {1, 2, 4}});
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, Map5({{2, 2, 2}, {1, 2, 4}}));

    // Border pixels are zeroed before the scan: their values erode nobody.
    m = Map5({{2, 2, 1}, {0, 1, 9}, {2, 0, 9}});
    m[6] = 1;   // (1, 1), neighbour of the border pixel (0, 1)
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, Map5({{2, 2, 1}, {1, 1, 1}}));
}

TEST(Erosion, ScanOrderOfTheInPlacePass) {
    const int sz[2] = {5, 5};
    // Left neighbour with its value before it was visited: (2, 2) = 5 is
    // eroded by (3, 1) = 11; (2, 3) = 2 still sees 5 on its left and goes too.
    std::vector<int> m = Map5({{2, 2, 5}, {3, 1, 11}, {2, 3, 2}});
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, Map5({{3, 1, 11}}));

    // Row above after the pass: (2, 2) = 5 is eroded by (1, 2) = 20, so
    // (3, 2) = 2 sees 0 above it and stays.
    m = Map5({{1, 2, 20}, {2, 2, 5}, {3, 2, 2}});
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, Map5({{1, 2, 20}, {3, 2, 2}}));

    // Row below before the pass: (1, 2) = 2 is eroded by (2, 2) = 5 even
    // though (2, 2) itself is eroded later by (3, 3) = 11.
    m = Map5({{1, 2, 2}, {2, 2, 5}, {3, 3, 11}});
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, Map5({{3, 3, 11}}));
}

TEST(Erosion, SmallMapAndFloatForm) {
    std::vector<int> m = {9, 9, 9, 9, 1, 9, 9, 9, 9};
    const int sz[2] = {3, 3};
    // On a 3 x 3 map every pixel but the centre is border, so the 9s are zeroed first and the 1
    // survives.
    gs_ErodYtg33int(m.data(), sz);
    EXPECT_EQ(m, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0}));

    const int sz5[2] = {5, 5};
    std::vector<float> f(25, 0.0f);
    f[12] = 1.0f;
    f[7] = 2.5f;
    f[13] = NAN;
    // In the float form, 2.5 against 1.0 erodes the centre; the NaN pixel keeps its NaN.
    gs_ErodYtg33flt(f.data(), sz5);
    EXPECT_EQ(f[12], 0.0f);
    EXPECT_EQ(f[7], 2.5f);
    EXPECT_TRUE(std::isnan(f[13]));
}

TEST(Dominance, LocalMaximaKeepTheirMargin) {
    const int sz[2] = {3, 3};
    const int a[] = {1, 3, 0, 2, 5, 1, 0, 0, 3};
    int16_t o[9];
    // A strict local maximum keeps its margin over its largest neighbour, 5 - 3 = 2; every other
    // pixel gets 0.
    gs_Dom33int(a, sz, o);
    EXPECT_EQ(std::vector<int16_t>(o, o + 9), (std::vector<int16_t>{0, 0, 0, 0, 2, 0, 0, 0, 0}));
    const int tie[] = {1, 3, 0, 2, 5, 5, 0, 0, 3};
    // A neighbour equal to the centre makes it no longer a strict maximum, so it gets 0.
    gs_Dom33int(tie, sz, o);
    EXPECT_EQ(o[4], 0);

    const int sz5[2] = {5, 5};
    std::vector<float> f(25, 0.0f), out(25, -1.0f);
    f[12] = 4.0f;   // maximum
    f[13] = 1.5f;
    f[7] = 2.0f;    // dominated by (2, 2)
    gs_Dom33flt(f.data(), sz5, out.data());
    // 4 - 2 = 2 for the maximum; the float form writes into a separate buffer and leaves the input
    // as it was.
    EXPECT_FLOAT_EQ(out[12], 2.0f);
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_EQ(out[13], 0.0f);
    EXPECT_EQ(out[6], 0.0f);   // zero pixel
    EXPECT_EQ(out[0], 0.0f);   // border
    EXPECT_EQ(f[12], 4.0f);    // input unchanged
}

// One 5 x 5 fixture through threshold, erosion and dominance.
const int kGrey5[25] = {1, 1, 1, 1, 1,
                        1, 3, 9, 1, 1,
                        1, 2, 4, 8, 1,
                        1, 7, 1, 2, 1,
                        1, 1, 1, 1, 1};

TEST(MapFixture5x5, ThresholdErosionDominance) {
    const int sz[2] = {5, 5};
    std::vector<uint8_t> bw(25);
    // With 0 and 1 as outputs, the int threshold gives the same map as thresholding the bytes in
    // place at 3.
    f_MapThresI2U(kGrey5, 25, 3, bw.data(), 0, 1);
    std::vector<uint8_t> bytes(kGrey5, kGrey5 + 25);
    f_BWthres(bytes.data(), 25, 3);
    const std::vector<uint8_t> on = {0, 0, 0, 0, 0,
                                     0, 1, 1, 0, 0,
                                     0, 0, 1, 1, 0,
                                     0, 1, 0, 0, 0,
                                     0, 0, 0, 0, 0};
    EXPECT_EQ(bw, on);
    EXPECT_EQ(bytes, on);

    // (1, 1) and (1, 3) go by the 9 on their right and left; (2, 2) by the 9
    // above, which is still there after its own visit; (2, 1) likewise; the
    // 8 survives and erodes (3, 2) and (3, 3) from the row above.
    std::vector<int> e(kGrey5, kGrey5 + 25);
    gs_ErodYtg33int(e.data(), sz);
    EXPECT_EQ(e, Map5({{1, 2, 9}, {2, 3, 8}, {3, 1, 7}}));
    std::vector<float> ef(kGrey5, kGrey5 + 25);
    gs_ErodYtg33flt(ef.data(), sz);
    // The float erosion gives the same result on the same values.
    EXPECT_EQ(std::vector<int>(ef.begin(), ef.end()), e);

    // Local maxima: 9 over its largest neighbour 8, 7 over 4; the rest 0.
    std::vector<int16_t> d(25, -1);
    gs_Dom33int(kGrey5, sz, d.data());
    std::vector<int16_t> want(25, 0);
    // 9 over its largest neighbour 8 gives 1, and 7 over 4 gives 3.
    want[1 * 5 + 2] = 1;
    want[3 * 5 + 1] = 3;
    EXPECT_EQ(d, want);
    std::vector<float> df(25, -1.0f);
    gs_Dom33flt(std::vector<float>(kGrey5, kGrey5 + 25).data(), sz, df.data());
    EXPECT_EQ(std::vector<int16_t>(df.begin(), df.end()), want);
}

}  // namespace
