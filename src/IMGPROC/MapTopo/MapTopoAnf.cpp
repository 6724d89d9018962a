/*
 * Finds the peaks and troughs of a map. Pixel values are sorted in descending order together with
 * their indices; the peak list is filled from the front and the trough list from the back. Each
 * walk ends at a threshold derived from the map's extremes and mean. i0_MapTopoAll must set nAll
 * before m_MapTopo allocates both lists, and the compute functions check that the lists hold nAll.
 * Results can be rescaled or shifted to another grid, written per layer for a pyramid, and read
 * back into lists already allocated.
 */
#include "IMGPROC/MapTopo/MapTopoAnf.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- allocate, set up, free ----
void i0_MapTopoAll(mapTopo* M, int nAll) {
    // Only records the capacity, which m_MapTopo then reads.
    M->nAll = nAll;
    if (bDISPmem >= 2) printf("Allocation to %4d pixels\n", nAll);
}

static void m_MapTopoList(pixRCi* P, int n, const int* sz) {
    m_PixRC(P, n);
    P->szM[0] = sz[0];
    P->szM[1] = sz[1];
    // The list starts empty and remembers the map size it was allocated for.
    P->nPx = 0;
}

void m_MapTopo(mapTopo* M, const int* sz) {
    // nAll stays -1 until i0_MapTopoAll is called, so this catches a skipped call.
    u_Assert(M->nAll != -1, "m_MapTopo: nAll=-1. i0_MapTopoAll vergessen?");
    m_MapTopoList(&M->Pek, M->nAll, sz);
    m_MapTopoList(&M->Tgh, M->nAll, sz);
}

void d_MapTopo(mapTopo M) {
    d_PixRC(M.Tgh);
    d_PixRC(M.Pek);
}

static void v_MapTopoLays(int nLay, const char* src) {
    u_Check(nLay <= MAPTOPOLAY, "%s: %d layers, at most %d\n", src, nLay, MAPTOPOLAY);
}

void m_MapTopoPyr(spcMapTopo* S, const int (*sz)[2], uint8_t nLay, float frac) {
    v_MapTopoLays(nLay, "m_MapTopoPyr");
    for (int i = 0; i < nLay; i++) {
        // A 40 x 60 layer with frac 0.01 gets nAll = round(24.0) = 24 points per list.
        i0_MapTopoAll(&S->Lay[i], (int)roundf((float)sz[i][0] * (float)sz[i][1] * frac));
        m_MapTopo(&S->Lay[i], sz[i]);
    }
    S->nLay = nLay;
}

void d_MapTopoPyr(spcMapTopo S) {
    // Freed from the last layer down.
    for (int i = (int)S.nLay - 1; i >= 0; i--) d_MapTopo(S.Lay[i]);
}

// ---- compute ----
// Appends (r, c) to P unless it lies nearer than minSpc to a point kept there.
static void u_MapTopoKeep(int r, int c, float minSpc, pixRCi* P) {
    // A linear scan of the kept points. Because items arrive in sorted order, the stronger of two
    // close points is the one kept. With minSpc 0 nothing is rejected; with minSpc above 0 a
    // repeated pixel is rejected.
    for (int k = 0; k < P->nPx; k++) {
        float dr = (float)(r - P->R[k]), dc = (float)(c - P->C[k]);
        if (sqrtf(dr * dr + dc * dc) < minSpc) return;
    }
    P->R[P->nPx] = r;
    P->C[P->nPx] = c;
    P->nPx++;
}

// Peaks from the front of the sorted items, troughs from the back. pekStop and
// tghStop say where each walk ends.
template <class Item, class PekStop, class TghStop>
static void u_MapTopoWalk(const std::vector<Item>& it, int cols, float minSpc, mapTopo* M,
                          PekStop pekStop, TghStop tghStop) {
    const int n = (int)it.size();
    M->Pek.nPx = 0;
    // Stops at the first value failing the threshold or once nAll points are kept; points rejected
    // for spacing do not count toward nAll.
    for (int j = 0; j < n && M->Pek.nPx < M->nAll; j++) {
        if (pekStop(it[j].val)) break;
        // Index 125 in a 50-column map gives row 125 / 50 = 2 and column 125 % 50 = 25.
        u_MapTopoKeep(it[j].ix / cols, it[j].ix % cols, minSpc, &M->Pek);
    }
    M->Tgh.nPx = 0;
    for (int j = n - 1; j >= 0 && M->Tgh.nPx < M->nAll; j--) {
        if (tghStop(it[j].val)) break;
        u_MapTopoKeep(it[j].ix / cols, it[j].ix % cols, minSpc, &M->Tgh);
    }
}

