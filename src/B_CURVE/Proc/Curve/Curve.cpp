/*
 * Measures pixel chains, given as row and column arrays, and manages crvPix stores that hold many
 * curves. Arc length adds up city-block steps: 1 for a step of length 1 and 1.4142 for a step of
 * length 2. The lateral and amplitude measures compare the interior pixels with the chord from the
 * first pixel to the last, which ChordOf builds once and SideOf tests. The store helpers walk the
 * curves with a running offset over Npx. u_CrvNpx2Anf fills the Anf starts that u_CrvMipAsIxm
 * reads, so Anf must be filled before that call.
 */
#include "B_CURVE/Proc/Curve/Curve.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void m_CrvPix(crvPix* C, int n) {
    C->Ix = u_AllocArrUninit<int>(n, "m_CrvPix");
    C->Npx = u_AllocArrUninit<int>(n, "m_CrvPix");
    C->Anf = u_AllocArrUninit<int>(n, "m_CrvPix");
    // nAll is the capacity of each of the three arrays; nCrv is left untouched and must be set by
    // whoever fills the store.
    C->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_CrvPix(crvPix C) {
    // C is a copy, so the caller's record keeps its pointers; they must not be used or freed
    // again.
    free(C.Anf);
    free(C.Npx);
    free(C.Ix);
    if (bDISPmem > 0) printf(".");
}

// City-block distance between pixels a and b of a chain.
static int StepLen(const int16_t* R, const int16_t* C, int a, int b) {
    return std::abs(R[b] - R[a]) + std::abs(C[b] - C[a]);
}

// Length added by a step of city-block length s that is 1 or 2.
static float StepAdd(int s) { return s == 1 ? 1.0f : 1.4142f; }

float f_CrvArcLenSht_(const int16_t* R, const int16_t* C, int n, uint8_t flag) {
    // With n = 1 the loop does not run, so the result is 0 as well.
    if (n < 1) return 0.0f;
    float len = 0.0f;
    for (int i = 1; i < n; ++i) {
        int s = StepLen(R, C, i - 1, i);
        if (s != 1 && s != 2) u_Stop("Curve/f_CrvArcLenSht: impossibile: s=%d at pxNo %d", s, i);
        len += StepAdd(s);
    }
    // Example with flag bCRVCLOSED: the square (0,0) (0,1) (1,1) (1,0) has three steps of 1,
    // giving 3, and the closing step (1,0) to (0,0) has length 1, so the total is 4.
    if (flag == bCRVCLOSED) {
        // Ends far apart (or the same pixel) are an open chain, not an error.
        int s = StepLen(R, C, n - 1, 0);
        if (s == 1 || s == 2) len += StepAdd(s);
    }
    return len;
}

float f_CrvArcLenInts(const int16_t* R, const int16_t* C, int n, uint8_t flag) {
    u_Assert(n > 1, "Curve/f_CrvArcLenInts: at least 2 pixels necessary");
    float len = 0.0f;
    for (int i = 1; i < n; ++i) {
        int s = StepLen(R, C, i - 1, i);
        if (s != 1 && s != 2) u_Stop("Curve/f_CrvArcLenInts: s=%d at pix %d (muss 1|1.41 sein)", s, i);
        len += StepAdd(s);
    }
    // Unlike f_CrvArcLenSht_, flag 1 means closed here, and a closing step of any other length
    // stops instead of being skipped.
    if (flag == 1) {
        int s = StepLen(R, C, n - 1, 0);
        if (s != 1 && s != 2) u_Stop("Curve/f_CrvArcLenInts: s=%d closing (muss 1|1.41 sein) closed", s);
        len += StepAdd(s);
    }
    return len;
}

namespace {
// The chord from pixel 0 to pixel n - 1 as the line row = k * column + ref.
struct Chord {
    float dr, dc, len, k, ref;
};
}  // namespace

static Chord ChordOf(const int16_t* R, const int16_t* C, int n) {
    Chord h;
    h.dr = (float)(R[n - 1] - R[0]);
    h.dc = (float)(C[n - 1] - C[0]);
    h.len = sqrtf(h.dr * h.dr + h.dc * h.dc);
    // A horizontal chord gets slope 0, and so do ends on the same pixel, since dr is tested first;
    // a vertical chord is approximated by slope 99999 so that the line form still applies.
    if (h.dr == 0.0f) h.k = 0.0f;
    else if (h.dc == 0.0f) h.k = 99999.0f;
    else h.k = h.dr / h.dc;
    h.ref = (float)R[0] - h.k * (float)C[0];
    return h;
}

