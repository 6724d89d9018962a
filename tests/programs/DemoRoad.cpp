// The demo's steps (scripts/demo-road, which scripts/demo runs after building)
// on the built programs: every step succeeds and leaves its files, the list
// match has one row per list entry and the query's own entry is at
// dissimilarity 0.
#include <gtest/gtest.h>

#include <string>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

TEST(DemoRoad, ExtractsMatchesAndPrintsTheTables) {
    std::string d = Scratch("demo_road_images");
    std::string root = std::string(KONTUR_FIXTURES) + "/../..";
    std::string cmd = "'" + root + "/scripts/demo-road' '" + KONTUR_BIN + "' '" + d + "' > '" + d +
                      "/../demo_road.out' 2>&1";
    int st = system(cmd.c_str());
    std::string out = Slurp(d + "/../demo_road.out");
    ASSERT_TRUE(WIFEXITED(st)) << out;
    ASSERT_EQ(WEXITSTATUS(st), 0) << out;

    for (const char* f : {"Desc/DSC_i0.dsc", "Desc/DSC_i1.dsc", "Desc/DSC_i2.dsc",
                          "One/DSC_i0.dsc", "Mes/NNspcCnt12", "Mes/Vec.txt", "Mes/MesDtyDis.txt"})
        EXPECT_TRUE(Exists(d + "/" + f)) << f;
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i3.dsc"));
    // The single-image form gives the same file as the folder form.
    EXPECT_EQ(kt::ReadBytes(d + "/One/DSC_i0.dsc"), kt::ReadBytes(d + "/Desc/DSC_i2.dsc"));
    // 96 x 128 images: a three-level pyramid; the focus keeps what its box holds.
    size_t k = out.find("Saved as Foc/a_lev");
    ASSERT_NE(k, std::string::npos) << out;
    std::string foc = out.substr(k + 9, out.find('\n', k) - k - 9);
    EXPECT_TRUE(Exists(d + "/" + foc)) << foc;

    std::vector<std::string> vec = Lines(Slurp(d + "/Mes/Vec.txt"));
    ASSERT_EQ(vec.size(), 3u) << out;
    EXPECT_EQ(vec[0].substr(0, 6), "0.000 ") << vec[0];
    EXPECT_NE(vec[1].substr(0, 6), "0.000 ") << vec[1];
    EXPECT_NE(vec[2].substr(0, 6), "0.000 ") << vec[2];
    for (const char* banner : {"umriss img Desc", "pelk Desc/DSC_i0.dsc", "sembrin Desc/DSC_i0.dsc",
                               "quallex Desc/DSC_i0.dsc images.txt", "Mes/Vec.txt"})
        EXPECT_NE(out.find(banner), std::string::npos) << banner;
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
