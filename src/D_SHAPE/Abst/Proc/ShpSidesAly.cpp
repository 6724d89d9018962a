/*
 * Chooses, for each side of one shape, the arc and the straight that form it, then derives side
 * measures from those choices. f_ShpSideCands computes each segment's direction from the pole and
 * its four memberships, sets the counts and runs both pickers, which fill Sid, Scr and LenSid of
 * the buffers. f_ShpStehLieg and f_ShpSilwBog only read those fields, so they must come after it.
 * f_ShpSideAbs works on its own, from row and column order.
 */
#include "D_SHAPE/Abst/Proc/ShpSidesAly.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"

namespace {

void u_DispSides(const bufShpSegTyp& B) {
    printf("  dom lens:  ");
    for (int j = 0; j < SHPNSIDE; ++j) printf("%5.1f (ix=%3d)  ", B.LenSid[j], B.Sid[j]);
    printf(".\n");
}

void u_NoSides(bufShpSegTyp* B) {
    for (int j = 0; j < SHPNSIDE; ++j) {
        B->Sid[j] = -1;
        B->Scr[j] = 0;
        B->LenSid[j] = 0;
    }
}

}  // namespace

void f_ShpSideCands(wkbSHPaly* W, pos1 pole, prmShpSide P) {
    // Memberships are derived from the directions, and n must be set before the pickers loop over
    // it.
    f_DirAngLf(pole.v, pole.h, W->Arc.R, W->Arc.C, W->nsArc, W->Arc.Dir);
    f_DirAngLf(pole.v, pole.h, W->Str.R, W->Str.C, W->nsStr, W->Str.Dir);
    f_DirToHimL(W->Arc.Dir, W->nsArc, W->Arc.Mem4);
    f_DirToHimL(W->Str.Dir, W->nsStr, W->Str.Mem4);
    W->Arc.n = W->nsArc;
    W->Str.n = W->nsStr;
    ff_ShpSidesTyp(&W->Arc, P);
    // OriStr spans the whole level, so bgStr moves it to this shape's first straight.
    ff_ShpSideStr(&W->Str, W->OriStr + W->bgStr, P);
}

void fff_ShpSidesBis1(bufShpSegTyp* B, const float* mem, xtrmFlt* X, prmShpSide P) {
    X->ix = -1;
    X->val = 0;
    for (int i = 0; i < B->n; ++i) {
        const float w = mem[4 * (size_t)i];
        // The negated test also skips a NaN membership; the strict > below keeps the first segment
        // on equal products.
        if (!(w > P.v[0])) continue;
        const float p = B->Len[i] * w;
        if (X->ix < 0 || p > X->val) {
            X->ix = i;
            X->val = p;
        }
    }
}

void ff_ShpSidesTyp(bufShpSegTyp* B, prmShpSide P) {
    if (B->n <= 0) {
        if (bDISP >= 4) printf("0 segs: returning immediately");
        u_NoSides(B);
        return;
    }
    u_Assert(B->Len[B->Olen[0]] == B->longest, "Buf->Len[ Buf->Olen[0] ] == Buf->longest");
    if (bDISP > 3) printf("ff_ShpSidesTyp\t[%2d] longest %5.1f  ", B->n, B->longest);
    for (int j = 0; j < SHPNSIDE; ++j) {
        xtrmFlt X;
        // Mem4 + j with stride 4 reads side j's membership of every arc.
        fff_ShpSidesBis1(B, B->Mem4 + j, &X, P);
        B->Sid[j] = X.ix;
        B->Scr[j] = X.ix >= 0 ? X.val : 0.0f;
        B->LenSid[j] = X.ix >= 0 ? B->Len[X.ix] : 0.0f;
    }
    if (bDISP > 3) u_DispSides(*B);
}

void fff_ShpSideStrBis1(bufShpSegTyp* B, const float* mem, const float* ori, xtrmFlt* X,
                        prmShpSide P) {
    X->ix = -1;
    X->val = 0;
    for (int i = 0; i < B->n; ++i) {
        const float w = mem[4 * (size_t)i];
        // Unlike the arc picker, a membership equal to P.v[0] still counts here.
        if (!(w >= P.v[0])) continue;
        if (!(f_AngDiffOri(ori[i], P.v[2]) <= P.v[1])) continue;
        const float p = B->Len[i] * w;
        if (X->ix < 0 || p > X->val) {
            X->ix = i;
            X->val = p;
        }
    }
}

void ff_ShpSideStr(bufShpSegTyp* B, const float* ori, prmShpSide P) {
    if (B->n <= 0) {
        if (bDISP >= 4) printf("0 strs: returning immediately");
        u_NoSides(B);
        return;
    }
    u_Assert(B->Len[B->Olen[0]] == B->longest, "Buf->Len[ Buf->Olen[0] ] == Buf->longest");
    if (bDISP > 3) printf("ff_ShpSideStr\t[%2d] longest %5.1f  ", B->n, B->longest);
    for (int j = 0; j < SHPNSIDE; ++j) {
        // P is a copy, so the work slot takes each side's reference orientation without touching
        // the caller's parameters.
        P.v[2] = P.v[3 + j];
        xtrmFlt X;
        fff_ShpSideStrBis1(B, B->Mem4 + j, ori, &X, P);
        B->Sid[j] = X.ix;
        if (X.ix >= 0) {
            const float w = B->Mem4[4 * (size_t)X.ix + j];
            // Orientation difference 0.2 and membership 0.8 give (1 - 0.2) x 0.8 = 0.64.
            B->Scr[j] = (1 - f_AngDiffOri(ori[X.ix], P.v[2])) * w;
            B->LenSid[j] = B->Len[X.ix];
        } else {
            B->Scr[j] = 0;
            B->LenSid[j] = 0;
        }
    }
    if (bDISP > 3) u_DispSides(*B);
}

