// Boundary files by their bytes: segment and block sections, the pixel,
// attribute and box files of a pyramid, the level file, the single-level
// pixel files, console lines and refusals.
#include "B_BON/Util/BonIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "BonFixture.h"
#include "testutil/TestUtil.h"

using kt::BonLev;
using kt::I32At;

namespace {

// Level 0: a single pixel (1,1) and a 2 x 2 block at rows 3-4, columns 4-5 on
// a 7 x 8 map; level 1: one pixel (1,2) on a 4 x 5 map. Appearance values set by hand.
struct Pyr {
    kt::CoCoRec R0{{"........", ".#......", "........", "....##..", "....##..", "........",
                    "........"}};
    kt::CoCoRec R1{{".....", "..#..", ".....", "....."}};
    BonLev L0{64}, L1{64};
    bonDet lev[2];
    // Level 1 is traced with depth 2, which reappears as its depth byte in the sections. The
    // appearance values differ per boundary, so each written byte can be traced to its field.
    Pyr() {
        kt::TraceMap(R0, &L0.B);
        kt::TraceMap(R1, &L1.B, kt::AllAreas(), 2);
        f_BonBbox(&L0.B);
        f_BonBbox(&L1.B);
        bonDet& B = L0.B;
        for (int k = 0; k < 2; ++k) {
            B.GryBon[k] = (uint8_t)(100 + k);
            B.CtrBon[k] = (uint8_t)(20 + k);
            B.GryDifTop[k] = -1.5f + k;
            B.Rgb.R[k] = (uint8_t)(1 + k);
            B.Rgb.G[k] = (uint8_t)(3 + k);
            B.Rgb.B[k] = (uint8_t)(5 + k);
            // Boundary 0, the single pixel, gets code 14, and the block gets 0.
            B.BordVal[k] = (uint8_t)(14 * (1 - k));
            B.Cwd[k] = 7 + k;
        }
        // These indices come back as the "1 0" and "0 0" lines of the box text.
        B.Gry.ixMn = 1;
        B.Gry.ixMx = 0;
        L1.B.CtrBon[0] = 9;
        L1.B.Gry.ixMn = 0;
        L1.B.Gry.ixMx = 0;
        // The pyramid writers take their levels as one array of records.
        lev[0] = L0.B;
        lev[1] = L1.B;
    }
};

// Writes one section into a temporary file and returns its bytes, so the whole-file writers can be
// compared with the sections they embed.
std::vector<uint8_t> WriteSection(void (*w)(FILE*, bonDet), const bonDet& B) {
    std::string p = kt::TempPath("bonsec");
    FILE* f = fopen(p.c_str(), "wb");
    w(f, B);
    fclose(f);
    return kt::ReadBytes(p);
}

std::string ReadText(const std::string& p) {
    std::vector<uint8_t> b = kt::ReadBytes(p);
    return std::string(b.begin(), b.end());
}

}  // namespace

TEST(BonPixSections, EmptyLevel) {
    kt::CoCoRec R({".....", ".....", "....."});
    BonLev L(16);
    kt::TraceMap(R, &L.B);
    // An empty segment section is four 32-bit values: nBon 0, rows 3, columns 5 and the fixed
    // trailer.
    std::vector<uint8_t> s = WriteSection(w_BonPixSegw, L.B);
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(I32At(s, 0), 0);
    EXPECT_EQ(I32At(s, 4), 3);
    EXPECT_EQ(I32At(s, 8), 5);
    EXPECT_EQ(I32At(s, 12), 626);
    std::vector<uint8_t> b = WriteSection(w_BonPixBlok, L.B);
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(I32At(b, 12), 0);   // pixel store: no pixels,
    EXPECT_EQ(I32At(b, 16), -1);  // its own size as the store holds it
    EXPECT_EQ(I32At(b, 24), 627);
}

