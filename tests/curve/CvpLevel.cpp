// Partition of one level and of a pyramid, smoothness of arcs and straights
// from the walk symbols, and the small utilities over the organisation rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"

#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "BonLevel.h"
#include "CvpFill.h"

namespace {

const float kPi = 3.14159265f;

class CvpLevel : public cvpt::Quiet {
  protected:
    // The workbench is sized for a 64 × 64 level, and the arc, straight and organisation stores
    // hold 256 rows each. The arc and straight counts are initialised before any test runs.
    void SetUp() override {
        cvpt::Quiet::SetUp();
        m_CVPWKB(&W, 64 * 64);
        m_ArcAtt(&A, 256);
        m_StrAtt(&S, 256);
        m_CvpOgz(&O, 256);
        i_ArcZhl(&A);
        i_StrZhl(&S);
    }
    // Freed in the reverse order of allocation.
    void TearDown() override {
        d_CvpOgz(O);
        d_StrAtt(S);
        d_ArcAtt(A);
        d_CVPWKB(W);
    }
    wkbCVP W;
    prmCrvPartit P;
    attArc A;
    attStr S;
    cvpOgz O;
};

// Block(20, 10, 10) places the 76-pixel block with its corner at row 10, column 10. The last
// argument of Add shows up as Dpt 2 in every arc row.
TEST_F(CvpLevel, BlockGivesFourCornerArcsFourSideStraightsAndOneRow) {
    cvpl::Level L(64, 64);
    L.Add(cvpb::Block(20, 10, 10), 100, 2);
    CVP1levBon(&L.B, &W, P, &A, &S, &O, nullptr);

    ASSERT_EQ(A.ntArc, 4);
    EXPECT_EQ(A.Pos.nPos, 4);
    // Corner directions in radians, one per corner in walk order. DirS is the same angle divided
    // by 2π.
    const float dir[4] = {3 * kPi / 4, kPi / 4, 7 * kPi / 4, 5 * kPi / 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(A.Org.PosC[i], 19 * i);
        // An arc spans 9 pixels on either side of its corner, so Len and Npx are both 18.
        EXPECT_FLOAT_EQ(A.Len[i], 18);
        // Flat halves: the perpendicular foot of a vertical chord goes through
        // the slope 99999, which leaves an amplitude of about 1e-4.
        EXPECT_NEAR(A.Geo.Eck[i], 1, 1e-4);
        EXPECT_EQ(A.Geo.Ifx[i], 0);
        EXPECT_NEAR(A.Geo.Les[i], 0.27406f, 1e-5);
        EXPECT_NEAR(A.Dir[i], dir[i], 1e-5) << i;
        EXPECT_NEAR(A.DirS[i], dir[i] / 6.28318f, 1e-5);
        EXPECT_NEAR(A.Geo.Krv[i], 0.70711f, 1e-5);
        EXPECT_EQ(A.Org.Npx[i], 18);
        EXPECT_EQ(A.Org.IxBon[i], 0);
        EXPECT_EQ(A.Org.Dpt[i], 2);
    }
    // The first arc runs through the curve's start: 67 .. 75, 0 .. 9.
    EXPECT_EQ(A.Org.IxPx[0], 67);
    // Mid and the key points are stored as row then column, two int16 per arc. For arc 0: P1 is
    // (19, 10), P2 is (10, 19), and P3 is the corner (10, 10).
    EXPECT_EQ(A.Mid[0], 14);
    EXPECT_EQ(A.Mid[1], 14);
    EXPECT_EQ(A.Pts.P1[0], 19);
    EXPECT_EQ(A.Pts.P1[1], 10);
    EXPECT_EQ(A.Pts.P2[0], 10);
    EXPECT_EQ(A.Pts.P2[1], 19);
    EXPECT_EQ(A.Pts.P3[0], 10);
    EXPECT_EQ(A.Pts.P3[1], 10);
    // The position is the corner's row and column divided by the side of 64.
    EXPECT_FLOAT_EQ(A.Pos.V[0], 10.0f / 64);
    EXPECT_FLOAT_EQ(A.Pos.H[0], 10.0f / 64);

    ASSERT_EQ(S.ntStr, 4);
    for (int i = 0; i < 4; ++i) {
        // Each side straight covers 19 pixels, and Wsz is the tanh of half that window, 9.5, over
        // the side of 64.
        EXPECT_FLOAT_EQ(S.Len[i], 18);
        EXPECT_NEAR(S.Geo.Str[i], 0.2f / 0.205f, 1e-5);
        EXPECT_NEAR(S.Geo.Str[i], 0.97561f, 1e-5);
        EXPECT_EQ(S.Geo.Amp[i], 0);
        EXPECT_EQ(S.Geo.Ifx[i], 0);
        EXPECT_EQ(S.Geo.Wig[i], 0);
        EXPECT_EQ(S.Geo.Bog[i], 0);
        EXPECT_EQ(S.Org.Npx[i], 19);
        // Horizontal sides give 0, vertical ones atan(99999).
        bool vert = S.Pts.P1[2 * i + 1] == S.Pts.P2[2 * i + 1];
        EXPECT_FLOAT_EQ(S.Ori[i], vert ? atanf(99999.0f) : 0.0f) << i;
        EXPECT_NEAR(S.Wsz[i], tanhf(9.5f / 64), 1e-6);
    }
    ASSERT_EQ(O.nCrv, 1);
    EXPECT_EQ(O.ixBon[0], 0);
    EXPECT_EQ(O.bgArc[0], 0);
    EXPECT_EQ(O.nArc[0], 4);
    EXPECT_EQ(O.bgStr[0], 0);
    EXPECT_EQ(O.nStr[0], 4);
    // The block spans rows and columns 10 .. 29, whose middle (10 + 29) / 2 rounds down to 19.
    EXPECT_EQ(O.CenCrv.R[0], 19);
    EXPECT_EQ(O.CenCrv.C[0], 19);
    // Three windows give four peaks each; window 3 is not used and stays 0.
    for (int w = 0; w < 3; ++w) EXPECT_EQ(O.NmPekMx[w], 4);
    EXPECT_EQ(O.NmPekMx[3], 0);
    EXPECT_EQ(W.szV, 64);
    EXPECT_EQ(W.szH, 64);
}

TEST_F(CvpLevel, AmplitudeSpaceFindsTheSameCorners) {
    cvpl::Level L(64, 64);
    L.Add(cvpb::Block(20, 10, 10), 100);
    P.typSpc = CRVPRTSPCamp;
    // In the amplitude space the same block yields arcs at the same corner positions 0, 19, 38 and
    // 57.
    CVP1levBon(&L.B, &W, P, &A, &S, &O, nullptr);
    ASSERT_EQ(A.ntArc, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(A.Org.PosC[i], 19 * i);
    EXPECT_EQ(O.nCrv, 1);
}

TEST_F(CvpLevel, RowsFollowEachOtherAndTheSpectrumListGetsOneRowPerCurve) {
    cvpl::Level L(64, 64);
    L.Add(cvpb::Block(20, 10, 10), 100);
    // The three curves have 76, 28 and 76 pixels, and the spectrum list K has room for 8.
    L.Add(cvpb::Block(8, 50, 50), 100);  // 28 pixels
    L.Add(cvpb::Block(20, 35, 10), 100);
    crvSpekL K;
    m_CrvSpekL(&K, 8);
    CVP1levBon(&L.B, &W, P, &A, &S, &O, &K);
    ASSERT_EQ(O.nCrv, 3);
    EXPECT_EQ(K.nCrv, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(O.ixBon[k], k);
    // Each row's arcs and straights start where the previous row's end, and the last row ends at
    // the store's count.
    EXPECT_EQ(O.bgArc[2], O.bgArc[1] + O.nArc[1]);
    EXPECT_EQ(O.bgStr[2], O.bgStr[1] + O.nStr[1]);
    EXPECT_EQ(A.ntArc, O.bgArc[2] + O.nArc[2]);
    // Block(8, 50, 50) spans 50 .. 57, whose middle rounds down to 53.
    EXPECT_EQ(O.CenCrv.R[1], 53);
    EXPECT_EQ(K.nWin[0], 3);
    EXPECT_FLOAT_EQ(K.Fger[2], 8.0f / 76);  // window 2 of curve 0
    // Fbow holds CVPWIN entries per curve. Curves 0 and 2 are equal 20 × 20 blocks, so their rows
    // match.
    for (int w = 0; w < CVPWIN; ++w) EXPECT_EQ(K.Fbow[2 * CVPWIN + w], K.Fbow[w]);  // equal blocks
    d_CrvSpekL(K);
}

TEST_F(CvpLevel, ThresholdsOfPixelsAndContrast) {
    cvpl::Level L(200, 100);
    L.Add(cvpb::Block(20, 10, 10), 100);
    L.Add(cvpb::Block(20, 10, 40), 4);   // below 100 x 0.05
    L.Add(cvpb::Block(20, 40, 10), 5);
    L.Add(cvpb::Rect(3, 6), 100);        // 14 pixels, 10 x 0.05 raised to 12: partitioned
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { CVP1levBon(&L.B, &W, P, &A, &S, &O, nullptr); });
    bDISP = 0;
    // Both minimums are printed in the header line. Contrast 4 falls below 5, so boundary 1 is
    // skipped, while contrast 5 passes.
    EXPECT_EQ(out.rfind("CVP1levBon\t[200 100] nBons    4 (minPixBon 12, minCtrBon 5))...", 0), 0u)
        << out;
    ASSERT_GE(O.nCrv, 2);
    EXPECT_EQ(O.ixBon[0], 0);
    EXPECT_EQ(O.ixBon[1], 2);  // boundary 1 was skipped

    // Above the minimum the count decides: 0.1 x 200 = 20 pixels.
    P.Idf.prpMinPix = 0.1f;
    cvpl::Level M(200, 100);
    M.Add(cvpb::Block(6, 10, 10), 100);  // 20 pixels
    M.Add(cvpb::Block(5, 30, 30), 100);  // 16 pixels
    bDISP = 3;
    out = kt::CaptureStdout([&] { CVP1levBon(&M.B, &W, P, &A, &S, &O, nullptr); });
    bDISP = 0;
    EXPECT_NE(out.find("(minPixBon 20, minCtrBon 5))"), std::string::npos) << out;
    for (int k = 0; k < O.nCrv; ++k) EXPECT_EQ(O.ixBon[k], 0);
}

TEST_F(CvpLevel, ArcsWithoutStraightsLeaveTheStraightsOfTheRowEmpty) {
    cvpl::Level L(64, 64);
    L.Add(cvpb::Block(20, 10, 10), 100);
    // No chord reaches a minimum straight share of 1.5. The row keeps its 4 arcs, and bgStr is −1
    // with no straights.
    P.Chr.strMinGer = 1.5f;  // no chord reaches it
    CVP1levBon(&L.B, &W, P, &A, &S, &O, nullptr);
    ASSERT_EQ(O.nCrv, 1);
    EXPECT_EQ(O.nArc[0], 4);
    EXPECT_EQ(O.bgStr[0], -1);
    EXPECT_EQ(O.nStr[0], 0);
    EXPECT_EQ(S.ntStr, 0);
}

TEST_F(CvpLevel, LevelStartsItsCountsAndPeakMaximaAfresh) {
    cvpl::Level L(64, 64);
    L.Add(cvpb::Block(20, 10, 10), 100);
    // Counts and peak maxima are preset to values the level can't produce. The call restarts them:
    // 7 and 5 become 4 and 4, and windows past the third drop to 0.
    A.ntArc = 7;
    S.ntStr = 5;
    for (int w = 0; w < CVPWIN; ++w) O.NmPekMx[w] = 99;
    CVP1levBon(&L.B, &W, P, &A, &S, &O, nullptr);
    EXPECT_EQ(A.ntArc, 4);
    EXPECT_EQ(S.ntStr, 4);
    EXPECT_EQ(O.NmPekMx[0], 4);
    EXPECT_EQ(O.NmPekMx[5], 0);
    EXPECT_EQ(O.bgArc[0], 0);
}

// This is the exact text of the warning, compared whole so that a second warning would show.
const char* const kCvpFull =
    "WWWWWWWWWWWWWWarning: CVP1levBon: arc, straight or curve store of the level full; the arcs "
    "and straights it holds are kept.\n";

TEST_F(CvpLevel, FullOrganisationKeepsItsRowsAndWarnsOnce) {
    cvpl::Level L(64, 64);
    L.Add(cvpb::Block(20, 10, 10), 100);
    L.Add(cvpb::Block(20, 35, 35), 100);
    L.Add(cvpb::Block(10, 5, 45), 100);
    cvpOgz small;
    // The organisation has one row. The first block fills it, the other two are dropped under a
    // single warning, and the first block's 4 arcs and 4 straights stay.
    m_CvpOgz(&small, 1);
    std::string out = kt::CaptureStdout([&] { CVP1levBon(&L.B, &W, P, &A, &S, &small, nullptr); });
    EXPECT_EQ(out, kCvpFull);
    EXPECT_EQ(small.nCrv, 1);
    EXPECT_EQ(small.ixBon[0], 0);
    EXPECT_EQ(A.ntArc, 4);
    EXPECT_EQ(S.ntStr, 4);
    // The spectrum rows belong to the caller, who sizes them for the curves.
    crvSpekL K;
    m_CrvSpekL(&K, 1);
    // With K holding only 1 spectrum row, the call stops with code 1 instead of warning.
    EXPECT_STOP(CVP1levBon(&L.B, &W, P, &A, &S, &O, &K), 1,
                "CVP1levBon: spectrum rows 2>1 alloc");
    // A level whose qualifying curves all fit uses the last row.
    cvpl::Level One(64, 64);
    One.Add(cvpb::Block(20, 10, 10), 100);
    // The second block fails the contrast minimum of 5, so one row is enough and nCrv ends at 1.
    One.Add(cvpb::Block(20, 35, 35), 2);  // skipped: contrast
    CVP1levBon(&One.B, &W, P, &A, &S, &small, nullptr);
    EXPECT_EQ(small.nCrv, 1);
    d_CrvSpekL(K);
    d_CvpOgz(small);
}

TEST_F(CvpLevel, FullArcOrStraightStoreKeepsWhatItHoldsAndWarnsOnce) {
    // Each block gives 4 arcs and 4 straights: stores of 4, 6 and 8 hold the
    // first block, the first block, both blocks.
    for (int cap : {4, 6, 8}) {
        for (bool arcs : {true, false}) {
            SCOPED_TRACE(std::to_string(cap) + (arcs ? " arcs" : " straights"));
            cvpl::Level L(64, 64);
            L.Add(cvpb::Block(20, 10, 10), 100);
            L.Add(cvpb::Block(20, 35, 35), 100);
            attArc a;
            attStr st;
            // Each store is capped in turn while the other gets 16, so only the named store
            // limits. At a cap of 8 both blocks fit and nothing is printed.
            m_ArcAtt(&a, arcs ? cap : 16);
            m_StrAtt(&st, arcs ? 16 : cap);
            std::string out =
                kt::CaptureStdout([&] { CVP1levBon(&L.B, &W, P, &a, &st, &O, nullptr); });
            const int nBlk = cap == 8 ? 2 : 1;
            EXPECT_EQ(out, cap == 8 ? "" : kCvpFull);
            EXPECT_EQ(O.nCrv, nBlk);
            EXPECT_EQ(a.ntArc, 4 * nBlk);
            EXPECT_EQ(st.ntStr, 4 * nBlk);
            d_StrAtt(st);
            d_ArcAtt(a);
        }
    }
}

// ---- pyramid ----
TEST_F(CvpLevel, PyramidDriverFillsCountsTotalsMaximaAndColours) {
    dimImgSpc D = cvpt::Dim(2, 64, 64);
    spcBON B;
    cvpl::Level L0(64, 64), L1(32, 32);
    // Level 0 holds two blocks and level 1 one, so the counts are 8 and 8, then 4 and 4. The
    // totals are 12 and the per-level maxima 8.
    L0.Add(cvpb::Block(20, 10, 10), 100);
    L0.Add(cvpb::Block(20, 35, 35), 100);
    L1.Add(cvpb::Block(20, 5, 5), 100);
    B.Bon[0] = L0.B;
    B.Bon[1] = L1.B;
    B.nLev = 2;
    B.nAllLev = 2;
    std::vector<uint8_t> rgb0(64 * 64 * 3), rgb1(32 * 32 * 3);
    // Level 0's colour is row, column, 7 at every pixel, while level 1's stays all zero.
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            uint8_t* p = &rgb0[(size_t)(r * 64 + c) * 3];
            p[0] = (uint8_t)r;
            p[1] = (uint8_t)c;
            p[2] = 7;
        }
    imgSPC I;
    I.RGB[0] = rgb0.data();
    I.RGB[1] = rgb1.data();
    spcCVP C;
    m_CVPspc(&C, D);
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { CVPPYRBON(I, D, &B, W, P, &C); });
    bDISP = 0;
    EXPECT_EQ(C.nArc[0], 8);
    EXPECT_EQ(C.nStr[0], 8);
    EXPECT_EQ(C.nArc[1], 4);
    EXPECT_EQ(C.nStr[1], 4);
    EXPECT_EQ(C.ntArc, 12);
    EXPECT_EQ(C.ntStr, 12);
    EXPECT_EQ(C.mxArc, 8);
    EXPECT_EQ(C.mxStr, 8);
    EXPECT_EQ(C.Ogz[0].nCrv, 2);
    EXPECT_EQ(C.Ogz[1].nCrv, 1);
    EXPECT_EQ(C.nLev, 2);
    EXPECT_NE(out.find("CVPPYRBON: ctArc 12, ctStr 12\n"), std::string::npos) << out;
    // Arc 0 of level 0: key pixels (19, 10), (10, 19), (10, 10).
    EXPECT_FLOAT_EQ(C.AArc[0].RGB.R[0], 39.0f / 765);
    EXPECT_FLOAT_EQ(C.AArc[0].RGB.G[0], 39.0f / 765);
    EXPECT_FLOAT_EQ(C.AArc[0].RGB.B[0], 21.0f / 765);
    const attStr& s = C.AStr[0];
    // Red was set to the row, so a straight's red sum is the sum of its three key rows.
    EXPECT_FLOAT_EQ(s.RGB.R[0], (float)(s.Pts.P1[0] + s.Pts.P2[0] + s.Pts.P3[0]) / 765);
    EXPECT_FLOAT_EQ(s.RGB.B[0], 21.0f / 765);
    // The caller's workbench is not touched (the driver works on a copy).
    EXPECT_EQ(W.szV, 0);
    d_CVPspc(C);
}

