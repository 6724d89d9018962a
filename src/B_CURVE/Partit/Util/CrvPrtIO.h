// File forms of the partition space (raw little-endian, no padding).
// Curve-partition block (section of the image descriptor file): int32 L,
// L int32 nArc; int32 L, L int32 nStr; the arc level list and the straight
// level list of L levels each (B_CURVE/Arc/Util/ArcIO.h, StrIO.h). No closing
// number of its own; every record closes with its own.
// Curve-organisation record (5 + 18 nCrv bytes): int32 nCrv, uint8 14, nCrv
// int32 ixBon, bgArc, bgStr, nCrv int16 nArc, nStr, ixRsg; no closing number.
// Its level list: int32 level count, then one record per level.
// Bow-spectrum record (5 + 225 c bytes): int32 c, uint8 14, c x 14 float32 of
// Fbow, Fger, BwMax, BwMin, then c window-count bytes.
// Single-boundary files: an arc and a straight record (s_CrvPrt); those, a
// curve-organisation and a bow-spectrum record and int32 7777 (s_CrvPrtOgz).
// Readers fill allocated records, check every stored count before it indexes
// or allocates anything, and stop (exit 1) on a short or damaged file.
#pragma once
#include <cstdio>

#include "B_CURVE/Partit/Space/CRVPRT.h"

// ---- curve-partition block ----
void w_CvpSpc(FILE* f, const spcCVP& S);
// Reads into a space allocated for at least the stored levels; the two heads
// must carry the same level count, and so must the two lists. nArc, nStr,
// ntArc and ntStr are recounted from the loaded records.
void r_CvpSpc(FILE* f, spcCVP* S);
// As r_CvpSpc, but allocates each level's arc and straight record with the
// head's counts first. nAllLev is left unchanged: the caller releases those
// records with d_ArcSpcNsp and d_StrSpcNsp over nLev.
void rm_CvpSpc(FILE* f, spcCVP* S);
void si_CVPspc(const spcCVP& S, const char* path);
void li_CVPspc(spcCVP* S, const char* path);

// ---- curve organisation ----
void w_CvpOgz(FILE* f, const cvpOgz& O);
void r_CvpOgz(FILE* f, cvpOgz* O);
void w_CvpOgzSpc(FILE* f, const cvpOgz* levels, int nLev);
// Accepts up to 10 levels; returns the level count read.
int r_CvpOgzSpc(FILE* f, cvpOgz* levels);

// ---- bow spectra ----
void w_CrvSpekL(FILE* f, const crvSpekL& K);
void r_CrvSpekL(FILE* f, crvSpekL* K);

// ---- single-boundary partition files ----
void s_CrvPrt(const attArc& A, const attStr& S, const char* path);
void s_CrvPrtOgz(const attArc& A, const attStr& S, const cvpOgz& O, const crvSpekL& K,
                 const char* path);
