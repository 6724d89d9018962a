/*
 * Checks and unpacks the command-line arguments of the program's entry points, and stops the
 * process with a usage text when they do not fit. u_ArgReconn and u_ArgReconnColl fill the global
 * ArgReconG: whether the leading arguments are numbers, meaning a collection, or existing files,
 * and which later arguments name parameter files by holding "PrmDesc" or "PrmMtch". The u_ArgColl*
 * family returns atoi of argv[1] as the database number and writes further integers through
 * out-parameters after range checks. Failures end in u_Stop, StopLine, StopBase or exit(1), and
 * the Explain* functions print the tables shown with the usage lines.
 */
#include "A_ANF/Params/ArgParse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"

// Longest argument a 255-character field holds with its terminator.
static const size_t kArgMax = 254;

// Refuses any argument longer than 254 characters, so that the strcpy calls into the 255-char
// fields of ArgReconG and into the local buffer of uu_ArgPrmFileCheck stay within them.
static void ArgLenCheck(const char* arg, const char* src) {
    size_t n = strlen(arg);
    if (n > kArgMax) u_Stop("%s: argument of %zu characters refused (254 at most)\n", src, n);
}

// Flushes before exit(1) so the message is written out before the process ends.
[[noreturn]] static void StopLine(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
    exit(1);
}

// A usage line followed by the database table.
[[noreturn]] static void StopBase(const char* line) {
    // A null line is allowed; then only the database table is printed.
    if (line) printf("%s\n", line);
    ExplainImgBase(0);
    fflush(stdout);
    exit(1);
}

// ---------------------------------------------------------------- parameter files

int uu_ArgContainsPrmStr(const char* arg) {
    // Arguments without "Prm" return 0 at once and leave ArgReconG unchanged.
    if (!strstr(arg, "Prm")) return 0;
    ArgLenCheck(arg, "uu_ArgContainsPrmStr");
    // "PrmDesc" is tested first, so an argument holding both names counts as a descriptor file. A
    // later PrmDesc argument overwrites the path of an earlier one.
    if (strstr(arg, "PrmDesc")) {
        ArgReconG.bPrm = 1;
        ArgReconG.bPrmDesc = 1;
        strcpy(ArgReconG.pthPrmDesc, arg);
        return 1;
    }
    // An argument that holds "Prm" but neither known name stops here, because u_ArgExplPrmFile
    // does not return. Reaching the next line therefore means a matching file was named.
    if (!strstr(arg, "PrmMtch")) u_ArgExplPrmFile(arg);
    ArgReconG.bPrm = 1;
    ArgReconG.bPrmMtch = 1;
    strcpy(ArgReconG.pthPrmMtch, arg);
    return 1;
}

// Scans argv[from..argc-1]. An argument naming a parameter file must exist, or the process stops.
// Arguments without "Prm" are skipped.
void uu_ArgPrmFileCheck(int from, int argc, char** argv) {
    char buf[255];
    for (int i = from; i < argc; i++) {
        ArgLenCheck(argv[i], "uu_ArgPrmFileCheck");
        strcpy(buf, argv[i]);
        if (!uu_ArgContainsPrmStr(buf)) continue;
        if (!v_FileExists(buf)) u_ArgExplPrmFile(buf);
        if (ArgReconG.bPrmDesc && !ArgReconG.pthPrmDesc[0]) strcpy(ArgReconG.pthPrmDesc, buf);
        if (ArgReconG.bPrmMtch && !ArgReconG.pthPrmMtch[0]) strcpy(ArgReconG.pthPrmMtch, buf);
    }
}

// Never returns, since StopLine exits.
void u_ArgExplPrmFile(const char* path) {
    printf("u_ArgReconn: could not read parameter file %s: (either non existent or wrong name)\n",
           path);
    StopLine("\tShould be called either *PrmMtch* or *PrmDesc*");
}

