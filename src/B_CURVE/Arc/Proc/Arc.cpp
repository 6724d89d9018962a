/*
 * Allocates, fills and frees arc attribute records. Capacities are set per level, by a divisor
 * chain, or as nPix/8. f_ArcGeo turns the arc candidates detected on one curve into appended rows
 * of key points, midpoint, direction, position, length and shape attributes; i_ArcZhl must empty
 * the record first. The later passes read what earlier ones wrote: colour from Pts, border flags
 * from P3, the end-step angle from Org, and selection and length order from Smo. attArcGeo and
 * attArcAsp keep a rack L of pointers to their own columns so loops can address them by index.
 */
#include "B_CURVE/Arc/Proc/Arc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Proc/CrvStretch.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- attribute sets ----
attArcGeo::attArcGeo() {
    // Rack order Krv, Les, Spz, Eck, Run, Ifx, matching the label order set below.
    L[0] = &Krv;
    L[1] = &Les;
    L[2] = &Spz;
    L[3] = &Eck;
    L[4] = &Run;
    L[5] = &Ifx;
    const char* const t[6] = {"Krv", "Les", "Spz", "Eck", "Run", "Ifx"};
    u_AttLabSet(&lab[0][0], t, 6);
}

// Delegating first sets L to this record's own fields; assignment then copies the column pointers,
// so both records share the same arrays.
attArcGeo::attArcGeo(const attArcGeo& o) : attArcGeo() { *this = o; }

attArcGeo& attArcGeo::operator=(const attArcGeo& o) {
    for (int c = 0; c < 6; c++) *L[c] = *o.L[c];
    memcpy(lab, o.lab, sizeof lab);
    return *this;  // L keeps pointing at this record's own columns
}

attArcAsp::attArcAsp() {
    L[0] = &Len;
    L[1] = &Sz;
    L[2] = &Am1;
    L[3] = &Am2;
    L[4] = &AgF;
    const char* const t[5] = {"Len", "Sz", "Am1", "Am2", "AgF"};
    u_AttLabSet(&lab[0][0], t, 5);
}

attArcAsp::attArcAsp(const attArcAsp& o) : attArcAsp() { *this = o; }

attArcAsp& attArcAsp::operator=(const attArcAsp& o) {
    for (int c = 0; c < 5; c++) *L[c] = *o.L[c];
    memcpy(lab, o.lab, sizeof lab);
    return *this;
}

// ---- allocate, set up and free ----
void m_ArcAtt(attArc* A, int n) {
    const char* src = "m_ArcAtt";
    if (bDISPmem > 0) printf("m_ArcAtt \t[%5d]", n);
    u_Check(n >= 0, "m_ArcAtt: capacity %d below 0\n", n);
    size_t k = (size_t)n;
    m_DescOrg(&A->Org, n);
    m_DescSel(&A->Sel, n);
    m_DescPts(&A->Pts, n);
    // Two int16 per arc, row and column, with the product formed by u_SizeMul.
    A->Mid = u_AllocArr<int16_t>(u_SizeMul(k, 2, src), src);
    for (int i = 0; i < 6; i++) *A->Geo.L[i] = u_AllocArr<float>(k, src);
    for (int i = 0; i < 5; i++) *A->Asp.L[i] = u_AllocArr<float>(k, src);
    A->Len = u_AllocArr<float>(k, src);
    A->Sz = u_AllocArr<float>(k, src);
    A->Am1 = u_AllocArr<float>(k, src);
    A->Am2 = u_AllocArr<float>(k, src);
    A->AgF = u_AllocArr<float>(k, src);
    m_RGBf(&A->RGB, n);
    m_DescTer(&A->Smo, n);
    A->Dir = u_AllocArr<float>(k, src);
    A->DirS = u_AllocArr<float>(k, src);
    m_Pos(&A->Pos, n);
    A->Bord = u_AllocArr<uint8_t>(k, src);
    // nAll is the capacity f_ArcGeo checks before appending.
    A->nAll = n;
    if (bDISPmem != 0) printf(".\n");
}

// Frees in the reverse order of m_ArcAtt; A is a copy, so the caller's pointers keep their old
// values.
void d_ArcAtt(attArc A) {
    free(A.Bord);
    d_Pos(A.Pos);
    free(A.DirS);
    free(A.Dir);
    d_DescTer(A.Smo);
    d_RGBf(A.RGB);
    free(A.AgF);
    free(A.Am2);
    free(A.Am1);
    free(A.Sz);
    free(A.Len);
    float* asp[5] = {A.Asp.Len, A.Asp.Sz, A.Asp.Am1, A.Asp.Am2, A.Asp.AgF};
    d_ArrFltL(asp, 5);
    float* geo[6] = {A.Geo.Krv, A.Geo.Les, A.Geo.Spz, A.Geo.Eck, A.Geo.Run, A.Geo.Ifx};
    d_ArrFltL(geo, 6);
    free(A.Mid);
    d_DescPts(A.Pts);
    d_DescSel(A.Sel);
    d_DescOrg(A.Org);
    if (bDISPmem != 0) printf(".");
}

