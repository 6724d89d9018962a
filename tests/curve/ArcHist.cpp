/*
 * Checks the arc attribute histograms in several ways: zeroing by bin counts, counting binned
 * index rows flat, by selection and per grid cell, counting straight from arc attributes,
 * printing, and the two histogram file formats. Where counts are compared, m_ArcHuni or m_ArcHbiv
 * allocates the histogram, i_ArcHuniAtt or i_ArcHbivAtt zeroes the entries its bin counts use, a
 * hsb_ or f_ function adds counts, and the matching d_ function frees it. The Image fixture puts
 * arcs on three levels, bins them with ARCBINidf into per-level index rows and builds a 4 x 4
 * grid. The flat, spatial and direct paths can then be compared on the same data. Out-of-range
 * indices are expected to be skipped with a printed message, while bad counts and sizes are
 * expected to stop or abort with the quoted message.
 */
#include "B_CURVE/Arc/Hist/ArcHist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Bin/ArcBin.h"
#include "B_CURVE/Arc/Util/ArcIObin.h"
#include "CvpBinFill.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

using namespace cvpb;
using cvpt::ReadWith;
using cvpt::WriteWith;

namespace {

class ArcHist : public cvpt::Quiet {};

// Unary bin counts used throughout. The checks below take them as 10 length, 10 curvature, 12
// direction (13 entries with the wrap bin), 4 for each of the four shape attributes and 10 per
// colour, 78 bins in all.
bnumArcUni Std() {
    bnumArcUni N;
    i_ArcBinUni(&N, 10, 10, 12, 10);
    i_ArcBinUniKt(&N);
    return N;
}

// Bivariate counts from i_ArcBinBivKt alone; the checks below read them as 64 LK, 64 LD and 512
// LKD cells, 640 in all.
bnumArcBiv Biv() {
    bnumArcBiv N;
    i_ArcBinBivKt(&N);
    return N;
}

// An index record with the given rows in the attribute order.
void MakeUni(abnArcUni* A, const std::vector<std::vector<int>>& rows) {
    // Allocates n rows, then writes column k of row i through the attribute table L, so each inner
    // vector needs NATTARC entries; n is set only after all rows are in.
    const int n = (int)rows.size();
    m_ArcBinUni(A, n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < NATTARC; ++k) (*A->L[k])[i] = rows[i][k];
    A->n = n;
}

// Same for the bivariate record: each row gives its LK, LD and LKD index in that order.
void MakeBiv(abnArcBiv* A, const std::vector<std::vector<int>>& rows) {
    const int n = (int)rows.size();
    m_ArcBinBiv(A, n);
    for (int i = 0; i < n; ++i) {
        A->LK[i] = rows[i][0];
        A->LD[i] = rows[i][1];
        A->LKD[i] = rows[i][2];
    }
    A->n = n;
}

// Adds the first n entries, used to check that a range was zeroed or to read a total.
int Sum(const int* h, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += h[i];
    return s;
}

// Three levels of arcs spread over a 4 x 4 grid, level 1 without arcs, one
// arc without direction; binned with the standard and default counts.
struct Image {
    spcCVP C;
    abnARCSpc B;
    ixsGrid G;
    Image() {
        const dimImgSpc D = Dim(3, 64, 64);
        m_CVPspc(&C, D);
        // nan has no direction, so its direction index comes out as -1 and is skipped by the
        // counting below.
        ArcRow a = kArc, b = kArc, c = kArc, nan = kArc;
        a.v = 0.1f, a.h = 0.1f;
        b.les = 0.8f, b.krv = 2.0f, b.dir = 4.0f, b.v = 0.9f, b.h = 0.3f, b.r = 0.95f;
        c.les = 0.05f, c.spz = 0.9f, c.dir = 0.0f, c.v = 0.6f, c.h = 1.0f, c.g = 0.0f;
        nan.dir = kNaN, nan.v = 0.1f, nan.h = 0.12f;
        // Level 0 holds all four arcs with nan as index 3, level 1 none, level 2 a and c: 6 arcs
        // and 5 directions in all.
        PutArcs(&C.AArc[0], {a, b, c, nan});
        PutArcs(&C.AArc[1], {});
        PutArcs(&C.AArc[2], {a, c});
        m_ARCbinPyr(&B, D);
        // Fills B with per-level unary rows (U) and bivariate rows (B) from the counts Std and
        // Biv.
        ARCBINidf(C, D, Std(), Biv(), &B);
        dimGrid g;
        i_GridDim(&g, 4, 4);
        // The last argument is the per-cell arc limit; SpatialLevelChecks shows a level with more
        // arcs than it aborts.
        m_Grid(&G, g, 64);
    }
    ~Image() {
        d_Grid(G);
        d_ARCbinPyr(B);
        d_CVPspc(C);
    }
};

}  // namespace

