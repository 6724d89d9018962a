// Parameter file and long options: which lines set which field (keys anywhere
// in the line, first type wins, an unparsed number still counts, with a
// warning), the refusals (unreadable line with its index, long line, values a
// key does not allow, a folder), a last line without newline, the options in
// command-line order with their echo lines and refusals, and the printers.
#include "E_DESC/Mtch/DmtcPrmFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Saves both verbosity globals before the constructor body zeroes them, because member
// initializers run first, and puts them back on destruction. A test's own verbosity changes, such
// as those made by --verbose or --bDISPmem, therefore do not carry into later tests.
struct Quiet {
    int d = bDISP, m = bDISPmem;
    Quiet() { bDISP = bDISPmem = 0; }
    ~Quiet() {
        bDISP = d;
        bDISPmem = m;
    }
};

// Mode "w" truncates the file, so each call leaves only the given text under that name. The
// returned path is what the loader's messages quote.
std::string WriteText(const char* name, const std::string& text) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen(p.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    return p;
}

// Loads a parameter file into a fresh level record; the applied lines start empty.
void Load(const std::string& text, prmDVEClev* L) {
    APARAMFILELINES.clear();
    // Every Load reuses one file name. The expected warnings and refusals can therefore embed
    // kt::TempPath("PrmMtchT.txt") or match it with ".*PrmMtchT.txt".
    std::string p = WriteText("PrmMtchT.txt", text);
    LoadPrmDmtcFromFile(p.c_str(), L);
}

// Runs the option parser over a command line given as words.
std::string Parse(std::vector<std::string> words, flgDmtc* F, mtrDVEC* M, int nLev) {
    // The pointers point into the by-value copy of the words, so they stay valid for the whole
    // parse. The trailing null follows the argv[argc] convention and is not counted in the argc
    // passed.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    // The captured text is the parser's echo lines, one per applied option, which the tests
    // compare exactly.
    return kt::CaptureStdout(
        [&] { u_DmtcArgParse((int)words.size(), argv.data(), F, &M->Lev, &M->Spc, nLev); });
}

// Of the five lines, only two set a field. The first line is a remark, the second is blank, and "
// #" counts as a comment because '#' is its second character. Hence the change count of 2.
TEST(DmtcPrmFile, FiveLineFile) {
    Quiet q;
    mtrDVEC M;
    Load("# weights of the first test\n\nCnt.wLen 3\n #\nShp.tolAreRel 0.4\n", &M.Lev);
    EXPECT_FLOAT_EQ(M.Lev.Cnt.wLen, 3.0f);
    // The relative-area key sets the third tolerance of the record.
    EXPECT_FLOAT_EQ(M.Lev.Shp.tolAreRel, 0.4f);
    // The two neighbouring tolerances keep their 0.5 default, which shows the key changed only its
    // own field.
    EXPECT_FLOAT_EQ(M.Lev.Shp.tolAxi, 0.5f);
    EXPECT_FLOAT_EQ(M.Lev.Shp.tolRad, 0.5f);
    EXPECT_EQ(nPrmChangesMtch, 2);
    // The changed list gives each applied line's key and value in file order.
    EXPECT_EQ(kt::CaptureStdout(DispPrmMtchExtrChngd),
              "Parameters changed:\n\t Cnt.wLen 3 \n\t Shp.tolAreRel 0.4 \n");
}

