// Region boxes: boxes of components, border codes, side groups, selections,
// views, allocation of the level spaces, printers.
#include "A_SEGM/CoCoReg/RccAnf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "CoCoFixture.h"
#include "testutil/TestUtil.h"

namespace {

// A box list of capacity n owned by the test.
struct BoxList {
    // The record whose Top, Bot, Lef, Rit, Area and Bord arrays m_RccBbox sizes for n boxes; the
    // destructor hands it back to d_RccBbox.
    rccBbox B;
    explicit BoxList(int n) { m_RccBbox(&B, n); }
    // Copies of an rccBbox share its arrays, as the view test below shows by comparing the
    // pointers, so a copied BoxList would free them twice.
    BoxList(const BoxList&) = delete;
    BoxList& operator=(const BoxList&) = delete;
    ~BoxList() { d_RccBbox(B); }
    // Appends at index nReg, so the caller keeps the count within the capacity given to the
    // constructor. Area counts pixels with both ends included, e.g. rows 0..0 by columns 0..5 give
    // 1 x 6 = 6.
    void Add(int t, int b, int l, int r) {
        const int i = B.nReg++;
        B.Top[i] = t;
        B.Bot[i] = b;
        B.Lef[i] = l;
        B.Rit[i] = r;
        B.Area[i] = (b - t + 1) * (r - l + 1);
    }
};

// One row of the border-code table: a label for failure messages, the code f_RccBordness should
// write and the sides the box is built to touch.
struct BordCase {
    const char* name;
    int code;
    // Sides touched: t, r, b, l.
    bool t, r, b, l;
};

// Order matters, because the tests use the row index as the region index. Codes run 0 for none,
// 1..4 for one side, 11..16 for two, 100..103 for three and 200 for all four.
const BordCase kBordCases[] = {
    {"none", 0, false, false, false, false},     {"top", 1, true, false, false, false},
    {"right", 2, false, true, false, false},     {"bottom", 3, false, false, true, false},
    {"left", 4, false, false, false, true},      {"top+right", 11, true, true, false, false},
    {"right+bottom", 12, false, true, true, false}, {"bottom+left", 13, false, false, true, true},
    {"left+top", 14, true, false, false, true},  {"top+bottom", 15, true, false, true, false},
    {"left+right", 16, false, true, false, true}, {"all but bottom", 100, true, true, false, true},
    {"all but left", 101, true, true, true, false}, {"all but top", 102, false, true, true, true},
    {"all but right", 103, true, false, true, true}, {"all four", 200, true, true, true, true},
};

}  // namespace

// ---------------------------------------------------------------- border codes

// Every code at margins 0 and 1 on a 10 x 10 map: a touched side lies exactly
// at the margin, an untouched one a pixel further in.
TEST(RegionBorder, AllSixteenCodesAtMarginsZeroAndOne) {
    const int sz[2] = {10, 10};
    for (int m = 0; m <= 1; ++m) {
        BoxList L(16);
        // A touched side sits at m or 9 - m and an untouched one a pixel inward; e.g. "top" at
        // margin 1 becomes rows 1..7 and columns 2..7.
        for (const BordCase& c : kBordCases)
            L.Add(c.t ? m : m + 1, c.b ? 9 - m : 8 - m, c.l ? m : m + 1, c.r ? 9 - m : 8 - m);
        // The map size and the margin decide which coordinates count as touching; Bord, nIns and
        // nBrd are all filled by this one call.
        f_RccBordness(&L.B, sz, m);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(L.B.Bord[i], kBordCases[i].code) << kBordCases[i].name << " margin " << m;
        // Only the "none" row touches no side, so one box is inside and the other fifteen are
        // border boxes.
        EXPECT_EQ(L.B.nIns, 1);
        EXPECT_EQ(L.B.nBrd, 15);
    }
}

TEST(RegionBorder, MarginOneEdgesOnTenByTen) {
    const int sz[2] = {10, 10};
    BoxList L(4);
    L.Add(1, 5, 3, 6);  // Top 1 touches the top
    L.Add(2, 5, 3, 6);  // Top 2 does not
    L.Add(3, 8, 3, 6);  // Bot 8 touches the bottom
    L.Add(3, 7, 3, 6);  // Bot 7 does not
    f_RccBordness(&L.B, sz, 1);
    EXPECT_EQ(L.B.Bord[0], 1);
    EXPECT_EQ(L.B.Bord[1], 0);
    EXPECT_EQ(L.B.Bord[2], 3);
    EXPECT_EQ(L.B.Bord[3], 0);
    // The two boxes away from both edges count as inside, the other two as border boxes.
    EXPECT_EQ(L.B.nIns, 2);
    EXPECT_EQ(L.B.nBrd, 2);
}

