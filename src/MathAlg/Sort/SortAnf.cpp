/*
 * Builds sort items that pair each value with its source position (i_Sort*), orders them with
 * qsort and the comparators defined here, and reads back values, positions or gathered arrays
 * through the extraction helpers. Item arrays come from u_AllocArr and are released with free;
 * d_SortoFlt does this for both arrays of a sortoFlt. f_SortMxFlt runs the same build, sort and
 * extract steps on each row or column of a matrix through one scratch vector. f_SortPairs and the
 * f_Unique* family sort first and then compact in place, so their result is a prefix of the
 * written buffer whose length is the return value. The bubble sorts are a separate quadratic path
 * that can carry a companion order array.
 */
#include "MathAlg/Sort/SortAnf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// The sort key is the element itself or the first field of a sort item.
template <class T>
T keyOf(const void* p) {
    // memcpy reads the key without any alignment or aliasing assumption, so the same call works on
    // a plain array element and on the val field, which sits at offset 0 of every sort item.
    T v;
    memcpy(&v, p, sizeof(T));
    return v;
}

template <class T>
int cmpAsc(T a, T b) {
    // Returns -1, 0 or 1 instead of a difference, so wide or unsigned keys cannot overflow the int
    // result; NaN gives 0 here, so the float comparators settle NaN before calling this.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// NaN sorts after every number in both directions, which keeps the order total.
int cmpNanLast(float a, float b, bool* decided) {
    // Example: a = NaN, b = 1.0 gives decided = true and a result of 1 (NaN after); two NaNs give
    // 0, so they compare equal.
    bool na = std::isnan(a), nb = std::isnan(b);
    *decided = na || nb;
    return (int)na - (int)nb;
}

template <class T>
void swapv(T* a, T* b) {
    T t = *a;
    *a = *b;
    *b = t;
}

}  // namespace

// ---- allocation and set-up ----

void m_SortFlt(sortFlt** S, int n) { *S = u_AllocArr<sortFlt>(n, "m_SortFlt"); }
void m_SortInt(sortInt** S, int n) { *S = u_AllocArr<sortInt>(n, "m_SortInt"); }
void m_SortUch(sortUch** S, int n) { *S = u_AllocArr<sortUch>(n, "m_SortUch"); }

// Both arrays hold n entries; nSrt is not set here.
void m_SortoFlt(sortoFlt* S, int n) {
    S->Srt = u_AllocArr<sortFlt>(n, "m_SortoFlt");
    S->Ord = u_AllocArr<int>(n, "m_SortoFlt");
}

// The struct arrives by value, so the caller's copy still holds the two pointers after they are
// freed.
void d_SortoFlt(sortoFlt S) {
    free(S.Ord);
    free(S.Srt);
}

// ix records the source position, which stays attached to the value through any later sort.
void i_SortFlt(const float* v, int n, sortFlt* S) {
    for (int i = 0; i < n; i++) {
        S[i].val = v[i];
        S[i].ix = i;
    }
}

void i_SortInt(const int* v, int n, sortInt* S) {
    for (int i = 0; i < n; i++) {
        S[i].val = v[i];
        S[i].ix = i;
    }
}

void i_SortUch(const uint8_t* v, int n, sortUch* S) {
    for (int i = 0; i < n; i++) {
        S[i].val = v[i];
        S[i].ix = i;
    }
}

// ---- qsort comparators ----

int f_SortcAscF(const void* a, const void* b) {
    float x = keyOf<float>(a), y = keyOf<float>(b);
    bool nan;
    int c = cmpNanLast(x, y, &nan);
    // A NaN result is returned unchanged in the descending comparator too, which is why NaN goes
    // last in both directions.
    return nan ? c : cmpAsc(x, y);
}

int f_SortcDesF(const void* a, const void* b) {
    float x = keyOf<float>(a), y = keyOf<float>(b);
    bool nan;
    int c = cmpNanLast(x, y, &nan);
    return nan ? c : cmpAsc(y, x);
}

// The int comparators use cmpAsc, so extreme values such as INT_MIN against 1 order correctly.
int f_SortcAscI(const void* a, const void* b) { return cmpAsc(keyOf<int32_t>(a), keyOf<int32_t>(b)); }
int f_SortcDesI(const void* a, const void* b) { return cmpAsc(keyOf<int32_t>(b), keyOf<int32_t>(a)); }
int f_SortcAscU(const void* a, const void* b) { return cmpAsc(keyOf<uint8_t>(a), keyOf<uint8_t>(b)); }
int f_SortcDesU(const void* a, const void* b) { return cmpAsc(keyOf<uint8_t>(b), keyOf<uint8_t>(a)); }

