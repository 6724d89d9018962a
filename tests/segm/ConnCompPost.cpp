// First pixels, areas, sorted pixel lists, coverage, size histogram, colours
// and concatenation of labelled component records.
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "CoCoFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt::CoCoRec;
using V = std::vector<int>;

// Copies the first n ints of a so they compare as one vector.
V Arr(const int* a, int n) { return V(a, a + n); }

// On the 9-wide map, first pixels 10, 25 and 37 are (1,1), (2,7) and (4,1). f_BWcocoRegIx turns
// areas 6, 1, 3 into starts {0, 6, 7, 10}.
TEST(ComponentLists, FirstPixelsAreasAndSortedLists) {
    CoCoRec R(kt::ThreeBlobs());
    cocoDet& S = R.S;
    ASSERT_EQ(S.nCC, 3);
    f_BWcocoULCA(&S);
    EXPECT_EQ(S.nULC, 3);
    EXPECT_EQ(Arr(S.IxULC, 3), (V{10, 25, 37}));
    EXPECT_EQ(Arr(S.AreaCC, 3), (V{6, 1, 3}));

    f_BWcocoRegIx(&S);
    EXPECT_EQ(S.bIxXtrd, 1);
    EXPECT_EQ(Arr(S.Anf, 4), (V{0, 6, 7, 10}));
    EXPECT_EQ(Arr(S.Npix, 3), (V{6, 1, 3}));
    EXPECT_EQ(Arr(S.LabON, 10), (V{1, 1, 1, 1, 1, 1, 2, 3, 3, 3}));
    const V want[3] = {{10, 11, 12, 19, 20, 21}, {25}, {37, 38, 46}};
    for (int k = 0; k < 3; ++k) {
        V px(S.IxON + S.Anf[k], S.IxON + S.Anf[k + 1]);
        // Order inside a component is checked in a later test, so here the pixels are sorted
        // first.
        std::sort(px.begin(), px.end());
        EXPECT_EQ(px, want[k]) << k;
    }
}

TEST(ComponentLists, FirstPixelsOnlyVariant) {
    CoCoRec R(kt::ThreeBlobs());
    R.S.AreaCC[0] = 77;
    f_BWcocoULC(&R.S);
    EXPECT_EQ(R.S.nULC, 3);
    EXPECT_EQ(Arr(R.S.IxULC, 3), (V{10, 25, 37}));
    EXPECT_EQ(R.S.AreaCC[0], 77);  // areas untouched
}

// With no components Anf[0] still becomes 0, and the coverage table is left at -1 with lenArr -1.
TEST(ComponentLists, EmptyAndSinglePixelRecords) {
    CoCoRec E({".....", ".....", "....."});
    E.Post();
    f_CoCoAreaEv(&E.S);
    EXPECT_EQ(E.S.nULC, 0);
    EXPECT_EQ(E.S.Anf[0], 0);
    EXPECT_EQ(E.S.bIxXtrd, 1);
    EXPECT_EQ(Arr(E.S.IxInc, 5), (V{-1, -1, -1, -1, -1}));
    EXPECT_EQ(E.S.lenArr, -1);
    EXPECT_EQ(E.S.nCover, 0);

    CoCoRec One({".....", "...#.", "....."});
    One.Post();
    f_CoCoAreaEv(&One.S);
    // On a 5-wide map, index 8 is (1,3).
    EXPECT_EQ(One.S.IxULC[0], 8);
    EXPECT_EQ(One.S.AreaCC[0], 1);
    EXPECT_EQ(Arr(One.S.Anf, 2), (V{0, 1}));
    EXPECT_EQ(One.S.lenArr, 4);
    EXPECT_EQ(One.S.nCover, 1);
}

TEST(ComponentLists, CoverageOfAreasSixThreeOne) {
    CoCoRec R(kt::ThreeBlobs());
    R.Post();
    f_CoCoAreaEv(&R.S);
    // OrdArea lists component indices by falling area: 6, 3, 1.
    EXPECT_EQ(Arr(R.S.OrdArea, 3), (V{0, 2, 1}));
    EXPECT_EQ(Arr(R.S.IxInc, 5), (V{1, 1, 1, 2, 2}));
    EXPECT_EQ(R.S.lenArr, 4);
    EXPECT_EQ(R.S.nCover, 3);
}

