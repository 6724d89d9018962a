/*
 * Bins shape attributes, builds their histograms, frees them, and writes and reads the univariate
 * histogram record. SHPBINidf turns each level's float attributes into byte bin indices
 * (bin_ShpUni) using the one edge table from i_ShpBinEdg. SHPHSBFLT zeroes the flat histograms and
 * adds every level's bins into them, univariate and bivariate. SHPHSBSPA zeroes the spatial
 * histogram, then per level sorts shapes into grid cells and adds each cell's 312 counts,
 * restarting the write index so all levels land on the same cells. The m_ allocators must run
 * before binning or accumulation, and the d_ functions free in reverse order.
 */
#include "D_SHAPE/Abst/Hist/ShpHistSpa.h"

#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Length of one cell's block in the spatial histogram.
constexpr int SHPNBINUNI = SHPNATT * SHPNBINS;      // 312
constexpr int SHPNBINPAIR = SHPNBINS * SHPNBINS;    // 36
constexpr int SHPMINBINROWS = 24;                   // rows of the smallest shape level
constexpr int WTHDISP = 4;

// The labels of a set become the label list the binning messages name.
void SetLabels(const char* lab, int k) {
    // Copies k labels of 6 chars laid end to end, as the lab[N][6] arrays are, so procFieldNames
    // must hold at least 6*k+1 chars for the terminator.
    memcpy(procFieldNames, lab, (size_t)(6 * k));
    procFieldNames[6 * k] = '\0';
}

// Second attribute of each bivariate pair; the first is always Ras "Rad".
const uint8_t* PairSecond(const abnShp& A, int p, int i) {
    // Pairs 0..5 map to Vrt, Hor, Axi, SteUgf, LigUgf and Elo, and pair 6 falls to the default,
    // Nil. The caller dereferences the returned address to get the column bin of shape i.
    switch (p) {
        case 0: return &A.Scors.F[SOR_Vrt][i];
        case 1: return &A.Scors.F[SOR_Hor][i];
        case 2: return &A.Scors.F[SOR_Axi][i];
        case 3: return &A.Ras.F[RAS_SteUgf][i];
        case 4: return &A.Ras.F[RAS_LigUgf][i];
        case 5: return &A.Ras.F[RAS_Elo][i];
        default: return &A.Scors.F[SOR_Nil][i];
    }
}

}  // namespace

// Each construction fills lab with the Sfine labels from attsShpStrFin(), SFN_N x 6 bytes.
abnShpStrFin::abnShpStrFin() { memcpy(lab, attsShpStrFin().lab, sizeof lab); }
huniStrFin::huniStrFin() { memcpy(lab, attsShpStrFin().lab, sizeof lab); }

// ---- allocate, set up and free ----

void m_ShpAbn(abnShp* A, int n) {
    if (bDISPmem > 0) printf("m_SHPbin \t[%4d]", n);
    u_CheckCount("m_ShpAbn", n, INT32_MAX);
    // One byte row of n entries per attribute, reached through the rack's row-address list.
    m_ArrUchL(A->Scors.L, SOR_N, n);
    m_ArrUchL(A->Sfine.L, SFN_N, n);
    m_ArrUchL(A->Ras.L, RAS_N, n);
    m_ArrUchL(A->Ato.L, ATO_N, n);
    // Capacity only: bin_ShpUni checks a level's shape count against it, and n stays unset until
    // binning.
    A->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_ShpAbn(abnShp A) {
    // Frees the racks in the reverse of their allocation order.
    d_ArrUchL(A.Ato.F, ATO_N);
    d_ArrUchL(A.Ras.F, RAS_N);
    d_ArrUchL(A.Sfine.F, SFN_N);
    d_ArrUchL(A.Scors.F, SOR_N);
}

void m_SHPbinPyr(abnSHPPyr* S, dimImgSpc D) {
    // Refuses a level count outside the per-pyramid array before anything is allocated.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_SHPbinPyr: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_SHPbinPyr \t");
    for (int l = 0; l < D.nLev; ++l) {
        int p = D.nPix[l];
        if (bMEMRED) p = u_ImgAllocMemRed(p);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, p);
        // The shape level holds at least 24 rows: so must its bin record.
        const int n = p / 16 > SHPMINBINROWS ? p / 16 : SHPMINBINROWS;
        m_ShpAbn(&S->U[l], n);
    }
    // Set after the loop so d_SHPbinPyr frees exactly the levels allocated here.
    S->nLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) printf(".");
}

