// Descriptor counts: initialisation, one-level accumulation, totals, per-image
// averages, collection scaling and the printers.
#include <gtest/gtest.h>

#include "E_DESC/Anf/DescCount.h"
#include "testutil/TestUtil.h"

namespace {

// Gives family k the value v + k through the accessor, so every family holds a different number
// and a mixed-up family shows at once.
descCountTot Tot(int v) {
    descCountTot T;
    for (int k = 0; k < DCF_N; k++) *u_DescCountTotFam(&T, k) = v + k;
    return T;
}

// Each case pairs an image count with the factor the totals are multiplied by and that the
// printout shows as the new nImg; with 1 the totals stay, with 0 they all become 0.
TEST(DescCount, ScalesPerCollection) {
    struct kase {
        int nImg, factor;
    } cases[] = {{10, 11}, {1, 1}, {20, 22}, {0, 0}};
    for (const kase& k : cases) {
        descCountTot T = Tot(5);
        std::string out = kt::CaptureStdout([&] { f_DescCountPerColl(&T, k.nImg); });
        for (int f = 0; f < DCF_N; f++)
            EXPECT_EQ(*u_DescCountTotFam(&T, f), (5 + f) * k.factor) << k.nImg;
        // rfind at position 0 checks only that the output starts with this prefix.
        EXPECT_EQ(out.rfind("new nImg " + std::to_string(k.factor) + ", [", 0), 0u) << out;
    }
    descCountTot T = Tot(1);
    EXPECT_EQ(kt::CaptureStdout([&] { f_DescCountPerColl(&T, 10); }),
              "new nImg 11, [11 22 33 44 55 66 77 88]\n");
}

// Division truncates: 10 / 3 = 3, 11 / 3 = 3, 2 / 3 = 0; only the nLev levels set by i_DescCount
// are divided, so level 2 keeps 99.
TEST(DescCount, AveragesPerImageTruncating) {
    descCountLev L;
    i_DescCount(&L, 2);
    L.Bon[0] = 10, L.Par[1] = 11, L.Gst[0] = 2;
    L.Bon[2] = 99;  // beyond nLev: untouched
    f_DescCountLevPerImg(&L, 3);
    EXPECT_EQ(L.Bon[0], 3);
    EXPECT_EQ(L.Par[1], 3);
    EXPECT_EQ(L.Gst[0], 0);
    EXPECT_EQ(L.Bon[2], 99);
    // Bon is family 0 and Par family 7, so the totals 10 and 17 become 3 and 5 after dividing by
    // 3.
    descCountTot T = Tot(10);
    f_DescCountTotPerImg(&T, 3);
    EXPECT_EQ(T.Bon, 3);
    EXPECT_EQ(T.Par, 5);
    // A zero or negative image count, or a level count above the allowed range, stops the run with
    // status 1.
    EXPECT_STOP(f_DescCountTotPerImg(&T, 0), 1, "nImg 0");
    EXPECT_STOP(f_DescCountLevPerImg(&L, -2), 1, "nImg -2");
    EXPECT_STOP(i_DescCount(&L, 11), 1, "i_DescCount: nLev 11");
}

// Two calls add the same image twice, so every count doubles: Bon 7 to 14, Rsg 6 to 12, down to
// Gst 2 to 4 from GS and Grc 1 to 2 from GA.
TEST(DescCount, OneLevelAndTotals) {
    descCountLev L;
    i_DescCount(&L, 3);
    descCountTot T;
    bonDet B;
    B.nBon = 7;
    attRsg R;
    R.nRsg = 6;
    attArc A, GA;
    A.ntArc = 5, GA.ntArc = 1;
    attStr S, GS;
    S.ntStr = 4, GS.ntStr = 2;
    u_DescCount1lv(&L, &T, B, R, A, S, GS, GA);
    u_DescCount1lv(&L, &T, B, R, A, S, GS, GA);
    const int want[6] = {14, 12, 10, 8, 4, 2};
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(u_DescCountLevFam(&L, k)[0], want[k]);
        EXPECT_EQ(*u_DescCountTotFam(&T, k), want[k]);
    }
    // u_DescCount1lv feeds only the first six families; Shp and Par stay at 0.
    EXPECT_EQ(T.Shp, 0);
    EXPECT_EQ(T.Par, 0);
    L.Shp[2] = 4, L.Par[1] = 1;
    descCountTot U;
    // f_DescCountTot sums each family over the levels: only level 0 holds Bon, so 14; the Shp and
    // Par values set by hand show up as 4 and 1.
    f_DescCountTot(L, &U);
    EXPECT_EQ(U.Bon, 14);
    EXPECT_EQ(U.Shp, 4);
    EXPECT_EQ(U.Par, 1);
}

// The right-hand column prints each family's total, which Tot(0) sets to the family index; the
// printer lists Grc (index 5) before Str (index 3).
TEST(DescCount, PrintsGrcBeforeStr) {
    descCountLev L;
    i_DescCount(&L, 2);
    L.Grc[1] = 3, L.Str[0] = 4;
    descCountTot T = Tot(0);
    std::string out = kt::CaptureStdout([&] { DispDescCount(L, T, "coll"); });
    const char* want =
        "coll\n"
        "Bon           0         0 =          0\n"
        "Rsg           0         0 =          1\n"
        "Arc           0         0 =          2\n"
        "Grc           0         3 =          5\n"
        "Str           4         0 =          3\n"
        "Gst           0         0 =          4\n"
        "Shp           0         0 =          6\n"
        "Par           0         0 =          7\n";
    EXPECT_EQ(out, want);
    // The total printer writes seven lines and leaves out Par.
    EXPECT_EQ(kt::CaptureStdout([&] { DispDescCountTot(T); }),
              "#bon      0\n#rsg      1\n#arc      2\n grc      5\n#str      3\n gst      4\n"
              " shp      6\n");
}

}  // namespace
