// Image files and collections: PNG round trip through the image library with a
// direct check of the PNG head, loader stops (status 255), writer refusals,
// folder listings, name and label files, label counts and the CIFAR-10 block.
#include "IMGutil/FileIO.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/TextFile.h"
#include "IMGutil/Base/CifBase.h"
#include "IMGutil/Base/ImgCatgLab.h"
#include "testutil/TestUtil.h"

namespace {

// rows x cols RGB pixels, every byte different from its neighbours.
std::vector<uint8_t> Pattern(int rows, int cols) {
    // The size is cast to size_t before multiplying, so rows times cols times three channels is
    // formed in size_t and not in int.
    std::vector<uint8_t> v((size_t)rows * cols * 3);
    // Byte i is i*7+3 cut to 8 bits, giving 3, 10, 17 and so on. Since 7 is not a multiple of 256,
    // neighbouring bytes always differ by 7 modulo 256, so a shifted or swapped byte shows in a
    // comparison.
    for (size_t i = 0; i < v.size(); i++) v[i] = (uint8_t)(i * 7 + 3);
    return v;
}

std::string Folder(const std::string& name) {
    // The trailing slash lets callers append a file name directly, as in d + "ImgFinas.txt".
    std::string d = kt::TempPath(name) + "/";
    // The result of mkdir is not checked, so a folder left by an earlier run is reused. It makes
    // one level only, so nested folders have to be made one at a time.
    mkdir(d.c_str(), 0700);
    return d;
}

void WriteText(const std::string& path, const std::string& text) {
    kt::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Reads four bytes from at onward, most significant first, which is the byte order PNG uses for
// its integers. The caller must make sure at+3 lies inside b.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

}  // namespace

TEST(ImgFile, PngRoundTrip) {
    const int rows = 5, cols = 7;
    std::vector<uint8_t> img = Pattern(rows, cols);
    std::string p = kt::TempPath("rt.png");
    const int sz[2] = {rows, cols};
    s_Irgb(img.data(), sz, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk (4 length, 4 type, 13 data, 4
    // CRC), so every offset read below is in range.
    ASSERT_GT(b.size(), 33u);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(sig, sig + 8, b.begin()));
    // Width sits at offset 16 (8 signature + 4 length + 4 chunk type) and equals the column count.
    // Height follows at 20 and equals the row count, because sz is given as rows then cols.
    EXPECT_EQ(BigEndian32(b, 16), (uint32_t)cols);  // IHDR width
    EXPECT_EQ(BigEndian32(b, 20), (uint32_t)rows);  // IHDR height
    // A bit depth of 8 and colour type 2 mean one byte per channel, three channels and no alpha.
    EXPECT_EQ(b[24], 8);                            // bit depth
    EXPECT_EQ(b[25], 2);                            // colour type RGB

    uint8_t* back = nullptr;
    int szI[3] = {0, 0, 0};
    // The loader allocates the buffer itself and fills szI as rows, cols, channels. The buffer is
    // released with free.
    l_Irgb(&back, szI, p.c_str());
    EXPECT_EQ(szI[0], rows);
    EXPECT_EQ(szI[1], cols);
    EXPECT_EQ(szI[2], 3);
    EXPECT_TRUE(std::equal(img.begin(), img.end(), back));
    free(back);

    uint8_t* much = nullptr;
    // szI still holds the first load's values. The check on szI[2] only shows that l_Much reports
    // three channels again.
    l_Much(&much, szI, p.c_str());
    EXPECT_EQ(szI[2], 3);
    EXPECT_TRUE(std::equal(img.begin(), img.end(), much));
    free(much);

    uint16_t* muso = nullptr;
    l_Muso(&muso, szI, p.c_str());
    EXPECT_EQ(szI[2], 3);
    // 16-bit values are the 8-bit ones times 257, which maps 0..255 exactly onto 0..65535, so the
    // pattern's byte 3 becomes 771. ASSERT stops at the first wrong index and prints it.
    for (size_t i = 0; i < img.size(); i++) ASSERT_EQ(muso[i], img[i] * 257) << i;
    free(muso);
}

TEST(ImgFile, WriterMessagesAndRefusals) {
    std::vector<uint8_t> img = Pattern(2, 3);
    const int sz[2] = {2, 3};
    std::string p = kt::TempPath("msg.png");
    // bDISPsave switches on the writer's message. It is set back to 0 right after, so later output
    // checks see no extra text.
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_Irgb(img.data(), sz, p.c_str()); });
    bDISPsave = 0;
    // Sizes are printed three wide, and the message ends without a newline.
    EXPECT_EQ(out, "s_Irgb [  2   3] to " + p + "...done.");
    std::vector<uint8_t> before = kt::ReadBytes(p);
    // A size with zero rows makes the writer stop with status 1 instead of writing.
    const int empty[2] = {0, 3};
    EXPECT_STOP(s_Irgb(img.data(), empty, p.c_str()), 1, "s_Irgb: could not write");
    EXPECT_EQ(kt::ReadBytes(p), before);  // the earlier file is kept
    std::string noDir = kt::TempPath("nodir/x.png");
    EXPECT_STOP(s_Irgb(img.data(), sz, noDir.c_str()), 1, "could not open");
}

