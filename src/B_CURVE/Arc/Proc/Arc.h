// Arcs of one pyramid level: attArc holds one row per arc as parallel
// columns (origin on the boundary, key points, the attribute sets attArcGeo
// and attArcAsp, colour, smoothness, direction, position, border flag).
// m_ArcAtt allocates every column zero-filled for a capacity of arcs; d_ArcAtt
// frees in reverse order and accepts a record never allocated. The row count
// is ntArc (the point count Pts.nPts is not kept). Key points are level pixels
// (row, column); Pos holds apex row / rows, apex column / columns.
// File forms: B_CURVE/Arc/Util/ArcIO.h; list utilities: B_CURVE/Arc/Util/ArcUtil.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "B_CURVE/Proc/Curve/Curve.h"
#include "B_CURVE/Walk/Walk.h"

// ---- attribute sets ----
// Six columns, then the rack L (the addresses of the six column pointers, as
// the rack list functions take them), then six labels of 6 characters without
// terminator. A copy points its rack at its own columns.
struct attArcGeo {
    float* Krv = nullptr;  // bow value of the centre in its window
    float* Les = nullptr;  // tanh(Len / shorter level side)
    float* Spz = nullptr;  // pointedness
    float* Eck = nullptr;  // corner strength, 0..1
    float* Run = nullptr;  // roundness, 0..1
    float* Ifx = nullptr;  // inflection ratio of the whole arc
    float** L[6];
    char lab[6][6];
    attArcGeo();
    attArcGeo(const attArcGeo& o);
    attArcGeo& operator=(const attArcGeo& o);
};

// Allocated and freed with the record; filled by no step.
struct attArcAsp {
    float* Len = nullptr;
    float* Sz = nullptr;
    float* Am1 = nullptr;
    float* Am2 = nullptr;
    float* AgF = nullptr;
    float** L[5];
    char lab[5][6];
    attArcAsp();
    attArcAsp(const attArcAsp& o);
    attArcAsp& operator=(const attArcAsp& o);
};

// ---- records ----
struct attArc {
    descOrgn Org;            // IxPx first pixel (curve start + position), Npx pixel steps,
                             // PosC centre position on the curve, IxBon boundary, Dpt depth byte
    descSelc Sel;            // Ord arcs by decreasing length, Sel selection flags
    descPtsS Pts;            // P1 first pixel, P2 last pixel, P3 centre pixel (apex)
    int16_t* Mid = nullptr;  // chord midpoint per arc, (row, column), truncated towards zero
    attArcGeo Geo;
    attArcAsp Asp;
    float* Len = nullptr;    // pixel steps: 1 straight, 1.4142 diagonal, both halves
    float* Sz = nullptr;     // 0
    float* Am1 = nullptr;    // amplitude / (length / 3) of the flatter half
    float* Am2 = nullptr;    // the same of the other half
    float* AgF = nullptr;    // end-direction difference in eighths of a turn
    rgbArrF RGB;             // mean colour of the three key pixels / 255
    descTer Smo;             // Val: smoothness per arc; Flg: a byte per arc
    float* Dir = nullptr;    // chord midpoint to apex, radians in [0, 2 pi)
    float* DirS = nullptr;   // Dir / 6.28318
    posArr Pos;              // apex row / rows, apex column / columns
    uint8_t* Bord = nullptr; // 1 when the centre lies within 4 pixels of the level border
    attVbyF Vby;             // used by no step of the partition
    int nLon = -1;           // arcs in the length order
    uint8_t bFlg = 1;        // used by no step of the partition
    int ntArc = -1;          // arcs in use
    int nAll = -1;           // capacity
};

// Selection of arcs by smoothness: an arc is selected when Smo > minSmo.
struct prmArcIdf {
    float minSmo = 0;
};

// ---- allocate, set up and free ----
void m_ArcAtt(attArc* A, int n);
void d_ArcAtt(attArc A);
// Empties a level before it is filled: ntArc = 0, boundary indices of the
// first two rows (those that exist) = 0. The append utilities require it.
void i_ArcZhl(attArc* A);
// Clears the selection flags of the ntArc arcs.
void i_ArcSel(attArc* A);

// Level arrays: levels[0 .. nLev-1].
void m_ArcSpcNsp(attArc* levels, const int* n, int nLev);
void d_ArcSpcNsp(attArc* levels, int nLev);
// Level 0 gets capacity n, every further level the previous capacity / div.
void m_ArcSpcE(attArc* levels, int n, int nLev, int div);
// Capacity of level l = pixel count of level l / 8.
void m_ArcPyr(attArc* levels, dimImgSpc D);
void d_ArcPyr(attArc* levels, dimImgSpc D);

// ---- compute ----
// Measures the arc candidates of one boundary (W's bufArcDet, in position
// order) and appends the accepted arcs after the ntArc rows of A. Stops
// (exit 1) when W holds no curve or A has no room for every candidate.
void f_ArcGeo(crvAbsh crv, prmCvpChar P, wkbCVP W, attArc* A);
// Colours of the ntArc arcs from the interleaved RGB image of the level
// (size: rows, columns): the mean of the three key pixels / 255.
void f_ArcAppc(const uint8_t* rgb, const int* size, attArc* A);
// Bord = 1 when the centre lies within 4 pixels of the level border.
void f_ArcBord(attArc* A, const int* size);
// End-direction difference AgF from the level-3 orientations (Ori3) at the
// arc's first pixel and at its last step; the second index wraps inside the
// arc's own boundary.
void f_ArcFins(const bonDet& B, const wlkDSC& W, attArc* A);
// Selection flag = 1 when Smo > minSmo.
void f_ArcIdfUsf(attArc* A, prmArcIdf P);
// Order column: the arcs with Smo >= minSmo by decreasing Len (equal lengths
// in no fixed order); nLon of them.
void f_ArcOrdLen(attArc* A, float minSmo);
