// Files of the texture integration (raw little-endian):
// - map statistics (otxMAPsts): 7 x 5 float32 (prpNoz, min, max, men, sdv) in
//   the order Knt, Blk, Nil, Vrt, Hor, Axi, Uni, then int32 46593;
// - dense cells (cntDens): four pixel-value lists, no closing number;
// - the texture-map file: layer head (25 bytes), Knt, Blk, KntDom (int16),
//   SalDom (float32), then the sets MOBS (int32 7, int32 n, 7 n float32), the
//   five sums (5) and red, green, blue (3 each: min, max, sum), int32 826.
#pragma once
#include <cstdio>

#include "A_CONT/Itgr/CntItgrAnf.h"

constexpr int CNTITGRIOIDF = 826;
constexpr int OTXMAPSTSIDF = 46593;

// ---- statistics ----
void w_MapBisStat(FILE* f, statMapBis S);
void r_MapBisStat(FILE* f, statMapBis* S);
void w_OtxMAPsts(FILE* f, otxMAPsts S);
void r_OtxMAPsts(FILE* f, otxMAPsts* S);

// ---- dense cells: image counts, image saliency, layer counts, layer saliency ----
void w_CntDens(FILE* f, cntDens D);
// Into lists allocated by m_CntDens; a stored count above their room stops.
void r_CntDens(FILE* f, cntDens* D);

// ---- texture-map file ----
void s_CntYtgMaps(txcMaps T, dimYtgLay L, const char* path);
// Checks the cell count against T's allocation and every set head and the
// closing number before any map is read; T keeps its values on a refusal.
void l_CntYtgMaps(txcMaps* T, dimYtgLay* L, const char* path);
void l_CntYtgMapsHead(const char* path, dimYtgLay* L);
