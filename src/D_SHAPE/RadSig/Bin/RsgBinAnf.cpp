/*
 * Sets up the bin counts and edge tables of radial signatures, and allocates the per-level index
 * arrays the bins are written to. The i_ setters fill counts, the Kt functions derive totals and
 * pair sizes, and the edge builders turn counts into edges and copy the counts into the edge
 * record. On the bivariate side, i_RsgBinBivKt must therefore run before i_RsgBivEdg, so the copy
 * carries the pair sizes. m_RSGbinPyr sizes each level from its pixel count and records nAllLev,
 * which d_RSGbinPyr uses to free exactly those levels.
 */
#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Bivariate rds edges of the three supported counts.
const float EdgRdsBiv10[11] = {-0.0001f, 0.02f, 0.04f, 0.08f, 0.15f, 0.25f,
                               0.4f,     0.6f,  0.8f,  1.0f,  1.5f};
// The first edge lies just below 0, so a value of exactly 0 falls in bin 0; 1.5 closes the top
// bin.
const float EdgRdsBiv8[9] = {-0.0001f, 0.033f, 0.066f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f};
const float EdgRdsBiv6[7] = {-0.0001f, 0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.5f};

// An edge array holds NBINSRSG + 1 edges: a larger count (or none) would
// write past it and past the histograms.
void CheckCount(int n, const char* src, const char* what) {
    if (n < 1 || n > NBINSRSG) u_Stop("%s: %s %d not in 1..%d.\n", src, what, n, NBINSRSG);
}

// count + 1 linear edges from -0.01 to 1.01; the last one then replaced by
// `last` (0: kept).
void LinEdges(int n, float last, float* E, const char* src, const char* what) {
    CheckCount(n, src, what);
    // For 10 bins the edges step by 0.102: -0.01, 0.092, ... 1.01. Replacing the last one with 2
    // or 100 widens the top bin for values above 1.01.
    f_LinSpace(-0.01f, 1.01f, n + 1, E);
    if (last != 0) E[n] = last;
}

void CopyEdges(const float* src, int n, float* dst) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

}  // namespace

// ---- set up ----

void i_RsgBinUni(bnumRsgUni* N, int rds, int elo, int cir, int ori, int crm) {
    u_Assert(ori == 8 || ori == 12, "ori==8 || ori==12");
    // aRad and the gap counts keep their earlier values.
    N->rds = rds;
    N->elo = elo;
    N->cir = cir;
    N->ori = ori;
    N->crm = crm;
}

void i_RsgBinUniKt(bnumRsgUni* N) {
    // Colour counts three times, once per channel. Defaults: 10 + 10 + 10 + 8 + 30 + 8 + 5 x 8 =
    // 116.
    N->nF1 = N->rds + N->elo + N->cir + N->ori + 3 * N->crm + N->aRad + N->gap1 + N->gap2 +
             N->gap3 + N->gap4 + N->gap5;
}

void i_RsgBinBiv(bnumRsgBiv* N, int rds, int elo, int cir, int ori) {
    N->rds = rds;
    N->elo = elo;
    N->cir = cir;
    // One slot more than the sectors, for signatures without orientation.
    N->ori = ori + 1;
    u_Assert(N->ori == 9 || N->ori == 13, "N->ori==9 || N->ori==13");
}

void i_RsgBinBivKt(bnumRsgBiv* N) {
    // Pair sizes are products of the counts. The defaults give RO 54, RE 36, RC 24, RV 36, R1..R5
    // 30 each, REO 324, and nF2 624.
    N->RO = N->rds * N->ori;
    N->RE = N->rds * N->elo;
    N->RC = N->rds * N->cir;
    N->RV = N->rds * N->aRad;
    N->R1 = N->rds * N->gap1;
    N->R2 = N->rds * N->gap2;
    N->R3 = N->rds * N->gap3;
    N->R4 = N->rds * N->gap4;
    N->R5 = N->rds * N->gap5;
    N->REO = N->rds * N->elo * N->ori;
    N->nF2 = N->RO + N->RE + N->RC + N->RV + N->R1 + N->R2 + N->R3 + N->R4 + N->R5 + N->REO;
    if (bDISP > 3) printf("nF2 rsg : %4d\n", N->nF2);
}

// Defaults: 54 + 36 + 24 + 36 = 150 per cell, so 4 cells need 600. The pair sizes must be set
// first.
int i_RsgBinSpaBivKt(bnumRsgBiv N, int nCells) { return nCells * (N.RO + N.RE + N.RC + N.RV); }

void i_RsgHspa2Nbin(bnumRsgBiv N, int nCells, bnumRsgSp2* S) {
    S->nBin = i_RsgBinSpaBivKt(N, nCells);
}

void i_RsgBinEdg(bnumRsgUni N, bedgRsgUni* E) {
    const char* src = "i_RsgBinEdg";
    // rds, elo and aRad get a top edge of 2; cir, colour and the gaps keep 1.01.
    LinEdges(N.rds, 2.0f, E->Rds, src, "rds");
    LinEdges(N.elo, 2.0f, E->Elo, src, "elo");
    LinEdges(N.cir, 0, E->Cir, src, "cir");
    LinEdges(N.crm, 0, E->Crm, src, "crm");
    LinEdges(N.aRad, 2.0f, E->aRad, src, "aRad");
    LinEdges(N.gap1, 0, E->Gap1, src, "gap1");
    LinEdges(N.gap2, 0, E->Gap2, src, "gap2");
    LinEdges(N.gap3, 0, E->Gap3, src, "gap3");
    LinEdges(N.gap4, 0, E->Gap4, src, "gap4");
    LinEdges(N.gap5, 0, E->Gap5, src, "gap5");
    E->Nbin = N;
    E->Nbin.nF1 = -1;
    E->bInit = 1;
}

