// Lowest layer of memory and arrays: checked allocation (the only writers to
// standard error in the foundation), typed allocators and fillers, racks (k row
// arrays of one length held as k consecutive pointer fields), rack sections,
// casts, counts, comparison printers and the per-level value store spcVals.
// What m_ allocates the caller frees with the matching d_ (rows last to first).
// Rack sections: float rack = int32 rows, int32 cols, rows x cols float32;
// int rack = uint8 rows, int32 cols, rows x cols int32 (little-endian, no trailer).
#pragma once
#include <climits>
#include <cstddef>
#include <cstdio>

#include "A_ANF/PPP/RawIO.h"

// ---- records ----
// Float values per pyramid level (10 slots, one per level).
struct spcVals {
    float* V[10] = {};      // value buffer per level
    int Nvls[10] = {-1};    // values in use per level (level 0 starts at -1)
    int nAll[10] = {};      // allocated values per level
    int ntVls = -1;         // total values in use
    int nLev = -1;          // level count
    unsigned char nAllLev = 0;  // allocated levels
};

// ---- checked allocation ----
// Stops with "mallocv: out of memory!\n" on standard error, exit 1, when no
// block is given; a negative int size arrives here huge and stops the same way.
void* mallocv(size_t size);
// size != 0: resizes (stops with "reallocv: did not work!\n" on failure);
// size == 0: prints a notice and returns the block unchanged.
void* reallocv(void* p, size_t size);

// The same checks without the zero fill, for scratch and stores whose every
// slot is written before it is read (and before anything reaches a file).
void* mallocvUninit(size_t size);

// n items of T through mallocv (zero-filled). A negative n, or a byte size
// that would overflow, stops the run with a message naming src.
template <typename T>
T* u_AllocArr(long n, const char* src) {
    u_CheckCount(src, n, LONG_MAX);
    return static_cast<T*>(mallocv(u_SizeMul((size_t)n, sizeof(T), src)));
}

// n items of T through mallocvUninit: not zero-filled.
template <typename T>
T* u_AllocArrUninit(long n, const char* src) {
    u_CheckCount(src, n, LONG_MAX);
    return static_cast<T*>(mallocvUninit(u_SizeMul((size_t)n, sizeof(T), src)));
}

// ---- typed allocators (checked; zero-filled through mallocv) ----
void m_ArrFlt(float** p, int n);
void m_ArrInt(int** p, int n);
void m_ArrUch(unsigned char** p, int n);
void m_ArrChr(char** p, int n);
void m_ArrUso(unsigned short** p, int n);

// ---- fillers ----
void i_ArrFlt(float* a, int n, float v);
void i_ArrInt(int* a, int n, int v);
void i_ArrUch(unsigned char* a, int n, unsigned char v);
void i_ArrUso(unsigned short* a, int n, unsigned short v);
void i_ArrInts(short* a, int n, short v);
void i_ArrInc(int* a, int from, int to);        // from .. to-1; nothing when to <= from
void i_ArrIncFlt(float* a, int from, int to);

// ---- rack lists (L: addresses of the k pointer fields; A: the first field) ----
int m_ArrFltL(float*** L, int k, int n);   // returns k
void m_ArrIntL(int*** L, int k, int n);
void m_ArrUchL(unsigned char*** L, int k, int n);
void m_ArrChrL(char*** L, int k, int n);
void m_ArrUshoL(unsigned short*** L, int k, int n);
void d_ArrFltL(float** A, int k);
void d_ArrIntL(int** A, int k);
void d_ArrUchL(unsigned char** A, int k);
void d_ArrChrL(char** A, int k);
void d_ArrUshoL(unsigned short** A, int k);

// ---- rack sections on an open stream ----
void w_RackFlt(FILE* f, float** A, int rows, int cols);
// Reads into arrays already allocated: rowCap rows of colCap floats. A stored
// count above either capacity (or negative), or a short read, stops the run.
void r_RackFlt(FILE* f, float*** L, int* rows, int* cols, int rowCap, int colCap);
void w_RackInt(FILE* f, int** A, unsigned char rows, int cols);
void r_RackInt(FILE* f, int*** L, unsigned char* rows, int* cols, int rowCap, int colCap);
void wt_RackCol(FILE* f, float** A, int rows, int col);
void cpy_RackColToRack(float** S, int rows, int colS, float** D, int colD);
void w_FieldLab(FILE* f, const char* lab);
void wt_ArrI(FILE* f, const int* v, int n);
void wt_ArrRepElemI(FILE* f, const int* v, const int* rep, int n);
void w_ArrRepElemI(FILE* f, const int* v, const int* rep, int n);

// ---- casts and copies (source, count, destination; no clamping) ----
void cast_uC_F(const unsigned char* s, int n, float* d);
void cast_F_uC(const float* s, int n, unsigned char* d);  // rounded half away from zero, low 8 bits
void cast_S_F(const short* s, int n, float* d);
void cast_S_I(const short* s, int n, int* d);
void cast_I_S(const int* s, int n, short* d);              // low 16 bits
void u_ArrUch2Int(const unsigned char* s, int n, int* d);
void u_ArrItoF(const int* s, int n, float* d);
void u_ArrCpyF(float* d, int n, const float* s);           // destination first
void f_CpyPotFlt(const float* s, int n, float* d);         // squares

// ---- counts and selections ----
int u_ArrNnzU(const unsigned char* v, int n);
int u_ArrXtrAbvF(const float* v, int n, float thr, float* out);
int f_KtThrF(const float* v, int n, float thr, int pol);   // pol 0 stops
int u_ArrNnan(const float* v, int n);
int u_ArrNinf(const float* v, int n);
int u_ArrNnanRep(const float* v, int n, const char* lab);
void u_ArrConc(float* v, int n);
int u_ArrShortenF(const float* v, int n, const unsigned char* flags, float* out);
void v_ArrUnitRng(const float* v, int n, const char* lab);

// ---- comparison printers ----
void AssertArrSameInt(const int* a, const int* b, int n, const char* lab);
void AssertArrSameInts(const short* a, const short* b, int n, const char* lab);
void AssertArrSameIvS(const int* a, const short* b, int n, const char* lab);
void AssertArrSameFlt(const float* a, const float* b, int n, float tol, const char* lab, int bStop);
void AssertArrSameUch(const unsigned char* a, const unsigned char* b, int n, unsigned char tol,
                      const char* lab);
void AssertArrDfg1Uch(const unsigned char* a, const unsigned char* b, int n, const char* lab);
void AssertArrWithinInt(const int* v, int n, int lo, int hi, const char* lab);

// ---- spcVals ----
void m_SpcVals(spcVals* S, int nLev, int n);
void d_SpcVals(const spcVals& S);
void i_SpcValsToZero(spcVals* S);
void i_SpcValsNvlsToZero(spcVals* S);
int u_SpcValsCat(const spcVals& S, float* out);
// Section: int32 nLev; int32 Nvls[l] per level; per level Nvls[l] float32.
void w_SpcVals(FILE* f, const spcVals& S);
// Reads the section into a record allocated by m_SpcVals; a level count outside
// 1..allocated levels, a count above a level's buffer or a short read stops the run.
void r_SpcVals(FILE* f, spcVals* S);
