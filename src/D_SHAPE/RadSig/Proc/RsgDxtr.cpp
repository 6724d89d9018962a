// Radial function of one boundary and the signature row made from it.
#include "D_SHAPE/RadSig/Proc/RsgDxtr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"

// ---------------------------------------------------------------- work arrays

void m_RsgDescMem(memRsgDesc* M, int L) {
    const char* src = "m_RsgDescMem";
    // L below 1 allocates one entry. Peak and valley lists get n / 2 + 1 entries, so L 2240 gives
    // 1121.
    int n = L > 0 ? L : 1;
    int nLst = n / 2 + 1;
    M->radFn = u_AllocArr<float>(n, src);
    M->ixPk = u_AllocArr<int>(nLst, src);
    M->ixVl = u_AllocArr<int>(nLst, src);
    M->iRsv = -1;
    M->hPk = u_AllocArr<float>(nLst, src);
    M->hVl = u_AllocArr<float>(nLst, src);
    M->dirPk = u_AllocArr<float>(nLst, src);
    M->gapPk = u_AllocArr<float>(nLst, src);
    M->nAll = n;
}

void d_RsgDescMem(memRsgDesc M) {
    free(M.gapPk);
    free(M.dirPk);
    free(M.hVl);
    free(M.hPk);
    free(M.ixVl);
    free(M.ixPk);
    free(M.radFn);
}

// ---------------------------------------------------------------- pole and radii

void f_RsgPole1(crvAbsh A, rsgPolRad* P) {
    const int n = A.nPx;
    if (bDISP > 3) printf("f_RsgPole1 #pix %3d ", n);
    u_Check(n > 0, "f_RsgPole1: boundary of %d pixels\n", n);
    // The coordinate sums are kept in long, so long boundaries do not overflow an int.
    long sR = 0, sC = 0;
    for (int i = 0; i < n; ++i) {
        sR += A.R[i];
        sC += A.C[i];
    }
    P->pR = (float)sR / (float)n + 0.02f;
    P->pC = (float)sC / (float)n + 0.01f;
}

void f_RsgGenr1(crvAbsh A, rsgPolRad* P, float* radFn) {
    const int n = A.nPx;
    if (bDISP > 3) printf("f_RsgGenr1 #pix %3d ", n);
    u_Check(n > 0, "f_RsgGenr1: boundary of %d pixels\n", n);
    // The comparisons below are strict, so ties keep the first index in tracing order.
    float mn = (float)n, mx = 0.0f, sum = 0.0f;
    int ixMn = -1, ixMx = -1;
    for (int i = 0; i < n; ++i) {
        float dr = P->pR - (float)A.R[i];
        float dc = P->pC - (float)A.C[i];
        float d = sqrtf(dr * dr + dc * dc);
        radFn[i] = d;
        sum += d;
        if (d < mn) mn = d, ixMn = i;
        if (d > mx) mx = d, ixMx = i;
    }
    P->radMen = sum / (float)n;
    P->radMx = mx;
    P->radMn = mn;
    P->ixMx = ixMx;
    P->ixMn = ixMn;
}

// ---------------------------------------------------------------- description

void ff_RsgDxtr2zeroCir(attRsg* R, int k) {
    R->cir[k] = 1.0f;
    R->ori[k] = nanf("");
    R->elo[k] = 0.0f;
    R->eloAdj[k] = 0.0f;
    R->aRad[k] = 0.0f;
    R->gap1[k] = R->gap2[k] = R->gap3[k] = R->gap4[k] = R->gap5[k] = 0.0f;
    R->pkVl[k] = 0.0f;
    R->dent[k] = 0.0f;
}

void f_RsgPrmBon(rsgPolRad P, float peri, float area, attRsg* R, int k) {
    R->elo[k] = P.radMx / (peri / 4.0f);
    R->cir[k] = sqrtf(sqrtf(area / 3.1416f) / (peri / 6.2832f));
    R->rad[k] = P.radMen;
}

