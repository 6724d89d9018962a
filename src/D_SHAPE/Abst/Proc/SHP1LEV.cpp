/*
 * Builds each level's abstract shapes from its boundaries and their partitioned curves of arcs and
 * straights, and derives index lists, boxes and summaries from them. SHPSPC runs SHP1LEV once per
 * level with a contrast threshold taken from that level, then records each level's coverage and
 * the best-covered level. SHP1LEV skips curves by pixel count, contrast, border contact, segment
 * count and smoothness. It copies each kept curve's segments into the work record W, whose columns
 * shpLevWork owns, and runs the part-statistics, radius, side, self-proximity and bulge analyzers
 * in that order, filling row k of attShp.
 */
#include "D_SHAPE/Abst/Proc/SHP1LEV.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "D_SHAPE/Abst/Proc/ShpAuto.h"
#include "D_SHAPE/Abst/Proc/ShpPartStat.h"
#include "D_SHAPE/Abst/Proc/ShpRad.h"
#include "D_SHAPE/Abst/Proc/ShpSidesAly.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// ---------------------------------------------------------------- boundary indices

void z_ShpBonIxSpcSel(spcSHP S, ixvSpc X, ixsSpc* out) {
    // Clamped so a corrupt level count cannot index past the arrays.
    const int nLev = std::min(S.nLev, NLEVS);
    int nt = 0;
    for (int l = 0; l < nLev; ++l) {
        const int n = X.Nent[l];
        ixsArr* L = &out->aIx[l];
        if (n < 0 || n > L->nAll)
            u_Stop("z_ShpBonIxSpcSel: level %d lists %d shapes, its index list holds %d\n", l, n,
                   L->nAll);
        if (n > X.aIxv[l].nAll)
            u_Stop("z_ShpBonIxSpcSel: level %d lists %d shapes, its selection holds %d\n", l, n,
                   X.aIxv[l].nAll);
        const attShp& A = S.AShp[l];
        for (int i = 0; i < n; ++i) {
            // Maps selected shape k to its boundary index through the shape's IxBon column.
            const int k = X.aIxv[l].Ix[i];
            if (k < 0 || k >= S.Nshp[l])
                u_Stop("z_ShpBonIxSpcSel: level %d: shape %d outside 0..%d\n", l, k,
                       S.Nshp[l] - 1);
            L->Ix[i] = A.IxBon[k];
        }
        L->nEnt = n;
        nt += n;
    }
    out->nLev = nLev;
    out->ntEnt = nt;
}

void z_ShpBonIxSpcAll(spcSHP S, ixsSpc* out) {
    const int nLev = std::min(S.nLev, NLEVS);
    int nt = 0;
    for (int l = 0; l < nLev; ++l) {
        const int n = S.Nshp[l];
        ixsArr* L = &out->aIx[l];
        if (n < 0 || n > L->nAll)
            u_Stop("z_ShpBonIxSpcAll: level %d holds %d shapes, its index list %d\n", l, n,
                   L->nAll);
        // Copies the whole IxBon column; an empty level copies nothing and still sets nEnt 0.
        if (n > 0) memcpy(L->Ix, S.AShp[l].IxBon, (size_t)n * sizeof(int));
        L->nEnt = n;
        nt += n;
    }
    out->nLev = nLev;
    out->ntEnt = nt;
}

// ---------------------------------------------------------------- one level

