/*
 * Tests the flat and spatial contour histograms built from binned contour attributes, and the
 * binary records that store the flat ones. Helpers build binned univariate records (length,
 * straightness, orientation and three colours) and bivariate records (length-straightness and
 * length-orientation indices), and derive bin settings through i_CntBinUniKt and i_CntBinBivKt.
 * The fixture allocates one univariate and one bivariate histogram per test and silences display
 * output. Each test zeroes a histogram with its i_..Att call before counting into it. The spatial
 * tests build a two-level contour space, bin it with CNTBINidf and count one block per grid cell.
 */
#include "A_CONT/Hist/CntHistFromBin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Bin/CntBin.h"
#include "testutil/TestUtil.h"

namespace {

// A univariate index record with the given rows: length, straightness,
// orientation, red, green, blue index.
void MakeUni(abnCntUni* A, const std::vector<std::vector<int>>& rows) {
    int n = (int)rows.size();
    // Rows are allocated first and filled next; n is set last and is the number of rows the
    // accumulators walk.
    m_CntBin1D(A, n);
    for (int i = 0; i < n; ++i) {
        A->Len[i] = rows[i][0];
        A->Str[i] = rows[i][1];
        A->Ori[i] = rows[i][2];
        A->R[i] = rows[i][3];
        A->G[i] = rows[i][4];
        A->B[i] = rows[i][5];
    }
    A->n = n;
}

// Builds a bivariate index record: each pair is stored as a length-straightness index (LS) and a
// length-orientation index (LO).
void MakeBiv(abnCntBiv* A, const std::vector<std::pair<int, int>>& lsLo) {
    int n = (int)lsLo.size();
    m_CntBin2D(A, n);
    for (int i = 0; i < n; ++i) {
        A->LS[i] = lsLo[i].first;
        A->LO[i] = lsLo[i].second;
    }
    A->n = n;
}

// i_CntBinUniKt derives the totals from the four bin numbers, e.g. Uni(10, 8, 12, 10).nF1 is 10 +
// 8 + 12 + 3 × 10 = 60 counts per cell, as SpatialSize checks.
bnumCntUni Uni(int len, int str, int ori, int crm) {
    bnumCntUni N;
    N.len = len;
    N.str = str;
    N.ori = ori;
    N.crm = crm;
    i_CntBinUniKt(&N);
    return N;
}

// i_CntBinBivKt derives the product sizes, e.g. Biv(6, 5, 8) gives nLS 6 × 5 = 30 and nLO 6 × 8 =
// 48.
bnumCntBiv Biv(int len, int str, int ori) {
    bnumCntBiv N;
    N.len = len;
    N.str = str;
    N.ori = ori;
    i_CntBinBivKt(&N);
    return N;
}

std::vector<int> V(const int* h, int n) { return std::vector<int>(h, h + n); }

// Opens a temporary file for binary writing, lets w fill it and closes it with checks, returning
// the path for byte-level inspection.
std::string WriteWith(const char* name, const std::function<void(FILE*)>& w) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", name);
    w(f);
    fclose_chk(f, name);
    return p;
}

class CntHist : public testing::Test {
  protected:
    void SetUp() override {
        // Display flags are off so that captured output holds only what a test turns on itself.
        bDISP = 0;
        bDISPmem = 0;
        m_CntHuni(&H);
        m_CntHbiv(&B);
    }
    void TearDown() override {
        d_CntHuni(H);
        d_CntHbiv(B);
    }
    huniCnt H;
    hbivCnt B;
};

}  // namespace

