// Binning and histogram drivers over an extracted descriptor space gxyDESC:
// DESCbin gives every attribute of every descriptor its bin index (contours of
// the three kinds and the skeleton contours, arcs and straights of the full
// partition FLL.CVP, radial signatures, shapes, four-cornered figures,
// bundles) in a spcDESCBin; DESChst counts those indices into the flat and
// spatial histograms of a hvllDESC and adds the loft-code histograms. The
// spaces are read only; B, H and W must be allocated (E_DESC/Anf/DescHistSpc).
#pragma once

#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Anf/DescSpc.h"

// ---- drivers ----
void DESCbin(const gxyDESC& G, spcDESCBin* B, dimImgSpc Dim, bnumDTYP N);
void DESChst(const gxyDESC& G, const spcDESCBin& B, wkbDescHist* W, hvllDESC* H, bnumDESC N);
// An empty check.
void DESCbinVerif(const spcDESCBin& B, dimImgSpc Dim, bnumDESC N);
