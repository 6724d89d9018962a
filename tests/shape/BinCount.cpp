// The row count of every bin index record (contour, arc, straight and radial
// signature, univariate and bivariate) is read by one function: a count
// above the record's room stops with "alloc <n>><room>, <reader>", exit
// status 255, a negative one with "<reader>: negative count <n>.", exit 1;
// both name the file and end with a line end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Bin/CntBin.h"
#include "A_CONT/Bin/CntBinAnf.h"
#include "B_CURVE/Arc/Bin/ArcBinAnf.h"
#include "B_CURVE/Arc/Util/ArcIObin.h"
#include "B_CURVE/Straighter/Bin/StrBin.h"
#include "B_CURVE/Straighter/Bin/StrBinAnf.h"
#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"
#include "D_SHAPE/RadSig/Util/RsgIObin.h"
#include "testutil/TestUtil.h"

namespace {

// A record of room 2 read from a file that holds only its count: the count
// is checked before any row is read.
template <typename Rec>
void ReadCount(const std::string& p, int32_t count, void (*make)(Rec*, int),
               void (*read)(FILE*, Rec*)) {
    std::vector<uint8_t> b;
    kt::PutI32(b, count);
    kt::WriteBytes(p, b);
    Rec A;
    make(&A, 2);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    read(f, &A);
}

}  // namespace

TEST(BinCountDeath, EveryReaderStopsAlike) {
    const std::string p = kt::TempPath("bincount.bin");
    struct Case {
        const char* reader;
        void (*read)(const std::string& p, int32_t count);
    } cases[] = {
        {"r_CntBin1D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_CntBin1D, r_CntBin1D); }},
        {"r_CntBin2D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_CntBin2D, r_CntBin2D); }},
        {"r_ArcBin1D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_ArcBinUni, r_ArcBin1D); }},
        {"r_ArcBin2D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_ArcBinBiv, r_ArcBin2D); }},
        {"r_StrBin1D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_StrBinUni, r_StrBin1D); }},
        {"r_StrBin2D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_StrBinBiv, r_StrBin2D); }},
        {"r_RsgBin1D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_RsgBin1D, r_RsgBin1D); }},
        {"r_RsgBin2D", [](const std::string& p, int32_t n) { ReadCount(p, n, m_RsgBin2D, r_RsgBin2D); }},
    };
    for (const Case& c : cases) {
        const std::string r = c.reader;
        EXPECT_STOP(c.read(p, 3), 255, "^" + p + ": alloc 3>2, " + r + "\n$") << r;
        EXPECT_STOP(c.read(p, -1), 1, "^" + p + ": " + r + ": negative count -1\\.\n$") << r;
    }
}
