// Arc and straight records, curve organisation, bow spectra and the
// partition space: construction, allocation, release, views and printers.
#include "B_CURVE/Partit/Space/CRVPRT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

namespace {

// Checks the arc, straight, organisation, spectrum and partition-space records through their life
// cycle. The life cycle is default construction with -1 counters, allocation by m_ functions that
// size each sub-record, counter resets with i_ functions, and release with d_ functions. Release
// is also called on records never allocated. A record's racks of column pointers must follow it
// when it is copied, because records are passed by value. The z_ functions build point views into
// the level records of a space. Printers and the messages shown when bDISPmem is set are compared
// character by character. Level counts outside 0..10 are shown to stop.
class CvpRec : public cvpt::Quiet {};

// Joins k six-character label slots with append(lab[i], 6), which copies six characters without
// stopping at a NUL, so padding spaces are compared exactly as stored.
std::string Lab(const char (*lab)[6], int k) {
    std::string s;
    for (int i = 0; i < k; ++i) s.append(lab[i], 6);
    return s;
}

TEST_F(CvpRec, ConstructedRecordsHoldStartValues) {
    attArc A;
    // Counters and capacities start at -1 and pointers at null, while the label tables are already
    // filled before any allocation.
    EXPECT_EQ(A.ntArc, -1);
    EXPECT_EQ(A.nAll, -1);
    EXPECT_EQ(A.nLon, -1);
    EXPECT_EQ(A.bFlg, 1);
    EXPECT_EQ(A.Geo.Krv, nullptr);
    EXPECT_EQ(Lab(A.Geo.lab, 6), "Krv   Les   Spz   Eck   Run   Ifx   ");
    EXPECT_EQ(Lab(A.Asp.lab, 5), "Len   Sz    Am1   Am2   AgF   ");
    attStr S;
    EXPECT_EQ(S.ntStr, -1);
    EXPECT_EQ(S.nAll, -1);
    EXPECT_EQ(Lab(S.Geo.lab, 6), "Les   Str   Ifx   Wig   Bog   Amp   ");
    cvpOgz O;
    EXPECT_EQ(O.nCrv, -1);
    EXPECT_EQ(O.nAll, -1);
    EXPECT_EQ(O.ixBon, nullptr);
    EXPECT_EQ(O.CenCrv.nAll, -1);
    spcCVP P;
    EXPECT_EQ(P.nLev, -1);
    EXPECT_EQ(P.ntArc, -1);
    EXPECT_EQ(P.ntStr, -1);
    EXPECT_EQ(P.mxArc, 0);
    EXPECT_EQ(P.mxStr, 0);
    EXPECT_EQ(P.nRes, -1);
    EXPECT_EQ(P.bSmo, 0);
    EXPECT_EQ(P.nAllLev, 0);
    // The tenth level slot starts unallocated, as the first does.
    EXPECT_EQ(P.AArc[9].ntArc, -1);
}

// The rack of an attribute set reaches the columns of the record it sits in,
// also after the record was copied (records travel by value).
TEST_F(CvpRec, RackFollowsCopies) {
    attArc A;
    m_ArcAtt(&A, 3);
    // After a copy, B's racks point at B's own column members. Those members still hold A's
    // pointers (Spz compares equal), so both records share the column storage, and only A and S
    // are released.
    attArc B = A;
    EXPECT_EQ(B.Geo.L[0], &B.Geo.Krv);
    EXPECT_EQ(B.Geo.L[5], &B.Geo.Ifx);
    EXPECT_EQ(*B.Geo.L[2], A.Geo.Spz);
    EXPECT_EQ(B.Asp.L[4], &B.Asp.AgF);
    attStr S;
    m_StrAtt(&S, 2);
    attStr T;
    T = S;
    EXPECT_EQ(T.Geo.L[3], &T.Geo.Wig);
    EXPECT_EQ(*T.Geo.L[3], S.Geo.Wig);
    d_StrAtt(S);
    d_ArcAtt(A);
}

TEST_F(CvpRec, AllocationZeroFillsAndSetsCapacities) {
    attArc A;
    m_ArcAtt(&A, 5);
    EXPECT_EQ(A.nAll, 5);
    // Allocation sets the capacity of every sub-record but leaves the row counter at -1 until
    // i_ArcZhl runs.
    EXPECT_EQ(A.ntArc, -1);
    EXPECT_EQ(A.Org.nAll, 5);
    EXPECT_EQ(A.Sel.nAll, 5);
    EXPECT_EQ(A.Pts.nAll, 5);
    EXPECT_EQ(A.RGB.nAll, 5);
    EXPECT_EQ(A.Smo.nAll, 5);
    EXPECT_EQ(A.Pos.nAll, 5);
    for (int i = 0; i < 5; ++i) {
        // Six geometry and five aspect columns are reached through the racks, and all start at
        // zero.
        for (int c = 0; c < 6; ++c) EXPECT_EQ((*A.Geo.L[c])[i], 0.0f);
        for (int c = 0; c < 5; ++c) EXPECT_EQ((*A.Asp.L[c])[i], 0.0f);
        EXPECT_EQ(A.Len[i], 0.0f);
        EXPECT_EQ(A.DirS[i], 0.0f);
        EXPECT_EQ(A.Bord[i], 0);
        EXPECT_EQ(A.Mid[2 * i + 1], 0);
    }
    attStr S;
    m_StrAtt(&S, 4);
    EXPECT_EQ(S.nAll, 4);
    EXPECT_EQ(S.Pos.nAll, 4);
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 6; ++c) EXPECT_EQ((*S.Geo.L[c])[i], 0.0f);
        EXPECT_EQ(S.Wsz[i], 0.0f);
        EXPECT_EQ(S.Flg[i], 0);
    }
    d_StrAtt(S);
    d_ArcAtt(A);
}

