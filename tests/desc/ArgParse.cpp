// Positional argument helpers: parameter-file recognition, the collection
// reconnaissance, too few arguments for every helper (argument vectors exactly
// argc long, so a read past argc shows under the address sanitizer), range
// checks, fold and category assertions, and the usage texts.
#include "A_ANF/Params/ArgParse.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "A_ANF/PPP/TextFile.h"
#include "testutil/TestUtil.h"

namespace {

// Owns the texts; argv() has exactly argc entries (no terminating null).
struct Args {
    // Pointers in p point into the strings of s, so s must not change after construction.
    std::vector<std::string> s;
    std::vector<char*> p;
    // "prog" is inserted before any pointer is taken, so no later change to s moves a string p
    // points to; argc counts it, as argv[0] is the program name.
    Args(std::initializer_list<std::string> a) : s(a) {
        s.insert(s.begin(), "prog");
        for (auto& x : s) p.push_back(&x[0]);
    }
    int argc() const { return (int)p.size(); }
    char** argv() { return p.data(); }
};

// Creates a one-byte file so that existence checks on the path pass.
std::string Touch(const std::string& name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, {'x'});
    return p;
}

// ArgReconG is global and each call only adds flags and paths, so it is reset wherever a test
// checks flags that earlier calls could have set.
void ResetRecon() { ArgReconG = stuArgReconn(); }

}  // namespace

TEST(ArgPrmFile, RecognisesDescAndMatchFiles) {
    ResetRecon();
    // A PrmDesc argument sets the general and descriptor flags and keeps the path; PrmMtch does
    // the same for matching.
    EXPECT_EQ(uu_ArgContainsPrmStr("run/PrmDesc_a.txt"), 1);
    EXPECT_STREQ(ArgReconG.pthPrmDesc, "run/PrmDesc_a.txt");
    EXPECT_EQ(ArgReconG.bPrm, 1);
    EXPECT_EQ(ArgReconG.bPrmDesc, 1);
    EXPECT_EQ(ArgReconG.bPrmMtch, 0);
    EXPECT_EQ(uu_ArgContainsPrmStr("x_PrmMtch.txt"), 1);
    EXPECT_STREQ(ArgReconG.pthPrmMtch, "x_PrmMtch.txt");
    EXPECT_EQ(ArgReconG.bPrmMtch, 1);
    ResetRecon();
    EXPECT_EQ(uu_ArgContainsPrmStr("prmdesc.txt"), 0);  // case-sensitive
    EXPECT_EQ(uu_ArgContainsPrmStr("image.png"), 0);
    EXPECT_EQ(ArgReconG.bPrm, 0);
}

TEST(ArgPrmFile, Refusals) {
    EXPECT_STOP(uu_ArgContainsPrmStr("PrmOther.txt"), 1,
                "could not read parameter file PrmOther.txt: \\(either non existent or wrong "
                "name\\)\n\tShould be called either \\*PrmMtch\\* or \\*PrmDesc\\*");
    // 248 + 7 = 255 characters are refused while 247 + 7 = 254 are accepted and copied whole.
    std::string longDesc = std::string(248, 'a') + "PrmDesc";  // 255 characters
    EXPECT_STOP(uu_ArgContainsPrmStr(longDesc.c_str()), 1, "255 characters refused");
    std::string fits = std::string(247, 'a') + "PrmDesc";     // 254 characters
    ResetRecon();
    EXPECT_EQ(uu_ArgContainsPrmStr(fits.c_str()), 1);
    EXPECT_EQ(std::string(ArgReconG.pthPrmDesc), fits);
    Args a{std::string(300, 'b')};
    // The length check applies to argument 1, here 300 characters long.
    EXPECT_STOP(uu_ArgPrmFileCheck(1, a.argc(), a.argv()), 1, "300 characters refused");
}

