/*
 * Provides checked allocation, where a failed, negative or oversized request ends the run with
 * exit code 1, plus plain loops over typed arrays. The typed allocators go through allocN and
 * u_AllocArr into mallocv, so every array they return is zero-filled. Racks are k separate row
 * arrays reached through consecutive pointer fields. Rack sections write a count header followed
 * by raw rows, and read them back into arrays the caller already sized. spcVals follows a fixed
 * order: m_SpcVals allocates, the caller sets Nvls, w_SpcVals or r_SpcVals move the data, and
 * d_SpcVals frees the levels that nAllLev records.
 */
#include "A_ANF/Array/ArrayAnf.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---------------------------------------------------------------- checked allocation

namespace {

// Larger than any block the allocator can give; a negative int size converted
// to size_t lands here.
const size_t kMaxBlock = (size_t)PTRDIFF_MAX;

[[noreturn]] void outOfMemory() {
    fputs("mallocv: out of memory!\n", stderr);
    exit(1);
}

}  // namespace

void* mallocv(size_t size) {
    if (size > kMaxBlock) outOfMemory();
    // Zero-filled, so no record ever carries an undefined byte into a file.
    // A request of 0 bytes gets one byte: null always means "no memory".
    void* p = calloc(size ? size : 1, 1);
    if (!p) outOfMemory();
    return p;
}

// Works like mallocv but through malloc, so the contents are unspecified; a 0-byte request still
// gets a real one-byte block instead of null.
void* mallocvUninit(size_t size) {
    if (size > kMaxBlock) outOfMemory();
    void* p = malloc(size ? size : 1);
    if (!p) outOfMemory();
    return p;
}

// A zero size returns the block allocated and in place. An oversized request skips realloc and
// takes the failure path, so the caller never sees null.
void* reallocv(void* p, size_t size) {
    if (size == 0) {
        printf("reallocv: n=0, no reallocation attempted");
        return p;
    }
    void* q = size > kMaxBlock ? nullptr : realloc(p, size);
    if (!q) {
        fputs("reallocv: did not work!\n", stderr);
        exit(1);
    }
    return q;
}

// ---------------------------------------------------------------- typed allocators

namespace {

// A negative count stops like a failed allocation, as mallocv does for a
// negative byte size.
template <typename T>
T* allocN(int n, const char* src) {
    if (n < 0) outOfMemory();
    return u_AllocArr<T>(n, src);
}

}  // namespace

// Each m_Arr* overwrites *p with a fresh zero-filled block of n items without freeing what *p
// held; src names the caller in failure messages.
void m_ArrFlt(float** p, int n) { *p = allocN<float>(n, "m_ArrFlt"); }
void m_ArrInt(int** p, int n) { *p = allocN<int>(n, "m_ArrInt"); }
void m_ArrUch(unsigned char** p, int n) { *p = allocN<unsigned char>(n, "m_ArrUch"); }
void m_ArrChr(char** p, int n) { *p = allocN<char>(n, "m_ArrChr"); }
void m_ArrUso(unsigned short** p, int n) { *p = allocN<unsigned short>(n, "m_ArrUso"); }

// ---------------------------------------------------------------- fillers

namespace {

// Writes v into a[0..n-1]; an n of 0 or less writes nothing.
template <typename T>
void fill(T* a, int n, T v) {
    for (int i = 0; i < n; ++i) a[i] = v;
}

}  // namespace

void i_ArrFlt(float* a, int n, float v) { fill(a, n, v); }
void i_ArrInt(int* a, int n, int v) { fill(a, n, v); }
void i_ArrUch(unsigned char* a, int n, unsigned char v) { fill(a, n, v); }
void i_ArrUso(unsigned short* a, int n, unsigned short v) { fill(a, n, v); }
void i_ArrInts(short* a, int n, short v) { fill(a, n, v); }

// Stores the run from..to-1 starting at a[0]: from 3 and to 6 give {3, 4, 5}, so a needs to-from
// slots.
void i_ArrInc(int* a, int from, int to) {
    for (int v = from; v < to; ++v) a[v - from] = v;
}

void i_ArrIncFlt(float* a, int from, int to) {
    for (int v = from; v < to; ++v) a[v - from] = (float)v;
}

// ---------------------------------------------------------------- rack lists

