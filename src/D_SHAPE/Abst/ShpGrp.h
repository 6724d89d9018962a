// Shape groups of one level: each group ties a shape (its id) to the one or
// two shapes nearest to it when they lie closer than the level's mean
// nearest-neighbour distance (thr). Distances are Euclidean in the shapes'
// unit positions. m_ShpGrp allocates (zero-filled), d_ShpGrp frees.
// Group record on disk: the group list (int32 nGrp, ntMem, ids, sizes,
// members, int32 342), nGrp float32 dist, nGrp uint8 close, float32 thr,
// float32 meanDist. One-level shape file: the shape level record followed by
// the group record.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Indexing/IxsAnf.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "IMGPROC/Proc/PtSpacing.h"

struct shpGrp {
    grpArr Grp;                // ids (shape rows), sizes 1 or 2, members (neighbour rows)
    float thr = 0;             // mean nearest-neighbour distance of the level
    float meanDist = 0;        // mean of dist over the groups
    float* dist = nullptr;     // per group: member distance, or the mean of two
    uint8_t* close = nullptr;  // per group: 1 when the members lie very close
    int rsv = -1;              // not used by the group functions
};

// ---- allocate and free ----
// Room for n groups and 2 n members: every shape may open a group of two.
void m_ShpGrp(shpGrp* G, int n);
void d_ShpGrp(shpGrp G);
// No groups and no members.
void i_ShpGrpEmpty(shpGrp* G);

// ---- groups ----
// Groups of the level A; a level with more shapes than G has groups stops.
void SHPGRP1LEV(attShp A, shpGrp* G);
// Groups from the nearest-neighbour record N with the threshold G->thr.
void f_ShpGrpForm(attShp A, spcngNN N, shpGrp* G);
// close[g] = 1 when 0.33 x the smaller "Rad" of id and first member exceeds dist[g].
void f_ShpGrpChar(attShp A, shpGrp* G);

// ---- files ----
void w_ShpGrp(FILE* f, shpGrp G);
// Reads into a record allocated for at least the stored counts.
void r_ShpGrp(FILE* f, shpGrp* G);
void si_ShpAtt1Lv(attShp A, shpGrp G, const char* path);
// Reads the shape level record only; the group record after it stays unread.
void li_ShpAtt1Lv(attShp* A, const char* path);
