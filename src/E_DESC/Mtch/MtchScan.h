// The scan every level matcher shares: for each descriptor of side A a full
// pass over side B with the square position window and the running-minimum cut
// before the type's own gates and terms; the first of equal minima wins, the
// root of the minimum is stored, and hits under the match tolerance are counted
// among the candidates that passed the gates (so they depend on B's order).
// Also the mutual form (both directions at once, root distance per candidate)
// and the small difference terms the types share. Internal to the matchers.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Mtch/CntMtc.h"
#include "MACHLEARN/NNarr/NNarr.h"

namespace mtchscan {

// Weighted term (w |a - b|)^2.
inline float Wsq(float w, float a, float b) {
    float t = w * std::fabs(a - b);
    return t * t;
}

// Colour term of every type but shapes: one weight per plane, squared.
inline float Rgb(float w, const rgbArrF& A, int i, const rgbArrF& B, int j) {
    return Wsq(w, A.R[i], B.R[j]) + Wsq(w, A.G[i], B.G[j]) + Wsq(w, A.B[i], B.B[j]);
}

// Position window and cut: false when B's j lies outside the window around
// A's i or its position term *p already exceeds the running minimum m.
inline bool Window(const posArr& PA, int i, const posArr& PB, int j, float tolPos, float wPos,
                   float m, float* p) {
    float dV = std::fabs(PA.V[i] - PB.V[j]);
    if (dV > tolPos) return false;
    float dH = std::fabs(PA.H[i] - PB.H[j]);
    if (dH > tolPos) return false;
    *p = (dV * dV + dH * dH) * wPos;
    return !(*p > m);
}

// One-direction scan of nA x nB candidates into NN (arrays only). PA/PB null:
// no window and no position term. dist(i, j, p, &d) returns false when a type
// gate rejects the pair, else the squared distance including p. after(i, k, m)
// runs once A's i is stored, with its neighbour k and squared minimum m.
template <class Dist, class After>
void ScanLev(int nA, int nB, const posArr* PA, const posArr* PB, float disMax, float tolPos,
             float wPos, bool bFrq, float tolMtc, descNN* NN, const char* tag, const char* minText,
             Dist dist, After after) {
    for (int i = 0; i < nA; i++) {
        float m = disMax;
        int k = -1, h = 0;
        for (int j = 0; j < nB; j++) {
            float p = 0;
            if (PA && !Window(*PA, i, *PB, j, tolPos, wPos, m, &p)) continue;
            float d;
            if (!dist(i, j, p, &d)) continue;
            if (d < m) {
                m = d;
                k = j;
            }
            if (bFrq && d < tolMtc) h++;
        }
        u_AssertIn(!std::isinf(m), tag, minText);
        NN->dis[i] = std::sqrt(m);
        NN->ixNN[i] = k;
        if (bFrq) NN->frq[i] = h;
        after(i, k, m);
    }
}

// ScanLev without a step after each stored descriptor.
template <class Dist>
void ScanLev(int nA, int nB, const posArr* PA, const posArr* PB, float disMax, float tolPos,
             float wPos, bool bFrq, float tolMtc, descNN* NN, const char* tag, const char* minText,
             Dist dist) {
    ScanLev(nA, nB, PA, PB, disMax, tolPos, wPos, bFrq, tolMtc, NN, tag, minText, dist,
            [](int, int, float) {});
}

// Capacity of a mutual list: both directions are stored, so A and B must fit.
inline void MutCapacity(const descNM& NM, int nA, int nB, const char* fmt) {
    if (NM.nAll < nA) u_Stop(fmt, nA, NM.nAll);
    if (NM.nAll < nB) u_Stop(fmt, nB, NM.nAll);
}

// Mutual scan: nearest B of each A (ix12, dis12) and nearest A of each B (ix21,
// dis21), each candidate's distance being the root of the squared distance;
// the running minimum holds roots, and the position cut compares the squared
// position term with it. No hits. onNewNearestA(d) runs when a candidate
// becomes the nearest A of a B descriptor; nanText, when given, also asserts
// that each minimum is a number.
template <class Dist, class OnBest>
void ScanMut(int nA, int nB, const posArr& PA, const posArr& PB, float disMax, float tolPos,
             float wPos, descNM* NM, const char* tag, const char* minText, const char* nanText,
             Dist dist, OnBest onNewNearestA) {
    i_DescNM(NM->dis21, NM->ix21, nB, disMax);
    for (int i = 0; i < nA; i++) {
        float m = disMax;
        int k = -1;
        for (int j = 0; j < nB; j++) {
            float p = 0;
            if (!Window(PA, i, PB, j, tolPos, wPos, m, &p)) continue;
            float d2;
            if (!dist(i, j, p, &d2)) continue;
            float d = std::sqrt(d2);
            if (d < m) {
                m = d;
                k = j;
            }
            if (d < NM->dis21[j]) {
                onNewNearestA(d);
                NM->dis21[j] = d;
                NM->ix21[j] = i;
            }
        }
        u_AssertIn(!std::isinf(m), tag, minText);
        if (nanText) u_AssertIn(!std::isnan(m), tag, nanText);
        NM->dis12[i] = m;
        NM->ix12[i] = k;
    }
}

// Opens the raw parameter file <dir><name> for reading: prints "Reading
// <path>...", stops with "file not openable" when it cannot be opened. The
// name may hold at most 255 characters.
inline FILE* OpenPrm(const char* dir, const char* name, char (&path)[256], const char* src) {
    int len = snprintf(path, sizeof path, "%s%s", dir, name);
    if (len < 0 || len >= (int)sizeof path) u_Stop("%s: path too long: %s%s\n", src, dir, name);
    printf("Reading %s...", path);
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable\n");
    return f;
}

}  // namespace mtchscan
