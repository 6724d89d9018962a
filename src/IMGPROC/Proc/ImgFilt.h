// Small neighbourhood filters on maps of R rows x C columns (size int[2], rows
// first, row by row): the separable 3 x 3 Gaussian (0.1065, 0.787, 0.1065) and a
// full 3 x 3 Gaussian kernel, the 3 x 3 median, 3 x 3 and 5 x 5 ranges, 3 x 3 box
// sums and a 3 x 3 box mean. The interior is rows 1..R-2 and columns 1..C-2;
// each filter has its own rule for the frame (first and last row and column),
// which is part of its result. In-place passes work from a copy of each line.
// A map smaller than the window has no interior; nothing outside the map is read.
#pragma once
#include <cstdint>

// ---- separable 3 x 3 Gaussian (corners keep their values) ----
void f_ImgFgss3Flt(float* m, const int* sz);
void f_ImgFgss3Uch(uint8_t* m, const int* sz);   // each pass truncated to bytes
void f_ImgFilt3Gss(const float* src, const int* sz, float* dst);
void f_IfltG33(uint8_t* m, const int* sz);       // through floats, rounded once

// ---- full 3 x 3 Gaussian (weights sum to 0.9997; frame copied) ----
void f_ImgFilt3GssX(const float* src, const int* sz, float* dst);

// ---- median and ranges ----
void f_IfltMed33(const uint8_t* src, const int* sz, uint8_t* dst);   // frame copied
void f_IfltRng33(const uint8_t* src, const int* sz, uint8_t* dst);   // frame 0
// Frame 0; the second ring repeats its nearest computed row or column.
void f_IfltRng55(const uint8_t* src, const int* sz, uint8_t* dst);

// ---- box sums and mean ----
void f_IfltBox3shft(const uint8_t* src, const int* sz, int* dst);   // frame copied
void f_IfltBox3Int(const int* src, const int* sz, int* dst);        // frame copied
// Top corners and top row: sums of their blocks inside the map; the rest of the frame copied.
void f_IfltBox3x(const uint8_t* src, const int* sz, int* dst);
// Means of the neighbourhood inside the map, in integer arithmetic.
void f_MboxBlur3shft(const uint8_t* src, const int* sz, uint8_t* dst);
// Separable 3 x 3 sum in place, each sum stored modulo 256.
void f_BoxFilt3U(uint8_t* m, const int* sz);
