#include "IMGPROC/Pattern/Util/PatIO.h"

#include <string>
#include <unistd.h>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Every block of a record, in file order; the point blocks are (row, column) pairs.
template <typename Fn>
static void PatBlocks(const patLin& L, Fn block) {
    block(L.Pts.P1, sizeof(float), 2);
    block(L.Pts.P2, sizeof(float), 2);
    block(L.Pts.P3, sizeof(float), 2);
    block(L.ColA, sizeof(float), 1);
    block(L.ColB, sizeof(float), 1);
    block(L.Val, sizeof(float), 1);
    block(L.Typ, sizeof(uint8_t), 1);
    block(L.Lev, sizeof(uint8_t), 1);
}

// A line written must be emptied at least once and within its columns.
static void v_PatLinCount(const patLin& L, const char* src) {
    u_Check(L.nLin >= 0 && L.nLin <= L.nAll, "%s: nLin %d outside 0..%d\n", src, L.nLin, L.nAll);
}

void w_PatLin(FILE* f, patLin L) {
    v_PatLinCount(L, "w_PatLin");
    const size_t n = (size_t)L.nLin;
    w_I32(f, "w_PatLin", L.nLin);
    PatBlocks(L, [&](const void* p, size_t size, size_t k) { w_Raw(f, "w_PatLin", p, size, k * n); });
    w_I32(f, "w_PatLin", PATIOIDF);
}

void r_PatLin(FILE* f, patLin* L) {
    const int n = r_Count(f, "r_PatLin", L->nAll < 0 ? 0 : L->nAll);
    L->nLin = n;
    PatBlocks(*L, [&](const void* p, size_t size, size_t k) {
        r_Raw(f, "r_PatLin", const_cast<void*>(p), size, k * (size_t)n);
    });
    u_Assert(r_I32(f, "r_PatLin") == PATIOIDF, "r_PatLin: idf not correct");
}

void s_PatLin(patLin L, const char* path) {
    v_PatLinCount(L, "s_PatLin");
    if (bDISPsave) printf("s_PatLin %s ", path);
    // The target's folder must take the temporary file that replaces the target.
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable: %s\n", path);
    std::string tmp;
    FILE* f = fopen_tmpw(path, &tmp, "s_PatLin");
    w_PatLin(f, L);
    u_CommitTmp(f, tmp.c_str(), path, "s_PatLin");
    if (bDISPsave) printf("done.\n");
}
