/*
 * Exercises the SortAnf helpers through gtest: the qsort-style comparators and where they put NaN,
 * in-place bubble sorts that also fill order arrays, detection of runs and of pairs, row and
 * column sorting of a matrix, extraction of distinct values, threshold extraction from sorted
 * records, and the text and binary dumps, displays and allocators of the sort records. Each test
 * builds its own inputs. The ones that raise bDISP or bDISPsave set the old level back right after
 * the captured call. A global environment picks the death-test style before any test runs, and
 * withNaNs makes seeded inputs laced with NaN so that failures repeat.
 */
#include "MathAlg/Sort/SortAnf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Each death-test child re-runs the binary instead of forking this process.
struct ThreadsafeDeathTests : testing::Environment {
    // Runs once before the first test, so every death test in the binary, including those behind
    // EXPECT_STOP, uses this style.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
// A namespace-scope initializer registers the environment without any code in main; gtest owns the
// object handed to AddGlobalTestEnvironment.
testing::Environment* const kDeathStyle =
    testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

// About a third of the entries (rand() % 3 == 0) are NaN, and the rest are whole numbers from -25
// to 24 (rand() % 50 minus 25). Seeding with srand makes each seed give the same vector on a given
// C library.
std::vector<float> withNaNs(int n, unsigned seed) {
    std::vector<float> v(n);
    srand(seed);
    for (int i = 0; i < n; i++) v[i] = (rand() % 3 == 0) ? NAN : (float)(rand() % 50) - 25;
    return v;
}

}  // namespace

// Both comparators must put NaN last, after +INFINITY when ascending and after -INFINITY when
// descending, so the eight inputs give six ordered numbers and then two NaNs.
TEST(Comparators, NaNSortsAfterEveryNumberInBothDirections) {
    std::vector<float> v = {3, NAN, 1, -INFINITY, NAN, 2, INFINITY, 1};
    std::vector<float> a = v;
    qsort(a.data(), a.size(), sizeof(float), f_SortcAscF);
    const float asc[6] = {-INFINITY, 1, 1, 2, 3, INFINITY};
    for (int i = 0; i < 6; i++) EXPECT_EQ(a[i], asc[i]);
    EXPECT_TRUE(std::isnan(a[6]) && std::isnan(a[7]));

    // The same input is sorted again as val/ix records, so the descending comparator is checked on
    // the record type and the origin of each value can be traced through ix.
    std::vector<sortFlt> S(v.size());
    i_SortFlt(v.data(), (int)v.size(), S.data());
    qsort(S.data(), S.size(), sizeof(sortFlt), f_SortcDesF);
    const float des[6] = {INFINITY, 3, 2, 1, 1, -INFINITY};
    for (int i = 0; i < 6; i++) EXPECT_EQ(S[i].val, des[i]);
    EXPECT_TRUE(std::isnan(S[6].val) && std::isnan(S[7].val));
    EXPECT_EQ(S[1].ix, 0);  // the 3 came from position 0
}

// Over five seeds of 2000 values, nNum counts the inputs that are not NaN. Positions 0..nNum-1
// must then be monotone and every later one NaN, for std::sort with both comparators and for qsort
// ascending.
TEST(Comparators, StrictWeakOrderOnManyNaNs) {
    // std::sort walks past the ends of its range when the order is not
    // consistent; the sanitizer build catches that.
    for (unsigned seed = 1; seed <= 5; seed++) {
        std::vector<float> v = withNaNs(2000, seed);
        std::vector<float> a = v, d = v;
        // std::sort needs a bool less-than, so the three-way result counts as "before" only when
        // it is negative.
        std::sort(a.begin(), a.end(), [](float x, float y) { return f_SortcAscF(&x, &y) < 0; });
        std::sort(d.begin(), d.end(), [](float x, float y) { return f_SortcDesF(&x, &y) < 0; });
        int nNum = (int)std::count_if(v.begin(), v.end(), [](float x) { return !std::isnan(x); });
        for (int i = 1; i < nNum; i++) {
            EXPECT_LE(a[i - 1], a[i]);
            EXPECT_GE(d[i - 1], d[i]);
        }
        for (int i = nNum; i < 2000; i++) {
            EXPECT_TRUE(std::isnan(a[i]));
            EXPECT_TRUE(std::isnan(d[i]));
        }
        std::vector<float> q = v;
        qsort(q.data(), q.size(), sizeof(float), f_SortcAscF);
        for (int i = 1; i < nNum; i++) EXPECT_LE(q[i - 1], q[i]);
    }
}