void i_RsgBivEdg(bnumRsgBiv N, bedgRsgBiv* E) {
    const char* src = "i_RsgBivEdg";
    switch (N.rds) {
        case 10: CopyEdges(EdgRdsBiv10, 11, E->Rds); break;
        case 8: CopyEdges(EdgRdsBiv8, 9, E->Rds); break;
        case 6: CopyEdges(EdgRdsBiv6, 7, E->Rds); break;
        // rds has only these three tables, and each fits the edge array, so no count check is
        // needed.
        default: u_Stop("nbRdg=%d not impl.\n", N.rds);
    }
    LinEdges(N.elo, 100.0f, E->Elo, src, "elo");
    LinEdges(N.cir, 100.0f, E->Cir, src, "cir");
    LinEdges(N.aRad, 100.0f, E->aRad, src, "aRad");
    LinEdges(N.gap1, 100.0f, E->Gap1, src, "gap1");
    LinEdges(N.gap2, 100.0f, E->Gap2, src, "gap2");
    LinEdges(N.gap3, 100.0f, E->Gap3, src, "gap3");
    LinEdges(N.gap4, 100.0f, E->Gap4, src, "gap4");
    LinEdges(N.gap5, 100.0f, E->Gap5, src, "gap5");
    E->Nbin = N;
    E->bInit = 1;
}

// ---- allocate and free ----

void m_RsgBin1D(abnRsgUni* A, int n) {
    const char* src = "m_RsgBin1D";
    int** cols[13] = {&A->rds, &A->elo,  &A->cir,  &A->ori,  &A->R,    &A->G,   &A->B,
                      &A->aRad, &A->gap1, &A->gap2, &A->gap3, &A->gap4, &A->gap5};
    // Each of the 13 columns gets n ints; nAll is the capacity that f_RsgBinIdf1D checks against.
    for (int** c : cols) *c = u_AllocArr<int>(n, src);
    A->nAll = n;
}

void d_RsgBin1D(abnRsgUni A) {
    int* cols[13] = {A.gap5, A.gap4, A.gap3, A.gap2, A.gap1, A.aRad, A.B,
                     A.G,    A.R,    A.ori,  A.cir,  A.elo,  A.rds};
    // Columns are freed in reverse allocation order.
    for (int* c : cols) free(c);
}

void m_RsgBin2D(abnRsgBiv* A, int n) {
    const char* src = "m_RsgBin2D";
    int** cols[10] = {&A->RO, &A->RE, &A->RC, &A->RV, &A->R1,
                      &A->R2, &A->R3, &A->R4, &A->R5, &A->REO};
    for (int** c : cols) *c = u_AllocArr<int>(n, src);
    A->nAll = n;
}

void d_RsgBin2D(abnRsgBiv A) {
    int* cols[10] = {A.REO, A.R5, A.R4, A.R3, A.R2, A.R1, A.RV, A.RC, A.RE, A.RO};
    for (int* c : cols) free(c);
}

void m_RSGbinPyr(abnRSGSpc* S, dimImgSpc D) {
    u_Assert(D.nLev > 0, "m_RSGbinPyr: nLev not > 0");
    if (D.nLev > NLEVS) u_Stop("m_RSGbinPyr: nLev %d above %d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_RSGbinPyr\t");
    for (int l = 0; l < D.nLev; ++l) {
        int p = D.nPix[l];
        // Capacity is a quarter of the level's pixels: 640 x 480 = 307200 pixels give 76800 rows.
        if (bMEMRED) p = u_ImgAllocMemRed(p);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, p);
        m_RsgBin1D(&S->U[l], p / 4);
        m_RsgBin2D(&S->B[l], p / 4);
    }
    S->nLev = D.nLev;
    S->nAllLev = D.nLev;
    if (bDISPmem > 0) printf("done.");
}

void d_RSGbinPyr(abnRSGSpc S) {
    if (bDISPmem > 0) printf("d_RSGbinDim ");
    // An nAllLev above NLEVS is clamped to the array size; levels are freed from the top down,
    // pairs before univariates.
    const int top = S.nAllLev < NLEVS ? S.nAllLev : NLEVS;
    for (int l = top - 1; l >= 0; --l) {
        d_RsgBin2D(S.B[l]);
        d_RsgBin1D(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf("done.");
}

// ---- printers ----

void DispRsgBinBivKt(bnumRsgBiv N, unsigned char nl) {
    printf("rsg2D rds/elo/cir  %2d %2d %2d - ", N.rds, N.elo, N.cir);
    printf("RO/RE/RC  %3d %3d %3d,  RV %3d", N.RO, N.RE, N.RC, N.RV);
    if (nl) printf("\n");
}

void DispRsgBinUniKt(bnumRsgUni N, unsigned char nl) {
    printf("rsg2D rds/elo/cir/ori  %2d %2d %2d %2d", N.rds, N.elo, N.cir, N.ori);
    if (nl) printf("\n");
}
