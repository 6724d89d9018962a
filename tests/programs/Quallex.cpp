// quallex as a process in a scratch folder: start without arguments, the
// argument forms (parameter file, result file, an option in third place) and
// the ignored ones, the result files of image and focus lists (7 and 5
// columns), skipped entries (-2.0 everywhere) wherever they stand in the list,
// lists with blank lines and CRLF ends, the result set written whole (also by
// two runs at once), the refusals, none of which leaves a result file, and the
// naming of a damaged list entry by its line.
#include <gtest/gtest.h>
#include <grp.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "A_ANF/PPP/SetJournal.h"
#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

const char* const kUsage =
    "Version 1.20\n"
    "Requires one (vector) filename and a file holding a list of filenames:\n"
    "\t quallex [file path (.vec | .vef)] [file path (list of files)]\n"
    "Example:\n"
    "\t quallex Desc/img1.vec DscFinas.txt\n";

const char* const kSkipped = "-2.000 -2.000000000000 0.000 0.000";

// Images a, b (moved), c (moved further), d (4 levels, larger); focus files
// fa, fb (3 levels), fq (2 levels), and the lists of them.
std::string Folder(const std::string& name) {
    std::string d = Scratch(name);
    WriteImage(d + "/a.dsc");
    WriteImage(d + "/b.dsc", 0.02f);
    WriteImage(d + "/c.dsc", 0.05f);
    WriteImage(d + "/d.dsc", 0, 192, 256, 4);
    EXPECT_EQ(WriteFocus(d + "/fa.dsf", 0, 96, 0, 128), 3);
    EXPECT_EQ(WriteFocus(d + "/fb.dsf", 4, 96, 8, 128, 0.01f), 3);
    EXPECT_EQ(WriteFocus(d + "/fq.dsf", 24, 72, 32, 96), 2);
    EXPECT_EQ(WriteFocus(d + "/f4.dsf", 0, 192, 0, 256, 0, 192, 256, 4), 4);
    WriteText(d + "/img.txt", "a.dsc\nb.dsc\nc.dsc\n");
    WriteText(d + "/foc.txt", "fa.dsf\nfb.dsf\nfq.dsf\nf4.dsf\nfa.dsf\n");
    return d;
}

std::vector<std::string> FileLines(const std::string& path) { return Lines(Slurp(path)); }

// Splits a line at its blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    size_t at = 0;
    while (at < line.size()) {
        size_t sp = line.find(' ', at);
        if (sp == std::string::npos) sp = line.size();
        if (sp > at) w.push_back(line.substr(at, sp - at));
        at = sp + 1;
    }
    return w;
}

