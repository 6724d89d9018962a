// Radial-signature bin indices on disk, raw little-endian, no closing numbers:
// univariate record int32 n, then eight int32[n] arrays rds, elo, cir, ori,
// aRad, red, green, blue (4 + 32 n bytes); bivariate record int32 n, then
// RO, RE, RC, REO (4 + 16 n bytes); section int32 nLev, then per level the
// univariate and the bivariate record. The gap indices and the pairs RV,
// R1..R5 are not stored. Readers fill records allocated by m_RSGbinPyr.
#pragma once
#include <cstdio>

#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"

void w_RsgBin1D(FILE* f, abnRsgUni A);
// The readers' row counts as r_BinCount reads them: one above nAll stops with
// "alloc <n>><nAll>, r_RsgBin1D" (or r_RsgBin2D), exit status 255; a negative
// one with exit status 1.
void r_RsgBin1D(FILE* f, abnRsgUni* A);
void w_RsgBin2D(FILE* f, abnRsgBiv A);
void r_RsgBin2D(FILE* f, abnRsgBiv* A);
// Refuses (exit 1, nothing written) a level count the reader refuses, outside
// 1..9, and a count of a level below 0 or above its capacity.
void w_RSGbinSpc(FILE* f, abnRSGSpc S);
// The checks of w_RSGbinSpc alone, for writers that check a whole file first.
void v_RSGbinSpcW(const abnRSGSpc& S, const char* src);
// A level count outside 1..9 or above the levels allocated stops before any
// level is read.
void r_RSGbinSpc(FILE* f, abnRSGSpc* S);
