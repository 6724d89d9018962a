// Component lists, areas, coverage, colours and concatenation.
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"

// ---------------------------------------------------------------- first pixels

void f_BWcocoULCA(cocoDet* S) {
    // With no components there is no first pixel to find, so nULC is 0 and the lists are not read.
    if (S->nCC == 0) {
        S->nULC = 0;
        return;
    }
    // The first entry of a label is its first pixel only while IxON and LabON are still in raster
    // order, and f_BWcocoRegIx reorders them by label.
    u_Assert(S->bIxXtrd == 0, "f_BWcocoULCA after f_BWcocoRegIx (u_CoCoSpcResetAssert?). ");
    if (bDISP >= 4) printf("f_BWcocoULCA on %3d CC, %5d ON pixels", S->nCC, S->nON);
    // One flag per component, indexed by label - 1 because labels run from 1; the first-seen test
    // relies on every flag starting at 0.
    uint8_t* seen = u_AllocArr<uint8_t>(S->nCC, "f_BWcocoULCA");
    // AreaCC is counted up from zero here, so a component's area is its number of ON pixels.
    for (int k = 0; k < S->nCC; ++k) S->AreaCC[k] = 0;
    int n = 0;
    // The lists are in raster order, so the first entry of a label is its
    // component's first pixel.
    for (int j = 0; j < S->nON; ++j) {
        const int L = S->LabON[j];
        S->AreaCC[L - 1]++;
        if (!seen[L - 1]) {
            seen[L - 1] = 1;
            S->IxULC[n++] = S->IxON[j];
        }
    }
    free(seen);
    // A count below nCC means some label in 1..nCC has no pixel in the lists; nULC still takes the
    // number found.
    if (n != S->nCC) printf("%d <> %d", n, S->nCC);
    S->nULC = n;
    if (bDISP >= 4) printf(" done\n");
}

// The same first-pixel pass as f_BWcocoULCA, without the area count and without the raster-order
// assertion.
void f_BWcocoULC(cocoDet* S) {
    if (S->nCC == 0) {
        S->nULC = 0;
        return;
    }
    if (bDISP >= 2) printf("f_BWcocoULC");
    uint8_t* seen = u_AllocArr<uint8_t>(S->nCC, "f_BWcocoULC");
    int n = 0;
    for (int j = 0; j < S->nON; ++j) {
        const int L = S->LabON[j];
        if (!seen[L - 1]) {
            seen[L - 1] = 1;
            S->IxULC[n++] = S->IxON[j];
        }
    }
    free(seen);
    if (n != S->nCC) printf("WWWWWARNING %d <> %d\n", n, S->nCC);
    S->nULC = n;
    if (bDISP >= 2) printf(" done\n");
}

// ---------------------------------------------------------------- pixel lists

namespace {

// Orders the pixel lists by label, keeping the raster order within a label
// (a stable counting sort: the same order on every system). Labels outside
// 1..nCC, which the labelling never gives, are ordered by a stable sort.
void SortByLabel(cocoDet* S) {
    const int n = S->nON, nCC = S->nCC;
    int* lab = S->LabON;
    // With no components the range test fails at once, so the stable sort below is taken.
    bool inRange = nCC > 0;
    for (int j = 0; j < n && inRange; ++j) inRange = lab[j] >= 1 && lab[j] <= nCC;
    int* ix = u_AllocArrUninit<int>(n, "f_BWcocoRegIx");
    if (inRange) {
        // There are nCC + 1 entries so that labels index start directly; the counting relies on
        // start beginning at 0.
        int* start = u_AllocArr<int>((long)nCC + 1, "f_BWcocoRegIx");
        for (int j = 0; j < n; ++j) start[lab[j]]++;  // start[l]: count of label l
        int sum = 0;
        // Turns counts into starts. Example: labels 2, 1, 2, 1 give counts 2 and 2, so label 1
        // starts at 0 and label 2 at 2.
        for (int l = 1; l <= nCC; ++l) {
            const int c = start[l];
            start[l] = sum;
            sum += c;
        }
        // Each pixel goes to the next slot of its label. In the example, pixels 1 and 3 land in
        // slots 0 and 1, and pixels 0 and 2 land in slots 2 and 3.
        for (int j = 0; j < n; ++j) ix[start[lab[j]]++] = S->IxON[j];
        // start[l] is now the end of label l's run: the labels are rewritten
        // run by run.
        int j = 0;
        for (int l = 1; l <= nCC; ++l)
            for (; j < start[l]; ++j) lab[j] = l;
        free(start);
    } else {
        sortInt* P = u_AllocArrUninit<sortInt>(n, "f_BWcocoRegIx");
        for (int j = 0; j < n; ++j) {
            P[j].val = lab[j];
            P[j].ix = j;
        }
        std::stable_sort(P, P + n, [](const sortInt& a, const sortInt& b) { return a.val < b.val; });
        for (int j = 0; j < n; ++j) {
            lab[j] = P[j].val;
            ix[j] = S->IxON[P[j].ix];
        }
        free(P);
    }
    // IxON takes the new order only after both branches have read it in its old order.
    for (int j = 0; j < n; ++j) S->IxON[j] = ix[j];
    free(ix);
}

}  // namespace

