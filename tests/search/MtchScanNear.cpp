// The level scan over near candidates only gives what the plain pass over
// every candidate gives: minimum, its first index and the hit count, on
// random layouts with repeated positions, ties, far and non-finite positions,
// gates, and a tolerance and a maximum that cut differently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "E_DESC/Mtch/MtchScan.h"

namespace {

struct Lcg {
    uint32_t s;
    float U() {
        s = s * 1664525u + 1013904223u;
        return (float)(s >> 8) / 16777216.0f;
    }
};

struct Side {
    std::vector<float> v, h, a, r, g, b;
    posArr P;
    rgbArrF C;
    void Make(int n, Lcg* gen, bool odd) {
        v.resize(n);
        h.resize(n);
        a.resize(n);
        r.resize(n);
        g.resize(n);
        b.resize(n);
        for (int i = 0; i < n; i++) {
            // Positions on a coarse lattice repeat; values on a coarse
            // lattice tie.
            v[i] = std::floor(gen->U() * 40) / 40;
            h[i] = std::floor(gen->U() * 40) / 40;
            a[i] = std::floor(gen->U() * 8) / 8;
            r[i] = std::floor(gen->U() * 4) / 4;
            g[i] = std::floor(gen->U() * 4) / 4;
            b[i] = std::floor(gen->U() * 4) / 4;
            if (i % 29 == 5) v[i] = 3.0f;  // far outside the unit square
        }
        if (odd && n > 9) {
            v[3] = NAN;
            h[7] = INFINITY;
            v[9] = -INFINITY;
            g[5] = NAN;
            r[8] = INFINITY;
        }
        Attach();
    }
    // An exact tie whose position term underflows: A's one descriptor lies at
    // (1e-23, 1e-23); B holds a copy of it at (0, 0) as index 0, whose
    // position term rounds to 0, an exact copy at A's position as index 31,
    // and between them descriptors of other values at A's position.
    void MakeTie(bool isA) {
        int n = isA ? 1 : 32;
        v.assign(n, 1e-23f);
        h.assign(n, 1e-23f);
        a.assign(n, 0.5f);
        r.assign(n, 0);
        g.assign(n, 0);
        b.assign(n, 0);
        if (!isA) {
            v[0] = h[0] = 0;
            for (int i = 1; i < 31; i++) a[i] = 0.5f + 0.125f * (float)(i % 3 + 1);
        }
        Attach();
    }
    void Attach() {
        int n = (int)v.size();
        P.V = v.data();
        P.H = h.data();
        P.nPos = P.nAll = n;
        C.R = r.data();
        C.G = g.data();
        C.B = b.data();
        C.nEnt = C.nAll = n;
    }
};

struct Result {
    std::vector<float> dis;
    std::vector<int> ix, frq;
};

// gate: some pairs rejected; nanD: some distances not a number; frq: hits
// counted; wRgb > 0: a colour term in every distance, handed to the scan.
Result Scan(const Side& A, const Side& B, float disMax, float tolPos, float wPos, float tolMtc,
           bool gate, bool nanD, bool frq, float wRgb, bool near) {
    int nA = (int)A.v.size(), nB = (int)B.v.size();
    Result R;
    R.dis.assign(nA, -7);
    R.ix.assign(nA, -7);
    R.frq.assign(nA, -7);
    descNN NN;
    NN.dis = R.dis.data();
    NN.ixNN = R.ix.data();
    NN.frq = R.frq.data();
    NN.nAll = nA;
    mtchscan::ScanLev(
        nA, nB, &A.P, &B.P, disMax, tolPos, wPos, frq, tolMtc, &NN, "test", "min",
        [&](int i, int j, float p, float* d) {
            if (gate && (i + j) % 7 == 0) return false;
            float t = 0.5f * std::fabs(A.a[i] - B.a[j]);
            *d = t * t + p;
            if (wRgb > 0) *d += mtchscan::Rgb(wRgb, A.C, i, B.C, j);
            if (nanD && (i * 3 + j) % 11 == 0) *d = NAN;
            return true;
        },
        [](int, int, float) {}, near,
        wRgb > 0 ? mtchscan::rgbKey{&A.C, &B.C, wRgb} : mtchscan::rgbKey{});
    return R;
}

}  // namespace

TEST(MtchScanNear, SameResultsAsThePlainPass) {
    struct Case {
        int nA, nB;
        float disMax, tolPos, wPos, tolMtc;
        bool gate, odd, nanD, frq;
        float wRgb;
        bool tie = false;  // the layout of MakeTie instead of a random one
    } cases[] = {
        {300, 400, 8.0f, 0.5f, 1.0f, 0.025f, false, false, false, true, 0},
        {300, 400, 8.0f, 0.5f, 1.0f, 0.025f, true, true, false, true, 0},
        {200, 500, 0.01f, 0.3f, 0.5f, 0.02f, false, true, false, true, 0},
        {250, 250, 10.0f, 0.05f, 4.0f, 0.2f, true, false, false, true, 0},
        {100, 60, 8.0f, INFINITY, 1.0f, 0.025f, false, true, false, true, 0},
        {80, 20, 8.0f, 0.6f, 0.75f, 0.0f, true, true, false, true, 0},
        {300, 400, 8.0f, 0.5f, 1.0f, 0.025f, true, true, true, true, 0},
        {300, 400, 8.0f, 0.5f, 1.0f, 0.025f, false, true, false, false, 0},
        {300, 400, 0.02f, 0.5f, 1.0f, 0.05f, true, false, true, true, 0},
        // With a colour term, also of colours that are not numbers.
        {300, 400, 8.0f, 0.5f, 1.0f, 0.025f, false, false, false, true, 0.25f},
        {300, 400, 8.0f, 0.5f, 1.0f, 0.3f, true, true, true, true, 0.5f},
        {300, 400, 8.0f, 0.5f, 1.0f, 0.025f, false, true, false, false, 0.75f},
        {250, 250, 10.0f, 0.05f, 4.0f, 0.2f, true, true, false, true, 2.0f},
        // The first of equal minima also when a position term underflows.
        {1, 32, 8.0f, 0.5f, 1.0f, 0.0f, false, false, false, true, 0, true},
    };
    Lcg g{12345};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nA << " x " << c.nB << " tolPos " << c.tolPos);
        Side A, B;
        if (c.tie) {
            A.MakeTie(true);
            B.MakeTie(false);
        } else {
            A.Make(c.nA, &g, c.odd);
            B.Make(c.nB, &g, c.odd);
        }
        Result plain =
            Scan(A, B, c.disMax, c.tolPos, c.wPos, c.tolMtc, c.gate, c.nanD, c.frq, c.wRgb, false);
        Result near =
            Scan(A, B, c.disMax, c.tolPos, c.wPos, c.tolMtc, c.gate, c.nanD, c.frq, c.wRgb, true);
        int found = 0, hits = 0;
        for (int i = 0; i < c.nA; i++) {
            ASSERT_EQ(near.ix[i], plain.ix[i]) << i;
            ASSERT_EQ(near.frq[i], plain.frq[i]) << i;
            ASSERT_TRUE(near.dis[i] == plain.dis[i] ||
                        (std::isnan(near.dis[i]) && std::isnan(plain.dis[i])))
                << i;
            found += plain.ix[i] >= 0;
            hits += plain.frq[i];
        }
        // The layouts do exercise neighbours and hits.
        EXPECT_GT(found, 0);
        if (c.frq && c.tolMtc > 0) {
            EXPECT_GT(hits, 0);
        }
    }
}
