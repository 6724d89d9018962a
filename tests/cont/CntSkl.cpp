/*
 * Tests contour skeleton selection: picking knots among one level's contours by length and
 * spacing, attaching close contours to knots as pairs, copying knot rows into a skeleton record
 * and painting their curves, then the same over a two-level pyramid and over a single level built
 * from image maps. Fill writes an attribute record from (length, row, column) triples. OneLevel
 * turns ridges and edges into a sorted contour list plus a view Z over them, and Knots holds the
 * knot and pair stores that f_CntSklIdf fills from that view and list. Display flags are globals,
 * so Quiet zeroes them and restores them.
 */
#include "A_CONT/Sel/Proc/CntSkl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_CONT/Sel/Proc/SKEL1LEV.h"
#include "testutil/TestUtil.h"

namespace {

// Default member initializers run before the constructor body, so disp and mem hold the global
// flags before they are zeroed; the destructor puts them back even when an ASSERT leaves the test
// early.
struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

// One contour: its length and the row and column of its middle pixel, in pixels of a level where
// 100 maps to position 1.
struct Cnt {
    float len, r, c;
};

// Writes one row per triple and derives every other column from the length, row, column or index,
// so a copied row can be traced to its source (blue rises by 1 per row, orientation by 0.01). Room
// is not checked: the record must hold rows.size() rows.
void Fill(attCnt* A, const std::vector<Cnt>& rows) {
    A->nCnt = (int)rows.size();
    A->Pos.nPos = A->nCnt;
    for (size_t i = 0; i < rows.size(); i++) {
        A->Len[i] = rows[i].len;
        A->Chd[i] = rows[i].len - 1;
        A->Les[i] = rows[i].len / 100;
        A->Str[i] = 0.5f;
        A->Ori[i] = 0.01f * (float)i;
        A->Ctr[i] = 0.25f;
        A->RGB.R[i] = 0.1f, A->RGB.G[i] = 0.2f, A->RGB.B[i] = 0.3f + (float)i;
        // Positions are pixel coordinates divided by 100, e.g. (50, 62) becomes (0.5, 0.62).
        A->Pos.V[i] = rows[i].r / 100, A->Pos.H[i] = rows[i].c / 100;
        float* P[4] = {A->Pts.P1, A->Pts.P2, A->Pts.P3, A->Pts.P4};
        // Points sit at rows r, r+1, r+2, r+3 in column c, stored as (row, column) at 2i and 2i+1.
        for (int q = 0; q < 4; q++) P[q][2 * i] = rows[i].r + (float)q, P[q][2 * i + 1] = rows[i].c;
        // P3 is then reset to (r, c), so the middle pixel that spacing is measured from is exactly
        // the stated position.
        A->Pts.P3[2 * i] = rows[i].r;
        // Row i is tied to curve i; the map test relies on this link.
        A->ixCrv[i] = (int)i;
    }
}

// One level of ridges (and optionally edges) with its sorted list.
struct OneLevel {
    attRRE A;
    cntConcat L;
    zegRRE Z;
    // Room 16 per contour type and rivers stay empty. CONT1CAT builds one list over all three
    // types for a rows x cols level, and Z is made after filling so it reads the filled rows.
    OneLevel(const std::vector<Cnt>& rdg, const std::vector<Cnt>& edg, int rows, int cols) {
        m_RREatt(&A, 16);
        Fill(&A.Rdg, rdg);
        Fill(&A.Riv, {});
        Fill(&A.Edg, edg);
        m_CntCat(&L, 64);
        const int sz[2] = {rows, cols};
        CONT1CAT(A, sz, &L);
        i_RREzeigFromSet(&Z, &A);
    }
    // Frees the list before the attribute record, the reverse of creation.
    ~OneLevel() {
        d_CntCat(L);
        d_RREatt(A);
    }
};

// Knot and pair stores with room 16 each; the store tests lower nAll to see what happens when they
// fill.
struct Knots {
    wkbSklIdf W;
    ixsPair P;
    Knots() {
        m_SklWkb(&W, 16);
        m_IxPair(&P, 16);
    }
    ~Knots() {
        d_IxPair(P);
        d_SklWkb(W);
    }
};

}  // namespace

