// Result combination: product and weighted-sum rules, the two directions of a
// pair per level and per type, appending utilities, the per-type result file
// and the result printers (exact text).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "E_DESC/Mtch/DmtcComb.h"
#include "testutil/TestUtil.h"

namespace {

// Five types whose dis and sim both hold a zero at type 2 and whose sim holds a 1 at type 3, so
// the product rule's leaving out of zeros shows in its result.
gncDty Dty5() {
    gncDty D;
    const float dis[5] = {0.2f, 0.5f, 0, 0.1f, 0.4f};
    const float sim[5] = {0.5f, 0.25f, 0, 1, 0.8f};
    for (int t = 0; t < 5; t++) {
        D.dis[t] = dis[t];
        D.sim[t] = sim[t];
    }
    D.nDty = 5;
    return D;
}

// Reads the whole file as bytes and returns them as text for exact comparison.
std::string FileText(const std::string& path) {
    auto b = kt::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

}  // namespace

// Products of the values above zero: dis 0.2 × 0.5 × 0.1 × 0.4 = 0.004 and sim 0.5 × 0.25 × 1 ×
// 0.8 = 0.1, the zeros at type 2 left out.
TEST(DmtcComb, ProductRuleLeavesOutValuesNotAboveZero) {
    mesMtch1 m;
    g_PatDtyMult(Dty5(), 5, &m);
    EXPECT_NEAR(m.dis, 0.004f, 1e-8f);
    EXPECT_NEAR(m.sim, 0.1f, 1e-7f);

    // With no value above zero the result is 0, not the empty product 1.
    gncDty Z;  // all zero
    g_PatDtyMult(Z, 5, &m);
    EXPECT_EQ(m.dis, 0);
    EXPECT_EQ(m.sim, 0);

    // The −3 and the NaN are left out like the zero: 0.5 × 0.1 × 0.4 = 0.02.
    gncDty D = Dty5();
    D.dis[0] = -3;
    D.dis[2] = std::nanf("");
    g_PatDtyMult(D, 5, &m);
    EXPECT_NEAR(m.dis, 0.02f, 1e-8f);
    // Only the first nDty types take part.
    g_PatDtyMult(Dty5(), 2, &m);
    // Two types: dis 0.2 × 0.5 = 0.1 and sim 0.5 × 0.25 = 0.125.
    EXPECT_NEAR(m.dis, 0.1f, 1e-8f);
    EXPECT_NEAR(m.sim, 0.125f, 1e-8f);
}

TEST(DmtcComb, WeightedSumIsUnfiltered) {
    gncWgtDty W;
    W.dis[0] = W.sim[0] = 1;
    mesMtch1 m;
    // The other weights of W start at zero here, as the result 1 × 0.2 = 0.2 shows.
    g_PatDtySumw(Dty5(), W, 5, &m);
    EXPECT_NEAR(m.dis, 0.2f, 1e-7f);
    EXPECT_NEAR(m.sim, 0.5f, 1e-7f);
    gncDty D = Dty5();
    D.dis[1] = -0.5f;
    W.dis[1] = 2;
    // The sum takes negative values as they are: 0.2 + 2 × (−0.5) = −0.8.
    g_PatDtySumw(D, W, 5, &m);
    EXPECT_NEAR(m.dis, -0.8f, 1e-7f);
}

TEST(DmtcComb, TwoDirectionsPerLevelAndType) {
    gncFULL d12, d21;
    d12.disMen.Skl[0] = 0.1f;
    d21.disMen.Skl[0] = 0.3f;
    d12.disMen.Skl[1] = d21.disMen.Skl[1] = 0.2f;
    d12.simPrp.Skl[0] = 0.5f;
    d21.simPrp.Skl[0] = 1.0f;
    // Arcs from the ArcGst slot; the Arc and Str slots never reach a result.
    d12.disMen.ArcGst[0] = d21.disMen.ArcGst[0] = 0.25f;
    d12.disMen.Arc[0] = d21.disMen.Arc[0] = 99;
    d12.disMen.Str[1] = d21.disMen.Str[1] = 99;
    d12.simPrp.Arc[0] = 7;
    d12.disMen.Bndg[1] = 0.6f;  // row 6
    d12.disMen.Paar[0] = 0.8f;  // row 5
    // Distance sums are not what the rule combines.
    d12.disSum.Skl[0] = 50;
    gncPAT P;
    P.nDty = 7;
    g_PatFullMult(d12, d21, 2, &P);
    // Each level takes the mean of the two directions; dis is then summed over the levels and sim
    // averaged: Skl gives (0.1 + 0.3)/2 = 0.2 and 0.2, so dis[0] = 0.4, and sim levels (0.5 + 1)/2
    // = 0.75 and 0, so sim[0] = 0.375.
    EXPECT_NEAR(P.dty.dis[0], 0.4f, 1e-7f);
    EXPECT_NEAR(P.dty.sim[0], 0.375f, 1e-7f);
    // Arcs take (0.25 + 0.25)/2 = 0.25 at level 0; simPrp.Arc is not read, so sim[2] stays 0, and
    // nothing reaches Str, so dis[3] is 0.
    EXPECT_NEAR(P.dty.dis[2], 0.25f, 1e-7f);
    EXPECT_EQ(P.dty.sim[2], 0);
    EXPECT_EQ(P.dty.dis[3], 0);
    // Paar's 0.8 against 0 at level 0 gives 0.4 in row 5, and Bndg's 0.6 at level 1 gives 0.3 in
    // row 6.
    EXPECT_NEAR(P.dty.dis[5], 0.4f, 1e-7f);
    EXPECT_NEAR(P.dty.dis[6], 0.3f, 1e-7f);
    EXPECT_EQ(P.dty.nDty, 7);
    EXPECT_NEAR(P.spc.dis[0][0], 0.2f, 1e-7f);
    EXPECT_NEAR(P.spc.sim[0][0], 0.75f, 1e-7f);
    // The pattern result multiplies the dis values above zero (types 0, 2, 5 and 6) and the single
    // nonzero sim 0.375.
    EXPECT_NEAR(P.pat.dis, 0.4f * 0.25f * 0.4f * 0.3f, 1e-7f);
    EXPECT_NEAR(P.pat.sim, 0.375f, 1e-7f);

    // Without gst the Arc and Str slots are read instead.
    gncDtySpc S;
    g_LevMutAll(d12, d21, 2, 0, &S);
    // Both directions hold 99, so the mean of the two is 99 at Arc level 0 and Str level 1.
    EXPECT_EQ(S.dis[2][0], 99);
    EXPECT_EQ(S.dis[3][1], 99);

    gncWgtDty W;
    W.dis[0] = 1;
    W.sim[0] = 2;
    g_PatFullSumw(d12, d21, W, 2, &P);
    // Weight 1 on type 0 gives dis 0.4; weight 2 gives sim 2 × 0.375 = 0.75.
    EXPECT_NEAR(P.pat.dis, 0.4f, 1e-7f);
    EXPECT_NEAR(P.pat.sim, 0.75f, 1e-7f);
}

// The mean of the two directions is appended and nDty grows by one: (0.2 + 0.4)/2 = 0.3 and (0.4 +
// 0.8)/2 = 0.6; once nDty reaches NDTYS the append aborts on its assertion.
TEST(DmtcComb, AppendingUtilities) {
    gncDty D;
    mesMtch1 a{0.2f, 0.4f}, b{0.4f, 0.8f};
    u_DmtcMutApnd(a, b, &D);
    EXPECT_EQ(D.nDty, 1);
    EXPECT_NEAR(D.dis[0], 0.3f, 1e-7f);
    EXPECT_NEAR(D.sim[0], 0.6f, 1e-7f);
    D.nDty = NDTYS;
    EXPECT_ABORT(u_DmtcMutApnd(a, b, &D), "Assertion `nDty < NDTYS' failed");

    mtrDVEC M;
    mesDescNN s;
    s.menDis = 0.5f;
    s.prpDet = 0.25f;
    mesDmtcDtyAccum A;
    f_DmtcMesDtyApnd(M, s, &A);  // nTot 0: nothing
    EXPECT_EQ(A.n, 0);
    s.nTot = 3;
    // A distance metric appends menDis 0.5; after the switch to similarity the same statistics
    // append prpDet 0.25.
    f_DmtcMesDtyApnd(M, s, &A);
    i_MtrDVECtoSimi(&M);
    f_DmtcMesDtyApnd(M, s, &A);
    ASSERT_EQ(A.n, 2);
    EXPECT_EQ(A.val[0], 0.5f);
    EXPECT_EQ(A.val[1], 0.25f);
    // The accumulator holds fewer than NDTYS values; appending to a full one aborts.
    A.n = NDTYS;
    EXPECT_ABORT(f_DmtcMesDtyApnd(M, s, &A), "Assertion `n < NDTYS' failed");

    // Flag 0 puts the product of the values above zero, 0.5 × 0.5 = 0.25, into sim and leaves dis;
    // flag 1 writes its product into dis.
    mesDmtcDtyAccum B;
    B.val[0] = 0.5f;
    B.val[1] = 0;
    B.val[2] = 0.5f;
    B.n = 3;
    mesMtch1 m{-1, -1};
    g_PatFromDtyFromArr(B, 0, &m);
    EXPECT_EQ(m.sim, 0.25f);
    EXPECT_EQ(m.dis, -1);
    g_PatFromDtyFromArr(B, 1, &m);
    EXPECT_EQ(m.dis, 0);  // the dissimilarity product takes every value
    EXPECT_EQ(m.sim, 0.25f);

    mesDescNN o, t;
    o.menDis = 1;
    o.prpDet = 0.5f;
    t.menDis = 3;
    t.prpDet = 0;
    // Both measures are means of the two statistics, zeros included: dis (1 + 3)/2 = 2, sim (0.5 +
    // 0)/2 = 0.25.
    u_DmtcCombMut(o, t, &m);
    EXPECT_EQ(m.dis, 2);
    EXPECT_EQ(m.sim, 0.25f);

    gncDty I;
    // Only the first three types get 0.7; type 3 keeps its zero.
    i_GncDty(&I, 3, 0.7f);
    EXPECT_EQ(I.dis[2], 0.7f);
    EXPECT_EQ(I.sim[2], 0.7f);
    EXPECT_EQ(I.dis[3], 0);
}

// The list's two distances give menDis (0.2 + 0.4)/2 = 0.3 and frq gives one hit of two entries,
// prpDet 0.5; the result then averages with the other statistics: dis (0.3 + 0.5)/2 = 0.4, sim
// (0.5 + 1)/2 = 0.75.
TEST(DmtcComb, StatisticsOfAListCombinedWithAnother) {
    descNN L;
    m_DescNN(&L, 2);
    L.nDsc = 2;
    L.nDrp = 3;
    L.disMax = 8;
    L.bFrq = true;
    L.dis[0] = 0.2f;
    L.dis[1] = 0.4f;
    L.ixNN[0] = L.ixNN[1] = 0;
    L.frq[0] = 1;
    mesDescNN s, o;
    o.menDis = 0.5f;
    o.prpDet = 1;
    mesMtch1 m;
    u_DmtcStatComb(L, &s, o, &m);
    EXPECT_NEAR(s.menDis, 0.3f, 1e-7f);
    EXPECT_EQ(s.prpDet, 0.5f);
    EXPECT_NEAR(m.dis, 0.4f, 1e-7f);
    EXPECT_EQ(m.sim, 0.75f);
    d_DescNN(L);
}

// The file is written transposed: a first line with n and nDty, then one line per list entry
// holding that entry's value of each type with nine decimals, so dis[t][i] = t + 0.5 i appears in
// row i, column t.
TEST(DmtcComb, PerTypeResultFile) {
    gncDtyLst L;
    m_GncDtyLst(&L, 3, 5);
    EXPECT_EQ(L.n, 3);
    EXPECT_EQ(L.nDty, 5);
    for (int t = 0; t < 5; t++)
        for (int i = 0; i < 3; i++) {
            L.dis[t][i] = t + 0.5f * i;
            L.sim[t][i] = 1.0f / (t + 1 + i);
        }
    L.dis[1][0] = 0.1f;  // printed at full float precision
    std::string path = kt::TempPath("MesDtyDis.txt");
    kt::WriteBytes(path, std::vector<uint8_t>(100, 'x'));  // replaced, not appended to
    s_DmtcItgLst(L.dis, 3, 5, path.c_str());
    EXPECT_EQ(FileText(path),
              "3 5\n"
              "0.000000000 0.100000001 2.000000000 3.000000000 4.000000000 \n"
              "0.500000000 1.500000000 2.500000000 3.500000000 4.500000000 \n"
              "1.000000000 2.000000000 3.000000000 4.000000000 5.000000000 \n");
    // A smaller call rewrites the file: one entry of two types, sim 1/1 and 1/2.
    s_DmtcItgLst(L.sim, 1, 2, path.c_str());
    EXPECT_EQ(FileText(path), "1 2\n1.000000000 0.500000000 \n");

    // An unopenable path stops the call; nDty equal to NDTYS aborts on the assertion, so nDty must
    // stay below NDTYS.
    EXPECT_STOP(s_DmtcItgLst(L.dis, 3, 5, kt::TempPath("no/such/dir.txt").c_str()), 1,
                "file not openable: .*no/such/dir.txt");
    EXPECT_ABORT(s_DmtcItgLst(L.dis, 3, NDTYS, path.c_str()), "Assertion `nDty < NDTYS' failed");
    d_GncDtyLst(L);
}

// One row per type up to nDty, values with six decimals; rows 5 and 6 are labelled ttrg and bndg.
TEST(DmtcComb, PrintGncDty) {
    gncDty D = Dty5();
    D.dis[5] = 0.125f;
    D.sim[5] = 0.5f;
    D.dis[6] = 1;
    D.sim[6] = 2;
    D.nDty = 7;
    EXPECT_EQ(kt::CaptureStdout([&] { PrintGncDty(D); }),
              "-----  desctypes  ----- [nDty 7]\n"
              "dty  dis       sim\n"
              "skl  0.200000  0.500000\n"
              "rsg  0.500000  0.250000\n"
              "arc  0.000000  0.000000\n"
              "str  0.100000  1.000000\n"
              "shp  0.400000  0.800000\n"
              "ttrg 0.125000  0.500000\n"
              "bndg 1.000000  2.000000\n"
              "eodty.\n");
    // With nDty 5 the listing ends after shp.
    D.nDty = 5;
    std::string out = kt::CaptureStdout([&] { PrintGncDty(D); });
    EXPECT_EQ(out.find("ttrg"), std::string::npos);
    EXPECT_NE(out.find("shp  0.400000  0.800000\neodty.\n"), std::string::npos);
}

// The 12 and 21 blocks each list seven slots per measure with three decimals, the Ndsc blocks add
// Paar, and the label argument does not appear in the output.
TEST(DmtcComb, PrintGncFULLMut) {
    gncFULL d12, d21;
    d12.disSum.Skl[0] = 1.5f;
    d12.disMen.ArcGst[0] = 0.25f;
    d12.simPrp.Shp[0] = 0.125f;
    d21.disSum.Rsg[0] = 2;
    d12.nDsc1.Skl[0] = 7.9f;  // counts print truncated
    d12.nDsc2.Paar[0] = 12;
    const std::string mes12 =
        "DistSum:\n"
        "SklDisSum12 1.500 \nRsgDisSum12 0.000 \nArcGstDisSum12 0.000 \nStrGstDisSum12 0.000 \n"
        "ArcDisSum12 0.000 \nStrDisSum12 0.000 \nShpDisSum12 0.000 \n"
        "DistMean:\n"
        "SklDisMen12 0.000 \nRsgDisMen12 0.000 \nArcGstDisMen12 0.250 \nStrGstDisMen12 0.000 \n"
        "ArcDisMen12 0.000 \nStrDisMen12 0.000 \nShpDisMen12 0.000 \n"
        "SimiProp:\n"
        "SklSimPrp12 0.000 \nRsgSimPrp12 0.000 \nArcGstSimPrp12 0.000 \nStrGstSimPrp12 0.000 \n"
        "ArcSimPrp12 0.000 \nStrSimPrp12 0.000 \nShpSimPrp12 0.125 \n";
    const std::string mes21 =
        "DistSum:\n"
        "SklDisSum21 0.000 \nRsgDisSum21 2.000 \nArcGstDisSum21 0.000 \nStrGstDisSum21 0.000 \n"
        "ArcDisSum21 0.000 \nStrDisSum21 0.000 \nShpDisSum21 0.000 \n"
        "DistMean:\n"
        "SklDisMen21 0.000 \nRsgDisMen21 0.000 \nArcGstDisMen21 0.000 \nStrGstDisMen21 0.000 \n"
        "ArcDisMen21 0.000 \nStrDisMen21 0.000 \nShpDisMen21 0.000 \n"
        "SimiProp:\n"
        "SklSimPrp21 0.000 \nRsgSimPrp21 0.000 \nArcGstSimPrp21 0.000 \nStrGstSimPrp21 0.000 \n"
        "ArcSimPrp21 0.000 \nStrSimPrp21 0.000 \nShpSimPrp21 0.000 \n";
    const std::string ndsc =
        "Ndsc1:\n"
        "SklNdsc1    7 \nRsgNdsc1    0 \nArcGstNdsc1    0 \nStrGstNdsc1    0 \n"
        "ArcNdsc1    0 \nStrNdsc1    0 \nShpNdsc1    0 \nPaarNdsc1    0 \n"
        "Ndsc2:\n"
        "SklNdsc2     0 \nRsgNdsc2     0 \nArcGstNdsc2    0 \nStrGstNdsc2    0 \n"
        "ArcNdsc2     0 \nStrNdsc2     0 \nShpNdsc2     0 \nPaarNdsc2   12 \n";
    EXPECT_EQ(kt::CaptureStdout([&] { PrintGncFULLMut(d12, d21, 1, "ignored"); }),
              "nLevRes 1 1 0\n-----  12  -----\n" + mes12 + "-----  21  -----\n" + mes21 +
                  "-----  Ndsc  -----\n" + ndsc);
    // Two levels: one value per level.
    EXPECT_EQ(kt::CaptureStdout([&] { PrintGncMesLev("SklDisSum", "12", d12.disSum.Skl, 2); }),
              "SklDisSum12 1.500 0.000 \n");
}

// The df values show the 0.25 between the match result and the statistics in both rows.
TEST(DmtcComb, SmallPrinters) {
    mesMtch1 m{0.5f, 0.25f};
    EXPECT_EQ(kt::CaptureStdout([&] { DispMesMtcImg(m); }),
              "-----  img  -----\ndis 0.500000\nsim 0.250000\neoimg.\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispMesMtcTxt(m); }),
              "-----  txt  -----\ndis 0.500000\neotxt.\n");
    float w[3] = {1, 0.5f, 0.125f};
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtcWgt(w, 3, "dis"); }),
              "   dis 1.000 0.500 0.125 \n");
    mesDescNN s;
    s.menDis = 0.75f;
    s.prpDet = 0.5f;
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtcVerifMut(m, s, "Cnt"); }),
              "--- Vrf Cnt\ndis  0.500000  0.750000, df=0.250000\n"
              "sim  0.250000  0.500000, df=0.250000\n");
    mesDmtcDtyAccum A;
    A.val[0] = 0.5f;
    A.val[1] = 2;
    A.n = 2;
    // The accumulated values print with four decimals after the count, then the combined result m.
    EXPECT_EQ(kt::CaptureStdout([&] { DispDmtcMesDtyArr(A, 4, m, "acc"); }),
              "acc   4:   n 2:  0.5000    2.0000  ->   0.5000,   0.2500\n");
}
