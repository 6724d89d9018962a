/*
 * Allocates and frees the descriptor spaces of one image, the extraction work memory and the
 * statistics record, and also computes the capacities m_DESCabs gives. m_DESCgxy allocates the
 * abstract space before the full one, and d_DESCgxy frees them in reverse. m_DESCabsFit keeps the
 * levels but clears the pixel counts, so every record starts at its smallest capacity.
 */
#include "E_DESC/Anf/DescSpc.h"

#include <cstdio>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Util/DescUtil.h"

// ---------------------------------------------------------------- descriptor space

void m_DESCabs(spcDESCAbs* S, dimImgSpc Dim, int depth) {
    u_Assert(Dim.nLev > 0, "m_DESCabs: Dim.nLev is not larger 0");
    if (bDISPmem) printf("m_DESCabs nLev %3d depth %3d\n", Dim.nLev, depth);
    m_CNTspc(&S->SKL, Dim, 0.2f);
    m_RSGpyr(&S->RSG, Dim, depth);
    m_CVPspc(&S->GST, Dim);
    m_SHPspc(&S->SHP, Dim);
    m_BNDGpyr(&S->BNDG, Dim);
    m_TTRGspc(&S->TTRG, Dim, 0.05f);
    // Shape groups are sized from level 0's allocated shape count, so SHP must be allocated before
    // this call.
    m_ShpGrp(&S->grp, S->SHP.AShp[0].nAll);
    S->nLev = (uint8_t)Dim.nLev;
}

// The formulas of m_CNTspc (share 0.2), m_RSGpyr, m_CVPspc, m_SHPspc,
// m_BNDGpyr and m_TTRGspc (share 0.05), as m_DESCabs calls them.
void u_DESCabsCap(descAbsCap* C, dimImgSpc Dim, int depth) {
    u_Check(Dim.nLev > 0 && Dim.nLev <= NLEVS, "u_DESCabsCap: nLev %d outside 1..%d\n", Dim.nLev,
            NLEVS);
    C->nLev = Dim.nLev;
    for (int l = 0; l < Dim.nLev; l++) {
        int n = Dim.nPix[l];
        // Worked for n 1000 without memory reduction and depth 3: cnt 200, rsg 3*250 = 750, cvp
        // max(200, 83) = 200, shp max(24, 31) = 31, bnd 62, ttg 50.
        C->cnt[l] = (int)lroundf((float)n * 0.2f);
        int r = bMEMRED ? u_ImgAllocMemRed(n) : n;
        // The product is formed in long long, so a large depth times pixel count cannot overflow
        // before clamping into 24..INT_MAX.
        long long rsg = (long long)depth * (r / 4);
        C->rsg[l] = rsg < 24 ? 24 : (rsg > INT_MAX ? INT_MAX : (int)rsg);
        C->cvp[l] = n / 12 < 200 ? 200 : n / 12;
        C->shp[l] = n / 32 < 24 ? 24 : n / 32;
        C->bnd[l] = n / 16;
        C->ttg[l] = (int)lroundf((float)n * 0.05f);
    }
}

void m_DESCabsFit(spcDESCAbs* S, dimImgSpc Dim, int depth) {
    dimImgSpc D = Dim;
    // Only the pixel counts are cleared, so nLev is kept. By u_DESCabsCap's formulas a zero count
    // gives 0 for contours, bundles and figures, and 200 for partition records.
    for (int l = 0; l < NLEVS; l++) D.nPix[l] = 0;
    m_DESCabs(S, D, depth);
}

void d_DESCabs(spcDESCAbs S) {
    // Frees in the reverse of m_DESCabs's allocation order.
    d_ShpGrp(S.grp);
    d_TTRGspc(S.TTRG);
    d_BNDGpyr(S.BNDG);
    d_SHPspc(S.SHP);
    d_CVPspc(S.GST);
    d_RSGpyr(S.RSG);
    d_CNTspc(S.SKL);
}

