/*
 * Checks f_CntKolmDiff on kolmUNV pairs built by Kolm: first the distance it writes into
 * mesMtch1.dis, then unequal sizes. Unequal sizes either print a notice and give zero, or stop the
 * run when only the length bins differ.
 */
#include "A_CONT/Mtch/CntKolmDiff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Allocates nKol columns with 12 orientations and the given orientation and length bin counts; the
// caller frees it with d_KolmUNV.
kolmUNV Kolm(int nKol, int nBori, int nBlen) {
    bnumKolm B;
    B.nbOri = 12;
    B.nBori = nBori;
    B.nBlen = nBlen;
    B.bInit = 1;
    kolmUNV K;
    m_KolmUNV(&K, nKol, B);
    return K;
}

}  // namespace

TEST(ContourTextureDifference, ProductOfColumnDistances) {
    kolmUNV A = Kolm(2, 4, 3), B = Kolm(2, 4, 3);
    // Column 0: orientation distance 5, length distance 2; column 1: 1 and 0.
    A.Ori.Kol[0] = 3;
    // Column k's bins start at k * nBori for orientation and k * nBlen for length, so 3 against 4
    // in bins 0 and 1 gives distance 5.
    B.Ori.Kol[1] = 4;
    A.Len.Kol[2] = 2;
    A.Ori.Kol[4 + 3] = 1;
    mesMtch1 m;
    // sim is preset so the test can show the call leaves it as it was.
    m.sim = 0.5f;
    f_CntKolmDiff(A, B, &m);
    EXPECT_FLOAT_EQ(m.dis, 10.0f);
    EXPECT_FLOAT_EQ(m.sim, 0.5f);
    // Column 1 also differs in length by 3: sqrt(10^2 + 3^2).
    B.Len.Kol[3 + 1] = 3;
    f_CntKolmDiff(A, B, &m);
    EXPECT_FLOAT_EQ(m.dis, sqrtf(109.0f));
    d_KolmUNV(B);
    d_KolmUNV(A);
}

TEST(ContourTextureDifference, DifferentSizesGiveZero) {
    kolmUNV A = Kolm(2, 4, 3), B = Kolm(3, 4, 3);
    A.Ori.Kol[0] = 9;
    mesMtch1 m;
    m.dis = 7;
    std::string out = kt::CaptureStdout([&] { f_CntKolmDiff(A, B, &m); });
    EXPECT_EQ(out, "f_CntKolmDiff: nKol 2 <> 3 || nBin 4 <> 4: returning texture diff=0.\n");
    EXPECT_EQ(m.dis, 0.0f);
    // Same columns, other length bins: the length distance stops the run.
    kolmUNV C = Kolm(2, 4, 5);
    // The threadsafe style runs the stopping call in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_STOP(f_CntKolmDiff(A, C, &m), 1, "f_KolmDistRixw: # kolumns \\| # bins not same");
    d_KolmUNV(C);
    d_KolmUNV(B);
    d_KolmUNV(A);
}
