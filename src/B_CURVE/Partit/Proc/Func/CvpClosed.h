// Partition of one closed curve into arc and straight candidates: window
// sizes, padding, bow (or amplitude) space and spectrum, straight candidates,
// peaks, arc candidates and their ratings; the candidates are left in the
// workbench (bufArcDet ordered by position, bufStrDet in order of detection)
// together with the window description, spectrum and peak counts. The scratch
// crvSpace and the candidate record canArcIdf belong to the caller's level pass.
#pragma once

#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "B_CURVE/Partit/Proc/Func/ArcDetx.h"
#include "B_CURVE/Partit/Proc/Func/BowSpace.h"
#include "B_CURVE/Proc/Curve/Curve.h"

// ---- compute ----
// A curve whose padded length n + 2 (n / 4 + 1) exceeds CVPPIX, or that needs
// more peaks or candidates than the lists and buffers hold, ends with both
// counts 0. lrgstAbs must be set ("i_CVPszM vergessen?"); a window wider than
// the padding stops the run (exit 1).
void f_CvpClosed(crvAbsh crv, crvSpace* S, wkbCVP* W, canArcIdf* A, prmCrvSpcWin PW,
                 prmCvpIdf PI);
// The same on the amplitude space.
void f_CvpClsdAmp(crvAbsh crv, crvSpace* S, wkbCVP* W, canArcIdf* A, prmCrvSpcWin PW,
                  prmCvpIdf PI);
// Circularity from the spectrum's Fbow; the partition does not call it.
float f_CvpCircularity(dimCrvSpace D, crvSpektra K);
