/*
 * Builds radial-signature histograms, either by counting the bin indices made by RsgBin or
 * straight from attribute values, and files them. Univariate (huniRsg) and pair (hbivRsg)
 * histograms are allocated at fixed capacities; the counts in bnumRsgUni and bnumRsgBiv say how
 * much of each is used. Accumulation only adds, so each pass first zeroes with i_RsgHistAtt or
 * i_RsgHbivAtt. The spatial versions zero a work histogram per grid cell, fill it with that cell's
 * signatures and add it, block after block, into one long histogram; every level adds into the
 * same blocks.
 */
#include "D_SHAPE/RadSig/Hist/RsgHistFromBin.h"

#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Bin/RsgBin.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

constexpr int NUNI = 13;         // univariate histograms
constexpr int NBIV = 10;         // pair histograms
// Both spatial sizes given to m_RSGhist must lie in 1..MXSPA.
constexpr int MXSPA = 100000;    // largest spatial histogram
constexpr int LIMUNI = 12;       // largest univariate index counted
constexpr int LIMRO = 200;       // largest RO, RV, R1..R5 index counted
constexpr int LIMPAIR = NHISTRSGPAIR - 1;  // RE, RC (and RV of a selection): the whole histogram
constexpr int LIMREO = 1000;

// Histograms in record order: rds, elo, cir, ori, red, green, blue, aRad, gap1..gap5.
void UniRows(const huniRsg& H, int** r) {
    // Index 3 is orientation in all of these order lists; UniCap and the file records rely on that
    // position.
    int* const rows[NUNI] = {H.rds, H.elo, H.cir,  H.ori,  H.R,    H.G,   H.B,
                             H.aRad, H.gap1, H.gap2, H.gap3, H.gap4, H.gap5};
    for (int i = 0; i < NUNI; ++i) r[i] = rows[i];
}

void UniIdx(const abnRsgUni& A, int** r) {
    int* const rows[NUNI] = {A.rds, A.elo, A.cir,  A.ori,  A.R,    A.G,   A.B,
                             A.aRad, A.gap1, A.gap2, A.gap3, A.gap4, A.gap5};
    for (int i = 0; i < NUNI; ++i) r[i] = rows[i];
}

// Counts per histogram in record order (the colour count three times).
void UniCounts(const bnumRsgUni& N, int* c) {
    const int k[NUNI] = {N.rds, N.elo,  N.cir,  N.ori,  N.crm,  N.crm, N.crm,
                         N.aRad, N.gap1, N.gap2, N.gap3, N.gap4, N.gap5};
    for (int i = 0; i < NUNI; ++i) c[i] = k[i];
}

void BivRows(const hbivRsg& H, int** r) {
    int* const rows[NBIV] = {H.RO, H.RE, H.RC, H.RV, H.R1, H.R2, H.R3, H.R4, H.R5, H.REO};
    for (int i = 0; i < NBIV; ++i) r[i] = rows[i];
}

void BivSizes(const bnumRsgBiv& N, int* s) {
    const int k[NBIV] = {N.RO, N.RE, N.RC, N.RV, N.R1, N.R2, N.R3, N.R4, N.R5, N.REO};
    for (int i = 0; i < NBIV; ++i) s[i] = k[i];
}

// Orientation needs NHISTRSGORI slots and REO needs NHISTRSGREO; all others share one capacity.
int UniCap(int i) { return i == 3 ? NHISTRSGORI : NHISTRSG; }
int BivCap(int i) { return i == NBIV - 1 ? NHISTRSGREO : NHISTRSGPAIR; }

// Bin numbers must fit the fixed histograms, or zeroing, counting and copying
// would run past them. Zeroing takes a negative (unset) number as nothing to
// zero; writers and the spatial layouts need every number set.
void CheckUni(const bnumRsgUni& N, const char* src, bool needSet) {
    int c[NUNI];
    UniCounts(N, c);
    for (int i = 0; i < NUNI; ++i)
        if (c[i] > NHISTRSG || (needSet && c[i] < 0))
            u_Stop("%s: bin count %d of histogram %d not in 0..%d.\n", src, c[i], i, NHISTRSG);
}

