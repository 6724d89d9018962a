/*
 * Allocates and frees the per-level map record, derives a level's grey and 3 x 3 range maps, and
 * works on interleaved RGB buffers (3 bytes per pixel, row by row). Each m_ImgMap.. function fills
 * its subset of pointers and records the size last. IMG1LEV reads RGB and writes Gry and Rng, so
 * all three must be allocated. Row and column sums and the farthest-colour searches share one line
 * walker set by a first pixel and a stride, and the side functions combine the four borders.
 */
#include "IMGPROC/Proc/ImgMaps.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/Proc/ImgFilt.h"
#include "IMGPROC/Proc/ImgTransforms.h"

// ---- allocate and free ----

namespace {

// The product is taken in long before the check, so a zero or negative side fails the u_Assert
// before any allocation.
int u_NpxChecked(const int* szM) {
    const long n = (long)szM[0] * szM[1];
    u_Assert(n > 0, "nPxImg > 0");
    return (int)n;
}

void u_SetSz(imgMAPS* M, const int* szM) {
    M->szM[0] = szM[0];
    M->szM[1] = szM[1];
}

}  // namespace

void m_ImgMapEss(imgMAPS* M, const int* szM) {
    const int n = u_NpxChecked(szM);
    m_Irgb(&M->RGB, n, 0);
    m_Igry(&M->Gry, n, 0);
    u_SetSz(M, szM);
}

void m_ImgMapBas(imgMAPS* M, const int* szM) {
    const int n = u_NpxChecked(szM);
    m_Igry(&M->Gry, n, 0);
    m_Igry(&M->Rng, n, 0);
    u_SetSz(M, szM);
}

void m_ImgMBW(imgMAPS* M, const int* szM) {
    const int n = szM[0] * szM[1];
    m_Igry(&M->Gry, n, 0);
    m_Igry(&M->Rng, n, 0);
    m_Igry(&M->BW, n, 0);
    u_SetSz(M, szM);
}

void m_ImgMapTif(imgMAPS* M, const int* szM) {
    const int n = szM[0] * szM[1];
    m_Igry(&M->Gry, n, 0);
    m_Igry(&M->Rng, n, 0);
    m_MapF(&M->Flt, n, 0);
    u_SetSz(M, szM);
}

// M is a copy, so the caller's record keeps the freed addresses and must not be freed or read
// again; maps never allocated stay null, and free(nullptr) does nothing.
void d_ImgMap(imgMAPS M) {
    free(M.Flt);
    free(M.BW);
    free(M.Rng);
    free(M.Gry);
    free(M.RGB);
}

// ---- one level ----

void IMG1LEV(imgMAPS* M) { IMG1levx(M->RGB, M->Gry, M->Rng, M->szM); }

// Grey must come first because the range filter reads it; the range map's first and last rows and
// columns are 0.
void IMG1levx(const uint8_t* rgb, uint8_t* grey, uint8_t* rng, const int* szM) {
    f_Irgb2Gray(rgb, szM, grey);
    f_IfltRng33(grey, szM, rng);
}

// ---- RGB image operations ----

void f_IrgbResize_G(uint8_t* rgb, int* sz, float fct) {
    // Only shrinking is allowed, so the smaller result fits in the caller's buffer for the copy
    // back. Example: [480 640] with 0.5 gives [240 320]; a side of 7 with 0.3 gives (int)2.1 = 2.
    u_Assert(fct > 0 && fct < 1, "fct>0 && fct<1");
    int szT[2] = {(int)((float)sz[0] * fct), (int)((float)sz[1] * fct)};
    uint8_t* tmp = nullptr;
    m_Irgb(&tmp, szT[0] * szT[1], 0);
    f_IrgbResize(rgb, sz, szT, tmp);
    memcpy(rgb, tmp, (size_t)szT[0] * szT[1] * 3);
    free(tmp);
    sz[0] = szT[0];
    sz[1] = szT[1];
}

void u_Irgb2Mat(const uint8_t* rgb, int n, uint8_t* out) {
    // Each byte is halved by a shift, giving 0..127.
    for (long i = 0; i < 3L * n; i++) out[i] = (uint8_t)(rgb[i] >> 1);
}

void f_IrgbMskOff(uint8_t* rgb, const int* szM, const uint8_t* mask, uint8_t value) {
    const long n = (long)szM[0] * szM[1];
    // Any non-zero mask byte keeps its pixel.
    for (long i = 0; i < n; i++)
        if (mask[i] == 0) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = value;
}

void u_ImgChanXtr(const uint8_t* rgb, const int* szM, int ch, uint8_t* plane) {
    const long n = (long)szM[0] * szM[1];
    for (long i = 0; i < n; i++) plane[i] = rgb[3 * i + ch];
}

