// Small records every descriptor type carries: colours, positions, key-point
// sets, bookkeeping columns, and the generic sections of every descriptor file
// (attribute head, descriptor-space head, closing identification number).
// Arrays belong to the record: its m_ allocates them (zero-filled), its d_
// frees them in reverse order and accepts a record that was never allocated.
// Sections are raw little-endian dumps; readers stop with a message and exit 1
// on a short read, a negative count or a count above the record's capacity.
// Positions are unit coordinates (rows first): a valid position lies in [0, 1].
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"  // NLEVS

struct sortFlt;
struct statMmm;

// ---- colour records (channels always red, green, blue) ----
struct rgbArrU {
    uint8_t* R = nullptr;
    uint8_t* G = nullptr;
    uint8_t* B = nullptr;
    int nEnt = -1;  // entries in use
    int nAll = -1;  // entries allocated
};

struct rgbArrF {
    float* R = nullptr;
    float* G = nullptr;
    float* B = nullptr;
    int nEnt = -1;
    int nAll = -1;
};

// n interleaved (red, green, blue) triples.
struct rgbMxF {
    float* RGB = nullptr;
    int nEnt = -1;  // set by nothing here
    int nAll = -1;
};

struct rgbPixI {
    int R = 0;
    int G = 0;
    int B = 0;
};

struct rgbPixid {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    int val = 0;  // only copied along
    int dis = 0;  // colour distance (border-colour search)
};

struct rgbPixU {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};

// ---- positions ----
struct posArr {
    float* V = nullptr;  // vertical coordinate per item
    float* H = nullptr;  // horizontal coordinate per item
    int nPos = -1;       // items in use
    int nAll = -1;       // items allocated
};

struct pos1 {
    float v = 0;  // vertical (row)
    float h = 0;  // horizontal (column)
};

// ---- descriptor point records: each array holds one (row, column) pair per item ----
struct descPtsS {
    int16_t* P1 = nullptr;
    int16_t* P2 = nullptr;
    int16_t* P3 = nullptr;
    int nPts = -1;
    int nAll = -1;
};

struct descPtsF {
    float* P1 = nullptr;
    float* P2 = nullptr;
    float* P3 = nullptr;
    float* P4 = nullptr;  // filed only for skeleton contours (type 4)
    int nPts = -1;
    int nAll = -1;
};

// The four corners of each four-cornered figure.
struct descCor4F {
    float* C1 = nullptr;
    float* C2 = nullptr;
    float* C3 = nullptr;
    float* C4 = nullptr;
    int nPts = -1;
    int nAll = -1;
};

// Key points of one descriptor type over the levels; a view, owns nothing.
struct spcDescPtsF {
    descPtsF* aPts[NLEVS] = {};  // points into level records owned elsewhere
    int Npts[NLEVS] = {};        // items per level
    uint8_t nLev = 0;
};

// Where each item came from (arcs and straights).
struct descOrgn {
    int* IxPx = nullptr;   // index of the first pixel in the level's boundary pixels
    int* Npx = nullptr;    // pixel extent
    int* PosC = nullptr;   // centre position on the curve
    int* IxBon = nullptr;  // boundary index
    uint8_t* Dpt = nullptr;  // depth byte of the boundary
    int nAll = -1;
};

// Order and selection of items.
struct descSelc {
    int* Ord = nullptr;
    uint8_t* Sel = nullptr;
    int nAll = -1;
};

// A value and a byte per item.
struct descTer {
    float* Val = nullptr;
    uint8_t* Flg = nullptr;
    int nAll = -1;
};

// Attribute head of one item list; only the count and the first byte are filed.
struct whedDesc {
    int nDsc = 0;
    uint8_t flg1 = 0;
    uint8_t flg2 = 0;
};

// ---- allocate, set up and free ----
// The ...Uninit forms leave the arrays unset (no zero fill), for stores whose
// rows are all written before they are read; the same d_ frees them.
void m_RGBu(rgbArrU* C, int n);
void d_RGBu(rgbArrU C);
void m_RGBf(rgbArrF* C, int n);
void m_RGBfUninit(rgbArrF* C, int n);
void d_RGBf(rgbArrF C);
void m_RgbMxF(rgbMxF* C, int n);
void d_RgbMxF(rgbMxF C);
void i_PxRGBi(rgbPixI* P, int r, int g, int b);

void m_Pos(posArr* P, int n);
void m_PosUninit(posArr* P, int n);
void d_Pos(posArr P);
void i_Pos0(posArr* P);

