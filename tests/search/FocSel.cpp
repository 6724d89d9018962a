// Focus selection: the five types cut by position and moved into the frame of
// the box, the focus driver over a whole descriptor space, the level selectors
// of pixels and points, the boundary choice by area, and the capacity stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/DescTypes.h"
#include "F_SEARCH/Proc/FocusIx.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "search/FocFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt_foc::Marker;
using kt_foc::Pos;
using kt_foc::Space;

// Image size for the focus boxes. Positions are unit coordinates, so the pyramid's own size does
// not enter the cut.
const int kSz[2] = {480, 640};

// A 4-level space (128 x 160 pyramid) cut with the centre quarter of a
// 480 x 640 image: positions are unit coordinates, so only the box matters.
struct Cut {
    // sp is declared first, so it is built before X and D are allocated for its Spc. The
    // destructor body frees D and X before sp's own destructor runs.
    Space sp{kt_foc::Arch(128, 160, 4)};
    focLoc L;
    focIxd X;
    focDESC D;
    Cut() {
        // The centre quarter spans 0.25 to 0.75 in unit coordinates. The tests show 0.25 is kept
        // and 0.75 dropped, and a kept position p moves to (p - 0.25) / 0.5.
        i_FocCenQrt(kSz, &L);
        m_FOCixd(&X, sp.A.Spc);
        m_FOCDSC(&D, sp.A.Spc, 3);
    }
    ~Cut() {
        d_FOCDSC(D, sp.A.Spc);
        d_FOCixd(X, sp.A.Spc);
    }
};

// Level 0: on the top side (kept, moves to 0), at the centre (kept), on the
// bottom side (dropped), left of the box (dropped).
const std::vector<Pos> kLev0 = {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.2f}};

// Lets one loop check all five focus types by count, positions and the column where SetLev writes
// the marker.
struct TypeView {
    const char* name;
    int (*count)(const focDESC&, int l);
    const posArr& (*pos)(const focDESC&, int l);
    float (*marker)(const focDESC&, int l, int i);
};

const TypeView kTypes[] = {
    {"skl", [](const focDESC& D, int l) { return D.SKL.Ncnt[l]; },
     [](const focDESC& D, int l) -> const posArr& { return D.SKL.ACnt[l].Pos; },
     [](const focDESC& D, int l, int i) { return D.SKL.ACnt[l].Les[i]; }},
    {"rsg", [](const focDESC& D, int l) { return D.RSG.Nrsg[l]; },
     [](const focDESC& D, int l) -> const posArr& { return D.RSG.ARsg[l].Pos; },
     [](const focDESC& D, int l, int i) { return D.RSG.ARsg[l].rds[i]; }},
    {"arc", [](const focDESC& D, int l) { return D.GST.nArc[l]; },
     [](const focDESC& D, int l) -> const posArr& { return D.GST.AArc[l].Pos; },
     [](const focDESC& D, int l, int i) { return D.GST.AArc[l].Geo.Les[i]; }},
    {"str", [](const focDESC& D, int l) { return D.GST.nStr[l]; },
     [](const focDESC& D, int l) -> const posArr& { return D.GST.AStr[l].Pos; },
     [](const focDESC& D, int l, int i) { return D.GST.AStr[l].Geo.Les[i]; }},
    {"shp", [](const focDESC& D, int l) { return D.SHP.Nshp[l]; },
     [](const focDESC& D, int l) -> const posArr& { return D.SHP.AShp[l].Pos; },
     [](const focDESC& D, int l, int i) { return D.SHP.AShp[l].AreRel[i]; }},
};

