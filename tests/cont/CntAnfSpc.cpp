/*
 * Checks the allocation, capacities and release of contour attribute storage. It covers the single
 * record attCnt, arrays of per-level records, stacks (spcCNT), the three-type pyramid (spcRRE),
 * curve chains and index lists. It also covers the pointer views that hand out columns of a
 * pyramid. Capacities derive from a level's pixel count times a proportion, under rules that
 * differ per allocator (a floor of 24, rounding or truncation, optional memory reduction under
 * bMEMRED), so most tests are tables of pixel counts and expected capacities. Progress texts
 * depend on bDISPmem and are compared character for character.
 */
#include "A_CONT/CntAnfSpc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// An image space whose levels have the given pixel counts (rows x 1).
dimImgSpc Dim(std::initializer_list<int> nPix) {
    dimImgSpc D;
    D.nLev = (int)nPix.size();
    int l = 0;
    for (int n : nPix) {
        D.szLev[l][0] = n;
        D.szLev[l][1] = 1;
        D.nPix[l++] = n;
    }
    D.typ = 1;
    return D;
}

// Returns true when all n entries are zero; n = 0 gives true.
bool AllZero(const float* v, int n) {
    for (int i = 0; i < n; i++)
        if (v[i] != 0) return false;
    return true;
}

// Captures bDISPmem and bMEMRED before silencing allocation messages and restores both, so tests
// may set bMEMRED freely.
struct Quiet {
    int mem = bDISPmem;
    uint8_t red = bMEMRED;
    Quiet() { bDISPmem = 0; }
    ~Quiet() {
        bDISPmem = mem;
        bMEMRED = red;
    }
};

}  // namespace

// Constructors mark counts as -1 and pointers as null, while stacks and pyramids start with zero
// levels.
TEST(ContourRecord, ConstructorLeavesEverythingUnset) {
    attCnt A;
    EXPECT_EQ(A.Len, nullptr);
    EXPECT_EQ(A.Pos.V, nullptr);
    EXPECT_EQ(A.nCnt, -1);
    EXPECT_EQ(A.nAll, -1);
    EXPECT_EQ(A.menLen, -1);
    EXPECT_EQ(A.bHead, 0);
    EXPECT_EQ(A.Pts.nPts, -1);
    EXPECT_EQ(A.RGB.nAll, -1);
    spcCNT S;
    EXPECT_EQ(S.nLev, 0);
    EXPECT_EQ(S.nAllLev, 0);
    spcRRE R;
    EXPECT_EQ(R.mxCntLev, nullptr);
    EXPECT_EQ(R.nLev, 0);
    EXPECT_EQ(R.nAllLev, 0);
    EXPECT_EQ(R.Edg.nAllLev, 0);
    d_CNTspc(S);  // a stack never allocated is released without harm
    d_RREPYR(R);
}

// Rows are left unset (the fillers write them); every column holds the whole
// capacity, which the sanitizer build checks through the last row.
TEST(ContourRecord, AllocatesEveryColumnAndKeepsCount) {
    Quiet q;
    attCnt A;
    // nCnt stays -1 after allocation; only nAll records the capacity.
    m_CntAtt(&A, 7);
    EXPECT_EQ(A.nAll, 7);
    EXPECT_EQ(A.nCnt, -1);
    EXPECT_EQ(A.Pos.nAll, 7);
    EXPECT_EQ(A.RGB.nAll, 7);
    EXPECT_EQ(A.Pts.nAll, 7);
    for (float* c : {A.Len, A.Chd, A.Les, A.Str, A.Gry, A.Ctr, A.Flt4, A.Ori, A.Pos.V, A.Pos.H,
                     A.RGB.R, A.RGB.G, A.RGB.B}) {
        ASSERT_NE(c, nullptr);
        // Writes to rows 0 and 6, the first and last rows of each of the thirteen float columns.
        c[0] = 1, c[6] = 2;
        EXPECT_EQ(c[0] + c[6], 3.0f);
    }
    for (float* c : {A.Pts.P1, A.Pts.P2, A.Pts.P3, A.Pts.P4}) {
        // Index 13 is reached in the four point columns, so they hold at least 14 entries, twice
        // the capacity of 7.
        c[0] = 1, c[13] = 2;
        EXPECT_EQ(c[0] + c[13], 3.0f);
    }
    A.cod[6] = 1, A.ixCrv[6] = 2;
    EXPECT_EQ(A.cod[6] + A.ixCrv[6], 3);
    A.nCnt = 5;
    // i_CntZhl resets the count to 0 without freeing any column.
    i_CntZhl(&A);
    EXPECT_EQ(A.nCnt, 0);
    EXPECT_NE(A.Les, nullptr);
    d_CntAtt(A);
}

