// Allocation and release of the boundary record of one level.
#include "B_BON/Detx/BonXtr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// n zero-filled items; a negative n stops the run instead of wrapping.
template <typename T>
T* allocZ(int n, const char* src) {
    u_CheckCount(src, n, INT32_MAX);
    size_t bytes = u_SizeMul((size_t)n, sizeof(T), src);
    T* p = (T*)mallocv(bytes);
    memset(p, 0, bytes ? bytes : 1);
    return p;
}

}  // namespace

void m_BonDet(bonDet* B, int nAllPix) {
    const char* src = "m_BonDet";
    u_CheckCount(src, nAllPix, INT32_MAX);
    int nb = nAllPix / 4;
    if (bDISPmem > 1) printf("m_BonDet \t[pix %6d, bon %5d", nAllPix, nb);
    m_PixRCs(&B->Pix, nAllPix);
    B->Npx = allocZ<int>(nb, src);
    B->Anf = allocZ<int>(nb, src);
    B->ArePx = allocZ<int>(nb, src);
    B->AreBon = allocZ<float>(nb, src);
    B->Peri = allocZ<float>(nb, src);
    m_RGBu(&B->Rgb, nb);
    B->GryBon = allocZ<uint8_t>(nb, src);
    B->CtrBon = allocZ<uint8_t>(nb, src);
    B->Cwd = allocZ<int>(nb, src);
    B->GryDifTop = allocZ<float>(nb, src);
    B->Dth = allocZ<uint8_t>(nb, src);
    B->IxCC = allocZ<int>(nb, src);
    B->IxRsg = allocZ<int16_t>(nb, src);
    B->Sel = allocZ<uint8_t>(nb, src);
    B->HistNpx = allocZ<int>((int)B->nBinNpx + 2, src);
    B->Top = allocZ<int16_t>(nb, src);
    B->Bot = allocZ<int16_t>(nb, src);
    B->Lef = allocZ<int16_t>(nb, src);
    B->Rit = allocZ<int16_t>(nb, src);
    B->BordVal = allocZ<uint8_t>(nb, src);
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
