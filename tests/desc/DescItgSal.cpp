// Integration and saliency drivers on hand-filled contour spaces: only the
// level-0 contours reach the texture maps, the dominant cells and blobs lie
// where the contours are, and the blobs go through the box ensemble and the
// saliency file.
#include <gtest/gtest.h>

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Anf/DescItgr.h"
#include "E_DESC/Salncy/SalcAnf.h"
#include "E_DESC/Space/DESCPYRstat.h"
#include "E_DESC/UtilIO/DescSalIO.h"
#include "testutil/TestUtil.h"

namespace {

// A 128 x 128 image of two pyramid levels; windows of 16 pixels give a layer
// of 15 x 15 cells. Level 0 holds five ridge contours at every point of a
// grid over the top-left quarter; level 1 the same over the bottom-right
// quarter, which the integration must ignore.
struct Scene {
    dimArchit A;
    spcRRE R;
    spcDESCBin B;
    dimYtgLay L;
    dimYtgRast Rr;
    wkbItgr W;
    itgrDESC I;
    cntDens D;
    const int szI[2] = {128, 128};

    static void Place(attCnt* C, abnCntUni* U, float lo, float hi) {
        int n = 0;
        for (float v = lo; v <= hi + 1e-4f; v += 0.05f)
            for (float h = lo; h <= hi + 1e-4f; h += 0.05f)
                for (int k = 0; k < 5; k++) {
                    C->Pos.V[n] = v;
                    C->Pos.H[n] = h;
                    C->Les[n] = 0.5f;
                    C->Len[n] = 20;
                    C->Ctr[n] = 0.4f;
                    C->Gry[n] = 0.6f;
                    C->RGB.R[n] = C->RGB.G[n] = C->RGB.B[n] = 0.5f;
                    C->Ori[n] = 0;
                    U->Ori[n] = 2;
                    U->Len[n] = 4;
                    n++;
                }
        C->nCnt = C->Pos.nPos = U->n = n;
        C->menGry = 0.5f;
    }

