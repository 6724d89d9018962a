/*
 * Allocates, frees, files and prints the small records that every descriptor type shares, plus a
 * few colour and position computations. Allocation goes through AllocN, which returns zero-filled
 * or uninitialised arrays; AllocPairs and AllocPlanes apply it to each array of a record, and the
 * m_ functions set nAll. The readers later use nAll, through CapOf, as their capacity limit. Point
 * and position sections start with an int32 count, while colour and origin sections rely on a
 * count the caller passes to both writer and reader. A record must therefore be allocated with
 * enough room before it is read into.
 */
#include "A_ANF/Desc/DescAnf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Desc/DescType.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// Readers accept up to the allocated count; a record never allocated (-1)
// takes an empty list only.
static int CapOf(int nAll) { return std::max(nAll, 0); }

// n items of T, zero-filled or (zero false) left as they come.
template <typename T>
static T* AllocN(long n, const char* src, bool zero) {
    return zero ? u_AllocArr<T>(n, src) : u_AllocArrUninit<T>(n, src);
}

// The k arrays of one point record, each of n (row, column) pairs.
template <typename T>
static void AllocPairs(std::initializer_list<T**> arrs, int n, const char* src, bool zero = true) {
    // Each array gets 2n elements because an item is a (row, column) pair; n = 10 points give 20
    // elements per array.
    for (T** a : arrs) *a = AllocN<T>(2L * n, src, zero);
}

template <typename T>
static void w_Pairs(FILE* f, const char* src, std::initializer_list<const T*> arrs, int n) {
    // Arrays are written one after another, each with 2n elements. r_Pairs must receive the arrays
    // in the same order, or the values land in the wrong arrays.
    for (const T* a : arrs) w_Raw(f, src, a, sizeof(T), 2 * (size_t)n);
}

template <typename T>
static void r_Pairs(FILE* f, const char* src, std::initializer_list<T*> arrs, int n) {
    for (T* a : arrs) r_Raw(f, src, a, sizeof(T), 2 * (size_t)n);
}

// ---- colour records ----
// The three planes of a colour record; only the allocated count is set.
template <typename Rec>
static void AllocPlanes(Rec* C, int n, const char* src, bool zero = true) {
    using T = typename std::remove_pointer<decltype(C->R)>::type;
    // T comes from the type of the R pointer, so the same helper fills byte planes (rgbArrU) and
    // float planes (rgbArrF). nEnt is left unchanged.
    C->R = AllocN<T>(n, src, zero);
    C->G = AllocN<T>(n, src, zero);
    C->B = AllocN<T>(n, src, zero);
    C->nAll = n;
}

template <typename Rec>
static void FreePlanes(const Rec& C) {
    // Frees in reverse order of allocation. free accepts null, so a record that was never
    // allocated, with its planes still nullptr, passes.
    free(C.B);
    free(C.G);
    free(C.R);
}

void m_RGBu(rgbArrU* C, int n) { AllocPlanes(C, n, "m_RGBu"); }

void d_RGBu(rgbArrU C) { FreePlanes(C); }

void m_RGBf(rgbArrF* C, int n) { AllocPlanes(C, n, "m_RGBf"); }

void m_RGBfUninit(rgbArrF* C, int n) { AllocPlanes(C, n, "m_RGBfUninit", false); }

void d_RGBf(rgbArrF C) { FreePlanes(C); }

void m_RgbMxF(rgbMxF* C, int n) {
    // A single block of 3n floats holds the interleaved triples, so entry i has red at RGB[3i],
    // green at RGB[3i+1] and blue at RGB[3i+2].
    C->RGB = u_AllocArr<float>(3L * n, "m_RgbMxF");
    C->nAll = n;
}

void d_RgbMxF(rgbMxF C) { free(C.RGB); }

void i_PxRGBi(rgbPixI* P, int r, int g, int b) {
    P->R = r;
    P->G = g;
    P->B = b;
}

