/*
 * Builds image pyramids and scale spaces from noise images and checks each level against the
 * transforms it is made of: down-sampling, grey conversion, the 3 x 3 range filter and float
 * Gaussian smoothing. i_ImgSpcDim fixes the type and level sizes, m_IMGspc allocates the planes,
 * IMGSPC fills them, and d_IMGspc releases them. The last tests cover the level-size rules, the
 * verbose prints and the stops and assertions for unset or mismatched spaces.
 */
#include "IMGPROC/Spaces/ImgSpc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "IMGPROC/Proc/ImgFilt.h"
#include "IMGPROC/Proc/ImgTransforms.h"
#include "testutil/TestUtil.h"

namespace {

void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

struct Quiet {
    Quiet() { bDISPmem = 0; }
    ~Quiet() { bDISPmem = 1; }
};

// Same generator as a vector-filling helper, but writes into a buffer the caller owns, such as
// level 0 of an allocated space.
void FillNoise(uint8_t* p, size_t n, unsigned seed) {
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        p[i] = (uint8_t)(seed >> 16);
    }
}

std::vector<uint8_t> Vec(const uint8_t* p, int n) { return std::vector<uint8_t>(p, p + n); }

// Builds a pyramid of nLev levels from a rows x cols noise image and checks
// every level against the transforms it is made of.
void CheckPyramid(int rows, int cols, int nLev, const int (*want)[2]) {
    Quiet q;
    int sz[2] = {rows, cols};
    dimImgSpc D;
    // The requested level count must be honoured for these sizes, or the checks below would index
    // past the built levels.
    i_ImgSpcDim(&D, IMGSPCISPYR, sz, nLev);
    ASSERT_EQ(D.nLev, nLev);
    imgSPC I;
    // With the last argument 1 the RGB planes are allocated, so FillNoise can write into RGB[0].
    m_IMGspc(&I, D, 1);
    FillNoise(I.RGB[0], (size_t)3 * rows * cols, 7);
    IMGSPC(&I, D);
    for (int l = 0; l < nLev; l++) {
        EXPECT_EQ(D.szLev[l][0], want[l][0]) << l;
        EXPECT_EQ(D.szLev[l][1], want[l][1]) << l;
        const int n = D.nPix[l];
        if (l > 0) {
            std::vector<uint8_t> down(3 * (size_t)n);
            int szOut[3];
            // Each level must equal a fresh down-sampling of the level above, which also fixes the
            // expected sizes.
            f_IrgbDown(I.RGB[l - 1], D.szLev[l - 1], down.data(), szOut);
            EXPECT_EQ(szOut[0], want[l][0]);
            EXPECT_EQ(szOut[1], want[l][1]);
            EXPECT_EQ(Vec(I.RGB[l], 3 * n), down) << l;
        }
        std::vector<uint8_t> g(n), r(n);
        f_Irgb2Gray(I.RGB[l], D.szLev[l], g.data());
        f_IfltRng33(g.data(), D.szLev[l], r.data());
        EXPECT_EQ(Vec(I.Gry[l], n), g) << l;
        EXPECT_EQ(Vec(I.Rng[l], n), r) << l;
    }
    d_IMGspc(I);
}

}  // namespace

TEST(ImagePyramid, LevelsHalveAndCarryGreyAndRange) {
    const int even[3][2] = {{128, 96}, {64, 48}, {32, 24}};
    CheckPyramid(128, 96, 3, even);
    // Odd sizes lose their last row and column when halved: 129 x 97 gives 64 x 48, the same as
    // 128 x 96.
    const int odd[3][2] = {{129, 97}, {64, 48}, {32, 24}};
    CheckPyramid(129, 97, 3, odd);
    const int one[1][2] = {{40, 30}};
    CheckPyramid(40, 30, 1, one);
}

