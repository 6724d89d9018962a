/*
 * Arithmetic and statistics over int, 16-bit, byte and float arrays, with row-major matrix
 * helpers, point-set distances, line and polygon geometry, and printers that show min .. mean ..
 * max per array or attribute list. The extreme scans share scanExt, so ties go to the first
 * position, and NaN handling depends only on the start value each wrapper passes: v[0] for ints
 * and ranges, ±infinity for float extremes. Int sums wrap through addWrap. Empty arrays give
 * INT_MIN for int extremes, 0 for bytes and NaN for float means and extremes. The attribute-list
 * printers call labelLine for each row, then pass attLabelGLB as that row's label.
 */
#include "MathAlg/Matrix/MatrixCalc.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Int result of an empty array: the int conversion of NaN.
constexpr int EMPTY_INT = INT_MIN;

// Int sums wrap like 32-bit two's complement instead of overflowing.
inline int addWrap(int a, int b) { return (int)((uint32_t)a + (uint32_t)b); }

// Running extreme from `start`: v[i] replaces it when better(v[i], extreme)
// holds, so the first of equal extremes wins and a NaN, which compares false,
// never does. *ix receives the position of each replacement.
template <class T, class Better>
T scanExt(const T* v, int n, T start, int* ix, Better better) {
    // m holds the extreme so far, and *ix is left as the caller set it until a replacement.
    // Example: v = {3, 7, 7} with start v[0] and greater: the 7 at position 1 replaces 3, the 7 at
    // position 2 is not greater, so *ix ends at 1.
    T m = start;
    for (int i = 0; i < n; i++)
        if (better(v[i], m)) {
            m = v[i];
            *ix = i;
        }
    return m;
}

template <class T>
bool greater(T a, T b) {
    return a > b;
}

template <class T>
bool less(T a, T b) {
    return a < b;
}

// Extremes of int arrays start at v[0]; an empty (or negative) count gives
// the empty int result.
template <class T>
int maxInt(const T* v, int n) {
    int ix = 0;
    // The scan runs in T and converts to int at the end; uint16_t and uint8_t values fit in int
    // exactly.
    return n <= 0 ? EMPTY_INT : (int)scanExt(v, n, v[0], &ix, greater<T>);
}

template <class T>
int minInt(const T* v, int n) {
    int ix = 0;
    return n <= 0 ? EMPTY_INT : (int)scanExt(v, n, v[0], &ix, less<T>);
}

template <class T>
int maxArg(const T* v, int n) {
    // Gives the position of the first largest entry; ix stays 0 when v[0] is already the largest.
    if (n <= 0) return EMPTY_INT;
    int ix = 0;
    scanExt(v, n, v[0], &ix, greater<T>);
    return ix;
}

template <class T>
float meanIntF(const T* v, int n) {
    // The sum wraps in 32 bits before the float division: {1, 2, 4} gives 7 / 3 = 2.333, and a sum
    // past INT_MAX wraps negative, and so does the mean.
    if (n == 0) return NAN;
    int s = 0;
    for (int i = 0; i < n; i++) s = addWrap(s, (int)v[i]);
    return (float)s / (float)n;
}

int countNan(const float* v, int n) {
    int k = 0;
    for (int i = 0; i < n; i++)
        if (std::isnan(v[i])) k++;
    return k;
}

// Gives the fraction k / n for the printers, or NaN when n is not positive, so there is no
// division by zero.
float share(int k, int n) { return n > 0 ? (float)k / (float)n : NAN; }

// Ends the line a min-mean-max printer began: a bare newline, or the NaN count and its share; 2
// NaN among 8 entries print #NaN 2 [0.250].
void nanEnding(const float* v, int n) {
    int k = countNan(v, n);
    if (k == 0)
        printf("\n");
    else
        printf("  #NaN %3d [%1.3f]\n", k, share(k, n));
}

// Every line of the attribute-list printers starts with four blanks and the
// label i of procFieldNames.
void labelLine(int i) {
    u_AttLabGLB(i);
    printf("    ");
}

}  // namespace

// ---- sums, products, element-wise ----

int f_SumI(const int* v, int n) {
    // Wraps instead of overflowing: INT_MAX plus 1 gives INT_MIN.
    int s = 0;
    for (int i = 0; i < n; i++) s = addWrap(s, v[i]);
    return s;
}

