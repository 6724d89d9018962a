// Synthetic test images: a shaded background with filled rectangles, discs
// and triangles in several colours, drawn from a seed so that every run gives
// the same pixels. RGB, 3 bytes per pixel, rows first. Shared by the demo
// images, the extraction tests and the benchmark.
#pragma once
#include <cstdint>
#include <vector>

namespace kt_scene {

struct Rgb {
    uint8_t r, g, b;
};

// Small linear congruential generator: the same numbers on every platform.
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    int In(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
};

inline void Put(std::vector<uint8_t>& img, int cols, int r, int c, Rgb v) {
    size_t k = 3 * ((size_t)r * cols + c);
    img[k] = v.r;
    img[k + 1] = v.g;
    img[k + 2] = v.b;
}

// rows x cols image of `shapes` figures; the seed picks their places, sizes
// and colours.
inline std::vector<uint8_t> Scene(int rows, int cols, uint32_t seed, int shapes) {
    std::vector<uint8_t> img(3 * (size_t)rows * cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            Put(img, cols, r, c,
                Rgb{(uint8_t)(40 + 60 * r / rows), (uint8_t)(50 + 50 * c / cols), 90});
    Lcg g(seed);
    const Rgb pal[] = {{230, 40, 30}, {30, 200, 60}, {250, 230, 40}, {20, 40, 200},
                       {240, 240, 240}, {10, 10, 10}, {200, 60, 220}};
    const int side = rows < cols ? rows : cols;
    for (int k = 0; k < shapes; k++) {
        Rgb col = pal[g.In(0, 6)];
        int h = g.In(side / 8, side / 3), w = g.In(side / 8, side / 3);
        int r0 = g.In(0, rows - h - 1), c0 = g.In(0, cols - w - 1);
        int kind = k % 3;
        for (int r = r0; r < r0 + h; r++)
            for (int c = c0; c < c0 + w; c++) {
                bool in = true;
                if (kind == 1) {  // disc inside the box
                    double y = (r - r0 - h / 2.0) / (h / 2.0), x = (c - c0 - w / 2.0) / (w / 2.0);
                    in = x * x + y * y <= 1.0;
                } else if (kind == 2) {  // triangle: apex at the top centre
                    double t = (double)(r - r0) / h;
                    in = c >= c0 + (1 - t) * w / 2 && c <= c0 + w - (1 - t) * w / 2;
                }
                if (in) Put(img, cols, r, c, col);
            }
    }
    return img;
}

// The image moved by dv rows and dh columns; the uncovered border repeats the
// nearest edge pixel.
inline std::vector<uint8_t> Moved(const std::vector<uint8_t>& img, int rows, int cols, int dv,
                                  int dh) {
    std::vector<uint8_t> out(img.size());
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            int rs = r - dv < 0 ? 0 : (r - dv >= rows ? rows - 1 : r - dv);
            int cs = c - dh < 0 ? 0 : (c - dh >= cols ? cols - 1 : c - dh);
            for (int k = 0; k < 3; k++)
                out[3 * ((size_t)r * cols + c) + k] = img[3 * ((size_t)rs * cols + cs) + k];
        }
    return out;
}

// A hatch of dark horizontal lines 2 pixels wide, 8 apart, on a light ground
// over the top half (its parallel contours make bundles), and three dark
// blocks on the light ground in the bottom half (four-cornered figures).
inline std::vector<uint8_t> HatchAndBlocks(int rows, int cols) {
    std::vector<uint8_t> img(3 * (size_t)rows * cols);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            bool ink = r < rows / 2 ? r % 8 < 2 : false;
            for (int q = 0; q < 3; q++)
                ink = ink || (r >= rows / 2 + 8 && r < rows - 8 && c >= 8 + q * cols / 3 &&
                              c < (q + 1) * cols / 3 - 8);
            const uint8_t g = ink ? 30 : 220;
            Put(img, cols, r, c, Rgb{g, g, g});
        }
    return img;
}

}  // namespace kt_scene
