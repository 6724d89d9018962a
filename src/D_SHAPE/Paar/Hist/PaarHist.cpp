/*
 * Builds the figure histograms from bin records: univariate counts per attribute set plus
 * orientation, nine bivariate pairs of Les against a second attribute, and per-grid-cell counts.
 * The order of use is i0_PaarHuni to set the class count, m_ to allocate, i_ to zero, then hsb_ to
 * accumulate, which only adds. PAARHSBFLT zeroes and then adds every level. PAARHSBSPA fills a
 * zeroed work histogram for each cell and appends its 210 attribute counts into Hspa. w_PaarHuni
 * and r_PaarHuni write and read the univariate record and check its shape on the way in.
 */
#include "D_SHAPE/Paar/Hist/PaarHist.h"

#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// 35 attributes times 6 bins; the orientation counts are not among them.
constexpr int PAARNBINUNI = PAARNATT * PAARNBINS;  // 210
// One bivariate pair is a 6 x 6 table of 36 counts.
constexpr int PAARNBINPAIR = PAARNBINS * PAARNBINS;
// Display width handed to the histogram printers.
constexpr int WTHDISP = 4;

// Classes of an index row binned into more classes than the histogram counts
// would land past its orientation counts.
void CheckClasses(const abnPAARuni& A, const huniPaar& H, const char* src) {
    // Ori holds nBinOri + 2 counts. A row binned into 12 classes, with codes up to 11, would write
    // past the 10 counts of an 8-class histogram.
    if (A.nBinOri > H.nBinOri)
        u_Stop("%s: %d orientation classes binned, the histogram counts %d.\n", src, A.nBinOri,
               H.nBinOri);
}

// Second attribute of each bivariate pair; the first is always Geom "Les".
uint8_t PairSecond(const abnPAARuni& A, int p, int i) {
    // p = 8, and any p above it, falls to the default and takes High.
    switch (p) {
        case 0: return A.Lage.F[TTG_AxV][i];
        case 1: return A.Lage.F[TTG_AxH][i];
        case 2: return A.Lage.F[TTG_Axi][i];
        case 3: return A.Geom.F[TTG_Elo][i];
        case 4: return A.Geom.F[TTG_Rhom][i];
        case 5: return A.Geom.F[TTG_Irrg][i];
        case 6: return A.Geom.F[TTG_Pllo][i];
        case 7: return A.Geom.F[TTG_Wide][i];
        default: return A.Geom.F[TTG_High][i];
    }
}

void SetLabels(const char* lab, int k) {
    memcpy(procFieldNames, lab, (size_t)(6 * k));
    procFieldNames[6 * k] = '\0';
}

}  // namespace

// ---- allocate, set up and free ----

void i0_PaarHuni(huniPaar* H, int nBinOri) { H->nBinOri = nBinOri; }

void m_PaarHuni(huniPaar* H) {
    // The first assert gives the wide range; the second narrows it to the two class counts the
    // quantisers produce.
    u_Assert(H->nBinOri >= 8 && H->nBinOri <= 24, "m_PaarHuni: nBinOri not E [8,24] (i0_PaarHuni?)");
    u_Assert(H->nBinOri == 8 || H->nBinOri == 12, "m_PaarHuni: nBinOri not 8||12.  (i0_PaarHuni?)");
    m_ArrIntL(H->Geom.L, TTG_GEOM_N, PAARNBINS);
    m_ArrIntL(H->Lage.L, TTG_LAGE_N, PAARNBINS);
    // Angs rows get 16 counts so that codes up to 8 land inside the row, although only the first 6
    // are zeroed, printed or written.
    m_ArrIntL(H->Angs.L, TTG_ANGS_N, PAARNANGS);
    m_ArrIntL(H->Dicv.L, TTG_DICV_N, PAARNBINS);
    // Two counts beyond nBinOri.
    m_ArrInt(&H->Ori, H->nBinOri + 2);
}

