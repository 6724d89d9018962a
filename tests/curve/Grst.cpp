// Scaffold of straights and arcs: spacing and length thresholds per level,
// the two-point closeness of arcs, the pairs (kept, dropped), the copies
// into the destination space, capacities, parameters and their printers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"

#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "C_CONT/Gerust/Proc/GrstAufbArc.h"
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"
#include "CvpFill.h"

namespace {

// Each test starts with a pair store and a workbench of capacity 16, the workbench bound to that
// store, and empty straight and arc sets of capacity 16. P keeps its defaults until a test changes
// a field. TearDown frees everything in the reverse order of creation.
class Grst : public cvpt::Quiet {
  protected:
    void SetUp() override {
        cvpt::Quiet::SetUp();
        // The pair store is made first because m_GrstWkb keeps its address in zIxPair, and the
        // selections write their (kept, dropped) pairs there.
        m_IxPair(&pairs, 16);
        m_GrstWkb(&W, 16, &pairs);
        m_StrAtt(&S, 16);
        // The counters start at zero so that Str and Arc append from slot 0.
        i_StrZhl(&S);
        m_ArcAtt(&A, 16);
        i_ArcZhl(&A);
    }
    void TearDown() override {
        d_ArcAtt(A);
        d_StrAtt(S);
        d_GrstWkb(W);
        d_IxPair(pairs);
    }
    // A straight of the given length centred at (r, c).
    void Str(float len, int r, int c) {
        // Appends without a capacity check, so a test may add at most 16 straights.
        int i = S.ntStr++;
        S.Len[i] = len;
        // The spacing tests place each straight by P3, its centre; P1 sits one row above it.
        S.Pts.P1[2 * i] = (int16_t)(r - 1);
        S.Pts.P1[2 * i + 1] = (int16_t)c;
        S.Pts.P3[2 * i] = (int16_t)r;
        S.Pts.P3[2 * i + 1] = (int16_t)c;
        // Geo.Str here and Geo.Krv below are len / 100, which gives each row its own value to
        // compare after copying.
        S.Geo.Str[i] = len / 100;
    }
    // An arc with its apex and chord midpoint.
    void Arc(float len, float smo, int ar, int ac, int mr, int mc) {
        int i = A.ntArc++;
        A.Len[i] = len;
        A.Smo.Val[i] = smo;
        // Closeness of arcs is judged on two points: the apex in P3 and the chord midpoint in Mid.
        A.Pts.P3[2 * i] = (int16_t)ar;
        A.Pts.P3[2 * i + 1] = (int16_t)ac;
        A.Mid[2 * i] = (int16_t)mr;
        A.Mid[2 * i + 1] = (int16_t)mc;
        A.Geo.Krv[i] = len / 100;
    }
    ixsPair pairs;
    wkbGrstIdf W;
    attStr S;
    attArc A;
    prmGrstIdf P;
};

TEST_F(Grst, WorkbenchAndDefaults) {
    // nKept -1 marks a workbench with no selection yet, and nAll is its capacity.
    EXPECT_EQ(W.nKept, -1);
    EXPECT_EQ(W.nAll, 16);
    EXPECT_EQ(W.zIxPair, &pairs);
    bDISPmem = 1;
    wkbGrstIdf V;
    // With bDISPmem set, m_GrstWkb prints its size, and a null pair store is accepted at creation.
    std::string out = kt::CaptureStdout([&] { m_GrstWkb(&V, 300, nullptr); });
    bDISPmem = 0;
    EXPECT_EQ(out, "m_GrstWkb \t[  300] \n");
    d_GrstWkb(V);
    // Freeing a default-constructed workbench must be accepted as well.
    d_GrstWkb(wkbGrstIdf());  // never allocated

    prmGrstIdf p;
    const float want[15] = {0.33f, 0.66f, 0, 0.05f, 0.01f, 0.6f, 0.6f, 0, 0,
                            0.05f, 0.01f, 0.6f, 0.6f, 0, 0};
    // The fifteen defaults are read as consecutive floats starting at minSmoArcFin, so this check
    // relies on the field order of prmGrstIdf.
    const float* got = &p.minSmoArcFin;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(got[i], want[i]) << i;
    prmGrstIdfPyr y;
    EXPECT_EQ(y.SmoArc[0], 0.2f);
    EXPECT_EQ(y.SmoArc[2], 0.05f);
    EXPECT_EQ(y.SmoArc[3], 0);
    EXPECT_EQ(y.MinSpcArc[1], 0.03f);
    EXPECT_EQ(y.MinSpcArc[2], 0);
    EXPECT_EQ(y.MinLesArc[1], 0.02f);
    EXPECT_EQ(y.MinSpcStr[3], 0.01f);
    EXPECT_EQ(y.MinLesStr[2], 0.02f);
    EXPECT_EQ(y.MinLesStr[9], 0);
}

TEST_F(Grst, StraightsSpacedAtLeastMinSpcAreKept) {
    P.minSpcStrLev = 0.25f;  // 5 pixels on a 20 x 30 level
    P.minLesStrLev = 0;
    // Spacing is a fraction of the shorter side: 0.25 × 20 = 5 here. The driver test's 80 is also
    // the shorter side of its level.
    int size[2] = {20, 30};
    Str(50, 10, 10);
    Str(40, 13, 14);  // exactly 5 away: kept
    Str(30, 13, 13);  // 4.24 from the first: dropped for it
    Str(20, 16, 18);  // 5 from the second, 10 from the first: kept
    Str(10, 16, 17);  // 4.1 from the second only: dropped for the second
    // Lengths are already descending, so the positions in S checked below coincide with the length
    // order.
    u_StrOrdLen(&S);
    f_GrstIdfStr(S, size, &W, P);
    ASSERT_EQ(W.nKept, 3);
    EXPECT_EQ(W.ixKept[0], 0);
    EXPECT_EQ(W.ixKept[1], 1);
    EXPECT_EQ(W.ixKept[2], 3);
    // Each dropped straight yields one pair, with the kept position in Ix1 and the dropped
    // position in Ix2. The pairs are listed in the order the dropped straights are met.
    ASSERT_EQ(pairs.nPair, 2);
    EXPECT_EQ(pairs.Ix1[0], 0);
    EXPECT_EQ(pairs.Ix2[0], 2);
    EXPECT_EQ(pairs.Ix1[1], 1);
    EXPECT_EQ(pairs.Ix2[1], 4);

    attStr D;
    m_StrAtt(&D, 4);
    // Kept rows are copied in selection order: D row 2 is S row 3, and D.Len[1] = 40 comes from S
    // row 1.
    u_GrstXtrStr(S, W, &D);
    ASSERT_EQ(D.ntStr, 3);
    EXPECT_EQ(D.Pos.nPos, 3);
    cvpt::ExpectStrRowFiled(S, 3, D, 2);
    EXPECT_EQ(D.Len[1], 40);
    d_StrAtt(D);
}

TEST_F(Grst, ShortStraightsEndTheSelectionButTheLongestStays) {
    int size[2] = {100, 100};
    P.minSpcStrLev = 0.01f;
    P.minLesStrLev = 0.5f;  // 50 pixels
    Str(30, 10, 10);
    Str(45, 50, 50);
    Str(60, 80, 80);
    Str(49, 20, 80);
    u_StrOrdLen(&S);
    // ixKept holds positions in S, not ranks: the 60-long straight sits at position 2. At 50
    // pixels only that straight reaches the limit, and 49 is the first one short of it.
    f_GrstIdfStr(S, size, &W, P);
    ASSERT_EQ(W.nKept, 1);
    EXPECT_EQ(W.ixKept[0], 2);
    EXPECT_EQ(pairs.nPair, 0);
    P.minLesStrLev = 0.45f;  // 45 reaches it, 30 does not
    // Rerunning on the same workbench replaces the previous selection; 60, 49 and 45 reach 45
    // pixels.
    f_GrstIdfStr(S, size, &W, P);
    EXPECT_EQ(W.nKept, 3);
    i_StrZhl(&S);
    // An emptied set gives a count of 0, not the -1 of an unused workbench.
    f_GrstIdfStr(S, size, &W, P);
    EXPECT_EQ(W.nKept, 0);
}

TEST_F(Grst, StraightDriverScalesThresholdsPerLevel) {
    // Level 2 of 100 x 80: 0.05 x 0.6^2 x 80 = 1.44 pixels.
    dimImgSpc D = cvpt::Dim(3, 400, 320);
    attStr src[3];
    for (int l = 0; l < 3; ++l) {
        m_StrAtt(&src[l], 8);
        i_StrZhl(&src[l]);
    }
    auto put = [&](attStr* T, float len, int r, int c) {
        int i = T->ntStr++;
        T->Len[i] = len;
        T->Pts.P3[2 * i] = (int16_t)r;
        T->Pts.P3[2 * i + 1] = (int16_t)c;
    };
    // Only level 2 holds close straights. The second lies 1.414 from the first, below the
    // 1.44-pixel spacing. The third is also 1.414 from the second yet is kept, because spacing is
    // tested only against straights already kept.
    put(&src[2], 30, 50, 40);
    put(&src[2], 20, 51, 41);  // 1.414 away: dropped
    put(&src[2], 10, 50, 42);  // 2 away: kept
    // Level 0 gets a single straight, which is kept, and level 1 stays empty.
    put(&src[0], 9, 1, 1);
    spcCVP dst;
    m_CVPspc(&dst, D);
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { GRSTstr(src, D, &W, &dst, P, prmGrstIdfPyr()); });
    bDISP = 0;
    // The printed count and dst.ntStr are the sum over levels: 1 + 0 + 2.
    EXPECT_EQ(out, "GRSTstr ntStr    3.\n");
    EXPECT_EQ(dst.nStr[0], 1);
    EXPECT_EQ(dst.nStr[1], 0);
    EXPECT_EQ(dst.nStr[2], 2);
    EXPECT_EQ(dst.ntStr, 3);
    EXPECT_EQ(dst.AStr[2].Len[1], 10);
    EXPECT_EQ(dst.nLev, 3);
    // The workbench holds the last level's selection; the caller's record
    // keeps its level values.
    EXPECT_EQ(W.nKept, 2);
    // pairs holds only the single drop from level 2.
    EXPECT_EQ(pairs.nPair, 1);
    EXPECT_EQ(P.minSpcStrLev, 0);
    // At 1.5 apart the two would both stay: the level spacing is below 1.5.
    src[2].Pts.P3[3] = 40;
    src[2].Pts.P3[2] = 52;  // (52, 40): 2 away
    // Running again into the same dst replaces level 2's count: 3, not 2 + 3.
    GRSTstr(src, D, &W, &dst, P, prmGrstIdfPyr());
    EXPECT_EQ(dst.nStr[2], 3);
    d_CVPspc(dst);
    for (int l = 0; l < 3; ++l) d_StrAtt(src[l]);
}

