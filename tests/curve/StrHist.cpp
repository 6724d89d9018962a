/*
 * Tests the straight histograms: resetting and range checks of the per-attribute (uni) and paired
 * (biv) sets, counting from stored bin indices with and without row selections and per grid cell,
 * agreement with histograms computed straight from the attributes, printing and filing. Uni() and
 * Biv() give the default counts every expected size here derives from: 10, 10, 8, 10, 10 and 10
 * bins for the six attributes (58 in all), 50 LS and 80 LO bins (130 in all). Image builds a
 * three-level straight space, bins it with those counts and lays a 4 x 4 grid, so the spatial
 * histograms hold 16 cell blocks of 58 or 130 counts.
 */
#include "B_CURVE/Straighter/Hist/StrHist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Straighter/Bin/StrBin.h"
#include "CvpBinFill.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

using namespace cvpb;
using cvpt::ReadWith;
using cvpt::WriteWith;

namespace {

class StrHist : public cvpt::Quiet {};

bnumStrUni Uni() {
    bnumStrUni N;
    i_StrBinUniKt(&N);
    return N;
}

bnumStrBiv Biv() {
    bnumStrBiv N;
    i_StrBinBiv(&N);
    return N;
}

// Allocates n rows and writes rows[i][k] as the bin index of attribute k in row i, so each inner
// vector needs NATTSTR entries; n is set only after every row is filled.
void MakeUni(abnStrUni* A, const std::vector<std::vector<int>>& rows) {
    const int n = (int)rows.size();
    m_StrBinUni(A, n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < NATTSTR; ++k) (*A->L[k])[i] = rows[i][k];
    A->n = n;
}

// Adds the first n bins; used both to prove a range was zeroed and to check a total count.
int Sum(const int* h, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += h[i];
    return s;
}

// Three levels of straights over a 4 x 4 grid, level 1 without straights,
// two straights without orientation.
struct Image {
    spcCVP C;
    abnSTRSpc B;
    ixsGrid G;
    // Level 0 gets a, b, c and nan, level 1 nothing, level 2 a and nan: six straights in all, the
    // total the flat histograms sum to. Only the two nan straights lack an orientation.
    Image() {
        const dimImgSpc D = Dim(3, 64, 64);
        m_CVPspc(&C, D);
        StrRow a = kStr, b = kStr, c = kStr, nan = kStr;
        a.v = 0.1f, a.h = 0.1f;
        b.les = 0.9f, b.str = 1.0f, b.ori = 1.2f, b.v = 0.8f, b.h = 0.4f, b.r = 0.0f;
        c.les = 0.05f, c.ori = -1.0f, c.v = 1.0f, c.h = 0.6f, c.b = 0.99f;
        nan.ori = kNaN, nan.v = 0.3f, nan.h = 0.9f;
        PutStrs(&C.AStr[0], {a, b, c, nan});
        PutStrs(&C.AStr[1], {});
        PutStrs(&C.AStr[2], {a, nan});
        m_STRbinPyr(&B, D);
        // Bins every level with the default counts into B; the spatial tests read positions from C
        // and bin indices from B.
        STRBINidf(C, D, Uni(), Biv(), &B);
        dimGrid g;
        // A 4 x 4 grid gives the 16 cells behind the factor 16 in every spatial size below.
        i_GridDim(&g, 4, 4);
        m_Grid(&G, g, 64);
    }
    // Releases in the reverse order of construction.
    ~Image() {
        d_Grid(G);
        d_STRbinPyr(B);
        d_CVPspc(C);
    }
};

}  // namespace

