// Otsu threshold in single precision.
#include "A_SEGM/FleckHist/ThrOtsu.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

// The cumulative means start from p[0], not 0, and the total mean carries the
// same p[0] (kept: the thresholds of stored flecks depend on it). Criteria
// that are not a number (0/0 where w is 0 or 1) never win, so a histogram
// without any defined criterion gives 0.
int Otsu(const int* h, int n, float* p, float* w, float* mu) {
    const float fn = (float)n;
    for (int i = 0; i < 256; ++i) p[i] = (float)h[i] / fn;
    f_CumSumF(p, 256, w);
    mu[0] = p[0];
    for (int i = 1; i < 256; ++i) mu[i] = mu[i - 1] + (float)i * p[i];
    const float muT = mu[255];
    for (int i = 0; i < 256; ++i) p[i] = powf(w[i] * muT - mu[i], 2.0f) / (w[i] * (1.0f - w[i]));
    return f_MaxArgF(p, 256);
}

}  // namespace

int f_GlobThrOtsu(const int h[256], int n) {
    float p[256], w[256], mu[256];
    return Otsu(h, n, p, w, mu);
}

int f_GlobThrOtsuMo(const int h[256], int n, float* p, float* w, float* mu) {
    if (bDISP >= 8) printf("f_GlobThrOtsuMo\n");
    const int ix = Otsu(h, n, p, w, mu);
    if (bDISP >= 8) printf("ix %d \n", ix);
    return ix;
}

int f_GlobThrOtsuWb(const int h[256], int n, wkbGlbThres* W) {
    if (bDISP >= 8) printf("f_GlobThrOtsuWb\n");
    const int ix = Otsu(h, n, W->Buf, W->Buf + 256, W->Buf + 512);
    if (bDISP >= 8) printf("ix %d \n", ix);
    return ix;
}