TEST_F(Grst, ArcsAreCloseOnlyByApexAndChordMidpointTogether) {
    int size[2] = {100, 100};
    P.minSpcArcLev = 0.05f;  // 5 pixels
    P.minLesArcLev = 0;
    Arc(50, 1, 10, 10, 15, 15);
    Arc(40, 1, 11, 10, 30, 30);  // apex close, midpoint far: kept
    Arc(30, 1, 10, 11, 16, 15);  // close to the first in both: dropped
    Arc(20, 1, 12, 11, 31, 30);  // close to the second in both: dropped for it
    Arc(10, 1, 40, 40, 16, 16);  // midpoint close only: kept
    f_ArcOrdLen(&A, 0.5f);
    // An arc is dropped only when both its apex and its midpoint lie within 5 pixels of a kept
    // arc. The fourth arc is 1.41 from the second's apex and 1 from its midpoint.
    f_GrstIdfArc(A, size, &W, P);
    ASSERT_EQ(W.nKept, 3);
    EXPECT_EQ(W.ixKept[0], 0);
    EXPECT_EQ(W.ixKept[1], 1);
    EXPECT_EQ(W.ixKept[2], 4);
    ASSERT_EQ(pairs.nPair, 2);
    EXPECT_EQ(pairs.Ix1[0], 0);
    EXPECT_EQ(pairs.Ix2[0], 2);
    EXPECT_EQ(pairs.Ix1[1], 1);
    EXPECT_EQ(pairs.Ix2[1], 3);

    attArc D;
    m_ArcAtt(&D, 4);
    // D row 2 is A row 4, and Mid[4] is the row of that arc's chord midpoint, 16.
    u_GrstXtrArc(A, W, &D);
    ASSERT_EQ(D.ntArc, 3);
    EXPECT_EQ(D.Pos.nPos, 3);
    cvpt::ExpectArcRowFiled(A, 4, D, 2);
    EXPECT_EQ(D.Mid[4], 16);
    d_ArcAtt(D);
}

