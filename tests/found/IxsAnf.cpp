/*
 * Exercises the index records with GoogleTest: building groups from index pairs, sizing group and
 * index-value spaces per level, writing and reading group and index sections through temporary
 * files, threshold selections, flat lists over levels, search helpers and the text printers. The
 * helpers below build pair lists, turn byte vectors into readable files and slice one group's
 * members. Death tests check that bad sections, overflowing counts and wrong arguments either stop
 * the process with exit code 1 and a given message or abort. Tests that change the global bDISPmem
 * to control allocation printing restore it before they end.
 */
#include "A_ANF/Indexing/IxsAnf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <set>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// Death tests re-run the test program in a fresh process.
void FreshDeathProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Writes the bytes to a temporary file under the given name and reopens it for binary reading, so
// a reader can be fed a hand-made section; the caller closes the returned file.
FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return fopen_chk(p.c_str(), "rb", name);
}

// Copies group g's members: they start at the offset that u_GrpBegMem1 reports and span Siz[g]
// entries, so the group record must already be filled.
std::vector<int> Members(const grpArr& G, int g) {
    int b = u_GrpBegMem1(G, g);
    return std::vector<int>(G.Mem + b, G.Mem + b + G.Siz[g]);
}

// Allocates room for one pair more than given, so an empty list still gets one slot while nPair is
// 0; the first and second indices go to Ix1 and Ix2 in the given order.
void MakePairs(ixsPair* P, const std::vector<std::pair<int, int>>& pairs) {
    m_IxPair(P, (int)pairs.size() + 1);
    P->nPair = (int)pairs.size();
    for (size_t i = 0; i < pairs.size(); i++) {
        P->Ix1[i] = pairs[i].first;
        P->Ix2[i] = pairs[i].second;
    }
}

}  // namespace

// ---- groups from linked pairs ----

