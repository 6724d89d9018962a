// Skeleton contours: the position view posPyr, through which the focus
// selection reads the skeleton positions per level without copying. The view
// points into the position arrays of a contour space and owns nothing; it stays
// valid while that space lives and is not reallocated.
#pragma once
#include <cstdint>

#include "A_CONT/CntAnfSpc.h"

// ---- records ----
struct posLev {
    float* V = nullptr;  // vertical positions of the level
    float* H = nullptr;  // horizontal positions of the level
    int n = 0;           // positions in use
};

struct posPyr {
    posLev Lev[NLEVS];
    uint8_t nLev = 0;
};

// ---- views ----
// Stops with "u_SklPyrPosZeig: nLev=0: not initalized?" when S has no level.
void u_SklPyrPosZeig(spcCNT* S, posPyr* P);
