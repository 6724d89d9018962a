// Pixel chains: arc length, lateral and amplitude measures, store utilities,
// the block file and the picture printer.
#include "B_CURVE/Proc/Curve/Curve.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

// Row and column of each chain pixel, kept in two parallel int16 vectors.
struct Chain {
    std::vector<int16_t> R, C;
    int n() const { return (int)R.size(); }
};

// Bent takes one straight step and one diagonal one, 1 + √2 = 2.4142.
Chain Bent() { return {{0, 0, 1}, {0, 1, 2}}; }            // (0,0), (0,1), (1,2)
Chain Square() { return {{0, 0, 1, 1}, {0, 1, 1, 0}}; }    // 2 x 2 walked round

// n pixels along row 3, columns 0..n-1.
Chain Row(int n) {
    Chain c;
    for (int i = 0; i < n; ++i) {
        c.R.push_back(3);
        c.C.push_back((int16_t)i);
    }
    return c;
}

}  // namespace

TEST(CrvArcLen, OpenAndClosedChains) {
    Chain b = Bent(), s = Square();
    EXPECT_NEAR(f_CrvArcLenSht_(b.R.data(), b.C.data(), 3, bCRVOPEN), 2.4142f, 1e-5);
    // The closing step of the bent chain has length 3: adds nothing, no error.
    EXPECT_NEAR(f_CrvArcLenSht_(b.R.data(), b.C.data(), 3, bCRVCLOSED), 2.4142f, 1e-5);
    EXPECT_NEAR(f_CrvArcLenInts(b.R.data(), b.C.data(), 3, 0), 2.4142f, 1e-5);
    // The square walked round has three unit steps when open; closing adds the unit step from
    // (1,0) back to (0,0).
    EXPECT_FLOAT_EQ(f_CrvArcLenSht_(s.R.data(), s.C.data(), 4, bCRVOPEN), 3.0f);
    EXPECT_FLOAT_EQ(f_CrvArcLenSht_(s.R.data(), s.C.data(), 4, bCRVCLOSED), 4.0f);
    EXPECT_FLOAT_EQ(f_CrvArcLenInts(s.R.data(), s.C.data(), 4, 0), 3.0f);
    // f_CrvArcLenInts closes the chain when its last argument is 1.
    EXPECT_FLOAT_EQ(f_CrvArcLenInts(s.R.data(), s.C.data(), 4, 1), 4.0f);
    // Flags other than the closing value leave the chain open.
    EXPECT_FLOAT_EQ(f_CrvArcLenSht_(s.R.data(), s.C.data(), 4, 7), 3.0f);
    EXPECT_FLOAT_EQ(f_CrvArcLenInts(s.R.data(), s.C.data(), 4, 7), 3.0f);
}

TEST(CrvArcLen, StraightJumpCountsAsDiagonal) {
    Chain c{{0, 0}, {0, 2}};
    // A two-column jump in one row is counted as √2.
    EXPECT_NEAR(f_CrvArcLenSht_(c.R.data(), c.C.data(), 2, bCRVOPEN), 1.4142f, 1e-6);
}

TEST(CrvArcLen, ShortChains) {
    Chain one{{5}, {5}};
    // One pixel, or none, gives length 0 even when closed.
    EXPECT_FLOAT_EQ(f_CrvArcLenSht_(one.R.data(), one.C.data(), 1, bCRVCLOSED), 0.0f);
    EXPECT_FLOAT_EQ(f_CrvArcLenSht_(nullptr, nullptr, 0, bCRVCLOSED), 0.0f);
    // f_CrvArcLenInts asserts at least two pixels instead of returning 0.
    EXPECT_ABORT(f_CrvArcLenInts(one.R.data(), one.C.data(), 1, 0),
                 "Assertion `Curve/f_CrvArcLenInts: at least 2 pixels necessary' failed");
}

