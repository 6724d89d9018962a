// Geometry and side alignment of one four-cornered figure: side-length
// ratios, elongation and its axis, the mid axis, the width between the long
// sides, and where opposite side lines converge as seen from the centre.
// Points are (row, column) in level pixels, rows growing downwards; a line is
// row = m x column + b (99999 for vertical); directions are radians in
// [0, 2pi) counter-clockwise from increasing column, up at pi/2.
#pragma once
#include <cstdint>

#include "D_SHAPE/Paar/PaarAnf.h"

// ---- parameters ----
struct prmTtrgGeom {
    float rtPllo;  // both pair ratios above it: parallelogram value
    float rtRhom;  // shortest / longest side above it: rhombus value
    float rtTria;  // shortest / second-shortest below it: triangle value
    float tolPar;  // angle (radians) up to which opposite side lines count as parallel
    float tolDir;  // angle (radians) within which a convergence counts as straight up, down, left or right
    prmTtrgGeom();
};

// ---- compute ----
// Fills the geometry of geo (a freshly constructed paarGeo) from the corners
// given in the order NE, NW, SW, SE. Returns false, leaving the rest of geo
// unset, when the shortest/longest side ratio is not a number in [0, 1.0001)
// (all four corners coincide): such a figure has no geometry.
bool f_PaarGeom(const float* NE, const float* NW, const float* SW, const float* SE,
                prmTtrgGeom P, paarGeo* geo, uint8_t axity);
// Fills width, parallelism, convergence points, directions and angles of geo
// and the twelve direction-coverage values of dcv (zeroed by the caller) from
// the north, south, west and east side lines; runs after f_PaarGeom (reads
// cen and wide). label names the construction case in the width warning.
void f_PaarAlign(float mN, float bN, float mS, float bS, float mW, float bW, float mE, float bE,
                 prmTtrgGeom P, paarGeo* geo, ttrgDirCvg* dcv, const char* label);
