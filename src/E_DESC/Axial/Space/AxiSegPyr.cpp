/*
 * Runs the axial segment pipeline for both directions through one set of shared routines, each
 * steered by an AxiDir record. Identification fills a per-level index-and-value list for each of
 * the three contour types, and persistence then rewrites those lists, each level against the level
 * below. Pooling concatenates the three types into one candidate array, and fusion greedily turns
 * the sorted candidates into pattern lines. AXISEGPSI fixes this order. Fusion reads positions,
 * lengths, end points and colours straight from the contour space, indexed by the level, type and
 * contour that each candidate carries.
 */
#include "E_DESC/Axial/Space/AxiSegPyr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Axial/Proc/Hor1Lev.h"
#include "E_DESC/Axial/Proc/Vrt1Lev.h"
#include "IMGPROC/Spaces/ImgSpc.h"
#include "MathAlg/Sort/SortAnf.h"

namespace {

// The vertical and horizontal drivers differ only in these.
struct AxiDir {
    // True selects vertical handling in FusDsc: which position is along, which size gives the
    // tolerance, and whether colours are copied.
    bool vrt;
    void (*segIdf)(atzSegLOS, ixvArr*, prmAxiSeg);
    void (*psiDet)(atzSegPLS, atzSegPLS, ixvArr*, ixvArr*, int, int*, prmPsiDet);
    const char* idf;     // "VRTidf", "HORidf"
    const char* nt;      // total after identification
    const char* psi;     // "VRTpsi", "HORpsi"
    const char* ntAly;   // total after persistence
    const char* fus;     // name of the fusion
    const char* fusHead; // banner of the fusion
    const char* tolLab;  // label of the tolerance print
};

const AxiDir DirVrt = {true,        f_VrtSegIdf,   f_VrtPsiDet,   "VRTidf",
                       "ntVrt %d\n", "VRTpsi",     "ntVrtAly %d\n", "f_VrtFusDsc",
                       "f_VrtFusDsc on %d vrts (from %d levels) ", "TolHor "};
const AxiDir DirHor = {false,       f_HorSegIdf,   f_HorPsiDet,   "HORidf",
                       "ntHor %d\n", "HORpsi",     "ntHorAly %d\n", "f_HorFusDsc",
                       "f_HorFusDsc on %d hors (from %d levels) ", "TolVrt "};

// Type code 0 is ridge, 1 is river, and every other value is edge.
spcCNT* TypSpc(spcRRE& R, int t) { return t == 0 ? &R.Rdg : (t == 1 ? &R.Riv : &R.Edg); }

void Idf(const AxiDir& A, const spcSegLOS& V, ixvSpc* X, const dimImgSpc& D, const prmAxiSeg& P) {
    u_Check(D.nLev >= 0 && D.nLev <= NLEVS, "%s: nLev %d outside 0..%d\n", A.idf, D.nLev, NLEVS);
    if (bDISP > 1) printf("%s on %d levs:\n", A.idf, D.nLev);
    // The total is rebuilt from scratch; lists of levels at or above nLev are left as they were.
    X->ntEnt = 0;
    for (int l = 0; l < D.nLev; l++) {
        A.segIdf(V.L[l], &X->aIxv[l], P);
        X->Nent[l] = X->aIxv[l].nEnt;
        X->ntEnt += X->Nent[l];
    }
    if (bDISP > 1) printf(A.nt, X->ntEnt);
}

void Psi(const AxiDir& A, const spcSegPLS& V, ixvSpc* X, const dimImgSpc& D, int nLev,
         const prmPsiDet& P) {
    // Every level handled needs its size and a list of its own.
    u_Check(nLev >= 1 && nLev <= D.nLev && nLev <= NLEVS, "%s: nLev %d outside 1..%d\n", A.psi,
            nLev, D.nLev);
    if (bDISP > 0) printf("%s on %d levs:\n", A.psi, nLev);
    // Level 0 only ever enters as the lower list of the pair with level 1; with nLev 1 no pair
    // runs.
    for (int l = 1; l < nLev; l++) {
        int size[2] = {D.szLev[l][0], D.szLev[l][1]};
        A.psiDet(V.L[l - 1], V.L[l], &X->aIxv[l - 1], &X->aIxv[l], l, size, P);
    }
    // Summed from the lists' own counts, not from Nent, so the total follows whatever persistence
    // left in them.
    X->ntEnt = 0;
    for (int l = 0; l < nLev; l++) X->ntEnt += X->aIxv[l].nEnt;
    if (bDISP > 0) printf(A.ntAly, X->ntEnt);
}

void SpcIdf(const AxiDir& A, spcRRE& R, const dimImgSpc& D, const prmAxiSeg& P, spcIXVdsc* X) {
    for (int t = 0; t < 3; t++) {
        spcSegLOS V;
        z_SegSpcLOSFromCnt(TypSpc(R, t), &V);
        Idf(A, V, &X->X[t], D, P);
    }
}

void PsiDet(const AxiDir& A, spcRRE& R, const dimImgSpc& D, int nLev, const prmPsiDet& P,
            spcIXVdsc* X) {
    for (int t = 0; t < 3; t++) {
        spcSegPLS V;
        z_SegSpcPLSFromCnt(TypSpc(R, t), &V);
        Psi(A, V, &X->X[t], D, nLev, P);
    }
}

void PsiCat(spcIXVdsc* X, psiArr* P) {
    i_PsiDscZhl(P);
    for (int t = 0; t < 3; t++) PSICATapnd(X->X[t], (uint8_t)t, P);
}

// One open line of a fusion: across position, extent along, across tolerance.
struct FusLine {
    float acr, lo, hi, tol;
};

void FusDsc(const AxiDir& A, spcRRE& R, const dimImgSpc& D, const psiArr& Psi, patLin* L,
            const prmPsiFus& P) {
    const int n = Psi.nDsc;
    const int nLev = D.nLev;
    if (bDISP > 1) printf(A.fusHead, n, nLev);
    u_Check(n >= 0, "%s: candidate list not filled (nDsc %d)\n", A.fus, n);
    // The line must take every candidate; refused before anything is written.
    if (n > L->nAll) DispAllocEx(A.fus, n, L->nAll);
    if (n == 0) {
        L->nLin = 0;
        return;
    }
    u_Check(nLev >= 1 && nLev <= NLEVS, "%s: nLev %d outside 1..%d\n", A.fus, nLev, NLEVS);
    std::vector<sortFlt> S((size_t)n);
    // S pairs each persistence with its candidate index, and f_SortcDesF orders it; the greedy
    // loop depends on that order because earlier lines absorb later candidates.
    i_SortFlt(Psi.Psi, n, S.data());
    qsort(S.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
    if (bDISP > 2) printf("\n   lsi lev typ ixc (sorted)\n");

    float* E1[3][NLEVS] = {};
    float* E2[3][NLEVS] = {};
    float* Vp[3][NLEVS] = {};
    float* Hp[3][NLEVS] = {};
    float* Les[3][NLEVS] = {};
    rgbArrF* Col[3][NLEVS] = {};
    // Per type and level, these are pointers into the contour space: end points, positions,
    // lengths and, for vertical lines only, colours.
    z_RREspcToEpsG(R, nLev, E1, E2);
    z_RREspcToPosG(R, nLev, Vp, Hp);
    z_RREspcToLesG(R, nLev, Les);
    if (A.vrt) z_RREspcToRGBG(R, nLev, Col);
    float rows[NLEVS] = {}, cols[NLEVS] = {};
    u_DimIspToFlt(D, rows, cols);
    // Base across tolerance in unit coordinates of level 0: tolPix 4 over 200 columns gives 0.02,
    // and a line opened on level 2 gets 3 x 0.02 = 0.06.
    const float tol0 = P.tolPix / (A.vrt ? cols[0] : rows[0]);

    std::vector<FusLine> lines;
    lines.reserve((size_t)n);
    for (int s = 0; s < n; s++) {
        const int c = S[(size_t)s].ix;
        const int lev = Psi.Lev[c], t = Psi.Typ[c], k = Psi.IxDsc[c];
        if (t > 2) DispNotImpYet(A.fus, "only RRE implemented");
        u_Check(lev < nLev && k >= 0 && k < TypSpc(R, t)->ACnt[lev].nAll,
                "%s: candidate %d names contour %d of level %d, outside the space\n", A.fus, c, k,
                lev);
        const float along = A.vrt ? Vp[t][lev][k] : Hp[t][lev][k];
        const float across = A.vrt ? Hp[t][lev][k] : Vp[t][lev][k];
        // Half-extent along the line: a normalised length of 0.5 gives atanh 0.549, and fctExt 0.2
        // makes e about 0.11.
        const float e = atanhf(Les[t][lev][k]) * P.fctExt;
        const bool first = lines.empty();
        bool absorbed = false;
        // A candidate is absorbed only when its across position lies strictly within a line's
        // tolerance and its whole extent lies strictly inside that line's along extent; a partial
        // overlap opens a new line.
        for (const FusLine& j : lines)
            if (fabsf(across - j.acr) < j.tol && along - e > j.lo && along + e < j.hi) {
                absorbed = true;
                break;
            }
        if (absorbed) continue;
        // Kept: the opening line keeps its plain extent and the (R - 1) divisor,
        // every later line is widened and divided like an appended item.
        const float wide = first ? e : 1.5f * e;
        // With along 0.4 and e 0.1, the first line spans 0.3 .. 0.5 and any later line spans 0.25
        // .. 0.55.
        lines.push_back({across, along - wide, along + wide, (float)(lev + 1) * tol0});
        // End points are divided by size - 1: 101 rows give 100 for the first line and 100.001 for
        // later lines.
        const double dr = first ? rows[lev] - 1 : rows[lev] - 1 + 0.001;
        const double dc = first ? cols[lev] - 1 : cols[lev] - 1 + 0.001;
        const size_t i = lines.size() - 1;
        // E1 and E2 hold two values per contour, at 2k and 2k + 1; the first is scaled by the
        // rows, the second by the columns.
        L->Pts.P1[2 * i] = (float)(E1[t][lev][2 * k] / dr);
        L->Pts.P1[2 * i + 1] = (float)(E1[t][lev][2 * k + 1] / dc);
        L->Pts.P2[2 * i] = (float)(E2[t][lev][2 * k] / dr);
        L->Pts.P2[2 * i + 1] = (float)(E2[t][lev][2 * k + 1] / dc);
        // Type codes are shifted by one: ridge 1, river 2, edge 3.
        L->Typ[i] = (uint8_t)(t + 1);
        // Val is the persistence of the candidate that opened the line; absorbed candidates leave
        // no trace in L.
        L->Val[i] = Psi.Psi[c];
        if (A.vrt) {
            L->Rgb.R[i] = Col[t][lev]->R[k];
            L->Rgb.G[i] = Col[t][lev]->G[k];
            L->Rgb.B[i] = Col[t][lev]->B[k];
        }
    }
    L->nLin = (int)lines.size();
    if (bDISP > 1) printf("#fus %d [%1.2f]\n", L->nLin, (float)L->nLin / (float)n);
    if (bDISP > 3) {
        std::vector<float> tol;
        for (const FusLine& j : lines) tol.push_back(j.tol);
        DispArrFlt(tol.data(), (int)tol.size(), A.tolLab);
    }
}

}  // namespace

// The public entry points only bind the direction record; the curve partition argument is unnamed
// and never read.
void VRTidf(spcSegLOS V, ixvSpc* X, dimImgSpc D, prmAxiSeg P) { Idf(DirVrt, V, X, D, P); }
void HORidf(spcSegLOS V, ixvSpc* X, dimImgSpc D, prmAxiSeg P) { Idf(DirHor, V, X, D, P); }

void VRTpsi(spcSegPLS V, ixvSpc* X, dimImgSpc D, int nLev, prmPsiDet P) {
    Psi(DirVrt, V, X, D, nLev, P);
}
void HORpsi(spcSegPLS V, ixvSpc* X, dimImgSpc D, int nLev, prmPsiDet P) {
    Psi(DirHor, V, X, D, nLev, P);
}

void VRTSPCidf(spcRRE R, spcCVP, dimImgSpc D, prmAxiSeg P, spcIXVdsc* X) {
    SpcIdf(DirVrt, R, D, P, X);
}
void HORSPCidf(spcRRE R, spcCVP, dimImgSpc D, prmAxiSeg P, spcIXVdsc* X) {
    SpcIdf(DirHor, R, D, P, X);
}

void VRTPSIdet(spcRRE R, spcCVP, dimImgSpc D, int nLev, prmPsiDet P, spcIXVdsc* X) {
    PsiDet(DirVrt, R, D, nLev, P, X);
}
void HORPSIdet(spcRRE R, spcCVP, dimImgSpc D, int nLev, prmPsiDet P, spcIXVdsc* X) {
    PsiDet(DirHor, R, D, nLev, P, X);
}

void VRTPSIcat(spcIXVdsc* X, psiArr* Psi) { PsiCat(X, Psi); }
void HORPSIcat(spcIXVdsc* X, psiArr* Psi) { PsiCat(X, Psi); }

void f_VrtFusDsc(spcRRE R, spcCVP, dimImgSpc D, psiArr Psi, patLin* L, prmPsiFus P) {
    FusDsc(DirVrt, R, D, Psi, L, P);
}
void f_HorFusDsc(spcRRE R, spcCVP, dimImgSpc D, psiArr Psi, patLin* L, prmPsiFus P) {
    FusDsc(DirHor, R, D, Psi, L, P);
}

void AXISEGPSI(spcDESCFll F, dimImgSpc D, int nLev, prmAxiSeg Pseg, prmPsiDet Ppsi, prmPsiFus Pfus,
               spcIXVdsc* XV, spcIXVdsc* XH, psiArr* PsiV, psiArr* PsiH, axiKleid* K) {
    // Vertical identification must come before vertical persistence, which rewrites the same
    // lists; the candidate arrays are prepared for nLev and filled only after both directions are
    // done.
    VRTSPCidf(F.RRE, F.CVP, D, Pseg, XV);
    VRTPSIdet(F.RRE, F.CVP, D, nLev, Ppsi, XV);
    HORSPCidf(F.RRE, F.CVP, D, Pseg, XH);
    HORPSIdet(F.RRE, F.CVP, D, nLev, Ppsi, XH);
    i_PsiDscLev(PsiV, nLev);
    i_PsiDscLev(PsiH, nLev);
    VRTPSIcat(XV, PsiV);
    HORPSIcat(XH, PsiH);
    f_VrtFusDsc(F.RRE, F.CVP, D, *PsiV, &K->PatVrt, Pfus);
    f_HorFusDsc(F.RRE, F.CVP, D, *PsiH, &K->PatHor, Pfus);
}