float f_SumF(const float* v, int n) {
    float s = 0;
    for (int i = 0; i < n; i++) s += v[i];
    return s;
}

int f_SumU(const uint8_t* v, int n) {
    int s = 0;
    for (int i = 0; i < n; i++) s = addWrap(s, v[i]);
    return s;
}

int f_SumSelI(const int* v, const int* sel, int n) {
    int s = 0;
    // sel holds n positions into v; a repeated position is added once per appearance, and every
    // position must lie inside v.
    for (int i = 0; i < n; i++) s = addWrap(s, v[sel[i]]);
    return s;
}

float f_SumSelF(const float* v, const int* sel, int n) {
    float s = 0;
    for (int i = 0; i < n; i++) s += v[sel[i]];
    return s;
}

float f_SumSelCondF(const float* v, const int* sel, int n, float thr, int polarity) {
    // u_Stop guards against polarity 0, which selects neither direction.
    if (polarity == 0) u_Stop("f_SumSelCondF: polarity = %d. Not possible", polarity);
    float s = 0;
    for (int i = 0; i < n; i++) {
        float x = v[sel[i]];
        // Positive polarity sums the selected values strictly above thr, negative polarity those
        // strictly below; NaN passes neither test. Example: v = {1, 5, 3}, sel = {0, 1, 2}, thr 2,
        // polarity 1 gives 5 + 3 = 8.
        if (polarity > 0 ? x > thr : x < thr) s += x;
    }
    return s;
}

void f_AddCsI(int* v, int n, int k) {
    for (int i = 0; i < n; i++) v[i] = addWrap(v[i], k);
}

void f_CumSumI(const int* v, int n, int* out) {
    // Inclusive prefix sums, out[i] = v[0] + ... + v[i]; n below 1 leaves out untouched.
    if (n < 1) return;
    out[0] = v[0];
    for (int i = 1; i < n; i++) out[i] = addWrap(out[i - 1], v[i]);
}

void f_CumSumF(const float* v, int n, float* out) {
    if (n < 1) return;
    out[0] = v[0];
    for (int i = 1; i < n; i++) out[i] = out[i - 1] + v[i];
}

void f_CumSum0(const int* v, int n, int* out) {
    if (n < 1) return;
    // Exclusive prefix sums, so out holds each entry's start offset: v = {2, 3, 4} gives {0, 2,
    // 5}, and v[n-1] enters no output.
    out[0] = 0;
    for (int i = 1; i < n; i++) out[i] = addWrap(out[i - 1], v[i - 1]);
}

void f_DiffF(const float* v, int n, float* out) {
    // Writes n - 1 differences; n of 0 or 1 writes nothing.
    for (int i = 0; i < n - 1; i++) out[i] = v[i + 1] - v[i];
}

void f_SubtSclF(const float* v, int n, float s, float* out) {
    for (int i = 0; i < n; i++) out[i] = v[i] - s;
}

void f_ProdSclF(float* v, int n, float s) {
    printf("f_ProdSclF: not verified yet\n");
    for (int i = 0; i < n; i++) v[i] *= s;
}

void f_ProdElmwF(const float* a, const float* b, float* out, int n) {
    for (int i = 0; i < n; i++) out[i] = a[i] * b[i];
}

void f_ProdElwF(const float* a, float* b, int n) {
    // The product overwrites b, so b is both input and output.
    for (int i = 0; i < n; i++) b[i] = a[i] * b[i];
}

float f_CumProdF(const float* v, int n) {
    // Gives the single product of all entries, and 1 for an empty array.
    float p = 1;
    for (int i = 0; i < n; i++) p *= v[i];
    return p;
}

void f_DivFip(float* v, int n, float s) {
    for (int i = 0; i < n; i++) v[i] /= s;
}

void f_DivIint(const int* v, int n, int d, int* out) {
    // A zero divisor stops through u_Stop. Otherwise quotients truncate toward zero: -7 / 2 gives
    // -3, and INT_MIN / -1 comes back as INT_MIN.
    if (d == 0) u_Stop("f_DivIint: divisor is 0.\n");
    // In 64 bits, so that INT_MIN / -1 wraps instead of trapping.
    for (int i = 0; i < n; i++) out[i] = (int)(uint32_t)((int64_t)v[i] / d);
}