TEST(ImgFile, LoaderStopsWithStatus255) {
    std::string missing = kt::TempPath("missing.png");
    std::string junk = kt::TempPath("junk.png");
    WriteText(junk, "not an image");
    uint8_t* u = nullptr;
    uint16_t* w = nullptr;
    int szI[3];
    // The loaders stop with status 255, not 1. The anchors ^ and $ demand that the message is the
    // whole output, ending in one newline.
    EXPECT_STOP(l_Irgb(&u, szI, missing.c_str()), 255,
                "^file .*missing.png does not exist - quitting\n$");
    EXPECT_STOP(l_Much(&u, szI, missing.c_str()), 255, "does not exist - quitting");
    EXPECT_STOP(l_Muso(&w, szI, missing.c_str()), 255, "does not exist - quitting");
    // Text printed before the call without a newline still comes first, and the loader's message
    // starts on a new line after it. The pattern then expects a second l_Irgb line with some
    // reason.
    EXPECT_STOP(
        {
            printf("Loading...");
            l_Irgb(&u, szI, junk.c_str());
        },
        255, "^Loading\\.\\.\\.\nl_Irgb: .*junk.png not loaded/found.\nl_Irgb: [^\n]+\n$");
    EXPECT_STOP(l_Much(&u, szI, junk.c_str()), 255, "l_Much: .*junk.png not loaded/found.\n");
    EXPECT_STOP(l_Muso(&w, szI, junk.c_str()), 255, "l_Muso: .*junk.png not loaded/found.\n");
}

TEST(ImgFile, TwoImagesFromArguments) {
    std::vector<uint8_t> a = Pattern(4, 6), c = Pattern(6, 4);
    std::string pa = kt::TempPath("a.png"), pb = kt::TempPath("b.png"), pc = kt::TempPath("c.png");
    const int sa[2] = {4, 6}, sc[2] = {6, 4};
    // b.png holds the same pixels as a.png, so the pair passes the size check. c.png holds the
    // same 24 pixels laid out 6 by 4.
    s_Irgb(a.data(), sa, pa.c_str());
    s_Irgb(a.data(), sa, pb.c_str());
    s_Irgb(c.data(), sc, pc.c_str());
    std::string prog = "prog";
    // The argv entries point into the std::string buffers, which stay alive through every call
    // below. argv[1] and argv[2] are the two image names.
    std::vector<char*> argv = {&prog[0], &pa[0], &pb[0]};
    uint8_t *i1 = nullptr, *i2 = nullptr;
    int szI[3] = {0, 0, 0};
    Load2ImgFromArg(3, argv.data(), &i1, &i2, szI);
    EXPECT_EQ(szI[0], 4);
    EXPECT_EQ(szI[1], 6);
    // i2 is the image named by the second argument, and it equals a because b.png is a copy of
    // a.png.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), i2));
    free(i1);
    free(i2);
    std::vector<char*> one = {&prog[0], &pa[0]};  // exactly argc entries
    EXPECT_STOP(Load2ImgFromArg(2, one.data(), &i1, &i2, szI), 1, "specify two image names");
    std::vector<char*> diff = {&prog[0], &pa[0], &pc[0]};
    // a and c have the same pixel count, so the check compares rows and columns and not just the
    // total.
    EXPECT_STOP(Load2ImgFromArg(3, diff.data(), &i1, &i2, szI), 1, "Image sizes not same");
}

