// Radial-signature histograms: flat and selection accumulation, the spatial
// histograms over a grid, counting straight from the attributes, the
// histogram records on disk and their refusals, the size checks.
#include "D_SHAPE/RadSig/Hist/RsgHistFromBin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Bin/RsgBin.h"
#include "FileBytes.h"
#include "RsgRows.h"
#include "testutil/TestUtil.h"

using namespace shptest;

namespace {

// Adds the first n counts of a histogram row, so a test can check totals without naming the bin
// that holds them; n must not pass the row's length.
int Sum(const int* h, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += h[i];
    return s;
}

// A signature space of three levels (the last empty), binned with the
// default counts: level 0 one signature without orientation at (0.1, 0.1),
// level 1 one at (0.1, 0.1) and one at (0.9, 0.9).
struct Binned {
    spcRSG S;
    abnRSGSpc B;
    bnumRsgUni NU;
    bnumRsgBiv NB;
    // The default bin counts come from i_RsgBinUniKt and i_RsgBinBivKt, and the pyramid is
    // allocated with the same DimPyr it is filled with. Level 2 stays empty, so the flat totals
    // below are three signatures: one from level 0 and two from level 1.
    Binned() {
        MakeRsgLevel(&S.ARsg[0], {{0.3f, 0.2f, 0.6f, kNaN, 0.9f, 0.55f, 0.1f, 0.1f}});
        MakeRsgLevel(&S.ARsg[1], {{0.3f, 0.2f, 0.6f, 0.0f, 0.9f, 0.55f, 0.1f, 0.1f},
                                  {0.05f, 0.7f, 0.1f, 0.0f, 0.0f, 0.1f, 0.9f, 0.9f, 0.05f}});
        MakeRsgLevel(&S.ARsg[2], {});
        S.nLev = S.nAllLev = 3;
        i_RsgBinUniKt(&NU);
        i_RsgBinBivKt(&NB);
        m_RSGbinPyr(&B, DimPyr(3, 40, 60));
        RSGBINidf(S, DimPyr(3, 40, 60), NU, NB, &B);
    }
    ~Binned() {
        d_RSGbinPyr(B);
        d_RSGpyr(S);
    }
};

class RsgHist : public testing::Test {
  protected:
    Quiet quiet;
};

}  // namespace

TEST_F(RsgHist, FlatHistogramsOfAnImage) {
    Binned X;
    hensRSG H;
    // 1856 is 116 univariate counts times the 16 cells of a 4 by 4 grid, and 2400 is the bivariate
    // spatial size i_RsgHspa2Nbin gives for 16 cells.
    m_RSGhist(&H, 1856, 2400);
    // Every level's bin indices are added into the flat Huni and Hbiv, so each attribute row sums
    // to 3.
    RSGBINHFLT(X.B, X.NU, X.NB, &H);
    EXPECT_EQ(Sum(H.Huni.rds, 10), 3);
    EXPECT_EQ(H.Huni.rds[3], 2);
    // With the default 8 sectors, a signature without orientation has index 8 and lands in a ninth
    // count.
    EXPECT_EQ(H.Huni.ori[8], 1);  // no orientation: count 8 of the flat histogram
    EXPECT_EQ(H.Huni.ori[4], 2);
    EXPECT_EQ(Sum(H.Huni.gap5, 8), 3);
    EXPECT_EQ(Sum(H.Hbiv.RO, 54), 3);
    // Row 0 of level 0 has rds bin 3 and orientation index 8 with 9 orientation bins: RO = 9 x 3 +
    // 8 = 35, and REO = 54 x 3 + 9 x 1 + 8 = 179.
    EXPECT_EQ(H.Hbiv.RO[35], 1);
    EXPECT_EQ(H.Hbiv.REO[179], 1);
    // Accumulating a whole image fills R1..R5, which the selection accumulation at 695 leaves
    // untouched.
    EXPECT_EQ(Sum(H.Hbiv.R1, 30), 3);  // the image histograms count R1..R5
    EXPECT_EQ(Sum(H.Hbiv.R5, 30), 3);
    d_RSGhist(H);
}

