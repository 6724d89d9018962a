// Fleck threshold tree of one grey map, and the one-level drivers built on it.
#include "A_SEGM/FleckHist/Tree/FLTTREZ.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "A_ANF/ImgMap/BinMap.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "A_SEGM/FleckHist/ThrOtsu.h"
#include "IMGPROC/Spaces/LabMx.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// The four steps every labelling of the tree runs, in this order:
// f_BWcocoULCA needs the lists still in raster order.
void u_FlkLabel(uint8_t* mapSeg, cocoDet* C, prmCoCo P) {
    f_BWcocoV2(mapSeg, C, P);
    f_BWcocoULCA(C);
    f_BWcocoRegIx(C);
    f_CoCoAreaEv(C);
}

}  // namespace

// ---------------------------------------------------------------- the tree

void FLTTREZ(const uint8_t* img, const int* sz, prmFlkm P, wkbFlkThr* W, cocoDet* C,
             histCharL* H) {
    const clock_t t0 = clock();
    const int rows = sz[0], cols = sz[1];
    const int n = rows * cols;
    if (bDISP > 0) {
        printf("sssssssssssssss   FLTTREZ [%4d %4d] depth=%d   sssssssssssssss\n", rows, cols,
               P.depth);
        printf("--------------  depth = 1 (img)  -----------\n");
    }

    // ---- depth 1: the whole map
    histChar1 Hc;
    int rise[NBIN_HISTMAP], fall[NBIN_HISTMAP];
    wkbSigAly Wa;
    ms_SigAlyWkb(&Wa, rise, fall);
    int h[NBIN_HISTMAP];
    f_HistMapU(img, n, h);
    f_HistMapMen(h, n, &Hc.men);
    f_HistChar(h, n, &Hc);
    f_HistPeaks(h, &Hc, Wa);
    W->ixMin = (uint8_t)Hc.ixMin;
    W->menG = (uint8_t)Hc.men;
    W->ixMax = (uint8_t)Hc.ixMax;

    // An Otsu threshold is the last grey value of the lower class, so the
    // upper class starts above it. The valley (thrMen) and two-peak (thrPkDp)
    // thresholds name the first value of the upper side and keep ">= t".
    int t = 0;
    bool bOtsu = false;
    switch (P.thrStrgyD0) {
        case 0:
            t = f_GlobThrOtsu(h, n);
            bOtsu = true;
            break;
        case 1:
            bOtsu = Hc.thrMen < 0;
            t = bOtsu ? f_GlobThrOtsu(h, n) : Hc.thrMen;
            break;
        case 2:
            bOtsu = Hc.thrPkDp < 0;
            t = bOtsu ? f_GlobThrOtsu(h, n) : Hc.thrPkDp;
            break;
        default:
            u_Stop("FLTTREZ: thrStrgyD0=%d not implemented\n", P.thrStrgyD0);
    }
    const uint8_t thr = (uint8_t)t;
    if (bDISP > 3) {
        printf("thr = %d (menG %d)\n", thr, W->menG);
        DispHist(h, NBIN_HISTMAP, 4, "Ihst");
    }
    if (bOtsu) {
        for (int i = 0; i < n; ++i) W->mapCls[i] = img[i] > thr ? 1 : 0;
    } else {
        f_MapThresU2U(img, n, thr, W->mapCls);
    }
    // Both classes become flecks; where they meet and the frame belong to none.
    f_LabMxSegrIncl0(W->mapCls, sz, W->mapSeg);
    u_FlkLabel(W->mapSeg, &C[0], P.CoCo);
    ff_FlkHist(img, sz, C[0], P, &H[0]);
    W->Nflk[0] = C[0].nCC;
    if (bDISP > 0) DispDur(t0);

    // ---- deeper depths: the analysed flecks of the depth above, split again
    for (int d = 1; d < P.depth; ++d) {
        if (bDISP > 0) printf("--------------  depth = %d  -----------\n", d + 1);
        ff_FlkThrs(img, sz, C[d - 1], H[d - 1], W);
        f_LabMxSegrExcl0(W->mapCls, sz, W->mapSeg);
        u_FlkLabel(W->mapSeg, &C[d], P.CoCo);
        ff_FlkHist(img, sz, C[d], P, &H[d]);
        W->Nflk[d] = C[d].nCC;
    }

    W->ntFlk = 0;
    for (int d = 0; d < P.depth; ++d) W->ntFlk += W->Nflk[d];
    W->durMs = u_DurMs(t0);
    if (bDISP > 0) DispArrInt(W->Nflk, P.depth, "Nflk ");
}

