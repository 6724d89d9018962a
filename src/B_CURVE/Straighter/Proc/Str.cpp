/*
 * Allocates, fills and frees the straight records of one level, with the six attribute columns of
 * attStrGeo reachable through its rack L. After m_StrAtt and i_StrZhl, f_StrGeo appends one row
 * per accepted candidate of a boundary, writing geometry, key points, position and origin.
 * f_StrAppc then reads the key points and f_StrSmo the origins of rows 0..ntStr-1, so both must
 * run after every boundary has been measured.
 */
#include "B_CURVE/Straighter/Proc/Str.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Proc/CrvStretch.h"

// ---- attribute set ----
attStrGeo::attStrGeo() {
    // The rack holds the addresses of the column pointers, so writing *L[c] replaces the column
    // pointer itself; m_StrAtt allocates the six columns this way.
    L[0] = &Les;
    L[1] = &Str;
    L[2] = &Ifx;
    L[3] = &Wig;
    L[4] = &Bog;
    L[5] = &Amp;
    const char* const t[6] = {"Les", "Str", "Ifx", "Wig", "Bog", "Amp"};
    u_AttLabSet(&lab[0][0], t, 6);
}

// The delegated constructor sets the rack to this object's members first, so the assignment below
// writes into this copy and not into o.
attStrGeo::attStrGeo(const attStrGeo& o) : attStrGeo() { *this = o; }

attStrGeo& attStrGeo::operator=(const attStrGeo& o) {
    // Only the column pointers are copied, so both records then refer to the same column arrays.
    for (int c = 0; c < 6; c++) *L[c] = *o.L[c];
    memcpy(lab, o.lab, sizeof lab);
    return *this;  // L keeps pointing at this record's own columns
}

// ---- allocate, set up and free ----
void m_StrAtt(attStr* S, int n) {
    const char* src = "m_StrAtt";
    if (bDISPmem > 0) printf("m_StrAtt \t[%5d]\n", n);
    // A capacity of zero passes; only negative ones stop.
    u_Check(n >= 0, "m_StrAtt: capacity %d below 0\n", n);
    size_t k = (size_t)n;
    m_DescOrg(&S->Org, n);
    m_DescSel(&S->Sel, n);
    m_DescPts(&S->Pts, n);
    for (int i = 0; i < 6; i++) *S->Geo.L[i] = u_AllocArr<float>(k, src);
    S->Smo = u_AllocArr<float>(k, src);
    S->Len = u_AllocArr<float>(k, src);
    S->Wsz = u_AllocArr<float>(k, src);
    m_RGBf(&S->RGB, n);
    S->Ori = u_AllocArr<float>(k, src);
    m_Pos(&S->Pos, n);
    S->Flg = u_AllocArr<uint8_t>(k, src);
    // ntStr is left as it was (-1 on a new record), so i_StrZhl must run before the first
    // f_StrGeo.
    S->nAll = n;
}

void d_StrAtt(attStr S) {
    free(S.Flg);
    d_Pos(S.Pos);
    free(S.Ori);
    d_RGBf(S.RGB);
    free(S.Wsz);
    free(S.Len);
    free(S.Smo);
    float* geo[6] = {S.Geo.Les, S.Geo.Str, S.Geo.Ifx, S.Geo.Wig, S.Geo.Bog, S.Geo.Amp};
    d_ArrFltL(geo, 6);
    d_DescPts(S.Pts);
    d_DescSel(S.Sel);
    d_DescOrg(S.Org);
    if (bDISPmem != 0) printf(".");
}

void i_StrZhl(attStr* S) { S->ntStr = 0; }

void i_StrSel(attStr* S) {
    // Skipped for ntStr 0 or -1; memset clears one byte per straight.
    if (S->ntStr > 0) memset(S->Sel.Sel, 0, (size_t)S->ntStr);
}

void m_StrSpcNsp(attStr* levels, const int* n, int nLev) {
    if (bDISPmem > 0) printf("m_StrSpcNsp");
    for (int l = 0; l < nLev; l++) m_StrAtt(&levels[l], n[l]);
    if (bDISPmem > 0) DispDone();
}

void d_StrSpcNsp(attStr* levels, int nLev) {
    if (bDISPmem > 0) printf("d_StrSpcNsp ");
    // The levels are freed in reverse of m_StrSpcNsp's order.
    for (int l = nLev - 1; l >= 0; l--) d_StrAtt(levels[l]);
    if (bDISPmem > 0) DispDone();
}

