/*
 * Clears and fills histograms of the arc bin indices and of the raw arc attributes. A flat run
 * (ARCBINHFLT) clears the univariate and bivariate histograms once, then adds every level's index
 * rows into them. A spatial run (ARCBINHSPA1D, ARCBINHSPA2D) clears one long count array and sorts
 * each level's arcs into grid cells by position. It then builds a scratch histogram per cell and
 * adds it as a block at that cell's place, so the levels sum cell by cell. The f_ functions bin
 * raw attribute values against edge tables instead of reading index records.
 */
#include "B_CURVE/Arc/Hist/ArcHist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"
#include "E_DESC/Angle/AngleQuant.h"

namespace {

// Largest spatial histogram the image set accepts.
constexpr int MXSPAARC = 100000;
// Index ranges of the flat counts: the attributes with 100 as last edge and
// the direction stay within 0..12; length and colours may use all 16 counts.
constexpr int LIMARC = 12;
constexpr int LIMARCFULL = NHISTARC - 1;
// Width of the counts the printer shows.
constexpr int WTHDISP = 4;

const char* const TXTUNISPA = "( (void)\"hsb_ArcUniSpa: ix ~= nBinSpaExp\", ix==nBinSpaExp )";
const char* const TXTBIVSPA = "( (void)\"hsb_ArcBivSpa: ix ~= nBinSpaExp\", ix==nBinSpaExp )";

// Each univariate count must lie within mx, the room each histogram row has.
void CheckUniN(const bnumArcUni& N, const char* src, int mx) {
    u_HistChkBinN(N.len, mx, src, "len");
    u_HistChkBinN(N.krv, mx, src, "krv");
    u_HistChkBinN(N.dir, mx, src, "dir");
    u_HistChkBinN(N.spz, mx, src, "spz");
    u_HistChkBinN(N.eck, mx, src, "eck");
    u_HistChkBinN(N.run, mx, src, "run");
    u_HistChkBinN(N.ifx, mx, src, "ifx");
    u_HistChkBinN(N.crm, mx, src, "crm");
}

void CheckBivN(const bnumArcBiv& N, const char* src) {
    // The bounds are the sizes m_ArcHbiv allocates, so every cell index below a passing total
    // lands inside the arrays.
    u_HistChkBinN(N.nLK, mxnqArcLK, src, "nLK");
    u_HistChkBinN(N.nLD, mxnqArcLD, src, "nLD");
    u_HistChkBinN(N.nLKD, mxnqArcLKD, src, "nLKD");
}

void CheckHvllSize(const char* src, const char* which, int n) {
    // A size of zero or less stops with a hint to set up the grid, and so does a size above
    // MXSPAARC.
    if (n <= 0) u_Stop("%s: %s=%d  i0_Grid/i_DescHist?", src, which, n);
    if (n > MXSPAARC) u_Stop("%s: %s=%d. zu gross!?", src, which, n);
}

}  // namespace

huniArc::huniArc() {
    for (int i = 0; i < NATTARC; ++i) L[i] = &rows()[i];
}

huniArc::huniArc(const huniArc& o) { *this = o; }

huniArc& huniArc::operator=(const huniArc& o) {
    // The count pointers are copied, so a copy shares o's counts; L is then re-pointed at the
    // copy's own fields.
    for (int i = 0; i < NATTARC; ++i) rows()[i] = *o.L[i];
    for (int i = 0; i < NATTARC; ++i) L[i] = &rows()[i];
    return *this;
}

// ---- allocate, set up and free ----

void m_ArcHuni(huniArc* H) { m_ArrIntL(H->L, NATTARC, NHISTARC); }

void d_ArcHuni(huniArc H) { d_ArrIntL(H.rows(), NATTARC); }

