/*
 * Restricts each descriptor type of an image space to a focus box in up to three steps per type.
 * The IxPos step fills the shared index lists X with the items whose positions lie in the box. The
 * Xtr step copies those items level by level into the target D. The Adj step adjusts the kept
 * positions with u_FocAdjLevPos. The Vec functions run these steps in that order. Because X is
 * refilled by each type, one type's extraction must finish before the next type's selection
 * starts. Only levels 0..nLevFoc-1 are touched.
 */
#include "F_SEARCH/Proc/DescTypes.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/CntKount.h"
#include "A_CONT/Sel/CntSklAnf.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "D_SHAPE/Abst/Util/ShpUtil.h"
#include "F_SEARCH/Proc/FocusIx.h"

namespace {

// Levels 0 .. nLevFoc-1 must exist in the source (nLevSrc) and in the lists.
void CheckLevSel(focLoc L, int nLevSrc, const ixsSpc& X, const char* text) {
    u_Assert(L.nLevFoc >= 1 && L.nLevFoc <= nLevSrc && L.nLevFoc <= X.nAllLev, text);
}

// ... and in the target's allocated levels.
void CheckLevXtr(focLoc L, int nAllLev, const char* text) {
    u_Assert(L.nLevFoc >= 1 && L.nLevFoc <= nAllLev, text);
}

// Selection by position over the levels below nLevFoc; Pos and the row count
// of each level record come from rec(l).
template <class Rec>
void SelByPos(focLoc L, ixsSpc* X, Rec rec) {
    // ntEnt becomes the sum of what u_FocSelLevPos returns over the levels.
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        int n = 0;
        const posArr& P = rec(l, &n);
        nt += u_FocSelLevPos(P.V, P.H, n, L, &X->aIx[l]);
    }
    X->ntEnt = nt;
    X->nLev = L.nLevFoc;
}

}  // namespace

// ---------------------------------------------------------------- skeleton contours

void f_FocSklIxPos(const spcCNT& S, focLoc L, ixsSpc* X) {
    CheckLevSel(L, S.nLev, *X, "f_FocSklIxPos: nLevFoc within the allocated levels");
    // The lambda hands SelByPos each level's position columns and sets their count.
    SelByPos(L, X, [&](int l, int* n) -> const posArr& {
        *n = S.ACnt[l].nCnt;
        return S.ACnt[l].Pos;
    });
}

void f_FocSklXtr(const spcCNT& S, focLoc L, const ixsSpc& X, spcCNT* D) {
    CheckLevXtr(L, D->nAllLev, "f_FocSklXtr: nLevFoc within the allocated levels");
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        // Each target level gets i_CntZhl before u_CntAttSel fills it from the selected indices.
        i_CntZhl(&D->ACnt[l]);
        u_CntAttSel(S.ACnt[l], X.aIx[l], &D->ACnt[l]);
        D->Ncnt[l] = D->ACnt[l].nCnt;
        nt += D->Ncnt[l];
    }
    D->ntCnt = nt;
    // The skeleton step sets D->nLev to nLevFoc; the other Xtr steps leave nLev as it is.
    D->nLev = L.nLevFoc;
    if (bDISP > 2) {
        DispArrInt(D->Ncnt, L.nLevFoc, "Ncnt");
        printf("\tntKno %d (focus)\n", nt);
    }
}

void f_FocSklAdj(focLoc L, spcCNT* D) {
    for (int l = 0; l < L.nLevFoc; l++) {
        attCnt& A = D->ACnt[l];
        // After the adjustment, a first position with a negative row or column stops the run.
        u_FocAdjLevPos(A.Pos.V, A.Pos.H, A.nCnt, L);
        if (A.nCnt > 0) {
            u_Assert(A.Pos.V[0] >= 0, "Skl->Pos.V[0]>=0");
            u_Assert(A.Pos.H[0] >= 0, "Skl->Pos.H[0]>=0");
        }
    }
}

void FOCSklVec(focLoc L, const spcCNT& S, ixsSpc* X, spcCNT* D) {
    if (bDISP > 3) printf("FOCSklVec ");
    f_FocSklIxPos(S, L, X);
    f_FocSklXtr(S, L, *X, D);
    f_FocSklAdj(L, D);
    if (bDISP > 3) {
        DispArrInt(D->Ncnt, L.nLevFoc, "");
        printf("\tntKno %d\n", D->ntCnt);
    }
}

// ---------------------------------------------------------------- radial signatures

