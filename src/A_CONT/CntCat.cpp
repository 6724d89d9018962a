/*
 * Concatenates the ridge, river and edge contours of a level into one flat list and orders it by
 * length. u_CNTcat clamps the three counts to the list's capacity, then fills the geometry,
 * mid-pixel and type/index columns in type order. u_CntSortByLen then writes IxLen, the list
 * positions ordered by Len through f_SortcDesF. CONT1CAT does both steps for one level; CNTTPYR
 * does them for every level of an spcRRE, into lists that m_CNTCAT sized by pixel count.
 */
#include "A_CONT/CntCat.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"

void m_CntCat(cntConcat* C, int n) {
    if (bDISPmem > 0) printf("m_CntCat \t[%5d]\n", n);
    // Rows are left unset; u_CNTcat writes rows 0..ntCnt-1.
    C->Len = u_AllocArrUninit<float>(n, "m_CntCat");
    C->Les = u_AllocArrUninit<float>(n, "m_CntCat");
    C->IxLen = u_AllocArrUninit<int>(n, "m_CntCat");
    C->Ori = u_AllocArrUninit<float>(n, "m_CntCat");
    C->RowMid = u_AllocArrUninit<int>(n, "m_CntCat");
    C->ColMid = u_AllocArrUninit<int>(n, "m_CntCat");
    C->Typ = u_AllocArrUninit<uint8_t>(n, "m_CntCat");
    C->IxTyp = u_AllocArrUninit<int>(n, "m_CntCat");
    C->IxRun = u_AllocArrUninit<int>(n, "m_CntCat");
    C->nAll = n;
}

void d_CntCat(cntConcat C) {
    free(C.IxRun);
    free(C.IxTyp);
    free(C.Typ);
    free(C.ColMid);
    free(C.RowMid);
    free(C.Ori);
    free(C.IxLen);
    free(C.Les);
    free(C.Len);
    if (bDISPmem > 0) printf("d_CntCat\n.\n");
}

void m_CNTCAT(spcCNTCAT* S, dimImgSpc D) {
    const int nLev = D.nLev < 0 ? 0 : (D.nLev > NLEVS ? NLEVS : D.nLev);
    if (bDISPmem > 0) printf("m_CNTCAT");
    for (int l = 0; l < nLev; l++) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        m_CntCat(&S->Lev[l], n);
    }
    S->typ = D.typ;
    S->nLev = (uint8_t)nLev;
}

void d_CNTCAT(const spcCNTCAT& S) {
    if (bDISPmem > 0) printf("d_CNTCAT");
    // Frees exactly the S.nLev levels that m_CNTCAT recorded.
    for (int l = (int)S.nLev - 1; l >= 0; l--) d_CntCat(S.Lev[l]);
    if (bDISPmem > 0) DispDone();
}

// The three records in type order with their counts.
static void Types(const attRRE& A, const attCnt* T[3]) {
    T[0] = &A.Rdg;
    T[1] = &A.Riv;
    T[2] = &A.Edg;
}

void u_CNTcatGeoBas(attRRE A, cntConcat* C) {
    const attCnt* T[3];
    Types(A, T);
    // k runs across all three types, so ridges fill positions 0..nR-1, then rivers follow, then
    // edges. The counts must already fit C, which u_CNTcat ensures.
    int k = 0;
    for (int t = 0; t < 3; t++)
        for (int i = 0; i < T[t]->nCnt; i++, k++) {
            C->Ori[k] = T[t]->Ori[i];
            C->Len[k] = T[t]->Len[i];
            C->Les[k] = T[t]->Les[i];
        }
}

void u_CNTcatPos(attRRE A, cntConcat* C) {
    const attCnt* T[3];
    Types(A, T);
    int k = 0;
    for (int t = 0; t < 3; t++)
        for (int i = 0; i < T[t]->nCnt; i++, k++) {
            // P3 is read as row/column pairs per contour, and both values are truncated to int.
            C->RowMid[k] = (int)T[t]->Pts.P3[2 * i];
            C->ColMid[k] = (int)T[t]->Pts.P3[2 * i + 1];
        }
}

void u_CNTcatZug(attRRE A, cntConcat* C) {
    const attCnt* T[3];
    Types(A, T);
    int k = 0;
    for (int t = 0; t < 3; t++)
        for (int i = 0; i < T[t]->nCnt; i++, k++) {
            C->Typ[k] = (uint8_t)t;
            C->IxTyp[k] = i;
            // IxTyp is the row within the contour's own type record; IxRun is the list position
            // itself.
            C->IxRun[k] = k;
        }
}

