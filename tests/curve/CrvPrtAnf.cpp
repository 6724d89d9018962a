// Partition parameters: defaults, setters, printers; the workbench buffers.
#include <gtest/gtest.h>

#include "A_ANF/PPP/Disp.h"
#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "testutil/TestUtil.h"

// A freshly constructed parameter record and workbench are checked against their default values:
// every window, identification and character field, then the workbench's null index arrays and
// zero counts.
TEST(PartitionParams, DefaultsOfTheConstructedRecords) {
    prmCrvPartit P;
    EXPECT_FLOAT_EQ(P.Win.smlstPrp, 0.1f);
    EXPECT_FLOAT_EQ(P.Win.lrgstPrp, 0.25f);
    EXPECT_FLOAT_EQ(P.Win.lrgstAbs, -1);
    EXPECT_FLOAT_EQ(P.Idf.prpMinPix, 0.05f);
    EXPECT_FLOAT_EQ(P.Idf.prpMinCtr, 0.05f);
    EXPECT_FLOAT_EQ(P.Idf.strTolBow, 0.05f);
    EXPECT_EQ(P.Idf.bConsist, 0);
    EXPECT_EQ(P.Idf.minWinArc, 2);
    EXPECT_EQ(P.Idf.suppMode, csCVPsuppModeWide);
    EXPECT_EQ(P.Idf.suppWidthT, 2);
    EXPECT_FLOAT_EQ(P.Idf.suppWidthW, 0.33f);
    EXPECT_FLOAT_EQ(P.Idf.fctStopWin, 0.5f);
    EXPECT_EQ(P.Chr.bSkipEmpty, 1);
    EXPECT_FLOAT_EQ(P.Chr.minLenArc, 0.08f);
    EXPECT_FLOAT_EQ(P.Chr.strMinGer, 0.8f);
    EXPECT_EQ(P.Chr.inclBord, 0);
    EXPECT_EQ(P.Chr.bordMarg, 3);
    EXPECT_EQ(P.typSpc, CRVPRTSPCkrv);

    // The workbench starts with null arrays and zero counts; the buffer test below relies on this
    // when it passes a never-allocated workbench to d_CVPWKB.
    wkbCVP W;
    EXPECT_EQ(W.Arc.Ix, nullptr);
    EXPECT_EQ(W.Str.Ix, nullptr);
    EXPECT_EQ(W.Arc.nArc, 0);
    EXPECT_EQ(W.Str.nStr, 0);
    EXPECT_EQ(W.nWin, 0);
    EXPECT_EQ(W.NmPek[13], 0);
    EXPECT_EQ(W.crvCirc, 0);
}

TEST(PartitionParams, SuppressionModeStoresTheWidthOfItsMode) {
    prmCvpIdf P;
    // In mode 0 the passed width 2.7 is not stored: suppWidthW keeps 0.33. Mode 1 stores 0.45
    // there. suppWidthT stays at 2 in both modes.
    i_CVPsuppMode(&P, 0, 2.7f);
    EXPECT_EQ(P.suppMode, 0);
    EXPECT_EQ(P.suppWidthT, 2);
    EXPECT_FLOAT_EQ(P.suppWidthW, 0.33f);
    i_CVPsuppMode(&P, 1, 0.45f);
    EXPECT_EQ(P.suppMode, 1);
    EXPECT_EQ(P.suppWidthT, 2);
    EXPECT_FLOAT_EQ(P.suppWidthW, 0.45f);
}

