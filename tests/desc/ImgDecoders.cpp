// Crafted and unusual image files: each is read with the pixels it holds or
// refused with the decoder's reason, never completed with invented pixels,
// never read from memory the file did not fill, and never at a cost beyond
// the image it honestly holds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IMGutil/FileIO.h"
#include "testutil/ImgBytes.h"
#include "testutil/TestUtil.h"

namespace {

using namespace kt_img;
using Bytes = std::vector<uint8_t>;

std::string Put(const std::string& name, const Bytes& bytes) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, bytes);
    return p;
}

// ---- PNG built chunk by chunk ----

void Chunk(Bytes& b, const char* type, const Bytes& data) {
    Be32(b, (uint32_t)data.size());
    size_t at = b.size();
    Text(b, type);
    b.insert(b.end(), data.begin(), data.end());
    uLong crc = crc32(0, b.data() + at, (uInt)(b.size() - at));
    Be32(b, (uint32_t)crc);
}

Bytes Deflate(const Bytes& raw) {
    uLongf n = compressBound(raw.size());
    Bytes z(n);
    EXPECT_EQ(compress2(z.data(), &n, raw.data(), raw.size(), 9), Z_OK);
    z.resize(n);
    return z;
}

// A PNG of 8-bit samples of colour type ct (0 grey, 2 RGB, 3 palette) whose
// filtered rows (filter byte 0) are raw; the compressed stream is split into
// the IDAT chunks of the sizes given (the rest in the last).
Bytes Png(int rows, int cols, int ct, const Bytes& raw, const Bytes& plte = {},
          std::vector<size_t> idat = {}, bool bInterlace = false) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ih;
    Be32(ih, cols);
    Be32(ih, rows);
    for (int v : {8, ct, 0, 0, bInterlace ? 1 : 0}) ih.push_back((uint8_t)v);
    Chunk(b, "IHDR", ih);
    if (!plte.empty()) Chunk(b, "PLTE", plte);
    Bytes z = Deflate(raw);
    size_t at = 0;
    for (size_t n : idat) {
        Chunk(b, "IDAT", Bytes(z.begin() + at, z.begin() + at + n));
        at += n;
    }
    Chunk(b, "IDAT", Bytes(z.begin() + at, z.end()));
    Chunk(b, "IEND", {});
    return b;
}

// The PNG b with the head of a text chunk of 2^29 + 32 bytes, and 8 of
// them, after its header chunk.
Bytes HugeTextChunk(Bytes b) {
    Bytes c;
    Be32(c, (1u << 29) + 32);
    Text(c, "tEXt");
    c.insert(c.end(), 8, 'x');
    b.insert(b.begin() + 33, c.begin(), c.end());
    return b;
}

// Palette rows: index (r + c) % nIx.
Bytes PalRows(int rows, int cols, int nIx) {
    Bytes raw;
    for (int r = 0; r < rows; r++) {
        raw.push_back(0);
        for (int c = 0; c < cols; c++) raw.push_back((uint8_t)((r + c) % nIx));
    }
    return raw;
}

Bytes Palette(int n) {
    Bytes p;
    for (int i = 0; i < n; i++)
        for (int k = 0; k < 3; k++) p.push_back((uint8_t)(i * 40 + k * 7));
    return p;
}

Bytes RgbRows(int rows, int cols) {
    Bytes raw;
    for (int r = 0; r < rows; r++) {
        raw.push_back(0);
        for (int c = 0; c < cols; c++)
            for (int k = 0; k < 3; k++) raw.push_back(Pix(r, c, k));
    }
    return raw;
}

// The rows of the seven interlace passes, each pass's pixels start at
// (y0, x0) and step (dy, dx).
Bytes RgbRowsInterlaced(int rows, int cols) {
    const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, x0[7] = {0, 4, 0, 2, 0, 1, 0};
    const int dy[7] = {8, 8, 8, 4, 4, 2, 2}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    Bytes raw;
    for (int p = 0; p < 7; p++) {
        if (x0[p] >= cols) continue;
        for (int r = y0[p]; r < rows; r += dy[p]) {
            raw.push_back(0);
            for (int c = x0[p]; c < cols; c += dx[p])
                for (int k = 0; k < 3; k++) raw.push_back(Pix(r, c, k));
        }
    }
    return raw;
}

// ---- BMP ----

// 8 bits a pixel, nPal palette entries, index (r + c) % nIx; rows bottom-up,
// or top-down with a negative height.
Bytes BmpPal(int rows, int cols, int nPal, int nIx, bool bTopDown = false) {
    int stride = (cols + 3) / 4 * 4, off = 54 + 4 * nPal;
    Bytes b;
    BmpHeader(b, off, bTopDown ? -rows : rows, cols, 8, 0, stride * rows, nPal);
    for (int i = 0; i < nPal; i++)
        for (int k : {2, 1, 0, 3}) b.push_back(k == 3 ? 0 : (uint8_t)(i * 40 + k * 7));
    for (int y = 0; y < rows; y++) {
        int r = bTopDown ? y : rows - 1 - y;
        for (int c = 0; c < stride; c++) b.push_back(c < cols ? (uint8_t)((r + c) % nIx) : 0);
    }
    return b;
}

// A BMP whose header names compression comp.
Bytes Compressed(Bytes b, uint32_t comp) {
    memcpy(&b[30], &comp, 4);
    return b;
}

// The 24-bit BMP of ImgBytes.h with its rows stored top-down.
Bytes BmpTopDown(int rows, int cols) {
    Bytes b = Bmp(rows, cols), t(b.begin(), b.begin() + 54);
    int stride = (cols * 3 + 3) / 4 * 4;
    for (int y = rows - 1; y >= 0; y--) t.insert(t.end(), b.begin() + 54 + y * stride, b.begin() + 54 + (y + 1) * stride);
    uint32_t h = (uint32_t)-rows;
    memcpy(&t[22], &h, 4);
    return t;
}

