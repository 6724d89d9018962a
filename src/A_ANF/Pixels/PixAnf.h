// Pixel lists as (row, column) coordinate arrays, in int or int16 coordinates,
// optionally with one value per pixel; conversions between point pairs,
// coordinate arrays and raster indices; the move of unit positions into the
// frame of a focus box or to the image centre; centrality of pixels.
// Pixel (r, c) of a map with C columns has the raster index r * C + c.
// Pixel-list files are raw little-endian: int32 nPx, int32 szM[0], int32 szM[1],
// then rows and columns (and values); s_PixRCi closes its file with 499.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"  // NLEVS, dimImgSpc

// ---- records ----
struct pixRCi {
    int szM[2] = {-1, -1};  // rows and columns of the map the pixels belong to
    int* R = nullptr;
    int* C = nullptr;
    int nPx = -1;
    int nAll = -1;
};

struct pixRCs {
    int szM[2] = {-1, -1};
    int16_t* R = nullptr;
    int16_t* C = nullptr;
    int nPx = -1;
    int nAll = -1;
};

struct pixvRCf {
    pixRCs Px;
    float* Val = nullptr;
};

struct pixvRCi {
    pixRCs Px;
    int* Val = nullptr;
};

struct pixLIVi {
    int* Ix = nullptr;
    int* Val = nullptr;
};

// Focus box as fractions of the image rows and columns.
struct prmPtAdjXtr {
    float Top = 0;  // vertical start
    float Lef = 0;  // horizontal start
    float Hgt = 0;  // vertical extent
    float Wth = 0;  // horizontal extent
};

struct prmPtShiftToCen {
    float ShfV = 0;  // vertical shift
    float ShfH = 0;  // horizontal shift
    float Rows = 0;  // image rows
    float Cols = 0;  // image columns
};

// Interleaved points of nCmp components each.
struct ptfArr {
    float* Pt = nullptr;
    int nCmp = 0;     // components per point, set by the owner before allocation
    int nAll = -1;    // capacity in points
    int nAllFlt = -1; // capacity in floats
};

struct ptfSpc {
    ptfArr aPtf[NLEVS];
    uint8_t nLev = 0;
};

// ---- allocate, attach and free ----
void m_PixRC(pixRCi* P, int n);
void d_PixRC(pixRCi P);
void ms_PixRC(pixRCi* P, int* rows, int* cols, int n);
void i_PixRCszM(pixRCi* P, const int* szM);
void m_PixRCs(pixRCs* P, int n);
void d_PixRCs(pixRCs P);
void ms_PixRCs(pixRCs* P, int16_t* rows, int16_t* cols, int n);
void m_PixvRCf(pixvRCf* P, int n);
void d_PixvRCf(pixvRCf P);
void m_PixvRCi(pixvRCi* P, int n);
void d_PixvRCi(pixvRCi P);
void m_PxMvlI(pixLIVi* P, int n);
void d_PxMvlI(pixLIVi P);
void m_PtfArr(ptfArr* P, int n);
void d_PtfArr(ptfArr P);
void m_PtfSpc(ptfSpc* S, dimImgSpc D, float factor);
void d_PtfSpc(ptfSpc S);

// ---- scanning a map (raster order) ----
void f_PixFindI(const int* map, const int* szM, pixRCs* P);
void f_PixFindS(const int16_t* map, const int* szM, pixRCs* P);
void f_PixFindF(const float* map, const int* szM, pixRCs* P);
void f_PixFindvF(const float* map, const int* szM, pixRCs* P, float* values);
void f_PixFindvS(const int16_t* map, const int* szM, pixRCs* P, int* values);

// ---- reordering and scaling ----
void f_PixSortByV(pixvRCf* P);
void f_PixScaleSip(pixRCs* P, const float* s);
void f_PixScaleS(pixRCs in, const float* s, pixRCs* out);
void f_PixSclS(pixRCs in, const float* s, pixRCs* out);
void f_PixSclI(pixRCi in, const float* s, pixRCi* out);
void f_PixAddOffS(pixRCs* P, int16_t off);
float f_PixSzAsUnitRng(const int* szM);

// ---- pixel-list files ----
void w_PixRCi(FILE* f, pixRCi P);
void r_PixRCi(FILE* f, pixRCi* P);
void w_PixRCs(FILE* f, pixRCs P);
void r_PixRCs(FILE* f, pixRCs* P);
void w_PixvRCf(FILE* f, pixvRCf P);
void r_PixvRCf(FILE* f, pixvRCf* P);
void w_PixvRCi(FILE* f, pixvRCi P);
void r_PixvRCi(FILE* f, pixvRCi* P);
void s_PixRCi(pixRCi P, const char* path);
void l_PixRCs(pixRCs* P, const char* path);

// ---- point-coordinate conversions (points are interleaved (row, column)) ----
void u_PtfToRCs(const float* pts, int n, pixRCi* P);
void u_PtfToRCi(const float* pts, int n, int* rows, int* cols);
void u_PtcToRCf(const int16_t* pts, int n, float* rows, float* cols);
void u_PtcToPtf(const int16_t* pts, int n, float* out);
void u_PtcToRCs(const int16_t* pts, int n, pixRCi* P);
void u_RCcToRCs(const int16_t* rows, const int16_t* cols, int n, pixRCi* P);
void u_IxToRCcoo(const int* ix, int n, int cols, int16_t* rows, int16_t* colsOut);

// ---- single points ----
bool u_RCinImg(int row, int col, const int* szM);
void f_PtfMiddle(const float* a, const float* b, float* out);
void f_PtcTopDowFlt(const int16_t* p, const int16_t* q, float* first, float* second);
void f_PtcLefRitFlt(const int16_t* p, const int16_t* q, float* first, float* second);
void f_PtVTClipToImgBou(float* v, float* h, float rows, float cols);

// ---- focus frame and centre shift ----
void i_PrmPtAdjXtr(prmPtAdjXtr* P, int top, int left, int height, int width, const int* szImg);
void f_PtVHAdj2Psz(float* V, float* H, int n, prmPtAdjXtr P);
void i0_PrmPtShiftToCen(prmPtShiftToCen* P, const int* szImg);
void i_PrmPtShiftToCen(prmPtShiftToCen* P, int top, int bottom, int left, int right);
void i_PrmPtShiftToCenFromPix(prmPtShiftToCen* P, int row, int col);
void i_PrmPtShiftToCenFromPos(prmPtShiftToCen* P, float v, float h);
void f_PtShiftToCen(float* V, float* H, int n, prmPtShiftToCen P);
void f_PtCentrality(const int* rows, const int* cols, int n, const int* szM, float* out);

// ---- printers ----
void DispPixRCs(pixRCs P);
void DispPixvRCf(pixvRCf P);