TEST(DmtcPrmFile, WhichFieldALineSets) {
    Quiet q;
    {
        // Contours are tried first: a remark naming a contour key wins.
        mtrDVEC M;
        Load("Rsg.wOri 0.9   # not Cnt.wOri\n", &M.Lev);
        EXPECT_FLOAT_EQ(M.Lev.Cnt.wOri, 0.9f);
        // Rsg.wOri stays at its 0.25 default because the line was used up by the contour match.
        EXPECT_FLOAT_EQ(M.Lev.Rsg.wOri, 0.25f);
        // A line counts once, even though it names two keys.
        EXPECT_EQ(nPrmChangesMtch, 1);
    }
    {
        // Joined by '=', the number is no second word: counted, nothing set,
        // and a warning names the line, the key and the value it keeps.
        mtrDVEC M;
        std::string out = kt::CaptureStdout([&] { Load("# w\nCnt.wLen=3\nStr.wOri abc\n", &M.Lev); });
        EXPECT_FLOAT_EQ(M.Lev.Cnt.wLen, 2.0f);
        EXPECT_FLOAT_EQ(M.Lev.Str.wOri, 0.5f);
        // Neither line set a value, yet both count as changes.
        EXPECT_EQ(nPrmChangesMtch, 2);
        // Only the two non-comment lines are kept, stored without their line end.
        ASSERT_EQ(APARAMFILELINES.size(), 2u);
        EXPECT_EQ(APARAMFILELINES[0], "Cnt.wLen=3");
        const std::string file = kt::TempPath("PrmMtchT.txt");
        EXPECT_EQ(out, "u_DmtcPrmSscanf: warning: parameter line num 1 of " + file +
                           " holds no number as its second word, Cnt.wLen keeps 2: Cnt.wLen=3\n"
                           "u_DmtcPrmSscanf: warning: parameter line num 2 of " + file +
                           " holds no number as its second word, Str.wOri keeps 0.5: Str.wOri abc\n");
    }
    {
        // A key inside a longer word counts; the first word may be anything.
        mtrDVEC M;
        // "myArc.disMaxima" contains "Arc.disMax", so Arc.disMax becomes 12. In the second line
        // the number is the second word and the key is the third.
        Load("myArc.disMaxima 12\nx 0.3 Str.wOri\n", &M.Lev);
        EXPECT_FLOAT_EQ(M.Lev.Arc.disMax, 12.0f);
        EXPECT_FLOAT_EQ(M.Lev.Str.wOri, 0.3f);
        EXPECT_EQ(nPrmChangesMtch, 2);
    }
    {
        // Figures are tried before bundles; within a type the key order decides.
        mtrDVEC M;
        // The first line names a bundle key first, yet Paar.wSch wins. In the second line
        // Str.tolPos comes first in the text, yet Str.wLen takes 0.2, so the key table's order
        // decides, not the position in the line.
        Load("Bndg.wOri 0.1 Paar.wSch\nStr.tolPos 0.2 Str.wLen\n", &M.Lev);
        EXPECT_FLOAT_EQ(M.Lev.Paar.wSch, 0.1f);
        EXPECT_FLOAT_EQ(M.Lev.Bndg.wOri, 0.75f);
        EXPECT_FLOAT_EQ(M.Lev.Str.wLen, 0.2f);
        EXPECT_FLOAT_EQ(M.Lev.Str.tolPos, 0.5f);
    }
    {
        // Blank lines and comments (first or second character '#') are skipped.
        mtrDVEC M;
        // The three lines are whitespace only, '#' first and '#' second. None changes anything, so
        // the count stays 0.
        Load("   \t\n#Cnt.wLen 5\nx#Cnt.wLen 5\n", &M.Lev);
        EXPECT_FLOAT_EQ(M.Lev.Cnt.wLen, 2.0f);
        EXPECT_EQ(nPrmChangesMtch, 0);
    }
}

TEST(DmtcPrmFileDeath, UnreadableLines) {
    mtrDVEC M;
    // Not a comment: the '#' is the third character.
    EXPECT_STOP(Load("Cnt.wLen 3\n  #\n", &M.Lev), 1,
                "u_DmtcPrmSscanf: Cannot read parameter line num 1:   #\n");
    // Keys are compared with their case.
    EXPECT_STOP(Load("\ncnt.wLen 3\n", &M.Lev), 1,
                "u_DmtcPrmSscanf: Cannot read parameter line num 1: cnt.wLen 3\n");
}

