// Contour records: the contours of one type on one level (attCnt, one row per
// contour, columns as parallel arrays), the three types of a level (attRRE),
// the level stack of one type (spcCNT) and of all three (spcRRE), the traced
// pixel chains per level (crvRRE1lv, spcRRECrv), index lists per type
// (spcRREIx), and views that hand out pointers without copying (zegRRE,
// spcCNTaw, z_*). An m_ allocates every array of its record (attCnt rows
// unset until a filler writes them, the others zero-filled); the
// matching d_ frees in reverse order and accepts a record never allocated;
// views own nothing. Capacities count contours (attCnt) or pixels (crvPix).
// Positions are unit coordinates, rows first. File forms: A_CONT/Util/CntIO.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "B_CURVE/Proc/Curve/Curve.h"

// Contour type numbers; ridge, river, edge is the order of every triple.
constexpr int CNTTYPRDG = 0;
constexpr int CNTTYPRIV = 1;
constexpr int CNTTYPEDG = 2;

// ---- records ----
// Contours of one type on one level. Invariant after any filling operation:
// Pos.nPos == nCnt <= nAll.
struct attCnt {
    float* Len = nullptr;    // arc length: 1 per straight step, 1.4142 per diagonal; 0.5 for one pixel
    float* Chd = nullptr;    // chord: distance of first and last pixel
    descPtsF Pts;            // first, last, middle pixel, midpoint of the ends (row, column)
    float* Les = nullptr;    // tanh(Len / smaller side of the level)
    float* Str = nullptr;    // straightness Chd / Len (0 for one pixel)
    uint8_t* cod = nullptr;  // short-curve code of 2- and 3-pixel contours, else 0
    rgbArrF RGB;             // mean colour of the contour pixels / 255
    float* Gry = nullptr;    // mean luminance / 255
    float* Ctr = nullptr;    // mean 3x3 range under the pixels / 255 (contrast)
    float* Flt4 = nullptr;   // allocated and freed with the record; nothing reads or writes it
    float* Ori = nullptr;    // atan(dRow / dCol) of the ends in (-pi/2, pi/2); NaN for one pixel
    posArr Pos;              // middle pixel: row / (rows - 1 + 0.001), column / (columns - 1 + 0.001)
    int* ixCrv = nullptr;    // traced curve (in the level's crvPix) the contour was made from
    attVbyF VbyCtr;          // statistics of Ctr
    float Smy = 0;           // summary value that the contour code does not set
    float menGry = 0;
    float menCtr = 0;
    float mnwGry = 0;        // Len-weighted means
    float mnwCtr = 0;
    float devGry = 0;        // mean absolute deviation of Gry from mnwGry
    float mxStr = 0;
    float mxLen = 0;
    float menLen = -1;       // -1 until computed
    int nCnt = -1;           // contours in use
    uint8_t bHead = 0;       // byte of the record head, filed with the record
    int nAll = -1;           // capacity
};

// Reduced contour record; used only by its own allocator and release.
struct attCntStm {
    uint8_t* Stm = nullptr;
    rgbArrF RGB;
    posArr Pos;
    int nStm = -1;  // left unset by the allocator
    int nAll = -1;
};

// One level of the three types.
struct attRRE {
    attCnt Rdg;
    attCnt Riv;
    attCnt Edg;
};

// Contour pyramid of one type.
struct spcCNT {
    attCnt ACnt[NLEVS];
    int Ncnt[NLEVS] = {};  // contours per level
    int ntCnt = -1;        // contours over all levels
    int nLev = 0;          // levels in use
    uint8_t nAllLev = 0;   // levels allocated; 0 = not allocated
};

// Contour pyramid of the three types.
struct spcRRE {
    spcCNT Rdg;
    spcCNT Riv;
    spcCNT Edg;
    int* mxCntLev = nullptr;    // per level the largest of the three counts (10 entries)
    float* mxLenLev = nullptr;  // per level the largest contour length (10 entries)
    int ntCnt = -1;             // contours of all types and levels
    int mxCnt = -1;             // largest per-level count of any type
    uint8_t MaxCtrRR[NLEVS] = {};   // ridge/river detection maximum per level
    uint8_t MaxCtrEdg[NLEVS] = {};  // edge detection maximum per level
    int nLev = 0;
    uint8_t nAllLev = 0;  // levels allocated; 0 = not allocated
};

