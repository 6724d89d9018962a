// Figure bins and histograms: edge, octant and orientation-class binning,
// flat univariate and pair histograms, the spatial histogram, the figure
// histogram record and the refusals.
#include "D_SHAPE/Paar/Hist/PaarHist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "FileBytes.h"
#include "RsgRows.h"
#include "testutil/TestUtil.h"

using namespace shptest;

namespace {

// One figure: every Geom, Lage and Dicv attribute takes `all` except Les and
// AxV; the four Angs values, oriElo and the position.
struct Fig {
    // all fills every Geom, Lage and Dicv column, les and axv then override Les and AxV, and v and
    // h are the position.
    float all, les, axv;
    float dcH, dcV, agHo, agVt, ori;
    float v, h;
};

// Allocates cap rows and fills the first rows.size() of them, so cap must be at least that size.
void MakeFigLevel(attTtrg* A, const std::vector<Fig>& rows, int cap = 32) {
    m_TtrgAtt(A, cap);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Fig& r = rows[i];
        for (int c = 0; c < TTG_GEOM_N; ++c) A->Geom.F[c][i] = r.all;
        for (int c = 0; c < TTG_LAGE_N; ++c) A->Lage.F[c][i] = r.all;
        for (int c = 0; c < TTG_DICV_N; ++c) A->Dicv.F[c][i] = r.all;
        A->Geom.F[TTG_Les][i] = r.les;
        A->Lage.F[TTG_AxV][i] = r.axv;
        A->Angs.F[TTG_DcH][i] = r.dcH;
        A->Angs.F[TTG_DcV][i] = r.dcV;
        A->Angs.F[TTG_AgHo][i] = r.agHo;
        A->Angs.F[TTG_AgVt][i] = r.agVt;
        A->oriElo[i] = r.ori;
        A->Pos.V[i] = r.v;
        A->Pos.H[i] = r.h;
    }
    // The binners and the spatial histogram read nTtg, so a level left at -1 would not be counted.
    A->nTtg = A->Pos.nPos = (int)rows.size();
}

// Adds the first n counts of one histogram row.
int Sum(const int* h, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += h[i];
    return s;
}

// Figure 0: a parallel north-south pair (DcH and AgHo -0.1), Les 0.4 (bin 2),
// AxV 0.9 (bin 5), the rest 0.5 (bin 3); figure 1: no orientation, Wth-like
// values near the top; figure 2 of level 1: plain.
const std::vector<Fig> kLev0 = {
    {0.5f, 0.4f, 0.9f, -0.1f, 1.0f, -0.1f, 0.0f, 0.0f, 0.1f, 0.1f},
    {1.59f, 1.59f, 1.59f, 6.0f, kNaN, 0.5f, kNaN, kNaN, 0.1f, 0.9f}};
// 0.2 falls in bin 1 (0.16 to 0.33), and Les 0.1 falls in bin 0.
const std::vector<Fig> kLev1 = {{0.2f, 0.1f, 0.2f, 3.0f, 3.0f, 0.3f, 0.3f, 0.3f, 0.9f, 0.9f}};

// Builds two figure levels and a bin pyramid for 64 x 96 pixels, then bins every level. The
// destructor frees the bins before the figures.
struct Space {
    spcTTRG S;
    abnPAARSpc B;
    Space() {
        MakeFigLevel(&S.ATtg[0], kLev0);
        MakeFigLevel(&S.ATtg[1], kLev1);
        // nLev and nAllLev are both set, since the binner and the free each need a level count.
        S.nLev = S.nAllLev = 2;
        m_PAARbinPyr(&B, DimPyr(2, 64, 96));
        PAARBINidf(S, DimPyr(2, 64, 96), &B);
    }
    ~Space() {
        d_PAARbinPyr(B);
        d_TTRGspc(S);
    }
};

class PaarHist : public testing::Test {
  protected:
    Quiet quiet;
};

}  // namespace

