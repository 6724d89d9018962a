/*
 * Matches the bundles of one level against those of another. For each bundle of A, the shared scan
 * routine ScanLev looks for its nearest bundle of B under a weighted distance and records the
 * result in descNN. f_BndgMtcSpcf runs this over the levels listed in a range.
 */
#include "C_CONT/BndlGlb/Mtch/BndgMtch.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "E_DESC/Mtch/MtchScan.h"

using namespace mtchscan;

void f_BndgMtcLev(attBndg A, attBndg B, prmBndgMtc P, descNN* NN) {
    int nA = A.nBnd, nB = B.nBnd;
    // The record's counts and parameters are set before the empty-level return, so an empty level
    // still leaves them filled in.
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_BndgMtcLev [%d %d] ", nA, nB);
    // The result record must hold one entry per bundle of A.
    if (NN->nAll < nA) u_Stop("f_BndgMtcLev #desc %d>#alloc %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    // A negative first vertical position in A prints both position sets; matching still goes on.
    if (A.Pos.V[0] < 0) {
        DispPos(A.Pos, "PosV1 ");
        DispPos(B.Pos, "PosV2 ");
    }
    const attsBndgGeom &GA = A.Geom, &GB = B.Geom;
    ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_BndgMtcLev", "isinf(minD)==0", [&](int i, int j, float p, float* d) KT_INLINE {
                // The distance adds the weighted orientation difference squared, the position term
                // p handed in by the scan, the Rgb colour term and the Wsq terms of Les, Agx, Tig
                // and Dns.
                float o = P.wOri * u_MtcOriDiff(A.Ori[i], B.Ori[j]);
                *d = (Wsq(P.wLen, GA.Les[i], GB.Les[j]) + Wsq(P.wAgx, GA.Agx[i], GB.Agx[j])) +
                     o * o + p + Rgb(P.wRgb, A.RGB, i, B.RGB, j) +
                     (Wsq(P.wTig, GA.Tig[i], GB.Tig[j]) + Wsq(P.wDns, GA.Dns[i], GB.Dns[j]));
                return true;
            },
            [&](int i, int k, float m) {
                // Only a descriptor with a neighbour has B values to show.
                if (bDISP <= 6 || k < 0) return;
                // k is the chosen bundle of B and m its distance.
                printf("%2d ixNN=%3d ", i, k);
                printf("len %1.3f  %1.3f | ", GA.Les[i], GB.Les[k]);
                printf("agx %1.3f  %1.3f | ", GA.Agx[i], GB.Agx[k]);
                printf("ori %+1.3f  %+1.3f | ", A.Ori[i], B.Ori[k]);
                printf("dis %1.3f\n", m);
            },
            true, {&A.RGB, &B.RGB, P.wRgb});
}

void f_BndgMtcSpcf(const attBndg* A, const attBndg* B, rngImgSpc rng, spcDescNN* NN,
                   prmBndgMtc P) {
    if (bDISP > 3) printf("f_BndgMtcSpcf on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        int l = rng.Lev[e];
        // rng.Lev maps each entry to a level index, and the result is stored at that level, not at
        // e.
        f_BndgMtcLev(A[l], B[l], P, &NN->NN[l]);
    }
    if (bDISP > 3) printf(".\n");
}

void DispPrmBndgMtc(const prmBndgMtc& P) {
    plbBndgMtc L;
    // Prints the weights with the keys of plbBndgMtc.
    DispDmtcWgtL(P.pFld, L.pKey, prmBndgMtc::nFld, "Bndg");
}
