/*
 * Checks the image transforms on tiny images whose results can be traced by hand: grey and YCbCr
 * conversion, float-to-byte casts, insertion, down-sampling, quarter turns, rotation, resizing and
 * the target-size rule. Most tests pair a byte routine with its float, in-place or RGB twin and
 * expect the same numbers. The verbose paths are checked by setting bDISP around a captured call
 * and then clearing it. Stops for unsupported arguments are checked last, after Threadsafe.
 */
#include "IMGPROC/Proc/ImgTransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Builds a byte vector from a literal list, for comparing whole outputs in one expectation.
std::vector<uint8_t> Rgb(std::initializer_list<uint8_t> v) { return std::vector<uint8_t>(v); }

}  // namespace

TEST(ColourConversion, GreyOfThePartsPixels) {
    struct Case {
        uint8_t r, g, b, grey;
    };
    // Pure blue gives 29 because 255 * 0.114 = 29.07, and the cast drops the fraction.
    const Case cases[] = {
        {255, 255, 255, 255}, {1, 1, 1, 1}, {0, 0, 255, 29}, {0, 0, 0, 0}, {255, 0, 0, 76},
    };
    for (const Case& c : cases) {
        uint8_t px[3] = {c.r, c.g, c.b}, g = 0;
        int sz[2] = {1, 1};
        f_Irgb2Gray(px, sz, &g);
        EXPECT_EQ(g, c.grey) << (int)c.r << " " << (int)c.g << " " << (int)c.b;
    }
    // The float routine works on separate R, G and B planes in the 0..1 range; (1, 1, 1) gives the
    // sum of the three weights.
    float R[2] = {1, 0}, G[2] = {1, 0}, B[2] = {1, 1};
    rgbArrF C;
    C.R = R;
    C.G = G;
    C.B = B;
    float out[2];
    u_RGBtoGryF(C, 2, out);
    EXPECT_FLOAT_EQ(out[0], 0.9999f);   // not rounded
    EXPECT_FLOAT_EQ(out[1], 0.114f);
}

TEST(ColourConversion, GreyToRgbAndVerbosePrint) {
    uint8_t g[2] = {7, 200}, rgb[6];
    int sz[2] = {1, 2};
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { f_Mgry2Rgb(g, sz, rgb); });
    bDISP = 0;
    EXPECT_EQ(out, "f_Mgry2Rgb [1 2]\n");
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), Rgb({7, 7, 7, 200, 200, 200}));
}

TEST(ColourConversion, YccOfBlackWhiteRedBlue) {
    const std::vector<uint8_t> img = Rgb({0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255});
    // Black gives (16, 128, 128) and white (235, 128, 128): the luma and chroma offsets and ranges
    // are fixed, not full 0..255.
    const std::vector<uint8_t> want = Rgb({16, 128, 128, 235, 128, 128, 81, 90, 240, 40, 240, 109});
    int sz[2] = {2, 2};
    std::vector<uint8_t> ycc(12);
    f_Irgb2Ycc(img.data(), sz, ycc.data());
    EXPECT_EQ(ycc, want);

    uint8_t r[4], g[4], b[4], y[4], cb[4], cr[4];
    float rf[4], gf[4], bf[4], yf[4], cbf[4], crf[4];
    for (int i = 0; i < 4; i++) {
        r[i] = img[3 * i];
        g[i] = img[3 * i + 1];
        b[i] = img[3 * i + 2];
        rf[i] = r[i] / 255.0f;
        gf[i] = g[i] / 255.0f;
        bf[i] = b[i] / 255.0f;
    }
    // The byte and the float routines take separate planes, so the test splits the interleaved
    // image; the byte planes must match f_Irgb2Ycc.
    f_Rgb2YccU(r, g, b, 4, y, cb, cr);
    f_Rgb2YccF(rf, gf, bf, 4, yf, cbf, crf);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(y[i], want[3 * i]);
        EXPECT_EQ(cb[i], want[3 * i + 1]);
        EXPECT_EQ(cr[i], want[3 * i + 2]);
    }
    // Unit planes are not truncated: black is exactly the offsets.
    EXPECT_FLOAT_EQ(yf[0], 0.0627451f);
    // 0.0627451 is 16 / 255 and 0.5019608 is 128 / 255.
    EXPECT_FLOAT_EQ(cbf[0], 0.5019608f);
    EXPECT_NEAR(yf[1], 235.0f / 255, 1e-5);
    EXPECT_NEAR(crf[2], 240.0f / 255, 1e-5);
}

