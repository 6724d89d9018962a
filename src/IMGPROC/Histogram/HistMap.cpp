// Map histograms, their characteristics and slope analysis, per-fleck
// characteristic arrays, colour histograms, printers and histogram files.
#include "IMGPROC/Histogram/HistMap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---------------------------------------------------------------- per-fleck arrays

void m_HistMapAtt(histCharL* L, int n) {
    if (bDISPmem >= 2) printf("m_HistMapAtt [%5d]\n", n);
    L->Rsv1 = u_AllocArrUninit<int>(n, "m_HistMapAtt");
    L->Nrun = u_AllocArrUninit<int>(n, "m_HistMapAtt");
    L->Rsv3 = u_AllocArrUninit<int>(n, "m_HistMapAtt");
    L->Ms2pk = u_AllocArrUninit<float>(n, "m_HistMapAtt");
    L->Flt = u_AllocArrUninit<float>(n, "m_HistMapAtt");
    L->Pkn = u_AllocArrUninit<float>(n, "m_HistMapAtt");
    L->Nrw = u_AllocArrUninit<float>(n, "m_HistMapAtt");
    L->ThrOts = u_AllocArrUninit<int>(n, "m_HistMapAtt");
    L->nAll = n;
}

void d_HistMapAtt(histCharL L) {
    free(L.ThrOts);
    free(L.Nrw);
    free(L.Pkn);
    free(L.Flt);
    free(L.Ms2pk);
    free(L.Rsv3);
    free(L.Nrun);
    free(L.Rsv1);
}

void m_HistMapSpc(histCharL* L, int k, int n) {
    for (int i = 0; i < k; ++i) m_HistMapAtt(&L[i], n);
}

void d_HistMapSpc(histCharL* L, int k) {
    for (int i = k - 1; i >= 0; --i) d_HistMapAtt(L[i]);
}

void m_HISTMunv(histCharL L[][5], const int* nPix, int nLev, int depth) {
    u_Check(depth >= 0 && depth <= 5, "m_HISTMunv: depth %d outside 0..5\n", depth);
    u_Check(nLev >= 0 && nLev <= 10, "m_HISTMunv: nLev %d outside 0..10\n", nLev);
    if (bDISPmem >= 1) printf("m_HISTMunv \t[%d %d]", nLev, depth);
    for (int l = 0; l < nLev; ++l) {
        // One record per fleck of a depth. Flecks lie off the frame and never
        // touch, not even at a corner, so each 2 x 2 block of pixels holds
        // pixels of one fleck at most: a depth has no more than nPix / 4.
        // Memory reduction would cut below that bound, so it is not applied.
        const int n = nPix[l] / 4;
        if (bDISPmem >= 1) printf("[l=%d: %5d]: ", l, n);
        for (int d = 0; d < depth; ++d) m_HistMapAtt(&L[l][d], n);
    }
    if (bDISPmem >= 1) printf("\n");
}

void d_HISTMunv(histCharL L[][5], int nLev, int depth) {
    for (int l = nLev - 1; l >= 0; --l)
        for (int d = depth - 1; d >= 0; --d) d_HistMapAtt(L[l][d]);
}

// ---------------------------------------------------------------- characteristics

void f_HistMapU(const uint8_t* m, int n, int h[NBIN_HISTMAP]) {
    memset(h, 0, NBIN_HISTMAP * sizeof(int));
    f_HistU(m, n, h);
}

void f_HistMapMen(const int h[NBIN_HISTMAP], int n, int* men) {
    if (n == 0) {
        *men = 0;
        return;
    }
    // 64 bits: 255 times a map of more than 8.4 million pixels passes 32.
    long long s = 0;
    for (int i = 1; i < NBIN_HISTMAP; ++i) s += (long long)i * h[i];
    *men = (int)(s / n);
}

