// Shapes of one level and of the pyramid: the five filters, the row a
// described boundary gets, the capacity stop, per-level contrast and the best
// level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "ShpLevFix.h"
#include "testutil/TestUtil.h"

using shptest::bonSpec;
using shptest::Lvl;
using shptest::seg;
using shptest::Shp;

namespace {

// A square of four straights around (20, 20), 20 long, each 10 from the pole.
const seg kE = {20, 30, 20, 1.5f, 1, 1};
// kN and kS run at rows 10 and 30 with orientation 0, and kE and kW stand at columns 30 and 10, so
// the square lies exactly on the default bonSpec box of rows and columns 10..30.
const seg kN = {10, 20, 20, 0, 1, 1};
// kW leans at -1.5 against kE's 1.5; SquareOfStraightsOnly reads this opposite lean of the two
// standing sides as opening downward.
const seg kW = {20, 10, 20, -1.5f, 1, 1};
const seg kS = {30, 20, 20, 0, 1, 1};

}  // namespace

// One 30-long straight of orientation 0 on a boundary of perimeter 100 and area 300 is the
// smallest case that still passes every filter, so each attribute can be checked against a hand
// value.
TEST(ShpLev, OneHorizontalStraight) {
    Lvl L;
    bonSpec b;
    b.peri = 100;
    b.area = 300;
    // The seg is row 15, column 25, length 30, orientation 0, straightness 1 and smoothness 1, so
    // AntS below is 30 / 100 = 0.3 and AntA is 0 because there is no arc.
    L.Add(b, {}, {{15, 25, 30, 0, 1, 1}});
    Shp S;
    L.Run(&S.A);
    attShp& A = S.A;
    ASSERT_EQ(A.nShp, 1);
    EXPECT_FLOAT_EQ(A.Basic.F[BAS_AntS][0], 0.3f);
    EXPECT_FLOAT_EQ(A.Basic.F[BAS_AntA][0], 0.0f);
    EXPECT_FLOAT_EQ(A.Basic.F[BAS_BisS][0], 1.0f);
    // Orientation 0 gives full membership only to the horizontal coarse class; every other class
    // must stay exactly 0.
    for (int c = 0; c < SOR_N; ++c) EXPECT_EQ(A.Scors.F[c][0], c == SOR_Hor ? 1.0f : 0.0f) << c;
    EXPECT_EQ(A.NlonArc[0], 0);
    EXPECT_EQ(A.NlonStr[0], 0);
    EXPECT_EQ(A.GeoPmv.F[GPM_Sptz][0], 0.0f);
    EXPECT_EQ(A.GeoPmv.F[GPM_Star][0], 0.0f);
    EXPECT_EQ(A.GeoPmv.F[GPM_Zzag][0], 8.0f);
    EXPECT_EQ(A.Ato.F[ATO_Ort][0], 0.0f);
    EXPECT_EQ(A.DomOri12[0], 255);
    // 2 x 30 / 100 = 0.6 > 0.4: Do1S = 1 x (0.2 / 0.3) / 0.7.
    EXPECT_NEAR(A.Basic.F[BAS_Do1S][0], 0.952381f, 1e-5);
    EXPECT_EQ(A.Basic.F[BAS_LowS][0], 0.0f);
    // A single segment: the pole is its point, every radius 0.
    EXPECT_EQ(A.Pol.R[0], 15);
    EXPECT_EQ(A.Pol.C[0], 25);
    // Positions are divided by the level size that Lvl's constructor sets, 64 x 64, giving 15 / 64
    // and 25 / 64.
    EXPECT_FLOAT_EQ(A.Pos.V[0], 15.0f / 64);
    EXPECT_FLOAT_EQ(A.Pos.H[0], 25.0f / 64);
    EXPECT_EQ(A.Ras.F[RAS_Rad][0], 0.0f);
    EXPECT_EQ(A.Ras.F[RAS_Elo][0], 0.0f);
    EXPECT_EQ(A.Ras.F[RAS_Ron][0], 0.0f);
    // Row bookkeeping, colour and area.
    EXPECT_EQ(A.IxCrv[0], 0);
    EXPECT_EQ(A.IxBon[0], 0);
    EXPECT_EQ(A.NumFet.F[NUM_NsArc][0], 0);
    EXPECT_EQ(A.NumFet.F[NUM_NsStr][0], 1);
    // AreRel and cvg both divide the area 300 by the level's 64 x 64 pixels; with a single shape
    // the coverage equals that one share.
    EXPECT_FLOAT_EQ(A.AreRel[0], 300.0f / (64 * 64));
    EXPECT_FLOAT_EQ(A.cvg, 300.0f / (64 * 64));
    // The colour is taken from bonSpec's default rgb {51, 102, 255} and scaled to 0..1, so green
    // is 102 / 255.
    EXPECT_FLOAT_EQ(A.RGB.G[0], 102 / 255.0f);
    EXPECT_EQ(A.Nul[0], 0);
    // The shape has no arc, so every side records -1 as its arc row.
    for (int i = 0; i < SHPNSIDE; ++i) EXPECT_EQ(A.SidArc[i], -1);
}

