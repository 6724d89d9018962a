/*
 * Builds contour count histograms from per-contour bin indices and moves them to and from files.
 * Each filling path first zeroes the counts its bin numbers use, then adds the indices of every
 * level up to NLEVS. The spatial paths reuse one work histogram per grid cell and copy it into the
 * flat spatial array at a running offset. Bin numbers and block sizes are checked against the
 * fixed array sizes before zeroing, layout or writing, and any failure goes to u_Stop instead of
 * being returned.
 */
#include "A_CONT/Hist/CntHistFromBin.h"

#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// Orientation counts zeroed and read: 12 sectors and the wrap sector.
constexpr int NZEROORI = 13;

// Bin numbers must fit the fixed histograms, or counting and copying would
// run past them. Zeroing takes a negative (unset) number as nothing to zero;
// writers and the spatial layout need every number set.
void CheckBinN(int v, int mx, const char* src, const char* what, bool needSet) {
    // A value equal to mx passes, because the fixed arrays hold mx counts: len 12 against
    // mxnbCntLen 12 passes, and 13 stops.
    if (v > mx || (needSet && v < 0)) u_Stop("%s: %s %d not in 0..%d.\n", src, what, v, mx);
}

void CheckUniN(const bnumCntUni& N, const char* src, bool needSet) {
    CheckBinN(N.len, mxnbCntLen, src, "len", needSet);
    CheckBinN(N.str, mxnbCntStr, src, "str", needSet);
    CheckBinN(N.ori, mxnbCntOri, src, "ori", needSet);
    CheckBinN(N.crm, mxnbCntCrm, src, "crm", needSet);
}

void CheckBivN(int nLS, int nLO, const char* src, bool needSet) {
    CheckBinN(nLS, mxnqCntLS, src, "nLS", needSet);
    CheckBinN(nLO, mxnqCntLO, src, "nLO", needSet);
}

// Every cell adds a block of `block` counts: the spatial histogram must hold
// them all before the first count is written.
void CheckFit(long block, int nCells, int nBin, const char* src) {
    // block is long, so the product is taken in long. Example: block 48 (len 10, str 8, ori 12,
    // crm 6) over 4 cells needs 192 counts, so an S1 with nBin 180 stops here.
    if (block * nCells > nBin)
        u_Stop("%s: %d cells x %ld counts exceed the spatial histogram of %d.\n", src, nCells, block,
               nBin);
}

}  // namespace

// ---- allocate, set up and free ----

void m_CntHuni(huniCnt* H) {
    const char* src = "m_CntHuni";
    H->Len = u_AllocArr<int>(mxnbCntLen, src);
    H->Str = u_AllocArr<int>(mxnbCntStr, src);
    // Ori is sized by NHISTCNTORI, not mxnbCntOri, so the 13 counts that i_CntHuniAtt always
    // zeroes fit.
    H->Ori = u_AllocArr<int>(NHISTCNTORI, src);
    H->R = u_AllocArr<int>(mxnbCntCrm, src);
    H->G = u_AllocArr<int>(mxnbCntCrm, src);
    H->B = u_AllocArr<int>(mxnbCntCrm, src);
}

void d_CntHuni(huniCnt H) {
    // H is passed by value, so the caller's record still holds the freed addresses.
    free(H.B);
    free(H.G);
    free(H.R);
    free(H.Ori);
    free(H.Str);
    free(H.Len);
}

void m_CntHbiv(hbivCnt* H) {
    H->LS = u_AllocArr<int>(mxnqCntLS, "m_CntHbiv");
    H->LO = u_AllocArr<int>(mxnqCntLO, "m_CntHbiv");
}

void d_CntHbiv(hbivCnt H) {
    free(H.LO);
    free(H.LS);
}