TEST(ContourRecord, AllocationMessagesFollowVerbosity) {
    int mem = bDISPmem;
    attCnt A;
    // At bDISPmem 4 the allocation prints only its capacity, five wide, and a dot, with no
    // newline.
    bDISPmem = 4;
    std::string out = kt::CaptureStdout([&] { m_CntAtt(&A, 12); });
    EXPECT_EQ(out, "m_CntAtt [   12].");
    out = kt::CaptureStdout([&] { d_CntAtt(A); });
    EXPECT_EQ(out, ".");
    bDISPmem = 0;
    attCnt B;
    out = kt::CaptureStdout([&] {
        m_CntAtt(&B, 3);
        d_CntAtt(B);
    });
    EXPECT_EQ(out, "");
    bDISPmem = mem;
}

TEST(ContourLevels, CapacityFollowsPixelShareWithFloorOf24) {
    Quiet q;
    bMEMRED = 0;
    struct Case {
        const char* name;
        int nPix;
        float prp;
        int cap;
    };
    const Case cases[] = {
        {"tiny 16x16 level", 256, 0.05f, 24},  // 12.8 rounds to 13, raised to 24
        {"23 raised", 46, 0.5f, 24},
        {"24 kept", 48, 0.5f, 24},
        {"25 kept", 50, 0.5f, 25},
        {"half away from zero", 51, 0.5f, 26},
        {"large level", 10000, 0.05f, 500},
    };
    // m_CntSpc rounds nPix x prp half away from zero and raises results below 24 to 24. For
    // example, 256 x 0.05 = 12.8 gives 13 and then 24, 51 x 0.5 = 25.5 gives 26, and 10000 x 0.05
    // = 500.
    for (const Case& c : cases) {
        attCnt L[NLEVS];
        m_CntSpc(L, Dim({c.nPix}), c.prp);
        EXPECT_EQ(L[0].nAll, c.cap) << c.name;
        // d_CntSpc takes the number of levels to free.
        d_CntSpc(L, 1);
    }
}

TEST(ContourLevels, MemoryReductionAppliesBeforeTheShare) {
    Quiet q;
    attCnt L[NLEVS];
    // With bMEMRED set, the pixel count is reduced before the share is taken: 570087 x 0.05 =
    // 28504.35 rounds to 28504, while the 1000-pixel level keeps 1000 x 0.05 = 50. Without the
    // reduction the full count gives 50000.
    bMEMRED = 1;
    m_CntSpc(L, Dim({1000000, 1000}), 0.05f);
    EXPECT_EQ(L[0].nAll, 28504);  // 570087 x 0.05
    EXPECT_EQ(L[1].nAll, 50);
    d_CntSpc(L, 2);
    bMEMRED = 0;
    m_CntSpc(L, Dim({1000000}), 0.05f);
    EXPECT_EQ(L[0].nAll, 50000);
    d_CntSpc(L, 1);
}

