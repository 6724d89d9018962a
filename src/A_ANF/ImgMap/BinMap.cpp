// Binary maps, thresholded maps and one-dimensional signals.
#include "A_ANF/ImgMap/BinMap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// ---- set up ----

void ms_SigAlyWkb(wkbSigAly* W, int* rise, int* fall) {
    // Stores the two pointers as given, so the caller keeps the arrays alive for as long as W is
    // used.
    W->rise = rise;
    W->fall = fall;
}

// With threshold 0, every value below 0 becomes 0 and every value from 0 up becomes 1.
void i_PrmMapThresBWfromLmx(prmMapThres* P) {
    P->thr = 0;
    P->vBlw = 0;
    P->vAbv = 1;
}

// ---- runs of a signal ----

// Runs of the entries for which on(i) holds, written straight into the pairs;
// an empty signal has no run (nothing is read).
template <typename On>
static int u_RunsOn(int n, int* runs, On on) {
    // A start is written when an ON entry follows an OFF one, and an end when an OFF entry follows
    // an ON one, which also closes that run; k counts only closed runs. Example: 0,1,1,0,1 gives
    // (1,2), then (4,4) closed after the loop.
    if (n <= 0) return 0;
    int k = 0;
    if (on(0)) runs[0] = 0;
    for (int j = 1; j < n; ++j) {
        const bool now = on(j), before = on(j - 1);
        if (now && !before) {
            runs[2 * k] = j;
        } else if (!now && before) {
            runs[2 * k + 1] = j - 1;
            ++k;
        }
    }
    // A run still open at the last entry is closed there.
    if (on(n - 1)) {
        runs[2 * k + 1] = n - 1;
        ++k;
    }
    return k;
}

int f_Bw1Int(const int* v, int n, int* runs) {
    // Only positive entries are ON; negative values count as OFF.
    return u_RunsOn(n, runs, [v](int i) { return v[i] > 0; });
}

int f_Bw1RngCi(const uint8_t* v, int n, int* runs, int* lengths) {
    int k = u_RunsOn(n, runs, [v](int i) { return v[i] != 0; });
    if (k == 0) return 0;
    // One run covering every entry is the whole circle and has nothing to join.
    if (k == 1 && runs[0] == 0 && runs[1] == n - 1) {
        lengths[0] = n;
        return 1;
    }
    // Both ends ON: the last run continues into the first across the end.
    const bool wrap = v[0] != 0 && v[n - 1] != 0;
    // Example: n 10 with ON entries 0..1 and 8..9 gives runs (0,1) and (8,9). The first run takes
    // start 8, giving (8,1) with k 1, and its length is (10-8)+(1+1) = 4.
    if (wrap) {
        runs[0] = runs[2 * (k - 1)];
        --k;
    }
    f_BwCClen(runs, k, lengths);
    // The lengths are first computed as for straight runs, then the joined first run gets its
    // length across the end.
    if (wrap) lengths[0] = (n - runs[0]) + (runs[1] + 1);
    return k;
}

void f_BwCClen(const int* runs, int k, int* lengths) {
    for (int i = 0; i < k; ++i) lengths[i] = runs[2 * i + 1] - runs[2 * i] + 1;
}

// Compares the values at the two ends of each run, not the run's extremes: v 2,9,4 over run (0,2)
// gives 2.
int f_SigRiseI(const int* v, const int* runs, int k, int* out) {
    int mx = 0;
    for (int i = 0; i < k; ++i) {
        out[i] = std::abs(v[runs[2 * i]] - v[runs[2 * i + 1]]);
        if (out[i] > mx) mx = out[i];
    }
    return mx;
}

// ---- slope analysis ----

void f_SigSlpDet(const int* v, int n, wkbSigAly* W) {
    // Each step i compares v[i] with v[i+1]; a flat step gets -1 in both flags until it is filled
    // in.
    if (n <= 0) return;
    for (int i = 0; i < n - 1; ++i) {
        if (v[i] < v[i + 1]) {
            W->rise[i] = 1;
            W->fall[i] = 0;
        } else if (v[i + 1] < v[i]) {
            W->rise[i] = 0;
            W->fall[i] = 1;
        } else {
            W->rise[i] = -1;
            W->fall[i] = -1;
        }
    }
    // The last entry has no step after it. Setting it to 0 gives every trailing flat stretch a
    // value to take, so no -1 is left. Example: 1,2,2,1 gives rise 1,0,0,0 and fall 0,1,1,0.
    W->rise[n - 1] = 0;
    W->fall[n - 1] = 0;
    f_SigEquFus(W->rise, n);
    f_SigEquFus(W->fall, n);
}

