/*
 * Checks the display printers by the exact text they write to standard output, caught with
 * kt::CaptureStdout, and the process-level behaviour of that output. Table tests run each printer
 * call and compare its whole text, so spacing, empty counts and banner widths are pinned byte for
 * byte. Matrix tests check the row and column caps, row numbers and head/tail windows. Forked
 * children, their standard output on a pipe or device, check stdio buffering, u_BeginLine across
 * flushes and the failed-write report at exit. The fatal printers are checked to stop with status
 * 1 and their message.
 */
#include "A_ANF/PPP/Disp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

// One table row: the name streamed on a mismatch, the call that prints, and the full expected
// text, line ends included.
struct PrintCase {
    const char* name;
    std::function<void()> fn;
    std::string want;
};

// Shared inputs: kU3 holds a zero and kS2 a negative value, so zero and sign handling show in the
// expected text.
const int kV3[3] = {1, 22, 3};
const float kF3[3] = {0.5f, 1.25f, 2.0f};
const unsigned char kU3[3] = {7, 0, 9};
const short kS2[2] = {-4, 12};

// Builds n copies of one byte, for banner characters given by their byte value rather than as
// literals.
std::string bytes(unsigned char c, int n) { return std::string((size_t)n, (char)c); }

TEST(DispPrinters, ExactText) {
    // Rows pin the edge cases as well: a count of 0 or -1 prints "no values" (DispArrFlt prints
    // only its label), a head/tail k at or above the count shows the whole array on both sides,
    // and DispWarn neither doubles a trailing line end nor starts mid-line.
    const std::vector<PrintCase> cases = {
        {"ArrIntEmpty", [] { DispArrInt(kV3, 0, "v"); }, "v (n=0) no values\n"},
        {"ArrIntValues", [] { DispArrInt(kV3, 3, "v"); }, "v (n=3)  1 22  3 \n"},
        {"ArrIfm", [] { DispArrIfm(kV3, 2, "<%d>", "w"); }, "w (n=2) <1><22>\n"},
        {"ArrIfmEmpty", [] { DispArrIfm(kV3, -1, "<%d>", "w"); }, "w (n=-1) no values\n"},
        {"ArrShtEmpty", [] { DispArrSht(kS2, 0, "s"); }, "s (n=0) no values\n"},
        {"ArrSht", [] { DispArrSht(kS2, 2, "s"); }, "s (n=2)  -4  12 \n"},
        {"ArrFltEmptyHasNoMessage", [] { DispArrFlt(kF3, 0, "f:"); }, "f:\n"},
        {"ArrFlt", [] { DispArrFlt(kF3, 3, "f:"); }, "f:0.500 1.250 2.000 \n"},
        {"ArrFltFormat", [] { DispArrFlt(kF3, 2, "%.1f|", "f:"); }, "f:0.5|1.2|\n"},
        {"ArrIntBEkAboveCount", [] { DispArrIntBE(kV3, 2, 5, "be"); }, "be 1 22 ... 1 22 \n"},
        {"ArrIntBE", [] { DispArrIntBE(kV3, 3, 1, "be"); }, "be 1 ... 3 \n"},
        {"ArrIntBEEmpty", [] { DispArrIntBE(kV3, 0, 1, "be"); }, "beno values\n"},
        {"ArrFltBE", [] { DispArrFltBE(kF3, 3, 1, "fb"); }, "fb 0.500 ...2.000 \n"},
        {"ArrFltBEEmpty", [] { DispArrFltBE(kF3, 0, 1, "fb"); }, "fb no values\n"},
        {"ArrUchBE", [] { DispArrUchBE(kU3, 3, 4, "u"); }, "u 7  0  9 ... 7  0  9 \n"},
        {"ArrUfl", [] { DispArrUfl(kU3, 3, "u"); }, "u [3] 7  0  9 \n"},
        {"Ar2Int", [] { DispAr2Int(kV3, kV3, 2, "p"); }, "p (2)\n  1   1\n 22  22\n"},
        {"ArrStrings",
         [] {
             // DispArrStrings prints each index right-aligned in three columns before its string.
             const char* s[2] = {"a", "bc"};
             DispArrStrings(s, 2, "L");
         },
         "L\n  0 a\n  1 bc\n"},
        {"Sec", [] { DispSec("X"); }, "----------   X   ----------\n"},
        {"Sec3", [] { DispSec3("X"); }, "----------   X   ----------\n"},
        {"Sec4", [] { DispSec4("X"); }, "--------------------   X   --------------------\n"},
        {"Sek", [] { DispSek("X"); }, "============ X ============\n"},
        {"Plot", [] { DispPlot(); },
         "------------------------------   Plotting   ------------------------------\n"},
        {"Atts", [] { DispAtts(); },
         "------------------------------   Attributes   ------------------------------\n"},
        {"NotSavedTwins", [] { DispNotSaved(); DispSaveNot(); },
         "sssssssss NOT SAVED sssssssssss\nsssssssss NOT SAVED sssssssssss\n"},
        {"ShtTwin", [] { DispSht(kS2, 2, "s"); }, "s (n=2)  -4  12 \n"},
        {"CooTwins", [] { DispArrCoo(kS2, 2, "c"); DispCoo(kS2, 0, "c"); },
         "c (n=2) -4 12 \nc (n=0) no values\n"},
        {"SzMAndSpace",
         [] {
             // DispSzM writes "[5 6]" with no line end, DispSpace(2) two spaces and DispSpace(0)
             // nothing, so the three outputs join into "[5 6]  ".
             int sz[2] = {5, 6};
             DispSzM(sz);
             DispSpace(2);
             DispSpace(0);
         },
         "[5 6]  "},
        {"Sec5", [] { DispSec5("X"); },
         "------------------------------   X   ------------------------------\n"},
        {"Assert", [] { DispAssert(); },
         "------------------------------   Assertion   ------------------------------\n"},
        {"Phasei", [] { DispPhasei("P", 4); },
         "-------------------------  P  4   ---------------------\n"},
        {"Phase3", [] { DispPhase3("T"); },
         std::string(75, '-') + "\n" + std::string(32, ' ') + "T\n" + std::string(75, '-') + "\n"},
        {"PyrLev",
         [] {
             // The level banner carries the level and both sizes, each in three columns, between
             // two 30-byte runs.
             int sz[2] = {48, 64};
             DispPyrLev(2, sz);
         },
         bytes(176, 30) + "  LEVEL 2  [ 48  64]  " + bytes(176, 30) + "\n"},
        {"Phsi", [] { DispPhsi(3, "A", 7); }, bytes(176, 3) + "  A 7  " + bytes(176, 3) + "\n"},
        {"SepProg", [] { DispSepProg(); }, bytes(219, 80) + "\n"},
        {"Separator", [] { DispSeparator(); }, std::string(74, '#') + "\n"},
        {"LevRite", [] { DispLevRite(3); }, std::string(55, ' ') + "---------- lev 3\n"},
        {"FileNumbIx", [] { DispFileNumbIx(5, 12); },
         "  5/  12  " + std::string(63, 'V') + "    5/  12\n"},
        {"WarnNoNewline", [] { DispWarn("x"); }, "WWWWWWWWWWWWWWarning: x\n"},
        {"WarnWithNewline", [] { DispWarn("x\n"); }, "WWWWWWWWWWWWWWarning: x\n"},
        {"WarnAfterProgressText", [] { printf("lev 2..."); DispWarn("x\n"); },
         "lev 2...\nWWWWWWWWWWWWWWarning: x\n"},
        {"SaveWasOff", [] { DispSaveWas(0); }, "   *******  Saving per image was off   *******\n"},
        {"ProgEveryStep", [] { for (int i = 0; i < 7; ++i) DispProg(i, 3); }, "..."},
        {"ProgZeroStep", [] { DispProg(0, 0); }, ""},
        {"RepChar", [] { DispRepChar(3, "ab"); DispRepChar(-1, "x"); }, "ababab"},
        {"ImgSz",
         [] {
             // DispImgSz writes the two sizes without a line end.
             int sz[2] = {3, 4};
             DispImgSz(sz);
         },
         "[3 4]"},
        {"LabVal",
         [] {
             // Labels are padded to one width: "Cnt.wLen" (8 characters) gets 10 spaces and
             // "Cnt.tol" (7) gets 11, so both values start in column 18 after the tab; a zero
             // prints as "0", other values as "%.3f".
             float a = 0.0f, b = 1.5f;
             const char* lab[2] = {"Cnt.wLen", "Cnt.tol"};
             float* v[2] = {&a, &b};
             DispLabValFromFields(lab, 2, v, "T");
         },
         "T\n\tCnt.wLen" + std::string(7 + 2 + 1, ' ') + "0\n\tCnt.tol" +
             std::string(8 + 2 + 1, ' ') + "1.500\n"},
    };
    // Every row runs even after an earlier mismatch, and each failure names its row.
    for (const PrintCase& c : cases) EXPECT_EQ(kt::CaptureStdout(c.fn), c.want) << c.name;
}

