// The scan every level matcher shares: for each descriptor of side A a full
// pass over side B with the square position window and the running-minimum cut
// before the type's own gates and terms; the first of equal minima wins, the
// root of the minimum is stored, and hits under the match tolerance are counted
// among the candidates that passed the gates (so they depend on B's order).
// Also the mutual form (both directions at once, root distance per candidate)
// and the small difference terms the types share. Internal to the matchers.
#pragma once
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Mtch/CntMtc.h"
#include "MACHLEARN/NNarr/NNarr.h"

// The scan's inner steps are small and hot: inlined wherever the compiler allows.
#if defined(__GNUC__)
#define KT_INLINE __attribute__((always_inline))
#else
#define KT_INLINE
#endif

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

// The plain pass of A's i over every B candidate in order: minimum *m (from
// disMax), its first index *k (-1: none), hits *h.
template <class Dist>
void ScanAll(int i, int nB, const posArr* PA, const posArr* PB, float disMax, float tolPos,
             float wPos, bool bFrq, float tolMtc, Dist& dist, float* m, int* k, int* h) {
    *m = disMax;
    *k = -1;
    *h = 0;
    for (int j = 0; j < nB; j++) {
        float p = 0;
        if (PA && !Window(*PA, i, *PB, j, tolPos, wPos, *m, &p)) continue;
        float d;
        if (!dist(i, j, p, &d)) continue;
        if (d < *m) {
            *m = d;
            *k = j;
        }
        if (bFrq && d < tolMtc) (*h)++;
    }
}

// ---- the pass over near candidates only ----
// When every distance is at least its position term p, the pass above has a
// closed form: its minimum is the smallest distance of all window candidates,
// its index the first candidate of that distance, and a hit (distance under
// tolMtc) is counted when the candidate's p does not exceed the smallest
// distance of the candidates before it. Only candidates of distance under
// tolMtc can decide that, since a hit's p is below tolMtc. No candidate whose
// p exceeds both the minimum and tolMtc can change any of these, so only the
// candidates of p up to that bound need a distance: they are found in a grid
// of B's positions, first in the 3 x 3 cells round A's cell, then row by row
// outward while a row can still hold one. The minimum is kept as the smallest
// (distance, index) pair; the hit candidates are replayed in index order
// exactly as above. Non-finite positions of B are always candidates; an A of
// non-finite position takes the plain pass.

// The colour term a distance holds as one summand beside p, for the near pass
// to use as a bound: a sum of terms that are not negative is, rounding
// included, at least the rounded sum of any two of them, so a candidate whose
// p + colour exceeds the limit needs no distance. A or B null: no such term.
struct rgbKey {
    const rgbArrF* A = nullptr;
    const rgbArrF* B = nullptr;
    float w = 0;
};

struct nearHit {
    int j;
    float p;
    float d;
};

struct nearGrid {
    double v0 = 0, h0 = 0, cell = 1, inv = 1;  // inv: 1 / cell
    int gv = 0, gh = 0;
    std::vector<int> start;  // gv x gh + 1 offsets into idx, cells row by row
    std::vector<int> idx;    // B indices, ascending within each cell
    std::vector<float> v, h;     // B positions in the order of idx
    std::vector<float> r, g, b;  // B colours in the order of idx (0 without a colour term)
    std::vector<int> odd;        // B indices of non-finite positions
    std::vector<nearHit> hits;
    std::vector<int> pass;       // entries of one row that pass the first test
    std::vector<float> passP;    // and their position terms
};

// Reused by every scan of the process.
inline nearGrid& NearGrid() {
    static nearGrid G;
    return G;
}

// The cell of coordinate x: floor((x - x0) * inv) held to lo..n - 1. A point
// near a cell border may land on either side; the scan's margins allow for it.
inline int NearCell(double x, double x0, double inv, int n, int lo) {
    double t = (x - x0) * inv;
    if (!(t >= lo)) return lo;
    if (t >= n - 1) return n - 1;
    int c = (int)t;
    return c > t ? c - 1 : c;
}

