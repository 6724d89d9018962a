/*
 * Tests for the contour attribute routines. f_CntGeoBas turns pixel chains from a crvPix store
 * into one row per contour (length, chord, straightness, orientation, code, points, position), and
 * f_CntGeoShort codes chains of one to three pixels. f_CntCrm and the statistics functions add
 * colour, grey and contrast values and summaries. The level test runs CONT1det, CONT1trc, CONT1geo
 * and CONT1crm in that order, from grey and range maps to attributes. The helper structs build
 * stores and attribute buffers and keep the display flags off while they live.
 */
#include "A_CONT/Proc/CntGeoShort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "testutil/TestUtil.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;  // (row, column) in chain order

// Saves both display flags, zeroes them, and restores the saved values when destroyed, so only
// output a test turns on itself reaches stdout.
struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

// A chain store holding the given curves of a level with `cols` columns.
struct Store {
    // Declared before C, so the flags are already off when m_CrvPix runs and still off when the
    // destructor calls d_CrvPix.
    Quiet q;
    crvPix C;
    Store(const std::vector<Pixels>& curves, int rows, int cols) {
        // Capacity is the total pixel count plus one; curves of 5, 3, 2 and 3 pixels give 14.
        int n = 1;
        for (const Pixels& p : curves) n += (int)p.size();
        m_CrvPix(&C, n);
        C.szM[0] = rows, C.szM[1] = cols;
        int at = 0;
        C.nCrv = (int)curves.size();
        for (size_t k = 0; k < curves.size(); k++) {
            // Curves lie back to back in Ix, and Anf[k] is where curve k starts.
            C.Anf[k] = at;
            C.Npx[k] = (int)curves[k].size();
            // A pixel is stored as row * cols + column, so (2, 3) with 20 columns becomes 43.
            for (auto rc : curves[k]) C.Ix[at++] = rc.first * cols + rc.second;
        }
    }
    ~Store() { d_CrvPix(C); }
};

struct Att {
    Quiet q;
    attCnt A;
    explicit Att(int n) { m_CntAtt(&A, n); }
    ~Att() { d_CntAtt(A); }
};

// All other fields keep their defaults. Curves with fewer than n pixels get no contour row.
prmCntXtr MinNpx(int n) {
    prmCntXtr P;
    P.minNpx = n;
    return P;
}

}  // namespace