void d_PaarHuni(huniPaar H) {
    free(H.Ori);
    d_ArrIntL(H.Dicv.F, TTG_DICV_N);
    d_ArrIntL(H.Angs.F, TTG_ANGS_N);
    d_ArrIntL(H.Lage.F, TTG_LAGE_N);
    d_ArrIntL(H.Geom.F, TTG_GEOM_N);
}

// Must run before accumulating, since the hsb_ routines only add to the counts.
void i_PaarHuniAtt(huniPaar* H) {
    i_HistL(TTG_GEOM_N, PAARNBINS, H->Geom.F);
    i_HistL(TTG_LAGE_N, PAARNBINS, H->Lage.F);
    i_HistL(TTG_ANGS_N, PAARNBINS, H->Angs.F);
    i_HistL(TTG_DICV_N, PAARNBINS, H->Dicv.F);
    i_Histo(H->nBinOri + 2, H->Ori);
}

void m_PaarHbiv(histArr* H, int nRows) { m_HistArr(H, nRows, PAARNBINPAIR); }
void d_PaarHbiv(histArr H) { d_HistArr(H); }
void i_PaarHbivAtt(histArr* H) { i_HistArr(H); }

// bAll is what PAARHSBFLT asserts. Huni.nBinOri must already be set because m_PaarHuni checks it.
void m_PAARhvll(hvllPAAR* H, int nSpa) {
    u_Assert(nSpa > 0, "nBinSpaUni > 0");
    m_PaarHuni(&H->Huni);
    m_PaarHbiv(&H->Hbiv, PAARHBIVcomb);
    m_HistSpa(&H->Hspa, nSpa);
    H->bAll = 1;
}

void d_PAARhvll(hvllPAAR H) {
    d_HistSpa(H.Hspa);
    d_PaarHbiv(H.Hbiv);
    d_PaarHuni(H.Huni);
}

// ---- accumulation ----

void hsb_PaarUni(abnPAARuni A, huniPaar* H) {
    u_Assert(H->nBinOri > 0, "hsb_PaarUni: nBinOri not set.");
    if (bDISP > 3) printf("hsb_PaarUni \t\t[nPaar %d]", A.n);
    CheckClasses(A, *H, "hsb_PaarUni");
    // The counts add onto whatever the histogram already holds, which is how PAARHSBFLT sums the
    // levels.
    f_AccumUchL(A.Geom.F, TTG_GEOM_N, A.n, H->Geom.F);
    f_AccumUchL(A.Lage.F, TTG_LAGE_N, A.n, H->Lage.F);
    f_AccumChrL(A.Angs.F, TTG_ANGS_N, A.n, H->Angs.F);
    f_AccumUchL(A.Dicv.F, TTG_DICV_N, A.n, H->Dicv.F);
    f_AccumChr(A.Ori, A.n, H->Ori);
    if (bDISP > 3) printf(".");
}

// Only the figures listed in sel are counted; the spatial pass uses this with the index list of
// one grid cell.
void hsb_PaarUniSel(abnPAARuni A, const int* sel, int nSel, huniPaar* H) {
    if (bDISP > 3) printf("hsb_PaarUniSel \t\t[nPaar %d]", A.n);
    CheckClasses(A, *H, "hsb_PaarUniSel");
    f_AccumUselL(A.Geom.F, TTG_GEOM_N, sel, nSel, H->Geom.F);
    f_AccumUselL(A.Lage.F, TTG_LAGE_N, sel, nSel, H->Lage.F);
    f_AccumCselL(A.Angs.F, TTG_ANGS_N, sel, nSel, H->Angs.F);
    f_AccumUselL(A.Dicv.F, TTG_DICV_N, sel, nSel, H->Dicv.F);
    f_AccumCsel(A.Ori, sel, nSel, H->Ori);
    if (bDISP > 3) printf(".");
}

