/*
 * Builds the table of descriptor histogram lengths from the bin numbers of each type and derives
 * the flat, spatial and overall totals. i_DESCBin runs the steps in a fixed order: standard bin
 * numbers, then the totals of each type, then the flat lengths from those totals, then the spatial
 * lengths from the flat ones, and last the overall sum. Each step reads only what the steps before
 * it set. f_DescBinAddCntNum later folds the single contour length into the totals. w_DescBinNum
 * dumps the table, and DispDescNbin prints it and asserts that the four partial totals add up to
 * the overall one.
 */
#include "E_DESC/Anf/DescBinNum.h"

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// The order matters: i_DescBinCalcSpa multiplies the flat lengths set by i_DescBinCalcFlt, and
// i_DescBinCalcEns adds both totals, so a different order sums values that are not yet computed.
void i_DESCBin(bnumDESC* N) {
    i_DescBinSetStd(&N->Dtyp);
    i_DescBinNdty(&N->Dtyp);
    i_DescBinCalcFlt(N->Dtyp, &N->Flt);
    i_DescBinCalcSpa(&N->Dtyp, N->Flt, &N->Spa);
    i_DescBinCalcEns(N);
}

void i_DescBinSetStd(bnumDTYP* T) {
    // Only the contour, radial-signature and arc types get explicit bin numbers here; the other
    // types keep the numbers their records already hold.
    i_CntBinUni(&T->CntUni, 10, 8, 12, 10);
    i_RsgBinUni(&T->RsgUni, 10, 10, 10, 8, 10);
    i_ArcBinUni(&T->ArcUni, 10, 10, 12, 10);
    i_ArcBinBiv(&T->ArcBiv, 8, 8, 8);
}

void i_DescBinNdty(bnumDTYP* T) {
    i_CntBinUniKt(&T->CntUni);
    i_CntBinBivKt(&T->CntBiv);
    i_RsgBinUniKt(&T->RsgUni);
    i_RsgBinBivKt(&T->RsgBiv);
    i_ArcBinUniKt(&T->ArcUni);
    i_ArcBinBivKt(&T->ArcBiv);
    i_StrBinUniKt(&T->StrUni);
    i_StrBinBiv(&T->StrBiv);
    i_ShpBinUniKt(&T->ShpUni);
    i_ShpBinBivKt(&T->ShpBiv);
    i_PaarBinUniKt(&T->PaarUni);
    i_PaarBinBivKt(&T->PaarBiv);
    i_BndgBinUniKt(&T->BndgUni);
    i_BndgBinBivKt(&T->BndgBiv);
}

// T is taken by value and only its per-type totals (nF1, nF2, nBin, nFuni, nFbiv) are read, so
// i_DescBinNdty must have run first.
void i_DescBinCalcFlt(bnumDTYP T, bnumDflt* F) {
    F->uni.cnt = T.CntUni.nF1;
    F->biv.cnt = T.CntBiv.nF2;
    // rre covers three contour types of the same length; for example, cnt 40 gives rre 120.
    F->uni.rre = 3 * F->uni.cnt;
    F->biv.rre = 3 * F->biv.cnt;
    // The univariate rsg length adds the NBINLOFT loft bins to the type's own total; for example,
    // nF1 48 gives 85.
    F->uni.rsg = T.RsgUni.nF1 + NBINLOFT;
    F->biv.rsg = T.RsgBiv.nF2;
    F->uni.arc = T.ArcUni.nF1;
    F->biv.arc = T.ArcBiv.nF2;
    F->uni.str = T.StrUni.nF1;
    F->biv.str = T.StrBiv.nF2;
    F->uni.shp = T.ShpUni.nBin;
    F->biv.shp = T.ShpBiv.nBin;
    F->uni.paar = T.PaarUni.nFuni;
    F->biv.paar = T.PaarBiv.nFbiv;
    F->uni.bndg = T.BndgUni.nBin;
    F->biv.bndg = T.BndgBiv.nBin;
    const bnumDkind& u = F->uni;
    const bnumDkind& b = F->biv;
    // The totals use rre and not cnt, so the single contour length stays out until
    // f_DescBinAddCntNum adds it.
    F->uniTot = u.rre + u.rsg + u.arc + u.str + u.shp + u.paar + u.bndg;
    F->bivTot = b.rre + b.rsg + b.arc + b.str + b.shp + b.paar + b.bndg;
    F->tot = F->uniTot + F->bivTot;
}

