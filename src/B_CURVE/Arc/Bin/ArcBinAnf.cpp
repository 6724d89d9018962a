/*
 * Sets up the bin counts and edge tables of the arc attributes, and allocates, copies and frees
 * the per-level bin index records. i_ArcBinUni and i_ArcBinBiv set the counts, and the Kt
 * functions derive the totals from them. i_ArcBinEdg and i_ArcBivEdg then build the edges and copy
 * the counts into the edge record that the binning reads. m_ARCbinPyr sizes each level's index
 * arrays from its pixel count, and d_ARCbinPyr frees each level it finds allocated.
 */
#include "B_CURVE/Arc/Bin/ArcBinAnf.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Least index capacity of a level: the least arc capacity a partition level has.
constexpr int MINARCLEV = 200;

// Bivariate length edges of the 8-bin and 10-bin tables.
const float EdgLenBiv8[9] = {-0.0001f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 1.5f};
const float EdgLenBiv10[11] = {-0.0001f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f,
                               0.4f,     0.5f,  0.75f, 1.0f, 1.5f};

// A bin count outside 1..15 has no room in the 16-entry edge arrays.
void CheckBins(const char* src, const char* what, int v) {
    if (v < 1 || v > mxnbArc) u_Stop("%s: %s %d not in 1..%d.\n", src, what, v, mxnbArc);
}

// Linear edges from -0.01 to 1.01; with `top`, the last edge becomes 100 so
// that every value above 1 falls into the last bin.
void LinEdges(int nBin, float* E, bool top) {
    // With nBin 4 the five edges step by 1.02 / 4 = 0.255: -0.01, 0.245, 0.5, 0.755, 1.01. With
    // top set, the 1.01 becomes 100.
    f_LinSpace(-0.01f, 1.01f, nBin + 1, E);
    if (top) E[nBin] = 100.0f;
}

}  // namespace

abnArcUni::abnArcUni() {
    // L[i] points at the i-th array field through cols(), so callers can walk the ten attributes
    // by index.
    for (int i = 0; i < NATTARC; ++i) L[i] = &cols()[i];
}

abnArcUni::abnArcUni(const abnArcUni& o) { *this = o; }

abnArcUni& abnArcUni::operator=(const abnArcUni& o) {
    for (int i = 0; i < NATTARC; ++i) cols()[i] = *o.L[i];
    n = o.n;
    nAll = o.nAll;
    // L is re-pointed here because the copied L would still point into o. The int* values
    // themselves are copied, so both records share the same index arrays.
    for (int i = 0; i < NATTARC; ++i) L[i] = &cols()[i];
    return *this;
}

// ---- set up ----

void i_ArcBinUni(bnumArcUni* N, unsigned char len, unsigned char krv, unsigned char dir,
                 unsigned char crm) {
    u_Assert(dir == 4 || dir == 8 || dir == 12, "dir==4 || dir==8 || dir==12");
    CheckBins("i_ArcBinUni", "len", len);
    CheckBins("i_ArcBinUni", "krv", krv);
    CheckBins("i_ArcBinUni", "crm", crm);
    N->len = len;
    N->krv = krv;
    N->dir = dir;
    N->crm = crm;
}

void i_ArcBinUniKt(bnumArcUni* N) {
    // With the default counts this is 10 + 10 + 8 + 4 + 4 + 4 + 4 + 3 x 10 = 74, the per-cell
    // block size the spatial histograms expect. It has to run after the counts are set.
    N->nF1 = N->len + N->krv + N->dir + N->spz + N->eck + N->run + N->ifx + 3 * N->crm;
}

void i_ArcBinBiv(bnumArcBiv* N, unsigned char len, unsigned char krv, unsigned char dir) {
    CheckBins("i_ArcBinBiv", "len", len);
    CheckBins("i_ArcBinBiv", "krv", krv);
    CheckBins("i_ArcBinBiv", "dir", dir);
    N->len = len;
    N->krv = krv;
    N->dir = dir;
}

void i_ArcBinBivKt(bnumArcBiv* N) {
    // The default counts 8, 8, 8 give nLK 64, nLD 64, nLKD 512 and nF2 640. With each count at
    // most 15, the products stay within 225 and 3375, so they fit the byte and int16 fields.
    N->nLK = (uint8_t)(N->len * N->krv);
    N->nLD = (uint8_t)(N->len * N->dir);
    N->nLKD = (int16_t)(N->len * N->krv * N->dir);
    N->nF2 = (int16_t)(N->nLK + N->nLD + N->nLKD);
    if (bDISP > 3) printf("nBinBiv arc: %d\n", N->nF2);
}