namespace {

// Work columns of one level, sized once by its segment maximum and reused
// for every shape.
struct shpLevWork {
    std::vector<float> F;
    std::vector<int> I;
    std::vector<int> Sq;
    void Attach(wkbSHPaly* W, int mx) {
        // For example, mx 40 gives 41 entries per column; an empty level still gets 2.
        const size_t m = (size_t)std::max(mx, 1) + 1;
        // Per segment kind: R, C, Len, Rad, Smo, Dir and 4 memberships (13
        // floats), Olen and Plc (2 ints); four shared float and int columns.
        F.assign(2 * 10 * m + 4 * m, 0.0f);
        I.assign(2 * 2 * m + 4 * m, 0);
        // Two m x m square blocks.
        Sq.assign(2 * m * m, 0);
        float* f = F.data();
        int* i = I.data();
        bufShpSegTyp* B[2] = {&W->Arc, &W->Str};
        // W keeps raw pointers into these vectors, so work must stay alive and unresized while W
        // is in use.
        for (bufShpSegTyp* b : B) {
            b->R = f;
            b->C = f + m;
            b->Len = f + 2 * m;
            b->Rad = f + 3 * m;
            b->Smo = f + 4 * m;
            b->Dir = f + 5 * m;
            b->Mem4 = f + 6 * m;
            // Advancing by 10m leaves Mem4 four columns.
            f += 10 * m;
            b->Olen = i;
            b->Plc = i + m;
            i += 2 * m;
        }
        // After both kinds, f and i point at the shared columns.
        for (int k = 0; k < 4; ++k) {
            W->WkF[k] = f + k * m;
            W->WkI[k] = i + k * m;
        }
        W->WkSq[0] = Sq.data();
        W->WkSq[1] = Sq.data() + m * m;
    }
};

// Sum of n values starting at bg.
float u_SumSeg(const float* v, int bg, int n) {
    float s = 0;
    for (int i = 0; i < n; ++i) s += v[bg + i];
    return s;
}

// Row of the level's arc or straight record for a side index within the
// shape; -1 stays -1, and so does a row the int16 block cannot hold.
int16_t u_SideRow(int ix, int bg) {
    // Example: ix 5 with bg 32760 gives row 32765; with bg 32765 it would be 32770 and becomes -1.
    if (ix < 0) return -1;
    const int r = ix + bg;
    return r > 32767 ? (int16_t)-1 : (int16_t)r;
}

}  // namespace