float f_HistChar(const int h[NBIN_HISTMAP], int n, histChar1* H) {
    const int nBin = H->nBin;
    u_Check(nBin >= 1 && nBin <= NBIN_HISTMAP, "f_HistChar: nBin %d outside 1..%d\n", nBin,
            NBIN_HISTMAP);
    H->nVal = n;
    int lo = 0;
    while (lo < nBin && h[lo] == 0) ++lo;
    if (lo == nBin) u_Stop("f_HistChar: empty histogram, no occupied bin\n");
    int hi = nBin - 1;
    while (h[hi] == 0) --hi;
    H->ixMin = lo;
    H->ixMax = hi;
    H->hig = -1;
    H->low = 2147483647;
    for (int i = lo; i <= hi; ++i) {
        if (h[i] > H->hig) {
            H->hig = h[i];
            H->ixHig = i;
        }
        if (h[i] < H->low) {
            H->low = h[i];
            H->ixLow = i;
        }
    }
    H->amp = H->hig - H->low;
    H->spn = hi - lo + 1;

    auto at = [&](int i) { return i >= 0 && i < NBIN_HISTMAP ? h[i] : 0; };
    const int ix = H->ixHig;
    int S;
    if (ix == lo)
        S = at(ix) + at(ix + 1) + at(ix + 2);
    else if (ix == hi)
        S = at(ix) + at(ix - 1) + at(ix - 2);
    else
        S = at(ix - 1) + at(ix) + at(ix + 1);
    const int half = n / 2;
    // A single value (half 0) lies wholly in its peak: peakness 1, as for
    // any histogram whose values all sit in one bin.
    if (S > half)
        H->pkn = half > 0 ? (float)(S - half) / (float)half : 1.0f;
    else
        H->pkn = 0.0f;
    H->nrw = H->spn <= 63 ? 1.0f - (float)H->spn / 64.0f : 0.0f;
    // A flat span (amp 0) counts as amplitude 1, the flattest measurable.
    const int amp = H->amp > 0 ? H->amp : 1;
    H->flt = H->pkn == 0.0f ? ((float)n / (float)H->spn) / ((float)amp / 2.0f) : 0.0f;
    return H->flt;
}

void f_HistPeaks(const int h[NBIN_HISTMAP], histChar1* H, wkbSigAly W) {
    const int spn = H->spn;
    if (bDISP >= 6) printf("f_HistPeaks.  span %d", spn);
    u_Assert(spn > 0, "span=0 or less: nicht moeglich.");
    u_Assert(spn <= NBIN_HISTMAP && H->ixMin >= 0 && H->ixMin + spn <= NBIN_HISTMAP,
             "span within the 256 bins");
    H->thrMen = -1;
    H->thrPkDp = -1;
    H->thrDp1 = -1;
    if (spn <= 2) {
        H->nRun = spn - 1;
        H->ms2pk = 1.0f;
        return;
    }
    const int* v = h + H->ixMin;
    f_SigSlpDet(v, spn, &W);
    // spn - 1 <= 255 flags make at most 128 runs of each kind.
    int inc[2 * 128], dec[2 * 128];
    const int nInc = f_Bw1Int(W.rise, spn - 1, inc);
    const int nDec = f_Bw1Int(W.fall, spn - 1, dec);
    H->nRun = nInc + nDec;
    u_Assert(abs(nInc - nDec) <= 1, "abs(nInc-nDec)<=1");
    if (nInc >= 2 && nDec >= 2) {
        // Rising runs by decreasing height, the height being v at the run's
        // last flag entry (kept: thresholds of stored flecks depend on it);
        // the stable sort lets the earlier of equal runs lead.
        int hgt[128], ord[128];
        for (int k = 0; k < nInc; ++k) {
            hgt[k] = v[inc[2 * k + 1]];
            ord[k] = k;
        }
        f_SortDesOrdI(hgt, nInc, ord);
        const int p1 = inc[2 * ord[0] + 1], p2 = inc[2 * ord[1] + 1];
        H->ms2pk = (float)abs(p1 - p2) / (float)spn;
        const int d0 = dec[0];
        H->thrPkDp = d0 + (d0 + p1) / 2;
        // The walk ends after the last falling run at the latest.
        int k = 0;
        while (k < nDec && dec[2 * k + 1] < H->men) ++k;
        if (k >= 1) H->thrMen = dec[2 * (k - 1) + 1] + 1;
        H->thrDp1 = dec[1] + 1;
    } else {
        H->ms2pk = 0.0f;
    }
    if (bDISP >= 7) {
        if (bDISP >= 8) {
            printf("\n");
            DispArrInt(v, spn, "Hst");
        }
        printf(" nDec/Up %2d %2d [spn %3d, amp %4d] ", nDec, nInc, spn, H->amp);
    }
    if (bDISP >= 6) printf("\n");
}

