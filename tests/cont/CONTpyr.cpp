/*
 * Runs the contour pyramid detector CONTPYR, its curve-only variant CCRVPYR and the single-level
 * CONT1LEV on a synthetic two-level image. It checks contour counts, lengths, the pixel-count
 * histogram and the per-level maxima. TwoLevels owns the pixel buffers and points imgSPC at them,
 * and Spaces allocates the workbench, curve space and contour pyramid in that order and frees them
 * in reverse, so each test builds the image first and then the spaces from its dimensions. Refusal
 * tests hand in a missing map, unallocated outputs or an allocation with fewer levels than the
 * image. The last test checks the per-type totals and the count printer on hand-set counts.
 */
#include "A_CONT/Space/CONTpyr.h"

#include <gtest/gtest.h>

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Saves both display flags at construction and restores them at scope end.
struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

// Two levels: 12 x 12 with a bright horizontal run of six pixels on row 5 and
// a flat range map of 50 (a candidate's value is its range; 0 would mark it
// removed, so a zero map yields nothing); 6 x 6 flat.
struct TwoLevels {
    dimImgSpc D;
    imgSPC I;
    std::vector<uint8_t> rgb[2], gry[2], rng[2];
    TwoLevels() {
        D.nLev = 2;
        D.typ = 1;
        const int side[2] = {12, 6};
        for (int l = 0; l < 2; l++) {
            D.szLev[l][0] = D.szLev[l][1] = side[l];
            D.nPix[l] = side[l] * side[l];
            gry[l].assign((size_t)D.nPix[l], 20);
            rng[l].assign((size_t)D.nPix[l], (uint8_t)(l == 0 ? 50 : 0));
            rgb[l].assign((size_t)D.nPix[l] * 3, 90);
            I.RGB[l] = rgb[l].data();
            I.Gry[l] = gry[l].data();
            I.Rng[l] = rng[l].data();
        }
        // nPixFll takes level 0's pixel count as the full-resolution size.
        D.nPixFll = D.nPix[0];
        I.nLev = 2;
        I.typ = 1;
        // Sets row 5, columns 3 to 8, of the level-0 grey map to 200; the index is 5 x 12 + c.
        for (int c = 3; c < 9; c++) gry[0][5 * 12 + c] = 200;
    }
};

struct Spaces {
    wkbRREDtx W;
    spcRRECrv C;
    spcRRE R;
    // D sizes the workbench from level 0, and Dalloc sizes the curve and contour spaces, so a test
    // can allocate fewer levels than the image has.
    Spaces(dimImgSpc D, dimImgSpc Dalloc) {
        m_RREDtxWkb(&W, D.nPix[0]);
        m_RRECRV(&C, Dalloc);
        m_RREPYR(&R, Dalloc, 0.5f);
    }
    ~Spaces() {
        d_RREPYR(R);
        d_RRECRV(C);
        d_RREDtxWkb(W);
    }
};

// Detection parameters shared by all tests; the extraction parameters are passed
// default-constructed.
prmCntDet Det() {
    prmCntDet P;
    P.minCtr = 0.05f;
    P.bCtrEdgRngOnly = 0;
    return P;
}

}  // namespace

TEST(ContourPyramid, RunOfSixOnLevelZeroFlatLevelOne) {
    Quiet q;
    TwoLevels T;
    Spaces S(T.D, T.D);
    // Level 1's histogram is preset to -7 so that any write by the detector becomes visible.
    for (int t = 0; t < 3; t++)
        for (int b = 0; b < 22; b++) S.C.LCrv[1].HstNpx[t][b] = -7;  // level 1 must stay untouched
    CONTPYR(T.I, &S.W, T.D, Det(), prmCntXtr(), &S.C, &S.R);
    EXPECT_EQ(S.R.Rdg.Ncnt[0], 1);
    EXPECT_EQ(S.R.Riv.Ncnt[0], 0);
    EXPECT_EQ(S.R.Edg.Ncnt[0], 0);
    for (const spcCNT* s : {&S.R.Rdg, &S.R.Riv, &S.R.Edg}) EXPECT_EQ(s->Ncnt[1], 0);
    // Six pixels in a row span five unit steps, hence a length of 5.
    EXPECT_FLOAT_EQ(S.R.Rdg.ACnt[0].Len[0], 5.0f);
    EXPECT_EQ(S.R.ntCnt, 1);
    EXPECT_EQ(S.R.Rdg.ntCnt, 1);
    EXPECT_EQ(S.R.Riv.ntCnt, 0);
    EXPECT_EQ(S.R.mxCnt, 1);
    EXPECT_EQ(S.R.mxCntLev[0], 1);
    EXPECT_EQ(S.R.mxCntLev[1], 0);
    EXPECT_FLOAT_EQ(S.R.mxLenLev[0], 5.0f);
    EXPECT_FLOAT_EQ(S.R.mxLenLev[1], 0.0f);
    EXPECT_EQ(S.R.MaxCtrRR[0], 50);
    EXPECT_EQ(S.R.MaxCtrRR[1], 0);
    EXPECT_EQ(S.R.MaxCtrEdg[0], 50);  // largest range value
    EXPECT_EQ(S.R.MaxCtrEdg[1], 0);
    // Level-0 histogram: one ridge curve of six pixels.
    EXPECT_EQ(S.C.LCrv[0].HstNpx[0][6], 1);
    int sum = 0;
    for (int b = 0; b < 22; b++) sum += S.C.LCrv[0].HstNpx[0][b] + S.C.LCrv[0].HstNpx[1][b];
    EXPECT_EQ(sum, 1);
    for (int t = 0; t < 3; t++)
        for (int b = 0; b < 22; b++) EXPECT_EQ(S.C.LCrv[1].HstNpx[t][b], -7);
    // Level counts are those of the allocation.
    EXPECT_EQ(S.R.nLev, 2);
}

