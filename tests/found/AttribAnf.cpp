/*
 * Tests the attribute helpers: evenly and power-spaced vectors, bin edge records, mean and spread
 * statistics, the six-character labels kept in the global procFieldNames block, and the binary
 * sections for dominance and coverage records. A global environment sets the death-test style
 * before any test runs, and openWrite and expectVec are small helpers the tests share. Death tests
 * check that counts beyond fixed slot sizes stop the process through EXPECT_STOP, or abort on a
 * broken record. The label tests write the global block directly and reset it afterwards.
 */
#include "A_ANF/Attrib/AttribAnf.h"

#include <gtest/gtest.h>

#include <string>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

// Each death-test child re-runs the binary instead of forking this process.
struct ThreadsafeDeathTests : testing::Environment {
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
// Registering during static initialisation puts the environment in place before the first test;
// the pointer itself is never used.
testing::Environment* const kDeathStyle =
    testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

void expectVec(const std::vector<float>& got, const std::vector<float>& want) {
    // ASSERT returns only from this helper on a size mismatch, so the element loop never indexes
    // past got.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) EXPECT_FLOAT_EQ(got[i], want[i]) << "at " << i;
}

FILE* openWrite(const std::string& p) {
    // EXPECT_NE only records a failure, so a null stream can still reach the caller.
    FILE* f = fopen(p.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    return f;
}

}  // namespace

TEST(SpacedVectors, LinSpaceFamily) {
    struct Case {
        const char* name;
        float a, b;
        int n;
        std::vector<float> want;
    } cases[] = {
        {"quarters", 0, 1, 5, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"flat", 2, 2, 3, {2, 2, 2}},
        {"single value is b", 3, 7, 1, {7}},
        {"descending", 1, -1, 3, {1, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> v(c.n);
        // With n = 1 the single value is b rather than a, as the third case shows.
        f_LinSpace(c.a, c.b, c.n, v.data());
        expectVec(v, c.want);
    }

    std::vector<float> p(3);
    // Power 2 squares the evenly spaced 0, 0.5, 1 into 0, 0.25, 1.
    f_LinSpcPot(0, 1, 3, 2, p.data());
    expectVec(p, {0, 0.25f, 1});

    std::vector<float> g(3);
    // Powers of 10 from 0 to 2 are 1, 10 and 100; dividing by the printed 50 = 100 / 2 makes the
    // last value b = 2, giving 0.02, 0.2 and 2.
    std::string out = kt::CaptureStdout([&] { f_LinSpcLg(0, 2, 3, 10, g.data()); });
    EXPECT_EQ(out, "nrm 50.000\n");
    expectVec(g, {0.02f, 0.2f, 2});
}

TEST(SpacedVectors, StepsAccumulateAndLastIsExact) {
    float v[11];
    f_LinSpace(0, 1, 11, v);
    // volatile forces each addition to round to float, matching a vector built by adding the step
    // repeatedly rather than by multiplying it.
    volatile float step = 0.1f, acc = 0;
    for (int i = 0; i < 7; i++) acc = acc + step;
    EXPECT_EQ(v[7], (float)acc);  // accumulated, not 7 * step
    // The last entry is exactly b, however the accumulated error falls.
    EXPECT_EQ(v[10], 1.0f);
}

TEST(SpacedVectors, IntegersRoundHalfAwayFromZero) {
    int v[4];
    // 10/3 steps give 3.33 and 6.67, which round to 3 and 7; below, 0.5 rounds to 1 and -0.5 to
    // -1.
    f_LinSpacI(0, 10, 4, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 3);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[3], 10);
    int w[3];
    f_LinSpacI(0, 1, 3, w);
    EXPECT_EQ(w[1], 1);
    EXPECT_EQ(w[2], 1);
    int z[3];
    f_LinSpacI(0, -1, 3, z);
    EXPECT_EQ(z[1], -1);
}

TEST(SpacedVectors, EmptyRequestWritesNothing) {
    float v[2] = {9, 9};
    // Pointing at v + 1 with n = 0 shows that nothing is written, not even the first slot.
    f_LinSpace(0, 1, 0, v + 1);
    EXPECT_EQ(v[0], 9);
    EXPECT_EQ(v[1], 9);
}

TEST(SpacedVectors, RandomValuesInUnitRange) {
    float v[200];
    f_RandFloat(v, 200);
    for (float x : v) {
        EXPECT_GE(x, 0.0f);
        EXPECT_LT(x, 1.0f);
    }
}

TEST(BinEdges, EdgesAndPrinter) {
    bedgAtt E;
    // Three edges make two bins, with 0.5 as the middle edge.
    i_AttEdg(&E, 0, 1, 3);
    EXPECT_EQ(E.nEdg, 3);
    EXPECT_EQ(E.nBin, 2);
    EXPECT_EQ(E.Edg[1], 0.5f);
    EXPECT_EQ(kt::CaptureStdout([&] { DispAttEdg(E, "Len"); }),
              "AttEdges Len [nBin 2]\n[0] 0.000\n[1] 0.500\n[2] 1.000\n");
    bedgAtt P;
    // The power form squares the spacing: 0.5 becomes 0.25.
    i_AttEdgPot(&P, 0, 1, 3, 2);
    EXPECT_EQ(P.Edg[1], 0.25f);
    EXPECT_EQ(P.nBin, 2);
    bedgAtt F;
    // 50 edges, the most accepted here, fill index 49 with the upper bound.
    i_AttEdg(&F, 0, 49, 50);
    EXPECT_EQ(F.Edg[49], 49.0f);
}

TEST(BinEdgesDeath, CountsBeyondSlotsStopAndBrokenRecordAborts) {
    bedgAtt E;
    // 51 edges and a zero edge count each stop with the function's name.
    EXPECT_STOP(i_AttEdg(&E, 0, 1, 51), 1, "i_AttEdg");
    EXPECT_STOP(i_AttEdgPot(&E, 0, 1, 0, 2), 1, "i_AttEdgPot");
    i_AttEdg(&E, 0, 1, 3);
    // nBin no longer equals nEdg - 1, so the printer's assertion aborts; stdout goes to stderr so
    // the matched text can be seen.
    E.nBin = 5;
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            DispAttEdg(E, "x");
        },
        testing::KilledBySignal(SIGABRT), "E.nBin==E.nEdg-1");
}

