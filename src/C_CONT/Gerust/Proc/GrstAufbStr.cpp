/*
 * Sets up the scaffold workbench, fills the per-level parameter tables, runs the straight scaffold
 * and prints the parameters. GRSTstr handles each level in three steps: it orders the straights by
 * length, selects with f_GrstIdfStr, and copies the kept straights into dst with u_GrstXtrStr.
 * m_GrstWkb must run first, with a pair store whose Ix1 is set, because the selection asserts on
 * both. u_GrstChkLev is shared with the arc driver.
 */
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "C_CONT/Gerust/Proc/GrstSel.h"

// ---- allocate, set up and free ----
void m_GrstWkb(wkbGrstIdf* W, int n, ixsPair* pairs) {
    u_Check(n >= 0, "m_GrstWkb: capacity %d below 0\n", n);
    if (bDISPmem > 0) printf("m_GrstWkb \t[%5d] \n", n);
    W->ixKept = u_AllocArr<int>((size_t)n, "m_GrstWkb");
    // Marked -1 until a selection sets it.
    W->nKept = -1;
    W->nAll = n;
    W->zIxPair = pairs;
}

void d_GrstWkb(wkbGrstIdf W) { free(W.ixKept); }

static void CopyTable(const float* v, int n, float* dst, const char* src) {
    // Entries past n keep their earlier values.
    u_Check(n >= 0 && n <= NLEVS, "%s: %d values for a table of %d levels\n", src, n, NLEVS);
    for (int i = 0; i < n; i++) dst[i] = v[i];
}

void i_PrmGrstPyrArcSmoArr(const float* v, int n, prmGrstIdfPyr* P) {
    CopyTable(v, n, P->SmoArc, "i_PrmGrstPyrArcSmoArr");
}
void i_PrmGrstPyrArcMinSpc(const float* v, int n, prmGrstIdfPyr* P) {
    CopyTable(v, n, P->MinSpcArc, "i_PrmGrstPyrArcMinSpc");
}
void i_PrmGrstPyrArcMinLen(const float* v, int n, prmGrstIdfPyr* P) {
    CopyTable(v, n, P->MinLesArc, "i_PrmGrstPyrArcMinLen");
}
void i_PrmGrstPyrStrMinSpc(const float* v, int n, prmGrstIdfPyr* P) {
    CopyTable(v, n, P->MinSpcStr, "i_PrmGrstPyrStrMinSpc");
}
void i_PrmGrstPyrStrMinLen(const float* v, int n, prmGrstIdfPyr* P) {
    CopyTable(v, n, P->MinLesStr, "i_PrmGrstPyrStrMinLen");
}

void i_PrmGrstPyrArcSmoAuto(float x, int n, prmGrstIdfPyr* P) {
    P->SmoArc[0] = x;
    // x = 0.3 with n = 5 gives 0.3, 0.15, 0.1, and the rest stay as they were. With n of 1 or
    // less, only SmoArc[0] is set.
    int m = std::min(n, 3);
    for (int i = 1; i < m; i++) P->SmoArc[i] = x / (float)(i + 1);
}

// ---- straights ----
void u_GrstChkLev(dimImgSpc D, const spcCVP& dst, const char* src) {
    // The check runs before any level is written, so a refused call leaves dst untouched.
    u_Check(D.nLev >= 0 && D.nLev <= NLEVS && D.nLev <= dst.nAllLev,
            "%s: %d levels, the destination holds %d\n", src, D.nLev, dst.nAllLev);
}

void GRSTstr(attStr* src, dimImgSpc D, wkbGrstIdf* W, spcCVP* dst, prmGrstIdf P,
             prmGrstIdfPyr Y) {
    (void)Y;
    u_GrstChkLev(D, *dst, "GRSTstr");
    if (bDISP > 0) printf("GRSTstr ");
    int tot = 0;
    for (int l = 0; l < D.nLev; l++) {
        // Spacing 0.05 and factor 0.6 give 0.03 on level 1, which is 7.2 pixels for a shorter side
        // of 240.
        P.minSpcStrLev = P.minSpcStrFin * powf(P.fctSpcStr, (float)l);
        P.minLesStrLev = P.minLesStrFin * powf(P.fctLesStr, (float)l);
        // Sets the length order S.Sel.Ord that f_GrstIdfStr walks from the longest straight.
        u_StrOrdLen(&src[l]);
        f_GrstIdfStr(src[l], D.szLev[l], W, P);
        u_GrstXtrStr(src[l], *W, &dst->AStr[l]);
        dst->nStr[l] = dst->AStr[l].ntStr;
        tot += dst->nStr[l];
    }
    dst->ntStr = tot;
    if (bDISP > 0) printf("ntStr %4d.\n", tot);
}

