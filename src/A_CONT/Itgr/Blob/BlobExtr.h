// Blob driver over the integrated texture maps of one image (BLOBORI) and the
// conversion of blob boxes from layer cells to image pixels. Image boxes are
// not clipped: a box at the layer border reaches outside the image.
#pragma once

#include "A_CONT/Itgr/Blob/BlobDet.h"
#include "A_CONT/Itgr/CntItgrAnf.h"

// Types 1 to 8 into O (reset first); leaves the tuned saliency in T.Saly.
void BLOBORI(txcMaps T, wkbBlobDet* W, prmBlob P, blobENS* E, blobOUT* O);

// Layer boxes scaled by the layer factors (rounded), then widened by h =
// sizWin/2: top - h, bottom + sizWin + h - 1, left - h, right + sizWin + h - 1.
void f_BboxLayToImgInt(bbxL B, dimYtgLay L, bbxL* Z);
// Scaling only, for 16-bit box lists.
void f_BboxLayToImgCoo(bbxLcoo B, dimYtgLay L, bbxLcoo* Z);
// Boxes into image pixels, aspects, per-type counts and ntBox copied.
void f_BlobOutLayToImg(blobOUT A, dimYtgLay L, blobOUT* Z);
