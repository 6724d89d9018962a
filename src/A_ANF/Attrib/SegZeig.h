// Pointer views through which the axial segmentation reads contours and
// straights without copying: per item length, orientation and straightness
// (atzSegLOS) or vertical and horizontal position, length and straightness
// (atzSegPLS). Views own nothing and stay valid while the viewed record lives.
// Length is the normalised length Les, positions are unit coordinates.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"

struct attCnt;
struct attStr;
struct spcCNT;
struct spcCVP;

// ---- records ----
struct atzSegLOS {
    float* Les = nullptr;
    float* Ori = nullptr;
    float* Str = nullptr;
    int n = -1;
};

struct atzSegPLS {
    float* V = nullptr;
    float* H = nullptr;
    float* Les = nullptr;
    float* Str = nullptr;
    int n = -1;
};

// The counter block after the views is not used by the view functions; its
// last entry starts at -1.
struct spcSegLOS {
    atzSegLOS L[NLEVS];
    int Ktr[4] = {0, 0, 0, -1};
};

struct spcSegPLS {
    atzSegPLS L[NLEVS];
    int Ktr[4] = {0, 0, 0, -1};
};

// ---- views ----
void z_SegLOSFromCnt(attCnt* C, atzSegLOS* V);
void z_SegPLSFromCnt(attCnt* C, atzSegPLS* V);
void z_SegLOSFromStr(attStr* T, atzSegLOS* V);
void z_SegPLSFromStr(attStr* T, atzSegPLS* V);
// Every allocated level of the space; abort when none is allocated.
void z_SegSpcLOSFromCnt(spcCNT* C, spcSegLOS* V);
void z_SegSpcPLSFromCnt(spcCNT* C, spcSegPLS* V);
// Return the allocated level count.
int z_SegSpcLOSFromStr(spcCVP* P, spcSegLOS* V);
int z_SegSpcPLSFromStr(spcCVP* P, spcSegPLS* V);
