// Fleck threshold tree of one grey map: depth 1 thresholds the whole map (both
// classes give flecks), every fleck of at least minPixNode pixels is thresholded
// again by its own Otsu value and its parts are the flecks of the next depth.
// Output per depth d (0-based, depth d+1): C[d], labelled with sorted lists,
// areas and coverage, and H[d], the per-fleck characteristics and thresholds
// (ThrOts -1: too small, not split). C and H hold P.depth records allocated by
// the caller for the map's size; records labelled before need bIxXtrd reset.
// A fleck of depth d+1 lies inside one analysed fleck of depth d; flecks of one
// depth never touch, and none touches the map's frame.
#pragma once
#include <cstdint>

#include "A_SEGM/FleckHist/FlkThr1lvAnf.h"

// ---- the tree ----
// sz: rows, cols (and a third value); W's maps hold at least rows x cols.
void FLTTREZ(const uint8_t* img, const int* sz, prmFlkm P, wkbFlkThr* W, cocoDet* C,
             histCharL* H);
// Class map of the next depth into W->mapCls: 2 at or below the fleck's
// ThrOts (the last value of its lower class), 1 above it, 0 outside flecks
// with a threshold.
void ff_FlkThrs(const uint8_t* img, const int* sz, cocoDet C, histCharL H, wkbFlkThr* W);
// Characteristics and Otsu threshold of every fleck of C into H; stops when C
// has more flecks than H holds.
void ff_FlkHist(const uint8_t* img, const int* sz, cocoDet C, prmFlkm P, histCharL* H);

// ---- one-level drivers on a flkTHR1LV ----
void FLT1LV(const uint8_t* img, prmFlkm P, flkTHR1LV* T);
// Boxes of every depth, border codes with margin depth (d + 1), area ranking.
void FLT1LVrcc(const uint8_t* img, const int* sz, prmFlkm P, flkTHR1LV* T);
// Mean colour of every fleck of every depth from an interleaved RGB image.
void FLT1LVcrm(const uint8_t* rgb, prmFlkm P, flkTHR1LV* T);
void FLKTREG(const uint8_t* img, const int* sz, prmFlkm P, wkbFlkThr* W, spcRCC* R,
             histCharL* H);
