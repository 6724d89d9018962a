// Partition space of an image pyramid: per level the arcs (attArc), the
// straights (attStr) and the curve organisation (cvpOgz: one row per
// partitioned boundary, tying the boundary to its first arc, first straight
// and their counts), with per-level and total counts. crvSpekL keeps the bow
// spectra of the partitioned curves of one level; attCvp is one level's arcs
// and straights. m_ allocates zero-filled, d_ frees in reverse order and
// accepts a record never allocated; d_CVPspc releases the nAllLev allocated
// levels, highest first. File forms: B_CURVE/Partit/Util/CrvPrtIO.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "B_BON/Space/BONpyr.h"
#include "B_CURVE/Walk/Space/WlkPyr.h"

// ---- records ----
// Curve organisation of one level, rows in boundary order.
struct cvpOgz {
    int* ixBon = nullptr;      // boundary index in the level's bonDet
    int* bgArc = nullptr;      // first arc of the curve in the level's attArc, -1 none
    int* bgStr = nullptr;      // first straight in the level's attStr, -1 none
    int16_t* nArc = nullptr;   // arcs of the curve (consecutive from bgArc)
    int16_t* nStr = nullptr;   // straights of the curve
    int16_t* ixRsg = nullptr;  // radial-signature index of the boundary
    float* crvCirc = nullptr;  // circularity slot of the workbench
    pixRCs CenCrv;             // centre of the boundary's box, (Top + Bot) / 2, (Lef + Rit) / 2
    int NmPekMx[CVPWIN] = {};  // largest bow-peak count per window over the level's curves
    int nCrv = -1;             // rows in use
    int nAll = -1;             // capacity
};

// Bow spectra of the partitioned curves of one level: row k of each table
// (CVPWIN values) belongs to curve k; byte k of nWin is its window count.
struct crvSpekL {
    float* Fbow = nullptr;
    float* Fger = nullptr;
    float* BwMax = nullptr;
    float* BwMin = nullptr;
    uint8_t* nWin = nullptr;  // allocated with n x CVPWIN bytes, first n used
    int nCrv = -1;
    int nAll = -1;
};

// Arcs and straights of a single level.
struct attCvp {
    attArc Arc;
    attStr Str;
};

struct spcCVP {
    attArc AArc[NLEVS];
    attStr AStr[NLEVS];
    cvpOgz Ogz[NLEVS];
    int nArc[NLEVS] = {};  // arcs per level
    int nStr[NLEVS] = {};  // straights per level
    int nLev = -1;
    int ntArc = -1;        // arcs over all levels
    int ntStr = -1;        // straights over all levels
    int mxArc = 0;         // largest per-level arc count
    int mxStr = 0;         // largest per-level straight count
    int nRes = -1;         // used by no step
    uint8_t bSmo = 0;      // 1 once the smoothness of the pyramid ran
    uint8_t nAllLev = 0;   // levels allocated; 0 = not allocated
};

// Key points of arcs or straights over the levels; a view, owns nothing.
struct spcDescPtsS {
    descPtsS* aPts[NLEVS] = {};
    int Npts[NLEVS] = {};
};

// A list of points as interleaved int16 (row, column) pairs; a view, owns
// nothing. Used as one entry per level.
struct ptcSpc {
    int16_t* RC = nullptr;  // the (row, column) pairs
    int iRes = -1;          // not set by the partition views
    int nPts = -1;          // pairs in the list
};

// ---- allocate, set up and free ----
// Capacity of level l = pixel count / 12, at least 200, for arcs, straights
// and curves; nLev = nAllLev = D.nLev.
void m_CVPspc(spcCVP* S, dimImgSpc D);
// Level l: nArc[l] arcs, nStr[l] straights, (nArc[l] + nStr[l]) / 2 curves.
void m_CVPnsp(spcCVP* S, const int* nArc, const int* nStr, int nLev);
void d_CVPspc(const spcCVP& S);

void m_CvpOgz(cvpOgz* O, int n);
void d_CvpOgz(cvpOgz O);
// nCrv = 0, NmPekMx all 0.
void i_CvpOgz(cvpOgz* O);

void m_CrvSpekL(crvSpekL* K, int n);
void d_CrvSpekL(crvSpekL K);

void m_CVP1Lv(attCvp* C, int n);
void d_CVP1Lv(attCvp C);

// ---- drivers ----
// Partition of one level: every boundary of B whose contrast byte and pixel
// count reach the level's thresholds is cut into arc and straight candidates
// and measured into A and S (both emptied first); one organisation row per
// boundary that gave at least one arc or straight, and with K given its bow
// spectrum. A level needing more rows than O (or K) holds stops, exit 1.
// P is this call's own copy: lrgstAbs becomes the shorter side of the level.
void CVP1levBon(bonDet* B, wkbCVP* W, prmCrvPartit P, attArc* A, attStr* S, cvpOgz* O,
                crvSpekL* K);
// Partition of the levels 0 .. D.nLev-1 of the boundary pyramid with colours
// from the level images; per-level counts, totals and maxima in C.
void CVPPYRBON(imgSPC I, dimImgSpc D, spcBON* B, wkbCVP W, prmCrvPartit P, spcCVP* C);
// Smoothness of every arc and straight from the walk signatures (which must
// exist: assertion); sets bSmo.
void CVPPYRSMO(const spcWLKDSC& Wk, const spcBON& B, dimImgSpc D, spcCVP* C);
// Smo of the n arcs of O: share of the level-5 walk symbols 0 and 1 (Sym5)
// over each arc's steps; an arc through its boundary's start averages the two
// parts. The level must have been walked (assertion).
void f_DscSmo(const bonDet& B, const wlkDSC& W, const descOrgn& O, int n, float* Smo);

// ---- utilities ----
// Rows of O whose boundary does not touch the image border (border code 0),
// in row order, into out (within its capacity).
void f_CvpIdfIns(const cvpOgz& O, const bonDet& B, ixsArr* out);
// ixRsg of every row = the radial-signature row of its boundary.
void up_CrvPrtIxRsg(const bonDet& B, cvpOgz* O);
// Paints every arc candidate of D at its centre pixel (R, C: the curve's
// pixels) with round(10 x Karc) + 90 into a byte map of the given columns.
void u_ArcDet2BW(const int16_t* R, const int16_t* C, const bufArcDet& D, uint8_t* map, int cols);

// ---- views (no copying; valid while S lives) ----
// Level l of arcs points at the key points of S's arcs, count ntArc; strs alike.
void z_CvpPtsToSpace(spcCVP* S, int nLev, spcDescPtsS* arcs, spcDescPtsS* strs);
// first[l] and last[l], l < S->nLev: the first-pixel and the last-pixel pairs
// of level l's straights, count ntStr.
void z_StrEptPyrToPtcPyr(spcCVP* S, ptcSpc* first, ptcSpc* last);

// ---- printers ----
void DispCvpOgz(const cvpOgz& O, const char* name);
void DispArcSpcCount(const spcCVP& S, const char* name);
void DispStrSpcCount(const spcCVP& S, const char* name);
void DispCrvSpekL1(const float* v, int nCrv, const uint8_t* nWin, const char* name);
void DispCrvSpekLall(const crvSpekL& K, const char* name);
