/*
 * Tests arc binning from the count records through the edge tables, the per-attribute and joint
 * bin indices, the level pyramid and the binary index files. Uni and Biv set the bin counts and
 * then derive the totals. Idf1 and Idf2 build the edge tables from those counts, allocate an index
 * record and bin one set of rows. The steps must run in that order: bivariate binning aborts when
 * its edge record was never built. Every test frees each record it allocates, and copies of a
 * record share their arrays.
 */
#include "B_CURVE/Arc/Bin/ArcBin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/ArcIObin.h"
#include "CvpBinFill.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

using namespace cvpb;
using cvpt::ReadWith;
using cvpt::WriteWith;

namespace {

// Empty fixture; all set-up comes from cvpt::Quiet.
class ArcBin : public cvpt::Quiet {};

// The int arguments are narrowed to unsigned char, so a value above 255 wraps before i_ArcBinUni
// checks that it lies in 1..15.
bnumArcUni Uni(int len, int krv, int dir, int crm) {
    bnumArcUni N;
    i_ArcBinUni(&N, (unsigned char)len, (unsigned char)krv, (unsigned char)dir, (unsigned char)crm);
    // The totals are derived only here, after the counts; until i_ArcBinBivKt runs, a bivariate
    // record still holds nLK 255 and nLKD -1.
    i_ArcBinUniKt(&N);
    return N;
}

bnumArcBiv Biv(int len, int krv, int dir) {
    bnumArcBiv N;
    i_ArcBinBiv(&N, (unsigned char)len, (unsigned char)krv, (unsigned char)dir);
    i_ArcBinBivKt(&N);
    return N;
}

// A negative cap means the index record holds exactly the given rows; a smaller cap makes
// bin_ArcUni stop with "exceeds alloc". The caller owns the returned record and must free it with
// d_ArcBinUni.
abnArcUni Idf1(const std::vector<ArcRow>& rows, bnumArcUni N, int cap = -1) {
    attArc A;
    MakeArcs(&A, rows);
    bedgArcUni E;
    i_ArcBinEdg(N, &E);
    abnArcUni B;
    m_ArcBinUni(&B, cap < 0 ? (int)rows.size() : cap);
    bin_ArcUni(A, E, &B);
    // Only the attributes are freed here; the returned record keeps just the bin indices.
    d_ArcAtt(A);
    return B;
}

// Bivariate twin of Idf1, with the same cap rule; the caller frees the result with d_ArcBinBiv.
abnArcBiv Idf2(const std::vector<ArcRow>& rows, bnumArcBiv N, int cap = -1) {
    attArc A;
    MakeArcs(&A, rows);
    bedgArcBiv E;
    i_ArcBivEdg(N, &E);
    abnArcBiv B;
    m_ArcBinBiv(&B, cap < 0 ? (int)rows.size() : cap);
    bin_ArcBiv(A, E, &B);
    d_ArcAtt(A);
    return B;
}

// Column order is les, krv, dir, spz, eck, run, ifx, r, g, b, the same order as the rack B.L used
// in IndexRule. col must lie in 0..9.
ArcRow With(int col, float v) {
    ArcRow r = kArc;
    float* f[10] = {&r.les, &r.krv, &r.dir, &r.spz, &r.eck, &r.run, &r.ifx, &r.r, &r.g, &r.b};
    *f[col] = v;
    return r;
}

}  // namespace

TEST_F(ArcBin, BinTotals) {
    bnumArcUni U;
    i_ArcBinUniKt(&U);
    // The default counts are len 10, krv 10, dir 8 (see the printer test), so the sum is 74; with
    // 12 direction sectors it becomes 78.
    EXPECT_EQ(U.nF1, 10 + 10 + 8 + 16 + 30);
    EXPECT_EQ(Uni(10, 10, 12, 10).nF1, 78);  // the standard counts
    bnumArcBiv B;
    EXPECT_EQ(B.nLK, 255);  // not computed yet
    EXPECT_EQ(B.nLKD, -1);
    i_ArcBinBivKt(&B);
    // 8 x 8 = 64 for LK and LD, 8 x 8 x 8 = 512 for LKD, and nF2 = 64 + 64 + 512 = 640.
    EXPECT_EQ(B.nLK, 64);
    EXPECT_EQ(B.nLD, 64);
    EXPECT_EQ(B.nLKD, 512);
    EXPECT_EQ(B.nF2, 640);
    // The largest counts still fit the byte fields: 15 x 15 = 225.
    B = Biv(15, 15, 15);
    EXPECT_EQ(B.nLK, 225);
    // 3375 is 15 x 15 x 15, so nLKD is not a byte field; it also held -1 before the totals were
    // computed.
    EXPECT_EQ(B.nLKD, 3375);
}

