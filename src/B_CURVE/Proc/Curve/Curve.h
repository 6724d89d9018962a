// Pixel chains of several curves of one map (crvPix): the linear pixel index
// (row x columns + column) of every curve pixel, all curves one after another,
// the pixel count of each curve and where each curve starts in the index list.
// m_CrvPix allocates the three arrays (zero-filled) for n entries each;
// d_CrvPix frees them in reverse order and accepts a store never allocated.
#pragma once

// ---- records ----
struct crvPix {
    int* Ix = nullptr;   // linear pixel index of every curve pixel
    int* Npx = nullptr;  // pixels per curve
    int* Anf = nullptr;  // start of each curve in Ix
    int szM[2] = {};     // rows, columns of the map
    int nCrv = -1;       // curves in use
    int nAll = -1;       // capacity of each of the three arrays
};

// ---- allocate and free ----
void m_CrvPix(crvPix* C, int n);
void d_CrvPix(crvPix C);
