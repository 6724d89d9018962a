// Four-cornered figures of every level of an image: one f_PaarCorGet pass per
// level into the allocated figure space, then the per-level counts and the total.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "D_SHAPE/Paar/Proc/Paar1Lev.h"

// ---- compute ----
// shapes and straights are level arrays of at least dim.nLev records; the
// space must be allocated (m_TTRGspc). Sets Nttg and ntTtg; nLev stays.
void TTRGSPC(dimImgSpc dim, attShp* shapes, attStr* straights, prmTtrgGeom P, spcTTRG* space);
