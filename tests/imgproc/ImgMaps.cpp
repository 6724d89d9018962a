/*
 * Checks the image-map allocators and the RGB helpers (resizing, halving, masking, channels, sums,
 * side colours) against small hand-built or noise images. Each test builds its input with the
 * local helpers, runs one library call, and compares the result with sibling transforms or with
 * hand-traced numbers. The allocator and resize tests clear bDISPmem through Quiet for their
 * scope. The death checks come last in their tests, after Threadsafe selects the re-executing
 * death-test style.
 */
#include "IMGPROC/Proc/ImgMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "IMGPROC/Proc/ImgFilt.h"
#include "IMGPROC/Proc/ImgTransforms.h"
#include "testutil/TestUtil.h"

namespace {

// The threadsafe style makes each death test re-run the test binary in a child instead of forking
// the current process.
void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Sets the global bDISPmem to 0 for the scope of a test and to 1 when the scope ends, even if an
// expectation fails.
struct Quiet {
    Quiet() { bDISPmem = 0; }
    ~Quiet() { bDISPmem = 1; }
};

// Gives n repeatable pseudo-random bytes: a linear congruential step per byte, keeping bits 16 to
// 23 of the state through the byte cast, so the same seed always gives the same image.
std::vector<uint8_t> Noise(size_t n, unsigned seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        v[i] = (uint8_t)(seed >> 16);
    }
    return v;
}

// Writes one pixel of an interleaved RGB image whose rows are cols pixels wide; the byte offset is
// (r * cols + c) * 3.
void SetPx(std::vector<uint8_t>& img, int cols, int r, int c, uint8_t R, uint8_t G, uint8_t B) {
    uint8_t* p = &img[(size_t)(r * cols + c) * 3];
    p[0] = R;
    p[1] = G;
    p[2] = B;
}

}  // namespace

TEST(ImageMaps, AllocatorsAndOneLevel) {
    Quiet q;
    int sz[2] = {6, 7};
    imgMAPS A, B, C, D;
    m_ImgMapEss(&A, sz);
    m_ImgMapBas(&B, sz);
    m_ImgMBW(&C, sz);
    m_ImgMapTif(&D, sz);
    // Each allocator sets a different set of planes, and the test expects the unset planes to be
    // null.
    EXPECT_TRUE(A.RGB && A.Gry && !A.Rng && !A.BW && !A.Flt);
    EXPECT_TRUE(!B.RGB && B.Gry && B.Rng && !B.BW && !B.Flt);
    EXPECT_TRUE(!C.RGB && C.Gry && C.Rng && C.BW && !C.Flt);
    EXPECT_TRUE(!D.RGB && D.Gry && D.Rng && !D.BW && D.Flt);
    EXPECT_EQ(D.szM[0], 6);
    EXPECT_EQ(D.szM[1], 7);

    const std::vector<uint8_t> img = Noise(3 * 42, 5);
    std::copy(img.begin(), img.end(), A.RGB);
    A.Rng = B.Rng;   // borrow a range map for the one-level preparation
    IMG1LEV(&A);
    std::vector<uint8_t> g(42), r(42), gx(42), rx(42);
    f_Irgb2Gray(img.data(), sz, g.data());
    f_IfltRng33(g.data(), sz, r.data());
    EXPECT_EQ(std::vector<uint8_t>(A.Gry, A.Gry + 42), g);
    EXPECT_EQ(std::vector<uint8_t>(A.Rng, A.Rng + 42), r);
    IMG1levx(img.data(), gx.data(), rx.data(), sz);
    EXPECT_EQ(gx, g);
    EXPECT_EQ(rx, r);
    // Clears the borrowed pointer so the range buffer is released only through B, not once more
    // through A.
    A.Rng = nullptr;
    d_ImgMap(A);
    d_ImgMap(B);
    d_ImgMap(C);
    d_ImgMap(D);
    // A default-constructed record can be passed to d_ImgMap too.
    d_ImgMap(imgMAPS());

    Threadsafe();
    int empty[2] = {0, 5};
    // A size with zero rows gives zero pixels, which the allocators refuse by assertion.
    EXPECT_ABORT(m_ImgMapEss(&A, empty), "nPxImg > 0");
    EXPECT_ABORT(m_ImgMapBas(&A, empty), "nPxImg > 0");
}