TEST_F(ArcHist, ZeroingFollowsTheBinCounts) {
    huniArc H;
    m_ArcHuni(&H);
    // Every entry starts at 7, so an entry still at 7 afterwards was left alone by the zeroing.
    for (int k = 0; k < NATTARC; ++k)
        for (int j = 0; j < NHISTARC; ++j) (*H.L[k])[j] = 7;
    bnumArcUni N;  // 8 sectors
    // Default counts zero 10 length entries and 4 Spz entries, leaving Len[10] and Spz[4] at 7.
    i_ArcHuniAtt(N, &H);
    EXPECT_EQ(Sum(H.Len, 10), 0);
    EXPECT_EQ(H.Len[10], 7);
    EXPECT_EQ(Sum(H.Dir, 9), 0);  // 8 sectors and the wrap sector
    EXPECT_EQ(H.Dir[9], 7);
    EXPECT_EQ(H.Spz[4], 7);
    // With Std's 12 sectors the zeroing reaches 13 direction entries.
    i_ArcHuniAtt(Std(), &H);
    EXPECT_EQ(Sum(H.Dir, 13), 0);
    EXPECT_EQ(H.Dir[13], 7);
    // A sector count of 4 is refused.
    N.dir = 4;
    EXPECT_STOP(i_ArcHuniAtt(N, &H), 1, "i_ArcHuniAtt: nDir=4 not imp.");
    // Back to defaults, then only the colour count is set past 16.
    N = bnumArcUni();
    N.crm = 17;
    EXPECT_STOP(i_ArcHuniAtt(N, &H), 1, "i_ArcHuniAtt: crm 17 not in 0..16");

    hbivArc V;
    m_ArcHbiv(&V);
    for (int j = 0; j < mxnqArcLKD; ++j) V.LKD[j] = 5;
    const bnumArcBiv NB = Biv();
    // Level 5 makes i_ArcHbivAtt print its name; the level is put back to 0 so later calls stay
    // silent.
    bDISP = 5;
    std::string out = kt::CaptureStdout([&] { i_ArcHbivAtt(NB, &V); });
    bDISP = 0;
    EXPECT_EQ(out, "i_ArcHbivAtt.");
    // Biv's 512 LKD cells are zeroed and the one after them is untouched.
    EXPECT_EQ(Sum(V.LKD, 512), 0);
    EXPECT_EQ(V.LKD[512], 5);
    // Counts never computed (255) are refused rather than zeroing past LK.
    EXPECT_STOP(i_ArcHbivAtt(bnumArcBiv(), &V), 1, "i_ArcHbivAtt: nLK 255 not in 0..225");
    d_ArcHbiv(V);
    d_ArcHuni(H);
}

