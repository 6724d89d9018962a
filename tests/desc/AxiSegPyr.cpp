// Axial segment pyramid on a hand-filled contour space of two levels
// (64 x 64, 32 x 32): the fusion of pooled candidates into pattern lines
// (strongest first, the opening line not widened, strict absorption, the two
// divisors of the end points, refusals) and the whole pipeline with and
// without a persistence step.
#include "E_DESC/Axial/Space/AxiSegPyr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// One contour: position (along V, H), normalised length, orientation,
// straightness, first and last pixel (row, column), and a colour.
struct Cnt {
    float V, H, L, O, S;
    float r1, c1, r2, c2;
    float rgb;
};

struct SegImg {
    dimImgSpc D;
    spcDESCFll F;
    explicit SegImg(int nLev = 2) {
        const int szI[2] = {64, 64};
        i_DimPyr(&D, nLev, szI);
        m_DESCfll(&F, D);
        for (spcCNT* S : {&F.RRE.Rdg, &F.RRE.Riv, &F.RRE.Edg})
            for (int l = 0; l < nLev; l++) S->ACnt[l].nCnt = S->Ncnt[l] = 0;
        F.RRE.ntCnt = 0;
    }
    ~SegImg() { d_DESCfll(F); }
    SegImg(const SegImg&) = delete;
    SegImg& operator=(const SegImg&) = delete;

    spcCNT& Typ(int t) { return t == 0 ? F.RRE.Rdg : (t == 1 ? F.RRE.Riv : F.RRE.Edg); }
    // Appends a contour of type t to level l; returns its index.
    int Add(int t, int l, const Cnt& c) {
        attCnt& A = Typ(t).ACnt[l];
        const int k = A.nCnt;
        A.Pos.V[k] = c.V, A.Pos.H[k] = c.H;
        A.Les[k] = c.L, A.Ori[k] = c.O, A.Str[k] = c.S;
        A.Pts.P1[2 * k] = c.r1, A.Pts.P1[2 * k + 1] = c.c1;
        A.Pts.P2[2 * k] = c.r2, A.Pts.P2[2 * k + 1] = c.c2;
        A.RGB.R[k] = c.rgb, A.RGB.G[k] = c.rgb / 2, A.RGB.B[k] = c.rgb / 4;
        A.nCnt = A.Pos.nPos = Typ(t).Ncnt[l] = k + 1;
        F.RRE.ntCnt++;
        return k;
    }
};

struct Cands {
    psiArr P;
    explicit Cands(int n) {
        m_PsiArr(&P, n);
        i_PsiDscZhl(&P);
    }
    ~Cands() { d_PsiArr(P); }
    void Add(float psi, int lev, int typ, int ix) {
        P.Psi[P.nDsc] = psi, P.Lev[P.nDsc] = (uint8_t)lev, P.Typ[P.nDsc] = (uint8_t)typ;
        P.IxDsc[P.nDsc++] = ix;
    }
};

struct Line {
    patLin L;
    explicit Line(int n) { m_PatLin(&L, n); }
    ~Line() { d_PatLin(L); }
};

prmPsiFus Fus(float fctExt, float tolPix) {
    prmPsiFus P;
    P.fctExt = fctExt;
    P.tolPix = tolPix;
    return P;
}

// A vertical contour at across position h, half-extent atanh(L) along.
Cnt Vrt(float v, float h, float L) { return {v, h, L, 1.5f, 1.0f, 10, 20, 50, 21, 0.8f}; }

}  // namespace

TEST(AxiFus, NoCandidatesEmptiesTheLineOnly) {
    Quiet q;
    SegImg img;
    Cands c(1);
    Line l(2);
    l.L.Val[0] = 7;
    f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2));
    EXPECT_EQ(l.L.nLin, 0);
    EXPECT_EQ(l.L.Val[0], 7.0f);
    f_HorFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2));
    EXPECT_EQ(l.L.nLin, 0);
}

TEST(AxiFus, IdenticalCandidatesOpenTwoLinesStrongestFirst) {
    Quiet q;
    SegImg img;
    const float L = tanhf(0.25f);  // half-extent 0.25 with fctExt 1
    for (int i = 0; i < 3; i++) img.Add(0, 0, Vrt(0.5f, 0.5f, L));
    img.Typ(0).ACnt[0].Pts.P1[2] = 63;  // contour 1 starts on the last row
    Cands c(3);
    c.Add(0.7f, 0, 0, 2);
    c.Add(0.9f, 0, 0, 1);
    c.Add(0.8f, 0, 0, 0);
    Line l(3);
    f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2));
    // The strongest opens line 0 with its plain extent; the equal second is
    // not strictly inside and opens line 1, widened; the third lies inside it.
    ASSERT_EQ(l.L.nLin, 2);
    EXPECT_EQ(l.L.Val[0], 0.9f);
    EXPECT_EQ(l.L.Val[1], 0.8f);
    EXPECT_EQ(l.L.Typ[0], 1);
    EXPECT_EQ(l.L.Typ[1], 1);
    // Item 0 divides by (R - 1), later items by (R - 1 + 0.001).
    EXPECT_EQ(l.L.Pts.P1[0], 1.0f);
    EXPECT_EQ(l.L.Pts.P1[1], (float)(20 / 63.0));
    EXPECT_EQ(l.L.Pts.P2[2], (float)(50 / 63.001));
    EXPECT_EQ(l.L.Pts.P2[3], (float)(21 / 63.001));
    EXPECT_EQ(l.L.Rgb.R[0], 0.8f);
    EXPECT_EQ(l.L.Rgb.B[1], 0.2f);
    EXPECT_EQ(l.L.Lev[0], 0);  // the fusion leaves the level column alone
}