TEST(ArgReconn, DatabaseModeChecksOnlyLaterArguments) {
    ResetRecon();
    std::string prm = Touch("run_PrmMtch.txt");
    // A numeric first argument selects collection mode; the parameter file among the later
    // arguments is recorded, and a missing one stops the run.
    Args a{"7", "1", "2", prm};
    u_ArgReconn(a.argc(), a.argv());
    EXPECT_EQ(ArgReconG.bColl, 1);
    EXPECT_EQ(ArgReconG.bNum[2], 1);
    EXPECT_EQ(std::string(ArgReconG.pthPrmMtch), prm);
    Args missing{"7", "1", "2", "gone_PrmMtch.txt"};
    EXPECT_STOP(u_ArgReconn(missing.argc(), missing.argv()), 1, "Should be called either");
}

TEST(ArgReconn, FileModeAndTooFewArguments) {
    ResetRecon();
    Args few{"a", "b"};
    u_ArgReconn(few.argc(), few.argv());  // fewer than three arguments: nothing
    EXPECT_EQ(ArgReconG.bNum[0], 0);
    std::string f1 = Touch("one.dsc"), f2 = Touch("two.dsc");
    // Two existing file names select file mode with no parameter file; a missing second file stops
    // the run.
    Args ok{f1, f2, "out"};
    u_ArgReconn(ok.argc(), ok.argv());
    EXPECT_EQ(ArgReconG.bColl, 0);
    EXPECT_EQ(ArgReconG.bPrm, 0);
    Args bad{f1, "nowhere.dsc", "out"};
    EXPECT_STOP(u_ArgReconn(bad.argc(), bad.argv()), 1, "u_ArgReconn: cannot find file nowhere.dsc\n");
}

TEST(ArgReconn, Collection) {
    ResetRecon();
    Args none{};
    EXPECT_STOP(u_ArgReconnColl(none.argc(), none.argv()), 1,
                "Version 1.20\nRequires a text file with a list of filepaths:\n");
    // A numeric argument selects a collection, while a non-numeric name must be an existing list
    // file.
    Args num{"100"};
    u_ArgReconnColl(num.argc(), num.argv());
    EXPECT_EQ(ArgReconG.bColl, 1);
    Args miss{"list.txt"};
    EXPECT_STOP(u_ArgReconnColl(miss.argc(), miss.argv()), 1, "cannot find file list.txt");
    EXPECT_EQ(u_ArgContainsStr("abcPrmX", "PrmX"), 1);
    EXPECT_EQ(u_ArgContainsStr("abc", "PrmX"), 0);
}

TEST(ArgFiles, TooFewArgumentsAndChecks) {
    Args none{};
    uint8_t bs = 9;
    EXPECT_STOP(u_ArgImgFina(none.argc(), none.argv()), 1, "reqs img filename\n");
    EXPECT_STOP(u_ArgImgFinaSave(none.argc(), none.argv(), &bs), 1, "reqs img filename \\[bSave optional\\]");
    EXPECT_STOP(u_ArgImgPathDescXtr(none.argc(), none.argv()), 1,
                "an image folder and a descriptor folder\nExample: progname c:/imgbase/images/");
    EXPECT_STOP(u_ArgImgNameDescXtr(none.argc(), none.argv()), 1, "specify a single image and a descriptor folder");
    EXPECT_STOP(u_Arg2FileNames(none.argc(), none.argv()), 1, "specify two image names");
    EXPECT_STOP(u_ArgImgNameFileOut(none.argc(), none.argv()), 1, "Requires at least 2 arguments:\n");
    std::string img = Touch("img.png");
    Args save{img, "1"};
    // The save flag is 1 when given as 1 and falls back to 0 when absent.
    u_ArgImgFinaSave(save.argc(), save.argv(), &bs);
    EXPECT_EQ(bs, 1);
    Args noSave{img};
    u_ArgImgFinaSave(noSave.argc(), noSave.argv(), &bs);
    EXPECT_EQ(bs, 0);
    // The temporary folder serves as an existing folder; appending nodir/ gives one that does not
    // exist.
    std::string dir = kt::TempPath("");
    Args nameDir{img, dir};
    u_ArgImgNameDescXtr(nameDir.argc(), nameDir.argv());
    Args dirs{dir, dir + "nodir/"};
    EXPECT_STOP(u_ArgImgPathDescXtr(dirs.argc(), dirs.argv()), 1, "does not exist");
    // An output name needs a folder part with a slash; a name inside an existing folder is
    // accepted.
    Args out{img, "noslash.dsc"};
    EXPECT_STOP(u_ArgImgNameFileOut(out.argc(), out.argv()), 1,
                "Scusi: output file name not correct.\n\t: no file parts detected\n\tslash missing");
    Args outOk{img, dir + "x.dsc"};
    u_ArgImgNameFileOut(outOk.argc(), outOk.argv());
}