TEST(TypeConversion, FloatsToBytesRoundAwayFromZeroAndWrap) {
    const float v[] = {2.5f, 2.49f, -2.5f, 255.4f, 256.4f, 300.0f, -1.0f};
    // Halves round away from zero, and the result wraps modulo 256: -2.5 gives -3, that is 253;
    // 256.4 gives 0; 300 gives 44; -1 gives 255.
    const uint8_t want[] = {3, 2, 253, 255, 0, 44, 255};
    uint8_t out[7];
    u_IgyF2Uch(v, 7, out);
    for (int i = 0; i < 7; i++) EXPECT_EQ(out[i], want[i]) << v[i];

    const uint8_t m[3] = {0, 128, 255};
    float f[9];
    int iv[3];
    u_Igry2Flt(m, 3, f);
    u_Igry2Int(m, 3, iv);
    EXPECT_EQ(f[2], 255.0f);
    EXPECT_EQ(iv[1], 128);
    u_Irgb2Flt(m, 1, f);   // one pixel: three values
    EXPECT_EQ(f[1], 128.0f);
}

TEST(Insertion, CopiesRowsAtTheColumn) {
    const std::vector<uint8_t> src = Rgb({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});  // 2 x 2
    std::vector<uint8_t> dst(2 * 4 * 3, 0);
    int szS[2] = {2, 2};
    // Each of the two source rows is copied into the same row of the 4-column target, starting at
    // column 1; other target pixels stay 0.
    u_IrgbInsIrgb(src.data(), szS, dst.data(), 4, 1);
    const std::vector<uint8_t> want = Rgb({0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0,
                                           0, 0, 0, 3, 3, 3, 4, 4, 4, 0, 0, 0});
    EXPECT_EQ(dst, want);
    Threadsafe();
    // The old name only stops with a pointer to u_IrgbInsIrgb.
    EXPECT_STOP(u_ImgInsImg(), 1, "u_ImgInsImg depreciated - use u_IrgbInsIrgb now");
}

TEST(DownSampling, DropsOddLastRowAndColumn) {
    // 3 x 5 image, red channel = 10 * row + column, green = 1, blue = 2 * column + 1.
    std::vector<uint8_t> img(3 * 5 * 3);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 5; c++) {
            uint8_t* p = &img[(r * 5 + c) * 3];
            p[0] = (uint8_t)(10 * r + c);
            p[1] = 1;
            p[2] = (uint8_t)(2 * c + 1);
        }
    int sz[2] = {3, 5}, szOut[3] = {};
    std::vector<uint8_t> out(6, 0), outR(6, 0);
    // 3 x 5 halves to 1 x 2: row 2 and column 4 are dropped; szOut[2] gives the three channels.
    f_IrgbDown(img.data(), sz, out.data(), szOut);
    EXPECT_EQ(szOut[0], 1);
    EXPECT_EQ(szOut[1], 2);
    EXPECT_EQ(szOut[2], 3);
    // Block sums: red 22 and 30, green 4, blue 8 and 24.
    EXPECT_EQ(out, Rgb({5, 1, 2, 7, 1, 6}));
    f_IrgbDownFloatRound(img.data(), sz, outR.data(), szOut);
    EXPECT_EQ(outR, Rgb({6, 1, 2, 8, 1, 6}));   // 5.5 and 7.5 round up

    int nPix = 0;
    // In place, sz is rewritten to 1 x 2 and nPix to 2, and the first 6 bytes must equal the
    // copying version.
    f_IrgbDownSelf(img.data(), sz, &nPix);
    EXPECT_EQ(sz[0], 1);
    EXPECT_EQ(sz[1], 2);
    EXPECT_EQ(nPix, 2);
    EXPECT_EQ(std::vector<uint8_t>(img.begin(), img.begin() + 6), out);

    const uint8_t g[6] = {1, 2, 9, 3, 3, 9};  // 2 x 3
    uint8_t gd[1];
    int R2 = 0, C2 = 0;
    // 2 x 3 grey halves to 1 x 1; the block 1 + 2 + 3 + 3 = 9 is divided by 4 and cut down.
    f_IgryDown(g, 2, 3, gd, &R2, &C2);
    EXPECT_EQ(R2, 1);
    EXPECT_EQ(C2, 1);
    EXPECT_EQ(gd[0], 2);   // 9 / 4 = 2.25
}