// Side of pixel i against the chord: 1 above the line, else 0 (on it included).
static int SideOf(const Chord& h, const int16_t* R, const int16_t* C, int i) {
    // Compares the pixel's row with the line's row at the pixel's column: the result is 1 when the
    // pixel's row is smaller.
    return h.ref > (float)R[i] - h.k * (float)C[i] ? 1 : 0;
}

float f_CrvLatS(const int16_t* R, const int16_t* C, int n, mesCrvLat* M) {
    // All four fields are zeroed first, so the early returns leave a defined record; with n = 2
    // only the chord length is set.
    M->len = M->one = M->two = M->alt = 0.0f;
    if (n < 2) return 0.0f;
    Chord h = ChordOf(R, C, n);
    M->len = h.len;
    if (n == 2) return 0.0f;
    int lon1 = 0, lon2 = 0;
    // Keeps the two longest runs; a run equal to lon1 moves into lon2.
    auto enter = [&](int run) {
        if (run > lon1) {
            lon2 = lon1;
            lon1 = run;
        } else if (run > lon2) {
            lon2 = run;
        }
    };
    // A run counts consecutive interior pixels on the same side, starting at pixel 1, and the last
    // run is entered after the loop. Example with n = 8 and interior sides 1 1 1 0 0 1: the runs
    // are 3, 2 and 1, so pLon1 = 0.5 and pLon2 = 0.333, which gives one = 0, two = 0.667 and alt =
    // 0.
    int run = 1;
    int prev = SideOf(h, R, C, 1);
    for (int i = 2; i <= n - 2; ++i) {
        int side = SideOf(h, R, C, i);
        if (side == prev) {
            ++run;
        } else {
            enter(run);
            run = 1;
        }
        prev = side;
    }
    enter(run);
    float pLon1 = (float)lon1 / (float)(n - 2);
    float pLon2 = (float)lon2 / (float)(n - 2);
    u_Assert(pLon1 >= 0 && pLon1 < 1.00001f, "pLon1 >=0 && pLon1 < 1.00001f");
    u_Assert(pLon2 <= pLon1, "pLon2 <= pLon1");
    // Kept: the test uses 0.666 and the formula 0.667.
    M->one = pLon1 > 0.666f ? 3.0f * (pLon1 - 0.667f) : 0.0f;
    M->two = (pLon1 > 0.25f && pLon1 < 0.75f) ? pLon2 / pLon1 : 0.0f;
    M->alt = pLon1 < 0.33f ? 1.0f - 3.0f * pLon1 : 0.0f;
    return M->two;
}

float f_CrvLatSv1(const int16_t* R, const int16_t* C, int n) {
    if (n < 3) return 0.0f;
    Chord h = ChordOf(R, C, n);
    int n1 = 0;
    for (int i = 1; i <= n - 2; ++i) n1 += SideOf(h, R, C, i);
    float p = (float)n1 / (float)(n - 2);
    // p is folded to at least 0.5, so both sides count alike. Example: 3 of 4 interior pixels on
    // side 1 give p = 0.75 and a result of 0.5.
    if (p < 0.5f) p = 1.0f - p;
    return (p - 0.5f) / 0.5f;
}

float f_CrvAmpS(const int16_t* R, const int16_t* C, int n, mesCrvAmp* M) {
    if (n <= 2) {
        M->amp = 0.0f;
        M->ix = 0;
        M->cen = 0.5f;
        return M->cen;
    }
    Chord h = ChordOf(R, C, n);
    M->len = h.len;
    float kp;
    // kp is the slope perpendicular to the chord, approximated the same way as in ChordOf: a
    // horizontal chord gets a steep -99999 and a vertical one gets 0.
    if (h.dr == 0.0f) kp = -99999.0f;
    else if (h.dc == 0.0f) kp = 0.0f;
    else kp = -1.0f / h.k;
    // amp starts below any distance, so the first interior pixel always sets ix.
    float amp = -1.0f;
    int ix = -1;
    for (int i = 1; i <= n - 2; ++i) {
        float r = (float)R[i], c = (float)C[i];
        float refp = r - kp * c;
        // fc and fr are the point where the line through pixel i with slope kp meets the chord; d
        // is the pixel's distance to that point.
        float fc = (h.ref - refp) / (kp - h.k);
        float fr = (h.k * refp - kp * h.ref) / (h.k - kp);
        float d = sqrtf((r - fr) * (r - fr) + (c - fc) * (c - fc));
        if (d > amp) {  // the first of equal distances stays
            amp = d;
            ix = i;
        }
    }
    M->amp = amp;
    M->ix = ix;
    // Kept: cen restarts at the middle of the chain (0.6 gives 0.2, not 0.8).
    float p = (float)ix / (float)(n - 1);
    if (p > 0.5f) p -= 0.5f;
    M->cen = p / 0.5f;
    u_Assert((M->cen > -0.001f) & (M->cen < 1.001f), "(cen>-0.001f) & (cen<1.001f)");
    return M->cen;
}

