// Radial-signature records: allocation, level space capacities, parameters,
// appends and selections, colours from boundaries, printers.
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_BON/Detx/BonXtr.h"
#include "testutil/TestUtil.h"

namespace {

// The 17 columns an append carries, in a fixed order.
std::vector<float*> AppendCols(const attRsg& A) {
    // The position in this list is the column number c that FillRows uses for its values.
    return {A.rds, A.cir, A.elo, A.aRad, A.gap1, A.gap2, A.gap3, A.gap4, A.gap5,
            A.pkVl, A.dent, A.ori, A.Pos.V, A.Pos.H, A.RGB.R, A.RGB.G, A.RGB.B};
}

// Row i of column c holds 100 c + i + 0.5; IxBon 10 + i, poles 20 + i, 30 + i.
void FillRows(attRsg* A, int n) {
    std::vector<float*> cols = AppendCols(*A);
    for (size_t c = 0; c < cols.size(); ++c)
        for (int i = 0; i < n; ++i) cols[c][i] = 100.0f * c + i + 0.5f;
    for (int i = 0; i < n; ++i) {
        A->IxBon[i] = 10 + i;
        A->polR[i] = (int16_t)(20 + i);
        A->polC[i] = (int16_t)(30 + i);
        // rad is not in the list of appended columns, so it must keep its own value in the
        // destination.
        A->rad[i] = 77;  // not carried by appends
    }
    A->nRsg = n;
    A->Pos.nPos = n;
}

// Compares the 17 appended columns and IxBon; the poles are checked separately.
void ExpectRowEq(const attRsg& S, int i, const attRsg& D, int j) {
    std::vector<float*> sc = AppendCols(S), dc = AppendCols(D);
    for (size_t c = 0; c < sc.size(); ++c) EXPECT_EQ(sc[c][i], dc[c][j]) << "column " << c;
    EXPECT_EQ(S.IxBon[i], D.IxBon[j]);
}

// Saves and restores only bDISPmem, silencing memory messages while the object lives.
struct QuietMem {
    int saved = bDISPmem;
    QuietMem() { bDISPmem = 0; }
    ~QuietMem() { bDISPmem = saved; }
};

}  // namespace

TEST(RsgRecord, AllocationZeroFillsAndSetsStartValues) {
    QuietMem q;
    attRsg A;
    // A record not yet allocated has both counts at -1.
    EXPECT_EQ(A.nRsg, -1);
    EXPECT_EQ(A.nAll, -1);
    m_RsgAtt(&A, 6);
    EXPECT_EQ(A.nAll, 6);
    EXPECT_EQ(A.nRsg, -1);  // unchanged until a level is filled
    // IxBon starts at -1 (no boundary) and dpth at 255; the other columns are zero.
    EXPECT_EQ(A.IxBon[0], -1);
    EXPECT_EQ(A.dpth[0], 255);
    EXPECT_EQ(A.Pos.nAll, 6);
    EXPECT_EQ(A.RGB.nAll, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(A.ori[i], 0.0f);
        EXPECT_EQ(A.cod[i], 0);
        EXPECT_EQ(A.polR[i], 0);
    }
    d_RsgAtt(A);
    // A default-constructed record, never allocated, may be freed.
    d_RsgAtt(attRsg());  // a record never allocated is accepted
}

TEST(RsgRecord, AllocationOfZeroRowsStillHoldsTheStartValues) {
    QuietMem q;
    attRsg A;
    m_RsgAtt(&A, 0);
    EXPECT_EQ(A.nAll, 0);
    // Even with zero rows requested, element 0 of IxBon reads -1.
    EXPECT_EQ(A.IxBon[0], -1);
    d_RsgAtt(A);
}

TEST(RsgRecord, AllocationPrintsWithMemoryVerbosity) {
    int saved = bDISPmem;
    bDISPmem = 2;
    attRsg A;
    std::string out = kt::CaptureStdout([&] { m_RsgAtt(&A, 12); });
    bDISPmem = saved;
    // The row count is printed right-aligned in a field of five.
    EXPECT_EQ(out, "m_RsgAtt [    12].\n");
    d_RsgAtt(A);
}

