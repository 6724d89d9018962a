// The analysis blocks of one shape on hand-made grams and work records:
// straight and arc biases, the length spectrum, side choice at the membership
// limit, tilt classes, self-proximity, radius measures and their stops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "B_CURVE/Arc/Proc/Arc.h"
#include "D_SHAPE/Abst/Proc/ShpAuto.h"
#include "D_SHAPE/Abst/Proc/ShpPartStat.h"
#include "D_SHAPE/Abst/Proc/ShpPartStatAly.h"
#include "D_SHAPE/Abst/Proc/ShpRad.h"
#include "D_SHAPE/Abst/Proc/ShpSidesAly.h"
#include "testutil/TestUtil.h"

namespace {

// A work record with its buffers for up to 8 segments per kind.
struct Wk {
    // The work record's columns are carved out of F and I. Arcs take F[0..99] and straights take
    // F[100..199], in ten-float columns for R, C, Len, Rad, Smo, Dir and Mem4. Each kind takes 20
    // ints for Olen and Plc. WkF uses F[200..239], WkI uses I[40..79], and WkSq starts at I[90]
    // and I[160].
    wkbSHPaly W;
    std::vector<float> F = std::vector<float>(400);
    std::vector<int> I = std::vector<int>(200);
    std::vector<float> dirArc = std::vector<float>(8), oriStr = std::vector<float>(8);
    Wk() {
        float* f = F.data();
        int* i = I.data();
        for (bufShpSegTyp* b : {&W.Arc, &W.Str}) {
            b->R = f;
            b->C = f + 10;
            b->Len = f + 20;
            b->Rad = f + 30;
            b->Smo = f + 40;
            b->Dir = f + 50;
            b->Mem4 = f + 60;
            f += 100;
            b->Olen = i;
            b->Plc = i + 10;
            i += 20;
        }
        for (int k = 0; k < 4; ++k) {
            W.WkF[k] = f + 10 * k;
            W.WkI[k] = i + 10 * k;
        }
        W.WkSq[0] = i + 50;
        W.WkSq[1] = i + 120;
        W.DirArc = dirArc.data();
        W.OriStr = oriStr.data();
    }
    // Sets only the row, column and length of entry i. All other columns keep what the test wrote
    // into them.
    void Seg(bufShpSegTyp* b, int i, float r, float c, float len) {
        b->R[i] = r;
        b->C[i] = c;
        b->Len[i] = len;
    }
};

}  // namespace

// ---------------------------------------------------------------- straights

TEST(ShpStrFine, DominantBinsAndTheirColumns) {
    // The expected value is 1 minus the second bin's length over the first. For example, bins 6
    // and 5 with lengths 8 and 2 give 1 - 2/8 = 0.75. Two entries in the same bin merge into one,
    // which gives 1.
    struct Case {
        std::vector<std::pair<int, float>> bins;  // bin, length
        int dom;
        int col;      // shpStrFine value set to dom
        float value;
    };
    const Case cases[] = {
        {{{0, 10}, {0, 5}}, 0, SSF_Vrt, 1.0f},       // one bin: dom 1
        {{{6, 8}, {5, 2}}, 6, SSF_Hor, 0.75f},       // 1 - 2/8
        {{{3, 4}, {9, 1}}, 3, SSF_Dg2, 0.75f},
        {{{9, 4}, {3, 1}}, 9, SSF_Dg1, 0.75f},
        {{{11, 4}, {0, 2}}, 11, SSF_Vti, 0.5f},
        {{{8, 10}}, 8, SSF_Hob, 1.0f},
    };
    for (const Case& c : cases) {
        float g[12] = {};
        shpStrFine F;
        for (auto& [b, len] : c.bins) {
            g[b] += len;
            F.lenTot += len;
        }
        f_ShpStrFine(g, &F);
        EXPECT_EQ(F.dom12, c.dom);
        EXPECT_FLOAT_EQ(F.v[c.col], c.value) << "bin " << c.dom;
        // f_ShpStrFine sorts the gram in descending order in place, so the caller's array no
        // longer follows bin order afterwards.
        EXPECT_GE(g[0], g[1]);  // sorted in place
    }
}

