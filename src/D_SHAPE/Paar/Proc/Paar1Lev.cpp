/*
 * Builds the four-cornered figures of one level. f_PaarCorGet walks the shapes and gathers their
 * east, north, west and south side straights. From the sides present it picks a construction case
 * and forms four corners, from line intersections clipped to the level and from straight ends.
 * Each absent side is closed by a line through two of those corners. The corners, reordered to NE,
 * NW, SW, SE, pass through f_PaarGeom and then f_PaarAlign on one paarGeo, accepted figures fill
 * the next output row, and the side-count shares are set after the loop.
 */
#include "D_SHAPE/Paar/Proc/Paar1Lev.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

// One side of the current shape: ix stays -1 when the shape has no straight there; m and b come
// from the straight's end points, or from Through for an absent side.
struct sideLine {
    int ix = -1;        // straight row, -1 for no side
    float m = 0, b = 0; // row = m x column + b
};

// Side alignments from the orientation of a side straight: 1 for a side
// lying exactly along its axis, falling to 0 a sixteenth turn away.
float VrtAlign(float o) {
    // Scores only when |o| exceeds ANGCIRQ[4] + ANGCIRQ[5]; the score is 1 minus the shortfall of
    // |o| below ANGCIRQ[2] as a fraction of ANGCIRQ[5], so |o| equal to ANGCIRQ[2] gives 1.
    float a = fabsf(o);
    return a > ANGCIRQ[4] + ANGCIRQ[5] ? 1 - (ANGCIRQ[2] - a) / ANGCIRQ[5] : 0;
}
// Scores only |o| below ANGCIRQ[5]; o = 0 gives 1. South passes a denominator 0.001 larger than
// north, so at equal orientation its score is marginally higher.
float HorAlign(float o, float den) { return fabsf(o) < ANGCIRQ[5] ? 1 - fabsf(o) / den : 0; }

// Ends of a straight: top/bottom by row, left/right by column, first end
// point P winning unless the second lies strictly further.
void EndPt(const attStr& S, int ix, bool byCol, bool far, float* pt) {
    // k picks the coordinate compared, 0 for row and 1 for column. On a tie the near end is P2 and
    // the far end P1: ends (5,3) and (5,9) compared by row give top (5,9) and bottom (5,3).
    const int16_t* p = S.Pts.P1 + 2 * (size_t)ix;
    const int16_t* q = S.Pts.P2 + 2 * (size_t)ix;
    int k = byCol ? 1 : 0;
    const int16_t* nearEnd = q[k] > p[k] ? p : q;
    const int16_t* farEnd = nearEnd == p ? q : p;
    const int16_t* e = far ? farEnd : nearEnd;
    pt[0] = e[0];
    pt[1] = e[1];
}
void TopEnd(const attStr& S, int ix, float* pt) { EndPt(S, ix, false, false, pt); }
void BotEnd(const attStr& S, int ix, float* pt) { EndPt(S, ix, false, true, pt); }
void LefEnd(const attStr& S, int ix, float* pt) { EndPt(S, ix, true, false, pt); }
void RitEnd(const attStr& S, int ix, float* pt) { EndPt(S, ix, true, true, pt); }

// Closes an absent side with the line through two corners, so f_PaarAlign receives four lines in
// every construction case.
void Through(const float* p, const float* q, sideLine* L) { f_LinEquPtf(p, q, &L->m, &L->b); }

}  // namespace

