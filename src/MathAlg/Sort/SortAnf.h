// Sorting: sort items that keep a value with the position it came from, the
// qsort comparison functions of the whole system, stable in-place bubble sorts
// with companion orders, order and threshold extraction from sorted lists,
// matrix row/column sorts, index-pair de-duplication and distinct values.
// The comparators order NaN after every number (in both directions), so every
// sort sees a total order; equal keys come out of qsort in no fixed order.
// Binary section of w_SortFlt: n float32 values, then n int32 indices, no count.
#pragma once
#include <cstdint>
#include <cstdio>

// ---- records ----
struct sortFlt {
    float val;
    int ix;  // position of the value in its source array
};
struct sortInt {
    int val;
    int ix;
};
struct sortUch {
    uint8_t val;
    int ix;
};
// A sorted float list with the order of its leading items.
struct sortoFlt {
    sortFlt* Srt = nullptr;
    int* Ord = nullptr;  // one slot per item
    int nSrt = -1;
};

// ---- allocation and set-up ----
void m_SortFlt(sortFlt** S, int n);
void m_SortInt(sortInt** S, int n);
void m_SortUch(sortUch** S, int n);
void m_SortoFlt(sortoFlt* S, int n);  // count left unchanged
void d_SortoFlt(sortoFlt S);
void i_SortFlt(const float* v, int n, sortFlt* S);
void i_SortInt(const int* v, int n, sortInt* S);
void i_SortUch(const uint8_t* v, int n, sortUch* S);

// ---- qsort comparators (plain arrays or the first field of sort items) ----
int f_SortcAscF(const void* a, const void* b);
int f_SortcDesF(const void* a, const void* b);
int f_SortcAscI(const void* a, const void* b);
int f_SortcDesI(const void* a, const void* b);
int f_SortcAscU(const void* a, const void* b);
int f_SortcDesU(const void* a, const void* b);
int f_SortcAscUso(const void* a, const void* b);
int f_SortcDesUso(const void* a, const void* b);  // not provided: stops
int f_SortdAscI(const void* a, const void* b);    // a - b (sign only where it would overflow)

// ---- order and value extraction ----
void u_SortVal2ArrF(const sortFlt* S, int n, float* out);
void u_SortVal2ArrI(const sortInt* S, int n, int* out);
void u_SortOrd2ArrF(const sortFlt* S, int n, int* out);
void u_SortOrd2ArrI(const sortInt* S, int n, int* out);
int f_SortOrdDesThrF(const sortFlt* S, int n, float thr, int* out);
void u_SortWithOrdI(const int* src, int n, const int* ord, int* dst);
void u_SortArrWsortI(const sortFlt* S, int n, const int* src, int* dst);
void u_SortArrWsortI(const sortInt* S, int n, const int* src, int* dst);
int u_SortFindInf(const sortFlt* S, int n);
int f_NnzDecI(const sortInt* S, int n);
int f_NnzDecF(const sortFlt* S, int n);
int f_NzerosDecI(const sortInt* S, int n);
float f_SortMeanF(const sortFlt* S, int n);
void u_SortRowToMx(const sortFlt* S, int n, int* ord, float* dst, int r);

// ---- files ----
void st_SortFlt(const sortFlt* S, int n, const char* path);
void w_SortFlt(const sortFlt* S, int n, FILE* f);

// ---- displays ----
void DispSortFlt(const sortFlt* S, int n, const char* label);
void DispSortFltBE(const sortFlt* S, int n, int k, const char* label);
void DispSortFltwOrd(const sortFlt* S, int n, const char* label);
void DispSortInt(const sortInt* S, int n, const char* label);
void DispSortUch(const sortUch* S, int n, const char* label);
void DispSortUchWix(const sortUch* S, int n, const char* label);

// ---- matrix sort (ori "row" or "col"; code 12 ascending, 21 descending) ----
void f_SortMxFlt(const float* src, int nRow, int nCol, float* dst, int* ord,
                 const char* ori, int code);

// ---- pairs and runs ----
void f_PairsToOrd(int* A, int* B, int n);
// starts needs n + 1 slots; returns the number of runs.
int f_FindEquEdg(const int* v, int n, int* starts);
int f_SortPairs(int* A, int* B, int n);

// ---- in-place bubble sorts (stable; NaN never moves) ----
void f_SortAscI(int* v, int n);
void f_SortDesI(int* v, int n);
void f_SortAscF(float* v, int n);
void f_SortDesF(float* v, int n);
void f_SortAscOrdF(float* v, int n, int* ord);
void f_SortDesOrdF(float* v, int n, int* ord);
void f_SortAscOrdI(int* v, int n, int* ord);
void f_SortDesOrdI(int* v, int n, int* ord);

// ---- membership and distinct values ----
int f_IsMemberUch(const uint8_t* U, int n, uint8_t b);
int f_UniqueI(int* v, int n);
int f_UniqueF(float* v, int n);
int f_UniqueUch(uint8_t* v, int n);
int f_UniqueU(const uint8_t* src, int n, uint8_t* dst);
int f_UniqueUso(const uint16_t* src, int n, uint16_t* dst);
int f_UniqueUwo0(const uint8_t* src, int n, uint8_t* dst);
int f_UniqueUsoWo0(const uint16_t* src, int n, uint16_t* dst);
int f_UniquhI(int* v, int n, int* cnt);
