// The space-against-space matcher on two synthetic descriptor spaces: type
// selection, slots of the direction record, the level list, the dump files
// (names, order, empty-B levels, a missing folder) and the nDty assertion.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "E_DESC/Mtch/DmtcVess.h"
#include "desc/DescFixture.h"
#include "testutil/TestUtil.h"

using namespace kt_desc;

namespace {

const char* const kDumps[7] = {"NNspcCnt12", "NNspcRsg12", "NNspcArcGst12", "NNspcStrGst12",
                               "NNspcShp12", "NNspcTtrg12", "NNspcBndg12"};

// Two filled spaces (the fixture's three levels), a neighbour space for them
// and the standard metric.
struct Pair {
    dimArchit Arch;
    spcDESCAbs A, B;
    spcDescNN NN;
    mtrDVEC M;
    rngImgSpc rng;
    Pair() {
        Arch = Arch3();
        m_DESCabs(&A, Arch.Spc, 3);
        m_DESCabs(&B, Arch.Spc, 3);
        FillSpace(&A);
        FillSpace(&B);
        m_DescNNspc(&NN, Arch.Spc);
        i_DmtcEnsCRASgst(&M);
        i_DimIspLevRng(&rng, 0, 3);
    }
    ~Pair() {
        d_DescNNspc(NN);
        d_DESCabs(B);
        d_DESCabs(A);
    }
};

// Runs the test body inside a fresh folder, optionally with "Mes/".
struct InDir {
    std::string old;
    InDir(const std::string& name, bool mes) {
        char buf[4096];
        old = getcwd(buf, sizeof buf);
        std::string d = kt::TempPath(name);
        mkdir(d.c_str(), 0700);
        EXPECT_EQ(chdir(d.c_str()), 0);
        if (mes) mkdir("Mes", 0700);
    }
    ~InDir() { EXPECT_EQ(chdir(old.c_str()), 0); }
};

bool Exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

}  // namespace

TEST(DmtcVess, StandardSelectionFillsFiveTypes) {
    Pair X;
    gncFULL G;
    G.disSum.Skl[3] = 42;  // level beyond the list
    MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
    for (int l = 0; l < 3; l++) {
        SCOPED_TRACE(l);
        EXPECT_EQ(G.nDsc1.Skl[l], kCnt[l]);
        EXPECT_EQ(G.nDsc2.Skl[l], kCnt[l]);
        EXPECT_EQ(G.nDsc1.Rsg[l], kRsg[l]);
        EXPECT_EQ(G.nDsc1.ArcGst[l], kArc[l]);
        EXPECT_EQ(G.nDsc1.StrGst[l], kStr[l]);
        EXPECT_EQ(G.nDsc1.Shp[l], kShp[l]);
        // A space against itself: every item finds itself.
        EXPECT_EQ(G.disSum.Skl[l], 0);
        EXPECT_EQ(G.disMen.ArcGst[l], 0);
        EXPECT_EQ(G.simPrp.Skl[l], 1);
        EXPECT_EQ(G.simKnt.ArcGst[l], kArc[l]);
        EXPECT_EQ(G.simPrp.Rsg[l], kRsg[l] ? 1 : 0);
        // Arcs and straights only in their scaffold slots; figures and bundles unselected.
        EXPECT_EQ(G.nDsc1.Arc[l], 0);
        EXPECT_EQ(G.nDsc1.Str[l], 0);
        EXPECT_EQ(G.nDsc1.Paar[l], 0);
        EXPECT_EQ(G.nDsc1.Bndg[l], 0);
    }
    EXPECT_EQ(G.disSum.Skl[3], 42);
    EXPECT_EQ(G.nDsc1.nLev, 0);
    EXPECT_STREQ(G.lab, "12");
    // The printed record shows arcs in the ArcGst lines.
    std::string out = kt::CaptureStdout([&] { PrintGncFULLNdsc(G, 3); });
    EXPECT_NE(out.find("ArcGstNdsc1    4    2    1 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("ArcNdsc1    0    0    0 \n"), std::string::npos) << out;

    // Figures and bundles when selected, against a B with fewer items.
    X.M.Ens.paar = X.M.Ens.bndg = 1;
    X.B.BNDG.AAtt[0].nBnd = 1;
    MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
    EXPECT_EQ(G.nDsc1.Paar[0], kTtg[0]);
    EXPECT_EQ(G.nDsc1.Bndg[0], kBnd[0]);
    EXPECT_EQ(G.nDsc2.Bndg[0], 1);
}

TEST(DmtcVess, NoTypeSelectedChangesNothing) {
    Pair X;
    mtrDVEC M;
    M.nDty = 5;
    gncFULL G;
    G.bDump = 1;
    G.disMen.Rsg[1] = 0.5f;
    gncFULL before = G;
    InDir D("none", false);  // no "Mes/": a dump would stop the run
    MIVGspc(X.A, X.B, X.rng, M, &X.NN, &G);
    const descTypSpcF* now[6] = {&G.disSum, &G.disMen, &G.simPrp, &G.simKnt, &G.nDsc1, &G.nDsc2};
    const descTypSpcF* was[6] = {&before.disSum, &before.disMen, &before.simPrp,
                                 &before.simKnt, &before.nDsc1, &before.nDsc2};
    for (int a = 0; a < 6; a++) {
        EXPECT_EQ(memcmp(now[a], was[a], offsetof(descTypSpcF, nLev)), 0) << a;
        EXPECT_EQ(now[a]->nLev, was[a]->nLev);
    }
    EXPECT_EQ(G.disMen.Rsg[1], 0.5f);
}

TEST(DmtcVess, ListOfThreeLevelsFillsLevelsZeroToTwo) {
    Pair X;
    gncFULL G;
    for (int l = 0; l < NLEVS; l++) G.nDsc1.Shp[l] = -9;
    MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
    EXPECT_EQ(G.nDsc1.Shp[0], kShp[0]);
    EXPECT_EQ(G.nDsc1.Shp[1], kShp[1]);
    EXPECT_EQ(G.nDsc1.Shp[2], kShp[2]);
    EXPECT_EQ(G.nDsc1.Shp[3], -9);
    for (int l = 0; l < NLEVS; l++) G.nDsc1.Shp[l] = -9;
    i_DimIspLevRng(&X.rng, 0, 2);
    MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
    EXPECT_EQ(G.nDsc1.Shp[1], kShp[1]);
    EXPECT_EQ(G.nDsc1.Shp[2], -9);
}

TEST(DmtcVess, DumpsInOrder) {
    Pair X;
    X.M.Ens.paar = 1;
    gncFULL G;
    G.bDump = 1;
    {
        InDir D("dumps", true);
        MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
        for (int t = 0; t < 6; t++) EXPECT_TRUE(Exists(std::string("Mes/") + kDumps[t])) << t;
        EXPECT_FALSE(Exists("Mes/NNspcBndg12"));
        // Contour dump: the 3 levels of the neighbour space, the list's entries per level.
        auto b = kt::ReadBytes("Mes/NNspcCnt12");
        ASSERT_GE(b.size(), 1u);
        EXPECT_EQ(b[0], 3);
        EXPECT_EQ(kt::I32At(b, 1), kCnt[0]);
    }
    // The dumps are one set: a dump that cannot replace its file stops the
    // run with none of the set replaced, earlier types' dumps included.
    X.M.Ens.paar = 0;
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(kDumps[k]);
        InDir D(std::string("order") + std::to_string(k), true);
        // Earlier dumps, marked so that any new dump would differ.
        std::vector<std::vector<uint8_t>> old;
        for (int t = 0; t < 5; t++) {
            old.push_back({0xAB, (uint8_t)t});
            if (t != k) kt::WriteBytes(std::string("Mes/") + kDumps[t], old[t]);
        }
        std::string block = std::string("Mes/") + kDumps[k];
        mkdir(block.c_str(), 0700);
        EXPECT_STOP(MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G), 1,
                    "\\[sembrin\\] could not replace " + block + ": it is a folder");
        for (int t = 0; t < 5; t++) {
            if (t == k) continue;
            EXPECT_EQ(kt::ReadBytes(std::string("Mes/") + kDumps[t]), old[t]) << kDumps[t];
        }
        EXPECT_NE(system("ls Mes | grep -q tmp"), 0);
    }
}