TEST(AxiFus, AcrossToleranceIsStrict) {
    Quiet q;
    SegImg img;
    // tolPix 2 on 64 columns: 1/32 across for level-0 lines.
    img.Add(1, 0, Vrt(0.5f, 0.5f, tanhf(0.25f)));
    img.Add(1, 0, Vrt(0.5f, 0.53125f, tanhf(0.1f)));  // at the tolerance: a line of its own
    img.Add(1, 0, Vrt(0.5f, 0.52f, tanhf(0.1f)));     // within it and inside: absorbed
    Cands c(3);
    c.Add(0.9f, 0, 1, 0);
    c.Add(0.8f, 0, 1, 1);
    c.Add(0.7f, 0, 1, 2);
    Line l(3);
    f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2));
    ASSERT_EQ(l.L.nLin, 2);
    EXPECT_EQ(l.L.Val[1], 0.8f);
    EXPECT_EQ(l.L.Typ[1], 2);
    bDISP = 4;
    std::string out = kt::CaptureStdout(
        [&] { f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2)); });
    EXPECT_NE(out.find("f_VrtFusDsc on 3 vrts (from 2 levels) "), std::string::npos) << out;
    EXPECT_NE(out.find("#fus 2 [0.67]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TolHor"), std::string::npos) << out;
}

TEST(AxiFus, HorizontalRunsAlongTheColumnsWithoutColours) {
    Quiet q;
    SegImg img;
    // Flat edges at row 0.5: the second is a third shorter and lies inside
    // the first's extent along the row; the third is 1/64 + a little away
    // across, beyond the rows' tolerance of 1/64 (tolPix 1).
    const Cnt a = {0.5f, 0.5f, tanhf(0.3f), 0.0f, 1.0f, 32, 10, 32, 50, 0.6f};
    Cnt b = a, d = a;
    b.L = tanhf(0.2f);
    d.L = tanhf(0.2f), d.V = 0.5f + 1.5f / 64;
    img.Add(2, 0, a);
    img.Add(2, 0, b);
    img.Add(2, 0, d);
    Cands c(3);
    c.Add(0.3f, 0, 2, 0);
    c.Add(0.2f, 0, 2, 1);
    c.Add(0.1f, 0, 2, 2);
    Line l(3);
    f_HorFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 1));
    ASSERT_EQ(l.L.nLin, 2);
    EXPECT_EQ(l.L.Val[1], 0.1f);
    EXPECT_EQ(l.L.Typ[0], 3);
    EXPECT_EQ(l.L.Pts.P2[1], (float)(50 / 63.0));
    EXPECT_EQ(l.L.Rgb.R[0], 0.0f);
    // Across tolerance 2 pixels takes the third in as well.
    f_HorFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2));
    EXPECT_EQ(l.L.nLin, 1);
}

TEST(AxiFusDeath, RefusesUnknownTypesAndTooSmallLines) {
    Quiet q;
    SegImg img;
    img.Add(0, 0, Vrt(0.5f, 0.5f, 0.5f));
    Cands c(2);
    c.Add(0.9f, 0, 0, 0);
    c.Add(0.8f, 0, 3, 0);
    Line l(2);
    EXPECT_STOP(f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2)), 1,
                "\\[f_VrtFusDsc\\] only RRE implemented not implemented yet");
    EXPECT_STOP(f_HorFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &l.L, Fus(1, 2)), 1,
                "\\[f_HorFusDsc\\] only RRE implemented");
    Line small(1);
    EXPECT_STOP(f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, c.P, &small.L, Fus(1, 2)), 1,
                "\\[f_VrtFusDsc\\] exceeds alloc 2 > 1");
    Cands far(1);
    far.Add(0.5f, 1, 0, 1 << 20);  // an index far beyond the level's columns
    EXPECT_STOP(f_VrtFusDsc(img.F.RRE, img.F.CVP, img.D, far.P, &l.L, Fus(1, 2)), 1,
                "outside the space");
}

