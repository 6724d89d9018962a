/*
 * These tests cover point spacing on coordinate arrays V and H. f_SpcMxSqu builds an n×n distance
 * matrix with infinity on the diagonal, and f_SpcMxOrd turns each row into indices sorted by
 * distance. f_SpcngNN fills the nearest and second-nearest neighbour of each point into lists
 * sized by m_SpcngNN, along with the minimum, mean and maximum nearest distance. f_ProxSegFull
 * gives each point its nearest other point and a proximity value that uses the points' radii.
 */
#include "IMGPROC/Proc/PtSpacing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "testutil/TestUtil.h"

TEST(PointSpacing, DistanceMatrixAndOrders) {
    // The points are (0,0), (3,4) and (0,1).
    const float V[] = {0, 3, 0}, H[] = {0, 4, 1};
    float D[9];
    f_SpcMxSqu(V, H, 2, D);
    EXPECT_TRUE(std::isinf(D[0]));
    EXPECT_FLOAT_EQ(D[1], 5.0f);
    EXPECT_FLOAT_EQ(D[2], 5.0f);
    EXPECT_TRUE(std::isinf(D[3]));
    std::string out = kt::CaptureStdout([&] { DispSpcSqu(D, 2, "D"); });
    EXPECT_EQ(out, "D [nPts 2]:\n  inf 5.000 \n5.000   inf \n");

    f_SpcMxSqu(V, H, 3, D);
    int O[9];
    f_SpcMxOrd(D, 3, O);
    // Each row lists indices by ascending distance, with the infinite self-distance last. Row 0
    // has distances 1, 5 and inf for points 2, 1 and 0. Row 1 has 4.24 to point 2 and 5 to point
    // 0.
    EXPECT_EQ(std::vector<int>(O, O + 9), (std::vector<int>{2, 1, 0, 2, 0, 1, 0, 1, 2}));
    out = kt::CaptureStdout([&] { DispSpcOrd(O, 3, "O"); });
    EXPECT_EQ(out, "O [nPts 3]:\n 2  1  0 \n 2  0  1 \n 0  1  2 \n");
    f_SpcMxSqu(V, H, 0, D);   // nothing to write
}

TEST(PointSpacing, NearestNeighboursOfOneAndTwoPoints) {
    spcngNN S;
    // A fresh spcngNN marks itself unallocated with -1 counts and null lists.
    EXPECT_EQ(S.n, -1);
    EXPECT_EQ(S.nAll, -1);
    EXPECT_EQ(S.Spc1, nullptr);
    m_SpcngNN(&S, 4);
    const float V[] = {0, 3}, H[] = {0, 4};
    f_SpcngNN(V, H, 1, &S);
    EXPECT_EQ(S.n, 1);
    // A single point has no neighbour, so the distances are infinite and the indices are INT_MIN.
    // mn stays at its start value of 99999.
    EXPECT_TRUE(std::isinf(S.Spc1[0]));
    EXPECT_TRUE(std::isinf(S.Spc2[0]));
    EXPECT_EQ(S.Ix1[0], INT_MIN);
    EXPECT_EQ(S.Ix2[0], INT_MIN);
    EXPECT_EQ(S.mn, 99999.0f);
    EXPECT_TRUE(std::isinf(S.men));
    EXPECT_TRUE(std::isinf(S.mx));

    f_SpcngNN(V, H, 2, &S);
    for (int i = 0; i < 2; i++) {
        EXPECT_FLOAT_EQ(S.Spc1[i], 5.0f);
        EXPECT_EQ(S.Ix1[i], 1 - i);
        EXPECT_TRUE(std::isinf(S.Spc2[i]));
        EXPECT_EQ(S.Ix2[i], INT_MIN);
    }
    EXPECT_FLOAT_EQ(S.mn, 5.0f);
    EXPECT_FLOAT_EQ(S.men, 5.0f);
    EXPECT_FLOAT_EQ(S.mx, 5.0f);

    f_SpcngNN(V, H, 0, &S);
    // With no points, the mean and maximum come out as 0, while the minimum keeps 99999.
    EXPECT_EQ(S.men, 0.0f);
    EXPECT_EQ(S.mn, 99999.0f);
    EXPECT_EQ(S.mx, 0.0f);
    d_SpcngNN(S);
    // A default, never-allocated object is also passed to d_SpcngNN.
    d_SpcngNN(spcngNN());
}

TEST(PointSpacing, TiesGoToTheSecondOnlyOnce) {
    // Points 1, 2, 3 all lie at distance 1 from point 0; point 4 at 2.
    const float V[] = {0, 1, 0, -1, 2}, H[] = {0, 0, 1, 0, 0};
    spcngNN S;
    m_SpcngNN(&S, 5);
    f_SpcngNN(V, H, 5, &S);
    EXPECT_EQ(S.Ix1[0], 1);
    EXPECT_EQ(S.Ix2[0], 2);   // equal to the nearest: becomes second; 3 changes nothing
    EXPECT_FLOAT_EQ(S.Spc2[0], 1.0f);
    // Point 4 at (2,0) is nearest to point 1 at (1,0), at distance 1. Every nearest distance is 1,
    // so the minimum and maximum are both 1.
    EXPECT_EQ(S.Ix1[4], 1);
    EXPECT_FLOAT_EQ(S.mx, 1.0f);
    EXPECT_FLOAT_EQ(S.mn, 1.0f);
    std::string out = kt::CaptureStdout([&] { DispSpcngNN(S, "t"); });
    EXPECT_EQ(out.rfind("-----  SpcngNN t  [mmm  1.000  1.000  1.000]  -----\n", 0), 0u);
    for (const char* lab : {"Spc1 ", "Spc2 ", "Ix1  ", "Ix2  "})
        EXPECT_NE(out.find(lab), std::string::npos) << lab;
    d_SpcngNN(S);
}

TEST(PointSpacing, ProximityTakesTheSmallerRadius) {
    const float V[] = {0, 0, 10}, H[] = {0, 1, 10}, rad[] = {1, 2, 1};
    float prx[3];
    int ix[3];
    spcngProx P;
    P.Prx = prx;
    P.Ix = ix;
    f_ProxSegFull(V, H, rad, 2, &P);
    // Points 0 and 1 are 1 apart. With the smaller radius of 1, the value is exp(-1) for both.
    EXPECT_FLOAT_EQ(prx[0], expf(-1.0f));
    EXPECT_FLOAT_EQ(prx[1], expf(-1.0f));
    EXPECT_EQ(ix[0], 1);
    EXPECT_EQ(ix[1], 0);
    f_ProxSegFull(V, H, rad, 1, &P);
    // With one point there is no partner, so the result is negative infinity with index -1.
    EXPECT_TRUE(std::isinf(prx[0]) && prx[0] < 0);
    EXPECT_EQ(ix[0], -1);
    f_ProxSegFull(V, H, rad, 3, &P);
    // Point 2 at (10,10) is 14.14 from point 0 and 13.45 from point 1.
    EXPECT_EQ(ix[2], 1);   // radius 1 against both; point 1 is nearer
    f_ProxSegFromOrd(V, H, rad, 3, nullptr);
}