// ---- geometry of one type ----
TEST(ContourGeometry, HorizontalDiagonalAndVerticalCurves) {
    // Sizes are {rows, columns}.
    const int sz[2] = {10, 20};
    Store S({{{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}},
             {{1, 1}, {2, 2}, {3, 3}},
             {{1, 7}, {2, 7}},
             {{8, 1}, {7, 2}, {6, 3}}},
            sz[0], sz[1]);
    Att T(8);
    f_CntGeoBas(S.C, sz, &T.A, MinNpx(2), "Rdg");
    const attCnt& A = T.A;
    ASSERT_EQ(A.nCnt, 4);
    EXPECT_EQ(A.Pos.nPos, 4);

    // Five horizontal pixels.
    EXPECT_FLOAT_EQ(A.Len[0], 4);
    // The chord is the straight distance from the first pixel to the last, (2,1) to (2,5).
    EXPECT_FLOAT_EQ(A.Chd[0], 4);
    EXPECT_FLOAT_EQ(A.Str[0], 1);
    EXPECT_FLOAT_EQ(A.Ori[0], 0);
    EXPECT_EQ(A.cod[0], 0);
    // The expected value is tanh(4 / 10).
    EXPECT_FLOAT_EQ(A.Les[0], tanhf(4.0f / 10.0f));
    const float pts0[8] = {2, 1, 2, 5, 2, 3, 2, 3};  // first, last, middle (the third), midpoint
    const float* got0[4] = {A.Pts.P1, A.Pts.P2, A.Pts.P3, A.Pts.P4};
    for (int q = 0; q < 4; q++) {
        EXPECT_FLOAT_EQ(got0[q][0], pts0[2 * q]) << q;
        EXPECT_FLOAT_EQ(got0[q][1], pts0[2 * q + 1]) << q;
    }
    // The position uses the midpoint (2,3), scaled as row / (rows - 1 + 0.001) and column /
    // (columns - 1 + 0.001).
    EXPECT_FLOAT_EQ(A.Pos.V[0], 2.0f / 9.001f);
    EXPECT_FLOAT_EQ(A.Pos.H[0], 3.0f / 19.001f);

    // Three diagonal pixels, upper left to lower right: a diagonal step counts 1.4142.
    EXPECT_NEAR(A.Len[1], 2.8284f, 1e-6);
    EXPECT_NEAR(A.Chd[1], 2.828427f, 1e-6);
    EXPECT_GT(A.Str[1], 1.0f);
    EXPECT_NEAR(A.Str[1], 1.00001f, 1e-5);
    EXPECT_NEAR(A.Ori[1], 0.785398f, 1e-6);
    EXPECT_EQ(A.cod[1], 8);

    // Two vertical pixels.
    EXPECT_FLOAT_EQ(A.Len[2], 1);
    // A vertical curve gets atanf(99999), not exactly pi/2.
    EXPECT_FLOAT_EQ(A.Ori[2], atanf(99999.0f));
    EXPECT_EQ(A.cod[2], 2);

    // Lower left to upper right: first row minus last row is positive, columns negative.
    EXPECT_NEAR(A.Ori[3], -0.785398f, 1e-6);
    EXPECT_EQ(A.cod[3], 9);

    for (int k = 0; k < 4; k++) EXPECT_EQ(A.ixCrv[k], k);
    EXPECT_FLOAT_EQ(A.mxLen, 4);
    // mxStr is the largest straightness, which here belongs to the diagonal curve.
    EXPECT_NEAR(A.mxStr, A.Str[1], 1e-7);
}

TEST(ContourGeometry, OnePixelRowsOnlyWithMinNpxOne) {
    const int sz[2] = {8, 8};
    Store S({{{3, 4}}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {{6, 6}}}, sz[0], sz[1]);
    {
        Att T(4);
        // With minNpx 2 only the four-pixel curve gets a row, and ixCrv records that it is source
        // curve 1.
        f_CntGeoBas(S.C, sz, &T.A, MinNpx(2), "Riv");
        ASSERT_EQ(T.A.nCnt, 1);
        EXPECT_EQ(T.A.ixCrv[0], 1);
        EXPECT_FLOAT_EQ(T.A.Len[0], 3);
    }
    Att T(4);
    // With minNpx 1 the single pixels get rows too: length 0.5, chord 0, straightness 0, NaN
    // orientation, code 0, and every point on the pixel itself.
    f_CntGeoBas(S.C, sz, &T.A, MinNpx(1), "Riv");
    ASSERT_EQ(T.A.nCnt, 3);
    for (int k : {0, 2}) {
        EXPECT_FLOAT_EQ(T.A.Len[k], 0.5f);
        EXPECT_FLOAT_EQ(T.A.Chd[k], 0);
        EXPECT_FLOAT_EQ(T.A.Str[k], 0);
        EXPECT_TRUE(std::isnan(T.A.Ori[k]));
        EXPECT_EQ(T.A.cod[k], 0);
        EXPECT_FLOAT_EQ(T.A.Pts.P3[2 * k], T.A.Pts.P1[2 * k]);
        EXPECT_FLOAT_EQ(T.A.Pts.P2[2 * k + 1], T.A.Pts.P1[2 * k + 1]);
    }
    EXPECT_FLOAT_EQ(T.A.Pts.P1[0], 3);
    EXPECT_FLOAT_EQ(T.A.Pts.P1[1], 4);
    EXPECT_EQ(T.A.Pos.nPos, 3);

    // Level 3 makes f_CntGeoBas print one summary line. Here cPx1 shows 2, matching the two
    // one-pixel curves.
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { f_CntGeoBas(S.C, sz, &T.A, MinNpx(1), "Riv"); });
    bDISP = 0;
    EXPECT_EQ(out, "f_CntGeoBas Riv\t[    3] mxLen   3.0  mxStr 1.0, nCnt   3 [1.00] [cPx1=  2]\n");
}

