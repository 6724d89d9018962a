// Regions of a component record: lookup under a coordinate, label matrices,
// inside regions sorted and placed largest first, patches and colour copies.
#include "A_SEGM/CoCoReg/Proc/RccFind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_SEGM/CoCoReg/Proc/RccInside.h"
#include "CoCoFixture.h"
#include "testutil/TestUtil.h"

using kt::CoCoRec;

namespace {

// A ring of 8 pixels around the hole (2, 2) and a single pixel at (2, 6).
std::vector<std::string> RingAndDot() {
    // Five rows of nine columns, 45 pixels in all; the ring's box spans rows 1..3 and columns
    // 1..3.
    return {".........", ".###.....", ".#.#..#..", ".###.....", "........."};
}

// Component record with sorted lists and its boxes with border codes (margin m).
struct Regions {
    CoCoRec R;
    rccBbox B;
    // Post runs before the boxes are taken, and room for 16 boxes exceeds the region count of
    // every map here.
    Regions(const std::vector<std::string>& map, int m) : R(map) {
        R.Post();
        m_RccBbox(&B, 16);
        f_RccBbox(R.S, &B);
        // Border codes use the record's map size and margin m, so the same map gives different
        // inside sets at margins 0 and 1.
        f_RccBordness(&B, R.S.szM, m);
    }
    ~Regions() { d_RccBbox(B); }
};

struct LabMx {
    lmxReg L;
    explicit LabMx(const int* sz) {
        // The matrix matches the map size; in the tests below, pixels that no call has placed read
        // -1.
        m_LabMxReg(&L, sz);
        i_LabMxReg(&L);
    }
    ~LabMx() { d_LabMxReg(L); }
};

}  // namespace

TEST(RccFind, ExactLookup) {
    Regions G(RingAndDot(), 0);
    // (2, 2) lies in the ring's box but not in the ring, so the lookup checks pixels, not just
    // boxes. Row 5 equals the row count and yields -1 without the out-of-bounds message.
    struct Case {
        int row, col, want;
    } cases[] = {{1, 1, 0}, {3, 3, 0}, {2, 6, 1}, {2, 2, -1} /* hole inside the ring's box */,
                 {0, 0, -1}, {5, 0, -1} /* row = rows passes the bound test */};
    for (const Case& c : cases)
        EXPECT_EQ(f_RccFindByCooExct(G.R.S, G.B, c.row, c.col), c.want) << c.row << "," << c.col;
    // A negative row prints the message and returns -1.
    std::string out = kt::CaptureStdout([&] { EXPECT_EQ(f_RccFindByCooExct(G.R.S, G.B, -1, 2), -1); });
    EXPECT_EQ(out, "f_RccFindByCooExct: target out of bounds: -1 2\n");
    out = kt::CaptureStdout([&] { EXPECT_EQ(f_RccFindByCooNear(G.R.S, G.B, 3, 10, 0), -1); });
    EXPECT_EQ(out, "f_RccFindByCooNear: target out of bounds: 3 10\n");
    // The near lookup returns the dot when the target lies on it; on the hole it is expected to
    // stop.
    EXPECT_EQ(f_RccFindByCooNear(G.R.S, G.B, 2, 6, 0), 1);
    EXPECT_STOP(f_RccFindByCooNear(G.R.S, G.B, 2, 2, 0), 1, "f_RccFindByCooNear: fix CenR, CenC");
}

