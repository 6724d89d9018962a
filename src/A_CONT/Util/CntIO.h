// Binary and text forms of contours (raw little-endian, no padding).
// Contour record (11 + 36 n bytes): int32 n, uint8 bHead, n float32 Les, Str,
// Ori, int32 position count (= n), n float32 vertical, horizontal positions,
// n float32 red, green, blue, n float32 Ctr, int16 1111. Only these columns
// are filed; a record read back holds nothing else.
// Level section (skeleton contours of the ".dsc" and ".dsf" files): int32
// nLev, nLev int32 per-level counts, then one record per level, level 0 first.
// End-point record: int32 n, 2n float32 first, last and middle pixel pairs,
// int32 977. Readers check every stored count before it indexes or
// allocates anything and stop (exit 1) on a short read or a wrong number.
#pragma once
#include <cstdio>

#include "A_CONT/CntAnfSpc.h"

// ---- contour record ----
void w_CntAtt(FILE* f, const attCnt& A);
// Reads into an allocated record; label names the record in messages.
void r_CntAtt(FILE* f, attCnt* A, const char* label);

// ---- level section ----
void w_CntSpc(FILE* f, const spcCNT& S);
// Reads into allocated levels; nAllLev unchanged.
void r_CntSpc(FILE* f, spcCNT* S);
// Allocates each level with exactly its stored count, then reads it; Ncnt and
// nAllLev are left as they were (fill Ncnt with u_CntKtLev afterwards).
void rm_CntSpc(FILE* f, spcCNT* S);

// ---- stand-alone files ----
// Level file: int32 level count, then one record per level (no per-level counts).
void si_CntSpc(const attCnt* levels, int nLev, const char* path);
void li_CntSpc(attCnt* levels, int nLev, const char* path);
// Three-type file: the ridge, river and edge heads, then the three level sections.
void si_RREspc(const spcRRE& R, const char* path);
void li_RREspc(spcRRE* R, const char* path);
// End-point file base + ".CntEpt": uint8 level count, then per level the
// ridge, river and edge end-point records.
void si_RREEpt(const spcRRE& R, const char* base);

// ---- end-point record ----
void w_CntEpt(FILE* f, const attCnt& A);
// Allocates the first three point arrays of Pts for the stored count (those it
// held before are released first) and reads them.
void rm_CntEpt(FILE* f, attCnt* A);

// ---- text vectors: "Les Str Ori V H R G B" per contour ----
void wt_CntVec(FILE* f, const attCnt& A);
void wt_CntVecSpc(FILE* f, const attCnt* levels, int nLev);