void f_FocRsgIxPos(const spcRSG& S, focLoc L, ixsSpc* X) {
    if (bDISP > 2) printf("f_FocRsgIxPos\n");
    CheckLevSel(L, S.nLev, *X, "f_FocRsgIxPos: nLevFoc within the allocated levels");
    SelByPos(L, X, [&](int l, int* n) -> const posArr& {
        *n = S.ARsg[l].nRsg;
        return S.ARsg[l].Pos;
    });
}

void f_FocRsgXtr(const spcRSG& S, focLoc L, const ixsSpc& X, spcRSG* D) {
    CheckLevXtr(L, D->nAllLev, "f_FocRsgXtr: nLevFoc within the allocated levels");
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        i_RsgXtrZhl(&D->ARsg[l]);
        // Ncnt, Nrsg, nArc, nStr and Nshp take the per-level counts the selection leaves, and the
        // nt fields take their sums.
        u_RsgAttSel(S.ARsg[l], X.aIx[l], &D->ARsg[l]);
        D->Nrsg[l] = D->ARsg[l].nRsg;
        nt += D->Nrsg[l];
    }
    D->ntRsg = nt;
    if (bDISP > 2) DispArrInt(D->Nrsg, L.nLevFoc, "NrsgLev ");
}

void f_FocRsgAdj(focLoc L, spcRSG* D) {
    for (int l = 0; l < L.nLevFoc; l++)
        u_FocAdjLevPos(D->ARsg[l].Pos.V, D->ARsg[l].Pos.H, D->ARsg[l].nRsg, L);
}

void FOCRsgVec(focLoc L, const spcRSG& S, ixsSpc* X, spcRSG* D) {
    f_FocRsgIxPos(S, L, X);
    f_FocRsgXtr(S, L, *X, D);
    f_FocRsgAdj(L, D);
    if (bDISP > 3) {
        DispRsgCountPyr(D->Nrsg, L.nLevFoc);
        printf("\tntRsg %d\n", D->ntRsg);
    }
}

// ---------------------------------------------------------------- arcs

void f_FocArcIxPos(const spcCVP& S, focLoc L, ixsSpc* X) {
    if (bDISP > 2) printf("f_FocArcIxPos\n");
    CheckLevSel(L, S.nLev, *X, "f_FocArcIxPos: nLevFoc within the allocated levels");
    for (int l = 0; l < L.nLevFoc; l++)
        u_Assert(S.AArc[l].ntArc < X->aIx[l].nAll, "zAtt->ntArc < zRix->aIx[l].nAll");
    SelByPos(L, X, [&](int l, int* n) -> const posArr& {
        *n = S.AArc[l].ntArc;
        return S.AArc[l].Pos;
    });
}

void f_FocArcXtr(const spcCVP& S, focLoc L, const ixsSpc& X, spcCVP* D) {
    CheckLevXtr(L, D->nAllLev, "f_FocArcXtr: nLevFoc within the allocated levels");
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        i_ArcZhl(&D->AArc[l]);
        u_ArcAttSel(S.AArc[l], X.aIx[l], &D->AArc[l]);
        D->nArc[l] = D->AArc[l].ntArc;
        nt += D->nArc[l];
    }
    D->ntArc = nt;
    if (bDISP > 2) DispArrInt(D->nArc, L.nLevFoc, "Narc ");
}

void f_FocArcAdj(focLoc L, spcCVP* D) {
    for (int l = 0; l < L.nLevFoc; l++)
        u_FocAdjLevPos(D->AArc[l].Pos.V, D->AArc[l].Pos.H, D->AArc[l].ntArc, L);
}

void FOCArcVec(focLoc L, const spcCVP& S, ixsSpc* X, spcCVP* D) {
    f_FocArcIxPos(S, L, X);
    f_FocArcXtr(S, L, *X, D);
    f_FocArcAdj(L, D);
    if (bDISP > 3) printf("\tntArc %d\n", D->ntArc);
}

// ---------------------------------------------------------------- straights

void f_FocStrIxPos(const spcCVP& S, focLoc L, ixsSpc* X) {
    if (bDISP > 2) printf("f_FocStrIxPos\n");
    CheckLevSel(L, S.nLev, *X, "f_FocStrIxPos: nLevFoc within the allocated levels");
    for (int l = 0; l < L.nLevFoc; l++)
        u_Assert(S.AStr[l].ntStr < X->aIx[l].nAll, "zAtt->ntStr < zRix->aIx[l].nAll");
    SelByPos(L, X, [&](int l, int* n) -> const posArr& {
        *n = S.AStr[l].ntStr;
        return S.AStr[l].Pos;
    });
}

