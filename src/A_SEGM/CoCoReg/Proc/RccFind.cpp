/*
 * Finds, marks and cuts out single regions of a labelled component record, using the pixel runs
 * that f_BWcocoRegIx sorted by region together with each region's bounding box. Every reader
 * checks the sorted flag first, then walks IxON from Anf[i] to Anf[i+1]. The coordinate lookup
 * tests a region's box before scanning its pixels. The label-matrix writers put region pixels into
 * an lmxReg: labelled by region number for all regions or for the inside ones, or labelled by the
 * next placement number with a byte tag. The overlap share of a region decides whether a caller
 * places it. The workbench keeps pointers to a record and a box list it does not own, plus two
 * buffers that it does own.
 */
#include "A_SEGM/CoCoReg/Proc/RccFind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// The pixel lists must be sorted by region before Anf can be read.
static void v_RccSorted(const cocoDet& C, const char* src) {
    // bIxXtrd is set by f_BWcocoRegIx and cleared by u_CoCoSpcResetAssert; while it is 0, Anf does
    // not describe the runs.
    u_Check(C.bIxXtrd != 0, "%s: pixel lists not sorted by region (f_BWcocoRegIx)\n", src);
}

// ---- allocate and free ----
void m_RccXtr(wkbRccXtr* W, int n, cocoDet* C, rccBbox* B) {
    W->CC = C;
    W->Bbx = B;
    // Ptc holds n bytes and Rgb three per pixel; d_RccXtr frees only these two buffers.
    W->Ptc = u_AllocArr<uint8_t>(n, "m_RccXtr");
    W->Rgb = u_AllocArr<uint8_t>(3L * n, "m_RccXtr");
}

void d_RccXtr(wkbRccXtr W) {
    free(W.Rgb);
    free(W.Ptc);
}

// ---- lookup ----
static bool u_RccOutOfBounds(const cocoDet& C, int row, int col) {
    return row > C.szM[0] || col > C.szM[1] || row < 0 || col < 0;
}

// First region whose box holds (row, col) and whose pixels include it, or -1.
static int u_RccFind(const cocoDet& C, const rccBbox& B, int row, int col) {
    v_RccSorted(C, "f_RccFindByCooExct");
    // Row-major, as IxON stores pixels: row 2, column 5 in 10 columns gives 25.
    const int ix = row * C.szM[1] + col;
    // Only regions present in both the record and the box list are searched.
    const int n = C.nCC < B.nReg ? C.nCC : B.nReg;
    for (int i = 0; i < n; i++) {
        if (row < B.Top[i] || row > B.Bot[i] || col < B.Lef[i] || col > B.Rit[i]) continue;
        for (int j = C.Anf[i]; j < C.Anf[i + 1]; j++)
            if (C.IxON[j] == ix) return i;
    }
    return -1;
}

int f_RccFindByCooExct(cocoDet C, rccBbox B, int row, int col) {
    if (bDISP > 0) printf("f_RccFindByCooExct [%d %d] %4d reg.", C.szM[0], C.szM[1], C.nCC);
    if (u_RccOutOfBounds(C, row, col)) {
        printf("f_RccFindByCooExct: target out of bounds: %d %d\n", row, col);
        return -1;
    }
    int i = u_RccFind(C, B, row, col);
    if (i >= 0 && bDISP > 0) printf(" found reg ix = %4d\n", i);
    return i;
}

// The last int parameter is not read.
int f_RccFindByCooNear(cocoDet C, rccBbox B, int row, int col, int) {
    if (bDISP > 0) printf("f_RccFindByCooNear [%d %d] %4d reg.\n\t", C.szM[0], C.szM[1], C.nCC);
    if (u_RccOutOfBounds(C, row, col)) {
        printf("f_RccFindByCooNear: target out of bounds: %d %d\n", row, col);
        return -1;
    }
    int i = f_RccFindByCooExct(C, B, row, col);
    if (i >= 0) return i;
    u_Stop("f_RccFindByCooNear: fix CenR, CenC");
}

// ---- label matrices ----
static void u_RccLabReg(const cocoDet& C, int i, int lab, int* Lab) {
    for (int j = C.Anf[i]; j < C.Anf[i + 1]; j++) Lab[C.IxON[j]] = lab;
}

void u_RccLabMx(cocoDet C, lmxReg* L) {
    v_RccSorted(C, "u_RccLabMx");
    for (int i = 0; i < C.nCC; i++) u_RccLabReg(C, i, i, L->Lab);
}

