// Boundaries of one pyramid level: the record bonDet with its allocation and
// release, and the extraction limits prmBonDet. Only the records are built
// here; tracing and characterisation come with the rest of the boundary code.
// Pixels of all boundaries lie one after the other in Pix (rows first, int16);
// boundary k owns Pix entries Anf[k] .. Anf[k] + Npx[k] - 1.
// m_BonDet allocates every array (zero-filled); d_BonDet frees them in reverse
// order and accepts a record that was never allocated.
#pragma once
#include <cstdint>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Pixels/PixAnf.h"

// ---- records ----
// Every field starts zero (null arrays, zero counts), which is also what the
// extraction expects of BgDth[0] and nBinNpx.
struct bonDet {
    int szM[2] = {};          // rows, columns of the level map
    pixRCs Pix;               // pixels of all boundaries
    int* Npx = nullptr;       // pixel count per boundary
    int* Anf = nullptr;       // start of each boundary in Pix
    int* ArePx = nullptr;     // area of the component in pixels
    float* AreBon = nullptr;  // polygon area of the boundary pixels
    float* Peri = nullptr;    // perimeter
    rgbArrU Rgb;              // mean colour along the boundary
    uint8_t* GryBon = nullptr;
    uint8_t* CtrBon = nullptr;    // mean contrast along the boundary
    int* Cwd = nullptr;           // crowdedness
    float* GryDifTop = nullptr;
    uint8_t* Dth = nullptr;       // fleck-tree depth index
    int* IxCC = nullptr;          // component index
    int16_t* IxRsg = nullptr;     // radial signature of the boundary, -1 none
    uint8_t* Sel = nullptr;
    int* HistNpx = nullptr;       // nBinNpx + 2 counts
    int16_t* Top = nullptr;
    int16_t* Bot = nullptr;
    int16_t* Lef = nullptr;
    int16_t* Rit = nullptr;
    uint8_t* BordVal = nullptr;   // border code of the box
    int maxArePx = 0;
    attVbyU Gry = {};
    attVbyU Ctr = {};             // Ctr.low: the level's contrast threshold
    uint8_t nBinNpx = 0;
    int nPxBon = 0;
    int ctPx = 0;
    int nBonNew = 0;
    int BgDth[6] = {};
    int nBon = 0;
    uint8_t bBbox = 0;
    uint8_t bBord = 0;
    uint8_t bCtr = 0;
    uint8_t bCwd = 0;
    int nAllPix = 0;
    int nAllBon = 0;              // nAllPix / 4
};

// Area limits of the boundary extraction: a component is traced when
// lim0 < area < lim1. Plain record, passed by value.
struct prmBonDet {
    int lim0 = 0;      // lower area limit, exclusive
    int lim1 = 0;      // upper area limit, exclusive
    uint8_t bRsv = 0;  // kept in the record; the boundary code does not read it
};

// ---- allocate and free ----
void m_BonDet(bonDet* B, int nAllPix);
void d_BonDet(bonDet B);
