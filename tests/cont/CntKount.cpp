/*
 * Exercises contour records: appending a whole record, copying selected or single rows, collecting
 * the three contour types across pyramid levels, keeping per-level and total contour tallies,
 * scaling them per image or collection, setting fixed estimates by code, and printing them. Fill
 * builds records whose values reveal the source row, and ExpectRow compares only the columns that
 * w_CntAtt and r_CntAtt round-trip. Refusals are checked with EXPECT_STOP for exit code 1 and the
 * message. Several cases clear the globals bDISPmem or bDISPload to control what reaches captured
 * stdout and restore them afterwards.
 */
#include "A_CONT/CntKount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Util/CntIO.h"
#include "testutil/TestUtil.h"

namespace {

// A record of n contours whose filed columns hold base + row (column c adds c / 10).
void Fill(attCnt* A, int n, int cap, float base) {
    // m_CntAtt runs with bDISPmem cleared, and the previous value is put back right after.
    int mem = bDISPmem;
    bDISPmem = 0;
    m_CntAtt(A, cap);
    bDISPmem = mem;
    for (int i = 0; i < n; i++) {
        // Row i of a record with base 10 holds 10 + i plus the column offset, e.g. row 1 Les 11.1;
        // Len, Gry and ixCrv get values outside that scheme.
        float v = base + i;
        A->Les[i] = v + 0.1f;
        A->Str[i] = v + 0.2f;
        A->Ori[i] = v + 0.3f;
        A->Pos.V[i] = v + 0.4f;
        A->Pos.H[i] = v + 0.5f;
        A->RGB.R[i] = v + 0.6f;
        A->RGB.G[i] = v + 0.7f;
        A->RGB.B[i] = v + 0.8f;
        A->Ctr[i] = v + 0.9f;
        A->Len[i] = 100 + v;
        A->Gry[i] = 200 + v;
        A->ixCrv[i] = 7;
    }
    // Capacity cap may exceed n; only the first n rows count.
    A->nCnt = n;
    A->Pos.nPos = n;
}

// Row r of dst holds the filed columns of row s of src.
void ExpectRow(const attCnt& dst, int r, const attCnt& src, int s) {
    EXPECT_EQ(dst.Les[r], src.Les[s]);
    EXPECT_EQ(dst.Str[r], src.Str[s]);
    EXPECT_EQ(dst.Ori[r], src.Ori[s]);
    EXPECT_EQ(dst.Pos.V[r], src.Pos.V[s]);
    EXPECT_EQ(dst.Pos.H[r], src.Pos.H[s]);
    EXPECT_EQ(dst.RGB.R[r], src.RGB.R[s]);
    EXPECT_EQ(dst.RGB.G[r], src.RGB.G[s]);
    EXPECT_EQ(dst.RGB.B[r], src.RGB.B[s]);
    EXPECT_EQ(dst.Ctr[r], src.Ctr[s]);
}

// X points into ix without copying it, so ix must outlive X; nEnt and nAll both equal the list
// size.
ixsArr List(std::vector<int>& ix) {
    ixsArr X;
    X.Ix = ix.data();
    X.nEnt = (int)ix.size();
    X.nAll = (int)ix.size();
    return X;
}

}  // namespace

TEST(ContourAppend, WholeRecordCopiesFiledColumnsBehindExistingRows) {
    attCnt S, D;
    Fill(&S, 3, 3, 10);
    Fill(&D, 2, 5, 0);
    D.Len[2] = 77, D.Gry[4] = 77, D.ixCrv[3] = 77;  // columns the files do not carry
    // Three source rows go behind D's two rows, filling capacity 5; D.Les[1] stays 0 + 1 + 0.1 =
    // 1.1.
    u_CntApnd(S, &D, "Lab");
    EXPECT_EQ(D.nCnt, 5);
    EXPECT_EQ(D.Pos.nPos, 5);
    ExpectRow(D, 0, D, 0);
    EXPECT_EQ(D.Les[1], 1.1f);
    for (int i = 0; i < 3; i++) ExpectRow(D, 2 + i, S, i);
    // Columns the files do not carry are not appended: they keep what they held.
    EXPECT_EQ(D.Len[2], 77);
    EXPECT_EQ(D.Gry[4], 77);
    EXPECT_EQ(D.ixCrv[3], 77);

    // Zero rows change nothing but the position count.
    attCnt Z;
    Fill(&Z, 0, 1, 0);
    D.Pos.nPos = 1;
    u_CntApnd(Z, &D, "Lab");
    EXPECT_EQ(D.nCnt, 5);
    EXPECT_EQ(D.Pos.nPos, 5);
    d_CntAtt(Z);
    d_CntAtt(D);
    d_CntAtt(S);
}

