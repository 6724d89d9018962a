// Box persistence over levels, candidate lists and their boxes, spatial
// uniqueness, and the free-standing box builders.
#include "E_DESC/Space/Persist.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;
using Box = std::array<float, 4>;  // top, bottom, left, right

// Fills level l with the given boxes and sets both counts, the list's nBox and the space's
// Nbox[l], to the same value.
void SetLevel(spcBbxF* S, int l, const std::vector<Box>& boxes) {
    bbxLf& B = S->Bbx[l];
    for (size_t i = 0; i < boxes.size(); i++) {
        B.Top[i] = boxes[i][0];
        B.Bot[i] = boxes[i][1];
        B.Lef[i] = boxes[i][2];
        B.Rit[i] = boxes[i][3];
    }
    B.nBox = (int)boxes.size();
    S->Nbox[l] = (int)boxes.size();
}

void SetList(bbxLf* B, const std::vector<Box>& boxes) {
    for (size_t i = 0; i < boxes.size(); i++) {
        B->Top[i] = boxes[i][0];
        B->Bot[i] = boxes[i][1];
        B->Lef[i] = boxes[i][2];
        B->Rit[i] = boxes[i][3];
    }
    B->nBox = (int)boxes.size();
}

// Returns box i as top, bottom, left, right, so whole boxes can be compared with ==.
Box BoxAt(const bbxLf& B, int i) { return {B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]}; }

// Per level (values), filled as the level's entries with indices 0..n-1.
void SetIxv(ixvSpc* X, const std::vector<std::vector<float>>& vals) {
    // Each level's count is written both into its list (nEnt) and into Nent, and ntEnt is the sum
    // over all levels.
    int nt = 0;
    for (size_t l = 0; l < vals.size(); l++) {
        ixvArr& A = X->aIxv[l];
        for (size_t i = 0; i < vals[l].size(); i++) {
            A.Ix[i] = (int)i;
            A.Val[i] = vals[l][i];
        }
        A.nEnt = (int)vals[l].size();
        X->Nent[l] = A.nEnt;
        nt += A.nEnt;
    }
    X->ntEnt = nt;
}

// The struct owns a box space made with the arguments 3 and 4. The tests fill three levels through
// it, and the destructor frees it.
struct Space3 {
    spcBbxF S;
    Space3() { m_BboxSpcF(&S, 3, 4); }
    ~Space3() { d_BboxSpcF(S); }
};

}  // namespace