namespace {

// The pipeline's records for one image.
struct Pipe {
    spcDESCAbs A;
    spcIXVdsc XV, XH;
    psiArr PV, PH;
    axiKleid K;
    explicit Pipe(SegImg& img) {
        A.SHP.nLev = img.D.nLev;  // no shapes: the fifth spaces stay empty
        m_AxiDscSel(&XV, img.F, A);
        m_AxiDscSel(&XH, img.F, A);
        m_PsiArr(&PV, img.F.RRE.ntCnt);
        m_PsiArr(&PH, img.F.RRE.ntCnt);
        m_AxiKleid(&K, img.F.RRE.ntCnt, 1);
    }
    ~Pipe() {
        d_AxiKleid(K);
        d_PsiArr(PH);
        d_PsiArr(PV);
        d_AxiDscSel(XH);
        d_AxiDscSel(XV);
    }
};

prmAxiSeg Seg() {
    prmAxiSeg P;
    P.minLesVrt = P.minLesHor = 0.4f;
    P.minOriVrt = 1.0f;
    P.maxOriHor = 0.25f;
    P.minStrVrt = P.minStrHor = 0.5f;
    return P;
}

prmPsiDet Det() {
    prmPsiDet P;
    P.tolPix[0] = 2;
    P.fctExt = 1;
    return P;
}

// Level 0: an upright ridge, a flat edge and a short river; level 1 repeats
// the ridge (leaning the other way) and the edge at the same place.
void Fill(SegImg* img) {
    img->Add(0, 0, {0.5f, 0.5f, 0.5f, 1.5f, 1.0f, 16, 32, 48, 32, 0.8f});
    img->Add(2, 0, {0.25f, 0.5f, 0.5f, 0.0f, 1.0f, 16, 16, 16, 48, 0.4f});
    img->Add(1, 0, {0.5f, 0.2f, 0.1f, 1.5f, 1.0f, 30, 12, 34, 12, 0.2f});
    img->Add(0, 1, {0.5f, 0.5f, 0.5f, -1.5f, 1.0f, 8, 16, 24, 16, 0.6f});
    img->Add(2, 1, {0.25f, 0.5f, 0.5f, 0.0f, 1.0f, 8, 8, 8, 24, 0.3f});
}

}  // namespace

TEST(AxiSegPsi, TwoLevelsWithPersistence) {
    Quiet q;
    SegImg img;
    Fill(&img);
    Pipe p(img);
    AXISEGPSI(img.F, img.D, 2, Seg(), Det(), Fus(1, 2), &p.XV, &p.XH, &p.PV, &p.PH, &p.K);
    // Identification, then persistence: level 0 set to 0, level 1 covered by half.
    EXPECT_EQ(p.XV.X[0].ntEnt, 2);
    EXPECT_EQ(p.XV.X[0].aIxv[0].Val[0], 0.0f);
    EXPECT_FLOAT_EQ(p.XV.X[0].aIxv[1].Val[0], 0.5f);
    EXPECT_EQ(p.XV.X[1].ntEnt, 0);  // the river is too short
    EXPECT_EQ(p.XH.X[2].ntEnt, 2);
    EXPECT_EQ(p.XH.X[0].ntEnt, 0);
    ASSERT_EQ(p.PV.nDsc, 2);
    EXPECT_EQ(p.PV.nLev, 2);
    // Equal extents: the level-1 ridge opens line 0, the level-0 ridge line 1.
    ASSERT_EQ(p.K.PatVrt.nLin, 2);
    EXPECT_FLOAT_EQ(p.K.PatVrt.Val[0], 0.5f);
    EXPECT_EQ(p.K.PatVrt.Val[1], 0.0f);
    EXPECT_EQ(p.K.PatVrt.Pts.P1[0], (float)(8 / 31.0));
    EXPECT_EQ(p.K.PatVrt.Pts.P1[2], (float)(16 / 63.001));
    EXPECT_EQ(p.K.PatVrt.Rgb.R[0], 0.6f);
    EXPECT_EQ(p.K.PatVrt.Typ[1], 1);
    ASSERT_EQ(p.K.PatHor.nLin, 2);
    EXPECT_EQ(p.K.PatHor.Typ[0], 3);
    EXPECT_FLOAT_EQ(p.K.PatHor.Val[0], 0.5f);
    EXPECT_EQ(p.K.PatHor.Pts.P2[1], (float)(24 / 31.0));
}

TEST(AxiSegPsi, OneLevelKeepsIdentificationValues) {
    Quiet q;
    SegImg img;
    Fill(&img);
    Pipe p(img);
    AXISEGPSI(img.F, img.D, 1, Seg(), Det(), Fus(1, 2), &p.XV, &p.XH, &p.PV, &p.PH, &p.K);
    // Level 1 is identified but not pooled.
    EXPECT_EQ(p.XV.X[0].Nent[1], 1);
    EXPECT_FLOAT_EQ(p.XV.X[0].aIxv[1].Val[0], -0.75f);
    ASSERT_EQ(p.PV.nDsc, 1);
    ASSERT_EQ(p.K.PatVrt.nLin, 1);
    EXPECT_FLOAT_EQ(p.K.PatVrt.Val[0], 0.75f);  // 0.5 x 1.5 x 1
    ASSERT_EQ(p.K.PatHor.nLin, 1);
    EXPECT_FLOAT_EQ(p.K.PatHor.Val[0], 0.5f);  // 0.5 x (1 - 0) x 1
    EXPECT_EQ(p.K.PatHor.Typ[0], 3);
}
