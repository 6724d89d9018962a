/*
 * Allocates, frees, measures, scales and copies box lists that are kept as four parallel
 * coordinate arrays. The lists come in three forms: int pixels, 16-bit pixels with aspect values,
 * and float unit coordinates. Boxes move from 16-bit pixel lists through normalisation into
 * per-level float spaces, where they can be enlarged in unit range, joined into one flat list, and
 * scaled back to pixels. Most functions loop over the input's nBox, write entries 0..nBox-1 of
 * outputs sized by the caller, then set the output's nBox. Normalisation and relative enlargement
 * read szM, so the map size has to be set before either is used; failures stop through u_Stop or
 * u_Assert.
 */
#include "IMGPROC/BoundBox/BboxAnf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// The four coordinate arrays of a list: allocated zero-filled (a negative
// count stops), freed in reverse order.
template <typename T>
static void m_Bbx4(T** Top, T** Bot, T** Lef, T** Rit, int n, const char* src) {
    *Top = u_AllocArr<T>(n, src);
    *Bot = u_AllocArr<T>(n, src);
    *Lef = u_AllocArr<T>(n, src);
    *Rit = u_AllocArr<T>(n, src);
}

template <typename L>
static void d_Bbx4(const L& B) {
    free(B.Rit);
    free(B.Lef);
    free(B.Bot);
    free(B.Top);
}

// Box i of A into slot j of Z (coordinates only; aspect values stay).
template <typename LA, typename LZ>
static void u_BboxCpy1(const LA& A, int i, LZ* Z, int j) {
    Z->Top[j] = A.Top[i];
    Z->Bot[j] = A.Bot[i];
    Z->Lef[j] = A.Lef[i];
    Z->Rit[j] = A.Rit[i];
}

// Rounds half away from zero, so 2.5 becomes 3 and -2.5 becomes -3; every pixel scaling in this
// file except f_BboxScaleIp goes through it.
static int u_RoundI(float v) { return (int)roundf(v); }

// ---- allocation and set-up ----

void m_BboxL(bbxL* B, int n) {
    m_Bbx4(&B->Top, &B->Bot, &B->Lef, &B->Rit, n, "m_BboxL");
    B->nAll = n;
}

void d_BboxL(bbxL B) { d_Bbx4(B); }

// Borrows the caller's arrays without copying and takes n as their capacity; nBox is left as it
// was, so the caller sets the count.
void ms_BboxL(bbxL* B, int* Top, int* Bot, int* Lef, int* Rit, int n) {
    B->Top = Top;
    B->Bot = Bot;
    B->Lef = Lef;
    B->Rit = Rit;
    B->nAll = n;
}

void m_BboxLcoo(bbxLcoo* B, int n, uint8_t nAsp) {
    // Only warns: the list is still allocated, with n times nAsp aspect values.
    if (nAsp > BBOX_MAXASP) printf("m_BboxLcoo: nAspects rather large: %d\n", nAsp);
    m_Bbx4(&B->Top, &B->Bot, &B->Lef, &B->Rit, n, "m_BboxLcoo");
    // without aspects there is no aspect array: d_BboxLcoo frees it only when nAsp > 0
    B->Asp = nAsp > 0 ? u_AllocArr<float>((long)n * nAsp, "m_BboxLcoo") : nullptr;
    B->nAsp = nAsp;
    B->nAll = n;
}

// A list without aspects has no aspect array; one that rb_BboxLcoo filled with
// fewer aspects than it was allocated for (down to none) still owns its array.
void d_BboxLcoo(bbxLcoo B) {
    if (B.nAsp > 0 || B.Asp != nullptr) free(B.Asp);
    d_Bbx4(B);
}

void m_BboxLf(bbxLf* B, int n) {
    m_Bbx4(&B->Top, &B->Bot, &B->Lef, &B->Rit, n, "m_BboxLf");
    B->nAll = n;
}

void d_BboxLf(bbxLf B) { d_Bbx4(B); }

void i_BboxSzM(bbxL* B, const int szM[2]) {
    B->szM[0] = szM[0];
    B->szM[1] = szM[1];
}

// Empties the list by resetting the count; the arrays and nAll stay as they are.
void i_BboxZhl(bbxL* B) { B->nBox = 0; }

