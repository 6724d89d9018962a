// Numeric building blocks on plain arrays: sums, cumulative sums, products,
// means, squared deviations, extremes and their positions, min-mean-max records
// (statMmm, statMmmArr) and printers, row-major matrix helpers, distances
// between point sets, lines v = m h + c and polygons.
// Float results accumulate in float32 in index order. Empty arrays: an int
// extreme or position is -2147483648, a float extreme or mean is NaN.
// Points are (vertical, horizontal); a vertical line has slope 99999.
#pragma once
#include <cstdint>

// ---- records ----
struct statMmm {
    float min;
    float men;
    float max;
};
// Min-mean-max per column of a matrix; arrays owned by the caller.
struct statMmmArr {
    float* min = nullptr;
    float* men = nullptr;
    float* max = nullptr;
    int nRow = -1;  // rows of the described matrix
    int nCol = -1;  // entries of each array
};
// An extreme and its position.
struct xtrmFlt {
    float val = 0;
    int ix = -1;
};

// ---- sums, products, element-wise ----
int f_SumI(const int* v, int n);
float f_SumF(const float* v, int n);
int f_SumU(const uint8_t* v, int n);
int f_SumSelI(const int* v, const int* sel, int n);
float f_SumSelF(const float* v, const int* sel, int n);
float f_SumSelCondF(const float* v, const int* sel, int n, float thr, int polarity);
void f_AddCsI(int* v, int n, int k);
void f_CumSumI(const int* v, int n, int* out);
void f_CumSumF(const float* v, int n, float* out);
void f_CumSum0(const int* v, int n, int* out);
void f_DiffF(const float* v, int n, float* out);
void f_SubtSclF(const float* v, int n, float s, float* out);
void f_ProdSclF(float* v, int n, float s);
void f_ProdElmwF(const float* a, const float* b, float* out, int n);
void f_ProdElwF(const float* a, float* b, int n);
float f_CumProdF(const float* v, int n);
void f_DivFip(float* v, int n, float s);
void f_DivIint(const int* v, int n, int d, int* out);
void f_MultIbyFip(int* v, int n, float s);

// ---- means and deviations ----
float f_MeanF(const float* v, int n);
float f_MeanFnan(const float* v, int n, int* cnt);
float f_MeanFabvz(const float* v, int n, int* cnt);
float f_MeanI(const int* v, int n);
float f_MeanS(const int16_t* v, int n);
float f_MeanUso(const uint16_t* v, int n);
uint8_t f_MeanU(const uint8_t* v, int n);
int f_VarianceI(const int* v, int n, float ref);    // sum of squares, not divided by n
float f_VarianceF(const float* v, int n, float ref);

// ---- statMmm ----
void i_StatMmm(statMmm* S, float min, float men, float max);
void i_StatMmmTo0(statMmm* S);
void i_StatMmmSpcTo0(statMmm* S, int n);
void f_StatMmmAvg(statMmm* S, int n);
void f_RngFlt(const float* v, int n, statMmm* S);
void i0_StatArrMem(statMmmArr* S, float* min, float* men, float* max);
void f_MxMmmFx(const float* M, int nRow, int nCol, float* min, float* men, float* max);
void f_MxMmmF(const float* M, int nRow, int nCol, statMmmArr* S);
void DispStatMmm(statMmm S, const char* label);
void DispStatMmmArr(statMmmArr S, const char* label);
void DispStatMmmArr(const char* label, statMmmArr S);  // label-first form