TEST(DmtcPrmFileDeath, LineLongerThanTheWorkingCopy) {
    // 116 spaces of padding, plus the 10 characters of "Cnt.wLen 4" and the final '#', make 127.
    std::string pad(127 - 11, ' ');
    std::string ok = "Cnt.wLen 4" + pad + "#";  // 127 characters
    ASSERT_EQ(ok.size(), 127u);
    mtrDVEC M;
    Quiet q;
    // At exactly 127 characters the line is read and applied.
    Load(ok + "\n", &M.Lev);
    EXPECT_FLOAT_EQ(M.Lev.Cnt.wLen, 4.0f);
    std::string lng = ok + "x";  // 128 characters
    // With "# first" as index 0, the 128-character line is index 1. The message starts its echo of
    // the line with "Cnt.wLen 4".
    EXPECT_STOP(Load("# first\n" + lng + "\n", &M.Lev), 1,
                "u_DmtcPrmSscanf: parameter line num 1 of .*PrmMtchT.txt longer than 127 "
                "characters: Cnt.wLen 4");
    // Lines the page's line buffer would split: named the same way, whole.
    for (size_t n : {253u, 254u, 400u}) {
        SCOPED_TRACE(n);
        // The line is 10 characters of key and value plus n - 10 spaces, so exactly n characters
        // long.
        std::string huge = "Cnt.wLen 4" + std::string(n - 10, ' ');
        // The cut-off lies between 253 and 254 characters. At 253 the per-line check still refuses
        // the line and echoes it, trailing spaces included. From 254 on, the loader refuses it
        // itself and echoes nothing. Both give index 2, after "# first" and the blank line.
        EXPECT_STOP(Load("# first\n\n" + huge + "\n", &M.Lev), 1,
                    n < 254 ? "u_DmtcPrmSscanf: parameter line num 2 of .*PrmMtchT.txt longer "
                              "than 127 characters: Cnt.wLen 4 +\n$"
                            : "^LoadPrmDmtcFromFile: parameter line num 2 of .*PrmMtchT.txt "
                              "longer than 127 characters\n$");
    }
}

TEST(DmtcPrmFile, LastLineWithoutLineEndIsRead) {
    Quiet q;
    mtrDVEC M;
    // The second line has no line end, yet it is still applied and counted.
    Load("Cnt.wLen 3\nCnt.wStr 1", &M.Lev);
    EXPECT_FLOAT_EQ(M.Lev.Cnt.wLen, 3.0f);
    EXPECT_FLOAT_EQ(M.Lev.Cnt.wStr, 1.0f);
    EXPECT_EQ(nPrmChangesMtch, 2);
    mtrDVEC M1;
    Load("Shp.disMax 4", &M1.Lev);  // one line, no line end at all
    EXPECT_FLOAT_EQ(M1.Lev.Shp.disMax, 4.0f);
    // The count is 1, not 3, so each load starts the change count afresh.
    EXPECT_EQ(nPrmChangesMtch, 1);
}

TEST(DmtcPrmFileDeath, FileFaults) {
    mtrDVEC M;
    std::string missing = kt::TempPath("PrmMtchNone.txt");
    // A missing file stops in the line counter, before any line is parsed.
    EXPECT_STOP(LoadPrmDmtcFromFile(missing.c_str(), &M.Lev), 1,
                " f_FileTxtLineCount: could not open file .*PrmMtchNone.txt\n");
    std::string fold = kt::TempPath("PrmMtchFold");
    // "-p" lets the folder already exist when the test runs again in the same temporary place.
    ASSERT_EQ(system(("mkdir -p '" + fold + "'").c_str()), 0);
    EXPECT_STOP(LoadPrmDmtcFromFile(fold.c_str(), &M.Lev), 1,
                "^.*PrmMtchFold is not a regular file \\(a folder\\); refused.\n$");
    std::string many;
    // The limit counts every line, comments included. 256 remark lines are refused although none
    // sets a field.
    for (int i = 0; i < 256; ++i) many += "# remark\n";
    EXPECT_STOP(Load(many, &M.Lev), 1,
                "LoadPrmDmtcFromFile: .*PrmMtchT.txt holds 256 lines, more than the 255 a "
                "parameter file may hold\n");
}

