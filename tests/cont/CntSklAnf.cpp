/*
 * Tests u_SklPyrPosZeig, which fills a position pyramid whose per-level V and H pointers and
 * counts point into the contour space's own arrays. Levels beyond the space stay null, and a space
 * with no levels fails an assertion.
 */
#include "A_CONT/Sel/CntSklAnf.h"

#include <gtest/gtest.h>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

TEST(SkeletonPositions, ViewPointsIntoEveryLevelOfTheSpace) {
    int mem = bDISPmem;
    // Silences allocation messages only while the space is made.
    bDISPmem = 0;
    spcCNT S;
    const int caps[3] = {4, 1, 3};
    m_CNTnsp(&S, caps, 3);
    bDISPmem = mem;
    S.ACnt[0].nCnt = 2;
    S.ACnt[1].nCnt = 0;
    S.ACnt[2].nCnt = 3;
    S.ACnt[2].Pos.V[1] = 0.25f;
    posPyr P;
    u_SklPyrPosZeig(&S, &P);
    EXPECT_EQ(P.nLev, 3);
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(P.Lev[l].V, S.ACnt[l].Pos.V);
        EXPECT_EQ(P.Lev[l].H, S.ACnt[l].Pos.H);
        EXPECT_EQ(P.Lev[l].n, S.ACnt[l].nCnt);
    }
    EXPECT_EQ(P.Lev[2].V[1], 0.25f);  // no copy: the view reads the space
    EXPECT_EQ(P.Lev[3].V, nullptr);
    d_CNTspc(S);
}

TEST(SkeletonPositionsDeath, SpaceWithoutLevelsFailsItsAssertion) {
    EXPECT_ABORT(
        {
            spcCNT S;
            posPyr P;
            u_SklPyrPosZeig(&S, &P);
        },
        "Assertion `\\( \\(void\\)\"u_SklPyrPosZeig: nLev=0: not initalized\\?\", "
        "zCPyr->nLev>0 \\)' failed\\.");
}
