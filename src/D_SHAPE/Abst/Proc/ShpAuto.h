// Self-proximity of one shape: how close its arcs come to each other and its
// straights to each other. A segment's proximity is the largest
// exp(-distance / shorter length) over the other segments of its kind; close
// segments (proximity above the kind's threshold) are paired with their
// nearest partner, and the pairs are grouped by their lower member.
#pragma once
#include "D_SHAPE/Abst/ShpAbstAnf.h"

// SprA, SprS (1 - mean proximity), Xng and Rbns (strength of the close arcs
// and straights), Etg and Gri (opposed and aligned close arc pairs), and the
// group and pair counts. Needs the work columns WkF[2], WkI[2], WkI[3] (one
// more than the segment count) and WkSq[0], WkSq[1]. Ort stays 0.
void f_ShpAutoSeg(wkbSHPaly W, shpAuto* A, prmShpAuto P);