// ---- compute ----
void f_StrGeo(crvAbsh crv, prmCvpChar P, wkbCVP W, attStr* S) {
    const bufStrDet& D = W.Str;
    int n = W.nPx;
    // The shorter level side normalises Les and Wsz.
    int minSide = std::min(W.szV, W.szH);
    if (bDISP > 2) printf("f_StrGeo\t[nStrSugg %2d, ixCrv %4d]...", D.nStr, crv.ixCrv);
    // A record never emptied (ntStr -1) has no row to append after.
    if (S->ntStr < 0 || S->nAll < D.nStr + S->ntStr)
        u_Stop("f_StrGeo: alloc: %d>%d (i_StrZhl?)\n", D.nStr + S->ntStr, S->nAll);
    // New rows go after the base rows; kept counts only the candidates that pass both gates.
    int base = S->ntStr, kept = 0;
    crvStretch ch, half1, half2;
    for (int i = 0; i < D.nStr; i++) {
        int c = D.Ix[i], s = D.szW[i];
        u_Check(n > 0 && c >= 0 && c < n && c < crv.nPx,
                "f_StrGeo: centre %d outside the curve of %d\n", c, n);
        int rc = crv.R[c], qc = crv.C[c];
        if (P.inclBord == 0) {
            int m = P.bordMarg;
            // With inclBord 0 the centre must lie strictly more than bordMarg pixels inside the
            // level: szV 100 and bordMarg 2 allow rows 3..96.
            if (!(m < rc && rc < W.szV - 1 - m && m < qc && qc < W.szH - 1 - m)) continue;
        }
        // The window of s pixels spans h on each side of the centre, taken modulo n on the closed
        // curve: n 50, c 2, s 9 give a 48 and e 6.
        int h = (s - 1) / 2;
        int a = c - h, e = c + h;
        if (a < 0) a += n;
        if (e >= n) e -= n;
        u_Assert(a == D.IxSt[i], "st==stS");
        u_Assert(e == D.IxEn[i], "en==enS");
        u_CrvStretch(crv, n, a, e, c, &ch);
        mesCrvAmp amp = {};
        mesCrvLat lat;
        f_CrvAmpS(ch.R, ch.C, ch.n, &amp);
        f_CrvLatS(ch.R, ch.C, ch.n, &lat);
        // The wiggle weight is nonzero only for an amplitude above 0.71: amp 0.9 over len 20 gives
        // 0.2 / 5 = 0.04; with 0 the three wiggle columns stay 0.
        float w = amp.amp > 0.71f ? (amp.amp - 0.7f) / (amp.len / 4.0f) : 0.0f;
        float ifx = 0, wig = 0, bog = 0;
        if (w > 0) {
            ifx = lat.two * w;
            wig = lat.alt * w;
            bog = lat.one * w;
        }
        u_CrvStretch(crv, n, a, c, c, &half1);
        u_CrvStretch(crv, n, c, e, c, &half2);
        // The length is measured as two halves from the centre outwards and summed.
        float len = f_CrvArcLenInts(half1.R, half1.C, half1.n, 0) +
                    f_CrvArcLenInts(half2.R, half2.C, half2.n, 0);
        int ra = crv.R[a], qa = crv.C[a], re = crv.R[e], qe = crv.C[e];
        // The chord as the lateral measure computes it, so that the two agree
        // to the last bit.
        float dr = (float)(re - ra), dc = (float)(qe - qa);
        // Any difference from lat.len stops the run, so the chord must be computed in exactly this
        // float form.
        float chord = sqrtf(dr * dr + dc * dc);
        if (chord != lat.len) u_Stop("[%d]  Mes.lch:  %1.3f   lch %1.3f\n", i, lat.len, chord);
        // On a wrapped window the count runs over the end: n 50, a 48, e 6 give 50 - 48 + 6 + 1 =
        // 9.
        int expect = ch.wrap ? n - a + e + 1 : e - a + 1;
        if (ch.n != expect)
            u_Stop("nPx %d != nPxSg %d (st/en %d/%d    st/en %d/%d (nPxCrv %d, szW %d)\n", expect,
                   ch.n, a, e, D.IxSt[i], D.IxEn[i], n, s);
        float q = chord / len;
        // The straightness gate: the chord must be at least strMinGer times the arc length.
        if (q < P.strMinGer) continue;

        int j = base + kept;
        // Rescales q from strMinGer..1 to 0..just under 1: strMinGer 0.9 and q 0.95 give 0.05 /
        // 0.105, about 0.476.
        S->Geo.Str[j] = (q - P.strMinGer) / ((1.0f - P.strMinGer) + 0.005f);
        int dRow = ra - re, dCol = qa - qe;
        // A horizontal chord gives slope 0; a vertical one gives 99999, whose arctangent lies just
        // below pi/2.
        float slope = dRow == 0 ? 0.0f : (dCol == 0 ? 99999.0f : (float)dRow / (float)dCol);
        S->Ori[j] = atanf(slope);
        S->Pts.P1[2 * j] = (int16_t)ra;
        S->Pts.P1[2 * j + 1] = (int16_t)qa;
        S->Pts.P2[2 * j] = (int16_t)re;
        S->Pts.P2[2 * j + 1] = (int16_t)qe;
        S->Pts.P3[2 * j] = (int16_t)rc;
        S->Pts.P3[2 * j + 1] = (int16_t)qc;
        // The centre position is normalised by the level size on each axis.
        S->Pos.V[j] = (float)rc / (float)W.szV;
        S->Pos.H[j] = (float)qc / (float)W.szH;
        S->Geo.Les[j] = tanhf(len / (float)minSide);
        S->Geo.Ifx[j] = ifx;
        S->Geo.Wig[j] = wig;
        S->Geo.Bog[j] = bog;
        S->Geo.Amp[j] = w;
        S->Wsz[j] = tanhf(((float)s / 2.0f) / (float)minSide);
        S->Len[j] = len;
        // The first window pixel is stored as an index into the boundary pixel list by adding the
        // curve's start af.
        S->Org.IxPx[j] = a + crv.af;
        S->Org.Npx[j] = ch.n;
        S->Org.PosC[j] = c;
        S->Org.IxBon[j] = crv.ixCrv;
        S->Org.Dpt[j] = (uint8_t)crv.dth;
        kept++;
    }
    // Pos.nPos is kept equal to the row count.
    S->ntStr = base + kept;
    S->Pos.nPos = S->ntStr;
    if (bDISP > 2) printf("nStrKept %2d (ntStr %4d)\n", kept, S->ntStr);
}

