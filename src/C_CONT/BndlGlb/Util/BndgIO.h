// Bundle file sections: one level's bundles (w_BndgAtt / r_BndgAtt, 19 + 40 n
// bytes: head, Geom rack, Ori, positions, colours, int16 8888), the bundle
// section of the image descriptor file (level head, then one record per
// level), the text export (one line of ten values per bundle) and the
// bundle histogram record of the histogram file.
// KnoRC and LenMen are not filed.
#pragma once
#include <cstdio>

#include "C_CONT/BndlGlb/Hist/BndgHist.h"
#include "C_CONT/BndlGlb/Util/BndgUtil.h"

constexpr int IDF_BNDGATT = 8888;

// ---- file sections ----
void w_BndgAtt(FILE* f, attBndg A);
// Reads into a record allocated for at least the stored count.
void r_BndgAtt(FILE* f, attBndg* A);
void w_BndgSpc(FILE* f, spcBNDG S);
// Reads into levels already allocated (m_BNDGpyr); nAllLev stays as it is.
void r_BndgSpc(FILE* f, spcBNDG* S);
// Allocates each level with exactly its stored count before reading it.
void rm_BndgSpc(FILE* f, spcBNDG* S);

// ---- text export ----
void wt_BndgVec(FILE* f, attBndg A);
void wt_BndgVecSpc(FILE* f, attBndg* levels, int nLev);

// ---- named files: not provided, both stop the run ----
[[noreturn]] void si_BndgSpc(attBndg* levels, int nLev, const char* path);
[[noreturn]] void li_BndgSpc(attBndg* levels, int nLev, const char* path);

// ---- histogram record ----
// Bundle univariate histograms (w_BndgHuni / r_BndgHuni, 1 + 4 + 96 + 4 +
// 4 nBinOri bytes): the geometry rack (uint8 4, int32 6, 4 rows of 6 int32),
// int32 nBinOri, the first nBinOri orientation counts (the two extra counts
// are not filed).
void w_BndgHuni(huniBndg H, FILE* f);
// Reads into a record allocated by m_BndgHuni; the rack must be 4 x 6 and the
// stored nBinOri 8 or 12 and no larger than the one allocated.
void r_BndgHuni(FILE* f, huniBndg* H);
