// pelk as a process: each documented form of the command line in a scratch
// folder, on image descriptor files written here; standard output, the files
// written and the exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "search/FocFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt::I32At;
using kt_foc::Pos;
using kt_foc::Space;

struct Outcome {
    int code = -1;
    std::string out;
};

// Runs pelk with the arguments inside dir; standard error joins standard output.
Outcome Pelk(const std::string& dir, const std::string& args) {
    std::string cmd = "cd '" + dir + "' && '" KONTUR_BIN "/pelk' " + args + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool Exists(const std::string& p) {
    struct stat s;
    return stat(p.c_str(), &s) == 0;
}

std::string Folder(const std::string& name) {
    std::string d = kt::TempPath(name);
    mkdir(d.c_str(), 0700);
    return d;
}

// An image descriptor file of rows x cols with nLev levels. Level 0 holds, of
// each of the five focus types, one item at the centre, one at (0.15, 0.5) and
// one in the lower right corner; every other level one item per type at the
// centre and level 1 a second one.
void WriteDsc(const std::string& path, int rows, int cols, int nLev) {
    Space sp{kt_foc::Arch(rows, cols, nLev)};
    sp.Set(0, {{0.5f, 0.5f}, {0.15f, 0.5f}, {0.95f, 0.95f}});
    for (int l = 1; l < nLev; l++) {
        std::vector<Pos> P = {{0.5f, 0.5f}};
        if (l == 1) P.push_back({0.6f, 0.4f});
        sp.Set(l, P);
    }
    imgZug Z;
    si_Desc(sp.A, sp.S, Z, path.c_str());
}

const char* kUsage =
    "Requires at least 5 parameters, a vector file and 4 values specifying the bounding box\n"
    "USE       pelk [.vec file] [bounding box values (4: top/bot/lef/rit)]\n"
    "Examples  pelk Desc/img1.vec 10 20 30 90             (writes to Focus.vef)\n"
    "          pelk Desc/img1.vec 10 20 30 90 Focii/foc1  (writes to Focii/foc1.vef\n";

class PelkTest : public testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() {
        dir = Folder("pelk");
        WriteDsc(dir + "/img.dsc", 96, 128, 3);
    }
    // A fresh working folder holding a copy of img.dsc.
    std::string Work(const char* name) {
        std::string d = Folder(name);
        kt::WriteBytes(d + "/img.dsc", kt::ReadBytes(dir + "/img.dsc"));
        return d;
    }
};
std::string PelkTest::dir;

TEST_F(PelkTest, UsageWithoutOrWithTwoToFourArguments) {
    std::string d = Work("usage");
    Outcome r0 = Pelk(d, "");
    EXPECT_EQ(r0.code, 1);
    EXPECT_EQ(r0.out, kUsage);
    // One to three arguments after the file: a line says why, then the usage;
    // an output base given without the box is not taken.
    struct Case {
        const char* args;
        const char* why;
    } cases[] = {
        {"img.dsc Foc/base", "u_ArgPelk1: 1 argument after the file"},
        {"img.dsc 10", "u_ArgPelk1: 1 argument after the file"},
        {"img.dsc 10 20", "u_ArgPelk1: 2 arguments after the file"},
        {"img.dsc 10 20 30", "u_ArgPelk1: 3 arguments after the file"},
    };
    for (const Case& c : cases) {
        Outcome r = Pelk(d, c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(r.out, std::string(c.why) +
                             ": the box needs its four values (top bot lef rit) before an output "
                             "base\n" +
                             kUsage)
            << c.args;
    }
    EXPECT_FALSE(Exists(d + "/Focus_lev1.dsf"));
    EXPECT_FALSE(Exists(d + "/Focus_lev2.dsf"));
    // The head is read before the arguments.
    Outcome r = Pelk(d, "none.dsc 10 20");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "file not openable: none.dsc\n");
}