TEST_F(Grst, ArcDriverTakesOnlyArcsSmoothEnoughForTheLevel) {
    dimImgSpc D = cvpt::Dim(2, 100, 100);
    attArc src[2];
    for (int l = 0; l < 2; ++l) {
        m_ArcAtt(&src[l], 8);
        i_ArcZhl(&src[l]);
    }
    // put sets apex and midpoint both at (r, 0), and rows 10, 30 and 40 lie far apart, so only
    // smoothness decides here.
    auto put = [&](attArc* T, float len, float smo, int r) {
        int i = T->ntArc++;
        T->Len[i] = len;
        T->Smo.Val[i] = smo;
        T->Pts.P3[2 * i] = (int16_t)r;
        T->Mid[2 * i] = (int16_t)r;
    };
    // Level 0 needs 0.33, level 1 0.33 x 0.66 = 0.2178.
    put(&src[0], 30, 0.3f, 10);
    put(&src[0], 20, 0.2f, 40);
    put(&src[1], 30, 0.3f, 10);
    put(&src[1], 20, 0.2f, 40);
    put(&src[1], 10, 0.22f, 30);
    spcCVP dst;
    m_CVPspc(&dst, D);
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { GRSTarc(src, D, &W, &dst, P, prmGrstIdfPyr()); });
    bDISP = 0;
    EXPECT_EQ(out, "GRSTarc ntArc    2.\n");
    // nLon on each source level counts the arcs that pass. At level 0 both 0.3 and 0.2 are below
    // 0.33, so none pass. At level 1 the 0.3 and 0.22 arcs pass and the 0.2 arc fails.
    EXPECT_EQ(src[0].nLon, 0);
    EXPECT_EQ(dst.nArc[0], 0);
    EXPECT_EQ(src[1].nLon, 2);
    EXPECT_EQ(dst.nArc[1], 2);
    // The 0.22 arc is copied as row 1, after the 30-long arc.
    EXPECT_EQ(dst.AArc[1].Len[1], 10);
    EXPECT_EQ(dst.ntArc, 2);
    d_CVPspc(dst);
    for (int l = 0; l < 2; ++l) d_ArcAtt(src[l]);
}