TEST_F(RsgHist, SelectionCountsWhatTheBinFileKeeps) {
    Binned X;
    hfltRSG F;
    // -1 marks a record that m_RSGhflt has not yet allocated.
    EXPECT_EQ(F.nDsc, -1);
    m_RSGhflt(&F);
    // These calls set the bin counts and clear the counts. The reuse at 740 and 848 depends on
    // that, since otherwise the earlier counts would add up.
    i_RsgHistAtt(X.NU, &F.Huni);
    i_RsgHbivAtt(X.NB, &F.Hbiv);
    // Index 1 picks the second signature of level 1. A last argument of 0 counts rds through aRad
    // and RO, RE, RC and REO; 1 adds the gaps and RV as well.
    const int sel[1] = {1};
    f_RsgBinAcm1DSel(X.B.U[1], sel, 1, &F.Huni, 0);
    f_RsgBinAcm2DSel(X.B.B[1], sel, 1, &F.Hbiv, 0);
    EXPECT_EQ(Sum(F.Huni.rds, 10), 1);
    EXPECT_EQ(Sum(F.Huni.B, 10), 1);
    EXPECT_EQ(Sum(F.Huni.aRad, 8), 1);
    EXPECT_EQ(Sum(F.Huni.gap1, 8), 0);
    EXPECT_EQ(Sum(F.Hbiv.RO, 54), 1);
    EXPECT_EQ(Sum(F.Hbiv.RE, 36), 1);
    EXPECT_EQ(Sum(F.Hbiv.RC, 24), 1);
    EXPECT_EQ(Sum(F.Hbiv.REO, 324), 1);
    EXPECT_EQ(Sum(F.Hbiv.RV, 36), 0);
    EXPECT_EQ(Sum(F.Hbiv.R1, 30), 0);
    f_RsgBinAcm1DSel(X.B.U[1], sel, 1, &F.Huni, 1);
    f_RsgBinAcm2DSel(X.B.B[1], sel, 1, &F.Hbiv, 1);
    EXPECT_EQ(Sum(F.Huni.gap1, 8), 1);
    EXPECT_EQ(Sum(F.Hbiv.RV, 36), 1);
    EXPECT_EQ(Sum(F.Hbiv.R1, 30), 0);  // never added by a selection
    d_RSGhflt(F);
}

