/*
 * Sets up console output for the whole program and prints everything the program shows there.
 * Before main runs, stdout is replaced by a stream that hands each buffer straight to descriptor
 * 1. That stream notes whether the last byte written ended a line and records the first write
 * failure, which an exit handler reports. On top of that sit fatal messages through u_Stop,
 * banners and progress rows, and printers for arrays and row-major matrices: capped, full, or
 * first and last k. Further printers show pixel neighbourhoods, colour triplets and durations
 * measured with clock(). u_BeginLine is the shared step that flushes and closes an open line so a
 * warning or message starts on a fresh one.
 */
#include "A_ANF/PPP/Disp.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/RawIO.h"

int bDISP = 0;
// Starts at 1 and is switched by DispFree; DispFreeDone prints its closing text only while this is
// nonzero.
int bDISPmem = 1;
int bDISPsave = 0;
// Set by DispLoadOO to the caller's level.
int bDISPload = 0;

const char* const VERS_PROG = "1.20";
// Printed above and below the title by DispPhase3.
const char* const LinDashed =
    "---------------------------------------------------------------------------";
// Channel names indexed 0 to 2 by Disp3ChanV, in the order the channel bytes sit in each pixel.
const char* const aCrom[3] = {"red", "green", "blue"};

namespace {

// Written as single raw bytes by putRun: kFullBlock for DispSepProg and DispWhiteBlock,
// kLightShade for the phase and level banners. How they look depends on the terminal's character
// set.
const unsigned char kFullBlock = 219;
const unsigned char kLightShade = 176;

// Writes c n times; n of zero or less writes nothing.
void putRun(unsigned char c, int n) {
    for (int i = 0; i < n; ++i) putchar(c);
}

// Head-and-tail count: the caller's k, cut to the element count.
int headCount(int n, int k) { return k > n ? n : k; }

}  // namespace

// ---------------------------------------------------------------- lines

namespace {

// Standard output as this layer writes it: every byte goes to descriptor 1
// (not to a file opened once), so a descriptor replaced under the stream with
// dup2 (umriss's workers, the tests' captures) takes what follows, as it does
// with stdio's own stream. The last byte written tells whether a line is open.
FILE* gOut = nullptr;
// Starts true because nothing has been written. WriteOut changes it only when at least one byte
// went out, so a failed write keeps the previous state.
bool gAtLineStart = true;

// The first failure of standard output: its errno, and the process it
// happened in. A child (umriss's decoding child and workers) inherits the
// record with its memory; only a failure of its own is its to report.
int gOutErr = 0;
pid_t gOutErrPid = 0;

// Keeps the first errno per process. A record inherited from a parent (other pid) is overwritten
// by this process's first failure, while later failures in the same process are dropped, so the
// exit message names the first cause.
void NoteOutFailure(int err) {
    if (gOutErr != 0 && gOutErrPid == getpid()) return;
    gOutErr = err;
    gOutErrPid = getpid();
}

// Write function of the replacement stream; the cookie is null and ignored. It loops because write
// may take only part of the buffer: with n 10, a write of 6 and then one of 4 give done 10.
ssize_t WriteOut(void*, const char* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(STDOUT_FILENO, buf + done, n - done);
        // An interrupted write has sent nothing and is retried; a zero return is treated as EIO so
        // the loop cannot spin.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            NoteOutFailure(w < 0 ? errno : EIO);
            break;
        }
        done += (size_t)w;
    }
    // Judged from the last byte actually written: "abc\n" sent whole gives true, but only "ab"
    // sent gives false.
    if (done > 0) gAtLineStart = buf[done - 1] == '\n';
    return (ssize_t)done;  // fewer than n: the stream's error flag is set
}

// At exit (by exit() or a return from main): what is still buffered is
// written, and a run whose standard output failed says so on standard
// error. Its results printed there are lost, so a run that would end with
// status 0 ends with 1; a stop keeps its own status. Runs as the last of
// the exit handlers (it is registered first), after every other output.
void CheckOutAtExit(int status, void*) {
    // Flushing first lets a failure of the last buffered write be recorded before the check.
    fflush(stdout);
    if (gOutErr == 0 || gOutErrPid != getpid()) return;
    fprintf(stderr, "%s: write error on standard output: %s\n", program_invocation_short_name,
            strerror(gOutErr));
    if (status != 0) return;
    // _exit is used because calling exit again from inside an exit handler is undefined. Since
    // _exit skips stdio's own flushing, every open stream is flushed first.
    fflush(nullptr);
    _exit(1);
}