// Bad values, one table per kind of key: each is refused with the line, the
// key, the value and the rule, before the field changes.
TEST(DmtcPrmFileDeath, ValuesRefusedByKeyKind) {
    // The rule texts are regular-expression fragments, so literal parentheses are escaped. Each
    // kind has its own rule: weights and tolerances are finite and at least 0, a bound is finite
    // and above 0, and a window is finite and from 0 to 1.
    const char* kWeight = "a weight must be a finite number of at least 0";
    const char* kBound = "the search bound must be a finite number above 0 \\(its root is taken\\)";
    const char* kWindow = "a position window must be a finite number from 0 to 1";
    const char* kTol = "a tolerance must be a finite number of at least 0";
    // "shown" is the value as parsed and printed back. For example, -1e-3 appears as -0.001, and
    // 1e39 overflows float to inf, so it is refused as not finite.
    struct Case {
        const char* line;
        const char* shown;  // key = value as the message gives it
        const char* rule;
    } cases[] = {
        {"Cnt.wLen nan", "Cnt.wLen = nan", kWeight},
        {"Rsg.wRad -0.5", "Rsg.wRad = -0.5", kWeight},
        {"Shp.wRgb inf", "Shp.wRgb = inf", kWeight},
        {"Bndg.wPos -1e-3", "Bndg.wPos = -0.001", kWeight},
        {"Cnt.disMax -1", "Cnt.disMax = -1", kBound},
        {"Cnt.disMax nan", "Cnt.disMax = nan", kBound},
        {"Cnt.disMax inf", "Cnt.disMax = inf", kBound},
        {"Paar.disMax -2", "Paar.disMax = -2", kBound},
        {"Shp.disMax -0.5", "Shp.disMax = -0.5", kBound},
        {"Arc.disMax 0", "Arc.disMax = 0", kBound},
        {"Str.tolPos 1.5", "Str.tolPos = 1.5", kWindow},
        {"Shp.tolPos -0.1", "Shp.tolPos = -0.1", kWindow},
        {"Cnt.tolMtc -0.01", "Cnt.tolMtc = -0.01", kTol},
        {"Shp.tolAreRel nan", "Shp.tolAreRel = nan", kTol},
        {"Rsg.angDiff1N -1", "Rsg.angDiff1N = -1", kTol},
        {"Bndg.tolMtc 1e39", "Bndg.tolMtc = inf", kTol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        mtrDVEC M;
        EXPECT_STOP(Load(std::string("# first\n") + c.line + "\n", &M.Lev), 1,
                    std::string("^u_DmtcPrmSscanf: parameter line num 1 of .*PrmMtchT.txt: ") +
                        c.shown + " refused, " + c.rule + ": " + c.line + "\n$");
    }
}

TEST(DmtcPrmFile, RuleOfEachKeyKind) {
    // Boundaries that pass.
    for (const char* k : {"Cnt.wLen", "Shp.wRgb", "wPos"}) EXPECT_EQ(f_DmtcPrmRefusal(k, 0), nullptr);
    EXPECT_EQ(f_DmtcPrmRefusal("Cnt.disMax", 1e-6f), nullptr);
    // The window includes both ends, 0 and 1.
    EXPECT_EQ(f_DmtcPrmRefusal("Arc.tolPos", 0), nullptr);
    EXPECT_EQ(f_DmtcPrmRefusal("Arc.tolPos", 1), nullptr);
    EXPECT_EQ(f_DmtcPrmRefusal("Shp.tolRad", 0), nullptr);
    // A tolerance has no upper limit, so 7 passes.
    EXPECT_EQ(f_DmtcPrmRefusal("Shp.tolAxi", 7), nullptr);
    // Every keyed default is allowed.
    mtrDVEC M;
    plbCntMtc kC;
    plbShpMtc kS;
    plbPaarMtc kP;
    // pKey[i] of each key table pairs with pFld[i] of the level record. Each default is checked
    // against the rule of its own key, so a default outside its rule fails here.
    for (int i = 0; i < plbCntMtc::nKey; ++i)
        EXPECT_EQ(f_DmtcPrmRefusal(kC.pKey[i], *M.Lev.Cnt.pFld[i]), nullptr) << kC.pKey[i];
    for (int i = 0; i < plbShpMtc::nKey; ++i)
        EXPECT_EQ(f_DmtcPrmRefusal(kS.pKey[i], *M.Lev.Shp.pFld[i]), nullptr) << kS.pKey[i];
    for (int i = 0; i < plbPaarMtc::nKey; ++i)
        EXPECT_EQ(f_DmtcPrmRefusal(kP.pKey[i], *M.Lev.Paar.pFld[i]), nullptr) << kP.pKey[i];
    // Just outside.
    EXPECT_NE(f_DmtcPrmRefusal("Cnt.wOri", -1e-7f), nullptr);
    // The bound must be strictly above 0, so 0 itself is refused.
    EXPECT_NE(f_DmtcPrmRefusal("Cnt.disMax", 0), nullptr);
    EXPECT_NE(f_DmtcPrmRefusal("Arc.tolPos", 1.0001f), nullptr);
    EXPECT_NE(f_DmtcPrmRefusal("Shp.tolAxi", -1e-7f), nullptr);
}

// Option values, one table per kind: text that is not wholly a number, and
// numbers the key does not allow.
TEST(DmtcPrmFileDeath, OptionValuesRefused) {
    // The value is accepted only if the whole text parses. Trailing "x" or an empty value after
    // '=' is refused, and the empty value shows as two spaces in the message. Values beyond the
    // number type are refused too: 1e40 overflows float to inf and breaks the weight rule, and
    // 99999999999 is not taken as a whole number.
    struct Case {
        std::vector<std::string> words;
        const char* msg;
    } cases[] = {
        {{"--cntTolMtc", "abc"}, "option --cntTolMtc abc refused, not a number"},
        {{"--rsgTolMtc=0.1x"}, "option --rsgTolMtc 0.1x refused, not a number"},
        {{"--arcTolMtc="}, "option --arcTolMtc  refused, not a number"},
        {{"--strTolMtc", "-0.1"}, "option --strTolMtc -0.1 refused, a tolerance must be"},
        {{"--tolMtc", "inf"}, "option --tolMtc inf refused, a tolerance must be"},
        {{"--wgtPos", "nan"}, "option --wgtPos nan refused, a weight must be"},
        {{"--wgtRGB", "-5"}, "option --wgtRGB -5 refused, a weight must be"},
        {{"--wgtPos", "1e40"}, "option --wgtPos 1e40 refused, a weight must be"},
        {{"--bDISP", "x"}, "option --bDISP x refused, not a whole number"},
        {{"--bDISPmem", "1.5"}, "option --bDISPmem 1.5 refused, not a whole number"},
        {{"--nLev", "3a"}, "option --nLev 3a refused, not a whole number"},
        {{"--depth", "99999999999"}, "option --depth 99999999999 refused, not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        flgDmtc F;
        mtrDVEC M;
        // "prog" fills argv[0], which the parser does not treat as an option.
        std::vector<std::string> w = {"prog"};
        w.insert(w.end(), c.words.begin(), c.words.end());
        std::vector<char*> argv;
        for (std::string& x : w) argv.push_back(&x[0]);
        argv.push_back(nullptr);
        // Only the start of each message is matched, since the pattern has '^' but no '$'. The
        // full rule text after "must be" is therefore not checked here.
        EXPECT_STOP(u_DmtcArgParse((int)w.size(), argv.data(), &F, &M.Lev, &M.Spc, 3), 1,
                    std::string("^u_DmtcArgParse: ") + c.msg);
    }
}

TEST(DmtcPrmFile, OptionTakesValue) {
    // The result is 1 only for a long option that takes its value from the next word. An attached
    // "=value", an option taking no value, a missing "--" or a bare "--" all give 0.
    EXPECT_EQ(f_DmtcOptTakesValue("--cntTolMtc"), 1);
    EXPECT_EQ(f_DmtcOptTakesValue("--cntTol"), 1);   // a unique abbreviation
    EXPECT_EQ(f_DmtcOptTakesValue("--cntTolMtc=0.1"), 0);
    EXPECT_EQ(f_DmtcOptTakesValue("--verbose"), 0);
    // An exact name is taken even when it is a prefix of another option, but "--bD" matches both
    // bDISP and bDISPmem and so is ambiguous.
    EXPECT_EQ(f_DmtcOptTakesValue("--bDISP"), 1);    // exact, though bDISPmem shares it
    EXPECT_EQ(f_DmtcOptTakesValue("--bD"), 0);       // ambiguous
    EXPECT_EQ(f_DmtcOptTakesValue("cntTolMtc"), 0);
    EXPECT_EQ(f_DmtcOptTakesValue("--"), 0);
}

TEST(DmtcPrmFile, OptionTolMtcSetsLevelTolerancesOnly) {
    Quiet q;
    flgDmtc F;
    mtrDVEC M;
    // The two file names are not options and produce no echo. The level count of 4 limits which
    // tolerance slots --tolMtc writes.
    std::string out = Parse({"prog", "a.dsc", "b.dsc", "--tolMtc", "0.1"}, &F, &M, 4);
    EXPECT_EQ(out, "tolMtc 0.100 (for all descTypes)\n");
    const prmMtrcSpc* first5[5] = {&M.Spc.Cnt, &M.Spc.Rsg, &M.Spc.Arc, &M.Spc.Str, &M.Spc.Shp};
    const float def[10] = {0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    for (const prmMtrcSpc* S : first5)
        for (int l = 0; l < 10; ++l) EXPECT_FLOAT_EQ(S->Tol[l], l < 4 ? 0.1f : def[l]) << l;
    for (int l = 0; l < 10; ++l) {
        EXPECT_FLOAT_EQ(M.Spc.Bndg.Tol[l], def[l]);
        EXPECT_FLOAT_EQ(M.Spc.Paar.Tol[l], def[l]);
    }
    // The level record's tolMtc keeps its default, so --tolMtc writes only the per-level arrays.
    EXPECT_FLOAT_EQ(M.Lev.Cnt.tolMtc, 0.025f);
    EXPECT_FLOAT_EQ(M.Lev.Shp.tolMtc, 0.02f);
}

TEST(DmtcPrmFile, OptionsOverrideTheFileInCommandLineOrder) {
    Quiet q;
    flgDmtc F;
    mtrDVEC M;
    // The file first sets Cnt.tolMtc to 0.05. The options parsed afterwards overwrite it.
    Load("Cnt.tolMtc 0.05\n", &M.Lev);
    std::string out = Parse({"prog", "--cntTolMtc=0.1", "--wgtRGB", "0.3", "--wgtPos", "0.005",
                             "--arcTolMtc", "0.2", "--arcTolMtc", "0.07"},
                            &F, &M, 3);
    EXPECT_EQ(out,
              "cntTolMtc 0.100\nwgtRgb 0.300\nwgtPos 0.005\narcTolMtc 0.200\narcTolMtc 0.070\n");
    // --cntTolMtc writes both the level record and Tol[0] to Tol[2] of the contour array, since
    // nLev is 3. Tol[3] keeps 0.08.
    EXPECT_FLOAT_EQ(M.Lev.Cnt.tolMtc, 0.1f);
    EXPECT_FLOAT_EQ(M.Spc.Cnt.Tol[2], 0.1f);
    EXPECT_FLOAT_EQ(M.Spc.Cnt.Tol[3], 0.08f);
    // --arcTolMtc appears twice. Each occurrence is echoed, and the later value, 0.07, is the one
    // kept.
    EXPECT_FLOAT_EQ(M.Lev.Arc.tolMtc, 0.07f);
    EXPECT_FLOAT_EQ(M.Spc.Arc.Tol[0], 0.07f);
    // --wgtRGB writes only the shape weight, with Bndg keeping 0.75. Its echo spells it "wgtRgb".
    // --wgtPos writes Paar.wPos, while Cnt.wPos keeps 1.1.
    EXPECT_FLOAT_EQ(M.Lev.Shp.wRgb, 0.3f);
    EXPECT_FLOAT_EQ(M.Lev.Bndg.wRgb, 0.75f);
    EXPECT_FLOAT_EQ(M.Lev.Cnt.wPos, 1.1f);
    EXPECT_FLOAT_EQ(M.Lev.Paar.wPos, 0.005f);
}

TEST(DmtcPrmFile, EchoOnlyAndVerbosityOptions) {
    Quiet q;
    flgDmtc F;
    mtrDVEC M;
    mtrDVEC Def;
    std::string out = Parse({"prog", "--nLev", "3", "--depth=2", "--bDISPmem", "2", "--verbose"},
                            &F, &M, 3);
    // nLev and depth are only echoed. The --verbose echo has no line end.
    EXPECT_EQ(out, "nLev 3\ndepth 2\nbDISPmem 2\nverbose bDISP = 1");
    EXPECT_EQ(bDISP, 1);
    EXPECT_EQ(bDISPmem, 2);
    EXPECT_EQ(F.bPrms, 0);
    EXPECT_EQ(F.bDty1, 0);
    // Unlike --tolMtc, none of these options touches the tolerance arrays.
    EXPECT_FLOAT_EQ(M.Spc.Cnt.Tol[0], Def.Spc.Cnt.Tol[0]);
    // A later option overrides an earlier one.
    out = Parse({"prog", "--bDISP", "4", "--brief"}, &F, &M, 3);
    EXPECT_EQ(out, "bDISP 4\n");
    EXPECT_EQ(bDISP, 0);
}

TEST(DmtcPrmFile, FlagsGoToTheRecordOfEachCall) {
    Quiet q;
    mtrDVEC M;
    flgDmtc F1, F2;
    Parse({"prog", "--prms"}, &F1, &M, 3);
    EXPECT_EQ(F1.bPrms, 1);
    // F1 from the earlier call is not read here, so each call writes only the record passed to it.
    // --prms prints nothing, while --dty echoes its text and sets bDty1.
    std::string out = Parse({"prog", "--prms", "--dty", "skl"}, &F2, &M, 3);
    EXPECT_EQ(F2.bPrms, 1);
    EXPECT_EQ(F2.bDty1, 1);
    EXPECT_STREQ(F2.dty, "skl");
    EXPECT_EQ(out, "dty skl\n");
}

TEST(DmtcPrmFile, UnknownOptionIsIgnored) {
    Quiet q;
    flgDmtc F;
    mtrDVEC M;
    testing::internal::CaptureStderr();
    // Unknown options are named on stderr and skipped. The "5" after "--tolMtcX" gives no echo,
    // and "--prms=1" does not set the flag. The parse continues, so --cntTolMtc is still applied.
    std::string out = Parse({"prog", "--tolMtcX", "5", "--nosuch", "--cntTolMtc", "0.2", "--prms=1"},
                            &F, &M, 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "cntTolMtc 0.200\n");
    EXPECT_NE(err.find("nosuch"), std::string::npos);
    EXPECT_NE(err.find("tolMtcX"), std::string::npos);
    EXPECT_EQ(F.bPrms, 0);
    EXPECT_FLOAT_EQ(M.Lev.Cnt.tolMtc, 0.2f);
}

TEST(DmtcPrmFileDeath, DtyTextTooLong) {
    flgDmtc F;
    mtrDVEC M;
    // A text of kDtyLen characters is refused. The message gives 32 characters against a limit of
    // 31.
    std::string lng(kDtyLen, 'x');
    char* argv[] = {(char*)"prog", (char*)"--dty", &lng[0], nullptr};
    EXPECT_STOP(u_DmtcArgParse(3, argv, &F, &M.Lev, &M.Spc, 3), 1,
                "u_DmtcArgParse: dty text of 32 characters exceeds 31.\n");
}

TEST(DmtcPrmFile, DispDmtcPrmsListsAllKeys) {
    mtrDVEC M;
    std::string out = kt::CaptureStdout([&] { DispDmtcPrms(M.Lev, "defaults:"); });
    std::vector<std::string> lines;
    size_t at = 0, nl;
    // The loop splits the output at each '\n'. A last piece without a line end would be dropped.
    while ((nl = out.find('\n', at)) != std::string::npos) {
        lines.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    // The count is one header line, seven blank lines (one before each type's block) and 71 key
    // lines.
    ASSERT_EQ(lines.size(), 1u + 7u + 71u);
    EXPECT_EQ(lines[0], "defaults:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "\tCnt.wLen          2.000");
    // Types in the order Cnt, Rsg, Arc, Str, Shp, Paar, Bndg.
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "\tRsg.wRad          2.500");
    EXPECT_EQ(out.find("\tShp.tolAreRel     0.500\n\tShp.tolAxi        0.500\n") !=
                  std::string::npos,
              true);
    size_t paar = out.find("Paar.wLen"), bndg = out.find("Bndg.wLen");
    EXPECT_LT(paar, bndg);
    EXPECT_EQ(lines.back(), "\tBndg.disMax       8.000");
    // Every value is printed with three decimals, so no value ends in a bare " 0".
    EXPECT_EQ(out.find(" 0\n"), std::string::npos);
}

TEST(DmtcPrmFile, SmallPrinters) {
    mtrDVEC M;
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtcPrmsTolPos(M.Lev, ""); }),
              "Default tolerance position: \n\t cnt  0.5000\n\t rsg  0.5000\n\t arc  0.6000\n"
              "\t str  0.5000\n\t shp  0.3000\n\t paar 0.5000\n\t bndg 0.5000\n");
    // This standard selection turns on cnt, rsg, arc, str and shp with basG, and leaves bndg,
    // paar, ess, bas and gstOnly off.
    i_DmtcEnsCRASgst(&M);
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtcEns(M.Ens); }),
              "-----  Ensemble selection -----\ncnt     1\nrsg     1\narc     1\nstr     1\n"
              "shp     1\nbndg    0\npaar    0\n--- type ---\ness     0\nbas     0\nbasG    1\n"
              "gstOnly 0\n");
}

