/*
 * Finds texture blobs on the layer of one image and converts their boxes into image pixels.
 * BLOBORI empties O, then appends boxes type by type in ascending order. Count cells are labelled
 * into E->CC1, so m_BlobENS must have run. The blank map and five orientation maps are each
 * thresholded into the reused W, and last comes the tuned saliency. After each append the matching
 * nBoxTyp slot is taken from nBoxLast. f_BlobOutLayToImg scales a finished list into pixels and
 * copies its aspects unchanged.
 */
#include "A_CONT/Itgr/Blob/BlobExtr.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void BLOBORI(txcMaps T, wkbBlobDet* W, prmBlob P, blobENS* E, blobOUT* O) {
    const int n = T.szLay[0] * T.szLay[1];
    // Appends count from whatever the list holds, so all counters start at zero; Box.nBox and
    // ntBox must agree at the end.
    O->ntBox = 0;
    O->Box.nBox = 0;
    O->nBoxLast = 0;
    for (int& k : O->nBoxTyp) k = 0;
    O->Box.szM[0] = T.szLay[0];
    O->Box.szM[1] = T.szLay[1];
    if (bDISP > 1) printf("BLOBORI (nRix %d: )\n", n);
    u_Check(E->bAllo, "BLOBORI: blob components not allocated (m_BlobENS).\n");

    f_BlobDknt(T.Knt, T.szLay, &W->Map, &E->CC1);
    // Count blobs keep every size (minAre 0) and up to n/4 boxes; for a 40 x 60 layer n is 2400,
    // giving 600 here and 150 for each later type.
    f_BlobBboxApnd(E->CC1.CoCo, E->CC1.Bbox, 0, n / 4, BLOBknt, T.Saly, O);
    // nBoxLast only describes the latest append, so it is read straight after it.
    O->nBoxTyp[BLOBknt - 1] = O->nBoxLast;

    // Blk is int16 while f_BlobDetc reads floats, so the blank map is copied into a float buffer.
    std::vector<float> F((size_t)(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) F[(size_t)i] = T.Blk[i];
    // Index t - BLOBblk picks the map: 0 blank (type 2), 1 Nil (3), 2 Vrt (4), 3 Hor (5), 4 Axi
    // (6), 5 Uni (7).
    const float* maps[6] = {F.data(), T.MOBS.Nil, T.MOBS.Vrt, T.MOBS.Hor, T.MOBS.Axi, T.MOBS.Uni};
    for (int t = BLOBblk; t <= BLOBuni; ++t) {
        f_BlobDetc(maps[t - BLOBblk], W, P.thr, P.CoCo);
        // W is relabelled on every pass, so its boxes must be appended before the next f_BlobDetc
        // overwrites them.
        f_BlobBboxApnd(W->CoCo, W->Bbox, P.minAre, n / 16, (unsigned char)t, T.Saly, O);
        O->nBoxTyp[t - 1] = O->nBoxLast;
    }

    // Saliency: every interior cell is one labelling at threshold 0; cells
    // below a fifth of their component's largest value are cleared, and the
    // tuned map is labelled at the blob threshold.
    std::vector<float> S(T.Saly, T.Saly + (n > 0 ? n : 0));
    f_BlobDetc(S.data(), W, 0.0f, P.CoCo);
    f_BlobNctTune(W->CoCo, S.data(), &O->Asp);
    f_BlobDetc(S.data(), W, P.thr, P.CoCo);
    // Saliency blobs need at least 2 cells, and their mean saliency is taken from the tuned copy
    // S.
    f_BlobBboxApnd(W->CoCo, W->Bbox, 2, n / 16, BLOBenk, S.data(), O);
    O->nBoxTyp[BLOBenk - 1] = O->nBoxLast;
    // T is a copy, but Saly is a pointer, so the caller's saliency array receives the tuned
    // values.
    for (int i = 0; i < n; ++i) T.Saly[i] = S[(size_t)i];

    u_Assert(O->Box.nBox == O->ntBox, "( (void)\"BLOBORI: nBox not same\", zB->Box.nBox==zB->ntBox )");
    if (bDISP > 2) printf("ntBox %d (%d)\n", O->ntBox, O->nBoxLast);
}

void f_BboxLayToImgInt(bbxL B, dimYtgLay L, bbxL* Z) {
    if (B.nBox > Z->nAll) DispAllocEx("f_BboxLayToImgInt", B.nBox, Z->nAll);
    Z->nBox = 0;
    f_BboxScaleUp(B, L.fct, Z);
    const int w = L.sizWin, h = w / 2;
    // With sizWin 16, h is 8: tops and lefts move up by 8, bottoms and rights down by 23.
    f_BboxAddOff(Z, h, w + h - 1, h, w + h - 1);
}

void f_BboxLayToImgCoo(bbxLcoo B, dimYtgLay L, bbxLcoo* Z) {
    if (B.nBox > Z->nAll) DispAllocEx("f_BboxLayToImgCoo", B.nBox, Z->nAll);
    // Unlike the int version, no window offset is added.
    f_BboxScaleUpS(B, L.fct, Z);
}

void f_BlobOutLayToImg(blobOUT A, dimYtgLay L, blobOUT* Z) {
    if (A.ntBox > Z->nAll) DispAllocEx("f_BlobOutLayToImg", A.ntBox, Z->nAll);
    f_BboxLayToImgInt(A.Box, L, &Z->Box);
    // Set after the conversion, so the list reports the full image size.
    Z->Box.szM[0] = L.szFll[0];
    Z->Box.szM[1] = L.szFll[1];
    // A negative ntBox copies nothing.
    const size_t n = A.ntBox > 0 ? (size_t)A.ntBox : 0;
    memcpy(Z->Asp.Typ, A.Asp.Typ, n * sizeof(float));
    memcpy(Z->Asp.Are, A.Asp.Are, n * sizeof(float));
    memcpy(Z->Asp.ShrAre, A.Asp.ShrAre, n * sizeof(float));
    memcpy(Z->Asp.ShrBox, A.Asp.ShrBox, n * sizeof(float));
    memcpy(Z->Asp.Ken, A.Asp.Ken, n * sizeof(float));
    // Bord holds single bytes, so n is also its byte count.
    memcpy(Z->Asp.Bord, A.Asp.Bord, n);
    memcpy(Z->Asp.IxCC, A.Asp.IxCC, n * sizeof(int));
    memcpy(Z->nBoxTyp, A.nBoxTyp, sizeof Z->nBoxTyp);
    Z->nBoxLast = A.nBoxLast;
    Z->ntBox = A.ntBox;
}
