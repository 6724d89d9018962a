// Bin-index space and histogram sets of one image: spcDESCBin (the bin index
// of every attribute of every descriptor, per type and level), hvllDESC (the
// full histogram set: flat and spatial histograms of every type, the loft-code
// histograms, the content of the ".hst" file), hfltDESC (the flat set of one
// focus box: skeleton contours, radial signatures, arcs, straights) and the
// histogram work buffer wkbDescHist (the spatial grid). Each m_ allocates with
// the image's level dimensions or the lengths of a bnumDESC; the d_ frees in
// reverse order. Contour slots are ridge, river, edge, skeleton (0..3).
#pragma once
#include <cstdint>

#include "A_ANF/Desc/DescType.h"
#include "A_CONT/Bin/CntBinAnf.h"
#include "A_CONT/Hist/CntHistFromBin.h"
#include "B_CURVE/Arc/Bin/ArcBinAnf.h"
#include "B_CURVE/Arc/Hist/ArcHist.h"
#include "B_CURVE/Straighter/Bin/StrBinAnf.h"
#include "B_CURVE/Straighter/Hist/StrHist.h"
#include "C_CONT/BndlGlb/Bin/BndgBin.h"
#include "C_CONT/BndlGlb/Hist/BndgHist.h"
#include "D_SHAPE/Abst/Hist/ShpHistSpa.h"
#include "D_SHAPE/Paar/Bin/PaarBin.h"
#include "D_SHAPE/Paar/Hist/PaarHist.h"
#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"
#include "D_SHAPE/RadSig/Hist/RsgHistFromBin.h"
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescTyp.h"
#include "IMGPROC/Grid/Grid.h"

// Contour slots of the bin space and the histogram sets.
enum { DCS_Rdg = 0, DCS_Riv, DCS_Edg, DCS_Skl, DCS_N };

// ---- records ----
struct spcDESCBin {
    abnCNTSpc CNT[DCS_N];  // ridge, river, edge, skeleton contours
    abnRSGSpc RSG;
    abnARCSpc ARC;
    abnSTRSpc STR;
    abnSHPPyr SHP;
    abnBNDGSpc BNDG;
    abnPAARSpc PAAR;
    uint8_t bBin = 0;     // 1 once DESCbin has filled the space
    uint8_t nLevAll = 0;  // levels allocated; 0 = not allocated
};

struct hvllDESC {
    hvllCNT CNT[DCS_N];  // ridge, river, edge, skeleton contours
    hensRSG RSG;
    hvllARC ARC;
    hvllSTR STR;
    hvllSHP SHP;
    hvllPAAR PAAR;
    hvllBNDG BNDG;
    histLoftPyr LoftPyr;  // per level, 37 loft codes
    histLoft Loft;        // 37 bins over all levels
    descTypI ktTyp;       // per-type totals entered by DESChst
    uint8_t bAll = 0;     // 1 once allocated
    uint8_t bHst = 0;     // 1 once DESChst has built the histograms
};

struct hfltDESC {
    hfltCNT CNT[DCS_N];  // only the skeleton slot is allocated by m_DHSTflt
    hfltRSG RSG;
    hfltARC ARC;
    hfltSTR STR;
    hfltSHP SHP;
    int ntDsc = -1;     // descriptors entered
    uint8_t bAll = 0;   // 1 once allocated
    uint8_t bRsv = 0;
};

struct wkbDescHist {
    ixsGrid Grid;
    uint8_t bAll = 0;
};

// ---- allocate and free ----
spcDESCBin* m_DESCbin(spcDESCBin* B, dimImgSpc Dim);
void d_DESCbin(spcDESCBin B);
void m_DHSTvll(hvllDESC* H, int nLev, bnumDESC N);
void d_DHSTvll(hvllDESC H);
hfltDESC* m_DHSTflt(hfltDESC* H);
void d_DHSTflt(hfltDESC H);
// Grid sides above 300 stop (exit 1).
void m_DhstWkb(wkbDescHist* W, dimGrid G, int n);
void d_DhstWkb(wkbDescHist W);

// ---- printers ----
void DispNcrasBin(const spcDESCBin& B, int nLev, const char* label);
void DispNcrasHflt(const hfltDESC& H, const char* label);