TEST_F(PelkTest, OneArgumentTakesTheCentreQuarter) {
    std::string d = Work("centre");
    Outcome r = Pelk(d, "img.dsc");
    EXPECT_EQ(r.code, 0);
    // Box (24, 72, 32, 96): 2 levels; level 0 keeps the centre items, level 1 both.
    EXPECT_EQ(r.out,
              "nLevFoc 2\nntDsc 15\ns_FocDesc [nLev 2,  48 x  64] Saved as Focus_lev2.dsf\n"
              "EndOfProgram.\n");
    Space back{kt_foc::Arch(96, 128, 3)};
    dimArchit A;
    focLoc L;
    l_FocVecToAbs(&A, &L, &back.S, (d + "/Focus_lev2.dsf").c_str());
    EXPECT_EQ(back.S.ntDsc, 15);
    EXPECT_EQ(back.S.SKL.Ncnt[0], 1);
    EXPECT_EQ(back.S.SHP.Nshp[1], 2);
    EXPECT_EQ(A.szI[0], 48);
    EXPECT_EQ(A.szI[1], 64);
    EXPECT_FLOAT_EQ(back.S.SKL.ACnt[0].Pos.V[0], (0.5f - 0.25f) / 0.5f);
}

TEST_F(PelkTest, FiveArgumentsGiveTheBox) {
    std::string d = Work("box");
    Outcome r = Pelk(d, "img.dsc 10 20 30 90");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "nLevFoc 1\nntDsc 5\ns_FocDesc [nLev 1,  10 x  60] Saved as Focus_lev1.dsf\n"
              "EndOfProgram.\n");
    std::vector<uint8_t> b = kt::ReadBytes(d + "/Focus_lev1.dsf");
    ASSERT_GT(b.size(), 63u);
    EXPECT_EQ(I32At(b, 0), 1);
    EXPECT_EQ(I32At(b, 4), 10);
    EXPECT_EQ(I32At(b, 8), 60);
    EXPECT_EQ(I32At(b, 12), 5);
    EXPECT_EQ(b[16], 11);
    EXPECT_EQ(b[18], 1);  // the input's space type
    EXPECT_EQ(I32At(b, 55), 96);
    EXPECT_EQ(I32At(b, 59), 128);

    // Text that is no number counts as 0: the box 0..20 holds the same items.
    std::string d2 = Work("atoi");
    r = Pelk(d2, "img.dsc abc 20 30 90");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "nLevFoc 1\nntDsc 5\ns_FocDesc [nLev 1,  20 x  60] Saved as Focus_lev1.dsf\n"
              "EndOfProgram.\n");
}

TEST_F(PelkTest, SixthArgumentIsTheOutputBase) {
    std::string d = Work("base");
    mkdir((d + "/Focii").c_str(), 0700);
    Outcome r = Pelk(d, "img.dsc 10 20 30 90 Focii/foc1");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Saved as Focii/foc1_lev1.dsf\n"), std::string::npos) << r.out;
    EXPECT_TRUE(Exists(d + "/Focii/foc1_lev1.dsf"));

    r = Pelk(d, "img.dsc 10 20 30 90 foc1");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "Scusi: output file name not correct.\n\t: no file parts detected\n"
              "\tslash missing, or wrong type (win/unix)?\n");
    EXPECT_FALSE(Exists(d + "/foc1_lev1.dsf"));
    EXPECT_FALSE(Exists(d + "/Focus_lev1.dsf"));

    // Seven and more: the output base is not taken, and a line says so.
    r = Pelk(d, "img.dsc 10 20 30 90 Focii/foc2 x");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              "u_ArgPelk1: ignored, as more than one argument follows the box values (output "
              "base \"Focus\"): Focii/foc2 x\n");
    EXPECT_NE(r.out.find("Saved as Focus_lev1.dsf\n"), std::string::npos) << r.out;
    EXPECT_FALSE(Exists(d + "/Focii/foc2_lev1.dsf"));
}

TEST_F(PelkTest, EmptyBoxSavesNothing) {
    std::string d = Work("empty");
    Outcome r = Pelk(d, "img.dsc 80 90 0 10");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "FOCVEC1abs: # of desc = 0! for 1 levs\nnLevFoc 1\nntDsc 0\n"
              "not saved (since no descriptors were found)\nEndOfProgram.\n");
    EXPECT_FALSE(Exists(d + "/Focus_lev1.dsf"));
}