// A descriptor 0, 1 or 2 closed at start would be taken by the first file
// the run opens, and messages meant for the console would be written into
// it. /dev/null holds the place instead; a closed standard output counts as
// failed.
void HoldStdDescriptors() {
    // F_GETFD succeeds on an open descriptor; only EBADF marks a closed one, and any other error
    // leaves the descriptor alone.
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lower descriptors were filled in earlier rounds, so open normally returns fd itself
        // and needs no dup2. Another number is moved onto fd and its extra copy closed.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
        // Recorded even if /dev/null could not be opened, so the exit handler reports the closed
        // standard output.
        if (fd == STDOUT_FILENO) NoteOutFailure(EBADF);
    }
}

// Installed before main, ahead of any output of the run. The buffering is
// the one stdio would choose: by lines on a terminal, in full otherwise.
// A pipe whose reader has gone fails a write with EPIPE instead of ending
// the run by SIGPIPE: the run finishes its files and reports the failure at
// exit (a disposition the run was started with other than the default is
// kept).
__attribute__((constructor)) void InstallOut() {
    // Runs first so the stream set up below writes to a real descriptor 1 and isatty tests it.
    HoldStdDescriptors();
    struct sigaction was;
    // Only the default disposition is changed to ignore; one that is already ignored or handled
    // stays.
    if (sigaction(SIGPIPE, nullptr, &was) == 0 && was.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
    // on_exit passes the exit status, which CheckOutAtExit uses to tell a successful end from a
    // stop.
    on_exit(CheckOutAtExit, nullptr);
    // Only the write function is given; reads and seeks are unsupported, and closing the stream
    // does nothing further to descriptor 1.
    cookie_io_functions_t io = {nullptr, WriteOut, nullptr, nullptr};
    FILE* f = fopencookie(nullptr, "w", io);
    // If the stream cannot be made, stdout stays stdio's own and gOut stays null, so u_BeginLine
    // never adds a newline.
    if (!f) return;
    // Text already buffered in the old stdout goes out now, before the new stream's, so order is
    // kept.
    fflush(stdout);
    setvbuf(f, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    // Every later printf, puts and putchar in the run goes through f.
    stdout = f;
    // Remembered so u_BeginLine can tell whether stdout is still this stream.
    gOut = f;
}

}  // namespace

// Flushing first makes gAtLineStart reflect everything printed so far. errno is restored because
// fflush and write may change it, and the caller's next message may print errno.
void u_BeginLine() {
    const int err = errno;  // kept for the message that follows
    fflush(stdout);
    // If stdout has been replaced by some other stream since start, the line state belongs to gOut
    // and no newline is added.
    if (stdout == gOut && !gAtLineStart) putchar('\n');
    errno = err;
}

// ---------------------------------------------------------------- fatal printers

void DispRevise(const char* txt) { u_Stop("Revise: %s.\n", txt); }
// Each fatal printer formats its message through u_Stop, which ends the run.
void DispDeprecated(const char* txt) { u_Stop("Deprecated: %s.\n", txt); }
void DispNotUpdated(const char* txt) { u_Stop("%s not updated.\n", txt); }
void DispNotImp(const char* txt) { u_Stop("[%s] not implemented.\n", txt); }

void DispNotImpYet(const char* name, const char* txt) {
    u_Stop("[%s] %s not implemented yet.\n", name, txt);
}

void DispNotSpec(const char* txt) { u_Stop("[%s] not specified.\n", txt); }

// Printed as needed > allocated, in argument order.
void DispAllocEx(const char* name, int needed, int allocated) {
    u_Stop("[%s] exceeds alloc %d > %d.\n", name, needed, allocated);
}

// Unlike the other fatal printers, this message has no trailing newline.
void ErrExcAlloc(int a, int b, const char* txt) {
    u_Stop("Exceeding allocation, %d<%d in %s", a, b, txt);
}

void DispStop() { u_Stop("stopped.\n"); }

// ---------------------------------------------------------------- warnings

void DispWarn(const char* txt) {
    // Starts a fresh line, then appends a newline unless the text already ends with one. The !*txt
    // test keeps strlen(txt) - 1 from reading before an empty string, which gets a newline.
    u_BeginLine();
    printf("WWWWWWWWWWWWWWarning: %s", txt);
    if (!*txt || txt[strlen(txt) - 1] != '\n') putchar('\n');
}
void DispNotSaved() { puts("sssssssss NOT SAVED sssssssssss"); }
void DispSaveNot() { DispNotSaved(); }

// Any nonzero flag prints the first message.
void DispSaveWas(int flag) {
    if (flag)
        puts("Saving was ON");
    else
        puts("   *******  Saving per image was off   *******");
}

// ---------------------------------------------------------------- banners

void DispVersProg() { printf("Version %s\n", VERS_PROG); }
// The section banners differ only in the width of the dash runs around the title.
void DispSec(const char* title) { printf("----------   %s   ----------\n", title); }
void DispSec3(const char* title) { DispSec(title); }
void DispSec4(const char* title) {
    printf("--------------------   %s   --------------------\n", title);
}
void DispSec5(const char* title) {
    printf("------------------------------   %s   ------------------------------\n", title);
}
void DispSek(const char* title) { printf("============ %s ============\n", title); }
void DispAssert() { DispSec5("Assertion"); }
void DispVerif() { DispSec5("Verification"); }
void DispPlotting() { DispSec5("Plotting"); }
void DispPlot() { DispPlotting(); }
void DispBins() { DispSec5("Binning"); }
void DispPrint() { DispSec5("Printing"); }
void DispParams() { DispSec5("Params"); }
void DispAttrib() { DispSec5("Attributes"); }
void DispAtts() { DispAttrib(); }
void DispAttribs(const char* txt) {
    printf("--------------------   Attributes %s  ---------------------\n", txt);
}
void DispPhase(const char* title) {
    printf("-------------------------  %s   ---------------------\n", title);
}
void DispPhasei(const char* title, int n) {
    printf("-------------------------  %s  %d   ---------------------\n", title, n);
}
void DispPhase3(const char* title) {
    // The title is indented by 32 spaces between two dash lines.
    printf("%s\n                                %s\n%s\n", LinDashed, title, LinDashed);
}

// 35 shade bytes on each side of the title.
void DispPhs(const char* title) {
    putRun(kLightShade, 35);
    printf("  %s  ", title);
    putRun(kLightShade, 35);
    putchar('\n');
}

// k shade bytes on each side; k of zero or less gives none.
void DispPhsi(int k, const char* title, int n) {
    putRun(kLightShade, k);
    printf("  %s %d  ", title, n);
    putRun(kLightShade, k);
    putchar('\n');
}

// Ends without a newline; the caller's text continues the line.
void DispPhsEnd(const char* txt) {
    putRun(kLightShade, 10);
    printf("%s", txt);
}

// Prints the first two entries of sz in brackets, each three wide.
void DispPyrLev(int lev, const int* sz) {
    putRun(kLightShade, 30);
    printf("  LEVEL %d  [%3d %3d]  ", lev, sz[0], sz[1]);
    putRun(kLightShade, 30);
    putchar('\n');
}

void DispLevRite(int lev) {
    printf("                                                       ---------- lev %d\n", lev);
}

// A line of 80 block bytes.
void DispSepProg() {
    putRun(kFullBlock, 80);
    putchar('\n');
}

void DispSeparator() {
    puts("##########################################################################");
}

void DispSeparatorDash() {
    puts("--------------------------------------------------------------------------------");
}

// ---------------------------------------------------------------- progress rows

void DispFileNumber(int i) {
    // The number is printed at both ends of the row.
    printf("%4d  ---------------------------------------------------------#####  %4d\n", i, i);
}

// Index and count are printed as i/n at both ends of the row.
void DispFileNumbIx(int i, int n) {
    printf("%3d/%4d  VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV  %3d/%4d\n",
           i, n, i, n);
}

void DispFileNumbIxLb(int i, int n, int lab) {
    printf("%3d/%4d [%2d] VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV\n",
           i, n, lab);
}

void DispFileNuwtIxLb(int i, int n, int k, int lab) {
    printf("%3d/%4d %4d [%2d] VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV\n",
           i, n, k, lab);
}

void DispDoneImgs(int n) {
    printf("-------------------------  %d images completed   ---------------------\n", n);
}

// Prints a dot when i is a multiple of step: step 10 prints at i 20 but not at 25. A step of zero
// or less prints nothing and avoids a modulo by zero.
void DispProg(int i, int step) {
    if (step > 0 && i % step == 0) putchar('.');
}

// ---------------------------------------------------------------- notices

void DispLoad(const char* path) { printf("Loaded %s\n", path); }
// Ends without a newline so a following message stays on the same line.
void DispLoading() { printf("Loading..."); }
void DispSave(const char* path) { printf("Saved as %s\n", path); }
void DispSaving() { printf("Saving..."); }
void DispSavingColl(const char* txt) { printf("***********  Saving %s...\n", txt); }
void DispSavingDone() { puts("***********  done."); }
void DispNext(const char* txt) { printf("NEXT %s\n", txt); }
// Ends with a space and no newline so several names can follow on one line.
void DispFrees(const char* txt) { printf("Free %s ", txt); }
void DispFreesi(const char* txt) { printf("\tFree %s ", txt); }

// A level of zero or less silences both this and DispFreeDone. A positive level prints "Free..."
// without a newline, which DispFreeDone completes as "Free......completed.".
void DispFree(int lev) {
    if (lev <= 0) {
        bDISPmem = 0;
        return;
    }
    bDISPmem = 1;
    printf("Free...");
}

void DispFreeDone() {
    if (bDISPmem) puts("...completed.");
}

void DispLoadOO(int lev) { bDISPload = lev; }
void DispDone() { puts("done."); }
void DispEOP() { puts("EndOfProgram."); }
void DispDoneEOP() { puts("EOP."); }

// ---------------------------------------------------------------- sizes and runs

void DispImgSz(const int* sz) { printf("[%d %d]", sz[0], sz[1]); }
void DispSzM(const int* sz) { DispImgSz(sz); }

// Prints nothing; it clamps each of the two sizes to mx: sz {100, 20} with mx 32 gives out {32,
// 20}.
void DispImgLim(const int* sz, int* out, int mx) {
    out[0] = sz[0] < mx ? sz[0] : mx;
    out[1] = sz[1] < mx ? sz[1] : mx;
}

void DispWhiteBlock(int n) { putRun(kFullBlock, n); }
void DispGrayBlock(int n) { putRun(kLightShade, n); }
void DispSpc(int n) { putRun(' ', n); }
void DispSpace(int n) { DispSpc(n); }

// Prints the whole string n times with no separator.
void DispRepChar(int n, const char* txt) {
    for (int i = 0; i < n; ++i) printf("%s", txt);
}

void DispCoPair(int r1, int c1, int r2, int c2) {
    printf("r/c, r/c  %3d %3d %3d %3d\n", r1, c1, r2, c2);
}

// ---------------------------------------------------------------- array printers

namespace {

// Prints "%s (n=%d) " and then either the elements or "no values".
template <typename T>
void dispCounted(const T* v, int n, const char* lab, const char* fmt) {
    // Each element is converted to int, so fmt must take exactly one int; n of zero or less prints
    // "no values" instead.
    printf("%s (n=%d) ", lab, n);
    if (n <= 0) {
        puts("no values");
        return;
    }
    for (int i = 0; i < n; ++i) printf(fmt, (int)v[i]);
    putchar('\n');
}

// No label and no newline; n of zero or less prints nothing.
template <typename T>
void dispPlainInts(const T* v, int n, const char* fmt) {
    for (int i = 0; i < n; ++i) printf(fmt, (int)v[i]);
}

// Label, first k elements, "...", last k elements, newline; "no values" for n <= 0.
template <typename T, typename Conv>
void dispHeadTail(const T* v, int n, int k, const char* head, const char* lab,
                  const char* fmt, Conv conv) {
    // head is a format with one %s for the label.
    printf(head, lab);
    if (n <= 0) {
        puts("no values");
        return;
    }
    // k is cut to n, but when 2k exceeds n the head and tail overlap: n 5 and k 3 print v0 to v2,
    // "...", then v2 to v4.
    k = headCount(n, k);
    for (int i = 0; i < k; ++i) printf(fmt, conv(v[i]));
    printf("...");
    for (int i = n - k; i < n; ++i) printf(fmt, conv(v[i]));
    putchar('\n');
}

// Converters so printf gets an int for %d and a double for %f whatever the element type.
int asInt(int x) { return x; }
double asDbl(float x) { return (double)x; }

}  // namespace

void DispArrInt(const int* v, int n, const char* lab) { dispCounted(v, n, lab, "%2d "); }

// The caller's fmt is applied to each element converted to int.
void DispArrIfm(const int* v, int n, const char* fmt, const char* lab) {
    dispCounted(v, n, lab, fmt);
}

void DispArrInt_(const int* v, int n) {
    dispPlainInts(v, n, "%2d ");
    putchar('\n');
}

void DispArrIntnr(const int* v, int n) { dispPlainInts(v, n, "%2d "); }

void DispArrIntBE(const int* v, int n, int k, const char* lab) {
    dispHeadTail(v, n, k, "%s", lab, "%2d ", asInt);
}

// Elements go through asInt, so each short is printed as an int.
void DispArrShtBE(const short* v, int n, int k, const char* lab) {
    dispHeadTail(v, n, k, "%s", lab, "%2d ", asInt);
}

// Same as DispArrInt but three wide, for short elements.
void DispArrSht(const short* v, int n, const char* lab) { dispCounted(v, n, lab, "%3d "); }
void DispSht(const short* v, int n, const char* lab) { DispArrSht(v, n, lab); }
void DispArrInts(const short* v, int n, const char* lab) { dispCounted(v, n, lab, "%2d "); }

void DispArrInts_(const short* v, int n) {
    dispPlainInts(v, n, "%2d ");
    putchar('\n');
}

void DispArrCoo(const short* v, int n, const char* lab) { dispCounted(v, n, lab, "%2d "); }
void DispCoo(const short* v, int n, const char* lab) { DispArrCoo(v, n, lab); }

// No empty-case text: n of zero or less prints the label and a newline.
void DispArrFlt(const float* v, int n, const char* lab) {
    printf("%s", lab);
    for (int i = 0; i < n; ++i) printf("%1.3f ", v[i]);
    putchar('\n');
}

// The caller's fmt receives each value as a double.
void DispArrFlt(const float* v, int n, const char* fmt, const char* lab) {
    printf("%s", lab);
    for (int i = 0; i < n; ++i) printf(fmt, (double)v[i]);
    putchar('\n');
}

void DispArrFlt_(const float* v, int n) {
    for (int i = 0; i < n; ++i) printf("%1.3f ", v[i]);
    putchar('\n');
}

void DispArrFltBE(const float* v, int n, int k, const char* lab) {
    dispHeadTail(v, n, k, "%s ", lab, "%1.3f ", asDbl);
}

void DispArrUch(const unsigned char* v, int n, const char* lab) {
    printf("%s", lab);
    dispPlainInts(v, n, "%2d ");
    putchar('\n');
}

void DispArrUch_(const unsigned char* v, int n) {
    dispPlainInts(v, n, "%2d ");
    putchar('\n');
}

// Prints at most the first 30 elements.
void DispArrUlm(const unsigned char* v, int n, const char* lab) {
    printf("%s", lab);
    dispPlainInts(v, n < 30 ? n : 30, "%2d ");
    putchar('\n');
}

// The count is printed in brackets right after the label, with no space before the first element.
void DispArrUfl(const unsigned char* v, int n, const char* lab) {
    printf("%s [%d]", lab, n);
    dispPlainInts(v, n, "%2d ");
    putchar('\n');
}

void DispArrUchBE(const unsigned char* v, int n, int k, const char* lab) {
    dispHeadTail(v, n, k, "%s", lab, "%2d ", asInt);
}

void DispArrUshoFll(const unsigned short* v, int n, const char* lab) {
    printf("%s [%d]", lab, n);
    dispPlainInts(v, n, "%2d ");
    putchar('\n');
}

// One pair per line, a[i] beside b[i].
void DispAr2Int(const int* a, const int* b, int n, const char* lab) {
    printf("%s (%d)\n", lab, n);
    for (int i = 0; i < n; ++i) printf("%3d %3d\n", a[i], b[i]);
}

// Each string is numbered from 0.
void DispArrStrings(const char* const* s, int n, const char* lab) {
    puts(lab);
    for (int i = 0; i < n; ++i) printf("%3d %s\n", i, s[i]);
}

// A marker sits between neighbours: a space when rising, '>' when falling, '=' when equal. With
// fmt "%.1f", values 0.5 0.7 0.7 0.2 print "0.5 0.7=0.7>0.2". A zero prints as wth spaces, which
// keeps columns aligned when wth matches the width fmt produces.
void DispArFdff(const float* v, int n, const char* fmt, unsigned char wth, const char* lab) {
    printf("%s", lab);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // NaN compares false both ways and so falls to '='.
            char c = '=';
            if (v[i] > v[i - 1])
                c = ' ';
            else if (v[i] < v[i - 1])
                c = '>';
            putchar(c);
        }
        if (v[i] == 0)
            putRun(' ', wth);
        else
            printf(fmt, (double)v[i]);
    }
    putchar('\n');
}