void i_ArcZhl(attArc* A) {
    A->ntArc = 0;
    // Only the rows that exist: a record of capacity 0 or 1 has fewer than two.
    for (int i = 0; i < 2 && i < A->Org.nAll; i++) A->Org.IxBon[i] = 0;
}

void i_ArcSel(attArc* A) {
    // Sel holds one byte per arc; only the rows in use are cleared.
    if (A->ntArc > 0) memset(A->Sel.Sel, 0, (size_t)A->ntArc);
}

void m_ArcSpcNsp(attArc* levels, const int* n, int nLev) {
    if (bDISPmem > 0) printf("m_ArcSpcNsp");
    for (int l = 0; l < nLev; l++) m_ArcAtt(&levels[l], n[l]);
    if (bDISPmem > 0) DispDone();
}

void d_ArcSpcNsp(attArc* levels, int nLev) {
    if (bDISPmem > 0) printf("d_ArcSpcNsp ");
    for (int l = nLev - 1; l >= 0; l--) d_ArcAtt(levels[l]);
    if (bDISPmem > 0) DispDone();
}

void m_ArcSpcE(attArc* levels, int n, int nLev, int div) {
    if (bDISPmem > 0) printf("m_ArcSpcE");
    // The divisor is only applied between levels, so a single level needs none.
    u_Check(div > 0 || nLev <= 1, "m_ArcSpcE: divisor %d not above 0\n", div);
    int cap = n;
    for (int l = 0; l < nLev; l++) {
        m_ArcAtt(&levels[l], cap);
        // E.g. n 1000, div 4, three levels give capacities 1000, 250 and 62.
        if (l + 1 < nLev) cap /= div;
    }
}

void m_ArcPyr(attArc* levels, dimImgSpc D) {
    if (bDISPmem > 0) printf("m_ArcPyr");
    // Capacity per level is the level's pixel count divided by 8, truncated.
    for (int l = 0; l < D.nLev; l++) m_ArcAtt(&levels[l], D.nPix[l] / 8);
    if (bDISPmem > 0) DispDone();
}

void d_ArcPyr(attArc* levels, dimImgSpc D) {
    if (bDISPmem > 0) printf("d_ArcPyr ");
    for (int l = D.nLev - 1; l >= 0; l--) d_ArcAtt(levels[l]);
    if (bDISPmem > 0) DispDone();
}

// ---- compute ----
// Inside the level by more than the margin on every side.
static bool InsideMargin(int r, int q, int szV, int szH, int marg) {
    // Strict on both sides: for szV 100 and marg 5, rows 6..93 pass.
    return marg < r && r < szV - 1 - marg && marg < q && q < szH - 1 - marg;
}

