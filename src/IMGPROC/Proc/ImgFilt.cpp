#include "IMGPROC/Proc/ImgFilt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "IMGPROC/Proc/ImgTransforms.h"

namespace {

constexpr float GSS_SIDE = 0.1065f;
constexpr float GSS_MID = 0.787f;
// Above this pixel count the float map of f_IfltG33 was too large for the
// stack; the map now always lives on the heap, the messages keep the bound.
constexpr long IFLTG33_STACKMAX = 131072;

inline float u_Gss3(const float* L, int k) {
    return (GSS_SIDE * L[k - 1] + GSS_MID * L[k]) + GSS_SIDE * L[k + 1];
}

// One pass of a three-tap filter along every row (alongRows) or every column,
// in place: each line is copied (as W values) before it is overwritten, and
// only the inner positions 1..len-2 of the line change. put(line, k) gives the
// new value of position k.
template <typename T, typename W, typename Put>
void u_Pass3(T* m, const int* sz, bool alongRows, Put put) {
    const int R = sz[0], C = sz[1];
    const int nLine = alongRows ? R : C, len = alongRows ? C : R;
    const size_t step = alongRows ? 1 : (size_t)C;
    if (len < 3) return;
    std::vector<W> L((size_t)len);
    for (int l = 0; l < nLine; l++) {
        T* p = alongRows ? m + (size_t)l * C : m + l;
        for (int k = 0; k < len; k++) L[k] = (W)p[k * step];
        for (int k = 1; k < len - 1; k++) p[k * step] = put(L.data(), k);
    }
}

// Sum of the 3 x 3 neighbourhood of an interior pixel.
template <typename T>
int u_Sum33(const T* m, int C, int r, int c) {
    int s = 0;
    for (int i = r - 1; i <= r + 1; i++)
        for (int j = c - 1; j <= c + 1; j++) s += m[(size_t)i * C + j];
    return s;
}

// Sum of the pixels of rows r0..r1 and columns c0..c1 that lie inside the map.
int u_SumInside(const uint8_t* m, const int* sz, int r0, int r1, int c0, int c1, int* count) {
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, sz[0] - 1);
    c1 = std::min(c1, sz[1] - 1);
    int s = 0, n = 0;
    for (int i = r0; i <= r1; i++)
        for (int j = c0; j <= c1; j++, n++) s += m[(size_t)i * sz[1] + j];
    if (count) *count = n;
    return s;
}

// Column-wise minima and maxima over rows r - h .. r + h, then a sliding window
// of 2h + 1 columns: the range of the (2h+1) x (2h+1) neighbourhood of every
// interior pixel of row r (columns h .. C-1-h).
void u_RngRow(const uint8_t* src, int C, int r, int h, uint8_t* out, std::vector<uint8_t>& lo,
              std::vector<uint8_t>& hi) {
    for (int c = 0; c < C; c++) {
        uint8_t a = 255, b = 0;
        for (int i = r - h; i <= r + h; i++) {
            const uint8_t v = src[(size_t)i * C + c];
            a = std::min(a, v);
            b = std::max(b, v);
        }
        lo[c] = a;
        hi[c] = b;
    }
    for (int c = h; c < C - h; c++) {
        uint8_t a = 255, b = 0;
        for (int j = c - h; j <= c + h; j++) {
            a = std::min(a, lo[j]);
            b = std::max(b, hi[j]);
        }
        out[(size_t)r * C + c] = (uint8_t)(b - a);
    }
}

size_t u_Npx(const int* sz) { return (size_t)sz[0] * (size_t)sz[1]; }

}  // namespace

// ---- separable 3 x 3 Gaussian ----

void f_ImgFgss3Flt(float* m, const int* sz) {
    u_Pass3<float, float>(m, sz, true, u_Gss3);
    u_Pass3<float, float>(m, sz, false, u_Gss3);
}

void f_ImgFgss3Uch(uint8_t* m, const int* sz) {
    auto put = [](const float* L, int k) { return (uint8_t)(int)u_Gss3(L, k); };
    u_Pass3<uint8_t, float>(m, sz, true, put);
    u_Pass3<uint8_t, float>(m, sz, false, put);
}

void f_ImgFilt3Gss(const float* src, const int* sz, float* dst) {
    const int R = sz[0], C = sz[1];
    for (int r = 0; r < R; r++) {
        const float* s = src + (size_t)r * C;
        float* d = dst + (size_t)r * C;
        d[0] = s[0];
        d[C - 1] = s[C - 1];
        for (int k = 1; k < C - 1; k++) d[k] = u_Gss3(s, k);
    }
    u_Pass3<float, float>(dst, sz, false, u_Gss3);
    const size_t last = (size_t)(R - 1) * C;
    dst[0] = src[0];
    dst[C - 1] = src[C - 1];
    dst[last] = src[last];
    dst[last + C - 1] = src[last + C - 1];
}

void f_IfltG33(uint8_t* m, const int* sz) {
    const size_t n = u_Npx(sz);
    if (bDISP >= 5)
        puts((long)n <= IFLTG33_STACKMAX ? "f_IfltG33: using stack..." : "f_IfltG33: using heap...");
    std::vector<float> F(n);
    u_Igry2Flt(m, (int)n, F.data());
    f_ImgFgss3Flt(F.data(), sz);
    u_IgyF2Uch(F.data(), (int)n, m);
}