TEST(ImgNames, FolderListing) {
    std::string d = Folder("list");
    // The names test the match rules: text after .png, an upper-case PNG, a plain match and
    // another extension.
    for (const char* n : {"a.png.bak", "b.PNG", "c.png", "d.jpg"}) WriteText(d + n, "x");
    // AIMGNAMES is a global list that the readers append to, so it is cleared first.
    AIMGNAMES.clear();
    // Only a.png.bak and c.png count. The match is case-sensitive, and the extension need not end
    // the name.
    std::string out = kt::CaptureStdout([&] { EXPECT_EQ(r_ImgNamesDir(d.c_str(), ".png"), 2); });
    EXPECT_EQ(out, "r_ImgNamesDir: extn = .png, from " + d + "... read 2 names.\n");
    std::vector<std::string> got = AIMGNAMES;
    // The list is sorted before comparing, because the directory listing order is not fixed.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"a.png.bak", "c.png"}));
    // A bDISP of -1 silences r_ImgNamesDesc. It is restored to 0 straight after.
    bDISP = -1;
    // The extension is given here without a dot and still finds only d.jpg.
    out = kt::CaptureStdout([&] { EXPECT_EQ(r_ImgNamesDesc(d.c_str(), "jpg"), 1); });
    bDISP = 0;
    EXPECT_EQ(out, "");
    EXPECT_EQ(AIMGNAMES.size(), 3u);  // appended, not cleared
    EXPECT_EQ(AIMGNAMES.back(), "d.jpg");
    EXPECT_STOP(r_ImgNamesDir((d + "none/").c_str(), ".png"), 1, "Could not open current directory");
}

TEST(ImgNames, NameFile) {
    std::string d = Folder("names");
    std::string long254(254, 'n');
    // The four names end in different ways: a Unix line end, a \r\n line end, a name of exactly
    // 254 characters, and a last line with no newline. All four come back with the \r removed.
    WriteText(d + "ImgFinas.txt", "img0.png\nimg1.png\r\n" + long254 + "\nlast.png");
    AIMGNAMES.clear();
    l_ImgNames(d.c_str(), 4);
    EXPECT_EQ(AIMGNAMES, (std::vector<std::string>{"img0.png", "img1.png", long254, "last.png"}));
    // Asking for more names than the file holds stops, and the message reports both counts.
    EXPECT_STOP(l_ImgNames(d.c_str(), 5), 1, "holds 4 names, 5 asked");
    std::string d2 = Folder("names255");
    WriteText(d2 + "ImgFinas.txt", "a\n" + std::string(255, 'n') + "\n");
    EXPECT_STOP(l_ImgNames(d2.c_str(), 2), 1, "line 2 of .* longer than 254 characters");
    std::string d3 = Folder("names300");
    WriteText(d3 + "ImgFinas.txt", std::string(300, 'n'));
    EXPECT_STOP(l_ImgNames(d3.c_str(), 1), 1, "line 1 of .* longer than 254 characters");
    EXPECT_STOP(l_ImgNames(nullptr, 1), 1, "l_ImgNames: pthImg not specified. is NULL.");
    EXPECT_STOP(l_ImgNames(Folder("empty").c_str(), 1), 1, "could not open file .*ImgFinas.txt\n");
    AIMGNAMES.clear();
    // With bDISPload at 2, each name is printed with its index, then a dot. Asking for 1 of the 4
    // names reads only the first.
    bDISPload = 2;
    std::string out = kt::CaptureStdout([&] { l_ImgNames(d.c_str(), 1); });
    bDISPload = 0;
    EXPECT_EQ(out, "l_ImgNames 0 img0.png\n.");
}

TEST(CatgLab, LabelFileCountsAndPositions) {
    std::string d = Folder("labels");
    WriteText(d + "ImgCatLb.txt", "1\n3\n3\n0\n");
    int lab[4] = {0, 0, 0, 0};
    bDISPload = 2;
    // With bDISPload at 2, the loader reports the first and last label read, here 1 and 0.
    std::string out = kt::CaptureStdout([&] { l_CatgLabImg(d.c_str(), 4, lab); });
    bDISPload = 0;
    EXPECT_NE(out.find(" 1st and last: 1 0\n"), std::string::npos);
    EXPECT_EQ(lab[1], 3);
    EXPECT_STOP(l_CatgLabImg(d.c_str(), 5, lab), 1, "holds 4 labels, 5 asked");
    EXPECT_STOP(l_CatgLabImg(Folder("nolab").c_str(), 1, lab), 1, "could not open file .*ImgCatLb.txt\n");

    // The bins start at -9, so any bin that shows 0 or more was written by the function.
    int cnt[3] = {-9, -9, -9};
    // Bins are 1-based: bin k counts label k+1. Label 1 gives cnt[0]=1, label 3 twice gives
    // cnt[2]=2, and label 0 is counted nowhere. The return value 3 is the highest label.
    EXPECT_EQ(u_CatgLabHist(lab, 4, cnt, 3), 3);
    EXPECT_EQ(cnt[0], 1);
    EXPECT_EQ(cnt[1], 0);
    EXPECT_EQ(cnt[2], 2);
    // With only 2 bins, the highest label 3 has no bin, and the call stops.
    EXPECT_STOP(u_CatgLabHist(lab, 4, cnt, 2), 1, "u_CatgLabHist\\] exceeds alloc 3 > 2");
    int ix[4] = {-1, -1, -1, -1};
    // Returns how many items carry category 3, and writes their positions 1 and 2 into ix.
    EXPECT_EQ(u_CatgIx1(lab, 4, 3, ix), 2);
    EXPECT_EQ(ix[0], 1);
    EXPECT_EQ(ix[1], 2);
    EXPECT_EQ(u_CatgIx1(lab, 4, 2, ix), 0);
    // Categories start at 1, so category 0 trips an assertion and aborts.
    EXPECT_ABORT(u_CatgIx1(lab, 4, 0, ix), "Assertion `ixCat>0' failed");
}

