/*
 * Builds, fills, converts and stores pixel lists: parallel row and column arrays with a count nPx,
 * a capacity nAll and the size szM of the map they came from. The m_ functions allocate arrays of
 * a given capacity and the d_ functions free them, while the ms_ functions attach arrays the
 * caller already has. The map scanners fill a list in raster order and set nPx and szM; the
 * scaling, sorting, conversion and printing helpers then work on the first nPx entries. The w_/r_
 * pairs move the binary form through the RawIO helpers, with each reader checking the stored count
 * against CapOf(nAll) before reading arrays.
 */
#include "A_ANF/Pixels/PixAnf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"

// Readers accept up to the allocated count; a list never allocated (-1)
// takes an empty list only.
static int CapOf(int nAll) { return std::max(nAll, 0); }

// ---- allocate, attach and free ----
void m_PixRC(pixRCi* P, int n) {
    // nPx is not set here. It keeps its previous value (-1 for a default-built record) until a
    // scanner, reader or conversion sets it.
    P->R = u_AllocArr<int>(n, "m_PixRC");
    P->C = u_AllocArr<int>(n, "m_PixRC");
    P->nAll = n;
}

void d_PixRC(pixRCi P) {
    // The record is taken by value, so the caller's R and C pointers are not cleared and must not
    // be used or freed again afterwards.
    free(P.C);
    free(P.R);
}

// Attaches the given arrays without copying. nAll becomes n, so the readers and u_PtfToRCs accept
// up to n entries into them.
void ms_PixRC(pixRCi* P, int* rows, int* cols, int n) {
    P->R = rows;
    P->C = cols;
    P->nAll = n;
}

void i_PixRCszM(pixRCi* P, const int* szM) {
    P->szM[0] = szM[0];
    P->szM[1] = szM[1];
}

void m_PixRCs(pixRCs* P, int n) {
    P->R = u_AllocArr<int16_t>(n, "m_PixRCs");
    P->C = u_AllocArr<int16_t>(n, "m_PixRCs");
    P->nAll = n;
}

void d_PixRCs(pixRCs P) {
    free(P.C);
    free(P.R);
}

void ms_PixRCs(pixRCs* P, int16_t* rows, int16_t* cols, int n) {
    P->R = rows;
    P->C = cols;
    P->nAll = n;
}

// The pixel arrays and the value array share capacity n, but nAll is stored only in Px.
void m_PixvRCf(pixvRCf* P, int n) {
    m_PixRCs(&P->Px, n);
    P->Val = u_AllocArr<float>(n, "m_PixvRCf");
}

void d_PixvRCf(pixvRCf P) {
    free(P.Val);
    d_PixRCs(P.Px);
}

void m_PixvRCi(pixvRCi* P, int n) {
    m_PixRCs(&P->Px, n);
    P->Val = u_AllocArr<int>(n, "m_PixvRCi");
}

void d_PixvRCi(pixvRCi P) {
    free(P.Val);
    d_PixRCs(P.Px);
}

// No capacity is stored in pixLIVi, so the caller must keep track of n itself.
void m_PxMvlI(pixLIVi* P, int n) {
    P->Ix = u_AllocArr<int>(n, "m_PxMvlI");
    P->Val = u_AllocArr<int>(n, "m_PxMvlI");
}

void d_PxMvlI(pixLIVi P) {
    free(P.Val);
    free(P.Ix);
}

void m_PtfArr(ptfArr* P, int n) {
    // nCmp must be set before this call. The product is formed in long, so 1000 points of 3
    // components give nAllFlt 3000.
    long nf = (long)n * P->nCmp;
    P->Pt = u_AllocArr<float>(nf, "m_PtfArr");
    P->nAll = n;
    P->nAllFlt = (int)nf;
}

void d_PtfArr(ptfArr P) { free(P.Pt); }