// Level 100 x 100: minLenAbs = MinLen x 100, minSpcAbs = MinSpc x 100. Lengths
// are distinct so the order is fixed; knots and pairs are given as list
// entries (ridges first, in the order written).
TEST(SkeletonKnots, SelectionTable) {
    Quiet q;
    struct Case {
        const char* name;
        std::vector<Cnt> rdg;
        float minLen, minSpc;
        std::vector<int> knots;                 // list entries, knot order
        std::vector<std::pair<int, int>> pairs;  // (knot, entry)
    };
    // On a 100 x 100 level a value of 0.1 is 10 pixels. In the third case the entries have lengths
    // 40, 35, 30, 20: entry 1 at (80, 80) and entry 2 at (50, 62), 12 from knot 0, open knots 1
    // and 2. Entry 3 at (50, 57) is 7 from knot 0 and 5 from knot 2, yet it joins knot 0, the
    // earlier knot and not the nearest.
    const std::vector<Case> cases = {
        {"distance exactly minSpc is not close", {{30, 50, 50}, {20, 60, 50}}, 0.1f, 0.1f,
         {0, 1}, {}},
        {"just inside attaches", {{30, 50, 50}, {20, 59.9f, 50}}, 0.1f, 0.1f, {0}, {{0, 1}}},
        {"close to knots 0 and 2 joins knot 0",
         {{40, 50, 50}, {35, 80, 80}, {30, 50, 62}, {20, 50, 57}}, 0.1f, 0.1f, {0, 1, 2},
         {{0, 3}}},
        {"only short contours give one knot", {{8, 10, 10}, {5, 50, 50}, {3, 90, 90}}, 0.1f, 0.1f,
         {0}, {}},
        {"short ones are neither knots nor attached", {{30, 50, 50}, {10, 50, 51}, {12, 90, 90}},
         0.1f, 0.1f, {0, 2}, {}},
        {"MinSpc 0 forms no groups", {{30, 50, 50}, {20, 50, 50}, {15, 50, 51}}, 0.1f, 0.0f,
         {0, 1, 2}, {}},
        {"MinLen 0 takes every positive length", {{30, 10, 10}, {0.5f, 90, 90}}, 0.0f, 0.1f,
         {0, 1}, {}},
    };
    // Each case gets a fresh level and fresh stores, so no knot or pair carries over between
    // cases.
    for (const Case& c : cases) {
        OneLevel O(c.rdg, {}, 100, 100);
        Knots K;
        prmCntSkl p;
        p.MinLen = c.minLen;
        p.MinSpc = c.minSpc;
        // In the first case the rows are exactly 10 apart, equal to minSpc, and stay separate. In
        // the fifth, row 1 (length 10, one pixel from knot 0) is neither knot nor attached, while
        // row 2 (length 12) becomes a knot. When every length is short, as in the fourth, the
        // longest still becomes the one knot.
        f_CntSklIdf(O.Z, O.L, &K.W, &K.P, p);
        ASSERT_EQ(K.W.nKno, (int)c.knots.size()) << c.name;
        for (size_t k = 0; k < c.knots.size(); k++) {
            // Typ 0 marks a ridge, and these cases hold only ridges.
            EXPECT_EQ(K.W.Typ[k], 0) << c.name;
            EXPECT_EQ(K.W.IxTyp[k], c.knots[k]) << c.name;
        }
        // Ix1 holds the knot and Ix2 the entry attached to it.
        ASSERT_EQ(K.P.nPair, (int)c.pairs.size()) << c.name;
        for (size_t j = 0; j < c.pairs.size(); j++) {
            EXPECT_EQ(K.P.Ix1[j], c.pairs[j].first) << c.name;
            EXPECT_EQ(K.P.Ix2[j], c.pairs[j].second) << c.name;
        }
    }
}