// The traced segment layout is a 12-byte head of nBon, rows and columns. Each boundary then has a
// 32-bit count, a depth byte, all rows as 16-bit values and then all columns. The pixel puts count
// 1 at 12, depth at 16, row at 17 and column at 19. The block starts at 21 with its depth at 25,
// rows at 26 to 33 and columns at 34 to 41, and the trailer sits at 42.
TEST(BonPixSections, SegmentAndBlockBytes) {
    Pyr P;
    std::vector<uint8_t> s = WriteSection(w_BonPixSegw, P.L0.B);
    // 12 head, (4 + 1 + 2 + 2) for the pixel, (4 + 1 + 8 + 8) for the block, 4 trailer.
    ASSERT_EQ(s.size(), 12u + 9u + 21u + 4u);
    EXPECT_EQ(I32At(s, 0), 2);
    EXPECT_EQ(I32At(s, 4), 7);
    EXPECT_EQ(I32At(s, 8), 8);
    EXPECT_EQ(I32At(s, 12), 1);
    EXPECT_EQ(s[16], 0);
    EXPECT_EQ(kt::I16At(s, 17), 1);
    EXPECT_EQ(kt::I16At(s, 19), 1);
    EXPECT_EQ(I32At(s, 21), 4);
    // rows 3 3 4 4 then columns 4 5 5 4: clockwise from the top left.
    std::vector<int> rc = {3, 3, 4, 4, 4, 5, 5, 4};
    for (int j = 0; j < 8; ++j) EXPECT_EQ(kt::I16At(s, 26 + 2 * j), rc[j]) << j;
    EXPECT_EQ(I32At(s, 42), 626);

    // The block section holds Anf (bytes 12-19) and Npx (bytes 20-27) as 32-bit arrays. A 12-byte
    // store head follows, starting with Pix.nPx. Then come the five store rows at 40 and the five
    // columns at 50: the single pixel followed by the four block pixels.
    std::vector<uint8_t> b = WriteSection(w_BonPixBlok, P.L0.B);
    ASSERT_EQ(b.size(), 12u + 8u + 8u + 12u + 10u + 10u + 4u);
    EXPECT_EQ(I32At(b, 12), 0);  // Anf
    EXPECT_EQ(I32At(b, 16), 1);
    EXPECT_EQ(I32At(b, 20), 1);  // Npx
    EXPECT_EQ(I32At(b, 24), 4);
    EXPECT_EQ(I32At(b, 28), 5);  // Pix.nPx
    EXPECT_EQ(kt::I16At(b, 40 + 2), 3);  // row of pixel 1 of the store
    EXPECT_EQ(kt::I16At(b, 50), 1);      // first column
    EXPECT_EQ(I32At(b, 60), 627);
}

TEST(BonFiles, PixelPyramidAndSingleLevelFiles) {
    Pyr P;
    std::string p = kt::TempPath("bonpix");
    // The console line pads the path with spaces to 30 characters.
    std::string out = kt::CaptureStdout([&] { s_BonPixPyr(P.lev, 2, p.c_str()); });
    EXPECT_EQ(out, "s_BonPixPyr  " + std::string(p).append(p.size() < 30 ? 30 - p.size() : 0, ' ') +
                       "    2    1 done.\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    std::vector<uint8_t> s0 = WriteSection(w_BonPixSegw, P.L0.B);
    std::vector<uint8_t> s1 = WriteSection(w_BonPixSegw, P.L1.B);
    // A pyramid file is the level count, then each level's segment section in order, then a
    // four-byte trailer.
    ASSERT_EQ(b.size(), 4 + s0.size() + s1.size() + 4);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_TRUE(std::equal(s0.begin(), s0.end(), b.begin() + 4));
    EXPECT_TRUE(std::equal(s1.begin(), s1.end(), b.begin() + 4 + s0.size()));
    EXPECT_EQ(s1[16], 2);  // depth index of level 1's boundary
    EXPECT_EQ(I32At(b, b.size() - 4), 333);

    std::string q = kt::TempPath("bonseg");
    out = kt::CaptureStdout([&] { s_BonPixSegw(P.L0.B, q.c_str()); });
    EXPECT_EQ(kt::ReadBytes(q), s0);
    EXPECT_EQ(out.substr(out.size() - 11), "   2 done.\n");
    EXPECT_EQ(out.rfind("s_BonPixSegw  ", 0), 0u);
    out = kt::CaptureStdout([&] { s_BonPixBlok(P.L0.B, q.c_str()); });
    EXPECT_EQ(kt::ReadBytes(q), WriteSection(w_BonPixBlok, P.L0.B));
    EXPECT_EQ(out.rfind("s_BonPixBlok  ", 0), 0u);
}

TEST(BonFiles, LevelFile) {
    Pyr P;
    std::string p = kt::TempPath("bonlev");
    std::string out = kt::CaptureStdout([&] { s_BonDet1Lev(P.L0.B, p.c_str()); });
    EXPECT_EQ(out.rfind("s_BonDet1Lev ", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 6), "done.\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    std::vector<uint8_t> s0 = WriteSection(w_BonPixSegw, P.L0.B);
    // The level file is a 16-byte head of nBon, nPxBon, rows and columns, then the segment
    // section. After that come the GryBon bytes, the CtrBon bytes and the GryDifTop floats, each
    // as a run over the boundaries, and a closing 32-bit value.
    ASSERT_EQ(b.size(), 16 + s0.size() + 2 + 2 + 8 + 4);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(I32At(b, 4), 5);  // nPxBon
    EXPECT_EQ(I32At(b, 8), 7);
    EXPECT_EQ(I32At(b, 12), 8);
    EXPECT_TRUE(std::equal(s0.begin(), s0.end(), b.begin() + 16));
    size_t at = 16 + s0.size();
    EXPECT_EQ(b[at], 100);
    EXPECT_EQ(b[at + 1], 101);
    EXPECT_EQ(b[at + 2], 20);
    EXPECT_EQ(b[at + 3], 21);
    EXPECT_FLOAT_EQ(kt::F32At(b, at + 4), -1.5f);
    EXPECT_FLOAT_EQ(kt::F32At(b, at + 8), -0.5f);
    EXPECT_EQ(I32At(b, at + 12), -22222);
}

TEST(BonFiles, AttributeFile) {
    Pyr P;
    std::string p = kt::TempPath("bonasp");
    // bDISPsave is a global switch for the console line. At 0 the writer prints nothing, and it is
    // set back to 0 after the noisy call.
    bDISPsave = 0;
    EXPECT_EQ(kt::CaptureStdout([&] { s_BonAspPyr(P.lev, 2, p.c_str()); }), "");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // nLev; level 0: n, 4 x 2 bytes, 4 x 2 four-byte values; level 1: n, 4, 16; 333.
    ASSERT_EQ(b.size(), 4u + (4 + 8 + 32) + (4 + 4 + 16) + 4);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(I32At(b, 4), 2);
    // Each byte field is written as a run of nBon values: Rgb.R (1, 2), Rgb.G (3, 4), Rgb.B (5,
    // 6), then BordVal (14, 0).
    std::vector<uint8_t> bytes(b.begin() + 8, b.begin() + 16);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 14, 0}));
    EXPECT_EQ(I32At(b, 16), 1);  // ArePx
    EXPECT_EQ(I32At(b, 20), 4);
    EXPECT_FLOAT_EQ(kt::F32At(b, 28), 1.0f);  // AreBon of the block
    EXPECT_FLOAT_EQ(kt::F32At(b, 36), 4.0f);  // Peri of the block
    EXPECT_EQ(I32At(b, 40), 7);               // Cwd
    EXPECT_EQ(I32At(b, 44), 8);
    // Level 1 starts here with its boundary count of 1.
    EXPECT_EQ(I32At(b, 48), 1);
    EXPECT_EQ(I32At(b, b.size() - 4), 333);
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_BonAspPyr(P.lev, 2, p.c_str()); });
    bDISPsave = 0;
    EXPECT_EQ(out.rfind("s_BonAspPyr  ", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 16), "   2    1 done.\n");
}