TEST_F(StrHist, ZeroingAndFlatCounts) {
    huniStr H;
    m_StrHuni(&H);
    // Every bin is set to 7 first, so any bin still at 7 afterwards shows where the reset stopped.
    for (int k = 0; k < NATTSTR; ++k)
        for (int j = 0; j < NHISTSTR; ++j) (*H.L[k])[j] = 7;
    // With 8 orientation bins the reset clears 9, bin 8 taking the straights without orientation;
    // bin 9 keeps its 7, and length bin 10 lies past the 10 length bins.
    i_StrHuniAtt(Uni(), &H);
    EXPECT_EQ(Sum(H.Ori, 9), 0);
    EXPECT_EQ(H.Ori[9], 7);
    EXPECT_EQ(H.Len[10], 7);
    bnumStrUni N = Uni();
    // An orientation count of 12 clears 13 bins, again one more than the count.
    N.ori = 12;
    i_StrHuniAtt(N, &H);
    EXPECT_EQ(Sum(H.Ori, 13), 0);
    N.ori = 10;
    EXPECT_STOP(i_StrHuniAtt(N, &H), 1, "i_StrHuniAtt: nOri=10 not imp.");
    N = Uni();
    N.len = 17;
    EXPECT_STOP(i_StrHuniAtt(N, &H), 1, "i_StrHuniAtt: len 17 not in 0..16");
    hbivStr V;
    m_StrHbiv(&V);
    EXPECT_STOP(i_StrHbivAtt(bnumStrBiv(), &V), 1, "i_StrHbivAtt: nLS -1 not in 0..120");

    // Every attribute counts 0..12; orientation 8 (no orientation) is counted.
    abnStrUni A;
    // Columns are length, strength, orientation, red, green, blue. Row 0 has blue 13 and row 1
    // orientation -1; both fall outside 0..12 and are skipped with a message, while every index in
    // 0..12, including orientation 8 and green 12, is counted.
    MakeUni(&A, {{4, 9, 8, 0, 12, 13}, {4, 0, -1, 1, 2, 3}});
    for (int k = 0; k < NATTSTR; ++k) i_Histo(NHISTSTR, *H.L[k]);
    std::string out = kt::CaptureStdout([&] { hsb_StrUni(A, &H); });
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=13 [lim 12]"), std::string::npos) << out;
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 12]"), std::string::npos) << out;
    EXPECT_EQ(H.Len[4], 2);
    EXPECT_EQ(H.Ori[8], 1);
    EXPECT_EQ(H.G[12], 1);
    // Only row 1's blue index 3 is counted, since row 0's 13 was skipped.
    EXPECT_EQ(Sum(H.B, 16), 1);

    // Row 1 is selected twice, so each of its counts lands twice; its orientation -1 is skipped on
    // each pass.
    const int sel[2] = {1, 1};
    i_StrHuniAtt(Uni(), &H);
    out = kt::CaptureStdout([&] { hsb_StrUniSel(A, sel, 2, &H); });
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=-1 [i=  0, ixSel=  1]"), std::string::npos) << out;
    EXPECT_EQ(H.Str[0], 2);
    EXPECT_EQ(H.B[3], 2);
    // A selected row must lie in 0..n-1; with n = 2, row 2 stops the run.
    const int bad[1] = {2};
    EXPECT_STOP(hsb_StrUniSel(A, bad, 1, &H), 1, "hsb_StrUniSel: selected row 2 not in 0..1");

    abnStrBiv P;
    m_StrBinBiv(&P, 2);
    // Row 1 has no LO cell (-1), skipped against the limit of 200; LS 119 is still counted.
    P.LS[0] = 34, P.LO[0] = 52, P.LS[1] = 119, P.LO[1] = -1;
    P.n = 2;
    i_StrHbivAtt(Biv(), &V);
    out = kt::CaptureStdout([&] { hsb_StrBiv(P, &V); });
    EXPECT_NE(out.find("skipped bin=-1 [lim 200]"), std::string::npos);
    EXPECT_EQ(V.LS[34], 1);
    EXPECT_EQ(V.LS[119], 1);
    EXPECT_EQ(V.LO[52], 1);
    const int both[2] = {0, 1};
    // V is not reset before this call, so LO bin 52 rises from 1 to 2 while row 1's -1 is again
    // left out.
    hsb_StrBivSel(P, both, 2, &V);
    EXPECT_EQ(V.LO[52], 2);
    EXPECT_STOP(hsb_StrBivSel(P, bad, 1, &V), 1, "hsb_StrBivSel: selected row 2 not in 0..1");
    d_StrBinBiv(P);
    d_StrBinUni(A);
    d_StrHbiv(V);
    d_StrHuni(H);
}