// -1.1781 is about -3pi/8, which lies on the border between the vertical and the second-diagonal
// classes; the test requires that it count fully as vertical and not at all as diagonal.
TEST(ShpLev, StraightAtTheAxisEdgeIsVertical) {
    Lvl L;
    L.Add(bonSpec(), {}, {{15, 25, 30, -1.1781f, 1, 1}});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    EXPECT_EQ(S.A.Scors.F[SOR_Vrt][0], 1.0f);
    EXPECT_EQ(S.A.Scors.F[SOR_Dg2][0], 0.0f);
}

TEST(ShpLev, FourStraightsInOneBin) {
    Lvl L;
    L.Add(bonSpec(), {},
          {{10, 10, 10, 1.5f}, {10, 30, 12, 1.5f}, {30, 10, 14, -1.5f}, {30, 30, 8, 1.55f}});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    EXPECT_EQ(S.A.DomOri12[0], 0);
    EXPECT_EQ(S.A.Sfine.F[SFN_Uni][0], 1.0f);
    EXPECT_EQ(S.A.Sfine.F[SFN_Vrt][0], 1.0f);
    EXPECT_EQ(S.A.Sfine.F[SFN_Hor][0], 0.0f);
    EXPECT_EQ(S.A.Scors.F[SOR_Vrt][0], 1.0f);
}

// The longest of equal segments decides which straightness Do1S takes.
TEST(ShpLev, LongestOfEqualStraights) {
    struct Case {
        std::vector<float> strness;  // straightness per straight, all 40 long
        float want;                  // straightness of the one taken as longest
    };
    // With two straights of equal length 40, the second one's straightness 0.9 is used. When a
    // third straight of the same length is added, the first one's 0.2 is used instead.
    const Case cases[] = {{{0.2f, 0.9f}, 0.9f}, {{0.2f, 0.9f, 0.5f}, 0.2f}};
    for (const Case& c : cases) {
        Lvl L;
        bonSpec b;
        b.peri = 100;
        // npx 300 replaces the default pixel count, while the area keeps its default 400.
        b.npx = 300;
        // Add takes initializer lists, so the number of straights chooses between two literal
        // calls.
        if (c.strness.size() == 2)
            L.Add(b, {}, {{10, 10, 40, 0, c.strness[0]}, {30, 10, 40, 0, c.strness[1]}});
        else
            L.Add(b, {},
                  {{10, 10, 40, 0, c.strness[0]},
                   {30, 10, 40, 0, c.strness[1]},
                   {20, 40, 40, 1.5f, c.strness[2]}});
        Shp S;
        L.Run(&S.A);
        ASSERT_EQ(S.A.nShp, 1);
        // c = 2 x 40 / 100 = 0.8: Do1S = S x (0.4 / 0.3) / 0.7.
        EXPECT_NEAR(S.A.Basic.F[BAS_Do1S][0], c.want * (0.4f / 0.3f) / 0.7f, 1e-5)
            << c.strness.size() << " straights";
    }
}

