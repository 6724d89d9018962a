// The checked image reader: whole files of every format it reads decode to
// their pixels; sizes come from the header before a pixel is decoded; cut
// and header-only files are refused with the reason (JPEG by its decoder,
// the others by comparing the bytes present with the header);
// formats whose cut cannot be told are refused; only regular files are read;
// the loaders' stops name the reason after their line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "IMGutil/FileIO.h"
#include "testutil/ImgBytes.h"
#include "testutil/TestUtil.h"

#include <stb/stb_image_write.h>  // declarations; compiled with the reader

namespace {

using namespace kt_img;

std::vector<uint8_t> RgbPattern(int rows, int cols) {
    std::vector<uint8_t> v;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            for (int k = 0; k < 3; k++) v.push_back(Pix(r, c, k));
    return v;
}

void Append(void* ctx, void* data, int size) {
    auto* b = static_cast<std::vector<uint8_t>*>(ctx);
    b->insert(b->end(), (uint8_t*)data, (uint8_t*)data + size);
}

std::vector<uint8_t> Png(int rows, int cols) {
    std::vector<uint8_t> b, px = RgbPattern(rows, cols);
    stbi_write_png_to_func(Append, &b, cols, rows, 3, px.data(), 3 * cols);
    return b;
}

// The pattern of 9 x 11 pixels as a baseline JPEG of quality 90 (made with
// stb's writer, kept as a file: its encoder shifts negative values, which
// the sanitizer build reports).
std::vector<uint8_t> Jpg() { return kt::ReadBytes(KONTUR_FIXTURES "/pattern_9x11.jpg"); }

// The pattern as a BMP of 32 bits a pixel with bit masks of 10 bits a
// channel (2-10-10-10: red in bits 20 to 29, green 10 to 19, blue 0 to 9),
// after a 40-byte header.
std::vector<uint8_t> Bmp1010(int rows, int cols) {
    std::vector<uint8_t> b;
    BmpHeader(b, 54 + 12, rows, cols, 32, 3, rows * cols * 4, 0);
    for (uint32_t m : {0x3FF00000u, 0xFFC00u, 0x3FFu}) Le32(b, m);
    for (int r = rows - 1; r >= 0; r--)
        for (int c = 0; c < cols; c++)
            Le32(b, (uint32_t)Pix(r, c, 0) << 22 | (uint32_t)Pix(r, c, 1) << 12 |
                        (uint32_t)Pix(r, c, 2) << 2);
    return b;
}

std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, bytes);
    return p;
}

struct Whole {
    const char* name;
    std::vector<uint8_t> bytes;
    bool bExact;  // lossless: every pixel checked
    uint8_t (*pix)(int r, int c, int k);
};

const int kRows = 9, kCols = 11;

std::vector<Whole> Wholes() {
    return {
        {"w.bmp", Bmp(kRows, kCols), true, Pix},
        {"w.tga", Tga(kRows, kCols, false), true, Pix},
        {"wrle.tga", Tga(kRows, kCols, true), true, TgaRlePix},
        {"w.ppm", Pnm(kRows, kCols, false), true, Pix},
        {"w.psd", Psd(kRows, kCols, false), true, Pix},
        {"wrle.psd", Psd(kRows, kCols, true), true, Pix},
        {"w.png", Png(kRows, kCols), true, Pix},
        {"w.jpg", Jpg(), false, Pix},
    };
}

}  // namespace

TEST(ImgFileCheck, WholeFilesDecodeToTheirPixels) {
    for (const Whole& w : Wholes()) {
        std::string p = Put(w.name, w.bytes);
        int sz[3] = {0, 0, 0}, res = -1;
        std::string why;
        EXPECT_EQ(v_ImgFile(p.c_str(), kImgSideMax, sz, &why), IMGRD_OK) << w.name << ": " << why;
        EXPECT_EQ(sz[0], kRows) << w.name;
        EXPECT_EQ(sz[1], kCols) << w.name;
        uint8_t* img = lt_Img(p.c_str(), 3, kImgSideMax, sz, &res, &why);
        ASSERT_NE(img, nullptr) << w.name << ": " << why;
        EXPECT_EQ(res, IMGRD_OK);
        int nBad = 0;
        long sumAbs = 0;
        for (int r = 0; r < kRows; r++)
            for (int c = 0; c < kCols; c++)
                for (int k = 0; k < 3; k++) {
                    int d = img[(r * kCols + c) * 3 + k] - w.pix(r, c, k);
                    nBad += d != 0;
                    sumAbs += d < 0 ? -d : d;
                }
        if (w.bExact) {
            EXPECT_EQ(nBad, 0) << w.name;
        } else {
            EXPECT_LT(sumAbs, 30L * kRows * kCols * 3) << w.name;
        }
        free(img);
    }
}

