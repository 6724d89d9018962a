/*
 * Builds the bow or amplitude space of one closed curve, with its spectrum, strict peaks, span
 * statistics, binary export and text dump. The calls run in this order: i_BowWinSize, i_BowCrvPad,
 * i_BowLabSpace, then f_BowSpaceSpek or f_AmpSpaceSpek, then f_BowPeaks. nPad must be at least the
 * largest half width, because each value reads h padded positions on either side. bow and lab are
 * indexed [position][window] over the unpadded positions 0..nPx-1.
 */
#include "B_CURVE/Partit/Proc/Func/BowSpace.h"

#include <cmath>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void i_BowWinSize(int nPx, prmCrvSpcWin P, dimCrvSpace* out) {
    // A lrgstAbs of 0 or below makes the limit 0 or below, so the loop stops after the second
    // size.
    float limit = std::fmin((float)nPx * P.lrgstPrp, P.lrgstAbs);
    int s = (int)lroundf((float)nPx * P.smlstPrp);
    // The smallest size is made odd and at least 3: nPx 200 with smlstPrp 0.1 gives 20, then 21.
    if (s % 2 == 0) s++;
    if (s <= 2) s = 3;
    out->szW[0] = s;
    int nWin = 1;
    // The running value grows on its unrounded self, not on the stored size.
    float l = (float)s;
    for (int i = 1; i < CVPWIN; i++) {
        l = l * 1.414f;
        int z = (int)lroundf(l);
        if (z % 2 == 0) z++;
        out->szW[i] = z;
        nWin = i + 1;
        // Each size is stored before the test, so the last one reaches or passes the limit, up to
        // CVPWIN sizes. For example, nPx 200 with a limit of 50 gives 21, 31, 43 and 59.
        if ((float)z >= limit) break;
    }
    out->nWin = nWin;
    out->nPx = nPx;
}

void i_BowCrvPad(crvAbsh crv, int nPad, int16_t* R, int16_t* C) {
    int n = crv.nPx;
    for (int i = 0; i < nPad; i++) {
        // The layout is the last nPad pixels, then the whole curve, then the first nPad pixels, n
        // + 2 nPad entries in all. n 10 and nPad 3 give 7..9, 0..9, 0..2. nPad must not exceed n.
        R[i] = crv.R[n - nPad + i];
        C[i] = crv.C[n - nPad + i];
    }
    for (int i = 0; i < n; i++) {
        R[nPad + i] = crv.R[i];
        C[nPad + i] = crv.C[i];
    }
    for (int i = 0; i < nPad; i++) {
        R[nPad + n + i] = crv.R[i];
        C[nPad + n + i] = crv.C[i];
    }
}

void i_BowLabSpace(uint8_t lab[][CVPWIN], int nWin, int nPx) {
    for (int c = 0; c < nPx; c++)
        for (int w = 0; w < nWin; w++) lab[c][w] = 0;
}

