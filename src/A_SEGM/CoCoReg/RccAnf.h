// Region boxes: the bounding box, box area and border code of every component
// of a labelled map (rccBbox, box i for region i), component records and box
// lists per level or depth (spcRCC), one record with its boxes (rccMap), boxes
// grouped by the sides they touch (rccBordLoc) and a nesting table (rccPlcm).
// Each m_ allocates the arrays of its record (zero-filled) and its d_ frees them;
// component records inside spcRCC and rccMap come from m_BWcoco with room for a
// three-byte mean colour. Boxes are in pixels, rows first, sides inclusive.
// Binary and text box files: A_SEGM/CoCoReg/Util/RccIO.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "IMGPROC/BoundBox/BboxAnf.h"
#include "IMGPROC/Proc/Patch.h"

// Border codes of a box (f_RccBordness): 0 none; one side: 1 top, 2 right,
// 3 bottom, 4 left; two: 11 top+right, 12 right+bottom, 13 bottom+left,
// 14 left+top, 15 top+bottom, 16 left+right; three: 100 all but bottom,
// 101 all but left, 102 all but top, 103 all but right; 200 all four.
// A box touches at most k sides when its code is at most BORDMAXTOUCH[k]
// (IMGPROC/BoundBox/BboxAnf.h).

const int mxNestCoCo = 20;      // not used
const int mxNeibCoCoNest = 10;  // row width of rccPlcm.Nest

// ---- records ----
struct rccBbox {
    int* Top = nullptr;
    int* Bot = nullptr;
    int* Lef = nullptr;
    int* Rit = nullptr;
    int* Area = nullptr;       // (Bot - Top + 1) x (Rit - Lef + 1)
    uint8_t* Bord = nullptr;   // border code
    int nReg = 0;              // boxes in use; box i belongs to region i
    int nIns = 0;              // boxes touching no side (f_RccBordness)
    int nBrd = 0;              // boxes touching at least one side
    int nAll = 0;              // capacity of the six arrays
};

// Components and boxes of up to 10 levels or depths.
struct spcRCC {
    cocoDet CoCo[NLEVS];
    rccBbox Bbox[NLEVS];
    int nLev = 0;
    uint8_t bEss = 0;          // 1 when built by m_RCCspcEss
};

// One component record with its boxes.
struct rccMap {
    cocoDet CoCo;
    rccBbox Bbox;
    int nPix = 0;              // pixel count of the map
};

// Boxes of one list grouped by the sides they touch: top ("obn"), lateral
// ("lat"), bottom ("unt").
struct rccBordLoc {
    uint8_t* BordObn = nullptr;
    uint8_t* BordLat = nullptr;
    uint8_t* BordUnt = nullptr;
    int* IxObn = nullptr;      // box numbers
    int* IxLat = nullptr;
    int* IxUnt = nullptr;
    int nObn = 0;
    int nUnt = 0;
    int nLat = 0;
    int nAll = 0;
};

// Nesting table of n regions: mxNeibCoCoNest entries per row.
struct rccPlcm {
    int* Nest = nullptr;
    int* nNest = nullptr;
    int nAll = 0;
};

// ---- allocate and free ----
void m_RccBbox(rccBbox* B, int n);
void d_RccBbox(rccBbox B);
void m_RccBordLoc(rccBordLoc* L, int n);
void d_RccBordLoc(rccBordLoc L);
void m_RccMap(rccMap* M, const int* sz);
void d_RccMap(rccMap M);
// Levels l < D.nLev: component record of the level's size, boxes for a quarter
// of its pixels; nLev is not set (d_RCCpyr takes it from D).
void m_RCCpyr(spcRCC* S, dimImgSpc D);
void d_RCCpyr(spcRCC S, dimImgSpc D);
// n records of one size, boxes for a quarter of its pixels; nLev = n.
void m_RCCspc(spcRCC* S, int n, const int* sz);
void m_RCCspcEss(spcRCC* S, int n, const int* sz);
void d_RCCspc(spcRCC S);
void m_RccNest1Lv(rccPlcm* P, int n);
void d_RccNest1Lv(rccPlcm P);

// ---- boxes and border codes ----
// Needs C's lists sorted by component (f_BWcocoRegIx); stops when C has more
// regions than B holds.
void f_RccBbox(cocoDet C, rccBbox* B);
// A box touches the top when Top <= m, the bottom when Bot >= rows - 1 - m,
// the left when Lef <= m, the right when Rit >= cols - 1 - m.
void f_RccBordness(rccBbox* B, const int* sz, int m);
void f_RccBordLoc(const uint8_t* Bord, int n, rccBordLoc* L);

// ---- selections (sel: 1 selected, 0 not) ----
int f_RccBboxIdfLrg(rccBbox* B, int minAre, uint8_t* sel);
int f_RccBboxIdfArea(rccBbox B, int lo, int hi, uint8_t* sel);
// Copies the selected boxes (without border codes) to the front of T.
void f_RccBboxSel(rccBbox B, const uint8_t* sel, rccBbox* T);

// ---- views and patch location ----
// L shares B's four coordinate arrays; its map size and capacity stay.
void z_RccBboxToBboxList(rccBbox* B, bbxL* L);
// Boxes scaled into T: rows by fRow, columns by fCol.
void u_RccBboxUpscale(rccBbox B, float fRow, float fCol, bbxL* T);
// Patch around box i widened by m on each side (P's image size set before).
void i_RccBbox2Ptch(rccBbox B, int i, ptchLoc* P, int m);
// Box centres as ints: not available, both stop.
[[noreturn]] void u_RccBboxCen2Int(rccBbox B, int* RwC, int* ClC);
[[noreturn]] void u_RccBboxCen2IntSel(rccBbox B, const uint8_t* sel, int* RwC, int* ClC);

// ---- printers ----
void DispRccBboxPrm(rccBbox B, int k, const char* label);
void DispRccBbox1Prm(int i, rccBbox B);
