// Overlap of boxes (intersection over union, IoU) and the reduction of a box
// list to mutually distinct boxes, on float box lists (bbxLf), normally in unit
// coordinates. Areas are plain differences, (Rit - Lef) x (Bot - Top); boxes that
// share only an edge overlap with area 0. mesIoU and wkbIoU are allocated by
// their m_ and freed by their d_; the caller fills prmBbxUnq (no defaults).
// The one file section, w_MesIoU, is raw little-endian without a closing number.
#pragma once
#include <cstdio>

#include "A_ANF/Indexing/IxsAnf.h"     // ixsArr
#include "IMGPROC/BoundBox/BboxAnf.h"  // bbxLf

struct sortFlt;

// ---- records ----
// IoU measures per box: the largest IoU with the boxes it was compared with, and their sum.
struct mesIoU {
    float* Max = nullptr;
    float* Sum = nullptr;
    int nEnt = -1;  // entries in use
    int nAll = -1;  // capacity
};

// Caller-held work buffers: the areas of the list compared against, and the
// IoU of one box with every box of that list.
struct wkbIoU {
    float* Are = nullptr;
    float* IoU = nullptr;
    int n = -1;     // not used here
    int nAll = -1;  // capacity of both arrays
};

// Parameters of the unique-box selections, in this order; passed by value.
struct prmBbxUnq {
    float minAre;     // minimum absolute box area (a fraction of the image for unit boxes)
    float minAreFrc;  // minimum area as a fraction of the first kept box's area
    float thrIoU;     // a candidate whose IoU with a kept box is above it is dropped
    float minMes;     // only boxes whose measure reaches it are candidates (idf_BboxUnqMes)
};

// ---- allocation ----
void m_MesIoU(mesIoU* M, int n);
void d_MesIoU(mesIoU M);
void m_WkbIoU(wkbIoU* W, int n);
void d_WkbIoU(wkbIoU W);

// ---- IoU of one box with one box or a list ----
float f_IoU1x1(int t1, int b1, int l1, int r1, int t2, int b2, int l2, int r2);
void f_IoUListFstk(float t, float b, float l, float r, bbxLf L, float* out);
void f_IoUListF(float t, float b, float l, float r, bbxLf L, const float* areas, float* out);

// ---- IoU of lists ----
void f_IoUCrossFstk(bbxLf A, bbxLf B, float* out);
void f_IoUCrossF(bbxLf A, bbxLf B, wkbIoU* W, mesIoU* M);
void f_IoUAutoFstk(bbxLf A, mesIoU* M);
void f_IoUAutoF(bbxLf A, wkbIoU* W, mesIoU* M);

// ---- unique boxes (kept indices, in keep order, into out) ----
void idf_BboxUnqG2L(bbxLf B, ixsArr* out, prmBbxUnq P);
void idf_BboxUnqOrd(bbxLf B, int* can, int nCan, ixsArr* out, prmBbxUnq P);
void idf_BboxUnqMes(bbxLf B, const float* mes, sortFlt* srt, int* can, int n, ixsArr* out,
                    prmBbxUnq P);
void f_BboxNest(bbxLf B, int* nNest, float* share);

// ---- file section ----
// int32 nEnt, nEnt float32 sums, nEnt float32 maxima.
void w_MesIoU(FILE* f, mesIoU M);
