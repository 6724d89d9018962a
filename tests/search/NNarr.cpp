// Nearest-neighbour lists: allocation, statistics, dumps, utilities, printers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "MACHLEARN/NNarr/NNarr.h"
#include "testutil/TestUtil.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// A list of capacity nAll holding the given A entries.
descNN makeNN(int nAll, const std::vector<int>& ix, const std::vector<float>& dis, int nDrp,
              float disMax = 8, const std::vector<int>& frq = {}) {
    // makeNN fills only the first ix.size() slots and leaves the rest of the nAll capacity as
    // m_DescNN left it; the caller releases the arrays once with d_DescNN.
    descNN S;
    m_DescNN(&S, nAll);
    S.nDsc = (int)ix.size();
    S.nDrp = nDrp;
    S.disMax = disMax;
    // bFrq is switched on so that f_DsnnStFrq accepts the list; with it off, that function aborts,
    // as AssertionsOnUnsetLists shows.
    S.bFrq = true;
    for (size_t i = 0; i < ix.size(); i++) {
        S.ixNN[i] = ix[i];
        S.dis[i] = dis[i];
        // Entries past the end of frq get 0 hits, so a call without frq describes a list with no
        // hits at all.
        S.frq[i] = i < frq.size() ? frq[i] : 0;
    }
    return S;
}

// quiet saves bDISPmem, clears it while the object lives and restores the saved value in its
// destructor, so allocation messages stay out of the captured output even when a test sets the
// flag itself.
struct quiet {
    int mem = bDISPmem;
    quiet() { bDISPmem = 0; }
    ~quiet() { bDISPmem = mem; }
};

}  // namespace

// ---- statistics ----

TEST(NNStats, OneSideEmptyGivesTheOtherCountEverywhere) {
    quiet q;
    // Seven A entries and nDrp 0 form the case of an empty B side: every distance measure then
    // equals the A count, 7, and every frequency measure is 0.
    descNN S = makeNN(10, {0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9, 9}, 0);
    mesDescNN m;
    // nValid is preset to 42 to show that f_DsnnStDis leaves it untouched in this case instead of
    // resetting it.
    m.nValid = 42;  // left as it was
    f_DsnnStDis(S, &m);
    f_DsnnStFrq(S, &m);
    EXPECT_EQ(m.nTot, 7);
    for (float v : {m.sumDis, m.menDis, m.menDisVal, m.minDis, m.maxDis}) EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(m.nValid, 42);
    EXPECT_EQ(m.nDet, 0);
    EXPECT_EQ(m.sumFrq, 0);
    EXPECT_EQ(m.menFrq, 0.0f);
    EXPECT_EQ(m.frqMin, 0);
    EXPECT_EQ(m.frqMax, 0);
    EXPECT_EQ(m.prpDet, 0.0f);

    // Empty A against 4 B descriptors.
    S.nDsc = 0;
    // With nDsc 0 and nDrp 4 the roles swap: nTot and menDis both become 4, the count of the
    // non-empty side.
    S.nDrp = 4;
    f_DsnnStDis(S, &m);
    EXPECT_EQ(m.nTot, 4);
    EXPECT_EQ(m.menDis, 4.0f);
    d_DescNN(S);
}

TEST(NNStats, NoNeighbourAnywhere) {
    quiet q;
    // sqrt(8) is the root of disMax 8, the distance that each entry without a neighbour holds
    // here.
    float r8 = std::sqrt(8.0f);
    descNN S = makeNN(5, {-1, -1, -1}, {r8, r8, r8}, 4, 8);
    mesDescNN m;
    f_DsnnStDis(S, &m);
    // No entry has an index of 0 or more, so nValid is 0 and the mean over valid entries comes out
    // infinite. Min, max and the plain mean still see the three sqrt(8) values.
    EXPECT_EQ(m.nValid, 0);
    EXPECT_TRUE(std::isinf(m.menDisVal));
    EXPECT_EQ(m.minDis, r8);
    EXPECT_EQ(m.maxDis, r8);
    EXPECT_FLOAT_EQ(m.menDis, r8);
    // nTot is 3 + 4 = 7, the sum of nDsc and nDrp.
    EXPECT_EQ(m.nTot, 7);
    d_DescNN(S);
}