void f_SigEquFus(int* S, int n) {
    // A stretch of -1 that reaches the end has no entry after it and stays -1.
    int open = -1;   // start of the open stretch of -1, or -1 when none
    for (int i = 0; i < n; ++i) {
        if (S[i] == -1) {
            if (open < 0) open = i;
        } else if (open >= 0) {
            for (int j = open; j < i; ++j) S[j] = S[i];
            open = -1;
        }
    }
}

// ---- whole byte maps ----

void f_BWinv(uint8_t* map, int n) {
    // Every non-zero value becomes 0 and every 0 becomes 1, so the result is always 0/1.
    for (int i = 0; i < n; ++i) map[i] = map[i] == 0 ? 1 : 0;
}

void f_BWlogic(uint8_t* map, int n) {
    for (int i = 0; i < n; ++i)
        if (map[i] != 0) map[i] = 1;
}

// Values at or above thr become 1; thr 0 turns the whole map ON.
void f_BWthres(uint8_t* map, int n, uint8_t thr) {
    for (int i = 0; i < n; ++i) map[i] = map[i] >= thr ? 1 : 0;
}

void f_Map2ValUch(uint8_t* map, int n, uint8_t val) {
    for (int i = 0; i < n; ++i) map[i] = val;
}

void f_MapON2val(uint8_t* map, int n, uint8_t val) {
    for (int i = 0; i < n; ++i)
        if (map[i] != 0) map[i] = val;
}

void f_Ix2BW(const int* ix, int n, uint8_t* map) {
    // Prints a line on every call. Every index must lie inside the map, and pixels not named keep
    // their value.
    printf("f_Ix2BW...Writing %d indices into map\n", n);
    for (int i = 0; i < n; ++i) map[ix[i]] = 1;
}

// Sum of p[i-1], p[i], p[i+1] (stride s) over the positions inside 0..len-1,
// kept in 8 bits; results go to a scratch line, then back.
static void u_Sum3Line(uint8_t* p, int len, int s, std::vector<uint8_t>& buf) {
    // Neighbours outside the line count as 0, and sums wrap modulo 256.
    for (int i = 0; i < len; ++i) {
        uint8_t sum = p[i * s];
        if (i > 0) sum = (uint8_t)(sum + p[(i - 1) * s]);
        if (i < len - 1) sum = (uint8_t)(sum + p[(i + 1) * s]);
        buf[i] = sum;
    }
    // The scratch line is needed because summing in place would read a neighbour that was already
    // replaced.
    for (int i = 0; i < len; ++i) p[i * s] = buf[i];
}

void f_BWfSum(uint8_t* map, const int* sz) {
    const int rows = sz[0], cols = sz[1];
    if (rows <= 0 || cols <= 0) return;
    // One scratch line long enough for either pass.
    std::vector<uint8_t> buf((size_t)(rows > cols ? rows : cols));
    // Rows first, then columns: the 3 x 3 box sum is separable, so a single ON pixel becomes a 3 x
    // 3 block of 1s.
    for (int r = 0; r < rows; ++r) u_Sum3Line(map + (size_t)r * cols, cols, 1, buf);
    for (int c = 0; c < cols; ++c) u_Sum3Line(map + c, rows, cols, buf);
}

// ---- thresholds into new maps ----

void f_MapThresU2U(const uint8_t* in, int n, uint8_t thr, uint8_t* out) {
    for (int i = 0; i < n; ++i) out[i] = in[i] >= thr ? 1 : 0;
}

void f_MapThresI2U(const int* in, int n, int thr, uint8_t* out, uint8_t below, uint8_t above) {
    for (int i = 0; i < n; ++i) out[i] = in[i] < thr ? below : above;
}

void f_MapThresS2U(const int16_t* in, int n, int thr, uint8_t* out, uint8_t below,
                   uint8_t above) {
    for (int i = 0; i < n; ++i) out[i] = in[i] < thr ? below : above;
}

void f_MapThresF2U(const float* in, int n, float thr, uint8_t* out, uint8_t below,
                   uint8_t above) {
    // Written with >= so that a NaN comparison fails and gives below.
    for (int i = 0; i < n; ++i) out[i] = in[i] >= thr ? above : below;
}

void f_MapThresI2I(const int* in, int n, int thr, int* out, int below, int above) {
    for (int i = 0; i < n; ++i) out[i] = in[i] < thr ? below : above;
}

// ---- other map functions ----

void f_MapScaleF(float* map, int n, float s) {
    for (int i = 0; i < n; ++i) map[i] *= s;
}

void f_MapF2Uch(const float* map, int n, uint8_t* out) {
    // roundf rounds halves away from zero, so 2.5 gives 3 and 0.4 gives 0.
    for (int i = 0; i < n; ++i) out[i] = (uint8_t)(int)roundf(map[i]);
}