static void v_MapTopoRoom(const mapTopo& M, const char* src) {
    u_Check(M.Pek.nAll >= M.nAll && M.Tgh.nAll >= M.nAll,
            "%s: lists hold %d, %d < nAll %d (m_MapTopo?)\n", src, M.Pek.nAll, M.Tgh.nAll, M.nAll);
}

void f_MapTopoI(const int* map, const int* sz, prmMapTopo P, mapTopo* M) {
    const int n = sz[0] * sz[1];
    if (bDISP > 2)
        printf("f_MapTopoI  \t[%3d %3d] nAll %3d, minSpc %1.3f ", sz[0], sz[1], M->nAll, P.minSpc);
    v_MapTopoRoom(*M, "f_MapTopoI");
    // Reset before the early return so an empty map yields empty lists.
    M->Pek.nPx = M->Tgh.nPx = 0;
    if (n <= 0) return;
    M->men = f_MeanI(map, n);
    M->sdv = sqrtf((float)f_VarianceI(map, n, M->men) / (float)n);
    std::vector<sortInt> it(n);  // scratch of the call
    for (int i = 0; i < n; i++) {
        it[i].val = map[i];
        it[i].ix = i;
    }
    // The walks and the extremes rely on the descending order: it[0] is the maximum and it[n - 1]
    // the minimum.
    qsort(it.data(), (size_t)n, sizeof(sortInt), f_SortcDesI);
    M->nNz = f_NnzDecI(it.data(), n);
    M->prpNz = (float)M->nNz / (float)n;
    M->max = (float)it[0].val;
    M->min = (float)it[n - 1].val;
    // With max 100, mean 20 and fracPek 0.25, thrPek is 80. thrTgh is -1 when fewer than 95% of
    // pixels are non-zero, so a map without negative values then yields no troughs. Otherwise, min
    // 0 with fracTgh 0.5 gives 10.
    float thrPek = M->max - (M->max - M->men) * P.fracPek;
    float thrTgh = M->prpNz < 0.95 ? -1.0f : M->min + (M->men - M->min) * P.fracTgh;
    if (bDISP > 2)
        printf("mtmtm %3.1f %4.1f <%5.1f> %6.1f %7.1f\n", M->min, thrTgh, M->men, thrPek, M->max);
    // Integer limits: thrPek 80.4 gives limPek 80, so a pixel of 80 is still a peak. thrTgh 10.2
    // gives limTgh 11, so values up to 10 are troughs.
    const int limPek = (int)floorf(thrPek), limTgh = (int)ceilf(thrTgh);
    u_MapTopoWalk(it, sz[1], P.minSpc, M, [=](int v) { return v < limPek; },
                  [=](int v) { return v >= limTgh; });
    if (bDISP > 2) printf("#pek %2d, #tgh %2d\n", M->Pek.nPx, M->Tgh.nPx);
}