TEST(ShpLev, PointednessOfOneArcAboveOneStraight) {
    Lvl L;
    bonSpec b;
    b.top = 0;
    b.bot = 40;
    b.lef = 0;
    b.rit = 20;
    // The box is 40 rows high and 20 columns wide. The arc (length 10, curvature 0.5) sits at row
    // 10 and the straight (length 30) at row 30, 20 rows apart. With perimeter 80 their shares are
    // 10/80 and 30/80.
    L.Add(b, {{10, 10, 10, 1.57f, 0.5f}}, {{30, 10, 30, 0}});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    // Aspect 2; (30 - 10) / (40 / 2).
    EXPECT_FLOAT_EQ(S.A.GeoPmv.F[GPM_Sptz][0], 1.0f);
    // Half the longest (30) is 15: the arc (10) is not long, the straight is.
    EXPECT_EQ(S.A.NlonArc[0], 0);
    EXPECT_EQ(S.A.NlonStr[0], 1);
    // AntA 10/80, AntS 30/80: BisS = AntS / (AntA / 3).
    EXPECT_FLOAT_EQ(S.A.Basic.F[BAS_BisS][0], (30.0f / 80) / ((10.0f / 80) / 3));
}

TEST(ShpLev, SquareOfStraightsOnly) {
    Lvl L;
    // Each side lies 10 from the pole (20, 20), so all radii are equal. That gives Ron 1 and Rad =
    // 10 over half the 64 side.
    L.Add(bonSpec(), {}, {kE, kN, kW, kS});
    Shp S;
    L.Run(&S.A);
    attShp& A = S.A;
    ASSERT_EQ(A.nShp, 1);
    EXPECT_EQ(A.Ras.F[RAS_Riss][0], 0.0f);
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_Rad][0], 10.0f / 32);  // half of the shorter side 64
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_Ron][0], 1.0f);        // all radii equal
    EXPECT_EQ(A.Ras.F[RAS_Elo][0], 0.0f);              // 10 below 0.75 x 80 / 4
    // There are no arcs, so each side has arc -1 and Bogn 0. Straight i lands on side i only
    // because kE, kN, kW and kS follow the side order.
    for (int i = 0; i < SHPNSIDE; ++i) {
        EXPECT_EQ(A.SidArc[i], -1);
        EXPECT_EQ(A.SidStr[i], i);  // E, N, W, S were added in side order
        EXPECT_EQ(A.Bogn.F[i][0], 0.0f);
    }
    // Both standing sides 20 long on a box 20 high; they lean opposite ways.
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_SteUgf][0], 1.0f);
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_LigUgf][0], 1.0f);
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_LigEng][0], 1.0f);
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_OpnDow][0], 1.0f);  // west -1.5, east 1.5
    EXPECT_EQ(A.Ras.F[RAS_OpnUpw][0], 0.0f);
}

TEST(ShpLev, SideRowsCountInTheLevelRecords) {
    Lvl L;
    // The first shape takes arc row 0 and straight row 0, so the second shape's rows start at 1.
    // This shows that side entries index the whole level's arrays, not rows counted per shape.
    L.Add(bonSpec(), {{20, 20, 5, 0}}, {{20, 20, 5, 0}});  // a first shape
    // The arc at column 35 lies east of the box centre (20, 20), so it becomes the east side's
    // arc.
    L.Add(bonSpec(), {{20, 35, 10, 0, 0.5f}}, {kE, kN, kW, kS});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 2);
    // Side entries are stored SHPNSIDE per shape, so the second shape's entries begin at offset
    // SHPNSIDE.
    const int16_t* sa = S.A.SidArc + SHPNSIDE;
    const int16_t* ss = S.A.SidStr + SHPNSIDE;
    EXPECT_EQ(sa[SHPSIDE_E], 1);  // the second arc of the level
    EXPECT_EQ(sa[SHPSIDE_N], -1);
    EXPECT_EQ(ss[SHPSIDE_E], 1);  // straights 1..4 of the level
    EXPECT_EQ(ss[SHPSIDE_S], 4);
}

