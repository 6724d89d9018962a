// Walking the boundaries of one level (bonDet) into its walk signatures
// (wlkDSC): every closed boundary of more than 7 pixels is walked, shorter ones
// get WLKNOTTP at their start in Sym3; the spectra and bias values of the
// walked boundaries; and per-walked-boundary values spread to all boundaries.
#pragma once

#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Walk/Walk.h"

// Walks all boundaries of B; sets IxWlk, nWlk and Sgnt.bGenerated.
void f_WlkSigBon(bonDet B, wlkDSC* W);
// Spectra (levels 3, 4, 5) and the bias values Bia2, Bia4 of every walked boundary.
void f_WlkSpkBon(bonDet B, wlkDSC* W);
// dst[k] for every boundary k: 0 when not walked, else the next value of src.
void u_WlkAttFullArr(wlkDSC W, bonDet B, const float* src, float* dst);
