/*
 * Computes a texture dissimilarity of two contour column sets. For each column it multiplies the
 * orientation-table distance by the length-table distance, and m->dis is the root of the sum of
 * their squares. Tables of different sizes give 0.
 */
#include "A_CONT/Mtch/CntKolmDiff.h"

#include <cmath>
#include <cstdio>
#include <vector>

void f_CntKolmDiff(kolmUNV A, kolmUNV B, mesMtch1* m) {
    if (A.Ori.nKol != B.Ori.nKol || A.Ori.nBin != B.Ori.nBin) {
        printf("f_CntKolmDiff: nKol %d <> %d || nBin %d <> %d: returning texture diff=0.\n",
               A.Ori.nKol, B.Ori.nKol, A.Ori.nBin, B.Ori.nBin);
        m->dis = 0;
        return;
    }
    // A negative nKol gives empty vectors, so dis = 0.
    const size_t n = A.Ori.nKol > 0 ? (size_t)A.Ori.nKol : 0;
    std::vector<float> dOri(n), dLen(n);
    f_KolmDistRixw(A.Ori, B.Ori, dOri.data());
    f_KolmDistRixw(A.Len, B.Len, dLen.data());
    float s = 0;
    for (size_t i = 0; i < n; i++) {
        const float p = dOri[i] * dLen[i];
        s += p * p;
    }
    m->dis = sqrtf(s);
}