// 3 + 3 rows exceed capacity 5, and a target count of -1 is refused even though there is room.
TEST(ContourAppendDeath, OverflowAndUnsetCountsStop) {
    EXPECT_STOP(
        {
            attCnt S;
            attCnt D;
            Fill(&S, 3, 3, 0);
            Fill(&D, 3, 5, 0);
            u_CntApnd(S, &D, "Rdg");
        },
        1, "\\[Rdg\\] u_CntApnd: not enough alloc\n$");
    EXPECT_STOP(
        {
            attCnt S;
            attCnt D;
            Fill(&S, 3, 3, 0);
            Fill(&D, 0, 5, 0);
            D.nCnt = -1;  // fresh from m_CntAtt, never emptied
            u_CntApnd(S, &D, "Riv");
        },
        1, "\\[Riv\\] u_CntApnd: count not set \\(src 3, dst -1\\)");
}

// Selection follows list order and may repeat an index: {3, 0, 3} fills capacity 3 exactly with
// rows 3, 0, 3.
TEST(ContourAppend, SelectionFollowsListOrderAndFillsToCapacity) {
    attCnt S, D;
    Fill(&S, 4, 4, 10);
    int mem = bDISPmem;
    bDISPmem = 0;
    m_CntAtt(&D, 3);  // position count still -1
    bDISPmem = mem;
    // i_CntZhl resets the counts so the selection can set both nCnt and the position count to 3.
    i_CntZhl(&D);
    std::vector<int> ix = {3, 0, 3};
    u_CntAttSel(S, List(ix), &D);
    EXPECT_EQ(D.nCnt, 3);
    EXPECT_EQ(D.Pos.nPos, 3);
    ExpectRow(D, 0, S, 3);
    ExpectRow(D, 1, S, 0);
    ExpectRow(D, 2, S, 3);

    // A selected level writes and reads back as a contour record.
    std::string p = kt::TempPath("sel.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_CntAtt(f, D);
    fclose_chk(f, "test");
    attCnt B;
    Fill(&B, 0, 3, 0);
    f = fopen_chk(p.c_str(), "rb", "test");
    r_CntAtt(f, &B, "foc");
    fclose(f);
    for (int i = 0; i < 3; i++) ExpectRow(B, i, D, i);
    d_CntAtt(B);
    d_CntAtt(D);
    d_CntAtt(S);
}

// An empty list still sets both counts to 0, the position count from -1.
TEST(ContourAppend, EmptySelectionKeepsCountsConsistent) {
    attCnt S, D;
    Fill(&S, 2, 2, 0);
    Fill(&D, 0, 4, 0);
    D.Pos.nPos = -1;
    i_CntZhl(&D);
    std::vector<int> none;
    u_CntAttSel(S, List(none), &D);
    EXPECT_EQ(D.nCnt, 0);
    EXPECT_EQ(D.Pos.nPos, 0);
    // A target that already holds rows keeps its position count equal to them.
    D.nCnt = 3;
    D.Pos.nPos = 3;
    ixsArr unset;  // nEnt -1: nothing listed
    u_CntAttSel(S, unset, &D);
    EXPECT_EQ(D.nCnt, 3);
    EXPECT_EQ(D.Pos.nPos, 3);
    d_CntAtt(D);
    d_CntAtt(S);
}

// The index must lie in 0..count-1; a target whose count equals its capacity of 2 or is -1 is
// refused.
TEST(ContourAppendDeath, SingleRowRefusals) {
    struct Case {
        const char* name;
        int index;
        int dstRows;
        const char* msg;
    };
    const Case cases[] = {
        {"index equal to count", 2, 0, "u_CntApnd1: desired contour 2 outside list size 2"},
        {"negative index", -1, 0, "u_CntApnd1: desired contour -1 outside list size 2"},
        {"full target", 0, 2, "u_CntApnd1: exceeding allocation"},
        {"unset target", 0, -1, "u_CntApnd1: target count not set"},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                attCnt S;
                attCnt D;
                Fill(&S, 2, 2, 0);
                Fill(&D, c.dstRows > 0 ? c.dstRows : 0, 2, 0);
                D.nCnt = c.dstRows;
                u_CntApnd1(S, c.index, &D);
            },
            1, c.msg)
            << c.name;
    }
    // Selecting three rows into capacity 2 stops with the single-row message, so the selection
    // appends row by row.
    auto overflow = [] {
        attCnt S;
        attCnt D;
        Fill(&S, 3, 3, 0);
        Fill(&D, 0, 2, 0);
        std::vector<int> ix = {0, 1, 2};
        u_CntAttSel(S, List(ix), &D);
    };
    EXPECT_STOP(overflow(), 1, "^u_CntApnd1: exceeding allocation\n$");
}

