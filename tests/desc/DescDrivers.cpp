// Integration, saliency and statistics drivers after an extraction of a
// generated image, and the side files of that run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "D_SHAPE/Abst/Proc/SHP1LEV.h"
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Anf/DescItgr.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Salncy/SalcAnf.h"
#include "E_DESC/Space/DESCPYR.h"
#include "E_DESC/Space/DESCPYRstat.h"
#include "E_DESC/UtilIO/DescSalIO.h"
#include "programs/DemoScene.h"
#include "testutil/TestUtil.h"

namespace {

// One image through the extraction, the binning, the integration, the
// saliency and the statistics, in the documented order.
struct DrvRun {
    std::vector<uint8_t> img;
    dimArchit A;
    prmFEXT P;
    prmFDSC D;
    speicher Sp;
    std::unique_ptr<features> F = std::make_unique<features>();
    std::unique_ptr<wkbFeat> W = std::make_unique<wkbFeat>();
    std::unique_ptr<gxyDESC> G = std::make_unique<gxyDESC>();
    bnumDESC N;
    spcDESCBin B;
    dimYtgLay L;
    dimYtgRast R;
    wkbItgr Wi;
    itgrDESC I;
    salcZUSG Z;
    descStats S;

    DrvRun() {
        const int keepDisp = bDISP, keepMem = bDISPmem;
        bDISP = 0;
        bDISPmem = 0;
        img = kt_scene::Scene(96, 128, 7, 9);
        A.nLev = 3;
        A.szI[0] = 96;
        A.szI[1] = 128;
        A.typ = IMGSPCISPYR;
        i_FEATxtr(&A);
        m_SPCH(&Sp, A.Spc);
        m_FEATxtr(F.get(), &Sp, A.Spc, P.Flkm);
        m_FeatWkb(W.get(), A.Spc, &Sp);
        m_DESCgxy(G.get(), A.Spc, P.Flkm.depth);
        F->ISP.RGB[0] = img.data();
        DESCxtr(F.get(), W.get(), G.get(), A, P, D);

        i_DESCBin(&N);
        m_DESCbin(&B, A.Spc);
        DESCbin(*G, &B, A.Spc, N.Dtyp);

        i0_DESCitg(&L, &R, &Wi, &I, D.Ytg.sizWin, A.szI);
        m_WkbItgr(&Wi, L);
        bnumKolm K;
        i_CntItgrNbin(&K, N.Dtyp.CntUni);
        K.nBori = 4;  // the four orientation axes
        m_DESCitg(&I, L, Wi, K);
        m_SalcZUSG(&Z, L.nRix);
        DESCitg(G->FLL.RRE, B, &Wi, &I, L, D.ItgrOriTxt, &Z.Dens);
        DESCsal(&Wi, &I, L, D.Blob, &Z);
        f_ShpSpcBxToOut(F->BON, G->ABS.SHP, &Z.Shp);
        f_SalcCatBbxToEns(Z.BlobImg, Z.Shp, &Z.Ens);
        f_SalcEnsGlbToLoc(&Z.Ens, A.szI, 4);

        m_DescStats(&S);
        DESCstats(*F, *G, A.Spc, &S);
        bDISP = keepDisp;
        bDISPmem = keepMem;
    }
    ~DrvRun() {
        const int keepMem = bDISPmem;
        bDISPmem = 0;
        d_DescStats(S);
        d_SalcZUSG(Z);
        d_DESCitg(I);
        d_WkbItgr(Wi);
        d_DESCbin(B);
        F->ISP.RGB[0] = nullptr;
        d_DESCgxy(*G);
        d_FeatWkb(*W);
        d_FEATxtr(*F);
        d_SPCH(Sp);
        bDISPmem = keepMem;
    }
};

TEST(DescDrivers, StatisticsPerTypeAndLevel) {
    DrvRun r;
    const descStats& S = r.S;
    const gxyDESC& G = *r.G;
    for (uint8_t n : {S.Max.nLev, S.Men.nLev, S.Mx2.nLev, S.Num.nLev, S.Num2.nLev, S.nLev})
        EXPECT_EQ(n, 3);
    int full = 0, gst = 0;
    for (int l = 0; l < 3; l++) {
        // The scaffold in ArcGst/StrGst, the full partition in Arc/Str.
        EXPECT_EQ(S.Num.ArcGst[l], G.ABS.GST.AArc[l].ntArc) << l;
        EXPECT_EQ(S.Num.StrGst[l], G.ABS.GST.AStr[l].ntStr) << l;
        EXPECT_EQ(S.Num.Arc[l], G.FLL.CVP.AArc[l].ntArc) << l;
        EXPECT_EQ(S.Num.Str[l], G.FLL.CVP.AStr[l].ntStr) << l;
        full += S.Num.Arc[l] + S.Num.Str[l];
        gst += S.Num.ArcGst[l] + S.Num.StrGst[l];
        EXPECT_EQ(S.Num.Skl[l], G.ABS.SKL.ACnt[l].nCnt) << l;
        EXPECT_EQ(S.Num.Shp[l], G.ABS.SHP.AShp[l].nShp) << l;
        EXPECT_EQ(S.NRdg[l], G.FLL.RRE.Rdg.ACnt[l].nCnt) << l;
        EXPECT_EQ(S.NBon[l], r.F->BON.Bon[l].nBon) << l;

        // Dominance: no product above 0 gives (mean, 0, -1); otherwise the
        // maximum is Smo x Les of a scaffold arc of Les 0.04 or more.
        const attArc& C = G.ABS.GST.AArc[l];
        const attDomF& D = S.DomArc[l];
        if (C.ntArc == 0) {
            EXPECT_EQ(D.men, 0) << l;
            EXPECT_EQ(D.max, 0) << l;
            EXPECT_EQ(D.ixMx, -1) << l;
        }
        if (D.ixMx < 0) {
            EXPECT_EQ(D.max, 0) << l;
        } else {
            ASSERT_LT(D.ixMx, C.ntArc) << l;
            EXPECT_GE(C.Geo.Les[D.ixMx], 0.04f) << l;
            EXPECT_EQ(D.max, C.Smo.Val[D.ixMx] * C.Geo.Les[D.ixMx]) << l;
        }
    }
    EXPECT_GT(gst, 0);
    EXPECT_GT(full, gst);  // this image's scaffold leaves out arcs and straights
    EXPECT_EQ(S.Grp3[2], 0);
}

TEST(DescDrivers, IntegrationAndSaliencyOfTheRun) {
    DrvRun r;
    EXPECT_EQ(r.I.Maps.bExec, 1);
    long knt = 0;
    for (int k = 0; k < r.L.nRix; k++) knt += r.I.Maps.Knt[k];
    EXPECT_GT(knt, 0);
    EXPECT_EQ(r.Z.BlobImg.ntBox, r.Z.BlobLay.ntBox);
    EXPECT_EQ(r.Z.Shp.n, r.G->ABS.SHP.ntShp);
    ASSERT_GT(r.Z.Ens.Box.nBox, 0);
    ASSERT_GT(r.Z.Ens.Loc.nEnt, 0);
    // The local list starts with the box of the largest coverage.
    float mx = 0;
    for (int i = 0; i < r.Z.Ens.Box.nBox; i++) mx = std::max(mx, r.Z.Ens.Cvg[i]);
    EXPECT_EQ(r.Z.Ens.Cvg[r.Z.Ens.Loc.Ix[0]], mx);
}

TEST(DescDrivers, SideFilesOfTheRun) {
    DrvRun r;
    // Saliency file: read back into fresh records and written again, the
    // bytes are the same.
    std::string p = kt::TempPath("run.slc");
    si_DescSal(r.S, r.Z, p.c_str());
    salcZUSG Z;
    m_SalcZUSG(&Z, r.L.nRix);
    descStats S;
    m_DescStats(&S);
    li_DescSal(&S, &Z, p.c_str());
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(Z.Ens.Loc.nEnt, r.Z.Ens.Loc.nEnt);
    EXPECT_EQ(S.Num.ArcGst[0], r.S.Num.ArcGst[0]);
    std::string q = kt::TempPath("again.slc");
    si_DescSal(S, Z, q.c_str());
    EXPECT_EQ(kt::ReadBytes(q), kt::ReadBytes(p));
    d_DescStats(S);
    d_SalcZUSG(Z);

    // Bookkeeping file: the curve organisation of every level comes back.
    imgZug zug;
    std::string u = kt::TempPath("run.utz");
    si_DescUtsz(r.A, *r.G, zug, u.c_str());
    auto G = std::make_unique<gxyDESC>();
    m_DESCgxy(G.get(), r.A.Spc, 3);
    dimArchit A;
    li_DescUtsz(&A, G.get(), &zug, u.c_str());
    EXPECT_EQ(A.nLev, 3);
    for (int l = 0; l < 3; l++) {
        const cvpOgz& O = G->FLL.CVP.Ogz[l];
        const cvpOgz& X = r.G->FLL.CVP.Ogz[l];
        ASSERT_EQ(O.nCrv, X.nCrv) << l;
        for (int k = 0; k < O.nCrv; k++) {
            EXPECT_EQ(O.ixBon[k], X.ixBon[k]) << l;
            EXPECT_EQ(O.nArc[k], X.nArc[k]) << l;
        }
    }
    d_DESCgxy(*G);

    // Keypoint file: one count per level, the skeleton contours of the level.
    std::string k = kt::TempPath("run.kpts");
    si_DescKpts(r.A, r.G->ABS, *r.W, k.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(k);
    size_t at = 4, bytes = 8;
    for (int l = 0; l < 3; l++) {
        const int m = r.G->ABS.SKL.ACnt[l].nCnt;
        ASSERT_LE(at + 4, b.size());
        EXPECT_EQ(kt::I32At(b, at), m) << l;
        at += 4 + 24 * (size_t)m;
        bytes += 4 + 24 * (size_t)m;
    }
    EXPECT_EQ(b.size(), bytes);
    EXPECT_EQ(kt::I32At(b, b.size() - 4), 55555);
}

}  // namespace
