// Radial signatures: the signatures of one level (attRsg, one row per
// signature, columns as parallel arrays), the level space of a pyramid
// (spcRSG), the extraction and description parameters, and the operations that
// allocate, free, count, append, select, colour and print rows.
// m_RsgAtt / m_RSGpyr allocate (zero-filled); d_RsgAtt / d_RSGpyr free in
// reverse order and accept records that were never allocated. d_RSGpyr walks
// nAllLev levels, whatever nLev says.
// Poles are pixels of the level (rows first); Pos holds pole / level size.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"

struct bonDet;

// ---- records ----
// The signatures of one level. Appends copy the columns the file section
// carries (rds .. dent, ori, Pos, RGB, IxBon); see u_RsgApnd.
struct attRsg {
    int32_t* IxBon = nullptr;   // boundary row in the level's bonDet; entry 0 -1 after m_RsgAtt
    int32_t* ixReg = nullptr;   // component index of that boundary
    uint8_t* dpth = nullptr;    // threshold-tree depth; entry 0 255 after m_RsgAtt
    int32_t* aux = nullptr;     // allocated with the record, used by nothing here
    int16_t* polR = nullptr;    // pole row, whole pixels
    int16_t* polC = nullptr;    // pole column
    float* rad = nullptr;       // mean radius in pixels
    float* rds = nullptr;       // rad / radNrm of the level
    float* cir = nullptr;       // circularity 0..1
    float* elo = nullptr;       // elongation
    float* eloAdj = nullptr;    // radius spread, tanh-squashed
    float* aRad = nullptr;      // radius of the equal-area circle / rad
    float* gap1 = nullptr;      // lobe-gap measures
    float* gap2 = nullptr;
    float* gap3 = nullptr;
    float* gap4 = nullptr;
    float* gap5 = nullptr;
    float* pkVl = nullptr;      // peak-to-valley measure
    float* dent = nullptr;      // dent against the circle of equal perimeter
    uint8_t* cod = nullptr;     // small-boundary code 1..36, 0 for larger boundaries
    rgbArrF RGB;                // boundary colour / 255
    float* ori = nullptr;       // orientation (-pi/2 .. pi/2), NaN when not elongated
    posArr Pos;                 // pole / level size
    double blk[3] = {0, 0, 0};  // reserved block, used by no operation
    int nRsg = -1;              // rows in use
    int nAll = -1;              // capacity
};

struct spcRSG {
    attRsg ARsg[NLEVS];
    int Nrsg[NLEVS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int ntRsg = -1;
    int nLev = 0;         // levels in use
    uint8_t nAllLev = 0;  // levels allocated (what d_RSGpyr frees)
};

// Extraction parameters of the pyramid.
struct prmRsgXtrPyr {
    int MinNpxBon[NLEVS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float MinCtr[NLEVS] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.4f, 0.4f, 0.8f, 0.8f, 0.8f};
    int lenMx = 10;       // a boundary needs fewer than lenMx x (rows + columns) pixels
    int bExclBord = 0;    // nonzero: boundaries touching the image border are dropped
    int nLev = 5;
};

// Extraction parameters of one level (made from prmRsgXtrPyr).
struct prmRsgXtr {
    int minPix = 0;
    int lenMx = 0;
    int bExclBord = 0;
    float minCtr = 0;
    float eloMin = 1.5f;  // largest / mean radius above which the orientation is measured
};

struct prmRsgDesc {
    float radNrm = -1;     // (rows + columns) / 4 of the level, set by i_RsgDesc
    float cirThr = 0.95f;  // smallest radius above cirThr x mean radius: a circle
};

// ---- allocate, set up and free ----
void m_RsgAtt(attRsg* A, int n);
void d_RsgAtt(attRsg A);
void i_RsgXtrZhl(attRsg* A);
void i_RsgDesc(prmRsgDesc* P, const int* sz);
void m_RsgSpcL(attRsg* A, int* n, int nLev);
void d_RsgSpcL(attRsg* A, int nLev);
void m_RsgSpcE(attRsg* A, int n, int nLev, int div);
[[noreturn]] void d_RsgSpcE(attRsg* A, int nLev);  // stops: "use d_RsgSpcL above", exit 1
void m_RSGpyr(spcRSG* S, dimImgSpc D, int depth);
void m_RSGnsp(spcRSG* S, const int* n, int nLev);
void d_RSGpyr(spcRSG S);

// ---- parameters ----
void i_PrmRsgXtrPyr(unsigned char mode, int nLev, prmRsgXtrPyr* P);
void i_PrmRsgMinPixDec(int a, int nLev, prmRsgXtrPyr* P);
void i_PrmRsgMinCtrFxd(float c, int nLev, prmRsgXtrPyr* P);
void i_PrmRsgMinPix(int a, int nLev, prmRsgXtrPyr* P);

// ---- rows ----
// Per-level counts N[l] = nRsg of the first nLev records; returns their sum.
int u_RsgKtLev(attRsg* A, int nLev, int* N);
// Colour of every signature from its boundary; IxBon must be set.
void f_RsgAppcBon(bonDet B, attRsg* A);
void u_RsgApnd(attRsg S, attRsg* D);
void u_RsgApnd1(attRsg S, int k, attRsg* D);
// Appends the listed rows; does not reset D (i_RsgXtrZhl first for a fresh selection).
void u_RsgAttSel(attRsg S, ixsArr sel, attRsg* D);

// ---- printers ----
void DispPrmRsgXtrPyr(prmRsgXtrPyr P, const char* label);
void DispRsgPyrCount(spcRSG S, const char* label);
void DispRsgCountPyr(int* N, int n);
