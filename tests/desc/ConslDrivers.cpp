// Consolidation of the shapes and figures of a hand-filled two-level image,
// and the drivers that consolidate, save and free.
#include "E_DESC/Space/DescConsl.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "desc/ConslFixture.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_consl::ConslImg;
using kt_consl::TwoLevelBoxes;
using kt_consl::Unq;
using kt_desc::Quiet;

std::array<float, 4> BoxAt(const bbxLf& B, int i) {
    return {B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]};
}

// Work buffers and outputs of one DQNSLRpsi call, sized by the image's shapes.
struct QnslRun {
    wkbQnsl W;
    qnslDord O;
    qnslDesc Q;
    explicit QnslRun(ConslImg& I) {
        const spcSHP& S = I.G.ABS.SHP;
        m_QnslWkb(&W, 1, S.Nshp, I.A.nLev);
        m_QnslDord(&O, S.ntShp);
        m_QnslDesc(&Q, S.ntShp);
    }
    void Run(ConslImg& I, int nLevQns, prmBbxUnq Ps, prmBbxUnq Pt) {
        DQNSLRpsi(I.G.ABS, I.F.BON, I.A.Spc, nLevQns, &W, &O, &Q, Ps, Pt);
    }
    ~QnslRun() {
        d_QnslDesc(Q);
        d_QnslDord(O);
        d_QnslWkb(W);
    }
};

}  // namespace

TEST(ConslShp, PersistentShapeKeptOnceInLevelZeroPixels) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    R.Run(I, 1, Unq(0.5f), Unq(0.5f));
    // persistence: the repeated box 1, the other 0
    EXPECT_EQ(R.W.SiouShp.nLev, 1);
    EXPECT_EQ(R.W.SiouShp.V[0][0], 1.0f);
    EXPECT_EQ(R.W.SiouShp.V[0][1], 0.0f);
    ASSERT_EQ(R.Q.Shp.nShp, 1);
    EXPECT_FLOAT_EQ(R.Q.Shp.AreRel[0], 0.1f);
    ASSERT_EQ(R.Q.BbxShp.nBox, 1);
    EXPECT_EQ(BoxAt(R.Q.BbxShp, 0), (std::array<float, 4>{16, 48, 16, 48}));
    ASSERT_EQ(R.O.IxShp.nEnt, 1);
    EXPECT_EQ(R.O.IxShp.Ix[0], 0);
    ASSERT_EQ(R.O.IxlShp.nEnt, 1);
    EXPECT_EQ(R.O.IxlShp.Lev[0], 0);
    EXPECT_EQ(R.O.IxlShp.Ix[0], 0);
    EXPECT_EQ(R.Q.Ttg.nTtg, 0);
    EXPECT_EQ(R.Q.BbxTtg.nBox, 0);
}

TEST(ConslShp, BoundZeroKeepsBothLevelZeroShapesNeverTheTopLevel) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    R.Run(I, 1, Unq(0.0f), Unq(0.0f));
    ASSERT_EQ(R.Q.Shp.nShp, 2);
    EXPECT_FLOAT_EQ(R.Q.Shp.AreRel[0], 0.1f);
    EXPECT_FLOAT_EQ(R.Q.Shp.AreRel[1], 0.11f);
    EXPECT_EQ(BoxAt(R.Q.BbxShp, 1), (std::array<float, 4>{0, 8, 56, 63}));
    EXPECT_EQ(R.O.IxlShp.Lev[1], 0);
    EXPECT_EQ(R.O.IxlShp.Ix[1], 1);

    // no consolidated level: nothing is a candidate
    R.Run(I, 0, Unq(-1.0f), Unq(-1.0f));
    EXPECT_EQ(R.Q.Shp.nShp, 0);
    EXPECT_EQ(R.Q.BbxShp.nBox, 0);
    EXPECT_EQ(R.O.IxShp.nEnt, 0);
}

TEST(ConslShp, FiguresFollowTheirBoundaries) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    I.AddFigure(0, 1);
    I.AddFigure(0, 0);
    I.AddFigure(1, 0);
    QnslRun R(I);
    R.Run(I, 1, Unq(0.5f), Unq(0.5f));
    // figure 1 of level 0 sits on the persistent boundary
    ASSERT_EQ(R.Q.Ttg.nTtg, 1);
    ASSERT_EQ(R.O.IxlTtg.nEnt, 1);
    EXPECT_EQ(R.O.IxlTtg.Lev[0], 0);
    EXPECT_EQ(R.O.IxlTtg.Ix[0], 1);
    EXPECT_EQ(R.O.IxTtg.Ix[0], 1);
    EXPECT_EQ(BoxAt(R.Q.BbxTtg, 0), (std::array<float, 4>{16, 48, 16, 48}));
    EXPECT_EQ(R.Q.Shp.nShp, 1);
}

TEST(ConslShp, MoreFiguresThanShapesRefused) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    I.AddFigure(1, 0);
    I.AddFigure(1, 0);
    QnslRun R(I);
    EXPECT_STOP(R.Run(I, 1, Unq(0.5f), Unq(0.5f)), 1,
                "DQNSLRpsi: level 1 holds 2 figures, more than its 1 shapes");
}

TEST(ConslShp, LevelRangeOfThePersistence) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    EXPECT_ABORT(R.Run(I, 2, Unq(0.5f), Unq(0.5f)), "PSIDETBbox: nLevPsi not smaller than space");
}

TEST(ConslShp, BoxSpaceMessages) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] {
        CONSLRpsi(R.W.BspShp, R.W.BbxShp, nullptr, &R.W.SiouShp, &R.O.IxShp, I.A.Spc, 1, Unq(0.5f));
    });
    bDISP = 0;
    // the work buffers were never filled: no box, nothing kept
    EXPECT_NE(out.find("CONSLRpsi  nLevQns 1, ntCan 0 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("ntShpCat   0. ConslPsi   0\n"), std::string::npos) << out;
}