TEST(ContourGeometry, FullRecordKeepsItsRowsAndTheLevelWarnsOnce) {
    // Three two-pixel curves and a one-pixel one (below minNpx 2, so it needs no row).
    crvRRE1lv C;
    C.szLev[0] = C.szLev[1] = 8;
    Store R({{{1, 1}, {1, 2}}, {{3, 3}}, {{3, 1}, {3, 2}}, {{5, 1}, {5, 2}}}, 8, 8);
    Store E({}, 8, 8);
    // Ridge and river read the same store, and edge reads an empty one.
    C.CrvRdg = C.CrvRiv = C.CrvEdg = R.C;
    C.CrvEdg = E.C;
    struct Case {
        int rdg, riv;  // capacities
        int nRdg, nRiv;
        const char* out;
    };
    // Capacities 3,3 hold all three two-pixel curves. A river capacity of 2 keeps the first two
    // and prints one warning naming river. With both types full, a single line names both.
    const Case cases[] = {
        {3, 3, 3, 3, ""},
        {3, 2, 3, 2,
         "WWWWWWWWWWWWWWarning: CONT1geo: contour store of the level full (river); the "
         "contours it holds are kept.\n"},
        {1, 0, 1, 0,
         "WWWWWWWWWWWWWWarning: CONT1geo: contour store of the level full (ridge, river); the "
         "contours it holds are kept.\n"},
    };
    for (const Case& k : cases) {
        // The trace encodes the two capacities, for example 32.
        SCOPED_TRACE(k.rdg * 10 + k.riv);
        Att rdg(k.rdg), riv(k.riv), edg(1);
        zegRRE Z{&rdg.A, &riv.A, &edg.A};
        std::string out = kt::CaptureStdout([&] { CONT1geo(C, Z, MinNpx(2)); });
        EXPECT_EQ(out, k.out);
        EXPECT_EQ(rdg.A.nCnt, k.nRdg);
        EXPECT_EQ(riv.A.nCnt, k.nRiv);
        EXPECT_EQ(riv.A.Pos.nPos, k.nRiv);
        EXPECT_EQ(edg.A.nCnt, 0);
        // The rows kept are the first curves in order.
        if (k.nRiv >= 2) {
            // The second river row comes from curve 2, because the one-pixel curve 1 is skipped.
            EXPECT_EQ(riv.A.ixCrv[1], 2);
            EXPECT_FLOAT_EQ(riv.A.Pts.P1[2], 3);
        }
        if (k.nRdg >= 1) {
            EXPECT_EQ(rdg.A.ixCrv[0], 0);
        }
    }
}