void f_MultIbyFip(int* v, int n, float s) {
    // roundf rounds halves away from zero: 3 * 0.5 = 1.5 gives 2, and -3 * 0.5 gives -2.
    for (int i = 0; i < n; i++) v[i] = (int)roundf((float)v[i] * s);
}

// ---- means and deviations ----

float f_MeanF(const float* v, int n) {
    // NaN entries are summed too, so one NaN makes the mean NaN; f_MeanFnan skips them.
    if (n == 0) return NAN;
    return f_SumF(v, n) / (float)n;
}

float f_MeanFnan(const float* v, int n, int* cnt) {
    float s = 0;
    int k = 0;
    // *cnt receives the number of non-NaN entries the mean is taken over; with none, the mean is
    // NaN.
    for (int i = 0; i < n; i++) {
        if (std::isnan(v[i])) continue;
        s += v[i];
        k++;
    }
    *cnt = k;
    return k ? s / (float)k : NAN;
}

float f_MeanFabvz(const float* v, int n, int* cnt) {
    float s = 0;
    int k = 0;
    for (int i = 0; i < n; i++) {
        // The single test !(v > 0) drops zeros, negatives and NaN: {0, 2, NaN, 4} gives 3 with
        // *cnt 2.
        if (!(v[i] > 0)) continue;
        s += v[i];
        k++;
    }
    *cnt = k;
    return k ? s / (float)k : NAN;
}

float f_MeanI(const int* v, int n) { return meanIntF(v, n); }
float f_MeanS(const int16_t* v, int n) { return meanIntF(v, n); }
float f_MeanUso(const uint16_t* v, int n) { return meanIntF(v, n); }

uint8_t f_MeanU(const uint8_t* v, int n) {
    if (n <= 0) return 0;  // the empty byte result
    // Integer division floors the wrapped sum: {1, 2} gives 1.
    return (uint8_t)(f_SumU(v, n) / n);
}

int f_VarianceI(const int* v, int n, float ref) {
    // Gives the sum of squared deviations from ref, not divided by n; each square is truncated to
    // int before the wrapping add. Example: {1, 3} with ref 2 gives 1 + 1 = 2.
    int s = 0;
    for (int i = 0; i < n; i++) {
        double d = fabsf((float)v[i] - ref);
        s = addWrap(s, (int)(d * d));
    }
    return s;
}

float f_VarianceF(const float* v, int n, float ref) {
    float s = 0;
    // The same undivided sum of squared deviations, kept in float.
    for (int i = 0; i < n; i++) s += powf(fabsf(v[i] - ref), 2);
    return s;
}

// ---- statMmm ----

void i_StatMmm(statMmm* S, float min, float men, float max) {
    S->min = min;
    S->men = men;
    S->max = max;
}

void i_StatMmmTo0(statMmm* S) { i_StatMmm(S, 0, 0, 0); }

void i_StatMmmSpcTo0(statMmm* S, int n) {
    for (int i = 0; i < n; i++) i_StatMmmTo0(&S[i]);
}

void f_StatMmmAvg(statMmm* S, int n) {
    // Turns the three accumulated sums into averages over n; n 0 gives infinities or NaN through
    // float division.
    S->min /= (float)n;
    S->men /= (float)n;
    S->max /= (float)n;
}

void f_RngFlt(const float* v, int n, statMmm* S) {
    if (n <= 0) {
        // Empty input sets min and max to NaN; S->men is not written in any case.
        S->min = S->max = NAN;
        return;
    }
    // Both scans start at v[0], so NaN entries elsewhere are skipped. A NaN v[0] is never
    // replaced, though, and then both extremes are NaN.
    int ix = 0;
    S->min = scanExt(v, n, v[0], &ix, less<float>);
    S->max = scanExt(v, n, v[0], &ix, greater<float>);
}

void i0_StatArrMem(statMmmArr* S, float* min, float* men, float* max) {
    S->min = min;
    S->men = men;
    S->max = max;
}

void f_MxMmmFx(const float* M, int nRow, int nCol, float* min, float* men, float* max) {
    // One buffer of nRow floats is reused for every column. Min and max skip NaN, but the mean
    // includes it; min, men and max each need nCol entries.
    std::vector<float> col((size_t)(nRow > 0 ? nRow : 0));
    for (int c = 0; c < nCol; c++) {
        u_MxXcolF(M, nRow, nCol, c, col.data());
        min[c] = f_MinF(col.data(), nRow);
        men[c] = f_MeanF(col.data(), nRow);
        max[c] = f_MaxF(col.data(), nRow);
    }
}

