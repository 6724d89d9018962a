/*
 * Turns a level's boundaries into walk data in two passes that must run in this order. f_WlkSigBon
 * writes symbols into the shared signature store at each boundary's own start Anf[k] and lists the
 * walked boundaries in IxWlk. f_WlkSpkBon reads those symbols back through IxWlk and writes
 * spectra and biases at the walk index i, not at the boundary index. u_WlkAttFullArr maps such
 * walk-indexed values back to boundary order.
 */
#include "B_BON/Proc/BonWlk.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void f_WlkSigBon(bonDet B, wlkDSC* W) {
    if (bDISP > 2) printf("f_WlkSigBon\t\t[%4d]", B.nBon);
    wlkSgnt* S = &W->Sgnt;
    int c = 0;
    for (int k = 0; k < B.nBon; k++) {
        int af = B.Anf[k], n = B.Npx[k];
        u_Check(af >= 0 && af < S->nAll, "f_WlkSigBon: start %d beyond %d\n", af, S->nAll);
        // u_WlkAttFullArr later tells walked from unwalked boundaries by this single start symbol.
        S->Sym3[af] = WLKNOFET;
        if (n <= 7) {  // too short to carry a signature
            S->Sym3[af] = WLKNOTTP;
            continue;
        }
        crvAbsh C;
        C.R = B.Pix.R + af;
        C.C = B.Pix.C + af;
        C.af = af;
        C.nPx = n;
        f_WlkSigs(C, 0, 0, S);
        if (c >= W->nAll) DispAllocEx("f_WlkSigBon", c + 1, W->nAll);
        W->IxWlk[c++] = k;
    }
    if (bDISP > 2)
        printf("  #walked %d/%d [%1.2f]\n", c, B.nBon, (float)c / (float)B.nBon);
    W->nWlk = c;
    S->bGenerated = 1;
}

void f_WlkSpkBon(bonDet B, wlkDSC* W) {
    if (bDISP > 2) printf("f_WlkSpkBon\t\t[bon %4d, wlkd %4d]", B.nBon, W->nWlk);
    const wlkSgnt& S = W->Sgnt;
    for (int i = 0; i < W->nWlk; i++) {
        int k = W->IxWlk[i], af = B.Anf[k], n = B.Npx[k];
        float* s3 = W->Spek.Spk3 + (size_t)i * WLKNFET3;
        float* s5 = W->Spek.Spk5 + (size_t)i * WLKNFET5;
        f_WlkSpk3(S.Sym3 + af, n, s3, 0);
        f_WlkSpk4(S.Sym4 + af, n, W->Spek.Spk4 + (size_t)i * WLKNFET4, 0);
        f_WlkSpk5fet(S.Sym5 + af, n, s5, 0);
        W->Bias.Bia2[i] = s5[0] + s5[1];
        W->Bias.Bia4[i] = s3[3] + s3[4];
    }
    if (bDISP > 2) printf("  \n");
}

void u_WlkAttFullArr(wlkDSC W, bonDet B, const float* src, float* dst) {
    int j = 0;
    for (int k = 0; k < B.nBon; k++) {
        if (W.Sgnt.Sym3[B.Anf[k]] == WLKNOTTP)
            dst[k] = 0.0f;
        else
            dst[k] = src[j++];
    }
}
