/*
 * Finds blobs as connected components of a thresholded layer map and turns them into boxes with
 * aspects. f_BlobDknt (int16 counts) and f_BlobDetc (float map) both threshold into a 0/1 byte map
 * and share one labelling sequence that fills a cocoDet and its rccBbox. f_BlobBboxApnd then
 * appends the largest components to a blobOUT. f_BlobNctTune clears weak cells inside each
 * component.
 */
#include "A_CONT/Itgr/Blob/BlobDet.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/ImgMap/BinMap.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"

// ---------------------------------------------------------------- allocate, free

void m_WkbBlobDet(wkbBlobDet* W, dimYtgLay L) {
    m_MapUch(&W->Map, L.nRix, 0);
    i_MapSzUch(&W->Map, L.szLay);
    m_BWcoco(&W->CoCo, L.szLay);
    // A quarter of the cells can be separate components (every other cell of
    // every other row), so the boxes get room for every cell.
    m_RccBbox(&W->Bbox, L.nRix);
    // szLay is kept because f_BlobDetc takes the layer size from here.
    W->szLay[0] = L.szLay[0];
    W->szLay[1] = L.szLay[1];
}

void d_WkbBlobDet(wkbBlobDet W) {
    d_RccBbox(W.Bbox);
    d_BWcoco(W.CoCo);
    d_MapUch(W.Map);
}

void m_BlobCC1(blobCC1* B, int* szLay) {
    m_BWcoco(&B->CoCo, szLay);
    m_RccBbox(&B->Bbox, B->CoCo.nAll);
}

void d_BlobCC1(blobCC1 B) {
    d_RccBbox(B.Bbox);
    d_BWcoco(B.CoCo);
}

void m_BlobENS(blobENS* E, int* szLay) {
    m_BlobCC1(&E->CC1, szLay);
    m_BlobCC1(&E->CC2, szLay);
    E->bAllo = 1;
}

void d_BlobENS(blobENS E) {
    d_BlobCC1(E.CC2);
    d_BlobCC1(E.CC1);
}

void m_BlobAsp(blobAsp* A, int n) {
    A->Typ = u_AllocArr<float>(n, "m_BlobAsp");
    A->Are = u_AllocArr<float>(n, "m_BlobAsp");
    A->ShrAre = u_AllocArr<float>(n, "m_BlobAsp");
    A->ShrBox = u_AllocArr<float>(n, "m_BlobAsp");
    A->Ken = u_AllocArr<float>(n, "m_BlobAsp");
    A->Bord = u_AllocArr<uint8_t>(n, "m_BlobAsp");
    A->IxCC = u_AllocArr<int>(n, "m_BlobAsp");
    A->nAll = n;
}

void d_BlobAsp(blobAsp A) {
    free(A.IxCC);
    free(A.Bord);
    free(A.Ken);
    free(A.ShrBox);
    free(A.ShrAre);
    free(A.Are);
    free(A.Typ);
}

void m_BlobOUT(blobOUT* O, int n) {
    m_BboxL(&O->Box, n);
    m_BlobAsp(&O->Asp, n);
    O->nAll = n;
    O->ntBox = 0;
}

void d_BlobOUT(blobOUT O) {
    d_BlobAsp(O.Asp);
    d_BboxL(O.Box);
}

// ---------------------------------------------------------------- labelling

namespace {

// Labelling of a thresholded byte map, then first cells and areas, lists by
// component, ranking by area; the extracted mark is reset for the next
// labelling; boxes and border codes with margin 1.
void u_BlobLabel(uint8_t* map, const int* sz, prmCoCo P, cocoDet* C, rccBbox* R) {
    i_BWcocoSzM(C, sz);
    f_BWcocoV2(map, C, P);
    f_BWcocoULCA(C);
    f_BWcocoRegIx(C);
    f_CoCoAreaEv(C);
    u_CoCoSpcResetAssert(C, 1);
    f_RccBbox(*C, R);
    f_RccBordness(R, sz, 1);
}

}  // namespace

void f_BlobDknt(const int16_t* Knt, int* szLay, mapUch* M, blobCC1* B) {
    const int nRix = szLay[0] * szLay[1];
    u_Assert(nRix > 0, "( (void)\"nRix not larger zero\", nRix>0 )");
    if (bDISP > 3) printf("f_BlobDknt. nRix %d\n", nRix);
    // Thresholding writes nRix bytes into M->M, so the map must hold every layer cell.
    u_Check(nRix <= M->nAll, "f_BlobDknt: %d cells, byte map holds %d.\n", nRix, M->nAll);
    f_MapThresS2U(Knt, nRix, 1, M->M, 0, 1);
    prmCoCo P;
    P.bOmit1pix = 0;
    P.Rsv = 0;
    u_BlobLabel(M->M, szLay, P, &B->CoCo, &B->Bbox);
    if (bDISP > 3) printf("%d CC -> nBoxBlob %d\n", B->CoCo.nCC, B->Bbox.nReg);
}

