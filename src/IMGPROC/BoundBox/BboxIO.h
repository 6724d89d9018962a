// Box lists on the console, as text files (".bbx": the count on the first line,
// then one box per line, top bottom left right) and as raw little-endian binary
// blocks without an identification number (int32 count, then the coordinate
// arrays); and the tests that list the points lying inside one box.
// szM and nAll are never stored. Readers fill lists the caller allocated and
// refuse a stored count above the list's capacity.
#pragma once
#include <cstdint>
#include <cstdio>

#include "IMGPROC/BoundBox/BboxAnf.h"

// ---- displays (standard output) ----
void DispBboxL(bbxL B, int k, const char* title);
void DispBboxLall(bbxL B, const char* title);
void DispBboxLcoo(bbxLcoo B, const char* title);
void DispBboxLf(bbxLf B, const char* title);

// ---- text forms into an open stream ----
void wt_BboxL(FILE* f, bbxL B);
void wt_BboxLf(FILE* f, bbxLf B);      // coordinates truncated toward zero
void wt_BboxLcoo(FILE* f, bbxLcoo B);

// ---- named text files ----
void s_BboxL(bbxL B, const char* path);
void s_BboxLf(bbxLf B, const char* path);
void s_BboxLcoo(bbxLcoo B, const char* path);
int l_BboxLhead(const char* path);
void l_BboxL(const char* path, bbxL* B);

// ---- binary blocks into an open stream ----
void wb_BboxL(FILE* f, bbxL B);
void rb_BboxL(FILE* f, bbxL* B);
void wb_BboxLf(FILE* f, bbxLf B);
void wb_BboxSpcFlt(FILE* f, spcBbxF S);
void wb_BboxLcoo(FILE* f, bbxLcoo B);
void rb_BboxLcoo(FILE* f, bbxLcoo* B);

// ---- points inside one box ----
// Each test scans n points in index order, writes the indices of the points
// inside into out and returns their count. Without nAll the caller's out holds
// room for n; with nAll, more hits than nAll stop the run (DispAllocEx) and
// nothing is written past out[nAll-1].
// Strict: Top < R < Bot and Lef < C < Rit.
int f_BboxInsRCi(const int* R, const int* C, int n, bbx1I b, int* out);
int f_BboxInsRCi(const int* R, const int* C, int n, bbx1I b, int* out, int nAll);
int f_BboxInsRCs(const int16_t* R, const int16_t* C, int n, bbx1I b, int* out);
int f_BboxInsRCs(const int16_t* R, const int16_t* C, int n, bbx1I b, int* out, int nAll);
// Half-open on rounded (row, column) pairs: Top <= r < Bot and Lef <= c < Rit.
int f_BboxInsPtf(const float* P, int n, bbx1I b, int* out);
int f_BboxInsPtf(const float* P, int n, bbx1I b, int* out, int nAll);
int f_BboxInsPtc(const int16_t* P, int n, bbx1I b, int* out);
int f_BboxInsPtc(const int16_t* P, int n, bbx1I b, int* out, int nAll);
// Half-open on positions (unit coordinates): Top <= V < Bot and Lef <= H < Rit;
// NaN is never inside.
int f_BboxInsPos(const float* V, const float* H, int n, bbx1F b, int* out);
int f_BboxInsPos(const float* V, const float* H, int n, bbx1F b, int* out, int nAll);
