// Shape bins and histograms: the 52 columns of the sets Scors, Sfine, Ras and
// Ato of every shape into SHPNBINS bins of one shared edge table (bedgShp),
// one byte per shape and attribute per level (abnShp, abnSHPPyr); univariate
// histograms of 6 counts per attribute (huniShp), seven bivariate pairs of
// Ras "Rad" against a second attribute (histArr of 7 rows of 36), and the
// spatial histogram of the 312 univariate counts per grid cell, all levels
// adding into the same cells (hvllSHP). m_ allocates zero-filled, d_ frees and
// accepts a record never allocated. File record of huniShp: four int racks
// (uint8 rows, int32 6, rows x 6 int32) Scors 11, Sfine 18, Ras 16, Ato 7:
// 1268 bytes.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

constexpr int SHPNBINS = 6;     // bins per attribute
constexpr int SHPHBIVcomb = 7;  // bivariate pairs
constexpr int SHPNATT = SOR_N + SFN_N + RAS_N + ATO_N;  // 52 binned attributes

// ---- records ----
struct bnumShpUni {
    int nAtt = -1;  // 52
    int nBin = -1;  // 312
};

struct bnumShpBiv {
    int nBin = -1;  // 252
};

struct bedgShp {
    float Edg[SHPNBINS + 1] = {};  // shared by all 52 attributes
};

// Bin of every shape per attribute: byte rows and the rack of their addresses.
struct abnShpStrOri : shpRack<uint8_t, SOR_N> {};
struct abnShpStrFin : shpRack<uint8_t, SFN_N> {
    char lab[SFN_N][6];
    abnShpStrFin();
};
struct abnShpRadSeg : shpRack<uint8_t, RAS_N> {};
struct abnShpAuto : shpRack<uint8_t, ATO_N> {};

// Bins of one level; entry i of a row is shape i of the level's attShp.
struct abnShp {
    abnShpStrOri Scors;
    abnShpStrFin Sfine;
    abnShpRadSeg Ras;
    abnShpAuto Ato;
    int n = -1;     // shapes binned
    int nAll = -1;  // capacity
};

struct abnSHPPyr {
    abnShp U[NLEVS];
    uint8_t nLev = 0;
};

// Univariate histograms: one row of SHPNBINS counts per attribute.
struct huniStrOri : shpRack<int, SOR_N> {};
struct huniStrFin : shpRack<int, SFN_N> {
    char lab[SFN_N][6];
    huniStrFin();
};
struct huniShpRas : shpRack<int, RAS_N> {};
struct huniShpAto : shpRack<int, ATO_N> {};

struct huniShp {
    huniStrOri Scors;
    huniStrFin Sfine;
    huniShpRas Ras;
    huniShpAto Ato;
    int nBin = -1;  // counts per row, 6 once allocated
};

// Shape histograms of one image.
struct hvllSHP {
    huniShp Huni;  // flat univariate
    histArr Hbiv;  // flat bivariate: 7 rows of 36
    histSpa Hspa;  // spatial: 312 x cells
};

// Flat histograms of a selection (focus box).
struct hfltSHP {
    huniShp Huni;
    int nDsc = -1;  // shapes entered, kept by the caller
};

// ---- allocate, set up and free ----
void m_ShpAbn(abnShp* A, int n);
void d_ShpAbn(abnShp A);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 16,
// at least 24 (the smallest shape level holds 24 rows).
void m_SHPbinPyr(abnSHPPyr* S, dimImgSpc D);
void d_SHPbinPyr(abnSHPPyr S);
// Edges -0.01, 0.16, 0.33, 0.5, 0.67, 0.84 (single-precision steps), 1.8.
void i_ShpBinEdg(bedgShp* E);
void i_ShpBinUniKt(bnumShpUni* N);
void i_ShpBinBivKt(bnumShpBiv* N);
void m_ShpHuni(huniShp* H);
void d_ShpHuni(huniShp H);
void i_ShpHuniAtt(huniShp* H);
void m_ShpHbiv(histArr* H, int nRows);
void d_ShpHbiv(histArr H);
void i_ShpHbivAtt(histArr* H);
// nBinSpa must be above 0.
void m_SHPhvll(hvllSHP* H, int nBinSpa);
void d_SHPhvll(hvllSHP H);

// ---- binning ----
// One level; a value outside [-0.01, 1.8) or not a number stops the run, and
// so does a level with more shapes than the bin record holds.
void bin_ShpUni(attShp A, bedgShp E, abnShp* B);
// Levels 0 .. D.nLev-1 of S into B; B's nLev is left as it is.
void SHPBINidf(spcSHP S, dimImgSpc D, abnSHPPyr* B);
void AssertShpBinFieldsSame(attShp A, abnShp B);
void AssertShpHstFieldsSame(abnShp B, huniShp H);

// ---- accumulation (histograms are not zeroed) ----
void hsb_ShpUni(abnShp A, huniShp* H);
void hsb_ShpUniSel(abnShp A, const int* sel, int nSel, huniShp* H);
void hsb_ShpBiv(abnShp A, histArr* H);
void SHPHSBFLT(abnSHPPyr B, hvllSHP* H);

// ---- spatial histogram ----
// One level: shapes sorted into the grid cells by position, per cell the 312
// counts added to spa at *ix (advanced by 312 per cell). W is a work histogram.
void hsb_ShpUniSpa(attShp A, ixsGrid* G, abnShp B, huniShp* W, int* spa, int* ix);
// All levels of B into H's spatial histogram, whose length must be 312 x
// cells (refused before anything is written); levels points at the ten level
// records of the shape space B was binned from. nBinUni is only printed.
void SHPHSBSPA(attShp* levels, abnSHPPyr B, int nBinUni, ixsGrid* G, hvllSHP* H);

// ---- file record ----
void w_ShpHuni(huniShp H, FILE* f);
// Racks of another row count or row length are refused; the flag has no effect.
void r_ShpHuni(FILE* f, huniShp* H, uint8_t flag);