TEST(RccFind, LabelMatrices) {
    Regions G(RingAndDot(), 1);  // margin 1: the ring touches top and left
    LabMx M(G.R.S.szM);
    // Each pixel gets its component index, 0 for the ring and 1 for the dot, while the hole keeps
    // -1.
    u_RccLabMx(G.R.S, &M.L);
    EXPECT_EQ(M.L.Lab[1 * 9 + 1], 0);
    EXPECT_EQ(M.L.Lab[2 * 9 + 2], -1);
    EXPECT_EQ(M.L.Lab[2 * 9 + 6], 1);

    LabMx S(G.R.S.szM);
    // typ 1 places only regions inside the margin, so the dot keeps label 1 and Reg[0] records it
    // as region 1.
    u_RccLabMxSel(G.R.S, G.B, &S.L, 1);
    EXPECT_EQ(S.L.Lab[1 * 9 + 1], -1) << "a region on the border is not placed";
    EXPECT_EQ(S.L.Lab[2 * 9 + 6], 1);
    EXPECT_EQ(S.L.Reg[0], 1);
    EXPECT_EQ(S.L.nLab, 0) << "the placement count is not changed";
    // typ 0 and typ 2 are both expected to stop, each with its own message.
    EXPECT_STOP(u_RccLabMxSel(G.R.S, G.B, &S.L, 0), 1, "\\[u_RccLabMxSel, typ=0\\] not implemented.");
    EXPECT_STOP(u_RccLabMxSel(G.R.S, G.B, &S.L, 2), 1, "u_RccLabMxSel: typ not specified");

    LabMx P(G.R.S.szM);
    // Labels count up from 0 in call order: the dot, placed first, gets 0 and the ring gets 1. Byt
    // holds the byte passed to each call, and Reg holds the region index.
    u_Rcc2LabMx1(G.R.S, 1, &P.L, 7);
    u_Rcc2LabMx1(G.R.S, 0, &P.L, 9);
    EXPECT_EQ(P.L.nLab, 2);
    EXPECT_EQ(P.L.Lab[2 * 9 + 6], 0);
    EXPECT_EQ(P.L.Lab[3 * 9 + 3], 1);
    EXPECT_EQ(P.L.Byt[1], 9);
    EXPECT_EQ(P.L.Reg[1], 0);
    // Every ring pixel now carries a label, and the overlap for region 0 comes out as 1.
    EXPECT_FLOAT_EQ(u_RccLabMxOlap1(G.R.S, 0, P.L), 1.0f);
    // With nLab at nAll, the next placement is expected to stop.
    P.L.nLab = P.L.nAll;
    EXPECT_STOP(u_Rcc2LabMx1(G.R.S, 1, &P.L, 0), 1, "\\[u_Rcc2LabMx1\\] exceeds alloc");
}

TEST(RccInside, IndicesAndArea) {
    Regions G(RingAndDot(), 1);
    int ix[4] = {-1, -1, -1, -1};
    // At margin 1 only the dot (index 1) is inside, and its area 1 over 45 map pixels gives 1/45;
    // at margin 0 both regions count, giving (8 + 1) / 45.
    EXPECT_EQ(u_RccInsIx(&G.B, ix), 1);
    EXPECT_EQ(ix[0], 1);
    EXPECT_FLOAT_EQ(f_RccInsArea(G.R.S, G.B), 1.0f / 45);
    Regions H(RingAndDot(), 0);
    EXPECT_FLOAT_EQ(f_RccInsArea(H.R.S, H.B), 9.0f / 45);
}

