// The extraction driver DESCxtr turns one image into the descriptors of every
// type on every level of a gxyDESC (features and workbench records:
// E_DESC/Anf/DescXtrAnf). Binning and histogram drivers over an extracted descriptor space gxyDESC:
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
#include "E_DESC/Anf/DescXtrAnf.h"

// ---- drivers ----
// The image must be in F's level-0 RGB buffer; A set up by i_FEATxtr, F, W
// and G allocated for A.Spc. Fills G.FLL (contours, full curve partition)
// and G.ABS (skeleton contours, radial signatures, scaffold, shapes, figures,
// bundles, depth); F keeps the intermediate products. Every step stops the
// run on its own faults.
void DESCxtr(features* F, wkbFeat* W, gxyDESC* G, dimArchit A, prmFEXT P, prmFDSC D);
void DESCbin(const gxyDESC& G, spcDESCBin* B, dimImgSpc Dim, bnumDTYP N);
void DESChst(const gxyDESC& G, const spcDESCBin& B, wkbDescHist* W, hvllDESC* H, bnumDESC N);
// An empty check.
void DESCbinVerif(const spcDESCBin& B, dimImgSpc Dim, bnumDESC N);
