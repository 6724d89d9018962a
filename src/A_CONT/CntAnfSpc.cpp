/*
 * Allocates, frees and hands out views onto the contour records: one attCnt per type and level,
 * the level stacks spcCNT and spcRRE, the traced pixel chains per level, and the index lists per
 * type. Level capacities start from each level's pixel count, reduced by u_ImgAllocMemRed where
 * bMEMRED is set, then scaled by a proportion. Every level loop is clamped to 0..NLEVS by
 * LevBound. The stack allocators record their level count in nAllLev, and the matching release
 * frees levels below that count, highest first. The z_ and zeg_ functions only copy pointers and
 * counts out of an owner.
 */
#include "A_CONT/CntAnfSpc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// Level loops never run past the ten slots, whatever a count says.
static int LevBound(int n) { return n < 0 ? 0 : (n > NLEVS ? NLEVS : n); }

// Nearest integer to the float product, halves away from zero.
static int RoundProd(int n, float prp) { return (int)lroundf((float)n * prp); }

// ---- attCnt ----
// Rows are not zero-filled: every filler (geometry, colour, skeleton pick,
// append, copy, file reader) writes the columns it hands on for each row
// below nCnt, and nothing reads a row at or above nCnt. Columns a filler does
// not carry (Gry, cod, ixCrv, Flt4 of a skeleton or loaded record) are read
// by no one for such records.
void m_CntAtt(attCnt* A, int n) {
    if (bDISPmem > 3) printf("m_CntAtt [%5d]", n);
    // Only the row capacity is set here; nCnt is left as it was, and i_CntZhl resets it to 0.
    A->Len = u_AllocArrUninit<float>(n, "m_CntAtt");
    A->Chd = u_AllocArrUninit<float>(n, "m_CntAtt");
    m_DescPtsFUninit(&A->Pts, n);
    A->Les = u_AllocArrUninit<float>(n, "m_CntAtt");
    A->Str = u_AllocArrUninit<float>(n, "m_CntAtt");
    A->cod = u_AllocArrUninit<uint8_t>(n, "m_CntAtt");
    m_RGBfUninit(&A->RGB, n);
    A->Gry = u_AllocArrUninit<float>(n, "m_CntAtt");
    A->Ctr = u_AllocArrUninit<float>(n, "m_CntAtt");
    A->Flt4 = u_AllocArrUninit<float>(n, "m_CntAtt");
    A->Ori = u_AllocArrUninit<float>(n, "m_CntAtt");
    m_PosUninit(&A->Pos, n);
    A->ixCrv = u_AllocArrUninit<int>(n, "m_CntAtt");
    A->nAll = n;
    if (bDISPmem > 3) printf(".");
}

void d_CntAtt(attCnt A) {
    // Frees in the reverse order of m_CntAtt's allocations.
    free(A.ixCrv);
    d_Pos(A.Pos);
    free(A.Ori);
    free(A.Flt4);
    free(A.Ctr);
    free(A.Gry);
    d_RGBf(A.RGB);
    free(A.cod);
    free(A.Str);
    free(A.Les);
    d_DescPtsF(A.Pts);
    free(A.Chd);
    free(A.Len);
    if (bDISPmem > 0) printf(".");
}

void i_CntZhl(attCnt* A) { A->nCnt = 0; }

void m_AttCntStm(attCntStm* A, int n) {
    if (bDISPmem > 3) printf("m_AttCntStm [%5d]", n);
    // Unlike m_CntAtt, these arrays come from the zero-filling allocators.
    A->Stm = u_AllocArr<uint8_t>(n, "m_AttCntStm");
    m_RGBf(&A->RGB, n);
    m_Pos(&A->Pos, n);
    A->nAll = n;
    if (bDISPmem > 3) printf(".");
}

void d_AttCntStm(attCntStm A) {
    d_Pos(A.Pos);
    d_RGBf(A.RGB);
    free(A.Stm);
}

// ---- level arrays of attCnt ----
void m_CntSpc(attCnt* levels, dimImgSpc D, float prp) {
    if (bDISPmem > 0) printf("m_CntSpc propOfPix %1.2f: ", prp);
    for (int l = 0; l < LevBound(D.nLev); l++) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        // Example: a level of 400 pixels at prp 0.05 gives 20, which is raised to 24; an empty
        // level also gets 24.
        int cap = RoundProd(n, prp);
        if (cap <= 23) cap = 24;  // tiny levels still get room for a few contours
        if (bDISPmem > 0) printf("[l=%d: %4d] ", l, cap);
        m_CntAtt(&levels[l], cap);
    }
    if (bDISPmem > 0) printf(".");
}