int f_SortcAscUso(const void* a, const void* b) {
    return cmpAsc(keyOf<uint16_t>(a), keyOf<uint16_t>(b));
}

int f_SortcDesUso(const void* a, const void* b) {
    (void)a;
    (void)b;
    DispNotImp("f_SortcDesUso");
}

int f_SortdAscI(const void* a, const void* b) {
    // The difference where it fits in int32; its sign where it would overflow.
    long long d = (long long)keyOf<int32_t>(a) - (long long)keyOf<int32_t>(b);
    // Example: a = 2147483647 and b = -1 give d = 2147483648, which does not fit in int32, so 1 is
    // returned.
    if (d > 0x7fffffffLL) return 1;
    if (d < -0x7fffffffLL - 1) return -1;
    return (int)d;
}

// ---- order and value extraction ----

void u_SortVal2ArrF(const sortFlt* S, int n, float* out) {
    // Copies only the values; u_SortOrd2Arr* copy the source positions instead.
    for (int i = 0; i < n; i++) out[i] = S[i].val;
}

void u_SortVal2ArrI(const sortInt* S, int n, int* out) {
    for (int i = 0; i < n; i++) out[i] = S[i].val;
}

void u_SortOrd2ArrF(const sortFlt* S, int n, int* out) {
    for (int i = 0; i < n; i++) out[i] = S[i].ix;
}

void u_SortOrd2ArrI(const sortInt* S, int n, int* out) {
    for (int i = 0; i < n; i++) out[i] = S[i].ix;
}

// Expects S sorted descending and copies positions until the first value below thr. Example:
// values 5, 3, 1 with thr 3 give two positions and return 2.
int f_SortOrdDesThrF(const sortFlt* S, int n, float thr, int* out) {
    int k = 0;
    for (int i = 0; i < n; i++) {
        if (S[i].val < thr) break;  // a NaN value does not stop the copy
        out[k++] = S[i].ix;
    }
    return k;
}

// A gather: each ord entry must be a valid index into src.
void u_SortWithOrdI(const int* src, int n, const int* ord, int* dst) {
    for (int i = 0; i < n; i++) dst[i] = src[ord[i]];
}

void u_SortArrWsortI(const sortFlt* S, int n, const int* src, int* dst) {
    for (int i = 0; i < n; i++) dst[i] = src[S[i].ix];
}

void u_SortArrWsortI(const sortInt* S, int n, const int* src, int* dst) {
    for (int i = 0; i < n; i++) dst[i] = src[S[i].ix];
}

// Scans back from the end to the last item whose value is not infinite; returns -1 for n < 1 and n
// - 1 when every value is infinite.
int u_SortFindInf(const sortFlt* S, int n) {
    if (n < 1) return -1;
    if (!std::isinf(S[n - 1].val)) return n - 1;
    printf("inf found...");
    for (int i = n - 2; i >= 0; i--)
        if (!std::isinf(S[i].val)) return i;
    return n - 1;
}

// In a descending list with no negative values, the count of leading nonzero items is the number
// of nonzeros.
int f_NnzDecI(const sortInt* S, int n) {
    int k = 0;
    while (k < n && S[k].val != 0) k++;
    return k;
}

// Written as !(val == 0) so a NaN counts as nonzero.
int f_NnzDecF(const sortFlt* S, int n) {
    int k = 0;
    while (k < n && !(S[k].val == 0)) k++;
    return k;
}

// Counts zeros from the end backwards and stops at the first nonzero.
int f_NzerosDecI(const sortInt* S, int n) {
    int k = 0;
    for (int i = n - 1; i >= 0 && S[i].val == 0; i--) k++;
    return k;
}

// Returns NaN for n = 0; the sum accumulates in float in index order.
float f_SortMeanF(const sortFlt* S, int n) {
    if (n == 0) return NAN;
    float sum = 0;
    for (int i = 0; i < n; i++) sum += S[i].val;
    return sum / (float)n;
}

