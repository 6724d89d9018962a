/*
 * Integrates level-0 contours over the texture layer, finds saliency blobs and summarises the
 * descriptors per level. DESCitg rasterises the level-0 ridge, river and edge contours, counts
 * them per layer cell, integrates them with the level-0 unary bins, then derives saliency,
 * orientation alignment, dominance and density. DESCsal works on the maps DESCitg left in I, so it
 * must run after it. DESCstats reads features and gxyDESC and fills descStats for Dim.nLev levels;
 * its helpers turn negative counts into no items.
 */
#include "E_DESC/Space/DESCPYRstat.h"

#include <cstdio>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Itgr/Blob/BlobExtr.h"
#include "A_CONT/Itgr/Proc/CNTITGR1LEV.h"
#include "A_CONT/Itgr/Util/CntItgrUtil.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// ---------------------------------------------------------------- integration

void DESCitg(spcRRE R, spcDESCBin B, wkbItgr* W, itgrDESC* I, dimYtgLay L, prmItgrOriTxt P,
             cntDens* D) {
    if (bDISP > 0) DispPhs("DESCitg");
    // Only level 0 of each contour kind is integrated, paired in U with the unary bins of the same
    // level.
    attRRE A;
    A.Rdg = R.Rdg.ACnt[0];
    A.Riv = R.Riv.ACnt[0];
    A.Edg = R.Edg.ACnt[0];
    CNTYRAST(A, &W->Rast);
    CNTYMnumRaw(W->Rast, I->Maps.Knt, I->Maps.szLay);
    CNTYMnumMof(I->Maps.Knt, I->Maps.szLay, I->Maps.Blk, I->Maps.KntDom);
    rastMapIxs M;
    // The raster index map is built from the ridge raster, lives only for CNTITGRexec and is freed
    // right after it.
    m_RastMap(W->Rast.Rrdg, &M);
    abnRREuni U;
    U.Rdg = B.CNT[DCS_Rdg].U[0];
    U.Riv = B.CNT[DCS_Riv].U[0];
    U.Edg = B.CNT[DCS_Edg].U[0];
    CNTITGRexec(A, U, L, W->Rast, &I->Kolm, &I->Maps, &M);
    d_RastMap(M);
    // Saliency runs over L.nRix layer rows; orientation alignment uses the counts and the
    // orientation columns of Kolm. Dominance must be set before the density reads the maps.
    CNTITGRsaly(&I->Maps, L.nRix);
    f_KolmOriAly(I->Maps.Knt, P, I->Kolm.Ori, &I->Maps.MOBS);
    CNTDNSDOM(&I->Maps);
    CNTDENS(I->Maps, L, D);
}

// ---------------------------------------------------------------- saliency

void DESCsal(wkbItgr* W, itgrDESC* I, dimYtgLay L, prmBlob P, salcZUSG* Z) {
    // The map statistics take the orientation column count from I->Kolm.Ori.nKol. Blobs are found
    // in layer coordinates, then carried into image coordinates through L.
    u_Assert(Z->bAll, "DESCsal: Saliency not allocated.");
    f_CntTxtAlyMaps(I->Maps, I->Kolm.Ori.nKol, &Z->Sts);
    BLOBORI(I->Maps, &W->Blob, P, &I->Blob, &Z->BlobLay);
    f_BlobOutLayToImg(Z->BlobLay, L, &Z->BlobImg);
    if (bDISP > 2)
        printf("DESCsal completed. ntBox %d (%d)\n", Z->BlobLay.ntBox, Z->BlobImg.ntBox);
}

// ---------------------------------------------------------------- statistics

namespace {

// Maximum and mean of v[0..n-1] (0 and 0 for no items).
void maxMean(const float* v, int n, float* mx, float* men) {
    attVbyF V;
    f_AttVaribyF(v, n, &V);
    *mx = V.max;
    *men = V.men;
}

// A count that was never set (-1) holds no items.
int items(int n) { return n > 0 ? n : 0; }

// Like maxMean, but the mean is dropped.
float maxOf(const float* v, int n) {
    attVbyF V;
    f_AttVaribyF(v, n, &V);
    return V.max;
}

}  // namespace