// Each case gives the expected ascending sign, and the descending form must return its negation.
// INT_MIN against INT_MAX would overflow a plain subtraction, yet the expected sign is -1.
TEST(Comparators, IntegerFormsAndDifference) {
    const struct {
        int a, b, asc;
    } cases[] = {{1, 2, -1}, {2, 1, 1}, {5, 5, 0}, {INT_MIN, INT_MAX, -1}, {INT_MAX, INT_MIN, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(f_SortcAscI(&c.a, &c.b), c.asc);
        EXPECT_EQ(f_SortcDesI(&c.a, &c.b), -c.asc);
        // f_SortdAscI returns a difference rather than a sign, so only its sign is compared here;
        // for 7 and 3 the exact value 4 is checked below.
        int d = f_SortdAscI(&c.a, &c.b);
        EXPECT_EQ((d > 0) - (d < 0), c.asc);  // never overflows
    }
    int a = 7, b = 3;
    EXPECT_EQ(f_SortdAscI(&a, &b), 4);
    // 200 and 40000 lie above the signed ranges of 8 and 16 bits, so these cases check that the
    // unsigned forms compare them as unsigned values.
    uint8_t u1 = 200, u2 = 10;
    EXPECT_EQ(f_SortcAscU(&u1, &u2), 1);
    EXPECT_EQ(f_SortcDesU(&u1, &u2), -1);
    uint16_t s1 = 40000, s2 = 100;
    EXPECT_EQ(f_SortcAscUso(&s1, &s2), 1);

    // Only the two ends are checked, because the two records holding 3 may come out in either
    // order.
    std::vector<sortInt> S = {{3, 0}, {-1, 1}, {3, 2}, {8, 3}};
    qsort(S.data(), S.size(), sizeof(sortInt), f_SortcDesI);
    EXPECT_EQ(S[0].val, 8);
    EXPECT_EQ(S[3].val, -1);
}

TEST(ComparatorsDeath, DescendingUint16IsNotProvided) {
    // The descending uint16 comparator is expected only to end the process with status 1 and a
    // not-implemented message.
    uint16_t a = 1, b = 2;
    EXPECT_STOP(f_SortcDesUso(&a, &b), 1, "\\[f_SortcDesUso\\] not implemented.");
}

// NaN fails every comparison, so a sort that swaps neighbours never moves it, and {3, NaN, 1} must
// come back unchanged even though 3 > 1.
TEST(BubbleSorts, StableAndNaNNeverMoves) {
    float d[3] = {3, NAN, 1};
    f_SortDesF(d, 3);
    EXPECT_EQ(d[0], 3);
    EXPECT_TRUE(std::isnan(d[1]));
    EXPECT_EQ(d[2], 1);

    // The sort is stable: the 1s from positions 1 and 3 come first, then the 2s from 0 and 2,
    // which gives ord {1, 3, 0, 2}.
    float v[4] = {2, 1, 2, 1};
    int ord[4];
    f_SortAscOrdF(v, 4, ord);
    const float wv[4] = {1, 1, 2, 2};
    const int wo[4] = {1, 3, 0, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(v[i], wv[i]);
        EXPECT_EQ(ord[i], wo[i]);
    }

    // With ties in a descending sort, 0.9 comes from 1 and 4, then 0.5 from 0 and 2, then 0.1 from
    // 3.
    float w[5] = {0.5f, 0.9f, 0.5f, 0.1f, 0.9f};
    int ow[5];
    f_SortDesOrdF(w, 5, ow);
    const int wantDes[5] = {1, 4, 0, 2, 3};
    for (int i = 0; i < 5; i++) EXPECT_EQ(ow[i], wantDes[i]);

    int iv[4] = {5, 7, 5, 7};
    int io[4];
    f_SortDesOrdI(iv, 4, io);
    EXPECT_EQ(iv[0], 7);
    EXPECT_EQ(io[0], 1);
    EXPECT_EQ(io[1], 3);
    EXPECT_EQ(io[2], 0);
    // The array is already {7, 7, 5, 5} at this point, so the first 5 in ascending order comes
    // from position 2 of that array.
    f_SortAscOrdI(iv, 4, io);
    EXPECT_EQ(iv[0], 5);
    EXPECT_EQ(io[0], 2);  // positions restart from the current array

    int a[5] = {4, -1, 9, 0, 4};
    f_SortAscI(a, 5);
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(a[4], 9);
    f_SortDesI(a, 5);
    EXPECT_EQ(a[0], 9);
    float f[3] = {1, 3, 2};
    f_SortAscF(f, 3);
    EXPECT_EQ(f[2], 3);
    // A count of zero must return without a fault.
    f_SortAscF(f, 0);
}

// Each start of a run is written, then a final entry equal to n, so s needs n + 1 slots and is
// filled with -9 to expose slots left unwritten. With {3, 1, 4}, a new run begins only where the
// value rises, at 4.
TEST(Runs, StartsOfEqualRuns) {
    struct Case {
        const char* name;
        std::vector<int> v;
        int runs;
        std::vector<int> starts;
    } cases[] = {
        {"sorted runs", {2, 2, 5, 5, 5, 9}, 3, {0, 2, 5, 6}},
        {"a drop stays in its run", {3, 1, 4}, 2, {0, 2, 3}},
        {"single", {7}, 1, {0, 1}},
        {"empty", {}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> s(c.v.size() + 1, -9);
        EXPECT_EQ(f_FindEquEdg(c.v.data(), (int)c.v.size(), s.data()), c.runs);
        for (size_t i = 0; i < c.starts.size(); i++) EXPECT_EQ(s[i], c.starts[i]);
    }
}

// Each pair is stored with its smaller member first, then the pairs are sorted and duplicates
// dropped: (3,1), (1,2), (2,3), (1,2) become (1,2), (1,3), (2,3), and the count 3 is returned.
TEST(Pairs, OrderedDistinctPairs) {
    int A[4] = {3, 1, 2, 1}, B[4] = {1, 2, 3, 2};
    ASSERT_EQ(f_SortPairs(A, B, 4), 3);
    EXPECT_EQ(A[0], 1);
    EXPECT_EQ(B[0], 2);
    EXPECT_EQ(A[1], 1);
    EXPECT_EQ(B[1], 3);
    EXPECT_EQ(A[2], 2);
    EXPECT_EQ(B[2], 3);

    // Four copies of (4,4) collapse to one and come after (0,9).
    int C[5] = {4, 4, 4, 0, 4}, D[5] = {4, 4, 4, 9, 4};
    ASSERT_EQ(f_SortPairs(C, D, 5), 2);
    EXPECT_EQ(C[0], 0);
    EXPECT_EQ(D[0], 9);
    EXPECT_EQ(C[1], 4);
    EXPECT_EQ(D[1], 4);

    EXPECT_EQ(f_SortPairs(nullptr, nullptr, 0), 0);

    int P[2] = {5, 1}, Q[2] = {2, 1};
    // Each pair gets its smaller member first: (5,2) becomes (2,5), and (1,1) stays as it is.
    f_PairsToOrd(P, Q, 2);
    EXPECT_EQ(P[0], 2);
    EXPECT_EQ(Q[0], 5);
    EXPECT_EQ(P[1], 1);
}

TEST(MatrixSort, RowsColumnsAndCopy) {
    const float src[6] = {1, 3, 2, 0, 0, 5};
    float dst[6];
    int ord[6];
    // Rows are {1,3,2} and {0,0,5}. In this test code 21 gives each row in descending order, with
    // ord holding the source column of each value within its row.
    f_SortMxFlt(src, 2, 3, dst, ord, "row", 21);
    const float wantRow[6] = {3, 2, 1, 5, 0, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(dst[i], wantRow[i]);
    EXPECT_EQ(ord[0], 1);
    EXPECT_EQ(ord[1], 2);
    EXPECT_EQ(ord[2], 0);
    EXPECT_EQ(ord[3], 2);
    // The two zeros of row 1 tie, so either order of their source columns is accepted.
    EXPECT_TRUE((ord[4] == 0 && ord[5] == 1) || (ord[4] == 1 && ord[5] == 0));

    // Each column is sorted on its own here, and ord holds the source row. Column 0 {1,0} in
    // ascending order becomes {0,1} with rows {1,0}, which is read row-major into dst and ord.
    f_SortMxFlt(src, 2, 3, dst, ord, "col", 12);
    const float wantCol[6] = {0, 0, 2, 1, 3, 5};
    const int wantOrd[6] = {1, 1, 0, 0, 0, 1};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(dst[i], wantCol[i]);
        EXPECT_EQ(ord[i], wantOrd[i]);
    }

    // Code 0 copies src unchanged, and each ord entry is the column index within its row.
    f_SortMxFlt(src, 2, 3, dst, ord, "row", 0);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(dst[i], src[i]);
        EXPECT_EQ(ord[i], i % 3);
    }
}

TEST(MatrixSort, NaNColumnsSortWithoutFault) {
    // 40 rows x 50 columns with NaNs; every column sorted descending on its own.
    const int nRow = 40, nCol = 50;
    std::vector<float> src = withNaNs(nRow * nCol, 7), dst(src.size());
    std::vector<int> ord(src.size());
    f_SortMxFlt(src.data(), nRow, nCol, dst.data(), ord.data(), "col", 21);
    for (int c = 0; c < nCol; c++) {
        bool inNaN = false;
        for (int r = 0; r < nRow; r++) {
            // dst and ord are row-major with nCol entries per row, so entry (r, c) sits at r *
            // nCol + c.
            float x = dst[(size_t)r * nCol + c];
            int from = ord[(size_t)r * nCol + c];
            ASSERT_GE(from, 0);
            ASSERT_LT(from, nRow);
            float s = src[(size_t)from * nCol + c];
            // NaN never equals itself, so a NaN output matches its source only when both are NaN.
            EXPECT_TRUE(x == s || (std::isnan(x) && std::isnan(s)));
            if (std::isnan(x)) {
                inNaN = true;
                continue;
            }
            EXPECT_FALSE(inNaN) << "a number after a NaN in column " << c;
            if (r > 0) {
                EXPECT_GE(dst[(size_t)(r - 1) * nCol + c], x);
            }
        }
    }
}

TEST(Distinct, NaNValuesAreDroppedWithoutFault) {
    // The reference drops NaNs, sorts, and removes adjacent duplicates. f_UniqueF must return the
    // same count and leave the same ascending values at the front of v.
    std::vector<float> v = withNaNs(3000, 11);
    std::vector<float> nums;
    for (float x : v)
        if (!std::isnan(x)) nums.push_back(x);
    std::sort(nums.begin(), nums.end());
    nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
    int k = f_UniqueF(v.data(), (int)v.size());
    ASSERT_EQ(k, (int)nums.size());
    for (int i = 0; i < k; i++) EXPECT_EQ(v[i], nums[i]);
}

TEST(MatrixSort, VerboseLines) {
    const float src[2] = {2, 1};
    float dst[2];
    int ord[2];
    // At level 3 the matrix sort prints one line with its name, [nRow nCol], orientation and code.
    // The old level is set back right after the call so that later tests stay quiet.
    int old = bDISP;
    bDISP = 3;
    std::string out =
        kt::CaptureStdout([&] { f_SortMxFlt(src, 1, 2, dst, ord, "row", 12); });
    bDISP = old;
    EXPECT_EQ(out, "f_SortMxFlt \t[1 2] row, 12.\n");
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(ord[0], 1);
}

// Any orientation other than row or col must end the process with status 255. The pattern requires
// the earlier printf text ahead of the message, so output still pending must reach the stream
// before the exit.
TEST(MatrixSortDeath, UnknownOrientationEndsWith255) {
    const float src[1] = {1};
    float dst[1];
    int ord[1];
    EXPECT_STOP(
        {
            printf("Sorting...");
            f_SortMxFlt(src, 1, 1, dst, ord, "diag", 12);
        },
        255, "^Sorting\\.\\.\\.\nori is diag - must be row \\| col\n$");
}

TEST(Distinct, UniqueValuesAndCounts) {
    const uint8_t b[4] = {0, 4, 0, 2};
    uint8_t d[4];
    // Nonzero distinct values of b go to d in ascending order, which for {0,4,0,2} is {2,4}. The
    // form without "wo0" keeps 0 as well and returns 3.
    ASSERT_EQ(f_UniqueUwo0(b, 4, d), 2);
    EXPECT_EQ(d[0], 2);
    EXPECT_EQ(d[1], 4);
    EXPECT_EQ(b[1], 4);  // source unchanged
    ASSERT_EQ(f_UniqueU(b, 4, d), 3);
    EXPECT_EQ(d[0], 0);

    int v[4] = {5, 1, 5, 5}, cnt[4];
    // Distinct values replace v in place with their counts beside them: {5,1,5,5} gives values
    // {1,5} and counts {1,3}.
    ASSERT_EQ(f_UniquhI(v, 4, cnt), 2);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 5);
    EXPECT_EQ(cnt[0], 1);
    EXPECT_EQ(cnt[1], 3);

    int w[6] = {3, -2, 3, 8, -2, 0};
    // The six values hold four distinct ones, -2, 0, 3 and 8, which are left in ascending order at
    // the front of w.
    ASSERT_EQ(f_UniqueI(w, 6), 4);
    EXPECT_EQ(w[0], -2);
    EXPECT_EQ(w[3], 8);

    float f[5] = {2, NAN, 1, 2, NAN};
    ASSERT_EQ(f_UniqueF(f, 5), 2);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 2);

    uint8_t u[3] = {9, 9, 1};
    EXPECT_EQ(f_UniqueUch(u, 3), 2);

    const uint16_t s[4] = {40000, 0, 7, 40000};
    uint16_t sd[4];
    // 40000 must sort last among {0, 7, 40000}, which checks the 16-bit unsigned order.
    ASSERT_EQ(f_UniqueUso(s, 4, sd), 3);
    EXPECT_EQ(sd[2], 40000);
    ASSERT_EQ(f_UniqueUsoWo0(s, 4, sd), 2);
    EXPECT_EQ(sd[0], 7);

    // Counts 0 and 1.
    EXPECT_EQ(f_UniqueI(w, 0), 0);
    const uint8_t zero[1] = {0};
    EXPECT_EQ(f_UniqueUwo0(zero, 1, d), 0);
    const uint16_t zs[1] = {0};
    EXPECT_EQ(f_UniqueUsoWo0(zs, 1, sd), 0);
    const uint8_t one[1] = {6};
    EXPECT_EQ(f_UniqueU(one, 1, d), 1);
    EXPECT_EQ(d[0], 6);
    int single[1] = {4};
    EXPECT_EQ(f_UniquhI(single, 1, cnt), 1);
    EXPECT_EQ(cnt[0], 1);

    // The result is 1 when the value is among the first n bytes and 0 otherwise, including when n
    // is 0.
    EXPECT_EQ(f_IsMemberUch(b, 4, 2), 1);
    EXPECT_EQ(f_IsMemberUch(b, 4, 3), 0);
    EXPECT_EQ(f_IsMemberUch(b, 0, 0), 0);
}

