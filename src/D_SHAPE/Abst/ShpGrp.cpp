// Allocation and release of the shape-group record.
#include "D_SHAPE/Abst/ShpGrp.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/RawIO.h"

void m_ShpGrp(shpGrp* G, int n) {
    const char* src = "m_ShpGrp";
    u_CheckCount(src, n, INT_MAX / 2);
    m_GrpArr(&G->Grp, n, 2 * n);
    size_t cnt = n > 0 ? (size_t)n : 1;
    G->dist = (float*)mallocv(u_SizeMul(cnt, sizeof(float), src));
    memset(G->dist, 0, cnt * sizeof(float));
    G->close = (uint8_t*)mallocv(cnt);
    memset(G->close, 0, cnt);
}

void d_ShpGrp(shpGrp G) {
    free(G.close);
    free(G.dist);
    d_GrpArr(G.Grp);
}