TEST(IxsGroups, GroupsFromPairsShareTheirFirstIndex) {
    ixsPair P;
    // The first indices 4, 1 and 9 give three groups, expected in increasing order of first index
    // (1, 4, 9), each holding the second indices of its pairs.
    MakePairs(&P, {{4, 7}, {1, 3}, {4, 8}, {1, 5}, {9, 2}});
    grpArr G;
    m_GrpArr(&G, 5, 5);
    f_GrpFromIxPair(P, &G);
    ASSERT_EQ(G.nGrp, 3);
    EXPECT_EQ(G.ntMem, -1);  // the member total is left to the caller
    EXPECT_EQ(std::vector<int>(G.Id, G.Id + 3), (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(std::vector<int>(G.Siz, G.Siz + 3), (std::vector<int>{2, 2, 1}));
    // Members are compared as sets because their order inside a group is not checked.
    auto asSet = [](std::vector<int> v) { return std::set<int>(v.begin(), v.end()); };
    EXPECT_EQ(asSet(Members(G, 0)), (std::set<int>{3, 5}));
    EXPECT_EQ(asSet(Members(G, 1)), (std::set<int>{7, 8}));
    EXPECT_EQ(Members(G, 2), (std::vector<int>{2}));
    // Group 2 begins after the 2 + 2 members of groups 0 and 1, at offset 4.
    EXPECT_EQ(u_GrpBegMem1(G, 2), 4);

    // The builder leaves ntMem at -1, so the member total 5 is set before printing.
    G.ntMem = 5;
    std::string head =
        "-----  GroupArr skl [ 3 grp]  -----\n"
        "no  [ id  siz] ...members...\n"
        "  0 [  1   2]:  ";
    // Only the head and the last line are compared, because the member order in the middle lines
    // is not fixed.
    std::string out = kt::CaptureStdout([&] { DispGrpArr(G, "skl"); });
    EXPECT_EQ(out.substr(0, head.size()), head);
    std::string tail = "  2 [  9   1]:    2 \n";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

    ixsPair E;
    MakePairs(&E, {});
    G.Id[0] = 77;
    // An empty pair list gives zero groups and writes nothing, which the marker 77 in Id[0] shows.
    f_GrpFromIxPair(E, &G);
    EXPECT_EQ(G.nGrp, 0);
    EXPECT_EQ(G.Id[0], 77);  // arrays untouched
    d_IxPair(E);
    d_GrpArr(G);
    d_IxPair(P);
}

// The three pairs have three distinct first indices. Too little room for either groups (2 of 3) or
// members (2 of 3) stops the builder, and both cases report 3 > 2.
TEST(IxsGroupsDeath, GroupRecordTooSmallStopsBeforeWriting) {
    FreshDeathProcess();
    ixsPair P;
    MakePairs(&P, {{1, 2}, {2, 3}, {3, 4}});
    EXPECT_STOP(
        {
            grpArr G;
            m_GrpArr(&G, 2, 3);  // three distinct first indices need three groups
            f_GrpFromIxPair(P, &G);
        },
        1, "\\[f_GrpFromIxPair\\] exceeds alloc 3 > 2\\.");
    EXPECT_STOP(
        {
            grpArr G;
            m_GrpArr(&G, 3, 2);
            f_GrpFromIxPair(P, &G);
        },
        1, "\\[f_GrpFromIxPair\\] exceeds alloc 3 > 2\\.");
    d_IxPair(P);
}

TEST(IxsGroups, GroupSpaceSizesPerLevel) {
    dimImgSpc D;
    D.nLev = 2;
    D.szLev[0][0] = 10;
    D.szLev[0][1] = 10;
    D.nPix[0] = 100;
    D.nPix[1] = 25;
    speicher S;
    // Printing of the allocation lines is switched on so their text can be compared, and the old
    // setting is put back at the end.
    int old = bDISPmem;
    bDISPmem = 1;
    std::string out = kt::CaptureStdout([&] { m_SPCH(&S, D); });
    EXPECT_EQ(out, "m_GrpSpc prpOfPix 0.10, 1.00:   10    3 .\n");  // 2.5 rounds to 3
    EXPECT_EQ(S.bAlloFull, 1);
    EXPECT_EQ(S.pair.nAll, 100);
    EXPECT_EQ(S.spc.nLev, 2);
    EXPECT_EQ(S.spc.aGrp[1].nAllGrp, 3);
    EXPECT_EQ(S.spc.aGrp[1].nAllMem, 25);
    out = kt::CaptureStdout([&] { d_SPCH(S); });
    EXPECT_EQ(out, "d_GrpSpc..done\n");
    bDISPmem = old;
}

// Level 1 has 4 pixels, and 4 times 0.1 gives no whole group, so m_GrpSpc stops with neGrp 0.
TEST(IxsGroupsDeath, GroupSpaceRefusesLevelWithoutGroups) {
    FreshDeathProcess();
    dimImgSpc D;
    D.nLev = 2;
    D.nPix[0] = 100;
    D.nPix[1] = 4;
    EXPECT_STOP(
        {
            grpSpc S;
            m_GrpSpc(&S, D, 0.1f, 1.0f);
        },
        1, "m_GrpSpc: neGrp 0\\.");
}

// ---- sections ----

TEST(IxsSections, GroupSectionRoundTripEndsIn342) {
    grpArr G;
    m_GrpArr(&G, 4, 6);
    G.nGrp = 2;
    G.ntMem = 3;
    int id[2] = {5, 9}, siz[2] = {2, 1}, mem[3] = {11, 12, 13};
    memcpy(G.Id, id, sizeof id);
    memcpy(G.Siz, siz, sizeof siz);
    memcpy(G.Mem, mem, sizeof mem);
    std::string p = kt::TempPath("grp.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "grp");
    w_IxGrp(f, G);
    fclose_chk(f, "grp");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // A section is nGrp, ntMem, two ids, two sizes, three members and a trailing identifier, so 10
    // four-byte words.
    ASSERT_EQ(b.size(), 4u * (2 + 2 + 2 + 3 + 1));
    // The trailing word is the identifier 342, stored with its least significant byte first.
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{0x56, 0x01, 0, 0}));

    grpArr H;
    // A capacity exactly equal to the stored counts is accepted.
    m_GrpArr(&H, 2, 3);  // exactly the stored counts
    f = fopen_chk(p.c_str(), "rb", "grp");
    r_IxGrp(f, &H);
    fclose(f);
    EXPECT_EQ(H.nGrp, 2);
    EXPECT_EQ(H.ntMem, 3);
    EXPECT_EQ(0, memcmp(H.Id, id, sizeof id));
    EXPECT_EQ(0, memcmp(H.Siz, siz, sizeof siz));
    EXPECT_EQ(0, memcmp(H.Mem, mem, sizeof mem));
    d_GrpArr(H);
    d_GrpArr(G);
}

TEST(IxsSections, IndexListRoundTrip) {
    ixsArr X;
    m_IxsArr(&X, 4);
    EXPECT_EQ(X.nEnt, 0);
    i_IxsIncFromZero(&X, 3);
    // i_IxsIncFromZero filled 0, 1, 2 and set nEnt to 3. The negative entry shows that values are
    // written as they are, after a leading count.
    X.Ix[1] = -8;
    std::string p = kt::TempPath("ixs.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "ixs");
    w_IxsArr(f, X);
    fclose_chk(f, "ixs");
    std::vector<uint8_t> want;
    for (int v : {3, 0, -8, 2}) kt::PutI32(want, v);
    EXPECT_EQ(kt::ReadBytes(p), want);

    ixsArr Y;
    // Reading back into a capacity of exactly 3 entries is accepted.
    m_IxsArr(&Y, 3);
    f = fopen_chk(p.c_str(), "rb", "ixs");
    r_IxsArr(f, &Y);
    fclose(f);
    EXPECT_EQ(Y.nEnt, 3);
    EXPECT_EQ(0, memcmp(X.Ix, Y.Ix, 12));
    d_IxsArr(Y);
    d_IxsArr(X);
}

TEST(IxsSectionsDeath, ReadersAndWritersRefuse) {
    FreshDeathProcess();
    // Builds a group section from a group count, a member total, a body of ids, sizes and members,
    // and a trailing identifier.
    auto group = [](int nGrp, int ntMem, std::vector<int> body, int idf) {
        std::vector<uint8_t> b;
        kt::PutI32(b, nGrp);
        kt::PutI32(b, ntMem);
        for (int v : body) kt::PutI32(b, v);
        kt::PutI32(b, idf);
        return b;
    };
    // Each case is read into a record with room for 2 groups and 4 members, so the counts 3 and 5
    // lie above it. "truncated" ends in the middle of the third word, and "sizes past members" has
    // sizes adding up to 2 + 1 = 3 against ntMem 2.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* msg;
    } cases[] = {
        {"wrong idf", group(1, 1, {4, 1, 8}, 343), "r_IxGrp: idf not 342"},
        {"groups above capacity", group(3, 1, {1, 2, 3, 1, 0, 0, 7}, 342),
         "\\[r_IxGrp\\] count 3 outside 0\\.\\.2"},
        {"members above capacity", group(1, 5, {1, 5, 1, 2, 3, 4, 5}, 342),
         "\\[r_IxGrp\\] count 5 outside 0\\.\\.4"},
        {"negative count", group(-1, 0, {}, 342), "\\[r_IxGrp\\] count -1 outside"},
        {"truncated", std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 1, 0},
         "\\[r_IxGrp\\] short read"},
        {"sizes past members", group(2, 2, {1, 2, 2, 1, 7, 8}, 342),
         "r_IxGrp: group sizes add up to 3 > ntMem 2"},
        {"negative size", group(2, 2, {1, 2, -1, 3, 7, 8}, 342), "r_IxGrp: negative group size"},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                grpArr G;
                m_GrpArr(&G, 2, 4);
                FILE* f = OpenBytes(c.bytes, "grp.bin");
                r_IxGrp(f, &G);
            },
            1, c.msg)
            << c.name;
    }

    // The count 4 is above the reader's capacity of 3.
    std::vector<uint8_t> ixs;
    kt::PutI32(ixs, 4);
    for (int i = 0; i < 4; i++) kt::PutI32(ixs, i);
    EXPECT_STOP(
        {
            ixsArr X;
            m_IxsArr(&X, 3);
            FILE* f = OpenBytes(ixs, "ixs.bin");
            r_IxsArr(f, &X);
        },
        1, "\\[r_IxsArr\\] count 4 outside 0\\.\\.3");

    // Default-constructed records leave their counts unset. Each writer stops when the count it
    // needs is still unset, even if the other count has been set.
    std::string p = kt::TempPath("unset.bin");
    EXPECT_STOP(
        {
            grpArr G;
            G.ntMem = 0;
            FILE* f = fopen_chk(p.c_str(), "wb", "w");
            w_IxGrp(f, G);
        },
        1, "w_IxGrp: nGrp not set ");
    EXPECT_STOP(
        {
            grpArr G;
            G.nGrp = 0;
            FILE* f = fopen_chk(p.c_str(), "wb", "w");
            w_IxGrp(f, G);
        },
        1, "w_IxGrp: ntMem not set ");
    EXPECT_STOP(
        {
            ixsArr X;
            FILE* f = fopen_chk(p.c_str(), "wb", "w");
            w_IxsArr(f, X);
        },
        1, "w_IxsArr: nEnt < 0\\. Forget to set\\?");
}

