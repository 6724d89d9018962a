// List matcher: one loaded query space against every descriptor file of the
// global list AFILENAMES, both ways, results combined by the product rule.
// Per list position i it stores the overall dissimilarity and similarity and
// those of every type (slots 0 contours, 1 radial signatures, 2 arcs,
// 3 straights, 4 shapes, 5 figures, 6 bundles). An entry that is not matched
// carries -2.0 in every result. The nearest-neighbour space is allocated and
// freed here; the entry space is the caller's and is refilled per entry.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Mtch/DmtcComb.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcVecFrmt.h"
#include "MACHLEARN/NNarr/NNarr.h"

// ---- constants ----
constexpr float DMTC_SKIPPED = -2.0f;  // result of a list entry that was not matched

// ---- set up ----
// Allocates the neighbour space with, per level, the larger capacity of the
// two level architectures, so that either side may be the query side.
void m_DescNNspcPair(spcDescNN* NN, dimImgSpc A, dimImgSpc B);

// ---- matching ----
// fitDepth > 0: SB comes from m_DESCabsFit and grows to each image file it
// loads, within what m_DESCabs gives for B's architecture and fitDepth
// (li_DescFit), so entries load or are refused as in such a space; 0: SB is
// a space of m_DESCabs. An entry that is not matched (DMTC_SKIPPED) is named
// on one line with its level count and the query's.
void VODRfll(int n, dmtcVecFrmt F, dimArchit A, dimArchit* B, spcDESCAbs SA, spcDESCAbs* SB,
             rngImgSpc R, mtrDVEC M, mesMtchLst* L, gncDtyLst* D, int fitDepth = 0);
