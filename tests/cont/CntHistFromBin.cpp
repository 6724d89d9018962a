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

void MakeBiv(abnCntBiv* A, const std::vector<std::pair<int, int>>& lsLo) {
    int n = (int)lsLo.size();
    m_CntBin2D(A, n);
    for (int i = 0; i < n; ++i) {
        A->LS[i] = lsLo[i].first;
        A->LO[i] = lsLo[i].second;
    }
    A->n = n;
}

bnumCntUni Uni(int len, int str, int ori, int crm) {
    bnumCntUni N;
    N.len = len;
    N.str = str;
    N.ori = ori;
    N.crm = crm;
    i_CntBinUniKt(&N);
    return N;
}

bnumCntBiv Biv(int len, int str, int ori) {
    bnumCntBiv N;
    N.len = len;
    N.str = str;
    N.ori = ori;
    i_CntBinBivKt(&N);
    return N;
}

std::vector<int> V(const int* h, int n) { return std::vector<int>(h, h + n); }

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
    i_CntHuniAtt(Uni(6, 8, 8, 4), &H);
    EXPECT_EQ(V(H.Len, 10), (std::vector<int>{0, 0, 0, 0, 0, 0, 7, 7, 7, 7}));
    EXPECT_EQ(V(H.Ori, 14), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(V(H.B, 10), (std::vector<int>{0, 0, 0, 0, 7, 7, 7, 7, 7, 7}));
    for (int i = 0; i < mxnqCntLO; ++i) B.LO[i] = 7;
    i_CntHbivAtt(Biv(6, 5, 8), &B);
    EXPECT_EQ(B.LO[47], 0);
    EXPECT_EQ(B.LO[48], 7);
    // Bin numbers past the fixed histograms are refused before anything is zeroed.
    EXPECT_STOP(i_CntHuniAtt(Uni(11, 8, 8, 4), &H), 1, "i_CntHuniAtt: len 11 not in 0..10");
    EXPECT_STOP(i_CntHbivAtt(Biv(10, 5, 16), &B), 1, "i_CntHbivAtt: nLO 160 not in 0..144");
}

TEST_F(CntHist, FlatCountsAndSkips) {
    abnCntUni A;
    // Contour 2 has no orientation with 8 sectors (index 8); contour 3 with 12
    // sectors (index -1).
    MakeUni(&A, {{0, 1, 2, 3, 4, 5}, {9, 9, 11, 9, 9, 9}, {0, 1, 8, 3, 4, 5}, {0, 1, -1, 3, 4, 5}});
    i_CntHuniAtt(bnumCntUni(), &H);
    std::string out = kt::CaptureStdout([&] { f_CntBinAcm1D(A, &H); });
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 11]"), std::string::npos) << out;
    EXPECT_EQ(V(H.Len, 10), (std::vector<int>{3, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(V(H.Str, 10), (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(V(H.Ori, 13), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(H.R[3], 3);
    EXPECT_EQ(H.G[4], 3);
    EXPECT_EQ(H.B[9], 1);

    // Selection: the listed rows only, in any order; orientation 12 is accepted.
    A.Ori[1] = 12;
    const int sel[] = {1, 0};
    i_CntHuniAtt(bnumCntUni(), &H);
    f_CntBinAcm1DSel(A, sel, 2, &H);
    EXPECT_EQ(V(H.Len, 10), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(H.Ori[12], 1);
    EXPECT_EQ(H.Ori[2], 1);
    const int selNaN[] = {3};
    out = kt::CaptureStdout([&] { f_CntBinAcm1DSel(A, selNaN, 1, &H); });
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=-1 [i=  0, ixSel=  3]"), std::string::npos) << out;
    EXPECT_EQ(H.Len[0], 2);  // the other attributes of a skipped orientation still count
    d_CntBin1D(A);
}

TEST_F(CntHist, BivariateCounts) {
    abnCntBiv A;
    MakeBiv(&A, {{18, 28}, {18, 32}, {0, -1}, {29, 119}});
    i_CntHbivAtt(Biv(6, 5, 8), &B);
    std::string out = kt::CaptureStdout([&] { f_CntBinAcm2D(A, &B); });
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 200]"), std::string::npos);
    EXPECT_EQ(B.LS[18], 2);
    EXPECT_EQ(B.LS[0], 1);
    EXPECT_EQ(B.LO[28], 1);
    EXPECT_EQ(B.LO[32], 1);
    EXPECT_EQ(B.LO[119], 1);

    const int sel[] = {3, 3};
    i_CntHbivAtt(Biv(10, 5, 12), &B);
    f_CntBinAcm2DSel(A, sel, 2, &B);
    EXPECT_EQ(B.LS[29], 2);
    EXPECT_EQ(B.LO[119], 2);
    EXPECT_EQ(B.LO[28], 0);
    d_CntBin2D(A);
}

TEST_F(CntHist, FlatHistogramsOverLevels) {
    hvllCNT S;
    m_CNThist(&S, 60, 78);
    abnCNTSpc X;
    X.nLev = 2;
    MakeUni(&X.U[0], {{1, 1, 1, 1, 1, 1}});
    MakeUni(&X.U[1], {{1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 9, 9}});
    MakeBiv(&X.B[0], {{5, 6}});
    MakeBiv(&X.B[1], {{5, 7}, {5, 6}});
    S.Huni.Len[1] = 99;  // stale counts are zeroed first
    bDISP = 1;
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
    EXPECT_STOP(m_CNThist(&S, 0, 78), 1, "m_HistSpa: nBin=0");
}

TEST_F(CntHist, SelectionSetAllocation) {
    hfltCNT F;
    EXPECT_EQ(F.bAll, 0);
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
    EXPECT_EQ(kt::I32At(b, 0), 10);
    EXPECT_EQ(kt::I32At(b, 4), 8);
    EXPECT_EQ(kt::I32At(b, 8), 12);
    EXPECT_EQ(kt::I32At(b, 12), 10);
    EXPECT_EQ(kt::I32At(b, 16 + 40), 200);        // first straightness count
    EXPECT_EQ(kt::I32At(b, 16 + 72 + 44), 311);   // last orientation count: 12 stored
    EXPECT_EQ(kt::I32At(b, 252), 609);

    huniCnt R;
    m_CntHuni(&R);
    bnumCntUni M;
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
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