TEST(ImgFileCheck, GifAndSixteenBitPgm) {
    std::string gif = Put("w.gif", Gif(kRows, kCols));
    std::string pgm = Put("w16.pgm", Pnm(kRows, kCols, true));
    int sz[3] = {0, 0, 0}, res = -1;
    std::string why;
    uint8_t* img = lt_Img(gif.c_str(), 3, kImgSideMax, sz, &res, &why);
    ASSERT_NE(img, nullptr) << why;
    EXPECT_EQ(sz[0], kRows);
    EXPECT_EQ(sz[1], kCols);
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kCols; c++)
            ASSERT_EQ(img[(r * kCols + c) * 3 + 1], Pix(r, c, 0)) << r << " " << c;
    free(img);
    uint16_t* g = nullptr;
    l_Muso(&g, sz, pgm.c_str());
    EXPECT_EQ(sz[2], 1);
    EXPECT_EQ(g[3 * kCols + 4], Pix(3, 4, 0) * 257);
    free(g);
}

// Bytes at the end of a whole file that hold no pixel data: the last row's
// padding of a BMP, the trailer of a GIF, the closing chunk of a PNG.
size_t Tail(const std::string& name) {
    if (name == "w.bmp") return 3;
    if (name == "w.gif") return 1;
    if (name == "w.png") return 12;
    return 0;
}

// A cut in the header, in the middle and one byte into the pixel data from
// the end; a cut header may already fail to give a size.
TEST(ImgFileCheck, CutFilesRefusedWithReason) {
    std::vector<Whole> all = Wholes();
    all.push_back({"w.gif", Gif(kRows, kCols), true, Pix});
    all.push_back({"w16.pgm", Pnm(kRows, kCols, true), true, Pix});
    for (const Whole& w : all) {
        std::string name = w.name;
        bool bDecoderTells = name.find(".png") != std::string::npos ||
                             name.find(".jpg") != std::string::npos;
        size_t tail = Tail(name);
        std::string whole = Put(name, w.bytes);
        std::string noTail = Put("tail_" + name, Cut(w.bytes, w.bytes.size() - tail));
        int szW[3];
        std::string whyW;
        EXPECT_EQ(v_ImgFile(whole.c_str(), kImgSideMax, szW, &whyW), IMGRD_OK) << name << whyW;
        if (!bDecoderTells) {
            EXPECT_EQ(v_ImgFile(noTail.c_str(), kImgSideMax, szW, &whyW), IMGRD_OK) << name << whyW;
        }
        for (size_t keep : {(size_t)30, w.bytes.size() / 2, w.bytes.size() - tail - 1}) {
            std::string p = Put("cut_" + name, Cut(w.bytes, keep));
            int sz[3] = {0, 0, 0}, res = -1;
            std::string why;
            uint8_t* img = lt_Img(p.c_str(), 3, kImgSideMax, sz, &res, &why);
            EXPECT_EQ(img, nullptr) << name << " cut to " << keep;
            free(img);
            if (bDecoderTells || keep <= 60) {
                EXPECT_TRUE(res == IMGRD_UNDECODED || res == IMGRD_REFUSED) << name << " " << keep;
                EXPECT_FALSE(why.empty());
            } else {
                EXPECT_EQ(res, IMGRD_REFUSED) << name << " " << keep << ": " << why;
                EXPECT_NE(why.find("truncated"), std::string::npos) << name << " " << keep << ": " << why;
            }
        }
    }
}

TEST(ImgFileCheck, ExactTruncationMessage) {
    std::vector<uint8_t> bmp = Bmp(kRows, kCols);  // rows of 33 bytes padded to 36
    std::string p = Put("short.bmp", Cut(bmp, bmp.size() - 4));
    int sz[3];
    std::string why;
    EXPECT_EQ(v_ImgFile(p.c_str(), kImgSideMax, sz, &why), IMGRD_REFUSED);
    EXPECT_EQ(why, "truncated: its header declares 375 bytes, the file holds 374");
    // The last row's padding may be missing.
    p = Put("nopad.bmp", Cut(bmp, bmp.size() - 3));
    EXPECT_EQ(v_ImgFile(p.c_str(), kImgSideMax, sz, &why), IMGRD_OK) << why;
}