TEST(FocCut, EveryTypeKeepsWhatLiesInsideAndMovesItIntoTheBox) {
    Cut C;
    C.sp.Set(0, kLev0);
    // Only (0.3, 0.7) lies inside. It moves to (0.1, 0.9) and keeps marker 11, the marker of its
    // source row 1.
    C.sp.Set(1, {{0.9f, 0.9f}, {0.3f, 0.7f}});
    C.sp.Set(2, {});
    C.sp.Set(3, {{0.5f, 0.25f}});
    FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D);
    for (const TypeView& T : kTypes) {
        SCOPED_TRACE(T.name);
        ASSERT_EQ(T.count(C.D, 0), 2);
        const posArr& P = T.pos(C.D, 0);
        EXPECT_EQ(P.nPos, 2);
        EXPECT_FLOAT_EQ(P.V[0], 0.0f);  // top side: exactly 0
        EXPECT_FLOAT_EQ(P.H[0], 0.5f);
        EXPECT_FLOAT_EQ(P.V[1], 0.5f);  // centre stays
        EXPECT_FLOAT_EQ(P.H[1], 0.5f);
        EXPECT_EQ(T.marker(C.D, 0, 0), Marker(0, 0));
        EXPECT_EQ(T.marker(C.D, 0, 1), Marker(0, 1));
        ASSERT_EQ(T.count(C.D, 1), 1);  // the second item of level 1
        EXPECT_FLOAT_EQ(T.pos(C.D, 1).V[0], (0.3f - 0.25f) / 0.5f);
        EXPECT_FLOAT_EQ(T.pos(C.D, 1).H[0], (0.7f - 0.25f) / 0.5f);
        EXPECT_EQ(T.marker(C.D, 1, 0), Marker(1, 1));
        EXPECT_EQ(T.count(C.D, 2), 0);  // an empty level, later levels go on
        ASSERT_EQ(T.count(C.D, 3), 1);
        EXPECT_FLOAT_EQ(T.pos(C.D, 3).H[0], 0.0f);  // left side: exactly 0
    }
    // Each type keeps 2 + 1 + 0 + 1 = 4 items. Five types give 20.
    EXPECT_EQ(C.D.SKL.ntCnt, 4);
    EXPECT_EQ(C.D.RSG.ntRsg, 4);
    EXPECT_EQ(C.D.GST.ntArc, 4);
    EXPECT_EQ(C.D.GST.ntStr, 4);
    EXPECT_EQ(C.D.SHP.ntShp, 4);
    EXPECT_EQ(C.D.ntDsc, 20);
    // The five listed slots of the type count table hold the per-type total 4, and slot 0 holds
    // -1.
    for (int s : {4, 5, 6, 7, 10}) EXPECT_EQ(C.D.ktTyp.V[s], 4) << s;
    EXPECT_EQ(C.D.ktTyp.V[0], -1);
    EXPECT_EQ(C.D.SKL.nLev, 4);
    // The selection of the last type stays in the index lists.
    EXPECT_EQ(C.X.ixs.aIx[0].nEnt, 2);
    EXPECT_EQ(C.X.ixs.aIx[0].Ix[0], 0);
    EXPECT_EQ(C.X.ixs.aIx[0].Ix[1], 1);
    // The source is left as it was.
    EXPECT_FLOAT_EQ(C.sp.S.SKL.ACnt[0].Pos.V[0], 0.25f);
    EXPECT_EQ(C.sp.S.SKL.Ncnt[0], 4);
}

TEST(FocCut, LevelsFromTheFocusLevelCountUpAreNotTouched) {
    Cut C;
    for (int l = 0; l < 4; l++) C.sp.Set(l, {{0.5f, 0.5f}});
    // With nLevFoc 2 only levels 0 and 1 are cut. The planted counts at levels 2 and 3 must
    // survive, and the total is 5 types x 2 levels x 1 item = 10.
    C.L.nLevFoc = 2;
    C.D.SKL.Ncnt[2] = 77;
    C.D.GST.nArc[3] = 78;
    C.D.SHP.Nshp[2] = 79;
    FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D);
    for (const TypeView& T : kTypes) {
        EXPECT_EQ(T.count(C.D, 0), 1) << T.name;
        EXPECT_EQ(T.count(C.D, 1), 1) << T.name;
    }
    EXPECT_EQ(C.D.SKL.Ncnt[2], 77);
    EXPECT_EQ(C.D.GST.nArc[3], 78);
    EXPECT_EQ(C.D.SHP.Nshp[2], 79);
    EXPECT_EQ(C.D.ntDsc, 10);
    EXPECT_EQ(C.D.SKL.nLev, 2);
}