// Each level's ridges, rivers and edges are appended to C's matching type in level order: ridges 1
// + 2 = 3, so ridge row 1 is level 1's first ridge; edges 0 + 1.
TEST(ContourCollect, LevelsAndTypesAreAppendedInOrder) {
    attRRE L[2];
    Fill(&L[0].Rdg, 1, 1, 10);
    Fill(&L[0].Riv, 2, 2, 20);
    Fill(&L[0].Edg, 0, 1, 30);
    Fill(&L[1].Rdg, 2, 2, 40);
    Fill(&L[1].Riv, 1, 1, 50);
    Fill(&L[1].Edg, 1, 1, 60);
    attRRE C;
    Fill(&C.Rdg, 0, 5, 0);
    Fill(&C.Riv, 0, 5, 0);
    Fill(&C.Edg, 0, 5, 0);
    int load = bDISPload;
    bDISPload = 0;
    std::string out = kt::CaptureStdout([&] { f_CollCONTpyr(L, 2, 0, 0, &C); });
    EXPECT_EQ(out, "\t\t lev=0     1    2    0\n\t\t lev=1     2    1    1\n");
    EXPECT_EQ(C.Rdg.nCnt, 3);
    EXPECT_EQ(C.Riv.nCnt, 3);
    EXPECT_EQ(C.Edg.nCnt, 1);
    ExpectRow(C.Rdg, 1, L[1].Rdg, 0);
    ExpectRow(C.Edg, 0, L[1].Edg, 0);

    attCnt R;
    Fill(&R, 0, 5, 0);
    // Type 2 selects rivers (types 1..3 are rdg, riv, edg): 2 + 1 = 3 rows, row 2 being level 1's
    // river.
    u_CNTapndSpcFi(L, 2, 2, 0, 0, &R);
    EXPECT_EQ(R.nCnt, 3);
    ExpectRow(R, 2, L[1].Riv, 0);

    attCnt A;
    Fill(&A, 0, 4, 0);
    const attCnt lev[2] = {L[0].Riv, L[1].Rdg};
    bDISPload = 1;
    // Records from a plain array: 2 + 2 rows, row 3 being level 1's second ridge; with bDISPload
    // on each level's count is printed.
    out = kt::CaptureStdout([&] { u_CntApndSpcFi(lev, 2, 0, 0, &A); });
    EXPECT_EQ(out, "u_CntApndSpcFi    2    2 \n");
    EXPECT_EQ(A.nCnt, 4);
    ExpectRow(A, 3, L[1].Rdg, 1);
    bDISPload = load;

    attRRE O;
    Fill(&O.Rdg, 0, 2, 0);
    Fill(&O.Riv, 0, 2, 0);
    Fill(&O.Edg, 0, 2, 0);
    out = kt::CaptureStdout([&] { f_CollCONT1Lv(L[1], 0, 0, &O); });
    EXPECT_EQ(out, "f_CollCONT1Lv  2   1   1\n");
    EXPECT_EQ(O.Rdg.nCnt, 2);
    ExpectRow(O.Riv, 0, L[1].Riv, 0);

    // With load messages on, the banners run straight into the level lines.
    bDISPload = 1;
    for (attCnt* X : {&C.Rdg, &C.Riv, &C.Edg}) i_CntZhl(X);
    out = kt::CaptureStdout([&] { f_CollCONTpyr(L, 1, 0, 0, &C); });
    EXPECT_EQ(out, "f_CollCONTpyr\t\t lev=0     1    2    0\n");
    i_CntZhl(&R);
    // Type 3 collects edges only: 0 + 1, so R holds level 1's edge.
    out = kt::CaptureStdout([&] { u_CNTapndSpcFi(L, 3, 2, 0, 0, &R); });
    EXPECT_EQ(out, "u_CNTapndSpcFi\t lev=0     1    2    0\n\t lev=1     2    1    1\n");
    EXPECT_EQ(R.nCnt, 1);
    ExpectRow(R, 0, L[1].Edg, 0);
    bDISPload = load;
    for (attRRE* X : {&L[0], &L[1], &C, &O}) d_RREatt(*X);
    d_CntAtt(R);
    d_CntAtt(A);
}