// ---- short curves ----
TEST(ContourShortCode, AllThirteenCodes) {
    const int cols = 10;
    struct Case {
        Pixels px;
        int cod;
        float len, ori, polR, polC;
    };
    const float nan = NAN;
    // Fields are the chain, its expected code, length, orientation and pole. For two pixels the
    // pole is their midpoint, and for three it is the middle pixel. Reversing a chain keeps its
    // code. A diagonal step counts 1.4 for two pixels; three-pixel chains count 2.82 for two
    // diagonal steps and 2.41 for a bend.
    const std::vector<Case> cases = {
        {{{4, 5}}, 1, 0, nan, 4, 5},
        {{{2, 3}, {3, 3}}, 2, 1, 1.5708f, 2.5f, 3},
        {{{2, 4}, {3, 3}}, 3, 1.4f, 0.7854f, 2.5f, 3.5f},
        {{{2, 3}, {2, 4}}, 4, 1, 0, 2, 3.5f},
        {{{3, 4}, {2, 3}}, 5, 1.4f, -0.7854f, 2.5f, 3.5f},
        {{{2, 1}, {2, 2}, {2, 3}}, 6, 2, ANGORIQ[4], 2, 2},
        {{{1, 2}, {2, 2}, {3, 2}}, 7, 2, ANGORIQ[0], 2, 2},
        {{{1, 1}, {2, 2}, {3, 3}}, 8, 2.82f, ANGORIQ[2], 2, 2},
        {{{3, 3}, {2, 2}, {1, 1}}, 8, 2.82f, ANGORIQ[2], 2, 2},  // the last pixel is upper left
        {{{1, 3}, {2, 2}, {3, 1}}, 9, 2.82f, ANGORIQ[6], 2, 2},
        {{{1, 1}, {2, 2}, {3, 2}}, 10, 2.41f, ANGORIQ[1], 2, 2},
        {{{3, 3}, {2, 2}, {1, 2}}, 10, 2.41f, ANGORIQ[1], 2, 2},  // first lower right
        {{{1, 3}, {2, 2}, {3, 2}}, 11, 2.41f, ANGORIQ[7], 2, 2},
        {{{1, 3}, {2, 2}, {2, 1}}, 12, 2.41f, ANGORIQ[3], 2, 2},
        {{{3, 1}, {2, 2}, {2, 3}}, 12, 2.41f, ANGORIQ[3], 2, 2},  // first lower left
        {{{1, 1}, {2, 2}, {2, 3}}, 13, 2.41f, ANGORIQ[5], 2, 2},
        {{{2, 1}, {2, 2}, {1, 3}}, 13, 2.41f, ANGORIQ[5], 2, 2},  // a bend within one row step
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("code " + std::to_string(k.cod));
        int16_t R[3] = {}, C[3] = {};
        std::vector<int> ix;
        for (auto rc : k.px) ix.push_back(rc.first * cols + rc.second);
        // For a single pixel the test fills the row and column buffers itself before the call.
        if (k.px.size() == 1) R[0] = (int16_t)k.px[0].first, C[0] = (int16_t)k.px[0].second;
        crvAbsh V;
        V.R = R, V.C = C, V.nPx = (int)k.px.size(), V.szM[0] = 8, V.szM[1] = cols;
        bufCntShort B;
        f_CntGeoShort(V, ix.data(), &B);
        EXPECT_EQ(B.cod, k.cod);
        EXPECT_FLOAT_EQ(B.len, k.len);
        if (std::isnan(k.ori))
            EXPECT_TRUE(std::isnan(B.ori));
        else
            EXPECT_FLOAT_EQ(B.ori, k.ori);
        EXPECT_FLOAT_EQ(B.polR, k.polR);
        EXPECT_FLOAT_EQ(B.polC, k.polC);
        // For two pixels, f_CntGeoShort derives the rows and columns from the indices and writes
        // them into the buffers.
        if (k.px.size() == 2)  // two pixels: rows and columns written into the view's buffers
            for (int j = 0; j < 2; j++) {
                EXPECT_EQ(R[j], k.px[j].first);
                EXPECT_EQ(C[j], k.px[j].second);
            }
    }
}

TEST(ContourShortCode, ImpossibleInputsStop) {
    int16_t R[4] = {}, C[4] = {};
    crvAbsh V;
    V.R = R, V.C = C, V.szM[0] = 8, V.szM[1] = 10;
    bufCntShort B;
    // With 10 columns, neighbouring indices differ by 1, 9, 10 or 11. A difference of 5 is not a
    // step, so the call stops with status 1.
    const int apart[2] = {12, 17};
    V.nPx = 2;
    EXPECT_STOP(f_CntGeoShort(V, apart, &B), 1, "\\[f_CntGeoShort: df=5\\. unm\xF6glich\\.");
    // Four pixels are beyond the coded range and also stop.
    const int four[4] = {11, 12, 13, 14};
    V.nPx = 4;
    EXPECT_STOP(f_CntGeoShort(V, four, &B), 1, "f_CntGeoShort: nPx=4 not implemented\\.");
}

