/*
 * Computes the part statistics of one shape and writes them into row nShp of the attShp record.
 * f_ShpPartStat orders arc and straight lengths with u_SegOrder, builds curvature and direction
 * histograms when there are three or more arcs, and derives straight-orientation biases along one
 * of three paths (one, two, or three and more straights). It then adds the dominance of the
 * longest segment, long-segment counts from u_NumLong and pointedness, and copies them all into
 * row k. f_ShpGeoSimp then reads the straight order left in W->Str to rate the ribbon formed by
 * the two longest straights. Scratch arrays come from W's work columns WkF[0], WkF[1], WkI[0] and
 * WkI[1].
 */
#include "D_SHAPE/Abst/Proc/ShpPartStat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "D_SHAPE/Abst/Proc/ShpPartStatAly.h"
#include "D_SHAPE/Abst/Util/ShpUtil.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

namespace {

// Total, order and longest of the n lengths of one segment kind; srt receives
// the lengths sorted descending. Of two equal lengths the second counts as the
// longest; from three on the sort is stable, so the first of equals leads.
float u_SegOrder(bufShpSegTyp* B, int n, float* srt) {
    float tot = 0;
    // With a single segment, Olen[1] = -1 marks that there is no second, so ox2 below becomes -1.
    if (n == 1) {
        tot = B->Len[0];
        srt[0] = tot;
        B->Olen[0] = 0;
        B->Olen[1] = -1;
    } else if (n == 2) {
        tot = B->Len[0] + B->Len[1];
        const bool firstLonger = B->Len[0] > B->Len[1];
        B->Olen[0] = firstLonger ? 0 : 1;
        B->Olen[1] = firstLonger ? 1 : 0;
        srt[0] = B->Len[B->Olen[0]];
        srt[1] = B->Len[B->Olen[1]];
    } else {
        for (int i = 0; i < n; ++i) {
            srt[i] = B->Len[i];
            tot += B->Len[i];
        }
        // f_SortDesOrdF sorts srt in place and fills Olen with the original index of each sorted
        // entry.
        f_SortDesOrdF(srt, n, B->Olen);
    }
    B->ox1 = B->Olen[0];
    B->ox2 = B->Olen[1];
    B->longest = srt[0];
    return tot;
}

// Long segments: at least half the shape's longest (strictly more with one or
// two segments).
int u_NumLong(const float* srt, int n, float half) {
    // srt {10, 6} with half 5 gives 2; srt {10, 5} gives 1, because the test is strict here.
    if (n == 1) return srt[0] > half ? 1 : 0;
    if (n == 2) return srt[1] > half ? 2 : srt[0] > half ? 1 : 0;
    int c = 0;
    while (c < n && srt[c] >= half) ++c;
    return c;
}

// Long counts are stored as bytes, so counts above 255 are clamped to 255.
uint8_t u_Sat8(int v) { return (uint8_t)std::min(v, 255); }

}  // namespace

