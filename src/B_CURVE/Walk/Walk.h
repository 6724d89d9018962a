// Walk signatures of pixel chains: the 8-direction chain code of every step
// (level 0), the turn and local orientation at every pixel (level 3), the
// combination of two neighbouring turns (level 4) and of two neighbouring
// level-4 symbols (level 5), and the symbol histograms (spectra) of a chain.
// Every signature array is indexed like the pixel store of the curves it
// describes: the pixel at store index p has its symbols at index p.
// m_ functions allocate zero-filled arrays, d_ functions free them last first
// and accept a record that was never allocated.
#pragma once
#include <cstdint>

#include "B_CURVE/Proc/Curve/Curve.h"

// ---- constants ----
const int WLKNFET3 = 5;          // length of the level-3 spectrum
const int WLKNFET4 = 6;          // length of the level-4 spectrum
const int WLKNFET5 = 5;          // length of the level-5 spectrum
const int WLKNFET6 = 7;          // length of the level-5 orientation-difference spectrum
const uint8_t WLKNOTTP = 255;    // boundary not walked (too short)
const uint8_t WLKNOFET = 252;    // no symbol here (ends of open chains, undefined pairs)
const uint8_t WLKUNDET = 250;    // undetermined combination

// ---- records ----
// Signatures of all pixels of one level. Kept in this field order: the curve
// partition reads the third (Ori3) and the eighth (Sym5) array.
struct wlkSgnt {
    uint8_t* Code = nullptr;  // level 0: chain code of the step to the next pixel
    uint8_t* Sym3 = nullptr;  // level 3: turn 0..4
    uint8_t* Ori3 = nullptr;  // level 3: local orientation 0..7
    uint8_t* Trd3 = nullptr;  // allocated, not written
    uint8_t* Sym4 = nullptr;
    uint8_t* Ori4 = nullptr;  // orientation sum
    uint8_t* Trd4 = nullptr;  // allocated, not written
    uint8_t* Sym5 = nullptr;
    uint8_t* Ori5 = nullptr;  // orientation sum
    uint8_t* Trd5 = nullptr;  // allocated, not written
    int bGenerated = 0;       // 1 once the level was generated
    int nAll = 0;             // entries per array
};

// Scratch for the levels of one chain apart from a level record.
struct memWlkSgnt {
    uint8_t* W0 = nullptr;
    uint8_t* W1 = nullptr;
    uint8_t* W2 = nullptr;
    uint8_t* W3 = nullptr;
    uint8_t* W4 = nullptr;
    uint8_t* W5 = nullptr;
    int nAll = 0;
};

struct wlkFeat {
    uint8_t* F = nullptr;  // one entry per pixel
};

// Spectra per walked chain: 5, 6 and 5 values, chain i at i x length.
struct wlkSpek {
    float* Spk3 = nullptr;
    float* Spk4 = nullptr;
    float* Spk5 = nullptr;
};

// One value per walked chain. Bia2: share of level-5 symbols 0 and 1;
// Bia4: share of level-3 turns 3 and 4; Bia1 and Bia3 are not written.
struct wlkBias {
    float* Bia1 = nullptr;
    float* Bia2 = nullptr;
    float* Bia3 = nullptr;
    float* Bia4 = nullptr;
};

// Walk signatures of one level.
struct wlkDSC {
    wlkSgnt Sgnt;
    wlkFeat Feat;
    wlkSpek Spek;
    wlkBias Bias;
    int* IxWlk = nullptr;   // indices of the walked boundaries, in order
    int nWlk = -1;          // walked boundaries, -1 until walked
    float* Buf5 = nullptr;  // 5 values, nothing fills them
    float* Buf7 = nullptr;  // 7 values, nothing fills them
    int nAll = 0;           // chains allocated for
};

// ---- allocate and free ----
void m_WlkSgnt(wlkSgnt* S, int n);
void d_WlkSgnt(wlkSgnt S);
void m_WlkSgntMem(memWlkSgnt* M, int n);
void d_WlkSgntMem(memWlkSgnt M);
void m_WlkFeat(wlkFeat* F, int n);
void d_WlkFeat(wlkFeat F);
void m_WlkSpek(wlkSpek* S, int n);
void d_WlkSpek(wlkSpek S);
void m_WlkBias(wlkBias* B, int n);
void d_WlkBias(wlkBias B);
void m_WLK(wlkDSC* W, int nPix, int nCrv);
void d_WLK(wlkDSC W);

// ---- signature levels ----
// open: 1 for an open chain (its last code is WLKNOFET), 0 for a closed one
// (the last code is the step from pixel n-1 back to pixel 0). A step between
// pixels that are not 8-neighbours leaves its code byte as it was.
void f_WlkCode(const int16_t* rows, const int16_t* cols, int n, uint8_t* code, uint8_t open);
void f_WlkSg3(const uint8_t* code, int n, uint8_t* sym3, uint8_t* ori3, uint8_t* third,
              uint8_t open);
void f_WlkSg4(const uint8_t* sym3, const uint8_t* ori3, int n, uint8_t* sym4, uint8_t* ori4,
              uint8_t* third, uint8_t open);
void f_WlkSg5(const uint8_t* sym4, const uint8_t* ori4, int n, uint8_t* sym5, uint8_t* ori5,
              uint8_t* third, uint8_t open);
// All levels of the chain C into S at C.af (C.af + C.nPx must lie within S).
void f_WlkSigs(crvAbsh C, uint8_t open, uint8_t rsv, wlkSgnt* S);
// Levels 0 to 4 in M (from index 0), level 5 into S at C.af.
void f_WlkSig1(crvAbsh C, uint8_t open, uint8_t rsv, memWlkSgnt M, wlkSgnt* S);

// ---- spectra (symbol shares of one chain) ----
void f_WlkSpk3(const uint8_t* sym3, int n, float* out5, uint8_t open);
void f_WlkSpk4(const uint8_t* sym4, int n, float* out6, uint8_t open);
void f_WlkSpk5fet(const uint8_t* sym5, int n, float* out5, uint8_t open);
void f_WlkSpk5ori(const uint8_t* ori5, int n, float* out7, uint8_t open);

// ---- printers ----
void DispWlkH8(const int* H);
void DispWlkSymb(const uint8_t* codes, int n);
void DispWlkCode(const uint8_t* codes, int n);
void DispWlkOri3(const uint8_t* ori3, int n);
void DispWlkOri4(const uint8_t* ori4, int n);
void DispWlkOri5(const uint8_t* ori5, int n);
void DispWlkSg3(const uint8_t* sym3, int n);
void DispWlkFet4(const uint8_t* sym4, int n);
void DispWlkFet5(const uint8_t* sym5, int n);
void DispHstWlk(const int* H);
void DispPrpWlk(const float* P);