TEST_F(CvpRec, ReleaseAcceptsRecordsNeverAllocated) {
    attArc A;
    attStr S;
    cvpOgz O;
    crvSpekL K;
    spcCVP P;
    // The test passes if none of these releases stops on a default-constructed record.
    d_ArcAtt(A);
    d_StrAtt(S);
    d_CvpOgz(O);
    d_CrvSpekL(K);
    d_CVPspc(P);
    SUCCEED();
}

// i_ArcZhl clears the boundary indices of the first two rows, never more rows
// than the record holds.
TEST_F(CvpRec, EmptyingTouchesOnlyExistingRows) {
    // Capacities 0, 1 and 3 cover the cases below, at and above the two cleared rows, and the
    // value 9 marks entries that must survive.
    for (int cap : {0, 1, 3}) {
        attArc A;
        m_ArcAtt(&A, cap);
        for (int i = 0; i < cap; ++i) A.Org.IxBon[i] = 9;
        A.ntArc = 7;
        i_ArcZhl(&A);
        EXPECT_EQ(A.ntArc, 0);
        for (int i = 0; i < cap; ++i) EXPECT_EQ(A.Org.IxBon[i], i < 2 ? 0 : 9) << cap;
        d_ArcAtt(A);
    }
    attStr S;
    // i_StrZhl only sets the counter, so it also works on a record never allocated.
    i_StrZhl(&S);
    EXPECT_EQ(S.ntStr, 0);
}

TEST_F(CvpRec, SelectionFlagsClearedForRowsInUse) {
    attArc A;
    m_ArcAtt(&A, 4);
    memset(A.Sel.Sel, 1, 4);
    A.ntArc = 3;
    // Only the ntArc rows in use are cleared: with three of four rows in use, row 3 keeps its 1.
    i_ArcSel(&A);
    EXPECT_EQ(A.Sel.Sel[2], 0);
    EXPECT_EQ(A.Sel.Sel[3], 1);
    attStr S;
    m_StrAtt(&S, 2);
    memset(S.Sel.Sel, 1, 2);
    S.ntStr = 2;
    i_StrSel(&S);
    EXPECT_EQ(S.Sel.Sel[0], 0);
    EXPECT_EQ(S.Sel.Sel[1], 0);
    d_StrAtt(S);
    d_ArcAtt(A);
}

