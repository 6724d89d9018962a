/*
 * Builds histograms of straight attributes either from bin indices (hsb_) or directly from
 * attribute values and edges (f_), flat over all levels or per grid cell, and writes and reads
 * them as file records. The i_ functions zero the counts in use, and the accumulators only add, so
 * zeroing comes first. Each spatial routine reuses one work histogram per cell: it is zeroed,
 * filled from the cell's rows, then appended as blocks into S at a running position. In
 * hsb_StrUniSpa and hsb_StrBivSpa that position must end exactly at nExp.
 */
#include "B_CURVE/Straighter/Hist/StrHist.h"

#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"
#include "E_DESC/Angle/AngleQuant.h"

namespace {

// Largest spatial histogram the image set accepts.
constexpr int MXSPASTR = 100000;
// Index range of the univariate counts.
constexpr int LIMSTR = 12;
// Width of the counts the printer shows.
constexpr int WTHDISP = 4;

const char* const TXTUNISPA = "( (void)\"hsb_StrUniSpa: ix ~= nBinSpaExp\", ix==nBinSpaExp )";
const char* const TXTBIVSPA = "( (void)\"hsb_StrBivSpa: ix ~= nBinSpaExp\", ix==nBinSpaExp )";

// Each bin count must fit the 16-count histograms that m_StrHuni allocates.
void CheckUniN(const bnumStrUni& N, const char* src) {
    u_HistChkBinN(N.len, NHISTSTR, src, "len");
    u_HistChkBinN(N.str, NHISTSTR, src, "str");
    u_HistChkBinN(N.ori, NHISTSTR, src, "ori");
    u_HistChkBinN(N.crm, NHISTSTR, src, "crm");
}

void CheckBivN(const bnumStrBiv& N, const char* src) {
    u_HistChkBinN(N.nLS, mxnqStrLS, src, "nLS");
    u_HistChkBinN(N.nLO, mxnqStrLO, src, "nLO");
}

void CheckHistSize(const char* which, int n) {
    // A size of zero or less, or one above MXSPASTR, stops the run.
    if (n <= 0) u_Stop("m_STRhist: %s=%d  i0_Grid/i_DescHist?", which, n);
    if (n > MXSPASTR) u_Stop("m_STRhist: %s=%d. zu gross!?", which, n);
}

}  // namespace

huniStr::huniStr() {
    for (int i = 0; i < NATTSTR; ++i) L[i] = &rows()[i];
}

huniStr::huniStr(const huniStr& o) { *this = o; }

// As with abnStrUni, the count arrays are shared between the copies, and L is re-pointed at this
// record's own fields.
huniStr& huniStr::operator=(const huniStr& o) {
    for (int i = 0; i < NATTSTR; ++i) rows()[i] = *o.L[i];
    for (int i = 0; i < NATTSTR; ++i) L[i] = &rows()[i];
    return *this;
}

// ---- allocate, set up and free ----

void m_StrHuni(huniStr* H) { m_ArrIntL(H->L, NATTSTR, NHISTSTR); }

void d_StrHuni(huniStr H) { d_ArrIntL(H.rows(), NATTSTR); }

void m_StrHbiv(hbivStr* H) {
    H->LS = u_AllocArr<int>(mxnqStrLS, "m_StrHbiv");
    H->LO = u_AllocArr<int>(mxnqStrLO, "m_StrHbiv");
}

void d_StrHbiv(hbivStr H) {
    free(H.LO);
    free(H.LS);
}

// Both sizes are checked before anything is allocated, so a refused size allocates nothing.
void m_STRhist(hvllSTR* H, int nS1, int nS2) {
    CheckHistSize("nBinS1", nS1);
    CheckHistSize("nBinS2", nS2);
    m_StrHuni(&H->Huni);
    m_StrHbiv(&H->Hbiv);
    m_HistSpa(&H->S1, nS1);
    m_HistSpa(&H->S2, nS2);
}

void d_STRhist(hvllSTR H) {
    d_HistSpa(H.S2);
    d_HistSpa(H.S1);
    d_StrHbiv(H.Hbiv);
    d_StrHuni(H.Huni);
}

