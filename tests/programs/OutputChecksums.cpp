// Guards every output byte of the programs: a corpus of generated images is
// extracted with umriss, a focus is cut with pelk, pairs are matched with
// sembrin and a list with quallex; each descriptor file, each result file
// and each printout (duration lines left out) is reduced to a 64-bit FNV-1a
// sum and compared with the table kept in tests/fixtures/output_checksums.txt.
// A change meant to keep results (speed, refactoring) must leave the table
// as it is; a change that alters results on purpose rewrites it with
// KONTUR_WRITE_CHECKSUMS=1 and says why in its commit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "IMGutil/FileIO.h"
#include "programs/DemoScene.h"
#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;
using kt_scene::Lcg;

const std::string kTable = std::string(KONTUR_FIXTURES) + "/output_checksums.txt";

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A printout without its timing lines, which differ from run to run.
std::string WithoutDurations(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("Duration") == std::string::npos && line.find("millisec") == std::string::npos)
            out += line + "\n";
    return out;
}

struct Grey {
    int rows, cols;
    std::vector<uint8_t> rgb;
    Grey(int r, int c) : rows(r), cols(c), rgb(3 * (size_t)r * c) {}
    void Set(int r, int c, uint8_t v) {
        size_t k = 3 * ((size_t)r * cols + c);
        rgb[k] = rgb[k + 1] = rgb[k + 2] = v;
    }
};

Grey TwoTone(int rows, int cols) {  // black rectangles on white
    Grey g(rows, cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            bool in = (r >= 40 && r < 110 && c >= 30 && c < 150) ||
                      (r >= 150 && r < 220 && c >= 170 && c < 230) ||
                      (r >= 130 && r < 140 && c >= 20 && c < 120);
            g.Set(r, c, in ? 0 : 255);
        }
    return g;
}

Grey SaltPepper(int rows, int cols) {
    Grey g(rows, cols);
    Lcg q(11);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            int u = q.In(0, 99);
            g.Set(r, c, u < 5 ? 0 : (u > 94 ? 255 : (uint8_t)(100 + q.In(0, 40))));
        }
    return g;
}

Grey Stripes(int rows, int cols, double deg) {
    Grey g(rows, cols);
    double a = deg * M_PI / 180.0;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            double t = r * std::sin(a) + c * std::cos(a);
            g.Set(r, c, std::fmod(t + 1000.0, 12.0) < 6.0 ? 220 : 35);
        }
    return g;
}

Grey Rings(int rows, int cols) {
    Grey g(rows, cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            double d = std::hypot(r - rows / 2.0, c - cols / 2.0);
            g.Set(r, c, (uint8_t)(128 + 100 * std::sin(d / 4.0)));
        }
    return g;
}

Grey Checker(int rows, int cols, int cell) {
    Grey g(rows, cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) g.Set(r, c, ((r / cell + c / cell) % 2) ? 200 : 50);
    return g;
}

void SavePng(const std::string& path, const std::vector<uint8_t>& rgb, int rows, int cols) {
    const int sz[2] = {rows, cols};
    s_Irgb(rgb.data(), sz, path.c_str());
}

std::map<std::string, std::string> ReadTable() {
    std::map<std::string, std::string> t;
    FILE* f = fopen(kTable.c_str(), "r");
    if (!f) return t;
    char name[256], sum[64];
    while (fscanf(f, "%255s %63s", name, sum) == 2) t[name] = sum;
    fclose(f);
    return t;
}

