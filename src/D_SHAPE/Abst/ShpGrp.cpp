// Allocation and release of the shape-group record.
#include "D_SHAPE/Abst/ShpGrp.h"

#include <climits>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/RawIO.h"

void m_ShpGrp(shpGrp* G, int n) {
    const char* src = "m_ShpGrp";
    u_CheckCount(src, n, INT_MAX / 2);
    m_GrpArr(&G->Grp, n, 2 * n);
    G->dist = u_AllocArr<float>(n, src);
    G->close = u_AllocArr<uint8_t>(n, src);
}

void d_ShpGrp(shpGrp G) {
    free(G.close);
    free(G.dist);
    d_GrpArr(G.Grp);
}

void i_ShpGrpEmpty(shpGrp* G) {
    G->Grp.nGrp = 0;
    G->Grp.ntMem = 0;
}