void f_MxMmmF(const float* M, int nRow, int nCol, statMmmArr* S) {
    // S's three arrays must hold nCol entries; the sizes are recorded after the fill.
    f_MxMmmFx(M, nRow, nCol, S->min, S->men, S->max);
    S->nRow = nRow;
    S->nCol = nCol;
}

void DispStatMmm(statMmm S, const char* label) {
    printf("mmm %6s  %6.3f .. %6.3f .. %6.3f\n", label, S.min, S.men, S.max);
}

void DispStatMmmArr(statMmmArr S, const char* label) {
    printf("%s\n", label);
    DispArrFlt(S.min, S.nCol, "\tMin ");
    DispArrFlt(S.men, S.nCol, "\tMen ");
    DispArrFlt(S.max, S.nCol, "\tMax ");
}

// The same printer, with the arguments in the other order.
void DispStatMmmArr(const char* label, statMmmArr S) { DispStatMmmArr(S, label); }

// ---- extremes ----

int f_MaxI(const int* v, int n) { return maxInt(v, n); }
int f_MinI(const int* v, int n) { return minInt(v, n); }
int f_MaxS(const int16_t* v, int n) { return maxInt(v, n); }
int f_MinS(const int16_t* v, int n) { return minInt(v, n); }
int f_MaxUso(const uint16_t* v, int n) { return maxInt(v, n); }
int f_MinUso(const uint16_t* v, int n) { return minInt(v, n); }

// The empty byte result is 0, the low byte of the empty int result.
uint8_t f_MaxUch(const uint8_t* v, int n) { return n == 0 ? 0 : (uint8_t)maxInt(v, n); }
uint8_t f_MinUch(const uint8_t* v, int n) { return n == 0 ? 0 : (uint8_t)minInt(v, n); }

// The float extremes start at -infinity and +infinity: NaN entries are skipped
// and an array of NaNs gives the start value.
float f_MaxF(const float* v, int n) {
    int ix = 0;
    return n <= 0 ? NAN : scanExt(v, n, -INFINITY, &ix, greater<float>);
}

float f_MinF(const float* v, int n) {
    int ix = 0;
    return n <= 0 ? NAN : scanExt(v, n, INFINITY, &ix, less<float>);
}

int f_MaxArgI(const int* v, int n) { return maxArg(v, n); }
int f_MaxArgS(const int16_t* v, int n) { return maxArg(v, n); }
int f_MaxArgUso(const uint16_t* v, int n) { return maxArg(v, n); }

int f_MaxArgF(const float* v, int n) {
    if (n <= 0) return EMPTY_INT;
    int ix = 0;
    // ix starts at 0, so an array of only NaN or only -infinity gives position 0.
    scanExt(v, n, -INFINITY, &ix, greater<float>);
    return ix;
}

// The minimum positions start at -1: an array with no value below the start
// (all NaN, or all INT_MAX) gives -1.
int f_MinArgF(const float* v, int n) {
    if (n <= 0) return EMPTY_INT;
    int ix = -1;
    scanExt(v, n, INFINITY, &ix, less<float>);
    return ix;
}

int f_MinArgI(const int* v, int n) {
    if (n <= 0) return EMPTY_INT;
    int ix = -1;
    scanExt(v, n, INT_MAX, &ix, less<int>);
    return ix;
}

void f_RngArgF(const float* v, int n, xtrmFlt* lo, xtrmFlt* hi) {
    if (n <= 0) {
        lo->val = hi->val = NAN;
        return;
    }
    // Both positions start at 0 to match the v[0] start, and ties give the first position. On
    // empty input only the values are set to NaN; the positions keep what they held.
    lo->ix = hi->ix = 0;
    lo->val = scanExt(v, n, v[0], &lo->ix, less<float>);
    hi->val = scanExt(v, n, v[0], &hi->ix, greater<float>);
}

int f_NnzF(const float* v, int n) {
    int k = 0;
    // NaN compares unequal to 0 and so counts as non-zero.
    for (int i = 0; i < n; i++)
        if (v[i] != 0) k++;
    return k;
}

