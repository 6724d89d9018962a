// Matching measures: level measures under the statistics flags, transfers,
// list result file, settings and printers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "testutil/TestUtil.h"

namespace {

// Clears the global bDISPmem while it lives and puts back the earlier value when destroyed, so a
// test leaves that setting as it found it.
struct quiet {
    int mem = bDISPmem;
    quiet() { bDISPmem = 0; }
    ~quiet() { bDISPmem = mem; }
};

// Levels with the given A distances (all with a neighbour), B counts and hits.
struct levels {
    spcDescNN S;
    levels(const std::vector<std::vector<float>>& dis, const std::vector<int>& nB,
           const std::vector<std::vector<int>>& frq) {
        // Every level gets room for 12 descriptors, enough for the nine of the largest level used
        // below.
        std::vector<int> cap(dis.size(), 12);
        m_DsnnSpcL(&S, cap.data(), (int)dis.size(), 0);
        for (size_t l = 0; l < dis.size(); l++) {
            descNN& L = S.NN[l];
            L.nDsc = (int)dis[l].size();
            L.nDrp = nB[l];
            L.disMax = 8;
            // bFrq must be set, since f_DmtcMtrSpc asserts it on each list when the metric's own
            // bFrq asks for hits.
            L.bFrq = true;
            for (size_t i = 0; i < dis[l].size(); i++) {
                L.dis[i] = dis[l][i];
                // Neighbour index 0 for each A descriptor; frq holds its hit count, zero meaning
                // no hit.
                L.ixNN[i] = 0;
                L.frq[i] = frq[l][i];
            }
        }
    }
    // The release output is captured so it stays out of the test log.
    ~levels() {
        quiet q;
        kt::CaptureStdout([&] { d_DescNNspc(S); });
    }
};

}  // namespace

// Level 0: sum 0.5 + 0.5 + 1 = 2, mean 2/3, hits in two of three entries give 2/3; level 1 is
// empty on both sides and stays zero; level 2: nine times 0.5 = 4.5, mean 0.5, one hit of nine.
TEST(MatchMeasures, LevelSumsMeansAndHits) {
    quiet q;
    levels L({{0.5f, 0.5f, 1.0f}, {}, std::vector<float>(9, 0.5f)}, {2, 0, 4},
             {{0, 2, 1}, {}, {1, 0, 0, 0, 0, 0, 0, 0, 0}});
    mesMtchSpc mes;
    mes.disSum[3] = 99;  // beyond nLev: untouched
    f_DmtcMtrSpc(L.S.NN, 3, prmMtrcSpc(), &mes);
    const float sum[3] = {2.0f, 0, 4.5f};
    const float men[3] = {0.667f, 0, 0.5f};
    const float prp[3] = {2.0f / 3, 0, 1.0f / 9};
    const int knt[3] = {2, 0, 1}, n1[3] = {3, 0, 9}, n2[3] = {2, 0, 4};
    for (int l = 0; l < 3; l++) {
        SCOPED_TRACE(l);
        EXPECT_FLOAT_EQ(mes.disSum[l], sum[l]);
        EXPECT_NEAR(mes.disMen[l], men[l], 0.0005f);
        EXPECT_FLOAT_EQ(mes.simPrp[l], prp[l]);
        EXPECT_EQ(mes.simKntHit[l], knt[l]);
        EXPECT_EQ(mes.nDsc1[l], n1[l]);
        EXPECT_EQ(mes.nDsc2[l], n2[l]);
    }
    EXPECT_EQ(mes.disSum[3], 99.0f);

    // One side empty: the other side's count, no hits.
    levels E({{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}}, {0}, {{1, 1, 1, 1, 1, 1, 1}});
    f_DmtcMtrSpc(E.S.NN, 1, prmMtrcSpc(), &mes);
    // The real distances, which sum to 2.8, play no part: sum and mean both take the count 7.
    EXPECT_EQ(mes.disSum[0], 7.0f);
    EXPECT_EQ(mes.disMen[0], 7.0f);
    EXPECT_EQ(mes.simPrp[0], 0.0f);
    EXPECT_EQ(mes.simKntHit[0], 0);
}