void m_ArcHbiv(hbivArc* H) {
    const char* src = "m_ArcHbiv";
    // Allocated at the largest totals, not the current ones, so any counts that pass CheckBivN fit
    // without a new allocation.
    H->LK = u_AllocArr<int>(mxnqArcLK, src);
    H->LD = u_AllocArr<int>(mxnqArcLD, src);
    H->LKD = u_AllocArr<int>(mxnqArcLKD, src);
}

void d_ArcHbiv(hbivArc H) {
    free(H.LKD);
    free(H.LD);
    free(H.LK);
}

void m_ARChvll(hvllARC* H, int nS1, int nS2) {
    // Both sizes are checked before anything is allocated, so a refused size leaves nothing to
    // free.
    CheckHvllSize("m_ARChvll", "nBinS1", nS1);
    CheckHvllSize("m_ARChvll", "nBinS2", nS2);
    m_ArcHuni(&H->Huni);
    m_ArcHbiv(&H->Hbiv);
    m_HistSpa(&H->S1, nS1);
    m_HistSpa(&H->S2, nS2);
}

void d_ARChvll(hvllARC H) {
    d_HistSpa(H.S2);
    d_HistSpa(H.S1);
    d_ArcHbiv(H.Hbiv);
    d_ArcHuni(H.Huni);
}

void m_ARChflt(hfltARC* H) {
    m_ArcHuni(&H->Huni);
    m_ArcHbiv(&H->Hbiv);
}

void d_ARChflt(hfltARC H) {
    d_ArcHbiv(H.Hbiv);
    d_ArcHuni(H.Huni);
}

void i_ArcHuniAtt(bnumArcUni N, huniArc* H) {
    CheckUniN(N, "i_ArcHuniAtt", NHISTARC);
    i_Histo(N.len, H->Len);
    i_Histo(N.krv, H->Krv);
    // Direction clears one entry more than its sectors, 9 for 8 and 13 for 12; the spatial blocks
    // take only the sectors.
    if (N.dir == 8)
        i_Histo(9, H->Dir);
    else if (N.dir == 12)
        i_Histo(13, H->Dir);
    else
        u_Stop("i_ArcHuniAtt: nDir=%d not imp.", N.dir);
    i_Histo(N.spz, H->Spz);
    i_Histo(N.eck, H->Eck);
    i_Histo(N.run, H->Run);
    i_Histo(N.ifx, H->Ifx);
    i_Histo(N.crm, H->R);
    i_Histo(N.crm, H->G);
    i_Histo(N.crm, H->B);
}

void i_ArcHbivAtt(bnumArcBiv N, hbivArc* H) {
    CheckBivN(N, "i_ArcHbivAtt");
    if (bDISP > 4) printf("i_ArcHbivAtt");
    i_Histo(N.nLK, H->LK);
    i_Histo(N.nLD, H->LD);
    i_Histo(N.nLKD, H->LKD);
    if (bDISP > 4) printf(".");
}

// ---- accumulation ----

void hsb_ArcUni(abnArcUni A, huniArc* H) {
    const bool disp = bDISP > 3;
    // Nothing here clears H, so counts add onto what it already holds. Callers clear it first with
    // i_ArcHuniAtt, as ARCBINHFLT does.
    if (disp) printf("hsb_ArcUni [nArc %d]", A.n);
    // Every count is bounded: index records read from a bin file carry
    // whatever the file holds.
    f_AccumIvf(A.Len, A.n, H->Len, LIMARCFULL);
    if (disp) printf("les ");
    f_AccumIvf(A.Krv, A.n, H->Krv, LIMARC);
    if (disp) printf("krv ");
    f_AccumIvf(A.Dir, A.n, H->Dir, LIMARC);
    if (disp) printf("dir ");
    f_AccumIvf(A.Spz, A.n, H->Spz, LIMARC);
    if (disp) printf("spz ");
    f_AccumIvf(A.Eck, A.n, H->Eck, LIMARC);
    if (disp) printf("eck ");
    f_AccumIvf(A.Run, A.n, H->Run, LIMARC);
    if (disp) printf("run ");
    f_AccumIvf(A.Ifx, A.n, H->Ifx, LIMARC);
    if (disp) printf("ifx ");
    f_AccumIvf(A.R, A.n, H->R, LIMARCFULL);
    f_AccumIvf(A.G, A.n, H->G, LIMARCFULL);
    f_AccumIvf(A.B, A.n, H->B, LIMARCFULL);
    if (disp) printf(".");
}

