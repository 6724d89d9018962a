// Focus box: derived values and the focus level count, the presets, boxes
// from boundaries and box lists, the bounds checks, the set-up from an
// architecture, the focus records and their printers.
#include "F_SEARCH/FocAnf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "desc/DescTest.h"
#include "search/FocFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// Image size as rows then columns, used by the tests as the whole image the focus boxes lie in.
const int kSz[2] = {480, 640};

// The table fixes where the level count steps up as the smaller side of the box doubles: below 34
// one level, then 34, 68, 136 and 272 each add one; the 400 x 34 row gets the same 2 as 34 x 100,
// so the width alone does not decide.
TEST(FocLoc, LevelCountFollowsTheSmallerSide) {
    struct Case {
        int h, w, nLev;
    } cases[] = {{15, 100, 1},  {16, 100, 1},  {17, 100, 1},  {33, 100, 1},  {34, 100, 2},
                 {67, 100, 2},  {68, 100, 3},  {135, 400, 3}, {136, 400, 4}, {240, 320, 4},
                 {271, 400, 4}, {272, 400, 5}, {543, 600, 5}, {400, 34, 2},  {1, 1, 1}};
    // The image is held larger than every box, so only the box sides vary between the cases.
    int big[2] = {1000, 1000};
    for (const Case& c : cases) {
        focLoc L;
        i_FocLoc(0, c.h, 0, c.w, big, &L);
        EXPECT_EQ(L.nLevFoc, c.nLev) << c.h << " x " << c.w;
    }
    // The doubling goes on past the table: 1088 is 34 x 32, five doublings above 34, so 2 + 5 = 7
    // levels; 4352 is 34 x 128, so 2 + 7 = 9.
    int huge[2] = {10000, 10000};
    focLoc L;
    i_FocLoc(0, 1088, 0, 2000, huge, &L);
    EXPECT_EQ(L.nLevFoc, 7);
    i_FocLoc(0, 4352, 0, 5000, huge, &L);
    EXPECT_EQ(L.nLevFoc, 9);
}

// Half the height and width, centred: 480 / 4 = 120 and 3 x 120 = 360 rows, 640 / 4 = 160 and 480
// columns; the area share is 0.5 x 0.5 = 0.25, and the smaller side 240 lies in 136..271, hence 4
// levels.
TEST(FocLoc, CentreQuarterOf480x640) {
    focLoc L;
    i_FocCenQrt(kSz, &L);
    EXPECT_EQ(L.top, 120);
    EXPECT_EQ(L.bot, 360);
    EXPECT_EQ(L.lef, 160);
    EXPECT_EQ(L.rit, 480);
    EXPECT_EQ(L.h, 240);
    EXPECT_EQ(L.w, 320);
    EXPECT_FLOAT_EQ(L.hRel, 0.5f);
    EXPECT_FLOAT_EQ(L.wRel, 0.5f);
    EXPECT_FLOAT_EQ(L.areRel, 0.25f);
    EXPECT_FLOAT_EQ(L.cenV, 0.5f);
    EXPECT_FLOAT_EQ(L.cenH, 0.5f);
    EXPECT_EQ(L.nLevFoc, 4);
    EXPECT_EQ(L.szIorig[0], 480);
    EXPECT_EQ(L.szIorig[1], 640);
}

// A fresh box marks its counts and the first original size as unset with -1, while the second size
// starts at 0.
TEST(FocLoc, ConstructedUnset) {
    focLoc L;
    EXPECT_EQ(L.nLevFoc, -1);
    EXPECT_EQ(L.nLev, -1);
    EXPECT_EQ(L.szIorig[0], -1);
    EXPECT_EQ(L.szIorig[1], 0);
}

// The widest box covers all 480 x 640, and its smaller side 480 lies in 272..543, hence 5 levels;
// the bounds check returning without a stop shows that bot and rit may equal the image sizes.
TEST(FocLoc, Presets) {
    int sz[2] = {480, 640};
    focLoc L;
    i_FocWidest(sz, &L);
    EXPECT_EQ(L.nLevFoc, 5);
    EXPECT_FLOAT_EQ(L.areRel, 1.0f);
    EXPECT_FLOAT_EQ(L.cenV, 0.5f);
    EXPECT_FLOAT_EQ(L.cenH, 0.5f);
    u_FocInImgBounds(L, sz);  // bot = rows and rit = cols are inside

    // Upper-left quarter, rows 0..240, so its vertical centre is 120 / 480 = 0.25.
    i_FocUppLef(sz, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({0, 240, 0, 320}));
    EXPECT_FLOAT_EQ(L.cenV, 0.25f);
    // Lower-right quarter, columns 320..640, so its horizontal centre is 480 / 640 = 0.75.
    i_FocLowRit(sz, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({240, 480, 320, 640}));
    EXPECT_FLOAT_EQ(L.cenH, 0.75f);

    // A third of 100 truncates to 33, giving sides 33..66 and 33 x 33; 33 is below 34, so one
    // level.
    int sq[2] = {100, 100};
    i_FocCenThd(sq, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({33, 66, 33, 66}));
    EXPECT_EQ(L.h, 33);
    EXPECT_EQ(L.w, 33);
    EXPECT_EQ(L.nLevFoc, 1);
}

