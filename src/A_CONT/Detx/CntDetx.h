// Contour detection and tracing on one pyramid level: ridge and river
// candidates from the grey map, edge candidates from the 3x3 range map,
// thresholding against the level's strongest candidate, re-insertion of
// bridging pixels, end-point and fork marks, and tracing into pixel chains.
// Pixels are linear indices row * cols + column; the eight neighbours are always
// visited clockwise from the upper left: NW, N, NE, E, SE, S, SW, W.
// The workbench wkbRREDtx is allocated once for the largest level (m_RREDtxWkb)
// and freed by d_RREDtxWkb; cntMrkIx, cntMapsU and cntMapsF likewise pair an m_
// with a d_. Map files: int32 rows, int32 columns, then the map row by row.
#pragma once
#include <cstdint>

#include "A_CONT/CntAnfSpc.h"

// Bases of the marks in a candidate map: end points C_END + neighbours (11..17),
// forks C_FRK + runs of neighbours (8, 9).
constexpr int C_END = 10;
constexpr int C_FRK = 5;

// ---- records ----
struct prmCntDet {
    float minCtr = 0;            // threshold as a share of the level's detection maximum
    uint8_t bCtrEdgRngOnly = 0;  // 1: ridge/river threshold also from the edge-map maximum
};

struct prmCntXtr {
    int minNpx = 0;  // a traced contour with fewer pixels is dropped
    int Rsv = 0;     // kept in the record; no contour operation reads it
};

// Detection workbench of one contour type. The lists hold one entry per map
// pixel: a pixel enters a type's list at most once.
struct wkbCntDtx {
    uint8_t* Map = nullptr;   // 0, direction count 1..4, 2 re-inserted, marks 8..9 and 11..17
    int* IxPix = nullptr;     // candidate pixels in raster order; tracing leaves the left-overs
    uint8_t* NDir = nullptr;  // direction count per candidate
    uint8_t* Val = nullptr;   // range value per candidate; 0 removed, 1 re-inserted
    int nCand = 0;            // candidates in the lists
    int ntPix = 0;            // pixels traced on this level
    uint8_t bSinPix = 0;      // 1: isolated four-direction pixels become one-pixel curves
    int nAllPix = 0;          // pixels of Map and entries of each list
};

// Workbench of one level: the three types and their joint map.
struct wkbRREDtx {
    wkbCntDtx Rdg;
    wkbCntDtx Riv;
    wkbCntDtx Edg;
    uint8_t* Mjoi = nullptr;  // 1 where any candidate map is nonzero
    int maxCtrRR = 0;         // ridge/river detection maximum
    int maxCtrEdg = 0;        // edge detection maximum
    uint8_t bJoi = 0;         // 1 once Mjoi is filled
};

// Marked pixels of one type.
struct cntMrkIx {
    int* IxXc4 = nullptr;  // pixels with all four directions
    int* IxFrk = nullptr;  // forks
    int* IxEnd = nullptr;  // end points
    int nXc4 = 0;
    int nFrk = 0;
    int nEnd = 0;
    int nAll = -1;
};

// Three maps of nPix bytes or floats, kept only for saving.
struct cntMapsU {
    uint8_t* Rdg = nullptr;
    uint8_t* Riv = nullptr;
    uint8_t* Edg = nullptr;
    int nPix = 0;
};

struct cntMapsF {
    float* Rdg = nullptr;
    float* Riv = nullptr;
    float* Edg = nullptr;
    int nPix = 0;
};

// ---- allocate, set up and free ----
// Map of nPix bytes and three lists of nPix entries, zero-filled; bSinPix 0.
void m_CntDtxWkb(wkbCntDtx* W, int nPix);
void d_CntDtxWkb(wkbCntDtx W);
void m_RREDtxWkb(wkbRREDtx* W, int nPix);
void d_RREDtxWkb(wkbRREDtx W);
void i_CntDetxSinPixOn(wkbRREDtx* W);
void i_CntDetCtr(prmCntDet* P, float minCtr);

void m_CntMrkIx(cntMrkIx* M, int n);
void d_CntMrkIx(cntMrkIx M);
void m_CntMapsU(cntMapsU* M, int n);
void d_CntMapsU(cntMapsU M);
void m_CntMapsF(cntMapsF* M, int n);
void d_CntMapsF(cntMapsF M);

// ---- detection ----
// Ridge and river candidates of the inner pixels (frame untouched); maps, lists,
// nCand and maxCtrRR. f_CntMrrV1 gives the same result without the sliding window.
void f_CntMrr3(const uint8_t* grey, const uint8_t* range, wkbRREDtx* W, const int szLev[2]);
void f_CntMrrV1(const uint8_t* grey, const uint8_t* range, wkbRREDtx* W, const int szLev[2]);
// Edge candidates on the range map; maxCtrEdg.
void f_CntMeg3(const uint8_t* range, wkbRREDtx* W, const int szLev[2]);
void f_CntMegV1(const uint8_t* range, wkbRREDtx* W, const int szLev[2]);
// Removes candidates with fewer than three directions or a value below the
// threshold (rounded, held in 0..255); returns the candidates kept.
int f_CntMthr(wkbCntDtx* W, float threshold);
// Re-inserts two-direction candidates that bridge two kept neighbours; returns their number.
int f_CntMgrw2(wkbCntDtx* W, int cols);
void f_CntJoinMaps(wkbRREDtx* W, const int szLev[2]);
// End points and forks of the kept candidates into M. Candidates are inner
// pixels (detection never lists a frame pixel), so every ring neighbour exists.
void f_CntMapMrk(wkbCntDtx* W, cntMrkIx* M, int cols);

// ---- tracing ----
// Traces the marked map into C (pixels, pixels per curve, curve count, map
// size; not the start offsets). Never writes past C's capacity. Returns true
// when the stems from forks passed the pixel budget: C keeps the curves it
// holds, the remaining forks are skipped and the caller warns. A budget
// passed while tracing branches or left-over pixels (and no stem passed it)
// is warned of here, on one line, once.
bool f_CntTrcGw2(wkbCntDtx* W, cntMrkIx M, crvPix* C, const int szLev[2]);

// ---- one level ----
// Zeroes the frame of the range map (in place: later stages read that map) and
// of the three candidate maps, detects, thresholds and re-inserts bridges.
void CONT1det(const uint8_t* grey, uint8_t* range, const int szLev[2], wkbRREDtx* W, prmCntDet P);
// Marks and traces the three types into C, then fills the curve starts and ntPix.
// Prints one warning for the level when stems of any type passed the budget.
void CONT1trc(wkbRREDtx* W, const int szLev[2], crvRRE1lv* C, prmCntXtr P);

// ---- map files ----
// Three files base + "Mrdg", "Mriv", "Medg" (with a suffix: + "_" + suffix);
// names over 254 characters are refused before anything is written.
void s_CNTMaps(const wkbRREDtx& W, const int szM[2], const char* base, const char* suffix);
void s_CntMapsU(const cntMapsU& M, const int szM[2], const char* base, const char* suffix);
void s_CntMapsF(const cntMapsF& M, const int szM[2], const char* base, const char* suffix);
