/*
 * Exercises the box-list display routines, the text and binary file formats, and the tests for
 * which points lie inside a single box. Writers and readers are round-tripped through files under
 * kt::TempPath, and the exact bytes or text are compared. Readers and writers are checked to stop
 * with exit code 1 on bad counts, malformed or over-long lines, over-long paths and unopenable
 * files. The point tests cover a strict rule for integer rows and columns, a half-open rule after
 * rounding, and a unit-range rule where the top and left edges count as inside; an optional
 * capacity makes each of them stop when more hits arrive than fit.
 */
#include "IMGPROC/BoundBox/BboxIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Death tests re-run in a fresh process, so that a stopping child removes only
// its own scratch folder and not the one the other tests of this run write to.
void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Box i gets sides i, 10+i, 20+i and 30+i on a 60 x 80 map, with room for nAll boxes. n must not
// exceed nAll.
bbxL MakeL(int n, int nAll) {
    bbxL B;
    m_BboxL(&B, nAll);
    B.szM[0] = 60, B.szM[1] = 80;
    for (int i = 0; i < n; i++) B.Top[i] = i, B.Bot[i] = 10 + i, B.Lef[i] = 20 + i, B.Rit[i] = 30 + i;
    B.nBox = n;
    return B;
}

// Reads the whole file as raw bytes, so line endings are compared exactly.
std::string ReadText(const std::string& p) {
    std::vector<uint8_t> b = kt::ReadBytes(p);
    return std::string(b.begin(), b.end());
}

// Replaces the file's contents with the bytes of s, with no newline added.
void WriteText(const std::string& p, const std::string& s) {
    kt::WriteBytes(p, std::vector<uint8_t>(s.begin(), s.end()));
}

}  // namespace

// ---- displays ----

TEST(BboxDisp, ShowsBothEndsOfTheList) {
    bbxL B = MakeL(7, 7);
    // With 7 boxes and a limit of 5, the display prints boxes 0-2, a "...." line, then boxes 4-6.
    // With a limit of 2 it prints boxes 0-1 and resumes at box 5.
    std::string out = kt::CaptureStdout([&] { DispBboxL(B, 5, "Boxes"); });
    EXPECT_EQ(out,
              "Boxes [nBox 7]  szM [ 60  80]\n"
              "     Top Bot Lef Rit  [row/col   area]\n"
              "  0:   0  10  20  30\n"
              "  1:   1  11  21  31\n"
              "  2:   2  12  22  32\n"
              "         ....\n"
              "  4:   4  14  24  34\n"
              "  5:   5  15  25  35\n"
              "  6:   6  16  26  36\n");
    out = kt::CaptureStdout([&] { DispBboxL(B, 2, "B"); });
    EXPECT_NE(out.find("  1:   1  11  21  31\n         ....\n  5:"), std::string::npos);

    B.nBox = 2;
    // Prints every box up to nBox with no elision.
    out = kt::CaptureStdout([&] { DispBboxLall(B, "All"); });
    EXPECT_EQ(out,
              "All [nBox 2]  szM [ 60  80]\n"
              "     Top Bot Lef Rit  [row/col   area]\n"
              "  0:   0  10  20  30\n"
              "  1:   1  11  21  31\n");
    d_BboxL(B);
}

TEST(BboxDisp, SixteenBitAndFloatLists) {
    bbxLcoo C;
    m_BboxLcoo(&C, 1, 2);
    C.Top[0] = 1, C.Bot[0] = 2, C.Lef[0] = 3, C.Rit[0] = 4;
    C.Asp[0] = 0.5f, C.Asp[1] = -1.25f;
    C.szM[0] = 9, C.szM[1] = 8;
    C.nBox = 1;
    // Aspects follow a " - " separator with three decimals each. The float list's map size stays
    // -1 because it was never set.
    std::string out = kt::CaptureStdout([&] { DispBboxLcoo(C, "Coo"); });
    EXPECT_EQ(out,
              "Coo [nBox 1, nAsp 2]  szM [  9   8]\n"
              "     Top Bot Lef Rit  [aspects]\n"
              "  0:   1   2   3   4  -   0.500 -1.250 \n");
    d_BboxLcoo(C);

    bbxLf F;
    m_BboxLf(&F, 1);
    F.Top[0] = 0.25f, F.Bot[0] = 0.5f, F.Lef[0] = 0.125f, F.Rit[0] = 1.0f;
    F.nBox = 1;
    out = kt::CaptureStdout([&] { DispBboxLf(F, "Flt"); });
    EXPECT_EQ(out,
              "Flt [nBox 1]  szM [ -1  -1]\n"
              "     Top Bot Lef Rit  [row/col   area]\n"
              "  0: 0.250 0.500 0.125 1.000\n");
    d_BboxLf(F);
}