TEST(ArgColl, TooFewArgumentsPrintTheTable) {
    Args none{};
    Args db{"7"};
    int a = 0, b = 0, c = 0;
    // Several helpers append the database table, so their messages end with its first entry.
    EXPECT_STOP(u_ArgCollNum(none.argc(), none.argv(), &a), 1, "reqs number\n5    OLT1");
    EXPECT_STOP(u_ArgImgNo(none.argc(), none.argv()), 1, "specify an image number");
    EXPECT_STOP(u_ArgImgNoSave(none.argc(), none.argv(), &a), 1, "specify an image number");
    EXPECT_STOP(u_ArgCollImg(db.argc(), db.argv(), &a), 1, "fewer than 3 arguments:\n5    OLT1");
    EXPECT_STOP(u_ArgCollImg2(db.argc(), db.argv(), &a, &b), 1, "reqs two images, ie. progname 7 0 1");
    EXPECT_STOP(u_ArgCollImgArgInt(db.argc(), db.argv(), &a, &b), 1, "reqs 3 arguments");
    EXPECT_STOP(u_ArgCollSave(none.argc(), none.argv(), &a), 1, "YORK");
    EXPECT_STOP(u_ArgCollCntTypSave(db.argc(), db.argv(), &a, &b), 1, "reqs contour type E \\[1..5\\] \\(rdg-gew\\)");
    EXPECT_STOP(u_ArgCollPthSave(db.argc(), db.argv(), &a, &b), 1,
                "arg 1: database  E \\[7,10,...\\]\narg 2: path type");
    EXPECT_STOP(u_ArgCollBonTypSave(db.argc(), db.argv(), &a, &b), 1, "reqs boundary type E \\[14..\\]");
    EXPECT_STOP(u_ArgCollDscTypCatFold(db.argc(), db.argv(), &a, &b, &c), 1, "fold and category no.");
    EXPECT_STOP(u_ArgCollDscTypFold(db.argc(), db.argv(), &a, &b), 1,
                "Version 1.20\nreqs dbas, contour type.*\nzB  progname 7 4 1  \\(OLTO, skelet, fold\\)5    OLT1");
    EXPECT_STOP(u_ArgCollFold(none.argc(), none.argv(), &a), 1, "reqs collection/database \\(ixFold optional\\)");
    EXPECT_STOP(u_ArgCollFoldNum(db.argc(), db.argv(), &a, &b), 1, "ixFold and ixNum");
    EXPECT_STOP(u_ArgCatgSave(db.argc(), db.argv(), &a, &b), 1, "reqs ixCat and bSave");
    EXPECT_STOP(u_ArgCatgLev(db.argc(), db.argv(), &a, &b, &c), 1, "reqs category and level");
}