TEST(SkeletonKnots, EmptyLevelMixedTypesAndLimits) {
    Quiet q;
    {
        // A level with no contours yields no knots and no pairs instead of failing.
        OneLevel O({}, {}, 50, 50);
        Knots K;
        f_CntSklIdf(O.Z, O.L, &K.W, &K.P, prmCntSkl{0.1f, 0.1f});
        EXPECT_EQ(K.W.nKno, 0);
        EXPECT_EQ(K.P.nPair, 0);
    }
    {
        // The longest is an edge: knot 0 names its type and row; the knot point
        // is the float middle pixel (50.9 is 0.95 from 50.9 - 0.95, inside 1).
        OneLevel O({{20, 10, 10}}, {{5, 3, 3}, {40, 50.9f, 20}}, 10, 10);
        Knots K;
        // With MinLen 0 each contour here is a knot, ordered by length across types: edge 40,
        // ridge 20, edge 5.
        f_CntSklIdf(O.Z, O.L, &K.W, &K.P, prmCntSkl{0.0f, 0.1f});
        ASSERT_EQ(K.W.nKno, 3);
        EXPECT_EQ(K.W.Typ[0], 2);
        EXPECT_EQ(K.W.IxTyp[0], 1);
        EXPECT_EQ(K.W.Typ[1], 0);
        EXPECT_EQ(K.W.Typ[2], 2);
        EXPECT_EQ(K.W.IxTyp[2], 0);
    }
}

// Full knot or pair stores keep what they hold (the longest contours first),
// and the level warns once.
TEST(SkeletonKnots, FullStoresKeepWhatTheyHoldAndWarn) {
    // Expected even with bDISP at 0, so this warning prints whatever the display flag says.
    const std::string warn =
        "WWWWWWWWWWWWWWarning: f_CntSklIdf: knot or pair store of the level full; the knots "
        "and pairs it holds are kept.\n";
    int keep = bDISP;
    bDISP = 0;
    OneLevel O({{30, 10, 10}, {20, 50, 50}, {10, 90, 90}}, {}, 100, 100);
    Knots K;
    // Three far-apart contours with MinLen 0 would each be a knot; with nAll lowered to 3 only two
    // are kept.
    K.W.nAll = 3;
    EXPECT_EQ(kt::CaptureStdout([&] { f_CntSklIdf(O.Z, O.L, &K.W, &K.P, prmCntSkl{0.0f, 0.1f}); }),
              warn);
    ASSERT_EQ(K.W.nKno, 2);
    EXPECT_EQ(K.W.IxTyp[0], 0);  // the two longest
    EXPECT_EQ(K.W.IxTyp[1], 1);
    // K is reused, so its room is restored before the next level.
    K.W.nAll = 16;
    // Contours one column apart: with 10-pixel spacing the 20 and the 10 attach to the knot of 30,
    // giving one knot and two pairs.
    OneLevel N({{30, 10, 10}, {20, 10, 11}, {10, 10, 12}}, {}, 100, 100);
    // With room for one pair, the pair kept is the one for the second entry by length, IxLen[1].
    K.P.nAll = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { f_CntSklIdf(N.Z, N.L, &K.W, &K.P, prmCntSkl{0.0f, 0.1f}); }),
              warn);
    EXPECT_EQ(K.W.nKno, 1);
    ASSERT_EQ(K.P.nPair, 1);
    EXPECT_EQ(K.P.Ix2[0], N.L.IxLen[1]);
    K.P.nAll = 16;
    // Rerunning on the same stores with room restored gives exactly two pairs and no warning, so
    // each call refills the stores from zero rather than appending.
    EXPECT_EQ(kt::CaptureStdout([&] { f_CntSklIdf(N.Z, N.L, &K.W, &K.P, prmCntSkl{0.0f, 0.1f}); }),
              "");
    EXPECT_EQ(K.P.nPair, 2);
    // Restored by hand because this test does not use Quiet.
    bDISP = keep;
}

