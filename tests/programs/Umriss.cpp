// umriss as a process: both argument forms, the folder's image selection and
// order, and the refusals (too few arguments, missing folders, an image side
// above 5000, a folder without images, a file that is no image), and a run
// that would replace one of its own images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "IMGutil/FileIO.h"
#include "programs/DemoScene.h"
#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

// Image name, levels and size of a written descriptor file.
struct Read {
    std::string name;
    int nLev = 0, rows = 0, cols = 0;
    int depth = 0;
};

Read ReadDsc(const std::string& path) {
    Quiet q;
    Read r;
    std::vector<uint8_t> b = kt::ReadBytes(path);
    if (b.size() < 20) return r;
    r.nLev = kt::I32At(b, 0);
    r.rows = kt::I32At(b, 4);
    r.cols = kt::I32At(b, 8);
    dimArchit A = Arch(r.rows, r.cols, r.nLev);
    auto S = std::make_unique<spcDESCAbs>();
    m_DESCabs(S.get(), A.Spc, 5);
    imgZug Z;
    li_Desc(&A, S.get(), &Z, path.c_str());
    r.name = Z.name;
    fhedDesc H;
    li_DescHead(&H, path.c_str());
    r.depth = H.depth;
    d_DESCabs(*S);
    return r;
}

TEST(Umriss, OneImageIntoAFolderWithoutSlash) {
    std::string d = Scratch("umriss_one");
    WritePng(d + "/scene.png", 48, 64, 3);
    mkdir((d + "/Desc").c_str(), 0700);
    ProgRun r = RunProg(d, "umriss", "scene.png Desc");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("scene.png [48 x 64, 2 levels] -> Desc/DSC_i0.dsc"), std::string::npos)
        << r.out;
    Read x = ReadDsc(d + "/Desc/DSC_i0.dsc");
    EXPECT_EQ(x.name, "scene.png");
    EXPECT_EQ(x.nLev, 2);
    EXPECT_EQ(x.rows, 48);
    EXPECT_EQ(x.cols, 64);
    EXPECT_EQ(x.depth, 3);
}

// Only names whose extension the reader decodes, in byte order; other files
// are passed over, a folder named like an image with a word.
TEST(Umriss, FolderImagesSortedOneFileEach) {
    std::string d = Scratch("umriss_folder");
    mkdir((d + "/img").c_str(), 0700);
    mkdir((d + "/img/sub.png").c_str(), 0700);
    mkdir((d + "/Desc").c_str(), 0700);
    WritePng(d + "/img/b.png", 40, 48, 1);
    WritePng(d + "/img/a.PNG", 48, 40, 2);
    WritePng(d + "/img/c.png", 32, 32, 3);
    WriteText(d + "/img/notes.txt", "not an image\n");
    WriteText(d + "/img/png", "no extension\n");
    ProgRun r = RunProg(d, "umriss", "img/ Desc/");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("umriss: img/sub.png is a folder, not an image; passed over\n"
                         "umriss: every image on 2 levels"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n3 descriptor files written to Desc/\n"), std::string::npos) << r.out;
    const char* names[3] = {"a.PNG", "b.png", "c.png"};
    const int rows[3] = {48, 40, 32};
    for (int i = 0; i < 3; i++) {
        Read x = ReadDsc(d + "/Desc/DSC_i" + std::to_string(i) + ".dsc");
        EXPECT_EQ(x.name, names[i]) << i;
        EXPECT_EQ(x.rows, rows[i]) << i;
    }
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i3.dsc"));
}

TEST(Umriss, Refusals) {
    std::string d = Scratch("umriss_refuse");
    mkdir((d + "/Desc").c_str(), 0700);
    mkdir((d + "/empty").c_str(), 0700);
    WritePng(d + "/ok.png", 32, 32, 1);
    WritePng(d + "/tall.png", 5001, 16, 1);
    WriteText(d + "/fake.png", "this is no image\n");
    struct Case {
        const char* args;
        int code;
        const char* msg;
    } cases[] = {
        {"", 1, "specify a single image and a descriptor folder"},
        {"ok.png", 1, "specify a single image and a descriptor folder"},
        {"empty", 1, "Example: progname c:/imgbase/images/ c:/imgbase/descriptors/"},
        {"missing.png Desc", 1, "file missing.png does not exist"},
        {"ok.png NoDesc", 1, "NoDesc"},
        {"empty Desc", 1, "umriss: no image files in empty/"},
        {"tall.png Desc", 1, "umriss: tall.png is 5001 x 16 pixels; sides above 5000 are refused"},
        {"fake.png Desc", 255, "fake.png"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "umriss", c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.msg), std::string::npos) << c.args << "\n" << r.out << r.err;
    }
    ProgRun u = RunProg(d, "umriss", "");
    EXPECT_NE(u.out.find("usage: umriss IMAGE DESCFOLDER\n       umriss IMAGEFOLDER DESCFOLDER\n"),
              std::string::npos) << u.out;
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i0.dsc"));
}

