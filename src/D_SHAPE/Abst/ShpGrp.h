// Shape groups of one level: each group ties a shape (its id) to the one or
// two shapes nearest to it when they lie closer than the level's mean
// nearest-neighbour distance (thr). Distances are Euclidean in the shapes'
// unit positions. m_ShpGrp allocates (zero-filled), d_ShpGrp frees.
#pragma once
#include <cstdint>

#include "A_ANF/Indexing/IxsAnf.h"

struct shpGrp {
    grpArr Grp;                // ids (shape rows), sizes 1 or 2, members (neighbour rows)
    float thr = 0;             // mean nearest-neighbour distance of the level
    float meanDist = 0;        // mean of dist over the groups
    float* dist = nullptr;     // per group: member distance, or the mean of two
    uint8_t* close = nullptr;  // per group: 1 when the members lie very close
    int rsv = -1;              // not used by the group functions
};

// Room for n groups and 2 n members: every shape may open a group of two.
void m_ShpGrp(shpGrp* G, int n);
void d_ShpGrp(shpGrp G);
// No groups and no members.
void i_ShpGrpEmpty(shpGrp* G);
