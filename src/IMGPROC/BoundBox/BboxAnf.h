// Box lists and their geometry: integer boxes in pixels (bbxL), float boxes in
// unit coordinates or pixels (bbxLf), 16-bit boxes with aspect values (bbxLcoo),
// single boxes (bbx1I, bbx1F) and float boxes per pyramid level (spcBbxF, spcBbxCoo).
// Every list keeps one array per coordinate; box i is entry i of Top, Bot, Lef, Rit
// (top row, bottom row, left column, right column). Unit coordinates divide rows
// by szM[0] and columns by szM[1], without offset. m_ allocates, d_ frees;
// ms_ attaches caller arrays and views (spcBbxCoo) are never freed here.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"   // NLEVS, dimImgSpc
#include "A_ANF/Indexing/IxsAnf.h"    // ixsArr, ixlArr, ixsSpc

struct sortInt;
struct pixRCs;

// ---- constants ----
constexpr uint8_t BBOX_MAXASP = 8;   // aspect count above which m_BboxLcoo warns
constexpr uint8_t BBOXWITHVAL = 1;
constexpr uint8_t BORDMAX1TOUCH = 4;
constexpr uint8_t BORDMAX2TOUCH = 16;
constexpr uint8_t BORDMAX3TOUCH = 103;
// Largest region border code a box may carry, per border mode 0..4.
constexpr uint8_t BORDMAXTOUCH[5] = {0, 4, 16, 103, 255};

// ---- records ----
// Integer boxes in pixels of a map.
struct bbxL {
    int* Top = nullptr;
    int* Bot = nullptr;
    int* Lef = nullptr;
    int* Rit = nullptr;
    int szM[2] = {-1, -1};  // rows, columns of the map
    int nBox = 0;           // boxes in use
    int nAll = -1;          // capacity of the four arrays
};

// Float boxes: unit coordinates, or pixel values after f_BboxScaleIp.
struct bbxLf {
    float* Top = nullptr;
    float* Bot = nullptr;
    float* Lef = nullptr;
    float* Rit = nullptr;
    int szM[2] = {-1, -1};
    int nBox = 0;
    int nAll = -1;
};

// 16-bit boxes in pixels with nAsp aspect values per box, box-major
// (box i at Asp[i*nAsp .. i*nAsp+nAsp-1]).
struct bbxLcoo {
    int16_t* Top = nullptr;
    int16_t* Bot = nullptr;
    int16_t* Lef = nullptr;
    int16_t* Rit = nullptr;
    float* Asp = nullptr;
    int szM[2] = {-1, -1};
    int nBox = 0;
    uint8_t nAsp = 0;
    int nAll = -1;
};

// One box; passed by value.
struct bbx1I {
    int Top = 0;
    int Bot = 0;
    int Lef = 0;
    int Rit = 0;
};

struct bbx1F {
    float Top = 0;
    float Bot = 0;
    float Lef = 0;
    float Rit = 0;
};

// Float boxes per pyramid level.
struct spcBbxF {
    bbxLf Bbx[NLEVS];
    int Nbox[NLEVS] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // boxes per level
    int ntBox = -1;        // total over the levels
    int nLev = -1;         // levels in use
    uint8_t nAllLev = 0;   // levels allocated by m_BboxSpcF
};

// 16-bit boxes per level; always a view on boxes owned elsewhere.
struct spcBbxCoo {
    bbxLcoo Bbx[NLEVS];
    int nLev = -1;
};

// ---- allocation and set-up ----
void m_BboxL(bbxL* B, int n);
void d_BboxL(bbxL B);
void ms_BboxL(bbxL* B, int* Top, int* Bot, int* Lef, int* Rit, int n);
void m_BboxLcoo(bbxLcoo* B, int n, uint8_t nAsp);
void d_BboxLcoo(bbxLcoo B);
void m_BboxLf(bbxLf* B, int n);
void d_BboxLf(bbxLf B);
void i_BboxSzM(bbxL* B, const int szM[2]);
void i_BboxZhl(bbxL* B);
void i_BboxAreaSort(const int* H, const int* W, int n, sortInt* S);
void m_BboxSpcF(spcBbxF* S, int nLev, int nAll);
void d_BboxSpcF(spcBbxF S);

// ---- geometry, one output entry per box ----
void f_BboxHW(bbxL B, int* H, int* W);
void f_BboxCenFromHW(bbxL B, const int* H, const int* W, pixRCs* P);
void f_BboxCenI(bbxL B, pixRCs* P);
void f_BboxCenS(bbxLcoo B, pixRCs* P);
void f_BboxCenF(bbxL B, float* R, float* C);
void f_BboxAreaL(bbxL B, int* A);
void f_BboxAreaLcoo(bbxLcoo B, int* A);
void f_BboxAreaLflt(bbxLf B, float* A);

// ---- scaling and normalisation ----
void f_BboxScaleUp(bbxL B, const float sc[2], bbxL* Z);
void f_BboxScaleUpS(bbxLcoo B, const float sc[2], bbxLcoo* Z);
void f_BboxCooNrm(bbxLcoo B, bbxLf* Z);
void f_BboxNrmSelCoo(bbxLcoo B, const int* sel, int n, bbxLf* Z);
void f_BboxScaleToOrig(bbxLf B, const int szM[2], bbxL* Z);
void f_BboxScaleIp(bbxLf* B, const int szM[2]);

// ---- offsets and enlargement ----
void f_BboxAddOff(bbxL* B, int a, int b, int c, int d);
void f_BboxEnlrgRel(bbxL* B, float f);
void f_BboxEnlrgFxdUnRg(bbxLf* B, float d);
void f_BboxEnlrgLevWis(bbxLf* B, const uint8_t* lev, const float* d);
void fh_BboxEnlrgLvwPyr(bbxLf* B, const uint8_t* lev, dimImgSpc dim);

// ---- level spaces ----
void BBOXcNrm(spcBbxCoo S, spcBbxF* Z);
void spc_BboxNrmSelCoo(spcBbxCoo S, ixsSpc sel, spcBbxF* Z);
void u_BboxSpcCat(spcBbxF S, bbxLf* zB);
void u_BboxSpcCatSel(spcBbxF S, ixlArr sel, bbxLf* zB);
void v_BboxSpcUnitRng(spcBbxF S, int bShow);

// ---- single boxes: extraction, insertion, appending ----
void u_BboxXtr1ToI(bbxL B, int k, bbx1I* b);
void u_BboxXtr1ToFarr(bbxL B, int k, float out[4]);
void u_BboxXtrApn1int(bbxL src, int k, bbxL* dst);
void u_BboxXtrApn1coo(bbxLcoo src, int k, bbxLcoo* dst);
void u_BboxIns1ToI(bbx1I b, int k, bbxL* dst);
void u_BboxIns1ToS(bbx1I b, int k, bbxLcoo* dst, const float* asp);
void u_BboxXtrcLf(bbxLf src, ixsArr sel, bbxLf* dst);
void u_BboxXtrcL(bbxL src, const uint8_t* flag, bbxL* dst);
void u_BboxApndLint(bbxL src, bbxL* dst);

// ---- checks against the map ----
void v_BboxMapFitL(bbxL B, const int szM[2]);
void v_BboxMapFit1(bbx1I b, const int szM[2]);
[[noreturn]] void v_BboxMapFit1F(bbx1F b, const float* szM);