void SHP1LEV(bonDet B, attArc AArc, attStr AStr, cvpOgz O, attShp* A, prmShpChar P,
             prmShpAbst Abs) {
    const int rows = B.szM[0], cols = B.szM[1];
    // Computed in float so AreRel = area / N is a fraction of the level's pixels.
    const float N = (float)rows * (float)cols;
    // A negative curve count is taken as zero.
    const int nCrv = std::max(O.nCrv, 0);
    u_Check(P.inclBord <= 4, "SHP1LEV: border mode %d outside 0..4\n", (int)P.inclBord);
    // The check keeps the mode within the five-entry table.
    const uint8_t limBord = BORDMAXTOUCH[P.inclBord];
    // The work columns are sized by the longest arc or straight count over all curves, then capped
    // at maxNseg.
    const int mxArc = nCrv > 0 ? f_MaxS(O.nArc, nCrv) : 0;
    const int mxStr = nCrv > 0 ? f_MaxS(O.nStr, nCrv) : 0;
    int mxnSeg = std::max(mxArc, mxStr);
    if (mxnSeg > P.maxNseg) {
        mxnSeg = P.maxNseg;
        printf("SHP1LEV: mxnSeg limited to %d\n", mxnSeg);
    }
    // Preconditions: boundary boxes and contrast must already be computed.
    u_Assert(B.bBbox != 0, "SHP1LEV: bBbox=0: forget to run f_BonBbox?");
    u_Assert(B.bCtr != 0, "SHP1LEV: bCtr =0: forget to run f_BonCtr?");
    if (bDISP > 1)
        printf("SHP1LEV: mxnArc/Str %2d/%2d. #crv %3d, #nPxM %6d  [minCtr %2d, maxNseg %3d] ",
               mxArc, mxStr, nCrv, rows * cols, P.minCtr, P.maxNseg);

    wkbSHPaly W;
    W.szV = rows;
    W.szH = cols;
    W.szSho = std::min(rows, cols);
    W.AArc = &AArc;
    W.AStr = &AStr;
    W.DirArc = AArc.Dir;
    W.OriStr = AStr.Ori;
    shpLevWork work;
    // Sized once; every shape reuses the same columns.
    work.Attach(&W, mxnSeg);
    int SpekLenTot[10] = {};
    int HistIxDrop[8] = {};
    i_ShpAttScl(A, B.szM);
    i_ShpAttZhl(A);

    bool full = false;
    for (int j = 0; j < nCrv; ++j) {
        const int b = O.ixBon[j], a = O.nArc[j], s = O.nStr[j];
        // Stops on a curve whose boundary index lies outside the level.
        if (b < 0 || b >= B.nBon)
            u_Stop("SHP1LEV: curve %d names boundary %d outside 0..%d\n", j, b, B.nBon - 1);
        // a. size, b. contrast, c. border contact, d. segment count.
        if (B.Npx[b] < P.minPix || B.Npx[b] > P.maxPix) continue;
        if (B.CtrBon[b] < P.minCtr) continue;
        if (B.BordVal[b] > limBord) continue;
        // a + s <= maxNseg also keeps a and s within the columns sized by mxnSeg.
        if (a < 0 || s < 0 || a + s < 1 || a + s > P.maxNseg) continue;
        const int bgA = O.bgArc[j], bgS = O.bgStr[j];
        // A kept curve's segments must lie inside the level's arc and straight arrays.
        if ((a > 0 && (bgA < 0 || bgA + a > AArc.ntArc)) ||
            (s > 0 && (bgS < 0 || bgS + s > AStr.ntStr)))
            u_Stop("SHP1LEV: curve %d: segments outside the level's arcs (%d) or straights (%d)\n",
                   j, AArc.ntArc, AStr.ntStr);
        // e. mean smoothness; a mean that is not a number passes.
        const float sumSmo = (a > 0 ? u_SumSeg(AArc.Smo.Val, bgA, a) : 0.0f) +
                             (s > 0 ? u_SumSeg(AStr.Smo, bgS, s) : 0.0f);
        // Example: arc smoothness sum 2.4 and straight sum 1.2 over 6 segments give 0.6.
        const float smo = sumSmo / (float)(a + s);
        if (smo < P.minSmo) continue;

        // Shape geometry into the work record.
        // The shape store holds a share of the level's pixels; a full store
        // keeps the shapes it holds and the level warns once.
        const int k = A->nShp;
        // Stops the loop at the first kept curve that finds the store full.
        if (k >= A->nAll) {
            full = true;
            break;
        }
        W.Hgt = B.Bot[b] - B.Top[b];
        W.Wth = B.Rit[b] - B.Lef[b];
        W.Asp = (float)W.Hgt / (float)W.Wth;
        W.nsArc = a;
        W.nsStr = s;
        W.bgArc = bgA;
        W.bgStr = bgS;
        W.Are = B.AreBon[b];
        W.Peri = B.Peri[b];
        // PeriPi2 is the radius of a circle with this perimeter and RadAre that of a circle with
        // this area, so Cpt is 1 for an ideal circle.
        W.PeriPi2 = W.Peri / (2 * (float)M_PI);
        W.RadAre = sqrtf(W.Are / (float)M_PI);
        W.Cpt = W.RadAre / W.PeriPi2;
        W.Peri4 = W.Peri / 4;
        // 255 marks no drop; only values below 8 are counted into HistIxDrop.
        W.ixDrop = 255;
        W.Arc.n = a;
        W.Str.n = s;
        if (a > 0) {
            u_PtcToRCf(AArc.Pts.P3 + 2 * (size_t)bgA, a, W.Arc.R, W.Arc.C);
            for (int i = 0; i < a; ++i) {
                W.Arc.Len[i] = AArc.Len[bgA + i];
                W.Arc.Dir[i] = AArc.Dir[bgA + i];
                W.Arc.Plc[i] = AArc.Org.PosC[bgA + i];
                W.Arc.Smo[i] = AArc.Smo.Val[bgA + i];
            }
        }
        if (s > 0) {
            u_PtcToRCf(AStr.Pts.P3 + 2 * (size_t)bgS, s, W.Str.R, W.Str.C);
            for (int i = 0; i < s; ++i) {
                W.Str.Len[i] = AStr.Len[bgS + i];
                W.Str.Dir[i] = AStr.Ori[bgS + i];
                W.Str.Plc[i] = AStr.Org.PosC[bgS + i];
                W.Str.Smo[i] = AStr.Smo[bgS + i];
            }
        }

        // Row k is filled field by field; nShp grows only at the end.
        A->Nul[k] = 0;
        A->IxCrv[k] = j;
        A->IxBon[k] = b;
        A->NumFet.F[NUM_NsArc][k] = (uint16_t)a;
        A->NumFet.F[NUM_NsStr][k] = (uint16_t)s;
        A->Basic.F[BAS_Smo][k] = smo;
        A->AreRel[k] = W.Are / N;
        const float c = W.Cpt, s1 = P.thrSold, t1 = P.thrThns;
        // Example: compactness 0.8 with thrSold 0.6 gives 0.2/0.4 = 0.5; compactness 0.3 with
        // thrThns 0.5 gives Thns 0.4.
        A->GeoPmv.F[GPM_Sold][k] = c > s1 ? (c - s1) / (1 - s1) : 0.0f;
        A->GeoPmv.F[GPM_Thns][k] = t1 > c ? (t1 - c) / t1 : 0.0f;

        // Part statistics and ribbon.
        f_ShpPartStat(&W, A);
        // Straight speck lengths are summed only for shapes with more than two straights.
        if (s > 2)
            for (int i = 0; i < 10; ++i) SpekLenTot[i] += W.SpekLen[i];
        // Uses BAS_AntS, which f_ShpPartStat writes just above, so this line must follow that
        // call.
        A->GeoPmv.F[GPM_Rect][k] = A->Basic.F[BAS_AntS][k] * A->GeoPmv.F[GPM_Sold][k];
        shpGeoHol G;
        G.v[1] = NAN;
        f_ShpGeoSimp(&W, &G);
        for (int i = 0; i < GHL_N; ++i) A->GeoHol.F[i][k] = G.v[i];
        // Each shape owns SHPNAX4 consecutive entries.
        f_OriToAx4(G.v[1], A->OriAx4 + SHPNAX4 * (size_t)k);

        // Radii and pole.
        statMmm sA = {-1, -1, -1}, sS = {-1, -1, -1};
        shpRadMes M;
        f_ShpRad(&W, &M.pol, &sA, &sS);
        f_ShpRadMes(W, sA, sS, &M);
        A->Ras.F[RAS_Rad][k] = M.Rad;
        A->Ras.F[RAS_Elo][k] = M.Elo;
        A->Ras.F[RAS_Ron][k] = M.Ron;
        A->Ras.F[RAS_Riss][k] = M.Riss;
        A->Pol.R[k] = (int16_t)M.pol.v;
        A->Pol.C[k] = (int16_t)M.pol.h;
        // Normalized by the level size so matchers can compare positions across levels: pole row
        // 30 of 120 gives 0.25.
        A->Pos.V[k] = M.pol.v / (float)rows;
        A->Pos.H[k] = M.pol.h / (float)cols;

        // Sides.
        f_ShpSideCands(&W, M.pol, Abs.Side);
        for (int i = 0; i < SHPNSIDE; ++i) {
            // Converts side indices within the shape into rows of the level's records.
            A->SidArc[SHPNSIDE * (size_t)k + i] = u_SideRow(W.Arc.Sid[i], bgA);
            A->SidStr[SHPNSIDE * (size_t)k + i] = u_SideRow(W.Str.Sid[i], bgS);
        }
        shpStehnd St;
        shpLiegnd Li;
        f_ShpStehLieg(W, &St, &Li, Abs.Side);
        // Six standing and six lying values.
        for (int i = 0; i < 6; ++i) {
            A->Ras.F[RAS_SteUgf + i][k] = St.v[i];
            A->Ras.F[RAS_LigUgf + i][k] = Li.v[i];
        }

        // Self-proximity and bulging arcs.
        shpAuto Au;
        f_ShpAutoSeg(W, &Au, Abs.Auto);
        A->Ato.F[ATO_SprA][k] = Au.SprA;
        A->Ato.F[ATO_SprS][k] = Au.SprS;
        A->Ato.F[ATO_Xng][k] = Au.Xng;
        A->Ato.F[ATO_Etg][k] = Au.Etg;
        A->Ato.F[ATO_Ort][k] = Au.Ort;
        A->Ato.F[ATO_Gri][k] = Au.Gri;
        A->Ato.F[ATO_Rbns][k] = Au.Rbns;
        A->NumFet.F[NUM_Prx][k] = (uint16_t)Au.nGrpArc;
        A->NumFet.F[NUM_Etg][k] = (uint16_t)Au.nOppArc;
        A->NumFet.F[NUM_Gri][k] = (uint16_t)Au.nAlgArc;
        A->NumFet.F[NUM_Rib][k] = (uint16_t)Au.nGrpStr;
        shpBogy Bg;
        f_ShpSilwBog(W, &Bg);
        A->Bogn.F[BGN_Rit][k] = Bg.Rit;
        A->Bogn.F[BGN_Top][k] = Bg.Top;
        A->Bogn.F[BGN_Lef][k] = Bg.Lef;
        A->Bogn.F[BGN_Bot][k] = Bg.Bot;

        // Scaled so 255 maps to 1.
        A->RGB.R[k] = B.Rgb.R[b] / 255.0f;
        A->RGB.G[k] = B.Rgb.G[b] / 255.0f;
        A->RGB.B[k] = B.Rgb.B[b] / 255.0f;

        // Only after every field is written; a skipped curve leaves no row.
        A->nShp = k + 1;
        A->Pos.nPos = A->nShp;
        if (W.ixDrop < 8) HistIxDrop[W.ixDrop]++;
    }

    // One warning per level, after the loop.
    if (full) DispWarn("SHP1LEV: shape store of the level full; the shapes it holds are kept.\n");
    float cvg = 0;
    // Coverage is the sum of the kept shapes' AreRel: shapes of 0.1, 0.05 and 0.2 give 0.35.
    for (int k = 0; k < A->nShp; ++k) cvg += A->AreRel[k];
    A->cvg = cvg;
    for (int i = 0; i < 8; ++i) W.HistIxDrop[i] = HistIxDrop[i];
    if (bDISP > 1) {
        printf("Described %3d/%4d [%1.2f] from partitioned bons.\n", A->nShp, nCrv,
               (float)A->nShp / (float)nCrv);
        DispArrInt(SpekLenTot, 10, "\tSpekLenTot  ");
    }
    if (bDISP > 3) DispHist(HistIxDrop, 8, 4, "HistIxDrop");
}