TEST(Extraction, OrdersThresholdsAndCounts) {
    const float v[3] = {0.9f, 0.5f, 0.2f};
    sortFlt S[3];
    i_SortFlt(v, 3, S);
    int out[3];
    // 0.5 itself is kept, so two positions are copied.
    EXPECT_EQ(f_SortOrdDesThrF(S, 3, 0.5f, out), 2);
    EXPECT_EQ(out[1], 1);
    sortFlt N[3] = {{0.9f, 4}, {NAN, 7}, {0.1f, 2}};
    EXPECT_EQ(f_SortOrdDesThrF(N, 3, 0.5f, out), 2);  // NaN does not stop the copy
    EXPECT_EQ(out[1], 7);

    sortInt I[4] = {{4, 0}, {2, 1}, {0, 2}, {1, 3}};
    // Nonzero values are counted from the start until the first 0, so the 1 after that 0 is not
    // counted. The zero count on {4,2,0,0} is 2.
    EXPECT_EQ(f_NnzDecI(I, 4), 2);
    sortInt Z[4] = {{4, 0}, {2, 1}, {0, 2}, {0, 3}};
    EXPECT_EQ(f_NzerosDecI(Z, 4), 2);
    EXPECT_EQ(f_NzerosDecI(Z, 0), 0);
    sortFlt F[4] = {{NAN, 0}, {1, 1}, {-0.0f, 2}, {3, 3}};
    // NaN counts as nonzero, and -0.0 compares equal to 0, so counting stops there with 2.
    EXPECT_EQ(f_NnzDecF(F, 4), 2);

    sortFlt inf[3] = {{1, 0}, {INFINITY, 1}, {INFINITY, 2}};
    int pos = -5;
    // The result is 0 for {1, inf, inf}, 1 for {inf, -inf} and n - 1 = 2 when no infinity is
    // present, and the notice is printed when infinities are found.
    EXPECT_EQ(kt::CaptureStdout([&] { pos = u_SortFindInf(inf, 3); }), "inf found...");
    EXPECT_EQ(pos, 0);
    sortFlt allInf[2] = {{INFINITY, 0}, {-INFINITY, 1}};
    kt::CaptureStdout([&] { pos = u_SortFindInf(allInf, 2); });
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(u_SortFindInf(S, 3), 2);

    EXPECT_FLOAT_EQ(f_SortMeanF(S, 3), (0.9f + 0.5f + 0.2f) / 3);
    // An empty range is expected to give NaN.
    EXPECT_TRUE(std::isnan(f_SortMeanF(S, 0)));

    float vals[3];
    int ords[3];
    u_SortVal2ArrF(S, 3, vals);
    u_SortOrd2ArrF(S, 3, ords);
    EXPECT_EQ(vals[2], 0.2f);
    EXPECT_EQ(ords[2], 2);

    const int src[3] = {10, 20, 30};
    const int ord[3] = {2, 0, 1};
    int dst[3];
    // Output i takes src[ord[i]], so ord {2,0,1} puts 30 first. The record form reads the ix
    // fields {1,2,0} the same way.
    u_SortWithOrdI(src, 3, ord, dst);
    EXPECT_EQ(dst[0], 30);
    sortFlt R[3] = {{0, 1}, {0, 2}, {0, 0}};
    u_SortArrWsortI(R, 3, src, dst);
    EXPECT_EQ(dst[0], 20);
    EXPECT_EQ(dst[2], 10);

    sortFlt sq[2] = {{9, 3}, {16, 1}};
    int mxo[4] = {};
    float mxd[4] = {};
    // Row 1 of a width-2 matrix starts at offset 2. It receives ix 3 and the values 3 and 4, which
    // are the square roots of 9 and 16, while row 0 stays zero.
    u_SortRowToMx(sq, 2, mxo, mxd, 1);
    EXPECT_EQ(mxo[2], 3);
    EXPECT_EQ(mxd[2], 3.0f);
    EXPECT_EQ(mxd[3], 4.0f);
    EXPECT_EQ(mxd[0], 0.0f);
}