// Traced curves of one level. prpOfPix starts at 1 (every pixel of the level,
// after memory reduction); an owner may lower it before m_RREcrv.
struct crvRRE1lv {
    float prpOfPix = 1;        // share of the level's pixels given to each crvPix
    int szLev[2] = {};         // rows, columns of the level
    int ntPix[3] = {};         // traced pixels of ridges, rivers, edges
    crvPix CrvRdg;
    crvPix CrvRiv;
    crvPix CrvEdg;
    int* HstNpx[3] = {};       // 22 bins of pixels per curve (bin 21: more than 20)
    int nAllPix = -1;          // capacity of each of the three crvPix
};

struct spcRRECrv {
    crvRRE1lv LCrv[NLEVS];
    int nLev = 0;
    uint8_t nAllLev = 0;
};

// Index lists per level of each type.
struct spcRREIx {
    ixsSpc Rdg;
    ixsSpc Riv;
    ixsSpc Edg;
};

// The three type records of one level; owns nothing.
struct zegRRE {
    attCnt* Rdg = nullptr;
    attCnt* Riv = nullptr;
    attCnt* Edg = nullptr;
};

// Attribute-wise views of an spcCNT; owns nothing (never pass Len or Ori to d_SpcVals).
struct spcCNTaw {
    spcDescPtsF Pts;  // per level the level's Pts and its count
    spcVals Len;      // per level the level's Len and its count
    spcVals Ori;      // per level the level's Ori and its count
    uint8_t bFll = 0; // 1 once filled
};

// ---- allocate, set up and free ----
void m_CntAtt(attCnt* A, int n);
void d_CntAtt(attCnt A);
void i_CntZhl(attCnt* A);
void m_AttCntStm(attCntStm* A, int n);
void d_AttCntStm(attCntStm A);

// Level arrays of attCnt (levels[0 .. n-1]).
void m_CntSpc(attCnt* levels, dimImgSpc D, float prp);
void d_CntSpc(const attCnt* levels, int n);
void m_CntSpcL(attCnt* levels, const int* caps, int n);
void d_CntSpcL(const attCnt* levels, int n);
void m_CntSpcE(attCnt* levels, int cap, int n, int div);

void m_RREatt(attRRE* R, int n);
void d_RREatt(attRRE R);

void m_CNTspc(spcCNT* S, dimImgSpc D, float prpOfPix);
void m_CNTnsp(spcCNT* S, const int* caps, int n);
void d_CNTspc(const spcCNT& S);

void m_RREPYR(spcRRE* R, dimImgSpc D, float prp);
void d_RREPYR(const spcRRE& R);

void m_RREcrv(crvRRE1lv* C, int nPix);
void d_RREcrv(const crvRRE1lv& C);
void m_RRECRV(spcRRECrv* S, dimImgSpc D);
void d_RRECRV(const spcRRECrv& S);

void m_RREixSpc(spcRREIx* X, dimImgSpc D);
void d_RREixSpc(const spcRREIx& X);

// ---- views (no copying; valid while the owner lives) ----
void zeg_RRELev1(zegRRE* Z, spcRRE* R, int l);
void i_RREzeigFromSet(zegRRE* Z, attRRE* R);
void z_CntPtsToSpace(spcCNT* S, int nLev, spcDescPtsF* P);
void z_CntSpcToAttWise(spcCNT* S, int nLev, spcCNTaw* W);
// Level-major gatherers: [level][type], type 0 ridge, 1 river, 2 edge.
void z_RREspcToEps(const spcRRE& R, int nLev, float* E1[][3], float* E2[][3]);
void z_RREspcToPos(const spcRRE& R, int nLev, float* V[][3], float* H[][3]);
void z_RREspcToLes(const spcRRE& R, int nLev, float* L[][3]);
// Type-major gatherers: [type][level].
void z_RREspcToEpsG(const spcRRE& R, int nLev, float* E1[3][NLEVS], float* E2[3][NLEVS]);
void z_RREspcToPosG(const spcRRE& R, int nLev, float* V[3][NLEVS], float* H[3][NLEVS]);
void z_RREspcToLesG(const spcRRE& R, int nLev, float* L[3][NLEVS]);
// C[t][l] points at the level's RGB record inside R itself.
void z_RREspcToRGBG(spcRRE& R, int nLev, rgbArrF* C[3][NLEVS]);