TEST_F(StrHist, FlatAndSpatialHistogramsOfAnImage) {
    Image I;
    const bnumStrUni N = Uni();
    const bnumStrBiv NB = Biv();
    // A zero spatial size and a size above 100000 are both refused before any allocation.
    EXPECT_STOP({ hvllSTR H; m_STRhist(&H, 0, 5); }, 1, "m_STRhist: nBinS1=0  i0_Grid/i_DescHist\\?");
    EXPECT_STOP({ hvllSTR H; m_STRhist(&H, 5, 100001); }, 1, "m_STRhist: nBinS2=100001. zu gross!\\?");
    hvllSTR H;
    // 928 = 58 x 16 and 2080 = 130 x 16, exactly what the two spatial passes fill.
    m_STRhist(&H, 928, 2080);
    // With bDISP set the routines print the progress lines checked below; it is cleared again
    // before the sums.
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { STRBINHFLT(I.B, N, NB, &H); });
    // The straights without orientation have no LO cell: skipped with the message.
    EXPECT_EQ(out.substr(0, 11), "STRBINHFLTi");
    EXPECT_NE(out.find("f_AccumIvf: skipped bin=-1 [lim 200]"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 3), "f.\n");
    EXPECT_EQ(Sum(H.Huni.Len, 10), 6);
    EXPECT_EQ(H.Huni.Ori[8], 2);  // the straights without orientation, flat set only
    // LS counts all six straights, LO only the four that have an orientation.
    EXPECT_EQ(Sum(H.Hbiv.LS, 50), 6);
    EXPECT_EQ(Sum(H.Hbiv.LO, 80), 4);
    out = kt::CaptureStdout([&] { STRBINHSPA1D(I.C, I.B, N, &I.G, &H); });
    EXPECT_EQ(out, "STRBINHSPA1D [58*16->928].\n");
    out = kt::CaptureStdout([&] { STRBINHSPA2D(I.C, I.B, NB, 2080, &I.G, &H); });
    EXPECT_EQ(out.substr(0, 27), "STRBINHSPA2D [130*16->2080]");
    EXPECT_EQ(out.substr(out.size() - 2), ".\n");
    bDISP = 0;

    // Each 58-value cell block holds the six attributes' bins one after another, off being where
    // attribute k starts. Every straight falls in one cell, so summing a bin over the 16 cells
    // must give the flat histogram.
    const int sizes[NATTSTR] = {10, 10, 8, 10, 10, 10};
    int off = 0;
    for (int k = 0; k < NATTSTR; ++k) {
        for (int j = 0; j < sizes[k]; ++j) {
            int s = 0;
            for (int c = 0; c < 16; ++c) s += H.S1.Hist[c * 58 + off + j];
            EXPECT_EQ(s, (*H.Huni.L[k])[j]) << "attribute " << k << " bin " << j;
        }
        off += sizes[k];
    }
    // LS first, then LO in every cell block.
    for (int j = 0; j < 130; ++j) {
        int s = 0;
        for (int c = 0; c < 16; ++c) s += H.S2.Hist[c * 130 + j];
        EXPECT_EQ(s, j < 50 ? H.Hbiv.LS[j] : H.Hbiv.LO[j - 50]) << j;
    }
    // Straight a of levels 0 and 2 in cell 0: length bin 3, LS 5 x 5 + 2.
    EXPECT_EQ(H.S1.Hist[3], 2);
    EXPECT_EQ(H.S2.Hist[5 * 5 + 2], 2);

    hvllSTR T;
    // One count short of 928: the 1D pass stops before writing, and the 2D pass aborts because
    // 2079 differs from the 2080 it fills.
    m_STRhist(&T, 927, 2080);
    EXPECT_STOP(STRBINHSPA1D(I.C, I.B, N, &I.G, &T), 1, "STRBINHSPA1D: 928 counts do not fit");
    EXPECT_ABORT(STRBINHSPA2D(I.C, I.B, NB, 2079, &I.G, &T), "hsb_StrBivSpa: ix ~= nBinSpaExp");
    d_STRhist(T);
    d_STRhist(H);
}