void i_CntHuniAtt(bnumCntUni N, huniCnt* H) {
    CheckUniN(N, "i_CntHuniAtt", false);
    i_Histo(N.len, H->Len);
    i_Histo(N.str, H->Str);
    // NZEROORI counts are zeroed whatever N.ori is, so the wrap count starts at zero even when
    // N.ori covers only the sectors.
    i_Histo(NZEROORI, H->Ori);
    i_Histo(N.crm, H->R);
    i_Histo(N.crm, H->G);
    i_Histo(N.crm, H->B);
}

void i_CntHbivAtt(bnumCntBiv N, hbivCnt* H) {
    CheckBivN(N.nLS, N.nLO, "i_CntHbivAtt", false);
    i_Histo(N.nLS, H->LS);
    i_Histo(N.nLO, H->LO);
}

void m_CNThist(hvllCNT* H, int nS1, int nS2) {
    m_CntHuni(&H->Huni);
    m_CntHbiv(&H->Hbiv);
    m_HistSpa(&H->S1, nS1);
    m_HistSpa(&H->S2, nS2);
}

void d_CNThist(hvllCNT H) {
    d_HistSpa(H.S2);
    d_HistSpa(H.S1);
    d_CntHbiv(H.Hbiv);
    d_CntHuni(H.Huni);
}

void m_CNThflt(hfltCNT* H) {
    m_CntHuni(&H->Huni);
    m_CntHbiv(&H->Hbiv);
    H->bAll = 1;
}

void d_CNThflt(hfltCNT H) {
    d_CntHbiv(H.Hbiv);
    d_CntHuni(H.Huni);
}

// ---- accumulation ----

void f_CntBinAcm1D(abnCntUni A, huniCnt* H) {
    f_AccumInt(A.Len, A.n, H->Len);
    f_AccumIvf(A.Str, A.n, H->Str, mxnbCntStr - 1);
    f_AccumIvf(A.Ori, A.n, H->Ori, mxnbCntOri - 1);
    f_AccumInt(A.R, A.n, H->R);
    f_AccumInt(A.G, A.n, H->G);
    f_AccumInt(A.B, A.n, H->B);
}

void f_CntBinAcm1DSel(abnCntUni A, const int* sel, int nSel, huniCnt* H) {
    f_AccumIsel(A.Len, sel, nSel, H->Len);
    f_AccumIsel(A.Str, sel, nSel, H->Str);
    f_AccumIsvf(A.Ori, sel, nSel, H->Ori, mxnbCntOri);
    f_AccumIsel(A.R, sel, nSel, H->R);
    f_AccumIsel(A.G, sel, nSel, H->G);
    f_AccumIsel(A.B, sel, nSel, H->B);
}

void f_CntBinAcm2D(abnCntBiv A, hbivCnt* H) {
    f_AccumInt(A.LS, A.n, H->LS);
    f_AccumIvf(A.LO, A.n, H->LO, 200);
}

void f_CntBinAcm2DSel(abnCntBiv A, const int* sel, int nSel, hbivCnt* H) {
    f_AccumIsvf(A.LO, sel, nSel, H->LO, 200);
    f_AccumIsel(A.LS, sel, nSel, H->LS);
}

void CNTBinHflt(abnCNTSpc B, bnumCntUni NU, bnumCntBiv NB, hvllCNT* H) {
    if (bDISP > 0) printf("CNTBinHflt");
    i_CntHuniAtt(NU, &H->Huni);
    i_CntHbivAtt(NB, &H->Hbiv);
    if (bDISP > 0) printf("i");
    // Levels of B beyond NLEVS are ignored.
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        f_CntBinAcm1D(B.U[l], &H->Huni);
        f_CntBinAcm2D(B.B[l], &H->Hbiv);
    }
    if (bDISP > 0) printf("f.\n");
}

// ---- spatial histograms ----

