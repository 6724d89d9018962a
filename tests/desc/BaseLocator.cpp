// Image-database locator: the entries of u_BaseInfo, each in a child process
// on a small collection built under the drive roots, the image, depth-map and
// image-record loaders, the folder variants and the path bounds.
// The roots are read once at start; CTest points KONTUR_DRIVE at a scratch
// folder of the build tree, and the C and G roots default to it. Run elsewhere,
// the tests that write collections skip rather than write into a home folder.
#include "IMGutil/Base/ImgBaseInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/Desc/DescType.h"
#include "A_ANF/PPP/Disp.h"
#include "IMGutil/Base/CifBase.h"
#include "IMGutil/FileIO.h"
#include "testutil/TestUtil.h"

#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace {

// Treats KONTUR_BIN as "<build>/bin" and cuts its last three characters, so "/w/build/bin" gives
// "/w/build/"; a root counts as scratch only when it starts with that prefix.
bool InBuildTree(const char* root) {
    std::string bin = KONTUR_BIN;                   // <build>/bin
    std::string build = bin.substr(0, bin.size() - 3);  // <build>/
    return strncmp(root, build.c_str(), build.size()) == 0;
}

// Skips the whole test unless all three roots (DRIVE, DRIVE_C, DRIVE_G) lie under the build tree.
// The fixtures below remove and write folders under these roots.
#define SKIP_UNLESS_SCRATCH_ROOTS()                                                         \
    do {                                                                                  \
        if (!InBuildTree(DRIVE) || !InBuildTree(DRIVE_C) || !InBuildTree(DRIVE_G)) {      \
            GTEST_SKIP() << "the drive roots (" << DRIVE << ", " << DRIVE_C << ", "       \
                         << DRIVE_G << ") are not scratch folders of the build tree";     \
        }                                                                                 \
    } while (0)

// Keeps DRIVE as a string once, so every fixture and expected path below builds on the same root.
const std::string& Home() {
    static const std::string s = DRIVE;
    return s;
}

// Removing first clears files left by earlier cases. Otherwise a leftover PNG or name would change
// the image and file counts that later cases expect.
void Fresh(const std::string& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
}