// ---- text files ----

TEST(BboxText, WritesCountThenOneBoxPerLine) {
    bbxL B = MakeL(2, 2);
    std::string p = kt::TempPath("two.bbx");
    // The file is the count line followed by one line per box. Each of the four values on a box
    // line is followed by a space.
    std::string out = kt::CaptureStdout([&] { s_BboxL(B, p.c_str()); });
    EXPECT_EQ(ReadText(p), "2\n0 10 20 30 \n1 11 21 31 \n");
    EXPECT_EQ(out.substr(0, 8), "s_BboxL ");
    EXPECT_EQ(out.substr(out.size() - 6), "done.\n");

    bbxL R;
    m_BboxL(&R, 2);
    l_BboxL(p.c_str(), &R);
    ASSERT_EQ(R.nBox, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(R.Top[i], B.Top[i]);
        EXPECT_EQ(R.Bot[i], B.Bot[i]);
        EXPECT_EQ(R.Lef[i], B.Lef[i]);
        EXPECT_EQ(R.Rit[i], B.Rit[i]);
    }
    // The map size is not written to the file, so the loaded record keeps its -1.
    EXPECT_EQ(R.szM[0], -1);  // not stored, not touched
    // Reads only the count line and returns it.
    EXPECT_EQ(l_BboxLhead(p.c_str()), 2);
    d_BboxL(R);
    d_BboxL(B);
}

TEST(BboxText, ReaderTakesHandWrittenFileAndIgnoresTrailingText) {
    std::string p = kt::TempPath("hand.bbx");
    // Covers text after the four values, negative values, leading spaces and a missing final
    // newline. At bDISP 1 the reader prints its progress.
    WriteText(p, "3\n1 2 3 4\n-5 6 -7 8 extra\n  9 10 11 12");
    bbxL R;
    m_BboxL(&R, 3);
    int keep = bDISP;
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { l_BboxL(p.c_str(), &R); });
    bDISP = keep;
    EXPECT_EQ(out, "l_BboxL " + p + "...3 boxes...done.\n");
    ASSERT_EQ(R.nBox, 3);
    EXPECT_EQ(R.Top[1], -5);
    EXPECT_EQ(R.Lef[1], -7);
    EXPECT_EQ(R.Rit[2], 12);
    d_BboxL(R);
}

TEST(BboxText, FloatAndSixteenBitForms) {
    bbxLf F;
    m_BboxLf(&F, 2);
    float v[2][4] = {{12.9f, 40.0f, -1.7f, 0.99f}, {0.25f, 0.5f, 0.75f, 1.0f}};
    for (int i = 0; i < 2; i++) F.Top[i] = v[i][0], F.Bot[i] = v[i][1], F.Lef[i] = v[i][2], F.Rit[i] = v[i][3];
    F.nBox = 2;
    std::string p = kt::TempPath("flt.bbx");
    // The confirmation message pads the path to 30 characters.
    std::string out = kt::CaptureStdout([&] { s_BboxLf(F, p.c_str()); });
    // truncated toward zero: unit coordinates become 0 or 1
    EXPECT_EQ(ReadText(p), "2\n12 40 -1 0 \n0 0 0 1 \n");
    char want[128];
    snprintf(want, sizeof want, "s_BboxLf [  2] %-30s done.\n", p.c_str());
    EXPECT_EQ(out, want);
    d_BboxLf(F);

    bbxLcoo C;
    m_BboxLcoo(&C, 2, 1);
    C.Top[0] = 1, C.Bot[0] = 22, C.Lef[0] = 333, C.Rit[0] = -4;
    C.Asp[0] = 0.123456f;
    C.nBox = 1;
    p = kt::TempPath("coo.bbx");
    kt::CaptureStdout([&] { s_BboxLcoo(C, p.c_str()); });
    // The file holds the count line, then the nAsp line, then the sides with one decimal in fields
    // of 5, then each aspect with 4 decimals.
    EXPECT_EQ(ReadText(p), "1\n1\n  1.0  22.0 333.0  -4.0 0.1235 \n");
    C.nAsp = 0;
    FILE* f = fopen(p.c_str(), "w");
    // Writes the same format to an already open stream. With nAsp 0 the aspect column is omitted.
    wt_BboxLcoo(f, C);
    fclose(f);
    EXPECT_EQ(ReadText(p), "1\n0\n  1.0  22.0 333.0  -4.0 \n");
    C.nAsp = 1;
    d_BboxLcoo(C);
}

