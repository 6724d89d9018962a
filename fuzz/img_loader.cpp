// Fuzz target of the image loader: one file path (AFL's @@). The file is
// checked from its header (v_ImgFile), decoded as RGB and with its own
// channels (lt_Img, which never stops), and, when those succeed, as 16-bit
// samples (l_Muso, which stops only on files the others already refuse).
// Every byte of each buffer is read, so a buffer smaller than the sides it
// reports is caught by AddressSanitizer. With KT_FUZZ_PRINT set, a hash of
// each result is printed: running a file twice with different malloc fill
// bytes then tells pixels decoded from uninitialised memory.
// Built by afl-clang-fast++, the file is read again in one process for many
// inputs (AFL's persistent mode): the loader keeps no state between reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "IMGutil/FileIO.h"

namespace {

bool bPrint = false;

// FNV-1a over n bytes; reads each one.
uint64_t Hash(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

void Report(const char* what, const int* szI, int res, const uint8_t* px, size_t n) {
    uint64_t h = px ? Hash(px, n) : 0;
    if (bPrint)
        printf("%s res %d sides %d %d ch %d hash %016llx\n", what, res, szI[0], szI[1], szI[2],
               (unsigned long long)h);
}

// One read of the file at path.
void Load(const char* path) {
    int szI[3] = {0, 0, 0};
    std::string why;
    int res = v_ImgFile(path, kImgSideMax, szI, &why);
    Report("check", szI, res, nullptr, 0);
    if (res != IMGRD_OK) return;
    bool bOk = true;
    for (int req : {3, 0}) {
        int sz[3] = {0, 0, 0};
        uint8_t* px = lt_Img(path, req, kImgSideMax, sz, &res, &why);
        size_t n = px ? (size_t)sz[0] * sz[1] * (req ? req : sz[2]) : 0;
        Report(req ? "rgb" : "own", sz, res, px, n);
        if (bPrint && !px) printf("  %s\n", why.c_str());
        if (px && (sz[0] != szI[0] || sz[1] != szI[1])) {
            fprintf(stderr, "sides differ: check %d x %d, decoded %d x %d\n", szI[0], szI[1],
                    sz[0], sz[1]);
            abort();
        }
        bOk = bOk && px != nullptr;
        free(px);
    }
    if (!bOk) return;
    uint16_t* px16 = nullptr;
    int sz[3] = {0, 0, 0};
    l_Muso(&px16, sz, path);
    Report("16", sz, IMGRD_OK, (const uint8_t*)px16, (size_t)sz[0] * sz[1] * sz[2] * 2);
    free(px16);
}

}  // namespace

#ifndef __AFL_LOOP
#define __AFL_LOOP(n) (bOnce ? (bOnce = false, true) : false)
static bool bOnce = true;
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s image-file\n", argv[0]);
        return 1;
    }
    bPrint = getenv("KT_FUZZ_PRINT") != nullptr;
    while (__AFL_LOOP(1000)) Load(argv[1]);
    return 0;
}