TEST(RgbOperations, ResizeByAFactor) {
    Quiet q;
    int sz[2] = {5, 7};
    std::vector<uint8_t> img = Noise(3 * 35, 9);
    const std::vector<uint8_t> orig = img;
    int szT[2] = {2, 3};
    std::vector<uint8_t> want(3 * 6);
    f_IrgbResize(orig.data(), sz, szT, want.data());
    // With factor 0.5 a 5 x 7 image becomes 2 x 3 in place, so 2.5 and 3.5 are cut down; sz is
    // rewritten to the new size.
    f_IrgbResize_G(img.data(), sz, 0.5f);
    EXPECT_EQ(sz[0], 2);
    EXPECT_EQ(sz[1], 3);
    EXPECT_EQ(std::vector<uint8_t>(img.begin(), img.begin() + 18), want);
    // Only the first 2 * 3 * 3 = 18 bytes are rewritten; the rest of the buffer keeps the original
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(img.begin() + 18, img.end()),
              std::vector<uint8_t>(orig.begin() + 18, orig.end()));

    Threadsafe();
    int s2[2] = {5, 7};
    // The factor must lie strictly between 0 and 1, so both ends abort.
    EXPECT_ABORT(f_IrgbResize_G(img.data(), s2, 1.0f), "fct>0 && fct<1");
    EXPECT_ABORT(f_IrgbResize_G(img.data(), s2, 0.0f), "fct>0 && fct<1");
}

TEST(RgbOperations, HalvingMaskingAndChannels) {
    const uint8_t px[6] = {255, 1, 2, 3, 128, 0};
    uint8_t half[6];
    // Halving cuts down: 255 gives 127, 1 gives 0, 3 gives 1 and 128 gives 64.
    u_Irgb2Mat(px, 2, half);
    EXPECT_EQ(std::vector<uint8_t>(half, half + 6), (std::vector<uint8_t>{127, 0, 1, 1, 64, 0}));

    int sz[2] = {1, 2};
    std::vector<uint8_t> img(px, px + 6);
    const uint8_t mask[2] = {0, 5};
    // Pixels whose mask is 0 take the value 9 in all three channels; the pixel with mask 5 keeps
    // (3, 128, 0).
    f_IrgbMskOff(img.data(), sz, mask, 9);
    EXPECT_EQ(img, (std::vector<uint8_t>{9, 9, 9, 3, 128, 0}));

    uint8_t plane[2];
    u_ImgChanXtr(px, sz, 1, plane);
    EXPECT_EQ(plane[0], 1);
    EXPECT_EQ(plane[1], 128);
    const uint8_t ins[2] = {70, 71};
    // Channel 2 is blue, so 70 and 71 replace the blue bytes of the two masked pixels.
    u_ImgChanIns(ins, sz, 2, img.data());
    EXPECT_EQ(img, (std::vector<uint8_t>{9, 9, 70, 3, 128, 71}));
}

TEST(RgbOperations, RowAndColumnSums) {
    // 3 x 4 image: red = 10 r + c, green 1, blue = c.
    std::vector<uint8_t> img(36);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) SetPx(img, 4, r, c, (uint8_t)(10 * r + c), 1, (uint8_t)c);
    rgbPixI s;
    // The end column is exclusive: columns 1 and 2 of row 1 give red 11 + 12 = 23, green 1 + 1 = 2
    // and blue 1 + 2 = 3.
    f_IrgbRowSum(img.data(), 4, 1, 1, 3, &s);   // (1,1), (1,2)
    EXPECT_EQ(s.R, 23);
    EXPECT_EQ(s.G, 2);
    EXPECT_EQ(s.B, 3);
    f_IrgbColSum(img.data(), 4, 3, 0, 3, &s);   // column 3, all rows
    EXPECT_EQ(s.R, 3 + 13 + 23);
    EXPECT_EQ(s.G, 3);
    EXPECT_EQ(s.B, 9);
    // When start equals end the range is empty and the sums are zero.
    f_IrgbColSum(img.data(), 4, 3, 2, 2, &s);
    EXPECT_EQ(s.R, 0);
}