// ---------------------------------------------------------------- pyramid

void SHPSPC(spcBON B, spcCVP C, dimImgSpc D, spcSHP* S, prmShpChar P, prmShpAbst A) {
    const int nLev = D.nLev;
    if (nLev < 0 || nLev > NLEVS || nLev > (int)S->nAllLev)
        u_Stop("SHPSPC: %d levels, the shape space holds %d\n", nLev, (int)S->nAllLev);
    S->nLev = (uint8_t)nLev;
    if (bDISP >= 1) DispSec5("SHPSPC");
    S->ntShp = 0;
    for (int l = 0; l < nLev; ++l) {
        prmShpChar Pl = P;
        // A quarter of the level's low contrast, at least 2: low 20 gives 5; low 6 gives 1, raised
        // to 2.
        const int ctr = B.Bon[l].Ctr.low >> 2;
        Pl.minCtr = (uint8_t)(ctr < 2 ? 2 : ctr);
        // Works on a per-level copy, so the caller's P keeps its own minCtr.
        SHP1LEV(B.Bon[l], C.AArc[l], C.AStr[l], C.Ogz[l], &S->AShp[l], Pl, A);
        S->Nshp[l] = S->AShp[l].nShp;
        S->ntShp += S->Nshp[l];
        if (bDISP >= 4) printf("v%d: %4d, cvg %1.3f", l, S->Nshp[l], S->AShp[l].cvg);
    }
    for (int l = 0; l < nLev; ++l) S->cvg[l] = S->AShp[l].cvg;
    if (nLev > 0) {
        // Best level by coverage, set only when there is at least one level.
        S->levBest = f_MaxArgF(S->cvg, nLev);
        S->cvgBest = S->cvg[S->levBest];
    }
    if (bDISP >= 1) printf("SHPSPC: ntShp %4d\n", S->ntShp);
}