void i_DescBinCalcSpa(bnumDTYP* T, bnumDflt F, bnumDspa* S) {
    // c is the number of grid cells; with the default 3 x 3 grid, each spatial univariate length
    // is nine times the flat one.
    int c = (int)S->spatV * (int)S->spatH;
    S->s1cnt = c * F.uni.cnt;
    S->s1rre = c * F.uni.rre;
    S->s1rsg = c * F.uni.rsg;  // the loft bins once per cell
    S->s1arc = c * F.uni.arc;
    S->s1str = c * F.uni.str;
    S->s1shp = c * F.uni.shp;
    S->s1paar = c * F.uni.paar;
    S->s1bndg = c * F.uni.bndg;
    S->s2cnt = c * F.biv.cnt;
    S->s2rre = c * F.biv.rre;
    // This length comes from i_RsgBinSpaBivKt and not from c times the flat bivariate rsg length.
    S->s2rsg = i_RsgBinSpaBivKt(T->RsgBiv, c);  // four pairs only, not the flat biv
    S->s2arc = c * F.biv.arc;
    S->s2str = c * F.biv.str;
    // The spatial bivariate lengths are stored back into the type table, which is why T is passed
    // by pointer.
    T->RsgSp2 = S->s2rsg;
    T->ArcSp2 = S->s2arc;
    T->StrSp2 = S->s2str;
    // s1cnt and s2cnt are computed but left out of the totals, and the bivariate total has no shp,
    // paar or bndg term.
    S->uniTot = S->s1rre + S->s1rsg + S->s1arc + S->s1str + S->s1shp + S->s1paar + S->s1bndg;
    S->bivTot = S->s2rre + S->s2rsg + S->s2arc + S->s2str;
    S->tot = S->uniTot + S->bivTot;
}

void i_DescBinCalcEns(bnumDESC* N) { N->tot = N->Flt.tot + N->Spa.tot; }

// Adds the single contour lengths on top of rre. Nothing records that this ran, so each call adds
// them again.
void f_DescBinAddCntNum(bnumDESC* N) {
    if (bDISP > 0)
        printf("Adding cnt nums f1,f2,s1,s1: %d %d %d %d\n", N->Flt.uni.cnt, N->Flt.biv.cnt,
               N->Spa.s1cnt, N->Spa.s2cnt);
    N->Flt.uniTot += N->Flt.uni.cnt;
    N->Flt.bivTot += N->Flt.biv.cnt;
    N->Spa.uniTot += N->Spa.s1cnt;
    N->Spa.bivTot += N->Spa.s2cnt;
    // Every total is recomputed from its parts, so Flt.tot, Spa.tot and tot stay in step with the
    // changed partial totals.
    N->Flt.tot = N->Flt.uniTot + N->Flt.bivTot;
    N->Spa.tot = N->Spa.uniTot + N->Spa.bivTot;
    N->tot = N->Flt.tot + N->Spa.tot;
}

void w_DescBinNum(FILE* f, bnumDESC N) {
    const char* src = "w_DescBinNum";
    const bnumDflt& F = N.Flt;
    const bnumDspa& S = N.Spa;
    const bnumDTYP& T = N.Dtyp;
    // 27 values: four totals, seven flat univariate, seven flat bivariate, seven spatial
    // univariate and two spatial bivariate lengths; rre is not written.
    const int32_t head[27] = {
        F.uniTot,   F.bivTot,   S.uniTot,   S.bivTot,
        F.uni.cnt,  F.uni.rsg,  F.uni.arc,  F.uni.str, F.uni.shp, F.uni.paar, F.uni.bndg,
        F.biv.cnt,  F.biv.rsg,  F.biv.arc,  F.biv.str, F.biv.shp, F.biv.paar, F.biv.bndg,
        S.s1cnt,    S.s1rsg,    S.s1arc,    S.s1str,   S.s1shp,   S.s1paar,   S.s1bndg,
        S.s2cnt,    S.s2rsg};
    w_Raw(f, src, head, sizeof(int32_t), 27);
    // An int32 -1 separates each group from the next.
    w_I32(f, src, -1);
    const int32_t cnt[4] = {T.CntUni.len, T.CntUni.str, T.CntUni.ori, T.CntUni.crm};
    w_Raw(f, src, cnt, sizeof(int32_t), 4);
    w_I32(f, src, -1);
    const bnumRsgUni& R = T.RsgUni;
    const int32_t rsg[12] = {R.rds,  R.elo,  R.cir,  R.ori,  R.crm,  R.aRad,
                             R.gap1, R.gap2, R.gap3, R.gap4, R.gap5, NBINLOFT};
    w_Raw(f, src, rsg, sizeof(int32_t), 12);
    w_I32(f, src, -1);
    const bnumArcUni& A = T.ArcUni;
    const uint8_t arc[8] = {A.len, A.krv, A.dir, A.spz, A.eck, A.run, A.ifx, A.crm};
    // The arc bin numbers are written as single bytes, so this group takes 8 bytes while the other
    // groups use int32 values.
    w_Raw(f, src, arc, 1, 8);
    w_I32(f, src, -1);
    const int32_t str[4] = {T.StrUni.len, T.StrUni.str, T.StrUni.ori, T.StrUni.crm};
    w_Raw(f, src, str, sizeof(int32_t), 4);
    w_I32(f, src, -1);
    w_I32(f, src, T.ShpUni.nBin);
    w_I32(f, src, T.ShpBiv.nBin);
    w_I32(f, src, -1);
    w_I32(f, src, T.PaarUni.nFuni);
    w_I32(f, src, T.PaarBiv.nFbiv);
    w_I32(f, src, T.BndgUni.nBin);
    w_I32(f, src, T.BndgBiv.nBin);
    // Closes the dump: 60 int32 values and 8 bytes, 248 bytes in all.
    w_I32(f, src, DESCBINNUM_IDF);
}

