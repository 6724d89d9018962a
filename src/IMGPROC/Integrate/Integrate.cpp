/*
 * Integrates per-point values over the point lists of raster map pixels into per-pixel outputs
 * that the caller initialises. It also sums an integer map over square windows stepped by half a
 * window. The pixel functions read M.Ix and M.Npt, so the map must be filled from a raster
 * beforehand.
 */
#include "IMGPROC/Integrate/Integrate.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

int u_NpxMap(const rastMapIxs& M) { return M.szV * M.szH; }

}  // namespace

void f_ItgrAttSum(rastMapIxs M, const float* v, float thr, float* S, const int* szM) {
    u_Assert(M.szV == szM[0], "szV==szM[0]");
    u_Assert(M.szH == szM[1], "szH==szM[1]");
    // S is added to and never cleared, so repeated calls accumulate.
    for (int i = 0; i < u_NpxMap(M); i++) S[i] += f_SumSelCondF(v, M.Ix[i], M.Npt[i], thr, 1);
}

void f_ItgrAttRng(rastMapIxs M, const float* v, float* S, float* Min, float* Max) {
    for (int i = 0; i < u_NpxMap(M); i++) {
        // S is overwritten, while Min and Max only move outward across calls; an empty pixel
        // writes an S of 0 and offers 99999 and 0 as its extremes.
        float s = 0, mn = 99999, mx = 0;
        for (int k = 0; k < M.Npt[i]; k++) {
            const float x = v[M.Ix[i][k]];
            s += x;
            if (x < mn) mn = x;
            if (x > mx) mx = x;
        }
        S[i] = s;
        if (mn < Min[i]) Min[i] = mn;
        if (mx > Max[i]) Max[i] = mx;
    }
}

void f_ItgrAttStats(rastMapIxs M, const float* v, float thr, float* S, char pol) {
    if (pol != 1 && pol != -1) DispNotImpYet("f_ItgrAttStats", "pol undetermined");
    for (int i = 0; i < u_NpxMap(M); i++) {
        bool any = false;
        float best = 0;
        for (int k = 0; k < M.Npt[i]; k++) {
            const float x = v[M.Ix[i][k]];
            const float c = pol == 1 ? x : 1 - x;
            if (pol == 1 && !(x > thr)) continue;
            if (!any || c > best) best = c;
            any = true;
        }
        if (!any) continue;
        // pol 1 keeps the largest value above thr; pol -1 keeps the largest 1 - x, stored only if
        // it also exceeds thr. Pixels with no candidate keep their S.
        if (pol == 1 ? best > S[i] : (best > S[i] && best > thr)) S[i] = best;
    }
}

void f_ItgrMapSum(const int* map, const int* szI, int szNeb, int* out, const int* szItg) {
    u_Assert(szNeb % 2 == 1, "f_ItgrMapSum: szNeb must be odd");
    // With a window of 1 the step r is 0 and the walk would never end.
    if (szNeb < 3) u_Stop("f_ItgrMapSum: szNeb %d below 3: no window step.\n", szNeb);
    const int r = (szNeb - 1) / 2;
    // Window centres start at r and step by r while they stay below N - r, so every window lies
    // inside the map. Example: N 10, szNeb 5 gives r 2, centres 2, 4, 6, and ceil(6 / 2) = 3
    // windows.
    const int sz[2] = {(int)ceilf((float)(szI[0] - 2 * r) / (float)r),
                       (int)ceilf((float)(szI[1] - 2 * r) / (float)r)};
    if (bDISP > 2)
        printf("f_ItgrMapSum szI [%4d %4d], szNeb %d -> [%4d %4d]\n", szI[0], szI[1], szNeb,
               szItg[0], szItg[1]);
    if (szItg[0] != sz[0] || szItg[1] != sz[1])
        u_Stop("f_ItgrMapSum. szItg[2] not correct: szI [%4d %4d], szNeb %d -> [%4d %4d != %4d %4d]\n",
               szI[0], szI[1], szNeb, szItg[0], szItg[1], sz[0], sz[1]);
    const int C = szI[1];
    for (int i = 0, m = r; m < szI[0] - r; i++, m += r)
        for (int j = 0, o = r; o < szI[1] - r; j++, o += r) {
            int s = 0;
            for (int a = m - r; a <= m + r; a++)
                for (int b = o - r; b <= o + r; b++) s += map[(size_t)a * C + b];
            out[j + szItg[1] * i] = s;
        }
}

void u_ItgrIx2Grid4(int index, int width, int gridCols, int* cell, int* quad) {
    // This inverts the interleaved map layout. Example: width 5, gridCols 3, index 7 gives row 1,
    // column 2, which is cell 1 of grid 2.
    const int row = index / width, col = index % width;
    *cell = (row / 2) * gridCols + col / 2;
    *quad = (row % 2 ? 2 : 0) + (col % 2 ? 1 : 0);
}
