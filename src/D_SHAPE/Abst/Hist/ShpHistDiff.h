// Histogram differences of abstract shapes, part of the histogram matching:
// the univariate difference over the 52 attribute histograms of the four
// attribute racks (6 bins each) and the bivariate difference over n rows of
// 36 bins. Results go through the last argument; the histograms are read only.
#pragma once

#include "D_SHAPE/Abst/Hist/ShpHistSpa.h"
#include "E_DESC/Mtch/DescHistDiff.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---- differences ----
// Manhattan: the sum of the 52 row distances, written to *d and returned.
// Euclidean: nothing is computed, *d is left as it is and 0 returned (kept:
// the histogram matchers then keep 0 for it). Another kind stops, exit 1.
float f_ShpHistDiff(huniShp A, huniShp B, mtrHstTyp M, float* d);
// One distance over n x 36 bins of the two arrays; another kind stops, exit 1.
float f_ShpHbivDiff(histArr A, histArr B, int n, mtrHstTyp M, float* d);