TEST(NNStats, ExtremesMeansAndHits) {
    quiet q;
    // Two entries, at 0.5 with 3 hits and at 0.3 with none, against three B descriptors.
    descNN S = makeNN(4, {2, 0}, {0.5f, 0.3f}, 3, 8, {3, 0});
    mesDescNN m;
    // f_DsnnStats fills the distance and the frequency measures in one call.
    f_DsnnStats(&S, &m);
    EXPECT_FLOAT_EQ(m.minDis, 0.3f);
    EXPECT_FLOAT_EQ(m.maxDis, 0.5f);
    // The sum is 0.5 + 0.3 = 0.8 and both means divide it by 2, because both entries have a
    // neighbour.
    EXPECT_FLOAT_EQ(m.sumDis, 0.8f);
    EXPECT_FLOAT_EQ(m.menDis, 0.4f);
    EXPECT_FLOAT_EQ(m.menDisVal, 0.4f);
    EXPECT_EQ(m.nValid, 2);
    EXPECT_EQ(m.frqMin, 0);
    EXPECT_EQ(m.frqMax, 3);
    // Only the first entry has hits, so nDet is 1 of 2, prpDet is 0.5 and menFrq is 3 / 2 = 1.5.
    EXPECT_EQ(m.nDet, 1);
    EXPECT_EQ(m.sumFrq, 3);
    EXPECT_FLOAT_EQ(m.menFrq, 1.5f);
    EXPECT_FLOAT_EQ(m.prpDet, 0.5f);

    // With a single entry, frqMin and frqMax coincide at its count of 3 and prpDet reaches 1.
    descNN One = makeNN(1, {0}, {0.1f}, 1, 8, {3});
    f_DsnnStFrq(One, &m);
    EXPECT_EQ(m.frqMin, 3);
    EXPECT_EQ(m.frqMax, 3);
    EXPECT_EQ(m.nDet, 1);
    EXPECT_EQ(m.prpDet, 1.0f);
    d_DescNN(One);
    d_DescNN(S);
}

TEST(NNStats, NanOrInfiniteSumsStop) {
    quiet q;
    // A NaN among the distances makes the sum NaN, and f_DsnnStDis stops with code 1. The message
    // shows the NaN mean over the 2 entries.
    descNN S = makeNN(3, {0, 1}, {0.5f, std::nanf("")}, 2);
    mesDescNN m;
    EXPECT_STOP(f_DsnnStDis(S, &m), 1, "f_DsnnStDis: menDis: nan \\[nan / 2\\]");
    // An infinite distance is stopped with its own message instead of producing an infinite mean.
    S.dis[1] = kInf;
    EXPECT_STOP(f_DsnnStDis(S, &m), 1, "f_DsnnStDis:  #inf values present");
    d_DescNN(S);
}

TEST(NNStats, AssertionsOnUnsetLists) {
    // A default descNN counts as unset. Each later step repairs one field and breaks the next, so
    // the checks on nDsc, nDrp, disMax and finally bFrq each fire in turn.
    descNN S;
    S.nDrp = 1;
    S.disMax = 1;
    mesDescNN m;
    EXPECT_ABORT(f_DsnnStDis(S, &m), "Assertion `f_DsnnStDis: nDsc not set\\. \\[dsc properly loaded\\?\\]' failed");
    S.nDsc = 1;
    S.nDrp = -1;
    EXPECT_ABORT(f_DsnnStDis(S, &m), "nDrp not set");
    S.nDrp = 1;
    S.disMax = -1;
    EXPECT_ABORT(f_DsnnStDis(S, &m), "Assertion `f_DsnnStDis: NN.disMax <0. Nicht initiert\\?' failed");
    // bFrq off is refused only by the frequency routine f_DsnnStFrq.
    S.bFrq = false;
    EXPECT_ABORT(f_DsnnStFrq(S, &m), "f_DsnnStFrq: bFrq was =0,  forget to pass in f_\\{Dsc\\}MtcSpc\\?");
}

TEST(NNStats, MutualStatistics) {
    quiet q;
    descNM N;
    m_DescNM(&N, 4);
    // Direction 12 has 2 entries and direction 21 has 3. Entry 1 of direction 21 carries index -1.
    N.nD1 = 2;
    N.nD2 = 3;
    N.disMax = 8;
    const float d12[] = {0.1f, 0.5f}, d21[] = {0.2f, 0.3f, 0.4f};
    const int i12[] = {0, 2}, i21[] = {1, -1, 0};
    memcpy(N.dis12, d12, sizeof d12);
    memcpy(N.ix12, i12, sizeof i12);
    memcpy(N.dis21, d21, sizeof d21);
    memcpy(N.ix21, i21, sizeof i21);
    mesDescNN m;
    std::string out = kt::CaptureStdout([&] { f_DsnmStats(N, &m, 0.25f); });
    // 12: mean 0.3, 1 of 2 under 0.25; 21: mean 0.3, 1 of 3 under 0.25.
    EXPECT_EQ(out,
              "f_DsnmStat: sum= 0.600\nf_DsnmStat: sum= 0.900\n"
              "[in f_DsnmStats]:Dis 12,21:   0.300   0.300\nSim 12,21:   0.500   0.333\n");
    // menDis is the mean of the two directional means, (0.3 + 0.3) / 2. prpDet averages the two
    // proportions under the threshold, 1/2 and 1/3.
    EXPECT_FLOAT_EQ(m.menDis, 0.3f);
    EXPECT_FLOAT_EQ(m.prpDet, (0.5f + 1.0f / 3) / 2);

    mesDescNN d;
    // f_DsnmStDev measures only direction 12: sum 0.1 + 0.5, minimum 0.1, both entries valid and
    // one under 0.25.
    f_DsnmStDev(N, &d, 0.25f);
    EXPECT_FLOAT_EQ(d.sumDis, 0.6f);
    EXPECT_FLOAT_EQ(d.minDis, 0.1f);
    EXPECT_EQ(d.nValid, 2);
    EXPECT_EQ(d.nDet, 1);

    // Without any B descriptors, f_DsnmStats reports sum and max as 2 and prpDet as 0.
    N.nD2 = 0;
    f_DsnmStats(N, &m, 0.25f);
    EXPECT_EQ(m.sumDis, 2.0f);
    EXPECT_EQ(m.maxDis, 2.0f);
    EXPECT_EQ(m.prpDet, 0.0f);
    d_DescNM(N);
}

