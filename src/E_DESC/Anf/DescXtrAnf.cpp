/*
 * Holds the fixed extraction parameters and the life cycle of one image's features record.
 * i_FEATxtr prepares the level architecture. m_FEATxtr first checks that the speicher is fully
 * allocated, then allocates each product for the level space it is given. d_FEATxtr releases the
 * products in the opposite order, walk signatures first and image space last.
 */
#include "E_DESC/Anf/DescXtrAnf.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/Proc/ImgZug.h"

prmFEXT::prmFEXT() {
    CntDet.minCtr = 0.05f;
    CntDet.bCtrEdgRngOnly = 1;
    CntXtr.minNpx = 2;
    CntXtr.Rsv = 14;
    Flkm.depth = 3;
    Flkm.minPixNode = 6;
    Flkm.thrStrgyD0 = 0;
    Flkm.CoCo.bOmit1pix = 0;
    Flkm.CoCo.Rsv = 0;
    BonDet.lim0 = -1;
    BonDet.lim1 = 25000000;
    BonDet.bRsv = 1;
}

// ---- set up, allocate and free ----

void i_FEATxtr(dimArchit* A) {
    if (bDISP > 0) printf("i_FEATxtr:\n");
    v_ImgSizeNormal(A->szI);
    i_Archit(A, A->typ, A->szI, A->nLev);
    // bXtr is set only once i_Archit has derived the level dimensions.
    A->bXtr = 1;
    if (bDISP > 0) printf("\n");
}

void m_FEATxtr(features* F, speicher* S, dimImgSpc Spc, prmFlkm P) {
    u_Assert(S != nullptr && S->bAlloFull != 0, "m_FEATxtr: speicher not allocated");
    m_IMGspc(&F->ISP, Spc, bImgPyrNoZeroLev);
    m_RREDtxWkb(&F->Dtx, Spc.nPixFll);
    m_RRECRV(&F->Crv, Spc);
    m_CNTCAT(&F->CAT, Spc);
    m_FLKFEAT(&F->FLK, Spc, P);
    m_BONpyr(&F->BON, Spc);
    m_WLKpyr(&F->WLK, Spc);
}

void d_FEATxtr(features F) {
    d_WLKpyr(F.WLK);
    d_BONpyr(F.BON);
    d_FLKFEAT(F.FLK);
    d_CNTCAT(F.CAT);
    d_RRECRV(F.Crv);
    d_RREDtxWkb(F.Dtx);
    d_IMGspc(F.ISP);
}
