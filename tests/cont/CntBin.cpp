/*
 * Tests the contour attribute binning: the bin totals from the counts, the edge tables, and the
 * rule that turns each attribute value into a bin index. Bivariate indices are combined from the
 * length, straightness and orientation indices. The tests also cover the pyramid of index records,
 * binary writers and readers that refuse damaged or unset records, and a file of three sections.
 * Helpers build one-row or multi-row level records with the binning counts, run the identification
 * and write records through temporary files.
 */
#include "A_CONT/Bin/CntBin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// A quiet NaN stands for a missing orientation. It also checks that a NaN in any other binned
// column stops the run.
const float kNaN = std::nanf("");

// One contour's binned attributes.
struct Row {
    // Columns in the order Les, Str, Ori, then the three colour channels.
    float les, str, ori, r, g, b;
};

// A level record holding the rows, capacity cap (at least the row count).
void Make(attCnt* A, const std::vector<Row>& rows, int cap = -1) {
    // A negative cap allocates exactly the row count. Positions are fixed at 0.5 because binning
    // reads no positions.
    int n = (int)rows.size();
    m_CntAtt(A, cap < 0 ? n : cap);
    for (int i = 0; i < n; ++i) {
        A->Les[i] = rows[i].les;
        A->Str[i] = rows[i].str;
        A->Ori[i] = rows[i].ori;
        A->RGB.R[i] = rows[i].r;
        A->RGB.G[i] = rows[i].g;
        A->RGB.B[i] = rows[i].b;
        A->Pos.V[i] = 0.5f;
        A->Pos.H[i] = 0.5f;
    }
    A->nCnt = n;
    A->Pos.nPos = n;
}

// Sets the four univariate counts through the checked setter, then derives the totals such as nF1.
bnumCntUni Uni(int len, int str, int ori, int crm) {
    bnumCntUni N;
    i_CntBinUni(&N, len, str, ori, crm);
    i_CntBinUniKt(&N);
    return N;
}

// Sets the fields directly, without the checked setter i_CntBinBiv. This lets a test build a count
// the setter would reject, such as 10 sectors, and then derive the totals nLS, nLO and nF2.
bnumCntBiv Biv(int len, int str, int ori) {
    bnumCntBiv N;
    N.len = len;
    N.str = str;
    N.ori = ori;
    i_CntBinBivKt(&N);
    return N;
}

// Univariate indices of one value row with the given counts.
abnCntUni Idf1(const Row& r, bnumCntUni N) {
    attCnt A;
    Make(&A, {r});
    bedgCntUni E;
    i_CntBinEdg(N, &E);
    abnCntUni B;
    m_CntBin1D(&B, 1);
    f_CntBinIdf1D(A, E, &B);
    d_CntAtt(A);
    return B;
}

abnCntBiv Idf2(const Row& r, bnumCntBiv N) {
    attCnt A;
    Make(&A, {r});
    bedgCntBiv E;
    i_CntBivEdg(N, &E);
    abnCntBiv B;
    m_CntBin2D(&B, 1);
    f_CntBinIdf2D(A, E, &B);
    d_CntAtt(A);
    return B;
}

// Each level halves both sides by a shift. For 40x60, level 0 has 2400 pixels and level 1 is 20x30
// with 600.
dimImgSpc Dim(int nLev, int rows, int cols) {
    dimImgSpc D;
    D.nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        D.szLev[l][0] = rows >> l;
        D.szLev[l][1] = cols >> l;
        D.nPix[l] = D.szLev[l][0] * D.szLev[l][1];
    }
    D.typ = 1;
    return D;
}

// Opens a temporary file for binary writing, lets w fill it, closes it and returns its path for
// reading back.
std::string WriteWith(const char* name, const std::function<void(FILE*)>& w) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", name);
    w(f);
    fclose_chk(f, name);
    return p;
}

class CntBin : public testing::Test {
  protected:
    // Silences every display flag so captured output holds only what a test switches on itself.
    void SetUp() override {
        bDISP = 0;
        bDISPmem = 0;
        bDISPsave = 0;
        bDISPload = 0;
    }
};

