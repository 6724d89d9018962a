/*
 * Builds the level architecture of image stacks. It holds level selections, per-level sizes for a
 * pyramid or a scale space, and the allocation and freeing of per-level buffers. It also has map
 * allocators, fillers, raw map files and the geometry of integration layers. In a pyramid each
 * level halves the previous one until a side would drop below PYRTOP_MIN; a scale space repeats
 * the full size on every level. i_Archit fills dimArchit.Spc by type, m_IMGspc allocates from
 * those dimensions, and d_IMGspc frees using the typ, bLev0 and nLev bytes that m_IMGspc stored.
 */
#include "A_ANF/Archit/ArchitAnf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"

uint8_t bMEMRED = 1;

namespace {

// A level count that indexes the 10 level slots.
void checkSlots(int nLev) {
    // Only a count above NLEVS reaches v_LevNormal and stops; counts of 0 or below pass, and the
    // callers' loops then run zero times.
    if (nLev > NLEVS) v_LevNormal(nLev);
}

void checkZeroSwitch(uint8_t bZero, int code) {
    // bZero 0 and 1 pass; any higher value stops with the given exit code, 1 for maps and 255 for
    // the image allocators.
    if (bZero > 1) u_StopCode(code, "bZero = %d not implemented. exiting. \n", bZero);
}

// Cleared allocation that reports its own failure (m_Igry, m_Irgb).
void* callocOrStop(long n, size_t size, const char* failText) {
    if (n < 0) u_Stop("%s", failText);
    // A zero count still asks for one element, so a null result can only mean failure.
    void* p = calloc(n ? (size_t)n : 1, size);
    if (!p) u_Stop("%s", failText);
    return p;
}

// Element count of a map; a negative side is a caller fault that would
// otherwise turn into a huge size.
long mapCount(const int* sz, const char* src) {
    if (sz[0] < 0 || sz[1] < 0) u_Stop("[%s] negative map size [%d %d].\n", src, sz[0], sz[1]);
    // Both sides are widened to long before multiplying, not multiplied in int.
    return (long)sz[0] * (long)sz[1];
}

// The product is taken in 64 bits and then narrowed to int, because callers store it in int
// fields.
int pixCount(int r, int c) { return (int)((int64_t)r * (int64_t)c); }

}  // namespace

// ---- level selections ----

void i_Levs(rngImgSpc* R, int n) {
    u_Assert(n <= NLEVS, "nLev<=NLEVS");
    for (int l = 0; l < n; l++) R->Lev[l] = l;
    R->nLev = n;
}

void i_DimIspLevRng(rngImgSpc* R, int bot, int top) {
    u_Assert(bot >= 0, "bot>=0");
    u_Assert(top <= NLEVS, "top<=NLEVS");
    int k = 0;
    // The range is half-open: bot 2 and top 5 give Lev {2, 3, 4} and nLev 3, and top <= bot gives
    // nLev 0.
    for (int l = bot; l < top; l++) R->Lev[k++] = l;
    R->nLev = k;
}

void i_LevsRng(rngImgSpc* R, int bot, int top) { i_DimIspLevRng(R, bot, top); }

void i_DimIspLevSel(rngImgSpc* R, const int* levs, int n) {
    if (n > NLEVS) u_Stop("i_DimIspLevSel: %d levels > NLEVS.\n", n);
    for (int l = 0; l < n; l++) {
        // Each level is range-checked before it is stored, so levels before a bad one are already
        // written when the stop happens.
        if (levs[l] < 0) u_Stop("i_DimIspLev: lev=%d for l=%d. negativ geht nicht.\n", levs[l], l);
        if (levs[l] > NLEVS - 1)
            u_Stop("i_DimIspLev: lev=%d for l=%d. >NLEVS geht nicht.\n", levs[l], l);
        R->Lev[l] = levs[l];
    }
}

// nLev becomes the smaller of a and b; the Lev entries are not touched.
void i_LevSmaller(rngImgSpc* R, int a, int b) { R->nLev = a < b ? a : b; }

void DispImgSpcLevRng(rngImgSpc R, const char* label) {
    printf("%s  nLev=%d:  ", label, R.nLev);
    // The loop is also bounded by NLEVS, so an unset nLev of -1 prints no levels and a larger
    // count cannot read past Lev.
    for (int l = 0; l < R.nLev && l < NLEVS; l++) printf("%d  ", R.Lev[l]);
    printf("\n");
}