// Creates the parent folders first, so a fixture can write into a collection folder that does not
// exist yet.
void Text(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    kt::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A byte pattern that can be checked by position; the cast wraps modulo 256, so i = 20 gives 111
// and i = 60 gives 311, stored as 55.
uint8_t Sample(size_t i) { return (uint8_t)(i * 5 + 11); }

// Writes rows x cols pixels with three interleaved samples each; sample i holds Sample(i), so a
// loader's output can be checked by index.
void Png(const std::string& path, int rows, int cols) {
    fs::create_directories(fs::path(path).parent_path());
    std::vector<uint8_t> img((size_t)rows * cols * 3);
    for (size_t i = 0; i < img.size(); i++) img[i] = Sample(i);
    const int sz[2] = {rows, cols};
    s_Irgb(img.data(), sz, path.c_str());
}

// "ImgFinas.txt" of n names, the first one given, and "ImgCatLb.txt" of n labels.
void NameAndLabelFiles(const std::string& dat, int n, const std::string& first,
                       const std::function<int(int)>& label) {
    // For n = 3 and first "a0.png" the names are "a0.png\nimg1.png\nimg2.png\n". Each label line
    // holds label(i) for i = 0 .. n-1.
    std::string names = first + "\n", labels;
    for (int i = 1; i < n; i++) names += "img" + std::to_string(i) + ".png\n";
    for (int i = 0; i < n; i++) labels += std::to_string(label(i)) + "\n";
    Text(dat + "ImgFinas.txt", names);
    Text(dat + "ImgCatLb.txt", labels);
}

// Collects mismatches of a child's checks as text.
struct Checks {
    // Empty while every check has held; each mismatch adds one line naming the value, what was
    // found and what was expected.
    std::string err;
    // Values are compared as long, so bools, bytes and ints from the record compare against plain
    // integer expectations.
    void eq(const char* what, long got, long want) {
        if (got != want)
            err += std::string(what) + ": " + std::to_string(got) + " != " +
                   std::to_string(want) + "\n";
    }
    void eqs(const char* what, const std::string& got, const std::string& want) {
        if (got != want) err += std::string(what) + ": '" + got + "' != '" + want + "'\n";
    }
};

// Runs u_BaseInfo (and `after`) in this child; exits 0 when every check held.
[[noreturn]] void RunChecked(int dbas, const std::function<void(stuBasInfo&, Checks&)>& check) {
    kt::StdoutToStderr();
    stuBasInfo J;
    u_BaseInfo(dbas, &J);
    Checks c;
    check(J, c);
    // Flushes stdout by hand, because _exit below skips the stdio flush that exit performs.
    fflush(stdout);
    if (!c.err.empty()) {
        fprintf(stderr, "%s", c.err.c_str());
        // Exit status 3 makes the parent's ExitedWithCode(0) fail, and the mismatch text written
        // to stderr shows in that failure.
        _exit(3);
    }
    exit(0);
}

struct BaseCase {
    const char* name;
    int dbas;
    std::function<void()> setup;
    // A positive code runs the case under EXPECT_STOP with that status. A negative one runs it
    // under EXPECT_ABORT, matched by regex.
    int code;  // exit status; 0 runs the checks; -1 expects the level assertion
    const char* regex;
    std::function<void(stuBasInfo&, Checks&)> check;  // also runs after a stop's u_BaseInfo
};

// ---- fixtures per entry ----

void Olto(int lastLabel, const std::string& first = "a0.png") {
    Fresh(Home() + "IMGdown/OLTO/");
    Png(Home() + "IMGdown/OLTO/a0.png", 6, 9);
    NameAndLabelFiles(Home() + "IMGdat/OLTO/", 240, first,
                      [&](int i) { return i == 239 ? lastLabel : i % 8 + 1; });
}

void CamValidation() {
    Png(Home() + "IMGdown/CamSDD30/validation/v.png", 3, 4);
    NameAndLabelFiles(Home() + "IMGdat/CamSDD30/validation/", 600, "v.png",
                      [](int i) { return 77 + i; });
}

void Nyu() {
    Png(Home() + "IMGdown/PLR_NYU2/Images/Irgb1.png", 8, 5);
    std::vector<uint8_t> b;
    for (int i = 0; i < 480 * 640; i++) kt::PutF32(b, 0.25f * (float)(i % 1000));
    fs::create_directories(Home() + "IMGdown/PLR_NYU2/Depths/");
    kt::WriteBytes(Home() + "IMGdown/PLR_NYU2/Depths/Mdth1", b);
}

void CifLabels() {
    std::vector<uint8_t> b(60000);
    for (size_t i = 0; i < b.size(); i++) b[i] = (uint8_t)(i % 10);
    fs::create_directories(Home() + "IMGdown/CIFAR10/");
    kt::WriteBytes(Home() + "IMGdown/CIFAR10/CIF_Lbls", b);
}

void Video() {
    Fresh(std::string(DRIVE_C) + "IMGdown/Video/");
    Png(std::string(DRIVE_C) + "IMGdown/Video/f1.png", 4, 7);
}

void LowCase() {
    std::string d = std::string(DRIVE_G) + "IMGdat/LowCase/";
    Png(d + "c0.png", 5, 5);
    NameAndLabelFiles(d, 158, "c0.png", [](int i) { return i % 26 + 1; });
}

const char* kAachen = "IMGdown/cityscapes_data/leftImg8bit/train/aachen/";

// Writes n empty files named x0.png .. x(n-1).png, so only the count of names in the folder
// varies. 0 and 201 give the two refusals tested below.
void CityFrames(int n) {
    std::string d = std::string(DRIVE_G) + kAachen;
    Fresh(d);
    for (int i = 0; i < n; i++) Text(d + "x" + std::to_string(i) + ".png", "");
}

void Silu() {
    NameAndLabelFiles(std::string(DRIVE_C) + "IMGdat/SILU/Images/C/", 2100, "s.png",
                      [](int) { return 1; });
}

}  // namespace

