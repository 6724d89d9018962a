// Extraction control record: the values its constructor sets, member by member.
#include "E_DESC/Anf/DescXtrAnf.h"

#include <gtest/gtest.h>

namespace {

TEST(PrmFEXT, ConstructorHoldsTheSystemValues) {
    prmFEXT P;
    EXPECT_FLOAT_EQ(P.CntDet.minCtr, 0.05f);
    EXPECT_EQ(P.CntDet.bCtrEdgRngOnly, 1);
    EXPECT_EQ(P.CntXtr.minNpx, 2);
    EXPECT_EQ(P.CntXtr.Rsv, 14);
    EXPECT_EQ(P.Flkm.depth, 3);
    EXPECT_EQ(P.Flkm.minPixNode, 6);
    EXPECT_EQ(P.Flkm.thrStrgyD0, 0);
    EXPECT_EQ(P.Flkm.CoCo.bOmit1pix, 0);
    EXPECT_EQ(P.Flkm.CoCo.Rsv, 0);
    EXPECT_EQ(P.BonDet.lim0, -1);
    EXPECT_EQ(P.BonDet.lim1, 25000000);
    EXPECT_EQ(P.BonDet.bRsv, 1);
}

}  // namespace