TEST_F(ArcBin, PrintersAndMessages) {
    EXPECT_EQ(kt::CaptureStdout([] { DispArcBnumUni(bnumArcUni(), 1); }),
              "ArcUni len/krv/dir  10 10  8 - \n");
    EXPECT_EQ(kt::CaptureStdout([] { DispArcBinBivKt(Biv(8, 8, 8), 0); }),
              "arc2D len/krv/dir   8  8  8 - LK/LD/LKD  64  64 512");
    // At display level 4 the total computation prints nF2.
    bDISP = 4;
    bnumArcBiv B;
    EXPECT_EQ(kt::CaptureStdout([&] { i_ArcBinBivKt(&B); }), "nBinBiv arc: 640\n");
}

TEST_F(ArcBin, Edges) {
    bedgArcUni E;
    i_ArcBinEdg(Uni(10, 10, 12, 10), &E);
    // Length edges are linear over -0.01 .. 1.01 with step 0.102: edge 1 = -0.01 + 0.102 = 0.092,
    // edge 5 = -0.01 + 0.51 = 0.5.
    EXPECT_EQ(E.Len[0], -0.01f);
    EXPECT_NEAR(E.Len[1], 0.092f, 1e-6);
    EXPECT_NEAR(E.Len[5], 0.5f, 1e-6);
    EXPECT_EQ(E.Len[10], 1.01f);  // the last linear edge is the upper end exactly
    EXPECT_NEAR(E.Krv[9], 0.908f, 1e-6);
    // The curvature table is linear up to edge 9 (0.908), but its last edge is 100, so any large
    // curvature still falls in bin 9.
    EXPECT_EQ(E.Krv[10], 100.0f);
    // With 4 Spz bins the step is 0.255: -0.01, 0.245, 0.5, 0.755, then the open upper edge 100.
    const float spz[5] = {-0.01f, 0.245f, 0.5f, 0.755f, 100.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(E.Spz[i], spz[i], 1e-6) << i;
    EXPECT_EQ(E.Crm[10], 1.01f);
    EXPECT_EQ(E.N.dir, 12);

    // Eck, Run and Ifx keep the edge record's own counts, not the given ones.
    bnumArcUni N = Uni(10, 10, 8, 10);
    // The record is reused, so this call overwrites the edges built before.
    N.eck = 3;
    N.spz = 5;
    i_ArcBinEdg(N, &E);
    EXPECT_EQ(E.N.spz, 5);
    EXPECT_EQ(E.N.eck, 4);
    EXPECT_EQ(E.Spz[5], 100.0f);

    bedgArcBiv F;
    // bInit stays 0 until i_ArcBivEdg runs; bin_ArcBiv asserts on it.
    EXPECT_EQ(F.bInit, 0);
    i_ArcBivEdg(Biv(8, 8, 8), &F);
    // The 8-bin length table is fixed rather than linear, and its last edge 1.5 lies above the
    // 0..1 range.
    const float len8[9] = {-0.0001f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 1.5f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(F.Len[i], len8[i]) << i;
    EXPECT_EQ(F.Krv[8], 100.0f);
    EXPECT_EQ(F.Dir[8], 100.0f);
    EXPECT_EQ(F.bInit, 1);
    EXPECT_EQ(F.N.nLKD, 512);
    // The 10-bin table is denser below 0.2 and coarser above 0.5; 9 length bins stop instead.
    i_ArcBivEdg(Biv(10, 8, 8), &F);
    const float len10[11] = {-0.0001f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f,
                             0.4f,     0.5f,  0.75f, 1.0f, 1.5f};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(F.Len[i], len10[i]) << i;
}

// The index rule attribute by attribute; standard counts unless the case
// asks for 8 direction sectors.
TEST_F(ArcBin, IndexRule) {
    // One row per case, so each expected index is the first and only entry of that attribute's
    // index array.
    struct Case {
        const char* name;
        int col;    // attribute order of the record
        float v;
        int dir;    // sectors
        int want;
    };
    // With Les step 0.102, 0.45 gives (0.45 + 0.01) / 0.102 = 4.5, hence bin 4. The direction
    // cases match sectors centred on multiples of 2 pi / n: with 12 sectors 0.3 lies past the
    // half-width 0.262 and so in sector 1, 6.1 lies within 0.183 of 2 pi and wraps to 0, and with
    // 8 sectors 1.6 gives (1.6 + 0.393) / 0.785 = 2.5, hence 2. A NaN direction yields -1, not a
    // stop.
    const Case cases[] = {
        {"Les 0.45", 0, 0.45f, 12, 4},
        {"Les at the lowest edge", 0, -0.01f, 12, 0},
        {"Les 1.0", 0, 1.0f, 12, 9},
        {"Krv 5 (last edge 100)", 1, 5.0f, 12, 9},
        {"Krv 0", 1, 0.0f, 12, 0},
        {"Dir 0.3, 8 sectors", 2, 0.3f, 8, 0},
        {"Dir 0.3, 12 sectors", 2, 0.3f, 12, 1},
        {"Dir 6.1, 8 sectors", 2, 6.1f, 8, 0},
        {"Dir 6.1, 12 sectors", 2, 6.1f, 12, 0},
        {"Dir 1.6, 8 sectors", 2, 1.6f, 8, 2},
        {"Dir NaN, 8 sectors", 2, kNaN, 8, -1},
        {"Dir NaN, 12 sectors", 2, kNaN, 12, -1},
        {"Spz 0.3", 3, 0.3f, 12, 1},
        {"Spz 7 (last edge 100)", 3, 7.0f, 12, 3},
        {"Eck 0.9", 4, 0.9f, 12, 3},
        {"Run 0.5 (inner edge)", 5, 0.5f, 12, 2},
        {"Ifx 0", 6, 0.0f, 12, 0},
        {"Red 1.0", 7, 1.0f, 12, 9},
        {"Blue 0", 9, 0.0f, 12, 0},
    };
    // Each case builds, checks and frees its own record, so a failing case cannot leak into the
    // next.
    for (const Case& c : cases) {
        abnArcUni B = Idf1({With(c.col, c.v)}, Uni(10, 10, c.dir, 10));
        EXPECT_EQ((*B.L[c.col])[0], c.want) << c.name;
        EXPECT_EQ(B.n, 1) << c.name;
        d_ArcBinUni(B);
    }
}

// les 0.45 lies between 0.4 and 0.5 of the 8-bin table, so it takes bin 4; krv and dir take bin 2,
// and the joint indices combine them row-major.
TEST_F(ArcBin, BivariateIndices) {
    ArcRow r = kArc;
    r.les = 0.45f;
    r.krv = 0.3f;
    r.dir = 1.6f;
    abnArcBiv B = Idf2({r}, Biv(8, 8, 8));
    EXPECT_EQ(B.LK[0], 34);   // 4 x 8 + 2
    EXPECT_EQ(B.LD[0], 34);   // 4 x 8 + 2
    EXPECT_EQ(B.LKD[0], 274);  // 4 x 64 + 2 x 8 + 2
    EXPECT_EQ(B.n, 1);
    d_ArcBinBiv(B);

    // No direction: LK as usual, -1 in LD and LKD, whatever the rows held.
    attArc A;
    ArcRow nan = r;
    nan.dir = kNaN;
    MakeArcs(&A, {r, nan});
    bedgArcBiv E;
    i_ArcBivEdg(Biv(8, 8, 8), &E);
    m_ArcBinBiv(&B, 2);
    // The prefill of 77 shows that binning writes -1 for the NaN row and never leaves the old
    // value in place.
    for (int i = 0; i < 2; ++i) B.LD[i] = B.LKD[i] = 77;
    bin_ArcBiv(A, E, &B);
    EXPECT_EQ(B.LK[1], 34);
    EXPECT_EQ(B.LD[1], -1);
    EXPECT_EQ(B.LKD[1], -1);
    // The row with a direction is unaffected by its NaN neighbour.
    EXPECT_EQ(B.LD[0], 34);
    d_ArcBinBiv(B);
    d_ArcAtt(A);
}

TEST_F(ArcBin, ImpossibleSettingsStop) {
    // 1.01 equals the last length edge, yet it stops, so values must lie below the upper edge. A
    // NaN colour also stops, unlike a NaN direction, and so does an Eck below the first edge.
    EXPECT_STOP(Idf1({With(0, 1.01f)}, Uni(10, 10, 12, 10)), 1, "f_HistBixF \\(Les\\): value 1.010");
    EXPECT_STOP(Idf1({With(7, kNaN)}, Uni(10, 10, 12, 10)), 1, "f_HistBixF \\(Red\\)");
    EXPECT_STOP(Idf1({With(4, -0.5f)}, Uni(10, 10, 12, 10)), 1, "f_HistBixF \\(Eck\\)");
    // A level with more arcs than its index record holds.
    EXPECT_STOP(Idf1({kArc, kArc, kArc}, Uni(10, 10, 12, 10), 2), 1,
                "\\[bin_ArcUni\\] exceeds alloc 3 > 2");
    EXPECT_STOP(Idf2({kArc, kArc, kArc}, Biv(8, 8, 8), 2), 1, "\\[bin_ArcBiv\\] exceeds alloc 3 > 2");
    bnumArcUni four = Uni(10, 10, 4, 10);
    // Four sectors pass the count check but have no binning rule.
    EXPECT_STOP(Idf1({kArc}, four), 1, "bin_ArcUni: nDir=4 not impl.");
    EXPECT_STOP(Idf2({kArc}, Biv(8, 8, 12)), 1, "bin_ArcBiv: nDir=12 not impl.");
    bnumArcUni U;
    // A sector count other than 4, 8 or 12 fails an assertion rather than a stop.
    EXPECT_ABORT(i_ArcBinUni(&U, 10, 10, 6, 10), "Assertion `dir==4 \\|\\| dir==8 \\|\\| dir==12' failed");
    EXPECT_STOP(i_ArcBinUni(&U, 16, 10, 8, 10), 1, "i_ArcBinUni: len 16 not in 1..15");
    EXPECT_STOP(i_ArcBinUni(&U, 10, 10, 8, 0), 1, "i_ArcBinUni: crm 0 not in 1..15");
    bnumArcBiv V;
    EXPECT_STOP(i_ArcBinBiv(&V, 8, 16, 8), 1, "i_ArcBinBiv: krv 16 not in 1..15");
    bedgArcBiv F;
    // Formerly ended with status 0; a failure must not look like success.
    EXPECT_STOP(i_ArcBivEdg(Biv(9, 8, 8), &F), 1, "nBLen = 9 not impl.");
    // Binning before the edges are built fails the assertion.
    attArc A;
    MakeArcs(&A, {kArc});
    abnArcBiv B;
    m_ArcBinBiv(&B, 1);
    // F was never built by i_ArcBivEdg (bInit 0), so the assertion fires.
    EXPECT_ABORT(bin_ArcBiv(A, F, &B), "bin_ArcBiv: i_ArcHbivEdg vergessen");
    d_ArcBinBiv(B);
    d_ArcAtt(A);
}

TEST_F(ArcBin, Pyramid) {
    bDISPmem = 1;
    abnARCSpc S;
    // A 40 x 60 image gives 2400 pixels at level 0 and 20 x 30 = 600 at level 1.
    std::string out = kt::CaptureStdout([&] { m_ARCbinPyr(&S, Dim(2, 40, 60)); });
    EXPECT_EQ(out, "m_ARCbinPyr \t[l=0:  2400] [l=1:   600] done.");
    bDISPmem = 0;
    EXPECT_EQ(S.nLev, 2);
    // Capacity is one eighth of a level's pixels.
    EXPECT_EQ(S.U[0].nAll, 300);  // 2400 / 8
    EXPECT_EQ(S.B[1].nAll, 200);  // 600 / 8 is 75: at least 200, as the partition level
    // Levels beyond nLev stay unallocated with nAll -1.
    EXPECT_EQ(S.U[2].nAll, -1);

    spcCVP C;
    m_CVPspc(&C, Dim(2, 40, 60));
    ArcRow nan = kArc;
    nan.dir = kNaN;
    // Three rows at level 0: standard, without direction, and Les 0.95. Level 1 gets none.
    PutArcs(&C.AArc[0], {kArc, nan, With(0, 0.95f)});
    PutArcs(&C.AArc[1], {});
    bDISP = 1;
    out = kt::CaptureStdout([&] { ARCBINidf(C, Dim(2, 40, 60), Uni(10, 10, 12, 10), Biv(8, 8, 8), &S); });
    EXPECT_EQ(out, "ARCBINidf\n\n");
    EXPECT_EQ(S.U[0].n, 3);
    EXPECT_EQ(S.U[1].n, 0);  // a level without arcs gives a count of 0
    EXPECT_EQ(S.B[0].n, 3);
    EXPECT_EQ(S.B[1].n, 0);
    EXPECT_EQ(S.U[0].Dir[0], 3);  // 1.6 with 12 sectors
    EXPECT_EQ(S.U[0].Dir[1], -1);
    // Les 0.95 gives (0.95 + 0.01) / 0.102 = 9.4, hence bin 9.
    EXPECT_EQ(S.U[0].Len[2], 9);
    EXPECT_EQ(S.B[0].LD[1], -1);
    EXPECT_EQ(S.B[0].LK[2], 7 * 8 + 2);  // 0.95 is bin 7 of the 8-bin table
    EXPECT_EQ(S.nLev, 2);  // not changed by the binning
    bDISPmem = 1;
    out = kt::CaptureStdout([&] { d_ARCbinPyr(S); });
    EXPECT_EQ(out, "d_ARCbinPyr 1 0 done.");
    bDISPmem = 0;
    d_CVPspc(C);
}

// Copy construction and assignment point the rack L at the copy's own members, while the index
// arrays themselves are shared with A. That is why only A is freed.
TEST_F(ArcBin, RecordCopyKeepsItsOwnRack) {
    abnArcUni A;
    m_ArcBinUni(&A, 4);
    abnArcUni B = A;
    EXPECT_EQ(B.L[3], &B.Spz);
    EXPECT_EQ(*B.L[3], A.Spz);
    abnArcUni C;
    C = A;
    EXPECT_EQ(C.L[9], &C.B);
    EXPECT_EQ(C.nAll, 4);
    d_ArcBinUni(A);
}

// ---- index files ----

namespace {

// Level 0 binned from three arcs (one without direction), level 1 empty.
void TwoLevels(abnARCSpc* S) {
    // Row 2 has krv 5, which bins to 9 under the open last edge of 100.
    m_ARCbinPyr(S, Dim(2, 40, 60));
    spcCVP C;
    m_CVPspc(&C, Dim(2, 40, 60));
    ArcRow nan = kArc;
    nan.dir = kNaN;
    PutArcs(&C.AArc[0], {kArc, nan, With(1, 5.0f)});
    PutArcs(&C.AArc[1], {});
    ARCBINidf(C, Dim(2, 40, 60), Uni(10, 10, 12, 10), Biv(8, 8, 8), S);
    d_CVPspc(C);
}

// The bytes go to a temporary file and are read into a record of the given capacity; any stop
// happens inside the read, and the record is freed afterwards.
void Read1(const std::vector<uint8_t>& b, int cap) {
    std::string p = kt::TempPath("a1");
    kt::WriteBytes(p, b);
    abnArcUni U;
    m_ArcBinUni(&U, cap);
    ReadWith(p, [&](FILE* f) { r_ArcBin1D(f, &U); });
    d_ArcBinUni(U);
}

void Read2(const std::vector<uint8_t>& b, int cap) {
    std::string p = kt::TempPath("a2");
    kt::WriteBytes(p, b);
    abnArcBiv V;
    m_ArcBinBiv(&V, cap);
    ReadWith(p, [&](FILE* f) { r_ArcBin2D(f, &V); });
    d_ArcBinBiv(V);
}

}  // namespace

TEST_F(ArcBin, IndexRecordsRoundTrip) {
    abnARCSpc S;
    TwoLevels(&S);
    std::string p = WriteWith("arc1d", [&](FILE* f) { w_ArcBin1D(f, S.U[0]); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Layout: int32 count, one byte with the field count, int32 arc count, then 10 field arrays of
    // 3 int32 each (120 bytes), stored field by field.
    ASSERT_EQ(b.size(), 9u + 40u * 3);
    EXPECT_EQ(kt::I32At(b, 0), 3);
    EXPECT_EQ(b[4], 10);
    EXPECT_EQ(kt::I32At(b, 5), 3);
    // The offset is 9 + 12 x field + 4 x arc: field 1 (Krv), arc 2.
    EXPECT_EQ(kt::I32At(b, 9 + 12 * 1 + 8), 9);   // Krv index of arc 2
    // Field 2 (Dir), arc 1: the NaN-direction row.
    EXPECT_EQ(kt::I32At(b, 9 + 12 * 2 + 4), -1);  // direction index of arc 1
    abnArcUni U;
    m_ArcBinUni(&U, 3);
    // At display level 6 the reader prints the arc count.
    bDISP = 6;
    std::string out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { r_ArcBin1D(f, &U); }); });
    bDISP = 0;
    EXPECT_EQ(out, "read    3\n");
    ASSERT_EQ(U.n, 3);
    for (int k = 0; k < NATTARC; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ((*U.L[k])[i], (*S.U[0].L[k])[i]) << k << " " << i;
    d_ArcBinUni(U);

    p = WriteWith("arc2d", [&](FILE* f) { w_ArcBin2D(f, S.B[0]); });
    b = kt::ReadBytes(p);
    // Layout: int32 count, then the LK, LD and LKD arrays of 12 bytes each; offset 28 starts LKD.
    ASSERT_EQ(b.size(), 4u + 12u * 3);
    EXPECT_EQ(kt::I32At(b, 4 + 12 + 4), -1);  // LD of arc 1
    EXPECT_EQ(kt::I32At(b, 4 + 24), S.B[0].LKD[0]);
    abnArcBiv V;
    m_ArcBinBiv(&V, 3);
    ReadWith(p, [&](FILE* f) { r_ArcBin2D(f, &V); });
    ASSERT_EQ(V.n, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(V.LK[i], S.B[0].LK[i]);
        EXPECT_EQ(V.LD[i], S.B[0].LD[i]);
        EXPECT_EQ(V.LKD[i], S.B[0].LKD[i]);
    }
    d_ArcBinBiv(V);
    d_ARCbinPyr(S);
}

TEST_F(ArcBin, SectionRoundTrip) {
    abnARCSpc S;
    TwoLevels(&S);
    bDISPsave = 2;
    std::string p;
    std::string out = kt::CaptureStdout([&] { p = WriteWith("arcspc", [&](FILE* f) { w_ARCbinSpc(f, S); }); });
    bDISPsave = 0;
    EXPECT_EQ(out, "    3     0 \n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Layout: int32 nLev, then per level the 1D record followed by the 2D record: 129 + 40 bytes
    // for level 0 and 9 + 4 for the empty level 1.
    ASSERT_EQ(b.size(), 4u + (9 + 120) + (4 + 36) + 9 + 4);
    EXPECT_EQ(kt::I32At(b, 0), 2);
    // Offset 133 is the count of level 0's 2D record; 173 is the count of level 1's 1D record.
    EXPECT_EQ(kt::I32At(b, 4 + 129), 3);
    EXPECT_EQ(kt::I32At(b, 4 + 129 + 40), 0);

    // Read into a space of three levels: nLev follows the file, and every
    // allocated level is freed afterwards.
    abnARCSpc R;
    // Three levels are allocated but the file holds two; the reader takes nLev from the file.
    m_ARCbinPyr(&R, Dim(3, 40, 60));
    bDISPload = 2;
    out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { r_ARCbinSpc(f, &R); }); });
    bDISPload = 0;
    EXPECT_EQ(out, "    3     0 \n");
    EXPECT_EQ(R.nLev, 2);
    ASSERT_EQ(R.U[0].n, 3);
    EXPECT_EQ(R.B[1].n, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R.U[0].Dir[i], S.U[0].Dir[i]);
        EXPECT_EQ(R.B[0].LKD[i], S.B[0].LKD[i]);
    }
    d_ARCbinPyr(R);
    d_ARCbinPyr(S);
}