namespace {

// Bow of the padded position q in a window of half width h.
float bowAt(const int16_t* R, const int16_t* C, int q, int h) {
    // This is the second difference over half width h, divided by 2h. Ends at (0,0) and (5,5) with
    // the middle at (0,5) and h 5 give sqrt(50)/10, about 0.71; a straight run gives 0.
    int dR = 2 * R[q] - R[q - h] - R[q + h];
    int dC = 2 * C[q] - C[q - h] - C[q + h];
    return (float)std::sqrt((double)(dR * dR + dC * dC)) / (float)(2 * h);
}

// Amplitude of the 2h + 1 padded pixels around q, divided by h.
float ampAt(const int16_t* R, const int16_t* C, int q, int h) {
    mesCrvAmp M{};
    f_CrvAmpS(R + q - h, C + q - h, 2 * h + 1, &M);
    return M.amp / (float)h;
}

// Fills window after window with value(q, h), with the tie-breaks against the
// stored predecessor and across the wrap, and the spectrum of each window.
template <class F>
void fillSpace(const int16_t* R, const int16_t* C, const dimCrvSpace& D, float bow[][CVPWIN],
               crvSpektra* S, F value) {
    int n = D.nPx, p = D.nPad;
    for (int w = 0; w < D.nWin; w++) {
        int h = (D.szW[w] - 1) / 2;
        int nPos = 0;
        // mx stays -1 when no value is positive. mn starts at 10, and loc keeps the first position
        // of the smallest value.
        float mx = -1, mn = 10;
        int loc = -1;
        for (int c = 0; c < n; c++) {
            float v = value(R, C, p + c, h);
            // Equal positive neighbours are split by 0.01 so that peaks, which need a strict rise,
            // can form on a plateau. For example, 0.5, 0.5, 0.5 is stored as 0.5, 0.51, 0.5.
            if (c > 0 && bow[c - 1][w] > 0 && v == bow[c - 1][w]) v += 0.01f;
            bow[c][w] = v;
            if (v > 0) nPos++;
            if (v > 0 && v > mx) mx = v;
            if (v < mn) {
                mn = v;
                loc = c;
            }
        }
        // Kept: the spectrum stays as it was before this change.
        if (n > 0 && bow[n - 1][w] > 0 && bow[0][w] == bow[n - 1][w]) bow[0][w] += 0.01f;
        S->Fbow[w] = n > 0 ? (float)nPos / (float)n : 0;
        S->BwMax[w] = mx;
        S->BwMin[w] = mn;
        S->LocStr[w] = loc;
    }
    for (int w = D.nWin; w < CVPWIN; w++) {
        S->Fbow[w] = 0;
        S->BwMax[w] = 0;
        S->BwMin[w] = 0;
    }
}

}  // namespace

void f_BowSpaceSpek(const int16_t* R, const int16_t* C, dimCrvSpace D, float bow[][CVPWIN],
                    crvSpektra* S) {
    fillSpace(R, C, D, bow, S, bowAt);
}

void f_AmpSpaceSpek(const int16_t* R, const int16_t* C, dimCrvSpace D, float bow[][CVPWIN],
                    crvSpektra* S) {
    fillSpace(R, C, D, bow, S, ampAt);
}

void f_BowConsistency(float bow[][CVPWIN], int nWin, int nPx) {
    // No consistency rule is applied: the bow space stays as computed.
    (void)bow;
    (void)nWin;
    (void)nPx;
}

int f_BowPeaks(const float bow[][CVPWIN], uint8_t lab[][CVPWIN], int16_t peak[][CVPBOWPEK],
               int nWin, int nPx, int* nPeak) {
    int n = nPx;
    for (int w = 0; w < nWin; w++) nPeak[w] = 0;
    for (int w = 0; w < nWin; w++) {
        int k = 0;
        auto add = [&](int c) {
            if (k >= CVPPEKMX) return false;
            lab[c][w] = BOWSIG_PEAK;
            peak[w][k++] = (int16_t)c;
            return true;
        };
        bool ok = true;
        // Peaks are strict maxima on the ring, with positions 0 and n-1 compared across the wrap.
        // They are listed in the order 0, n-1, then 1 upward. A curve under 2 pixels gets no
        // peaks.
        if (n >= 2) {
            if (bow[0][w] > bow[n - 1][w] && bow[0][w] > bow[1][w]) ok = add(0);
            if (ok && bow[n - 1][w] > bow[n - 2][w] && bow[n - 1][w] > bow[0][w]) ok = add(n - 1);
            for (int c = 1; ok && c < n - 1; c++)
                if (bow[c][w] > bow[c - 1][w] && bow[c][w] > bow[c + 1][w]) ok = add(c);
        }
        nPeak[w] = k;
        // On overflow the peaks found so far stay labelled and counted, and later windows keep a
        // count of 0.
        if (!ok) {
            printf("f_BowPeaks: window %d holds more than %d peaks; curve not partitioned.\n", w,
                   CVPPEKMX);
            return 0;
        }
    }
    return 1;
}

