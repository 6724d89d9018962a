// Texture integration of one image: itgrDESC holds the column histograms
// (kolmUNV), the texture maps over the layer cells (txcMaps) and the blob
// labellings (blobENS); wkbItgr holds the ridge, river and edge rasters and the
// blob workbench. i0_DESCitg sets up the layer, its raster and the rasters of
// the work record; m_ allocates for that layer, d_ frees in reverse order.
// Layer cells are row by row; szI is the image size (rows, columns).
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_CONT/Itgr/Blob/BlobDet.h"
#include "A_CONT/Itgr/CntItgrAnf.h"
#include "IMGPROC/Integrate/KolmAnf.h"

// ---- records ----
struct itgrDESC {
    int szI[2] = {0, 0};  // image rows, columns
    kolmUNV Kolm;         // orientation and length tables per layer cell
    txcMaps Maps;
    blobENS Blob;
};

struct wkbItgr {
    rreRast Rast;
    wkbBlobDet Blob;
};

// ---- set up, allocate, free ----
// Layer and raster from the window size and the image size; the raster-cell
// count is the cell count of W's ridge raster.
void i0_DESCitg(dimYtgLay* L, dimYtgRast* R, wkbItgr* W, itgrDESC* I, int sizWin, const int* szI);
// The same on a dimYTG and a separate raster record.
void i0_DESCitgrDim(dimYTG* Y, rreRast* R, itgrDESC* I, int sizWin, const int* szI);
void m_WkbItgr(wkbItgr* W, dimYtgLay L);
void d_WkbItgr(wkbItgr W);
void m_DESCitg(itgrDESC* I, dimYtgLay L, wkbItgr W, bnumKolm K);
void d_DESCitg(itgrDESC I);
