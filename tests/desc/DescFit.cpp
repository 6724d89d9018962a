// Loading into a space that grows to the file: the capacities m_DESCabs gives
// (u_DESCabsCap), the same bytes through li_DescFit as through li_Desc into a
// space of m_DESCabs, reuse of one space for files of other counts, and the
// same refusal of a count beyond the architecture's capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "desc/DescFixture.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using namespace kt_desc;

dimArchit Arch(int rows, int cols, int nLev) {
    dimArchit A;
    int sz[2] = {rows, cols};
    i_Archit(&A, IMGSPCISPYR, sz, nLev);
    return A;
}

// The fixture space written to a file; with `shrink` one item fewer on every
// level that has one (a file of smaller counts).
std::string WriteFixture(const char* name, bool shrink) {
    Quiet q;
    dimArchit A = Arch3();
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, 3);
    FillSpace(&S);
    if (shrink) {
        for (int l = 0; l < 3; l++) {
            auto cut = [](int* n, int* head) {
                if (*n > 0) *head = --*n;
            };
            cut(&S.SKL.ACnt[l].nCnt, &S.SKL.Ncnt[l]);
            S.SKL.ACnt[l].Pos.nPos = S.SKL.ACnt[l].nCnt;
        }
    }
    std::string p = kt::TempPath(name);
    si_Desc(A, S, Zug(), p.c_str());
    d_DESCabs(S);
    return p;
}

// Loads p by li_DescFit into S and writes it back: the bytes of the file.
std::vector<uint8_t> FitAndWrite(spcDESCAbs* S, const std::string& p, const dimImgSpc& cap) {
    dimArchit A;
    imgZug Z;
    li_DescFit(&A, S, &Z, p.c_str(), cap, 3);
    S->depth = 3;
    std::string back = kt::TempPath("fit_back.dsc");
    si_Desc(A, *S, Z, back.c_str());
    return kt::ReadBytes(back);
}

}  // namespace

TEST(DescFit, CapacitiesAreThoseOfTheFullSpace) {
    Quiet q;
    const uint8_t keep = bMEMRED;
    struct Case {
        int rows, cols, nLev, depth, memRed;
    } cases[] = {{96, 128, 3, 3, 0}, {512, 512, 5, 5, 0}, {37, 1000, 4, 1, 0},
                 {512, 384, 5, 2, 1}, {7, 9, 2, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " depth " << c.depth);
        bMEMRED = (uint8_t)c.memRed;
        dimArchit A = Arch(c.rows, c.cols, c.nLev);
        spcDESCAbs S;
        m_DESCabs(&S, A.Spc, c.depth);
        descAbsCap C;
        u_DESCabsCap(&C, A.Spc, c.depth);
        EXPECT_EQ(C.nLev, A.Spc.nLev);
        for (int l = 0; l < A.Spc.nLev; l++) {
            EXPECT_EQ(C.cnt[l], S.SKL.ACnt[l].nAll) << l;
            EXPECT_EQ(C.rsg[l], S.RSG.ARsg[l].nAll) << l;
            EXPECT_EQ(C.cvp[l], S.GST.AArc[l].nAll) << l;
            EXPECT_EQ(C.cvp[l], S.GST.AStr[l].nAll) << l;
            EXPECT_EQ(C.shp[l], S.SHP.AShp[l].nAll) << l;
            EXPECT_EQ(C.bnd[l], S.BNDG.AAtt[l].nAll) << l;
            EXPECT_EQ(C.ttg[l], S.TTRG.ATtg[l].nAll) << l;
        }
        d_DESCabs(S);
    }
    bMEMRED = keep;
}

TEST(DescFit, SameBytesAsTheFullSpaceAndReuse) {
    Quiet q;
    const dimImgSpc cap = Arch3().Spc;
    std::string full = WriteFixture("fit_full.dsc", false);
    std::string small = WriteFixture("fit_small.dsc", true);
    const std::vector<uint8_t> fullBytes = kt::ReadBytes(full);
    const std::vector<uint8_t> smallBytes = kt::ReadBytes(small);
    ASSERT_NE(fullBytes, smallBytes);

    spcDESCAbs S;
    m_DESCabsFit(&S, cap, 3);
    // Small first, then larger counts grow the records, then small again.
    EXPECT_EQ(FitAndWrite(&S, small, cap), smallBytes);
    EXPECT_EQ(FitAndWrite(&S, full, cap), fullBytes);
    EXPECT_EQ(FitAndWrite(&S, small, cap), smallBytes);
    // Grown no further than the counts need, and never beyond the full space.
    descAbsCap C;
    u_DESCabsCap(&C, cap, 3);
    for (int l = 0; l < 3; l++) {
        EXPECT_GE(S.SKL.ACnt[l].nAll, kCnt[l]);
        EXPECT_LE(S.SKL.ACnt[l].nAll, C.cnt[l]);
        EXPECT_LE(S.RSG.ARsg[l].nAll, C.rsg[l]);
        EXPECT_LE(S.BNDG.AAtt[l].nAll, C.bnd[l]);
        EXPECT_LE(S.TTRG.ATtg[l].nAll, C.ttg[l]);
    }
    d_DESCabs(S);
}

// An architecture of 8 pixels on level 2 holds no bundle there (8 / 16),
// where the fixture has one: the fit loader refuses the file as li_Desc does
// in a space of m_DESCabs.
TEST(DescFitDeath, CountBeyondTheArchitectureIsRefusedAlike) {
    std::string full = WriteFixture("fit_refuse.dsc", false);
    dimImgSpc cap = Arch3().Spc;
    cap.nPix[2] = 8;
    auto plain = [&]() {
        Quiet q;
        spcDESCAbs S;
        m_DESCabs(&S, cap, 3);
        dimArchit A;
        imgZug Z;
        li_Desc(&A, &S, &Z, full.c_str());
        exit(0);
    };
    auto fit = [&]() {
        Quiet q;
        spcDESCAbs S;
        m_DESCabsFit(&S, cap, 3);
        dimArchit A;
        imgZug Z;
        li_DescFit(&A, &S, &Z, full.c_str(), cap, 3);
        exit(0);
    };
    EXPECT_STOP(plain(), 1, "r_BndgAtt: nBnd>alloc 1>0");
    EXPECT_STOP(fit(), 1, "r_BndgAtt: nBnd>alloc 1>0");
}