TEST(DmtcPrmFile, MetricPrinters) {
    mtrDVEC M;
    // A default record prints as a dissimilarity. i_MtrDVECtoSimi switches it to a similarity.
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtrEns(M, 0, "", 0); }),
              "Metric type was Dissimilarity\n");
    i_MtrDVECtoSimi(&M);
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtrEns(M, 0, "", 0); }), "Metric type was Similarity\n");
    // With show on, the standard selection prints the contour, radial-signature,
    // arc and straight parameters, as DispPrmDVEClev does before the shapes.
    i_DmtcEnsCRASgst(&M);
    std::string ens = kt::CaptureStdout([&] { DispDmtrEns(M, 0, "", 1); });
    std::string lev = kt::CaptureStdout([&] { DispPrmDVEClev(M.Lev, "Total List:"); });
    ASSERT_EQ(lev.find("Total List:\n"), 0u);
    size_t shp = lev.find("Shp\n");
    ASSERT_NE(shp, std::string::npos);
    // "Total List:\n" is 12 characters long. The expected text is everything after it up to and
    // including the line end just before the "Shp" heading.
    EXPECT_EQ(ens, "Metric type was Similarity\n" + lev.substr(12, lev.rfind('\n', shp - 1) + 1 - 12));
    EXPECT_NE(lev.find("Shp.tolAreRel"), std::string::npos);
    EXPECT_EQ(lev.find("Bndg."), std::string::npos);
    EXPECT_EQ(lev.find("Paar."), std::string::npos);
}

