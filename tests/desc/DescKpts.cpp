// The keypoint file of the skeleton contours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/UtilIO/DescSalIO.h"
#include "desc/DescFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt::F32At;
using kt::I32At;

// Three levels of 96 x 128; skeleton contours only where a test puts them.
struct Skeleton {
    dimArchit A = kt_desc::Arch3();
    spcDESCAbs S;
    wkbFeat W;  // not read by the writer
    Skeleton() {
        m_DESCabs(&S, A.Spc, 3);
        for (int l = 0; l < 3; l++) S.SKL.ACnt[l].nCnt = 0;
    }
    ~Skeleton() { d_DESCabs(S); }
};

TEST(DescKptsFile, ThreeBlocksPerLevelThenTheClosingNumber) {
    Skeleton X;
    attCnt& C = X.S.SKL.ACnt[0];
    for (int i = 0; i < 4; i++) {
        C.Pts.P1[i] = 1.0f + i;
        C.Pts.P2[i] = 11.0f + i;
        C.Pts.P3[i] = 21.0f + i;
        C.Pts.P4[i] = 99.0f;  // the fourth block is not filed
    }
    C.nCnt = 2;
    std::string p = kt::TempPath("img.kpts");
    si_DescKpts(X.A, X.S, X.W, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 4u + (4 + 3 * 16) + 4 + 4 + 4);
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(I32At(b, 4), 2);
    EXPECT_EQ(F32At(b, 8), 1.0f);    // first start point, row
    EXPECT_EQ(F32At(b, 20), 4.0f);   // second start point, column
    EXPECT_EQ(F32At(b, 24), 11.0f);  // end points
    EXPECT_EQ(F32At(b, 52), 24.0f);  // last middle value
    EXPECT_EQ(I32At(b, 56), 0);
    EXPECT_EQ(I32At(b, 60), 0);
    EXPECT_EQ(I32At(b, 64), 55555);
    EXPECT_EQ(C.Pts.nPts, -1);  // the caller's record is left as it was
}

TEST(DescKptsFile, NoSkeletonContoursGiveZeroCounts) {
    Skeleton X;
    std::string p = kt::TempPath("empty.kpts");
    si_DescKpts(X.A, X.S, X.W, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 20u);
    for (size_t at : {4, 8, 12}) EXPECT_EQ(I32At(b, at), 0) << at;
    EXPECT_EQ(I32At(b, 16), 55555);
}

TEST(DescKptsFileDeath, RefusalsLeaveTheTargetAlone) {
    std::string p = kt::TempPath("keep.kpts");
    kt::WriteBytes(p, {7});
    {
        Skeleton X;
        X.A.Spc.nLev = 11;
        EXPECT_STOP(si_DescKpts(X.A, X.S, X.W, p.c_str()), 1, "level count 11 outside 1\\.\\.10");
    }
    {
        Skeleton X;
        X.A.Spc.nLev = 4;
        EXPECT_STOP(si_DescKpts(X.A, X.S, X.W, p.c_str()), 1, "4 levels, the skeleton contours hold 3");
    }
    {
        Skeleton X;
        X.S.SKL.ACnt[1].nCnt = -1;
        EXPECT_STOP(si_DescKpts(X.A, X.S, X.W, p.c_str()), 1, "level 1 holds -1 skeleton contours");
    }
    EXPECT_EQ(kt::ReadBytes(p), std::vector<uint8_t>({7}));
    Skeleton X;
    EXPECT_STOP(si_DescKpts(X.A, X.S, X.W, "/no/such/dir/a.kpts"), 1, "file not openable: /no/such/dir/a\\.kpts");
}

}  // namespace
