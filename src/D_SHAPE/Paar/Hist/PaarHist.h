// Figure histograms: one row of 6 counts per Geom, Lage and Dicv attribute,
// the four Angs rows (16 counts allocated, the first 6 used: octants 6, 7 and
// classes 6 to 8 land in counts nothing reads), the orientation histogram of
// nBinOri + 2 counts (huniPaar); nine 6 x 6 pairs of Les against a second
// attribute (histArr of 9 rows of 36); the spatial histogram of the 210 used
// univariate counts per grid cell, all levels adding into the same cells
// (hvllPAAR). m_ allocates zero-filled, d_ frees. File record of huniPaar:
// the racks Geom 12, Lage 7, Angs 4, Dicv 12 (uint8 rows, int32 6, rows x 6
// int32), int32 nBinOri, nBinOri int32 counts: 896 bytes with 8 classes.
#pragma once
#include <cstdint>
#include <cstdio>

#include "D_SHAPE/Paar/Bin/PaarBin.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

constexpr int PAARNANGS = 16;  // counts allocated per Angs row

// ---- records ----
struct huniPaarGeom : shpRack<int, TTG_GEOM_N> {};
struct huniPaarLage : shpRack<int, TTG_LAGE_N> {};
struct huniPaarAngs : shpRack<int, TTG_ANGS_N> {};
struct huniPaarDicv : shpRack<int, TTG_DICV_N> {};

struct huniPaar {
    huniPaarGeom Geom;
    huniPaarLage Lage;
    huniPaarAngs Angs;
    huniPaarDicv Dicv;
    int* Ori = nullptr;  // nBinOri + 2 counts
    int nBinOri = 0;     // 8 or 12, set by i0_PaarHuni before m_PaarHuni
};

// Figure histograms of one image.
struct hvllPAAR {
    huniPaar Huni;     // flat univariate
    histArr Hbiv;      // flat bivariate: 9 rows of 36
    histSpa Hspa;      // spatial: 210 x cells
    uint8_t bAll = 0;  // 1 once allocated
};

// ---- allocate, set up and free ----
void i0_PaarHuni(huniPaar* H, int nBinOri);
void m_PaarHuni(huniPaar* H);
void d_PaarHuni(huniPaar H);
void i_PaarHuniAtt(huniPaar* H);
void m_PaarHbiv(histArr* H, int nRows);
void d_PaarHbiv(histArr H);
void i_PaarHbivAtt(histArr* H);
// nSpa must be above 0; H->Huni.nBinOri must be set (i0_PaarHuni).
void m_PAARhvll(hvllPAAR* H, int nSpa);
void d_PAARhvll(hvllPAAR H);

// ---- accumulation (histograms are not zeroed) ----
// Negative Angs and orientation entries are counted nowhere.
void hsb_PaarUni(abnPAARuni A, huniPaar* H);
void hsb_PaarUniSel(abnPAARuni A, const int* sel, int nSel, huniPaar* H);
void hsb_PaarBiv(abnPAARuni A, histArr* H);
void PAARHSBFLT(abnPAARSpc B, hvllPAAR* H);

// ---- spatial histogram ----
// One level: figures sorted into the grid cells by position, per cell the 210
// counts added to spa at *pos (advanced by 210 per cell). W is a work histogram.
void hsb_PaarUniSpa(attTtrg A, ixsGrid* G, abnPAARuni B, huniPaar* W, int* spa, int* pos);
// All levels of B into H's spatial histogram, whose length must be 210 x
// cells (refused before anything is written); levels points at the ten level
// records of the figure space B was binned from. k is only printed.
void PAARHSBSPA(attTtrg* levels, abnPAARSpc B, int k, ixsGrid* G, hvllPAAR* H);

// ---- file record ----
void w_PaarHuni(huniPaar H, FILE* f);
// Reads into a record allocated by m_PaarHuni: racks of another shape, and a
// stored nBinOri other than 8 or 12 or above the one allocated, are refused.
void r_PaarHuni(FILE* f, huniPaar* H);

// ---- printers ----
void DispPaarHist(huniPaar H, const char* title);
