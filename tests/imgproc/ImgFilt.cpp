/*
 * Tests the 3 x 3 filters on row-major maps sized {rows, cols}: separable and full Gaussian,
 * median, 3 x 3 and 5 x 5 range, box sums and box mean, in float, byte and int forms. Expected
 * values are worked from one bright pixel (Spot), a fixed pseudo-random fill (Noise) or constant
 * maps. Each test also pins how the frame is handled: copied, zeroed, smoothed along one direction
 * or averaged over the part of the window inside the map. Maps with a side below 3 or 5 check that
 * every filter runs there and, where checked, leaves copies or zeros.
 */
#include "IMGPROC/Proc/ImgFilt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// A zero map of R x C with value v at row r, column c.
template <typename T>
std::vector<T> Spot(int R, int C, int r, int c, T v) {
    std::vector<T> m((size_t)R * C, 0);
    m[(size_t)r * C + c] = v;
    return m;
}

// Values 0 to 96 from index * 7919 mod 97, the same on every run and far from constant.
std::vector<float> Noise(int R, int C) {
    std::vector<float> m((size_t)R * C);
    for (size_t i = 0; i < m.size(); i++) m[i] = (float)((i * 7919) % 97);
    return m;
}

}  // namespace

TEST(SeparableGaussian, BrightPixelSpreadsByTheWeights) {
    int sz[2] = {5, 5};
    std::vector<float> m = Spot<float>(5, 5, 2, 2, 100);
    // Weights 0.1065, 0.787, 0.1065 along rows then columns: centre 100 x 0.787 x 0.787 = 61.937,
    // side 100 x 0.787 x 0.1065 = 8.38155, diagonal 100 x 0.1065 x 0.1065 = 1.134225.
    f_ImgFgss3Flt(m.data(), sz);
    EXPECT_FLOAT_EQ(m[2 * 5 + 2], 61.936897f);
    for (int i : {1 * 5 + 2, 3 * 5 + 2, 2 * 5 + 1, 2 * 5 + 3}) EXPECT_FLOAT_EQ(m[i], 8.38155f) << i;
    for (int i : {1 * 5 + 1, 1 * 5 + 3, 3 * 5 + 1, 3 * 5 + 3}) EXPECT_FLOAT_EQ(m[i], 1.134225f) << i;
    EXPECT_EQ(m[0], 0.0f);

    // Out of place gives the same map.
    std::vector<float> src = Spot<float>(5, 5, 2, 2, 100), dst(25, -1);
    f_ImgFilt3Gss(src.data(), sz, dst.data());
    // Exact equality, so both forms do the same float operations in the same order.
    EXPECT_EQ(dst, m);
}

TEST(SeparableGaussian, CornersKeptFrameSmoothedAlongItsLine) {
    const int R = 6, C = 7;
    int sz[2] = {R, C};
    std::vector<float> src = Noise(R, C), m = src, out(src.size());
    f_ImgFgss3Flt(m.data(), sz);
    f_ImgFilt3Gss(src.data(), sz, out.data());
    EXPECT_EQ(out, m);
    // Corners keep their source value in both forms.
    for (int i : {0, C - 1, (R - 1) * C, R * C - 1}) EXPECT_EQ(m[i], src[i]) << i;
    // Row 0 is smoothed only along the row.
    const float* s = src.data();
    // The parentheses follow the order of summation so the float result matches.
    EXPECT_FLOAT_EQ(m[3], (0.1065f * s[2] + 0.787f * s[3]) + 0.1065f * s[4]);
    // Column 0 only along the column.
    EXPECT_FLOAT_EQ(m[2 * C], (0.1065f * s[C] + 0.787f * s[2 * C]) + 0.1065f * s[3 * C]);

    // The weights sum to 1, so a constant map keeps its value up to rounding.
    std::vector<float> flat(R * C, 50.0f);
    f_ImgFgss3Flt(flat.data(), sz);
    for (float v : flat) EXPECT_NEAR(v, 50.0f, 1e-4);
}