// A type outside 1..3 stops before D is touched.
TEST(ContourCollectDeath, UnknownTypeStops) {
    EXPECT_STOP(
        {
            attRRE L[1];
            attCnt D;
            u_CNTapndSpcFi(L, 4, 1, 0, 0, &D);
        },
        1, "\\[u_CNTapndSpcFi\\] typ must be E \\[1..3 \\(rdg,riv,edg\\)\\]. is 4\\.\n$");
}

TEST(ContourCount, LevelCountsFromRecordsAndSpaces) {
    attCnt L[3];
    L[0].nCnt = 4;
    L[1].nCnt = 0;
    L[2].nCnt = 9;
    int N[NLEVS] = {};
    // Sums the level counts 4 + 0 + 9 = 13 and stores each in N; zero levels give 0.
    EXPECT_EQ(u_CntKtLev(L, 3, N), 13);
    EXPECT_EQ(N[0], 4);
    EXPECT_EQ(N[2], 9);
    EXPECT_EQ(u_CntKtLev(L, 0, N), 0);

    stcCntCountLev K;
    K.KtRdg[5] = 3;
    // i_CntCount sets nLev and zeroes the tallies, clearing the preset 3.
    i_CntCount(&K, 2);
    EXPECT_EQ(K.nLev, 2);
    EXPECT_EQ(K.KtRdg[5], 0);

    spcRRE R;
    spcCNT S;
    for (int l = 0; l < 2; l++) {
        R.Rdg.ACnt[l].nCnt = 10 + l;
        R.Riv.ACnt[l].nCnt = 20 + l;
        R.Edg.ACnt[l].nCnt = 30 + l;
        S.Ncnt[l] = 5 + l;
    }
    R.Rdg.ACnt[2].nCnt = 1000;  // beyond the counted levels
    // Each call adds again, so two calls double the counts: 2 * 10 ridges, 2 * 21 rivers, 2 * 31
    // edges, and 2 * 5 skeleton counts from S; level 2 lies beyond nLev and is ignored.
    u_CntCount(&K, R, S);
    u_CntCount(&K, R, S);
    EXPECT_EQ(K.KtRdg[0], 20);
    EXPECT_EQ(K.KtRiv[1], 42);
    EXPECT_EQ(K.KtEdg[1], 62);
    EXPECT_EQ(K.KtSkl[0], 10);
    EXPECT_EQ(K.KtRdg[2], 0);

    zegRRE Z;
    zeg_RRELev1(&Z, &R, 1);
    // Level 1's 11 ridges are added to level 0: 20 + 11 = 31, and the 10 contours of the last
    // argument raise KtSkl[0] to 20.
    u_CntCount1lv(&K, Z, R.Rdg.ACnt[0]);
    EXPECT_EQ(K.KtRdg[0], 31);
    EXPECT_EQ(K.KtSkl[0], 20);

    attRRE A[2];
    attCnt skl[2], aux[2];
    for (int l = 0; l < 2; l++) {
        A[l].Rdg.nCnt = A[l].Riv.nCnt = A[l].Edg.nCnt = 1;
        skl[l].nCnt = 2;
        aux[l].nCnt = 3 + l;
    }
    // Adds per level: auxiliary 3 + 1 = 4 at level 1, skeleton 12 + 2 = 14.
    u_CntCountl(&K, A, skl, aux);
    EXPECT_EQ(K.KtAux[1], 4);
    EXPECT_EQ(K.KtSkl[1], 14);

    stcCntCountTot T;
    // Totals sum over levels: ridges (31 + 1) + (22 + 1), auxiliary 3 + 4 = 7.
    f_CntCountTot(K, &T);
    EXPECT_EQ(T.ntRdg, 32 + 23);
    EXPECT_EQ(T.ntAux, 7);
    EXPECT_EQ(T.ntBndg, 0);
    u_CntCount2Arr(&T);
    EXPECT_EQ(T.Kt5[0], T.ntRdg);
    EXPECT_EQ(T.Kt5[4], 7);
}

