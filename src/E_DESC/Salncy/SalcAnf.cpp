/*
 * Builds and frees the saliency records, joins blob and shape boxes into one ensemble, and reduces
 * that ensemble to local boxes. The reduction orders boxes by coverage, then keeps each box unless
 * it overlaps an already kept one too much. The reduction reads what f_SalcCatBbxToEns wrote
 * (nBox, Cvg, Att2, Typ) and writes kept indices into Loc. The ensemble and saliency writers put
 * fixed sections in a fixed order, and r_BbxEns reads the ensemble back in that same order.
 */
#include "E_DESC/Salncy/SalcAnf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "A_CONT/Itgr/Blob/BlobIO.h"
#include "A_CONT/Itgr/Util/CntTxtIO.h"
#include "E_DESC/UtilIO/DescSalIO.h"
#include "IMGPROC/BoundBox/BboxIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// ---------------------------------------------------------------- allocate and free

void m_SalcBbxEns(salcBbxEns* E, int n) {
    // Every array gets n slots; nAll keeps that capacity for the bound checks of joining,
    // reduction and reading.
    const char* src = "m_SalcBbxEns";
    m_BboxL(&E->Box, n);
    m_IxsArr(&E->Loc, n);
    m_IxsArr(&E->Glb, n);
    E->Cvg = u_AllocArr<float>(n, src);
    E->Att2 = u_AllocArr<float>(n, src);
    E->Typ = u_AllocArr<uint8_t>(n, src);
    E->Bord = u_AllocArr<uint8_t>(n, src);
    E->nAll = n;
}

// The record is taken by value and freed in reverse order of allocation; the caller's copy still
// holds the old pointers and must not be used again.
void d_SalcBbxEns(salcBbxEns E) {
    free(E.Bord);
    free(E.Typ);
    free(E.Att2);
    free(E.Cvg);
    d_IxsArr(E.Glb);
    d_IxsArr(E.Loc);
    d_BboxL(E.Box);
}

void m_SalcZUSG(salcZUSG* Z, int n) {
    u_Assert(n > 5, "m_SalcZUSG: neRix not initialized");
    m_CntDens(&Z->Dens, n);
    m_BlobOUT(&Z->BlobLay, n);
    m_BlobOUT(&Z->BlobImg, n);
    m_ShpOUT(&Z->Shp, n);
    m_SalcBbxEns(&Z->Ens, n);
    // bAll marks the record as allocated.
    Z->bAll = 1;
}

void d_SalcZUSG(salcZUSG Z) {
    if (bDISPmem) printf("d_SalcZUSG...");
    d_SalcBbxEns(Z.Ens);
    d_ShpOUT(Z.Shp);
    d_BlobOUT(Z.BlobImg);
    d_BlobOUT(Z.BlobLay);
    d_CntDens(Z.Dens);
    if (bDISPmem) printf("done\n");
}

// ---------------------------------------------------------------- joining

namespace {

// Copies the four sides of box i into ensemble slot c; the box count is set by the caller.
void putBox(salcBbxEns* E, int c, const bbxL& B, int i) {
    E->Box.Top[c] = B.Top[i];
    E->Box.Bot[c] = B.Bot[i];
    E->Box.Lef[c] = B.Lef[i];
    E->Box.Rit[c] = B.Rit[i];
}

}  // namespace

void f_SalcCatBbxToEns(blobOUT O, shpOUT S, salcBbxEns* E) {
    if (bDISP > 2) printf("f_SalcCatBbxToEns: %d blobs, %d shapes -> ", O.ntBox, S.n);
    // mx starts at 0, so with no blobs or only negative values the threshold is 0.
    float mx = 0;
    for (int i = 0; i < O.ntBox; i++)
        if (O.Asp.Ken[i] > mx) mx = O.Asp.Ken[i];
    // Example: a largest mean saliency of 0.8 gives a threshold of 0.24, so a blob at 0.2 is
    // skipped.
    const float thr = 0.3f * mx;

    // Every write is checked against the capacity first, blobs included, so a
    // long blob list never runs past the ensemble.
    int c = 0;
    for (int i = 0; i < O.ntBox; i++) {
        const int typ = (int)O.Asp.Typ[i];
        if (typ != BLOBknt && typ != BLOBenk) continue;
        if (O.Asp.Ken[i] < thr) continue;
        u_Assert(c < E->nAll, "c<zE->nAll");
        putBox(E, c, O.Box, i);
        E->Cvg[c] = O.Asp.ShrBox[i];
        // Blobs get contrast 100, and the reduction applies its contrast test only to shape boxes.
        E->Att2[c] = 100;
        E->Typ[c] = (uint8_t)typ;
        E->Bord[c] = O.Asp.Bord[i];
        c++;
    }
    // This requires a free slot after the blobs even when there are no shapes.
    u_Assert(c < E->nAll, "c<zE->nAll");
    for (int k = 0; k < S.n; k++) {
        u_Assert(c < E->nAll, "c<zE->nAll");
        putBox(E, c, S.B, k);
        E->Cvg[c] = S.Asp.AreRel[k];
        E->Att2[c] = S.Asp.Ctr[k];
        E->Typ[c] = SALCTYPSHP;
        E->Bord[c] = S.Asp.Bord[k];
        c++;
    }
    // The count is set only after both loops, so nBox equals the number of filled slots.
    E->Box.nBox = c;
    if (bDISP > 2) printf("ntBbxEns %d\n", c);
}

