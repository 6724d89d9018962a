// Stretches of a closed curve for the arc and straight geometry: positions
// st .. en of a curve of n pixels, running on through position 0 when st is
// not below en. A stretch that stays inside the curve is a view into it; a
// wrapping one is copied into the caller's heap buffers.
#pragma once
#include <cstdint>
#include <vector>

#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Proc/Curve/Curve.h"

struct crvStretch {
    const int16_t* R = nullptr;
    const int16_t* C = nullptr;
    int n = 0;          // pixels of the stretch
    bool wrap = false;  // runs through the curve's start
    std::vector<int16_t> bufR, bufC;
};

// c is the candidate's centre, printed with a stretch that cannot be taken
// (a position outside the curve): exit 1.
inline void u_CrvStretch(const crvAbsh& crv, int n, int st, int en, int c, crvStretch* S) {
    S->wrap = !(st < en);
    int cnt = S->wrap ? n - st + en + 1 : en - st + 1;
    bool ok = n > 0 && n <= crv.nPx && st >= 0 && st < n && en >= 0 && en < n;
    if (!ok) u_Stop(S->wrap ? "wrap: c %d   nPxSg %d\n" : "regl: c %d   nPxSg %d\n", c, cnt);
    S->n = cnt;
    if (!S->wrap) {
        S->R = crv.R + st;
        S->C = crv.C + st;
        return;
    }
    S->bufR.resize((size_t)cnt);
    S->bufC.resize((size_t)cnt);
    int k = 0;
    for (int p = st; p < n; ++p, ++k) S->bufR[k] = crv.R[p], S->bufC[k] = crv.C[p];
    for (int p = 0; p <= en; ++p, ++k) S->bufR[k] = crv.R[p], S->bufC[k] = crv.C[p];
    S->R = S->bufR.data();
    S->C = S->bufC.data();
}

// Colour of item i of an arc or straight list: the mean of its three key
// pixels (P1, P2, P3, interleaved row/column) in the RGB image of `cols`
// columns, each channel divided by 3 x 255.
inline void u_KeyPixRgb(const uint8_t* rgb, int cols, const int16_t* P1, const int16_t* P2,
                        const int16_t* P3, int i, rgbArrF* RGB) {
    const int16_t* pt[3] = {P1 + 2 * i, P2 + 2 * i, P3 + 2 * i};
    int sr = 0, sg = 0, sb = 0;
    for (int k = 0; k < 3; k++) {
        size_t o = ((size_t)pt[k][0] * (size_t)cols + (size_t)pt[k][1]) * 3;
        sr += rgb[o];
        sg += rgb[o + 1];
        sb += rgb[o + 2];
    }
    RGB->R[i] = (float)sr / 765.0f;
    RGB->G[i] = (float)sg / 765.0f;
    RGB->B[i] = (float)sb / 765.0f;
}