TEST(BaseInfo, RootsDefaultToHome) {
    SKIP_UNLESS_SCRATCH_ROOTS();
    // Only a variable that is unset or empty is checked; then its root must equal DRIVE. var[13]
    // is the letter after "KONTUR_DRIVE_", 'C' or 'G'.
    for (const char* var : {"KONTUR_DRIVE_C", "KONTUR_DRIVE_G"}) {
        const char* v = getenv(var);
        if (!v || !*v) {
            EXPECT_STREQ(var[13] == 'C' ? DRIVE_C : DRIVE_G, DRIVE) << var;
        }
    }
}

TEST(BaseInfo, Entries) {
    SKIP_UNLESS_SCRATCH_ROOTS();
    bDISPmem = 0;
    auto none = [] {};
    // Each setup writes its files in the parent. A case with code 0 runs u_BaseInfo and its checks
    // in a child through RunChecked. Other cases run under a stop or abort matcher.
    const BaseCase cases[] = {
        {"7 labels 1..8", 7, [] { Olto(8); }, 0, "",
         [](stuBasInfo& J, Checks& c) {
             // Olto writes 240 labels as i % 8 + 1 with the last replaced; with 8 the last label
             // is 239 % 8 + 1 = 8 anyway, so each of the 8 categories holds 30 images.
             c.eq("nImg", J.nImg, 240);
             c.eq("nRow", J.nRow, 6);
             c.eq("nCol", J.nCol, 9);
             c.eq("nPix", J.nPix, 54);
             c.eq("nLev", J.nLev, 5);
             c.eq("nCat", J.nCat, 8);
             c.eq("typCat", J.typCat, 1);
             c.eq("dbas", J.dbas, 7);
             c.eq("names", (long)AIMGNAMES.size(), 240);
             c.eq("last position", J.IxImg[239], 239);
             for (int k = 0; k < 8; k++) c.eq("images per category", J.CatCnt[k], 30);
             c.eqs("pthImg", J.pthImg, Home() + "IMGdown/OLTO/");
             c.eqs("pthDat", J.pthDat, Home() + "IMGdat/OLTO/");
             c.eqs("pthHst", J.pthHst, Home() + "IMGdat/OLTO/LHST/");
             c.eqs("pthSklb", J.pthSklb, Home() + "IMGdat/OLTO/DSCimg/Sklb");
             // For this collection the depth path is the drive root itself, not a subfolder.
             c.eqs("pthDth (the root)", J.pthDth, Home());
             dimArchit A;
             // The architecture record takes its level count and image size from the collection
             // record, so it must repeat 5 levels and 6 x 9.
             i_BaseArhToArh(J, &A);
             c.eq("architecture levels", A.nLev, 5);
             c.eq("architecture rows", A.szI[0], 6);
             c.eq("architecture columns", A.szI[1], 9);
         }},
        {"7 largest label 9", 7, [] { Olto(9); }, 1,
         "u_BaseInfo: Loaded and expected # of cats not same: 9<>8\n", nullptr},
        {"7 label above the count array", 7, [] { Olto(1001); }, 1,
         "\\[u_CatgLabHist\\] exceeds alloc 1001 > 1000", nullptr},
        {"7 first image absent", 7, [] { Olto(8, "absent.png"); }, 1,
         "File .*IMGdown/OLTO/absent.png not loaded/found. Exiting.\n", nullptr},
        {"61 any labels", 61, CamValidation, 0, "",
         [](stuBasInfo& J, Checks& c) {
             c.eq("nImg", J.nImg, 600);
             c.eq("typCat", J.typCat, 3);
             c.eq("label 599", J.CatLab[599], 77 + 599);
             c.eqs("labColl", J.labColl, "CAMSDD");
             c.eqs("pthImg", J.pthImg, Home() + "IMGdown/CamSDD30/validation/");
         }},
        {"52 image and depth map of position 0", 52, Nyu, 0, "",
         [](stuBasInfo& J, Checks& c) {
             // Position 0 loads Irgb1.png and Mdth1, the one-based file names. The loader then
             // replaces the nominal 480 x 640 with the file's 8 x 5.
             c.eq("bOneIndexing", bOneIndexing, 1);
             c.eq("bDth", J.bDth, 1);
             c.eq("nImg", J.nImg, 1449);
             c.eq("nRow", J.nRow, 480);
             c.eq("nCol", J.nCol, 640);
             c.eqs("pthDth", J.pthDth, Home() + "IMGdown/PLR_NYU2/Depths/");
             c.eqs("pthAnn", J.pthAnn, Home() + "IMGdat/PLR_NYU2/AnnImg/");
             uint8_t* img = nullptr;
             LoadImgSTB(&J, 0, &img);  // Irgb1.png
             c.eq("loaded rows", J.nRow, 8);
             c.eq("loaded columns", J.nCol, 5);
             c.eq("file channels", J.nChaFil, 3);
             c.eq("first sample", img[0], Sample(0));
             c.eq("last sample", img[8 * 5 * 3 - 1], Sample(8 * 5 * 3 - 1));
             free(img);
             // Starts at -1 so a map the loader never touches fails the checks. The file holds
             // 0.25 * (i % 1000), so M[1] x 4 = 1 and the last value x 4 = 307199 % 1000 = 199.
             std::vector<float> M(480 * 640, -1.0f);
             LoadMapDepthJbas(0, M.data(), J);  // Mdth1
             c.eq("depth 1 x 4", (long)(4 * M[1]), 1);
             c.eq("depth last x 4", (long)(4 * M[480 * 640 - 1]), (480 * 640 - 1) % 1000);
             imgZug Z;
             u_ImgZugBas(J, 0, 52, &Z);
             // The record for this collection gives "-" as the name, not a file name.
             c.eqs("record name", Z.name, "-");
             c.eq("record dbas", Z.dbas, 52);
         }},
        {"101 stores 100", 101, CifLabels, 0, "",
         [](stuBasInfo& J, Checks& c) {
             // Asked for 101, the record keeps 100. The label file holds i % 10, so label 59999 is
             // 9, and no image block is loaded.
             c.eq("dbas", J.dbas, 100);
             c.eq("nImg", J.nImg, 50000);
             c.eq("nLev", J.nLev, 2);
             c.eq("nRow", J.nRow, 32);
             c.eq("typBas", J.typBas, 2);
             c.eq("label block", CifBase.Lab[59999], 9);
             c.eq("no image block", CifBase.Img == nullptr, 1);
         }},
        {"102 then an image", 102, CifLabels, 1,
         "LoadImgSTB: the CIFAR-10 image block is not loaded",
         [](stuBasInfo& J, Checks&) {
             // u_BaseInfo succeeds for 102; the stop comes from this image load, since the image
             // block was not loaded.
             uint8_t* img = nullptr;
             LoadImgSTB(&J, 0, &img);
         }},
        {"950 video", 950, Video, 0, "",
         [](stuBasInfo& J, Checks& c) {
             c.eq("nImg", J.nImg, 1);
             c.eq("nLev", J.nLev, 5);
             c.eq("nRow", J.nRow, 4);
             c.eq("nCol", J.nCol, 7);
             c.eqs("first name", AIMGNAMES.at(0), "f1.png");
             c.eqs("pthImg", J.pthImg, std::string(DRIVE_C) + "IMGdown/Video/");
         }},
        {"100000 video", 100000, Video, 0, "",
         [](stuBasInfo& J, Checks& c) { c.eq("nImg", J.nImg, 1); }},
        {"31 one folder under IMGdat", 31, LowCase, 0, "",
         [](stuBasInfo& J, Checks& c) {
             c.eq("nImg", J.nImg, 158);
             c.eq("nLev", J.nLev, 1);
             c.eq("nRow", J.nRow, 5);
             c.eqs("pthImg", J.pthImg, std::string(DRIVE_G) + "IMGdat/LowCase/");
             c.eqs("pthDat", J.pthDat, std::string(DRIVE_G) + "IMGdat/LowCase/");
         }},
        {"5", 5, none, 1, "database 5 does not exists.\n", nullptr},
        {"-3", -3, none, 1, "database -3 does not exists.\n", nullptr},
        {"851", 851, none, 1, "database 851 does not exists.\n", nullptr},
        {"71", 71, none, 1, "not useful as not properly folded.", nullptr},
        {"30", 30, none, 1, "database 30 \\(patches\\)", nullptr},
        {"20", 20, none, 1, "u_DirFileCount: not updated. exitted", nullptr},
        {"80", 80, none, 1, "u_DirFileCount: not updated. exitted", nullptr},
        {"813", 813, none, 1, "u_DirFileCount: not updated. exitted", nullptr},
        {"801", 801, none, 1, "database 801 is not specified", nullptr},
        {"200 no images", 200, [] { CityFrames(0); }, 1, "no images.\n", nullptr},
        {"200 more names than room", 200, [] { CityFrames(201); }, 1,
         "201 images in .*aachen/, room for 200", nullptr},
        {"15 sets no level count", 15, Silu, -1, "\\( J->nLev>0\\) && \\( J->nLev<=7\\)", nullptr},
    };
    for (const BaseCase& k : cases) {
        SCOPED_TRACE(k.name);
        k.setup();
        if (k.code == 0) {
            EXPECT_EXIT(RunChecked(k.dbas, k.check), testing::ExitedWithCode(0), "");
        } else {
            // Stop and abort cases build the record inside the matcher. A case's checks then run
            // after u_BaseInfo, but only if it returns.
            auto run = [&] {
                stuBasInfo J;
                u_BaseInfo(k.dbas, &J);
                Checks c;
                if (k.check) k.check(J, c);
            };
            if (k.code < 0)
                EXPECT_ABORT(run(), k.regex);
            else
                EXPECT_STOP(run(), k.code, k.regex);
        }
    }
}