TEST_F(ArcHist, FlatCountsSkipIndicesOutsideTheirRanges) {
    abnArcUni A;
    // Row 1 has no direction; row 2 carries indices a bin file may hold.
    MakeUni(&A, {{4, 9, 3, 1, 0, 2, 3, 9, 0, 5},
                 {4, 0, -1, 1, 0, 2, 3, 9, 0, 5},
                 {16, 13, 12, 12, 0, 0, 0, 15, 16, 0}});
    huniArc H;
    m_ArcHuni(&H);
    // Zeroed with Std so the counts below start from 0.
    i_ArcHuniAtt(Std(), &H);
    // Indices -1 (row 1 direction), 13 (row 2 curvature) and 16 (row 2 length and green) are
    // reported and not counted; the rest are.
    std::string out = kt::CaptureStdout([&] { hsb_ArcUni(A, &H); });
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 12]"), std::string::npos) << out;
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=16 [lim 15]"), std::string::npos) << out;
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=13 [lim 12]"), std::string::npos) << out;
    // Rows 0 and 1 both have length 4; row 2's length 16 is skipped.
    EXPECT_EQ(H.Len[4], 2);
    EXPECT_EQ(H.Krv[9], 1);
    EXPECT_EQ(H.Dir[3], 1);
    // Spz 12 is counted although Std gives Spz 4 bins: this flat count does not hold indices to
    // the set bin counts.
    EXPECT_EQ(H.Dir[12], 1);  // 12 is inside the range 0..12
    EXPECT_EQ(H.Spz[12], 1);
    EXPECT_EQ(H.R[15], 1);
    EXPECT_EQ(H.G[0], 2);     // green 16 of row 2 skipped
    EXPECT_EQ(Sum(H.G, 16), 2);
    EXPECT_EQ(H.B[5], 2);

    // Level 4 prints the header with the arc count and each attribute name as it is counted.
    bDISP = 4;
    huniArc W;
    m_ArcHuni(&W);
    i_ArcHuniAtt(Std(), &W);
    abnArcUni one;
    MakeUni(&one, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
    out = kt::CaptureStdout([&] { hsb_ArcUni(one, &W); });
    EXPECT_EQ(out, "hsb_ArcUni [nArc 1]les krv dir spz eck run ifx .");
    d_ArcBinUni(one);
    d_ArcHuni(W);
    d_ArcHuni(H);
    d_ArcBinUni(A);
}

TEST_F(ArcHist, SelectionCountsTheListedRowsWithTheirRanges) {
    abnArcUni A;
    MakeUni(&A, {{10, 10, 12, 4, 4, 4, 4, 10, 10, 10},
                 {2, 3, -1, 0, 1, 2, 3, 4, 5, 6},
                 {2, 3, 5, 0, 1, 2, 3, 4, 5, 6}});
    huniArc H;
    m_ArcHuni(&H);
    i_ArcHuniAtt(Std(), &H);
    // Row 1 is listed twice and row 2 not at all, so row 1 counts twice: Len[2] and B[6] reach 2,
    // and its direction -1 is reported once per listing.
    const int sel[3] = {0, 1, 1};
    // Here each index is held to the range its own bin count allows: length 0..10, direction
    // 0..12, eck 0..4, blue 0..10, but curvature only 0..9.
    std::string out = kt::CaptureStdout([&] { hsb_ArcUniSel(A, sel, 3, Std(), &H); });
    // Row 0: every index at its range's end, only Krv (range 0..krv-1) is past it.
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=10 [i=  0, ixSel=  0] (krv)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=-1 [i=  1, ixSel=  1] (dir)"), std::string::npos);
    EXPECT_EQ(H.Len[10], 1);
    EXPECT_EQ(H.Len[2], 2);
    EXPECT_EQ(H.Dir[12], 1);
    EXPECT_EQ(H.Eck[4], 1);
    EXPECT_EQ(H.B[10], 1);
    EXPECT_EQ(H.B[6], 2);
    // Row 0's curvature 10 is skipped and row 1's 3 counts twice, so Krv totals 2.
    EXPECT_EQ(Sum(H.Krv, 16), 2);

    // Row 3 lies past the record's three rows.
    const int bad[2] = {0, 3};
    EXPECT_STOP(hsb_ArcUniSel(A, bad, 2, Std(), &H), 1, "hsb_ArcUniSel: selected row 3 not in 0..2");
    bnumArcUni big = Std();
    big.len = 16;  // as a histogram file may give it
    EXPECT_STOP(hsb_ArcUniSel(A, sel, 1, big, &H), 1, "hsb_ArcUniSel: len 16 not in 0..15");

    abnArcBiv V;
    MakeBiv(&V, {{34, 34, 274}, {34, -1, -1}, {200, 201, 1000}});
    hbivArc W;
    m_ArcHbiv(&W);
    i_ArcHbivAtt(Biv(), &W);
    const int all[3] = {0, 1, 2};
    // LK 200 and LKD 1000 are counted though past Biv's 64 and 512 cells; LD 201 and row 1's -1
    // entries are skipped, so LD[34] gets only row 0.
    out = kt::CaptureStdout([&] { hsb_ArcBivSel(V, all, 3, &W); });
    EXPECT_NE(out.find("skipped bin=-1 [i=  1, ixSel=  1]"), std::string::npos);
    EXPECT_NE(out.find("skipped bin=201 [i=  2, ixSel=  2]"), std::string::npos);
    EXPECT_EQ(W.LK[34], 2);
    EXPECT_EQ(W.LK[200], 1);
    EXPECT_EQ(W.LD[34], 1);
    EXPECT_EQ(W.LKD[1000], 1);
    EXPECT_STOP(hsb_ArcBivSel(V, bad, 2, &W), 1, "hsb_ArcBivSel: selected row 3 not in 0..2");
    d_ArcHbiv(W);
    d_ArcBinBiv(V);
    d_ArcHuni(H);
    d_ArcBinUni(A);
}