void f_ArcGeo(crvAbsh crv, prmCvpChar P, wkbCVP W, attArc* A) {
    const bufArcDet& D = W.Arc;
    // Zero candidates only return early when bSkipEmpty is set; otherwise the size checks still
    // run.
    if (D.nArc == 0 && P.bSkipEmpty) return;
    u_Assert(W.szV > -1, "szV<0: i_CUPAszM?");
    int minSide = std::min(W.szV, W.szH);
    // E.g. minLenArc 0.05 on a 200 x 300 level gives a minimum length of 10.
    float minLen = P.minLenArc * (float)minSide;
    if (bDISP > 2) printf("f_ArcGeo\t[nArcSugg %2d, ixCrv %4d]...", D.nArc, crv.ixCrv);
    int n = W.nPx;
    if (n == 0) u_Stop("WKB.nPx=0. exited\n");
    // A record never emptied (ntArc -1) has no row to append after.
    if (A->ntArc < 0 || A->nAll < D.nArc + A->ntArc)
        u_Stop("f_ArcGeo: nAll %d too small (i_ArcZhl?)\n", A->nAll);
    // New rows are appended after the existing ones; kept advances only for accepted arcs, so rows
    // stay contiguous.
    int base = A->ntArc, kept = 0;
    crvStretch whole, half1, half2;
    for (int i = 0; i < D.nArc; i++) {
        int c = D.Ix[i], a = D.IxSt[i], e = D.IxEn[i];
        u_Check(c >= 0 && c < n && c < crv.nPx, "f_ArcGeo: centre %d outside the curve of %d\n", c,
                n);
        int rc = crv.R[c], qc = crv.C[c];
        // The border test uses only the centre pixel.
        if (P.inclBord == 0 && !InsideMargin(rc, qc, W.szV, W.szH, P.bordMarg)) continue;
        u_CrvStretch(crv, n, a, e, c, &whole);
        mesCrvLat lat;
        f_CrvLatS(whole.R, whole.C, whole.n, &lat);
        // Arcs whose whole-stretch lat.one is below 0.01 are dropped before the halves are
        // measured.
        if (lat.one < 0.01f) continue;
        u_CrvStretch(crv, n, a, c, c, &half1);
        u_CrvStretch(crv, n, c, e, c, &half2);
        mesCrvAmp mA = {}, mB = {};
        f_CrvAmpS(half1.R, half1.C, half1.n, &mA);
        f_CrvAmpS(half2.R, half2.C, half2.n, &mB);
        float lenA = f_CrvArcLenSht_(half1.R, half1.C, half1.n, bCRVOPEN);
        float lenB = f_CrvArcLenSht_(half2.R, half2.C, half2.n, bCRVOPEN);
        float ampA = mA.amp, ampB = mB.amp, am1, am2;
        // am1 takes the half with the smaller raw amplitude, each divided by a third of its half's
        // length; ampA 2 over lenA 30 gives 0.2.
        if (ampB <= ampA) {
            am1 = ampB / (lenB / 3.0f);
            am2 = ampA / (lenA / 3.0f);
        } else {
            am1 = ampA / (lenA / 3.0f);
            am2 = ampB / (lenB / 3.0f);
        }
        // E.g. am1 = am2 = 0.1 gives (0.5 - 0.2) * 2 = 0.6; the result stays in 0..1.
        float eck = (am1 < 0.33f && am2 < 0.33f) ? 0.5f - am1 - am2 : 0.0f;
        if (eck < 0) eck = 0;
        eck *= 2.0f;
        float len = lenA + lenB;
        if (len < minLen) continue;

        int j = base + kept;
        int ra = crv.R[a], qa = crv.C[a], re = crv.R[e], qe = crv.C[e];
        // P1 start, P2 end, P3 centre, each a row, column pair.
        A->Pts.P1[2 * j] = (int16_t)ra;
        A->Pts.P1[2 * j + 1] = (int16_t)qa;
        A->Pts.P2[2 * j] = (int16_t)re;
        A->Pts.P2[2 * j + 1] = (int16_t)qe;
        A->Pts.P3[2 * j] = (int16_t)rc;
        A->Pts.P3[2 * j + 1] = (int16_t)qc;
        float mr = (float)(ra + re) / 2.0f, mq = (float)(qa + qe) / 2.0f;
        A->Mid[2 * j] = (int16_t)mr;  // truncated towards zero
        A->Mid[2 * j + 1] = (int16_t)mq;
        // The direction uses the unrounded midpoint (rows grow downwards).
        float dir = atan2f(mr - (float)rc, (float)qc - mq);
        // Wraps into [0, 2pi); DirS scales this to [0,1), as DirDiff expects.
        if (dir < 0) dir += 6.28318f;
        A->Dir[j] = dir;
        A->DirS[j] = dir / 6.28318f;
        A->Pos.V[j] = (float)rc / (float)W.szV;
        A->Pos.H[j] = (float)qc / (float)W.szH;
        A->Len[j] = len;
        // tanh maps the length relative to the shorter side into [0,1).
        A->Geo.Les[j] = tanhf(len / (float)minSide);
        A->Geo.Krv[j] = D.Karc[i];
        A->Geo.Spz[j] = D.Spz[i];
        A->Geo.Run[j] = D.Run[i];
        A->Geo.Ifx[j] = lat.two;
        A->Geo.Eck[j] = eck;
        A->Sz[j] = 0;
        A->Am1[j] = am1;
        A->Am2[j] = am2;
        // crv.af shifts the curve-local start to the absolute pixel index.
        A->Org.IxPx[j] = a + crv.af;
        // Across a closed curve's start: n 100, a 90, e 10 give 20 pixels.
        A->Org.Npx[j] = whole.wrap ? n - a + e : e - a;
        A->Org.PosC[j] = c;
        A->Org.IxBon[j] = crv.ixCrv;
        A->Org.Dpt[j] = (uint8_t)crv.dth;
        kept++;
    }
    A->ntArc = base + kept;
    // Keeps Pos's count in step with the appended rows.
    A->Pos.nPos = A->ntArc;
    if (bDISP > 2) printf("nArcKept %2d (ntArc %4d)\n", kept, A->ntArc);
}

