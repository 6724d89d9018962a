// File forms of the arc bin indices and arc histograms, raw little-endian,
// no padding (sections of the bin file and the histogram files):
// univariate indices of one level: int32 n; uint8 10; int32 n; ten arrays of
//   n int32 in the attribute order (9 + 40 n bytes);
// bivariate indices of one level: int32 n; n int32 LK, LD, LKD (4 + 12 n);
// indices of all levels: int32 level count, per level the univariate, then
//   the bivariate record;
// univariate histogram set: uint8 len, krv, dir, spz, eck, run, ifx, crm;
//   then int32 counts len, krv, dir, spz, eck, run, ifx, crm x 3 (nF1 is not
//   stored);
// bivariate histogram set: uint8 nLK; uint8 nLD; int16 nLKD; the LK, LD and
//   LKD counts.
// Readers fill records allocated by the m_ functions and check every stored
// count before anything is read into a record.
#pragma once
#include <cstdint>
#include <cstdio>

#include "B_CURVE/Arc/Bin/ArcBinAnf.h"
#include "B_CURVE/Arc/Hist/ArcHist.h"

// ---- bin indices ----
void w_ArcBin1D(FILE* f, abnArcUni A);
void w_ArcBin2D(FILE* f, abnArcBiv A);
// Writes nothing unless every level's counts are set and in capacity.
void w_ARCbinSpc(FILE* f, abnARCSpc S);
// The readers' row counts as r_BinCount reads them: one above the capacity
// stops with "alloc <n>><nAll>, r_ArcBin1D" (or r_ArcBin2D), exit status 255.
void r_ArcBin1D(FILE* f, abnArcUni* A);
void r_ArcBin2D(FILE* f, abnArcBiv* A);
// Level count 1 .. the levels allocated; sets nLev to it.
void r_ARCbinSpc(FILE* f, abnARCSpc* S);

// ---- histogram sets ----
void w_ArcHuni(huniArc H, bnumArcUni N, FILE* f);
// Sets N's eight counts (not nF1); the colour histograms are read only when
// bCrm is nonzero, otherwise the file stays at the red counts.
void r_ArcHuni(FILE* f, bnumArcUni* N, huniArc* H, unsigned char bCrm);
void w_ArcHbiv(hbivArc H, bnumArcBiv N, FILE* f);
// Sets N's nLK, nLD and nLKD.
void r_ArcHbiv(FILE* f, bnumArcBiv* N, hbivArc* H);