// Level 5 prints the coverage table and lenArr after the header with nCC and nON.
TEST(ComponentLists, CoveragePrintedAtLevelFive) {
    CoCoRec R(kt::ThreeBlobs());
    R.Post();
    bDISP = 5;
    std::string out = kt::CaptureStdout([&] { f_CoCoAreaEv(&R.S); });
    bDISP = 0;
    EXPECT_EQ(out,
              "f_CoCoAreaEv\t[   3 CC,    10 ON]\n\t Coverage: IxInc (n=5)  1  1  1  2  2 \n"
              "\t lenArr = 4\n");
}

// Relabelling rebuilds the raw lists, but bIxXtrd is still 1 from the sorting. f_BWcocoULCA
// refuses until u_CoCoSpcResetAssert clears it.
TEST(ComponentLists, SecondLabellingNeedsReset) {
    CoCoRec R(kt::ThreeBlobs());
    R.Post();
    f_BWcocoV2(R.map.data(), &R.S, prmCoCo());
    EXPECT_ABORT(f_BWcocoULCA(&R.S),
                 "Assertion `f_BWcocoULCA after f_BWcocoRegIx \\(u_CoCoSpcResetAssert\\?\\)\\. ' "
                 "failed\\.");
    u_CoCoSpcResetAssert(&R.S, 1);
    EXPECT_EQ(R.S.bIxXtrd, 0);
    f_BWcocoULCA(&R.S);
    EXPECT_EQ(Arr(R.S.IxULC, 3), (V{10, 25, 37}));
}

// Each run checks that the sorting keeps raster order within each component.
TEST(ComponentLists, SortedListsKeepRasterOrderWithinEachComponent) {
    // Random maps of many interleaved components: each component's list is
    // exactly its pixels in raster order, whatever the sort underneath.
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const int R = 23, C = 31;
        std::vector<std::string> rows((size_t)R, std::string((size_t)C, '.'));
        uint32_t s = seed;
        for (auto& row : rows)
            for (char& ch : row) {
                // The top byte of this linear congruential generator gives about 40 percent ON
                // pixels, enough for more than 10 interleaved components.
                s = s * 1664525u + 1013904223u;
                if ((s >> 24) % 5 < 2) ch = '#';
            }
        CoCoRec Rec(rows);
        cocoDet& S = Rec.Post().S;
        ASSERT_GT(S.nCC, 10) << seed;
        for (int k = 0; k < S.nCC; ++k) {
            V want;
            for (int ix = 0; ix < R * C; ++ix)
                if (S.MapLab[ix] == k + 1) want.push_back(ix);
            // A component's run from Anf[k] to Anf[k + 1] must equal its pixels in raster order,
            // with label k + 1 throughout.
            EXPECT_EQ(V(S.IxON + S.Anf[k], S.IxON + S.Anf[k + 1]), want) << seed << " " << k;
            for (int j = S.Anf[k]; j < S.Anf[k + 1]; ++j) ASSERT_EQ(S.LabON[j], k + 1);
        }
    }
}

TEST(ComponentListsDeath, RunCountOtherThanComponentsStops) {
    CoCoRec R(kt::ThreeBlobs());
    R.S.nCC = 4;  // one label fewer in the lists than components
    EXPECT_STOP(f_BWcocoRegIx(&R.S), 1,
                "^\tAnf 0  .*\nWWWWWWarning: # of components not same 3<>4  \n$");
}

// The areas span every bin.
TEST(ComponentSizes, HistogramBinsTable) {
    cocoDet S;
    int areas[] = {1, 2, 3, 4, 5, 6, 9, 10, 19, 20, 49, 50, 99, 100, 5000};
    S.AreaCC = areas;
    S.nCC = (int)(sizeof(areas) / sizeof(areas[0]));
    int h[NBIN_COCOAREA] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    f_CoCoAreaHist(S, h);
    // h is not cleared: it is one above its count in each bin, 1 each in the first five bins and 2
    // each in the last five, 15 in all.
    EXPECT_EQ(Arr(h, NBIN_COCOAREA), (V{2, 2, 2, 2, 2, 3, 3, 3, 3, 3}));
}