TEST(BboxTextDeath, ReaderRefusals) {
    Threadsafe();
    struct Case {
        const char* name;
        const char* text;
        int nAll;
        const char* msg;
    };
    // Each case gets its own file name. The empty file fails with the same one-value message as a
    // first line that starts with a letter.
    const Case cases[] = {
        {"letter", "x3\n1 2 3 4\n", 3, "First line has more than one value: only nBbx expected \\(one arg\\)"},
        {"empty", "", 3, "\\(one arg\\)"},
        {"over", "4\n1 2 3 4\n1 2 3 4\n1 2 3 4\n1 2 3 4\n", 3, "l_BboxL: nBbx loaded > nAll"},
        {"three", "2\n1 2 3 4\n5 6 7\n", 3, "line 1 has not exactly 4 values"},
        {"short", "3\n1 2 3 4\n5 6 7 8\n", 3, "ends after 2 of 3 boxes"},
        {"negative", "-2\n", 3, "l_BboxL: nBbx is smaller 0"},
    };
    for (const Case& c : cases) {
        std::string p = kt::TempPath(std::string(c.name) + ".bbx");
        WriteText(p, c.text);
        bbxL R;
        m_BboxL(&R, c.nAll);
        EXPECT_STOP(l_BboxL(p.c_str(), &R), 1, c.msg) << c.name;
        d_BboxL(R);
    }
    // a box line longer than the line buffer is refused, not split into two boxes
    std::string p = kt::TempPath("long.bbx");
    // The first box line is 300 characters long and is stopped as too long.
    WriteText(p, "2\n1 2 3 4" + std::string(300, ' ') + "\n5 6 7 8\n");
    bbxL R;
    m_BboxL(&R, 2);
    EXPECT_STOP(l_BboxL(p.c_str(), &R), 1, "line 1 longer than 254 characters");
    EXPECT_STOP(l_BboxL(kt::TempPath("missing.bbx").c_str(), &R), 1, "file not openable");
    d_BboxL(R);
}

TEST(BboxTextDeath, HeadRefusals) {
    Threadsafe();
    std::string p = kt::TempPath("head.bbx");
    WriteText(p, "boxes 3\n");
    // The head reader rejects a first line holding more than the count, rejects a negative count,
    // and rejects a missing file.
    EXPECT_STOP(l_BboxLhead(p.c_str()), 1,
                "First line has more than one value: only nBbx expected \\(one prm\\)");
    WriteText(p, "-1\n");
    EXPECT_STOP(l_BboxLhead(p.c_str()), 1, "l_BboxLhead: nBbx is smaller 0");
    EXPECT_STOP(l_BboxLhead(kt::TempPath("none.bbx").c_str()), 1, "file not openable");
}

TEST(BboxTextDeath, WriterRefusals) {
    Threadsafe();
    bbxL B = MakeL(1, 1);
    EXPECT_STOP(s_BboxL(B, "/nonexistent-dir/x.bbx"), 1, "file not openable");
    std::string longPath = kt::TempPath(std::string(300, 'a'));
    // The path alone exceeds the 254-character limit, so the writer stops before opening anything.
    EXPECT_STOP(s_BboxL(B, longPath.c_str()), 1, "s_BboxL: path longer than 254 characters");
    B.nBox = -1;
    std::string p = kt::TempPath("neg.bbx");
    // A negative nBox is refused even though the file could be opened.
    EXPECT_STOP(s_BboxL(B, p.c_str()), 1, "s_BboxL: nBox -1 smaller zero");
    B.nBox = 1;
    d_BboxL(B);
}

// ---- binary blocks ----