TEST(ContourCount, AveragesEstimatesAndCollectionScale) {
    stcCntCountLev K;
    i_CntCount(&K, 2);
    K.KtRdg[0] = 7;
    K.KtBndg[1] = 9;
    // Per-image averages use integer division: 7 / 2 = 3, 9 / 2 = 4.
    f_CntCountLevPerImg(&K, 2);
    EXPECT_EQ(K.KtRdg[0], 3);
    EXPECT_EQ(K.KtBndg[1], 4);

    stcCntCountTot T;
    T.ntSkl = 10;
    f_CntCountTotPerImg(&T, 3);
    EXPECT_EQ(T.ntSkl, 3);

    struct Case {
        int nImg;
        const char* out;
        int skl;
    };
    // An image count of 10 is reported as 11 and scales the counts by 11; 1 and 3 are used
    // unchanged.
    const Case cases[] = {
        {10, "new nImg 11, [22 0 0 33 0, grp 11]\n", 33},
        {1, "new nImg 1, [2 0 0 3 0, grp 1]\n", 3},
        {3, "new nImg 3, [6 0 0 9 0, grp 3]\n", 9},
    };
    for (const Case& c : cases) {
        stcCntCountTot C;
        C.ntRdg = 2;
        C.ntSkl = 3;
        C.ntBndg = 1;
        std::string out = kt::CaptureStdout([&] { f_CntCountPerColl(&C, c.nImg); });
        EXPECT_EQ(out, c.out) << c.nImg;
        EXPECT_EQ(C.ntSkl, c.skl);
    }

    struct Est {
        int code;
        int v[5];
    };
    // Each code sets fixed estimates; 300, 310 and 400 leave ntAux unchanged, 311 and 6 change
    // nothing, and ntBndg is never changed.
    const Est est[] = {
        {5, {6000000, 6000000, 6000000, 1000000, 4000000}},
        {7, {800000, 800000, 800000, 100000, 500000}},
        {10, {10000000, 10000000, 10000000, 1500000, 10000000}},
        {71, {5000000, 5000000, 5000000, 2000000, 4000000}},
        {200, {2000000, 2000000, 3000000, 1000000, 2000000}},
        {300, {2000000, 2000000, 2000000, 500000, 77}},
        {310, {2000000, 2000000, 2000000, 500000, 77}},
        {400, {2000000, 2000000, 3000000, 1000000, 77}},
        {311, {1, 2, 3, 4, 77}},
        {6, {1, 2, 3, 4, 77}},
    };
    for (const Est& e : est) {
        stcCntCountTot E;
        E.ntRdg = 1;
        E.ntRiv = 2;
        E.ntEdg = 3;
        E.ntSkl = 4;
        E.ntAux = 77;
        E.ntBndg = 55;
        u_CntCountEstm(&E, e.code);
        const int got[5] = {E.ntRdg, E.ntRiv, E.ntEdg, E.ntSkl, E.ntAux};
        for (int r = 0; r < 5; r++) EXPECT_EQ(got[r], e.v[r]) << e.code << " row " << r;
        EXPECT_EQ(E.ntBndg, 55);
    }
}