// ---------------------------------------------------------------- matrices

namespace {

// Default caps on rows and columns: 32 for integer matrices, 20 for float matrices.
const int kCapInt = 32;
const int kCapFlt = 20;

int cut(int n, int cap) { return n < cap ? n : cap; }

// Header row of column numbers, three wide, matching the cell width.
void colNumbers(int nc) {
    for (int j = 0; j < nc; ++j) printf("%3d ", j);
    putchar('\n');
}

// Numbered rows: row number, then cells.
template <typename T>
void numberedRows(const T* m, int cols, int nr, int nc, const char* rowFmt) {
    // cols is the stride of the full matrix while nr and nc bound what is printed, so a capped
    // print shows the top-left corner. size_t keeps i * cols from overflowing int on large maps.
    for (int i = 0; i < nr; ++i) {
        printf(rowFmt, i);
        for (int j = 0; j < nc; ++j) printf("%3d ", (int)m[(size_t)i * cols + j]);
        putchar('\n');
    }
}

// Binary-map cells: nonzero as "%3d ", zero as "  _ ".
template <typename T>
void bwRows(const T* m, int cols, int nr, int nc) {
    for (int i = 0; i < nr; ++i) {
        for (int j = 0; j < nc; ++j) {
            int x = (int)m[(size_t)i * cols + j];
            if (x)
                printf("%3d ", x);
            else
                printf("  _ ");
        }
        putchar('\n');
    }
}

// Each cell is printed with two decimals.
void fltRows(const float* m, int cols, int nr, int nc) {
    for (int i = 0; i < nr; ++i) {
        for (int j = 0; j < nc; ++j) printf("%1.2f ", m[(size_t)i * cols + j]);
        putchar('\n');
    }
}

template <typename T, typename RowFn>
void headTailRows(const T* m, int rows, int cols, int k, RowFn row) {
    // As with dispHeadTail, rows overlap when 2k exceeds rows. Zero rows print only the "..." line
    // and a blank line.
    k = headCount(rows, k);
    for (int i = 0; i < k; ++i) row(m + (size_t)i * cols, cols);
    puts("        ...");
    for (int i = rows - k; i < rows; ++i) row(m + (size_t)i * cols, cols);
    putchar('\n');
}

}  // namespace

