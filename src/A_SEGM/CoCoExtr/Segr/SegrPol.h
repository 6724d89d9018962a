// Colour segmentation by the nearest pole: two classes from a foreground pole
// the caller gives and a background pole from a strategy (mean of the image
// sides, side colour farthest from the foreground, or black/white), two, four
// or any number of poles; and the regions of a thresholded grey map as labelled
// components with their mean colours. Images are interleaved RGB bytes, class
// maps one byte per pixel. Pole distances are squared Euclidean in int.
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

// ---- records ----
struct prmSegrRGB {
    int Fore[3] = {0, 0, 0};  // foreground pole red, green, blue, from the caller
    int Back[3] = {0, 0, 0};  // background pole, from the strategy
};

// ---- poles ----
// strategy 0 i_Segr2PolMen, 1 i_Segr2PolFD, 2 i_Segr2PolBW; others leave P as it is.
void i_SegrStgy(const uint8_t fore[3], uint8_t strategy, const uint8_t* img, const int szM[2],
                prmSegrRGB* P);
void i_Segr2PolMen(const uint8_t fore[3], const uint8_t* img, const int szM[2], prmSegrRGB* P);
void i_Segr2PolFD(const uint8_t fore[3], const uint8_t* img, const int szM[2], prmSegrRGB* P);
// Back is black when the foreground lies farther from black than from white,
// else white (halfway gives white).
void i_Segr2PolBW(const uint8_t fore[3], prmSegrRGB* P);

// ---- class maps of n pixels ----
// 1 where the pixel is not farther from Fore than from Back.
void f_IrgbSegrP2s(const uint8_t* img, int n, prmSegrRGB P, uint8_t* cls);
// 1 where pole 1 is strictly nearer than pole 0.
void f_IrgbSegrP2x(const uint8_t* img, int n, const int poles[2][3], uint8_t* cls);
// Ties go to the lower pole, except a tie of poles 2 and 3, which gives 3.
void f_IrgbSegrP4(const uint8_t* img, int n, const int poles[4][3], uint8_t* cls);
// Index of the first nearest of nPol poles.
void f_IrgbSegrPL(const uint8_t* img, int n, const int poles[][3], int nPol, uint8_t* cls);

// ---- regions of a thresholded grey map ----
// Binarises gry at thr (ON at or above), keeps the interiors of both classes,
// labels them into S (f_BWcocoV2 with P), sorts the lists and stores each
// component's mean colour from img (S needs nBytPerCC >= 3).
void f_SegmThrReg(const uint8_t* img, const uint8_t* gry, const int szM[2], uint8_t thr,
                  cocoDet* S, prmCoCo P);

// ---- printers ----
void DispSegrPols(prmSegrRGB P, const char* label);