TEST(ShpStrFine, OneBinIsUniform) {
    float g[12] = {};
    g[6] = 20;
    shpStrFine F;
    F.lenTot = 20;
    f_ShpStrFine(g, &F);
    EXPECT_EQ(F.v[SSF_Uni], 1.0f);
    EXPECT_EQ(F.v[SSF_Hor], 1.0f);
    EXPECT_EQ(F.gap1, 0);
    EXPECT_EQ(F.ixDrop, 0);
}

// Sorted, the lengths are 10, 8 and 1. The steepest fall comes after the second entry, which gives
// ixDrop 1. The two leading bins, 0 and 6, are 6 apart. sec compares the third length with the
// second, Vrt compares the second with the first, and Axi uses the total of the leading pair, 18.
TEST(ShpStrFine, CrossOfVerticalAndHorizontal) {
    // Bins 0 and 6 of 10 and 8 with a little in bin 2: two leading bins, the
    // drop after the second.
    float g[12] = {};
    g[0] = 10;
    g[6] = 8;
    g[2] = 1;
    shpStrFine F;
    F.lenTot = 19;
    f_ShpStrFine(g, &F);
    EXPECT_EQ(F.ixDrop, 1);
    EXPECT_EQ(F.gap1, 6);
    EXPECT_FLOAT_EQ(F.v[SSF_Agx], 1.0f);
    const float sec = 1 - 1.0f / 8;
    EXPECT_FLOAT_EQ(F.v[SSF_Dul], sec);  // gap 6: no convergence
    EXPECT_FLOAT_EQ(F.v[SSF_Vrt], 1 - 8.0f / 10);
    EXPECT_FLOAT_EQ(F.v[SSF_Axi], (1 - 1.0f / 18) * sec);
    EXPECT_EQ(F.gap2, 4);  // |6 - 2|
}

TEST(ShpStrCors, LeadingAxisAndPairs) {
    {
        // When only axis 2 has length, its bias is 1 and every other axis stays 0.
        float g[4] = {0, 0, 7, 0};
        oriBiases O;
        f_ShpStrCors(g, &O, 3);
        EXPECT_EQ(O.bias[2], 1.0f);
        EXPECT_EQ(O.bias[0], 0.0f);
    }
    {
        // Vertical 8, horizontal 4: dom 0.5, the pair of axis 0 with axis 2.
        float g[4] = {8, 0, 4, 0};
        oriBiases O;
        f_ShpStrCors(g, &O, 2);
        EXPECT_FLOAT_EQ(O.bias[0], 0.5f);
        EXPECT_FLOAT_EQ(O.bias[4], 1.0f);
        EXPECT_EQ(O.bias[6], 0.0f);
    }
    {
        // All four axes: the uniformity and three-axis measures are set.
        float g[4] = {1, 2, 3, 4};
        oriBiases O;
        f_ShpStrCors(g, &O, 4);
        EXPECT_FLOAT_EQ(O.bias[3], 1 - 3.0f / 4);
        EXPECT_FLOAT_EQ(O.bias[10], (1 - 3.0f / 10) * (1.0f / 4));
        EXPECT_FLOAT_EQ(O.bias[9], (2.0f / 4) * (1 - 1.0f / 2));
        EXPECT_FLOAT_EQ(O.bias[8], (1 - 3.0f / 7) * (1 - 2.0f / 3));  // a1 = 2, not 1
    }
}

TEST(ShpStrLenSpek, ShortestIsNotCounted) {
    Wk k;
    // The thresholds are midpoints between Peri/n and Peri/(n+1): 60 and 40 give 50, 40 and 30
    // give 35, 30 and 24 give 27. So 55, 36 and 34.9 each land in one slot. The shortest length,
    // 30, is not counted, and the sum is 3.
    k.W.Peri = 120;  // thresholds (60 + 40) / 2 = 50, (40 + 30) / 2 = 35, ...
    k.W.nsStr = 4;
    const float srt[4] = {55, 36, 34.9f, 30};
    f_ShpStrLenSpek(srt, &k.W);
    EXPECT_EQ(k.W.SpekLen[0], 1);
    EXPECT_EQ(k.W.SpekLen[1], 1);
    EXPECT_EQ(k.W.SpekLen[2], 1);  // (30 + 24) / 2 = 27
    int sum = 0;
    for (int j = 0; j < 10; ++j) sum += k.W.SpekLen[j];
    EXPECT_EQ(sum, 3);
}

// ---------------------------------------------------------------- arcs

