// The shape box list at full-image scale and the summaries of a level and of
// the attribute-wise view.
#include <gtest/gtest.h>

#include <cmath>

#include "D_SHAPE/Abst/Proc/SHP1LEV.h"
#include "testutil/TestUtil.h"

namespace {

// Two levels of boundaries and shapes: level l has shapes of boundaries 1, 0.
struct Two {
    spcBON B;
    spcSHP S;
    // Two levels of two boundaries each. Every box, area, contrast, Cwd and border grows with the
    // boundary index i, so each value shows which boundary it came from.
    Two() {
        for (int l = 0; l < 2; ++l) {
            bonDet& b = B.Bon[l];
            m_BonDet(&b, 40);
            // Level 1 is half of level 0's 20 x 40, that is 10 x 20, which is why its boxes are
            // doubled at full scale.
            b.szM[0] = 20 >> l;
            b.szM[1] = 40 >> l;
            b.nBon = 2;
            for (int i = 0; i < 2; ++i) {
                b.Top[i] = (int16_t)(1 + i);
                b.Bot[i] = (int16_t)(5 + i);
                b.Lef[i] = (int16_t)(2 + i);
                b.Rit[i] = (int16_t)(9 + i);
                b.AreBon[i] = 10.0f * (i + 1);
                b.CtrBon[i] = (uint8_t)(30 + i);
                b.Cwd[i] = 70 + i;
                b.BordVal[i] = (uint8_t)(4 * i);
            }
            m_ShpAtt(&S.AShp[l], 4);
            // On both levels shape 0 is boundary 1 and shape 1 is boundary 0, so shape and
            // boundary indices never coincide.
            S.AShp[l].IxBon[0] = 1;
            S.AShp[l].IxBon[1] = 0;
            S.AShp[l].nShp = S.Nshp[l] = 2;
        }
        S.nLev = S.nAllLev = 2;
        B.nLev = B.nAllLev = 2;
    }
    // The shape space is released first, then each level's boundary record.
    ~Two() {
        d_SHPspc(S);
        d_BonDet(B.Bon[1]);
        d_BonDet(B.Bon[0]);
    }
};

}  // namespace

TEST(ShpSpcBxToOut, BoxesAtFullScale) {
    Two T;
    shpOUT O;
    m_ShpOUT(&O, 4);
    f_ShpSpcBxToOut(T.B, T.S, &O);
    // The entries run level by level, then shape by shape: 0 and 1 come from level 0, 2 and 3 from
    // level 1.
    EXPECT_EQ(O.n, 4);
    EXPECT_EQ(O.B.nBox, 4);
    // Entry 2: level 1, shape 0, boundary 1, scaled by 2.
    EXPECT_EQ(O.B.Top[2], 4);
    EXPECT_EQ(O.B.Bot[2], 12);
    EXPECT_EQ(O.B.Lef[2], 6);
    EXPECT_EQ(O.B.Rit[2], 20);
    EXPECT_EQ(O.Asp.Zer[2], 0.0f);
    EXPECT_EQ(O.Asp.AreBon[2], 20.0f);
    // AreRel divides the area 20 by level 1's own 10 x 20 pixels, not by the full image.
    EXPECT_FLOAT_EQ(O.Asp.AreRel[2], 20.0f / (10 * 20));
    EXPECT_EQ(O.Asp.Ctr[2], 31.0f);
    EXPECT_EQ(O.Asp.Cwd[2], 71.0f);
    EXPECT_EQ(O.Asp.Bord[2], 4);
    EXPECT_EQ(O.Asp.Lev[2], 1);
    EXPECT_EQ(O.Asp.IxShp[2], 0);
    EXPECT_EQ(O.Asp.IxBon[2], 1);
    // Entry 1: level 0, unscaled.
    EXPECT_EQ(O.B.Rit[1], 9);
    EXPECT_EQ(O.Asp.IxShp[1], 1);
    d_ShpOUT(O);
}

TEST(ShpSpcBxToOut, ListTooSmallStops) {
    Two T;
    shpOUT O;
    m_ShpOUT(&O, 3);
    // The two levels hold four shapes, but the list has room for three.
    EXPECT_STOP(f_ShpSpcBxToOut(T.B, T.S, &O), 1, "f_ShpSpcBxToOut: nOvos > nAll \\(4 > 3\\)");
    d_ShpOUT(O);
}

TEST(Shp1LevStats, MeansAndRankedProducts) {
    attShp A;
    m_ShpAtt(&A, 3);
    const float vrt[3] = {0.2f, 1.0f, 0.0f}, hor[3] = {0.5f, 0.0f, 1.0f}, rad[3] = {2, 1, 4};
    for (int i = 0; i < 3; ++i) {
        A.Scors.F[SOR_Vrt][i] = vrt[i];
        A.Scors.F[SOR_Hor][i] = hor[i];
        A.Ras.F[RAS_Rad][i] = rad[i];
    }
    A.nShp = 3;
    oriBiases O;
    shpRadMes R;
    sortFlt L[3];
    SHP1LEVstats(A, &O, &R, L);
    // Vrt averages (0.2 + 1 + 0) / 3 = 0.4 and Hor averages (0.5 + 0 + 1) / 3 = 0.5; Rad averages
    // 7 / 3.
    EXPECT_FLOAT_EQ(O.bias[0], 0.4f);
    EXPECT_FLOAT_EQ(O.bias[2], 0.5f);
    EXPECT_FLOAT_EQ(R.Rad, 7.0f / 3);
    // The products of Vrt and Rad are 0.4, 1 and 0. Sorted in descending order they give shapes 1,
    // 0, 2.
    EXPECT_EQ(L[0].ix, 1);  // 1 x 1
    EXPECT_FLOAT_EQ(L[1].val, 0.4f);
    EXPECT_EQ(L[2].ix, 2);
    d_ShpAtt(A);
}

TEST(ShpSpcStats, MaximumMeanAboveZeroAndShare) {
    spcSHP S;
    for (int l = 0; l < 2; ++l) m_ShpAtt(&S.AShp[l], 4);
    S.nLev = S.nAllLev = 2;
    const float v0[2] = {0.0f, 0.6f}, v1[2] = {0.2f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        S.AShp[0].Scors.F[SOR_Vrt][i] = v0[i];
        S.AShp[1].Scors.F[SOR_Vrt][i] = v1[i];
    }
    S.AShp[0].nShp = S.AShp[1].nShp = 2;
    spcSHPaw W;
    z_ShpSpcToAttWise(&S, 2, &W);
    stsShpAtts T;
    m_StsShpAtts(&T, 3);
    // Across four shapes the Vrt values are 0, 0.6, 0.2 and 0. The maximum is 0.6, the mean of the
    // non-zero values is (0.6 + 0.2) / 2 = 0.4, and the non-zero share is 2 / 4 = 0.5.
    f_ShpSpcStats(W, nullptr, 4, &T);
    EXPECT_FLOAT_EQ(T.F[0][0], 0.6f);
    EXPECT_FLOAT_EQ(T.F[0][1], 0.4f);
    EXPECT_FLOAT_EQ(T.F[0][2], 0.5f);
    EXPECT_EQ(T.F[1][0], 0.0f);  // CorsHor all zero
    EXPECT_EQ(T.F[1][2], 0.0f);
    d_StsShpAtts(T);
    d_SHPspc(S);
}