TEST(ContourLevels, ListAndEqualAllocators) {
    Quiet q;
    attCnt L[NLEVS];
    const int caps[3] = {5, 0, 9};
    // m_CntSpcL takes the capacities verbatim, including 0.
    m_CntSpcL(L, caps, 3);
    EXPECT_EQ(L[0].nAll, 5);
    EXPECT_EQ(L[1].nAll, 0);
    EXPECT_EQ(L[2].nAll, 9);
    d_CntSpcL(L, 3);
    attCnt E[NLEVS];
    // m_CntSpcE gives level 0 the count 100 and each further level 100 / 4 = 25, not a further
    // quarter per level.
    m_CntSpcE(E, 100, 3, 4);
    EXPECT_EQ(E[0].nAll, 100);
    EXPECT_EQ(E[1].nAll, 25);
    EXPECT_EQ(E[2].nAll, 25);
    d_CntSpc(E, 3);
    attRRE R;
    m_RREatt(&R, 6);
    // attRRE holds one record per type, each with capacity 6.
    EXPECT_EQ(R.Rdg.nAll + R.Riv.nAll + R.Edg.nAll, 18);
    d_RREatt(R);
}

TEST(ContourStack, CapacityIsRoundedShareWithoutFloor) {
    Quiet q;
    bMEMRED = 1;  // not applied by this allocator
    spcCNT S;
    // m_CNTspc applies neither bMEMRED nor the floor. Here 5 x 0.5 = 2.5 rounds to 3, 256 x 0.5 =
    // 128, and level 3, beyond nLev, keeps nAll -1.
    m_CNTspc(&S, Dim({1000000, 5, 256}), 0.5f);
    EXPECT_EQ(S.ACnt[0].nAll, 500000);
    EXPECT_EQ(S.ACnt[1].nAll, 3);  // 2.5 rounds away from zero
    EXPECT_EQ(S.ACnt[2].nAll, 128);
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.nAllLev, 3);
    EXPECT_EQ(S.ACnt[3].nAll, -1);
    d_CNTspc(S);

    spcCNT Z;
    // A zero share still allocates the columns, which is why Les is non-null with capacity 0.
    m_CNTspc(&Z, Dim({256, 64}), 0.0f);
    EXPECT_EQ(Z.ACnt[0].nAll, 0);
    EXPECT_EQ(Z.ACnt[1].nAll, 0);
    EXPECT_NE(Z.ACnt[0].Les, nullptr);
    d_CNTspc(Z);
}

TEST(ContourStack, ExplicitCapacitiesAndMessages) {
    int mem = bDISPmem;
    bDISPmem = 1;
    spcCNT S;
    const int caps[2] = {4, 7};
    // m_CNTnsp prints its level count and then each capacity.
    std::string out = kt::CaptureStdout([&] { m_CNTnsp(&S, caps, 2); });
    EXPECT_EQ(out, "m_CNTnsp:  (n=2)  4  7 \ndone.\n");
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.nAllLev, 2);
    EXPECT_EQ(S.ACnt[1].nAll, 7);
    out = kt::CaptureStdout([&] { d_CNTspc(S); });
    EXPECT_EQ(out, "d_CNTspc..done");
    spcCNT T;
    out = kt::CaptureStdout([&] { m_CNTspc(&T, Dim({100, 20}), 0.1f); });
    // 100 x 0.1 = 10 and 20 x 0.1 = 2 are printed right-aligned in five columns.
    EXPECT_EQ(out, "m_CNTspc prpOfPix 0.10:   10    2 .");
    bDISPmem = 0;
    d_CNTspc(T);
    bDISPmem = mem;
}

// A negative proportion gives 100 x -0.5 = -50, and m_CNTspc stops on it.
TEST(ContourStackDeath, NegativeCapacityStops) {
    EXPECT_STOP(
        {
            bDISPmem = 0;
            spcCNT S;
            m_CNTspc(&S, Dim({100}), -0.5f);
        },
        1, "m_CNTspc: neCnt -50\\.");
    // a negative capacity never reaches the allocator as a huge size
    EXPECT_STOP(
        {
            attCnt A;
            m_CntAtt(&A, -1);
        },
        1, "\\[m_CntAtt\\] count -1 outside");
}

