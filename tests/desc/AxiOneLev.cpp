// One-level axial steps: identification of vertical and horizontal segments
// (inclusive bounds, signed values, room of the output list) and the
// persistence of a level's segments against the level below (strictly inside
// the extent, strictly within the across tolerance, level 0 set to 0).
#include <gtest/gtest.h>

#include <vector>

#include "E_DESC/Axial/Proc/Hor1Lev.h"
#include "E_DESC/Axial/Proc/Vrt1Lev.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// Segment columns of one level.
struct Segs {
    std::vector<float> L, O, S, V, H;
    atzSegLOS los() {
        atzSegLOS v;
        v.Les = L.data(), v.Ori = O.data(), v.Str = S.data(), v.n = (int)L.size();
        return v;
    }
    atzSegPLS pls() {
        atzSegPLS v;
        v.V = V.data(), v.H = H.data(), v.Les = L.data(), v.Str = S.data(), v.n = (int)L.size();
        return v;
    }
};

struct List {
    ixvArr X;
    explicit List(int n) { m_IxvArr(&X, n); }
    ~List() { d_IxvArr(X); }
    // Every listed index with value v.
    void all(int n, float v) {
        for (int i = 0; i < n; i++) X.Ix[i] = i, X.Val[i] = v;
        X.nEnt = n;
    }
};

prmAxiSeg Bounds() {
    prmAxiSeg P;
    P.minLesVrt = P.minLesHor = 0.5f;
    P.minOriVrt = 1.0f;
    P.maxOriHor = 0.25f;
    P.minStrVrt = P.minStrHor = 0.5f;
    return P;
}

struct IdfCase {
    const char* name;
    float L, O, S;
    bool vrt, hor;         // selected as vertical, as horizontal
    float valVrt, valHor;  // values when selected
};

}  // namespace

TEST(AxiPrm, ConstructedToZero) {
    prmAxiSeg S;
    EXPECT_EQ(S.minLesVrt, 0.0f);
    EXPECT_EQ(S.minStrHor, 0.0f);
    prmPsiDet D;
    for (uint8_t t : D.tolPix) EXPECT_EQ(t, 0);
    EXPECT_EQ(D.fctExt, 0.0f);
}

TEST(AxiSegIdf, BoundsAreInclusiveAndValuesSigned) {
    Quiet q;
    const IdfCase cases[] = {
        {"all at the vertical bounds", 0.5f, 1.0f, 0.5f, true, false, 0.25f, 0},
        {"leaning the other way", 0.5f, -1.25f, 0.5f, true, false, -0.3125f, 0},
        {"length just short", 0.4999f, 1.5f, 1.0f, false, false, 0, 0},
        {"orientation just short of upright", 0.8f, 0.9999f, 1.0f, false, false, 0, 0},
        {"straightness just short", 0.8f, 1.5f, 0.4999f, false, false, 0, 0},
        {"flat at the bound", 0.5f, 0.25f, 0.5f, false, true, 0, 0.1875f},
        {"flat at the negative bound", 0.5f, -0.25f, 0.5f, false, true, 0, 0.3125f},
        {"just past the flat bound", 0.5f, 0.2501f, 0.5f, false, false, 0, 0},
        {"just past the negative flat bound", 0.5f, -0.2501f, 0.5f, false, false, 0, 0},
        {"flat but too short", 0.4999f, 0.0f, 1.0f, false, false, 0, 0},
        {"flat but curved", 1.0f, 0.0f, 0.4999f, false, false, 0, 0},
    };
    const int n = (int)(sizeof cases / sizeof cases[0]);
    Segs s;
    for (const IdfCase& c : cases) s.L.push_back(c.L), s.O.push_back(c.O), s.S.push_back(c.S);
    List v(n), h(n);
    f_VrtSegIdf(s.los(), &v.X, Bounds());
    f_HorSegIdf(s.los(), &h.X, Bounds());
    int iv = 0, ih = 0;
    for (int i = 0; i < n; i++) {
        const IdfCase& c = cases[i];
        if (c.vrt) {
            ASSERT_LT(iv, v.X.nEnt) << c.name;
            EXPECT_EQ(v.X.Ix[iv], i) << c.name;
            EXPECT_FLOAT_EQ(v.X.Val[iv], c.valVrt) << c.name;
            iv++;
        }
        if (c.hor) {
            ASSERT_LT(ih, h.X.nEnt) << c.name;
            EXPECT_EQ(h.X.Ix[ih], i) << c.name;
            EXPECT_FLOAT_EQ(h.X.Val[ih], c.valHor) << c.name;
            ih++;
        }
    }
    EXPECT_EQ(v.X.nEnt, iv);
    EXPECT_EQ(h.X.nEnt, ih);
}

TEST(AxiSegIdf, EmptyLevelAndMessages) {
    Quiet q;
    Segs s;
    List v(1);
    v.X.nEnt = 5;
    f_VrtSegIdf(s.los(), &v.X, Bounds());
    EXPECT_EQ(v.X.nEnt, 0);
    s.L = {0.5f}, s.O = {1.0f}, s.S = {0.5f};
    bDISP = 3;
    EXPECT_EQ(kt::CaptureStdout([&] { f_VrtSegIdf(s.los(), &v.X, Bounds()); }),
              "f_VrtSegIdf [   1 segs] minLesVrt 0.50: vrt   1 [1.00]\n");
    EXPECT_EQ(kt::CaptureStdout([&] { f_HorSegIdf(s.los(), &v.X, Bounds()); }),
              "f_HorSegIdf [   1 segs] minLesHor 0.50: hor   0 [0.00]\n");
}

