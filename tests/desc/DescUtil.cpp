// Type selections and assertions, reference and origin lists, their text form.
#include "E_DESC/Util/DescUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// Runs fn on a temporary text file and returns the whole file as a string.
std::string TextOf(const std::function<void(FILE*)>& fn) {
    std::string p = kt::TempPath("zug.txt");
    FILE* f = fopen_chk(p.c_str(), "w", "test");
    fn(f);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    return std::string(b.begin(), b.end());
}

}  // namespace

// Contour types 1..6 copy their number into cntTyp, arc and straight copy theirs into crvTyp, and
// each other named type raises one flag; type 15 yields an empty name and no flags.
TEST(DescTypSel, Translation) {
    struct Case {
        int typ;
        const char* name;
        int cntTyp, crvTyp, bRsg, bArc, bStr, bShp, bTtrg;
    } cases[] = {
        {1, "rdg", 1, 0, 0, 0, 0, 0, 0},   {2, "riv", 2, 0, 0, 0, 0, 0, 0},
        {3, "edg", 3, 0, 0, 0, 0, 0, 0},   {4, "skl", 4, 0, 0, 0, 0, 0, 0},
        {6, "bndg", 6, 0, 0, 0, 0, 0, 0},  {14, "rsg", 0, 0, 1, 0, 0, 0, 0},
        {21, "arc", 0, 21, 0, 1, 0, 0, 0}, {22, "str", 0, 22, 0, 0, 1, 0, 0},
        {30, "shp", 0, 0, 0, 0, 0, 1, 0},  {31, "ttrg", 0, 0, 0, 0, 0, 0, 1},
        {15, "", 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        descTypSel S;
        i_DescTypIxToStr(c.typ, &S);
        EXPECT_EQ(S.typ, c.typ);
        EXPECT_STREQ(S.name, c.name);
        EXPECT_EQ(S.cntTyp, c.cntTyp);
        EXPECT_EQ(S.crvTyp, c.crvTyp);
        EXPECT_EQ(S.bRsg, c.bRsg);
        EXPECT_EQ(S.bArc, c.bArc);
        EXPECT_EQ(S.bStr, c.bStr);
        EXPECT_EQ(S.bShp, c.bShp);
        EXPECT_EQ(S.bTtrg, c.bTtrg);
    }
}

TEST(DescTypSel, ReuseKeepsEarlierFlagsAndName) {
    descTypSel S;
    i_DescTypIxToStr(21, &S);
    i_DescTypIxToStr(5, &S);  // type 5 has no name: the arc name and flag stay
    EXPECT_EQ(S.typ, 5);
    // cntTyp and crvTyp are overwritten on each call, while the name and the b-flags from the
    // earlier call are not cleared here.
    EXPECT_EQ(S.cntTyp, 5);
    EXPECT_EQ(S.crvTyp, 0);
    EXPECT_STREQ(S.name, "arc");
    EXPECT_EQ(S.bArc, 1);
}

TEST(DescTypSelDeath, Assertions) {
    descTypSel S;
    // An unknown type stops with exit code 1, and the message names the header and the function.
    EXPECT_STOP(i_DescTypIxToStr(7, &S), 1,
                "E_DESC/Util/DescUtil.h: i_DescTypIxToStr: typ 7 not specified yet\\. +1 +rdg +\\(0\\)");
    assertIsContour(4);
    assertIsContour(6);
    // assertIsContour accepts 4 and 6 and rejects 14; for 7 the stop comes from the type lookup
    // itself.
    EXPECT_STOP(assertIsContour(14), 1, "ix 14 is not contour");
    EXPECT_STOP(assertIsContour(7), 1, "i_DescTypIxToStr: typ 7 not specified yet");
    // The boundary check accepts 14 and 18 and rejects 4 and 19; assertIsDescTyp accepts 1 and 22
    // and rejects 0 and 30.
    assertIsBoundary(14);
    assertIsBoundary(18);
    EXPECT_STOP(assertIsBoundary(4), 1, "ix 4 is not boundary");
    EXPECT_STOP(assertIsBoundary(19), 1, "ix 19 is not boundary");
    assertIsDescTyp(1);
    assertIsDescTyp(22);
    EXPECT_STOP(assertIsDescTyp(30), 1, "assertIsDescTyp: desc typ no. 30 not specified yet");
    EXPECT_STOP(assertIsDescTyp(0), 1, "desc typ no. 0 not specified yet");
}

TEST(DescRfnc, WriteAppendAndVerify) {
    Quiet q;
    descRfnc R;
    m_DescRfnc(&R, 6);
    // m_DescRfnc leaves nDsc at -1, which the append refuses, so the count is set to 0 first.
    R.nDsc = 0;
    // Fills the first 2 entries with Cod1 7 and Cod2 9 and returns the number written, leaving
    // nDsc alone.
    EXPECT_EQ(u_DescRfnc(&R, 2, 7, 9), 2);
    EXPECT_EQ(R.nDsc, 0);  // writing does not count
    EXPECT_EQ(R.Cod1[1], 7);
    // Each append starts at nDsc, numbers its entries 0..n-1 in Ix and adds n to nDsc: 3 then 2
    // entries give Ix 0 1 2 0 1 and nDsc 5.
    u_DescRfncApnd(&R, 3, 2, 21);
    u_DescRfncApnd(&R, 2, 4, 30);
    EXPECT_EQ(R.nDsc, 5);
    std::vector<int> ix(R.Ix, R.Ix + 5);
    EXPECT_EQ(ix, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(R.Cod1[3], 4);
    EXPECT_EQ(R.Cod2[2], 21);
    EXPECT_EQ(R.Cod2[4], 30);
    // The largest Ix is checked against the first bound and the largest type against the second:
    // Ix 2 and type 30 pass with 2 and 31, and fail with 1 or with 22.
    EXPECT_EQ(kt::CaptureStdout([&] { v_DescRfncApnd(R, 2, 31); }),
              "v_DescRfncApnd: nDsc 5:  mxIx 2, mxLev 4, mxTyp 30. appears fine.\n");
    EXPECT_STOP(v_DescRfncApnd(R, 1, 31), 1, "max Ix exceeded: 2");
    EXPECT_STOP(v_DescRfncApnd(R, 2, 22), 1, "max desc typ larger 22");
    // A negative Ix and a Cod1 of 11 are each refused, and appends or writes beyond the 6
    // allocated entries stop.
    R.Ix[0] = -3;
    EXPECT_STOP(v_DescRfncApnd(R, 2, 31), 1, "min Ix is -3");
    R.Ix[0] = 0;
    R.Cod1[0] = 11;
    EXPECT_STOP(v_DescRfncApnd(R, 2, 31), 1, "nLevs too large: 11");
    EXPECT_STOP(u_DescRfncApnd(&R, 2, 0, 0), 1, "u_DescRfncApnd: 5 \\+ 2 entries exceed allocation 6");
    EXPECT_STOP(u_DescRfnc(&R, 7, 0, 0), 1, "u_DescRfnc: 7 entries exceed allocation 6");
    descRfnc U;
    m_DescRfnc(&U, 2);
    EXPECT_STOP(u_DescRfncApnd(&U, 1, 0, 0), 1, "u_DescRfncApnd: nDsc -1 not set");
    d_DescRfnc(U);
    d_DescRfnc(R);
}

TEST(DescIxL, AllocationAndMessage) {
    int m = bDISPmem;
    // With bDISPmem at 1 the allocation prints its name with n and count.
    bDISPmem = 1;
    stuDescIxL L;
    EXPECT_EQ(kt::CaptureStdout([&] { m_DescIxL(&L, 12, 3); }), "m_DescIxL \t[   3   12]\n");
    bDISPmem = m;
    EXPECT_EQ(L.count, 12);
    EXPECT_EQ(L.n, 3);
    // These writes reach Ix[count-1], Ofs[n] and Num[n-1].
    L.Ix[11] = 5;
    L.Ofs[3] = 12;
    L.Num[2] = 4;
    d_DescIxL(L);
    d_DescIxL(stuDescIxL());
}

TEST(DescZug, AppendAndText) {
    int a[5] = {}, b[5] = {};
    uint8_t c[5] = {};
    stuDescZug Z;
    Z.A = a;
    Z.B = b;
    Z.C = c;
    // Appends 2 copies of (1, 2, 3) and advances nEnt; the single append then writes (7, 8, 9) at
    // index nEnt without advancing it.
    u_DescZugApnd(&Z, 2, 1, 2, 3);
    u_DescZugApnd1(&Z, 7, 8, 9);
    EXPECT_EQ(Z.nEnt, 2);  // the single append leaves the count to the caller
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(b[2], 8);
    EXPECT_EQ(c[2], 9);

    EXPECT_EQ(TextOf([](FILE* f) { w_DescVecZug(f, 2, 1, 2, 3); }), "1 2 3\n1 2 3\n");
    int N[3] = {2, 0, 1};
    int ret = 0;
    // Writes N[l] lines per level l, each the level followed by the two codes, so levels 0, 0 and
    // 2, and returns the 3 lines written.
    EXPECT_EQ(TextOf([&](FILE* f) { ret = w_DescVecZugSpc(f, N, 3, 14, 5); }),
              "0 14 5\n0 14 5\n2 14 5\n");
    EXPECT_EQ(ret, 3);
}

TEST(DescUtil, CountRowPrinter) {
    int N[3] = {1, 22, 333};
    // Prints one row: the label followed by each level's count in a fixed-width column.
    EXPECT_EQ(kt::CaptureStdout([&] { DispNdscLev(N, 3, "Ndsc"); }), "Ndsc      1   22  333\n");
}
