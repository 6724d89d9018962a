/*
 * Converts element types and colour spaces, down-samples by 2 x 2, turns by quarter turns, rotates
 * by any angle and resizes images stored row by row, either interleaved RGB or one byte per pixel.
 * Sizes are int arrays with rows first; outputs are buffers the caller sizes, and down-sampling,
 * turning and resizing change the size. The RGB and grey variants of turning and resizing share
 * one routine set by the channel count. Byte results are truncated by casts except where roundf is
 * called.
 */
#include "IMGPROC/Proc/ImgTransforms.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// BT.601 coefficients divided by 255 (stored YCbCr values depend on these digits).
const float Tred[3] = {0.25678825f, -0.14822353f, 0.4392157f};
const float Tgrn[3] = {0.5041294f, -0.29099217f, -0.36778826f};
const float Tblu[3] = {0.09790588f, 0.4392157f, -0.07142746f};
// Offs serves byte inputs and outputs; OffsUnit is Offs / 255 for values in 0..1. The k = 1 and k
// = 2 coefficients of the three arrays each sum to 0, so white (255,255,255) gives Y = 255 x
// 0.8588 + 16 = 235 and Cb = Cr = 128.
const float Offs[3] = {16.0f, 128.0f, 128.0f};
const float OffsUnit[3] = {0.0627451f, 0.5019608f, 0.5019608f};

// ---- element-type conversions ----

void u_Irgb2Flt(const uint8_t* img, int n, float* out) {
    for (long i = 0; i < 3L * n; i++) out[i] = img[i];
}

void u_Igry2Flt(const uint8_t* m, int n, float* out) {
    for (int i = 0; i < n; i++) out[i] = m[i];
}

void u_Igry2Int(const uint8_t* m, int n, int* out) {
    for (int i = 0; i < n; i++) out[i] = m[i];
}

void u_IgyF2Uch(const float* v, int n, uint8_t* out) {
    // roundf comes before the casts, so 127.5 becomes 128.
    for (int i = 0; i < n; i++) out[i] = (uint8_t)(int32_t)roundf(v[i]);
}

// ---- insertion ----

void u_IrgbInsIrgb(const uint8_t* src, const int* szS, uint8_t* dst, int wDst, int col) {
    // Source row i lands on destination row i from pixel column col of a destination wDst pixels
    // wide; the caller keeps col + szS[1] <= wDst.
    const size_t rowBytes = (size_t)szS[1] * 3;
    for (int i = 0; i < szS[0]; i++)
        memcpy(dst + ((size_t)i * wDst + col) * 3, src + (size_t)i * rowBytes, rowBytes);
}

void u_ImgInsImg() { u_Stop("u_ImgInsImg depreciated - use u_IrgbInsIrgb now\n"); }

// ---- 2 x 2 down-sampling ----

// Channel sums of the 2 x 2 block whose top left pixel is (2i, 2j).
static void u_BlockSum3(const uint8_t* src, int C, int i, int j, int* s) {
    // a is pixel (2i, 2j), b the pixel below it, and a + 3 the pixel to its right; the largest sum
    // is 4 x 255 = 1020.
    const uint8_t* a = src + ((size_t)(2 * i) * C + 2 * j) * 3;
    const uint8_t* b = a + (size_t)C * 3;
    for (int k = 0; k < 3; k++) s[k] = a[k] + a[3 + k] + b[k] + b[3 + k];
}

void f_IrgbDown(const uint8_t* src, const int* sz, uint8_t* dst, int* szOut) {
    // Odd last rows and columns are dropped: [5 7] gives [2 3].
    const int R2 = sz[0] / 2, C2 = sz[1] / 2;
    int s[3];
    for (int i = 0; i < R2; i++)
        for (int j = 0; j < C2; j++) {
            u_BlockSum3(src, sz[1], i, j, s);
            uint8_t* d = dst + ((size_t)i * C2 + j) * 3;
            // The shift truncates the mean: 1, 2, 2, 2 sum to 7 and give 1, where
            // f_IrgbDownFloatRound gives roundf(1.75) = 2.
            for (int k = 0; k < 3; k++) d[k] = (uint8_t)(s[k] >> 2);
        }
    szOut[0] = R2;
    szOut[1] = C2;
    // szOut needs three ints; the third is the channel count.
    szOut[2] = 3;
}

