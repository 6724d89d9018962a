#include "IMGutil/FileIO.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "IMGutil/ImgDecode.h"

// The image library is compiled here, once for the whole system.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG  // reasons in words, for the messages
// Only BMP, TGA and PSD are decoded by the image library, behind the checks
// below. Its other decoders are left out: it tells formats by its own
// tests, which take files the checks do not (a JPEG led by 0xFF fill bytes
// is TGA here), and must never see a file as one of them.
#define STBI_NO_JPEG
#define STBI_NO_PNG
#define STBI_NO_GIF
#define STBI_NO_PNM
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// ---------------------------------------------------------------- checked reading

namespace {

uint32_t Le16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t Be16(const uint8_t* p) { return (uint32_t)p[0] << 8 | (uint32_t)p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

bool ReadAt(FILE* f, long long at, uint8_t* dst, size_t n) {
    return at >= 0 && fseeko(f, (off_t)at, SEEK_SET) == 0 && fread(dst, 1, n, f) == n;
}

// The checks that walk packet and block streams read forward through
// stdio's buffer: one seek to the start, then no system call per step, so a
// file of many small packets costs no more than reading it.
struct fwdRead {
    FILE* f;
    long long at;  // offset of the next byte
};

bool FwdStart(fwdRead* r, FILE* f, long long at) {
    r->f = f;
    r->at = at;
    return at >= 0 && fseeko(f, (off_t)at, SEEK_SET) == 0;
}

int FwdByte(fwdRead* r) {
    int c = getc_unlocked(r->f);
    if (c != EOF) r->at++;
    return c;
}

bool FwdRead(fwdRead* r, uint8_t* dst, size_t n) {
    size_t got = fread(dst, 1, n, r->f);
    r->at += (long long)got;
    return got == n;
}

bool FwdSkip(fwdRead* r, long long n) {
    uint8_t buf[4096];
    while (n > 0) {
        size_t k = (size_t)std::min<long long>(n, sizeof buf);
        if (!FwdRead(r, buf, k)) return false;
        n -= (long long)k;
    }
    return true;
}

std::string Truncated(long long need, long long size) {
    char buf[160];
    snprintf(buf, sizeof buf, "truncated: its header declares %lld bytes, the file holds %lld",
             need, size);
    return buf;
}

std::string Fits(long long need, long long size) {
    return need > size ? Truncated(need, size) : std::string();
}

// Formats told by their first bytes, the way the decoders tell them apart; a
// file matching none of them is taken as TGA (which has no magic).
enum imgFmt { FMT_TGA, FMT_JPEG, FMT_PNG, FMT_GIF, FMT_PNM, FMT_BMP, FMT_PSD, FMT_HDR, FMT_PIC };

imgFmt FormatOf(FILE* f) {
    uint8_t m[11] = {};
    size_t n = fseeko(f, 0, SEEK_SET) == 0 ? fread(m, 1, sizeof m, f) : 0;
    auto is = [&](const char* magic, size_t len) { return n >= len && !memcmp(m, magic, len); };
    if (is("\xFF\xD8", 2)) return FMT_JPEG;
    if (is("\x89PNG\r\n\x1A\n", 8)) return FMT_PNG;
    if (is("BM", 2)) return FMT_BMP;
    if (is("GIF8", 4)) return FMT_GIF;
    if (is("8BPS", 4)) return FMT_PSD;
    if (is("P5", 2) || is("P6", 2)) return FMT_PNM;
    if (is("#?RADIANCE\n", 11) || is("#?RGBE\n", 7)) return FMT_HDR;
    if (is("\x53\x80\xF6\x34", 4)) return FMT_PIC;
    return FMT_TGA;
}

// The kinds of BMP read: paletted ones of 1, 4 or 8 bits a pixel,
// uncompressed, here (ImgDecode.cpp); 16, 24 and 32 bits a pixel, plain or
// with bit masks (16 and 32 bits), by the image library. Told from the head
// before any decoder reads the file, so that every other kind is refused
// with its own reason rather than with what a decoder makes of it.
std::string BmpKind(const bmpHead& B) {
    char buf[120];
    bool bHsz = B.hsz == 12 || B.hsz == 40 || B.hsz == 56 || B.hsz == 108 || B.hsz == 124;
    if (!bHsz) {
        snprintf(buf, sizeof buf, "a BMP of a kind not read (a header of %lld bytes)", B.hsz);
        return buf;
    }
    if (B.bpp < 16) {
        // The image library's reader would not check indices against the
        // palette, and has no run-length reader.
        if (B.comp == 1 || B.comp == 2) return "a compressed paletted BMP (run-length): not read";
        if (B.comp != 0 || (B.bpp != 1 && B.bpp != 4 && B.bpp != 8))
            return "a paletted BMP of a kind not read (compressed, or not 1, 4 or 8 bits a pixel)";
        return std::string();
    }
    if (B.bpp != 16 && B.bpp != 24 && B.bpp != 32)
        snprintf(buf, sizeof buf, "a BMP of a kind not read (%lld bits a pixel)", B.bpp);
    else if (B.comp == 3 && B.bpp == 24)
        return "damaged BMP: bit masks with 24 bits a pixel";
    else if (B.comp != 0 && B.comp != 3)
        snprintf(buf, sizeof buf, "a BMP of a kind not read (compression %lld)", B.comp);
    else if (B.hsz == 12 && B.bpp != 24)
        snprintf(buf, sizeof buf,
                 "a BMP of a kind not read (%lld bits a pixel after a 12-byte header)", B.bpp);
    else
        return std::string();
    return buf;
}

// Where a BMP's head ends in the file: the file header, the info header,
// and after a 40-byte one with bit masks (16 and 32 bits a pixel) the
// three masks, red, green, blue. Headers of 56 bytes and more hold their
// masks (and an alpha mask) themselves.
long long BmpHeadEnd(const bmpHead& B) {
    bool bMasks = B.hsz == 40 && B.comp == 3 && (B.bpp == 16 || B.bpp == 32);
    return 14 + B.hsz + (bMasks ? 12 : 0);
}

// The image library reads the masks of a 56-byte header from the 12 bytes
// after it, as for a 40-byte one; it reads them in place from a header of
// 108 bytes, whose first 56 bytes are laid out as the 56-byte header. Such
// a head is handed to it as one of 108 bytes (the rest zero).
bool BmpAs108(const bmpHead& B) { return B.hsz == 56 && B.comp == 3; }

// Bit masks the image library does not take, told from the head before it
// reads them: it would refuse them as "Corrupt BMP", which calls a legal
// file damaged. It takes masks of at most 8 bits a channel (each colour's
// bits widened to 8), so 10-bit channels (2-10-10-10 in 32 bits) are not
// read; nor a colour with no bits, nor (after a 40-byte header) one mask
// for all three colours. "" for masks it takes, for a file without masks
// (the bit count's defaults), and for one too short to hold them (the check
// of its length names it). The masks lie after the 40 bytes every such
// header begins with: red, green, blue, and alpha in headers of 56 bytes
// and more.
std::string BmpMaskKind(FILE* f, const bmpHead& B) {
    if (B.comp != 3 || (B.bpp != 16 && B.bpp != 32)) return std::string();
    int nMask = B.hsz == 40 ? 3 : 4;
    uint8_t raw[16];
    if (!ReadAt(f, 14 + 40, raw, 4 * (size_t)nMask)) return std::string();
    uint32_t m[4] = {0, 0, 0, 0};
    for (int k = 0; k < nMask; k++)
        m[k] = Le16(raw + 4 * k) | Le16(raw + 4 * k + 2) << 16;
    // Blue, green, red and alpha bytes in that order are read as they are.
    if (B.bpp == 32 && m[0] == 0xFF0000u && m[1] == 0xFF00u && m[2] == 0xFFu &&
        m[3] == 0xFF000000u)
        return std::string();
    std::vector<std::string> none;
    for (int k = 0; k < 3; k++)
        if (m[k] == 0) none.push_back(k == 0 ? "red" : k == 1 ? "green" : "blue");
    if (!none.empty()) {
        std::string why = "bit masks with no bits for " + none[0];
        for (size_t i = 1; i < none.size(); i++)
            why += (i + 1 < none.size() ? ", " : " and ") + none[i];
        return why + ": not read";
    }
    if (B.hsz == 40 && m[0] == m[1] && m[1] == m[2])
        return "bit masks the same for red, green and blue: not read";
    int nMax = 0, nMin = 32;
    for (uint32_t v : m) {
        int n = __builtin_popcount(v);
        if (n > 8) nMax = std::max(nMax, n), nMin = std::min(nMin, n);
    }
    if (nMax == 0) return std::string();
    char buf[80];
    snprintf(buf, sizeof buf, "bit masks of %s%d bits a channel: not read",
             nMin < nMax ? "up to " : "", nMax);
    return buf;
}

// Uncompressed rows of bpp bits, each padded to 4 bytes; the last row's
// padding may be missing. Rows are stored bottom-up, or top-down when the
// height is negative; they begin at the header's pixel offset, which may
// leave a gap after the header (a colour table, or other bytes) but may not
// point into it.
std::string CheckBmp(FILE* f, long long size) {
    bmpHead B;
    if (!r_BmpHead(f, &B)) return Truncated(30, size);
    if (B.bpp >= 16 && B.off < BmpHeadEnd(B)) {
        char buf[120];
        snprintf(buf, sizeof buf,
                 "damaged BMP: its pixels begin at byte %lld, inside its header of %lld bytes",
                 B.off, BmpHeadEnd(B));
        return buf;
    }
    long long rows = std::llabs(B.rows), stride = (B.cols * B.bpp + 31) / 32 * 4;
    return Fits(B.off + stride * (rows - 1) + (B.cols * B.bpp + 7) / 8, size);
}

// A BMP as the image library is handed it, for its header and for the
// pixels of 16 to 32 bits. The library reads the pixels only where its
// reading of the head ends, so it is handed a view of the file: the head
// (BmpHeadEnd; a 56-byte header with bit masks made one of 108 bytes,
// BmpAs108) with its pixel offset set to its end, then the file's bytes
// from the pixel offset on. Head bytes the file lacks are zero, as the
// library would read them from the file itself.
struct bmpView {
    FILE* f;
    uint8_t head[14 + 124 + 12];
    int nHead;  // bytes of head
    int at;     // head bytes handed out; the file's bytes follow them
};

bool BmpViewStart(bmpView* V, FILE* f) {
    bmpHead B;
    if (!r_BmpHead(f, &B)) return false;
    if (BmpHeadEnd(B) > (long long)sizeof V->head) return false;  // a kind not read
    V->f = f;
    int nFile = (int)BmpHeadEnd(B);
    V->nHead = BmpAs108(B) ? 14 + 108 : nFile;
    V->at = 0;
    memset(V->head, 0, sizeof V->head);
    if (fseeko(f, 0, SEEK_SET) != 0) return false;
    if (fread(V->head, 1, (size_t)nFile, f) != (size_t)nFile && ferror(f)) return false;
    for (int k = 0; k < 4; k++) V->head[10 + k] = (uint8_t)(V->nHead >> 8 * k);
    if (BmpAs108(B)) V->head[14] = 108;
    clearerr(f);
    return fseeko(f, (off_t)B.off, SEEK_SET) == 0;
}

int BmpViewRead(void* user, char* data, int size) {
    auto* V = (bmpView*)user;
    int n = std::min(size, V->nHead - V->at);
    memcpy(data, V->head + V->at, (size_t)n);
    V->at += n;
    return n + (int)fread(data + n, 1, (size_t)(size - n), V->f);
}

// Forward only, as the library skips; a byte is read and put back to clear
// the end-of-file flag of an earlier read, as its own file reading does.
void BmpViewSkip(void* user, int n) {
    auto* V = (bmpView*)user;
    int k = std::max(0, std::min(n, V->nHead - V->at));
    V->at += k;
    fseeko(V->f, (off_t)(n - k), SEEK_CUR);
    int c = fgetc(V->f);
    if (c != EOF) ungetc(c, V->f);
}

int BmpViewEof(void* user) {
    auto* V = (bmpView*)user;
    return V->at == V->nHead && (feof(V->f) || ferror(V->f));
}

// Reads n colour-map indices of pb bytes (little-endian) forward: "" when
// each lies in a map of nMap entries, else the reason.
std::string TgaIndices(fwdRead* r, long long n, long long pb, long long nMap) {
    uint8_t buf[4096];
    while (n > 0) {
        long long k = std::min<long long>(n, (long long)sizeof buf / pb);
        if (!FwdRead(r, buf, (size_t)(k * pb))) return "cannot be read";
        for (long long i = 0; i < k; i++) {
            long long ix = pb == 1 ? buf[i] : (long long)Le16(buf + 2 * i);
            if (ix >= nMap) {
                char why[120];
                snprintf(why, sizeof why,
                         "damaged TGA: a pixel index beyond its colour map "
                         "(index %lld, %lld entries)",
                         ix, nMap);
                return why;
            }
        }
        n -= k;
    }
    return std::string();
}

// Bytes the TGA decoder reads: 18 header bytes, the id text, for a
// colour-mapped image the map, then the pixels, plain or in run-length
// packets (a count byte, then one pixel or count raw pixels). The decoder
// puts entry 0 in the place of an index beyond the map, so each index that
// becomes a pixel is read here and checked. It reads a map that begins at
// an entry other than 0 from the wrong bytes, and such files are refused.
std::string CheckTga(FILE* f, long long size) {
    uint8_t h[18];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    bool bMap = h[1] != 0, bRle = h[2] >= 8;
    long long nMap = Le16(h + 5), at = 18 + h[0];
    if (bMap && Le16(h + 3) != 0) {
        char why[100];
        snprintf(why, sizeof why, "a colour-mapped TGA whose map begins at entry %u: not read",
                 Le16(h + 3));
        return why;
    }
    if (bMap && nMap == 0) return "damaged TGA: an empty colour map";
    if (bMap) at += nMap * ((h[7] + 7) / 8);
    long long pb = bMap ? (h[16] == 8 ? 1 : 2) : (h[16] + 7) / 8;
    long long total = (long long)Le16(h + 12) * Le16(h + 14);
    fwdRead r;
    if (!bRle) {
        std::string bad = Fits(at + total * pb, size);
        if (!bad.empty() || !bMap) return bad;
        if (!FwdStart(&r, f, at)) return "cannot be read";
        return TgaIndices(&r, total, pb, nMap);
    }
    if (!FwdStart(&r, f, std::min(at, size))) return "cannot be read";
    for (long long done = 0; done < total;) {
        if (at >= size) return Truncated(at + 1, size);
        if (!FwdSkip(&r, at - r.at)) return Truncated(at, size);
        int c = FwdByte(&r);
        if (c < 0) return Truncated(at + 1, size);
        long long n = 1 + (c & 127), nPix = (c & 128) ? 1 : n;  // pixels the packet holds
        // The indices that become pixels: a packet may run past the image.
        if (bMap && at + 1 + nPix * pb <= size) {
            std::string bad = TgaIndices(&r, std::min(nPix, total - done), pb, nMap);
            if (!bad.empty()) return bad;
        }
        at += 1 + nPix * pb;
        done += n;
    }
    return Fits(at, size);
}

// The header parsed here (the decoder's own parse overflows on long
// numbers); samples of one byte, two when the largest value is above 255.
std::string CheckPnm(FILE* f, long long size) {
    long long v[3];
    int comp = 1;
    std::string why;
    long long at = v_PnmHead(f, v, &comp, &why);
    if (at < 0) return why;
    return Fits(at + v[0] * v[1] * comp * (v[2] > 255 ? 2 : 1), size);
}

// The channel planes read sample by sample as the decoder reads them, one
// plane after the other: raw planes hold bps bytes a sample (big-endian),
// run-length planes one byte a sample in packets: a count byte n, then
// n + 1 samples for n < 128, one sample repeated 257 - n times for n > 128,
// nothing for 128.
struct psdPlane {
    fwdRead r = {nullptr, 0};
    bool bRle = false;
    long long bps = 1;
    int run = 0;        // samples left in the current packet
    bool bRep = false;  // the packet repeats one sample
    int rep = 0;        // that sample
};

// The next sample in *v; false when the file ends first.
bool PsdSample(psdPlane* P, long long* v) {
    if (!P->bRle) {
        uint8_t b[2];
        if (!FwdRead(&P->r, b, (size_t)P->bps)) return false;
        *v = P->bps == 2 ? (long long)Be16(b) : b[0];
        return true;
    }
    while (P->run == 0) {
        int c = FwdByte(&P->r);
        if (c < 0) return false;
        P->run = c < 128 ? c + 1 : c > 128 ? 257 - c : 0;
        P->bRep = c > 128;
        if (P->bRep && (P->rep = FwdByte(&P->r)) < 0) return false;
    }
    P->run--;
    *v = P->bRep ? P->rep : FwdByte(&P->r);
    return *v >= 0;
}

// Whether the decoder's removal of the white matte keeps a colour sample c
// of alpha a (both of full scale: 255 or 65535) in range: it computes
// c / a' + full (1 - 1 / a') with a' = a / full in float, in the same steps
// as here, and casts the result to the sample type, which is undefined for
// a value outside it. A composite matted against white never leaves it.
bool PsdMatteFits(long long c, long long a, float full) {
    if (a == 0 || a == (long long)full) return true;
    float fa = (float)a / full;
    float ra = 1.0f / fa;
    float inv = full * (1 - ra);
    float v = (float)c * ra + inv;
    return v > -1.0f && v < full + 1.0f;
}

// Starts P at the first sample of the first plane, at byte at.
bool PsdStart(psdPlane* P, FILE* f, long long at, bool bRle, long long bps) {
    *P = psdPlane{};
    P->bRle = bRle;
    P->bps = bRle ? 1 : bps;
    return FwdStart(&P->r, f, at);
}

// The run-length packets of the channels the decoder reads (the first four),
// each channel rows x cols samples (the packets as PsdSample reads them):
// every packet must lie in the file and none may run past its channel.
std::string CheckPsdRle(FILE* f, long long at, long long size, long long ch, long long nPix) {
    psdPlane P;
    long long v = 0;
    if (!PsdStart(&P, f, at, true, 1)) return "cannot be read";
    for (long long k = 0; k < std::min(ch, 4LL); k++) {
        for (long long i = 0; i < nPix; i++)
            if (!PsdSample(&P, &v)) return Truncated(P.r.at + 1, size);
        if (P.run != 0) return "damaged PSD: a run-length packet overruns its channel";
    }
    return std::string();
}

// With four channels or more the decoder takes the fourth as alpha and
// removes a white matte from the colour samples: every colour sample must
// stay in range there, as 8-bit samples (the high byte of 16-bit raw
// samples) and, for 16-bit raw samples, as 16-bit ones. The alpha plane is
// read first, then the colour planes are compared with it.
std::string CheckPsdMatte(FILE* f, long long at, bool bRle, long long bps, long long nPix) {
    const char* cut = "cannot be read";
    std::vector<uint16_t> alpha;
    alpha.reserve((size_t)nPix);
    psdPlane P;
    long long v = 0;
    if (!PsdStart(&P, f, at, bRle, bps)) return cut;
    for (long long i = 0; i < 4 * nPix; i++) {
        if (!PsdSample(&P, &v)) return cut;
        if (i >= 3 * nPix) alpha.push_back((uint16_t)v);
    }
    if (!PsdStart(&P, f, at, bRle, bps)) return cut;
    for (long long i = 0; i < 3 * nPix; i++) {
        if (!PsdSample(&P, &v)) return cut;
        long long a = alpha[(size_t)(i % nPix)];
        bool bOk = P.bps == 2 ? PsdMatteFits(v >> 8, a >> 8, 255.0f) &&
                                    PsdMatteFits(v, a, 65535.0f)
                              : PsdMatteFits(v, a, 255.0f);
        if (!bOk) return "damaged PSD: a colour sample lies below the white matte of its alpha";
    }
    return std::string();
}

// After the 26-byte head, three sections each led by its byte length, then
// the compression: 0 raw channel planes, 1 run-length rows led by a table
// of every row's byte count (two bytes each). The decoder fills missing
// colour channels and reads packets past the end as zeros, so an RGB file
// needs three channels and packets that fill every row of them.
std::string CheckPsd(FILE* f, long long size) {
    uint8_t h[26], b[4];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    long long ch = Be16(h + 12), rows = Be32(h + 14), cols = Be32(h + 18);
    long long bps = Be16(h + 22) / 8;
    if (ch > 16 || (bps != 1 && bps != 2)) return "a PSD of a kind not read";
    if (ch < 3) {
        char buf[80];
        snprintf(buf, sizeof buf, "damaged PSD: %lld channels, an RGB image needs 3", ch);
        return buf;
    }
    long long at = 26;
    for (int k = 0; k < 3; k++) {
        if (!ReadAt(f, at, b, 4)) return Truncated(at + 4, size);
        at += 4 + (long long)Be32(b);
    }
    if (!ReadAt(f, at, b, 2)) return Truncated(at + 2, size);
    at += 2;
    int comp = (int)Be16(b);
    if (comp == 0) {
        std::string bad = Fits(at + ch * rows * cols * bps, size);
        return bad.empty() && ch >= 4 ? CheckPsdMatte(f, at, false, bps, rows * cols) : bad;
    }
    if (comp != 1) return std::string();  // the decoder refuses it by name
    // The decoder takes every run-length byte for a sample: 16-bit rows
    // would come out as a wrong image.
    if (bps != 1) return "a PSD of a kind not read (16-bit run-length)";
    long long nCnt = ch * rows;
    if (at + 2 * nCnt > size) return Truncated(at + 2 * nCnt, size);
    // The fewest bytes that hold a row: one run packet per 128 samples.
    long long minRow = 2 * ((cols + 127) / 128), sum = 0;
    uint8_t buf[4096];
    fwdRead r;
    if (!FwdStart(&r, f, at)) return "cannot be read";
    for (long long left = 2 * nCnt; left > 0;) {
        size_t n = (size_t)std::min<long long>(left, sizeof buf);
        if (!FwdRead(&r, buf, n)) return Truncated(at + 2 * nCnt, size);
        for (size_t i = 0; i < n; i += 2) {
            long long cnt = Be16(buf + i);
            if (cnt < minRow) return "damaged PSD: a run-length row count cannot fill its row";
            sum += cnt;
        }
        left -= (long long)n;
    }
    std::string bad = Fits(at + 2 * nCnt + sum, size);
    if (bad.empty()) bad = CheckPsdRle(f, at + 2 * nCnt, size, ch, rows * cols);
    return bad.empty() && ch >= 4 ? CheckPsdMatte(f, at + 2 * nCnt, true, bps, rows * cols) : bad;
}

// Sub-blocks: a length byte and as many data bytes, up to a length of 0.
// Returns false when the file ends first.
bool SkipSubBlocks(fwdRead* r) {
    for (;;) {
        int n = FwdByte(r);
        if (n < 0) return false;
        if (n == 0) return true;
        if (!FwdSkip(r, n)) return false;
    }
}

// The blocks up to the end of the first image (the one that is decoded):
// extensions and the image are runs of sub-blocks, so a cut file lacks the
// block terminator.
std::string CheckGif(FILE* f, long long size) {
    uint8_t h[13], d[9];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    long long at = 13;
    if (h[10] & 0x80) at += 3LL << ((h[10] & 7) + 1);
    fwdRead r;
    if (!FwdStart(&r, f, std::min(at, size)) || !FwdSkip(&r, at - r.at))
        return Truncated(at, size);
    for (;;) {
        int b = FwdByte(&r);
        if (b < 0) return Truncated(r.at + 1, size);
        if (b == 0x21) {
            if (FwdByte(&r) < 0 || !SkipSubBlocks(&r)) return Truncated(r.at + 1, size);
        } else if (b == 0x2C) {
            if (!FwdRead(&r, d, sizeof d)) return Truncated(r.at + 1, size);
            if ((d[8] & 0x80) && !FwdSkip(&r, 3LL << ((d[8] & 7) + 1)))
                return Truncated(r.at + 1, size);
            if (FwdByte(&r) < 0 || !SkipSubBlocks(&r)) return Truncated(r.at + 1, size);
            return std::string();
        } else if (b == 0x3B) {
            return "the GIF holds no image";
        } else {
            return "damaged GIF: unknown block";
        }
    }
}

// Bytes of the filtered rows a PNG's deflate stream holds: a filter byte and
// the packed samples of every row, row by row of each of the seven passes of
// an interlaced image.
long long PngRawSize(long long rows, long long cols, int depth, int colourType, bool bInterlace) {
    static const int kChan[7] = {1, 0, 3, 1, 2, 0, 4};
    long long bits = (long long)depth * kChan[colourType % 7];
    auto size = [&](long long r, long long c) { return r > 0 && c > 0 ? r * (1 + (c * bits + 7) / 8) : 0; };
    if (!bInterlace) return size(rows, cols);
    static const int kX[7] = {0, 4, 0, 2, 0, 1, 0}, kY[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    long long n = 0;
    for (int p = 0; p < 7; p++)
        n += size((rows - kY[p] + kDy[p] - 1) / kDy[p], (cols - kX[p] + kDx[p] - 1) / kDx[p]);
    return n;
}

// The chunks up to IEND must lie in the file, and the image data must not
// inflate beyond the rows the header declares: surplus data would make the
// decoder inflate all of it (a few megabytes of file can hold gigabytes)
// before it refuses the file. The stream is inflated here into a small
// buffer, stopping at the first byte beyond the rows, so the check costs no
// more than the honest image.
std::string CheckPng(FILE* f, long long size) {
    uint8_t ih[33];
    if (!ReadAt(f, 0, ih, sizeof ih)) return Truncated(sizeof ih, size);
    long long raw = PngRawSize(Be32(ih + 20), Be32(ih + 16), ih[24], ih[25], ih[28] == 1);
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return "out of memory";
    std::string bad;
    long long at = 8, out = 0;
    int ret = Z_OK;
    uint8_t in[16384], sink[16384], head[8];
    while (bad.empty()) {
        if (!ReadAt(f, at, head, 8)) {
            bad = Truncated(at + 12, size);
            break;
        }
        long long len = Be32(head);
        if (at + 12 + len > size) {
            bad = Truncated(at + 12 + len, size);
            break;
        }
        if (!memcmp(head + 4, "IEND", 4)) break;
        if (memcmp(head + 4, "IDAT", 4) || ret == Z_STREAM_END) {
            at += 12 + len;  // the decoder judges chunks and data after the stream's end
            continue;
        }
        for (long long left = len; left > 0 && ret == Z_OK && bad.empty();) {
            size_t n = (size_t)std::min<long long>(left, sizeof in);
            if (fread(in, 1, n, f) != n) bad = "cannot be read";
            left -= (long long)n;
            z.next_in = in;
            z.avail_in = (uInt)n;
            while (bad.empty() && ret == Z_OK && z.avail_in > 0) {
                z.next_out = sink;
                z.avail_out = sizeof sink;
                ret = inflate(&z, Z_NO_FLUSH);
                out += (long long)(sizeof sink - z.avail_out);
                if (out > raw) bad = "damaged PNG: its image data hold more than the image";
                if (ret == Z_BUF_ERROR) ret = Z_OK;  // wants more input
            }
        }
        if (bad.empty() && ret != Z_OK && ret != Z_STREAM_END)
            bad = std::string("damaged PNG: ") + (z.msg ? z.msg : "damaged image data");
        at += 12 + len;
    }
    inflateEnd(&z);
    return bad;
}

// Whether a JPEG's frame is arithmetic-coded (start-of-frame markers 0xC9
// to 0xCB, and the hierarchical 0xCD to 0xCF). The markers before the frame
// are walked as libjpeg walks them: bytes before a marker that belong to no
// segment are passed over, as are fill bytes 0xFF and 0xFF 0x00; the
// segments it reads before a frame (tables, restart interval, application
// data, comments) are skipped by their length. Whatever else ends the walk
// before a frame (the end of the file, a scan, another marker, a damaged
// length) is left to the decoder, which refuses it.
bool JpegArithmetic(FILE* f) {
    fwdRead r;
    if (!FwdStart(&r, f, 2)) return false;
    for (;;) {
        int c = FwdByte(&r);
        for (;;) {
            while (c >= 0 && c != 0xFF) c = FwdByte(&r);
            while (c == 0xFF) c = FwdByte(&r);
            if (c != 0) break;
            c = FwdByte(&r);
        }
        if (c < 0) return false;
        if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC)
            return (c >= 0xC9 && c <= 0xCB) || c >= 0xCD;
        if ((c >= 0xD0 && c <= 0xD7) || c == 0x01) continue;  // markers without a segment
        bool bSegment = c == 0xC4 || c == 0xCC || (c >= 0xDB && c <= 0xDD) ||
                        (c >= 0xE0 && c <= 0xEF) || c == 0xFE;
        if (!bSegment) return false;
        uint8_t len[2];
        if (!FwdRead(&r, len, 2) || Be16(len) < 2 || !FwdSkip(&r, (long long)Be16(len) - 2))
            return false;
    }
}

std::string CheckData(FILE* f, imgFmt fmt, long long size) {
    switch (fmt) {
        case FMT_BMP: return CheckBmp(f, size);
        case FMT_GIF: return CheckGif(f, size);
        case FMT_PSD: return CheckPsd(f, size);
        case FMT_PNM: return CheckPnm(f, size);
        case FMT_TGA: return CheckTga(f, size);
        case FMT_PNG: return CheckPng(f, size);
        default: return std::string();  // JPEG: its decoder sees cut data
    }
}

// The chunks before the image data must lie in the file before libpng reads
// the header: it allocates (and clears) the length a text chunk declares
// before it reads the chunk, so a file of a hundred bytes whose text chunk
// declares half a gigabyte would cost that much memory, and seconds, to
// refuse. CheckPng then walks every chunk up to the end.
std::string CheckPngHead(FILE* f, long long size) {
    uint8_t head[8];
    for (long long at = 8;;) {
        if (!ReadAt(f, at, head, 8)) return Truncated(at + 12, size);
        long long len = Be32(head);
        if (at + 12 + len > size) return Truncated(at + 12 + len, size);
        if (!memcmp(head + 4, "IDAT", 4) || !memcmp(head + 4, "IEND", 4)) return std::string();
        at += 12 + len;
    }
}

// Sides and channels from the image library's reading of the header (of a
// BMP, through its view, as it is decoded).
void StbInfo(FILE* f, imgFmt fmt, imgDec* D) {
    int w = 0, h = 0, c = 0;
    bmpView V;
    const stbi_io_callbacks io = {BmpViewRead, BmpViewSkip, BmpViewEof};
    bool bStart = fmt == FMT_BMP ? BmpViewStart(&V, f) : fseeko(f, 0, SEEK_SET) == 0;
    bool bOk = bStart && (fmt == FMT_BMP ? stbi_info_from_callbacks(&io, &V, &w, &h, &c)
                                         : stbi_info_from_file(f, &w, &h, &c));
    if (!bOk) {
        D->res = IMGRD_UNDECODED;
        D->why = bStart && stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
        return;
    }
    D->szI[2] = c;
    // A negative BMP height means rows stored top-down.
    long long rows = fmt == FMT_BMP ? std::llabs((long long)h) : h;
    D->res = v_ImgSides(D, rows, w) ? IMGRD_OK : D->res;
}

// Decodes a BMP of 16 to 32 bits (through its view), a TGA or a PSD with
// the image library.
void StbLoad(FILE* f, imgFmt fmt, imgDec* D) {
    int w = 0, h = 0, c = 0;
    bmpView V;
    const stbi_io_callbacks io = {BmpViewRead, BmpViewSkip, BmpViewEof};
    bool bStart = fmt == FMT_BMP ? BmpViewStart(&V, f) : fseeko(f, 0, SEEK_SET) == 0;
    if (bStart && fmt == FMT_BMP)
        D->px = D->b16 ? (void*)stbi_load_16_from_callbacks(&io, &V, &w, &h, &c, D->req)
                       : (void*)stbi_load_from_callbacks(&io, &V, &w, &h, &c, D->req);
    else if (bStart)
        D->px = D->b16 ? (void*)stbi_load_from_file_16(f, &w, &h, &c, D->req)
                       : (void*)stbi_load_from_file(f, &w, &h, &c, D->req);
    D->res = D->px ? IMGRD_OK : IMGRD_UNDECODED;
    if (!D->px)
        D->why = bStart && stbi_failure_reason() ? stbi_failure_reason() : "cannot be read";
    D->szI[0] = h;
    D->szI[1] = w;
    D->szI[2] = c;
}

// Sides, channels and the outcome from the header, without decoding a pixel:
// the decoders of JPEG, PNG, GIF and PNM in their header mode, the image
// library's for the others.
void ReadHead(FILE* f, imgFmt fmt, long long size, imgDec* D) {
    D->bHead = true;
    switch (fmt) {
        case FMT_JPEG:
            // Refused by name before the decoder reads the frame (D->res
            // stays IMGRD_REFUSED).
            if (JpegArithmetic(f))
                D->why = kJpegArithmeticWhy;
            else
                lt_Jpeg(f, D);
            break;
        case FMT_PNG:
            D->why = CheckPngHead(f, size);  // D->res stays IMGRD_REFUSED
            if (D->why.empty()) lt_Png(f, D);
            break;
        case FMT_PNM: lt_Pnm(f, D); break;
        case FMT_BMP: {
            // A kind not read is refused before the image library reads the
            // head (D->res stays IMGRD_REFUSED).
            bmpHead B;
            bool bHead = r_BmpHead(f, &B);
            D->why = bHead ? BmpKind(B) : std::string();
            if (bHead && D->why.empty()) D->why = BmpMaskKind(f, B);
            if (D->why.empty()) StbInfo(f, fmt, D);
            break;
        }
        case FMT_GIF: {
            // The screen's sides; the walk of CheckGif then tells a cut file
            // by the bytes present, before the decoder reads a block.
            uint8_t h[13];
            if (!ReadAt(f, 0, h, sizeof h)) {
                D->res = IMGRD_UNDECODED;
                D->why = "damaged GIF: no screen descriptor";
                break;
            }
            D->szI[2] = 4;
            if (v_ImgSides(D, Le16(h + 8), Le16(h + 6))) D->res = IMGRD_OK;
            break;
        }
        default: StbInfo(f, fmt, D);
    }
    if (D->res == IMGRD_UNDECODED) {
        D->res = IMGRD_REFUSED;
        D->why = "not a readable image: " + D->why;
    }
}

// Opens and checks path; on IMGRD_OK the file is returned open, else closed.
FILE* OpenChecked(const char* path, imgDec* D, imgFmt* fmt) {
    D->sideMax = std::min(D->sideMax, 1 << 24);  // keeps sizes in range
    const char* kind = nullptr;
    FILE* f = fopen_regular(path, "rb", &kind);
    if (!f) {
        D->res = kind ? IMGRD_NOTREG : IMGRD_MISSING;
        D->why = kind ? std::string("not a regular file (") + kind + ")"
                      : std::string("cannot be opened: ") + strerror(errno);
        return nullptr;
    }
    struct stat st;
    D->res = IMGRD_REFUSED;
    if (fstat(fileno(f), &st) != 0) {
        D->why = std::string("cannot be read: ") + strerror(errno);
        fclose(f);
        return nullptr;
    }
    *fmt = FormatOf(f);
    if (*fmt == FMT_HDR) {
        D->why = "Radiance HDR files are not read: a cut one cannot be told from a whole one";
    } else if (*fmt == FMT_PIC) {
        D->why = "Softimage PIC files are not read: a cut one cannot be told from a whole one";
    } else {
        ReadHead(f, *fmt, (long long)st.st_size, D);
        if (D->res == IMGRD_OK) {
            D->why = CheckData(f, *fmt, (long long)st.st_size);
            D->res = D->why.empty() ? IMGRD_OK : IMGRD_REFUSED;
        }
    }
    if (D->res == IMGRD_OK && fseeko(f, 0, SEEK_SET) == 0) return f;
    if (D->res == IMGRD_OK) {
        D->res = IMGRD_REFUSED;
        D->why = "cannot be read";
    }
    fclose(f);
    return nullptr;
}

void* LoadChecked(const char* path, int req, bool b16, int sideMax, int* szI, int* res,
                  std::string* why) {
    imgDec D;
    D.sideMax = sideMax;
    imgFmt fmt = FMT_TGA;
    FILE* f = OpenChecked(path, &D, &fmt);
    memcpy(szI, D.szI, sizeof D.szI);
    if (f) {
        D.bHead = false;
        D.req = req;
        D.b16 = b16;
        if (fmt == FMT_JPEG) {
            lt_Jpeg(f, &D);
        } else if (fmt == FMT_PNG) {
            lt_Png(f, &D);
        } else if (fmt == FMT_GIF) {
            lt_Gif(f, &D);
        } else if (fmt == FMT_PNM) {
            lt_Pnm(f, &D);
        } else if (fmt == FMT_BMP && u_BmpPaletted(f)) {
            lt_BmpPal(f, &D);
        } else {
            StbLoad(f, fmt, &D);
        }
        fclose(f);
        if (D.res == IMGRD_UNDECODED) D.why = "not decoded: " + D.why;
        if (D.px) memcpy(szI, D.szI, sizeof D.szI);
        if (D.px && !D.warn.empty()) {
            u_BeginLine();
            for (const std::string& w : D.warn) printf("%s: %s\n", path, w.c_str());
            fflush(stdout);
        }
    }
    *res = D.res;
    *why = D.why;
    return D.px;
}

// Loader stops end with status -1 (255): kept, scripts tell them apart. A
// path that is no regular file stops like every other reader's (status 1).
void* LoadOrStop(const char* path, int req, bool b16, int* szI, const char* src) {
    if (!v_FileExists(path)) u_StopCode(255, "file %s does not exist - quitting\n", path);
    int res = IMGRD_OK;
    std::string why;
    void* img = LoadChecked(path, req, b16, kImgSideMax, szI, &res, &why);
    if (img) return img;
    if (res == IMGRD_NOTREG) u_Stop("%s is %s; refused.\n", path, why.c_str());
    u_StopCode(255, "%s: %s not loaded/found.\n%s: %s\n", src, path, src, why.c_str());
}

}  // namespace

int v_ImgFile(const char* path, int sideMax, int* szI, std::string* why) {
    imgDec D;
    D.sideMax = sideMax;
    imgFmt fmt = FMT_TGA;
    FILE* f = OpenChecked(path, &D, &fmt);
    if (f) fclose(f);
    memcpy(szI, D.szI, sizeof D.szI);
    *why = D.why;
    return D.res;
}

uint8_t* lt_Img(const char* path, int req, int sideMax, int* szI, int* res, std::string* why) {
    return (uint8_t*)LoadChecked(path, req, false, sideMax, szI, res, why);
}

void l_Irgb(uint8_t** img, int* szI, const char* path) {
    *img = (uint8_t*)LoadOrStop(path, 3, false, szI, "l_Irgb");
}

void l_Much(uint8_t** img, int* szI, const char* path) {
    *img = (uint8_t*)LoadOrStop(path, 0, false, szI, "l_Much");
}

void l_Muso(uint16_t** img, int* szI, const char* path) {
    *img = (uint16_t*)LoadOrStop(path, 0, true, szI, "l_Muso");
}

void Load2ImgFromArg(int argc, char** argv, uint8_t** img1, uint8_t** img2, int* szI) {
    if (argc < 3)
        u_Stop("specify two image names, e.g. progname c:/Base1/img0.jpg c:/Base2/img5.jpg");
    int sz2[3] = {0, 0, 0};
    l_Irgb(img1, szI, argv[1]);
    l_Irgb(img2, sz2, argv[2]);
    v_ImgSizeSame(szI, sz2);
}

static void AppendPng(void* ctx, void* data, int size) {
    auto* buf = static_cast<std::vector<uint8_t>*>(ctx);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    buf->insert(buf->end(), p, p + size);
}

// Encoded in memory first (stbi_write_png's encoder), then written through a
// temporary file, so a failure never leaves a half-written image behind.
void s_Irgb(const uint8_t* img, const int* szI, const char* path) {
    const char* src = "s_Irgb";
    if (bDISPsave > 0) printf("s_Irgb [%3d %3d] to %s...", szI[0], szI[1], path);
    std::vector<uint8_t> png;
    int ok = 0;
    if (szI[0] > 0 && szI[1] > 0 && szI[1] <= INT32_MAX / 3)
        ok = stbi_write_png_to_func(AppendPng, &png, szI[1], szI[0], 3, img, 3 * szI[1]);
    if (!ok) u_Stop("s_Irgb: could not write %s [%d %d]\n", path, szI[0], szI[1]);
    std::string tmp;
    FILE* f = fopen_tmpw(path, &tmp, src);
    w_Raw(f, src, png.data(), 1, png.size());
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("done.");
}

// ---------------------------------------------------------------- name lists

static int NamesFromDir(const char* dir, const char* pat, const char* head) {
    if (bDISP >= 0) printf("%s%s, from %s... ", head, pat, dir);
    DIR* d = opendir(dir);
    if (!d) u_Stop("Could not open current directory");
    int n = 0;
    while (const dirent* e = readdir(d)) {
        if (bDISP > 3) printf("%d  %s, %s \n", n, e->d_name, pat);
        if (strstr(e->d_name, pat)) {
            AIMGNAMES.emplace_back(e->d_name);
            n++;
        }
    }
    closedir(d);
    if (bDISP >= 0) printf("read %d names.\n", n);
    return n;
}

int r_ImgNamesDir(const char* dir, const char* ext) {
    return NamesFromDir(dir, ext, "r_ImgNamesDir: extn = ");
}

int r_ImgNamesDesc(const char* dir, const char* typ) {
    return NamesFromDir(dir, typ, "r_ImgNamesDesc: typ = ");
}

void l_ImgNames(const char* dir, int n) {
    if (!dir) u_Stop("l_ImgNames: pthImg not specified. is NULL.");
    std::string path = std::string(dir) + "ImgFinas.txt";
    FILE* f = fopen_in(path.c_str(), "r");
    if (!f) u_Stop("could not open file %s\n", path.c_str());
    if (bDISPload > 0) printf("l_ImgNames ");
    char buf[258];
    for (int i = 0; i < n; i++) {
        if (!fgets(buf, sizeof(buf), f)) {
            fclose(f);
            u_Stop("l_ImgNames: %s holds %d names, %d asked\n", path.c_str(), i, n);
        }
        size_t len = strlen(buf);
        bool bEnd = len > 0 && buf[len - 1] == '\n';
        if (bEnd) buf[--len] = '\0';
        if (len > 0 && buf[len - 1] == '\r') buf[--len] = '\0';
        if (len > 254 || (!bEnd && !feof(f))) {
            fclose(f);
            u_Stop("l_ImgNames: line %d of %s longer than 254 characters\n", i + 1, path.c_str());
        }
        AIMGNAMES.emplace_back(buf);
        if (bDISPload > 1) printf("%d %s\n", i, buf);
    }
    fclose(f);
    if (bDISPload > 0) printf(".");
}