// Index 1 takes the second entry of each side array, and the original size comes from the boundary
// map size.
TEST(FocLoc, BoxFromBoundaryAndBoxList) {
    std::vector<int16_t> top = {5, 10}, bot = {15, 30}, lef = {7, 20}, rit = {27, 60};
    bonDet B;
    B.Top = top.data();
    B.Bot = bot.data();
    B.Lef = lef.data();
    B.Rit = rit.data();
    B.nBon = 2;
    B.szM[0] = 120;
    B.szM[1] = 160;
    focLoc L;
    i_FocBon(B, 1, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({10, 30, 20, 60}));
    EXPECT_EQ(L.szIorig[0], 120);
    EXPECT_EQ(L.szIorig[1], 160);

    // Scaling up from level 2 multiplies by 2^2 = 4 (10 -> 40, 60 -> 240) and takes the original
    // size from the full image; level 0 leaves the sides as they are; a level above NLEVS fails an
    // assertion, and index 2 with only two boundaries stops with status 1.
    int full[2] = {480, 640};
    i_FocBonSclUp(B, 1, 0, full, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({10, 30, 20, 60}));
    i_FocBonSclUp(B, 1, 2, full, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({40, 120, 80, 240}));
    EXPECT_EQ(L.szIorig[0], 480);
    EXPECT_ABORT(i_FocBonSclUp(B, 1, 11, full, &L), "Assertion `lev<=NLEVS' failed");
    EXPECT_STOP(i_FocBon(B, 2, &L), 1, "i_FocBon: boundary 2 outside 0..1");

    // A box list gives the box of an index in the same way as a boundary, from int arrays instead
    // of int16 ones.
    std::vector<int> bt = {1, 2}, bb = {11, 22}, bl = {3, 4}, br = {33, 44};
    bbxL X;
    X.Top = bt.data();
    X.Bot = bb.data();
    X.Lef = bl.data();
    X.Rit = br.data();
    X.nBox = 2;
    X.szM[0] = 50;
    X.szM[1] = 60;
    i_FocBbox(X, 1, &L);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({2, 22, 4, 44}));
    EXPECT_EQ(L.szIorig[1], 60);
}

// Each case is outside the image or has a height or width of 0 or less; the first case is both,
// and it is the bounds message that is expected for it.
TEST(FocBounds, Messages) {
    struct Case {
        int t, b, l, r;
        const char* msg;
    } cases[] = {
        {-1, -1, 0, 10,
         "Specified focus location   \\[ -1   -1   0   10\\]   \\(top/bot/lef/rit\\) \n"
         "is not within image bounds \\[     480      640\\]\n"},
        {0, 481, 0, 640,
         "Specified focus location   \\[  0  481   0  640\\]   \\(top/bot/lef/rit\\) \n"
         "is not within image bounds \\[     480      640\\]\n"},
        {0, 480, 0, 641, "is not within image bounds"},
        {0, 480, -3, 640, "is not within image bounds"},
        {10, 10, 0, 10, "Focus too small \\[10 10 0 10\\] -> hgt/wth \\[0 10\\]   \\(top/bot/lef/rit\\)\n$"},
        {10, 20, 30, 29, "Focus too small \\[10 20 30 29\\] -> hgt/wth \\[10 -1\\]"},
    };
    for (const Case& c : cases) {
        focLoc L;
        i_FocLoc(c.t, c.b, c.l, c.r, kSz, &L);
        EXPECT_STOP(u_FocInImgBounds(L, kSz), 1, c.msg);
    }
    // The full image with bot = 480 and rit = 640 passes.
    focLoc L;
    i_FocLoc(0, 480, 0, 640, kSz, &L);
    u_FocInImgBounds(L, kSz);
}

// Only the first nBox boxes are checked: with one box the second box's rit of 700 is ignored, with
// two it stops; a map width that differs from the image width fails an assertion instead of
// stopping.
TEST(FocBounds, BoxList) {
    std::vector<int> bt = {0, 100}, bb = {480, 200}, bl = {0, 10}, br = {640, 700};
    bbxL X;
    X.Top = bt.data();
    X.Bot = bb.data();
    X.Lef = bl.data();
    X.Rit = br.data();
    X.nBox = 1;
    X.szM[0] = 480;
    X.szM[1] = 640;
    EXPECT_EQ(kt::CaptureStdout([&] { u_FocInImgBoundsL(X, kSz); }),
              "Verifying sizes with [480 640]...done\n");
    X.nBox = 2;
    EXPECT_STOP(u_FocInImgBoundsL(X, kSz), 1, "is not within image bounds");
    int other[2] = {480, 600};
    EXPECT_ABORT(u_FocInImgBoundsL(X, other),
                 "Assertion `u_FocInImgBoundsL: horizontal map size not correct' failed");
}

