// Straight bin identification (attribute values of one level's straights to
// bin indices, and over the levels of a partition space) and the file forms
// of the bin indices, raw little-endian, no padding:
// univariate record int32 n, then the six index arrays of n int32 in record
// order (4 + 24 n bytes); bivariate record int32 n, n int32 LS, n int32 LO
// (4 + 8 n bytes); index section int32 level count, per level the univariate,
// then the bivariate record. Readers fill records allocated by the m_
// functions and check every stored count before reading into a record.
#pragma once
#include <cstdio>

#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Straighter/Bin/StrBinAnf.h"
#include "B_CURVE/Straighter/Proc/Str.h"

// ---- identification ----
// A level with more straights than its index record holds, or a value
// outside the edges, stops the run.
void bin_StrUni(attStr A, bedgStrUni E, abnStrUni* Bin);
// Orientation by 8 sectors; LO is -1 where Ori is not a number.
void bin_StrBiv(attStr A, bedgStrBiv E, abnStrBiv* Bin);
// Every level below D's level count; nLev of S is left as it is.
void STRBINidf(spcCVP S, dimImgSpc D, bnumStrUni NU, bnumStrBiv NB, abnSTRSpc* B);

// ---- file records ----
void w_StrBin1D(FILE* f, abnStrUni A);
void w_StrBin2D(FILE* f, abnStrBiv A);
// Writes nothing unless every level's counts are set and in capacity.
void w_STRbinSpc(FILE* f, abnSTRSpc S);
// The readers' row counts as r_BinCount reads them: one above the capacity
// stops with "alloc <n>><nAll>, r_StrBin1D" (or r_StrBin2D), exit status 255.
void r_StrBin1D(FILE* f, abnStrUni* A);
// Also refuses LS and LO indices the bivariate histograms do not hold.
void r_StrBin2D(FILE* f, abnStrBiv* A);
// Level count 1 .. the levels allocated; sets nLev to it.
void r_STRbinSpc(FILE* f, abnSTRSpc* S);
