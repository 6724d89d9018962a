// sembrin as a process in a scratch folder: the argument forms and usage, the
// refusals (missing file, mixed kinds, missing result folder, single type),
// the result blocks of a self-match and of a pair of different images, the
// dumps of the first direction, the parameter file and the options.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

const char* const kUsage =
    "Version 1.20\n"
    "Requires at least two (vector) filenames as arguments [.vec | .vef]:\n"
    "\t sembrin <file path> <file path>\n"
    "Example:\n"
    "\t sembrin Desc/img1.vec Desc/img2.vec\n";

// A folder with two image files (the second moved), two focus files and Mes/.
std::string Folder(const std::string& name, bool withMes = true) {
    std::string d = Scratch(name);
    WriteImage(d + "/a.dsc");
    WriteImage(d + "/b.dsc", 0.02f);
    WriteFocus(d + "/fa.dsf", 0, 96, 0, 128);
    WriteFocus(d + "/fb.dsf", 4, 96, 8, 128, 0.01f);
    if (withMes) mkdir((d + "/Mes").c_str(), 0700);
    return d;
}

TEST(Sembrin, UsageWithFewerThanTwoFiles) {
    std::string d = Scratch("sem_usage");
    for (const char* args : {"", "a.dsc"}) {
        ProgRun r = RunProg(d, "sembrin", args);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_EQ(r.out, kUsage) << args;
    }
}