TEST(SortFiles, TextAndBinarySections) {
    sortFlt S[2] = {{0.5f, 3}, {-1.25f, 12}};
    std::string pt = kt::TempPath("sort.txt");
    // Each text line holds ix in four columns, two spaces, then the value with nine decimals.
    st_SortFlt(S, 2, pt.c_str());
    std::vector<uint8_t> t = kt::ReadBytes(pt);
    EXPECT_EQ(std::string(t.begin(), t.end()), "   3  0.500000000\n  12  -1.250000000\n");

    std::string pb = kt::TempPath("sort.bin");
    FILE* f = fopen(pb.c_str(), "wb");
    w_SortFlt(S, 2, f);
    fclose(f);
    std::vector<uint8_t> want;
    kt::PutF32(want, 0.5f);
    kt::PutF32(want, -1.25f);
    kt::PutI32(want, 3);
    kt::PutI32(want, 12);
    // The binary form writes all values first and then all ix fields, each 32 bits wide, instead
    // of interleaving them.
    EXPECT_EQ(kt::ReadBytes(pb), want);
}

TEST(SortFiles, VerboseSavePrintsPathAndDone) {
    sortFlt S[1] = {{2, 0}};
    std::string pt = kt::TempPath("sort_v.txt");
    int old = bDISPsave;
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { st_SortFlt(S, 1, pt.c_str()); });
    bDISPsave = old;
    // At save verbosity 1, the path and "done" are printed with nothing between them.
    EXPECT_EQ(out, pt + "done\n");
}