void CheckBiv(const bnumRsgBiv& N, const char* src, bool needSet) {
    int s[NBIV];
    BivSizes(N, s);
    for (int i = 0; i < NBIV; ++i)
        if (s[i] > BivCap(i) || (needSet && s[i] < 0))
            u_Stop("%s: size %d of pair histogram %d not in 0..%d.\n", src, s[i], i, BivCap(i));
}

// Spatial univariate block of one cell: the histograms in record order, the
// orientation only with its first ori counts.
int UniBlock(const bnumRsgUni& N) {
    // Orientation adds N.ori (8 or 12), so the no-orientation slot stays out of the block.
    // Defaults: 116, the same as nF1.
    int c[NUNI], b = 0;
    UniCounts(N, c);
    for (int i = 0; i < NUNI; ++i) b += c[i];
    return b;
}

void AddUniBlock(const huniRsg& W, const bnumRsgUni& N, int* S, int* x) {
    int* rows[NUNI];
    int c[NUNI];
    UniRows(W, rows);
    UniCounts(N, c);
    for (int i = 0; i < NUNI; ++i) {
        // Adds c[i] counts of the row at offset x of S; advancing x lays the histograms end to
        // end.
        f_HistAdd2Hist(S, *x, rows[i], c[i]);
        *x += c[i];
    }
}

// Spatial sizes are checked before anything is written: the blocks of all
// cells must fill exactly the expected size, which S must hold.
void CheckSpaFit(long block, int nCells, int nExp, const char* text) {
    // block x nCells is computed in long; a mismatch stops the run before any count is added.
    u_Assert(block * nCells == nExp, text);
}

void CheckSpaHold(int size, const histSpa& S, const char* src) {
    if (size > S.nBin) u_Stop("%s: %d counts exceed the spatial histogram of %d.\n", src, size, S.nBin);
}

int OriCounts(int nOri, const char* fmt) {
    // One slot more than the sectors, for signatures without orientation; any other count stops
    // the run.
    if (nOri == 8) return 9;
    if (nOri == 12) return 13;
    u_Stop(fmt, nOri);
}

}  // namespace

// ---- allocate, set up and free ----

void m_RsgHist(huniRsg* H) {
    int** rows[NUNI] = {&H->rds, &H->elo, &H->cir,  &H->ori,  &H->R,    &H->G,   &H->B,
                        &H->aRad, &H->gap1, &H->gap2, &H->gap3, &H->gap4, &H->gap5};
    // Every row is allocated at its full capacity, so any count that passes the checks fits.
    for (int i = 0; i < NUNI; ++i) *rows[i] = u_AllocArr<int>(UniCap(i), "m_RsgHist");
}

void d_RsgHist(huniRsg H) {
    int* rows[NUNI];
    UniRows(H, rows);
    for (int i = NUNI - 1; i >= 0; --i) free(rows[i]);
}

void m_RsgHbiv(hbivRsg* H) {
    int** rows[NBIV] = {&H->RO, &H->RE, &H->RC, &H->RV, &H->R1,
                        &H->R2, &H->R3, &H->R4, &H->R5, &H->REO};
    for (int i = 0; i < NBIV; ++i) *rows[i] = u_AllocArr<int>(BivCap(i), "m_RsgHbiv");
}

void d_RsgHbiv(hbivRsg H) {
    int* rows[NBIV];
    BivRows(H, rows);
    for (int i = NBIV - 1; i >= 0; --i) free(rows[i]);
}

void i_RsgHistAtt(bnumRsgUni N, huniRsg* H) {
    // Resolved before the checks, so an unsupported orientation count stops first.
    const int nOri = OriCounts(N.ori, "i_RsgHistAtt: nOri %d not impl.\n");
    CheckUni(N, "i_RsgHistAtt", false);
    int* rows[NUNI];
    int c[NUNI];
    UniRows(*H, rows);
    UniCounts(N, c);
    // Orientation is zeroed over 9 or 13 slots, the extra slot included.
    c[3] = nOri;
    for (int i = 0; i < NUNI; ++i) i_Histo(c[i], rows[i]);
}

