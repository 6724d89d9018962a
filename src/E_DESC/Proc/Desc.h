// Small geometry over the key points of descriptors: the line through the
// first and the second key point of each item, and end points moved into
// unit coordinates of their level. Key points are interleaved (row, column)
// pairs, one pair per item; the outputs belong to the caller.
#pragma once
#include <cstdint>

#include "A_ANF/Desc/DescAnf.h"

// Line through P1 and P2 of each of n items: slope = dRow / dCol (0 when dRow
// is 0, 99999 when dCol is 0), icpt = row1 - col1 x slope.
void f_LinEquPts(const descPtsS& P, int n, float* slope, float* icpt);
// Rows of the n pairs of A and B divided by size[0], columns by size[1].
void f_EptF2Nrm(const float* A, const float* B, int n, const int size[2], float* An, float* Bn);
void f_EptC2Nrm(const int16_t* A, const int16_t* B, int n, const int size[2], float* An,
                float* Bn);