// ---- positions ----
static void AllocPos(posArr* P, int n, const char* src, bool zero) {
    P->V = AllocN<float>(n, src, zero);
    P->H = AllocN<float>(n, src, zero);
    // Only nAll is set here. nPos stays -1 on a fresh record until i_Pos0 or r_Pos sets it, and
    // w_Pos refuses to write while it is -1.
    P->nAll = n;
}

void m_Pos(posArr* P, int n) { AllocPos(P, n, "m_Pos", true); }

void m_PosUninit(posArr* P, int n) { AllocPos(P, n, "m_PosUninit", false); }

void d_Pos(posArr P) {
    free(P.H);
    free(P.V);
}

// Marks the record as in use with no items, which allows appending and writing.
void i_Pos0(posArr* P) { P->nPos = 0; }

// ---- point records ----
void m_DescPts(descPtsS* P, int n) {
    AllocPairs<int16_t>({&P->P1, &P->P2, &P->P3}, n, "m_DescPts");
    P->nAll = n;
}

void d_DescPts(descPtsS P) {
    free(P.P3);
    free(P.P2);
    free(P.P1);
}

static void AllocPtsF(descPtsF* P, int n, const char* src, bool zero) {
    // P4 is allocated for every type, even though it is filed only for DTY_SKL.
    AllocPairs<float>({&P->P1, &P->P2, &P->P3, &P->P4}, n, src, zero);
    P->nAll = n;
}

void m_DescPtsF(descPtsF* P, int n) { AllocPtsF(P, n, "m_DescPtsF", true); }

void m_DescPtsFUninit(descPtsF* P, int n) { AllocPtsF(P, n, "m_DescPtsFUninit", false); }

void d_DescPtsF(descPtsF P) {
    free(P.P4);
    free(P.P3);
    free(P.P2);
    free(P.P1);
}

void m_DescCor4F(descCor4F* P, int n) {
    AllocPairs<float>({&P->C1, &P->C2, &P->C3, &P->C4}, n, "m_DescCor4F");
    P->nAll = n;
}

void d_DescCor4F(descCor4F P) {
    free(P.C4);
    free(P.C3);
    free(P.C2);
    free(P.C1);
}

void m_DescOrg(descOrgn* O, int n) {
    if (bDISPmem > 2) printf("m_DescOrg \t[%5d]\n", n);
    // Five parallel columns of n entries, all zero-filled; each item has the same index in all
    // five.
    O->IxPx = u_AllocArr<int>(n, "m_DescOrg");
    O->Npx = u_AllocArr<int>(n, "m_DescOrg");
    O->PosC = u_AllocArr<int>(n, "m_DescOrg");
    O->IxBon = u_AllocArr<int>(n, "m_DescOrg");
    O->Dpt = u_AllocArr<uint8_t>(n, "m_DescOrg");
    O->nAll = n;
}

void d_DescOrg(descOrgn O) {
    if (bDISPmem > 2) printf(".");
    free(O.Dpt);
    free(O.IxBon);
    free(O.PosC);
    free(O.Npx);
    free(O.IxPx);
}

void m_DescSel(descSelc* S, int n) {
    if (bDISPmem > 2) printf("m_DescSel \t[%5d]\n", n);
    S->Ord = u_AllocArr<int>(n, "m_DescSel");
    S->Sel = u_AllocArr<uint8_t>(n, "m_DescSel");
    S->nAll = n;
}

void d_DescSel(descSelc S) {
    if (bDISPmem > 2) printf(".");
    free(S.Sel);
    free(S.Ord);
}

void m_DescTer(descTer* T, int n) {
    T->Val = u_AllocArr<float>(n, "m_DescTer");
    T->Flg = u_AllocArr<uint8_t>(n, "m_DescTer");
    T->nAll = n;
}

void d_DescTer(descTer T) {
    free(T.Flg);
    free(T.Val);
}

// ---- colour operations ----
void f_RgbPixSum(rgbPixI a, rgbPixI b, rgbPixI* out) {
    out->R = a.R + b.R;
    out->G = a.G + b.G;
    out->B = a.B + b.B;
}