TEST_F(CvpLevel, PyramidDriverRefusesMoreLevelsThanAllocated) {
    dimImgSpc D = cvpt::Dim(2, 64, 64);
    spcBON B;
    B.nAllLev = 2;
    spcCVP C;
    m_CVPspc(&C, cvpt::Dim(1, 64, 64));
    imgSPC I;
    // D asks for 2 levels but C was allocated for 1, so the driver stops with code 1.
    EXPECT_STOP(CVPPYRBON(I, D, &B, W, P, &C), 1, "CVPPYRBON: 2 levels, the spaces hold 1 and 2");
    d_CVPspc(C);
}

// ---- smoothness ----
class Smooth : public cvpt::Quiet {
  protected:
    void SetUp() override {
        cvpt::Quiet::SetUp();
        m_ArcAtt(&A, 8);
        m_StrAtt(&S, 8);
        i_ArcZhl(&A);
        i_StrZhl(&S);
    }
    void TearDown() override {
        d_StrAtt(S);
        d_ArcAtt(A);
    }
    // Arc and Str each append one row with first pixel f, pixel count m and boundary b. No other
    // column is set.
    void Arc(int f, int m, int b) {
        int i = A.ntArc++;
        A.Org.IxPx[i] = f;
        A.Org.Npx[i] = m;
        A.Org.IxBon[i] = b;
    }
    void Str(int f, int m, int b) {
        int i = S.ntStr++;
        S.Org.IxPx[i] = f;
        S.Org.Npx[i] = m;
        S.Org.IxBon[i] = b;
    }
    attArc A;
    attStr S;
};

