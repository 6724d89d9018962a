// A synthetic extracted space for the binning and histogram tests: the shared
// descriptor fixture in ABS, its arcs and straights also as the full
// partition FLL.CVP (held by reference, released before the free), empty
// ridge, river and edge spaces, and positions spread inside the unit square.
#pragma once
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Space/DESCPYR.h"
#include "desc/DescFixture.h"

namespace kt_desc {

// V takes 0.05, 0.35 or 0.65 and H 0.07, 0.37 or 0.67: i 1 with seed 2 gives V 0.05 and H 0.37.
inline void SpreadPos(posArr* P, int n, int seed) {
    for (int i = 0; i < n; i++) {
        P->V[i] = 0.05f + 0.3f * (float)((i + seed) % 3);
        P->H[i] = 0.07f + 0.3f * (float)((2 * i + seed) % 3);
    }
}

// N is filled first, then G is allocated for the three-level architecture, filled and adjusted;
// binned reads G, N and A from here.
struct xtrSpace {
    dimArchit A = Arch3();
    gxyDESC G;
    spcCVP fllCvp;  // the allocated full partition, restored before the free
    bnumDESC N;
    xtrSpace() {
        // N supplies the type table that DESCbin uses and the layout that m_DHSTvll allocates.
        i_DESCBin(&N);
        m_DESCgxy(&G, A.Spc, 3);
        // FillSpace sets counts, heads and totals; the loops below replace only values and
        // positions.
        FillSpace(&G.ABS);
        // Attribute values inside every bin range: the shared fixture's grow past 1.
        for (int l = 0; l < 3; l++) {
            // v is 0.2, 0.3 or 0.4 by level, and Fill adds at most a few thousandths across the
            // few rows.
            float v = 0.2f + 0.1f * (float)l;
            attCnt& C = G.ABS.SKL.ACnt[l];
            for (float* c : {C.Les, C.Str, C.Ori, C.Ctr}) Fill(c, kCnt[l], v);
            FillRgb(&C.RGB, kCnt[l], v);
            attRsg& R = G.ABS.RSG.ARsg[l];
            for (float* c : {R.rds, R.cir, R.elo, R.aRad, R.gap1, R.gap2, R.gap3, R.gap4, R.gap5,
                             R.pkVl, R.dent, R.ori})
                Fill(c, kRsg[l], v);
            FillRgb(&R.RGB, kRsg[l], v);
            attArc& A = G.ABS.GST.AArc[l];
            for (float* c : {A.Geo.Krv, A.Geo.Les, A.Geo.Spz, A.Geo.Eck, A.Geo.Run, A.Geo.Ifx,
                             A.Smo.Val, A.Am1, A.Am2, A.DirS})
                Fill(c, kArc[l], v);
            FillRgb(&A.RGB, kArc[l], v);
            attStr& T = G.ABS.GST.AStr[l];
            for (float* c : {T.Geo.Les, T.Geo.Str, T.Geo.Ifx, T.Geo.Wig, T.Geo.Bog, T.Geo.Amp,
                             T.Smo, T.Ori})
                Fill(c, kStr[l], v);
            FillRgb(&T.RGB, kStr[l], v);
            attShp& H = G.ABS.SHP.AShp[l];
            for (float* c : H.Scors.F) Fill(c, kShp[l], v);
            for (float* c : H.Sfine.F) Fill(c, kShp[l], v);
            for (float* c : H.Ras.F) Fill(c, kShp[l], v);
            for (float* c : H.Ato.F) Fill(c, kShp[l], v);
            attTtrg& P = G.ABS.TTRG.ATtg[l];
            for (float* c : P.Geom.F) Fill(c, kTtg[l], v);
            for (float* c : P.Lage.F) Fill(c, kTtg[l], v);
            for (float* c : P.Angs.F) Fill(c, kTtg[l], v);
            for (float* c : P.Dicv.F) Fill(c, kTtg[l], v);
            Fill(P.oriElo, kTtg[l], v);
            attBndg& D = G.ABS.BNDG.AAtt[l];
            for (float* c : {D.Geom.Les, D.Geom.Tig, D.Geom.Agx, D.Geom.Dns, D.Ori})
                Fill(c, kBnd[l], v);
        }
        for (int l = 0; l < 3; l++) {
            SpreadPos(&G.ABS.SKL.ACnt[l].Pos, kCnt[l], l);
            SpreadPos(&G.ABS.RSG.ARsg[l].Pos, kRsg[l], l + 1);
            SpreadPos(&G.ABS.GST.AArc[l].Pos, kArc[l], l + 2);
            SpreadPos(&G.ABS.GST.AStr[l].Pos, kStr[l], l);
            SpreadPos(&G.ABS.SHP.AShp[l].Pos, kShp[l], l);
            SpreadPos(&G.ABS.TTRG.ATtg[l].Pos, kTtg[l], l);
            SpreadPos(&G.ABS.BNDG.AAtt[l].Pos, kBnd[l], l);
            // Ridge, river and edge spaces get zero counts on every level but still report three
            // levels.
            for (spcCNT* c : {&G.FLL.RRE.Rdg, &G.FLL.RRE.Riv, &G.FLL.RRE.Edg}) {
                c->ACnt[l].nCnt = c->Ncnt[l] = 0;
                c->ACnt[l].Pos.nPos = 0;
                c->ntCnt = 0;
                c->nLev = 3;
            }
        }
        // The level count of each member is set to 3, the levels that were filled.
        G.ABS.SKL.nLev = G.ABS.RSG.nLev = G.ABS.GST.nLev = G.ABS.SHP.nLev = 3;
        G.ABS.TTRG.nLev = G.ABS.BNDG.nLev = 3;
        // The allocated partition is saved first; the assignment below would otherwise leave
        // nothing to hand back to d_DESCgxy.
        fllCvp = G.FLL.CVP;
        G.FLL.CVP = G.ABS.GST;
    }
    ~xtrSpace() {
        // The allocated partition is put back before d_DESCgxy, so the free sees what m_DESCgxy
        // allocated.
        G.FLL.CVP = fllCvp;
        d_DESCgxy(G);
    }
};

}  // namespace kt_desc
