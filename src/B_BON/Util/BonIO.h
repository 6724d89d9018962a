// Boundary files (raw little-endian; int32 and float32 4 bytes, int16 2, uint8 1;
// counts before their arrays). Nothing in the system reads them back.
// Segment section, one level: int32 nBon, int32 rows, int32 columns; per
//   boundary int32 Npx, uint8 Dth, int16 rows[Npx], int16 columns[Npx]; int32 626.
// Block section, one level: int32 nBon, int32 rows, int32 columns,
//   int32 Anf[nBon], int32 Npx[nBon], the pixel store in its pixel-list form
//   (int32 nPx, int32[2] the store's own size, int16 rows, int16 columns); int32 627.
// Pixel file of a pyramid: int32 nLev, a segment section per level, int32 333.
// Level file: int32 nBon, int32 nPxBon, int32 rows, int32 columns, the segment
//   section, uint8 GryBon[nBon], uint8 CtrBon[nBon], float32 GryDifTop[nBon], int32 -22222.
// Attribute file of a pyramid: int32 nLev; per level int32 nBon, uint8 red,
//   green, blue, BordVal [nBon each], int32 ArePx, float32 AreBon, float32 Peri,
//   int32 Cwd [nBon each]; then int32 333.
// Box file of a pyramid (text): nLev and each level's nBon; per level l and
//   boundary "Top Bot  Lef Rit  Ctr Dth" with the box scaled by 2^l to level 0,
//   then the level's "Gry.ixMn Gry.ixMx"; at the end 222 without a line end.
// Every writer checks the records before it opens its file, so a refused
// record leaves an existing file as it was; paths must fit 254 characters.
#pragma once
#include <cstdint>
#include <cstdio>

#include "B_BON/Detx/BonXtr.h"

// Layout of the pixel chains of a level.
const uint8_t BONPIXBLOC = 0;
const uint8_t BONPIXSEGW = 1;

// ---- sections ----
void w_BonPixSegw(FILE* f, bonDet B);
void w_BonPixBlok(FILE* f, bonDet B);

// ---- files of a pyramid (levels: the level records of a boundary space) ----
void s_BonPixPyr(bonDet* levels, int nLev, const char* path);
void s_BonAspPyr(bonDet* levels, int nLev, const char* path);
void s_BonBboxPyr(bonDet* levels, int nLev, const char* path);

// ---- files of one level ----
void s_BonDet1Lev(bonDet B, const char* path);
void s_BonPixSegw(bonDet B, const char* path);
void s_BonPixBlok(bonDet B, const char* path);