// With bSumFll 0 the sums, means and both counts stay zero, while the proportion 1/2 and the one
// hit are still computed.
TEST(MatchMeasures, FlagsChooseWhatChanges) {
    quiet q;
    levels L({{0.5f, 0.7f}}, {3}, {{1, 0}});
    mesMtchSpc mes;
    prmMtrcSpc P;
    P.bSumFll = 0;
    f_DmtcMtrSpc(L.S.NN, 1, P, &mes);
    EXPECT_EQ(mes.disSum[0], 0.0f);
    EXPECT_EQ(mes.disMen[0], 0.0f);
    EXPECT_EQ(mes.nDsc1[0], 0);
    EXPECT_EQ(mes.nDsc2[0], 0);
    EXPECT_FLOAT_EQ(mes.simPrp[0], 0.5f);
    EXPECT_EQ(mes.simKntHit[0], 1);

    P.bSumFll = 1;
    P.bSumThr = 1;  // not looked at with bSumFll
    // bSumFll 1 with bFrq 0: the sum 0.5 + 0.7 = 1.2 is filled and the hits stay zero.
    P.bFrq = 0;
    mesMtchSpc m2;
    f_DmtcMtrSpc(L.S.NN, 1, P, &m2);
    EXPECT_FLOAT_EQ(m2.disSum[0], 1.2f);
    EXPECT_EQ(m2.simKntHit[0], 0);

    P.bSumFll = 0;
    // Only with bSumFll 0 is bSumThr looked at, and a value of 1 then stops the call.
    EXPECT_STOP(f_DmtcMtrSpc(L.S.NN, 1, P, &m2), 1, "^\\[f_DmtcMtrSpc: bSumThr > 0\\] not implemented\\.\n$");
    P.bSumThr = 0;
    P.bFrq = 1;
    L.S.NN[0].bFrq = false;
    EXPECT_ABORT(f_DmtcMtrSpc(L.S.NN, 1, P, &m2), "Assertion `ANN\\[l\\]\\.bFrq' failed");
}

// Only slot 6 is written, slot 0 stays zero; mean 1.2/2 = 0.6, and one of the two entries has
// hits, giving 0.5.
TEST(MatchMeasures, OneListIntoOneSlot) {
    quiet q;
    levels L({{0.5f, 0.7f}}, {3}, {{0, 4}});
    mesMtchSpc mes;
    f_DmtcMtrLevAll(&L.S.NN[0], 6, &mes);
    EXPECT_FLOAT_EQ(mes.disSum[6], 1.2f);
    EXPECT_FLOAT_EQ(mes.disMen[6], 0.6f);
    EXPECT_FLOAT_EQ(mes.simPrp[6], 0.5f);
    EXPECT_EQ(mes.simKntHit[6], 1);
    EXPECT_EQ(mes.nDsc1[6], 2);
    EXPECT_EQ(mes.nDsc2[6], 3);
    EXPECT_EQ(mes.nDsc1[0], 0);
    mesMtch1 m;
    // The single result takes the sum 1.2 as dis, not the mean, and the proportion as sim.
    f_DmtcMtrLev(&L.S.NN[0], &m);
    EXPECT_FLOAT_EQ(m.dis, 1.2f);
    EXPECT_FLOAT_EQ(m.sim, 0.5f);
    L.S.NN[0].bFrq = false;
    EXPECT_ABORT(f_DmtcMtrLevAll(&L.S.NN[0], 0, &mes), "Assertion `zNN->bFrq' failed");
}

// Dis moves sums into the first array and means into the second; Sim moves proportions and hit
// counts, the count turned into float; the Ndsc calls move one count each.
TEST(MatchMeasures, TransfersIntoFloatArrays) {
    mesMtchSpc M;
    M.disSum[1] = 2.5f;
    M.disMen[1] = 0.5f;
    M.simPrp[1] = 0.25f;
    M.simKntHit[1] = 17;
    M.nDsc1[1] = 5;
    M.nDsc2[1] = 6;
    float a[2], b[2];
    u_MtrcTransfDis(M, a, b, 2);
    EXPECT_EQ(a[1], 2.5f);
    EXPECT_EQ(b[1], 0.5f);
    u_MtrcTransfSim(M, a, b, 2);
    EXPECT_EQ(a[1], 0.25f);
    EXPECT_EQ(b[1], 17.0f);
    u_MtrcTransfNdsc1(M, a, 2);
    EXPECT_EQ(a[1], 5.0f);
    u_MtrcTransfNdsc2(M, a, 2);
    EXPECT_EQ(a[1], 6.0f);
}

// Each line holds dis with three decimals and sim with twelve, then two zero columns; twelve
// decimals show 0.8 as its float value 0.800000011921.
TEST(MatchMeasures, ListResultFileText) {
    mesMtchLst L;
    m_MesMtchLst(&L, 3);
    EXPECT_EQ(L.nLst, 3);
    L.dis[0] = 0.5f;
    L.sim[0] = 0.75f;
    L.dis[1] = 1.25f;
    L.sim[1] = 0.125f;
    L.dis[2] = -2.0f;
    L.sim[2] = 0.8f;
    std::string path = kt::TempPath("Vec.txt");
    s_MesMtchLst(L, 2, path.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(path);
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "0.500 0.750000000000 0.000 0.000\n1.250 0.125000000000 0.000 0.000\n");
    // Writing three entries reaches the negative one, printed with its sign.
    s_MesMtchLst(L, 3, path.c_str());
    b = kt::ReadBytes(path);
    std::string txt(b.begin(), b.end());
    EXPECT_EQ(txt.substr(txt.rfind("-2.000")), "-2.000 0.800000011921 0.000 0.000\n");

    // With bDISPsave set the file path and "done" are printed with no newline between or after.
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_MesMtchLst(L, 1, path.c_str()); });
    bDISPsave = 0;
    EXPECT_EQ(out, path + "done");
    // A missing directory stops the call; n must lie within 0..nLst, so 4 against 3 entries stops
    // too.
    EXPECT_STOP(s_MesMtchLst(L, 1, "/nonexistent-dir/Vec.txt"), 1,
                "^file not openable: /nonexistent-dir/Vec.txt: No such file or directory\n$");
    EXPECT_STOP(s_MesMtchLst(L, 4, path.c_str()), 1, "s_MesMtchLst: n 4 outside 0..3");
    d_MesMtchLst(L);

    mesMtch1 x{0.5f, 0.25f}, y{1.5f, 0.75f};
    // The two results go on one line as x.dis, y.dis, x.sim, y.sim with three decimals.
    s_DmtcResMIVG(x, y, path.c_str());
    b = kt::ReadBytes(path);
    EXPECT_EQ(std::string(b.begin(), b.end()), "0.500 1.500 0.250 0.750\n");
}