// ---- selections, search and checks ----

TEST(IxsSelect, ThresholdSelectionsSkipNaN) {
    // NaN at index 2 is in neither selection, while 0.5 is in both, so both thresholds include the
    // value itself.
    float v[4] = {0.5f, 0.2f, NAN, 0.9f};
    ixsArr X;
    m_IxsArr(&X, 4);
    ixs_ValsAbove(v, 4, 0.5f, &X);
    EXPECT_EQ(std::vector<int>(X.Ix, X.Ix + X.nEnt), (std::vector<int>{0, 3}));
    // The second selection replaces the first one's entries rather than appending to them.
    ixs_ValsBelow(v, 4, 0.5f, &X);
    EXPECT_EQ(std::vector<int>(X.Ix, X.Ix + X.nEnt), (std::vector<int>{0, 1}));
    d_IxsArr(X);

    ixvArr W;
    m_IxvArr(&W, 4);
    ixv_ValsAbove(v, 4, 0.5f, &W);
    ASSERT_EQ(W.nEnt, 2);
    EXPECT_EQ(W.Ix[1], 3);
    EXPECT_EQ(W.Val[1], 0.9f);
    ixv_ValsBelow(v, 4, 0.3f, &W);
    ASSERT_EQ(W.nEnt, 1);
    EXPECT_EQ(W.Val[0], 0.2f);
    d_IxvArr(W);
}