namespace {

// L[i] is the address of the i-th pointer field, so *L[i] receives row i, a zero-filled block of n
// items.
template <typename T>
void allocRack(T*** L, int k, int n, const char* src) {
    for (int i = 0; i < k; ++i) *L[i] = allocN<T>(n, src);
}

// A points at the first of k consecutive pointer fields. Rows are freed last to first, and the
// fields keep their old pointer values.
template <typename T>
void freeRack(T** A, int k) {
    for (int i = k - 1; i >= 0; --i) free(A[i]);
}

}  // namespace

int m_ArrFltL(float*** L, int k, int n) {
    allocRack(L, k, n, "m_ArrFltL");
    return k;
}
void m_ArrIntL(int*** L, int k, int n) { allocRack(L, k, n, "m_ArrIntL"); }
void m_ArrUchL(unsigned char*** L, int k, int n) { allocRack(L, k, n, "m_ArrUchL"); }
void m_ArrChrL(char*** L, int k, int n) { allocRack(L, k, n, "m_ArrChrL"); }
void m_ArrUshoL(unsigned short*** L, int k, int n) { allocRack(L, k, n, "m_ArrUshoL"); }
void d_ArrFltL(float** A, int k) { freeRack(A, k); }
void d_ArrIntL(int** A, int k) { freeRack(A, k); }
void d_ArrUchL(unsigned char** A, int k) { freeRack(A, k); }
void d_ArrChrL(char** A, int k) { freeRack(A, k); }
void d_ArrUshoL(unsigned short** A, int k) { freeRack(A, k); }

// ---------------------------------------------------------------- rack sections

void w_RackFlt(FILE* f, float** A, int rows, int cols) {
    // Both counts are validated before anything is written, so a bad count stops the run without
    // leaving a partial header in the stream.
    const char* src = "w_RackFlt";
    u_CheckCount(src, rows, INT32_MAX);
    u_CheckCount(src, cols, INT32_MAX);
    w_I32(f, src, rows);
    w_I32(f, src, cols);
    // Each row is written on its own because rows are separate blocks, not one contiguous matrix.
    for (int i = 0; i < rows; ++i) w_Raw(f, src, A[i], sizeof(float), (size_t)cols);
}

// rows and cols are assigned only after every row has been read, so the caller's values change
// only on a complete read.
void r_RackFlt(FILE* f, float*** L, int* rows, int* cols, int rowCap, int colCap) {
    int r = r_Count(f, "r_RackFlt rows", rowCap);
    int c = r_Count(f, "r_RackFlt cols", colCap);
    for (int i = 0; i < r; ++i) r_Raw(f, "r_RackFlt", *L[i], sizeof(float), (size_t)c);
    *rows = r;
    *cols = c;
}

// The parameter type already limits rows to 0..255, which fits the one-byte field, so only cols
// needs a check.
void w_RackInt(FILE* f, int** A, unsigned char rows, int cols) {
    const char* src = "w_RackInt";
    u_CheckCount(src, cols, INT32_MAX);
    w_U8(f, src, rows);
    w_I32(f, src, cols);
    for (int i = 0; i < rows; ++i) w_Raw(f, src, A[i], sizeof(int32_t), (size_t)cols);
}

void r_RackInt(FILE* f, int*** L, unsigned char* rows, int* cols, int rowCap, int colCap) {
    // The row count is read as one byte, matching w_RackInt, and only then checked against rowCap.
    unsigned char r = r_U8(f, "r_RackInt rows");
    u_CheckCount("r_RackInt rows", r, rowCap);
    int c = r_Count(f, "r_RackInt cols", colCap);
    for (int i = 0; i < r; ++i) r_Raw(f, "r_RackInt", *L[i], sizeof(int32_t), (size_t)c);
    *rows = r;
    *cols = c;
}

// Text output: each value of column col is followed by a space, and no line break is added.
void wt_RackCol(FILE* f, float** A, int rows, int col) {
    for (int i = 0; i < rows; ++i) fprintf(f, "%f ", A[i][col]);
}

// Copies column colS of S into column colD of D row by row; both racks need at least rows rows.
void cpy_RackColToRack(float** S, int rows, int colS, float** D, int colD) {
    for (int i = 0; i < rows; ++i) D[i][colD] = S[i][colS];
}

void w_FieldLab(FILE* f, const char* lab) { fprintf(f, "%s ", lab); }

