/*
 * Checks the image record file format, the size-pair helpers and the map and RGB record
 * allocators. A record is written by w_ImgZug as an 8-byte name length, the name bytes, and 16-bit
 * dbas and catg; r_ImgZug reads it back and stops on lengths outside 0..255 or short files. Size
 * helpers are checked with small numbers, and the death tests cover names that do not fit, unknown
 * clearing switches and negative counts.
 */
#include "IMGPROC/Proc/ImgZug.h"

#include <gtest/gtest.h>

#include <cstring>

#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

void FreshDeathProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Writes the bytes to a temporary file and opens it for reading, so bad records can be fed to
// r_ImgZug.
FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return fopen_chk(p.c_str(), "rb", name);
}

// Stores a 64-bit value as two 32-bit words, low word first, matching the length field of a
// written record.
void PutI64(std::vector<uint8_t>& b, int64_t v) {
    kt::PutI32(b, (int32_t)(v & 0xFFFFFFFF));
    kt::PutI32(b, (int32_t)(v >> 32));
}

}  // namespace

// ---- image record ----

TEST(ImgZugFile, ShortNameIsTwentyBytesAndReadsBack) {
    imgZug Z;
    EXPECT_EQ(Z.dbas, -1);
    EXPECT_EQ(Z.catg, -1);
    // The second argument leaves no trace in the bytes written below.
    u_ImgZug("img0.jpg", 12345, 2, -1, &Z);
    std::string p = kt::TempPath("zug.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "zug");
    w_ImgZug(f, Z);
    fclose_chk(f, "zug");
    // 8-byte length 8, the eight name bytes without a terminator, then dbas 2 and catg -1 as two
    // bytes each.
    std::vector<uint8_t> want = {8, 0, 0, 0, 0, 0, 0, 0, 'i', 'm', 'g', '0',
                                 '.', 'j', 'p', 'g', 2, 0, 0xFF, 0xFF};
    EXPECT_EQ(kt::ReadBytes(p), want);

    imgZug B;
    // Filling the name with 'x' first shows that r_ImgZug writes its own terminator.
    memset(B.name, 'x', sizeof B.name);
    f = fopen_chk(p.c_str(), "rb", "zug");
    r_ImgZug(f, &B);
    fclose(f);
    EXPECT_STREQ(B.name, "img0.jpg");
    EXPECT_EQ(B.len, 8);
    EXPECT_EQ(B.dbas, 2);
    EXPECT_EQ(B.catg, -1);
    EXPECT_EQ(kt::CaptureStdout([&] { DispImgZug(B); }), "img0.jpg\ndbas = 2, catg = -1\n");
}

TEST(ImgZugFile, LongestNameRoundTripsAndNumbersAreCutTo16Bits) {
    std::string name(255, 'n');
    imgZug Z;
    // dbas is kept to 16 bits, so 65536 + 7 reads as 7.
    u_ImgZug(name, 0, 65536 + 7, -2, &Z);
    EXPECT_EQ(Z.dbas, 7);
    EXPECT_EQ(Z.catg, -2);
    std::string p = kt::TempPath("zug255.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "zug");
    w_ImgZug(f, Z);
    fclose_chk(f, "zug");
    // 8 bytes of length, 255 of name and 2 + 2 of numbers.
    EXPECT_EQ(kt::ReadBytes(p).size(), 12u + 255);
    imgZug B;
    f = fopen_chk(p.c_str(), "rb", "zug");
    r_ImgZug(f, &B);
    fclose(f);
    EXPECT_EQ(std::string(B.name), name);
    EXPECT_EQ(B.len, 255);
}

TEST(ImgZugFileDeath, RefusesNamesThatDoNotFit) {
    FreshDeathProcess();
    EXPECT_STOP(
        {
            imgZug Z;
            u_ImgZug(std::string(256, 'n'), 0, 0, 0, &Z);
        },
        1, "u_ImgZug: image name of 256 characters, at most 255 fit");

    // A length of 2^40 has a low word of 0, so the check must use the whole 64-bit value.
    struct Case {
        int64_t len;
        const char* msg;
    } cases[] = {{256, "\\[r_ImgZug\\] stored name length 256 outside 0\\.\\.255 at byte 0"},
                 {-1, "\\[r_ImgZug\\] stored name length -1 outside 0\\.\\.255"},
                 {(int64_t)1 << 40, "stored name length 1099511627776 outside"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b;
        PutI64(b, c.len);
        b.resize(b.size() + 300, 'a');
        EXPECT_STOP(
            {
                imgZug Z;
                FILE* f = OpenBytes(b, "badlen.bin");
                r_ImgZug(f, &Z);
            },
            1, c.msg);
    }
    std::vector<uint8_t> cut;
    PutI64(cut, 8);
    for (char ch : std::string("img0.jpg")) cut.push_back((uint8_t)ch);
    // 8 length bytes plus 8 name bytes put the short read at byte 16.
    cut.push_back(2);  // dbas cut in half, catg missing
    EXPECT_STOP(
        {
            imgZug Z;
            FILE* f = OpenBytes(cut, "cut.bin");
            r_ImgZug(f, &Z);
        },
        1, "\\[r_ImgZug\\] short read at byte 16");
}

// ---- size pairs and checks ----

TEST(ImgSize, SizePairOperations) {
    int sz[2] = {3, 4};
    EXPECT_EQ(u_ImgNpx(sz), 12);
    EXPECT_EQ(f_ImgSzUmf(sz), 12);
    EXPECT_EQ(f_ImgSzLrg(sz), 4);
    EXPECT_EQ(f_ImgSzSho(sz), 3);
    int s, l;
    int wide[2] = {9, 2};
    u_ImgSzOrd(wide, &s, &l);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(l, 9);
    u_ImgSwapDim(wide);
    EXPECT_EQ(wide[0], 2);
    EXPECT_EQ(wide[1], 9);
    float fl[2];
    u_ImgSz2Float(sz, fl);
    EXPECT_EQ(fl[1], 4.0f);
    int grow[2] = {3, 5};
    // Scaling by 0.5 rounds halves up: 1.5 gives 2 and 2.5 gives 3.
    f_ImgSizInc(grow, 0.5f);
    EXPECT_EQ(grow[0], 2);
    EXPECT_EQ(grow[1], 3);

    uint8_t src[3] = {1, 2, 3}, stack[9] = {};
    // Copies 3 values into slot 2 of a stack of 3-value planes, that is from offset 6; bytes
    // before it stay 0.
    u_Map2SpaceUch(src, stack, 3, 2);
    EXPECT_EQ(stack[6], 1);
    EXPECT_EQ(stack[8], 3);
    EXPECT_EQ(stack[5], 0);
}

TEST(ImgSizeDeath, NormalAndSameSizeChecks) {
    FreshDeathProcess();
    int ok1[2] = {1, 1}, ok2[2] = {10000, 10000};
    v_ImgSizeNormal(ok1);
    v_ImgSizeNormal(ok2);
    // Each side must lie in 1..10000; [-1 -1] is reported as unset rather than as out of range.
    struct Case {
        int sz[2];
        const char* msg;
    } cases[] = {
        {{0, 5}, "vertical image size out of range: 0 \\(horz 5\\)"},
        {{10001, 0}, "vertical image size out of range: 10001 \\(horz 0\\)"},
        {{5, 10001}, "horizontal image size out of range: 10001 \\(vert 5\\)"},
        {{-1, -1}, "image size not set, ist \\[-1 -1\\]\\."},
        {{-1, 5}, "vertical image size out of range: -1 \\(horz 5\\)"},
    };
    for (const Case& c : cases) EXPECT_STOP(v_ImgSizeNormal(c.sz), 1, c.msg);

    int a[2] = {480, 640}, b[2] = {480, 641};
    v_ImgSizeSame(a, a);
    EXPECT_STOP(v_ImgSizeSame(a, b), 1, "Image sizes not same: 480 640 <> 480 641");
}

// ---- maps and RGB images ----

TEST(ImgRecords, MapsAndRgbImages) {
    mapUch M;
    // With bZero = 1 the 6 bytes are cleared.
    m_MapUch(&M, 6, 1);
    EXPECT_EQ(M.nAll, 6);
    EXPECT_EQ(M.M[5], 0);
    int sz[2] = {2, 3};
    i_MapSzUch(&M, sz);
    EXPECT_EQ(M.szM[1], 3);
    d_MapUch(M);

    imgRgb I[2];
    imgRgb* list[2] = {&I[0], &I[1]};
    m_ImgRgbL(list, 2, sz);
    EXPECT_EQ(I[1].nRow, 2);
    EXPECT_EQ(I[1].nCol, 3);
    EXPECT_EQ(I[1].nPix, 6);
    uint8_t src[18];
    for (int i = 0; i < 18; i++) src[i] = (uint8_t)(i + 1);
    // The same 6 RGB pixels are copied into each image of the list.
    u_IrgbCopyL(src, 6, list, 2);
    EXPECT_EQ(0, memcmp(I[0].P, src, 18));
    EXPECT_EQ(0, memcmp(I[1].P, src, 18));
    d_ImgRgbL(I, 2);

    imgRgb J;
    m_ImgRgb(&J, sz, 1);
    EXPECT_EQ(J.P[17], 0);
    d_ImgRgb(J);
    // Default-constructed records can be released too.
    d_ImgRgb(imgRgb());
    d_MapUch(mapUch());
}

TEST(ImgRecordsDeath, UnknownClearingSwitchStops) {
    FreshDeathProcess();
    // Only bZero values 0 and 1 are accepted by the allocators shown here.
    EXPECT_STOP(
        {
            mapUch M;
            m_MapUch(&M, 4, 2);
        },
        1, "bZero = 2 not implemented\\. exiting\\. ");
    int sz[2];
    sz[0] = sz[1] = 2;
    EXPECT_STOP(
        {
            imgRgb I;
            m_ImgRgb(&I, sz, 3);
        },
        1, "bZero = 3 not implemented\\. exiting\\. ");

    // A negative size is refused before anything is allocated.
    EXPECT_STOP(
        {
            int bad[2];
            bad[0] = -1;
            bad[1] = 5;
            imgRgb I;
            m_ImgRgb(&I, bad, 0);
        },
        1, "\\[m_ImgRgb\\] count -1 outside");
    EXPECT_STOP(
        {
            mapUch M;
            m_MapUch(&M, -3, 1);
        },
        1, "\\[m_MapUch\\] count -3 outside");
}