float f_RgbPixDiv(rgbPixI a, int n, rgbPixI* out) {
    float fn = (float)n;
    out->R = (int)roundf((float)a.R / fn);
    out->G = (int)roundf((float)a.G / fn);
    // Blue is kept as a float so the rounded value can be both stored and returned. For a.B = 7
    // and n = 2, 3.5 rounds to 4.
    float b = roundf((float)a.B / fn);
    out->B = (int)b;
    return b;
}

void u_PxRGBi2u(rgbPixI a, rgbPixid* out) {
    // The mask keeps the low byte instead of clamping: 300 becomes 44 and -1 becomes 255.
    out->R = (uint8_t)(a.R & 0xFF);
    out->G = (uint8_t)(a.G & 0xFF);
    out->B = (uint8_t)(a.B & 0xFF);
}

void u_RgbPixidCopy(rgbPixid a, rgbPixid* out) {
    out->R = a.R;
    out->G = a.G;
    out->B = a.B;
    out->val = a.val;
    out->dis = a.dis;
}

void u_RGB2StackInt(const uint8_t* rgb, int n, int* R, int* G, int* B) {
    for (int i = 0; i < n; i++) {
        // rgb must hold 3n interleaved bytes; item i is at bytes 3i to 3i+2.
        R[i] = rgb[3 * (size_t)i];
        G[i] = rgb[3 * (size_t)i + 1];
        B[i] = rgb[3 * (size_t)i + 2];
    }
}

int u_RGB2StackLInt(const uint8_t* rgb, const int* ix, int n, int* R, int* G, int* B) {
    for (int i = 0; i < n; i++) {
        // Only the listed pixels are gathered; ix[i] = 5 reads bytes 15 to 17. ix must hold n
        // valid pixel indices.
        size_t p = 3 * (size_t)ix[i];
        R[i] = rgb[p];
        G[i] = rgb[p + 1];
        B[i] = rgb[p + 2];
    }
    return n;
}

float f_CrmNN(const uint8_t* rgb, int n, sortFlt* nn) {
    if (bDISP > 1) printf("f_CrmNN on %d entries...\n", n);
    // With no entries the result is 0 and nn is not touched.
    if (n <= 0) return 0;
    std::vector<int> R((size_t)n), G((size_t)n), B((size_t)n);
    u_RGB2StackInt(rgb, n, R.data(), G.data(), B.data());
    float sum = 0;
    for (int i = 0; i < n; i++) {
        int best = 16777216;  // 2^24, above any squared RGB distance
        int ixb = -1;
        for (int j = 0; j < n; j++) {
            // Without this skip every pixel would find itself at distance 0.
            if (j == i) continue;
            int dr = R[i] - R[j];
            if (best < dr * dr) continue;  // the red difference alone is too far
            int dg = G[i] - G[j];
            int db = B[i] - B[j];
            int d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest j among equally near neighbours. Identical
            // colours give distance 0.
            if (d < best) {
                best = d;
                ixb = j;
            }
        }
        // With n = 1 there is no other pixel, so ixb stays -1 and val is sqrt(2^24) = 4096.
        nn[i].val = sqrtf((float)best);
        nn[i].ix = ixb;
        sum += nn[i].val;
    }
    return sum;
}

void f_CrmBisYW(const uint8_t* rgb, int n, int* disYellow, int* disWhite) {
    for (int i = 0; i < n; i++) {
        // r and g are the distances of red and green from 255, shared by the yellow target (255,
        // 255, 0) and the white target (255, 255, 255). Pure blue (0, 0, 255) gives sqrt(195075) →
        // 441 to yellow and sqrt(130050) → 360 to white, both truncated by the int cast.
        int r = 255 - rgb[3 * (size_t)i];
        int g = 255 - rgb[3 * (size_t)i + 1];
        int b = rgb[3 * (size_t)i + 2];
        int bw = 255 - b;
        disYellow[i] = (int)sqrtf((float)(r * r + g * g + b * b));
        disWhite[i] = (int)sqrtf((float)(r * r + g * g + bw * bw));
    }
}