// ---- extremes ----
int f_MaxI(const int* v, int n);
int f_MinI(const int* v, int n);
int f_MaxS(const int16_t* v, int n);
int f_MinS(const int16_t* v, int n);
int f_MaxUso(const uint16_t* v, int n);
int f_MinUso(const uint16_t* v, int n);
uint8_t f_MaxUch(const uint8_t* v, int n);  // 0 for n = 0
uint8_t f_MinUch(const uint8_t* v, int n);  // 0 for n = 0
float f_MaxF(const float* v, int n);
float f_MinF(const float* v, int n);
int f_MaxArgI(const int* v, int n);
int f_MaxArgS(const int16_t* v, int n);
int f_MaxArgUso(const uint16_t* v, int n);
int f_MaxArgF(const float* v, int n);
int f_MinArgF(const float* v, int n);
int f_MinArgI(const int* v, int n);
void f_RngArgF(const float* v, int n, xtrmFlt* lo, xtrmFlt* hi);
int f_NnzF(const float* v, int n);
float f_Max2F(float a, float b);
int f_Max2I(int a, int b);
int f_Min2I(int a, int b);
float f_MaxSelF(const float* v, const int* sel, int n);

// ---- min-mean-max printers ----
void DispArFmmm(const float* v, int n, const char* label);
void DispArFmmmnz(const float* v, int n, const char* label);
void DispArFmmmSel(const float* v, int n, const uint8_t* flags, const char* label);
void DispArImmm(const int* v, int n, const char* label);
void DispArSmmm(const int16_t* v, int n, const char* label);
void DispUsoMmm(const uint16_t* v, int n, const char* label);
void DispArUmmm(const uint8_t* v, int n, const char* label);
void DispMxFmmm(const float* M, int nRow, int nCol, const char* label);

// ---- attribute-list printers (labels from procFieldNames) ----
void DispFltMmmL(float** L, int k, int n, const char* title);
void DispFltMmmLlab(float** L, int k, int n, const char* labels, const char* title);
void DispFltMmmLbe(float** L, int first, int end, int n, const char* title);
void DispIntMmmL(int** L, int k, int n, const char* title);
void DispUsoMmmL(uint16_t** L, uint8_t k, int n, const char* title);

// ---- matrix helpers (row-major nRow x nCol; dir 1 column-wise, 2 row-wise) ----
void u_MxXcolF(const float* M, int nRow, int nCol, int col, float* out);
void u_MxXcolI(const int* M, int nRow, int nCol, int col, int* out);
void u_MxXrowF(const float* M, int nCol, int row, float* out);
void u_MxPcolF(float* M, int nRow, int nCol, int col, const float* in);
void u_MxProwF(float* M, int nCol, int row, const float* in);
void u_MxTspF(float* M, int nRow, int nCol);
void u_MxTspI(int* M, int nRow, int nCol);
void f_MxSumVertI(const int* M, int nRow, int nCol, int* out);
void f_MxSumVertF(const float* M, int nRow, int nCol, float* out);
void f_MxMeanF(const float* M, int nRow, int nCol, float* out, int dir);
void f_MxMean(const int* M, int nRow, int nCol, float* out, int dir);
void f_MxMeanRowLim(const float* M, int nRow, int nCol, float* out, int lim);
void f_MxMeanColLim(const float* M, int nRow, int nCol, float* out, int lim);

// ---- distances between point sets (dim coordinates per point) ----
int f_DistPt2PtsxMax(const float* P, const float* q, int nPt, int dim, float* dist);
void f_DistPrw2(const float* P, int nP, const float* Q, int nQ, int dim, float* out);

// ---- plane geometry ----
void f_LinEqu(const int16_t* p1, const int16_t* p2, float* m, float* c);
void f_LinEquPtf(const float* p1, const float* p2, float* m, float* c);
void f_ItsPt(float m1, float c1, float m2, float c2, float* v, float* h);
void f_ItsPtClipBord(float m1, float c1, float m2, float c2, float szV, float szH, float* pt);
float f_SpcngToLeq(float m, float c, float pv, float ph);
float f_PolyAreaF(const float* A, const float* B, int n);
float f_PolyAreaCoo(const int16_t* A, const int16_t* B, int n);
void f_PolySideLen(const float* pts, uint8_t n, float* out);
