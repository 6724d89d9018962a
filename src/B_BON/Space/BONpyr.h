// Boundaries of a whole image pyramid (spcBON) and the drivers that fill it
// level by level in the extraction's order: BONFUXT (boundaries of every fleck
// of every depth, through BONTREExtr), BONPYBBOX (boxes), BONPYBORD (border
// codes with margin nLev - l, inside-area coverage), BONPYAPPC (colours),
// BONPYCTRG (contrast); the grey difference of all depths (BONAPPTOP), the
// crowdedness of levels 0 and 1 (BONPYCWD), and the boxes of all levels as one
// box list or as per-level box views. m_BONpyr allocates every level for the
// level sizes of an image space, d_BONpyr frees them (levels last first).
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_SEGM/FleckHist/FlkUniv.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Walk/Walk.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

// ---- records ----
// The four coverage fields keep the layout of featCoverage; the statistics
// copy them field by field.
struct spcBON {
    bonDet Bon[NLEVS];         // levels 0 .. 9
    int* Nbon = nullptr;       // boundaries per level (10 entries)
    int ntBon = 0;             // sum of Nbon
    float CvgIns[NLEVS] = {};  // area of the boundaries off the border / level pixels
    float maxCvgIns = 0.0f;    // largest CvgIns
    int levMaxCvgIns = 0;      // first level with it
    int NbonIns[NLEVS] = {};   // boundaries off the border per level
    uint8_t nLev = 0;
    uint8_t nAllLev = 0;       // levels allocated (d_BONpyr frees these)
};

// ---- allocate and free ----
void m_BONpyr(spcBON* S, dimImgSpc D);
void d_BONpyr(spcBON S);

// ---- one level from the fleck tree ----
// Boundaries of the depths 0 .. depth-1 of one level; CC holds the level's
// component record of each depth, B was reset by i_BonDet. Each depth is traced
// on its own binary map, so neighbouring flecks of one depth never merge;
// boundaries of depth d are BgDth[d] .. BgDth[d+1]-1.
void BONTREExtr(cocoDet* CC, int depth, prmBonDet P, bonDet* B);
// Not available: prints its line and stops, exit 1.
void BONTREEcif(uint8_t* map, bonDet* B, wlkDSC* W);

// ---- pyramid drivers ----
void BONFUXT(flkUNIV F, dimImgSpc D, prmBonDet P, spcBON* S);
void BONPYBBOX(spcBON* S);
// Margin nLev - l on level l: the finest level gets the widest margin.
void BONPYBORD(spcBON* S);
void BONPYAPPC(imgSPC I, dimImgSpc D, spcBON* S);
void BONPYCTRG(uint8_t** maps, dimImgSpc D, spcBON* S);
// P is not read.
void BONAPPTOP(flkUNIV F, dimImgSpc D, prmBonDet P, spcBON* S);
// Crowdedness of levels 0 and 1 (level 0 only when nLev is 1) from a contour
// texture layer of szLay cells (rows, columns) with its int16 contour counts.
void BONPYCWD(const int* szLay, const int16_t* cnt, spcBON* S, dimImgSpc D);

// ---- boxes ----
// All boxes of all levels, scaled to level 0 (x 2^l), appended to L, which must
// be allocated and empty; stops, exit 1, when they do not fit.
void BONPY2BboxL(dimImgSpc D, spcBON S, bbxL* L);
// V's level list l becomes a view of Bon[l]'s box arrays; aspects stay.
void z_BonSpcBboxToBboxSpcStruct(spcBON S, spcBbxCoo* V);
// The selected boxes of every level in unit coordinates of that level.
void spc_BonBboxToBboxSel(spcBON S, ixsSpc sel, spcBbxF* F);

// ---- printers ----
void DispBonCvgIns(spcBON S, const char* label);
void DispBonPyrCwd(spcBON S, int n, const char* label);
void DispBonHistNpxPyr(spcBON S, const char* label);