void f_CrvToMapU(crvPix P, uint8_t* map) {
    int off = 0;
    for (int k = 0; k < P.nCrv; ++k) {
        // Every pixel index must lie inside map; a pixel shared by several curves is simply
        // written again.
        for (int j = 0; j < P.Npx[k]; ++j) map[P.Ix[off + j]] = 1;
        off += P.Npx[k];
    }
}

void u_CrvLabMx(const int* Ix, const int* Npx, int n, int lab0, int* lab) {
    int off = 0;
    for (int k = 0; k < n; ++k) {
        // A pixel on several curves keeps the label of the last of them.
        for (int j = 0; j < Npx[k]; ++j) lab[Ix[off + j]] = lab0 + k;
        off += Npx[k];
    }
}

void u_CrvNpx2Anf(const int* Npx, int n, int* Anf) {
    Anf[0] = 0;
    // Anf must have room for n + 1 entries. Example: Npx 3, 5 gives Anf 0, 3, 8.
    for (int k = 0; k < n; ++k) Anf[k + 1] = Anf[k] + Npx[k];
}

// The offset is Npx / 2, so 5 pixels give offset 2, and 4 pixels give 2 as well.
int u_CrvMipAsIxm(crvPix P, int k) { return P.Ix[P.Anf[k] + P.Npx[k] / 2]; }

void w_CrvPixBlok(FILE* f, crvPix P) {
    const char* src = "w_CrvPixBlok";
    u_CheckCount(src, P.nCrv, P.nAll);
    // All counts are checked before the first write, so a refused store writes nothing; T is
    // summed as a long so a large total cannot wrap before it is checked.
    long T = 0;
    for (int k = 0; k < P.nCrv; ++k) {
        u_CheckCount(src, P.Npx[k], P.nAll);
        T += P.Npx[k];
    }
    u_CheckCount(src, T, P.nAll);
    w_I32(f, src, P.nCrv);
    w_I32(f, src, P.szM[0]);
    w_I32(f, src, P.szM[1]);
    w_I32(f, src, (int32_t)T);
    w_Raw(f, src, P.Ix, sizeof(int32_t), (size_t)T);
    w_Raw(f, src, P.Npx, sizeof(int32_t), (size_t)P.nCrv);
    // Only the first nCrv starts are written, not the extra entry that u_CrvNpx2Anf fills.
    w_Raw(f, src, P.Anf, sizeof(int32_t), (size_t)P.nCrv);
    w_I32(f, src, 627);
}

void DispCrvOnBW(crvAbsh A, const char* title) {
    // A negative pixel count gives an empty picture: r1 = -1 and c1 = -1 leave a 0 x 0 box.
    int n = A.nPx > 0 ? A.nPx : 0;
    int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
    for (int i = 0; i < n; ++i) {
        if (i == 0 || A.R[i] < r0) r0 = A.R[i];
        if (i == 0 || A.R[i] > r1) r1 = A.R[i];
        if (i == 0 || A.C[i] < c0) c0 = A.C[i];
        if (i == 0 || A.C[i] > c1) c1 = A.C[i];
    }
    int sz[2] = {r1 - r0 + 1, c1 - c0 + 1};
    // The picture follows the curve's extent, so it lives on the heap.
    std::vector<unsigned char> pic((size_t)sz[0] * (size_t)sz[1], 0);
    // Each pixel is shifted by the box's top-left corner into a row-major picture with sz[1]
    // columns.
    for (int i = 0; i < n; ++i) pic[(size_t)(A.R[i] - r0) * sz[1] + (A.C[i] - c0)] = 1;
    DispBW(pic.data(), sz, title);
}