TEST(ShpLev, TwoArcsAtEqualDistance) {
    Lvl L;
    // The arcs at columns 10 and 30 on row 20 lie 10 on either side of the pole, so the radii are
    // equal. Arc 0 is the west side and arc 1 the east side.
    L.Add(bonSpec(), {{20, 10, 10, 3.14f, 0.5f}, {20, 30, 10, 0, 0.5f}}, {});
    Shp S;
    L.Run(&S.A);
    attShp& A = S.A;
    ASSERT_EQ(A.nShp, 1);
    EXPECT_FLOAT_EQ(A.Ras.F[RAS_Ron][0], 1.0f);
    EXPECT_EQ(A.Ras.F[RAS_Riss][0], 0.0f);
    // East and west are arcs without straights; north and south are empty.
    EXPECT_EQ(A.SidArc[SHPSIDE_E], 1);
    EXPECT_EQ(A.SidArc[SHPSIDE_W], 0);
    EXPECT_EQ(A.SidArc[SHPSIDE_N], -1);
    EXPECT_EQ(A.Bogn.F[BGN_Rit][0], 1.0f);
    EXPECT_EQ(A.Bogn.F[BGN_Lef][0], 1.0f);
    EXPECT_EQ(A.Bogn.F[BGN_Top][0], 0.0f);
    EXPECT_EQ(A.Bogn.F[BGN_Bot][0], 0.0f);
}

TEST(ShpLev, ArcBeyondAShorterStraight) {
    Lvl L;
    // North: an arc at row 5 above a straight at row 10 (pole at row 20 or so).
    L.Add(bonSpec(), {{5, 20, 40, 1.57f, 0.5f}}, {kE, kN, kW, kS});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    EXPECT_EQ(S.A.SidArc[SHPSIDE_N], 0);
    // The north arc is 40 long and the north straight kN is 20 long, giving Bogn 1 - 20 / 40 =
    // 0.5.
    EXPECT_FLOAT_EQ(S.A.Bogn.F[BGN_Top][0], 1 - 20.0f / 40);
}

TEST(ShpLev, Filters) {
    struct Case {
        const char* what;
        bonSpec b;
        std::vector<seg> strs;
        prmShpChar P;
        int want;
    };
    std::vector<Case> cases;
    // Each case starts from the default boundary, the straights kE and kN and default parameters;
    // the lambda then changes only what the case tests.
    auto add = [&](const char* w, int want, auto edit) {
        Case c{w, bonSpec(), {kE, kN}, prmShpChar(), want};
        edit(c);
        cases.push_back(c);
    };
    add("plain", 1, [](Case&) {});
    // The pixel limits are inclusive: npx equal to minPix or maxPix passes, and one pixel beyond
    // either limit drops the shape.
    add("at minPix", 1, [](Case& c) { c.b.npx = c.P.minPix; });
    add("below minPix", 0, [](Case& c) { c.b.npx = c.P.minPix - 1; });
    add("at maxPix", 1, [](Case& c) { c.b.npx = c.P.maxPix; });
    add("above maxPix", 0, [](Case& c) { c.b.npx = c.P.maxPix + 1; });
    add("contrast at minCtr", 1, [](Case& c) { c.P.minCtr = 9; c.b.ctr = 9; });
    add("contrast below minCtr", 0, [](Case& c) { c.P.minCtr = 9; c.b.ctr = 8; });
    // With inclBord 0 a border value of 1 already drops the shape. Mode 1 accepts up to 4 but not
    // 5, and mode 4 accepts even 255.
    add("border 1, mode 0", 0, [](Case& c) { c.b.bord = 1; });
    add("border 4, mode 1", 1, [](Case& c) { c.b.bord = 4; c.P.inclBord = 1; });
    add("border 5, mode 1", 0, [](Case& c) { c.b.bord = 5; c.P.inclBord = 1; });
    add("border 255, mode 4", 1, [](Case& c) { c.b.bord = 255; c.P.inclBord = 4; });
    // npx 500 keeps the pixel filter from deciding, so only the missing segments can drop this
    // shape.
    add("no segments", 0, [](Case& c) { c.strs.clear(); c.b.npx = 500; });
    // The two straights exceed a segment maximum of 1.
    add("above maxNseg", 0, [](Case& c) { c.P.maxNseg = 1; });
    add("smoothness at minSmo", 1, [](Case& c) {
        // Both straights are 20 long, so their average smoothness is 0.25, exactly minSmo, and it
        // passes. In the next case the average is 0.245, which falls below minSmo.
        c.P.minSmo = 0.25f;
        c.strs[0].smo = 0.2f;
        c.strs[1].smo = 0.3f;
    });
    add("smoothness below minSmo", 0, [](Case& c) {
        c.P.minSmo = 0.25f;
        c.strs[0].smo = 0.2f;
        c.strs[1].smo = 0.29f;
    });
    add("smoothness not a number", 1, [](Case& c) { c.strs[0].smo = NAN; });
    for (const Case& c : cases) {
        Lvl L;
        // A case may clear the straights, so the list is rebuilt with an explicit count.
        if (c.strs.size() == 2)
            L.Add(c.b, {}, {c.strs[0], c.strs[1]});
        else
            L.Add(c.b, {}, {});
        Shp S;
        // Each case runs with its own parameters rather than the defaults.
        L.Run(&S.A, c.P);
        EXPECT_EQ(S.A.nShp, c.want) << c.what;
    }
}

