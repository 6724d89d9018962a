// Shapes on disk: the level record (attribute head, relative areas, the racks
// Scors 11, Sfine 18, Ras 16, Ato 7, GeoHol 4, colour, positions, boundary
// indices, int32 55555, the Basic rack Do1S/LowS, straight sides, curvature
// shares, int32 55555; 65 + 288 n bytes), the section of a level space
// (int32 nLev, nLev int32 counts, the level records), the text export and the
// shape box list of a saliency file. Little-endian, no padding. Readers fill
// records allocated beforehand (rm_ShpSpc allocates per level and leaves
// nAllLev unchanged); every count is checked before it is used.
#pragma once
#include <cstdio>

#include "D_SHAPE/Abst/ShpAbstAnf.h"

constexpr int SHPIOIDF = 55555;  // middle and closing number of a level record

// ---- file sections ----
void w_ShpAtt(FILE* f, attShp A);
void r_ShpAtt(FILE* f, attShp* A);
void w_ShpSpc(FILE* f, spcSHP S);
void r_ShpSpc(FILE* f, spcSHP* S);
void rm_ShpSpc(FILE* f, spcSHP* S);
void wb_ShpOut(FILE* f, shpOUT O);
void rb_ShpOut(FILE* f, shpOUT* O);

// ---- text export: 54 numbers a line ----
void wt_ShpVec(FILE* f, attShp A);
void wt_ShpVecSpc(FILE* f, attShp* A, int nLev);