TEST_F(RsgHist, OutOfRangeIndicesAreSkipped) {
    // 12 sectors: no orientation gives -1 in RO and REO, counted nowhere.
    bnumRsgUni NU;
    // 12 sectors here with 13 bivariate orientation bins. i_RsgBinBivKt keeps ori and builds the
    // pair sizes from it, so RO = 13 x rds bin + orientation bin.
    NU.ori = 12;
    bnumRsgBiv NB;
    NB.ori = 13;
    i_RsgBinBivKt(&NB);
    attRsg A;
    MakeRsgLevel(&A, {{0.3f, 0.2f, 0.6f, kNaN, 0.9f, 0.55f, 0.1f, 0.1f},
                      {0.3f, 0.2f, 0.6f, 0.0f, 0.9f, 0.55f, 0.1f, 0.1f}});
    bedgRsgUni EU;
    i_RsgBinEdg(NU, &EU);
    bedgRsgBiv EB;
    i_RsgBivEdg(NB, &EB);
    abnRsgUni U;
    abnRsgBiv B;
    m_RsgBin1D(&U, 4);
    m_RsgBin2D(&B, 4);
    f_RsgBinIdf1D(A, EU, &U);
    f_RsgBinIdf2D(A, EB, &B);
    // 300 and 256 both lie beyond the last valid index 255. 256 is the first value past the limit.
    B.RE[1] = 300;  // as a damaged bin file may hold it
    B.RC[1] = 256;
    huniRsg HU;
    hbivRsg HB;
    m_RsgHist(&HU);
    m_RsgHbiv(&HB);
    i_RsgHistAtt(NU, &HU);
    i_RsgHbivAtt(NB, &HB);
    std::string out = kt::CaptureStdout([&] {
        f_RsgBinAcm1D(U, &HU);
        f_RsgBinAcm2D(B, &HB);
    });
    // The -1 orientation of row 0 is skipped with a message, so only row 1 is counted in the
    // univariate, RO and REO histograms.
    EXPECT_EQ(Sum(HU.ori, 13), 1);
    EXPECT_EQ(Sum(HB.RO, 256), 1);
    EXPECT_EQ(Sum(HB.REO, 1000), 1);
    EXPECT_EQ(Sum(HB.RE, 256), 1);
    EXPECT_EQ(Sum(HB.RC, 256), 1);
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 12]"), std::string::npos);
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=300 [lim 255]"), std::string::npos);
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=256 [lim 255]"), std::string::npos);
    const int sel[2] = {0, 1};
    i_RsgHbivAtt(NB, &HB);
    // The selection path skips the same out-of-range indices and reports them under its own name.
    out = kt::CaptureStdout([&] { f_RsgBinAcm2DSel(B, sel, 2, &HB, 1); });
    EXPECT_EQ(Sum(HB.RE, 256), 1);
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=300"), std::string::npos);
    d_RsgHbiv(HB);
    d_RsgHist(HU);
    d_RsgBin2D(B);
    d_RsgBin1D(U);
    d_RsgAtt(A);
}

