// Segment views: pointers into contour and straight records, no copying.
#include "A_ANF/Attrib/SegZeig.h"

#include <gtest/gtest.h>

#include "A_ANF/PPP/Disp.h"
#include "A_CONT/CntAnfSpc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// A two-level pyramid for a 64 × 48 image. With it, the Str view functions report 2 levels.
dimImgSpc Dim2() {
    dimImgSpc D;
    int sz[2] = {64, 48};
    i_DimPyr(&D, 2, sz);
    return D;
}

}  // namespace

// A default view has null pointers and a count of -1 at every level, and -1 in Ktr.
TEST(SegZeig, ConstructorValues) {
    spcSegLOS L;
    spcSegPLS P;
    for (int l = 0; l < NLEVS; l++) {
        EXPECT_EQ(L.L[l].Les, nullptr);
        EXPECT_EQ(L.L[l].n, -1);
        EXPECT_EQ(P.L[l].V, nullptr);
        EXPECT_EQ(P.L[l].n, -1);
    }
    EXPECT_EQ(L.Ktr[3], -1);
    EXPECT_EQ(P.Ktr[3], -1);
}

TEST(SegZeig, ContourViewsOfEveryAllocatedLevel) {
    Quiet q;
    spcCNT C;
    m_CNTspc(&C, Dim2(), 0.1f);
    // Distinct counts on the two allocated levels let each view's n be matched to its own level.
    // Level 2 lies outside the allocation and keeps the defaults.
    C.ACnt[0].nCnt = 4;
    C.ACnt[1].nCnt = 1;
    spcSegLOS L;
    spcSegPLS P;
    z_SegSpcLOSFromCnt(&C, &L);
    z_SegSpcPLSFromCnt(&C, &P);
    for (int l = 0; l < 2; l++) {
        const attCnt& A = C.ACnt[l];
        EXPECT_EQ(L.L[l].Les, A.Les);
        EXPECT_EQ(L.L[l].Ori, A.Ori);
        EXPECT_EQ(L.L[l].Str, A.Str);
        EXPECT_EQ(L.L[l].n, A.nCnt);
        EXPECT_EQ(P.L[l].V, A.Pos.V);
        EXPECT_EQ(P.L[l].H, A.Pos.H);
        EXPECT_EQ(P.L[l].Les, A.Les);
        EXPECT_EQ(P.L[l].Str, A.Str);
        EXPECT_EQ(P.L[l].n, A.nCnt);
    }
    EXPECT_EQ(L.L[2].Les, nullptr);
    EXPECT_EQ(L.L[2].n, -1);
    // A write into the contour array is visible through the view, so the view shares C's storage
    // and must not be used after d_CNTspc(C).
    C.ACnt[1].Les[0] = 0.75f;  // a view, not a copy
    EXPECT_EQ(L.L[1].Les[0], 0.75f);
    d_CNTspc(C);
}

TEST(SegZeig, StraightViewsReturnTheLevelCount) {
    Quiet q;
    spcCVP S;
    m_CVPspc(&S, Dim2());
    S.AStr[1].ntStr = 3;
    spcSegLOS L;
    spcSegPLS P;
    // The Str versions return the number of levels they filled. Only level 1 has its count set, so
    // only level 1 is compared.
    EXPECT_EQ(z_SegSpcLOSFromStr(&S, &L), 2);
    EXPECT_EQ(z_SegSpcPLSFromStr(&S, &P), 2);
    const attStr& T = S.AStr[1];
    EXPECT_EQ(L.L[1].Les, T.Geo.Les);
    EXPECT_EQ(L.L[1].Str, T.Geo.Str);
    EXPECT_EQ(L.L[1].Ori, T.Ori);
    EXPECT_EQ(L.L[1].n, 3);
    EXPECT_EQ(P.L[1].V, T.Pos.V);
    EXPECT_EQ(P.L[1].H, T.Pos.H);
    EXPECT_EQ(P.L[1].Les, T.Geo.Les);
    EXPECT_EQ(P.L[1].n, 3);
    d_CVPspc(S);
}

TEST(SegZeigDeath, UnallocatedSpaces) {
    spcCNT C;
    spcCVP S;
    spcSegLOS L;
    spcSegPLS P;
    // Spaces that were never allocated have no levels, and each function asserts on that before
    // reading any level.
    EXPECT_ABORT(z_SegSpcLOSFromCnt(&C, &L), "Assertion `z_SegSpcLOSFromCnt: nAllLev is zero' failed.");
    EXPECT_ABORT(z_SegSpcPLSFromCnt(&C, &P), "Assertion `z_SegSpcPLSFromCnt: nAllLev is zero' failed.");
    EXPECT_ABORT(z_SegSpcLOSFromStr(&S, &L), "Assertion `z_SegSpcLOSFromStr: nAllLev is zero' failed.");
    EXPECT_ABORT(z_SegSpcPLSFromStr(&S, &P), "Assertion `z_SegSpcPLSFromStr: nAllLev is zero' failed.");
}