TEST_F(ArcHist, FlatHistogramsOfAnImage) {
    Image I;
    hvllARC H;
    // Spatial sizes for the 16 cells: 78 unary and 640 bivariate bins per cell.
    m_ARChvll(&H, 78 * 16, 640 * 16);
    const bnumArcUni N = Std();
    const bnumArcBiv NB = Biv();
    bDISP = 4;
    std::string out = kt::CaptureStdout([&] { ARCBINHFLT(I.B, N, NB, &H); });
    bDISP = 0;
    EXPECT_EQ(out.substr(0, 26), "ARCBINHFLT \t[nLev 3] inArc");
    // The empty level 1 still prints its count.
    EXPECT_NE(out.find("nArc   0 hsb_ArcUni [nArc 0]"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 3), "f.\n");
    // Six arcs (four on level 0, two on level 2) give 6 lengths; nan has no direction, so 5
    // directions.
    EXPECT_EQ(Sum(H.Huni.Len, 10), 6);
    EXPECT_EQ(Sum(H.Huni.Dir, 13), 5);  // the arc without direction is skipped
    EXPECT_EQ(H.Huni.Dir[0], 2);        // direction 0 on levels 0 and 2
    EXPECT_EQ(Sum(H.Hbiv.LK, 64), 6);
    // LK counts all six arcs; LD and LKD lose nan's pair, giving 5.
    EXPECT_EQ(Sum(H.Hbiv.LD, 64), 5);
    EXPECT_EQ(Sum(H.Hbiv.LKD, 512), 5);
    d_ARChvll(H);
}

