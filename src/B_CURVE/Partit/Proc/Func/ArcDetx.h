// Arc candidates of one closed curve: the strongest bow peaks, searched from
// the largest window down, each accepted one suppressing its neighbourhood in
// its own and the next four smaller windows; their ratings (pointedness,
// roundness, straight-run weight); and their transfer, ordered by position,
// into the workbench's bufArcDet. canArcIdf holds fixed arrays (about 70 KB):
// the caller allocates it once for a level pass, on the heap. canArcAtt is
// scratch of one curve: m_ArcCandAtt allocates it, d_ArcCandAtt frees it.
#pragma once
#include <cstdint>

#include "B_CURVE/Partit/CrvPrtAnf.h"

// ---- records ----
// Candidates in order of acceptance.
struct canArcIdf {
    int Ix[CVPBOWPEK];       // centre
    uint8_t win[CVPBOWPEK];  // window index
    int IxSt[CVPBOWPEK];     // first position (wrapped)
    int IxEn[CVPBOWPEK];     // last position (wrapped)
    float Karc[CVPBOWPEK];   // bow at the centre in its window
    int nArc = 0;            // in use
    int nAll = CVPBOWPEK;    // capacity; lowered per curve to its peak count
};

// Ratings, parallel to canArcIdf.
struct canArcAtt {
    float* Spz = nullptr;
    float* Run = nullptr;
    float* Ger = nullptr;
    int n = 0;
};

// ---- allocate and free ----
void m_ArcCandAtt(canArcAtt* A, int n);
void d_ArcCandAtt(canArcAtt A);

// ---- compute ----
// Candidates into A (nArc set); at most min(A->nAll, CVPBOWPEK).
void f_ArcCandIdf(const float bow[][CVPWIN], const int16_t peak[][CVPBOWPEK],
                  uint8_t lab[][CVPWIN], dimCrvSpace D, const int* NmPek, prmCvpIdf P,
                  canArcIdf* A);
// Ratings of A's nArc candidates into T (T->n set; T holds at least nArc).
void f_ArcCandAsp(const float bow[][CVPWIN], canArcIdf* A, canArcAtt* T, int nPx);
// Candidates ordered by centre (stable) into B. Returns 1; returns 0 with a
// message, B untouched but nArc = 0, when B cannot hold them.
int f_ArcCandToBuf(canArcIdf* A, canArcAtt T, bufArcDet* B);
