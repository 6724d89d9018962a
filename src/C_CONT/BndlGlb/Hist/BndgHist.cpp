/*
 * Counts bundle bins into histograms: per-attribute and orientation counts, the two bivariate
 * pairs, and a spatial histogram over grid cells. BNDGHSBFLT zeroes the flat and bivariate
 * histograms and then adds every level. BNDGHSBSPA zeroes the spatial histogram. Then, for each
 * level, it sorts the bundles into cells and appends each cell's counts at a running index that
 * restarts at 0, so all levels add into the same cells. A huniBndg needs nBinOri set by
 * i0_BndgHuni before m_BndgHuni. The accumulators never zero what they add into.
 */
#include "C_CONT/BndlGlb/Hist/BndgHist.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Width of the counts the printer shows.
constexpr int WTHDISP = 4;

// Sectors of an index column binned into more sectors than the histogram
// counts would land past its orientation counts.
void CheckSectors(const abnBNDGuni& A, const huniBndg& H, const char* src) {
    // A column binned into 12 sectors is refused by an 8-sector histogram; 8 sectors into a
    // 12-sector histogram pass.
    if (A.nOri > H.nBinOri)
        u_Stop("%s: %d orientation sectors binned, the histogram counts %d.\n", src, A.nOri,
               H.nBinOri);
}

}  // namespace

huniBndgGeom::huniBndgGeom() {
    for (int i = 0; i < BNDG_GEOM_N; ++i) L[i] = &rows()[i];
}

huniBndgGeom::huniBndgGeom(const huniBndgGeom& o) { *this = o; }

huniBndgGeom& huniBndgGeom::operator=(const huniBndgGeom& o) {
    Les = o.Les;
    Tig = o.Tig;
    Agx = o.Agx;
    Dns = o.Dns;
    for (int i = 0; i < BNDG_GEOM_N; ++i) L[i] = &rows()[i];
    return *this;
}

// ---- allocate, set up and free ----

void i0_BndgHuni(huniBndg* H, int nBinOri) { H->nBinOri = nBinOri; }

void m_BndgHuni(huniBndg* S) {
    m_ArrIntL(S->Geom.L, BNDG_GEOM_N, BNDGNBINS);
    // nBinOri must already be 8 or 12 here, since it sizes the orientation counts allocated next.
    u_Assert(S->nBinOri == 8 || S->nBinOri == 12,
             "( (void)\"m_BndgHuni: nBinOri not 8||12.  (i0_BndgHuni?)\", S->nBinOri==8 || "
             "S->nBinOri==12 )");
    m_ArrInt(&S->Ori, S->nBinOri + 2);
}

void d_BndgHuni(huniBndg H) {
    free(H.Ori);
    // Frees in the reverse order of m_BndgHuni.
    d_ArrIntL(H.Geom.rows(), BNDG_GEOM_N);
}

void i_BndgHuniAtt(huniBndg* H) {
    i_HistL(BNDG_GEOM_N, BNDGNBINS, H->Geom.rows());
    // Zeroes all nBinOri + 2 orientation counts, not only the nBinOri the printer shows.
    i_Histo(H->nBinOri + 2, H->Ori);
}

void m_BNDGhvll(hvllBNDG* H, int nBinSpaUni) {
    u_Assert(nBinSpaUni > 0, "nBinSpaUni > 0");
    m_BndgHuni(&H->Huni);
    m_HistArr(&H->Hbiv, BNDGHBIVcomb, BNDGNBINS * BNDGNBINS);
    m_HistSpa(&H->Hspa, nBinSpaUni);
}

void d_BNDGhvll(hvllBNDG H) {
    d_HistSpa(H.Hspa);
    d_HistArr(H.Hbiv);
    d_BndgHuni(H.Huni);
}

// ---- accumulation ----

void hsb_BndgUni(abnBNDGuni A, huniBndg* H) {
    CheckSectors(A, *H, "hsb_BndgUni");
    // Adds A.n rows, one bin per bundle into each of the four geometry rows.
    f_AccumUchL(A.Geom.cols(), BNDG_GEOM_N, A.n, H->Geom.rows());
    f_AccumChr(A.Ori, A.n, H->Ori);
}

void hsb_BndgUniSel(abnBNDGuni A, const int* sel, int nSel, huniBndg* H) {
    if (bDISP > 3) printf("hsb_BndgUniSel \t\t[nBndg %d]", A.n);
    CheckSectors(A, *H, "hsb_BndgUniSel");
    f_AccumUselL(A.Geom.cols(), BNDG_GEOM_N, sel, nSel, H->Geom.rows());
    f_AccumCsel(A.Ori, sel, nSel, H->Ori);
    if (bDISP > 3) printf(".");
}