TEST_F(StrHist, DirectHistograms) {
    Image I;
    bedgStrUni E;
    i_StrBinEdg(Uni(), &E);
    huniStr H, F;
    m_StrHuni(&H);
    m_StrHuni(&F);
    i_StrHuniAtt(Uni(), &H);
    i_StrHuniAtt(Uni(), &F);
    // f_StrHist bins the attributes of level 0 itself through the edges E, while hsb_StrUni counts
    // the bin indices stored by STRBINidf; the two must agree.
    f_StrHist(I.C.AStr[0], 4, E, &H);
    hsb_StrUni(I.B.U[0], &F);
    // Only bins 0..7 are compared, the size of the orientation histogram, the shortest.
    for (int k = 0; k < NATTSTR; ++k)
        for (int j = 0; j < 8; ++j) EXPECT_EQ((*H.L[k])[j], (*F.L[k])[j]) << k << " " << j;
    EXPECT_EQ(H.Ori[8], 0);  // counted only from the bin indices

    // Flags select straights b and c; both have an orientation, so both the length and orientation
    // sums are 2.
    const unsigned char flg[4] = {0, 1, 1, 0};
    i_StrHuniAtt(Uni(), &H);
    f_StrHistSel(I.C.AStr[0], flg, E, &H);
    EXPECT_EQ(Sum(H.Len, 10), 2);
    EXPECT_EQ(Sum(H.Ori, 8), 2);

    std::vector<int> S(58 * 16);
    int end = -1;
    // Fills one 58-value block per cell and reports through end how many values it wrote, 58 x 16.
    f_StrHistSpa(I.C.AStr[0], &I.G, E, &H, S.data(), &end);
    EXPECT_EQ(end, 928);
    EXPECT_EQ(S[3], 1);  // straight a in cell 0, length bin 3

    hbivStr V, W;
    m_StrHbiv(&V);
    m_StrHbiv(&W);
    i_StrHbivAtt(Biv(), &V);
    i_StrHbivAtt(Biv(), &W);
    bedgStrBiv EB;
    i_StrBivEdg(Biv(), &EB);
    f_StrHimd(I.C.AStr[0], EB, &V);
    hsb_StrBiv(I.B.B[0], &W);
    for (int j = 0; j < 50; ++j) EXPECT_EQ(V.LS[j], W.LS[j]) << j;
    for (int j = 0; j < 80; ++j) EXPECT_EQ(V.LO[j], W.LO[j]) << j;
    // Level 0 holds four straights, but nan has no LO cell, so LO sums to 3.
    EXPECT_EQ(Sum(V.LO, 80), 3);

    E.N.ori = 4;
    // Formerly ended with status 0; a failure must not look like success.
    EXPECT_STOP(f_StrHist(I.C.AStr[0], 4, E, &H), 1, "f_StrHist: nOri=4 not impl.");
    // Orientation counts other than the default are refused by the direct routines as well.
    EB.N.ori = 12;
    EXPECT_STOP(f_StrHimd(I.C.AStr[0], EB, &V), 1, "f_StrHimd: nOri 12 not impl.");
    d_StrHbiv(W);
    d_StrHbiv(V);
    d_StrHuni(F);
    d_StrHuni(H);
}

TEST_F(StrHist, PrinterUsesTheDefaultCounts) {
    huniStr H;
    m_StrHuni(&H);
    // Bin j of attribute k holds k, so each printed row shows which attribute it came from and how
    // many bins the default counts give it, not NHISTSTR.
    for (int k = 0; k < NATTSTR; ++k)
        for (int j = 0; j < NHISTSTR; ++j) (*H.L[k])[j] = k;
    EXPECT_EQ(kt::CaptureStdout([&] { DispHistStr(H); }),
              "Hist Strs:\n"
              "Hst Les    0    0    0    0    0    0    0    0    0    0 \n"
              "Hst Str    1    1    1    1    1    1    1    1    1    1 \n"
              "Hst Ori    2    2    2    2    2    2    2    2 \n"
              "Hst Red    3    3    3    3    3    3    3    3    3    3 \n"
              "Hst Grn    4    4    4    4    4    4    4    4    4    4 \n"
              "Hst Blu    5    5    5    5    5    5    5    5    5    5 \n");
    d_StrHuni(H);
}