TEST(SeparableGaussian, BytesTruncateEachPassOrRoundOnce) {
    int sz[2] = {5, 5};
    std::vector<uint8_t> u = Spot<uint8_t>(5, 5, 2, 2, 100), g = u;
    // Each pass truncates: the row pass gives 100 x 0.787 = 78.7 -> 78 and 10.65 -> 10, the column
    // pass 78 x 0.787 = 61.4 -> 61.
    f_ImgFgss3Uch(u.data(), sz);
    // Row pass 78 and 10; column pass truncates again.
    EXPECT_EQ(u[12], 61);
    EXPECT_EQ(u[11], 7);   // 0.787 x 10
    EXPECT_EQ(u[7], 8);    // 0.1065 x 78
    EXPECT_EQ(u[6], 1);
    // f_IfltG33 rounds once at the end: 61.94 -> 62 and 0.787 x 10.65 = 8.38 -> 8.
    f_IfltG33(g.data(), sz);
    EXPECT_EQ(g[12], 62);  // 61.94 rounded
    EXPECT_EQ(g[11], 8);
    EXPECT_EQ(g[7], 8);
    EXPECT_EQ(g[6], 1);
}

TEST(SeparableGaussian, G33MessagesKeepThePixelBound) {
    struct Case {
        int R, C;
        const char* msg;
    };
    // With bDISP 5 it reports where its buffer goes: up to 131072 pixels the stack, above it the
    // heap; a constant 7 survives either way.
    const Case cases[] = {{362, 362, "f_IfltG33: using stack...\n"},    // 131044 pixels
                          {256, 512, "f_IfltG33: using stack...\n"},    // exactly 131072
                          {363, 363, "f_IfltG33: using heap...\n"}};    // 131769
    for (const Case& c : cases) {
        int sz[2] = {c.R, c.C};
        std::vector<uint8_t> m((size_t)c.R * c.C, 7);
        bDISP = 5;
        std::string out = kt::CaptureStdout([&] { f_IfltG33(m.data(), sz); });
        bDISP = 0;
        EXPECT_EQ(out, c.msg);
        EXPECT_EQ(m[m.size() / 2], 7);
    }
}

TEST(FullGaussian, InteriorDarkensFrameCopied) {
    int sz[2] = {4, 5};
    std::vector<float> src(20, 100.0f), dst(20, -1);
    f_ImgFilt3GssX(src.data(), sz, dst.data());
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++) {
            const bool frame = r == 0 || r == 3 || c == 0 || c == 4;
            // The full 3 x 3 weights sum to slightly under 1, so a constant 100 becomes 99.97
            // inside while the frame is copied.
            EXPECT_NEAR(dst[r * 5 + c], frame ? 100.0f : 99.97f, 1e-3) << r << c;
        }
    std::vector<float> spot = Spot<float>(3, 3, 1, 1, 1.0f), out(9);
    int s3[2] = {3, 3};
    f_ImgFilt3GssX(spot.data(), s3, out.data());
    // The centre weight of the full kernel is 0.6193.
    EXPECT_FLOAT_EQ(out[4], 0.6193f);
}

TEST(Median, TakesTheFifthOfNineAndCopiesTheFrame) {
    int sz[2] = {3, 4};
    const std::vector<uint8_t> src = {9, 1, 2, 9, 3, 255, 4, 8, 5, 6, 7, 9};
    std::vector<uint8_t> dst(12, 0);
    f_IfltMed33(src.data(), sz, dst.data());
    // (1,1): 9 1 2 3 255 4 5 6 7 -> 5; (1,2): 1 2 9 255 4 8 6 7 9 -> 7.
    EXPECT_EQ(dst, (std::vector<uint8_t>{9, 1, 2, 9, 3, 5, 7, 8, 5, 6, 7, 9}));
}

TEST(Range, ThreeByThreeAroundASinglePixel) {
    int sz[2] = {6, 6};
    // The output starts at 9, so the zeros show every pixel is written: the range is 200 where the
    // window holds the spot.
    std::vector<uint8_t> src = Spot<uint8_t>(6, 6, 2, 2, 200), dst(36, 9);
    f_IfltRng33(src.data(), sz, dst.data());
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 6; c++) {
            const bool near = r >= 1 && r <= 3 && c >= 1 && c <= 3;
            EXPECT_EQ(dst[r * 6 + c], near ? 200 : 0) << r << c;
        }
}

