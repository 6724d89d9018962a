#include "E_DESC/Space/DESCPYRstat.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Itgr/Blob/BlobExtr.h"
#include "A_CONT/Itgr/Proc/CNTITGR1LEV.h"
#include "A_CONT/Itgr/Util/CntItgrUtil.h"
#include "IMGPROC/Grid/Grid.h"

// ---------------------------------------------------------------- integration

void DESCitg(spcRRE R, spcDESCBin B, wkbItgr* W, itgrDESC* I, dimYtgLay L, prmItgrOriTxt P,
             cntDens* D) {
    if (bDISP > 0) DispPhs("DESCitg");
    attRRE A;
    A.Rdg = R.Rdg.ACnt[0];
    A.Riv = R.Riv.ACnt[0];
    A.Edg = R.Edg.ACnt[0];
    CNTYRAST(A, &W->Rast);
    CNTYMnumRaw(W->Rast, I->Maps.Knt, I->Maps.szLay);
    CNTYMnumMof(I->Maps.Knt, I->Maps.szLay, I->Maps.Blk, I->Maps.KntDom);
    rastMapIxs M;
    m_RastMap(W->Rast.Rrdg, &M);
    abnRREuni U;
    U.Rdg = B.CNT[DCS_Rdg].U[0];
    U.Riv = B.CNT[DCS_Riv].U[0];
    U.Edg = B.CNT[DCS_Edg].U[0];
    CNTITGRexec(A, U, L, W->Rast, &I->Kolm, &I->Maps, &M);
    d_RastMap(M);
    CNTITGRsaly(&I->Maps, L.nRix);
    f_KolmOriAly(I->Maps.Knt, P, I->Kolm.Ori, &I->Maps.MOBS);
    CNTDNSDOM(&I->Maps);
    CNTDENS(I->Maps, L, D);
}

// ---------------------------------------------------------------- saliency

void DESCsal(wkbItgr* W, itgrDESC* I, dimYtgLay L, prmBlob P, salcZUSG* Z) {
    u_Assert(Z->bAll, "DESCsal: Saliency not allocated.");
    f_CntTxtAlyMaps(I->Maps, I->Kolm.Ori.nKol, &Z->Sts);
    BLOBORI(I->Maps, &W->Blob, P, &I->Blob, &Z->BlobLay);
    f_BlobOutLayToImg(Z->BlobLay, L, &Z->BlobImg);
    if (bDISP > 2)
        printf("DESCsal completed. ntBox %d (%d)\n", Z->BlobLay.ntBox, Z->BlobImg.ntBox);
}
