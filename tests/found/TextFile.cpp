/*
 * Tests the text-file and path utilities. They cover reading a parameter file into a charPage,
 * parsing keyed float lines, raw and text dumps of arrays, path builders that return the shared
 * sfpGLB buffer, splitting of file names, checks on folders, and loading name lists into the
 * global AFILENAMES and AFILELINES. A page must be sized with m_CharPage before l_CharPage fills
 * it and is released with d_CharPage. The ListFile fixture empties the global lists around each
 * test because each load appends to them. Tests that change the working folder or a verbosity
 * global restore it, and death tests check the exit status and the message.
 */
#include "A_ANF/PPP/TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Writes the exact bytes under the temp folder and returns the full path, so tests can choose line
// ends and final newlines.
std::string WriteText(const std::string& name, const std::string& text) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, std::vector<uint8_t>(text.begin(), text.end()));
    return p;
}

// Only the first nLines entries are filled; nAll is the capacity given to m_CharPage.
std::vector<std::string> PageLines(const charPage& P) {
    std::vector<std::string> v;
    for (int i = 0; i < P.nLines; ++i) v.push_back(P.line[i]);
    return v;
}

// Sizes the page by the newline count, as the parameter reader does.
void ReadPage(const std::string& path, charPage* P) {
    // A file without a final newline has one line more than this count, which RefusesOverflow
    // turns into a stop.
    m_CharPage(P, f_FileTxtLineCount(path.c_str()));
    l_CharPage(path.c_str(), P);
}

TEST(TextPage, LinesCommentsAndBlankLines) {
    std::string p = WriteText("prm1.txt", "# head\nCnt.wLen 0.5\n\nx# second\n");
    charPage P;
    ReadPage(p, &P);
    ASSERT_EQ(P.nAll, 4);
    // Lines lose their newline, but a blank line is kept as "\n", which f_StringOnlySpaces
    // accepts.
    EXPECT_EQ(PageLines(P), (std::vector<std::string>{"# head", "Cnt.wLen 0.5", "\n", "x# second"}));
    // "x# second" must read as a comment while "ab#c" must not.
    EXPECT_TRUE(u_PrmLineIsComment(P.line[0]));
    EXPECT_FALSE(u_PrmLineIsComment(P.line[1]));
    EXPECT_TRUE(f_StringOnlySpaces(P.line[2]));
    EXPECT_TRUE(u_PrmLineIsComment(P.line[3]));
    EXPECT_FALSE(u_PrmLineIsComment("ab#c"));
    // The index of the first '#' is returned, 2 here, or -1 when there is none.
    EXPECT_EQ(u_PrmLineHasComm("ab#c#"), 2);
    EXPECT_EQ(u_PrmLineHasComm("abc"), -1);
    d_CharPage(P);
}

TEST(TextPage, OverlongLineArrivesInPieces) {
    std::string longLine(300, 'a');
    // The marks at 253 and 254 pin the split: the first piece holds 254 characters and the
    // remaining 46 arrive as the next line.
    longLine[253] = 'b';
    longLine[254] = 'c';
    std::string p = WriteText("prm2.txt", longLine + "\nz\n");
    charPage P;
    m_CharPage(&P, 5);
    l_CharPage(p.c_str(), &P);
    ASSERT_EQ(P.nLines, 3);
    EXPECT_EQ(std::string(P.line[0]), longLine.substr(0, 254));
    EXPECT_EQ(std::string(P.line[1]), longLine.substr(254));
    EXPECT_EQ(std::string(P.line[2]), "z");
    d_CharPage(P);
}

TEST(TextPage, MissingFileGivesEmptyPage) {
    charPage P;
    m_CharPage(&P, 2);
    std::string p = kt::TempPath("no_such_prm.txt");
    // A missing file only prints a notice and leaves the page empty.
    EXPECT_EQ(kt::CaptureStdout([&] { l_CharPage(p.c_str(), &P); }),
              p + " nicht gefunden. Keine Param Modifikationen.\n");
    EXPECT_EQ(P.nLines, 0);
    d_CharPage(P);
    charPage never;
    // d_CharPage must also not fault on a page that never went through m_CharPage.
    d_CharPage(never);
}

