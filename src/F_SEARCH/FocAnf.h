// Focus box and focus records: focLoc (a box in pixels of the full image with
// its relative size, relative centre and the number of pyramid levels the
// focus keeps), the selection index lists focIxd, the focus descriptor set
// focDESC, the code statistics focStat, their set-up, checks and printers.
// The box is half-open: rows top..bot-1 and columns lef..rit-1 belong to it.
// m_FOCixd and m_FOCDSC allocate per level of the image space; d_FOCixd and
// d_FOCDSC free in reverse order. The focus head on disk: F_SEARCH/Proc/PELKTR.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescTyp.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

// ---- records ----
struct focLoc {
    int top = 0;
    int bot = 0;
    int lef = 0;
    int rit = 0;
    int h = 0;          // bot - top
    int w = 0;          // rit - lef
    float hRel = 0;     // h / image rows
    float wRel = 0;     // w / image columns
    float areRel = 0;   // hRel x wRel
    float cenV = 0;     // vertical centre as a share of the image rows
    float cenH = 0;     // horizontal centre as a share of the image columns
    int nLevFoc = -1;   // pyramid levels the focus keeps
    int nLev = -1;      // levels of the image's descriptor space
    int szIorig[2] = {-1, 0};  // image rows, columns (level 0)
};

// Selection index lists of one focus run; ixs is refilled by every type.
struct focIxd {
    spcRREIx rreIx;
    ixsSpc ixs;
};

// Descriptors inside one focus box. The first four members match the first
// four of spcDESCAbs, so the image-file section writers and readers serve both.
struct focDESC {
    spcCNT SKL;
    spcRSG RSG;
    spcCVP GST;
    spcSHP SHP;
    spcRRE RRE;
    descTypI ktTyp;     // slot 4 skeleton, 5 radial signatures, 6 arcs, 7 straights, 10 shapes
    int ntDsc = 0;
    uint8_t nLev = 0;   // levels allocated
};

// Code statistics of a list of objects; codes lie in 0..9.
struct focStat {
    uint8_t* code = nullptr;
    int* ixObj = nullptr;
    int hist[10] = {};
    int lab = 0;
    int n = 0;
    int nAll = 0;
};

// ---- setting a box ----
void i_FocLoc(int top, int bot, int lef, int rit, const int* szI, focLoc* L);
void i_FocWidest(int* szI, focLoc* L);
void i_FocUppLef(int* szI, focLoc* L);
void i_FocLowRit(int* szI, focLoc* L);
void i_FocCenQrt(const int* szI, focLoc* L);
void i_FocCenThd(int* szI, focLoc* L);
void i_FocBon(const bonDet& B, int ix, focLoc* L);
void i_FocBbox(bbxL B, int ix, focLoc* L);
void i_FocBonSclUp(const bonDet& B, int ix, int lev, int* szI, focLoc* L);
void i_FocFromArh(focLoc* L, dimArchit A);
void i_FocLevArh(focLoc* L, dimArchit A);
void i_FocFromPyr(focLoc* L, dimImgSpc D);
// Reads the head of an image descriptor file into A and gives L the image's
// level count and size.
void i_FocInput(const char* path, dimArchit* A, focLoc* L);

// ---- allocate and free ----
// Index lists: each level one above the largest source capacity of a
// descriptor space allocated for depth 3, so no selection can overflow them.
void m_FOCixd(focIxd* X, dimImgSpc D);
void d_FOCixd(focIxd X, dimImgSpc D);
void m_FOCDSC(focDESC* F, dimImgSpc D, int depth);
void d_FOCDSC(const focDESC& F, dimImgSpc D);
void m_FocStat(focStat* S, int lab, int size);
void d_FocStat(focStat S);

// ---- checks (stop with exit 1) ----
void u_FocInImgBounds(focLoc L, const int* szI);
void u_FocInImgBoundsL(bbxL B, const int* szI);

// ---- statistics ----
// The collection step before the statistics is not built: u_FocHeadColl stops
// on a non-empty list, so u_FocStatObj completes only on an empty one.
void u_FocStatObj(focStat* S, int obj);
void u_FocHeadColl(int n, uint8_t* code, int lab);

// ---- counts ----
// Restricts the flat lengths to the four types of a focus histogram (contours,
// radial signatures, arcs, straights; without the 37 loft bins) and writes
// the three totals into B.
void i_FocHistCalcBinCount(bnumDflt* B);

// ---- printers ----
void DispFocNcras(const focDESC& F, focLoc L, const char* label);
void DispFocNcrasLev0(const focDESC& F, const char* label);
void DispFocNcrasTot(const focDESC& F, focLoc L, const char* label);
void DispFocLoc(focLoc L, const char* label);
