/*
 * Box measures, a pixel map, box-list copies and debug printers for the boundaries of one level.
 * Each function walks B's per-boundary arrays from 0 to nBon, or its pixel lists up to nPxBon, and
 * keeps no state between calls.
 */
#include "B_BON/Util/BonUtil.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

void f_BonBboxDims(bonDet* B, int* H, int* W) {
    for (int k = 0; k < B->nBon; ++k) {
        // Bot minus Top and Rit minus Lef, with no +1, so a box with Top 3 and Bot 8 has height 5.
        H[k] = B->Bot[k] - B->Top[k];
        W[k] = B->Rit[k] - B->Lef[k];
    }
}

void f_BonBboxArea(bonDet* B, int* A) {
    for (int k = 0; k < B->nBon; ++k) A[k] = (B->Bot[k] - B->Top[k]) * (B->Rit[k] - B->Lef[k]);
}

void f_BonCenF(bonDet* B, float* R, float* C) {
    for (int k = 0; k < B->nBon; ++k) {
        // The sum is halved in int before the cast, so Top 3 and Bot 8 give 5.0, not 5.5.
        R[k] = (float)((B->Top[k] + B->Bot[k]) / 2);
        C[k] = (float)((B->Lef[k] + B->Rit[k]) / 2);
    }
}

void u_Bon2BW(uint8_t* map, const int* szM, bonDet B) {
    for (int i = 0; i < B.nPxBon; ++i) map[(size_t)B.Pix.R[i] * szM[1] + B.Pix.C[i]] = 1;
}

void u_BonBbx2BboxL(bonDet B, bbxL* L, int f) {
    // Summed in long so that two large counts cannot wrap before the room check. With nBox 10,
    // nBon 5 and nAll 12, need is 15 and the call stops.
    long need = (long)L->nBox + B.nBon;
    if (L->nBox < 0 || B.nBon < 0 || need > L->nAll)
        DispAllocEx("u_BonBbx2BboxL", (int)need, L->nAll);
    for (int k = 0; k < B.nBon; ++k) {
        int j = L->nBox + k;
        L->Top[j] = B.Top[k] * f;
        L->Bot[j] = B.Bot[k] * f;
        L->Lef[j] = B.Lef[k] * f;
        L->Rit[j] = B.Rit[k] * f;
    }
    L->nBox += B.nBon;
}

void u_BonBbxSel2BboxL(bonDet, bbxL*, int) {
    u_Stop("u_BonBbxSel2BboxL: not uptodate anymore (variable Bsel)\n");
}

void z_BonBboxToBboxStruct(bonDet B, bbxLcoo* V) {
    // Only the pointers are copied, so V shares B's storage and is no longer valid once B's arrays
    // are freed.
    V->Top = B.Top;
    V->Bot = B.Bot;
    V->Lef = B.Lef;
    V->Rit = B.Rit;
}

void DispBonBbox(bonDet B, int n) {
    printf("     Top Bot Lef Rit  Npx [row/col  prpImg cty]\n");
    // Prints rows 0..n-1 and nBon-n..nBon-1. With nBon 5 and n 4, n drops to 2, giving rows 0, 1,
    // 3 and 4.
    if (B.nBon < 2 * n) n = B.nBon / 2;
    auto row = [&](int k) {
        printf("%3d: %3d %3d %3d %3d %4d \n", k, B.Top[k], B.Bot[k], B.Lef[k], B.Rit[k], B.Npx[k]);
    };
    for (int k = 0; k < n; ++k) row(k);
    printf("         ....\n");
    for (int k = B.nBon - n; k < B.nBon; ++k) row(k);
}

void DispBonAtt(bonDet B, const char* label) {
    printf("%s\n", label);
    DispArFmmm(B.Peri, B.nBon, "Peri   ");
    DispArFmmm(B.AreBon, B.nBon, "AreBon ");
    DispArImmm(B.Cwd, B.nBon, "Cwd    ");
}

void DispBonBordVal(bonDet B, const char* label) {
    u_Assert(B.bBbox != 0, "DispBonBordVal: f_BonBbox was not run.");
    printf("BonBordVal %s:\n", label);
    for (int k = 0; k < B.nBon; ++k) printf("%d ", B.BordVal[k]);
    printf("\n");
}

void DispBonHistNpx(bonDet B, const char* label) {
    printf("%s  ", label);
    for (int j = 1; j < B.nBinNpx; ++j) printf("%4d ", j);
    printf(">%4d\n", B.nBinNpx);
    printf("\t    ");
    for (int j = 0; j < B.nBinNpx; ++j) printf("%4d ", B.HistNpx[j]);
    printf("\n");
}
