/*
 * Computes the appearance and contrast of each boundary on one level. f_BonAppc and f_BonCtrRng
 * walk each boundary's pixel chain (Npx[k] pixels from Anf[k] in Pix.R/Pix.C), average sampled
 * image values and store one byte per boundary. f_BonCtrAly and f_BonGryVby then derive level
 * statistics from those arrays, using the means the first pair left in Ctr.men and Gry.men.
 * f_BonAppcTop compares each fleck's stored colour with its boundary grey, depth by depth.
 * f_BonCtrThres reduces the contrast statistics to one threshold byte.
 */
#include "B_BON/Proc/BonAppc.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Sampling step along a boundary of n pixels.
int SampleStep(int n) { return n < 10 ? 1 : n < 30 ? 2 : 3; }

// Grey of a colour: float weighted sum truncated (kept: 0.299 here, not 0.2989).
int GreyOf(float r, float g, float b) { return (int)(0.299f * r + 0.587f * g + 0.114f * b); }

}  // namespace

// Boundaries must lie back to back in the pixel store: af is the running sum of the earlier Npx
// and must equal Anf[k]. Example: a boundary of 25 pixels has step 2, so i runs 0, 2, .., 24 and j
// ends at 13; each channel sum is then divided by 13.
void f_BonAppc(uint8_t* rgb, const int* sz, bonDet* B) {
    if (bDISP > 3) printf("f_BonAppc\t[nBon %4d  szH %d]", B->nBon, sz[1]);
    const int cols = sz[1];
    int af = 0;
    long sumGry = 0;
    for (int k = 0; k < B->nBon; ++k) {
        u_Assert(af == B->Anf[k], "af==Anf[i]");
        int n = B->Npx[k], e = SampleStep(n);
        long sR = 0, sG = 0, sB = 0;
        int j = 0;
        for (int i = 0; i < n; i += e, ++j) {
            size_t p = 3 * ((size_t)B->Pix.R[af + i] * cols + B->Pix.C[af + i]);
            sR += rgb[p];
            sG += rgb[p + 1];
            sB += rgb[p + 2];
        }
        if (j > 0) {
            B->Rgb.R[k] = (uint8_t)(sR / j);
            B->Rgb.G[k] = (uint8_t)(sG / j);
            B->Rgb.B[k] = (uint8_t)(sB / j);
            // Grey is weighted on the channel sums, not on the averaged bytes, and divided by j
            // only after truncation. Example: sums 1300, 2600, 390 give (int)(388.7 + 1526.2 +
            // 44.46) = 1959, and 1959 / 13 = 150.
            B->GryBon[k] = (uint8_t)(GreyOf((float)sR, (float)sG, (float)sB) / j);
        }
        sumGry += B->GryBon[k];
        af += n;
    }
    // The test also covers nBon 0, where the loop leaves sumGry at 0 and the division by nBon is
    // skipped.
    B->Gry.men = (uint8_t)(sumGry >= 1 ? sumGry / B->nBon : 0);
    B->Rgb.nEnt = B->nBon;
    if (bDISP > 3) printf(" Gry.men %d.\n", B->Gry.men);
}

// Depth dth's boundaries are the contiguous range BgDth[dth] .. BgDth[dth+1]-1, so BgDth needs
// dth+2 set entries. Each boundary's IxCC[k] picks its fleck's three colour bytes in C.BytCC.
void f_BonAppcTop(uint8_t*, cocoDet C, bonDet* B, int dth) {
    u_Check(dth >= 0 && dth < 5, "f_BonAppcTop: depth %d outside 0..4\n", dth);
    int b0 = B->BgDth[dth], n = B->BgDth[dth + 1] - b0;
    if (bDISP > 3)
        printf("f_BonAppcTop\t[nBonDth %4d  bgDth %3d szH %d]\n", n, b0, B->szM[1]);
    for (int k = b0; k < b0 + n; ++k) {
        u_Assert(B->Dth[k] == dth, "depth incorrect somehow");
        const uint8_t* rgb = C.BytCC + 3 * (size_t)B->IxCC[k];
        int v = GreyOf(rgb[0], rgb[1], rgb[2]);
        // Fleck grey minus boundary grey, using GryBon from f_BonAppc. Example: fleck grey 120
        // against boundary grey 150 stores -30, negative when the boundary is brighter.
        B->GryDifTop[k] = (float)(v - B->GryBon[k]);
    }
    if (bDISP > 3) printf(" Gry.men %d.\n", B->Gry.men);
}