TEST(PartitionParams, SettersChangeOnlyTheirFields) {
    prmCrvSpcWin W;
    prmCvpIdf I;
    prmCvpChar C;
    // Non-default values everywhere, so that a field the alternative set
    // must keep shows when it is overwritten.
    W.lrgstPrp = 0.2f;
    W.lrgstAbs = 77;
    I.prpMinPix = 0.11f;
    I.prpMinCtr = 0.12f;
    I.strTolBow = 0.13f;
    I.bConsist = 1;
    I.minWinArc = 5;
    I.suppMode = 0;
    I.suppWidthT = 9;
    C.bSkipEmpty = 0;
    C.strMinGer = 0.7f;
    C.bordMarg = 8;
    // i_CvpPlcRec rewrites smlstPrp, minWinArc, suppMode, suppWidthW, fctStopWin, minLenArc and
    // inclBord (checked first). The checks after that show every other preset value survives.
    i_CvpPlcRec(&W, &I, &C);
    EXPECT_FLOAT_EQ(W.smlstPrp, 0.02f);
    EXPECT_EQ(I.minWinArc, 2);
    EXPECT_EQ(I.suppMode, 1);
    EXPECT_FLOAT_EQ(I.suppWidthW, 0.5f);
    EXPECT_FLOAT_EQ(I.fctStopWin, 0.5f);
    EXPECT_FLOAT_EQ(C.minLenArc, 0.2f);
    EXPECT_EQ(C.inclBord, 1);
    EXPECT_FLOAT_EQ(W.lrgstPrp, 0.2f);
    EXPECT_FLOAT_EQ(W.lrgstAbs, 77);
    EXPECT_FLOAT_EQ(I.prpMinPix, 0.11f);
    EXPECT_FLOAT_EQ(I.prpMinCtr, 0.12f);
    EXPECT_FLOAT_EQ(I.strTolBow, 0.13f);
    EXPECT_EQ(I.bConsist, 1);
    EXPECT_EQ(I.suppWidthT, 9);
    EXPECT_EQ(C.bSkipEmpty, 0);
    EXPECT_FLOAT_EQ(C.strMinGer, 0.7f);
    EXPECT_EQ(C.bordMarg, 8);

    i_CVPmaxWinSiz(&W, 321);
    EXPECT_FLOAT_EQ(W.lrgstAbs, 321);
    prmCvpChar C2;
    i_CVPbordIncl(&C2);
    EXPECT_EQ(C2.inclBord, 1);
    wkbCVP K;
    const int sz[2] = {48, 64};
    // The size pair is read as {rows, cols}: the first element, 48, becomes szV and the second,
    // 64, becomes szH.
    i_CVPszM(&K, sz);
    EXPECT_EQ(K.szV, 48);
    EXPECT_EQ(K.szH, 64);
}

TEST(PartitionWorkbench, BuffersHoldAnEighthOfThePixels) {
    struct Case {
        int nPix, cap;
    } cases[] = {{7, 0}, {8, 1}, {16, 2}, {3072, 384}};
    for (const Case& k : cases) {
        wkbCVP W;
        m_CVPWKB(&W, k.nPix);
        EXPECT_EQ(W.Arc.nAll, k.cap) << k.nPix;
        EXPECT_EQ(W.Str.nAll, k.cap) << k.nPix;
        EXPECT_EQ(W.Arc.nArc, 0);
        EXPECT_EQ(W.Str.nStr, 0);
        // Every array takes its full capacity (the sanitizer build sees an overrun).
        for (int i = 0; i < k.cap; ++i) {
            W.Arc.Ix[i] = W.Arc.IxSt[i] = W.Arc.IxEn[i] = 1;
            W.Arc.Karc[i] = W.Arc.Spz[i] = W.Arc.Run[i] = W.Arc.Ger[i] = 1;
            W.Str.Ix[i] = W.Str.IxSt[i] = W.Str.IxEn[i] = W.Str.szW[i] = 1;
            W.Str.Res[i] = 1;
        }
        d_CVPWKB(W);
    }
    // A workbench that m_CVPWKB never touched must still pass through d_CVPWKB.
    wkbCVP never;
    d_CVPWKB(never);
}

TEST(PartitionParams, PrintersWriteTheirExactLines) {
    prmCrvPartit P;
    std::string lines =
        "PrmCvpIdf lev\n\tprpMinPix  0.050\n\tprpMinCtr  0.050\n\tstrTolBow  0.050\n"
        "\tsuppMode   1\n\tsuppWidthW 0.330\nPrmCrvXtr lev\n\tminLenArc  0.080\n"
        "\tstrMinGer  0.800\n\tinclBord   0\n";
    // Only some fields are printed: lrgstPrp, bConsist, the border margin and the window fields do
    // not appear. DispCvpPrm prints a warning line and then the same text DispPrmCVP writes.
    EXPECT_EQ(kt::CaptureStdout([&] { DispPrmCVP(P, "lev"); }), lines);
    EXPECT_EQ(kt::CaptureStdout([&] { DispCvpPrm(P.Idf, P.Chr, "lev"); }),
              "WWWWWWWWWarnng: better use DispPrmCVP\n" + lines);
}