void i_RsgHbivAtt(bnumRsgBiv N, hbivRsg* H) {
    if (bDISP > 3) printf("i_RsgHbivAtt");
    CheckBiv(N, "i_RsgHbivAtt", false);
    int* rows[NBIV];
    int s[NBIV];
    BivRows(*H, rows);
    BivSizes(N, s);
    for (int i = 0; i < NBIV; ++i) i_Histo(s[i], rows[i]);
    if (bDISP > 3) printf(".\n");
}

void m_RSGhist(hensRSG* H, int nBinS1, int nBinS2) {
    if (nBinS1 <= 0) u_Stop("m_RSGhist: nBinS1=%d  i0_Grid/i_DescHist?", nBinS1);
    if (nBinS2 <= 0) u_Stop("m_RSGhist: nBinS2=%d  i0_Grid/i_DescHist?", nBinS2);
    if (nBinS1 > MXSPA) u_Stop("m_RSGhist: nBinS1=%d. zu gross!?", nBinS1);
    if (nBinS2 > MXSPA) u_Stop("m_RSGhist: nBinS2=%d. zu gross!?", nBinS2);
    m_RsgHist(&H->Huni);
    m_RsgHbiv(&H->Hbiv);
    m_HistSpa(&H->S1, nBinS1);
    m_HistSpa(&H->S2, nBinS2);
}

void d_RSGhist(hensRSG H) {
    d_HistSpa(H.S2);
    d_HistSpa(H.S1);
    d_RsgHbiv(H.Hbiv);
    d_RsgHist(H.Huni);
}

void m_RSGhflt(hfltRSG* H) {
    m_RsgHist(&H->Huni);
    m_RsgHbiv(&H->Hbiv);
}

void d_RSGhflt(hfltRSG H) {
    d_RsgHbiv(H.Hbiv);
    d_RsgHist(H.Huni);
}

// ---- accumulation ----

void f_RsgBinAcm1D(abnRsgUni A, huniRsg* H) {
    int* idx[NUNI];
    int* rows[NUNI];
    UniIdx(A, idx);
    UniRows(*H, rows);
    // Adds the A.n signatures of each histogram to H; H is not zeroed here.
    for (int i = 0; i < NUNI; ++i) f_AccumIvf(idx[i], A.n, rows[i], LIMUNI);
}

void f_RsgBinAcm1DSel(abnRsgUni A, const int* sel, int nSel, huniRsg* H, unsigned char bAll) {
    if (bDISP > 3) printf("f_RsgBinAcm1DSel [%d]", nSel);
    int* idx[NUNI];
    int* rows[NUNI];
    UniIdx(A, idx);
    UniRows(*H, rows);
    u_InFuncSet("f_RsgBinAcm1DSel");
    // Three groups: rds, elo and cir; then orientation, colours and aRad; the five gaps only when
    // bAll is set.
    for (int i = 0; i < 3; ++i) f_AccumIsvf(idx[i], sel, nSel, rows[i], LIMUNI);
    u_InFuncSet("Ori");
    for (int i = 3; i < 8; ++i) f_AccumIsvf(idx[i], sel, nSel, rows[i], LIMUNI);
    if (bAll) {
        u_InFuncSet("Bis1");
        for (int i = 8; i < NUNI; ++i) f_AccumIsvf(idx[i], sel, nSel, rows[i], LIMUNI);
    }
    if (bDISP > 3) printf(".\n");
}

void f_RsgBinAcm2D(abnRsgBiv A, hbivRsg* H) {
    // All ten pair histograms are counted, each with its own largest index.
    f_AccumIvf(A.RO, A.n, H->RO, LIMRO);
    // RE and RC come from bin files too: counted only inside their histograms.
    f_AccumIvf(A.RE, A.n, H->RE, LIMPAIR);
    f_AccumIvf(A.RC, A.n, H->RC, LIMPAIR);
    int* const gi[6] = {A.RV, A.R1, A.R2, A.R3, A.R4, A.R5};
    int* const gh[6] = {H->RV, H->R1, H->R2, H->R3, H->R4, H->R5};
    for (int g = 0; g < 6; ++g) f_AccumIvf(gi[g], A.n, gh[g], LIMRO);
    f_AccumIvf(A.REO, A.n, H->REO, LIMREO);
}