TEST(SortFilesDeath, UnopenableTextFileStops) {
    sortFlt S[1] = {{1, 0}};
    // A path that cannot be opened must end the process with status 1.
    EXPECT_STOP(st_SortFlt(S, 1, "/nonexistent-dir/s.txt"), 1, "file not openable");
}

TEST(SortDisplays, ExactText) {
    sortFlt S[3] = {{0.5f, 2}, {-1, 0}, {2, 1}};
    // Values print with a sign and three decimals after a bracketed count of three digits. The BE
    // form shows the first and last 1 entries joined by "...", and wOrd adds each ix in brackets.
    EXPECT_EQ(kt::CaptureStdout([&] { DispSortFlt(S, 3, "S"); }), "S [  3] +0.500 -1.000 +2.000 \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispSortFltBE(S, 3, 1, "be "); }), "be +0.500 ...+2.000 \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispSortFltwOrd(S, 2, "o "); }),
              "o 0.500 [2] -1.000 [0] \n");
    sortInt I[2] = {{7, 0}, {-3, 1}};
    EXPECT_EQ(kt::CaptureStdout([&] { DispSortInt(I, 2, "i "); }), "i 7 -3 \n");
    sortUch U[2] = {{200, 4}, {1, 0}};
    EXPECT_EQ(kt::CaptureStdout([&] { DispSortUch(U, 2, "u "); }), "u 200 1 \n");
    // The Wix form prints each value, its ix and a dash.
    EXPECT_EQ(kt::CaptureStdout([&] { DispSortUchWix(U, 2, "w "); }), "w 200 4 - 1 0 - \n");
}