TEST_F(CvpRec, LevelArraysGetTheirCapacities) {
    attArc A[NLEVS];
    int n[3] = {7, 0, 3};
    m_ArcSpcNsp(A, n, 3);
    EXPECT_EQ(A[0].nAll, 7);
    EXPECT_EQ(A[1].nAll, 0);
    EXPECT_EQ(A[2].nAll, 3);
    // Level 3 lies beyond the three levels passed and stays unallocated.
    EXPECT_EQ(A[3].nAll, -1);
    d_ArcSpcNsp(A, 3);

    attArc E[NLEVS];
    // The expected capacities fall by a factor of three with integer division: 100, 33, 11, 3.
    m_ArcSpcE(E, 100, 4, 3);
    EXPECT_EQ(E[0].nAll, 100);
    EXPECT_EQ(E[1].nAll, 33);
    EXPECT_EQ(E[2].nAll, 11);
    EXPECT_EQ(E[3].nAll, 3);
    d_ArcSpcNsp(E, 4);

    attArc Y[NLEVS];
    dimImgSpc D = cvpt::Dim(2, 64, 48);
    m_ArcPyr(Y, D);
    // Level 0 of 64 x 48 has 3072 pixels, giving 384. Level 1 has 768 pixels, giving 96.
    EXPECT_EQ(Y[0].nAll, 3072 / 8);
    EXPECT_EQ(Y[1].nAll, 768 / 8);
    d_ArcPyr(Y, D);

    attStr S[NLEVS];
    int m[2] = {4, 6};
    m_StrSpcNsp(S, m, 2);
    EXPECT_EQ(S[0].nAll, 4);
    EXPECT_EQ(S[1].nAll, 6);
    d_StrSpcNsp(S, 2);
}

// Capacity per level = pixels / 12, at least 200: 64 x 48 gives 256, 32 x 24
// gives 64, raised to 200.
TEST_F(CvpRec, SpaceCapacityFromLevelPixels) {
    spcCVP P;
    m_CVPspc(&P, cvpt::Dim(3, 64, 48));
    EXPECT_EQ(P.nLev, 3);
    EXPECT_EQ(P.nAllLev, 3);
    const int want[3] = {256, 200, 200};
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(P.AArc[l].nAll, want[l]) << l;
        EXPECT_EQ(P.AStr[l].nAll, want[l]) << l;
        EXPECT_EQ(P.Ogz[l].nAll, want[l]) << l;
        EXPECT_EQ(P.Ogz[l].CenCrv.nAll, want[l]) << l;
    }
    // Slot 3 lies beyond the three levels and stays unallocated.
    EXPECT_EQ(P.AArc[3].nAll, -1);
    d_CVPspc(P);
}

TEST_F(CvpRec, SpaceFromCounts) {
    spcCVP P;
    int a[2] = {10, 3};
    int s[2] = {4, 0};
    m_CVPnsp(&P, a, s, 2);
    EXPECT_EQ(P.nLev, 2);
    EXPECT_EQ(P.nAllLev, 2);
    EXPECT_EQ(P.AArc[0].nAll, 10);
    EXPECT_EQ(P.AStr[1].nAll, 0);
    EXPECT_EQ(P.Ogz[0].nAll, 7);
    EXPECT_EQ(P.Ogz[1].nAll, 1);
    d_CVPspc(P);
}

TEST_F(CvpRec, SpaceRefusesLevelCountOutsideSlots) {
    spcCVP P;
    dimImgSpc D = cvpt::Dim(2, 64, 48);
    D.nLev = 11;
    // Eleven levels exceed the ten slots, so allocation stops.
    EXPECT_STOP(m_CVPspc(&P, D), 1, "m_CVPspc: level count 11 outside 0..10");
}

TEST_F(CvpRec, OrganisationSetUp) {
    cvpOgz O;
    m_CvpOgz(&O, 4);
    EXPECT_EQ(O.nAll, 4);
    O.nCrv = 3;
    O.NmPekMx[13] = 8;
    // The reset clears the curve count and the NmPekMx table, shown here at index 13.
    i_CvpOgz(&O);
    EXPECT_EQ(O.nCrv, 0);
    EXPECT_EQ(O.NmPekMx[13], 0);
    d_CvpOgz(O);

    crvSpekL K;
    m_CrvSpekL(&K, 3);
    EXPECT_EQ(K.nAll, 3);
    // The spectrum arrays hold CVPWIN slots per curve, so the last slot for three curves is 3 *
    // CVPWIN - 1.
    EXPECT_EQ(K.BwMin[3 * CVPWIN - 1], 0.0f);
    d_CrvSpekL(K);

    attCvp C;
    m_CVP1Lv(&C, 5);
    EXPECT_EQ(C.Arc.nAll, 5);
    EXPECT_EQ(C.Str.nAll, 5);
    d_CVP1Lv(C);
}