TEST(BonFiles, BoxTextScalesLevelOne) {
    Pyr P;
    std::string p = kt::TempPath("bonbox");
    std::string out = kt::CaptureStdout([&] { s_BonBboxPyr(P.lev, 2, p.c_str()); });
    EXPECT_EQ(out.rfind("s_BonBboxPyr ", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 16), "   2    1 done.\n");
    // The box text is a header of the level count and each level's nBon. Each boundary then gets a
    // line of Top Bot, Lef Rit, CtrBon and depth, and each level ends with a line of Gry.ixMn and
    // Gry.ixMx. Level 1's pixel box (1,2,2,3) is written doubled as 2 4 4 6.
    EXPECT_EQ(ReadText(p),
              "2 2 1 \n"
              "1 2  1 2  20 0\n"
              "3 4  4 5  21 0\n"
              "1 0\n"
              "2 4  4 6  9 2\n"
              "0 0\n"
              "222");
}

TEST(BonFilesDeath, Refusals) {
    Pyr P;
    std::string longPath(300, 'a');
    // Each writer stops with exit code 1 on a path of more than 254 characters.
    EXPECT_STOP(s_BonPixPyr(P.lev, 2, longPath.c_str()), 1, "s_BonPixPyr: path longer than 254");
    EXPECT_STOP(s_BonBboxPyr(P.lev, 2, longPath.c_str()), 1, "s_BonBboxPyr: path longer");
    EXPECT_STOP(s_BonAspPyr(P.lev, 2, longPath.c_str()), 1, "s_BonAspPyr: path longer");
    EXPECT_STOP(s_BonPixSegw(P.L0.B, longPath.c_str()), 1, "s_BonPixSegw: path longer");
    EXPECT_STOP(s_BonPixBlok(P.L0.B, longPath.c_str()), 1, "s_BonPixBlok: path longer");
    std::string noDir = kt::TempPath("no/such/dir/f");
    EXPECT_STOP(s_BonDet1Lev(P.L0.B, noDir.c_str()), 1, "file not openable");
    EXPECT_STOP(s_BonPixPyr(P.lev, 2, noDir.c_str()), 1, "file not openable");
    // A refused record leaves an existing file as it was.
    std::string p = kt::TempPath("bonkeep");
    kt::WriteBytes(p, {1, 2, 3});
    // A boundary count above the allocated slots is refused.
    P.lev[1].nBon = P.lev[1].nAllBon + 1;
    EXPECT_STOP(s_BonPixPyr(P.lev, 2, p.c_str()), 1, "s_BonPixPyr");
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{1, 2, 3}));
    P.lev[1].nBon = 1;
    P.L0.B.Pix.nPx = -1;  // a store never filled
    // The store count is checked before the file is used, so even a null file reaches the stop.
    EXPECT_STOP(w_BonPixBlok(nullptr, P.L0.B), 1, "w_BonPixBlok");
}
