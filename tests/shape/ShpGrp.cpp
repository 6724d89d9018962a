// Shape groups: formation from the nearest neighbours, the closeness flag,
// the group record on disk and the one-level shape file.
#include "D_SHAPE/Abst/ShpGrp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "FileBytes.h"
#include "testutil/TestUtil.h"

using namespace shptest;

namespace {

struct Pt {
    float v, h, rad;
};

void MakeLevel(attShp* A, const std::vector<Pt>& pts, int cap = 8) {
    m_ShpAtt(A, cap);
    for (size_t i = 0; i < pts.size(); ++i) {
        A->Pos.V[i] = pts[i].v;
        A->Pos.H[i] = pts[i].h;
        A->Ras.F[RAS_Rad][i] = pts[i].rad;
    }
    A->nShp = A->Pos.nPos = (int)pts.size();
}

class ShpGrpTest : public testing::Test {
  protected:
    Quiet quiet;
};

// The three shapes of the worked example: two close, one far.
const std::vector<Pt> kThree = {{0.1f, 0.1f, 0.5f}, {0.1f, 0.2f, 0.4f}, {0.9f, 0.9f, 0.1f}};

}  // namespace

TEST_F(ShpGrpTest, TwoCloseShapesAndAFarOne) {
    attShp A;
    MakeLevel(&A, kThree);
    shpGrp G;
    m_ShpGrp(&G, 3);
    SHPGRP1LEV(A, &G);
    EXPECT_NEAR(G.thr, (0.1f + 0.1f + std::sqrt(0.64f + 0.49f)) / 3, 1e-6);
    EXPECT_NEAR(G.thr, 0.421, 1e-3);
    ASSERT_EQ(G.Grp.nGrp, 2);
    ASSERT_EQ(G.Grp.ntMem, 2);
    EXPECT_EQ(G.Grp.Id[0], 0);
    EXPECT_EQ(G.Grp.Siz[0], 1);
    EXPECT_EQ(G.Grp.Mem[0], 1);
    EXPECT_EQ(G.Grp.Id[1], 1);
    EXPECT_EQ(G.Grp.Mem[1], 0);
    EXPECT_NEAR(G.dist[0], 0.1, 1e-6);
    EXPECT_NEAR(G.dist[1], 0.1, 1e-6);
    EXPECT_NEAR(G.meanDist, 0.1, 1e-6);
    // 0.33 x the smaller Rad (0.4) = 0.132 exceeds 0.1: very close.
    EXPECT_EQ(G.close[0], 1);
    EXPECT_EQ(G.close[1], 1);
    A.Ras.F[RAS_Rad][1] = 0.3f;  // 0.099: not close
    f_ShpGrpChar(A, &G);
    EXPECT_EQ(G.close[0], 0);
    EXPECT_EQ(G.close[1], 0);
    d_ShpGrp(G);
    d_ShpAtt(A);
}

TEST_F(ShpGrpTest, GroupsOfTwoAndNone) {
    // Three shapes around (0.1, 0.1) and one far away: each of the three has
    // both neighbours below the mean nearest distance.
    attShp A;
    MakeLevel(&A, {{0.1f, 0.1f, 1}, {0.1f, 0.2f, 1}, {0.2f, 0.1f, 1}, {0.9f, 0.9f, 1}});
    shpGrp G;
    m_ShpGrp(&G, 4);
    SHPGRP1LEV(A, &G);
    ASSERT_EQ(G.Grp.nGrp, 3);
    EXPECT_EQ(G.Grp.ntMem, 6);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(G.Grp.Siz[g], 2);
    EXPECT_EQ(G.Grp.Mem[2], 0);  // members of group 1 start at 2
    EXPECT_EQ(G.Grp.Mem[3], 2);
    EXPECT_NEAR(G.dist[0], 0.1, 1e-6);
    EXPECT_NEAR(G.dist[1], (0.1 + std::sqrt(0.02)) / 2, 1e-6);
    d_ShpGrp(G);
    d_ShpAtt(A);

    // One shape: its nearest distance and thr are infinite, no group forms.
    MakeLevel(&A, {{0.5f, 0.5f, 1}});
    m_ShpGrp(&G, 1);
    SHPGRP1LEV(A, &G);
    EXPECT_TRUE(std::isinf(G.thr));
    EXPECT_EQ(G.Grp.nGrp, 0);
    EXPECT_EQ(G.Grp.ntMem, 0);
    EXPECT_TRUE(std::isnan(G.meanDist));
    d_ShpGrp(G);

    // A nearest distance equal to thr opens no group.
    spcngNN N;
    m_SpcngNN(&N, 1);
    N.Spc1[0] = 0.25f;
    N.Spc2[0] = 0.3f;
    N.Ix1[0] = 0;
    N.Ix2[0] = 0;
    m_ShpGrp(&G, 1);
    G.thr = 0.25f;
    f_ShpGrpForm(A, N, &G);
    EXPECT_EQ(G.Grp.nGrp, 0);
    G.thr = 0.2501f;
    f_ShpGrpForm(A, N, &G);
    EXPECT_EQ(G.Grp.nGrp, 1);
    EXPECT_EQ(G.Grp.Siz[0], 1);
    d_ShpGrp(G);
    d_SpcngNN(N);

    // More shapes than the record has groups.
    m_ShpGrp(&G, 0);
    EXPECT_STOP(SHPGRP1LEV(A, &G), 1, "SHPGRP1LEV\\] exceeds alloc 1 > 0");
    d_ShpGrp(G);
    d_ShpAtt(A);
}