TEST(Range, FiveByFiveRepeatsTheSecondRing) {
    int sz[2] = {7, 7};
    std::vector<uint8_t> src = Spot<uint8_t>(7, 7, 1, 1, 50), dst(49, 9);
    f_IfltRng55(src.data(), sz, dst.data());
    // Computed 5 x 5 ranges at rows and columns 2..4 hold the spot up to row and
    // column 3; the ring at 1 and 5 copies rows and columns 2 and 4.
    for (int r = 0; r < 7; r++)
        for (int c = 0; c < 7; c++) {
            const bool on = r >= 1 && r <= 3 && c >= 1 && c <= 3;
            EXPECT_EQ(dst[r * 7 + c], on ? 50 : 0) << r << c;
        }
}

TEST(SmallMaps, NoInteriorAndNothingOutsideTheMap) {
    const int sizes[][2] = {{1, 1}, {1, 5}, {2, 2}, {2, 6}, {4, 4}, {4, 6}, {6, 4}};
    for (const auto& s : sizes) {
        int sz[2] = {s[0], s[1]};
        const size_t n = (size_t)s[0] * s[1];
        // Every size has a side below 5, so f_IfltRng55 has no computed pixel and zeroes the whole
        // map.
        std::vector<uint8_t> u(n), d(n, 9);
        for (size_t i = 0; i < n; i++) u[i] = (uint8_t)(10 + i);
        std::vector<float> f(u.begin(), u.end()), fd(n);
        std::vector<int> id(n);

        f_IfltRng55(u.data(), sz, d.data());
        EXPECT_EQ(d, std::vector<uint8_t>(n, 0)) << s[0] << "x" << s[1];
        if (s[0] < 3 || s[1] < 3) {
            f_IfltRng33(u.data(), sz, d.data());
            EXPECT_EQ(d, std::vector<uint8_t>(n, 0));
            f_IfltMed33(u.data(), sz, d.data());
            EXPECT_EQ(d, u);
            f_IfltBox3shft(u.data(), sz, id.data());
            EXPECT_EQ(std::vector<int>(u.begin(), u.end()), id);
            f_ImgFilt3GssX(f.data(), sz, fd.data());
            EXPECT_EQ(fd, f);
        }
        // Separable passes still smooth a line of three or more (a 1 x 5 map
        // along its row); with both sides below 3 nothing changes.
        std::vector<uint8_t> g = u;
        f_ImgFgss3Uch(g.data(), sz);
        f_IfltG33(g.data(), sz);
        f_BoxFilt3U(g.data(), sz);
        std::vector<float> ff = f;
        f_ImgFgss3Flt(ff.data(), sz);
        f_ImgFilt3Gss(f.data(), sz, fd.data());
        if (s[0] < 3 && s[1] < 3) {
            EXPECT_EQ(g, u);
            EXPECT_EQ(ff, f);
            EXPECT_EQ(fd, f);
        }
        // These two are not compared; they run to cover the small sizes.
        f_IfltBox3x(u.data(), sz, id.data());
        f_MboxBlur3shft(u.data(), sz, d.data());
    }
    int one[2] = {1, 3};
    const uint8_t row[3] = {3, 6, 9};
    uint8_t out[3];
    int box[3];
    // A 1 x 3 row: the mean takes only the part of the window inside the map, (3 + 6) / 2 = 4, and
    // the box sum adds the neighbours present, 3 + 6 = 9 and 6 + 9 = 15.
    f_MboxBlur3shft(row, one, out);
    EXPECT_EQ(out[0], 4);   // (3 + 6) / 2
    EXPECT_EQ(out[1], 6);
    f_IfltBox3x(row, one, box);
    EXPECT_EQ(box[0], 9);
    EXPECT_EQ(box[1], 18);
    EXPECT_EQ(box[2], 15);
}