void hsb_ArcUniSel(abnArcUni A, const int* sel, int nSel, bnumArcUni N, huniArc* H) {
    const char* src = "hsb_ArcUniSel";
    // The ranges reach one past the bin count: counts of 15 at most keep
    // them inside the 16 counts of each histogram.
    CheckUniN(N, src, mxnbArc);
    // Every selected row must lie below A.n before any count is read.
    u_HistChkSel(sel, nSel, A.n, src);
    u_InFuncSet("les");
    // Only the arcs listed in sel are counted, each with its index bounded by that attribute's bin
    // count.
    f_AccumIsvf(A.Len, sel, nSel, H->Len, N.len);
    u_InFuncSet("krv");
    f_AccumIsvf(A.Krv, sel, nSel, H->Krv, N.krv - 1);
    u_InFuncSet("dir");
    f_AccumIsvf(A.Dir, sel, nSel, H->Dir, N.dir);
    u_InFuncSet("spz");
    f_AccumIsvf(A.Spz, sel, nSel, H->Spz, N.spz);
    u_InFuncSet("eck");
    f_AccumIsvf(A.Eck, sel, nSel, H->Eck, N.eck);
    u_InFuncSet("run");
    f_AccumIsvf(A.Run, sel, nSel, H->Run, N.run);
    u_InFuncSet("ifx");
    f_AccumIsvf(A.Ifx, sel, nSel, H->Ifx, N.ifx);
    u_InFuncSet("red");
    f_AccumIsvf(A.R, sel, nSel, H->R, N.crm);
    u_InFuncSet("grn");
    f_AccumIsvf(A.G, sel, nSel, H->G, N.crm);
    u_InFuncSet("blu");
    f_AccumIsvf(A.B, sel, nSel, H->B, N.crm);
}

void hsb_ArcBiv(abnArcBiv A, hbivArc* H) {
    // Adds onto H without clearing it, as hsb_ArcUni does.
    f_AccumIvf(A.LK, A.n, H->LK, 200);
    f_AccumIvf(A.LD, A.n, H->LD, 200);
    f_AccumIvf(A.LKD, A.n, H->LKD, 1000);
}

void hsb_ArcBivSel(abnArcBiv A, const int* sel, int nSel, hbivArc* H) {
    u_HistChkSel(sel, nSel, A.n, "hsb_ArcBivSel");
    f_AccumIsvf(A.LK, sel, nSel, H->LK, 200);
    f_AccumIsvf(A.LD, sel, nSel, H->LD, 200);
    f_AccumIsvf(A.LKD, sel, nSel, H->LKD, 1000);
}

void ARCBINHFLT(abnARCSpc B, bnumArcUni NU, bnumArcBiv NB, hvllARC* H) {
    if (bDISP > 0) printf("ARCBINHFLT \t[nLev %d]", B.nLev);
    i_ArcHuniAtt(NU, &H->Huni);
    i_ArcHbivAtt(NB, &H->Hbiv);
    if (bDISP > 0) printf(" i");
    // nLev is capped at NLEVS so that a level count read from a file cannot index past U and B.
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    // Every level adds into the same histograms, giving one set of counts for the whole pyramid.
    for (int l = 0; l < nLev; ++l) {
        if (bDISP > 3) printf("nArc %3d ", B.U[l].n);
        hsb_ArcUni(B.U[l], &H->Huni);
        if (bDISP > 1) printf("1");
        hsb_ArcBiv(B.B[l], &H->Hbiv);
        if (bDISP > 1) printf("2");
    }
    if (bDISP > 0) printf("f.\n");
}