// The per-level counts are 2 (0.9 and 0.7) and 1 (0.8); these 3 are added to the preset ntEnt of
// 10, giving 13.
TEST(IxsSelect, AboveThresholdPerLevelAddsToTheTotal) {
    spcVals V;
    float l0[3] = {0.9f, 0.1f, 0.7f}, l1[2] = {0.8f, 0.0f};
    V.V[0] = l0;
    V.V[1] = l1;
    V.Nvls[0] = 3;
    V.Nvls[1] = 2;
    V.nLev = 2;
    ixvSpc X;
    int sizes[2] = {3, 2};
    int old = bDISPmem;
    bDISPmem = 0;
    m_IxvSpcLvw(&X, sizes, 2);
    bDISPmem = old;
    X.ntEnt = 10;  // not reset by the selection
    ixv_ValsAboveSpc(V, 0.5f, &X);
    EXPECT_EQ(X.Nent[0], 2);
    EXPECT_EQ(X.Nent[1], 1);
    EXPECT_EQ(X.ntEnt, 13);
    EXPECT_EQ(X.aIxv[0].Ix[1], 2);
    d_IxvSpc(X);
}

TEST(IxsSelect, IndexValueSpacesSizedPerLevel) {
    dimImgSpc D;
    D.nLev = 2;
    D.nPix[0] = 100;
    D.nPix[1] = 25;
    int old = bDISPmem;
    bDISPmem = 1;
    ixvSpc X;
    // Level sizes are 100 × 0.5 = 50 and 25 × 0.5 = 12.5, which is allocated as 13.
    EXPECT_EQ(kt::CaptureStdout([&] { m_IxvSpcPrp(&X, D, 0.5f); }),
              "m_IxvSpcPrp prpOfPix 0.50:\n   50    13 \n");  // 12.5 rounds up
    EXPECT_EQ(X.nLev, 2);
    EXPECT_EQ(X.nAllLev, 2);
    EXPECT_EQ(X.aIxv[1].nAll, 13);
    d_IxvSpc(X);
    ixvSpc Y;
    // A level of size 0 is accepted.
    int sizes[3] = {4, 0, 2};
    EXPECT_EQ(kt::CaptureStdout([&] { m_IxvSpcLvw(&Y, sizes, 3); }),
              "m_IxvSpcLvw nLev 3:     4     0     2 \n");
    bDISPmem = old;
    EXPECT_EQ(Y.aIxv[2].nAll, 2);
    EXPECT_EQ(Y.nAllLev, 3);
    d_IxvSpc(Y);
}