TEST(ValueSpread, MeanExtremesDeviationAndBounds) {
    struct Case {
        const char* name;
        std::vector<float> v;
        float men, min, max, dev, low, hih;
    } cases[] = {
        {"small set", {1, 2, 6}, 3, 1, 6, 2, 2, 4},
        {"zeros and one", {0, 0, 9}, 3, 0, 9, 4, 1, 5},
        {"negative low replaced by half the mean", {-6, 2}, -2, -6, 2, 4, -1, 0},
    };
    // The numbers fit dev as the mean absolute deviation, with low = men - dev/2 and hih = men +
    // dev/2: for {1, 2, 6} that is 6/3 = 2 and 3 ± 1. A negative low becomes men/2: for {-6, 2},
    // -4 gives way to -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attVbyF S;
        f_AttVaribyF(c.v.data(), (int)c.v.size(), &S);
        f_AttStdDevF(c.v.data(), (int)c.v.size(), &S);
        EXPECT_FLOAT_EQ(S.men, c.men);
        EXPECT_FLOAT_EQ(S.min, c.min);
        EXPECT_FLOAT_EQ(S.max, c.max);
        EXPECT_FLOAT_EQ(S.dev, c.dev);
        EXPECT_FLOAT_EQ(S.low, c.low);
        EXPECT_FLOAT_EQ(S.hih, c.hih);
    }
}

TEST(ValueSpread, EmptyAndNaNInput) {
    attVbyF S;
    S.men = S.min = S.max = 5;
    S.dev = S.low = S.hih = 7;
    // For an empty input, mean and extremes become 0, while dev is left for f_AttStdDevF, which
    // then sets dev, low and hih to 0.
    f_AttVaribyF(nullptr, 0, &S);
    EXPECT_EQ(S.men, 0);
    EXPECT_EQ(S.max, 0);
    EXPECT_EQ(S.dev, 7);  // untouched
    f_AttStdDevF(nullptr, 0, &S);
    EXPECT_EQ(S.dev, 0);
    EXPECT_EQ(S.hih, 0);

    const float v[3] = {1, NAN, 3};
    attVbyF N;
    // Here the NaN never becomes min or max, while it still carries into the mean.
    f_AttVaribyF(v, 3, &N);
    EXPECT_EQ(N.min, 1);
    EXPECT_EQ(N.max, 3);
    EXPECT_TRUE(std::isnan(N.men));
}