void f_FocStrIxs(const spcCVP& S, focLoc L, ixsSpc* X) {
    if (bDISP > 2) printf("f_FocStrIxs\n");
    CheckLevSel(L, S.nLev, *X, "f_FocStrIxs: nLevFoc within the allocated levels");
    for (int l = 0; l < L.nLevFoc; l++)
        u_Assert(S.AStr[l].ntStr < X->aIx[l].nAll, "zAtt->ntStr < zRix->aIx[l].nAll");
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        const attStr& A = S.AStr[l];
        // Unlike f_FocStrIxPos, this selection is made on the straights' P3 point blocks through
        // f_FocPtcRect. A negative count is passed as 0, and the level index is passed along with
        // the blocks.
        f_FocPtcRect(A.Pts.P3, A.ntStr > 0 ? A.ntStr : 0, L, l, &X->aIx[l]);
        nt += X->aIx[l].nEnt;
    }
    X->ntEnt = nt;
    X->nLev = L.nLevFoc;
}

void f_FocStrXtr(const spcCVP& S, focLoc L, const ixsSpc& X, spcCVP* D) {
    CheckLevXtr(L, D->nAllLev, "f_FocStrXtr: nLevFoc within the allocated levels");
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        i_StrZhl(&D->AStr[l]);
        u_StrAttSel(S.AStr[l], X.aIx[l], &D->AStr[l]);
        D->nStr[l] = D->AStr[l].ntStr;
        nt += D->nStr[l];
    }
    D->ntStr = nt;
    if (bDISP > 2) DispArrInt(D->nStr, L.nLevFoc, "Nstr ");
}

void f_FocStrAdj(focLoc L, spcCVP* D) {
    for (int l = 0; l < L.nLevFoc; l++)
        u_FocAdjLevPos(D->AStr[l].Pos.V, D->AStr[l].Pos.H, D->AStr[l].ntStr, L);
}

void FOCStrVec(focLoc L, const spcCVP& S, ixsSpc* X, spcCVP* D) {
    f_FocStrIxPos(S, L, X);
    f_FocStrXtr(S, L, *X, D);
    f_FocStrAdj(L, D);
    if (bDISP > 3) printf("\tntStr %d\n", D->ntStr);
}

void FOCStrVecA(focLoc L, const spcCVP& S, ixsSpc* X, spcCVP* D) {
    // FOCStrVecA differs from FOCStrVec only in this point-block selection.
    f_FocStrIxs(S, L, X);
    f_FocStrXtr(S, L, *X, D);
    f_FocStrAdj(L, D);
    if (bDISP > 3) printf("\tntStr %d\n", D->ntStr);
}

// ---------------------------------------------------------------- shapes

void f_FocShpXtr(const spcSHP& S, focLoc L, const ixsSpc& X, spcSHP* D) {
    CheckLevXtr(L, D->nAllLev, "f_FocShpXtr: nLevFoc within the allocated levels");
    // The level-0 selection count is printed before extraction when display is above 4.
    if (bDISP > 4) printf("f_FocShpXtr: [lev=0 %d]\n", X.aIx[0].nEnt);
    int nt = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        i_ShpAttZhl(&D->AShp[l]);
        u_ShpAttSel(S.AShp[l], X.aIx[l], &D->AShp[l]);
        D->Nshp[l] = D->AShp[l].nShp;
        nt += D->Nshp[l];
    }
    D->ntShp = nt;
    if (bDISP > 2) {
        DispArrInt(D->Nshp, L.nLevFoc, "Nkno");
        printf("\tntShp %d (focus)\n", nt);
    }
}

// The source is taken by value: the position view is built over the copy,
// whose column pointers are the source's own.
void FOCShpVec(focLoc L, spcSHP S, ixsSpc* X, spcSHP* D) {
    if (bDISP > 3) printf("FOCShpVec ");
    posPyr P;
    z_ShpSpcPos(&S, &P);
    // Shapes have no IxPos step of their own, and no CheckLevSel is made on X here; f_FocIxFromPos
    // selects directly on the position view.
    f_FocIxFromPos(P, L, X);
    f_FocShpXtr(S, L, *X, D);
    posPyr Q;
    // A second view over the filled target lets f_FocDscAdj adjust the copied shape positions.
    z_ShpSpcPos(D, &Q);
    f_FocDscAdj(L, &Q);
    if (bDISP > 3) {
        DispArrInt(D->Nshp, L.nLevFoc, "");
        printf("\tntShp %d\n", D->ntShp);
    }
}