// With fewer than 4 arguments, ArgReconG is left as it is.
void u_ArgReconn(int argc, char** argv) {
    if (argc < 4) return;
    for (int i = 0; i < 3; i++) ArgReconG.bNum[i] = (unsigned char)isNumber(argv[i + 1]);
    // Three numbers select collection mode, and parameter files are then looked for from argv[4]
    // on. Example: "prog 7 1 2 a_PrmMtch.txt" sets bNum to {1,1,1} and bColl to 1, and records
    // a_PrmMtch.txt as the matching file if it exists.
    if (ArgReconG.bNum[0] && ArgReconG.bNum[1] && ArgReconG.bNum[2]) {
        ArgReconG.bColl = 1;
        uu_ArgPrmFileCheck(4, argc, argv);
        return;
    }
    // In the other case argv[1] and argv[2] must be existing files, and the search for parameter
    // files starts at argv[3].
    for (int i = 1; i <= 2; i++)
        if (!v_FileExists(argv[i])) u_Stop("u_ArgReconn: cannot find file %s\n", argv[i]);
    uu_ArgPrmFileCheck(3, argc, argv);
}

// With no arguments, the version and the list-file usage are printed, then the process exits. A
// numeric first argument sets bColl; any other first argument must be an existing file.
void u_ArgReconnColl(int argc, char** argv) {
    if (argc < 2) {
        DispVersProg();
        u_ExplColl();
        fflush(stdout);
        exit(1);
    }
    if (isNumber(argv[1])) {
        ArgReconG.bColl = 1;
        return;
    }
    if (!v_FileExists(argv[1])) u_Stop("cannot find file %s\n", argv[1]);
}

// Gives 1 when pattern occurs anywhere in s, else 0.
int u_ArgContainsStr(const char* s, const char* pattern) { return strstr(s, pattern) != nullptr; }

// ---------------------------------------------------------------- files and folders

void u_ArgImgFina(int argc, char** argv) {
    if (argc < 2) StopLine("reqs img filename");
    u_CheckExistFile(argv[1]);
}

// bSave is atoi of argv[2], cut to uint8_t. A non-numeric text gives 0.
void u_ArgImgFinaSave(int argc, char** argv, uint8_t* bSave) {
    if (argc < 2) StopLine("reqs img filename [bSave optional]");
    u_CheckExistFile(argv[1]);
    *bSave = argc > 2 ? (uint8_t)atoi(argv[2]) : 0;
}

void u_ArgImgPathDescXtr(int argc, char** argv) {
    if (argc < 3) {
        printf("Requires two arguments: an image folder and a descriptor folder\n");
        StopLine("Example: progname c:/imgbase/images/ c:/imgbase/descriptors/  (include slashes "
                 "at end of folder!)");
    }
    u_CheckExistDir(argv[1]);
    u_CheckExistDir(argv[2]);
}

void u_ArgImgNameDescXtr(int argc, char** argv) {
    if (argc < 3) u_Stop("specify a single image and a descriptor folder");
    u_CheckExistFile(argv[1]);
    u_CheckExistDir(argv[2]);
}

void u_Arg2FileNames(int argc, char** argv) {
    if (argc < 3) u_Stop("specify two image names, e.g. progname c:/Base1/img0.jpg c:/Base2/img5.jpg");
    u_CheckExistFile(argv[1]);
    u_CheckExistFile(argv[2]);
}

void u_ArgImgNameFileOut(int argc, char** argv) {
    if (argc < 3) {
        printf("Requires at least 2 arguments:\n");
        printf("[progname] pathImg pathFileOut (pathFileOut needs to be a different directory)\n");
        u_Stop("Example:\n[progname]  c:/IMGdown/Base/Img0.jpg  c:/IMGdat/Base/dsc \n");
    }
    u_CheckExistFile(argv[1]);
    // u_FileParts sets bFnd only when the path holds a '/'. An output path without one stops the
    // process.
    stuFileParts P;
    u_FileParts(argv[2], &P);
    if (!P.bFnd) {
        printf("Scusi: output file name not correct.\n");
        DispFileParts(P, "\t");
        printf("\n");
        StopLine("\tslash missing, or wrong type (win/unix)?");
    }
}