// out must be allocated; r counts accepted figures and is the row written next. A rejected
// candidate leaves typ, raw corners and zeroed Lage values in row r, and the next candidate
// overwrites them.
void f_PaarCorGet(attShp A, attStr S, prmTtrgGeom P, attTtrg* out) {
    const float rows = (float)A.szM[0], cols = (float)A.szM[1];
    // maxSide and minSide normalise the length and width columns, so Geom does not scale with the
    // level size.
    const float maxSide = rows > cols ? rows : cols;
    const float minSide = rows > cols ? cols : rows;
    // Hnsid[k] counts shapes with k side straights among those with any straight; index 0 holds
    // shapes whose straights fill no side.
    int Hnsid[5] = {0, 0, 0, 0, 0};
    int nUft[4] = {0, 0, 0, 0};  // open side east, north, west, south
    int nL = 0;
    int r = 0;
    int nSeen = A.nShp;  // shapes counted in the shares
    bool full = false;
    if (bDISP > 3) printf("f_PaarCorGet [nShp %3d] ", A.nShp);

    for (int i = 0; i < A.nShp; ++i) {
        // Shapes without straights are skipped before any count, so they enter only the divisor of
        // prpSidShp.
        if (A.NumFet.F[NUM_NsStr][i] == 0) continue;
        sideLine E, N, W, Sd;
        sideLine* side[SHPNSIDE] = {&E, &N, &W, &Sd};  // east, north, west, south
        int nSides = 0;
        for (int k = 0; k < SHPNSIDE; ++k) {
            // SidStr holds SHPNSIDE indices per shape in east, north, west, south order, and a
            // negative index means no side. An index past the straights stops the run.
            int ix = A.SidStr[(size_t)SHPNSIDE * i + k];
            if (ix < 0) continue;
            if (ix >= S.ntStr)
                u_Stop("f_PaarCorGet: side straight %d of shape %d outside 0..%d\n", ix, i,
                       S.ntStr - 1);
            side[k]->ix = ix;
            ++nSides;
        }
        // The figure rows hold a share of the level's pixels. A candidate
        // needs a free row; without one the level keeps the figures it holds
        // and its shares count the shapes seen so far.
        if (nSides >= 2 && r >= out->nAll) {
            full = true;
            // The shares then cover the shapes before i; shape i is counted nowhere, because the
            // break comes before its Hnsid update.
            nSeen = i;
            break;
        }
        Hnsid[nSides] += 1;
        // Shapes with fewer than two sides count in Hnsid but give no figure.
        if (nSides < 2) continue;
        const bool bE = E.ix >= 0, bN = N.ix >= 0, bW = W.ix >= 0, bS = Sd.ix >= 0;
        const bool bVrt = bE && bW, bHor = bN && bS;

        float* const lage[TTG_LAGE_N] = {out->Lage.F[TTG_AxV], out->Lage.F[TTG_AxH],
                                         out->Lage.F[TTG_Axi], out->Lage.F[TTG_Ln1],
                                         out->Lage.F[TTG_Ln2], out->Lage.F[TTG_Ng1],
                                         out->Lage.F[TTG_Ng2]};
        // Row r may still hold a rejected candidate's values. Ln1, Ln2, Ng1, Ng2 and Axi are
        // written only under conditions, so without this reset a stale value would survive.
        for (float* c : lage) c[r] = 0;
        out->Geom.F[TTG_Les][r] = 0;
        out->Geom.F[TTG_Elo][r] = 0;
        out->oriElo[r] = NAN;

        // Alignment of each side with its axis, straightness and length sums.
        float vE = 0, hN = 0, vW = 0, hS = 0;
        float strSum = 0, lenSum = 0;
        for (int k = 0; k < SHPNSIDE; ++k) {
            int ix = side[k]->ix;
            if (ix < 0) continue;
            float o = S.Ori[ix];
            switch (k) {
                case SHPSIDE_E:
                    vE = VrtAlign(o);
                    // East and south stop the run on an out-of-range score; north and west assert
                    // the same bounds.
                    if (vE > 1.001f || vE < 0) u_Stop("vrtE %1.3f (ori %1.3f)", vE, o);
                    break;
                case SHPSIDE_N:
                    hN = HorAlign(o, ANGCIRQ[5]);
                    u_Assert(hN >= 0, "horN>=0");
                    u_Assert(hN < 1.001f, "horN<1.001f");
                    break;
                case SHPSIDE_W:
                    vW = VrtAlign(o);
                    u_Assert(vW >= 0, "vrtW>=0");
                    u_Assert(vW < 1.001f, "vrtW<1.001f");
                    break;
                default:
                    hS = HorAlign(o, ANGCIRQ[5] + 0.001f);
                    if (hS > 1.001f || hS < 0) u_Stop("horS %1.3f (ori %1.3f)", hS, o);
                    break;
            }
            strSum += S.Geo.Str[ix];
            lenSum += S.Len[ix];
        }
        // Mean straightness of the sides present, stored as the Geom column Ger.
        const float ger = strSum / (float)nSides;

        if (bVrt) {
            // AxV is 1 when both vertical sides lie along their axis. Ln1 or Ln2 needs both scores
            // below 0.98 and both orientations of one sign, e.g. vE = vW = 0.9 gives 0.01.
            out->Lage.F[TTG_AxV][r] = vE * vW;
            if (vW < 0.98f && vE < 0.98f) {
                float oE = S.Ori[E.ix], oW = S.Ori[W.ix];
                float ln = (1 - vW) * (1 - vE);
                if (oE > 0 && oW > 0) out->Lage.F[TTG_Ln1][r] = ln;
                if (oE < 0 && oW < 0) out->Lage.F[TTG_Ln2][r] = ln;
            }
        }
        if (bHor) {
            // Same for the horizontal pair: AxH, then Ng1 or Ng2 when north and south both score
            // below 0.98 and tilt the same way.
            out->Lage.F[TTG_AxH][r] = hN * hS;
            if (hN < 0.98f && hS < 0.98f) {
                float oN = S.Ori[N.ix], oS = S.Ori[Sd.ix];
                float ng = (1 - hS) * (1 - hN);
                if (oN > 0 && oS > 0) out->Lage.F[TTG_Ng1][r] = ng;
                if (oN < 0 && oS < 0) out->Lage.F[TTG_Ng2][r] = ng;
            }
        }
        // Axi exists only for four sides, as the product of both axis scores.
        if (nSides == 4) out->Lage.F[TTG_Axi][r] = out->Lage.F[TTG_AxV][r] * out->Lage.F[TTG_AxH][r];

        // The construction case.
        uint8_t typ = 0;
        if (nSides == 4) {
            typ = PAARTTRG;
        } else if (nSides == 3) {
            // With three sides, north and south present means east or west is absent; the case
            // names the open side, so having west means east is open.
            if (bHor) {
                if (bW) {
                    typ = PAARUFETest;
                } else {
                    u_Assert(bE, "bEst must be ON");
                    typ = PAARUFETwes;
                }
            } else if (bVrt) {
                if (bN) {
                    typ = PAARUFETsud;
                } else {
                    u_Assert(bS, "bSud must be ON");
                    typ = PAARUFETnor;
                }
            } else {
                u_Stop("f_PaarCorGet: should not occur");
            }
        } else if (bVrt) {
            typ = PAARVERT;
        } else if (bHor) {
            typ = PAARHORZ;
        } else {
            // Two adjacent sides give no figure: exactly one of the four corner pairs must hold.
            // Such shapes are counted in nL and skipped.
            int sLfet = (bW && bN) + (bE && bN) + (bW && bS) + (bE && bS);
            u_Assert(sLfet == 1, "sLfet == 1");
            nL += 1;
            continue;
        }

        paarGeo G;
        ttrgDirCvg dcv;
        // Fits each present side's line through its straight's end points; absent sides keep m = b
        // = 0 until Through sets them below.
        for (sideLine* L : side)
            if (L->ix >= 0)
                f_LinEqu(S.Pts.P1 + 2 * (size_t)L->ix, S.Pts.P2 + 2 * (size_t)L->ix, &L->m, &L->b);

        // Corners in construction order c[0..3]; o[] picks NE, NW, SW, SE from them.
        float c[4][2];
        // o maps NE, NW, SW, SE to construction indices: for PAARUFETnor, c holds NW (top of
        // west), SW, SE, NE (top of east), so o = {3, 0, 1, 2}.
        int o[4] = {0, 1, 2, 3};
        uint8_t axity = 0;
        const char* label = "";
        // Intersection corners are clipped to the rows x cols level; corners taken from straight
        // ends are used as they lie.
        auto its = [&](const sideLine& a, const sideLine& b, float* pt) {
            f_ItsPtClipBord(a.m, a.b, b.m, b.b, rows, cols, pt);
        };
        switch (typ) {
            case PAARTTRG:
                its(E, N, c[0]);
                its(N, W, c[1]);
                its(W, Sd, c[2]);
                its(Sd, E, c[3]);
                axity = PAARAXITY_BTH;
                label = "4sid";
                break;
            case PAARUFETest:
                // East open: the east corners are the right ends of north and south, and the east
                // line runs through them.
                RitEnd(S, N.ix, c[0]);
                its(N, W, c[1]);
                its(W, Sd, c[2]);
                RitEnd(S, Sd.ix, c[3]);
                Through(c[0], c[3], &E);
                axity = PAARAXITY_HOR;
                label = "OpnEst";
                nUft[0] += 1;
                break;
            case PAARUFETnor:
                TopEnd(S, W.ix, c[0]);
                its(W, Sd, c[1]);
                its(E, Sd, c[2]);
                TopEnd(S, E.ix, c[3]);
                o[0] = 3; o[1] = 0; o[2] = 1; o[3] = 2;
                Through(c[0], c[3], &N);
                axity = PAARAXITY_VRT;
                label = "OpnNor";
                nUft[1] += 1;
                break;
            case PAARUFETwes:
                LefEnd(S, N.ix, c[0]);
                its(E, N, c[1]);
                its(E, Sd, c[2]);
                LefEnd(S, Sd.ix, c[3]);
                o[0] = 1; o[1] = 0; o[2] = 3; o[3] = 2;
                Through(c[0], c[3], &W);
                axity = PAARAXITY_HOR;
                label = "OpnWes";
                nUft[2] += 1;
                break;
            case PAARUFETsud:
                BotEnd(S, W.ix, c[0]);
                its(N, W, c[1]);
                its(N, E, c[2]);
                BotEnd(S, E.ix, c[3]);
                o[0] = 2; o[1] = 1; o[2] = 0; o[3] = 3;
                Through(c[0], c[3], &Sd);
                axity = PAARAXITY_VRT;
                label = "OpnSud";
                nUft[3] += 1;
                break;
            case PAARVERT:
                TopEnd(S, W.ix, c[0]);
                BotEnd(S, W.ix, c[1]);
                TopEnd(S, E.ix, c[2]);
                BotEnd(S, E.ix, c[3]);
                o[0] = 2; o[1] = 0; o[2] = 1; o[3] = 3;
                // Only east and west exist: north runs through their top ends and south through
                // their bottom ends.
                Through(c[0], c[2], &N);
                Through(c[1], c[3], &Sd);
                axity = PAARAXITY_VRT;
                label = "VrtOnly";
                out->Lage.F[TTG_AxV][r] = vE * vW;
                break;
            default:  // PAARHORZ
                LefEnd(S, N.ix, c[0]);
                RitEnd(S, N.ix, c[1]);
                LefEnd(S, Sd.ix, c[2]);
                RitEnd(S, Sd.ix, c[3]);
                o[0] = 1; o[1] = 0; o[2] = 2; o[3] = 3;
                Through(c[0], c[2], &W);
                Through(c[1], c[3], &E);
                axity = PAARAXITY_HOR;
                label = "HorOnly";
                out->Lage.F[TTG_AxH][r] = hN * hS;
                break;
        }
        out->typ[r] = typ;
        // CorXtr keeps construction order; Cor receives NW, NE, SE, SW from f_PaarGeom instead.
        float* const cx[4] = {out->CorXtr.C1, out->CorXtr.C2, out->CorXtr.C3, out->CorXtr.C4};
        for (int k = 0; k < 4; ++k) {
            cx[k][2 * r] = c[k][0];
            cx[k][2 * r + 1] = c[k][1];
        }

        // A candidate without geometry (all corners in one point) is dropped
        // like an irregular one; its row goes to the next shape.
        if (!f_PaarGeom(c[o[0]], c[o[1]], c[o[2]], c[o[3]], P, &G, axity)) continue;
        // Must follow f_PaarGeom, which set the G.cen and G.wide read here; it fills dcv, which
        // starts zeroed.
        f_PaarAlign(N.m, N.b, Sd.m, Sd.b, W.m, W.b, E.m, E.b, P, &G, &dcv, label);

        // Acceptance: too irregular, or shorter than one pixel.
        if (G.irrg > 0.25f) continue;
        // The negated test also drops a length that is not a number.
        if (!(G.len >= 1)) continue;

        // Values in label order: length over the longer level side, width over the shorter, Ger
        // the mean side straightness.
        const float geom[TTG_GEOM_N] = {G.len / maxSide, G.elo,  G.wide,  G.high,
                                        G.rhom,          G.pllo, G.tria,  G.irrg,
                                        G.plHor,         G.plVrt, ger,    G.wth / minSide};
        for (int k = 0; k < TTG_GEOM_N; ++k) out->Geom.F[k][r] = geom[k];
        const float angs[TTG_ANGS_N] = {G.dcH, G.dcV, G.agHo, G.agVt};
        for (int k = 0; k < TTG_ANGS_N; ++k) out->Angs.F[k][r] = angs[k];
        for (int k = 0; k < TTG_DICV_N; ++k) out->Dicv.F[k][r] = dcv.v[k];
        // Straight length per perimeter unit, e.g. straights totalling 80 on a perimeter of 100
        // give 0.8.
        out->rtLenStr[r] = lenSum / G.peri;
        out->oriElo[r] = G.oriElo;
        const float* ax[4] = {G.Zp1, G.Zp2, G.Ax1, G.Ax2};
        float* const axo[4] = {out->Axes.Zp1, out->Axes.Zp2, out->Axes.Ax1, out->Axes.Ax2};
        float* const co[4] = {out->Cor.C1, out->Cor.C2, out->Cor.C3, out->Cor.C4};
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 2; ++j) {
                axo[k][2 * r + j] = ax[k][j];
                co[k][2 * r + j] = G.cor[k][j];
            }
        out->RGB.R[r] = A.RGB.R[i];
        out->RGB.G[r] = A.RGB.G[i];
        out->RGB.B[r] = A.RGB.B[i];
        // The mean of four corners does not depend on their order. PixCen truncates it to int16
        // and Pos divides by the level size: cenV 25.5 on 100 rows gives row 25 and Pos.V 0.255.
        float cenV = (c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4;
        float cenH = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4;
        out->PixCen.R[r] = (int16_t)cenV;
        out->PixCen.C[r] = (int16_t)cenH;
        out->Pos.V[r] = cenV / rows;
        out->Pos.H[r] = cenH / cols;
        out->IxBon[r] = A.IxBon[i];
        // f_PaarGeom sets exactly one of wide and high to elo and leaves the other at 0, so the
        // sum equals elo.
        u_Assert(G.wide + G.high == G.elo, "Geo.wide + Geo.high == Geo.elo");
        r += 1;
    }

    // nTtg and the position count take the accepted figures; rows from r onward are left as they
    // are.
    out->nTtg = r;
    out->Pos.nPos = r;
    if (full)
        DispWarn("f_PaarCorGet: figure store of the level full; the figures it holds are "
                 "kept.\n");
    const int ntUft = nUft[0] + nUft[1] + nUft[2] + nUft[3];
    // Every three-sided shape counted in Hnsid reaches the switch and increments one nUft entry
    // before the acceptance tests, so the totals match.
    u_Assert(ntUft == Hnsid[3], "f_Paar1Lev(): count not matching");
    // A zero divisor leaves a share that is not a number.
    const float T = (float)(Hnsid[1] + Hnsid[2] + Hnsid[3] + Hnsid[4]);
    out->prpSidShp = T / (float)nSeen;
    for (int k = 1; k <= 4; ++k) out->prpNsid[k - 1] = (float)Hnsid[k] / T;
    // Shares of three-sided shapes by open side, including those whose figure was rejected.
    for (int k = 0; k < 4; ++k) out->prpUft[k] = (float)nUft[k] / (float)ntUft;
    if (bDISP > 3)
        printf("nTtg %3d [%1.3f]. nL %d\n", r, A.nShp > 0 ? (float)r / (float)A.nShp : 0.0f, nL);
}