// ---- spatial histograms ----

void hsb_ArcUniSpa(attArc A, ixsGrid* G, abnArcUni Bin, bnumArcUni N, huniArc* W, int* S, int nExp) {
    // Each cell's index list holds nAllPerCell entries, so a level with more arcs than that could
    // not be listed in a single cell.
    u_Assert(A.ntArc <= G->nAllPerCell, "A.ntArc<=zG->nAllPerCell");
    u_HistChkRows(A.ntArc, Bin.n, "arcs", "hsb_ArcUniSpa");
    // Assigns each arc to a cell by its position, filling the G->Ix and G->Npt that the cell loop
    // reads.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.ntArc);
    int p = 0;
    for (int c = 0; c < G->nCells; ++c) {
        // W is cleared for each cell, so each block holds that cell's arcs only.
        i_ArcHuniAtt(N, W);
        hsb_ArcUniSel(Bin, G->Ix[c], G->Npt[c], N, W);
        if (bDISP > 4) DispHist(W->Len, N.len, 3, "Les: ");
        // The direction block takes the dir sectors only, not the wrap sector.
        const int sizes[NATTARC] = {N.len, N.krv, N.dir, N.spz, N.eck,
                                    N.run, N.ifx, N.crm, N.crm, N.crm};
        // Adds each of the ten counts at p and moves p on. With the default counts a cell takes 10
        // + 10 + 8 + 4 x 4 + 3 x 10 = 74 entries, so 9 cells need nExp 666. p restarts at 0 for
        // each level, so the levels add cell by cell into the same entries.
        for (int k = 0; k < NATTARC; ++k) u_HistAddBlock(S, &p, *W->L[k], sizes[k], nExp, TXTUNISPA);
    }
    // p must end exactly at nExp, which holds when nExp is nF1 times the cell count and nF1 was
    // derived from these same counts.
    u_Assert(p == nExp, TXTUNISPA);
}

void hsb_ArcBivSpa(attArc A, ixsGrid* G, abnArcBiv Bin, bnumArcBiv N, hbivArc* W, int* S, int nExp) {
    if (bDISP > 2) printf("hsb_ArcBivSpa: %d\n", nExp);
    u_Assert(A.ntArc <= G->nAllPerCell, "A.ntArc<=zG->nAllPerCell");
    u_HistChkRows(A.ntArc, Bin.n, "arcs", "hsb_ArcBivSpa");
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.ntArc);
    int p = 0;
    for (int c = 0; c < G->nCells; ++c) {
        i_ArcHbivAtt(N, W);
        hsb_ArcBivSel(Bin, G->Ix[c], G->Npt[c], W);
        // Each cell takes nLK + nLD + nLKD entries, 640 with the default counts, so 9 cells need
        // nExp 5760.
        u_HistAddBlock(S, &p, W->LK, N.nLK, nExp, TXTBIVSPA);
        u_HistAddBlock(S, &p, W->LD, N.nLD, nExp, TXTBIVSPA);
        u_HistAddBlock(S, &p, W->LKD, N.nLKD, nExp, TXTBIVSPA);
    }
    u_Assert(p == nExp, TXTBIVSPA);
}

void ARCBINHSPA1D(spcCVP C, abnARCSpc B, bnumArcUni N, ixsGrid* G, hvllARC* H) {
    const char* src = "ARCBINHSPA1D";
    // Computed in long so that nF1 times the cell count cannot wrap before the size check.
    const long size = (long)N.nF1 * G->nCells;
    if (bDISP > 0) printf("ARCBINHSPA1D [%d*%d->%ld]", N.nF1, G->nCells, size);
    u_HistChkSize(size, H->S1.nBin, src);
    // S1 is cleared once for all levels, and each hsb_ArcUniSpa call adds onto it.
    i_Histo(H->S1.nBin, H->S1.Hist);
    huniArc W;
    m_ArcHuni(&W);
    const int nLev = C.nLev < NLEVS ? C.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l)
        hsb_ArcUniSpa(C.AArc[l], G, B.U[l], N, &W, H->S1.Hist, (int)size);
    d_ArcHuni(W);
    if (bDISP > 0) printf(".\n");
}