void ff_FlkThrs(const uint8_t* img, const int* sz, cocoDet C, histCharL H, wkbFlkThr* W) {
    if (bDISP > 2) printf("ff_FlkThrs\t[%4d] #toBeProc %d\n", C.nCC, H.nProc);
    memset(W->mapCls, 0, (size_t)sz[0] * (size_t)sz[1]);
    int cProc = 0;
    for (int i = 0; i < C.nCC; ++i) {
        const int thr = H.ThrOts[i];
        if (thr < 0) continue;
        for (int j = C.Anf[i]; j < C.Anf[i + 1]; ++j) {
            const int p = C.IxON[j];
            // The threshold is the fleck's last value of the lower class.
            W->mapCls[p] = img[p] <= thr ? 2 : 1;
        }
        ++cProc;
    }
    u_Assert(cProc == H.nProc, "cProc==HztA.nProc");
}

void ff_FlkHist(const uint8_t* img, const int*, cocoDet C, prmFlkm P, histCharL* H) {
    // The allocators give room for rows x cols / 4 flecks, the most a depth
    // can yield; a smaller record given by a caller still stops.
    if (C.nCC > H->nAll) DispAllocEx("ff_FlkHist", C.nCC, H->nAll);
    histChar1 Hc;
    int rise[NBIN_HISTMAP], fall[NBIN_HISTMAP];
    wkbSigAly Wa;
    ms_SigAlyWkb(&Wa, rise, fall);
    float p[NBIN_HISTMAP], w[NBIN_HISTMAP], mu[NBIN_HISTMAP];
    if (bDISP > 2) printf("ff_FlkHist\t[%4d] ", C.nCC);
    int cProc = 0;
    for (int i = 0; i < C.nCC; ++i) {
        const int n = C.Anf[i + 1] - C.Anf[i];
        if (n < P.minPixNode) {
            H->Ms2pk[i] = 0.0f;
            H->Flt[i] = 0.0f;
            H->Pkn[i] = 0.0f;
            H->Nrw[i] = 0.0f;
            H->Nrun[i] = 0;
            H->ThrOts[i] = -1;
            continue;
        }
        int h[NBIN_HISTMAP] = {};
        for (int j = C.Anf[i]; j < C.Anf[i + 1]; ++j) ++h[img[C.IxON[j]]];
        f_HistChar(h, n, &Hc);
        // The peak analysis reads the mean of this fleck, not of the one before.
        f_HistMapMen(h, n, &Hc.men);
        f_HistPeaks(h, &Hc, Wa);
        if (bDISP > 6) DispHistMapStat1line(Hc);
        H->Pkn[i] = Hc.pkn;
        H->Nrw[i] = Hc.nrw;
        H->Flt[i] = Hc.flt;
        H->Ms2pk[i] = Hc.ms2pk;
        H->Nrun[i] = Hc.nRun;
        H->ThrOts[i] = f_GlobThrOtsuMo(h, n, p, w, mu);
        ++cProc;
    }
    H->nProc = cProc;
    if (bDISP > 2) printf("#forNextRound %4d [%1.2f]\n", cProc, (float)cProc / (float)C.nCC);
}

// ---------------------------------------------------------------- one-level drivers

void FLT1LV(const uint8_t* img, prmFlkm P, flkTHR1LV* T) {
    FLTTREZ(img, T->sz, P, &T->wkb, T->rcc.CoCo, T->hcl);
}

void FLT1LVrcc(const uint8_t*, const int* sz, prmFlkm P, flkTHR1LV* T) {
    for (int d = 0; d < P.depth; ++d) {
        f_RccBbox(T->rcc.CoCo[d], &T->rcc.Bbox[d]);
        f_RccBordness(&T->rcc.Bbox[d], sz, d + 1);
        f_CoCoAreaEv(&T->rcc.CoCo[d]);
    }
}

void FLT1LVcrm(const uint8_t* rgb, prmFlkm P, flkTHR1LV* T) {
    for (int d = 0; d < P.depth; ++d) f_CoCoCrm(rgb, &T->rcc.CoCo[d]);
}

void FLKTREG(const uint8_t* img, const int* sz, prmFlkm P, wkbFlkThr* W, spcRCC* R,
             histCharL* H) {
    FLTTREZ(img, sz, P, W, R->CoCo, H);
    for (int d = 0; d < P.depth; ++d) {
        f_RccBbox(R->CoCo[d], &R->Bbox[d]);
        f_RccBordness(&R->Bbox[d], sz, d + 1);
    }
}
