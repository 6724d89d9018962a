// Radial signatures of an image pyramid: every level's boundaries described
// (RDSG1LEVbon) with the level's extraction parameters, the rows coloured from
// their boundaries, the per-level counts and the total.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "B_BON/Space/BONpyr.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

// Levels 0 .. D.nLev - 1 of Bon into S, which must be allocated for them
// (m_RSGpyr). S->nLev and P.nLev are not read or changed.
void RSGPYR(dimImgSpc D, spcBON* Bon, prmRsgXtrPyr P, spcRSG* S);
