// Contour bin identification (attribute value -> bin index, per level and over
// a contour pyramid) and the file forms of the bin indices, raw little-endian:
// univariate record int32 n, then n int32 length, straightness, orientation,
// red, green, blue indices (4 + 24 n bytes); bivariate record int32 n, then n
// int32 LS and n int32 LO indices (4 + 8 n bytes); bin-index section int32
// level count, then per level the univariate and the bivariate record.
// Readers fill records allocated by m_CntBin1D/2D (m_CNTbinPyr) and refuse
// any stored index outside the histogram it will count into.
#pragma once
#include <cstdio>

#include "A_CONT/Bin/CntBinAnf.h"
#include "A_CONT/CntAnfSpc.h"

// ---- identification ----
// Bin indices of one level's contours; a value outside the edges stops the run.
void f_CntBinIdf1D(attCnt A, bedgCntUni E, abnCntUni* Bin);
void f_CntBinIdf2D(attCnt A, bedgCntBiv E, abnCntBiv* Bin);
// All levels of D; levels points at the ten level records of one contour space.
void CNTBINidf(attCnt* levels, dimImgSpc D, bnumCntUni NU, bnumCntBiv NB, abnCNTSpc* S);

// ---- file sections ----
void w_CntBin1D(FILE* f, abnCntUni A);
// The readers' row counts as r_BinCount reads them: one above the capacity
// stops with "alloc <n>><nAll>, r_CntBin1D" (or r_CntBin2D), exit status 255.
void r_CntBin1D(FILE* f, abnCntUni* A);
void w_CntBin2D(FILE* f, abnCntBiv A);
void r_CntBin2D(FILE* f, abnCntBiv* A);
void w_CNTbinSpc(FILE* f, abnCNTSpc S);
// Reads at most the levels allocated (S->nLev before the call); sets nLev to
// the stored level count.
void r_CNTbinSpc(FILE* f, abnCNTSpc* S);
// Three-type bin file: the ridge, river and edge sections; the architecture
// is not stored.
void si_RREbinSpc(dimArchit D, abnCNTSpc Rdg, abnCNTSpc Riv, abnCNTSpc Edg, const char* path);
