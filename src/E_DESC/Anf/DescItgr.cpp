/*
 * Sets up the layer and raster dimensions of texture integration and allocates and frees its
 * records. m_WkbItgr and m_DESCitg take the layer that i0_DESCitg fills, and m_DESCitg also takes
 * W's rasters. Each d_ frees in reverse order.
 */
#include "E_DESC/Anf/DescItgr.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"

void i0_DESCitg(dimYtgLay* L, dimYtgRast* R, wkbItgr* W, itgrDESC* I, int sizWin, const int* szI) {
    i_DimYtgRast(L, R, sizWin, szI);
    i_DimRastRRE(*L, &W->Rast);
    // The raster-cell count can only be read after i_DimRastRRE has filled W's ridge raster.
    R->nCel = W->Rast.Rrdg.nCells;
    I->szI[0] = szI[0];
    I->szI[1] = szI[1];
}

void i0_DESCitgrDim(dimYTG* Y, rreRast* R, itgrDESC* I, int sizWin, const int* szI) {
    i_DimYtgRast(&Y->Lay, &Y->Rast, sizWin, szI);
    i_DimRastRRE(Y->Lay, R);
    Y->Rast.nCel = R->Rrdg.nCells;
    I->szI[0] = szI[0];
    I->szI[1] = szI[1];
}

void m_WkbItgr(wkbItgr* W, dimYtgLay L) {
    if (bDISPmem) printf("m_WkbItgr...\n");
    m_TxtrMapsWkb(&W->Rast, L);
    m_WkbBlobDet(&W->Blob, L);
    if (bDISPmem) printf("done.\n");
}

void d_WkbItgr(wkbItgr W) {
    if (bDISPmem) printf("d_WkbItgr...");
    d_WkbBlobDet(W.Blob);
    d_TxtrMapsWkb(W.Rast);
    if (bDISPmem) printf("\n");
}

void m_DESCitg(itgrDESC* I, dimYtgLay L, wkbItgr W, bnumKolm K) {
    // The printed value is the image's rows times columns.
    if (bDISPmem) printf("m_DESCitg [%d]...\n", I->szI[0] * I->szI[1]);
    m_KolmUNV(&I->Kolm, L.nRix, K);
    m_TxtrMaps(&I->Maps, L, W.Rast);
    m_BlobENS(&I->Blob, L.szLay);
    if (bDISPmem) printf("done.\n");
}

void d_DESCitg(itgrDESC I) {
    if (bDISPmem) printf("d_DESCitg...");
    d_BlobENS(I.Blob);
    d_TxtrMaps(I.Maps);
    d_KolmUNV(I.Kolm);
    if (bDISPmem) printf("\n");
}
