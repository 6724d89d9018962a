// Fleck threshold tree, records: parameters, workbench, one-level record.
#include "A_SEGM/FleckHist/FlkThr1lvAnf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---------------------------------------------------------------- set up and check

void i_FlhMinPixNodeSzI(prmFlkm* P, const int* sz, float frac) {
    // The pixel count is formed in int before scaling: 480 x 640 with frac 0.001 gives 307.2,
    // rounded to 307.
    P->minPixNode = (int)roundf((float)(sz[0] * sz[1]) * frac);
}

void i_FltDetThrStrgy(prmFlkm* P, uint8_t strategy) { P->thrStrgyD0 = strategy; }

void i_FlhDepthAuto(prmFlkm* P, const int* sz) {
    const int s = sz[0] < sz[1] ? sz[0] : sz[1];
    // A shorter side of 32 gives depth 2, 480 gives 3, 1200 gives 4.
    P->depth = s <= 32 ? 2 : s <= 1000 ? 3 : 4;
}

void v_FlkmPrm(prmFlkm P) {
    if (P.depth < 1 || P.depth > DEPTH)
        u_Stop("depth = %d nicht moeglich. Muss E [1,%d] sein.", P.depth, DEPTH);
}

// ---------------------------------------------------------------- allocate and free

void m_FlkThrWkb(wkbFlkThr* W, const int* sz) {
    if (bDISPmem > 0) printf("m_FlkThrWkb   \t[%3d %3d %d]\n", sz[0], sz[1], sz[2]);
    // Only rows x cols bytes are allocated; the third size value is printed but does not enlarge
    // the maps. The cast to long is applied before the product, so the multiplication is done in
    // long.
    const long n = (long)sz[0] * sz[1];
    W->mapCls = u_AllocArr<uint8_t>(n, "m_FlkThrWkb");
    W->mapSeg = u_AllocArr<uint8_t>(n, "m_FlkThrWkb");
}

void d_FlkThrWkb(wkbFlkThr W) {
    if (bDISPmem != 0) printf("d_FlkThrWkb\n");
    free(W.mapSeg);
    free(W.mapCls);
}

void m_FLKTHR1LV(flkTHR1LV* T, const int* sz, prmFlkm P) {
    T->sz = sz;
    // Both depth checks run before any allocation, so a bad depth allocates nothing.
    u_Assert(P.depth > 0, "m_FLKTHR1LV: depth not >0");
    v_FlkmPrm(P);
    if (bDISPmem > 0) printf("m_FLKTHR1LV\t\t[%d %d, depth %d]\n", sz[0], sz[1], P.depth);
    m_FlkThrWkb(&T->wkb, sz);
    // One component record and box list per depth. d_FLKTHR1LV must receive the same P so that the
    // same number of histogram records is freed.
    m_RCCspcEss(&T->rcc, P.depth, sz);
    // At most rows x cols / 4 flecks per depth (see m_HISTMunv).
    m_HistMapSpc(T->hcl, P.depth, sz[0] * sz[1] / 4);
}

// Frees in the reverse order of m_FLKTHR1LV; P.depth must equal the depth used there.
void d_FLKTHR1LV(flkTHR1LV T, prmFlkm P) {
    d_HistMapSpc(T.hcl, P.depth);
    d_RCCspc(T.rcc);
    d_FlkThrWkb(T.wkb);
}

// ---------------------------------------------------------------- printers

void DispPrmFlkm(prmFlkm P) {
    printf("PrmFlkm\n");
    printf("\tdepth       %d\n", P.depth);
    printf("\tminPixNode  %d\n", P.minPixNode);
    printf("\tthrStrgyD0  %d\n", P.thrStrgyD0);
}
