// Pixel chains of curves: the store of several curves of one map (crvPix), the
// by-value view of one curve (crvAbsh), and the measures of one chain given as
// two int16 arrays R (rows) and C (columns) of n pixels in chain order: arc
// length, lateral deviation from the chord and amplitude. The chord joins
// pixel 0 and pixel n - 1; pixels 1 .. n - 2 are the interior pixels.
// crvPix holds the linear index (row x columns + column) of every curve pixel,
// all curves one after another. m_CrvPix allocates its three arrays
// (zero-filled) for n entries each; d_CrvPix frees them in reverse order and
// accepts a store never allocated. crvAbsh owns nothing.
// Block file of a store (w_CrvPixBlok): int32 nCrv, int32 rows, int32 columns,
// int32 T (pixels), T int32 Ix, nCrv int32 Npx, nCrv int32 Anf, int32 627.
#pragma once
#include <cstdint>
#include <cstdio>

// ---- records ----
struct crvPix {
    int* Ix = nullptr;   // linear pixel index of every curve pixel
    int* Npx = nullptr;  // pixels per curve
    int* Anf = nullptr;  // start of each curve in Ix
    int szM[2] = {};     // rows, columns of the map
    int nCrv = -1;       // curves in use
    int nAll = -1;       // capacity of each of the three arrays
};

// View of one curve; points into another record's pixel arrays.
struct crvAbsh {
    int16_t* R = nullptr;  // row of the curve's first pixel
    int16_t* C = nullptr;  // column of the curve's first pixel
    int af = -1;           // offset of the first pixel in the arrays it was taken from
    int nPx = -1;          // pixels of the curve
    int ixCrv = -1;        // index of the curve (boundary) in its store
    int dth = -1;          // small code of the curve partition (the boundary's depth byte)
    int szM[2] = {-1, -1}; // rows, columns of the map
};

// Lateral measures of a chain, in this order.
struct mesCrvLat {
    float len;  // chord length
    float one;  // one-side measure
    float two;  // two-run ratio
    float alt;  // alternation measure
};

// Amplitude measures of a chain, in this order.
struct mesCrvAmp {
    float amp;  // largest distance of an interior pixel from the chord
    int ix;     // index of that pixel in the chain
    float cen;  // position value of that pixel: 0..1 over each half of the chain
    float len;  // chord length
};

// Closing flag of f_CrvArcLenSht_ (f_CrvArcLenInts reads its flag the other way round).
const uint8_t bCRVCLOSED = 0;
const uint8_t bCRVOPEN = 1;

// ---- allocate and free ----
void m_CrvPix(crvPix* C, int n);
void d_CrvPix(crvPix C);

// ---- chain measures ----
// Steps of city-block length 1 add 1, of length 2 add 1.4142 (a straight jump
// over one pixel too); any other inner step stops, exit 1. flag 0 adds the
// closing step when it has length 1 or 2. n < 1 gives 0.
float f_CrvArcLenSht_(const int16_t* R, const int16_t* C, int n, uint8_t flag);
// As above for n > 1 (asserted); flag 1 requires and adds the closing step.
float f_CrvArcLenInts(const int16_t* R, const int16_t* C, int n, uint8_t flag);
// Lateral measures into *M; returns the two-run ratio. n < 2 gives zeros.
float f_CrvLatS(const int16_t* R, const int16_t* C, int n, mesCrvLat* M);
// One-side measure from the share of interior pixels on side 1: 0 even, 1 all
// on one side. n < 3 gives 0.
float f_CrvLatSv1(const int16_t* R, const int16_t* C, int n);
// Amplitude measures into *M; returns cen. For n <= 2 the chord field is kept.
float f_CrvAmpS(const int16_t* R, const int16_t* C, int n, mesCrvAmp* M);

// ---- store utilities ----
// map[p] = 1 for every pixel of the curves 0 .. nCrv - 1 (running offset, Anf not read).
void f_CrvToMapU(crvPix P, uint8_t* map);
// lab[p] = lab0 + k for every pixel of curve k < n (running offset).
void u_CrvLabMx(const int* Ix, const int* Npx, int n, int lab0, int* lab);
// Anf[0] = 0, Anf[k + 1] = Anf[k] + Npx[k]: n + 1 entries.
void u_CrvNpx2Anf(const int* Npx, int n, int* Anf);
// Pixel index of the middle pixel of curve k (reads Anf).
int u_CrvMipAsIxm(crvPix P, int k);

// ---- file section ----
// Block form of the store (layout above); refuses counts outside the store.
void w_CrvPixBlok(FILE* f, crvPix P);

// ---- printers ----
// The curve as a binary picture of its bounding box, through DispBW.
void DispCrvOnBW(crvAbsh A, const char* title);
