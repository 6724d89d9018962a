// Histogram matchers: the dissimilarity of two full histogram sets (MHSTimg,
// images as stored in ".hst" files) or two flat sets (MHSTfoc, focus boxes as
// stored in focus histogram files) under a histogram metric, and of one query
// set against every file of the global name list AFILENAMES. Within a type
// the differences of the histogram levels the type's dimension asks for are
// added and weighted; the five types (contours, radial signatures, arcs,
// straights, shapes) are combined by the metric's rule (0 sum, 1 product).
// Only the dissimilarity of the result is written.
#pragma once

#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Mtch/DescHistDiff.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---- compute ----
float f_DmtcHstEnsDty(mesHstTyp m, float w);
// Distance over the bin count of the first histogram; the second must hold
// as many (refused otherwise, exit 1).
float f_DmtcHstSpa(histSpa A, histSpa B, mtrHstTyp M);

// ---- matchers ----
void MHSTimg(const hvllDESC& A, const hvllDESC& B, bnumDESC N, mtrDHST M, mesMtch1* R);
// A shape dimension above 0 needs shape histograms on both sides.
void MHSTfoc(const hfltDESC& A, const hfltDESC& B, bnumDESC N, mtrDHST M, mesMtch1* R);
void MHSTIMGlst(int n, int nLev, bnumDESC N, const hvllDESC& Q, mtrDHST M, float* dis);
// Focus histogram files hold no shape histograms: the shape dimension must be 0.
void MHSTFOClst(int n, const hfltDESC& Q, mtrDHST M, float* dis);