void d_CntSpc(const attCnt* levels, int n) {
    for (int l = LevBound(n) - 1; l >= 0; l--) d_CntAtt(levels[l]);
}

// caps must hold at least LevBound(n) entries.
void m_CntSpcL(attCnt* levels, const int* caps, int n) {
    if (bDISPmem > 0) printf("m_CntSpcL");
    for (int l = 0; l < LevBound(n); l++) m_CntAtt(&levels[l], caps[l]);
}

void d_CntSpcL(const attCnt* levels, int n) { d_CntSpc(levels, n); }

void m_CntSpcE(attCnt* levels, int cap, int n, int div) {
    if (bDISPmem > 0) printf("m_CntSpcE");
    // Level 0 gets cap and every other level gets cap / div with integer division: cap 1000 and
    // div 4 give 1000, 250, 250 and so on.
    for (int l = 0; l < LevBound(n); l++) m_CntAtt(&levels[l], l == 0 ? cap : cap / div);
}

void m_RREatt(attRRE* R, int n) {
    // The three types of the level get the same capacity n.
    m_CntAtt(&R->Rdg, n);
    m_CntAtt(&R->Riv, n);
    m_CntAtt(&R->Edg, n);
}

void d_RREatt(attRRE R) {
    d_CntAtt(R.Edg);
    d_CntAtt(R.Riv);
    d_CntAtt(R.Rdg);
}

// ---- spcCNT ----
void m_CNTspc(spcCNT* S, dimImgSpc D, float prpOfPix) {
    int nLev = LevBound(D.nLev);
    if (bDISPmem > 0) printf("m_CNTspc prpOfPix %1.2f: ", prpOfPix);
    // The capacities come out of two computations that must agree: the
    // array-wise scaling and the per-level product.
    int caps[NLEVS] = {};
    // These are the raw pixel counts times prpOfPix, with no memory reduction and no 24-row
    // minimum, unlike m_CntSpc.
    for (int l = 0; l < nLev; l++) caps[l] = D.nPix[l];
    f_MultIbyFip(caps, nLev, prpOfPix);
    for (int l = 0; l < nLev; l++) {
        int cap = RoundProd(D.nPix[l], prpOfPix);
        if (cap != caps[l]) u_Stop("m_CNTspc not matching\n");
        if (cap < 0) u_Stop("m_CNTspc: neCnt %d.\n", cap);
        if (bDISPmem > 0) printf("%4d ", cap);
    }
    // Allocation starts only after every level has passed both checks.
    for (int l = 0; l < nLev; l++) m_CntAtt(&S->ACnt[l], caps[l]);
    S->nLev = nLev;
    // d_CNTspc frees by this count, not by nLev.
    S->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) printf(".");
}

void m_CNTnsp(spcCNT* S, const int* caps, int n) {
    int nLev = LevBound(n);
    for (int l = 0; l < nLev; l++) m_CntAtt(&S->ACnt[l], caps[l]);
    S->nLev = nLev;
    S->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) {
        DispArrInt(caps, nLev, "m_CNTnsp: ");
        DispDone();
    }
}

void d_CNTspc(const spcCNT& S) {
    if (bDISPmem > 0) printf("d_CNTspc");
    // Because the loop uses nAllLev, lowering nLev after allocation still frees every allocated
    // level.
    for (int l = LevBound(S.nAllLev) - 1; l >= 0; l--) d_CntAtt(S.ACnt[l]);
    if (bDISPmem > 0) printf("done");
}

// ---- spcRRE ----
void m_RREPYR(spcRRE* R, dimImgSpc D, float prp) {
    int nLev = LevBound(D.nLev);
    if (bDISPmem > 0) printf("m_RREPYR");
    // Each type goes through m_CntSpc, so ridges, rivers and edges get identical capacities,
    // including the 24-row minimum.
    m_CntSpc(R->Rdg.ACnt, D, prp);
    m_CntSpc(R->Riv.ACnt, D, prp);
    m_CntSpc(R->Edg.ACnt, D, prp);
    R->Rdg.nLev = R->Riv.nLev = R->Edg.nLev = R->nLev = nLev;
    R->Rdg.nAllLev = R->Riv.nAllLev = R->Edg.nAllLev = R->nAllLev = (uint8_t)nLev;
    // These two arrays always hold NLEVS entries, whatever nLev is.
    R->mxCntLev = u_AllocArr<int>(NLEVS, "m_RREPYR");
    R->mxLenLev = u_AllocArr<float>(NLEVS, "m_RREPYR");
    if (bDISPmem > 0) DispDone();
}

