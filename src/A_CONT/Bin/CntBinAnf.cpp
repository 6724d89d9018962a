/*
 * Sets up the contour bin counts and the edge tables built from them, allocates and frees the
 * per-level bin index arrays, and prints the counts. A caller fills a bnumCntUni or bnumCntBiv
 * with i_CntBinUni or i_CntBinBiv, derives the feature sizes with the Kt functions, then builds
 * edges with i_CntBinEdg or i_CntBivEdg, which copy the counts into the edge record. Univariate
 * edges are evenly spaced, except for a fixed length table used for ten bins. Bivariate edges come
 * only from the fixed tables. m_CNTbinPyr gives each level univariate and bivariate index arrays
 * sized to a quarter of its pixel count.
 */
#include "A_CONT/Bin/CntBinAnf.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Univariate length edges of the 10-bin table: fine steps for short contours.
const float EdgLenUni10[11] = {-0.0001f, 0.016f, 0.032f, 0.064f, 0.125f, 0.25f,
                               0.4f,     0.6f,   0.8f,   1.0f,   1.5f};
// Bivariate length edges for 10, 8 and 6 bins, each table one edge longer than its bin count. The
// first edge lies just below zero, so a length of 0 falls in bin 0.
const float EdgLenBiv10[11] = {-0.0001f, 0.02f, 0.04f, 0.08f, 0.15f, 0.25f,
                               0.4f,     0.6f,  0.8f,  1.0f,  1.5f};
const float EdgLenBiv8[9] = {-0.0001f, 0.025f, 0.05f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.5f};
const float EdgLenBiv6[7] = {-0.0001f, 0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.5f};
// Five straightness bins, whatever the bivariate str count says.
const float EdgStrBiv[6] = {-0.0001f, 0.25f, 0.5f, 0.75f, 0.85f, 1.01f};

void CopyEdges(const float* src, int n, float* dst) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

// Univariate counts beyond the fixed histograms (or below one bin) would make
// the binning and the histograms write past their arrays.
void CheckUniCounts(const char* src, int len, int str, int crm) {
    if (len < 1 || len > mxnbCntLen) u_Stop("%s: len %d not in 1..%d.\n", src, len, mxnbCntLen);
    if (str < 1 || str > mxnbCntStr) u_Stop("%s: str %d not in 1..%d.\n", src, str, mxnbCntStr);
    if (crm < 1 || crm > mxnbCntCrm) u_Stop("%s: crm %d not in 1..%d.\n", src, crm, mxnbCntCrm);
}

}  // namespace

// ---- set up ----

void i_CntBinUni(bnumCntUni* N, int len, int str, int ori, int crm) {
    // Counts are checked before anything is stored, so a refused count never reaches N.
    u_Assert(ori == 8 || ori == 12, "ori==8 || ori==12");
    CheckUniCounts("i_CntBinUni", len, str, crm);
    N->len = len;
    N->str = str;
    N->ori = ori;
    N->crm = crm;
}

void i_CntBinBiv(bnumCntBiv* N, int len, int str, int ori) {
    u_Assert(ori == 8 || ori == 12, "ori==8 || ori==12");
    N->len = len;
    N->str = str;
    N->ori = ori;
}

void i_CntBinUniKt(bnumCntUni* N) {
    // One block per attribute, with the three colour channels each taking crm bins. With the
    // defaults: 10 + 10 + 12 + 3*10 = 62.
    N->nF1 = N->len + N->str + N->ori + 3 * N->crm;
    if (bDISP > 3) printf("nF1 one contTyp: %d\n", N->nF1);
}

void i_CntBinBivKt(bnumCntBiv* N) {
    // With the defaults, LO has 6*8 = 48 cells and LS has 6*5 = 30 cells, so nF2 = 78.
    N->nLO = N->len * N->ori;
    N->nLS = N->len * N->str;
    N->nF2 = N->nLS + N->nLO;
    if (bDISP > 3) printf("nF2 one contTyp: %d\n", N->nF2);
}

int i_CntBinSp1Kt(int nF1, ixsGrid G) {
    if (nF1 < 1) u_Stop("i_CntBinSp1Kt: nBinF1<1.");
    if (G.nCells < 1) u_Stop("i_CntBinSp1Kt: nCells<1.");
    // Example: nF1 62 on a grid of 4 cells gives 248 bins.
    const int n = nF1 * G.nCells;
    if (bDISP > 0) printf("nS1 %d (= %d*%d)\n", n, nF1, G.nCells);
    return n;
}

