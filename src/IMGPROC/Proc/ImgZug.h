// Image sizes as (rows, columns) pairs, the checks that guard them, the byte
// map and RGB image records, and the image record imgZug that closes image
// descriptor and bin files.
// imgZug on disk (little-endian, no identification number): int64 name length
// L, L name bytes without terminator, int16 dbas, int16 catg: 12 + L bytes.
// The name holds at most 255 characters; longer names are refused.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// ---- records ----
struct mapUch {
    uint8_t* M = nullptr;
    int szM[2] = {0, 0};  // rows, columns (i_MapSzUch)
    int nPix = 0;         // set by nothing here
    int nAll = -1;        // bytes allocated
};

// RGB image, interleaved red, green, blue, 3 bytes per pixel, row by row.
struct imgRgb {
    uint8_t* P = nullptr;
    int nRow = 0;
    int nCol = 0;
    int nChn = 0;  // set by nothing here
    int nPix = 0;  // rows x columns
};

constexpr int lenImgZugName = 256;  // 255 characters and the terminator

struct imgZug {
    char name[lenImgZugName] = {};
    int64_t len = 0;     // length of the name
    int16_t dbas = -1;   // image database number
    int16_t catg = -1;   // category number
};

// ---- size pairs (rows first) ----
int u_ImgNpx(const int* sz);
int f_ImgSzLrg(const int* sz);
int f_ImgSzSho(const int* sz);
void u_ImgSzOrd(const int* sz, int* shorter, int* longer);
int f_ImgSzUmf(const int* sz);
void u_ImgSwapDim(int* sz);
void u_ImgSz2Float(const int* sz, float* out);
void f_ImgSizInc(int* sz, float factor);
void u_Map2SpaceUch(const uint8_t* src, uint8_t* stack, int n, int slot);

// ---- checks (stop with exit 1 when they fail) ----
void v_ImgSizeNormal(const int* sz);
void v_ImgSizeSame(const int* a, const int* b);

// ---- allocate and free (bZero: 0 uninitialised, 1 zero-filled) ----
void m_MapUch(mapUch* M, int n, uint8_t bZero);
void i_MapSzUch(mapUch* M, const int* sz);
void d_MapUch(mapUch M);
void m_ImgRgb(imgRgb* I, const int* sz, uint8_t bZero);
void d_ImgRgb(imgRgb I);
void m_ImgRgbL(imgRgb** list, int n, const int* sz);
void d_ImgRgbL(imgRgb* records, int n);
void u_IrgbCopy(const uint8_t* src, int n, uint8_t* dst);
void u_IrgbCopyL(const uint8_t* src, int n, imgRgb** list, int count);

// ---- image record ----
// The second argument is ignored.
void u_ImgZug(const std::string& name, int unused, int dbas, int catg, imgZug* Z);
void w_ImgZug(FILE* f, imgZug Z);
void r_ImgZug(FILE* f, imgZug* Z);
void DispImgZug(imgZug Z);