void hsb_BndgBiv(abnBNDGuni A, histArr* H) {
    // The Les x Tig pair starts nBinPerDty counts after the Les x Dns pair. With an offset of 36,
    // a bundle with Les bin 2, Dns bin 5 and Tig bin 1 adds to counts 17 and 49.
    const int off = H->nBinPerDty;
    for (int i = 0; i < A.n; ++i) {
        const int les = A.Geom.Les[i];
        ++H->Hist[BNDGNBINS * les + A.Geom.Dns[i]];
        ++H->Hist[off + BNDGNBINS * les + A.Geom.Tig[i]];
    }
}

void BNDGHSBFLT(abnBNDGSpc B, hvllBNDG* H) {
    if (bDISP > 0) printf("BNDGHSBFLT");
    i_BndgHuniAtt(&H->Huni);
    i_HistArr(&H->Hbiv);
    if (bDISP > 0) printf("i");
    // Levels beyond NLEVS are ignored.
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        hsb_BndgUni(B.U[l], &H->Huni);
        hsb_BndgBiv(B.U[l], &H->Hbiv);
    }
    if (bDISP > 0) printf("f.");
}

// ---- spatial histogram ----

void hsb_BndgUniSpa(attBndg A, ixsGrid* G, abnBNDGuni B, huniBndg* W, int* S, int* ix) {
    // One cell must be able to hold every bundle of the level.
    u_Assert(A.nBnd <= G->nAllPerCell, "A.nBnd<=zG->nAllPerCell");
    // The bundles index the bin record by row: it must hold them all.
    if (A.nBnd > 0 && A.nBnd > B.n)
        u_Stop("hsb_BndgUniSpa: %d bundles, %d bin rows.\n", A.nBnd, B.n);
    // Assigns each bundle to a grid cell by its vertical and horizontal position, filling G->Ix
    // and G->Npt.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nBnd);
    int k = *ix;
    for (int c = 0; c < G->nCells; ++c) {
        // The work histogram is zeroed per cell, so the counts added at k come only from that
        // cell's bundles.
        i_BndgHuniAtt(W);
        hsb_BndgUniSel(B, G->Ix[c], G->Npt[c], W);
        f_HistAdd2HistL(S, &k, W->Geom.rows(), BNDG_GEOM_N, BNDGNBINS);
    }
    *ix = k;
}

void BNDGHSBSPA(attBndg* levels, abnBNDGSpc B, int nBinUni, ixsGrid* G, hvllBNDG* H) {
    const int len = H->Hspa.nBin;
    if (bDISP > 0) printf("BNDGHSBSPA [%d * %d -> %d]", nBinUni, G->nCells, len);
    // The cells fill exactly 24 x cells counts; any other length is refused
    // before the first count is written.
    const long need = (long)BNDG_GEOM_N * BNDGNBINS * G->nCells;
    if (need != len) u_Stop("ixTyp %ld != ntBinSpat %d", need, len);
    huniBndg W;
    // W is sized by level 0's sector count; a later level binned into more sectors is stopped by
    // CheckSectors.
    i0_BndgHuni(&W, B.U[0].nOri);
    m_BndgHuni(&W);
    i_Histo(len, H->Hspa.Hist);
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        int ix = 0;  // every level adds onto the same cells
        hsb_BndgUniSpa(levels[l], G, B.U[l], &W, H->Hspa.Hist, &ix);
        // After each level, the running index must have covered the spatial histogram exactly.
        if (ix != len) u_Stop("ixTyp %d != ntBinSpat %d", ix, len);
    }
    d_BndgHuni(W);
    if (bDISP > 0) printf("\n");
}

// ---- printers ----

void DispBndgHuni(huniBndg H, const char*) {
    static const char* const names[BNDG_GEOM_N] = {"Les", "Tig", "Agx", "Dns"};
    u_AttLabSet(procFieldNames, names, BNDG_GEOM_N);
    // The name buffer is cut after BNDG_GEOM_N x 6 characters.
    procFieldNames[BNDG_GEOM_N * 6] = '\0';
    DispHistL(H.Geom.rows(), BNDG_GEOM_N, BNDGNBINS, WTHDISP, "FltUni Geom");
    // Only the first nBinOri orientation counts are printed.
    DispHist(H.Ori, H.nBinOri, WTHDISP, "Ori");
}