TEST_F(CntHist, ZeroingCoversTheUsedBinsAndThirteenOrientations) {
    for (int i = 0; i < mxnbCntLen; ++i) H.Len[i] = 7;
    for (int i = 0; i < NHISTCNTORI; ++i) H.Ori[i] = 7;
    for (int i = 0; i < mxnbCntCrm; ++i) H.B[i] = 7;
    // With 6 length bins and 4 colour bins only those leading entries are zeroed, while all
    // thirteen orientation entries are cleared whatever the sector count; the 7s after them show
    // memory left alone.
    i_CntHuniAtt(Uni(6, 8, 8, 4), &H);
    EXPECT_EQ(V(H.Len, 10), (std::vector<int>{0, 0, 0, 0, 0, 0, 7, 7, 7, 7}));
    EXPECT_EQ(V(H.Ori, 14), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(V(H.B, 10), (std::vector<int>{0, 0, 0, 0, 7, 7, 7, 7, 7, 7}));
    for (int i = 0; i < mxnqCntLO; ++i) B.LO[i] = 7;
    // Biv(6, 5, 8) zeroes the 48 length-orientation entries, indices 0 to 47, and leaves index 48.
    i_CntHbivAtt(Biv(6, 5, 8), &B);
    EXPECT_EQ(B.LO[47], 0);
    EXPECT_EQ(B.LO[48], 7);
    // Bin numbers past the fixed histograms are refused before anything is zeroed.
    EXPECT_STOP(i_CntHuniAtt(Uni(11, 8, 8, 4), &H), 1, "i_CntHuniAtt: len 11 not in 0..10");
    // 10 × 16 = 160 length-orientation entries exceed the 144 the histogram holds, so the call
    // stops.
    EXPECT_STOP(i_CntHbivAtt(Biv(10, 5, 16), &B), 1, "i_CntHbivAtt: nLO 160 not in 0..144");
}

TEST_F(CntHist, FlatCountsAndSkips) {
    abnCntUni A;
    // Contour 2 has no orientation with 8 sectors (index 8); contour 3 with 12
    // sectors (index -1).
    MakeUni(&A, {{0, 1, 2, 3, 4, 5}, {9, 9, 11, 9, 9, 9}, {0, 1, 8, 3, 4, 5}, {0, 1, -1, 3, 4, 5}});
    i_CntHuniAtt(bnumCntUni(), &H);
    // Row 3 has orientation -1 and is skipped with a message; rows 0, 2 and 3 all have length 0,
    // which gives Len[0] = 3.
    std::string out = kt::CaptureStdout([&] { f_CntBinAcm1D(A, &H); });
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 11]"), std::string::npos) << out;
    EXPECT_EQ(V(H.Len, 10), (std::vector<int>{3, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(V(H.Str, 10), (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Orientations 2, 11 and 8 count once each; 8 is the no-orientation index for 8 sectors and is
    // counted like any other bin.
    EXPECT_EQ(V(H.Ori, 13), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(H.R[3], 3);
    EXPECT_EQ(H.G[4], 3);
    EXPECT_EQ(H.B[9], 1);

    // Selection: the listed rows only, in any order; orientation 12 is accepted.
    A.Ori[1] = 12;
    // Rows 1 and 0 in reverse order: Len[9] comes from row 1 and Len[0] from row 0.
    const int sel[] = {1, 0};
    i_CntHuniAtt(bnumCntUni(), &H);
    f_CntBinAcm1DSel(A, sel, 2, &H);
    EXPECT_EQ(V(H.Len, 10), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(H.Ori[12], 1);
    EXPECT_EQ(H.Ori[2], 1);
    // Row 3 alone, without re-zeroing, so Len[0] goes from 1 to 2 although its orientation is
    // skipped.
    const int selNaN[] = {3};
    out = kt::CaptureStdout([&] { f_CntBinAcm1DSel(A, selNaN, 1, &H); });
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=-1 [i=  0, ixSel=  3]"), std::string::npos) << out;
    EXPECT_EQ(H.Len[0], 2);  // the other attributes of a skipped orientation still count
    d_CntBin1D(A);
}

TEST_F(CntHist, BivariateCounts) {
    abnCntBiv A;
    // Row 2 has LO -1, which is skipped; rows 0 and 1 share LS 18.
    MakeBiv(&A, {{18, 28}, {18, 32}, {0, -1}, {29, 119}});
    i_CntHbivAtt(Biv(6, 5, 8), &B);
    std::string out = kt::CaptureStdout([&] { f_CntBinAcm2D(A, &B); });
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 200]"), std::string::npos);
    EXPECT_EQ(B.LS[18], 2);
    EXPECT_EQ(B.LS[0], 1);
    EXPECT_EQ(B.LO[28], 1);
    EXPECT_EQ(B.LO[32], 1);
    EXPECT_EQ(B.LO[119], 1);

    // Row 3 listed twice is counted twice.
    const int sel[] = {3, 3};
    // Re-zeroing for 10 × 12 LO entries clears the earlier counts, such as LO[28].
    i_CntHbivAtt(Biv(10, 5, 12), &B);
    f_CntBinAcm2DSel(A, sel, 2, &B);
    EXPECT_EQ(B.LS[29], 2);
    EXPECT_EQ(B.LO[119], 2);
    EXPECT_EQ(B.LO[28], 0);
    d_CntBin2D(A);
}

TEST_F(CntHist, FlatHistogramsOverLevels) {
    hvllCNT S;
    // m_CNThist allocates the flat histograms together with two spatial ones of 60 and 78 entries.
    m_CNThist(&S, 60, 78);
    abnCNTSpc X;
    X.nLev = 2;
    MakeUni(&X.U[0], {{1, 1, 1, 1, 1, 1}});
    MakeUni(&X.U[1], {{1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9}});
    MakeBiv(&X.B[0], {{5, 6}});
    MakeBiv(&X.B[1], {{5, 7}, {5, 6}});
    S.Huni.Len[1] = 99;  // stale counts are zeroed first
    bDISP = 1;
    // Counts are summed over both levels: length 1 appears once per level, giving Len[1] = 2, and
    // LS 5 three times.
    std::string out = kt::CaptureStdout([&] { CNTBinHflt(X, Uni(10, 10, 12, 10), Biv(6, 5, 8), &S); });
    EXPECT_EQ(out, "CNTBinHflti" "f.\n");
    EXPECT_EQ(V(S.Huni.Len, 10), (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(S.Huni.B[6], 1);
    EXPECT_EQ(S.Hbiv.LS[5], 3);
    EXPECT_EQ(S.Hbiv.LO[6], 2);
    EXPECT_EQ(S.S1.nBin, 60);
    EXPECT_EQ(S.S2.nBin, 78);
    for (int l = 0; l < 2; ++l) {
        d_CntBin1D(X.U[l]);
        d_CntBin2D(X.B[l]);
    }
    d_CNThist(S);
    // A spatial histogram of zero entries is refused.
    EXPECT_STOP(m_CNThist(&S, 0, 78), 1, "m_HistSpa: nBin=0");
}

TEST_F(CntHist, SelectionSetAllocation) {
    hfltCNT F;
    EXPECT_EQ(F.bAll, 0);
    // bAll is 0 on a fresh set and 1 once m_CNThflt has allocated its histograms.
    m_CNThflt(&F);
    EXPECT_EQ(F.bAll, 1);
    EXPECT_NE(F.Huni.Ori, nullptr);
    EXPECT_NE(F.Hbiv.LO, nullptr);
    d_CNThflt(F);
}

TEST_F(CntHist, UnivariateRecordRoundTrip) {
    bnumCntUni N = Uni(10, 8, 12, 10);
    for (int i = 0; i < 10; ++i) H.Len[i] = 100 + i;
    for (int i = 0; i < 8; ++i) H.Str[i] = 200 + i;
    for (int i = 0; i < 13; ++i) H.Ori[i] = 300 + i;
    for (int i = 0; i < 10; ++i) {
        H.R[i] = 400 + i;
        H.G[i] = 500 + i;
        H.B[i] = 600 + i;
    }
    const std::string p = WriteWith("hist", [&](FILE* f) { w_CntHist(H, N, f); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 256u);  // 16 + 4 x (10 + 8 + 12 + 30)
    // The header holds the four bin numbers len, str, ori and crm in that order.
    EXPECT_EQ(kt::I32At(b, 0), 10);
    EXPECT_EQ(kt::I32At(b, 4), 8);
    EXPECT_EQ(kt::I32At(b, 8), 12);
    EXPECT_EQ(kt::I32At(b, 12), 10);
    EXPECT_EQ(kt::I32At(b, 16 + 40), 200);        // first straightness count
    EXPECT_EQ(kt::I32At(b, 16 + 72 + 44), 311);   // last orientation count: 12 stored
    // The last int of the record is B[9], 600 + 9.
    EXPECT_EQ(kt::I32At(b, 252), 609);

    huniCnt R;
    m_CntHuni(&R);
    bnumCntUni M;
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    // The last argument 1 reads the colour histograms as well; the reader stops exactly at the end
    // of the 256 bytes.
    r_CntHist(f, &M, &R, 1);
    EXPECT_EQ(ftell(f), 256);
    fclose(f);
    EXPECT_EQ(M.len, 10);
    EXPECT_EQ(M.str, 8);
    EXPECT_EQ(M.ori, 12);
    EXPECT_EQ(M.crm, 10);
    EXPECT_EQ(V(R.Str, 8), V(H.Str, 8));
    EXPECT_EQ(V(R.Ori, 12), V(H.Ori, 12));
    EXPECT_EQ(V(R.B, 10), V(H.B, 10));

    // Without colours the file stays at the red histogram.
    huniCnt Z;
    m_CntHuni(&Z);
    f = fopen_chk(p.c_str(), "rb", "test");
    r_CntHist(f, &M, &Z, 0);
    // 16 header bytes plus 10 + 8 + 12 counts: the colour blocks are not read and Z.R keeps its
    // allocated value.
    EXPECT_EQ(ftell(f), 16 + 4 * 30);
    EXPECT_EQ(Z.R[0], 0);
    fclose(f);
    d_CntHuni(Z);
    d_CntHuni(R);
}

TEST_F(CntHist, UnivariateReaderRefusesBinCounts) {
    bnumCntUni N = Uni(10, 8, 12, 10);
    const std::string p = WriteWith("hist", [&](FILE* f) { w_CntHist(H, N, f); });
    struct Case {
        size_t at;
        int32_t v;
        const char* name;
    };
    // Each case overwrites one header int with a bin number out of range, too large or negative,
    // and the reader must stop on it.
    const Case cases[] = {{0, 11, "length 11"}, {4, 11, "straightness 11"}, {8, 13, "orientation 13"},
                          {12, 11, "colour 11"}, {0, -1, "negative length"}, {12, -3, "negative colour"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = kt::ReadBytes(p);
        kt::SetI32At(b, c.at, c.v);
        std::string q = kt::TempPath("bad");
        kt::WriteBytes(q, b);
        EXPECT_STOP(
            {
                bnumCntUni M;
                FILE* f = fopen_chk(q.c_str(), "rb", "test");
                r_CntHist(f, &M, &H, 1);
            },
            1, "r_CntHist.*count") << c.name;
    }
    // The writer refuses 13 orientation bins, the same setting the reader refuses in the cases
    // above.
    EXPECT_STOP(WriteWith("w", [&](FILE* f) { w_CntHist(H, Uni(10, 8, 13, 10), f); }), 1,
                "w_CntHist: ori 13");
}

TEST_F(CntHist, BivariateRecordRoundTrip) {
    bnumCntBiv N = Biv(6, 5, 8);
    for (int i = 0; i < 30; ++i) B.LS[i] = i;
    for (int i = 0; i < 48; ++i) B.LO[i] = 1000 + i;
    const std::string p = WriteWith("himd", [&](FILE* f) { w_CntHimd(B, N, f); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 320u);  // 8 + 4 x (30 + 48)
    EXPECT_EQ(kt::I32At(b, 0), 30);
    EXPECT_EQ(kt::I32At(b, 4), 48);
    // The LS block comes first, LS[29] at 8 + 4 × 29, and LO[0] follows at 8 + 120.
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 29), 29);
    EXPECT_EQ(kt::I32At(b, 8 + 120), 1000);

    hbivCnt R;
    m_CntHbiv(&R);
    bnumCntBiv M;
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r_CntHimd(f, &M, &R);
    fclose(f);
    EXPECT_EQ(M.nLS, 30);
    EXPECT_EQ(M.nLO, 48);
    EXPECT_EQ(M.len, 6);  // only the product fields are read
    EXPECT_EQ(V(R.LS, 30), V(B.LS, 30));
    EXPECT_EQ(V(R.LO, 48), V(B.LO, 48));

    // Product counts that are too large or negative in either header int stop the reader.
    for (auto c : {std::pair<size_t, int32_t>{0, 121}, {4, 145}, {0, -1}, {4, -1}}) {
        std::vector<uint8_t> d = b;
        kt::SetI32At(d, c.first, c.second);
        std::string q = kt::TempPath("badb");
        kt::WriteBytes(q, d);
        EXPECT_STOP(
            {
                FILE* g = fopen_chk(q.c_str(), "rb", "test");
                r_CntHimd(g, &M, &R);
            },
            1, "r_CntHimd.*count");
    }
    d_CntHbiv(R);
}

// ---- spatial histograms ----

namespace {

// A NaN orientation marks a contour without one.
const float kNaN = std::nanf("");

// One contour row: Les, Str, Ori, then vertical and horizontal position in that order.
struct Cnt {
    float les, str, ori, v, h;
};

// A contour level with the given rows (colour 0.55: bin 5 of 10).
void MakeLevel(attCnt* A, const std::vector<Cnt>& rows, int cap = 8) {
    m_CntAtt(A, cap);
    for (size_t i = 0; i < rows.size(); ++i) {
        A->Les[i] = rows[i].les;
        A->Str[i] = rows[i].str;
        A->Ori[i] = rows[i].ori;
        A->RGB.R[i] = A->RGB.G[i] = A->RGB.B[i] = 0.55f;
        A->Pos.V[i] = rows[i].v;
        A->Pos.H[i] = rows[i].h;
    }
    // Contour and position counts are both set to the number of rows.
    A->nCnt = A->Pos.nPos = (int)rows.size();
}

// A two-level contour space, binned.
struct Space {
    attCnt L[NLEVS];
    abnCNTSpc B;
    Space(const std::vector<Cnt>& l0, const std::vector<Cnt>& l1, bnumCntUni U, bnumCntBiv V) {
        MakeLevel(&L[0], l0);
        MakeLevel(&L[1], l1);
        for (int l = 0; l < 2; ++l) {
            // Each level gets room for 8 binned rows, the same capacity MakeLevel gives the
            // attributes.
            m_CntBin1D(&B.U[l], 8);
            m_CntBin2D(&B.B[l], 8);
        }
        B.nLev = 2;
        dimImgSpc D;
        D.nLev = 2;
        CNTBINidf(L, D, U, V, &B);
    }
    ~Space() {
        d_CntAtt(L[0]);
        d_CntAtt(L[1]);
        d_CNTbinPyr(B);
    }
};

// A grid of nV × nH cells whose cell lists hold perCell entries; the caller frees it with d_Grid.
ixsGrid Grid(int nV, int nH, int perCell = 8) {
    dimGrid D;
    i_GridDim(&D, nV, nH);
    ixsGrid G;
    m_Grid(&G, D, perCell);
    return G;
}

}  // namespace

TEST_F(CntHist, SpatialSize) {
    ixsGrid G = Grid(4, 4);
    // 60 counts per cell × 16 cells = 960.
    EXPECT_EQ(i_CntBinSp1Kt(Uni(10, 8, 12, 10).nF1, G), 960);
    bDISP = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { i_CntBinSp1Kt(60, G); }), "nS1 960 (= 60*16)\n");
    bDISP = 0;
    EXPECT_STOP(i_CntBinSp1Kt(0, G), 1, "i_CntBinSp1Kt: nBinF1<1.");
    // A default grid has no cells.
    ixsGrid none;
    EXPECT_STOP(i_CntBinSp1Kt(60, none), 1, "i_CntBinSp1Kt: nCells<1.");
    d_Grid(G);
}

TEST_F(CntHist, SpatialUnivariateBlocks) {
    // 8 orientation sectors: contour 2 has none (index 8), which the flat
    // histogram counts and the spatial block leaves out.
    bnumCntUni N = Uni(10, 8, 8, 10);  // nF1 56
    Space S({{0.3f, 0.5f, 0.0f, 0.1f, 0.1f}, {1.0f, 1.0f, 0.7f, 0.9f, 0.9f}, {0.3f, 0.5f, kNaN, 0.1f, 0.1f}},
            {{0.3f, 0.0f, 0.0f, 0.2f, 0.2f}}, N, Biv(6, 5, 8));
    ixsGrid G = Grid(4, 4);
    hvllCNT H;
    // 56 counts per cell × 16 cells = 896 for the univariate blocks; the bivariate size is not
    // used here.
    m_CNThist(&H, 56 * 16, 78 * 16);
    for (int i = 0; i < H.S1.nBin; ++i) H.S1.Hist[i] = 5;  // stale counts are zeroed
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { CNTBinHsp1D(S.L, S.B, N, &G, &H); });
    EXPECT_EQ(out, "nS1 896 (= 56*16)\nCNTBinHsp1D [56*16->896]\n");
    // Within each 56-entry block: Len 0..9, Str 10..17, Ori 18..25, R 26..35, G 36..45, B 46..55.
    const int* h = H.S1.Hist;
    // Cell 0 (block 0): three contours over both levels, Les 0.3 in bin 5.
    EXPECT_EQ(h[5], 3);
    EXPECT_EQ(h[10 + 4], 2);      // Str 0.5 in bin 4 of 8
    EXPECT_EQ(h[10 + 0], 1);      // Str 0.0 of level 1
    EXPECT_EQ(h[18 + 4], 2);      // Ori 0 in sector 4 of 8; the NaN row is not in the block
    int oriSum = 0;
    for (int k = 0; k < 8; ++k) oriSum += h[18 + k];
    EXPECT_EQ(oriSum, 2);
    EXPECT_EQ(h[26 + 5], 3);      // red
    EXPECT_EQ(h[46 + 5], 3);      // blue
    // Cell 15 (the last block): contour 1 of level 0.
    const int* c15 = h + 15 * 56;
    // Les 1.0 falls in the last length bin, 9, and Str 1.0 in the last of 8, index 10 + 7.
    EXPECT_EQ(c15[9], 1);
    EXPECT_EQ(c15[10 + 7], 1);
    EXPECT_EQ(c15[18 + 6], 1);   // 0.7 lies in sector 6 of 8 ([0.589, 0.9817))
    int total = 0;
    for (int i = 0; i < H.S1.nBin; ++i) total += h[i];
    EXPECT_EQ(total, 4 * 6 - 1);  // six counts per contour, less the orientation of the NaN row
    d_CNThist(H);
    d_Grid(G);
}

TEST_F(CntHist, SpatialBivariateBlocks) {
    bnumCntBiv V = Biv(6, 5, 8);  // nLO 48, nLS 30
    Space S({{0.3f, 0.8f, 0.0f, 0.5f, 0.5f}}, {{0.3f, 0.8f, kNaN, 0.5f, 0.5f}}, bnumCntUni(), V);
    ixsGrid G = Grid(3, 3);
    hvllCNT H;
    // 78 = 48 LO + 30 LS entries per cell, over 9 cells.
    m_CNThist(&H, 62 * 9, 78 * 9);
    // Both contours sit at (0.5, 0.5), which the test reads back from cell 4, the centre of a 3 ×
    // 3 grid.
    CNTBinHsp2D(S.L, S.B, V, &G, &H);
    const int* c4 = H.S2.Hist + 4 * 78;  // the centre cell
    // The LO index is length bin × 8 + orientation sector, here 3 × 8 + 4 = 28.
    EXPECT_EQ(c4[3 * 8 + 4], 1);         // LO first
    EXPECT_EQ(c4[3 * 8 + 8], 1);         // LO of the NaN orientation: len x 8 + 8
    // The LS index 3 × 5 + 3 = 18 is offset by the 48 LO entries; both contours share it, so it
    // counts 2.
    EXPECT_EQ(c4[48 + 3 * 5 + 3], 2);    // then LS
    int total = 0;
    for (int i = 0; i < H.S2.nBin; ++i) total += H.S2.Hist[i];
    EXPECT_EQ(total, 4);
    d_CNThist(H);
    d_Grid(G);
}

TEST_F(CntHist, SpatialSizeChecks) {
    bnumCntUni N = Uni(10, 8, 12, 10);
    Space S({{0.3f, 0.5f, 0.0f, 0.1f, 0.1f}}, {}, N, Biv(6, 5, 8));
    ixsGrid G = Grid(4, 4);
    // Too small: refused before any count is written.
    hvllCNT Small;
    // One entry short of 60 × 16 = 960 and of 78 × 16 = 1248.
    m_CNThist(&Small, 959, 78 * 16 - 1);
    EXPECT_STOP(CNTBinHsp1D(S.L, S.B, N, &G, &Small), 1,
                "CNTBinHsp1D: 16 cells x 60 counts exceed the spatial histogram of 959");
    EXPECT_STOP(CNTBinHsp2D(S.L, S.B, Biv(6, 5, 8), &G, &Small), 1,
                "CNTBinHsp2D: 16 cells x 78 counts exceed the spatial histogram of 1247");
    d_CNThist(Small);
    // A total that disagrees with the blocks stops at the position check.
    bnumCntUni stale = N;
    // nF1 61 sizes 61 × 16 = 976 entries while the blocks add up to 960.
    stale.nF1 = 61;
    hvllCNT Big;
    m_CNThist(&Big, 61 * 16, 78 * 16);
    EXPECT_STOP(CNTBinHsp1D(S.L, S.B, stale, &G, &Big), 1, "ixTyp 960 != ntBinSpat 976");
    // A level with more contours than a cell list holds fails the assertion.
    ixsGrid Tiny = Grid(2, 2, 0);
    EXPECT_ABORT(CNTBinHsp1D(S.L, S.B, N, &Tiny, &Big), "Assertion `A.nCnt<=zG->nAllPerCell' failed");
    d_CNThist(Big);
    d_Grid(Tiny);
    d_Grid(G);
}