// ---------------------------------------------------------------- reduction

void f_SalcEnsGlbToLoc(salcBbxEns* E, const int* szI, uint8_t pct) {
    const int n = E->Box.nBox;
    if (n == 0) {
        E->Loc.nEnt = 0;
        return;
    }
    u_Check(n > 0 && n <= E->nAll && n <= E->Loc.nAll,
            "f_SalcEnsGlbToLoc: box count %d outside 1..%d\n", n, E->nAll);
    // Coverage is a share of the image. Example: 480 x 640 pixels gives P 307200 and minCvg about
    // 0.00073.
    const float P = (float)szI[0] * (float)szI[1];
    const float minCvg = 225.0f / P;  // a box of 15 x 15 pixels
    // Example: pct 20 gives a minimum shape contrast of 1.0.
    const float minCtr = 0.05f * (float)pct;

    // Descending coverage; equal values keep their ensemble order, NaN last.
    std::vector<int> ord(n);
    for (int i = 0; i < n; i++) ord[i] = i;
    const float* cvg = E->Cvg;
    std::stable_sort(ord.begin(), ord.end(), [cvg](int a, int b) {
        if (std::isnan(cvg[a])) return false;
        if (std::isnan(cvg[b])) return true;
        return cvg[a] > cvg[b];
    });
    u_Assert(cvg[ord[0]] < 1.001f, "f_SalcEnsGlbToLoc: max coverage not <= 1");

    const int *T = E->Box.Top, *B = E->Box.Bot, *L = E->Box.Lef, *R = E->Box.Rit;
    std::vector<int> are(n);
    for (int i = 0; i < n; i++) are[i] = (B[i] - T[i] + 1) * (R[i] - L[i] + 1);

    int* kept = E->Loc.Ix;
    int nKept = 0;
    // The strongest box is kept without the contrast and coverage tests.
    kept[nKept++] = ord[0];
    for (int s = 1; s < n; s++) {
        const int c = ord[s];
        // A low-contrast shape is skipped, but scanning goes on with the next box.
        if (E->Typ[c] == SALCTYPSHP && E->Att2[c] < minCtr) continue;
        if (cvg[c] < minCvg) break;  // every later box is smaller
        bool drop = false;
        for (int j = 0; j < nKept && !drop; j++) {
            const int k = kept[j];
            // Sides are inclusive, so boxes that share one edge row or column count as
            // overlapping; disjoint pairs are skipped.
            if (!(B[c] >= T[k] && T[c] <= B[k] && L[c] <= R[k] && R[c] >= L[k])) continue;
            const int olpT = std::max(T[c], T[k]), olpB = std::min(B[c], B[k]);
            const int olpL = std::max(L[c], L[k]), olpR = std::min(R[c], R[k]);
            // Without the +1 of the box areas: boxes that touch in one row
            // overlap with area 0.
            const int areOlp = (olpB - olpT) * (olpR - olpL);
            u_Assert((float)areOlp / P > -0.0001f, "f_SalcEnsGlbToLoc: cvgOlp smaller 0");
            u_Assert(areOlp >= 0, "f_SalcEnsGlbToLoc: areOlp smaller 0");
            // Example: a kept box at rows and columns 0..9 (area 100) and a candidate at 5..14
            // (area 100) overlap over rows and columns 5..9; the overlap area is 4 x 4 = 16, so
            // iou = 16 / 184 = 0.087 and the candidate is kept.
            const float iou = (float)areOlp / (float)(are[k] + are[c] - areOlp);
            // These lines only print; the loop goes on.
            if (areOlp > are[k] + are[c] || iou < 0 || iou > 1.001f) {
                printf("\t %d: areOlp %3d, areCan %3d, Are[f] %3d, iou %1.3f\n", j, areOlp, are[c],
                       are[k], iou);
                printf("\t prev tblr: %3d %3d %3d %3d \n", T[k], B[k], L[k], R[k]);
                printf("\t olp  tblr: %3d %3d %3d %3d  areOlp %3d\n", olpT, olpB, olpL, olpR, areOlp);
            }
            // One kept box with an IoU above 0.33 is enough to drop the candidate, and the inner
            // loop stops there.
            if ((double)iou > 0.33) drop = true;
        }
        if (!drop) kept[nKept++] = c;
    }
    // Loc.Ix now holds ensemble indices in descending coverage; nKept cannot exceed n, which was
    // checked against Loc.nAll.
    E->Loc.nEnt = nKept;
    if (bDISP > 3)
        printf("f_SalcEnsGlbToLoc: final %d/%d [%1.3f]\n", nKept, n, (float)nKept / (float)n);
}