TEST(ShpLev, FullRecordKeepsItsShapesAndWarnsOnce) {
    // Three boundaries go into a record of 2 rows and then of 1 row. The first cap shapes are kept
    // in order, and the warning is printed once rather than once per dropped shape.
    for (int cap : {2, 1}) {
        Lvl L;
        L.Add(bonSpec(), {}, {kE});
        L.Add(bonSpec(), {}, {kN});
        L.Add(bonSpec(), {}, {kE});
        Shp S(cap);
        std::string out = kt::CaptureStdout([&] { L.Run(&S.A); });
        EXPECT_EQ(S.A.nShp, cap);
        EXPECT_EQ(S.A.Pos.nPos, cap);
        // The last kept row comes from partition row cap - 1, so the kept rows were not
        // overwritten by later shapes.
        EXPECT_EQ(S.A.IxCrv[cap - 1], cap - 1);
        EXPECT_EQ(out,
                  "WWWWWWWWWWWWWWarning: SHP1LEV: shape store of the level full; the shapes it "
                  "holds are kept.\n");
    }
}

TEST(ShpLev, LevelWithoutPartitionRows) {
    Lvl L;
    Shp S;
    // A stale count of 5 must be reset to 0 when the level has no partition rows.
    S.A.nShp = 5;
    std::string out = kt::CaptureStdout([&] {
        // bDISP is global, so it is saved and restored to keep this test's printing level out of
        // later tests.
        int keep = bDISP;
        bDISP = 2;
        L.Run(&S.A);
        bDISP = keep;
    });
    EXPECT_EQ(S.A.nShp, 0);
    EXPECT_EQ(S.A.cvg, 0.0f);
    // The quotient 0 / 0 prints as a not-a-number.
    EXPECT_NE(out.find("Described   0/   0 ["), std::string::npos) << out;
    EXPECT_NE(out.find("nan] from partitioned bons.\n"), std::string::npos) << out;
}

TEST(ShpLev, MissingBoxesAbort) {
    Lvl L;
    // Clearing the flag that Lvl's constructor sets makes SHP1LEV refuse the level before reading
    // any box.
    L.B.bBbox = 0;
    Shp S;
    EXPECT_ABORT(L.Run(&S.A), "SHP1LEV: bBbox=0: forget to run f_BonBbox\\?");
}

// ---------------------------------------------------------------- pyramid

namespace {

// A pyramid of nLev levels, each a Lvl, viewed as the boundary and partition
// spaces SHPSPC takes.
struct Pyr {
    // Pyr owns these levels and deletes them in its destructor.
    std::vector<Lvl*> L;
    spcBON B;
    spcCVP C;
    spcSHP S;
    dimImgSpc D;
    // Every level is 64 x 64 with 4096 pixels, so the coverages in the tests are areas over 4096.
    // m_SHPspc sizes the shape space from D.
    explicit Pyr(int nLev) {
        for (int l = 0; l < nLev; ++l) L.push_back(new Lvl());
        D.nLev = nLev;
        for (int l = 0; l < nLev; ++l) {
            D.szLev[l][0] = D.szLev[l][1] = 64;
            D.nPix[l] = 64 * 64;
        }
        D.typ = 1;
        m_SHPspc(&S, D);
    }
    // The shape space is released before the levels whose records fed it.
    ~Pyr() {
        d_SHPspc(S);
        for (Lvl* p : L) delete p;
    }
    // Each level's boundary, arc, straight and partition records are assigned to slot l of the
    // spaces before SHPSPC runs over all levels.
    void Run(prmShpChar P = prmShpChar()) {
        for (size_t l = 0; l < L.size(); ++l) {
            B.Bon[l] = L[l]->B;
            C.AArc[l] = L[l]->AArc;
            C.AStr[l] = L[l]->AStr;
            C.Ogz[l] = L[l]->O;
        }
        B.nLev = B.nAllLev = (uint8_t)L.size();
        C.nLev = (int)L.size();
        SHPSPC(B, C, D, &S, P, prmShpAbst());
        // The spaces only borrowed the levels' arrays.
        B = spcBON();
        C = spcCVP();
    }
};

}  // namespace