TEST(RsgSpace, PyramidCapacities) {
    QuietMem q;
    uint8_t savedRed = bMEMRED;
    struct Case {
        int depth;
        int nPix;
        uint8_t memRed;
        int cap;
    } cases[] = {
        {1, 40, 0, 24},            // 10 raised to the minimum
        {2, 400000, 0, 200000},    // depth x (n / 4)
        {1, 400000, 1, 71684},     // 400000 reduced to 286738 first
        {3, 103, 0, 75},           // integer division before the product
    };
    // bMEMRED changes per case and is restored after the loop.
    for (const Case& c : cases) {
        bMEMRED = c.memRed;
        dimImgSpc D;
        D.nLev = 2;
        D.nPix[0] = c.nPix;
        D.nPix[1] = 0;
        spcRSG S;
        m_RSGpyr(&S, D, c.depth);
        EXPECT_EQ(S.ARsg[0].nAll, c.cap) << c.nPix;
        // Level 1 has no pixels and so gets the minimum capacity of 24.
        EXPECT_EQ(S.ARsg[1].nAll, 24);
        EXPECT_EQ(S.nLev, 2);
        EXPECT_EQ(S.nAllLev, 2);
        d_RSGpyr(S);
    }
    bMEMRED = savedRed;
}

TEST(RsgSpace, ExplicitSizesAndFreeingWalksAllocatedLevels) {
    int saved = bDISPmem;
    bDISPmem = 1;
    spcRSG S;
    // Level 1 gets zero rows.
    int n[3] = {5, 0, 7};
    std::string out = kt::CaptureStdout([&] { m_RSGnsp(&S, n, 3); });
    EXPECT_EQ(out, "m_RSGnsp\tdone.\n");
    EXPECT_EQ(S.ARsg[2].nAll, 7);
    EXPECT_EQ(S.nAllLev, 3);
    // Freeing follows nAllLev, not nLev, and walks the levels from the last down to 0, as the
    // printed order shows.
    S.nLev = 1;  // freeing still covers the three allocated levels
    out = kt::CaptureStdout([&] { d_RSGpyr(S); });
    bDISPmem = saved;
    EXPECT_EQ(out, "d_RSGpyr 2 1 0 done.\n");
}

TEST(RsgSpace, LevelListsWithDivisor) {
    QuietMem q;
    attRsg A[3];
    // Level 0 gets the full 100 rows; the other levels get 100 / 4 = 25.
    m_RsgSpcE(A, 100, 3, 4);
    EXPECT_EQ(A[0].nAll, 100);
    EXPECT_EQ(A[1].nAll, 25);
    EXPECT_EQ(A[2].nAll, 25);
    d_RsgSpcL(A, 3);
    EXPECT_STOP(d_RsgSpcE(A, 3), 1, "use d_RsgSpcL above");  // a refusal never exits 0
    // A divisor of 0 is refused.
    EXPECT_STOP(m_RsgSpcE(A, 10, 2, 0), 1, "m_RsgSpcE: div 0");
}

TEST(RsgSpace, CountsPerLevel) {
    attRsg A[3];
    A[0].nRsg = 4;
    A[1].nRsg = 0;
    A[2].nRsg = 9;
    int N[3] = {-5, -5, -5};
    // The counts are 4 + 0 + 9 = 13; N's preset -5 values are overwritten.
    EXPECT_EQ(u_RsgKtLev(A, 3, N), 13);
    EXPECT_EQ(N[0], 4);
    EXPECT_EQ(N[2], 9);
    // With no levels the sum is 0.
    EXPECT_EQ(u_RsgKtLev(A, 0, N), 0);
}

TEST(RsgParams, DefaultsAndSetters) {
    prmRsgXtrPyr P;
    EXPECT_EQ(P.MinNpxBon[9], 1);
    EXPECT_FLOAT_EQ(P.MinCtr[4], 0.2f);
    EXPECT_FLOAT_EQ(P.MinCtr[6], 0.4f);
    EXPECT_FLOAT_EQ(P.MinCtr[7], 0.8f);
    EXPECT_EQ(P.lenMx, 10);
    EXPECT_EQ(P.nLev, 5);
    prmRsgDesc D;
    EXPECT_EQ(D.radNrm, -1);
    int sz[2] = {30, 41};
    i_RsgDesc(&D, sz);
    // For these sizes 17.75 equals (30 + 41) / 4.
    EXPECT_FLOAT_EQ(D.radNrm, 17.75f);

    i_PrmRsgMinPixDec(6, 5, &P);
    // Starting from 6, the minimum drops by one per level and stays at 4 from level 2 on.
    int dec[5] = {6, 5, 4, 4, 4};
    for (int l = 0; l < 5; ++l) EXPECT_EQ(P.MinNpxBon[l], dec[l]);

    // Levels 0 to 2 get a minimum of 5 pixels and new minimum values for MinCtr, and nLev becomes
    // 3.
    i_PrmRsgXtrPyr(1, 3, &P);
    EXPECT_EQ(P.MinNpxBon[0], 5);
    EXPECT_EQ(P.MinNpxBon[2], 5);
    EXPECT_FLOAT_EQ(P.MinCtr[1], 0.6f);
    EXPECT_FLOAT_EQ(P.MinCtr[2], 0.4f);
    EXPECT_EQ(P.MinNpxBon[3], 4);  // beyond nLev: untouched
    EXPECT_EQ(P.nLev, 3);
    // Mode 0 changes only nLev; the per-level minima set before stay.
    i_PrmRsgXtrPyr(0, 7, &P);
    EXPECT_EQ(P.nLev, 7);
    EXPECT_EQ(P.MinNpxBon[0], 5);

    i_PrmRsgMinCtrFxd(0.3f, 2, &P);
    // Only levels below 2 take the fixed value; level 2 keeps its 0.4.
    EXPECT_FLOAT_EQ(P.MinCtr[1], 0.3f);
    EXPECT_FLOAT_EQ(P.MinCtr[2], 0.4f);
    i_PrmRsgMinPix(9, 9, &P);
    EXPECT_EQ(P.MinNpxBon[8], 9);
}

