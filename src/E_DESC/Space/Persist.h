// Persistence of boxes over the levels of an image pyramid: a box's persistence
// is its largest IoU with the boxes of the next level. Boxes are in unit
// coordinates of their level so that levels compare. Candidates of several
// levels and type codes are gathered into a psiArr (one block per append, each
// sorted by decreasing persistence), their boxes fetched, and a list thinned to
// spatially unique boxes. Also three free-standing box builders: boxes from end
// point pairs, the box around positions, and a regular parcel grid.
#pragma once
#include <cstdint>

#include "A_ANF/Array/ArrayAnf.h"            // spcVals
#include "A_ANF/Desc/DescAnf.h"              // posArr
#include "A_ANF/Indexing/IxsAnf.h"           // ixvSpc
#include "IMGPROC/BoundBox/BboxAnf.h"        // bbxLf, spcBbxF, bbx1F, bbxL

// ---- records ----
// Persistence candidates as parallel columns; entries 0..nDsc-1 are in use.
struct psiArr {
    float* Psi = nullptr;      // persistence value
    uint8_t* Lev = nullptr;    // pyramid level
    uint8_t* Typ = nullptr;    // type code of the append: 0, 1, 2 ridge, river, edge; 0 otherwise
    int32_t* IxDsc = nullptr;  // index within its level in the level's source list
    int nLev = -1;             // levels the next append gathers (0..nLev-1)
    int nDsc = -1;             // entries in use
    int nAll = -1;             // capacity
};

// ---- allocation and set-up ----
// Allocates the four columns for n entries (zero-filled); nLev and nDsc stay.
void m_PsiArr(psiArr* P, int n);
void d_PsiArr(psiArr P);
void i_PsiDscZhl(psiArr* P);
void i_PsiDscLev(psiArr* P, int nLev);

// ---- persistence and gathering ----
// Persistence of the boxes of levels 0..nLevPenUlt-1 against their next level
// into V (and, when given, into the index-and-value space X).
void PSIDETBbox(spcBbxF BSP, ixvSpc* X, spcVals* V, int nLevPenUlt);
// Appends every entry of levels 0..P->nLev-1 as one block sorted by decreasing
// value; a block that does not fit the capacity is refused (exit 1).
void PSICATapnd(ixvSpc X, uint8_t typ, psiArr* P);
void u_PsiSpcCat(spcVals V, int ntDsc, uint8_t typ, psiArr* P);
// Box i of zB = box IxDsc[i] of level Lev[i]; zB's map size is not set.
void u_PsiSpcCatBbox(psiArr P, spcBbxF S, bbxLf* zB);
// All entries of levels 0..nLev-1 of X, sorted, with their boxes.
void PSIXTRBbox(spcBbxF S, ixvSpc X, psiArr* P, int nLev, bbxLf* zB);
// Greedy selection in list order: an entry is kept unless its box overlaps a
// kept box with an IoU above thr. Writes zB, and Lev, IxDsc and nDsc of zP.
void f_PsiSpatUniq(bbxLf B, psiArr P, bbxLf* zB, psiArr* zP, float thr);

// ---- box builders ----
// Pair i is (row, column) at 2i, 2i+1 of each end-point array.
void f_BboxFrom2EptF(const float* eptA, const float* eptB, int n, bbxLf* out);
void f_BboxFromPosArr(posArr P, bbx1F* b, uint8_t ext);
// nV x nH parcels of hgt x wth pixels, row-major; prints the grid.
void f_BboxImgParcel(bbxL* out, const int size[2], int nV, int nH);

// ---- printers ----
void DispPsiArr(psiArr P, const char* label);
