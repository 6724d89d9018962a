// Boundary box measures, maps, box lists and views, and the level printers.
#include "B_BON/Util/BonUtil.h"

#include <gtest/gtest.h>

#include <vector>

#include "BonFixture.h"
#include "testutil/TestUtil.h"

using kt::BonLev;

namespace {

// Boxes (1,2,1,2) of a single pixel and (3,5,3,6) of a 3 x 4 block, 8 x 9 map.
struct TwoBons {
    kt::CoCoRec R{{".........", ".#.......", ".........", "...####..", "...####..",
                   "...####..", ".........", "........."}};
    BonLev L{64};
    TwoBons() {
        kt::TraceMap(R, &L.B);
        f_BonBbox(&L.B);
    }
};

}  // namespace

// Heights and widths are Bot - Top and Rit - Lef, and the area is their product: box (3,5,3,6)
// gives 2, 3 and 6. Centres average the two edges in integer arithmetic.
TEST(BonUtil, DimsAreasCentres) {
    TwoBons T;
    ASSERT_EQ(T.L.B.nBon, 2);
    int H[2], W[2], A[2];
    float R[2], C[2];
    f_BonBboxDims(&T.L.B, H, W);
    f_BonBboxArea(&T.L.B, A);
    f_BonCenF(&T.L.B, R, C);
    EXPECT_EQ(H[0], 1);
    EXPECT_EQ(W[0], 1);
    EXPECT_EQ(H[1], 2);
    EXPECT_EQ(W[1], 3);
    EXPECT_EQ(A[0], 1);
    EXPECT_EQ(A[1], 6);
    EXPECT_FLOAT_EQ(R[0], 1.0f);  // (1 + 2) / 2 in integers
    EXPECT_FLOAT_EQ(C[1], 4.0f);  // (3 + 6) / 2
    EXPECT_FLOAT_EQ(R[1], 4.0f);
}

TEST(BonUtil, BoundaryPixelsIntoMap) {
    TwoBons T;
    std::vector<uint8_t> map(72, 0);
    map[0] = 7;  // not cleared
    // u_Bon2BW only sets boundary pixels to 1; it neither clears the map nor fills the inside.
    u_Bon2BW(map.data(), T.R.S.szM, T.L.B);
    int n = 0;
    for (uint8_t v : map) n += v == 1;
    EXPECT_EQ(n, 1 + 10);  // the pixel and the ring of the block
    EXPECT_EQ(map[4 * 9 + 4], 0);  // inside the block
    EXPECT_EQ(map[1 * 9 + 1], 1);
    EXPECT_EQ(map[0], 7);
}

TEST(BonUtil, BoxesAppendedToListAndViewed) {
    TwoBons T;
    bbxL L;
    m_BboxL(&L, 3);
    L.nBox = 1;
    // Boxes are appended from index nBox on and scaled by the factor 2. Box (1,2,1,2) becomes
    // 2,4,2,4, and the block's Bot 5 and Lef 3 become 10 and 6.
    u_BonBbx2BboxL(T.L.B, &L, 2);
    EXPECT_EQ(L.nBox, 3);
    EXPECT_EQ(L.Top[1], 2);
    EXPECT_EQ(L.Rit[1], 4);
    EXPECT_EQ(L.Bot[2], 10);
    EXPECT_EQ(L.Lef[2], 6);
    // Adding two more boxes to the three already held would need 5 slots.
    EXPECT_STOP(u_BonBbx2BboxL(T.L.B, &L, 1), 1, "u_BonBbx2BboxL\\] exceeds alloc 5 > 3");
    d_BboxL(L);
    EXPECT_STOP(u_BonBbxSel2BboxL(T.L.B, &L, 1), 1,
                "u_BonBbxSel2BboxL: not uptodate anymore \\(variable Bsel\\)\n");

    bbxLcoo V;
    V.nBox = 17;
    // The view points at the level's own box arrays and leaves nBox as it was.
    z_BonBboxToBboxStruct(T.L.B, &V);
    EXPECT_EQ(V.Top, T.L.B.Top);
    EXPECT_EQ(V.Rit, T.L.B.Rit);
    EXPECT_EQ(V.nBox, 17);
}

TEST(BonDisp, BoxesBorderAndHistogram) {
    TwoBons T;
    EXPECT_EQ(kt::CaptureStdout([&] { DispBonBbox(T.L.B, 5); }),
              "     Top Bot Lef Rit  Npx [row/col  prpImg cty]\n"
              "  0:   1   2   1   2    1 \n"
              "         ....\n"
              "  1:   3   5   3   6   10 \n");
    // Border codes must be computed before they can be printed.
    f_BonBboxBord(&T.L.B, 1);
    EXPECT_EQ(kt::CaptureStdout([&] { DispBonBordVal(T.L.B, "lev0"); }),
              "BonBordVal lev0:\n14 0 \n");
    T.L.B.nBinNpx = 2;
    T.L.B.HistNpx[0] = 4;
    T.L.B.HistNpx[1] = 9;
    EXPECT_EQ(kt::CaptureStdout([&] { DispBonHistNpx(T.L.B, "H"); }),
              "H     1 >   2\n\t       4    9 \n");
    BonLev E(16);
    // A level without boxes is refused by assertion.
    EXPECT_ABORT(DispBonBordVal(E.B, "x"), "Assertion `DispBonBordVal: f_BonBbox was not run.' failed");
}

TEST(BonDisp, AttributesUseTheArrayPrinters) {
    TwoBons T;
    // Each line gives the minimum, mean and maximum over the boundaries. Perimeters 0 and 10
    // average 5, and areas 0 and 6 average 3.
    std::string out = kt::CaptureStdout([&] { DispBonAtt(T.L.B, "att"); });
    EXPECT_EQ(out,
              "att\n"
              "Peri     0.000 ..  5.000 .. 10.000\n"
              "AreBon   0.000 ..  3.000 ..  6.000\n"
              "Cwd     0 ..  0.000 ..     0\n");
}