inline void NearBuild(const posArr& PB, const rgbArrF* RB, int nB, nearGrid* G) {
    double v0 = 0, v1 = 0, h0 = 0, h1 = 0;
    int n = 0;
    G->odd.clear();
    for (int j = 0; j < nB; j++) {
        float v = PB.V[j], h = PB.H[j];
        if (!std::isfinite(v) || !std::isfinite(h)) {
            G->odd.push_back(j);
            continue;
        }
        if (n == 0 || v < v0) v0 = v;
        if (n == 0 || v > v1) v1 = v;
        if (n == 0 || h < h0) h0 = h;
        if (n == 0 || h > h1) h1 = h;
        n++;
    }
    int g = (int)std::sqrt(n / 2.0);
    if (g < 1) g = 1;
    double ext = v1 - v0 > h1 - h0 ? v1 - v0 : h1 - h0;
    double cell = ext / g;
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    G->v0 = v0;
    G->h0 = h0;
    G->cell = cell;
    G->inv = 1 / cell;
    const double inv = G->inv;
    G->gv = NearCell(v1, v0, inv, g + 1, 0) + 1;
    G->gh = NearCell(h1, h0, inv, g + 1, 0) + 1;
    int nc = G->gv * G->gh;
    G->start.assign(nc + 1, 0);
    G->idx.resize(n);
    G->v.resize(n);
    G->h.resize(n);
    G->r.resize(n);
    G->g.resize(n);
    G->b.resize(n);
    G->pass.resize(n);
    G->passP.resize(n);
    for (int j = 0; j < nB; j++) {
        float v = PB.V[j], h = PB.H[j];
        if (!std::isfinite(v) || !std::isfinite(h)) continue;
        G->start[NearCell(v, v0, inv, G->gv, 0) * G->gh + NearCell(h, h0, inv, G->gh, 0) + 1]++;
    }
    for (int c = 0; c < nc; c++) G->start[c + 1] += G->start[c];
    std::vector<int> fill(G->start.begin(), G->start.end() - 1);
    for (int j = 0; j < nB; j++) {
        float v = PB.V[j], h = PB.H[j];
        if (!std::isfinite(v) || !std::isfinite(h)) continue;
        int e = fill[NearCell(v, v0, inv, G->gv, 0) * G->gh + NearCell(h, h0, inv, G->gh, 0)]++;
        G->idx[e] = j;
        G->v[e] = v;
        G->h[e] = h;
        G->r[e] = RB ? RB->R[j] : 0;
        G->g[e] = RB ? RB->G[j] : 0;
        G->b[e] = RB ? RB->B[j] : 0;
    }
}

// The pass of A's i over the near candidates; same results as ScanAll.
template <class Dist>
void ScanNear(int i, const posArr& PA, const posArr& PB, float disMax, float tolPos, float wPos,
              bool bFrq, float tolMtc, const rgbKey& K, Dist& dist, nearGrid* G, float* m, int* k,
              int* h) {
    std::vector<nearHit>& H = G->hits;
    H.clear();
    float best = disMax;
    int bestJ = -1;
    auto limit = [&]() { return bFrq && tolMtc > best ? tolMtc : best; };
    auto take = [&](int j, float p) KT_INLINE {
        float d;
        if (!dist(i, j, p, &d)) return;
        if (d < best || (d == best && j < bestJ)) {
            best = d;
            bestJ = j;
        }
        if (bFrq && d < tolMtc) H.push_back({j, p, d});
    };
    for (int j : G->odd) {
        float p = 0;
        if (Window(PA, i, PB, j, tolPos, wPos, INFINITY, &p)) take(j, p);
    }
    const float va = PA.V[i], ha = PA.H[i];
    const int av = NearCell(va, G->v0, G->inv, G->gv + 1, -1);
    const int ah = NearCell(ha, G->h0, G->inv, G->gh + 1, -1);
    const int* start = G->start.data();
    const int* idx = G->idx.data();
    const float* cv = G->v.data();
    const float* ch = G->h.data();
    const float* cr = G->r.data();
    const float* cg = G->g.data();
    const float* cb = G->b.data();
    const bool rgb = K.A && K.B;
    const float w = rgb ? K.w : 0;
    const float ra = rgb ? K.A->R[i] : 0, ga = rgb ? K.A->G[i] : 0, ba = rgb ? K.A->B[i] : 0;
    int* pass = G->pass.data();
    float* passP = G->passP.data();
    // Entries of row x in columns yLo..yHi, contiguous in idx: first all of
    // them without branches against the window, the limit and p + colour,
    // then the distances of those that pass. The colour bound keeps a margin
    // over the limit, so that no other rounding of the same sum can drop a
    // candidate.
    auto scanRow = [&](int x, int yLo, int yHi) KT_INLINE {
        if (x < 0 || x >= G->gv) return;
        yLo = std::max(yLo, 0);
        yHi = std::min(yHi, G->gh - 1);
        if (yLo > yHi) return;
        const int row = x * G->gh;
        const float lim = limit();
        const float cap = lim + lim * 1e-5f;
        int n = 0;
        for (int e = start[row + yLo], end = start[row + yHi + 1]; e < end; e++) {
            float dV = std::fabs(va - cv[e]);
            float dH = std::fabs(ha - ch[e]);
            float p = (dV * dV + dH * dH) * wPos;
            float q = p + ((Wsq(w, ra, cr[e]) + Wsq(w, ga, cg[e])) + Wsq(w, ba, cb[e]));
            pass[n] = e;
            passP[n] = p;
            n += !(dV > tolPos) & !(dH > tolPos) & !(p > lim) & !(q > cap);
        }
        for (int c = 0; c < n; c++) {
            if (passP[c] > limit()) continue;
            take(idx[pass[c]], passP[c]);
        }
    };
    // The 3 x 3 cells round A's cell first, so that a near neighbour soon
    // lowers the limit.
    for (int x = av - 1; x <= av + 1; x++) scanRow(x, ah - 1, ah + 1);
    // Then the other cells of the square round A that the limit allows, row
    // by row outward; the square shrinks when the limit falls. Its reach is
    // widened by a margin far above any rounding of the cell arithmetic and
    // of p, so that no candidate is left out; the exact test above decides.
    // A p below the smallest normal float has an absolute error besides the
    // relative one: each of its three products and its sum may round (or
    // underflow to 0) by up to half the smallest subnormal, so the reach
    // also covers what that lets pass (a limit of 0 reaches positions whose
    // p rounds to 0).
    const double tiny = 2.0 * FLT_TRUE_MIN;
    const double eps = 1e-6 * (std::fabs((double)va) + std::fabs((double)ha) + std::fabs(G->v0) +
                               std::fabs(G->h0) + G->cell);
    const double slack = 1 + 1e-5;
    float reachLim = -1;  // the limit the reach was worked out for
    double reach = 0;
    int yLo = 0, yHi = -1;
    bool below = true, above = true;
    for (int t = 0; below || above; t++) {
        for (int side = -1; side <= 1; side += 2) {
            if (t == 0 && side == 1) break;
            bool& open = side < 0 ? below : above;
            if (!open) continue;
            const int x = av + side * t;
            if (x < 0 || x >= G->gv) {
                // Rows further out on this side lie outside the grid too.
                if ((side < 0 && x < 0) || (side > 0 && x >= G->gv)) open = false;
                continue;
            }
            if (limit() != reachLim) {
                reachLim = limit();
                reach = std::min(std::sqrt((reachLim * slack + tiny) / wPos + tiny),
                                 tolPos * slack) + eps;
                yLo = NearCell(ha - reach, G->h0, G->inv, G->gh, 0);
                yHi = NearCell(ha + reach, G->h0, G->inv, G->gh, 0);
            }
            double dv = 0;  // least distance in V from A to row x
            if (x < av) dv = va - (G->v0 + (x + 1) * G->cell);
            if (x > av) dv = G->v0 + x * G->cell - va;
            if (dv - eps > reach) {
                open = false;
                continue;
            }
            if (x >= av - 1 && x <= av + 1) {
                scanRow(x, yLo, ah - 2);
                scanRow(x, ah + 2, yHi);
            } else {
                scanRow(x, yLo, yHi);
            }
        }
    }
    *m = best;
    *k = bestJ;
    *h = 0;
    if (!bFrq) return;
    std::sort(H.begin(), H.end(), [](const nearHit& a, const nearHit& b) { return a.j < b.j; });
    float run = disMax;
    for (const nearHit& c : H) {
        if (!(c.p > run)) (*h)++;
        if (c.d < run) run = c.d;
    }
}

