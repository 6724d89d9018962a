// Appearance and contrast of the traced boundaries of one level: mean colour
// and grey along each boundary from the level's RGB image (interleaved, pixel
// (row, col) at byte 3 x (row x cols + col)), the grey difference between a
// fleck's mean colour and its boundary, the mean contrast along each boundary
// from a contrast map (the 3 x 3 range map of the level's grey map), the
// level's contrast statistics with its contrast threshold Ctr.low, and the
// spread of the boundary greys. Means are taken over sampled pixels: all of a
// boundary below 10 pixels, every 2nd up to 29 pixels, every 3rd from 30.
// Order on a level: f_BonAppc, then f_BonCtrRng, f_BonCtrAly, f_BonGryVby.
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "B_BON/Detx/BonXtr.h"

// ---- appearance ----
// Rgb, GryBon, Gry.men; the count in use of Rgb becomes nBon. sz[1] is the
// column count of the image.
void f_BonAppc(uint8_t* rgb, const int* sz, bonDet* B);
// GryDifTop of the boundaries of depth dth from the mean colours (BytCC) of
// that depth's fleck record C. The map is not read.
void f_BonAppcTop(uint8_t* map, cocoDet C, bonDet* B, int dth);

// ---- contrast ----
// CtrBon, Ctr.men, Ctr.min, Ctr.max; sets bCtr.
void f_BonCtrRng(uint8_t* ctr, const int* sz, bonDet* B);
// Ctr.dev and the contrast threshold Ctr.low (needs Ctr.men).
void f_BonCtrAly(bonDet* B);
// Gry.min, Gry.max, Gry.dev, Gry.ixMn, Gry.ixMx (needs Gry.men).
void f_BonGryVby(bonDet* B);
// *thr = the rounded mean of Ctr.men and Ctr.min.
void f_BonCtrThres(bonDet B, uint8_t* thr);
