// Region boxes: records, boxes and border codes, selections, views, printers.
#include "A_SEGM/CoCoReg/RccAnf.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Component records of this unit hold a three-byte mean colour per component
// and start unsorted, so the first labelling can be post-processed.
void m_CoCoRcc(cocoDet* C, const int* sz) {
    // Set before m_BWcoco; f_CoCoCrm later requires nBytPerCC to be at least 3 to store its
    // colours.
    C->nBytPerCC = 3;
    C->bIxXtrd = 0;
    m_BWcoco(C, sz);
}

void DispRccBox(const rccBbox& B, int i) {
    printf("%3d: %3d %3d %3d %3d  %5d  \n", i, B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i], B.Area[i]);
}

}  // namespace

// p / cols for 0 <= p, without an integer division: the estimate through the
// reciprocal is off by at most one and is corrected.
static inline int RowOf(int p, int cols, double inv) {
    // Example: p = 37 with 10 columns gives 3.7, truncated to 3, and 30 ≤ 37 < 40 keeps it. If
    // rounding gave 2 for p = 30, the second test would raise it to 3.
    int r = (int)(p * inv);
    if (r * cols > p) --r;
    else if ((r + 1) * cols <= p) ++r;
    return r;
}

uint8_t u_BordCode(bool t, bool r, bool b, bool l) {
    // The code depends first on how many sides are touched, then on which. One side gives 1 to 4
    // (top, right, bottom, left), two give 11 to 16, and three give 100 to 103 by the missing
    // side. Four give 200, and none gives 0.
    const int n = (int)t + (int)r + (int)b + (int)l;
    switch (n) {
        case 0:
            return 0;
        case 1:
            return t ? 1 : r ? 2 : b ? 3 : 4;
        case 2:
            // Example: a box touching top and left gets 14.
            if (t && r) return 11;
            if (r && b) return 12;
            if (b && l) return 13;
            if (l && t) return 14;
            if (t && b) return 15;
            return 16;  // left and right
        case 3:
            if (!b) return 100;
            if (!l) return 101;
            if (!t) return 102;
            return 103;  // all but right
        default:
            return 200;
    }
}

// ---------------------------------------------------------------- allocate and free

void m_RccBbox(rccBbox* B, int n) {
    // Left uninitialised: f_RccBbox writes the boxes and areas up to nReg, and f_RccBordness
    // writes the Bord codes.
    B->Top = u_AllocArrUninit<int>(n, "m_RccBbox");
    B->Bot = u_AllocArrUninit<int>(n, "m_RccBbox");
    B->Lef = u_AllocArrUninit<int>(n, "m_RccBbox");
    B->Rit = u_AllocArrUninit<int>(n, "m_RccBbox");
    B->Area = u_AllocArrUninit<int>(n, "m_RccBbox");
    B->Bord = u_AllocArrUninit<uint8_t>(n, "m_RccBbox");
    B->nAll = n;
}

void d_RccBbox(rccBbox B) {
    free(B.Bord);
    free(B.Area);
    free(B.Rit);
    free(B.Lef);
    free(B.Bot);
    free(B.Top);
}

void m_RccBordLoc(rccBordLoc* L, int n) {
    L->BordObn = u_AllocArr<uint8_t>(n, "m_RccBordLoc");
    L->BordLat = u_AllocArr<uint8_t>(n, "m_RccBordLoc");
    L->BordUnt = u_AllocArr<uint8_t>(n, "m_RccBordLoc");
    L->IxObn = u_AllocArr<int>(n, "m_RccBordLoc");
    L->IxLat = u_AllocArr<int>(n, "m_RccBordLoc");
    L->IxUnt = u_AllocArr<int>(n, "m_RccBordLoc");
    L->nAll = n;
}

void d_RccBordLoc(rccBordLoc L) {
    free(L.IxUnt);
    free(L.IxLat);
    free(L.IxObn);
    free(L.BordUnt);
    free(L.BordLat);
    free(L.BordObn);
}

