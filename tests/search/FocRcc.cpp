// Focus box from a region box.
#include "F_SEARCH/FocRcc.h"

#include <gtest/gtest.h>

#include "testutil/TestUtil.h"

TEST(FocusRegion, BoxOfRegionWithImageSize) {
    rccBbox R;
    m_RccBbox(&R, 3);
    R.nReg = 2;
    const int box[2][4] = {{0, 5, 0, 5}, {120, 360, 160, 480}};
    for (int i = 0; i < 2; ++i) {
        R.Top[i] = box[i][0];
        R.Bot[i] = box[i][1];
        R.Lef[i] = box[i][2];
        R.Rit[i] = box[i][3];
    }
    int szI[2] = {480, 640};
    focLoc L;
    i_FocRcc(R, 1, szI, &L);
    EXPECT_EQ(L.top, 120);
    EXPECT_EQ(L.bot, 360);
    EXPECT_EQ(L.lef, 160);
    EXPECT_EQ(L.rit, 480);
    // Region 1 spans 240 x 320 of 480 x 640, so areRel = 76800 / 307200 = 0.25. The centres are
    // (120 + 360) / 2 / 480 = 0.5 and (160 + 480) / 2 / 640 = 0.5.
    EXPECT_EQ(L.h, 240);
    EXPECT_EQ(L.w, 320);
    EXPECT_FLOAT_EQ(L.areRel, 0.25f);
    EXPECT_FLOAT_EQ(L.cenV, 0.5f);
    EXPECT_FLOAT_EQ(L.cenH, 0.5f);
    EXPECT_EQ(L.nLevFoc, 4);
    EXPECT_EQ(L.szIorig[0], 480);
    EXPECT_EQ(L.szIorig[1], 640);

    // Region indices run from 0 to nReg - 1. Both 2 and -1 stop with status 1.
    EXPECT_STOP(i_FocRcc(R, 2, szI, &L), 1, "i_FocRcc: region 2 outside 0..1");
    EXPECT_STOP(i_FocRcc(R, -1, szI, &L), 1, "i_FocRcc: region -1 outside 0..1");
    d_RccBbox(R);
}