// In place is safe: output pixel k is written after its block was read, and
// every later block starts beyond byte 3k + 2.
void f_IrgbDownSelf(uint8_t* img, int* sz, int* nPix) {
    int szOut[3];
    f_IrgbDown(img, sz, img, szOut);
    sz[0] = szOut[0];
    sz[1] = szOut[1];
    *nPix = szOut[0] * szOut[1];
}

void f_IrgbDownFloatRound(const uint8_t* src, const int* sz, uint8_t* dst, int* szOut) {
    const int R2 = sz[0] / 2, C2 = sz[1] / 2;
    int s[3];
    for (int i = 0; i < R2; i++)
        for (int j = 0; j < C2; j++) {
            u_BlockSum3(src, sz[1], i, j, s);
            uint8_t* d = dst + ((size_t)i * C2 + j) * 3;
            for (int k = 0; k < 3; k++) d[k] = (uint8_t)roundf((float)s[k] / 4.0f);
        }
    szOut[0] = R2;
    szOut[1] = C2;
    szOut[2] = 3;
}

void f_IgryDown(const uint8_t* src, int R, int C, uint8_t* dst, int* R2, int* C2) {
    *R2 = R / 2;
    *C2 = C / 2;
    for (int i = 0; i < *R2; i++)
        for (int j = 0; j < *C2; j++) {
            const uint8_t* a = src + (size_t)(2 * i) * C + 2 * j;
            const int s = a[0] + a[1] + a[C] + a[C + 1];
            // roundf rounds halves away from zero: a sum of 6 gives 1.5 and then 2.
            dst[(size_t)i * *C2 + j] = (uint8_t)roundf((float)s / 4.0f);
        }
}

// ---- turns and rotation ----

static void u_Rot90(const uint8_t* src, const int* sz, int dir, uint8_t* dst, int nCh) {
    const int R = sz[0], C = sz[1];
    // dst gets C rows of R pixels and must not overlap src.
    if (dir != -1 && dir != 1) u_Stop("not implemented yet\n");
    for (int i = 0; i < R; i++)
        for (int j = 0; j < C; j++) {
            // dir -1 sends source (i, j) to (C-1-j, i), so the right column becomes the top row;
            // dir 1 sends it to (j, R-1-i), so the left column, read bottom up, becomes the top
            // row. Example: R = 2, C = 3, dir 1 puts source (0, 0) at (0, 1).
            const int r = dir == -1 ? C - 1 - j : j;
            const int c = dir == -1 ? i : R - 1 - i;
            memcpy(dst + ((size_t)r * R + c) * nCh, src + ((size_t)i * C + j) * nCh, nCh);
        }
}

void f_IgryRot90(const uint8_t* src, const int* sz, int dir, uint8_t* dst) {
    u_Rot90(src, sz, dir, dst, 1);
}

void f_IrgbRot90(const uint8_t* src, const int* sz, int dir, uint8_t* dst) {
    u_Rot90(src, sz, dir, dst, 3);
}

void f_IrgbRotate(const uint8_t* src, const int* sz, float angle, uint8_t fill, uint8_t* dst) {
    const int R = sz[0], C = sz[1];
    // Each destination pixel finds its source point by turning its offset from the integer centre
    // (R/2, C/2) by angle in radians, then blends the 2 x 2 source block around that point.
    const int r0 = R / 2, c0 = C / 2;
    const float cs = cosf(angle), sn = sinf(angle);
    for (int i = 0; i < R; i++)
        for (int j = 0; j < C; j++) {
            const float di = (float)(i - r0), dj = (float)(j - c0);
            const float y = (float)r0 + cs * di + sn * dj;
            const float x = (float)c0 - sn * di + cs * dj;
            const float tf = floorf(y), ff = floorf(x);
            uint8_t* d = dst + ((size_t)i * C + j) * 3;
            // The whole 2 x 2 block must lie inside the source, else fill is written: even at
            // angle 0 the last row and column get fill, because t + 1 or f + 1 reaches the size.
            if (tf < 0 || tf + 1 >= (float)R || ff < 0 || ff + 1 >= (float)C) {
                d[0] = d[1] = d[2] = fill;
                continue;
            }
            const int t = (int)tf, f = (int)ff;
            const uint8_t* pa = src + ((size_t)t * C + f) * 3;
            const uint8_t* pc = pa + (size_t)C * 3;
            for (int k = 0; k < 3; k++) {
                const float a = pa[k], b = pa[3 + k], c = pc[k], e = pc[3 + k];
                const float top = (b - a) * (x - ff) + a;
                // Linear along the top pair and along the bottom pair by the column fraction, then
                // between those two by the row fraction; the cast truncates.
                const float v = ((e - c) * (x - ff) + c - top) * (y - tf) + top;
                d[k] = (uint8_t)(int)v;
            }
        }
}

