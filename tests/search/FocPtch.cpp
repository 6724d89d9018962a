// The image part under a focus box, saved as PNG and read back pixel by pixel.
#include "F_SEARCH/FocPtch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "IMGutil/FileIO.h"
#include "testutil/TestUtil.h"

namespace {

std::vector<uint8_t> Pattern(int rows, int cols) {
    std::vector<uint8_t> v((size_t)rows * cols * 3);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            for (int k = 0; k < 3; k++) v[((size_t)r * cols + c) * 3 + k] = (uint8_t)(r * 10 + c + 100 * k);
    return v;
}

// Reads the patch back and compares it with the image from (top, lef).
void ExpectPatch(const std::vector<uint8_t>& img, int cols, const std::string& p, int top,
                 int lef, int hgt, int wth) {
    uint8_t* back = nullptr;
    int sz[3] = {0, 0, 0};
    l_Irgb(&back, sz, p.c_str());
    ASSERT_EQ(sz[0], hgt);
    ASSERT_EQ(sz[1], wth);
    for (int r = 0; r < hgt; r++)
        for (int c = 0; c < wth; c++)
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(back[((size_t)r * wth + c) * 3 + k],
                          img[((size_t)(top + r) * cols + lef + c) * 3 + k])
                    << r << " " << c << " " << k;
    free(back);
}

}  // namespace

TEST(FocPtch, SavesTheBoxInsideTheImage) {
    const int szI[2] = {20, 30};
    std::vector<uint8_t> img = Pattern(20, 30);
    focLoc L;
    i_FocLoc(5, 12, 10, 25, szI, &L);
    std::string p = kt::TempPath("ptch.png");
    p_FocPtch(img.data(), szI, L, p.c_str());
    ExpectPatch(img, 30, p, 5, 10, 7, 15);
}

TEST(FocPtch, BoxAtTheImageEdgeIsCutLikeEveryPatch) {
    // A box reaching the last row and column is cut one short there (the patch
    // rule), and a box leaving the image is cut to it.
    const int szI[2] = {20, 30};
    std::vector<uint8_t> img = Pattern(20, 30);
    focLoc L;
    i_FocLoc(10, 20, 0, 30, szI, &L);
    std::string p = kt::TempPath("edge.png");
    p_FocPtch(img.data(), szI, L, p.c_str());
    ExpectPatch(img, 30, p, 10, 0, 9, 29);
    i_FocLoc(-4, 6, 3, 8, szI, &L);
    p_FocPtch(img.data(), szI, L, p.c_str());
    ExpectPatch(img, 30, p, 0, 3, 6, 5);
}

TEST(FocPtch, EmptyPatchIsRefused) {
    const int szI[2] = {20, 30};
    std::vector<uint8_t> img = Pattern(20, 30);
    focLoc L;
    i_FocLoc(19, 20, 4, 9, szI, &L);  // the cut leaves no row
    std::string p = kt::TempPath("none.png");
    EXPECT_STOP(p_FocPtch(img.data(), szI, L, p.c_str()), 1, "s_Irgb: could not write");
}
