/*
 * Finds arc candidates in the bow space of one closed curve, rates them and moves them into the
 * workbench buffer. f_ArcCandIdf needs lab marked with BOWSIG_PEAK and the peak lists from
 * f_BowPeaks, and it adds suppression and acceptance marks to lab. f_ArcCandAsp then rates the
 * accepted candidates into a canArcAtt holding at least nArc entries. f_ArcCandToBuf orders them
 * by centre and copies them into bufArcDet.
 */
#include "B_CURVE/Partit/Proc/Func/ArcDetx.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Partit/Proc/Func/BowSpace.h"
#include "MathAlg/Sort/SortAnf.h"

void m_ArcCandAtt(canArcAtt* A, int n) {
    const char* src = "m_ArcCandAtt";
    A->Spz = u_AllocArr<float>(n, src);
    A->Run = u_AllocArr<float>(n, src);
    A->Ger = u_AllocArr<float>(n, src);
    A->n = n;
}

void d_ArcCandAtt(canArcAtt A) {
    free(A.Ger);
    free(A.Run);
    free(A.Spz);
}

namespace {

// Sets lab[.][w] = BOWSIG_SUPP over c - s .. c + s on the ring.
void suppress(uint8_t lab[][CVPWIN], int w, int c, int s, int n) {
    int len = 2 * s + 1;
    if (len > n) len = n;
    // The span start is wrapped onto the ring: n 100, c 2 and s 5 start at 97 and mark 97..99 and
    // 0..7, eleven positions. len is clamped so that a span wider than the ring marks each
    // position only once.
    int k = (c - s) % n;
    if (k < 0) k += n;
    for (int i = 0; i < len; i++) {
        lab[k][w] = BOWSIG_SUPP;
        if (++k == n) k = 0;
    }
}

}  // namespace

void f_ArcCandIdf(const float bow[][CVPWIN], const int16_t peak[][CVPBOWPEK],
                  uint8_t lab[][CVPWIN], dimCrvSpace D, const int* NmPek, prmCvpIdf P,
                  canArcIdf* A) {
    int n = D.nPx;
    int supp[CVPWIN] = {};
    for (int w = 0; w < D.nWin; w++) {
        // Suppression half width per window. Tight mode with suppWidthT 2 gives 1, 2, 4, 6 and so
        // on. Wide mode with size 31 and 0.33 gives round(30 x 0.33) = 10. Both modes give at
        // least 1.
        if (P.suppMode == csCVPsuppModeTight) {
            supp[w] = w == 0 ? 1 : P.suppWidthT * w;
        } else {
            int s = (int)lroundf((float)(D.szW[w] - 1) * P.suppWidthW);
            supp[w] = s < 1 ? 1 : s;
        }
    }
    if (bDISP > 3)
        printf("f_ArcCandIdf: Supp G2L on wins %d(G)>%d(L)\n", D.nWin - 1, P.minWinArc);
    int cap = A->nAll < CVPBOWPEK ? A->nAll : CVPBOWPEK;
    int stop = -1, count = 0;
    bool full = cap <= 0;
    std::vector<float> val;
    std::vector<int> ord;
    for (int w = D.nWin - 1; !full && w >= P.minWinArc && w >= 0; w--) {
        // stop is -1 until the first acceptance. With fctStopWin 0.5 and a first arc in size 45,
        // any window below round(22.5) = 23 ends the whole search.
        if (D.szW[w] < stop) break;
        int k = NmPek[w] < CVPBOWPEK ? NmPek[w] : CVPBOWPEK;
        val.resize((size_t)k);
        ord.resize((size_t)k);
        for (int i = 0; i < k; i++) {
            val[i] = bow[peak[w][i]][w];
            ord[i] = i;
        }
        f_SortDesOrdF(val.data(), k, ord.data());  // stable: equal values keep list order
        int h = (D.szW[w] - 1) / 2;
        for (int i = 0; i < k; i++) {
            int c = peak[w][ord[i]];
            // A peak already marked as suppressed by a stronger arc, in this window or a larger
            // one, is skipped.
            if (lab[c][w] != BOWSIG_PEAK) continue;
            A->win[count] = (uint8_t)w;
            A->Ix[count] = c;
            A->Karc[count] = bow[c][w];
            // The span ends wrap: centre 2, half width 5 and n 100 give first 97 and last 7.
            A->IxSt[count] = c - h < 0 ? c - h + n : c - h;
            A->IxEn[count] = c + h > n - 1 ? c + h - n : c + h;
            count++;
            if (count >= cap) {
                // The candidate just stored gets no suppression and no label.
                printf("WWWWWWW f_ArcCandIdf: exceeding nAll:%d!", A->nAll);
                full = true;
                break;
            }
            if (count == 1) stop = (int)lroundf((float)D.szW[w] * P.fctStopWin);
            int vLo = w - 4 < 0 ? 0 : w - 4;
            for (int v = w; v >= vLo; v--) suppress(lab, v, c, supp[v], n);
            // This is set after the suppression so that the centre keeps the acceptance mark in
            // its own window.
            lab[c][w] = BOWSIG_ARCSEL;
        }
    }
    A->nArc = count;
}