void f_BWcocoRegIx(cocoDet* S) {
    if (bDISP >= 3) printf("f_BWcocoRegIx...");
    const int n = S->nON;
    SortByLabel(S);
    // The run count from f_FindEquEdg must equal nCC; Anf is then read as the start list, so
    // component k spans Anf[k] to Anf[k+1] - 1.
    const int nRun = f_FindEquEdg(S->LabON, n, S->Anf);
    if (nRun != S->nCC) {
        // The start list first: the stop's message is its last line.
        u_BeginLine();
        DispArrIntBE(S->Anf, S->nCC + 1, 5, "\tAnf");
        u_Stop("WWWWWWarning: # of components not same %d<>%d  \n", nRun, S->nCC);
    }
    // Npix is the run length: Anf of 0, 2, 5 gives Npix 2 and 3.
    for (int k = 0; k < S->nCC; ++k) S->Npix[k] = S->Anf[k + 1] - S->Anf[k];
    // f_BWcocoULCA asserts this flag is 0, and the region lookups require it to be non-zero.
    S->bIxXtrd = 1;
    if (bDISP >= 3) printf("done.\n");
}

void u_CoCoSpcResetAssert(cocoDet* S, int n) {
    // Clears the sorted flag of n consecutive records, so f_BWcocoULCA can run on the next
    // labelling.
    for (int i = 0; i < n; ++i) S[i].bIxXtrd = 0;
}

// ---------------------------------------------------------------- areas

void f_CoCoAreaHist(cocoDet S, int* h) {
    for (int k = 0; k < S.nCC; ++k) {
        const int a = S.AreaCC[k];
        int b;
        if (a < 1) continue;
        // Areas 1 to 5 get bins 0 to 4; an area of 7 falls in bin 5, and 120 falls in bin 9.
        if (a <= 5) b = a - 1;
        else if (a < 10) b = 5;
        else if (a < 20) b = 6;
        else if (a < 50) b = 7;
        else if (a < 100) b = 8;
        else b = 9;
        h[b]++;
    }
}

void f_CoCoAreaEv(cocoDet* S) {
    if (bDISP >= 5) printf("f_CoCoAreaEv\t[%4d CC, %5d ON]\n", S->nCC, S->nON);
    const int nCC = S->nCC;
    sortInt* P = u_AllocArr<sortInt>(nCC, "f_CoCoAreaEv");
    i_SortInt(S->AreaCC, nCC, P);
    qsort(P, (size_t)nCC, sizeof(sortInt), f_SortcDesI);
    for (int r = 0; r < nCC; ++r) S->OrdArea[r] = P[r].ix;

    static const float kFrac[5] = {0.66f, 0.75f, 0.85f, 0.9f, 0.95f};
    int t[5];
    for (int k = 0; k < 5; ++k) {
        S->IxInc[k] = -1;
        // The thresholds are truncated: for nON = 1000 they are 660, 750, 850, 900 and 950.
        t[k] = (int)((float)S->nON * kFrac[k]);
    }
    int sum = 0, k = 0;
    for (int r = 0; r < nCC; ++r) {
        sum += P[r].val;
        while (k <= 4 && sum > t[k]) S->IxInc[k++] = r;
    }
    free(P);
    S->lenArr = k - 1;
    // No fraction reached (no components): there is no rank to count from.
    S->nCover = k > 0 ? S->IxInc[k - 1] + 1 : 0;
    if (bDISP >= 5) {
        DispArrInt(S->IxInc, k, "\t Coverage: IxInc");
        printf("\t lenArr = %d\n", S->lenArr);
    }
}