TEST(DmtcVess, EmptyBLevelDumpsNoNeighbour) {
    Pair X;
    X.B.GST.AArc[2].ntArc = 0;  // A has one arc on level 2, B none
    X.M.Ens = ensDmtc();
    X.M.Ens.cnt = X.M.Ens.arc = 1;  // contours first leave their level-2 list behind
    gncFULL G;
    G.bDump = 1;
    InDir D("emptyB", true);
    MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
    auto b = kt::ReadBytes("Mes/NNspcArcGst12");
    // Level 2 follows the blocks of levels 0 and 1.
    size_t at = 1 + (4 + 8 * kArc[0]) + (4 + 8 * kArc[1]);
    ASSERT_GE(b.size(), at + 12);
    EXPECT_EQ(kt::I32At(b, at), 1);
    EXPECT_EQ(kt::I32At(b, at + 4), -1);
    EXPECT_FLOAT_EQ(kt::F32At(b, at + 8), std::sqrt(10.0f));
    EXPECT_EQ(G.nDsc2.ArcGst[2], 0);
    EXPECT_EQ(G.disSum.ArcGst[2], 1);  // the count of the non-empty side
}

TEST(DmtcVess, MissingResultFolderStops) {
    Pair X;
    gncFULL G;
    G.bDump = 1;
    InDir D("noMes", false);
    EXPECT_STOP(MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G), 1, "file Mes/NNspcCnt12 not openable");
    G.bDump = 0;  // the direction without dumps does not need the folder
    MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G);
    EXPECT_EQ(G.nDsc1.Skl[0], kCnt[0]);
}

TEST(DmtcVess, UnsetTypeCountAborts) {
    Pair X;
    X.M.nDty = 0;
    gncFULL G;
    EXPECT_ABORT(MIVGspc(X.A, X.B, X.rng, X.M, &X.NN, &G),
                 "Assertion `MIVGspc\\(\\) in DmtcVess: RT.nDty not set' failed");
}
