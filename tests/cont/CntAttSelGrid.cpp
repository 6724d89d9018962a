/*
 * Checks that u_CntAttSelGrid copies the contours of one grid cell from a source attribute record
 * into a destination. A last argument of 1 empties the destination first, and 0 appends behind
 * what it already holds. The contours keep the source's list order and carry every filed column.
 * The call stops on a cell index outside the grid and when appending would pass the destination's
 * capacity.
 */
#include "A_CONT/CntKount.h"

#include <gtest/gtest.h>

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Contours at the given unit positions; the other filed columns hold 10 * row + c.
void Fill(attCnt* A, const std::vector<float>& V, const std::vector<float>& H, int cap) {
    m_CntAtt(A, cap);
    const int n = (int)V.size();
    for (int i = 0; i < n; i++) {
        // Each column of row i holds 10 * i plus a fixed offset, so any copied value names its
        // source row. For example, Les 31 comes from row 3 and Ctr 37 from the same row.
        A->Les[i] = 10.0f * i + 1;
        A->Str[i] = 10.0f * i + 2;
        A->Ori[i] = 10.0f * i + 3;
        A->Pos.V[i] = V[i];
        A->Pos.H[i] = H[i];
        A->RGB.R[i] = 10.0f * i + 4;
        A->RGB.G[i] = 10.0f * i + 5;
        A->RGB.B[i] = 10.0f * i + 6;
        A->Ctr[i] = 10.0f * i + 7;
    }
    A->nCnt = n;
    A->Pos.nPos = n;
}

std::vector<float> Les(const attCnt& A) { return std::vector<float>(A.Les, A.Les + A.nCnt); }

}  // namespace

TEST(ContourGridSelection, AppendsTheCellsRowsInListOrder) {
    bDISPmem = 0;
    attCnt S, D;
    // With the 2x2 grid, the expectations below show rows 0 and 3 in cell 0, row 1 in cell 1 and
    // row 2 in cell 2, while cell 3 stays empty.
    Fill(&S, {0.1f, 0.1f, 0.8f, 0.2f}, {0.1f, 0.9f, 0.2f, 0.3f}, 4);
    Fill(&D, {}, {}, 4);
    dimGrid G2;
    i_GridDim(&G2, 2, 2);
    ixsGrid G;
    m_Grid(&G, G2, 4);
    f_GridPosx(&G, S.Pos.V, S.Pos.H, S.nCnt);

    u_CntAttSelGrid(S, &D, G, 0, 1);
    EXPECT_EQ(Les(D), (std::vector<float>{1, 31}));
    EXPECT_EQ(D.Pos.nPos, 2);
    EXPECT_FLOAT_EQ(D.Pos.H[1], 0.3f);
    EXPECT_FLOAT_EQ(D.Ctr[1], 37);
    u_CntAttSelGrid(S, &D, G, 1, 0);   // no reset: appended behind
    EXPECT_EQ(Les(D), (std::vector<float>{1, 31, 11}));
    EXPECT_EQ(D.Pos.nPos, 3);
    u_CntAttSelGrid(S, &D, G, 2, 1);
    EXPECT_EQ(Les(D), (std::vector<float>{21}));
    u_CntAttSelGrid(S, &D, G, 3, 1);   // empty cell
    EXPECT_EQ(D.nCnt, 0);
    EXPECT_EQ(D.Pos.nPos, 0);

    // The stop checks below use the threadsafe death-test style, which runs each death test in a
    // fresh child process.
    Threadsafe();
    EXPECT_STOP(u_CntAttSelGrid(S, &D, G, 4, 1), 1, "u_CntAttSelGrid: cell 4 outside the grid of 4 cells");
    EXPECT_STOP(u_CntAttSelGrid(S, &D, G, -1, 1), 1, "u_CntAttSelGrid: cell -1 outside");
    // Resetting to cell 0 gives 2 contours, and appending cell 0 again fills the capacity of 4, so
    // the next append has no room.
    u_CntAttSelGrid(S, &D, G, 0, 1);
    u_CntAttSelGrid(S, &D, G, 0, 0);
    EXPECT_STOP(u_CntAttSelGrid(S, &D, G, 0, 0), 1, "u_CntApnd1: exceeding allocation");
    d_Grid(G);
    d_CntAtt(D);
    d_CntAtt(S);
    bDISPmem = 1;
}
