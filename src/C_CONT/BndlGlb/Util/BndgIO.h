// Bundle file sections: one level's bundles (w_BndgAtt / r_BndgAtt, 19 + 40 n
// bytes: head, Geom rack, Ori, positions, colours, int16 8888), the bundle
// section of the image descriptor file (level head, then one record per
// level) and the text export (one line of ten values per bundle).
// KnoRC and LenMen are not filed.
#pragma once
#include <cstdio>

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