void f_HistRGB(const uint8_t* img, int n, int hR[NBIN_HISTMAP], int hG[NBIN_HISTMAP],
               int hB[NBIN_HISTMAP]) {
    memset(hR, 0, NBIN_HISTMAP * sizeof(int));
    memset(hG, 0, NBIN_HISTMAP * sizeof(int));
    memset(hB, 0, NBIN_HISTMAP * sizeof(int));
    for (int i = 0; i < n; ++i) {
        hR[img[3 * (size_t)i]]++;
        hG[img[3 * (size_t)i + 1]]++;
        hB[img[3 * (size_t)i + 2]]++;
    }
}

void HISTrgb(const uint8_t* img, int n, histMapRGB* R) {
    f_HistRGB(img, n, R->hR, R->hG, R->hB);
    int* h[3] = {R->hR, R->hG, R->hB};
    histChar1* C[3] = {&R->cR, &R->cG, &R->cB};
    int rise[NBIN_HISTMAP], fall[NBIN_HISTMAP];
    wkbSigAly W;
    ms_SigAlyWkb(&W, rise, fall);
    for (int c = 0; c < 3; ++c) {
        f_HistMapMen(h[c], n, &C[c]->men);
        f_HistChar(h[c], n, C[c]);
        f_HistPeaks(h[c], C[c], W);
    }
}

// ---------------------------------------------------------------- printers

void DispHistMapU(const int h[NBIN_HISTMAP]) {
    for (int i = 0; i < NBIN_HISTMAP; ++i) {
        printf("%4d ", h[i]);
        if ((i + 1) % 20 == 0) printf("\n");
    }
    printf("\n");
}

void DispHistMapStat(histChar1 H) {
    printf("ixMin-Max %3d-%3d\n", H.ixMin, H.ixMax);
    printf("hig %5d  @ix= %3d\n", H.hig, H.ixHig);
    printf("low %5d  @ix= %3d\n", H.low, H.ixLow);
    printf("amp %5d   spn %3d\n", H.amp, H.spn);
}

void DispHistMapStat1line(histChar1 H) {
    printf("ixMin-Max %3d-%3d ", H.ixMin, H.ixMax);
    printf("low-hig %3d-%5d (@ix %3d-%3d) ", H.low, H.hig, H.ixLow, H.ixHig);
    printf("amp %5d   spn %3d  pkn %1.3f  (#val %5d)\n", H.amp, H.spn, H.pkn, H.nVal);
}

// ---------------------------------------------------------------- files

void w_HistMap(const int* h, int nBin, histChar1 H, FILE* f) {
    u_Check(nBin >= 0, "w_HistMap: nBin %d below 0\n", nBin);
    w_Raw(f, "w_HistMap", h, sizeof(int), (size_t)nBin);
    const int tail[6] = {H.men, H.thrPkDp, H.thrMen, H.thrDp1, H.ixHig, H.ixLow};
    for (int v : tail) w_I32(f, "w_HistMap", v);
}

namespace {

FILE* u_HistOpen(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file %s not openable.\n", path);
    return f;
}

}  // namespace

void s_HistMap(const int h[NBIN_HISTMAP], histChar1 H, const char* path) {
    if (bDISPsave >= 1) printf("s_HistMap %s", path);
    FILE* f = u_HistOpen(path);
    w_HistMap(h, NBIN_HISTMAP, H, f);
    fclose_chk(f, "s_HistMap");
    if (bDISPsave >= 1) printf(".\n");
}

void s_HistRGB(const histMapRGB& R, const char* path) {
    if (bDISPsave >= 1) printf("s_HistRGB %s", path);
    FILE* f = u_HistOpen(path);
    w_HistMap(R.hR, NBIN_HISTMAP, R.cR, f);
    w_HistMap(R.hG, NBIN_HISTMAP, R.cG, f);
    w_HistMap(R.hB, NBIN_HISTMAP, R.cB, f);
    fclose_chk(f, "s_HistRGB");
    if (bDISPsave >= 1) printf(".\n");
}