TEST(RegionBorder, WholeMapAndFullWidthBand) {
    const int sz[2] = {10, 10};
    BoxList L(2);
    L.Add(0, 9, 0, 9);
    L.Add(4, 5, 0, 9);
    // The whole map touches all four sides, giving 200; the band over rows 4..5 spanning columns
    // 0..9 touches only left and right, giving 16.
    f_RccBordness(&L.B, sz, 0);
    EXPECT_EQ(L.B.Bord[0], 200);
    EXPECT_EQ(L.B.Bord[1], 16);
}

TEST(RegionBorder, GroupsBySide) {
    std::vector<uint8_t> codes;
    for (const BordCase& c : kBordCases) codes.push_back((uint8_t)c.code);
    rccBordLoc L;
    m_RccBordLoc(&L, 16);
    // The codes go in as a flat byte array with their count; the Ix arrays receive region indices
    // and the Bord arrays a copy of each code.
    f_RccBordLoc(codes.data(), 16, &L);
    // Each index lands in exactly one group and keeps ascending order. Most codes with a top side
    // go to the top group, but 101, 103 and 200 join 0, 2, 4 and 16 in the lateral group.
    const std::vector<int> top = {1, 5, 8, 9, 11}, bot = {3, 6, 7, 13},
                           lat = {0, 2, 4, 10, 12, 14, 15};
    ASSERT_EQ(L.nObn, (int)top.size());
    ASSERT_EQ(L.nUnt, (int)bot.size());
    ASSERT_EQ(L.nLat, (int)lat.size());
    for (int i = 0; i < L.nObn; ++i) {
        EXPECT_EQ(L.IxObn[i], top[i]);
        EXPECT_EQ(L.BordObn[i], codes[top[i]]);
    }
    for (int i = 0; i < L.nUnt; ++i) {
        EXPECT_EQ(L.IxUnt[i], bot[i]);
        EXPECT_EQ(L.BordUnt[i], codes[bot[i]]);
    }
    for (int i = 0; i < L.nLat; ++i) {
        EXPECT_EQ(L.IxLat[i], lat[i]);
        EXPECT_EQ(L.BordLat[i], codes[lat[i]]);
    }
    // A count of 17 against the allocation of 16 is expected to stop with the quoted message.
    EXPECT_STOP(f_RccBordLoc(codes.data(), 17, &L), 1, "f_RccBordLoc\\] exceeds alloc 17 > 16");
    d_RccBordLoc(L);
}

// ---------------------------------------------------------------- boxes

