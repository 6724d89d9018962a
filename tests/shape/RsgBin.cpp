// Radial-signature bins: bin counts and edges, univariate and pair indices of
// hand-computed signatures, the bin-index records on disk and their refusals.
#include "D_SHAPE/RadSig/Bin/RsgBin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Util/RsgIObin.h"
#include "FileBytes.h"
#include "RsgRows.h"
#include "testutil/TestUtil.h"

using namespace shptest;

namespace {

struct Binned {
    attRsg A;
    abnRsgUni U;
    abnRsgBiv B;
    ~Binned() {
        d_RsgBin2D(B);
        d_RsgBin1D(U);
        d_RsgAtt(A);
    }
};

// One level binned with the given bin counts (defaults otherwise).
void BinLevel(Binned* X, const std::vector<Rsg>& rows, bnumRsgUni NU = {}, bnumRsgBiv NB = {}) {
    MakeRsgLevel(&X->A, rows);
    m_RsgBin1D(&X->U, 16);
    m_RsgBin2D(&X->B, 16);
    i_RsgBinBivKt(&NB);
    bedgRsgUni EU;
    i_RsgBinEdg(NU, &EU);
    bedgRsgBiv EB;
    i_RsgBivEdg(NB, &EB);
    f_RsgBinIdf1D(X->A, EU, &X->U);
    f_RsgBinIdf2D(X->A, EB, &X->B);
}

class RsgBin : public testing::Test {
  protected:
    Quiet quiet;
};

}  // namespace

TEST_F(RsgBin, CountsAndSizes) {
    bnumRsgUni NU;
    i_RsgBinUniKt(&NU);
    EXPECT_EQ(NU.nF1, 116);
    bnumRsgBiv NB;
    i_RsgBinBivKt(&NB);
    EXPECT_EQ(NB.RO, 54);
    EXPECT_EQ(NB.RE, 36);
    EXPECT_EQ(NB.RC, 24);
    EXPECT_EQ(NB.RV, 36);
    EXPECT_EQ(NB.R1, 30);
    EXPECT_EQ(NB.R5, 30);
    EXPECT_EQ(NB.REO, 324);
    EXPECT_EQ(NB.nF2, 624);
    EXPECT_EQ(i_RsgBinSpaBivKt(NB, 16), 2400);
    bnumRsgSp2 S;
    i_RsgHspa2Nbin(NB, 16, &S);
    EXPECT_EQ(S.nBin, 2400);

    i_RsgBinBiv(&NB, 6, 6, 4, 12);
    EXPECT_EQ(NB.ori, 13);
    EXPECT_ABORT(i_RsgBinBiv(&NB, 6, 6, 4, 9), "Assertion `N->ori==9 \\|\\| N->ori==13' failed");
    EXPECT_ABORT(i_RsgBinUni(&NU, 10, 10, 10, 10, 10), "Assertion `ori==8 \\|\\| ori==12' failed");

    std::string out = kt::CaptureStdout([&] {
        DispRsgBinBivKt(NB, 1);
        DispRsgBinUniKt(NU, 1);
    });
    EXPECT_EQ(out, "rsg2D rds/elo/cir   6  6  4 - RO/RE/RC   54  36  24,  RV  36\n"
                   "rsg2D rds/elo/cir/ori  10 10 10  8\n");
}

