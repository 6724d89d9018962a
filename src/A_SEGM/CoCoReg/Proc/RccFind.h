// Regions of a component record (cocoDet) with their boxes (rccBbox): the
// region under a pixel coordinate, regions written into a region label matrix
// (lmxReg), and a region cut out as a binary patch or its colours copied.
// The component record must have its pixel lists sorted by region (IxON with
// the start list Anf, f_BWcocoRegIx) and the box list must come from it.
// Region i owns IxON[Anf[i]] .. IxON[Anf[i+1]-1] (linear pixel indices).
// The workbench wkbRccXtr owns its patch and RGB buffer (m_RccXtr, d_RccXtr),
// not the component record and box list it refers to.
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "A_SEGM/CoCoReg/RccAnf.h"
#include "IMGPROC/Spaces/LabMx.h"

// ---- records ----
struct wkbRccXtr {
    cocoDet* CC = nullptr;   // not owned
    rccBbox* Bbx = nullptr;  // not owned
    uint8_t* Ptc = nullptr;  // n bytes
    uint8_t* Rgb = nullptr;  // 3n bytes
};

// ---- allocate and free ----
void m_RccXtr(wkbRccXtr* W, int n, cocoDet* C, rccBbox* B);
void d_RccXtr(wkbRccXtr W);

// ---- lookup ----
// Number of the region holding pixel (row, col), or -1 (also out of bounds).
int f_RccFindByCooExct(cocoDet C, rccBbox B, int row, int col);
// The exact lookup; without a hit it stops (exit 1): no nearest-region search.
int f_RccFindByCooNear(cocoDet C, rccBbox B, int row, int col, int rsv);

// ---- label matrices (L covers the record's rows x columns) ----
void u_RccLabMx(cocoDet C, lmxReg* L);
// typ 1: places every region of border code 0 (label = region number, region
// list from place 0); the placement count is not changed.
void u_RccLabMxSel(cocoDet C, rccBbox B, lmxReg* L, uint8_t typ);
// Share of region i's pixels already placed in L (label 0 or more).
float u_RccLabMxOlap1(cocoDet C, int i, lmxReg L);
// Places region i with the next placement number and the byte v.
void u_Rcc2LabMx1(cocoDet C, int i, lmxReg* L, uint8_t v);

// ---- patches ----
// Binary patch of region i with margin m: size = (box height + 2m, box width + 2m).
void f_Rcc2PtcBW(cocoDet C, rccBbox B, int i, int m, uint8_t* patch, int* size);
// Copies the interleaved RGB bytes of region i's pixels from img to tgt (szT: rows, columns).
void f_Rcc2IrgbCopy(const uint8_t* img, cocoDet C, int i, uint8_t* tgt, const int* szT);
// Not available past the patch: stops, exit 1.
void f_RccXtr1(const uint8_t* img, const int* sz, wkbRccXtr* W, int i);