    Scene() {
        i_Archit(&A, IMGSPCISPYR, szI, 2);
        m_RREPYR(&R, A.Spc, 0.4f);
        m_DESCbin(&B, A.Spc);
        for (int l = 0; l < 2; l++)
            for (spcCNT* S : {&R.Rdg, &R.Riv, &R.Edg}) S->ACnt[l].nCnt = S->ACnt[l].Pos.nPos = 0;
        for (int t = 0; t < 3; t++)
            for (int l = 0; l < 2; l++) B.CNT[t].U[l].n = 0;
        Place(&R.Rdg.ACnt[0], &B.CNT[DCS_Rdg].U[0], 0.05f, 0.4f);
        Place(&R.Rdg.ACnt[1], &B.CNT[DCS_Rdg].U[1], 0.6f, 0.95f);

        i0_DESCitg(&L, &Rr, &W, &I, 16, szI);
        m_WkbItgr(&W, L);
        bnumKolm K;
        bnumCntUni N;
        N.ori = 8;
        i_CntItgrNbin(&K, N);
        K.nBori = 4;
        m_DESCitg(&I, L, W, K);
        m_CntDens(&D, L.nRix);
    }
    ~Scene() {
        d_CntDens(D);
        d_DESCitg(I);
        d_WkbItgr(W);
        d_DESCbin(B);
        d_RREPYR(R);
    }
};

TEST(DescItg, SetUpOfLayerRasterAndRecords) {
    Scene X;
    EXPECT_EQ(X.L.szLay[0], 15);
    EXPECT_EQ(X.L.nRix, 225);
    EXPECT_EQ(X.Rr.nCel, 64);  // 8 x 8 raster cells
    EXPECT_EQ(X.I.szI[0], 128);
    EXPECT_EQ(X.I.szI[1], 128);
    EXPECT_EQ(X.I.Maps.nAll, 225);
    EXPECT_EQ(X.I.Kolm.Ori.nKol, 225);
    EXPECT_EQ(X.I.Blob.bAllo, 1);
    EXPECT_EQ(X.W.Blob.szLay[1], 15);

    dimYTG Y;
    rreRast R;
    itgrDESC J;
    i0_DESCitgrDim(&Y, &R, &J, 16, X.szI);
    EXPECT_EQ(Y.Lay.nRix, 225);
    EXPECT_EQ(Y.Rast.nCel, 64);
    EXPECT_EQ(J.szI[1], 128);
}

TEST(DescItg, OnlyLevelZeroContoursReachTheMaps) {
    Scene X;
    prmItgrOriTxt P;
    DESCitg(X.R, X.B, &X.W, &X.I, X.L, P, &X.D);
    const txcMaps& T = X.I.Maps;
    EXPECT_EQ(T.bExec, 1);
    // Layer cell (r, c) covers image rows 8 r .. 8 r + 15. The level-0 grid
    // covers rows and columns 6 .. 51; level 1 would start at row 77.
    int inside = 0;
    for (int r = 0; r < 15; r++)
        for (int c = 0; c < 15; c++) {
            const int k = r * 15 + c;
            if (r >= 9 || c >= 9) {
                EXPECT_EQ(T.Knt[k], 0) << r << " " << c;
                EXPECT_EQ(T.Saly[k], 0) << r << " " << c;
                EXPECT_EQ(T.Blk[k], 1) << r << " " << c;
            }
            if (T.Knt[k] > 3) {
                EXPECT_GT(T.Saly[k], 0) << r << " " << c;
                inside++;
            }
        }
    EXPECT_GE(inside, 9);
    // Every contour counts once in the orientation table per window it lies in.
    long ori = 0;
    for (int i = 0; i < X.I.Kolm.Ori.ntBin; i++) ori += X.I.Kolm.Ori.Kol[i];
    EXPECT_GE(ori, X.R.Rdg.ACnt[0].nCnt);
    // The dominant saliency cells, in image pixels, lie over the contours.
    const pixvRCf& S = X.D.SalImg;
    ASSERT_GT(S.Px.nPx, 0);
    for (int i = 0; i < S.Px.nPx; i++) {
        EXPECT_LT(S.Px.R[i], 64) << i;
        EXPECT_LT(S.Px.C[i], 64) << i;
        EXPECT_GT(S.Val[i], 0.01f) << i;
    }
}

TEST(DescSal, BlobsInLayerAndImageCoordinatesThenEnsembleAndFile) {
    Scene X;
    prmItgrOriTxt P;
    DESCitg(X.R, X.B, &X.W, &X.I, X.L, P, &X.D);
    salcZUSG Z;
    m_SalcZUSG(&Z, X.L.nRix);
    DESCsal(&X.W, &X.I, X.L, prmBlob(), &Z);

    EXPECT_GT(Z.Sts.Knt.max, 3);
    EXPECT_GT(Z.Sts.Knt.prpNoz, 0);
    EXPECT_LT(Z.Sts.Knt.prpNoz, 0.5f);
    ASSERT_GT(Z.BlobLay.ntBox, 0);
    ASSERT_EQ(Z.BlobImg.ntBox, Z.BlobLay.ntBox);
    int cnt = 0;
    for (int i = 0; i < Z.BlobLay.ntBox; i++) {
        if ((int)Z.BlobLay.Asp.Typ[i] != BLOBknt) continue;
        cnt++;
        EXPECT_LE(Z.BlobLay.Box.Bot[i], 8) << i;  // layer cells over the contours
        EXPECT_LE(Z.BlobLay.Box.Rit[i], 8) << i;
        EXPECT_GT(Z.BlobImg.Box.Bot[i], Z.BlobLay.Box.Bot[i]) << i;  // scaled to pixels
        EXPECT_LT(Z.BlobImg.Box.Bot[i], 90) << i;
    }
    EXPECT_GE(cnt, 1);
    // DESCsal leaves the shape boxes and the ensemble alone.
    EXPECT_EQ(Z.Shp.n, 0);
    EXPECT_EQ(Z.Ens.Box.nBox, 0);

    // The image blobs through the ensemble and its reduction.
    f_SalcCatBbxToEns(Z.BlobImg, Z.Shp, &Z.Ens);
    ASSERT_GE(Z.Ens.Box.nBox, 1);
    f_SalcEnsGlbToLoc(&Z.Ens, X.szI, 4);
    ASSERT_GE(Z.Ens.Loc.nEnt, 1);
    EXPECT_EQ(Z.Ens.Typ[Z.Ens.Loc.Ix[0]], BLOBknt);
    d_SalcZUSG(Z);
}

TEST(DescSalDeath, UnallocatedSaliencyAborts) {
    Scene X;
    salcZUSG Z;
    EXPECT_ABORT(DESCsal(&X.W, &X.I, X.L, prmBlob(), &Z), "DESCsal: Saliency not allocated\\.");
}

}  // namespace