TEST_F(RsgBin, Edges) {
    bnumRsgUni NU;
    bedgRsgUni EU;
    i_RsgBinEdg(NU, &EU);
    EXPECT_EQ(EU.bInit, 1);
    EXPECT_FLOAT_EQ(EU.Rds[0], -0.01f);
    EXPECT_FLOAT_EQ(EU.Rds[10], 2.0f);   // rds, elo and aRad end at 2
    EXPECT_FLOAT_EQ(EU.Elo[10], 2.0f);
    EXPECT_FLOAT_EQ(EU.aRad[8], 2.0f);
    EXPECT_FLOAT_EQ(EU.Cir[10], 1.01f);  // the others at 1.01
    EXPECT_FLOAT_EQ(EU.Gap3[8], 1.01f);
    EXPECT_EQ(EU.Nbin.nF1, -1);

    bnumRsgBiv NB;
    bedgRsgBiv EB;
    i_RsgBivEdg(NB, &EB);
    const float rds6[7] = {-0.0001f, 0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.5f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(EB.Rds[i], rds6[i]);
    EXPECT_FLOAT_EQ(EB.Elo[6], 100.0f);
    EXPECT_FLOAT_EQ(EB.Cir[4], 100.0f);
    EXPECT_FLOAT_EQ(EB.Gap1[5], 100.0f);
    NB.rds = 8;
    i_RsgBivEdg(NB, &EB);
    EXPECT_FLOAT_EQ(EB.Rds[1], 0.033f);
    NB.rds = 7;
    EXPECT_STOP(i_RsgBivEdg(NB, &EB), 1, "nbRdg=7 not impl.");
    NU.gap2 = 17;  // more bins than an edge array holds
    EXPECT_STOP(i_RsgBinEdg(NU, &EU), 1, "gap2 17");
}

TEST_F(RsgBin, UnivariateAndPairIndices) {
    Binned X;
    BinLevel(&X, {{0.3f, 0.2f, 0.6f, kNaN, 0.9f, 0.55f, 0.1f, 0.1f},
                  {1.4999f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 1.0f}});
    // Univariate: rds 1.4999 in the last bin (edge 2.0), cir 1.0 the last cir
    // bin (edge 1.01), an orientation that is not a number 8.
    EXPECT_EQ(X.U.n, 2);
    EXPECT_EQ(X.U.rds[0], 3);
    EXPECT_EQ(X.U.rds[1], 9);
    EXPECT_EQ(X.U.cir[1], 9);
    EXPECT_EQ(X.U.ori[0], 8);
    EXPECT_EQ(X.U.ori[1], 4);
    EXPECT_EQ(X.U.R[1], 9);
    EXPECT_EQ(X.U.aRad[0], 7);
    EXPECT_EQ(X.U.gap4[0], 4);
    // Pairs (rds 6, elo 6, cir 4, ori 9, aRad 6, gaps 5 bins): row 0 is
    // r 3, e 1, c 2, o 8 (not a number), v 5, gaps 2.
    EXPECT_EQ(X.B.RO[0], 9 * 3 + 8);
    EXPECT_EQ(X.B.RE[0], 6 * 3 + 1);
    EXPECT_EQ(X.B.RC[0], 4 * 3 + 2);
    EXPECT_EQ(X.B.RV[0], 6 * 3 + 5);
    EXPECT_EQ(X.B.R1[0], 5 * 3 + 2);
    EXPECT_EQ(X.B.R5[0], 5 * 3 + 2);
    EXPECT_EQ(X.B.REO[0], 54 * 3 + 9 * 1 + 8);
    // rds just below 1.5 is bin 5 of the six; cir 1.0 bin 3 of four.
    EXPECT_EQ(X.B.RO[1], 9 * 5 + 4);
    EXPECT_EQ(X.B.RC[1], 4 * 5 + 3);
    EXPECT_EQ(X.B.REO[1], 54 * 5 + 4);
}

TEST_F(RsgBin, RdsOnePointFiveIsTheLastUnivariateBin) {
    // 1.5 lies below the univariate end 2.0, but is the last bivariate edge.
    attRsg A;
    MakeRsgLevel(&A, {{1.5f, 0.2f, 0.6f, 0.0f, 0.9f, 0.55f, 0.1f, 0.1f}});
    bedgRsgUni EU;
    i_RsgBinEdg(bnumRsgUni{}, &EU);
    abnRsgUni U;
    m_RsgBin1D(&U, 4);
    f_RsgBinIdf1D(A, EU, &U);
    EXPECT_EQ(U.rds[0], 9);
    d_RsgBin1D(U);
    d_RsgAtt(A);
}

TEST_F(RsgBin, TwelveSectorsLeaveNoOrientation) {
    bnumRsgUni NU;
    NU.ori = 12;
    bnumRsgBiv NB;
    NB.ori = 13;
    Binned X;
    BinLevel(&X, {{0.3f, 0.2f, 0.6f, kNaN, 0.9f, 0.5f, 0.1f, 0.1f},
                  {0.3f, 0.2f, 0.6f, 0.0f, 0.9f, 0.5f, 0.1f, 0.1f}},
             NU, NB);
    EXPECT_EQ(X.U.ori[0], -1);
    EXPECT_EQ(X.B.RO[0], -1);
    EXPECT_EQ(X.B.REO[0], -1);
    EXPECT_EQ(X.B.RE[0], 6 * 3 + 1);
    EXPECT_EQ(X.U.ori[1], 6);
    EXPECT_EQ(X.B.RO[1], 13 * 3 + 6);
    EXPECT_EQ(X.B.REO[1], 78 * 3 + 13 * 1 + 6);
}

TEST_F(RsgBin, Stops) {
    // rds 1.5 is the last bivariate edge: in no bin of the six.
    {
        Binned X;
        EXPECT_STOP(BinLevel(&X, {{1.5f, 0.2f, 0.6f, 0.0f, 0.9f, 0.5f, 0.1f, 0.1f}}), 1,
                    "value 1.500 not set");
    }
    attRsg A;
    MakeRsgLevel(&A, std::vector<Rsg>(5, {0.3f, 0.2f, 0.6f, 0.0f, 0.9f, 0.5f, 0.1f, 0.1f}));
    bedgRsgUni EU;
    abnRsgUni U;
    EXPECT_ABORT(f_RsgBinIdf1D(A, EU, &U), "Assertion `f_RsgBinIdf1D: i_RsgHistEdg vergessen\\?' failed");
    i_RsgBinEdg(bnumRsgUni{}, &EU);
    EXPECT_ABORT(f_RsgBinIdf1D(A, EU, &U), "Assertion `f_RsgBinIdf1D: not allocted' failed");
    m_RsgBin1D(&U, 4);  // one row short
    EXPECT_STOP(f_RsgBinIdf1D(A, EU, &U), 1, "f_RsgBinIdf1D\\] exceeds alloc 5 > 4");
    EU.Nbin.ori = 10;
    d_RsgBin1D(U);
    m_RsgBin1D(&U, 8);
    EXPECT_STOP(f_RsgBinIdf1D(A, EU, &U), 1, "f_RsgHist: nOri 10 not impl.");

    bnumRsgBiv NB;
    bedgRsgBiv EB;
    i_RsgBivEdg(NB, &EB);
    abnRsgBiv B;
    m_RsgBin2D(&B, 8);
    EXPECT_ABORT(f_RsgBinIdf2D(A, EB, &B),
                 "Assertion `f_RsgBinIdf2D: Nbin.RO<0: i_RsgHimdNbinF2 vergessen\\?' failed");
    i_RsgBinBivKt(&NB);
    i_RsgBivEdg(NB, &EB);
    abnRsgBiv Small;
    m_RsgBin2D(&Small, 4);
    EXPECT_ABORT(f_RsgBinIdf2D(A, EB, &Small), "Assertion `f_RsgBinIdf2D: not sufficient allocation' failed");
    EB.Nbin.ori = 10;
    EXPECT_STOP(f_RsgBinIdf2D(A, EB, &B), 1, "f_RsgBinIdf2D: nOri=10 not impl. \\(\\+1 for NaN\\)");
    d_RsgBin2D(Small);
    d_RsgBin2D(B);
    d_RsgBin1D(U);
    d_RsgAtt(A);
}

TEST_F(RsgBin, DriverBinsTheLevelsOfTheDimensions) {
    spcRSG S;
    MakeRsgLevel(&S.ARsg[0], {{0.3f, 0.2f, 0.6f, kNaN, 0.9f, 0.5f, 0.1f, 0.1f}});
    MakeRsgLevel(&S.ARsg[1], {{0.05f, 0.2f, 0.6f, 0.0f, 0.9f, 0.5f, 0.1f, 0.1f},
                              {0.3f, 0.2f, 0.6f, 0.0f, 0.9f, 0.5f, 0.1f, 0.1f}});
    MakeRsgLevel(&S.ARsg[2], {});
    S.nLev = 3;
    S.nAllLev = 3;
    abnRSGSpc B;
    m_RSGbinPyr(&B, DimPyr(3, 40, 60));
    EXPECT_EQ(B.nAllLev, 3);
    EXPECT_EQ(B.U[0].nAll, 600);
    EXPECT_EQ(B.B[2].nAll, 37);
    bnumRsgBiv NB;
    i_RsgBinBivKt(&NB);
    B.nLev = 1;
    RSGBINidf(S, DimPyr(2, 40, 60), bnumRsgUni{}, NB, &B);
    EXPECT_EQ(B.nLev, 1);  // left as it was
    EXPECT_EQ(B.U[0].n, 1);
    EXPECT_EQ(B.U[1].n, 2);
    EXPECT_EQ(B.B[1].n, 2);
    EXPECT_EQ(B.U[2].n, -1);  // not among the levels of the dimensions
    EXPECT_EQ(B.B[1].RO[0], 9 * 1 + 4);
    d_RSGbinPyr(B);
    d_RSGpyr(S);
    EXPECT_ABORT(m_RSGbinPyr(&B, DimPyr(0, 40, 60)), "Assertion `m_RSGbinPyr: nLev not > 0' failed");
}

namespace {

// Two levels: level 0 with two signatures, level 1 empty; written and read back.
struct BinFile {
    abnRSGSpc S;
    std::vector<uint8_t> bytes;
    BinFile() {
        attRsg A;
        MakeRsgLevel(&A, {{0.3f, 0.2f, 0.6f, kNaN, 0.9f, 0.55f, 0.1f, 0.1f, 0.25f},
                          {1.4999f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.95f}});
        attRsg E;
        MakeRsgLevel(&E, {});
        m_RSGbinPyr(&S, DimPyr(2, 40, 60));
        bnumRsgBiv NB;
        i_RsgBinBivKt(&NB);
        bedgRsgUni EU;
        i_RsgBinEdg(bnumRsgUni{}, &EU);
        bedgRsgBiv EB;
        i_RsgBivEdg(NB, &EB);
        f_RsgBinIdf1D(A, EU, &S.U[0]);
        f_RsgBinIdf2D(A, EB, &S.B[0]);
        f_RsgBinIdf1D(E, EU, &S.U[1]);
        f_RsgBinIdf2D(E, EB, &S.B[1]);
        std::string p = kt::TempPath("rsgbin.dsb");
        FILE* f = fopen_chk(p.c_str(), "wb", "test");
        w_RSGbinSpc(f, S);
        fclose_chk(f, "test");
        bytes = kt::ReadBytes(p);
        d_RsgAtt(E);
        d_RsgAtt(A);
    }
    ~BinFile() { d_RSGbinPyr(S); }
};

void ReadInto(const std::vector<uint8_t>& b, abnRSGSpc* T) {
    FILE* f = OpenBytes(b, "rsgbin_in.dsb");
    r_RSGbinSpc(f, T);
    fclose(f);
}

}  // namespace

TEST_F(RsgBin, SectionLayoutAndRoundTrip) {
    BinFile F;
    // nLev, level 0: 4 + 32 x 2 and 4 + 16 x 2 bytes, level 1: two counts of 0.
    ASSERT_EQ(F.bytes.size(), 4u + (4 + 64) + (4 + 32) + 4 + 4);
    EXPECT_EQ(I32At(F.bytes, 0), 2);
    EXPECT_EQ(I32At(F.bytes, 4), 2);
    EXPECT_EQ(I32At(F.bytes, 8 + 4 * 2 * 3), 8);    // ori of row 0: the fourth array
    EXPECT_EQ(I32At(F.bytes, 8 + 4 * 2 * 4), 7);    // aRad before the colours
    EXPECT_EQ(I32At(F.bytes, 8 + 4 * 2 * 5), 2);    // red of row 0 (0.25)
    EXPECT_EQ(I32At(F.bytes, 8 + 4 * 2 * 7 + 4), 9);  // blue of row 1 (0.95)
    const size_t b2 = 4 + 4 + 64;
    EXPECT_EQ(I32At(F.bytes, b2), 2);
    EXPECT_EQ(I32At(F.bytes, b2 + 4), 35);              // RO of row 0
    EXPECT_EQ(I32At(F.bytes, b2 + 4 + 8 * 3), 179);     // REO of row 0: RO, RE, RC, REO
    EXPECT_EQ(I32At(F.bytes, b2 + 4 + 32), 0);          // level 1, univariate
    EXPECT_EQ(I32At(F.bytes, b2 + 4 + 32 + 4), 0);      // level 1, bivariate

    abnRSGSpc T;
    m_RSGbinPyr(&T, DimPyr(3, 40, 60));
    ReadInto(F.bytes, &T);
    EXPECT_EQ(T.nLev, 2);
    EXPECT_EQ(T.U[0].n, 2);
    EXPECT_EQ(T.U[1].n, 0);
    EXPECT_EQ(T.B[1].n, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(T.U[0].rds[i], F.S.U[0].rds[i]);
        EXPECT_EQ(T.U[0].ori[i], F.S.U[0].ori[i]);
        EXPECT_EQ(T.U[0].aRad[i], F.S.U[0].aRad[i]);
        EXPECT_EQ(T.U[0].B[i], F.S.U[0].B[i]);
        EXPECT_EQ(T.B[0].RO[i], F.S.B[0].RO[i]);
        EXPECT_EQ(T.B[0].RC[i], F.S.B[0].RC[i]);
        EXPECT_EQ(T.B[0].REO[i], F.S.B[0].REO[i]);
    }
    d_RSGbinPyr(T);
}

TEST_F(RsgBin, ReaderRefusals) {
    BinFile F;
    const size_t b2 = 4 + 4 + 64;
    struct Case {
        const char* name;
        size_t at;       // offset patched, or the length kept for a cut
        int32_t v;
        bool cut;
        int code;
        const char* msg;
    };
    const Case cases[] = {
        {"univariate count above nAll", 4, 601, false, 255, "alloc 601>600, r_RsgBin1D\n$"},
        {"bivariate count above nAll", b2, 601, false, 255, "alloc 601>600, r_RsgBin2D\n$"},
        {"negative count", 4, -1, false, 1, "negative count -1"},
        {"level count 0", 0, 0, false, 1, "r_RDGbinSpc: nLevels not correct"},
        {"level count 10", 0, 10, false, 1, "r_RDGbinSpc: nLevels not correct"},
        {"level count above the allocation", 0, 4, false, 1, "4 levels in the file, 3 allocated"},
        {"truncated", 50, 0, true, 1, "r_RsgBin1D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = F.bytes;
        if (c.cut)
            b.resize(c.at);
        else
            PutI32At(&b, c.at, c.v);
        abnRSGSpc T;
        m_RSGbinPyr(&T, DimPyr(3, 40, 60));
        EXPECT_STOP(ReadInto(b, &T), c.code, c.msg);
        d_RSGbinPyr(T);
    }
}

// The writer takes exactly the level counts its reader takes: a section of 0
// or of 10 levels is refused before its first byte, so no file is written
// that the reader would stop on.
TEST_F(RsgBin, WriterRefusesTheLevelCountsTheReaderRefuses) {
    abnRSGSpc S;
    m_RSGbinPyr(&S, DimPyr(10, 40, 60));
    for (int l = 0; l < 10; ++l) S.U[l].n = S.B[l].n = 0;
    const std::string p = kt::TempPath("rsgbin_levels.dsb");
    for (int nLev : {0, 10}) {
        SCOPED_TRACE(nLev);
        S.nLev = nLev;
        EXPECT_STOP(
            {
                FILE* f = fopen_chk(p.c_str(), "wb", "test");
                w_RSGbinSpc(f, S);
                fclose_chk(f, "test");
            },
            1, "w_RSGbinSpc: nLev " + std::to_string(nLev) + " not in 1\\.\\.9\\.");
        EXPECT_EQ(kt::ReadBytes(p).size(), 0u);  // opened, nothing written
    }
    // Nine levels, the most the reader takes, write and read back.
    S.nLev = 9;
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_RSGbinSpc(f, S);
    fclose_chk(f, "test");
    abnRSGSpc T;
    m_RSGbinPyr(&T, DimPyr(10, 40, 60));
    ReadInto(kt::ReadBytes(p), &T);
    EXPECT_EQ(T.nLev, 9);
    EXPECT_EQ(T.U[8].n, 0);
    d_RSGbinPyr(T);
    d_RSGbinPyr(S);
}