// ---- resizing ----

static void u_Resize(const uint8_t* src, const int* szS, const int* szT, uint8_t* dst, int nCh,
                     const char* name) {
    const int R = szS[0], C = szS[1], RT = szT[0], CT = szT[1];
    if (bDISP >= 3) printf("%s [%d %d]>[%d %d]\n", name, R, C, RT, CT);
    // Equal sizes print this message whatever bDISP is.
    if (R == RT && C == CT) {
        puts("f_IrgbResize: exactly the same. copying image");
        memcpy(dst, src, (size_t)R * C * nCh);
        return;
    }
    // e is 1 only when neither side shrinks, spreading the samples over RT + 1 steps: 2 rows to 4
    // gives dy = 0.4 and samples at 0, 0.4, 0.8, 1.2.
    const int e = (RT >= R && CT >= C) ? 1 : 0;
    const float dy = (float)R / (float)(RT + e);
    const float dx = (float)C / (float)(CT + e);
    if (bDISP >= 3) printf("delt Rw/Cl: %5.3f, %5.3f\n", dy, dx);
    const long nByt = (long)R * C * nCh;
    for (int i = 0; i < RT; i++) {
        const float y = (float)i * dy;
        const int r = (int)floorf(y);
        const float fy = y - (float)r;
        int r1 = r + 1;
        // In that example the sample at 1.2 has r1 = 2 = R; one message per target column is
        // printed whatever bDISP is, and row R-1 then serves as both rows.
        if (r1 >= R) {
            // The lower samples lie beyond the source: the last row stands in.
            for (int j = 0; j < CT; j++) {
                if (nCh == 1)
                    printf("org exceeds [%d %d]", i, j);
                else {
                    const int c = (int)floorf((float)j * dx);
                    printf("org %ld>=%ld [%d/%d]", ((long)r1 * C + c) * nCh, nByt, i, j);
                }
            }
            r1 = R - 1;
        }
        for (int j = 0; j < CT; j++) {
            const float x = (float)j * dx;
            const int c = (int)floorf(x);
            const float fx = x - (float)c;
            // The right neighbour is clamped to the last column; c itself stays below C because x
            // < C.
            const int c1 = c + 1 < C ? c + 1 : C - 1;
            const uint8_t* s00 = src + ((size_t)r * C + c) * nCh;
            const uint8_t* s01 = src + ((size_t)r * C + c1) * nCh;
            const uint8_t* s10 = src + ((size_t)r1 * C + c) * nCh;
            const uint8_t* s11 = src + ((size_t)r1 * C + c1) * nCh;
            uint8_t* d = dst + ((size_t)i * CT + j) * nCh;
            for (int k = 0; k < nCh; k++) {
                const float v = ((float)s11[k] * fx + (float)s10[k] * (1 - fx)) * fy +
                                ((float)s01[k] * fx + (float)s00[k] * (1 - fx)) * (1 - fy);
                d[k] = (uint8_t)(int)v;
            }
        }
    }
}

void f_IgryResize(const uint8_t* src, const int* szS, const int* szT, uint8_t* dst) {
    u_Resize(src, szS, szT, dst, 1, "f_IgryResize");
}

void f_IrgbResize(const uint8_t* src, const int* szS, const int* szT, uint8_t* dst) {
    u_Resize(src, szS, szT, dst, 3, "f_IrgbResize");
}

