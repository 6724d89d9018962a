// Fleck universe over an image space: per level l and depth d (depth d+1 of
// the tree) the flecks as a component record, their region boxes with border
// codes (margin d+1) and counts (flkUNIV); with the per-fleck characteristics
// beside it (flkFEAT). m_FLKFEAT allocates everything inside a flkFEAT for the
// levels of a dimImgSpc, d_FLKFEAT frees it; grey and RGB maps, level sizes and
// the workbench belong to the caller. FUNVXTR refills every level per image.
// Text files (no reader): s_FunvBboxAll (box lists, trailer 222) and s_FunvReg
// (text head, binary component records, trailer 222).
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "A_SEGM/CoCoReg/RccAnf.h"
#include "A_SEGM/FleckHist/FlkThr1lvAnf.h"
#include "IMGPROC/Histogram/HistMap.h"

const int FUNVIDF = 222;  // closes both fleck-universe text files

// ---- records ----
struct flkUNIV {
    cocoDet CoCo[NLEVS][DEPTH];
    rccBbox Bbox[NLEVS][DEPTH];
    int NReg[NLEVS][DEPTH] = {};  // flecks per level and depth
    int Nins[NLEVS] = {};         // per level: boxes touching no side, all depths
    int Nbrd[NLEVS] = {};         // per level: boxes touching a side, all depths
    uint8_t ixMin = 0;            // level 0's grey histogram: first occupied bin,
    uint8_t menG = 0;             // mean value
    uint8_t ixMax = 0;            // and last occupied bin
    float prpON[NLEVS][DEPTH] = {};  // fracON of each labelled interior map
    int nLev = 0;
    int depth = 0;
};

struct flkFEAT {
    int sz[3] = {0, 0, 0};        // level-0 size (only the allocation message reads it)
    flkUNIV univ;
    histCharL hcl[NLEVS][DEPTH];
    uint8_t nLev = 0;
    uint8_t depth = 0;
};

// Origin list: level and depth bytes and an index per entry.
struct stuFlkOrig {
    uint8_t* Lev = nullptr;
    uint8_t* Dth = nullptr;
    int* Ix = nullptr;
    int n = 0;
    int nAll = 0;
};

// ---- allocate and free ----
// Component records for the level's size (three colour bytes per fleck, bIxXtrd
// 0), box lists for a quarter of its pixels (the most flecks a depth can
// hold; memory reduction does not apply).
void m_FLKUNIV(flkUNIV* U, dimImgSpc D, int depth);
void d_FLKUNIV(flkUNIV U);
void m_FLKFEAT(flkFEAT* F, dimImgSpc D, prmFlkm P);
void d_FLKFEAT(flkFEAT F);
void m_FlkOrig(stuFlkOrig* O, int n);
void d_FlkOrig(stuFlkOrig O);

// ---- fill ----
// The tree of every level, then boxes and border codes per depth. P.depth must
// equal U->depth. The universe may be filled again for every image.
void FUNVXTR(uint8_t** gry, dimImgSpc D, prmFlkm P, wkbFlkThr* W, flkUNIV* U,
             histCharL (*H)[DEPTH]);
// Mean colour of every fleck from the levels' interleaved RGB images.
void FUNVCRM(uint8_t** rgb, dimImgSpc D, flkUNIV* U);

// ---- utilities ----
void u_FunvKtIns(flkUNIV* U);
// Clears bIxXtrd of every component record so the universe can be labelled again.
void u_FunvCoCoResetAssert(flkUNIV* U);
// Copies the entries of S whose mask byte is not 0 to the front of T.
void u_FlkOrigXtr(stuFlkOrig S, const uint8_t* mask, stuFlkOrig* T);

// ---- printers ----
void DispFunvPrpON(const flkUNIV& U);
void DispFunvNReg(const flkUNIV& U);

// ---- text files ----
void s_FunvBboxAll(rccBbox (*B)[DEPTH], int nLev, int depth, const char* name);
void s_FunvReg(const flkUNIV& U, const char* name);