TEST_F(Smooth, ArcsReadTheirStepsAndSplitAtTheBoundaryStart) {
    cvpl::Level L(64, 64);
    // Spans of 20, 30 and 10 give boundaries 0 .. 19, 20 .. 49 and 50 .. 59. Arc 0 runs 10 pixels
    // from 46, past 49, so it reads 46 .. 49 and then 20 .. 25. Its value is the mean of the two
    // parts, (1 + 0.5) / 2.
    cvpl::Spans(&L.B, {20, 30, 10});  // boundary 1: 20 .. 49
    cvpl::Walk K(100);
    K.Sym5(0, 100, 4);
    K.Sym5(46, 4, 0);  // part A of the wrapping arc: share 1
    K.Sym5(20, 3, 1);  // part B (20 .. 25): three of six
    K.Sym5(23, 3, 3);
    K.Sym5(30, 10, 0);
    Arc(46, 10, 1);  // 4 before the end: 4 codes, then 6 from 20
    Arc(30, 10, 1);  // inside: codes 30 .. 39
    Arc(27, 4, 1);   // codes 27 .. 30: one 0 of four
    Arc(40, 10, 1);  // last step onto the boundary's first pixel: codes 40 .. 49
    // This runs after the arcs are added but before f_DscSmo. Codes 40 .. 45 join 46 .. 49,
    // already set, so arc 3 reads ten codes of one value.
    K.Sym5(40, 6, 0);
    f_DscSmo(L.B, K.W, A.Org, A.ntArc, A.Smo.Val);
    EXPECT_FLOAT_EQ(A.Smo.Val[0], (1.0f + 0.5f) / 2);
    EXPECT_FLOAT_EQ(A.Smo.Val[1], 1.0f);
    EXPECT_FLOAT_EQ(A.Smo.Val[2], 0.25f);
    EXPECT_FLOAT_EQ(A.Smo.Val[3], 1.0f);  // not halved by an empty second part
}