// ---------------------------------------------------------------- colours

namespace {

// Mean colours of the components into out (3 bytes each). Sums in 64 bits: a
// component of more than 8.4 million pixels overflows 32.
void MeanColours(const uint8_t* img, const cocoDet& S, uint8_t* out, const char* warn) {
    for (int k = 0; k < S.nCC; ++k) {
        const float n = (float)(S.Anf[k + 1] - S.Anf[k]);
        // An empty run stops the loop, so that component and all after it keep their old bytes.
        if (n < 1) {
            printf(warn, k, (int)n);
            break;
        }
        long long sum[3] = {0, 0, 0};
        for (int j = S.Anf[k]; j < S.Anf[k + 1]; ++j) {
            const size_t p = (size_t)S.IxON[j] * 3;
            sum[0] += img[p];
            sum[1] += img[p + 1];
            sum[2] += img[p + 2];
        }
        // Rounded to the nearest value, halves away from zero: sums 10, 20, 30 over 4 pixels give
        // 3, 5, 8.
        for (int c = 0; c < 3; ++c) out[3 * k + c] = (uint8_t)lroundf((float)sum[c] / n);
    }
}

}  // namespace

void f_CoCoCrm(const uint8_t* img, cocoDet* S) {
    if (bDISP >= 3) printf("f_CoCoCrm on %5d CCs", S->nCC);
    // An Anf[0] of -1 means the start list was never set, so the runs cannot be read.
    if (S->Anf[0] == -1) u_Stop("[RegCoCo-f_CoCoCrm] Anf not set\n");
    u_Check(S->nBytPerCC >= 3, "f_CoCoCrm: nBytPerCC %d below 3, no room for the colours\n",
            S->nBytPerCC);
    MeanColours(img, *S, S->BytCC,
                "f_CoCoCrm WWWWWwarning: region %d with less than 1 pixel! (%d)\n");
    if (bDISP >= 3) printf(".\n");
}

void f_CoCoCrm_(const uint8_t* img, cocoDet S, uint8_t* out) {
    if (bDISP >= 3) printf("f_CoCoCrm on %d CCs", S.nCC);
    if (S.Anf[0] == -1) u_Stop("[RegCoCo-f_CoCoCrm_] Anf not set\n");
    MeanColours(img, S, out, "warning: region %d with less than 1 pixel! (%d)\n");
    if (bDISP >= 3) printf(".\n");
}

// ---------------------------------------------------------------- concatenation

void u_CoCoCat(cocoDet A, cocoDet* B) {
    if (bDISP >= 2) printf("u_CoCoCat %3d (%5d) > %4d (%6d)", A.nCC, A.nON, B->nCC, B->nON);
    // Both capacity checks come before any write into B.
    if ((long)B->nON + A.nON > B->nAll) DispAllocEx("u_CoCoCat", B->nON + A.nON, B->nAll);
    if ((long)B->nCC + A.nCC > u_CoCoCapCC(*B))
        DispAllocEx("u_CoCoCat", B->nCC + A.nCC, u_CoCoCapCC(*B));
    // A's pixels go after B's in A's own order, so A must already be sorted by component for its
    // Npix to mark its runs.
    for (int j = 0; j < A.nON; ++j) B->IxON[B->nON + j] = A.IxON[j];
    int run = B->nON;
    for (int i = 0; i < A.nCC; ++i) {
        // Example: with B at 10 pixels and 2 components and A's Npix of 3 and 4, Anf[2..4] become
        // 10, 13, 17.
        B->Anf[B->nCC + i] = run;
        B->Npix[B->nCC + i] = A.Npix[i];
        run += A.Npix[i];
    }
    B->Anf[B->nCC + A.nCC] = run;
    B->nON += A.nON;
    B->nCC += A.nCC;
    if (bDISP >= 2) printf("> %4d (%6d)\n", B->nCC, B->nON);
}