TEST_F(CvpRec, PointViewsReachLevelRecords) {
    spcCVP P;
    m_CVPspc(&P, cvpt::Dim(2, 64, 48));
    P.AArc[1].ntArc = 5;
    P.AStr[0].ntStr = 2;
    P.AStr[1].ntStr = 0;
    P.AArc[0].ntArc = 1;
    spcDescPtsS a, s;
    // Views are filled only for the two levels given. Each view points at its level's Pts and
    // carries that level's current count, while level 2 stays null.
    z_CvpPtsToSpace(&P, 2, &a, &s);
    EXPECT_EQ(a.aPts[1], &P.AArc[1].Pts);
    EXPECT_EQ(a.Npts[1], 5);
    EXPECT_EQ(s.aPts[0], &P.AStr[0].Pts);
    EXPECT_EQ(s.Npts[0], 2);
    EXPECT_EQ(a.aPts[2], nullptr);
    d_CVPspc(P);
}

TEST_F(CvpRec, EndPointViewsOfStraights) {
    spcCVP P;
    m_CVPspc(&P, cvpt::Dim(2, 64, 48));
    P.AStr[0].ntStr = 3;
    P.AStr[1].ntStr = 0;
    ptcSpc first[NLEVS], last[NLEVS];
    // The first view takes the P1 column of each level's straights and the last view the P2
    // column, with nPts equal to the straight count, even when that count is 0.
    z_StrEptPyrToPtcPyr(&P, first, last);
    EXPECT_EQ(first[0].RC, P.AStr[0].Pts.P1);
    EXPECT_EQ(last[0].RC, P.AStr[0].Pts.P2);
    EXPECT_EQ(first[0].nPts, 3);
    EXPECT_EQ(last[1].RC, P.AStr[1].Pts.P2);
    EXPECT_EQ(last[1].nPts, 0);
    EXPECT_EQ(first[2].RC, nullptr);  // beyond nLev: untouched
    EXPECT_EQ(first[2].nPts, -1);
    d_CVPspc(P);
    spcCVP Q;
    Q.nLev = 11;
    EXPECT_STOP(z_StrEptPyrToPtcPyr(&Q, first, last), 1, "level count 11 outside 0..10");
}

TEST_F(CvpRec, AllocationMessages) {
    bDISPmem = 1;
    attArc A;
    // With bDISPmem 1, m_ArcAtt prints its name and row count, and d_ArcAtt prints a single dot.
    std::string out = kt::CaptureStdout([&] { m_ArcAtt(&A, 12); });
    EXPECT_EQ(out, "m_ArcAtt \t[   12].\n");
    out = kt::CaptureStdout([&] { d_ArcAtt(A); });
    EXPECT_EQ(out, ".");
    attStr S;
    out = kt::CaptureStdout([&] { m_StrAtt(&S, 3); });
    EXPECT_EQ(out, "m_StrAtt \t[    3]\n");
    bDISPmem = 0;
    d_StrAtt(S);
}