void u_ImgChanIns(const uint8_t* plane, const int* szM, int ch, uint8_t* rgb) {
    const long n = (long)szM[0] * szM[1];
    for (long i = 0; i < n; i++) rgb[3 * i + ch] = plane[i];
}

namespace {

// Pixels start..end-1 of a line: pixel k at byte (first + k * step) * 3.
void u_LineSum(const uint8_t* rgb, long first, long step, int start, int end, rgbPixI* sum) {
    rgbPixI s;
    for (int k = start; k < end; k++) {
        const uint8_t* p = rgb + (first + k * step) * 3;
        s.R += p[0];
        s.G += p[1];
        s.B += p[2];
    }
    *sum = s;
}

void u_LineDis(const uint8_t* rgb, long first, long step, int start, int end, rgbPixI ref,
               rgbPixid* out) {
    // best starts at 0 and the test is strict, so the first of equal maxima wins, and the start
    // pixel is kept when every distance is 0. Example: ref (0,0,0) and pixel (3,4,0) give d = 25
    // and dis = 5.
    long best = 0;
    const uint8_t* bp = rgb + (first + start * step) * 3;
    for (int k = start; k < end; k++) {
        const uint8_t* p = rgb + (first + k * step) * 3;
        const long dr = p[0] - ref.R, dg = p[1] - ref.G, db = p[2] - ref.B;
        const long d = dr * dr + dg * dg + db * db;
        if (d > best) {
            best = d;
            bp = p;
        }
    }
    out->R = bp[0];
    out->G = bp[1];
    out->B = bp[2];
    out->dis = (int)lround(sqrt((double)best));
}

}  // namespace

void f_IrgbRowSum(const uint8_t* rgb, int cols, int row, int start, int end, rgbPixI* sum) {
    u_LineSum(rgb, (long)row * cols, 1, start, end, sum);
}

void f_IrgbColSum(const uint8_t* rgb, int cols, int col, int start, int end, rgbPixI* sum) {
    // A column starts at pixel col and steps a whole row of cols pixels.
    u_LineSum(rgb, col, cols, start, end, sum);
}

// ---- side colours ----

void f_IrgbRowDis(const uint8_t* rgb, int cols, int row, int start, int end, rgbPixI ref,
                  rgbPixid* out) {
    u_LineDis(rgb, (long)row * cols, 1, start, end, ref, out);
}

void f_IrgbColDis(const uint8_t* rgb, int cols, int col, int start, int end, rgbPixI ref,
                  rgbPixid* out) {
    u_LineDis(rgb, col, cols, start, end, ref, out);
}

void f_IrgbSidesFthst(const uint8_t* rgb, const int* szM, rgbPixI ref, rgbPixid* out) {
    const int R = szM[0], C = szM[1];
    rgbPixid top, bot, lef, rit;
    f_IrgbRowDis(rgb, C, 0, 0, C, ref, &top);
    f_IrgbRowDis(rgb, C, R - 1, 0, C, ref, &bot);
    f_IrgbColDis(rgb, C, 0, 0, R, ref, &lef);
    f_IrgbColDis(rgb, C, C - 1, 0, R, ref, &rit);
    const rgbPixid* w = &top;
    // Only rit's test takes a tie from top; the later strict tests keep the earlier winner.
    if (rit.dis >= w->dis) w = &rit;
    if (bot.dis > w->dis) w = &bot;
    if (lef.dis > w->dis) w = &lef;
    u_RgbPixidCopy(*w, out);
}

void f_IrgbSidesMean(const uint8_t* rgb, const int* szM, rgbPixid* out) {
    const int R = szM[0], C = szM[1];
    rgbPixI top, bot, lef, rit, s;
    f_IrgbRowSum(rgb, C, 0, 0, C, &top);
    f_IrgbRowSum(rgb, C, R - 1, 0, C, &bot);
    // The columns skip rows 0 and R-1, which the row sums already counted, so each border pixel is
    // summed once: R = 3, C = 4 sums 10 pixels and divides by 12.
    f_IrgbColSum(rgb, C, 0, 1, R - 1, &lef);
    f_IrgbColSum(rgb, C, C - 1, 1, R - 1, &rit);
    f_RgbPixSum(top, bot, &s);
    f_RgbPixSum(s, lef, &s);
    f_RgbPixSum(s, rit, &s);
    // Kept: the divisor is the perimeter 2 (R + C - 1), not the 2 (R + C) - 4
    // border pixels summed; segmentation poles depend on this value.
    rgbPixI mean;
    f_RgbPixDiv(s, 2 * (R + C - 1), &mean);
    u_PxRGBi2u(mean, out);
}
