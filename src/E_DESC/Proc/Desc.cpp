/*
 * Derives, for each item, the line through its two key points into caller arrays, and divides
 * end-point pairs by a level size, with one template shared by the float and the 16-bit input.
 */
#include "E_DESC/Proc/Desc.h"

void f_LinEquPts(const descPtsS& P, int n, float* slope, float* icpt) {
    for (int i = 0; i < n; i++) {
        int r1 = P.P1[2 * i], c1 = P.P1[2 * i + 1];
        int r2 = P.P2[2 * i], c2 = P.P2[2 * i + 1];
        int dRow = r1 - r2, dCol = c1 - c2;
        // dRow is tested first, so two equal points give slope 0. Example: P1 (4, 2), P2 (2, 1)
        // gives dRow 2, dCol 1, slope 2 and icpt 4 - 2 x 2 = 0.
        float k = dRow == 0 ? 0.0f : (dCol == 0 ? 99999.0f : (float)dRow / (float)dCol);
        slope[i] = k;
        icpt[i] = (float)r1 - (float)c1 * k;
    }
}

// A and B are read as interleaved pairs, so An and Bn must each hold 2 x n floats.
template <typename T>
static void EptNrm(const T* A, const T* B, int n, const int size[2], float* An, float* Bn) {
    float v = (float)size[0], h = (float)size[1];
    for (int i = 0; i < n; i++) {
        An[2 * i] = (float)A[2 * i] / v;
        An[2 * i + 1] = (float)A[2 * i + 1] / h;
        Bn[2 * i] = (float)B[2 * i] / v;
        Bn[2 * i + 1] = (float)B[2 * i + 1] / h;
    }
}

void f_EptF2Nrm(const float* A, const float* B, int n, const int size[2], float* An, float* Bn) {
    EptNrm(A, B, n, size, An, Bn);
}

void f_EptC2Nrm(const int16_t* A, const int16_t* B, int n, const int size[2], float* An,
                float* Bn) {
    EptNrm(A, B, n, size, An, Bn);
}