// ---- level checks ----

void assertLevIx(int lev) {
    // This checks an index, 0..NLEVS-1; v_LevNormal and assertLevNr check a count, 1..NLEVS, and
    // differ only in their message.
    if (lev < 0 || lev > NLEVS - 1) u_Stop("level is not correct: %d\n", lev);
}

void v_LevNormal(int nLev) {
    if (nLev < 1 || nLev > NLEVS) u_Stop("nLev is out of range: %d\n", nLev);
}

void assertLevNr(int nLev) {
    if (nLev < 1 || nLev > NLEVS) u_Stop("nLev is not correct: %d\n", nLev);
}

// ---- dimensions ----

static void zeroLevelsFrom(dimImgSpc* D, int from) {
    // Clearing every slot from 'from' upward keeps levels at and above nLev reading 0, even when a
    // space is reused with fewer levels.
    for (int l = from; l < NLEVS; l++) {
        D->szLev[l][0] = 0;
        D->szLev[l][1] = 0;
        D->nPix[l] = 0;
    }
}

void i_DimPyr(dimImgSpc* D, int nLev, const int* szI) {
    if (nLev > NLEVS) u_Stop("i_DimPyr: more than 10 levels! (%d)", nLev);
    // Unusual sizes are only reported, not refused.
    if (szI[0] < 0 || szI[0] > 10000 || szI[1] < 0 || szI[1] > 10000)
        printf("i_DimPyr: image size unusual: [%d %d]\n", szI[0], szI[1]);
    D->szLev[0][0] = szI[0];
    D->szLev[0][1] = szI[1];
    D->nPix[0] = pixCount(szI[0], szI[1]);
    D->nPixFll = D->nPix[0];
    // Sides of 8192 or more keep all ten levels: every level check accepts 10.
    int lim = nLev < 1 ? NLEVS : nLev;
    int i = 1;
    // Example: 480 x 640 with nLev 0 gives 240x320, 120x160, 60x80, 30x40; the next step, 15x20,
    // has a side under 16, so the loop breaks at i = 5.
    for (; i < lim; i++) {
        int r = D->szLev[i - 1][0] / 2;
        int c = D->szLev[i - 1][1] / 2;
        if (r < PYRTOP_MIN || c < PYRTOP_MIN) break;
        D->szLev[i][0] = r;
        D->szLev[i][1] = c;
        D->nPix[i] = pixCount(r, c);
    }
    // nLev is the number of levels actually filled and may be fewer than requested.
    D->nLev = i;
    zeroLevelsFrom(D, i);
    D->typ = IMGSPCISPYR;
    if (bDISP > 0) printf("#levels %d\n", D->nLev);
}

int i_PyrNlevAuto(const int* szI) {
    if (szI[0] < 0 || szI[0] > 10000 || szI[1] < 0 || szI[1] > 10000)
        printf("i_PyrNlevAuto: image size unusual: [%d %d]\n", szI[0], szI[1]);
    int r = szI[0], c = szI[1];
    int n = 1;
    // The halving rule is the same as in i_DimPyr with an automatic count: 480 x 640 also yields
    // 5. Rows are tested before columns are halved, and either side breaking ends the count.
    for (int s = 1; s <= NLEVS - 1; s++) {
        r /= 2;
        if (r <= PYRTOP_MIN - 1) break;
        c /= 2;
        if (c <= PYRTOP_MIN - 1) break;
        n++;
    }
    if (bDISP > 0) printf("#levels %d\n", n);
    return n;
}

void i_DimSclSpc(dimImgSpc* D, int nLev, const int* szI) {
    // A negative count defaults to 5; a count of 0 leaves every slot zeroed.
    if (nLev < 0) nLev = 5;
    if (nLev > NLEVS) u_Stop("i_DimSclSpc: more than 10 levels! (%d)", nLev);
    if (szI[0] < 0 || szI[0] > 10000 || szI[1] < 0 || szI[1] > 10000)
        printf("i_DimSclSpc: image size unusual: [%d %d]\n", szI[0], szI[1]);
    D->nPixFll = pixCount(szI[0], szI[1]);
    // Every level keeps the full image size; only the number of levels differs from one space to
    // another.
    for (int l = 0; l < nLev; l++) {
        D->szLev[l][0] = szI[0];
        D->szLev[l][1] = szI[1];
        D->nPix[l] = D->nPixFll;
    }
    zeroLevelsFrom(D, nLev);
    D->nLev = nLev;
    D->typ = IMGSPCISSCL;
    if (bDISP > 0) printf("#levels %d\n", D->nLev);
}

