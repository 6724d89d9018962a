// Pole and radius measures of one shape: the pole is the unweighted mean of
// the position points of all its arcs and straights; the radii are their
// distances from it. The caller presets both statMmm to -1 and zeroes the
// shpRadMes.
#pragma once
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// Pole of the arcs and straights together; a shape without segments stops by
// assertion.
void ff_ShpPoleSeg(bufShpSegTyp Arc, bufShpSegTyp Str, pos1* pole);
// Pole, then per kind each segment's distance from it (into the buffer's
// radius column) and their minimum, mean and maximum (NaN without segments).
void f_ShpRad(wkbSHPaly* W, pos1* pole, statMmm* sA, statMmm* sS);
// Rad (mean radius / half the shorter level side), Elo (largest radius
// against a quarter perimeter), Ron (mean against largest radius) and Riss
// (smallest against mean arc radius, shapes with straights and 2 or more arcs).
// A Riss that is not a number stops (exit 1).
void f_ShpRadMes(wkbSHPaly W, statMmm sA, statMmm sS, shpRadMes* M);
