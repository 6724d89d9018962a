// Bow space of one closed curve: for every curve position c and window w of odd
// size s = 2h + 1, the distance of pixel c from the midpoint of the two window
// ends, divided by h (bow[c][w]); or, in the amplitude space, the largest
// distance of the window's pixels from their chord, divided by h. Window sizes,
// padding of the closed curve, spectrum, ring peaks per window, signature
// statistics over a stretch, the labelled printer and the export file.
// crvSpace is fixed-size scratch (about 1.35 MB): the caller allocates it once
// for a level pass, on the heap. Rows of bow and lab are unpadded positions.
// Export file (s_CrvSpaceExp), little-endian: int32 nWin, nPx, nPad; nWin
// int32 sizes; nPx x nWin float32 bow; nWin float32 each of Fbow, Fger, BwMax,
// BwMin; nPx uint8 winStr; nPx float32 scores, nPx int32 positions; int32 499.
#pragma once
#include <cstdint>
#include <cstdio>

#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "B_CURVE/Proc/Curve/Curve.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- records ----
struct crvSpace {
    int16_t Rpad[CVPPIX];            // rows of the padded curve
    int16_t Cpad[CVPPIX];            // columns of the padded curve
    float bow[CVPPIX][CVPWIN];       // bow of position c in window w
    uint8_t lab[CVPPIX][CVPWIN];     // 0 or a BOWSIG_ label
    int16_t peak[CVPWIN][CVPBOWPEK]; // peak positions per window, in order of discovery
    uint8_t winStr[CVPPIX];          // largest window in which a position counts as straight
    sortFlt srtStr[CVPPIX];          // straightness score and position
};

// Statistics of one window's bow over a stretch of the curve.
struct varSig {
    float bwMin;
    float bwMax;
    float bwMen;        // sum of the values after the first, divided by the stretch length
    float prpGerPix;    // share of values below 0.25
    float prpGerLenMx;  // longest run of values below 0.25, share of the stretch length
};

// Most peaks one window may hold; a curve with more is not partitioned.
constexpr int CVPPEKMX = CVPBOWPEK - 1;

// ---- set up ----
// Sizes: first round(n x smlstPrp), made odd, at least 3; then a running float
// multiplied by 1.414 per window, each size rounded and made odd, until one
// reaches min(n x lrgstPrp, lrgstAbs) (at least two windows, at most 14).
// Sets szW, nWin and nPx; nPad is the caller's.
void i_BowWinSize(int nPx, prmCrvSpcWin P, dimCrvSpace* out);
// Last nPad pixels, all pixels, first nPad pixels (nPad <= nPx).
void i_BowCrvPad(crvAbsh crv, int nPad, int16_t* R, int16_t* C);
void i_BowLabSpace(uint8_t lab[][CVPWIN], int nWin, int nPx);

// ---- compute ----
// R, C: the padded curve (D.nPad on each side). Windows D.nWin .. 13 of the
// spectrum get 0 in Fbow, BwMax, BwMin; Fger is not touched.
void f_BowSpaceSpek(const int16_t* R, const int16_t* C, dimCrvSpace D, float bow[][CVPWIN],
                    crvSpektra* S);
void f_AmpSpaceSpek(const int16_t* R, const int16_t* C, dimCrvSpace D, float bow[][CVPWIN],
                    crvSpektra* S);
// Leaves the bow space as it is.
void f_BowConsistency(float bow[][CVPWIN], int nWin, int nPx);
// Ring peaks per window (0, then nPx - 1, then ascending), labelled
// BOWSIG_PEAK. Returns 1; returns 0 when a window would hold more than
// CVPPEKMX peaks (nothing is written past the list; nPeak of that window is
// the count stored, of the later windows 0).
int f_BowPeaks(const float bow[][CVPWIN], uint8_t lab[][CVPWIN], int16_t peak[][CVPBOWPEK],
               int nWin, int nPx, int* nPeak);
// Stretch st .. en - 1 when st < en, else st .. nPx - 1 then 0 .. en - 1.
void f_BowSigEng(const float bow[][CVPWIN], int st, int en, int w, int nPx, varSig* V);

// ---- files ----
void w_BowSpace(FILE* f, dimCrvSpace D, const float bow[][CVPWIN]);
void w_CrvSpektra(FILE* f, dimCrvSpace D, const crvSpektra* S);
// The bow space of the last partitioned curve (layout above).
void s_CrvSpaceExp(const crvSpace* S, const wkbCVP& W, const char* path);

// ---- printers ----
void DispBowSpace(const float bow[][CVPWIN], const uint8_t lab[][CVPWIN], dimCrvSpace D);