TEST(RegionBox, BoxesOfLabelledComponents) {
    kt::CoCoRec R(kt::ThreeBlobs());
    R.Post();
    BoxList L(3);
    f_RccBbox(R.S, &L.B);
    ASSERT_EQ(L.B.nReg, 3);
    // Columns are Top, Bot, Lef, Rit, Area. Each area equals height times width here, e.g. rows
    // 1..2 by columns 1..3 give 2 x 3 = 6, and the second region is the single pixel (2, 7).
    const int want[3][5] = {{1, 2, 1, 3, 6}, {2, 2, 7, 7, 1}, {4, 5, 1, 2, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(L.B.Top[i], want[i][0]) << i;
        EXPECT_EQ(L.B.Bot[i], want[i][1]) << i;
        EXPECT_EQ(L.B.Lef[i], want[i][2]) << i;
        EXPECT_EQ(L.B.Rit[i], want[i][3]) << i;
        EXPECT_EQ(L.B.Area[i], want[i][4]) << i;
    }
}

TEST(RegionBox, PixelListsOutOfRasterOrder) {
    // The box does not depend on the order of a region's pixels: reversed
    // lists (pixels leaving and re-entering rows) give the same boxes.
    kt::CoCoRec R(kt::ThreeBlobs());
    R.Post();
    BoxList A(3), B(3);
    f_RccBbox(R.S, &A.B);
    // IxON holds each component's pixels between Anf[i] and Anf[i + 1], so reversing those slices
    // reorders pixels within each region without moving any to another.
    for (int i = 0; i < R.S.nCC; ++i)
        std::reverse(R.S.IxON + R.S.Anf[i], R.S.IxON + R.S.Anf[i + 1]);
    f_RccBbox(R.S, &B.B);
    ASSERT_EQ(B.B.nReg, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(B.B.Top[i], A.B.Top[i]) << i;
        EXPECT_EQ(B.B.Bot[i], A.B.Bot[i]) << i;
        EXPECT_EQ(B.B.Lef[i], A.B.Lef[i]) << i;
        EXPECT_EQ(B.B.Rit[i], A.B.Rit[i]) << i;
        EXPECT_EQ(B.B.Area[i], A.B.Area[i]) << i;
    }
}

TEST(RegionBox, OnePixelRegion) {
    std::vector<std::string> rows(10, "..........");
    rows[5][7] = '#';
    kt::CoCoRec R(rows);
    R.Post();
    BoxList L(1);
    f_RccBbox(R.S, &L.B);
    ASSERT_EQ(L.B.nReg, 1);
    // A one-pixel region gives equal ends on both axes and area 1.
    EXPECT_EQ(L.B.Top[0], 5);
    EXPECT_EQ(L.B.Bot[0], 5);
    EXPECT_EQ(L.B.Lef[0], 7);
    EXPECT_EQ(L.B.Rit[0], 7);
    EXPECT_EQ(L.B.Area[0], 1);
}

TEST(RegionBox, NoComponentsGiveNoBoxes) {
    kt::CoCoRec R({".....", ".....", "....."});
    R.Post();
    BoxList L(2);
    // The stale count of 2 shows that f_RccBbox sets nReg itself, here to zero because the map has
    // no components.
    L.B.nReg = 2;
    f_RccBbox(R.S, &L.B);
    EXPECT_EQ(L.B.nReg, 0);
}

TEST(RegionBox, MoreRegionsThanRoomStop) {
    kt::CoCoRec R(kt::ThreeBlobs());
    R.Post();
    // Three components need three boxes, so room for two is expected to stop.
    BoxList L(2);
    EXPECT_STOP(f_RccBbox(R.S, &L.B), 1, "f_RccBbox: nReg>nAll");
}

// ---------------------------------------------------------------- selections

TEST(RegionSelect, ByAreaAndLarge) {
    BoxList L(4);
    L.Add(0, 1, 0, 1);  // 4
    L.Add(0, 0, 0, 5);  // 6
    L.Add(0, 1, 0, 1);  // 4
    L.Add(0, 2, 0, 2);  // 9
    uint8_t sel[4];
    // Areas are 4, 6, 4, 9. Bounds are inclusive: 4..4 marks boxes 0 and 2, 5..9 marks boxes 1 and
    // 3, and the number of marks is returned.
    EXPECT_EQ(f_RccBboxIdfArea(L.B, 4, 4, sel), 2);
    EXPECT_EQ(std::vector<uint8_t>(sel, sel + 4), (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(f_RccBboxIdfArea(L.B, 5, 9, sel), 2);
    EXPECT_EQ(std::vector<uint8_t>(sel, sel + 4), (std::vector<uint8_t>{0, 1, 0, 1}));
    int n = 0;
    // Areas of at least minAre are kept, so 6 itself counts, and the printed share is 2 of 4 =
    // 0.50.
    const std::string out = kt::CaptureStdout([&] { n = f_RccBboxIdfLrg(&L.B, 6, sel); });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(out, "f_RccBboxIdfLrg with minAre=6,  #lrg 2 [0.50]\n");
    EXPECT_EQ(std::vector<uint8_t>(sel, sel + 4), (std::vector<uint8_t>{0, 1, 0, 1}));

    BoxList T(2);
    // Marked boxes are copied in index order, so box 1 becomes T's box 0 and box 3 its box 1.
    f_RccBboxSel(L.B, sel, &T.B);
    ASSERT_EQ(T.B.nReg, 2);
    EXPECT_EQ(T.B.Rit[0], 5);
    EXPECT_EQ(T.B.Area[0], 6);
    EXPECT_EQ(T.B.Bot[1], 2);
    EXPECT_EQ(T.B.Area[1], 9);

    const uint8_t all[4] = {1, 1, 1, 0};
    // Three marked boxes against a target capacity of 2 are expected to stop.
    EXPECT_STOP(f_RccBboxSel(L.B, all, &T.B), 1, "f_RccBboxSel\\] exceeds alloc 3 > 2");
}

// ---------------------------------------------------------------- views and patches

TEST(RegionView, BoxListSharesArraysAndScales) {
    BoxList L(3);
    L.Add(1, 3, 2, 5);
    L.Add(4, 4, 0, 7);
    bbxL V;
    V.szM[0] = 20;
    V.szM[1] = 30;
    // The view points at L.B's own arrays, takes nBox from nReg and leaves szM as set; nAll comes
    // out as -1, and V is never freed.
    z_RccBboxToBboxList(&L.B, &V);
    EXPECT_EQ(V.Top, L.B.Top);
    EXPECT_EQ(V.Rit, L.B.Rit);
    EXPECT_EQ(V.nBox, 2);
    EXPECT_EQ(V.szM[0], 20);
    EXPECT_EQ(V.nAll, -1);

    bbxL T;
    m_BboxL(&T, 2);
    // The first factor scales rows and the second columns: Top 1 x 2 = 2, Bot 3 x 2 = 6, Lef 2 x
    // 0.5 = 1.
    u_RccBboxUpscale(L.B, 2.0f, 0.5f, &T);
    ASSERT_EQ(T.nBox, 2);
    EXPECT_EQ(T.Top[0], 2);
    EXPECT_EQ(T.Bot[0], 6);
    EXPECT_EQ(T.Lef[0], 1);   // 2 x 0.5
    EXPECT_EQ(T.Rit[0], 3);   // 2.5 rounded away from zero
    EXPECT_EQ(T.Rit[1], 4);   // 3.5
    // A third box gives 3 boxes against T's capacity of 2.
    L.Add(0, 0, 0, 0);
    EXPECT_STOP(u_RccBboxUpscale(L.B, 1.0f, 1.0f, &T), 1, "exceeds alloc 3 > 2");
    d_BboxL(T);
}

TEST(RegionView, PatchAroundBox) {
    BoxList L(1);
    L.Add(3, 6, 4, 8);
    ptchLoc P;
    P.szOrig[0] = 20;
    P.szOrig[1] = 20;
    // The patch widens the box by 2 on each side: rows 3..6 become 1..8 and columns 4..8 become
    // 2..10. All of them stay inside the 20 x 20 image, so nothing is cropped.
    i_RccBbox2Ptch(L.B, 0, &P, 2);
    EXPECT_EQ(P.top, 1);
    EXPECT_EQ(P.bot, 8);
    EXPECT_EQ(P.lef, 2);
    EXPECT_EQ(P.rit, 10);
    EXPECT_EQ(P.bCrop, 0);
}

TEST(RegionView, CentresStop) {
    BoxList L(1);
    L.Add(0, 1, 0, 1);
    int r[1], c[1];
    const uint8_t sel[1] = {1};
    // Both centre converters are expected to stop here, with and without a selection.
    EXPECT_STOP(u_RccBboxCen2Int(L.B, r, c), 1, "u_RccBboxCen2Int: fix RwF, ClF");
    EXPECT_STOP(u_RccBboxCen2IntSel(L.B, sel, r, c), 1, "u_RccBboxCen2IntSel: fix RwF, ClF");
}

// ---------------------------------------------------------------- allocation

TEST(RegionSpace, PyramidAndDepthSpaces) {
    dimImgSpc D;
    const int szI[2] = {40, 64};
    // A two-level pyramid over 40 x 64; D gives each level's size and pixel count.
    i_DimPyr(&D, 2, szI);
    spcRCC S;
    m_RCCpyr(&S, D);
    EXPECT_EQ(S.nLev, 0);  // left to the caller
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(S.CoCo[l].szM[0], D.szLev[l][0]);
        EXPECT_EQ(S.CoCo[l].nBytPerCC, 3);
        EXPECT_EQ(S.CoCo[l].bIxXtrd, 0);
        // Each level gets a component record of 3 bytes per component and room for a quarter of
        // its pixels as boxes.
        EXPECT_EQ(S.Bbox[l].nAll, D.nPix[l] / 4);
    }
    const int was = bDISPmem;
    // Turning bDISPmem on makes the free routines print; the old value is put back once the nest
    // check is done.
    bDISPmem = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { d_RCCpyr(S, D); }), "d_RCCpyr1 0 done.\n");

    spcRCC E;
    const int sz[2] = {9, 10};
    m_RCCspcEss(&E, 3, sz);
    EXPECT_EQ(E.nLev, 3);
    EXPECT_EQ(E.bEss, 1);
    // Level 2 gets room for 9 x 10 / 4 = 22 boxes, rounded down.
    EXPECT_EQ(E.Bbox[2].nAll, 22);
    EXPECT_EQ(kt::CaptureStdout([&] { d_RCCspc(E); }), "d_RCCspc2 1 0 done.\n");

    rccPlcm P;
    EXPECT_EQ(kt::CaptureStdout([&] { m_RccNest1Lv(&P, 7); }), "m_RccNest1Lv [    7 10]\n");
    EXPECT_EQ(P.nAll, 7);
    // Writing the final cell of the 7-row nest table shows that the allocation reaches 7 x
    // mxNeibCoCoNest entries.
    P.Nest[7 * mxNeibCoCoNest - 1] = 1;  // last entry of the last row
    d_RccNest1Lv(P);
    bDISPmem = was;

    spcRCC Z;
    // Zero levels abort, and 11 entries lie past the range 0..10 and stop.
    EXPECT_ABORT(m_RCCspcEss(&Z, 0, sz), "m_RCCspcEss: level/depth not >0");
    EXPECT_STOP(m_RCCspc(&Z, 11, sz), 1, "m_RCCspc: 11 entries outside 0..10");
}