void m_PtfSpc(ptfSpc* S, dimImgSpc D, float factor) {
    u_Assert(D.nLev <= NLEVS, "m_PtfSpc: nLev>NLEVS");
    // Level l gets roundf(nPix[l] * factor) points; for example, 1000 pixels with factor 0.25 give
    // 250. A negative nLev runs no level and stores 0.
    for (int l = 0; l < D.nLev; l++) m_PtfArr(&S->aPtf[l], (int)roundf((float)D.nPix[l] * factor));
    S->nLev = (uint8_t)(D.nLev < 0 ? 0 : D.nLev);
}

void d_PtfSpc(ptfSpc S) {
    // Frees the highest level first, never going above NLEVS even if nLev holds a larger value.
    for (int l = (S.nLev > NLEVS ? NLEVS : S.nLev) - 1; l >= 0; l--) d_PtfArr(S.aPtf[l]);
}

// ---- scanning a map ----
// Takes the pixels whose value passes `take`, in raster order; `keep` receives
// each taken pixel's position in the list and its raster index.
template <typename T, typename Take, typename Keep>
static void PixFind(const T* map, const int* szM, pixRCs* P, Take take, Keep keep) {
    // Each passing pixel at raster index i lands at row i / cols and column i % cols; with cols 5,
    // i 12 gives (2, 2). R and C must have room for every passing pixel, and coordinates must fit
    // int16.
    int cols = szM[1];
    int n = szM[0] * szM[1];
    int c = 0;
    for (int i = 0; i < n; i++) {
        if (!take(map[i])) continue;
        P->R[c] = (int16_t)(i / cols);
        P->C[c] = (int16_t)(i % cols);
        keep(c, i);
        c++;
    }
    P->nPx = c;
    P->szM[0] = szM[0];
    P->szM[1] = szM[1];
}

void f_PixFindI(const int* map, const int* szM, pixRCs* P) {
    // Only values above zero are taken, so zero and negative entries are skipped.
    PixFind(map, szM, P, [](int v) { return v > 0; }, [](int, int) {});
}

void f_PixFindS(const int16_t* map, const int* szM, pixRCs* P) {
    PixFind(map, szM, P, [](int16_t v) { return v > 0; }, [](int, int) {});
}

void f_PixFindF(const float* map, const int* szM, pixRCs* P) {
    int cols = szM[1];
    int n = szM[0] * szM[1];
    int c = 0;
    for (int i = 0; i < n; i++) {
        // Values at or below 0.01 are treated as empty.
        if (map[i] > 0.01f) {
            P->R[c] = (int16_t)(i / cols);
            P->C[c] = (int16_t)(i % cols);
            c++;
        }
        if (c >= P->nAll) {  // a list takes at most nAll - 1 pixels
            // The whole map is printed before the stop, so the content that filled the list can be
            // inspected.
            u_BeginLine();
            DispMxFltFll(map, szM[0], szM[1], "M");
            u_Stop("f_PixFindF: c %d (pix %d) > nAll %d\n", c, i, P->nAll);
        }
    }
    P->nPx = c;
    P->szM[0] = szM[0];
    P->szM[1] = szM[1];
}

void f_PixFindvF(const float* map, const int* szM, pixRCs* P, float* values) {
    // values[c] receives the map value of the pixel at list position c, keeping values aligned
    // with R and C.
    PixFind(map, szM, P, [](float v) { return v > 0.01f; },
            [&](int c, int i) { values[c] = map[i]; });
}

void f_PixFindvS(const int16_t* map, const int* szM, pixRCs* P, int* values) {
    PixFind(map, szM, P, [](int16_t v) { return v > 0; },
            [&](int c, int i) { values[c] = map[i]; });
}