void d_RREPYR(const spcRRE& R) {
    if (bDISPmem > 0) printf("d_RREPYR ");
    free(R.mxLenLev);
    free(R.mxCntLev);
    // R.nAllLev equals the nAllLev that m_RREPYR set for each of the three types.
    d_CntSpc(R.Rdg.ACnt, R.nAllLev);
    d_CntSpc(R.Riv.ACnt, R.nAllLev);
    d_CntSpc(R.Edg.ACnt, R.nAllLev);
    if (bDISPmem > 0) DispDone();
}

// ---- traced pixel chains ----
void m_RREcrv(crvRRE1lv* C, int nPix) {
    int n = nPix;
    if (bMEMRED) n = u_ImgAllocMemRed(n);
    // The product is truncated, not rounded: 999 pixels at prpOfPix 0.5 give 499. prpOfPix must be
    // set before this call.
    C->nAllPix = (int)((float)n * C->prpOfPix);
    if (bDISPmem > 0)
        printf("m_RREcrv for %7d pixels (nAllPix=%5d, red %d)", nPix, C->nAllPix, n != nPix ? 1 : 0);
    m_CrvPix(&C->CrvRdg, C->nAllPix);
    m_CrvPix(&C->CrvRiv, C->nAllPix);
    m_CrvPix(&C->CrvEdg, C->nAllPix);
    // One zero-filled histogram per type; d_RREcrv frees them in reverse order.
    for (int t = 0; t < 3; t++) C->HstNpx[t] = u_AllocArr<int>(22, "m_RREcrv");
    if (bDISPmem > 0) DispDone();
}

void d_RREcrv(const crvRRE1lv& C) {
    for (int t = 2; t >= 0; t--) free(C.HstNpx[t]);
    d_CrvPix(C.CrvEdg);
    d_CrvPix(C.CrvRiv);
    d_CrvPix(C.CrvRdg);
    if (bDISPmem > 0) printf("curves.\n");
}

void m_RRECRV(spcRRECrv* S, dimImgSpc D) {
    int nLev = LevBound(D.nLev);
    if (bDISPmem > 0) printf("m_RRECRV");
    // Each level uses the prpOfPix of its own LCrv.
    for (int l = 0; l < nLev; l++) m_RREcrv(&S->LCrv[l], D.nPix[l]);
    S->nLev = nLev;
    S->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) DispDone();
}

void d_RRECRV(const spcRRECrv& S) {
    if (bDISPmem > 0) printf("d_RRECRV ");
    for (int l = LevBound(S.nAllLev) - 1; l >= 0; l--) {
        if (bDISPmem > 0) printf("%d ", l);
        d_RREcrv(S.LCrv[l]);
    }
    if (bDISPmem > 0) DispDone();
}

// ---- index lists per type ----
void m_RREixSpc(spcRREIx* X, dimImgSpc D) {
    int nLev = LevBound(D.nLev);
    int caps[NLEVS] = {};
    // Index lists take a quarter of each level's pixels, with no memory reduction.
    for (int l = 0; l < nLev; l++) caps[l] = D.nPix[l] / 4;
    if (bDISPmem > 0) DispArrInt(caps, nLev, "m_RREixSpc ");
    m_IxsSpc(&X->Rdg, caps, nLev);
    m_IxsSpc(&X->Riv, caps, nLev);
    m_IxsSpc(&X->Edg, caps, nLev);
}

void d_RREixSpc(const spcRREIx& X) {
    d_IxsSpc(X.Edg);
    d_IxsSpc(X.Riv);
    d_IxsSpc(X.Rdg);
}

// ---- views ----
void zeg_RRELev1(zegRRE* Z, spcRRE* R, int l) {
    // Points into level l of R's three stacks; nothing is copied.
    Z->Rdg = &R->Rdg.ACnt[l];
    Z->Riv = &R->Riv.ACnt[l];
    Z->Edg = &R->Edg.ACnt[l];
}

