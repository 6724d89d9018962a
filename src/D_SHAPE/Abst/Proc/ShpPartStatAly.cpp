/*
 * Turns length histograms into biases for f_ShpPartStat: coarse 4-axis and fine 12-bin straight
 * orientation, the straight length spectrum, a polygon test on sorted straight lengths, and arc
 * curvature and direction histograms. Most follow one pattern. f_SortDesOrdF sorts the histogram
 * descending and reports each entry's original bin; dominance is 1 - second / first, written to
 * the field of the winning bin. Sorting happens in place, so a caller that keeps the histogram
 * afterwards sees it in descending order.
 */
#include "D_SHAPE/Abst/Proc/ShpPartStatAly.h"

#include <cmath>
#include <cstdlib>

#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "MathAlg/Sort/SortAnf.h"

namespace {

// Position of the smallest of the n - 1 neighbour differences v[i+1] - v[i],
// the first on ties.
int u_IxLargestDrop(const float* v, int n) {
    // Needs n >= 2. Descending {5, 4, 1, 1} has differences -1, -3, 0, so it returns 1.
    int ix = 0;
    float best = v[1] - v[0];
    for (int i = 1; i < n - 1; ++i) {
        const float d = v[i + 1] - v[i];
        if (d < best) {
            best = d;
            ix = i;
        }
    }
    return ix;
}

}  // namespace

// ---------------------------------------------------------------- straights

void f_ShpStrCors(float* gram4, oriBiases* O, int nsStr) {
    (void)nsStr;
    int a[4];
    f_SortDesOrdF(gram4, 4, a);
    const float g0 = gram4[0], g1 = gram4[1], g2 = gram4[2], g3 = gram4[3];
    // Only one axis has length, so it gets full bias and the other slots stay untouched.
    if (g1 == 0) {
        O->bias[a[0]] = 1;
        return;
    }
    const float s01 = g0 + g1, s23 = g2 + g3;
    // bias[10] is set only when all four axes carry length, bias[9] when at least three do.
    if (g3 > 0) O->bias[10] = (1 - (g0 - g3) / (s01 + s23)) * (g3 / g0);
    if (g2 > 0) O->bias[9] = (g2 / g0) * (1 - g3 / g2);
    // gram4 sorted as {6, 3, 1, 0} gives dom = 0.5 and pair = (1 - 1/9) * (1 - 1/3) ≈ 0.59.
    const float dom = 1 - g1 / g0;
    const float pair = (1 - s23 / s01) * (1 - g2 / g1);
    switch (a[0]) {
    case 0:
        O->bias[0] = dom;
        // The pair slot depends on which axis came second: for axis 0, axis 2 second selects
        // bias[4], any other selects bias[6].
        O->bias[a[1] == 2 ? 4 : 6] = pair;
        break;
    case 2:
        O->bias[2] = dom;
        O->bias[a[1] == 0 ? 4 : 7] = pair;
        break;
    case 1:
        O->bias[1] = dom;
        O->bias[a[1] == 3 ? 5 : 8] = pair;
        break;
    default:
        O->bias[3] = dom;
        O->bias[a[1] == 1 ? 5 : 8] = pair;
        break;
    }
}

void f_ShpStrFine(float* gram12, shpStrFine* F) {
    int b[12];
    // g is now sorted descending and b holds each entry's original bin; dom12 is the bin of the
    // most length.
    f_SortDesOrdF(gram12, 12, b);
    const float* g = gram12;
    const float T = F->lenTot;
    F->dom12 = (uint8_t)b[0];
    const int x = u_IxLargestDrop(g, 12);
    F->ixDrop = (uint8_t)x;
    int n = 12;
    // n is the count of occupied bins: after sorting, every bin past the first zero is zero.
    for (int i = 1; i < 12; ++i)
        if (g[i] == 0) {
            n = i;
            break;
        }
    float* v = F->v;
    const float dom = 1 - g[1] / g[0];
    const float sec = n > 1 ? 1 - g[2] / g[1] : 0.0f;
    const float pair = (1 - (g[2] + g[3]) / (g[0] + g[1])) * sec;
    // Nil is set only with more than four occupied bins.
    if (n > 4) v[SSF_Nil] = 1 - (g[0] - g[5]) / T;
    int gap1 = 0, gap2 = 0;
    if (n > 1) {
        // The bin distance is folded by 6: bins 1 and 11 give 10, then 4, so Agx = 4/6.
        gap1 = abs(b[0] - b[1]);
        if (gap1 > 6) gap1 -= 6;
        v[SSF_Agx] = (float)gap1 / 6;
    }
    if (n > 2) {
        gap2 = abs(b[1] - b[2]);
        if (gap2 > 6) gap2 -= 6;
    }
    F->gap1 = gap1;
    F->gap2 = gap2;
    // Uni only when at most two bins are occupied and they are equal or neighbours.
    if (n <= 2 && gap1 <= 1) v[SSF_Uni] = dom;
    // The position of the steepest drop in the sorted histogram decides which of Cvg, Dul, Dre,
    // Vir or Fnf is set.
    if (x == 1) {
        if (gap1 == 1 || gap1 == 2)
            v[SSF_Cvg] = (g[1] / g[0]) * (g[0] + g[1] + g[2]) / T;
        else
            v[SSF_Dul] = sec;
    } else if (x == 2 && gap1 > 0) {
        v[SSF_Dre] = 1 - g[3] / g[2];
    } else if (x == 3 && gap1 > 0) {
        v[SSF_Vir] = 1 - g[4] / g[3];
    } else if (x == 4 && gap1 > 0) {
        v[SSF_Fnf] = 1 - g[5] / g[4];
    }
    // The dominant bin picks the field; mirrored bins share one field, e.g. 1 and 11 both set Vti.
    switch (b[0]) {
    case 0:
        v[SSF_Vrt] = dom;
        if (b[1] == 6) v[SSF_Axi] = pair;
        break;
    case 1:
    case 11:
        v[SSF_Vti] = dom;
        break;
    case 2:
    case 10:
        v[SSF_Vob] = dom;
        break;
    case 6:
        v[SSF_Hor] = dom;
        if (b[1] == 0) v[SSF_Axi] = pair;
        break;
    case 5:
    case 7:
        v[SSF_Hti] = dom;
        break;
    case 4:
    case 8:
        v[SSF_Hob] = dom;
        break;
    case 3:
        v[SSF_Dg2] = dom;
        break;
    default:  // 9
        v[SSF_Dg1] = dom;
        break;
    }
}