// Per channel, component 1 gives (10 + 11) / 2 = 10.5, rounded to 11, and (0 + 1) / 2 = 0.5,
// rounded to 1. The OFF pixel 9 is not counted.
TEST(ComponentColours, MeansRoundHalfAwayFromZero) {
    CoCoRec R({"......", ".##.#.", "......"});
    R.Post();
    // Pixels 7 and 8 form component 1, pixel 10 component 2.
    std::vector<uint8_t> img(18 * 3, 0);
    const uint8_t px[][3] = {{10, 0, 200}, {11, 1, 200}, {0, 0, 0}, {255, 128, 3}};
    const int at[] = {7, 8, 9, 10};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) img[at[i] * 3 + c] = px[i][c];
    f_CoCoCrm(img.data(), &R.S);
    EXPECT_EQ(std::vector<uint8_t>(R.S.BytCC, R.S.BytCC + 6),
              (std::vector<uint8_t>{11, 1, 200, 255, 128, 3}));
    std::vector<uint8_t> out(6, 0);
    // f_CoCoCrm_ writes the same means into a caller buffer and leaves the record alone.
    f_CoCoCrm_(img.data(), R.S, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(R.S.BytCC, R.S.BytCC + 6));
}

// Equal Anf[1] and Anf[2] give component 1 no pixels.
TEST(ComponentColours, EmptyComponentEndsTheLoop) {
    CoCoRec R(kt::ThreeBlobs());
    R.Post();
    R.S.Anf[2] = R.S.Anf[1];  // component 1 (0-based) without pixels
    for (int i = 0; i < 9; ++i) R.S.BytCC[i] = 99;
    std::vector<uint8_t> img(63 * 3, 50);
    std::string out = kt::CaptureStdout([&] { f_CoCoCrm(img.data(), &R.S); });
    EXPECT_EQ(out, "f_CoCoCrm WWWWWwarning: region 1 with less than 1 pixel! (0)\n");
    // The loop stops at the empty component, so only component 0 gets its mean 50; the rest keep
    // 99.
    EXPECT_EQ(std::vector<uint8_t>(R.S.BytCC, R.S.BytCC + 9),
              (std::vector<uint8_t>{50, 50, 50, 99, 99, 99, 99, 99, 99}));
}

TEST(ComponentColoursDeath, RefusalsTable) {
    std::vector<uint8_t> img(63 * 3, 0);
    {
        CoCoRec R(kt::ThreeBlobs());  // lists never sorted: Anf[0] is -1
        EXPECT_STOP(f_CoCoCrm(img.data(), &R.S), 1, "\\[RegCoCo-f_CoCoCrm\\] Anf not set");
        std::vector<uint8_t> out(9);
        EXPECT_STOP(f_CoCoCrm_(img.data(), R.S, out.data()), 1,
                    "\\[RegCoCo-f_CoCoCrm_\\] Anf not set");
    }
    {
        CoCoRec R(kt::ThreeBlobs(), 1);  // one byte per component: no room for colours
        R.Post();
        // Means need three bytes per component.
        EXPECT_STOP(f_CoCoCrm(img.data(), &R.S), 1, "nBytPerCC 1 below 3");
    }
}

TEST(ComponentConcat, AppendsListsAndStarts) {
    CoCoRec A({"......", ".#..#.", ".#....", "......"});
    A.Post();
    CoCoRec B(kt::ThreeBlobs());
    B.Post();
    const V ixA(A.S.IxON, A.S.IxON + 3);
    // A's components go after B's. nON becomes 10 + 3 and nCC 3 + 2, and the starts continue from
    // 10 as 12 and 13.
    u_CoCoCat(A.S, &B.S);
    EXPECT_EQ(B.S.nON, 13);
    EXPECT_EQ(B.S.nCC, 5);
    EXPECT_EQ(Arr(B.S.Anf, 6), (V{0, 6, 7, 10, 12, 13}));
    EXPECT_EQ(Arr(B.S.Npix, 5), (V{6, 1, 3, 2, 1}));
    // A's pixel indices are copied unchanged to positions 10..12.
    EXPECT_EQ(V(B.S.IxON + 10, B.S.IxON + 13), ixA);
}

TEST(ComponentConcatDeath, TargetWithoutRoomStops) {
    CoCoRec A(kt::ThreeBlobs());
    A.Post();
    CoCoRec B({"...", ".#.", "..."});
    B.Post();
    // B has room for 9 pixels, but 1 + 10 would be 11.
    EXPECT_STOP(u_CoCoCat(A.S, &B.S), 1, "\\[u_CoCoCat\\] exceeds alloc 11 > 9\\.");
}

}  // namespace
