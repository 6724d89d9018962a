// Bundle histograms: the four 6-bin geometry histograms and the orientation
// histogram of nBinOri + 2 counts (huniBndg), the two 6 x 6 bivariate pairs
// Les x Dns (bins 0..35) and Les x Tig (36..71) in a histArr, and the spatial
// histogram of the geometry counts only: per grid cell 24 counts (Les, Tig,
// Agx, Dns bins), all levels adding into the same cells (hvllBNDG). Counts
// are int; m_ allocates zero-filled, d_ frees. File form of huniBndg:
// C_CONT/BndlGlb/Util/BndgIO.h.
#pragma once
#include "C_CONT/BndlGlb/Bin/BndgBin.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---- records ----
// Four histogram rows of BNDGNBINS counts and the rack of their addresses.
struct huniBndgGeom {
    int* Les = nullptr;
    int* Tig = nullptr;
    int* Agx = nullptr;
    int* Dns = nullptr;
    int** L[BNDG_GEOM_N];
    huniBndgGeom();
    // A copy points its rack at its own row fields.
    huniBndgGeom(const huniBndgGeom& o);
    huniBndgGeom& operator=(const huniBndgGeom& o);
    int** rows() { return &Les; }  // the four row pointers, consecutive
};

struct huniBndg {
    huniBndgGeom Geom;
    int* Ori = nullptr;  // nBinOri + 2 counts
    int nBinOri = 0;     // 8 or 12, set by i0_BndgHuni before m_BndgHuni
};

// Bundle histograms of one image.
struct hvllBNDG {
    huniBndg Huni;  // flat univariate
    histArr Hbiv;   // flat bivariate: 2 rows of 36 bins
    histSpa Hspa;   // spatial: 24 x cells
    int flg = 0;    // not used by the bundle code
};

// ---- allocate, set up and free ----
void i0_BndgHuni(huniBndg* H, int nBinOri);
void m_BndgHuni(huniBndg* H);
void d_BndgHuni(huniBndg H);
void i_BndgHuniAtt(huniBndg* H);
void m_BNDGhvll(hvllBNDG* H, int nBinSpaUni);
void d_BNDGhvll(hvllBNDG H);

// ---- accumulation (histograms are not zeroed) ----
void hsb_BndgUni(abnBNDGuni A, huniBndg* H);
// The bundles whose rows are listed; sector -1 is counted nowhere.
void hsb_BndgUniSel(abnBNDGuni A, const int* sel, int nSel, huniBndg* H);
void hsb_BndgBiv(abnBNDGuni A, histArr* H);
void BNDGHSBFLT(abnBNDGSpc B, hvllBNDG* H);

// ---- spatial histogram ----
// One level: bundles sorted into the grid cells by position, per cell the 24
// geometry counts added at *ix (advanced by 24 per cell). W is a work histogram.
void hsb_BndgUniSpa(attBndg A, ixsGrid* G, abnBNDGuni B, huniBndg* W, int* S, int* ix);
// All levels of B into H's spatial histogram, whose length must be 24 x cells
// (refused before anything is written); levels points at the ten level records
// of the bundle space B was binned from. nBinUni is only printed.
void BNDGHSBSPA(attBndg* levels, abnBNDGSpc B, int nBinUni, ixsGrid* G, hvllBNDG* H);

// ---- printers ----
void DispBndgHuni(huniBndg H, const char* label);