// Writes row r of two n-wide row-major matrices; ord and dst need at least (r + 1) * n entries.
void u_SortRowToMx(const sortFlt* S, int n, int* ord, float* dst, int r) {
    // The items hold squared distances.
    for (int i = 0; i < n; i++) {
        ord[(size_t)r * n + i] = S[i].ix;
        dst[(size_t)r * n + i] = sqrtf(S[i].val);
    }
}

// ---- files ----

void st_SortFlt(const sortFlt* S, int n, const char* path) {
    // Text form, one line per item with the position and then the value to 9 decimals; a file that
    // cannot be opened stops the run.
    if (bDISPsave > 0) printf("%s", path);
    FILE* f = fopen(path, "w");
    if (!f) u_Stop("file not openable\n");
    for (int i = 0; i < n; i++)
        u_Check(fprintf(f, "%4d  %1.9f\n", S[i].ix, S[i].val) >= 0,
                "st_SortFlt: could not write %s\n", path);
    fclose_chk(f, "st_SortFlt");
    if (bDISPsave > 0) printf("done\n");
}

void w_SortFlt(const sortFlt* S, int n, FILE* f) {
    // All values are written in one pass and all positions in a second.
    u_CheckCount("w_SortFlt", n, 0x7fffffff);
    for (int i = 0; i < n; i++) w_F32(f, "w_SortFlt", S[i].val);
    for (int i = 0; i < n; i++) w_I32(f, "w_SortFlt", S[i].ix);
}

// ---- displays ----

void DispSortFlt(const sortFlt* S, int n, const char* label) {
    printf("%s [%3d] ", label, n);
    for (int i = 0; i < n; i++) printf("%+1.3f ", S[i].val);
    printf("\n");
}

// k is clipped to n; when 2k exceeds n the two ends overlap. Example: n = 5, k = 3 prints items 0
// to 2, then 2 to 4.
void DispSortFltBE(const sortFlt* S, int n, int k, const char* label) {
    if (k > n) k = n;
    printf("%s", label);
    for (int i = 0; i < k; i++) printf("%+1.3f ", S[i].val);
    printf("...");
    for (int i = n - k; i < n; i++) printf("%+1.3f ", S[i].val);
    printf("\n");
}

void DispSortFltwOrd(const sortFlt* S, int n, const char* label) {
    printf("%s", label);
    for (int i = 0; i < n; i++) printf("%1.3f [%d] ", S[i].val, S[i].ix);
    printf("\n");
}

void DispSortInt(const sortInt* S, int n, const char* label) {
    printf("%s", label);
    for (int i = 0; i < n; i++) printf("%d ", S[i].val);
    printf("\n");
}

void DispSortUch(const sortUch* S, int n, const char* label) {
    printf("%s", label);
    for (int i = 0; i < n; i++) printf("%d ", S[i].val);
    printf("\n");
}

void DispSortUchWix(const sortUch* S, int n, const char* label) {
    printf("%s", label);
    for (int i = 0; i < n; i++) printf("%d %d - ", S[i].val, S[i].ix);
    printf("\n");
}

// ---- matrix sort ----

void f_SortMxFlt(const float* src, int nRow, int nCol, float* dst, int* ord, const char* ori,
                 int code) {
    if (bDISP > 2) printf("f_SortMxFlt \t[%d %d] %s, %d", nRow, nCol, ori, code);
    // Any ori other than "row" or "col" stops with code 255.
    bool byRow = strcmp(ori, "row") == 0;
    if (!byRow && strcmp(ori, "col") != 0) u_StopCode(255, "ori is %s - must be row | col\n", ori);
    // Rows: n values with stride 1, nLin lines with stride nCol; columns the other way.
    int n = byRow ? nCol : nRow, nLin = byRow ? nRow : nCol;
    // Example: nRow 2, nCol 3 sorted by "col" gives n = 2, nLin = 3, step 3, lineStep 1, so column
    // l reads elements l and l + 3.
    size_t step = byRow ? 1 : (size_t)nCol, lineStep = byRow ? (size_t)nCol : 1;
    // One scratch vector is refilled for every line.
    std::vector<sortFlt> S((size_t)(n > 0 ? n : 0));
    for (int l = 0; l < nLin; l++) {
        size_t base = (size_t)l * lineStep;
        for (int i = 0; i < n; i++) {
            S[i].val = src[base + i * step];
            S[i].ix = i;
        }
        // A code other than 12 or 21 copies the line unchanged, with ord holding 0..n-1.
        if (code == 12 && n > 0) qsort(S.data(), n, sizeof(sortFlt), f_SortcAscF);
        if (code == 21 && n > 0) qsort(S.data(), n, sizeof(sortFlt), f_SortcDesF);
        for (int i = 0; i < n; i++) {
            dst[base + i * step] = S[i].val;
            ord[base + i * step] = S[i].ix;
        }
    }
    if (bDISP > 2) printf(".\n");
}