TEST(Sembrin, MissingFilesAndMisplacedOption) {
    std::string d = Folder("sem_missing");
    struct Case {
        const char* args;
        const char* out;
    } cases[] = {
        {"a.dsc nosuch.dsc", "cannot find file nosuch.dsc\n"},
        {"nosuch.dsc a.dsc", "cannot find file nosuch.dsc\n"},
        {"a.dsc b.dsc PrmMtchNone.txt", "cannot find file PrmMtchNone.txt\n"},
        // An option before the files is taken as file 1.
        {"--verbose a.dsc b.dsc", "cannot find file --verbose\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "sembrin", c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

TEST(Sembrin, LongPathRefused) {
    std::string d = Folder("sem_long");
    std::string name(255, 'x');
    WriteText(d + "/" + name, "");
    ProgRun r = RunProg(d, "sembrin", "a.dsc " + name);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "path of 255 characters exceeds 254: " + name + "\n");
}

TEST(Sembrin, MixedKindsStopBeforeLoading) {
    std::string d = Folder("sem_mixed");
    for (const char* args : {"a.dsc fa.dsf", "fa.dsf a.dsc"}) {
        ProgRun r = RunProg(d, "sembrin", args);
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_EQ(r.out,
                  "v_DmtcVecFormat: combination vec/vef not implemented:\n"
                  "\t use either two image files (vec) or two focus files (veF)\n")
            << args;
    }
    EXPECT_FALSE(Exists(d + "/Mes/NNspcCnt12"));
}

// The dump folder is looked at before anything is loaded or matched.
TEST(Sembrin, StopsBeforeLoadingWithoutAFolderForTheDumps) {
    struct Case {
        const char* make;  // what stands at Mes
        const char* said;
    } cases[] = {
        {"", "sembrin: dump folder Mes: No such file or directory\n"},
        {"echo x > Mes", "sembrin: dump folder Mes is not a folder (a file)\n"},
        {"mkfifo Mes", "sembrin: dump folder Mes is not a folder (a FIFO)\n"},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::string d = Folder("sem_nomes" + std::to_string(k++), false);
        if (*c.make) {
            ASSERT_EQ(system(("cd '" + d + "' && " + c.make).c_str()), 0);
        }
        ProgRun r = RunProg(d, "sembrin", "a.dsc b.dsc");
        EXPECT_EQ(r.code, 1) << c.make;
        EXPECT_EQ(r.out, c.said) << c.make;
    }
}

// A dump folder that could not be looked at (a link loop on the way, the
// permission check failing with an I/O error or a stale handle) is neither
// missing nor unwritable: the run says it could not look at it, before
// anything is loaded, and writes nothing. The rights and a read-only file
// system still say it is not writable.
TEST(Sembrin, DumpFolderThatCannotBeLookedAtSaysSo) {
    struct Case {
        const char* what;
        int err;  // the permission check's error; 0: Mes is a link to itself
        const char* said;
    } cases[] = {
        {"link loop", 0, "sembrin: could not look at dump folder Mes: Too many levels of symbolic "
                         "links\n"},
        {"I/O error", EIO, "sembrin: could not look at dump folder Mes: Input/output error\n"},
        {"stale handle", ESTALE, "sembrin: could not look at dump folder Mes: Stale file handle\n"},
        {"read-only", EROFS, "sembrin: dump folder Mes is not writable: Read-only file system\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = Folder("sem_unseen", c.err != 0);
        if (c.err == 0) {
            ASSERT_EQ(symlink("Mes", (d + "/Mes").c_str()), 0);
        }
        ProgRun r = c.err ? RunProgFailing(d, "sembrin", {"a.dsc", "b.dsc"}, AccessChecks(), c.err)
                          : RunProg(d, "sembrin", "a.dsc b.dsc");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, c.said);
        EXPECT_FALSE(Exists(d + "/Mes/NNspcCnt12"));
    }
}

TEST(Sembrin, SelfMatchOfAnImage) {
    std::string d = Folder("sem_self");
    ProgRun r = RunProg(d, "sembrin", "a.dsc a.dsc");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("----------   sembrin: Matching   ----------\n"), std::string::npos);
    // Every type finds itself: distance 0; the similarity is the share of the
    // three levels that hold the type (radial signatures and straights: 2).
    EXPECT_EQ(After(r.out, "-----  desctypes"),
              "-----  desctypes  ----- [nDty 5]\n"
              "dty  dis       sim\n"
              "skl  0.000000  1.000000\n"
              "rsg  0.000000  0.666667\n"
              "arc  0.000000  1.000000\n"
              "str  0.000000  0.666667\n"
              "shp  0.000000  1.000000\n"
              "eodty.\n"
              "-----  img  -----\n"
              "dis 0.000000\n"
              "sim 1.000000\n"
              "eoimg.\n"
              "EndOfProgram.\n"
              "Prms Mtch: no file provided\n");
    EXPECT_NE(r.out.find("\n-----  MatchResults  -----\nnLevRes 3 1 0\n-----  12  -----\nDistSum:\n"
                         "SklDisSum12 0.000 0.000 0.000 \n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("-----  21  -----\nDistSum:\nSklDisSum21 "), std::string::npos);
    EXPECT_NE(r.out.find("-----  Ndsc  -----\nNdsc1:\nSklNdsc1    3    2    1 \n"),
              std::string::npos);
    for (const char* dump :
         {"NNspcCnt12", "NNspcRsg12", "NNspcArcGst12", "NNspcStrGst12", "NNspcShp12"})
        EXPECT_TRUE(Exists(d + "/Mes/" + dump)) << dump;
    EXPECT_FALSE(Exists(d + "/Mes/NNspcTtrg12"));
    EXPECT_FALSE(Exists(d + "/Mes/NNspcBndg12"));
    EXPECT_FALSE(Exists(d + "/Mes/NNspcCnt21"));
}

TEST(Sembrin, OverallResultIsThatOfTheContours) {
    std::string d = Folder("sem_pair");
    ProgRun r = RunProg(d, "sembrin", "a.dsc b.dsc");
    ASSERT_EQ(r.code, 0) << r.out;
    std::string skl = After(r.out, "\nskl  ");
    ASSERT_GE(skl.size(), 25u);
    std::string dis = skl.substr(6, 8), sim = skl.substr(16, 8);
    EXPECT_NE(dis, "0.000000");
    EXPECT_NE(After(r.out, "-----  img  -----\ndis " + dis + "\nsim " + sim + "\neoimg.\n"), "")
        << r.out;
}

TEST(Sembrin, NeighbourListsHoldTheLargerSide) {
    // File 1 is the larger image: its 300 contours on level 2 exceed what
    // lists sized for file 2 alone would hold; both directions run.
    std::string d = Folder("sem_capacity");
    WriteManyContours(d + "/big.dsc", 400, 400, 300);
    ProgRun r = RunProg(d, "sembrin", "big.dsc a.dsc");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("SklNdsc1    3    2  300 \n"), std::string::npos) << r.out;
    r = RunProg(d, "sembrin", "a.dsc big.dsc");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(Sembrin, EachSpaceTakesTheDepthOfItsFile) {
    // File 1 of depth 3 holds 195 radial signatures on level 2; a space of
    // file 2's depth 1 holds 192 there.
    std::string d = Folder("sem_depth");
    WriteDepth(d + "/deep.dsc", 3, 195);
    WriteDepth(d + "/flat.dsc", 1, 0);
    ProgRun r = RunProg(d, "sembrin", "deep.dsc flat.dsc");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("RsgNdsc1    2    1  195 \n"), std::string::npos) << r.out;
}

TEST(Sembrin, SelfMatchOfAFocus) {
    std::string d = Folder("sem_focus");
    ProgRun r = RunProg(d, "sembrin", "fa.dsf fa.dsf");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("nLevRes 3 0 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("-----  img  -----\ndis 0.000000\nsim 1.000000\neoimg.\n"),
              std::string::npos);
    r = RunProg(d, "sembrin", "fa.dsf fb.dsf");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(Sembrin, FileNotLoadedStops) {
    std::string d = Folder("sem_unloaded");
    WriteUnloadable(d + "/small.dsf");
    ProgRun r = RunProg(d, "sembrin", "small.dsf small.dsf");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("nLevFocLoaded 3 > nLevAllocatedAbs 1. NOT loaded.\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(After(r.out, "[main]"), "[main] small.dsf not loaded. Aborted\n");
    EXPECT_FALSE(Exists(d + "/Mes/NNspcCnt12"));
}

TEST(Sembrin, ParameterFileOnlyByName) {
    std::string d = Folder("sem_prm");
    WriteText(d + "/PrmMtchA.txt", "# contours only\nCnt.wLen 3\n");
    WriteText(d + "/other.txt", "Cnt.wLen 3\n");
    ProgRun r = RunProg(d, "sembrin", "a.dsc b.dsc PrmMtchA.txt");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("EndOfProgram.\nPrms Mtch by PrmMtchA.txt. # changes: 1\n"),
              std::string::npos);
    r = RunProg(d, "sembrin", "a.dsc b.dsc other.txt");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("EndOfProgram.\nPrms Mtch: no file provided\n"), std::string::npos);
    WriteText(d + "/PrmMtchBad.txt", "Cnt.wLen 3\nnokey 4\n");
    r = RunProg(d, "sembrin", "a.dsc b.dsc PrmMtchBad.txt");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("u_DmtcPrmSscanf: Cannot read parameter line num 1: nokey 4\n"),
              std::string::npos);
}

TEST(Sembrin, Options) {
    std::string d = Folder("sem_opts");
    ProgRun r = RunProg(d, "sembrin", "a.dsc b.dsc --prms --cntTolMtc 0.1 --nosuch");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("cntTolMtc 0.100\n"), std::string::npos);
    EXPECT_NE(r.err.find("nosuch"), std::string::npos);
    EXPECT_NE(r.out.find("----------   Parameters used   ----------\n"
                         "Tol  Cnt [nLev 3]: \t\t0.10  0.10  0.10  \n"
                         "Tol  Rsg [nLev 3]: \t\t0.02  0.04  0.06  \n"
                         "Tol  Arc [nLev 3]: \t\t0.02  0.04  0.06  \n"
                         "Tol  Str [nLev 3]: \t\t0.02  0.04  0.06  \n"),
              std::string::npos)
        << r.out;
    r = RunProg(d, "sembrin", "a.dsc b.dsc --dty skl");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("dty skl\n"), std::string::npos);
    EXPECT_EQ(After(r.out, "Revise:"), "Revise: [main] single desc type not implemented.\n");
}

