// Axial records: capacities given by the allocators (pattern lines, box and
// candidate lists, the work buffers sized by contour and shape counts, the
// five selection spaces of a descriptor set) and the allocation refusals.
#include "E_DESC/Axial/Util/AxiMem.h"

#include <gtest/gtest.h>

#include <string>

#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

using kt_desc::Quiet;

TEST(AxiMem, RecordCapacities) {
    Quiet q;
    axiKleid K;
    m_AxiKleid(&K, 7, 3);
    EXPECT_EQ(K.PatVrt.nAll, 7);
    EXPECT_EQ(K.PatHor.nAll, 7);
    EXPECT_EQ(K.BoxHor.nAll, 3);
    EXPECT_EQ(K.PsiVrt.nAll, 3);
    EXPECT_EQ(K.Ixs[5].nAll, 3);
    d_AxiKleid(K);

    axiBbx B;
    m_AxiBbx(&B, 4);
    EXPECT_EQ(B.AxVrt.nAll, 4);
    EXPECT_EQ(B.AxHor.nAll, 4);
    d_AxiBbx(B);

    axiPsiBbx P;
    m_AxiPsiBbx(&P, 2);
    EXPECT_EQ(P.AxHor.nAll, 2);
    EXPECT_EQ(P.PsiHor.nAll, 2);
    EXPECT_EQ(P.PsiVrt.nDsc, -1);
    d_AxiPsiBbx(P);
}

TEST(AxiMem, WorkBuffersSizedByShapesAndContours) {
    Quiet q;
    const int Nshp[NLEVS] = {3, 2, 99};  // level 2 lies beyond nLev
    wkbAxial W;
    bDISPmem = 1;
    std::string out = kt::CaptureStdout([&] { m_AxiWkb(&W, 11, Nshp, 2); });
    // The member allocators print their own lines after it.
    EXPECT_EQ(out.rfind("m_AxiWkb: [nLev 2  ntCnt 11  ntShp 5]\n", 0), 0u) << out;
    bDISPmem = 0;
    EXPECT_EQ(W.BspVrt.Bbx[1].nAll, 5);
    EXPECT_EQ(W.Siou.nAll[1], 5);
    EXPECT_EQ(W.IxsVrt.aIx[0].nAll, 3);
    EXPECT_EQ(W.IxsHor.aIx[1].nAll, 2);
    EXPECT_EQ(W.BoxCnt.nAll, 11);
    EXPECT_EQ(W.BoxCatHor.nAll, 5);
    EXPECT_EQ(W.PsiCntB.nAll, 11);
    EXPECT_EQ(W.PsiHor.nAll, 5);
    EXPECT_EQ(W.IoU.nAll, 11);
    d_AxiWkb(W);
    wkbAxial never;  // a record never allocated is freed without harm
    d_AxiWkb(never);
}

TEST(AxiMemDeath, WorkBuffersRefuseUnsetCounts) {
    Quiet q;
    const int Nshp[NLEVS] = {-1};
    wkbAxial W;
    EXPECT_ABORT(m_AxiWkb(&W, -1, Nshp, 0), "m_AxiWkb: ntCnt not init");
    EXPECT_ABORT(m_AxiWkb(&W, 0, Nshp, 1), "m_AxiWkb: ntShp not init");
}

TEST(AxiMem, SelectionSpacesOfADescriptorSet) {
    Quiet q;
    spcDESCFll F;
    spcDESCAbs A;
    F.RRE.Rdg.nLev = 2, F.RRE.Rdg.Ncnt[0] = 4, F.RRE.Rdg.Ncnt[1] = 1;
    F.RRE.Riv.nLev = 1, F.RRE.Riv.Ncnt[0] = 2;
    F.RRE.Edg.nLev = 2, F.RRE.Edg.Ncnt[1] = 3;
    F.CVP.nLev = 1, F.CVP.nArc[0] = 6;
    A.SHP.nLev = 2, A.SHP.Nshp[0] = 5, A.SHP.Nshp[1] = 7;
    spcIXVdsc V;
    m_AxiDscSel(&V, F, A);
    EXPECT_EQ(V.X[0].nAllLev, 2);
    EXPECT_EQ(V.X[0].aIxv[0].nAll, 4);
    EXPECT_EQ(V.X[0].aIxv[1].nAll, 1);
    EXPECT_EQ(V.X[1].nAllLev, 1);
    EXPECT_EQ(V.X[2].aIxv[1].nAll, 3);
    EXPECT_EQ(V.X[3].aIxv[0].nAll, 6);
    EXPECT_EQ(V.X[4].nAllLev, 2);  // the fifth space exists too
    EXPECT_EQ(V.X[4].aIxv[1].nAll, 7);
    d_AxiDscSel(V);
}