void f_ShpPartStat(wkbSHPaly* W, attShp* A) {
    const int nA = W->nsArc, nS = W->nsStr;
    u_Assert(nA + nS >= 1, "f_ShpPartStat: must have at least one segment");
    // nsMax is the larger of the arc and straight counts.
    W->nsMax = std::max(nA, nS);
    const int k = A->nShp;
    if (bDISP > 4) printf("f_ShpPartStat\t[cShp=%3d, %3d %3d]:\n", k, nA, nS);
    const float P = W->Peri;

    float totArc = 0, totStr = 0, lonArc = 0, lonStr = 0;
    // Zero defaults mean the row gets zeros for a segment kind that is absent.
    float Do1A = 0, Do1S = 0, LowS = 0;
    // A row stays -1 unless its kind has exactly one segment.
    int rowArc1 = -1, rowStr1 = -1;
    float* srtArc = W->WkF[0];
    float* srtStr = W->WkF[1];
    oriBiases bis;
    shpStrFine fin;
    shpKrvBis1 krv;
    shpDirBis1 dir;
    float shrKrv[SHPNKRV] = {}, shrDir[SHPNDIR] = {};

    // Arcs.
    if (nA >= 1) {
        totArc = u_SegOrder(&W->Arc, nA, srtArc);
        lonArc = W->Arc.longest;
        // R holds row coordinates (the same column u_Close passes to the proximity routine), so
        // this is the row of the only arc.
        if (nA == 1) rowArc1 = (int)W->Arc.R[0];
        if (nA >= 3) {
            int* code = W->WkI[0];
            // Quantized direction codes may be negative; f_ShpArcGram skips those.
            f_Dir2Qnt8(W->DirArc + W->bgArc, nA, code);
            float gramKrv[SHPNKRV] = {}, srtKrv[SHPNKRV];
            // totArc is recomputed as the plain sum of arc lengths; shrDir collects the length per
            // direction code.
            totArc = f_ShpArcGram(*W, code, gramKrv, shrDir);
            // Direction lengths become shares of the total arc length; shrKrv copies gramKrv after
            // f_ShpArcKrv has normalized it to shares.
            f_DivFip(shrDir, SHPNDIR, totArc);
            f_ShpArcKrv(gramKrv, srtKrv, &krv);
            for (int c = 0; c < SHPNKRV; ++c) shrKrv[c] = gramKrv[c];
            f_ShpArcDir(shrDir, &dir);
            W->ixDrop = dir.ixDrop;
        }
        // Share of the perimeter taken by the longest arc: 30 / 120 = 0.25.
        Do1A = lonArc / P;
    }

    // Straights.
    if (nS >= 1) {
        totStr = u_SegOrder(&W->Str, nS, srtStr);
        lonStr = W->Str.longest;
        const float* ori = W->OriStr + W->bgStr;
        if (nS == 1) {
            rowStr1 = (int)W->Str.R[0];
            // A single straight puts full bias 1 on its own axis.
            bis.bias[f_OriToAxi1(ori[0])] = 1;
        } else if (nS == 2) {
            int ax[2];
            f_OriToAxi(ori, 2, ax);
            float gram4[4] = {};
            // With two straights, each length is added to its axis in a 4-axis histogram.
            gram4[ax[0]] += W->Str.Len[0];
            gram4[ax[1]] += W->Str.Len[1];
            f_ShpStrCors(gram4, &bis, 2);
        } else {
            fin.lenTot = totStr;
            f_ShpStrLenSpek(srtStr, W);
            int* bin = W->WkI[1];
            // Bins are preset to -1 so that orientations f_OriToQnt12 leaves unbinned are
            // recognized below.
            for (int i = 0; i < nS; ++i) bin[i] = -1;
            f_OriToQnt12(ori, nS, 0, bin);
            // An orientation without a bin (not a number) adds to no bin.
            float gram12[12] = {}, gram4[4];
            for (int i = 0; i < nS; ++i)
                if (bin[i] >= 0) gram12[bin[i]] += W->Str.Len[i];
            f_OriGram12ToAx(gram12, gram4);
            f_ShpStrFine(gram12, &fin);
            if (bDISP > 2) DispShpGori12(gram12, fin, "");
            f_ShpStrCors(gram4, &bis, nS);
        }
        // c is 1 when the longest straight is half the perimeter. Above 0.4 the straight's Geo.Str
        // value is scaled: c = 0.55 and S = 0.7 give 0.7 * 0.5 / 0.7 = 0.5.
        const float c = 2 * lonStr / P;
        if (c > 0.4f) {
            // The longest straight sits at row bgStr + ox1 of the straight attributes.
            const float S = W->AStr->Geo.Str[W->bgStr + W->Str.ox1];
            Do1S = S * ((c - 0.4f) / (0.7f - 0.4f)) / 0.7f;
        } else {
            // A short longest straight gives LowS = 1 - c: c = 0.3 gives 0.7.
            LowS = 1 - c;
        }
    }

    // Long segments and pointedness, only with both kinds.
    W->Arc.nLon = W->Str.nLon = 0;
    // Reset so that a shape with only one kind of segment stores zero long counts and LenMax.
    W->LenMax = 0;
    float Sptz = 0;
    if (nA >= 1 && nS >= 1) {
        W->LenMax = std::max(lonArc, lonStr);
        const float half = 0.5f * W->LenMax;
        const int hHalf = W->Hgt / 2;
        // A box of height below 2 has no half height to measure against.
        if (W->Asp > 0.5f && rowArc1 < rowStr1 && hHalf > 0)
            Sptz = (float)(rowStr1 - rowArc1) / (float)hHalf;
        W->Arc.nLon = u_NumLong(srtArc, nA, half);
        if (bDISP > 6) {
            DispArrFlt(srtArc, nA, "\tLenArc ");
            printf("\t arc lon=%d / %d\n", W->Arc.nLon, nA);
        }
        W->Str.nLon = u_NumLong(srtStr, nS, half);
        if (bDISP > 6) {
            DispArrFlt(srtStr, nS, "\tLenStr ");
            printf("\t str longest=%d / %d [hlfLonst %1.3f]\n", W->Str.nLon, nS, half);
        }
    }
    if (bDISP > 3)
        printf(" peri %7.2f  sLeA %8.2f  sLeS %8.2f  (nsArc/Str %3d/%3d)", P, totArc, totStr, nA,
               nS);

    // Shares of the perimeter held by all arcs and by all straights.
    const float AntA = totArc / P, AntS = totStr / P;
    W->LenMenArc = nA > 0 ? totArc / (float)nA : 0.0f;
    W->LenMenStr = nS > 0 ? totStr / (float)nS : 0.0f;
    // Straight share against a third of the arc share: AntA 0.6 and AntS 0.4 give 0.4 / 0.2 = 2.
    // Without arcs it is 1 if there are straights, else 0.
    const float BisS = AntA > 0 ? AntS / (AntA / 3) : AntS > 0 ? 1.0f : 0.0f;

    // Row k.
    A->NlonArc[k] = u_Sat8(W->Arc.nLon);
    A->NlonStr[k] = u_Sat8(W->Str.nLon);
    A->Basic.F[BAS_AntA][k] = AntA;
    A->Basic.F[BAS_AntS][k] = AntS;
    A->Basic.F[BAS_BisS][k] = BisS;
    A->Basic.F[BAS_Do1A][k] = Do1A;
    A->Basic.F[BAS_Do1S][k] = Do1S;
    A->Basic.F[BAS_LowS][k] = LowS;
    // Maps bias slots to StrOri columns: column 1 takes bias[2], column 2 bias[3], column 3
    // bias[1]; the others keep their index.
    static const int sorSrc[SOR_N] = {0, 2, 3, 1, 4, 5, 6, 7, 8, 9, 10};
    for (int c = 0; c < SOR_N; ++c) A->Scors.F[c][k] = bis.bias[sorSrc[c]];
    static const int sfnSrc[SFN_N] = {SSF_Vrt, SSF_Hor, SSF_Vti, SSF_Hti, SSF_Vob, SSF_Hob,
                                      SSF_Dg2, SSF_Dg1, SSF_Axi, SSF_Uni, SSF_Dul, SSF_Cvg,
                                      SSF_Agx, SSF_Ori, SSF_Nil, SSF_Dre, SSF_Vir, SSF_Fnf};
    for (int c = 0; c < SFN_N; ++c) A->Sfine.F[c][k] = fin.v[sfnSrc[c]];
    A->DomOri12[k] = fin.dom12;
    A->ArcKrv.F[AKR_Obt][k] = krv.Obt;
    A->ArcKrv.F[AKR_Bi2][k] = krv.Bi2;
    A->ArcKrv.F[AKR_Bi3][k] = krv.Bi3;
    A->ArcKrv.F[AKR_Bi4][k] = krv.Bi4;
    A->ArcKrv.F[AKR_Acu][k] = krv.Acu;
    A->ArcDir.F[ADR_Upp][k] = dir.Upp;
    A->ArcDir.F[ADR_Lef][k] = dir.Lef;
    A->ArcDir.F[ADR_Dow][k] = dir.Dow;
    A->ArcDir.F[ADR_Rit][k] = dir.Rit;
    A->ArcDir.F[ADR_Axi][k] = dir.Axi;
    A->ArcDir.F[ADR_Dig][k] = dir.Dig;
    A->ArcDir.F[ADR_Spd][k] = dir.Spd;
    // ShrKrv and ShrDir are flat, with SHPNKRV or SHPNDIR entries per row; the size_t cast keeps
    // the offset out of int arithmetic.
    for (int c = 0; c < SHPNKRV; ++c) A->ShrKrv[SHPNKRV * (size_t)k + c] = shrKrv[c];
    for (int c = 0; c < SHPNDIR; ++c) A->ShrDir[SHPNDIR * (size_t)k + c] = shrDir[c];
    A->GeoPmv.F[GPM_Sptz][k] = Sptz;
    // Star and Zzag are fixed at 0 and 8 here.
    A->GeoPmv.F[GPM_Star][k] = 0;
    A->GeoPmv.F[GPM_Zzag][k] = 8;
    if (bDISP > 3) printf("\n");
}