TEST_F(Grst, CapacitiesAndMissingPairStoreStop) {
    int size[2] = {100, 100};
    P.minSpcStrLev = 0.05f;
    P.minSpcArcLev = 0.05f;
    // The third straight is 1.41 from the first, so selection needs two kept slots and one pair
    // slot. A workbench of 1 stops, and so does a pair store of 0.
    Str(30, 10, 10);
    Str(20, 50, 50);
    Str(10, 11, 11);
    u_StrOrdLen(&S);
    wkbGrstIdf one;
    m_GrstWkb(&one, 1, &pairs);
    EXPECT_STOP(f_GrstIdfStr(S, size, &one, P), 1, "f_GrstIdfStr: idf 2>1 alloc");
    ixsPair none;
    m_IxPair(&none, 0);
    W.zIxPair = &none;
    EXPECT_STOP(f_GrstIdfStr(S, size, &W, P), 1, "f_GrstIdfStr alloc pairs 1>0");

    // The arcs repeat the same layout, with apex and midpoint on one point, and hit the same two
    // limits.
    Arc(30, 1, 10, 10, 10, 10);
    Arc(20, 1, 50, 50, 50, 50);
    Arc(10, 1, 11, 11, 11, 11);
    f_ArcOrdLen(&A, 0.5f);
    EXPECT_STOP(f_GrstIdfArc(A, size, &one, P), 1, "f_GrstIdfArc alloc idf 2>1");
    EXPECT_STOP(f_GrstIdfArc(A, size, &W, P), 1, "f_GrstIdfArc alloc pairs 1>0");
    // A negative spacing aborts rather than stops. The pair store is restored first so that the
    // abort comes from the parameter.
    P.minSpcArcLev = -0.001f;
    W.zIxPair = &pairs;
    EXPECT_ABORT(f_GrstIdfArc(A, size, &W, P), "PrmG1lv.minSpcArcLev < 0");

    // A workbench without a pair store aborts straight selection.
    W.zIxPair = nullptr;
    EXPECT_ABORT(f_GrstIdfStr(S, size, &W, P), "f_GrstIdfStr: zIxPair is NULL");
    d_IxPair(none);
    d_GrstWkb(one);
}