TEST(ContourPyramid, RefusesMissingMapsRecordsAndShortAllocations) {
    Quiet q;
    TwoLevels T;
    // Missing maps and unallocated outputs abort, while a level-count mismatch stops with status
    // 1.
    EXPECT_ABORT(
        {
            T.I.Rng[0] = nullptr;
            Spaces S(T.D, T.D);
            CONTPYR(T.I, &S.W, T.D, Det(), prmCntXtr(), &S.C, &S.R);
        },
        "CONTPYR: IPrng\\[0\\]=NULL! IPrng not allocated\\?");
    EXPECT_ABORT(
        {
            Spaces S(T.D, T.D);
            spcRRE none;
            CONTPYR(T.I, &S.W, T.D, Det(), prmCntXtr(), &S.C, &none);
        },
        "CONTPYR: spcRRE not allocated");
    EXPECT_ABORT(
        {
            Spaces S(T.D, T.D);
            spcRRECrv none;
            CONTPYR(T.I, &S.W, T.D, Det(), prmCntXtr(), &none, &S.R);
        },
        "CONTPYR: spcRRECrv not allocated");
    // one allocates only one level for the two-level image.
    dimImgSpc one = T.D;
    one.nLev = 1;
    EXPECT_STOP(
        {
            Spaces S(T.D, one);
            CONTPYR(T.I, &S.W, T.D, Det(), prmCntXtr(), &S.C, &S.R);
        },
        1, "CONTPYR: 2 levels but spcRRE allocated for 1");
}

TEST(ContourPyramid, CurvesOnlyAndOneLevel) {
    Quiet q;
    TwoLevels T;
    Spaces S(T.D, T.D);
    CCRVPYR(T.I, &S.W, T.D, Det(), prmCntXtr(), &S.C);
    EXPECT_EQ(S.C.LCrv[0].CrvRdg.nCrv, 1);
    EXPECT_EQ(S.C.LCrv[0].CrvRdg.Npx[0], 6);
    EXPECT_EQ(S.C.LCrv[1].CrvRdg.nCrv, 0);

    imgMAPS M;
    M.RGB = T.rgb[0].data();
    M.Gry = T.gry[0].data();
    M.Rng = T.rng[0].data();
    M.szM[0] = M.szM[1] = 12;
    crvRRE1lv C;
    m_RREcrv(&C, 144);
    attRRE A;
    m_RREatt(&A, 144);
    // CONT1LEV works on the level-0 maps of 12 x 12, with curve and attribute records sized for
    // all 144 pixels.
    CONT1LEV(M, &S.W, &C, &A, Det(), prmCntXtr());
    EXPECT_EQ(A.Rdg.nCnt, 1);
    EXPECT_FLOAT_EQ(A.Rdg.Len[0], 5.0f);
    EXPECT_NEAR(A.Rdg.Gry[0], 90.0f / 255.0f, 1e-3);  // luminance of the RGB map
    EXPECT_EQ(A.Riv.nCnt, 0);
    d_RREatt(A);
    d_RREcrv(C);
}

TEST(ContourPyramid, TotalsAndCountPrinter) {
    spcRRE R;
    const int n[3][2] = {{3, 1}, {0, 7}, {2, 2}};
    spcCNT* T[3] = {&R.Rdg, &R.Riv, &R.Edg};
    for (int t = 0; t < 3; t++)
        for (int l = 0; l < 2; l++) T[t]->Ncnt[l] = n[t][l];
    // Totals per type sum over the levels: ridges 3 + 1 = 4, rivers 0 + 7 = 7, edges 2 + 2 = 4, 15
    // overall; mxCnt is 7 for these counts.
    f_CntSpcDscKt(&R, 2);
    EXPECT_EQ(R.Rdg.ntCnt, 4);
    EXPECT_EQ(R.Riv.ntCnt, 7);
    EXPECT_EQ(R.Edg.ntCnt, 4);
    EXPECT_EQ(R.ntCnt, 15);
    EXPECT_EQ(R.mxCnt, 7);
    // With zero levels the totals drop to 0, so each call recomputes rather than adding to earlier
    // totals.
    f_CntSpcDscKt(&R, 0);
    EXPECT_EQ(R.ntCnt, 0);
    EXPECT_EQ(R.mxCnt, 0);
    f_CntSpcDscKt(&R, 2);
    // Each printed row is one level with its ridge, river and edge counts.
    EXPECT_EQ(kt::CaptureStdout([&] { DispCntCountPyr(R, 2); }),
              "\tNcntLev\t   3    0    2\n\t   1    7    2\n");
}
