// Radial signatures of one level.
#include "D_SHAPE/RadSig/Proc/RSG1LEV.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Proc/RsgDxtr.h"
#include "D_SHAPE/RadSig/Proc/RsgSmall.h"

namespace {

// Contrast threshold of the level: mean contrast x factor, rounded, as a byte.
uint8_t ctrThr(uint8_t men, float fac) {
    // The threshold is mean contrast times the factor, rounded: mean 100 with factor 0.6 gives 60,
    // and mean 120 with factor 2.5 gives 300, which is clamped to 255.
    float t = roundf((float)men * fac);
    // The negated comparison sends zero, negative and NaN products to 0 in one test, so such a
    // factor lets every contrast byte pass.
    if (!(t > 0.0f)) return 0;  // also NaN
    if (t > 255.0f) return 255;
    return (uint8_t)t;
}

// Size, elongation, dent, orientation and pole of a described row.
void finishRow(crvAbsh V, rsgPolRad P, float peri, float eloMin, const int* szM, attRsg* A, int c) {
    // r is the radius of the circle with this perimeter; dent compares it with the mean radius, so
    // r 10 and mean radius 7 give (10 - 7) / 7.5 = 0.4.
    const float r = peri / 6.2832f;
    A->elo[c] = P.radMx / (peri / 4.0f);
    A->dent[c] = r > P.radMen ? (r - P.radMen) / (0.75f * r) : 0.0f;
    // An orientation is set only when the largest radius exceeds eloMin times the mean; nearly
    // round rows get NaN.
    if (P.radMx > eloMin * P.radMen) {
        float dy = P.pR - (float)V.R[P.ixMx];
        float dx = P.pC - (float)V.C[P.ixMx];
        // This is the slope from the farthest pixel to the pole. dy 0 gives 0 before dx is tested,
        // and dx 0 uses 99999, so atanf returns nearly pi/2 instead of dividing by zero. atanf
        // yields (-pi/2, pi/2), an axis and not a direction.
        float t = dy == 0.0f ? 0.0f : (dx == 0.0f ? 99999.0f : dy / dx);
        A->ori[c] = atanf(t);
    } else {
        A->ori[c] = nanf("");
    }
    // cod 0 marks a radial-function row; the small-boundary table writes codes from 1.
    A->cod[c] = 0;
    A->polR[c] = (int16_t)roundf(P.pR);
    A->polC[c] = (int16_t)roundf(P.pC);
    A->Pos.V[c] = P.pR / (float)szM[0];
    A->Pos.H[c] = P.pC / (float)szM[1];
}

}  // namespace

void RDSG1LEVbon(bonDet* B, attRsg* A, prmRsgXtr P) {
    const int N = B->nBon;
    const int* szM = B->szM;
    // The product is formed in long and clamped to the int range: lenMx 2 on a 480 x 640 level
    // gives L = 2240.
    const long Ll = (long)P.lenMx * ((long)szM[0] + szM[1]);
    const int L = Ll > 0x7fffffffL ? 0x7fffffff : (int)Ll;
    const uint8_t T = ctrThr(B->Ctr.men, P.minCtr);
    if (bDISP > 2)
        printf("RDSG1LEVbon on %4d bons [minPix%d  lenMxPx %2d  bWithBord %d] ", N, P.minPix, L,
               P.bExclBord == 0 ? 1 : 0);
    u_Check(N >= 0 && N <= B->nAllBon, "RDSG1LEVbon: boundary count %d outside 0..%d\n", N,
            B->nAllBon);
    prmRsgDesc D;
    D.cirThr = 0.95f;
    i_RsgDesc(&D, szM);

    // Work arrays of the level, on the heap: every described boundary has
    // fewer than L pixels.
    memRsgDesc M;
    // The work arrays are allocated once for the level and freed after the loop; n >= L is skipped
    // below because radFn holds only L entries.
    m_RsgDescMem(&M, L);

    int c = 0;
    for (int b = 0; b < N; ++b) {
        // Every boundary is reset first, so skipped boundaries keep -1.
        B->IxRsg[b] = -1;
        if (P.bExclBord != 0 && B->BordVal[b] != 0) continue;
        if (B->CtrBon[b] < T) continue;
        const int n = B->Npx[b];
        if (n < P.minPix || n >= L) continue;
        const uint8_t dth = B->Dth[b];
        if (n <= 4 && dth > 1) continue;
        u_Assert(c < A->nAll, "RDSG1LEVbon: rsg count exceeds allocation");

        crvAbsh V;
        V.R = B->Pix.R + B->Anf[b];
        V.C = B->Pix.C + B->Anf[b];
        V.af = B->Anf[b];
        V.nPx = n;
        V.ixCrv = -1;
        V.dth = -1;
        V.szM[0] = szM[0];
        V.szM[1] = szM[1];
        // The order of calls matters. f_RsgGenr1 needs the pole and fills M.radFn, which
        // f_RsgDxtrRaw reads. finishRow runs last and overwrites the elo, dent and ori that the
        // circle path of f_RsgDxtrRaw set.
        if (n > 4) {
            rsgPolRad R;
            f_RsgPole1(V, &R);
            f_RsgGenr1(V, &R, M.radFn);
            f_RsgDxtrRaw(V, R, &M, B->Peri[b], B->AreBon[b], D, A, c);
            finishRow(V, R, B->Peri[b], P.eloMin, szM, A, c);
        } else {
            f_RsgSmallGeo(V, B->ArePx[b], D, A, c);
        }
        A->dpth[c] = dth;
        A->ixReg[c] = B->IxCC[b];
        A->IxBon[c] = b;
        B->IxRsg[b] = c > 32767 ? (int16_t)-1 : (int16_t)c;
        ++c;
    }
    d_RsgDescMem(M);
    // The counts of the columns are set once, after the loop.
    A->nRsg = c;
    A->Pos.nPos = c;
    A->RGB.nEnt = c;
    if (bDISP > 2) printf("analyzed %3d/%4d [%1.2f]\n", c, N, N > 0 ? (float)c / (float)N : 0.0f);
}