// Pairs each box's area with its own index, so after S is sorted by val the ix field still leads
// back to the box; H 3 and W 4 give val 12.
void i_BboxAreaSort(const int* H, const int* W, int n, sortInt* S) {
    for (int i = 0; i < n; i++) {
        S[i].val = H[i] * W[i];
        S[i].ix = i;
    }
}

void m_BboxSpcF(spcBbxF* S, int nLev, int nAll) {
    u_Assert(nLev <= NLEVS, "m_BboxSpcF: nLev is too large (greater NLEVS)");
    if (bDISPmem > 0) printf("m_BboxSpcF nLev %d, nAll %d: ", nLev, nAll);
    for (int l = 0; l < nLev; l++) m_BboxLf(&S->Bbx[l], nAll);
    S->nLev = nLev;
    // nAllLev remembers how many levels got arrays, so d_BboxSpcF frees exactly those even if nLev
    // changes later; a negative nLev allocates nothing and records 0.
    S->nAllLev = (uint8_t)(nLev > 0 ? nLev : 0);
    if (bDISPmem > 0) printf(".\n");
}

void d_BboxSpcF(spcBbxF S) {
    // Walks from the last allocated level down to level 0, the reverse of the allocation order.
    for (int l = (int)S.nAllLev - 1; l >= 0; l--) {
        d_BboxLf(S.Bbx[l]);
        if (bDISPmem > 0) printf(".");
    }
    if (bDISPmem > 0) printf("done\n");
}

// ---- geometry ----

void f_BboxHW(bbxL B, int* H, int* W) {
    // Plain differences without the +1 of f_BboxAreaL: a box from row 2 to row 4 has H 2 here but
    // spans 3 rows in the area.
    for (int i = 0; i < B.nBox; i++) {
        H[i] = B.Bot[i] - B.Top[i];
        W[i] = B.Rit[i] - B.Lef[i];
    }
}

void f_BboxCenFromHW(bbxL B, const int* H, const int* W, pixRCs* P) {
    for (int i = 0; i < B.nBox; i++) {
        // Halves in integers, then narrows to 16 bits: Top 3 with H 3 gives row 4.
        P->R[i] = (int16_t)(B.Top[i] + H[i] / 2);
        P->C[i] = (int16_t)(B.Lef[i] + W[i] / 2);
    }
}

void f_BboxCenI(bbxL B, pixRCs* P) {
    for (int i = 0; i < B.nBox; i++) {
        P->R[i] = (int16_t)((B.Top[i] + B.Bot[i]) / 2);
        P->C[i] = (int16_t)((B.Lef[i] + B.Rit[i]) / 2);
    }
}

void f_BboxCenS(bbxLcoo B, pixRCs* P) {
    for (int i = 0; i < B.nBox; i++) {
        P->R[i] = (int16_t)((B.Top[i] + B.Bot[i]) / 2);
        P->C[i] = (int16_t)((B.Lef[i] + B.Rit[i]) / 2);
    }
}

void f_BboxCenF(bbxL B, float* R, float* C) {
    for (int i = 0; i < B.nBox; i++) {
        R[i] = (float)((B.Top[i] + B.Bot[i]) / 2);
        C[i] = (float)((B.Lef[i] + B.Rit[i]) / 2);
    }
}

void f_BboxAreaL(bbxL B, int* A) {
    // Bounds are inclusive: Top 2, Bot 4, Lef 0, Rit 1 covers 3 by 2, which is 6 pixels.
    for (int i = 0; i < B.nBox; i++)
        A[i] = (B.Bot[i] - B.Top[i] + 1) * (B.Rit[i] - B.Lef[i] + 1);
}

void f_BboxAreaLcoo(bbxLcoo B, int* A) {
    for (int i = 0; i < B.nBox; i++)
        A[i] = ((int)B.Bot[i] - B.Top[i] + 1) * ((int)B.Rit[i] - B.Lef[i] + 1);
}

void f_BboxAreaLflt(bbxLf B, float* A) {
    // Float boxes are spans, not pixel counts, so there is no +1: a unit box from 0.25 to 0.75 by
    // 0 to 0.5 has area 0.25.
    for (int i = 0; i < B.nBox; i++) A[i] = (B.Rit[i] - B.Lef[i]) * (B.Bot[i] - B.Top[i]);
}

// ---- scaling and normalisation ----

