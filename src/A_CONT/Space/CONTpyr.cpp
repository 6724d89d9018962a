/*
 * Runs contour extraction level by level. CONT1det fills the shared workbench W from the grey and
 * range maps, CONT1trc traces curves into the level's curve record, and CONT1geo and CONT1crm
 * write geometry and colour into the attribute records reached through Z. Each level overwrites W,
 * so whatever is taken from W (contrast maxima, the level-0 join map and histograms) is used
 * before the next level. f_CntSpcDscKt sums the per-type counts at the end.
 */
#include "A_CONT/Space/CONTpyr.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Proc/CntGeoShort.h"
#include "A_CONT/Util/CntUtil.h"
#include "IMGPROC/Proc/ImgFilt.h"

// Levels beyond what a record was allocated for would index unallocated
// columns: refused before the first level is touched.
static void ChkLevels(const char* fn, const char* what, int nLev, int nAllLev) {
    if (nLev > nAllLev || nLev > NLEVS)
        u_Stop("%s: %d levels but %s allocated for %d\n", fn, nLev, what, nAllLev);
}

void CONTPYR(imgSPC I, wkbRREDtx* W, dimImgSpc D, prmCntDet Pdet, prmCntXtr Pxtr,
             spcRRECrv* C, spcRRE* R) {
    u_Assert(I.Rng[0] != nullptr, "CONTPYR: IPrng[0]=NULL! IPrng not allocated?");
    u_Assert(R->nAllLev > 0, "CONTPYR: spcRRE not allocated");
    u_Assert(C->nAllLev > 0, "CONTPYR: spcRRECrv not allocated");
    // A negative level count means no level is processed.
    const int nLev = D.nLev < 0 ? 0 : D.nLev;
    ChkLevels("CONTPYR", "spcRRE", nLev, R->nAllLev);
    ChkLevels("CONTPYR", "spcRRECrv", nLev, C->nAllLev);
    if (bDISP > 0) DispSec5("CONTPYR");
    for (int l = 0; l < nLev; l++) {
        const int sz[2] = {D.szLev[l][0], D.szLev[l][1]};
        if (bDISP > 2) DispPyrLev(l, sz);
        zegRRE Z;
        // Z points at level l of R's three type records, so CONT1geo and CONT1crm write straight
        // into R.
        zeg_RRELev1(&Z, R, l);
        CONT1det(I.Gry[l], I.Rng[l], sz, W, Pdet);
        crvRRE1lv* CL = &C->LCrv[l];
        CONT1trc(W, sz, CL, Pxtr);
        CONT1geo(*CL, Z, Pxtr);
        CONT1crm(I.RGB[l], I.Rng[l], *CL, Z);
        cntStats S;
        f_CntStats1Lev(Z, &S);
        R->mxCntLev[l] = S.mxCnt;
        R->mxLenLev[l] = S.mxLen;
        R->Rdg.Ncnt[l] = Z.Rdg->nCnt;
        R->Riv.Ncnt[l] = Z.Riv->nCnt;
        R->Edg.Ncnt[l] = Z.Edg->nCnt;
        // The contrast maxima are narrowed to uint8_t.
        R->MaxCtrRR[l] = (uint8_t)W->maxCtrRR;
        R->MaxCtrEdg[l] = (uint8_t)W->maxCtrEdg;
        // Level-0 extras must run now, while W still holds level 0's maps. The histograms use the
        // level-0 counts stored just above.
        if (l == 0) {
            f_CntJoinMaps(W, sz);
            f_BoxFilt3U(W->Mjoi, sz);
            f_CntHistNpxDty(CL->CrvRdg.Npx, R->Rdg.Ncnt[0], CL->HstNpx[0]);
            f_CntHistNpxDty(CL->CrvRiv.Npx, R->Riv.Ncnt[0], CL->HstNpx[1]);
            f_CntHistNpxDty(CL->CrvEdg.Npx, R->Edg.Ncnt[0], CL->HstNpx[2]);
        }
    }
    f_CntSpcDscKt(R, nLev);
    if (bDISP > 0) {
        for (int l = 0; l < nLev; l++)
            printf("%4d %4d %4d\n", R->Rdg.Ncnt[l], R->Riv.Ncnt[l], R->Edg.Ncnt[l]);
        printf("_______  Pyramid completed ntCnt %d _____\n", R->ntCnt);
    }
}

// Only detection and tracing run here, so no attribute space is needed.
void CCRVPYR(imgSPC I, wkbRREDtx* W, dimImgSpc D, prmCntDet Pdet, prmCntXtr Pxtr, spcRRECrv* C) {
    u_Assert(I.Rng[0] != nullptr, "IPrng[0]=NULL! IPrng not allocated?");
    const int nLev = D.nLev < 0 ? 0 : D.nLev;
    ChkLevels("CCRVPYR", "spcRRECrv", nLev, C->nAllLev);
    for (int l = 0; l < nLev; l++) {
        const int sz[2] = {D.szLev[l][0], D.szLev[l][1]};
        if (bDISP > 0) DispPyrLev(l, sz);
        CONT1det(I.Gry[l], I.Rng[l], sz, W, Pdet);
        CONT1trc(W, sz, &C->LCrv[l], Pxtr);
    }
}

void CONT1LEV(imgMAPS M, wkbRREDtx* W, crvRRE1lv* C, attRRE* A, prmCntDet Pdet, prmCntXtr Pxtr) {
    CONT1det(M.Gry, M.Rng, M.szM, W, Pdet);
    CONT1trc(W, M.szM, C, Pxtr);
    zegRRE Z;
    // Z points into A, so the geometry and colour rows land in A.
    i_RREzeigFromSet(&Z, A);
    CONT1geo(*C, Z, Pxtr);
    CONT1crm(M.RGB, M.Rng, *C, Z);
}

// mx is the largest single per-level count over all types. For example, Rdg 5,3, Riv 7,2 and Edg
// 1,1 give ntCnt 8, 9 and 2, a total of 19, and mxCnt 7.
void f_CntSpcDscKt(spcRRE* R, int nLev) {
    spcCNT* T[3] = {&R->Rdg, &R->Riv, &R->Edg};
    int tot = 0, mx = 0;
    for (int t = 0; t < 3; t++) {
        int s = 0;
        for (int l = 0; l < nLev; l++) {
            s += T[t]->Ncnt[l];
            if (T[t]->Ncnt[l] > mx) mx = T[t]->Ncnt[l];
        }
        T[t]->ntCnt = s;
        tot += s;
    }
    R->ntCnt = tot;
    R->mxCnt = mx;
}

void u_CntPyrPosZeig(spcCNT*, posPyr*) {}

void DispCntCountPyr(const spcRRE& R, int nLev) {
    printf("\tNcntLev");
    for (int l = 0; l < nLev; l++)
        printf("\t%4d %4d %4d\n", R.Rdg.Ncnt[l], R.Riv.Ncnt[l], R.Edg.Ncnt[l]);
}
