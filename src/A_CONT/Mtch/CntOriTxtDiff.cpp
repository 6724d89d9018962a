/*
 * Compares two texture map sets cell by cell. Cells whose contour counts Knt differ add the
 * squared differences of MOBS Vrt, Hor and Nil, and the sum is divided by the number of all cells.
 * A size mismatch or an empty layer gives 0.
 */
#include "A_CONT/Mtch/CntOriTxtDiff.h"

#include <cstdio>

void f_CntOriTxtDiff(txcMaps A, txcMaps B, mesMtch1* m) {
    if (A.szLay[0] != B.szLay[0] || A.szLay[1] != B.szLay[1]) {
        printf("f_CntOriTxtDiff: szLay [%d %d] <> [%d %d]: returning texture diff=0.\n", A.szLay[0],
               A.szLay[1], B.szLay[0], B.szLay[1]);
        m->dis = 0;
        return;
    }
    const int n = A.szLay[0] * A.szLay[1];
    if (n <= 0) {
        m->dis = 0;
        return;
    }
    float s = 0;
    for (int i = 0; i < n; ++i) {
        // Cells with equal counts add nothing, even when their textures differ.
        if (A.Knt[i] == B.Knt[i]) continue;
        const float v = A.MOBS.Vrt[i] - B.MOBS.Vrt[i];
        const float h = A.MOBS.Hor[i] - B.MOBS.Hor[i];
        const float z = A.MOBS.Nil[i] - B.MOBS.Nil[i];
        s += v * v + h * h + z * z;
    }
    m->dis = s / (float)n;
}