TEST_F(ShpGrpTest, GroupRecordAndOneLevelFile) {
    attShp A;
    MakeLevel(&A, kThree);
    shpGrp G;
    m_ShpGrp(&G, 3);
    SHPGRP1LEV(A, &G);
    std::string p = kt::TempPath("grp.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_ShpGrp(f, G);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // nGrp, ntMem, 2 ids, 2 sizes, 2 members, 342, 2 dist, 2 close, thr, meanDist.
    ASSERT_EQ(b.size(), 54u);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(I32At(b, 4), 2);
    EXPECT_EQ(I32At(b, 12), 1);   // id of group 1
    EXPECT_EQ(I32At(b, 24), 1);   // member of group 0
    EXPECT_EQ(I32At(b, 32), 342);
    EXPECT_FLOAT_EQ(kt::F32At(b, 36), G.dist[0]);
    EXPECT_EQ(b[44], 1);
    EXPECT_FLOAT_EQ(kt::F32At(b, 46), G.thr);
    EXPECT_FLOAT_EQ(kt::F32At(b, 50), 0.1f);

    shpGrp R;
    m_ShpGrp(&R, 3);
    f = OpenBytes(b, "grp_in.bin");
    r_ShpGrp(f, &R);
    fclose(f);
    EXPECT_EQ(R.Grp.nGrp, 2);
    EXPECT_EQ(R.Grp.Mem[1], 0);
    EXPECT_EQ(R.dist[1], G.dist[1]);
    EXPECT_EQ(R.close[1], 1);
    EXPECT_EQ(R.thr, G.thr);
    EXPECT_EQ(R.meanDist, G.meanDist);
    shpGrp Small;
    m_ShpGrp(&Small, 1);
    f = OpenBytes(b, "grp_in2.bin");
    EXPECT_STOP(r_ShpGrp(f, &Small), 1, "r_IxGrp");
    fclose(f);
    d_ShpGrp(Small);

    // One-level file: the level record, then the group record.
    std::string lv = kt::TempPath("shp1lev.bin");
    si_ShpAtt1Lv(A, G, lv.c_str());
    std::vector<uint8_t> whole = kt::ReadBytes(lv);
    EXPECT_EQ(whole.size(), 65u + 288u * 3 + 54u);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), whole.end() - 54));
    attShp L;
    m_ShpAtt(&L, 8);
    li_ShpAtt1Lv(&L, lv.c_str());
    EXPECT_EQ(L.nShp, 3);
    EXPECT_EQ(L.Pos.H[1], 0.2f);
    EXPECT_EQ(L.Ras.F[RAS_Rad][0], 0.5f);

    EXPECT_STOP(si_ShpAtt1Lv(A, G, "/nonexistent-folder/x.bin"), 1,
                "file not openable: /nonexistent-folder/x.bin");
    EXPECT_STOP(li_ShpAtt1Lv(&L, "/nonexistent-folder/x.bin"), 1, "file not openable");
    d_ShpAtt(L);
    d_ShpGrp(R);
    d_ShpGrp(G);
    d_ShpAtt(A);
}