TEST(BboxBinary, IntListRoundTripAndBytes) {
    bbxL B = MakeL(3, 3);
    B.Top[2] = -7;
    std::string p = kt::TempPath("l.bin");
    FILE* f = fopen(p.c_str(), "wb");
    // The layout is an int32 count, then all Top values, all Bot, all Lef and all Rit as int32
    // arrays: 4 + 16*3 = 52 bytes.
    wb_BboxL(f, B);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 4u + 16 * 3);
    std::vector<uint8_t> want;
    kt::PutI32(want, 3);
    for (int v : {0, 1, -7}) kt::PutI32(want, v);
    for (int v : {10, 11, 12}) kt::PutI32(want, v);
    for (int v : {20, 21, 22}) kt::PutI32(want, v);
    for (int v : {30, 31, 32}) kt::PutI32(want, v);
    EXPECT_EQ(b, want);

    bbxL R;
    m_BboxL(&R, 5);
    f = fopen(p.c_str(), "rb");
    // The reader consumes exactly the written bytes, so the next read hits EOF. A capacity of 5 is
    // enough for the 3 stored boxes.
    rb_BboxL(f, &R);
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
    ASSERT_EQ(R.nBox, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(R.Top[i], B.Top[i]);
        EXPECT_EQ(R.Rit[i], B.Rit[i]);
    }
    d_BboxL(R);
    d_BboxL(B);
}

TEST(BboxBinary, SixteenBitRoundTripAndSize) {
    bbxLcoo C;
    m_BboxLcoo(&C, 3, 2);
    for (int i = 0; i < 3; i++) {
        C.Top[i] = (int16_t)(i - 1), C.Bot[i] = (int16_t)(100 + i);
        C.Lef[i] = (int16_t)(200 + i), C.Rit[i] = (int16_t)(-300 - i);
        C.Asp[2 * i] = 0.5f * i, C.Asp[2 * i + 1] = -1.0f * i;
    }
    C.nBox = 3;
    std::string p = kt::TempPath("c.bin");
    FILE* f = fopen(p.c_str(), "wb");
    // The layout is an int32 count, one byte for nAsp, four int16 arrays, then nAsp floats per
    // box: 5 + 8*3 + 4*3*2 = 53 bytes.
    wb_BboxLcoo(f, C);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 5u + 8 * 3 + 4 * 3 * 2);
    EXPECT_EQ(b[4], 2);                        // nAsp after the count
    EXPECT_EQ(b[5], 0xFF);                     // Top[0] = -1, low byte first
    // Bot[0] starts after the three 2-byte Top values, at offset 5 + 6 = 11.
    EXPECT_EQ(b[5 + 6], 100);                  // Bot[0]

    bbxLcoo R;
    m_BboxLcoo(&R, 3, 2);
    f = fopen(p.c_str(), "rb");
    rb_BboxLcoo(f, &R);
    fclose(f);
    ASSERT_EQ(R.nBox, 3);
    // nAsp is taken from the block, not from the allocation.
    EXPECT_EQ(R.nAsp, 2);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(R.Top[i], C.Top[i]);
        EXPECT_EQ(R.Bot[i], C.Bot[i]);
        EXPECT_EQ(R.Lef[i], C.Lef[i]);
        EXPECT_EQ(R.Rit[i], C.Rit[i]);
        EXPECT_EQ(R.Asp[2 * i + 1], C.Asp[2 * i + 1]);
    }

    // A block without aspects read into a list allocated with two: the list
    // takes nAsp 0 and still owns (and frees) its aspect array.
    C.nAsp = 0;
    f = fopen(p.c_str(), "wb");
    wb_BboxLcoo(f, C);
    fclose(f);
    EXPECT_EQ(kt::ReadBytes(p).size(), 5u + 8 * 3);
    float* asp = R.Asp;
    f = fopen(p.c_str(), "rb");
    rb_BboxLcoo(f, &R);
    fclose(f);
    EXPECT_EQ(R.nAsp, 0);
    EXPECT_EQ(R.Asp, asp);
    EXPECT_EQ(R.Rit[2], -302);
    C.nAsp = 2;
    d_BboxLcoo(R);
    d_BboxLcoo(C);
}

