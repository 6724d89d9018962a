/*
 * Partitions one closed curve, in the bow or the amplitude space, as a fixed sequence: window
 * sizes and padding, spectrum, straight candidates, an optional consistency pass, ring peaks, arc
 * candidates and their ratings. Each step reads what the step before left in the shared scratch
 * crvSpace and in the workbench. A step that runs out of list or buffer room clears both candidate
 * counts through endPartition and ends the run. The circularity measure reads a finished spectrum
 * on its own.
 */
#include "B_CURVE/Partit/Proc/Func/CvpClosed.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Partit/Proc/Func/GerDetx.h"

namespace {

// Both counts at 0 is how a caller sees a curve that gave no candidates; the other workbench
// fields keep whatever the run had already written.
void endPartition(wkbCVP* W) {
    W->Arc.nArc = 0;
    W->Str.nStr = 0;
}

void partition(crvAbsh crv, crvSpace* S, wkbCVP* W, canArcIdf* A, prmCrvSpcWin PW, prmCvpIdf PI,
               bool amp) {
    const char* name = amp ? "f_CvpClsdAmp" : "f_CvpClosed";
    int n = crv.nPx;
    u_Check(n > 0, "%s: curve without pixels (%d).", name, n);
    // Padding is a quarter of the curve plus one on each side: n = 100 gives p = 26 and a padded
    // length N = 152.
    int p = n / 4 + 1;
    int N = n + 2 * p;
    if (bDISP > 3) {
        if (amp)
            printf("f_CvpClsdAmp %4d orig -> %4d padded\n", n, N);
        else
            printf("\nf_CvpClosed %4d orig -> %4d padded\n", n, N);
    }
    // A padded curve longer than the fixed rows of crvSpace is not partitioned; this exit returns
    // before W->nPx and the window description are written.
    if (N > CVPPIX) {
        endPartition(W);
        if (bDISP > 3) printf("\t skipped long curve (pixels %d > CVPPIX %d).\n", N, (int)CVPPIX);
        return;
    }
    W->nPx = n;
    u_Assert(PW.lrgstAbs > 0, "i_CVPszM vergessen?");
    dimCrvSpace& D = W->Dim;
    i_BowWinSize(n, PW, &D);
    // i_BowWinSize does not set nPad, so it is written here before the padding, the spectrum and
    // the straight detection read it.
    D.nPad = p;
    W->nWin = (uint8_t)D.nWin;
    if (D.nWin == CVPWIN) printf("WWWWWWWWW  nWin==CVPWIN");
    // Every window reads h pixels to either side of the curve; the padding
    // must cover that, or the bow would come from outside the padded curve.
    int hMx = (D.szW[D.nWin - 1] - 1) / 2;
    u_Check(hMx <= p, "%s: window %d reaches past the padding %d (window fractions too large).",
            name, D.szW[D.nWin - 1], p);

    i_BowCrvPad(crv, p, S->Rpad, S->Cpad);
    // lab is prepared over the n unpadded rows before f_GerDetc and f_BowPeaks write their labels
    // into it.
    i_BowLabSpace(S->lab, D.nWin, n);
    crvSpektra& K = W->Spk;
    if (amp)
        f_AmpSpaceSpek(S->Rpad, S->Cpad, D, S->bow, &K);
    else
        f_BowSpaceSpek(S->Rpad, S->Cpad, D, S->bow, &K);
    if (bDISP > 3) {
        DispArrFlt(K.Fbow, D.nWin, "Fbow   ");
        DispArrFlt(K.BwMax, D.nWin, "BwMax  ");
        DispArrInt(K.LocStr, D.nWin, "LocStr ");
    }
    if (bDISP > 6) DispMxFltLim(&S->bow[0][0], n, CVPWIN, 20, "``````  BOW SPACE, dens partial:");

    // f_GerSpace fills Fger, and no later step reads it. f_GerDetc takes Fger without reading it;
    // it labels the straight centres in lab and uses winStr and srtStr as its scratch.
    f_GerSpace(S->bow, S->lab, D, PI, &W->Str, K.Fger);
    if (!f_GerDetc(S->bow, S->lab, D, PI, &W->Str, K.Fger, S->winStr, S->srtStr)) {
        endPartition(W);
        return;
    }
    // The consistency pass runs only when the parameters ask for it and there are at least three
    // windows.
    if (PI.bConsist && D.nWin != 1 && D.nWin != 2) f_BowConsistency(S->bow, D.nWin, n);

    if (!f_BowPeaks(S->bow, S->lab, S->peak, D.nWin, n, W->NmPek)) {
        endPartition(W);
        return;
    }
    // The peak total over all windows sets how many peaks the candidate record may take.
    int ntPek = 0;
    for (int w = 0; w < D.nWin; w++) ntPek += W->NmPek[w];
    if (bDISP > 4) {
        printf("\t ntPek %4d:  ", ntPek);
        DispArrInt(W->NmPek, D.nWin, "NmPek  ");
    }
    if (bDISP > 5) {
        for (int w = 0; w < D.nWin; w++) {
            printf("w=%d: ", w);
            for (int i = 0; i < W->NmPek[w]; i++) printf("%d ", S->peak[w][i]);
            printf("\n");
        }
    }

    // The total is capped at CVPBOWPEK, the size of the record's lists.
    A->nAll = ntPek < CVPBOWPEK ? ntPek : CVPBOWPEK;
    f_ArcCandIdf(S->bow, S->peak, S->lab, D, W->NmPek, PI, A);
    if (bDISP > 3) printf("#arcCan %d\n", A->nArc);

    // T is sized to the arc candidates found. It is freed before the result is checked, so it is
    // released on both paths.
    canArcAtt T;
    m_ArcCandAtt(&T, A->nArc);
    f_ArcCandAsp(S->bow, A, &T, n);
    int ok = f_ArcCandToBuf(A, T, &W->Arc);
    d_ArcCandAtt(T);
    if (!ok) {
        endPartition(W);
        return;
    }
    if (bDISP > 6) DispBowSpace(S->bow, S->lab, D);
}

}  // namespace

void f_CvpClosed(crvAbsh crv, crvSpace* S, wkbCVP* W, canArcIdf* A, prmCrvSpcWin PW,
                 prmCvpIdf PI) {
    partition(crv, S, W, A, PW, PI, false);
}

void f_CvpClsdAmp(crvAbsh crv, crvSpace* S, wkbCVP* W, canArcIdf* A, prmCrvSpcWin PW,
                  prmCvpIdf PI) {
    partition(crv, S, W, A, PW, PI, true);
}

float f_CvpCircularity(dimCrvSpace D, crvSpektra K) {
    int nWin = D.nWin;
    const float* F = K.Fbow;
    // With one or two windows a threshold test decides. One window needs Fbow above 0.9. Two
    // windows also need the second above 0.99 and return their mean.
    if (nWin == 1) return (double)F[0] > 0.9 ? F[0] : 0;
    if (nWin == 2) return ((double)F[0] > 0.9 && (double)F[1] > 0.99) ? (F[0] + F[1]) / 2 : 0;
    // With more windows the largest must exceed 0.99 but is not summed. Only the first window and
    // the middle windows above 0.85 are summed, and the divisor stays nWin: F = {0.8, 0.9, 0.7,
    // 1.0} gives (0.8 + 0.9) / 4 = 0.425.
    if (nWin < 1 || nWin > CVPWIN || !((double)F[nWin - 1] > 0.99)) return 0;
    float sum = F[0];
    for (int w = 1; w <= nWin - 2; w++)
        if ((double)F[w] > 0.85) sum += F[w];
    return sum / (float)nWin;
}