// ---------------------------------------------------------------- image databases

int u_ArgCollNum(int argc, char** argv, int* n) {
    // n becomes argv[2] only when there are exactly 3 arguments; otherwise it is 1. Example: "prog
    // 7" returns 7 with n=1, and "prog 7 5" returns 7 with n=5.
    DispSeparator();
    if (argc < 2) StopBase("reqs number");
    *n = argc == 3 ? atoi(argv[2]) : 1;
    return atoi(argv[1]);
}

int u_ArgImgNo(int argc, char** argv) {
    DispSeparator();
    // Exactly one argument is allowed here, where most other helpers accept extra ones.
    if (argc != 2) u_Stop("specify an image number");
    return atoi(argv[1]);
}

int u_ArgImgNoSave(int argc, char** argv, int* bSave) {
    DispSeparator();
    if (argc < 2) u_Stop("specify an image number");
    *bSave = argc > 2 ? atoi(argv[2]) : 0;
    return atoi(argv[1]);
}

int u_ArgCollImg(int argc, char** argv, int* img) {
    DispSeparator();
    if (argc < 3) StopBase("u_ArgCollImg: fewer than 3 arguments:");
    *img = atoi(argv[2]);
    return atoi(argv[1]);
}

int u_ArgCollImg2(int argc, char** argv, int* img1, int* img2) {
    DispSeparator();
    if (argc < 4) StopBase("reqs two images, ie. progname 7 0 1");
    *img1 = atoi(argv[2]);
    *img2 = atoi(argv[3]);
    return atoi(argv[1]);
}

int u_ArgCollImgArgInt(int argc, char** argv, int* img, int* val) {
    DispSeparator();
    if (argc != 4) StopBase("reqs 3 arguments, ie. base/img/arg3");
    *img = atoi(argv[2]);
    *val = atoi(argv[3]);
    return atoi(argv[1]);
}

int u_ArgCollSave(int argc, char** argv, int* bSave) {
    DispSeparator();
    if (argc < 2) StopBase(nullptr);
    int nb = 0;
    // sscanf tells a database number from a folder path. A text with a leading number, such as
    // "7x", still counts as number 7.
    if (sscanf(argv[1], "%d", &nb) != 1) {
        // Two folders instead of a database number: the second one is needed.
        if (argc < 3) StopBase(nullptr);
        u_CheckExistDir(argv[1]);
        u_CheckExistDir(argv[2]);
        *bSave = argc == 3 ? atoi(argv[2]) : 0;
        // In folder mode the database number returned is 0.
        return 0;
    }
    *bSave = argc == 3 ? atoi(argv[2]) : 0;
    return atoi(argv[1]);
}

int u_ArgCollCntTypSave(int argc, char** argv, int* typ, int* bSave) {
    DispSeparator();
    if (argc < 3) StopBase("u_ArgCollCntTypSave: reqs contour type E [1..5] (rdg-gew)");
    *typ = atoi(argv[2]);
    *bSave = argc > 3 ? atoi(argv[3]) : 0;
    // kept: the message names [1..5] while type 6 is accepted
    if (*typ < 1 || *typ > 6) u_Stop("u_ArgCollCntTypSsave: reqs contour type E [1..5] (is %d)\n", *typ);
    return atoi(argv[1]);
}

