// Fleck threshold tree, records: the parameters prmFlkm (passed by value; depth
// is also the extraction depth that the descriptor space and file head carry),
// the workbench wkbFlkThr (two byte maps of the largest level, m_FlkThrWkb
// allocates, d_FlkThrWkb frees; the other fields are rewritten by every run)
// and flkTHR1LV, everything one level needs (m_FLKTHR1LV / d_FLKTHR1LV with the
// same prmFlkm). Maps are row-major, sizes rows first. The tree: Tree/FLTTREZ.h.
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "A_SEGM/CoCoReg/RccAnf.h"
#include "IMGPROC/Histogram/HistMap.h"

const int DEPTH = 5;  // depths a tree can have; depth slots of the fleck universe

// ---- records ----
// Defaults are the values the system extracts with.
struct prmFlkm {
    uint8_t depth = 3;       // depths of the tree, 1..5
    int minPixNode = 6;      // smallest fleck that is analysed and split at the next depth
    uint8_t thrStrgyD0 = 0;  // threshold strategy of depth 1: 0 Otsu, 1 thrMen, 2 thrPkDp
    prmCoCo CoCo;            // passed unchanged to every labelling
};

struct wkbFlkThr {
    uint8_t* mapCls = nullptr;  // classes of the current depth: 0/1 at depth 1, 0/1/2 deeper
    uint8_t* mapSeg = nullptr;  // interior map that is labelled
    int Nflk[DEPTH] = {};  // flecks per depth
    int ntFlk = 0;              // sum of Nflk over the depths of the last run
    uint8_t ixMin = 0;          // first occupied bin of the map's grey histogram
    uint8_t menG = 0;           // mean grey value of the map
    uint8_t ixMax = 0;          // last occupied bin
    int durMs = 0;              // duration of the last run
};

// One level: size (rows, cols, third value; not owned), workbench, components
// and boxes of depth entries (the first is depth 1), characteristic records.
struct flkTHR1LV {
    const int* sz = nullptr;
    wkbFlkThr wkb;
    spcRCC rcc;
    histCharL hcl[DEPTH];
};

// ---- set up and check ----
// minPixNode = rows x cols x frac, rounded half away from zero.
void i_FlhMinPixNodeSzI(prmFlkm* P, const int* sz, float frac);
void i_FltDetThrStrgy(prmFlkm* P, uint8_t strategy);
// depth 2 for a shorter side up to 32, 3 up to 1000, 4 above.
void i_FlhDepthAuto(prmFlkm* P, const int* sz);
// Stops (exit 1) on a depth outside 1..5.
void v_FlkmPrm(prmFlkm P);

// ---- allocate and free ----
// sz: rows, cols and the third value, three ints as dimImgSpc.szLev holds them.
void m_FlkThrWkb(wkbFlkThr* W, const int* sz);
void d_FlkThrWkb(wkbFlkThr W);
void m_FLKTHR1LV(flkTHR1LV* T, const int* sz, prmFlkm P);
void d_FLKTHR1LV(flkTHR1LV T, prmFlkm P);

// ---- printers ----
void DispPrmFlkm(prmFlkm P);
