// Boundaries of one pyramid level: the record bonDet, the extraction limits
// prmBonDet, the 8-neighbour boundary tracer, the perimeter of a traced chain
// and the extraction of the boundaries of a labelled component record.
// Pixels of all boundaries lie one after the other in Pix (rows first, int16);
// boundary k owns Pix entries Anf[k] .. Anf[k] + Npx[k] - 1, its first pixel
// being the first pixel of its component in raster order; the chain runs
// clockwise on the image (rows grow downwards) and is not closed by a repeat.
// m_BonDet allocates every array (zero-filled) for nAllPix pixels and
// nAllPix / 4 boundaries; d_BonDet frees them in reverse order and accepts a
// record that was never allocated. nBinNpx must be chosen before m_BonDet.
#pragma once
#include <cstdint>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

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

// Per-boundary bookkeeping that nothing fills yet: four arrays of nAll entries.
struct stcBonPat {
    int* A = nullptr;
    int* B = nullptr;
    uint8_t* C = nullptr;
    int* D = nullptr;
    int nAll = 0;
};

// ---- allocate, set up, free ----
void m_BonDet(bonDet* B, int nAllPix);
void d_BonDet(bonDet B);
// Empties the record for a new extraction of a level of size sz: ctPx, nBon,
// maxArePx and BgDth[0] to 0; flags and other counts stay.
void i_BonDet(bonDet* B, const int* sz);
void i_BonSzM(bonDet* B, const int* sz);
void i_BonLimArea(prmBonDet* P, int lim0, int lim1);
void i_BonSelToON(bonDet* B);
void m_BonPat(stcBonPat* P, int n);
void d_BonPat(stcBonPat P);

// ---- tracing and extraction ----
// Traces the boundary of the region (value 1) whose first pixel in raster order
// is (row, col) into Pix from ctPx, appends its count and returns it. Needs two
// scratch entries after the chain; stops (exit 1) before writing past Pix or
// past the boundary arrays.
int f_BonTrcSin(const uint8_t* map, int row, int col, const int* szM, bonDet* B);
// Appends the boundaries of the components of C whose area a has
// P.lim0 < a < P.lim1, with depth index dth; rebuilds Anf over all boundaries.
// A store without room for the next boundary (boundary slots or pixels) keeps
// what it holds, skips the rest of C and warns (DispWarn, kBonFullWarn).
void f_BonXtrCC(const uint8_t* map, const int* szM, cocoDet C, prmBonDet P, bonDet* B,
                uint8_t dth);
// f_BonXtrCC without the warning: returns 1 when the store ran out of room.
int f_BonXtrCCkeep(const uint8_t* map, const int* szM, cocoDet C, prmBonDet P, bonDet* B,
                   uint8_t dth);
extern const char* const kBonFullWarn;
// Perimeter of a closed chain: 1 per edge step, 1.4142 per diagonal (or
// straight two-pixel) step; a bad inner step stops, a bad closing step warns
// and adds its distance.
float f_BonPeri(const int16_t* rows, const int16_t* cols, int n);

// Tracer variants that keep the step of every stored pixel in dr, dc (same
// index as Pix; the arrays hold at least nAllPix entries).
int f_BonTrcDir(const uint8_t* map, int row, int col, const int* szM, bonDet* B, int16_t* dr,
                int16_t* dc);
// Traces from Pix entry 0 with step (dr[0], dc[0]) set by the caller; updates
// no count; returns the pixel count.
int f_BonTrc1(const uint8_t* map, const int* szM, bonDet* B, int16_t* dr, int16_t* dc);
// The boundary of the first region in raster order into Pix from entry 0;
// its pixel count into nPxBon (0 for an empty map). Returns B.
bonDet* f_BonXtr1(const uint8_t* map, const int* szM, bonDet* B);