TEST(ImagePyramid, OddLastRowAndColumnTakeNoPart) {
    Quiet q;
    int sz[2] = {33, 35};
    dimImgSpc D;
    i_ImgSpcDim(&D, IMGSPCISPYR, sz, 2);
    imgSPC I;
    m_IMGspc(&I, D, 1);
    FillNoise(I.RGB[0], 3 * 33 * 35, 3);
    imgSPC J;
    m_IMGspc(&J, D, 1);
    memcpy(J.RGB[0], I.RGB[0], 3 * 33 * 35);
    // Flipping the red byte of every pixel in the last row and the green byte in the last column
    // changes no byte of level 1, since 33 x 35 halves to 16 x 17 without them.
    for (int c = 0; c < 35; c++) J.RGB[0][(32 * 35 + c) * 3] ^= 0xFF;   // last row
    for (int r = 0; r < 33; r++) J.RGB[0][(r * 35 + 34) * 3 + 1] ^= 0xFF; // last column
    IMGSPC(&I, D);
    IMGSPC(&J, D);
    EXPECT_EQ(Vec(I.RGB[1], 3 * 16 * 17), Vec(J.RGB[1], 3 * 16 * 17));
    d_IMGspc(J);
    d_IMGspc(I);
}

TEST(ScaleSpace, SharesOneRgbBufferAndSmoothsOnFloats) {
    Quiet q;
    const int R = 20, C = 24, n = R * C;
    int sz[2] = {R, C};
    dimImgSpc D;
    i_ImgSpcDim(&D, IMGSPCISSCL, sz, 3);
    ASSERT_EQ(D.nLev, 3);
    imgSPC I;
    // With 0 no RGB planes are allocated; the caller's buffer becomes RGB[0] and the test keeps
    // ownership of it.
    m_IMGspc(&I, D, 0);
    std::vector<uint8_t> rgb(3 * n);
    FillNoise(rgb.data(), rgb.size(), 11);
    I.RGB[0] = rgb.data();
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { IMGSPC(&I, D); });
    bDISP = 0;
    EXPECT_NE(out.find("f_IgrySclSpc for [20 24]done.\n"), std::string::npos);
    // All levels of a scale space point at the one RGB buffer of level 0.
    EXPECT_EQ(I.RGB[1], rgb.data());
    EXPECT_EQ(I.RGB[2], rgb.data());

    std::vector<uint8_t> g0(n);
    f_Irgb2Gray(rgb.data(), sz, g0.data());
    EXPECT_EQ(Vec(I.Gry[0], n), g0);
    std::vector<float> F(n);
    cast_uC_F(g0.data(), n, F.data());
    std::vector<uint8_t> want(n), rng(n);
    for (int l = 1; l < 3; l++) {
        // The float plane carries over between levels: level 1 is three passes of smoothing, level
        // 2 three more on the same floats, each cast to bytes only for storing.
        for (int k = 0; k < 3; k++) f_ImgFgss3Flt(F.data(), sz);
        cast_F_uC(F.data(), n, want.data());
        EXPECT_EQ(Vec(I.Gry[l], n), want) << l;
        f_IfltRng33(want.data(), sz, rng.data());
        EXPECT_EQ(Vec(I.Rng[l], n), rng) << l;
    }
    // Smoothing the stored bytes of level 1 again would round twice.
    std::vector<float> G1(n);
    cast_uC_F(I.Gry[1], n, G1.data());
    for (int k = 0; k < 3; k++) f_ImgFgss3Flt(G1.data(), sz);
    std::vector<uint8_t> twice(n);
    cast_F_uC(G1.data(), n, twice.data());
    EXPECT_NE(twice, Vec(I.Gry[2], n));
    d_IMGspc(I);
}

