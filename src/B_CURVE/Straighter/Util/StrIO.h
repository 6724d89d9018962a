// Binary and text forms of straights (raw little-endian, no padding).
// Straight record (23 + 81 n bytes): int32 n (= ntStr), uint8 0; int32 6,
// int32 n, then n float32 each of Les, Str, Ifx, Wig, Bog, Amp; n float32
// Smo; n float32 red, green, blue; n float32 Ori; int32 position count (= n),
// n float32 vertical, horizontal; origin columns IxPx, Npx, PosC, IxBon (n
// int32 each), n origin bytes; int32 key-point count (= n), three arrays of n
// (row, column) int16 pairs; int16 4444. Not filed: Len, Wsz, Flg and the
// selection record.
// Shape variant (23 + 52 n bytes): the same without colours and origins,
// closed by int16 4443. Level list: int32 level count, then one record per
// level, level 0 first, no closing number.
// Readers fill allocated records and check every stored count against the row
// count and the capacity before it indexes anything; they stop (exit 1) on a
// short read or a wrong closing number. List utilities: B_CURVE/Arc/Util/ArcUtil.h.
#pragma once
#include <cstdio>

#include "B_CURVE/Straighter/Proc/Str.h"

// ---- straight record ----
void w_StrAtt(FILE* f, const attStr& S);
void r_StrAtt(FILE* f, attStr* S);
void w_StrAttShp(FILE* f, const attStr& S);
void r_StrAttShp(FILE* f, attStr* S);

// ---- level list ----
void w_StrSpc(FILE* f, const attStr* levels, int nLev);
// Reads up to 10 levels (NLEVS) into allocated levels;
// returns the level count read.
int r_StrSpc(FILE* f, attStr* levels);

// ---- text vectors: "Les Str Ifx Wig Bog Amp Smo V H R G B" per straight ----
void wt_StrVec(FILE* f, const attStr& S);
void wt_StrVecSpc(FILE* f, const attStr* levels, int nLev);

// ---- named files "<prefix>Str_i<i>_c<c>" ----
void si_Str1Lv(const attStr& S, int i, int c, const char* prefix);
void li_Str1Lv(attStr* S, int i, int c, const char* prefix);
// A level list of nLev levels; the reader requires the stored count to be nLev.
void si_StrSpcFi(const attStr* levels, int nLev, int i, int c, const char* prefix);
void li_StrSpcFi(attStr* levels, int nLev, int i, int c, const char* prefix);
