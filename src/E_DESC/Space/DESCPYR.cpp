/*
 * Turns one image into a pyramid of descriptors, then bins and counts them. DESCxtr fills a
 * gxyDESC in a fixed order, since each step reads what earlier ones built: image space, contours
 * and their categories, skeleton contours, fleck universe, boundaries with their boxes and
 * appearance, curve partition, radial signatures, walk smoothing, scaffold, shapes, figures and
 * bundles. DESCbin then gives every attribute a bin index in a spcDESCBin and marks it with bBin.
 * DESChst refuses bins without that mark. It counts the indices into flat and spatial histograms,
 * stores per-type totals in ktTyp and adds the loft histograms.
 */
#include "E_DESC/Space/DESCPYR.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Bin/CntBin.h"
#include "A_CONT/CntCat.h"
#include "A_CONT/Sel/Proc/CntSkl.h"
#include "A_CONT/Space/CONTpyr.h"
#include "A_SEGM/FleckHist/FlkUniv.h"
#include "B_BON/Space/BONpyr.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Walk/Space/WlkPyr.h"
#include "C_CONT/BndlGlb/Util/BndgUtil.h"
#include "C_CONT/Gerust/Proc/GrstAufbArc.h"
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"
#include "D_SHAPE/Abst/Proc/SHP1LEV.h"
#include "D_SHAPE/Paar/Proc/TtrgSpc.h"
#include "D_SHAPE/RadSig/Space/RsgPyr.h"
#include "IMGPROC/Spaces/ImgSpc.h"
#include "B_CURVE/Arc/Bin/ArcBin.h"
#include "B_CURVE/Straighter/Bin/StrBin.h"
#include "D_SHAPE/RadSig/Bin/RsgBin.h"
#include "D_SHAPE/RadSig/Hist/RsgLoft.h"

// Every descriptor type is binned on Dim.nLev levels, each into its own slot of B; only contours
// and curves take separate uni- and bivariate bin counts.
void DESCbin(const gxyDESC& G, spcDESCBin* B, dimImgSpc Dim, bnumDTYP N) {
    u_Assert(B->nLevAll > 0, "DESCbin: bins not allocated (nLevAll=0)");
    // The per-type binnings fill Dim.nLev levels of each slot.
    u_Check(Dim.nLev >= 1 && Dim.nLev <= B->nLevAll,
            "DESCbin: nLev %d outside 1..%d (levels allocated)\n", Dim.nLev, B->nLevAll);
    if (bDISP > 0) printf("-----  DESCbin\n");
    gxyDESC g = G;  // the binnings take level arrays; nothing is changed
    // The three contour kinds and the skeleton contours go to their DCS slots, in the same order
    // DESChst reads them back.
    CNTBINidf(g.FLL.RRE.Rdg.ACnt, Dim, N.CntUni, N.CntBiv, &B->CNT[DCS_Rdg]);
    CNTBINidf(g.FLL.RRE.Riv.ACnt, Dim, N.CntUni, N.CntBiv, &B->CNT[DCS_Riv]);
    CNTBINidf(g.FLL.RRE.Edg.ACnt, Dim, N.CntUni, N.CntBiv, &B->CNT[DCS_Edg]);
    CNTBINidf(g.ABS.SKL.ACnt, Dim, N.CntUni, N.CntBiv, &B->CNT[DCS_Skl]);
    // Arcs and straights are both binned from the full partition FLL.CVP, not from the scaffold.
    ARCBINidf(g.FLL.CVP, Dim, N.ArcUni, N.ArcBiv, &B->ARC);
    STRBINidf(g.FLL.CVP, Dim, N.StrUni, N.StrBiv, &B->STR);
    RSGBINidf(g.ABS.RSG, Dim, N.RsgUni, N.RsgBiv, &B->RSG);
    SHPBINidf(g.ABS.SHP, Dim, &B->SHP);
    PAARBINidf(g.ABS.TTRG, Dim, &B->PAAR);
    BNDGBINidf(g.ABS.BNDG, Dim, &B->BNDG);
    // Set last, so a run stopped by a check inside a binning leaves the bins unmarked.
    B->bBin = 1;
}

