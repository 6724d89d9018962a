#include "IMGutil/FileIO.h"

#include <dirent.h>
#include <sys/stat.h>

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

// The image library is compiled here, once for the whole system.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG  // reasons in words, for the messages
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// ---------------------------------------------------------------- checked reading

namespace {

uint32_t Le16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
uint32_t Be16(const uint8_t* p) { return (uint32_t)p[0] << 8 | (uint32_t)p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

bool ReadAt(FILE* f, long long at, uint8_t* dst, size_t n) {
    return at >= 0 && fseeko(f, (off_t)at, SEEK_SET) == 0 && fread(dst, 1, n, f) == n;
}

// The byte at offset at, or -1 past the end of the file.
int ByteAt(FILE* f, long long at) {
    uint8_t b = 0;
    return ReadAt(f, at, &b, 1) ? b : -1;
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

// Uncompressed rows of bpp bits, each padded to 4 bytes; the last row's
// padding may be missing.
std::string CheckBmp(FILE* f, long long size) {
    uint8_t h[30];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    long long off = Le32(h + 10), w, rows, bpp;
    if (Le32(h + 14) == 12) {
        w = Le16(h + 18);
        rows = Le16(h + 20);
        bpp = Le16(h + 24);
    } else {
        w = (int32_t)Le32(h + 18);
        rows = std::llabs((int32_t)Le32(h + 22));
        bpp = Le16(h + 28);
    }
    long long stride = (w * bpp + 31) / 32 * 4;
    return Fits(off + stride * (rows - 1) + (w * bpp + 7) / 8, size);
}

// Bytes stb reads: 18 header bytes, the id text, for a colour-mapped image
// the map (after palStart skipped bytes), then the pixels, plain or in
// run-length packets (a count byte, then one pixel or count raw pixels).
std::string CheckTga(FILE* f, long long size) {
    uint8_t h[18];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    bool bMap = h[1] != 0, bRle = h[2] >= 8;
    long long at = 18 + h[0];
    if (bMap) at += Le16(h + 3) + (long long)Le16(h + 5) * ((h[7] + 7) / 8);
    long long pb = bMap ? (h[16] == 8 ? 1 : 2) : (h[16] + 7) / 8;
    long long total = (long long)Le16(h + 12) * Le16(h + 14);
    if (!bRle) return Fits(at + total * pb, size);
    for (long long done = 0; done < total;) {
        int c = ByteAt(f, at);
        if (c < 0) return Truncated(at + 1, size);
        long long n = 1 + (c & 127);
        at += 1 + ((c & 128) ? pb : n * pb);
        done += n;
    }
    return Fits(at, size);
}

// The header as stb parses it: "P5" or "P6", width, height and largest
// value as text with '#' comments, then one white-space byte; samples of
// one byte, two when the largest value is above 255.
std::string CheckPnm(FILE* f, long long size) {
    auto space = [](int c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (fseeko(f, 0, SEEK_SET) != 0) return "cannot be read";
    getc(f);
    int comp = getc(f) == '6' ? 3 : 1;
    int c = getc(f);
    long long v[3] = {0, 0, 0};
    for (long long& x : v) {
        for (;;) {
            while (c != EOF && space(c)) c = getc(f);
            if (c != '#') break;
            while (c != EOF && c != '\n' && c != '\r') c = getc(f);
        }
        while (c != EOF && c >= '0' && c <= '9') {
            x = x * 10 + (c - '0');
            if (x > 1 << 24) return "damaged PNM header";
            c = getc(f);
        }
    }
    if (c == EOF) return Truncated(ftello(f) + 1, size);
    long long at = ftello(f);
    return Fits(at + v[0] * v[1] * comp * (v[2] > 255 ? 2 : 1), size);
}

// After the 26-byte head, three sections each led by its byte length, then
// the compression: 0 raw channel planes, 1 run-length rows led by a table
// of every row's byte count (two bytes each).
std::string CheckPsd(FILE* f, long long size) {
    uint8_t h[26], b[4];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    long long ch = Be16(h + 12), rows = Be32(h + 14), cols = Be32(h + 18);
    long long bps = Be16(h + 22) / 8;
    if (ch > 16 || (bps != 1 && bps != 2)) return "a PSD of a kind not read";
    long long at = 26;
    for (int k = 0; k < 3; k++) {
        if (!ReadAt(f, at, b, 4)) return Truncated(at + 4, size);
        at += 4 + (long long)Be32(b);
    }
    if (!ReadAt(f, at, b, 2)) return Truncated(at + 2, size);
    at += 2;
    int comp = (int)Be16(b);
    if (comp == 0) return Fits(at + ch * rows * cols * bps, size);
    if (comp != 1) return std::string();  // the decoder refuses it by name
    long long nCnt = ch * rows;
    if (at + 2 * nCnt > size) return Truncated(at + 2 * nCnt, size);
    long long sum = 0;
    uint8_t buf[4096];
    if (fseeko(f, (off_t)at, SEEK_SET) != 0) return "cannot be read";
    for (long long left = 2 * nCnt; left > 0;) {
        size_t n = (size_t)std::min<long long>(left, sizeof buf);
        if (fread(buf, 1, n, f) != n) return Truncated(at + 2 * nCnt, size);
        for (size_t i = 0; i < n; i += 2) sum += Be16(buf + i);
        left -= (long long)n;
    }
    return Fits(at + 2 * nCnt + sum, size);
}

// Sub-blocks: a length byte and as many data bytes, up to a length of 0.
long long SkipSubBlocks(FILE* f, long long at) {
    for (;;) {
        int n = ByteAt(f, at);
        if (n < 0) return -(at + 1);
        at += 1 + n;
        if (n == 0) return at;
    }
}

// The blocks up to the end of the first image (the one stb decodes):
// extensions and the image are runs of sub-blocks, so a cut file lacks the
// block terminator.
std::string CheckGif(FILE* f, long long size) {
    uint8_t h[13], d[10];
    if (!ReadAt(f, 0, h, sizeof h)) return Truncated(sizeof h, size);
    long long at = 13;
    if (h[10] & 0x80) at += 3LL << ((h[10] & 7) + 1);
    for (;;) {
        int b = ByteAt(f, at);
        if (b < 0) return Truncated(at + 1, size);
        if (b == 0x21) {
            at = SkipSubBlocks(f, at + 2);
        } else if (b == 0x2C) {
            if (!ReadAt(f, at, d, sizeof d)) return Truncated(at + 10, size);
            at += 10;
            if (d[9] & 0x80) at += 3LL << ((d[9] & 7) + 1);
            at = SkipSubBlocks(f, at + 1);
            return at < 0 ? Truncated(-at, size) : std::string();
        } else if (b == 0x3B) {
            return "the GIF holds no image";
        } else {
            return "damaged GIF: unknown block";
        }
        if (at < 0) return Truncated(-at, size);
    }
}

// The format by its magic bytes, the way the decoder tells them apart; a
// file matching none of them is TGA (which has no magic).
std::string CheckData(FILE* f, long long size) {
    uint8_t m[11] = {};
    size_t n = fseeko(f, 0, SEEK_SET) == 0 ? fread(m, 1, sizeof m, f) : 0;
    auto is = [&](const char* magic, size_t len) { return n >= len && !memcmp(m, magic, len); };
    if (is("\xFF\xD8", 2) || is("\x89PNG\r\n\x1A\n", 8))
        return std::string();  // their decoders refuse cut data
    if (is("BM", 2)) return CheckBmp(f, size);
    if (is("GIF8", 4)) return CheckGif(f, size);
    if (is("8BPS", 4)) return CheckPsd(f, size);
    if (is("P5", 2) || is("P6", 2)) return CheckPnm(f, size);
    if (is("#?RADIANCE\n", 11) || is("#?RGBE\n", 7))
        return "Radiance HDR files are not read: a cut one cannot be told from a whole one";
    if (is("\x53\x80\xF6\x34", 4))
        return "Softimage PIC files are not read: a cut one cannot be told from a whole one";
    return CheckTga(f, size);
}

// Opens and checks path; on IMGRD_OK the file is returned open, else closed.
FILE* OpenChecked(const char* path, int sideMax, int* szI, int* res, std::string* why) {
    sideMax = std::min(sideMax, 1 << 24);  // the decoder's own limit; keeps sizes in range
    const char* kind = nullptr;
    FILE* f = fopen_regular(path, "rb", &kind);
    if (!f) {
        *res = kind ? IMGRD_NOTREG : IMGRD_MISSING;
        *why = kind ? std::string("not a regular file (") + kind + ")"
                    : std::string("cannot be opened: ") + strerror(errno);
        return nullptr;
    }
    int w = 0, h = 0, c = 0;
    struct stat st;
    std::string bad;
    *res = IMGRD_REFUSED;
    if (fstat(fileno(f), &st) != 0) {
        bad = std::string("cannot be read: ") + strerror(errno);
    } else if (!stbi_info_from_file(f, &w, &h, &c)) {
        bad = std::string("not a readable image: ") + stbi_failure_reason();
    } else {
        szI[0] = h;
        szI[1] = w;
        szI[2] = c;
        if (w < 1 || h < 1) {
            bad = "its header declares no pixels";
        } else if (w > sideMax || h > sideMax) {
            *res = IMGRD_TOOLARGE;
            char buf[96];
            snprintf(buf, sizeof buf, "%d x %d pixels; sides above %d are refused", h, w, sideMax);
            bad = buf;
        } else {
            bad = CheckData(f, (long long)st.st_size);
        }
    }
    if (bad.empty() && fseeko(f, 0, SEEK_SET) == 0) {
        *res = IMGRD_OK;
        return f;
    }
    *why = bad.empty() ? std::string("cannot be read") : bad;
    fclose(f);
    return nullptr;
}

void* LoadChecked(const char* path, int req, bool b16, int sideMax, int* szI, int* res,
                  std::string* why) {
    FILE* f = OpenChecked(path, sideMax, szI, res, why);
    if (!f) return nullptr;
    int w = 0, h = 0, c = 0;
    void* img = b16 ? (void*)stbi_load_from_file_16(f, &w, &h, &c, req)
                    : (void*)stbi_load_from_file(f, &w, &h, &c, req);
    fclose(f);
    if (!img) {
        *res = IMGRD_UNDECODED;
        *why = std::string("not decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    szI[0] = h;
    szI[1] = w;
    szI[2] = c;
    return img;
}

// Loader stops end with status -1 (255): kept, scripts tell them apart. A
// path that is no regular file stops like every other reader's (status 1).
void* LoadOrStop(const char* path, int req, bool b16, int* szI, const char* src) {
    if (!v_FileExists(path)) {
        printf("file %s does not exist - quitting", path);
        fflush(stdout);
        exit(-1);
    }
    int res = IMGRD_OK;
    std::string why;
    void* img = LoadChecked(path, req, b16, kImgSideMax, szI, &res, &why);
    if (img) return img;
    if (res == IMGRD_NOTREG) u_Stop("%s is %s; refused.\n", path, why.c_str());
    printf("%s: %s not loaded/found.\n", src, path);
    printf("%s: %s\n", src, why.c_str());
    fflush(stdout);
    exit(-1);
}

}  // namespace

int v_ImgFile(const char* path, int sideMax, int* szI, std::string* why) {
    int res = IMGRD_OK;
    FILE* f = OpenChecked(path, sideMax, szI, &res, why);
    if (f) fclose(f);
    return res;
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