TEST(NNStats, ShapeStatisticsSkipShapesWithoutNeighbour) {
    quiet q;
    shpNN S;
    m_ShpNN(&S, 4);
    S.nA = 3;
    S.nB = 2;
    S.disMax = 10;
    S.bFrq = true;
    // Shape 1 has no neighbour, so its 9.0 stays out of the sum (0.2 + 0.6 = 0.8) and out of min
    // and max. The mean still divides by all 3 shapes.
    const int ix[] = {1, -1, 0};
    const float dis[] = {0.2f, 9.0f, 0.6f};
    const uint8_t b[] = {1, 0, 1};
    memcpy(S.ixNN, ix, sizeof ix);
    memcpy(S.dis, dis, sizeof dis);
    // The bMtc flags {1, 0, 1} set the hit measures: 2 detected of 3, prpDet 2/3 and a maximum
    // count of 1.
    memcpy(S.bMtc, b, sizeof b);
    mesShpNN m;
    f_ShnnStats(S, &m);
    f_ShnnStFrq(S, &m);
    EXPECT_FLOAT_EQ(m.sumDis, 0.8f);
    EXPECT_FLOAT_EQ(m.menDis, 0.8f / 3);
    EXPECT_FLOAT_EQ(m.minDis, 0.2f);
    EXPECT_FLOAT_EQ(m.maxDis, 0.6f);
    EXPECT_EQ(m.nValid, 2);
    EXPECT_EQ(m.nDet, 2);
    EXPECT_FLOAT_EQ(m.prpDet, 2.0f / 3);
    EXPECT_EQ(m.frqMin, 0);
    EXPECT_EQ(m.frqMax, 1);
    d_ShpNN(S);
}

TEST(NNStats, LevelCollection) {
    statDsnnSpc S;
    // i_DescNNcoll records the level count and starts every Max at -1.
    i_DescNNcoll(&S, 3);
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.Max[2], -1.0f);
    S.Men[0] = 6;
    S.Men[1] = 3;
    // up_DsnnStatComp divides the accumulated means by the count passed in: 6 / 3 = 2 and 3 / 3 =
    // 1.
    up_DsnnStatComp(3, &S);
    EXPECT_EQ(S.Men[0], 2.0f);
    EXPECT_EQ(S.Men[1], 1.0f);
    statMmm c = {1, 1, 1};
    mesDescNN m;
    m.minDis = 0.5f;
    m.menDis = 1;
    m.maxDis = 2;
    // up_DsnnStatMmmCum adds min, mean and max of m onto c: 1 + 0.5, 1 + 1 and 1 + 2.
    up_DsnnStatMmmCum(m, &c);
    EXPECT_EQ(c.min, 1.5f);
    EXPECT_EQ(c.men, 2.0f);
    EXPECT_EQ(c.max, 3.0f);
    // up_DsnnStatColl is not usable and always stops with code 1.
    EXPECT_STOP(up_DsnnStatColl(m, 0, &S), 1, "up_DsnnStatColl: rennovate");
}

// ---- allocation ----

TEST(NNAlloc, CapacitiesPerLevel) {
    quiet q;
    dimImgSpc D;
    D.nLev = 3;
    // Pixel counts 4000, 600 and 1000 give list capacities 1000, 200 and 250. The slot after the
    // last level stays at -1, unallocated.
    D.nPix[0] = 4000;
    D.nPix[1] = 600;
    D.nPix[2] = 1000;
    spcDescNN S;
    m_DescNNspc(&S, D);
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.NN[0].nAll, 1000);
    EXPECT_EQ(S.NN[1].nAll, 200);
    EXPECT_EQ(S.NN[2].nAll, 250);
    EXPECT_EQ(S.NN[3].nAll, -1);
    std::string out = kt::CaptureStdout([&] { d_DescNNspc(S); });
    EXPECT_EQ(out, "d_DescNNspc...done.");

    spcDescNN P;
    m_DsnnPyrImg(&P, D);
    // The pyramid allocator gives level 1 a capacity of 300 where m_DescNNspc gives 200.
    EXPECT_EQ(P.NN[1].nAll, 300);
    out = kt::CaptureStdout([&] { d_DsnnPyrImg(P, D); });
    EXPECT_EQ(out, "d_DsnnPyrImg...done.");

    // With bDISPmem set, the allocator prints each level's capacity and the release prints one
    // d_DescNN mark per level. quiet restores the flag at the end of the test.
    bDISPmem = 1;
    spcDescNN T;
    out = kt::CaptureStdout([&] { m_DescNNspc(&T, D); });
    EXPECT_EQ(out, "m_DescNNspc...1000 200 250 .");
    out = kt::CaptureStdout([&] { d_DescNNspc(T); });
    EXPECT_EQ(out, "d_DescNNspc...d_DescNN.d_DescNN.d_DescNN.done.");
}