void m_STRhflt(hfltSTR* H) {
    m_StrHuni(&H->Huni);
    m_StrHbiv(&H->Hbiv);
}

void d_STRhflt(hfltSTR H) {
    d_StrHbiv(H.Hbiv);
    d_StrHuni(H.Huni);
}

void i_StrHuniAtt(bnumStrUni N, huniStr* H) {
    CheckUniN(N, "i_StrHuniAtt");
    i_Histo(N.len, H->Len);
    i_Histo(N.str, H->Str);
    // The orientation histogram zeroes one count more than the sector count: 9 for 8 sectors, 13
    // for 12.
    if (N.ori == 8)
        i_Histo(9, H->Ori);
    else if (N.ori == 12)
        i_Histo(13, H->Ori);
    else
        u_Stop("i_StrHuniAtt: nOri=%d not imp.", N.ori);
    i_Histo(N.crm, H->R);
    i_Histo(N.crm, H->G);
    i_Histo(N.crm, H->B);
}

void i_StrHbivAtt(bnumStrBiv N, hbivStr* H) {
    CheckBivN(N, "i_StrHbivAtt");
    i_Histo(N.nLS, H->LS);
    i_Histo(N.nLO, H->LO);
}

// ---- accumulation ----

void hsb_StrUni(abnStrUni A, huniStr* H) {
    // The rack L pairs index column k with histogram k, so the attribute order of abnStrUni and
    // huniStr must match.
    for (int k = 0; k < NATTSTR; ++k) f_AccumIvf(*A.L[k], A.n, *H->L[k], LIMSTR);
}

void hsb_StrUniSel(abnStrUni A, const int* sel, int nSel, huniStr* H) {
    u_HistChkSel(sel, nSel, A.n, "hsb_StrUniSel");
    for (int k = 0; k < NATTSTR; ++k) f_AccumIsvf(*A.L[k], sel, nSel, *H->L[k], LIMSTR);
}

void hsb_StrBiv(abnStrBiv A, hbivStr* H) {
    f_AccumIvf(A.LS, A.n, H->LS, 200);
    f_AccumIvf(A.LO, A.n, H->LO, 200);
}

void hsb_StrBivSel(abnStrBiv A, const int* sel, int nSel, hbivStr* H) {
    u_HistChkSel(sel, nSel, A.n, "hsb_StrBivSel");
    f_AccumIsvf(A.LS, sel, nSel, H->LS, 200);
    f_AccumIsvf(A.LO, sel, nSel, H->LO, 200);
}

void STRBINHFLT(abnSTRSpc B, bnumStrUni NU, bnumStrBiv NB, hvllSTR* H) {
    if (bDISP > 0) printf("STRBINHFLT");
    i_StrHuniAtt(NU, &H->Huni);
    i_StrHbivAtt(NB, &H->Hbiv);
    if (bDISP > 0) printf("i");
    // Limiting to NLEVS keeps the loop inside the U and B arrays. All levels add into one
    // histogram set, zeroed once above.
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        hsb_StrUni(B.U[l], &H->Huni);
        hsb_StrBiv(B.B[l], &H->Hbiv);
    }
    if (bDISP > 0) printf("f.\n");
}

// ---- spatial histograms ----

void hsb_StrUniSpa(attStr A, ixsGrid* G, abnStrUni Bin, bnumStrUni N, huniStr* W, int* S, int nExp) {
    u_Assert(A.ntStr <= G->nAllPerCell, "A.ntStr<=zG->nAllPerCell");
    u_HistChkRows(A.ntStr, Bin.n, "straights", "hsb_StrUniSpa");
    // The straights are sorted into cells by position; G->Ix[c] then lists the rows of cell c and
    // G->Npt[c] their count.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.ntStr);
    int p = 0;
    for (int c = 0; c < G->nCells; ++c) {
        // W is zeroed per cell, so each block carries only that cell's counts.
        i_StrHuniAtt(N, W);
        hsb_StrUniSel(Bin, G->Ix[c], G->Npt[c], W);
        if (bDISP > 4) DispHist(W->Len, N.len, 3, "Les: ");
        // Only the first ori orientation counts: not the wrap count, not the
        // count of straights without orientation.
        const int sizes[NATTSTR] = {N.len, N.str, N.ori, N.crm, N.crm, N.crm};
        // p advances past each block. With the default counts each cell adds 10 + 10 + 8 + 30 = 58
        // counts, so 4 cells must fill nExp = 232.
        for (int k = 0; k < NATTSTR; ++k) u_HistAddBlock(S, &p, *W->L[k], sizes[k], nExp, TXTUNISPA);
    }
    // The blocks of all cells must fill exactly nExp, which is nF1 x cells.
    u_Assert(p == nExp, TXTUNISPA);
}