// ---- colour and contrast ----
TEST(ContourColour, MeansOfTheCurvePixels) {
    const int sz[2] = {4, 4};
    // Curve 0 covers white pixels with range 51. Curve 1 covers a red pixel with range 255 and a
    // blue one with range 0.
    Store S({{{1, 1}, {1, 2}}, {{2, 1}, {2, 2}}}, sz[0], sz[1]);
    std::vector<uint8_t> rgb(48, 0), range(16, 0);
    for (int c : {1, 2}) {
        // Three bytes per pixel; row 1, column c of a 4-column map is pixel 4 + c.
        uint8_t* p = &rgb[3 * (4 + c)];
        p[0] = p[1] = p[2] = 255;  // white
        range[4 + c] = 51;
    }
    uint8_t* red = &rgb[3 * 9];
    red[0] = 255;
    uint8_t* blue = &rgb[3 * 10];
    blue[2] = 255;
    range[9] = 255;
    Att T(2);
    f_CntGeoBas(S.C, sz, &T.A, MinNpx(2), "Edg");
    f_CntCrm(rgb.data(), range.data(), S.C, &T.A);
    const attCnt& A = T.A;
    EXPECT_NEAR(A.RGB.R[0], 1, 1e-6);
    EXPECT_NEAR(A.RGB.G[0], 1, 1e-6);
    EXPECT_NEAR(A.RGB.B[0], 1, 1e-6);
    EXPECT_NEAR(A.Gry[0], 1, 1e-6);
    // Contrast is the mean range divided by 255, so 51 / 255 = 0.2 here and (255 + 0) / 2 / 255 =
    // 0.5 for curve 1.
    EXPECT_NEAR(A.Ctr[0], 0.2f, 1e-6);
    EXPECT_NEAR(A.RGB.R[1], 0.5f, 1e-6);
    EXPECT_NEAR(A.RGB.G[1], 0, 1e-6);
    EXPECT_NEAR(A.RGB.B[1], 0.5f, 1e-6);
    // Grey averages the red weight 0.299 and the blue weight 0.114.
    EXPECT_NEAR(A.Gry[1], (0.299f + 0.114f) / 2, 1e-6);
    EXPECT_NEAR(A.Ctr[1], 0.5f, 1e-6);
}

TEST(ContourColour, SummaryValues) {
    Att T(2);
    attCnt& A = T.A;
    A.nCnt = 2;
    A.Len[0] = 2, A.Len[1] = 4;
    A.Gry[0] = 0.2f, A.Gry[1] = 0.8f;
    A.Ctr[0] = 0.5f, A.Ctr[1] = 0.2f;
    f_CntStsGryCtr(&A);
    EXPECT_FLOAT_EQ(A.menLen, 3);
    EXPECT_FLOAT_EQ(A.menGry, 0.5f);
    // The length-weighted mean is (2 * 0.2 + 4 * 0.8) / 6 = 0.6. The deviation is 0.3, since both
    // greys lie 0.3 from their mean of 0.5.
    EXPECT_NEAR(A.mnwGry, 0.6f, 1e-6);
    EXPECT_NEAR(A.devGry, 0.3f, 1e-6);
    EXPECT_NEAR(A.menCtr, 0.35f, 1e-6);
    // (2 * 0.5 + 4 * 0.2) / 6 = 0.3.
    EXPECT_NEAR(A.mnwCtr, 0.3f, 1e-6);
    EXPECT_NEAR(A.VbyCtr.dev, 0.15f, 1e-6);  // (0.2 + 0.1) / 2

    Att E(1);
    E.A.nCnt = 0;
    // With no contours every summary is NaN.
    f_CntStsGryCtr(&E.A);
    EXPECT_TRUE(std::isnan(E.A.menLen));
    EXPECT_TRUE(std::isnan(E.A.mnwGry));
    EXPECT_TRUE(std::isnan(E.A.devGry));
}