void wt_ArrI(FILE* f, const int* v, int n) {
    for (int i = 0; i < n; ++i) fprintf(f, "%d ", v[i]);
}

// Each v[i] appears rep[i] times, and a rep of 0 or less skips it: v={7,9} with rep={2,1} prints
// "7 7 9 ".
void wt_ArrRepElemI(FILE* f, const int* v, const int* rep, int n) {
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < rep[i]; ++r) fprintf(f, "%d ", v[i]);
}

// Binary form of the same expansion: one int32 per repetition, with no count written ahead of
// them.
void w_ArrRepElemI(FILE* f, const int* v, const int* rep, int n) {
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < rep[i]; ++r) w_I32(f, "w_ArrRepElemI", v[i]);
}

// ---------------------------------------------------------------- casts and copies

void cast_uC_F(const unsigned char* s, int n, float* d) {
    for (int i = 0; i < n; ++i) d[i] = (float)s[i];
}

// Rounding is half away from zero before the low byte is taken, so 2.5 becomes 3, and -2.5 becomes
// -3, stored as 253.
void cast_F_uC(const float* s, int n, unsigned char* d) {
    // Kept: out-of-range values wrap to their low byte (300 -> 44, -1 -> 255).
    for (int i = 0; i < n; ++i) d[i] = (unsigned char)((unsigned)(int)roundf(s[i]) & 0xFFu);
}

void cast_S_F(const short* s, int n, float* d) {
    for (int i = 0; i < n; ++i) d[i] = (float)s[i];
}

void cast_S_I(const short* s, int n, int* d) {
    for (int i = 0; i < n; ++i) d[i] = s[i];
}

void cast_I_S(const int* s, int n, short* d) {
    // Only the low 16 bits survive, so 70000 becomes 4464.
    for (int i = 0; i < n; ++i) d[i] = (short)(uint16_t)((unsigned)s[i] & 0xFFFFu);
}

void u_ArrUch2Int(const unsigned char* s, int n, int* d) {
    for (int i = 0; i < n; ++i) d[i] = s[i];
}

void u_ArrItoF(const int* s, int n, float* d) {
    for (int i = 0; i < n; ++i) d[i] = (float)s[i];
}

// An n of 0 or less copies nothing, which u_SpcValsCat relies on for levels whose count is still
// -1.
void u_ArrCpyF(float* d, int n, const float* s) {
    for (int i = 0; i < n; ++i) d[i] = s[i];
}

void f_CpyPotFlt(const float* s, int n, float* d) {
    for (int i = 0; i < n; ++i) d[i] = s[i] * s[i];
}

// ---------------------------------------------------------------- counts and selections

int u_ArrNnzU(const unsigned char* v, int n) {
    int c = 0;
    for (int i = 0; i < n; ++i) c += v[i] != 0;
    return c;
}

// Keeps values strictly above thr, in order. out needs room for n values in the worst case, and
// the kept count is returned.
int u_ArrXtrAbvF(const float* v, int n, float thr, float* out) {
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (v[i] > thr) out[c++] = v[i];
    return c;
}

// A positive pol counts values strictly above thr and a negative pol values strictly below it; a
// NaN is never counted.
int f_KtThrF(const float* v, int n, float thr, int pol) {
    if (pol == 0) u_Stop("f_KtThrF: polarity = %d. Not possible", pol);
    int c = 0;
    for (int i = 0; i < n; ++i) c += pol > 0 ? v[i] > thr : v[i] < thr;
    return c;
}

int u_ArrNnan(const float* v, int n) {
    int c = 0;
    for (int i = 0; i < n; ++i) c += std::isnan(v[i]) ? 1 : 0;
    return c;
}

int u_ArrNinf(const float* v, int n) {
    int c = 0;
    for (int i = 0; i < n; ++i) c += std::isinf(v[i]) ? 1 : 0;
    return c;
}

// The fraction is printed only when the count is nonzero, which also guarantees n is positive for
// the division.
int u_ArrNnanRep(const float* v, int n, const char* lab) {
    int c = u_ArrNnan(v, n);
    printf("%s", lab);
    if (c == 0)
        puts(" No NaN found");
    else
        printf(" NaN present %4d [%1.3f]\n", c, (float)c / (float)n);
    return c;
}