void DispImgSpcDim(dimImgSpc D, const char* label) {
    (void)label;  // the level lines carry no label
    for (int l = 0; l < D.nLev && l < NLEVS; l++)
        printf("lev %d  [%4d %4d]  #pix %6d\n", l, D.szLev[l][0], D.szLev[l][1], D.nPix[l]);
}

void i_ImgSpcDimInfo(dimImgSpc D) { (void)D; }

// ---- architecture ----

void i_Archit(dimArchit* A, uint8_t typ, const int* szI, int nLev) {
    // For typ 0 only a note is printed, with no newline, and Spc keeps its previous contents,
    // which are then copied into nLev.
    if (typ == IMGSPCISPYR)
        i_DimPyr(&A->Spc, nLev, szI);
    else if (typ == IMGSPCISSCL)
        i_DimSclSpc(&A->Spc, nLev, szI);
    else if (typ == 0)
        printf("i_Archit: image space typ = 0. not initialized.");
    else
        u_Stop("i_Archit: image space typ = %d not available", typ);
    // A->typ is not written here; only nLev and szI are copied.
    A->nLev = A->Spc.nLev;
    A->szI[0] = szI[0];
    A->szI[1] = szI[1];
}

void DispArchitDim(dimArchit A) {
    printf("space %d\n", A.typ);
    printf("nLev  %d\n", A.nLev);
    printf("szI   %d %d\n", A.szI[0], A.szI[1]);
    DispImgSpcDim(A.Spc, "");
}

// Same output as DispArchitDim.
void DispArhPrm(dimArchit A) { DispArchitDim(A); }

void DispPrmArh(dimArchit A) { DispArchitDim(A); }

void DispArchitSize(dimArchit A, const char* label) {
    printf("%s [%d %d, nLev %d]", label, A.szI[0], A.szI[1], A.nLev);
}

// ---- image spaces ----

void m_ImgSpc(uint8_t** RGB, dimImgSpc D, int bLev0) {
    checkSlots(D.nLev);
    // With bLev0 below 1, level 0 is skipped because the loader supplies that buffer; each level
    // gets 3 bytes per pixel.
    for (int l = bLev0 >= 1 ? 0 : 1; l < D.nLev; l++)
        RGB[l] = u_AllocArr<uint8_t>(3L * D.nPix[l], "m_ImgSpc");
}

void d_ImgSpc(uint8_t** RGB, int nLev, int bLev0) {
    checkSlots(nLev);
    int last = bLev0 >= 1 ? 0 : 1;
    // Buffers are freed from the top level down; level 0 is freed only when bLev0 shows this space
    // allocated it. Each pointer is nulled after free, so a repeated call on the same array frees
    // nothing twice.
    for (int l = nLev - 1; l >= last; l--) {
        free(RGB[l]);
        RGB[l] = nullptr;
    }
}

void m_MapSpc(uint8_t** M, dimImgSpc D) {
    checkSlots(D.nLev);
    // Maps take one byte per pixel on every level, level 0 included.
    for (int l = 0; l < D.nLev; l++) M[l] = u_AllocArr<uint8_t>(D.nPix[l], "m_MapSpc");
}

void d_MapSpc(uint8_t** M, int nLev) {
    checkSlots(nLev);
    for (int l = nLev - 1; l >= 0; l--) {
        free(M[l]);
        M[l] = nullptr;
    }
}

void m_IMGspc(imgSPC* I, dimImgSpc D, int bLev0) {
    // A pyramid gets RGB buffers plus the grey and range maps; a scale space gets only the maps.
    // Any other type stops before anything is allocated.
    if (D.typ == IMGSPCISPYR)
        m_ImgSpc(I->RGB, D, bLev0);
    else if (D.typ != IMGSPCISSCL)
        u_Stop("m_IMGspc: dim typ %d not specified.\n", D.typ);
    m_MapSpc(I->Gry, D);
    m_MapSpc(I->Rng, D);
    I->typ = D.typ;
    // Stored as 0 or 1: d_IMGspc frees level 0 exactly when it was allocated here.
    I->bLev0 = bLev0 >= 1 ? 1 : 0;
    I->nLev = (uint8_t)D.nLev;
}

