/*
 * Summarises, labels, copies, counts and prints the ridge, river and edge contours of one level.
 * Each label-map builder first sets every cell to -1, so that putLabel can tell free (negative)
 * cells from taken ones. It then paints ridges, rivers and edges in that order, each type's labels
 * offset by the earlier types' row counts. A later label never replaces one already placed; it
 * moves to a free neighbour or is dropped. The histogram printer fills its bins through
 * f_CntHistNpxDty and reports the fullest bin.
 */
#include "A_CONT/Util/CntUtil.h"

#include <cstdio>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// ---- statistics ----
static float maxF(float a, float b) { return a > b ? a : b; }

// The ridge and river sums leave edges out, while mxLen and mxCnt take all three types; mxLenRR is
// set first so mxLen can reuse it.
void f_CntStats1Lev(zegRRE Z, cntStats* S) {
    S->sumMenCtr = Z.Rdg->menCtr + Z.Riv->menCtr;
    S->sumMnwCtr = Z.Rdg->mnwCtr + Z.Riv->mnwCtr;
    S->mxLenRR = maxF(Z.Rdg->mxLen, Z.Riv->mxLen);
    S->mxLen = maxF(S->mxLenRR, Z.Edg->mxLen);
    int mx = Z.Rdg->nCnt;
    if (Z.Riv->nCnt > mx) mx = Z.Riv->nCnt;
    if (Z.Edg->nCnt > mx) mx = Z.Edg->nCnt;
    S->mxCnt = mx;
}

// ---- label matrices ----
// Writes lab at the first free cell of: (r, c), above, below, right, left.
static void putLabel(int* map, const int szM[2], int r, int c, int lab) {
    static const int dr[5] = {0, -1, 1, 0, 0};
    static const int dc[5] = {0, 0, 0, 1, -1};
    // When none of the in-map cells among the five is negative, the label is not written anywhere,
    // and nothing reports it.
    for (int k = 0; k < 5; k++) {
        const int rr = r + dr[k], cc = c + dc[k];
        if (rr < 0 || rr >= szM[0] || cc < 0 || cc >= szM[1]) continue;
        int* cell = &map[(long)szM[1] * rr + cc];
        // Only negative cells count as free, so a label 0 or any label already placed is kept.
        if (*cell < 0) {
            *cell = lab;
            return;
        }
    }
}

void u_CntLabMx(attCnt A, const int szM[2], int label0, int* map, int mode, float lenThr) {
    int lab = label0;
    for (int i = 0; i < A.nCnt; i++) {
        if (A.VbyCtr.low > A.Ctr[i]) continue;
        if (mode > 0 && A.Len[i] > lenThr) continue;
        if (mode < 0 && A.Len[i] < lenThr) continue;
        // P3 holds each middle pixel as a (row, column) pair at 2i and 2i+1, and the casts
        // truncate. Example: label0 5 and three rows with the second rejected gives label 5 at row
        // 0 and label 6 at row 2.
        putLabel(map, szM, (int)A.Pts.P3[2 * i], (int)A.Pts.P3[2 * i + 1], lab);
        lab++;
    }
}

void u_CntLabMxEnp(attCnt A, const int szM[2], int label0, int* map) {
    for (int i = 0; i < A.nCnt; i++) {
        // Both end points carry the same label, so when the last pixel lies on the first's cell,
        // the second call moves to a free neighbour.
        putLabel(map, szM, (int)A.Pts.P1[2 * i], (int)A.Pts.P1[2 * i + 1], label0 + i);
        putLabel(map, szM, (int)A.Pts.P2[2 * i], (int)A.Pts.P2[2 * i + 1], label0 + i);
    }
}

static void clearMap(int* map, const int szLev[2]) {
    const long n = (long)szLev[0] * szLev[1];
    for (long i = 0; i < n; i++) map[i] = -1;
}

void u_CNTMyMip(zegRRE Z, const int szLev[2], int* map, int mode, float lenThr) {
    clearMap(map, szLev);
    // Offsets use each earlier type's full nCnt, not the rows kept: with 4 ridges and 3 rivers,
    // rivers start at label 4 and edges at 7, even if some ridges were skipped.
    u_CntLabMx(*Z.Rdg, szLev, 0, map, mode, lenThr);
    u_CntLabMx(*Z.Riv, szLev, Z.Rdg->nCnt, map, mode, lenThr);
    u_CntLabMx(*Z.Edg, szLev, Z.Rdg->nCnt + Z.Riv->nCnt, map, mode, lenThr);
}

void u_CNTMyEnp(zegRRE Z, const int szLev[2], int* map) {
    clearMap(map, szLev);
    u_CntLabMxEnp(*Z.Rdg, szLev, 0, map);
    u_CntLabMxEnp(*Z.Riv, szLev, Z.Rdg->nCnt, map);
    u_CntLabMxEnp(*Z.Edg, szLev, Z.Rdg->nCnt + Z.Riv->nCnt, map);
}