TEST_F(PelkTest, BoundsOfTheImage) {
    std::string d = Work("bounds");
    Outcome r = Pelk(d, "img.dsc 0 97 0 128");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "Specified focus location   [  0   97   0  128]   (top/bot/lef/rit) \n"
              "is not within image bounds [      96      128]\n");
    r = Pelk(d, "img.dsc 40 40 0 128");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Focus too small [40 40 0 128] -> hgt/wth [0 128]   (top/bot/lef/rit)\n");
}

TEST_F(PelkTest, FocusFileAsInputIsRefused) {
    std::string d = Work("focin");
    ASSERT_EQ(Pelk(d, "img.dsc").code, 0);
    Outcome r = Pelk(d, "Focus_lev2.dsf");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "Focus_lev2.dsf: li_Desc: Focus_lev2.dsf is not an image descriptor file (typ=11)\n");
}

// The kind of a file is read from its head, so an image descriptor file may
// bear the name of the focus file pelk writes. Once the file is read, the
// output's name is known (the levels the focus keeps): an output that is the
// input, under any name or link, is refused before the focus is cut, exit 1,
// and the input keeps its bytes. An input of another level's name is cut.
TEST_F(PelkTest, OutputThatIsTheInputRefused) {
    std::string d = Work("ownin");
    const std::vector<uint8_t> img = kt::ReadBytes(d + "/img.dsc");
    mkdir((d + "/Foc").c_str(), 0700);
    WriteDsc(d + "/wide.dsc", 480, 640, 3);
    const std::vector<uint8_t> wide = kt::ReadBytes(d + "/wide.dsc");
    const std::string kRefused = ": refused, the run would overwrite its own input. Aborted\n";
    struct Case {
        const char* input;  // written as a copy of img.dsc, or a link to it
        const char* link;   // "": a copy; "hard", "soft": a link to img.dsc
        const char* args;
        const char* said;   // "": cut and written as usual
        const char* out;    // the focus file
    } cases[] = {
        // The centre quarter keeps 2 levels.
        {"Focus_lev2.dsf", "", "Focus_lev2.dsf",
         "focus file Focus_lev2.dsf is the input file Focus_lev2.dsf", "Focus_lev2.dsf"},
        {"Foc/f_lev1.dsf", "", "Foc/f_lev1.dsf 10 20 30 90 Foc/f",
         "focus file Foc/f_lev1.dsf is the input file Foc/f_lev1.dsf", "Foc/f_lev1.dsf"},
        {"Foc/g_lev1.dsf", "", "./Foc/g_lev1.dsf 10 20 30 90 Foc/../Foc/g",
         "focus file Foc/../Foc/g_lev1.dsf is the input file ./Foc/g_lev1.dsf", "Foc/g_lev1.dsf"},
        {"Foc/h_lev1.dsf", "hard", "img.dsc 10 20 30 90 Foc/h",
         "focus file Foc/h_lev1.dsf is the input file img.dsc", "Foc/h_lev1.dsf"},
        {"Focus_lev2.dsf", "soft", "img.dsc", "focus file Focus_lev2.dsf is the input file img.dsc",
         "Focus_lev2.dsf"},
        // The name of another level count: the focus is written beside it.
        {"Focus_lev1.dsf", "", "Focus_lev1.dsf", "", "Focus_lev2.dsf"},
        {"Focus_lev2.dsf", "", "Focus_lev2.dsf 10 20 30 90", "", "Focus_lev1.dsf"},
    };
    for (const Case& c : cases) {
        for (const char* f : {"Focus_lev1.dsf", "Focus_lev2.dsf", "Foc/f_lev1.dsf",
                              "Foc/g_lev1.dsf", "Foc/h_lev1.dsf"})
            remove((d + "/" + f).c_str());
        const std::string in = d + "/" + c.input;
        if (std::string(c.link) == "hard")
            ASSERT_EQ(link((d + "/img.dsc").c_str(), in.c_str()), 0) << c.args;
        else if (std::string(c.link) == "soft")
            ASSERT_EQ(symlink("img.dsc", in.c_str()), 0) << c.args;
        else
            kt::WriteBytes(in, img);
        Outcome r = Pelk(d, c.args);
        if (*c.said) {
            EXPECT_EQ(r.code, 1) << c.args;
            EXPECT_EQ(r.out, c.said + kRefused) << c.args;
        } else {
            EXPECT_EQ(r.code, 0) << c.args << "\n" << r.out;
            EXPECT_NE(r.out.find(std::string("Saved as ") + c.out + "\n"), std::string::npos)
                << c.args << "\n" << r.out;
            EXPECT_EQ(kt::ReadBytes(d + "/" + c.out)[16], 11) << c.args;  // a focus file
        }
        EXPECT_EQ(kt::ReadBytes(in), img) << c.args;
        EXPECT_EQ(kt::ReadBytes(d + "/img.dsc"), img) << c.args;
    }
    // A box spanning 5 levels of a file of 3 keeps 3: the name is that of
    // the levels kept.
    ASSERT_EQ(rename((d + "/wide.dsc").c_str(), (d + "/Focus_lev3.dsf").c_str()), 0);
    Outcome r = Pelk(d, "Focus_lev3.dsf 0 480 0 640");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "focus file Focus_lev3.dsf is the input file Focus_lev3.dsf" + kRefused);
    EXPECT_EQ(kt::ReadBytes(d + "/Focus_lev3.dsf"), wide);
    EXPECT_FALSE(Exists(d + "/Focus_lev5.dsf"));
}

