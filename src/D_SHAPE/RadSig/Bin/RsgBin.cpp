/*
 * Turns the attribute values of radial signatures into bin indices. The univariate pass bins each
 * attribute of a level against the edges of i_RsgBinEdg. The bivariate pass bins against the edges
 * of i_RsgBivEdg and joins each attribute with the rds bin into one pair index, row-major by rds.
 * RSGBINidf builds both edge sets once and then runs both passes on every level; u_RsgBivIdx also
 * serves the direct counting in the histogram code.
 */
#include "D_SHAPE/RadSig/Bin/RsgBin.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// Orientation sectors: 8 give 8 to a signature without orientation, 12 give -1.
void BinOri(const float* ori, int n, int nSec, int* bix) {
    // H is scratch for the binning call. Any count other than 8 takes the 12-sector path, so
    // callers check the count first.
    int H[NBINSRSG + 2] = {};
    if (nSec == 8)
        f_HistBixOri8(ori, n, 1, H, bix);
    else
        f_HistBixOri12(ori, n, 1, H, bix);
}

// Only the upper bound is checked here.
void CheckPair(int ix, int size, const char* text) { u_Assert(ix < size, text); }

}  // namespace

// ---- identification ----

void f_RsgBinIdf1D(attRsg A, bedgRsgUni E, abnRsgUni* Bin) {
    u_Assert(E.bInit == 1, "f_RsgBinIdf1D: i_RsgHistEdg vergessen?");
    u_Assert(Bin->nAll > 0, "f_RsgBinIdf1D: not allocted");
    const int n = A.nRsg;
    // The index arrays hold nAll rows: a larger level would be written past them.
    if (n > Bin->nAll) DispAllocEx("f_RsgBinIdf1D", n, Bin->nAll);
    // Counts come from the edge record, so they are the counts the edges were built from.
    const bnumRsgUni& N = E.Nbin;
    if (N.ori != 8 && N.ori != 12) u_Stop("f_RsgHist: nOri %d not impl.\n", N.ori);
    // One scratch histogram serves every attribute call.
    int H[NBINSRSG + 1] = {};
    u_InFuncSet("f_RsgBinIdf1D. rds");
    f_HistBixF(A.rds, n, E.Rds, N.rds, H, Bin->rds);
    u_InFuncSet("f_RsgBinIdf1D. elo");
    f_HistBixF(A.elo, n, E.Elo, N.elo, H, Bin->elo);
    f_HistBixF(A.cir, n, E.Cir, N.cir, H, Bin->cir);
    BinOri(A.ori, n, N.ori, Bin->ori);
    u_InFuncSet("f_RsgBinIdf1D. crm");
    f_HistBixF(A.RGB.R, n, E.Crm, N.crm, H, Bin->R);
    f_HistBixF(A.RGB.G, n, E.Crm, N.crm, H, Bin->G);
    f_HistBixF(A.RGB.B, n, E.Crm, N.crm, H, Bin->B);
    u_InFuncSet("f_RsgBinIdf1D. cncv");
    f_HistBixF(A.aRad, n, E.aRad, N.aRad, H, Bin->aRad);
    f_HistBixF(A.gap1, n, E.Gap1, N.gap1, H, Bin->gap1);
    f_HistBixF(A.gap2, n, E.Gap2, N.gap2, H, Bin->gap2);
    f_HistBixF(A.gap3, n, E.Gap3, N.gap3, H, Bin->gap3);
    f_HistBixF(A.gap4, n, E.Gap4, N.gap4, H, Bin->gap4);
    f_HistBixF(A.gap5, n, E.Gap5, N.gap5, H, Bin->gap5);
    Bin->n = n;
}