// If either argument is NaN the comparison is false and b is returned.
float f_Max2F(float a, float b) { return a > b ? a : b; }
int f_Max2I(int a, int b) { return a > b ? a : b; }
int f_Min2I(int a, int b) { return a < b ? a : b; }

float f_MaxSelF(const float* v, const int* sel, int n) {
    (void)v;
    (void)sel;
    (void)n;
    return 1.0f;
}

// ---- min-mean-max printers ----

void DispArFmmm(const float* v, int n, const char* label) {
    int k;
    // Min and max skip NaN and the mean covers only the non-NaN entries; nanEnding then reports
    // how many were skipped.
    float men = f_MeanFnan(v, n, &k);
    printf("%s %6.3f .. %6.3f .. %6.3f", label, f_MinF(v, n), men, f_MaxF(v, n));
    nanEnding(v, n);
}

void DispArFmmmnz(const float* v, int n, const char* label) {
    int k;
    float men = f_MeanFnan(v, n, &k);
    // nnz counts NaN entries as non-zero, so nnz and the NaN count can overlap.
    int nnz = f_NnzF(v, n);
    printf("%s %6.3f .. %6.3f .. %6.3f     nnz %4d [%1.3f]", label, f_MinF(v, n), men,
           f_MaxF(v, n), nnz, share(nnz, n));
    nanEnding(v, n);
}

void DispArFmmmSel(const float* v, int n, const uint8_t* flags, const char* label) {
    std::vector<float> sel((size_t)(n > 0 ? n : 0));
    // sel has room for all n entries; only the first k, the count u_ArrShortenF returns, are
    // printed.
    int k = u_ArrShortenF(v, n, flags, sel.data());
    DispArFmmm(sel.data(), k, label);
}

void DispArImmm(const int* v, int n, const char* label) {
    // An empty array prints INT_MIN for both extremes and nan for the mean.
    printf("%4s %d .. %6.3f .. %5d\n", label, f_MinI(v, n), f_MeanI(v, n), f_MaxI(v, n));
}

void DispArSmmm(const int16_t* v, int n, const char* label) {
    printf("%s %4d .. %6.3f .. %5d\n", label, f_MinS(v, n), f_MeanS(v, n), f_MaxS(v, n));
}

void DispUsoMmm(const uint16_t* v, int n, const char* label) {
    printf("%s %4d .. %6.3f .. %5d\n", label, f_MinUso(v, n), f_MeanUso(v, n), f_MaxUso(v, n));
}

void DispArUmmm(const uint8_t* v, int n, const char* label) {
    // f_MeanU floors the mean, so all three columns are whole bytes.
    printf("%s %3d .. %3d .. %3d\n", label, f_MinUch(v, n), f_MeanU(v, n), f_MaxUch(v, n));
}

void DispMxFmmm(const float* M, int nRow, int nCol, const char* label) {
    printf("%s\n", label);
    std::vector<float> col((size_t)(nRow > 0 ? nRow : 0));
    for (int c = 0; c < nCol; c++) {
        u_MxXcolF(M, nRow, nCol, c, col.data());
        // Unlike DispArFmmm, the column mean here comes from f_MeanF, so it turns NaN when its
        // column holds one.
        printf("%6.3f .. %6.3f .. %6.3f\n", f_MinF(col.data(), nRow), f_MeanF(col.data(), nRow),
               f_MaxF(col.data(), nRow));
    }
}

// ---- attribute-list printers ----

void DispFltMmmL(float** L, int k, int n, const char* title) {
    printf("-----  %s  -----\n", title);
    for (int i = 0; i < k; i++) {
        labelLine(i);
        DispArFmmmnz(L[i], n, attLabelGLB);
    }
}

void DispFltMmmLlab(float** L, int k, int n, const char* labels, const char* title) {
    // Labels are 6 characters each, so k labels take k * 6 bytes (k = 3 copies 18). The copy is
    // capped at the buffer size minus one, which leaves room for the terminator, and labels must
    // hold at least len bytes.
    size_t len = (size_t)(k > 0 ? k : 0) * 6;
    if (len > sizeof(procFieldNames) - 1) len = sizeof(procFieldNames) - 1;
    memcpy(procFieldNames, labels, len);
    procFieldNames[len] = 0;
    printf("-----  %s  -----\n", title);
    for (int i = 0; i < k; i++) {
        labelLine(i);
        DispArFmmmnz(L[i], n, attLabelGLB);
        // A blank line after rows 4, 9 and 14 groups the first twenty rows in fives.
        if (i == 4 || i == 9 || i == 14) printf("\n");
    }
}