TEST(CifBase, GlobalStartValues) {
    // 50000 training and 10000 test images give nImg 60000. nPix 1024 is 32 by 32. nByt 184320000
    // is 60000 times 3072, that is, three planes of 1024 bytes.
    EXPECT_EQ(CifBase.nTrn, 50000);
    EXPECT_EQ(CifBase.nTst, 10000);
    EXPECT_EQ(CifBase.nImg, 60000);
    EXPECT_EQ(CifBase.nPix, 1024);
    EXPECT_EQ(CifBase.nByt, 184320000);
    EXPECT_EQ(CifBase.Img, nullptr);
    EXPECT_EQ(CifBase.Lab, nullptr);
}

TEST(CifBase, LoadsBlocksAndInterleavesOneImage) {
    // The loaders look under DRIVE + "IMGdown/CIFAR10/", so the three folders are made one after
    // another.
    std::string root = Folder("drive");
    mkdir((root + "IMGdown").c_str(), 0700);
    std::string dir = Folder("drive/IMGdown/CIFAR10");
    stcCifBase C;
    // The local record is set to two images, so the block file holds only 2 × 3072 bytes.
    C.nImg = 2;
    C.nByt = 2 * 3072;
    std::vector<uint8_t> blk((size_t)C.nByt);
    // Bytes run modulo 251, a prime below 256, so the bytes at 0, 1024 and 2048 (values 0, 20 and
    // 40) differ, and a wrong plane offset would show.
    for (size_t i = 0; i < blk.size(); i++) blk[i] = (uint8_t)(i % 251);
    kt::WriteBytes(dir + "CIF_IMGS", blk);
    // The two labels are 7 and 2. The loader reports them as the range 2-7, lowest first.
    kt::WriteBytes(dir + "CIF_Lbls", {7, 2});
    const char* saved = DRIVE;
    // DRIVE is a global root path. Its old value is saved and put back once both files are read.
    DRIVE = root.c_str();
    m_CifBase(&C, C.nImg);
    EXPECT_EQ(kt::CaptureStdout([&] { LoadCifColl(&C); }), "Loading CIFAR collection...done\n");
    EXPECT_EQ(kt::CaptureStdout([&] { LoadCifLabl(&C); }), "Labels from 2-7\n");
    DRIVE = saved;
    uint8_t out[3072];
    // The file stores each image as three planes of 1024 bytes. LoadCif10 interleaves them, so
    // out[3p+c] = blk[3072*img + 1024*c + p].
    LoadCif10(C, 0, out);
    EXPECT_EQ(out[0], blk[0]);
    EXPECT_EQ(out[1], blk[1024]);
    EXPECT_EQ(out[2], blk[2048]);
    LoadCif10(C, 1, out);
    // For image 1, pixel 1023, red is at 3072+1023 and blue at 3072+2048+1023 = 3072+3071.
    EXPECT_EQ(out[3 * 1023], blk[3072 + 1023]);
    EXPECT_EQ(out[3 * 1023 + 2], blk[3072 + 3071]);
    // Valid indices run from 0 to nImg-1, so both 2 and -1 stop with status 1.
    EXPECT_STOP(LoadCif10(C, 2, out), 1, "LoadCif10: image 2 outside the collection \\[0..1\\]");
    EXPECT_STOP(LoadCif10(C, -1, out), 1, "image -1 outside");
    // d_CifBase frees the buffers and sets both pointers back to null.
    d_CifBase(&C);
    EXPECT_EQ(C.Img, nullptr);
    EXPECT_EQ(C.Lab, nullptr);
    stcCifBase E;  // no block loaded
    // A default record with no block loaded also refuses index 0.
    EXPECT_STOP(LoadCif10(E, 0, out), 1, "outside the collection");
}