void f_SalcEnsLocToGlb(salcBbxEns* E, const int*, uint8_t) {
    // Glb is only emptied for an empty ensemble; otherwise it stays as it was.
    if (E->Box.nBox == 0) E->Glb.nEnt = 0;
}

// ---------------------------------------------------------------- attributes

void f_SalcAttComb(float* a, float* b, int n, attVbyF* V) {
    // The count is checked before the temporary product buffer is sized.
    u_CheckCount("f_SalcAttComb", n, INT32_MAX);
    std::vector<float> p((size_t)n);
    f_ProdElmwF(a, b, p.data(), n);
    f_AttVaribyF(p.data(), n, V);
}

void f_SalcAttLen(float* v, float* w, int n, float thr, attDomF* D) {
    int cnt = 0, ixMx = -1;
    float sum = 0, mx = 0;
    for (int i = 0; i < n; i++) {
        // The negated comparison also skips entries whose weight is NaN.
        if (!(w[i] >= thr)) continue;
        const float p = v[i] * w[i];
        cnt++;
        sum += p;
        // mx starts at 0, so negative products never become the maximum and ixMx can stay -1.
        if (p > mx) {
            mx = p;
            ixMx = i;
        }
    }
    // With no entries the mean is the sum, which is 0.
    D->men = cnt > 0 ? sum / (float)cnt : sum;
    D->max = mx;
    D->ixMx = ixMx;
}

void f_SalAly(salcZUSG, descStats) {}

// ---------------------------------------------------------------- file sections

void w_BbxEns(FILE* f, salcBbxEns E) {
    const char* src = "w_BbxEns";
    // The sections are the box list, the repeated count, then n values each of Cvg, Att2 and Typ,
    // then the Loc indices and 777; Bord is not written.
    const int n = E.Box.nBox;
    u_Check(n >= 0 && n <= E.nAll, "%s: box count %d outside 0..%d\n", src, n, E.nAll);
    wb_BboxL(f, E.Box);
    w_I32(f, src, n);
    w_Raw(f, src, E.Cvg, sizeof(float), (size_t)n);
    w_Raw(f, src, E.Att2, sizeof(float), (size_t)n);
    w_Raw(f, src, E.Typ, 1, (size_t)n);
    w_IxsArr(f, E.Loc);
    w_I32(f, src, SALCBBXENSIDF);
}

void r_BbxEns(FILE* f, salcBbxEns* E) {
    const char* src = "r_BbxEns";
    rb_BboxL(f, &E->Box);
    // The read order mirrors w_BbxEns, and Bord keeps whatever it held before.
    const int n = r_I32(f, src);
    if (n != E->Box.nBox)
        u_Stop("r_BbxEns: repeated count %d differs from the box count %d\n", n, E->Box.nBox);
    // The count is checked before the raw reads, so no array is filled past its capacity.
    u_CheckCount(src, n, E->nAll);
    r_Raw(f, src, E->Cvg, sizeof(float), (size_t)n);
    r_Raw(f, src, E->Att2, sizeof(float), (size_t)n);
    r_Raw(f, src, E->Typ, 1, (size_t)n);
    r_IxsArr(f, &E->Loc);
    u_Check(r_I32(f, src) == SALCBBXENSIDF, "%s\n", "r_BbxEns: idf incorrect");
}

// Writes to a temporary file beside path and commits it at the end; the shapes and the ensemble
// are not part of this file. M must hold nRix floats.
void si_SalcZUSG(salcZUSG Z, dimYtgLay L, float* M, const char* path) {
    const char* src = "si_SalcZUSG";
    if (bDISPsave > 0) printf("si_SalcZUSG  %s\n", path);
    // Checked before the target is touched.
    u_Assert(L.nRix > 0, "si_SalcZUSG: nRix not larger zero");
    std::string tmp;
    FILE* f = u_DescOpenTmpw(path, &tmp, "file not openable\n", src);
    w_YtgLayDim(f, L);
    w_OtxMAPsts(f, Z.Sts);
    w_CntDens(f, Z.Dens);
    wb_BlobOut(f, Z.BlobImg);
    wb_BlobOut(f, Z.BlobLay);
    w_Raw(f, src, M, sizeof(float), (size_t)L.nRix);
    u_CommitTmp(f, tmp.c_str(), path, src);
}