TEST(GrstPrm, TablesAndPrinters) {
    prmGrstIdfPyr y;
    const float v[3] = {0.5f, 0.4f, 0.3f};
    // Each setter copies the first n values of v into its table; the later entries are not taken
    // from v.
    i_PrmGrstPyrStrMinLen(v, 3, &y);
    EXPECT_EQ(y.MinLesStr[2], 0.3f);
    EXPECT_EQ(y.MinLesStr[3], 0.01f);
    i_PrmGrstPyrArcMinSpc(v, 2, &y);
    EXPECT_EQ(y.MinSpcArc[1], 0.4f);
    EXPECT_EQ(y.MinSpcArc[2], 0);
    i_PrmGrstPyrArcMinLen(v, 1, &y);
    i_PrmGrstPyrStrMinSpc(v, 1, &y);
    i_PrmGrstPyrArcSmoArr(v, 3, &y);
    EXPECT_EQ(y.MinLesArc[0], 0.5f);
    EXPECT_EQ(y.MinSpcStr[0], 0.5f);
    EXPECT_EQ(y.SmoArc[2], 0.3f);
    float big[11] = {};
    // Eleven values are refused with status 1.
    EXPECT_STOP(i_PrmGrstPyrArcSmoArr(big, 11, &y), 1, "i_PrmGrstPyrArcSmoArr: 11 values");

    prmGrstIdfPyr z;
    z.SmoArc[3] = 9;
    // The entries are the first value over level + 1: 0.3, 0.15 and 0.1. SmoArc[3] still holds 9
    // afterwards.
    i_PrmGrstPyrArcSmoAuto(0.3f, 5, &z);
    EXPECT_EQ(z.SmoArc[0], 0.3f);
    EXPECT_EQ(z.SmoArc[1], 0.15f);
    EXPECT_EQ(z.SmoArc[2], 0.3f / 3);
    EXPECT_EQ(z.SmoArc[3], 9);
    i_PrmGrstPyrArcSmoAuto(0.6f, 2, &z);
    EXPECT_EQ(z.SmoArc[1], 0.3f);
    // SmoArc[1] is 0.6 / 2, while SmoArc[2] still reads 0.1, the value the 0.3 call left there.
    EXPECT_EQ(z.SmoArc[2], 0.1f);

    // The printer shows four of the fields, each with three decimals.
    std::string out = kt::CaptureStdout([] { DispPrmGrstIdf(prmGrstIdf()); });
    EXPECT_EQ(out,
              "PrmGrstIdf:\n"
              "\tminSmoArcFin   0.330\n"
              "\tfctSmoArc      0.660\n"
              "\tminSpcStrFin   0.050\n"
              "\tminLesStrFin   0.010\n");
    // With 2 levels, each table prints its first two entries.
    out = kt::CaptureStdout([] { DispPrmGrstAufb(prmGrstIdfPyr(), 2); });
    EXPECT_EQ(out,
              "PrmGrstAufbPyr:\n"
              "\tSmoArc    0.200 0.100 \n"
              "\tMinSpcArc 0.050 0.030 \n"
              "\tMinLesArc 0.020 0.020 \n"
              "\tMinSpcStr 0.050 0.030 \n"
              "\tMinLesStr 0.020 0.020 \n");
}

}  // namespace
