// Walk signatures of a pyramid (spcWLKDSC): one wlkDSC per level and the flag
// that every level was walked. m_WLKpyr allocates every level for its pixel
// count (half as many chains), m_WLKpyrBONpyr for the capacities of a boundary
// pyramid; d_WLKpyr frees the allocated levels, last first.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "B_BON/Space/BONpyr.h"
#include "B_CURVE/Walk/Walk.h"

// ---- records ----
struct spcWLKDSC {
    wlkDSC Wlk[NLEVS];
    uint8_t bWalked = 0;  // 1 once WLKPYRsigBon has run
    int nLev = 0;
    uint8_t nAllLev = 0;  // levels allocated (d_WLKpyr frees these)
};

// ---- allocate and free ----
void m_WLKpyr(spcWLKDSC* W, dimImgSpc D);
void m_WLKpyrBONpyr(spcWLKDSC* W, spcBON S);
void d_WLKpyr(spcWLKDSC W);

// ---- walking ----
// Walks every boundary of the levels 0 .. W->nLev-1 of S; sets bWalked.
void WLKPYRsigBon(spcBON S, spcWLKDSC* W);
