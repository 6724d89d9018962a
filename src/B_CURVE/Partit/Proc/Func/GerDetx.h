// Straight candidates of one closed curve from its bow space: the straight
// share per window, a straightness score per position (how far below the
// straight tolerance the bow stays, summed over the windows), and the
// candidates taken greedily from the highest score, each covering its window
// around its centre on the ring. Candidates go to the workbench's bufStrDet.
#pragma once
#include <cstdint>

#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- compute ----
// Fger[w] = share of the nPx positions with bow below strTolBow, w < nWin;
// 0 beyond. lab and B are not used.
void f_GerSpace(const float bow[][CVPWIN], uint8_t lab[][CVPWIN], dimCrvSpace D, prmCvpIdf P,
                bufStrDet* B, float* Fger);
// srtStr[c] = (score, c); winStr[c] = largest straight window (kept when none).
void ff_GerKenl(const float bow[][CVPWIN], dimCrvSpace D, prmCvpIdf P, sortFlt* srtStr,
                uint8_t* winStr);
// Marks st .. en on the ring of n positions and writes the wrapped ends back.
void ff_GerSupp2(uint8_t* cover, int* st, int* en, int n);
// The same marks; writes back the ends clipped to 0 and n - 1.
void ff_GerSupp(uint8_t* cover, int* st, int* en, int n);
// Straight candidates into B (nStr set). Returns 1; returns 0 when B cannot
// hold them all (a message; nothing is written past B, nStr is what it holds).
int f_GerDetc(const float bow[][CVPWIN], uint8_t lab[][CVPWIN], dimCrvSpace D, prmCvpIdf P,
              bufStrDet* B, float* Fger, uint8_t* winStr, sortFlt* srtStr);