TEST(DmtcPrmFileDeath, MetricOfNeitherMeasure) {
    mtrDVEC M;
    // Clearing bDis without switching to similarity leaves the metric as neither kind, and
    // printing then stops.
    M.bDis = false;
    EXPECT_STOP(DispDmtrEns(M, 0, "", 0), 1,
                "Metric type was \n\\[Not Imp\\? \\[DispDmtrEns\\]\\] not implemented.\n");
}

TEST(DmtcPrmFile, HistogramWeightsAndLevelSetters) {
    descTypF W;
    // The five values land at indices 3, 4, 5, 6 and 9, and every other slot is 0.
    i_DmtcWdtyCRAS(&W, 1, 2, 3, 4, 5);
    const float want[10] = {0, 0, 0, 1, 2, 3, 4, 0, 0, 5};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(W.V[i], want[i]) << i;
    prmDVECspc S;
    const float a[3] = {0.5f, 0.6f, 0.7f};
    // Three values fill Shp.Tol[0] to Tol[2]. Tol[3] keeps its 0.08 default and Paar stays at
    // 0.02.
    i_PrmDTOLarr(&S, 3, a);
    EXPECT_FLOAT_EQ(S.Shp.Tol[2], 0.7f);
    EXPECT_FLOAT_EQ(S.Shp.Tol[3], 0.08f);
    EXPECT_FLOAT_EQ(S.Paar.Tol[0], 0.02f);
    i_PrmDWLEVarr(&S, 3, a);
    EXPECT_FLOAT_EQ(S.Cnt.Tol[0], 0.5f);
    u_DmtcFieldNumAssert();
}

}  // namespace
