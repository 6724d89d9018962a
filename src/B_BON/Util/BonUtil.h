// Small operations on the boxes of the boundaries of one level (bonDet):
// heights and widths, areas, centres, the boundary pixels marked in a map,
// the boxes appended to a box list or viewed as an int16 box list, and the
// debug printers of a level. Boxes are in level pixels (Top, Bot, Lef, Rit).
#pragma once
#include <cstdint>

#include "B_BON/Detx/BonXtr.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

// ---- box measures (one entry per boundary) ----
void f_BonBboxDims(bonDet* B, int* H, int* W);
void f_BonBboxArea(bonDet* B, int* A);
// Centres (Top + Bot) / 2 and (Lef + Rit) / 2, integer halves stored as floats.
void f_BonCenF(bonDet* B, float* R, float* C);

// ---- maps, lists, views ----
// map[row x szM[1] + col] = 1 for the first nPxBon pixels; the map is not cleared.
void u_Bon2BW(uint8_t* map, const int* szM, bonDet B);
// Appends the boxes multiplied by f to L from its box count on; stops (exit 1)
// when L has no room for them.
void u_BonBbx2BboxL(bonDet B, bbxL* L, int f);
// Not available: prints its line and stops, exit 1.
void u_BonBbxSel2BboxL(bonDet B, bbxL* L, int f);
// V's four box pointers become views of B's box arrays; nothing else of V changes.
void z_BonBboxToBboxStruct(bonDet B, bbxLcoo* V);

// ---- printers ----
void DispBonBbox(bonDet B, int n);
void DispBonAtt(bonDet B, const char* label);
void DispBonBordVal(bonDet B, const char* label);
void DispBonHistNpx(bonDet B, const char* label);
