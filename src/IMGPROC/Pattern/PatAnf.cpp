/*
 * Builds pattern lines. Point pairs from descriptor sets of one or more pyramid levels are
 * converted to unit coordinates of their level and appended to a patLin, together with value, type
 * and level. A line can also be turned into one bounding box per item. m_PatLin or m_PatSpc
 * allocate; i_PatLinZhl must empty a line before the first append, and each later append continues
 * after the items already held.
 */
#include "IMGPROC/Pattern/PatAnf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---------------------------------------------------------------- allocate and free

void m_PatLin(patLin* L, int n) {
    m_DescPtsF(&L->Pts, n);
    L->ColA = u_AllocArr<float>(n, "m_PatLin");
    L->ColB = u_AllocArr<float>(n, "m_PatLin");
    L->Val = u_AllocArr<float>(n, "m_PatLin");
    L->Typ = u_AllocArr<uint8_t>(n, "m_PatLin");
    L->Lev = u_AllocArr<uint8_t>(n, "m_PatLin");
    m_RGBf(&L->Rgb, n);
    // nAll is the capacity that appends check against.
    L->nAll = n;
}

void d_PatLin(patLin L) {
    d_RGBf(L.Rgb);
    free(L.Lev);
    free(L.Typ);
    free(L.Val);
    free(L.ColB);
    free(L.ColA);
    d_DescPtsF(L.Pts);
}

void m_PatSpc(spcPat* S, dimImgSpc D, float fraction) {
    u_Check(D.nLev >= 0 && D.nLev <= NLEVS, "m_PatSpc: nLev %d outside 0..%d\n", D.nLev, NLEVS);
    for (int l = 0; l < D.nLev; l++)
        m_PatLin(&S->Lin[l], (int)roundf(fraction * (float)D.nPix[l]));
    S->nLev = (uint8_t)D.nLev;
}

void d_PatSpc(spcPat S) {
    // Clamped to NLEVS so a bad nLev cannot index past Lin; levels are freed from the last one
    // down.
    for (int l = std::min((int)S.nLev, NLEVS) - 1; l >= 0; l--) d_PatLin(S.Lin[l]);
}

// Only resets the count; earlier items stay in the columns until later appends overwrite them.
void i_PatLinZhl(patLin* L) { L->nLin = 0; }

// ---------------------------------------------------------------- appending

// Rows and columns of the level become unit coordinates; the offset keeps the
// last pixel just below 1.
template <typename T>
static void PatApnd(const T* P1, const T* P2, int nSrc, int n, const int size[2], uint8_t lev,
                    uint8_t typ, patLin* L, const char* src) {
    const int c = L->nLin;
    if (bDISP > 3) printf("%s [nLin %4d nDsc %4d  %4d %4d]\n", src, c, n, size[0], size[1]);
    // A line never emptied has no count to append after.
    u_Check(c >= 0, "%s: pattern line not emptied (nLin %d)\n", src, c);
    u_Check(n >= 0 && n <= std::max(nSrc, 0), "%s: %d items asked of a source holding %d\n", src,
            n, nSrc);
    // Stops when c + n reaches nAll, so a line with nAll 50 holding 40 items takes at most 9 more.
    if ((long)c + n >= (long)L->nAll) u_Stop("%s: exceeding allocated pattern %d", src, L->nAll);
    // With 100 rows, row 99 becomes 99 / 99.001 ≈ 0.99999 and row 0 becomes 0.
    const double rows = size[0] - 1 + 0.001;
    const double cols = size[1] - 1 + 0.001;
    for (int i = 0; i < n; i++) {
        // Points are stored as (row, column) pairs, so item c + i starts at 2(c + i).
        const size_t k = 2 * (size_t)(c + i);
        L->Pts.P1[k] = (float)((float)P1[2 * i] / rows);
        L->Pts.P1[k + 1] = (float)((float)P1[2 * i + 1] / cols);
        L->Pts.P2[k] = (float)((float)P2[2 * i] / rows);
        L->Pts.P2[k + 1] = (float)((float)P2[2 * i + 1] / cols);
        // Level 3 gives a value of 1.5.
        L->Val[c + i] = 0.5f * lev;
        L->Typ[c + i] = typ;
        L->Lev[c + i] = lev;
    }
    L->nLin = c + n;
}

void f_PatApndDscF(descPtsF src, int n, const int size[2], uint8_t lev, uint8_t typ, patLin* L) {
    PatApnd(src.P1, src.P2, src.nAll, n, size, lev, typ, L, "f_PatApndDscF");
}

void f_PatApndDscS(descPtsS src, int n, const int size[2], uint8_t lev, uint8_t typ, patLin* L) {
    PatApnd(src.P1, src.P2, src.nAll, n, size, lev, typ, L, "f_PatApndDscS");
}

template <typename Pts>
static void PatCat(Pts* const* aPts, const int* Npts, dimImgSpc D, int nLev, uint8_t typ,
                   patLin* L, const char* src) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "%s: nLev %d outside 0..%d\n", src, nLev, NLEVS);
    // Emptied first, so the line holds only the levels concatenated here.
    i_PatLinZhl(L);
    for (int l = 0; l < nLev; l++) {
        u_Check(aPts[l] != nullptr, "%s: level %d has no point set\n", src, l);
        // Each level's points are scaled by that level's own size from D.szLev.
        int size[2] = {D.szLev[l][0], D.szLev[l][1]};
        // Chosen at compile time, so only the branch matching the point type is instantiated.
        if constexpr (std::is_same<Pts, descPtsF>::value)
            f_PatApndDscF(*aPts[l], Npts[l], size, (uint8_t)l, typ, L);
        else
            f_PatApndDscS(*aPts[l], Npts[l], size, (uint8_t)l, typ, L);
    }
}

void f_PatCatSpcF(spcDescPtsF S, dimImgSpc D, int nLev, uint8_t typ, patLin* L) {
    PatCat(S.aPts, S.Npts, D, nLev, typ, L, "f_PatCatSpcF");
}

void f_PatCatSpcS(spcDescPtsS S, dimImgSpc D, int nLev, uint8_t typ, patLin* L) {
    PatCat(S.aPts, S.Npts, D, nLev, typ, L, "f_PatCatSpcS");
}

// ---------------------------------------------------------------- utilities

void u_PatLinToBbox(patLin L, bbxLf* B) {
    if (L.nLin < 0) u_Stop("u_PatLinToBbox: pattern line not emptied (nLin %d)\n", L.nLin);
    if (L.nLin > B->nAll) DispAllocEx("u_PatLinToBbox", L.nLin, B->nAll);
    for (int i = 0; i < L.nLin; i++) {
        const float* a = L.Pts.P1 + 2 * (size_t)i;
        const float* b = L.Pts.P2 + 2 * (size_t)i;
        // Index 0 is the row and 1 the column: P1 (0.2, 0.7) and P2 (0.5, 0.1) give Top 0.2, Bot
        // 0.5, Lef 0.1, Rit 0.7.
        B->Top[i] = std::min(a[0], b[0]);
        B->Bot[i] = std::max(a[0], b[0]);
        B->Lef[i] = std::min(a[1], b[1]);
        B->Rit[i] = std::max(a[1], b[1]);
    }
    // The box count equals the item count.
    B->nBox = L.nLin;
}