// Collection 50 with a grey first image and an RGB second one.
TEST(BaseLoad, ImagesRecordsAndPositions) {
    SKIP_UNLESS_SCRATCH_ROOTS();
    bDISPmem = 0;
    const std::string img = Home() + "IMGdown/Indoor/Images/";
    fs::create_directories(img);
    const uint8_t grey[6] = {0, 40, 80, 120, 160, 200};
    // A 3-wide, 2-high grey PNG with a stride of 3 bytes. Pixel 4 (row 1, column 1) holds 160.
    ASSERT_NE(stbi_write_png((img + "g0.png").c_str(), 3, 2, 1, grey, 3), 0);
    Png(img + "img1.png", 7, 3);
    // Removing img2.png makes position 2 a listed but missing file, for the stop further down.
    fs::remove(img + "img2.png");
    // Labels i % 67 + 1 give 67 categories, as the printed "#cat 67" shows.
    NameAndLabelFiles(Home() + "IMGdat/Indoor/", 6694, "g0.png",
                      [](int i) { return i % 67 + 1; });

    stuBasInfo J;
    bDISP = 1;
    std::string said = kt::CaptureStdout([&] { u_BaseInfo(50, &J); });
    bDISP = 0;
    EXPECT_NE(said.find("u_BaseInfo (general sec): lfp = " + img + "g0.png\n"
                        "size loaded image [2 3] (test)\n#cat 67 "),
              std::string::npos)
        << said;
    // Rows and columns come from the first image, g0.png, not from a fixed size.
    EXPECT_EQ(J.nRow, 2);  // the first image
    EXPECT_EQ(J.nCol, 3);
    EXPECT_EQ(J.nImg, 6694);

    uint8_t* p = nullptr;
    bDispLoadImg = 1;
    std::string out = kt::CaptureStdout([&] { LoadImgSTB(&J, 0, &p); });
    bDispLoadImg = 0;
    EXPECT_EQ(out, "Loaded 1-byte image " + img + "/g0.png\n");
    EXPECT_EQ(J.nChaFil, 1);
    EXPECT_EQ(J.nChaLd, 1);
    // The grey image is loaded with three equal samples per pixel, so pixel 4 starts at byte 12.
    EXPECT_EQ(p[3 * 4 + 0], 160);  // grey expanded to three equal samples
    EXPECT_EQ(p[3 * 4 + 2], 160);
    free(p);

    LoadImgSTB(&J, 1, &p);
    EXPECT_EQ(J.nRow, 7);
    EXPECT_EQ(J.nCol, 3);
    EXPECT_EQ(J.nPix, 21);
    EXPECT_EQ(J.nChaLd, 3);
    EXPECT_EQ(p[20], Sample(20));
    free(p);

    imgZug Z;
    // Image 1 is "img1.png": len 8 is its length, and catg 2 is its label 1 % 67 + 1.
    u_ImgZugBas(J, 1, 50, &Z);
    EXPECT_STREQ(Z.name, "img1.png");
    EXPECT_EQ(Z.len, 8);
    EXPECT_EQ(Z.catg, 2);
    EXPECT_EQ(Z.dbas, 50);

    float m = -1.0f;
    // Collection 50 has no depth maps, so the map stays at its start value.
    LoadMapDepthJbas(0, &m, J);  // no depth maps: nothing happens
    EXPECT_EQ(m, -1.0f);

    EXPECT_STOP(LoadImgSTB(&J, 6694, &p), 1, "LoadImgSTB: image 6694 outside 0..6693");
    EXPECT_STOP(LoadImgSTB(&J, -1, &p), 1, "LoadImgSTB: image -1 outside 0..6693");
    EXPECT_STOP(u_ImgZugBas(J, 6694, 50, &Z), 1, "u_ImgZugBas: image 6694 outside");
    EXPECT_STOP(LoadImgSTB(&J, 2, &p), 1, "File .*Images//img2.png not loaded/found. Exiting.\n");
    // A copy with fctDwn 2 tests the downsampling refusal without changing J.
    stuBasInfo D = J;
    D.fctDwn = 2;
    EXPECT_STOP(LoadImgSTB(&D, 1, &p), 1, "LoadImgSTB: downsampling");

    uint8_t *a = nullptr, *b = nullptr;
    // The assertions show that a receives the image at position 1 (RGB samples) and b the one at
    // position 0 (grey, first sample 0).
    const char* argv[] = {"prog", "50", "1", "0", nullptr};
    stuBasInfo K;
    kt::CaptureStdout([&] { Load2ImgSTB(4, const_cast<char**>(argv), &a, &b, &K); });
    EXPECT_EQ(a[20], Sample(20));
    EXPECT_EQ(b[0], 0);
    free(a);
    free(b);

    d_BaseInfo(K);
    d_BaseInfo(J);
    // Freeing both records also empties the global name list that u_BaseInfo filled.
    EXPECT_TRUE(AIMGNAMES.empty());
}