// ---- position operations ----
void f_PolPos(const float* V, const float* H, int n, pos1* P) {
    float sv = 0, sh = 0;
    // Plain mean of the coordinates, with rows and columns taken separately.
    for (int i = 0; i < n; i++) {
        sv += V[i];
        sh += H[i];
    }
    P->v = sv / (float)n;  // n = 0 gives NaN
    P->h = sh / (float)n;
    if (bDISP > 3) printf("f_PolPos \t%1.2f %1.2f\n", P->v, P->h);
}

void f_PolPosSrt(const float* V, const float* H, int n, const sortFlt* s, pos1* P) {
    float sv = 0, sh = 0;
    for (int i = 0; i < n; i++) {
        // Reads through the sort order, so only the items named by the first n entries of s count,
        // whatever their positions in V and H.
        sv += V[s[i].ix];
        sh += H[s[i].ix];
    }
    P->v = sv / (float)n;
    P->h = sh / (float)n;
    if (bDISP > 3) printf("f_PolPosSrt \t%1.2f %1.2f\n", P->v, P->h);
}

void f_RadPolPos(pos1 p, const float* V, const float* H, int n, float* d) {
    for (int i = 0; i < n; i++) {
        float dv = p.v - V[i];
        float dh = p.h - H[i];
        // Euclidean distance in unit coordinates, with rows and columns weighted alike.
        d[i] = sqrtf(dv * dv + dh * dh);
    }
}

float f_RadPolStat(pos1 p, const float* V, const float* H, int n, float* d, statMmm* S) {
    // With no items, the min, mean and max are all NaN and d is left untouched.
    if (n <= 0) {
        S->min = S->men = S->max = NAN;
        return NAN;
    }
    f_RadPolPos(p, V, H, n, d);
    // Distances are never negative, so max can start at 0, while min starts at INFINITY so that
    // the first distance replaces it.
    float mn = INFINITY, mx = 0, sum = 0;
    for (int i = 0; i < n; i++) {
        if (d[i] < mn) mn = d[i];
        if (d[i] > mx) mx = d[i];
        sum += d[i];
    }
    S->min = mn;
    S->men = sum / (float)n;
    S->max = mx;
    return S->men;
}

void AssertPos(const float* v, int n, const char* label) {
    int nf = 0;
    // Every offending value is printed before the stop, so a single run lists all of them. NaN
    // fails both comparisons and is not counted.
    for (int i = 0; i < n; i++) {
        if (v[i] < 0) {
            printf("Position value lower  0 for point ix=%d (v=%1.2f)\n", i, v[i]);
            nf++;
        } else if (v[i] > 1) {
            printf("Position value larger 1 for point ix=%d (v=%1.2f)\n", i, v[i]);
            nf++;
        }
    }
    if (nf > 0) {
        // The ratio reports what share of the values are out of range; 3 bad values out of 12
        // prints 0.250.
        u_Stop("AssertPos %s:  %d/%d [%1.3f] not correct \n", label, nf, n, (float)nf / (float)n);
    }
}

void u_PosApnd(posArr* S, const float* V, const float* H, int nApnd) {
    u_Assert(S->nPos > -1, "S->nPos>-1");
    u_Assert(nApnd > -1, "nApnd>-1");  // a negative count would copy wildly
    u_Assert((S->nPos + nApnd) <= S->nAll, "(S->nPos+nApnd)<=S->nAll");
    // New items go after the nPos already in use: with nPos = 3 and nApnd = 2 they fill slots 3
    // and 4, and nPos becomes 5.
    memcpy(S->V + S->nPos, V, sizeof(float) * (size_t)nApnd);
    memcpy(S->H + S->nPos, H, sizeof(float) * (size_t)nApnd);
    S->nPos += nApnd;
    u_Stop("u_PosApnd: appended %d positions, but the function is not released: exitted\n", nApnd);
}

void f_PosPole(posArr, pos1*) {
    u_Stop("Position-f_PosPole not operationable: tested already? exitted");
}