void hsb_StrBivSpa(attStr A, ixsGrid* G, abnStrBiv Bin, bnumStrBiv N, hbivStr* W, int* S, int nExp) {
    if (bDISP > 2) printf("hsb_StrBivSpa: %d\n", nExp);
    u_Assert(A.ntStr <= G->nAllPerCell, "A.ntStr<=zG->nAllPerCell");
    u_HistChkRows(A.ntStr, Bin.n, "straights", "hsb_StrBivSpa");
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.ntStr);
    int p = 0;
    for (int c = 0; c < G->nCells; ++c) {
        i_StrHbivAtt(N, W);
        hsb_StrBivSel(Bin, G->Ix[c], G->Npt[c], W);
        // kept: LS before LO, the stored spatial histograms depend on it
        u_HistAddBlock(S, &p, W->LS, N.nLS, nExp, TXTBIVSPA);
        u_HistAddBlock(S, &p, W->LO, N.nLO, nExp, TXTBIVSPA);
    }
    u_Assert(p == nExp, TXTBIVSPA);
}

void STRBINHSPA1D(spcCVP C, abnSTRSpc B, bnumStrUni N, ixsGrid* G, hvllSTR* H) {
    // The product is formed in long so that it cannot overflow int before it is compared with the
    // histogram's size.
    const long size = (long)N.nF1 * G->nCells;
    if (bDISP > 0) printf("STRBINHSPA1D [%d*%d->%ld]", N.nF1, G->nCells, size);
    u_HistChkSize(size, H->S1.nBin, "STRBINHSPA1D");
    // S1 is zeroed once, and every level then adds into the same cell blocks.
    i_Histo(H->S1.nBin, H->S1.Hist);
    huniStr W;
    m_StrHuni(&W);
    const int nLev = C.nLev < NLEVS ? C.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l)
        hsb_StrUniSpa(C.AStr[l], G, B.U[l], N, &W, H->S1.Hist, (int)size);
    d_StrHuni(W);
    if (bDISP > 0) printf(".\n");
}

void STRBINHSPA2D(spcCVP C, abnSTRSpc B, bnumStrBiv N, bnumStrSp2 nS2, ixsGrid* G, hvllSTR* H) {
    if (bDISP > 0) printf("STRBINHSPA2D [%d*%d->%d]", N.nF2, G->nCells, nS2);
    u_HistChkSize(nS2, H->S2.nBin, "STRBINHSPA2D");
    i_Histo(H->S2.nBin, H->S2.Hist);
    hbivStr W;
    m_StrHbiv(&W);
    const int nLev = C.nLev < NLEVS ? C.nLev : NLEVS;
    // nS2 serves as the expected total; it must equal (nLS + nLO) x cells, as i_StrHspa2Nbin
    // computes.
    for (int l = 0; l < nLev; ++l) hsb_StrBivSpa(C.AStr[l], G, B.B[l], N, &W, H->S2.Hist, nS2);
    d_StrHbiv(W);
    if (bDISP > 0) printf(".\n");
}

// ---- histograms straight from the attribute values ----