namespace {

// Tilt classes of two opposite straights a, b: [4] opposed tilts (the other
// way round), [5] opposed tilts with a > 0 and b < 0, [2] both above the sign
// band, [3] both below it; each receives the fill value f.
void u_Tilt(float a, float b, float e1, float f, float* v) {
    if ((a > e1 && b < -e1) || (a < -e1 && b > e1)) {
        if (a > 0 && b < 0)
            v[5] = f;
        else
            v[4] = f;
    } else if (a > e1 && b > e1) {
        v[2] = f;
    } else if (a < -e1 && b < -e1) {
        v[3] = f;
    }
}

}  // namespace

void f_ShpStehLieg(wkbSHPaly W, shpStehnd* St, shpLiegnd* Li, prmShpSide P) {
    const float e1 = P.v[12];
    const bufShpSegTyp& S = W.Str;
    const float* ori = W.OriStr + W.bgStr;
    if (S.Sid[SHPSIDE_E] >= 0 && S.Sid[SHPSIDE_W] >= 0) {
        const float w = ori[S.Sid[SHPSIDE_W]], e = ori[S.Sid[SHPSIDE_E]];
        float* v = St->v;
        // West and east straights of 40 and 60 on a box height of 100 give v[0] = 0.5.
        v[0] = (S.LenSid[SHPSIDE_W] + S.LenSid[SHPSIDE_E]) / 2 / (float)W.Hgt;
        // Orientations of magnitude 1.5 on both sides give (1 - (3.141 - 3.0)) x 0.5, about 0.43.
        if (fabsf(w) > 1.5703f - P.v[10] && fabsf(e) > 1.5703f - P.v[10])
            v[1] = (1 - (3.141f - fabsf(w) - fabsf(e))) * v[0];
        u_Tilt(w, e, e1, v[0], v);
    }
    if (S.Sid[SHPSIDE_N] >= 0 && S.Sid[SHPSIDE_S] >= 0) {
        const float n = ori[S.Sid[SHPSIDE_N]], s = ori[S.Sid[SHPSIDE_S]];
        float* v = Li->v;
        v[0] = (S.LenSid[SHPSIDE_S] + S.LenSid[SHPSIDE_N]) / 2 / (float)W.Wth;
        // Orientations 0.1 and 0.05 give v[0] x 0.85.
        if (fabsf(n) < P.v[11] && fabsf(s) < P.v[11]) v[1] = v[0] * (1 - fabsf(n) - fabsf(s));
        u_Tilt(n, s, e1, v[0], v);
    }
}

void f_ShpSilwBog(wkbSHPaly W, shpBogy* G) {
    // Side j writes its own field: east to Rit, north to Top, west to Lef, south to Bot.
    float* out[SHPNSIDE] = {&G->Rit, &G->Top, &G->Lef, &G->Bot};
    for (int j = 0; j < SHPNSIDE; ++j) {
        const int a = W.Arc.Sid[j], s = W.Str.Sid[j];
        float v = 0;
        if (a >= 0 && s < 0) {
            v = 1;
        } else if (a >= 0 && s >= 0) {
            bool beyond = false;
            switch (j) {
            // An arc counts as beyond when it lies further out than the straight: a smaller row
            // for north, a larger row for south, a larger column for east, a smaller one for west.
            case SHPSIDE_N: beyond = W.Arc.R[a] < W.Str.R[s]; break;
            case SHPSIDE_S: beyond = W.Arc.R[a] > W.Str.R[s]; break;
            case SHPSIDE_E: beyond = W.Arc.C[a] > W.Str.C[s]; break;
            default: beyond = W.Arc.C[a] < W.Str.C[s]; break;
            }
            const float la = W.Arc.LenSid[j], ls = W.Str.LenSid[j];
            // Arc 50 and straight 20 give 1 - 20 / 50 = 0.6; a straight at least as long as the
            // arc gives 0.
            if (beyond && ls < la) v = 1 - ls / la;
        }
        *out[j] = v;
    }
}

void f_ShpSideAbs(sortFlt* S, bufShpSegTyp* B, int n, shpSeg1* top, shpSeg1* bot, shpSeg1* lef,
                  shpSeg1* rit) {
    if (n <= 0) return;
    // Each call refills S from its key, so the row and column picks stay independent; after the
    // sort, entry 0 gives the low end and entry n - 1 the high end.
    auto pick = [&](const float* key, shpSeg1* lo, shpSeg1* hi) {
        i_SortFlt(key, n, S);
        qsort(S, n, sizeof(sortFlt), f_SortcAscF);
        lo->ix = S[0].ix;
        lo->len = (int)B->Len[S[0].ix];
        hi->ix = S[n - 1].ix;
        hi->len = (int)B->Len[S[n - 1].ix];
    };
    pick(B->R, top, bot);
    pick(B->C, lef, rit);
}