void d_IMGspc(imgSPC I) {
    // A space that m_IMGspc never filled holds nothing to free.
    if (I.typ == 0 && I.nLev == 0) return;
    d_MapSpc(I.Rng, I.nLev);
    d_MapSpc(I.Gry, I.nLev);
    if (I.typ == IMGSPCISPYR)
        d_ImgSpc(I.RGB, I.nLev, I.bLev0);
    else if (I.typ != IMGSPCISSCL)
        u_Stop("d_IMGspc: dim typ %d not specified.\n", I.typ);
}

void m_ImgSclSpcWkb(imgSclSpcWkb* W, int n) {
    W->M = u_AllocArr<float>(n, "m_ImgSclSpcWkb");
}

void d_ImgSclSpcWkb(imgSclSpcWkb W) { free(W.M); }

// ---- maps with a clearing switch ----

void m_BWu(uint8_t** p, int n, uint8_t bZero) {
    // bZero is only range-checked here; both values take the same u_AllocArr call.
    checkZeroSwitch(bZero, 1);
    *p = u_AllocArr<uint8_t>(n, "m_BWu");
}

void m_MapUchX(uint8_t** p, int n, uint8_t bZero) {
    checkZeroSwitch(bZero, 1);
    *p = u_AllocArr<uint8_t>(n, "m_MapUchX");
}

void m_MapInt(int** p, const int* sz, uint8_t bZero) {
    checkZeroSwitch(bZero, 1);
    *p = u_AllocArr<int>(mapCount(sz, "m_MapInt"), "m_MapInt");
}

void m_MapSht(int16_t** p, const int* sz, uint8_t bZero) {
    checkZeroSwitch(bZero, 1);
    *p = u_AllocArr<int16_t>(mapCount(sz, "m_MapSht"), "m_MapSht");
}

void m_MapFlt(float** p, const int* sz, uint8_t bZero) {
    checkZeroSwitch(bZero, 1);
    *p = u_AllocArr<float>(mapCount(sz, "m_MapFlt"), "m_MapFlt");
}

void m_MapF(float** p, int n, uint8_t bZero) {
    checkZeroSwitch(bZero, 1);
    *p = u_AllocArr<float>(n, "m_MapF");
}

void m_Igry(uint8_t** p, int n, uint8_t bZero) {
    if (bDISPmem > 1) printf("m_Igry [%6d]\n", n);
    checkZeroSwitch(bZero, 255);
    // Only bZero 1 goes through calloc, which clears the bytes; 0 goes through u_AllocArr.
    if (bZero == 0)
        *p = u_AllocArr<uint8_t>(n, "m_Igry");
    else
        *p = (uint8_t*)callocOrStop(n, 1, "m_Igry failed.");
}

void m_Irgb(uint8_t** p, int n, uint8_t bZero) {
    if (bDISPmem > 1) printf("m_Irgb [%6d]\n", n);
    checkZeroSwitch(bZero, 255);
    // The count is widened to long before it is tripled to 3 bytes per pixel.
    if (bZero == 0)
        *p = u_AllocArr<uint8_t>(3L * n, "m_Irgb");
    else
        *p = (uint8_t*)callocOrStop((long)n * 3, 1, "m_Irgb failed.");
}

void m_IrgbF(float** p, int n, uint8_t bZero) {
    // Both bZero values take the same u_AllocArr call.
    checkZeroSwitch(bZero, 255);
    *p = u_AllocArr<float>(3L * n, "m_IrgbF");
}

// ---- fillers ----

void i_MapU(uint8_t* M, int n, uint8_t v) {
    // A count of 0 or below writes nothing.
    for (int i = 0; i < n; i++) M[i] = v;
}

void i_MapInt(int* M, const int* sz, int v) {
    // Going through mapCount makes a negative side stop instead of looping.
    long n = mapCount(sz, "i_MapInt");
    for (long i = 0; i < n; i++) M[i] = v;
}

void i_MapSht(int16_t* M, const int* sz, int16_t v) {
    long n = mapCount(sz, "i_MapSht");
    for (long i = 0; i < n; i++) M[i] = v;
}

