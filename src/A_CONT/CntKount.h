// Running contour counts over a collection of images (per level and in total,
// in the globals CntKtLev and CntKtTot), per-image averages and collection
// estimates; and the copying of contours between attCnt records: whole records,
// collections over levels or types, and rows selected by an index list or a
// grid cell.
// Appended rows carry exactly the columns the contour files carry (Les, Str,
// Ori, Pos, RGB, Ctr); a target never grows: overflow stops the run.
#pragma once

#include "A_CONT/CntAnfSpc.h"
#include "IMGPROC/Grid/Grid.h"   // ixsGrid

// ---- records ----
// Counts per level over a run; rows in the order ridge, river, edge, skeleton,
// second list, bundle.
struct stcCntCountLev {
    int nLev = 0;
    int KtRdg[NLEVS] = {};
    int KtRiv[NLEVS] = {};
    int KtEdg[NLEVS] = {};
    int KtSkl[NLEVS] = {};
    int KtAux[NLEVS] = {};
    int KtBndg[NLEVS] = {};
};

// Totals in the same order, then a copy of the first five.
struct stcCntCountTot {
    int ntRdg = 0;
    int ntRiv = 0;
    int ntEdg = 0;
    int ntSkl = 0;
    int ntAux = 0;
    int ntBndg = 0;
    int Kt5[5] = {};
};

extern stcCntCountLev CntKtLev;
extern stcCntCountTot CntKtTot;

// ---- counting ----
void i_CntCount(stcCntCountLev* K, int nLev);
void u_CntCount(stcCntCountLev* K, const spcRRE& R, const spcCNT& S);
void u_CntCount1lv(stcCntCountLev* K, zegRRE Z, const attCnt& A);
void u_CntCountl(stcCntCountLev* K, const attRRE* levels, const attCnt* skl, const attCnt* aux);
void f_CntCountTot(const stcCntCountLev& K, stcCntCountTot* T);
void f_CntCountLevPerImg(stcCntCountLev* K, int nImg);
void f_CntCountTotPerImg(stcCntCountTot* T, int nImg);
void f_CntCountPerColl(stcCntCountTot* T, int nImg);
// counts[l] = levels[l].nCnt for l < nLev; returns their sum.
int u_CntKtLev(const attCnt* levels, int nLev, int* counts);
void u_CntCount2Arr(stcCntCountTot* T);
void u_CntCountEstm(stcCntCountTot* T, int code);
void u_CntCountDisp(int nImg);

// ---- appending and collection ----
void u_CntApnd(const attCnt& src, attCnt* dst, const char* label);
void u_CntApnd1(const attCnt& src, int index, attCnt* dst);
void u_CntAttSel(const attCnt& src, ixsArr list, attCnt* dst);
// The rows listed in one grid cell, in list order (bReset > 0 empties dst first);
// a cell outside the grid stops the run.
void u_CntAttSelGrid(const attCnt& src, attCnt* dst, ixsGrid grid, int cell, int bReset);
void f_CollCONTpyr(const attRRE* levels, int nLev, int a, int b, attRRE* dst);
void u_CntApndSpcFi(const attCnt* levels, int nLev, int a, int b, attCnt* dst);
void u_CNTapndSpcFi(const attRRE* levels, int typ, int nLev, int a, int b, attCnt* dst);
void f_CollCONT1Lv(const attRRE& src, int a, int b, attRRE* dst);

// ---- printers ----
void DispCntCountPerLev(const int* values, int nLev, int total, const char* label);
void DispCntCount(const stcCntCountLev& K, const stcCntCountTot& T, const char* label);
void DispCntCountTot(const stcCntCountTot& T);
