/*
 * Derives the geometry of each traced boundary from its pixel chain. f_BonBbox writes
 * Top/Bot/Lef/Rit and sets bBbox, which f_BonBboxBord requires before it codes which map sides
 * each box comes within a margin of. f_BonInsArea then counts the boundaries with no side contact
 * and sums their AreBon. f_BonHistNpx bins the chain lengths.
 */
#include "B_BON/Proc/BonChar.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

void f_BonBbox(bonDet* B) {
    const int16_t* R = B->Pix.R;
    const int16_t* C = B->Pix.C;
    for (int k = 0; k < B->nBon; ++k) {
        int n = B->Npx[k], s = B->Anf[k];
        int16_t top = R[s], lef = C[s];
        int16_t bot = (int16_t)(top + 1), rit = (int16_t)(lef + 1);
        if (n > 1) {
            // Kept: long boundaries are boxed from about 40 samples and may miss extremes.
            int e = n < 40 ? 1 : (int)ceilf((float)n / 40.0f);
            for (int j = 1; j < n; j += e) {
                int16_t r = R[s + j], c = C[s + j];
                if (r < top) top = r;
                if (r > bot) bot = r;
                if (c < lef) lef = c;
                if (c > rit) rit = c;
            }
        }
        B->Top[k] = top;
        B->Bot[k] = bot;
        B->Lef[k] = lef;
        B->Rit[k] = rit;
    }
    B->bBbox = 1;
}

// Border code of a set of touched sides (the scheme of the region boxes).
static uint8_t BordCode(bool t, bool r, bool b, bool l) {
    // Cases go by the count of touched sides. For two sides, the adjacent pairs and top+bottom are
    // tested first, so the final return is reached only for left+right.
    int n = (int)t + (int)r + (int)b + (int)l;
    if (n == 0) return 0;
    if (n == 4) return 200;
    if (n == 1) return t ? 1 : r ? 2 : b ? 3 : 4;
    if (n == 3) return !b ? 100 : !l ? 101 : !t ? 102 : 103;
    if (t && r) return 11;
    if (r && b) return 12;
    if (b && l) return 13;
    if (l && t) return 14;
    if (t && b) return 15;
    return 16;
}

void f_BonBboxBord(bonDet* B, int m) {
    u_Assert(B->bBbox != 0, "f_BonBboxBord: f_BonBbox was not run.");
    const int rows = B->szM[0], cols = B->szM[1];
    // Bot and Rit are compared with the last row and column less m. Example: rows 100 and m 2 flag
    // Bot >= 97; with m 0, only boxes on the map edge count.
    for (int k = 0; k < B->nBon; ++k)
        B->BordVal[k] = BordCode(B->Top[k] <= m, B->Rit[k] >= cols - 1 - m,
                                 B->Bot[k] >= rows - 1 - m, B->Lef[k] <= m);
    B->bBord = 1;
}

// Reads BordVal, so f_BonBboxBord must run first on the same record.
void f_BonInsArea(bonDet B, int* nIns, float* frac) {
    int n = 0;
    float sum = 0.0f;
    for (int k = 0; k < B.nBon; ++k) {
        if (B.BordVal[k] != 0) continue;
        ++n;
        sum += B.AreBon[k];
    }
    *nIns = n;
    *frac = sum / ((float)B.szM[0] * (float)B.szM[1]);
}

void f_BonHistNpx(bonDet* B) {
    int nb = B->nBinNpx;
    std::vector<int> edg(nb + 1), h(nb + 1, 0);
    // Edges 1 .. nb, then a last edge of 500; only the first nb counts of h are copied into
    // HistNpx.
    for (int j = 0; j < nb; ++j) edg[j] = j + 1;
    edg[nb] = 500;
    f_HistI(B->Npx, B->nBon, edg.data(), nb, h.data());
    for (int j = 0; j < nb; ++j) B->HistNpx[j] = h[j];
}

void f_BonBordPix(bonDet*, uint8_t*) { u_Stop("f_BonBordPix not operating currently\n"); }