void i_CntBinEdg(bnumCntUni N, bedgCntUni* E) {
    CheckUniCounts("i_CntBinEdg", N.len, N.str, N.crm);
    // The edges run from -0.001 to 1.001 so that the values 0 and 1 fall inside the first and last
    // bins. For len 10 the even edges are replaced by the fixed table, whose last edge is 1.5.
    f_LinSpace(-0.001f, 1.001f, N.len + 1, E->Len);
    if (N.len == 10) CopyEdges(EdgLenUni10, 11, E->Len);
    f_LinSpace(-0.001f, 1.001f, N.str + 1, E->Str);
    // Colour edges get a wider margin, from -0.01 to 1.01, with one table shared by R, G and B.
    f_LinSpace(-0.01f, 1.01f, N.crm + 1, E->Crm);
    // nF1 is not copied, so E->N.nF1 keeps its default of -1.
    E->N.len = N.len;
    E->N.str = N.str;
    E->N.ori = N.ori;
    E->N.crm = N.crm;
}

void i_CntBivEdg(bnumCntBiv N, bedgCntBiv* E) {
    // Only 6, 8 or 10 length bins are served; any other count stops the program.
    switch (N.len) {
        case 10: CopyEdges(EdgLenBiv10, 11, E->Len); break;
        case 8: CopyEdges(EdgLenBiv8, 9, E->Len); break;
        case 6: CopyEdges(EdgLenBiv6, 7, E->Len); break;
        default: u_Stop("N.len = %d not impl.", N.len);
    }
    // The straightness table has five bins: any other count would index LS wrongly.
    if (N.str != 5) u_Stop("i_CntBivEdg: N.str = %d, the straightness table has 5 bins.\n", N.str);
    CopyEdges(EdgStrBiv, 6, E->Str);
    E->N.len = N.len;
    E->N.str = N.str;
    E->N.ori = N.ori;
    // nLS and nLO are taken as N holds them: they are -1 unless i_CntBinBivKt ran on N first.
    E->N.nLS = N.nLS;
    E->N.nLO = N.nLO;
}

// ---- allocate and free ----

void m_CntBin1D(abnCntUni* A, int n) {
    const char* src = "m_CntBin1D";
    // The six columns share capacity n, which is recorded in nAll.
    A->Len = u_AllocArr<int>(n, src);
    A->Str = u_AllocArr<int>(n, src);
    A->Ori = u_AllocArr<int>(n, src);
    A->R = u_AllocArr<int>(n, src);
    A->G = u_AllocArr<int>(n, src);
    A->B = u_AllocArr<int>(n, src);
    A->nAll = n;
}

// A is a copy, so the caller's pointers still hold the freed addresses afterwards.
void d_CntBin1D(abnCntUni A) {
    free(A.B);
    free(A.G);
    free(A.R);
    free(A.Ori);
    free(A.Str);
    free(A.Len);
}

void m_CntBin2D(abnCntBiv* A, int n) {
    const char* src = "m_CntBin2D";
    A->Len = u_AllocArr<int>(n, src);
    A->Str = u_AllocArr<int>(n, src);
    A->Ori = u_AllocArr<int>(n, src);
    A->LS = u_AllocArr<int>(n, src);
    A->LO = u_AllocArr<int>(n, src);
    A->nAll = n;
}

void d_CntBin2D(abnCntBiv A) {
    free(A.LO);
    free(A.LS);
    free(A.Ori);
    free(A.Str);
    free(A.Len);
}

void m_CNTbinPyr(abnCNTSpc* S, dimImgSpc D) {
    // nLev must fit the NLEVS slots of U and B.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_CNTbinPyr: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_CNTbinPyr \t");
    for (int l = 0; l < D.nLev; ++l) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, n);
        // Capacity is a quarter of the level's pixels, using integer division: 10001 pixels give
        // 2500 rows.
        m_CntBin1D(&S->U[l], n / 4);
        m_CntBin2D(&S->B[l], n / 4);
    }
    S->nLev = D.nLev;
    if (bDISPmem > 0) printf("done.");
}

void d_CNTbinPyr(abnCNTSpc S) {
    // Every allocated slot is freed, not only the first nLev: a reader may
    // have lowered nLev to the level count of a file.
    if (bDISPmem > 0) printf("d_CNTbinPyr ");
    for (int l = NLEVS - 1; l >= 0; --l) {
        // A level whose two capacities are both still -1 was never allocated and is skipped.
        if (S.U[l].nAll < 0 && S.B[l].nAll < 0) continue;
        d_CntBin2D(S.B[l]);
        d_CntBin1D(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf("done.");
}

// ---- printers ----

void DispCntBinUniKt(bnumCntUni N, unsigned char nl) {
    printf("cnt1D len/str/ori/crm  %2d %2d %2d %2d - ", N.len, N.str, N.ori, N.crm);
    if (nl) printf("\n");
}

void DispCntBinBivKt(bnumCntBiv N, unsigned char nl) {
    printf("cnt2D len/str/ori  %2d %2d %2d - ", N.len, N.str, N.ori);
    printf("LS/LO     %3d %3d    ", N.nLS, N.nLO);
    if (nl) printf("\n");
}