void f_RsgBinAcm2DSel(abnRsgBiv A, const int* sel, int nSel, hbivRsg* H, unsigned char bAll) {
    if (bDISP > 3) printf("f_RsgBinAcm2DSel [%d]", nSel);
    // Only RO, RE, RC and REO are counted, plus RV when bAll is set; R1..R5 never are. The spatial
    // 2D pass uses RO, RE, RC and RV.
    f_AccumIsvf(A.RO, sel, nSel, H->RO, LIMRO);
    f_AccumIsvf(A.RE, sel, nSel, H->RE, LIMPAIR);
    f_AccumIsvf(A.RC, sel, nSel, H->RC, LIMPAIR);
    f_AccumIsvf(A.REO, sel, nSel, H->REO, LIMREO);
    if (bAll) f_AccumIsvf(A.RV, sel, nSel, H->RV, LIMPAIR);
    if (bDISP > 3) printf(".\n");
}

void RSGBINHFLT(abnRSGSpc B, bnumRsgUni NU, bnumRsgBiv NB, hensRSG* H) {
    if (bDISP > 0) printf("RSGBINHFLT");
    // Zeroed once, then every level adds into the same histograms, so the result covers the whole
    // pyramid.
    i_RsgHistAtt(NU, &H->Huni);
    i_RsgHbivAtt(NB, &H->Hbiv);
    if (bDISP > 0) printf("i");
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        f_RsgBinAcm1D(B.U[l], &H->Huni);
        f_RsgBinAcm2D(B.B[l], &H->Hbiv);
    }
    if (bDISP > 0) printf("f.\n");
}

// ---- spatial histograms ----

void f_RsgBinSpa1D(attRsg A, ixsGrid* G, abnRsgUni Bin, bnumRsgUni N, huniRsg* W, int* S, int nExp) {
    // A.nRsg must fit a cell's index list and match the binned row count before any cell is
    // filled.
    u_Assert(A.nRsg <= G->nAllPerCell, "A.nRsg<=zG->nAllPerCell");
    u_HistChkRows(A.nRsg, Bin.n, "signatures", "f_RsgBinSpa1D");
    CheckUni(N, "f_RsgBinSpa1D", true);
    CheckSpaFit(UniBlock(N), G->nCells, nExp, "f_RsgBinSpa1D: ix ~= nBinSpaExp");
    // Assigns each signature to a cell by position; G->Ix[c] then lists the Npt[c] rows in cell c.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nRsg);
    // x restarts at 0 on each level, so every level adds into the same cell blocks. Example: 4
    // cells with a block of 116 give nExp 464, and cell 2 takes 232..347.
    int x = 0;
    for (int c = 0; c < G->nCells; ++c) {
        i_RsgHistAtt(N, W);
        f_RsgBinAcm1DSel(Bin, G->Ix[c], G->Npt[c], W, 1);
        if (bDISP > 4) DispHist(W->rds, N.rds, 3, "Rds: ");
        AddUniBlock(*W, N, S, &x);
    }
    u_Assert(x == nExp, "f_RsgBinSpa1D: ix ~= nBinSpaExp");
}

void f_RsgBinSpa2D(attRsg A, ixsGrid* G, abnRsgBiv Bin, bnumRsgBiv N, hbivRsg* W, int* S, int nExp) {
    if (bDISP > 2) printf("f_RsgBinSpa2D: %d\n", nExp);
    u_Assert(A.nRsg <= G->nAllPerCell, "A.nRsg<=zG->nAllPerCell");
    u_HistChkRows(A.nRsg, Bin.n, "signatures", "f_RsgBinSpa2D");
    CheckBiv(N, "f_RsgBinSpa2D", true);
    // The block is RO + RE + RC + RV; REO and R1..R5 are not part of the spatial layout.
    CheckSpaFit((long)N.RO + N.RE + N.RC + N.RV, G->nCells, nExp, "f_RsgBinSpa2D: ix ~= nBinSpaExp");
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nRsg);
    int x = 0;
    for (int c = 0; c < G->nCells; ++c) {
        i_RsgHbivAtt(N, W);
        f_RsgBinAcm2DSel(Bin, G->Ix[c], G->Npt[c], W, 1);
        int* const parts[4] = {W->RO, W->RE, W->RC, W->RV};
        const int sizes[4] = {N.RO, N.RE, N.RC, N.RV};
        for (int k = 0; k < 4; ++k) {
            f_HistAdd2Hist(S, x, parts[k], sizes[k]);
            x += sizes[k];
        }
    }
    u_Assert(x == nExp, "f_RsgBinSpa2D: ix ~= nBinSpaExp");
}

