// Patches: the rectangle of an image that a box covers, cut to the image
// (ptchLoc), copied out of an RGB or one-channel image or added into a byte map,
// and the command line of the patch-cutting command (stuPtchxFiNa).
// A patch covers rows top .. bot-1 and columns lef .. rit-1; (hgt, wth) is the
// size of the patch image. Images are row-major; RGB interleaves 3 bytes per pixel.
#pragma once
#include <cstdint>

// ---- records ----
struct ptchLoc {
    int szOrig[2] = {0, 0};  // rows, columns of the image
    int hgt = 0;             // bot - top
    int wth = 0;             // rit - lef
    int area = 0;            // hgt x wth
    int top = 0;
    int bot = 0;
    int lef = 0;
    int rit = 0;
    uint8_t bCrop = 255;     // 255 not set, 1 cut to the image, 0 lay inside
};

// Names of the patch-cutting command; each holds at most 254 characters.
struct stuPtchxFiNa {
    char fnImg[255] = {};
    char fnBbx[255] = {};
    char fnOut[255] = {};
};

// ---- set-up ----
void i0_PtchSzOrig(ptchLoc* P, const int szOrig[2]);
void i_PtchLoc(int top, int bot, int lef, int rit, ptchLoc* P);

// ---- copies (the caller's patch holds hgt x wth pixels) ----
void f_PtchXtrRGB(const uint8_t* img, ptchLoc P, uint8_t* patch);
void f_PtchXtrMon(const uint8_t* img, ptchLoc P, uint8_t* patch);
// Adds w x patch value to each map pixel of the rectangle, modulo 256.
void f_PtchAddMap(const uint8_t* patch, int w, ptchLoc P, uint8_t* map);

// ---- command line ----
void u_ArgPtchxL(int argc, char** argv, stuPtchxFiNa* N);
[[noreturn]] void DispExplPtchxL();