TEST(ContourPyramid, ThreeTypesWithFloorAndStatistics) {
    Quiet q;
    bMEMRED = 0;
    spcRRE R;
    // Each of the three types goes through the floored share: 10000 x 0.05 = 500, and 256 x 0.05 =
    // 12.8 is raised to 24.
    m_RREPYR(&R, Dim({10000, 256}), 0.05f);
    EXPECT_EQ(R.nLev, 2);
    EXPECT_EQ(R.nAllLev, 2);
    for (const spcCNT* T : {&R.Rdg, &R.Riv, &R.Edg}) {
        EXPECT_EQ(T->nLev, 2);
        EXPECT_EQ(T->nAllLev, 2);
        EXPECT_EQ(T->ACnt[0].nAll, 500);
        EXPECT_EQ(T->ACnt[1].nAll, 24);
    }
    ASSERT_NE(R.mxCntLev, nullptr);
    ASSERT_NE(R.mxLenLev, nullptr);
    // mxCntLev and mxLenLev are allocated and zeroed for all NLEVS levels, not just for nLev.
    for (int l = 0; l < NLEVS; l++) EXPECT_EQ(R.mxCntLev[l], 0);
    EXPECT_TRUE(AllZero(R.mxLenLev, NLEVS));
    d_RREPYR(R);
}

TEST(ContourChains, CapacityIsTruncatedShareOfReducedPixels) {
    int mem = bDISPmem;
    uint8_t red = bMEMRED;
    bDISPmem = 1;
    bMEMRED = 1;
    crvRRE1lv C;
    // prpOfPix must be set before m_RREcrv, which reads it. With bMEMRED set, 400000 pixels become
    // 286738, and 286738 x 0.25 = 71684.5 is truncated, unlike the rounding in the contour
    // allocators.
    C.prpOfPix = 0.25f;
    std::string out = kt::CaptureStdout([&] { m_RREcrv(&C, 400000); });
    EXPECT_EQ(out, "m_RREcrv for  400000 pixels (nAllPix=71684, red 1)...done.\n");
    EXPECT_EQ(C.nAllPix, 71684);  // 286738 x 0.25 = 71684.5, truncated
    EXPECT_EQ(C.CrvRdg.nAll, 71684);
    EXPECT_EQ(C.CrvEdg.nAll, 71684);
    for (int t = 0; t < 3; t++)
        for (int k = 0; k < 22; k++) EXPECT_EQ(C.HstNpx[t][k], 0);
    out = kt::CaptureStdout([&] { d_RREcrv(C); });
    EXPECT_EQ(out, "...curves.\n");
    bDISPmem = 0;
    crvRRE1lv D;
    D.prpOfPix = 0.3f;
    // Without reduction, 1001 x 0.3 = 300.3 truncates to 300.
    m_RREcrv(&D, 1001);
    EXPECT_EQ(D.nAllPix, 300);
    d_RREcrv(D);
    bDISPmem = mem;
    bMEMRED = red;
}