TEST(SkeletonKnots, CopyIntoSkeletonRecordAndMap) {
    Quiet q;
    OneLevel O({{30, 10, 10}, {20, 40, 40}}, {{25, 20, 20}}, 100, 100);
    Knots K;
    // MinSpc 0.05 is 5 pixels here and the three contours lie much farther apart, so each is a
    // knot, ordered by length 30, 25, 20.
    f_CntSklIdf(O.Z, O.L, &K.W, &K.P, prmCntSkl{0.0f, 0.05f});
    ASSERT_EQ(K.W.nKno, 3);  // ridge 0, edge 0, ridge 1
    attCnt S;
    m_CntAtt(&S, 3);
    // Copies each knot's row from its source record into S in knot order; S needs room for every
    // knot.
    f_CntSklXtr(O.Z, K.W, &S);
    EXPECT_EQ(S.nCnt, 3);
    EXPECT_EQ(S.Pos.nPos, 3);
    // Source record and row of each knot, in knot order.
    const attCnt* src[3] = {&O.A.Rdg, &O.A.Edg, &O.A.Rdg};
    const int row[3] = {0, 0, 1};
    for (int k = 0; k < 3; k++) {
        const attCnt& A = *src[k];
        const int r = row[k];
        EXPECT_EQ(S.Len[k], A.Len[r]);
        EXPECT_EQ(S.Chd[k], A.Chd[r]);
        EXPECT_EQ(S.Les[k], A.Les[r]);
        EXPECT_EQ(S.Ori[k], A.Ori[r]);
        EXPECT_EQ(S.RGB.B[k], A.RGB.B[r]);
        EXPECT_EQ(S.Ctr[k], A.Ctr[r]);
        EXPECT_EQ(S.Pos.H[k], A.Pos.H[r]);
        EXPECT_EQ(S.Pts.P1[2 * k], A.Pts.P1[2 * r]);
        EXPECT_EQ(S.Pts.P4[2 * k], A.Pts.P4[2 * r]);
        // Columns of different kinds and both halves of the point pairs are compared, so a wrong
        // row or a shifted offset shows.
        EXPECT_EQ(S.Pts.P3[2 * k + 1], A.Pts.P3[2 * r + 1]);
    }
    attCnt small;
    m_CntAtt(&small, 2);
    // Room 2 for 3 knots stops with code 1.
    EXPECT_STOP(f_CntSklXtr(O.Z, K.W, &small), 1, "f_CntSklXtr");
    d_CntAtt(small);
    d_CntAtt(S);

    // Chains: ridge curve 0 is pixels {1, 2}, curve 1 is {5}; edge curve 0 is {7, 8, 9}.
    // Ridge row 1 was made from curve 1 (ixCrv), so knot 2 paints pixel 5 only.
    crvRRE1lv C;
    m_RREcrv(&C, 16);
    // Anf holds each curve's first offset into Ix and then the end offset, so curve k spans Anf[k]
    // up to Anf[k+1].
    const int rIx[3] = {1, 2, 5}, rNpx[2] = {2, 1}, rAnf[3] = {0, 2, 3};
    for (int i = 0; i < 3; i++) C.CrvRdg.Ix[i] = rIx[i], C.CrvRdg.Anf[i] = rAnf[i];
    for (int i = 0; i < 2; i++) C.CrvRdg.Npx[i] = rNpx[i];
    C.CrvEdg.Ix[0] = 7, C.CrvEdg.Ix[1] = 8, C.CrvEdg.Ix[2] = 9;
    C.CrvEdg.Npx[0] = 3, C.CrvEdg.Anf[0] = 0, C.CrvEdg.Anf[1] = 3;
    // ixCrv, not the row number, decides which curve a knot paints; row 1 points to curve 1, whose
    // one pixel is 5.
    O.A.Rdg.ixCrv[1] = 1;
    // Every cell starts at 9, so a cell still at 9 was painted by no knot.
    std::vector<unsigned char> map(16, 9);
    u_CntSkl2Map(C, K.W, O.Z, map.data());
    // Each knot's pixels become 1: ridge curve 0 paints 1 and 2, edge curve 0 paints 7 to 9, ridge
    // curve 1 paints 5.
    const unsigned char want[16] = {9, 1, 1, 9, 9, 1, 9, 1, 1, 1, 9, 9, 9, 9, 9, 9};
    for (int i = 0; i < 16; i++) EXPECT_EQ(map[i], want[i]) << i;
    d_RREcrv(C);
}

