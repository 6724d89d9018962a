/*
 * Sorts point indices into cell lists, either of one grid (f_GridPosx) or of four grids shifted by
 * half a cell (f_RastPosxG4); each fill restarts from empty, and a full list stops the run.
 * Structures are sized (i_GridDim, i0_Rast), allocated by the m_ functions and freed by the d_
 * functions. A rastMapIxs then borrows the raster's counts and lists pixel by pixel through one
 * shared walk, and f_RastG4KtToMap adds the counts into a map with the same interleaved layout.
 */
#include "IMGPROC/Grid/Grid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Stops unless 0 <= v <= 1 (NaN fails too).
void u_CheckUnit(const char* name, int i, float v, float h) {
    if (!(v >= 0.0f && v <= 1.0f && h >= 0.0f && h <= 1.0f))
        u_Stop("%s: point %d outside the unit square: %g %g\n", name, i, v, h);
}

// floor(u x n) for u in [0, 1]; exactly 1 (or a product rounded up to n) is the last cell.
int u_UnitCell(float u, int n) {
    // Example: u 0.5, n 3 gives floor(1.5) = 1; u 1 gives 3, which is clamped to cell 2.
    int k = (int)floorf(u * (float)n);
    return k < n ? k : n - 1;
}

void u_PutInCell(const char* name, int** Ix, int* Npt, int cell, int i, int cap) {
    // A full list stops the run and reports cap + 1 as the count it would need, so no index is
    // ever written past a list's end.
    if (Npt[cell] >= cap) DispAllocEx(name, Npt[cell] + 1, cap);
    Ix[cell][Npt[cell]++] = i;
}

}  // namespace

// ---- grids ----

void i_GridDim(dimGrid* G, int nV, int nH) {
    G->nV = (int16_t)nV;
    G->nH = (int16_t)nH;
}

void m_Grid(ixsGrid* G, dimGrid D, int nAllPerCell) {
    const int nCells = D.nV * D.nH;
    // A grid of a single cell stops here.
    u_Assert(nCells > 1, "m_Grid: nCells <=1.");
    if (bDISPmem > 0) printf("m_Grid \t[%d %d] per cell [%5d]\n", D.nV, D.nH, nAllPerCell);
    G->Npt = u_AllocArr<int>(nCells, "m_Grid");
    G->Ix = u_AllocArr<int*>(nCells, "m_Grid");
    for (int c = 0; c < nCells; c++) G->Ix[c] = u_AllocArr<int>(nAllPerCell, "m_Grid");
    G->dim = D;
    G->nCells = nCells;
    G->nAllPerCell = nAllPerCell;
}

void d_Grid(ixsGrid G) {
    if (G.Ix)
        for (int c = G.nCells - 1; c >= 0; c--) free(G.Ix[c]);
    free(G.Ix);
    free(G.Npt);
}

void m_RastAsGrid(ixsGrid* G, dimRast D, int nAllPerPx) {
    u_Assert(D.bInit > 0, "m_GridPos: parameters not initialized (dimRast).");
    if (bDISPmem > 0) printf("m_RastAsGrid \t%2dx%2d [nAllPerPx %5d]\n", D.nRmap, D.nCmap, nAllPerPx);
    dimGrid g;
    // One grid cell per raster map pixel: R = C = 3 gives a 5 x 5 grid.
    i_GridDim(&g, D.nRmap, D.nCmap);
    m_Grid(G, g, nAllPerPx);
}

void d_RastAsGrid(ixsGrid G) { d_Grid(G); }

void f_GridPosx(ixsGrid* G, const float* V, const float* H, int n) {
    if (bDISP > 4) printf("f_GridPosx on %d points\n", n);
    const int nV = G->dim.nV, nH = G->dim.nH;
    // Counts restart at zero on every call, and indices enter each list in index order.
    for (int c = 0; c < G->nCells; c++) G->Npt[c] = 0;
    for (int i = 0; i < n; i++) {
        u_CheckUnit("f_GridPosx", i, V[i], H[i]);
        // Example: nV = nH = 3, V 0.5, H 1 gives row 1, column 2, cell 5.
        const int cell = u_UnitCell(V[i], nV) * nH + u_UnitCell(H[i], nH);
        u_PutInCell("f_GridPosx", G->Ix, G->Npt, cell, i, G->nAllPerCell);
    }
    if (bDISP > 5) DispArrInt(G->Npt, G->nCells, "Npt/Grd (histogram)");
}