// A descriptor file the run would write, or a temporary file of one that the
// run would remove as left by a killed writer, that is one of its images,
// under its own name, through a link or as a second name of the same file,
// stops the run before any image is decoded: status 1, the image unchanged,
// nothing written. The kind of a file is read from its head, so a PNG named
// DSC_i0.dsc is an image.
TEST(Umriss, NeverReplacesItsInput) {
    struct Case {
        const char* name;
        const char* setup;  // shell commands run in a fresh folder with img/ and Desc/
        const char* args;
        const char* input;  // the image that must stay as it was
        const char* held;   // the descriptor file the set-up made
        const char* msg;
    } cases[] = {
        {"named as its output", "mv scene.png Desc/DSC_i0.dsc", "Desc/DSC_i0.dsc Desc/",
         "Desc/DSC_i0.dsc", "Desc/DSC_i0.dsc",
         "umriss: descriptor file Desc/DSC_i0.dsc is the image Desc/DSC_i0.dsc: refused, the run "
         "would overwrite its own input. Aborted\n"},
        {"second name of the output", "ln scene.png Desc/DSC_i0.dsc", "scene.png Desc",
         "scene.png", "Desc/DSC_i0.dsc",
         "umriss: descriptor file Desc/DSC_i0.dsc is the image scene.png: refused, the run would "
         "overwrite its own input. Aborted\n"},
        {"folder: link to an output",
         "mv scene.png Desc/DSC_i1.dsc && ln -s ../Desc/DSC_i1.dsc img/b.png", "img Desc", "Desc/DSC_i1.dsc", "Desc/DSC_i1.dsc",
         "umriss: descriptor file Desc/DSC_i1.dsc is the image img/b.png: refused, the run would "
         "overwrite its own input. Aborted\n"},
        {"folder: same file as an output", "ln img/a.png Desc/DSC_i0.dsc", "--levels 2 img/ Desc/",
         "img/a.png", "Desc/DSC_i0.dsc",
         "umriss: descriptor file Desc/DSC_i0.dsc is the image img/a.png: refused, the run would "
         "overwrite its own input. Aborted\n"},
        // Named as a temporary file that a killed writer of the run's files
        // left: the run would remove it before reading it.
        {"named as a left temporary file", "mv scene.png Desc/.kontur-DSC_i0.dsc.tmpAbCdEf",
         "Desc/.kontur-DSC_i0.dsc.tmpAbCdEf Desc/", "Desc/.kontur-DSC_i0.dsc.tmpAbCdEf", "",
         "umriss: temporary file Desc/.kontur-DSC_i0.dsc.tmpAbCdEf is the image Desc/.kontur-DSC_i0.dsc.tmpAbCdEf: "
         "refused, the run would remove its own input. Aborted\n"},
        {"link to a left temporary file",
         "mv scene.png Desc/.kontur-DSC_i0.dsc.tmpAbCdEf && ln -s Desc/.kontur-DSC_i0.dsc.tmpAbCdEf b.png",
         "b.png Desc", "Desc/.kontur-DSC_i0.dsc.tmpAbCdEf", "",
         "umriss: temporary file Desc/.kontur-DSC_i0.dsc.tmpAbCdEf is the image b.png: refused, the run "
         "would remove its own input. Aborted\n"},
        {"folder: descriptor folder, image linked to a left temporary file",
         "cp img/a.png Desc/a.png && mv scene.png Desc/.kontur-DSC_i1.dsc.tmpAbCdEf && "
         "ln -s .kontur-DSC_i1.dsc.tmpAbCdEf Desc/b.png",
         "Desc Desc", "Desc/.kontur-DSC_i1.dsc.tmpAbCdEf", "",
         "umriss: temporary file Desc/.kontur-DSC_i1.dsc.tmpAbCdEf is the image Desc/b.png: refused, the "
         "run would remove its own input. Aborted\n"},
        {"folder: same file as a left temporary file", "ln img/c.png Desc/.kontur-DSC_i0.dsc.tmpAbCdEf",
         "--levels 2 img/ Desc/", "Desc/.kontur-DSC_i0.dsc.tmpAbCdEf", "",
         "umriss: temporary file Desc/.kontur-DSC_i0.dsc.tmpAbCdEf is the image img/c.png: refused, the "
         "run would remove its own input. Aborted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = UmrissScratch("umriss_own");
        WritePng(d + "/scene.png", 48, 64, 3);
        WritePng(d + "/img/a.png", 40, 48, 1);
        WritePng(d + "/img/c.png", 48, 40, 2);
        ASSERT_EQ(system(("cd '" + d + "' && " + c.setup).c_str()), 0);
        const std::vector<uint8_t> before = kt::ReadBytes(d + "/" + c.input);
        ProgRun r = RunProg(d, "umriss", c.args);
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.msg), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("every image on"), std::string::npos) << r.out;
        EXPECT_EQ(kt::ReadBytes(d + "/" + c.input), before);
        for (int i = 0; i < 3; i++) {  // only the file the set-up made is there
            const std::string dsc = "Desc/DSC_i" + std::to_string(i) + ".dsc";
            EXPECT_EQ(Exists(d + "/" + dsc), dsc == c.held) << dsc;
        }
    }
}