TEST(SortRecords, AllocationAndSetUp) {
    sortoFlt O;
    // nSrt starts at -1 and m_SortoFlt leaves it there, so it only changes when the caller stores
    // the threshold count.
    EXPECT_EQ(O.nSrt, -1);
    m_SortoFlt(&O, 5);
    EXPECT_EQ(O.nSrt, -1);
    const float v[5] = {0.1f, 0.7f, 0.3f, 0.9f, 0.05f};
    i_SortFlt(v, 5, O.Srt);
    qsort(O.Srt, 5, sizeof(sortFlt), f_SortcDesF);
    // The descending values are 0.9, 0.7, 0.3, 0.1, 0.05, and a threshold of 0.3 keeps three of
    // them, from source positions 3, 1 and 2.
    O.nSrt = f_SortOrdDesThrF(O.Srt, 5, 0.3f, O.Ord);
    EXPECT_EQ(O.nSrt, 3);
    EXPECT_EQ(O.Ord[0], 3);
    EXPECT_EQ(O.Ord[2], 2);
    d_SortoFlt(O);

    sortInt* I = nullptr;
    // Arrays from m_SortInt, m_SortUch and m_SortFlt are released here with free.
    m_SortInt(&I, 3);
    const int iv[3] = {4, 5, 6};
    i_SortInt(iv, 3, I);
    EXPECT_EQ(I[2].ix, 2);
    int back[3];
    u_SortVal2ArrI(I, 3, back);
    EXPECT_EQ(back[1], 5);
    u_SortOrd2ArrI(I, 3, back);
    EXPECT_EQ(back[1], 1);
    free(I);

    sortUch* U = nullptr;
    m_SortUch(&U, 2);
    const uint8_t uv[2] = {9, 3};
    i_SortUch(uv, 2, U);
    qsort(U, 2, sizeof(sortUch), f_SortcAscU);
    EXPECT_EQ(U[0].val, 3);
    EXPECT_EQ(U[0].ix, 1);
    free(U);

    sortFlt* F = nullptr;
    m_SortFlt(&F, 1);
    F[0] = {1, 0};
    free(F);
}