void f_GrstIdfStr(const attStr& S, const int* size, wkbGrstIdf* W, prmGrstIdf P) {
    u_Assert(W->zIxPair != nullptr && W->zIxPair->Ix1 != nullptr, "f_GrstIdfStr: zIxPair is NULL");
    int n = S.ntStr;
    if (bDISP > 3) printf("f_GrstIdfStr \t[%5d] on [%3d %3d]", n, size[0], size[1]);
    // An empty level resets the kept and pair counts, so the extraction appends nothing.
    if (n <= 0) {
        W->nKept = 0;
        W->zIxPair->nPair = 0;
        return;
    }
    float m = (float)std::min(size[0], size[1]);
    float minSpc = P.minSpcStrLev * m, minLes = P.minLesStrLev * m;
    const int* ord = S.Sel.Ord;
    if (bDISP > 3)
        printf(" lenLongst %6.2f  minLes %4.2f  minSpc %4.1f. ", S.Len[ord[0]], minLes, minSpc);
    const int16_t* cen = S.Pts.P3;
    // Unlike the arcs, straights are compared by one key point only.
    auto close = [&](int kept, int idx) {
        float dr = (float)(cen[2 * kept] - cen[2 * idx]);
        float dc = (float)(cen[2 * kept + 1] - cen[2 * idx + 1]);
        return sqrtf(dr * dr + dc * dc) < minSpc;
    };
    u_GrstSelect(ord, n, S.Len, minLes, close, W, "f_GrstIdfStr: idf %d>%d alloc\n",
                 "f_GrstIdfStr alloc pairs %d>%d\n");
    if (bDISP > 3)
        printf("#kno %3d [%1.3f]. nPer %3d\n", W->nKept, (float)W->nKept / (float)n,
               W->zIxPair->nPair);
}

void u_GrstXtrStr(const attStr& src, const wkbGrstIdf& W, attStr* dst) {
    if (bDISP > 3) printf("u_GrstXtrStr \t[%5d > %5d]", src.ntStr, W.nKept);
    // dst is emptied by resetting its count, so it holds only this level's kept straights.
    dst->ntStr = 0;
    for (int k = 0; k < W.nKept; k++) u_StrApnd1(src, W.ixKept[k], dst, 1);
    dst->Pos.nPos = dst->ntStr;
    if (bDISP > 3) printf(" %d.\n", dst->ntStr);
}

// ---- printers ----
void DispPrmGrstIdf(prmGrstIdf P) {
    // Only four of the fields are printed.
    printf("PrmGrstIdf:\n");
    printf("\tminSmoArcFin   %1.3f\n", P.minSmoArcFin);
    printf("\tfctSmoArc      %1.3f\n", P.fctSmoArc);
    printf("\tminSpcStrFin   %1.3f\n", P.minSpcStrFin);
    printf("\tminLesStrFin   %1.3f\n", P.minLesStrFin);
}

void DispPrmGrstAufb(const prmGrstIdfPyr& P, int nLev) {
    // Checked first, so a level count beyond the tables prints nothing.
    u_Check(nLev >= 0 && nLev <= NLEVS, "DispPrmGrstAufb: %d levels\n", nLev);
    printf("PrmGrstAufbPyr:\n");
    DispArrFlt(P.SmoArc, nLev, "\tSmoArc    ");
    DispArrFlt(P.MinSpcArc, nLev, "\tMinSpcArc ");
    DispArrFlt(P.MinLesArc, nLev, "\tMinLesArc ");
    DispArrFlt(P.MinSpcStr, nLev, "\tMinSpcStr ");
    DispArrFlt(P.MinLesStr, nLev, "\tMinLesStr ");
}