void f_RsgDxtrRaw(crvAbsh A, rsgPolRad P, memRsgDesc* M, float peri, float area, prmRsgDesc D,
                  attRsg* R, int row) {
    const int n = A.nPx;
    if (bDISP > 3) printf("f_RsgDxtrRaw [#pix %4d] ", n);
    u_Assert(area >= 0.0f, "f_RsgDxtrRaw: area<0 not possible. forgot to set area?");
    u_Check(n > 4 && n <= M->nAll,
            "f_RsgDxtrRaw: boundary of %d pixels outside 5..%d (work arrays)\n", n, M->nAll);
    u_Check(row >= 0 && row < R->nAll, "f_RsgDxtrRaw: row %d outside 0..%d\n", row, R->nAll - 1);
    (void)peri;
    const float men = P.radMen;
    R->rad[row] = men;
    R->rds[row] = men / D.radNrm;
    if (bDISP > 2)
        printf("rad %1.2f [y/x %1.1f/%1.1f  rad=%1.2f-%1.2f] ", men, P.pR, P.pC, P.radMn, P.radMx);

    // eloRaw is the radius range over the mean: radii 6 to 12 with mean 9 give 0.67.
    const float eloRaw = (P.radMx - P.radMn) / men;
    // aRad is the radius of the circle with the boundary's area, over the mean radius.
    const float aRadRaw = sqrtf(area / 3.14159f) / men;
    if (bDISP > 4) printf("elo raw %1.2f ", eloRaw);

    // With cirThr 0.95 and mean radius 10, the smallest radius must exceed 9.5 to count as a
    // circle.
    if (P.radMn > D.cirThr * men) {
        if (bDISP > 4) printf(" circular");
        if (bDISP > 3) printf("circle - early return");
        ff_RsgDxtr2zeroCir(R, row);
        return;
    }

    // Peaks above and valleys below the mean radius, cyclic, in index order.
    const float* f = M->radFn;
    int nP = 0, nV = 0;
    // Neighbours are cyclic, so pixel 0 is compared with pixel n - 1. Strict inequalities make a
    // plateau of equal radii yield no peak or valley.
    for (int p = 0; p < n; ++p) {
        float a = f[p == 0 ? n - 1 : p - 1];
        float b = f[p == n - 1 ? 0 : p + 1];
        if (f[p] > a && f[p] > b && f[p] > men) M->ixPk[nP++] = p;
        if (f[p] < a && f[p] < b && f[p] < men) M->ixVl[nV++] = p;
    }
    if (bDISP > 3) printf("#min/max %d/%d ", nV, nP);
    if (bDISP > 4) {
        DispArrFlt(f, n, "\n\tRad: ");
        DispArrInt(M->ixVl, nV, "IxMin");
    }
    // A function without a peak above the mean gets the same description as a circle.
    if (nP == 0) {
        ff_RsgDxtr2zeroCir(R, row);
        return;
    }

    float* hP = M->hPk;
    float* hV = M->hVl;
    float* dir = M->dirPk;
    float* g = M->gapPk;
    for (int k = 0; k < nP; ++k) {
        int p = M->ixPk[k];
        hP[k] = f[p] / men;
        dir[k] = f_DirAng1f(P.pR, P.pC, (float)A.R[p], (float)A.C[p]);
    }
    for (int k = 0; k < nV; ++k) hV[k] = f[M->ixVl[k]] / men;
    // Heights and valley levels are sorted descending, independently of the directions, which are
    // sorted ascending so that neighbouring peaks are adjacent.
    std::sort(hP, hP + nP, std::greater<float>());
    std::sort(hV, hV + nV, std::greater<float>());
    std::sort(dir, dir + nP);

    // Gaps between consecutive directions plus the wrap-around gap sum to 6.2832: directions 0.5,
    // 2.0 and 4.0 give 1.5, 2.0 and 2.78.
    for (int k = 0; k < nP - 1; ++k) g[k] = dir[k + 1] - dir[k];
    g[nP - 1] = dir[0] - dir[nP - 1] + 6.2832f;
    std::sort(g, g + nP, std::greater<float>());

    // Lobe measures from the largest gaps.
    const float pi = ANGCIRQ[0], pi2 = ANGCIRQ[1], pih = ANGCIRQ[2], pi23 = ANGCIRQ[6];
    float w1 = 0, w2 = 0, w3 = 0, w4 = 0, w5 = 0;
    // w1 is the squared relative excess of the largest gap over pi: a gap of 1.5 x pi gives t 0.5
    // and w1 0.25.
    if (g[0] > pi) {
        float t = (g[0] - pi) / pi;
        w1 = t * t;
    }
    if (nP > 1 && g[0] + g[1] > 2.0f * pi23) {
        float t = (g[0] + g[1] - 2.0f * pi23) / pi23;
        w2 = t * t;
    }
    if (nP > 2) w3 = g[2] / pi23;
    // Each further gap is subtracted from the earlier measures, so many evenly spread peaks lower
    // w2 to w4. Negatives are clipped to 0 below.
    if (nP > 3) {
        w4 = g[3] / pih;
        w2 -= g[3];
        w3 -= g[3];
    }
    if (nP > 4) {
        w5 = g[4] / (pi2 / 5.0f);
        w2 -= g[4];
        w3 -= g[4];
        w4 -= g[4];
    }
    if (w2 < 0) w2 = 0;
    if (w3 < 0) w3 = 0;
    if (w4 < 0) w4 = 0;
    // w2 is scaled by tanh(eloRaw) and capped at 1.
    if (w2 > 0) w2 = std::min(1.0f, w2 * tanhf(eloRaw));

    // Radius spread; a function whose peaks have no valley between them
    // (plateaus at the lower radius) has no valley spread.
    if (nP > 2) {
        float d1 = hP[0] - hP[nP - 1];
        float d2 = nV > 0 ? hV[0] - hV[nV - 1] : 0.0f;
        R->eloAdj[row] = d1 > d2 ? tanhf(d1) : tanhf(d2);
    } else {
        R->eloAdj[row] = tanhf(eloRaw);
    }
    R->aRad[row] = aRadRaw;
    R->gap1[row] = w1;
    R->gap2[row] = w2;
    R->gap3[row] = tanhf(w3);
    R->gap4[row] = tanhf(w4);
    R->gap5[row] = tanhf(w5);
    // cir uses w3 and w4 before tanh, so the stored gap3 and gap4 differ from what entered cir.
    R->cir[row] = std::max(0.0f, 1.0f - w2 - w3 - w4 - eloRaw);
    // pkVl is the log of lowest peak over highest valley, and only when the lowest peak lies above
    // the highest valley: 1.2 / 0.8 gives log 1.5 = 0.405, tanh 0.385.
    R->pkVl[row] = (nP > 2 && nV > 0 && hP[nP - 1] > hV[0]) ? tanhf(logf(hP[nP - 1] / hV[0])) : 0.0f;
    if (bDISP > 2) {
        printf("\tcir %1.2f, elo adj %1.2f\n", R->cir[row], R->eloAdj[row]);
        printf("\t1-5 %1.2f %1.2f %1.2f %1.2f %1.2f\n", w1, w2, w3, w4, w5);
    }
}
