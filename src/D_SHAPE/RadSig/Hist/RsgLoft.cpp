/*
 * Counts the small-boundary codes of radial signatures into per-level histograms, sums those over
 * the levels, writes and reads the summed histogram as a count-prefixed record, and prints
 * histograms in grouped columns. z_FetCodPyrRsg fills the code view C that f_LoftHistPyr reads. C
 * stores pointers into S rather than copies, so S must stay alive while C is in use. f_LoftHistPyr
 * then fills H level by level, and f_LoftHistPyrSum folds those levels into a single histogram T.
 */
#include "D_SHAPE/RadSig/Hist/RsgLoft.h"

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Only the first nLev entries of C are set; entries at and above nLev keep what C held before.
void z_FetCodPyrRsg(spcRSG* S, int nLev, stuLoftCodePyr* C) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "z_FetCodPyrRsg: nLev %d outside 0..%d\n", nLev, NLEVS);
    for (int l = 0; l < nLev; l++) {
        C->codL[l] = S->ARsg[l].cod;
        C->nCod[l] = S->ARsg[l].nRsg;
    }
}

void f_LoftHist(const uint8_t* code, int n, int* count) {
    for (int i = 0; i < n; i++) count[code[i]] += 1;
}

void f_LoftHistPyr(stuLoftCodePyr C, int nLev, histLoftPyr* H) {
    const int B = H->nBin;
    // A zero B passes this test and leaves every level untouched, whereas f_LoftHistPyrSum refuses
    // zero.
    if (B < 0) u_Stop("f_LoftHistPyr: nBin=%d. forget to assign?", B);
    // Level l receives the first B counts; the level arrays hold nAllBin counts
    // on nAllLev levels.
    u_Check(B <= H->nAllBin && nLev >= 0 && nLev <= H->nAllLev,
            "f_LoftHistPyr: nBin %d (allocated %d), nLev %d (allocated %d)\n", B, H->nAllBin, nLev,
            H->nAllLev);
    if (bDISP > 0) printf("f_LoftHistPyr [nBin %d, nLev %d]\n", B, nLev);
    // The work histogram has a bin for every code 0..36, whatever B is.
    const int nWork = B > RSGNLOFT ? B : RSGNLOFT;
    std::vector<int> work((size_t)nWork);
    for (int l = 0; l < nLev; l++) {
        // The work histogram is cleared for each level because f_LoftHist only adds to it.
        std::fill(work.begin(), work.end(), 0);
        // Each code is checked against nWork before counting, because f_LoftHist indexes work by
        // code with no bound of its own.
        for (int i = 0; i < C.nCod[l]; i++)
            u_Check(C.codL[l][i] < nWork, "f_LoftHistPyr: code %d at level %d outside 0..%d\n",
                    C.codL[l][i], l, nWork - 1);
        f_LoftHist(C.codL[l], C.nCod[l], work.data());
        // Only the first B counts reach the level, so codes at or above B vanish from H.
        for (int b = 0; b < B; b++) H->Bin[l][b] = work[(size_t)b];
    }
    if (bDISP > 0) printf(".\n");
}

void f_LoftHistPyrSum(histLoftPyr H, int nLev, histLoft* T) {
    const int B = H.nBin;
    if (B < 1) u_Stop("f_LoftHistPyrSum: nBin=%d. forget to assign?", B);
    u_Check(B <= H.nAllBin && B <= T->nBin && nLev >= 0 && nLev <= H.nAllLev,
            "f_LoftHistPyrSum: nBin %d (allocated %d, sum %d), nLev %d (allocated %d)\n", B,
            H.nAllBin, T->nBin, nLev, H.nAllLev);
    if (bDISP > 0) printf("f_LoftHistPyrSum [nBin %d, nLev %d]\n", B, nLev);
    for (int b = 0; b < B; b++) {
        int s = 0;
        // With nLev 0, every one of the first B bins of T becomes 0.
        for (int l = 0; l < nLev; l++) s += H.Bin[l][b];
        T->Bin[b] = s;
    }
    if (bDISP > 0) printf(".\n");
}

void w_LoftHist(histLoft H, int n, FILE* f) {
    const char* src = "w_LoftHist";
    // An n below H.nBin writes only a prefix of the counts.
    u_Check(n >= 0 && n <= H.nBin, "w_LoftHist: n %d outside 0..%d\n", n, H.nBin);
    w_I32(f, src, n);
    w_Raw(f, src, H.Bin, sizeof(int), (size_t)n);
}

void r_LoftHist(FILE* f, int* n, histLoft* H) {
    const char* src = "r_LoftHist";
    // k is the stored count, bounded by H->nBin, so the raw read fits in H->Bin.
    int k = r_Count(f, src, H->nBin);
    r_Raw(f, src, H->Bin, sizeof(int), (size_t)k);
    *n = k;
}

namespace {

void PrintBins(const int* b, int nBin, int from) {
    // The columns fall into groups from..5, 6..10 and 11 onward, and each group stops at nBin.
    for (int i = from; i <= 5 && i < nBin; i++) printf("%3d ", b[i]);
    printf(",");
    for (int i = 6; i <= 10 && i < nBin; i++) printf("%2d ", b[i]);
    printf(", ");
    for (int i = 11; i < nBin; i++) printf("%2d ", b[i]);
    printf("\n");
}

}  // namespace

void DispLoftHistIxBalk(int nBin) {
    printf("       not  sin ");
    for (int i = 2; i <= 5; i++) printf("%3d ", i);
    printf(" ,");
    for (int i = 6; i <= 10; i++) printf("%2d ", i);
    printf(",");
    for (int i = 11; i < nBin; i++) printf(" %2d", i);
    printf("\n");
}

void DispLoftHist(histLoft H) {
    printf("      %3d %3d ", H.Bin[0], H.Bin[1]);
    PrintBins(H.Bin, H.nBin, 2);
}

void DispLoftHistVrt(histLoft H) {
    printf("unclassif     %3d\n", H.Bin[0]);
    printf("Pix=1 [1]     %3d\n", H.Bin[1]);
    printf("Pix=2 [2-5 ]  ");
    for (int i = 2; i <= 5; i++) printf("%4d ", H.Bin[i]);
    printf("\n");
    printf("Pix=3 [6-13]  ");
    for (int i = 6; i <= 13; i++) printf("%4d ", H.Bin[i]);
    printf("\n");
    printf("Pix=4 [14-]   ");
    for (int i = 14; i < H.nBin; i++) printf("%4d ", H.Bin[i]);
    printf("\n");
}

void DispLoftHistPyr(histLoftPyr H, const char* label) {
    printf("LoftHistPyr %s [%d %d]\n", label, H.nLev, H.nBin);
    DispLoftHistIxBalk(H.nBin);
    for (int l = 0; l < H.nLev; l++) {
        // Each level row shows bins 0 and 1 first, then the grouped bins from 2.
        printf("lev %d:%5d %4d ", l, H.Bin[l][0], H.Bin[l][1]);
        PrintBins(H.Bin[l], H.nBin, 2);
    }
}