TEST(IxsSelect, FlatListsOverLevels) {
    ixlArr L;
    m_IxlArr(&L, 6);
    int counts[3] = {2, 0, 3};
    // Each level contributes the indices 0 to count-1 and tags them with its level number in Lev;
    // level 1 has count 0 and contributes nothing.
    i_IxlArrInc(&L, counts, 3);
    EXPECT_EQ(L.nEnt, 5);
    EXPECT_EQ(L.nLev, 3);
    EXPECT_EQ(std::vector<int>(L.Ix, L.Ix + 5), (std::vector<int>{0, 1, 0, 1, 2}));
    EXPECT_EQ(std::vector<uint8_t>(L.Lev, L.Lev + 5), (std::vector<uint8_t>{0, 0, 2, 2, 2}));

    ixsArr O;
    m_IxsArr(&O, 2);
    O.Ix[0] = 2;
    O.Ix[1] = 0;
    O.nEnt = 2;
    // Keeps the entries at the positions listed in O, in O's order: position 2 (index 0, level 2),
    // then position 0 (index 0, level 0); nEnt becomes O's count.
    u_IxlReord(&L, O);
    EXPECT_EQ(L.nEnt, 2);
    EXPECT_EQ(L.Ix[0], 0);
    EXPECT_EQ(L.Lev[0], 2);
    EXPECT_EQ(L.Ix[1], 0);
    EXPECT_EQ(L.Lev[1], 0);
    int twice[3] = {0, 0, 1};
    // Positions come from a plain array here, and a repeated position 0 is accepted, so the list
    // grows to three entries.
    u_IxlReordx(&L, twice, 3);
    EXPECT_EQ(std::vector<uint8_t>(L.Lev, L.Lev + 3), (std::vector<uint8_t>{2, 2, 0}));
    d_IxsArr(O);

    ixsSpc S;
    int sz[2] = {3, 2};
    // ntAll is the sum of the level sizes, 3 + 2 = 5.
    m_IxsSpc(&S, sz, 2);
    EXPECT_EQ(S.ntAll, 5);
    EXPECT_EQ(S.nAllLev, 2);
    EXPECT_EQ(S.nLev, -1);  // set by the code that fills the levels
    S.nLev = 2;
    S.aIx[0].nEnt = 1;
    S.aIx[0].Ix[0] = 7;
    S.aIx[1].nEnt = 2;
    S.aIx[1].Ix[0] = 4;
    S.aIx[1].Ix[1] = 5;
    // Replaces L's contents with the levels' entries joined in level order; Lev records the level
    // each entry came from.
    cat_IxsSpc(S, &L);
    EXPECT_EQ(L.nEnt, 3);
    EXPECT_EQ(std::vector<int>(L.Ix, L.Ix + 3), (std::vector<int>{7, 4, 5}));
    EXPECT_EQ(L.Lev[2], 1);
    // The bound 7 equals the largest entry and nothing is printed, so the check includes the bound
    // itself.
    EXPECT_EQ(kt::CaptureStdout([&] { v_IxsSpc(S, 7); }), "");
    d_IxsSpc(S);
    d_IxlArr(L);
}