TEST(ImageSpace, DimensionsAndLevelSizes) {
    int sz[2] = {100, 60};
    dimImgSpc D;
    std::string out = kt::CaptureStdout([&] { i_ImgSpcDim(&D, 0, sz, 3); });
    EXPECT_EQ(out, "i_ImgSpcDim: typ=0. not initialized.\n");
    EXPECT_EQ(D.typ, 0);
    // A type of 0 prints a notice and leaves nLev at -1.
    EXPECT_EQ(D.nLev, -1);
    i_ImgSpcDim(&D, IMGSPCISPYR, sz, 4);
    float rows[NLEVS] = {}, cols[NLEVS] = {};
    u_DimIspToFlt(D, rows, cols);
    EXPECT_EQ(D.nLev, 2);   // 25 x 15 would fall below 16
    EXPECT_EQ(rows[1], 50.0f);
    EXPECT_EQ(cols[1], 30.0f);
    // The arrays were zeroed, so entries past the two built levels stay 0.
    EXPECT_EQ(rows[2], 0.0f);
    int s1[2];
    u_DimIspExtr1Lev(D, 1, s1);
    EXPECT_EQ(s1[0], 50);
    EXPECT_EQ(s1[1], 30);
    i_ImgSpcDim(&D, IMGSPCISSCL, sz, -1);
    // A scale space asked for -1 levels gets 5.
    EXPECT_EQ(D.nLev, 5);
    EXPECT_EQ(D.typ, IMGSPCISSCL);
}

TEST(ImageSpace, PyramidPrintsItsLevels) {
    Quiet q;
    int sz[2] = {32, 32};
    dimImgSpc D;
    i_ImgSpcDim(&D, IMGSPCISPYR, sz, 2);
    imgSPC I;
    m_IMGspc(&I, D, 1);
    bDISP = 4;
    std::string out = kt::CaptureStdout([&] { f_ImgPyrRGB(D, I.RGB); });
    bDISP = 0;
    EXPECT_EQ(out, "f_ImgPyrRGB on 2 levs.\n");
    d_IMGspc(I);
}

TEST(ImageSpace, StopsAndAssertions) {
    Quiet q;
    Threadsafe();
    int sz[2] = {32, 32};
    dimImgSpc D;
    EXPECT_STOP(i_ImgSpcDim(&D, 3, sz, 2), 1, "i_ImgSpcDim: typ=3 not available");
    imgSPC I;
    // D is only default-constructed here, and its nLev of -1 is refused.
    EXPECT_STOP(IMGSPC(&I, D), 1, "IMGSPC: nLev=-1: no image space to build");
    D.nLev = 0;
    EXPECT_STOP(IMGSPC(&I, D), 1, "IMGSPC: nLev=0: no image space to build");
    D.nLev = 1;
    D.typ = 3;
    EXPECT_STOP(IMGSPC(&I, D), 1, "IMGSPC: space typ=3 not implemented yet\\.");

    i_ImgSpcDim(&D, IMGSPCISPYR, sz, 2);
    // A default imgSPC has no level-0 image, so both builders abort.
    EXPECT_ABORT(IMGPYR(&I, D), "IMGPYR: RGB\\[0\\]=NULL\\. Image not loaded\\?");
    EXPECT_ABORT(IMGSCLSPC(&I, D), "IMGSCLSPC: RGB\\[0\\]=NULL\\. Image not loaded\\?");
    std::vector<uint8_t> rgb(3 * 32 * 32);
    I.RGB[0] = rgb.data();
    // Level 0 is set but the space was never allocated, so the pyramid aborts at level 1.
    EXPECT_ABORT(f_ImgPyrRGB(D, I.RGB), "IPrgb\\[1\\]==NULL: pyramid not allocated\\?");
    EXPECT_ABORT(IMGSCLSPC(&I, D), "IMGSCLSPC: allocated space is not a scale space");
    dimImgSpc S;
    i_ImgSpcDim(&S, IMGSPCISSCL, sz, 2);
    // The dimensions must match the builder: a scale-space description aborts IMGPYR.
    EXPECT_ABORT(IMGPYR(&I, S), "IMGPYR: allocated space is not pyramid");
    EXPECT_STOP(f_MapPyr(D, I.Gry), 1, "not verified yet");
}
