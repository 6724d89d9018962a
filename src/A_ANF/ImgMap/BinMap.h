// Binary maps, thresholded maps and one-dimensional signals.
// Maps are row-major: pixel (r, c) of a map of size int[2] {rows, cols} is at
// r * cols + c. A binary map is one byte per pixel, 0 OFF and non-zero ON.
// Runs of a signal are int32 pairs (start, end), both ends included, ascending
// by start; circular runs may wrap (start > end). Every function works in place
// or into caller-owned arrays; the caller gives room for n/2 + 1 runs.
#pragma once
#include <cstdint>

// ---- records ----
// Slope-analysis workspace: rise and fall flags, n entries each, caller-owned
// (attached with ms_SigAlyWkb, never freed through the record).
struct wkbSigAly {
    int* rise;
    int* fall;
    wkbSigAly() : rise(nullptr), fall(nullptr) {}
};

// Threshold record for turning a label matrix into a binary map.
struct prmMapThres {
    int thr;
    int vBlw;   // value below the threshold
    int vAbv;   // value at or above it
    prmMapThres() : thr(0), vBlw(0), vAbv(0) {}
};

// ---- set up ----
void ms_SigAlyWkb(wkbSigAly* W, int* rise, int* fall);
void i_PrmMapThresBWfromLmx(prmMapThres* P);   // 0, 0, 1

// ---- runs of a signal ----
// Runs of entries > 0; returns the run count (0 for n <= 0).
int f_Bw1Int(const int* v, int n, int* runs);
// Runs of non-zero entries read as a circle (a run touching both ends is one
// wrapping run), with their lengths; returns the run count.
int f_Bw1RngCi(const uint8_t* v, int n, int* runs, int* lengths);
void f_BwCClen(const int* runs, int k, int* lengths);
// out[i] = |v[start i] - v[end i]|; returns the largest (0 for k = 0).
int f_SigRiseI(const int* v, const int* runs, int k, int* out);

// ---- slope analysis ----
// rise/fall flags of each step; flat steps take the flags of the next change.
void f_SigSlpDet(const int* v, int n, wkbSigAly* W);
// Stretches of -1 take the value of the first entry after them that is not -1.
void f_SigEquFus(int* S, int n);

// ---- whole byte maps (n pixels) ----
void f_BWinv(uint8_t* map, int n);
void f_BWlogic(uint8_t* map, int n);
void f_BWthres(uint8_t* map, int n, uint8_t thr);
void f_Map2ValUch(uint8_t* map, int n, uint8_t val);
void f_MapON2val(uint8_t* map, int n, uint8_t val);
void f_Ix2BW(const int* ix, int n, uint8_t* map);
// 3 x 3 neighbourhood sum in place, kept in 8 bits.
void f_BWfSum(uint8_t* map, const int* sz);

// ---- thresholds into new maps ----
void f_MapThresU2U(const uint8_t* in, int n, uint8_t thr, uint8_t* out);
void f_MapThresI2U(const int* in, int n, int thr, uint8_t* out, uint8_t below, uint8_t above);
void f_MapThresS2U(const int16_t* in, int n, int thr, uint8_t* out, uint8_t below, uint8_t above);
// NaN gives below.
void f_MapThresF2U(const float* in, int n, float thr, uint8_t* out, uint8_t below, uint8_t above);
void f_MapThresI2I(const int* in, int n, int thr, int* out, int below, int above);

// ---- other map functions ----
void f_MapScaleF(float* map, int n, float s);
// Low eight bits of roundf(v): callers keep the map within 0..255.
void f_MapF2Uch(const float* map, int n, uint8_t* out);
void u_MapInsideI(const int* map, int rows, int cols, int* out);
void f_MapBord2ZeroUch(uint8_t* map, const int* sz);
void f_MapBord2ZeroInt(int* map, int rows, int cols);
// In-place erosion: a pixel drops to 0 when a neighbour exceeds twice its value.
void gs_ErodYtg33int(int* map, const int* sz);
void gs_ErodYtg33flt(float* map, const int* sz);
// Dominance of local maxima: value minus the largest neighbour, else 0.
void gs_Dom33int(const int* map, const int* sz, int16_t* out);
void gs_Dom33flt(const float* map, const int* sz, float* out);

// ---- printers ----
void DispBW1dRg(const int* runs, int k, const char* label);