void RSGBINHSPA1D(spcRSG S, abnRSGSpc B, bnumRsgUni N, ixsGrid* G, hensRSG* H) {
    // nF1 must be derived by i_RsgBinUniKt from the same counts, or the fit check of each level
    // stops the run. S1 is zeroed over its full nBin.
    const int size = N.nF1 * G->nCells;
    if (bDISP > 0) printf("RSGBINHSPA1D [%d*%d->%d]", N.nF1, G->nCells, size);
    CheckSpaHold(size, H->S1, "RSGBINHSPA1D");
    i_Histo(H->S1.nBin, H->S1.Hist);
    huniRsg W;
    // One work histogram, zeroed again for each cell and freed after all levels.
    m_RsgHist(&W);
    const int nLev = S.nLev < NLEVS ? S.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) f_RsgBinSpa1D(S.ARsg[l], G, B.U[l], N, &W, H->S1.Hist, size);
    d_RsgHist(W);
    if (bDISP > 0) printf("\n");
}

void RSGBINHSPA2D(spcRSG S, abnRSGSpc B, bnumRsgBiv N, bnumRsgSp2 N2, ixsGrid* G, hensRSG* H) {
    // N2.nBin must come from i_RsgHspa2Nbin with N and the cell count of G, or the fit check of
    // each level stops.
    const int size = N2.nBin;
    if (bDISP > 0) printf("RSGBINHSPA2D [%d*%d->%d]", N.nF2, G->nCells, size);
    CheckSpaHold(size, H->S2, "RSGBINHSPA2D");
    i_Histo(H->S2.nBin, H->S2.Hist);
    hbivRsg W;
    m_RsgHbiv(&W);
    const int nLev = S.nLev < NLEVS ? S.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) f_RsgBinSpa2D(S.ARsg[l], G, B.B[l], N, &W, H->S2.Hist, size);
    d_RsgHbiv(W);
    if (bDISP > 0) printf("\n");
}

// ---- counting straight from the attributes ----

namespace {

// The histograms with edges, in record order without the orientation.
struct UniEdges {
    // Four aligned columns for the twelve histograms other than orientation: values, edges, count
    // and target histogram.
    const float* v[NUNI - 1];
    const float* e[NUNI - 1];
    int n[NUNI - 1];
    int* h[NUNI - 1];
};

UniEdges EdgesOf(const attRsg& A, const bedgRsgUni& E, const huniRsg& H) {
    const bnumRsgUni& N = E.Nbin;
    // The three colour channels share the Crm edges and count.
    UniEdges U = {{A.rds, A.elo, A.cir, A.RGB.R, A.RGB.G, A.RGB.B, A.aRad, A.gap1, A.gap2, A.gap3,
                   A.gap4, A.gap5},
                  {E.Rds, E.Elo, E.Cir, E.Crm, E.Crm, E.Crm, E.aRad, E.Gap1, E.Gap2, E.Gap3,
                   E.Gap4, E.Gap5},
                  {N.rds, N.elo, N.cir, N.crm, N.crm, N.crm, N.aRad, N.gap1, N.gap2, N.gap3,
                   N.gap4, N.gap5},
                  {H.rds, H.elo, H.cir, H.R, H.G, H.B, H.aRad, H.gap1, H.gap2, H.gap3, H.gap4,
                   H.gap5}};
    return U;
}

}  // namespace

void f_RsgHist(attRsg A, bedgRsgUni E, huniRsg* H) {
    if (E.Nbin.ori != 8 && E.Nbin.ori != 12) u_Stop("f_RsgHist: nOri %d not impl.\n", E.Nbin.ori);
    CheckUni(E.Nbin, "f_RsgHist", true);
    const UniEdges U = EdgesOf(A, E, *H);
    // Orientation uses fixed sectors instead of edges.
    for (int i = 0; i < NUNI - 1; ++i) f_HistF(U.v[i], A.nRsg, U.e[i], U.n[i], U.h[i]);
    if (E.Nbin.ori == 8)
        f_HistOri8(A.ori, A.nRsg, 1, H->ori);
    else
        f_HistOri12(A.ori, A.nRsg, 1, H->ori);
}