// At most the top-left 32 by 32 cells, with numbered columns and rows.
void DispMxInt(const int* m, int rows, int cols, const char* lab) {
    int nr = cut(rows, kCapInt), nc = cut(cols, kCapInt);
    printf("%s\n   ", lab);
    colNumbers(nc);
    numberedRows(m, cols, nr, nc, "%2d ");
}

// Every row and column, with the size in brackets after the label.
void DispMxIntFll(const int* m, int rows, int cols, const char* lab) {
    printf("%s [%d %d]\n   ", lab, rows, cols);
    colNumbers(cols);
    numberedRows(m, cols, rows, cols, "%2d ");
}

// Shows the true size in the header and notes omitted rows; columns beyond 32 are cut without a
// note.
void DispMxInts(const short* m, int rows, int cols, const char* lab) {
    int nr = cut(rows, kCapInt), nc = cut(cols, kCapInt);
    printf("%s [true %d x %d]\n   ", lab, rows, cols);
    colNumbers(nc);
    numberedRows(m, cols, nr, nc, "%2d ");
    if (rows > nr) puts("     ...[more rows]...");
}

void DispMxIntsFll(const short* m, int rows, int cols, const char* lab) {
    printf("%s\n   ", lab);
    colNumbers(cols);
    numberedRows(m, cols, rows, cols, "%3d ");
}

