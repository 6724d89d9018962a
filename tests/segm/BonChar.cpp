// Boundary boxes and their sampling, border codes, inside area, length histogram.
#include "B_BON/Proc/BonChar.h"

#include <gtest/gtest.h>

#include <vector>

#include "BonFixture.h"
#include "testutil/TestUtil.h"

using kt::BonLev;

namespace {

// One boundary of n pixels along row 5 (columns 10 ..), with pixel 2 moved to row 9.
void FillRun(bonDet* B, int n) {
    B->nBon = 1;
    B->Npx[0] = n;
    B->Anf[0] = 0;
    for (int j = 0; j < n; ++j) {
        B->Pix.R[j] = 5;
        B->Pix.C[j] = (int16_t)(10 + j);
    }
    // Moving pixel 2 off row 5 makes the bottom of the box show whether the sampling in f_BonBbox
    // visits index 2.
    B->Pix.R[2] = 9;
}

}  // namespace

// f_BonBbox samples the chain with a step that depends on the pixel count. 40 pixels give step 1,
// so row 9 is seen. 41 give step 2, so index 2 and its row 9 are skipped.
TEST(BonBbox, SamplingStepFromFortyPixels) {
    BonLev L(200);
    FillRun(&L.B, 40);
    f_BonBbox(&L.B);
    EXPECT_EQ(L.B.bBbox, 1);
    EXPECT_EQ(L.B.Top[0], 5);
    EXPECT_EQ(L.B.Bot[0], 9);  // step 1 reaches pixel 2
    EXPECT_EQ(L.B.Lef[0], 10);
    EXPECT_EQ(L.B.Rit[0], 49);
    FillRun(&L.B, 41);
    f_BonBbox(&L.B);
    EXPECT_EQ(L.B.Bot[0], 6);   // step 2 samples 1, 3, 5, ..: pixel 2 is missed
    EXPECT_EQ(L.B.Rit[0], 49);  // the last sample is pixel 39
}

// The codes read from the table are 1 top, 2 right, 3 bottom and 4 left. Pairs are 11 top+right,
// 12 right+bottom, 13 bottom+left, 14 top+left, 15 top+bottom and 16 left+right. Codes 100 to 103
// mark three sides and 200 marks all four. With margin 1 on a 10 x 10 map, edges at 0, 1 or 8
// touch, while edges at 2 and 7 do not.
TEST(BonBord, CodesOfTheTable) {
    struct {
        int top, bot, lef, rit, code;
    } cases[] = {
        {3, 5, 3, 5, 0},    {1, 5, 3, 5, 1},    {3, 5, 3, 8, 2},    {3, 8, 3, 5, 3},
        {3, 5, 1, 5, 4},    {1, 5, 3, 8, 11},   {3, 8, 3, 8, 12},   {3, 8, 1, 5, 13},
        {1, 5, 1, 5, 14},   {1, 8, 3, 5, 15},   {3, 5, 1, 8, 16},   {1, 5, 1, 8, 100},
        {1, 8, 3, 8, 101},  {3, 8, 1, 8, 102},  {1, 8, 1, 5, 103},  {0, 9, 0, 9, 200},
        {2, 7, 2, 7, 0},    {0, 5, 3, 5, 1},
    };
    const int n = (int)(sizeof cases / sizeof cases[0]);
    // A level of 40 pixels gets 10 boundary slots, so 4 * (n + 1) pixels give n + 1 slots, enough
    // for the n boxes.
    BonLev L(4 * (n + 1));
    L.B.szM[0] = 10;
    L.B.szM[1] = 10;
    L.B.nBon = n;
    for (int k = 0; k < n; ++k) {
        L.B.Top[k] = (int16_t)cases[k].top;
        L.B.Bot[k] = (int16_t)cases[k].bot;
        L.B.Lef[k] = (int16_t)cases[k].lef;
        L.B.Rit[k] = (int16_t)cases[k].rit;
    }
    // This flag is set by hand because no chains were traced, and f_BonBboxBord aborts while it is
    // 0.
    L.B.bBbox = 1;
    f_BonBboxBord(&L.B, 1);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(L.B.BordVal[k], cases[k].code)
            << cases[k].top << " " << cases[k].bot << " " << cases[k].lef << " " << cases[k].rit;
}

TEST(BonBord, LevelCodesMarginAndInsideArea) {
    // A square inside, a pixel at the top (margin 1 reaches row 1).
    kt::CoCoRec R({"........", ".#......", "........", "...###..", "...###..", "...###..",
                   "........", "........"});
    BonLev L(64);
    kt::TraceMap(R, &L.B);
    ASSERT_EQ(L.B.nBon, 2);
    f_BonBbox(&L.B);
    f_BonBboxBord(&L.B, 1);
    EXPECT_EQ(L.B.bBord, 1);
    EXPECT_EQ(L.B.BordVal[0], 14);  // box (1,2,1,2): top and left
    EXPECT_EQ(L.B.BordVal[1], 0);
    int nIns = -1;
    float frac = -1;
    // The fraction is the box area of boundaries clear of the border over the map area. The
    // square's box (3,5,3,5) gives 2 * 2 = 4 of 8 * 8 = 64.
    f_BonInsArea(L.B, &nIns, &frac);
    EXPECT_EQ(nIns, 1);
    EXPECT_FLOAT_EQ(frac, 4.0f / 64.0f);
    // With margin 0, the box that starts at row 1 and column 1 no longer counts as touching.
    f_BonBboxBord(&L.B, 0);
    EXPECT_EQ(L.B.BordVal[0], 0);
}

TEST(BonBordDeath, NeedsBoxesAndBordPixStops) {
    BonLev L(16);
    EXPECT_ABORT(f_BonBboxBord(&L.B, 1), "Assertion `f_BonBboxBord: f_BonBbox was not run.' failed");
    EXPECT_STOP(f_BonBordPix(&L.B, nullptr), 1, "f_BonBordPix not operating currently\n");
}

TEST(BonHistNpx, BinsOfLengths) {
    bonDet B;
    B.nBinNpx = 3;  // bins 1, 2, 3..499
    // m_BonDet is called after nBinNpx is set, so the histogram is sized by that bin count.
    m_BonDet(&B, 40);
    int npx[6] = {1, 2, 2, 3, 499, 500};
    B.nBon = 6;
    for (int k = 0; k < 6; ++k) B.Npx[k] = npx[k];
    // This stale count must be overwritten, not added to.
    B.HistNpx[0] = 77;
    f_BonHistNpx(&B);
    EXPECT_EQ(B.HistNpx[0], 1);
    EXPECT_EQ(B.HistNpx[1], 2);
    // Lengths 3 and 499 fall into the last bin, while 500 lies beyond it and is not counted.
    EXPECT_EQ(B.HistNpx[2], 2);
    d_BonDet(B);
    BonLev L(16);  // no bins: nothing written
    L.B.nBon = 1;
    L.B.Npx[0] = 1;
    f_BonHistNpx(&L.B);
    EXPECT_EQ(L.B.HistNpx[0], 0);
}
