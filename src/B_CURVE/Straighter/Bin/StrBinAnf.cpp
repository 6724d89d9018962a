/*
 * Sets up the bin counts and edge tables for straight attributes, and allocates and frees the
 * per-level bin index records. i_StrBinUni and i_StrHuniNbinSet2D check and store the counts;
 * i_StrBinUniKt and i_StrBinBiv derive the totals from them. The edge builders copy the counts
 * into the edge record and set bInit. m_STRbinPyr sizes each level's index records from its pixel
 * count, and d_STRbinPyr releases every level that holds arrays.
 */
#include "B_CURVE/Straighter/Bin/StrBinAnf.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Least index capacity of a level: the least straight capacity a partition level has.
constexpr int MINSTRLEV = 200;

// The first edge lies just below zero, so a length of exactly 0 still satisfies edge 0 <= v and
// falls into bin 0.
const float EdgLenBiv10[11] = {-0.0001f, 0.02f, 0.04f, 0.08f, 0.15f, 0.25f,
                               0.4f,     0.6f,  0.8f,  1.0f,  1.5f};
const float EdgLenBiv8[9] = {-0.0001f, 0.025f, 0.05f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.5f};
// Five straightness bins.
const float EdgStrBiv[6] = {-0.0001f, 0.25f, 0.5f, 0.75f, 0.85f, 1.01f};

// A bin count outside 1..15 has no room in the 16-entry edge arrays.
void CheckBins(const char* src, const char* what, int v) {
    // n bins need n + 1 edges, so the 16-entry arrays allow at most 15 bins.
    if (v < 1 || v > mxnbStr) u_Stop("%s: %s %d not in 1..%d.\n", src, what, v, mxnbStr);
}

void CopyEdges(const float* src, int n, float* dst) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

}  // namespace

abnStrUni::abnStrUni() {
    // cols() treats the six consecutive pointer fields as an array, and L[i] holds the address of
    // field i, so loops can walk the attributes in record order.
    for (int i = 0; i < NATTSTR; ++i) L[i] = &cols()[i];
}

abnStrUni::abnStrUni(const abnStrUni& o) { *this = o; }

// The array pointers are copied, so both records share the same index arrays. L is then re-pointed
// because copying it would leave it at o's fields.
abnStrUni& abnStrUni::operator=(const abnStrUni& o) {
    for (int i = 0; i < NATTSTR; ++i) cols()[i] = *o.L[i];
    n = o.n;
    nAll = o.nAll;
    for (int i = 0; i < NATTSTR; ++i) L[i] = &cols()[i];
    return *this;
}

// ---- set up ----

void i_StrBinUni(bnumStrUni* N, int len, int str, int ori, int crm) {
    u_Assert(ori == 4 || ori == 8 || ori == 12, "ori==4 || ori==8 || ori==12");
    CheckBins("i_StrBinUni", "len", len);
    CheckBins("i_StrBinUni", "str", str);
    CheckBins("i_StrBinUni", "crm", crm);
    N->len = len;
    N->str = str;
    N->ori = ori;
    N->crm = crm;
}

// Only the ori sectors are counted, not an extra orientation count. With the defaults 10, 10, 8
// and 10 this gives 10 + 10 + 8 + 3 x 10 = 58.
void i_StrBinUniKt(bnumStrUni* N) { N->nF1 = N->len + N->str + N->ori + 3 * N->crm; }

void i_StrHuniNbinSet2D(bnumStrBiv* N, int len, int str, int ori) {
    u_Assert(ori == 8 || ori == 12, "ori==8 || ori==12");
    CheckBins("i_StrHuniNbinSet2D", "len", len);
    CheckBins("i_StrHuniNbinSet2D", "str", str);
    N->len = len;
    N->str = str;
    N->ori = ori;
}

void i_StrBinBiv(bnumStrBiv* N) {
    // For example, len 10, str 5 and ori 8 give nLS 50, nLO 80 and nF2 130.
    N->nLS = N->len * N->str;
    N->nLO = N->len * N->ori;
    N->nF2 = N->nLS + N->nLO;
    if (bDISP > 3) printf("nF2 one contTyp: %d\n", N->nF2);
}

