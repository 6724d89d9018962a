/*
 * Image spaces of one image. i_ImgSpcDim sets the level sizes, and IMGSPC checks the level count
 * and builds a pyramid or a scale space from the level-0 RGB image the caller has placed. Each
 * builder fills the RGB levels first, then the grey levels from them, then the range maps from the
 * grey levels, since each step reads the one before.
 */
#include "IMGPROC/Spaces/ImgSpc.h"

#include <cstdio>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/Proc/ImgFilt.h"
#include "IMGPROC/Proc/ImgTransforms.h"

// ---- dimensions ----

void i_ImgSpcDim(dimImgSpc* D, uint8_t typ, const int* szImg, int nLev) {
    if (typ == IMGSPCISPYR)
        i_DimPyr(D, nLev, szImg);
    else if (typ == IMGSPCISSCL)
        i_DimSclSpc(D, nLev, szImg);
    else if (typ == 0)
        puts("i_ImgSpcDim: typ=0. not initialized.");
    else
        u_Stop("i_ImgSpcDim: typ=%d not available", typ);
}

void u_DimIspToFlt(dimImgSpc D, float* rows, float* cols) {
    // Bounded by NLEVS as well as nLev, so no more than NLEVS entries are written.
    for (int l = 0; l < D.nLev && l < NLEVS; l++) {
        rows[l] = (float)D.szLev[l][0];
        cols[l] = (float)D.szLev[l][1];
    }
}

void u_DimIspExtr1Lev(dimImgSpc D, int l, int* sz) {
    sz[0] = D.szLev[l][0];
    sz[1] = D.szLev[l][1];
}

// ---- builders ----

void IMGSPC(imgSPC* I, dimImgSpc D) {
    // A space without levels has nothing to build from and nothing to hold.
    if (D.nLev < 1 || D.nLev > NLEVS) u_Stop("IMGSPC: nLev=%d: no image space to build.\n", D.nLev);
    if (D.typ == IMGSPCISPYR)
        IMGPYR(I, D);
    else if (D.typ == IMGSPCISSCL)
        IMGSCLSPC(I, D);
    else
        u_Stop("IMGSPC: space typ=%d not implemented yet.\n", D.typ);
}

void IMGPYR(imgSPC* I, dimImgSpc D) {
    u_Assert(I->RGB[0] != nullptr, "IMGPYR: RGB[0]=NULL. Image not loaded?");
    u_Assert(D.typ == IMGSPCISPYR, "IMGPYR: allocated space is not pyramid");
    f_ImgPyrRGB(D, I->RGB);
    f_ImgSpcRGBToGray(I->RGB, D, I->Gry);
    f_ImgSpcRng(I->Gry, D, I->Rng);
}

void f_ImgPyrRGB(dimImgSpc D, uint8_t** RGB) {
    // One level is a whole pyramid: only a deeper one needs the level-1 buffer.
    if (D.nLev > 1) u_Assert(RGB[1] != nullptr, "IPrgb[1]==NULL: pyramid not allocated?");
    if (bDISP > 3) printf("f_ImgPyrRGB on %d levs", D.nLev);
    int szOut[3];
    // Each level is down-sampled from the one above at that level's stored size, and the size
    // f_IrgbDown returns is discarded. With integer halves, 480 x 640 over three levels gives 240
    // x 320 and 120 x 160.
    for (int l = 1; l < D.nLev; l++) f_IrgbDown(RGB[l - 1], D.szLev[l - 1], RGB[l], szOut);
    if (bDISP > 3) puts(".");
}

void IMGSCLSPC(imgSPC* I, dimImgSpc D) {
    u_Assert(I->RGB[0] != nullptr, "IMGSCLSPC: RGB[0]=NULL. Image not loaded?");
    u_Assert(D.typ == IMGSPCISSCL, "IMGSCLSPC: allocated space is not a scale space");
    f_Irgb2Gray(I->RGB[0], D.szLev[0], I->Gry[0]);
    // Only level 0 is converted to grey here; the other RGB entries are pointed at the level-0
    // buffer.
    for (int l = 1; l < D.nLev; l++) I->RGB[l] = I->RGB[0];
    f_IgrySclSpc(I->Gry, D);
    f_ImgSpcRng(I->Gry, D, I->Rng);
}

void f_IgrySclSpc(uint8_t** grey, dimImgSpc D) {
    if (bDISP > 2) printf("f_IgrySclSpc for [%d %d]", D.szLev[0][0], D.szLev[0][1]);
    imgSclSpcWkb W;
    m_ImgSclSpcWkb(&W, D.nPixFll);
    // The float workspace starts as the level-0 grey map and gets three more 3 x 3 Gaussian passes
    // per level at full size, so level 2 is written after six passes.
    cast_uC_F(grey[0], D.nPix[0], W.M);
    // The smoothing accumulates on the float map, not on the stored bytes.
    for (int l = 1; l < D.nLev; l++) {
        for (int k = 0; k < 3; k++) f_ImgFgss3Flt(W.M, D.szLev[0]);
        cast_F_uC(W.M, D.nPix[l], grey[l]);
    }
    d_ImgSclSpcWkb(W);
    if (bDISP > 2) puts("done.");
}

void f_ImgSpcRGBToGray(uint8_t** RGB, dimImgSpc D, uint8_t** grey) {
    for (int l = 0; l < D.nLev; l++) f_Irgb2Gray(RGB[l], D.szLev[l], grey[l]);
}

void f_ImgSpcRng(uint8_t** grey, dimImgSpc D, uint8_t** rng) {
    for (int l = 0; l < D.nLev; l++) f_IfltRng33(grey[l], D.szLev[l], rng[l]);
}

void f_MapPyr(dimImgSpc D, uint8_t** M) {
    (void)D;
    (void)M;
    u_Stop("not verified yet\n");
}
