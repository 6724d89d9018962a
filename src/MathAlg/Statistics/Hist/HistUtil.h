// Count histograms and the rule that puts a value into a bin.
// Bin rule of every edge-based histogram: nBin + 1 ascending edges make nBin
// bins; bin j holds edge j <= v < edge j+1; values below the first edge, at or
// above the last edge, and NaN fall into no bin. Histograms are int32 counts in
// caller-owned arrays and are never normalised; only m_HistSpa and m_HistArr
// allocate (freed with d_HistSpa, d_HistArr), besides the scratch histogram the
// list binning forms use and free themselves. File sections, raw little-endian,
// no trailer: histSpa = int32 nBin, counts; histArr = int32 nDty, int32
// nBinPerDty, counts type after type.
#pragma once
#include <cstdint>
#include <cstdio>

// Name of the caller or short label of the attribute being binned; the binning
// and accumulation messages print it. Callers write it, this unit only reads it.
extern char inFunc[255];

// ---- records ----
struct histSpa {
    int* Hist;   // nBin counts, owned
    int nBin;
    histSpa() : Hist(nullptr), nBin(-1) {}
};

// nDty histograms of nBinPerDty bins in one block, type 0 first;
// the total bin count nDty * nBinPerDty is not stored.
struct histArr {
    int* Hist;   // nDty * nBinPerDty counts, owned
    int nDty;
    int nBinPerDty;
    histArr() : Hist(nullptr), nDty(-1), nBinPerDty(-1) {}
};

// ---- allocate, set up, free ----
void m_HistSpa(histSpa* H, int nBin);
void m_HistArr(histArr* H, int nDty, int nBinPerDty);
void i_HistSpa(histSpa* H);
void i_HistArr(histArr* H);
void d_HistSpa(histSpa H);
void d_HistArr(histArr H);
void i_Histo(int n, int* H);
void i_HistL(int nL, int nBin, int** H);

// ---- histograms from values (counts are added; H is not zeroed) ----
void f_HistF(const float* V, int n, const float* Edg, int nBin, int* H);
// Tests only the upper edge: values below the first edge count in bin 0.
void f_HistFz(const float* V, int n, const float* Edg, int nBin, int* H);
// n = 0 leaves H as it is; otherwise H is zeroed, filled, and added to T.
void f_HistFii(const float* V, int n, const float* Edg, int nBin, int* H, int* T);
void f_HistFs(const float* V, const uint8_t* sel, int n, const float* Edg, int nBin, int* H);
void f_HistI(const int* V, int n, const int* Edg, int nBin, int* H);
void f_HistU(const uint8_t* V, int n, int* H);   // H has 256 bins

// ---- bin indices with counting ----
// Stops (exit 1) on a value in no bin; earlier items stay counted.
void f_HistBixF(const float* V, int n, const float* Edg, int nBin, int* H, int* Bix);
// Skips a value in no bin: its slot is left untouched and not counted.
void f_HistBixFce(const float* V, int n, const float* Edg, int nBin, int* H, int* Bix);
// Packed indices of the selected values that fall into a bin; returns their number.
int f_HistBixFs(const float* V, const uint8_t* sel, int n, const float* Edg, int nBin, int* H,
                int* Bix);
void f_HistBixFtoU(const float* V, int n, const float* Edg, int nBin, int* H, uint8_t* Bix);
void f_HistBixFtoC(const float* V, int n, const float* Edg, int nBin, int* H, signed char* Bix);
// List forms: column l after u_AttLabGLB(l); only the indices are delivered.
void f_HistBixFtoUL(float** V, int nL, int n, const float* Edg, int nBin, uint8_t** Bix);
void f_HistBixFtoCL(float** V, int nL, int n, const float* Edg, int nBin, signed char** Bix);
// Plain-char forms (char index rows of m_ArrChrL); -1 is stored as the byte 0xFF.
void f_HistBixFtoC(const float* V, int n, const float* Edg, int nBin, int* H, char* Bix);
void f_HistBixFtoCL(float** V, int nL, int n, const float* Edg, int nBin, char** Bix);
// floor(v * nBin) without clamping: 1 gives nBin, a negative value a negative index.
void f_BinLinF(const float* V, int n, int nBin, int* Bix);

