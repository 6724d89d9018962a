// The demo's steps (scripts/demo-road, which scripts/demo runs after building)
// on the built programs: every step succeeds and leaves its files, the list
// match has one row per list entry and the query's own entry is at
// dissimilarity 0, its three tables are printed, and the bundles of the
// fourth image travel from its extracted file into the list match.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

// Bundle count of an extracted image descriptor file, as the descriptor
// reader loads it.
int BundlesOf(const std::string& path) {
    Quiet q;
    std::vector<uint8_t> b = kt::ReadBytes(path);
    if (b.size() < 20) return -1;
    dimArchit A = Arch(kt::I32At(b, 4), kt::I32At(b, 8), kt::I32At(b, 0));
    auto S = std::make_unique<spcDESCAbs>();
    m_DESCabs(S.get(), A.Spc, 5);
    imgZug Z;
    li_Desc(&A, S.get(), &Z, path.c_str());
    int n = S->BNDG.ntBnd;
    d_DESCabs(*S);
    return n;
}

TEST(DemoRoad, ExtractsMatchesAndPrintsTheTables) {
    std::string d = Scratch("demo_road_images");
    std::string root = std::string(KONTUR_FIXTURES) + "/../..";
    std::string cmd = "'" + root + "/scripts/demo-road' '" + KONTUR_BIN + "' '" + d + "' > '" + d +
                      "/../demo_road.out' 2>&1";
    int st = system(cmd.c_str());
    std::string out = Slurp(d + "/../demo_road.out");
    ASSERT_TRUE(WIFEXITED(st)) << out;
    ASSERT_EQ(WEXITSTATUS(st), 0) << out;

    for (const char* f : {"Desc/DSC_i0.dsc", "Desc/DSC_i1.dsc", "Desc/DSC_i2.dsc", "Desc/DSC_i3.dsc",
                          "One/DSC_i0.dsc", "Mes/NNspcCnt12", "Mes/Vec.txt", "Mes/MesDtyDis.txt"})
        EXPECT_TRUE(Exists(d + "/" + f)) << f;
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i4.dsc"));
    // The single-image form gives the same file as the folder form.
    EXPECT_EQ(kt::ReadBytes(d + "/One/DSC_i0.dsc"), kt::ReadBytes(d + "/Desc/DSC_i2.dsc"));
    // 96 x 128 images: a three-level pyramid; the focus keeps what its box holds.
    size_t k = out.find("Saved as Foc/a_lev");
    ASSERT_NE(k, std::string::npos) << out;
    std::string foc = out.substr(k + 9, out.find('\n', k) - k - 9);
    EXPECT_TRUE(Exists(d + "/" + foc)) << foc;

    std::vector<std::string> vec = Lines(Slurp(d + "/Mes/Vec.txt"));
    ASSERT_EQ(vec.size(), 4u) << out;
    EXPECT_EQ(vec[0].substr(0, 6), "0.000 ") << vec[0];
    for (int i = 1; i < 4; i++) EXPECT_NE(vec[i].substr(0, 6), "0.000 ") << vec[i];

    // The hatch image (the fourth) holds bundles, the scenes none. Where one
    // side of a level is empty, its value is the other side's count, in both
    // directions; summed over the levels, the bundle column of the hatch's
    // entry is its bundle count, and that of the other entries 0.
    const int nBnd = BundlesOf(d + "/Desc/DSC_i3.dsc");
    EXPECT_GT(nBnd, 0);
    EXPECT_EQ(BundlesOf(d + "/Desc/DSC_i0.dsc"), 0);
    std::vector<std::string> dis = Lines(Slurp(d + "/Mes/MesDtyDis.txt"));
    ASSERT_EQ(dis.size(), 5u) << out;
    EXPECT_EQ(dis[0], "4 7");
    char want[32];
    snprintf(want, sizeof want, " %1.9f ", (double)nBnd);
    for (int i = 1; i <= 4; i++) {
        const std::string row = " " + dis[i], end = i == 4 ? want : " 0.000000000 ";
        ASSERT_GE(row.size(), end.size()) << row;
        EXPECT_EQ(row.substr(row.size() - end.size()), end) << i << ":" << row;
    }
    for (const char* banner : {"umriss img Desc", "pelk Desc/DSC_i0.dsc", "sembrin Desc/DSC_i0.dsc",
                               "quallex Desc/DSC_i0.dsc images.txt", "Mes/Vec.txt"})
        EXPECT_NE(out.find(banner), std::string::npos) << banner;
    // The three result tables are printed whole, each below its banner line.
    std::vector<std::string> sim = Lines(Slurp(d + "/Mes/MesDtySim.txt"));
    ASSERT_EQ(sim.size(), 5u) << out;
    EXPECT_EQ(sim[0], "4 7");
    for (const char* table : {"Mes/Vec.txt", "Mes/MesDtyDis.txt", "Mes/MesDtySim.txt"}) {
        std::string shown = After(out, std::string("\n========== ") + table + " (");
        ASSERT_NE(shown, "") << table << "\n" << out;
        shown = shown.substr(shown.find('\n', 1) + 1);
        const std::string bytes = Slurp(d + "/" + table);
        EXPECT_EQ(shown.substr(0, bytes.size()), bytes) << table;
    }
}

// A folder that already holds something is refused before anything in it is
// touched.
TEST(DemoRoad, RefusesAFolderThatIsNotEmpty) {
    std::string d = Scratch("demo_road_full");
    std::string mine = d + "/Desc/mine.dsc";
    std::string cmd = "mkdir -p '" + d + "/Desc' && printf keep > '" + mine + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    std::string root = std::string(KONTUR_FIXTURES) + "/../..";
    cmd = "'" + root + "/scripts/demo-road' '" + KONTUR_BIN + "' '" + d + "' > '" + d +
          "/../demo_road_full.out' 2>&1";
    int st = system(cmd.c_str());
    std::string out = Slurp(d + "/../demo_road_full.out");
    ASSERT_TRUE(WIFEXITED(st)) << out;
    EXPECT_EQ(WEXITSTATUS(st), 1) << out;
    EXPECT_NE(out.find("is not empty"), std::string::npos) << out;
    EXPECT_EQ(Slurp(mine), "keep");
    EXPECT_FALSE(Exists(d + "/img"));
}

}  // namespace