void f_ShpStrLenSpek(const float* lenSorted, wkbSHPaly* W) {
    const float P = W->Peri;
    float h[10], edge[10];
    // Target lengths are P/2 down to P/11, with bin edges at their midpoints: P = 120 gives 60,
    // 40, 30 and edges 50, 35.
    for (int i = 0; i < 10; ++i) h[i] = P / (float)(i + 2);
    for (int j = 0; j < 9; ++j) edge[j] = (h[j] + h[j + 1]) / 2;
    edge[9] = 0;
    for (int j = 0; j < 10; ++j) W->SpekLen[j] = 0;
    // The last, shortest sorted length is not counted; each other length counts in the first bin
    // whose edge it exceeds, so edge[9] = 0 catches any positive length.
    for (int i = 0; i < W->nsStr - 1; ++i) {
        for (int j = 0; j < 10; ++j)
            if (lenSorted[i] > edge[j]) {
                ++W->SpekLen[j];
                break;
            }
    }
}

void f_ShpStrPlyg(const wkbSHPaly& W, const float* lenSorted, shpStrFine* F) {
    u_Assert(W.nsStr >= 3, "f_ShpStrPlyg: less than 3 strements.");
    const float P = W.Peri, T = F->lenTot;
    const float e = lenSorted[0] + lenSorted[1] + lenSorted[2];
    const float d = e / T;
    // Dre needs a longest straight under a third of the perimeter and the three longest holding
    // over half the straight length: d = 0.8 gives 0.6.
    if (lenSorted[0] < P / 3 && d > 0.5f) F->v[SSF_Dre] = (d - 0.5f) / 0.5f;
    // Vir needs at least four straights and a longest between 0.1875 P and 0.25 P.
    if (W.nsStr >= 4 && lenSorted[0] > 0.75f * P / 4 && lenSorted[0] < P / 4)
        F->v[SSF_Vir] = (e + lenSorted[3]) / T;
}

// ---------------------------------------------------------------- arcs

float f_ShpArcGram(const wkbSHPaly& W, const int* dirCodes, float* gramKrv, float* gramDir) {
    float tot = 0;
    // This shape's arc curvatures start at bgArc in the shared arc attributes.
    const float* Krv = W.AArc->Geo.Krv + W.bgArc;
    for (int i = 0; i < W.nsArc; ++i) {
        const float e = W.Arc.Len[i];
        const float K = Krv[i];
        tot += e;
        if (K > 0.1f) {
            // K = 0.5 falls in class 3; K at or below 0.1 adds to no class, though its length
            // still counts in tot.
            const int c = K < 0.2f ? 0 : K < 0.3f ? 1 : K < 0.45f ? 2 : K < 0.8f ? 3 : 4;
            gramKrv[c] += e;
        }
        // Only arcs of medium curvature (0.3 to 0.9) with a valid code add to the direction
        // histogram.
        if (K > 0.3f && K < 0.9f && dirCodes[i] >= 0) gramDir[dirCodes[i]] += e;
    }
    return tot;
}

void f_ShpArcKrv(float* gramKrv, float* srt, shpKrvBis1* K) {
    float sum = 0;
    for (int c = 0; c < SHPNKRV; ++c) sum += gramKrv[c];
    // gramKrv becomes shares of the classified arc length, which the caller stores as ShrKrv.
    for (int c = 0; c < SHPNKRV; ++c) gramKrv[c] /= sum;
    int o[SHPNKRV];
    for (int c = 0; c < SHPNKRV; ++c) srt[c] = gramKrv[c];
    f_SortDesOrdF(srt, SHPNKRV, o);
    const float d = 1 - srt[1] / srt[0];
    // Only the field of the winning class receives the dominance; the others keep their values.
    float* const slot[SHPNKRV] = {&K->Obt, &K->Bi2, &K->Bi3, &K->Bi4, &K->Acu};
    *slot[o[0]] = d;
}

void f_ShpArcDir(float* q, shpDirBis1* D) {
    int o[8];
    f_SortDesOrdF(q, 8, o);
    float sum = 0;
    for (int i = 0; i < 8; ++i) sum += q[i];
    // Spread is computed only when all eight directions carry length.
    D->Spd = q[7] > 0 ? 1 - (q[0] - q[7]) / sum : 0.0f;
    // With no direction length at all, ixDrop is 255.
    const int drop = q[0] == 0 ? -1 : u_IxLargestDrop(q, 8);
    D->ixDrop = (uint8_t)(drop < 0 ? 255 : drop);
    const float d = 1 - q[1] / q[0];
    // Only the even codes 0, 2, 4 and 6 set a field; a dominant odd code leaves all four
    // unchanged.
    switch (o[0]) {
    case 0:
        D->Rit = d;
        break;
    case 2:
        D->Upp = d;
        break;
    case 4:
        D->Lef = d;
        break;
    case 6:
        D->Dow = d;
        break;
    default:
        break;
    }
}
