// Bundle bins: the four geometry attributes Les, Tig, Agx, Dns of every
// bundle into BNDGNBINS bins of one shared edge table (bedgBndgUni), the knot
// orientation into 8 or 12 sectors, per level (abnBNDGuni) and over the
// pyramid (abnBNDGSpc). m_ allocates zero-filled index columns, d_ frees them
// and accepts a record never allocated. Bin j holds edge j <= v < edge j+1.
// Histograms: C_CONT/BndlGlb/Hist/BndgHist.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "C_CONT/BndlGlb/Util/BndgUtil.h"

constexpr int BNDGNBINS = 6;     // bins per geometry attribute
constexpr int BNDGHBIVcomb = 2;  // bivariate pairs: Les x Dns, Les x Tig

// ---- records ----
struct bnumBndgUni {
    int nOri = 8;   // orientation sectors: 8 or 12
    int nAtt = -1;  // geometry attributes (4)
    int nBin = -1;  // geometry bins (24)
};

struct bnumBndgBiv {
    int nBin = -1;  // 72
};

struct bedgBndgUni {
    float Edg[BNDGNBINS + 1] = {};  // shared by the four geometry attributes
    bnumBndgUni N;                  // N.nOri selects 8 or 12 sectors
    uint8_t bInit = 0;              // 1 once the edges are set
};

// Geometry bin of each bundle, one byte column per attribute, and the rack of
// the addresses of the four column fields.
struct abnBndgGeom {
    uint8_t* Les = nullptr;
    uint8_t* Tig = nullptr;
    uint8_t* Agx = nullptr;
    uint8_t* Dns = nullptr;
    uint8_t** L[BNDG_GEOM_N];
    abnBndgGeom();
    // A copy points its rack at its own column fields.
    abnBndgGeom(const abnBndgGeom& o);
    abnBndgGeom& operator=(const abnBndgGeom& o);
    uint8_t** cols() { return &Les; }  // the four column pointers, consecutive
};

// Bins of one level; row i is bundle i of the level's attBndg.
struct abnBNDGuni {
    abnBndgGeom Geom;
    signed char* Ori = nullptr;  // sector; 8 sectors: 8 for no orientation, 12: -1
    int nOri = 8;                // sectors the column was binned into
    int n = -1;                  // bundles binned
    int nAll = -1;               // capacity
};

struct abnBNDGSpc {
    abnBNDGuni U[NLEVS];
    uint8_t nLev = 0;
    uint8_t nAllLev = 0;  // levels allocated; d_BNDGbinPyr frees exactly these
};

// ---- allocate, set up and free ----
void m_BndgBinUni(abnBNDGuni* B, int n);
void d_BndgBinUni(abnBNDGuni B);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 4.
void m_BNDGbinPyr(abnBNDGSpc* S, dimImgSpc D);
void d_BNDGbinPyr(abnBNDGSpc S);
void i_BndgBinUniKt(bnumBndgUni* N);
void i_BndgBinBivKt(bnumBndgBiv* N);
// Edges -0.01, 0.16, 0.33, 0.5, 0.67, 0.84 (single-precision steps), 1.5.
void i_BndgBinEdg(bedgBndgUni* E);

// ---- binning ----
// One level; a geometry value outside the edges stops the run.
void bin_BndgUni(attBndg A, bedgBndgUni E, abnBNDGuni* B);
// All levels of D, orientation always into 8 sectors.
void BNDGBINidf(spcBNDG S, dimImgSpc D, abnBNDGSpc* B);