TEST(ShpSpc, ContrastPerLevelFromTheThreshold) {
    Pyr P(2);
    P.L[0]->B.Ctr.low = 20;  // minimum contrast 5
    P.L[1]->B.Ctr.low = 6;   // 6 / 4 = 1, raised to 2
    // On each level, boundary 0 is one below that level's minimum contrast and boundary 1 meets
    // it, so each level keeps only boundary 1.
    for (uint8_t c : {4, 5}) {
        bonSpec b;
        b.ctr = c;
        P.L[0]->Add(b, {}, {kE});
    }
    for (uint8_t c : {1, 2}) {
        bonSpec b;
        b.ctr = c;
        P.L[1]->Add(b, {}, {kE});
    }
    prmShpChar prm;
    prm.minCtr = 0;  // replaced per level
    P.Run(prm);
    EXPECT_EQ(P.S.nLev, 2);
    EXPECT_EQ(P.S.Nshp[0], 1);
    EXPECT_EQ(P.S.Nshp[1], 1);
    EXPECT_EQ(P.S.AShp[0].IxBon[0], 1);
    EXPECT_EQ(P.S.AShp[1].IxBon[0], 1);
    // ntShp is the sum of the per-level counts, 1 + 1.
    EXPECT_EQ(P.S.ntShp, 2);
}

TEST(ShpSpc, CoverageAndFirstBestLevel) {
    Pyr P(3);
    bonSpec small, big;
    small.area = 100;
    big.area = 300;
    P.L[0]->Add(small, {}, {kE});
    P.L[1]->Add(small, {}, {kE});
    P.L[1]->Add(small, {}, {kN});
    P.L[2]->Add(big, {}, {kW});
    P.Run();
    EXPECT_FLOAT_EQ(P.S.cvg[0], 100.0f / 4096);
    // Level 1's two small boundaries add up to 100 + 100 = 200 over 4096.
    EXPECT_FLOAT_EQ(P.S.cvg[1], 200.0f / 4096);
    EXPECT_FLOAT_EQ(P.S.cvg[2], 300.0f / 4096);
    // Level 2's 300 beats 200 and 100, so it is the best level.
    EXPECT_EQ(P.S.levBest, 2);
    EXPECT_FLOAT_EQ(P.S.cvgBest, 300.0f / 4096);

    Pyr Q(3);
    Q.L[0]->Add(small, {}, {kE});
    // Levels 1 and 2 both cover 300 / 4096; the tie goes to the lower level.
    Q.L[1]->Add(big, {}, {kE});
    Q.L[2]->Add(big, {}, {kE});
    Q.Run();
    EXPECT_EQ(Q.S.levBest, 1);  // the first of two equal coverages
}

TEST(ShpSpc, RerunReplacesTheResults) {
    Pyr P(1);
    P.L[0]->Add(bonSpec(), {}, {kE});
    P.Run();
    P.Run();
    // After a second run the count is still 1, not 2, so a rerun replaces the earlier results
    // instead of adding to them.
    EXPECT_EQ(P.S.Nshp[0], 1);
    EXPECT_EQ(P.S.ntShp, 1);
}

TEST(ShpSpc, SpaceTooSmallStops) {
    Pyr P(1);
    // D claims two levels while the shape space was made for one, so SHPSPC stops with the message
    // below.
    P.D.nLev = 2;
    EXPECT_STOP(P.Run(), 1, "SHPSPC: 2 levels, the shape space holds 1");
}