// For each type: flat histograms from the bins, then 1D and 2D spatial histograms on W's grid. The
// type's total count goes to its ktTyp slot.
void DESChst(const gxyDESC& G, const spcDESCBin& B, wkbDescHist* W, hvllDESC* H, bnumDESC N) {
    if (bDISP > 0) printf("-----  DESChst\n");
    u_Assert(H->bAll, "DESChst: Mem for hists not allocated");
    u_Assert(B.bBin, "DESChst: Bins were not generated");
    u_Assert(W->bAll, "DESChst: workbench histograms not initalized");
    gxyDESC g = G;
    const spcCNT* cnt[DCS_N] = {&g.FLL.RRE.Rdg, &g.FLL.RRE.Riv, &g.FLL.RRE.Edg, &g.ABS.SKL};
    // ktTyp slots of the four contour kinds in DCS order; the skeleton contours take slot 4.
    const int slot[DCS_N] = {0, 1, 2, 4};
    for (int k = 0; k < 3; k++) H->ktTyp.V[slot[k]] = cnt[k]->ntCnt;
    for (int k = 0; k < DCS_N; k++) {
        // The spatial histogram calls take non-const level pointers; the levels are only read.
        attCnt* lev = const_cast<attCnt*>(cnt[k]->ACnt);
        CNTBinHflt(B.CNT[k], N.Dtyp.CntUni, N.Dtyp.CntBiv, &H->CNT[k]);
        CNTBinHsp1D(lev, B.CNT[k], N.Dtyp.CntUni, &W->Grid, &H->CNT[k]);
        CNTBinHsp2D(lev, B.CNT[k], N.Dtyp.CntBiv, &W->Grid, &H->CNT[k]);
        H->ktTyp.V[slot[k]] = cnt[k]->ntCnt;
    }
    ARCBINHFLT(B.ARC, N.Dtyp.ArcUni, N.Dtyp.ArcBiv, &H->ARC);
    ARCBINHSPA1D(g.FLL.CVP, B.ARC, N.Dtyp.ArcUni, &W->Grid, &H->ARC);
    ARCBINHSPA2D(g.FLL.CVP, B.ARC, N.Dtyp.ArcBiv, N.Dtyp.ArcSp2, &W->Grid, &H->ARC);
    // Further ktTyp slots: 6 arcs, 7 straights, 5 radial signatures, 10 shapes, 11 figures, 12
    // bundles.
    H->ktTyp.V[6] = g.FLL.CVP.ntArc;
    STRBINHFLT(B.STR, N.Dtyp.StrUni, N.Dtyp.StrBiv, &H->STR);
    STRBINHSPA1D(g.FLL.CVP, B.STR, N.Dtyp.StrUni, &W->Grid, &H->STR);
    STRBINHSPA2D(g.FLL.CVP, B.STR, N.Dtyp.StrBiv, N.Dtyp.StrSp2, &W->Grid, &H->STR);
    H->ktTyp.V[7] = g.FLL.CVP.ntStr;
    // RSGBINHSPA2D takes its spatial bin count wrapped in a bnumRsgSp2.
    bnumRsgSp2 rsg2;
    rsg2.nBin = N.Dtyp.RsgSp2;
    RSGBINHFLT(B.RSG, N.Dtyp.RsgUni, N.Dtyp.RsgBiv, &H->RSG);
    RSGBINHSPA1D(g.ABS.RSG, B.RSG, N.Dtyp.RsgUni, &W->Grid, &H->RSG);
    RSGBINHSPA2D(g.ABS.RSG, B.RSG, N.Dtyp.RsgBiv, rsg2, &W->Grid, &H->RSG);
    H->ktTyp.V[5] = g.ABS.RSG.ntRsg;
    SHPHSBFLT(B.SHP, &H->SHP);
    SHPHSBSPA(g.ABS.SHP.AShp, B.SHP, N.Flt.uni.shp, &W->Grid, &H->SHP);
    H->ktTyp.V[10] = g.ABS.SHP.ntShp;
    PAARHSBFLT(B.PAAR, &H->PAAR);
    PAARHSBSPA(g.ABS.TTRG.ATtg, B.PAAR, N.Flt.uni.paar, &W->Grid, &H->PAAR);
    H->ktTyp.V[11] = g.ABS.TTRG.ntTtg;
    BNDGHSBFLT(B.BNDG, &H->BNDG);
    BNDGHSBSPA(g.ABS.BNDG.AAtt, B.BNDG, N.Flt.uni.bndg, &W->Grid, &H->BNDG);
    H->ktTyp.V[12] = g.ABS.BNDG.ntBnd;

    // The loft histograms use the radial signatures' own level count, not Dim.nLev.
    const int n = g.ABS.RSG.nLev;
    u_Assert(n != 0, "GX.ABS.RSG.nLev");
    // The level histograms hold the levels m_DHSTvll allocated.
    u_Check(n >= 1 && n <= H->LoftPyr.nAllLev,
            "DESChst: radial-signature levels %d outside 1..%d (loft levels allocated)\n", n,
            H->LoftPyr.nAllLev);
    // The per-level loft histograms are prepared with NBINLOFT bins here; the summed histogram is
    // zeroed by the next line.
    i_LoftHistPyr(&H->LoftPyr, n, NBINLOFT);
    for (int b = 0; b < NBINLOFT; b++) H->Loft.Bin[b] = 0;
    stuLoftCodePyr C;
    // Loft codes are fetched per level from the radial signatures, counted per level and then
    // summed over the n levels into H->Loft.
    z_FetCodPyrRsg(&g.ABS.RSG, n, &C);
    f_LoftHistPyr(C, n, &H->LoftPyr);
    f_LoftHistPyrSum(H->LoftPyr, n, &H->Loft);
    H->bHst = 1;
}