// ---- reordering and scaling ----
void f_PixSortByV(pixvRCf* P) {
    // Each sorted entry carries its old position ix. R and C are copied first so the gather in the
    // loop reads the old order, not entries already overwritten.
    int n = P->Px.nPx;
    if (n <= 0) return;
    std::vector<sortFlt> S((size_t)n);
    i_SortFlt(P->Val, n, S.data());
    qsort(S.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
    std::vector<int16_t> R(P->Px.R, P->Px.R + n), C(P->Px.C, P->Px.C + n);
    for (int i = 0; i < n; i++) {
        P->Px.R[i] = R[(size_t)S[i].ix];
        P->Px.C[i] = C[(size_t)S[i].ix];
        P->Val[i] = S[i].val;
    }
}

// Rounds in place, half away from zero: row 7 with s[0] 0.5 becomes 4.
void f_PixScaleSip(pixRCs* P, const float* s) {
    for (int i = 0; i < P->nPx; i++) {
        P->R[i] = (int16_t)roundf((float)P->R[i] * s[0]);
        P->C[i] = (int16_t)roundf((float)P->C[i] * s[1]);
    }
}

void f_PixScaleS(pixRCs in, const float* s, pixRCs* out) {
    for (int i = 0; i < in.nPx; i++) {
        // Floors instead of rounding: 7 * 0.5 = 3.5 becomes 3 here but 4 in f_PixSclS. out->szM is
        // left unchanged.
        out->R[i] = (int16_t)floorf((float)in.R[i] * s[0]);
        out->C[i] = (int16_t)floorf((float)in.C[i] * s[1]);
    }
    out->nPx = in.nPx;
}

void f_PixSclS(pixRCs in, const float* s, pixRCs* out) {
    for (int i = 0; i < in.nPx; i++) {
        out->R[i] = (int16_t)roundf((float)in.R[i] * s[0]);
        out->C[i] = (int16_t)roundf((float)in.C[i] * s[1]);
    }
    out->nPx = in.nPx;
}

void f_PixSclI(pixRCi in, const float* s, pixRCi* out) {
    for (int i = 0; i < in.nPx; i++) {
        out->R[i] = (int)roundf((float)in.R[i] * s[0]);
        out->C[i] = (int)roundf((float)in.C[i] * s[1]);
    }
    out->nPx = in.nPx;
}

// The same offset is added to rows and columns alike.
void f_PixAddOffS(pixRCs* P, int16_t off) {
    for (int i = 0; i < P->nPx; i++) {
        P->R[i] = (int16_t)(P->R[i] + off);
        P->C[i] = (int16_t)(P->C[i] + off);
    }
}

float f_PixSzAsUnitRng(const int* szM) {
    // Returns the reciprocal of the smaller side: a 480 x 640 map gives 1/480, about 0.00208.
    int m = szM[0] < szM[1] ? szM[0] : szM[1];
    return 1.0f / (float)m;
}

// ---- pixel-list files ----
static void w_PixHead(FILE* f, const char* src, int nPx, const int* szM) {
    // Header order is count, rows, columns; r_PixHead reads it back in the same order.
    w_I32(f, src, nPx);
    w_I32(f, src, szM[0]);
    w_I32(f, src, szM[1]);
}

static int r_PixHead(FILE* f, const char* src, int nAll, int* szM) {
    int n = r_Count(f, src, CapOf(nAll));
    szM[0] = r_I32(f, src);
    szM[1] = r_I32(f, src);
    return n;
}

// An unset list is never written.
static void v_PixRCiSet(const pixRCi& P) { u_Check(P.nPx > -1, "w_PixRCi: nPx=%d\n", P.nPx); }

void w_PixRCi(FILE* f, pixRCi P) {
    v_PixRCiSet(P);
    w_PixHead(f, "w_PixRCi", P.nPx, P.szM);
    // Elements are written as 4-byte values directly from the int arrays.
    w_Raw(f, "w_PixRCi", P.R, sizeof(int32_t), (size_t)P.nPx);
    w_Raw(f, "w_PixRCi", P.C, sizeof(int32_t), (size_t)P.nPx);
}

void r_PixRCi(FILE* f, pixRCi* P) {
    // szM is read straight into the record; nPx is set before the arrays, which are then read with
    // that count.
    int n = r_PixHead(f, "r_PixRCi", P->nAll, P->szM);
    P->nPx = n;
    r_Raw(f, "r_PixRCi", P->R, sizeof(int32_t), (size_t)n);
    r_Raw(f, "r_PixRCi", P->C, sizeof(int32_t), (size_t)n);
}

void w_PixRCs(FILE* f, pixRCs P) {
    // An empty list (nPx 0) writes only the three-value header.
    u_Check(P.nPx > -1, "%s\n", "w_PixRCs: nPx<0!");
    w_PixHead(f, "w_PixRCs", P.nPx, P.szM);
    w_Raw(f, "w_PixRCs", P.R, sizeof(int16_t), (size_t)P.nPx);
    w_Raw(f, "w_PixRCs", P.C, sizeof(int16_t), (size_t)P.nPx);
}

void r_PixRCs(FILE* f, pixRCs* P) {
    int n = r_PixHead(f, "r_PixRCs", P->nAll, P->szM);
    P->nPx = n;
    r_Raw(f, "r_PixRCs", P->R, sizeof(int16_t), (size_t)n);
    r_Raw(f, "r_PixRCs", P->C, sizeof(int16_t), (size_t)n);
}

void w_PixvRCf(FILE* f, pixvRCf P) {
    w_PixRCs(f, P.Px);
    // The values follow the pixel record with no count of their own. r_PixvRCf reads them using
    // the nPx just read.
    w_Raw(f, "w_PixvRCf", P.Val, sizeof(float), (size_t)P.Px.nPx);
}

void r_PixvRCf(FILE* f, pixvRCf* P) {
    r_PixRCs(f, &P->Px);
    r_Raw(f, "r_PixvRCf", P->Val, sizeof(float), (size_t)P->Px.nPx);
}

void w_PixvRCi(FILE* f, pixvRCi P) {
    w_PixRCs(f, P.Px);
    w_Raw(f, "w_PixvRCi", P.Val, sizeof(int32_t), (size_t)P.Px.nPx);
}

void r_PixvRCi(FILE* f, pixvRCi* P) {
    r_PixRCs(f, &P->Px);
    r_Raw(f, "r_PixvRCi", P->Val, sizeof(int32_t), (size_t)P->Px.nPx);
}

void s_PixRCi(pixRCi P, const char* path) {
    if (bDISPsave > 0) printf("s_PixRCi %s...", path);
    v_PixRCiSet(P);  // before the file is opened, so nothing is truncated
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file not openable\n");
    w_PixRCi(f, P);
    // Only s_PixRCi appends the closing 499; a reader of such a file meets it after the column
    // array.
    w_I32(f, "s_PixRCi", 499);
    fclose_chk(f, "s_PixRCi");
    if (bDISPsave > 0) printf("done\n");
}

void l_PixRCs(pixRCs* P, const char* path) {
    // The file is text: a count followed by row/column pairs. Reading stops at the count, at nAll,
    // or at the first pair that fails to parse. An unreadable count gives an empty list.
    FILE* f = fopen_in(path, "r");
    if (!f) u_Stop("  l_PixRCs: could not open file %s\n", path);
    int n = 0, c = 0;
    if (fscanf(f, "%d", &n) != 1) n = 0;
    while (c < n && c < P->nAll) {
        int r, k;
        if (fscanf(f, "%d %d", &r, &k) != 2) break;
        P->R[c] = (int16_t)r;
        P->C[c] = (int16_t)k;
        c++;
    }
    // The notice also appears when the file holds exactly nAll pixels, since c then equals nAll.
    if (n > 0 && c >= P->nAll)
        printf("l_PixRCs: matches/exceeds allocation. Read pixels %d >= %d allocated", c, P->nAll);
    fclose(f);
    // nPx is the number of pairs actually read, which may be below the stored count.
    P->nPx = c;
    printf("l_PixRCs: loaded %d curve pixels.\n", c);
}

// ---- point-coordinate conversions ----
void u_PtfToRCs(const float* pts, int n, pixRCi* P) {
    u_Assert(n <= P->nAll, "u_PtfToRCs: nPts>nAll");
    for (int i = 0; i < n; i++) {
        // The float-to-int cast truncates toward zero: (3.9, -0.7) becomes (3, 0).
        P->R[i] = (int)pts[2 * (size_t)i];
        P->C[i] = (int)pts[2 * (size_t)i + 1];
    }
    P->nPx = n;
}

// nPx is not touched here; the caller decides the count. The same holds for u_PtcToRCs.
void u_PtfToRCi(const float* pts, int n, int* rows, int* cols) {
    for (int i = 0; i < n; i++) {
        rows[i] = (int)pts[2 * (size_t)i];
        cols[i] = (int)pts[2 * (size_t)i + 1];
    }
}

void u_PtcToRCf(const int16_t* pts, int n, float* rows, float* cols) {
    for (int i = 0; i < n; i++) {
        rows[i] = (float)pts[2 * (size_t)i];
        cols[i] = (float)pts[2 * (size_t)i + 1];
    }
}

void u_PtcToPtf(const int16_t* pts, int n, float* out) {
    // Copies 2n values; a negative n copies nothing.
    for (size_t i = 0; i < 2 * (size_t)(n < 0 ? 0 : n); i++) out[i] = (float)pts[i];
}

void u_PtcToRCs(const int16_t* pts, int n, pixRCi* P) {
    for (int i = 0; i < n; i++) {
        P->R[i] = pts[2 * (size_t)i];
        P->C[i] = pts[2 * (size_t)i + 1];
    }
}

void u_RCcToRCs(const int16_t* rows, const int16_t* cols, int n, pixRCi* P) {
    for (int i = 0; i < n; i++) {
        P->R[i] = rows[i];
        P->C[i] = cols[i];
    }
    P->nPx = n;
}

void u_IxToRCcoo(const int* ix, int n, int cols, int16_t* rows, int16_t* colsOut) {
    for (int i = 0; i < n; i++) {
        // This inverts the raster index: with cols 640, index 1300 gives row 2, column 20.
        rows[i] = (int16_t)(ix[i] / cols);
        colsOut[i] = (int16_t)(ix[i] % cols);
    }
}

// ---- single points ----
bool u_RCinImg(int row, int col, const int* szM) {
    // Bounds are half-open, so row szM[0] is already outside.
    return row >= 0 && row < szM[0] && col >= 0 && col < szM[1];
}

void f_PtfMiddle(const float* a, const float* b, float* out) {
    out[0] = (a[0] + b[0]) / 2.0f;
    out[1] = (a[1] + b[1]) / 2.0f;
}

void f_PtcTopDowFlt(const int16_t* p, const int16_t* q, float* first, float* second) {
    const int16_t* a = (p[0] < q[0]) ? p : q;  // equal rows: q first
    const int16_t* b = (a == p) ? q : p;
    first[0] = a[0];
    first[1] = a[1];
    second[0] = b[0];
    second[1] = b[1];
}

void f_PtcLefRitFlt(const int16_t* p, const int16_t* q, float* first, float* second) {
    const int16_t* a = (p[1] < q[1]) ? p : q;  // equal columns: q first
    const int16_t* b = (a == p) ? q : p;
    first[0] = a[0];
    first[1] = a[1];
    second[0] = b[0];
    second[1] = b[1];
}

// A clipped point lies on the last row or column, inside the image.
void f_PtVTClipToImgBou(float* v, float* h, float rows, float cols) {
    if (*v < 0) *v = 0;
    if (*h < 0) *h = 0;
    // With rows 480, v 500 becomes 479; negative values become 0.
    if (*v > rows - 1) *v = rows - 1;
    if (*h > cols - 1) *h = cols - 1;
}

// ---- focus frame and centre shift ----
void i_PrmPtAdjXtr(prmPtAdjXtr* P, int top, int left, int height, int width, const int* szImg) {
    float rows = (float)szImg[0], cols = (float)szImg[1];
    // Each value is a fraction of the image size; top 48 of 480 rows gives 0.1.
    P->Top = (float)top / rows;
    P->Lef = (float)left / cols;
    P->Hgt = (float)height / rows;
    P->Wth = (float)width / cols;
    if (bDISP >= 5) printf("%5.3f %5.3f  nrmH/W %5.3f %5.3f\n", P->Top, P->Lef, P->Hgt, P->Wth);
}

void f_PtVHAdj2Psz(float* V, float* H, int n, prmPtAdjXtr P) {
    for (int i = 0; i < n; i++) {
        // Maps a unit position into the box frame: V 0.3 with Top 0.1 and Hgt 0.4 gives 0.5.
        // Positions outside the box fall outside 0..1.
        V[i] = (V[i] - P.Top) / P.Hgt;
        H[i] = (H[i] - P.Lef) / P.Wth;
    }
}

void i0_PrmPtShiftToCen(prmPtShiftToCen* P, const int* szImg) {
    // Must run before the box and pixel variants, which divide by Rows and Cols. The unit-position
    // variant does not need it.
    P->Rows = (float)szImg[0];
    P->Cols = (float)szImg[1];
}

static bool ShiftOutside(float s) { return s < -0.5f || s > 0.5f; }

static void ShiftWarn(const prmPtShiftToCen* P, const char* name) {
    // This only warns. The shift is kept even when it lies outside the range.
    if (ShiftOutside(P->ShfV) || ShiftOutside(P->ShfH))
        printf("%s: outside range E [-0.5, 0.5]: %5.3f %5.3f\n", name, P->ShfV, P->ShfH);
}

void i_PrmPtShiftToCen(prmPtShiftToCen* P, int top, int bottom, int left, int right) {
    // Moves the box centre to 0.5: top 100, bottom 200 and Rows 480 put the centre at 0.3125, so
    // ShfV is 0.1875.
    P->ShfV = 0.5f - ((float)(top + bottom) / 2.0f) / P->Rows;
    P->ShfH = 0.5f - ((float)(left + right) / 2.0f) / P->Cols;
    ShiftWarn(P, "i_PrmPtShiftToCen");
}

void i_PrmPtShiftToCenFromPix(prmPtShiftToCen* P, int row, int col) {
    P->ShfV = 0.5f - (float)row / P->Rows;
    P->ShfH = 0.5f - (float)col / P->Cols;
    ShiftWarn(P, "i_PrmPtShiftToCen");
}

void i_PrmPtShiftToCenFromPos(prmPtShiftToCen* P, float v, float h) {
    P->ShfV = 0.5f - v;
    P->ShfH = 0.5f - h;
    ShiftWarn(P, "i_PrmPtShiftToCenFromPos");
}

void f_PtShiftToCen(float* V, float* H, int n, prmPtShiftToCen P) {
    for (int i = 0; i < n; i++) {
        V[i] += P.ShfV;
        H[i] += P.ShfH;
    }
    AssertPos(V, n, "vert");
    AssertPos(H, n, "horz");
}

void f_PtCentrality(const int* rows, const int* cols, int n, const int* szM, float* out) {
    int R = szM[0], C = szM[1];
    // c is half the diagonal, so the result is 1 at the centre and 0 at that distance. For 480 x
    // 640, c is 400, (240, 320) gives 1 and (0, 0) gives 0.
    float c = sqrtf((float)(R * R + C * C)) / 2.0f;
    // With odd sizes the halves round down: 5 rows give 2.
    int hr = R / 2, hc = C / 2;  // integer halves
    for (int i = 0; i < n; i++) {
        float dc = (float)(cols[i] - hc);
        float dr = (float)(rows[i] - hr);
        out[i] = 1.0f - sqrtf(dc * dc + dr * dr) / c;
    }
}

// ---- printers ----
void DispPixRCs(pixRCs P) {
    // Prints only the first nPx entries, so an unset list (-1) prints just its count.
    printf("nPx %d\n", P.nPx);
    for (int i = 0; i < P.nPx; i++) printf("%3d %3d\n", P.R[i], P.C[i]);
}

void DispPixvRCf(pixvRCf P) {
    printf("nPx %d\n", P.Px.nPx);
    for (int i = 0; i < P.Px.nPx; i++) printf("%3d %3d %1.3f\n", P.Px.R[i], P.Px.C[i], P.Val[i]);
}