TEST(BboxBinary, FloatListAndLevelSpaceSizes) {
    bbxLf F;
    m_BboxLf(&F, 2);
    F.Top[0] = 0.5f, F.Rit[1] = 0.25f;
    F.nBox = 2;
    std::string p = kt::TempPath("f.bin");
    FILE* f = fopen(p.c_str(), "wb");
    // The layout is an int32 count, then the four float arrays. Slots never set are written as 0.
    wb_BboxLf(f, F);
    fclose(f);
    std::vector<uint8_t> want;
    kt::PutI32(want, 2);
    for (float v : {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f}) kt::PutF32(want, v);
    EXPECT_EQ(kt::ReadBytes(p), want);
    d_BboxLf(F);

    bDISPmem = 0;
    spcBbxF S;
    m_BboxSpcF(&S, 2, 3);
    S.Bbx[0].nBox = 3, S.Bbx[1].nBox = 1;
    f = fopen(p.c_str(), "wb");
    // The layout is an int32 nLev, then for each level an int32 count and 16 bytes per box: 4 + 52
    // + 20 = 76 bytes.
    wb_BboxSpcFlt(f, S);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 4u + (4 + 16 * 3) + (4 + 16 * 1));
    EXPECT_EQ(b[0], 2);   // nLev
    EXPECT_EQ(b[4], 3);   // level 0 count
    // Level 1's count follows the 4-byte nLev and level 0's 4 + 48 bytes, at offset 56.
    EXPECT_EQ(b[56], 1);  // level 1 count
    d_BboxSpcF(S);
}

TEST(BboxBinaryDeath, ReadersRefuseCountsAboveCapacityAndShortFiles) {
    Threadsafe();
    std::vector<uint8_t> b;
    kt::PutI32(b, 4);
    for (int i = 0; i < 16; i++) kt::PutI32(b, i);
    std::string p = kt::TempPath("four.bin");
    kt::WriteBytes(p, b);
    bbxL R;
    m_BboxL(&R, 3);
    FILE* f = fopen(p.c_str(), "rb");
    // The stored count of 4 exceeds the capacity of 3 and is refused before any array is read.
    EXPECT_STOP(rb_BboxL(f, &R), 1, "\\[rb_BboxL\\] count 4 outside 0..3");
    fclose(f);
    // 44 bytes hold the count, Top, Bot and half of Lef, so even a record with room for 4 boxes
    // sees a short read.
    b.resize(4 + 4 * 10);  // cut inside the Lef array
    kt::WriteBytes(p, b);
    bbxL R4;
    m_BboxL(&R4, 4);
    f = fopen(p.c_str(), "rb");
    EXPECT_STOP(rb_BboxL(f, &R4), 1, "\\[rb_BboxL\\] short read");
    fclose(f);
    bbxL none;  // never allocated: capacity -1
    f = fopen(p.c_str(), "rb");
    EXPECT_STOP(rb_BboxL(f, &none), 1, "\\[rb_BboxL\\] count 4 outside");
    fclose(f);
    d_BboxL(R4);
    d_BboxL(R);

    std::vector<uint8_t> c;
    kt::PutI32(c, 1);
    kt::PutU8(c, 3);
    for (int i = 0; i < 4; i++) kt::PutI16(c, (int16_t)i);
    for (int i = 0; i < 3; i++) kt::PutF32(c, 1.0f);
    kt::WriteBytes(p, c);
    bbxLcoo C;
    m_BboxLcoo(&C, 2, 2);
    f = fopen(p.c_str(), "rb");
    // The stored nAsp of 3 exceeds the 2 the list was allocated with, so the read stops.
    EXPECT_STOP(rb_BboxLcoo(f, &C), 1, "rb_BboxLcoo: stored nAsp 3 exceeds allocated nAsp 2");
    fclose(f);
    // Rewrites the low byte of the little-endian count, so it becomes 5 against a capacity of 2.
    c[0] = 5;
    kt::WriteBytes(p, c);
    f = fopen(p.c_str(), "rb");
    EXPECT_STOP(rb_BboxLcoo(f, &C), 1, "\\[rb_BboxLcoo\\] count 5 outside 0..2");
    fclose(f);
    d_BboxLcoo(C);
}

// ---- points inside one box ----

TEST(BboxInside, StrictPixelTests) {
    // box rows 10..20, columns 5..15; only points strictly inside count
    bbx1I b{10, 20, 5, 15};
    int R[6] = {10, 11, 19, 20, 15, 15};
    int C[6] = {8, 8, 14, 8, 5, 6};
    int out[6];
    // (10,8) lies on the top edge, (20,8) on the bottom edge and (15,5) on the left edge, so only
    // indices 1, 2 and 5 count.
    EXPECT_EQ(f_BboxInsRCi(R, C, 6, b, out), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 5);

    int16_t Rs[6], Cs[6];
    for (int i = 0; i < 6; i++) Rs[i] = (int16_t)R[i], Cs[i] = (int16_t)C[i];
    int outS[6];
    EXPECT_EQ(f_BboxInsRCs(Rs, Cs, 6, b, outS), 3);
    EXPECT_EQ(outS[2], 5);
}

