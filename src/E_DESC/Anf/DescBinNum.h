// Standard bin counts of every descriptor type (bnumDESC) and the histogram
// lengths derived from them: flat lengths (one histogram per image, bnumDflt)
// and spatial lengths (one histogram per cell of a coarse grid, bnumDspa).
// Names of the printouts: f1 flat univariate, f2 flat bivariate, s1 spatial
// univariate, s2 spatial bivariate. The per-type records belong to their
// types; this unit only gathers and sums them. w_DescBinNum dumps the table
// (248 bytes, closing 444).
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_CONT/Bin/CntBinAnf.h"
#include "B_CURVE/Arc/Bin/ArcBinAnf.h"
#include "B_CURVE/Straighter/Bin/StrBinAnf.h"
#include "C_CONT/BndlGlb/Bin/BndgBin.h"
#include "D_SHAPE/Abst/Hist/ShpHistSpa.h"
#include "D_SHAPE/Paar/Bin/PaarBin.h"
#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"

// Loft-code bins that the radial-signature univariate length carries.
constexpr int NBINLOFT = 37;
// Closing number of the bin-number dump.
constexpr int DESCBINNUM_IDF = 444;

// ---- records ----
// Per-type bin numbers; the three int slots after the radial-signature, arc
// and straight bivariate records hold their spatial bivariate lengths.
struct bnumDTYP {
    bnumCntUni CntUni;
    bnumCntBiv CntBiv;
    bnumRsgUni RsgUni;
    bnumRsgBiv RsgBiv;
    int RsgSp2 = -1;
    bnumArcUni ArcUni;
    bnumArcBiv ArcBiv;
    int ArcSp2 = -1;
    bnumStrUni StrUni;
    bnumStrBiv StrBiv;
    int StrSp2 = -1;
    bnumShpUni ShpUni;
    bnumShpBiv ShpBiv;
    bnumPaarUni PaarUni;
    bnumPaarBiv PaarBiv;
    bnumBndgUni BndgUni;
    bnumBndgBiv BndgBiv;
};

// One length per kind: cnt is one contour type, rre the three contour types.
struct bnumDkind {
    int cnt = 0;
    int rre = 0;
    int rsg = 0;
    int arc = 0;
    int str = 0;
    int shp = 0;
    int paar = 0;
    int bndg = 0;
};

// Flat lengths (19 int32).
struct bnumDflt {
    bnumDkind uni;
    bnumDkind biv;
    int uniTot = 0;   // rre, rsg, arc, str, shp, paar, bndg (the single cnt not)
    int bivTot = 0;
    int tot = 0;
};

// Spatial lengths over a grid of spatV x spatH cells.
struct bnumDspa {
    int16_t spatV = 3;  // grid rows
    int16_t spatH = 3;  // grid columns
    int s1cnt = 0;
    int s2cnt = 0;
    int s1rre = 0;
    int s1rsg = 0;
    int s1arc = 0;
    int s1str = 0;
    int s1shp = 0;
    int s1paar = 0;
    int s1bndg = 0;
    int s2rre = 0;
    int s2rsg = 0;
    int s2arc = 0;
    int s2str = 0;
    int s2shp = 0;    // never computed: not part of the totals
    int s2paar = 0;   // never computed: not part of the totals
    int uniTot = 0;   // s1 of rre, rsg, arc, str, shp, paar, bndg
    int bivTot = 0;   // s2 of rre, rsg, arc, str
    int tot = 0;
};

struct bnumDESC {
    bnumDTYP Dtyp;
    bnumDflt Flt;
    bnumDspa Spa;
    int tot = 0;      // Flt.tot + Spa.tot
};

// ---- set up ----
// The standard setting: bin numbers, per-type totals, flat, spatial and
// overall lengths; the spatial grid is taken as N holds it.
void i_DESCBin(bnumDESC* N);
void i_DescBinSetStd(bnumDTYP* T);
void i_DescBinNdty(bnumDTYP* T);
void i_DescBinCalcFlt(bnumDTYP T, bnumDflt* F);
void i_DescBinCalcSpa(bnumDTYP* T, bnumDflt F, bnumDspa* S);
void i_DescBinCalcEns(bnumDESC* N);

// ---- compute ----
// Adds the single contour type into the totals (the skeleton contours as a
// fourth contour kind).
void f_DescBinAddCntNum(bnumDESC* N);

// ---- file ----
void w_DescBinNum(FILE* f, bnumDESC N);

// ---- printers ----
void DispDescNbin(bnumDESC N);