// One-direction scan of nA x nB candidates into NN (arrays only). PA/PB null:
// no window and no position term. dist(i, j, p, &d) returns false when a type
// gate rejects the pair, else the squared distance including p; it must not
// have side effects. after(i, k, m) runs once A's i is stored, with its
// neighbour k and squared minimum m. dGeP: every distance dist returns is at
// least its p (all other terms are not negative), so the near pass may serve;
// key: the colour term every such distance holds beside p, when it does.
template <class Dist, class After>
void ScanLev(int nA, int nB, const posArr* PA, const posArr* PB, float disMax, float tolPos,
             float wPos, bool bFrq, float tolMtc, descNN* NN, const char* tag, const char* minText,
             Dist dist, After after, bool dGeP = false, rgbKey key = {}) {
    bool near = dGeP && PA && nB >= 16 && wPos > 0 && std::isfinite(wPos) &&
                !std::isnan(tolPos) && !std::isnan(disMax) && !(bFrq && std::isnan(tolMtc));
    nearGrid* G = near ? &NearGrid() : nullptr;
    if (near) NearBuild(*PB, key.B, nB, G);
    for (int i = 0; i < nA; i++) {
        float m;
        int k, h;
        if (near && std::isfinite(PA->V[i]) && std::isfinite(PA->H[i]))
            ScanNear(i, *PA, *PB, disMax, tolPos, wPos, bFrq, tolMtc, key, dist, G, &m, &k, &h);
        else
            ScanAll(i, nB, PA, PB, disMax, tolPos, wPos, bFrq, tolMtc, dist, &m, &k, &h);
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
             Dist dist, bool dGeP = false, rgbKey key = {}) {
    ScanLev(nA, nB, PA, PB, disMax, tolPos, wPos, bFrq, tolMtc, NN, tag, minText, dist,
            [](int, int, float) {}, dGeP, key);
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