void i_ImgResizeTarg(const int* sz, int target, int* szT, int* nT) {
    const int R = sz[0], C = sz[1];
    // The longer side becomes target and the shorter is scaled by the same ratio and rounded.
    // Example: [480 640] with target 320 gives [240 320] and nT 76800; a square takes the else
    // branch.
    const int longer = R > C ? R : C;
    if (longer < target)
        u_Stop("f_ImgResizeTarg (ImgTransforms): target %d > [%d %d]", target, R, C);
    if (R < C) {
        szT[0] = (int)roundf((float)R * ((float)target / (float)C));
        szT[1] = target;
    } else {
        szT[0] = target;
        szT[1] = (int)roundf((float)C * ((float)target / (float)R));
    }
    *nT = szT[0] * szT[1];
    if (bDISP >= 1) printf("i_ImgResizeTarg [%d %d] %d > [%d %d]\n", R, C, target, szT[0], szT[1]);
}

// ---- colour conversion ----

static float u_Gry(float r, float g, float b) { return (0.2989f * r + 0.587f * g) + 0.114f * b; }

void f_Irgb2Gray(const uint8_t* img, const int* sz, uint8_t* gry) {
    if (bDISP >= 3) printf("f_Irgb2Gray [%d %d]\n", sz[0], sz[1]);
    const long n = (long)sz[0] * sz[1];
    for (long i = 0; i < n; i++) {
        const uint8_t* p = img + i * 3;
        // Rounding keeps white at 255, since the weights give 254.97.
        gry[i] = (uint8_t)roundf(u_Gry(p[0], p[1], p[2]));
    }
}

void u_RGBtoGryF(rgbArrF C, int n, float* out) {
    // Planar float channels, with no rounding or clamping.
    for (int i = 0; i < n; i++) out[i] = u_Gry(C.R[i], C.G[i], C.B[i]);
}

void f_Mgry2Rgb(const uint8_t* gry, const int* sz, uint8_t* img) {
    if (bDISP >= 3) printf("f_Mgry2Rgb [%d %d]\n", sz[0], sz[1]);
    const long n = (long)sz[0] * sz[1];
    for (long i = 0; i < n; i++) img[i * 3] = img[i * 3 + 1] = img[i * 3 + 2] = gry[i];
}

static float u_Ycc(int k, float r, float g, float b, const float* off) {
    // k picks the output, 0 for Y, 1 for Cb and 2 for Cr, the order f_Rgb2YccU writes them.
    return ((Tred[k] * r + Tgrn[k] * g) + Tblu[k] * b) + off[k];
}

void f_Irgb2Ycc(const uint8_t* img, const int* sz, uint8_t* ycc) {
    const long n = (long)sz[0] * sz[1];
    for (long i = 0; i < n; i++) {
        const uint8_t* p = img + i * 3;
        // The cast truncates: pure red gives Y = 81.48 and stores 81.
        for (int k = 0; k < 3; k++) ycc[i * 3 + k] = (uint8_t)(int)u_Ycc(k, p[0], p[1], p[2], Offs);
    }
}

void f_Rgb2YccU(const uint8_t* r, const uint8_t* g, const uint8_t* b, int n, uint8_t* yOut,
                uint8_t* cbOut, uint8_t* crOut) {
    for (int i = 0; i < n; i++) {
        yOut[i] = (uint8_t)(int)u_Ycc(0, r[i], g[i], b[i], Offs);
        cbOut[i] = (uint8_t)(int)u_Ycc(1, r[i], g[i], b[i], Offs);
        crOut[i] = (uint8_t)(int)u_Ycc(2, r[i], g[i], b[i], Offs);
    }
}

void f_Rgb2YccF(const float* r, const float* g, const float* b, int n, float* yOut,
                float* cbOut, float* crOut) {
    for (int i = 0; i < n; i++) {
        // White (1, 1, 1) gives Y = 0.8588 + 0.0627 = 0.9216, which is 235/255.
        yOut[i] = u_Ycc(0, r[i], g[i], b[i], OffsUnit);
        cbOut[i] = u_Ycc(1, r[i], g[i], b[i], OffsUnit);
        crOut[i] = u_Ycc(2, r[i], g[i], b[i], OffsUnit);
    }
}