TEST_F(Smooth, ArcsNeedAGeneratedWalk) {
    cvpl::Level L(64, 64);
    cvpl::Spans(&L.B, {20});
    cvpl::Walk K(20);
    // With bGenerated at 0, f_DscSmo aborts with a message pointing to the walk.
    K.W.Sgnt.bGenerated = 0;
    EXPECT_ABORT(f_DscSmo(L.B, K.W, A.Org, 0, A.Smo.Val),
                 "f_DscSmo. WLK was not run. See B_CURVE/Walk/Space/WlkPyr");
}

TEST_F(Smooth, StraightsLeaveOutTwoCodesAtEachEnd) {
    cvpl::Level L(64, 64);
    // The boundaries are 0 .. 75 and 76 .. 151. A straight of m pixels reads m − 4 codes, two
    // dropped at each end, so the 5-pixel straight from 5 reads only code 7.
    cvpl::Spans(&L.B, {76, 76});
    cvpl::Walk K(200);
    K.Sym5(0, 200, 4);
    K.Sym5(7, 1, 1);      // the middle code of the 5-pixel straight 5 .. 9
    Str(5, 5, 0);
    K.Sym5(76 + 57, 19, 0);  // 19 pixels from position 57: ends on the last pixel
    Str(76 + 57, 19, 1);
    // Through the start of boundary 0: A = 72 .. 75, B = 0 .. 3.
    K.Sym5(70, 6, 0);
    K.Sym5(0, 6, 3);
    Str(70, 12, 0);
    Str(75, 4, 0);  // part A of -1 codes reads nothing; part B 4 - 1 - 2 = 1 code
    K.Sym5(30, 10, 1);
    Str(30, 10, 0);
    f_StrSmo(L.B, K.W, &S);
    EXPECT_FLOAT_EQ(S.Smo[0], 1.0f);
    EXPECT_FLOAT_EQ(S.Smo[1], 1.0f);  // 0.5 if it were taken as wrapping
    EXPECT_FLOAT_EQ(S.Smo[2], 0.5f);
    EXPECT_FLOAT_EQ(S.Smo[3], 0.0f);  // code 0 is 3
    EXPECT_FLOAT_EQ(S.Smo[4], 1.0f);
}