void DispDescNbin(bnumDESC N) {
    const bnumDTYP& T = N.Dtyp;
    const bnumDflt& F = N.Flt;
    const bnumDspa& S = N.Spa;
    printf("--------------------   DescBinNbin (Nbin)   --------------------\n");
    printf("cnt1D len/str/ori/crm  %2d %2d %2d %2d        ", T.CntUni.len, T.CntUni.str,
           T.CntUni.ori, T.CntUni.crm);
    DispCntBinBivKt(T.CntBiv, 0);
    printf("   = f1rre %3d   f2rre %3d   s1rre %4d  s2rre %4d\n\n", F.uni.rre, F.biv.rre, S.s1rre,
           S.s2rre);
    printf("rsg1D rds/elo/cir/ori/crm/lof %2d %2d %2d %2d %2d %2d", T.RsgUni.rds, T.RsgUni.elo,
           T.RsgUni.cir, T.RsgUni.ori, T.RsgUni.crm, NBINLOFT);
    DispRsgBinBivKt(T.RsgBiv, 0);
    printf("   = f1rsg %3d   f2rsg %3d   s1rsg %4d  s2rsg %4d\n\n", F.uni.rsg, F.biv.rsg, S.s1rsg,
           S.s2rsg);
    printf("arc1D len/krv/dir      %2d %2d %2d           ", T.ArcUni.len, T.ArcUni.krv,
           T.ArcUni.dir);
    DispArcBinBivKt(T.ArcBiv, 0);
    printf("   = f1arc %3d   f2arc %3d   s1arc %4d  s2arc %4d\n\n", F.uni.arc, F.biv.arc, S.s1arc,
           S.s2arc);
    printf("str1D len/str/ori      %2d %2d %2d           ", T.StrUni.len, T.StrUni.str,
           T.StrUni.ori);
    DispStrHimdNbin(T.StrBiv, 0);
    printf("   = f1str %3d   f2str %3d   s1str %4d  s2str %4d\n\n", F.uni.str, F.biv.str, S.s1str,
           S.s2str);
    printf("shp1D, fix %d \n", SHPNBINS);
    printf("   = f1shp %3d   f2shp %3d   s1shp %4d  s2shp %4d\n\n", F.uni.shp, F.biv.shp, S.s1shp,
           S.s2shp);
    printf("paar1D, fix %d \n", PAARNBINS);
    printf("   = f1paar %3d   f2paar %3d   s1paar %4d  s2paar %4d\n\n", F.uni.paar, F.biv.paar,
           S.s1paar, S.s2paar);
    printf("bndg1D, fix %d \n", BNDGNBINS);
    printf("   = f1bndg %3d   f2bndg %3d   s1bndg %4d \n\n", F.uni.bndg, F.biv.bndg, S.s1bndg);
    printf("___= fu    %3d   fb   %4d   su  %4d    sb  %5d    = %5d (total)\n", F.uniTot, F.bivTot,
           S.uniTot, S.bivTot, N.tot);
    // This holds after i_DESCBin and after f_DescBinAddCntNum, since both set tot from these same
    // parts.
    u_Assert(F.uniTot + F.bivTot + S.uniTot + S.bivTot == N.tot, "DispDescBinPrm: ");
}