void f_BboxScaleUp(bbxL B, const float sc[2], bbxL* Z) {
    // sc[0] scales rows and sc[1] columns: Top 10 with sc[0] 1.5 becomes 15, and Bot 11 gives
    // 16.5, which rounds to 17.
    for (int i = 0; i < B.nBox; i++) {
        Z->Top[i] = u_RoundI((float)B.Top[i] * sc[0]);
        Z->Bot[i] = u_RoundI((float)B.Bot[i] * sc[0]);
        Z->Lef[i] = u_RoundI((float)B.Lef[i] * sc[1]);
        Z->Rit[i] = u_RoundI((float)B.Rit[i] * sc[1]);
    }
    Z->nBox = B.nBox;
}

void f_BboxScaleUpS(bbxLcoo B, const float sc[2], bbxLcoo* Z) {
    for (int i = 0; i < B.nBox; i++) {
        Z->Top[i] = (int16_t)u_RoundI((float)B.Top[i] * sc[0]);
        Z->Bot[i] = (int16_t)u_RoundI((float)B.Bot[i] * sc[0]);
        Z->Lef[i] = (int16_t)u_RoundI((float)B.Lef[i] * sc[1]);
        Z->Rit[i] = (int16_t)u_RoundI((float)B.Rit[i] * sc[1]);
    }
    Z->nBox = B.nBox;
}

// Box i of B into slot j of Z, in unit coordinates (no offset, no size - 1).
static void u_BboxNrm1(const bbxLcoo& B, int i, float rows, float cols, bbxLf* Z, int j) {
    Z->Top[j] = (float)B.Top[i] / rows;
    Z->Bot[j] = (float)B.Bot[i] / rows;
    Z->Lef[j] = (float)B.Lef[i] / cols;
    Z->Rit[j] = (float)B.Rit[i] / cols;
}

void f_BboxCooNrm(bbxLcoo B, bbxLf* Z) {
    float rows = (float)B.szM[0], cols = (float)B.szM[1];
    // szM holds -1 until it is set, so this assertion catches a list whose map size was never
    // given; with 480 rows, Bot 240 becomes 0.5.
    u_Assert(rows > 1 && cols > 1, "f_BboxCooNrm: szM too small. not initalized?");
    for (int i = 0; i < B.nBox; i++) u_BboxNrm1(B, i, rows, cols, Z, i);
    Z->nBox = B.nBox;
}

void f_BboxNrmSelCoo(bbxLcoo B, const int* sel, int n, bbxLf* Z) {
    float rows = (float)B.szM[0], cols = (float)B.szM[1];
    u_Assert(rows > 1 && cols > 1, "f_BboxNrmSelCoo: szM too small. not initalized?");
    // Output slot i takes box sel[i], so Z is packed in selection order and holds n entries.
    for (int i = 0; i < n; i++) u_BboxNrm1(B, sel[i], rows, cols, Z, i);
    Z->nBox = n;
}

void f_BboxScaleToOrig(bbxLf B, const int szM[2], bbxL* Z) {
    for (int i = 0; i < B.nBox; i++) {
        // Rounds back to pixels: 0.5 times 479 rows gives 239.5, which is stored as 240.
        Z->Top[i] = u_RoundI(B.Top[i] * (float)szM[0]);
        Z->Bot[i] = u_RoundI(B.Bot[i] * (float)szM[0]);
        Z->Lef[i] = u_RoundI(B.Lef[i] * (float)szM[1]);
        Z->Rit[i] = u_RoundI(B.Rit[i] * (float)szM[1]);
    }
    Z->nBox = B.nBox;
}

void f_BboxScaleIp(bbxLf* B, const int szM[2]) {
    for (int i = 0; i < B->nBox; i++) {
        // Floors instead of rounding and keeps floats, so the same 239.5 becomes 239.0; nBox is
        // unchanged and the list holds pixels afterwards.
        B->Top[i] = floorf(B->Top[i] * (float)szM[0]);
        B->Bot[i] = floorf(B->Bot[i] * (float)szM[0]);
        B->Lef[i] = floorf(B->Lef[i] * (float)szM[1]);
        B->Rit[i] = floorf(B->Rit[i] * (float)szM[1]);
    }
}

// ---- offsets and enlargement ----

