/*
 * These tests cover patch handling in three stages. i0_PtchSzOrig records the image size, and
 * i_PtchLoc then cuts a top/bottom/left/right box to that image, filling in height, width, area
 * and a crop flag. Mono and RGB extractors use that location to copy the box out of a row-major
 * image, and f_PtchAddMap adds a scaled patch back into a byte map. The rest checks the argument
 * reader for the patch program: file names, the default output name, and the stops on bad input.
 * Print output depends on the globals bDISP and bDISPload, which each test saves and restores.
 */
#include "IMGPROC/Proc/Patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// The threadsafe style makes gtest death tests re-execute the test binary rather than fork the
// running process.
void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// The image size must be stored before the box is placed, because i_PtchLoc clips against it.
ptchLoc Loc(int rows, int cols, int t, int b, int l, int r) {
    ptchLoc P;
    int sz[2] = {rows, cols};
    i0_PtchSzOrig(&P, sz);
    i_PtchLoc(t, b, l, r, &P);
    return P;
}

}  // namespace

TEST(PatchLoc, CutsBoxesToTheImage) {
    struct Case {
        const char* name;
        int box[4];
        int top, bot, lef, rit, hgt, wth, area, crop;
    };
    // These cases trace the clipping rule on a 100x100 image. A negative top or left becomes 0,
    // and a bottom or right beyond 99 becomes 99, the last index. Height is bot - top and width is
    // rit - lef, without +1, and area is their product. Row 99 itself is not a crop, but 100 is.
    const Case cases[] = {
        {"aboveTop", {-5, 20, 10, 30}, 0, 20, 10, 30, 20, 20, 400, 1},
        {"pastBottomRight", {90, 120, 90, 120}, 90, 99, 90, 99, 9, 9, 81, 1},
        {"leftOfImage", {10, 20, -3, 4}, 10, 20, 0, 4, 10, 4, 40, 1},
        {"inside", {10, 30, 40, 45}, 10, 30, 40, 45, 20, 5, 100, 0},
        {"touchingLastRow", {50, 99, 0, 99}, 50, 99, 0, 99, 49, 99, 49 * 99, 0},
        {"onLastRowPlusOne", {50, 100, 0, 10}, 50, 99, 0, 10, 49, 10, 490, 1},
    };
    for (const Case& c : cases) {
        ptchLoc P = Loc(100, 100, c.box[0], c.box[1], c.box[2], c.box[3]);
        EXPECT_EQ(P.top, c.top) << c.name;
        EXPECT_EQ(P.bot, c.bot) << c.name;
        EXPECT_EQ(P.lef, c.lef) << c.name;
        EXPECT_EQ(P.rit, c.rit) << c.name;
        EXPECT_EQ(P.hgt, c.hgt) << c.name;
        EXPECT_EQ(P.wth, c.wth) << c.name;
        EXPECT_EQ(P.area, c.area) << c.name;
        EXPECT_EQ(P.bCrop, c.crop) << c.name;
    }
    // A default ptchLoc carries 255 as its crop flag, a value no clipping produces, and a zero
    // original size.
    ptchLoc fresh;
    EXPECT_EQ(fresh.bCrop, 255);
    EXPECT_EQ(fresh.szOrig[0], 0);

    // Display level 4 makes i_PtchLoc print the clipped box. The old level is restored so later
    // tests print nothing extra.
    int keep = bDISP;
    bDISP = 4;
    std::string out = kt::CaptureStdout([] { Loc(100, 100, -5, 20, 10, 30); });
    bDISP = keep;
    EXPECT_EQ(out, "tblr:   0  20  10  30 (cropped 1)\n");
}

