// Integration of the full-resolution ridge, river and edge contours over the
// layer cells, in the order the integration driver calls the steps: raster
// placement (CNTYRAST), counts (CNTYMnumRaw, CNTYMnumMof), per-type sums,
// extremes, colours and column histograms (CNTITGRexec), saliency
// (CNTITGRsaly), its dominance (CNTDNSDOM) and the dense-cell lists (CNTDENS).
// All maps belong to the caller's txcMaps; layer cells are row by row.
#pragma once
#include <cstdint>

#include "A_CONT/Bin/CntBinAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/Itgr/CntItgrAnf.h"
#include "IMGPROC/Integrate/KolmAnf.h"

// ---- integration steps ----
void CNTYRAST(attRRE A, rreRast* R);
void CNTYMnumRaw(rreRast R, int16_t* Knt, const int* szLay);
// A count of 4 or more keeps it (Blk 0); 3 or less gives Blk 1 and count 0;
// then erosion, dominance of the eroded counts, eroded counts written back.
void CNTYMnumMof(int16_t* Knt, const int* szLay, int16_t* Blk, int16_t* KntDom);
void CNTITGRexec(attRRE A, abnRREuni B, dimYtgLay L, rreRast R, kolmUNV* K, txcMaps* T,
                 rastMapIxs* M);
// One contour type (1 ridges, 2 rivers, 3 edges) added into the maps.
void CNTITGRtyp(rastGrid4 G, attCnt A, abnCntUni B, float minLen, kolmUNV* K, txcMaps* T,
                rastMapIxs* M, unsigned char typ);
void CNTITGRsaly(txcMaps* T, int n);
void CNTDNSDOM(txcMaps* T);
void CNTDENS(txcMaps T, dimYtgLay L, cntDens* D);
