// Argument readers of pelk, compiled in from the program's folder: the box-list
// form, which the program's main road does not reach, and the one-box form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../programs/pelk/ArgPelk.cpp"
#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// This is the whole usage text. The test anchors it with ^ and $, so any extra or missing
// character fails.
const char* kUsageL =
    "Requires >=2 arguments:\n"
    "1) a .vec/.veb file: specified as .vec, then searching for the corresponding .veb in same "
    "directory.\n"
    "2) a file containing the bounding boxes (in this directory) with parameters specified as "
    "top/bot/lef/rit\n"
    "3) [optional] file name where histograms will be written to. Default FOCII (FOCII.hsf).\n";

// The text as a regular expression that matches exactly it.
std::string Literal(const std::string& t) {
    // Each regex metacharacter gets a backslash, so "3) [optional]" becomes "3\) \[optional\]".
    std::string r;
    for (char c : t) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r;
}

// p holds pointers into the strings of s. s is not changed after construction, so the pointers
// stay valid for the object's life.
struct Argv {
    std::vector<std::string> s;
    std::vector<char*> p;
    explicit Argv(std::vector<std::string> a) : s(std::move(a)) {
        for (std::string& x : s) p.push_back(&x[0]);
    }
    int argc() const { return (int)p.size(); }
    char** argv() { return p.data(); }
};

TEST(ArgPelkL, UsageFilesAndDefaultOutput) {
    stuFocFiNa F;
    Argv two({"pelk", "a.dsc"});
    // A program name plus one argument is too few for the box-list form.
    EXPECT_STOP(u_ArgPelkL(two.argc(), two.argv(), &F), 1, "^" + Literal(kUsageL) + "$");
    std::string dsc = kt::TempPath("l.dsc"), box = kt::TempPath("boxes.txt");
    kt::WriteBytes(dsc, {1});
    kt::WriteBytes(box, {2});
    Argv missing({"pelk", dsc, kt::TempPath("nobox.txt")});
    EXPECT_STOP(u_ArgPelkL(missing.argc(), missing.argv(), &F), 1,
                "file .*nobox.txt does not exist - quitting");
    // Both files exist, so the existence checks pass, and with no third argument the output
    // defaults to FOCII.
    Argv ok({"pelk", dsc, box});
    u_ArgPelkL(ok.argc(), ok.argv(), &F);
    EXPECT_EQ(std::string(F.finaDsc), dsc);
    EXPECT_EQ(std::string(F.finaBox), box);
    EXPECT_EQ(std::string(F.finaOut), "FOCII");
    Argv out({"pelk", dsc, box, "Hst/foc"});
    int keep = bDISPload;
    // bDISPload 1 makes the reader echo the names it stored.
    bDISPload = 1;
    std::string txt = kt::CaptureStdout([&] { u_ArgPelkL(out.argc(), out.argv(), &F); });
    bDISPload = keep;
    EXPECT_EQ(txt, "u_ArgPelkL: " + dsc + "  " + box + "  Hst/foc\n");
    EXPECT_EQ(std::string(F.finaOut), "Hst/foc");
}

TEST(ArgPelk1, BoxAndNames) {
    const int sz[2] = {480, 640};
    stuFocFiNa F;
    focLoc L;
    Argv one({"pelk", "Desc/img.dsc"});
    // With only the descriptor file, the box is the centre half of a 480x640 image. Rows run 480/4
    // = 120 to 360 and columns 640/4 = 160 to 480, and the output defaults to "Focus".
    u_ArgPelk1(one.argc(), one.argv(), &L, sz, &F);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({120, 360, 160, 480}));
    EXPECT_EQ(std::string(F.finaDsc), "Desc/img.dsc");
    EXPECT_EQ(std::string(F.finaOut), "Focus");
    // The explicit form supplies top, bottom, left and right in that order, then the output name.
    Argv six({"pelk", "Desc/img.dsc", "10", "20", "30", "90", "Focii/foc1"});
    u_ArgPelk1(six.argc(), six.argv(), &L, sz, &F);
    EXPECT_EQ(std::vector<int>({L.top, L.bot, L.lef, L.rit}), std::vector<int>({10, 20, 30, 90}));
    EXPECT_EQ(L.nLevFoc, 1);
    EXPECT_EQ(std::string(F.finaOut), "Focii/foc1");
    // A 255-character input name is one over the limit.
    Argv longIn({"pelk", std::string(255, 'a')});
    EXPECT_STOP(u_ArgPelk1(longIn.argc(), longIn.argv(), &L, sz, &F), 1,
                "u_ArgPelk1: input file: name longer than 254 characters");
}

}  // namespace
