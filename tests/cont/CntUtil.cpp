/*
 * Tests contour utilities: level statistics from the three summary records, label maps that mark
 * each contour at its middle or end pixels and curve pixels, column copying between attribute
 * records, pixel-count histograms, and the min, mean and max printers. Att owns a record emptied
 * to zero rows and appends rows through Row, which writes only the points, length and Ctr. LabText
 * turns a label map into text, so each expected picture reads as rows.
 */
#include "A_CONT/Util/CntUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

// Quiet is declared before A, so messages stay silenced through both the allocation and the free.
struct Att {
    Quiet q;
    attCnt A;
    explicit Att(int n) {
        m_CntAtt(&A, n);
        A.nCnt = 0;
        A.Pos.nPos = 0;
    }
    ~Att() { d_CntAtt(A); }
    // A row with middle pixel (r, c), end pixels (r1, c1) and (r2, c2).
    void Row(float r, float c, float len = 5, float ctr = 0.5f, float r1 = 0, float c1 = 0,
             float r2 = 0, float c2 = 0) {
        // Appends at nCnt with no room check, so each Att is sized for the rows it gets.
        int i = A.nCnt++;
        A.Pts.P3[2 * i] = r, A.Pts.P3[2 * i + 1] = c;
        A.Pts.P1[2 * i] = r1, A.Pts.P1[2 * i + 1] = c1;
        A.Pts.P2[2 * i] = r2, A.Pts.P2[2 * i + 1] = c2;
        A.Len[i] = len;
        A.Ctr[i] = ctr;
    }
};

// Text picture of a label map: '.' for -1, else the label's digit.
std::string LabText(const std::vector<int>& m, int cols) {
    std::string s;
    for (size_t i = 0; i < m.size(); i++) {
        // Labels above 9 would not print as one digit.
        s += m[i] < 0 ? '.' : (char)('0' + m[i]);
        if ((int)(i % cols) == cols - 1) s += '\n';
    }
    return s;
}

std::string Join(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + '\n';
    return s;
}

}  // namespace

// ---- statistics ----
TEST(ContourStats, OneLevelFromTheThreeSummaries) {
    attCnt r, v, e;
    // The third record's values are set to 9, so leaving them out of the sums shows.
    r.menCtr = 0.25f, v.menCtr = 0.5f, e.menCtr = 9;
    r.mnwCtr = 0.1f, v.mnwCtr = 0.2f, e.mnwCtr = 9;
    r.mxLen = 12, v.mxLen = 30, e.mxLen = 44;
    r.nCnt = 7, v.nCnt = 3, e.nCnt = 11;
    cntStats S;
    // Sums and mxLenRR use only the first two records (0.25 + 0.5, the larger of 12 and 30), while
    // mxLen and mxCnt take the largest of all three.
    f_CntStats1Lev(zegRRE{&r, &v, &e}, &S);
    EXPECT_FLOAT_EQ(S.sumMenCtr, 0.75f);
    EXPECT_FLOAT_EQ(S.sumMnwCtr, 0.3f);
    EXPECT_FLOAT_EQ(S.mxLenRR, 30);
    EXPECT_FLOAT_EQ(S.mxLen, 44);
    EXPECT_EQ(S.mxCnt, 11);
}

// ---- label matrices ----
TEST(ContourLabels, SixContoursOnOneMiddlePixel) {
    const int sz[2] = {5, 5};
    Att T(8);
    for (int k = 0; k < 6; k++) T.Row(2.7f, 2.2f);  // truncated to (2, 2)
    T.Row(4, 4);
    // Every cell starts at -1, shown as '.'.
    std::vector<int> map(25, -1);
    // Labels count the rows taken, so row 6 at (4, 4) gets 6 even though label 5 was placed
    // nowhere.
    u_CntLabMx(T.A, sz, 0, map.data(), 0, 0);
    // Centre, above, below, right, left; the sixth finds no room but uses up label 5.
    EXPECT_EQ(LabText(map, 5), Join({".....", "..1..", ".403.", "..2..", "....6"}));
}

TEST(ContourLabels, CellsOutsideTheMapAreSkipped) {
    const int sz[2] = {3, 4};
    Att T(6);
    // Above (−1, 3) and right (0, 4) are off the map, so the second row takes the cell below, the
    // third the one to the left, and the fourth finds no cell.
    for (int k = 0; k < 4; k++) T.Row(0, 3);  // upper right corner
    std::vector<int> map(12, -1);
    u_CntLabMx(T.A, sz, 0, map.data(), 0, 0);
    EXPECT_EQ(LabText(map, 4), Join({"..20", "...1", "...."}));
}