void DESCbinVerif(const spcDESCBin&, dimImgSpc, bnumDESC) {}

// ---- extraction ----

void DESCxtr(features* F, wkbFeat* W, gxyDESC* G, dimArchit A, prmFEXT P, prmFDSC D) {
    // Every call below writes into F or G what a later call reads, so the order cannot be changed.
    const dimImgSpc Spc = A.Spc;
    if (bDISP > 0) DispPhs("DESCxtr");
    IMGSPC(&F->ISP, Spc);
    CONTPYR(F->ISP, &F->Dtx, Spc, P.CntDet, P.CntXtr, &F->Crv, &G->FLL.RRE);
    CNTTPYR(G->FLL.RRE, &F->CAT, Spc);
    CSKLSPC(G->FLL.RRE, F->CAT, Spc.nLev, &W->SKL, &G->ABS.SKL, D.CntSklPyr);
    FUNVXTR(F->ISP.Gry, Spc, P.Flkm, &W->FlkThr, &F->FLK.univ, F->FLK.hcl);
    FUNVCRM(F->ISP.RGB, Spc, &F->FLK.univ);
    BONFUXT(F->FLK.univ, Spc, P.BonDet, &F->BON);
    BONPYBBOX(&F->BON);
    BONPYBORD(&F->BON);
    BONPYAPPC(F->ISP, Spc, &F->BON);
    BONPYCTRG(F->ISP.Rng, Spc, &F->BON);
    CVPPYRBON(F->ISP, Spc, &F->BON, W->CVP, D.CrvPartit, &G->FLL.CVP);
    RSGPYR(Spc, &F->BON, D.RsgXtrPyr, &G->ABS.RSG);
    if (bDISP > 0) DispSec5("Walk & Smoothness");
    // CVPPYRSMO needs these walks along the boundaries and amends the partition CVPPYRBON built
    // earlier.
    WLKPYRsigBon(F->BON, &F->WLK);
    CVPPYRSMO(F->WLK, F->BON, Spc, &G->FLL.CVP);
    if (bDISP > 0) DispSec5("Gerust");
    // The scaffold is a selection of the full partition; shapes and figures
    // below are built from the full partition, not from the scaffold.
    GRSTstr(G->FLL.CVP.AStr, Spc, &W->Grst, &G->ABS.GST, D.GrstIdf, D.GrstIdfPyr);
    GRSTarc(G->FLL.CVP.AArc, Spc, &W->Grst, &G->ABS.GST, D.GrstIdf, D.GrstIdfPyr);
    SHPSPC(F->BON, G->FLL.CVP, Spc, &G->ABS.SHP, D.ShpChar, D.ShpAbst);
    TTRGSPC(Spc, G->ABS.SHP.AShp, G->FLL.CVP.AStr, D.TtrgGeom, &G->ABS.TTRG);
    // The bundle parameters are fixed here rather than taken from D.
    prmBndg B;
    B.prm1 = 0.66f;
    B.prm2 = 0.05f;
    BNDGPYR(Spc, F->CAT, G->ABS.SKL, W->SKL, &G->ABS.BNDG, B);
    G->ABS.depth = P.Flkm.depth;
}