// The level count and original size are copied from the architecture; i_FocLevArh rewrites a
// zeroed nLev, and the pyramid set-up gives the same values from the space alone.
TEST(FocSetUp, FromArchitecture) {
    dimArchit A = kt_foc::Arch(480, 640, 5);
    focLoc L;
    i_FocFromArh(&L, A);
    EXPECT_EQ(L.nLev, 5);
    EXPECT_EQ(L.szIorig[0], 480);
    EXPECT_EQ(L.szIorig[1], 640);
    L.nLev = 0;
    i_FocLevArh(&L, A);
    EXPECT_EQ(L.nLev, 5);
    focLoc P;
    i_FocFromPyr(&P, A.Spc);
    EXPECT_EQ(P.nLev, 5);
    EXPECT_EQ(P.szIorig[1], 640);

    // Level counts of 0, above NLEVS, or negative stop with status 1, and so does a width of
    // 10001.
    for (int n : {0, 11, -1}) {
        dimArchit B = A;
        B.nLev = n;
        EXPECT_STOP(i_FocFromArh(&L, B), 1,
                    "i_FocFormArh: nLev = " + std::to_string(n) + " \\(not >=1 && <=NLEVS\\)\n");
    }
    dimArchit B = A;
    B.szI[1] = 10001;
    EXPECT_STOP(i_FocFromArh(&L, B), 1, "horizontal image size out of range: 10001");
}

// Every per-level index list must hold more rows than the radial signatures, arcs and straights of
// that level, and at least a quarter of its pixels.
TEST(FocRecords, IndexListsLieAboveEverySourceCapacity) {
    Quiet q;
    dimArchit A = kt_foc::Arch(480, 640, 5);
    focIxd X;
    m_FOCixd(&X, A.Spc);
    EXPECT_EQ(X.ixs.nAllLev, 5);
    // Level 0: 3 x (307200 / 4) + 1; the smallest level (30 x 40): arcs and
    // straights take at least 200, radial signatures 3 x 300.
    EXPECT_EQ(X.ixs.aIx[0].nAll, 230401);
    EXPECT_EQ(X.ixs.aIx[4].nAll, 901);
    spcRSG R;
    m_RSGpyr(&R, A.Spc, 3);
    spcCVP C;
    m_CVPspc(&C, A.Spc);
    for (int l = 0; l < 5; l++) {
        EXPECT_GT(X.ixs.aIx[l].nAll, R.ARsg[l].nAll) << l;
        EXPECT_GT(X.ixs.aIx[l].nAll, C.AArc[l].nAll) << l;
        EXPECT_GT(X.ixs.aIx[l].nAll, C.AStr[l].nAll) << l;
        EXPECT_GE(X.ixs.aIx[l].nAll, A.Spc.nPix[l] / 4) << l;
    }
    d_CVPspc(C);
    d_RSGpyr(R);
    d_FOCixd(X, A.Spc);

    // A 16 x 16 level: arcs and straights' 200 rows decide.
    dimArchit T = kt_foc::Arch(16, 16, 1);
    focIxd Y;
    m_FOCixd(&Y, T.Spc);
    EXPECT_EQ(Y.ixs.aIx[0].nAll, 201);
    d_FOCixd(Y, T.Spc);

    // The memory display flag is set only around this call and cleared at once, so later output is
    // not affected; rfind at 0 checks that the output begins with the prefix.
    bDISPmem = 1;
    focIxd Z;
    std::string out = kt::CaptureStdout([&] { m_FOCixd(&Z, T.Spc); });
    bDISPmem = 0;
    EXPECT_EQ(out.rfind("m_FOCixd DscEst  ", 0), 0u) << out;
    d_FOCixd(Z, T.Spc);
}

