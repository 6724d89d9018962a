// Shared by the focus tests: an allocated image descriptor space whose five
// focus types (skeleton contours, radial signatures, arcs, straights, shapes)
// hold items at chosen unit positions, level by level, with counts, level heads
// and totals that agree, so that it can be cut and written as it stands.
// Each item carries a marker value (10 x level + index) in one filed column of
// its type, so that a copy can be traced back to its source row.
#pragma once
#include <utility>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "desc/DescTest.h"

namespace kt_foc {

using Pos = std::pair<float, float>;  // vertical, horizontal

inline dimArchit Arch(int rows, int cols, int nLev) {
    dimArchit A;
    int sz[2] = {rows, cols};
    i_Archit(&A, IMGSPCISPYR, sz, nLev);
    return A;
}

inline float Marker(int l, int i) { return 10.0f * l + i; }

// Sets level l of the five focus types to the given positions.
inline void SetLev(spcDESCAbs* S, int l, const std::vector<Pos>& P) {
    int n = (int)P.size();
    auto pos = [&](posArr* Q) {
        for (int i = 0; i < n; i++) {
            Q->V[i] = P[(size_t)i].first;
            Q->H[i] = P[(size_t)i].second;
        }
        Q->nPos = n;
    };
    attCnt& C = S->SKL.ACnt[l];
    pos(&C.Pos);
    for (int i = 0; i < n; i++) C.Les[i] = Marker(l, i);
    C.RGB.nEnt = n;
    C.nCnt = S->SKL.Ncnt[l] = n;
    attRsg& R = S->RSG.ARsg[l];
    pos(&R.Pos);
    for (int i = 0; i < n; i++) R.rds[i] = Marker(l, i);
    R.RGB.nEnt = n;
    R.nRsg = S->RSG.Nrsg[l] = n;
    attArc& A = S->GST.AArc[l];
    pos(&A.Pos);
    for (int i = 0; i < n; i++) A.Geo.Les[i] = Marker(l, i);
    A.RGB.nEnt = n;
    A.Pts.nPts = A.ntArc = S->GST.nArc[l] = n;
    attStr& T = S->GST.AStr[l];
    pos(&T.Pos);
    for (int i = 0; i < n; i++) T.Geo.Les[i] = Marker(l, i);
    T.RGB.nEnt = n;
    T.Pts.nPts = T.ntStr = S->GST.nStr[l] = n;
    attShp& H = S->SHP.AShp[l];
    pos(&H.Pos);
    for (int i = 0; i < n; i++) H.AreRel[i] = Marker(l, i);
    H.RGB.nEnt = n;
    H.nShp = S->SHP.Nshp[l] = n;
}

inline void Totals(spcDESCAbs* S) {
    int nLev = S->nLev;
    S->SKL.ntCnt = S->RSG.ntRsg = S->GST.ntArc = S->GST.ntStr = S->SHP.ntShp = 0;
    for (int l = 0; l < nLev; l++) {
        S->SKL.ntCnt += S->SKL.Ncnt[l];
        S->RSG.ntRsg += S->RSG.Nrsg[l];
        S->GST.ntArc += S->GST.nArc[l];
        S->GST.ntStr += S->GST.nStr[l];
        S->SHP.ntShp += S->SHP.Nshp[l];
    }
    S->SKL.nLev = S->RSG.nLev = S->GST.nLev = S->SHP.nLev = nLev;
    S->TTRG.ntTtg = S->BNDG.ntBnd = 0;
    S->ntDsc = S->SKL.ntCnt + S->RSG.ntRsg + S->GST.ntArc + S->GST.ntStr + S->SHP.ntShp;
}

// An image space of the architecture, every level empty (figures and bundles
// too, so that si_Desc accepts it).
struct Space {
    kt_desc::Quiet q;
    dimArchit A;
    spcDESCAbs S;
    explicit Space(dimArchit a) : A(a) {
        m_DESCabs(&S, A.Spc, 3);
        S.depth = 3;
        for (int l = 0; l < A.nLev; l++) {
            SetLev(&S, l, {});
            S.TTRG.ATtg[l].nTtg = S.TTRG.Nttg[l] = 0;
            S.TTRG.ATtg[l].Pos.nPos = 0;
            S.BNDG.AAtt[l].nBnd = S.BNDG.Nbnd[l] = 0;
            S.BNDG.AAtt[l].Pos.nPos = 0;
        }
        Totals(&S);
    }
    ~Space() { d_DESCabs(S); }
    void Set(int l, const std::vector<Pos>& P) {
        SetLev(&S, l, P);
        Totals(&S);
    }
};

}  // namespace kt_foc