void f_CntBinSpaUni(attCnt A, ixsGrid* G, abnCntUni Bin, bnumCntUni N, huniCnt* W, int* S, int* ix) {
    u_Assert(A.nCnt <= G->nAllPerCell, "A.nCnt<=zG->nAllPerCell");
    u_HistChkRows(A.nCnt, Bin.n, "contours", "f_CntBinSpaUni");
    // The per-cell lists G->Ix[c] and G->Npt[c] read in the cell loop come from this positioning
    // of the level's contours, so it must run first.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nCnt);
    for (int c = 0; c < G->nCells; ++c) {
        // W is zeroed for every cell, so a block holds only that cell's contours; the sum over
        // levels builds up in S.
        i_CntHuniAtt(N, W);
        f_CntBinAcm1DSel(Bin, G->Ix[c], G->Npt[c], W);
        if (bDISP > 4) DispHist(W->Len, N.len, 3, "Len: ");
        // Only the first ori orientation counts: not the wrap count, not the
        // count of contours without orientation.
        const int* parts[6] = {W->Len, W->Str, W->Ori, W->R, W->G, W->B};
        const int sizes[6] = {N.len, N.str, N.ori, N.crm, N.crm, N.crm};
        for (int k = 0; k < 6; ++k) {
            // Example: with len 10, str 8, ori 12 and crm 6, a cell block is 48 counts, so cell 2
            // starts at ix 96 and its Ori counts at 114.
            f_HistAdd2Hist(S, *ix, parts[k], sizes[k]);
            *ix += sizes[k];
        }
    }
}

void f_CntBinSpa2D(attCnt A, ixsGrid* G, abnCntBiv Bin, bnumCntBiv N, hbivCnt* W, int* S, int* ix) {
    u_Assert(A.nCnt <= G->nAllPerCell, "A.nCnt<=zG->nAllPerCell");
    u_HistChkRows(A.nCnt, Bin.n, "contours", "f_CntBinSpa2D");
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nCnt);
    for (int c = 0; c < G->nCells; ++c) {
        i_CntHbivAtt(N, W);
        f_CntBinAcm2DSel(Bin, G->Ix[c], G->Npt[c], W);
        // LO comes before LS in the block, the reverse of the file record.
        f_HistAdd2Hist(S, *ix, W->LO, N.nLO);
        *ix += N.nLO;
        f_HistAdd2Hist(S, *ix, W->LS, N.nLS);
        *ix += N.nLS;
    }
}

void CNTBinHsp1D(attCnt* levels, abnCNTSpc B, bnumCntUni N, ixsGrid* G, hvllCNT* H) {
    const int size = i_CntBinSp1Kt(N.nF1, *G);
    if (bDISP > 0) printf("CNTBinHsp1D [%d*%d->%d]", N.nF1, G->nCells, size);
    CheckUniN(N, "CNTBinHsp1D", true);
    // The fit is checked before S1 is zeroed, so a histogram that is too small stops with S1
    // unchanged.
    CheckFit((long)N.len + N.str + N.ori + 3L * N.crm, G->nCells, H->S1.nBin, "CNTBinHsp1D");
    i_Histo(H->S1.nBin, H->S1.Hist);
    huniCnt W;
    m_CntHuni(&W);
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        int ix = 0;  // every level adds onto the same blocks
        f_CntBinSpaUni(levels[l], G, B.U[l], N, &W, H->S1.Hist, &ix);
        // Each level must end exactly at the size from i_CntBinSp1Kt. A level that ends anywhere
        // else stops the run after its counts are already in S1.
        if (ix != size) u_Stop("ixTyp %d != ntBinSpat %d", ix, size);
    }
    d_CntHuni(W);
    if (bDISP > 0) printf("\n");
}

