// Code histograms with fewer bins in use than codes: the level histograms
// receive the first bins of a full count; damaged file records are refused.
#include <gtest/gtest.h>

#include <vector>

#include "D_SHAPE/RadSig/Hist/RsgLoft.h"
#include "testutil/TestUtil.h"

namespace {

TEST(LoftHistBins, FewerBinsThanCodes) {
    // Codes up to 36 with 5 bins in use (and 0): counted without writing past
    // the work histogram (the sanitizer build watches), first bins copied.
    uint8_t codes[6] = {36, 0, 4, 4, 35, 1};
    stuLoftCodePyr C;
    C.codL[0] = codes, C.nCod[0] = 6;
    histLoftPyr P;
    m_LoftHistPyr(&P, 1, RSGNLOFT);
    for (int b = 0; b < RSGNLOFT; ++b) P.Bin[0][b] = -7;
    P.nBin = 5;
    f_LoftHistPyr(C, 1, &P);
    EXPECT_EQ(P.Bin[0][0], 1);
    EXPECT_EQ(P.Bin[0][1], 1);
    EXPECT_EQ(P.Bin[0][4], 2);
    EXPECT_EQ(P.Bin[0][5], -7);  // beyond the bins in use: untouched
    P.nBin = 0;
    f_LoftHistPyr(C, 1, &P);
    EXPECT_EQ(P.Bin[0][0], 1);
    d_LoftHistPyr(P);
}

TEST(LoftHistBins, ReaderRefusesBadCounts) {
    histLoft R;
    m_LoftHist(&R, RSGNLOFT);
    std::string path = kt::TempPath("loftbad.bin");
    for (int n : {-1, RSGNLOFT + 1}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> b;
        kt::PutI32(b, n);
        for (int i = 0; i < RSGNLOFT + 1; ++i) kt::PutI32(b, i);
        kt::WriteBytes(path, b);
        int k = 0;
        EXPECT_STOP(
            {
                FILE* f = fopen(path.c_str(), "rb");
                r_LoftHist(f, &k, &R);
            },
            1, "r_LoftHist");
    }
    // A record shorter than its count.
    std::vector<uint8_t> b;
    kt::PutI32(b, 3);
    kt::PutI32(b, 9);
    kt::WriteBytes(path, b);
    int k = 0;
    EXPECT_STOP(
        {
            FILE* f = fopen(path.c_str(), "rb");
            r_LoftHist(f, &k, &R);
        },
        1, "r_LoftHist");
    d_LoftHist(R);
}

TEST(LoftHistBins, BinCountAboveAllocationStops) {
    uint8_t codes[1] = {0};
    stuLoftCodePyr C;
    C.codL[0] = codes, C.nCod[0] = 1;
    histLoftPyr P;
    m_LoftHistPyr(&P, 1, RSGNLOFT);
    P.nBin = RSGNLOFT + 1;
    EXPECT_STOP(f_LoftHistPyr(C, 1, &P), 1, "f_LoftHistPyr: nBin 38 \\(allocated 37\\)");
    d_LoftHistPyr(P);
}

}  // namespace
