// Four-cornered-figure level matcher: for every figure of a level of side A the
// nearest figure of the same level of side B under a weighted distance over
// length (Les), the axis columns AxV, AxH, Axi (weighed by wElo), the
// orientation of the elongation axis (oriElo, axial), position, colour,
// parallelism (Pllo, unsquared), Ger (weighed by wStr) and the four side
// measures Ln1, Ln2, Ng1, Ng2 (summed, then squared). Also its level driver.
#pragma once
#include "D_SHAPE/Paar/PaarAnf.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "MACHLEARN/NNarr/NNarr.h"

void f_PaarMtcLev(attTtrg A, attTtrg B, prmPaarMtc P, descNN* NN);
// f_PaarMtcLev on every level l of the range into slot l.
void f_PaarMtcSpcf(const attTtrg* A, const attTtrg* B, rngImgSpc rng, spcDescNN* NN,
                   prmPaarMtc P);