void u_CNTMyCrv(const crvRRE1lv& C, int* map) {
    clearMap(map, C.szLev);
    // Curve labels are offset the same way: with 2 ridge curves, the first river curve gets label
    // 2.
    u_CrvLabMx(C.CrvRdg.Ix, C.CrvRdg.Npx, C.CrvRdg.nCrv, 0, map);
    u_CrvLabMx(C.CrvRiv.Ix, C.CrvRiv.Npx, C.CrvRiv.nCrv, C.CrvRdg.nCrv, map);
    u_CrvLabMx(C.CrvEdg.Ix, C.CrvEdg.Npx, C.CrvEdg.nCrv, C.CrvRdg.nCrv + C.CrvRiv.nCrv, map);
}

// ---- copying ----
void u_CntCpy(attCnt src, attCnt* dst) {
    // The assert ties the copy size to dst's capacity; a negative nCnt copies zero bytes.
    u_Assert(src.nCnt == dst->nAll, "nCnt==D->nAll");
    const int n = src.nCnt;
    const size_t nb = (size_t)(n > 0 ? n : 0) * sizeof(float);
    memcpy(dst->Les, src.Les, nb);
    memcpy(dst->Str, src.Str, nb);
    memcpy(dst->Ori, src.Ori, nb);
    memcpy(dst->Pos.V, src.Pos.V, nb);
    memcpy(dst->Pos.H, src.Pos.H, nb);
    memcpy(dst->RGB.R, src.RGB.R, nb);
    memcpy(dst->RGB.G, src.RGB.G, nb);
    memcpy(dst->RGB.B, src.RGB.B, nb);
    memcpy(dst->Ctr, src.Ctr, nb);
    dst->nCnt = n;
    // nPos follows nCnt, matching the position count stored in the contour record.
    dst->Pos.nPos = n;
}

// ---- pixel-count histograms ----
void f_CntHistNpxDty(const int* npx, int n, int hist[CNTNPXBIN]) {
    for (int b = 0; b < CNTNPXBIN; b++) hist[b] = 0;
    for (int i = 0; i < n; i++) {
        if (npx[i] < 0) continue;  // no chain has a negative count; never index with one
        // Example: a chain of 7 pixels goes to bin 7 and one of 35 to bin 21; bin 0 counts empty
        // chains.
        hist[npx[i] > 20 ? 21 : npx[i]]++;
    }
}

int f_CntHistNpx(const int* npx, int n) {
    int hist[CNTNPXBIN];
    f_CntHistNpxDty(npx, n, hist);
    DispArrInt(hist + 1, 20, "HstNpx ");
    // The search starts at bin 1, so bin 0 never wins, and the strict comparison keeps the lower
    // bin on a tie.
    int ixMx = 1;
    for (int b = 2; b < CNTNPXBIN; b++)
        if (hist[b] > hist[ixMx]) ixMx = b;
    printf("max at ix=%d (v=%d)", ixMx, hist[ixMx]);
    return hist[ixMx];
}

void f_CNThistLoft(zegRRE, histLoft*) {}

// ---- printers ----
void DispCntAttMmm(const attCnt& A, int bPos) {
    DispArFmmm(A.Les, A.nCnt, "Les ");
    DispArFmmm(A.Str, A.nCnt, "Str ");
    DispArFmmm(A.Ori, A.nCnt, "Ori ");
    DispArFmmm(A.RGB.R, A.nCnt, "Red ");
    DispArFmmm(A.RGB.B, A.nCnt, "Blu ");
    if (!bPos) return;
    DispArFmmm(A.Pos.V, A.nCnt, "PosV");
    DispArFmmm(A.Pos.H, A.nCnt, "PosH");
}

void DispCntPosMmm(const attCnt& A, int which) {
    if (which == 30)
        DispArFmmm(A.Pos.V, A.nCnt, "PosV ");
    else if (which == 31)
        DispArFmmm(A.Pos.H, A.nCnt, "PosH ");
    else
        u_Stop("not impl. %d\n", which);
}

void DispCntPyrMmm(const attCnt* levels, int nLev, int bPos, const char* label) {
    printf("Pyr %s [nLev %d]\n", label, nLev);
    // Levels past NLEVS are not printed, even when nLev is larger.
    for (int l = 0; l < nLev && l < NLEVS; l++) {
        printf("lev=%d\t", l);
        DispCntAttMmm(levels[l], bPos);
    }
}

void DispCntPrmDetXtr(prmCntDet D, prmCntXtr X, const char*) {
    printf("PrmCntDetXtr");
    printf("\tminCtr %1.2f\n", D.minCtr);
    printf("\tminNpx %d\n", X.minNpx);
}