TEST(NNAlloc, InitialisersAndTheirBounds) {
    quiet q;
    descNN S;
    m_DescNN(&S, 3);
    // m_DescNN zero-fills its arrays, so the last slot of capacity 3 reads 0.
    EXPECT_EQ(S.ixNN[2], 0);  // zero-filled
    i0_DescNNess(&S);
    EXPECT_TRUE(S.bFrq);
    EXPECT_TRUE(std::isinf(S.disMax));
    // i_DescNN sets the first nInit distances to infinity and accepts nInit up to nAll. One more
    // than that aborts, as does a negative capacity.
    i_DescNN(&S, 3);
    EXPECT_TRUE(std::isinf(S.dis[2]));
    EXPECT_ABORT(i_DescNN(&S, 4), "Assertion `nInit <= S->nAll' failed");
    EXPECT_ABORT(m_DescNN(&S, -1), "Assertion `nAll>-1' failed");

    S.ixNN[1] = 7;
    // r_DescNN grows the list to 5 and keeps the entry written before (7). The new slots read 0.
    r_DescNN(&S, 5);
    EXPECT_EQ(S.nAll, 5);
    EXPECT_EQ(S.ixNN[1], 7);
    EXPECT_EQ(S.ixNN[4], 0);
    d_DescNN(S);

    shpNN H;
    m_ShpNN(&H, 3);
    // i_ShpNN needs nInit strictly below nAllA, unlike the <= bound of i_DescNN. So 2 passes on
    // capacity 3 and 3 aborts.
    i_ShpNN(&H, 2);
    EXPECT_ABORT(i_ShpNN(&H, 3), "Assertion `nInit < S->nAllA' failed");
    d_ShpNN(H);

    spcDescNN L;
    const int cap[2] = {4, 4};
    m_DsnnSpcL(&L, cap, 2, 0);
    const int bad[2] = {2, -1};
    // A negative per-level count stops the initialiser before any level is touched.
    EXPECT_STOP(i_DsnnSpc(&L, bad, 2), 1, "^\\[i_DsnnSpc\\] NdscLev not set\\.\n$");
    const int ok[2] = {2, 3};
    // i_DsnnSpc sets each level's nDsc and sets that many distances to infinity. Slot 3, past the
    // count of 3, keeps the 0 left by allocation.
    i_DsnnSpc(&L, ok, 2);
    EXPECT_EQ(L.NN[1].nDsc, 3);
    EXPECT_TRUE(std::isinf(L.NN[1].dis[2]));
    EXPECT_EQ(L.NN[1].dis[3], 0.0f);

    descNM N;
    m_DescNM(&N, 3);
    // i_DescNM writes disMax 8 and index -1 into the first 2 entries only. Entry 2 keeps its index
    // 0.
    i_DescNM(N.dis21, N.ix21, 2, 8);
    EXPECT_EQ(N.dis21[1], 8.0f);
    EXPECT_EQ(N.ix21[1], -1);
    EXPECT_EQ(N.ix21[2], 0);
    d_DescNM(N);

    rreNN R;
    // Each of the three lists of m_RRENN gets a quarter of 100, that is 25.
    m_RRENN(&R, 100);
    EXPECT_EQ(R.Rdg.nAll, 25);
    EXPECT_EQ(R.Riv.nAll, 25);
    EXPECT_EQ(R.Edg.nAll, 25);
    d_RRENN(R);

    nnbArr A;
    m_NNarr(&A, 3);
    A.nA = 2;
    A.Frq[1] = 5;
    // i_NNarr sets the first 3 distances to 0.5, and i_NNarrHfrq clears the hit counts. An nInit
    // of 4 above capacity 3 aborts.
    i_NNarr(&A, 3, 0.5f);
    EXPECT_EQ(A.Dis[2], 0.5f);
    i_NNarrHfrq(&A);
    EXPECT_EQ(A.Frq[1], 0);
    EXPECT_ABORT(i_NNarr(&A, 4, 0), "Assertion `nInit <= S->nAll' failed");
    d_NNarr(A);

    nnbMtx M;
    m_NNmtx(&M, 2, 3);
    sortFlt items[3] = {{0.1f, 4}, {0.2f, 1}, {0.3f, 0}};
    // The matrix is row-major with 3 columns, so row 1 starts at slot 3. The second item lands at
    // slot 4 (0.2), the third item's index at slot 5, and row 0 keeps its zeros.
    u_NNinsRowSort(&M, 1, items);
    EXPECT_EQ(M.Dis[4], 0.2f);
    EXPECT_EQ(M.Ix[5], 0);
    EXPECT_EQ(M.Ix[0], 0);
    d_NNmtx(M);
}

// ---- utilities ----