TEST(ContourColour, ContrastStatistics) {
    Att T(3);
    attCnt& A = T.A;
    A.nCnt = 2;
    A.Ctr[0] = 0.2f, A.Ctr[1] = 0.6f;
    f_CntCtrAly(&A);
    EXPECT_NEAR(A.VbyCtr.men, 0.4f, 1e-6);
    EXPECT_NEAR(A.VbyCtr.dev, 0.2f, 1e-6);
    // For contrasts 0.2 and 0.6: mean 0.4, deviation 0.2, low value 0.3.
    EXPECT_NEAR(A.VbyCtr.low, 0.3f, 1e-6);

    // One contour: only the low value, set to 0.
    A.nCnt = 1;
    A.VbyCtr.men = 7, A.VbyCtr.dev = 8, A.VbyCtr.low = 9;
    f_CntCtrAly(&A);
    EXPECT_EQ(A.VbyCtr.low, 0);
    EXPECT_EQ(A.VbyCtr.men, 7);
    EXPECT_EQ(A.VbyCtr.dev, 8);
}

TEST(ContourColour, Ctr5IsNotAvailable) {
    crvPix C;
    attCnt A;
    // Called with a default store and a null map, it stops with status 1 whatever it is given.
    EXPECT_STOP(f_CntCtr5(C, nullptr, &A), 1, "f_CntCtr5 \\(CntGeo\\)\\. revise with IxOrg\\.exitted\\.");
}

// ---- one level from maps to contours ----
TEST(ContourLevel, LineBecomesOneRidgeContour) {
    Quiet q;
    const int sz[2] = {9, 12};
    std::vector<uint8_t> grey(108, 20), range(108, 0), rgb(3 * 108, 20);
    // Row 4 is a bright grey line (200 on 20), with range 180 on rows 3 to 5.
    for (int c = 0; c < 12; c++) {
        grey[4 * 12 + c] = 200;
        for (int k = 0; k < 3; k++) rgb[3 * (4 * 12 + c) + k] = (uint8_t)(k == 0 ? 250 : 200);
    }
    for (int r = 3; r <= 5; r++)
        for (int c = 0; c < 12; c++) range[r * 12 + c] = 180;
    wkbRREDtx W;
    m_RREDtxWkb(&W, 108);
    prmCntDet P;
    P.minCtr = 0.05f;
    P.bCtrEdgRngOnly = 1;
    CONT1det(grey.data(), range.data(), sz, &W, P);
    crvRRE1lv C;
    C.prpOfPix = 0.5f;
    m_RREcrv(&C, 108);
    // Tracing must follow detection, since it reads the detection workbench W.
    CONT1trc(&W, sz, &C, MinNpx(2));
    attRRE R;
    m_RREatt(&R, 10);
    zegRRE Z;
    // Z is set up from the attribute set R, which is then checked after CONT1geo and CONT1crm
    // write through Z.
    i_RREzeigFromSet(&Z, &R);
    CONT1geo(C, Z, MinNpx(2));
    CONT1crm(rgb.data(), range.data(), C, Z);
    ASSERT_EQ(R.Rdg.nCnt, 1);
    EXPECT_EQ(R.Riv.nCnt, 0);
    // The traced ridge covers columns 1 to 10: ten pixels, nine horizontal steps.
    EXPECT_FLOAT_EQ(R.Rdg.Len[0], 9);
    EXPECT_FLOAT_EQ(R.Rdg.Ori[0], 0);
    EXPECT_FLOAT_EQ(R.Rdg.Pts.P3[1], 6);  // pixel 5 of the ten (columns 1..10)
    EXPECT_NEAR(R.Rdg.RGB.R[0], 250.0f / 255, 1e-6);
    EXPECT_NEAR(R.Rdg.Ctr[0], 180.0f / 255, 1e-6);
    EXPECT_FLOAT_EQ(R.Rdg.menLen, 9);
    EXPECT_NEAR(R.Rdg.mnwGry, R.Rdg.Gry[0], 1e-6);
    EXPECT_TRUE(std::isnan(R.Riv.menLen));  // empty type: NaN summaries
    // Freed in reverse order of allocation.
    d_RREatt(R);
    d_RREcrv(C);
    d_RREDtxWkb(W);
}