// Sizes come from the header: nothing is decoded, so a 35-byte GIF declaring
// 16000 x 16000 is refused at once, and an 18-byte TGA head of 5000 x 5000
// as truncated.
TEST(ImgFileCheck, SizeFromHeaderBeforeDecoding) {
    std::vector<uint8_t> head = GifHead(16000, 16000);
    ASSERT_EQ(head.size(), 35u);
    std::string gif = Put("huge.gif", head);
    std::string tga = Put("head.tga", TgaHead(5000, 5000));
    std::string gifOk = Put("head.gif", GifHead(40, 30));
    int sz[3] = {0, 0, 0}, res = -1;
    std::string why;
    EXPECT_EQ(lt_Img(gif.c_str(), 3, kImgSideMax, sz, &res, &why), nullptr);
    EXPECT_EQ(res, IMGRD_TOOLARGE);
    EXPECT_EQ(sz[0], 16000);
    EXPECT_EQ(sz[1], 16000);
    EXPECT_EQ(why, "16000 x 16000 pixels; sides above 5000 are refused");
    EXPECT_EQ(lt_Img(tga.c_str(), 3, kImgSideMax, sz, &res, &why), nullptr);
    EXPECT_EQ(res, IMGRD_REFUSED);
    EXPECT_EQ(why, "truncated: its header declares 75000018 bytes, the file holds 18");
    EXPECT_EQ(v_ImgFile(gifOk.c_str(), kImgSideMax, sz, &why), IMGRD_OK) << why;
    EXPECT_EQ(sz[0], 40);
    EXPECT_EQ(sz[1], 30);
    // The limit is the caller's: one pixel above it is refused, at it accepted.
    std::string bmp = Put("side.bmp", Bmp(kRows, kCols));
    EXPECT_EQ(v_ImgFile(bmp.c_str(), kCols - 1, sz, &why), IMGRD_TOOLARGE);
    EXPECT_EQ(v_ImgFile(bmp.c_str(), kCols, sz, &why), IMGRD_OK);
}

TEST(ImgFileCheck, FormatsNotReadAndNonImages) {
    std::vector<uint8_t> hdr;
    Text(hdr, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n");
    for (int i = 0; i < 16; i++) hdr.push_back(128);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"x.hdr", hdr, "Radiance HDR files are not read"},
        {"x.txt", std::vector<uint8_t>{'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e', '\n'},
         "not a readable image: "},
        {"empty.png", {}, "not a readable image: "},
        // A legal kind not read: refused by what it is, from its head.
        {"masks10.bmp", Bmp1010(kRows, kCols), "bit masks of 10 bits a channel: not read"},
    };
    for (const Case& c : cases) {
        std::string p = Put(c.name, c.bytes);
        int sz[3];
        std::string why;
        EXPECT_EQ(v_ImgFile(p.c_str(), kImgSideMax, sz, &why), IMGRD_REFUSED) << c.name;
        EXPECT_EQ(why.find(c.why), 0u) << c.name << ": " << why;
    }
}

TEST(ImgFileCheck, OnlyRegularFiles) {
    std::string fifo = kt::TempPath("pipe.png");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string dev = kt::TempPath("zero.png");
    unlink(dev.c_str());
    ASSERT_EQ(symlink("/dev/zero", dev.c_str()), 0);
    std::string dir = kt::TempPath("dir.png");
    mkdir(dir.c_str(), 0700);
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {fifo, "not a regular file (a FIFO)"},
        {dev, "not a regular file (a device)"},
        {dir, "not a regular file (a folder)"},
        {kt::TempPath("none.png"), "cannot be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        int sz[3], res = -1;
        std::string why;
        EXPECT_EQ(lt_Img(c.path.c_str(), 3, kImgSideMax, sz, &res, &why), nullptr);
        EXPECT_EQ(why, c.why) << c.path;
    }
    int sz[3];
    uint8_t* img = nullptr;
    EXPECT_STOP(l_Irgb(&img, sz, fifo.c_str()), 1, "pipe.png is not a regular file \\(a FIFO\\); refused.");
}

// The loaders keep their line and status 255 and name the reason after it.
TEST(ImgFileCheck, LoaderStopsNameTheReason) {
    std::vector<uint8_t> bmp = Bmp(kRows, kCols);
    std::string cut = Put("cut.bmp", Cut(bmp, 100));
    std::string png = Put("cut.png", Cut(Png(kRows, kCols), 60));
    int sz[3];
    uint8_t* img = nullptr;
    EXPECT_STOP(l_Irgb(&img, sz, cut.c_str()), 255,
                "l_Irgb: .*cut.bmp not loaded/found.\nl_Irgb: truncated: its header declares "
                "375 bytes, the file holds 100\n");
    EXPECT_STOP(l_Much(&img, sz, png.c_str()), 255,
                "l_Much: .*cut.png not loaded/found.\nl_Much: truncated: its header declares 66 "
                "bytes, the file holds 60\n");
    std::vector<uint8_t> jpg = Jpg();
    jpg.resize(jpg.size() - 40);
    jpg.push_back(0xFF);
    jpg.push_back(0xD9);
    std::string closed = Put("closed.jpg", jpg);
    EXPECT_STOP(l_Irgb(&img, sz, closed.c_str()), 255,
                "l_Irgb: .*closed.jpg not loaded/found.\nl_Irgb: not decoded: Corrupt JPEG data: "
                "premature end of data segment\n");
    std::string masks = Put("masks10.bmp", Bmp1010(kRows, kCols));
    EXPECT_STOP(l_Irgb(&img, sz, masks.c_str()), 255,
                "l_Irgb: .*masks10.bmp not loaded/found.\nl_Irgb: bit masks of 10 bits a channel: "
                "not read\n");
}
