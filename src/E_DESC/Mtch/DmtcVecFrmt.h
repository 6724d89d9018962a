// Pairing of two descriptor files before they are matched: the format record
// holds the heads of the query side (A) and the other side (B) and says
// whether two image descriptor files (type 10) or two focus descriptor files
// (type 11) are paired; every other combination ends the run. The level
// architecture of each side is derived from its head. The record is plain and
// travels by value into the list matcher, which picks its reader by the flags.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/UtilIO/DescFileHead.h"

// ---- records ----
struct dmtcVecFrmt {
    fhedDesc hedA;      // query side
    fhedDesc hedB;      // other side (the list matcher: built from the whole list)
    bool bImg = false;  // both heads of type 10
    bool bFoc = false;  // both heads of type 11
};

// ---- checks (stop with exit 1) ----
// Sets the two flags; returns only when the two sides can be paired.
void v_DmtcVecFormat(dmtcVecFrmt* F);

// ---- set up ----
// A from head A, B from head B; two image files must derive equal level counts.
void i_DmtcVecArchit(dmtcVecFrmt F, dimArchit* A, dimArchit* B);