void f_BlobDetc(const float* map, wkbBlobDet* W, float thr, prmCoCo P) {
    const int nRix = W->szLay[0] * W->szLay[1];
    u_Assert(nRix > 0, "( (void)\"nRix not larger zero\", nRix>0 )");
    // W->Map holds the cells of the layer passed to m_WkbBlobDet, so W->szLay must keep that size.
    f_MapThresF2U(map, nRix, thr, W->Map.M, 0, 1);
    u_BlobLabel(W->Map.M, W->szLay, P, &W->CoCo, &W->Bbox);
}

// ---------------------------------------------------------------- boxes

void f_BlobBboxApnd(cocoDet C, rccBbox R, int minAre, int mxBox, unsigned char typ,
                    const float* Sal, blobOUT* O) {
    // With no components, nBoxLast becomes 0 and ntBox and the boxes stay as they were.
    if (C.nCC == 0) {
        O->nBoxLast = 0;
        return;
    }
    const int nRix = C.szM[0] * C.szM[1];
    u_Assert(nRix, "( (void)\"cocoDet does not have map size\", nRix )");
    const int nWalk = mxBox < C.nCC ? mxBox : C.nCC;
    int cBx = O->ntBox;
    for (int r = 0; r < nWalk; ++r) {
        const int k = C.OrdArea[r];
        const int are = C.AreaCC[k];
        // The break relies on OrdArea putting larger areas first: every component after the first
        // one that is too small is skipped.
        if (are < minAre) break;
        u_Assert(cBx < O->Box.nAll,
                 "( (void)\"f_BlobBboxApnd: bboxes exceed allo\", cBx<zB->Box.nAll )");
        O->Box.Top[cBx] = R.Top[k];
        O->Box.Bot[cBx] = R.Bot[k];
        O->Box.Lef[cBx] = R.Lef[k];
        O->Box.Rit[cBx] = R.Rit[k];
        float s = 0;
        // Ken is the mean of Sal over the component's pixels IxON[Anf[k]] to IxON[Anf[k+1]-1].
        for (int j = C.Anf[k]; j < C.Anf[k + 1]; ++j) s += Sal[C.IxON[j]];
        blobAsp& A = O->Asp;
        A.Typ[cBx] = (float)typ;
        A.Are[cBx] = (float)are;
        // Example: a 20 x 20 layer (nRix 400) with 120 on cells and a component of area 30 whose
        // box covers 48 cells gives ShrAre 0.25 and ShrBox 0.12.
        A.ShrAre[cBx] = (float)are / (float)C.nON;
        A.ShrBox[cBx] = (float)R.Area[k] / (float)nRix;
        A.Ken[cBx] = s / (float)C.Npix[k];
        A.Bord[cBx] = R.Bord[k];
        A.IxCC[cBx] = k;
        ++cBx;
    }
    // Example: ntBox 5 on entry and three components appended give nBoxLast 3, with ntBox and
    // Box.nBox set to 8.
    O->nBoxLast = cBx - O->ntBox;
    O->ntBox = cBx;
    O->Box.nBox = cBx;
}

void f_BlobNctTune(cocoDet C, float* map, blobAsp* A) {
    (void)A;
    if (bDISP > 3) printf("f_BlobNctTune \t[CC %3d]", C.nCC);
    for (int k = 0; k < C.nCC; ++k) {
        float mx = 0;
        bool any = false;
        for (int j = C.Anf[k]; j < C.Anf[k + 1]; ++j) {
            const float v = map[C.IxON[j]];
            // The any flag seeds mx with the first pixel, so a component of only negative values
            // gets its own maximum rather than 0.
            if (!any || v > mx) mx = v;
            any = true;
        }
        // Cells below a fifth of the maximum are zeroed in map itself. Example: maximum 5.0 gives
        // cut 1.0, so 0.8 becomes 0 and 1.0 stays.
        const float cut = 0.2f * mx;
        for (int j = C.Anf[k]; j < C.Anf[k + 1]; ++j)
            if (map[C.IxON[j]] < cut) map[C.IxON[j]] = 0;
    }
    if (bDISP > 2) printf(".\n");
}