TEST_F(ArcHist, SpatialBlocksSumToTheFlatHistograms) {
    Image I;
    const bnumArcUni N = Std();
    const bnumArcBiv NB = Biv();
    hvllARC H;
    // 1248 = 78 x 16.
    m_ARChvll(&H, 1248, 640 * 16);  // 78 x 16 cells
    // The flat histograms are filled first so the spatial blocks can be compared with them.
    ARCBINHFLT(I.B, N, NB, &H);
    bDISP = 1;
    // The arc without direction is skipped with the selection message.
    std::string out = kt::CaptureStdout([&] { ARCBINHSPA1D(I.C, I.B, N, &I.G, &H); });
    EXPECT_EQ(out.substr(0, 26), "ARCBINHSPA1D [78*16->1248]");
    // i=1 is nan's place in its cell's selection, ixSel=3 its index in level 0.
    EXPECT_NE(out.find("skipped bin=-1 [i=  1, ixSel=  3] (dir)"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 2), ".\n");
    out = kt::CaptureStdout([&] { ARCBINHSPA2D(I.C, I.B, NB, 640 * 16, &I.G, &H); });
    EXPECT_EQ(out.substr(0, 28), "ARCBINHSPA2D [640*16->10240]");
    bDISP = 0;

    // Attribute k of cell c sits at c x 78 + the counts before k.
    const int sizes[NATTARC] = {10, 10, 12, 4, 4, 4, 4, 10, 10, 10};
    // For each bin, summing that bin over the 16 blocks must give the flat count; off is where
    // attribute k starts in a block, e.g. 32 for Spz after 10 + 10 + 12.
    int off = 0;
    for (int k = 0; k < NATTARC; ++k) {
        for (int j = 0; j < sizes[k]; ++j) {
            int s = 0;
            for (int c = 0; c < 16; ++c) s += H.S1.Hist[c * 78 + off + j];
            EXPECT_EQ(s, (*H.Huni.L[k])[j]) << "attribute " << k << " bin " << j;
        }
        off += sizes[k];
    }
    const int* flat[3] = {H.Hbiv.LK, H.Hbiv.LD, H.Hbiv.LKD};
    const int bsz[3] = {64, 64, 512};
    // Same for the bivariate blocks of 640: LK at 0, LD at 64, LKD at 128.
    off = 0;
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < bsz[k]; ++j) {
            int s = 0;
            for (int c = 0; c < 16; ++c) s += H.S2.Hist[c * 640 + off + j];
            EXPECT_EQ(s, flat[k][j]) << "pair " << k << " cell " << j;
        }
        off += bsz[k];
    }
    // Arcs a of levels 0 and 2 share cell 0: both add into its block.
    EXPECT_EQ(H.S1.Hist[0 * 78 + 3], 3);  // length bin 3 (0.3) of cell 0
    d_ARChvll(H);
}

TEST_F(ArcHist, SpatialSizesAreCheckedBeforeCounting) {
    Image I;
    // A zero, negative or over-100000 size is refused when allocating; 100000 itself is accepted
    // below.
    EXPECT_STOP({ hvllARC H; m_ARChvll(&H, 0, 10); }, 1, "m_ARChvll: nBinS1=0  i0_Grid/i_DescHist\\?");
    EXPECT_STOP({ hvllARC H; m_ARChvll(&H, 10, 100001); }, 1, "m_ARChvll: nBinS2=100001. zu gross!\\?");
    EXPECT_STOP({ hvllARC H; m_ARChvll(&H, -3, 10); }, 1, "m_ARChvll: nBinS1=-3");
    hvllARC H;
    m_ARChvll(&H, 1247, 100000);
    // 1247 is one short of 16 blocks of 78.
    EXPECT_STOP(ARCBINHSPA1D(I.C, I.B, Std(), &I.G, &H), 1,
                "ARCBINHSPA1D: 1248 counts do not fit the spatial histogram of 1247");
    // An expected size that the cells' blocks do not fill exactly fails the
    // assertion, before a block could pass it.
    EXPECT_ABORT(ARCBINHSPA2D(I.C, I.B, Biv(), 640 * 16 - 1, &I.G, &H),
                 "hsb_ArcBivSpa: ix ~= nBinSpaExp");
    EXPECT_ABORT(ARCBINHSPA2D(I.C, I.B, Biv(), 640 * 16 + 1, &I.G, &H),
                 "hsb_ArcBivSpa: ix ~= nBinSpaExp");
    d_ARChvll(H);
}

TEST_F(ArcHist, SpatialLevelChecks) {
    Image I;
    huniArc W;
    m_ArcHuni(&W);
    std::vector<int> S(1248);
    ixsGrid small;
    dimGrid g;
    i_GridDim(&g, 4, 4);
    // Cells hold at most 3 arcs, fewer than level 0's 4, so the assertion aborts.
    m_Grid(&small, g, 3);
    EXPECT_ABORT(hsb_ArcUniSpa(I.C.AArc[0], &small, I.B.U[0], Std(), &W, S.data(), 1248),
                 "A.ntArc<=zG->nAllPerCell");
    // A level with more arcs than its binned rows.
    EXPECT_STOP(hsb_ArcUniSpa(I.C.AArc[0], &I.G, I.B.U[2], Std(), &W, S.data(), 1248), 1,
                "hsb_ArcUniSpa: 4 arcs, 2 bin-index rows");
    // A level without arcs still advances over every block.
    hsb_ArcUniSpa(I.C.AArc[1], &I.G, I.B.U[1], Std(), &W, S.data(), 1248);
    d_Grid(small);
    d_ArcHuni(W);
}

