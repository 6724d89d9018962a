/*
 * Builds evenly spaced float and int vectors and derives 50-slot bin-edge records from them.
 * Summarizes arrays by their mean, extremes and mean absolute deviation. Moves dominance, coverage
 * and six-character label records to and from binary streams, checking slot counts before they
 * index the fixed arrays. Labels sit in the global procFieldNames as back-to-back six-character
 * fields without terminators; attLabelGLB holds one of them with a terminator added. f_AttStdDevF
 * depends on the mean that f_AttVaribyF stored first.
 */
#include "A_ANF/Attrib/AttribAnf.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/RawIO.h"

char procFieldNames[255] = {};
char attLabelGLB[7] = {};

namespace {

// Counts that index a fixed slot array of `cap` entries.
void checkSlots(const char* name, int n, int lo, int cap) {
    // Both bounds are inclusive.
    u_Check(n >= lo && n <= cap, "%s: count %d outside %d..%d\n", name, n, lo, cap);
}

}  // namespace

// ---- vector generators ----

void f_LinSpace(float a, float b, int n, float* v) {
    // An n of 1 yields just b. The last slot is always set to b exactly, absorbing the drift of
    // the accumulated steps: a=0, b=1, n=3 gives 0, 0.5, 1.
    if (n < 1) return;
    if (n > 1) {
        float step = (b - a) / (float)(n - 1);
        v[0] = a;
        // Accumulated on purpose: stored bin edges depend on these roundings.
        for (int i = 1; i < n; i++) v[i] = v[i - 1] + step;
    }
    v[n - 1] = b;
}

void f_LinSpcPot(float a, float b, int n, float p, float* v) {
    f_LinSpace(a, b, n, v);
    for (int i = 0; i < n; i++) v[i] = powf(v[i], p);
}

void f_LinSpcLg(float a, float b, int n, float base, float* v) {
    if (n < 1) return;
    f_LinSpace(a, b, n, v);
    // Dividing by nrm makes the last value equal b: a=0, b=2, n=3 and base 10 give 0, 1, 2, then
    // nrm 50, then 0.02, 0.2, 2.
    float nrm = powf(base, v[n - 1]) / b;
    printf("nrm %1.3f\n", nrm);
    for (int i = 0; i < n; i++) v[i] = powf(base, v[i]) / nrm;
}

void f_LinSpacI(int a, int b, int n, int* v) {
    if (n < 1) return;
    if (n > 1) {
        // The steps accumulate in float and each one is rounded: a=0, b=10, n=4 gives 0, 3, 7, 10.
        float step = ((float)b - (float)a) / (float)(n - 1);
        v[0] = a;
        float acc = (float)a;
        for (int i = 1; i < n; i++) {
            acc += step;
            v[i] = (int)roundf(acc);
        }
    }
    v[n - 1] = b;
}

void f_RandFloat(float* v, int n) {
    // Divides by 2^31 whatever RAND_MAX is, so the largest value reached scales with RAND_MAX.
    for (int i = 0; i < n; i++) v[i] = (float)rand() / 2147483648.0f;
}

void f_SwapInt(int* p, int* q) {
    int t = *p;
    *p = *q;
    *q = t;
}

// ---- bin edges ----

void i_AttEdg(bedgAtt* E, float a, float b, int n) {
    // n edges give n-1 bins, so n=1 yields one edge and zero bins.
    checkSlots("i_AttEdg", n, 1, 50);
    f_LinSpace(a, b, n, E->Edg);
    E->nBin = n - 1;
    E->nEdg = n;
}

void i_AttEdgPot(bedgAtt* E, float a, float b, int n, float p) {
    checkSlots("i_AttEdgPot", n, 1, 50);
    f_LinSpcPot(a, b, n, p, E->Edg);
    E->nBin = n - 1;
    E->nEdg = n;
}

void DispAttEdg(bedgAtt E, const char* label) {
    u_Assert(E.nBin == E.nEdg - 1, "E.nBin==E.nEdg-1");
    printf("AttEdges %s [nBin %d]\n", label, E.nBin);
    // The 50 bound stops an nEdg above 50 from reading past Edg.
    for (int i = 0; i < E.nEdg && i < 50; i++) printf("[%d] %1.3f\n", i, E.Edg[i]);
}

// ---- value spread ----

void f_AttVaribyF(const float* v, int n, attVbyF* S) {
    if (n == 0) {
        S->men = S->min = S->max = 0;
        return;
    }
    // A NaN never wins the comparisons, but it still turns the sum, and so the mean, into NaN.
    float mn = INFINITY, mx = -INFINITY, sum = 0;
    for (int i = 0; i < n; i++) {
        sum += v[i];
        if (mn > v[i]) mn = v[i];
        if (v[i] > mx) mx = v[i];
    }
    S->men = sum / (float)n;
    S->min = mn;
    S->max = mx;
}

// Reads S->men, so f_AttVaribyF must run first; dev is the mean absolute deviation from that mean.
// With men 2 and dev 6, low comes out as -1 and is replaced by 1, and hih is 5.
void f_AttStdDevF(const float* v, int n, attVbyF* S) {
    if (n == 0) {
        S->dev = S->low = S->hih = 0;
        return;
    }
    float sum = 0;
    for (int i = 0; i < n; i++) sum += fabsf(v[i] - S->men);
    S->dev = sum / (float)n;
    S->low = S->men - S->dev / 2;
    S->hih = S->men + S->dev / 2;
    if (S->low < 0) S->low = S->men / 2;
}