TEST_F(ArcBin, ReadersRefuseDamagedRecords) {
    abnARCSpc S;
    TwoLevels(&S);
    const std::vector<uint8_t> b1 = kt::ReadBytes(WriteWith("d1", [&](FILE* f) { w_ArcBin1D(f, S.U[0]); }));
    const std::vector<uint8_t> b2 = kt::ReadBytes(WriteWith("d2", [&](FILE* f) { w_ArcBin2D(f, S.B[0]); }));
    // A count above the capacity: status 255, as for every bin index record.
    EXPECT_STOP(Read1(b1, 2), 255, "alloc 3>2, r_ArcBin1D\n$");
    EXPECT_STOP(Read2(b2, 2), 255, "alloc 3>2, r_ArcBin2D\n$");
    std::vector<uint8_t> b = b1;
    kt::SetI32At(b, 0, -1);
    EXPECT_STOP(Read1(b, 3), 1, "r_ArcBin1D: negative count -1");
    b = b2;
    kt::SetI32At(b, 0, -4);
    EXPECT_STOP(Read2(b, 3), 1, "r_ArcBin2D: negative count -4");
    // The rack's own counts are checked before any array is read.
    b = b1;
    // Byte 4 holds the field count (10); a mismatch asserts.
    b[4] = 9;
    EXPECT_ABORT(Read1(b, 3), "Assertion `S->nFld==nFldL' failed");
    b = b1;
    // Offset 5 holds the repeated arc count, which must equal the first; this holds even for an
    // absurd value, since it is checked before any array is read.
    kt::SetI32At(b, 5, 2);
    EXPECT_ABORT(Read1(b, 3), "Assertion `nArc==nArcL' failed");
    kt::SetI32At(b, 5, 1000000);
    EXPECT_ABORT(Read1(b, 3), "Assertion `nArc==nArcL' failed");
    // Cut records stop at the read.
    for (size_t cut : {size_t(2), size_t(6), b1.size() - 1}) {
        b.assign(b1.begin(), b1.begin() + (long)cut);
        EXPECT_STOP(Read1(b, 3), 1, "r_ArcBin1D") << cut;
    }
    b.assign(b2.begin(), b2.end() - 3);
    EXPECT_STOP(Read2(b, 3), 1, "r_ArcBin2D");
    d_ARCbinPyr(S);
}