// Zero cells print as "_", so set pixels stand out; capped at 32 by 32.
void DispBWint(const int* m, int rows, int cols, const char* lab) {
    printf("%s [%d %d]\n", lab, rows, cols);
    bwRows(m, cols, cut(rows, kCapInt), cut(cols, kCapInt));
}

// Full map, sz[0] rows by sz[1] columns, with no cap.
void DispBWf(const unsigned char* m, const int* sz, const char* lab) {
    printf("%s [%d %d]\n", lab, sz[0], sz[1]);
    bwRows(m, sz[1], sz[0], sz[1]);
}

void DispBWuch(const unsigned char* m, int rows, int cols, const char* lab) {
    printf("%s [%d %d]\n", lab, rows, cols);
    bwRows(m, cols, cut(rows, kCapInt), cut(cols, kCapInt));
}

// Same layout as DispBWf but capped at 32 by 32.
void DispBW(const unsigned char* m, const int* sz, const char* lab) {
    printf("%s [%d %d]\n", lab, sz[0], sz[1]);
    bwRows(m, sz[1], cut(sz[0], kCapInt), cut(sz[1], kCapInt));
}

// Capped at 32 by 32, without row or column numbers.
void DispMxUch(const unsigned char* m, int rows, int cols, const char* lab) {
    puts(lab);
    int nr = cut(rows, kCapInt), nc = cut(cols, kCapInt);
    for (int i = 0; i < nr; ++i) {
        for (int j = 0; j < nc; ++j) printf("%3d ", m[(size_t)i * cols + j]);
        putchar('\n');
    }
}