void hsb_PaarBiv(abnPAARuni A, histArr* H) {
    // The nine pairs need nine rows of 36 counts.
    if (H->nDty < PAARHBIVcomb || H->nBinPerDty < PAARNBINPAIR)
        u_Stop("hsb_PaarBiv: histogram of %d x %d, needs %d x %d.\n", H->nDty, H->nBinPerDty,
               PAARHBIVcomb, PAARNBINPAIR);
    // The row stride is the histogram's nBinPerDty, which may exceed 36. With a stride of 36, pair
    // p = 3 (Elo), les = 2 and an Elo bin of 4 go to count 3 x 36 + 6 x 2 + 4 = 124.
    const int row = H->nBinPerDty;
    for (int i = 0; i < A.n; ++i) {
        const int les = A.Geom.F[TTG_Les][i];
        for (int p = 0; p < PAARHBIVcomb; ++p)
            ++H->Hist[p * row + PAARNBINS * les + PairSecond(A, p, i)];
    }
}

void PAARHSBFLT(abnPAARSpc B, hvllPAAR* H) {
    if (bDISP > 0) printf("PAARHSBFLT \t[nLev %d]", B.nLev);
    u_Assert(H->bAll, "PAARHSBFLT not allocated");
    // Zeroing here means a second call recomputes the counts rather than doubling them.
    i_PaarHuniAtt(&H->Huni);
    i_PaarHbivAtt(&H->Hbiv);
    if (bDISP > 2) printf(" i");
    // The clamp keeps a stored nLev above NLEVS from indexing past U.
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        hsb_PaarUni(B.U[l], &H->Huni);
        if (bDISP > 2) printf("1");
        hsb_PaarBiv(B.U[l], &H->Hbiv);
        if (bDISP > 2) printf("2");
    }
    if (bDISP > 0) printf("f.\n");
}

// ---- spatial histogram ----

void hsb_PaarUniSpa(attTtrg A, ixsGrid* G, abnPAARuni B, huniPaar* W, int* spa, int* pos) {
    // A cell must be able to list every figure of the level.
    u_Assert(A.nTtg <= G->nAllPerCell, "A.nTtg<=zG->nAllPerCell");
    // The figures index the bin record by row: it must hold them all.
    if (A.nTtg > 0 && A.nTtg > B.n)
        u_Stop("hsb_PaarUniSpa: %d figures, %d bin rows.\n", A.nTtg, B.n);
    // Fills G's per-cell index lists Ix and counts Npt, which the loop below reads.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nTtg);
    for (int c = 0; c < G->nCells; ++c) {
        // W is zeroed per cell, so each cell's block holds only that cell's figures.
        i_PaarHuniAtt(W);
        hsb_PaarUniSel(B, G->Ix[c], G->Npt[c], W);
        // Each call adds at spa + *pos and advances *pos. The four sets give 72 + 42 + 24 + 72 =
        // 210 counts per cell; orientation is not included.
        f_HistAdd2HistL(spa, pos, W->Geom.F, TTG_GEOM_N, PAARNBINS);
        f_HistAdd2HistL(spa, pos, W->Lage.F, TTG_LAGE_N, PAARNBINS);
        f_HistAdd2HistL(spa, pos, W->Angs.F, TTG_ANGS_N, PAARNBINS);
        f_HistAdd2HistL(spa, pos, W->Dicv.F, TTG_DICV_N, PAARNBINS);
    }
}

void PAARHSBSPA(attTtrg* levels, abnPAARSpc B, int k, ixsGrid* G, hvllPAAR* H) {
    const int len = H->Hspa.nBin;
    if (bDISP > 0) printf("PAARHSBSPA [%d * %d -> %d]", k, G->nCells, len);
    // The cells fill exactly 210 x cells counts; any other length is refused
    // before the first count is written.
    const long need = (long)PAARNBINUNI * G->nCells;
    if (need != len) u_Stop("ixTyp %ld != ntBinSpat %d", need, len);
    huniPaar W;
    // The work histogram takes its class count from level 0's bin row. CheckClasses then refuses
    // any level binned into more classes.
    i0_PaarHuni(&W, B.U[0].nBinOri);
    m_PaarHuni(&W);
    // The whole spatial histogram is zeroed once, so the levels add into the same cells.
    i_Histo(len, H->Hspa.Hist);
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        // Restarting at 0 for each level is what makes the levels share cells rather than follow
        // one another.
        int pos = 0;  // every level adds onto the same cells
        hsb_PaarUniSpa(levels[l], G, B.U[l], &W, H->Hspa.Hist, &pos);
        // After one level the cursor must have covered exactly len counts.
        if (pos != len) u_Stop("ixTyp %d != ntBinSpat %d", pos, len);
    }
    d_PaarHuni(W);
    if (bDISP > 0) printf("\n");
}

