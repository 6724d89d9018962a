// What the later stages read from a labelled cocoDet: first pixels and areas,
// pixel lists sorted by component with their start list Anf, the area order and
// coverage ranks, a component-size histogram, mean colours, concatenation.
// Order per labelling: f_BWcocoV2, f_BWcocoULCA (lists still in raster order,
// bIxXtrd 0), f_BWcocoRegIx (sets bIxXtrd 1), then f_CoCoAreaEv, region boxes
// and f_CoCoCrm in any order; u_CoCoSpcResetAssert before the next labelling.
// After f_BWcocoRegIx component k (0-based) owns IxON[Anf[k]] .. IxON[Anf[k+1]-1].
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

// Bins of f_CoCoAreaHist: 1, 2, 3, 4, 5, 6-9, 10-19, 20-49, 50-99, >= 100 pixels.
const int NBIN_COCOAREA = 10;

// ---- first pixels, areas, pixel lists ----
void f_BWcocoULCA(cocoDet* S);
void f_BWcocoULC(cocoDet* S);
void f_BWcocoRegIx(cocoDet* S);
void u_CoCoSpcResetAssert(cocoDet* S, int n);

// ---- areas and coverage ----
// Adds every component's area to its bin of h (not cleared first).
void f_CoCoAreaHist(cocoDet S, int* h);
// OrdArea by decreasing area; IxInc[k] = rank at which the running area first
// exceeds 0.66, 0.75, 0.85, 0.9, 0.95 of nON; lenArr = last fraction reached
// (-1 none), nCover = IxInc[lenArr] + 1 (0 when none is reached).
void f_CoCoAreaEv(cocoDet* S);

// ---- colours (img: three interleaved bytes per pixel of the map) ----
// Mean colour of component k into BytCC[3k .. 3k+2]; needs nBytPerCC >= 3.
void f_CoCoCrm(const uint8_t* img, cocoDet* S);
void f_CoCoCrm_(const uint8_t* img, cocoDet S, uint8_t* out);

// ---- concatenation ----
// Appends A's sorted pixel lists and components to B (IxON, Anf, Npix, nON,
// nCC); B's LabON, IxULC, AreaCC and BytCC are not touched.
void u_CoCoCat(cocoDet A, cocoDet* B);
