// Image histogram file (".hst", raw little-endian): the 24-byte fhedHist head
// (ntBin = the table's tot, level-0 rows and columns, -1, nLev, type 20, the
// spatial grid, 1.03); the univariate contour histograms of ridge, river,
// edge and skeleton contours, the radial-signature univariate histograms,
// 8888888; arcs, 8888888; straights, 8888888; shapes, pairs, bundles and the
// 37-bin loft histogram, 8888888; the bivariate contour, radial-signature, arc
// and straight histograms and the shape, pair and bundle tables, 8888888; 17
// spatial histograms, 8888888. Also the flat set of a focus box (w_DescHflt,
// no marker) that the focus histogram files embed, and the bin file (".dsb").
#pragma once
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "IMGPROC/Proc/ImgZug.h"

constexpr int DESCBINIDF = 888;  // end of a bin file

// ---- histogram file ----
// Refuses a set that is not allocated, then writes through a temporary file.
void si_DescHist(dimImgSpc Dim, bnumDESC N, const hvllDESC& H, const char* path);
// Reads into an allocated set; N holds the bin numbers the file was written
// with and takes the grid and total length from the head.
void li_DescHist(bnumDESC* N, hvllDESC* H, const char* path);
void li_DescHistHead(fhedHist* H, const char* path);
void u_DescHistHeadToNbinArh(fhedHist H, bnumDESC* N, dimArchit* A);

// ---- flat set of a focus box ----
void w_DescHflt(FILE* f, const hfltDESC& F, bnumDTYP T);
void r_DescHflt(FILE* f, hfltDESC* F, bnumDTYP* T);

// ---- bin file: head (type 55), skeleton-contour, radial-signature, arc and
// straight bin indices, image record, int32 888 ----
// Refuses a space that is not allocated or not binned, then writes through a
// temporary file.
void si_DescBin(dimArchit A, const spcDESCBin& B, imgZug Z, const char* path);
// Requires type 55 and at most nLevAll levels.
void li_DescBin(dimArchit* A, spcDESCBin* B, imgZug* Z, const char* path);