TEST_F(ArcHist, DirectHistograms) {
    Image I;
    bedgArcUni E;
    // Bin edges from Std let f_ArcHist bin raw attribute values itself.
    i_ArcBinEdg(Std(), &E);
    huniArc H;
    m_ArcHuni(&H);
    i_ArcHuniAtt(Std(), &H);
    f_ArcHist(I.C.AArc[0], 4, E, &H);
    huniArc F;
    m_ArcHuni(&F);
    i_ArcHuniAtt(Std(), &F);
    hsb_ArcUni(I.B.U[0], &F);
    // Length, curvature, direction and the three colours must match the binned path; shape
    // attributes 3 to 6 are not compared.
    for (int k : {0, 1, 2, 7, 8, 9})
        for (int j = 0; j < NHISTARC; ++j) EXPECT_EQ((*H.L[k])[j], (*F.L[k])[j]) << k << " " << j;
    EXPECT_EQ(Sum(H.Spz, 4), 0);  // not counted

    const unsigned char flg[4] = {1, 0, 0, 1};
    // Zeroed again so the selected counts stand alone.
    i_ArcHuniAtt(Std(), &H);
    f_ArcHistSel(I.C.AArc[0], flg, 4, E, &H);
    // The flags pick arcs a and nan (0 and 3), both in length bin 3.
    EXPECT_EQ(H.Len[3], 2);
    EXPECT_EQ(Sum(H.Len, 10), 2);
    EXPECT_EQ(Sum(H.Dir, 13), 0);

    // Direct spatial blocks are 62 wide (10 + 10 + 12 + 30), so 16 cells need 992 entries and end
    // reports that size.
    std::vector<int> S(16 * (10 + 10 + 12 + 30));
    int end = -1;
    f_ArcHistSpa(I.C.AArc[0], &I.G, E, &H, S.data(), &end);
    EXPECT_EQ(end, 16 * 62);
    EXPECT_EQ(S[0 * 62 + 3], 2);  // length bin 3 of cell 0: arcs a and nan

    hbivArc V, W;
    m_ArcHbiv(&V);
    m_ArcHbiv(&W);
    i_ArcHbivAtt(Biv(), &V);
    i_ArcHbivAtt(Biv(), &W);
    bedgArcBiv EB;
    i_ArcBivEdg(Biv(), &EB);
    // LKD from raw values must match LKD from the binned rows cell by cell.
    f_ArcHbiv(I.C.AArc[0], EB, &V);
    hsb_ArcBiv(I.B.B[0], &W);
    for (int j = 0; j < 512; ++j) EXPECT_EQ(V.LKD[j], W.LKD[j]) << j;
    EXPECT_EQ(Sum(V.LK, 64), 4);
    // All four arcs give an LK pair; nan gives no LD pair.
    EXPECT_EQ(Sum(V.LD, 64), 3);

    // Sector counts the direct path does not take are refused: 4 for unary, 12 for bivariate.
    E.N.dir = 4;
    EXPECT_STOP(f_ArcHist(I.C.AArc[0], 4, E, &H), 1, "f_ArcHist: nDir=4 not impl.");
    EB.N.dir = 12;
    EXPECT_STOP(f_ArcHbiv(I.C.AArc[0], EB, &V), 1, "f_ArcHbiv: nDir=12 not impl.");
    d_ArcHbiv(W);
    d_ArcHbiv(V);
    d_ArcHuni(F);
    d_ArcHuni(H);
}

