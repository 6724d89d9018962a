// Figure lists: appending, gathering over levels, boundary indices, counts,
// the column view of all figures and the boxes of their boundaries.
#include "D_SHAPE/Paar/Util/PaarUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "testutil/TestUtil.h"

namespace {

// Every column of row i gets a value of its own; base tells records apart.
void Fill(attTtrg* A, int n, float base) {
    // Each row starts from base + 100 i and every assignment first raises v, so the values within
    // one row strictly increase; with base 1000, row 0 gets 1001 in its first geometry column.
    for (int i = 0; i < n; ++i) {
        float v = base + 100.0f * (float)i;
        for (int c = 0; c < TTG_GEOM_N; ++c) A->Geom.F[c][i] = v += 1;
        for (int c = 0; c < TTG_LAGE_N; ++c) A->Lage.F[c][i] = v += 1;
        for (int c = 0; c < TTG_ANGS_N; ++c) A->Angs.F[c][i] = v += 1;
        for (int c = 0; c < TTG_DICV_N; ++c) A->Dicv.F[c][i] = v += 1;
        A->RGB.R[i] = v += 1;
        A->RGB.G[i] = v += 1;
        A->RGB.B[i] = v += 1;
        A->oriElo[i] = v += 1;
        A->Pos.V[i] = v += 1;
        A->Pos.H[i] = v += 1;
        A->rtLenStr[i] = v += 1;
        // The type and pixel centre are set to nonzero values so that a later check can see
        // whether an append clears them (the append test expects 0 for both).
        A->typ[i] = PAARTTRG;
        A->PixCen.R[i] = A->PixCen.C[i] = 7;
        // Ten two-float columns, each holding a row's pair at 2 i and 2 i + 1; CorXtr and Zp are
        // filled too so their clearing by an append shows up.
        float* pairs[10] = {A->Cor.C1,    A->Cor.C2,    A->Cor.C3,    A->Cor.C4,    A->Axes.Ax1,
                            A->Axes.Ax2,  A->CorXtr.C1, A->CorXtr.C2, A->Axes.Zp1, A->Axes.Zp2};
        for (float* p : pairs) {
            p[2 * i] = v += 8;
            p[2 * i + 1] = v += 4;
        }
        // IxBon encodes record and row, so a gathered row can be traced back: base 200, row 2
        // gives 202.
        A->IxBon[i] = (int)base + i;
    }
    // The figure count, position count and corner count are kept equal, since the appends and
    // gathers check or advance all three together.
    A->nTtg = n;
    A->Pos.nPos = n;
    A->Cor.nPts = n;
}

// Silences memory messages while alive and restores both bDISPmem and bDISP on exit, so a test
// that raises bDISP for captured output does not change later tests.
struct Quiet {
    int m = bDISPmem, d = bDISP;
    Quiet() { bDISPmem = 0; }
    ~Quiet() {
        bDISPmem = m;
        bDISP = d;
    }
};

// Row j of B holds row i of A in every carried column; corners and axis ends
// divided by (rows, cols).
void ExpectCarried(const attTtrg& A, int i, const attTtrg& B, int j, float rows = 1, float cols = 1) {
    for (int c = 0; c < TTG_GEOM_N; ++c) EXPECT_EQ(B.Geom.F[c][j], A.Geom.F[c][i]);
    for (int c = 0; c < TTG_LAGE_N; ++c) EXPECT_EQ(B.Lage.F[c][j], A.Lage.F[c][i]);
    for (int c = 0; c < TTG_ANGS_N; ++c) EXPECT_EQ(B.Angs.F[c][j], A.Angs.F[c][i]);
    for (int c = 0; c < TTG_DICV_N; ++c) EXPECT_EQ(B.Dicv.F[c][j], A.Dicv.F[c][i]);
    EXPECT_EQ(B.RGB.R[j], A.RGB.R[i]);
    EXPECT_EQ(B.RGB.G[j], A.RGB.G[i]);
    EXPECT_EQ(B.RGB.B[j], A.RGB.B[i]);
    EXPECT_EQ(B.oriElo[j], A.oriElo[i]);
    EXPECT_EQ(B.Pos.V[j], A.Pos.V[i]);
    EXPECT_EQ(B.Pos.H[j], A.Pos.H[i]);
    EXPECT_EQ(B.IxBon[j], A.IxBon[i]);
    // Only the four corners and the two axis ends are compared with scaling; CorXtr and the
    // mid-axis points are not checked here.
    const float* pa[6] = {A.Cor.C1, A.Cor.C2, A.Cor.C3, A.Cor.C4, A.Axes.Ax1, A.Axes.Ax2};
    const float* pb[6] = {B.Cor.C1, B.Cor.C2, B.Cor.C3, B.Cor.C4, B.Axes.Ax1, B.Axes.Ax2};
    for (int k = 0; k < 6; ++k) {
        // The first coordinate is divided by the row count and the second by the column count;
        // with the defaults of 1 the values must be plain copies.
        EXPECT_EQ(pb[k][2 * j], pa[k][2 * i] / rows) << "point " << k;
        EXPECT_EQ(pb[k][2 * j + 1], pa[k][2 * i + 1] / cols) << "point " << k;
    }
}

}  // namespace

