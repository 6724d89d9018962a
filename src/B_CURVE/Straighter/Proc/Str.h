// Straight segments of one pyramid level: attStr holds one row per straight
// as parallel columns (origin on the boundary, key points, the attribute set
// attStrGeo, smoothness, length, window weight, colour, orientation,
// position). m_StrAtt allocates every column zero-filled for a capacity of
// straights; d_StrAtt frees in reverse order and accepts a record never
// allocated. The row count is ntStr (the point count Pts.nPts is not kept).
// Key points are level pixels (row, column); Pos holds centre row / rows,
// centre column / columns; Ori is atan(dRow / dCol) in (-pi/2, pi/2).
// File forms and list utilities: B_CURVE/Straighter/Util/StrIO.h and
// B_CURVE/Arc/Util/ArcUtil.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "B_CURVE/Proc/Curve/Curve.h"
#include "B_CURVE/Walk/Walk.h"

// ---- attribute set ----
// Six columns, then the rack L (the addresses of the six column pointers),
// then six labels of 6 characters without terminator. A copy points its rack
// at its own columns.
struct attStrGeo {
    float* Les = nullptr;  // tanh(Len / shorter level side)
    float* Str = nullptr;  // straightness from chord / Len
    float* Ifx = nullptr;  // inflection ratio x wiggle weight
    float* Wig = nullptr;  // zigzag x wiggle weight
    float* Bog = nullptr;  // one-sidedness x wiggle weight
    float* Amp = nullptr;  // wiggle weight
    float** L[6];
    char lab[6][6];
    attStrGeo();
    attStrGeo(const attStrGeo& o);
    attStrGeo& operator=(const attStrGeo& o);
};

// ---- records ----
struct attStr {
    descOrgn Org;            // IxPx first pixel (curve start + position), Npx pixel count,
                             // PosC centre position on the curve, IxBon boundary, Dpt depth byte
    descSelc Sel;            // Ord straights by decreasing Len, Sel selection flags
    descPtsS Pts;            // P1 first pixel, P2 last pixel, P3 centre pixel
    attStrGeo Geo;
    float* Smo = nullptr;    // smoothness
    float* Len = nullptr;    // pixel steps: 1 straight, 1.4142 diagonal, both halves
    float* Wsz = nullptr;    // tanh((window size / 2) / shorter level side)
    rgbArrF RGB;             // mean colour of the three key pixels / 255
    float* Ori = nullptr;    // orientation of the chord, last to first pixel
    posArr Pos;              // centre row / rows, centre column / columns
    uint8_t* Flg = nullptr;  // allocated with the record, used by no step of the partition
    attVbyF Vby;             // not filled by the partition
    int ntStr = -1;          // straights in use
    int nAll = -1;           // capacity
};

// ---- allocate, set up and free ----
void m_StrAtt(attStr* S, int n);
void d_StrAtt(attStr S);
// ntStr = 0; the append utilities require it.
void i_StrZhl(attStr* S);
// Clears the selection flags of the ntStr straights.
void i_StrSel(attStr* S);

// Level arrays: levels[0 .. nLev-1].
void m_StrSpcNsp(attStr* levels, const int* n, int nLev);
void d_StrSpcNsp(attStr* levels, int nLev);

// ---- compute ----
// Measures the straight candidates of one boundary (W's bufStrDet, in order of
// detection) and appends the straights whose chord / length reaches strMinGer
// after the ntStr rows of S. Stops (exit 1) when S has no room for every
// candidate.
void f_StrGeo(crvAbsh crv, prmCvpChar P, wkbCVP W, attStr* S);
// Colours of the ntStr straights from the interleaved RGB image of the level
// (size: rows, columns): the mean of the three key pixels / 255.
void f_StrAppc(const uint8_t* rgb, const int* size, attStr* S);
// Smo = share of the level-5 walk symbols 0 and 1 (Sym5) along each straight,
// its two end codes on either side left out; a straight through its
// boundary's start averages the two parts. A value outside 0..1 stops (exit 1).
void f_StrSmo(const bonDet& B, const wlkDSC& W, attStr* S);