TEST(TextPage, RefusesOverflow) {
    // Three lines without a final newline count two newlines: the page sized
    // by that count is full before the third line.
    std::string p = WriteText("prm3.txt", "a 1\nb 2\nc 3");
    EXPECT_EQ(f_FileTxtLineCount(p.c_str()), 2);
    // The page is local to the lambda so that the allocation happens only inside the death-test
    // child.
    auto readSized = [&] {
        charPage P;
        ReadPage(p, &P);
    };
    EXPECT_STOP(readSized(), 1,
                "^.*prm3\\.txt: l_CharPage: .*prm3.txt: read lines \\(2\\) reached allocation "
                "\\(2\\)\\.\n$");
    auto tooMany = [] {
        charPage P;
        m_CharPage(&P, 256);
    };
    // m_CharPage accepts counts from 0 to 255, so 256 stops and 255 gives nAll 255.
    EXPECT_STOP(tooMany(), 1, "m_CharPage\\] count 256 outside 0\\.\\.255");
    charPage full;
    m_CharPage(&full, 255);
    EXPECT_EQ(full.nAll, 255);
    d_CharPage(full);
    EXPECT_STOP(f_FileTxtLineCount("/nonexistent/x"), 1,
                "^ f_FileTxtLineCount: could not open file /nonexistent/x\n$");
}

TEST(ParamLine, FirstKeyInListOrderDecides) {
    float a = -1, b = -1;
    const char* keys[2] = {"Cnt.w", "Cnt.wLen"};
    float* vals[2] = {&a, &b};
    // "Cnt.w" is a substring of "Cnt.wLen": the earlier key takes the line.
    EXPECT_EQ(u_PrmScnfFlt("Cnt.wLen 0.25", keys, 2, vals), 1);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, -1);
    const char* rev[2] = {"Cnt.wLen", "Cnt.w"};
    float* rvals[2] = {&b, &a};
    EXPECT_EQ(u_PrmScnfFlt("Cnt.wLen 0.75", rev, 2, rvals), 1);
    EXPECT_EQ(b, 0.75f);
    // No key occurs in the line, so 0 is returned and both values stay.
    EXPECT_EQ(u_PrmScnfFlt("Rsg.tol 3", keys, 2, vals), 0);
    // A key with no readable number still counts as found; the value stays.
    EXPECT_EQ(u_PrmScnfFlt("Cnt.w abc", keys, 2, vals), 1);
    EXPECT_EQ(a, 0.25f);
    // A first word longer than any fixed scratch buffer.
    std::string longWord = std::string(400, 'x') + "Cnt.w 2";
    // The key is found inside a first word of 405 characters and the number after it is still
    // read, so keys are matched as substrings anywhere in the line.
    EXPECT_EQ(u_PrmScnfFlt(longWord.c_str(), keys, 2, vals), 1);
    EXPECT_EQ(a, 2.0f);
}

TEST(ParamLine, StringToFloats) {
    struct Case {
        const char* text;
        int mx;
        int want;
    };
    // The count read is returned, and -1 is returned for empty text, a non-number or a trailing
    // blank. Reading stops at mx values, so "1 2 3" with mx 2 gives 2, and mx 0 gives 0.
    const Case cases[] = {
        {"1.5 2", 5, 2}, {"1.5 2 ", 5, -1}, {"", 5, -1}, {"abc", 5, -1},
        {"1 x", 5, -1},  {"1 2 3", 2, 2},   {"7", 1, 1},  {"1 2", 0, 0},
    };
    for (const Case& c : cases) {
        float out[5] = {0, 0, 0, 0, 0};
        EXPECT_EQ(f_StringToFloats(c.text, out, c.mx), c.want) << '"' << c.text << '"';
    }
    float out[3];
    ASSERT_EQ(f_StringToFloats("-1e2 0.5", out, 3), 2);
    EXPECT_EQ(out[0], -100.0f);
    EXPECT_EQ(out[1], 0.5f);
}