TEST(ContourCountDeath, UnspecifiedCodeAndNoImagesStop) {
    // Code 15 has no estimate and stops; an image count of 0 stops both averagings before any
    // division.
    EXPECT_STOP(
        {
            stcCntCountTot T;
            u_CntCountEstm(&T, 15);
        },
        1, "^not specified\n$");
    EXPECT_STOP(
        {
            stcCntCountLev K;
            i_CntCount(&K, 1);
            f_CntCountLevPerImg(&K, 0);
        },
        1, "f_CntCountLevPerImg: nImg 0");
    EXPECT_STOP(
        {
            stcCntCountTot T;
            f_CntCountTotPerImg(&T, 0);
        },
        1, "f_CntCountTotPerImg: nImg 0");
}

TEST(ContourCount, PrintersAreExact) {
    stcCntCountTot T;
    T.ntRdg = 1;
    T.ntRiv = 2;
    T.ntEdg = 3;
    T.ntSkl = 4;
    T.ntAux = 5;
    T.ntBndg = 6;
    // ntAux is not printed; the per-level printer prints the caller's total 15, not a sum of the
    // values.
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntCountTot(T); }),
              "#rdg 1\n#riv 2\n#edg 3\n#skl 4\n#bndg 6\n");
    const int v[2] = {12, 3};
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntCountPerLev(v, 2, 15, "Rdg "); }),
              "Rdg          12         3 =         15\n");
}

// u_CntCountDisp works on the globals CntKtLev and CntKtTot: it prints the totals, then divides
// levels and totals in place by the image count, so the unprinted auxiliary 100 becomes 50.
TEST(ContourCount, DisplayOnGlobalsAveragesInPlaceEachCall) {
    i_CntCount(&CntKtLev, 2);
    CntKtTot = stcCntCountTot();
    CntKtLev.KtRdg[0] = 8;
    CntKtLev.KtRdg[1] = 4;
    CntKtLev.KtAux[0] = 100;  // counted, not printed
    CntKtLev.KtBndg[1] = 2;
    std::string out = kt::CaptureStdout([] { u_CntCountDisp(2); });
    const char* first =
        "Total\n"
        "Rdg           8         4 =         12\n"
        "Riv           0         0 =          0\n"
        "Edg           0         0 =          0\n"
        "Skl           0         0 =          0\n"
        "Bndg          0         2 =          2\n"
        "Image\n"
        "Rdg           4         2 =          6\n"
        "Riv           0         0 =          0\n"
        "Edg           0         0 =          0\n"
        "Skl           0         0 =          0\n"
        "Bndg          0         1 =          1\n";
    EXPECT_EQ(out, first);
    EXPECT_EQ(CntKtTot.ntAux, 50);
    // A second call adds the averaged rows again and divides once more.
    out = kt::CaptureStdout([] { u_CntCountDisp(2); });
    EXPECT_EQ(CntKtTot.ntRdg, 6);  // (6 + 6) / 2
    EXPECT_EQ(CntKtLev.KtRdg[0], 2);
    // Level rows are halved again (4 to 2) while the printed total is 6.
    EXPECT_NE(out.find("Rdg           2         1 =          6\n"), std::string::npos);
}
