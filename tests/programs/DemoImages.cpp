// The demo images kept in tests/fixtures/ (demo_img_a.png, demo_img_b.png:
// the first moved by 3 rows and 5 columns, demo_img_c.png: other figures,
// demo_img_d.png: a hatch over dark blocks, which yields bundles) are the
// generated scenes; rewritten with KONTUR_WRITE_FIXTURES=1. Compared by
// their decoded pixels, so another PNG encoder version does not matter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "IMGutil/FileIO.h"
#include "programs/DemoScene.h"
#include "programs/ProgFixture.h"

namespace {

const std::string kFix = KONTUR_FIXTURES;
const int kRows = 96, kCols = 128;

TEST(DemoImages, KeptImagesAreTheGeneratedScenes) {
    kt_prog::Quiet q;
    std::vector<uint8_t> a = kt_scene::Scene(kRows, kCols, 1, 9);
    std::vector<uint8_t> b = kt_scene::Moved(a, kRows, kCols, 3, 5);
    std::vector<uint8_t> c = kt_scene::Scene(kRows, kCols, 2, 9);
    std::vector<uint8_t> h = kt_scene::HatchAndBlocks(kRows, kCols);
    const int sz[2] = {kRows, kCols};
    const bool rewrite = getenv("KONTUR_WRITE_FIXTURES") != nullptr;
    for (auto [name, img] : {std::pair<const char*, const std::vector<uint8_t>*>{"demo_img_a.png", &a},
                             {"demo_img_b.png", &b},
                             {"demo_img_c.png", &c},
                             {"demo_img_d.png", &h}}) {
        std::string path = kFix + "/" + name;
        if (rewrite) s_Irgb(img->data(), sz, path.c_str());
        uint8_t* kept = nullptr;
        int szK[3] = {0, 0, 0};
        l_Irgb(&kept, szK, path.c_str());
        ASSERT_EQ(szK[0], kRows) << name;
        ASSERT_EQ(szK[1], kCols) << name;
        EXPECT_EQ(memcmp(kept, img->data(), img->size()), 0) << name;
        free(kept);
    }
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