// 16 bits a pixel (5 bits of red, green, blue; with bit masks 5, 6, 5) or
// 32 bits (blue, green, red, alpha 255), rows bottom-up.
Bytes BmpDeep(int rows, int cols, int bpp, bool bMasks = false) {
    int stride = (cols * bpp / 8 + 3) / 4 * 4, off = 54 + (bMasks ? 12 : 0);
    Bytes b;
    BmpHeader(b, off, rows, cols, bpp, bMasks ? 3 : 0, stride * rows, 0);
    if (bMasks)
        for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) Le32(b, m);
    for (int r = rows - 1; r >= 0; r--) {
        size_t at = b.size();
        for (int c = 0; c < cols; c++) {
            uint32_t red = Pix(r, c, 0), green = Pix(r, c, 1), blue = Pix(r, c, 2);
            if (bpp == 32) {
                for (uint32_t v : {blue, green, red, 255u}) b.push_back((uint8_t)v);
            } else if (bMasks) {
                Le16(b, (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
            } else {
                Le16(b, (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
            }
        }
        b.resize(at + stride, 0);
    }
    return b;
}

// The BMP b with nGap bytes put in between its header (and bit masks) and
// its pixels: a colour table of nGap / 4 entries, as the header counts it,
// and the pixel offset moved past it.
Bytes BmpGap(Bytes b, int nGap) {
    uint32_t off = 0, size = 0;
    memcpy(&off, &b[10], 4);
    memcpy(&size, &b[2], 4);
    Bytes gap;
    for (int i = 0; i < nGap; i++) gap.push_back((uint8_t)(i * 37 + 5));
    b.insert(b.begin() + off, gap.begin(), gap.end());
    off += nGap;
    size += nGap;
    uint32_t nTab = (uint32_t)nGap / 4;
    memcpy(&b[10], &off, 4);
    memcpy(&b[2], &size, 4);
    memcpy(&b[46], &nTab, 4);
    return b;
}

// 16 bits a pixel (bit masks 5, 6, 5) or 32 bits (red in the low byte,
// blue in the third, alpha in the high byte: not the default order) with
// bit masks, rows bottom-up, after a header of hsz bytes: 40 with the
// masks after it, 56, 108 or 124 with the masks (and an alpha mask) inside
// it. nGap bytes lie between header and pixels; they hold other masks, the
// default ones of the bit count.
Bytes BmpMasks(int rows, int cols, int bpp, int hsz, int nGap) {
    int stride = (cols * bpp / 8 + 3) / 4 * 4, nMask = hsz == 40 ? 12 : 0;
    int off = 14 + hsz + nMask + nGap;
    Bytes b;
    BmpHeader(b, off, rows, cols, bpp, 3, stride * rows, 0);
    b[14] = (uint8_t)hsz;
    std::vector<uint32_t> m = bpp == 16 ? std::vector<uint32_t>{0xF800u, 0x07E0u, 0x001Fu, 0u}
                                        : std::vector<uint32_t>{0xFFu, 0xFF00u, 0xFF0000u,
                                                                0xFF000000u};
    for (int k = 0; k < (hsz == 40 ? 3 : 4); k++) Le32(b, m[(size_t)k]);
    b.resize(14 + hsz + nMask, 0);
    std::vector<uint32_t> other = bpp == 16 ? std::vector<uint32_t>{0x7C00u, 0x03E0u, 0x001Fu}
                                            : std::vector<uint32_t>{0xFF0000u, 0xFF00u, 0xFFu};
    for (int i = 0; i < nGap; i++) b.push_back((uint8_t)(other[(size_t)i / 4 % 3] >> 8 * (i % 4)));
    for (int r = rows - 1; r >= 0; r--) {
        size_t at = b.size();
        for (int c = 0; c < cols; c++) {
            uint32_t red = Pix(r, c, 0), green = Pix(r, c, 1), blue = Pix(r, c, 2);
            if (bpp == 32)
                Le32(b, red | green << 8 | blue << 16 | 0xFF000000u);
            else
                Le16(b, (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
        }
        b.resize(at + stride, 0);
    }
    return b;
}

// The BMP b (of BmpMasks) with the bit masks m, red, green, blue and, in
// headers of 56 bytes and more, alpha.
Bytes WithMasks(Bytes b, const std::vector<uint32_t>& m) {
    for (size_t k = 0; k < m.size(); k++)
        for (int i = 0; i < 4; i++) b[54 + 4 * k + i] = (uint8_t)(m[k] >> 8 * i);
    return b;
}

// Sample k of the 16-bit pixel of BmpMasks at (r, c): 5 or 6 bits widened
// to 8 by repeating their high bits.
uint8_t Pix565(int r, int c, int k) {
    uint8_t v = Pix(r, c, k);
    return k == 1 ? (uint8_t)((v >> 2) << 2 | v >> 6) : (uint8_t)((v >> 3) << 3 | v >> 5);
}

// The 8-bit BmpPal file with nGap bytes put in between its palette and its
// pixels, the header's colour count kept.
Bytes BmpPalGap(Bytes b, int nGap) {
    uint32_t off = 0, size = 0;
    memcpy(&off, &b[10], 4);
    memcpy(&size, &b[2], 4);
    b.insert(b.begin() + off, (size_t)nGap, (uint8_t)0x5A);
    off += nGap;
    size += nGap;
    memcpy(&b[10], &off, 4);
    memcpy(&b[2], &size, 4);
    return b;
}

// A BMP whose header's colour count is n.
Bytes BmpColours(Bytes b, uint32_t n) {
    memcpy(&b[46], &n, 4);
    return b;
}

// A BMP whose pixel offset is off.
Bytes BmpOffset(Bytes b, uint32_t off) {
    memcpy(&b[10], &off, 4);
    return b;
}

// ---- TGA ----

// A colour-mapped TGA (type 1, or 9 run-length) of rows x cols, rows top
// down, its map of nMap 24-bit entries (entry i: red i * 40, green i * 40 +
// 7, blue i * 40 + 14), indices of pb bytes ix(r, c). The run-length file
// holds rows as the Tga of ImgBytes.h does: even rows one repeated pixel
// (the row's first), odd rows one raw packet; cols at most 128.
Bytes TgaMap(int rows, int cols, int nMap, int pb, const std::function<int(int, int)>& ix,
             bool bRle) {
    Bytes b = {0, 1, (uint8_t)(bRle ? 9 : 1)};
    Le16(b, 0);
    Le16(b, nMap);
    b.push_back(24);
    Le32(b, 0);
    Le16(b, cols);
    Le16(b, rows);
    b.push_back((uint8_t)(8 * pb));
    b.push_back(0x20);
    for (int i = 0; i < nMap; i++)
        for (int k = 2; k >= 0; k--) b.push_back((uint8_t)(i * 40 + k * 7));
    auto put = [&](int v) { pb == 1 ? b.push_back((uint8_t)v) : Le16(b, (uint32_t)v); };
    for (int r = 0; r < rows; r++) {
        if (bRle) b.push_back((uint8_t)((r % 2 == 0 ? 0x80 : 0) | (cols - 1)));
        int n = bRle && r % 2 == 0 ? 1 : cols;
        for (int c = 0; c < n; c++) put(ix(r, c));
    }
    return b;
}

uint8_t MapPix(int ix, int k) { return (uint8_t)(ix * 40 + k * 7); }

// A run-length colour-mapped TGA of 2 x 5 pixels (map entry r * 5 + c) in
// one raw packet of 12 indices: the last two, past the image, are 250.
Bytes TgaMapOverrun() {
    Bytes b = TgaMap(2, 5, 10, 1, [](int, int) { return 0; }, false);
    b[2] = 9;
    b.resize(18 + 30);
    b.push_back(11);
    for (int i = 0; i < 12; i++) b.push_back((uint8_t)(i < 10 ? i : 250));
    return b;
}

// ---- PNM, PSD, GIF, JPEG ----

// P5 or P6 of 16-bit samples: the high byte the pattern, the low byte 77,
// so that a reader taking the wrong byte shows.
Bytes Pnm16(int rows, int cols, int comp) {
    Bytes b;
    Text(b, std::string(comp == 3 ? "P6" : "P5") + "\n" + std::to_string(cols) + " " +
                std::to_string(rows) + "\n65535\n");
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            for (int k = 0; k < comp; k++) Be16(b, Pix(r, c, k) * 256u + 77);
    return b;
}

Bytes Pgm(const std::string& head, const Bytes& samples) {
    Bytes b;
    Text(b, head);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Four raw channels of bps bytes a sample: the colour planes as colour(r,
// c, k) gives them, a fourth (alpha) plane of one value.
Bytes Psd4(int rows, int cols, int bps, uint32_t alpha,
           const std::function<uint32_t(int, int, int)>& colour) {
    Bytes b;
    Text(b, "8BPS");
    Be16(b, 1);
    for (int i = 0; i < 6; i++) b.push_back(0);
    Be16(b, 4);
    Be32(b, rows);
    Be32(b, cols);
    Be16(b, 8 * bps);
    Be16(b, 3);
    for (int s = 0; s < 3; s++) Be32(b, 0);
    Be16(b, 0);
    for (int k = 0; k < 4; k++)
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++) {
                uint32_t v = k == 3 ? alpha : colour(r, c, k);
                if (bps == 2) b.push_back((uint8_t)(v >> 8));
                b.push_back((uint8_t)v);
            }
    return b;
}

// The grey GIF of ImgBytes.h with its LZW data ended (end code, then the
// block terminator) after half the pixels.
Bytes GifHalf(int rows, int cols) {
    Bytes whole = Gif(rows, cols);
    // Same file, coded over half the pixels: rebuild with rows / 2 and put
    // back the declared rows.
    Bytes half = Gif(rows / 2, cols);
    half[8] = whole[8];
    half[9] = whole[9];
    size_t desc = 13 + 768;  // image descriptor after the 256-entry table
    half[desc + 7] = whole[desc + 7];
    half[desc + 8] = whole[desc + 8];
    return half;
}

// The grey GIF of rows x cols on a larger screen, at row top and column
// left, with background colour index bg.
Bytes GifOnScreen(int rows, int cols, int sRows, int sCols, int top, int left, int bg) {
    Bytes b = Gif(rows, cols);
    b[6] = (uint8_t)sCols;
    b[7] = (uint8_t)(sCols >> 8);
    b[8] = (uint8_t)sRows;
    b[9] = (uint8_t)(sRows >> 8);
    b[11] = (uint8_t)bg;
    size_t desc = 13 + 768;
    b[desc + 1] = (uint8_t)left;
    b[desc + 3] = (uint8_t)top;
    return b;
}

// The grey GIF of ImgBytes.h whose index ix is transparent (a graphic
// control extension before the image).
Bytes GifTransparent(int rows, int cols, int ix) {
    Bytes b = Gif(rows, cols), gce = {0x21, 0xF9, 4, 1, 0, 0, (uint8_t)ix, 0};
    b.insert(b.begin() + 13 + 768, gce.begin(), gce.end());
    return b;
}

Bytes Jpeg(const char* name) { return kt::ReadBytes(std::string(KONTUR_FIXTURES "/") + name); }

// The JPEG j with the bytes extra put in before its first marker m (its
// last with bLast).
Bytes BeforeMarker(Bytes j, uint8_t m, const Bytes& extra, bool bLast = false) {
    size_t at = j.size();
    for (size_t i = 2; i + 1 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == m) {
            at = i;
            if (!bLast) break;
        }
    EXPECT_LT(at, j.size());
    j.insert(j.begin() + (long)std::min(at, j.size()), extra.begin(), extra.end());
    return j;
}

// The JPEG j with the spectral selection of every scan set to 0 to 0, as
// some writers leave it in sequential files.
Bytes SpectralZero(Bytes j) {
    for (size_t i = 0; i + 3 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xDA) {
            size_t len = (size_t)j[i + 2] << 8 | j[i + 3];
            j[i + 2 + len - 2] = 0;  // Se; Ss before it is 0 already
        }
    return j;
}

// The JPEG j with an Exif segment after its start marker that sets the
// orientation to 6 (to be turned a quarter clockwise for display).
Bytes WithExifOrientation(const Bytes& j) {
    // Little-endian TIFF head, one directory of one entry: tag 0x0112, a
    // short, count 1, value 6; no next directory.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                  1,   0,   0,  0, 6, 0, 0, 0, 0, 0, 0,    0};
    Bytes app1 = {0xFF, 0xE1};
    Be16(app1, (uint32_t)(2 + 6 + tiff.size()));
    app1.insert(app1.end(), {'E', 'x', 'i', 'f', 0, 0});
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    Bytes b(j.begin(), j.begin() + 2);
    b.insert(b.end(), app1.begin(), app1.end());
    b.insert(b.end(), j.begin() + 2, j.end());
    return b;
}

// The offsets of every start-of-scan marker.
std::vector<size_t> Scans(const Bytes& j) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 1 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xDA) at.push_back(i);
    return at;
}

// The JPEG j with the bytes extra put in where the entropy-coded data of
// its scan k end (before the marker that follows them).
Bytes AfterScan(Bytes j, size_t k, const Bytes& extra) {
    size_t sos = Scans(j).at(k), at = sos + 2 + ((size_t)j[sos + 2] << 8 | j[sos + 3]);
    while (at + 1 < j.size() &&
           !(j[at] == 0xFF && j[at + 1] != 0 && (j[at + 1] < 0xD0 || j[at + 1] > 0xD7)))
        at++;
    j.insert(j.begin() + (long)at, extra.begin(), extra.end());
    return j;
}

// The JPEG j with n zero bytes put in before every restart marker and
// before the end marker, as some cameras and scanners pad their frames.
Bytes PaddedMarkers(const Bytes& j, size_t n) {
    Bytes b;
    for (size_t i = 0; i < j.size(); i++) {
        if (i + 1 < j.size() && j[i] == 0xFF && j[i + 1] >= 0xD0 && j[i + 1] <= 0xD9 &&
            j[i + 1] != 0xD8)
            b.insert(b.end(), n, 0);
        b.push_back(j[i]);
    }
    return b;
}

// The first n bytes, closed with the end-of-image marker.
Bytes CutAndClose(const Bytes& j, size_t n) {
    Bytes b = Cut(j, n);
    b.push_back(0xFF);
    b.push_back(0xD9);
    return b;
}

// The JPEG j led by a fill byte (0xFF), then two comment segments that
// make its first bytes a valid head of a run-length TGA of one pixel whose
// one packet lies in the second comment.
Bytes FillLed(const Bytes& j) {
    Bytes b = {0xFF, 0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF};
    b.resize(b.size() + 65533, 0);
    b[12] = b[14] = 1;  // TGA sides 1 x 1
    Bytes c2 = {0xFF, 0xFE};
    Be16(c2, 2 + 300);
    c2.resize(c2.size() + 300, 0);
    b.insert(b.end(), c2.begin(), c2.end());
    b.insert(b.end(), j.begin() + 2, j.end());
    return b;
}

// A baseline JPEG whose frame header declares rows x cols.
Bytes Resized(Bytes j, int rows, int cols) {
    for (size_t i = 0; i + 8 < j.size(); i++)
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {
            j[i + 5] = (uint8_t)(rows >> 8);
            j[i + 6] = (uint8_t)rows;
            j[i + 7] = (uint8_t)(cols >> 8);
            j[i + 8] = (uint8_t)cols;
            break;
        }
    return j;
}

struct Read {
    uint8_t* img = nullptr;
    int sz[3] = {0, 0, 0};
    int res = -1;
    std::string why;
    ~Read() { free(img); }
};

void Load(const std::string& path, Read* R, int req = 3) {
    R->img = lt_Img(path.c_str(), req, kImgSideMax, R->sz, &R->res, &R->why);
}

const int kR = 9, kC = 11;

}  // namespace

// Files that are refused, each with the words of its reason.
TEST(ImgDecoder, DamagedFilesRefusedWithTheirReason) {
    Bytes j = Jpeg("ramp_64x48.jpg"), jp = Jpeg("ramp_64x48_prog.jpg");
    Bytes jSeq = Jpeg("ramp_64x48_seq3.jpg"), jNonInt = Jpeg("ramp_64x48_nonint.jpg");
    std::vector<size_t> sosJ = Scans(j), sosP = Scans(jp), sosS = Scans(jSeq), sosN = Scans(jNonInt);
    ASSERT_EQ(sosS.size(), 3u);
    ASSERT_EQ(sosN.size(), 6u);
    ASSERT_EQ(sosJ.size(), 1u);
    ASSERT_GT(sosP.size(), 3u);
    Bytes psd0 = Psd(kR, kC, false);
    psd0[12] = psd0[13] = 0;
    Bytes psdRows = Psd(kR, kC, true);
    size_t cnt = 26 + 12 + 2;  // the row count table
    for (int i = 0; i < 3 * kR; i++) psdRows[cnt + 2 * i] = psdRows[cnt + 2 * i + 1] = 0;
    Bytes psdRun = Psd(kR, kC, true);
    psdRun[cnt + 6 * kR] = 127;  // a literal packet of 128 samples in a channel of 99
    Bytes psdRle16 = Psd(kR, kC, true);
    psdRle16[23] = 16;  // 16 bits a sample
    Bytes bigPng = RgbRows(8, 8);
    bigPng.resize(bigPng.size() + (20u << 20), 0);  // 20 MB of surplus zeros
    // Colour-map indices (r + c) % 6 but v at row r0, column c0.
    auto ixBut = [](int r0, int c0, int v) {
        return [=](int r, int c) { return r == r0 && c == c0 ? v : (r + c) % 6; };
    };
    Bytes tgaFrom = TgaMap(kR, kC, 6, 1, ixBut(-1, -1, 0), false);
    tgaFrom[3] = 2;  // the map's first entry is entry 2
    struct Case {
        const char* name;
        Bytes bytes;
        const char* why;
    } cases[] = {
        {"cut_closed.jpg", CutAndClose(j, sosJ[0] + (j.size() - sosJ[0]) / 2), "Corrupt JPEG data"},
        {"no_data.jpg", CutAndClose(j, sosJ[0] + 14), "Corrupt JPEG data"},
        {"huge_cut.jpg", CutAndClose(Resized(j, 5000, 5000), sosJ[0] + 40), "Corrupt JPEG data"},
        {"scan_missing.jpg", CutAndClose(jp, sosP[2]), "scans are missing"},
        {"ac_missing.jpg", CutAndClose(jNonInt, sosN[3]), "scans are missing"},
        {"component_missing.jpg", CutAndClose(jSeq, sosS[1]), "scans are missing"},
        {"many_scans.jpg", Jpeg("ramp_64x48_190scans.jpg"), "more than 100 scans"},
        {"palette_index.png", Png(kR, kC, 3, PalRows(kR, kC, 6), Palette(4)), "palette index"},
        {"surplus.png", Png(8, 8, 2, bigPng), "hold more than the image"},
        // A text chunk that declares half a gigabyte in a file of about a
        // hundred bytes: refused from the chunk's length, before libpng
        // would allocate it.
        {"huge_text.png", HugeTextChunk(Png(kR, kC, 2, RgbRows(kR, kC))),
         "truncated: its header declares 536870989 bytes"},
        {"palette_index.bmp", BmpPal(kR, kC, 4, 6), "a pixel index beyond its palette"},
        // The same with a compression that is negative as a signed number,
        // which the image library would take and read as uncompressed.
        {"palette_index_comp.bmp", Compressed(BmpPal(kR, kC, 4, 6), 0x80000000u),
         "paletted BMP of a kind not read"},
        // Run-length paletted files, refused by name before any decoder
        // reads their head; so are other kinds not read.
        {"rle8.bmp", Compressed(BmpPal(kR, kC, 6, 6), 1), "a compressed paletted BMP (run-length)"},
        {"rle4.bmp", Compressed(BmpPal(kR, kC, 6, 6), 2), "a compressed paletted BMP (run-length)"},
        {"jpeg_in.bmp", Compressed(Bmp(kR, kC), 4), "a BMP of a kind not read (compression 4)"},
        {"masks24.bmp", Compressed(Bmp(kR, kC), 3), "bit masks with 24 bits a pixel"},
        // Bit masks the image library does not take, refused by what they
        // are (it would call them a "Corrupt BMP"): 10 bits a channel
        // (2-10-10-10, in a 124-byte header with its alpha mask and after a
        // 40-byte one), 11-11-10, a colour without bits, one mask for all.
        {"masks10.bmp", WithMasks(BmpMasks(kR, kC, 32, 124, 0),
                                  {0x3FF00000u, 0xFFC00u, 0x3FFu, 0xC0000000u}),
         "bit masks of 10 bits a channel: not read"},
        {"masks10_h40.bmp", WithMasks(BmpMasks(kR, kC, 32, 40, 0), {0x3FFu, 0xFFC00u, 0x3FF00000u}),
         "bit masks of 10 bits a channel: not read"},
        {"masks11.bmp", WithMasks(BmpMasks(kR, kC, 32, 40, 0), {0xFFE00000u, 0x1FFC00u, 0x3FFu}),
         "bit masks of up to 11 bits a channel: not read"},
        {"masks_no_green.bmp", WithMasks(BmpMasks(kR, kC, 16, 108, 0), {0xF800u, 0u, 0x1Fu, 0u}),
         "bit masks with no bits for green: not read"},
        {"masks_none.bmp", WithMasks(BmpMasks(kR, kC, 16, 40, 0), {0u, 0u, 0u}),
         "bit masks with no bits for red, green and blue: not read"},
        {"masks_same.bmp", WithMasks(BmpMasks(kR, kC, 32, 40, 0), {0xFFu, 0xFFu, 0xFFu}),
         "bit masks the same for red, green and blue: not read"},
        {"offset_in_head.bmp", BmpOffset(Bmp(kR, kC), 50),
         "its pixels begin at byte 50, inside its header of 54 bytes"},
        {"offset_in_masks.bmp", BmpOffset(BmpDeep(kR, kC, 16, true), 54),
         "inside its header of 66 bytes"},
        {"offset_in_head56.bmp", BmpOffset(BmpMasks(kR, kC, 32, 56, 0), 66),
         "its pixels begin at byte 66, inside its header of 70 bytes"},
        // A palette of 4 colours, as the header counts them, then 8 other
        // bytes before the pixels: indices 4 and 5 lie beyond the palette,
        // not in those bytes. So with no count (all 256) and 4 entries.
        {"palette_count_gap.bmp", BmpPalGap(BmpPal(kR, kC, 4, 6), 8),
         "a pixel index beyond its palette"},
        {"palette_count0.bmp", BmpColours(BmpPal(kR, kC, 4, 6), 0),
         "a pixel index beyond its palette"},
        // Colour-map indices beyond the map: raw, in a repeated and in a raw
        // run-length packet, and a 16-bit index whose low byte alone would
        // lie in the map.
        {"map_index.tga", TgaMap(kR, kC, 6, 1, ixBut(5, 7, 6), false),
         "a pixel index beyond its colour map (index 6, 6 entries)"},
        {"map_index_run.tga", TgaMap(kR, kC, 6, 1, ixBut(4, 0, 9), true),
         "a pixel index beyond its colour map (index 9, 6 entries)"},
        {"map_index_raw.tga", TgaMap(kR, kC, 6, 1, ixBut(7, 10, 200), true),
         "a pixel index beyond its colour map (index 200, 6 entries)"},
        {"map_index16.tga", TgaMap(kR, kC, 6, 2, ixBut(8, 1, 258), false),
         "a pixel index beyond its colour map (index 258, 6 entries)"},
        {"map_empty.tga", TgaMap(kR, kC, 0, 1, ixBut(-1, -1, 0), false), "an empty colour map"},
        // The decoder would read the map from the wrong bytes.
        {"map_from.tga", tgaFrom, "a colour-mapped TGA whose map begins at entry 2"},
        {"lzw_short.gif", GifHalf(kR, kC), "not decoded: "},
        {"digits.pgm", Pgm("P5\n3000000000 5\n255\n", Bytes(15, 1)), "damaged PNM header"},
        {"maxval.pgm", Pgm("P5\n3 5\n70000\n", Bytes(30, 1)), "damaged PNM header"},
        {"sample.pgm", Pgm("P5\n3 5\n15\n", Bytes(15, 16)), "a sample above its largest value"},
        {"zero_channels.psd", psd0, "damaged PSD: 0 channels"},
        {"zero_row_counts.psd", psdRows, "cannot fill its row"},
        {"packet_overrun.psd", psdRun, "overruns its channel"},
        {"rle16.psd", psdRle16, "16-bit run-length"},
        // Colour darker than the white matte its alpha implies: the image
        // library's matte removal would leave the sample range. 16-bit
        // samples go wrong with an alpha the 8-bit reading takes as 0.
        {"below_matte.psd", Psd4(kR, kC, 1, 128, [](int, int, int) { return 0u; }), "white matte"},
        {"below_matte16.psd", Psd4(kR, kC, 2, 1, [](int, int, int) { return 0u; }), "white matte"},
        // A JPEG led by a fill byte is no JPEG here, and passes the TGA
        // check: the image library must not decode it as JPEG (this one is
        // cut, and would be completed).
        {"fill_byte.jpg", FillLed(CutAndClose(j, sosJ[0] + (j.size() - sosJ[0]) / 2)),
         "not a readable image"},
    };
    for (const Case& c : cases) {
        Read R;
        Load(Put(c.name, c.bytes), &R);
        EXPECT_EQ(R.img, nullptr) << c.name;
        EXPECT_NE(R.why.find(c.why), std::string::npos) << c.name << ": " << R.why;
    }
}

// Unusual but legal files, read with the pixels they hold.
TEST(ImgDecoder, UnusualFilesReadWithTheirPixels) {
    struct Case {
        std::string name;
        Bytes bytes;
        int chan;                                     // channels the file reports
        std::function<uint8_t(int, int, int)> pix;   // RGB sample expected
    };
    std::vector<Case> cases = {
        {"p5_16.pgm", Pnm16(kR, kC, 1), 1, [](int r, int c, int) { return Pix(r, c, 0); }},
        {"p6_16.ppm", Pnm16(kR, kC, 3), 3, Pix},
        // A largest value of 15: samples are scaled to the full range.
        {"p5_15.pgm", Pgm("P5\n2 1\n15\n", Bytes{7, 15}), 1,
         [](int, int c, int) { return (uint8_t)(c == 0 ? 119 : 255); }},
        {"p5_1023.pgm", Pgm("P5\n2 1\n1023\n", Bytes{0x01, 0xFF, 0x03, 0xFF}), 1,
         [](int, int c, int) { return (uint8_t)(c == 0 ? 127 : 255); }},
        {"empty_idat.png", Png(kR, kC, 2, RgbRows(kR, kC), {}, {0, 5}), 3, Pix},
        {"interlaced.png", Png(kR, kC, 2, RgbRowsInterlaced(kR, kC), {}, {}, true), 3, Pix},
        {"interlaced_3x2.png", Png(3, 2, 2, RgbRowsInterlaced(3, 2), {}, {}, true), 3, Pix},
        {"top_down.bmp", BmpTopDown(kR, kC), 3, Pix},
        {"top_down_pal.bmp", BmpPal(kR, kC, 6, 6, true), 3,
         [](int r, int c, int k) { return (uint8_t)((r + c) % 6 * 40 + k * 7); }},
        {"pal.png", Png(kR, kC, 3, PalRows(kR, kC, 4), Palette(4)), 3,
         [](int r, int c, int k) { return (uint8_t)((r + c) % 4 * 40 + k * 7); }},
        // A composite of alpha 51 (one fifth) matted against white: the
        // colours come back.
        {"matte.psd", Psd4(kR, kC, 1, 51, [](int r, int c, int k) { return 204u + Pix(r, c, k) / 5; }), 4,
         [](int r, int c, int k) { return (uint8_t)(Pix(r, c, k) / 5 * 5); }},
        // Pixels after a gap the header's pixel offset leaves (a colour
        // table of 4 or of 64 entries).
        {"gap24.bmp", BmpGap(Bmp(kR, kC), 16), 3, Pix},
        {"gap32.bmp", BmpGap(BmpDeep(kR, kC, 32), 256), 4, Pix},
        {"map.tga", TgaMap(kR, kC, 6, 1, [](int r, int c) { return (r + c) % 6; }, false), 3,
         [](int r, int c, int k) { return MapPix((r + c) % 6, k); }},
        {"map_rle.tga", TgaMap(kR, kC, 6, 1, [](int r, int c) { return (r + c) % 6; }, true), 3,
         [](int r, int c, int k) { return MapPix((r + (r % 2 ? c : 0)) % 6, k); }},
        {"map16.tga", TgaMap(kR, kC, 300, 2, [](int r, int c) { return r * kC + c; }, false), 3,
         [](int r, int c, int k) { return MapPix(r * kC + c, k); }},
        // A raw packet that runs past the image: its indices beyond the
        // last pixel are no pixels, and lie beyond the map unchecked.
        {"map_overrun.tga", TgaMapOverrun(), 3,
         [](int r, int c, int k) { return MapPix(r * 5 + c, k); }},
        // Transparent pixels become black.
        {"transparent.gif", GifTransparent(kR, kC, Pix(2, 3, 0)), 4,
         [](int r, int c, int) {
             return Pix(r, c, 0) == Pix(2, 3, 0) ? (uint8_t)0 : Pix(r, c, 0);
         }},
        // The rest of a screen larger than the image has the background
        // colour: entry 200 of the grey table.
        {"screen.gif", GifOnScreen(kR, kC, kR + 4, kC + 3, 2, 1, 200), 4,
         [](int r, int c, int) {
             bool bIn = r >= 2 && r < 2 + kR && c >= 1 && c < 1 + kC;
             return bIn ? Pix(r - 2, c - 1, 0) : (uint8_t)200;
         }},
        // A palette of 6 colours as the header counts them, then other
        // bytes before the pixels; a count above what fits before the
        // pixels (the entries that fit are the palette).
        {"pal_gap.bmp", BmpPalGap(BmpPal(kR, kC, 6, 6), 8), 3,
         [](int r, int c, int k) { return (uint8_t)((r + c) % 6 * 40 + k * 7); }},
        {"pal_count_big.bmp", BmpColours(BmpPal(kR, kC, 6, 6), 200), 3,
         [](int r, int c, int k) { return (uint8_t)((r + c) % 6 * 40 + k * 7); }},
    };
    // Bit masks where each header size puts them, pixels right after the
    // header or after 12 bytes that look like masks: 16 bits 5-6-5, 32 bits
    // in an order other than the default, with an alpha mask (4 channels)
    // in headers of 56 bytes and more.
    const char* kForm[] = {"h40", "h56", "h108", "h124"};
    const int kHsz[] = {40, 56, 108, 124};
    for (int h = 0; h < 4; h++)
        for (int bpp : {16, 32})
            for (int nGap : {0, 12}) {
                std::string name = std::string("masks_") + kForm[h] + "_" + std::to_string(bpp) +
                                   (nGap ? "_gap" : "") + ".bmp";
                cases.push_back({name, BmpMasks(kR, kC, bpp, kHsz[h], nGap),
                                 bpp == 32 && kHsz[h] > 40 ? 4 : 3, bpp == 16 ? Pix565 : Pix});
            }
    // One mask for all three colours inside a header (refused after a
    // 40-byte one): every colour is the low byte, the pixels grey.
    for (int h = 1; h < 4; h++)
        cases.push_back({std::string("masks_same_") + kForm[h] + ".bmp",
                         WithMasks(BmpMasks(kR, kC, 32, kHsz[h], 0),
                                   {0xFFu, 0xFFu, 0xFFu, 0xFF000000u}),
                         4, [](int r, int c, int) { return Pix(r, c, 0); }});
    for (const Case& c : cases) {
        std::string p = Put(c.name, c.bytes);
        int szH[3];
        std::string whyH;
        EXPECT_EQ(v_ImgFile(p.c_str(), kImgSideMax, szH, &whyH), IMGRD_OK) << c.name << ": " << whyH;
        Read R;
        Load(p, &R);
        ASSERT_NE(R.img, nullptr) << c.name << ": " << R.why;
        EXPECT_EQ(R.sz[2], c.chan) << c.name;
        EXPECT_EQ(szH[0], R.sz[0]) << c.name;
        EXPECT_EQ(szH[1], R.sz[1]) << c.name;
        int nBad = 0;
        for (int r = 0; r < R.sz[0]; r++)
            for (int x = 0; x < R.sz[1]; x++)
                for (int k = 0; k < 3; k++) nBad += R.img[(r * R.sz[1] + x) * 3 + k] != c.pix(r, x, k);
        EXPECT_EQ(nBad, 0) << c.name;
    }
}

// The 16-bit loader keeps both bytes of 16-bit samples, and widens 8-bit
// ones to v * 257.
TEST(ImgDecoder, SixteenBitSamplesKeepBothBytes) {
    std::string p16 = Put("w16.ppm", Pnm16(kR, kC, 3));
    std::string png = Put("w8.png", Png(kR, kC, 2, RgbRows(kR, kC)));
    int sz[3];
    uint16_t* g = nullptr;
    l_Muso(&g, sz, p16.c_str());
    EXPECT_EQ(sz[2], 3);
    EXPECT_EQ(g[(3 * kC + 4) * 3 + 2], Pix(3, 4, 2) * 256 + 77);
    free(g);
    l_Muso(&g, sz, png.c_str());
    EXPECT_EQ(g[(3 * kC + 4) * 3 + 1], Pix(3, 4, 1) * 257);
    free(g);
}

// A top-down BMP is its bottom-up twin; a paletted file gives the same bytes
// every time it is read; a file with a legal quirk gives the bytes of its
// twin without it.
TEST(ImgDecoder, TwinsAndRepeatedReadsGiveTheSameBytes) {
    Bytes jClean = Jpeg("ramp_64x48.jpg"), jSeq = Jpeg("ramp_64x48_seq3.jpg");
    struct Pair {
        const char* a;
        Bytes bytesA;
        const char* b;
        Bytes bytesB;
    } pairs[] = {
        {"bu.bmp", Bmp(kR, kC), "td.bmp", BmpTopDown(kR, kC)},
        {"bu_pal.bmp", BmpPal(kR, kC, 6, 6), "td_pal.bmp", BmpPal(kR, kC, 6, 6, true)},
        {"pal1.png", Png(kR, kC, 3, PalRows(kR, kC, 4), Palette(4)), "pal2.png",
         Png(kR, kC, 3, PalRows(kR, kC, 4), Palette(4))},
        // A gap between the header (and its bit masks) and the pixels.
        {"bu.bmp", Bmp(kR, kC), "gap.bmp", BmpGap(Bmp(kR, kC), 1024)},
        {"odd_gap.bmp", BmpGap(Bmp(kR, kC), 3), "gap.bmp", BmpGap(Bmp(kR, kC), 1024)},
        {"d16.bmp", BmpDeep(kR, kC, 16), "gap16.bmp", BmpGap(BmpDeep(kR, kC, 16), 8)},
        {"m16.bmp", BmpDeep(kR, kC, 16, true), "gap_m16.bmp",
         BmpGap(BmpDeep(kR, kC, 16, true), 64)},
        {"d32.bmp", BmpDeep(kR, kC, 32), "gap32.bmp", BmpGap(BmpDeep(kR, kC, 32), 40)},
        // JPEG quirks that change no pixel: bytes between two header
        // segments and before the first scan's header, spectral fields of a
        // sequential scan left at 0 (one scan, and one per component); an
        // Exif orientation, which is not applied.
        {"clean.jpg", jClean, "between.jpg", BeforeMarker(jClean, 0xDB, Bytes{1, 2, 3, 4})},
        {"clean.jpg", jClean, "before_scan.jpg", BeforeMarker(jClean, 0xDA, Bytes{1, 2, 3, 4})},
        {"clean.jpg", jClean, "spectral.jpg", SpectralZero(jClean)},
        {"seq3.jpg", jSeq, "spectral3.jpg", SpectralZero(jSeq)},
        {"clean.jpg", jClean, "exif.jpg", WithExifOrientation(jClean)},
    };
    for (const Pair& p : pairs) {
        Read A, B;
        Load(Put(p.a, p.bytesA), &A);
        Load(Put(p.b, p.bytesB), &B);
        ASSERT_NE(A.img, nullptr) << p.a << ": " << A.why;
        ASSERT_NE(B.img, nullptr) << p.b << ": " << B.why;
        EXPECT_EQ(memcmp(A.sz, B.sz, sizeof A.sz), 0) << p.a;
        EXPECT_EQ(memcmp(A.img, B.img, (size_t)A.sz[0] * A.sz[1] * 3), 0) << p.a << " " << p.b;
    }
}

// A JPEG warning read through is printed once for each kind, with the
// file's name, when the file decodes in full; the header check prints
// nothing, and a file refused later (missing scans) prints no warning.
// Bytes between header segments and spectral fields of a sequential scan
// change no pixel. Bytes left after a scan's data are read through too: the
// padding cameras and scanners write before restart markers and the end
// marker leaves the pixels of the file without it; one flipped bit in the
// scan data leaves bytes too and changes pixels, which no warning can tell
// from padding.
TEST(ImgDecoder, JpegWarningsReadThroughPrintedOnceWithTheFile) {
    Bytes j = Jpeg("ramp_64x48.jpg"), jSeq = Jpeg("ramp_64x48_seq3.jpg");
    Bytes jp = Jpeg("ramp_64x48_prog.jpg"), jRst = Jpeg("ramp_64x48_rst.jpg");
    Bytes jPat = Jpeg("pattern_9x11.jpg"), jPatFlip = jPat;
    ASSERT_EQ(jPat.size(), 699u);
    jPatFlip[687] ^= 0x02;
    Bytes extra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::string kept = "warning read through, no pixel lost: ";
    const std::string left = "warning read through: ";
    const std::string why =
        " (bytes after scan data the decoder did not use: padding of some cameras and scanners, "
        "or damage, which JPEG cannot show)";
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::string> warn;  // the lines printed, each after "<file>: "
        const Bytes& clean;             // the file it was made from
        bool bSame;                     // read with the pixels of the clean file
    } cases[] = {
        {"between.jpg", BeforeMarker(j, 0xDB, Bytes{1, 2, 3, 4}),
         {kept + "Corrupt JPEG data: 4 extraneous bytes before marker 0xdb"}, j, true},
        // Bytes before the first scan's header: told from bytes after a
        // scan by the decoder's state, not by the marker after them.
        {"before_scan.jpg", BeforeMarker(j, 0xDA, extra),
         {kept + "Corrupt JPEG data: 15 extraneous bytes before marker 0xda"}, j, true},
        {"between_twice.jpg", BeforeMarker(BeforeMarker(j, 0xDB, Bytes{1, 2}), 0xC4, Bytes{3}),
         {kept + "Corrupt JPEG data: 2 extraneous bytes before marker 0xdb (and 1 more such warnings)"},
         j, true},
        {"spectral.jpg", SpectralZero(j), {kept + "Invalid SOS parameters for sequential JPEG"}, j,
         true},
        {"spectral3.jpg", SpectralZero(jSeq),
         {kept + "Invalid SOS parameters for sequential JPEG (and 2 more such warnings)"}, jSeq, true},
        // Zero bytes before both restart markers and the end marker; the
        // decoder reads a few bytes ahead of the blocks it decodes and
        // counts only those beyond (4 of the 8 before the end marker).
        {"padded.jpg", PaddedMarkers(jRst, 8),
         {left + "Corrupt JPEG data: 8 extraneous bytes before marker 0xd0 (and 2 more such "
                "warnings)" + why},
         jRst, true},
        {"appended.jpg", BeforeMarker(j, 0xD9, Bytes(600, 0x55), true),
         {left + "Corrupt JPEG data: 600 extraneous bytes before marker 0xd9" + why}, j, true},
        {"after_first_scan.jpg", AfterScan(jp, 0, extra),
         {left + "Corrupt JPEG data: 8 extraneous bytes before marker 0xc4" + why}, jp, true},
        {"between_and_appended.jpg", BeforeMarker(BeforeMarker(j, 0xDB, extra), 0xD9, extra, true),
         {kept + "Corrupt JPEG data: 15 extraneous bytes before marker 0xdb",
          left + "Corrupt JPEG data: 15 extraneous bytes before marker 0xd9" + why},
         j, true},
        // One flipped bit in the first scan of the ramp with one scan per
        // component, one in the scan of a 9 x 11 pattern: the decoder loses
        // its place and finishes the blocks early.
        {"flipped_ramp.jpg", Jpeg("ramp_64x48_seq3_flipped.jpg"),
         {left + "Corrupt JPEG data: 3 extraneous bytes before marker 0xc4" + why}, jSeq, false},
        {"flipped_pattern.jpg", jPatFlip,
         {left + "Corrupt JPEG data: 4 extraneous bytes before marker 0xd9" + why}, jPat, false},
    };
    for (const Case& c : cases) {
        std::string p = Put(c.name, c.bytes), whyH;
        int sz[3];
        int res = -1;
        std::string head = kt::CaptureStdout([&] { res = v_ImgFile(p.c_str(), kImgSideMax, sz, &whyH); });
        EXPECT_EQ(res, IMGRD_OK) << c.name << ": " << whyH;
        EXPECT_EQ(head, "") << c.name;
        Read R;
        std::string out = kt::CaptureStdout([&] { Load(p, &R); });
        ASSERT_NE(R.img, nullptr) << c.name << ": " << R.why;
        std::string said;
        for (const std::string& w : c.warn) said += p + ": " + w + "\n";
        EXPECT_EQ(out, said) << c.name;
        Read C;
        Load(Put(std::string("clean_") + c.name, c.clean), &C);
        ASSERT_NE(C.img, nullptr) << c.name << ": " << C.why;
        ASSERT_EQ(memcmp(C.sz, R.sz, sizeof R.sz), 0) << c.name;
        EXPECT_EQ(memcmp(C.img, R.img, (size_t)R.sz[0] * R.sz[1] * 3) == 0, c.bSame) << c.name;
    }
    // A progressive file with bytes between header segments, cut after its
    // second scan: refused, nothing printed.
    std::vector<size_t> sos = Scans(jp);
    ASSERT_GT(sos.size(), 3u);
    jp.insert(jp.begin() + 2, extra.begin(), extra.end());
    std::string p = Put("cut_extra.jpg", CutAndClose(jp, sos[2] + extra.size()));
    Read R;
    std::string out = kt::CaptureStdout([&] { Load(p, &R); });
    EXPECT_EQ(R.img, nullptr);
    EXPECT_NE(R.why.find("scans are missing"), std::string::npos) << R.why;
    EXPECT_EQ(out, "");
}

// Whole JPEGs, baseline, progressive, with one scan per component, with
// the DC of each component in a scan of its own, decode close to the ramp
// they were made from (lossy: within a few grey levels on average).
TEST(ImgDecoder, WholeJpegsDecodeToTheirRamp) {
    for (const char* name : {"ramp_64x48.jpg", "ramp_64x48_prog.jpg", "ramp_64x48_seq3.jpg",
                             "ramp_64x48_nonint.jpg"}) {
        Read R;
        Load(std::string(KONTUR_FIXTURES "/") + name, &R);
        ASSERT_NE(R.img, nullptr) << name << ": " << R.why;
        ASSERT_EQ(R.sz[0], 48);
        ASSERT_EQ(R.sz[1], 64);
        EXPECT_EQ(R.sz[2], 3);
        long sumAbs = 0;
        for (int r = 0; r < 48; r++)
            for (int c = 0; c < 64; c++)
                for (int k = 0; k < 3; k++) sumAbs += std::abs(R.img[(r * 64 + c) * 3 + k] - (r + 2 * c + 30 * k));
        EXPECT_LT(sumAbs, 3L * 48 * 64 * 3) << name;
        Read G;
        Load(std::string(KONTUR_FIXTURES "/") + name, &G, 0);
        ASSERT_NE(G.img, nullptr);
        EXPECT_EQ(memcmp(G.img, R.img, 48 * 64 * 3), 0) << name;
    }
}

// An arithmetic-coded JPEG is refused by name from its markers, whole or
// cut anywhere in its scan and closed with the end marker (the decoder
// would supply zeros for the rest), sequential or progressive, with bytes
// in its scan, and led by other segments and stray bytes; the hierarchical
// and lossless arithmetic frames too. The check of its header prints
// nothing, nor does the loader.
TEST(ImgDecoder, ArithmeticJpegRefusedByName) {
    Bytes a = Jpeg("ramp_64x48_arith.jpg"), ap = Jpeg("ramp_64x48_arith_prog.jpg");
    std::vector<size_t> sosA = Scans(a), sosP = Scans(ap);
    ASSERT_EQ(sosA.size(), 1u);
    ASSERT_GT(sosP.size(), 3u);
    auto sof = [](Bytes j, uint8_t m) {
        for (size_t i = 0; i + 1 < j.size(); i++)
            if (j[i] == 0xFF && j[i + 1] == 0xC9) {
                j[i + 1] = m;
                break;
            }
        return j;
    };
    auto scanAt = [&](double f) { return sosA[0] + (size_t)((double)(a.size() - sosA[0]) * f); };
    Bytes inScan = a;
    inScan.insert(inScan.begin() + (long)scanAt(0.5), 16, (uint8_t)0x33);
    Bytes led = WithExifOrientation(BeforeMarker(a, 0xDB, Bytes{1, 2, 0xFF, 0, 4}));
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"arith.jpg", a},
        {"arith_prog.jpg", ap},
        {"arith_no_data.jpg", CutAndClose(a, sosA[0] + 12)},
        {"arith_cut50.jpg", CutAndClose(a, scanAt(0.5))},
        {"arith_cut90.jpg", CutAndClose(a, scanAt(0.9))},
        {"arith_cut99.jpg", CutAndClose(a, scanAt(0.99))},
        {"arith_prog_cut.jpg", CutAndClose(ap, sosP[2])},
        {"arith_prog_cut_scan.jpg", CutAndClose(ap, (sosP[0] + sosP[1]) / 2)},
        {"arith_in_scan.jpg", inScan},
        {"arith_led.jpg", led},
        {"arith_head.jpg", Cut(a, sosA[0])},
        {"arith_sof10.jpg", sof(a, 0xCA)},
        {"arith_sof11.jpg", sof(a, 0xCB)},
        {"arith_sof13.jpg", sof(a, 0xCD)},
    };
    const std::string why =
        "an arithmetic-coded JPEG, whose cut cannot be told from a whole file: not read";
    for (const Case& c : cases) {
        std::string p = Put(c.name, c.bytes), whyH;
        int sz[3];
        int res = -1;
        std::string out = kt::CaptureStdout([&] { res = v_ImgFile(p.c_str(), kImgSideMax, sz, &whyH); });
        EXPECT_EQ(res, IMGRD_REFUSED) << c.name;
        EXPECT_EQ(whyH, why) << c.name;
        Read R;
        out += kt::CaptureStdout([&] { Load(p, &R); });
        EXPECT_EQ(R.img, nullptr) << c.name;
        EXPECT_EQ(R.res, IMGRD_REFUSED) << c.name;
        EXPECT_EQ(R.why, why) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

// A run-length TGA cut after a million one-pixel packets is refused by
// reading it forward.
TEST(ImgDecoder, CutRunLengthTgaRefused) {
    Bytes b = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Le16(b, 2000);
    Le16(b, 2000);
    b.push_back(24);
    b.push_back(0x20);
    for (int i = 0; i < 1000000; i++) {
        b.push_back(0x80);
        for (int k = 0; k < 3; k++) b.push_back((uint8_t)i);
    }
    Read R;
    Load(Put("cut_rle.tga", b), &R);
    EXPECT_EQ(R.img, nullptr);
    EXPECT_EQ(R.res, IMGRD_REFUSED);
    EXPECT_EQ(R.why, "truncated: its header declares 4000019 bytes, the file holds 4000018");
}