void DispMxFlt(const float* m, int rows, int cols, const char* lab) {
    puts(lab);
    fltRows(m, cols, cut(rows, kCapFlt), cut(cols, kCapFlt));
}

// The caller's lim replaces the default cap of 20.
void DispMxFltLim(const float* m, int rows, int cols, int lim, const char* lab) {
    puts(lab);
    fltRows(m, cols, cut(rows, lim), cut(cols, lim));
}

void DispMxFltFll(const float* m, int rows, int cols, const char* lab) {
    puts(lab);
    fltRows(m, cols, rows, cols);
}

// Each shown row is printed by DispArrInt_ at the full width of cols.
void DispMxIntBE(const int* m, int rows, int cols, int k, const char* lab) {
    printf("%s (%d)\n", lab, rows);
    headTailRows(m, rows, cols, k, DispArrInt_);
}

void DispMxIntsBE(const short* m, int rows, int cols, int k, const char* lab) {
    printf("%s (%d)\n", lab, rows);
    headTailRows(m, rows, cols, k, DispArrInts_);
}

// The header gives the true row count.
void DispMxUchBE(const unsigned char* m, int rows, int cols, int k, const char* lab) {
    printf("%s (#RowsTrue%d)\n", lab, rows);
    headTailRows(m, rows, cols, k, DispArrUch_);
}