void f_RsgHistSel(attRsg A, bedgRsgUni E, const unsigned char* sel, int n, huniRsg* H) {
    if (E.Nbin.ori != 8 && E.Nbin.ori != 12) u_Stop("f_RsgHistSel: %d. not imp.\n", E.Nbin.ori);
    CheckUni(E.Nbin, "f_RsgHistSel", true);
    const UniEdges U = EdgesOf(A, E, *H);
    // sel holds one byte flag per row, set for the rows to be counted.
    for (int i = 0; i < NUNI - 1; ++i) f_HistFs(U.v[i], sel, n, U.e[i], U.n[i], U.h[i]);
    if (E.Nbin.ori == 8)
        f_HistOri8s(A.ori, sel, n, H->ori);
    else
        f_HistOri12s(A.ori, sel, n, H->ori);
}

void f_RsgHistSpa(attRsg A, ixsGrid* G, bnumRsgUni N, bedgRsgUni E, huniRsg* W, int* S, int nExp) {
    u_Assert(A.nRsg <= G->nAllPerCell, "A.nRsg<=zG->nAllPerCell");
    CheckUni(N, "f_RsgHistSpa", true);
    CheckSpaFit(UniBlock(N), G->nCells, nExp, "f_RsgHistSpa: ix ~= nBinSpaExp");
    const int n = A.nRsg > 0 ? A.nRsg : 0;
    f_GridPosx(G, A.Pos.V, A.Pos.H, n);
    // One flag per signature, plus one so the buffer is not empty when n is 0.
    std::vector<unsigned char> sel((size_t)n + 1, 0);
    int x = 0;
    for (int c = 0; c < G->nCells; ++c) {
        i_RsgHistAtt(N, W);
        for (int k = 0; k < G->Npt[c]; ++k) sel[(size_t)G->Ix[c][k]] = 1;
        f_RsgHistSel(A, E, sel.data(), n, W);
        // Only this cell's flags are reset, so all flags are zero for the next cell without
        // clearing n bytes each time.
        for (int k = 0; k < G->Npt[c]; ++k) sel[(size_t)G->Ix[c][k]] = 0;
        AddUniBlock(*W, N, S, &x);
    }
    u_Assert(x == nExp, "f_RsgHistSpa: ix ~= nBinSpaExp");
}

void f_RsgHbiv(attRsg A, bedgRsgBiv E, hbivRsg* H) {
    u_Assert(E.bInit == 1, "f_RsgHbiv: i_RsgHbivEdg vergessen?");
    u_Assert(E.Nbin.RO >= 0, "f_RsgHbiv: Nbin.RO<0: i_RsgHbivNbinF2 vergessen?");
    CheckBiv(E.Nbin, "f_RsgHbiv", true);
    const int n = A.nRsg > 0 ? A.nRsg : 0;
    // Pair indices go to temporary vectors rather than to an abnRsgBiv, and are counted from
    // there.
    std::vector<int> pairs[NBIV];
    int* p[NBIV];
    for (int i = 0; i < NBIV; ++i) {
        pairs[i].assign((size_t)n, 0);
        p[i] = pairs[i].data();
    }
    u_RsgBivIdx(A, E, p, "f_RsgHbiv");
    int* rows[NBIV];
    BivRows(*H, rows);
    for (int i = 0; i < NBIV; ++i)
        for (int k = 0; k < n; ++k)
            if (p[i][k] >= 0) ++rows[i][p[i][k]];
}

// ---- file records ----

void w_RsgHist(huniRsg H, bnumRsgUni N, FILE* f) {
    const char* src = "w_RsgHist";
    CheckUni(N, src, true);
    // A head of 11 int32 counts, orientation and colour once each; with the defaults 116 histogram
    // counts follow.
    const int head[11] = {N.rds, N.elo, N.cir, N.ori, N.crm, N.aRad,
                          N.gap1, N.gap2, N.gap3, N.gap4, N.gap5};
    for (int v : head) w_I32(f, src, v);
    int* rows[NUNI];
    int c[NUNI];
    UniRows(H, rows);
    UniCounts(N, c);
    // Orientation is written with N.ori counts, so its no-orientation slot is not filed.
    for (int i = 0; i < NUNI; ++i) w_Raw(f, src, rows[i], sizeof(int32_t), (size_t)c[i]);
}