TEST(IxsSelectDeath, AssertionsAbort) {
    FreshDeathProcess();
    // Counts of 2 + 3 = 5 exceed the capacity of 4.
    auto overflow = [] {
        ixlArr L;
        m_IxlArr(&L, 4);
        int counts[2] = {2, 3};
        i_IxlArrInc(&L, counts, 2);
    };
    auto tooManyLevels = [] {
        ixsSpc S;
        // Eleven levels is more than NLEVS allows, according to the expected message.
        int sz[11] = {};
        m_IxsSpc(&S, sz, 11);
    };
    auto decreasing = [] {
        int a[1] = {0};
        // The target pair (3, 2) is not increasing.
        f_IxPairFindIdc(a, a, 1, 3, 2);
    };
    // Death-test messages are matched against stderr, so stdout is redirected there first.
    EXPECT_EXIT((kt::StdoutToStderr(), overflow()), testing::KilledBySignal(SIGABRT),
                "cat_IxsSpc: exceeding allocation");
    EXPECT_EXIT((kt::StdoutToStderr(), tooManyLevels()), testing::KilledBySignal(SIGABRT),
                "m_IxsSpc: nLev>NLEVS");
    EXPECT_EXIT((kt::StdoutToStderr(), decreasing()), testing::KilledBySignal(SIGABRT),
                "f_IxPairFindIdc: targets not increasing");
    auto noLevels = [] {
        ixvSpc X;
        m_IxvSpcLvw(&X, nullptr, 0);
    };
    EXPECT_EXIT((kt::StdoutToStderr(), noLevels()), testing::KilledBySignal(SIGABRT),
                "nLev out of bounds \\[1-NLEVS\\]");
}

TEST(IxsSearch, SearchFunctions) {
    int z[3] = {0, -3, 0};
    // Only positive entries count: -3 is skipped, and when none is found the result is INT_MIN.
    EXPECT_EQ(f_Find1stNzI(z, 3), INT_MIN);
    int v[5] = {0, 4, 2, 4, 9};
    EXPECT_EQ(f_Find1stNzI(v, 5), 1);
    // f_FindIx returns the first position holding the value, or -1 when the value is absent or the
    // length is 0.
    EXPECT_EQ(f_FindIx(v, 5, 4), 1);
    EXPECT_EQ(f_FindIx(v, 5, 5), -1);
    EXPECT_EQ(f_FindIx(v, 0, 0), -1);
    int out[5];
    // All positions holding 4 (1 and 3) go to out, and the count 2 is returned.
    EXPECT_EQ(f_FindTgI(v, 5, 4, out), 2);
    EXPECT_EQ(out[1], 3);

    int runs[6] = {2, 2, 5, 5, 5, 9};
    int st[7], first = -1;
    // st receives each run's start (0, 2, 5) followed by the length 6 as the closing bound, so it
    // needs one slot more than the number of runs.
    EXPECT_EQ(f_FindChngU(runs, 6, st, &first), 3);
    EXPECT_EQ(std::vector<int>(st, st + 4), (std::vector<int>{0, 2, 5, 6}));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(f_FindChngOld(runs, 6, st), 3);
    st[0] = st[1] = 9;
    // With length 0 both functions still report one run and write 0 to st[0] and st[1].
    EXPECT_EQ(f_FindChngOld(runs, 0, st), 1);  // no empty-array shortcut
    EXPECT_EQ(st[0], 0);
    EXPECT_EQ(st[1], 0);
    EXPECT_EQ(f_FindChngU(runs, 0, st, &first), 1);

    int A[4], B[4], cnt = 0;
    // The smaller index goes to A: (5, 2) is stored as 2 and 5. Adding the same pair in either
    // order again returns 0 and leaves cnt unchanged.
    EXPECT_EQ(f_IxPairApndUnq(A, B, &cnt, 5, 2), 1);
    EXPECT_EQ(A[0], 2);
    EXPECT_EQ(B[0], 5);
    EXPECT_EQ(f_IxPairApndUnq(A, B, &cnt, 2, 5), 0);
    EXPECT_EQ(cnt, 1);
    // Returns the stored position of the pair, or -1 when it is not there.
    EXPECT_EQ(f_IxPairFindIdc(A, B, cnt, 2, 5), 0);
    EXPECT_EQ(f_IxPairFindIdc(A, B, cnt, 2, 6), -1);

    int ix[2] = {1, 3};
    uint8_t mask[4] = {9, 9, 9, 9};
    // Listed indices become 1 and every other mask byte becomes 0, so the 9s are overwritten.
    u_Ix2Bool(ix, 2, mask, 4, 1);
    EXPECT_EQ(std::vector<uint8_t>(mask, mask + 4), (std::vector<uint8_t>{0, 1, 0, 1}));
    int counts[3] = {2, 0, 5}, starts[3];
    // Starts are exclusive running sums of the counts: 0, 2, and 2 + 0.
    u_AnfFromNpx(counts, 3, starts);
    EXPECT_EQ(std::vector<int>(starts, starts + 3), (std::vector<int>{0, 2, 2}));
}

