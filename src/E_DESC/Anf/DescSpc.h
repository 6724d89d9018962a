// Descriptor space of one image: spcDESCAbs holds what descriptor files store
// and the matchers compare (skeleton contours, radial signatures, the scaffold
// of arcs and straights, shapes, bundles, four-cornered figures, shape groups),
// spcDESCFll the contour-type spaces and the full curve partition, gxyDESC both
// as one extraction fills them; descStats the per-image statistics record.
// Every m_ allocates per level with the dimensions of the image; the matching
// d_ takes the record by value and frees in reverse order, each member space
// its allocated levels from the highest down. Positions are unit coordinates.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/Sel/CntSklAnf.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "C_CONT/BndlGlb/Util/BndgUtil.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "D_SHAPE/Abst/ShpGrp.h"
#include "D_SHAPE/Paar/PaarAnf.h"
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "E_DESC/Anf/DescTyp.h"

// ---- records ----
// ntDsc, when a loader sets it, is the sum of the seven type totals.
struct spcDESCAbs {
    spcCNT SKL;      // skeleton contours
    spcRSG RSG;      // radial signatures
    spcCVP GST;      // scaffold: arcs and straights
    spcSHP SHP;      // abstract shapes
    spcBNDG BNDG;    // contour bundles
    spcTTRG TTRG;    // four-cornered figures
    shpGrp grp;      // shape groups
    uint8_t depth = 0;  // extraction depth 1..5; 0 = not set
    int ntDsc = 0;      // descriptors of all types and levels
    uint8_t nLev = 0;   // levels allocated
};

struct spcDESCFll {
    spcRRE RRE;  // ridge, river, edge contours
    spcCVP CVP;  // curve partition of all boundaries
    uint8_t nLev = 0;
};

struct gxyDESC {
    spcDESCFll FLL;
    spcDESCAbs ABS;
};

// Per-image statistics (file form with the saliency file).
struct descStats {
    descTypSpcF Max;   // per type and level: maximum of the leading attribute
    descTypSpcF Men;   // its mean
    descTypSpcF Mx2;   // maximum of a second attribute
    descTypSpcI Num;   // item counts
    descTypSpcI Num2;  // second count set, filled by no operation
    featCoverage CvgBon = {};  // boundary coverage
    featCoverage CvgShp = {};  // shape coverage
    attDomF DomArc[NLEVS] = {};  // per level: dominance of smooth long scaffold arcs
    attDomF DomStr[NLEVS] = {};  // the same for straights
    // Allocated by m_DescStats, in this order.
    int* NBon = nullptr;    // 10: boundaries per level
    int* NRdg = nullptr;    // 10: ridge contours per level
    int* NRiv = nullptr;    // 10
    int* NEdg = nullptr;    // 10
    int* NpxBon = nullptr;  // 10: boundary pixels per level
    int* NpxRdg = nullptr;  // 10: ridge curve pixels per level
    int* NpxRiv = nullptr;  // 10
    int* NpxEdg = nullptr;  // 10
    float* CvgLev = nullptr;  // 10: shape coverage per level
    float* Grp3 = nullptr;    // 3: two shape-group values and a spare
    uint8_t* Flk3 = nullptr;  // 3: bytes kept by the fleck extraction
    uint8_t* MxRR = nullptr;  // 10: ridge/river detection maximum
    uint8_t* MxEdg = nullptr; // 10: edge detection maximum
    uint8_t* MxCtr = nullptr; // 10: largest boundary contrast
    uint8_t nLev = 0;         // levels filled by the statistics driver
};

// Extraction work memory of the skeleton selection, the curve partition and
// the scaffold; the skeleton and scaffold parts point into the caller's
// speicher.
struct workbench {
    wkbSKLspc SKL;
    wkbCVP CVP;
    wkbGrstIdf Grst;
};

struct flgDscxVol {
    uint8_t bDscx = 0;
    uint8_t bVol = 0;
};

// Per level, the capacity m_DESCabs gives each member record for Dim and
// depth (arcs and straights alike).
struct descAbsCap {
    int cnt[NLEVS] = {};
    int rsg[NLEVS] = {};
    int cvp[NLEVS] = {};
    int shp[NLEVS] = {};
    int bnd[NLEVS] = {};
    int ttg[NLEVS] = {};
    int nLev = 0;
};

// ---- allocate and free ----
void m_DESCabs(spcDESCAbs* S, dimImgSpc Dim, int depth);
void u_DESCabsCap(descAbsCap* C, dimImgSpc Dim, int depth);
// A space for loading files: the levels of Dim, each record at the smallest
// capacity m_DESCabs would give an image of no pixels; li_DescFit grows the
// records a file needs. Freed by d_DESCabs.
void m_DESCabsFit(spcDESCAbs* S, dimImgSpc Dim, int depth);
void d_DESCabs(spcDESCAbs S);
spcDESCFll* m_DESCfll(spcDESCFll* F, dimImgSpc Dim);
void d_DESCfll(spcDESCFll F);
void m_DESCgxy(gxyDESC* G, dimImgSpc Dim, uint8_t depth);
void d_DESCgxy(gxyDESC G);
void m_DescStats(descStats* D);
void d_DescStats(descStats D);
// Skeleton workbench per level round(0.2 x pixels), partition workbench for
// the full-image pixel count, scaffold workbench for a quarter of it.
void m_WorkBench(workbench* W, dimImgSpc Dim, speicher* P);
void d_WorkBench(workbench W);
void i_FlgDscxVol(flgDscxVol* F, uint8_t a, uint8_t b);

// ---- printers ----
void DispNcrasAbs(spcDESCAbs S, int n, const char* label);
void DispNdscLev0(spcDESCAbs S, const char* label);