int u_ArgCollPthSave(int argc, char** argv, int* pth, int* bSave) {
    DispSeparator();
    if (argc < 3) {
        printf("arg 1: database  E [7,10,...]\n");
        printf("arg 2: path type E [0,1]: regular,sklb\n");
        StopBase("arg 3: save      E [0,1]: OFF,ON");
    }
    *pth = atoi(argv[2]);
    *bSave = argc > 3 ? atoi(argv[3]) : 0;
    // Only the path types 0 and 1 are accepted.
    if (*pth != 0 && *pth != 1) u_Stop("path type E [0,1] (is %d)\n", *pth);
    return atoi(argv[1]);
}

int u_ArgCollBonTypSave(int argc, char** argv, int* typ, int* bSave) {
    DispSeparator();
    if (argc < 3) StopBase("reqs boundary type E [14..]");
    *typ = atoi(argv[2]);
    *bSave = argc > 3 ? atoi(argv[3]) : 0;
    // Only a lower bound is checked.
    if (*typ < 14) u_Stop("reqs boundary type E [14..99] (is %d)\n", *typ);
    return atoi(argv[1]);
}

int u_ArgCollDscTypCatFold(int argc, char** argv, int* typ, int* catg, int* fold) {
    DispSeparator();
    if (argc < 5) StopBase("reqs contour type E [0..3] (rdg-skl), fold and category no.");
    *typ = atoi(argv[2]);
    *catg = atoi(argv[3]);
    *fold = atoi(argv[4]);
    // assertIsFold accepts 0, 1..100, 200 and 300. The next check narrows this to 0..10, so fold
    // 200 passes assertIsFold and then stops at that check.
    assertIsCatg(*catg);
    assertIsFold(*fold);
    if (*fold < 0 || *fold > 10) u_Stop("u_ArgCollDscTypCatFold: reqs fold E [1..10] (is %d)\n", *fold);
    return atoi(argv[1]);
}

int u_ArgCollDscTypFold(int argc, char** argv, int* typ, int* fold) {
    DispSeparatorDash();
    if (argc < 4) {
        DispVersProg();
        printf("reqs dbas, contour type E [0..3] (rdg-skl), fold.\n");
        printf("zB  progname 7 4 1  (OLTO, skelet, fold)");
        StopBase(nullptr);
    }
    *typ = atoi(argv[2]);
    *fold = atoi(argv[3]);
    // The type must lie in 1..40 and the fold in 0..10.
    if (*typ < 1 || *typ > 40) u_Stop("u_ArgCollDscTypFold: reqs desc type E [1..22] (is %d)\n", *typ);
    if (*fold < 0 || *fold > 10) u_Stop("u_ArgCollDscTypFold: reqs fold E [1..10] (is %d)\n", *fold);
    return atoi(argv[1]);
}

int u_ArgCollFold(int argc, char** argv, int* fold) {
    DispSeparator();
    if (argc < 2) StopBase("reqs collection/database (ixFold optional)");
    *fold = argc == 3 ? atoi(argv[2]) : 1;
    if (*fold < 1 || *fold > 10) u_Stop("reqs fold E [1..10] (is %d)\n", *fold);
    return atoi(argv[1]);
}

int u_ArgCollFoldNum(int argc, char** argv, int* fold, int* num) {
    DispSeparator();
    if (argc < 4) StopBase("reqs collection/database, ixFold and ixNum");
    *fold = atoi(argv[2]);
    *num = atoi(argv[3]);
    if (*fold < 1 || *fold > 10) u_Stop("reqs fold E [1..10] (is %d)\n", *fold);
    return atoi(argv[1]);
}

// ---------------------------------------------------------------- categories and levels

void u_ArgCatgSave(int argc, char** argv, int* catg, int* bSave) {
    DispSeparator();
    // Only an upper bound is placed on the category; a negative value passes.
    if (argc < 3) StopLine("reqs ixCat and bSave");
    *catg = atoi(argv[1]);
    u_Assert(*catg < 100, "more than 100 categories?");
    *bSave = atoi(argv[2]);
}

