// The statistics driver on a hand-filled descriptor space and feature record.
#include <gtest/gtest.h>

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Space/DESCPYRstat.h"
#include "testutil/TestUtil.h"

namespace {

// Copies every element of v into a in order; a must have room for v.size() values, and entries
// past that keep whatever they held.
void Set(float* a, const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); i++) a[i] = v[i];
}

// A 64 x 64 image of two pyramid levels. Every count starts at 0; level 0
// holds ridges, skeleton contours, radial signatures, scaffold and full
// partition arcs and straights, shapes; level 1 one bundle and nothing else.
struct Space {
    dimArchit A;
    gxyDESC G;
    features F;
    descStats S;
    Space() {
        const int sz[2] = {64, 64};
        i_Archit(&A, IMGSPCISPYR, sz, 2);
        m_DESCgxy(&G, A.Spc, 3);
        m_DescStats(&S);
        spcDESCAbs& B = G.ABS;
        for (int l = 0; l < 2; l++) {
            for (spcCNT* C : {&G.FLL.RRE.Rdg, &G.FLL.RRE.Riv, &G.FLL.RRE.Edg, &B.SKL})
                C->ACnt[l].nCnt = 0;
            B.RSG.ARsg[l].nRsg = 0;
            for (spcCVP* P : {&B.GST, &G.FLL.CVP}) {
                P->AArc[l].ntArc = 0;
                P->AStr[l].ntStr = 0;
            }
            B.SHP.AShp[l].nShp = 0;
            B.TTRG.ATtg[l].nTtg = 0;
            B.BNDG.AAtt[l].nBnd = 0;
        }
        attCnt& R = G.FLL.RRE.Rdg.ACnt[0];
        Set(R.Les, {0.2f, 0.4f, 0.9f});
        R.nCnt = 3;
        attCnt& K = B.SKL.ACnt[0];
        Set(K.Les, {0.5f, 0.25f});
        Set(K.Len, {30, 12});
        K.nCnt = 2;
        attRsg& Q = B.RSG.ARsg[0];
        Set(Q.rad, {8, 24});  // length scale (64 + 64) / 4 = 32
        Q.nRsg = 2;
        // Scaffold arcs: the dominance case of the saliency tests.
        attArc& Ag = B.GST.AArc[0];
        Set(Ag.Smo.Val, {2, 1, 3, -4});
        Set(Ag.Geo.Les, {0.03f, 0.25f, 0.5f, 1});
        Set(Ag.Len, {5, 40, 60, 90});
        Ag.ntArc = 4;
        attStr& Tg = B.GST.AStr[0];
        Set(Tg.Smo, {0.5f});
        Set(Tg.Geo.Les, {0.02f});  // below 0.04: no straight counts
        Set(Tg.Len, {7});
        Tg.ntStr = 1;
        // Only counts are set for the full partition: the test expects them to reach Num.Arc and
        // Num.Str unchanged, with no arc or straight attributes filled.
        G.FLL.CVP.AArc[0].ntArc = 6;
        G.FLL.CVP.AStr[0].ntStr = 5;
        attShp& H = B.SHP.AShp[0];
        Set(H.AreRel, {0.125f, 0.25f});
        Set(H.Ras.F[RAS_Rad], {0.4f, 0.6f});
        H.nShp = 2;
        attBndg& D = B.BNDG.AAtt[1];
        Set(D.Geom.Les, {0.7f});
        D.nBnd = 1;
        // Group threshold and mean distance are expected back as the first two entries of Grp3;
        // the third entry is left at 0.
        B.grp.thr = 0.5f;
        B.grp.meanDist = 0.75f;
        G.FLL.RRE.MaxCtrRR[1] = 91;
        G.FLL.RRE.MaxCtrEdg[0] = 92;

        // The boundary coverage goes on level 1 only, so the test can tell it apart from the shape
        // coverage on level 0 when it checks CvgLev.
        F.BON.CvgIns[1] = 0.375f;
        F.BON.NbonIns[1] = 4;
        F.BON.maxCvgIns = 0.375f;
        F.BON.levMaxCvgIns = 1;
        F.BON.Bon[0].nBon = 6;
        F.BON.Bon[0].ctPx = 321;
        F.BON.Bon[0].Ctr.max = 77;
        F.Crv.LCrv[1].ntPix[2] = 55;
        F.FLK.univ.ixMin = 3;
        F.FLK.univ.menG = 120;
        F.FLK.univ.ixMax = 250;
        B.SHP.cvg[0] = 0.375f;
        B.SHP.Nshp[0] = 2;
        B.SHP.cvgBest = 0.375f;
    }
    // Frees the statistics before the descriptor space, the reverse of their allocation; A is not
    // freed here.
    ~Space() {
        d_DescStats(S);
        d_DESCgxy(G);
    }
};