void f_ShpGeoSimp(wkbSHPaly* W, shpGeoHol* G) {
    // With fewer than two straights, G keeps the caller's presets.
    if (W->nsStr < 2) return;
    const bufShpSegTyp& S = W->Str;
    const int ox1 = S.Olen[0], ox2 = S.Olen[1];
    // Olen and ox come from u_SegOrder, so f_ShpPartStat must already have run on this W.
    u_Assert(ox1 == S.ox1, "ox1==zWkb->Str.ox1");
    u_Assert(ox2 == S.ox2, "ox2==zWkb->Str.ox2");
    const int r1 = W->bgStr + ox1, r2 = W->bgStr + ox2;
    const float o1 = W->OriStr[r1], o2 = W->OriStr[r2];
    const float s1 = W->AStr->Smo[r1], s2 = W->AStr->Smo[r2];
    const float t1 = W->AStr->Geo.Str[r1], t2 = W->AStr->Geo.Str[r2];
    G->v[2] = (S.Len[ox1] + S.Len[ox2]) / W->Peri;
    G->v[3] = f_AngDiffOri(o1, o2);
    // A ribbon needs near-parallel straights (difference below 0.33), both with Smo above 0.33 and
    // Geo.Str above 0.2; a difference of 0.1 gives 1 - 0.2 = 0.8.
    if (G->v[3] < 0.33f && G->v[2] > 0 && s1 > 0.33f && s2 > 0.33f && t1 > 0.2f && t2 > 0.2f) {
        G->v[0] = 1 - 2 * G->v[3];
        f_AngItsOri(o1, o2, &G->v[1]);
    }
    if (bDISP > 7) printf(" rib %7.2f", G->v[0]);
    if (bDISP > 3) printf("\n");
}