TEST_F(StrHist, HistogramSetsRoundTripAndRefusals) {
    huniStr H;
    m_StrHuni(&H);
    // Bin j of attribute k holds 100 k + j, so any value read back names its attribute and bin.
    for (int k = 0; k < NATTSTR; ++k)
        for (int j = 0; j < NHISTSTR; ++j) (*H.L[k])[j] = 100 * k + j;
    std::string p = WriteWith("shu", [&](FILE* f) { w_StrHuni(H, Uni(), f); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 248u);  // 16 + 4 x 58
    // The 16-byte header carries the counts: 10 length bins at offset 0, 8 orientation bins at
    // offset 8.
    EXPECT_EQ(kt::I32At(b, 0), 10);
    EXPECT_EQ(kt::I32At(b, 8), 8);
    // Length and strength take 20 values before orientation, so its bin 0 is at 16 + 4 x 20 and
    // holds 200; blue bin 9 is the last of 58 values and holds 509.
    EXPECT_EQ(kt::I32At(b, 16 + 4 * 20), 200);  // orientation bin 0
    EXPECT_EQ(kt::I32At(b, 16 + 4 * 57), 509);  // blue bin 9
    huniStr R;
    m_StrHuni(&R);
    bnumStrUni N;
    // N.len starts at 3 so the check proves the reader takes the counts from the header.
    N.len = 3;
    ReadWith(p, [&](FILE* f) { r_StrHuni(f, &N, &R, 1); });
    EXPECT_EQ(N.len, 10);
    EXPECT_EQ(N.nF1, -1);
    const int sizes[NATTSTR] = {10, 10, 8, 10, 10, 10};
    for (int k = 0; k < NATTSTR; ++k)
        for (int j = 0; j < sizes[k]; ++j) EXPECT_EQ((*R.L[k])[j], 100 * k + j);
    // Read with a last argument of 0, the reader stops after length, strength and orientation (10
    // + 10 + 8 = 28 values) and leaves the colour bins as they were, so R.R[0] keeps -5.
    R.R[0] = -5;
    long at = -1;
    ReadWith(p, [&](FILE* f) {
        r_StrHuni(f, &N, &R, 0);
        at = ftell(f);
    });
    EXPECT_EQ(at, 16 + 4 * 28);
    EXPECT_EQ(R.R[0], -5);

    hbivStr V;
    m_StrHbiv(&V);
    // LO bin j holds j and LS bin j holds -j, so the sign tells which block a value came from.
    for (int j = 0; j < mxnqStrLO; ++j) V.LO[j] = j;
    for (int j = 0; j < mxnqStrLS; ++j) V.LS[j] = -j;
    p = WriteWith("shb", [&](FILE* f) { w_StrHbiv(V, Biv(), f); });
    b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 528u);  // 8 + 4 x 130
    // The 8-byte header holds 50 and 80; LS -49 is the last LS value, directly followed by LO 0.
    EXPECT_EQ(kt::I32At(b, 0), 50);
    EXPECT_EQ(kt::I32At(b, 4), 80);
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 49), -49);
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 50), 0);
    hbivStr W;
    m_StrHbiv(&W);
    bnumStrBiv NB;
    ReadWith(p, [&](FILE* f) { r_StrHbiv(f, &NB, &W); });
    EXPECT_EQ(NB.nLS, 50);
    EXPECT_EQ(NB.nLO, 80);
    for (int j = 0; j < 80; ++j) EXPECT_EQ(W.LO[j], j);

    auto readU = [&](std::vector<uint8_t> c) {
        std::string q = kt::TempPath("ru");
        kt::WriteBytes(q, c);
        ReadWith(q, [&](FILE* f) { r_StrHuni(f, &N, &R, 1); });
    };
    auto readB = [&](std::vector<uint8_t> c) {
        std::string q = kt::TempPath("rb");
        kt::WriteBytes(q, c);
        ReadWith(q, [&](FILE* f) { r_StrHbiv(f, &NB, &W); });
    };
    std::vector<uint8_t> u = kt::ReadBytes(WriteWith("u", [&](FILE* f) { w_StrHuni(H, Uni(), f); }));
    std::vector<uint8_t> c = u;
    // Each damaged copy alters one header count or cuts the file: a count of 17, a count of -1, LS
    // 121 beyond 120, LO 145, and a file missing its last 4 bytes; each read must stop.
    kt::SetI32At(c, 4, 17);
    EXPECT_STOP(readU(c), 1, "r_StrHuni");
    c = u;
    kt::SetI32At(c, 12, -1);
    EXPECT_STOP(readU(c), 1, "r_StrHuni");
    c = b;
    kt::SetI32At(c, 0, 121);
    EXPECT_STOP(readB(c), 1, "r_StrHbiv");
    c = b;
    kt::SetI32At(c, 4, 145);
    EXPECT_STOP(readB(c), 1, "r_StrHbiv");
    c.assign(b.begin(), b.end() - 4);
    EXPECT_STOP(readB(c), 1, "r_StrHbiv");
    // The default bnumStrBiv has nLS -1, which the writer refuses just as the reset does.
    EXPECT_STOP(WriteWith("wb", [&](FILE* f) { w_StrHbiv(V, bnumStrBiv(), f); }), 1,
                "w_StrHbiv: nLS -1 not in 0..120");
    d_StrHbiv(W);
    d_StrHbiv(V);
    d_StrHuni(R);
    d_StrHuni(H);
}
