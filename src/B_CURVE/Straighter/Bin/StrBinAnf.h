// Straight bins, first half of the attribute -> bin index -> histogram chain
// for the straight segments of a partition: bin counts per attribute
// (bnumStrUni) and per attribute pair (bnumStrBiv), the edges built from them
// (bedgStrUni, bedgStrBiv), and the bin index of every straight of a level
// (abnStrUni, abnStrBiv; abnSTRSpc per level). Attribute order of every
// straight record: length (Les), straightness (Str), orientation (Ori), red,
// green, blue. Bin j of an edge table holds edge j <= v < edge j+1.
// Bivariate pairs: LS = len x str, LO = len x ori. m_ allocates zero-filled
// index arrays, d_ frees them and accepts a record never allocated.
// Binning and index files: B_CURVE/Straighter/Bin/StrBin.h; histograms:
// B_CURVE/Straighter/Hist/StrHist.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"

// Fixed capacities of the straight bin family: univariate edge arrays of 16
// entries (at most 15 bins), histograms of 16 counts per attribute, bivariate
// edge arrays of 13 (length) and 11 (straightness) entries, bivariate
// histograms of 120 (LS) and 144 (LO) counts.
constexpr int NEDGSTR = 16;
constexpr int mxnbStr = NEDGSTR - 1;
constexpr int NHISTSTR = 16;
constexpr int mxnqStrLen = 12;
constexpr int mxnqStrStr = 10;
constexpr int mxnqStrLS = 120;
constexpr int mxnqStrLO = 144;
constexpr int NATTSTR = 6;  // attributes binned per straight

// ---- records ----
struct bnumStrUni {
    int len = 10;
    int str = 10;
    int ori = 8;   // orientation sectors: binned with 8 or 12
    int crm = 10;  // per colour channel
    int nF1 = -1;  // len + str + ori + 3 crm
};

struct bnumStrBiv {
    int len = 10;  // 8 or 10 (the length tables)
    int str = 5;   // the straightness table has five bins
    int ori = 8;   // only 8 sectors are binned
    int nLS = -1;
    int nLO = -1;
    int nF2 = -1;  // nLS + nLO
};

// Size of the spatial bivariate histogram, nF2 x grid cells.
using bnumStrSp2 = int;

struct bedgStrUni {
    float Len[NEDGSTR] = {};
    float Str[NEDGSTR] = {};
    float Crm[NEDGSTR] = {};
    bnumStrUni N;       // len, str, ori, crm copied
    uint8_t bInit = 0;  // 1 once the edges are built
};

struct bedgStrBiv {
    float Len[mxnqStrLen + 1] = {};
    float Str[mxnqStrStr + 1] = {};
    bnumStrBiv N;       // all six counts copied
    uint8_t bInit = 0;  // 1 once the edges are built
};

// Univariate bin indices of one level; row i is straight i of the level's
// attStr. Orientation: 8 sectors give 8 to an orientation that is not a
// number, 12 sectors -1. L is the rack of the six array fields; a copy points
// it at its own fields.
struct abnStrUni {
    int* Len = nullptr;
    int* Str = nullptr;
    int* Ori = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int n = -1;     // straights binned
    int nAll = -1;  // capacity
    int** L[NATTSTR];
    abnStrUni();
    abnStrUni(const abnStrUni& o);
    abnStrUni& operator=(const abnStrUni& o);
    int** cols() { return &Len; }  // the six array fields, consecutive
};

// Bivariate bin indices of one level; LO is -1 where the orientation is not
// a number.
struct abnStrBiv {
    int* LS = nullptr;
    int* LO = nullptr;
    int n = -1;
    int nAll = -1;
};

struct abnSTRSpc {
    abnStrUni U[NLEVS];
    abnStrBiv B[NLEVS];
    int nLev = 0;  // levels allocated by m_STRbinPyr, or read by r_STRbinSpc
};

// ---- set up ----
// Sets len, str, ori, crm; ori must be 4, 8 or 12 (assertion), the others 1..15.
void i_StrBinUni(bnumStrUni* N, int len, int str, int ori, int crm);
void i_StrBinUniKt(bnumStrUni* N);
// Sets the bivariate len, str, ori; ori must be 8 or 12 (assertion), len and
// str 1..15.
void i_StrHuniNbinSet2D(bnumStrBiv* N, int len, int str, int ori);
// Computes nLS, nLO and nF2.
void i_StrBinBiv(bnumStrBiv* N);
// *S = (nLS + nLO) x nCells.
void i_StrHspa2Nbin(bnumStrBiv N, int nCells, bnumStrSp2* S);
void i_StrBinEdg(bnumStrUni N, bedgStrUni* E);
// Length tables of 8 and 10 bins; str must be 5.
void i_StrBivEdg(bnumStrBiv N, bedgStrBiv* E);

// ---- allocate and free ----
void m_StrBinUni(abnStrUni* A, int n);
void d_StrBinUni(abnStrUni A);
void m_StrBinBiv(abnStrBiv* A, int n);
void d_StrBinBiv(abnStrBiv A);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 4,
// at least 200 (the least capacity of a partition level).
void m_STRbinPyr(abnSTRSpc* S, dimImgSpc D);
// Frees every level that holds index arrays, the highest first.
void d_STRbinPyr(abnSTRSpc S);

// ---- printers ----
void DispStrHimdNbin(bnumStrBiv N, unsigned char nl);
