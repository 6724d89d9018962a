// The maps of one image level (imgMAPS: RGB, grey, 3 x 3 range, binary and
// float map with their size) and the one-level preparation IMG1LEV; small
// operations on interleaved RGB images (resize by a factor, halving, masking,
// channel extraction and insertion, row and column sums); the colour of the
// image sides (farthest from a reference, or the mean of the border).
// The m_ImgMap.. functions allocate their subset of the maps; d_ImgMap frees
// all five, so the owner starts a record with every array null.
#pragma once
#include <cstdint>

#include "A_ANF/Desc/DescAnf.h"  // rgbPixI, rgbPixid

// ---- records ----
struct imgMAPS {
    uint8_t* RGB = nullptr;   // 3 bytes per pixel
    uint8_t* Gry = nullptr;   // grey map
    uint8_t* Rng = nullptr;   // 3 x 3 range of the grey map
    uint8_t* BW = nullptr;    // binary map
    float* Flt = nullptr;     // float map
    int szM[2] = {0, 0};      // rows, columns
};

// ---- allocate and free ----
void m_ImgMapEss(imgMAPS* M, const int* szM);   // RGB, grey
void m_ImgMapBas(imgMAPS* M, const int* szM);   // grey, range
void m_ImgMBW(imgMAPS* M, const int* szM);      // grey, range, binary
void m_ImgMapTif(imgMAPS* M, const int* szM);   // grey, range, float
void d_ImgMap(imgMAPS M);

// ---- one level: grey from RGB, then the 3 x 3 range of the grey map ----
void IMG1LEV(imgMAPS* M);
void IMG1levx(const uint8_t* rgb, uint8_t* grey, uint8_t* rng, const int* szM);

// ---- RGB image operations ----
// Shrinks in the caller's buffer by 0 < fct < 1 (sides truncated); sz becomes the new size.
void f_IrgbResize_G(uint8_t* rgb, int* sz, float fct);
void u_Irgb2Mat(const uint8_t* rgb, int n, uint8_t* out);   // 3n values halved
void f_IrgbMskOff(uint8_t* rgb, const int* szM, const uint8_t* mask, uint8_t value);
void u_ImgChanXtr(const uint8_t* rgb, const int* szM, int ch, uint8_t* plane);
void u_ImgChanIns(const uint8_t* plane, const int* szM, int ch, uint8_t* rgb);
// Channel sums over columns start..end-1 of a row, or rows start..end-1 of a column.
void f_IrgbRowSum(const uint8_t* rgb, int cols, int row, int start, int end, rgbPixI* sum);
void f_IrgbColSum(const uint8_t* rgb, int cols, int col, int start, int end, rgbPixI* sum);

// ---- side colours ----
// The pixel of the line farthest from ref (the first of equal maxima; the start
// pixel when none differs); dis = rounded Euclidean colour distance.
void f_IrgbRowDis(const uint8_t* rgb, int cols, int row, int start, int end, rgbPixI ref,
                  rgbPixid* out);
void f_IrgbColDis(const uint8_t* rgb, int cols, int col, int start, int end, rgbPixI ref,
                  rgbPixid* out);
// Farthest colour of the four sides; equal maxima prefer right, top, bottom, left.
void f_IrgbSidesFthst(const uint8_t* rgb, const int* szM, rgbPixI ref, rgbPixid* out);
// Border sum divided by 2 (rows + columns - 1), the perimeter f_ImgSzUmf counts.
void f_IrgbSidesMean(const uint8_t* rgb, const int* szM, rgbPixid* out);