// ---- pairs and runs ----

void f_PairsToOrd(int* A, int* B, int n) {
    // Afterwards A[i] <= B[i] for every pair.
    for (int i = 0; i < n; i++)
        if (B[i] < A[i]) swapv(&A[i], &B[i]);
}

// Example: v = 1, 1, 3, 3, 4 gives starts 0, 2, 4, 5 and 3 runs; v = 2, 1, 3 gives starts 0, 2, 3
// because 1 stays in the run of 2.
int f_FindEquEdg(const int* v, int n, int* starts) {
    starts[0] = 0;
    if (n <= 0) return 0;
    // Only an increase opens a run: a smaller value stays in the current run.
    int prev = v[0], k = 1;
    for (int j = 1; j < n; j++) {
        if (v[j] > prev) {
            starts[k++] = j;
            prev = v[j];
        }
    }
    starts[k] = n;
    return k;
}

int f_SortPairs(int* A, int* B, int n) {
    if (n <= 0) return 0;
    f_PairsToOrd(A, B, n);
    std::vector<sortInt> S((size_t)n);
    std::vector<int> Bp((size_t)n);
    std::vector<int> E((size_t)n + 1);
    i_SortInt(A, n, S.data());
    // qsort is not stable, so B entries with equal A come out in no fixed order; each run is
    // sorted by B below.
    qsort(S.data(), n, sizeof(sortInt), f_SortcAscI);
    for (int i = 0; i < n; i++) {
        A[i] = S[i].val;
        Bp[i] = B[S[i].ix];
    }
    memcpy(B, Bp.data(), (size_t)n * sizeof(int));
    // A is ascending here, so each run holds one value of A.
    int nRun = f_FindEquEdg(A, n, E.data());
    for (int r = 0; r < nRun; r++)
        qsort(B + E[r], E[r + 1] - E[r], sizeof(int), f_SortdAscI);
    // Writes never overtake reads: position k is at most the position read.
    int k = 0;
    for (int r = 0; r < nRun; r++) {
        int lastB = B[E[r]];
        A[k] = A[E[r]];
        B[k] = lastB;
        k++;
        // Skips pairs equal to the last kept one. Example: (3,1), (1,3), (2,2) become (1,3),
        // (1,3), (2,2) and then (1,3), (2,2), returning 2.
        for (int j = E[r] + 1; j < E[r + 1]; j++) {
            if (B[j] == lastB) continue;
            lastB = B[j];
            A[k] = A[j];
            B[k] = lastB;
            k++;
        }
    }
    return k;
}

// ---- in-place bubble sorts ----

namespace {

// Swaps only strictly misordered neighbours: equal values keep their order and
// a NaN, which compares false with everything, never moves.
template <class T>
void bubble(T* v, int n, int* ord, bool asc) {
    // ord starts as 0..n-1 and is swapped together with v, so ord[i] ends as the original position
    // of v[i].
    if (ord)
        for (int i = 0; i < n; i++) ord[i] = i;
    // Each pass p moves the largest remaining value (smallest when descending) to position n-1-p;
    // cost is quadratic in n.
    for (int p = 0; p < n - 1; p++) {
        for (int j = 0; j < n - 1 - p; j++) {
            bool out = asc ? (v[j] > v[j + 1]) : (v[j] < v[j + 1]);
            if (!out) continue;
            swapv(&v[j], &v[j + 1]);
            if (ord) swapv(&ord[j], &ord[j + 1]);
        }
    }
}

// Keeps position 0 and every later position whose sorted value exceeds its
// sorted predecessor; returns the number kept.
template <class T>
int compactDistinct(T* v, int n) {
    // Needs ascending input. Example: 1, 1, 2, 5, 5 becomes 1, 2, 5 with k = 3; NaNs, sorted last,
    // fail cur > prev and are dropped.
    if (n <= 0) return 0;
    T prev = v[0];
    int k = 1;
    for (int j = 1; j < n; j++) {
        T cur = v[j];
        if (cur > prev) v[k++] = cur;
        prev = cur;
    }
    return k;
}

// Drops a leading 0 (the only place it can be after an ascending sort).
template <class T>
int dropZero(T* v, int k) {
    // Shifts the kept values down one slot and returns one less.
    if (k < 1 || v[0] != 0) return k;
    for (int i = 1; i < k; i++) v[i - 1] = v[i];
    return k - 1;
}

}  // namespace