TEST(PsiDet, RepeatedBoxGetsOneEmptyNextLevelZero) {
    Quiet q;
    Space3 sp;
    // level 0: a box repeated on level 1, and one half-covered by it
    SetLevel(&sp.S, 0, {{0.1f, 0.5f, 0.1f, 0.5f}, {0.1f, 0.5f, 0.3f, 0.7f}});
    SetLevel(&sp.S, 1, {{0.1f, 0.5f, 0.1f, 0.5f}, {0.8f, 0.9f, 0.8f, 0.9f}});
    SetLevel(&sp.S, 2, {});
    spcVals V;
    m_SpcVals(&V, 3, 4);
    ixvSpc X;
    const int sz[3] = {4, 4, 4};
    m_IxvSpcLvw(&X, sz, 3);
    // With nLevPsi 2, each box on levels 0 and 1 is scored against the boxes of the next level.
    // Its value is the best overlap over union, which is 1 for an identical box and 0 when nothing
    // overlaps.
    PSIDETBbox(sp.S, &X, &V, 2);
    EXPECT_EQ(V.nLev, 2);
    // The totals cover only the compared levels: 2 + 2 values.
    EXPECT_EQ(V.ntVls, 4);
    EXPECT_EQ(V.Nvls[0], 2);
    EXPECT_EQ(V.Nvls[1], 2);
    // The first level-0 box reappears unchanged on level 1, so it scores 1.
    EXPECT_FLOAT_EQ(V.V[0][0], 1.0f);
    // overlap 0.4 x 0.2 against two areas of 0.16: 0.08 / 0.24
    EXPECT_NEAR(V.V[0][1], 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(V.V[1][0], 0.0f);  // level 2 holds no box
    EXPECT_EQ(V.V[1][1], 0.0f);
    EXPECT_EQ(X.nLev, 2);
    EXPECT_EQ(X.ntEnt, 4);
    EXPECT_EQ(X.Nent[0], 2);
    // Indices in X run over each level's boxes in order, and X holds the same values as V.
    EXPECT_EQ(X.aIxv[1].Ix[1], 1);
    EXPECT_NEAR(X.aIxv[0].Val[1], 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(X.aIxv[0].nEnt, -1);  // the list's own count is left alone
    d_IxvSpc(X);
    d_SpcVals(V);
}

TEST(PsiDet, NoLevelGivesEmptyTotalsAndLastLevelAborts) {
    Quiet q;
    Space3 sp;
    SetLevel(&sp.S, 0, {{0.1f, 0.5f, 0.1f, 0.5f}});
    SetLevel(&sp.S, 1, {{0.1f, 0.5f, 0.1f, 0.5f}});
    SetLevel(&sp.S, 2, {{0.1f, 0.5f, 0.1f, 0.5f}});
    spcVals V;
    m_SpcVals(&V, 3, 4);
    V.V[0][0] = 7.0f;
    V.Nvls[0] = 1;
    // With nLevPsi 0, no level is compared. Totals and counts go to 0, the earlier 7.0 in V is
    // cleared, and X may be null.
    PSIDETBbox(sp.S, nullptr, &V, 0);
    EXPECT_EQ(V.nLev, 0);
    EXPECT_EQ(V.ntVls, 0);
    EXPECT_EQ(V.Nvls[0], 0);
    EXPECT_EQ(V.V[0][0], 0.0f);
    // Comparing level l with level l+1 needs nLevPsi to be below the number of levels, so 3 of 3
    // aborts.
    EXPECT_ABORT(PSIDETBbox(sp.S, nullptr, &V, 3), "PSIDETBbox: nLevPsi not smaller than space");
    d_SpcVals(V);
}

TEST(PsiCat, TwoAppendsGiveTwoDescendingBlocks) {
    Quiet q;
    ixvSpc A, B;
    const int sz[2] = {3, 3};
    m_IxvSpcLvw(&A, sz, 2);
    m_IxvSpcLvw(&B, sz, 2);
    SetIxv(&A, {{0.2f, 0.9f}, {0.5f}});
    SetIxv(&B, {{0.95f}, {0.1f, 0.6f}});
    psiArr P;
    m_PsiArr(&P, 6);
    // i_PsiDscLev must come before any append, and i_PsiDscZhl empties the list.
    i_PsiDscLev(&P, 2);
    i_PsiDscZhl(&P);
    // Each call appends the space's entries sorted by value, highest first. Each entry is tagged
    // with the given type (0, then 1), its level and its index within the level.
    PSICATapnd(A, 0, &P);
    PSICATapnd(B, 1, &P);
    ASSERT_EQ(P.nDsc, 6);
    // Sorting stays within one append. The second block starts again at 0.95, after the first
    // block ended at 0.2.
    const float psi[6] = {0.9f, 0.5f, 0.2f, 0.95f, 0.6f, 0.1f};
    const int lev[6] = {0, 1, 0, 0, 1, 1}, typ[6] = {0, 0, 0, 1, 1, 1}, ix[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(P.Psi[i], psi[i]);
        EXPECT_EQ(P.Lev[i], lev[i]);
        EXPECT_EQ(P.Typ[i], typ[i]);
        EXPECT_EQ(P.IxDsc[i], ix[i]);
    }
    // an empty space adds nothing
    ixvSpc E;
    m_IxvSpcLvw(&E, sz, 2);
    SetIxv(&E, {{}, {}});
    // Type 2 with no entries leaves nDsc at 6.
    PSICATapnd(E, 2, &P);
    EXPECT_EQ(P.nDsc, 6);
    // a block that does not fit is refused before it is written
    EXPECT_STOP(PSICATapnd(A, 0, &P), 1, "PSICATapnd: 3 entries after 6 do not fit the capacity 6");
    d_PsiArr(P);
    d_IxvSpc(E);
    d_IxvSpc(B);
    d_IxvSpc(A);
}

TEST(PsiCat, BrokenPreconditionsAbort) {
    Quiet q;
    ixvSpc A;
    const int sz[2] = {3, 3};
    m_IxvSpcLvw(&A, sz, 2);
    SetIxv(&A, {{0.2f, 0.9f}, {0.5f}});
    psiArr P;
    m_PsiArr(&P, 6);
    i_PsiDscZhl(&P);
    // Appending before i_PsiDscLev aborts.
    EXPECT_ABORT(PSICATapnd(A, 0, &P), "PSICATapnd: vergass i_AxiPsiLev\\?");
    i_PsiDscLev(&P, 2);
    // An ntEnt of 4 disagrees with the 3 entries counted, and the abort prints both numbers.
    A.ntEnt = 4;
    EXPECT_ABORT(PSICATapnd(A, 0, &P), "c=  3  ntDsc=  4.*PSICATapnd: c!=ntDsc");
    A.ntEnt = 3;
    // Nent[1] now says 2 while the level-1 list's nEnt holds 1. This disagreement aborts through
    // an assertion.
    A.Nent[1] = 2;
    EXPECT_ABORT(PSICATapnd(A, 0, &P), "Assertion `PSICATapnd' failed");
    d_PsiArr(P);
    d_IxvSpc(A);
}

TEST(PsiCat, ValueSpaceAppendAndOverflow) {
    Quiet q;
    spcVals V;
    m_SpcVals(&V, 2, 3);
    V.V[0][0] = 0.3f;
    V.V[0][1] = 0.7f;
    V.V[1][0] = 0.5f;
    V.Nvls[0] = 2;
    V.Nvls[1] = 1;
    psiArr P;
    m_PsiArr(&P, 4);
    i_PsiDscLev(&P, 2);
    i_PsiDscZhl(&P);
    // u_PsiSpcCat takes the total 3 as an argument and appends in descending value order: 0.7
    // (level 0, index 1), then 0.5 (level 1, index 0), then 0.3.
    u_PsiSpcCat(V, 3, 0, &P);
    ASSERT_EQ(P.nDsc, 3);
    EXPECT_EQ(P.Psi[0], 0.7f);
    EXPECT_EQ(P.IxDsc[0], 1);
    EXPECT_EQ(P.Lev[1], 1);
    EXPECT_EQ(P.IxDsc[1], 0);
    EXPECT_EQ(P.Psi[2], 0.3f);
    // 3 + 3 = 6 exceeds the capacity of 4.
    EXPECT_STOP(u_PsiSpcCat(V, 3, 1, &P), 1, "u_PsiSpcCat: 3 entries after 3 do not fit");
    // A total of 2 that disagrees with the 3 values aborts, although 3 + 2 = 5 would not fit
    // either. So the count is checked before the capacity.
    EXPECT_ABORT(u_PsiSpcCat(V, 2, 1, &P), "u_PsiSpcCat: c!=ntDsc");
    d_PsiArr(P);
    d_SpcVals(V);
}

TEST(PsiCat, CandidatesWithTheirBoxes) {
    Quiet q;
    Space3 sp;
    SetLevel(&sp.S, 0, {{0.0f, 0.1f, 0.0f, 0.1f}, {0.2f, 0.3f, 0.2f, 0.3f}});
    SetLevel(&sp.S, 1, {{0.4f, 0.5f, 0.4f, 0.5f}});
    ixvSpc X;
    const int sz[2] = {2, 2};
    m_IxvSpcLvw(&X, sz, 2);
    SetIxv(&X, {{0.1f, 0.4f}, {0.8f}});
    psiArr P;
    m_PsiArr(&P, 3);
    bbxLf Z;
    m_BboxLf(&Z, 3);
    // Candidates are ranked by value across levels (0.8, 0.4, 0.1), and Z gets the box behind each
    // in that order: level 1 box 0, level 0 box 1, then level 0 box 0.
    PSIXTRBbox(sp.S, X, &P, 2, &Z);
    ASSERT_EQ(Z.nBox, 3);
    EXPECT_EQ(P.nLev, 2);
    EXPECT_EQ(BoxAt(Z, 0), (Box{0.4f, 0.5f, 0.4f, 0.5f}));
    EXPECT_EQ(BoxAt(Z, 1), (Box{0.2f, 0.3f, 0.2f, 0.3f}));
    EXPECT_EQ(BoxAt(Z, 2), (Box{0.0f, 0.1f, 0.0f, 0.1f}));
    bbxLf small;
    m_BboxLf(&small, 2);
    // The box list must hold P.nDsc boxes, so room for 2 against 3 entries aborts with both
    // counts.
    EXPECT_ABORT(u_PsiSpcCatBbox(P, sp.S, &small),
                 "Psi.nDsc=3 > zB->nAll 2.*u_PsiSpcCatBbox: not sufficiently allocated");
    bbxLf none;
    // A list that was never allocated aborts too.
    EXPECT_ABORT(u_PsiSpcCatBbox(P, sp.S, &none), "u_PsiSpcCatBbox: not allocated at all");
    d_BboxLf(small);
    d_BboxLf(Z);
    d_PsiArr(P);
    d_IxvSpc(X);
}

TEST(PsiUniq, ThresholdZeroKeepsTouchingDropsOverlapping) {
    Quiet q;
    bbxLf B;
    m_BboxLf(&B, 5);
    SetList(&B, {{0.0f, 0.2f, 0.0f, 0.2f},     // kept first
                 {0.1f, 0.3f, 0.1f, 0.3f},     // overlaps the first: dropped
                 {0.0f, 0.2f, 0.2f, 0.4f},     // touches the first: kept
                 {0.5f, 0.6f, 0.5f, 0.6f},     // apart: kept
                 {0.55f, 0.58f, 0.55f, 0.58f}}); // inside the last kept: dropped
    psiArr P;
    m_PsiArr(&P, 5);
    const float psi[5] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    for (int i = 0; i < 5; i++) {
        P.Psi[i] = psi[i];
        // Levels cycle 0, 1, 2, 0, 1, so the kept levels show which inputs were copied.
        P.Lev[i] = (uint8_t)(i % 3);
        P.Typ[i] = 0;
        // An IxDsc of 10 + i identifies each input.
        P.IxDsc[i] = 10 + i;
    }
    P.nDsc = 5;
    bbxLf zB;
    m_BboxLf(&zB, 5);
    psiArr zP;
    m_PsiArr(&zP, 5);
    // Psi[0] is seeded with 42 to show that the output's values are not written.
    zP.Psi[0] = 42.0f;
    // A box is kept only when its overlap with each box already kept is not above the threshold 0,
    // so boxes that share only an edge survive.
    f_PsiSpatUniq(B, P, &zB, &zP, 0.0f);
    ASSERT_EQ(zP.nDsc, 3);
    ASSERT_EQ(zB.nBox, 3);
    EXPECT_EQ(BoxAt(zB, 0), BoxAt(B, 0));
    EXPECT_EQ(BoxAt(zB, 1), BoxAt(B, 2));
    EXPECT_EQ(BoxAt(zB, 2), BoxAt(B, 3));
    // The kept inputs 0, 2 and 3 give IxDsc 10, 12 and 13, with levels 0, 2 and 0.
    EXPECT_EQ(zP.IxDsc[0], 10);
    EXPECT_EQ(zP.IxDsc[1], 12);
    EXPECT_EQ(zP.IxDsc[2], 13);
    EXPECT_EQ(zP.Lev[1], 2);
    EXPECT_EQ(zP.Lev[2], 0);
    EXPECT_EQ(zP.Psi[0], 42.0f);  // only Lev, IxDsc and the count are written

    // an empty list empties the outputs; a single entry is kept
    P.nDsc = 0;
    f_PsiSpatUniq(B, P, &zB, &zP, 0.0f);
    EXPECT_EQ(zP.nDsc, 0);
    EXPECT_EQ(zB.nBox, 0);
    P.nDsc = 1;
    f_PsiSpatUniq(B, P, &zB, &zP, 0.0f);
    EXPECT_EQ(zP.nDsc, 1);

    // a type code above 2 after the first entry stops
    P.nDsc = 5;
    // A type code of 3 stops the call.
    P.Typ[2] = 3;
    EXPECT_STOP(f_PsiSpatUniq(B, P, &zB, &zP, 0.0f), 1,
                "f_PsiSpatUniq\\] only RRE implemented not implemented yet");
    P.Typ[2] = 0;
    // outputs too small for what is kept are refused, not overrun
    bbxLf tiny;
    m_BboxLf(&tiny, 2);
    // Three entries are kept but tiny holds only 2, so the call stops at the third.
    EXPECT_STOP(f_PsiSpatUniq(B, P, &tiny, &zP, 0.0f), 1,
                "f_PsiSpatUniq: kept entry 2 does not fit");
    // Levels are checked against an upper bound: 11 aborts and 10 passes.
    P.Lev[4] = 11;
    EXPECT_ABORT(f_PsiSpatUniq(B, P, &zB, &zP, 0.0f),
                 "f_PsiSpatUniq: some level is too large in array PsiAll.Lev");
    P.Lev[4] = 10;  // level 10 passes the check
    f_PsiSpatUniq(B, P, &zB, &zP, 0.0f);
    EXPECT_EQ(zP.nDsc, 3);
    d_BboxLf(tiny);
    d_PsiArr(zP);
    d_BboxLf(zB);
    d_PsiArr(P);
    d_BboxLf(B);
}

TEST(BboxBuild, FromEndPointsAndPositions) {
    Quiet q;
    // a and b hold two points each as (row, column) pairs. a gives (0.5,0.1) and (0.2,0.9), and b
    // gives (0.2,0.3) and (0.6,0.4).
    const float a[4] = {0.5f, 0.1f, 0.2f, 0.9f}, b[4] = {0.2f, 0.3f, 0.6f, 0.4f};
    bbxLf B1, B2;
    m_BboxLf(&B1, 2);
    m_BboxLf(&B2, 2);
    // Box k spans the lower and the higher row and column of the k-th point of a and of b. Item 0
    // gives top 0.2, bottom 0.5, left 0.1 and right 0.3, and swapping a and b changes nothing.
    f_BboxFrom2EptF(a, b, 2, &B1);
    f_BboxFrom2EptF(b, a, 2, &B2);
    ASSERT_EQ(B1.nBox, 2);
    EXPECT_EQ(BoxAt(B1, 0), (Box{0.2f, 0.5f, 0.1f, 0.3f}));
    EXPECT_EQ(BoxAt(B1, 1), (Box{0.2f, 0.6f, 0.4f, 0.9f}));
    EXPECT_EQ(BoxAt(B2, 0), BoxAt(B1, 0));
    EXPECT_EQ(BoxAt(B2, 1), BoxAt(B1, 1));
    bbxLf small;
    m_BboxLf(&small, 1);
    // Two boxes into room for one stops the call.
    EXPECT_STOP(f_BboxFrom2EptF(a, b, 2, &small), 1, "f_BboxFrom2EptF: 2 boxes do not fit");

    posArr P;
    float v[2] = {0.4f, 0.1f}, h[2] = {0.3f, 0.7f};
    // V holds the rows of the positions and H the columns.
    P.V = v;
    P.H = h;
    P.nPos = 0;
    bbx1F x;
    // Flag 0 starts from the inverted box 2, -0.5, 2, -0.5, so any position in [0,1] replaces it.
    // With no positions, that start box comes back unchanged.
    f_BboxFromPosArr(P, &x, 0);
    EXPECT_EQ((Box{x.Top, x.Bot, x.Lef, x.Rit}), (Box{2.0f, -0.5f, 2.0f, -0.5f}));
    P.nPos = 2;
    // The two positions give rows 0.1 to 0.4 and columns 0.3 to 0.7.
    f_BboxFromPosArr(P, &x, 0);
    EXPECT_EQ((Box{x.Top, x.Bot, x.Lef, x.Rit}), (Box{0.1f, 0.4f, 0.3f, 0.7f}));
    x = {0.2f, 0.9f, 0.5f, 0.6f};
    // Top is min(0.2, 0.1), bottom is max(0.9, 0.4), left is min(0.5, 0.3) and right is max(0.6,
    // 0.7).
    f_BboxFromPosArr(P, &x, 1);  // grows from the given box
    EXPECT_EQ((Box{x.Top, x.Bot, x.Lef, x.Rit}), (Box{0.1f, 0.9f, 0.3f, 0.7f}));
    P.nPos = 0;
    // With no positions and flag 1, the box is left as it was.
    f_BboxFromPosArr(P, &x, 1);
    EXPECT_EQ((Box{x.Top, x.Bot, x.Lef, x.Rit}), (Box{0.1f, 0.9f, 0.3f, 0.7f}));
    d_BboxLf(small);
    d_BboxLf(B2);
    d_BboxLf(B1);
}

TEST(BboxBuild, ParcelGrid) {
    bbxL B;
    m_BboxL(&B, 9);
    const int size[2] = {100, 100};
    // 100 / 3 gives cells of 33 with a remainder of 1 in each direction. Boxes are numbered row by
    // row, so k = 3 × row + column.
    std::string out = kt::CaptureStdout([&] { f_BboxImgParcel(&B, size, 3, 3); });
    ASSERT_EQ(B.nBox, 9);
    EXPECT_EQ(B.szM[0], 100);
    EXPECT_EQ(B.szM[1], 100);
    const int top[9] = {0, 0, 0, 33, 33, 33, 66, 66, 66};
    const int lef[9] = {0, 33, 66, 0, 33, 66, 0, 33, 66};
    for (int k = 0; k < 9; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(B.Top[k], top[k]);
        // Bottom and right are the start + 33, so the last cells reach 99.
        EXPECT_EQ(B.Bot[k], top[k] + 33);
        EXPECT_EQ(B.Lef[k], lef[k]);
        EXPECT_EQ(B.Rit[k], lef[k] + 33);
    }
    // The printout starts with the counts, the cell size and the remainder. It lists the start
    // rows 0 33 66 and then 100, and prints one line per box with its corners.
    EXPECT_EQ(out.find("Prc [3 3], cell=[33 33] (rem [1 1])\n"), 0u) << out;
    EXPECT_NE(out.find("BegV"), std::string::npos);
    EXPECT_NE(out.find(" 0 33 66 100 "), std::string::npos) << out;
    // The pixel count 1089 is 33 × 33.
    EXPECT_NE(out.find("hgt wth: [33 33] #pix 1089\n"), std::string::npos);
    EXPECT_NE(out.find(" 8 UppLef/LowRit  66/ 66 -  99  99 (typ =3)\ttblr  66  99  66  99\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" 2 UppLef/LowRit   0/ 66 -  33  99 (typ =2)"), std::string::npos);
    EXPECT_NE(out.find(" 6 UppLef/LowRit  66/  0 -  99  33 (typ =1)"), std::string::npos);

    struct Bad {
        int r, c, nV, nH;
        const char* msg;
    } bad[] = {{100, 100, 0, 3, "parcel counts 0 x 3 below 1"},
               {100, 100, 3, -1, "parcel counts 3 x -1 below 1"},
               {2, 100, 3, 3, "leave empty cells"},
               {100, 100, 4, 3, "12 parcels do not fit"}};
    // Counts below 1, 2 rows split into 3 cells of 0 rows, and 4 × 3 = 12 parcels for room 9 all
    // stop with status 1.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.msg);
        const int sz[2] = {b.r, b.c};
        EXPECT_STOP(f_BboxImgParcel(&B, sz, b.nV, b.nH), 1, b.msg);
    }
    d_BboxL(B);
}

TEST(PsiArr, Printer) {
    psiArr P;
    m_PsiArr(&P, 2);
    P.Psi[0] = 0.5f;
    P.Lev[0] = 1;
    P.Typ[0] = 2;
    P.IxDsc[0] = 7;
    P.nDsc = 1;
    // The output is a header with the name, then the column titles, then one row per entry with
    // its index in brackets and psi to three decimals.
    EXPECT_EQ(kt::CaptureStdout([&] { DispPsiArr(P, "Vrt"); }),
              "Psi Vrt:\n        psi   lev typ ixDsc\n[  0]  0.500   1   2    7\n");
    d_PsiArr(P);
}
