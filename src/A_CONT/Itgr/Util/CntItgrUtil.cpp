/*
 * Summarises texture maps over their cells above 0.01, scores how far each busy cell's orientation
 * textures lie from the map means, samples maps at contour points, and prints the summaries.
 * f_CntTxtAlyMaps fills an otxMAPsts, which f_CntTxtAlyDiffs then reads for its means.
 */
#include "A_CONT/Itgr/Util/CntItgrUtil.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/RawIO.h"

// ---------------------------------------------------------------- statistics

void ff_CntTxtAlyBis(float* v, int n, statMapBis* S) {
    *S = statMapBis();
    // With no cells the summary stays all zeros.
    if (n <= 0) return;
    std::vector<float> on;
    for (int i = 0; i < n; ++i)
        if (v[i] > 0.01f) on.push_back(v[i]);
    const int k = (int)on.size();
    attVbyF A;
    f_AttVaribyF(on.data(), k, &A);
    f_AttStdDevF(on.data(), k, &A);
    // 600 cells above 0.01 out of 2400 give prpNoz 0.25.
    S->prpNoz = (float)k / (float)n;
    S->min = A.min;
    S->max = A.max;
    S->men = A.men;
    S->sdv = A.dev;
}

void f_CntTxtAlyMaps(txcMaps T, int n, otxMAPsts* S) {
    u_Check(n <= T.nAll && n <= T.nAllSet, "f_CntTxtAlyMaps: %d cells, maps hold %d.\n", n, T.nAll);
    std::vector<float> F((size_t)(n > 0 ? n : 0));
    // Knt and Blk are int16, so each is copied into a float buffer first.
    for (int i = 0; i < n; ++i) F[(size_t)i] = T.Knt[i];
    ff_CntTxtAlyBis(F.data(), n, &S->Knt);
    for (int i = 0; i < n; ++i) F[(size_t)i] = T.Blk[i];
    ff_CntTxtAlyBis(F.data(), n, &S->Blk);
    ff_CntTxtAlyBis(T.MOBS.Nil, n, &S->Nil);
    ff_CntTxtAlyBis(T.MOBS.Vrt, n, &S->Vrt);
    ff_CntTxtAlyBis(T.MOBS.Hor, n, &S->Hor);
    ff_CntTxtAlyBis(T.MOBS.Axi, n, &S->Axi);
    ff_CntTxtAlyBis(T.MOBS.Uni, n, &S->Uni);
}

void f_CntTxtAlyDiffs(txcMaps T, int n, otxMAPsts S, float* D) {
    const oriBisArr& O = T.MOBS;
    for (int i = 0; i < n; ++i) {
        // Only cells with a count above 4 get a score: the sum of absolute differences of five
        // maps from their means; the others get 0.
        if (T.Knt[i] > 4) {
            float d = fabsf(O.Vrt[i] - S.Vrt.men);
            d += fabsf(O.Hor[i] - S.Hor.men);
            d += fabsf(O.Axi[i] - S.Axi.men);
            d += fabsf(O.Uni[i] - S.Uni.men);
            d += fabsf(O.Nil[i] - S.Nil.men);
            D[i] = d;
        } else {
            D[i] = 0;
        }
    }
}

// ---------------------------------------------------------------- at points

void f_CntTxtAtPts(const float* P, int n, oriBisArr O, sclLevToLay S, oriBisArr* Out) {
    for (int i = 0; i < n; ++i) {
        const int r = (int)floorf(P[2 * i] * S.fctVrt);
        const int c = (int)floorf(P[2 * i + 1] * S.fctHor);
        // A point at (10.7, 20.2) with both factors 0.25 gives r 2 and c 5, and with wthLay 60 the
        // index 125.
        const int x = c + S.wthLay * r;
        // Only Vrt, Hor and Nil are sampled.
        Out->Vrt[i] = O.Vrt[x];
        Out->Hor[i] = O.Hor[x];
        Out->Nil[i] = O.Nil[x];
    }
}

void f_CntTxtKon(attCnt A, oriBisArr O, sclLevToLay S, oriBisArr* Out) {
    // One point per contour, taken from P3, for all nCnt contours.
    f_CntTxtAtPts(A.Pts.P3, A.nCnt, O, S, Out);
}

// ---------------------------------------------------------------- printers

void DispMapBis(statMapBis S, const char* label) {
    // Printed in the order minimum, mean, maximum.
    printf("%s  prpNoz %1.4f   mmm %1.4f %1.4f %1.4f   sdv %1.4f\n", label, S.prpNoz, S.min, S.men,
           S.max, S.sdv);
}

void DispOtxMAPsts(otxMAPsts S, const char* label) {
    printf("Contour textures %s\n", label);
    DispMapBis(S.Knt, "\tKnt");
    DispMapBis(S.Blk, "\tBlk");
    DispMapBis(S.Nil, "\tNil");
    DispMapBis(S.Vrt, "\tVrt");
    DispMapBis(S.Hor, "\tHor");
    DispMapBis(S.Axi, "\tAxi");
    DispMapBis(S.Uni, "\tUni");
}
