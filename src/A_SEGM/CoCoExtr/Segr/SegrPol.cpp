// Pole segmentation and thresholded regions.
#include "A_SEGM/CoCoExtr/Segr/SegrPol.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/ImgMap/BinMap.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "IMGPROC/Proc/ImgMaps.h"
#include "IMGPROC/Spaces/LabMx.h"

namespace {

// The result is at most 3 × 255² = 195075, which fits easily in an int.
inline int Dist2(const uint8_t* px, const int* pole) {
    const int r = px[0] - pole[0], g = px[1] - pole[1], b = px[2] - pole[2];
    return r * r + g * g + b * b;
}

}  // namespace

// ---------------------------------------------------------------- poles

void i_SegrStgy(const uint8_t fore[3], uint8_t strategy, const uint8_t* img, const int szM[2],
                prmSegrRGB* P) {
    // The three strategies each copy fore into P->Fore and then set P->Back.
    switch (strategy) {
        case 0: i_Segr2PolMen(fore, img, szM, P); break;
        case 1: i_Segr2PolFD(fore, img, szM, P); break;
        case 2: i_Segr2PolBW(fore, P); break;
        default: break;
    }
}

void i_Segr2PolMen(const uint8_t fore[3], const uint8_t* img, const int szM[2], prmSegrRGB* P) {
    for (int c = 0; c < 3; ++c) P->Fore[c] = fore[c];
    rgbPixid back;
    f_IrgbSidesMean(img, szM, &back);
    P->Back[0] = back.R;
    P->Back[1] = back.G;
    P->Back[2] = back.B;
}

void i_Segr2PolFD(const uint8_t fore[3], const uint8_t* img, const int szM[2], prmSegrRGB* P) {
    for (int c = 0; c < 3; ++c) P->Fore[c] = fore[c];
    rgbPixI ref;
    ref.R = fore[0];
    ref.G = fore[1];
    ref.B = fore[2];
    rgbPixid back;
    // The side colour farthest from the foreground, passed as ref, becomes the background pole.
    f_IrgbSidesFthst(img, szM, ref, &back);
    P->Back[0] = back.R;
    P->Back[1] = back.G;
    P->Back[2] = back.B;
}

void i_Segr2PolBW(const uint8_t fore[3], prmSegrRGB* P) {
    const int R = fore[0], G = fore[1], B = fore[2];
    for (int c = 0; c < 3; ++c) P->Fore[c] = fore[c];
    const float dBlack = sqrtf((float)(R * R + G * G + B * B));
    const float dWhite =
        sqrtf((float)((255 - R) * (255 - R) + (255 - G) * (255 - G) + (255 - B) * (255 - B)));
    // Example: foreground 200, 200, 200 lies about 346 from black and 95 from white, so the
    // background is black.
    const int back = dBlack > dWhite ? 0 : 255;
    for (int c = 0; c < 3; ++c) P->Back[c] = back;
}

void DispSegrPols(prmSegrRGB P, const char* label) {
    (void)label;
    printf("Fore inputted    %3d %3d %3d\n", P.Fore[0], P.Fore[1], P.Fore[2]);
    printf("Back calculated  %3d %3d %3d\n", P.Back[0], P.Back[1], P.Back[2]);
}

// ---------------------------------------------------------------- class maps

void f_IrgbSegrP2s(const uint8_t* img, int n, prmSegrRGB P, uint8_t* cls) {
    for (int i = 0; i < n; ++i) {
        const uint8_t* px = img + 3 * (size_t)i;
        // Ties go to the foreground, class 1.
        cls[i] = Dist2(px, P.Fore) <= Dist2(px, P.Back) ? 1 : 0;
    }
}

void f_IrgbSegrP2x(const uint8_t* img, int n, const int poles[2][3], uint8_t* cls) {
    for (int i = 0; i < n; ++i) {
        const uint8_t* px = img + 3 * (size_t)i;
        cls[i] = Dist2(px, poles[1]) < Dist2(px, poles[0]) ? 1 : 0;
    }
}

void f_IrgbSegrP4(const uint8_t* img, int n, const int poles[4][3], uint8_t* cls) {
    for (int i = 0; i < n; ++i) {
        const uint8_t* px = img + 3 * (size_t)i;
        const int d0 = Dist2(px, poles[0]), d1 = Dist2(px, poles[1]);
        const int d2 = Dist2(px, poles[2]), d3 = Dist2(px, poles[3]);
        // Each test compares the candidate against only the poles after it, because the earlier
        // poles have already lost.
        if (d0 <= d1 && d0 <= d2 && d0 <= d3)
            cls[i] = 0;
        else if (d1 <= d2 && d1 <= d3)
            cls[i] = 1;
        else if (d2 < d3)
            cls[i] = 2;
        else
            cls[i] = 3;
    }
}

void f_IrgbSegrPL(const uint8_t* img, int n, const int poles[][3], int nPol, uint8_t* cls) {
    printf("WWWWWARNING: slow - use unrolled functions like f_IrgbSegrPX\n");
    for (int i = 0; i < n; ++i) {
        const uint8_t* px = img + 3 * (size_t)i;
        // The start value exceeds any Dist2, so pole 0 always sets best; the strict comparison
        // keeps the first of equal poles.
        int best = 16777216, ix = 0;  // above any distance of two colours
        for (int k = 0; k < nPol; ++k) {
            const int d = Dist2(px, poles[k]);
            if (d < best) {
                best = d;
                ix = k;
            }
        }
        cls[i] = (uint8_t)ix;
    }
}

// ---------------------------------------------------------------- thresholded regions

void f_SegmThrReg(const uint8_t* img, const uint8_t* gry, const int szM[2], uint8_t thr,
                  cocoDet* S, prmCoCo P) {
    // szM holds rows and then columns; n is the pixel count of every map used here.
    const int n = szM[0] * szM[1];
    uint8_t* bw = nullptr;
    uint8_t* inner = nullptr;
    m_Igry(&bw, n, 0);
    m_Igry(&inner, n, 0);
    f_MapThresU2U(gry, n, thr, bw);
    // Pixels whose class equals that of their four neighbours: the lines where
    // the class changes go, and the OFF regions become components too.
    f_LabMxSegrIncl0(bw, szM, inner);
    // Labelling runs on the interior map, so the components are the interiors of both the ON and
    // the OFF areas.
    f_BWcocoV2(inner, S, P);
    // This must come before f_CoCoCrm, which reads each component's pixels through Anf.
    f_BWcocoRegIx(S);
    f_CoCoCrm(img, S);
    free(inner);
    free(bw);
}