TEST(TtgApnd1, CopiesCarriedColumnsAndClearsTheOthers) {
    Quiet q;
    attTtrg A, D;
    m_TtrgAtt(&A, 3);
    m_TtrgAtt(&D, 4);
    Fill(&A, 3, 1000);
    // Filling the destination first makes visible which columns the append overwrites, which it
    // clears and which it leaves alone.
    Fill(&D, 4, 5000);  // an earlier use of the destination
    // Destination row 0 counts as used, so the append goes to row 1 and raises all three counters
    // to 2.
    D.nTtg = 1;
    u_TtgApnd1(A, 2, &D);
    EXPECT_EQ(D.nTtg, 2);
    EXPECT_EQ(D.Pos.nPos, 2);
    EXPECT_EQ(D.Cor.nPts, 2);
    ExpectCarried(A, 2, D, 1);
    EXPECT_EQ(D.rtLenStr[1], 0.0f);
    EXPECT_EQ(D.typ[1], 0);
    EXPECT_EQ(D.PixCen.R[1], 0);
    // Offsets 2 and 3 are the pair of row 1 in each two-float column.
    for (const float* p : {D.CorXtr.C1, D.CorXtr.C4, D.Axes.Zp1, D.Axes.Zp2}) {
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(p[3], 0.0f);
    }
    EXPECT_EQ(D.IxBon[0], 5000);  // the row before is untouched
    d_TtrgAtt(D);
    d_TtrgAtt(A);
}

TEST(TtgApnd1, Stops) {
    Quiet q;
    attTtrg A, D;
    m_TtrgAtt(&A, 2);
    m_TtrgAtt(&D, 1);
    Fill(&A, 2, 0);
    // D was allocated but not counted, so its counter is negative and the append aborts through an
    // assertion rather than a stop.
    EXPECT_ABORT(u_TtgApnd1(A, 0, &D),
                 "Assertion `u_TtgApnd1: counter not >=0\\. not initialized with i_TtgZhl\\?' failed\\.");
    D.nTtg = 1;
    // With capacity 1 and one row in use, a second row would need 2.
    EXPECT_STOP(u_TtgApnd1(A, 0, &D), 1, "ttg alloc 2>1");
    D.nTtg = 0;
    // Only A's rows 0 and 1 exist, so row 2 is refused before anything is copied.
    EXPECT_STOP(u_TtgApnd1(A, 2, &D), 1, "u_TtgApnd1: figure 2 outside 0\\.\\.1");
    d_TtrgAtt(D);
    d_TtrgAtt(A);
}

namespace {

// Two levels of 64 x 128 and 32 x 64 pixels with 2 and 3 figures.
struct Two {
    Quiet q;
    dimImgSpc dim;
    spcTTRG S;
    Two() {
        dim.nLev = 2;
        dim.szLev[0][0] = 64, dim.szLev[0][1] = 128;
        dim.szLev[1][0] = 32, dim.szLev[1][1] = 64;
        dim.nPix[0] = 64 * 128;
        dim.nPix[1] = 32 * 64;
        // Level 0 will hold 2 figures and level 1 three; the per-level counts and the total below
        // must agree (2 + 3 = 5).
        m_TTRGspc(&S, dim, 0.01f);
        Fill(&S.ATtg[0], 2, 100);
        Fill(&S.ATtg[1], 3, 200);
        S.Nttg[0] = 2;
        S.Nttg[1] = 3;
        S.ntTtg = 5;
    }
    ~Two() { d_TTRGspc(S); }
};

}  // namespace

