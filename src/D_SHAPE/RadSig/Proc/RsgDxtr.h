// Description of one boundary by its radial function: the pole (mean pixel
// position, nudged by 0.02 rows and 0.01 columns so that no pixel lies on it),
// the distance of every pixel from the pole in tracing order, and from those
// the row of a radial signature: mean radius, circularity, radius spread, the
// lobe-gap measures of the peaks above the mean radius and the peak-to-valley
// measure. Boundaries of one to four pixels are described by RsgSmall.h.
// Directions of peaks are radians in [0, 2pi), counter-clockwise from
// increasing column, rows growing downwards.
#pragma once

#include "B_CURVE/Proc/Curve/Curve.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

// ---- records ----
// Pole and radii of one boundary.
struct rsgPolRad {
    float pR = 0;      // pole row
    float pC = 0;      // pole column
    float radMen = 0;  // mean radius
    float radMx = 0;   // largest radius
    float radMn = 0;   // smallest radius
    int ixMx = -1;     // first pixel (tracing order) at the largest radius
    int ixMn = -1;     // first pixel at the smallest radius
};

// Work arrays of one level, allocated once per level for boundaries of up to
// nAll pixels: the radial function, and the peak and valley lists. Peaks (and
// valleys) are never neighbours on the cyclic function, so a boundary of n
// pixels has at most n / 2 of each; every list holds nAll / 2 + 1 entries.
struct memRsgDesc {
    float* radFn = nullptr;  // radial function, nAll entries
    int* ixPk = nullptr;     // indices of the peaks
    int* ixVl = nullptr;     // indices of the valleys
    int iRsv = -1;           // not used
    float* hPk = nullptr;    // peak heights / mean radius
    float* hVl = nullptr;    // valley levels / mean radius
    float* dirPk = nullptr;  // directions of the peaks from the pole
    float* gapPk = nullptr;  // angular gaps between neighbouring peaks
    int nAll = 0;            // entries of radFn (largest pixel count)
};

// ---- allocate and free ----
// Work arrays for boundaries of up to L pixels (zero-filled; L < 1 allocates
// for one pixel).
void m_RsgDescMem(memRsgDesc* M, int L);
void d_RsgDescMem(memRsgDesc M);

// ---- pole, radial function, description ----
// Pole of the boundary A into P->pR, P->pC.
void f_RsgPole1(crvAbsh A, rsgPolRad* P);
// Distances of A's pixels from the pole of P into radFn (A.nPx entries) and
// the mean, largest and smallest radius with their first indices into P.
void f_RsgGenr1(crvAbsh A, rsgPolRad* P, float* radFn);
// Row `row` of R from the radial function in M->radFn (filled by f_RsgGenr1
// for A and P), perimeter peri and polygon area area, for a boundary of more
// than four pixels. Sets rad and rds always; a circle (smallest radius above
// D.cirThr x mean) or a function without peaks gets the circle description,
// otherwise cir, eloAdj, aRad, gap1 .. gap5 and pkVl. elo, dent, ori, cod and
// the pole are left to the caller (RDSG1LEVbon).
void f_RsgDxtrRaw(crvAbsh A, rsgPolRad P, memRsgDesc* M, float peri, float area, prmRsgDesc D,
                  attRsg* R, int row);
// Circle description of row k: cir 1, ori NaN, elo, eloAdj, aRad, gap1 .. gap5,
// pkVl and dent 0.
void ff_RsgDxtr2zeroCir(attRsg* R, int k);
// Perimeter-based alternative, not used by the extraction: elo = radMx /
// (peri / 4), cir = sqrt(sqrt(area / 3.1416) / (peri / 6.2832)), rad = radMen.
void f_RsgPrmBon(rsgPolRad P, float peri, float area, attRsg* R, int k);
