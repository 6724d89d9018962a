/*
 * Measures how close a shape's segments of one kind come to one another, once for arcs and once
 * for straights. f_ShpAutoSeg calls u_Close for each kind with at least two segments. u_Close
 * writes per-segment proximities and nearest-partner indices into W's work columns, sums the close
 * segments and keeps their index pairs in WkSq[0] and WkSq[1]. It then sorts the pairs and groups
 * them by equal first member; for arcs it also scores each close pair as opposed or aligned from
 * the partners' direction difference. Fields of A for a kind with fewer than two segments, or with
 * no close segment, are left as the caller set them.
 */
#include "D_SHAPE/Abst/Proc/ShpAuto.h"

#include <cstdio>

#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "IMGPROC/Proc/PtSpacing.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

namespace {

// Accumulator for one u_Close call; f_ShpAutoSeg builds a fresh one per kind, so arc and straight
// counts never mix.
struct closeSet {
    float sum = 0;   // summed proximity of the close segments
    int nClose = 0;  // close segments
    int nPair = 0;   // unique pairs
    int nGrp = 0;    // groups (distinct lower members)
};

// Proximities of the n segments of B (into W's work columns), the mean
// proximity, and the close segments with their unique pairs. dir, when given,
// are the segment directions whose angle classes each close pair as opposed
// or aligned.
float u_Close(const wkbSHPaly& W, const bufShpSegTyp& B, int n, float thr, const float* dir,
              closeSet* C, shpAuto* A) {
    // X points into W's work buffers, so f_ShpProxSegFull's proximities and partner indices land
    // there even though W is passed const.
    spcngProx X;
    X.Prx = W.WkF[2];
    X.Ix = W.WkI[2];
    f_ProxSegFull(B.R, B.C, B.Len, n, &X);
    const float men = f_MeanF(X.Prx, n);
    int* P1 = W.WkSq[0];
    int* P2 = W.WkSq[1];
    float sumOpp = 0, sumAlg = 0;
    int nOpp = 0, nAlg = 0;
    for (int i = 0; i < n; ++i) {
        // The negated comparison also skips a NaN proximity, not only values at or below thr.
        if (!(X.Prx[i] > thr)) continue;
        C->sum += X.Prx[i];
        C->nClose++;
        const int ixn = X.Ix[i];
        // The nearest partner must be another segment; a self-pair would make the pair bookkeeping
        // below meaningless.
        u_Assert(ixn != i, "ixn!=i");
        f_IxPairApndUnq(P1, P2, &C->nPair, i, ixn);
        if (dir) {
            const float g = f_AngDiffDir(dir[i], dir[ixn]);
            // Opposed pairs map the excess over a right angle to [0,1]: g = 2.0 gives (2.0 -
            // 1.5708) / 1.58 ≈ 0.27; an aligned g = 0.5 gives 1 - 0.5 / 1.58 ≈ 0.68.
            if (g > 1.5707964f) {
                sumOpp += (g - 1.5707964f) / 1.58f;
                nOpp++;
            } else {
                sumAlg += 1 - g / 1.58f;
                nAlg++;
            }
        }
    }
    if (C->nClose > 0) {
        const int cUnq = f_SortPairs(P1, P2, C->nPair);
        // Sorting must not merge any pair, so the appended pairs have to be distinct already.
        u_Assert(cUnq == C->nPair, "cUnq==cPrxU");
        int* starts = W.WkI[3];
        // starts receives the offset of each group plus an end offset, since the loop reads
        // starts[g + 1]; WkI[3] needs nGrp + 1 entries.
        C->nGrp = f_FindEquEdg(P1, cUnq, starts);
        for (int g = 0; g < C->nGrp; ++g) {
            const int nMem = starts[g + 1] - starts[g];
            // Only groups with more than 22 members are printed, as a diagnostic.
            if (nMem <= 22) continue;
            for (int m = starts[g]; m < starts[g + 1]; ++m)
                printf("%s ix1/ixn (nMem %d):  %3d %3d\n", dir ? "arc" : "str", nMem, P1[m],
                       P2[m]);
        }
        if (dir) {
            // Etg and Gri are written only when their pair count is positive; the counts
            // themselves are written even when zero.
            if (nOpp > 0) A->Etg = sumOpp / (float)nOpp;
            if (nAlg > 0) A->Gri = sumAlg / (float)nAlg;
            A->nOppArc = (int16_t)nOpp;
            A->nAlgArc = (int16_t)nAlg;
        }
    }
    return men;
}

}  // namespace

void f_ShpAutoSeg(wkbSHPaly W, shpAuto* A, prmShpAuto P) {
    const float a = P.thrArc, b = P.thrStr;
    if (W.nsArc >= 2) {
        closeSet C;
        // Arc directions of this shape start at offset bgArc in the shared direction column.
        const float men = u_Close(W, W.Arc, W.nsArc, a, W.DirArc + W.bgArc, &C, A);
        // Sparseness is the complement of the mean proximity: a mean of 0.3 gives 0.7.
        A->SprA = 1 - men;
        if (C.nClose > 0) {
            // Mean proximity of the close arcs, rescaled from (a, 1] to (0, 1]: a = 0.6 and mean
            // 0.8 give (0.8 - 0.6) / 0.4 = 0.5.
            A->Xng = (C.sum / (float)C.nClose - a) / (1 - a);
            A->nGrpArc = (int16_t)C.nGrp;
        }
    }
    if (W.nsStr >= 2) {
        closeSet C;
        const float men = u_Close(W, W.Str, W.nsStr, b, nullptr, &C, A);
        A->SprS = 1 - men;
        if (C.nClose > 0) {
            A->Rbns = (C.sum / (float)C.nClose - b) / (1 - b);
            A->nGrpStr = (int16_t)C.nGrp;
        }
    }
    // Ort is reset here on every call.
    A->Ort = 0;
}