void d_SHPbinPyr(abnSHPPyr S) {
    if (bDISPmem > 0) printf("d_SHPbinPyr ");
    // Clamped to NLEVS, so a record never allocated (nLev 0) frees nothing.
    const int top = S.nLev < NLEVS ? S.nLev : NLEVS;
    for (int l = top - 1; l >= 0; --l) {
        d_ShpAbn(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf(".");
}

void i_ShpBinEdg(bedgShp* E) {
    // Step 1.02/6 = 0.17. The last edge is then overwritten with 1.8, which widens the top bin to
    // [0.84, 1.8).
    f_LinSpace(-0.01f, 1.01f, SHPNBINS + 1, E->Edg);
    E->Edg[SHPNBINS] = 1.8f;
}

void i_ShpBinUniKt(bnumShpUni* N) {
    N->nAtt = SHPNATT;
    N->nBin = SHPNBINUNI;
    if (bDISP >= 4) printf("nFuni shp     : %4d (ntAtt %2d)\n", N->nBin, N->nAtt);
}

void i_ShpBinBivKt(bnumShpBiv* N) {
    // 7 pairs x 36 = 252 counts.
    N->nBin = SHPHBIVcomb * SHPNBINPAIR;
    if (bDISP >= 4) printf("nFbiv shp     : %d\n", N->nBin);
}

void m_ShpHuni(huniShp* H) {
    if (bDISPmem > 0) printf("m_ShpHuni");
    // Each rack gets one int row of 6 counts per attribute.
    m_ArrIntL(H->Scors.L, SOR_N, SHPNBINS);
    m_ArrIntL(H->Sfine.L, SFN_N, SHPNBINS);
    m_ArrIntL(H->Ras.L, RAS_N, SHPNBINS);
    m_ArrIntL(H->Ato.L, ATO_N, SHPNBINS);
    H->nBin = SHPNBINS;
    if (bDISPmem > 0) printf(".");
}

void d_ShpHuni(huniShp H) {
    d_ArrIntL(H.Ato.F, ATO_N);
    d_ArrIntL(H.Ras.F, RAS_N);
    d_ArrIntL(H.Sfine.F, SFN_N);
    d_ArrIntL(H.Scors.F, SOR_N);
}

void i_ShpHuniAtt(huniShp* H) {
    // Resets every row; the hsb_ accumulators only add, so this must come first.
    i_HistL(SOR_N, SHPNBINS, H->Scors.F);
    i_HistL(SFN_N, SHPNBINS, H->Sfine.F);
    i_HistL(RAS_N, SHPNBINS, H->Ras.F);
    i_HistL(ATO_N, SHPNBINS, H->Ato.F);
}

void m_ShpHbiv(histArr* H, int nRows) { m_HistArr(H, nRows, SHPNBINPAIR); }
void d_ShpHbiv(histArr H) { d_HistArr(H); }
void i_ShpHbivAtt(histArr* H) { i_HistArr(H); }

void m_SHPhvll(hvllSHP* H, int nBinSpa) {
    // Stops when the spatial length is 0 or less; the grid must have been set up first.
    if (nBinSpa <= 0) u_Stop("m_SHPhvll: nBinS1=%d  i0_Grid/i_DescHist?", nBinSpa);
    m_ShpHuni(&H->Huni);
    // One 36-count row per bivariate pair.
    m_ShpHbiv(&H->Hbiv, SHPHBIVcomb);
    m_HistSpa(&H->Hspa, nBinSpa);
}

void d_SHPhvll(hvllSHP H) {
    d_HistSpa(H.Hspa);
    d_ShpHbiv(H.Hbiv);
    d_ShpHuni(H.Huni);
}

// ---- binning ----

void bin_ShpUni(attShp A, bedgShp E, abnShp* B) {
    const int n = A.nShp;
    // The bin rows hold nAll entries: a larger level would be written past them.
    if (n > B->nAll) DispAllocEx("bin_ShpUni", n, B->nAll);
    // inFunc names the rack being binned, and SetLabels fills the label list for Ras and Ato, so a
    // stop inside the binner can name the rack.
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Scors");
    f_HistBixFtoUL(A.Scors.F, SOR_N, n, E.Edg, SHPNBINS, B->Scors.F);
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Sfine");
    f_HistBixFtoUL(A.Sfine.F, SFN_N, n, E.Edg, SHPNBINS, B->Sfine.F);
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Ras");
    SetLabels(A.Ras.lab[0], RAS_N);
    f_HistBixFtoUL(A.Ras.F, RAS_N, n, E.Edg, SHPNBINS, B->Ras.F);
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Ato");
    SetLabels(A.Ato.lab[0], ATO_N);
    f_HistBixFtoUL(A.Ato.F, ATO_N, n, E.Edg, SHPNBINS, B->Ato.F);
    // Set last; the accumulators take n as the number of rows to read.
    B->n = n;
}

void SHPBINidf(spcSHP S, dimImgSpc D, abnSHPPyr* B) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("SHPBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("SHPBINidf");
    bedgShp E;
    // One edge table serves every level and attribute.
    i_ShpBinEdg(&E);
    for (int l = 0; l < D.nLev; ++l) {
        if (bDISP > 2) printf("lev = %d\n", l);
        bin_ShpUni(S.AShp[l], E, &B->U[l]);
    }
    if (bDISP > 0) printf("\n");
}

// Both bodies are empty and check nothing.
void AssertShpBinFieldsSame(attShp, abnShp) {}
void AssertShpHstFieldsSame(abnShp, huniShp) {}

// ---- accumulation ----

void hsb_ShpUni(abnShp A, huniShp* H) {
    if (bDISP > 3) printf("hsb_ShpUni [nShp %d]", A.n);
    // Adds to H without clearing it, so successive levels sum.
    f_AccumUchL(A.Scors.F, SOR_N, A.n, H->Scors.F);
    f_AccumUchL(A.Sfine.F, SFN_N, A.n, H->Sfine.F);
    f_AccumUchL(A.Ras.F, RAS_N, A.n, H->Ras.F);
    f_AccumUchL(A.Ato.F, ATO_N, A.n, H->Ato.F);
    if (bDISP > 3) printf(".");
}

void hsb_ShpUniSel(abnShp A, const int* sel, int nSel, huniShp* H) {
    // Reads only the rows listed in sel, nSel of them.
    f_AccumUselL(A.Scors.F, SOR_N, sel, nSel, H->Scors.F);
    f_AccumUselL(A.Sfine.F, SFN_N, sel, nSel, H->Sfine.F);
    f_AccumUselL(A.Ras.F, RAS_N, sel, nSel, H->Ras.F);
    f_AccumUselL(A.Ato.F, ATO_N, sel, nSel, H->Ato.F);
}

void hsb_ShpBiv(abnShp A, histArr* H) {
    // The seven pairs need seven rows of 36 counts.
    if (H->nDty < SHPHBIVcomb || H->nBinPerDty < SHPNBINPAIR)
        u_Stop("hsb_ShpBiv: histogram of %d x %d, needs %d x %d.\n", H->nDty, H->nBinPerDty,
               SHPHBIVcomb, SHPNBINPAIR);
    const int row = H->nBinPerDty;
    for (int i = 0; i < A.n; ++i) {
        // The Rad bin picks the block row and the second attribute's bin the column. For example,
        // Rad bin 2 with second bin 4 in pair 3 increments Hist[3*36 + 6*2 + 4] = Hist[124].
        const int rad = A.Ras.F[RAS_Rad][i];
        for (int p = 0; p < SHPHBIVcomb; ++p)
            ++H->Hist[p * row + SHPNBINS * rad + *PairSecond(A, p, i)];
    }
}

void SHPHSBFLT(abnSHPPyr B, hvllSHP* H) {
    if (bDISP > 0) printf("SHPHSBFLT \t[nLev %d]", B.nLev);
    // Both flat histograms are zeroed first, so the result is the sum over every level of B.
    i_ShpHuniAtt(&H->Huni);
    i_ShpHbivAtt(&H->Hbiv);
    if (bDISP > 0) printf(" i");
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        hsb_ShpUni(B.U[l], &H->Huni);
        if (bDISP > 1) printf("1");
        hsb_ShpBiv(B.U[l], &H->Hbiv);
        if (bDISP > 1) printf("2");
    }
    if (bDISP > 0) printf("f.");
}

// ---- spatial histogram ----

void hsb_ShpUniSpa(attShp A, ixsGrid* G, abnShp B, huniShp* W, int* spa, int* ix) {
    // Every shape must fit into one cell's index list.
    u_Assert(A.nShp <= G->nAllPerCell, "A.nShp<=zG->nAllPerCell");
    // The shapes index the bin record by row: it must hold them all.
    if (A.nShp > 0 && A.nShp > B.n)
        u_Stop("hsb_ShpUniSpa: %d shapes, %d bin rows.\n", A.nShp, B.n);
    // Sorts the shapes into cells by their normalized position; G->Ix[c] and G->Npt[c] then list
    // cell c's shapes and their count.
    f_GridPosx(G, A.Pos.V, A.Pos.H, A.nShp);
    int k = *ix;
    for (int c = 0; c < G->nCells; ++c) {
        // Cleared per cell so each block counts only that cell's shapes.
        i_ShpHuniAtt(W);
        hsb_ShpUniSel(B, G->Ix[c], G->Npt[c], W);
        if (bDISP > 4) {
            SetLabels(A.Scors.lab[0], SOR_N);
            DispHistL(W->Scors.F, SOR_N, SHPNBINS, WTHDISP, "Scors");
        }
        // Each call adds one rack at k and advances k by rows x 6: Scors 66, Sfine 108, Ras 96,
        // Ato 42, 312 per cell.
        f_HistAdd2HistL(spa, &k, W->Scors.F, SOR_N, SHPNBINS);
        f_HistAdd2HistL(spa, &k, W->Sfine.F, SFN_N, SHPNBINS);
        f_HistAdd2HistL(spa, &k, W->Ras.F, RAS_N, SHPNBINS);
        f_HistAdd2HistL(spa, &k, W->Ato.F, ATO_N, SHPNBINS);
    }
    *ix = k;
}

void SHPHSBSPA(attShp* levels, abnSHPPyr B, int nBinUni, ixsGrid* G, hvllSHP* H) {
    const int len = H->Hspa.nBin;
    if (bDISP > 0) printf("SHPHSBSPA [%d * %d -> %d]", nBinUni, G->nCells, len);
    // The cells fill exactly 312 x cells counts; any other length is refused
    // before the first count is written.
    const long need = (long)SHPNBINUNI * G->nCells;
    if (need != len) u_Stop("ixTyp %ld != ntBinSpat %d", need, len);
    huniShp W;
    // One work histogram serves every cell and level; it is freed at the end.
    m_ShpHuni(&W);
    // Zeroed once; every level adds onto it.
    i_Histo(len, H->Hspa.Hist);
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        int ix = 0;  // every level adds onto the same cells
        hsb_ShpUniSpa(levels[l], G, B.U[l], &W, H->Hspa.Hist, &ix);
        // A level must end exactly at len, i.e. write every cell once.
        if (ix != len) u_Stop("ixTyp %d != ntBinSpat %d", ix, len);
    }
    d_ShpHuni(W);
    if (bDISP > 0) printf("\n");
}