TEST(SideColours, FarthestPixelOfALine) {
    std::vector<uint8_t> img(3 * 5, 50);   // one row of five grey pixels
    rgbPixI ref;
    i_PxRGBi(&ref, 50, 50, 50);
    rgbPixid out;
    out.val = 77;
    // All pixels equal the reference, so the first one is kept with distance 0; only R, G, B and
    // dis are written.
    f_IrgbRowDis(img.data(), 5, 0, 1, 5, ref, &out);
    EXPECT_EQ(out.R, 50);
    EXPECT_EQ(out.dis, 0);
    EXPECT_EQ(out.val, 77);   // not touched
    SetPx(img, 5, 0, 2, 53, 54, 50);   // distance 5
    SetPx(img, 5, 0, 4, 50, 54, 53);   // also 5: the first stays
    SetPx(img, 5, 0, 0, 0, 0, 0);      // outside start..end
    f_IrgbRowDis(img.data(), 5, 0, 1, 5, ref, &out);
    EXPECT_EQ(out.R, 53);
    EXPECT_EQ(out.G, 54);
    EXPECT_EQ(out.dis, 5);
    // Along a column of a 5 x 1 image the same pixels are found.
    f_IrgbColDis(img.data(), 1, 0, 3, 5, ref, &out);
    EXPECT_EQ(out.B, 53);
    EXPECT_EQ(out.dis, 5);
    SetPx(img, 5, 0, 3, 51, 51, 51);   // sqrt(3) = 1.73 -> 2
    // Only pixel 3 lies in the range 3 to 4; its distance sqrt(3) is rounded to the nearest
    // integer.
    f_IrgbRowDis(img.data(), 5, 0, 3, 4, ref, &out);
    EXPECT_EQ(out.dis, 2);
}

TEST(SideColours, FarthestSidePrefersRightTopBottomLeft) {
    rgbPixI ref;   // black
    struct Case {
        const char* name;
        int top, rit, bot, lef;   // colour distances of the four sides
        char winner;
    };
    // The right side is taken on a tie; top, bottom and left win only when strictly farther, so 12
    // against 12 keeps right.
    const Case cases[] = {
        {"allEqual", 10, 10, 10, 10, 'r'},
        {"topAlone", 12, 10, 10, 10, 't'},
        {"bottomStrictlyLarger", 10, 10, 11, 10, 'b'},
        {"leftStrictlyLarger", 10, 10, 10, 13, 'l'},
        {"rightEqualsTop", 12, 12, 5, 5, 'r'},
        {"bottomAndLeftEqualRight", 5, 9, 9, 9, 'r'},
    };
    for (const Case& c : cases) {
        // Middle pixel of each side: top red, right green, bottom and left blue.
        std::vector<uint8_t> img(3 * 9, 0);
        // Corners stay black, so they lie on two sides each but at distance 0 and never win.
        SetPx(img, 3, 0, 1, (uint8_t)c.top, 0, 0);
        SetPx(img, 3, 1, 2, 0, (uint8_t)c.rit, 0);
        SetPx(img, 3, 2, 1, 0, 0, (uint8_t)c.bot);
        SetPx(img, 3, 1, 0, 0, 0, (uint8_t)c.lef);
        int want[3] = {0, 0, 0}, dis = 0;
        switch (c.winner) {
            case 't': want[0] = dis = c.top; break;
            case 'r': want[1] = dis = c.rit; break;
            case 'b': want[2] = dis = c.bot; break;
            // The left middle pixel is written in blue, so a left win also lands in want[2].
            default: want[2] = dis = c.lef; break;
        }
        int sz[2] = {3, 3};
        rgbPixid out;
        f_IrgbSidesFthst(img.data(), sz, ref, &out);
        EXPECT_EQ(out.R, want[0]) << c.name;
        EXPECT_EQ(out.G, want[1]) << c.name;
        EXPECT_EQ(out.B, want[2]) << c.name;
        EXPECT_EQ(out.dis, dis) << c.name;
    }
}

TEST(SideColours, MeanOfTheBorderDividesByThePerimeter) {
    std::vector<uint8_t> img(27);
    for (int i = 0; i < 9; i++) SetPx(img, 3, i / 3, i % 3, 10, 20, 30);
    SetPx(img, 3, 1, 1, 200, 200, 200);   // the centre takes no part
    int sz[2] = {3, 3};
    rgbPixid out;
    f_IrgbSidesMean(img.data(), sz, &out);
    // The eight border pixels are all (10, 20, 30), yet red comes out 8, not 10; the bright centre
    // does not raise the mean.
    EXPECT_EQ(out.R, 8);
    EXPECT_EQ(out.G, 16);
    EXPECT_EQ(out.B, 24);
}
