/*
 * Finds, for each figure of a level of side A, the closest figure of the same level of side B.
 * ScanLev runs the scan and calls the distance lambda for each candidate pair, with p as its
 * position term. f_PaarMtcSpcf repeats this for each level of a range, writing into that level's
 * slot.
 */
#include "D_SHAPE/Paar/Mtch/PaarMtch.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/MtchScan.h"

using namespace mtchscan;

void f_PaarMtcLev(attTtrg A, attTtrg B, prmPaarMtc P, descNN* NN) {
    int nA = A.nTtg, nB = B.nTtg;
    // Sizes and parameters are recorded before the early return, so an empty side still leaves NN
    // describing the level.
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_PaarMtcLev [%d %d] ", nA, nB);
    // NN must hold one result per figure of A.
    if (NN->nAll < nA) u_Stop("f_PaarMtcLev #desc %d > #alloc NN %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    float* const* GA = A.Geom.F;
    float* const* GB = B.Geom.F;
    float* const* LA = A.Lage.F;
    float* const* LB = B.Lage.F;
    ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_PaarMtcLev", "isinf(minD)==0", [&](int i, int j, float p, float* d) KT_INLINE {
                // Absolute difference of column c between figure i of A and figure j of B.
                auto df = [&](float* const* FA, float* const* FB, int c) {
                    return std::fabs(FA[c][i] - FB[c][j]);
                };
                float o = P.wOri * u_MtcOriDiff(A.oriElo[i], B.oriElo[j]);
                // The four side differences are weighted and added before squaring.
                float sch = P.wSch * df(LA, LB, TTG_Ln1) + P.wSch * df(LA, LB, TTG_Ln2) +
                            P.wSch * df(LA, LB, TTG_Ng1) + P.wSch * df(LA, LB, TTG_Ng2);
                float les = P.wLen * df(GA, GB, TTG_Les);
                float axV = P.wElo * df(LA, LB, TTG_AxV);
                float axH = P.wElo * df(LA, LB, TTG_AxH);
                float axi = P.wElo * df(LA, LB, TTG_Axi);
                float ger = P.wStr * df(GA, GB, TTG_Ger);
                *d = les * les + axV * axV + axH * axH + o * o + p +
                     Rgb(P.wRgb, A.RGB, i, B.RGB, j) + P.wPll * df(GA, GB, TTG_Pllo) +
                     axi * axi + ger * ger + sch * sch;
                return true;
            },
            !(P.wPll < 0), {&A.RGB, &B.RGB, P.wRgb});
}

void f_PaarMtcSpcf(const attTtrg* A, const attTtrg* B, rngImgSpc rng, spcDescNN* NN,
                   prmPaarMtc P) {
    if (bDISP > 3) printf("f_PaarMtcSpcf on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        // The range names levels by number, and results go to the slot with the same number.
        int l = rng.Lev[e];
        f_PaarMtcLev(A[l], B[l], P, &NN->NN[l]);
    }
    if (bDISP > 3) printf(".\n");
}
