// List utilities of arcs and straights: counts, appending, selection, the
// length order of straights and the console summaries.
#include "B_CURVE/Arc/Util/ArcUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

namespace {

// Checks the list utilities of arc and straight records: per-level counts, appending one row or a
// whole record, selection by index list or by flags, ordering straights by length, and the console
// summaries. Each test allocates records with m_ArcAtt or m_StrAtt and fills them with
// cvpt::FillArc or FillStr. Before appending, it resets the target counter with i_ArcZhl or
// i_StrZhl, and it releases the records at its end. An append stops on an uncounted target, a full
// target or a source row out of range. Printed output is captured with a display flag switched on
// only around the call.
class ArcUtil : public cvpt::Quiet {};

// Wraps the vector as an ixsArr view without copying it: Ix points into v, so v must outlive the
// list. Both counts equal the vector size, which is 0 for an empty vector.
ixsArr List(std::vector<int>& v) {
    ixsArr X;
    X.Ix = v.data();
    X.nEnt = (int)v.size();
    X.nAll = (int)v.size();
    return X;
}

// Counts are written to N only for the first nLev levels, and the call returns their sum. For arcs
// over three levels, 4 + 0 + 7 = 11, and N[3] keeps its -5. For straights over two levels, 1 + 2 =
// 3.
TEST_F(ArcUtil, CountsPerLevel) {
    attArc A[NLEVS];
    attStr S[NLEVS];
    const int na[3] = {4, 0, 7};
    const int ns[3] = {1, 2, 3};
    for (int l = 0; l < 3; ++l) {
        A[l].ntArc = na[l];
        S[l].ntStr = ns[l];
    }
    int N[NLEVS] = {-5, -5, -5, -5};
    EXPECT_EQ(u_ArcKtLev(A, 3, N), 11);
    EXPECT_EQ(N[0], 4);
    EXPECT_EQ(N[2], 7);
    EXPECT_EQ(N[3], -5);
    EXPECT_EQ(u_StrKtLev(S, 2, N), 3);
    EXPECT_EQ(N[1], 2);
}

// An appended arc carries every filed column (and Len, Dir, the chord
// midpoint) of its source row.
TEST_F(ArcUtil, AppendOneArcCopiesItsRow) {
    attArc A, T;
    m_ArcAtt(&A, 4);
    m_ArcAtt(&T, 3);
    cvpt::FillArc(&A, 4, 1.0f);
    i_ArcZhl(&T);
    // Rows are appended in call order, so source row 2 lands in target row 0 and source row 0 in
    // target row 1. Each append raises Pos.nPos together with ntArc.
    u_ArcApnd1(A, 2, &T);
    u_ArcApnd1(A, 0, &T);
    EXPECT_EQ(T.ntArc, 2);
    EXPECT_EQ(T.Pos.nPos, 2);
    cvpt::ExpectArcRowFiled(A, 2, T, 0);
    cvpt::ExpectArcRowFiled(A, 0, T, 1);
    EXPECT_EQ(T.Len[0], A.Len[2]);
    EXPECT_EQ(T.Dir[0], A.Dir[2]);
    // Mid holds a pair of values per arc. Target row 0 came from source row 2, so its second value
    // T.Mid[1] matches A.Mid[2 * 2 + 1] = A.Mid[5].
    EXPECT_EQ(T.Mid[1], A.Mid[5]);
    d_ArcAtt(T);
    d_ArcAtt(A);
}

// A freshly allocated target has counter -1, so the first append stops until i_ArcZhl sets the
// counter to 0. With capacity 2 the third append is refused. After a reset, a source row equal to
// the source count (4) or a negative row is refused.
TEST_F(ArcUtil, AppendOneArcStops) {
    attArc A, T;
    m_ArcAtt(&A, 4);
    m_ArcAtt(&T, 2);
    cvpt::FillArc(&A, 4, 1.0f);
    EXPECT_STOP(u_ArcApnd1(A, 0, &T), 1, "u_ArcApnd1: counter not >=0. not initialized with i_ArcZhl");
    i_ArcZhl(&T);
    u_ArcApnd1(A, 0, &T);
    u_ArcApnd1(A, 1, &T);
    EXPECT_STOP(u_ArcApnd1(A, 2, &T), 255, "arc alloc 3>2");
    i_ArcZhl(&T);
    EXPECT_STOP(u_ArcApnd1(A, 4, &T), 1, "row 4 outside the 4 source arcs");
    EXPECT_STOP(u_ArcApnd1(A, -1, &T), 1, "row -1 outside");
    d_ArcAtt(T);
    d_ArcAtt(A);
}

TEST_F(ArcUtil, AppendAllArcsKeepsTargetRows) {
    attArc A, T;
    m_ArcAtt(&A, 3);
    m_ArcAtt(&T, 6);
    cvpt::FillArc(&A, 3, 10.0f);
    cvpt::FillArc(&T, 2, 50.0f);
    // Old gets the same fill as T's first two rows, so those rows can be compared after the append
    // has run.
    attArc Old;
    m_ArcAtt(&Old, 2);
    cvpt::FillArc(&Old, 2, 50.0f);
    u_ArcApnd(A, &T);
    EXPECT_EQ(T.ntArc, 5);
    EXPECT_EQ(T.Pos.nPos, 5);
    for (int i = 0; i < 2; ++i) cvpt::ExpectArcRowFiled(Old, i, T, i);
    for (int j = 0; j < 3; ++j) cvpt::ExpectArcRowFiled(A, j, T, 2 + j);
    // A second append would need 5 + 3 = 8 rows against a capacity of 6.
    EXPECT_STOP(u_ArcApnd(A, &T), 255, "arc alloc 8>6");
    T.ntArc = -1;
    EXPECT_STOP(u_ArcApnd(A, &T), 1, "u_ArcApnd: counter not >=0");
    d_ArcAtt(Old);
    d_ArcAtt(T);
    d_ArcAtt(A);
}

TEST_F(ArcUtil, SelectArcsByListAndByFlags) {
    attArc A, T;
    m_ArcAtt(&A, 5);
    m_ArcAtt(&T, 5);
    cvpt::FillArc(&A, 5, 1.0f);
    i_ArcZhl(&T);
    std::vector<int> ix = {4, 1, 3};
    // Rows are copied in list order (4, 1, 3), not sorted.
    u_ArcAttSel(A, List(ix), &T);
    ASSERT_EQ(T.ntArc, 3);
    cvpt::ExpectArcRowFiled(A, 4, T, 0);
    cvpt::ExpectArcRowFiled(A, 1, T, 1);
    cvpt::ExpectArcRowFiled(A, 3, T, 2);

    i_ArcZhl(&T);
    A.Sel.Sel[1] = 1;
    A.Sel.Sel[2] = 1;
    // Flags set only on rows 1 and 2 yield exactly those two rows, in ascending order.
    u_ArcSubSel(A, &T);
    ASSERT_EQ(T.ntArc, 2);
    cvpt::ExpectArcRowFiled(A, 1, T, 0);
    cvpt::ExpectArcRowFiled(A, 2, T, 1);
    d_ArcAtt(T);
    d_ArcAtt(A);
}

// An empty list leaves the rows as they were and sets the position count to
// them: 0 on a freshly counted target, and still the row count on a target
// that already holds rows (so that it stays writable).
TEST_F(ArcUtil, EmptySelection) {
    attArc A, T;
    m_ArcAtt(&A, 2);
    m_ArcAtt(&T, 4);
    cvpt::FillArc(&A, 2, 1.0f);
    std::vector<int> none;
    i_ArcZhl(&T);
    // A counter of -1 shows that the empty selection still writes the position count.
    T.Pos.nPos = -1;
    u_ArcAttSel(A, List(none), &T);
    EXPECT_EQ(T.ntArc, 0);
    EXPECT_EQ(T.Pos.nPos, 0);
    cvpt::FillArc(&T, 3, 7.0f);
    // Setting nPos to 1 while three rows are held shows that nPos is reset to the row count, not
    // kept.
    T.Pos.nPos = 1;
    u_ArcAttSel(A, List(none), &T);
    EXPECT_EQ(T.ntArc, 3);
    EXPECT_EQ(T.Pos.nPos, 3);

    attStr S, U;
    m_StrAtt(&S, 2);
    m_StrAtt(&U, 2);
    i_StrZhl(&U);
    // The straight selection behaves the same way on a freshly counted target.
    u_StrAttSel(S, List(none), &U);
    EXPECT_EQ(U.ntStr, 0);
    EXPECT_EQ(U.Pos.nPos, 0);
    d_StrAtt(U);
    d_StrAtt(S);
    d_ArcAtt(T);
    d_ArcAtt(A);
}

TEST_F(ArcUtil, AppendOneStraightWithAndWithoutPoints) {
    attStr S, T;
    m_StrAtt(&S, 3);
    m_StrAtt(&T, 3);
    cvpt::FillStr(&S, 3, 1.0f);
    cvpt::FillStr(&T, 3, 90.0f);  // stale rows that the appends overwrite
    i_StrZhl(&T);
    // The last argument 1 appends row 2 with its key points; 0 appends row 1 without them.
    u_StrApnd1(S, 2, &T, 1);
    u_StrApnd1(S, 1, &T, 0);
    EXPECT_EQ(T.ntStr, 2);
    EXPECT_EQ(T.Pos.nPos, 2);
    cvpt::ExpectStrRowFiled(S, 2, T, 0);
    cvpt::ExpectStrRowFiled(S, 1, T, 1, true, false);
    EXPECT_EQ(T.Len[0], S.Len[2]);
    EXPECT_EQ(T.Len[1], S.Len[1]);
    EXPECT_EQ(T.Wsz[1], S.Wsz[1]);
    for (int k = 0; k < 2; ++k) {  // no stale key points without the flag
        EXPECT_EQ(T.Pts.P1[2 + k], 0);
        EXPECT_EQ(T.Pts.P3[2 + k], 0);
    }
    u_StrApnd1(S, 0, &T, 1);
    // Three appended rows fill capacity 3, so a fourth append stops.
    EXPECT_STOP(u_StrApnd1(S, 0, &T, 1), 255, "str alloc 4>3");
    T.ntStr = -1;
    EXPECT_STOP(u_StrApnd1(S, 0, &T, 1), 1, "not initialized with i_StrZhl");
    d_StrAtt(T);
    d_StrAtt(S);
}

TEST_F(ArcUtil, AppendAndSelectStraights) {
    attStr L[NLEVS], T;
    m_StrAtt(&L[0], 2);
    m_StrAtt(&L[1], 3);
    cvpt::FillStr(&L[0], 2, 1.0f);
    cvpt::FillStr(&L[1], 3, 20.0f);
    m_StrAtt(&T, 6);
    i_StrZhl(&T);
    bDISPload = 1;
    // Levels 0 and 1 are appended in order, 2 + 3 = 5 rows, so level 1 row 2 lands at target row
    // 4. With bDISPload set, the call prints the count of each level.
    std::string out = kt::CaptureStdout([&] { u_StrApndSpcFi(L, 2, 0, 0, &T); });
    bDISPload = 0;
    EXPECT_EQ(out, "u_StrApndSpcFi    2    3 \n");
    EXPECT_EQ(T.ntStr, 5);
    EXPECT_EQ(T.Pos.nPos, 5);
    cvpt::ExpectStrRowFiled(L[0], 1, T, 1, true, false);
    cvpt::ExpectStrRowFiled(L[1], 2, T, 4, true, false);
    // Five rows plus the two of L[0] need 7 rows against a capacity of 6.
    EXPECT_STOP(u_StrApnd(L[0], &T), 255, "str alloc 7>6");

    i_StrZhl(&T);
    std::vector<int> ix = {2, 0};
    u_StrAttSel(L[1], List(ix), &T);
    ASSERT_EQ(T.ntStr, 2);
    cvpt::ExpectStrRowFiled(L[1], 2, T, 0);
    cvpt::ExpectStrRowFiled(L[1], 0, T, 1);
    EXPECT_EQ(T.Len[0], L[1].Len[2]);
    d_StrAtt(T);
    d_StrAtt(L[1]);
    d_StrAtt(L[0]);
}

TEST_F(ArcUtil, StraightsOrderedByLength) {
    attStr S;
    m_StrAtt(&S, 6);
    const float len[5] = {3, 9, NAN, 1, 5};
    for (int i = 0; i < 5; ++i) S.Len[i] = len[i];
    S.ntStr = 5;
    for (int i = 0; i < 6; ++i) S.Sel.Ord[i] = -7;
    // Ord receives row indices by descending length: lengths 9, 5, 3, 1 give rows 1, 4, 0, 3. Only
    // ntStr entries are written, so slot 5 keeps -7.
    u_StrOrdLen(&S);
    const int want[5] = {1, 4, 0, 3, 2};  // a NaN length goes last
    for (int i = 0; i < 5; ++i) EXPECT_EQ(S.Sel.Ord[i], want[i]) << i;
    EXPECT_EQ(S.Sel.Ord[5], -7);

    S.ntStr = 0;
    S.Sel.Ord[0] = -7;
    bDISP = 3;
    // With no straights Ord is left untouched, and bDISP 3 prints only the name and the count [0].
    std::string out = kt::CaptureStdout([&] { u_StrOrdLen(&S); });
    bDISP = 0;
    EXPECT_EQ(out, "u_StrOrdLen  \t[0].");
    EXPECT_EQ(S.Sel.Ord[0], -7);
    d_StrAtt(S);
}

TEST_F(ArcUtil, Summaries) {
    attArc A;
    m_ArcAtt(&A, 2);
    A.ntArc = 2;
    A.Sz[0] = 0;
    A.Geo.Les[0] = 0.5f;
    A.Geo.Les[1] = 0.25f;
    // Each column line prints a low, middle and high value, here 0.25 .. 0.375 .. 0.5 for Les over
    // the two arcs. The Spz and Ifx lines add the nonzero count and a bracketed value.
    std::string out = kt::CaptureStdout([&] { DispArcAtt(A, "gst"); });
    std::string head = "Arc   gst  \t\t\t   2 arcs\nSz    0.000 ..  0.000 ..  0.000\n"
                       "Les   0.250 ..  0.375 ..  0.500\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_NE(out.find("Spz   0.000 ..  0.000 ..  0.000     nnz    0 [0.000]\n"), std::string::npos);
    EXPECT_NE(out.find("\nSmo "), std::string::npos);
    attStr S;
    m_StrAtt(&S, 1);
    S.ntStr = 1;
    S.Geo.Ifx[0] = 1;
    out = kt::CaptureStdout([&] { DispStrAtt(S, "x"); });
    EXPECT_EQ(out.substr(0, 28), "Str     x   \t\t\t   1 strs\nLes");
    EXPECT_NE(out.find("Ifx   1.000 ..  1.000 ..  1.000     nnz    1 [1.000]\n"), std::string::npos);
    d_StrAtt(S);
    d_ArcAtt(A);
}

}  // namespace
