// Shape text files for inspection: one line per shape of a level, every value
// followed by one blank, each line ended by a line feed. Boxes: the pixel box
// of the shape's boundary, its contrast byte and the boundary index; ordered
// boxes: the same boxes as floats in the order of a sorted list, with "Vrt",
// "Hor", the shape row and the boundary index; orientation: "Vrt", "Hor",
// "Dg1", "Dg2", "Nil" and the dominant 12-bin of the straight gram (255, no
// dominant bin, prints as -1.00); full: box and orientation values. The
// boundary boxes come from the level's bonDet through the shapes' IxBon.
#pragma once
#include <cstdio>

#include "B_BON/Detx/BonXtr.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- writers into an open file ----
void w_ShpDescBbx(FILE* f, attShp A, bonDet B);
// O holds nShp entries whose index fields are shape rows.
void w_ShpDescBbxOrd(FILE* f, attShp A, bonDet B, sortFlt* O);

// ---- named files (a file that cannot be created stops the run) ----
void st_ShpDescBbx(attShp A, bonDet B, const char* path);
void st_ShpDescBbxOrd(attShp A, bonDet B, sortFlt* O, const char* path);
void st_ShpDescStr(attShp A, bonDet B, const char* path);
void st_ShpDesc(attShp A, bonDet B, const char* path);
