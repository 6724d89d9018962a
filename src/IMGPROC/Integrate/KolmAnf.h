// Columns: one histogram per raster-map pixel. A kolmOne holds nKol columns of
// nBin int16 counts (column after column); a kolmUNV holds the two tables of one
// level, the four orientation axes and the length bins. m_KolmOne / m_KolmUNV
// allocate, d_KolmOne / d_KolmUNV free (length table first).
// Column file (little-endian): head int32 nSpc, nKol, nBori, nBlen, ntBin; per
// table int32 nKol, int32 nBin, nKol x nBin int16 counts (orientation, then
// length); closing int32 -23456 (KOLMIOIDFtot).
#pragma once
#include <cstdint>
#include <cstdio>

#include "IMGPROC/Grid/Grid.h"   // rastMapIxs

struct oriBisArr;

// ---- records ----
constexpr int KOLMIOIDFtot = -23456;

struct kolmOne {
    int16_t* Kol = nullptr;   // nKol x nBin counts, added without a bound
    int nKol = -1;            // columns, one per map pixel
    int nBin = -1;            // bins per column
    int ntBin = -1;           // nKol x nBin (the allocation)
};

// Bin counts of the two tables, filled by the owner before m_KolmUNV.
struct bnumKolm {
    int nbOri = 0;    // orientation bins of the item binning: 8 or 12
    int nBori = 0;    // bins of the orientation table
    int nBlen = 0;    // bins of the length table
    uint8_t bInit = 0;
};

struct kolmUNV {
    kolmOne Ori;      // nKol x nBori, the four axes
    kolmOne Len;      // nKol x nBlen
    int nbOri = 0;
    int nSpc = 0;     // set by the owner; only copied into the file head
    int ntBin = 0;    // bins of both tables together
};

struct fhedKolm {
    int nSpc = 0;
    int nKol = 0;
    int nBori = 0;
    int nBlen = 0;
    int ntBin = 0;
};

// Orientation-texture parameters: least descriptors per analysed column; minDnc
// is only printed (the cross cut is the fixed 0.66).
struct prmItgrOriTxt {
    uint8_t minNdsc = 4;
    float minDnc = 0.66f;
};

// ---- allocate, set up, free ----
void m_KolmOne(kolmOne* T, int nKol, int nBin);
void i_KolmOne(kolmOne* T);
void d_KolmOne(kolmOne T);
void m_KolmUNV(kolmUNV* K, int nKol, bnumKolm B);
void d_KolmUNV(kolmUNV K);

// ---- accumulation and analysis ----
// Orientation bin indices (0..nbOri-1; nbOri is the NaN bin) folded to four axes per column.
void f_KolmOriAcm(rastMapIxs M, const int* oriBix, int nbOri, kolmOne* T);
// Bin indices 0..nBin-1 per column; index nBin is held apart and not added.
void f_KolmAttAcm(rastMapIxs M, const int* bix, kolmOne* T);
// Seven orientation-texture measures per column into O (allocated for nKol).
void f_KolmOriAly(const int16_t* nDsc, prmItgrOriTxt P, kolmOne T, oriBisArr* O);
// Euclidean distance of every column of A and B; sizes must agree (else exit 1).
void f_KolmDistRixw(kolmOne A, kolmOne B, float* D);

// ---- file ----
void i_KolmFhed(kolmUNV K, fhedKolm* H);
void w_KolmOne(FILE* f, kolmOne T);
// Reads into the counts T holds; a stored table larger than T's allocation stops.
void r_KolmOne(FILE* f, kolmOne* T);
void w_KolmFileHead(FILE* f, fhedKolm H);
void r_KolmFileHead(FILE* f, fhedKolm* H);
void s_KolmUNV(kolmUNV K, const char* path);
void l_KolmUNV(kolmUNV* K, const char* path);
void l_KolmUNVhead(fhedKolm* H, const char* path);

// ---- printers ----
void DispKolmOne(kolmOne T, const char* label);
void DispKolmFhed(fhedKolm H, const char* label);
