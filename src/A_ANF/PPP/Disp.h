// Console voice of the system: version line, banners, progress rows, notices,
// printers of arrays, matrices, binary maps and colour triples, durations on the
// processor clock, and the fatal printers that end the run (exit status 1).
// Everything here writes to standard output; standard error carries one line
// only: that writes to standard output failed (see u_BeginLine).
// Matrices are row-major (row i, column j at i * cols + j); sizes are int[2],
// rows first. Banner blocks are the raw bytes 219 and 176, printed unconverted.
#pragma once
#include <ctime>

// ---- verbosity levels (process-wide) ----
extern int bDISP;      // general progress and diagnostics, 0 at start
extern int bDISPmem;   // allocation and free messages, 1 at start
extern int bDISPsave;  // file writers, 0 at start
extern int bDISPload;  // file readers, 0 at start
inline int bDispLoadImg = 0;  // images loaded from a collection, 0 at start

// ---- fixed texts ----
extern const char* const VERS_PROG;    // "1.20"
extern const char* const LinDashed;    // 75 '-'
extern const char* const aCrom[3];     // "red", "green", "blue"

// ---- lines ----
// Makes the next byte written to standard output begin a line: writes a line
// end unless the last byte written ended one (or nothing was written yet).
// Standard output is, from start-up, a stream of this layer that passes every
// write on to descriptor 1 and keeps its last byte; the buffering is stdio's
// (by lines on a terminal, else in full; exit flushes it). Output is sent
// elsewhere by putting another file on descriptor 1 (dup2), never by
// reopening the stream (freopen), which such a stream does not take.
// A run whose writes to standard output fail (a full disk, a closed pipe or
// descriptor) goes on; at exit it prints "<program>: write error on standard
// output: <reason>" on standard error, and ends with status 1 where it
// would have ended with 0 (a stop keeps its status). A process that ends
// with _exit reports nothing.
void u_BeginLine();

// ---- fatal printers: print, then exit status 1; none returns ----
// Each begins a line of its own and ends with a line end (u_Stop).
[[noreturn]] void DispRevise(const char* txt);
[[noreturn]] void DispDeprecated(const char* txt);
[[noreturn]] void DispNotUpdated(const char* txt);
[[noreturn]] void DispNotImp(const char* txt);
[[noreturn]] void DispNotImpYet(const char* name, const char* txt);
[[noreturn]] void DispNotSpec(const char* txt);
[[noreturn]] void DispAllocEx(const char* name, int needed, int allocated);
[[noreturn]] void ErrExcAlloc(int a, int b, const char* txt);
[[noreturn]] void DispStop();

// ---- warnings and notices ----
// "WWWWWWWWWWWWWWarning: <txt>" on a line of its own, ended by a line end
// (added when txt lacks one).
void DispWarn(const char* txt);
void DispNotSaved();
void DispSaveNot();
void DispSaveWas(int flag);

// ---- version and banners ----
void DispVersProg();
void DispSec(const char* title);
void DispSec3(const char* title);
void DispSec4(const char* title);
void DispSec5(const char* title);
void DispSek(const char* title);
void DispAssert();
void DispVerif();
void DispPlotting();
void DispPlot();
void DispBins();
void DispPrint();
void DispParams();
void DispAttrib();
void DispAtts();
void DispAttribs(const char* txt);
void DispPhase(const char* title);
void DispPhasei(const char* title, int n);
void DispPhase3(const char* title);
void DispPhs(const char* title);
void DispPhsi(int k, const char* title, int n);
void DispPhsEnd(const char* txt);
void DispPyrLev(int lev, const int* sz);
void DispLevRite(int lev);
void DispSepProg();
void DispSeparator();
void DispSeparatorDash();

// ---- progress rows ----
void DispFileNumber(int i);
void DispFileNumbIx(int i, int n);
void DispFileNumbIxLb(int i, int n, int lab);
void DispFileNuwtIxLb(int i, int n, int k, int lab);
void DispDoneImgs(int n);
void DispProg(int i, int step);

// ---- load, save, free and end notices ----
void DispLoad(const char* path);
void DispLoading();
void DispSave(const char* path);
void DispSaving();
void DispSavingColl(const char* txt);
void DispSavingDone();
void DispNext(const char* txt);
void DispFrees(const char* txt);
void DispFreesi(const char* txt);
void DispFree(int lev);      // also sets bDISPmem (0 or 1)
void DispFreeDone();
void DispLoadOO(int lev);    // sets bDISPload, prints nothing
void DispDone();
void DispEOP();
void DispDoneEOP();