// Same sampling as f_BonAppc, but on a one-byte map indexed row x cols + col, and each chain start
// is read from Anf[k]. A boundary with no samples counts as contrast 0 in the min, mean and max.
// With nBon 0, min stays 255 and max stays 0.
void f_BonCtrRng(uint8_t* ctr, const int* sz, bonDet* B) {
    if (bDISP > 3) printf("f_BonCtrRng \t[nBon %4d  szH %d]", B->nBon, sz[1]);
    const int cols = sz[1];
    int mn = 255, mx = 0;
    long sum = 0;
    for (int k = 0; k < B->nBon; ++k) {
        int af = B->Anf[k], n = B->Npx[k], e = SampleStep(n);
        long s = 0;
        int j = 0;
        for (int i = 0; i < n; i += e, ++j)
            s += ctr[(size_t)B->Pix.R[af + i] * cols + B->Pix.C[af + i]];
        int c = j > 0 ? (int)(s / j) : 0;
        B->CtrBon[k] = (uint8_t)c;
        if (c < mn) mn = c;
        if (c > mx) mx = c;
        sum += c;
    }
    B->Ctr.men = (uint8_t)(sum > 0 ? sum / B->nBon : 0);
    B->Ctr.min = (uint8_t)mn;
    B->Ctr.max = (uint8_t)mx;
    B->bCtr = 1;
    if (bDISP > 3) DispAttVbyUmmm(B->Ctr, "Ctr");
}

// Ctr.dev is the population standard deviation of CtrBon around Ctr.men, truncated. The threshold
// is the mean less half that deviation while the result stays above half the deviation. Example:
// men 40, s 12.3 give round(33.85) = 34. Example: men 5, s 14 take the else branch, round(2.5) =
// 3.
void f_BonCtrAly(bonDet* B) {
    if (B->nBon <= 1) {
        B->Ctr.dev = 0;
        B->Ctr.low = 0;
        return;
    }
    if (bDISP > 3) printf("f_BonCtrAly \t[%4d bons]", B->nBon);
    long S = 0;
    for (int k = 0; k < B->nBon; ++k) {
        long d = (long)B->Ctr.men - B->CtrBon[k];
        S += d * d;
    }
    float s = sqrtf((float)S / (float)B->nBon);
    float c = (float)B->Ctr.men;
    int low;
    if (c > s / 2) {
        low = (int)roundf(c - s / 2);
    } else {
        low = (int)roundf(c / 2);
        if (low < 2) low = 2;  // the floor applies only here
    }
    B->Ctr.low = (uint8_t)low;
    B->Ctr.dev = (uint8_t)(int)s;
    if (bDISP > 3) printf(" menCtr %3d += %2d. lowCtr %d.\n", B->Ctr.men, B->Ctr.dev, B->Ctr.low);
}

// Strict comparisons keep the first k on ties for ixMn and ixMx. With at most one boundary, only
// dev is written, and min, max and both indices keep their earlier values.
void f_BonGryVby(bonDet* B) {
    if (B->nBon <= 1) {
        B->Gry.dev = 0;
        return;
    }
    if (bDISP > 3) printf("f_BonGryVby \t[%4d bons]", B->nBon);
    int mn = 255, mx = 0;
    long S = 0;
    for (int k = 0; k < B->nBon; ++k) {
        int g = B->GryBon[k];
        if (g < mn) {
            mn = g;
            B->Gry.ixMn = k;
        }
        if (g > mx) {
            mx = g;
            B->Gry.ixMx = k;
        }
        long d = (long)B->Gry.men - g;
        S += d * d;
    }
    // Kept: an integer quotient under a double root.
    B->Gry.dev = (uint8_t)(int)sqrt((double)(S / B->nBon));
    B->Gry.min = (uint8_t)mn;
    B->Gry.max = (uint8_t)mx;
    if (bDISP > 3)
        printf(" %3d_%3d <%d> %3d_%3d\n", B->Gry.min, B->Gry.men - B->Gry.dev, B->Gry.men,
               B->Gry.men + B->Gry.dev, B->Gry.max);
}

// B is taken by value and only its Ctr fields are read. Example: men 40 and min 15 give
// round(27.5) = 28.
void f_BonCtrThres(bonDet B, uint8_t* thr) {
    *thr = (uint8_t)(int)roundf(((float)B.Ctr.men + (float)B.Ctr.min) / 2);
}