TEST(ArgColl, ValuesAndDefaults) {
    int a = -5, b = -5, c = -5;
    Args db{"7"};
    // With only the database given, fold and number default to 1 and the database is returned.
    EXPECT_EQ(u_ArgCollFold(db.argc(), db.argv(), &a), 7);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(u_ArgCollNum(db.argc(), db.argv(), &a), 7);
    EXPECT_EQ(a, 1);
    Args two{"10", "4"};
    EXPECT_EQ(u_ArgCollNum(two.argc(), two.argv(), &a), 10);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(u_ArgCollSave(two.argc(), two.argv(), &a), 10);
    EXPECT_EQ(a, 4);
    Args img{"100", "3", "8"};
    EXPECT_EQ(u_ArgCollImg2(img.argc(), img.argv(), &a, &b), 100);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 8);
    Args typ6{"7", "6"};
    EXPECT_EQ(u_ArgCollCntTypSave(typ6.argc(), typ6.argv(), &a, &b), 7);
    EXPECT_EQ(a, 6);  // accepted although the message names [1..5]
    // The save flag defaults to 0 when the third argument is missing.
    EXPECT_EQ(b, 0);
    Args typ7{"7", "7", "1"};
    EXPECT_STOP(u_ArgCollCntTypSave(typ7.argc(), typ7.argv(), &a, &b), 1,
                "u_ArgCollCntTypSsave: reqs contour type E \\[1..5\\] \\(is 7\\)");
    Args pth{"7", "2"};
    // Path type must be 0 or 1, boundary type at least 14, descriptor type 1..22, and folds 1..10.
    EXPECT_STOP(u_ArgCollPthSave(pth.argc(), pth.argv(), &a, &b), 1, "path type E \\[0,1\\] \\(is 2\\)");
    Args bon{"7", "13"};
    EXPECT_STOP(u_ArgCollBonTypSave(bon.argc(), bon.argv(), &a, &b), 1, "\\(is 13\\)");
    Args dtf{"7", "41", "1"};
    EXPECT_STOP(u_ArgCollDscTypFold(dtf.argc(), dtf.argv(), &a, &b), 1, "desc type E \\[1..22\\] \\(is 41\\)");
    Args dtf2{"7", "22", "11"};
    EXPECT_STOP(u_ArgCollDscTypFold(dtf2.argc(), dtf2.argv(), &a, &b), 1, "reqs fold E \\[1..10\\] \\(is 11\\)");
    Args dtcf{"7", "4", "12", "50"};
    EXPECT_STOP(u_ArgCollDscTypCatFold(dtcf.argc(), dtcf.argv(), &a, &b, &c), 1,
                "u_ArgCollDscTypCatFold: reqs fold E \\[1..10\\] \\(is 50\\)");
    Args dtcf0{"7", "4", "0", "3"};
    EXPECT_STOP(u_ArgCollDscTypCatFold(dtcf0.argc(), dtcf0.argv(), &a, &b, &c), 1, "it is 0");
    Args fold11{"7", "11"};
    EXPECT_STOP(u_ArgCollFold(fold11.argc(), fold11.argv(), &a), 1, "reqs fold E \\[1..10\\] \\(is 11\\)");
    Args one{"12"};
    EXPECT_EQ(u_ArgImgNo(one.argc(), one.argv()), 12);
    // u_ArgImgNo takes exactly one argument; two are refused.
    EXPECT_STOP(u_ArgImgNo(two.argc(), two.argv()), 1, "specify an image number");
}

TEST(ArgColl, SaveWithFolders) {
    int bs = 9;
    std::string dir = kt::TempPath("");
    Args one{dir};
    EXPECT_STOP(u_ArgCollSave(one.argc(), one.argv(), &bs), 1, "YORK");  // needs the second folder
    Args two{dir, dir};
    // With two existing folders the helper returns 0 and clears the save flag.
    EXPECT_EQ(u_ArgCollSave(two.argc(), two.argv(), &bs), 0);
    EXPECT_EQ(bs, 0);
    Args missing{dir, dir + "none/"};
    EXPECT_STOP(u_ArgCollSave(missing.argc(), missing.argv(), &bs), 1, "does not exist");
}