// A neutral row: every value well inside its bins.
const Row kMid = {0.3f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f};

}  // namespace

TEST_F(CntBin, BinTotals) {
    bnumCntUni U;
    i_CntBinUniKt(&U);
    EXPECT_EQ(U.nF1, 62);  // 10 + 10 + 12 + 3 x 10
    EXPECT_EQ(Uni(10, 8, 12, 10).nF1, 60);
    bnumCntBiv B;
    i_CntBinBivKt(&B);
    // With the default bivariate counts of 6 lengths, 5 straightness bins and 8 sectors, the test
    // expects nLS 6 x 5 = 30 and nLO 6 x 8 = 48. nF2 is their sum, 78.
    EXPECT_EQ(B.nLS, 30);
    EXPECT_EQ(B.nLO, 48);
    EXPECT_EQ(B.nF2, 78);
    // 10 x 5 LS bins plus 10 x 12 LO bins.
    EXPECT_EQ(Biv(10, 5, 12).nF2, 50 + 120);
}

TEST_F(CntBin, EdgeTables) {
    bedgCntUni E;
    i_CntBinEdg(bnumCntUni(), &E);
    // The default ten length bins use these uneven edges, denser at short lengths. The lowest edge
    // sits just below zero, so a length of 0 still falls into bin 0.
    const float len10[11] = {-0.0001f, 0.016f, 0.032f, 0.064f, 0.125f, 0.25f,
                             0.4f,     0.6f,   0.8f,   1.0f,   1.5f};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(E.Len[i], len10[i]) << i;
    EXPECT_EQ(E.Str[0], -0.001f);
    EXPECT_EQ(E.Str[10], 1.001f);  // the last linear edge is the upper end exactly
    EXPECT_EQ(E.Crm[0], -0.01f);
    EXPECT_EQ(E.Crm[10], 1.01f);
    EXPECT_EQ(E.N.ori, 12);

    bnumCntUni N = Uni(4, 8, 8, 5);
    i_CntBinEdg(N, &E);
    EXPECT_EQ(E.Len[0], -0.001f);  // any other length count is linear
    EXPECT_FLOAT_EQ(E.Len[2], 0.5f);
    EXPECT_EQ(E.Len[4], 1.001f);
    EXPECT_EQ(E.N.len, 4);
    EXPECT_EQ(E.N.crm, 5);

    bedgCntBiv F;
    i_CntBivEdg(Biv(8, 5, 8), &F);
    // The 8-bin bivariate length table is a separate uneven table, ending at 1.5 like the
    // univariate one.
    const float len8[9] = {-0.0001f, 0.025f, 0.05f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.5f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(F.Len[i], len8[i]) << i;
    // Five straightness bins with uneven widths. The top edge of 1.01 lets a straightness of
    // exactly 1.0 fall into the last bin.
    const float str5[6] = {-0.0001f, 0.25f, 0.5f, 0.75f, 0.85f, 1.01f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(F.Str[i], str5[i]) << i;
    // With 8 lengths and 8 sectors, nLO is 8 x 8.
    EXPECT_EQ(F.N.nLO, 64);
}

// The index rule, attribute by attribute, with the default univariate counts
// unless the case gives 8 orientation sectors.
TEST_F(CntBin, IndexRule) {
    struct Case {
        const char* name;
        Row row;
        int ori;   // sectors
        int col;   // 0 len, 1 str, 2 ori, 3 red
        int want;
    };
    const float halfPi = 1.5707963f;
    // The expectations show that orientation 0 falls into the middle sector (6 of 12, 4 of 8), and
    // values near either +pi/2 or -pi/2 fall into sector 0. A NaN orientation gives the extra
    // index 8 with 8 sectors, but -1 with 12.
    const Case cases[] = {
        {"Les at the first inner edge", {0.016f, .5f, 0, .5f, .5f, .5f}, 12, 0, 1},
        {"Les just below it", {0.0159f, .5f, 0, .5f, .5f, .5f}, 12, 0, 0},
        {"Les at the lowest edge", {-0.0001f, .5f, 0, .5f, .5f, .5f}, 12, 0, 0},
        {"Les 1.0", {1.0f, .5f, 0, .5f, .5f, .5f}, 12, 0, 9},
        {"Str 1.0", {.3f, 1.0f, 0, .5f, .5f, .5f}, 12, 1, 9},
        {"Str 0", {.3f, 0.0f, 0, .5f, .5f, .5f}, 12, 1, 0},
        {"Ori near +pi/2, 12 sectors", {.3f, .5f, halfPi - 0.001f, .5f, .5f, .5f}, 12, 2, 0},
        {"Ori near +pi/2, 8 sectors", {.3f, .5f, halfPi - 0.001f, .5f, .5f, .5f}, 8, 2, 0},
        {"Ori near -pi/2", {.3f, .5f, -halfPi + 0.001f, .5f, .5f, .5f}, 12, 2, 0},
        {"Ori 0, 12 sectors", {.3f, .5f, 0, .5f, .5f, .5f}, 12, 2, 6},
        {"Ori 0, 8 sectors", {.3f, .5f, 0, .5f, .5f, .5f}, 8, 2, 4},
        {"Ori NaN, 8 sectors", {.3f, .5f, kNaN, .5f, .5f, .5f}, 8, 2, 8},
        {"Ori NaN, 12 sectors", {.3f, .5f, kNaN, .5f, .5f, .5f}, 12, 2, -1},
        {"Red 1.0", {.3f, .5f, 0, 1.0f, .5f, .5f}, 12, 3, 9},
        {"Red 0", {.3f, .5f, 0, 0.0f, .5f, .5f}, 12, 3, 0},
    };
    for (const Case& c : cases) {
        // Only the sector count varies; length, straightness and colour use 10 bins each.
        abnCntUni B = Idf1(c.row, Uni(10, 10, c.ori, 10));
        const int* cols[4] = {B.Len, B.Str, B.Ori, B.R};
        EXPECT_EQ(cols[c.col][0], c.want) << c.name;
        EXPECT_EQ(B.n, 1) << c.name;
        d_CntBin1D(B);
    }
}

TEST_F(CntBin, ValueOutsideTheEdgesStops) {
    struct Case {
        const char* name;
        Row row;
        const char* msg;
    };
    const Case cases[] = {
        {"Les at the last edge", {1.5f, .5f, 0, .5f, .5f, .5f}, "f_HistBixF \\(Les\\): value 1.500"},
        {"Les below the first edge", {-0.01f, .5f, 0, .5f, .5f, .5f}, "f_HistBixF \\(Les\\)"},
        {"Les NaN", {kNaN, .5f, 0, .5f, .5f, .5f}, "f_HistBixF \\(Les\\)"},
        {"Str at the last edge", {.3f, 1.001f, 0, .5f, .5f, .5f}, "f_HistBixF \\(Str\\)"},
        {"Green above 1.01", {.3f, .5f, 0, .5f, 1.02f, .5f}, "f_HistBixF \\(Grn\\)"},
        {"Blue NaN", {.3f, .5f, 0, .5f, .5f, kNaN}, "f_HistBixF \\(Blu\\)"},
    };
    // The default counts are used, so the edge tables of the EdgeTables test apply.
    for (const Case& c : cases)
        EXPECT_STOP(Idf1(c.row, bnumCntUni()), 1, c.msg) << c.name;
}

TEST_F(CntBin, BivariateIndices) {
    // Les 0.3 falls into bin 3 of the 6-bin table, Str 0.8 into bin 3 of the
    // five straightness bins; Ori 0 is sector 4 of 8 and 6 of 12.
    abnCntBiv B = Idf2({0.3f, 0.8f, 0, .5f, .5f, .5f}, Biv(6, 5, 8));
    EXPECT_EQ(B.Len[0], 3);
    EXPECT_EQ(B.Str[0], 3);
    EXPECT_EQ(B.Ori[0], 4);
    EXPECT_EQ(B.LS[0], 3 * 5 + 3);
    EXPECT_EQ(B.LO[0], 3 * 8 + 4);
    d_CntBin2D(B);

    // 8 sectors: no orientation is index 8, and LO = len x 8 + 8.
    B = Idf2({0.3f, 0.8f, kNaN, .5f, .5f, .5f}, Biv(6, 5, 8));
    EXPECT_EQ(B.Ori[0], 8);
    EXPECT_EQ(B.LO[0], 3 * 8 + 8);
    d_CntBin2D(B);

    // 12 sectors: no orientation is -1 and so is LO (never len x 12 - 1).
    B = Idf2({0.3f, 0.8f, kNaN, .5f, .5f, .5f}, Biv(10, 5, 12));
    EXPECT_EQ(B.Ori[0], -1);
    EXPECT_EQ(B.LO[0], -1);
    EXPECT_EQ(B.LS[0], 5 * 5 + 3);  // 0.3 is bin 5 of the 10-bin table
    d_CntBin2D(B);

    B = Idf2({0.3f, 0.8f, 0.0f, .5f, .5f, .5f}, Biv(10, 5, 12));
    EXPECT_EQ(B.LO[0], 5 * 12 + 6);
    d_CntBin2D(B);
}

TEST_F(CntBin, ImpossibleCountsStop) {
    bnumCntUni U;
    // An unsupported sector count fails an assertion and aborts, while a length or colour count
    // outside 1..10 stops with status 1 and a message.
    EXPECT_ABORT(i_CntBinUni(&U, 10, 10, 10, 10), "Assertion `ori==8 \\|\\| ori==12' failed");
    bnumCntBiv V;
    EXPECT_ABORT(i_CntBinBiv(&V, 6, 5, 16), "Assertion `ori==8 \\|\\| ori==12' failed");
    EXPECT_STOP(i_CntBinUni(&U, 11, 10, 12, 10), 1, "i_CntBinUni: len 11 not in 1..10");
    EXPECT_STOP(i_CntBinUni(&U, 10, 10, 12, 12), 1, "i_CntBinUni: crm 12 not in 1..10");
    // The field is set directly, so the range check of i_CntBinEdg itself is reached.
    bnumCntUni big;
    big.str = 11;
    bedgCntUni E;
    EXPECT_STOP(i_CntBinEdg(big, &E), 1, "i_CntBinEdg: str 11 not in 1..10");
    bedgCntBiv F;
    // The bivariate edge tables exist only for some length and straightness counts, and 7 lengths
    // or 4 straightness bins are refused.
    EXPECT_STOP(i_CntBivEdg(Biv(7, 5, 8), &F), 1, "N.len = 7 not impl.");
    EXPECT_STOP(i_CntBivEdg(Biv(6, 4, 8), &F), 1, "i_CntBivEdg: N.str = 4");

    bnumCntUni odd;
    odd.ori = 10;  // set directly, past the setter's assertion
    EXPECT_STOP(Idf1(kMid, odd), 1, "f_CntBinIdf1D: nOri 10 not imp.");
    EXPECT_STOP(Idf2(kMid, Biv(6, 5, 10)), 1, "f_CntBinIdf2D: nOri 10 not imp.");
}

TEST_F(CntBin, LevelAboveCapacityFailsTheAssertion) {
    attCnt A;
    Make(&A, {kMid, kMid, kMid});
    bedgCntUni E;
    i_CntBinEdg(bnumCntUni(), &E);
    abnCntUni B;
    m_CntBin1D(&B, 2);
    // The level holds 3 contours but the record has room for 2, so the capacity assertion aborts
    // before anything is written.
    EXPECT_ABORT(f_CntBinIdf1D(A, E, &B), "Assertion `nC<=Bin->nAll' failed");
    d_CntBin1D(B);
    d_CntAtt(A);
}

TEST_F(CntBin, PyramidIdentification) {
    dimImgSpc D = Dim(2, 40, 60);
    abnCNTSpc S;
    m_CNTbinPyr(&S, D);
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.U[0].nAll, 600);  // 2400 / 4
    EXPECT_EQ(S.B[1].nAll, 150);  // 600 / 4
    attCnt L[NLEVS];
    // The second row gives index 9 for Les 1.0, 0 for Str 0.1 with 8 straightness bins, -1 for a
    // NaN orientation with 12 sectors and 9 for blue 0.99. In the default bivariate binning, Les
    // 1.0 is bin 5 and NaN is sector 8.
    Make(&L[0], {kMid, {1.0f, 0.1f, kNaN, 0, 0, 0.99f}});
    Make(&L[1], {});
    CNTBINidf(L, D, Uni(10, 8, 12, 10), bnumCntBiv(), &S);
    EXPECT_EQ(S.U[0].n, 2);
    EXPECT_EQ(S.U[1].n, 0);  // a level without contours gives a count of 0
    EXPECT_EQ(S.B[0].n, 2);
    EXPECT_EQ(S.B[1].n, 0);
    EXPECT_EQ(S.U[0].Len[1], 9);
    EXPECT_EQ(S.U[0].Str[1], 0);
    EXPECT_EQ(S.U[0].Ori[1], -1);  // 12 univariate sectors
    EXPECT_EQ(S.U[0].B[1], 9);
    EXPECT_EQ(S.B[0].Ori[1], 8);   // 8 bivariate sectors
    EXPECT_EQ(S.B[0].LO[1], 5 * 8 + 8);
    EXPECT_EQ(S.nLev, 2);  // not changed by the identification
    d_CntAtt(L[0]);
    d_CntAtt(L[1]);
    d_CNTbinPyr(S);
}

TEST_F(CntBin, PyramidAllocationMessagesAndReduction) {
    // With the memory display on, allocation prints one bracket per level with its pixel count,
    // and freeing prints its own line.
    bDISPmem = 1;
    abnCNTSpc S;
    std::string out = kt::CaptureStdout([&] { m_CNTbinPyr(&S, Dim(2, 40, 60)); });
    EXPECT_EQ(out, "m_CNTbinPyr \t[l=0:  2400] [l=1:   600] done.");
    out = kt::CaptureStdout([&] { d_CNTbinPyr(S); });
    EXPECT_EQ(out, "d_CNTbinPyr 1 0 done.");

    // Above 105624 pixels the memory reduction lowers the capacity.
    bDISPmem = 0;
    abnCNTSpc R;
    m_CNTbinPyr(&R, Dim(1, 400, 400));
    // The capacity is a quarter of the reduced pixel count from u_ImgAllocMemRed, so at 400x400 it
    // is below 160000 / 4.
    EXPECT_EQ(R.U[0].nAll, u_ImgAllocMemRed(160000) / 4);
    EXPECT_LT(R.U[0].nAll, 160000 / 4);
    d_CNTbinPyr(R);
}

TEST_F(CntBin, PrintersAndTotalsMessages) {
    // The second argument selects the layout: 1 ends the line with a newline, while 0 continues
    // with the LS and LO totals and no newline.
    bnumCntUni U = Uni(10, 8, 12, 10);
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntBinUniKt(U, 1); }),
              "cnt1D len/str/ori/crm  10  8 12 10 - \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntBinBivKt(Biv(6, 5, 8), 0); }),
              "cnt2D len/str/ori   6  5  8 - LS/LO      30  48    ");
    // At display level 4 the total setters print the total they derived.
    bDISP = 4;
    EXPECT_EQ(kt::CaptureStdout([&] { i_CntBinUniKt(&U); }), "nF1 one contTyp: 60\n");
    bnumCntBiv B;
    EXPECT_EQ(kt::CaptureStdout([&] { i_CntBinBivKt(&B); }), "nF2 one contTyp: 78\n");
}