void f_BboxAddOff(bbxL* B, int a, int b, int c, int d) {
    for (int i = 0; i < B->nBox; i++) {
        // Each margin pushes its side outward: a moves the top up, b the bottom down, c the left
        // side left, d the right side right. Negative values shrink the box, and nothing clamps it
        // to the map.
        B->Top[i] -= a;
        B->Bot[i] += b;
        B->Lef[i] -= c;
        B->Rit[i] += d;
    }
}

void f_BboxEnlrgRel(bbxL* B, float f) {
    for (int i = 0; i < B->nBox; i++) {
        // Each side moves by the truncated fraction of the box's extent: Top 10, Bot 30 and f 0.25
        // give dv 5, so the box spans rows 5 to 35 before clamping.
        int dv = (int)((float)(B->Bot[i] - B->Top[i]) * f);
        int dh = (int)((float)(B->Rit[i] - B->Lef[i]) * f);
        B->Top[i] -= dv;
        B->Bot[i] += dv;
        B->Lef[i] -= dh;
        B->Rit[i] += dh;
        if (B->Top[i] < 0) B->Top[i] = 0;
        if (B->Lef[i] < 0) B->Lef[i] = 0;
        // The clamp reads szM, so it has to be set first; with the default -1 the bottom would be
        // forced to -2.
        if (B->Bot[i] > B->szM[0] - 1) B->Bot[i] = B->szM[0] - 1;
        if (B->Rit[i] > B->szM[1] - 1) B->Rit[i] = B->szM[1] - 1;
    }
}

static void u_BboxEnlrg1Un(bbxLf* B, int i, float d) {
    // Keeps unit coordinates within 0 to 1 after each side has moved by d.
    B->Top[i] = std::max(B->Top[i] - d, 0.0f);
    B->Lef[i] = std::max(B->Lef[i] - d, 0.0f);
    B->Bot[i] = std::min(B->Bot[i] + d, 1.0f);
    B->Rit[i] = std::min(B->Rit[i] + d, 1.0f);
}

void f_BboxEnlrgFxdUnRg(bbxLf* B, float d) {
    for (int i = 0; i < B->nBox; i++) u_BboxEnlrg1Un(B, i, d);
}

void f_BboxEnlrgLevWis(bbxLf* B, const uint8_t* lev, const float* d) {
    // lev[i] picks the margin for box i, so d needs an entry for every level byte that appears.
    for (int i = 0; i < B->nBox; i++) u_BboxEnlrg1Un(B, i, d[lev[i]]);
}

// One pixel of the box's own level; the longer side of level 0 picks the axis
// for all levels (columns when wider than high, else rows).
void fh_BboxEnlrgLvwPyr(bbxLf* B, const uint8_t* lev, dimImgSpc dim) {
    int side = dim.szLev[0][1] > dim.szLev[0][0] ? 1 : 0;
    float d[NLEVS] = {};
    int nLev = std::min(std::max(dim.nLev, 0), NLEVS);
    // The margin is one pixel at that level, so a level of 640 columns gives 1/640 in unit range.
    for (int l = 0; l < nLev; l++) d[l] = 1.0f / (float)dim.szLev[l][side];
    // a level byte beyond the pyramid would pick a margin outside d
    for (int i = 0; i < B->nBox; i++)
        if (lev[i] >= nLev)
            u_Stop("fh_BboxEnlrgLvwPyr: box %d on level %d, pyramid has %d levels\n", i, lev[i],
                   nLev);
    if (bDISP >= 2) DispArrFlt(d, nLev, "Enl ");
    f_BboxEnlrgLevWis(B, lev, d);
}

// ---- level spaces ----

void BBOXcNrm(spcBbxCoo S, spcBbxF* Z) {
    int nt = 0;
    for (int l = 0; l < S.nLev; l++) {
        // Z's levels must already hold arrays large enough for each level's box count, as
        // m_BboxSpcF provides.
        f_BboxCooNrm(S.Bbx[l], &Z->Bbx[l]);
        Z->Nbox[l] = Z->Bbx[l].nBox;
        nt += Z->Nbox[l];
    }
    Z->ntBox = nt;
    Z->nLev = S.nLev;
}