TEST(OutputChecksums, ProgramsWriteTheKeptBytes) {
    Quiet q;
    std::string d = Scratch("output_checksums");
    ASSERT_EQ(system(("mkdir -p '" + d + "/img' '" + d + "/Desc' '" + d + "/Mes' '" + d +
                      "/Foc'").c_str()),
              0);

    // The corpus: busy photograph-like scenes, a moved copy, the demo
    // images, and graphics that stress regions, contours and labelling.
    std::vector<std::pair<std::string, Grey>> grey = {
        {"twotone", TwoTone(256, 256)},      {"saltpepper", SaltPepper(128, 160)},
        {"stripes30", Stripes(160, 240, 30)}, {"rings", Rings(256, 256)},
        {"checker4", Checker(128, 128, 4)}};
    std::vector<std::string> images;
    {
        std::vector<uint8_t> busy = kt_scene::Scene(512, 512, 7, 60);
        SavePng(d + "/img/busy512.png", busy, 512, 512);
        std::vector<uint8_t> s = kt_scene::Scene(300, 200, 3, 20);
        SavePng(d + "/img/scene.png", s, 300, 200);
        SavePng(d + "/img/scene_moved.png", kt_scene::Moved(s, 300, 200, 3, 5), 300, 200);
        for (auto& [name, g] : grey) SavePng(d + "/img/" + name + ".png", g.rgb, g.rows, g.cols);
        images = {"busy512", "scene", "scene_moved", "twotone", "saltpepper",
                  "stripes30", "rings", "checker4"};
        for (const char* demo : {"demo_img_a", "demo_img_b", "demo_img_c"}) {
            std::string cmd = "cp '" + std::string(KONTUR_FIXTURES) + "/" + demo + ".png' '" + d +
                              "/img/'";
            ASSERT_EQ(system(cmd.c_str()), 0);
            images.push_back(demo);
        }
    }

    std::map<std::string, std::string> got;  // entry name -> bytes
    for (const std::string& name : images) {
        std::string out = "Desc/" + name;
        ASSERT_EQ(system(("mkdir -p '" + d + "/" + out + "'").c_str()), 0);
        ProgRun r = RunProg(d, "umriss", "img/" + name + ".png " + out);
        ASSERT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
        got["umriss." + name + ".dsc"] = Slurp(d + "/" + out + "/DSC_i0.dsc");
    }

    // A focus of the same box out of the scene and its moved copy.
    for (const char* name : {"scene", "scene_moved"}) {
        ProgRun r = RunProg(d, "pelk",
                            std::string("Desc/") + name + "/DSC_i0.dsc 60 240 40 160 Foc/" + name);
        ASSERT_EQ(r.code, 0) << name << "\n" << r.out << r.err;
        got[std::string("pelk.") + name + ".out"] = WithoutDurations(r.out);
    }

    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Desc/scene/DSC_i0.dsc", "Desc/scene_moved/DSC_i0.dsc"},
        {"Desc/busy512/DSC_i0.dsc", "Desc/busy512/DSC_i0.dsc"},
        {"Desc/demo_img_a/DSC_i0.dsc", "Desc/demo_img_b/DSC_i0.dsc"},
        {"Desc/twotone/DSC_i0.dsc", "Desc/rings/DSC_i0.dsc"}};
    int k = 0;
    for (const auto& [a, b] : pairs) {
        ProgRun r = RunProg(d, "sembrin", a + " " + b);
        ASSERT_EQ(r.code, 0) << a << " " << b << "\n" << r.out << r.err;
        std::string tag = "sembrin." + std::to_string(k++);
        got[tag + ".out"] = WithoutDurations(r.out);
        for (const char* nn : {"NNspcCnt12", "NNspcRsg12", "NNspcArcGst12", "NNspcStrGst12",
                               "NNspcShp12"})
            if (Exists(d + "/Mes/" + nn)) got[tag + "." + nn] = Slurp(d + "/Mes/" + nn);
    }
    {
        std::string list = "ls Foc/scene_lev*.dsf Foc/scene_moved_lev*.dsf > foclist.txt";
        ASSERT_EQ(system(("cd '" + d + "' && " + list).c_str()), 0);
        std::vector<std::string> foc = Lines(Slurp(d + "/foclist.txt"));
        ASSERT_EQ(foc.size(), 2u);
        got["pelk.scene.dsf"] = Slurp(d + "/" + foc[0]);
        got["pelk.scene_moved.dsf"] = Slurp(d + "/" + foc[1]);
        ProgRun r = RunProg(d, "sembrin", foc[0] + " " + foc[1]);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        got["sembrin.focus.out"] = WithoutDurations(r.out);
    }

    // The scene against a list of everything; entries of another level
    // count than the query's get -2.
    std::string list = "Desc/scene/DSC_i0.dsc\n";
    for (const std::string& name : images) list += "Desc/" + name + "/DSC_i0.dsc\n";
    WriteText(d + "/list.txt", list);
    ProgRun r = RunProg(d, "quallex", "Desc/scene/DSC_i0.dsc list.txt");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* m : {"Vec.txt", "MesDtyDis.txt", "MesDtySim.txt"})
        got[std::string("quallex.") + m] = Slurp(d + "/Mes/" + m);

    if (getenv("KONTUR_WRITE_CHECKSUMS")) {
        FILE* f = fopen(kTable.c_str(), "w");
        ASSERT_NE(f, nullptr) << kTable;
        for (const auto& [name, bytes] : got)
            fprintf(f, "%s %016llx\n", name.c_str(), (unsigned long long)Fnv1a(bytes));
        fclose(f);
        return;
    }
    std::map<std::string, std::string> kept = ReadTable();
    ASSERT_FALSE(kept.empty()) << "no table at " << kTable;
    for (const auto& [name, bytes] : got) {
        char sum[32];
        snprintf(sum, sizeof sum, "%016llx", (unsigned long long)Fnv1a(bytes));
        auto it = kept.find(name);
        ASSERT_NE(it, kept.end()) << name << " has no kept sum";
        EXPECT_EQ(it->second, sum) << name << " changed";
    }
    EXPECT_EQ(kept.size(), got.size()) << "the kept table lists outputs no longer made";
}

}  // namespace