void r_RsgHist(FILE* f, bnumRsgUni* N, huniRsg* H, unsigned char bCrm) {
    const char* src = "r_RsgHist";
    int head[11];
    for (int i = 0; i < 11; ++i) head[i] = r_I32(f, src);
    // All head fields are range-checked before any is stored into N.
    for (int i = 0; i < 11; ++i) {
        const int cap = i == 3 ? NHISTRSGORI : NHISTRSG;
        if (head[i] < 0 || head[i] > cap)
            u_Stop("%s: bin count %d (field %d) not in 0..%d.\n", src, head[i], i, cap);
    }
    int* const fld[11] = {&N->rds, &N->elo, &N->cir, &N->ori, &N->crm, &N->aRad,
                          &N->gap1, &N->gap2, &N->gap3, &N->gap4, &N->gap5};
    for (int i = 0; i < 11; ++i) *fld[i] = head[i];
    int* rows[NUNI];
    int c[NUNI];
    UniRows(*H, rows);
    UniCounts(*N, c);
    for (int i = 0; i < NUNI; ++i) {
        // With bCrm 0 the colour rows of H keep their contents.
        if (i >= 4 && i <= 6 && !bCrm) {
            // Passed over, so the histograms after the colours stay in place.
            std::vector<int32_t> skip((size_t)c[i]);
            r_Raw(f, src, skip.data(), sizeof(int32_t), (size_t)c[i]);
            continue;
        }
        r_Raw(f, src, rows[i], sizeof(int32_t), (size_t)c[i]);
    }
}

void w_RsgHimd(hbivRsg H, bnumRsgBiv N, FILE* f) {
    const char* src = "w_RsgHimd";
    CheckBiv(N, src, true);
    int* rows[NBIV];
    int s[NBIV];
    BivRows(H, rows);
    BivSizes(N, s);
    // Only the ten pair sizes are filed, not the per-attribute counts.
    for (int i = 0; i < NBIV; ++i) w_I32(f, src, s[i]);
    for (int i = 0; i < NBIV; ++i) w_Raw(f, src, rows[i], sizeof(int32_t), (size_t)s[i]);
}

void r_RsgHimd(FILE* f, bnumRsgBiv* N, hbivRsg* H) {
    const char* src = "r_RsgHimd";
    int s[NBIV];
    for (int i = 0; i < NBIV; ++i) s[i] = r_I32(f, src);
    for (int i = 0; i < NBIV; ++i)
        if (s[i] < 0 || s[i] > BivCap(i))
            u_Stop("%s: size %d (pair %d) not in 0..%d.\n", src, s[i], i, BivCap(i));
    int* const fld[NBIV] = {&N->RO, &N->RE, &N->RC, &N->RV, &N->R1,
                            &N->R2, &N->R3, &N->R4, &N->R5, &N->REO};
    // Only the pair sizes of N are set; its per-attribute counts keep their values.
    for (int i = 0; i < NBIV; ++i) *fld[i] = s[i];
    int* rows[NBIV];
    BivRows(*H, rows);
    for (int i = 0; i < NBIV; ++i) r_Raw(f, src, rows[i], sizeof(int32_t), (size_t)s[i]);
}

// ---- printers ----

void DispHistRsg(huniRsg H, bedgRsgUni E) {
    const bnumRsgUni& N = E.Nbin;
    printf("Hist Rsgs:\n");
    // cir, aRad and the gaps are not printed.
    DispHist(H.rds, N.rds, 3, "Hst Rds");
    DispHist(H.elo, N.elo, 3, "Hst Elo");
    DispHist(H.ori, N.ori, 3, "Hst Ori");
    DispHist(H.R, N.crm, 3, "Hst Red");
    DispHist(H.G, N.crm, 3, "Hst Grn");
    DispHist(H.B, N.crm, 3, "Hst Blu");
}