// Moves strictly positive values to the front in their original order. Slots after them keep their
// old contents, and the kept count is not returned: {3,-1,0,5} becomes {3,5,0,5}.
void u_ArrConc(float* v, int n) {
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (v[i] > 0) v[c++] = v[i];
}

int u_ArrShortenF(const float* v, int n, const unsigned char* flags, float* out) {
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (flags[i]) out[c++] = v[i];
    return c;
}

// A NaN fails both tests, so it is never reported.
void v_ArrUnitRng(const float* v, int n, const char* lab) {
    for (int i = 0; i < n; ++i) {
        if (v[i] < 0)
            printf("v_ArrUnitRng %s: value lower  0 for point ix=%d (v=%1.2f)\n", lab, i, v[i]);
        if (v[i] > 1)
            printf("v_ArrUnitRng %s: value larger 1 for point ix=%d (v=%1.2f)\n", lab, i, v[i]);
    }
}

// ---------------------------------------------------------------- comparison printers

namespace {

// Called only after at least one difference, so c and n are both positive when the ratio is
// computed.
void summaryDiff(int c, int n) {
    printf("WWWWW  %d/%d are different [%1.2f]. WWWWWW\n", c, n, (float)c / (float)n);
}

// The first mismatch starts a new line after the Verif label. Both sides are widened to int, so
// short and int arrays print alike.
template <typename A, typename B>
void sameInts(const A* a, const B* b, int n, const char* lab) {
    printf("Verif %s ", lab);
    int c = 0;
    for (int i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        if (c == 0) putchar('\n');
        printf("!!!!! not same at position %4d, %2d<>%2d\n", i, (int)a[i], (int)b[i]);
        ++c;
    }
    if (c)
        summaryDiff(c, n);
    else
        puts("perfetto!");
}

}  // namespace

void AssertArrSameInt(const int* a, const int* b, int n, const char* lab) { sameInts(a, b, n, lab); }

void AssertArrSameInts(const short* a, const short* b, int n, const char* lab) {
    sameInts(a, b, n, lab);
}

// Unlike the other printers, it neither counts nor summarizes; each short is promoted to int for
// the comparison.
void AssertArrSameIvS(const int* a, const short* b, int n, const char* lab) {
    printf("Verif %s\n", lab);
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) printf("!!!!! not same at position %4d, %2d<>%2d\n", i, a[i], (int)b[i]);
}

void AssertArrSameFlt(const float* a, const float* b, int n, float tol, const char* lab, int bStop) {
    printf("Verif %s [n=%5d]...", lab, n);
    int c = 0;
    for (int i = 0; i < n; ++i) {
        // A position passes when its absolute difference is at most tol. A NaN on either side
        // makes the test false, so that position passes too.
        if (!(fabsf(a[i] - b[i]) > tol)) continue;
        if (c == 0) putchar('\n');
        printf("!!!!!!  not same at position %3d, %1.3f<>%1.3f (tol %1.6f)\n", i, a[i], b[i], tol);
        ++c;
    }
    if (c == 0) {
        printf("perfetto with tolerance = %1.2f\n", tol);
        return;
    }
    summaryDiff(c, n);
    // A mismatch ends the run, with exit code 1, only when bStop is nonzero.
    if (bStop) exit(1);
}

void AssertArrSameUch(const unsigned char* a, const unsigned char* b, int n, unsigned char tol,
                      const char* lab) {
    printf("Verif %s...", lab);
    int c = 0;
    for (int i = 0; i < n; ++i) {
        // One-sided on purpose: only a exceeding b by more than tol counts.
        if ((int)a[i] - (int)b[i] > (int)tol) {
            printf("!!!!!! not same at position %d, %d<>%d\n", i, a[i], b[i]);
            ++c;
        }
    }
    if (c)
        printf("WWWWW  %d are different. WWWWWW\n", c);
    else
        printf("perfetto with tolerance = %d\n", tol);
}

// Uses the same one-sided test as AssertArrSameUch with a fixed tolerance of 1 and no count: a=5,
// b=3 is reported, but a=3, b=5 is not.
void AssertArrDfg1Uch(const unsigned char* a, const unsigned char* b, int n, const char* lab) {
    printf("Verif %s\n", lab);
    for (int i = 0; i < n; ++i)
        if ((int)a[i] - (int)b[i] > 1) printf("!!!!!! not same at position %d, %d<>%d\n", i, a[i], b[i]);
}