void DispFltMmmLbe(float** L, int first, int end, int n, const char* title) {
    (void)title;  // no title line
    // Prints rows first..end-1 only, so both bounds must lie within L.
    for (int i = first; i < end; i++) {
        labelLine(i);
        DispArFmmmnz(L[i], n, attLabelGLB);
    }
}

void DispIntMmmL(int** L, int k, int n, const char* title) {
    (void)title;
    for (int i = 0; i < k; i++) {
        labelLine(i);
        DispArImmm(L[i], n, attLabelGLB);
    }
}

void DispUsoMmmL(uint16_t** L, uint8_t k, int n, const char* title) {
    (void)title;
    for (int i = 0; i < k; i++) {
        labelLine(i);
        DispUsoMmm(L[i], n, attLabelGLB);
    }
}

// ---- matrix helpers ----

void u_MxXcolF(const float* M, int nRow, int nCol, int col, float* out) {
    // Row-major layout: entry (r, c) sits at r * nCol + c. The product is formed in size_t, so
    // large matrices do not overflow int.
    for (int i = 0; i < nRow; i++) out[i] = M[(size_t)i * nCol + col];
}

void u_MxXcolI(const int* M, int nRow, int nCol, int col, int* out) {
    for (int i = 0; i < nRow; i++) out[i] = M[(size_t)i * nCol + col];
}

// Row access needs no nRow, because the row starts at row * nCol.
void u_MxXrowF(const float* M, int nCol, int row, float* out) {
    for (int i = 0; i < nCol; i++) out[i] = M[(size_t)row * nCol + i];
}

void u_MxPcolF(float* M, int nRow, int nCol, int col, const float* in) {
    for (int i = 0; i < nRow; i++) M[(size_t)i * nCol + col] = in[i];
}

void u_MxProwF(float* M, int nCol, int row, const float* in) {
    for (int i = 0; i < nCol; i++) M[(size_t)row * nCol + i] = in[i];
}

template <class T>
static void transpose(T* M, int nRow, int nCol) {
    if (nRow <= 0 || nCol <= 0) return;
    // The whole matrix is copied first, since writing in place would overwrite entries not yet
    // read. The result has nCol rows of nRow entries; in a 2 x 3 matrix the entry at index 2 (row
    // 0, col 2) moves to 2 * 2 + 0 = 4.
    std::vector<T> old(M, M + (size_t)nRow * nCol);
    for (int r = 0; r < nRow; r++)
        for (int c = 0; c < nCol; c++) M[(size_t)c * nRow + r] = old[(size_t)r * nCol + c];
}

void u_MxTspF(float* M, int nRow, int nCol) { transpose(M, nRow, nCol); }
void u_MxTspI(int* M, int nRow, int nCol) { transpose(M, nRow, nCol); }

void f_MxSumVertI(const int* M, int nRow, int nCol, int* out) {
    // out needs nCol entries and is cleared before rows are added.
    for (int c = 0; c < nCol; c++) out[c] = 0;
    for (int r = 0; r < nRow; r++)
        for (int c = 0; c < nCol; c++) out[c] = addWrap(out[c], M[(size_t)r * nCol + c]);
}

void f_MxSumVertF(const float* M, int nRow, int nCol, float* out) {
    for (int c = 0; c < nCol; c++) out[c] = 0;
    for (int r = 0; r < nRow; r++)
        for (int c = 0; c < nCol; c++) out[c] += M[(size_t)r * nCol + c];
}

// Means of the first lim columns over all rows (float sums in row order).
static void colMeansF(const float* M, int nRow, int nCol, int lim, float* out) {
    for (int c = 0; c < lim; c++) {
        float s = 0;
        for (int r = 0; r < nRow; r++) s += M[(size_t)r * nCol + c];
        // nRow 0 gives 0 / 0, which is NaN.
        out[c] = s / (float)nRow;
    }
}

// Means of the first lim entries of every row.
static void rowMeansF(const float* M, int nRow, int nCol, int lim, float* out) {
    // Each row sum uses only its first lim entries, while rows still step by nCol; lim 0 gives
    // NaN.
    for (int r = 0; r < nRow; r++) out[r] = f_SumF(M + (size_t)r * nCol, lim) / (float)lim;
}

