/*
 * Allocates and frees one image's bin space, its full and focus-box histogram sets and the grid
 * work buffer, and prints counts of the first four descriptor types. Each m_ calls the member
 * allocators in member order, and each d_ takes the record by value and frees in reverse, the
 * contour slots from last to first. m_DHSTvll sizes every histogram from the spatial lengths of a
 * bnumDESC and marks the set with bAll.
 */
#include "E_DESC/Anf/DescHistSpc.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

spcDESCBin* m_DESCbin(spcDESCBin* B, dimImgSpc Dim) {
    // All four contour slots get the same level dimensions.
    for (int k = 0; k < DCS_N; k++) m_CNTbinPyr(&B->CNT[k], Dim);
    m_RSGbinPyr(&B->RSG, Dim);
    m_ARCbinPyr(&B->ARC, Dim);
    m_STRbinPyr(&B->STR, Dim);
    m_SHPbinPyr(&B->SHP, Dim);
    m_BNDGbinPyr(&B->BNDG, Dim);
    m_PAARbinPyr(&B->PAAR, Dim);
    B->nLevAll = (uint8_t)Dim.nLev;
    return B;
}

void d_DESCbin(spcDESCBin B) {
    d_PAARbinPyr(B.PAAR);
    d_BNDGbinPyr(B.BNDG);
    d_SHPbinPyr(B.SHP);
    d_STRbinPyr(B.STR);
    d_ARCbinPyr(B.ARC);
    d_RSGbinPyr(B.RSG);
    for (int k = DCS_N - 1; k >= 0; k--) d_CNTbinPyr(B.CNT[k]);
}

void m_DHSTvll(hvllDESC* H, int nLev, bnumDESC N) {
    // The level count is checked before anything is allocated, since the loft pyramid takes it.
    u_Check(nLev >= 1 && nLev <= NLEVS, "m_DHSTvll: nLev %d outside 1..%d\n", nLev, NLEVS);
    if (bDISPmem) printf("m_DHSTvll...\n");
    for (int k = 0; k < DCS_N; k++) m_CNThist(&H->CNT[k], N.Spa.s1cnt, N.Spa.s2cnt);
    m_RSGhist(&H->RSG, N.Spa.s1rsg, N.Spa.s2rsg);
    m_ARChvll(&H->ARC, N.Spa.s1arc, N.Spa.s2arc);
    m_STRhist(&H->STR, N.Spa.s1str, N.Spa.s2str);
    m_SHPhvll(&H->SHP, N.Spa.s1shp);
    // The uniform histograms of PAAR and BNDG are set up before their m_ calls.
    i0_PaarHuni(&H->PAAR.Huni, N.Dtyp.PaarUni.nBinOri);
    i0_BndgHuni(&H->BNDG.Huni, N.Dtyp.BndgUni.nOri);
    m_PAARhvll(&H->PAAR, N.Spa.s1paar);
    m_BNDGhvll(&H->BNDG, N.Spa.s1bndg);
    m_LoftHistPyr(&H->LoftPyr, nLev, NBINLOFT);
    m_LoftHist(&H->Loft, NBINLOFT);
    H->bAll = 1;
    if (bDISPmem) printf("\n");
}

void d_DHSTvll(hvllDESC H) {
    if (bDISPmem) printf("d_DHSTvll...\n");
    d_LoftHist(H.Loft);
    d_LoftHistPyr(H.LoftPyr);
    d_BNDGhvll(H.BNDG);
    d_PAARhvll(H.PAAR);
    d_SHPhvll(H.SHP);
    d_STRhist(H.STR);
    d_ARChvll(H.ARC);
    d_RSGhist(H.RSG);
    for (int k = DCS_N - 1; k >= 0; k--) d_CNThist(H.CNT[k]);
    if (bDISPmem) printf("\n");
}

hfltDESC* m_DHSTflt(hfltDESC* H) {
    // Only the skeleton contour slot is allocated, and d_DHSTflt frees only that slot.
    m_CNThflt(&H->CNT[DCS_Skl]);
    m_RSGhflt(&H->RSG);
    m_ARChflt(&H->ARC);
    m_STRhflt(&H->STR);
    H->bAll = 1;
    return H;
}

void d_DHSTflt(hfltDESC H) {
    d_STRhflt(H.STR);
    d_ARChflt(H.ARC);
    d_RSGhflt(H.RSG);
    d_CNThflt(H.CNT[DCS_Skl]);
}

void m_DhstWkb(wkbDescHist* W, dimGrid G, int n) {
    if (G.nV > 300 || G.nH > 300) u_Stop("m_DhstWkb: dimensions unreasonable: %d %d", G.nV, G.nH);
    // The grid gets a quarter of n; n 1000 gives 250.
    m_Grid(&W->Grid, G, n / 4);
    W->bAll = 1;
}

void d_DhstWkb(wkbDescHist W) { d_Grid(W.Grid); }

void DispNcrasBin(const spcDESCBin& B, int nLev, const char* label) {
    printf("%sNcras:\n", label);
    // Columns are skeleton contours, radial signatures, arcs and straights.
    for (int l = 0; l < nLev && l < NLEVS; l++)
        printf("lev %d:  %4d %4d %4d %4d\n", l, B.CNT[DCS_Skl].U[l].n, B.RSG.U[l].n, B.ARC.U[l].n,
               B.STR.U[l].n);
}

void DispNcrasHflt(const hfltDESC& H, const char* label) {
    printf("%sNcras  %4d %4d %4d %4d\n", label, H.CNT[DCS_Skl].nDsc, H.RSG.nDsc, H.ARC.nDsc,
           H.STR.nDsc);
}