// DispArFdff puts a mark between neighbours: ">" where the value fell and "=" where it stayed
// level, with zero values printed as blanks.
TEST(DispPrinters, TrendLineMarksDirectionAndBlanksZeros) {
    const float v[4] = {1, 0, 0, 2};
    EXPECT_EQ(kt::CaptureStdout([&] { DispArFdff(v, 4, "%1.0f", 3, "t:"); }), "t:1>   =    2\n");
    // A NaN neighbour gets "=" on both sides, though 2 and 1 around it differ.
    const float w[3] = {2, NAN, 1};
    EXPECT_EQ(kt::CaptureStdout([&] { DispArFdff(w, 3, "%1.0f", 1, ""); }), "2=nan=1\n");
}

// 40 rows of 5 columns: only rows 0 to 31 are printed, and the header still gives the true size
// "40 x 5".
TEST(DispMatrix, ShortMatrixCapsRowsAt32AndSaysSo) {
    std::vector<short> m(40 * 5);
    // Values cycle through 0..6 so that each printed cell can be told from its neighbours.
    for (size_t i = 0; i < m.size(); ++i) m[i] = (short)(i % 7);
    std::string out = kt::CaptureStdout([&] { DispMxInts(m.data(), 40, 5, "M"); });
    std::string want = "M [true 40 x 5]\n     0   1   2   3   4 \n";
    for (int r = 0; r < 32; ++r) {
        char row[64];
        // Rebuilds the expected rows with the printer's formats: row number "%2d ", then each cell
        // "%3d ".
        snprintf(row, sizeof row, "%2d ", r);
        want += row;
        for (int c = 0; c < 5; ++c) {
            snprintf(row, sizeof row, "%3d ", m[(size_t)r * 5 + c]);
            want += row;
        }
        want += "\n";
    }
    // The trailer appears only because 8 rows were cut.
    want += "     ...[more rows]...\n";
    EXPECT_EQ(out, want);
    // Without cut rows no trailer line.
    std::string small = kt::CaptureStdout([&] { DispMxInts(m.data(), 2, 2, "S"); });
    // With 2 of 40 rows shown, no rows are cut, so the output ends without the trailer.
    EXPECT_EQ(small, "S [true 2 x 2]\n     0   1 \n 0   0   1 \n 1   2   3 \n");
}