void CNTBinHsp2D(attCnt* levels, abnCNTSpc B, bnumCntBiv N, ixsGrid* G, hvllCNT* H) {
    // ix advances by nLO + nLS per cell, so the end check passes only when nF2 equals nLS + nLO.
    const int size = N.nF2 * G->nCells;
    if (bDISP > 0) printf("CNTBinHsp2D [%d*%d->%d]", N.nF2, G->nCells, size);
    CheckBivN(N.nLS, N.nLO, "CNTBinHsp2D", true);
    CheckFit((long)N.nLS + N.nLO, G->nCells, H->S2.nBin, "CNTBinHsp2D");
    i_Histo(H->S2.nBin, H->S2.Hist);
    hbivCnt W;
    m_CntHbiv(&W);
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        int ix = 0;
        f_CntBinSpa2D(levels[l], G, B.B[l], N, &W, H->S2.Hist, &ix);
        if (ix != size) u_Stop("ixTyp %d != ntBinSpat %d", ix, size);
    }
    d_CntHbiv(W);
    if (bDISP > 0) printf("\n");
}

// ---- file records ----

void w_CntHist(huniCnt H, bnumCntUni N, FILE* f) {
    const char* src = "w_CntHist";
    // Unset bin numbers stop the run before the header, so no partial record reaches the file.
    CheckUniN(N, src, true);
    w_I32(f, src, N.len);
    w_I32(f, src, N.str);
    w_I32(f, src, N.ori);
    w_I32(f, src, N.crm);
    // Only the N.len used counts are written, not mxnbCntLen, so the record length follows the bin
    // numbers.
    w_Raw(f, src, H.Len, sizeof(int32_t), (size_t)N.len);
    w_Raw(f, src, H.Str, sizeof(int32_t), (size_t)N.str);
    w_Raw(f, src, H.Ori, sizeof(int32_t), (size_t)N.ori);
    w_Raw(f, src, H.R, sizeof(int32_t), (size_t)N.crm);
    w_Raw(f, src, H.G, sizeof(int32_t), (size_t)N.crm);
    w_Raw(f, src, H.B, sizeof(int32_t), (size_t)N.crm);
}

void r_CntHist(FILE* f, bnumCntUni* N, huniCnt* H, uint8_t bCrm) {
    const char* src = "r_CntHist";
    // Each count is read against its fixed array size, because the raw reads below fill those
    // fixed arrays.
    const int len = r_Count(f, src, mxnbCntLen);
    const int str = r_Count(f, src, mxnbCntStr);
    const int ori = r_Count(f, src, mxnbCntOri);
    const int crm = r_Count(f, src, mxnbCntCrm);
    N->len = len;
    N->str = str;
    N->ori = ori;
    N->crm = crm;
    r_Raw(f, src, H->Len, sizeof(int32_t), (size_t)len);
    r_Raw(f, src, H->Str, sizeof(int32_t), (size_t)str);
    r_Raw(f, src, H->Ori, sizeof(int32_t), (size_t)ori);
    // With bCrm 0, N->crm still gives the file's colour bin number, while H->R, G and B keep their
    // earlier counts.
    if (!bCrm) return;
    r_Raw(f, src, H->R, sizeof(int32_t), (size_t)crm);
    r_Raw(f, src, H->G, sizeof(int32_t), (size_t)crm);
    r_Raw(f, src, H->B, sizeof(int32_t), (size_t)crm);
}

void w_CntHimd(hbivCnt H, bnumCntBiv N, FILE* f) {
    const char* src = "w_CntHimd";
    CheckBivN(N.nLS, N.nLO, src, true);
    w_I32(f, src, N.nLS);
    w_I32(f, src, N.nLO);
    w_Raw(f, src, H.LS, sizeof(int32_t), (size_t)N.nLS);
    w_Raw(f, src, H.LO, sizeof(int32_t), (size_t)N.nLO);
}

void r_CntHimd(FILE* f, bnumCntBiv* N, hbivCnt* H) {
    const char* src = "r_CntHimd";
    const int nLS = r_Count(f, src, mxnqCntLS);
    const int nLO = r_Count(f, src, mxnqCntLO);
    N->nLS = nLS;
    N->nLO = nLO;
    r_Raw(f, src, H->LS, sizeof(int32_t), (size_t)nLS);
    r_Raw(f, src, H->LO, sizeof(int32_t), (size_t)nLO);
}