TEST(BboxInside, HalfOpenPointPairsRoundFirst) {
    bbx1I b{10, 20, 5, 15};
    struct Case {
        float r, c;
        bool in;
    };
    const Case cases[] = {
        {10.0f, 5.0f, true},    // top-left corner
        {20.0f, 5.0f, false},   // bottom edge
        {9.5f, 7.0f, true},     // rounds to 10
        {19.4f, 7.0f, true},    // rounds to 19
        {19.5f, 7.0f, false},   // rounds to 20
        {9.49f, 7.0f, false},   // rounds to 9
        {12.0f, 14.49f, true},  // rounds to 14
        {12.0f, 14.5f, false},  // rounds to 15
        {12.0f, 4.5f, true},    // rounds to 5
        {NAN, 7.0f, false},
    };
    const int n = (int)(sizeof cases / sizeof cases[0]);
    std::vector<float> P;
    std::vector<int> want;
    for (int j = 0; j < n; j++) {
        P.push_back(cases[j].r), P.push_back(cases[j].c);
        if (cases[j].in) want.push_back(j);
    }
    std::vector<int> out(n);
    // P holds interleaved row and column pairs. Each pair is rounded with halves going up, then
    // kept if top <= r < bottom and left <= c < right. NaN fails every comparison.
    int k = f_BboxInsPtf(P.data(), n, b, out.data());
    out.resize(k);
    EXPECT_EQ(out, want);

    int16_t Q[8] = {10, 5, 20, 5, 19, 14, 15, 15};
    int outQ[4];
    // The 16-bit pairs use the same half-open rule: (10,5) is inside, (20,5) lies on the bottom
    // edge and (15,15) on the right edge.
    ASSERT_EQ(f_BboxInsPtc(Q, 4, b, outQ), 2);
    EXPECT_EQ(outQ[0], 0);
    EXPECT_EQ(outQ[1], 2);
}

TEST(BboxInside, PositionsOnTopLeftEdgesAreInside) {
    bbx1F b{0.25f, 0.5f, 0.25f, 0.5f};
    float V[6] = {0.25f, 0.5f, 0.3f, 0.49f, NAN, 0.3f};
    float H[6] = {0.25f, 0.3f, 0.5f, 0.49f, 0.3f, 0.24999f};
    int out[6];
    // V holds rows and H holds columns. The top and left edges are inclusive and the bottom and
    // right edges exclusive, so indices 1, 2, 4 and 5 fail.
    ASSERT_EQ(f_BboxInsPos(V, H, 6, b, out), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 3);
    // with a capacity that fits exactly
    int two[2];
    // The optional last argument is the room in the output array; exactly 2 hits fit.
    EXPECT_EQ(f_BboxInsPos(V, H, 6, b, two, 2), 2);
    EXPECT_EQ(two[1], 3);
}

TEST(BboxInsideDeath, MoreHitsThanRoomStop) {
    Threadsafe();
    float V[3] = {0.1f, 0.2f, 0.3f}, H[3] = {0.1f, 0.2f, 0.3f};
    int out[2] = {-1, -1};
    bbx1F all{0.0f, 1.0f, 0.0f, 1.0f};
    // All three points lie inside, which is more hits than the given room, so each variant stops.
    EXPECT_STOP(f_BboxInsPos(V, H, 3, all, out, 2), 1, "\\[f_BboxInsPos\\] exceeds alloc 3 > 2.");
    int R[3] = {5, 5, 5}, C[3] = {5, 5, 5};
    EXPECT_STOP(f_BboxInsRCi(R, C, 3, bbx1I{0, 10, 0, 10}, out, 1), 1,
                "\\[f_BboxInsRCi\\] exceeds alloc 3 > 1.");
    float P[6] = {1, 1, 2, 2, 3, 3};
    EXPECT_STOP(f_BboxInsPtf(P, 3, bbx1I{0, 10, 0, 10}, out, 0), 1,
                "\\[f_BboxInsPtf\\] exceeds alloc 3 > 0.");
}