// 25 x 25 floats: only 20 rows of 20 columns appear, each cell "%.2f ", and unlike DispMxInts no
// line tells that rows were cut.
TEST(DispMatrix, FloatCapAndBinaryMapAndHeadTail) {
    std::vector<float> f(25 * 25, 0.5f);
    std::string out = kt::CaptureStdout([&] { DispMxFlt(f.data(), 25, 25, "F"); });
    std::string row;
    for (int j = 0; j < 20; ++j) row += "0.50 ";
    std::string want = "F\n";
    for (int i = 0; i < 20; ++i) want += row + "\n";
    EXPECT_EQ(out, want);

    const unsigned char bw[6] = {0, 3, 0, 1, 0, 0};
    int sz[2] = {2, 3};
    // DispBW shows zero cells as "_" and prints the size after the label.
    EXPECT_EQ(kt::CaptureStdout([&] { DispBW(bw, sz, "B"); }),
              "B [2 3]\n  _   3   _ \n  1   _   _ \n");

    // Three rows, k=1: the first row, a "..." line, the last row, then an empty line; the middle
    // row 3 4 is left out.
    const int mi[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(kt::CaptureStdout([&] { DispMxIntBE(mi, 3, 2, 1, "H"); }),
              "H (3)\n 1  2 \n        ...\n 5  6 \n\n");
    // k=9 is above the 2 rows, so the head and the tail each show both rows.
    EXPECT_EQ(kt::CaptureStdout([&] { DispMxUchBE(bw, 2, 3, 9, "U"); }),
              "U (#RowsTrue2)\n 0  3  0 \n 1  0  0 \n        ...\n 0  3  0 \n 1  0  0 \n\n");
}

TEST(DispMatrix, HeadsRowNumbersAndWindows) {
    const int m[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const short ms[6] = {1, 2, 3, 4, 5, 6};
    const float mf[9] = {0.5f, 1, 2, 3, 4, 5, 6, 7, 8};
    const int sz[2] = {3, 3};
    // Heads, widths and windows differ by printer: DispMxIntsFll widens row numbers to three
    // columns, DispMxUch prints no column header, DispMxFltLim cuts a 3 x 3 matrix to its top-left
    // 2 x 2.
    const std::vector<PrintCase> cases = {
        {"MxInt", [&] { DispMxInt(m, 2, 3, "M"); },
         "M\n     0   1   2 \n 0   0   1   2 \n 1   3   4   5 \n"},
        {"MxIntFll", [&] { DispMxIntFll(m, 2, 3, "M"); },
         "M [2 3]\n     0   1   2 \n 0   0   1   2 \n 1   3   4   5 \n"},
        {"MxIntsFllWideRowNumbers", [&] { DispMxIntsFll(ms, 2, 3, "S"); },
         "S\n     0   1   2 \n  0   1   2   3 \n  1   4   5   6 \n"},
        {"BWintZerosAsUnderscore", [&] { DispBWint(m, 1, 3, "B"); }, "B [1 3]\n  _   1   2 \n"},
        {"MxUchNoHeader",
         [] {
             const unsigned char u[4] = {1, 0, 250, 9};
             DispMxUch(u, 2, 2, "U");
         },
         "U\n  1   0 \n250   9 \n"},
        {"MxFltLim", [&] { DispMxFltLim(mf, 3, 3, 2, "F"); }, "F\n0.50 1.00 \n3.00 4.00 \n"},
        {"MxFltBEkAboveRows", [&] { DispMxFltBE(mf, 1, 2, 3, "F"); },
         "F (1)\n0.500 1.000 \n        ...\n0.500 1.000 \n\n"},
        {"NeibIntCentre", [&] { DispNeibInt(m, sz, 4, 1); },
         "r/c 1/1\n  0   1   2 \n  3   4   5 \n  6   7   8 \n"},
        {"NeibUch",
         [&] {
             // Index 8 of a 3 x 3 image is row 2, column 2; radius 0 shows that one value, u[8] =
             // 1.
             const unsigned char u[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
             DispNeibUch(u, sz, 8, 0);
         },
         "r/c 2/2\n  1 \n"},
        {"MxSubInt", [&] { DispMxSubInt(m, 3, 1, 2, 0); }, "  5 \n"},
        {"CoPair", [] { DispCoPair(1, 22, 3, 4); }, "r/c, r/c    1  22   3   4\n"},
        {"FileNumber", [] { DispFileNumber(7); },
         "   7  " + std::string(57, '-') + "#####     7\n"},
        {"Attribs", [] { DispAttribs("Cnt"); },
         "--------------------   Attributes Cnt  ---------------------\n"},
        {"PhsEnd", [] { DispPhsEnd("x"); }, bytes(176, 10) + "x"},
        {"Blocks", [] { DispWhiteBlock(2); DispGrayBlock(1); DispSpc(2); DispGrayBlock(-3); },
         bytes(219, 2) + bytes(176, 1) + "  "},
    };
    for (const PrintCase& c : cases) EXPECT_EQ(kt::CaptureStdout(c.fn), c.want) << c.name;
}

// Pixels are stored interleaved as R, G, B, so red is px[0], px[3], px[6], px[9] = 1, 4, 7, 10 in
// a 2 x 2 grid.
TEST(DispColour, ChannelsAndTriples) {
    const unsigned char px[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    int sz[2] = {2, 2};
    EXPECT_EQ(kt::CaptureStdout([&] { Disp3ChanV(px, sz); }),
              "Disp vertical 2 2 [red]:\n  1   4 \n  7  10 \n[green]:\n  2   5 \n  8  11 \n"
              "[blue]:\n  3   6 \n  9  12 \n");
    // The horizontal form puts the red, green and blue rows of one image row side by side.
    EXPECT_EQ(kt::CaptureStdout([&] { Disp3ChanH(px, sz); }),
              "Disp horizontal 2 2 [R G B]:\n  1   4    2   5    3   6  \n"
              "  7  10    8  11    9  12  \n");
    const float rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Nine floats are three triples; each is printed "%5.1f" and closed by " . ", two to a line,
    // so the third stands on a line of its own.
    EXPECT_EQ(kt::CaptureStdout([&] { DispRgbF(rgb, 3, 2); }),
              "  1.0   2.0   3.0  .   4.0   5.0   6.0  . \n  7.0   8.0   9.0  . \n");
}

// DispFree(0) prints nothing and clears bDISPmem; DispFree(2) sets it to 1 and lets DispFreeDone
// print.
TEST(DispNotices, FreeSetsMemoryVerbosity) {
    int keep = bDISPmem;
    EXPECT_EQ(kt::CaptureStdout([] { DispFree(0); DispFreeDone(); }), "");
    EXPECT_EQ(bDISPmem, 0);
    EXPECT_EQ(kt::CaptureStdout([] { DispFree(2); DispFreeDone(); }), "Free......completed.\n");
    EXPECT_EQ(bDISPmem, 1);
    DispLoadOO(2);
    EXPECT_EQ(bDISPload, 2);
    DispLoadOO(0);
    // bDISPmem and bDISPload are put back (bDISPload by DispLoadOO(0) above) because StartValues,
    // run later, expects bDISPmem 1 and bDISPload 0.
    bDISPmem = keep;
}

TEST(DispNotices, StartValues) {
    EXPECT_EQ(bDISP, 0);
    EXPECT_EQ(bDISPmem, 1);
    EXPECT_EQ(bDISPsave, 0);
    EXPECT_EQ(bDISPload, 0);
    EXPECT_STREQ(VERS_PROG, "1.20");
    EXPECT_EQ(kt::CaptureStdout([] { DispVersProg(); }), "Version 1.20\n");
}

// u_BeginLine writes a line end only when the last text written to standard output did not end
// with one.
TEST(DispLines, BeginLineEndsAnOpenLineOnly) {
    const std::vector<PrintCase> cases = {
        {"AfterTextWithoutLineEnd", [] { printf("a..."); u_BeginLine(); puts("stop"); },
         "a...\nstop\n"},
        {"AfterTextWithLineEnd", [] { printf("a\n"); u_BeginLine(); puts("stop"); },
         "a\nstop\n"},
        {"TwiceAddsOneLineEnd", [] { putchar('.'); u_BeginLine(); u_BeginLine(); puts("s"); },
         ".\ns\n"},
        {"AfterWholeLinesOfOneWrite", [] { fputs("x\ny", stdout); u_BeginLine(); puts("s"); },
         "x\ny\ns\n"},
        {"AfterBufferedAndFlushedText",
         [] {
             // The flush between "a" and "b\n" shows that the check follows the last byte written,
             // not the buffer's contents.
             printf("a");
             fflush(stdout);
             printf("b\n");
             u_BeginLine();
             puts("s");
         },
         "ab\ns\n"},
    };
    for (const PrintCase& c : cases) {
        // Ends any line the test runner left open, so that this call's line end does not land
        // inside the captured text.
        u_BeginLine();  // whatever the test runner printed last
        EXPECT_EQ(kt::CaptureStdout(c.fn), c.want) << c.name;
    }
}

// Runs fn in a child whose standard output is a pipe, and returns what the
// pipe carried once the child ended by returning from fn through exit().
std::string ChildOutput(const std::function<void()>& fn) {
    // Flushed before fork, so buffered parent text is not written a second time by the child.
    fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        // The child keeps only the write end, as its standard output.
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        fn();
        // exit, unlike _exit, flushes stdio, so text still buffered reaches the pipe.
        exit(0);
    }
    // The parent drops its write end; otherwise read would never see end of file.
    close(fds[1]);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, (size_t)n);
    close(fds[0]);
    int st = 0;
    // Reaps the child; its status is not used here.
    waitpid(pid, &st, 0);
    return got;
}

TEST(DispLines, StandardOutputBuffersAsStdioAndExitFlushes) {
    // On a pipe lines are buffered in full: the direct write overtakes them.
    EXPECT_EQ(ChildOutput([] {
                  // On a pipe stdout is fully buffered, so "line\n" waits until exit while write()
                  // goes out at once.
                  printf("line\n");
                  ssize_t w = write(STDOUT_FILENO, "W", 1);
                  (void)w;
              }),
              "Wline\n");
    EXPECT_EQ(ChildOutput([] {
                  // u_BeginLine still ends the open line when the text is only in the buffer.
                  printf("part");
                  u_BeginLine();
                  printf("stop");
              }),
              "part\nstop");
}

// What a child that ran fn with fd 1 on out showed: its exit status (128 +
// signal when killed) and what it wrote on standard error.
struct ChildEnd {
    // -1 stays when no pipe could be made.
    int code = -1;
    std::string err;
};

// Only the child's standard error is captured; its standard output goes to out.
ChildEnd RunWithOutput(int out, const std::function<void()>& fn) {
    fflush(stdout);
    fflush(stderr);
    int errs[2];
    if (pipe(errs) != 0) return ChildEnd();
    pid_t pid = fork();
    if (pid == 0) {
        close(errs[0]);
        dup2(errs[1], STDERR_FILENO);
        dup2(out, STDOUT_FILENO);
        fn();
        exit(0);
    }
    close(errs[1]);
    ChildEnd e;
    char buf[256];
    ssize_t n;
    while ((n = read(errs[0], buf, sizeof buf)) > 0) e.err.append(buf, (size_t)n);
    close(errs[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    // A child killed by signal s reports 128 + s, so a death by SIGPIPE shows as a code, not as 0
    // or 1.
    e.code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return e;
}

// Writes to standard output that fail are reported at exit on standard
// error, and a run that would end with 0 ends with 1; a stop keeps its
// status. A closed pipe fails a write (EPIPE), it does not kill the run. A
// child of a process whose output failed reports only its own failures.
TEST(DispLines, FailedStandardOutputReportedAtExit) {
    // The report names the program by glibc's short invocation name.
    const std::string who = std::string(program_invocation_short_name) + ": ";
    const std::string full = who + "write error on standard output: No space left on device\n";
    // Writes to /dev/full fail with ENOSPC and writes to /dev/null always succeed.
    const int devFull = open("/dev/full", O_WRONLY);
    const int devNull = open("/dev/null", O_WRONLY);
    int gone[2];
    ASSERT_EQ(pipe(gone), 0);
    // With its read end closed, writes to this pipe fail with EPIPE.
    close(gone[0]);
    ASSERT_GE(devFull, 0);
    ASSERT_GE(devNull, 0);
    auto lines = [] {
        for (int i = 0; i < 3; i++) printf("result %d\n", i);
    };
    struct Case {
        const char* name;
        int out;
        std::function<void()> fn;
        int code;
        std::string err;
    } cases[] = {
        {"full", devFull, lines, 1, full},
        {"full, flushed only at exit", devFull, [] { printf("sim 1.000000"); }, 1, full},
        {"full, a stop", devFull, [&] { lines(); exit(255); }, 255, full},
        {"pipe without reader", gone[1], lines, 1,
         who + "write error on standard output: Broken pipe\n"},
        {"null", devNull, lines, 0, ""},
        {"full, ended by _exit", devFull, [&] { lines(); fflush(stdout); _exit(0); }, 0, ""},
        // A child whose own output works, forked after the output failed.
        {"child of a failed run", devFull,
         [&] {
             // Output fails in this child first; its own child then writes only to /dev/null.
             lines();
             fflush(stdout);
             ChildEnd c = RunWithOutput(devNull, [] { puts("fine"); });
             // _exit skips this child's own exit-time report, and the status shows whether the
             // grandchild reported anything.
             _exit(c.code == 0 && c.err.empty() ? 0 : 3);
         },
         0, ""},
    };
    for (const Case& c : cases) {
        ChildEnd e = RunWithOutput(c.out, c.fn);
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_EQ(e.err, c.err) << c.name;
    }
    close(gone[1]);
    close(devFull);
    close(devNull);
}

TEST(DispNotices, ImgLimCutsEachSide) {
    int sz[2] = {40, 12}, out[2] = {0, 0};
    // Each side is capped at 32 on its own: 40 becomes 32, 12 stays; nothing is printed.
    EXPECT_EQ(kt::CaptureStdout([&] { DispImgLim(sz, out, 32); }), "");
    EXPECT_EQ(out[0], 32);
    EXPECT_EQ(out[1], 12);
}

TEST(DispDuration, MillisecondsRoundHalfAwayFromZero) {
    // 0.0014996 s is 1.4996 ms and rounds to 1; 0.0015 s is exactly 1.5 ms and rounds up to 2.
    EXPECT_EQ(u_SecToMs(0.0014996), 1);
    EXPECT_EQ(u_SecToMs(0.0015), 2);
    EXPECT_EQ(u_SecToMs(0.0), 0);
}

// The duration printers read the processor clock themselves; the clock is read
// before and after each call, so the expected value is bracketed and the tests
// hold on a loaded machine too.
TEST(DispDuration, PrintersReportTheElapsedProcessorTime) {
    auto msSince = [](clock_t start) { return u_SecToMs((double)(clock() - start) / CLOCKS_PER_SEC); };
    // POSIX fixes CLOCKS_PER_SEC at 1000000, so 1500 ticks back is 1.5 ms, which rounds to at
    // least 2.
    clock_t start = clock() - 1500;  // 1.5 ms of processor time ago
    // Readings taken before and after the call bound the value it computed.
    int lo = msSince(start);
    int ms = 0;
    std::string out = kt::CaptureStdout([&] { ms = DispDurMs(start); });
    int hi = msSince(start);
    EXPECT_GE(ms, lo);
    EXPECT_LE(ms, hi);
    EXPECT_GE(ms, 2);
    char want[64];
    snprintf(want, sizeof want, "Duration %4d milliseconds\n", ms);
    EXPECT_EQ(out, want);

    start = clock() - 2000;
    out = kt::CaptureStdout([&] { ms = DispDurMsi(start, "Cnt"); });
    snprintf(want, sizeof want, "Cnt %4d milliseconds\n", ms);
    EXPECT_EQ(out, want);
    EXPECT_GE(ms, 2);

    start = clock() - 10000;  // 10 ms over 4 items: at least 2.5 -> 3
    int avg = u_DurMsAvg(start, 4);
    EXPECT_GE(avg, 3);
    // Upper bound: the elapsed milliseconds divided by 4, rounded up, plus 1 for the time spent
    // since the call.
    EXPECT_LE(avg, (msSince(start) + 3) / 4 + 1);

    // DispDurRa prints 70 spaces, then seconds with four decimals.
    std::string ra = kt::CaptureStdout([] { DispDurRa(clock()); });
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        ra, testing::internal::RE("^ {70}Duration [0-9]+\\.[0-9]{4} seconds\n$")))
        << ra;
}

TEST(DispFatal, EveryPrinterStopsWithItsMessage) {
    // Each printer must end the process with status 1, and its whole message is matched from start
    // to end.
    EXPECT_STOP(DispRevise("f_X"), 1, "^Revise: f_X\\.\n$");
    EXPECT_STOP(DispDeprecated("f_X"), 1, "^Deprecated: f_X\\.\n$");
    EXPECT_STOP(DispNotUpdated("f_X"), 1, "^f_X not updated\\.\n$");
    EXPECT_STOP(DispNotImp("f_X"), 1, "^\\[f_X\\] not implemented\\.\n$");
    EXPECT_STOP(DispNotImpYet("f_X", "case 3"), 1, "^\\[f_X\\] case 3 not implemented yet\\.\n$");
    EXPECT_STOP(DispNotSpec("f_X"), 1, "^\\[f_X\\] not specified\\.\n$");
    EXPECT_STOP(DispAllocEx("f_X", 12, 10), 1, "^\\[f_X\\] exceeds alloc 12 > 10\\.\n$");
    EXPECT_STOP(ErrExcAlloc(3, 4, "f_X"), 1, "^Exceeding allocation, 3<4 in f_X\n$");
    EXPECT_STOP(DispStop(), 1, "^stopped\\.\n$");
}

}  // namespace
