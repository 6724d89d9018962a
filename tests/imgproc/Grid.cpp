/*
 * Tests the point grid and the four-shifted raster grid through the order their code needs: set
 * dimensions (i_GridDim, i0_Rast or i0_RastFromBasePrm), allocate with a per-cell or per-unit
 * capacity, place points from the unit square into per-cell index lists, then release with the
 * matching d_ call. The helpers copy a cell's index list out so results compare as vectors.
 * Printed texts are captured from stdout under the process-wide display switches bDISP and
 * bDISPmem, which each test sets back after use. Bad dimensions, points outside the unit square
 * and capacity overflow end the process and are checked as death tests.
 */
#include "IMGPROC/Grid/Grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// The threadsafe style makes gtest re-execute the test binary for each death test instead of
// forking from the current process state.
void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Clears bDISPmem for the scope of a test so allocation messages stay out of the output; on exit
// it sets 1, not the value found on entry.
struct Quiet {
    Quiet() { bDISPmem = 0; }
    ~Quiet() { bDISPmem = 1; }
};

// Ix[cell] points at the first point index of the cell and Npt[cell] counts them, so the copy
// spans exactly that cell's entries.
std::vector<int> List(const ixsGrid& G, int cell) {
    return std::vector<int>(G.Ix[cell], G.Ix[cell] + G.Npt[cell]);
}

// Same copy for shifted grid q (0 to 3) of the raster.
std::vector<int> ListQ(const rastGrid4& G, int q, int cell) {
    return std::vector<int>(G.IxQ[q][cell], G.IxQ[q][cell] + G.NptQ[q][cell]);
}

}  // namespace