void i_ArcBinEdg(bnumArcUni N, bedgArcUni* E) {
    const char* src = "i_ArcBinEdg";
    CheckBins(src, "len", N.len);
    CheckBins(src, "krv", N.krv);
    CheckBins(src, "spz", N.spz);
    CheckBins(src, "crm", N.crm);
    // The counts are checked first, so their nBin + 1 edges fit the 16-entry arrays. Len and Crm
    // keep 1.01 as their last edge, while Krv and Spz get 100.
    LinEdges(N.len, E->Len, false);
    LinEdges(N.krv, E->Krv, true);
    LinEdges(N.spz, E->Spz, true);
    LinEdges(N.crm, E->Crm, false);
    E->N.len = N.len;
    E->N.krv = N.krv;
    E->N.dir = N.dir;
    E->N.spz = N.spz;
    E->N.crm = N.crm;
}

void i_ArcBivEdg(bnumArcBiv N, bedgArcBiv* E) {
    const char* src = "i_ArcBivEdg";
    switch (N.len) {
        case 8:
            for (int i = 0; i < 9; ++i) E->Len[i] = EdgLenBiv8[i];
            break;
        case 10:
            for (int i = 0; i < 11; ++i) E->Len[i] = EdgLenBiv10[i];
            break;
        default:
            u_Stop("nBLen = %d not impl.\n", N.len);
    }
    CheckBins(src, "krv", N.krv);
    CheckBins(src, "dir", N.dir);
    LinEdges(N.krv, E->Krv, true);
    f_LinSpace(-0.01f, 1.01f, N.dir + 1, E->Dir);
    E->Dir[N.dir] = 100.0f;
    E->N.len = N.len;
    E->N.krv = N.krv;
    E->N.dir = N.dir;
    // The totals are taken as N holds them, so i_ArcBinBivKt must already have run on N to set the
    // bounds that bin_ArcBiv asserts against.
    E->N.nLK = N.nLK;
    E->N.nLD = N.nLD;
    E->N.nLKD = N.nLKD;
    E->bInit = 1;
}

// ---- allocate and free ----

void m_ArcBinUni(abnArcUni* A, int n) {
    u_CheckCount("m_ArcBinUni", n, INT32_MAX);
    m_ArrIntL(A->L, NATTARC, n);
    A->nAll = n;
}

// The by-value copy's fields hold the caller's pointers, so this frees the caller's arrays while
// the caller's record keeps the old pointers.
void d_ArcBinUni(abnArcUni A) { d_ArrIntL(A.cols(), NATTARC); }

void m_ArcBinBiv(abnArcBiv* A, int n) {
    const char* src = "m_ArcBinBiv";
    A->LK = u_AllocArr<int>(n, src);
    A->LD = u_AllocArr<int>(n, src);
    A->LKD = u_AllocArr<int>(n, src);
    A->nAll = n;
}

void d_ArcBinBiv(abnArcBiv A) {
    free(A.LKD);
    free(A.LD);
    free(A.LK);
}

void m_ARCbinPyr(abnARCSpc* S, dimImgSpc D) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_ARCbinPyr: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_ARCbinPyr \t");
    for (int l = 0; l < D.nLev; ++l) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, n);
        // The capacity is an eighth of the pixel count, with 200 as the least. 76800 pixels give
        // 9600, and 1200 pixels give 150, which is raised to 200.
        const int cap = n / 8 > MINARCLEV ? n / 8 : MINARCLEV;
        m_ArcBinUni(&S->U[l], cap);
        m_ArcBinBiv(&S->B[l], cap);
    }
    S->nLev = D.nLev;
    if (bDISPmem > 0) printf("done.");
}

void d_ARCbinPyr(abnARCSpc S) {
    // Every allocated slot is freed, not only the first nLev: a reader may
    // have lowered nLev to the level count of a file.
    if (bDISPmem > 0) printf("d_ARCbinPyr ");
    for (int l = NLEVS - 1; l >= 0; --l) {
        // A level that m_ never allocated keeps nAll -1 in both records and is skipped.
        if (S.U[l].nAll < 0 && S.B[l].nAll < 0) continue;
        d_ArcBinBiv(S.B[l]);
        d_ArcBinUni(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf("done.");
}

// ---- printers ----

void DispArcBnumUni(bnumArcUni N, unsigned char nl) {
    printf("ArcUni len/krv/dir  %2d %2d %2d - ", N.len, N.krv, N.dir);
    if (nl) printf("\n");
}

void DispArcBinBivKt(bnumArcBiv N, unsigned char nl) {
    printf("arc2D len/krv/dir  %2d %2d %2d - ", N.len, N.krv, N.dir);
    printf("LK/LD/LKD %3d %3d %3d", N.nLK, N.nLD, N.nLKD);
    if (nl) printf("\n");
}