TEST(BoxSums, OnesGiveNineInsideAndTheFrameRules) {
    const int R = 4, C = 5;
    int sz[2] = {R, C};
    std::vector<uint8_t> ones(R * C, 1);
    std::vector<int> onesI(R * C, 1), a(R * C), b(R * C), x(R * C);
    // On a map of ones the inner pixels sum to 9 and the frame keeps 1; the separable box gives 3
    // on edges, summed along one direction only, and the mean is 1 everywhere.
    f_IfltBox3shft(ones.data(), sz, a.data());
    f_IfltBox3Int(onesI.data(), sz, b.data());
    f_IfltBox3x(ones.data(), sz, x.data());
    std::vector<uint8_t> sep = ones, mean(R * C);
    f_BoxFilt3U(sep.data(), sz);
    f_MboxBlur3shft(ones.data(), sz, mean.data());
    for (int r = 0; r < R; r++)
        for (int c = 0; c < C; c++) {
            const int i = r * C + c;
            const bool rowF = r == 0 || r == R - 1, colF = c == 0 || c == C - 1;
            const int inner = (!rowF && !colF) ? 9 : 1;
            EXPECT_EQ(a[i], inner) << r << c;
            EXPECT_EQ(b[i], inner) << r << c;
            EXPECT_EQ(sep[i], rowF && colF ? 1 : (rowF || colF ? 3 : 9)) << r << c;
            EXPECT_EQ(mean[i], 1) << r << c;
            int wx = inner;
            // f_IfltBox3x sums the in-map part of the window on the top row, while the other frame
            // pixels keep 1.
            if (r == 0) wx = colF ? 4 : 6;   // top corners 2 x 2, top row 2 x 3
            EXPECT_EQ(x[i], wx) << r << c;
        }
}

TEST(BoxSums, SeparableSumKeepsEightBits) {
    int sz[2] = {3, 3};
    std::vector<uint8_t> m(9, 100);
    // Sums are kept in 8 bits: 300 wraps to 44, and the centre gets 44 + 44 + 44 = 132.
    f_BoxFilt3U(m.data(), sz);
    // Row pass 300 -> 44; the centre sums three 44s.
    EXPECT_EQ(m, (std::vector<uint8_t>{100, 44, 100, 44, 132, 44, 100, 44, 100}));
}

TEST(BoxMean, BlocksInsideTheMap) {
    int sz[2] = {3, 4};
    std::vector<uint8_t> m(12);
    for (int i = 0; i < 12; i++) m[i] = (uint8_t)(10 * i);
    std::vector<uint8_t> d(12);
    f_MboxBlur3shft(m.data(), sz, d.data());
    // The divisor is the number of window pixels inside the map: 4 at a corner, 6 on an edge, 9
    // inside.
    EXPECT_EQ(d[0], 25);         // (0 + 10 + 40 + 50) >> 2
    EXPECT_EQ(d[1], 30);         // 180 / 6
    EXPECT_EQ(d[5], 50);         // 450 / 9
    EXPECT_EQ(d[4], 45);         // 270 / 6
    EXPECT_EQ(d[11], (60 + 70 + 100 + 110) / 4);
}

TEST(Range, SmallestMapsWithAWholeWindow) {
    // 3 x 3: one interior pixel; a corner value reaches it.
    int s3[2] = {3, 3};
    std::vector<uint8_t> m3 = Spot<uint8_t>(3, 3, 0, 0, 200), d3(9, 9);
    // A 3 x 3 map has one interior pixel, and its window reaches the corner spot.
    f_IfltRng33(m3.data(), s3, d3.data());
    EXPECT_EQ(d3, (std::vector<uint8_t>{0, 0, 0, 0, 200, 0, 0, 0, 0}));
    // 5 x 5: one computed pixel, repeated over the second ring.
    int s5[2] = {5, 5};
    std::vector<uint8_t> m5 = Spot<uint8_t>(5, 5, 0, 4, 90), d5(25, 9);
    f_IfltRng55(m5.data(), s5, d5.data());
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 5; c++)
            EXPECT_EQ(d5[r * 5 + c], (r >= 1 && r <= 3 && c >= 1 && c <= 3) ? 90 : 0) << r << c;
}