TEST_F(Smooth, PyramidNeedsTheWalkAndMarksEvenEmptyLevelsSmoothed) {
    dimImgSpc D = cvpt::Dim(2, 32, 32);
    spcCVP C;
    m_CVPspc(&C, D);
    spcBON B;
    spcWLKDSC Wk;
    // The pass aborts while bWalked is 0. Once both walks are flagged generated, the empty stores
    // are still passed through and bSmo is set.
    EXPECT_ABORT(CVPPYRSMO(Wk, B, D, &C), "CVPPYRSMO: WLKpyr.bWalked=0");
    Wk.bWalked = 1;
    Wk.Wlk[0].Sgnt.bGenerated = 1;
    Wk.Wlk[1].Sgnt.bGenerated = 1;
    for (int l = 0; l < 2; ++l) {
        i_ArcZhl(&C.AArc[l]);
        i_StrZhl(&C.AStr[l]);
    }
    CVPPYRSMO(Wk, B, D, &C);
    EXPECT_EQ(C.bSmo, 1);
    d_CVPspc(C);
}

TEST_F(Smooth, PyramidSmoothsArcsAndStraightsOfEveryLevel) {
    dimImgSpc D = cvpt::Dim(1, 32, 32);
    spcCVP C;
    m_CVPspc(&C, D);
    cvpl::Level L(32, 32);
    cvpl::Spans(&L.B, {40});
    cvpl::Walk K(40);
    K.Sym5(0, 40, 0);
    K.Sym5(10, 5, 2);
    spcBON B;
    B.Bon[0] = L.B;
    spcWLKDSC Wk;
    Wk.bWalked = 1;
    Wk.Wlk[0] = K.W;
    i_ArcZhl(&C.AArc[0]);
    i_StrZhl(&C.AStr[0]);
    // The arc reads codes 10 .. 19. The 8-pixel straight from 8 loses two codes at each end and
    // reads 10 .. 13.
    C.AArc[0].ntArc = 1;
    C.AArc[0].Org.IxPx[0] = 10;
    C.AArc[0].Org.Npx[0] = 10;  // five of ten codes are 2
    C.AStr[0].ntStr = 1;
    C.AStr[0].Org.IxPx[0] = 8;
    C.AStr[0].Org.Npx[0] = 8;   // codes 10 .. 13: all 2
    CVPPYRSMO(Wk, B, D, &C);
    EXPECT_FLOAT_EQ(C.AArc[0].Smo.Val[0], 0.5f);
    EXPECT_FLOAT_EQ(C.AStr[0].Smo[0], 0.0f);
    d_CVPspc(C);
}