// Bad parameter values stop the run before anything is matched: exit 1,
// no dump written, the message names the key and the value.
TEST(Sembrin, BadParameterValuesRefusedBeforeMatching) {
    std::string d = Folder("sem_badprm");
    WriteText(d + "/PrmMtchNeg.txt", "# bound\nCnt.disMax -1\n");
    WriteText(d + "/PrmMtchNan.txt", "Cnt.wLen nan\n");
    struct Case {
        const char* args;
        const char* out;  // the end of standard output
    } cases[] = {
        {"a.dsc a.dsc PrmMtchNeg.txt",
         "u_DmtcPrmSscanf: parameter line num 1 of PrmMtchNeg.txt: Cnt.disMax = -1 refused, the "
         "search bound must be a finite number above 0 (its root is taken): Cnt.disMax -1\n"},
        {"a.dsc a.dsc PrmMtchNan.txt",
         "u_DmtcPrmSscanf: parameter line num 0 of PrmMtchNan.txt: Cnt.wLen = nan refused, a "
         "weight must be a finite number of at least 0: Cnt.wLen nan\n"},
        {"a.dsc a.dsc --wgtPos nan",
         "u_DmtcArgParse: option --wgtPos nan refused, a weight must be a finite number of at "
         "least 0\n"},
        {"a.dsc a.dsc --cntTolMtc abc", "u_DmtcArgParse: option --cntTolMtc abc refused, not a number\n"},
        {"fa.dsf fb.dsf --wgtRGB -5",
         "u_DmtcArgParse: option --wgtRGB -5 refused, a weight must be a finite number of at "
         "least 0\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "sembrin", c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(After(r.out, "u_Dmtc"), c.out) << c.args;
        EXPECT_EQ(r.out.find("Matching"), std::string::npos) << c.args;
        EXPECT_FALSE(Exists(d + "/Mes/NNspcCnt12")) << c.args;
    }
    // A line whose value is no number keeps the default, with a warning.
    WriteText(d + "/PrmMtchWord.txt", "Cnt.wLen abc");
    ProgRun r = RunProg(d, "sembrin", "a.dsc a.dsc PrmMtchWord.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("u_DmtcPrmSscanf: warning: parameter line num 0 of PrmMtchWord.txt holds "
                         "no number as its second word, Cnt.wLen keeps 2: Cnt.wLen abc\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Prms Mtch by PrmMtchWord.txt. # changes: 1\n"), std::string::npos);
}