TEST_F(PaarHist, EdgesAndCounts) {
    bedgPaarUni E;
    EXPECT_EQ(E.bInit, 0);
    EXPECT_EQ(E.N.nBinOri, 8);
    // Sets the edges and bInit; bin_PaarUni asserts on that flag.
    i_PaarBinEdg(&E);
    EXPECT_EQ(E.bInit, 1);
    // Seven edges make six bins. The first five are 0.17 wide from -0.01; the last runs from 0.84
    // to 1.6. The odd literals are the exact float values of the sums.
    const float want[7] = {-0.01f, 0.16f, 0.32999998f, 0.5f, 0.67f, 0.84000003f, 1.6f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(E.Edg[i], want[i]) << i;
    bnumPaarUni U;
    i_PaarBinUniKt(&U);
    // 35 attributes = 12 Geom + 7 Lage + 4 Angs + 12 Dicv; 210 = 35 x 6 bins.
    EXPECT_EQ(U.ntAtt, 35);
    EXPECT_EQ(U.nFuni, 210);
    bnumPaarBiv V;
    i_PaarBinBivKt(&V);
    // 324 = 9 attribute pairs x a 6 x 6 table.
    EXPECT_EQ(V.nFbiv, 324);
    abnPAARuni A;
    EXPECT_EQ(A.nBinOri, 8);
    EXPECT_EQ(A.nAll, -1);
    EXPECT_EQ(std::string(A.Dicv.lab[11], 6), "Rup   ");
    EXPECT_EQ(A.Angs.L[2], &A.Angs.F[2]);
}

TEST_F(PaarHist, BinningOfOneLevel) {
    Space X;
    const abnPAARuni& B = X.B.U[0];
    // n is the number of figures binned on level 0.
    EXPECT_EQ(B.n, 2);
    EXPECT_EQ(B.Geom.F[TTG_Les][0], 2);
    EXPECT_EQ(B.Lage.F[TTG_AxV][0], 5);
    EXPECT_EQ(B.Dicv.F[TTG_Rup][0], 3);
    EXPECT_EQ(B.Geom.F[TTG_Wth][1], 5);   // 1.59 is in the last bin, which ends at 1.6
    EXPECT_EQ(B.Angs.F[TTG_DcH][0], -1);  // parallel pair
    EXPECT_EQ(B.Angs.F[TTG_AgHo][0], 4);  // -0.1 falls into class 4
    // A DcV of 1.0 falls into octant 1.
    EXPECT_EQ(B.Angs.F[TTG_DcV][0], 1);
    EXPECT_EQ(B.Angs.F[TTG_DcH][1], 0);   // 6.0: the wrap of octant 0
    EXPECT_EQ(B.Angs.F[TTG_DcV][1], -1);
    // A NaN AgVt gets class 8, one past the six value bins.
    EXPECT_EQ(B.Angs.F[TTG_AgVt][1], 8);
    // Orientation 0 lands in the middle class: 4 of 8 here, 6 of 12 below. A NaN orientation gets
    // class 8 with eight classes but -1 with twelve.
    EXPECT_EQ(B.Ori[0], 4);
    EXPECT_EQ(B.Ori[1], 8);
    // The level-1 figure's DcH of 3.0 falls into octant 4.
    EXPECT_EQ(X.B.U[1].Angs.F[TTG_DcH][0], 4);

    attTtrg A;
    MakeFigLevel(&A, kLev0);
    bedgPaarUni E;
    i_PaarBinEdg(&E);
    // Only 8 or 12 orientation classes are accepted; 10 is refused below.
    E.N.nBinOri = 12;
    abnPAARuni T;
    m_PaarBinUni(&T, 2);
    bin_PaarUni(A, E, &T);
    EXPECT_EQ(T.nBinOri, 12);
    EXPECT_EQ(T.Ori[0], 6);
    EXPECT_EQ(T.Ori[1], -1);
    E.N.nBinOri = 10;
    EXPECT_STOP(bin_PaarUni(A, E, &T), 1, "bin_PaarUni: nOri 10 not impl.");
    E.N.nBinOri = 8;
    // 1.6 equals the top edge, so a value must lie strictly below it.
    A.Geom.F[TTG_Wth][1] = 1.6f;
    EXPECT_STOP(bin_PaarUni(A, E, &T), 1, "f_HistBixF \\(f_HistBixFtoUL. Paar Geom, Wth   \\): value 1.600");
    A.Geom.F[TTG_Wth][1] = 0.5f;
    // -0.02 lies below the first edge of -0.01.
    A.Dicv.F[TTG_Lef][0] = -0.02f;
    EXPECT_STOP(bin_PaarUni(A, E, &T), 1, "f_HistBixFtoUL. Paar Dicv, Lef");
    // T was allocated for 2 figures, so a count of 3 is refused.
    A.nTtg = 3;
    EXPECT_STOP(bin_PaarUni(A, E, &T), 1, "bin_PaarUni\\] exceeds alloc 3 > 2");
    // Default edges keep bInit 0, which trips the assertion.
    bedgPaarUni Unset;
    EXPECT_ABORT(bin_PaarUni(A, Unset, &T),
                 "Assertion `bin_PaarUni: edges nicht initialisiert: i_PaarBinEdg vergessen\\?' failed");
    d_PaarBinUni(T);
    d_TtrgAtt(A);
}

TEST_F(PaarHist, FlatHistograms) {
    Space X;
    hvllPAAR H;
    EXPECT_EQ(H.bAll, 0);
    // bAll stays 0 until m_PAARhvll runs, and the flattener asserts on it.
    EXPECT_ABORT(PAARHSBFLT(X.B, &H), "Assertion `PAARHSBFLT not allocated' failed");
    // The class count must be set before allocation; the spatial part gets 210 x 16 counts.
    i0_PaarHuni(&H.Huni, 8);
    m_PAARhvll(&H, 210 * 16);
    EXPECT_EQ(H.bAll, 1);
    PAARHSBFLT(X.B, &H);
    // Three figures over both levels each land in one of six bins, so every row sums to 3.
    for (int c = 0; c < TTG_GEOM_N; ++c) EXPECT_EQ(Sum(H.Huni.Geom.F[c], 6), 3) << c;
    for (int c = 0; c < TTG_DICV_N; ++c) EXPECT_EQ(Sum(H.Huni.Dicv.F[c], 6), 3) << c;
    // DcH: -1 of the parallel pair is counted nowhere; 0 and 4 once each.
    EXPECT_EQ(Sum(H.Huni.Angs.F[TTG_DcH], 16), 2);
    EXPECT_EQ(H.Huni.Angs.F[TTG_AgHo][4], 1);
    EXPECT_EQ(H.Huni.Angs.F[TTG_AgVt][8], 1);  // counted past the six that are used
    EXPECT_EQ(H.Huni.Ori[8], 1);
    // Ten orientation slots: class 4 and class 8 from level 0 and one class from the level-1
    // figure.
    EXPECT_EQ(Sum(H.Huni.Ori, 10), 3);
    // Each of the 9 pairs counts all three figures once in its 36 cells.
    for (int p = 0; p < PAARHBIVcomb; ++p) EXPECT_EQ(Sum(H.Hbiv.Hist + 36 * p, 36), 3) << p;
    // Les bin 2 with AxV bin 5: position 17 of pair 0; with Elo (0.5, bin 3)
    // position 3 x 36 + 6 x 2 + 3 of pair 3.
    EXPECT_EQ(H.Hbiv.Hist[17], 1);
    EXPECT_EQ(H.Hbiv.Hist[3 * 36 + 6 * 2 + 3], 1);
    // The second figure's values of 1.59 sit in bin 5 on both axes.
    EXPECT_EQ(H.Hbiv.Hist[8 * 36 + 6 * 5 + 5], 1);  // the second figure, High
    d_PAARhvll(H);

    // A histogram of 8 classes cannot count a row of 12.
    huniPaar W;
    i0_PaarHuni(&W, 8);
    m_PaarHuni(&W);
    // The class count is set back to 8 afterwards so the rest of the test sees the binning as
    // built.
    X.B.U[0].nBinOri = 12;
    EXPECT_STOP(hsb_PaarUni(X.B.U[0], &W), 1, "12 orientation classes binned, the histogram counts 8");
    X.B.U[0].nBinOri = 8;
    d_PaarHuni(W);
    huniPaar Z;
    // Without i0_PaarHuni nBinOri is never set, so the assertion fires.
    EXPECT_ABORT(hsb_PaarUni(X.B.U[0], &Z), "Assertion `hsb_PaarUni: nBinOri not set.' failed");
}

TEST_F(PaarHist, Allocation) {
    huniPaar H;
    // A default histogram's class count lies outside 8..24. After i0_PaarHuni(&H, 10) it is in
    // range but neither 8 nor 12.
    EXPECT_ABORT(m_PaarHuni(&H), "Assertion `m_PaarHuni: nBinOri not E \\[8,24\\] \\(i0_PaarHuni\\?\\)' failed");
    i0_PaarHuni(&H, 10);
    EXPECT_ABORT(m_PaarHuni(&H), "Assertion `m_PaarHuni: nBinOri not 8\\|\\|12.  \\(i0_PaarHuni\\?\\)' failed");
    hvllPAAR V;
    i0_PaarHuni(&V.Huni, 12);
    EXPECT_ABORT(m_PAARhvll(&V, 0), "Assertion `nBinSpaUni > 0' failed");
    abnPAARSpc S;
    m_PAARbinPyr(&S, DimPyr(2, 64, 96));
    EXPECT_EQ(S.nLev, 2);
    // Each level holds pixels / 16 rows: 6144 / 16 = 384 on level 0. Level 1 halves each side,
    // giving 1536 / 16 = 96.
    EXPECT_EQ(S.U[0].nAll, 64 * 96 / 16);
    EXPECT_EQ(S.U[1].nAll, 32 * 48 / 16);
    d_PAARbinPyr(S);
}

TEST_F(PaarHist, SpatialHistogramOverAFourByFourGrid) {
    Space X;
    dimGrid D;
    // 4 x 4 gives 16 cells, matching the 16 spatial blocks of 210 counts.
    i_GridDim(&D, 4, 4);
    ixsGrid G;
    m_Grid(&G, D, 8);
    hvllPAAR H;
    i0_PaarHuni(&H.Huni, 8);
    m_PAARhvll(&H, 3360);
    // Every count is set to 2 first. The sums below show the histogram is cleared before counting;
    // otherwise cell 0 would add 420.
    for (int i = 0; i < 3360; ++i) H.Hspa.Hist[i] = 2;
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { PAARHSBSPA(X.S.ATtg, X.B, 210, &G, &H); });
    bDISP = 0;
    EXPECT_EQ(out, "PAARHSBSPA [210 * 16 -> 3360]\n");
    const int* h = H.Hspa.Hist;
    // Cell 0: figure 0 of level 0; 35 attributes less the DcH of the parallel pair.
    EXPECT_EQ(Sum(h, 210), 34);
    EXPECT_EQ(h[2], 1);                              // Les bin 2
    // Attribute 12 is AxV, the first Lage column after the 12 Geom ones, so its bin 5 is at 12 x 6
    // + 5.
    EXPECT_EQ(h[12 * 6 + 5], 1);                     // AxV bin 5
    // Cell 3 (0.1, 0.9): figure 1; DcV -1 counted nowhere, AgVt class 8 not copied.
    EXPECT_EQ(Sum(h + 3 * 210, 210), 33);
    // Cell 15: the figure of level 1, all 35.
    EXPECT_EQ(Sum(h + 15 * 210, 210), 35);
    // 102 in all: every other cell is empty.
    EXPECT_EQ(Sum(h, 3360), 34 + 33 + 35);

    // One short, one over, and the size without cells are all refused; the length must be exactly
    // 210 x 16.
    for (int len : {3359, 3361, 210}) {
        SCOPED_TRACE(len);
        hvllPAAR W;
        i0_PaarHuni(&W.Huni, 8);
        m_PAARhvll(&W, len);
        EXPECT_STOP(PAARHSBSPA(X.S.ATtg, X.B, 210, &G, &W), 1,
                    ("ixTyp 3360 != ntBinSpat " + std::to_string(len)).c_str());
        d_PAARhvll(W);
    }
    ixsGrid Tiny;
    m_Grid(&Tiny, D, 1);
    // Level 0 holds 2 figures, but this grid allows 1 per cell.
    EXPECT_ABORT(PAARHSBSPA(X.S.ATtg, X.B, 210, &Tiny, &H), "Assertion `A.nTtg<=zG->nAllPerCell' failed");
    d_Grid(Tiny);
    d_PAARhvll(H);
    d_Grid(G);
}