TEST(FocCut, WholeImageLeavesPositionsUnchanged) {
    Cut C;
    C.sp.Set(0, {{0.0f, 0.0f}, {0.123f, 0.987f}, {0.999f, 0.5f}});
    // The widest box maps each unit position to itself, so copies equal their sources, including
    // 0.0 and 0.999.
    i_FocWidest(const_cast<int*>(kSz), &C.L);
    C.L.nLevFoc = 1;
    FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D);
    ASSERT_EQ(C.D.SKL.Ncnt[0], 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(C.D.SKL.ACnt[0].Pos.V[i], C.sp.S.SKL.ACnt[0].Pos.V[i]);
        EXPECT_FLOAT_EQ(C.D.SHP.AShp[0].Pos.H[i], C.sp.S.SHP.AShp[0].Pos.H[i]);
    }
}

TEST(FocCut, EmptyFocusIsReportedNotRefused) {
    Cut C;
    // (0.1, 0.1) lies outside the centre quarter. The driver prints its zero-count line and leaves
    // every count 0 without stopping.
    C.sp.Set(0, {{0.1f, 0.1f}});
    std::string out = kt::CaptureStdout([&] { FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D); });
    EXPECT_EQ(out, "FOCVEC1abs: # of desc = 0! for 4 levs\n");
    EXPECT_EQ(C.D.ntDsc, 0);
    for (int l = 0; l < 4; l++) EXPECT_EQ(C.D.SKL.Ncnt[l], 0);
    for (int s : {4, 5, 6, 7, 10}) EXPECT_EQ(C.D.ktTyp.V[s], 0);
}

TEST(FocCut, BannerAndSizeCheck) {
    Cut C;
    C.sp.Set(0, {{0.5f, 0.5f}});
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D); });
    bDISP = 0;
    EXPECT_EQ(out.rfind("----------   FOCVEC1abs   ----------\n", 0), 0u) << out;
    // The head check of the files accepts sides up to 5000: so does the driver.
    C.L.szIorig[0] = 5000;
    FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D);
    C.L.szIorig[0] = 5001;
    EXPECT_ABORT(FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D),
                 "Assertion `FOCVEC1abs: focus size not reasonable' failed");
    C.L.szIorig[0] = 0;
    EXPECT_ABORT(FOCVEC1abs(C.L, C.sp.S, &C.X, &C.D), "focus size not reasonable");
}

TEST(FocCut, FullSpaceDriverTotalsWhatTheSetHolds) {
    Cut C;
    // FOCVEC1fll totals what D already holds: 1 + 2 + 3 + 4 + 5 = 15. The default-built F is not
    // summed. All zero totals print the zero-count line.
    C.D.SKL.ntCnt = 1;
    C.D.RSG.ntRsg = 2;
    C.D.GST.ntArc = 3;
    C.D.GST.ntStr = 4;
    C.D.SHP.ntShp = 5;
    spcDESCFll F;
    FOCVEC1fll(C.L, F, &C.X, &C.D);
    EXPECT_EQ(C.D.ntDsc, 15);
    C.D.SKL.ntCnt = C.D.RSG.ntRsg = C.D.GST.ntArc = C.D.GST.ntStr = C.D.SHP.ntShp = 0;
    EXPECT_EQ(kt::CaptureStdout([&] { FOCVEC1fll(C.L, F, &C.X, &C.D); }),
              "FOCVEC1fll: # of desc = 0! for 4 levs\n");
    C.L.szIorig[0] = 6000;
    EXPECT_ABORT(FOCVEC1fll(C.L, F, &C.X, &C.D),
                 "Assertion `FOCVEC1fll: focus size not reasonable' failed");
}