// Files that are no descriptor or parameter files: the message names the file
// and what is wrong with it.
TEST(Sembrin, WrongFilesNamed) {
    std::string d = Folder("sem_wrongfile");
    WriteText(d + "/empty.dsc", "");
    kt::WriteBytes(d + "/img.png", kt::ReadBytes(std::string(KONTUR_FIXTURES) + "/demo_img_a.png"));
    mkdir((d + "/PrmMtchDir").c_str(), 0700);
    WriteText(d + "/PrmMtchLast.txt", "# no line end after the key\nCnt.disMax 0");
    struct Case {
        const char* args;
        const char* out;
    } cases[] = {
        {"a.dsc Mes", "Mes is not a regular file (a folder); refused.\n"},
        {"empty.dsc a.dsc", "r_DescFileHead: empty.dsc is empty: not a descriptor file\n"},
        {"a.dsc img.png",
         "r_DescFileHead: header incorrect somehow. Perhaps wrong file passed\n"
         "r_DescFileHead: img.png is a PNG image, not a descriptor file\n"},
        {"a.dsc a.dsc PrmMtchDir", "PrmMtchDir is not a regular file (a folder); refused.\n"},
        // The last line is read although no line end follows it.
        {"a.dsc a.dsc PrmMtchLast.txt",
         "u_DmtcPrmSscanf: parameter line num 1 of PrmMtchLast.txt: Cnt.disMax = 0 refused, the "
         "search bound must be a finite number above 0 (its root is taken): Cnt.disMax 0\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "sembrin", c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(Last(r.out, strlen(c.out)), c.out) << c.args << ": " << r.out;
    }
}

// A stop while a file is loaded follows the loading notice, which ends
// without a line end: it begins the next line, whole.
TEST(Sembrin, ReadStopBeginsALineAfterTheLoadingNotice) {
    std::string d = Folder("sem_readstop");
    std::vector<uint8_t> b = kt::ReadBytes(d + "/a.dsc");
    kt::SetI32At(b, 30, 0x7fffffff);  // the contour count of level 0
    kt::WriteBytes(d + "/bad.dsc", b);
    ProgRun r = RunProg(d, "sembrin", "a.dsc bad.dsc");
    EXPECT_EQ(r.code, 1) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[lines.size() - 2], "li_Desc bad.dsc ") << r.out;
    EXPECT_EQ(lines.back(), "bad.dsc: r_CntSpc: contour count not matching.") << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

// A dump that is one of the run's inputs (a file to match or the parameter
// file, under any name or link) is refused before anything is loaded: exit 1,
// the input keeps its bytes and no dump is written.
TEST(Sembrin, DumpThatIsAnInputRefused) {
    std::string d = Folder("sem_ownin");
    const std::vector<uint8_t> img = kt::ReadBytes(d + "/a.dsc");
    const std::vector<uint8_t> moved = kt::ReadBytes(d + "/b.dsc");
    const std::vector<uint8_t> foc = kt::ReadBytes(d + "/fb.dsf");
    const std::string prm = "# a parameter file under a dump's name\nCnt.wLen 3\n";
    const std::string kRefused = ": refused, the run would overwrite its own input. Aborted\n";
    struct Case {
        const char* args;
        const char* dump;  // the input under a dump's name
        const char* link;  // "": it holds the bytes below; else a link ("=" hard) to that file
        const std::vector<uint8_t>* bytes;
        const char* said;
    } cases[] = {
        {"Mes/NNspcCnt12 a.dsc", "NNspcCnt12", "", &img,
         "dump Mes/NNspcCnt12 is the first file Mes/NNspcCnt12"},
        {"a.dsc Mes/../Mes/NNspcRsg12", "NNspcRsg12", "", &img,
         "dump Mes/NNspcRsg12 is the second file Mes/../Mes/NNspcRsg12"},
        {"fa.dsf Mes/NNspcArcGst12", "NNspcArcGst12", "", &foc,
         "dump Mes/NNspcArcGst12 is the second file Mes/NNspcArcGst12"},
        {"b.dsc a.dsc", "NNspcShp12", "=b.dsc", &moved,
         "dump Mes/NNspcShp12 is the first file b.dsc"},
        // The parameter file is known by its name: a link named so leads to the dump.
        {"a.dsc b.dsc PrmMtchL.txt", "NNspcStrGst12", "", nullptr,
         "dump Mes/NNspcStrGst12 is the parameter file PrmMtchL.txt"},
    };
    ASSERT_EQ(symlink("Mes/NNspcStrGst12", (d + "/PrmMtchL.txt").c_str()), 0);
    for (const Case& c : cases) {
        const std::string in = d + "/Mes/" + c.dump;
        if (c.link[0] == '=')
            ASSERT_EQ(link((d + "/" + (c.link + 1)).c_str(), in.c_str()), 0) << c.args;
        else if (c.bytes)
            kt::WriteBytes(in, *c.bytes);
        else
            WriteText(in, prm);
        ProgRun r = RunProg(d, "sembrin", c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_EQ(r.out, c.said + kRefused) << c.args;
        if (c.bytes) {
            EXPECT_EQ(kt::ReadBytes(in), *c.bytes) << c.args;
        } else {
            EXPECT_EQ(Slurp(in), prm) << c.args;
        }
        for (const char* dump :
             {"NNspcCnt12", "NNspcRsg12", "NNspcArcGst12", "NNspcStrGst12", "NNspcShp12"}) {
            if (dump != std::string(c.dump)) {
                EXPECT_FALSE(Exists(d + "/Mes/" + dump)) << dump;
            }
        }
        ASSERT_EQ(remove(in.c_str()), 0);
    }
}

// The dumps of a run are one set: when one cannot replace its earlier file,
// none of the earlier dumps is replaced and no temporary file stays.
TEST(Sembrin, FailedDumpLeavesTheEarlierSet) {
    std::string d = Folder("sem_dumpset");
    ProgRun r = RunProg(d, "sembrin", "a.dsc a.dsc");
    ASSERT_EQ(r.code, 0) << r.out;
    const char* names[] = {"NNspcCnt12", "NNspcRsg12", "NNspcArcGst12", "NNspcStrGst12"};
    std::vector<std::vector<uint8_t>> old;
    for (const char* n : names) old.push_back(kt::ReadBytes(d + "/Mes/" + n));
    ASSERT_EQ(remove((d + "/Mes/NNspcShp12").c_str()), 0);
    mkdir((d + "/Mes/NNspcShp12").c_str(), 0700);
    r = RunProg(d, "sembrin", "a.dsc b.dsc");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("[sembrin] could not replace Mes/NNspcShp12: it is a folder."),
              std::string::npos)
        << r.out;
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ(kt::ReadBytes(d + "/Mes/" + names[i]), old[i]) << names[i];
    EXPECT_EQ(system(("ls -A '" + d + "/Mes' | grep -q -e kontur- -e '\\.prev'").c_str()) == 0,
              false);
    // With the folder gone the moved pair replaces all five.
    ASSERT_EQ(rmdir((d + "/Mes/NNspcShp12").c_str()), 0);
    r = RunProg(d, "sembrin", "a.dsc b.dsc");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(kt::ReadBytes(d + "/Mes/NNspcCnt12"), old[0]);
    EXPECT_TRUE(Exists(d + "/Mes/NNspcShp12"));
}

// Runs "sembrin a.dsc b.dsc" in d with descriptor 1 on out (closed with -1)
// and SIGPIPE at its default, as a shell starts it; standard error goes to
// d/.stderr.
ProgRun RunOnOutput(const std::string& d, int out) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        const int err = open((d + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(d.c_str()) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
        if (out < 0)
            close(STDOUT_FILENO);
        else if (dup2(out, STDOUT_FILENO) < 0)
            _exit(127);
        execl(KONTUR_BIN "/sembrin", "sembrin", "a.dsc", "b.dsc", (char*)nullptr);
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ProgRun r;
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.err = Slurp(d + "/.stderr");
    return r;
}

// A run whose dissimilarity and similarity cannot be written to standard
// output (a full device, a pipe whose reader has gone, a closed descriptor)
// is no success: it says so on standard error and ends with status 1. Its
// dumps are written as by a run that could print.
TEST(Sembrin, FailedStandardOutputEndsWithOne) {
    std::string d = Folder("sem_stdout");
    ProgRun ok = RunProg(d, "sembrin", "a.dsc b.dsc");
    ASSERT_EQ(ok.code, 0) << ok.out;
    const char* dumps[] = {"NNspcCnt12", "NNspcRsg12", "NNspcArcGst12", "NNspcStrGst12",
                           "NNspcShp12"};
    std::vector<std::vector<uint8_t>> want;
    for (const char* n : dumps) want.push_back(kt::ReadBytes(d + "/Mes/" + n));
    int gone[2];
    ASSERT_EQ(pipe(gone), 0);
    close(gone[0]);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    struct Case {
        const char* name;
        int out;
        const char* why;
    } cases[] = {
        {"/dev/full", full, "No space left on device"},
        {"a pipe without reader", gone[1], "Broken pipe"},
        {"closed", -1, "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        for (const char* n : dumps) remove((d + "/Mes/" + n).c_str());
        ProgRun r = RunOnOutput(d, c.out);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, std::string("sembrin: write error on standard output: ") + c.why + "\n")
            << c.name;
        for (size_t i = 0; i < want.size(); i++)
            EXPECT_EQ(kt::ReadBytes(d + "/Mes/" + dumps[i]), want[i]) << c.name << " " << dumps[i];
    }
    close(gone[1]);
    close(full);
}

}  // namespace
