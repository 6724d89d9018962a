// Analysis of integrated texture maps: statistics of seven maps over their
// cells above 0.01 (otxMAPsts), per-cell deviation from those statistics, the
// orientation textures at points of a level, and their printers.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"   // sclLevToLay
#include "A_CONT/CntAnfSpc.h"         // attCnt
#include "A_CONT/Itgr/CntItgrAnf.h"

// ---- statistics ----
// Knt, Blk (as floats), Nil, Vrt, Hor, Axi, Uni over n cells.
void f_CntTxtAlyMaps(txcMaps T, int n, otxMAPsts* S);
// Over the cells above 0.01: mean, minimum, maximum, mean absolute deviation;
// prpNoz = their number / n (all 0 for n <= 0).
void ff_CntTxtAlyBis(float* v, int n, statMapBis* S);
// D[i] = sum of |map - its mean| over Vrt, Hor, Axi, Uni, Nil where Knt > 4, else 0.
void f_CntTxtAlyDiffs(txcMaps T, int n, otxMAPsts S, float* D);

// ---- textures at points ----
// n points (row, column pairs in level pixels): Vrt, Hor and Nil of the layer
// cell under each point into entry i of the output's Vrt, Hor and Nil.
void f_CntTxtAtPts(const float* P, int n, oriBisArr O, sclLevToLay S, oriBisArr* Out);
// The same for the middle pixels of a level's contours.
void f_CntTxtKon(attCnt A, oriBisArr O, sclLevToLay S, oriBisArr* Out);

// ---- printers ----
void DispMapBis(statMapBis S, const char* label);
void DispOtxMAPsts(otxMAPsts S, const char* label);