void spc_BboxNrmSelCoo(spcBbxCoo S, ixsSpc sel, spcBbxF* Z) {
    int nt = 0;
    for (int l = 0; l < S.nLev; l++) {
        // sel.aIx[l] lists the chosen box indices of level l; each level keeps its position, so an
        // empty selection leaves that level empty.
        f_BboxNrmSelCoo(S.Bbx[l], sel.aIx[l].Ix, sel.aIx[l].nEnt, &Z->Bbx[l]);
        Z->Nbox[l] = sel.aIx[l].nEnt;
        nt += Z->Nbox[l];
    }
    Z->ntBox = nt;
    Z->nLev = S.nLev;
}

// Both concatenations bound the whole space's total, not what they copy.
static void v_BboxCatRoom(const spcBbxF& S, const bbxLf* zB, const char* txtAlloc,
                          const char* fmtLarger) {
    // nAll stays at -1 until m_BboxLf runs, so this check catches a target list that was never
    // allocated.
    u_Assert(zB->nAll > -1, txtAlloc);
    if (S.ntBox > zB->nAll) u_Stop(fmtLarger, S.ntBox, zB->nAll);
}

void u_BboxSpcCat(spcBbxF S, bbxLf* zB) {
    v_BboxCatRoom(S, zB, "u_BboxSpcCat: zB (outgoing boxes) not allocated at all",
                  "u_BboxSpcCat: incoming boxes larger than alloc: %d > %d\n");
    // c runs on across all levels, so level 0 fills the first slots and each later level follows
    // directly after.
    int c = 0;
    for (int l = 0; l < S.nLev; l++) {
        // a level total that disagrees with ntBox must not run past the target
        if (c + S.Nbox[l] > zB->nAll)
            u_Stop("u_BboxSpcCat: incoming boxes larger than alloc: %d > %d\n", c + S.Nbox[l],
                   zB->nAll);
        for (int i = 0; i < S.Nbox[l]; i++) u_BboxCpy1(S.Bbx[l], i, zB, c++);
    }
    zB->nBox = c;
}

void u_BboxSpcCatSel(spcBbxF S, ixlArr sel, bbxLf* zB) {
    v_BboxCatRoom(S, zB, "u_BboxSpcCatSel: zB (outgoing boxes) not allocated at all",
                  "u_BboxSpcCatSel: incoming boxes larger than alloc: %d > %d\n");
    if (sel.nEnt > zB->nAll)
        u_Stop("u_BboxSpcCatSel: incoming boxes larger than alloc: %d > %d\n", sel.nEnt,
               zB->nAll);
    // Each pair i of sel names a level and an index within it; the output follows the order of
    // sel, not the order of the levels.
    for (int i = 0; i < sel.nEnt; i++) u_BboxCpy1(S.Bbx[sel.Lev[i]], sel.Ix[i], zB, i);
    zB->nBox = sel.nEnt;
}

void v_BboxSpcUnitRng(spcBbxF S, int bShow) {
    // Prints the four ranges of each level when bShow is set, then passes each coordinate array to
    // AssertUnitRng.
    printf("v_BboxSpcUnitRng on %d levs:...", S.nLev);
    for (int l = 0; l < S.nLev; l++) {
        const bbxLf& B = S.Bbx[l];
        statMmm T, U, L, R;
        f_RngFlt(B.Top, B.nBox, &T);
        f_RngFlt(B.Bot, B.nBox, &U);
        f_RngFlt(B.Lef, B.nBox, &L);
        f_RngFlt(B.Rit, B.nBox, &R);
        if (bShow) {
            printf("Top %1.3f-%1.3f  ", T.min, T.max);
            printf("Bot %1.3f-%1.3f  ", U.min, U.max);
            printf("Lef %1.3f-%1.3f  ", L.min, L.max);
            printf("Rit %1.3f-%1.3f\n", R.min, R.max);
        }
        AssertUnitRng(B.Top, B.nBox);
        AssertUnitRng(B.Bot, B.nBox);
        AssertUnitRng(B.Lef, B.nBox);
        AssertUnitRng(B.Rit, B.nBox);
    }
    printf("done.\n");
}

// ---- single boxes ----

void u_BboxXtr1ToI(bbxL B, int k, bbx1I* b) {
    b->Top = B.Top[k];
    b->Bot = B.Bot[k];
    b->Lef = B.Lef[k];
    b->Rit = B.Rit[k];
}