TEST(ValueSpread, Printers) {
    attVbyF S;
    const float v[3] = {1, 2, 6};
    f_AttVaribyF(v, 3, &S);
    f_AttStdDevF(v, 3, &S);
    EXPECT_EQ(kt::CaptureStdout([&] { DispAttVbyFmmm(S, "Len"); }),
              "Len mmm   1.00-  3.00-  6.00. [low   2.00 - hih   4.00]\n");
    // The printer shows the first field, 30, as the middle of the min-mean-max triple, with low
    // and hih in brackets.
    attVbyU U = {30, 10, 200, 8, 26, 34, 1, 2};
    EXPECT_EQ(kt::CaptureStdout([&] { DispAttVbyUmmm(U, "Ctr"); }),
              "Ctr mmm  10- 30-200 [low  26 - hih  34].\n");
}

TEST(Labels, FromFieldBlockAndGlobalLabel) {
    // Each label takes six characters of the block; index 2 copies characters 12 to 17, trailing
    // blanks included.
    strcpy(procFieldNames, "Len   Str   Ori   ");
    u_AttLabGLB(2);
    EXPECT_STREQ(attLabelGLB, "Ori   ");
    // Index 1 is characters 6 to 11, and the copy is terminated right after them.
    strcpy(procFieldNames, "LengthStraigOri");
    u_AttLabGLB(1);
    EXPECT_STREQ(attLabelGLB, "Straig");
    EXPECT_EQ(attLabelGLB[6], 0);
    u_AttLabGLB(2);  // shorter than 18 characters: the rest padded with zeros
    EXPECT_STREQ(attLabelGLB, "Ori");
    char dst[8];
    memset(dst, 'x', sizeof dst);
    u_AttLabFromField(dst, 1);
    EXPECT_EQ(std::string(dst, 6), "Straig");
    EXPECT_EQ(dst[6], 'x');  // six characters: no terminator
}

TEST(Labels, LastOfTheFortyTwoLabels) {
    // Label 41 starts at 41*6 = 246; clearing the first byte afterwards leaves an empty block for
    // later tests.
    memset(procFieldNames, 'a', sizeof procFieldNames);
    memcpy(procFieldNames + 246, "Last41", 6);
    procFieldNames[254] = 0;
    u_AttLabGLB(41);
    EXPECT_STREQ(attLabelGLB, "Last41");
    procFieldNames[0] = 0;
}

TEST(LabelsDeath, IndexBeyondTheGlobalBlockStops) {
    EXPECT_STOP(u_AttLabGLB(42), 1, "u_AttLabFromField");
    EXPECT_STOP(u_AttLabGLB(-1), 1, "u_AttLabFromField");
    // Indices outside 0..41 stop.
    EXPECT_STOP(u_AttLabGLB(INT_MAX), 1, "u_AttLabFromField");  // no overflow of 6 i
}

TEST(Labels, BlockRoundTripIsSixBytesPerLabel) {
    const char labels[] = "Len   StrCrvOriAbcRGBmen";  // 4 labels, 24 characters
    std::string p = kt::TempPath("labels.bin");
    FILE* f = openWrite(p);
    // The block is written as 4*6 raw bytes, with no count or terminator.
    w_AttLab(f, labels, 4);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 24u);
    EXPECT_EQ(std::string(b.begin(), b.end()), std::string(labels, 24));
    char back[25] = {};
    f = fopen(p.c_str(), "rb");
    r_AttLab(f, back, 4);
    fclose(f);
    EXPECT_EQ(std::string(back, 24), std::string(labels, 24));
}

TEST(Labels, SetPadsWithBlanksAndCutsAtSix) {
    const char* const names[3] = {"Les", "PlHor", "TooLong7"};
    char block[18 + 1];
    block[18] = '#';
    // Short names are padded with blanks to six characters and long ones are cut to six, so
    // "TooLong7" becomes "TooLon".
    u_AttLabSet(block, names, 3);
    EXPECT_EQ(std::string(block, 18), "Les   PlHor TooLon");
    EXPECT_EQ(block[18], '#');  // nothing written past the k labels
}

TEST(LabelsDeath, ShortLabelBlockStops) {
    std::string p = kt::TempPath("short_labels.bin");
    // Seven bytes hold less than the 2*6 needed, so the read stops.
    kt::WriteBytes(p, {'L', 'e', 'n', ' ', ' ', ' ', 'S'});
    EXPECT_STOP(
        {
            char back[12];
            FILE* f = fopen(p.c_str(), "rb");
            r_AttLab(f, back, 2);
        },
        1, "r_AttLab");
}

