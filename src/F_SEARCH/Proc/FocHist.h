// Flat histograms of the descriptors inside a focus box: per type the items
// of levels 0..nLevFoc-1 whose position lies in the box are selected (as the
// descriptor selection does) and their bin indices, taken from the image's
// bin-index space, are counted into a flat histogram record, whose count of
// entered descriptors is set. The bin-index space must hold the same items in
// the same order as the source space: a level whose bin count differs stops.
// Focus histogram file: the 37-byte focus head, the flat set (w_DescHflt),
// int32 966. Focus histogram array file: int32 entries, int32 entry length,
// then the flat sets one after the other (no head, no trailer).
#pragma once

#include "A_ANF/Indexing/IxsAnf.h"
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Anf/DescSpc.h"
#include "F_SEARCH/FocAnf.h"

// Position of one entry in a focus histogram array file.
struct dimFocHist {
    int nFoc = 0;  // entries the file will hold
    int iFoc = 0;  // index of this entry, from 0
};

// ---- per-type counting and drivers ----
void f_FocSklHst(const abnCNTSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltCNT* H);
void FOCSklHst(focLoc L, const spcCNT& S, const abnCNTSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltCNT* H);
void f_FocRsgHst(const abnRSGSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltRSG* H);
void FOCRsgHst(focLoc L, const spcRSG& S, const abnRSGSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltRSG* H);
void f_FocArcHst(const abnARCSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltARC* H);
void FOCArcHst(focLoc L, const spcCVP& S, const abnARCSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltARC* H);
void f_FocStrHst(const abnSTRSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltSTR* H);
void FOCStrHst(focLoc L, const spcCVP& S, const abnSTRSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltSTR* H);
void f_FocShpHst(const abnSHPPyr& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltSHP* H);
void FOCShpHst(focLoc L, const spcSHP& S, const abnSHPPyr& B, const bnumDESC& N, ixsSpc* X,
               hfltSHP* H);

// ---- focus drivers ----
// Skeleton contours, radial signatures, arcs and straights of S inside L. S's
// GST must be the partition that B was binned from (DESCbin bins FLL.CVP).
void FOCHST1abs(focLoc L, const spcDESCAbs& S, const spcDESCBin& B, const bnumDESC& N, focIxd* X,
                hfltDESC* H);
// Ridge, river and edge contours; the caller allocates those slots of H.
void FOCHST1rre(focLoc L, const spcRRE& R, const spcDESCBin& B, const bnumDESC& N, focIxd* X,
                hfltDESC* H);

// ---- files ----
// Refuses a set that is not allocated, then writes through a temporary file.
void s_FocHist(const bnumDESC& N, const hfltDESC& H, focLoc L, const char* path);
void l_FocHist(bnumDESC* N, hfltDESC* H, focLoc* L, const char* path);
// Entry D.iFoc (0..nFoc-1, refused otherwise before anything is opened).
void s_FocHistArr(const bnumDESC& N, const hfltDESC& H, focLoc L, dimFocHist D, const char* path);
