// A boundary level built by hand for the partition-driver tests: closed
// curves appended one after another into a bonDet, each with its contrast
// byte, box and depth; a walk-signature level whose symbols the test fills.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Walk/Walk.h"
#include "BlockCurve.h"

namespace cvpl {

struct Level {
    bonDet B;
    Level(int rows, int cols, int nAllPix = 20000) {
        m_BonDet(&B, nAllPix);
        B.szM[0] = rows;
        B.szM[1] = cols;
        B.Anf[0] = 0;
    }
    ~Level() { d_BonDet(B); }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Appends a boundary; the level's largest contrast follows.
    int Add(const cvpb::Curve& K, uint8_t ctr, uint8_t dth = 0) {
        int b = B.nBon, st = B.Anf[b], n = (int)K.R.size();
        for (int i = 0; i < n; ++i) {
            B.Pix.R[st + i] = K.R[i];
            B.Pix.C[st + i] = K.C[i];
        }
        B.Npx[b] = n;
        B.Anf[b + 1] = st + n;
        B.CtrBon[b] = ctr;
        B.Dth[b] = dth;
        B.Top[b] = *std::min_element(K.R.begin(), K.R.end());
        B.Bot[b] = *std::max_element(K.R.begin(), K.R.end());
        B.Lef[b] = *std::min_element(K.C.begin(), K.C.end());
        B.Rit[b] = *std::max_element(K.C.begin(), K.C.end());
        B.Ctr.max = std::max(B.Ctr.max, ctr);
        B.nBon = b + 1;
        B.Pix.nPx = st + n;
        return b;
    }
};

// Boundaries of the given pixel counts, as offsets only (no pixels needed).
inline void Spans(bonDet* B, const std::vector<int>& npx) {
    B->Anf[0] = 0;
    for (size_t b = 0; b < npx.size(); ++b) {
        B->Npx[b] = npx[b];
        B->Anf[b + 1] = B->Anf[b] + npx[b];
    }
    B->nBon = (int)npx.size();
}

struct Walk {
    wlkDSC W;
    explicit Walk(int nPix) {
        m_WLK(&W, nPix, 8);
        W.Sgnt.bGenerated = 1;
    }
    ~Walk() { d_WLK(W); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    void Sym5(int from, int n, uint8_t v) { std::fill(W.Sgnt.Sym5 + from, W.Sgnt.Sym5 + from + n, v); }
    void Ori3(int at, uint8_t v) { W.Sgnt.Ori3[at] = v; }
};

}  // namespace cvpl