TEST(BaseRecord, PathsPrintersAndStops) {
    bDISPmem = 0;
    stuBasInfo J;
    // A record that was never filled can be freed with nothing to release.
    d_BaseInfo(J);  // never filled: nothing to free
    m_BasePaths(&J);
    m_BaseZug(&J, 4);
    // The label array is zeroed, and nAll records its room of 4.
    for (int i = 0; i < 4; i++) EXPECT_EQ(J.CatLab[i], 0);
    EXPECT_EQ(J.nAll, 4);
    u_BaseDrive(&J);
    EXPECT_STREQ(J.pthSklb, DRIVE);
    strcpy(J.pthImg, "i/");
    strcpy(J.pthDat, "d/");
    strcpy(J.pthHst, "h/");
    strcpy(J.pthDsc, "s/");
    strcpy(J.pthDnn, "n/");
    strcpy(J.pthDall, "a/");
    strcpy(J.pthLchr, "l/");
    strcpy(J.pthSklb, "s/Sklb");
    EXPECT_EQ(kt::CaptureStdout([&] { DispBasePaths(J); }),
              "File paths:\ni/\nd/\nh/\ns/\nn/\na/\nl/\ns/Sklb\n");

    bDISPmem = 1;
    // With bDISPmem set, the allocators and the release print their names, and nothing else.
    EXPECT_EQ(kt::CaptureStdout([&] { d_BaseUtil(J); }), "d_BaseUtil.");
    stuBasInfo K;
    EXPECT_EQ(kt::CaptureStdout([&] { m_BaseUtil(&K, 3); }),
              "m_BaseUtil 3 images\nm_BasePaths.m_BaseFinas 3 images.");
    bDISPmem = 0;

    // the whole CIFAR-10 collection hands out interleaved images from its block
    std::vector<uint8_t> block(CIF_IMGBYTES);
    // Sample i of the planar block is (plane index) x 100 + (position % 7). An interleaved load of
    // image 0 then reads 0, 100, 200 for pixel 0 and 1 for pixel 1's first sample.
    for (int i = 0; i < CIF_IMGBYTES; i++)
        block[i] = (uint8_t)(i / CIF_PLANE * 100 + i % CIF_PLANE % 7);
    K.dbas = 100;
    K.nImg = 60000;
    CifBase.Img = block.data();
    uint8_t* p = nullptr;
    LoadImgSTB(&K, 0, &p);
    // The block is a local vector, so the global pointer is reset to null before the vector goes
    // out of scope.
    CifBase.Img = nullptr;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(p[3], 1);
    free(p);
    EXPECT_STOP(LoadImgSTB(&K, 60000, &p), 1, "LoadImgSTB: image 60000 outside 0..59999");

    // depth maps announced but not reachable
    K.dbas = 52;
    K.bDth = 1;
    K.nImg = 3;
    K.nPix = 1;
    float m = 0;
    // The depth path is still empty here. Setting it afterwards lets the null-map and range stops
    // be reached.
    EXPECT_STOP(LoadMapDepthJbas(0, &m, K), 1, "pthDth not specified");
    strcpy(K.pthDth, "/nonexistent-kontur-folder/");
    EXPECT_STOP(LoadMapDepthJbas(0, nullptr, K), 1, "LoadMapDepthJbas: map not allocated.");
    // With nImg 3 the valid positions are 0 .. 2, so 3 is refused.
    EXPECT_STOP(LoadMapDepthJbas(3, &m, K), 1, "LoadMapDepthJbas: image 3 outside 0..2");
    EXPECT_STOP(u_ifpBas(K, 2, "probe"), 1, "probe: image 2 .*numbered from zero or from one");
    d_BaseUtil(K);
}