void u_RsgBivIdx(attRsg A, bedgRsgBiv E, int** pairs, const char* src) {
    const bnumRsgBiv& N = E.Nbin;
    if (N.ori != 9 && N.ori != 13) u_Stop("%s: nOri=%d not impl. (+1 for NaN)", src, N.ori);
    // A negative count is taken as no signatures. The ten vectors hold per-attribute bin indices
    // in the order rds, elo, cir, ori, aRad, gap1..gap5.
    const int n = A.nRsg > 0 ? A.nRsg : 0;
    std::vector<int> ix[10];
    for (auto& v : ix) v.assign((size_t)n, 0);
    int H[NBINSRSG + 2] = {};
    u_InFuncSet(src);
    f_HistBixF(A.rds, n, E.Rds, N.rds, H, ix[0].data());
    f_HistBixF(A.elo, n, E.Elo, N.elo, H, ix[1].data());
    f_HistBixF(A.cir, n, E.Cir, N.cir, H, ix[2].data());
    // N.ori includes the no-orientation slot, so 9 or 13 becomes 8 or 12 sectors. With 8 sectors
    // an unoriented signature gets 8, the last slot of its rds row; with 12 it gets -1, and RO and
    // REO stay -1.
    BinOri(A.ori, n, N.ori - 1, ix[3].data());
    f_HistBixF(A.aRad, n, E.aRad, N.aRad, H, ix[4].data());
    const float* gaps[5] = {A.gap1, A.gap2, A.gap3, A.gap4, A.gap5};
    const float* gapEdg[5] = {E.Gap1, E.Gap2, E.Gap3, E.Gap4, E.Gap5};
    const int gapN[5] = {N.gap1, N.gap2, N.gap3, N.gap4, N.gap5};
    for (int g = 0; g < 5; ++g) f_HistBixF(gaps[g], n, gapEdg[g], gapN[g], H, ix[5 + g].data());
    if (bDISP > 2) printf("2D");
    const int gapPair[5] = {N.R1, N.R2, N.R3, N.R4, N.R5};
    static const char* const gapText[5] = {"ix<nqRsgR1", "ix<nqRsgR2", "ix<nqRsgR3", "ix<nqRsgR4",
                                           "ix<nqRsgR5"};
    for (int i = 0; i < n; ++i) {
        const int r = ix[0][i], e = ix[1][i], c = ix[2][i], o = ix[3][i], v = ix[4][i];
        int k = -1;
        if (o >= 0) {
            // Example with ori 9 and 6 rds bins: rds bin 2 and sector 8 give 2 x 9 + 8 = 26, below
            // RO = 54.
            k = r * N.ori + o;
            u_Assert(k > -1 && k < N.RO, "ix>-1 && ix<nqRsgRO");
        }
        pairs[0][i] = k;
        k = r * N.elo + e;
        // Prints the offending pair before the check below stops the run.
        if (k >= N.RE) printf("%3d %3d [i=%d]\n", r, e, i);
        CheckPair(k, N.RE, "ix<nqRsgRE");
        pairs[1][i] = k;
        k = r * N.cir + c;
        CheckPair(k, N.RC, "ix<nqRsgRC");
        pairs[2][i] = k;
        k = r * N.aRad + v;
        CheckPair(k, N.RV, "ix<nqRsgRV");
        pairs[3][i] = k;
        for (int g = 0; g < 5; ++g) {
            k = r * gapN[g] + ix[5 + g][i];
            CheckPair(k, gapPair[g], gapText[g]);
            pairs[4 + g][i] = k;
        }
        k = -1;
        if (o >= 0) {
            // With elo 6 and ori 9: rds 1, elo 2 and sector 3 give 54 + 18 + 3 = 75, out of 6 x 6
            // x 9 = 324.
            k = r * (N.elo * N.ori) + e * N.ori + o;
            CheckPair(k, N.REO, "ix<nqRsgREO");
        }
        pairs[9][i] = k;
    }
}

void f_RsgBinIdf2D(attRsg A, bedgRsgBiv E, abnRsgBiv* Bin) {
    if (bDISP > 3) printf("f_RsgBinIdf2D");
    u_Assert(E.bInit == 1, "f_RsgBinIdf2D: i_RsgHimdEdg vergessen?");
    // A negative RO means the pair sizes were never derived by i_RsgBinBivKt.
    u_Assert(E.Nbin.RO >= 0, "f_RsgBinIdf2D: Nbin.RO<0: i_RsgHimdNbinF2 vergessen?");
    u_Assert(Bin->nAll >= A.nRsg, "f_RsgBinIdf2D: not sufficient allocation");
    int* pairs[10] = {Bin->RO, Bin->RE, Bin->RC, Bin->RV, Bin->R1,
                      Bin->R2, Bin->R3, Bin->R4, Bin->R5, Bin->REO};
    u_RsgBivIdx(A, E, pairs, "f_RsgBinIdf2D");
    if (bDISP > 2) printf(".\n");
    Bin->n = A.nRsg;
    if (bDISP > 3) printf("\n");
}

void RSGBINidf(spcRSG S, dimImgSpc D, bnumRsgUni NU, bnumRsgBiv NB, abnRSGSpc* B) {
    // An nLev beyond NLEVS would index past the per-level arrays of S and B.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("RSGBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("RSGBINidf");
    bedgRsgUni EU;
    i_RsgBinEdg(NU, &EU);
    for (int l = 0; l < D.nLev; ++l) f_RsgBinIdf1D(S.ARsg[l], EU, &B->U[l]);
    bedgRsgBiv EB;
    i_RsgBivEdg(NB, &EB);
    for (int l = 0; l < D.nLev; ++l) f_RsgBinIdf2D(S.ARsg[l], EB, &B->B[l]);
    if (bDISP > 0) printf("\n");
}