TEST(ShpLev, RibbonOfTwoParallelStraights) {
    Lvl L;
    bonSpec b;
    b.peri = 100;
    L.Add(b, {}, {{10, 20, 30, 0.1f, 1, 1}, {30, 20, 20, 0.05f, 1, 1}});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    // AgX is the angle between the orientations, 0.1 - 0.05 = 0.05, so Rib = 1 - 2 x 0.05 = 0.9.
    const float agx = 0.1f - 0.05f;
    EXPECT_NEAR(S.A.GeoHol.F[GHL_AgX][0], agx, 1e-5);
    EXPECT_FLOAT_EQ(S.A.GeoHol.F[GHL_Elo][0], 0.5f);
    EXPECT_NEAR(S.A.GeoHol.F[GHL_Rib][0], 1 - 2 * agx, 1e-5);
    // The ribbon orientation 0.075 is the mean of 0.1 and 0.05.
    EXPECT_NEAR(S.A.GeoHol.F[GHL_Ori][0], 0.075f, 1e-5);
    // Memberships of the ribbon orientation: mostly horizontal, a little +diagonal.
    const float x = 0.075f / 1.5707963f;
    EXPECT_NEAR(S.A.OriAx4[2], (0.5f - x) / 0.5f, 1e-5);
    EXPECT_NEAR(S.A.OriAx4[1], 1 - (0.5f - x) / 0.5f, 1e-5);
    EXPECT_EQ(S.A.OriAx4[0], 0.0f);
}

TEST(ShpLev, RoughStraightsMakeNoRibbon) {
    Lvl L;
    // This is the ribbon pair again, except that the first straight's smoothness is 0.3. The test
    // expects no ribbon, a NaN orientation and no axis membership.
    L.Add(bonSpec(), {}, {{10, 20, 30, 0.1f, 1, 0.3f}, {30, 20, 20, 0.05f, 1, 1}});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    EXPECT_EQ(S.A.GeoHol.F[GHL_Rib][0], 0.0f);
    EXPECT_TRUE(std::isnan(S.A.GeoHol.F[GHL_Ori][0]));
    for (int i = 0; i < SHPNAX4; ++i) EXPECT_EQ(S.A.OriAx4[i], 0.0f);
}

TEST(ShpLev, ThreeArcsFillCurvatureAndDirectionShares) {
    Lvl L;
    bonSpec b;
    b.peri = 60;
    // Curvatures 0.5 (class 3, sector of direction pi/2 = 2) and 0.15 (class 0).
    L.Add(b, {{10, 20, 10, 1.5708f, 0.5f}, {30, 20, 10, 1.5708f, 0.5f}, {20, 10, 20, 3.1416f, 0.15f}},
          {});
    Shp S;
    L.Run(&S.A);
    ASSERT_EQ(S.A.nShp, 1);
    const float* krv = S.A.ShrKrv;
    // Shares are taken by length. The two 10-long arcs of curvature 0.5 give 20 of 40, and the
    // 20-long arc of curvature 0.15 gives the other 20.
    EXPECT_FLOAT_EQ(krv[SHPKRV_OBT], 0.5f);
    EXPECT_FLOAT_EQ(krv[SHPKRV_BI4], 0.5f);
    // Equal leading classes: the first (Obt) leads, d = 0.
    EXPECT_EQ(S.A.ArcKrv.F[AKR_Obt][0], 0.0f);
    // Only the two arcs of curvature 0.5 reach a sector: 20 of 40 in sector 2.
    EXPECT_FLOAT_EQ(S.A.ShrDir[0], 0.5f);
    EXPECT_EQ(S.A.ShrDir[1], 0.0f);
    EXPECT_FLOAT_EQ(S.A.ArcDir.F[ADR_Upp][0], 1.0f);
    // AntA is the arc length 40 over the perimeter 60. Do1A is 20 / 60, the length of one of the
    // two equal classes.
    EXPECT_FLOAT_EQ(S.A.Basic.F[BAS_AntA][0], 40.0f / 60);
    EXPECT_FLOAT_EQ(S.A.Basic.F[BAS_Do1A][0], 20.0f / 60);
}

TEST(ShpLev, SegmentMaximumIsLimited) {
    Lvl L;
    L.Add(bonSpec(), {}, {kE, kN, kW});
    Shp S;
    prmShpChar P;
    // Three straights against a maximum of 2 make the run print the limit and yield no shape.
    P.maxNseg = 2;
    const std::string out = kt::CaptureStdout([&] { L.Run(&S.A, P); });
    EXPECT_EQ(out, "SHP1LEV: mxnSeg limited to 2\n");
    EXPECT_EQ(S.A.nShp, 0);
}
