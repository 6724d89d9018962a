/*
 * Tests the array and matrix arithmetic: extremes and where they occur, means and variances, sums
 * and element-wise products, line equations and intersections, polygon area, distances, row and
 * column helpers, min/mean/max records and their printers. A global environment switches all death
 * tests to the threadsafe style once for the whole binary. The expectations pin down what empty or
 * negative counts return (INT_MIN, NaN or 0), how NaN is skipped or counted, that ties go to the
 * first position, how rounding works, and the exact printed text. Printers that label their rows
 * read the global procFieldNames, which one of them also overwrites.
 */
#include "MathAlg/Matrix/MatrixCalc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <vector>

#include "A_ANF/Attrib/AttribAnf.h"
#include "testutil/TestUtil.h"

namespace {

// Each death-test child re-runs the binary instead of forking this process.
struct ThreadsafeDeathTests : testing::Environment {
    // Registered through AddGlobalTestEnvironment, so this runs before any test; kDeathStyle only
    // exists to make that registration happen at static initialisation.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
testing::Environment* const kDeathStyle =
    testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

}  // namespace

TEST(Extremes, EmptyArraysGiveTheEmptyResults) {
    // On an empty array, integer extremes and positions give INT_MIN, byte extremes give 0, float
    // extremes and most means give NaN, and f_MeanU gives 0.
    EXPECT_EQ(f_MaxI(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MinI(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MaxS(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MinUso(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MaxArgI(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MaxArgF(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MinArgF(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MinArgI(nullptr, 0), INT_MIN);
    EXPECT_EQ(f_MaxUch(nullptr, 0), 0);
    EXPECT_EQ(f_MinUch(nullptr, 0), 0);
    EXPECT_TRUE(std::isnan(f_MaxF(nullptr, 0)));
    EXPECT_TRUE(std::isnan(f_MinF(nullptr, 0)));
    EXPECT_TRUE(std::isnan(f_MeanF(nullptr, 0)));
    EXPECT_TRUE(std::isnan(f_MeanI(nullptr, 0)));
    EXPECT_EQ(f_MeanU(nullptr, 0), 0);  // no division by a zero count
    EXPECT_EQ(f_NnzF(nullptr, 0), 0);

    xtrmFlt lo, hi;
    lo.ix = 5;
    // An empty range sets both values to NaN and keeps the positions, as the preset 5 shows.
    f_RngArgF(nullptr, 0, &lo, &hi);
    EXPECT_TRUE(std::isnan(lo.val) && std::isnan(hi.val));
    EXPECT_EQ(lo.ix, 5);  // untouched
    // A negative count (a count that was never set) reads nothing.
    EXPECT_EQ(f_MaxI(nullptr, -1), INT_MIN);
    EXPECT_EQ(f_MinS(nullptr, -1), INT_MIN);
    EXPECT_EQ(f_MaxArgUso(nullptr, -1), INT_MIN);
    EXPECT_TRUE(std::isnan(f_MaxF(nullptr, -1)));
    f_RngArgF(nullptr, -1, &lo, &hi);
    EXPECT_TRUE(std::isnan(lo.val));

    statMmm S = {1, 2, 3};
    // f_RngFlt on an empty array sets min and max to NaN and leaves men alone.
    f_RngFlt(nullptr, 0, &S);
    EXPECT_TRUE(std::isnan(S.min) && std::isnan(S.max));
    EXPECT_EQ(S.men, 2);
}

TEST(Extremes, ValuesPositionsAndTies) {
    const uint16_t u1[2] = {40000, 100}, u2[2] = {40000, 65535};
    // 16-bit values are compared as unsigned, so 40000 beats 100.
    EXPECT_EQ(f_MaxUso(u1, 2), 40000);
    EXPECT_EQ(f_MinUso(u2, 2), 40000);
    EXPECT_EQ(f_MaxArgUso(u2, 2), 1);

    // The length 40000 is larger than any int16 value, and the extremes sit in the last two slots.
    std::vector<int16_t> s(40000, 5);
    s[39999] = 300;
    s[39998] = -300;
    EXPECT_EQ(f_MaxS(s.data(), 40000), 300);
    EXPECT_EQ(f_MinS(s.data(), 40000), -300);
    EXPECT_EQ(f_MaxArgS(s.data(), 40000), 39999);

    const int a[4] = {3, 7, 7, 1};
    // Ties go to the first position: the two 7s give 1, not 2.
    EXPECT_EQ(f_MaxArgI(a, 4), 1);
    EXPECT_EQ(f_MaxI(a, 4), 7);
    EXPECT_EQ(f_MinI(a, 4), 1);
    const float f[3] = {2, 1, 1};
    EXPECT_EQ(f_MinArgF(f, 3), 1);
    const uint8_t b[3] = {4, 250, 9};
    EXPECT_EQ(f_MaxUch(b, 3), 250);
    EXPECT_EQ(f_MinUch(b, 3), 4);

    const int onlyMax[2] = {INT_MAX, INT_MAX};
    // When every entry is INT_MAX the smallest position is -1, not 0.
    EXPECT_EQ(f_MinArgI(onlyMax, 2), -1);

    const float nans[2] = {NAN, NAN};
    // All-NaN input gives -INFINITY and INFINITY for the values, but 0 for the position of the
    // maximum and -1 for the position of the minimum.
    EXPECT_EQ(f_MaxF(nans, 2), -INFINITY);
    EXPECT_EQ(f_MinF(nans, 2), INFINITY);
    EXPECT_EQ(f_MaxArgF(nans, 2), 0);
    EXPECT_EQ(f_MinArgF(nans, 2), -1);
    // NaN is skipped, and the tied 5s give the first position, 2.
    const float mixed[4] = {NAN, 2, 5, 5};
    EXPECT_EQ(f_MaxF(mixed, 4), 5);
    EXPECT_EQ(f_MaxArgF(mixed, 4), 2);

    const float r[5] = {3, -1, 8, -1, 8};
    xtrmFlt lo, hi;
    // The first -1 (position 1) and the first 8 (position 2) are reported.
    f_RngArgF(r, 5, &lo, &hi);
    EXPECT_EQ(lo.val, -1);
    EXPECT_EQ(lo.ix, 1);
    EXPECT_EQ(hi.val, 8);
    EXPECT_EQ(hi.ix, 2);

    const float z[4] = {0, -0.0f, NAN, 2};
    // Zero and negative zero count as zero, while NaN counts as nonzero, so NaN and 2 give 2.
    EXPECT_EQ(f_NnzF(z, 4), 2);
    // A NaN first argument is passed over in favour of the other value.
    EXPECT_EQ(f_Max2F(NAN, 3), 3);
    EXPECT_EQ(f_Max2I(-2, 4), 4);
    EXPECT_EQ(f_Min2I(-2, 4), -2);
    // With no selected entries the result is 1.0.
    EXPECT_EQ(f_MaxSelF(r, nullptr, 0), 1.0f);
}

TEST(Means, PlainNanAwarePositiveAndSquaredDeviations) {
    const float v[3] = {1, NAN, 3};
    int cnt = -1;
    // NaN is skipped: (1 + 3) / 2 = 2, and cnt gets the 2 values used.
    EXPECT_EQ(f_MeanFnan(v, 3, &cnt), 2);
    EXPECT_EQ(cnt, 2);
    const float w[4] = {-1, 0, 2, 4};
    // Only values above zero are averaged, (2 + 4) / 2 = 3; with none above zero the result is NaN
    // and the count is 0.
    EXPECT_EQ(f_MeanFabvz(w, 4, &cnt), 3);
    EXPECT_EQ(cnt, 2);
    const float none[2] = {-1, 0};
    EXPECT_TRUE(std::isnan(f_MeanFabvz(none, 2, &cnt)));
    EXPECT_EQ(cnt, 0);

    const int i3[3] = {1, 2, 3};
    // Around the mean 2: 1 + 0 + 1 = 2, a sum of squares that is not divided by n.
    EXPECT_EQ(f_VarianceI(i3, 3, 2), 2);  // not divided by n
    EXPECT_FLOAT_EQ(f_MeanI(i3, 3), 2);
    const float f3[3] = {1, 2, 3};
    EXPECT_FLOAT_EQ(f_VarianceF(f3, 3, 2), 2);
    const uint8_t u[2] = {1, 2};
    // (1 + 2) / 2 = 1.5 is truncated to 1; 65535 + 1 is averaged to 32768 without wrapping at 16
    // bits.
    EXPECT_EQ(f_MeanU(u, 2), 1);  // truncated
    const int16_t s[2] = {-3, 4};
    EXPECT_FLOAT_EQ(f_MeanS(s, 2), 0.5f);
    const uint16_t us[2] = {65535, 1};
    EXPECT_FLOAT_EQ(f_MeanUso(us, 2), 32768);
}

TEST(Sums, CumulativeDifferencesAndScaling) {
    const int v[3] = {4, 5, 6};
    int out[3];
    // f_CumSum0 is exclusive (0, 4, 9), while f_CumSumI below is inclusive, ending at 4 + 5 + 6 =
    // 15.
    f_CumSum0(v, 3, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 9);
    f_CumSumI(v, 3, out);
    EXPECT_EQ(out[2], 15);
    EXPECT_EQ(f_SumI(v, 3), 15);
    const int sel[2] = {2, 0};
    // Sums the values at the listed positions: 6 + 4 = 10.
    EXPECT_EQ(f_SumSelI(v, sel, 2), 10);

    const float f[4] = {1, 4, 2, -1};
    float d[3];
    // The result holds n - 1 differences: 4 - 1 = 3 and -1 - 2 = -3.
    f_DiffF(f, 4, d);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[2], -3);
    float c[4];
    // The running sum ends at 1 + 4 + 2 - 1 = 6, and the product is 1 × 4 × 2 × -1 = -8.
    f_CumSumF(f, 4, c);
    EXPECT_EQ(c[3], 6);
    EXPECT_EQ(f_CumProdF(f, 4), -8);
    const int fs[3] = {0, 1, 3};
    // The selected values are 1, 4 and -1. Polarity 1 sums those above 0.5, giving 5; polarity -1
    // sums those below it, giving -1.
    EXPECT_EQ(f_SumSelCondF(f, fs, 3, 0.5f, 1), 5);
    EXPECT_EQ(f_SumSelCondF(f, fs, 3, 0.5f, -1), -1);

    int m[4] = {3, -3, 1, 0};
    // Products are rounded half away from zero: 1.5 becomes 2, -1.5 becomes -2 and 0.5 becomes 1.
    f_MultIbyFip(m, 4, 0.5f);
    EXPECT_EQ(m[0], 2);  // 1.5 rounds away from zero
    EXPECT_EQ(m[1], -2);
    EXPECT_EQ(m[2], 1);

    const int q[3] = {-7, 7, INT_MIN};
    int r[3];
    // Integer division truncates toward zero, so -7 / 2 is -3.
    f_DivIint(q, 2, 2, r);
    EXPECT_EQ(r[0], -3);
    EXPECT_EQ(r[1], 3);
    f_DivIint(q + 2, 1, -1, r);  // wraps, no trap
    EXPECT_EQ(r[0], INT_MIN);

    float p[2] = {2, 3};
    // Scales in place to {4, 6} and prints a notice.
    std::string out2 = kt::CaptureStdout([&] { f_ProdSclF(p, 2, 2); });
    EXPECT_EQ(out2, "f_ProdSclF: not verified yet\n");
    EXPECT_EQ(p[1], 6);
    float e[2];
    // e = p × p = {16, 36}. Then e[0] becomes 4 × 16 = 64 in place, p - 1 gives e = {3, 5}, and p
    // / 2 gives p = {2, 3}.
    f_ProdElmwF(p, p, e, 2);
    EXPECT_EQ(e[1], 36);
    f_ProdElwF(p, e, 2);
    EXPECT_EQ(e[0], 64);
    f_SubtSclF(p, 2, 1, e);
    EXPECT_EQ(e[0], 3);
    f_DivFip(p, 2, 2);
    EXPECT_EQ(p[0], 2);
    int k[2] = {1, 2};
    f_AddCsI(k, 2, 10);
    EXPECT_EQ(k[1], 12);
}

TEST(SumsDeath, ZeroDivisorAndZeroPolarityStop) {
    const int v[1] = {4};
    int out[1];
    // A zero divisor and a zero polarity both stop with exit code 1.
    EXPECT_STOP(f_DivIint(v, 1, 0, out), 1, "f_DivIint");
    const float f[1] = {1};
    const int sel[1] = {0};
    EXPECT_STOP(f_SumSelCondF(f, sel, 1, 0, 0), 1, "f_SumSelCondF: polarity = 0. Not possible");
}

TEST(Geometry, LineEquations) {
    // Points are (v, h) and the line is v = m·h + c. Equal h gives the slope 99999 with c = v1 -
    // 99999·h1, and coincident points give m = 0 with c = v. For example, (4, 2) and (2, 1) give m
    // = 2/1 and c = 4 - 2·2 = 0.
    struct Case {
        const char* name;
        int16_t p1[2], p2[2];
        float m, c;
    } cases[] = {
        {"horizontal", {5, 1}, {5, 9}, 0, 5},
        {"vertical", {1, 4}, {7, 4}, 99999, 1 - 99999.0f * 4},
        {"slope two", {4, 2}, {2, 1}, 2, 0},
        {"coincident", {3, 3}, {3, 3}, 0, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        float m, c;
        f_LinEqu(k.p1, k.p2, &m, &c);
        EXPECT_FLOAT_EQ(m, k.m);
        EXPECT_FLOAT_EQ(c, k.c);
        const float q1[2] = {(float)k.p1[0], (float)k.p1[1]};
        const float q2[2] = {(float)k.p2[0], (float)k.p2[1]};
        // The float-point variant must match the int16 results.
        f_LinEquPtf(q1, q2, &m, &c);
        EXPECT_FLOAT_EQ(m, k.m);
        EXPECT_FLOAT_EQ(c, k.c);
    }
}

TEST(Geometry, Intersections) {
    float v, h;
    f_ItsPt(1, 0, -1, 4, &v, &h);  // v = h and v = -h + 4 meet at (2, 2)
    EXPECT_NEAR(v, 2, 1e-3);
    EXPECT_NEAR(h, 2, 1e-3);

    // A zero slope difference is replaced by 1e-5, so h = (3 - 1) / 1e-5.
    f_ItsPt(2, 3, 2, 1, &v, &h);  // parallel: a large finite value, not 99999
    EXPECT_FLOAT_EQ(h, 2.0f / 1e-5f);

    // A slope difference of 1e-5 is treated as zero here. Then an intercept difference of 0 gives
    // 0, and ±2 gives ±99999 by its sign.
    f_ItsPt(1e-5f, 3, 0, 3, &v, &h);  // 0 / 0 becomes 0
    EXPECT_EQ(h, 0);
    f_ItsPt(1e-5f, 5, 0, 3, &v, &h);  // 2 / 0 becomes 99999
    EXPECT_EQ(h, 99999);
    f_ItsPt(1e-5f, 1, 0, 3, &v, &h);
    EXPECT_EQ(h, -99999);

    // v = -3 (horizontal) and a vertical line at h = 700, in a 480 x 640 map.
    float pt[2];
    // The meeting point (-3, 700) lies outside the map and is clipped to row 0 and column 639.
    f_ItsPtClipBord(0, -3, 99999, -3 - 99999.0f * 700, 480, 640, pt);
    EXPECT_EQ(pt[0], 0);
    EXPECT_EQ(pt[1], 639);
    f_ItsPtClipBord(1, 0, -1, 4, 480, 640, pt);
    EXPECT_NEAR(pt[0], 2, 1e-3);
}

TEST(Geometry, PerpendicularDistance) {
    // The distance from (5, 3) to v = 2 is 3, and from (0, 2) to v = h it is 2/√2 = √2. An
    // infinite slope, or a slope so small that its perpendicular is infinite, stops.
    EXPECT_NEAR(f_SpcngToLeq(0, 2, 5, 3), 3, 1e-3);
    EXPECT_NEAR(f_SpcngToLeq(1, 0, 0, 2), std::sqrt(2.0f), 1e-3);
    EXPECT_STOP(f_SpcngToLeq(INFINITY, 0, 1, 1), 1, "f_SpcngToLeq: m=inf not impl. yet");
    EXPECT_STOP(f_SpcngToLeq(-1e-5f, 0, 1, 1), 1, "f_SpcngToLeq: mOrt=inf not impl. yet");
}

TEST(Geometry, PolygonAreaAndSides) {
    const float A[4] = {0, 0, 1, 1}, B[4] = {0, 1, 1, 0};
    // Both orientations give area 1, so the result carries no sign.
    EXPECT_FLOAT_EQ(f_PolyAreaF(A, B, 4), 1);
    const float Ar[4] = {0, 1, 1, 0}, Br[4] = {0, 0, 1, 1};
    EXPECT_FLOAT_EQ(f_PolyAreaF(Ar, Br, 4), 1);
    const int16_t tA[3] = {0, 0, 3}, tB[3] = {0, 4, 0};
    EXPECT_FLOAT_EQ(f_PolyAreaCoo(tA, tB, 3), 6);
    // Products of full 16-bit coordinates: the sum must not overflow.
    const int16_t bA[4] = {-32768, -32768, 32767, 32767}, bB[4] = {-32768, 32767, 32767, -32768};
    // Products of ±32768 coordinates do not fit in 16 bits, and the expected area 65535² shows
    // their sum is not formed in 16-bit arithmetic.
    EXPECT_FLOAT_EQ(f_PolyAreaCoo(bA, bB, 4), 65535.0f * 65535.0f);
    EXPECT_EQ(f_PolyAreaF(A, B, 0), 0);

    const float pts[6] = {0, 0, 3, 0, 3, 4};
    float len[3];
    // Points are interleaved (v, h) pairs, and the last side closes back to the first point.
    f_PolySideLen(pts, 3, len);
    EXPECT_FLOAT_EQ(len[0], 3);
    EXPECT_FLOAT_EQ(len[1], 4);
    EXPECT_FLOAT_EQ(len[2], 5);  // closing side
}

TEST(Distances, FarthestPointAndPairwise) {
    const float P[6] = {0, 0, 3, 4, -1, 0};
    const float q[2] = {0, 0};
    float d = -1;
    // Of three 2-D points, (3, 4) is farthest from the origin at 5; when all points coincide,
    // position 0 and distance 0 are returned.
    EXPECT_EQ(f_DistPt2PtsxMax(P, q, 3, 2, &d), 1);
    EXPECT_FLOAT_EQ(d, 5);
    const float same[4] = {0, 0, 0, 0};
    EXPECT_EQ(f_DistPt2PtsxMax(same, q, 2, 2, &d), 0);
    EXPECT_EQ(d, 0);

    const float Q[2] = {3, 0};
    float out[3];
    // Distances from each point to Q = (3, 0): 3, 4 from (3, 4), and 4 from (-1, 0).
    f_DistPrw2(P, 3, Q, 1, 2, out);
    EXPECT_FLOAT_EQ(out[0], 3);
    EXPECT_FLOAT_EQ(out[1], 4);
    EXPECT_FLOAT_EQ(out[2], 4);
}

TEST(MatrixHelpers, ColumnsRowsTransposeAndMeans) {
    // Row-major order: rows {1, 2, 3} and {4, 5, 6}.
    float M[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    float col[2], row[3];
    u_MxXcolF(M, 2, 3, 2, col);
    EXPECT_EQ(col[1], 6);
    u_MxXrowF(M, 3, 1, row);
    EXPECT_EQ(row[0], 4);
    const float in[2] = {-1, -2};
    // Column 0 becomes {-1, -2} and then row 0 becomes {7, 8, 9}.
    u_MxPcolF(M, 2, 3, 0, in);
    EXPECT_EQ(M[3], -2);
    const float rin[3] = {7, 8, 9};
    u_MxProwF(M, 3, 0, rin);
    EXPECT_EQ(M[2], 9);  // M = 7 8 9 / -2 5 6

    float sums[3] = {99, 99, 99};
    // Column sums of 7 8 9 / -2 5 6 are 5, 13 and 15; the preset 99s are overwritten.
    f_MxSumVertF(M, 2, 3, sums);
    EXPECT_EQ(sums[0], 5);
    float means[3];
    // dim 1 gives column means, such as (9 + 6) / 2 = 7.5. dim 2 gives row means, (7 + 8 + 9) / 3
    // = 8 and (-2 + 5 + 6) / 3 = 3. Any other dim prints a message and leaves the output alone.
    f_MxMeanF(M, 2, 3, means, 1);
    EXPECT_EQ(means[2], 7.5f);
    f_MxMeanF(M, 2, 3, means, 2);
    EXPECT_EQ(means[0], 8);
    EXPECT_EQ(means[1], 3);
    float keep[3] = {-5, -5, -5};
    EXPECT_EQ(kt::CaptureStdout([&] { f_MxMeanF(M, 2, 3, keep, 3); }),
              "f_MxMeanF: dim 3 not correct. Use 1 (colwise) or 2 (rowwise).\n");
    EXPECT_EQ(keep[0], -5);
    // f_MxMeanRowLim averages down each of the first lim columns, (7 - 2) / 2 = 2.5, and keeps
    // keep[2]. f_MxMeanColLim averages each row over its first lim columns, (7 + 8) / 2 and (-2 +
    // 5) / 2.
    f_MxMeanRowLim(M, 2, 3, keep, 2);
    EXPECT_EQ(keep[0], 2.5f);
    EXPECT_EQ(keep[2], -5);
    f_MxMeanColLim(M, 2, 3, keep, 2);
    EXPECT_EQ(keep[0], 7.5f);
    EXPECT_EQ(keep[1], 1.5f);

    // Transposes in place; the same buffer now holds 3 × 2.
    u_MxTspF(M, 2, 3);  // now 3 x 2
    const float T[6] = {7, -2, 8, 5, 9, 6};
    for (int i = 0; i < 6; i++) EXPECT_EQ(M[i], T[i]);

    int I[6] = {1, 2, 3, 4, 5, 6};
    int isum[3];
    // Column 1 of 1 2 3 / 4 5 6 sums to 2 + 5 = 7, and the mean of column 2 is (3 + 6) / 2 = 4.5;
    // row means for int matrices only print a notice.
    f_MxSumVertI(I, 2, 3, isum);
    EXPECT_EQ(isum[1], 7);
    int icol[2];
    u_MxXcolI(I, 2, 3, 1, icol);
    EXPECT_EQ(icol[1], 5);
    float im[3];
    f_MxMean(I, 2, 3, im, 1);
    EXPECT_EQ(im[2], 4.5f);
    EXPECT_EQ(kt::CaptureStdout([&] { f_MxMean(I, 2, 3, im, 2); }),
              "not implemented yet. f_MxMean");
    u_MxTspI(I, 2, 3);
    EXPECT_EQ(I[1], 4);
}

// A limit of 3 over 2 columns aborts in both functions.
TEST(MatrixHelpersDeath, LimitAboveColumnsAborts) {
    float M[2] = {1, 2};
    float out[3];
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            f_MxMeanRowLim(M, 1, 2, out, 3);
        },
        testing::KilledBySignal(SIGABRT), "f_MxMeanRowLim: lim>col");
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            f_MxMeanColLim(M, 1, 2, out, 3);
        },
        testing::KilledBySignal(SIGABRT), "lim<=nCol");
}

TEST(StatMmm, RecordsAndColumnSummaries) {
    // Row-major 3 × 2, so the columns are {1, NaN, 20} and {10, 3, 7}.
    const float M[6] = {1, 10, NAN, 3, 20, 7};  // 3 x 2
    float mn[2], me[2], mx[2];
    statMmmArr S;
    EXPECT_EQ(S.nCol, -1);
    // Points S at the caller's three arrays, which f_MxMmmF then fills per column. Min and max
    // skip NaN, while the mean takes it in and becomes NaN; column 1's mean is 20/3.
    i0_StatArrMem(&S, mn, me, mx);
    f_MxMmmF(M, 3, 2, &S);
    EXPECT_EQ(mn[0], 1);  // NaN never becomes an extreme
    EXPECT_EQ(mx[0], 20);
    EXPECT_TRUE(std::isnan(me[0]));
    EXPECT_EQ(mn[1], 3);
    EXPECT_FLOAT_EQ(me[1], 20.0f / 3);
    EXPECT_EQ(S.nCol, 2);
    EXPECT_EQ(kt::CaptureStdout([&] { DispStatMmmArr(S, "cols"); }),
              "cols\n\tMin 1.000 3.000 \n\tMen nan 6.667 \n\tMax 20.000 10.000 \n");
    // Both argument orders print the same text.
    EXPECT_EQ(kt::CaptureStdout([&] { DispStatMmmArr("cols", S); }),
              kt::CaptureStdout([&] { DispStatMmmArr(S, "cols"); }));

    statMmm A;
    // Averaging by 2 divides all three fields: 2, 4 and 6 become 1, 2 and 3.
    i_StatMmm(&A, 2, 4, 6);
    f_StatMmmAvg(&A, 2);
    EXPECT_EQ(A.men, 2);
    EXPECT_EQ(kt::CaptureStdout([&] { DispStatMmm(A, "Len"); }),
              "mmm    Len   1.000 ..  2.000 ..  3.000\n");
    statMmm Z[2];
    i_StatMmmSpcTo0(Z, 2);
    EXPECT_EQ(Z[1].max, 0);
    const float r[3] = {2, -1, 5};
    // Only min and max are updated; men keeps its 2.
    f_RngFlt(r, 3, &A);
    EXPECT_EQ(A.min, -1);
    EXPECT_EQ(A.max, 5);
    EXPECT_EQ(A.men, 2);  // not touched
}

TEST(Printers, MinMeanMaxLines) {
    const float v[2] = {1, NAN};
    // NaN is skipped for min, mean and max, then the NaN count 1 and its share 1/2 are printed.
    EXPECT_EQ(kt::CaptureStdout([&] { DispArFmmm(v, 2, "x"); }),
              "x  1.000 ..  1.000 ..  1.000  #NaN   1 [0.500]\n");
    const float w[4] = {0, 2, 4, 0};
    // The mean is over all four values, 6/4 = 1.5, followed by the nonzero count 2 and its share
    // 0.5.
    EXPECT_EQ(kt::CaptureStdout([&] { DispArFmmmnz(w, 4, "w"); }),
              "w  0.000 ..  1.500 ..  4.000     nnz    2 [0.500]\n");
    const uint8_t flags[4] = {0, 1, 1, 0};
    // Only the flagged values 2 and 4 are summarised.
    EXPECT_EQ(kt::CaptureStdout([&] { DispArFmmmSel(w, 4, flags, "s"); }),
              "s  2.000 ..  3.000 ..  4.000\n");
    const int iv[3] = {1, 2, 6};
    EXPECT_EQ(kt::CaptureStdout([&] { DispArImmm(iv, 3, "i"); }), "   i 1 ..  3.000 ..     6\n");
    const int16_t sv[2] = {-5, 5};
    EXPECT_EQ(kt::CaptureStdout([&] { DispArSmmm(sv, 2, "s"); }), "s   -5 ..  0.000 ..     5\n");
    const uint16_t uv[2] = {40000, 0};
    EXPECT_EQ(kt::CaptureStdout([&] { DispUsoMmm(uv, 2, "u"); }),
              "u    0 .. 20000.000 .. 40000\n");
    const uint8_t bv[3] = {1, 2, 4};
    EXPECT_EQ(kt::CaptureStdout([&] { DispArUmmm(bv, 3, "b"); }), "b   1 ..   2 ..   4\n");
    const float M[4] = {1, 2, 3, 4};
    // One line per column: {1, 3} gives 1, 2, 3 and {2, 4} gives 2, 3, 4.
    EXPECT_EQ(kt::CaptureStdout([&] { DispMxFmmm(M, 2, 2, "mx"); }),
              "mx\n 1.000 ..  2.000 ..  3.000\n 2.000 ..  3.000 ..  4.000\n");
}

TEST(Printers, AttributeListsUseTheGlobalLabels) {
    float c0[2] = {1, 3}, c1[2] = {0, 2};
    float* L[2] = {c0, c1};
    // procFieldNames holds six-character labels, and the list at position i uses label i.
    strcpy(procFieldNames, "Len   Str   ");
    EXPECT_EQ(kt::CaptureStdout([&] { DispFltMmmL(L, 2, 2, "geo"); }),
              "-----  geo  -----\n"
              "    Len     1.000 ..  2.000 ..  3.000     nnz    2 [1.000]\n"
              "    Str     0.000 ..  1.000 ..  2.000     nnz    1 [0.500]\n");
    // Starting at list 1 prints only that list, under its own label "Str".
    EXPECT_EQ(kt::CaptureStdout([&] { DispFltMmmLbe(L, 1, 2, 2, "geo"); }),
              "    Str     0.000 ..  1.000 ..  2.000     nnz    1 [0.500]\n");

    std::vector<float> col(2, 1.0f);
    std::vector<float*> six(6, col.data());
    std::string out = kt::CaptureStdout(
        [&] { DispFltMmmLlab(six.data(), 6, 2, "AaaaaaBbbbbbCcccccDdddddEeeeeeFfffff", "t"); });
    EXPECT_EQ(std::string(procFieldNames), "AaaaaaBbbbbbCcccccDdddddEeeeeeFfffff");
    const std::string line = "  1.000 ..  1.000 ..  1.000     nnz    2 [1.000]\n";
    EXPECT_EQ(out, "-----  t  -----\n    Aaaaaa" + line + "    Bbbbbb" + line + "    Cccccc" +
                       line + "    Dddddd" + line + "    Eeeeee" + line + "\n    Ffffff" + line);

    int i0[2] = {1, 3};
    int* IL[1] = {i0};
    // The integer printer reuses the labels left by the previous call.
    EXPECT_EQ(kt::CaptureStdout([&] { DispIntMmmL(IL, 1, 2, "x"); }),
              "    Aaaaaa 1 ..  2.000 ..     3\n");
    uint16_t u0[2] = {1, 3};
    uint16_t* UL[1] = {u0};
    EXPECT_EQ(kt::CaptureStdout([&] { DispUsoMmmL(UL, 1, 2, "x"); }),
              "    Aaaaaa    1 ..  2.000 ..     3\n");
}
