// Contour concatenation: the ridge, river and edge contours of one level in one
// list (cntConcat), in type order, with the columns skeleton selection and
// bundles read, the way back to each contour's full record (Typ, IxTyp) and the
// order of decreasing length (IxLen). spcCNTCAT holds one list per level and
// owns their arrays: m_CNTCAT allocates, d_CNTCAT frees.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_CONT/CntAnfSpc.h"

// ---- records ----
// One level; every array has nAll entries. Entry k of a level with nR ridges
// and nV rivers: ridges 0..nR-1, rivers nR..nR+nV-1, then edges.
struct cntConcat {
    float* Len = nullptr;
    float* Les = nullptr;
    int* IxLen = nullptr;     // entries by decreasing Len; IxLen[0] the longest
    float* Ori = nullptr;
    int* RowMid = nullptr;    // middle pixel, truncated toward zero
    int* ColMid = nullptr;
    uint8_t* Typ = nullptr;   // 0 ridge, 1 river, 2 edge
    int* IxTyp = nullptr;     // row in the attCnt of its type
    int* IxRun = nullptr;     // running number (= entry number)
    int szLev[2] = {};        // rows, columns
    int ntCnt = -1;           // entries in use
    int nAll = -1;
};

struct spcCNTCAT {
    cntConcat Lev[NLEVS];
    uint8_t typ = 0;   // space type of the dimImgSpc: 1 pyramid, 2 scale space
    uint8_t nLev = 0;  // levels allocated
};

// ---- allocate and free ----
void m_CntCat(cntConcat* C, int n);
void d_CntCat(cntConcat C);
void m_CNTCAT(spcCNTCAT* S, dimImgSpc D);
void d_CNTCAT(const spcCNTCAT& S);

// ---- filling ----
// The three counts together stay below the capacity: a full list keeps the
// first contours in type order and warns. IxLen is not touched.
void u_CNTcat(attRRE A, const int* szLev, cntConcat* C);
void u_CNTcatGeoBas(attRRE A, cntConcat* C);
void u_CNTcatPos(attRRE A, cntConcat* C);
void u_CNTcatZug(attRRE A, cntConcat* C);
// IxLen by decreasing Len; equal lengths come in no fixed order.
void u_CntSortByLen(cntConcat* C);
void CONT1CAT(attRRE A, const int* szLev, cntConcat* C);
// Stops when the image space has more levels than S was allocated for.
void CNTTPYR(const spcRRE& R, spcCNTCAT* S, dimImgSpc D);

// ---- colour ----
// Colours of the first n contours as interleaved (red, green, blue) into rgb (3n floats).
void u_CntCatRgb(attCnt A, int n, float* rgb);