void u_ArgCatgLev(int argc, char** argv, int* catg, int* lev, int* bSave) {
    DispSeparator();
    if (argc < 3) StopLine("reqs category and level (save optional)");
    *catg = atoi(argv[1]);
    u_Assert(*catg < 100, "more than 100 categories?");
    *lev = atoi(argv[2]);
    u_Assert(*lev < NLEVS, "only < NLEVS possible");
    // Without a third argument, *bSave is not written and keeps the caller's value.
    if (argc > 3) *bSave = atoi(argv[3]);
}

// ---------------------------------------------------------------- assertions

void assertIsCatg(int c) {
    // Accepts the categories 1..50000.
    if (c < 1 || c > 50000) u_Stop("assertIsCatg: catg index must be E [1..50000]. it is %d", c);
}

void assertIsFold(int ix) {
    // Example: ix=150 is refused and the fold table is printed; ix=200 is accepted.
    if (ix == 0 || (ix >= 1 && ix <= 100) || ix == 200 || ix == 300) return;
    printf("fold no. ix = %d not valid\n", ix);
    ExplainFold();
    fflush(stdout);
    exit(1);
}

// Accepts only the regular folds 1..100, so 0, 200 and 300 stop here.
void assertIsFoldReg(int ix) {
    if (ix < 1 || ix > 100)
        u_Stop("assertIsFoldReg: regular folding ix must be E [1..100], it is %d.\n", ix);
}

// ---------------------------------------------------------------- usage texts

static void PutLines(const char* const* lines, size_t n) {
    // Prints each entry on its own line; an empty entry gives a blank line.
    for (size_t i = 0; i < n; i++) printf("%s\n", lines[i]);
}

// The argument is not used.
void ExplainImgBase(int) {
    static const char* const L[] = {
        "5    OLT1     [>2400 imags]", "7    OLTO     [  240 images]",
        "10   IndOut15 [ 4485 images]", "15   SILU", "17   SINR45   [31500 images]", "",
        "20   DOCUS", "30   PATCHES", "", "50   Indoor   [ 6694 images]",
        "52   NYU2     [ 1449 images]", "", "60   CamSDD30 [11000 images]", "",
        "80   RoboWenk [ ~900 frames]", "88   RoboWenk [    8 frames]",
        "800- RoboWenk [  10k frames]", "", "100  Cifar10  [60000 images]", "",
        "200  CityDaim [~ 180 images] Aachen", "201  CityDaim [~3000 images] All",
        "300-305           IDOL", "400-403, 410-413  YORK"};
    PutLines(L, sizeof(L) / sizeof(L[0]));
}

void ExplainStim1img() {
    static const char* const L[] = {"7 1, 7 2 (OLTO)", "100 1, 100 2 (Cif)",
                                    "200 1, 200 2 (CityDaim)", "300 1, 300 2 (IDOL)"};
    PutLines(L, sizeof(L) / sizeof(L[0]));
}

void ExplainImgBasePlr() {
    static const char* const L[] = {"1st param   database (see below)", "2nd param   cond 1",
                                    "3rd param   cond 2", "300 (IDOL)", "400 (YORK)"};
    PutLines(L, sizeof(L) / sizeof(L[0]));
}

void ExplainImgBasePlrXsp() {
    static const char* const L[] = {"300 (IDOL)", "301 ", "302 ", "303 ", "400 (YORK)"};
    PutLines(L, sizeof(L) / sizeof(L[0]));
}

void ExplainFold() {
    static const char* const L[] = {"0       no folds", "1-100   regular folding",
                                    "200     validation set", "300     testing    set"};
    PutLines(L, sizeof(L) / sizeof(L[0]));
}

void u_ExplColl() {
    static const char* const L[] = {"Requires a text file with a list of filepaths:",
                                    "\t sarnuvo <file path> <output file>", "Example:",
                                    "\t sarnuvo FilePaths.txt HSTALL"};
    PutLines(L, sizeof(L) / sizeof(L[0]));
}