// Copies the interior without the one-pixel border, row by row, so out receives (rows-2)*(cols-2)
// values; fewer than three rows or columns gives nothing.
void u_MapInsideI(const int* map, int rows, int cols, int* out) {
    size_t k = 0;
    for (int r = 1; r < rows - 1; ++r)
        for (int c = 1; c < cols - 1; ++c) out[k++] = map[(size_t)r * cols + c];
}

template <typename T>
static void u_Bord2Zero(T* map, int rows, int cols) {
    if (rows <= 0 || cols <= 0) return;
    for (int r = 0; r < rows; ++r) {
        map[(size_t)r * cols] = 0;
        map[(size_t)r * cols + cols - 1] = 0;
    }
    for (int c = 0; c < cols; ++c) {
        map[c] = 0;
        map[(size_t)(rows - 1) * cols + c] = 0;
    }
}

void f_MapBord2ZeroUch(uint8_t* map, const int* sz) { u_Bord2Zero(map, sz[0], sz[1]); }

void f_MapBord2ZeroInt(int* map, int rows, int cols) { u_Bord2Zero(map, rows, cols); }

// Raster-order erosion in place. The row above is read as already eroded, the
// own row and the row below as they were before this pass, so the own row is
// kept in a copy while it is overwritten.
template <typename T>
static void u_ErodYtg33(T* map, const int* sz) {
    const int rows = sz[0], cols = sz[1];
    // The border is zeroed first, both to keep it 0 and so the border neighbours read by the first
    // and last rows and columns count as 0.
    u_Bord2Zero(map, rows, cols);
    // A map this small has no interior to erode once its border is 0.
    if (rows < 3 || cols < 3) return;
    std::vector<T> cur((size_t)cols);
    for (int r = 1; r < rows - 1; ++r) {
        T* row = map + (size_t)r * cols;
        const T* up = row - cols;
        const T* dn = row + cols;
        // A copy of the row before it is changed, so the left neighbour is read with its old
        // value.
        for (int c = 0; c < cols; ++c) cur[c] = row[c];
        for (int c = 1; c < cols - 1; ++c) {
            const T e = cur[c];
            if (e == 0) continue;
            const T e2 = 2 * e;
            const bool strong = up[c - 1] > e2 || up[c] > e2 || up[c + 1] > e2 ||
                                cur[c - 1] > e2 || cur[c + 1] > e2 ||
                                dn[c - 1] > e2 || dn[c] > e2 || dn[c + 1] > e2;
            // Example: e 3 drops to 0 when some neighbour is 7 (above 6), but stays when the
            // largest neighbour is 6.
            if (strong) row[c] = 0;
        }
    }
}

void gs_ErodYtg33int(int* map, const int* sz) { u_ErodYtg33(map, sz); }

void gs_ErodYtg33flt(float* map, const int* sz) { u_ErodYtg33(map, sz); }

// Dominance into a separate map: a local maximum (ties allowed) keeps its
// margin over the largest neighbour, every other pixel and the border get 0.
template <typename T, typename U>
static void u_Dom33(const T* map, const int* sz, U* out) {
    const int rows = sz[0], cols = sz[1];
    // Only the border is preset; every interior pixel is written below.
    u_Bord2Zero(out, rows, cols);
    for (int r = 1; r < rows - 1; ++r) {
        for (int c = 1; c < cols - 1; ++c) {
            const size_t i = (size_t)r * cols + c;
            const T e = map[i];
            if (e == 0) {
                out[i] = 0;
                continue;
            }
            const T nb[8] = {map[i - cols - 1], map[i - cols], map[i - cols + 1], map[i - 1],
                             map[i + 1],        map[i + cols - 1], map[i + cols], map[i + cols + 1]};
            T mx = nb[0];
            bool dominated = false;
            for (const T x : nb) {
                // A neighbour equal to e does not dominate, so ties pass.
                if (x > e) dominated = true;
                if (x > mx) mx = x;
            }
            // Example: e 5 with largest neighbour 3 gives 2; a tie gives 0, and so does a larger
            // neighbour.
            out[i] = dominated ? (U)0 : (U)(e - mx);
        }
    }
}

// The integer margin is narrowed to int16 on storing.
void gs_Dom33int(const int* map, const int* sz, int16_t* out) { u_Dom33(map, sz, out); }

void gs_Dom33flt(const float* map, const int* sz, float* out) { u_Dom33(map, sz, out); }

// ---- printers ----

void DispBW1dRg(const int* runs, int k, const char* label) {
    printf("%s:\n", label);
    for (int i = 0; i < k; ++i) printf("%d: %d-%d\n", i, runs[2 * i], runs[2 * i + 1]);
    printf("--\n");
}