void u_RccLabMxSel(cocoDet C, rccBbox B, lmxReg* L, uint8_t typ) {
    if (typ == 0) DispNotImp("u_RccLabMxSel, typ=0");
    if (typ != 1) u_Stop("u_RccLabMxSel: typ not specified\n");
    v_RccSorted(C, "u_RccLabMxSel");
    int c = 0;
    // Labels here are region numbers, while Reg lists the placed regions from index 0; nLab is not
    // changed.
    for (int i = 0; i < C.nCC && i < B.nReg; i++) {
        if (B.Bord[i] != 0) continue;
        if (c >= L->nAll) DispAllocEx("u_RccLabMxSel", c + 1, L->nAll);
        u_RccLabReg(C, i, i, L->Lab);
        L->Reg[c++] = i;
    }
    if (bDISP > 2) printf("u_RccLabMxSel: placed %d regions\n", c);
}

float u_RccLabMxOlap1(cocoDet C, int i, lmxReg L) {
    v_RccSorted(C, "u_RccLabMxOlap1");
    int cnt = 0;
    for (int j = C.Anf[i]; j < C.Anf[i + 1]; j++)
        if (L.Lab[C.IxON[j]] >= 0) cnt++;
    // Divided by the region's pixel count: 8 of 10 pixels placed gives 0.8.
    return (float)cnt / (float)(C.Anf[i + 1] - C.Anf[i]);
}

void u_Rcc2LabMx1(cocoDet C, int i, lmxReg* L, uint8_t v) {
    v_RccSorted(C, "u_Rcc2LabMx1");
    int p = L->nLab;
    if (p >= L->nAll) DispAllocEx("u_Rcc2LabMx1", p + 1, L->nAll);
    // The label is the placement number p, not the region number; Byt[p] and Reg[p] keep the tag
    // and the region.
    u_RccLabReg(C, i, p, L->Lab);
    L->Byt[p] = v;
    L->Reg[p] = i;
    L->nLab = p + 1;
}

// ---- patches ----
void f_Rcc2PtcBW(cocoDet C, rccBbox B, int i, int m, uint8_t* patch, int* size) {
    if (C.nCC != B.nReg) u_Stop("f_Rcc2PtcBW: nReg must be same!");
    if (i < 0) {
        printf("index < 0! returning blank image\n");
        size[0] = size[1] = 0;  // no box to size the patch from
        return;
    }
    v_RccSorted(C, "f_Rcc2PtcBW");
    const int cols = C.szM[1];
    const int h = B.Bot[i] - B.Top[i] + 1 + 2 * m, w = B.Rit[i] - B.Lef[i] + 1 + 2 * m;
    // The caller's patch must hold h × w bytes; m adds an empty border of m on each side.
    memset(patch, 0, (size_t)h * (size_t)w);
    const int org = B.Top[i] * cols + B.Lef[i];
    for (int j = C.Anf[i]; j < C.Anf[i + 1]; j++) {
        int q = C.IxON[j] - org;
        // A pixel's column offset from Lef is below cols, so the division splits q exactly. With
        // 10 columns, top 2 and left 3, pixel 45 gives q = 22, so r = 2 and c = 2.
        int r = q / cols, c = q % cols;
        patch[(m + r) * w + (m + c)] = 1;
    }
    size[0] = h;
    size[1] = w;
}

void f_Rcc2IrgbCopy(const uint8_t* img, cocoDet C, int i, uint8_t* tgt, const int* szT) {
    if (C.szM[0] != szT[0] || C.szM[1] != szT[1])
        u_Stop("size wrong: [%d %d]<>[%d %d]", C.szM[0], C.szM[1], szT[0], szT[1]);
    if (i < 0) {
        printf("index < 0! empty region? no copying taking place.\n");
        return;
    }
    v_RccSorted(C, "f_Rcc2IrgbCopy");
    if (bDISP > 6) printf("af-ed %d-%d\n", C.Anf[i], C.Anf[i + 1]);
    for (int j = C.Anf[i]; j < C.Anf[i + 1]; j++) {
        size_t p = (size_t)C.IxON[j] * 3;
        // Only region i's pixels are written; the rest of tgt is left as it was.
        tgt[p] = img[p];
        tgt[p + 1] = img[p + 1];
        tgt[p + 2] = img[p + 2];
    }
}

void f_RccXtr1(const uint8_t*, const int*, wkbRccXtr* W, int i) {
    int size[2];
    f_Rcc2PtcBW(*W->CC, *W->Bbx, i, 0, W->Ptc, size);
    u_Stop("f_RccXtr1: not updateed. f_PtchXtrCh3 does not exist anymore");
}