// Images of one row or one column extract; images of fewer than 10 pixels
// are refused with a plain message, never with a fault.
TEST(Umriss, NarrowAndTinyImages) {
    std::string d = Scratch("umriss_narrow");
    mkdir((d + "/Desc").c_str(), 0700);
    struct Case {
        int rows, cols, code;
        const char* msg;
    } cases[] = {
        {40, 1, 0, "[40 x 1, 1 levels] -> Desc/DSC_i0.dsc"},
        {1, 40, 0, "[1 x 40, 1 levels] -> Desc/DSC_i0.dsc"},
        {40, 2, 0, "[40 x 2, 1 levels] -> Desc/DSC_i0.dsc"},
        {2, 5, 0, "[2 x 5, 1 levels] -> Desc/DSC_i0.dsc"},
        {3, 3, 1, "umriss: 3x3.png is 3 x 3 pixels; images of fewer than 10 pixels are refused"},
        {2, 2, 1, "umriss: 2x2.png is 2 x 2 pixels; images of fewer than 10 pixels are refused"},
        {1, 1, 1, "umriss: 1x1.png is 1 x 1 pixels; images of fewer than 10 pixels are refused"},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(c.rows) + "x" + std::to_string(c.cols) + ".png";
        WritePng(d + "/" + name, c.rows, c.cols, 4);
        ProgRun r = RunProg(d, "umriss", name + " Desc");
        EXPECT_EQ(r.code, c.code) << name << "\n" << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.msg), std::string::npos) << name << "\n" << r.out << r.err;
    }
}

}  // namespace

// A curve store that fills up on a level (a 2000 x 2000 comb: every second
// column on, one row in 64) keeps the curves it holds and the run goes on:
// one warning line for each store, of its own, and the image's result line
// whole after them.
TEST(Umriss, FullCurveStoreWarnsOnLinesOfTheirOwn) {
    std::string d = UmrissScratch("umriss_comb");
    const int n = 2000;
    std::string pgm = "P5\n2000 2000\n255\n";
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++) pgm += (char)(r % 64 == 0 || c % 2 == 0 ? 255 : 0);
    kt::WriteBytes(d + "/img/comb.pgm", std::vector<uint8_t>(pgm.begin(), pgm.end()));
    ProgRun r = RunProg(d, "umriss", "img/ Desc/");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string head = "WWWWWWWWWWWWWWarning: f_CntTrcGw2: curve store of the level full "
                             "while tracing branches (";
    const std::string tail = " pixels wanted, room for 1531828): the contours go on with what fits.";
    std::vector<std::string> warned;
    bool result = false;
    for (const std::string& line : Lines(r.out)) {
        if (line.find("arning") != std::string::npos) warned.push_back(line);
        result = result || line == "img/comb.pgm [2000 x 2000, 5 levels] -> Desc/DSC_i0.dsc";
    }
    EXPECT_TRUE(result) << r.out;
    ASSERT_EQ(warned.size(), 2u) << r.out;
    for (const std::string& w : warned) {
        EXPECT_EQ(w.substr(0, head.size()), head) << w;
        ASSERT_GT(w.size(), head.size() + tail.size()) << w;
        EXPECT_EQ(w.substr(w.size() - tail.size()), tail) << w;
    }
    EXPECT_TRUE(Exists(d + "/Desc/DSC_i0.dsc"));
}

// A JPEG warning read through is printed once in a folder run: by the
// extraction of the image, not again by the decoding that finds the run's
// level count.
TEST(Umriss, FolderRunPrintsAReadThroughWarningOnce) {
    std::string d = UmrissScratch("umriss_warn");
    std::vector<uint8_t> j = kt::ReadBytes(std::string(KONTUR_FIXTURES) + "/ramp_64x48.jpg");
    ASSERT_GE(j.size(), 22u);
    ASSERT_EQ(j[20], 0xFF);
    ASSERT_EQ(j[21], 0xDB);
    j.insert(j.begin() + 20, 4, 7);  // bytes between two header segments
    kt::WriteBytes(d + "/img/a.jpg", j);
    WritePng(d + "/img/b.png", 40, 48, 1);
    ProgRun r = RunProg(d, "umriss", "img/ Desc/");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string warn = "img/a.jpg: warning read through, no pixel lost: Corrupt JPEG data: "
                             "4 extraneous bytes before marker 0xdb\n";
    size_t at = r.out.find(warn);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(warn, at + 1), std::string::npos) << r.out;
    EXPECT_TRUE(Exists(d + "/Desc/DSC_i0.dsc"));
}
