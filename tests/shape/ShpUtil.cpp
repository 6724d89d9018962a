// Shape lists: counts, appends, selections within and across levels, boxes of
// selected shapes, and the printers.
#include "D_SHAPE/Abst/Util/ShpUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "A_ANF/PPP/Disp.h"
#include "B_BON/Detx/BonXtr.h"
#include "FileBytes.h"
#include "ShpFill.h"
#include "testutil/TestUtil.h"

using shptest::ExpectSameFiled;
using shptest::Fill;
using shptest::Quiet;

namespace {

// Wraps a plain index array as a list whose used and allocated counts are both n. The array is not
// owned.
ixsArr List(int* ix, int n) {
    ixsArr s;
    s.Ix = ix;
    s.nEnt = n;
    s.nAll = n;
    return s;
}

}  // namespace

TEST(ShpCount, PerLevelCounts) {
    attShp A[3];
    A[0].nShp = 2;
    A[1].nShp = 0;
    A[2].nShp = 7;
    int N[3] = {-9, -9, -9};
    // With zero levels the total is 0 and N is left untouched.
    EXPECT_EQ(u_ShpKtLev(A, 0, N), 0);
    EXPECT_EQ(N[0], -9);  // nothing written for no levels
    // 2 + 0 + 7 = 9, and each counted level's count is written to N.
    EXPECT_EQ(u_ShpKtLev(A, 3, N), 9);
    EXPECT_EQ(N[1], 0);
    EXPECT_EQ(N[2], 7);
}

class ShpRows : public ::testing::Test {
protected:
    Quiet q;
    attShp S, D;
    void SetUp() override {
        m_ShpAtt(&S, 4);
        m_ShpAtt(&D, 3);
        Fill(&S, 4, 0.5f);
        // D starts empty through i_ShpAttZhl. u_ShpApnd1 refuses a negative counter, as
        // AppendRefusals shows.
        i_ShpAttZhl(&D);
    }
    void TearDown() override {
        d_ShpAtt(D);
        d_ShpAtt(S);
    }
};

TEST_F(ShpRows, AppendCopiesTheFiledColumnsOnly) {
    // Each of the three columns set to 9 here comes out 0 in D, so only the filed columns travel
    // with the row.
    S.ArcDir.F[ADR_Spd][2] = 9;   // not carried
    S.SidArc[SHPNSIDE * 2] = 9;   // not carried
    S.NumFet.F[NUM_NsArc][2] = 9; // not carried
    u_ShpApnd1(S, 2, &D);
    EXPECT_EQ(D.nShp, 1);
    EXPECT_EQ(D.Pos.nPos, 1);
    ExpectSameFiled(S, 2, D, 0);
    EXPECT_EQ(D.DomOri12[0], 3);
    EXPECT_EQ(D.ArcDir.F[ADR_Spd][0], 0.0f);
    EXPECT_EQ(D.SidArc[0], 0);
    EXPECT_EQ(D.NumFet.F[NUM_NsArc][0], 0);
}

TEST_F(ShpRows, SameRowTwiceGivesTwoIdenticalRowsWithSourceSideNumbers) {
    u_ShpApnd1(S, 1, &D);
    u_ShpApnd1(S, 1, &D);
    ExpectSameFiled(D, 0, D, 1);
    ExpectSameFiled(S, 1, D, 1);
    // Side straight numbers are carried as they stand and refer to the source level's straight
    // rows, not to rows of D.
    EXPECT_EQ(D.SidStr[SHPNSIDE * 1 + SHPSIDE_S], 12);  // straight row of the source level
}

TEST_F(ShpRows, AppendRefusals) {
    // D already holds its full 3 rows, so a fourth append stops.
    D.nShp = 3;
    EXPECT_STOP(u_ShpApnd1(S, 0, &D), 1, "shp alloc 4>3");
    D.nShp = -1;
    EXPECT_STOP(u_ShpApnd1(S, 0, &D), 1,
                "u_ShpApnd1: counter not >=0\\. not initialized with i_ShpZhl\\?");
    D.nShp = 0;
    // S has 4 rows, so only indices 0..3 are accepted, and negatives are refused as well.
    EXPECT_STOP(u_ShpApnd1(S, 4, &D), 1, "u_ShpApnd1: shape 4 outside 0..3");
    EXPECT_STOP(u_ShpApnd1(S, -2, &D), 1, "u_ShpApnd1: shape -2 outside");
}