TEST_F(ArcHist, PrinterUsesTheDefaultCounts) {
    huniArc H;
    m_ArcHuni(&H);
    for (int k = 0; k < NATTARC; ++k)
        for (int j = 0; j < NHISTARC; ++j) (*H.L[k])[j] = j;
    // H has no counts set, and the printer shows the default widths: 10, 10, 8, four times 4, then
    // 10 per colour.
    std::string out = kt::CaptureStdout([&] { DispHistArc(H); });
    EXPECT_EQ(out,
              "Hist Arcs:\n"
              "Les    0    1    2    3    4    5    6    7    8    9 \n"
              "Krv    0    1    2    3    4    5    6    7    8    9 \n"
              "Dir    0    1    2    3    4    5    6    7 \n"
              "Spz    0    1    2    3 \n"
              "Eck    0    1    2    3 \n"
              "Run    0    1    2    3 \n"
              "Ifx    0    1    2    3 \n"
              "Red    0    1    2    3    4    5    6    7    8    9 \n"
              "Grn    0    1    2    3    4    5    6    7    8    9 \n"
              "Blu    0    1    2    3    4    5    6    7    8    9 \n");
    d_ArcHuni(H);
}

// ---- histogram records ----

TEST_F(ArcHist, HistogramSetsRoundTrip) {
    huniArc H;
    m_ArcHuni(&H);
    for (int k = 0; k < NATTARC; ++k)
        for (int j = 0; j < NHISTARC; ++j) (*H.L[k])[j] = 100 * k + j;
    // Layout: 8 count bytes, then all 78 bins as 4-byte integers in attribute order.
    std::string p = WriteWith("huni", [&](FILE* f) { w_ArcHuni(H, Std(), f); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 320u);  // 8 + 4 x 78
    const uint8_t counts[8] = {10, 10, 12, 4, 4, 4, 4, 10};
    // The count bytes are length, curvature, direction, the four shape counts and one colour count
    // shared by all three colours.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b[k], counts[k]) << k;
    EXPECT_EQ(kt::I32At(b, 8), 0);
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 10), 100);        // Krv bin 0
    // Entry 31 is direction bin 11 (after 10 + 10 bins), so it holds 100 x 2 + 11.
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 31), 211);        // direction bin 11
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 32), 300);        // Spz bin 0
    // Entry 77 is the last one, blue bin 9: 100 x 9 + 9.
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 77), 909);        // blue bin 9

    huniArc R;
    m_ArcHuni(&R);
    bnumArcUni N;
    ReadWith(p, [&](FILE* f) { r_ArcHuni(f, &N, &R, 1); });
    EXPECT_EQ(N.dir, 12);
    EXPECT_EQ(N.crm, 10);
    EXPECT_EQ(N.nF1, -1);  // not recomputed
    const int sizes[NATTARC] = {10, 10, 12, 4, 4, 4, 4, 10, 10, 10};
    for (int k = 0; k < NATTARC; ++k)
        for (int j = 0; j < sizes[k]; ++j) EXPECT_EQ((*R.L[k])[j], 100 * k + j) << k << " " << j;

    // Colour flag 0: the colours stay as they were, the file at the red counts.
    for (int j = 0; j < NHISTARC; ++j) R.R[j] = -5;
    long at = -1;
    ReadWith(p, [&](FILE* f) {
        r_ArcHuni(f, &N, &R, 0);
        at = ftell(f);
    });
    // The read stops after 48 entries (10 + 10 + 12 + 4 x 4), at byte 200, before the 30 colour
    // entries.
    EXPECT_EQ(at, 8 + 4 * 48);
    EXPECT_EQ(R.R[0], -5);

    hbivArc V;
    m_ArcHbiv(&V);
    for (int j = 0; j < mxnqArcLKD; ++j) V.LKD[j] = j;
    for (int j = 0; j < mxnqArcLK; ++j) V.LK[j] = -j, V.LD[j] = 2 * j;
    p = WriteWith("hbiv", [&](FILE* f) { w_ArcHbiv(V, Biv(), f); });
    b = kt::ReadBytes(p);
    // Header: one byte each for nLK and nLD and a 2-byte nLKD, then LK, LD and LKD as 4-byte
    // integers.
    ASSERT_EQ(b.size(), 2564u);  // 4 + 4 x 640
    EXPECT_EQ(b[0], 64);
    EXPECT_EQ(b[1], 64);
    EXPECT_EQ(kt::I16At(b, 2), 512);
    EXPECT_EQ(kt::I32At(b, 4 + 4 * 63), -63);
    // Entry 64 is LD[0].
    EXPECT_EQ(kt::I32At(b, 4 + 4 * 64), 0);
    EXPECT_EQ(kt::I32At(b, 4 + 4 * 128 + 4 * 511), 511);
    hbivArc W;
    m_ArcHbiv(&W);
    bnumArcBiv NB;
    ReadWith(p, [&](FILE* f) { r_ArcHbiv(f, &NB, &W); });
    EXPECT_EQ(NB.nLK, 64);
    EXPECT_EQ(NB.nLD, 64);
    EXPECT_EQ(NB.nLKD, 512);
    for (int j = 0; j < 64; ++j) {
        EXPECT_EQ(W.LK[j], -j);
        EXPECT_EQ(W.LD[j], 2 * j);
    }
    for (int j = 0; j < 512; ++j) EXPECT_EQ(W.LKD[j], j);
    d_ArcHbiv(W);
    d_ArcHbiv(V);
    d_ArcHuni(R);
    d_ArcHuni(H);
}

