// Arc bin identification: attribute values of one level's arcs to bin
// indices (univariate and bivariate), and over the levels of a partition
// space. The direction is read from Dir, which only arcs filled by the
// extraction carry (the descriptor files store DirS). A level with more arcs
// than its index record holds, or a value outside the edges, stops the run.
#pragma once
#include "B_CURVE/Arc/Bin/ArcBinAnf.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"

// Direction by 8 or 12 sectors; -1 where Dir is not a number.
void bin_ArcUni(attArc A, bedgArcUni E, abnArcUni* Bin);
// Direction by 8 sectors; LD and LKD are -1 where Dir is not a number.
void bin_ArcBiv(attArc A, bedgArcBiv E, abnArcBiv* Bin);
// Every level below D's level count; nLev of S is left as it is.
void ARCBINidf(spcCVP S, dimImgSpc D, bnumArcUni NU, bnumArcBiv NB, abnARCSpc* B);
