// Descriptor counts taken from an extraction's spaces: which space feeds which
// family, per level and in total, and what the separate-space form leaves.
#include <gtest/gtest.h>

#include <memory>

#include "E_DESC/Anf/DescCount.h"

namespace {

// Level counts l + base, space totals 100 + base: every family distinct.
struct Spaces {
    std::unique_ptr<features> F = std::make_unique<features>();
    std::unique_ptr<gxyDESC> G = std::make_unique<gxyDESC>();
    Spaces() {
        for (int l = 0; l < 3; l++) {
            F->BON.Bon[l].nBon = l + 10;
            G->ABS.RSG.ARsg[l].nRsg = l + 20;
            G->FLL.CVP.AArc[l].ntArc = l + 30;
            G->FLL.CVP.AStr[l].ntStr = l + 40;
            G->ABS.GST.AStr[l].ntStr = l + 50;
            G->ABS.GST.AArc[l].ntArc = l + 60;
            G->ABS.SHP.AShp[l].nShp = l + 70;
            G->ABS.TTRG.ATtg[l].nTtg = l + 80;
        }
        // Level 3 lies beyond the counted levels.
        F->BON.Bon[3].nBon = 999;
        F->BON.ntBon = 110;
        G->ABS.RSG.ntRsg = 120;
        G->FLL.CVP.ntArc = 130;
        G->FLL.CVP.ntStr = 140;
        G->ABS.GST.ntStr = 150;
        G->ABS.GST.ntArc = 160;
        G->ABS.SHP.ntShp = 170;
        G->ABS.TTRG.ntTtg = 180;
    }
};

TEST(DescCountSpaces, ExtractionResultFeedsEveryFamily) {
    Spaces S;
    descCountLev L;
    descCountTot T;
    i_DescCount(&L, 3);
    u_DescCount(&L, &T, *S.F, *S.G);
    u_DescCount(&L, &T, *S.F, *S.G);  // a second image adds
    const int base[DCF_N] = {10, 20, 30, 40, 50, 60, 70, 80};
    for (int k = 0; k < DCF_N; k++) {
        for (int l = 0; l < 3; l++)
            EXPECT_EQ(u_DescCountLevFam(&L, k)[l], 2 * (l + base[k])) << k << " " << l;
        EXPECT_EQ(u_DescCountLevFam(&L, k)[3], 0) << k;
        EXPECT_EQ(*u_DescCountTotFam(&T, k), 2 * (100 + base[k])) << k;
    }
}

TEST(DescCountSpaces, SeparateSpacesLeaveShapesAndFigures) {
    Spaces S;
    descCountLev L;
    descCountTot T;
    i_DescCount(&L, 2);
    L.Shp[0] = 7;
    L.Par[1] = 9;
    T.Shp = 5;
    T.Par = 6;
    // The second curve-partition space is the scaffold: Gst from its
    // straights, Grc from its arcs.
    u_DescCountx(&L, &T, S.F->BON, S.G->FLL.CVP, S.G->ABS.RSG, S.G->ABS.GST);
    EXPECT_EQ(L.Bon[1], 11);
    EXPECT_EQ(L.Rsg[1], 21);
    EXPECT_EQ(L.Arc[0], 30);
    EXPECT_EQ(L.Str[1], 41);
    EXPECT_EQ(L.Gst[0], 50);
    EXPECT_EQ(L.Grc[1], 61);
    EXPECT_EQ(T.Bon, 110);
    EXPECT_EQ(T.Gst, 150);
    EXPECT_EQ(T.Grc, 160);
    EXPECT_EQ(L.Shp[0], 7);
    EXPECT_EQ(L.Shp[1], 0);
    EXPECT_EQ(L.Par[0], 0);
    EXPECT_EQ(L.Par[1], 9);
    EXPECT_EQ(T.Shp, 5);
    EXPECT_EQ(T.Par, 6);
}

}  // namespace