void f_ArcAppc(const uint8_t* rgb, const int* size, attArc* A) {
    if (bDISP > 4) printf("f_ArcAppc for %d arcs\n", A->ntArc);
    int cols = size[1];
    // Colours are read at the three key points of each arc, with cols as the row width.
    for (int i = 0; i < A->ntArc; i++)
        u_KeyPixRgb(rgb, cols, A->Pts.P1, A->Pts.P2, A->Pts.P3, i, &A->RGB);
}

void f_ArcBord(attArc* A, const int* size) {
    int ct = 0;
    for (int i = 0; i < A->ntArc; i++) {
        int r = A->Pts.P3[2 * i], q = A->Pts.P3[2 * i + 1];
        // The border strip is 4 pixels wide on every side of the centre's level.
        bool b = r < 4 || r >= size[0] - 4 || q < 4 || q >= size[1] - 4;
        A->Bord[i] = b ? 1 : 0;
        ct += b ? 1 : 0;
    }
    float share = A->ntArc > 0 ? (float)ct / (float)A->ntArc : 0.0f;
    printf("cBord %d [%1.2f]\n", ct, share);
}

void f_ArcFins(const bonDet& B, const wlkDSC& W, attArc* A) {
    const uint8_t* ori = W.Sgnt.Ori3;
    for (int i = 0; i < A->ntArc; i++) {
        int f = A->Org.IxPx[i], m = A->Org.Npx[i], b = A->Org.IxBon[i];
        printf("%3d af %4d (nPx=%3d) ", i, f, m);
        u_Check(b >= 0 && b < B.nBon, "f_ArcFins: boundary %d outside 0..%d\n", b, B.nBon - 1);
        int st = B.Anf[b], end = B.Anf[b] + B.Npx[b];
        // s is the index of the arc's last step in the shared code array.
        int s = f + m - 1;
        // The last step of an arc through its boundary's start lies at the
        // boundary's beginning, not in the next boundary's codes.
        if (s >= end) s -= B.Npx[b];
        u_Check(f >= st && f < end && s >= st && s < end,
                "f_ArcFins: arc %d outside its boundary %d\n", i, b);
        int o1 = ori[f], o2 = ori[s];
        // Codes of 8 or more have no direction, and AgF is left unset for that arc.
        if (o1 < 8 && o2 < 8) {
            int d = o1 - o2;
            // Wrapped into -4..3, so 0..0.5 after scaling; o1 7, o2 1 give 6, then -2, then 0.25.
            if (d >= 4) d -= 8;
            else if (d < -3) d += 8;
            A->AgF[i] = (float)abs(d) / 8.0f;
        } else {
            printf("nan");
        }
        printf("\n");
    }
}

void f_ArcIdfUsf(attArc* A, prmArcIdf P) {
    int ct = 0;
    for (int i = 0; i < A->ntArc; i++) {
        // Strictly above minSmo, while f_ArcOrdLen keeps arcs at minSmo and above.
        A->Sel.Sel[i] = A->Smo.Val[i] > P.minSmo ? 1 : 0;
        ct += A->Sel.Sel[i];
    }
    if (bDISP > 0) {
        float share = A->ntArc > 0 ? (float)ct / (float)A->ntArc : 0.0f;
        printf("f_ArcIdfUsf %d/%d [%1.2f]\n", ct, A->ntArc, share);
    }
}

void f_ArcOrdLen(attArc* A, float minSmo) {
    if (bDISP > 2) printf("f_ArcOrdLen  \t[%d, minSmo %1.2f]", A->ntArc, minSmo);
    int n = A->ntArc > 0 ? A->ntArc : 0, nLon = 0;
    if (n > 0) {
        std::vector<float> key((size_t)n);
        // Arcs below minSmo get key 0, so they fall out with the zero-length ones.
        for (int i = 0; i < n; i++) key[i] = A->Smo.Val[i] >= minSmo ? A->Len[i] : 0.0f;
        std::vector<sortFlt> srt((size_t)n);
        i_SortFlt(key.data(), n, srt.data());
        qsort(srt.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
        // After sorting with f_SortcDesF, Ord takes indices from the front until the first key
        // below 0.000001, and nLon counts them.
        while (nLon < n && srt[nLon].val >= 0.000001f) {
            A->Sel.Ord[nLon] = srt[nLon].ix;
            nLon++;
        }
    }
    A->nLon = nLon;
    if (bDISP > 2) printf(" nLon %d.\n", nLon);
}