// Messages of the space allocators with bDISPmem 1: each opens with its name
// and closes with "done." (the level records print their own between).
TEST_F(CvpRec, SpaceAllocationMessages) {
    bDISPmem = 1;
    spcCVP P;
    // The 768 pixels over 12 give 64, which is raised to the minimum of 200, and each level record
    // prints that count.
    std::string out = kt::CaptureStdout([&] { m_CVPspc(&P, cvpt::Dim(1, 32, 24)); });
    EXPECT_EQ(out, "m_CVPspcm_ArcAtt \t[  200].\nm_StrAtt \t[  200]\ndone.\n");
    out = kt::CaptureStdout([&] { d_CVPspc(P); });
    // Release names each level from the last down: ..0 for one level, ..1 ..0 for two.
    EXPECT_EQ(out, "d_CVPspc ..0 done.\n");
    int a[2] = {1, 2};
    spcCVP Q;
    out = kt::CaptureStdout([&] { m_CVPnsp(&Q, a, a, 2); });
    EXPECT_EQ(out.substr(0, 8), "m_CVPnsp");
    EXPECT_EQ(out.substr(out.size() - 6), "done.\n");
    out = kt::CaptureStdout([&] { d_CVPspc(Q); });
    EXPECT_EQ(out, "d_CVPspc ..1 ..0 done.\n");
    attArc A[NLEVS];
    out = kt::CaptureStdout([&] { m_ArcSpcNsp(A, a, 1); });
    EXPECT_EQ(out, "m_ArcSpcNspm_ArcAtt \t[    1].\ndone.\n");
    out = kt::CaptureStdout([&] { d_ArcSpcNsp(A, 1); });
    EXPECT_EQ(out, "d_ArcSpcNsp .done.\n");
    attCvp C;
    out = kt::CaptureStdout([&] { m_CVP1Lv(&C, 4); });
    EXPECT_EQ(out, "m_CVP1Lv\t[4]\nm_ArcAtt \t[    4].\nm_StrAtt \t[    4]\n.");
    bDISPmem = 0;
    d_CVP1Lv(C);
}

TEST_F(CvpRec, Printers) {
    cvpOgz O;
    m_CvpOgz(&O, 2);
    O.nCrv = 2;
    O.ixBon[0] = 4;
    O.nArc[0] = 2;
    O.nStr[0] = 0;
    O.bgArc[0] = 0;
    // bgStr -1 marks a curve without straights, and the printer shows the value as stored.
    O.bgStr[0] = -1;
    O.ixBon[1] = 11;
    O.nArc[1] = 1;
    O.nStr[1] = 3;
    O.bgArc[1] = 2;
    O.bgStr[1] = 0;
    std::string out = kt::CaptureStdout([&] { DispCvpOgz(O, "L0"); });
    EXPECT_EQ(out,
              "CvpOgz L0\n"
              "[  0] ixBon    4. nArc   2  nStr   0 (bgArc   0  bgStr  -1)\n"
              "[  1] ixBon   11. nArc   1  nStr   3 (bgArc   2  bgStr   0)\n");
    d_CvpOgz(O);

    spcCVP P;
    P.nLev = 3;
    P.ntArc = 7;
    P.ntStr = 2;
    P.nArc[0] = 5;
    P.nArc[2] = 2;
    P.nStr[1] = 2;
    // Counts are printed for the nLev levels; level 1 was never set and prints 0.
    out = kt::CaptureStdout([&] { DispArcSpcCount(P, "gst"); });
    EXPECT_EQ(out, "ArcSpcCount    gst (ntArc     7):    5    0    2 \n");
    out = kt::CaptureStdout([&] { DispStrSpcCount(P, "gst"); });
    EXPECT_EQ(out, "StrSpcCount    gst (ntStr     2):    0    2    0 \n");

    crvSpekL K;
    m_CrvSpekL(&K, 2);
    K.nCrv = 2;
    K.nWin[0] = 2;
    K.nWin[1] = 3;
    K.Fbow[0] = 0.5f;
    K.Fbow[1] = 0.25f;
    // Spectra are stored CVPWIN slots per curve, so curve 1 starts at index CVPWIN. Each line
    // prints its curve's nWin values, which makes Fger[CVPWIN + 2] the third value of curve 1.
    K.Fbow[CVPWIN] = 1;
    K.Fger[CVPWIN + 2] = 0.125f;
    out = kt::CaptureStdout([&] { DispCrvSpekLall(K, "x"); });
    EXPECT_EQ(out,
              "FBOW: nCrv x nWinMax [2 x 3]:\n"
              " 0:  0.500 0.250 \n"
              " 1:  1.000 0.000 0.000 \n"
              "FGER: nCrv x nWinMax [2 x 3]:\n"
              " 0:  0.000 0.000 \n"
              " 1:  0.000 0.000 0.125 \n");
    d_CrvSpekL(K);
}

}  // namespace