TEST(ShpArc, FlatArcsGiveNotANumber) {
    // An all-zero curvature or direction gram has no share to compare. The test expects NaN for
    // the leading bias, 0 for the rest, and 255 as the drop index.
    float krv[SHPNKRV] = {}, srt[SHPNKRV];
    shpKrvBis1 K;
    f_ShpArcKrv(krv, srt, &K);
    EXPECT_TRUE(std::isnan(K.Obt));
    EXPECT_EQ(K.Acu, 0.0f);
    float q[8] = {};
    shpDirBis1 D;
    f_ShpArcDir(q, &D);
    EXPECT_TRUE(std::isnan(D.Rit));
    EXPECT_EQ(D.ixDrop, 255);
    EXPECT_EQ(D.Spd, 0.0f);
}

TEST(ShpArc, CurvatureAndDirectionBiases) {
    // The lengths 6 and 2 out of a total of 8 become shares of 0.75 and 0.25, kept in class order.
    // Bi2 is 1 - 0.25/0.75. The direction gram, by contrast, is sorted, so q[0] ends up at 0.45.
    float krv[SHPNKRV] = {0, 6, 0, 2, 0}, srt[SHPNKRV];
    shpKrvBis1 K;
    f_ShpArcKrv(krv, srt, &K);
    EXPECT_FLOAT_EQ(krv[1], 0.75f);  // shares in class order
    EXPECT_FLOAT_EQ(K.Bi2, 1 - 0.25f / 0.75f);
    float q[8] = {0.4f, 0, 0.45f, 0, 0.15f, 0, 0, 0};
    shpDirBis1 D;
    f_ShpArcDir(q, &D);
    EXPECT_FLOAT_EQ(D.Upp, 1 - 0.4f / 0.45f);  // sector 2 leads
    EXPECT_EQ(D.Rit, 0.0f);
    EXPECT_EQ(D.ixDrop, 1);  // 0.4 -> 0.15 is the steepest step
    EXPECT_FLOAT_EQ(q[0], 0.45f);
}

TEST(ShpArc, GramClassesAndSectors) {
    Wk k;
    attArc AArc;
    float Krv[3] = {0.05f, 0.25f, 0.5f};
    AArc.Geo.Krv = Krv;
    k.W.AArc = &AArc;
    k.W.bgArc = 0;
    k.W.nsArc = 3;
    for (int i = 0; i < 3; ++i) k.W.Arc.Len[i] = (float)(i + 1);
    const int codes[3] = {0, 2, 4};
    float gk[SHPNKRV] = {}, gd[8] = {};
    // The return value is the total length, 1 + 2 + 3 = 6. Curvature 0.25 puts length 2 into class
    // 1, and 0.5 puts length 3 into class 3. For the direction gram, the arc with code 2 is left
    // out because its curvature lies outside (0.3, 0.9), while code 4 with curvature 0.5 gets its
    // length of 3.
    EXPECT_FLOAT_EQ(f_ShpArcGram(k.W, codes, gk, gd), 6.0f);
    EXPECT_EQ(gk[0], 0.0f);  // 0.05 has no class
    EXPECT_EQ(gk[1], 2.0f);
    EXPECT_EQ(gk[3], 3.0f);
    EXPECT_EQ(gd[2], 0.0f);  // 0.25 is outside (0.3, 0.9)
    EXPECT_EQ(gd[4], 3.0f);
    // The stack array is detached from the arc record before the record goes out of scope.
    AArc.Geo.Krv = nullptr;
}

// ---------------------------------------------------------------- sides

TEST(ShpSides, MembershipExactlyAtTheLimit) {
    Wk k;
    bufShpSegTyp& B = k.W.Arc;
    B.n = 2;
    B.Len[0] = 10;
    B.Len[1] = 4;
    // Segment 0 sits at 0.5 in mem[0] and segment 1 at 0.6 in mem[4]. The arc rule excludes
    // exactly 0.5, so the choice is segment 1. The straight rule includes it, and segment 0 is the
    // longer one: 10 × 0.5 = 5.
    float mem[8] = {0.5f, 0, 0, 0, 0.6f, 0, 0, 0};  // side 0 of two segments
    prmShpSide P;
    xtrmFlt X;
    fff_ShpSidesBis1(&B, mem, &X, P);
    EXPECT_EQ(X.ix, 1);  // the arc at exactly 0.5 is out
    const float ori[2] = {1.57f, 1.57f};
    P.v[2] = 1.57f;
    fff_ShpSideStrBis1(&B, mem, ori, &X, P);
    EXPECT_EQ(X.ix, 0);  // the straight at exactly 0.5 is in and longer
    EXPECT_FLOAT_EQ(X.val, 5.0f);
}