// ---- file record ----

void w_ShpHuni(huniShp H, FILE* f) {
    // The rack order must match r_ShpHuni.
    w_RackInt(f, H.Scors.F, SOR_N, SHPNBINS);
    w_RackInt(f, H.Sfine.F, SFN_N, SHPNBINS);
    w_RackInt(f, H.Ras.F, RAS_N, SHPNBINS);
    w_RackInt(f, H.Ato.F, ATO_N, SHPNBINS);
}

namespace {

// One rack into rows of SHPNBINS counts: more rows or longer rows than the
// histogram holds are refused by the rack reader before they are read.
void ReadRack(FILE* f, int*** L, int k, const char* rowText) {
    // The row count is stored as one byte in the file.
    unsigned char rows = 0;
    int cols = 0;
    r_RackInt(f, L, &rows, &cols, k, SHPNBINS);
    // Stops when the rack's row count differs from k; the text is only the message.
    u_Check(rows == k, "%s\n", rowText);
    u_Check(cols == SHPNBINS, "%s\n",
            "( (void)\"r_ShpHuni: bins not matching\", nBins==SHPNBINS )");
}

}  // namespace

// Reads the racks in the order w_ShpHuni writes them.
void r_ShpHuni(FILE* f, huniShp* H, uint8_t) {
    ReadRack(f, H->Scors.L, SOR_N, "zH->Scors.nFld==nFields");
    ReadRack(f, H->Sfine.L, SFN_N, "zH->Sfine.nFld==nFields");
    ReadRack(f, H->Ras.L, RAS_N, "zH->Ras.nFld==nFields");
    ReadRack(f, H->Ato.L, ATO_N, "zH->Ato.nFld==nFields");
}