// ---- file sections ----
// Writers refuse a count below 0 (an unset record) before writing anything;
// readers refuse a stored count above the receiving record's capacity.
void w_RgbArrF(FILE* f, rgbArrF C, int n) {
    u_CheckCount("w_RgbArrF", n, INT_MAX);
    if (bDISPsave > 2) printf("w_RgbArrF: [%4d]\n", n);
    // The count itself is not filed, so r_RgbArrF must be given the same n. Planes are written in
    // R, G, B order.
    w_Raw(f, "w_RgbArrF", C.R, sizeof(float), (size_t)n);
    w_Raw(f, "w_RgbArrF", C.G, sizeof(float), (size_t)n);
    w_Raw(f, "w_RgbArrF", C.B, sizeof(float), (size_t)n);
}

void r_RgbArrF(FILE* f, rgbArrF* C, int n) {
    u_CheckCount("r_RgbArrF", n, CapOf(C->nAll));
    r_Raw(f, "r_RgbArrF", C->R, sizeof(float), (size_t)n);
    r_Raw(f, "r_RgbArrF", C->G, sizeof(float), (size_t)n);
    r_Raw(f, "r_RgbArrF", C->B, sizeof(float), (size_t)n);
}

void w_Pos(FILE* f, posArr P) {
    u_Check(P.nPos > -1, "%s\n", "w_Pos: # of positions not set (nPos<0).");
    u_Check(P.nPos < 12000000, "%s\n", "w_Pos: # of positions large (>3000*4000).");
    if (bDISPsave > 3) printf("w_Pos: [%4d]\n", P.nPos);
    // Layout: the int32 count, then all V values, then all H values, not interleaved.
    w_I32(f, "w_Pos", P.nPos);
    w_Raw(f, "w_Pos", P.V, sizeof(float), (size_t)P.nPos);
    w_Raw(f, "w_Pos", P.H, sizeof(float), (size_t)P.nPos);
}

void r_Pos(FILE* f, posArr* P) {
    // r_Count reads the int32 and checks it against capacity before any array is touched. A record
    // never allocated can only take 0.
    int n = r_Count(f, "r_Pos", CapOf(P->nAll));
    P->nPos = n;
    r_Raw(f, "r_Pos", P->V, sizeof(float), (size_t)n);
    r_Raw(f, "r_Pos", P->H, sizeof(float), (size_t)n);
}

void w_DescPtsS(FILE* f, descPtsS P) {
    u_Check(P.nPts > -1, "%s\n", "w_DescPtsS: nPts<0. Vergessen zu setzen?");
    w_I32(f, "w_DescPtsS", P.nPts);
    // Layout: the int32 count, then P1, P2 and P3, each with 2n int16 values.
    w_Pairs<int16_t>(f, "w_DescPtsS", {P.P1, P.P2, P.P3}, P.nPts);
}

void r_DescPtsS(FILE* f, descPtsS* P) {
    int n = r_Count(f, "r_DescPtsS", CapOf(P->nAll));
    P->nPts = n;
    r_Pairs<int16_t>(f, "r_DescPtsS", {P->P1, P->P2, P->P3}, n);
}

void w_DescPtsF(FILE* f, descPtsF P, uint8_t typ) {
    u_Check(P.nPts > -1, "%s\n", "w_DescPtsF: nPts<0. Vergessen zu setzen?");
    w_I32(f, "w_DescPtsF", P.nPts);
    w_Pairs<float>(f, "w_DescPtsF", {P.P1, P.P2, P.P3}, P.nPts);
    // The reader must get the same typ. Otherwise it reads or skips the P4 block and every later
    // section is read out of place.
    if (typ == DTY_SKL) w_Pairs<float>(f, "w_DescPtsF", {P.P4}, P.nPts);
}

void r_DescPtsF(FILE* f, descPtsF* P, uint8_t typ) {
    int n = r_Count(f, "r_DescPtsF", CapOf(P->nAll));
    P->nPts = n;
    r_Pairs<float>(f, "r_DescPtsF", {P->P1, P->P2, P->P3}, n);
    if (typ == DTY_SKL) r_Pairs<float>(f, "r_DescPtsF", {P->P4}, n);
}