void m_DescPts(descPtsS* P, int n);
void d_DescPts(descPtsS P);
void m_DescPtsF(descPtsF* P, int n);
void m_DescPtsFUninit(descPtsF* P, int n);
void d_DescPtsF(descPtsF P);
void m_DescCor4F(descCor4F* P, int n);
void d_DescCor4F(descCor4F P);
void m_DescOrg(descOrgn* O, int n);
void d_DescOrg(descOrgn O);
void m_DescSel(descSelc* S, int n);
void d_DescSel(descSelc S);
void m_DescTer(descTer* T, int n);
void d_DescTer(descTer T);

// ---- colour operations ----
void f_RgbPixSum(rgbPixI a, rgbPixI b, rgbPixI* out);
// Each channel c / (float)n rounded half away from zero; returns the blue value.
float f_RgbPixDiv(rgbPixI a, int n, rgbPixI* out);
void u_PxRGBi2u(rgbPixI a, rgbPixid* out);
void u_RgbPixidCopy(rgbPixid a, rgbPixid* out);
void u_RGB2StackInt(const uint8_t* rgb, int n, int* R, int* G, int* B);
int u_RGB2StackLInt(const uint8_t* rgb, const int* ix, int n, int* R, int* G, int* B);
// Nearest colour neighbour of every pixel; returns the sum of the distances.
float f_CrmNN(const uint8_t* rgb, int n, sortFlt* nn);
void f_CrmBisYW(const uint8_t* rgb, int n, int* disYellow, int* disWhite);

// ---- position operations ----
void f_PolPos(const float* V, const float* H, int n, pos1* P);
void f_PolPosSrt(const float* V, const float* H, int n, const sortFlt* s, pos1* P);
void f_RadPolPos(pos1 p, const float* V, const float* H, int n, float* d);
// Distances from the pole and their min, mean, max; returns the mean.
float f_RadPolStat(pos1 p, const float* V, const float* H, int n, float* d, statMmm* S);
// Stops (exit 1) when a value lies outside [0, 1]; NaN passes.
void AssertPos(const float* v, int n, const char* label);
void u_PosApnd(posArr* S, const float* V, const float* H, int nApnd);
[[noreturn]] void f_PosPole(posArr P, pos1* out);

// ---- file sections ----
void w_RgbArrF(FILE* f, rgbArrF C, int n);
void r_RgbArrF(FILE* f, rgbArrF* C, int n);
void w_Pos(FILE* f, posArr P);
void r_Pos(FILE* f, posArr* P);
void w_DescPtsS(FILE* f, descPtsS P);
void r_DescPtsS(FILE* f, descPtsS* P);
// The fourth point array is filed only when typ is 4 (skeleton contours).
void w_DescPtsF(FILE* f, descPtsF P, uint8_t typ);
void r_DescPtsF(FILE* f, descPtsF* P, uint8_t typ);
void w_DescCor4F(FILE* f, descCor4F P);
void r_DescCor4F(FILE* f, descCor4F* P);
void w_DescOrgn(FILE* f, descOrgn O, int n);
void r_DescOrgn(FILE* f, descOrgn* O, int n);
void w_SpcDescPtsF(FILE* f, spcDescPtsF S, uint8_t typ);
void r_SpcDescPtsF(FILE* f, spcDescPtsF* S, uint8_t typ);
// 5 bytes: int32 count, uint8 first flag.
void w_DescAttHead(FILE* f, whedDesc W);
void r_DescAttHead(FILE* f, whedDesc* W);
// int32 nLev, then nLev int32 per-level counts.
void w_DescSpcHead(FILE* f, const int* counts, int nLev);
void r_DescSpcHead(FILE* f, int* counts, int* nLev);
void w_DescIOidf(FILE* f, int idf);
// Returns idf when read; any other value prints msg and "." and stops (exit 1).
int r_DescIOidf(FILE* f, int idf, const char* msg);

// ---- printers ----
void DispRgbPixI(rgbPixI P, const char* label);
void DispRgbPixid(rgbPixid P, const char* label);
void DispRGBuBE(rgbArrU C, const char* label);
void DispRGB1u(rgbPixU P, const char* label, bool newline);
void DispRgbFmmm(rgbArrF C, const char* label);
void DispRgbFmmmx(rgbArrF C, int n, const char* label);
void DispPos(posArr P, const char* label);
void DispPosAlv(posArr P, const char* label);
void DispPos1(pos1 P, const char* label, bool newline);
void DispPol(pos1 P, const char* label);