TEST(AxiSegIdfDeath, MoreSelectedThanTheListHolds) {
    Quiet q;
    Segs s;
    s.L = {1, 1, 1}, s.O = {1.5f, 0.1f, -1.5f}, s.S = {1, 1, 1};
    List v(1);
    EXPECT_ABORT(f_VrtSegIdf(s.los(), &v.X, Bounds()), "c<=zIxs->nAll");
    List h(0);
    EXPECT_ABORT(f_HorSegIdf(s.los(), &h.X, Bounds()), "c<=zIxs->nAll");
}

namespace {

// Level 1 of 64 x 64 pixels, tolPix 2 (tolerance 1/32), fctExt 1. The upper
// segment at (0.5, 0.5) with length 0.5 spans 0 .. 1 along its line. Lower
// segments as (along, across, length): inside (adds 0.5), shorter and a little
// off (adds 0.25), touching the low end, touching the high end, exactly at
// the tolerance across: 0.75 in all.
const float kLower[5][3] = {{0.5f, 0.5f, 0.5f},
                            {0.6f, 0.51f, 0.25f},
                            {0.25f, 0.5f, 0.5f},
                            {0.75f, 0.5f, 0.5f},
                            {0.5f, 0.53125f, 0.5f}};

prmPsiDet Tol2() {
    prmPsiDet P;
    P.tolPix[0] = 2;
    P.tolPix[1] = 2;
    P.fctExt = 1;
    return P;
}

// Vertical: along = V, across = H; the horizontal twin swaps the columns.
void Place(Segs* s, const float (*segs)[3], int n, bool vrt) {
    for (int i = 0; i < n; i++) {
        s->V.push_back(vrt ? segs[i][0] : segs[i][1]);
        s->H.push_back(vrt ? segs[i][1] : segs[i][0]);
        s->L.push_back(segs[i][2]);
        s->S.push_back(1);
    }
}

}  // namespace

TEST(AxiPsiDet, SumOfCoveredHalfLengthsBothDirections) {
    Quiet q;
    const float upper[1][3] = {{0.5f, 0.5f, 0.5f}};
    for (bool vrt : {true, false}) {
        Segs lo, up;
        Place(&lo, kLower, 5, vrt);
        Place(&up, upper, 1, vrt);
        List xl(5), xu(1);
        xl.all(5, 0.7f);
        xu.all(1, 0.9f);
        int size[2] = {64, 64};
        if (vrt)
            f_VrtPsiDet(lo.pls(), up.pls(), &xl.X, &xu.X, 1, size, Tol2());
        else
            f_HorPsiDet(lo.pls(), up.pls(), &xl.X, &xu.X, 1, size, Tol2());
        EXPECT_FLOAT_EQ(xu.X.Val[0], 0.75f) << (vrt ? "vertical" : "horizontal");
        for (int k = 0; k < 5; k++) EXPECT_EQ(xl.X.Val[k], 0.0f) << k;  // level 0 has no level below
    }
}

TEST(AxiPsiDet, OnlyListedSegmentsCountAndTheToleranceFollowsTheLevel) {
    Quiet q;
    Segs lo, up;
    Place(&lo, kLower, 5, true);
    const float upper[2][3] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.25f}};
    Place(&up, upper, 2, true);
    List xl(5), xu(2);
    xl.all(5, 0.7f);
    xl.X.Ix[0] = 1;  // the list holds segments 1 and 4 only
    xl.X.Ix[1] = 4;
    xl.X.nEnt = 2;
    xu.all(2, 0.9f);
    // Level 2 of 32 columns: tolerance 2/32, so segment 4 lies within it; the
    // lower level keeps its values above level 1.
    int size[2] = {32, 32};
    f_VrtPsiDet(lo.pls(), up.pls(), &xl.X, &xu.X, 2, size, Tol2());
    EXPECT_FLOAT_EQ(xu.X.Val[0], 0.25f + 0.5f);
    // The shorter upper segment spans 0.25 .. 0.75: segment 1 ends inside it.
    EXPECT_FLOAT_EQ(xu.X.Val[1], 0.125f / 0.25f);
    EXPECT_EQ(xl.X.Val[0], 0.7f);
    // The horizontal twin takes its tolerance from the rows.
    Segs loH, upH;
    Place(&loH, kLower, 5, false);
    Place(&upH, upper, 1, false);
    List hl(5), hu(1);
    hl.all(5, 0);
    hu.all(1, 0);
    int tall[2] = {32, 64};  // 2/32 across: segment 4 counts
    f_HorPsiDet(loH.pls(), upH.pls(), &hl.X, &hu.X, 1, tall, Tol2());
    EXPECT_FLOAT_EQ(hu.X.Val[0], 1.25f);
    int wide[2] = {64, 32};
    f_HorPsiDet(loH.pls(), upH.pls(), &hl.X, &hu.X, 1, wide, Tol2());
    EXPECT_FLOAT_EQ(hu.X.Val[0], 0.75f);
}

TEST(AxiPsiDetDeath, LevelZeroHasNoLevelBelow) {
    Quiet q;
    Segs s;
    List a(1), b(1);
    a.all(0, 0);
    b.all(0, 0);
    int size[2] = {64, 64};
    EXPECT_ABORT(f_VrtPsiDet(s.pls(), s.pls(), &a.X, &b.X, 0, size, Tol2()), "lev>0");
    EXPECT_ABORT(f_HorPsiDet(s.pls(), s.pls(), &a.X, &b.X, 0, size, Tol2()), "lev>0");
    EXPECT_STOP(f_VrtPsiDet(s.pls(), s.pls(), &a.X, &b.X, 10, size, Tol2()), 1,
                "f_VrtPsiDet: lev 10 above 9");
}
