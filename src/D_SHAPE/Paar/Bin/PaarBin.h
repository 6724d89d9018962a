// Figure bins: the 35 attributes of the sets Geom, Lage, Angs and Dicv of
// every four-cornered figure, per level (abnPAARuni) and over the pyramid
// (abnPAARSpc). Geom, Lage and Dicv go into PAARNBINS bins of one shared edge
// table (bedgPaarUni); of Angs, DcH and DcV into direction octants (-1 for a
// parallel side pair or none), AgHo and AgVt into 8 orientation classes (8 for
// none); the elongation-axis orientation oriElo into 8 or 12 classes. m_
// allocates zero-filled rows, d_ frees and accepts a record never allocated.
// Histograms: D_SHAPE/Paar/Hist/PaarHist.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "D_SHAPE/Paar/PaarAnf.h"

constexpr int PAARNBINS = 6;     // bins of an edge-binned attribute
constexpr int PAARHBIVcomb = 9;  // bivariate pairs, each Les x a second attribute
constexpr int PAARNATT = TTG_GEOM_N + TTG_LAGE_N + TTG_ANGS_N + TTG_DICV_N;  // 35

// ---- records ----
struct bnumPaarUni {
    int nBinOri = 8;  // orientation classes: 8 or 12
    int ntAtt = -1;   // 35
    int nFuni = -1;   // 210
};

struct bnumPaarBiv {
    int nFbiv = -1;  // 324
};

struct bedgPaarUni {
    float Edg[PAARNBINS + 1] = {};  // shared by Geom, Lage and Dicv
    bnumPaarUni N;                  // N.nBinOri selects 8 or 12 classes
    uint8_t bInit = 0;              // 1 once the edges are set
};

// Bin of every figure per attribute: rows and the rack of their addresses.
struct abnPaarGeom : shpRack<uint8_t, TTG_GEOM_N> {};
struct abnPaarLage : shpRack<uint8_t, TTG_LAGE_N> {};
struct abnPaarAngs : shpRack<signed char, TTG_ANGS_N> {};
struct abnPaarDira : shpRack<uint8_t, TTG_DICV_N> {
    char lab[TTG_DICV_N][6];
    abnPaarDira();
};

// Bins of one level; entry i of a row is figure i of the level's attTtrg.
struct abnPAARuni {
    abnPaarGeom Geom;
    abnPaarLage Lage;
    abnPaarAngs Angs;
    abnPaarDira Dicv;
    signed char* Ori = nullptr;  // class of oriElo; 8 classes: 8 for none, 12: -1
    int nBinOri = 8;             // classes the row was binned into
    int n = -1;                  // figures binned
    int nAll = -1;               // capacity
};

struct abnPAARSpc {
    abnPAARuni U[NLEVS];
    uint8_t nLev = 0;
};

// ---- allocate, set up and free ----
void m_PaarBinUni(abnPAARuni* B, int n);
void d_PaarBinUni(abnPAARuni B);
// Per level of D a capacity of (pixel count, reduced when bMEMRED is set) / 16.
void m_PAARbinPyr(abnPAARSpc* S, dimImgSpc D);
void d_PAARbinPyr(abnPAARSpc S);
// Edges -0.01, 0.16, 0.33, 0.5, 0.67, 0.84 (single-precision steps), 1.6.
void i_PaarBinEdg(bedgPaarUni* E);
void i_PaarBinUniKt(bnumPaarUni* N);
void i_PaarBinBivKt(bnumPaarBiv* N);

// ---- binning ----
// One level; a Geom, Lage or Dicv value outside [-0.01, 1.6) or not a number
// stops the run, and so does a level with more figures than the bin record.
void bin_PaarUni(attTtrg A, bedgPaarUni E, abnPAARuni* B);
// Levels 0 .. D.nLev-1 of S into B, orientation into 8 classes; B's nLev is
// left as it is.
void PAARBINidf(spcTTRG S, dimImgSpc D, abnPAARSpc* B);
void AssertPaarBinFieldsSame(attTtrg A, abnPAARuni B);
