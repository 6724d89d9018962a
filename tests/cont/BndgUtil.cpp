// Bundle records: attribute-set labels, allocation of one level and of the
// bundle space with their progress texts.
#include "C_CONT/BndlGlb/Util/BndgUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Captures bDISPmem in the member initializer, which runs before the constructor body overwrites
// it, and restores it when the scope ends so verbosity changes stay local.
struct MemQuiet {
    int m = bDISPmem;
    explicit MemQuiet(int v) { bDISPmem = v; }
    ~MemQuiet() { bDISPmem = m; }
};

}  // namespace

// Labels sit in one contiguous buffer of six-character fields, so 24 characters from lab[0] span
// all four geometry labels and 42 span all seven position labels.
TEST(BndgSets, LabelsArePaddedToSixCharacters) {
    attsBndgGeom G;
    attsBndgLage L;
    EXPECT_EQ(std::string(G.lab[0], 24), "Les   Tig   Agx   Dns   ");
    EXPECT_EQ(std::string(L.lab[0], 42), "AxV   AxH   Axi   Ln1   Ln2   Ng1   Ng2   ");
    EXPECT_EQ(G.L[0], &G.Les);
    EXPECT_EQ(G.L[3], &G.Dns);
    // The copy's L must point at the copy's own members, not at G's.
    attsBndgGeom C = G;  // a copy points its rack at its own columns
    EXPECT_EQ(C.L[2], &C.Agx);
    EXPECT_EQ(L.L[6], &L.Ng2);
}

TEST(BndgRecord, AllocationSetsCountsAndZeroFills) {
    attBndg A;
    // nBnd is -1 until allocation. m_BndgAtt sets it to 0 and puts the capacity in nAll and in the
    // colour and position parts.
    EXPECT_EQ(A.nBnd, -1);
    std::string out;
    {
        MemQuiet q(1);
        out = kt::CaptureStdout([&] { m_BndgAtt(&A, 3); });
    }
    EXPECT_EQ(out, "m_BndgAtt [    3]\n");
    EXPECT_EQ(A.nBnd, 0);
    EXPECT_EQ(A.nAll, 3);
    EXPECT_EQ(A.RGB.nAll, 3);
    EXPECT_EQ(A.Pos.nAll, 3);
    // KnoRC holds two entries per bundle, so three bundles give six zeros.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(A.KnoRC[i], 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(A.Geom.Dns[i], 0.0f);
    A.nBnd = 2;
    // i_BndgCount resets the bundle count to 0 while keeping the allocation.
    i_BndgCount(&A);
    EXPECT_EQ(A.nBnd, 0);
    d_BndgAtt(A);
}

TEST(BndgSpace, LevelsHoldPixelCountOverSixteen) {
    dimImgSpc D;
    D.nLev = 2;
    // Capacity is pixels over 16 by integer division: 6000 / 16 = 375 and 1500 / 16 = 93.
    D.nPix[0] = 100 * 60;  // 375 bundles
    D.nPix[1] = 50 * 30;   // 93 (integer division)
    spcBNDG S;
    EXPECT_EQ(S.ntBnd, -1);
    EXPECT_EQ(S.nAllLev, 0);
    std::string out;
    {
        MemQuiet q(1);
        out = kt::CaptureStdout([&] { m_BNDGpyr(&S, D); });
    }
    EXPECT_EQ(out, "m_BNDGpyr m_BndgAtt [  375]\nm_BndgAtt [   93]\ndone.\n");
    EXPECT_EQ(S.AAtt[0].nAll, 375);
    EXPECT_EQ(S.AAtt[1].nAll, 93);
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.nAllLev, 2);
    {
        MemQuiet q(1);
        out = kt::CaptureStdout([&] { d_BNDGpyr(S); });
    }
    EXPECT_EQ(out, "d_BNDGpyr ..");
    spcBNDG E;
    d_BNDGpyr(E);  // nothing allocated, nothing freed
}

// With one bundle, each three-value line repeats the single value. Dns prints 0 because the
// allocation zero-fills it, and the name argument does not appear in the output.
TEST(BndgPrinters, SummaryOfOneLevel) {
    MemQuiet q(0);
    attBndg A;
    m_BndgAtt(&A, 2);
    A.nBnd = 1;
    A.Geom.Les[0] = 0.5f;
    A.Geom.Tig[0] = 0.25f;
    A.Geom.Agx[0] = 1;
    A.Ori[0] = 0.125f;
    A.Pos.nPos = 1;
    A.Pos.V[0] = 0.5f;
    A.Pos.H[0] = 0.25f;
    A.RGB.nEnt = 1;
    A.RGB.R[0] = 0.1f;
    A.RGB.G[0] = 0.2f;
    A.RGB.B[0] = 0.3f;
    std::string out = kt::CaptureStdout([&] { DispBndgAtt(A, "unused"); });
    EXPECT_EQ(out,
              "Les  0.500 ..  0.500 ..  0.500\n"
              "Tig  0.250 ..  0.250 ..  0.250\n"
              "AgX  1.000 ..  1.000 ..  1.000\n"
              "Dns  0.000 ..  0.000 ..  0.000\n"
              "    Ori   0.125 ..  0.125 ..  0.125\n"
              "Pos  [  1]:\n"
              "Vrt   0.500 ..  0.500 ..  0.500\n"
              "Hor   0.250 ..  0.250 ..  0.250\n"
              "-----  ----- [1]\n"
              "Red  0.100 ..  0.100 ..  0.100\n"
              "Grn  0.200 ..  0.200 ..  0.200\n"
              "Blu  0.300 ..  0.300 ..  0.300\n");
    d_BndgAtt(A);
}