TEST(ArgCatg, CategoryAndLevel) {
    int catg = 0, lev = 0, bs = 5;
    Args cl{"12", "3"};
    u_ArgCatgLev(cl.argc(), cl.argv(), &catg, &lev, &bs);
    EXPECT_EQ(catg, 12);
    EXPECT_EQ(lev, 3);
    // The save flag changes only when a third argument is given.
    EXPECT_EQ(bs, 5);  // no third argument: unchanged
    Args cls{"12", "3", "1"};
    u_ArgCatgLev(cls.argc(), cls.argv(), &catg, &lev, &bs);
    EXPECT_EQ(bs, 1);
    Args lev10{"12", "10"};
    // Level 10 is not below NLEVS and aborts; category 100 aborts while 99 is accepted.
    EXPECT_ABORT(u_ArgCatgLev(lev10.argc(), lev10.argv(), &catg, &lev, &bs), "only < NLEVS possible");
    Args cat100{"100", "1"};
    EXPECT_ABORT(u_ArgCatgSave(cat100.argc(), cat100.argv(), &catg, &bs), "more than 100 categories\\?");
    Args cs{"99", "1"};
    u_ArgCatgSave(cs.argc(), cs.argv(), &catg, &bs);
    EXPECT_EQ(catg, 99);
}

TEST(ArgAssert, FoldsAndCategories) {
    // Valid folds are 0, 1..100, 200 and 300; the values just outside each range are refused with
    // the fold table.
    for (int ix : {0, 1, 57, 100, 200, 300}) assertIsFold(ix);
    for (int ix : {-1, 101, 250, 301}) {
        std::string msg = "fold no. ix = " + std::to_string(ix) +
                          " not valid\n0       no folds\n1-100   regular folding\n";
        EXPECT_STOP(assertIsFold(ix), 1, msg);
    }
    assertIsFoldReg(1);
    assertIsFoldReg(100);
    // Regular folds exclude 0; categories run from 1 to 50000.
    EXPECT_STOP(assertIsFoldReg(0), 1, "regular folding ix must be E \\[1..100\\], it is 0.");
    assertIsCatg(1);
    assertIsCatg(50000);
    EXPECT_STOP(assertIsCatg(50001), 1, "assertIsCatg: catg index must be E \\[1..50000\\]. it is 50001");
}

TEST(ArgUsage, Texts) {
    // Other tests match parts of these texts, so a change here must be carried into their expected
    // messages.
    EXPECT_EQ(kt::CaptureStdout([] { ExplainImgBase(3); }),
              "5    OLT1     [>2400 imags]\n7    OLTO     [  240 images]\n"
              "10   IndOut15 [ 4485 images]\n15   SILU\n17   SINR45   [31500 images]\n\n"
              "20   DOCUS\n30   PATCHES\n\n50   Indoor   [ 6694 images]\n"
              "52   NYU2     [ 1449 images]\n\n60   CamSDD30 [11000 images]\n\n"
              "80   RoboWenk [ ~900 frames]\n88   RoboWenk [    8 frames]\n"
              "800- RoboWenk [  10k frames]\n\n100  Cifar10  [60000 images]\n\n"
              "200  CityDaim [~ 180 images] Aachen\n201  CityDaim [~3000 images] All\n"
              "300-305           IDOL\n400-403, 410-413  YORK\n");
    EXPECT_EQ(kt::CaptureStdout(ExplainStim1img),
              "7 1, 7 2 (OLTO)\n100 1, 100 2 (Cif)\n200 1, 200 2 (CityDaim)\n300 1, 300 2 (IDOL)\n");
    EXPECT_EQ(kt::CaptureStdout(ExplainImgBasePlr),
              "1st param   database (see below)\n2nd param   cond 1\n3rd param   cond 2\n"
              "300 (IDOL)\n400 (YORK)\n");
    EXPECT_EQ(kt::CaptureStdout(ExplainImgBasePlrXsp), "300 (IDOL)\n301 \n302 \n303 \n400 (YORK)\n");
    EXPECT_EQ(kt::CaptureStdout(ExplainFold),
              "0       no folds\n1-100   regular folding\n200     validation set\n"
              "300     testing    set\n");
    EXPECT_EQ(kt::CaptureStdout(u_ExplColl),
              "Requires a text file with a list of filepaths:\n\t sarnuvo <file path> <output "
              "file>\nExample:\n\t sarnuvo FilePaths.txt HSTALL\n");
}