// A fresh focus set has all 13 type codes at -1 and no counts; allocation follows the space, one
// list per level for each of the 4 levels.
TEST(FocRecords, FocusSetAllocatedPerLevel) {
    Quiet q;
    focDESC F;
    for (int s = 0; s < 13; s++) EXPECT_EQ(F.ktTyp.V[s], -1);
    EXPECT_EQ(F.ntDsc, 0);
    EXPECT_EQ(F.nLev, 0);
    dimArchit A = kt_foc::Arch(128, 160, 4);
    m_FOCDSC(&F, A.Spc, 3);
    EXPECT_EQ(F.nLev, 4);
    EXPECT_EQ(F.SKL.nAllLev, 4);
    EXPECT_EQ(F.RSG.nAllLev, 4);
    EXPECT_EQ(F.GST.nAllLev, 4);
    EXPECT_EQ(F.SHP.nAllLev, 4);
    EXPECT_EQ(F.RRE.Rdg.nAllLev, 4);
    EXPECT_EQ(F.SKL.ACnt[0].nAll, 4096);  // 0.2 x 128 x 160
    // Level 1 is 64 x 80, and the 3 passed to m_FOCDSC times a quarter of its pixels gives the
    // radial signature rows.
    EXPECT_EQ(F.RSG.ARsg[1].nAll, 3 * (64 * 80 / 4));
    d_FOCDSC(F, A.Spc);
}

// With n = 0 the object check prints only a newline and clears all 10 histogram bins, including
// the one set to 9; a list of 4 stops.
TEST(FocStat, OnlyAnEmptyListPasses) {
    focStat S;
    m_FocStat(&S, 7, 0);
    S.hist[3] = 9;
    EXPECT_EQ(kt::CaptureStdout([&] { u_FocStatObj(&S, 2); }), "\n");
    for (int k = 0; k < 10; k++) EXPECT_EQ(S.hist[k], 0);
    d_FocStat(S);

    focStat T;
    m_FocStat(&T, 1, 4);
    EXPECT_EQ(T.n, 4);
    EXPECT_EQ(T.nAll, 4);
    EXPECT_EQ(T.lab, 1);
    EXPECT_STOP(u_FocStatObj(&T, 2), 1, "^u_FocHeadColl: new path needed\n$");
    Quiet q;
    bDISP = 1;
    // With bDISP set, the collection head prints its name, then stops for 3 but returns after the
    // name for 0.
    EXPECT_STOP(u_FocHeadColl(3, T.code, 1), 1, "^u_FocHeadColl...\nu_FocHeadColl: new path needed");
    EXPECT_EQ(kt::CaptureStdout([&] { u_FocHeadColl(0, T.code, 1); }), "u_FocHeadColl...\n");
    d_FocStat(T);
}

// The totals line gives the five type totals, 3 + 4 + 5 + 6 + 7 = 25, then ntDsc; the level-0 line
// gives the first entry of each count array.
TEST(FocPrinters, ExactText) {
    Quiet q;
    focDESC F;
    F.SKL.ntCnt = 3;
    F.RSG.ntRsg = 4;
    F.GST.ntArc = 5;
    F.GST.ntStr = 6;
    F.SHP.ntShp = 7;
    F.ntDsc = 25;
    F.SKL.Ncnt[0] = 1;
    F.RSG.Nrsg[0] = 2;
    F.GST.nArc[0] = 3;
    F.GST.nStr[0] = 4;
    F.SHP.Nshp[0] = 5;
    focLoc L;
    i_FocCenQrt(kSz, &L);
    EXPECT_EQ(kt::CaptureStdout([&] { DispFocNcras(F, L, "lab "); }),
              "lab Ncrass     3    4    5    6    7  =   25 (ntDsc).  nLevFoc 4\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispFocNcrasLev0(F, "f.dsf"); }),
              "Ncrass lev0: [   1    2    3    4    5] f.dsf\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispFocNcrasTot(F, L, "x"); }),
              "Ncrass tot:  [   3    4    5    6    7  =   25 ntDsc].  nLevFoc 4, x\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispFocLoc(L, "box "); }),
              "box tblr 120 360 160 480 [Iorig 480 x 640]\n");
    // With bDISP at 4 the box set-up prints its sides: h = 20 - 1 = 19, w = 40 - 3 = 37, and 19 is
    // below 34, so cLev = 1.
    bDISP = 4;
    EXPECT_EQ(kt::CaptureStdout([&] { i_FocLoc(1, 20, 3, 40, kSz, &L); }),
              "i_FocLoc tblr:   1  20   3  40, cLev=1 (h= 19 w= 37)\n");
}

}  // namespace

TEST(FocHistCount, FourTypesWithoutTheLoftBins) {
    bnumDESC N;
    i_DESCBin(&N);
    bnumDflt B = N.Flt;
    i_FocHistCalcBinCount(&B);
    // 60 + 153 + 78 + 58 - 37 and 78 + 624 + 640 + 130
    EXPECT_EQ(B.uniTot, 312);
    EXPECT_EQ(B.uniTot, B.uni.cnt + B.uni.rsg + B.uni.arc + B.uni.str - 37);
    // The bivariate total and the univariate total add up to 312 + 1472 = 1784.
    EXPECT_EQ(B.bivTot, 1472);
    EXPECT_EQ(B.tot, 1784);
    EXPECT_EQ(B.uni.shp, 312);  // the lengths themselves stay
}