namespace {

// Two levels, 100 x 100 and 50 x 50, each with a contour of 30 at (10, 10)
// and one of 20 at (10, 14); MinSpc 0.1 on level 0, 0.05 on level 1.
struct Pyr {
    dimImgSpc D;
    spcRRE R;
    spcCNTCAT C;
    speicher SP;
    wkbSKLspc W;
    spcCNT S;
    prmCntSklPyr P;
    // typ selects the space type that CSKLSPC checks; both levels get the same two ridges, and
    // only the spacing differs per level.
    explicit Pyr(uint8_t typ) {
        D.nLev = 2;
        D.typ = typ;
        const int side[2] = {100, 50};
        for (int l = 0; l < 2; l++)
            D.szLev[l][0] = D.szLev[l][1] = side[l], D.nPix[l] = side[l] * side[l];
        // The full size is level 0's pixel count.
        D.nPixFll = D.nPix[0];
        m_RREPYR(&R, D, 0.01f);
        for (int l = 0; l < 2; l++) {
            Fill(&R.Rdg.ACnt[l], {{30, 10, 10}, {20, 10, 14}});
            Fill(&R.Riv.ACnt[l], {});
            Fill(&R.Edg.ACnt[l], {});
        }
        m_CNTCAT(&C, D);
        // Builds the per-level lists from the ridge, river and edge records, so R must be filled
        // first.
        CNTTPYR(R, &C, D);
        m_SPCH(&SP, D);
        // The workspace takes its memory from SP, which must already be allocated.
        m_SKLwkb(&W, D, 0.2f, &SP);
        m_CNTspc(&S, D, 0.1f);
        const float spc[2] = {0.1f, 0.05f};
        i_PrmCntSklPyrMinSpc(spc, 2, &P);
        // MinLen 0 on both levels, so only spacing decides the knots.
        i_PrmCntSklPyrMinLenFxd(0.0f, 2, &P);
    }
    ~Pyr() {
        d_CNTspc(S);
        d_SKLwkb(W);
        d_SPCH(SP);
        d_CNTCAT(C);
        d_RREPYR(R);
    }
};

}  // namespace

TEST(SkeletonPyramid, PerLevelParametersOrLevelZeroInScaleSpace) {
    Quiet q;
    struct Case {
        uint8_t typ;
        int kno1, grp1;
    } cases[] = {{1, 2, 0}, {2, 1, 1}};
    // Level 0's spacing, 0.1 of 100, is 10 pixels, so the contour 4 columns away joins knot 0 in
    // one group. On level 1, typ 1 uses its own 0.05 of 50, 2.5 pixels, leaving two knots and no
    // group; typ 2 uses level 0's parameters and the two form one knot with one group.
    for (const Case& c : cases) {
        Pyr Y(c.typ);
        CSKLSPC(Y.R, Y.C, 2, &Y.W, &Y.S, Y.P);
        EXPECT_EQ(Y.S.Ncnt[0], 1);
        EXPECT_EQ(Y.W.Ngrp[0], 1);
        EXPECT_EQ(Y.W.Grp[0].Id[0], 0);
        EXPECT_EQ(Y.W.Grp[0].Mem[0], 1);
        EXPECT_EQ(Y.S.Ncnt[1], c.kno1) << (int)c.typ;
        EXPECT_EQ(Y.W.Ngrp[1], c.grp1) << (int)c.typ;
        EXPECT_EQ(Y.S.ACnt[1].nCnt, c.kno1);
        // Totals add the per-level counts: 1 + 2 or 1 + 1.
        EXPECT_EQ(Y.S.ntCnt, 1 + c.kno1);
        EXPECT_EQ(Y.W.ntGrp, 1 + c.grp1);
    }
}

TEST(SkeletonPyramid, RefusesUnknownTypeAndUnallocatedRecords) {
    Quiet q;
    Pyr Y(1);
    // A copy differing only in typ, so the space type is the one cause of the stop.
    spcCNTCAT bad = Y.C;
    bad.typ = 3;
    EXPECT_STOP(CSKLSPC(Y.R, bad, 2, &Y.W, &Y.S, Y.P), 1,
                "CSKLSPC: space typ=3 not implemented yet.");
    // Asking for more levels than the records were allocated with stops.
    EXPECT_STOP(CSKLSPC(Y.R, Y.C, 3, &Y.W, &Y.S, Y.P), 1, "CSKLSPC: 3 levels but allocated");
    wkbSKLspc none;
    // A default-constructed workspace fails an assertion instead of stopping with code 1.
    EXPECT_ABORT(CSKLSPC(Y.R, Y.C, 2, &none, &Y.S, Y.P), "CSKLSPC: zWb not allocated");
    wkbSKLspc noPair = Y.W;
    noPair.zIxPair = nullptr;
    EXPECT_ABORT(CSKLSPC(Y.R, Y.C, 2, &noPair, &Y.S, Y.P), "CSKLSPC: zWb->zIxPair not pointing");
    spcCNT target;
    EXPECT_ABORT(CSKLSPC(Y.R, Y.C, 2, &Y.W, &target, Y.P), "CSKLSPC: SPC not allocated");
    speicher empty;
    wkbSKLspc W2;
    // A workspace cannot be made from a store that was never allocated.
    EXPECT_ABORT(m_SKLwkb(&W2, Y.D, 0.2f, &empty), "m_SKLwkb: zSPCH.bAlloFull<1");
}

