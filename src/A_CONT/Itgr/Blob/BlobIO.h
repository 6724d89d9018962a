// Blob lists on an open stream (raw little-endian, no closing number): the box
// list as wb_BboxL writes it (int32 n, then n int32 tops, bottoms, lefts,
// rights), then per box float32 type, area, area share, box share, mean
// saliency, uint8 border code, int32 component: 4 + 41 n bytes.
#pragma once
#include <cstdio>

#include "A_CONT/Itgr/Blob/BlobDet.h"

// Refuses, before writing anything, a list whose box count differs from ntBox.
void wb_BlobOut(FILE* f, blobOUT S);
// Into a list allocated by m_BlobOUT; a stored count above its room stops.
void rb_BlobOut(FILE* f, blobOUT* S);
void wt_BlobOut(FILE* f, blobOUT S);
void DispBlobOUT(blobOUT S, const char* label);
