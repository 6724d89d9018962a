#include "C_CONT/BndlGlb/Bin/BndgBin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "C_CONT/BndlGlb/Hist/BndgHist.h"
#include "C_CONT/BndlGlb/Util/BndgIO.h"
#include "testutil/TestUtil.h"

namespace {

const float kNaN = std::nanf("");

struct Bnd {
    float les, tig, agx, dns, ori, v, h;
};

void MakeLevel(attBndg* A, const std::vector<Bnd>& rows, int cap = 8) {
    m_BndgAtt(A, cap);
    for (size_t i = 0; i < rows.size(); ++i) {
        A->Geom.Les[i] = rows[i].les;
        A->Geom.Tig[i] = rows[i].tig;
        A->Geom.Agx[i] = rows[i].agx;
        A->Geom.Dns[i] = rows[i].dns;
        A->Ori[i] = rows[i].ori;
        A->Pos.V[i] = rows[i].v;
        A->Pos.H[i] = rows[i].h;
    }
    A->nBnd = A->Pos.nPos = (int)rows.size();
}

// One level binned with the given sector count.
abnBNDGuni Bin1(const std::vector<Bnd>& rows, int nOri = 8) {
    attBndg A;
    MakeLevel(&A, rows);
    bedgBndgUni E;
    i_BndgBinEdg(&E);
    E.N.nOri = nOri;
    abnBNDGuni B;
    m_BndgBinUni(&B, 8);
    bin_BndgUni(A, E, &B);
    d_BndgAtt(A);
    return B;
}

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

huniBndg Huni(int nBinOri) {
    huniBndg H;
    i0_BndgHuni(&H, nBinOri);
    m_BndgHuni(&H);
    i_BndgHuniAtt(&H);
    return H;
}

std::vector<int> V(const int* h, int n) { return std::vector<int>(h, h + n); }

class BndgBin : public testing::Test {
  protected:
    void SetUp() override {
        bDISP = 0;
        bDISPmem = 0;
        bDISPsave = 0;
        bDISPload = 0;
    }
};

const Bnd kMid = {0.4f, 0.4f, 0.4f, 0.4f, 0.0f, 0.5f, 0.5f};

}  // namespace

TEST_F(BndgBin, EdgesAndTotals) {
    bedgBndgUni E;
    EXPECT_EQ(E.bInit, 0);
    EXPECT_EQ(E.N.nOri, 8);
    i_BndgBinEdg(&E);
    const float want[7] = {-0.01f, 0.16f, 0.32999998f, 0.5f, 0.67f, 0.84000003f, 1.5f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(E.Edg[i], want[i]) << i;
    EXPECT_EQ(E.bInit, 1);

    bnumBndgUni U;
    i_BndgBinUniKt(&U);
    EXPECT_EQ(U.nAtt, 4);
    EXPECT_EQ(U.nBin, 24);
    bnumBndgBiv B;
    bDISP = 4;
    EXPECT_EQ(kt::CaptureStdout([&] { i_BndgBinBivKt(&B); }), "nFbiv bndg:   72\n");
    EXPECT_EQ(B.nBin, 72);
}

TEST_F(BndgBin, GeometryAndSectorBins) {
    // Les 0.84 lies just below the edge 0.84000003: bin 4; 1.2 is in the last bin.
    abnBNDGuni B = Bin1({{0.84f, 0.0f, -0.01f, 0.5f, 0.0f, .5f, .5f},
                         {1.2f, 0.16f, 1.49f, 0.67f, kNaN, .5f, .5f},
                         {0.5f, 0.33f, 0.32999998f, 0.1f, 1.5707f, .5f, .5f}});
    EXPECT_EQ(B.n, 3);
    EXPECT_EQ(B.nOri, 8);
    const int les[] = {4, 5, 3}, tig[] = {0, 1, 2}, agx[] = {0, 5, 2}, dns[] = {3, 4, 0};
    const int ori[] = {4, 8, 0};  // 8 sectors: no orientation is 8, +pi/2 joins sector 0
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(B.Geom.Les[i], les[i]) << i;
        EXPECT_EQ(B.Geom.Tig[i], tig[i]) << i;
        EXPECT_EQ(B.Geom.Agx[i], agx[i]) << i;
        EXPECT_EQ(B.Geom.Dns[i], dns[i]) << i;
        EXPECT_EQ(B.Ori[i], ori[i]) << i;
    }
    d_BndgBinUni(B);

    B = Bin1({{0.4f, 0.4f, 0.4f, 0.4f, kNaN, .5f, .5f}, kMid}, 12);
    EXPECT_EQ(B.Ori[0], -1);  // 12 sectors: no orientation is -1
    EXPECT_EQ(B.Ori[1], 6);
    EXPECT_EQ(B.nOri, 12);
    d_BndgBinUni(B);
}