TEST(NNUtil, NeighbourPositionsAppendAfterExistingOnes) {
    quiet q;
    // Entries 0, 2 and 3 point to B items 2, 0 and 1. Entry 1 has no neighbour and is never
    // extracted.
    descNN S = makeNN(4, {2, -1, 0, 1}, {0.2f, 2.8f, 0.5f, 0.1f}, 3);
    const float V[] = {0.1f, 0.2f, 0.3f}, H[] = {0.6f, 0.7f, 0.8f};
    posArr P;
    m_Pos(&P, 6);
    // nPos preset to 1 makes the first extraction append from slot 1 on.
    P.nPos = 1;
    // A threshold of 0 takes every entry with a neighbour and copies the neighbour's B position:
    // V[2] = 0.3 into slot 1, H[0] = 0.6 into slot 2 and V[1] = 0.2 into slot 3.
    f_DsnnPosXtr(S, V, H, 0, &P);
    ASSERT_EQ(P.nPos, 4);
    EXPECT_EQ(P.V[1], 0.3f);
    EXPECT_EQ(P.H[2], 0.6f);
    EXPECT_EQ(P.V[3], 0.2f);
    // The 0.2 threshold keeps entry 0 (0.2, equal counts) and entry 3 (0.1) and drops entry 2
    // (0.5). Their positions fill slots 4 and 5.
    f_DsnnPosXtr(S, V, H, 0.2f, &P);  // only dis <= 0.2
    ASSERT_EQ(P.nPos, 6);
    EXPECT_EQ(P.V[4], 0.3f);
    EXPECT_EQ(P.V[5], 0.2f);
    // Three more positions would pass capacity 6, so the extraction stops instead.
    EXPECT_STOP(f_DsnnPosXtr(S, V, H, 0, &P), 1, "f_DsnnPosXtr");
    d_Pos(P);
    d_DescNN(S);
}

TEST(NNUtil, SortThresholdAndPairs) {
    quiet q;
    descNN S = makeNN(5, {0, 1, 2, 3}, {0.4f, 0.1f, 0.3f, 0.2f}, 4);
    sortFlt* items = nullptr;
    m_DsnnSort(S, &items);
    // Sorting by ascending distance orders 0.1, 0.2, 0.3 and 0.4 as entries 1, 3, 2 and 0.
    f_DsnnSort(S, items);
    const int ord[4] = {1, 3, 2, 0};
    for (int k = 0; k < 4; k++) EXPECT_EQ(items[k].ix, ord[k]);
    // The item array is released with free. d_DsnnSort always stops and tells the caller to do so.
    free(items);
    EXPECT_STOP(d_DsnnSort(nullptr), 1, "^d_DsnnSort: ERROR use free\\(S\\);\n$");
    descNN E;
    EXPECT_ABORT(m_DsnnSort(E, &items), "descNN not allocated\\?");

    uint8_t b[4];
    // The flag is set only for distances strictly below 0.3, so entries 1 and 3 give 2 + 8. Entry
    // 2, at exactly 0.3, stays 0.
    f_DsnnThrToBool(&S, 0.3f, b);
    EXPECT_EQ(b[0] + 2 * b[1] + 4 * b[2] + 8 * b[3], 2 + 8);

    ixsPair P;
    m_IxPair(&P, 3);
    // Asking for 9 pairs caps the selection at the 4 entries, then aborts because 4 exceeds the 3
    // pair slots.
    EXPECT_ABORT(u_DsnnSel1st(S, 9, &P), "^nSel   9:  nSelFin   4  nAll    3\nAssertion `nSel<=IxX->nAll' failed");
    // Two pairs are taken in list order. Pair 1 is entry 1 with its neighbour 1.
    std::string out = kt::CaptureStdout([&] { u_DsnnSel1st(S, 2, &P); });
    EXPECT_EQ(out, "nSel   2:  nSelFin   2  nAll    3\n");
    EXPECT_EQ(P.nPair, 2);
    EXPECT_EQ(P.Ix2[1], 1);
    const int ix[3] = {5, 6, 7};
    // i_DsnnX2Arr pairs positions 0 to 2 with the given indices and resets nPair to 3.
    i_DsnnX2Arr(ix, 3, &P);
    EXPECT_EQ(P.nPair, 3);
    EXPECT_EQ(P.Ix1[2], 2);
    EXPECT_EQ(P.Ix2[2], 7);
    d_IxPair(P);
    d_DescNN(S);
}

// ---- dumps ----

namespace {

// A container of the given per-level counts; entry i of level l holds index
// 10 l + i and distance l + i / 10.
spcDescNN makeSpc(const std::vector<int>& counts, int cap = 6) {
    spcDescNN S;
    std::vector<int> caps(counts.size(), cap);
    m_DsnnSpcL(&S, caps.data(), (int)counts.size(), 0);
    for (size_t l = 0; l < counts.size(); l++) {
        descNN& L = S.NN[l];
        L.nDsc = counts[l];
        // Each level claims one dropped descriptor, so the statistics code sees a B side on every
        // level.
        L.nDrp = 1;
        for (int i = 0; i < counts[l]; i++) {
            L.ixNN[i] = 10 * (int)l + i;
            L.dis[i] = (float)l + i / 10.0f;
        }
    }
    return S;
}

}  // namespace