TEST(ContourLevels, StackMessagesAreExact) {
    Quiet q;
    bMEMRED = 0;
    bDISPmem = 1;
    attCnt L[NLEVS];
    spcRRE R;
    spcRRECrv C;
    C.LCrv[0].prpOfPix = 0.5f;
    const int caps[1] = {5};
    struct Case {
        const char* name;
        std::function<void()> fn;
        const char* out;
    };
    const Case cases[] = {
        {"m_CntSpc", [&] { m_CntSpc(L, Dim({256}), 0.05f); },
         "m_CntSpc propOfPix 0.05: [l=0:   24] ."},
        {"d_CntSpc", [&] { d_CntSpc(L, 1); }, "."},
        {"m_CntSpcL", [&] { m_CntSpcL(L, caps, 1); }, "m_CntSpcL"},
        {"d_CntSpcL", [&] { d_CntSpcL(L, 1); }, "."},
        {"m_CntSpcE", [&] { m_CntSpcE(L, 100, 1, 4); }, "m_CntSpcE"},
        {"d_CntSpc again", [&] { d_CntSpc(L, 1); }, "."},
        {"m_RREPYR", [&] { m_RREPYR(&R, Dim({256}), 0.05f); },
         "m_RREPYR"
         "m_CntSpc propOfPix 0.05: [l=0:   24] ."
         "m_CntSpc propOfPix 0.05: [l=0:   24] ."
         "m_CntSpc propOfPix 0.05: [l=0:   24] .done.\n"},
        {"d_RREPYR", [&] { d_RREPYR(R); }, "d_RREPYR ...done.\n"},
        {"m_RRECRV", [&] { m_RRECRV(&C, Dim({400})); },
         "m_RRECRVm_RREcrv for     400 pixels (nAllPix=  200, red 0)...done.\ndone.\n"},
        {"d_RRECRV", [&] { d_RRECRV(C); }, "d_RRECRV 0 ...curves.\ndone.\n"},
    };
    // The outputs show m_RREPYR calling m_CntSpc once per type and m_RRECRV calling m_RREcrv per
    // level, so changing an inner message changes the outer ones too.
    for (const Case& c : cases) EXPECT_EQ(kt::CaptureStdout(c.fn), c.out) << c.name;
}

TEST(ContourChains, PyramidOfChainsAndIndexLists) {
    Quiet q;
    bMEMRED = 0;
    spcRRECrv S;
    // Each level's proportion is read from its chain record during allocation, so it is set first.
    S.LCrv[0].prpOfPix = 0.5f;
    S.LCrv[1].prpOfPix = 0.5f;
    m_RRECRV(&S, Dim({400, 100}));
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.nAllLev, 2);
    EXPECT_EQ(S.LCrv[0].nAllPix, 200);
    EXPECT_EQ(S.LCrv[1].CrvRiv.nAll, 50);
    d_RRECRV(S);

    spcRREIx X;
    // Index lists hold a quarter of the pixels, truncated: 400 gives 100 and 103 gives 25.
    m_RREixSpc(&X, Dim({400, 103}));
    EXPECT_EQ(X.Rdg.aIx[0].nAll, 100);
    EXPECT_EQ(X.Riv.aIx[1].nAll, 25);
    EXPECT_EQ(X.Edg.aIx[1].nAll, 25);
    d_RREixSpc(X);
}

TEST(ContourViews, LevelViewsPointIntoTheOwner) {
    Quiet q;
    spcRRE R;
    m_RREPYR(&R, Dim({400, 100}), 0.1f);
    zegRRE Z;
    // zeg_RRELev1 points the view at level 1's three records, and i_RREzeigFromSet repoints it at
    // a standalone attRRE.
    zeg_RRELev1(&Z, &R, 1);
    EXPECT_EQ(Z.Rdg, &R.Rdg.ACnt[1]);
    EXPECT_EQ(Z.Riv, &R.Riv.ACnt[1]);
    EXPECT_EQ(Z.Edg, &R.Edg.ACnt[1]);
    attRRE A;
    i_RREzeigFromSet(&Z, &A);
    EXPECT_EQ(Z.Edg, &A.Edg);

    float* E1[NLEVS][3];
    float* E2[NLEVS][3];
    float* V[NLEVS][3];
    float* H[NLEVS][3];
    float* L[NLEVS][3];
    // These views are indexed [level][type], with type 0 ridge, 1 river and 2 edge; the G variants
    // below swap the order to [type][level].
    z_RREspcToEps(R, 2, E1, E2);
    z_RREspcToPos(R, 2, V, H);
    z_RREspcToLes(R, 2, L);
    EXPECT_EQ(E1[1][2], R.Edg.ACnt[1].Pts.P1);
    EXPECT_EQ(E2[0][1], R.Riv.ACnt[0].Pts.P2);
    EXPECT_EQ(V[1][0], R.Rdg.ACnt[1].Pos.V);
    EXPECT_EQ(H[0][2], R.Edg.ACnt[0].Pos.H);
    EXPECT_EQ(L[1][1], R.Riv.ACnt[1].Les);

    float* G1[3][NLEVS];
    float* G2[3][NLEVS];
    float* GV[3][NLEVS];
    float* GH[3][NLEVS];
    float* GL[3][NLEVS];
    rgbArrF* GC[3][NLEVS];
    z_RREspcToEpsG(R, 2, G1, G2);
    z_RREspcToPosG(R, 2, GV, GH);
    z_RREspcToLesG(R, 2, GL);
    z_RREspcToRGBG(R, 2, GC);
    EXPECT_EQ(G1[2][1], R.Edg.ACnt[1].Pts.P1);
    EXPECT_EQ(G2[1][0], R.Riv.ACnt[0].Pts.P2);
    EXPECT_EQ(GV[0][1], R.Rdg.ACnt[1].Pos.V);
    EXPECT_EQ(GH[2][0], R.Edg.ACnt[0].Pos.H);
    EXPECT_EQ(GL[1][1], R.Riv.ACnt[1].Les);
    // The colour view hands out the records inside the pyramid itself.
    EXPECT_EQ(GC[1][1], &R.Riv.ACnt[1].RGB);
    // Writing through the view changes the pyramid, since the view holds no copy.
    GC[0][0]->R[0] = 0.75f;
    EXPECT_EQ(R.Rdg.ACnt[0].RGB.R[0], 0.75f);
    d_RREPYR(R);
}