spcDESCFll* m_DESCfll(spcDESCFll* F, dimImgSpc Dim) {
    m_RREPYR(&F->RRE, Dim, 0.4f);
    m_CVPspc(&F->CVP, Dim);
    F->nLev = (uint8_t)Dim.nLev;
    return F;
}

void d_DESCfll(spcDESCFll F) {
    d_CVPspc(F.CVP);
    d_RREPYR(F.RRE);
}

void m_DESCgxy(gxyDESC* G, dimImgSpc Dim, uint8_t depth) {
    m_DESCabs(&G->ABS, Dim, depth);
    m_DESCfll(&G->FLL, Dim);
}

void d_DESCgxy(gxyDESC G) {
    d_DESCfll(G.FLL);
    d_DESCabs(G.ABS);
}

// ---------------------------------------------------------------- work memory

void m_WorkBench(workbench* W, dimImgSpc Dim, speicher* P) {
    // The skeleton workbench takes a 0.2 share, and the scaffold workbench takes a quarter of the
    // full-image pixels.
    m_SKLwkb(&W->SKL, Dim, 0.2f, P);
    m_CVPWKB(&W->CVP, Dim.nPixFll);
    m_GrstWkb(&W->Grst, Dim.nPixFll / 4, &P->pair);
}

// Kept in this order: the scaffold workbench before the partition workbench.
void d_WorkBench(workbench W) {
    d_SKLwkb(W.SKL);
    d_GrstWkb(W.Grst);
    d_CVPWKB(W.CVP);
}

// ---------------------------------------------------------------- statistics record

void m_DescStats(descStats* D) {
    const char* src = "m_DescStats";
    // A table of the eight int-array members lets one loop allocate each of them with NLEVS
    // entries.
    int** ints[8] = {&D->NBon, &D->NRdg, &D->NRiv, &D->NEdg,
                     &D->NpxBon, &D->NpxRdg, &D->NpxRiv, &D->NpxEdg};
    for (int i = 0; i < 8; i++) *ints[i] = u_AllocArr<int>(NLEVS, src);
    D->CvgLev = u_AllocArr<float>(NLEVS, src);
    D->Grp3 = u_AllocArr<float>(3, src);
    D->Flk3 = u_AllocArr<uint8_t>(3, src);
    D->MxRR = u_AllocArr<uint8_t>(NLEVS, src);
    D->MxEdg = u_AllocArr<uint8_t>(NLEVS, src);
    D->MxCtr = u_AllocArr<uint8_t>(NLEVS, src);
}

void d_DescStats(descStats D) {
    if (bDISPmem) printf("d_DescStats...");
    // Frees in the reverse of m_DescStats's allocation order.
    free(D.MxCtr);
    free(D.MxEdg);
    free(D.MxRR);
    free(D.Flk3);
    free(D.Grp3);
    free(D.CvgLev);
    free(D.NpxEdg);
    free(D.NpxRiv);
    free(D.NpxRdg);
    free(D.NpxBon);
    free(D.NEdg);
    free(D.NRiv);
    free(D.NRdg);
    free(D.NBon);
    if (bDISPmem) printf("done\n");
}

void i_FlgDscxVol(flgDscxVol* F, uint8_t a, uint8_t b) {
    F->bDscx = a;
    F->bVol = b;
}

// ---------------------------------------------------------------- printers

void DispNcrasAbs(spcDESCAbs S, int, const char* label) {
    printf("%sNcras  %4d %4d %4d %4d\n", label, S.SKL.ntCnt, S.RSG.ntRsg, S.GST.ntArc, S.GST.ntStr);
}

void DispNdscLev0(spcDESCAbs S, const char* label) {
    // Level 0 counts of skeleton contours, radial signatures, scaffold arcs, scaffold straights
    // and shapes.
    printf("Ncrass lev0: [%4d %4d %4d %4d %4d] %s\n", S.SKL.ACnt[0].nCnt, S.RSG.ARsg[0].nRsg,
           S.GST.AArc[0].ntArc, S.GST.AStr[0].ntStr, S.SHP.AShp[0].nShp, label);
}