TEST(CrvArcLenDeath, BadStepsStop) {
    Chain gap{{0, 0, 0}, {0, 1, 4}};
    Chain same{{0, 0}, {0, 0}};
    Chain b = Bent();
    // The step from (0,1) to (0,4) is reported as s=3 at pixel 2. Repeating a pixel gives s=0.
    EXPECT_STOP(f_CrvArcLenSht_(gap.R.data(), gap.C.data(), 3, bCRVOPEN), 1,
                "Curve/f_CrvArcLenSht: impossibile: s=3 at pxNo 2");
    EXPECT_STOP(f_CrvArcLenSht_(same.R.data(), same.C.data(), 2, bCRVOPEN), 1,
                "impossibile: s=0 at pxNo 1");
    EXPECT_STOP(f_CrvArcLenInts(gap.R.data(), gap.C.data(), 3, 0), 1,
                "Curve/f_CrvArcLenInts: s=3 at pix 2 \\(muss 1\\|1.41 sein\\)");
    // The closed bent chain stops on its closing step from (1,2) to (0,0).
    EXPECT_STOP(f_CrvArcLenInts(b.R.data(), b.C.data(), 3, 1), 1,
                "Curve/f_CrvArcLenInts: s=3 closing \\(muss 1\\|1.41 sein\\) closed");
}