TEST(PatchCopy, OneChannelLeavesOutBottomRowAndRightColumn) {
    // 6 x 7 image, pixel value 10 x row + column
    const int R = 6, C = 7;
    std::vector<uint8_t> img(R * C);
    for (int r = 0; r < R; r++)
        for (int c = 0; c < C; c++) img[r * C + c] = (uint8_t)(10 * r + c);

    // Rows 1 to 3 and columns 2 to 5 give height 2 and width 3: rows 1 and 2, columns 2 to 4. Row
    // 3 and column 5 are left out. The 0xEE fill shows any byte the copy skips.
    ptchLoc P = Loc(R, C, 1, 3, 2, 5);
    std::vector<uint8_t> patch(P.hgt * P.wth, 0xEE);
    f_PtchXtrMon(img.data(), P, patch.data());
    EXPECT_EQ(patch, (std::vector<uint8_t>{12, 13, 14, 22, 23, 24}));

    // cut at the bottom-right: rows 4 and 5 would be 40.., the copy stops at row 4
    P = Loc(R, C, 4, 10, 4, 10);
    // Bottom is clipped to 5 and right to 6, leaving row 4 and columns 4 and 5.
    EXPECT_EQ(P.hgt, 1);
    EXPECT_EQ(P.wth, 2);
    patch.assign(P.hgt * P.wth, 0xEE);
    f_PtchXtrMon(img.data(), P, patch.data());
    EXPECT_EQ(patch, (std::vector<uint8_t>{44, 45}));

    // At level 3 the extractor prints the box followed by height and width in brackets.
    int keep = bDISP;
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { f_PtchXtrMon(img.data(), P, patch.data()); });
    bDISP = keep;
    EXPECT_EQ(out, "tblr:   4   5   4   6 [  1   2]\n");
}

TEST(PatchCopy, RgbKeepsThreeBytesPerPixel) {
    const int R = 4, C = 5;
    std::vector<uint8_t> img(R * C * 3);
    for (int r = 0; r < R; r++)
        for (int c = 0; c < C; c++)
            for (int k = 0; k < 3; k++) img[(r * C + c) * 3 + k] = (uint8_t)(100 * k + 10 * r + c);
    // The pixel value is 100·channel + 10·row + column. The patch is row 2, columns 1 and 2, with
    // three channels each.
    ptchLoc P = Loc(R, C, 2, 4, 1, 3);  // bottom is cut to 3: one row
    ASSERT_EQ(P.hgt, 1);
    ASSERT_EQ(P.wth, 2);
    std::vector<uint8_t> patch(P.hgt * P.wth * 3);
    f_PtchXtrRGB(img.data(), P, patch.data());
    EXPECT_EQ(patch, (std::vector<uint8_t>{21, 121, 221, 22, 122, 222}));

    // Right is clipped from 5 to 4, so width is 1: column 3 of rows 0 and 1.
    P = Loc(R, C, 0, 2, 3, 5);  // right is cut to 4
    patch.assign(P.hgt * P.wth * 3, 0);
    f_PtchXtrRGB(img.data(), P, patch.data());
    EXPECT_EQ(patch, (std::vector<uint8_t>{3, 103, 203, 13, 113, 213}));

    int keep = bDISP;
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { f_PtchXtrRGB(img.data(), P, patch.data()); });
    bDISP = keep;
    EXPECT_EQ(out, "tblr:   0   2   3   4 w=  1\n");
}

TEST(PatchAdd, WrapsModulo256) {
    const int R = 3, C = 4;
    std::vector<uint8_t> map(R * C, 200);
    // Row 1 only, with columns 1 and 2.
    ptchLoc P = Loc(R, C, 1, 2, 1, 3);  // one row, two columns
    const uint8_t patch[2] = {40, 10};
    // The patch is multiplied by 2 before adding: 200 + 2·40 = 280, stored as 24, and 200 + 2·10 =
    // 220.
    f_PtchAddMap(patch, 2, P, map.data());
    EXPECT_EQ(map[1 * C + 1], 24);   // 280 mod 256
    EXPECT_EQ(map[1 * C + 2], 220);
    EXPECT_EQ(map[0], 200);          // outside the rectangle
    EXPECT_EQ(map[2 * C + 1], 200);
    // A factor of -1 subtracts: 24 - 40 = -16 wraps to 240, and 220 - 10 = 210.
    f_PtchAddMap(patch, -1, P, map.data());
    EXPECT_EQ(map[1 * C + 1], 240);  // 24 - 40 wraps too
    EXPECT_EQ(map[1 * C + 2], 210);
}