TEST(ParamLine, SmallHelpers) {
    struct Case {
        const char* text;
        int want;
    };
    // Only non-empty strings of digits count: a sign, a point or a trailing blank gives 0.
    const Case nums[] = {{"12", 1}, {"0", 1}, {"", 0}, {"-3", 0}, {"1.5", 0}, {"1 ", 0}};
    for (const Case& c : nums) EXPECT_EQ(isNumber(c.text), c.want) << c.text;
    EXPECT_EQ(f_CharCount("a/b/c", '/'), 2);
    // The index of the first match is returned, 1 in "a/b/c", or -1 when the character is absent.
    EXPECT_EQ(f_StringIxChar("a/b/c", '/'), 1);
    EXPECT_EQ(f_StringIxChar("abc", '/'), -1);
    EXPECT_TRUE(f_StringOnlySpaces(""));
    EXPECT_TRUE(f_StringOnlySpaces(" \t\r\n"));
    EXPECT_FALSE(f_StringOnlySpaces(" x "));
    // Both error helpers end the process with status 1 after printing the offending text.
    EXPECT_STOP(DerrZeile("x y"), 1, "^Kann diese Zeile nicht lesen: x y\n$");
    EXPECT_STOP(DerrDscTyp("k"), 1, "^not a descTyp for histogramming: k\n$");
}

TEST(ParamLine, CheckFile) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The check file is looked up in the working folder.
    std::string seh = kt::TempPath("seh");
    ASSERT_EQ(mkdir(seh.c_str(), 0700), 0);
    WriteText("seh/ParamSeh_ok.txt", "cntF1 1 2 3 4\ncntF2 5 6 7\narcF1 8 9 10 11\n");
    WriteText("seh/ParamSeh_key.txt", "cntF1 1 2 3 4\nrsgF2 5 6 7\n");
    WriteText("seh/ParamSeh_few.txt", "cntF1 1 2 3\n");
    ASSERT_EQ(chdir(seh.c_str()), 0);
    EXPECT_EQ(kt::CaptureStdout([] { l_ParamsSeh("ok"); }),
              "l_ParamSeh ParamSeh_ok.txt...\ncntF1: 1 2 3 4\ncntF2: 5 6 7\narcF1: 8 9 10 11\nloaded.\n");
    // Only known keys are accepted, so rsgF2 stops, and cntF1 with three numbers stops as
    // unreadable while the "ok" file gives it four.
    EXPECT_STOP(l_ParamsSeh("key"), 1, "not a descTyp for histogramming: rsgF2\n");
    EXPECT_STOP(l_ParamsSeh("few"), 1, "Kann diese Zeile nicht lesen: cntF1 1 2 3\n");
    // The expected message is matched exactly as the code prints it.
    EXPECT_STOP(l_ParamsSeh("none"), 1, "file not openabe\n");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(ArrayFiles, RawRoundTripsAndRefusals) {
    const float f[3] = {1.5f, -2.0f, 1e-3f};
    std::string p = kt::TempPath("arr.flt");
    // Raw dumps hold the 32-bit values back to back, which is checked byte for byte before the
    // round trip.
    EXPECT_EQ(kt::CaptureStdout([&] { s_ArrFlt(f, 3, p.c_str()); }), "Saved as " + p + "\n");
    std::vector<uint8_t> want;
    for (float v : f) kt::PutF32(want, v);
    EXPECT_EQ(kt::ReadBytes(p), want);
    float g[3] = {0, 0, 0};
    l_ArrFlt(g, 3, p.c_str());
    EXPECT_EQ(std::vector<float>(g, g + 3), std::vector<float>(f, f + 3));

    const int iv[2] = {-7, 1 << 20};
    std::string pi = kt::TempPath("arr.int");
    s_ArrInt(iv, 2, pi.c_str());
    int ir[2] = {0, 0};
    l_ArrInt(ir, 2, pi.c_str());
    EXPECT_EQ(ir[0], -7);
    EXPECT_EQ(ir[1], 1 << 20);

    const unsigned char u[4] = {0, 1, 254, 255};
    std::string pu = kt::TempPath("arr.uch");
    s_ArrUch(u, 4, pu.c_str());
    // ur has five slots so that asking for five values from a four-byte file reaches the
    // short-read stop rather than writing past the buffer.
    unsigned char ur[5];
    l_ArrUch(ur, 4, pu.c_str());
    EXPECT_EQ(std::vector<unsigned char>(ur, ur + 4), std::vector<unsigned char>(u, u + 4));
    EXPECT_STOP(l_ArrUch(ur, 5, pu.c_str()), 1, "short read");
    EXPECT_STOP(l_ArrUch(ur, 1, "/nonexistent/u"), 1, "^  l_ArrUch: file /nonexistent/u not found\n$");
    EXPECT_STOP(s_ArrInt(iv, 1, "/nonexistent/i"), 1,
                "^  s_ArrInt: could not open file /nonexistent/i\n$");
    EXPECT_STOP(s_ArrFlt(f, 1, "/nonexistent/f"), 1,
                "^  s_ArrFloat: could not open file /nonexistent/f\n$");
}