// ---- utilities ----
TEST(CvpUtil, InsideCurvesRsgRowsAndCandidatePicture) {
    cvpl::Level L(16, 16);
    cvpl::Spans(&L.B, {10, 10, 10, 10});
    // Four boundaries of 10 pixels each, and rows of O for curves 0, 1 and 2. f_CvpIdfIns keeps 2
    // of the 3, leaving out boundary 1, whose BordVal was set to 3.
    L.B.BordVal[1] = 3;
    L.B.BordVal[3] = 200;
    for (int b = 0; b < 4; ++b) L.B.IxRsg[b] = (int16_t)(10 * b - 1);
    cvpOgz O;
    m_CvpOgz(&O, 4);
    O.nCrv = 3;
    O.ixBon[0] = 0;
    O.ixBon[1] = 1;
    O.ixBon[2] = 2;
    ixsArr out;
    m_IxsArr(&out, 4);
    bDISP = 3;
    std::string txt = kt::CaptureStdout([&] { f_CvpIdfIns(O, L.B, &out); });
    bDISP = 0;
    EXPECT_EQ(txt, "f_CvpIdfIns   2/   3 [0.667].\n");
    ASSERT_EQ(out.nEnt, 2);
    EXPECT_EQ(out.Ix[0], 0);
    EXPECT_EQ(out.Ix[1], 2);
    ixsArr one;
    m_IxsArr(&one, 1);
    // A one-entry list can't take the 2 kept curves, so the call stops with code 1.
    EXPECT_STOP(f_CvpIdfIns(O, L.B, &one), 1, "f_CvpIdfIns");

    // IxRsg was set to 10b − 1, so the rows for boundaries 0, 1 and 2 read −1, 9 and 19.
    up_CrvPrtIxRsg(L.B, &O);
    EXPECT_EQ(O.ixRsg[0], -1);
    EXPECT_EQ(O.ixRsg[1], 9);
    EXPECT_EQ(O.ixRsg[2], 19);

    bufArcDet D;
    m_ArcDet(&D, 2);
    D.nArc = 2;
    D.Ix[0] = 1;
    D.Karc[0] = 0.70711f;
    D.Ix[1] = 2;
    D.Karc[1] = 0.25f;
    int16_t R[3] = {0, 2, 3}, C[3] = {0, 5, 1};
    std::vector<uint8_t> map(16 * 16);
    // Each arc marks the pixel its Ix picks from R and C: Ix 1 gives (2, 5) and Ix 2 gives (3, 1).
    // Both values agree with 90 + 10 × Karc rounded: 97.07 gives 97 and 92.5 gives 93.
    u_ArcDet2BW(R, C, D, map.data(), 16);
    EXPECT_EQ(map[2 * 16 + 5], 97);
    EXPECT_EQ(map[3 * 16 + 1], 93);  // 2.5 rounds away from zero
    // Pixel (0, 0) is entry 0 of R and C but no arc's Ix, so it stays 0.
    EXPECT_EQ(map[0], 0);
    d_ArcDet(D);
    d_IxsArr(one);
    d_IxsArr(out);
    d_CvpOgz(O);
}

}  // namespace