// n is bounded by NLEVS because the featCoverage arrays hold NLEVS levels; only the first n are
// copied on. A null NBon is taken as statistics not allocated.
void DESCstats(features F, gxyDESC G, dimImgSpc Dim, descStats* S) {
    const char* src = "DESCstats";
    const int n = Dim.nLev;
    if (bDISP > 1) printf("DESCstats...");
    u_Check(n >= 1 && n <= NLEVS, "%s: nLev %d outside 1..%d\n", src, n, NLEVS);
    u_Check(S->NBon != nullptr, "%s: statistics not allocated\n", src);

    // The boundary and shape coverage records keep the layout of featCoverage.
    featCoverage C;
    // All NLEVS entries are filled, though cpy_FeatCoverage passes on only n.
    for (int l = 0; l < NLEVS; l++) {
        C.Cov[l] = F.BON.CvgIns[l];
        C.Nin[l] = F.BON.NbonIns[l];
    }
    C.CovMx = F.BON.maxCvgIns;
    C.LevMx = F.BON.levMaxCvgIns;
    cpy_FeatCoverage(&S->CvgBon, C, (uint8_t)n);
    // The same record is reused for the shapes; every field read by the copy is overwritten.
    const spcSHP& H = G.ABS.SHP;
    for (int l = 0; l < NLEVS; l++) {
        C.Cov[l] = H.cvg[l];
        C.Nin[l] = H.Nshp[l];
    }
    C.CovMx = H.cvgBest;
    C.LevMx = H.levBest;
    cpy_FeatCoverage(&S->CvgShp, C, (uint8_t)n);

    S->Grp3[0] = G.ABS.grp.thr;
    S->Grp3[1] = G.ABS.grp.meanDist;
    S->Flk3[0] = F.FLK.univ.ixMin;
    S->Flk3[1] = F.FLK.univ.menG;
    S->Flk3[2] = F.FLK.univ.ixMax;

    S->Max.nLev = S->Men.nLev = S->Mx2.nLev = (uint8_t)n;
    S->Num.nLev = S->Num2.nLev = (uint8_t)n;
    S->nLev = (uint8_t)n;

    const spcRRE& R = G.FLL.RRE;
    const spcCVP& Fll = G.FLL.CVP;
    const spcDESCAbs& A = G.ABS;
    for (int l = 0; l < n; l++) {
        const bonDet& B = F.BON.Bon[l];
        const attCnt* rre[3] = {&R.Rdg.ACnt[l], &R.Riv.ACnt[l], &R.Edg.ACnt[l]};
        S->NBon[l] = B.nBon;
        S->NRdg[l] = rre[0]->nCnt;
        S->NRiv[l] = rre[1]->nCnt;
        S->NEdg[l] = rre[2]->nCnt;
        S->NpxBon[l] = B.ctPx;
        S->NpxRdg[l] = F.Crv.LCrv[l].ntPix[0];
        S->NpxRiv[l] = F.Crv.LCrv[l].ntPix[1];
        S->NpxEdg[l] = F.Crv.LCrv[l].ntPix[2];
        S->MxRR[l] = R.MaxCtrRR[l];
        S->MxEdg[l] = R.MaxCtrEdg[l];
        S->MxCtr[l] = B.Ctr.max;

        float mx;
        for (int k = 0; k < 3; k++)
            maxMean(rre[k]->Les, items(rre[k]->nCnt), &mx, &u_DescTypSpcSlotF(&S->Men, DTS_Rdg + k)[l]);

        const attCnt& K = A.SKL.ACnt[l];
        // Skeleton: Max and Men from Les, Mx2 from the maximum of Len.
        maxMean(K.Les, items(K.nCnt), &S->Max.Skl[l], &S->Men.Skl[l]);
        S->Mx2.Skl[l] = maxOf(K.Len, items(K.nCnt));

        // Radii over the level's length scale (rows + columns) / 4.
        const attRsg& Q = A.RSG.ARsg[l];
        const int nq = items(Q.nRsg);
        // Example: a level of 480 x 640 pixels gives scl = 1120 / 4 = 280, so a radius of 56
        // becomes 0.2. Mx2 keeps the unscaled maximum radius.
        const float scl = (float)(Dim.szLev[l][0] + Dim.szLev[l][1]) / 4.0f;
        std::vector<float> rn((size_t)nq);
        for (int i = 0; i < nq; i++) rn[i] = Q.rad[i] / scl;
        maxMean(rn.data(), nq, &S->Max.Rsg[l], &S->Men.Rsg[l]);
        S->Mx2.Rsg[l] = maxOf(Q.rad, nq);

        const attArc& Ag = A.GST.AArc[l];
        // Arc and straight statistics here come from the scaffold GST; Num.Arc and Num.Str below
        // count the full partition.
        maxMean(Ag.Geo.Les, items(Ag.ntArc), &S->Max.ArcGst[l], &S->Men.ArcGst[l]);
        S->Mx2.ArcGst[l] = maxOf(Ag.Len, items(Ag.ntArc));
        const attStr& Tg = A.GST.AStr[l];
        maxMean(Tg.Geo.Les, items(Tg.ntStr), &S->Max.StrGst[l], &S->Men.StrGst[l]);
        S->Mx2.StrGst[l] = maxOf(Tg.Len, items(Tg.ntStr));

        const attShp& Hs = A.SHP.AShp[l];
        // Shapes are summarised by their radius feature, figures by TTG_Les, bundles by Geom.Les.
        maxMean(Hs.Ras.F[RAS_Rad], items(Hs.nShp), &S->Max.Shp[l], &S->Men.Shp[l]);
        const attTtrg& P = A.TTRG.ATtg[l];
        maxMean(P.Geom.F[TTG_Les], items(P.nTtg), &S->Max.Paar[l], &S->Men.Paar[l]);
        const attBndg& D = A.BNDG.AAtt[l];
        maxMean(D.Geom.Les, items(D.nBnd), &S->Max.Bndg[l], &S->Men.Bndg[l]);

        // The Num fields take the raw counts; unlike items, a count of -1 is stored as is.
        S->Num.Rdg[l] = rre[0]->nCnt;
        S->Num.Riv[l] = rre[1]->nCnt;
        S->Num.Edg[l] = rre[2]->nCnt;
        S->Num.Skl[l] = K.nCnt;
        S->Num.Rsg[l] = Q.nRsg;
        S->Num.Arc[l] = Fll.AArc[l].ntArc;
        S->Num.Str[l] = Fll.AStr[l].ntStr;
        S->Num.ArcGst[l] = Ag.ntArc;
        S->Num.StrGst[l] = Tg.ntStr;
        S->Num.Shp[l] = Hs.nShp;
        S->Num.Paar[l] = P.nTtg;
        S->Num.Bndg[l] = D.nBnd;

        float cvg = 0;
        // The relative areas of the level's shapes are summed without clipping, so overlapping
        // shapes can push the sum above 1.
        for (int i = 0; i < items(Hs.nShp); i++) cvg += Hs.AreRel[i];
        S->CvgLev[l] = cvg;

        // Dominant arcs and straights of the scaffold from their smoothness values and lengths;
        // the raw counts are passed.
        f_SalcAttLen(Ag.Smo.Val, Ag.Geo.Les, Ag.ntArc, 0.04f, &S->DomArc[l]);
        f_SalcAttLen(Tg.Smo, Tg.Geo.Les, Tg.ntStr, 0.04f, &S->DomStr[l]);
    }
    if (bDISP > 1) printf("done.\n");
}
