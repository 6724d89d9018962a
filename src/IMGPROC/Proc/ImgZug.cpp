/*
 * Size pairs (rows, columns), size checks that stop the program on failure, allocation and freeing
 * of byte maps and RGB images, RGB copies, and the imgZug record. u_ImgZug fills a record from a
 * name. w_ImgZug writes length, name bytes, dbas and catg, and r_ImgZug reads those fields back in
 * the same order, checking the length before it reads the name.
 */
#include "IMGPROC/Proc/ImgZug.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/RawIO.h"

// ---- size pairs ----
int u_ImgNpx(const int* sz) { return sz[0] * sz[1]; }

int f_ImgSzLrg(const int* sz) { return sz[0] > sz[1] ? sz[0] : sz[1]; }

int f_ImgSzSho(const int* sz) { return sz[0] < sz[1] ? sz[0] : sz[1]; }

void u_ImgSzOrd(const int* sz, int* shorter, int* longer) {
    *shorter = f_ImgSzSho(sz);
    *longer = f_ImgSzLrg(sz);
}

// Twice rows plus columns minus one: (3, 4) gives 2 x 6 = 12.
int f_ImgSzUmf(const int* sz) { return 2 * (sz[0] + sz[1] - 1); }

void u_ImgSwapDim(int* sz) {
    int t = sz[0];
    sz[0] = sz[1];
    sz[1] = t;
}

void u_ImgSz2Float(const int* sz, float* out) {
    out[0] = (float)sz[0];
    out[1] = (float)sz[1];
}

// roundf rounds halves away from zero, so (5, 7) times 0.5 becomes (3, 4).
void f_ImgSizInc(int* sz, float factor) {
    sz[0] = (int)roundf((float)sz[0] * factor);
    sz[1] = (int)roundf((float)sz[1] * factor);
}

// Slot s covers bytes s x n .. s x n + n - 1 of stack; the products are taken in size_t so large
// stacks do not overflow int.
void u_Map2SpaceUch(const uint8_t* src, uint8_t* stack, int n, int slot) {
    memcpy(stack + (size_t)slot * (size_t)n, src, (size_t)n);
}

// ---- checks ----
void v_ImgSizeNormal(const int* sz) {
    bool rowsOk = sz[0] >= 1 && sz[0] <= 10000;
    bool colsOk = sz[1] >= 1 && sz[1] <= 10000;
    if (rowsOk && colsOk) return;
    // Rows are tested first, so when both sides are out of range only the vertical message
    // appears; [-1 -1] gets its own message before either.
    if (sz[0] == -1 && sz[1] == -1) u_Stop("image size not set, ist [-1 -1].");
    if (!rowsOk) u_Stop("vertical image size out of range: %d (horz %d)", sz[0], sz[1]);
    u_Stop("horizontal image size out of range: %d (vert %d)", sz[1], sz[0]);
}

void v_ImgSizeSame(const int* a, const int* b) {
    if (a[0] == b[0] && a[1] == b[1]) return;
    u_Stop("Image sizes not same: %3d %3d <> %3d %3d\n", a[0], a[1], b[0], b[1]);
}

// ---- allocate and free ----
// Every block is handed out zero-filled: bZero 0 asks for no clearing, and
// clearing anyway keeps undefined bytes out of any map written later.
static uint8_t* AllocBytes(long n, uint8_t bZero, const char* src) {
    if (bZero != 0 && bZero != 1) u_Stop("bZero = %d not implemented. exiting. ", bZero);
    return u_AllocArr<uint8_t>(n, src);
}

void m_MapUch(mapUch* M, int n, uint8_t bZero) {
    M->M = AllocBytes(n, bZero, "m_MapUch");
    M->nAll = n;
}

void i_MapSzUch(mapUch* M, const int* sz) {
    M->szM[0] = sz[0];
    M->szM[1] = sz[1];
}

void d_MapUch(mapUch M) { free(M.M); }

void m_ImgRgb(imgRgb* I, const int* sz, uint8_t bZero) {
    u_CheckCount("m_ImgRgb", sz[0], INT_MAX);
    u_CheckCount("m_ImgRgb", sz[1], INT_MAX);
    // 3L makes the whole product long, so the byte count of a large image is not formed in int;
    // nChn is left as it was.
    I->P = AllocBytes(3L * sz[0] * sz[1], bZero, "m_ImgRgb");
    I->nRow = sz[0];
    I->nCol = sz[1];
    I->nPix = sz[0] * sz[1];
}

void d_ImgRgb(imgRgb I) { free(I.P); }

void m_ImgRgbL(imgRgb** list, int n, const int* sz) {
    for (int i = 0; i < n; i++) m_ImgRgb(list[i], sz, 0);
}

// Takes an array of records, not of pointers as m_ImgRgbL does, and frees them from the last to
// the first.
void d_ImgRgbL(imgRgb* records, int n) {
    for (int i = n - 1; i >= 0; i--) d_ImgRgb(records[i]);
}

void u_IrgbCopy(const uint8_t* src, int n, uint8_t* dst) {
    memcpy(dst, src, 3 * (size_t)n);
}

void u_IrgbCopyL(const uint8_t* src, int n, imgRgb** list, int count) {
    for (int i = 0; i < count; i++) u_IrgbCopy(src, n, list[i]->P);
}

// ---- image record ----
void u_ImgZug(const std::string& name, int, int dbas, int catg, imgZug* Z) {
    size_t len = strlen(name.c_str());
    // The limit is 255 so the terminator still fits. The name is cleared first so every byte after
    // the terminator is zero, and dbas and catg are narrowed to int16.
    if (len > (size_t)(lenImgZugName - 1)) {
        u_Stop("u_ImgZug: image name of %zu characters, at most %d fit: %s\n", len,
               lenImgZugName - 1, name.c_str());
    }
    memset(Z->name, 0, sizeof Z->name);
    memcpy(Z->name, name.c_str(), len + 1);
    Z->len = (int64_t)len;
    Z->dbas = (int16_t)dbas;
    Z->catg = (int16_t)catg;
}

void w_ImgZug(FILE* f, imgZug Z) {
    if (Z.len < 0 || Z.len > lenImgZugName - 1) {
        u_Stop("w_ImgZug: name length %" PRId64 " outside 0..%d.\n", Z.len, lenImgZugName - 1);
    }
    w_I64(f, "w_ImgZug", Z.len);
    w_Raw(f, "w_ImgZug", Z.name, 1, (size_t)Z.len);
    w_I16(f, "w_ImgZug", Z.dbas);
    w_I16(f, "w_ImgZug", Z.catg);
}

void r_ImgZug(FILE* f, imgZug* Z) {
    long at = ftell(f);
    int64_t len = r_I64(f, "r_ImgZug");
    // The length is checked before the name is read, so at most 255 bytes land in name and
    // name[len] lies inside it: a stored length of 5 reads five bytes and puts the terminator at
    // name[5].
    if (len < 0 || len > lenImgZugName - 1) {
        u_Stop("[r_ImgZug] stored name length %" PRId64 " outside 0..%d at byte %ld.\n", len,
               lenImgZugName - 1, at);
    }
    r_Raw(f, "r_ImgZug", Z->name, 1, (size_t)len);
    Z->name[len] = '\0';
    Z->len = len;
    Z->dbas = r_I16(f, "r_ImgZug");
    Z->catg = r_I16(f, "r_ImgZug");
}

void DispImgZug(imgZug Z) {
    printf("%s\n", Z.name);
    printf("dbas = %d, catg = %d\n", Z.dbas, Z.catg);
}
