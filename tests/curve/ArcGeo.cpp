// Arc geometry of hand-made candidates: corner strength from the two halves,
// the border margin, arcs through the curve's start, and the per-arc
// utilities (colours, border flags, end directions, smoothness selection,
// length order).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"

#include "B_CURVE/Arc/Proc/Arc.h"
#include "BonLevel.h"
#include "CvpFill.h"

namespace {

// A workbench holding exactly one arc candidate (centre c, first a, last e).
struct OneCand {
    wkbCVP W;
    OneCand(int nPx, int c, int a, int e, int sz = 64) {
        m_ArcDet(&W.Arc, 4);
        W.Arc.nArc = 1;
        W.Arc.Ix[0] = (int16_t)c;
        W.Arc.IxSt[0] = (int16_t)a;
        W.Arc.IxEn[0] = (int16_t)e;
        W.Arc.Karc[0] = 0.5f;
        W.Arc.Spz[0] = 0.25f;
        W.Arc.Run[0] = 0.75f;
        W.nPx = nPx;
        W.szV = sz;
        W.szH = sz;
    }
    ~OneCand() { d_ArcDet(W.Arc); }
};

// Two axis-parallel legs meeting at the apex (20, 20): the first climbs from
// (20 + up, 20) with a side step of b1 columns outwards, the second runs to
// (20, 20 + right) with a step of b2 rows outwards. Each leg's amplitude is
// its step, each leg's length its run plus twice its step.
struct Legs {
    cvpb::Curve K;
    int apex = 0;
    Legs(int up, int b1, int right, int b2) {
        auto put = [&](int r, int c) {
            K.R.push_back((int16_t)r);
            K.C.push_back((int16_t)c);
        };
        int mid = up / 2;
        for (int r = 20 + up; r > 20 + mid; --r) put(r, 20);
        for (int s = 0; s <= b1; ++s) put(20 + mid, 20 - s);
        for (int s = b1; s >= 0; --s) put(20 + mid - 1, 20 - s);
        for (int r = 20 + mid - 2; r >= 20; --r) put(r, 20);
        apex = (int)K.R.size() - 1;
        int mc = right / 2;
        for (int c = 21; c < 20 + mc; ++c) put(20, c);
        for (int s = 0; s <= b2; ++s) put(20 - s, 20 + mc);
        for (int s = b2; s >= 0; --s) put(20 - s, 20 + mc + 1);
        for (int c = 20 + mc + 2; c <= 20 + right; ++c) put(20, c);
    }
};

class ArcGeo : public cvpt::Quiet {
  protected:
    void SetUp() override {
        cvpt::Quiet::SetUp();
        m_ArcAtt(&A, 16);
        i_ArcZhl(&A);
        P.minLenArc = 0;
    }
    void TearDown() override { d_ArcAtt(A); }
    attArc A;
    prmCvpChar P;
};

TEST_F(ArcGeo, CornerStrengthFromTheHalfAmplitudes) {
    struct Case {
        const char* name;
        int up, b1, right, b2;
        float am1, am2, eck;
    } cases[] = {
        {"both 0.2", 13, 1, 13, 1, 0.2f, 0.2f, 0.2f},
        {"one 0.4", 13, 1, 11, 2, 0.2f, 0.4f, 0.0f},
        {"flat halves", 15, 0, 15, 0, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Legs G(k.up, k.b1, k.right, k.b2);
        int n = (int)G.K.R.size();
        OneCand O(n, G.apex, 0, n - 1);
        i_ArcZhl(&A);
        f_ArcGeo(G.K.view(), P, O.W, &A);
        ASSERT_EQ(A.ntArc, 1);
        EXPECT_NEAR(A.Am1[0], k.am1, 1e-4);
        EXPECT_NEAR(A.Am2[0], k.am2, 1e-4);
        EXPECT_NEAR(A.Geo.Eck[0], k.eck, 1e-4);
        EXPECT_FLOAT_EQ(A.Len[0], 30);
        EXPECT_EQ(A.Org.Npx[0], n - 1);
        EXPECT_EQ(A.Geo.Krv[0], 0.5f);
        EXPECT_EQ(A.Geo.Spz[0], 0.25f);
        EXPECT_EQ(A.Geo.Run[0], 0.75f);
        EXPECT_EQ(A.Sz[0], 0);
    }
}

TEST_F(ArcGeo, HalvesOfTwoPixelsMakeAFullCorner) {
    cvpb::Curve K = cvpb::Block(20, 10, 10);
    OneCand O(76, 19, 18, 20);
    f_ArcGeo(K.view(), P, O.W, &A);
    ASSERT_EQ(A.ntArc, 1);
    EXPECT_EQ(A.Am1[0], 0);
    EXPECT_EQ(A.Am2[0], 0);
    EXPECT_FLOAT_EQ(A.Geo.Eck[0], 1);
    EXPECT_FLOAT_EQ(A.Len[0], 2);
    EXPECT_EQ(A.Org.IxPx[0], 18);
    EXPECT_EQ(A.Org.Npx[0], 2);
    // Chord midpoint (10.5, 28.5) truncated; apex above-right of it.
    EXPECT_EQ(A.Mid[0], 10);
    EXPECT_EQ(A.Mid[1], 28);
    EXPECT_NEAR(A.Dir[0], 3.14159265f / 4, 1e-5);
}

TEST_F(ArcGeo, MarginDropsCentresOnItUnlessBordersAreIncluded) {
    cvpb::Curve K = cvpb::Block(20, 3, 10);  // top corners on row 3
    wkbCVP W;
    m_ArcDet(&W.Arc, 4);
    W.Arc.nArc = 4;
    const int st[4] = {67, 10, 29, 48}, en[4] = {9, 28, 47, 66};
    for (int i = 0; i < 4; ++i) {
        W.Arc.Ix[i] = (int16_t)(19 * i);
        W.Arc.IxSt[i] = (int16_t)st[i];
        W.Arc.IxEn[i] = (int16_t)en[i];
    }
    W.nPx = 76;
    W.szV = W.szH = 64;
    P.bordMarg = 3;
    f_ArcGeo(K.view(), P, W, &A);
    ASSERT_EQ(A.ntArc, 2);
    EXPECT_EQ(A.Org.PosC[0], 38);
    EXPECT_EQ(A.Org.PosC[1], 57);
    P.bordMarg = 2;  // row 3 lies inside a margin of 2
    i_ArcZhl(&A);
    f_ArcGeo(K.view(), P, W, &A);
    EXPECT_EQ(A.ntArc, 4);
    P.bordMarg = 3;
    i_CVPbordIncl(&P);
    i_ArcZhl(&A);
    f_ArcGeo(K.view(), P, W, &A);
    EXPECT_EQ(A.ntArc, 4);
    d_ArcDet(W.Arc);
}

TEST_F(ArcGeo, ShortAndTwoSidedArcsAreDropped) {
    Legs G(13, 1, 13, 1);
    int n = (int)G.K.R.size();
    OneCand O(n, G.apex, 0, n - 1);
    P.minLenArc = 31.0f / 64;  // 30 pixel steps are too short
    f_ArcGeo(G.K.view(), P, O.W, &A);
    EXPECT_EQ(A.ntArc, 0);
    P.minLenArc = 30.0f / 64;
    f_ArcGeo(G.K.view(), P, O.W, &A);
    EXPECT_EQ(A.ntArc, 1);
    // Inner pixels above, on and below the chord: two thirds on one side
    // give a one-sidedness of 0.
    cvpb::Curve Z;
    const int zr[5] = {20, 19, 20, 21, 20};
    for (int i = 0; i < 5; ++i) {
        Z.R.push_back((int16_t)zr[i]);
        Z.C.push_back((int16_t)(20 + i));
    }
    OneCand S(5, 2, 0, 4);
    i_ArcZhl(&A);
    P.minLenArc = 0;
    f_ArcGeo(Z.view(), P, S.W, &A);
    EXPECT_EQ(A.ntArc, 0);
    Z.R[2] = 19;  // all three above: kept
    Z.R[3] = 19;
    f_ArcGeo(Z.view(), P, S.W, &A);
    EXPECT_EQ(A.ntArc, 1);
}

TEST_F(ArcGeo, EmptyWorkbenchAndCapacity) {
    cvpb::Curve K = cvpb::Block(20, 10, 10);
    OneCand O(76, 19, 10, 28);
    O.W.Arc.nArc = 0;
    O.W.nPx = 0;
    O.W.szV = -1;
    f_ArcGeo(K.view(), P, O.W, &A);  // skipped before any check
    EXPECT_EQ(A.ntArc, 0);
    P.bSkipEmpty = 0;
    EXPECT_ABORT(f_ArcGeo(K.view(), P, O.W, &A), "szV<0: i_CUPAszM\\?");
    O.W.szV = 64;
    EXPECT_STOP(f_ArcGeo(K.view(), P, O.W, &A), 1, "WKB.nPx=0. exited");
    O.W.nPx = 76;
    O.W.Arc.nArc = 1;
    A.ntArc = 16;
    EXPECT_STOP(f_ArcGeo(K.view(), P, O.W, &A), 1, "f_ArcGeo: nAll 16 too small \\(i_ArcZhl\\?\\)");
    attArc fresh;  // never emptied
    m_ArcAtt(&fresh, 4);
    EXPECT_STOP(f_ArcGeo(K.view(), P, O.W, &fresh), 1, "f_ArcGeo: nAll 4 too small");
    d_ArcAtt(fresh);
    O.W.Arc.IxEn[0] = 80;  // outside the curve
    A.ntArc = 0;
    EXPECT_STOP(f_ArcGeo(K.view(), P, O.W, &A), 1, "regl: c 19   nPxSg 71");
}

TEST_F(ArcGeo, AppendsAfterTheRowsThereAre) {
    cvpb::Curve K = cvpb::Block(20, 10, 10);
    K.R.insert(K.R.begin(), 5, 0);  // the curve starts at offset 5 of its store
    K.C.insert(K.C.begin(), 5, 0);
    crvAbsh v;
    v.R = K.R.data() + 5;
    v.C = K.C.data() + 5;
    v.af = 5;
    v.nPx = 76;
    v.ixCrv = 3;
    v.dth = 1;
    OneCand O(76, 0, 67, 9);
    A.ntArc = 2;
    f_ArcGeo(v, P, O.W, &A);
    ASSERT_EQ(A.ntArc, 3);
    EXPECT_EQ(A.Pos.nPos, 3);
    EXPECT_EQ(A.Org.IxPx[2], 72);
    EXPECT_EQ(A.Org.Npx[2], 18);
    EXPECT_EQ(A.Org.IxBon[2], 3);
    EXPECT_EQ(A.Org.Dpt[2], 1);
}

// ---- per-arc utilities ----
class ArcUtil : public cvpt::Quiet {
  protected:
    void SetUp() override {
        cvpt::Quiet::SetUp();
        m_ArcAtt(&A, 8);
        i_ArcZhl(&A);
    }
    void TearDown() override { d_ArcAtt(A); }
    void Put(int r, int c) {
        int i = A.ntArc++;
        A.Pts.P1[2 * i] = (int16_t)r;
        A.Pts.P1[2 * i + 1] = (int16_t)c;
        A.Pts.P2[2 * i] = (int16_t)(r + 1);
        A.Pts.P2[2 * i + 1] = (int16_t)c;
        A.Pts.P3[2 * i] = (int16_t)r;
        A.Pts.P3[2 * i + 1] = (int16_t)(c + 1);
    }
    attArc A;
};

TEST_F(ArcUtil, ColoursAreTheMeanOfTheThreeKeyPixels) {
    int size[2] = {4, 5};
    std::vector<uint8_t> rgb(4 * 5 * 3);
    for (int p = 0; p < 20; ++p) {
        rgb[3 * p] = (uint8_t)(10 * p);
        rgb[3 * p + 1] = 255;
        rgb[3 * p + 2] = (uint8_t)p;
    }
    Put(1, 2);  // pixels 7, 12, 8
    f_ArcAppc(rgb.data(), size, &A);
    EXPECT_FLOAT_EQ(A.RGB.R[0], 270.0f / 765);
    EXPECT_FLOAT_EQ(A.RGB.G[0], 1.0f);
    EXPECT_FLOAT_EQ(A.RGB.B[0], 27.0f / 765);
}

TEST_F(ArcUtil, BorderFlagsWithinFourPixels) {
    int size[2] = {20, 30};
    Put(3, 10);   // centre (3, 11): row below 4
    Put(4, 10);   // (4, 11): inside
    Put(16, 10);  // (16, 11): rows - 4
    Put(10, 25);  // (10, 26): columns - 4
    Put(10, 2);   // (10, 3): column below 4
    std::string out = kt::CaptureStdout([&] { f_ArcBord(&A, size); });
    EXPECT_EQ(out, "cBord 4 [0.80]\n");
    const uint8_t want[5] = {1, 0, 1, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(A.Bord[i], want[i]) << i;
}

TEST_F(ArcUtil, EndDirectionsWrapInsideTheirBoundary) {
    cvpl::Level L(32, 32);
    cvpl::Spans(&L.B, {10, 20});  // boundary 1: 10 .. 29
    cvpl::Walk K(40);
    for (int p = 0; p < 40; ++p) K.Ori3(p, 0);
    // Arc 0 inside: codes at 12 and 12 + 5 - 1.
    K.Ori3(12, 1);
    K.Ori3(16, 6);
    // Arc 1 through the start of boundary 1: 26 + 8 - 1 = 33 wraps to 13.
    K.Ori3(26, 7);
    K.Ori3(13, 2);
    K.Ori3(33, 7);  // the next boundary's code must not be read
    // Arc 2 with an undefined code.
    K.Ori3(20, 9);
    int f[3] = {12, 26, 20}, m[3] = {5, 8, 3};
    for (int i = 0; i < 3; ++i) {
        A.Org.IxPx[i] = f[i];
        A.Org.Npx[i] = m[i];
        A.Org.IxBon[i] = 1;
        A.AgF[i] = -1;
    }
    A.ntArc = 3;
    std::string out = kt::CaptureStdout([&] { f_ArcFins(L.B, K.W, &A); });
    EXPECT_FLOAT_EQ(A.AgF[0], 3.0f / 8);  // 1 - 6 = -5 -> 3
    EXPECT_FLOAT_EQ(A.AgF[1], 3.0f / 8);  // 7 - 2 = 5 -> -3
    EXPECT_EQ(A.AgF[2], -1);
    EXPECT_EQ(out,
              "  0 af   12 (nPx=  5) \n"
              "  1 af   26 (nPx=  8) \n"
              "  2 af   20 (nPx=  3) nan\n");
}

TEST_F(ArcUtil, SelectionAndLengthOrderBySmoothness) {
    const float len[5] = {10, 40, 20, 30, 50};
    const float smo[5] = {0.5f, 0.2f, 0.3f, 0.3f, 0.29f};
    for (int i = 0; i < 5; ++i) {
        Put(5, 5);
        A.Len[i] = len[i];
        A.Smo.Val[i] = smo[i];
    }
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { f_ArcIdfUsf(&A, prmArcIdf{0.3f}); });
    bDISP = 0;
    EXPECT_EQ(out, "f_ArcIdfUsf 1/5 [0.20]\n");
    const uint8_t sel[5] = {1, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(A.Sel.Sel[i], sel[i]);

    f_ArcOrdLen(&A, 0.3f);  // Smo >= 0.3: arcs 0, 2, 3
    ASSERT_EQ(A.nLon, 3);
    EXPECT_EQ(A.Sel.Ord[0], 3);
    EXPECT_EQ(A.Sel.Ord[1], 2);
    EXPECT_EQ(A.Sel.Ord[2], 0);
    f_ArcOrdLen(&A, 0.6f);
    EXPECT_EQ(A.nLon, 0);
    A.ntArc = 0;
    f_ArcOrdLen(&A, 0.0f);
    EXPECT_EQ(A.nLon, 0);
}

}  // namespace