TEST(RsgParams, RefusedSettings) {
    prmRsgXtrPyr P;
    // Mode 2 is refused, as are level counts of 10 or 0 for the pixel minimum and 11 for the
    // decreasing one.
    EXPECT_STOP(i_PrmRsgXtrPyr(2, 3, &P), 1, "\\[i_PrmRsgXtrPyr. size\\] not implemented\\.");
    EXPECT_STOP(i_PrmRsgMinPix(5, 10, &P), 1, "i_PrmRsgMinPix: nLev not correct");
    EXPECT_STOP(i_PrmRsgMinPix(5, 0, &P), 1, "i_PrmRsgMinPix: nLev not correct");
    EXPECT_STOP(i_PrmRsgMinPixDec(5, 11, &P), 1, "nLev 11 outside");
}

TEST(RsgParams, Printer) {
    prmRsgXtrPyr P;
    P.nLev = 2;
    P.MinNpxBon[1] = 4;
    P.MinCtr[1] = 0.6f;
    std::string out = kt::CaptureStdout([&] { DispPrmRsgXtrPyr(P, "lab"); });
    // Only the first nLev entries of each array are printed.
    EXPECT_EQ(out, "PrmRsgXtrPyr lab\n\tMinNpxBon  (n=2)  1  4 \n\tMinCtr    0.200 0.600 \n");
}

class RsgRows : public ::testing::Test {
protected:
    QuietMem q;
    attRsg S, D;
    void SetUp() override {
        // The source has room for 5 but holds 3 filled rows; the destination holds 4 and has its
        // counter reset by i_RsgXtrZhl.
        m_RsgAtt(&S, 5);
        m_RsgAtt(&D, 4);
        FillRows(&S, 3);
        i_RsgXtrZhl(&D);
    }
    void TearDown() override {
        d_RsgAtt(D);
        d_RsgAtt(S);
    }
};

TEST_F(RsgRows, AppendAllCopiesEveryCarriedColumnBehindTheRows) {
    // With one row in use, the source rows go to destination rows 1 to 3.
    D.nRsg = 1;
    D.rad[1] = -3;
    u_RsgApnd(S, &D);
    EXPECT_EQ(D.nRsg, 4);
    EXPECT_EQ(D.Pos.nPos, 4);
    for (int i = 0; i < 3; ++i) ExpectRowEq(S, i, D, i + 1);
    EXPECT_EQ(D.rad[1], -3);  // columns the files do not carry stay as they were
}

TEST_F(RsgRows, AppendAllBeyondCapacityStops) {
    D.nRsg = 2;
    // Two rows in use plus three appended would need 5 of the 4 allocated.
    EXPECT_STOP(u_RsgApnd(S, &D), 1, "arc alloc 5>4");
}

TEST_F(RsgRows, AppendOneCopiesPoles) {
    // The same source row may be appended twice; each call advances the count by one.
    u_RsgApnd1(S, 2, &D);
    u_RsgApnd1(S, 2, &D);
    EXPECT_EQ(D.nRsg, 2);
    EXPECT_EQ(D.Pos.nPos, 2);
    ExpectRowEq(S, 2, D, 0);
    ExpectRowEq(S, 2, D, 1);
    // The poles are copied too: 20 + 2 and 30 + 2.
    EXPECT_EQ(D.polR[1], 22);
    EXPECT_EQ(D.polC[1], 32);
}