TEST_F(RsgHist, SpatialHistogramsOverAFourByFourGrid) {
    Binned X;
    dimGrid D;
    // 4 by 4 gives 16 cells. The 8 is how many signatures one cell may hold; level 1 holds two,
    // which is more than the Tiny grid at 806 allows.
    i_GridDim(&D, 4, 4);
    ixsGrid G;
    m_Grid(&G, D, 8);
    hensRSG H;
    m_RSGhist(&H, 1856, 2400);
    for (int i = 0; i < 1856; ++i) H.S1.Hist[i] = 5;
    bnumRsgSp2 N2;
    // 2400 / 16 = 150 per cell, which is RO 54 + RE 36 + RC 24 + RV 36. REO and R1..R5 are not
    // part of the spatial histogram, so each signature adds 4 counts per cell.
    i_RsgHspa2Nbin(X.NB, G.nCells, &N2);
    EXPECT_EQ(N2.nBin, 2400);
    // bDISP switches on the progress lines captured below, and it is reset right after the
    // capture.
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] {
        RSGBINHSPA1D(X.S, X.B, X.NU, &G, &H);
        RSGBINHSPA2D(X.S, X.B, X.NB, N2, &G, &H);
    });
    bDISP = 0;
    EXPECT_EQ(out, "RSGBINHSPA1D [116*16->1856]\nRSGBINHSPA2D [624*16->2400]\n");
    const int* s1 = H.S1.Hist;
    // Cell 0 holds the signature of level 0 and the first of level 1.
    EXPECT_EQ(s1[3], 2);                 // rds bin 3
    // 30 is where orientation starts in a cell, after 10 rds, 10 elo and 10 cir counts.
    EXPECT_EQ(Sum(s1 + 30, 8), 1);       // the orientation without sector is not copied
    EXPECT_EQ(s1[30 + 4], 1);
    // Each signature adds 13 counts, one per univariate attribute. The one without orientation
    // adds 12, so cell 0 holds 25.
    EXPECT_EQ(Sum(s1, 116), 2 * 13 - 1);
    EXPECT_EQ(Sum(s1 + 15 * 116, 116), 13);  // cell 15: the second of level 1
    EXPECT_EQ(Sum(s1, 1856), 3 * 13 - 1);    // the 5s were zeroed first
    const int* s2 = H.S2.Hist;
    // The spatial RO index equals the flat one: 9 x 3 + 8 for level 0 and 9 x 3 + 4 for row 0 of
    // level 1.
    EXPECT_EQ(s2[35], 1);                // RO of the level-0 signature
    EXPECT_EQ(s2[31], 1);                // RO of the first of level 1
    EXPECT_EQ(s2[54 + 19], 2);           // RE
    // RV starts after RO, RE and RC (54 + 36 + 24), and its index is 6 x 3 + 5 = 23.
    EXPECT_EQ(s2[54 + 36 + 24 + 23], 2);  // RV
    EXPECT_EQ(Sum(s2, 150), 8);
    EXPECT_EQ(Sum(s2 + 15 * 150, 150), 4);
    EXPECT_EQ(Sum(s2, 2400), 12);

    // Straight from the attributes, the same univariate counts.
    bedgRsgUni EU;
    i_RsgBinEdg(X.NU, &EU);
    std::vector<int> direct(1856, 0);
    huniRsg W;
    m_RsgHist(&W);
    // Counting each level straight from its attributes and edges must match the copy built from
    // the bin indices, count by count.
    for (int l = 0; l < 3; ++l) f_RsgHistSpa(X.S.ARsg[l], &G, X.NU, EU, &W, direct.data(), 1856);
    for (int i = 0; i < 1856; ++i) ASSERT_EQ(direct[i], s1[i]) << i;
    d_RsgHist(W);

    // Sizes that do not fit stop before anything is written.
    hensRSG Small;
    m_RSGhist(&Small, 1855, 2400);
    // One count short of 1856 stops the run before anything is written.
    EXPECT_STOP(RSGBINHSPA1D(X.S, X.B, X.NU, &G, &Small), 1, "1856 counts exceed the spatial histogram of 1855");
    // A bin total that differs from the size derived from NB and the grid aborts.
    N2.nBin = 2401;
    hensRSG Big;
    m_RSGhist(&Big, 1856, 2401);
    EXPECT_ABORT(RSGBINHSPA2D(X.S, X.B, X.NB, N2, &G, &Big), "Assertion `f_RsgBinSpa2D: ix ~= nBinSpaExp' failed");
    ixsGrid Tiny;
    m_Grid(&Tiny, D, 1);
    EXPECT_ABORT(RSGBINHSPA1D(X.S, X.B, X.NU, &Tiny, &H), "Assertion `A.nRsg<=zG->nAllPerCell' failed");
    d_Grid(Tiny);
    d_RSGhist(Big);
    d_RSGhist(Small);
    d_RSGhist(H);
    d_Grid(G);
}