void i_MapF(float* M, const int* sz, float v) {
    long n = mapCount(sz, "i_MapF");
    for (long i = 0; i < n; i++) M[i] = v;
}

void i_Igry(uint8_t* M, int n, uint8_t v) { i_MapU(M, n, v); }

void i_Irgb(uint8_t* M, int n, uint8_t v) {
    // All three channels of every pixel receive v.
    long k = (long)n * 3;
    for (long i = 0; i < k; i++) M[i] = v;
}

// Same fill as i_Irgb.
void i_Irgb2val(uint8_t* M, int n, uint8_t v) { i_Irgb(M, n, v); }

// ---- memory reduction ----

int u_ImgAllocMemRed(int n) {
    // 105624 is one below 325 squared, so counts up to there come back unchanged. At n = 105625, s
    // = 325 and f = 1, so the curve joins without a jump. Example: n = 1,000,000 gives s = 1000
    // and f = sqrt(0.325), about 0.570, for a result of about 570,000.
    if (n <= 105624) return n;
    // Above 325 squared the count grows like sqrt(325) n^(3/4); the float
    // steps are kept as they are because allocation sizes depend on them.
    float s = (float)sqrt((double)n);
    float f = sqrtf(325.0f / s);
    int r = (int)((float)n * f);
    if (bDISPmem > 1) printf("red: %10d (side %4d, red %1.3f) >  %8d\n", n, (int)s, f, r);
    return r;
}

// ---- map files ----

void w_MapUchX(const uint8_t* M, const int* sz, FILE* f) {
    // mapCount validates the size before anything is written; then come two int32 sides and the
    // raw values.
    long n = mapCount(sz, "w_MapUchX");
    w_I32(f, "w_MapUchX", sz[0]);
    w_I32(f, "w_MapUchX", sz[1]);
    w_Raw(f, "w_MapUchX", M, 1, (size_t)n);
}

void w_MapIntX(const int* M, const int* sz, FILE* f) {
    long n = mapCount(sz, "w_MapIntX");
    w_I32(f, "w_MapIntX", sz[0]);
    w_I32(f, "w_MapIntX", sz[1]);
    w_Raw(f, "w_MapIntX", M, sizeof(int32_t), (size_t)n);
}

void w_MapFltX(const float* M, const int* sz, FILE* f) {
    long n = mapCount(sz, "w_MapFltX");
    w_I32(f, "w_MapFltX", sz[0]);
    w_I32(f, "w_MapFltX", sz[1]);
    w_Raw(f, "w_MapFltX", M, sizeof(float), (size_t)n);
}

static FILE* openMapFile(const char* path, const int* sz, const char* name) {
    // The progress line is left open; each s_Map function closes it with ".\n" after the file has
    // been written.
    printf("%s [%3d %3d] to %s", name, sz[0], sz[1], path);
    // Checked before the file is opened, so a refused map leaves no file behind.
    if (sz[0] < 0 || sz[1] < 0) printf("\n");
    mapCount(sz, name);
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file %s not openable.\n", path);
    return f;
}

void s_MapUchX(const uint8_t* M, const int* sz, const char* path) {
    FILE* f = openMapFile(path, sz, "s_MapUchX");
    w_MapUchX(M, sz, f);
    fclose_chk(f, "s_MapUchX");
    printf(".\n");
}

void s_MapIntX(const int* M, const int* sz, const char* path) {
    FILE* f = openMapFile(path, sz, "s_MapIntX");
    w_MapIntX(M, sz, f);
    fclose_chk(f, "s_MapIntX");
    printf(".\n");
}

void s_MapFltX(const float* M, const int* sz, const char* path) {
    FILE* f = openMapFile(path, sz, "s_MapFltX");
    w_MapFltX(M, sz, f);
    fclose_chk(f, "s_MapFltX");
    printf(".\n");
}

// Only reorders the arguments for l_ArrFlt.
void l_MapF(const char* path, float* M, int n) { l_ArrFlt(M, n, path); }

// ---- integration layers ----

