/*
 * Finds straight candidates in a bow space. f_GerSpace gives each window's straight share, and
 * ff_GerKenl scores each position and picks its largest straight window. f_GerDetc then takes
 * positions in sorted score order, skips any already covered, and stores each candidate's window
 * span on the ring. The ring marking helpers keep the cover array that stops two candidates from
 * sharing a covered centre.
 */
#include "B_CURVE/Partit/Proc/Func/GerDetx.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"

void f_GerSpace(const float bow[][CVPWIN], uint8_t lab[][CVPWIN], dimCrvSpace D, prmCvpIdf P,
                bufStrDet* B, float* Fger) {
    (void)lab;
    (void)B;
    int n = D.nPx;
    for (int w = 0; w < D.nWin; w++) {
        int k = 0;
        for (int c = 0; c < n; c++)
            if (bow[c][w] < P.strTolBow) k++;
        // Example: 50 of 200 positions below the tolerance give Fger[w] = 0.25; a curve without
        // positions gives 0.
        Fger[w] = n > 0 ? (float)k / (float)n : 0;
    }
    for (int w = D.nWin; w < CVPWIN; w++) Fger[w] = 0;
}

void ff_GerKenl(const float bow[][CVPWIN], dimCrvSpace D, prmCvpIdf P, sortFlt* srtStr,
                uint8_t* winStr) {
    // Windows ascend, so winStr[c] ends as the largest window below tolerance. With strTolBow 0.25
    // and bows 0.1, 0.2, 0.3, the score is 0.15 + 0.05 = 0.2 and winStr[c] = 1.
    for (int c = 0; c < D.nPx; c++) {
        float score = 0;
        for (int w = 0; w < D.nWin; w++) {
            if (bow[c][w] < P.strTolBow) {
                score += P.strTolBow - bow[c][w];
                winStr[c] = (uint8_t)w;
            }
        }
        srtStr[c].val = score;
        srtStr[c].ix = c;
    }
}

namespace {

// Marks st .. en on the ring; a span longer than the ring marks it once.
void markRing(uint8_t* cover, int st, int en, int n) {
    if (n <= 0) return;
    // Example with n = 10, st = -2, en = 3: len is 6 and the start is 8, so positions 8, 9, 0, 1,
    // 2, 3 are marked.
    int len = en - st + 1;
    if (len > n) len = n;
    int c = st % n;
    if (c < 0) c += n;
    for (int i = 0; i < len; i++) {
        cover[c] = 1;
        if (++c == n) c = 0;
    }
}

}  // namespace

void ff_GerSupp2(uint8_t* cover, int* st, int* en, int n) {
    markRing(cover, *st, *en, n);
    // Each end moves by at most one ring length. In the example above st becomes 8 and en stays 3,
    // so st > en marks a span across position 0.
    if (*st < 0) *st += n;
    if (*en >= n) *en -= n;
}

void ff_GerSupp(uint8_t* cover, int* st, int* en, int n) {
    markRing(cover, *st, *en, n);
    if (*st < 0) *st = 0;
    if (*en >= n) *en = n - 1;
}

int f_GerDetc(const float bow[][CVPWIN], uint8_t lab[][CVPWIN], dimCrvSpace D, prmCvpIdf P,
              bufStrDet* B, float* Fger, uint8_t* winStr, sortFlt* srtStr) {
    (void)Fger;
    int n = D.nPx;
    B->nStr = 0;
    if (n <= 0) return 1;
    ff_GerKenl(bow, D, P, srtStr, winStr);
    // The threshold is the last entry after the sort, so positions sharing the smallest score are
    // never taken, and the loop ends at the first of them.
    qsort(srtStr, (size_t)n, sizeof(sortFlt), f_SortcDesF);
    uint8_t* cover = u_AllocArr<uint8_t>(n, "f_GerDetc");
    // The smallest score is never taken: a curve of one score has no straight.
    float thr = srtStr[n - 1].val;
    int k = 0;
    int ok = 1;
    for (int i = 0; i < n && srtStr[i].val > thr; i++) {
        int c = srtStr[i].ix;
        // A centre inside an earlier candidate's span is skipped. Spans of later candidates may
        // still overlap earlier spans.
        if (cover[c]) continue;
        if (k >= B->nAll) {
            printf("f_GerDetc: more straights than the buffer holds (%d); curve not partitioned.\n",
                   B->nAll);
            ok = 0;
            break;
        }
        int w = winStr[c];
        int s = D.szW[w], h = (s - 1) / 2;
        // The centre is labelled in its largest straight window. Its span of s positions is marked
        // covered and stored with wrapped ends.
        lab[c][w] = BOWSIG_STR;
        int st = c - h, en = c + h;
        ff_GerSupp2(cover, &st, &en, n);
        B->Ix[k] = (int16_t)c;
        B->IxSt[k] = (int16_t)st;
        B->IxEn[k] = (int16_t)en;
        B->szW[k] = (int16_t)s;
        k++;
    }
    // The overflow case leaves the loop by break, so cover is freed on both the full and the
    // normal exit.
    free(cover);
    B->nStr = k;
    if (bDISP > 3) printf("f_GerDetc: str ranges: nStr %d\n", k);
    if (bDISP > 5) {
        DispArrSht(B->IxSt, k, "St ");
        DispArrSht(B->Ix, k, "Ce ");
        DispArrSht(B->IxEn, k, "En ");
    }
    return ok;
}
