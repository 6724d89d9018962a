/*
 * Turns ridge, river and edge contours into per-cell texture maps in a txcMaps. CNTYRAST places
 * contour positions into the grids. CNTYMnumRaw and CNTYMnumMof then form, trim and erode the
 * counts. CNTITGRexec clears the sums and adds the three types through one reused rastMapIxs, then
 * normalises the colours and sets bExec. CNTITGRsaly requires bExec. CNTDNSDOM forms saliency
 * dominance, and CNTDENS lists the dominant cells in layer and image coordinates.
 */
#include "A_CONT/Itgr/Proc/CNTITGR1LEV.h"

#include <cstdio>
#include <vector>

#include "A_ANF/ImgMap/BinMap.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/Integrate/Integrate.h"
#include "IMGPROC/Proc/ImgZug.h"

namespace {

int u_Cells(const int* sz) { return sz[0] * sz[1]; }

void v_RastReady(const rreRast& R, const char* src) {
    // The grids must be both dimensioned and allocated; either missing stops here.
    u_Check(R.bInit && R.Rrdg.bInit0, "%s: raster grids not initialised (i_DimRastRRE).\n", src);
    u_Check(R.bAllo && R.Rrdg.nAllPerUnit > 0, "%s: raster grids not allocated (m_TxtrMapsWkb).\n",
            src);
}

// A cell list indexes the bin indices by contour number: they must cover the contours.
void v_BinsCover(const attCnt& A, const abnCntUni& B, unsigned char typ) {
    // A type with no contours passes; otherwise every contour needs a bin entry.
    u_Check(A.nCnt <= 0 || B.n >= A.nCnt,
            "CNTITGRtyp: type %d has %d contours but %d binned ones.\n", typ, A.nCnt, B.n);
}

}  // namespace

// ---------------------------------------------------------------- counts

void CNTYRAST(attRRE A, rreRast* R) {
    v_RastReady(*R, "CNTYRAST");
    f_RastPosxG4(&R->Rrdg, A.Rdg.Pos.V, A.Rdg.Pos.H, A.Rdg.nCnt);
    f_RastPosxG4(&R->Rriv, A.Riv.Pos.V, A.Riv.Pos.H, A.Riv.nCnt);
    f_RastPosxG4(&R->Redg, A.Edg.Pos.V, A.Edg.Pos.H, A.Edg.nCnt);
}

void CNTYMnumRaw(rreRast R, int16_t* Knt, const int* szLay) {
    const int n = u_Cells(szLay);
    // All three contour types go into the same count map, so it starts at zero.
    for (int i = 0; i < n; ++i) Knt[i] = 0;
    f_RastG4KtToMap(R.Rrdg, Knt, szLay);
    f_RastG4KtToMap(R.Rriv, Knt, szLay);
    f_RastG4KtToMap(R.Redg, Knt, szLay);
}