TEST(ShpSides, TiltClasses) {
    struct Case {
        float w, e;  // west and east orientations (also north and south)
        int col;     // of the six values, -1 none
    };
    const Case cases[] = {
        {1.4f, 1.4f, 2}, {-1.4f, -1.4f, 3}, {-1.4f, 1.4f, 4},
        {1.4f, -1.4f, 5}, {0.03f, 1.4f, -1}, {0.03f, -0.04f, -1},
    };
    for (const Case& c : cases) {
        Wk k;
        k.W.Hgt = k.W.Wth = 10;
        k.W.bgStr = 0;
        // After assigning to the vector, OriStr is pointed at its data again below, because
        // assignment may move the storage. Sid maps the four straights to sides 0, 4, 2 and 5.
        k.oriStr = {c.e, 0, c.w, 0, c.w, c.e};  // E, N, W, S then north 4, south 5
        bufShpSegTyp& S = k.W.Str;
        const int sid[4] = {0, 4, 2, 5};
        for (int j = 0; j < 4; ++j) {
            S.Sid[j] = sid[j];
            S.LenSid[j] = 10;
        }
        prmShpSide P;
        shpStehnd St;
        shpLiegnd Li;
        k.W.OriStr = k.oriStr.data();
        f_ShpStehLieg(k.W, &St, &Li, P);
        EXPECT_FLOAT_EQ(St.v[0], 1.0f);
        EXPECT_FLOAT_EQ(Li.v[0], 1.0f);
        for (int i = 2; i < 6; ++i) {
            // Both sides leaning one way select column 2 or 3, and opposite leanings select 4 or
            // 5. An orientation near 0 on either side selects none. Column 0 is 1 in every case.
            EXPECT_EQ(St.v[i], i == c.col ? 1.0f : 0.0f) << c.w << " " << c.e << " col " << i;
            EXPECT_EQ(Li.v[i], i == c.col ? 1.0f : 0.0f) << c.w << " " << c.e << " col " << i;
        }
    }
}

TEST(ShpSides, NoStraightSidesNoStandingValues) {
    Wk k;
    shpStehnd St;
    shpLiegnd Li;
    // With n and nsStr left at their defaults there are no straight sides, and all six values stay
    // 0.
    f_ShpStehLieg(k.W, &St, &Li, prmShpSide());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(St.v[i], 0.0f);
        EXPECT_EQ(Li.v[i], 0.0f);
    }
}

TEST(ShpSides, ExtremeSegments) {
    Wk k;
    bufShpSegTyp& B = k.W.Str;
    k.Seg(&B, 0, 5, 9, 3.7f);
    k.Seg(&B, 1, 9, 1, 4.2f);
    k.Seg(&B, 2, 1, 5, 6.9f);
    sortFlt S[3];
    shpSeg1 t, b, l, r;
    // Top is the smallest row, so entry 2 at row 1. Bottom is the largest row, so entry 1 at row
    // 9. Left is the smallest column (entry 1) and right is the largest (entry 0). Lengths become
    // integers by truncation: 6.9 gives 6 and 3.7 gives 3.
    f_ShpSideAbs(S, &B, 3, &t, &b, &l, &r);
    EXPECT_EQ(t.ix, 2);
    EXPECT_EQ(t.len, 6);
    EXPECT_EQ(b.ix, 1);
    EXPECT_EQ(l.ix, 1);
    EXPECT_EQ(r.ix, 0);
    EXPECT_EQ(r.len, 3);
}

// ---------------------------------------------------------------- self-proximity