void f_ArcCandAsp(const float bow[][CVPWIN], canArcIdf* A, canArcAtt* T, int nPx) {
    u_Check(T->n >= A->nArc, "f_ArcCandAsp: ratings hold %d of %d candidates.", T->n, A->nArc);
    for (int i = 0; i < A->nArc; i++) {
        int c = A->Ix[i], w = A->win[i];
        float d = bow[c][w];
        u_Assert(d == A->Karc[i], "bowG==zAC->Karc[i]");
        int k = w + 1;
        // Pointedness grows above a bow of 0.97: d 1.02 gives 0.1. Above 1.1 the other two ratings
        // are 0.
        T->Spz[i] = d > 0.97f ? 2 * (d - 0.97f) : 0;
        if (d > 1.1f) {
            T->Run[i] = 0;
            T->Ger[i] = 0;
            continue;
        }
        varSig s0{}, sw{};
        f_BowSigEng(bow, A->IxSt[i], A->IxEn[i], 0, nPx, &s0);
        float r = 0, t = 0;
        // r is the mean bow of the span, in a window chosen by k, divided by the centre's bow. The
        // three smallest windows also bound d before r is taken.
        if (k == 1) {
            if (d > 0.1f) r = s0.bwMen / d;
        } else if (k == 2) {
            float d0 = bow[c][0];
            f_BowSigEng(bow, A->IxSt[i], A->IxEn[i], 1, nPx, &sw);
            if (d0 < 0.8f && d < 0.8f && d0 < d && d > 0.1f) r = sw.bwMen / d;
        } else if (k == 3) {
            f_BowSigEng(bow, A->IxSt[i], A->IxEn[i], 2, nPx, &sw);
            if (d > 0.1f && d < 0.8f) r = sw.bwMen / d;
        } else {
            f_BowSigEng(bow, A->IxSt[i], A->IxEn[i], w, nPx, &sw);
            r = sw.bwMen / d;
            if (r >= 1) {
                t = tanhf(-1.0f);
                r = 0;
            }
        }
        if (r > 1) r = 0;
        // Ratios from 0.66 up to 1 map onto about 0 to 0.94; for example, r 0.84 gives 0.5.
        if (r < 0.66f)
            r = 0;
        else
            r = (r - 0.66f) / 0.35999995f;  // kept: stored ratings were made with this divisor
        T->Run[i] = r;
        // t stays 0 except in the branch for k above 3 with r at least 1. So Ger is 0 everywhere
        // else, and 0 or negative there.
        T->Ger[i] = tanhf(s0.prpGerLenMx * t * 30);
    }
}

int f_ArcCandToBuf(canArcIdf* A, canArcAtt T, bufArcDet* B) {
    int n = A->nArc;
    if (n > B->nAll) {
        printf("f_ArcCandToBuf: more arcs (%d) than the buffer holds (%d); curve not partitioned.\n",
               n, B->nAll);
        B->nArc = 0;
        return 0;
    }
    u_Check(T.n >= n, "f_ArcCandToBuf: ratings hold %d of %d candidates.", T.n, n);
    std::vector<int> ord((size_t)n);
    for (int i = 0; i < n; i++) ord[i] = i;
    // Stable: equal centres keep their acceptance order (larger windows first).
    f_SortAscOrdI(A->Ix, n, ord.data());
    for (int i = 0; i < n; i++) {
        int j = ord[i];
        B->Ix[i] = (int16_t)A->Ix[i];
        B->IxSt[i] = (int16_t)A->IxSt[j];
        B->IxEn[i] = (int16_t)A->IxEn[j];
        B->Karc[i] = A->Karc[j];
        B->Spz[i] = T.Spz[j];
        B->Run[i] = T.Run[j];
        B->Ger[i] = T.Ger[j];
    }
    B->nArc = n;
    return 1;
}