TEST_F(RsgHist, CountingStraightFromTheAttributes) {
    Binned X;
    bedgRsgUni EU;
    i_RsgBinEdg(X.NU, &EU);
    bedgRsgBiv EB;
    i_RsgBivEdg(X.NB, &EB);
    huniRsg A, B;
    hbivRsg C, D;
    m_RsgHist(&A);
    m_RsgHist(&B);
    m_RsgHbiv(&C);
    m_RsgHbiv(&D);
    i_RsgHistAtt(X.NU, &A);
    i_RsgHistAtt(X.NU, &B);
    i_RsgHbivAtt(X.NB, &C);
    i_RsgHbivAtt(X.NB, &D);
    // Levels 0 and 1 only, since level 2 holds no signatures.
    for (int l = 0; l < 2; ++l) {
        f_RsgHist(X.S.ARsg[l], EU, &A);
        f_RsgBinAcm1D(X.B.U[l], &B);
        f_RsgHbiv(X.S.ARsg[l], EB, &C);
        f_RsgBinAcm2D(X.B.B[l], &D);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(A.rds[i], B.rds[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(A.ori[i], B.ori[i]) << i;
    // Unlike the flat accumulation from bins at 660, counting from attributes leaves a missing
    // orientation out entirely.
    EXPECT_EQ(A.ori[8], 0);  // no orientation is counted nowhere here
    for (int i = 0; i < 8; ++i) EXPECT_EQ(A.gap3[i], B.gap3[i]) << i;
    for (int i = 0; i < 54; ++i) EXPECT_EQ(C.RO[i], D.RO[i]) << i;
    for (int i = 0; i < 324; ++i) EXPECT_EQ(C.REO[i], D.REO[i]) << i;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(C.R4[i], D.R4[i]) << i;

    // A value in no bin is left out instead of stopping the run.
    attRsg Out;
    // rds 2.5 lies above the last univariate edge 2.0. The other attributes of the row are still
    // counted.
    MakeRsgLevel(&Out, {{2.5f, 0.2f, 0.6f, 0.0f, 0.9f, 0.55f, 0.1f, 0.1f}});
    i_RsgHistAtt(X.NU, &A);
    f_RsgHist(Out, EU, &A);
    EXPECT_EQ(Sum(A.rds, 10), 0);
    EXPECT_EQ(Sum(A.elo, 10), 1);
    const unsigned char sel[1] = {0};
    i_RsgHistAtt(X.NU, &A);
    // Here the selection is one flag per signature, and a 0 leaves the only signature out.
    f_RsgHistSel(Out, EU, sel, 1, &A);
    EXPECT_EQ(Sum(A.elo, 10), 0);
    d_RsgAtt(Out);

    // Only 8 or 12 sectors are handled, so 10 stops all three counting functions.
    EU.Nbin.ori = 10;
    EXPECT_STOP(f_RsgHist(X.S.ARsg[0], EU, &A), 1, "f_RsgHist: nOri 10 not impl.");
    EXPECT_STOP(f_RsgHistSel(X.S.ARsg[0], EU, sel, 1, &A), 1, "f_RsgHistSel: 10. not imp.");
    EB.Nbin.ori = 10;
    EXPECT_STOP(f_RsgHbiv(X.S.ARsg[0], EB, &C), 1, "f_RsgHbiv: nOri=10 not impl.");
    bedgRsgBiv Unset;
    EXPECT_ABORT(f_RsgHbiv(X.S.ARsg[0], Unset, &C), "Assertion `f_RsgHbiv: i_RsgHbivEdg vergessen\\?' failed");
    d_RsgHbiv(D);
    d_RsgHbiv(C);
    d_RsgHist(B);
    d_RsgHist(A);
}

TEST_F(RsgHist, SizeChecks) {
    hensRSG H;
    // 100000 is the largest size accepted for either part, and one more stops.
    m_RSGhist(&H, 100000, 100000);
    EXPECT_EQ(H.S1.nBin, 100000);
    d_RSGhist(H);
    struct Case {
        int s1, s2;
        const char* msg;
    };
    const Case cases[] = {
        {100001, 10, "m_RSGhist: nBinS1=100001. zu gross!\\?"},
        {10, 100001, "m_RSGhist: nBinS2=100001. zu gross!\\?"},
        {0, 10, "m_RSGhist: nBinS1=0  i0_Grid/i_DescHist\\?"},
        {100001, 0, "m_RSGhist: nBinS2=0  i0_Grid/i_DescHist\\?"},  // checked before the sizes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        hensRSG T;
        EXPECT_STOP(m_RSGhist(&T, c.s1, c.s2), 1, c.msg);
    }
    bnumRsgUni N;
    N.ori = 10;
    huniRsg U;
    m_RsgHist(&U);
    EXPECT_STOP(i_RsgHistAtt(N, &U), 1, "i_RsgHistAtt: nOri 10 not impl.");
    N.ori = 8;
    N.elo = 17;
    // Each count row holds 16 entries, as the filling at 929 uses, so 17 elo bins are refused.
    EXPECT_STOP(i_RsgHistAtt(N, &U), 1, "bin count 17");
    d_RsgHist(U);
}

namespace {

// Writes the bivariate record when B is given and the univariate one otherwise, then returns the
// file's bytes.
std::vector<uint8_t> WriteHist(const huniRsg& U, const bnumRsgUni& N, const hbivRsg* B,
                               const bnumRsgBiv* NB, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    if (B)
        w_RsgHimd(*B, *NB, f);
    else
        w_RsgHist(U, N, f);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}

}  // namespace

TEST_F(RsgHist, HistogramRecordsRoundTrip) {
    bnumRsgUni N;
    bnumRsgBiv NB;
    i_RsgBinBivKt(&NB);
    huniRsg U;
    hbivRsg B;
    m_RsgHist(&U);
    m_RsgHbiv(&B);
    int* rows[13] = {U.rds, U.elo, U.cir, U.ori, U.R, U.G, U.B,
                     U.aRad, U.gap1, U.gap2, U.gap3, U.gap4, U.gap5};
    for (int r = 0; r < 13; ++r)
        for (int i = 0; i < 16; ++i) rows[r][i] = 100 * r + i;
    int* pairs[10] = {B.RO, B.RE, B.RC, B.RV, B.R1, B.R2, B.R3, B.R4, B.R5, B.REO};
    for (int p = 0; p < 10; ++p)
        for (int i = 0; i < 256; ++i) pairs[p][i] = 1000 * p + i;
    for (int i = 0; i < 4096; ++i) B.REO[i] = 7 * i;

    std::vector<uint8_t> u = WriteHist(U, N, nullptr, nullptr, "rsg.hst1");
    // The header is 11 ints (44 bytes), followed by 10 + 10 + 10 + 8 + 3 x 10 + 8 + 5 x 8 = 116
    // counts of 4 bytes: 44 + 464 = 508.
    ASSERT_EQ(u.size(), 508u);
    EXPECT_EQ(I32At(u, 0), 10);
    EXPECT_EQ(I32At(u, 12), 8);     // ori
    EXPECT_EQ(I32At(u, 16), 10);    // crm
    EXPECT_EQ(I32At(u, 20), 8);     // aRad
    EXPECT_EQ(I32At(u, 44), 0);     // rds[0]
    EXPECT_EQ(I32At(u, 44 + 4 * 30), 300);       // ori[0]
    EXPECT_EQ(I32At(u, 44 + 4 * 38), 400);       // red[0], after the 8 orientation counts
    EXPECT_EQ(I32At(u, 508 - 4), 1200 + 7);      // gap5[7]
    std::vector<uint8_t> b = WriteHist(U, N, &B, &NB, "rsg.hst2");
    // The header is 10 sizes (40 bytes), then 54 + 36 + 24 + 36 + 5 x 30 + 324 = 624 counts: 40 +
    // 2496 = 2536.
    ASSERT_EQ(b.size(), 2536u);
    EXPECT_EQ(I32At(b, 0), 54);
    EXPECT_EQ(I32At(b, 36), 324);
    EXPECT_EQ(I32At(b, 40 + 4 * 54), 1000);      // RE[0]
    EXPECT_EQ(I32At(b, 2536 - 4), 7 * 323);      // REO[323]

    bnumRsgUni N2;
    // The 3 is overwritten by the 10 stored in the file.
    N2.rds = 3;
    huniRsg U2;
    m_RsgHist(&U2);
    FILE* f = OpenBytes(u, "rsg_in.hst1");
    r_RsgHist(f, &N2, &U2, 1);
    fclose(f);
    EXPECT_EQ(N2.rds, 10);
    EXPECT_EQ(N2.gap5, 8);
    int* rows2[13] = {U2.rds, U2.elo, U2.cir, U2.ori, U2.R, U2.G, U2.B,
                      U2.aRad, U2.gap1, U2.gap2, U2.gap3, U2.gap4, U2.gap5};
    const int len[13] = {10, 10, 10, 8, 10, 10, 10, 8, 8, 8, 8, 8, 8};
    for (int r = 0; r < 13; ++r)
        for (int i = 0; i < len[r]; ++i) EXPECT_EQ(rows2[r][i], rows[r][i]) << r << "," << i;
    // Without colours: the colour counts are passed over, the rest stays in place.
    d_RsgHist(U2);
    m_RsgHist(&U2);
    f = OpenBytes(u, "rsg_in2.hst1");
    // With a last argument of 0, the colour counts are read past and not stored, and the record is
    // still fully consumed. gap2[3] = 9 x 100 + 3.
    r_RsgHist(f, &N2, &U2, 0);
    EXPECT_EQ(u_RestBytes(f), 0);
    fclose(f);
    EXPECT_EQ(U2.R[0], 0);
    EXPECT_EQ(U2.gap2[3], 903);

    bnumRsgBiv NB2;
    hbivRsg B2;
    m_RsgHbiv(&B2);
    f = OpenBytes(b, "rsg_in.hst2");
    r_RsgHimd(f, &NB2, &B2);
    fclose(f);
    EXPECT_EQ(NB2.RV, 36);
    EXPECT_EQ(NB2.REO, 324);
    // R3 is pair 6, so index 29 holds 6000 + 29.
    EXPECT_EQ(B2.R3[29], 6029);
    EXPECT_EQ(B2.REO[323], 7 * 323);

    struct Case {
        const char* name;
        bool biv;
        size_t at;
        int32_t v;
        const char* msg;
    };
    // Offsets 0, 8 and 12 are the rds, cir and ori sizes of the univariate header, and 36 is the
    // REO size of the bivariate one. The offset 500 marks a cut that leaves the file 8 bytes
    // short.
    const Case cases[] = {
        {"rds above 16", false, 0, 17, "bin count 17 \\(field 0\\)"},
        {"negative count", false, 8, -1, "bin count -1 \\(field 2\\)"},
        {"ori above 18", false, 12, 19, "bin count 19 \\(field 3\\)"},
        {"pair above 256", true, 0, 257, "size 257 \\(pair 0\\)"},
        {"REO above 4096", true, 36, 4097, "size 4097 \\(pair 9\\)"},
        {"cut", false, 500, 0, "r_RsgHist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> x = c.biv ? b : u;
        if (c.at == 500)
            x.resize(500);
        else
            PutI32At(&x, c.at, c.v);
        FILE* g = OpenBytes(x, "rsg_bad.hst");
        if (c.biv)
            EXPECT_STOP(r_RsgHimd(g, &NB2, &B2), 1, c.msg);
        else
            EXPECT_STOP(r_RsgHist(g, &N2, &U2, 1), 1, c.msg);
        fclose(g);
    }
    d_RsgHbiv(B2);
    d_RsgHist(U2);
    d_RsgHbiv(B);
    d_RsgHist(U);
}

TEST_F(RsgHist, Printer) {
    bnumRsgUni N;
    // Small counts keep the expected print short. The lines show rds, elo, ori and the colours,
    // with one count per colour bin because crm is 1.
    N.rds = 3;
    N.elo = 2;
    N.ori = 8;
    N.crm = 1;
    bedgRsgUni E;
    i_RsgBinEdg(N, &E);
    huniRsg H;
    m_RsgHist(&H);
    H.rds[1] = 4;
    H.ori[7] = 2;
    std::string out = kt::CaptureStdout([&] { DispHistRsg(H, E); });
    EXPECT_EQ(out, "Hist Rsgs:\nHst Rds   0   4   0 \nHst Elo   0   0 \n"
                   "Hst Ori   0   0   0   0   0   0   0   2 \nHst Red   0 \nHst Grn   0 \nHst Blu   0 \n");
    d_RsgHist(H);
}
