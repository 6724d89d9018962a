// Skeleton contours: selection parameters per level (prmCntSklPyr, both values
// proportions of the smaller level side), the knot workspaces of one level and
// of a pyramid (wkbSklIdf, wkbSkel1Lev, wkbSKLspc, which also keeps each
// level's groups), the one-level record stcCNT1LEV, and the position view
// posPyr. Each m_ pairs with a d_ that frees in reverse order; wkbSKLspc
// borrows its attachment list from the caller's speicher. posPyr points into
// the position arrays of a contour space and owns nothing.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/CntCat.h"
#include "A_CONT/Detx/CntDetx.h"

// ---- records ----
// Minimum length and minimum knot spacing per level.
struct prmCntSklPyr {
    float MinLen[NLEVS] = {0.05f, 0.05f, 0.05f};
    float MinSpc[NLEVS] = {0.05f, 0.05f, 0.05f};
};

struct prmCntSkl {
    float MinLen = 0;
    float MinSpc = 0;
};

// Knots of one level.
struct wkbSklIdf {
    uint8_t* Typ = nullptr;  // contour type of each knot
    int* IxTyp = nullptr;    // row of the knot in its type's attCnt
    int nKno = -1;
    int nAll = -1;
};

struct wkbSkel1Lev {
    wkbSklIdf Kno;
    ixsPair Pair;  // attachments: first = knot, second = list entry
};

// Pyramid workspace; the groups of every level survive, the attachment list
// (the store's leading pair list) holds only the last level's attachments.
struct wkbSKLspc {
    wkbSklIdf Kno[NLEVS];
    grpArr Grp[NLEVS];
    ixsPair* zIxPair = nullptr;
    int Ngrp[NLEVS] = {};
    int ntGrp = 0;
    uint8_t nAllLev = 0;  // levels allocated; 0 = not allocated
};

// Everything for one level.
struct stcCNT1LEV {
    wkbRREDtx Dtx;
    crvRRE1lv Crv;
    attRRE Att;
    cntConcat Cat;
    attCnt Skl;
    wkbSklIdf Kno;
    ixsPair Pair;
    grpArr Grp;
};

struct posLev {
    float* V = nullptr;  // vertical positions of the level
    float* H = nullptr;  // horizontal positions of the level
    int n = 0;           // positions in use
};

struct posPyr {
    posLev Lev[NLEVS];
    uint8_t nLev = 0;
};

// ---- allocate and free ----
void m_SklWkb(wkbSklIdf* W, int n);
void d_SklWkb(wkbSklIdf W);
// n/10 knots and n attachments.
void m_WkbSkel1Lev(wkbSkel1Lev* W, int n);
void d_WkbSkel1Lev(wkbSkel1Lev W);
// Stops unless the store is fully allocated; per level the nearest integer to
// the pixel count times prpOfPix knots and groups.
void m_SKLwkb(wkbSKLspc* W, dimImgSpc D, float prpOfPix, speicher* S);
void d_SKLwkb(const wkbSKLspc& W);

// ---- parameters ----
void i_PrmCntSklPyrMinLen(const float* v, int n, prmCntSklPyr* P);
void i_PrmCntSklPyrMinLenFxd(float v, int n, prmCntSklPyr* P);
void i_PrmCntSklPyrMinSpc(const float* v, int n, prmCntSklPyr* P);
void i_PrmCntSklPyrMinSpcFxd(float v, int n, prmCntSklPyr* P);
void DispPrmCntSklPyr(prmCntSklPyr P, int n, const char* label);

// ---- views ----
// Fails its assertion "u_SklPyrPosZeig: nLev=0: not initalized?" (abort) when
// S has no level.
void u_SklPyrPosZeig(spcCNT* S, posPyr* P);