TEST_F(PelkTest, NamesThatDoNotFitAreRefused) {
    std::string d = Work("names");
    std::string sub = "a" + std::string(120, 'x') + "/" + std::string(120, 'y');
    mkdir((d + "/" + sub.substr(0, 121)).c_str(), 0700);
    mkdir((d + "/" + sub).c_str(), 0700);
    std::string in = sub + "/" + std::string(20, 'z') + ".dsc";  // 266 characters
    kt::WriteBytes(d + "/" + in, kt::ReadBytes(d + "/img.dsc"));
    Outcome r = Pelk(d, in);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "u_ArgPelk1: input file: name longer than 254 characters\n");

    std::string dirF = "F/" + std::string(120, 'p');
    mkdir((d + "/F").c_str(), 0700);
    mkdir((d + "/" + dirF).c_str(), 0700);
    std::string base = dirF + "/" + std::string(122, 'o');  // 245 characters: the longest base
    r = Pelk(d, "img.dsc 10 20 30 90 " + base);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Exists(d + "/" + base + "_lev1.dsf"));
    r = Pelk(d, "img.dsc 10 20 30 90 " + base + "o");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "u_ArgPelk1: output base: name longer than 245 characters\n");
}

TEST(PelkLarge, WholeImageOfThreeLevelsAndCentreQuarterOfFive) {
    std::string d = Folder("large");
    WriteDsc(d + "/img3.dsc", 480, 640, 3);
    // The box spans 5 levels; the file holds 3: the focus keeps 3.
    Outcome r = Pelk(d, "img3.dsc 0 480 0 640");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "nLevFoc 3\nntDsc 30\ns_FocDesc [nLev 3, 480 x 640] Saved as Focus_lev3.dsf\n"
              "EndOfProgram.\n");
    std::vector<uint8_t> b = kt::ReadBytes(d + "/Focus_lev3.dsf");
    ASSERT_GT(b.size(), 63u);
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(I32At(b, 26), 3);
    EXPECT_EQ(I32At(b, 63), 3);

    r = Pelk(d, "img3.dsc 0 481 0 640");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "Specified focus location   [  0  481   0  640]   (top/bot/lef/rit) \n"
              "is not within image bounds [     480      640]\n");

    WriteDsc(d + "/img5.dsc", 480, 640, 5);
    r = Pelk(d, "img5.dsc");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("nLevFoc 4\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("s_FocDesc [nLev 4, 240 x 320] Saved as Focus_lev4.dsf\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(Exists(d + "/Focus_lev4.dsf"));
}

}  // namespace
