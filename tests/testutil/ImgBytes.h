// Small image files built byte by byte, one writer per format the image
// reader takes (BMP, TGA plain and run-length, PPM, 16-bit PGM, PSD raw and
// run-length, GIF), all of one pixel pattern, so that a test can decode them,
// check pixels and cut them; and header-only files that declare large sides.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kt_img {

// Sample k (0 red, 1 green, 2 blue) of the pixel at row r, column c.
inline uint8_t Pix(int r, int c, int k) { return (uint8_t)(r * 7 + c * 13 + k * 50); }

inline void Le16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
inline void Le32(std::vector<uint8_t>& b, uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
inline void Be16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}
inline void Be32(std::vector<uint8_t>& b, uint32_t v) {
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}
inline void Text(std::vector<uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// The file header and a 40-byte info header: pixels at byte off, height
// rows (negative: top-down), nPixBytes bytes of pixels, nPal palette entries.
inline void BmpHeader(std::vector<uint8_t>& b, int off, int rows, int cols, int bpp,
                      uint32_t comp, int nPixBytes, int nPal) {
    Text(b, "BM");
    Le32(b, off + nPixBytes);
    Le32(b, 0);
    Le32(b, off);
    Le32(b, 40);
    Le32(b, cols);
    Le32(b, (uint32_t)rows);
    Le16(b, 1);
    Le16(b, bpp);
    for (uint32_t v : {comp, (uint32_t)nPixBytes, 2835u, 2835u, (uint32_t)nPal, 0u}) Le32(b, v);
}

// 24 bits a pixel, rows bottom up, each padded to 4 bytes.
inline std::vector<uint8_t> Bmp(int rows, int cols) {
    int stride = (cols * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b;
    BmpHeader(b, 54, rows, cols, 24, 0, stride * rows, 0);
    for (int r = rows - 1; r >= 0; r--) {
        for (int c = 0; c < cols; c++)
            for (int k = 2; k >= 0; k--) b.push_back(Pix(r, c, k));
        for (int p = cols * 3; p < stride; p++) b.push_back(0);
    }
    return b;
}

// Type 2 (plain) or 10 (run-length), 24 bits, rows top down. The run-length
// file holds every even row as one repeated pixel (the row's first), every
// odd row as one raw packet; cols must be at most 128.
inline std::vector<uint8_t> Tga(int rows, int cols, bool bRle) {
    std::vector<uint8_t> b = {0, 0, (uint8_t)(bRle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Le16(b, cols);
    Le16(b, rows);
    b.push_back(24);
    b.push_back(0x20);
    for (int r = 0; r < rows; r++) {
        if (bRle) b.push_back((uint8_t)((r % 2 == 0 ? 0x80 : 0) | (cols - 1)));
        int n = bRle && r % 2 == 0 ? 1 : cols;
        for (int c = 0; c < n; c++)
            for (int k = 2; k >= 0; k--) b.push_back(Pix(r, c, k));
    }
    return b;
}

// The pixel a run-length Tga file decodes to.
inline uint8_t TgaRlePix(int r, int c, int k) { return Pix(r, r % 2 == 0 ? 0 : c, k); }

// P6 with a comment line, or P5 of 16-bit samples (the red sample times 257).
inline std::vector<uint8_t> Pnm(int rows, int cols, bool b16) {
    std::vector<uint8_t> b;
    Text(b, b16 ? "P5\n" : "P6\n# made by a test\n");
    Text(b, std::to_string(cols) + " " + std::to_string(rows) + (b16 ? "\n65535\n" : "\n255\n"));
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            if (b16) {
                Be16(b, Pix(r, c, 0) * 257u);
            } else {
                for (int k = 0; k < 3; k++) b.push_back(Pix(r, c, k));
            }
        }
    return b;
}

// Three channels of 8 bits, raw planes or run-length rows (each row one
// literal run, so cols at most 128).
inline std::vector<uint8_t> Psd(int rows, int cols, bool bRle) {
    std::vector<uint8_t> b;
    Text(b, "8BPS");
    Be16(b, 1);
    for (int i = 0; i < 6; i++) b.push_back(0);
    Be16(b, 3);
    Be32(b, rows);
    Be32(b, cols);
    Be16(b, 8);
    Be16(b, 3);
    for (int s = 0; s < 3; s++) Be32(b, 0);
    Be16(b, bRle ? 1 : 0);
    if (bRle)
        for (int i = 0; i < 3 * rows; i++) Be16(b, cols + 1);
    for (int k = 0; k < 3; k++)
        for (int r = 0; r < rows; r++) {
            if (bRle) b.push_back((uint8_t)(cols - 1));
            for (int c = 0; c < cols; c++) b.push_back(Pix(r, c, k));
        }
    return b;
}

// A grey GIF: a 256-entry table of greys, the red sample of the pattern as
// the index, LZW codes of 9 bits, each a single pixel, with a clear code
// often enough that the code width never grows.
inline std::vector<uint8_t> Gif(int rows, int cols) {
    std::vector<uint8_t> b;
    Text(b, "GIF89a");
    Le16(b, cols);
    Le16(b, rows);
    b.push_back(0xF7);
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 3; k++) b.push_back((uint8_t)i);
    b.push_back(0x2C);
    for (int i = 0; i < 4; i++) b.push_back(0);
    Le16(b, cols);
    Le16(b, rows);
    b.push_back(0);
    b.push_back(8);
    std::vector<uint8_t> data;
    uint32_t acc = 0;
    int nBit = 0;
    auto put = [&](uint32_t code) {
        acc |= code << nBit;
        nBit += 9;
        while (nBit >= 8) {
            data.push_back((uint8_t)acc);
            acc >>= 8;
            nBit -= 8;
        }
    };
    int run = 0;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            if (run++ % 100 == 0) put(256);
            put(Pix(r, c, 0));
        }
    put(257);
    if (nBit > 0) data.push_back((uint8_t)acc);
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = std::min<size_t>(255, data.size() - at);
        b.push_back((uint8_t)n);
        b.insert(b.end(), data.begin() + at, data.begin() + at + n);
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// 35 bytes: a GIF whose screen and image declare rows x cols pixels and
// whose image data are one short block.
inline std::vector<uint8_t> GifHead(int rows, int cols) {
    std::vector<uint8_t> b;
    Text(b, "GIF89a");
    Le16(b, cols);
    Le16(b, rows);
    b.push_back(0);
    b.push_back(0);
    b.push_back(0);
    b.push_back(0x2C);
    for (int i = 0; i < 4; i++) b.push_back(0);
    Le16(b, cols);
    Le16(b, rows);
    b.push_back(0);
    b.push_back(2);
    b.push_back(8);
    for (int i = 0; i < 8; i++) b.push_back(0x44);
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// 18 bytes: the head of a plain 24-bit TGA of rows x cols and no pixel.
inline std::vector<uint8_t> TgaHead(int rows, int cols) {
    std::vector<uint8_t> b = Tga(1, 1, false);
    b.resize(18);
    b[12] = (uint8_t)cols;
    b[13] = (uint8_t)(cols >> 8);
    b[14] = (uint8_t)rows;
    b[15] = (uint8_t)(rows >> 8);
    return b;
}

// The first n bytes.
inline std::vector<uint8_t> Cut(const std::vector<uint8_t>& b, size_t n) {
    return std::vector<uint8_t>(b.begin(), b.begin() + (long)std::min(n, b.size()));
}

}  // namespace kt_img
