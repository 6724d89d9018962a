/*
 * Writes boundary records to files in several layouts, each closed by a fixed integer marker. The
 * public writers first validate the counts they will read (level count, boundary counts against
 * capacity, each chain inside the pixel store), and most also check the path length. Only then do
 * they open the file, so a failed check stops before anything is written. The unchecked layout
 * writers are shared between the single-record and pyramid writers. Text output checks every
 * fprintf result.
 */
#include "B_BON/Util/BonIO.h"

#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/Pixels/PixAnf.h"

namespace {

const int kPathCap = 255;  // path buffer of the boundary files, terminator included

// Paths that would not fit the buffer are refused rather than cut to another name.
void v_BonPath(const char* path, const char* src) {
    // A length of 255 or more stops the run, so 254 characters plus the terminator is the longest
    // path accepted.
    if (strlen(path) >= (size_t)kPathCap)
        u_Stop("%s: path longer than %d characters: %.60s...\n", src, kPathCap - 1, path);
}

FILE* OpenOrStop(const char* path, const char* mode) {
    FILE* f = fopen_in(path, mode);
    // A failed open stops the run, so the writers never go on with a null FILE.
    if (f == nullptr) u_Stop("file not openable\n");
    return f;
}

// Boundary count within the record and every chain inside the pixel store.
void v_BonChains(const bonDet& B, const char* src) {
    // Anf[k] is checked against nAllPix - Npx[k], computed in long, rather than checking Anf + Npx
    // against nAllPix. This keeps each chain inside the store without forming a sum of the two.
    u_CheckCount(src, B.nBon, B.nAllBon);
    for (int k = 0; k < B.nBon; ++k) {
        u_CheckCount(src, B.Npx[k], B.nAllPix);
        u_CheckCount(src, B.Anf[k], (long)B.nAllPix - B.Npx[k]);
    }
}

void v_BonLevels(const bonDet* L, int nLev, const char* src, void (*v)(const bonDet&, const char*)) {
    // At most 10 levels.
    u_CheckCount(src, nLev, 10);
    for (int l = 0; l < nLev; ++l) v(L[l], src);
}

void v_BonBlok(const bonDet& B, const char* src) {
    v_BonChains(B, src);
    // The block writer dumps the whole pixel store through w_PixRCs, so its fill count Pix.nPx is
    // checked as well.
    u_CheckCount(src, B.Pix.nPx, B.Pix.nAll);
}

void v_BonCount(const bonDet& B, const char* src) { u_CheckCount(src, B.nBon, B.nAllBon); }

void v_BonLev1(const bonDet& B, const char* src) {
    v_BonChains(B, src);
    // The one-level file also writes nPxBon, so nPxBon is checked against the pixel capacity.
    u_CheckCount(src, B.nPxBon, B.nAllPix);
}

// Segment layout: count, rows, columns, then for each boundary its length, its depth byte, and its
// rows then columns as int16, closed by 626. Each chain is read from its own start, so the chains
// appear in boundary order whatever their offsets in the store.
void w_BonSegwUnchecked(FILE* f, const bonDet& B, const char* src) {
    w_I32(f, src, B.nBon);
    w_I32(f, src, B.szM[0]);
    w_I32(f, src, B.szM[1]);
    for (int k = 0; k < B.nBon; ++k) {
        w_I32(f, src, B.Npx[k]);
        w_U8(f, src, B.Dth[k]);
        w_Raw(f, src, B.Pix.R + B.Anf[k], sizeof(int16_t), (size_t)B.Npx[k]);
        w_Raw(f, src, B.Pix.C + B.Anf[k], sizeof(int16_t), (size_t)B.Npx[k]);
    }
    w_I32(f, src, 626);
}

// Block layout: header, all starts, all lengths, the whole pixel store, then 627; the chains keep
// their store offsets.
void w_BonBlokUnchecked(FILE* f, const bonDet& B, const char* src) {
    w_I32(f, src, B.nBon);
    w_I32(f, src, B.szM[0]);
    w_I32(f, src, B.szM[1]);
    w_Raw(f, src, B.Anf, sizeof(int32_t), (size_t)B.nBon);
    w_Raw(f, src, B.Npx, sizeof(int32_t), (size_t)B.nBon);
    w_PixRCs(f, B.Pix);
    w_I32(f, src, 627);
}

void Txt(int rc, const char* src) {
    // fprintf returns a negative value when it fails.
    if (rc < 0) u_Stop("[%s] text write failed.\n", src);
}

}  // namespace

void w_BonPixSegw(FILE* f, bonDet B) {
    v_BonChains(B, "w_BonPixSegw");
    w_BonSegwUnchecked(f, B, "w_BonPixSegw");
}

void w_BonPixBlok(FILE* f, bonDet B) {
    v_BonBlok(B, "w_BonPixBlok");
    w_BonBlokUnchecked(f, B, "w_BonPixBlok");
}

void s_BonPixPyr(bonDet* levels, int nLev, const char* path) {
    const char* src = "s_BonPixPyr";
    v_BonPath(path, src);
    // All levels are validated before the file is opened, so an invalid level leaves no file
    // behind.
    v_BonLevels(levels, nLev, src, v_BonChains);
    printf("s_BonPixPyr  %-30s ", path);
    FILE* f = OpenOrStop(path, "wb");
    // Pyramid layout: level count, each level in the segment layout, then 333.
    w_I32(f, src, nLev);
    for (int l = 0; l < nLev; ++l) {
        w_BonSegwUnchecked(f, levels[l], src);
        printf("%4d ", levels[l].nBon);
    }
    w_I32(f, src, 333);
    fclose_chk(f, src);
    printf("done.\n");
}