TEST(CrvLatS, StraightZigzagAndShort) {
    Chain s = Row(10);
    mesCrvLat M;
    EXPECT_FLOAT_EQ(f_CrvLatS(s.R.data(), s.C.data(), 10, &M), 0.0f);
    // len is the chord from column 0 to column 9.
    EXPECT_FLOAT_EQ(M.len, 9.0f);
    EXPECT_NEAR(M.one, 0.999f, 1e-5);
    EXPECT_FLOAT_EQ(M.two, 0.0f);
    EXPECT_FLOAT_EQ(M.alt, 0.0f);

    // Interior pixels 1..10 alternate between above the chord and on it.
    Chain z{{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    f_CrvLatS(z.R.data(), z.C.data(), 12, &M);
    EXPECT_NEAR(M.alt, 0.7f, 1e-5);
    EXPECT_FLOAT_EQ(M.one, 0.0f);
    EXPECT_FLOAT_EQ(M.two, 0.0f);

    // From (0,0) to (3,4) the chord is 5, and with no interior pixel every share stays 0.
    Chain two{{0, 3}, {0, 4}};
    M = {9, 9, 9, 9};
    f_CrvLatS(two.R.data(), two.C.data(), 2, &M);
    EXPECT_FLOAT_EQ(M.len, 5.0f);
    EXPECT_EQ(M.one + M.two + M.alt, 0.0f);
    M = {9, 9, 9, 9};
    // Too few pixels return 0 and reset all four fields.
    EXPECT_FLOAT_EQ(f_CrvLatS(nullptr, nullptr, 1, &M), 0.0f);
    EXPECT_EQ(M.len + M.one + M.two + M.alt, 0.0f);
}

TEST(CrvLatS, TwoRunRatioAndBoundaryOfOneSide) {
    // Interior sides 1,1,1,0,0 over a horizontal chord: runs 3 and 2 of 5.
    Chain c{{1, 0, 0, 0, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6}};
    mesCrvLat M;
    // The returned value equals two: the shorter run over the longer, 2 / 3.
    EXPECT_NEAR(f_CrvLatS(c.R.data(), c.C.data(), 7, &M), 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(M.two, 2.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(M.one, 0.0f);  // pLon1 = 0.6
    EXPECT_FLOAT_EQ(M.alt, 0.0f);
    // pLon1 = 2/3 = 0.6667 passes the test at 0.666 and gives a tiny negative value.
    Chain d{{1, 0, 0, 1, 1}, {0, 1, 2, 3, 4}};
    f_CrvLatS(d.R.data(), d.C.data(), 5, &M);
    EXPECT_LT(M.one, 0.0f);
    EXPECT_GT(M.one, -0.0011f);
    EXPECT_NEAR(M.two, 0.5f, 1e-6);
}

TEST(CrvLatSv1, OneSideShare) {
    Chain arc{{2, 1, 0, 1, 2}, {0, 1, 2, 3, 4}};
    // Every interior pixel of the arc lies on the same side of the chord.
    EXPECT_FLOAT_EQ(f_CrvLatSv1(arc.R.data(), arc.C.data(), 5), 1.0f);
    Chain even{{1, 0, 1, 2, 1}, {0, 1, 2, 3, 4}};  // sides 1, 0, 0
    // One of three interior pixels is on side 1.
    EXPECT_NEAR(f_CrvLatSv1(even.R.data(), even.C.data(), 5), 1.0f / 3.0f, 1e-6);
    Chain four{{1, 0, 1, 1}, {0, 1, 2, 3}};  // sides 1, 0
    EXPECT_FLOAT_EQ(f_CrvLatSv1(four.R.data(), four.C.data(), 4), 0.0f);
}

// The apex (5,5) is 5 rows from the chord along row 0, and the chord is 10 long. An apex at the
// middle pixel returns 1.
TEST(CrvAmpS, ApexAndCen) {
    Chain a{{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    mesCrvAmp M;
    EXPECT_FLOAT_EQ(f_CrvAmpS(a.R.data(), a.C.data(), 11, &M), 1.0f);
    EXPECT_EQ(M.ix, 5);
    EXPECT_NEAR(M.amp, 5.0f, 1e-3);
    EXPECT_FLOAT_EQ(M.len, 10.0f);
    // The apex one pixel later: p = 0.6, cen 0.2 (not 0.8).
    Chain b{{0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_NEAR(f_CrvAmpS(b.R.data(), b.C.data(), 11, &M), 0.2f, 1e-6);
    EXPECT_EQ(M.ix, 6);
    // A vertical chord and equal distances: the first pixel wins; p = 0.25 gives 0.5.
    Chain v{{0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}};
    // The chord runs along column 0, and pixels 1 and 3 are both one column off it; the first
    // found, index 1, is kept.
    EXPECT_FLOAT_EQ(f_CrvAmpS(v.R.data(), v.C.data(), 5, &M), 0.5f);
    EXPECT_EQ(M.ix, 1);
    EXPECT_NEAR(M.amp, 1.0f, 1e-4);
    // A slanted chord from (0,0) to (2,2): (1,0) lies sqrt(0.5) from it.
    Chain s{{0, 1, 2}, {0, 0, 2}};
    f_CrvAmpS(s.R.data(), s.C.data(), 3, &M);
    EXPECT_NEAR(M.amp, 0.70710678f, 1e-5);
    EXPECT_NEAR(M.len, 2.8284271f, 1e-5);
}

// With no interior pixel, amp and ix become 0 and the result is 0.5. len keeps the value passed
// in.
TEST(CrvAmpS, TwoPixelsKeepTheChord) {
    Chain c{{0, 0}, {0, 1}};
    mesCrvAmp M{7, 7, 7, 42};
    EXPECT_FLOAT_EQ(f_CrvAmpS(c.R.data(), c.C.data(), 2, &M), 0.5f);
    EXPECT_FLOAT_EQ(M.amp, 0.0f);
    EXPECT_EQ(M.ix, 0);
    EXPECT_FLOAT_EQ(M.len, 42.0f);
}

TEST(CrvStore, StartsMiddleMapAndLabels) {
    int npx[2] = {3, 4};
    int anf[3] = {-1, -1, -1};
    // Starts are running sums of the pixel counts, with one more entry than curves.
    u_CrvNpx2Anf(npx, 2, anf);
    EXPECT_EQ(anf[0], 0);
    EXPECT_EQ(anf[1], 3);
    EXPECT_EQ(anf[2], 7);

    crvPix P;
    m_CrvPix(&P, 8);
    int ix[7] = {0, 1, 2, 10, 11, 12, 13};
    for (int i = 0; i < 7; ++i) P.Ix[i] = ix[i];
    P.Npx[0] = 3;
    P.Npx[1] = 4;
    P.Anf[0] = 0;
    P.Anf[1] = 3;
    P.nCrv = 2;
    P.szM[0] = 4;
    P.szM[1] = 5;
    // The middle pixel is Ix[Anf[k] + Npx[k] / 2].
    EXPECT_EQ(u_CrvMipAsIxm(P, 1), 12);  // Ix[3 + 2]
    EXPECT_EQ(u_CrvMipAsIxm(P, 0), 1);

    std::vector<uint8_t> map(20, 0);
    // Only the first nCrv curves are drawn into the map.
    P.nCrv = 1;  // only the first curve
    f_CrvToMapU(P, map.data());
    EXPECT_EQ(map[0] + map[1] + map[2], 3);
    EXPECT_EQ(map[10], 0);
    P.nCrv = 2;
    f_CrvToMapU(P, map.data());
    EXPECT_EQ(map[13], 1);

    std::vector<int> lab(20, -1);
    // Curve k is written with label 5 + k; untouched cells keep -1.
    u_CrvLabMx(P.Ix, P.Npx, 2, 5, lab.data());
    EXPECT_EQ(lab[2], 5);
    EXPECT_EQ(lab[10], 6);
    EXPECT_EQ(lab[13], 6);
    EXPECT_EQ(lab[14], -1);
    d_CrvPix(P);
}

TEST(CrvPixBlok, BytesOfTheBlock) {
    crvPix P;
    m_CrvPix(&P, 8);
    int ix[5] = {6, 7, 8, 20, 21};
    for (int i = 0; i < 5; ++i) P.Ix[i] = ix[i];
    P.Npx[0] = 3;
    P.Npx[1] = 2;
    u_CrvNpx2Anf(P.Npx, 2, P.Anf);
    P.nCrv = 2;
    P.szM[0] = 6;
    P.szM[1] = 7;
    P.Ix[5] = 999;  // beyond the pixels in use: not written
    std::string path = kt::TempPath("crvblok");
    FILE* f = fopen(path.c_str(), "wb");
    w_CrvPixBlok(f, P);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(path);
    // The expected block is nCrv, the two map sizes, the pixel count, the 5 indices, Npx, Anf and
    // a final int.
    std::vector<int> want = {2, 6, 7, 5, 6, 7, 8, 20, 21, 3, 2, 0, 3, 627};
    ASSERT_EQ(b.size(), want.size() * 4);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(kt::I32At(b, 4 * i), want[i]) << i;
    P.nCrv = 9;  // above the capacity: refused
    // The refusal comes before the null file is used.
    EXPECT_STOP(w_CrvPixBlok(nullptr, P), 1, "w_CrvPixBlok");
    d_CrvPix(P);
}

// The pixels span rows 5..7 and columns 2..4, a 3 x 3 box.
TEST(CrvDisp, PictureOfTheBoundingBox) {
    std::vector<int16_t> R = {5, 5, 6, 7}, C = {2, 3, 4, 3};
    crvAbsh A;
    EXPECT_EQ(A.af, -1);
    EXPECT_EQ(A.szM[1], -1);
    EXPECT_EQ(A.R, nullptr);
    A.R = R.data();
    A.C = C.data();
    A.nPx = 4;
    std::string out = kt::CaptureStdout([&] { DispCrvOnBW(A, "crv"); });
    // Each box cell prints as 1 for a chain pixel and _ otherwise, row by row from the top-left.
    EXPECT_EQ(out,
              "crv [3 3]\n"
              "  1   1   _ \n"
              "  _   _   1 \n"
              "  _   1   _ \n");
}