TEST(DescStats, FillsEverySetPerTypeAndLevel) {
    Space X;
    DESCstats(X.F, X.G, X.A.Spc, &X.S);
    const descStats& S = X.S;
    for (uint8_t n : {S.Max.nLev, S.Men.nLev, S.Mx2.nLev, S.Num.nLev, S.Num2.nLev, S.nLev})
        EXPECT_EQ(n, 2);

    // Mean of the ridge values: (0.2 + 0.4 + 0.9) / 3 = 0.5; the empty river set is expected to
    // give 0.
    EXPECT_FLOAT_EQ(S.Men.Rdg[0], 0.5f);
    EXPECT_EQ(S.Men.Riv[0], 0);
    // Skeleton: maximum value 0.5, mean (0.5 + 0.25) / 2 = 0.375, and Mx2 holds the longest
    // length, 30.
    EXPECT_FLOAT_EQ(S.Max.Skl[0], 0.5f);
    EXPECT_FLOAT_EQ(S.Men.Skl[0], 0.375f);
    EXPECT_FLOAT_EQ(S.Mx2.Skl[0], 30);
    // Radii are divided by the length scale 32: 8 and 24 give 0.25 and 0.75, so the maximum is
    // 0.75 and the mean 0.5, while Mx2 keeps the raw largest radius 24.
    EXPECT_FLOAT_EQ(S.Max.Rsg[0], 0.75f);
    EXPECT_FLOAT_EQ(S.Men.Rsg[0], 0.5f);
    EXPECT_FLOAT_EQ(S.Mx2.Rsg[0], 24);
    EXPECT_FLOAT_EQ(S.Max.ArcGst[0], 1);
    EXPECT_FLOAT_EQ(S.Mx2.ArcGst[0], 90);
    EXPECT_FLOAT_EQ(S.Mx2.StrGst[0], 7);
    // The shape maximum and mean come from the radial values 0.4 and 0.6, not from the relative
    // areas.
    EXPECT_FLOAT_EQ(S.Max.Shp[0], 0.6f);
    EXPECT_FLOAT_EQ(S.Men.Shp[0], 0.5f);
    EXPECT_FLOAT_EQ(S.Max.Bndg[1], 0.7f);
    EXPECT_EQ(S.Max.Bndg[0], 0);

    // Counts: the full partition in Arc/Str, the scaffold in ArcGst/StrGst.
    EXPECT_EQ(S.Num.Rdg[0], 3);
    EXPECT_EQ(S.Num.Skl[0], 2);
    EXPECT_EQ(S.Num.Rsg[0], 2);
    EXPECT_EQ(S.Num.Arc[0], 6);
    EXPECT_EQ(S.Num.Str[0], 5);
    EXPECT_EQ(S.Num.ArcGst[0], 4);
    EXPECT_EQ(S.Num.StrGst[0], 1);
    EXPECT_EQ(S.Num.Shp[0], 2);
    EXPECT_EQ(S.Num.Bndg[1], 1);
    EXPECT_EQ(S.Num2.Arc[0], 0);  // the second set stays as allocated

    // Dominance of smooth long scaffold arcs and straights.
    EXPECT_FLOAT_EQ(S.DomArc[0].men, -0.75f);
    EXPECT_FLOAT_EQ(S.DomArc[0].max, 1.5f);
    EXPECT_EQ(S.DomArc[0].ixMx, 2);
    // With no qualifying straight on level 0 and nothing at all on level 1, each record is all
    // zero, and index -1 marks that no maximum was found.
    for (const attDomF& D : {S.DomStr[0], S.DomArc[1], S.DomStr[1]}) {
        EXPECT_EQ(D.men, 0);
        EXPECT_EQ(D.max, 0);
        EXPECT_EQ(D.ixMx, -1);
    }

    // CvgLev follows the shape coverage on level 0; the boundary coverage on level 1 lands in
    // CvgBon instead.
    EXPECT_FLOAT_EQ(S.CvgLev[0], 0.375f);
    EXPECT_EQ(S.CvgLev[1], 0);
    EXPECT_EQ(S.CvgBon.Cov[1], 0.375f);
    EXPECT_EQ(S.CvgBon.Nin[1], 4);
    EXPECT_EQ(S.CvgBon.LevMx, 1);
    EXPECT_EQ(S.CvgShp.Cov[0], 0.375f);
    EXPECT_EQ(S.CvgShp.Nin[0], 2);
    EXPECT_EQ(S.Grp3[0], 0.5f);
    EXPECT_EQ(S.Grp3[1], 0.75f);
    EXPECT_EQ(S.Grp3[2], 0);
    // Flk3 takes the fleck universe's ixMin, menG and ixMax in that order.
    EXPECT_EQ(S.Flk3[0], 3);
    EXPECT_EQ(S.Flk3[1], 120);
    EXPECT_EQ(S.Flk3[2], 250);
    // The remaining scalars pass through one to one: nBon, the ridge count, ctPx, the edge pixels
    // of curve level 1, the two maxima set on the space and the contour maximum.
    EXPECT_EQ(S.NBon[0], 6);
    EXPECT_EQ(S.NRdg[0], 3);
    EXPECT_EQ(S.NpxBon[0], 321);
    EXPECT_EQ(S.NpxEdg[1], 55);
    EXPECT_EQ(S.MxRR[1], 91);
    EXPECT_EQ(S.MxEdg[0], 92);
    EXPECT_EQ(S.MxCtr[0], 77);
}

// bDISP is restored by hand after the checks; at 2 the driver prints its one-line banner, at 1 it
// prints nothing.
TEST(DescStats, PrintsOnlyWhenAsked) {
    Space X;
    const int keep = bDISP;
    bDISP = 2;
    EXPECT_EQ(kt::CaptureStdout([&] { DESCstats(X.F, X.G, X.A.Spc, &X.S); }), "DESCstats...done.\n");
    bDISP = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { DESCstats(X.F, X.G, X.A.Spc, &X.S); }), "");
    bDISP = keep;
}

}  // namespace
