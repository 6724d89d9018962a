/*
 * Builds the arc scaffold level by level. GRSTarc derives each level's smoothness, spacing and
 * length thresholds from the level-0 values times factor^level. f_ArcOrdLen orders the arcs, and
 * f_GrstIdfArc runs the shared selection on them with a two-point closeness test. u_GrstXtrArc
 * then copies the kept arcs into the destination. The workbench W is reused for every level, so
 * afterwards it holds only the last level's selection.
 */
#include "C_CONT/Gerust/Proc/GrstAufbArc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "C_CONT/Gerust/Proc/GrstSel.h"

void GRSTarc(attArc* src, dimImgSpc D, wkbGrstIdf* W, spcCVP* dst, prmGrstIdf P,
             prmGrstIdfPyr Y) {
    (void)Y;
    u_GrstChkLev(D, *dst, "GRSTarc");
    if (bDISP > 0) printf("GRSTarc ");
    int tot = 0;
    for (int l = 0; l < D.nLev; l++) {
        float lf = (float)l;
        // Spacing 0.05 with factor 0.6 gives 0.05 * 0.36 = 0.018 on level 2, which is 4.32 pixels
        // for a shorter side of 240.
        P.minSmoArcLev = P.minSmoArcFin * powf(P.fctSmoArc, lf);
        P.minSpcArcLev = P.minSpcArcFin * powf(P.fctSpcArc, lf);
        P.minLesArcLev = P.minLesArcFin * powf(P.fctLesArc, lf);
        // Sets the smoothness order and its length nLon, which f_GrstIdfArc reads.
        f_ArcOrdLen(&src[l], P.minSmoArcLev);
        f_GrstIdfArc(src[l], D.szLev[l], W, P);
        u_GrstXtrArc(src[l], *W, &dst->AArc[l]);
        dst->nArc[l] = dst->AArc[l].ntArc;
        tot += dst->nArc[l];
    }
    dst->ntArc = tot;
    if (bDISP > 0) printf("ntArc %4d.\n", tot);
}

void f_GrstIdfArc(const attArc& A, const int* size, wkbGrstIdf* W, prmGrstIdf P) {
    int n = A.nLon;
    if (bDISP > 3) printf("f_GrstIdfArc \t[nLon %5d] on [%3d %3d]", n, size[0], size[1]);
    u_Assert(W->zIxPair != nullptr && W->zIxPair->Ix1 != nullptr, "f_GrstIdfArc: zIxPair is NULL");
    // An empty level still resets the kept and pair counts, so u_GrstXtrArc appends nothing for
    // it.
    if (n <= 0) {
        W->nKept = 0;
        W->zIxPair->nPair = 0;
        return;
    }
    u_Assert(P.minSpcArcLev > -0.0001f, "PrmG1lv.minSpcArcLev < 0");
    float m = (float)std::min(size[0], size[1]);
    // The thresholds are fractions turned into pixels by the level's shorter side.
    float minSpc = P.minSpcArcLev * m, minLes = P.minLesArcLev * m;
    const int* ord = A.Sel.Ord;
    if (bDISP > 3)
        printf(" lenLongst %6.2f  minLes %4.2f  minSpc %4.1f. ", A.Len[ord[0]], minLes, minSpc);
    auto dist = [](const int16_t* p, int a, int b) {
        // Entries are int16 row/column pairs; this is the distance between entries a and b.
        float dr = (float)(p[2 * a] - p[2 * b]), dc = (float)(p[2 * a + 1] - p[2 * b + 1]);
        return sqrtf(dr * dr + dc * dc);
    };
    // Close only when both the apex and the chord midpoint are close.
    auto close = [&](int kept, int idx) {
        return dist(A.Pts.P3, kept, idx) < minSpc && dist(A.Mid, kept, idx) < minSpc;
    };
    u_GrstSelect(ord, n, A.Len, minLes, close, W, "f_GrstIdfArc alloc idf %d>%d\n",
                 "f_GrstIdfArc alloc pairs %d>%d\n");
    if (bDISP > 3)
        printf(" #kno %3d [%1.3f]. nPer %3d\n", W->nKept, (float)W->nKept / (float)n,
               W->zIxPair->nPair);
}

void u_GrstXtrArc(const attArc& src, const wkbGrstIdf& W, attArc* dst) {
    if (bDISP > 3) printf("u_GrstXtrArc \t[%5d > %5d]", src.ntArc, W.nKept);
    // Empties dst before appending, so dst holds only this level's kept arcs.
    i_ArcZhl(dst);
    for (int k = 0; k < W.nKept; k++) u_ArcApnd1(src, W.ixKept[k], dst);
    dst->Pos.nPos = dst->ntArc;
    if (bDISP > 3) printf(" %d.\n", dst->ntArc);
}
