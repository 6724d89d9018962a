// Contour utilities: per-level statistics of the three types (cntStats), label
// matrices that paint contour middle pixels, end points or whole chains into a
// level-sized int map (cell = cols * row + column, -1 where nothing is painted),
// copying of the columns later stages read, pixel-count histograms of traced
// curves (22 bins: bin k for k pixels, bin 21 for more than 20) and the printers
// of contour attributes. Nothing here allocates; callers own every map.
#pragma once
#include <cstdint>

#include "A_ANF/Desc/DescType.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/Detx/CntDetx.h"

constexpr int CNTNPXBIN = 22;  // bins of a pixel-count histogram

// ---- records ----
// Statistics of one level's ridges, rivers and edges.
struct cntStats {
    float sumMenCtr = 0;  // menCtr of ridges + menCtr of rivers
    float sumMnwCtr = 0;  // mnwCtr of ridges + mnwCtr of rivers
    float mxLen = 0;      // largest mxLen of the three types
    float mxLenRR = 0;    // largest mxLen of ridges and rivers
    int mxCnt = 0;        // largest nCnt of the three types
};

// ---- statistics ----
void f_CntStats1Lev(zegRRE Z, cntStats* S);

// ---- label matrices ----
// Label of each kept row at its middle pixel, or failing that at the first free
// (negative) cell above, below, right, left of it; cells outside the szM map are
// skipped. A row is skipped when VbyCtr.low exceeds its Ctr, or (mode > 0) its
// Len exceeds lenThr, or (mode < 0) its Len is below lenThr; the running label
// (from label0) advances after every kept row, written or not.
void u_CntLabMx(attCnt A, const int szM[2], int label0, int* map, int mode, float lenThr);
// Label label0 + row at the first and at the last pixel of every row, same cell rule.
void u_CntLabMxEnp(attCnt A, const int szM[2], int label0, int* map);
// The map set to -1, then ridges, rivers, edges with consecutive label ranges.
void u_CNTMyMip(zegRRE Z, const int szLev[2], int* map, int mode, float lenThr);
void u_CNTMyEnp(zegRRE Z, const int szLev[2], int* map);
// The level map set to -1, then every pixel of curve k labelled k0 + k
// (ridges from 0, rivers after the ridge curves, edges after both).
void u_CNTMyCrv(const crvRRE1lv& C, int* map);

// ---- copying ----
// Copies Les, Str, Ori, Pos, RGB and Ctr of src's rows; dst must have room for exactly src.nCnt.
void u_CntCpy(attCnt src, attCnt* dst);

// ---- pixel-count histograms ----
// Prints bins 1..20 and the fullest bin among 1..21; returns that bin's count.
int f_CntHistNpx(const int* npx, int n);
void f_CntHistNpxDty(const int* npx, int n, int hist[CNTNPXBIN]);

// Nothing to count: kept so callers of the loft histograms link.
void f_CNThistLoft(zegRRE Z, histLoft* H);

// ---- printers ----
void DispCntAttMmm(const attCnt& A, int bPos);
// which 30: vertical positions, 31: horizontal; any other stops (exit 1).
void DispCntPosMmm(const attCnt& A, int which);
void DispCntPyrMmm(const attCnt* levels, int nLev, int bPos, const char* label);
void DispCntPrmDetXtr(prmCntDet D, prmCntXtr X, const char* label);
