// Scaffold of straights and arcs: per level, starting from the longest item,
// an item is kept unless it lies closer than the level's spacing to an item
// already kept; the first item shorter than the level's minimum length ends
// the selection. This header holds the scaffold parameters (prmGrstIdf: base
// values on level 0 and factors per level; prmGrstIdfPyr: per-level tables,
// which the drivers accept but do not read), the workbench wkbGrstIdf and the
// straight half; the arc half is in GrstAufbArc.h. m_GrstWkb allocates the
// kept-index array, d_GrstWkb frees only that: the pair store is the caller's.
// Spacings and lengths are fractions of the shorter side of the level.
#pragma once
#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"

// ---- records ----
// Passed by value; the drivers set the level values in their own copy.
struct prmGrstIdf {
    float minSmoArcFin = 0.33f;  // least arc smoothness on level 0
    float fctSmoArc = 0.66f;     // its factor per level
    float minSmoArcLev = 0;      // of the current level (GRSTarc)
    float minSpcArcFin = 0.05f;  // arc spacing on level 0
    float minLesArcFin = 0.01f;  // least arc length on level 0
    float fctSpcArc = 0.6f;
    float fctLesArc = 0.6f;
    float minSpcArcLev = 0;      // of the current level (GRSTarc)
    float minLesArcLev = 0;
    float minSpcStrFin = 0.05f;  // straight spacing on level 0
    float minLesStrFin = 0.01f;  // least straight length on level 0
    float fctSpcStr = 0.6f;
    float fctLesStr = 0.6f;
    float minSpcStrLev = 0;      // of the current level (GRSTstr)
    float minLesStrLev = 0;
};

// Per-level threshold tables.
struct prmGrstIdfPyr {
    float SmoArc[NLEVS] = {0.2f, 0.1f, 0.05f};
    float MinSpcArc[NLEVS] = {0.05f, 0.03f};
    float MinLesArc[NLEVS] = {0.02f, 0.02f};
    float MinSpcStr[NLEVS] = {0.05f, 0.03f, 0.02f, 0.01f};
    float MinLesStr[NLEVS] = {0.02f, 0.02f, 0.02f, 0.01f};
};

// Selection of the current level: indices of the kept items in the order
// they were kept, and the pairs (kept item, item dropped for it) in zIxPair.
struct wkbGrstIdf {
    int* ixKept = nullptr;
    int nKept = -1;
    int nAll = -1;               // capacity of ixKept
    ixsPair* zIxPair = nullptr;  // the caller's pair store, not owned
};

// ---- allocate, set up and free ----
void m_GrstWkb(wkbGrstIdf* W, int n, ixsPair* pairs);
void d_GrstWkb(wkbGrstIdf W);
// Copy n values (at most NLEVS) into one table.
void i_PrmGrstPyrArcSmoArr(const float* v, int n, prmGrstIdfPyr* P);
void i_PrmGrstPyrArcMinSpc(const float* v, int n, prmGrstIdfPyr* P);
void i_PrmGrstPyrArcMinLen(const float* v, int n, prmGrstIdfPyr* P);
void i_PrmGrstPyrStrMinSpc(const float* v, int n, prmGrstIdfPyr* P);
void i_PrmGrstPyrStrMinLen(const float* v, int n, prmGrstIdfPyr* P);
// SmoArc[0] = x, SmoArc[i] = x / (i + 1) for 0 < i < min(n, 3); others stay.
void i_PrmGrstPyrArcSmoAuto(float x, int n, prmGrstIdfPyr* P);

// ---- straights ----
// Straight scaffold of the levels 0 .. D.nLev-1 of src into the straights of
// dst (counts per level and total).
void GRSTstr(attStr* src, dimImgSpc D, wkbGrstIdf* W, spcCVP* dst, prmGrstIdf P,
             prmGrstIdfPyr Y);
// Selection on one level of the given size (rows, columns), from S's length
// order; P's level values must be set. More kept items than W holds, or more
// pairs than the pair store holds, stop (exit 1).
void f_GrstIdfStr(const attStr& S, const int* size, wkbGrstIdf* W, prmGrstIdf P);
// Empties dst and appends the kept straights with their key points.
void u_GrstXtrStr(const attStr& src, const wkbGrstIdf& W, attStr* dst);

// ---- printers ----
void DispPrmGrstIdf(prmGrstIdf P);
void DispPrmGrstAufb(const prmGrstIdfPyr& P, int nLev);