void u_CNTcat(attRRE A, const int* szLev, cntConcat* C) {
    const int nR = A.Rdg.nCnt > 0 ? A.Rdg.nCnt : 0;
    const int nV = A.Riv.nCnt > 0 ? A.Riv.nCnt : 0;
    const int nE = A.Edg.nCnt > 0 ? A.Edg.nCnt : 0;
    // A full list keeps the contours it holds, in type order (ridges, rivers,
    // edges), one entry below its capacity, and the level warns once.
    const long nt = (long)nR + nV + nE;
    // Example: nAll 100 with counts 60, 30 and 20 gives keep 99. Ridges keep 60, rivers 30 and
    // edges 9, so left is 0, ntCnt is 99, and the warning fires because 110 > 99.
    const int keep = C->nAll > 0 ? C->nAll - 1 : 0;
    int left = keep;
    // A was passed by value, so clamping changes only the local copies: the caller's nCnt stay as
    // they were, while the three gatherers below see the clamped counts.
    int* cnt[3] = {&A.Rdg.nCnt, &A.Riv.nCnt, &A.Edg.nCnt};
    const int n[3] = {nR, nV, nE};
    for (int t = 0; t < 3; t++) {
        *cnt[t] = n[t] < left ? n[t] : left;
        left -= *cnt[t];
    }
    // keep - left is the sum of the clamped counts.
    C->ntCnt = keep - left;
    if (nt > keep) {
        char msg[200];
        snprintf(msg, sizeof msg,
                 "u_CNTcat: contour list of the level full (%ld contours, room for %d); the "
                 "contours it holds are kept.\n",
                 nt, keep);
        DispWarn(msg);
    }
    u_CNTcatGeoBas(A, C);
    u_CNTcatPos(A, C);
    u_CNTcatZug(A, C);
    C->szLev[0] = szLev[0];
    C->szLev[1] = szLev[1];
}

void u_CntSortByLen(cntConcat* C) {
    const int n = C->ntCnt;
    if (bDISP > 3) printf("u_CntSortByLen [%4d cnt] ", n);
    if (n <= 0) {
        if (bDISP > 3) printf("\n");
        return;
    }
    // i_SortFlt pairs each Len with its index; after qsort, IxLen[i] is the list position that the
    // sort places i-th.
    std::vector<sortFlt> S((size_t)n);
    i_SortFlt(C->Len, n, S.data());
    qsort(S.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
    for (int i = 0; i < n; i++) C->IxLen[i] = S[i].ix;
    if (bDISP > 3) {
        // S[n/2] is the middle entry in sort order.
        if (n > 1) printf("medLen %1.2f\n", S[n / 2].val);
        printf("\n");
    }
}

void CONT1CAT(attRRE A, const int* szLev, cntConcat* C) {
    u_CNTcat(A, szLev, C);
    u_CntSortByLen(C);
}

void CNTTPYR(const spcRRE& R, spcCNTCAT* S, dimImgSpc D) {
    const int nLev = D.nLev < 0 ? 0 : D.nLev;
    // Only upper bounds are checked: both S and R must have at least nLev levels allocated.
    if (nLev > S->nLev || nLev > R.nAllLev)
        u_Stop("CNTTPYR: %d levels but allocated for %d (lists) and %d (contours)\n", nLev,
               S->nLev, R.nAllLev);
    for (int l = 0; l < nLev; l++) {
        attRRE A;
        // These are shallow copies of the level's records, so u_CNTcat's clamping leaves R's
        // counts intact.
        A.Rdg = R.Rdg.ACnt[l];
        A.Riv = R.Riv.ACnt[l];
        A.Edg = R.Edg.ACnt[l];
        const int sz[2] = {D.szLev[l][0], D.szLev[l][1]};
        u_CNTcat(A, sz, &S->Lev[l]);
        u_CntSortByLen(&S->Lev[l]);
    }
}

// rgb must hold 3n floats, written as interleaved R, G, B triples, one per contour.
void u_CntCatRgb(attCnt A, int n, float* rgb) {
    for (int i = 0; i < n; i++) {
        rgb[3 * i] = A.RGB.R[i];
        rgb[3 * i + 1] = A.RGB.G[i];
        rgb[3 * i + 2] = A.RGB.B[i];
    }
}
