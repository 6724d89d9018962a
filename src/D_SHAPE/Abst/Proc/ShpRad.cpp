/*
 * Finds the pole of one shape as the plain mean of its arc and straight position points. f_ShpRad
 * then fills each segment's radius column with its distance from that pole and gathers min, mean
 * and max per kind. f_ShpRadMes turns those statistics, the level size and the perimeter into Rad,
 * Elo, Ron and Riss.
 */
#include "D_SHAPE/Abst/Proc/ShpRad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/RawIO.h"

void ff_ShpPoleSeg(bufShpSegTyp Arc, bufShpSegTyp Str, pos1* pole) {
    const int nA = std::max(Arc.n, 0), nS = std::max(Str.n, 0);
    u_Assert(nA + nS >= 1, "ff_ShpPoleSeg: at least one segment must be present");
    float sv = 0, sh = 0;
    for (int i = 0; i < nA; ++i) {
        sv += Arc.R[i];
        sh += Arc.C[i];
    }
    for (int i = 0; i < nS; ++i) {
        sv += Str.R[i];
        sh += Str.C[i];
    }
    // Arc point (10, 20) and straight point (30, 40) give the pole (20, 30).
    pole->v = sv / (float)(nA + nS);
    pole->h = sh / (float)(nA + nS);
}

void f_ShpRad(wkbSHPaly* W, pos1* pole, statMmm* sA, statMmm* sS) {
    ff_ShpPoleSeg(W->Arc, W->Str, pole);
    f_RadPolStat(*pole, W->Arc.R, W->Arc.C, W->nsArc, W->Arc.Rad, sA);
    f_RadPolStat(*pole, W->Str.R, W->Str.C, W->nsStr, W->Str.Rad, sS);
}

void f_ShpRadMes(wkbSHPaly W, statMmm sA, statMmm sS, shpRadMes* M) {
    const bool hasA = W.nsArc > 0, hasS = W.nsStr > 0;
    const int half = W.szSho / 2;
    const float Q = W.Peri / 4;
    float m = 0;
    if (hasA && hasS)
        m = (sA.men + sS.men) / 2;
    else if (hasA)
        m = sA.men;
    else if (hasS)
        m = sS.men;
    if (hasA && hasS && W.nsArc >= 2) {
        M->Riss = 1 - sA.min / (sA.men + 0.001f);
        if (std::isnan(M->Riss))
            u_Stop("f_ShpRadMes: min/men: %1.3f %1.3f %1.3f (nsArc %d)\n", sA.min, sA.men, m,
                   W.nsArc);
    }
    M->Rad = m / (float)half;
    float Mx = 0;
    if (hasA) Mx = sA.max;
    if (hasS) Mx = hasA ? std::max(Mx, sS.max) : sS.max;
    const float t = 0.75f * Q;
    // Perimeter 400 gives Q 100 and t 75, so a largest radius of 90 gives Elo (90 - 75) / 25 =
    // 0.6; 100 or more gives 1.
    if (Mx > t) M->Elo = std::min((Mx - t) / (Q - t), 1.0f);
    const float v = 0.66f * Mx;
    if (m > v) M->Ron = (m - v) / (Mx - v);
}