TEST(ArrayFiles, TextRoundTripsAndEndOfFileCount) {
    const int v[3] = {4, -5, 60};
    std::string p = kt::TempPath("arr.txt");
    st_ArrInt(v, 3, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Each value is followed by a blank, including the last one.
    EXPECT_EQ(std::string(b.begin(), b.end()), "4 -5 60 ");
    int r[4] = {0, 0, 0, 0};
    lt_ArrInt(r, 3, p.c_str());
    EXPECT_EQ(std::vector<int>(r, r + 3), std::vector<int>(v, v + 3));
    // With four slots available, the end-of-file reader returns how many values it found.
    EXPECT_EQ(lt_ArrIntEof(r, 4, p.c_str()), 3);
    // Without white space after the last value the count is one less.
    std::string q = WriteText("arr2.txt", "4 -5 60");
    EXPECT_EQ(lt_ArrIntEof(r, 4, q.c_str()), 2);
    // Three values found with only two slots allocated must stop.
    EXPECT_STOP(lt_ArrIntEof(r, 2, p.c_str()), 1, "lt_ArrIntEof\\] exceeds alloc 3 > 2");
    std::string bad = WriteText("arr3.txt", "4 x 5 ");
    EXPECT_STOP(lt_ArrIntEof(r, 4, bad.c_str()), 1, "not a number after 1 values");
    // arr.txt is rewritten with three values, so asking lt_ArrInt for four stops at the fourth,
    // reported as value 3 of 4.
    p = WriteText("arr.txt", "4 -5 60 ");
    EXPECT_STOP(lt_ArrInt(r, 4, p.c_str()), 1, "could not read value 3 of 4");

    const float fv[2] = {0.5f, -1.25f};
    std::string pf = kt::TempPath("arrf.txt");
    st_ArrFlt(fv, 2, pf.c_str());
    b = kt::ReadBytes(pf);
    // Floats use six decimals, each followed by a blank.
    EXPECT_EQ(std::string(b.begin(), b.end()), "0.500000 -1.250000 ");
    float fr[2] = {0, 0};
    lt_ArrFlt(fr, 2, pf.c_str());
    EXPECT_EQ(fr[1], -1.25f);

    std::string pc = kt::TempPath("arr.chr");
    st_ArrChr("ab\ncd", 5, pc.c_str());
    // cr has one extra zeroed slot, so the five characters read back form a terminated string,
    // newline included.
    char cr[6] = {};
    lt_ArrChr(cr, 5, pc.c_str());
    EXPECT_STREQ(cr, "ab\ncd");
    EXPECT_STOP(st_ArrChr("a", 1, "/nonexistent/c"), 1, "^file not openable\n$");
}

TEST(PathBuilders, Formats) {
    struct Case {
        const char* name;
        std::function<char*()> fn;
        const char* want;
    };
    // Each builder returns sfpGLB itself, so any result is overwritten by the next call. The last
    // case passes sfpGLB as its own first argument and still expects "Mes/x.txt".
    const std::vector<Case> cases = {
        {"sfpn", [] { return u_sfpn("Desc/", "a.dsc"); }, "Desc/a.dsc"},
        {"sfpnx", [] { return u_sfpnx("D/", "a", ".hst"); }, "D/a.hst"},
        {"sfpnix", [] { return u_sfpnix("D/", "img", 7); }, "D/img_7"},
        {"sfpnLev", [] { return u_sfpnLev("D/", "m", 2); }, "D/m_Lv2.png"},
        {"sfpnPNG", [] { return u_sfpnPNG("D/", "m"); }, "D/m.png"},
        {"sfpnixPNG", [] { return u_sfpnixPNG("D/", "m", 3); }, "D/m_3.png"},
        {"NameCatFold", [] { return u_sfpNameCatFold("D/", "n", 4, 1); }, "D/n_k4_F1"},
        {"sfpnExt", [] { return u_sfpnExt("Out", "a.b.png"); }, "Out/a.b.bbx"},
        {"sfpnExtNoDot", [] { return u_sfpnExt("Out", "ab"); }, "Out/ab.bbx"},
        {"sfpnOwnBuffer", [] { u_sfpn("Mes/", "x"); return u_sfpn(sfpGLB, ".txt"); }, "Mes/x.txt"},
    };
    for (const Case& c : cases) {
        char* r = c.fn();
        EXPECT_EQ(r, sfpGLB) << c.name;
        EXPECT_STREQ(r, c.want) << c.name;
    }
    char dst[255];
    u_CatSpni(dst, "a", "b", "c");
    EXPECT_STREQ(dst, "abc");
}

TEST(PathBuilders, RefuseWhatDoesNotFit) {
    std::string a(200, 'a'), b(54, 'b');
    // 200 + 54 = 254 characters fit, while 255 stop. The index form adds "_1" and stops at 256.
    EXPECT_EQ(strlen(u_sfpn(a.c_str(), b.c_str())), 254u);
    std::string b55(55, 'b');
    EXPECT_STOP(u_sfpn(a.c_str(), b55.c_str()), 1, "\\[u_sfpn\\] path of 255 characters exceeds 254");
    EXPECT_STOP(u_sfpnix(a.c_str(), b.c_str(), 1), 1, "\\[u_sfpnix\\] path of 256 characters");
    auto cat = [&] {
        char dst[255];
        u_CatSpni(dst, a.c_str(), b55.c_str(), "");
    };
    // u_CatSpni keeps the same limit of 254 on its caller's buffer.
    EXPECT_STOP(cat(), 1, "\\[u_CatSpni\\] path of 255 characters");
}

TEST(FileNames, Parts) {
    struct Case {
        const char* path;
        int flag;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // A path is split at its last '/' and, after that, at its last '.', so a point in a folder
    // name is ignored. Without a '/', bFnd is 0 and all parts stay empty.
    const Case cases[] = {
        {"Desc/img1.vec", 1, "Desc/", "img1", ".vec"},
        {"img1.vec", 0, "", "", ""},
        {"/a/b.c/d.e.f", 1, "/a/b.c/", "d.e", ".f"},
        {"./x", 1, "./", "x", ""},
        {"a/", 1, "a/", "", ""},
    };
    for (const Case& c : cases) {
        stuFileParts P;
        u_FileParts(c.path, &P);
        EXPECT_EQ(P.bFnd, c.flag) << c.path;
        EXPECT_EQ(P.path, c.dir) << c.path;
        EXPECT_EQ(P.name, c.name) << c.path;
        EXPECT_EQ(P.ext, c.ext) << c.path;
    }
    // Without any point the name and extension keep what they held.
    stuFileParts P;
    // "e/z" has no point, so only path changes and name and extension keep x and .y from "d/x.y".
    u_FileParts("d/x.y", &P);
    u_FileParts("e/z", &P);
    EXPECT_EQ(P.path, "e/");
    EXPECT_EQ(P.name, "x");
    EXPECT_EQ(P.ext, ".y");
    stuFileParts Q = P;
    EXPECT_EQ(Q.name, "x");
    EXPECT_EQ(kt::CaptureStdout([&] { DispFileParts(Q, "L"); }),
              "L: path = e/  ||  name = x  ||  ext = .y\n");
    // A default stuFileParts prints its notice with no line end.
    EXPECT_EQ(kt::CaptureStdout([] { DispFileParts(stuFileParts(), "L"); }), "L: no file parts detected");

    EXPECT_STREQ(u_FileNameExt("a/b.tar.gz"), "gz");
    // The text after the last '.' is returned without the point, and a leading point alone gives
    // an empty extension.
    EXPECT_STREQ(u_FileNameExt(".vec"), "");
    EXPECT_STREQ(u_FileNameExt("abc"), "");
    EXPECT_EQ(v_FileExtnIs("Desc/a.vec", ".vec"), 1);
    EXPECT_EQ(v_FileExtnIs("a.vec", ".vec"), 0);  // no '/': no parts
    // A matching extension returns quietly, and a mismatch stops with both extensions named.
    v_FileExtn("Desc/a.vec", ".vec");
    EXPECT_STOP(v_FileExtn("Desc/a.vef", ".vec"), 1, "^File extension of Desc/a.vef \\(.vef\\) is not .vec\n$");
}

TEST(Folders, ExistenceAndCreation) {
    std::string d = kt::TempPath("fold");
    // The folder does not exist yet, so the check returns 0 and u_CheckExistDir stops with status
    // 1.
    EXPECT_EQ(v_DirExists(d.c_str(), 0), 0);
    EXPECT_STOP(u_CheckExistDir(d.c_str()), 1, "^dir .*fold does not exist - aborting\n$");
    // mkdiri returns 0 both when it creates the folder and when the folder already exists, and
    // prints which case applied.
    EXPECT_EQ(kt::CaptureStdout([&] { EXPECT_EQ(mkdiri(d.c_str()), 0); }),
              "Directory " + d + " created.\n");
    EXPECT_EQ(kt::CaptureStdout([&] { EXPECT_EQ(mkdiri(d.c_str()), 0); }),
              "Directory " + d + " already exists.\n");
    // The check must give 1 even though errno is left holding ENOENT.
    errno = ENOENT;  // left over from an earlier failure
    EXPECT_EQ(v_DirExists(d.c_str(), 1), 1);
    std::string deep = d + "/no/such";
    // Two missing levels cannot be made in one call, so a nonzero result and a message with no
    // "created." are expected.
    std::string out = kt::CaptureStdout([&] { EXPECT_NE(mkdiri(deep.c_str()), 0); });
    EXPECT_EQ(out.find("created."), std::string::npos);
    EXPECT_EQ(out.rfind("Directory " + deep + " could not be created", 0), 0u);

    // A folder also counts as existing here.
    EXPECT_EQ(v_FileExists(d.c_str()), 1);
    EXPECT_EQ(v_FileExists((d + "/f").c_str()), 0);
    EXPECT_STOP(u_CheckExistFile("/nonexistent/f"), 1, "^file /nonexistent/f does not exist - quitting\n$");
    EXPECT_STOP(u_DirFileCount(d.c_str()), 1, "^u_DirFileCount: not updated\\. exitted\n$");

    std::string base = kt::TempPath("fold/");
    WriteText("fold/img_0", "");
    WriteText("fold/img_1", "");
    WriteText("fold/img_3", "");
    // img_0 and img_1 are counted, and img_3 is not because img_2 is missing, which gives 2.
    EXPECT_EQ(u_FileRangeIx(base.c_str(), "img"), 2);
}

// Empties the global name and line lists before and after each test, because every load appends to
// them.
class ListFile : public testing::Test {
protected:
    void SetUp() override {
        AFILENAMES.clear();
        AFILELINES.clear();
    }
    void TearDown() override {
        AFILENAMES.clear();
        AFILELINES.clear();
    }
};

TEST_F(ListFile, BlankLinesAndCarriageReturnsAreNoNames) {
    std::string p = WriteText("list1.txt", "a.dsc\r\n\n  \t\nb.dsc\n\r\n\n\n");
    EXPECT_EQ(l_ListFinasToGLB(p.c_str(), 0), 2);
    EXPECT_EQ(AFILENAMES, (std::vector<std::string>{"a.dsc", "b.dsc"}));
    // Each name keeps its line in the file, the skipped lines counted.
    EXPECT_EQ(AFILELINES, (std::vector<int>{1, 4}));
    // A second list adds to the first; its last line needs no line end.
    std::string q = WriteText("list2.txt", "c.dsc\r");
    EXPECT_EQ(l_ListFinasToGLB(q.c_str(), 0), 1);
    EXPECT_EQ(AFILENAMES.size(), 3u);
    EXPECT_EQ(AFILENAMES[2], "c.dsc");
    EXPECT_EQ(AFILELINES, (std::vector<int>{1, 4, 1}));
    EXPECT_EQ(kt::CaptureStdout([] { DispFileNames(2); }), "a.dsc\nb.dsc\n");
    std::string e = WriteText("list0.txt", "\n\r\n");
    EXPECT_EQ(l_ListFinasToGLB(e.c_str(), 0), 0);
}

TEST_F(ListFile, CheckFlagRequiresEveryFile) {
    std::string f1 = WriteText("l_a.dsc", "x");
    std::string f2 = WriteText("l_b.dsc", "y");
    // With the check flag at 1, every listed file must exist.
    std::string ok = WriteText("list3.txt", f1 + "\r\n\n" + f2 + "\r\n\n");
    EXPECT_EQ(l_ListFinasToGLB(ok.c_str(), 1), 2);
    // The message counts the lines of the file, blank ones included.
    std::string gone = WriteText("list4.txt", f1 + "\n\n" + f2 + "x\n");
    EXPECT_STOP(l_ListFinasToGLB(gone.c_str(), 1), 1,
                "^.*list4\\.txt: file " + f2 +
                    "x does not exist - quitting \\(line 3 of .*list4.txt\\)\n$");
    // A list that cannot be opened stops with status 1.
    EXPECT_STOP(l_ListFinasToGLB("/nonexistent/l", 0), 1,
                "^l_ListFinasToGLB: could not open file /nonexistent/l\n$");
    std::string fold = kt::TempPath("listfold");
    // A folder passed as the list is refused rather than read.
    ASSERT_EQ(system(("mkdir -p '" + fold + "'").c_str()), 0);
    EXPECT_STOP(l_ListFinasToGLB(fold.c_str(), 0), 1,
                "^.*listfold is not a regular file \\(a folder\\); refused.\n$");
}

TEST_F(ListFile, LongNames) {
    std::string n254(254, 'n');
    std::string p = WriteText("list5.txt", n254 + "\nz\n");
    // Names of up to 254 characters are kept whole.
    EXPECT_EQ(l_ListFinasToGLB(p.c_str(), 0), 2);
    EXPECT_EQ(AFILENAMES, (std::vector<std::string>{n254, "z"}));
    EXPECT_EQ(AFILELINES, (std::vector<int>{1, 2}));
    std::string q = WriteText("list6.txt", n254 + "x\nz\n");
    // A 255-character name stops, and the message gives its line number.
    EXPECT_STOP(l_ListFinasToGLB(q.c_str(), 0), 1, "line 1 of .* is longer than 254 characters");
}

// The notices of the readers appear only above their verbosity thresholds.
TEST_F(ListFile, VerbosityNotices) {
    std::string page = WriteText("prm_v.txt", "a 1\nb 2\n");
    std::string list = WriteText("list_v.txt", "x.dsc\ny.dsc\n");
    ASSERT_EQ(mkdir(kt::TempPath("range").c_str(), 0700), 0);
    WriteText("range/r_0", "");
    std::string range = kt::TempPath("range/");
    std::string chr = kt::TempPath("chr_v.txt");
    struct Case {
        const char* name;
        int* level;
        int value;
        std::function<void()> fn;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"CharPageQuiet", &bDISP, 0,
         [&] {
             charPage P;
             ReadPage(page, &P);
             d_CharPage(P);
         },
         ""},
        {"CharPage", &bDISP, 1,
         [&] {
             charPage P;
             ReadPage(page, &P);
             d_CharPage(P);
         },
         "l_CharPage " + page + "...\nnLines read 2\n"},
        {"ListQuiet", &bDISPload, 0, [&] { l_ListFinasToGLB(list.c_str(), 0); }, ""},
        {"ListCount", &bDISPload, 1, [&] { l_ListFinasToGLB(list.c_str(), 0); },
         "l_ListFinasToGLB read 2 names.\n"},
        {"ListNames", &bDISPload, 2, [&] { l_ListFinasToGLB(list.c_str(), 0); },
         "l_ListFinasToGLB 1 x.dsc\n2 y.dsc\nread 2 names.\n"},
        {"SaveChr", &bDISPsave, 1, [&] { st_ArrChr("ab", 2, chr.c_str()); }, chr + "\n.\n"},
        {"LoadChr", &bDISPload, 1,
         [&] {
             char b[2];
             lt_ArrChr(b, 2, chr.c_str());
         },
         chr + "\n.\n"},
        {"LoadChrQuiet", &bDISPload, 0,
         [&] {
             char b[2];
             lt_ArrChr(b, 2, chr.c_str());
         },
         ""},
        {"RangeQuiet", &bDISP, 1, [&] { u_FileRangeIx(range.c_str(), "r"); }, ""},
        {"Range", &bDISP, 2, [&] { u_FileRangeIx(range.c_str(), "r"); }, "found 1 files\n"},
    };
    // Each case sets one verbosity global, captures the output of its reader, and restores the old
    // level before the next case.
    for (const Case& c : cases) {
        int keep = *c.level;
        *c.level = c.value;
        EXPECT_EQ(kt::CaptureStdout(c.fn), c.want) << c.name;
        *c.level = keep;
    }
}

TEST(Globals, StartValues) {
    // These values hold at start-up, before any test has changed the parameter globals.
    EXPECT_EQ(lenMxPthUtil, 250);
    EXPECT_EQ(nPrmChangesMtch, 0);
    EXPECT_TRUE(APARAMFILELINES.empty());
    EXPECT_TRUE(AIMGNAMES.empty());
    EXPECT_EQ(ArgReconG.bColl, 0);
    EXPECT_EQ(ArgReconG.pthPrmMtch[0], '\0');
    ASSERT_NE(DRIVE, nullptr);
    size_t n = strlen(DRIVE);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(DRIVE[n - 1], '/');
    // DRIVE is never empty and ends in '/'. When KONTUR_DRIVE is set and non-empty, DRIVE must
    // begin with it.
    const char* env = getenv("KONTUR_DRIVE");
    if (env && *env) {
        EXPECT_EQ(std::string(DRIVE).rfind(env, 0), 0u);
    }
}

}  // namespace