TEST(DownSampling, SelfOnALargerImageMatchesTheCopy) {
    int sz[2] = {6, 8};
    std::vector<uint8_t> img(6 * 8 * 3);
    for (size_t i = 0; i < img.size(); i++) img[i] = (uint8_t)(i * 37 % 251);
    std::vector<uint8_t> want(3 * 4 * 3);
    int szOut[3];
    f_IrgbDown(img.data(), sz, want.data(), szOut);
    int nPix = 0;
    // On 6 x 8 the in-place version must still give the 3 x 4 = 12 pixels of the copying version.
    f_IrgbDownSelf(img.data(), sz, &nPix);
    EXPECT_EQ(nPix, 12);
    EXPECT_EQ(std::vector<uint8_t>(img.begin(), img.begin() + 36), want);
}

TEST(QuarterTurns, MapsPixelsLeftAndRight) {
    const uint8_t g[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    int sz[2] = {2, 3};
    uint8_t right[6], left[6];
    // Direction 1 turns right and -1 turns left; a 2 x 3 input gives a 3 x 2 output.
    f_IgryRot90(g, sz, 1, right);
    f_IgryRot90(g, sz, -1, left);
    // 3 x 2 results; source (0, 0) lands at (0, 1) turned right, at (2, 0) turned left.
    EXPECT_EQ(std::vector<uint8_t>(right, right + 6), Rgb({4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(std::vector<uint8_t>(left, left + 6), Rgb({3, 6, 2, 5, 1, 4}));

    std::vector<uint8_t> rgb(18), rr(18);
    for (int i = 0; i < 6; i++) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = g[i];
    f_IrgbRot90(rgb.data(), sz, 1, rr.data());
    // The grey values were copied into all three channels, so checking blue suffices.
    for (int i = 0; i < 6; i++) EXPECT_EQ(rr[3 * i + 2], right[i]);

    Threadsafe();
    // Only a quarter turn either way is supported; 0 and 2 stop.
    EXPECT_STOP(f_IgryRot90(g, sz, 0, right), 1, "not implemented yet");
    EXPECT_STOP(f_IrgbRot90(rgb.data(), sz, 2, rr.data()), 1, "not implemented yet");
}

TEST(Rotation, ByZeroKeepsTheInteriorAndFillsTheLastRowAndColumn) {
    const int R = 4, C = 5;
    int sz[2] = {R, C};
    std::vector<uint8_t> img(R * C * 3), out(R * C * 3);
    for (size_t i = 0; i < img.size(); i++) img[i] = (uint8_t)(i + 1);
    // An angle of 0 keeps every pixel except the last row and column, which take the fill value 9.
    f_IrgbRotate(img.data(), sz, 0.0f, 9, out.data());
    for (int r = 0; r < R; r++)
        for (int c = 0; c < C; c++)
            for (int k = 0; k < 3; k++) {
                size_t i = (size_t)(r * C + c) * 3 + k;
                uint8_t want = (r == R - 1 || c == C - 1) ? 9 : img[i];
                EXPECT_EQ(out[i], want) << r << " " << c;
            }
}

TEST(Resize, TwoByTwoToThreeByThreeStaysInsideTheSource) {
    const std::vector<uint8_t> g = {10, 20, 30, 40};
    int szS[2] = {2, 2}, szT[2] = {3, 3};
    std::vector<uint8_t> out(9);
    std::string txt = kt::CaptureStdout([&] { f_IgryResize(g.data(), szS, szT, out.data()); });
    // Between sources 10 and 20 the new middle sample is their mean 15; corners keep the source
    // values.
    EXPECT_EQ(out, Rgb({10, 15, 20, 20, 25, 30, 30, 35, 40}));
    // Target row 2 maps to source row 2, one past the last, so each of its three pixels prints a
    // warning yet still gives the last-row values.
    EXPECT_EQ(txt, "org exceeds [2 0]org exceeds [2 1]org exceeds [2 2]");

    std::vector<uint8_t> rgb(12), outRgb(27);
    for (int i = 0; i < 4; i++) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = g[i];
    txt = kt::CaptureStdout([&] { f_IrgbResize(rgb.data(), szS, szT, outRgb.data()); });
    for (int i = 0; i < 9; i++) EXPECT_EQ(outRgb[3 * i + 1], out[i]);
    // The RGB version reports byte offsets: an origin at 12 or 15 against a buffer of 12 bytes.
    EXPECT_EQ(txt, "org 12>=12 [2/0]org 12>=12 [2/1]org 15>=12 [2/2]");
}

TEST(Resize, LastColumnStandsInForTheRightSamples) {
    // 4 x 2 to 2 x 4: the right samples of the last target column lie beyond
    // column 1; the row-wrapped neighbour (0) would give 50 instead of 100.
    const std::vector<uint8_t> g = {0, 100, 0, 100, 0, 100, 0, 100};
    int szS[2] = {4, 2}, szT[2] = {2, 4};
    std::vector<uint8_t> out(8);
    std::string txt = kt::CaptureStdout([&] { f_IgryResize(g.data(), szS, szT, out.data()); });
    // Target columns 2 and 3 fall at or beyond source column 1, and both read 100 from that last
    // column.
    EXPECT_EQ(out, Rgb({0, 50, 100, 100, 0, 50, 100, 100}));
    EXPECT_EQ(txt, "");

    // Same rows, fewer columns: the last target row warns and reads the last row.
    const std::vector<uint8_t> h = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 3 x 4
    int szH[2] = {3, 4}, szU[2] = {3, 2};
    std::vector<uint8_t> o2(6);
    txt = kt::CaptureStdout([&] { f_IgryResize(h.data(), szH, szU, o2.data()); });
    // Columns are sampled with step 2, so each row gives its columns 0 and 2.
    EXPECT_EQ(o2, Rgb({1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(txt, "org exceeds [2 0]org exceeds [2 1]");
}

TEST(Resize, SameSizeCopiesAndVerbosePrints) {
    const std::vector<uint8_t> g = {1, 2, 3, 4};
    int sz[2] = {2, 2};
    std::vector<uint8_t> out(4);
    bDISP = 3;
    std::string txt = kt::CaptureStdout([&] { f_IgryResize(g.data(), sz, sz, out.data()); });
    bDISP = 0;
    EXPECT_EQ(out, g);
    // Equal sizes copy the image; bDISP = 3 prints both the sizes and the copy notice.
    EXPECT_EQ(txt, "f_IgryResize [2 2]>[2 2]\nf_IrgbResize: exactly the same. copying image\n");

    const std::vector<uint8_t> big(4 * 6, 8);
    int szB[2] = {4, 6}, szT[2] = {2, 3};
    std::vector<uint8_t> small(6);
    bDISP = 3;
    txt = kt::CaptureStdout([&] { f_IgryResize(big.data(), szB, szT, small.data()); });
    bDISP = 0;
    // Halving both ways samples with a step of 2 rows and 2 columns.
    EXPECT_EQ(txt, "f_IgryResize [4 6]>[2 3]\ndelt Rw/Cl: 2.000, 2.000\n");
    EXPECT_EQ(small, std::vector<uint8_t>(6, 8));
}

TEST(Resize, TargetSize) {
    struct Case {
        int sz[2], target, rows, cols;
    };
    // The longer side is set to the target and the shorter one scaled by the same ratio: 300 x 400
    // to 200 gives 150 x 200.
    const Case cases[] = {
        {{300, 400}, 200, 150, 200},
        {{400, 300}, 200, 200, 150},
        {{300, 300}, 100, 100, 100},
        {{101, 200}, 100, 51, 100},   // 50.5 rounds away from zero
    };
    for (const Case& c : cases) {
        int szT[2] = {}, nT = 0;
        i_ImgResizeTarg(c.sz, c.target, szT, &nT);
        EXPECT_EQ(szT[0], c.rows);
        EXPECT_EQ(szT[1], c.cols);
        EXPECT_EQ(nT, c.rows * c.cols);
    }
    int sz[2] = {300, 400}, szT[2], nT;
    bDISP = 1;
    std::string txt = kt::CaptureStdout([&] { i_ImgResizeTarg(sz, 200, szT, &nT); });
    bDISP = 0;
    EXPECT_EQ(txt, "i_ImgResizeTarg [300 400] 200 > [150 200]\n");
    Threadsafe();
    // The target may not exceed the longer side: 500 against 400 stops.
    EXPECT_STOP(i_ImgResizeTarg(sz, 500, szT, &nT), 1,
                "f_ImgResizeTarg \\(ImgTransforms\\): target 500 > \\[300 400\\]");
}