void ARCBINHSPA2D(spcCVP C, abnARCSpc B, bnumArcBiv N, bnumArcSp2 nS2, ixsGrid* G, hvllARC* H) {
    const char* src = "ARCBINHSPA2D";
    if (bDISP > 0) printf("ARCBINHSPA2D [%d*%d->%d]", N.nF2, G->nCells, nS2);
    // nS2 is taken as given, not derived from nF2. It has to equal nF2 times the cell count for
    // the final check in hsb_ArcBivSpa to pass.
    u_HistChkSize(nS2, H->S2.nBin, src);
    i_Histo(H->S2.nBin, H->S2.Hist);
    hbivArc W;
    m_ArcHbiv(&W);
    const int nLev = C.nLev < NLEVS ? C.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) hsb_ArcBivSpa(C.AArc[l], G, B.B[l], N, &W, H->S2.Hist, nS2);
    d_ArcHbiv(W);
    if (bDISP > 0) printf(".\n");
}

// ---- histograms straight from the attribute values ----

void f_ArcHist(attArc A, int n, bedgArcUni E, huniArc* H) {
    const bnumArcUni& N = E.N;
    // Spz, Eck, Run and Ifx get no raw binning here and keep what H already holds.
    f_HistF(A.Geo.Les, n, E.Len, N.len, H->Len);
    f_HistF(A.Geo.Krv, n, E.Krv, N.krv, H->Krv);
    if (N.dir == 8)
        f_HistDir8(A.Dir, n, H->Dir);
    else if (N.dir == 12)
        f_HistDir12(A.Dir, n, H->Dir);
    else
        u_Stop("f_ArcHist: nDir=%d not impl.", N.dir);
    f_HistF(A.RGB.R, n, E.Crm, N.crm, H->R);
    f_HistF(A.RGB.G, n, E.Crm, N.crm, H->G);
    f_HistF(A.RGB.B, n, E.Crm, N.crm, H->B);
}

void f_ArcHistSel(attArc A, const unsigned char* flg, int n, bedgArcUni E, huniArc* H) {
    const bnumArcUni& N = E.N;
    // Only arcs whose flag is set are counted, and direction is not counted here.
    f_HistFs(A.Geo.Les, flg, n, E.Len, N.len, H->Len);
    f_HistFs(A.Geo.Krv, flg, n, E.Krv, N.krv, H->Krv);
    f_HistFs(A.RGB.R, flg, n, E.Crm, N.crm, H->R);
    f_HistFs(A.RGB.G, flg, n, E.Crm, N.crm, H->G);
    f_HistFs(A.RGB.B, flg, n, E.Crm, N.crm, H->B);
}

void f_ArcHistSpa(attArc A, ixsGrid* G, bedgArcUni E, huniArc* W, int* S, int* ix) {
    u_Assert(A.ntArc <= G->nAllPerCell, "A.ntArc<=zG->nAllPerCell");
    // A level never filled (ntArc -1) gives n 0, and so an empty flag array.
    const int n = A.ntArc > 0 ? A.ntArc : 0;
    const bnumArcUni& N = E.N;
    f_GridPosx(G, A.Pos.V, A.Pos.H, n);
    uint8_t* flg = u_AllocArr<uint8_t>(n, "f_ArcHistSpa");
    int p = 0;
    for (int c = 0; c < G->nCells; ++c) {
        // Marks the cell's arcs in flg, the selection that f_ArcHistSel reads.
        u_Ix2Bool(G->Ix[c], G->Npt[c], flg, n, 1);
        i_ArcHuniAtt(N, W);
        f_ArcHistSel(A, flg, n, E, W);
        if (bDISP > 4) DispHist(W->Len, N.len, 3, "Les: ");
        const int* parts[6] = {W->Len, W->Krv, W->Dir, W->R, W->G, W->B};
        // Six blocks per cell, 58 entries with the default counts. Unlike hsb_ArcUniSpa, Spz, Eck,
        // Run and Ifx are left out, and *ix returns how many entries were written.
        const int sizes[6] = {N.len, N.krv, N.dir, N.crm, N.crm, N.crm};
        for (int k = 0; k < 6; ++k) {
            f_HistAdd2Hist(S, p, parts[k], sizes[k]);
            p += sizes[k];
        }
    }
    free(flg);
    *ix = p;
}

