// Grids and rasters over the unit square: points in unit coordinates (vertical,
// horizontal in [0, 1]; exactly 1 belongs to the last cell) are sorted into the
// cells of a grid (ixsGrid, the layout of every spatial histogram) or of four
// grids shifted by half a cell (rastGrid4), whose cells interleave into a raster
// map of (2R - 1) x (2C - 1) pixels (rastMapIxs, a view into the raster's lists).
// Cells are numbered row by row. m_Grid / m_Rast / m_RastMap allocate, the d_
// functions free; a coordinate outside [0, 1] or a full cell stops the run.
#pragma once
#include <cstdint>

// ---- records ----
struct dimGrid {
    int16_t nV = 3;   // cells vertically
    int16_t nH = 3;   // cells horizontally
};

// Point lists of a grid: nCells lists of nAllPerCell indices and their counts.
struct ixsGrid {
    int** Ix = nullptr;
    int* Npt = nullptr;
    int nAllPerCell = 0;
    dimGrid dim;
    int nCells = 0;   // dim.nV x dim.nH
};

// Four grids over the unit square: 0 base, 1 shifted horizontally by half a
// cell, 2 vertically, 3 both ways. The shifted grids use only C - 1 cell columns
// (grids 1, 3) and R - 1 cell rows (grids 2, 3); their last cells stay empty.
struct rastGrid4 {
    int R = 0;          // cell rows
    int C = 0;          // cell columns
    int nCells = 0;     // R x C
    int nRmap = 0;      // map rows 2R - 1
    int nCmap = 0;      // map columns 2C - 1
    int nPxMap = 0;     // nRmap x nCmap
    int** IxQ[4] = {};  // per grid: nCells lists of nAllPerUnit indices
    int* NptQ[4] = {};  // per grid: nCells counts
    uint8_t bInit0 = 0; // 1 once the dimensions are set
    int nAllPerUnit = 0;
};

// Raster dimensions alone.
struct dimRast {
    int R = 0;
    int C = 0;
    int nRmap = 0;
    int nCmap = 0;
    int nPxMap = 0;
    int bInit = 0;
};

// Point lists of every raster map pixel: addresses into a rastGrid4's lists
// (never owned) and their counts.
struct rastMapIxs {
    int szV = 0;          // map rows
    int szH = -1;         // map columns
    int** Ix = nullptr;
    int* Npt = nullptr;
};

// ---- grids ----
void i_GridDim(dimGrid* G, int nV, int nH);
void m_Grid(ixsGrid* G, dimGrid D, int nAllPerCell);
void d_Grid(ixsGrid G);
void m_RastAsGrid(ixsGrid* G, dimRast D, int nAllPerPx);
void d_RastAsGrid(ixsGrid G);
void f_GridPosx(ixsGrid* G, const float* V, const float* H, int n);
// Grid number (row odd ? 2 : 0) + (column odd ? 1 : 0) of every map pixel; prints the map.
void u_GridIxQconv(const int* szMap, uint8_t* q);

// ---- rasters ----
void i0_Rast(rastGrid4* G, int R, int C);
void i0_RastFromBasePrm(dimRast* D, int R, int C);
void m_Rast(rastGrid4* G, int nAllPerUnit);
void d_Rast(rastGrid4 G);
void f_RastPosxG4(rastGrid4* G, const float* V, const float* H, int n);
void m_RastMap(rastGrid4 G, rastMapIxs* M);
void d_RastMap(rastMapIxs M);
void i_RastMapNptFromQ4(rastGrid4 G, rastMapIxs* M);
void i_RastMapZegFromQ4(rastGrid4* G, rastMapIxs* M);
// Adds the counts of the four grids into a 16-bit map of szMap[1] columns (not cleared).
void f_RastG4KtToMap(rastGrid4 G, int16_t* map, const int* szMap);