TEST_F(BndgBin, BinningStops) {
    EXPECT_STOP(Bin1({{1.5f, .4f, .4f, .4f, 0, .5f, .5f}}), 1,
                "f_HistBixF \\(bin_BndgUni, Les   \\): value 1.500");
    EXPECT_STOP(Bin1({{.4f, .4f, .4f, kNaN, 0, .5f, .5f}}), 1, "f_HistBixF \\(bin_BndgUni, Dns");
    EXPECT_STOP(Bin1({{.4f, -0.02f, .4f, .4f, 0, .5f, .5f}}), 1, "f_HistBixF \\(bin_BndgUni, Tig");
    EXPECT_STOP(Bin1({kMid}, 10), 1, "bin_BndgUni: nOri 10 not impl.");

    attBndg A;
    MakeLevel(&A, {kMid, kMid, kMid});
    bedgBndgUni E;
    abnBNDGuni B;
    m_BndgBinUni(&B, 2);
    EXPECT_ABORT(bin_BndgUni(A, E, &B),
                 "Assertion `\\( \\(void\\)\"f_BndgBinUni: edges nicht initialisiert: "
                 "i_BndgBivEdg vergessen\\?\", Edg.bInit>0 \\)' failed");
    i_BndgBinEdg(&E);
    // More bundles than index rows (memory reduction above about 27 Mpx).
    EXPECT_STOP(bin_BndgUni(A, E, &B), 1, "\\[bin_BndgUni\\] exceeds alloc 3 > 2.");
    d_BndgBinUni(B);
    d_BndgAtt(A);
}

TEST_F(BndgBin, PyramidBinning) {
    bDISPmem = 1;
    abnBNDGSpc S;
    std::string out = kt::CaptureStdout([&] { m_BNDGbinPyr(&S, Dim(2, 40, 60)); });
    EXPECT_EQ(out, "m_BNDGbinPyr \t[l=0:  2400] m_BNDGbin \t[ 600].[l=1:   600] m_BNDGbin \t[ 150].done.");
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.nAllLev, 2);
    EXPECT_EQ(S.U[1].nAll, 150);
    bDISPmem = 0;

    spcBNDG P;
    MakeLevel(&P.AAtt[0], {kMid, {1.2f, .1f, .9f, .7f, kNaN, .5f, .5f}});
    MakeLevel(&P.AAtt[1], {});
    bDISP = 1;
    out = kt::CaptureStdout([&] { BNDGBINidf(P, Dim(2, 40, 60), &S); });
    EXPECT_EQ(out, "BNDGBINidf\n");
    EXPECT_EQ(S.U[0].n, 2);
    EXPECT_EQ(S.U[1].n, 0);
    EXPECT_EQ(S.U[0].Ori[1], 8);  // the driver always bins 8 sectors
    EXPECT_EQ(S.U[0].Geom.Les[1], 5);
    d_BndgAtt(P.AAtt[0]);
    d_BndgAtt(P.AAtt[1]);
    bDISPmem = 1;
    out = kt::CaptureStdout([&] { d_BNDGbinPyr(S); });
    EXPECT_EQ(out, "d_BNDGbinPyr 1 0 done.");
}

// ---- histograms ----