// ---------------------------------------------------------------- box list and summaries

void f_ShpSpcBxToOut(spcBON B, spcSHP S, shpOUT* out) {
    if (bDISP >= 4) printf("f_ShpSpcBxToOut: ");
    const int nLev = std::min(S.nLev, NLEVS);
    int c = 0;
    for (int l = 0; l < nLev; ++l) {
        const int n = S.Nshp[l];
        if (c + n > out->nAll) u_Stop("f_ShpSpcBxToOut: nOvos > nAll (%d > %d)\n", c + n, out->nAll);
        const bonDet& Bl = B.Bon[l];
        const attShp& A = S.AShp[l];
        // Coordinates are scaled by 2 to the level: on level 2, row 10 becomes 40.
        const int fac = 1 << l;
        const float nPix = (float)Bl.szM[0] * (float)Bl.szM[1];
        for (int i = 0; i < n; ++i, ++c) {
            const int b = A.IxBon[i];
            if (b < 0 || b >= Bl.nBon)
                u_Stop("f_ShpSpcBxToOut: level %d shape %d names boundary %d outside 0..%d\n", l,
                       i, b, Bl.nBon - 1);
            out->B.Top[c] = Bl.Top[b] * fac;
            out->B.Bot[c] = Bl.Bot[b] * fac;
            out->B.Lef[c] = Bl.Lef[b] * fac;
            out->B.Rit[c] = Bl.Rit[b] * fac;
            out->Asp.Zer[c] = 0;
            out->Asp.AreBon[c] = Bl.AreBon[b];
            // Relative to the level's own pixel count, not the scaled box.
            out->Asp.AreRel[c] = Bl.AreBon[b] / nPix;
            out->Asp.Ctr[c] = (float)Bl.CtrBon[b];
            out->Asp.Cwd[c] = (float)Bl.Cwd[b];
            out->Asp.Bord[c] = Bl.BordVal[b];
            out->Asp.Lev[c] = (uint8_t)l;
            out->Asp.IxShp[c] = i;
            out->Asp.IxBon[c] = b;
        }
    }
    out->n = c;
    out->B.nBox = c;
}