TEST(TtrgSpcCatSel, GathersInListOrderInUnitCoordinates) {
    Two T;
    ixlArr sel;
    m_IxlArr(&sel, 3);
    // Entries as (level, row): (1, 2), (0, 0), (1, 0); level 1 appears twice and out of order to
    // show list order is kept.
    const int lev[3] = {1, 0, 1}, ix[3] = {2, 0, 0};
    for (int e = 0; e < 3; ++e) {
        sel.Lev[e] = (uint8_t)lev[e];
        sel.Ix[e] = ix[e];
    }
    sel.nEnt = 3;
    attTtrg D;
    m_TtrgAtt(&D, 3);
    Fill(&D, 3, 900);  // rows from before are replaced
    // A bDISP of 2 makes the gather print its progress line, captured below.
    bDISP = 2;
    std::string out = kt::CaptureStdout([&] { u_TtrgSpcCatSel(T.S, sel, T.dim, &D); });
    EXPECT_EQ(out, "u_TtrgSpcCatSel on 3 cans...done");
    ASSERT_EQ(D.nTtg, 3);
    EXPECT_EQ(D.Pos.nPos, 3);
    // Each gathered row is scaled by its own level's size, for example 32 rows and 64 columns for
    // level 1.
    for (int e = 0; e < 3; ++e)
        ExpectCarried(T.S.ATtg[lev[e]], ix[e], D, e, (float)T.dim.szLev[lev[e]][0],
                      (float)T.dim.szLev[lev[e]][1]);
    // Entry 0 is level 1 row 2, so base 200 plus 2.
    EXPECT_EQ(D.IxBon[0], 202);

    // The gathered record is filed with its boundary indices.
    std::string p = kt::TempPath("cat.ttg");
    // The written and reread record must match unscaled, and IxBon must survive the file.
    FILE* f = fopen_chk(p.c_str(), "wb", "cat");
    w_TtrgAtt(f, D);
    fclose_chk(f, "cat");
    attTtrg B;
    m_TtrgAtt(&B, 3);
    f = fopen_chk(p.c_str(), "rb", "cat");
    r_TtrgAtt(f, &B);
    fclose(f);
    ASSERT_EQ(B.nTtg, 3);
    for (int e = 0; e < 3; ++e) ExpectCarried(D, e, B, e);
    EXPECT_EQ(B.IxBon[1], 100);
    EXPECT_EQ(B.IxBon[2], 200);

    // An empty list empties the record.
    sel.nEnt = 0;
    bDISP = 0;
    u_TtrgSpcCatSel(T.S, sel, T.dim, &D);
    EXPECT_EQ(D.nTtg, 0);
    EXPECT_EQ(D.Pos.nPos, 0);
    d_TtrgAtt(B);
    d_TtrgAtt(D);
    d_IxlArr(sel);
}

// Level 2 does not exist in a two-level space, so the entry is refused.
TEST(TtrgSpcCatSel, RefusesEntriesOutsideTheSpaceOrTheTarget) {
    Two T;
    ixlArr sel;
    m_IxlArr(&sel, 2);
    sel.nEnt = 1;
    sel.Lev[0] = 2;
    sel.Ix[0] = 0;
    attTtrg D;
    m_TtrgAtt(&D, 1);
    EXPECT_STOP(u_TtrgSpcCatSel(T.S, sel, T.dim, &D), 1,
                "u_TtrgSpcCatSel: level 2 of entry 0 outside 0\\.\\.1");
    // Both entries are valid, but two rows do not fit the capacity of 1.
    sel.nEnt = 2;
    sel.Lev[0] = sel.Lev[1] = 1;
    sel.Ix[1] = 1;
    EXPECT_STOP(u_TtrgSpcCatSel(T.S, sel, T.dim, &D), 1, "ttg alloc 2>1");
    d_TtrgAtt(D);
    d_IxlArr(sel);
}

TEST(TtgBonIxSpcAll, CopiesBoundaryIndicesPerLevel) {
    Two T;
    ixsSpc X;
    const int sizes[2] = {2, 3};
    // Each level's index list is sized to that level's figure count.
    m_IxsSpc(&X, sizes, 2);
    z_TtgBonIxSpcAll(T.S, &X);
    EXPECT_EQ(X.aIx[0].nEnt, 2);
    EXPECT_EQ(X.aIx[1].nEnt, 3);
    EXPECT_EQ(X.aIx[0].Ix[1], 101);
    EXPECT_EQ(X.aIx[1].Ix[0], 200);
    EXPECT_EQ(X.aIx[1].Ix[2], 202);
    d_IxsSpc(X);

    // Level 1 holds 3 figures but its list has room for 2, so the copy stops.
    const int small[2] = {2, 2};
    m_IxsSpc(&X, small, 2);
    EXPECT_STOP(z_TtgBonIxSpcAll(T.S, &X), 1,
                "z_TtgBonIxSpcAll: level 1 holds 3 figures, its index list 2");
    d_IxsSpc(X);
}

TEST(PaarKtLev, CountsPerLevelAndSum) {
    Two T;
    int n[NLEVS] = {};
    // The return value is the sum over the given levels, and each level's count is written to n.
    EXPECT_EQ(u_PaarKtLev(T.S.ATtg, 2, n), 5);
    EXPECT_EQ(n[0], 2);
    EXPECT_EQ(n[1], 3);
    // With one level only level 0 is counted, giving 2.
    EXPECT_EQ(u_PaarKtLev(T.S.ATtg, 1, n), 2);
}