void w_DescCor4F(FILE* f, descCor4F P) {
    u_Check(P.nPts > -1, "%s\n", "w_DescCor4F: nPts<0. Vergessen zu setzen?");
    w_I32(f, "w_DescCor4F", P.nPts);
    w_Pairs<float>(f, "w_DescCor4F", {P.C1, P.C2, P.C3, P.C4}, P.nPts);
}

void r_DescCor4F(FILE* f, descCor4F* P) {
    int n = r_Count(f, "r_DescCor4F", CapOf(P->nAll));
    P->nPts = n;
    r_Pairs<float>(f, "r_DescCor4F", {P->C1, P->C2, P->C3, P->C4}, n);
}

void w_DescOrgn(FILE* f, descOrgn O, int n) {
    u_CheckCount("w_DescOrgn", n, INT_MAX);
    w_Raw(f, "w_DescOrgn", O.IxPx, sizeof(int32_t), (size_t)n);
    w_Raw(f, "w_DescOrgn", O.Npx, sizeof(int32_t), (size_t)n);
    w_Raw(f, "w_DescOrgn", O.PosC, sizeof(int32_t), (size_t)n);
    w_Raw(f, "w_DescOrgn", O.IxBon, sizeof(int32_t), (size_t)n);
    // Dpt takes one byte per item against four for each int column, so this section is 17n bytes.
    // n is not filed.
    w_Raw(f, "w_DescOrgn", O.Dpt, sizeof(uint8_t), (size_t)n);
}

void r_DescOrgn(FILE* f, descOrgn* O, int n) {
    u_CheckCount("r_DescOrgn", n, CapOf(O->nAll));
    r_Raw(f, "r_DescOrgn", O->IxPx, sizeof(int32_t), (size_t)n);
    r_Raw(f, "r_DescOrgn", O->Npx, sizeof(int32_t), (size_t)n);
    r_Raw(f, "r_DescOrgn", O->PosC, sizeof(int32_t), (size_t)n);
    r_Raw(f, "r_DescOrgn", O->IxBon, sizeof(int32_t), (size_t)n);
    r_Raw(f, "r_DescOrgn", O->Dpt, sizeof(uint8_t), (size_t)n);
}

void w_SpcDescPtsF(FILE* f, spcDescPtsF S, uint8_t typ) {
    // Each level is a full w_DescPtsF section carrying its own count. S.Npts is neither filed nor
    // checked against those counts.
    u_Check(S.nLev <= NLEVS, "%s\n", "w_SpcDescPtsF: nLev>NLEVS");
    for (int l = 0; l < S.nLev; l++) {
        u_Check(S.aPts[l] != nullptr, "%s\n", "w_SpcDescPtsF: level points not set");
        w_DescPtsF(f, *S.aPts[l], typ);
    }
}

void r_SpcDescPtsF(FILE* f, spcDescPtsF* S, uint8_t typ) {
    u_Check(S->nLev <= NLEVS, "%s\n", "r_SpcDescPtsF: nLev>NLEVS");
    // nLev and the level pointers must be set before the call, for example from r_DescSpcHead, and
    // each level record must already be allocated.
    for (int l = 0; l < S->nLev; l++) {
        u_Check(S->aPts[l] != nullptr, "%s\n", "r_SpcDescPtsF: level points not set");
        r_DescPtsF(f, S->aPts[l], typ);
    }
}

void w_DescAttHead(FILE* f, whedDesc W) {
    u_CheckCount("w_DescAttHead", W.nDsc, INT_MAX);
    w_I32(f, "w_DescAttHead", W.nDsc);
    // flg2 is not filed; the section is 5 bytes.
    w_U8(f, "w_DescAttHead", W.flg1);
}

void r_DescAttHead(FILE* f, whedDesc* W) {
    // The only cap is INT_MAX because this head fills no array; the caller sizes the item arrays
    // from nDsc.
    W->nDsc = r_Count(f, "r_DescAttHead", INT_MAX);
    W->flg1 = r_U8(f, "r_DescAttHead");
}

