// Binary and text forms of arcs (raw little-endian, no padding).
// Arc record (23 + 89 n bytes): int32 n (= ntArc), uint8 0; int32 6, int32 n,
// then n float32 each of Krv, Les, Spz, Eck, Run, Ifx; n float32 Smo, Am1,
// Am2; n float32 red, green, blue; n float32 DirS; int32 position count (= n),
// n float32 vertical, horizontal; origin columns IxPx, Npx, PosC, IxBon (n
// int32 each), n origin bytes; int32 key-point count (= n), three arrays of n
// (row, column) int16 pairs; int16 3333. Not filed: Len, Sz, AgF, Dir, Mid,
// Bord, the selection record and attArcAsp.
// Shape variant (23 + 60 n bytes): the same without colours and origins,
// closed by int16 3334. Level list: int32 level count, then one record per
// level, level 0 first, no closing number.
// Readers fill allocated records and check every stored count against the row
// count and the capacity before it indexes anything; they stop (exit 1) on a
// short read or a wrong closing number.
#pragma once
#include <cstdio>

#include "B_CURVE/Arc/Proc/Arc.h"

// ---- arc record ----
void w_ArcAtt(FILE* f, const attArc& A);
void r_ArcAtt(FILE* f, attArc* A);
void w_ArcAttShp(FILE* f, const attArc& A);
void r_ArcAttShp(FILE* f, attArc* A);

// ---- level list ----
void w_ArcSpc(FILE* f, const attArc* levels, int nLev);
// Reads up to 10 levels (NLEVS) into allocated levels;
// returns the level count read.
int r_ArcSpc(FILE* f, attArc* levels);

// ---- text vectors: "Les Krv DirS Am1 Am2 Smo Spz Run Eck V H R G B" per arc ----
void wt_ArcVec(FILE* f, const attArc& A);
void wt_ArcVecSpc(FILE* f, const attArc* levels, int nLev);

// ---- named files "<prefix>Arc_i<i>_c<c>" or a full path ----
// One record.
void si_Arc1Lv(const attArc& A, int i, int c, const char* prefix);
void li_Arc1Lv(attArc* A, int i, int c, const char* prefix);
// A level list of nLev levels; the reader requires the stored count to be nLev.
void si_ArcSpcFi(const attArc* levels, int nLev, int i, int c, const char* prefix);
void li_ArcSpcFi(attArc* levels, int nLev, int i, int c, const char* prefix);
void si_ArcSpc(const attArc* levels, int nLev, const char* path);
void li_ArcSpc(attArc* levels, int nLev, const char* path);
