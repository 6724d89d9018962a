// Inside regions (border code 0) of the component records of several depths:
// their indices and covered share, the list of all of them sorted by area
// (stcRccInsSort, allocated by m_RccInsSort, freed by d_RccInsSort), and their
// placement largest first into one region label matrix without heavy overlap.
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "A_SEGM/CoCoReg/RccAnf.h"
#include "IMGPROC/Spaces/LabMx.h"

// ---- records ----
// Entry i: region IxR[i] of depth (stage) Stg[i] with Area[i] pixels.
struct stcRccInsSort {
    int* Area = nullptr;
    int* IxR = nullptr;
    uint8_t* Stg = nullptr;  // allocated as n 4-byte entries like the others
    int n = 0;               // entries in use
    int nAll = 0;
};

// ---- allocate and free ----
void m_RccInsSort(stcRccInsSort* S, int n);
void d_RccInsSort(stcRccInsSort S);

// ---- inside regions ----
// Writes the numbers of the boxes of border code 0 into ix; returns their count.
int u_RccInsIx(rccBbox* B, int* ix);
// Summed area of the regions of border code 0 over the record's pixel count.
float f_RccInsArea(cocoDet C, rccBbox B);
// The inside regions of the n depths (records C, box lists B) into S, largest first.
void u_RccInsCatJ(cocoDet* C, rccBbox* B, int n, stcRccInsSort* S);
// Places the entries of S in order into L (which starts with every label -1 and
// no placement): stops below half a percent of the largest area, skips regions
// more than four fifths placed already; the placement byte is the depth.
void f_RccInsSel(cocoDet* C, int rsv, stcRccInsSort S, lmxReg* L);