void f_StrAppc(const uint8_t* rgb, const int* size, attStr* S) {
    if (bDISP > 1)
        printf("f_StrAppc on %4d strs [Irgb %p, szH %d]", S->ntStr, (const void*)rgb, size[1]);
    // Only the column count of the image is used for addressing.
    int cols = size[1];
    for (int i = 0; i < S->ntStr; i++)
        u_KeyPixRgb(rgb, cols, S->Pts.P1, S->Pts.P2, S->Pts.P3, i, &S->RGB);
    if (bDISP > 1) printf(".");
}

// Shares of the level-5 symbols over n codes from sym (trimmed: the first two
// and the last two left out); a part of no codes gives five zeros and reads
// nothing.
static void Shares5(const uint8_t* sym, int n, float* out, uint8_t trim) {
    // The guard matters for the wrapped parts in f_StrSmo, whose counts can be zero or negative.
    if (n <= 0) {
        for (int k = 0; k < WLKNFET5; k++) out[k] = 0.0f;
        return;
    }
    f_WlkSpk5fet(sym, n, out, trim);
}

void f_StrSmo(const bonDet& B, const wlkDSC& W, attStr* S) {
    const uint8_t* sym = W.Sgnt.Sym5;
    for (int i = 0; i < S->ntStr; i++) {
        int f = S->Org.IxPx[i], m = S->Org.Npx[i], b = S->Org.IxBon[i];
        u_Check(b >= 0 && b < B.nBon, "f_StrSmo: boundary %d outside 0..%d\n", b, B.nBon - 1);
        int st = B.Anf[b], end = B.Anf[b + 1];
        if (bDISP > 6) printf("i=%3d afStr %4d (nPx=%3d) [bon %4d-%4d]\n", i, f, m, st, end);
        float spk[WLKNFET5], spk2[WLKNFET5];
        float smo;
        // The straight wraps when its pixels run past the boundary's end index.
        bool wrap = f + m > end;  // a straight ending on the boundary's last pixel stays inside
        if (!wrap) {
            // With trim 1 the spectrum skips two codes at each end of the straight.
            Shares5(sym + f, m, spk, 1);
            smo = spk[0] + spk[1];
        } else {
            // The first part runs from two codes after the start to the boundary's end, and the
            // second from the boundary's start, less two codes: end 100, f 95, m 10 give 3 codes
            // and 3 codes.
            Shares5(sym + f + 2, end - f - 2, spk, 0);
            Shares5(sym + st, m - (end - f) - 2, spk2, 0);
            // The two parts are averaged equally, whatever their lengths.
            smo = ((spk[0] + spk[1]) + (spk2[0] + spk2[1])) / 2.0f;
        }
        if (bDISP > 6) DispArrFlt(spk, WLKNFET5, "Spk ");
        // The small tolerance above 1 absorbs rounding in the summed shares.
        if (smo > 1.00001f || smo < 0.0f) {
            u_BeginLine();
            if (!wrap) {
                DispArrFlt(spk, WLKNFET5, "f_StrSmo: Spk ");
            } else {
                DispArrFlt(spk, WLKNFET5, "f_StrSmo Spk  ");
                DispArrFlt(spk2, WLKNFET5, "f_StrSmo Spk2 ");
            }
            u_Stop("Smo[i] = %1.10f\n", smo);
        }
        S->Smo[i] = smo;
    }
}