void DispMxFltBE(const float* m, int rows, int cols, int k, const char* lab) {
    printf("%s (%d)\n", lab, rows);
    headTailRows(m, rows, cols, k, DispArrFlt_);
}

// ---------------------------------------------------------------- neighbourhoods

namespace {

// Window of (2 rad + 1) rows and columns around (row, col); cells outside
// [0, rows) x [0, cols) are left out (rows < 0 means the row count is unknown).
template <typename T>
void window(const T* m, int rows, int cols, int row, int col, int rad) {
    // A row outside the map prints nothing, not even a newline. Near an edge the lines hold fewer
    // cells: rad 1 at (0,0) of a 5 by 5 map prints two lines of two cells.
    for (int r = row - rad; r <= row + rad; ++r) {
        if (r < 0 || (rows >= 0 && r >= rows)) continue;
        for (int c = col - rad; c <= col + rad; ++c) {
            if (c < 0 || c >= cols) continue;
            printf("%3d ", (int)m[(size_t)r * cols + c]);
        }
        putchar('\n');
    }
}

}  // namespace

// Passing -1 rows means only rows above 0 are cut; rows below the map are read as if present.
void DispMxSubInt(const int* m, int cols, int row, int col, int rad) {
    window(m, -1, cols, row, col, rad);
}

namespace {

// The window around the pixel of linear index ix of a map of size sz.
template <typename T>
void neighbourhood(const T* map, const int* sz, int ix, int rad) {
    // Row-major split: ix 27 with sz[1] 10 gives row 2, column 7.
    int row = ix / sz[1], col = ix % sz[1];
    printf("r/c %d/%d\n", row, col);
    window(map, sz[0], sz[1], row, col, rad);
}

}  // namespace