TEST(NNDump, ThreeLevelsAreSixtyNineBytesAndReadBack) {
    quiet q;
    spcDescNN S = makeSpc({2, 0, 5});
    std::string path = kt::TempPath("nn3.dmp");
    s_DescNNsSpc(path.c_str(), S);
    std::vector<uint8_t> b = kt::ReadBytes(path);
    // The dump is one level byte, then for each level a 4-byte count, its indices and its
    // distances. That gives 1 + (4 + 8 + 8) + 4 + (4 + 20 + 20) = 69 bytes for counts 2, 0 and 5.
    ASSERT_EQ(b.size(), 69u);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(kt::I32At(b, 1), 2);
    EXPECT_EQ(kt::I32At(b, 5), 0);     // ixNN[0] of level 0
    EXPECT_EQ(kt::I32At(b, 9), 1);
    EXPECT_FLOAT_EQ(kt::F32At(b, 17), 0.1f);
    EXPECT_EQ(kt::I32At(b, 21), 0);    // level 1 count
    EXPECT_EQ(kt::I32At(b, 25), 5);    // level 2 count
    // Level 2's indices start at byte 29, so byte 45 holds index 4, that is 10 × 2 + 4 = 24. Its
    // distances start at byte 49, so byte 65 holds 2.4.
    EXPECT_EQ(kt::I32At(b, 29 + 16), 24);
    EXPECT_FLOAT_EQ(kt::F32At(b, 49 + 16), 2.4f);

    // Appending writes a second identical block of 69 bytes after the first.
    s_DescNNsSpcApnd(S, path.c_str());
    std::vector<uint8_t> b2 = kt::ReadBytes(path);
    ASSERT_EQ(b2.size(), 138u);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), b2.begin() + 69));

    // The receiver has zero counts but capacity 6 on each level, enough for every count read back.
    spcDescNN R = makeSpc({0, 0, 0});
    FILE* f = fopen(path.c_str(), "rb");
    for (int block = 0; block < 2; block++) {
        // Each call reads one block from the open handle, so two calls return both appended copies
        // in turn.
        r_DescNNsSpc(f, &R);
        ASSERT_EQ(R.nLev, 3);
        for (int l = 0; l < 3; l++) {
            ASSERT_EQ(R.NN[l].nDsc, S.NN[l].nDsc);
            for (int i = 0; i < S.NN[l].nDsc; i++) {
                EXPECT_EQ(R.NN[l].ixNN[i], S.NN[l].ixNN[i]);
                EXPECT_EQ(R.NN[l].dis[i], S.NN[l].dis[i]);
            }
        }
    }
    fclose(f);

    // s_DescNNsSpcInit truncates the dump to 0 bytes.
    s_DescNNsSpcInit(path.c_str());
    EXPECT_EQ(kt::ReadBytes(path).size(), 0u);
    d_DescNNspc(R);
    d_DescNNspc(S);
}

TEST(NNDump, TenLevelsRoundTrip) {
    quiet q;
    // Ten levels is the highest count the reader accepts; 11 is refused in DamagedDumpsAreRefused.
    spcDescNN S = makeSpc({1, 2, 3, 4, 5, 6, 0, 1, 2, 3});
    std::string path = kt::TempPath("nn10.dmp");
    s_DescNNsSpc(path.c_str(), S);
    spcDescNN R = makeSpc(std::vector<int>(10, 0));
    FILE* f = fopen(path.c_str(), "rb");
    r_DescNNsSpc(f, &R);
    fclose(f);
    ASSERT_EQ(R.nLev, 10);
    EXPECT_EQ(R.NN[9].nDsc, 3);
    // Level 9 entry 2 holds index 10 × 9 + 2 = 92, and level 5 entry 5 holds distance 5 + 0.5.
    EXPECT_EQ(R.NN[9].ixNN[2], 92);
    EXPECT_FLOAT_EQ(R.NN[5].dis[5], 5.5f);
}

