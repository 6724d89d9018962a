// From shapes back to boundaries: boundary indices of selected and of all
// shapes per level, and their capacity stops.
#include <gtest/gtest.h>

#include "D_SHAPE/Abst/Proc/SHP1LEV.h"
#include "testutil/TestUtil.h"

namespace {

// Two levels: level 0 with shapes of boundaries 100, 101; level 1 with 200..202.
struct Two {
    // Boundary indices are 100 × (level + 1) + shape, so level 0 holds 100 and 101 and level 1
    // holds 200 to 202. The per-level counts and the total of 5 are set to agree. The destructor
    // frees the whole space.
    spcSHP S;
    Two() {
        m_ShpAtt(&S.AShp[0], 4);
        m_ShpAtt(&S.AShp[1], 4);
        S.nLev = S.nAllLev = 2;
        const int n[2] = {2, 3};
        for (int l = 0; l < 2; ++l) {
            for (int i = 0; i < n[l]; ++i) S.AShp[l].IxBon[i] = 100 * (l + 1) + i;
            S.AShp[l].nShp = S.Nshp[l] = n[l];
        }
        S.ntShp = 5;
    }
    ~Two() { d_SHPspc(S); }
};

}  // namespace

TEST(ShpBonIxSpcAll, CopiesBoundaryIndicesPerLevel) {
    Two T;
    ixsSpc X;
    const int sizes[2] = {2, 3};
    // Each index list is sized exactly to its level's shape count.
    m_IxsSpc(&X, sizes, 2);
    z_ShpBonIxSpcAll(T.S, &X);
    EXPECT_EQ(X.aIx[0].nEnt, 2);
    EXPECT_EQ(X.aIx[1].nEnt, 3);
    EXPECT_EQ(X.aIx[0].Ix[0], 100);
    EXPECT_EQ(X.aIx[0].Ix[1], 101);
    EXPECT_EQ(X.aIx[1].Ix[0], 200);
    EXPECT_EQ(X.aIx[1].Ix[2], 202);
    EXPECT_EQ(X.nLev, 2);
    // The total entry count is the sum over levels: 2 + 3 = 5.
    EXPECT_EQ(X.ntEnt, 5);
    d_IxsSpc(X);
}

TEST(ShpBonIxSpcAll, ListTooSmallStops) {
    Two T;
    ixsSpc X;
    const int small[2] = {2, 2};
    m_IxsSpc(&X, small, 2);
    // A level-1 list with room for 2 cannot take its 3 shapes, so z_ShpBonIxSpcAll stops.
    EXPECT_STOP(z_ShpBonIxSpcAll(T.S, &X), 1,
                "z_ShpBonIxSpcAll: level 1 holds 3 shapes, its index list 2");
    d_IxsSpc(X);
}

class ShpBonIxSel : public ::testing::Test {
protected:
    Two T;
    ixvSpc V;
    ixsSpc X;
    // V selects shapes 1 and 0 on level 0 and shape 2 on level 1. The output follows this order
    // rather than shape order.
    void SetUp() override {
        const int sv[2] = {3, 3};
        m_IxvSpcLvw(&V, sv, 2);
        // Level 0: shapes 1, 0 in that order; level 1: shape 2 only.
        V.aIxv[0].Ix[0] = 1;
        V.aIxv[0].Ix[1] = 0;
        V.Nent[0] = V.aIxv[0].nEnt = 2;
        V.aIxv[1].Ix[0] = 2;
        V.Nent[1] = V.aIxv[1].nEnt = 1;
    }
    void TearDown() override { d_IxvSpc(V); }
};

TEST_F(ShpBonIxSel, SelectedShapesInListOrder) {
    const int sizes[2] = {2, 1};
    m_IxsSpc(&X, sizes, 2);
    // Shape 1 maps to 101 and comes before shape 0's 100. Level 1's shape 2 gives 202, and the
    // total is 3.
    z_ShpBonIxSpcSel(T.S, V, &X);
    EXPECT_EQ(X.aIx[0].nEnt, 2);
    EXPECT_EQ(X.aIx[0].Ix[0], 101);
    EXPECT_EQ(X.aIx[0].Ix[1], 100);
    EXPECT_EQ(X.aIx[1].nEnt, 1);
    EXPECT_EQ(X.aIx[1].Ix[0], 202);
    EXPECT_EQ(X.ntEnt, 3);
    d_IxsSpc(X);
}

TEST_F(ShpBonIxSel, StopsOnSmallListAndOnShapeOutsideLevel) {
    const int sizes[2] = {1, 1};
    m_IxsSpc(&X, sizes, 2);
    EXPECT_STOP(z_ShpBonIxSpcSel(T.S, V, &X), 1,
                "z_ShpBonIxSpcSel: level 0 lists 2 shapes, its index list holds 1");
    d_IxsSpc(X);

    const int fit[2] = {2, 1};
    m_IxsSpc(&X, fit, 2);
    // Level 1 has 3 shapes, so index 3 is out of range and the call stops.
    V.aIxv[1].Ix[0] = 3;  // level 1 has shapes 0..2
    EXPECT_STOP(z_ShpBonIxSpcSel(T.S, V, &X), 1, "z_ShpBonIxSpcSel: level 1: shape 3 outside 0\\.\\.2");
    d_IxsSpc(X);
}