TEST(FocCut, StraightsByTheirThirdKeyPoint) {
    Cut C;
    // Every position is the centre, so only the key points P3 (row, column pairs) decide the cut.
    C.sp.Set(0, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    C.sp.Set(1, {{0.5f, 0.5f}, {0.5f, 0.5f}});
    // Key points are pixels of their level; the box of level 1 is half the box.
    attStr& T0 = C.sp.S.GST.AStr[0];
    // Level-0 box rows 120..359, columns 160..479: (120, 160) and (359, 479) are kept, and row 360
    // is dropped.
    int16_t p0[] = {120, 160, 359, 479, 360, 200};  // inside, inside, below
    for (int k = 0; k < 6; k++) T0.Pts.P3[k] = p0[k];
    attStr& T1 = C.sp.S.GST.AStr[1];
    // The level-1 box spans rows 60..180 and columns 80..240. (59, 100) is dropped and (60, 80)
    // kept, so the kept straight is source row 1.
    int16_t p1[] = {59, 100, 60, 80};  // above the level box (60..180), on its top
    for (int k = 0; k < 4; k++) T1.Pts.P3[k] = p1[k];
    C.L.nLevFoc = 2;
    FOCStrVecA(C.L, C.sp.S.GST, &C.X.ixs, &C.D.GST);
    EXPECT_EQ(C.D.GST.nStr[0], 2);
    EXPECT_EQ(C.D.GST.nStr[1], 1);
    EXPECT_EQ(C.D.GST.AStr[1].Geo.Les[0], Marker(1, 1));
    EXPECT_EQ(C.D.GST.AStr[1].Pts.P3[0], 60);  // key points are copied, not moved
    // 2 + 1 = 3 straights kept, and the index space counts the same 3.
    EXPECT_EQ(C.D.GST.ntStr, 3);
    EXPECT_EQ(C.X.ixs.ntEnt, 3);
}

TEST(FocCut, IndexListCapacityIsCheckedBeforeWriting) {
    Cut C;
    C.sp.Set(0, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    // Three level-0 items against room for 2. Skeletons and signatures stop with the counts. Arcs
    // and straights assert that their total is below nAll, so they abort.
    C.X.ixs.aIx[0].nAll = 2;
    EXPECT_STOP(f_FocSklIxPos(C.sp.S.SKL, C.L, &C.X.ixs), 1, "exceeds alloc 3 > 2");
    EXPECT_STOP(f_FocRsgIxPos(C.sp.S.RSG, C.L, &C.X.ixs), 1, "exceeds alloc 3 > 2");
    // Arcs and straights refuse a level that could fill the list.
    EXPECT_ABORT(f_FocArcIxPos(C.sp.S.GST, C.L, &C.X.ixs),
                 "Assertion `zAtt->ntArc < zRix->aIx\\[l\\].nAll' failed");
    EXPECT_ABORT(f_FocStrIxPos(C.sp.S.GST, C.L, &C.X.ixs),
                 "Assertion `zAtt->ntStr < zRix->aIx\\[l\\].nAll' failed");
    C.X.ixs.aIx[0].nAll = 3;
    // Room for exactly 3 is enough for skeletons.
    f_FocSklIxPos(C.sp.S.SKL, C.L, &C.X.ixs);
    EXPECT_EQ(C.X.ixs.aIx[0].nEnt, 3);
}

TEST(FocCut, TargetLevelFullStopsTheAppend) {
    Cut C;
    // Fifty centre items against a focus set whose level-0 shapes hold 40, so the append stops
    // instead of overrunning.
    C.sp.Set(0, std::vector<Pos>(50, {0.5f, 0.5f}));
    // A focus set allocated for a smaller image: its level-0 shapes hold 40.
    dimArchit small = kt_foc::Arch(32, 40, 1);
    focDESC D;
    m_FOCDSC(&D, small.Spc, 3);
    C.L.nLevFoc = 1;
    EXPECT_STOP(FOCVEC1abs(C.L, C.sp.S, &C.X, &D), 1, "alloc");
    d_FOCDSC(D, small.Spc);
}

TEST(FocPosView, SelectionAndAdjustment) {
    kt_desc::Quiet q;
    std::vector<float> V = {0.25f, 0.5f, 0.75f, 0.1f}, H = {0.25f, 0.74f, 0.5f, 0.5f};
    posPyr P;
    // Both levels share V and H. Level 0 sees all four items and level 1 the first two, and the
    // printed counts are 2 and 2, total 4.
    P.Lev[0] = {V.data(), H.data(), 4};
    P.Lev[1] = {V.data(), H.data(), 2};
    P.nLev = 2;
    std::vector<int> b0(4), b1(4);
    ixsSpc X;
    ms_IxsArr(&X.aIx[0], b0.data(), 4);
    ms_IxsArr(&X.aIx[1], b1.data(), 4);
    X.nAllLev = 2;
    focLoc L;
    i_FocCenQrt(kSz, &L);
    L.nLevFoc = 2;
    bDISP = 5;
    std::string out = kt::CaptureStdout([&] { f_FocIxFromPos(P, L, &X); });
    bDISP = 0;
    EXPECT_EQ(out, "f_FoxIxFromPos [nLev 2]   2   2 .\n");
    EXPECT_EQ(X.ntEnt, 4);
    EXPECT_EQ(X.aIx[0].Ix[1], 1);
    P.nLev = 1;
    L.nLevFoc = 1;
    // The adjustment maps every item of the level in place, not only the selected ones. For
    // example V[2] = 0.75 becomes (0.75 - 0.25) / 0.5 = 1.0.
    f_FocDscAdj(L, &P);
    EXPECT_FLOAT_EQ(V[0], 0.0f);
    EXPECT_FLOAT_EQ(H[0], 0.0f);
    EXPECT_FLOAT_EQ(V[2], 1.0f);
    EXPECT_FLOAT_EQ(H[1], (0.74f - 0.25f) / 0.5f);
    // An item left of the box that reaches the adjustment is refused.
    std::vector<float> V2 = {0.1f}, H2 = {0.5f};
    // V 0.1 maps to (0.1 - 0.25) / 0.5 = -0.3, and the assertion aborts.
    P.Lev[0] = {V2.data(), H2.data(), 1};
    EXPECT_ABORT(f_FocDscAdj(L, &P), "Assertion `zPyr->Lev\\[l\\].V\\[0\\]>=0' failed");
}

TEST(FocLevelSelectors, Level2BoxOfTheBox10_50_20_60) {
    kt_desc::Quiet q;
    focLoc L;
    i_FocLoc(10, 50, 20, 60, kSz, &L);
    // Pixels: the level box (2, 12, 5, 15) keeps rows 3..11 and columns 6..14.
    std::vector<int> R = {2, 3, 11, 12, 3, 11, 7, 7}, C = {7, 7, 7, 7, 5, 6, 14, 15};
    std::vector<int> want = {1, 2, 5, 6};
    std::vector<int16_t> Rs(R.begin(), R.end()), Cs(C.begin(), C.end());
    pixRCi Pi;
    Pi.R = R.data();
    Pi.C = C.data();
    Pi.nPx = (int)R.size();
    pixRCs Ps;
    Ps.R = Rs.data();
    Ps.C = Cs.data();
    Ps.nPx = (int)Rs.size();
    std::vector<int> buf(8);
    ixsArr X;
    ms_IxsArr(&X, buf.data(), 8);
    auto got = [&] { return std::vector<int>(X.Ix, X.Ix + X.nEnt); };
    f_FocPxRCiRect(Pi, L, 2, &X);
    EXPECT_EQ(got(), want);
    f_FocPxRCsRect(Ps, L, 2, &X);
    EXPECT_EQ(got(), want);
    f_FocPxRCi(Pi, L, 2, &X);
    EXPECT_EQ(got(), want);
    f_FocPxRCx(R.data(), C.data(), (int)R.size(), L, 2, &X);
    EXPECT_EQ(got(), want);
    // Points, rounded: rows 2..11 and columns 5..14.
    std::vector<float> Pf = {1.6f, 5.0f, 11.4f, 14.4f, 11.5f, 7.0f, 2.0f, 4.5f, 7.0f, 14.5f, 1.4f, 7.0f};
    f_FocPtfRect(Pf.data(), 6, L, 2, &X);
    EXPECT_EQ(got(), std::vector<int>({0, 1, 3}));
    // Integer points keep rows 2..11 and columns 5..14. Row 12, row 1, column 15 and column 4 are
    // dropped, leaving 0 and 1.
    std::vector<short> Pc = {2, 5, 11, 14, 12, 7, 1, 7, 7, 15, 7, 4};
    f_FocPtcRect(Pc.data(), 6, L, 2, &X);
    EXPECT_EQ(got(), std::vector<int>({0, 1}));
    bDISP = 3;
    EXPECT_EQ(kt::CaptureStdout([&] { f_FocPtcRect(Pc.data(), 6, L, 2, &X); }),
              "f_FocPtcRect [  2- 12,   5- 15]   2 desc.\n");
    EXPECT_EQ(kt::CaptureStdout([&] { f_FocPxRCi(Pi, L, 0, &X); }),
              "f_FocPxRCi [ 10- 50,  20- 60]   0 desc.\n");
    bDISP = 0;
    // Room for 1 against the items found. Each selector stops with its own count in the message.
    X.nAll = 1;
    EXPECT_STOP(f_FocPxRCi(Pi, L, 2, &X), 1, "\\[f_FocPxRCi\\] exceeds alloc 2 > 1");
    EXPECT_STOP(f_FocPxRCiRect(Pi, L, 2, &X), 1, "exceeds alloc 4 > 1");
}

TEST(FocSelArea, LargestBoundariesDownToTheMinimum) {
    kt_desc::Quiet q;
    // Returns the kept indices, largest area first. Areas below minArea are dropped, and too
    // little room in X stops.
    auto run = [](std::vector<int> area, int minArea, int cap) {
        bonDet B;
        B.ArePx = area.data();
        B.nBon = (int)area.size();
        std::vector<int> buf((size_t)cap);
        ixsArr X;
        ms_IxsArr(&X, buf.data(), cap);
        f_FocSelArea(B, &X, minArea);
        return std::vector<int>(X.Ix, X.Ix + X.nEnt);
    };
    // Areas 900 and 500 pass and come out in order of size, 1 then 2, whatever their order in the
    // input.
    EXPECT_EQ(run({80, 900, 500}, 100, 10), std::vector<int>({1, 2}));
    EXPECT_EQ(run({900, 500, 80}, 100, 10), std::vector<int>({0, 1}));
    EXPECT_EQ(run({99, 50}, 100, 10), std::vector<int>());
    EXPECT_EQ(run({}, 1, 10), std::vector<int>());
    std::vector<int> a(250);
    for (int i = 0; i < 250; i++) a[(size_t)i] = 1000 + i;
    // All 250 areas pass, but only 200 are kept: the largest, index 249, down to index 50.
    std::vector<int> kept = run(a, 100, 250);
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(kept.front(), 249);
    EXPECT_EQ(kept.back(), 50);
    EXPECT_STOP(run({900, 500}, 100, 1), 1, "\\[f_FocSelArea\\] exceeds alloc 2 > 1");
    bDISP = 2;
    std::vector<int> ar = {900, 500, 80};
    bonDet B;
    B.ArePx = ar.data();
    B.nBon = 3;
    std::vector<int> buf(3);
    ixsArr X;
    ms_IxsArr(&X, buf.data(), 3);
    EXPECT_EQ(kt::CaptureStdout([&] { f_FocSelArea(B, &X, 100); }),
              "f_FocSelArea: 2  (minArea 100)\n");
    bDISP = 0;
}

}  // namespace
