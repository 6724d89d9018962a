// Image spaces: the pyramid (each level the 2 x 2 down-sampled level above,
// integer halves) or the scale space (every level at full size, grey level l
// smoothed 3 l times by the 3 x 3 Gaussian) of one image, with the grey and
// 3 x 3 range map of every level, built in an imgSPC allocated by m_IMGspc after
// the caller has placed the level-0 RGB image. In a scale space every level's RGB
// entry is the level-0 buffer itself (shared, never copied or freed per level).
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"  // dimImgSpc, imgSPC

// ---- dimensions ----
// typ 1 pyramid, 2 scale space; 0 prints a notice and changes nothing.
void i_ImgSpcDim(dimImgSpc* D, uint8_t typ, const int* szImg, int nLev);
void u_DimIspToFlt(dimImgSpc D, float* rows, float* cols);   // nLev values each
void u_DimIspExtr1Lev(dimImgSpc D, int l, int* sz);

// ---- builders ----
void IMGSPC(imgSPC* I, dimImgSpc D);
void IMGPYR(imgSPC* I, dimImgSpc D);
void IMGSCLSPC(imgSPC* I, dimImgSpc D);
void f_ImgPyrRGB(dimImgSpc D, uint8_t** RGB);
void f_IgrySclSpc(uint8_t** grey, dimImgSpc D);
void f_ImgSpcRGBToGray(uint8_t** RGB, dimImgSpc D, uint8_t** grey);
void f_ImgSpcRng(uint8_t** grey, dimImgSpc D, uint8_t** rng);
[[noreturn]] void f_MapPyr(dimImgSpc D, uint8_t** M);