TEST_F(ShpRows, SelectionInListOrderAndEmptySelection) {
    // Repeated indices are allowed; rows are appended in list order, not in row order.
    int ix[3] = {3, 0, 3};
    u_ShpAttSel(S, List(ix, 3), &D);
    EXPECT_EQ(D.nShp, 3);
    ExpectSameFiled(S, 3, D, 0);
    ExpectSameFiled(S, 0, D, 1);
    ExpectSameFiled(S, 3, D, 2);

    attShp E;
    m_ShpAtt(&E, 2);
    E.nShp = 1;
    E.Pos.nPos = 1;
    u_ShpAttSel(S, List(nullptr, 0), &E);
    EXPECT_EQ(E.nShp, 1);  // untouched
    EXPECT_EQ(E.Pos.nPos, 0);
    d_ShpAtt(E);
}

TEST(ShpCatSel, AcrossLevels) {
    Quiet q;
    spcSHP S;
    int n[3] = {3, 0, 2};
    for (int l = 0; l < 3; ++l) {
        m_ShpAtt(&S.AShp[l], 3);
        Fill(&S.AShp[l], n[l], 100.0f * l);
    }
    S.nLev = S.nAllLev = 3;
    attShp D;
    m_ShpAtt(&D, 4);
    // A preset count shows that the destination is emptied before the selected rows are appended.
    D.nShp = 2;  // emptied first
    // The entries pair level and row: (2, 1), (0, 0), (0, 2).
    int ix[3] = {1, 0, 2};
    uint8_t lev[3] = {2, 0, 0};
    ixlArr cans;
    cans.Ix = ix;
    cans.Lev = lev;
    cans.nEnt = 3;
    dimImgSpc dim;
    int saved = bDISP;
    bDISP = 2;
    std::string out = kt::CaptureStdout([&] { u_ShpSpcCatSel(S, cans, dim, &D); });
    bDISP = saved;
    EXPECT_EQ(out, "u_ShpSpcCatSel on 3 cans...done");
    EXPECT_EQ(D.nShp, 3);
    EXPECT_EQ(D.Pos.nPos, 3);
    ExpectSameFiled(S.AShp[2], 1, D, 0);
    ExpectSameFiled(S.AShp[0], 0, D, 1);
    ExpectSameFiled(S.AShp[0], 2, D, 2);

    cans.nEnt = 0;
    u_ShpSpcCatSel(S, cans, dim, &D);
    EXPECT_EQ(D.nShp, 0);
    EXPECT_EQ(D.Pos.nPos, 0);

    // With three levels, level 3 is rejected before any row is read.
    lev[0] = 3;
    cans.nEnt = 1;
    EXPECT_STOP(u_ShpSpcCatSel(S, cans, dim, &D), 1, "level 3 of entry 0 outside 0..2");
    // Level 1 holds no shapes, so even row 1 falls outside the empty range 0..-1.
    lev[0] = 1;  // a level without shapes
    EXPECT_STOP(u_ShpSpcCatSel(S, cans, dim, &D), 1, "u_ShpApnd1: shape 1 outside 0..-1");
    d_ShpAtt(D);
    d_SHPspc(S);
}

TEST(ShpBoxes, BoxesOfSelectedShapes) {
    Quiet q;
    bonDet B;
    m_BonDet(&B, 40);
    B.nBon = 3;
    for (int b = 0; b < 3; ++b) {
        B.Top[b] = (int16_t)(10 * b + 1);
        B.Bot[b] = (int16_t)(10 * b + 2);
        B.Lef[b] = (int16_t)(10 * b + 3);
        B.Rit[b] = (int16_t)(10 * b + 4);
    }
    attShp A;
    m_ShpAtt(&A, 3);
    A.nShp = 3;
    A.IxBon[0] = 2;
    A.IxBon[1] = 0;
    A.IxBon[2] = 1;
    // Shape 1 has 0 in both x and y and gets no box. Shape 0 (boundary 2) and shape 2 (boundary 1)
    // give two boxes, each carrying its x and y as its two aspect values.
    float x[3] = {0.5f, 0, 0};
    float y[3] = {0, 0, 0.25f};
    bbxLcoo L;
    m_BboxLcoo(&L, 3, 2);
    f_ShpCombAsBbox(B, x, y, A, &L);
    EXPECT_EQ(L.nBox, 2);
    EXPECT_EQ(L.Top[0], 21);
    EXPECT_EQ(L.Rit[0], 24);
    EXPECT_EQ(L.Lef[1], 13);
    EXPECT_EQ(L.Asp[0], 0.5f);
    EXPECT_EQ(L.Asp[1], 0.0f);
    EXPECT_EQ(L.Asp[3], 0.25f);

    A.IxBon[2] = 5;
    // Boundary 5 does not exist among the record's three boundaries.
    EXPECT_STOP(f_ShpCombAsBbox(B, x, y, A, &L), 1, "boundary 5 of shape 2 outside 0..2");
    bbxLcoo One;
    m_BboxLcoo(&One, 3, 1);
    // A list made for one aspect per box cannot take the two values, x and y.
    EXPECT_STOP(f_ShpCombAsBbox(B, x, y, A, &One), 1, "f_ShpCombAsBbox: nAsp of bboxes not equal 2");
    d_BboxLcoo(One);
    d_BboxLcoo(L);
    d_ShpAtt(A);
    d_BonDet(B);
}