void i_RREzeigFromSet(zegRRE* Z, attRRE* R) {
    Z->Rdg = &R->Rdg;
    Z->Riv = &R->Riv;
    Z->Edg = &R->Edg;
}

void z_CntPtsToSpace(spcCNT* S, int nLev, spcDescPtsF* P) {
    for (int l = 0; l < LevBound(nLev); l++) {
        P->aPts[l] = &S->ACnt[l].Pts;
        // Counts are nCnt at the time of the call, and later fills do not update the view.
        P->Npts[l] = S->ACnt[l].nCnt;
    }
    P->nLev = (uint8_t)LevBound(nLev);
}

void z_CntSpcToAttWise(spcCNT* S, int nLev, spcCNTaw* W) {
    int n = LevBound(nLev);
    for (int l = 0; l < n; l++) {
        attCnt& A = S->ACnt[l];
        W->Pts.aPts[l] = &A.Pts;
        W->Pts.Npts[l] = A.nCnt;
        W->Len.V[l] = A.Len;
        W->Len.Nvls[l] = A.nCnt;
        W->Ori.V[l] = A.Ori;
        W->Ori.Nvls[l] = A.nCnt;
    }
    W->Pts.nLev = (uint8_t)n;
    W->Len.nLev = n;
    W->Ori.nLev = n;
    W->bFll = 1;
}

// Records of the three types of level l, in type order.
static const attCnt* TypLev(const spcRRE& R, int t, int l) {
    // Any t other than 0 or 1 yields the edge record.
    return t == 0 ? &R.Rdg.ACnt[l] : (t == 1 ? &R.Riv.ACnt[l] : &R.Edg.ACnt[l]);
}

void z_RREspcToEps(const spcRRE& R, int nLev, float* E1[][3], float* E2[][3]) {
    for (int l = 0; l < LevBound(nLev); l++)
        for (int t = 0; t < 3; t++) {
            // Level-major layout: row l holds the three types.
            E1[l][t] = TypLev(R, t, l)->Pts.P1;
            E2[l][t] = TypLev(R, t, l)->Pts.P2;
        }
}

void z_RREspcToPos(const spcRRE& R, int nLev, float* V[][3], float* H[][3]) {
    for (int l = 0; l < LevBound(nLev); l++)
        for (int t = 0; t < 3; t++) {
            V[l][t] = TypLev(R, t, l)->Pos.V;
            H[l][t] = TypLev(R, t, l)->Pos.H;
        }
}

void z_RREspcToLes(const spcRRE& R, int nLev, float* L[][3]) {
    for (int l = 0; l < LevBound(nLev); l++)
        for (int t = 0; t < 3; t++) L[l][t] = TypLev(R, t, l)->Les;
}

void z_RREspcToEpsG(const spcRRE& R, int nLev, float* E1[3][NLEVS], float* E2[3][NLEVS]) {
    for (int t = 0; t < 3; t++)
        for (int l = 0; l < LevBound(nLev); l++) {
            // Type-major layout: only the first LevBound(nLev) columns of each row are set.
            E1[t][l] = TypLev(R, t, l)->Pts.P1;
            E2[t][l] = TypLev(R, t, l)->Pts.P2;
        }
}

void z_RREspcToPosG(const spcRRE& R, int nLev, float* V[3][NLEVS], float* H[3][NLEVS]) {
    for (int t = 0; t < 3; t++)
        for (int l = 0; l < LevBound(nLev); l++) {
            V[t][l] = TypLev(R, t, l)->Pos.V;
            H[t][l] = TypLev(R, t, l)->Pos.H;
        }
}

void z_RREspcToLesG(const spcRRE& R, int nLev, float* L[3][NLEVS]) {
    for (int t = 0; t < 3; t++)
        for (int l = 0; l < LevBound(nLev); l++) L[t][l] = TypLev(R, t, l)->Les;
}

// R is non-const because the view hands out writable pointers to its RGB records.
void z_RREspcToRGBG(spcRRE& R, int nLev, rgbArrF* C[3][NLEVS]) {
    for (int l = 0; l < LevBound(nLev); l++) {
        C[0][l] = &R.Rdg.ACnt[l].RGB;
        C[1][l] = &R.Riv.ACnt[l].RGB;
        C[2][l] = &R.Edg.ACnt[l].RGB;
    }
}