void f_BowSigEng(const float bow[][CVPWIN], int st, int en, int w, int nPx, varSig* V) {
    // The span runs from st up to but not including en, wrapping: nPx 100, st 97 and en 7 give L
    // 10. An st equal to en covers the whole ring.
    int L = st < en ? en - st : nPx - st + en;
    float mn = 0, mx = 0, sum = 0;
    int nGer = 0, run = 0, runMx = 0;
    for (int i = 0; i < L; i++) {
        int c = st + i;
        if (c >= nPx) c -= nPx;
        float v = bow[c][w];
        if (i == 0) {
            mn = mx = v;
        } else {
            sum += v;
            if (v < mn) mn = v;
            if (v > mx) mx = v;
        }
        // Values below 0.25 count as straight: 0.1, 0.1, 0.5, 0.1 gives prpGerPix 0.75 and
        // prpGerLenMx 0.5.
        if (v < 0.25f) {
            nGer++;
            run++;
            if (run > runMx) runMx = run;
        } else {
            run = 0;
        }
    }
    V->bwMin = mn;
    V->bwMax = mx;
    V->bwMen = L > 0 ? sum / (float)L : 0;
    V->prpGerPix = L > 0 ? (float)nGer / (float)L : 0;
    V->prpGerLenMx = L > 0 ? (float)runMx / (float)L : 0;
}

void w_BowSpace(FILE* f, dimCrvSpace D, const float bow[][CVPWIN]) {
    for (int c = 0; c < D.nPx; c++) w_Raw(f, "w_BowSpace", bow[c], sizeof(float), (size_t)D.nWin);
}

void w_CrvSpektra(FILE* f, dimCrvSpace D, const crvSpektra* S) {
    const char* src = "w_CrvSpektra";
    w_Raw(f, src, S->Fbow, sizeof(float), (size_t)D.nWin);
    w_Raw(f, src, S->Fger, sizeof(float), (size_t)D.nWin);
    w_Raw(f, src, S->BwMax, sizeof(float), (size_t)D.nWin);
    w_Raw(f, src, S->BwMin, sizeof(float), (size_t)D.nWin);
}

void s_CrvSpaceExp(const crvSpace* S, const wkbCVP& W, const char* path) {
    const char* src = "s_CrvSpaceExp";
    const dimCrvSpace& D = W.Dim;
    u_Check(D.nWin >= 0 && D.nWin <= CVPWIN && D.nPx >= 0 && D.nPx <= CVPPIX,
            "s_CrvSpaceExp: no curve (nWin %d, nPx %d).", D.nWin, D.nPx);
    if (bDISPsave > 0) printf("s_CrvSpaceExp %s...", path);
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file not openable\n");
    w_I32(f, src, D.nWin);
    w_I32(f, src, D.nPx);
    w_I32(f, src, D.nPad);
    for (int w = 0; w < D.nWin; w++) w_I32(f, src, D.szW[w]);
    w_BowSpace(f, D, S->bow);
    w_CrvSpektra(f, D, &W.Spk);
    // Next come the per-position bytes of winStr, then srtStr through w_SortFlt, then a fixed
    // int32 499 that closes the file.
    w_Raw(f, src, S->winStr, 1, (size_t)D.nPx);
    w_SortFlt(S->srtStr, D.nPx, f);
    w_I32(f, src, 499);
    fclose_chk(f, src);
    if (bDISPsave > 0) printf("done\n");
}

void DispBowSpace(const float bow[][CVPWIN], const uint8_t lab[][CVPWIN], dimCrvSpace D) {
    for (int c = 0; c < D.nPx; c++) {
        printf("%2d ", c);
        int sel = -1;
        for (int w = 0; w < D.nWin; w++) {
            float v = bow[c][w];
            uint8_t b = lab[c][w];
            if (b == BOWSIG_ARCSEL) sel = w;
            if (v != 0) {
                char m = b == BOWSIG_PEAK ? '?' : b == BOWSIG_ARCSEL ? '^' : b == BOWSIG_SUPP ? '.'
                         : b == BOWSIG_STR ? 'I' : ' ';
                printf("%c%5.2f ", m, v);
            } else {
                printf(b == BOWSIG_STR ? "   I   " : "   _   ");
            }
        }
        // sel is the largest window with an accepted arc at this position; the caret follows sel +
        // 1 spaces after the values.
        if (sel >= 0) printf("%*s^", sel + 1, "");
        printf("\n");
    }
}