TEST(Quallex, WithoutArgumentsPrintsDefaultsAndUsage) {
    std::string d = Scratch("qx_noarg");
    ProgRun r = RunProg(d, "quallex", "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, 36), "defaults:\n\n\tCnt.wLen          2.000\n");
    EXPECT_NE(r.out.find("Default tolerance position: \n\t cnt  0.5000\n"), std::string::npos);
    EXPECT_EQ(After(r.out, "Version 1.20\n"), kUsage);
    EXPECT_TRUE(Exists(d + "/Mes"));
    struct stat st;
    ASSERT_EQ(stat((d + "/Mes").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string d1 = Scratch("qx_onearg");
    r = RunProg(d1, "quallex", "a.dsc");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, kUsage);
    EXPECT_TRUE(Exists(d1 + "/Mes"));
}

TEST(Quallex, ImageListSevenColumns) {
    std::string d = Folder("qx_img");
    ProgRun r = RunProg(d, "quallex", "a.dsc img.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("----------   quallex: Matching   ----------\n"), std::string::npos);
    EXPECT_NE(r.out.find("No param file provided.\n"), std::string::npos);
    EXPECT_EQ(After(r.out, "EndOfProgram."), "EndOfProgram.\nPrms Mtch: no file provided\n");
    std::vector<std::string> vec = FileLines(d + "/Mes/Vec.txt");
    ASSERT_EQ(vec.size(), 3u);
    // Self-match: distance 0; the similarity is the product of the per-type
    // shares of levels holding the type (2 of 3 for four of the seven types),
    // taken in float.
    EXPECT_EQ(vec[0], "0.000 0.197530895472 0.000 0.000");
    std::vector<std::string> dis = FileLines(d + "/Mes/MesDtyDis.txt");
    std::vector<std::string> sim = FileLines(d + "/Mes/MesDtySim.txt");
    ASSERT_EQ(dis.size(), 4u);
    ASSERT_EQ(sim.size(), 4u);
    EXPECT_EQ(dis[0], "3 7");
    EXPECT_EQ(sim[0], "3 7");
    EXPECT_EQ(dis[1],
              "0.000000000 0.000000000 0.000000000 0.000000000 0.000000000 0.000000000 "
              "0.000000000 ");
    EXPECT_EQ(sim[1],
              "1.000000000 0.666666687 1.000000000 0.666666687 1.000000000 0.666666687 "
              "0.666666687 ");
    // The moved copies b (by 0.02) and c (by 0.05 in rows and columns): a
    // contour's nearest partner lies 0.02 * sqrt(2) away in both directions,
    // summed over its 3 levels; radial signatures, straights, figures and
    // bundles lie on 2 levels; every type weighs the position in its own way.
    // Each value of c is 2.5 times that of b, so c is the farther one.
    EXPECT_EQ(dis[2],
              "0.084852822 0.056568541 0.060000025 0.048989810 0.018973669 0.048989832 "
              "0.056568541 ");
    EXPECT_EQ(dis[3],
              "0.212132007 0.141421348 0.150000006 0.122474462 0.047434170 0.122474506 "
              "0.141421348 ");
    // Both shifts stay within the position tolerance: every descriptor keeps a
    // similar partner, so the similarities are those of the self-match, and
    // the overall dissimilarity (the product of seven values below 0.22)
    // prints as 0.000.
    EXPECT_EQ(sim[2], sim[1]);
    EXPECT_EQ(sim[3], sim[1]);
    EXPECT_EQ(vec[1], vec[0]);
    EXPECT_EQ(vec[2], vec[0]);
}

TEST(Quallex, FocusListFiveColumnsAndSkippedEntries) {
    std::string d = Folder("qx_foc");
    ProgRun r = RunProg(d, "quallex", "fa.dsf foc.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    // Entry 2 holds fewer levels than the query, entry 3 more than the space.
    EXPECT_NE(r.out.find("[Main]: fewer levels loaded   2<  3. Not impl. yet, scuzi.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("nLevFocLoaded 4 > nLevAllocatedAbs 3. NOT loaded.\n"),
              std::string::npos)
        << r.out;
    std::vector<std::string> vec = FileLines(d + "/Mes/Vec.txt");
    ASSERT_EQ(vec.size(), 5u);
    // Radial signatures and straights lie on 2 of the 3 levels: (2/3)^2.
    EXPECT_EQ(vec[0], "0.000 0.444444477558 0.000 0.000");
    EXPECT_EQ(vec[2], kSkipped);
    EXPECT_EQ(vec[3], kSkipped);
    EXPECT_EQ(vec[4], vec[0]);
    std::vector<std::string> dis = FileLines(d + "/Mes/MesDtyDis.txt");
    ASSERT_EQ(dis.size(), 6u);
    EXPECT_EQ(dis[0], "5 5");
    EXPECT_EQ(Words(dis[2]).size(), 5u);
    const std::string skip5 = "-2.000000000 -2.000000000 -2.000000000 -2.000000000 -2.000000000 ";
    EXPECT_EQ(dis[3], skip5);
    EXPECT_EQ(dis[4], skip5);
    EXPECT_EQ(FileLines(d + "/Mes/MesDtySim.txt")[4], skip5);
}

TEST(Quallex, ImageEntryWithOtherLevelCountSkipped) {
    std::string d = Folder("qx_imglev");
    // The 4-level image d.dsc in a 3-level run: skipped and named, without
    // the line about fewer levels.
    WriteText(d + "/mix.txt", "a.dsc\nd.dsc\nb.dsc\n");
    ProgRun r = RunProg(d, "quallex", "a.dsc mix.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> vec = FileLines(d + "/Mes/Vec.txt");
    ASSERT_EQ(vec.size(), 3u);
    EXPECT_EQ(vec[1], kSkipped);
    EXPECT_EQ(r.out.find("[Main]"), std::string::npos);
    EXPECT_NE(r.out.find("VODRfll: list entry 2 (d.dsc) holds 4 levels, the query 3: not "
                         "matched (-2).\n"),
              std::string::npos)
        << r.out;
    // The other way round: a 3-level image in a 4-level run has fewer levels.
    WriteText(d + "/mix4.txt", "d.dsc\na.dsc\n");
    r = RunProg(d, "quallex", "d.dsc mix4.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("[Main]: fewer levels loaded   3<  4. Not impl. yet, scuzi.\n"),
              std::string::npos);
    vec = FileLines(d + "/Mes/Vec.txt");
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[1], kSkipped);
    EXPECT_EQ(FileLines(d + "/Mes/MesDtySim.txt")[2],
              "-2.000000000 -2.000000000 -2.000000000 -2.000000000 -2.000000000 "
              "-2.000000000 -2.000000000 ");
}

TEST(Quallex, NeighbourListsHoldTheLargerSide) {
    // The entry is the larger image: matched as side A against the query, its
    // 300 contours on level 2 exceed lists sized for the query alone.
    std::string d = Folder("qx_capacity");
    WriteManyContours(d + "/big.dsc", 400, 400, 300);
    WriteText(d + "/big.txt", "big.dsc\na.dsc\n");
    ProgRun r = RunProg(d, "quallex", "a.dsc big.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> vec = FileLines(d + "/Mes/Vec.txt");
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[1], "0.000 0.197530895472 0.000 0.000");
}

TEST(Quallex, ListSpaceTakesTheLargestDepth) {
    // The first list file has depth 1, the second depth 3 with 195 radial
    // signatures on level 2, more than a space of depth 1 holds there (192).
    std::string d = Folder("qx_depth");
    WriteDepth(d + "/deep.dsc", 3, 195);
    WriteDepth(d + "/flat.dsc", 1, 0);
    WriteText(d + "/depth.txt", "flat.dsc\ndeep.dsc\n");
    ProgRun r = RunProg(d, "quallex", "flat.dsc depth.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(FileLines(d + "/Mes/Vec.txt").size(), 2u);
}

TEST(Quallex, EntryBeyondTheListSpaceRefused) {
    // Every list file names depth 1, but the second holds 195 radial
    // signatures on level 2, more than a space of depth 1 holds there (192):
    // it is refused as the reader refuses it, however the space is grown.
    std::string d = Folder("qx_beyond");
    WriteDepth(d + "/flat.dsc", 1, 0);
    WriteDepth(d + "/lie.dsc", 3, 195, 1);
    WriteText(d + "/lie.txt", "flat.dsc\nlie.dsc\n");
    ProgRun r = RunProg(d, "quallex", "flat.dsc lie.txt");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("r_RsgAtt: alloc 195>192"), std::string::npos) << r.out;
    EXPECT_FALSE(Exists(d + "/Mes/Vec.txt"));
}

TEST(Quallex, ArgumentForms) {
    std::string d = Folder("qx_args");
    WriteText(d + "/PrmMtchA.txt", "Cnt.wLen 3\nShp.tolAreRel 0.4\n");
    WriteText(d + "/prm.txt", "Cnt.wLen 3\n");
    ProgRun r = RunProg(d, "quallex", "a.dsc img.txt PrmMtchA.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("-----  WGTS  -----\n"), std::string::npos);
    EXPECT_EQ(After(r.out, "EndOfProgram."),
              "EndOfProgram.\nPrms Mtch by PrmMtchA.txt. # changes: 2\n");
    EXPECT_EQ(FileLines(d + "/Mes/Vec.txt").size(), 3u);

    r = RunProg(d, "quallex", "a.dsc img.txt Mes/r1.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(After(r.out, "EndOfProgram."),
              "EndOfProgram.\nPrms Mtch: no file provided\nPrms Mes saved to Mes/r1.txt.\n");
    EXPECT_EQ(FileLines(d + "/Mes/r1.txt"), FileLines(d + "/Mes/Vec.txt"));

    r = RunProg(d, "quallex", "a.dsc img.txt PrmMtchA.txt Mes/r2.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(After(r.out, "EndOfProgram."),
              "EndOfProgram.\nPrms Mtch by PrmMtchA.txt. # changes: 2\n"
              "Prms Mes saved to Mes/r2.txt.\n");
    EXPECT_EQ(FileLines(d + "/Mes/r2.txt").size(), 3u);

    // Neither "PrmMtch" nor "Mes": not read positionally, still an option.
    r = RunProg(d, "quallex", "a.dsc img.txt --verbose");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("verbose bDISP = 1"), std::string::npos);
    r = RunProg(d, "quallex", "a.dsc img.txt prm.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("No param file provided.\n"), std::string::npos);
}

// An argument that is neither read as a file nor left to the option parser is
// named, with the reason; the argument rules stay as they are.
TEST(Quallex, IgnoredArgumentsNamed) {
    std::string d = Folder("qx_ignored");
    struct Case {
        const char* args;
        std::string said;  // the lines about ignored arguments, in order
    } cases[] = {
        {"a.dsc img.txt prm.txt",
         "quallex: argument 3 (prm.txt) ignored: it holds neither \"PrmMtch\" (parameter file) "
         "nor \"Mes\" (result file)\n"},
        {"a.dsc img.txt Mes/r1.txt other.txt",
         "quallex: argument 4 (other.txt) ignored: it holds no \"Mes\" (result file)\n"},
        {"a.dsc img.txt Mes/r1.txt Mes/r2.txt",
         "quallex: argument 3 (Mes/r1.txt) ignored: argument 4 names the result file\n"},
        {"a.dsc img.txt --bDISP 0 extra",
         "quallex: argument 5 (extra) ignored: at most two file arguments follow the list\n"},
        // Options and their values are no ignored arguments.
        {"a.dsc img.txt --cntTolMtc 0.05 --verbose", ""},
        {"a.dsc img.txt --cntTol 0.05", ""},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "quallex", c.args);
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.out;
        std::string said;
        for (const std::string& l : Lines(r.out))
            if (l.find("ignored") != std::string::npos) said += l + "\n";
        EXPECT_EQ(said, c.said) << c.args;
    }
}

// Lists as people write them: blank lines (a trailing one too) are skipped,
// CRLF line ends are read.
TEST(Quallex, ListWithBlankLinesAndCrlf) {
    std::string d = Folder("qx_crlf");
    ProgRun r = RunProg(d, "quallex", "a.dsc img.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    std::string plain = Slurp(d + "/Mes/Vec.txt");
    WriteText(d + "/crlf.txt", "\r\na.dsc\r\n\r\nb.dsc\r\n  \nc.dsc\r\n\n");
    r = RunProg(d, "quallex", "a.dsc crlf.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Slurp(d + "/Mes/Vec.txt"), plain);
    EXPECT_EQ(FileLines(d + "/Mes/MesDtyDis.txt")[0], "3 7");
}

// The rows of the entries do not depend on the order of the list: an entry of
// another level count gets -2 (with the line the others print) also when it
// comes first; only the query's kind is paired with the list.
TEST(Quallex, ListOrderDoesNotChangeTheRows) {
    std::string d = Folder("qx_order");
    struct Run {
        const char* query;
        std::vector<std::string> list;
    } runs[] = {
        {"a.dsc", {"d.dsc", "a.dsc", "b.dsc", "c.dsc"}},
        {"fa.dsf", {"fq.dsf", "f4.dsf", "fa.dsf", "fb.dsf"}},
    };
    for (const Run& run : runs) {
        std::map<std::string, std::vector<std::string>> first;
        std::string firstOut;
        // The list as given, then reversed.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::string> list = run.list;
            if (pass == 1) std::reverse(list.begin(), list.end());
            std::string text;
            for (const std::string& e : list) text += e + "\n";
            WriteText(d + "/order.txt", text);
            ProgRun r = RunProg(d, "quallex", std::string(run.query) + " order.txt");
            ASSERT_EQ(r.code, 0) << run.query << " pass " << pass << "\n" << r.out;
            std::vector<std::string> vec = FileLines(d + "/Mes/Vec.txt");
            std::vector<std::string> dis = FileLines(d + "/Mes/MesDtyDis.txt");
            std::vector<std::string> sim = FileLines(d + "/Mes/MesDtySim.txt");
            ASSERT_EQ(vec.size(), list.size());
            ASSERT_EQ(dis.size(), list.size() + 1);
            ASSERT_EQ(sim.size(), list.size() + 1);
            std::map<std::string, std::vector<std::string>> rows;
            for (size_t i = 0; i < list.size(); ++i)
                rows[list[i]] = {vec[i], dis[i + 1], sim[i + 1]};
            if (pass == 0) {
                first = rows;
                firstOut = r.out;
                continue;
            }
            EXPECT_EQ(rows, first) << run.query;
            for (const char* line : {"[Main]: fewer levels loaded", "NOT loaded."})
                EXPECT_EQ(r.out.find(line) == std::string::npos,
                          firstOut.find(line) == std::string::npos)
                    << run.query << ": " << line;
        }
        // The entry of another level count is the skipped one.
        const std::string other = run.list[0];
        EXPECT_EQ(first[other][0], kSkipped) << run.query;
        EXPECT_NE(first[run.query][0], kSkipped) << run.query;
    }
    // The first entry of the focus list has fewer levels: the line is printed.
    WriteText(d + "/fq.txt", "fq.dsf\nfa.dsf\n");
    ProgRun r = RunProg(d, "quallex", "fa.dsf fq.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("[Main]: fewer levels loaded   2<  3. Not impl. yet, scuzi.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(FileLines(d + "/Mes/Vec.txt")[0], kSkipped);
}

// The three result files are one set: when the third cannot replace its
// earlier file, the first two keep their earlier bytes, no temporary file
// stays, and the message names the file.
TEST(Quallex, FailedThirdFileLeavesTheEarlierSet) {
    std::string d = Folder("qx_resset");
    WriteText(d + "/two.txt", "a.dsc\nb.dsc\n");
    ProgRun r = RunProg(d, "quallex", "a.dsc two.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<uint8_t> vec = kt::ReadBytes(d + "/Mes/Vec.txt");
    const std::vector<uint8_t> dis = kt::ReadBytes(d + "/Mes/MesDtyDis.txt");
    ASSERT_EQ(remove((d + "/Mes/MesDtySim.txt").c_str()), 0);
    ASSERT_EQ(mkdir((d + "/Mes/MesDtySim.txt").c_str(), 0700), 0);
    r = RunProg(d, "quallex", "a.dsc img.txt");  // three entries: other tables
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(After(r.out, "[quallex]"),
              "[quallex] could not replace Mes/MesDtySim.txt: it is a folder. Nothing of the set "
              "was replaced.\n");
    EXPECT_EQ(kt::ReadBytes(d + "/Mes/Vec.txt"), vec);
    EXPECT_EQ(kt::ReadBytes(d + "/Mes/MesDtyDis.txt"), dis);
    EXPECT_NE(system(("ls -a '" + d + "/Mes' | grep -q tmp").c_str()), 0);
    // With the folder gone the run replaces the whole set.
    ASSERT_EQ(rmdir((d + "/Mes/MesDtySim.txt").c_str()), 0);
    r = RunProg(d, "quallex", "a.dsc img.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(FileLines(d + "/Mes/Vec.txt").size(), 3u);
    EXPECT_EQ(FileLines(d + "/Mes/MesDtySim.txt").size(), 4u);
}

TEST(Quallex, PrmsPrintsParametersAndSelection) {
    std::string d = Folder("qx_prms");
    ProgRun r = RunProg(d, "quallex", "fa.dsf foc.txt --prms");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("----------   Parameters used   ----------\n"
                         "Parameters changed:\nTotal List:\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(After(r.out, "EndOfProgram.\n-----  Ensemble selection -----\ncnt     1\n"), "");
    EXPECT_NE(r.out.find("bndg    0\npaar    0\n"), std::string::npos);
}

TEST(Quallex, RefusalsWriteNoResult) {
    std::string d = Folder("qx_refuse");
    WriteText(d + "/empty.txt", "");
    WriteText(d + "/gone.txt", "a.dsc\nnosuch.dsc\n");
    WriteText(d + "/imgfoc.txt", "a.dsc\nfa.dsf\nb.dsc\n");
    WriteText(d + "/focimg.txt", "fa.dsf\na.dsc\nfb.dsf\n");
    WriteText(d + "/imgfoclast.txt", "a.dsc\nfa.dsf\n");
    std::string lng(255, 'q');
    WriteText(d + "/" + lng, "");
    struct Case {
        const char* what;
        std::string args;
        std::string out;  // the end of standard output
    } cases[] = {
        {"missing query", "nosuch.dsc img.txt", "cannot find file nosuch.dsc\n"},
        {"missing list", "a.dsc nolist.txt", "cannot find file nolist.txt\n"},
        {"missing parameter file", "a.dsc img.txt PrmMtchX.txt",
         "cannot find file PrmMtchX.txt\n"},
        {"missing list entry", "a.dsc gone.txt",
         "file nosuch.dsc does not exist - quitting (line 2 of gone.txt)\n"},
        {"empty list", "a.dsc empty.txt", "list file empty.txt names no file. Aborted\n"},
        {"mixed kinds", "a.dsc foc.txt",
         "v_DmtcVecFormat: combination vec/vef not implemented:\n"
         "\t use either two image files (vec) or two focus files (veF)\n"},
        // The pairing compares the query with the last list file only; an
        // entry of the other kind is refused by its reader.
        {"focus entry in an image list", "a.dsc imgfoc.txt",
         "li_Desc: fa.dsf is not an image descriptor file (typ=11)\n"},
        {"image entry in a focus list", "fa.dsf focimg.txt",
         "l_FocVecToAbs: a.dsc is not a focus descriptor file (typ=10)\n"},
        // The last entry decides the pairing: it is named.
        {"focus entry last in an image list", "a.dsc imgfoclast.txt",
         "quallex: list entry 2 (fa.dsf) is a focus descriptor file, the query a.dsc is an "
         "image descriptor file:\nv_DmtcVecFormat: combination vec/vef not implemented:\n"
         "\t use either two image files (vec) or two focus files (veF)\n"},
        {"result over a parameter file", "a.dsc img.txt x Mes/PrmMtch2.txt",
         "result file Mes/PrmMtch2.txt holds \"PrmMtch\" in its name: refused, it would "
         "overwrite a parameter file\n"},
        {"result folder missing", "a.dsc img.txt Mes/none/r.txt",
         "folder Mes/none/ of the result file Mes/none/r.txt does not exist or is not "
         "writable. Aborted\n"},
        {"single type", "a.dsc img.txt --dty skl",
         "Revise: [main] single desc type not implemented.\n"},
        {"long name", "a.dsc " + lng, "name of 255 characters exceeds 254: " + lng + "\n"},
        {"long result name", "a.dsc img.txt Mes/" + std::string(506, 'r'),
         "name of 510 characters exceeds 509: Mes/" + std::string(506, 'r') + "\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "quallex", c.args);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(Last(r.out, c.out.size()), c.out) << c.what << ": " << r.out;
        EXPECT_FALSE(Exists(d + "/Mes/Vec.txt")) << c.what;
        EXPECT_FALSE(Exists(d + "/Mes/MesDtyDis.txt")) << c.what;
        EXPECT_FALSE(Exists(d + "/Mes/MesDtySim.txt")) << c.what;
    }
}

// Every entry that is not matched is named on one line with both level
// counts; a run in which no entry at all could be matched writes nothing and
// ends with exit 1, one with some matched keeps exit 0.
TEST(Quallex, UnmatchedEntriesNamedAndNoMatchIsNoSuccess) {
    std::string d = Folder("qx_nomatch");
    WriteText(d + "/none.txt", "d.dsc\n");
    WriteText(d + "/fnone.txt", "fq.dsf\nf4.dsf\n");
    WriteText(d + "/fsome.txt", "fq.dsf\nfb.dsf\nf4.dsf\n");
    struct Case {
        const char* args;
        int code;
        std::string lines;  // the lines naming unmatched entries, and the end
    } cases[] = {
        {"a.dsc none.txt", 1,
         "VODRfll: list entry 1 (d.dsc) holds 4 levels, the query 3: not matched (-2).\n"
         "quallex: no entry of none.txt could be matched: none holds the query's 3 levels. "
         "Nothing written. Aborted\n"},
        {"fa.dsf fnone.txt", 1,
         "VODRfll: list entry 1 (fq.dsf) holds 2 levels, the query 3: not matched (-2).\n"
         "VODRfll: list entry 2 (f4.dsf) holds 4 levels, the query 3: not matched (-2).\n"
         "quallex: no entry of fnone.txt could be matched: none holds the query's 3 levels. "
         "Nothing written. Aborted\n"},
        {"fa.dsf fsome.txt", 0,
         "VODRfll: list entry 1 (fq.dsf) holds 2 levels, the query 3: not matched (-2).\n"
         "VODRfll: list entry 3 (f4.dsf) holds 4 levels, the query 3: not matched (-2).\n"},
    };
    for (const Case& c : cases) {
        for (const char* f : {"Vec.txt", "MesDtyDis.txt", "MesDtySim.txt"})
            remove((d + "/Mes/" + f).c_str());
        ProgRun r = RunProg(d, "quallex", c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        std::string said;
        for (const std::string& l : Lines(r.out))
            if (l.rfind("VODRfll:", 0) == 0) said += l + "\n";
        said += After(r.out, "quallex: no entry");
        EXPECT_EQ(said, c.lines) << c.args << "\n" << r.out;
        EXPECT_EQ(Exists(d + "/Mes/Vec.txt"), c.code == 0) << c.args;
        EXPECT_EQ(Exists(d + "/Mes/MesDtySim.txt"), c.code == 0) << c.args;
    }
    EXPECT_EQ(FileLines(d + "/Mes/Vec.txt")[2], kSkipped);
}

// A result file that is one of the run's inputs, under any name or link, is
// refused before matching: exit 1, every input and no result written.
TEST(Quallex, InputsAreNeverResultFiles) {
    std::string d = Folder("qx_inputs");
    ASSERT_EQ(system(("mkdir -p '" + d + "/Mesures' '" + d + "/Mes' && cp '" + d + "/b.dsc' '" + d +
                      "/Mesures/b.dsc' && ln -s ../a.dsc '" + d + "/Mes/q.lnk' && ln '" + d +
                      "/c.dsc' '" + d + "/Mes/c.hard' && ln -s ../PrmMtchA.txt '" + d +
                      "/Mes/p.lnk'")
                         .c_str()),
              0);
    WriteText(d + "/PrmMtchA.txt", "Cnt.wLen 3\n");
    WriteText(d + "/Mes_list.txt", "a.dsc\nMesures/b.dsc\nc.dsc\n");
    WriteText(d + "/Mes/MesDtyDis.txt", "a.dsc\nb.dsc\n");
    struct Case {
        const char* args;
        const char* said;
    } cases[] = {
        {"a.dsc Mes_list.txt Mesures/b.dsc",
         "result file Mesures/b.dsc is list entry 2 (Mesures/b.dsc)"},
        {"a.dsc Mes_list.txt Mesures/../Mesures/b.dsc",
         "result file Mesures/../Mesures/b.dsc is list entry 2 (Mesures/b.dsc)"},
        {"a.dsc Mes_list.txt Mes/c.hard", "result file Mes/c.hard is list entry 3 (c.dsc)"},
        {"a.dsc Mes_list.txt Mes_list.txt",
         "result file Mes_list.txt is the list file Mes_list.txt"},
        {"a.dsc Mes_list.txt Mes/q.lnk", "result file Mes/q.lnk is the query a.dsc"},
        {"a.dsc Mes_list.txt PrmMtchA.txt Mes/p.lnk",
         "result file Mes/p.lnk is the parameter file PrmMtchA.txt"},
        {"a.dsc Mes/MesDtyDis.txt",
         "result file Mes/MesDtyDis.txt is the list file Mes/MesDtyDis.txt"},
    };
    const std::vector<std::string> kept = {"a.dsc", "Mesures/b.dsc", "c.dsc", "Mes_list.txt",
                                           "PrmMtchA.txt", "Mes/MesDtyDis.txt"};
    std::vector<std::string> before;
    for (const std::string& f : kept) before.push_back(Slurp(d + "/" + f));
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "quallex", c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(After(r.out, "result file"),
                  std::string(c.said) +
                      ": refused, the run would overwrite its own input. Aborted\n")
            << c.args;
        EXPECT_EQ(r.out.find("quallex: Matching"), std::string::npos) << c.args;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(Slurp(d + "/" + kept[i]), before[i]) << c.args << ": " << kept[i];
        EXPECT_FALSE(Exists(d + "/Mes/Vec.txt")) << c.args;
    }
    // A result file that does not exist yet is fine, beside the inputs.
    ProgRun r = RunProg(d, "quallex", "a.dsc Mes_list.txt Mesures/new.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(FileLines(d + "/Mesures/new.txt").size(), 3u);
}

TEST(Quallex, QueryNotLoadedStops) {
    std::string d = Folder("qx_unloaded");
    WriteUnloadable(d + "/small.dsf");
    WriteText(d + "/small.txt", "small.dsf\n");
    ProgRun r = RunProg(d, "quallex", "small.dsf small.txt");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(After(r.out, "nLevFocLoaded"),
              "nLevFocLoaded 3 > nLevAllocatedAbs 1. NOT loaded.\n"
              "[main] small.dsf not loaded. Aborted\n");
    EXPECT_FALSE(Exists(d + "/Mes/Vec.txt"));
}

TEST(Quallex, MesMustBeAWritableFolder) {
    std::string d = Folder("qx_mesfile");
    WriteText(d + "/Mes", "not a folder\n");
    ProgRun r = RunProg(d, "quallex", "a.dsc img.txt");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(After(r.out, "folder Mes"), "folder Mes is not a writable folder. Aborted\n");
    EXPECT_EQ(Slurp(d + "/Mes"), "not a folder\n");
}

// A folder that cannot be looked at (here a link that leads to itself on
// the way; an I/O error or a stale handle alike) is neither missing nor
// unwritable: the run stops naming the folder and why the look failed, and
// writes nothing.
TEST(Quallex, FolderThatCannotBeLookedAtSaysSo) {
    struct Case {
        const char* what;
        const char* loop;  // the link to itself
        const char* args;
        const char* out;
    } cases[] = {
        {"Mes", "Mes", "a.dsc img.txt",
         "could not look at folder Mes: Too many levels of symbolic links. Aborted\n"},
        {"result folder", "loop", "a.dsc img.txt loop/Out/Mes_r1.txt",
         "could not look at folder loop/Out/: Too many levels of symbolic links. Aborted\n"},
    };
    for (const Case& c : cases) {
        std::string d = Folder(std::string("qx_unseen_") + c.loop);
        ASSERT_EQ(symlink(c.loop, (d + "/" + c.loop).c_str()), 0) << c.what;
        ProgRun r = RunProg(d, "quallex", c.args);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(After(r.out, "could not look"), c.out) << c.what << ": " << r.out;
        EXPECT_FALSE(Exists(d + "/Mes/Vec.txt")) << c.what;
    }
}

// The permission check of a result folder that fails for another reason
// than the rights or a read-only file system (an I/O error, a stale handle)
// is a look that failed: said as such, nothing written. One that says no
// (a read-only file system) says the folder is not writable.
TEST(Quallex, FolderWhosePermissionCheckFailsSaysSo) {
    struct Case {
        int err;
        const char* out;
    } cases[] = {
        {EIO, "could not look at folder Mes: Input/output error. Aborted\n"},
        {ESTALE, "could not look at folder Mes: Stale file handle. Aborted\n"},
        {EROFS, "folder Mes is not a writable folder. Aborted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strerror(c.err));
        std::string d = Folder("qx_access");
        mkdir((d + "/Mes").c_str(), 0755);
        ProgRun r = RunProgFailing(d, "quallex", {"a.dsc", "img.txt"}, AccessChecks(), c.err);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(After(r.out, c.err == EROFS ? "folder Mes" : "could not look"), c.out) << r.out;
        EXPECT_FALSE(Exists(d + "/Mes/Vec.txt"));
    }
}

// The names in a folder, hidden ones too.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> v;
    DIR* d = opendir(dir.c_str());
    if (!d) return v;
    for (dirent* e = readdir(d); e; e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) v.insert(e->d_name);
    closedir(d);
    return v;
}

// The overall table and the two per-type tables are three files: a result
// file that is one of the per-type tables (by name, by a path that leads
// there, by a link) or a folder is refused before the list is read, and
// nothing is written or changed.
TEST(Quallex, ResultFileThatIsATableOrAFolderRefused) {
    std::string d = Folder("qx_resname");
    ASSERT_EQ(system(("mkdir -p '" + d + "/Mes/dir' '" + d + "/Mesures' && ln -s dir '" + d +
                      "/Mes/dir.lnk' && ln -s Mes '" + d + "/Mes2'")
                         .c_str()),
              0);
    const std::string kTable = ": refused, the overall results need a file of their own. Aborted\n";
    const std::string kFolder = " is a folder: refused, the overall results need a file. Aborted\n";
    struct Case {
        const char* res;
        std::string said;
        bool needsTables;  // the name leads to a table only once the tables exist
    } cases[] = {
        {"Mes/MesDtySim.txt", "result file Mes/MesDtySim.txt is the per-type table "
                              "Mes/MesDtySim.txt" + kTable, false},
        {"Mes/MesDtyDis.txt", "result file Mes/MesDtyDis.txt is the per-type table "
                              "Mes/MesDtyDis.txt" + kTable, false},
        {"./Mes/../Mes/MesDtySim.txt", "result file ./Mes/../Mes/MesDtySim.txt is the per-type "
                                       "table Mes/MesDtySim.txt" + kTable, false},
        {"Mes/dir/../MesDtyDis.txt", "result file Mes/dir/../MesDtyDis.txt is the per-type "
                                     "table Mes/MesDtyDis.txt" + kTable, false},
        // The folder of the tables under a second name: one folder by device
        // and inode, whether or not the table exists yet.
        {"Mes2/MesDtySim.txt", "result file Mes2/MesDtySim.txt is the per-type table "
                               "Mes/MesDtySim.txt" + kTable, false},
        {"Mes/sim.lnk", "result file Mes/sim.lnk is the per-type table Mes/MesDtySim.txt" + kTable,
         true},
        {"Mes/dis.hard",
         "result file Mes/dis.hard is the per-type table Mes/MesDtyDis.txt" + kTable, true},
        {"Mes/dir", "result file Mes/dir" + kFolder, false},
        {"Mes/", "result file Mes/" + kFolder, false},
        {"Mes/dir.lnk", "result file Mes/dir.lnk" + kFolder, false},
        {"Mesures", "result file Mesures" + kFolder, false},
    };
    // Without earlier tables, then with a whole earlier set and the links.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            ProgRun r = RunProg(d, "quallex", "a.dsc img.txt");
            ASSERT_EQ(r.code, 0) << r.out;
            ASSERT_EQ(system(("cd '" + d + "/Mes' && ln -s MesDtySim.txt sim.lnk && ln " +
                              "MesDtyDis.txt dis.hard")
                                 .c_str()),
                      0);
        }
        const std::set<std::string> before = Names(d + "/Mes");
        std::map<std::string, std::string> bytes;
        for (const char* f : {"Vec.txt", "MesDtyDis.txt", "MesDtySim.txt"})
            if (Exists(d + "/Mes/" + f)) bytes[f] = Slurp(d + "/Mes/" + f);
        for (const Case& c : cases) {
            if (c.needsTables && pass == 0) continue;
            ProgRun r = RunProg(d, "quallex", std::string("a.dsc img.txt ") + c.res);
            EXPECT_EQ(r.code, 1) << pass << " " << c.res << "\n" << r.out;
            EXPECT_EQ(r.out, c.said) << pass << " " << c.res;
            EXPECT_EQ(Names(d + "/Mes"), before) << pass << " " << c.res;
            EXPECT_EQ(Names(d + "/Mesures"), std::set<std::string>()) << c.res;
            for (const auto& b : bytes) EXPECT_EQ(Slurp(d + "/Mes/" + b.first), b.second) << c.res;
        }
    }
}

// Names that a set replacement makes or keeps beside its files (kept
// earlier files, temporary files, the folder's lock and journal, under their
// name or a link) are refused as result files before the list is read: a
// later run would take the file for one of them.
TEST(Quallex, ResultFileNamedLikeASetsOwnNameRefused) {
    std::string d = Folder("qx_sidename");
    ProgRun first = RunProg(d, "quallex", "a.dsc img.txt");
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(system(("cd '" + d + "/Mes' && ln -s .kontur.lock lock.lnk").c_str()), 0);
    const std::string kLater = ": refused, a later run would take it for one. Aborted\n";
    struct Case {
        const char* res;
        const char* as;
    } cases[] = {
        {"Mes/.kontur-MesDtyDis.txt.keptAbCdEf", "a file kept by a run replacing a set"},
        {"Mes/.kontur-Vec.txt.keptAb12Cd", "a file kept by a run replacing a set"},
        {"Mes/.kontur-MesDtySim.txt.tmpAbCdEf", "a temporary file"},
        {"Mes/.kontur.lock", "the lock of a folder's result sets"},
        {"Mes/.kontur.journal", "the journal of a folder's result sets"},
        {"Mes/lock.lnk", "the lock of a folder's result sets"},
    };
    const std::set<std::string> before = Names(d + "/Mes");
    std::map<std::string, std::string> bytes;
    for (const std::string& f : before) bytes[f] = Slurp(d + "/Mes/" + f);
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "quallex", std::string("a.dsc img.txt ") + c.res);
        EXPECT_EQ(r.code, 1) << c.res << "\n" << r.out;
        EXPECT_EQ(r.out, std::string("result file ") + c.res + " is named as " + c.as + kLater);
        EXPECT_EQ(Names(d + "/Mes"), before) << c.res;
        for (const auto& b : bytes) EXPECT_EQ(Slurp(d + "/Mes/" + b.first), b.second) << c.res;
    }
}

// The full path of a folder of the test.
std::string Full(const std::string& dir) {
    char buf[PATH_MAX];
    return realpath(dir.c_str(), buf) ? buf : dir;
}

// A run killed after the first rename of its set, whose result file lies
// outside Mes/, is settled by the next run whatever its result file: the
// earlier tables come back, named, and nothing stays beside them. A user's
// file named like a kept earlier file of the old kind (Vec.txt.prev) is
// an ordinary file, even as the query. A journal that cannot be read whole
// is refused before matching, nothing touched.
TEST(Quallex, KilledSetSettledByARunWithAnotherResultFile) {
    std::string d = Folder("qx_settleother");
    ASSERT_EQ(mkdir((d + "/Out").c_str(), 0700), 0);
    ProgRun first = RunProg(d, "quallex", "a.dsc img.txt Out/Mes_r1.txt");
    ASSERT_EQ(first.code, 0) << first.out;
    const std::string mes = Full(d + "/Mes"), out = Full(d + "/Out");
    const std::string earlier = Slurp(out + "/Mes_r1.txt");
    // The killed run: Out/Mes_r1.txt renamed (its earlier file kept), the
    // per-type tables not yet (their temporary files left); its journal
    // names them from Mes/.
    const std::vector<kt::setTarget> killed = {
        {"../Out/Mes_r1.txt", ".kontur-Mes_r1.txt.tmpAb12Cd", "Out/Mes_r1.txt"},
        {"MesDtyDis.txt", ".kontur-MesDtyDis.txt.tmpAb12Cd", "Mes/MesDtyDis.txt"},
        {"MesDtySim.txt", ".kontur-MesDtySim.txt.tmpAb12Cd", "Mes/MesDtySim.txt"},
    };
    const std::string at[3] = {out + "/Mes_r1.txt", mes + "/MesDtyDis.txt", mes + "/MesDtySim.txt"};
    for (int i = 0; i < 3; ++i)
        WriteText(at[i].substr(0, at[i].rfind('/') + 1) + killed[(size_t)i].tmp, "killed\n");
    kt::WriteJournal(mes + "/.kontur.journal", kt::SetJournal(mes + "/", killed));
    ASSERT_EQ(rename(at[0].c_str(), (out + "/" + u_KeptNameOf(killed[0].tmp)).c_str()), 0);
    ASSERT_EQ(rename((out + "/" + killed[0].tmp).c_str(), at[0].c_str()), 0);
    WriteText(d + "/two.txt", "a.dsc\nb.dsc\n");
    ProgRun r = RunProg(d, "quallex", "c.dsc two.txt Mes/other.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("[quallex] a run that was killed while replacing a set of files left "
                         "it mixed: the earlier set is restored, Out/Mes_r1.txt put back.\n"
                         "[quallex] Mes/.kontur-MesDtyDis.txt.tmpAb12Cd removed: left by a writer "
                         "that was killed\n"
                         "[quallex] Mes/.kontur-MesDtySim.txt.tmpAb12Cd removed: left by a writer "
                         "that was killed\n"),
              0u)
        << r.out;
    EXPECT_EQ(Slurp(out + "/Mes_r1.txt"), earlier);
    EXPECT_EQ(Names(out), std::set<std::string>{"Mes_r1.txt"});
    EXPECT_EQ(Names(mes), (std::set<std::string>{".kontur.lock", "MesDtyDis.txt",
                                                   "MesDtySim.txt", "other.txt"}));
    // The next run finds nothing to settle.
    r = RunProg(d, "quallex", "a.dsc img.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("killed"), std::string::npos) << r.out;

    // A query named Mes/Vec.txt.prev is the user's file, in nobody's way.
    ASSERT_EQ(symlink("../a.dsc", (mes + "/Vec.txt.prev").c_str()), 0);
    r = RunProg(d, "quallex", "Mes/Vec.txt.prev img.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Slurp(mes + "/Vec.txt.prev"), Slurp(d + "/a.dsc"));
    ASSERT_EQ(unlink((mes + "/Vec.txt.prev").c_str()), 0);

    // A journal cut short: named and refused, nothing touched.
    std::vector<uint8_t> cut = kt::SetJournal(mes + "/", killed);
    cut.resize(cut.size() - 4);
    kt::WriteJournal(mes + "/.kontur.journal", cut);
    const std::string vec = Slurp(mes + "/Vec.txt");
    r = RunProg(d, "quallex", "a.dsc img.txt");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out, "[quallex] the journal Mes/.kontur.journal of a run replacing a set of files "
                     "cannot be read whole (it is not whole): refused, nothing touched. It names "
                     "Out/Mes_r1.txt, Out/.kontur-Mes_r1.txt.tmpAb12Cd, "
                     "Out/.kontur-Mes_r1.txt.keptAb12Cd, Out/.kontur-Mes_r1.txt.kept2Ab12Cd, "
                     "Mes/MesDtyDis.txt, Mes/.kontur-MesDtyDis.txt.tmpAb12Cd, "
                     "Mes/.kontur-MesDtyDis.txt.keptAb12Cd, Mes/.kontur-MesDtyDis.txt.kept2Ab12Cd, "
                     "Mes/MesDtySim.txt, Mes/.kontur-MesDtySim.txt.tmpAb12Cd, "
                     "Mes/.kontur-MesDtySim.txt.keptAb12Cd, Mes/.kontur-MesDtySim.txt.kept2Ab12Cd. "
                     "Check those files, copy Out/Mes_r1.txt, Mes/MesDtyDis.txt, Mes/MesDtySim.txt "
                     "to names of your own (a run replaces these tables), then move it away.\n");
    EXPECT_EQ(Slurp(mes + "/Vec.txt"), vec);
    EXPECT_EQ(Names(mes), (std::set<std::string>{".kontur.journal", ".kontur.lock",
                                                   "MesDtyDis.txt", "MesDtySim.txt", "Vec.txt",
                                                   "other.txt"}));
}

// Files a user keeps beside the results, named like the names the system
// keeps there or once kept (FIFOs among them), and a list entry reached
// through a link with such names beside it, survive quallex and sembrin
// byte for byte and are in nobody's way; a FIFO at the journal's name is
// refused at once, before anything is matched, and nothing is touched.
TEST(Quallex, UsersFilesBesideTheResultsSurvive) {
    std::string d = Folder("qx_userfiles");
    ASSERT_EQ(mkdir((d + "/Mes").c_str(), 0700), 0);
    const std::vector<std::string> user = {
        "notes.txt", "notes.txt.prev", "report.tmp2024ab", "a", "a.noprev", "b.prev",
        "x.prev", "q.dsc.noprev", "q.dsc.prev", "Vec.txt.noprev", "NNspcCnt12.noprev",
        "MesDtySim.txt.tmpAbCdEf", "kontur.journal"};
    for (const std::string& u : user) WriteText(d + "/Mes/" + u, "mine: " + u + "\n");
    ASSERT_EQ(symlink("../b.dsc", (d + "/Mes/q.dsc").c_str()), 0);
    ASSERT_EQ(system(("cd '" + d + "/Mes' && mkfifo Vec.txt.prev NNspcCnt12.prev").c_str()), 0);
    WriteText(d + "/linked.txt", "a.dsc\nMes/q.dsc\n");
    struct Case {
        const char* prog;
        const char* args;
    } cases[] = {
        {"quallex", "a.dsc img.txt"},
        {"quallex", "a.dsc linked.txt Mes/r2.txt"},
        {"quallex", "Mes/q.dsc img.txt"},
        {"sembrin", "a.dsc b.dsc"},
        {"sembrin", "a.dsc Mes/q.dsc"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, c.prog, c.args, 20);
        EXPECT_EQ(r.code, 0) << c.prog << " " << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("killed"), std::string::npos) << r.out;
        for (const std::string& u : user)
            EXPECT_EQ(Slurp(d + "/Mes/" + u), "mine: " + u + "\n") << c.prog << " " << c.args;
        EXPECT_EQ(Slurp(d + "/Mes/q.dsc"), Slurp(d + "/b.dsc"));
        EXPECT_TRUE(Exists(d + "/Mes/Vec.txt.prev") && Exists(d + "/Mes/NNspcCnt12.prev"));
    }

    struct InWay {
        const char* make;  // in Mes/
        const char* prog;
        const char* args;
        const char* said;
    } inWay[] = {
        {"mkfifo .kontur.journal", "quallex", "a.dsc img.txt",
         "[quallex] the journal Mes/.kontur.journal of a run replacing a set of files cannot be "
         "read whole (it is a FIFO): refused, nothing touched. Move it away.\n"},
        {"rm -f .kontur.lock && mkfifo .kontur.lock", "sembrin", "a.dsc b.dsc",
         "[sembrin] Mes/.kontur.lock is a FIFO, not a plain file: the folder cannot be locked. "
         "Nothing of the set was replaced.\n"},
    };
    for (const InWay& c : inWay) {
        ASSERT_EQ(system(("cd '" + d + "/Mes' && " + c.make).c_str()), 0) << c.make;
        const std::set<std::string> before = Names(d + "/Mes");
        // A run that blocked on the FIFO would be ended after 20 s, not end with 1.
        ProgRun r = RunProg(d, c.prog, c.args, 20);
        EXPECT_EQ(r.code, 1) << c.make << "\n" << r.out;
        EXPECT_EQ(r.out, c.said) << c.make;
        EXPECT_EQ(Names(d + "/Mes"), before) << c.make;
        const std::string made = std::string(c.make).substr(std::string(c.make).rfind(' ') + 1);
        ASSERT_EQ(unlink((d + "/Mes/" + made).c_str()), 0) << made;
    }
}

// Starts quallex in dir without waiting for it; standard output and error go
// to .out.<tag> and .err.<tag> there.
pid_t StartQuallex(const std::string& dir, const std::string& args, const std::string& tag) {
    const std::string cmd = "cd '" + dir + "' && exec '" KONTUR_BIN "/quallex' " + args +
                            " > .out." + tag + " 2> .err." + tag + " < /dev/null";
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}

int ExitCode(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st); }

// Two runs writing the set of one folder at once (two queries against two
// lists) take turns at the folder's lock: the test holds Mes/.kontur.lock
// until both wait for it, each saying so on a line of its own, so both go
// on together. Both end with exit 0, and the folder holds one run's whole
// set and nothing else: no kept files, no journal, no temporary files.
TEST(Quallex, TwoRunsAtOnceLeaveOneWholeSet) {
    std::string d = Folder("qx_twoatonce");
    WriteText(d + "/two.txt", "a.dsc\nb.dsc\n");
    const std::string args[2] = {"a.dsc img.txt", "c.dsc two.txt"};
    const char* const tables[3] = {"Vec.txt", "MesDtyDis.txt", "MesDtySim.txt"};
    // Each run's set, written alone.
    std::vector<std::string> alone[2];
    for (int k = 0; k < 2; ++k) {
        ProgRun r = RunProg(d, "quallex", args[k]);
        ASSERT_EQ(r.code, 0) << args[k] << "\n" << r.out;
        for (const char* t : tables) alone[k].push_back(Slurp(d + "/Mes/" + t));
    }
    ASSERT_NE(alone[0][1], alone[1][1]);  // "3 7" against "2 7"
    for (const char* t : tables) ASSERT_EQ(remove((d + "/Mes/" + t).c_str()), 0) << t;

    const std::string lockPath = d + "/Mes/.kontur.lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
    // Nothing stops the test between the start of the runs and their end,
    // so that no run is left waiting at the lock.
    pid_t pid[2] = {StartQuallex(d, args[0], "0"), StartQuallex(d, args[1], "1")};
    int st[2] = {-1, -1};
    bool ended[2] = {pid[0] <= 0, pid[1] <= 0};
    EXPECT_FALSE(ended[0] || ended[1]) << "could not start the runs";
    const std::string waiting = "[quallex] waiting for Mes/.kontur.lock, held by another run\n";
    auto bothWait = [&] {
        for (int k = 0; k < 2; ++k)
            if (Slurp(d + "/.out." + std::to_string(k)).find(waiting) == std::string::npos)
                return false;
        return true;
    };
    // A run that ends before is a failure (it did not wait for the lock, or
    // it stopped).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!bothWait() && !ended[0] && !ended[1] && std::chrono::steady_clock::now() < deadline) {
        for (int k = 0; k < 2; ++k) ended[k] = waitpid(pid[k], &st[k], WNOHANG) == pid[k];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(bothWait()) << "both runs should wait at the lock";
    // Held a moment longer: a run that does not wait would rename now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int k = 0; k < 2; ++k)
        if (!ended[k]) ended[k] = waitpid(pid[k], &st[k], WNOHANG) == pid[k];
    EXPECT_FALSE(ended[0] || ended[1]) << "a run ended while the lock was held";
    EXPECT_FALSE(Exists(d + "/Mes/Vec.txt")) << "a run renamed while the lock was held";
    close(lockFd);
    for (int k = 0; k < 2; ++k) {
        if (!ended[k]) {
            EXPECT_EQ(waitpid(pid[k], &st[k], 0), pid[k]);
        }
    }

    for (int k = 0; k < 2; ++k) {
        const std::string out = Slurp(d + "/.out." + std::to_string(k));
        const std::string err = Slurp(d + "/.err." + std::to_string(k));
        EXPECT_EQ(ExitCode(st[k]), 0) << args[k] << "\n" << out;
        EXPECT_EQ(out.find("killed"), std::string::npos) << args[k] << "\n" << out;
        EXPECT_EQ(out.find(waiting), 0u) << args[k] << "\n" << out;
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
    }
    EXPECT_EQ(Names(d + "/Mes"), (std::set<std::string>{".kontur.lock", "MesDtyDis.txt",
                                                         "MesDtySim.txt", "Vec.txt"}));
    std::vector<std::string> now;
    for (const char* t : tables) now.push_back(Slurp(d + "/Mes/" + t));
    EXPECT_TRUE(now == alone[0] || now == alone[1])
        << now[0] << "\n" << now[1] << "\n" << now[2];
}

// A copy of program prog of the build that the second user (nobody) may
// run. The build may lie under a folder that user cannot enter (a checkout
// in a folder of root's alone), so the program is copied to a folder of the
// scratch space that every user may read, the scratch space made passable
// but not readable. An empty path when it cannot be copied.
std::string SecondUserCopy(const std::string& prog) {
    const std::string bin = kt::TempPath("second_user_bin");
    const std::string path = bin + "/" + prog;
    const std::vector<uint8_t> b = kt::ReadBytes(KONTUR_BIN "/" + prog);
    if (b.empty() || chmod(kt::TempPath("").c_str(), 0711) != 0) return "";
    if (mkdir(bin.c_str(), 0755) != 0 && errno != EEXIST) return "";
    if (chmod(bin.c_str(), 0755) != 0) return "";
    kt::WriteBytes(path, b);
    if (chmod(path.c_str(), 0755) != 0 || kt::ReadBytes(path) != b) return "";
    return path;
}

// Why the second user cannot run the program at path from folder dir, as
// the file system answers for that user; empty when it can.
std::string SecondUserCannotRun(const std::string& path, const std::string& dir) {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
        // The cause in the exit status: 100 + errno for the program, 200 + errno for the folder.
        if (access(path.c_str(), X_OK) != 0) _exit(100 + (errno < 100 ? errno : 0));
        if (chdir(dir.c_str()) != 0) _exit(200 + (errno < 56 ? errno : 0));
        _exit(0);
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return "no process to become the second user in";
    const int c = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (c == 0) return "";
    if (c < 100) return "cannot become the second user (65534)";
    const std::string why = c % 100 ? strerror(c % 100) : "refused";
    return c < 200 ? "the second user (65534) cannot run " + path + ": " + why
                   : "the second user (65534) cannot enter " + dir + ": " + why;
}

// Why a test cannot run quallex as the second user ("" when it can), its
// copy for that user in *path. A copy that cannot be made fails the test.
std::string SecondUserQuallex(std::string* path) {
    if (geteuid() != 0) return "needs to run as a second user";
    *path = SecondUserCopy("quallex");
    if (path->empty()) {
        ADD_FAILURE() << "no copy of quallex for the second user";
        return "no copy of quallex for the second user";
    }
    // Every folder from / down to the scratch space must let the second user
    // pass, else (TMPDIR in a folder of root's alone) no folder is shared.
    return SecondUserCannotRun(*path, kt::TempPath(""));
}

// Runs the program at path (SecondUserCopy) in dir as the second user
// (nobody) with the given argument text; where the test cannot become that
// user, code is -1.
ProgRun RunAsSecondUser(const std::string& path, const std::string& dir, const std::string& args) {
    ProgRun r;
    if (geteuid() != 0) return r;
    const std::string cmd = "cd '" + dir + "' && '" + path + "' " + args + " < /dev/null";
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // The output files are opened before the user changes: the folder is not theirs.
        const int o = open((dir + "/.out.second").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open((dir + "/.err.second").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(124);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)nullptr);
        _exit(127);
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return r;
    r.code = ExitCode(st);
    r.out = Slurp(dir + "/.out.second");
    r.err = Slurp(dir + "/.err.second");
    return r;
}

// Two users sharing a working folder, the second one (nobody) after the
// first (root, under umask 077): in a plain shared folder, or one shared
// through a group both users are in (chgrp, then mode 2770), the second
// user's run replaces the first one's tables, as mv would let it; in a
// sticky one it is refused before any matching, naming the file and its
// owner, with nothing changed.
TEST(Quallex, SecondUserOfASharedFolder) {
    std::string quallex;
    const std::string cannot = SecondUserQuallex(&quallex);
    if (!cannot.empty()) GTEST_SKIP() << cannot;
    struct Case {
        const char* name;
        mode_t mode;  // of Mes/
        gid_t group;  // of Mes/: the first user's own, or the second user's (nogroup)
    } cases[] = {
        {"plain shared folder", 0777, 0},
        {"group folder", 02770, 65534},
        {"sticky folder", 01777, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool sticky = (c.mode & S_ISVTX) != 0;
        const std::string d = Folder(sticky ? "qx_sticky" : c.group ? "qx_group" : "qx_shared");
        ASSERT_EQ(chmod(d.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((d + "/Mes").c_str(), 0700), 0);
        ASSERT_EQ(chown((d + "/Mes").c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod((d + "/Mes").c_str(), c.mode), 0);
        ProgRun first = RunProg(d, "quallex", "a.dsc img.txt");
        ASSERT_EQ(first.code, 0) << first.out;
        ASSERT_EQ(system(("cd '" + d + "/Mes' && chmod 600 Vec.txt && chmod 600 .kontur.lock")
                             .c_str()),
                  0);  // as a run under umask 077 left them
        ASSERT_EQ(system(("cd '" + d + "' && umask 077 && '" KONTUR_BIN
                          "/quallex' a.dsc img.txt > /dev/null")
                             .c_str()),
                  0);
        std::map<std::string, std::string> before;
        for (const std::string& n : Names(d + "/Mes")) before[n] = Slurp(d + "/Mes/" + n);
        const ProgRun r = RunAsSecondUser(quallex, d, "c.dsc img.txt");
        if (!sticky) {
            EXPECT_EQ(r.code, 0) << r.out << r.err;
            EXPECT_EQ(r.out.find("[quallex]"), std::string::npos) << r.out;
            EXPECT_EQ(Names(d + "/Mes"), (std::set<std::string>{".kontur.lock", "MesDtyDis.txt",
                                                                 "MesDtySim.txt", "Vec.txt"}));
            for (const char* t : {"Vec.txt", "MesDtyDis.txt", "MesDtySim.txt"}) {
                struct stat st;  // the second user's files now
                EXPECT_EQ(stat((d + "/Mes/" + t).c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, 65534u) << t;
            }
        } else {
            EXPECT_EQ(r.code, 1) << r.out << r.err;
            EXPECT_EQ(r.out, "[quallex] could not replace Mes/Vec.txt: it belongs to another user "
                             "(0, root), and its folder Mes/ is sticky: there only that user, the "
                             "folder's owner or root may replace it. Nothing of the set was "
                             "replaced.\n");
            std::map<std::string, std::string> after;
            for (const std::string& n : Names(d + "/Mes")) after[n] = Slurp(d + "/Mes/" + n);
            EXPECT_EQ(after, before);
        }
    }
}

// The second user (nobody) in a working folder whose Mes/ the first user's
// run made private (mode 0700) is stopped before anything is read, told
// whose folder it is and how it is shared; a folder only its group may also
// write, a group the second user is not in, keeps the plain stop. Mes/ is
// left as it was.
TEST(Quallex, SecondUserMeetsAPrivateMes) {
    std::string quallex;
    const std::string cannot = SecondUserQuallex(&quallex);
    if (!cannot.empty()) GTEST_SKIP() << cannot;
    struct Case {
        mode_t mode;  // of Mes/ after the first run (0 leaves it as that run made it)
        const char* said;
    } cases[] = {
        {0,
         "folder Mes is not a writable folder: it belongs to another user (0, root) and only its "
         "owner may write it. Run as that user, or have them open it to you (a folder both may "
         "write, not sticky: chmod 0777 Mes, or chgrp GROUP Mes && chmod 2770 Mes with a GROUP "
         "both of you are in). Aborted\n"},
        {0770, "folder Mes is not a writable folder. Aborted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? "group folder" : "private folder");
        const std::string d = Folder(c.mode ? "qx_mesgroup" : "qx_mesprivate");
        ASSERT_EQ(chmod(d.c_str(), 0755), 0);
        ProgRun first = RunProg(d, "quallex", "a.dsc img.txt");
        ASSERT_EQ(first.code, 0) << first.out;
        struct stat st;
        ASSERT_EQ(stat((d + "/Mes").c_str(), &st), 0);
        ASSERT_EQ(st.st_mode & 07777, 0700u);  // as the first run made it
        if (c.mode) {  // group root, which the second user is not in
            ASSERT_EQ(chown((d + "/Mes").c_str(), 0, 0), 0);
            ASSERT_EQ(chmod((d + "/Mes").c_str(), c.mode), 0);
        }
        std::map<std::string, std::string> before;
        for (const std::string& n : Names(d + "/Mes")) before[n] = Slurp(d + "/Mes/" + n);
        const ProgRun r = RunAsSecondUser(quallex, d, "c.dsc img.txt");
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        EXPECT_EQ(r.out, c.said);
        std::map<std::string, std::string> after;
        for (const std::string& n : Names(d + "/Mes")) after[n] = Slurp(d + "/Mes/" + n);
        EXPECT_EQ(after, before);
    }
}

// A list entry whose reading stops (a file cut short) is named with its line
// in the list, blank lines counted; a path on two lines by the first, and the
// query by its path alone. The offset is where the cut file ends.
TEST(Quallex, DamagedEntryNamedWithItsLine) {
    std::string d = Folder("qx_cutentry");
    ASSERT_EQ(mkdir((d + "/Mes").c_str(), 0700), 0);
    const std::vector<uint8_t> img = kt::ReadBytes(d + "/a.dsc");
    const std::vector<uint8_t> foc = kt::ReadBytes(d + "/fb.dsf");
    ASSERT_EQ(img.size(), 4034u);
    kt::WriteBytes(d + "/cut.dsc", std::vector<uint8_t>(img.begin(), img.begin() + 94));
    kt::WriteBytes(d + "/Mes/cut2.dsc", std::vector<uint8_t>(img.begin(), img.end() - 5));
    kt::WriteBytes(d + "/cut.dsf", std::vector<uint8_t>(foc.begin(), foc.begin() + 200));
    WriteText(d + "/cut.txt", "a.dsc\n\nb.dsc\n  \ncut.dsc\n");
    WriteText(d + "/twice.txt", "Mes/cut2.dsc\r\na.dsc\r\n\r\nMes/cut2.dsc\r\n");
    WriteText(d + "/foccut.txt", "\nfa.dsf\ncut.dsf\n");
    WriteText(d + "/query.txt", "a.dsc\n");
    WriteText(d + "/self.txt", "a.dsc\ncut.dsc\n");
    struct Case {
        const char* args;
        std::string said;  // the end of standard output
    } cases[] = {
        // The contour attributes of level 0 begin at byte 87: 7 of their first
        // 12 bytes are there.
        {"a.dsc cut.txt",
         "cut.dsc (line 5 of cut.txt): [r_CntAtt cnt] short read at byte 87: 1 of 3 items of 4 "
         "bytes (the file ends there).\n"},
        // The closing record of 17 bytes begins at byte 4013 of 4034; 5 are missing.
        {"a.dsc twice.txt",
         "Mes/cut2.dsc (line 1 of twice.txt): [r_ImgZug] short read at byte 4013: 16 of 17 items "
         "of 1 bytes (the file ends there).\n"},
        {"fa.dsf foccut.txt",
         "cut.dsf (line 3 of foccut.txt): [r_DescAttHead] short read at byte 198: 0 of 1 items of "
         "4 bytes (the file ends there).\n"},
        {"cut.dsc query.txt",
         "cut.dsc: [r_CntAtt cnt] short read at byte 87: 1 of 3 items of 4 bytes (the file ends "
         "there).\n"},
        {"cut.dsc self.txt",
         "cut.dsc (the query; line 2 of self.txt): [r_CntAtt cnt] short read at byte 87: 1 of 3 "
         "items of 4 bytes (the file ends there).\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "quallex", c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(Last(r.out, c.said.size()), c.said) << c.args << ": " << r.out;
        EXPECT_FALSE(Exists(d + "/Mes/Vec.txt")) << c.args;
    }
}

}  // namespace