// Depth 0: a 4 x 5 block A. Depth 1: C (4 pixels, 3 of them on A) and B
// (5 pixels, 4 of them on A), numbered C, B by their first pixels.
TEST(RccInside, SortedAndPlacedLargestFirst) {
    Regions D0({"............", ".#####......", ".#####......", ".#####......", ".#####......",
                "............", "............"},
               0);
    Regions D1({"............", "....###.....", ".....#......", "............", "..####......",
                ".....#......", "............"},
               0);
    // The depths are passed as parallel arrays of records and boxes, with index 0 as depth 0.
    cocoDet C[2] = {D0.R.S, D1.R.S};
    rccBbox B[2] = {D0.B, D1.B};
    stcRccInsSort S;
    m_RccInsSort(&S, 8);
    // Regions of both depths are pooled and sorted by area, largest first: A with 20 at depth 0,
    // then B with 5 and C with 4 at depth 1.
    u_RccInsCatJ(C, B, 2, &S);
    ASSERT_EQ(S.n, 3);
    EXPECT_EQ(std::vector<int>(S.Area, S.Area + 3), (std::vector<int>{20, 5, 4}));
    EXPECT_EQ(std::vector<int>(S.Stg, S.Stg + 3), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(std::vector<int>(S.IxR, S.IxR + 3), (std::vector<int>{0, 1, 0}));

    LabMx M(D0.R.S.szM);
    // The printed minimum follows the largest area, 0.5 percent of 20 = 0.1, shown as 0.
    std::string out = kt::CaptureStdout([&] { f_RccInsSel(C, 0, S, &M.L); });
    EXPECT_EQ(out, "minArea 0\nSelected 2 regions\n");
    EXPECT_EQ(M.L.Reg[0], 0);
    EXPECT_EQ(M.L.Byt[0], 0);
    EXPECT_EQ(M.L.Reg[1], 0) << "C (three quarters covered) is placed";
    EXPECT_EQ(M.L.Byt[1], 1);
    // C's pixel (1, 6), which is not on A, takes label 1, while B's pixel (5, 5) stays -1.
    EXPECT_EQ(M.L.Lab[1 * 12 + 6], 1);
    EXPECT_EQ(M.L.Lab[5 * 12 + 5], -1) << "B (four fifths covered) is skipped";

    LabMx E(D0.R.S.szM);
    // An empty sort list places nothing and leaves nLab at 0.
    S.n = 0;
    out = kt::CaptureStdout([&] { f_RccInsSel(C, 0, S, &E.L); });
    EXPECT_EQ(out, "minArea 0\nSelected 0 regions\n");
    EXPECT_EQ(E.L.nLab, 0);
    d_RccInsSort(S);

    stcRccInsSort T;
    m_RccInsSort(&T, 3);
    // Three pooled regions against an allocation of 3 are expected to abort on the assertion.
    EXPECT_ABORT(u_RccInsCatJ(C, B, 2, &T), "Assertion `c<S->nAll' failed.");
    d_RccInsSort(T);
}

TEST(RccInside, SmallRegionsBelowHalfAPercentStop) {
    stcRccInsSort S;
    m_RccInsSort(&S, 4);
    Regions G(RingAndDot(), 0);
    cocoDet C[1] = {G.R.S};
    S.n = 2;
    S.Area[0] = 1000;  // minimum area 5: the ring of 8 is placed, the dot of 1 is not
    S.Area[1] = 4;
    S.Stg[0] = S.Stg[1] = 0;
    S.IxR[0] = 0;
    S.IxR[1] = 1;
    LabMx M(G.R.S.szM);
    std::string out = kt::CaptureStdout([&] { f_RccInsSel(C, 0, S, &M.L); });
    EXPECT_EQ(out, "minArea 5\nSelected 1 regions\n");
    d_RccInsSort(S);
}

TEST(RccPatch, BinaryPatchesAndColours) {
    Regions G(RingAndDot(), 0);
    std::vector<uint8_t> p(64, 9);
    int sz[2] = {-1, -1};
    // Region 1 with a margin of 2 gives a 5 x 5 patch with the dot at the centre cell, 2 x 5 + 2 =
    // 12.
    f_Rcc2PtcBW(G.R.S, G.B, 1, 2, p.data(), sz);
    ASSERT_EQ(sz[0], 5);
    ASSERT_EQ(sz[1], 5);
    for (int i = 0; i < 25; i++) EXPECT_EQ(p[i], i == 12 ? 1 : 0) << i;
    // With no margin, the ring's 3 x 3 patch has 0 only at its hole, cell 4.
    f_Rcc2PtcBW(G.R.S, G.B, 0, 0, p.data(), sz);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 9),
              (std::vector<uint8_t>{1, 1, 1, 1, 0, 1, 1, 1, 1}));
    // A negative index prints a note and sets the size to 0 x 0.
    std::string out = kt::CaptureStdout([&] { f_Rcc2PtcBW(G.R.S, G.B, -1, 0, p.data(), sz); });
    EXPECT_EQ(out, "index < 0! returning blank image\n");
    EXPECT_EQ(sz[0], 0);
    EXPECT_EQ(sz[1], 0);
    rccBbox bad = G.B;
    // A box count that differs from the record's component count is expected to stop.
    bad.nReg = 5;
    EXPECT_STOP(f_Rcc2PtcBW(G.R.S, bad, 0, 0, p.data(), sz), 1, "f_Rcc2PtcBW: nReg must be same!");

    std::vector<uint8_t> img(45 * 3), tgt(45 * 3, 0);
    // Three bytes per pixel, each set to its position plus 1, so copied bytes stand apart from the
    // zeros of the target.
    for (size_t i = 0; i < img.size(); i++) img[i] = (uint8_t)(i + 1);
    const int szT[2] = {5, 9};
    f_Rcc2IrgbCopy(img.data(), G.R.S, 1, tgt.data(), szT);
    // Only the dot's pixel (2, 6) is copied, at bytes (2 x 9 + 6) x 3 = 72 to 74.
    const size_t at = (2 * 9 + 6) * 3;
    for (size_t i = 0; i < tgt.size(); i++)
        EXPECT_EQ(tgt[i], i >= at && i < at + 3 ? img[i] : 0) << i;
    const int szW[2] = {4, 9};
    // A target of 4 rows against the record's 5 rows is expected to stop.
    EXPECT_STOP(f_Rcc2IrgbCopy(img.data(), G.R.S, 1, tgt.data(), szW), 1,
                "size wrong: \\[5 9\\]<>\\[4 9\\]");

    wkbRccXtr W;
    // With bDISPmem off the allocation stays quiet, and f_RccXtr1 is expected to stop here.
    bDISPmem = 0;
    m_RccXtr(&W, 64, &G.R.S, &G.B);
    EXPECT_STOP(f_RccXtr1(img.data(), szT, &W, 1), 1,
                "f_RccXtr1: not updateed. f_PtchXtrCh3 does not exist anymore");
    d_RccXtr(W);
}