void i_StrHspa2Nbin(bnumStrBiv N, int nCells, bnumStrSp2* S) { *S = (N.nLS + N.nLO) * nCells; }

void i_StrBinEdg(bnumStrUni N, bedgStrUni* E) {
    const char* src = "i_StrBinEdg";
    CheckBins(src, "len", N.len);
    CheckBins(src, "str", N.str);
    CheckBins(src, "crm", N.crm);
    // N.len + 1 evenly spaced edges span -0.01 to 1.01; for 10 bins the step is 0.102. Orientation
    // gets no edge table here.
    f_LinSpace(-0.01f, 1.01f, N.len + 1, E->Len);
    f_LinSpace(-0.01f, 1.01f, N.str + 1, E->Str);
    f_LinSpace(-0.01f, 1.01f, N.crm + 1, E->Crm);
    E->N.len = N.len;
    E->N.str = N.str;
    E->N.ori = N.ori;
    E->N.crm = N.crm;
    E->bInit = 1;
}

void i_StrBivEdg(bnumStrBiv N, bedgStrBiv* E) {
    switch (N.len) {
        case 10: CopyEdges(EdgLenBiv10, 11, E->Len); break;
        case 8: CopyEdges(EdgLenBiv8, 9, E->Len); break;
        default: u_Stop("N.len = %d not impl.", N.len);
    }
    // The straightness table has five bins: any other count would index LS wrongly.
    if (N.str != 5) u_Stop("i_StrBivEdg: N.str = %d, the straightness table has 5 bins.\n", N.str);
    CopyEdges(EdgStrBiv, 6, E->Str);
    E->N = N;
    E->bInit = 1;
}

// ---- allocate and free ----

void m_StrBinUni(abnStrUni* A, int n) {
    u_CheckCount("m_StrBinUni", n, INT32_MAX);
    m_ArrIntL(A->L, NATTSTR, n);
    A->nAll = n;
}

void d_StrBinUni(abnStrUni A) { d_ArrIntL(A.cols(), NATTSTR); }

void m_StrBinBiv(abnStrBiv* A, int n) {
    A->LS = u_AllocArr<int>(n, "m_StrBinBiv");
    A->LO = u_AllocArr<int>(n, "m_StrBinBiv");
    A->nAll = n;
}

void d_StrBinBiv(abnStrBiv A) {
    free(A.LO);
    free(A.LS);
}

void m_STRbinPyr(abnSTRSpc* S, dimImgSpc D) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_STRbinPyr: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_STRbinPyr \t");
    for (int l = 0; l < D.nLev; ++l) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, n);
        // For example, 4000 pixels give a capacity of 1000, while 400 pixels give 100, which is
        // raised to 200.
        const int cap = n / 4 > MINSTRLEV ? n / 4 : MINSTRLEV;
        m_StrBinUni(&S->U[l], cap);
        m_StrBinBiv(&S->B[l], cap);
    }
    S->nLev = D.nLev;
    if (bDISPmem > 0) printf("done.");
}

void d_STRbinPyr(abnSTRSpc S) {
    // Every allocated slot is freed, not only the first nLev: a reader may
    // have lowered nLev to the level count of a file.
    if (bDISPmem > 0) printf("d_STRbinPyr ");
    for (int l = NLEVS - 1; l >= 0; --l) {
        // A level never allocated keeps nAll at its default of -1 in both records and is skipped.
        if (S.U[l].nAll < 0 && S.B[l].nAll < 0) continue;
        d_StrBinBiv(S.B[l]);
        d_StrBinUni(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf("done.");
}

// ---- printers ----

void DispStrHimdNbin(bnumStrBiv N, unsigned char nl) {
    printf("cnt2D len/str/ori  %2d %2d %2d - ", N.len, N.str, N.ori);
    printf("LS/LO     %3d %3d    ", N.nLS, N.nLO);
    if (nl) printf("\n");
}