TEST(Dominance, SectionRoundTripAndPrinter) {
    // The section is two floats followed by an int32, 12 bytes in all.
    attDomF D = {0.25f, 0.75f, 3};
    std::string p = kt::TempPath("dom.bin");
    FILE* f = openWrite(p);
    w_AttDom(f, D);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    std::vector<uint8_t> want;
    kt::PutF32(want, 0.25f);
    kt::PutF32(want, 0.75f);
    kt::PutI32(want, 3);
    EXPECT_EQ(b, want);
    attDomF R = {0, 0, -1};
    f = fopen(p.c_str(), "rb");
    r_AttDom(f, &R);
    fclose(f);
    EXPECT_EQ(R.men, 0.25f);
    EXPECT_EQ(R.max, 0.75f);
    EXPECT_EQ(R.ixMx, 3);
    EXPECT_EQ(kt::CaptureStdout([&] { DispAttDom(D, "arc"); }),
              "attDom arc:  men 0.250   max 0.750   [ixMx   3]\n");
}

TEST(Coverage, OnlyTheFirstNEntriesMove) {
    featCoverage C;
    for (int i = 0; i < 10; i++) {
        C.Cov[i] = 0.1f * (float)i;
        C.Nin[i] = 100 + i;
    }
    C.CovMx = 0.9f;
    C.LevMx = 2;

    featCoverage D;
    memset(&D, 0, sizeof D);
    // Only the first 3 Cov and Nin entries are copied, while LevMx is copied as well.
    cpy_FeatCoverage(&D, C, 3);
    EXPECT_EQ(D.Cov[2], C.Cov[2]);
    EXPECT_EQ(D.Cov[3], 0.0f);
    EXPECT_EQ(D.Nin[2], 102);
    EXPECT_EQ(D.Nin[3], 0);
    EXPECT_EQ(D.LevMx, 2);
    featCoverage E;
    memset(&E, 0, sizeof E);
    // The overload that takes the source first copies in the same way.
    cpy_FeatCoverage(C, &E, 1);  // source-first form
    EXPECT_EQ(E.Nin[0], 100);
    EXPECT_EQ(E.Nin[1], 0);

    std::string p = kt::TempPath("cov.bin");
    FILE* f = openWrite(p);
    w_FeatCoverage(f, C, 3);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Layout: 3 Cov floats, CovMx, LevMx as an int32 at offset 12 + 4 = 16, then 3 Nin ints, 32
    // bytes in all.
    ASSERT_EQ(b.size(), 3u * 4 + 4 + 4 + 3 * 4);
    int32_t lev;
    memcpy(&lev, b.data() + 16, 4);
    EXPECT_EQ(lev, 2);

    featCoverage R;
    memset(&R, 0, sizeof R);
    f = fopen(p.c_str(), "rb");
    r_FeatCoverage(f, &R, 3);
    fclose(f);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(R.Cov[i], C.Cov[i]);
        EXPECT_EQ(R.Nin[i], C.Nin[i]);
    }
    EXPECT_EQ(R.CovMx, 0.9f);
    // Entries past the count are not read, so Nin[3] keeps the 0 from memset.
    EXPECT_EQ(R.Nin[3], 0);
}

TEST(CoverageDeath, CountsBeyondTheTenSlotsStop) {
    featCoverage C;
    memset(&C, 0, sizeof C);
    std::string p = kt::TempPath("cov_big.bin");
    // Counts above the ten slots stop the copy, the writer and the reader.
    EXPECT_STOP(cpy_FeatCoverage(&C, C, 11), 1, "cpy_FeatCoverage");
    EXPECT_STOP(
        {
            FILE* f = fopen(p.c_str(), "wb");
            w_FeatCoverage(f, C, 11);
        },
        1, "w_FeatCoverage");
    EXPECT_STOP(
        {
            FILE* f = fopen(p.c_str(), "wb");
            r_FeatCoverage(f, &C, 200);
        },
        1, "r_FeatCoverage");
}

TEST(UnitRange, ReportsOnlyValuesOutside) {
    const float v[5] = {-0.5f, 0, 0.5f, 1, 1.5f};
    // 0 and 1 lie within the range; only -0.5 and 1.5 are reported, each with its index.
    EXPECT_EQ(kt::CaptureStdout([&] { AssertUnitRng(v, 5); }),
              "AssertUnitRng: value lower  0 for point ix=0 (v=-0.50)\n"
              "AssertUnitRng: value larger 1 for point ix=4 (v=1.50)\n");
    float out[5];
    f_AttInvert(v, 5, out);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[4], -0.5f);
}