// ---- files ----

namespace {

// Level 0 of a space binned from three contours, level 1 empty.
void TwoLevels(abnCNTSpc* S) {
    // The level record has three rows at level 0 and none at level 1, binned with the default
    // counts. So level 0 has count 3 and level 1 has count 0.
    m_CNTbinPyr(S, Dim(2, 40, 60));
    attCnt L[NLEVS];
    Make(&L[0], {kMid, {1.0f, 0.1f, kNaN, 0, 0, 0.99f}, {0.01f, 0.9f, 0.7f, 0.2f, 0.4f, 0.6f}});
    Make(&L[1], {});
    CNTBINidf(L, Dim(2, 40, 60), bnumCntUni(), bnumCntBiv(), S);
    d_CntAtt(L[0]);
    d_CntAtt(L[1]);
}

}  // namespace

TEST_F(CntBin, IndexRecordsRoundTrip) {
    abnCNTSpc S;
    TwoLevels(&S);
    std::string p = WriteWith("bin1d", [&](FILE* f) { w_CntBin1D(f, S.U[0]); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The univariate record is a 4-byte count followed by six 4-byte index columns of n entries
    // each. For n = 3, column c begins at 4 + 12c, so row 1 of a column sits 4 bytes further on.
    ASSERT_EQ(b.size(), 4u + 24u * 3);
    EXPECT_EQ(kt::I32At(b, 0), 3);
    EXPECT_EQ(kt::I32At(b, 4 + 4), 9);           // length index of contour 1
    EXPECT_EQ(kt::I32At(b, 4 + 12 * 2 + 4), -1);  // its orientation index
    EXPECT_EQ(kt::I32At(b, 4 + 12 * 5 + 4), 9);   // its blue index

    abnCntUni U;
    m_CntBin1D(&U, 3);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r_CntBin1D(f, &U);
    fclose(f);
    ASSERT_EQ(U.n, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(U.Len[i], S.U[0].Len[i]);
        EXPECT_EQ(U.Str[i], S.U[0].Str[i]);
        EXPECT_EQ(U.Ori[i], S.U[0].Ori[i]);
        EXPECT_EQ(U.R[i], S.U[0].R[i]);
        EXPECT_EQ(U.G[i], S.U[0].G[i]);
        EXPECT_EQ(U.B[i], S.U[0].B[i]);
    }
    d_CntBin1D(U);

    p = WriteWith("bin2d", [&](FILE* f) { w_CntBin2D(f, S.B[0]); });
    b = kt::ReadBytes(p);
    // The bivariate record is the count and then two columns, LS and LO. With 3 rows, LO begins at
    // 4 + 12.
    ASSERT_EQ(b.size(), 4u + 8u * 3);
    // LO of contour 1: Les 1.0 is bin 5 of the 6-bin table, no orientation is 8.
    EXPECT_EQ(kt::I32At(b, 4 + 12 + 4), 5 * 8 + 8);
    abnCntBiv V;
    m_CntBin2D(&V, 3);
    f = fopen_chk(p.c_str(), "rb", "test");
    r_CntBin2D(f, &V);
    fclose(f);
    ASSERT_EQ(V.n, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(V.LS[i], S.B[0].LS[i]);
        EXPECT_EQ(V.LO[i], S.B[0].LO[i]);
    }
    d_CntBin2D(V);
    d_CNTbinPyr(S);
}

TEST_F(CntBin, IndexReadersRefuseDamagedRecords) {
    abnCNTSpc S;
    TwoLevels(&S);
    const std::string p1 = WriteWith("r1", [&](FILE* f) { w_CntBin1D(f, S.U[0]); });
    const std::string p2 = WriteWith("r2", [&](FILE* f) { w_CntBin2D(f, S.B[0]); });
    const std::vector<uint8_t> b1 = kt::ReadBytes(p1), b2 = kt::ReadBytes(p2);
    // Each lambda writes the given bytes to a temporary file and reads them into a record of
    // capacity cap. The read either stops the run or leaves a filled record.
    auto read1 = [](const std::vector<uint8_t>& b, int cap) {
        std::string p = kt::TempPath("d1");
        kt::WriteBytes(p, b);
        abnCntUni U;
        m_CntBin1D(&U, cap);
        FILE* f = fopen_chk(p.c_str(), "rb", "test");
        r_CntBin1D(f, &U);
    };
    auto read2 = [](const std::vector<uint8_t>& b, int cap) {
        std::string p = kt::TempPath("d2");
        kt::WriteBytes(p, b);
        abnCntBiv V;
        m_CntBin2D(&V, cap);
        FILE* f = fopen_chk(p.c_str(), "rb", "test");
        r_CntBin2D(f, &V);
    };
    // A count above the capacity ends with status 255.
    EXPECT_STOP(read1(b1, 2), 255, "alloc 3>2, r_CntBin1D");
    EXPECT_STOP(read2(b2, 2), 255, "alloc 3>2, r_CntBin2D");

    struct Case {
        const char* name;
        bool biv;
        size_t at;
        int32_t v;
        const char* msg;
    };
    // Each offset is 4 + 12 x column + 4 x row in the three-row record. For example, 4 + 60 + 8 is
    // row 2 of the sixth (blue) column.
    const Case cases[] = {
        {"negative count", false, 0, -1, "r_CntBin1D: negative count -1"},
        {"length index 10", false, 4, 10, "length index 10 of row 0 not in 0..9"},
        {"straightness -1", false, 4 + 12, -1, "straightness index -1"},
        {"orientation 13", false, 4 + 24, 13, "orientation index 13"},
        {"orientation -2", false, 4 + 24, -2, "orientation index -2"},
        {"red 10", false, 4 + 36, 10, "red index 10"},
        {"blue -1", false, 4 + 60 + 8, -1, "blue index -1 of row 2"},
        {"negative biv count", true, 0, -5, "r_CntBin2D: negative count -5"},
        {"LS 120", true, 4, 120, "LS index 120"},
        {"LO 144", true, 4 + 12, 144, "LO index 144"},
        {"LO -2", true, 4 + 12, -2, "LO index -2"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.biv ? b2 : b1;
        kt::SetI32At(b, c.at, c.v);
        if (c.biv)
            EXPECT_STOP(read2(b, 3), 1, c.msg) << c.name;
        else
            EXPECT_STOP(read1(b, 3), 1, c.msg) << c.name;
    }
    // -1 stays allowed where it means "no sector".
    std::vector<uint8_t> b = b1;
    kt::SetI32At(b, 4 + 24, -1);
    read1(b, 3);
    b = b2;
    kt::SetI32At(b, 4 + 12, -1);
    read2(b, 3);
    // A short record stops at the read.
    b = b1;
    b.resize(b.size() - 2);
    EXPECT_STOP(read1(b, 3), 1, "r_CntBin1D");
    d_CNTbinPyr(S);
}

TEST_F(CntBin, SectionRoundTrip) {
    abnCNTSpc S;
    TwoLevels(&S);
    // At this save level the writer prints the level count and each level's univariate count.
    bDISPsave = 2;
    std::string p;
    std::string out = kt::CaptureStdout([&] { p = WriteWith("spc", [&](FILE* f) { w_CNTbinSpc(f, S); }); });
    EXPECT_EQ(out, "w_CNTbinSpc [nLev 2]     3     0 \n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Each level is written as its univariate record and then its bivariate one. So the bivariate
    // count of level 0 is at 4 + 76, and the univariate count of level 1 is at 4 + 76 + 28.
    ASSERT_EQ(b.size(), 116u);  // 4 + (4 + 72) + (4 + 24) + 4 + 4
    EXPECT_EQ(kt::I32At(b, 0), 2);
    EXPECT_EQ(kt::I32At(b, 4), 3);
    EXPECT_EQ(kt::I32At(b, 4 + 76), 3);
    EXPECT_EQ(kt::I32At(b, 4 + 76 + 28), 0);
    EXPECT_EQ(kt::I32At(b, 4 + 76 + 28 + 4), 0);

    abnCNTSpc R;
    // Three levels are allocated while the file holds two, so the reader sets nLev from the file.
    m_CNTbinPyr(&R, Dim(3, 40, 60));
    bDISPload = 2;
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    out = kt::CaptureStdout([&] { r_CNTbinSpc(f, &R); });
    fclose(f);
    EXPECT_EQ(out, "r_CNTbinSpc [nLev 2]    3     0 \n");
    EXPECT_EQ(R.nLev, 2);
    ASSERT_EQ(R.U[0].n, 3);
    EXPECT_EQ(R.B[1].n, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R.U[0].Ori[i], S.U[0].Ori[i]);
        EXPECT_EQ(R.B[0].LO[i], S.B[0].LO[i]);
    }
    // The level count lowered by the file does not shrink what is freed or
    // what a later read may fill.
    f = fopen_chk(p.c_str(), "rb", "test");
    r_CNTbinSpc(f, &R);
    fclose(f);
    d_CNTbinPyr(R);
    d_CNTbinPyr(S);
}

TEST_F(CntBin, SectionReaderRefusesLevelCounts) {
    abnCNTSpc S;
    TwoLevels(&S);
    const std::string p = WriteWith("spc", [&](FILE* f) { w_CNTbinSpc(f, S); });
    // The lambda overwrites the level count in the first four bytes, then reads the section into a
    // pyramid of the given number of levels.
    auto read = [&](int32_t nLev, int allocated) {
        std::vector<uint8_t> b = kt::ReadBytes(p);
        kt::SetI32At(b, 0, nLev);
        std::string q = kt::TempPath("lev");
        kt::WriteBytes(q, b);
        abnCNTSpc R;
        m_CNTbinPyr(&R, Dim(allocated, 40, 60));
        FILE* f = fopen_chk(q.c_str(), "rb", "test");
        r_CNTbinSpc(f, &R);
    };
    // A level count must lie in 0..10 and must not exceed the levels allocated in the pyramid
    // being read.
    EXPECT_STOP(read(-1, 2), 1, "r_CNTbinSpc: level count -1 not in 0..10");
    EXPECT_STOP(read(11, 2), 1, "r_CNTbinSpc: level count 11 not in 0..10");
    EXPECT_STOP(read(2, 1), 1, "r_CNTbinSpc: 2 levels in the file, 1 allocated");
    d_CNTbinPyr(S);
}

TEST_F(CntBin, WritersRefuseUnsetCounts) {
    abnCNTSpc S;
    m_CNTbinPyr(&S, Dim(1, 40, 60));  // allocated, never binned: counts -1
    EXPECT_STOP(WriteWith("w1", [&](FILE* f) { w_CntBin1D(f, S.U[0]); }), 1, "w_CntBin1D");
    EXPECT_STOP(WriteWith("w2", [&](FILE* f) { w_CNTbinSpc(f, S); }), 1, "w_CNTbinSpc");
    d_CNTbinPyr(S);
}

TEST_F(CntBin, ThreeTypeBinFile) {
    abnCNTSpc S;
    TwoLevels(&S);
    const std::string p = kt::TempPath("rre.bin");
    // The three sections are written back to back, each 116 bytes long as in SectionRoundTrip.
    std::string out = kt::CaptureStdout([&] { si_RREbinSpc(dimArchit(), S, S, S, p.c_str()); });
    EXPECT_EQ(out, "si_RREbinSpc " + p + "...\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 3u * 116);
    // Byte 116 is the level count of the second section, and 232 + 4 is the level-0 univariate
    // count of the third.
    EXPECT_EQ(kt::I32At(b, 116), 2);
    EXPECT_EQ(kt::I32At(b, 232 + 4), 3);

    // A refused section leaves the existing file as it was.
    abnCNTSpc bad = S;
    // A count of -1 counts as unset, so the writer refuses this section.
    bad.U[1].n = -1;
    EXPECT_STOP(si_RREbinSpc(dimArchit(), S, bad, S, p.c_str()), 1, "si_RREbinSpc");
    // The stop leaves the earlier file byte for byte as it was.
    EXPECT_EQ(kt::ReadBytes(p), b);
    EXPECT_STOP(si_RREbinSpc(dimArchit(), S, S, S, "/nonexistent-dir/x.bin"), 1,
                "file not openable");
    d_CNTbinPyr(S);
}
