// Radial signatures on disk: the level record (int32 count, twelve float
// columns, positions, colour, IxBon, int16 2222; 10 + 72 n bytes), its variant
// without colour (closing 2223; 10 + 60 n bytes), the section of a level space
// (int32 nLev, nLev int32 counts, the level records; no closing number of its
// own), the one-level file and the text export. Little-endian, no padding.
// Readers fill records allocated beforehand (rm_RsgSpc allocates per level and
// leaves nAllLev unchanged); every count is checked before it is used.
#pragma once
#include <cstdio>

#include "D_SHAPE/RadSig/RsgAnfPyr.h"

constexpr short RSGIOIDF = 2222;     // closes a level record
constexpr short RSGIOIDFSHP = 2223;  // closes a level record without colour

// ---- file sections ----
void w_RsgAtt(FILE* f, attRsg A);
void r_RsgAtt(FILE* f, attRsg* A);
void w_RsgAttShp(FILE* f, attRsg A);
void r_RsgAttShp(FILE* f, attRsg* A);
void w_RsgSpc(FILE* f, spcRSG S);
void r_RsgSpc(FILE* f, spcRSG* S);
void rm_RsgSpc(FILE* f, spcRSG* S);
// Head of a level-space section of signatures, shapes or figures (int32 nLev, nLev
// int32 counts): nLev must not exceed NLEVS (stop with levTxt), nor be below 1,
// nor exceed nAllLev (the levels a reader fills; NLEVS for one that allocates),
// all before any count is stored; a negative count stops. Returns nLev.
int r_SpcLevHead(FILE* f, const char* src, const char* levTxt, int nAllLev, int* counts);

// ---- files ----
void s_RsgDesc1Lev(attRsg A, const char* name);

// ---- text export: 17 "%f" values a line ----
void wt_RsgVec(FILE* f, attRsg A);
void wt_RsgVecSpc(FILE* f, attRsg* A, int nLev);