void f_MxMeanF(const float* M, int nRow, int nCol, float* out, int dir) {
    // dir 1 writes nCol column means and dir 2 writes nRow row means; any other dir prints a
    // message and leaves out untouched.
    if (dir == 1)
        colMeansF(M, nRow, nCol, nCol, out);
    else if (dir == 2)
        rowMeansF(M, nRow, nCol, nCol, out);
    else
        printf("f_MxMeanF: dim %d not correct. Use 1 (colwise) or 2 (rowwise).\n", dir);
}

void f_MxMean(const int* M, int nRow, int nCol, float* out, int dir) {
    if (dir == 1) {
        for (int c = 0; c < nCol; c++) {
            int s = 0;
            for (int r = 0; r < nRow; r++) s = addWrap(s, M[(size_t)r * nCol + c]);
            // Column sums wrap in 32 bits before the float division.
            out[c] = (float)s / (float)nRow;
        }
    } else if (dir == 2) {
        printf("not implemented yet. f_MxMean");
    }
}

void f_MxMeanRowLim(const float* M, int nRow, int nCol, float* out, int lim) {
    u_Assert(lim <= nCol, "f_MxMeanRowLim: lim>col");
    // Gives the means of the first lim columns over all rows, lim entries in out.
    colMeansF(M, nRow, nCol, lim, out);
}

void f_MxMeanColLim(const float* M, int nRow, int nCol, float* out, int lim) {
    u_Assert(lim <= nCol, "lim<=nCol");
    // Gives the mean of the first lim entries of each row, nRow entries in out.
    rowMeansF(M, nRow, nCol, lim, out);
}

// ---- distances between point sets ----

int f_DistPt2PtsxMax(const float* P, const float* q, int nPt, int dim, float* dist) {
    // Finds the farthest of nPt points (dim coordinates each, row-major) from q. Squared distances
    // are compared and only the winner is rooted. best starts at 0, so ties keep the first; with
    // no points, or all points equal to q, the result is position 0 at distance 0.
    float best = 0;
    int ix = 0;
    for (int i = 0; i < nPt; i++) {
        float s = 0;
        for (int k = 0; k < dim; k++) {
            float d = q[k] - P[(size_t)i * dim + k];
            s += d * d;
        }
        if (s > best) {
            best = s;
            ix = i;
        }
    }
    *dist = sqrtf(best);
    return ix;
}

// out is nP x nQ row-major: out[i * nQ + j] is the Euclidean distance from P row i to Q row j.
void f_DistPrw2(const float* P, int nP, const float* Q, int nQ, int dim, float* out) {
    for (int i = 0; i < nP; i++)
        for (int j = 0; j < nQ; j++) {
            float s = 0;
            for (int k = 0; k < dim; k++) {
                float d = P[(size_t)i * dim + k] - Q[(size_t)j * dim + k];
                s += d * d;
            }
            out[(size_t)i * nQ + j] = sqrtf(s);
        }
}

// ---- plane geometry ----

static void linEqu(float v1, float h1, float dv, float dh, float* m, float* c) {
    // Line v = m * h + c through (v1, h1), where dv and dh are the differences to the second
    // point. Equal v gives slope 0; equal h with different v gives 99999 for the vertical line; c
    // then follows from the first point. Example: (2, 1) and (6, 3) give m = -4 / -2 = 2 and c = 2
    // - 2 = 0.
    if (dv == 0)
        *m = 0;  // also when both points coincide
    else if (dh == 0)
        *m = 99999;  // vertical line
    else
        *m = dv / dh;
    *c = v1 - *m * h1;
}

void f_LinEqu(const int16_t* p1, const int16_t* p2, float* m, float* c) {
    // Points are (v, h) pairs; the differences are formed in int before conversion to float.
    linEqu(p1[0], p1[1], (float)(p1[0] - p2[0]), (float)(p1[1] - p2[1]), m, c);
}

void f_LinEquPtf(const float* p1, const float* p2, float* m, float* c) {
    linEqu(p1[0], p1[1], p1[0] - p2[0], p1[1] - p2[1], m, c);
}