void DispNeibUch(const unsigned char* map, const int* sz, int ix, int rad) {
    neighbourhood(map, sz, ix, rad);
}

void DispNeibInt(const int* map, const int* sz, int ix, int rad) { neighbourhood(map, sz, ix, rad); }

// ---------------------------------------------------------------- colours

void DispRgbF(const float* v, int cnt, int perLine) {
    // The count per line is clamped to 1 through 6, and at most 32 lines are printed, so at most
    // 192 colours. v holds three floats per colour, so cnt 10 with perLine 4 prints lines of 4, 4
    // and 2.
    int per = perLine < 6 ? perLine : 6;
    if (per < 1) per = 1;
    int done = 0;
    for (int line = 0; line < 32 && done < cnt; ++line) {
        for (int j = 0; j < per && done < cnt; ++j, ++done) {
            const float* t = v + (size_t)done * 3;
            printf("%5.1f %5.1f %5.1f ", t[0], t[1], t[2]);
            printf(" . ");
        }
        putchar('\n');
    }
}

// Pixels hold three interleaved bytes. Each channel is printed as its own block of at most 32 by
// 32, the first named in the header and the others before their blocks.
void Disp3ChanV(const unsigned char* pix, const int* sz) {
    int nr = cut(sz[0], 32), nc = cut(sz[1], 32);
    printf("Disp vertical %d %d [%s]:\n", nr, nc, aCrom[0]);
    for (int k = 0; k < 3; ++k) {
        if (k > 0) printf("[%s]:\n", aCrom[k]);
        for (int r = 0; r < nr; ++r) {
            for (int c = 0; c < nc; ++c) printf("%3d ", pix[3 * ((size_t)r * sz[1] + c) + k]);
            putchar('\n');
        }
    }
}

// Per image row, the three channel blocks of at most 10 columns sit side by side, separated by a
// space.
void Disp3ChanH(const unsigned char* pix, const int* sz) {
    int nr = cut(sz[0], 32), nc = cut(sz[1], 10);
    printf("Disp horizontal %d %d [R G B]:\n", nr, nc);
    for (int r = 0; r < nr; ++r) {
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < nc; ++c) printf("%3d ", pix[3 * ((size_t)r * sz[1] + c) + k]);
            putchar(' ');
        }
        putchar('\n');
    }
}

// ---------------------------------------------------------------- labelled values

void DispLabValFromFields(const char* const* labels, int n, float* const* vals,
                          const char* title) {
    // vals holds pointers, one per label, each read when printed; an exact zero prints as " 0".
    puts(title);
    for (int i = 0; i < n; ++i) {
        printf("\t%-15s  ", labels[i]);
        float x = *vals[i];
        if (x == 0)
            printf(" 0");
        else
            printf("%6.3f", x);
        putchar('\n');
    }
}

// ---------------------------------------------------------------- durations

namespace {

// The processor clock counts microseconds (1,000,000 ticks per second).
double secondsSince(clock_t start) { return (double)(clock() - start) / 1000000.0; }

}  // namespace

// Rounds half away from zero through roundf: 0.0126 s gives 12.6 and so 13 ms.
int u_SecToMs(double sec) {
    float ms = (float)(sec * 1000.0);
    return (int)roundf(ms);
}

double DispDur(clock_t start) {
    double s = secondsSince(start);
    printf("Duration %1.4f seconds\n", s);
    return s;
}

double DispDurRa(clock_t start) {
    double s = secondsSince(start);
    // Pads the line with 70 spaces so the duration is printed far to the right.
    printf("%70s", "");
    printf("Duration %1.4f seconds\n", s);
    return s;
}

int DispDurMs(clock_t start) {
    int ms = u_SecToMs(secondsSince(start));
    printf("Duration %4d milliseconds\n", ms);
    return ms;
}

int DispDurMsi(clock_t start, const char* lab) {
    int ms = u_SecToMs(secondsSince(start));
    printf("%s %4d milliseconds\n", lab, ms);
    return ms;
}

double u_DurSec(clock_t start) { return secondsSince(start); }

int u_DurMs(clock_t start) { return u_SecToMs(secondsSince(start)); }

// Average milliseconds per item: 0.5 s over n 4 gives 125.
int u_DurMsAvg(clock_t start, int n) {
    double ms = secondsSince(start) * 1000.0 / (double)(float)n;
    return (int)roundf((float)ms);
}
