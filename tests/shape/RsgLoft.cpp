// Code histograms of radial signatures: per-level counts, their sum, the file
// record and the refused bin counts.
#include <gtest/gtest.h>

#include "A_ANF/PPP/Disp.h"
#include "D_SHAPE/RadSig/Hist/RsgLoft.h"
#include "testutil/TestUtil.h"

namespace {

// Level 0 codes {0,0,1}, level 1 {36,11,0,36}, and level 2 empty with a null list.
struct codes {
    uint8_t lev0[3] = {0, 0, 1};
    uint8_t lev1[4] = {36, 11, 0, 36};
    stuLoftCodePyr C;
    codes() {
        C.codL[0] = lev0, C.nCod[0] = 3;
        C.codL[1] = lev1, C.nCod[1] = 4;
        C.codL[2] = nullptr, C.nCod[2] = 0;
    }
};

TEST(LoftHist, CountsLevelsAndSums) {
    codes c;
    histLoftPyr P;
    m_LoftHistPyr(&P, 3, RSGNLOFT);
    i_LoftHistPyr(&P, 3, RSGNLOFT);
    // Level 0 gives bin 0 = 2 and bin 1 = 1. Level 1 gives bin 36 = 2, bin 11 = 1 and bin 0 = 1.
    // Summed, bin 0 is 3.
    f_LoftHistPyr(c.C, 3, &P);
    EXPECT_EQ(P.Bin[0][0], 2);
    EXPECT_EQ(P.Bin[0][1], 1);
    EXPECT_EQ(P.Bin[1][36], 2);
    EXPECT_EQ(P.Bin[1][11], 1);
    // A level with no codes leaves all of its bins at zero.
    for (int b = 0; b < RSGNLOFT; b++) EXPECT_EQ(P.Bin[2][b], 0) << "empty level, bin " << b;
    histLoft T;
    m_LoftHist(&T, RSGNLOFT);
    f_LoftHistPyrSum(P, 3, &T);
    for (int b = 0; b < RSGNLOFT; b++) EXPECT_EQ(T.Bin[b], P.Bin[0][b] + P.Bin[1][b] + P.Bin[2][b]);
    EXPECT_EQ(T.Bin[0], 3);

    std::string path = kt::TempPath("loft.bin");
    FILE* f = fopen(path.c_str(), "wb");
    w_LoftHist(T, RSGNLOFT, f);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(path);
    // The bin count 37, then 37 int32 bins (148 bytes).
    ASSERT_EQ(b.size(), 4u + 148u);
    EXPECT_EQ(kt::I32At(b, 0), 37);
    // Bin 36 sits at 4 + 4 * 36 and holds the 2 from level 1.
    EXPECT_EQ(kt::I32At(b, 4 + 4 * 36), 2);
    histLoft R;
    m_LoftHist(&R, RSGNLOFT);
    int n = -1;
    f = fopen(path.c_str(), "rb");
    r_LoftHist(f, &n, &R);
    fclose(f);
    EXPECT_EQ(n, 37);
    for (int i = 0; i < RSGNLOFT; i++) EXPECT_EQ(R.Bin[i], T.Bin[i]);

    kt::SetI32At(b, 0, 38);  // more bins than the histogram holds
    kt::WriteBytes(path, b);
    // The reader stops on a stored bin count above what the histogram holds, and its message names
    // r_LoftHist.
    EXPECT_STOP(
        {
            FILE* g = fopen(path.c_str(), "rb");
            r_LoftHist(g, &n, &R);
        },
        1, "r_LoftHist");
    d_LoftHist(R);
    d_LoftHist(T);
    d_LoftHistPyr(P);
}

TEST(LoftHist, StopsOnUnassignedBinCounts) {
    codes c;
    histLoftPyr P;
    m_LoftHistPyr(&P, 3, RSGNLOFT);
    P.nBin = -1;
    // Both the per-level count and the sum refuse a histogram whose nBin is not positive.
    EXPECT_STOP(f_LoftHistPyr(c.C, 2, &P), 1, "f_LoftHistPyr: nBin=-1. forget to assign\\?");
    histLoft T;
    m_LoftHist(&T, RSGNLOFT);
    P.nBin = 0;
    EXPECT_STOP(f_LoftHistPyrSum(P, 2, &T), 1, "f_LoftHistPyrSum: nBin=0. forget to assign\\?");
    d_LoftHist(T);
    d_LoftHistPyr(P);
}

}  // namespace