// These wrappers only select direction and whether an order array is carried.
void f_SortAscI(int* v, int n) { bubble(v, n, nullptr, true); }
void f_SortDesI(int* v, int n) { bubble(v, n, nullptr, false); }
void f_SortAscF(float* v, int n) { bubble(v, n, nullptr, true); }
void f_SortDesF(float* v, int n) { bubble(v, n, nullptr, false); }
void f_SortAscOrdF(float* v, int n, int* ord) { bubble(v, n, ord, true); }
void f_SortDesOrdF(float* v, int n, int* ord) { bubble(v, n, ord, false); }
void f_SortAscOrdI(int* v, int n, int* ord) { bubble(v, n, ord, true); }
void f_SortDesOrdI(int* v, int n, int* ord) { bubble(v, n, ord, false); }

// ---- membership and distinct values ----

int f_IsMemberUch(const uint8_t* U, int n, uint8_t b) {
    // Linear scan; returns 1 at the first match, else 0.
    for (int i = 0; i < n; i++)
        if (U[i] == b) return 1;
    return 0;
}

// Sorts v in place; the first k entries end up as the distinct values ascending and the rest are
// left over. n <= 1 returns n, clamped at 0.
int f_UniqueI(int* v, int n) {
    if (n <= 1) return n < 0 ? 0 : n;
    qsort(v, n, sizeof(int), f_SortdAscI);
    return compactDistinct(v, n);
}

int f_UniqueF(float* v, int n) {
    if (n <= 1) return n < 0 ? 0 : n;
    qsort(v, n, sizeof(float), f_SortcAscF);
    return compactDistinct(v, n);
}

int f_UniqueUch(uint8_t* v, int n) {
    if (n <= 1) return n < 0 ? 0 : n;
    qsort(v, n, sizeof(uint8_t), f_SortcAscU);
    return compactDistinct(v, n);
}

// src is copied first and stays untouched; dst needs n entries.
int f_UniqueU(const uint8_t* src, int n, uint8_t* dst) {
    if (n <= 0) return 0;
    memcpy(dst, src, (size_t)n);
    if (n == 1) return 1;
    qsort(dst, n, sizeof(uint8_t), f_SortcAscU);
    return compactDistinct(dst, n);
}

int f_UniqueUso(const uint16_t* src, int n, uint16_t* dst) {
    if (n <= 0) return 0;
    memcpy(dst, src, (size_t)n * sizeof(uint16_t));
    if (n == 1) return 1;
    qsort(dst, n, sizeof(uint16_t), f_SortcAscUso);
    return compactDistinct(dst, n);
}

// Distinct values of src without 0, so the count is one less when a 0 was present.
int f_UniqueUwo0(const uint8_t* src, int n, uint8_t* dst) {
    return dropZero(dst, f_UniqueU(src, n, dst));
}

int f_UniqueUsoWo0(const uint16_t* src, int n, uint16_t* dst) {
    return dropZero(dst, f_UniqueUso(src, n, dst));
}

// cnt[k] counts the occurrences of the k-th distinct value; cnt needs up to n slots.
int f_UniquhI(int* v, int n, int* cnt) {
    if (n <= 0) return 0;
    if (n == 1) {
        cnt[0] = 1;
        return 1;
    }
    qsort(v, n, sizeof(int), f_SortdAscI);
    int prev = v[0], k = 1;
    cnt[0] = 1;
    for (int j = 1; j < n; j++) {
        int cur = v[j];
        // Example: v = 4, 2, 4 sorts to 2, 4, 4, leaving v = 2, 4, cnt = 1, 2 and returning 2.
        if (cur > prev) {
            v[k] = cur;
            cnt[k] = 1;
            k++;
        } else {
            cnt[k - 1]++;
        }
        prev = cur;
    }
    return k;
}