void f_MapTopoF(const float* map, const int* sz, prmMapTopo P, mapTopo* M) {
    const int n = sz[0] * sz[1];
    if (bDISP > 2)
        printf("f_MapTopoF  \t[%3d %3d] nAll %3d, minSpc %1.3f ", sz[0], sz[1], M->nAll, P.minSpc);
    v_MapTopoRoom(*M, "f_MapTopoF");
    M->Pek.nPx = M->Tgh.nPx = 0;
    if (n <= 0) return;
    M->men = f_MeanF(map, n);
    M->sdv = sqrtf(f_VarianceF(map, n, M->men) / (float)n);
    std::vector<sortFlt> it(n);  // scratch of the call
    for (int i = 0; i < n; i++) {
        it[i].val = map[i];
        it[i].ix = i;
    }
    qsort(it.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
    M->nNz = f_NnzDecF(it.data(), n);
    M->prpNz = (float)M->nNz / (float)n;
    M->max = it[0].val;
    M->min = it[n - 1].val;
    float thrPek = M->max - (M->max - M->men) * P.fracPek;
    float thrTgh = M->prpNz < 0.95 ? -1.0f : M->min + (M->men - M->min) * P.fracTgh;
    if (bDISP > 2)
        printf("mtmtm %3.1f %4.1f <%5.1f> %6.1f %7.1f\n", M->min, thrTgh, M->men, thrPek, M->max);
    // Written so that a NaN value stops neither walk.
    u_MapTopoWalk(it, sz[1], P.minSpc, M, [=](float v) { return v < thrPek; },
                  [=](float v) { return v >= thrTgh; });
    if (bDISP > 2) printf("#pek %2d, #tgh %2d\n", M->Pek.nPx, M->Tgh.nPx);
}

void f_MapTopoScale(mapTopo M, const float* fac, mapTopo* O) {
    // O's lists must have room for every point of M.
    u_Check(M.Pek.nPx <= O->Pek.nAll && M.Tgh.nPx <= O->Tgh.nAll,
            "f_MapTopoScale: %d, %d points > room %d, %d\n", M.Pek.nPx, M.Tgh.nPx, O->Pek.nAll,
            O->Tgh.nAll);
    f_PixSclI(M.Pek, fac, &O->Pek);
    f_PixSclI(M.Tgh, fac, &O->Tgh);
}

void f_MapTopoAddOff(mapTopo* M, int offR, int offC) {
    // Shifts every kept point of both lists in place: offsets 10 and 20 move (3, 4) to (13, 24).
    pixRCi* L[2] = {&M->Pek, &M->Tgh};
    for (pixRCi* P : L)
        for (int i = 0; i < P->nPx; i++) {
            P->R[i] += offR;
            P->C[i] += offC;
        }
}

// ---- file sections ----
void w_MapTopo(FILE* f, mapTopo M) {
    // Peaks before troughs, the order r_MapTopo reads.
    w_PixRCi(f, M.Pek);
    w_PixRCi(f, M.Tgh);
}

void r_MapTopo(FILE* f, mapTopo* M) {
    r_PixRCi(f, &M->Pek);
    r_PixRCi(f, &M->Tgh);
}

void w_MapTopoSpc(FILE* f, spcMapTopo S) {
    v_MapTopoLays(S.nLay, "w_MapTopoSpc");
    // The count is checked before it is written, so the file never states more layers than
    // r_MapTopoSpc accepts.
    w_U8(f, "w_MapTopoSpc", S.nLay);
    for (int i = 0; i < S.nLay; i++) w_MapTopo(f, S.Lay[i]);
}

void r_MapTopoSpc(FILE* f, spcMapTopo* S) {
    uint8_t n = r_U8(f, "r_MapTopoSpc");
    // Checked before any layer is read, so Lay is not indexed beyond its entries.
    v_MapTopoLays(n, "r_MapTopoSpc");
    for (int i = 0; i < n; i++) r_MapTopo(f, &S->Lay[i]);
    // nLay is set only after all layers have been read.
    S->nLay = n;
}

void s_MapTopo(mapTopo M, const char* path) {
    if (bDISPsave > 0) printf("s_MapTopo %s...", path);
    // Checked before the file is opened, so nothing is truncated.
    u_Check(M.Pek.nPx > -1 && M.Tgh.nPx > -1, "s_MapTopo: lists not set\n");
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file not openable\n");
    w_MapTopo(f, M);
    // The closing 499 follows the section.
    w_I32(f, "s_MapTopo", MAPTOPOIDF);
    fclose_chk(f, "s_MapTopo");
    if (bDISPsave > 0) printf("[%2d %2d] done\n", M.Pek.nPx, M.Tgh.nPx);
}

// ---- printers ----
void DispMapTopo(mapTopo M, const char* label) {
    printf("Topo %s:  mmm %3.1f %7.1f %8.1f   nPek %3d  nTgh %3d\n", label, M.min, M.men, M.max,
           M.Pek.nPx, M.Tgh.nPx);
}

void DispMapTopoFru(const mapTopo* M, int n, const char* title) {
    printf("%s:\n", title);
    char lab[32];
    for (int i = 0; i < n; i++) {
        snprintf(lab, sizeof lab, "  lay %d  ", i);
        DispMapTopo(M[i], lab);
    }
}