TEST(ShpPrinters, SpaceCountAndGram) {
    spcSHP S;
    S.nLev = 2;
    S.ntShp = 13;
    S.Nshp[0] = 12;
    S.Nshp[1] = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { DispShpSpcCount(S, "img"); }),
              "ShpSpcCount    img (ntShp    13):   12    1 \n");
    float g[12] = {0, 1.5f, 2.4f, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    shpStrFine F;
    // The values print rounded to integers, so 1.5 and 2.4 both appear as 2. The star follows
    // entry ixDrop 2, and gap1 and gap2 are printed after "angs".
    F.ixDrop = 2;
    F.gap1 = 3;
    F.gap2 = 5;
    EXPECT_EQ(kt::CaptureStdout([&] { DispShpGori12(g, F, "x"); }),
              "\t   0     2     2 *   3     4     5     6     7     8     9    10    11  "
              ". angs  3  5\n");
}

TEST(ShpPrinters, AttributeSets) {
    Quiet q;
    attShp A;
    m_ShpAtt(&A, 3);
    // Rib holds 0, 1 and 2: it prints minimum, mean and maximum, two non-zero values of three, and
    // the share 0.667.
    for (int i = 0; i < 3; ++i) A.GeoHol.F[GHL_Rib][i] = (float)i;
    EXPECT_EQ(kt::CaptureStdout([&] { DispShpGeoHol(A.GeoHol, 3, "Hol"); }),
              "Hol\nRib  0.000 ..  1.000 ..  2.000     nnz    2 [0.667]\n"
              "Elo  0.000 ..  0.000 ..  0.000     nnz    0 [0.000]\n"
              "AgX  0.000 ..  0.000 ..  0.000     nnz    0 [0.000]\n");
    std::string out = kt::CaptureStdout([&] { DispShpStrOri(A.Scors, 3, "Cors"); });
    EXPECT_EQ(out.rfind("-----  Cors  -----\n", 0), 0u);
    EXPECT_NE(out.find("Nil"), std::string::npos);  // headings come from the set's labels
    out = kt::CaptureStdout([&] { DispShpRadSeg(A.Ras, 3, "Ras"); });
    size_t hull = out.find("-----   ShpHull   -----"), steh = out.find("Stehend:"),
           lieg = out.find("Liegend:");
    ASSERT_NE(lieg, std::string::npos);
    EXPECT_LT(hull, out.find("Riss"));
    EXPECT_LT(out.find("Riss"), steh);
    EXPECT_LT(steh, out.find("OpnUpw"));
    EXPECT_LT(lieg, out.find("OpnLef"));
    out = kt::CaptureStdout([&] { DispShpBasics(A.Basic, 3, "Bas"); });
    EXPECT_EQ(out.rfind("----- Bas -----\n", 0), 0u);
    EXPECT_NE(out.find("LowS"), std::string::npos);
    d_ShpAtt(A);
}

TEST(ShpPrinters, ShareStatisticsAndCounts) {
    Quiet q;
    attShp A;
    m_ShpAtt(&A, 2);
    A.nShp = 2;
    // ShrKrv holds SHPNKRV values per shape. Shape 0 puts 1 in the first class and shape 1 splits
    // 0.5 and 0.5, giving sums 1.5 and 0.5 and means 0.75 and 0.25.
    A.ShrKrv[0] = 1;
    A.ShrKrv[SHPNKRV] = 0.5f;
    A.ShrKrv[SHPNKRV + 1] = 0.5f;
    std::string z8 = "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 \n";
    EXPECT_EQ(kt::CaptureStdout([&] { DispShpSpekStat(A, "x"); }),
              "Sum  1.500 0.500 0.000 0.000 0.000 \n"
              "Men  0.750 0.250 0.000 0.000 0.000 \n"
              "MMM\n"
              "\tMin 0.500 0.000 0.000 0.000 0.000 \n"
              "\tMen 0.750 0.250 0.000 0.000 0.000 \n"
              "\tMax 1.000 0.500 0.000 0.000 0.000 \n"
              "MMMD\n\tMin " + z8 + "\tMen " + z8 + "\tMax " + z8);
    std::string out = kt::CaptureStdout([&] { DispShpNumFet(A.NumFet, 2, "Num"); });
    EXPECT_EQ(out.rfind("----- Num -----\n", 0), 0u);
    EXPECT_NE(out.find("Rib"), std::string::npos);
    d_ShpAtt(A);
}