TEST(BaseRecord, FolderArgumentsAreBounded) {
    bDISPmem = 0;
    // A path of 250 characters is accepted and one of 251 is refused; "/tmp/" passes the bound and
    // then stops in the folder count.
    std::string ok = "/tmp/", longer(251, 'x'), fits(250, 'y');
    {
        const char* argv[] = {"prog", ok.c_str(), ok.c_str(), nullptr};
        stuBasInfo J;
        EXPECT_STOP(u_BaseInfoUser(&J, const_cast<char**>(argv)), 1,
                    "u_DirFileCount: not updated. exitted");
    }
    {
        // The image folder fits and the descriptor folder is one character too long, so the
        // refusal names 251.
        const char* argv[] = {"prog", fits.c_str(), longer.c_str(), nullptr};
        stuBasInfo J;
        EXPECT_STOP(u_BaseInfoUser(&J, const_cast<char**>(argv)), 1,
                    "u_BaseInfoUser: path of 251 characters exceeds 250");
    }
    {
        const char* argv[] = {"prog", ok.c_str(), nullptr};
        stuBasInfo J;
        EXPECT_STOP(u_BaseInfoUser(&J, const_cast<char**>(argv)), 1,
                    "u_BaseInfoUser: requires an image folder and a descriptor folder");
    }
    stuBasInfo J;
    EXPECT_STOP(u_BaseInfoDscPth(&J, longer.c_str()), 1,
                "u_BaseInfoDscPth: path of 251 characters exceeds 250");
    // At 250 characters the length check passes, and the call goes on to the folder count, which
    // stops.
    EXPECT_STOP(u_BaseInfoDscPth(&J, fits.c_str()), 1, "u_DirFileCount: not updated. exitted");
}