TEST(ShpAuto, CoincidentStraightsAndOpposedArcs) {
    Wk k;
    k.W.nsStr = 2;
    k.Seg(&k.W.Str, 0, 10, 10, 8);
    k.Seg(&k.W.Str, 1, 10, 10, 8);
    k.W.nsArc = 3;
    k.Seg(&k.W.Arc, 0, 20, 20, 5);
    k.Seg(&k.W.Arc, 1, 20, 20, 5);
    k.Seg(&k.W.Arc, 2, 60, 60, 5);  // far away
    k.W.bgArc = 0;
    k.dirArc = {0, 3.14159265f, 1, 0, 0, 0, 0, 0};
    k.W.DirArc = k.dirArc.data();
    shpAuto A;
    f_ShpAutoSeg(k.W, &A, prmShpAuto());
    // The two straights coincide, so their proximity is exp(0) = 1 and SprS = 1 - 1 = 0.
    EXPECT_FLOAT_EQ(A.SprS, 0.0f);  // proximity exp(0) = 1
    EXPECT_FLOAT_EQ(A.Rbns, 1.0f);
    EXPECT_EQ(A.nGrpStr, 1);
    // Arcs 0 and 1 are close to each other, arc 2 to nobody.
    EXPECT_NEAR(A.SprA, 1 - (2 + expf(-40 * sqrtf(2) / 5)) / 3, 1e-6);
    EXPECT_FLOAT_EQ(A.Xng, 1.0f);
    EXPECT_EQ(A.nGrpArc, 1);
    EXPECT_EQ(A.nOppArc, 2);  // each close arc with its partner
    EXPECT_EQ(A.nAlgArc, 0);
    // The directions 0 and π of the close pair are opposed, which counts twice in nOppArc. Etg
    // relates π minus π/2 to 1.58.
    EXPECT_NEAR(A.Etg, (3.14159265f - 1.5707964f) / 1.58f, 1e-4);
    EXPECT_EQ(A.Gri, 0.0f);
    EXPECT_EQ(A.Ort, 0.0f);
}

// ---------------------------------------------------------------- radii and stops

TEST(ShpRad, RissOfArcsAndStraights) {
    Wk k;
    k.W.nsArc = 2;
    k.W.nsStr = 1;
    k.W.Arc.n = 2;
    k.W.Str.n = 1;
    k.Seg(&k.W.Arc, 0, 0, 0, 1);
    k.Seg(&k.W.Arc, 1, 0, 12, 1);
    k.Seg(&k.W.Str, 0, 0, 6, 1);
    k.W.szSho = 20;
    k.W.Peri = 40;
    statMmm a = {-1, -1, -1}, s = {-1, -1, -1};
    shpRadMes M;
    // The arcs lie at columns 0 and 12 and the straight at column 6, so the pole falls at h = 6,
    // which is 6 from arc 1.
    f_ShpRad(&k.W, &M.pol, &a, &s);
    EXPECT_FLOAT_EQ(M.pol.h, 6.0f);
    EXPECT_FLOAT_EQ(k.W.Arc.Rad[1], 6.0f);
    f_ShpRadMes(k.W, a, s, &M);
    EXPECT_FLOAT_EQ(M.Riss, 1 - 6 / 6.001f);
    // The mean of the radii 6 and 0 is 3, divided by half of szSho (10), which gives 0.3.
    EXPECT_FLOAT_EQ(M.Rad, 3.0f / 10);  // m = (6 + 0) / 2, half 10
    // M = 6 against Q = 10: t = 7.5, no elongation; m = 3 below 0.66 x 6.
    EXPECT_EQ(M.Elo, 0.0f);
    EXPECT_EQ(M.Ron, 0.0f);
}

TEST(ShpRad, StopsAndAssertions) {
    Wk k;
    k.W.Arc.n = k.W.Str.n = 0;
    pos1 p;
    // With no arc and no straight, the pole and the part statistics have nothing to work on and
    // abort.
    EXPECT_ABORT(ff_ShpPoleSeg(k.W.Arc, k.W.Str, &p),
                 "ff_ShpPoleSeg: at least one segment must be present");
    attShp A;
    EXPECT_ABORT(f_ShpPartStat(&k.W, &A), "f_ShpPartStat: must have at least one segment");
    k.W.nsArc = 2;
    k.W.nsStr = 1;
    statMmm a = {NAN, NAN, NAN}, s = {1, 1, 1};
    shpRadMes M;
    // NaN minimum and mean statistics for arcs stop with a message that includes the arc count.
    EXPECT_STOP(f_ShpRadMes(k.W, a, s, &M), 1, "f_ShpRadMes: min/men: nan nan nan \\(nsArc 2\\)");
}