// With an upper bound of 9, v_IxsArr accepts indices 0 to 9 and stops for 10 or -1. f_FindUch
// stops on every call.
TEST(IxsSearchDeath, RangeChecksAndStub) {
    FreshDeathProcess();
    ixsArr X;
    m_IxsArr(&X, 3);
    X.nEnt = 2;
    X.Ix[0] = 0;
    X.Ix[1] = 9;
    EXPECT_EQ(kt::CaptureStdout([&] { v_IxsArr(X, 9); }), "");
    X.Ix[1] = 10;
    EXPECT_STOP(v_IxsArr(X, 9), 1, "v_IxsArr: index very large");
    X.Ix[1] = -1;
    EXPECT_STOP(v_IxsArr(X, 9), 1, "v_IxsArr: index smaller zero");
    d_IxsArr(X);
    EXPECT_STOP(f_FindUch(nullptr, 0, nullptr), 1, "f_FindUch: exitted: does not return count!\\?");
}

// ---- printers ----

TEST(IxsPrinters, ExactTexts) {
    ixsArr X;
    m_IxsArr(&X, 10);
    i_IxsIncFromZero(&X, 10);
    // With 10 entries and a limit of 3 it prints the first three and the last three with "..."
    // between them; with 5 entries nothing is left out.
    EXPECT_EQ(kt::CaptureStdout([&] { DispIxsLim(X, 3, "ix"); }),
              "ix [10]  0   1   2 ...  7   8   9 \n");
    X.nEnt = 5;
    EXPECT_EQ(kt::CaptureStdout([&] { DispIxsLim(X, 3, "ix"); }),
              "ix [5]  0   1   2   3   4 \n");
    d_IxsArr(X);

    ixsPair P;
    MakePairs(&P, {{4, 7}, {1, 3}, {4, 8}});
    EXPECT_EQ(kt::CaptureStdout([&] { DispIxsPair(P, "pp"); }),
              "pp [3]\n   4    7\n   1    3\n   4    8\n");
    // Prints the pairs sorted by first and then by second index, but leaves P's order unchanged.
    EXPECT_EQ(kt::CaptureStdout([&] { u_IxPairSort(P); }), "  1   3\n  4   7\n  4   8\n");
    EXPECT_EQ(P.Ix1[0], 4);  // the list itself is unchanged
    d_IxPair(P);

    ixlArr L;
    m_IxlArr(&L, 2);
    int counts[2] = {1, 1};
    i_IxlArrInc(&L, counts, 2);
    EXPECT_EQ(kt::CaptureStdout([&] { DispIxlArr(L, "fl"); }),
              "IxlArr fl  [nEnt 2] \n0     0\n1     0\n");
    d_IxlArr(L);
}

// Each free function accepts a default-constructed record that was never allocated. ms_IxsArr
// wraps the caller's buffer as Ix, sets nAll to its length and leaves nEnt unset.
TEST(IxsRecords, FreeAcceptsRecordsNeverAllocated) {
    d_IxsArr(ixsArr());
    d_IxlArr(ixlArr());
    d_IxPair(ixsPair());
    d_IxsSpc(ixsSpc());
    d_IxvArr(ixvArr());
    d_IxvSpc(ixvSpc());
    d_GrpArr(grpArr());
    int old = bDISPmem;
    bDISPmem = 0;
    d_GrpSpc(grpSpc());
    bDISPmem = old;
    int buf[3] = {4, 5, 6};
    ixsArr A;
    ms_IxsArr(&A, buf, 3);
    EXPECT_EQ(A.nAll, 3);
    EXPECT_EQ(A.nEnt, -1);  // untouched
    EXPECT_EQ(A.Ix[2], 6);
}