// ---- accumulation of bin indices (H not zeroed) ----
// The bounded forms (..vf) skip an index below 0 or above lim with a message;
// lim itself is counted, so H holds lim + 1 bins.
void f_AccumInt(const int* Bix, int n, int* H);
void f_AccumIvf(const int* Bix, int n, int* H, int lim);
void f_AccumIntNz(const int* Bix, int n, int* H);
void f_AccumIsel(const int* Bix, const int* sel, int nSel, int* H);
void f_AccumIsvf(const int* Bix, const int* sel, int nSel, int* H, int lim);
void f_AccumFlt(const int* Bix, const float* V, int n, float* S);
void f_AccumUch(const uint8_t* Bix, int n, int* H);
void f_AccumUsel(const uint8_t* Bix, const int* sel, int nSel, int* H);
// Char indices: negative entries mean "no bin" and are skipped.
void f_AccumChr(const signed char* Bix, int n, int* H);
void f_AccumCvf(const signed char* Bix, int n, int* H, int lim);
// Negative selection entries and negative index values are skipped.
void f_AccumCsel(const signed char* Bix, const int* sel, int nSel, int* H);
void f_AccumUchL(uint8_t** Bix, int nL, int n, int** H);
void f_AccumUselL(uint8_t** Bix, int nL, const int* sel, int nSel, int** H);
void f_AccumChrL(signed char** Bix, int nL, int n, int** H);
void f_AccumCselL(signed char** Bix, int nL, const int* sel, int nSel, int** H);
// Plain-char forms of the char accumulators (char index rows of m_ArrChrL).
void f_AccumChr(const char* Bix, int n, int* H);
void f_AccumCvf(const char* Bix, int n, int* H, int lim);
void f_AccumCsel(const char* Bix, const int* sel, int nSel, int* H);
void f_AccumChrL(char** Bix, int nL, int n, int** H);
void f_AccumCselL(char** Bix, int nL, const int* sel, int nSel, int** H);

// ---- histogram differences (plain sums, not normalised) ----
int f_HistDiffHam(const int* H1, const int* H2, int n);    // L1
int f_HistDiffHamx(const int* H1, const int* H2, int n);   // L1, same value
float f_HistDiffEsq(const int* H1, const int* H2, int n);  // squared Euclidean, in float
float f_HistDiffEuc(const int* H1, const int* H2, int n);  // Euclidean
void f_HistDiffHamL(int** L1, int** L2, int nL, int n, int* D);
void f_HistDiffEucL(int** L1, int** L2, int nL, int n, float* D);

// ---- adding and inserting into a concatenated histogram H ----
void f_HistAdd2Hist(int* H, int off, const int* h, int n);

// ---- checks shared by the per-type bin and histogram code ----
// Names the running function in inFunc, for the accumulators' messages.
void u_InFuncSet(const char* label);
// Stops unless 0 <= v <= mx: a bin number past a fixed histogram would make
// zeroing, counting and copying run past it. what names the number.
void u_HistChkBinN(int v, int mx, const char* src, const char* what);
// Stops on a selected row outside 0..n-1 of the index record.
void u_HistChkSel(const int* sel, int nSel, int n, const char* src);
// Stops when a level holds more items (noun: "arcs", ...) than its
// bin-index record has rows: the items index it by row.
void u_HistChkRows(int nItem, int nBin, const char* noun, const char* src);
// Stops unless the spatial size holds at least one count and fits nBin.
void u_HistChkSize(long size, int nBin, const char* src);
// Adds the k counts of h into S at *p and advances *p; asserts (text txt)
// that the block ends within nExp.
void u_HistAddBlock(int* S, int* p, const int* h, int k, int nExp, const char* txt);
void f_HistAddToTot(const int* h, int* T, int n);
// Adds list entry l at *off and advances *off by n, for l = 0 .. nL-1.
void f_HistAdd2HistL(int* H, int* off, int** L, int nL, int n);
void u_HistInsHist(int* H, int off, const int* h, int n);
void f_HistInsHistL(int* H, int off, int** L, int nL, int n);
void u_HistInsSpa(int* H, int off, histSpa S);
// Stops (exit 1) when a bin holds more than 10000.
void u_HistVerif(const int* H, int n, const char* label);

// ---- searches ----
// v read through ord (descending): position in ord of the last value above thr.
int ix_BouDesF(const float* v, const int* ord, int n, float thr);
// Binary searches on ascending arrays: first position > x (Upp), >= x (Low).
int ix_BouUppI(const int* v, int n, int x);
int ix_BouUppF(const float* v, int n, float x);
int ix_BouLowI(const int* v, int n, int x);
int ix_BouLowF(const float* v, int n, float x);
// Linear search: first position equal to the key, -1 when none.
int findlI(const int* v, int n, int key);
int findlF(const float* v, int n, float x);

// ---- section writers and readers ----
// The readers fill the record's existing counts array; a stored count beyond
// what the record holds stops the run.
void w_HistSpa(histSpa H, FILE* f);
void r_HistSpa(FILE* f, histSpa* H);
void w_HistArr(histArr H, FILE* f);
void r_HistArr(FILE* f, histArr* H);

// ---- printers ----
void DispHists();
// wth 1..8 picks "%1d ".."%8d "; 9 prints label and newline only; else aborts.
void DispHist(const int* H, int n, int wth, const char* label);
void DispHistL(int** L, int nL, int n, int wth, const char* title);
void DispHimd(const int* H, int nRow, int nCol, int wth, const char* title);
void DispHistSpa(histSpa S, int k, const char* label);
void DispHistArr(histArr A, const char* label);