void f_StrHist(attStr A, int n, bedgStrUni E, huniStr* H) {
    const bnumStrUni& N = E.N;
    f_HistF(A.Geo.Les, n, E.Len, N.len, H->Len);
    f_HistF(A.Geo.Str, n, E.Str, N.str, H->Str);
    if (N.ori == 8)
        f_HistOri8(A.Ori, n, 0, H->Ori);
    else if (N.ori == 12)
        f_HistOri12(A.Ori, n, 0, H->Ori);
    else
        u_Stop("f_StrHist: nOri=%d not impl.", N.ori);
    f_HistF(A.RGB.R, n, E.Crm, N.crm, H->R);
    f_HistF(A.RGB.G, n, E.Crm, N.crm, H->G);
    f_HistF(A.RGB.B, n, E.Crm, N.crm, H->B);
}

void f_StrHistSel(attStr A, const unsigned char* flg, bedgStrUni E, huniStr* H) {
    const bnumStrUni& N = E.N;
    // A negative straight count is treated as zero.
    const int n = A.ntStr > 0 ? A.ntStr : 0;
    f_HistFs(A.Geo.Les, flg, n, E.Len, N.len, H->Len);
    f_HistFs(A.Geo.Str, flg, n, E.Str, N.str, H->Str);
    // Orientation always uses 8 sectors here, whatever N.ori says.
    f_HistOri8s(A.Ori, flg, n, H->Ori);
    f_HistFs(A.RGB.R, flg, n, E.Crm, N.crm, H->R);
    f_HistFs(A.RGB.G, flg, n, E.Crm, N.crm, H->G);
    f_HistFs(A.RGB.B, flg, n, E.Crm, N.crm, H->B);
}

void f_StrHistSpa(attStr A, ixsGrid* G, bedgStrUni E, huniStr* W, int* S, int* ix) {
    u_Assert(A.ntStr <= G->nAllPerCell, "A.ntStr<=zG->nAllPerCell");
    const int n = A.ntStr > 0 ? A.ntStr : 0;
    const bnumStrUni& N = E.N;
    f_GridPosx(G, A.Pos.V, A.Pos.H, n);
    // flg holds one flag per straight and marks the current cell's rows for f_StrHistSel.
    uint8_t* flg = u_AllocArr<uint8_t>(n, "f_StrHistSpa");
    int p = 0;
    for (int c = 0; c < G->nCells; ++c) {
        u_Ix2Bool(G->Ix[c], G->Npt[c], flg, n, 1);
        i_StrHuniAtt(N, W);
        f_StrHistSel(A, flg, E, W);
        if (bDISP > 4) DispHist(W->Len, N.len, 3, "Les: ");
        const int sizes[NATTSTR] = {N.len, N.str, N.ori, N.crm, N.crm, N.crm};
        for (int k = 0; k < NATTSTR; ++k) {
            // Unlike hsb_StrUniSpa, no expected total is checked; the end position is handed back
            // through ix.
            f_HistAdd2Hist(S, p, *W->L[k], sizes[k]);
            p += sizes[k];
        }
    }
    free(flg);
    *ix = p;
}

void f_StrHimd(attStr A, bedgStrBiv E, hbivStr* H) {
    const char* src = "f_StrHimd";
    const bnumStrBiv& N = E.N;
    if (N.ori != 8) u_Stop("f_StrHimd: nOri %d not impl.", N.ori);
    const int n = A.ntStr > 0 ? A.ntStr : 0;
    int* iL = u_AllocArr<int>(n, src);
    int* iS = u_AllocArr<int>(n, src);
    int* iO = u_AllocArr<int>(n, src);
    int Hs[mxnqStrLen + 1] = {};
    f_HistBixF(A.Geo.Les, n, E.Len, N.len, Hs, iL);
    // The straightness bin count is fixed at 5, the size of the table i_StrBivEdg requires. Hs and
    // HO only collect throwaway counts; the per-straight bin indices are what is used.
    f_HistBixF(A.Geo.Str, n, E.Str, 5, Hs, iS);
    int HO[13] = {};
    f_HistBixOri8(A.Ori, n, 1, HO, iO);
    for (int i = 0; i < n; ++i) {
        // Joint index = length bin x inner count + inner bin. For example, length bin 3 and
        // straightness bin 2 with str 5 give 17; length bin 3 and sector 6 with ori 8 give 30.
        int ix = iL[i] * N.str + iS[i];
        u_Assert(ix < N.nLS, "ix<nqStrLS");
        ++H->LS[ix];
        if (iO[i] == 8) continue;  // no orientation: no LO count
        ix = iL[i] * N.ori + iO[i];
        u_Assert(ix > -1 && ix < N.nLO, "ix>-1 && ix<nqStrLO");
        ++H->LO[ix];
    }
    free(iO);
    free(iS);
    free(iL);
}