// ---- sizes and runs of characters ----
void DispImgSz(const int* sz);
void DispSzM(const int* sz);
void DispImgLim(const int* sz, int* out, int mx);  // prints nothing: out = sz cut to mx
void DispWhiteBlock(int n);
void DispGrayBlock(int n);
void DispSpc(int n);
void DispSpace(int n);
void DispRepChar(int n, const char* txt);
void DispCoPair(int r1, int c1, int r2, int c2);

// ---- array printers ----
void DispArrInt(const int* v, int n, const char* lab);
void DispArrIfm(const int* v, int n, const char* fmt, const char* lab);
void DispArrInt_(const int* v, int n);
void DispArrIntnr(const int* v, int n);
void DispArrIntBE(const int* v, int n, int k, const char* lab);
void DispArrShtBE(const short* v, int n, int k, const char* lab);
void DispArrSht(const short* v, int n, const char* lab);
void DispSht(const short* v, int n, const char* lab);
void DispArrInts(const short* v, int n, const char* lab);
void DispArrInts_(const short* v, int n);
void DispArrCoo(const short* v, int n, const char* lab);
void DispCoo(const short* v, int n, const char* lab);
void DispArrFlt(const float* v, int n, const char* lab);
void DispArrFlt(const float* v, int n, const char* fmt, const char* lab);
void DispArrFlt_(const float* v, int n);
void DispArrFltBE(const float* v, int n, int k, const char* lab);
void DispArrUch(const unsigned char* v, int n, const char* lab);
void DispArrUch_(const unsigned char* v, int n);
void DispArrUlm(const unsigned char* v, int n, const char* lab);
void DispArrUfl(const unsigned char* v, int n, const char* lab);
void DispArrUchBE(const unsigned char* v, int n, int k, const char* lab);
void DispArrUshoFll(const unsigned short* v, int n, const char* lab);
void DispAr2Int(const int* a, const int* b, int n, const char* lab);
void DispArrStrings(const char* const* s, int n, const char* lab);
// Trend line: ' ' before a larger value, '>' before a smaller, '=' otherwise;
// a value equal to 0 prints as wth blanks.
void DispArFdff(const float* v, int n, const char* fmt, unsigned char wth, const char* lab);

// ---- matrix and map printers ----
void DispMxInt(const int* m, int rows, int cols, const char* lab);
void DispMxIntFll(const int* m, int rows, int cols, const char* lab);
void DispMxInts(const short* m, int rows, int cols, const char* lab);
void DispMxIntsFll(const short* m, int rows, int cols, const char* lab);
void DispBWint(const int* m, int rows, int cols, const char* lab);
void DispBWf(const unsigned char* m, const int* sz, const char* lab);
void DispBWuch(const unsigned char* m, int rows, int cols, const char* lab);
void DispBW(const unsigned char* m, const int* sz, const char* lab);
void DispMxUch(const unsigned char* m, int rows, int cols, const char* lab);
void DispMxFlt(const float* m, int rows, int cols, const char* lab);
void DispMxFltLim(const float* m, int rows, int cols, int lim, const char* lab);
void DispMxFltFll(const float* m, int rows, int cols, const char* lab);
void DispMxIntBE(const int* m, int rows, int cols, int k, const char* lab);
void DispMxIntsBE(const short* m, int rows, int cols, int k, const char* lab);
void DispMxUchBE(const unsigned char* m, int rows, int cols, int k, const char* lab);
void DispMxFltBE(const float* m, int rows, int cols, int k, const char* lab);

// ---- neighbourhood printers (cells outside the map are skipped) ----
void DispMxSubInt(const int* m, int cols, int row, int col, int rad);
void DispNeibUch(const unsigned char* map, const int* sz, int ix, int rad);
void DispNeibInt(const int* map, const int* sz, int ix, int rad);

// ---- colour printers ----
void DispRgbF(const float* v, int cnt, int perLine);
void Disp3ChanV(const unsigned char* pix, const int* sz);
void Disp3ChanH(const unsigned char* pix, const int* sz);

// ---- labelled values ----
// labels: n texts; vals: n addresses of floats (a record's field table).
void DispLabValFromFields(const char* const* labels, int n, float* const* vals, const char* title);

// ---- durations (start: a reading of clock()) ----
double DispDur(clock_t start);
double DispDurRa(clock_t start);
int DispDurMs(clock_t start);
int DispDurMsi(clock_t start, const char* lab);
double u_DurSec(clock_t start);
int u_DurMs(clock_t start);
int u_DurMsAvg(clock_t start, int n);
// Milliseconds of a duration in seconds, rounded half away from zero in single
// precision (the rule the duration printers share).
int u_SecToMs(double sec);
