// Building blocks of the shape part statistics: orientation biases of the
// straights from their four-axis and twelve-bin length grams, the straight
// length spectrum, the arc curvature and direction grams and their biases,
// and the polygon test of the longest straights.
// Four-axis grams in f_ShpStrCors are indexed by the caller's axis numbering;
// twelve-bin grams by the bins of f_OriToQnt12 (bin 0 vertical, 6 horizontal).
#pragma once
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "E_DESC/Angle/AngleQuant.h"

// Coarse biases of a four-axis length gram into O (bias[0..3] by the leading
// axis, [4..8] two-axis measures, [9] three-axis, [10] uniformity); gram4 is
// sorted descending in place. nsStr is the shape's straight count.
void f_ShpStrCors(float* gram4, oriBiases* O, int nsStr);
// Fine biases of a twelve-bin length gram into F; F->lenTot must hold the
// total straight length. gram12 is sorted descending in place; F->dom12 is the
// leading bin, F->ixDrop the position of the largest drop, F->gap1/gap2 the
// bin distances of the three leading bins.
void f_ShpStrFine(float* gram12, shpStrFine* F);
// Ten-count spectrum of the sorted (descending) straight lengths against the
// perimeter fractions P/2 .. P/11 into W->SpekLen; the shortest is not counted.
void f_ShpStrLenSpek(const float* lenSorted, wkbSHPaly* W);
// Adds each arc's length to its curvature class (curvature above 0.1) and to
// its direction sector (curvature in (0.3, 0.9) and a valid sector code);
// returns the total arc length.
float f_ShpArcGram(const wkbSHPaly& W, const int* dirCodes, float* gramKrv, float* gramDir);
// Curvature shares (gramKrv divided by its sum, in place) and the bias of the
// leading class; srt receives the shares sorted descending.
void f_ShpArcKrv(float* gramKrv, float* srt, shpKrvBis1* K);
// Direction biases of eight sector shares; q is sorted descending in place.
void f_ShpArcDir(float* q, shpDirBis1* D);
// Polygon test of the three or four longest straights into F (Dre, Vir).
void f_ShpStrPlyg(const wkbSHPaly& W, const float* lenSorted, shpStrFine* F);

// Positions of the shpStrFine values; Dg1 and Dg2 are stored the other way
// round from the StrFin columns.
enum { SSF_Vrt, SSF_Hor, SSF_Vti, SSF_Hti, SSF_Vob, SSF_Hob, SSF_Dg1, SSF_Dg2, SSF_Axi, SSF_Uni,
       SSF_Dul, SSF_Cvg, SSF_Agx, SSF_Ori, SSF_Nil, SSF_Dre, SSF_Vir, SSF_Fnf, SSF_N };