// ---- full 3 x 3 Gaussian ----

void f_ImgFilt3GssX(const float* src, const int* sz, float* dst) {
    const int R = sz[0], C = sz[1];
    memcpy(dst, src, u_Npx(sz) * sizeof(float));
    const float wc = 0.0113f, we = 0.0838f, wm = 0.6193f;
    for (int r = 1; r < R - 1; r++)
        for (int c = 1; c < C - 1; c++) {
            const float* n = src + (size_t)(r - 1) * C + c;
            const float* o = n + C;
            const float* s = o + C;
            float v = 0;
            v += wc * n[-1];
            v += we * n[0];
            v += wc * n[1];
            v += we * o[-1];
            v += wm * o[0];
            v += we * o[1];
            v += wc * s[-1];
            v += we * s[0];
            v += wc * s[1];
            dst[(size_t)r * C + c] = v;
        }
}

// ---- median and ranges ----

void f_IfltMed33(const uint8_t* src, const int* sz, uint8_t* dst) {
    const int R = sz[0], C = sz[1];
    memcpy(dst, src, u_Npx(sz));
    uint8_t w[9];
    for (int r = 1; r < R - 1; r++)
        for (int c = 1; c < C - 1; c++) {
            int k = 0;
            for (int i = r - 1; i <= r + 1; i++)
                for (int j = c - 1; j <= c + 1; j++) w[k++] = src[(size_t)i * C + j];
            std::nth_element(w, w + 4, w + 9);
            dst[(size_t)r * C + c] = w[4];
        }
}

void f_IfltRng33(const uint8_t* src, const int* sz, uint8_t* dst) {
    const int R = sz[0], C = sz[1];
    memset(dst, 0, u_Npx(sz));
    if (R < 3 || C < 3) return;
    std::vector<uint8_t> lo((size_t)C), hi((size_t)C);
    for (int r = 1; r < R - 1; r++) u_RngRow(src, C, r, 1, dst, lo, hi);
}

// A map below 5 x 5 has no pixel with a whole 5 x 5 neighbourhood: it stays 0.
void f_IfltRng55(const uint8_t* src, const int* sz, uint8_t* dst) {
    const int R = sz[0], C = sz[1];
    memset(dst, 0, u_Npx(sz));
    if (R < 5 || C < 5) return;
    std::vector<uint8_t> lo((size_t)C), hi((size_t)C);
    for (int r = 2; r < R - 2; r++) u_RngRow(src, C, r, 2, dst, lo, hi);
    memcpy(dst + (size_t)1 * C, dst + (size_t)2 * C, (size_t)C);
    memcpy(dst + (size_t)(R - 2) * C, dst + (size_t)(R - 3) * C, (size_t)C);
    for (int r = 0; r < R; r++) {
        uint8_t* d = dst + (size_t)r * C;
        d[1] = d[2];
        d[C - 2] = d[C - 3];
    }
}

// ---- box sums and mean ----

void f_IfltBox3shft(const uint8_t* src, const int* sz, int* dst) {
    const int R = sz[0], C = sz[1];
    u_Igry2Int(src, (int)u_Npx(sz), dst);
    for (int r = 1; r < R - 1; r++)
        for (int c = 1; c < C - 1; c++) dst[(size_t)r * C + c] = u_Sum33(src, C, r, c);
}

void f_IfltBox3Int(const int* src, const int* sz, int* dst) {
    const int R = sz[0], C = sz[1];
    memcpy(dst, src, u_Npx(sz) * sizeof(int));
    for (int r = 1; r < R - 1; r++)
        for (int c = 1; c < C - 1; c++) dst[(size_t)r * C + c] = u_Sum33(src, C, r, c);
}

// The two bottom corners are copied from src like the rest of the bottom row.
void f_IfltBox3x(const uint8_t* src, const int* sz, int* dst) {
    const int C = sz[1];
    f_IfltBox3shft(src, sz, dst);
    dst[0] = u_SumInside(src, sz, 0, 1, 0, 1, nullptr);
    for (int c = 1; c < C - 1; c++) dst[c] = u_SumInside(src, sz, 0, 1, c - 1, c + 1, nullptr);
    if (C > 1) dst[C - 1] = u_SumInside(src, sz, 0, 1, C - 2, C - 1, nullptr);
}

// Every pixel gets the integer mean of the pixels of its 3 x 3 neighbourhood
// that lie inside the map: 9 in the interior, the 2 x 3 (or 3 x 2) blocks on
// the sides, the 2 x 2 blocks at the corners (a division by 4 is the shift by 2).
void f_MboxBlur3shft(const uint8_t* src, const int* sz, uint8_t* dst) {
    const int R = sz[0], C = sz[1];
    for (int r = 0; r < R; r++)
        for (int c = 0; c < C; c++) {
            int n = 0;
            const int s = u_SumInside(src, sz, r - 1, r + 1, c - 1, c + 1, &n);
            dst[(size_t)r * C + c] = (uint8_t)(s / n);
        }
}

void f_BoxFilt3U(uint8_t* m, const int* sz) {
    auto put = [](const int* L, int k) { return (uint8_t)(L[k - 1] + L[k] + L[k + 1]); };
    u_Pass3<uint8_t, int>(m, sz, true, put);
    u_Pass3<uint8_t, int>(m, sz, false, put);
}
