// Extraction control record: the values its constructor sets, member by member.
#include "E_DESC/Anf/DescXtrAnf.h"

#include <gtest/gtest.h>

namespace {

// Pins each default the constructor sets, so a changed default shows up as a failed expectation.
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

// ---- extraction architecture and the features record ----

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Sets only the image size, level count and image-space type; every other member keeps the value
// dimArchit's constructor gives it.
dimArchit Archit(int rows, int cols, int nLev, uint8_t typ) {
    dimArchit A;
    A.nLev = nLev;
    A.szI[0] = rows;
    A.szI[1] = cols;
    A.typ = typ;
    return A;
}

TEST(FeatXtr, SetsUpLevelsAndMarksTheArchitecture) {
    dimArchit A = Archit(96, 128, 3, IMGSPCISPYR);
    // With display output off, set-up prints nothing; the level-1 count of 48 * 64 is the 96 x 128
    // image halved on each side.
    std::string out = kt::CaptureStdout([&] { i_FEATxtr(&A); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(A.bXtr, 1);
    EXPECT_EQ(A.Spc.nLev, 3);
    EXPECT_EQ(A.Spc.nPix[1], 48 * 64);
    EXPECT_EQ(A.Spc.nPixFll, 96 * 128);

    // bDISP is global, so it is put back before any expectation runs; a failing check then cannot
    // leave it set for later tests.
    int keep = bDISP;
    bDISP = 1;
    dimArchit B = Archit(96, 128, 3, IMGSPCISPYR);
    out = kt::CaptureStdout([&] { i_FEATxtr(&B); });
    bDISP = keep;
    EXPECT_EQ(out, "i_FEATxtr:\n#levels 3\n\n");  // the level count comes from the pyramid set-up
}

TEST(FeatXtr, RefusesSizesOutsideTheRange) {
    // Sides of -1 mean no size was given; 10001 rows and 0 columns fall outside the accepted
    // range. Each case stops with code 1 and its own message.
    struct Case { int rows, cols; const char* msg; } cases[] = {
        {-1, -1, "image size not set"},
        {10001, 16, "vertical image size out of range: 10001"},
        {16, 0, "horizontal image size out of range: 0"},
    };
    for (const Case& c : cases) {
        dimArchit A = Archit(c.rows, c.cols, 2, IMGSPCISPYR);
        EXPECT_STOP(i_FEATxtr(&A), 1, c.msg) << c.rows << " x " << c.cols;
    }
    dimArchit T = Archit(64, 64, 2, 3);
    EXPECT_STOP(i_FEATxtr(&T), 1, "image space typ = 3 not available");
}

TEST(FeatXtr, AllocatesEveryMemberForTheLevelsAndFreesThem) {
    dimArchit A = Archit(64, 80, 2, IMGSPCISPYR);
    i_FEATxtr(&A);
    speicher S;
    // The store is sized from the same space before m_FEATxtr runs, and the features are freed
    // before the store.
    m_SPCH(&S, A.Spc);
    features F;
    prmFEXT P;
    m_FEATxtr(&F, &S, A.Spc, P.Flkm);
    EXPECT_EQ(F.ISP.nLev, 2);
    EXPECT_EQ(F.ISP.RGB[0], nullptr);  // the loaded image goes there
    EXPECT_NE(F.ISP.RGB[1], nullptr);
    EXPECT_NE(F.ISP.Gry[0], nullptr);
    EXPECT_NE(F.Dtx.Mjoi, nullptr);
    EXPECT_EQ(F.Crv.nAllLev, 2);
    EXPECT_EQ(F.CAT.nLev, 2);
    EXPECT_EQ(F.FLK.depth, 3);
    EXPECT_EQ(F.BON.nAllLev, 2);
    EXPECT_EQ(F.WLK.nAllLev, 2);
    d_FEATxtr(F);
    d_SPCH(S);
}

TEST(FeatXtr, RefusesAStoreNotAllocated) {
    dimArchit A = Archit(32, 32, 1, IMGSPCISPYR);
    i_FEATxtr(&A);
    // The store is left as constructed, with no m_SPCH call, so m_FEATxtr aborts instead of using
    // it.
    speicher S;
    features F;
    prmFEXT P;
    EXPECT_ABORT(m_FEATxtr(&F, &S, A.Spc, P.Flkm), "m_FEATxtr: speicher not allocated");
}

}  // namespace