TEST_F(ArcHist, HistogramReadersAndWritersRefuseCountsPastTheArrays) {
    huniArc H;
    m_ArcHuni(&H);
    hbivArc V;
    m_ArcHbiv(&V);
    const std::vector<uint8_t> bu = kt::ReadBytes(WriteWith("u", [&](FILE* f) { w_ArcHuni(H, Std(), f); }));
    const std::vector<uint8_t> bb = kt::ReadBytes(WriteWith("b", [&](FILE* f) { w_ArcHbiv(V, Biv(), f); }));
    // Each damaged copy is written to a temporary file and read back into the same H or V.
    auto readU = [&](const std::vector<uint8_t>& b) {
        std::string p = kt::TempPath("ru");
        kt::WriteBytes(p, b);
        bnumArcUni N;
        ReadWith(p, [&](FILE* f) { r_ArcHuni(f, &N, &H, 1); });
    };
    auto readB = [&](const std::vector<uint8_t>& b) {
        std::string p = kt::TempPath("rb");
        kt::WriteBytes(p, b);
        bnumArcBiv N;
        ReadWith(p, [&](FILE* f) { r_ArcHbiv(f, &N, &V); });
    };
    std::vector<uint8_t> b = bu;
    // Byte 2 is the direction count.
    b[2] = 17;
    EXPECT_STOP(readU(b), 1, "r_ArcHuni: bin count 17 not in 0..16");
    b = bu;
    // Byte 7 is the colour count.
    b[7] = 200;
    EXPECT_STOP(readU(b), 1, "r_ArcHuni: bin count 200 not in 0..16");
    // One byte short of the last bin.
    b.assign(bu.begin(), bu.end() - 1);
    EXPECT_STOP(readU(b), 1, "r_ArcHuni");
    b = bb;
    b[0] = 226;
    EXPECT_STOP(readB(b), 1, "r_ArcHbiv: nLK 226 not in 0..225");
    b = bb;
    b[2] = 0x30, b[3] = 0x0D;  // 3376
    EXPECT_STOP(readB(b), 1, "r_ArcHbiv: nLKD 3376 not in 0..3375");
    b = bb;
    // nLKD is read as signed: 0xFFFF gives -1.
    b[2] = 0xFF, b[3] = 0xFF;
    EXPECT_STOP(readB(b), 1, "r_ArcHbiv: nLKD -1 not in 0..3375");
    // A 16-count set is read: the arrays hold it.
    b = bu;
    b[0] = 16;
    // A length count of 16 needs 6 more bins, 24 bytes inserted after the header, so the file size
    // matches again.
    for (int j = 0; j < 6 * 4; ++j) b.insert(b.begin() + 8, 0);
    readU(b);

    bnumArcUni big = Std();
    big.len = 17;
    EXPECT_STOP(WriteWith("wu", [&](FILE* f) { w_ArcHuni(H, big, f); }), 1, "w_ArcHuni: bin count 17");
    EXPECT_STOP(WriteWith("wb", [&](FILE* f) { w_ArcHbiv(V, bnumArcBiv(), f); }), 1,
                "w_ArcHbiv: nLK 255 not in 0..225");
    d_ArcHbiv(V);
    d_ArcHuni(H);
}
