// Texture integration records: the layer of half-overlapping windows over the
// full-resolution image (dimYTG), the ridge, river and edge raster grids that
// hold the contours per window (rreRast), the texture maps over the layer cells
// (txcMaps), the dense-cell lists (cntDens) and the map statistics (otxMAPsts).
// Every map holds one value per layer cell, row by row (row width szLay[1]).
// m_ allocates zero-filled arrays, d_ frees them in reverse order.
// The map sets of txcMaps (MOBS, the five sums, the three colour sets) are
// columns + the rack of their addresses + 6-character labels; the racks point
// at the record's own columns from construction, also in a copy.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"     // dimYtgLay, dimYtgRast
#include "A_ANF/Pixels/PixAnf.h"        // pixvRCi, pixvRCf
#include "A_CONT/Bin/CntBinAnf.h"       // bnumCntUni
#include "E_DESC/Angle/AngleQuant.h"    // oriBisArr
#include "IMGPROC/Grid/Grid.h"          // rastGrid4
#include "IMGPROC/Integrate/KolmAnf.h"  // bnumKolm

// ---- records ----
// Integration parameters.
struct prmYtg {
    uint8_t sizWin;  // window side in pixels
    prmYtg() : sizWin(16) {}
};

// A layer followed by its raster of whole windows.
struct dimYTG {
    dimYtgLay Lay;
    dimYtgRast Rast;
};

// Ridge, river and edge contours per raster cell (four shifted grids each).
struct rreRast {
    rastGrid4 Rrdg;
    rastGrid4 Rriv;
    rastGrid4 Redg;
    uint8_t bInit = 0;  // grids dimensioned (i_DimRastRRE)
    uint8_t bAllo = 0;  // grid lists allocated (m_TxtrMapsWkb)
};

// Minimum, maximum and sum of one colour channel per layer cell.
constexpr int TXC_NSAL = 3;
struct attSalMaps {
    float* Min = nullptr;
    float* Max = nullptr;
    float* Sum = nullptr;
    float** L[TXC_NSAL];
    char lab[TXC_NSAL][6];
    attSalMaps();
    attSalMaps(const attSalMaps& o);
    attSalMaps& operator=(const attSalMaps& o);
};

constexpr int TXC_NSUM = 5;
struct txcMaps {
    int szLay[2] = {0, 0};         // layer rows, columns
    int16_t* Knt = nullptr;        // contours per cell; trimmed (<= 3 -> 0) and eroded
    int16_t* Blk = nullptr;        // 1 where the raw count is 3 or less
    int16_t* KntDom = nullptr;     // 3 x 3 dominance of the eroded counts
    float* SalDom = nullptr;       // 3 x 3 dominance of Saly
    oriBisArr MOBS;                // seven orientation-texture maps
    float* LesSum = nullptr;       // Les above the minimum length, summed, eroded
    float* CtrSum = nullptr;       // Ctr above 0, summed
    float* Saly = nullptr;         // Knt x CtrSum
    float* RdgGry = nullptr;       // largest ridge Gry above the ridges' menGry
    float* RivDrk = nullptr;       // largest river 1 - Gry above 1 - the rivers' menGry
    float** L5[TXC_NSUM];          // addresses of LesSum .. RivDrk
    char lab5[TXC_NSUM][6];
    attSalMaps Red;
    attSalMaps Grn;
    attSalMaps Blu;
    float maxCtrSum = 0;
    uint8_t bExec = 0;             // 1 once CNTITGRexec ran
    int nAll = 0;                  // cells of Knt, Blk, KntDom, SalDom
    int nAllSet = 0;               // values per map of MOBS, the sums and colours
    txcMaps();
    txcMaps(const txcMaps& o);
    txcMaps& operator=(const txcMaps& o);
};

// Dense cells: count-dominance cells (int values) and saliency-dominance cells
// above 0.01 (float values), in image pixels and in layer cells.
struct cntDens {
    pixvRCi KntImg;   // raster order
    pixvRCi KntLay;
    pixvRCf SalImg;   // sorted by decreasing value
    pixvRCf SalLay;   // raster order
};

// Summary of one map over its cells above 0.01.
struct statMapBis {
    float prpNoz = 0;  // share of cells above 0.01
    float min = 0;
    float max = 0;
    float men = 0;
    float sdv = 0;     // mean absolute deviation from men
};

struct otxMAPsts {
    statMapBis Knt;
    statMapBis Blk;
    statMapBis Nil;
    statMapBis Vrt;
    statMapBis Hor;
    statMapBis Axi;
    statMapBis Uni;
};

// ---- set up, allocate, free ----
void i_DimRastRRE(dimYtgLay L, rreRast* R);
void i_DimYtgRastRRE(dimYTG* Y, rreRast* R, int sizWin, const int* szI);
void m_TxtrMapsWkb(rreRast* S, dimYtgLay Lay);
void d_TxtrMapsWkb(rreRast S);
void m_TxtrMaps(txcMaps* T, dimYtgLay Lay, rreRast Rst);
void d_TxtrMaps(txcMaps T);
void i_AttSalMap(attSalMaps* S, int n);
void i_CntItgrNbin(bnumKolm* K, bnumCntUni B);
// Four lists of n/4 cells each.
void m_CntDens(cntDens* D, int n);
void d_CntDens(cntDens D);
