// Pixel-level transforms of whole images: element-type conversions, insertion,
// 2 x 2 down-sampling, quarter turns and free rotation, bilinear resizing and
// its target size, RGB to grey, grey to RGB and RGB to YCbCr (BT.601 studio range).
// Sizes are int[2], rows first (some operations write a third value, 3 channels).
// Grey maps are one byte per pixel row by row; RGB images interleave red, green,
// blue bytes. Every output buffer belongs to the caller and is sized by it.
#pragma once
#include <cstdint>

#include "A_ANF/Desc/DescAnf.h"  // rgbArrF

// ---- YCbCr tables: weights of red, green, blue for luma, blue and red difference ----
extern const float Tred[3];
extern const float Tgrn[3];
extern const float Tblu[3];
extern const float Offs[3];      // byte offsets 16, 128, 128
extern const float OffsUnit[3];  // the same offsets for values in 0..1 (Offs / 255)

// ---- element-type conversions ----
void u_Irgb2Flt(const uint8_t* img, int n, float* out);   // 3n values
void u_Igry2Flt(const uint8_t* m, int n, float* out);
void u_Igry2Int(const uint8_t* m, int n, int* out);
// Rounded half away from zero, then through int32 to the low eight bits (no clamping).
void u_IgyF2Uch(const float* v, int n, uint8_t* out);

// ---- insertion ----
// Source row i goes to destination row i from column col on; dst has wDst columns.
void u_IrgbInsIrgb(const uint8_t* src, const int* szS, uint8_t* dst, int wDst, int col);
[[noreturn]] void u_ImgInsImg();

// ---- 2 x 2 down-sampling (an odd last row or column is dropped) ----
void f_IrgbDown(const uint8_t* src, const int* sz, uint8_t* dst, int* szOut);
void f_IrgbDownSelf(uint8_t* img, int* sz, int* nPix);
void f_IrgbDownFloatRound(const uint8_t* src, const int* sz, uint8_t* dst, int* szOut);
void f_IgryDown(const uint8_t* src, int R, int C, uint8_t* dst, int* R2, int* C2);

// ---- turns and rotation ----
// dir -1 turns left, 1 turns right; dst has C rows and R columns.
void f_IgryRot90(const uint8_t* src, const int* sz, int dir, uint8_t* dst);
void f_IrgbRot90(const uint8_t* src, const int* sz, int dir, uint8_t* dst);
// Rotation about (R/2, C/2) by angle radians, bilinear; dst has the source size.
void f_IrgbRotate(const uint8_t* src, const int* sz, float angle, uint8_t fill, uint8_t* dst);

// ---- resizing ----
// Bilinear; a sample beyond the last row or column is taken from that row or
// column (a warning names target pixels whose lower samples lie beyond the source).
void f_IgryResize(const uint8_t* src, const int* szS, const int* szT, uint8_t* dst);
void f_IrgbResize(const uint8_t* src, const int* szS, const int* szT, uint8_t* dst);
// Size whose longer side is target; stops (exit 1) when target exceeds the longer side.
void i_ImgResizeTarg(const int* sz, int target, int* szT, int* nT);

// ---- colour conversion ----
void f_Irgb2Gray(const uint8_t* img, const int* sz, uint8_t* gry);
void u_RGBtoGryF(rgbArrF C, int n, float* out);
void f_Mgry2Rgb(const uint8_t* gry, const int* sz, uint8_t* img);
// Interleaved luma, blue difference, red difference; truncated, not clamped.
void f_Irgb2Ycc(const uint8_t* img, const int* sz, uint8_t* ycc);
void f_Rgb2YccU(const uint8_t* r, const uint8_t* g, const uint8_t* b, int n, uint8_t* yOut,
                uint8_t* cbOut, uint8_t* crOut);
// Planes in 0..1, results in 0..1, not truncated.
void f_Rgb2YccF(const float* r, const float* g, const float* b, int n, float* yOut,
                float* cbOut, float* crOut);