TEST(RegionSpace, MapRecordHoldsBoxesForEveryPixel) {
    rccMap M;
    const int sz[2] = {6, 7};
    m_RccMap(&M, sz);
    // 6 x 7 = 42 pixels, and the box list has room for one box per pixel.
    EXPECT_EQ(M.nPix, 42);
    EXPECT_EQ(M.Bbox.nAll, 42);
    EXPECT_EQ(M.CoCo.nBytPerCC, 3);
    d_RccMap(M);
}

// ---------------------------------------------------------------- printers

TEST(RegionPrint, OneBoxAboveAndBelow) {
    BoxList L(1);
    L.Add(5, 5, 7, 7);
    // The second argument caps the rows shown, half from the start and half from the end around a
    // "...." line; with one box, that box appears in both halves.
    EXPECT_EQ(kt::CaptureStdout([&] { DispRccBboxPrm(L.B, 10, "fl"); }),
              "     Top Bot Lef Rit  Area   (nBbox 1, fl)\n"
              "  0:   5   5   7   7      1  \n"
              "         ....\n"
              "  0:   5   5   7   7      1  \n");
}

TEST(RegionPrint, EvenCountPrintsEveryBoxOnce) {
    BoxList L(4);
    for (int i = 0; i < 4; ++i) L.Add(i, i + 1, 0, 1);
    // With a cap of 10 and four boxes, two from each end cover every box exactly once.
    EXPECT_EQ(kt::CaptureStdout([&] { DispRccBboxPrm(L.B, 10, "x"); }),
              "     Top Bot Lef Rit  Area   (nBbox 4, x)\n"
              "  0:   0   1   0   1      4  \n"
              "  1:   1   2   0   1      4  \n"
              "         ....\n"
              "  2:   2   3   0   1      4  \n"
              "  3:   3   4   0   1      4  \n");
    // A cap of 2 prints only the first and the last box.
    EXPECT_EQ(kt::CaptureStdout([&] { DispRccBboxPrm(L.B, 2, "x"); }),
              "     Top Bot Lef Rit  Area   (nBbox 4, x)\n"
              "  0:   0   1   0   1      4  \n"
              "         ....\n"
              "  3:   3   4   0   1      4  \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispRccBbox1Prm(2, L.B); }),
              "     Top Bot Lef Rit  Area\n"
              "  2:   2   3   0   1      4 \n");
    // Index 4 equals the count and -1 is negative; both stop with the same message form.
    EXPECT_STOP(DispRccBbox1Prm(4, L.B), 1, "desired index 4 > nBndBx 4");
    EXPECT_STOP(DispRccBbox1Prm(-1, L.B), 1, "desired index -1 > nBndBx 4");
}