TEST_F(ArcBin, SectionReaderRefusesLevelCounts) {
    abnARCSpc S;
    TwoLevels(&S);
    const std::string p = WriteWith("lev", [&](FILE* f) { w_ARCbinSpc(f, S); });
    // Patches the leading level count and reads the result into a pyramid of the given number of
    // levels.
    auto read = [&](int32_t nLev, int allocated) {
        std::vector<uint8_t> b = kt::ReadBytes(p);
        kt::SetI32At(b, 0, nLev);
        std::string q = kt::TempPath("lev2");
        kt::WriteBytes(q, b);
        abnARCSpc R;
        m_ARCbinPyr(&R, Dim(allocated, 40, 60));
        ReadWith(q, [&](FILE* f) { r_ARCbinSpc(f, &R); });
    };
    // The level count must lie in 1..the allocated levels, and never above 10.
    EXPECT_STOP(read(0, 2), 1, "r_ARCbinSpc\\] level count 0 outside 1..2");
    EXPECT_STOP(read(11, 10), 1, "r_ARCbinSpc\\] level count 11 outside 1..10");
    EXPECT_STOP(read(2, 1), 1, "r_ARCbinSpc\\] level count 2 outside 1..1");
    d_ARCbinPyr(S);
}

TEST_F(ArcBin, WritersRefuseUnsetCounts) {
    abnARCSpc S;
    // m_ARCbinPyr leaves the counts at -1 until binning, and the writers refuse them.
    m_ARCbinPyr(&S, Dim(1, 40, 60));  // allocated, never binned: counts -1
    const std::string p = kt::TempPath("unset");
    EXPECT_STOP(WriteWith("w1", [&](FILE* f) { w_ArcBin1D(f, S.U[0]); }), 1, "w_ArcBin1D");
    EXPECT_STOP(WriteWith("w2", [&](FILE* f) { w_ArcBin2D(f, S.B[0]); }), 1, "w_ArcBin2D");
    EXPECT_STOP(WriteWith("w3", [&](FILE* f) { w_ARCbinSpc(f, S); }), 1, "w_ARCbinSpc");
    // A default-constructed space has nLev 0.
    abnARCSpc none;
    EXPECT_STOP(WriteWith("w4", [&](FILE* f) { w_ARCbinSpc(f, none); }), 1,
                "w_ARCbinSpc: nLev 0 not in 1..10");
    d_ARCbinPyr(S);
}