// ---- file record ----

void w_PaarHuni(huniPaar H, FILE* f) {
    const char* src = "w_PaarHuni";
    if (H.nBinOri != 8 && H.nBinOri != 12) u_Stop("%s: nBinOri %d not 8 or 12.\n", src, H.nBinOri);
    w_RackInt(f, H.Geom.F, TTG_GEOM_N, PAARNBINS);
    w_RackInt(f, H.Lage.F, TTG_LAGE_N, PAARNBINS);
    // Only the first 6 counts of each 16-count Angs row are written.
    w_RackInt(f, H.Angs.F, TTG_ANGS_N, PAARNBINS);
    w_RackInt(f, H.Dicv.F, TTG_DICV_N, PAARNBINS);
    w_I32(f, src, H.nBinOri);
    // The two extra orientation counts are not written: 8 classes store 32 bytes.
    w_Raw(f, src, H.Ori, sizeof(int32_t), (size_t)H.nBinOri);
}

namespace {

// One rack of k rows of 6 counts; more rows or longer rows than the
// histogram holds are refused by the rack reader before they are read.
void ReadRack(FILE* f, int*** L, int k, const char* set) {
    // The row count is read as a single byte.
    unsigned char rows = 0;
    int cols = 0;
    r_RackInt(f, L, &rows, &cols, k, PAARNBINS);
    if (rows != k || cols != PAARNBINS)
        u_Stop("r_PaarHuni: %s rack %d x %d, expected %d x %d.\n", set, rows, cols, k, PAARNBINS);
}

}  // namespace

void r_PaarHuni(FILE* f, huniPaar* H) {
    const char* src = "r_PaarHuni";
    ReadRack(f, H->Geom.L, TTG_GEOM_N, "Geom");
    ReadRack(f, H->Lage.L, TTG_LAGE_N, "Lage");
    ReadRack(f, H->Angs.L, TTG_ANGS_N, "Angs");
    ReadRack(f, H->Dicv.L, TTG_DICV_N, "Dicv");
    const int nOri = r_I32(f, src);
    if (nOri != 8 && nOri != 12) u_Stop("%s: nBinOri %d not 8 or 12.\n", src, nOri);
    // Ori has room for nBinOri + 2 counts, so a stored count above the allocated one would overrun
    // it.
    if (nOri > H->nBinOri) u_Stop("%s: nBinOri %d above the %d allocated.\n", src, nOri, H->nBinOri);
    r_Raw(f, src, H->Ori, sizeof(int32_t), (size_t)nOri);
    // Counts past the stored classes are not read and keep their previous contents.
    H->nBinOri = nOri;
}

// ---- printers ----

void DispPaarHist(huniPaar H, const char*) {
    // Labels come from freshly built attribute sets, not from the histogram, which carries none.
    SetLabels(attsTtrgGeom().lab[0], TTG_GEOM_N);
    DispHistL(H.Geom.F, TTG_GEOM_N, PAARNBINS, WTHDISP, "FltUni Geom");
    SetLabels(attsTtrgLage().lab[0], TTG_LAGE_N);
    DispHistL(H.Lage.F, TTG_LAGE_N, PAARNBINS, WTHDISP, "FltUni Lage");
    SetLabels(attsTtrgAngs().lab[0], TTG_ANGS_N);
    DispHistL(H.Angs.F, TTG_ANGS_N, PAARNBINS, WTHDISP, "FltUni Angs");
    SetLabels(attsTtrgDicv().lab[0], TTG_DICV_N);
    DispHistL(H.Dicv.F, TTG_DICV_N, PAARNBINS, WTHDISP, "FltUni Dicv");
    // Only nBinOri counts are printed; the two extra are not.
    DispHist(H.Ori, H.nBinOri, WTHDISP, "Ori");
}