TEST_F(PaarHist, HistogramRecord) {
    huniPaar H;
    i0_PaarHuni(&H, 8);
    m_PaarHuni(&H);
    int base = 0;
    // Each count is base + bin, with base stepping 10 per row: Geom rows start at 0, Lage at 120,
    // Angs at 190, Dicv at 230. A read-back value therefore names its row and bin.
    for (int** rows : {H.Geom.F, H.Lage.F, H.Angs.F, H.Dicv.F}) {
        // Row counts per table: Geom and Dicv 12, Lage 7, Angs 4.
        const int k = rows == H.Geom.F || rows == H.Dicv.F ? 12 : rows == H.Lage.F ? 7 : 4;
        for (int r = 0; r < k; ++r, base += 10)
            for (int i = 0; i < 6; ++i) rows[r][i] = base + i;
    }
    for (int i = 0; i < 10; ++i) H.Ori[i] = 900 + i;
    std::string p = kt::TempPath("paar.hst");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_PaarHuni(H, f);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Each rack is a one-byte row count, a four-byte column count, then rows x 6 x 4 bytes: 293 +
    // 173 + 101 + 293 = 860. The orientation part adds a four-byte class count and 8 x 4 bytes,
    // giving 896.
    ASSERT_EQ(b.size(), 896u);
    EXPECT_EQ(b[0], 12);
    EXPECT_EQ(I32At(b, 1), 6);
    const size_t lage = 5 + 12 * 24, angs = lage + 5 + 7 * 24, dicv = angs + 5 + 4 * 24;
    EXPECT_EQ(b[lage], 7);
    EXPECT_EQ(b[angs], 4);
    EXPECT_EQ(I32At(b, angs + 1), 6);               // only the first 6 of 16 counts
    EXPECT_EQ(I32At(b, angs + 5 + 24), 200);        // Angs row 1, count 0
    EXPECT_EQ(b[dicv], 12);
    const size_t ori = dicv + 5 + 12 * 24;
    EXPECT_EQ(I32At(b, ori), 8);
    EXPECT_EQ(I32At(b, ori + 4 + 4 * 7), 907);
    EXPECT_EQ(ori + 4 + 32, 896u);                  // the count of no orientation is not filed

    huniPaar R;
    // R is built with 12 classes; the read takes its class count of 8 from the file.
    i0_PaarHuni(&R, 12);
    m_PaarHuni(&R);
    R.Ori[8] = 55;
    f = OpenBytes(b, "paar_in.hst");
    r_PaarHuni(f, &R);
    fclose(f);
    EXPECT_EQ(R.nBinOri, 8);
    EXPECT_EQ(R.Geom.F[11][5], 115);
    EXPECT_EQ(R.Angs.F[3][5], 225);
    EXPECT_EQ(R.Dicv.F[0][0], 230);
    EXPECT_EQ(R.Ori[7], 907);
    EXPECT_EQ(R.Ori[8], 55);  // whatever the receiving histogram held

    struct Case {
        const char* name;
        size_t at;
        int v;
        bool byte;
        const char* msg;
    };
    const Case cases[] = {
        {"Geom with 11 rows", 0, 11, true, "Geom rack 11 x 6, expected 12 x 6"},
        {"Lage with 8 rows", lage, 8, true, "r_RackInt rows"},
        {"Angs rows of 16", angs + 1, 16, false, "r_RackInt cols"},
        {"Dicv rows of 5", dicv + 1, 5, false, "Dicv rack 12 x 5"},
        {"nBinOri 10", ori, 10, false, "nBinOri 10 not 8 or 12"},
        {"nBinOri above the allocation", ori, 12, false, "nBinOri 12 above the 8 allocated"},
    };
    huniPaar T;
    i0_PaarHuni(&T, 8);
    m_PaarHuni(&T);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages one field of a fresh copy of the good bytes: a byte row count or a
        // four-byte column or class count.
        std::vector<uint8_t> x = b;
        if (c.byte)
            x[c.at] = (uint8_t)c.v;
        else
            PutI32At(&x, c.at, c.v);
        FILE* g = OpenBytes(x, "paar_bad.hst");
        EXPECT_STOP(r_PaarHuni(g, &T), 1, c.msg);
        fclose(g);
    }
    d_PaarHuni(T);
    d_PaarHuni(R);
    d_PaarHuni(H);
}