TEST(TtrgSpcCat, ColumnsOverAllLevels) {
    Two T;
    // Five entries, one per figure over both levels, preset to -1 so any unwritten entry would
    // show.
    std::vector<float> col[7];
    for (auto& c : col) c.assign(5, -1);
    ttrgCAT C;
    // The catalogue only points into the vectors; the vectors keep the storage.
    float** cols[7] = {&C.Les, &C.Wide, &C.High, &C.Wth, &C.LesWth, &C.PosV, &C.PosH};
    for (int k = 0; k < 7; ++k) *cols[k] = col[k].data();
    std::string out = kt::CaptureStdout([&] { u_TtrgSpcCat(T.S, &C); });
    EXPECT_EQ(out, "nLev 2  ");
    const attTtrg& L1 = T.S.ATtg[1];
    // Level 0 rows come first, so entries 2 to 4 are level 1 rows 0 to 2.
    EXPECT_EQ(C.Les[0], T.S.ATtg[0].Geom.F[TTG_Les][0]);
    EXPECT_EQ(C.Les[4], L1.Geom.F[TTG_Les][2]);
    EXPECT_EQ(C.Wide[3], L1.Geom.F[TTG_Wide][1]);
    EXPECT_EQ(C.High[2], L1.Geom.F[TTG_High][0]);
    EXPECT_EQ(C.Wth[2], L1.Geom.F[TTG_Wth][0]);
    // LesWth is the product of Les and Wth of the same figure.
    EXPECT_EQ(C.LesWth[3], L1.Geom.F[TTG_Les][1] * L1.Geom.F[TTG_Wth][1]);
    EXPECT_EQ(C.PosV[4], L1.Pos.V[2]);
    EXPECT_EQ(C.PosH[1], T.S.ATtg[0].Pos.H[1]);
}

TEST(TtrgSpcCat, CountMismatchStopsBeforeWriting) {
    Two T;
    // The total no longer matches the 5 figures the levels hold.
    T.S.ntTtg = 6;
    ttrgCAT C;  // no columns: a write would crash instead of stopping
    EXPECT_STOP(u_TtrgSpcCat(T.S, &C), 1,
                "nLev 2  \nu_TtrgSpcCat: count \\(5\\) and number of ttgs \\(6\\) not matching\n");
}

TEST(TtrgBboxNrmToPos, BoundaryBoxesOverLevelSize) {
    Quiet q;
    bonDet B;
    B.nBon = 3;
    int16_t top[3] = {0, 8, 16}, bot[3] = {4, 12, 32}, lef[3] = {2, 6, 10}, rit[3] = {5, 7, 40};
    B.Top = top, B.Bot = bot, B.Lef = lef, B.Rit = rit;
    attTtrg A;
    m_TtrgAtt(&A, 2);
    // Figure 0 uses boundary 2: top 16 / 32 = 0.5, bottom 32 / 32 = 1, left 10 / 64, right 40 /
    // 64.
    A.IxBon[0] = 2;
    // Figure 1 uses boundary 1: top 8 / 32 = 0.25, right 7 / 64.
    A.IxBon[1] = 1;
    A.nTtg = 2;
    bbxLf out;
    m_BboxLf(&out, 2);
    const int size[2] = {32, 64};
    f_TtrgBboxNrmToPos(B, A, size, &out);
    EXPECT_EQ(out.nBox, 2);
    EXPECT_EQ(out.Top[0], 0.5f);
    EXPECT_EQ(out.Bot[0], 1.0f);
    EXPECT_EQ(out.Lef[0], 10.0f / 64);
    EXPECT_EQ(out.Rit[0], 40.0f / 64);
    EXPECT_EQ(out.Top[1], 0.25f);
    EXPECT_EQ(out.Rit[1], 7.0f / 64);

    // Boundaries run 0 to 2, so index 3 is refused.
    A.IxBon[1] = 3;
    EXPECT_STOP(f_TtrgBboxNrmToPos(B, A, size, &out), 1,
                "f_TtrgBboxNrmToPos: boundary 3 of figure 1 outside 0\\.\\.2");
    // Three figures do not fit the two boxes allocated for the output.
    A.nTtg = 3;
    EXPECT_STOP(f_TtrgBboxNrmToPos(B, A, size, &out), 1,
                "\\[f_TtrgBboxNrmToPos\\] exceeds alloc 3 > 2\\.");
    d_BboxLf(out);
    d_TtrgAtt(A);
}