void m_RccMap(rccMap* M, const int* sz) {
    m_CoCoRcc(&M->CoCo, sz);
    // The box list gets one slot per pixel of capacity, so it can hold any count of components.
    m_RccBbox(&M->Bbox, M->CoCo.nAll);
    M->nPix = M->CoCo.nAll;
}

void d_RccMap(rccMap M) {
    d_RccBbox(M.Bbox);
    d_BWcoco(M.CoCo);
}

void m_RCCpyr(spcRCC* S, dimImgSpc D) {
    u_Check(D.nLev >= 0 && D.nLev <= NLEVS, "m_RCCpyr: nLev %d outside 0..%d\n", D.nLev, NLEVS);
    for (int l = 0; l < D.nLev; ++l) {
        m_CoCoRcc(&S->CoCo[l], D.szLev[l]);
        // A level's box capacity is a quarter of its pixel count; f_RccBbox stops when a level has
        // more components than that.
        m_RccBbox(&S->Bbox[l], D.nPix[l] / 4);
    }
}

void d_RCCpyr(spcRCC S, dimImgSpc D) {
    if (bDISPmem > 0) printf("d_RCCpyr");
    // Frees the levels in the reverse of their allocation order.
    for (int l = D.nLev - 1; l >= 0; --l) {
        d_RccBbox(S.Bbox[l]);
        d_BWcoco(S.CoCo[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) DispDone();
}

void m_RCCspc(spcRCC* S, int n, const int* sz) {
    u_Check(n >= 0 && n <= NLEVS, "m_RCCspc: %d entries outside 0..%d\n", n, NLEVS);
    for (int l = 0; l < n; ++l) {
        m_CoCoRcc(&S->CoCo[l], sz);
        // Here the box capacity is a quarter of the record's own capacity nAll.
        m_RccBbox(&S->Bbox[l], S->CoCo[l].nAll / 4);
    }
    S->nLev = n;
}

void m_RCCspcEss(spcRCC* S, int n, const int* sz) {
    u_Assert(n > 0, "m_RCCspcEss: level/depth not >0");
    m_RCCspc(S, n, sz);
    S->bEss = 1;
}

void d_RCCspc(spcRCC S) {
    if (bDISPmem > 0) printf("d_RCCspc");
    for (int l = S.nLev - 1; l >= 0; --l) {
        d_RccBbox(S.Bbox[l]);
        d_BWcoco(S.CoCo[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) DispDone();
}

void m_RccNest1Lv(rccPlcm* P, int n) {
    if (bDISPmem > 0) printf("m_RccNest1Lv [%5d %2d]\n", n, mxNeibCoCoNest);
    // Each region gets mxNeibCoCoNest slots, stored one block after another.
    P->Nest = u_AllocArr<int>((long)n * mxNeibCoCoNest, "m_RccNest1Lv");
    P->nNest = u_AllocArr<int>(n, "m_RccNest1Lv");
    P->nAll = n;
}

void d_RccNest1Lv(rccPlcm P) {
    free(P.nNest);
    free(P.Nest);
}

// ---------------------------------------------------------------- boxes and border codes

void f_RccBbox(cocoDet C, rccBbox* B) {
    const int rows = C.szM[0], cols = C.szM[1];
    // Using 0 for zero columns avoids dividing by zero here.
    const double inv = cols > 0 ? 1.0 / cols : 0.0;
    if (bDISP > 3) printf("f_RccBbox [%d %d] on %4d regions.\n", rows, cols, C.nCC);
    if (C.nCC > B->nAll) u_Stop("f_RccBbox: nReg>nAll\n");
    for (int i = 0; i < C.nCC; ++i) {
        // Starting from the opposite extremes lets the first pixel set every side.
        int top = rows, bot = 0, lef = cols, rit = 0;
        // A region's pixels mostly come row by row: the row is worked out
        // again only when a pixel lies outside the last one.
        int r = 0, rowAt = 0, rowEnd = 0;
        for (int j = C.Anf[i]; j < C.Anf[i + 1]; ++j) {
            const int p = C.IxON[j];
            // The cached range starts empty (0 to 0), so the first pixel always gets its row
            // computed. With 10 columns, pixel 37 gives row 3 and the range 30 to 39, so pixel 38
            // is column 8 without calling RowOf.
            if (p < rowAt || p >= rowEnd) {
                r = RowOf(p, cols, inv);
                rowAt = r * cols;
                rowEnd = rowAt + cols;
            }
            const int c = p - rowAt;
            if (r < top) top = r;
            if (r > bot) bot = r;
            if (c < lef) lef = c;
            if (c > rit) rit = c;
        }
        B->Top[i] = top;
        B->Bot[i] = bot;
        B->Lef[i] = lef;
        B->Rit[i] = rit;
        // This is the box's area, not the pixel count: a diagonal of 3 pixels gives 9.
        B->Area[i] = (bot - top + 1) * (rit - lef + 1);
    }
    B->nReg = C.nCC;
}

void f_RccBordness(rccBbox* B, const int* sz, int m) {
    const int rows = sz[0], cols = sz[1];
    if (bDISP > 3) printf("f_RccBordness on %4d regions [%d %d]: ", B->nReg, rows, cols);
    int k[5] = {0, 0, 0, 0, 0};  // boxes by the number of sides touched
    for (int i = 0; i < B->nReg; ++i) {
        // A side counts as touched when the box lies within m of it; with 100 rows and m = 2, a
        // Bot of 97 or more touches the bottom.
        const bool t = B->Top[i] <= m;
        const bool b = B->Bot[i] >= rows - 1 - m;
        const bool l = B->Lef[i] <= m;
        const bool r = B->Rit[i] >= cols - 1 - m;
        B->Bord[i] = u_BordCode(t, r, b, l);
        // k is indexed by the touched-side count, so k[0] counts the inside boxes.
        ++k[(int)t + (int)r + (int)b + (int)l];
    }
    B->nIns = k[0];
    B->nBrd = k[1] + k[2] + k[3] + k[4];
    if (bDISP > 3)
        printf("bord: off %4d  1-4: %3d  %2d  %2d  %2d (s=%d/%d)\n", k[0], k[1], k[2], k[3], k[4],
               B->nIns, B->nBrd);
}

void f_RccBordLoc(const uint8_t* Bord, int n, rccBordLoc* L) {
    if (bDISP > 3) printf("f_RccBordLoc [%4d bxs] ", n);
    if (n > L->nAll) DispAllocEx("f_RccBordLoc", n, L->nAll);
    int nO = 0, nL = 0, nU = 0;
    for (int j = 0; j < n; ++j) {
        const uint8_t c = Bord[j];
        // The first list takes codes 1, 11, 14, 15 and 100, the third takes 3, 12, 13 and 102, and
        // every other code, 0 included, goes to the middle list; each list keeps box order and box
        // indices.
        if (c == 1 || c == 11 || c == 14 || c == 15 || c == 100) {
            L->BordObn[nO] = c;
            L->IxObn[nO++] = j;
        } else if (c == 3 || c == 12 || c == 13 || c == 102) {
            L->BordUnt[nU] = c;
            L->IxUnt[nU++] = j;
        } else {
            L->BordLat[nL] = c;
            L->IxLat[nL++] = j;
        }
    }
    L->nObn = nO;
    L->nUnt = nU;
    L->nLat = nL;
    if (bDISP > 3) printf("obn/lat/unt  %2d %2d %2d \n", nO, nL, nU);
}

// ---------------------------------------------------------------- selections

int f_RccBboxIdfLrg(rccBbox* B, int minAre, uint8_t* sel) {
    int n = 0;
    for (int i = 0; i < B->nReg; ++i) {
        // The selection uses box area, not pixel count.
        sel[i] = B->Area[i] >= minAre ? 1 : 0;
        n += sel[i];
    }
    printf("f_RccBboxIdfLrg with minAre=%d,  #lrg %d [%1.2f]\n", minAre, n,
           (float)n / (float)B->nReg);
    return n;
}

int f_RccBboxIdfArea(rccBbox B, int lo, int hi, uint8_t* sel) {
    int n = 0;
    for (int i = 0; i < B.nReg; ++i) {
        sel[i] = (B.Area[i] >= lo && B.Area[i] <= hi) ? 1 : 0;
        n += sel[i];
    }
    if (bDISP > 1) printf("f_RccBboxIdfArea %d-%d: %d identified\n", lo, hi, n);
    return n;
}

void f_RccBboxSel(rccBbox B, const uint8_t* sel, rccBbox* T) {
    int n = 0;
    // Counts the selected boxes first, so the capacity check happens before any copy.
    for (int i = 0; i < B.nReg; ++i) n += sel[i] != 0;
    if (n > T->nAll) DispAllocEx("f_RccBboxSel", n, T->nAll);
    int j = 0;
    for (int i = 0; i < B.nReg; ++i) {
        if (!sel[i]) continue;
        T->Top[j] = B.Top[i];
        T->Bot[j] = B.Bot[i];
        T->Lef[j] = B.Lef[i];
        T->Rit[j] = B.Rit[i];
        // Bord is not copied, so T's border codes stay as they were.
        T->Area[j] = B.Area[i];
        ++j;
    }
    T->nReg = j;
}

// ---------------------------------------------------------------- views and patches

void z_RccBboxToBboxList(rccBbox* B, bbxL* L) {
    // Nothing is copied: L points at B's own arrays.
    L->Top = B->Top;
    L->Bot = B->Bot;
    L->Lef = B->Lef;
    L->Rit = B->Rit;
    L->nBox = B->nReg;
}

void u_RccBboxUpscale(rccBbox B, float fRow, float fCol, bbxL* T) {
    if (B.nReg > T->nAll) DispAllocEx("u_RccBboxUpscale", B.nReg, T->nAll);
    bbxL V;  // map size (-1, -1), capacity -1
    z_RccBboxToBboxList(&B, &V);
    const float sc[2] = {fRow, fCol};
    f_BboxScaleUp(V, sc, T);
}

void i_RccBbox2Ptch(rccBbox B, int i, ptchLoc* P, int m) {
    // The patch is the box widened by m on every side, so its bounds can go below 0 or past the
    // map's last row or column.
    i_PtchLoc(B.Top[i] - m, B.Bot[i] + m, B.Lef[i] - m, B.Rit[i] + m, P);
}

void u_RccBboxCen2Int(rccBbox, int*, int*) { u_Stop("u_RccBboxCen2Int: fix RwF, ClF"); }

void u_RccBboxCen2IntSel(rccBbox, const uint8_t*, int*, int*) {
    u_Stop("u_RccBboxCen2IntSel: fix RwF, ClF");
}

// ---------------------------------------------------------------- printers

void DispRccBboxPrm(rccBbox B, int k, const char* label) {
    // A single box gives k = 2, so h = 1 and box 0 is printed first and again last. With 50 boxes
    // and k = 10, boxes 0 to 4 and 45 to 49 are printed.
    if (B.nReg == 1)
        k = 2;
    else if (B.nReg < k)
        k = B.nReg;
    printf("     Top Bot Lef Rit  Area   (nBbox %d, %s)\n", B.nReg, label);
    const int h = k / 2;
    for (int i = 0; i < h; ++i) DispRccBox(B, i);
    printf("         ....\n");
    for (int i = B.nReg - h; i < B.nReg; ++i) DispRccBox(B, i);
}

void DispRccBbox1Prm(int i, rccBbox B) {
    // Any index below 0, or of nReg or more, stops the program.
    if (i < 0 || i >= B.nReg) u_Stop("desired index %d > nBndBx %d\n", i, B.nReg);
    printf("     Top Bot Lef Rit  Area\n");
    printf("%3d: %3d %3d %3d %3d  %5d \n", i, B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i], B.Area[i]);
}