void w_DescSpcHead(FILE* f, const int* counts, int nLev) {
    u_CheckCount("w_DescSpcHead", nLev, NLEVS);
    // All counts are checked before anything is written, so a bad count stops the program before
    // any byte of this section is written.
    for (int l = 0; l < nLev; l++) u_CheckCount("w_DescSpcHead", counts[l], INT_MAX);
    w_I32(f, "w_DescSpcHead", nLev);
    for (int l = 0; l < nLev; l++) w_I32(f, "w_DescSpcHead", counts[l]);
}

void r_DescSpcHead(FILE* f, int* counts, int* nLev) {
    int n = r_LevCount(f, "r_DescSpcHead", NLEVS);  // before any count is stored
    *nLev = n;
    // counts must have room for up to NLEVS entries.
    for (int l = 0; l < n; l++) counts[l] = r_Count(f, "r_DescSpcHead", INT_MAX);
}

void w_DescIOidf(FILE* f, int idf) { w_I32(f, "w_DescIOidf", idf); }

int r_DescIOidf(FILE* f, int idf, const char* msg) {
    int v = r_I32(f, msg);
    // A mismatch means the stream is out of step with the expected layout, so reading stops there.
    if (v != idf) u_Stop("%s.", msg);
    return v;
}

// ---- printers ----
void DispRgbPixI(rgbPixI P, const char* label) {
    printf("RGB %4d %4d %4d  %s\n", P.R, P.G, P.B, label);
}

void DispRgbPixid(rgbPixid P, const char* label) {
    printf("RGB %3d %3d %3d  dis %4d, %s\n", P.R, P.G, P.B, P.dis, label);
}

void DispRGBuBE(rgbArrU C, const char* label) {
    printf("%s\n", label);
    DispArrUchBE(C.R, C.nEnt, 15, "Red ");
    DispArrUchBE(C.G, C.nEnt, 15, "Grn ");
    DispArrUchBE(C.B, C.nEnt, 15, "Blu ");
}

void DispRGB1u(rgbPixU P, const char* label, bool newline) {
    printf("%s %3d %3d %3d", label, P.R, P.G, P.B);
    if (newline) printf("\n");
}

void DispRgbFmmm(rgbArrF C, const char* label) {
    printf("----- %s ----- [%d]\n", label, C.nEnt);
    // A negative count is warned about and printed as an empty set.
    if (C.nEnt < 0) printf("WWWWWWarning: nEntries is below 0\n");
    int n = C.nEnt < 0 ? 0 : C.nEnt;
    DispArFmmm(C.R, n, "Red");
    DispArFmmm(C.G, n, "Grn");
    DispArFmmm(C.B, n, "Blu");
}

void DispRgbFmmmx(rgbArrF C, int n, const char*) {
    DispArFmmm(C.R, n, "Red");
    DispArFmmm(C.G, n, "Grn");
    DispArFmmm(C.B, n, "Blu");
}

void DispPos(posArr P, const char* label) {
    printf("Pos %s [%3d]:\n", label, P.nPos);
    int n = P.nPos < 0 ? 0 : P.nPos;
    DispArFmmm(P.V, n, "Vrt ");
    DispArFmmm(P.H, n, "Hor ");
}

void DispPosAlv(posArr P, const char* label) {
    printf("Pos %s [%3d]:", label, P.nPos);
    for (int i = 0; i < P.nPos; i++) {
        // Prints five pairs per line, starting a new line before items 0, 5, 10 and so on.
        if (i % 5 == 0) printf("\n");
        printf("%1.3f %1.3f | ", P.V[i], P.H[i]);
    }
    printf("\n");
}

void DispPos1(pos1 P, const char* label, bool newline) {
    printf("%s v/h %1.3f %1.3f", label, P.v, P.h);
    if (newline) printf("\n");
}

void DispPol(pos1 P, const char* label) {
    printf("%s", label);
    printf("%1.3f %1.3f\n", P.v, P.h);
}
