/*
 * Distances between n points given as vertical and horizontal coordinates. It builds a full n x n
 * matrix and the ascending column order of each row, the nearest and second-nearest neighbour of
 * each point found by a direct scan, with the minimum, mean and maximum nearest distance, and a
 * radius-weighted proximity. f_SpcngNN writes n entries into each spcngNN array, so m_SpcngNN must
 * have allocated at least n.
 */
#include "IMGPROC/Proc/PtSpacing.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "MathAlg/Sort/SortAnf.h"

namespace {

float u_Dist(const float* V, const float* H, int i, int j) {
    const float dv = V[i] - V[j], dh = H[i] - H[j];
    return sqrtf(dv * dv + dh * dh);
}

}  // namespace

// ---- allocate and free ----

void m_SpcngNN(spcngNN* S, int n) {
    S->Spc1 = u_AllocArr<float>(n, "m_SpcngNN");
    S->Spc2 = u_AllocArr<float>(n, "m_SpcngNN");
    S->Ix1 = u_AllocArr<int>(n, "m_SpcngNN");
    S->Ix2 = u_AllocArr<int>(n, "m_SpcngNN");
    S->nAll = n;
}

void d_SpcngNN(spcngNN S) {
    free(S.Ix2);
    free(S.Ix1);
    free(S.Spc2);
    free(S.Spc1);
}

// ---- distances ----

void f_SpcMxSqu(const float* V, const float* H, int n, float* D) {
    for (int i = 0; i < n; i++) {
        // The diagonal is +infinity so a point never comes out as its own closest; each pair is
        // measured once and stored on both sides.
        D[(size_t)i * n + i] = INFINITY;
        for (int j = i + 1; j < n; j++)
            D[(size_t)i * n + j] = D[(size_t)j * n + i] = u_Dist(V, H, i, j);
    }
}

void f_SpcMxOrd(const float* D, int n, int* O) {
    std::vector<float> row((size_t)(n > 0 ? n : 0));
    for (int i = 0; i < n; i++) {
        // Each row is copied into row, so the sort works on a copy and D is left as it is.
        for (int j = 0; j < n; j++) row[j] = D[(size_t)i * n + j];
        f_SortAscOrdF(row.data(), n, O + (size_t)i * n);
    }
}

void f_SpcngNN(const float* V, const float* H, int n, spcngNN* S) {
    S->n = n;
    for (int i = 0; i < n; i++) {
        float d1 = INFINITY, d2 = INFINITY;
        int k1 = INT_MIN, k2 = INT_MIN;
        for (int j = 0; j < n; j++) {
            if (j == i) continue;
            const float d = u_Dist(V, H, i, j);
            // On ties, a distance equal to d1 becomes the second nearest and one equal to d2 is
            // dropped. Distances 3, 1, 2 give d1 = 3, then d1 = 1 and d2 = 3, then d2 = 2. With
            // one point both distances stay +infinity with index INT_MIN; with two points only the
            // second does.
            if (d > d2) continue;
            if (d < d1) {
                d2 = d1;
                k2 = k1;
                d1 = d;
                k1 = j;
            } else if (d < d2) {
                d2 = d;
                k2 = j;
            }
        }
        S->Spc1[i] = d1;
        S->Spc2[i] = d2;
        S->Ix1[i] = k1;
        S->Ix2[i] = k2;
    }
    // mn starts at 99999 and mx at 0. With a single point the nearest distance is +infinity, so mn
    // stays 99999 while mx and the mean become +infinity; with no points the mean is 0.
    float mn = 99999, mx = 0, sum = 0;
    for (int i = 0; i < n; i++) {
        if (S->Spc1[i] < mn) mn = S->Spc1[i];
        if (S->Spc1[i] > mx) mx = S->Spc1[i];
        sum += S->Spc1[i];
    }
    S->mn = mn;
    S->mx = mx;
    S->men = n > 0 ? sum / (float)n : sum;
}

void f_ProxSegFull(const float* V, const float* H, const float* radius, int n, spcngProx* P) {
    for (int i = 0; i < n; i++) {
        float best = -INFINITY;
        int ix = -1;
        for (int j = 0; j < n; j++) {
            if (j == i) continue;
            const float r = fminf(radius[i], radius[j]);
            const float d = u_Dist(V, H, i, j);
            // The exponent simplifies to -d / r, so p lies in (0, 1], is 1 for coinciding points
            // and falls with distance: r = 2, d = 1 gives exp(-0.5), about 0.61. On equal p the
            // first point is kept.
            const float p = expf((r - d) / r - 1);
            if (p > best) {
                best = p;
                ix = j;
            }
        }
        P->Prx[i] = best;
        P->Ix[i] = ix;
    }
}

void f_ProxSegFromOrd(const float* V, const float* H, const float* radius, int n, sortFlt* S) {
    (void)V;
    (void)H;
    (void)radius;
    (void)n;
    (void)S;
}

// ---- printers ----

void DispSpcSqu(const float* D, int n, const char* label) {
    printf("%s [nPts %d]:\n", label, n);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) printf("%5.3f ", D[(size_t)i * n + j]);
        putchar('\n');
    }
}

void DispSpcOrd(const int* O, int n, const char* label) {
    printf("%s [nPts %d]:\n", label, n);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) printf("%2d ", O[(size_t)i * n + j]);
        putchar('\n');
    }
}

void DispSpcngNN(spcngNN S, const char* label) {
    printf("-----  SpcngNN %s  [mmm  %1.3f  %1.3f  %1.3f]  -----\n", label, S.mn, S.men, S.mx);
    DispArrFlt(S.Spc1, S.n, "Spc1 ");
    DispArrFlt(S.Spc2, S.n, "Spc2 ");
    DispArrInt(S.Ix1, S.n, "Ix1  ");
    DispArrInt(S.Ix2, S.n, "Ix2  ");
}