// ---- file records ----

void w_StrHuni(huniStr H, bnumStrUni N, FILE* f) {
    const char* src = "w_StrHuni";
    CheckUniN(N, src);
    w_I32(f, src, N.len);
    w_I32(f, src, N.str);
    w_I32(f, src, N.ori);
    w_I32(f, src, N.crm);
    const int sizes[NATTSTR] = {N.len, N.str, N.ori, N.crm, N.crm, N.crm};
    // The orientation block writes N.ori counts, so the extra orientation count is not stored.
    for (int k = 0; k < NATTSTR; ++k) w_Raw(f, src, *H.L[k], sizeof(int32_t), (size_t)sizes[k]);
}

void r_StrHuni(FILE* f, bnumStrUni* N, huniStr* H, unsigned char bCrm) {
    const char* src = "r_StrHuni";
    // Each stored count is capped by NHISTSTR before any histogram counts are read into the fixed
    // arrays.
    const int len = r_Count(f, src, NHISTSTR);
    const int str = r_Count(f, src, NHISTSTR);
    const int ori = r_Count(f, src, NHISTSTR);
    const int crm = r_Count(f, src, NHISTSTR);
    N->len = len;
    N->str = str;
    N->ori = ori;
    N->crm = crm;
    r_Raw(f, src, H->Len, sizeof(int32_t), (size_t)len);
    r_Raw(f, src, H->Str, sizeof(int32_t), (size_t)str);
    r_Raw(f, src, H->Ori, sizeof(int32_t), (size_t)ori);
    // When bCrm is zero the colour counts stay unread, and the file position stays at the red
    // counts.
    if (!bCrm) return;
    r_Raw(f, src, H->R, sizeof(int32_t), (size_t)crm);
    r_Raw(f, src, H->G, sizeof(int32_t), (size_t)crm);
    r_Raw(f, src, H->B, sizeof(int32_t), (size_t)crm);
}

void w_StrHbiv(hbivStr H, bnumStrBiv N, FILE* f) {
    const char* src = "w_StrHbiv";
    CheckBivN(N, src);
    w_I32(f, src, N.nLS);
    w_I32(f, src, N.nLO);
    w_Raw(f, src, H.LS, sizeof(int32_t), (size_t)N.nLS);
    w_Raw(f, src, H.LO, sizeof(int32_t), (size_t)N.nLO);
}

void r_StrHbiv(FILE* f, bnumStrBiv* N, hbivStr* H) {
    const char* src = "r_StrHbiv";
    const int nLS = r_Count(f, src, mxnqStrLS);
    const int nLO = r_Count(f, src, mxnqStrLO);
    N->nLS = nLS;
    N->nLO = nLO;
    r_Raw(f, src, H->LS, sizeof(int32_t), (size_t)nLS);
    r_Raw(f, src, H->LO, sizeof(int32_t), (size_t)nLO);
}

// ---- printers ----

void DispHistStr(huniStr H) {
    // D is default-constructed (len 10, str 10, ori 8, crm 10), whatever counts H was built with.
    const bnumStrUni D;  // kept: the printer shows the default counts
    printf("Hist Strs:\n");
    DispHist(H.Len, D.len, WTHDISP, "Hst Les");
    DispHist(H.Str, D.str, WTHDISP, "Hst Str");
    DispHist(H.Ori, D.ori, WTHDISP, "Hst Ori");
    DispHist(H.R, D.crm, WTHDISP, "Hst Red");
    DispHist(H.G, D.crm, WTHDISP, "Hst Grn");
    DispHist(H.B, D.crm, WTHDISP, "Hst Blu");
}