void u_BboxXtr1ToFarr(bbxL B, int k, float out[4]) {
    out[0] = (float)B.Top[k];
    out[1] = (float)B.Bot[k];
    out[2] = (float)B.Lef[k];
    out[3] = (float)B.Rit[k];
}

void u_BboxXtrApn1int(bbxL src, int k, bbxL* dst) {
    // Appends at slot nBox, so the caller must leave room, with nBox below nAll.
    u_BboxCpy1(src, k, dst, dst->nBox);
    dst->nBox += 1;
}

void u_BboxXtrApn1coo(bbxLcoo src, int k, bbxLcoo* dst) {
    u_BboxCpy1(src, k, dst, dst->nBox);
    dst->nBox += 1;
}

void u_BboxIns1ToI(bbx1I b, int k, bbxL* dst) {
    dst->Top[k] = b.Top;
    dst->Bot[k] = b.Bot;
    dst->Lef[k] = b.Lef;
    dst->Rit[k] = b.Rit;
}

void u_BboxIns1ToS(bbx1I b, int k, bbxLcoo* dst, const float* asp) {
    dst->Top[k] = (int16_t)b.Top;
    dst->Bot[k] = (int16_t)b.Bot;
    dst->Lef[k] = (int16_t)b.Lef;
    dst->Rit[k] = (int16_t)b.Rit;
    // Aspects are written only when a value is given and the target has aspects; with nAsp 1, box
    // k's value sits at Asp[k].
    if (asp == nullptr || dst->nAsp == 0) return;
    if (dst->nAsp > 1) DispNotImpYet("u_BboxIns1ToS", ">1 aspect");
    dst->Asp[k] = asp[0];
}

void u_BboxXtrcLf(bbxLf src, ixsArr sel, bbxLf* dst) {
    // Box sel.Ix[i] goes to slot i, packing the chosen boxes in selection order.
    for (int i = 0; i < sel.nEnt; i++) u_BboxCpy1(src, sel.Ix[i], dst, i);
    dst->nBox = sel.nEnt;
    if (bDISP >= 5) printf("u_BboxXtrcLf: extracted %d\n", sel.nEnt);
}

void u_BboxXtrcL(bbxL src, const uint8_t* flag, bbxL* dst) {
    int c = 0;
    for (int i = 0; i < src.nBox; i++) {
        // Kept boxes close up in their original order: flags 1, 0, 1 put boxes 0 and 2 into slots
        // 0 and 1.
        if (flag[i] != 0) u_BboxCpy1(src, i, dst, c++);
    }
    dst->nBox = c;
    if (bDISP >= 5) printf("u_BboxXtrcL: selected %d\n", c);
}

void u_BboxApndLint(bbxL src, bbxL* dst) {
    int j = dst->nBox;
    // Continues after dst's current boxes; the printed count is dst's new total, not the number
    // appended.
    for (int i = 0; i < src.nBox; i++, j++) u_BboxCpy1(src, i, dst, j);
    dst->nBox = j;
    if (bDISP >= 4) printf("u_BboxApndLint: appended %d\n", dst->nBox);
}

// ---- checks against the map ----

void v_BboxMapFitL(bbxL B, const int szM[2]) {
    for (int i = 0; i < B.nBox; i++) {
        // The last row and column still count as inside: Bot may be szM[0]-1 but not szM[0].
        if (B.Top[i] >= 0 && B.Bot[i] < szM[0] && B.Lef[i] >= 0 && B.Rit[i] < szM[1]) continue;
        u_Stop("Bbox no. %d not within bounds [%d %d %d %d] outside [%d %d]", i, B.Top[i],
               B.Bot[i], B.Lef[i], B.Rit[i], szM[0], szM[1]);
    }
}

void v_BboxMapFit1(bbx1I b, const int szM[2]) {
    if (b.Top >= 0 && b.Bot < szM[0] && b.Lef >= 0 && b.Rit < szM[1]) return;
    u_Stop("Bbox not within bounds [%d %d %d %d] not within map bounds [%d %d]", b.Top, b.Bot,
           b.Lef, b.Rit, szM[0], szM[1]);
}

void v_BboxMapFit1F(bbx1F, const float*) {
    // Every call stops, whatever box is passed.
    u_Stop("v_BboxMapFit1F: reconsider smaller equal comparison.\n");
}