// i_MtrcTolSame sets the first four levels, level 4 already holding 0.1 and level 5 keeping 0.2;
// i_MtrcTolArr then sets levels 0 and 1 from v and leaves level 2 at 0.1.
TEST(MatchMeasures, SettingsAndHistogramMetricStart) {
    prmMtrcSpc P;
    i_MtrcTolSame(&P, 4, 0.1f);
    EXPECT_EQ(P.Tol[3], 0.1f);
    EXPECT_FLOAT_EQ(P.Tol[4], 0.1f);  // default of level 4 is 0.1 as well
    EXPECT_FLOAT_EQ(P.Tol[5], 0.2f);
    const float v[2] = {0.5f, 0.6f};
    i_MtrcTolArr(&P, 2, v);
    EXPECT_EQ(P.Tol[1], 0.6f);
    EXPECT_EQ(P.Tol[2], 0.1f);
    // i_MtrcWlevArr leaves the tolerances alone, and the three flags add to 2 as their defaults 1,
    // 0 and 1 do.
    prmMtrcSpc W = P;
    i_MtrcWlevArr(&W, 2, v);
    for (int l = 0; l < 10; l++) EXPECT_EQ(W.Tol[l], P.Tol[l]);
    EXPECT_EQ(W.bSumFll + W.bSumThr + W.bFrq, 2);

    mtrDHST M;
    M.typDist = 2;
    // i0_MtrDHST sets every type weight to 1 and bInit, keeping the distance kind chosen before.
    i0_MtrDHST(&M);
    for (float w : M.Wdty.V) EXPECT_EQ(w, 1.0f);
    EXPECT_TRUE(M.bInit);
    EXPECT_EQ(M.typDist, 2);
    descTypF T;
    // The filler reaches the last entry, V[9], as well.
    i_DmtcDis(&T, 0.5f);
    EXPECT_EQ(T.V[9], 0.5f);
}

// One row per level up to nLev; the second level is unset and prints zeros.
TEST(MatchMeasures, Printers) {
    mesMtchSpc M;
    M.disSum[0] = 2;
    M.disMen[0] = 0.6667f;
    M.simPrp[0] = 0.5f;
    M.simKntHit[0] = 3;
    M.nDsc1[0] = 6;
    M.nDsc2[0] = 12;
    std::string out = kt::CaptureStdout([&] { DispMesMtchSpc(M, 2, "Cnt"); });
    EXPECT_EQ(out,
              "Cnt [nLev 2]\n"
              "\t dissum    dismen       simprpdet simknthit   ndsc1 ndsc2\n"
              "\t   2.0000    0.6667     0.500     3            6  12\n"
              "\t   0.0000    0.0000     0.000     0            0   0\n");
    prmMtrcSpc P;
    out = kt::CaptureStdout([&] { DispMtrcTol(P, 3, "cnt"); });
    // Default tolerances print with two decimals; DispMtrcWlev prints no values for these
    // parameters.
    EXPECT_EQ(out, "Tol  cnt [nLev 3]: \t\t0.02  0.04  0.06  \n");
    out = kt::CaptureStdout([&] { DispMtrcWlev(P, 3, "cnt"); });
    EXPECT_EQ(out, "Wlev cnt [nLev 3]: \t\t\n");
    out = kt::CaptureStdout([&] { DispMtrcSpcPrm(P); });
    // The parameter printer shows bSumFll and bFrq and all ten tolerances with three decimals;
    // bSumThr is not printed.
    EXPECT_EQ(out,
              "bSumFll 1\nbFrq    1\n"
              "Tol  0.020 0.040 0.060 0.080 0.100 0.200 0.200 0.200 0.200 0.200 \n");
    const float v[2] = {0.5f, 1};
    out = kt::CaptureStdout([&] { DispMtrcSpcMes(v, 2, "disSum"); });
    EXPECT_EQ(out, "disSum         0.50000000 1.00000000 \n");
    out = kt::CaptureStdout([] { DispMesDmtcSec(); });
    EXPECT_EQ(out, "-----  MatchResults  -----\n");

    prmCntMtc C;
    plbCntMtc K;
    // The first two Cnt keys print with their defaults 2 and 0.125.
    out = kt::CaptureStdout([&] { DispDmtcWgtL(C.pFld, K.pKey, 2, "Cnt"); });
    EXPECT_EQ(out, "   Cnt\n\tCnt.wLen       2.000 \n\tCnt.wStr       0.125 \n");
}
