// Allocation and release of the boundary record of one level.
#include "B_BON/Detx/BonXtr.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void m_BonDet(bonDet* B, int nAllPix) {
    const char* src = "m_BonDet";
    u_CheckCount(src, nAllPix, INT32_MAX);
    int nb = nAllPix / 4;
    if (bDISPmem > 1) printf("m_BonDet \t[pix %6d, bon %5d", nAllPix, nb);
    m_PixRCs(&B->Pix, nAllPix);
    B->Npx = u_AllocArr<int>(nb, src);
    B->Anf = u_AllocArr<int>(nb, src);
    B->ArePx = u_AllocArr<int>(nb, src);
    B->AreBon = u_AllocArr<float>(nb, src);
    B->Peri = u_AllocArr<float>(nb, src);
    m_RGBu(&B->Rgb, nb);
    B->GryBon = u_AllocArr<uint8_t>(nb, src);
    B->CtrBon = u_AllocArr<uint8_t>(nb, src);
    B->Cwd = u_AllocArr<int>(nb, src);
    B->GryDifTop = u_AllocArr<float>(nb, src);
    B->Dth = u_AllocArr<uint8_t>(nb, src);
    B->IxCC = u_AllocArr<int>(nb, src);
    B->IxRsg = u_AllocArr<int16_t>(nb, src);
    B->Sel = u_AllocArr<uint8_t>(nb, src);
    B->HistNpx = u_AllocArr<int>((int)B->nBinNpx + 2, src);
    B->Top = u_AllocArr<int16_t>(nb, src);
    B->Bot = u_AllocArr<int16_t>(nb, src);
    B->Lef = u_AllocArr<int16_t>(nb, src);
    B->Rit = u_AllocArr<int16_t>(nb, src);
    B->BordVal = u_AllocArr<uint8_t>(nb, src);
    B->nAllPix = nAllPix;
    B->nAllBon = nb;
    if (bDISPmem > 1) printf("]\n");
}

void d_BonDet(bonDet B) {
    free(B.BordVal);
    free(B.Rit);
    free(B.Lef);
    free(B.Bot);
    free(B.Top);
    free(B.HistNpx);
    free(B.Sel);
    free(B.IxRsg);
    free(B.IxCC);
    free(B.Dth);
    free(B.GryDifTop);
    free(B.Cwd);
    free(B.CtrBon);
    free(B.GryBon);
    d_RGBu(B.Rgb);
    free(B.Peri);
    free(B.AreBon);
    free(B.ArePx);
    free(B.Anf);
    free(B.Npx);
    d_PixRCs(B.Pix);
}