TEST(NNDump, DamagedDumpsAreRefused) {
    quiet q;
    // The capacity of 3 per level bounds the counts that the reader may accept.
    spcDescNN S = makeSpc({2, 3}, 3);
    std::string path = kt::TempPath("nnbad.dmp");
    s_DescNNsSpc(path.c_str(), S);
    std::vector<uint8_t> good = kt::ReadBytes(path);
    struct {
        const char* name;
        size_t at;   // byte to patch
        int32_t v;   // as level byte (at 0) or count
        const char* msg;
    } cases[] = {
        {"level byte 0", 0, 0, "^r_DescNNsSpc: nLev 0 unreasonable\n$"},
        {"level byte 11", 0, 11, "^r_DescNNsSpc: nLev 11 unreasonable\n$"},
        {"more levels than allocated", 0, 3, "r_DescNNsSpc: nLev 3 above the 2 levels allocated"},
        {"count above capacity", 1, 4, "r_DescNNs\\] count 4 outside 0\\.\\.3"},
        {"negative count", 1, -1, "r_DescNNs\\] count -1 outside 0\\.\\.3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        // Offset 0 is the single level byte; any other offset is patched as a 32-bit count.
        if (c.at == 0)
            b[0] = (uint8_t)c.v;
        else
            kt::SetI32At(b, c.at, c.v);
        kt::WriteBytes(path, b);
        // A fresh two-level receiver each case keeps a failed read from affecting the next one.
        spcDescNN R = makeSpc({0, 0}, 3);
        EXPECT_STOP(
            {
                FILE* f = fopen(path.c_str(), "rb");
                r_DescNNsSpc(f, &R);
            },
            1, c.msg);
    }
    // A cut file stops at the short read.
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    // Dropping the last byte leaves the final distance incomplete, and the reader stops at the
    // short read.
    kt::WriteBytes(path, cut);
    spcDescNN R = makeSpc({0, 0}, 3);
    EXPECT_STOP(
        {
            FILE* f = fopen(path.c_str(), "rb");
            r_DescNNsSpc(f, &R);
        },
        1, "short read");
}

TEST(NNDump, WriterRefusals) {
    quiet q;
    spcDescNN S = makeSpc({2});
    EXPECT_STOP(s_DescNNsSpc("/nonexistent-dir/x.dmp", S), 1,
                "^file /nonexistent-dir/x.dmp not openable: No such file or directory\n$");
    EXPECT_STOP(s_DescNNsSpcApnd(S, "/nonexistent-dir/x.dmp"), 1, "not openable");
    spcDescNN E;
    // A default spcDescNN has no valid level count, and the writer aborts on it.
    EXPECT_ABORT(s_DescNNsSpc(kt::TempPath("e.dmp").c_str(), E), "Assertion `w_DescNNsSpc: nLev unreasonable' failed");
    // An existing file is not truncated by a refused write.
    std::string path = kt::TempPath("keep.dmp");
    // One level of 2 entries makes 1 + 4 + 8 + 8 = 21 bytes.
    s_DescNNsSpc(path.c_str(), S);
    S.NN[0].nDsc = 7;  // above the capacity of 6
    // A count of 7 above capacity 6 is refused before the file is opened for writing, so the 21
    // bytes of the previous dump remain.
    EXPECT_STOP(s_DescNNsSpc(path.c_str(), S), 1, "w_DescNNs: level 0 nDsc 7 outside 0..6");
    EXPECT_EQ(kt::ReadBytes(path).size(), 1u + 4 + 8 + 8);
}

TEST(NNDump, StatisticsAndOlderDumps) {
    statDsnnSpc T;
    i_DescNNcoll(&T, 2);
    T.Max[1] = 0.5f;
    T.Men[0] = 0.25f;
    std::string path = kt::TempPath("stat.bin");
    std::string out = kt::CaptureStdout([&] { s_DsnnStat(T, path.c_str()); });
    EXPECT_EQ(out, "s_DsnnStat " + path + "...done.");
    std::vector<uint8_t> b = kt::ReadBytes(path);
    // s_DsnnStat writes the level count, then every level's Max, then every level's Men: -1 and
    // 0.5 at bytes 4 and 8, 0.25 at byte 12.
    ASSERT_EQ(b.size(), 4u + 16);
    EXPECT_EQ(kt::I32At(b, 0), 2);
    EXPECT_EQ(kt::F32At(b, 4), -1.0f);
    EXPECT_EQ(kt::F32At(b, 8), 0.5f);
    EXPECT_EQ(kt::F32At(b, 12), 0.25f);
    EXPECT_STOP(s_DsnnStat(T, "/nonexistent-dir/s"), 1, "could not open file");

    quiet q;
    nnbArr A;
    m_NNarr(&A, 3);
    A.nA = 2;
    A.nB = 5;
    A.Dis[1] = 1.5f;
    A.Ix[1] = 4;
    A.iXtr = 9;
    path = kt::TempPath("arr.bin");
    out = kt::CaptureStdout([&] { s_NNarr(A, path.c_str()); });
    EXPECT_EQ(out, "s_NNarr [  2   5] " + path + "...done.");
    b = kt::ReadBytes(path);
    // s_NNarr writes nA and nB, then nA distances, nA indices and iXtr. That puts 1.5 at byte 12,
    // index 4 at byte 20 and 9 at byte 24.
    ASSERT_EQ(b.size(), 8u + 8 + 8 + 4);
    EXPECT_EQ(kt::I32At(b, 4), 5);
    EXPECT_EQ(kt::F32At(b, 12), 1.5f);
    EXPECT_EQ(kt::I32At(b, 20), 4);
    EXPECT_EQ(kt::I32At(b, 24), 9);
    d_NNarr(A);

    nnbMtx M;
    m_NNmtx(&M, 2, 2);
    M.Ix[3] = 6;
    path = kt::TempPath("mtx.bin");
    out = kt::CaptureStdout([&] { s_NNmtx(M, path.c_str()); });
    EXPECT_EQ(out, "s_NNM [2 2] " + path + "...done.");
    b = kt::ReadBytes(path);
    // For a 2 × 2 matrix, 8 header bytes are followed by 4 distances and 4 indices, so Ix[3] sits
    // at byte 24 + 12.
    ASSERT_EQ(b.size(), 8u + 16 + 16 + 4);
    EXPECT_EQ(kt::I32At(b, 24 + 12), 6);
    d_NNmtx(M);
}

// ---- printers ----

TEST(NNPrint, ListPrinters) {
    quiet q;
    // Eleven entries, entry 1 without a neighbour, hits {2, 0, 1} and 3 dropped. The header prints
    // as [ 11 x   3 ].
    descNN S = makeNN(12, {0, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0.5f, 2.828f, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f}, 3,
                      8, {2, 0, 1});
    mesDescNN m;
    m.minDis = 0;
    m.menDis = 0.325f;
    m.maxDis = 2.828f;
    m.nValid = 10;
    m.frqMin = 0;
    m.frqMax = 2;
    m.prpDet = 0.5f;
    m.sumFrq = 3;
    std::string out = kt::CaptureStdout([&] { DispNNdis(S, "Cnt"); });
    // DispNNdis prints ten entries to a line, so entry 10 opens the second line.
    std::string want = "Cnt [ 11 x   3 ]\n  0: 0.500 [  0]    1: 2.828 [ -1]    2: 0.000 [  2]  ";
    for (int i = 3; i < 10; i++) want += "  " + std::to_string(i) + ": 0.000 [  " + std::to_string(i) + "]  ";
    want += "\n 10: 0.250 [ 10]  \n";
    EXPECT_EQ(out, want);

    out = kt::CaptureStdout([&] { DispDescNNfrq(S, m, "Cnt"); });
    EXPECT_EQ(out, "Cnt [nDsc   11]  frqMin/Max   0/  2, prpDet 0.500: (sumFrq      3)\n");
    out = kt::CaptureStdout([&] { DispNNmmm(S, m, "Rsg"); });
    // The valid share printed after nValid is 10 / 11 = 0.909.
    EXPECT_EQ(out,
              "  Rsg [ 11 x   3 ] mmm:  0.000 - 0.325 - 2.828  nValid  10 [0.909]"
              "frqMin/Max   0/  2, prpDet 0.500: (sumFrq      3)\n");
    S.bFrq = false;
    out = kt::CaptureStdout([&] { DispDescNNfrq(S, m, "X"); });
    EXPECT_EQ(out, "X [nDsc   11]  bFrq was OFF\n");
    std::string dis = kt::CaptureStdout([&] { DispNNdis(S, "X"); });
    // DispNND prints the frequency line followed by exactly what DispNNdis prints.
    out = kt::CaptureStdout([&] { DispNND(S, m, "X"); });
    EXPECT_EQ(out, "X [nDsc   11]  bFrq was OFF\n" + dis);
    d_DescNN(S);

    statDsnnSpc T;
    i_DescNNcoll(&T, 2);
    // Right after i_DescNNcoll, every Max prints as -1 and every Men as 0.
    out = kt::CaptureStdout([&] { DispNNstatSpc(T, 3, "Cnt", 12); });
    EXPECT_EQ(out, "//    3    Cnt   12\n// Max -1.00000 -1.00000 \n// Men 0.00000 0.00000 \n");

    nnbArr A;
    m_NNarr(&A, 2);
    A.nA = 2;
    A.Dis[0] = 0.5f;
    A.Ix[1] = 7;
    // DispNNarr prints its title, then the distances and indices through the generic array
    // printers, so the same calls build the expected text.
    std::string want2 = kt::CaptureStdout([&] {
        printf("arr\n");
        DispArrFltBE(A.Dis, 2, 1, "Mes");
        DispArrIntBE(A.Ix, 2, 1, "Ix ");
    });
    out = kt::CaptureStdout([&] { DispNNarr(A, 1, "arr"); });
    EXPECT_EQ(out, want2);
    EXPECT_EQ(out.rfind("arr\n", 0), 0u);
    d_NNarr(A);

    shpNN H;
    m_ShpNN(&H, 2);
    H.nA = 1;
    H.nB = 4;
    H.dis[0] = 0.5f;
    H.ixNN[0] = 3;
    mesShpNN hm;
    hm.minDis = hm.menDis = hm.maxDis = 0.5f;
    hm.nValid = 1;
    out = kt::CaptureStdout([&] { DispShpNNmes(H, "Shp"); });
    EXPECT_EQ(out, "Shp [  1 x   4 ]\n  0: 0.500 [  3] \n");
    out = kt::CaptureStdout([&] { DispShpMes(H, hm, "Shp"); });
    // The share after nValid is nValid over nA, 1 / 1 here.
    EXPECT_EQ(out, "  Shp [  1 x   4 ] mmm:  0.500 - 0.500 - 0.500.  nValid   1 [1.000]\n");
    d_ShpNN(H);
}