TEST(PatchArgs, ReadsNamesAndDefaultsTheOutput) {
    std::string img = kt::TempPath("img.png"), bbx = kt::TempPath("boxes.bbx");
    // Both named files are created on disk before the reader runs.
    kt::WriteBytes(img, {1});
    kt::WriteBytes(bbx, {'0', '\n'});
    std::vector<std::string> a = {"ptchx", img, bbx};
    std::vector<char*> argv;
    // Each char* points into a string of a, which outlives every call below.
    for (std::string& s : a) argv.push_back(&s[0]);

    stuPtchxFiNa N;
    u_ArgPtchxL(3, argv.data(), &N);
    EXPECT_EQ(std::string(N.fnImg), img);
    EXPECT_EQ(std::string(N.fnBbx), bbx);
    // With no third argument, the output name falls back to "Ptch".
    EXPECT_EQ(std::string(N.fnOut), "Ptch");

    a.push_back("out/cut");
    argv.clear();
    for (std::string& s : a) argv.push_back(&s[0]);
    // bDISPload 1 makes the reader echo the three names it stored.
    int keep = bDISPload;
    bDISPload = 1;
    std::string out = kt::CaptureStdout([&] { u_ArgPtchxL(4, argv.data(), &N); });
    bDISPload = keep;
    EXPECT_EQ(std::string(N.fnOut), "out/cut");
    EXPECT_EQ(out, "u_ArgPtchxL: " + img + "  " + bbx + "  out/cut\n");
}

TEST(PatchArgsDeath, UsageMissingFilesAndLongNames) {
    Threadsafe();
    std::string img = kt::TempPath("img2.png"), bbx = kt::TempPath("boxes2.bbx");
    kt::WriteBytes(img, {1});
    kt::WriteBytes(bbx, {'0', '\n'});
    std::string prog = "ptchx", missing = kt::TempPath("nothere.bbx");
    stuPtchxFiNa N;

    // A program name plus one argument is too few, so the reader stops with the full usage text.
    char* one[2] = {&prog[0], &img[0]};
    EXPECT_STOP(u_ArgPtchxL(2, one, &N), 1,
                "Requires >=2 arguments:\n\t 1\\) image\n\t 2\\) a file containing the bounding "
                "boxes with parameters specified as top/bot/lef/rit\n\t 3\\) \\[optional\\] file "
                "name. default 'Ptch'.\n");
    EXPECT_STOP(DispExplPtchxL(), 1, "Requires >=2 arguments:");

    char* noBox[3] = {&prog[0], &img[0], &missing[0]};
    // A box file that does not exist stops the reader with status 1.
    EXPECT_STOP(u_ArgPtchxL(3, noBox, &N), 1, "file .*/nothere.bbx does not exist - quitting");

    // an existing file named by a path longer than the 254-character field
    std::string dir = img.substr(0, img.rfind('/'));
    std::string longImg = dir;
    while (longImg.size() < 260) longImg += "/.";
    longImg += "/img2.png";
    char* tooLong[3] = {&prog[0], &longImg[0], &bbx[0]};
    EXPECT_STOP(u_ArgPtchxL(3, tooLong, &N), 1, "u_ArgPtchxL: image name longer than 254 characters");
    // 255 characters is one more than the 254 allowed.
    std::string longOut(255, 'o');
    char* outLong[4] = {&prog[0], &img[0], &bbx[0], &longOut[0]};
    EXPECT_STOP(u_ArgPtchxL(4, outLong, &N), 1, "u_ArgPtchxL: output name longer than 254 characters");
}
