// Integration of item attributes over the pixels of a raster map (rastMapIxs:
// for every map pixel the list of items whose positions fall into it): sums,
// ranges and extremes of one attribute value per item into one value per map
// pixel, window sums of int maps, and the grid cell of a raster-map index.
// Result arrays hold one value per map pixel (row by row) and belong to the caller.
#pragma once

#include "IMGPROC/Grid/Grid.h"   // rastMapIxs

// Adds to S[i] the sum of the item values strictly above thr; the map must be szM.
void f_ItgrAttSum(rastMapIxs M, const float* v, float thr, float* S, const int* szM);
// S[i] = sum of the item values; Min[i] lowered to their minimum (starting at
// 99999), Max[i] raised to their maximum (starting at 0).
void f_ItgrAttRng(rastMapIxs M, const float* v, float* S, float* Min, float* Max);
// pol 1: the largest value strictly above thr raises S[i]; pol -1: the largest
// 1 - value raises S[i] when it also lies above thr.
void f_ItgrAttStats(rastMapIxs M, const float* v, float thr, float* S, char pol);
// Sums of szNeb x szNeb windows (szNeb odd, at least 3) centred every
// r = (szNeb - 1) / 2 pixels; szItg must be the sizes ceil((szI - 2r) / r).
void f_ItgrMapSum(const int* map, const int* szI, int szNeb, int* out, const int* szItg);
// Row and column of a map index, its cell in a grid of half the resolution and
// its quadrant (0 even row and column, 1 odd column, 2 odd row, 3 both odd).
void u_ItgrIx2Grid4(int index, int width, int gridCols, int* cell, int* quad);
