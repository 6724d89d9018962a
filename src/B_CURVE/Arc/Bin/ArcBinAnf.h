// Arc bins, first half of the attribute -> bin index -> histogram chain for
// the arcs of a partition: bin counts per attribute (bnumArcUni) and per
// attribute pair (bnumArcBiv), the edges built from them (bedgArcUni,
// bedgArcBiv), and the bin index of every arc of a level (abnArcUni,
// abnArcBiv; abnARCSpc per level). Attribute order of every arc record:
// length (Les), bow value (Krv), direction (Dir), Spz, Eck, Run, Ifx, red,
// green, blue. Bin j of an edge table holds edge j <= v < edge j+1.
// Bivariate pairs: LK = len x krv, LD = len x dir, LKD = len x krv x dir.
// m_ allocates zero-filled index arrays, d_ frees them and accepts a record
// never allocated. Binning: B_CURVE/Arc/Bin/ArcBin.h; histograms:
// B_CURVE/Arc/Hist/ArcHist.h; file forms: B_CURVE/Arc/Util/ArcIObin.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"

// Fixed capacities of the arc bin family: edge arrays of 16 entries hold at
// most 15 bins; univariate histograms hold 16 counts per attribute, the
// bivariate ones 15 x 15, 15 x 15 and 15 x 15 x 15.
constexpr int NEDGARC = 16;
constexpr int mxnbArc = NEDGARC - 1;  // largest bin count of one attribute
constexpr int NHISTARC = 16;          // counts per univariate histogram
constexpr int mxnqArcLK = 225;
constexpr int mxnqArcLD = 225;
constexpr int mxnqArcLKD = 3375;
constexpr int NATTARC = 10;  // attributes binned per arc

// ---- records ----
// Univariate bin counts.
struct bnumArcUni {
    uint8_t len = 10;  // length
    uint8_t krv = 10;  // bow value
    uint8_t dir = 8;   // direction sectors: binned with 8 or 12
    uint8_t spz = 4;
    uint8_t eck = 4;
    uint8_t run = 4;
    uint8_t ifx = 4;
    uint8_t crm = 10;  // per colour channel
    int nF1 = -1;      // len + krv + dir + spz + eck + run + ifx + 3 crm
};

// Bivariate bin counts. nLK and nLD are single bytes (255 until computed).
struct bnumArcBiv {
    uint8_t len = 8;
    uint8_t krv = 8;
    uint8_t dir = 8;  // only 8 sectors are binned
    uint8_t nLK = 255;
    uint8_t nLD = 255;
    int16_t nLKD = -1;
    int16_t nF2 = -1;  // nLK + nLD + nLKD
};

// Size of the spatial bivariate histogram, nF2 x grid cells.
using bnumArcSp2 = int;

// Univariate edges; Spz, Eck, Run and Ifx share the Spz edges. N holds the
// counts the edges were built from; its eck, run and ifx keep their own
// values (4 from the constructor), and the binning reads those.
struct bedgArcUni {
    float Len[NEDGARC] = {};
    float Krv[NEDGARC] = {};
    float Crm[NEDGARC] = {};
    float Spz[NEDGARC] = {};
    bnumArcUni N;
};

// Bivariate edges; the direction is binned by the fixed sectors, the third
// array is built but not read.
struct bedgArcBiv {
    float Len[NEDGARC] = {};
    float Krv[NEDGARC] = {};
    float Dir[NEDGARC] = {};
    bnumArcBiv N;       // len, krv, dir, nLK, nLD, nLKD copied
    uint8_t bInit = 0;  // 1 once the edges are built
};

// Univariate bin indices of one level; row i is arc i of the level's attArc.
// Direction: -1 where the direction is not a number. L is the rack of the
// ten array fields; a copy points it at its own fields.
struct abnArcUni {
    int* Len = nullptr;
    int* Krv = nullptr;
    int* Dir = nullptr;
    int* Spz = nullptr;
    int* Eck = nullptr;
    int* Run = nullptr;
    int* Ifx = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int n = -1;     // arcs binned
    int nAll = -1;  // capacity
    int** L[NATTARC];
    abnArcUni();
    abnArcUni(const abnArcUni& o);
    abnArcUni& operator=(const abnArcUni& o);
    int** cols() { return &Len; }  // the ten array fields, consecutive
};

// Bivariate bin indices of one level; LD and LKD are -1 where the direction
// is not a number.
struct abnArcBiv {
    int* LK = nullptr;
    int* LD = nullptr;
    int* LKD = nullptr;
    int n = -1;
    int nAll = -1;
};

struct abnARCSpc {
    abnArcUni U[NLEVS];
    abnArcBiv B[NLEVS];
    int nLev = 0;  // levels allocated by m_ARCbinPyr, or read by r_ARCbinSpc
};

// ---- set up ----
// Sets len, krv, dir, crm; dir must be 4, 8 or 12 (assertion), the other
// three 1..15.
void i_ArcBinUni(bnumArcUni* N, unsigned char len, unsigned char krv, unsigned char dir,
                 unsigned char crm);
void i_ArcBinUniKt(bnumArcUni* N);
// Sets len, krv, dir, each 1..15.
void i_ArcBinBiv(bnumArcBiv* N, unsigned char len, unsigned char krv, unsigned char dir);
void i_ArcBinBivKt(bnumArcBiv* N);
void i_ArcBinEdg(bnumArcUni N, bedgArcUni* E);
void i_ArcBivEdg(bnumArcBiv N, bedgArcBiv* E);

// ---- allocate and free ----
void m_ArcBinUni(abnArcUni* A, int n);
void d_ArcBinUni(abnArcUni A);
void m_ArcBinBiv(abnArcBiv* A, int n);
void d_ArcBinBiv(abnArcBiv A);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 8,
// at least 200 (the least capacity of a partition level).
void m_ARCbinPyr(abnARCSpc* S, dimImgSpc D);
// Frees every level that holds index arrays, the highest first.
void d_ARCbinPyr(abnARCSpc S);

// ---- printers ----
void DispArcBnumUni(bnumArcUni N, unsigned char nl);
void DispArcBinBivKt(bnumArcBiv N, unsigned char nl);