TEST_F(RsgRows, AppendOneRefusals) {
    D.nRsg = 4;
    // All 4 rows are in use, so a fifth is refused.
    EXPECT_STOP(u_RsgApnd1(S, 0, &D), 1, "u_RsgApnd1: ct 5>4 alloc");
    D.nRsg = 0;
    // The source holds rows 0 to 2; both 3 and -1 are refused.
    EXPECT_STOP(u_RsgApnd1(S, 3, &D), 1, "u_RsgApnd1: row 3 outside 0..2");
    EXPECT_STOP(u_RsgApnd1(S, -1, &D), 1, "u_RsgApnd1: row -1 outside");
    D.nRsg = -1;
    // A counter of -1 means the destination was never reset.
    EXPECT_STOP(u_RsgApnd1(S, 0, &D), 1, "not initialized with i_RsgXtrZhl");
}

TEST_F(RsgRows, SelectionAppendsInListOrder) {
    int ix[3] = {2, 0, 2};
    ixsArr sel;
    sel.Ix = ix;
    sel.nEnt = 3;
    sel.nAll = 3;
    u_RsgAttSel(S, sel, &D);
    EXPECT_EQ(D.nRsg, 3);
    ExpectRowEq(S, 2, D, 0);
    ExpectRowEq(S, 0, D, 1);
    ExpectRowEq(S, 2, D, 2);
}

TEST_F(RsgRows, EmptySelectionOnlyClearsThePositionCount) {
    // The row count stays at 2 while the position count is set to 0.
    D.nRsg = 2;
    D.Pos.nPos = 2;
    ixsArr sel;
    sel.nEnt = 0;
    u_RsgAttSel(S, sel, &D);
    EXPECT_EQ(D.nRsg, 2);
    EXPECT_EQ(D.Pos.nPos, 0);
}

TEST(RsgColour, ColoursComeFromTheBoundaries) {
    QuietMem q;
    bonDet B;
    m_BonDet(&B, 40);
    B.nBon = 3;
    // The values scale by 255, so 51, 102, 204 become 0.2, 0.4, 0.8.
    uint8_t r[3] = {0, 51, 255}, g[3] = {10, 102, 1}, b[3] = {20, 204, 2};
    for (int k = 0; k < 3; ++k) {
        B.Rgb.R[k] = r[k];
        B.Rgb.G[k] = g[k];
        B.Rgb.B[k] = b[k];
    }
    attRsg A;
    m_RsgAtt(&A, 4);
    A.nRsg = 2;
    // Row 0 takes boundary 2 (255, 1, 2) and row 1 boundary 1.
    A.IxBon[0] = 2;
    A.IxBon[1] = 1;
    f_RsgAppcBon(B, &A);
    EXPECT_FLOAT_EQ(A.RGB.R[0], 1.0f);
    EXPECT_FLOAT_EQ(A.RGB.B[0], 2 / 255.0f);
    EXPECT_FLOAT_EQ(A.RGB.R[1], 0.2f);
    EXPECT_FLOAT_EQ(A.RGB.G[1], 0.4f);
    EXPECT_FLOAT_EQ(A.RGB.B[1], 0.8f);

    A.IxBon[1] = 3;
    EXPECT_STOP(f_RsgAppcBon(B, &A), 1, "f_RsgAppcBon: IxBon 3 of row 1 outside 0..2");
    // An IxBon of -1 is reported separately from an index beyond the boundaries.
    A.IxBon[0] = -1;
    EXPECT_STOP(f_RsgAppcBon(B, &A), 1, "f_RsgAppcBon: IxBon not set \\(still -1\\)");
    A.nRsg = 0;
    f_RsgAppcBon(B, &A);  // no rows: IxBon is not looked at
    d_RsgAtt(A);
    d_BonDet(B);
}

TEST(RsgPrinters, LevelCounts) {
    spcRSG S;
    S.nLev = 3;
    S.Nrsg[0] = 12;
    S.Nrsg[1] = 0;
    S.Nrsg[2] = 1234;
    EXPECT_EQ(kt::CaptureStdout([&] { DispRsgPyrCount(S, "foc"); }),
              "RsgPyrCount foc:\n  12   01234\n");
    // Only the first two levels are printed, after a tab and without a closing newline.
    EXPECT_EQ(kt::CaptureStdout([&] { DispRsgCountPyr(S.Nrsg, 2); }), "\tNrsgLev \t   12   0");
}
