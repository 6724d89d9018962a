// Texture difference of two contour column sets (kolmUNV of one level each):
// per raster column the Euclidean distances of the orientation-axis tables and
// of the length tables, combined into one dissimilarity. No program calls it.
#pragma once

#include "E_DESC/Mtch/DmtcMes.h"             // mesMtch1
#include "IMGPROC/Integrate/KolmAnf.h"       // kolmUNV

// m->dis = sqrt(sum over the columns of (orientation distance x length
// distance)^2); column sets whose orientation tables differ in size give 0.
void f_CntKolmDiff(kolmUNV A, kolmUNV B, mesMtch1* m);