TEST(Grid, SortsPointsIntoCellsRowByRow) {
    Quiet q;
    // A default dimGrid is 3 x 3 until i_GridDim sets the size.
    dimGrid D;
    EXPECT_EQ(D.nV, 3);
    EXPECT_EQ(D.nH, 3);
    i_GridDim(&D, 2, 2);
    ixsGrid G;
    // The third argument is the capacity per cell, printed as "per cell" by m_Grid.
    m_Grid(&G, D, 4);
    EXPECT_EQ(G.nCells, 4);
    // (0.25, 0.75) -> cell 1; (0.5, 0.5) -> cell 3; coordinates 0 and 1 stay inside.
    const float V[] = {0.25f, 0.5f, 0.0f, 1.0f, 1.0f, 0.999f};
    const float H[] = {0.75f, 0.5f, 0.0f, 1.0f, 0.0f, 0.2f};
    // Cell = row * 2 + column, from V then H: point 2 at (0, 0) lands in cell 0, point 4 at (1, 0)
    // in cell 2, so 1 clamps into the last row and 0.5 goes to the upper half. Within a cell
    // indices keep point order.
    f_GridPosx(&G, V, H, 6);
    EXPECT_EQ(List(G, 0), (std::vector<int>{2}));
    EXPECT_EQ(List(G, 1), (std::vector<int>{0}));
    EXPECT_EQ(List(G, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(List(G, 3), (std::vector<int>{1, 3}));
    // A second call starts its counts from 0.
    f_GridPosx(&G, V, H, 1);
    // Only point 0 is placed now; a total of 1 shows the earlier counts were reset, not added to.
    EXPECT_EQ(G.Npt[1] + G.Npt[0] + G.Npt[2] + G.Npt[3], 1);
    d_Grid(G);
}

TEST(Grid, PrintsAllocationAndCounts) {
    dimGrid D;
    ixsGrid G;
    std::string out = kt::CaptureStdout([&] { m_Grid(&G, D, 7); });
    EXPECT_EQ(out, "m_Grid \t[3 3] per cell [    7]\n");
    const float V[] = {0.5f}, H[] = {0.5f};
    // bDISP 6 makes placement print a header line and a histogram of counts per cell.
    bDISP = 6;
    out = kt::CaptureStdout([&] { f_GridPosx(&G, V, H, 1); });
    bDISP = 0;
    EXPECT_EQ(out.rfind("f_GridPosx on 1 points\n", 0), 0u);
    EXPECT_NE(out.find("Npt/Grd (histogram)"), std::string::npos);
    d_Grid(G);

    dimRast R;
    // A 2 x 3 base gives a map of 2*2-1 by 2*3-1 = 3 x 5 pixels, 15 in all.
    i0_RastFromBasePrm(&R, 2, 3);
    EXPECT_EQ(R.nRmap, 3);
    EXPECT_EQ(R.nCmap, 5);
    EXPECT_EQ(R.nPxMap, 15);
    EXPECT_EQ(R.bInit, 1);
    // m_RastAsGrid builds an ixsGrid with one cell per map pixel, printing its own line and then
    // m_Grid's; it is released with d_RastAsGrid, not d_Grid.
    out = kt::CaptureStdout([&] { m_RastAsGrid(&G, R, 2); });
    EXPECT_EQ(out, "m_RastAsGrid \t 3x 5 [nAllPerPx     2]\nm_Grid \t[3 5] per cell [    2]\n");
    EXPECT_EQ(G.nCells, 15);
    d_RastAsGrid(G);
}

TEST(Grid, RefusesBadInput) {
    Quiet q;
    Threadsafe();
    dimGrid one;
    i_GridDim(&one, 1, 1);
    ixsGrid G;
    // A 1 x 1 grid has one cell and is refused.
    EXPECT_ABORT(m_Grid(&G, one, 4), "m_Grid: nCells <=1\\.");
    dimRast unset;
    EXPECT_ABORT(m_RastAsGrid(&G, unset, 4), "m_GridPos: parameters not initialized \\(dimRast\\)\\.");

    dimGrid D;
    i_GridDim(&D, 2, 2);
    m_Grid(&G, D, 2);
    struct Case {
        const char* name;
        float v, h;
    };
    // Above 1, below 0 and NaN all stop with exit status 1 and the index of the offending point.
    const Case bad[] = {{"above1", 1.5f, 0.5f}, {"negative", 0.5f, -0.1f}, {"nan", NAN, 0.5f}};
    for (const Case& c : bad)
        EXPECT_STOP(f_GridPosx(&G, &c.v, &c.h, 1), 1, "f_GridPosx: point 0 outside the unit square")
            << c.name;
    // All three points fall into cell 0, whose capacity is 2, so the overflow is checked per cell.
    const float V[] = {0.1f, 0.2f, 0.3f}, H[] = {0.1f, 0.1f, 0.1f};
    EXPECT_STOP(f_GridPosx(&G, V, H, 3), 1, "\\[f_GridPosx\\] exceeds alloc 3 > 2\\.");
    d_Grid(G);
}

TEST(Raster, PlacesPointsIntoTheFourShiftedGrids) {
    Quiet q;
    rastGrid4 G;
    // A 2 x 2 raster has 4 cells per grid and a 3 x 3 map.
    i0_Rast(&G, 2, 2);
    EXPECT_EQ(G.nCells, 4);
    EXPECT_EQ(G.nRmap, 3);
    EXPECT_EQ(G.nCmap, 3);
    EXPECT_EQ(G.nPxMap, 9);
    EXPECT_EQ(G.bInit0, 1);
    m_Rast(&G, 4);
    // Margins 0.25: (0.1, 0.6) -> grid 0 cell 1, grid 1 cell 0 (hS 0.35), not 2 or 3.
    // (0.6, 0.6) -> all four; (1, 1) and (0, 0) only the base grid.
    const float V[] = {0.1f, 0.6f, 1.0f, 0.0f, 0.3f};
    const float H[] = {0.6f, 0.6f, 1.0f, 0.0f, 0.25f};
    f_RastPosxG4(&G, V, H, 5);
    EXPECT_EQ(ListQ(G, 0, 0), (std::vector<int>{3, 4}));
    EXPECT_EQ(ListQ(G, 0, 1), (std::vector<int>{0}));
    EXPECT_EQ(ListQ(G, 0, 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(ListQ(G, 1, 0), (std::vector<int>{0}));
    EXPECT_EQ(ListQ(G, 1, 2), (std::vector<int>{1}));
    EXPECT_EQ(ListQ(G, 2, 1), (std::vector<int>{1}));
    EXPECT_EQ(ListQ(G, 3, 0), (std::vector<int>{1}));
    // hS = 0 for h = 0.25 is not inside (strict): point 4 is in grid 2 only besides the base.
    EXPECT_EQ(ListQ(G, 2, 0), (std::vector<int>{4}));
    // The base grid holds every point; each shifted grid only holds points strictly inside its
    // margins, so totals drop from 5 to 1.
    int total[4] = {};
    for (int k = 0; k < 4; k++)
        for (int c = 0; c < 4; c++) total[k] += G.NptQ[k][c];
    EXPECT_EQ(total[0], 5);
    EXPECT_EQ(total[1], 2);
    EXPECT_EQ(total[2], 2);
    EXPECT_EQ(total[3], 1);

    Threadsafe();
    const float v1 = 0.1f, h1 = 0.1f;
    const float Vf[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, Hf[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    // Five equal points exceed the capacity of 4 in one cell.
    EXPECT_STOP(f_RastPosxG4(&G, Vf, Hf, 5), 1, "\\[f_RastPosxG4\\] exceeds alloc 5 > 4\\.");
    const float nan = NAN;
    EXPECT_STOP(f_RastPosxG4(&G, &nan, &h1, 1), 1, "f_RastPosxG4: point 0 outside the unit square");
    const float big = 1.01f;
    EXPECT_STOP(f_RastPosxG4(&G, &v1, &big, 1), 1, "f_RastPosxG4: point 0 outside the unit square");
    d_Rast(G);
}

TEST(Raster, MapWalkTakesEachPixelsGridCell) {
    Quiet q;
    // Each grid and cell gets the count 100 * k + c, so the value read back at a map pixel names
    // the grid and cell it came from.
    for (int R = 1; R <= 4; R++)
        for (int C = 1; C <= 4; C++) {
            rastGrid4 G;
            i0_Rast(&G, R, C);
            m_Rast(&G, 1);
            for (int k = 0; k < 4; k++)
                for (int c = 0; c < G.nCells; c++) G.NptQ[k][c] = 100 * k + c;
            rastMapIxs M;
            EXPECT_EQ(M.szH, -1);
            m_RastMap(G, &M);
            EXPECT_EQ(M.szV, 2 * R - 1);
            EXPECT_EQ(M.szH, 2 * C - 1);
            i_RastMapNptFromQ4(G, &M);
            i_RastMapZegFromQ4(&G, &M);
            // The map starts at 1 and is expected to end at 1 + 100q + cell, so the count is added
            // to what is there.
            std::vector<int16_t> map((size_t)G.nPxMap, 1);
            int szMap[2] = {G.nRmap, G.nCmap};
            f_RastG4KtToMap(G, map.data(), szMap);
            for (int i = 0; i < M.szV; i++)
                for (int j = 0; j < M.szH; j++) {
                    // An odd row takes the vertically shifted grids (2, 3) and an odd column the
                    // horizontally shifted ones (1, 3); the cell is (i/2, j/2). For R = C = 2,
                    // pixel (1, 1) takes grid 3, cell 0.
                    const int q = (i % 2 ? 2 : 0) + (j % 2 ? 1 : 0);
                    const int cell = (i / 2) * C + j / 2;
                    const int px = i * M.szH + j;
                    EXPECT_EQ(M.Npt[px], 100 * q + cell) << R << C << " " << i << j;
                    EXPECT_EQ(M.Ix[px], G.IxQ[q][cell]) << R << C << " " << i << j;
                    EXPECT_EQ(map[px], 1 + 100 * q + cell) << R << C << " " << i << j;
                }
            d_RastMap(M);
            d_Rast(G);
        }
    // R = C = 2: the centre map pixel takes grid 3, cell 0.
    rastGrid4 G;
    i0_Rast(&G, 2, 2);
    m_Rast(&G, 1);
    rastMapIxs M;
    m_RastMap(G, &M);
    i_RastMapZegFromQ4(&G, &M);
    // Map index 4 is row 1, column 1 of the 3 x 3 map.
    EXPECT_EQ(M.Ix[4], G.IxQ[3][0]);
    bDISP = 5;
    std::string out = kt::CaptureStdout([&] { i_RastMapNptFromQ4(G, &M); });
    bDISP = 0;
    EXPECT_NE(out.find("i_RastMapNptFromQ4: Kq"), std::string::npos);
    d_RastMap(M);
    d_Rast(G);

    Threadsafe();
    rastGrid4 unset;
    // An uninitialised grid, and one with zero rows (nCells 0), abort in m_RastMap; m_Rast asserts
    // nCells > 0.
    EXPECT_ABORT(m_RastMap(unset, &M), "m_RastMap: rastGrid4\\.bInit0=0\\.");
    i0_Rast(&unset, 0, 3);
    EXPECT_ABORT(m_RastMap(unset, &M), "m_RastMap: rastGrid4\\.nCells=0\\.");
    EXPECT_ABORT(m_Rast(&unset, 3), "nCells>0");
}

TEST(Raster, PrintsAllocations) {
    rastGrid4 G;
    i0_Rast(&G, 2, 3);
    std::string out = kt::CaptureStdout([&] { m_Rast(&G, 12); });
    EXPECT_EQ(out, "m_Rast  2x 3 \t[nAllPerUnit    12]\n");
    rastMapIxs M;
    out = kt::CaptureStdout([&] { m_RastMap(G, &M); });
    EXPECT_EQ(out, "m_RastMap  3x 5 \t[nPxMap   15]\n");
    d_RastMap(M);
    d_Rast(G);
}

TEST(Grid, QuarterNumbersOfAThreeByThreeMap) {
    // In the 3 x 3 map an odd row adds 2 and an odd column adds 1 to the quarter number, and the
    // table is printed row by row.
    int sz[2] = {3, 3};
    uint8_t q[9];
    std::string out = kt::CaptureStdout([&] { u_GridIxQconv(sz, q); });
    EXPECT_EQ(std::vector<uint8_t>(q, q + 9), (std::vector<uint8_t>{0, 1, 0, 2, 3, 2, 0, 1, 0}));
    EXPECT_EQ(out, "Ix2Q\n  0   1   0 \n  2   3   2 \n  0   1   0 \n");
}