TEST(SkeletonParameters, DefaultsSettersAndPrinter) {
    prmCntSklPyr P;
    // Defaults: 0.05 at index 2, 0 at index 3 and beyond.
    EXPECT_FLOAT_EQ(P.MinLen[2], 0.05f);
    EXPECT_FLOAT_EQ(P.MinSpc[2], 0.05f);
    EXPECT_FLOAT_EQ(P.MinLen[3], 0.0f);
    EXPECT_FLOAT_EQ(P.MinSpc[9], 0.0f);
    // Fixed and per-level setters write only the first nLev entries, so index 2 keeps its default.
    i_PrmCntSklPyrMinSpcFxd(0.5f, 2, &P);
    const float len[2] = {0.25f, 0.125f};
    i_PrmCntSklPyrMinLen(len, 2, &P);
    EXPECT_EQ(P.MinSpc[1], 0.5f);
    EXPECT_EQ(P.MinSpc[2], 0.05f);
    EXPECT_EQ(P.MinLen[1], 0.125f);
    std::string out = kt::CaptureStdout([&] { DispPrmCntSklPyr(P, 2, "x"); });
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(out.rfind("PrmCntSklPyr x\n\tMinSpc ", 0), 0u) << out;
    EXPECT_NE(out.find("\tMinLen "), std::string::npos);
}

TEST(SkeletonOneLevel, UnfilledListStopsAndWorkspaceSizes) {
    Quiet q;
    wkbSkel1Lev W;
    // For 100, the knot store gets room 10 and the pair store room 100.
    m_WkbSkel1Lev(&W, 100);
    EXPECT_EQ(W.Kno.nAll, 10);
    EXPECT_EQ(W.Pair.nAll, 100);
    cntConcat L;
    zegRRE Z;
    attCnt S;
    grpArr G;
    // A default cntConcat has a negative ntCnt, marking a list that was never filled, and CSKL1LEV
    // aborts on it.
    EXPECT_ABORT(CSKL1LEV(Z, L, &W, &S, &G, prmCntSkl{}), "CSKL1LEV: CNTT.ntCnt \\(cntConcat\\) < 0");
    d_WkbSkel1Lev(W);
}

TEST(SkeletonOneLevel, FromImageMaps) {
    Quiet q;
    const int sz[2] = {12, 12};
    // 12 x 12 maps: three bytes per pixel for colour, one for grey and range. Grey is 20 except
    // for a bright run of 6 pixels in row 5, columns 3 to 8.
    std::vector<uint8_t> rgb(432, 90), gry(144, 20), rng(144, 50);
    for (int c = 3; c < 9; c++) gry[5 * 12 + c] = 200;
    imgMAPS M;
    M.RGB = rgb.data(), M.Gry = gry.data(), M.Rng = rng.data();
    M.szM[0] = sz[0], M.szM[1] = sz[1];
    stcCNT1LEV S;
    // prpOfPix is 1 before allocation; allocation for 144 pixels gives pixel room 144, list room
    // 36 and skeleton room 14.
    EXPECT_EQ(S.Crv.prpOfPix, 1.0f);
    m_CNT1LEV(&S, sz);
    EXPECT_EQ(S.Crv.nAllPix, 144);
    EXPECT_EQ(S.Cat.nAll, 36);
    EXPECT_EQ(S.Skl.nAll, 14);
    prmCntDet Pd;
    Pd.minCtr = 0.05f;
    // The bright run yields one contour of length 5 over its 6 pixels, hence one knot, and no
    // group because nothing can attach.
    CONT1SKL(M, &S, Pd, prmCntXtr(), prmCntSkl{0.1f, 0.1f});
    EXPECT_EQ(S.Cat.ntCnt, 1);
    EXPECT_EQ(S.Kno.nKno, 1);
    EXPECT_EQ(S.Skl.nCnt, 1);
    EXPECT_FLOAT_EQ(S.Skl.Len[0], 5.0f);
    EXPECT_EQ(S.Grp.nGrp, 0);
    d_CNT1LEV(S);
}