void u_GridIxQconv(const int* szMap, uint8_t* q) {
    for (int r = 0; r < szMap[0]; r++)
        for (int c = 0; c < szMap[1]; c++)
            q[(size_t)r * szMap[1] + c] = (uint8_t)((r % 2 ? 2 : 0) + (c % 2 ? 1 : 0));
    DispMxUch(q, szMap[0], szMap[1], "Ix2Q");
}

// ---- rasters ----

void i0_Rast(rastGrid4* G, int R, int C) {
    G->R = R;
    G->C = C;
    G->nCells = R * C;
    G->nRmap = 2 * R - 1;
    G->nCmap = 2 * C - 1;
    G->nPxMap = G->nRmap * G->nCmap;
    G->bInit0 = 1;
}

void i0_RastFromBasePrm(dimRast* D, int R, int C) {
    D->R = R;
    D->C = C;
    D->nRmap = 2 * R - 1;
    D->nCmap = 2 * C - 1;
    D->nPxMap = D->nRmap * D->nCmap;
    D->bInit = 1;
}

void m_Rast(rastGrid4* G, int nAllPerUnit) {
    // i0_Rast must run first.
    u_Assert(G->nCells > 0, "nCells>0");
    if (bDISPmem > 0) printf("m_Rast %2dx%2d \t[nAllPerUnit %5d]\n", G->R, G->C, nAllPerUnit);
    for (int q = 0; q < 4; q++) {
        G->IxQ[q] = u_AllocArr<int*>(G->nCells, "m_Rast");
        G->NptQ[q] = u_AllocArr<int>(G->nCells, "m_Rast");
    }
    for (int c = 0; c < G->nCells; c++)
        for (int q = 0; q < 4; q++) G->IxQ[q][c] = u_AllocArr<int>(nAllPerUnit, "m_Rast");
    G->nAllPerUnit = nAllPerUnit;
}

void d_Rast(rastGrid4 G) {
    for (int c = G.nCells - 1; c >= 0; c--)
        for (int q = 3; q >= 0; q--)
            if (G.IxQ[q]) free(G.IxQ[q][c]);
    for (int q = 3; q >= 0; q--) {
        free(G.IxQ[q]);
        free(G.NptQ[q]);
    }
}

void f_RastPosxG4(rastGrid4* G, const float* V, const float* H, int n) {
    const int R = G->R, C = G->C;
    const float mrgV = 1.0f / (float)R / 2.0f, mrgH = 1.0f / (float)C / 2.0f;
    if (bDISP > 4) printf("f_RastPosxG4 on %d points, mrg %1.3f, %1.3f\n", n, mrgV, mrgH);
    for (int q = 0; q < 4; q++)
        for (int c = 0; c < G->nCells; c++) G->NptQ[q][c] = 0;
    for (int i = 0; i < n; i++) {
        const float v = V[i], h = H[i];
        u_CheckUnit("f_RastPosxG4", i, v, h);
        // mrgV is half a cell. With R = 2, v 0.6 gives vS 0.35, which lies inside (0, 0.5), and
        // shifted row floor(0.7) = 0; v 0.2 gives vS -0.05 and stays out of grids 2 and 3. Because
        // vS < 1 - 1/R, the shifted row is at most R - 2.
        const float vS = v - mrgV, hS = h - mrgH;
        const bool inH = 0 < hS && hS < 1 - 2 * mrgH;
        const bool inV = 0 < vS && vS < 1 - 2 * mrgV;
        const int r0 = u_UnitCell(v, R), c0 = u_UnitCell(h, C);
        // The 0 placeholders stand only where take is false, so those cells are never filled.
        const int cell[4] = {r0 * C + c0, r0 * C + (inH ? u_UnitCell(hS, C) : 0),
                             (inV ? u_UnitCell(vS, R) : 0) * C + c0,
                             (inV ? u_UnitCell(vS, R) : 0) * C + (inH ? u_UnitCell(hS, C) : 0)};
        const bool take[4] = {true, inH, inV, inH && inV};
        for (int q = 0; q < 4; q++)
            if (take[q]) u_PutInCell("f_RastPosxG4", G->IxQ[q], G->NptQ[q], cell[q], i, G->nAllPerUnit);
    }
}