// Runs once for each of the five value spaces. Each space's levels are joined into one buffer, and
// the first n entries give the maximum, the f_MeanFabvz mean, and cnt/n.
void f_ShpSpcStats(spcSHPaw W, int* unused, int n, stsShpAtts* T) {
    (void)unused;
    for (int k = 0; k < 5; ++k) {
        const spcVals& V = *W.L[k];
        size_t tot = 0;
        for (int l = 0; l < V.nLev && l < NLEVS; ++l) tot += (size_t)std::max(V.Nvls[l], 0);
        // Zero-filled and at least n long, so reading n entries stays inside even when the levels
        // hold fewer.
        std::vector<float> buf(std::max(tot, (size_t)std::max(n, 0)), 0.0f);
        u_SpcValsCat(V, buf.data());
        int cnt = 0;
        T->F[k][0] = f_MaxF(buf.data(), n);
        T->F[k][1] = f_MeanFabvz(buf.data(), n, &cnt);
        T->F[k][2] = (float)cnt / (float)n;
    }
}

// Sets only bias 0 and 2 and the mean radius. L must hold nShp entries; it is then ordered by
// qsort with f_SortcDesF on Vrt x Rad.
void SHP1LEVstats(attShp A, oriBiases* O, shpRadMes* R, sortFlt* L) {
    const int n = std::max(A.nShp, 0);
    O->bias[0] = f_MeanF(A.Scors.F[SOR_Vrt], n);
    O->bias[2] = f_MeanF(A.Scors.F[SOR_Hor], n);
    R->Rad = f_MeanF(A.Ras.F[RAS_Rad], n);
    for (int i = 0; i < n; ++i) {
        L[i].val = A.Scors.F[SOR_Vrt][i] * A.Ras.F[RAS_Rad][i];
        L[i].ix = i;
    }
    qsort(L, n, sizeof(sortFlt), f_SortcDesF);
}