TEST_F(BndgBin, FlatHistograms) {
    // Les in bin 2, Dns in bin 1, Tig in bin 5: bivariate bins 13 and 36 + 17.
    abnBNDGSpc S;
    S.nLev = 2;
    S.U[0] = Bin1({{0.4f, 0.9f, 0.1f, 0.2f, kNaN, .5f, .5f}});
    S.U[1] = Bin1({{0.4f, 0.9f, 0.5f, 0.2f, 0.0f, .5f, .5f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, .5f, .5f}});
    hvllBNDG H;
    i0_BndgHuni(&H.Huni, 8);
    m_BNDGhvll(&H, 216);
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { BNDGHSBFLT(S, &H); });
    EXPECT_EQ(out, "BNDGHSBFLTif.");
    EXPECT_EQ(V(H.Huni.Geom.Les, 6), (std::vector<int>{1, 0, 2, 0, 0, 0}));
    EXPECT_EQ(V(H.Huni.Geom.Tig, 6), (std::vector<int>{1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(V(H.Huni.Geom.Agx, 6), (std::vector<int>{2, 0, 0, 1, 0, 0}));
    // The bundle without orientation counts in sector 8.
    EXPECT_EQ(V(H.Huni.Ori, 10), (std::vector<int>{0, 0, 0, 0, 2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(H.Hbiv.Hist[13], 2);
    EXPECT_EQ(H.Hbiv.Hist[53], 2);
    EXPECT_EQ(H.Hbiv.Hist[6 * 0 + 0], 1);
    EXPECT_EQ(H.Hbiv.Hist[36 + 0], 1);
    int total = 0;
    for (int i = 0; i < 72; ++i) total += H.Hbiv.Hist[i];
    EXPECT_EQ(total, 6);
    d_BNDGhvll(H);
    d_BndgBinUni(S.U[0]);
    d_BndgBinUni(S.U[1]);
}

TEST_F(BndgBin, TwelveSectorsSkipNoOrientation) {
    abnBNDGuni B = Bin1({{0.4f, 0.4f, 0.4f, 0.4f, kNaN, .5f, .5f}, kMid}, 12);
    huniBndg H = Huni(12);
    hsb_BndgUni(B, &H);
    EXPECT_EQ(V(H.Ori, 14), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(H.Geom.Les[2], 2);
    i_BndgHuniAtt(&H);
    const int sel[] = {0, 1, 0};
    hsb_BndgUniSel(B, sel, 3, &H);
    EXPECT_EQ(V(H.Ori, 14), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(H.Geom.Les[2], 3);
    d_BndgHuni(H);
    // A column binned into 12 sectors does not go into an 8-sector histogram.
    huniBndg H8 = Huni(8);
    EXPECT_STOP(hsb_BndgUni(B, &H8), 1, "hsb_BndgUni: 12 orientation sectors binned, the histogram counts 8");
    d_BndgHuni(H8);
    d_BndgBinUni(B);
}

TEST_F(BndgBin, HistogramAllocation) {
    huniBndg H;
    EXPECT_EQ(H.nBinOri, 0);
    EXPECT_ABORT(m_BndgHuni(&H),
                 "Assertion `\\( \\(void\\)\"m_BndgHuni: nBinOri not 8\\|\\|12.  \\(i0_BndgHuni\\?\\)\", "
                 "S->nBinOri==8 \\|\\| S->nBinOri==12 \\)' failed");
    hvllBNDG V8;
    i0_BndgHuni(&V8.Huni, 8);
    EXPECT_ABORT(m_BNDGhvll(&V8, 0), "Assertion `nBinSpaUni > 0' failed");
    huniBndg C = Huni(8);
    huniBndg D = C;  // a copy's rack points at its own rows
    EXPECT_EQ(*D.Geom.L[3], D.Geom.Dns);
    EXPECT_EQ(D.Geom.L[3], &D.Geom.Dns);
    d_BndgHuni(C);
}

TEST_F(BndgBin, Printer) {
    huniBndg H = Huni(8);
    H.Geom.Tig[5] = 3;
    H.Ori[7] = 2;
    H.Ori[8] = 9;  // not printed: only the sectors
    std::string out = kt::CaptureStdout([&] { DispBndgHuni(H, "ignored"); });
    EXPECT_EQ(out,
              "-----  FltUni Geom  -----\n"
              "  0  Les   :     0    0    0    0    0    0 \n"
              "  1  Tig   :     0    0    0    0    0    3 \n"
              "  2  Agx   :     0    0    0    0    0    0 \n"
              "  3  Dns   :     0    0    0    0    0    0 \n"
              "Ori    0    0    0    0    0    0    0    2 \n");
    d_BndgHuni(H);
}

TEST_F(BndgBin, SpatialHistogram) {
    spcBNDG P;
    MakeLevel(&P.AAtt[0], {{0.4f, 0.9f, 0.1f, 0.2f, kNaN, 0.1f, 0.1f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.5f}});
    MakeLevel(&P.AAtt[1], {{0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.2f}});
    abnBNDGSpc S;
    m_BNDGbinPyr(&S, Dim(2, 40, 60));
    BNDGBINidf(P, Dim(2, 40, 60), &S);
    dimGrid D;
    ixsGrid G;
    m_Grid(&G, D, 8);  // 3 x 3 by construction
    hvllBNDG H;
    i0_BndgHuni(&H.Huni, 8);
    m_BNDGhvll(&H, 216);
    for (int i = 0; i < 216; ++i) H.Hspa.Hist[i] = 7;
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { BNDGHSBSPA(P.AAtt, S, 24, &G, &H); });
    EXPECT_EQ(out, "BNDGHSBSPA [24 * 9 -> 216]\n");
    const int* h = H.Hspa.Hist;
    // Cell 0: one bundle of each level; Les bin 2 twice, Tig bins 5 and 0.
    EXPECT_EQ(h[2], 2);
    EXPECT_EQ(h[6 + 5], 1);
    EXPECT_EQ(h[6 + 0], 1);
    EXPECT_EQ(h[18 + 1], 1);
    // Cell 7 (row 2, column 1): the second bundle of level 0.
    EXPECT_EQ(h[7 * 24 + 0], 1);
    EXPECT_EQ(h[7 * 24 + 18], 1);
    int total = 0;
    for (int i = 0; i < 216; ++i) total += h[i];
    EXPECT_EQ(total, 3 * 4);  // geometry counts only, no orientation

    // Any other length stops with the position message before the first count.
    hvllBNDG W;
    i0_BndgHuni(&W.Huni, 8);
    m_BNDGhvll(&W, 217);
    EXPECT_STOP(BNDGHSBSPA(P.AAtt, S, 24, &G, &W), 1, "ixTyp 216 != ntBinSpat 217");
    d_BNDGhvll(W);
    m_BNDGhvll(&W, 215);
    EXPECT_STOP(BNDGHSBSPA(P.AAtt, S, 24, &G, &W), 1, "ixTyp 216 != ntBinSpat 215");
    ixsGrid Tiny;
    m_Grid(&Tiny, D, 1);
    EXPECT_ABORT(BNDGHSBSPA(P.AAtt, S, 24, &Tiny, &H), "Assertion `A.nBnd<=zG->nAllPerCell' failed");
    d_BNDGhvll(W);
    d_BNDGhvll(H);
    d_Grid(Tiny);
    d_Grid(G);
    d_BNDGbinPyr(S);
    d_BndgAtt(P.AAtt[0]);
    d_BndgAtt(P.AAtt[1]);
}

// ---- histogram record ----

namespace {

std::string WriteHuni(const huniBndg& H, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", name);
    w_BndgHuni(H, f);
    fclose_chk(f, name);
    return p;
}

}  // namespace

TEST_F(BndgBin, HistogramRecordRoundTrip) {
    huniBndg H = Huni(8);
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 6; ++j) H.Geom.rows()[r][j] = 10 * r + j;
    for (int j = 0; j < 10; ++j) H.Ori[j] = 100 + j;
    const std::string p = WriteHuni(H, "huni");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 137u);  // 1 + 4 + 96 + 4 + 8 x 4
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(kt::I32At(b, 1), 6);
    EXPECT_EQ(kt::I32At(b, 5 + 4 * 13), 21);  // Agx bin 1
    EXPECT_EQ(kt::I32At(b, 101), 8);
    EXPECT_EQ(kt::I32At(b, 105 + 28), 107);  // the last stored sector; 108 and 109 stay out

    huniBndg R = Huni(12);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r_BndgHuni(f, &R);
    fclose(f);
    EXPECT_EQ(R.nBinOri, 8);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(V(R.Geom.rows()[r], 6), V(H.Geom.rows()[r], 6)) << r;
    EXPECT_EQ(V(R.Ori, 8), V(H.Ori, 8));

    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        bool byte;
        int alloc;
        const char* msg;
    };
    const Case cases[] = {
        {"three rows", 0, 3, true, 8, "r_BndgHuni: rack 3 x 6, expected 4 x 6"},
        {"five bins", 1, 5, false, 8, "r_BndgHuni: rack 4 x 5, expected 4 x 6"},
        {"seven bins", 1, 7, false, 8, "r_BndgHuni: rack 4 x 7"},
        {"ten sectors", 101, 10, false, 12, "r_BndgHuni: nBinOri 10 not 8 or 12"},
        {"negative sectors", 101, -1, false, 12, "r_BndgHuni: nBinOri -1 not 8 or 12"},
        {"12 into 8", 101, 12, false, 8, "r_BndgHuni: nBinOri 12 above the 8 allocated"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> d = b;
        if (c.byte)
            d[c.at] = (uint8_t)c.v;
        else
            kt::SetI32At(d, c.at, c.v);
        d.resize(d.size() + 16, 0);  // room for 12 sectors, so only the check can stop
        std::string q = kt::TempPath("badhuni");
        kt::WriteBytes(q, d);
        EXPECT_STOP(
            {
                huniBndg T = Huni(c.alloc);
                FILE* g = fopen_chk(q.c_str(), "rb", "test");
                r_BndgHuni(g, &T);
            },
            1, c.msg) << c.name;
    }
    d_BndgHuni(R);
    d_BndgHuni(H);
}