void i_DimYtgRast(dimYtgLay* L, dimYtgRast* R, int sizWin, const int* szI) {
    if (szI[0] <= 0) u_Stop("i_DimYtgRast: szI[0] not >0\n");
    // The window is kept as a byte; a window that wraps to 0 there, or a
    // negative one, cannot divide the image into windows.
    uint8_t w8 = (uint8_t)sizWin;
    if (sizWin <= 0 || w8 == 0) u_Stop("i_DimYtg: sizWin not >0\n");
    int w = sizWin;
    L->szFll[0] = szI[0];
    L->szFll[1] = szI[1];
    L->nPix = pixCount(szI[0], szI[1]);
    L->sizWin = w8;
    // Example: 480 x 640 with sizWin 32 gives a raster of 15 x 20, a layer of 29 x 39 with nRix
    // 1131, and steps fct of 464/29 and 624/39, both 16, which is half a window. An image smaller
    // than one window gives a raster of 0 and a layer side of -1.
    int nv = szI[0] / w, nh = szI[1] / w;
    R->szRst[0] = (int16_t)nv;
    R->szRst[1] = (int16_t)nh;
    // One layer cell per half-window step: n whole windows overlapping by half give 2n - 1
    // positions.
    L->szLay[0] = (int16_t)(2L * nv - 1);
    L->szLay[1] = (int16_t)(2L * nh - 1);
    L->nRix = L->szLay[0] * L->szLay[1];
    L->fct[0] = (float)(w * nv - w / 2) / (float)L->szLay[0];
    L->fct[1] = (float)(w * nh - w / 2) / (float)L->szLay[1];
    L->bInit = 1;
    R->bInit = 1;
}

void i_ItgrSclLevToLay(const int* szLev, const int* szLay, sclLevToLay* S) {
    // The layer must be strictly smaller than the level on both sides.
    if (szLay[0] >= szLev[0] || szLay[1] >= szLev[1])
        u_Stop("i_ItgrSclLevToLay: size layer [%d %d] > level map size [%d %d]", szLay[0],
              szLay[1], szLev[0], szLev[1]);
    // Example: 240 level rows and 29 layer rows give fctVrt = 28 / 240, about 0.117.
    S->fctVrt = (float)(szLay[0] - 1) / (float)szLev[0];
    S->fctHor = (float)(szLay[1] - 1) / (float)szLev[1];
    S->wthLay = szLay[1];
}

void w_YtgLayDim(FILE* f, dimYtgLay L) {
    const char* src = "w_YtgLayDim";
    // The field order must match r_YtgLayDim exactly.
    w_I32(f, src, L.szLay[0]);
    w_I32(f, src, L.szLay[1]);
    w_I32(f, src, L.szFll[0]);
    w_I32(f, src, L.szFll[1]);
    w_U8(f, src, L.sizWin);
    w_F32(f, src, L.fct[0]);
    w_F32(f, src, L.fct[1]);
}

void r_YtgLayDim(FILE* f, dimYtgLay* L) {
    const char* src = "r_YtgLayDim";
    // Layer sides are 16-bit values by construction (-1 for an image smaller
    // than one window); anything outside that range, or a negative image
    // side, is damage.
    for (int k = 0; k < 2; k++) {
        L->szLay[k] = r_I32(f, src);
        u_Check(L->szLay[k] >= INT16_MIN && L->szLay[k] <= INT16_MAX,
                "[%s] layer side %d outside 16 bits.\n", src, L->szLay[k]);
    }
    L->szFll[0] = r_Count(f, src, INT32_MAX);
    L->szFll[1] = r_Count(f, src, INT32_MAX);
    L->sizWin = r_U8(f, src);
    L->fct[0] = r_F32(f, src);
    L->fct[1] = r_F32(f, src);
    // nRix and nPix are recomputed rather than stored, which keeps the record at 25 bytes.
    L->nRix = L->szLay[0] * L->szLay[1];
    L->nPix = pixCount(L->szFll[0], L->szFll[1]);
}

void DispYtgDim(dimYtgLay L) {
    printf("YtgLayDim: sizWin %d", L.sizWin);
    printf("           szLay [%3d %3d]. nRix %6d\n", L.szLay[0], L.szLay[1], L.nRix);
    printf("           szFll [%3d %3d]. nPix %6d\n", L.szFll[0], L.szFll[1], L.nPix);
}

void DispPrmLevToLay(sclLevToLay S) {
    printf("SclLevToLay: fctVrt/Hor  %1.5f  %1.5f. wthLay %d\n", S.fctVrt, S.fctHor, S.wthLay);
}
