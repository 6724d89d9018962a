// umriss on images built to fill the extraction's stores: one-pixel meshes,
// checkerboards, dots and lines of one pixel, noise, stripes in twelve
// directions, rings, many small two-tone shapes, flat images and ramps, each
// on a table of sizes from 16 to 1024 pixels a side and aspect ratios up to
// 1:50. Every image must be extracted (exit 0) and its descriptor file must
// read back (every section and its closing number) with its name, size and
// level count.
// The largest sizes run in the optimised build only: under the sanitizers
// they cost minutes and find nothing the smaller ones do not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IMGutil/FileIO.h"
#include "programs/DemoScene.h"
#include "programs/ProgFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define KT_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KT_SLOW_BUILD 1
#endif
#endif
#if !defined(KT_SLOW_BUILD) && !defined(NDEBUG)
#define KT_SLOW_BUILD 1
#endif

namespace {

using namespace kt_prog;

// Grey value of pixel (r, c) of a rows x cols image.
using Gen = std::function<uint8_t(int r, int c, int rows, int cols)>;

uint32_t Hash(int r, int c, uint32_t seed) {
    uint32_t h = (uint32_t)r * 73856093u ^ (uint32_t)c * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

Gen Checker(int k) {
    return [k](int r, int c, int, int) -> uint8_t { return ((r / k + c / k) % 2) ? 255 : 0; };
}

Gen Stripes(int deg) {
    const double a = deg * 3.14159265358979 / 180.0, s = sin(a), co = cos(a);
    return [s, co](int r, int c, int, int) -> uint8_t {
        const double t = r * s + c * co;
        return fmod(fmod(t, 6.0) + 6.0, 6.0) < 3.0 ? 30 : 220;
    };
}

struct Pattern {
    std::string name;
    Gen g;
};

std::vector<Pattern> Patterns() {
    std::vector<Pattern> P = {
        {"mesh", [](int r, int c, int, int) -> uint8_t { return r % 2 == 0 || c % 2 == 0 ? 0 : 255; }},
        {"meshwide", [](int r, int c, int, int) -> uint8_t { return r % 3 == 0 || c % 3 == 0 ? 255 : 0; }},
        {"dots", [](int r, int c, int, int) -> uint8_t { return r % 3 == 1 && c % 3 == 1 ? 0 : 255; }},
        {"hlines", [](int r, int, int, int) -> uint8_t { return r % 3 == 0 ? 0 : 200; }},
        {"vlines", [](int, int c, int, int) -> uint8_t { return c % 2 == 0 ? 255 : 60; }},
        {"dlines", [](int r, int c, int, int) -> uint8_t { return (r + c) % 4 == 0 ? 0 : 255; }},
        {"noise", [](int r, int c, int, int) -> uint8_t { return (uint8_t)(Hash(r, c, 1) >> 8); }},
        {"saltpepper",
         [](int r, int c, int, int) -> uint8_t {
             const uint32_t h = Hash(r, c, 2) % 10;
             return h == 0 ? 0 : h == 1 ? 255 : 128;
         }},
        {"rings",
         [](int r, int c, int rows, int cols) -> uint8_t {
             const double d = hypot(r - rows / 2.0, c - cols / 2.0);
             return ((int)(d / 2.0)) % 2 ? 40 : 210;
         }},
        {"shapes",
         [](int r, int c, int, int) -> uint8_t {
             // Squares of 3 and discs of radius 2 on a grid of 7, dark and bright.
             const int i = r / 7, j = c / 7, y = r % 7 - 3, x = c % 7 - 3;
             const bool in = (i + j) % 2 ? (abs(y) <= 1 && abs(x) <= 1) : (x * x + y * y <= 4);
             return in ? ((i * 3 + j) % 2 ? 20 : 235) : 128;
         }},
        {"flat", [](int, int, int, int) -> uint8_t { return 128; }},
        {"black", [](int, int, int, int) -> uint8_t { return 0; }},
        {"ramp", [](int, int c, int, int cols) -> uint8_t { return (uint8_t)(255 * c / cols); }},
        {"dramp",
         [](int r, int c, int rows, int cols) -> uint8_t {
             return (uint8_t)((255 * (r + c)) / (rows + cols));
         }},
    };
    for (int k = 1; k <= 8; ++k) P.push_back({"checker" + std::to_string(k), Checker(k)});
    for (int deg = 0; deg < 180; deg += 15) P.push_back({"stripes" + std::to_string(deg), Stripes(deg)});
    return P;
}

struct Size {
    int rows, cols;
};

std::vector<uint8_t> Draw(const Gen& g, Size s) {
    std::vector<uint8_t> img(3 * (size_t)s.rows * s.cols);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            const uint8_t v = g(r, c, s.rows, s.cols);
            const size_t k = 3 * ((size_t)r * s.cols + c);
            img[k] = img[k + 1] = img[k + 2] = v;
        }
    return img;
}

struct Item {
    std::string file;
    Size s;
};

// Writes every pattern of `which` at every size into dir/img, extracts the
// folder with one umriss run and reads each descriptor file back.
void ExtractAll(const std::string& dir, const std::vector<std::string>& which,
                const std::vector<Size>& sizes) {
    mkdir((dir + "/img").c_str(), 0700);
    mkdir((dir + "/Desc").c_str(), 0700);
    std::vector<Item> items;
    {
        Quiet q;
        for (const Pattern& p : Patterns()) {
            bool take = which.empty();
            for (const std::string& w : which) take = take || p.name == w;
            if (!take) continue;
            for (Size s : sizes) {
                char name[96];
                snprintf(name, sizeof name, "%03zu_%s_%dx%d.png", items.size(), p.name.c_str(),
                         s.rows, s.cols);
                const int sz[2] = {s.rows, s.cols};
                s_Irgb(Draw(p.g, s).data(), sz, (dir + "/img/" + name).c_str());
                items.push_back({name, s});
            }
        }
    }
    ASSERT_FALSE(items.empty());
    ProgRun r = RunProg(dir, "umriss", "img/ Desc/");
    ASSERT_EQ(r.code, 0) << "last lines:\n"
                         << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0) << r.err;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].file);
        const std::string path = dir + "/Desc/DSC_i" + std::to_string(i) + ".dsc";
        Quiet q;
        const Size s = items[i].s;
        int nLev = 1;
        while (nLev < 5 && std::min(s.rows >> nLev, s.cols >> nLev) >= 16) ++nLev;
        dimArchit A = Arch(s.rows, s.cols, nLev);
        auto S = std::make_unique<spcDESCAbs>();
        m_DESCabs(S.get(), A.Spc, 5);
        imgZug Z;
        li_Desc(&A, S.get(), &Z, path.c_str());
        EXPECT_EQ(std::string(Z.name), items[i].file);
        EXPECT_EQ(A.szI[0], s.rows);
        EXPECT_EQ(A.szI[1], s.cols);
        EXPECT_EQ(S->nLev, nLev);
        d_DESCabs(*S);
    }
}