TEST(ContourViews, PointAndAttributeWiseViewsOfAStack) {
    Quiet q;
    spcCNT S;
    const int caps[3] = {4, 0, 2};
    m_CNTnsp(&S, caps, 3);
    S.ACnt[0].nCnt = 3;
    S.ACnt[1].nCnt = 0;
    S.ACnt[2].nCnt = 2;

    spcDescPtsF P;
    // Npts takes each level's nCnt, not its capacity.
    z_CntPtsToSpace(&S, 3, &P);
    EXPECT_EQ(P.nLev, 3);
    EXPECT_EQ(P.aPts[0], &S.ACnt[0].Pts);
    EXPECT_EQ(P.Npts[0], 3);
    EXPECT_EQ(P.Npts[1], 0);
    EXPECT_EQ(P.aPts[1], &S.ACnt[1].Pts);

    spcCNTaw W;
    z_CntSpcToAttWise(&S, 3, &W);
    EXPECT_EQ(W.bFll, 1);
    EXPECT_EQ(W.Pts.nLev, 3);
    EXPECT_EQ(W.Len.nLev, 3);
    EXPECT_EQ(W.Ori.nLev, 3);
    EXPECT_EQ(W.Len.V[2], S.ACnt[2].Len);
    EXPECT_EQ(W.Ori.V[0], S.ACnt[0].Ori);
    EXPECT_EQ(W.Len.Nvls[2], 2);
    EXPECT_NE(W.Len.V[1], nullptr);  // an empty level still hands out its column

    spcCNTaw E;
    // With zero levels the attribute-wise views are empty but still marked as filled.
    z_CntSpcToAttWise(&S, 0, &E);
    EXPECT_EQ(E.Pts.nLev, 0);
    EXPECT_EQ(E.Len.nLev, 0);
    EXPECT_EQ(E.Ori.nLev, 0);
    EXPECT_EQ(E.bFll, 1);
    d_CNTspc(S);
}

TEST(ContourRecord, ReducedRecordAllocatesItsThreeParts) {
    Quiet q;
    attCntStm A;
    // m_AttCntStm sizes Stm, RGB and Pos with one capacity and zero-fills Stm.
    m_AttCntStm(&A, 5);
    EXPECT_EQ(A.nAll, 5);
    EXPECT_EQ(A.RGB.nAll, 5);
    EXPECT_EQ(A.Pos.nAll, 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(A.Stm[i], 0);
    d_AttCntStm(A);
}
