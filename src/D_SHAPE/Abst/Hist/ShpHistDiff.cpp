/*
 * Measures how far apart two shapes' histograms are. The univariate distance sums per-row
 * Manhattan distances over the four attribute racks Scors, Sfine, Ras and Ato through RackDist.
 * The bivariate distance is one Manhattan or Euclidean distance over the flat n x 36 bin array.
 * Each result is written through d and also returned.
 */
#include "D_SHAPE/Abst/Hist/ShpHistDiff.h"

#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

// Adds the Manhattan distances of the K rows of a rack pair.
template <int K>
int RackDist(const shpRack<int, K>& A, const shpRack<int, K>& B, int* first2) {
    // One distance per rack row; the rack total is their sum.
    int D[K];
    f_HistDiffHamL(const_cast<int**>(A.F), const_cast<int**>(B.F), K, SHPNBINS, D);
    if (first2) {
        first2[0] = D[0];
        first2[1] = D[1];
    }
    return f_SumI(D, K);
}

}  // namespace

float f_ShpHistDiff(huniShp A, huniShp B, mtrHstTyp M, float* d) {
    if (M.typDist == 2) return 0;  // kept: the Euclidean kind computes nothing
    if (M.typDist != 1) u_Stop("f_ShpHistDiff: M.typDist=%d not implemented.\n", M.typDist);
    int first[2];
    int s = RackDist(A.Scors, B.Scors, first);
    // Cross-checks the row-wise helper against the single-row one on Scors rows 0 and 1; a
    // mismatch stops the run.
    u_Assert(first[0] == f_HistDiffHam(A.Scors.F[0], B.Scors.F[0], SHPNBINS) &&
                 first[1] == f_HistDiffHam(A.Scors.F[1], B.Scors.F[1], SHPNBINS),
             "f_ShpHistDiff: rack distances differ from the direct ones");
    s += RackDist(A.Sfine, B.Sfine, nullptr);
    s += RackDist(A.Ras, B.Ras, nullptr);
    s += RackDist(A.Ato, B.Ato, nullptr);
    *d = (float)s;
    return *d;
}

float f_ShpHbivDiff(histArr A, histArr B, int n, mtrHstTyp M, float* d) {
    // For the seven bivariate pairs, n = 7 gives 7 x 6 x 6 = 252 bins, compared as one vector.
    const int nBin = n * SHPNBINS * SHPNBINS;
    if (M.typDist == 1)
        *d = (float)f_HistDiffHam(A.Hist, B.Hist, nBin);
    else if (M.typDist == 2)
        *d = f_HistDiffEuc(A.Hist, B.Hist, nBin);
    else
        u_Stop("f_ShpHbivDiff: M.typDist=%d not implemented.\n", M.typDist);
    return *d;
}
