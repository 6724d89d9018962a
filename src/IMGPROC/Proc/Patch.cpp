#include "IMGPROC/Proc/Patch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"

// ---- set-up ----

void i0_PtchSzOrig(ptchLoc* P, const int szOrig[2]) {
    P->szOrig[0] = szOrig[0];
    P->szOrig[1] = szOrig[1];
}

// A box that leaves the image is cut to rows 0 .. rows-1 and columns
// 0 .. cols-1; since the copies leave out row bot and column rit, a box cut at
// the bottom or right ends one row or column short of the image edge (kept:
// patch sizes written so far depend on it).
void i_PtchLoc(int top, int bot, int lef, int rit, ptchLoc* P) {
    int rows = P->szOrig[0], cols = P->szOrig[1];
    if (top < 0 || lef < 0 || bot >= rows || rit >= cols) {
        top = top > 0 ? top : 0;
        lef = lef > 0 ? lef : 0;
        bot = bot < rows ? bot : rows - 1;
        rit = rit < cols ? rit : cols - 1;
        P->bCrop = 1;
    } else {
        P->bCrop = 0;
    }
    P->top = top;
    P->bot = bot;
    P->lef = lef;
    P->rit = rit;
    P->hgt = bot - top;
    P->wth = rit - lef;
    P->area = P->hgt * P->wth;
    if (bDISP >= 4)
        printf("tblr: %3d %3d %3d %3d (cropped %d)\n", top, bot, lef, rit, P->bCrop);
}

// ---- copies ----

void f_PtchXtrRGB(const uint8_t* img, ptchLoc P, uint8_t* patch) {
    if (bDISP >= 3) printf("tblr: %3d %3d %3d %3d w=%3d\n", P.top, P.bot, P.lef, P.rit, P.wth);
    size_t cols = (size_t)P.szOrig[1];
    size_t wth = P.wth > 0 ? (size_t)P.wth : 0;
    for (int r = P.top; r < P.bot; r++) {
        const uint8_t* src = img + ((size_t)r * cols + (size_t)P.lef) * 3;
        memcpy(patch + (size_t)(r - P.top) * wth * 3, src, wth * 3);
    }
}

void f_PtchXtrMon(const uint8_t* img, ptchLoc P, uint8_t* patch) {
    if (bDISP >= 3)
        printf("tblr: %3d %3d %3d %3d [%3d %3d]\n", P.top, P.bot, P.lef, P.rit, P.bot - P.top,
               P.rit - P.lef);
    size_t cols = (size_t)P.szOrig[1];
    size_t wth = P.wth > 0 ? (size_t)P.wth : 0;
    for (int r = P.top; r < P.bot; r++)
        memcpy(patch + (size_t)(r - P.top) * wth, img + (size_t)r * cols + (size_t)P.lef, wth);
}

// The sum wraps around modulo 256 on purpose: no saturation.
void f_PtchAddMap(const uint8_t* patch, int w, ptchLoc P, uint8_t* map) {
    if (bDISP >= 3)
        printf("tblr: %3d %3d %3d %3d [%3d %3d]\n", P.top, P.bot, P.lef, P.rit, P.bot - P.top,
               P.rit - P.lef);
    size_t cols = (size_t)P.szOrig[1];
    size_t k = 0;
    for (int r = P.top; r < P.bot; r++)
        for (int c = P.lef; c < P.rit; c++, k++) {
            uint8_t& m = map[(size_t)r * cols + (size_t)c];
            m = (uint8_t)((unsigned)m + (unsigned)w * patch[k]);
        }
}

// ---- command line ----

// Arguments go into 255-character fields; a longer one is refused, not cut.
static void u_CpyArgPtchx(char* dst, const char* arg, const char* what) {
    size_t len = strlen(arg);
    if (len > 254) u_Stop("u_ArgPtchxL: %s name longer than 254 characters (%zu)\n", what, len);
    memcpy(dst, arg, len + 1);
}

void u_ArgPtchxL(int argc, char** argv, stuPtchxFiNa* N) {
    if (argc <= 2) DispExplPtchxL();
    u_CheckExistFile(argv[1]);
    u_CpyArgPtchx(N->fnImg, argv[1], "image");
    u_CheckExistFile(argv[2]);
    u_CpyArgPtchx(N->fnBbx, argv[2], "box file");
    u_CpyArgPtchx(N->fnOut, argc >= 4 ? argv[3] : "Ptch", "output");
    if (bDISPload > 0) printf("u_ArgPtchxL: %s  %s  %s\n", N->fnImg, N->fnBbx, N->fnOut);
}

void DispExplPtchxL() {
    printf("Requires >=2 arguments:\n");
    printf("\t 1) image\n");
    printf("\t 2) a file containing the bounding boxes with parameters specified as top/bot/lef/rit\n");
    u_Stop("\t 3) [optional] file name. default 'Ptch'.\n");
}
