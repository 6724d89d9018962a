// Figure file sections: one level's figures (w_TtrgAtt / r_TtrgAtt, closed by
// int16 4444), the figure section of the image descriptor file (level head,
// then one record per level) and the text export (one line per figure).
// A record of n figures is 47 + 216 n bytes: head, four racks (Geom, Lage,
// Angs, Dicv), colours, oriElo, positions, elongation axis ends, the ordered
// corners Cor and IxBon. typ, rtLenStr, CorXtr, PixCen and the mid axis are not filed.
#pragma once
#include <cstdio>

#include "D_SHAPE/Paar/PaarAnf.h"

constexpr int IDF_TTRGATT = 4444;

// ---- file sections ----
void w_TtrgAtt(FILE* f, attTtrg A);
// Reads into a record allocated for at least the stored count.
void r_TtrgAtt(FILE* f, attTtrg* A);
void w_TtrgSpc(FILE* f, spcTTRG S);
// Reads into levels already allocated (m_TTRGspc); nAllLev stays as it is.
void r_TtrgSpc(FILE* f, spcTTRG* S);
// Allocates each level with exactly its stored count before reading it.
void rm_TtrgSpc(FILE* f, spcTTRG* S);

// ---- text export ----
void wt_TtrgVec(FILE* f, attTtrg A);
void wt_TtrgVecSpc(FILE* f, attTtrg* levels, int nLev);