static float finiteOr99999(float x) {
    // NaN becomes 0 and ±infinity becomes ±99999, the same value linEqu uses for vertical slopes.
    if (std::isnan(x)) return 0;
    if (std::isinf(x)) return x > 0 ? 99999.0f : -99999.0f;
    return x;
}

// Both denominators get +eps as they are; the second is not the negative of
// the first, and stored geometry depends on that.
static void itsPt(float m1, float c1, float m2, float c2, float* v, float* h) {
    // Example: v = h (m1 1, c1 0) and v = -h + 2 (m2 -1, c2 2) give h = -2 / (-2 + eps) ≈ 1 and v
    // = 2 / (2 + eps) ≈ 1. Equal slopes leave only eps as the denominator, so parallel lines give
    // large coordinates, clipped to ±99999 only when they reach infinity.
    const float eps = 1e-5f;
    *h = finiteOr99999((c1 - c2) / (m2 - m1 + eps));
    *v = finiteOr99999((m1 * c2 - m2 * c1) / (m1 - m2 + eps));
}

void f_ItsPt(float m1, float c1, float m2, float c2, float* v, float* h) {
    itsPt(m1, c1, m2, c2, v, h);
}

void f_ItsPtClipBord(float m1, float c1, float m2, float c2, float szV, float szH, float* pt) {
    float v, h;
    itsPt(m1, c1, m2, c2, &v, &h);
    // The intersection is clamped into the image, 0..szV-1 and 0..szH-1, and stored as (v, h).
    if (v < 0) v = 0;
    if (v > szV - 1) v = szV - 1;
    if (h < 0) h = 0;
    if (h > szH - 1) h = szH - 1;
    pt[0] = v;
    pt[1] = h;
}

float f_SpcngToLeq(float m, float c, float pv, float ph) {
    if (std::isinf(m)) u_Stop("f_SpcngToLeq: m=inf not impl. yet");
    // Distance from (pv, ph) to the line: the perpendicular through the point, slope -1 / m, is
    // intersected with the line. The 1e-5 keeps m = 0 finite: for v = 0 and point (3, 5), mOrt is
    // -100000, the foot lands near (0, 5), and the distance is about 3.
    float mOrt = -1.0f / (m + 1e-5f);
    if (std::isinf(mOrt)) u_Stop("f_SpcngToLeq: mOrt=inf not impl. yet");
    float cOrt = pv - mOrt * ph;
    float iv, ih;
    itsPt(m, c, mOrt, cOrt, &iv, &ih);
    return sqrtf((pv - iv) * (pv - iv) + (ph - ih) * (ph - ih));
}

float f_PolyAreaF(const float* A, const float* B, int n) {
    if (n < 1) return 0;
    float s = 0;
    // Shoelace sum over consecutive vertices plus the closing pair; its sign depends on the
    // turning direction, and fabsf drops it. Triangle A = {0, 4, 0}, B = {0, 0, 3}: the terms are
    // 0, -12 and 0, for an area of 6.
    for (int i = 0; i < n - 1; i++) s += A[i + 1] * B[i] - A[i] * B[i + 1];
    s += A[0] * B[n - 1] - A[n - 1] * B[0];
    return fabsf(s) / 2;
}

float f_PolyAreaCoo(const int16_t* A, const int16_t* B, int n) {
    if (n < 1) return 0;
    // Products and sum in 64 bits: no overflow for any polygon of 16-bit points.
    int64_t s = 0;
    for (int i = 0; i < n - 1; i++) s += (int64_t)A[i + 1] * B[i] - (int64_t)A[i] * B[i + 1];
    s += (int64_t)A[0] * B[n - 1] - (int64_t)A[n - 1] * B[0];
    return (float)(s < 0 ? -s : s) / 2;
}

void f_PolySideLen(const float* pts, uint8_t n, float* out) {
    if (n == 0) return;
    // pts holds n (v, h) pairs. Side i runs from point i to point i + 1, and the last side closes
    // back to point 0. Differences and roots are taken in double before the result is stored as
    // float.
    for (int i = 0; i < n; i++) {
        int j = (i + 1 == n) ? 0 : i + 1;
        double dv = (double)pts[2 * j] - pts[2 * i];
        double dh = (double)pts[2 * j + 1] - pts[2 * i + 1];
        out[i] = (float)sqrt(dv * dv + dh * dh);
    }
}