// The small and long sizes every pattern is extracted at, each size a test
// of its own, so that they run side by side.
const Size kSmall[] = {{16, 16}, {16, 800}, {800, 16}, {120, 160}, {20, 1000}};

class EveryPattern : public ::testing::TestWithParam<Size> {};

}  // namespace

TEST_P(EveryPattern, SmallAndLongSizes) {
    ExtractAll(Scratch("hostile_small"), {}, {GetParam()});
}
INSTANTIATE_TEST_SUITE_P(UmrissHostile, EveryPattern, ::testing::ValuesIn(kSmall),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return std::to_string(p.param.rows) + "x" +
                                    std::to_string(p.param.cols);
                         });

TEST(UmrissHostile, DensePatternsAtMediumSize) {
    ExtractAll(Scratch("hostile_medium"),
               {"mesh", "dots", "checker1", "checker2", "checker3", "checker6", "checker8",
                "noise", "saltpepper", "shapes", "stripes45", "rings"},
               {{256, 256}, {60, 400}, {64, 64}});
}

#ifndef KT_SLOW_BUILD
TEST(UmrissHostile, DensePatternsAtLargeSize) {
    ExtractAll(Scratch("hostile_large"), {"mesh", "checker1", "checker2", "saltpepper", "shapes"},
               {{1024, 1024}, {1024, 21}});
}
#endif