TEST(ContourLabels, SkippedRowsDoNotUseLabels) {
    struct Case {
        const char* name;
        int mode;
        float lenThr;
        std::string want;
    };
    // Rows: Len 2, 5, 9 at (0,0), (0,1), (0,2); the fourth has Ctr below VbyCtr.low.
    const std::vector<Case> cases = {
        {"no length test", 0, 5, "012.\n"},
        {"mode > 0 drops longer", 1, 5, "01..\n"},
        {"mode < 0 drops shorter", -1, 5, ".01.\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int sz[2] = {1, 4};
        Att T(4);
        T.A.VbyCtr.low = 0.3f;
        T.Row(0, 0, 2);
        T.Row(0, 1, 5);
        T.Row(0, 2, 9);
        T.Row(0, 3, 5, 0.29f);
        std::vector<int> map(4, -1);
        // The row with Ctr 0.29 is below 0.3 and is dropped in every case, and length 5 equals the
        // threshold and stays in both modes. With mode -1 the row of length 2 is dropped, so the
        // next row taken, at (0, 1), gets label 0.
        u_CntLabMx(T.A, sz, 0, map.data(), k.mode, k.lenThr);
        EXPECT_EQ(LabText(map, 4), k.want);
    }
}

TEST(ContourLabels, EndPointsAndLevelMaps) {
    const int sz[2] = {4, 6};
    Att r(2), v(2), e(2);
    r.Row(0, 0, 5, 0.5f, 0, 0, 0, 5);
    r.Row(1, 1, 5, 0.5f, 3, 0, 3, 0);  // both ends on one pixel: the second goes above it
    v.Row(2, 2, 5, 0.5f, 1, 2, 1, 3);
    e.Row(1, 4, 5, 0.5f, 2, 5, 3, 5);
    zegRRE Z{&r.A, &v.A, &e.A};
    // The map starts at 7 and every cell no row paints ends at -1, so the call resets the whole
    // map first.
    std::vector<int> map(24, 7);
    // Labels count rows across the three records in turn: the first record's two rows get 0 and 1,
    // the second's row 2, the third's row 3.
    u_CNTMyEnp(Z, sz, map.data());
    EXPECT_EQ(LabText(map, 6), Join({"0....0", "..22..", "1....3", "1....3"}));
    // Middle pixels replace the end pixels, again on a reset map.
    u_CNTMyMip(Z, sz, map.data(), 0, 0);
    EXPECT_EQ(LabText(map, 6), Join({"0.....", ".1..3.", "..2...", "......"}));
}

TEST(ContourLabels, CurvesPaintedByType) {
    Quiet q;
    crvRRE1lv C;
    C.prpOfPix = 1;
    m_RREcrv(&C, 12);
    C.szLev[0] = 3, C.szLev[1] = 4;
    // Packs pixel indices curve after curve; Anf is not set here.
    auto fill = [](crvPix& P, std::vector<std::vector<int>> curves) {
        int at = 0;
        P.nCrv = (int)curves.size();
        for (size_t k = 0; k < curves.size(); k++) {
            P.Npx[k] = (int)curves[k].size();
            for (int ix : curves[k]) P.Ix[at++] = ix;
        }
    };
    fill(C.CrvRdg, {{0, 1}, {5}});
    fill(C.CrvRiv, {{2, 3, 7}});
    fill(C.CrvEdg, {{9, 10}});
    std::vector<int> map(12, 5);
    // Pixels on no curve become -1; ridge curves 0 and 1 paint 0 and 1, the river curve 2, the
    // edge curve 3.
    u_CNTMyCrv(C, map.data());
    EXPECT_EQ(LabText(map, 4), Join({"0022", ".1.2", ".33."}));
    d_RREcrv(C);
}

// ---- copying ----
TEST(ContourCopy, CopiesTheColumnsLaterStagesRead) {
    Att S(3), D(2);
    S.A.nCnt = 2;
    for (int i = 0; i < 2; i++) {
        S.A.Les[i] = 0.1f + i, S.A.Str[i] = 0.2f + i, S.A.Ori[i] = 0.3f + i;
        S.A.Pos.V[i] = 0.4f + i, S.A.Pos.H[i] = 0.5f + i;
        S.A.RGB.R[i] = 0.6f + i, S.A.RGB.G[i] = 0.7f + i, S.A.RGB.B[i] = 0.8f + i;
        S.A.Ctr[i] = 0.9f + i, S.A.Len[i] = 99;
    }
    D.A.Len[0] = D.A.Len[1] = 77;  // not a copied column: it keeps what it held
    // Copies nine columns and sets both counts; Len is not among the columns.
    u_CntCpy(S.A, &D.A);
    EXPECT_EQ(D.A.nCnt, 2);
    EXPECT_EQ(D.A.Pos.nPos, 2);
    for (int i = 0; i < 2; i++) {
        const float got[9] = {D.A.Les[i], D.A.Str[i], D.A.Ori[i], D.A.Pos.V[i], D.A.Pos.H[i],
                              D.A.RGB.R[i], D.A.RGB.G[i], D.A.RGB.B[i], D.A.Ctr[i]};
        for (int f = 0; f < 9; f++) EXPECT_FLOAT_EQ(got[f], 0.1f * (f + 1) + i) << f;
        EXPECT_EQ(D.A.Len[i], 77);
    }
    Att Big(3);
    // The destination's room must equal the source count, so room 3 for 2 rows aborts.
    EXPECT_ABORT(u_CntCpy(S.A, &Big.A), "nCnt==D->nAll");
}

// ---- pixel-count histograms ----
TEST(ContourPixelCounts, HistogramAndItsPrintout) {
    const int npx[] = {2, 3, 3, 20, 21, 40, 2, 3};
    int h[CNTNPXBIN];
    // Each count goes to the bin of equal value, and 40 lands in bin 21 together with 21.
    f_CntHistNpxDty(npx, 8, h);
    int want[CNTNPXBIN] = {};
    want[2] = 2, want[3] = 3, want[20] = 1, want[21] = 2;
    for (int b = 0; b < CNTNPXBIN; b++) EXPECT_EQ(h[b], want[b]) << b;

    int ret = 0;
    // Prints bins 1 to 20 and the peak, and returns the peak's count rather than its bin: 3 for
    // bin 3.
    std::string out = kt::CaptureStdout([&] { ret = f_CntHistNpx(npx, 8); });
    EXPECT_EQ(ret, 3);
    EXPECT_EQ(out,
              "HstNpx  (n=20)  0  2  3  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  1 \n"
              "max at ix=3 (v=3)");
    // Ties go to the first bin; bin 21 counts.
    const int many[] = {25, 30, 1};
    out = kt::CaptureStdout([&] { ret = f_CntHistNpx(many, 3); });
    // Bin 21 holds 25 and 30, count 2, above bin 1's single 1; it is not among the 20 printed bins
    // but still wins.
    EXPECT_EQ(ret, 2);
    EXPECT_NE(out.find("max at ix=21 (v=2)"), std::string::npos);
}

// ---- printers ----
TEST(ContourPrinters, ExactTexts) {
    Att T(2);
    T.A.nCnt = 2;
    const float les[2] = {0.1f, 0.3f};
    for (int i = 0; i < 2; i++) {
        T.A.Les[i] = les[i], T.A.Str[i] = 1, T.A.Ori[i] = -0.5f;
        T.A.RGB.R[i] = 0.5f, T.A.RGB.B[i] = 0.25f;
        T.A.Pos.V[i] = 0.2f * i, T.A.Pos.H[i] = 1;
    }
    // Each line gives minimum .. mean .. maximum of one column over the rows, e.g. Les 0.1 and 0.3
    // give a mean of 0.200.
    const std::string attLines =
        "Les   0.100 ..  0.200 ..  0.300\n"
        "Str   1.000 ..  1.000 ..  1.000\n"
        "Ori  -0.500 .. -0.500 .. -0.500\n"
        "Red   0.500 ..  0.500 ..  0.500\n"
        "Blu   0.250 ..  0.250 ..  0.250\n";
    const std::string posLines =
        "PosV  0.000 ..  0.100 ..  0.200\n"
        "PosH  1.000 ..  1.000 ..  1.000\n";
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntAttMmm(T.A, 0); }), attLines);
    // Mode 1 adds the position lines.
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntAttMmm(T.A, 1); }), attLines + posLines);
    // Code 30 prints V and 31 prints H; 32 stops.
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntPosMmm(T.A, 30); }), "PosV   0.000 ..  0.100 ..  0.200\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntPosMmm(T.A, 31); }), "PosH   1.000 ..  1.000 ..  1.000\n");
    attCnt levels[2] = {T.A, T.A};
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntPyrMmm(levels, 2, 0, "Rdg"); }),
              "Pyr Rdg [nLev 2]\nlev=0\t" + attLines + "lev=1\t" + attLines);
    prmCntDet D;
    D.minCtr = 0.05f;
    prmCntXtr X;
    X.minNpx = 2;
    // The name argument does not appear in the output.
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntPrmDetXtr(D, X, "ignored"); }),
              "PrmCntDetXtr\tminCtr 0.05\n\tminNpx 2\n");
    EXPECT_STOP(DispCntPosMmm(T.A, 32), 1, "not impl\\. 32");
}

TEST(ContourPrinters, LoftHistogramIsUntouched) {
    int bins[3] = {4, 5, 6};
    histLoft H;
    H.Bin = bins;
    H.nBin = 3;
    attCnt a;
    // Called with three views of one record; the bin count and the bin sum stay as set.
    f_CNThistLoft(zegRRE{&a, &a, &a}, &H);
    EXPECT_EQ(H.nBin, 3);
    EXPECT_EQ(bins[0] + bins[1] + bins[2], 15);
}