void DispAttVbyFmmm(attVbyF S, const char* label) {
    printf("%s mmm %6.2f-%6.2f-%6.2f. [low %6.2f - hih %6.2f]\n", label, S.min, S.men, S.max,
           S.low, S.hih);
}

void DispAttVbyUmmm(attVbyU S, const char* label) {
    printf("%s mmm %3d-%3d-%3d [low %3d - hih %3d].\n", label, S.min, S.men, S.max, S.low, S.hih);
}

// ---- dominance ----

void DispAttDom(attDomF D, const char* label) {
    printf("attDom %s:  men %1.3f   max %1.3f   [ixMx %3d]\n", label, D.men, D.max, D.ixMx);
}

// The field order men, max, ixMx must match r_AttDom.
void w_AttDom(FILE* f, attDomF D) {
    w_F32(f, "w_AttDom", D.men);
    w_F32(f, "w_AttDom", D.max);
    w_I32(f, "w_AttDom", D.ixMx);
}

void r_AttDom(FILE* f, attDomF* D) {
    D->men = r_F32(f, "r_AttDom");
    D->max = r_F32(f, "r_AttDom");
    D->ixMx = r_I32(f, "r_AttDom");
}

// ---- coverage ----

void cpy_FeatCoverage(featCoverage* dst, featCoverage src, uint8_t n) {
    // Only the first n Cov and Nin entries are copied, with n from 0 to 10; the other overload
    // only swaps the argument order.
    checkSlots("cpy_FeatCoverage", n, 0, 10);
    for (int i = 0; i < n; i++) dst->Cov[i] = src.Cov[i];
    dst->CovMx = src.CovMx;
    dst->LevMx = src.LevMx;
    for (int i = 0; i < n; i++) dst->Nin[i] = src.Nin[i];
}

void cpy_FeatCoverage(featCoverage src, featCoverage* dst, uint8_t n) {
    cpy_FeatCoverage(dst, src, n);
}

// n itself is not written, so the reader must pass the same n to keep the fields aligned.
void w_FeatCoverage(FILE* f, featCoverage C, uint8_t n) {
    checkSlots("w_FeatCoverage", n, 0, 10);
    for (int i = 0; i < n; i++) w_F32(f, "w_FeatCoverage", C.Cov[i]);
    w_F32(f, "w_FeatCoverage", C.CovMx);
    w_I32(f, "w_FeatCoverage", C.LevMx);
    for (int i = 0; i < n; i++) w_I32(f, "w_FeatCoverage", C.Nin[i]);
}

void r_FeatCoverage(FILE* f, featCoverage* C, uint8_t n) {
    checkSlots("r_FeatCoverage", n, 0, 10);
    for (int i = 0; i < n; i++) C->Cov[i] = r_F32(f, "r_FeatCoverage");
    C->CovMx = r_F32(f, "r_FeatCoverage");
    C->LevMx = r_I32(f, "r_FeatCoverage");
    for (int i = 0; i < n; i++) C->Nin[i] = r_I32(f, "r_FeatCoverage");
}

// ---- labels ----

void u_AttLabFromField(char* dst, int i) {
    // 42 labels fit the 255 characters of procFieldNames.
    if (i < 0 || i >= (int)sizeof(procFieldNames) / 6)
        u_Stop("u_AttLabFromField: label index outside procFieldNames: %d\n", i);
    // strncpy adds no terminator when the label fills all six bytes; a shorter label is
    // zero-padded.
    strncpy(dst, procFieldNames + 6 * i, 6);
}

void u_AttLabGLB(int i) {
    u_AttLabFromField(attLabelGLB, i);
    attLabelGLB[6] = 0;
}

// Each name is truncated or space-padded to exactly six characters with no terminator, so labels
// needs 6*k bytes.
void u_AttLabSet(char* labels, const char* const* names, int k) {
    for (int i = 0; i < k; ++i) {
        char* lab = labels + 6 * i;
        memset(lab, ' ', 6);
        memcpy(lab, names[i], strnlen(names[i], 6));
    }
}

void w_AttLab(FILE* f, const char* labels, int k) {
    u_CheckCount("w_AttLab", k, INT_MAX / 6);
    // The cap keeps 6*k within int range. The bytes go out as stored, with no count.
    w_Raw(f, "w_AttLab", labels, 1, (size_t)6 * (size_t)k);
}

void r_AttLab(FILE* f, char* labels, int k) {
    u_CheckCount("r_AttLab", k, INT_MAX / 6);
    r_Raw(f, "r_AttLab", labels, 1, (size_t)6 * (size_t)k);
}

// ---- checks and small functions ----

void AssertUnitRng(const float* v, int n) {
    for (int i = 0; i < n; i++) {
        if (v[i] < 0) printf("AssertUnitRng: value lower  0 for point ix=%d (v=%1.2f)\n", i, v[i]);
        if (v[i] > 1) printf("AssertUnitRng: value larger 1 for point ix=%d (v=%1.2f)\n", i, v[i]);
    }
}

// out may be v itself, because each element is read before it is written.
void f_AttInvert(const float* v, int n, float* out) {
    for (int i = 0; i < n; i++) out[i] = 1 - v[i];
}
