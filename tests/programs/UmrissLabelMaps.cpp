// umriss on images whose label maps need the most room of the connected-
// component labelling: smooth gradients of one grey level a pixel in two
// and three channels (their maps join many labels at almost every pixel), a
// one-pixel checkerboard and diagonal stripes. Each extracts with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

// A binary PPM of rows x cols whose pixel (r, c) is rgb(r, c).
std::vector<uint8_t> Ppm(int rows, int cols,
                         const std::function<std::vector<uint8_t>(int, int)>& rgb) {
    std::string head = "P6\n" + std::to_string(cols) + " " + std::to_string(rows) + "\n255\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            std::vector<uint8_t> px = rgb(r, c);
            b.insert(b.end(), px.begin(), px.end());
        }
    return b;
}

std::vector<uint8_t> Grey(int v) { return {(uint8_t)v, (uint8_t)v, (uint8_t)v}; }

TEST(UmrissLabelMaps, MapsAtTheLimitExtract) {
    std::string d = Scratch("umriss_label_maps");
    mkdir((d + "/Desc").c_str(), 0700);
    struct Case {
        const char* name;
        int rows, cols;
        std::function<std::vector<uint8_t>(int, int)> rgb;
        const char* levels;  // umriss's level option, "" for as many as the image allows
    } cases[] = {
        // Red x + y, green y, blue x: one grey level a pixel (modulo 256).
        {"grad3.ppm", 300, 400,
         [](int r, int c) {
             return std::vector<uint8_t>{(uint8_t)(r + c), (uint8_t)r, (uint8_t)c};
         },
         "--levels 1"},
        {"grad3_all.ppm", 300, 400,
         [](int r, int c) {
             return std::vector<uint8_t>{(uint8_t)(r + c), (uint8_t)r, (uint8_t)c};
         },
         ""},
        {"grad3_small.ppm", 75, 100,
         [](int r, int c) {
             return std::vector<uint8_t>{(uint8_t)(r + c), (uint8_t)r, (uint8_t)c};
         },
         "--levels 1"},
        // Red x, green y, blue 0.
        {"grad2.ppm", 75, 100,
         [](int r, int c) { return std::vector<uint8_t>{(uint8_t)c, (uint8_t)r, 0}; },
         "--levels 1"},
        // The three-channel gradient held at 255 from 255 on.
        {"grad3_held.ppm", 150, 200,
         [](int r, int c) {
             auto v = [](int x) { return (uint8_t)std::min(x, 255); };
             return std::vector<uint8_t>{v(r + c), v(r), v(c)};
         },
         "--levels 1"},
        {"checker.ppm", 75, 100, [](int r, int c) { return Grey((r + c) % 2 ? 255 : 0); },
         "--levels 1"},
        {"stripes.ppm", 75, 100, [](int r, int c) { return Grey((r + c) % 4 < 2 ? 255 : 0); },
         "--levels 1"},
        {"stripes_back.ppm", 75, 100,
         [](int r, int c) { return Grey((c - r + 300) % 3 == 0 ? 255 : 0); }, "--levels 1"},
    };
    for (const Case& c : cases) {
        kt::WriteBytes(d + "/" + c.name, Ppm(c.rows, c.cols, c.rgb));
        ProgRun r = RunProg(d, "umriss", std::string(c.levels) + " " + c.name + " Desc/");
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.out << r.err;
        std::string head = std::string(c.name) + " [" + std::to_string(c.rows) + " x " +
                           std::to_string(c.cols) + ", ";
        EXPECT_NE(r.out.find(head), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find("-> Desc/DSC_i0.dsc"), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_EQ(r.out.find("f_BWcoco"), std::string::npos) << c.name << "\n" << r.out;
        EXPECT_TRUE(Exists(d + "/Desc/DSC_i0.dsc")) << c.name;
        std::remove((d + "/Desc/DSC_i0.dsc").c_str());
    }
}

}  // namespace
