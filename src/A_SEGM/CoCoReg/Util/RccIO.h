// Region-box files. Binary box record (w_RccBbox/r_RccBbox), little-endian
// int32, no padding: n, then n Top, n Bot, n Lef, n Rit, n Area, trailer -1
// (8 + 20 n bytes; border codes and the counts nIns, nBrd are not stored).
// "%sRCB" and "%sRCBsep_%d" hold one such record. Text box lists: a head line
// "nLev n_0 ... n_{nLev-1} \n", then one line "Top Bot Lef Rit Area Bord \n" per
// box, list after list, no trailer. Readers fill lists allocated by m_RccBbox
// and refuse a count above a list's capacity; names hold at most 254 characters.
#pragma once
#include <cstdio>

#include "A_SEGM/CoCoReg/RccAnf.h"

// ---- binary box record on an open file ----
void w_RccBbox(FILE* f, rccBbox B);
// A count above B's capacity stops with exit status 255.
void r_RccBbox(FILE* f, rccBbox* B);

// ---- named box files ----
// l_ reads the box record into the boxes only; s_ checks its pair and stops
// (the writers are retired).
void l_RCB(rccMap* M, const char* base);
[[noreturn]] void s_RCB(rccMap M, const char* base);
void l_RCBsep(cocoDet* C, rccBbox* B, const char* base, int k);
[[noreturn]] void s_RCBsep(cocoDet C, rccBbox B, const char* base, int k);

// ---- text box lists ----
void w_RccBboxList(FILE* f, rccBbox B);
// Reads B->nReg lines (nReg set by the caller, at most B->nAll).
void r_RccBboxList(FILE* f, rccBbox* B);
void s_RccBboxList(rccBbox* L, int nLev, const char* name);
void l_RccBboxList(rccBbox* L, int nLev, const char* name);
