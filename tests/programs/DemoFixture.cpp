// The two image descriptor files of the demo (tests/fixtures/demo_a.dsc and
// demo_b.dsc, the second with every position moved) are what the library
// writes from the synthetic space: rewritten with KONTUR_WRITE_FIXTURES=1.
// The demo road on them: pelk cuts the centre quarter of each, sembrin and
// quallex match the images and the foci.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

const std::string kFix = KONTUR_FIXTURES;

TEST(DemoFixture, FilesAreWhatTheLibraryWrites) {
    const bool rewrite = getenv("KONTUR_WRITE_FIXTURES") != nullptr;
    for (auto [name, shift] : {std::pair<const char*, float>{"demo_a.dsc", 0.0f},
                               std::pair<const char*, float>{"demo_b.dsc", 0.02f}}) {
        std::string fresh = kt::TempPath(name);
        WriteImage(fresh, shift);
        if (rewrite) kt::WriteBytes(kFix + "/" + name, kt::ReadBytes(fresh));
        std::vector<uint8_t> kept = kt::ReadBytes(kFix + "/" + name);
        ASSERT_FALSE(kept.empty()) << name;
        EXPECT_EQ(kt::ReadBytes(fresh), kept) << name;
        EXPECT_EQ(kt::I32At(kept, 0), 3) << name;     // levels
        EXPECT_EQ(kt::I32At(kept, 4), 96) << name;    // rows
        EXPECT_EQ(kt::I32At(kept, 8), 128) << name;   // columns
        EXPECT_EQ(kept[16], FTYP_DESCIMG) << name;
    }
}

TEST(DemoFixture, DemoRoad) {
    std::string d = Scratch("demo_road");
    ProgRun r = RunProg(d, "pelk", "'" + kFix + "/demo_a.dsc'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("nLevFoc 2\n"), std::string::npos) << r.out;
    r = RunProg(d, "pelk", "'" + kFix + "/demo_b.dsc' 24 72 32 96 ./FocB");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(Exists(d + "/Focus_lev2.dsf"));
    ASSERT_TRUE(Exists(d + "/FocB_lev2.dsf"));

    mkdir((d + "/Mes").c_str(), 0700);
    r = RunProg(d, "sembrin", "'" + kFix + "/demo_a.dsc' '" + kFix + "/demo_b.dsc'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("nLevRes 3 1 0\n"), std::string::npos);
    r = RunProg(d, "sembrin", "Focus_lev2.dsf FocB_lev2.dsf");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("nLevRes 2 0 1\n"), std::string::npos);

    WriteText(d + "/foc.txt", "Focus_lev2.dsf\nFocB_lev2.dsf\n");
    r = RunProg(d, "quallex", "Focus_lev2.dsf foc.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> vec = Lines(Slurp(d + "/Mes/Vec.txt"));
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].substr(0, 6), "0.000 ");
    std::vector<std::string> dis = Lines(Slurp(d + "/Mes/MesDtyDis.txt"));
    ASSERT_EQ(dis.size(), 3u);
    EXPECT_EQ(dis[0], "2 5");
    EXPECT_EQ(dis[1].substr(0, 12), "0.000000000 ");
    EXPECT_NE(dis[2].substr(0, 12), "0.000000000 ");
}

}  // namespace