void f_ArcHbiv(attArc A, bedgArcBiv E, hbivArc* H) {
    const char* src = "f_ArcHbiv";
    const bnumArcBiv& N = E.N;
    if (N.dir != 8) u_Stop("f_ArcHbiv: nDir=%d not impl.", N.dir);
    const int n = A.ntArc > 0 ? A.ntArc : 0;
    if (bDISP > 2) printf("f_ArcHbiv 2D");
    int* iL = u_AllocArr<int>(n, src);
    int* iK = u_AllocArr<int>(n, src);
    int* iD = u_AllocArr<int>(n, src);
    int Hs[NHISTARC + 1] = {};
    f_HistBixF(A.Geo.Les, n, E.Len, N.len, Hs, iL);
    f_HistBixF(A.Geo.Krv, n, E.Krv, N.krv, Hs, iK);
    i_ArrInt(iD, n, -1);
    int HD[13] = {};
    f_HistBixDir8(A.Dir, n, HD, 1, iD);
    for (int i = 0; i < n; ++i) {
        // With len, krv and dir all 8 and an arc in bins 2, 3 and 5: LK = 2 x 8 + 3 = 19, LD = 2 x
        // 8 + 5 = 21, and LKD = 2 x 64 + 3 x 8 + 5 = 157.
        int ix = iL[i] * N.krv + iK[i];
        u_Assert(ix < N.nLK, "ix<nqArcLK");
        // Counts go straight into H with no clear beforehand, so the caller has to clear it with
        // i_ArcHbivAtt.
        ++H->LK[ix];
        if (iD[i] < 0) continue;  // no direction: no LD and LKD count
        ix = iL[i] * N.dir + iD[i];
        u_Assert(ix > -1 && ix < N.nLD, "ix>-1 && ix<nqArcLD");
        ++H->LD[ix];
        ix = iL[i] * N.krv * N.dir + iK[i] * N.dir + iD[i];
        u_Assert(ix < N.nLKD, "ix<nqLKD");
        ++H->LKD[ix];
    }
    free(iD);
    free(iK);
    free(iL);
    if (bDISP > 2) printf(".");
}

// ---- printers ----

void DispHistArc(huniArc H) {
    const bnumArcUni D;  // kept: the printer shows the default counts
    printf("Hist Arcs:\n");
    DispHist(H.Len, D.len, WTHDISP, "Les");
    DispHist(H.Krv, D.krv, WTHDISP, "Krv");
    // Dir shows 8 entries even when 12 sectors were counted.
    DispHist(H.Dir, D.dir, WTHDISP, "Dir");
    DispHist(H.Spz, D.spz, WTHDISP, "Spz");
    DispHist(H.Eck, D.eck, WTHDISP, "Eck");
    DispHist(H.Run, D.run, WTHDISP, "Run");
    DispHist(H.Ifx, D.ifx, WTHDISP, "Ifx");
    DispHist(H.R, D.crm, WTHDISP, "Red");
    DispHist(H.G, D.crm, WTHDISP, "Grn");
    DispHist(H.B, D.crm, WTHDISP, "Blu");
}