void s_BonAspPyr(bonDet* levels, int nLev, const char* path) {
    const char* src = "s_BonAspPyr";
    v_BonPath(path, src);
    // Only the counts are checked here because no chain is read. Each level is written as its
    // count followed by eight arrays of nBon entries: three colour bytes, the border byte, int32
    // area, float area, float perimeter and int32 crowdedness.
    v_BonLevels(levels, nLev, src, v_BonCount);
    if (bDISPsave) printf("s_BonAspPyr  %-30s ", path);
    FILE* f = OpenOrStop(path, "wb");
    w_I32(f, src, nLev);
    for (int l = 0; l < nLev; ++l) {
        const bonDet& B = levels[l];
        size_t n = (size_t)B.nBon;
        w_I32(f, src, B.nBon);
        w_Raw(f, src, B.Rgb.R, 1, n);
        w_Raw(f, src, B.Rgb.G, 1, n);
        w_Raw(f, src, B.Rgb.B, 1, n);
        w_Raw(f, src, B.BordVal, 1, n);
        w_Raw(f, src, B.ArePx, sizeof(int32_t), n);
        w_Raw(f, src, B.AreBon, sizeof(float), n);
        w_Raw(f, src, B.Peri, sizeof(float), n);
        w_Raw(f, src, B.Cwd, sizeof(int32_t), n);
        if (bDISPsave) printf("%4d ", B.nBon);
    }
    w_I32(f, src, 333);
    fclose_chk(f, src);
    if (bDISPsave) printf("done.\n");
}

void s_BonBboxPyr(bonDet* levels, int nLev, const char* path) {
    const char* src = "s_BonBboxPyr";
    v_BonPath(path, src);
    v_BonLevels(levels, nLev, src, v_BonCount);
    printf("s_BonBboxPyr %-30s ", path);
    // Opened in text mode: this file holds whitespace-separated numbers.
    FILE* f = OpenOrStop(path, "w");
    Txt(fprintf(f, "%d ", nLev), src);
    for (int l = 0; l < nLev; ++l) Txt(fprintf(f, "%d ", levels[l].nBon), src);
    Txt(fprintf(f, "\n"), src);
    for (int l = 0; l < nLev; ++l) {
        const bonDet& B = levels[l];
        const int s = 1 << l;  // level l to the level-0 image
        for (int k = 0; k < B.nBon; ++k) {
            Txt(fprintf(f, "%d %d  ", B.Top[k] * s, B.Bot[k] * s), src);
            Txt(fprintf(f, "%d %d  ", B.Lef[k] * s, B.Rit[k] * s), src);
            Txt(fprintf(f, "%d %d\n", B.CtrBon[k], B.Dth[k]), src);
        }
        // Each level ends with the indices of its darkest and brightest boundary, as f_BonGryVby
        // left them.
        Txt(fprintf(f, "%d %d\n", B.Gry.ixMn, B.Gry.ixMx), src);
        printf("%4d ", B.nBon);
    }
    Txt(fprintf(f, "%d", 222), src);
    fclose_chk(f, src);
    printf("done.\n");
}

void s_BonDet1Lev(bonDet B, const char* path) {
    const char* src = "s_BonDet1Lev";
    v_BonLev1(B, src);
    printf("s_BonDet1Lev %-30s ", path);
    FILE* f = OpenOrStop(path, "wb");
    // Layout: count, nPxBon and size, then the full segment layout, which repeats count and size,
    // then the grey bytes, contrast bytes and float grey differences, closed by -22222.
    size_t n = (size_t)B.nBon;
    w_I32(f, src, B.nBon);
    w_I32(f, src, B.nPxBon);
    w_I32(f, src, B.szM[0]);
    w_I32(f, src, B.szM[1]);
    w_BonSegwUnchecked(f, B, src);
    w_Raw(f, src, B.GryBon, 1, n);
    w_Raw(f, src, B.CtrBon, 1, n);
    w_Raw(f, src, B.GryDifTop, sizeof(float), n);
    w_I32(f, src, -22222);
    fclose_chk(f, src);
    printf("done.\n");
}

void s_BonPixSegw(bonDet B, const char* path) {
    const char* src = "s_BonPixSegw";
    v_BonPath(path, src);
    v_BonChains(B, src);
    printf("s_BonPixSegw  %-30s ", path);
    FILE* f = OpenOrStop(path, "wb");
    w_BonSegwUnchecked(f, B, src);
    fclose_chk(f, src);
    printf("%4d done.\n", B.nBon);
}

void s_BonPixBlok(bonDet B, const char* path) {
    const char* src = "s_BonPixBlok";
    v_BonPath(path, src);
    v_BonBlok(B, src);
    printf("s_BonPixBlok  %-30s ", path);
    FILE* f = OpenOrStop(path, "wb");
    w_BonBlokUnchecked(f, B, src);
    fclose_chk(f, src);
    printf("%4d done.\n", B.nBon);
}