void m_RastMap(rastGrid4 G, rastMapIxs* M) {
    // Only the pointer and count arrays are allocated here; the lists themselves stay the raster's
    // own.
    u_Assert(G.bInit0 > 0, "m_RastMap: rastGrid4.bInit0=0.");
    u_Assert(G.nCells > 0, "m_RastMap: rastGrid4.nCells=0.");
    if (bDISPmem > 0) printf("m_RastMap %2dx%2d \t[nPxMap %4d]\n", G.nRmap, G.nCmap, G.nPxMap);
    M->Ix = u_AllocArr<int*>(G.nPxMap, "m_RastMap");
    M->Npt = u_AllocArr<int>(G.nPxMap, "m_RastMap");
    M->szV = G.nRmap;
    M->szH = G.nCmap;
}

void d_RastMap(rastMapIxs M) {
    // The index lists are freed by d_Rast.
    free(M.Npt);
    free(M.Ix);
}

namespace {

// Visits the map pixels row by row with one cursor per grid; each pixel takes
// the cell at its grid's cursor. The shifted grids 1 and 3 skip their empty
// last cell column after every odd map row. Returns the final cursors in K.
template <typename Take>
void u_RastMapWalk(const rastMapIxs& M, int* K, Take take) {
    for (int q = 0; q < 4; q++) K[q] = 0;
    for (int i = 0; i < M.szV; i++) {
        for (int j = 0; j < M.szH; j++) {
            const int q = (i % 2 ? 2 : 0) + (j % 2 ? 1 : 0);
            take(i * M.szH + j, q, K[q]++);
        }
        // Grids 1 and 3 fill C - 1 pixels per map row but own C cells per cell row, so their
        // cursors jump over the empty last column. Example with R = C = 2: after map row 1, K[1]
        // goes from 1 to 2, so pixel (2, 1) takes grid 1's cell (1, 0).
        if (i % 2) {
            K[1]++;
            K[3]++;
        }
    }
}

}  // namespace

void i_RastMapNptFromQ4(rastGrid4 G, rastMapIxs* M) {
    int K[4];
    // The copied counts reflect the raster's current fill; after a later f_RastPosxG4, this call
    // is needed again.
    u_RastMapWalk(*M, K, [&](int px, int q, int cell) { M->Npt[px] = G.NptQ[q][cell]; });
    if (bDISP > 4) DispArrInt(K, 4, "i_RastMapNptFromQ4: Kq");
}

void i_RastMapZegFromQ4(rastGrid4* G, rastMapIxs* M) {
    int K[4];
    // Addresses are stored, not copies, so the lists follow later refills and stay valid until
    // d_Rast.
    u_RastMapWalk(*M, K, [&](int px, int q, int cell) { M->Ix[px] = G->IxQ[q][cell]; });
    if (bDISP > 3) DispArrInt(K, 4, "i_RastMapZegFromQ4: Kq");
}

void f_RastG4KtToMap(rastGrid4 G, int16_t* map, const int* szMap) {
    const int w = szMap[1];
    for (int r = 0; r < G.R; r++)
        for (int c = 0; c < G.C; c++) {
            const int cell = r * G.C + c;
            // Grid q's cell (r, c) lands on pixel (2r, 2c), one row lower for grids 2 and 3 and
            // one column further for grids 1 and 3. The guards skip the shifted grids' empty last
            // row and column.
            map[(2 * r) * w + 2 * c] += G.NptQ[0][cell];
            if (c < G.C - 1) map[(2 * r) * w + 2 * c + 1] += G.NptQ[1][cell];
            if (r < G.R - 1) map[(2 * r + 1) * w + 2 * c] += G.NptQ[2][cell];
            if (c < G.C - 1 && r < G.R - 1) map[(2 * r + 1) * w + 2 * c + 1] += G.NptQ[3][cell];
        }
}