// Both bounds are inclusive; any value outside them ends the run with exit code 1 after the
// summary.
void AssertArrWithinInt(const int* v, int n, int lo, int hi, const char* lab) {
    printf("Verif %5s for %4d elements within [%3d-%3d] ", lab, n, lo, hi);
    int c = 0;
    for (int i = 0; i < n; ++i) {
        if (v[i] >= lo && v[i] <= hi) continue;
        if (c == 0) putchar('\n');
        printf("!!!!! not within at ix %4d, %2d\n", i, v[i]);
        ++c;
    }
    if (c == 0) {
        puts("perfetto!");
        return;
    }
    summaryDiff(c, n);
    exit(1);
}

// ---------------------------------------------------------------- spcVals

void m_SpcVals(spcVals* S, int nLev, int n) {
    // Ten level slots: a larger (or negative) count would run past them.
    u_CheckCount("m_SpcVals nLev", nLev, 10);
    if (bDISPmem > 0) printf("m_SpcVals %d:\n", n);
    // Each of the first nLev levels gets its own zero-filled buffer of n floats; the slots from
    // nLev to 9 are left as they were.
    for (int l = 0; l < nLev; ++l) {
        m_ArrFlt(&S->V[l], n);
        S->nAll[l] = n;
    }
    S->nLev = nLev;
    // nAllLev keeps the allocated level count apart from nLev, which r_SpcVals may later lower, so
    // d_SpcVals still frees every allocated buffer.
    S->nAllLev = (unsigned char)nLev;
    if (bDISPmem > 0) putchar('\n');
}

// Frees the allocated levels' buffers from last to first; the pointers stay in the record.
void d_SpcVals(const spcVals& S) {
    for (int l = (int)S.nAllLev - 1; l >= 0; --l) free(S.V[l]);
}

// Zeroes each level's whole allocated buffer, not just its first Nvls values.
void i_SpcValsToZero(spcVals* S) {
    for (int l = 0; l < S->nLev; ++l) i_ArrFlt(S->V[l], S->nAll[l], 0.0f);
}

void i_SpcValsNvlsToZero(spcVals* S) {
    for (int l = 0; l < S->nLev; ++l) S->Nvls[l] = 0;
}

// Appends each level's first Nvls values to out one after another, and a negative count adds
// nothing: Nvls {2,0,3} fills out[0..4] and returns 5.
int u_SpcValsCat(const spcVals& S, float* out) {
    int c = 0;
    for (int l = 0; l < S.nLev; ++l) {
        u_ArrCpyF(out + c, S.Nvls[l], S.V[l]);
        c += S.Nvls[l] > 0 ? S.Nvls[l] : 0;
    }
    return c;
}

void w_SpcVals(FILE* f, const spcVals& S) {
    const char* src = "w_SpcVals";
    u_CheckCount("w_SpcVals nLev", S.nLev, 10);
    // Every count is checked before the first byte goes out.
    for (int l = 0; l < S.nLev; ++l)
        u_Check(S.Nvls[l] >= 0,
                "w_SpcVals: some entries not larger equal 0 - forget to set Nvls?\n");
    w_I32(f, src, S.nLev);
    for (int l = 0; l < S.nLev; ++l) w_I32(f, src, S.Nvls[l]);
    // All counts come before all values, so a reader can check every count before reading any
    // float.
    for (int l = 0; l < S.nLev; ++l) w_Raw(f, src, S.V[l], sizeof(float), (size_t)S.Nvls[l]);
}

void r_SpcVals(FILE* f, spcVals* S) {
    // The level count is bounded by the levels actually allocated, and each level's count by the
    // size of that level's buffer.
    int nLev = r_LevCount(f, "r_SpcVals nLev", S->nAllLev);
    int nt = 0;
    for (int l = 0; l < nLev; ++l) {
        S->Nvls[l] = r_Count(f, "r_SpcVals Nvls", S->nAll[l]);
        nt += S->Nvls[l];
    }
    // Values are read only after every count has passed its check; nLev and ntVls are set only
    // once all reads have succeeded.
    for (int l = 0; l < nLev; ++l)
        r_Raw(f, "r_SpcVals", S->V[l], sizeof(float), (size_t)S->Nvls[l]);
    S->nLev = nLev;
    S->ntVls = nt;
}