void CNTYMnumMof(int16_t* Knt, const int* szLay, int16_t* Blk, int16_t* KntDom) {
    const int n = u_Cells(szLay);
    // Erosion and dominance work on int maps, so the counts go through an int copy.
    std::vector<int> K((size_t)(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        // A count of 5 is kept with Blk 0; a count of 3 gives Blk 1 and becomes 0 before erosion.
        if (Knt[i] >= 4) {
            Blk[i] = 0;
        } else {
            Blk[i] = 1;
            Knt[i] = 0;
        }
        K[(size_t)i] = Knt[i];
    }
    gs_ErodYtg33int(K.data(), szLay);
    gs_Dom33int(K.data(), szLay, KntDom);
    for (int i = 0; i < n; ++i) Knt[i] = (int16_t)K[(size_t)i];
}

// ---------------------------------------------------------------- integration

void CNTITGRtyp(rastGrid4 G, attCnt A, abnCntUni B, float minLen, kolmUNV* K, txcMaps* T,
                rastMapIxs* M, unsigned char typ) {
    v_BinsCover(A, B, typ);
    i_RastMapNptFromQ4(G, M);
    // The map indices in M are rebuilt from this type's grid, replacing those of the previous
    // type.
    i_RastMapZegFromQ4(&G, M);
    f_KolmOriAcm(*M, B.Ori, K->nbOri, &K->Ori);
    f_KolmAttAcm(*M, B.Len, &K->Len);
    // Lengths count only above minLen; contrasts count above 0.
    f_ItgrAttSum(*M, A.Les, minLen, T->LesSum, T->szLay);
    f_ItgrAttSum(*M, A.Ctr, 0.0f, T->CtrSum, T->szLay);
    // Only ridges (1) and rivers (2) give extremes; rivers use 1 - menGry and direction -1, and
    // edges add none.
    if (typ == 1) f_ItgrAttStats(*M, A.Gry, A.menGry, T->RdgGry, 1);
    if (typ == 2) f_ItgrAttStats(*M, A.Gry, 1.0f - A.menGry, T->RivDrk, -1);
    // f_ItgrAttRng sets its sum map; the colour sums run over all three types,
    // so each type's sums go through a scratch map and are added.
    const int n = u_Cells(T->szLay);
    std::vector<float> S((size_t)(n > 0 ? n : 0));
    const float* ch[3] = {A.RGB.R, A.RGB.G, A.RGB.B};
    attSalMaps* C[3] = {&T->Red, &T->Grn, &T->Blu};
    for (int k = 0; k < 3; ++k) {
        f_ItgrAttRng(*M, ch[k], S.data(), C[k]->Min, C[k]->Max);
        // Each channel's scratch sums are added, so colour sums span all three types.
        for (int i = 0; i < n; ++i) C[k]->Sum[i] += S[(size_t)i];
    }
}

void CNTITGRexec(attRRE A, abnRREuni B, dimYtgLay L, rreRast R, kolmUNV* K, txcMaps* T,
                 rastMapIxs* M) {
    u_Assert(L.bInit, "( (void)\"CNTITGRexec: layer not initialized\", L.bInit )");
    v_RastReady(R, "CNTITGRexec");
    u_Check(T->szLay[0] == L.szLay[0] && T->szLay[1] == L.szLay[1] && L.nRix <= T->nAll,
            "CNTITGRexec: maps [%d %d] not for the layer [%d %d].\n", T->szLay[0], T->szLay[1],
            L.szLay[0], L.szLay[1]);
    const int n = L.nRix;
    if (bDISP > 0) printf("CNTITGRexec. nRix %d\n", n);
    // The three CNTITGRtyp calls add into these maps, so they are cleared first.
    for (int i = 0; i < n; ++i) T->LesSum[i] = T->CtrSum[i] = T->RdgGry[i] = T->RivDrk[i] = 0;
    i_AttSalMap(&T->Red, n);
    i_AttSalMap(&T->Grn, n);
    i_AttSalMap(&T->Blu, n);
    i_KolmOne(&K->Ori);
    i_KolmOne(&K->Len);
    const int szMin = f_ImgSzSho(L.szFll);
    // Lengths under 10 pixels of the shorter image side are left out: a side of 480 gives 0.0208.
    const float minLen = 10.0f / (float)szMin;
    if (bDISP > 3) printf("szMin %3d   minLen %1.2f\n", szMin, minLen);
    CNTITGRtyp(R.Rrdg, A.Rdg, B.Rdg, minLen, K, T, M, 1);
    CNTITGRtyp(R.Rriv, A.Riv, B.Riv, minLen, K, T, M, 2);
    CNTITGRtyp(R.Redg, A.Edg, B.Edg, minLen, K, T, M, 3);
    // LesSum is eroded only after all three types have been added.
    gs_ErodYtg33flt(T->LesSum, T->szLay);
    float mx = 0;
    for (int i = 0; i < n; ++i)
        if (T->CtrSum[i] > mx) mx = T->CtrSum[i];
    T->maxCtrSum = mx;
    // Without contours a sum map stays 0 (no 0 / 0).
    attSalMaps* C[3] = {&T->Red, &T->Grn, &T->Blu};
    for (attSalMaps* c : C) {
        float m = 0;
        for (int i = 0; i < n; ++i)
            if (c->Sum[i] > m) m = c->Sum[i];
        if (m > 0)
            for (int i = 0; i < n; ++i) c->Sum[i] /= m;
    }
    T->bExec = 1;
}

void CNTITGRsaly(txcMaps* T, int n) {
    u_Assert(T->bExec, "zMPS->bExec");
    // A cell with trimmed count 5 and CtrSum 0.4 gets 2.0; cells with count 0 get 0.
    for (int i = 0; i < n; ++i) T->Saly[i] = T->Knt[i] >= 1 ? (float)T->Knt[i] * T->CtrSum[i] : 0.0f;
}

// ---------------------------------------------------------------- dense cells

void CNTDNSDOM(txcMaps* T) {
    const int n = u_Cells(T->szLay);
    // Dominance is computed on a copy of Saly and written into SalDom.
    std::vector<float> S(T->Saly, T->Saly + (n > 0 ? n : 0));
    gs_Dom33flt(S.data(), T->szLay, T->SalDom);
}

namespace {

// Layer list into image pixels: rows and columns scaled by the layer factors
// (rounded down), then half a window added to both.
void u_LayToImg(const pixRCs& lay, const dimYtgLay& L, pixRCs* img) {
    f_PixScaleS(lay, L.fct, img);
    // Half a window is added, 8 pixels for sizWin 16, after scaling.
    f_PixAddOffS(img, (int16_t)(L.sizWin / 2));
    img->szM[0] = L.szFll[0];
    img->szM[1] = L.szFll[1];
}

}  // namespace

void CNTDENS(txcMaps T, dimYtgLay L, cntDens* D) {
    const int n = u_Cells(T.szLay);
    // The finders do not check their room: count first.
    int nK = 0, nS = 0;
    for (int i = 0; i < n; ++i) {
        if (T.KntDom[i] > 0) ++nK;
        if (T.SalDom[i] > 0.01f) ++nS;
    }
    // Layer and image lists receive the same cells, so the smaller room of the two limits both.
    const int capK = D->KntLay.Px.nAll < D->KntImg.Px.nAll ? D->KntLay.Px.nAll : D->KntImg.Px.nAll;
    const int capS = D->SalLay.Px.nAll < D->SalImg.Px.nAll ? D->SalLay.Px.nAll : D->SalImg.Px.nAll;
    if (nK > capK) DispAllocEx("CNTDENS KntDom", nK, capK);
    if (nS > capS) DispAllocEx("CNTDENS SalDom", nS, capS);

    f_PixFindvS(T.KntDom, T.szLay, &D->KntLay.Px, D->KntLay.Val);
    u_LayToImg(D->KntLay.Px, L, &D->KntImg.Px);
    // The image list keeps the layer list's cell order, so values copy index by index.
    for (int i = 0; i < D->KntLay.Px.nPx; ++i) D->KntImg.Val[i] = D->KntLay.Val[i];

    f_PixFindvF(T.SalDom, T.szLay, &D->SalLay.Px, D->SalLay.Val);
    u_LayToImg(D->SalLay.Px, L, &D->SalImg.Px);
    for (int i = 0; i < D->SalLay.Px.nPx; ++i) D->SalImg.Val[i] = D->SalLay.Val[i];
    // Only the image saliency list is sorted; SalLay stays in raster order.
    f_PixSortByV(&D->SalImg);
}
