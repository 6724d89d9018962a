/*
 * Keeps running contour counts per level in the globals CntKtLev and CntKtTot, turns them into
 * totals, per-image averages and fixed estimates, prints them, and appends contour rows from one
 * attCnt record to another. The counting calls go in order: i_CntCount sets nLev and zeroes the
 * rows, the u_CntCount variants add one image at a time, f_CntCountTot adds the levels into the
 * totals, and the per-image functions divide in place. Appending always passes through u_CntApnd
 * or u_CntApnd1, which check the counts and the capacity before CopyRows writes anything.
 */
#include "A_CONT/CntKount.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

stcCntCountLev CntKtLev;
stcCntCountTot CntKtTot;

// Clamps a level count to 0..NLEVS so the loops never index past the NLEVS-entry rows: -1 gives no
// pass, NLEVS+3 gives NLEVS.
static int LevBound(int n) { return n < 0 ? 0 : (n > NLEVS ? NLEVS : n); }

// The six per-level rows in the order of the totals.
static int* Row(stcCntCountLev* K, int r) {
    // Index r runs 0..5 as ridge, river, edge, skeleton, second list, bundle, the same order Tot
    // uses, so one r pairs a row with its total.
    int* rows[6] = {K->KtRdg, K->KtRiv, K->KtEdg, K->KtSkl, K->KtAux, K->KtBndg};
    return rows[r];
}

static const int* Row(const stcCntCountLev& K, int r) {
    // The const is cast away only to reuse the lookup; the pointer handed back is const, so no row
    // is written through it.
    return Row(const_cast<stcCntCountLev*>(&K), r);
}

static int* Tot(stcCntCountTot* T, int r) {
    int* tots[6] = {&T->ntRdg, &T->ntRiv, &T->ntEdg, &T->ntSkl, &T->ntAux, &T->ntBndg};
    return tots[r];
}

// ---- counting ----
void i_CntCount(stcCntCountLev* K, int nLev) {
    // All NLEVS entries of every row are zeroed whatever nLev is, so no count from an earlier,
    // deeper run stays behind; the totals are not touched.
    K->nLev = nLev;
    for (int r = 0; r < 6; r++) memset(Row(K, r), 0, sizeof(int) * NLEVS);
}

void u_CntCount(stcCntCountLev* K, const spcRRE& R, const spcCNT& S) {
    // Adds for levels below nLev, which i_CntCount must have set; the second-list and bundle rows
    // stay unchanged.
    for (int l = 0; l < LevBound(K->nLev); l++) {
        K->KtRdg[l] += R.Rdg.ACnt[l].nCnt;
        K->KtRiv[l] += R.Riv.ACnt[l].nCnt;
        K->KtEdg[l] += R.Edg.ACnt[l].nCnt;
        K->KtSkl[l] += S.Ncnt[l];
    }
}

void u_CntCount1lv(stcCntCountLev* K, zegRRE Z, const attCnt& A) {
    // A single-level image puts all its counts on level 0.
    K->KtRdg[0] += Z.Rdg->nCnt;
    K->KtRiv[0] += Z.Riv->nCnt;
    K->KtEdg[0] += Z.Edg->nCnt;
    K->KtSkl[0] += A.nCnt;
}

void u_CntCountl(stcCntCountLev* K, const attRRE* levels, const attCnt* skl, const attCnt* aux) {
    for (int l = 0; l < LevBound(K->nLev); l++) {
        // Also adds the second list; levels, skl and aux each need LevBound(nLev) entries.
        K->KtRdg[l] += levels[l].Rdg.nCnt;
        K->KtRiv[l] += levels[l].Riv.nCnt;
        K->KtEdg[l] += levels[l].Edg.nCnt;
        K->KtSkl[l] += skl[l].nCnt;
        K->KtAux[l] += aux[l].nCnt;
    }
}

void f_CntCountTot(const stcCntCountLev& K, stcCntCountTot* T) {
    for (int r = 0; r < 6; r++) {
        const int* row = Row(K, r);
        // Adds onto the totals rather than assigning them, so T must start at zero; a second call
        // doubles them. The bundle total (r = 5) is included, but Kt5 is not updated.
        for (int l = 0; l < LevBound(K.nLev); l++) *Tot(T, r) += row[l];
    }
}

// A per-image average of no image is undefined; stop instead of dividing by 0.
static void CheckNimg(int nImg, const char* src) {
    if (nImg < 1) u_Stop("%s: nImg %d, at least 1 image needed.\n", src, nImg);
}

void f_CntCountLevPerImg(stcCntCountLev* K, int nImg) {
    CheckNimg(nImg, "f_CntCountLevPerImg");
    for (int r = 0; r < 6; r++) {
        int* row = Row(K, r);
        // Integer division truncates: 7 contours over 2 images give 3.
        for (int l = 0; l < LevBound(K->nLev); l++) row[l] /= nImg;
    }
}

void f_CntCountTotPerImg(stcCntCountTot* T, int nImg) {
    CheckNimg(nImg, "f_CntCountTotPerImg");
    for (int r = 0; r < 6; r++) *Tot(T, r) /= nImg;
}

void f_CntCountPerColl(stcCntCountTot* T, int nImg) {
    // The factor is nImg × 1.1 truncated: 10 images give 11, but 5 give 5, since 5.5 truncates.
    // The totals, taken as per-image values, are scaled by it.
    int f = (int)(nImg * 1.1);
    printf("new nImg %d, ", f);
    for (int r = 0; r < 6; r++) *Tot(T, r) *= f;
    printf("[%d %d %d %d %d, grp %d]\n", T->ntRdg, T->ntRiv, T->ntEdg, T->ntSkl, T->ntAux,
           T->ntBndg);
}

int u_CntKtLev(const attCnt* levels, int nLev, int* counts) {
    int sum = 0;
    for (int l = 0; l < LevBound(nLev); l++) {
        // counts needs LevBound(nLev) entries.
        counts[l] = levels[l].nCnt;
        sum += counts[l];
    }
    return sum;
}

void u_CntCount2Arr(stcCntCountTot* T) {
    // Only the first five totals are copied; the bundle total is left out.
    for (int r = 0; r < 5; r++) T->Kt5[r] = *Tot(T, r);
}

void u_CntCountEstm(stcCntCountTot* T, int code) {
    // Ridges, rivers, edges, skeleton contours, second list; -1 leaves a total as it is.
    struct estm {
        int lo, hi;
        int v[5];
    };
    static const estm tab[] = {
        {5, 5, {6000000, 6000000, 6000000, 1000000, 4000000}},
        {7, 7, {800000, 800000, 800000, 100000, 500000}},
        {10, 10, {10000000, 10000000, 10000000, 1500000, 10000000}},
        {71, 71, {5000000, 5000000, 5000000, 2000000, 4000000}},
        {200, 200, {2000000, 2000000, 3000000, 1000000, 2000000}},
        {300, 310, {2000000, 2000000, 2000000, 500000, -1}},
        {400, 400, {2000000, 2000000, 3000000, 1000000, -1}},
    };
    // Code 15 stops the run; a code that no range covers leaves T unchanged.
    if (code == 15) u_Stop("not specified");
    // The first range that holds the code wins and assigns its totals outright. For example, code
    // 305 falls in 300..310 and sets the first four totals, while the -1 leaves the second-list
    // total as it was.
    for (const estm& e : tab) {
        if (code < e.lo || code > e.hi) continue;
        for (int r = 0; r < 5; r++)
            if (e.v[r] >= 0) *Tot(T, r) = e.v[r];
        return;
    }
}

void u_CntCountDisp(int nImg) {
    // Afterwards both globals hold per-image averages, not sums.
    f_CntCountTot(CntKtLev, &CntKtTot);
    DispCntCount(CntKtLev, CntKtTot, "Total");
    f_CntCountLevPerImg(&CntKtLev, nImg);
    f_CntCountTotPerImg(&CntKtTot, nImg);
    DispCntCount(CntKtLev, CntKtTot, "Image");
}

// ---- appending and collection ----
// Copies n rows of the columns that the contour files carry, from row is of
// src to row id of dst.
static void CopyRows(const attCnt& src, int is, attCnt* dst, int id, int n) {
    // Byte count for one float column. Only these nine columns are written; rows id..id+n-1 of dst
    // must be allocated.
    size_t b = sizeof(float) * (size_t)n;
    memcpy(dst->Les + id, src.Les + is, b);
    memcpy(dst->Str + id, src.Str + is, b);
    memcpy(dst->Ori + id, src.Ori + is, b);
    memcpy(dst->Pos.V + id, src.Pos.V + is, b);
    memcpy(dst->Pos.H + id, src.Pos.H + is, b);
    memcpy(dst->RGB.R + id, src.RGB.R + is, b);
    memcpy(dst->RGB.G + id, src.RGB.G + is, b);
    memcpy(dst->RGB.B + id, src.RGB.B + is, b);
    memcpy(dst->Ctr + id, src.Ctr + is, b);
}

void u_CntApnd(const attCnt& src, attCnt* dst, const char* label) {
    int n = src.nCnt;
    // An unset count (-1) on either side would copy from or to row -1.
    if (n < 0 || dst->nCnt < 0)
        u_Stop("[%s] u_CntApnd: count not set (src %d, dst %d)\n", label, n, dst->nCnt);
    // The sum is formed in long so a large count cannot wrap: with nCnt 90, n 20 and nAll 100 the
    // run stops.
    if ((long)dst->nCnt + n > dst->nAll) u_Stop("[%s] u_CntApnd: not enough alloc", label);
    if (n > 0) CopyRows(src, 0, dst, dst->nCnt, n);
    dst->nCnt += n;
    // The position count follows the row count.
    dst->Pos.nPos = dst->nCnt;
}

void u_CntApnd1(const attCnt& src, int index, attCnt* dst) {
    if (dst->nCnt < 0) u_Stop("u_CntApnd1: target count not set (nCnt %d)\n", dst->nCnt);
    // Needs one free row.
    if (dst->nCnt >= dst->nAll) u_Stop("u_CntApnd1: exceeding allocation");
    if (index < 0 || index >= src.nCnt)
        u_Stop("u_CntApnd1: desired contour %d outside list size %d\n", index, src.nCnt);
    CopyRows(src, index, dst, dst->nCnt, 1);
    dst->nCnt += 1;
    // The position count follows the row count, whatever it held before.
    dst->Pos.nPos = dst->nCnt;
}

void u_CntAttSel(const attCnt& src, ixsArr list, attCnt* dst) {
    // An empty list appends nothing but still sets nPos to the count, or to 0 when the count is
    // unset (-1).
    if (list.nEnt <= 0) {
        dst->Pos.nPos = dst->nCnt > 0 ? dst->nCnt : 0;
        return;
    }
    // Each index is checked in u_CntApnd1; a bad one stops the run after the earlier rows are
    // already appended.
    for (int k = 0; k < list.nEnt; k++) u_CntApnd1(src, list.Ix[k], dst);
}

void u_CntAttSelGrid(const attCnt& src, attCnt* dst, ixsGrid grid, int cell, int bReset) {
    if (cell < 0 || cell >= grid.nCells)
        u_Stop("u_CntAttSelGrid: cell %d outside the grid of %d cells\n", cell, grid.nCells);
    if (bReset > 0) i_CntZhl(dst);
    ixsArr list;
    // The cell's index array is viewed as a list whose used entries are Npt[cell].
    list.Ix = grid.Ix[cell];
    list.nEnt = grid.Npt[cell];
    list.nAll = grid.nAllPerCell;
    u_CntAttSel(src, list, dst);
}

void f_CollCONTpyr(const attRRE* levels, int nLev, int, int, attRRE* dst) {
    if (bDISPload > 0) printf("f_CollCONTpyr");
    // The unnamed ints are ignored. Each level's ridges, rivers and edges go onto the matching
    // lists of dst in level order, and the per-level line is printed whatever bDISPload holds.
    for (int l = 0; l < nLev; l++) {
        printf("\t\t lev=%d  %4d %4d %4d\n", l, levels[l].Rdg.nCnt, levels[l].Riv.nCnt,
               levels[l].Edg.nCnt);
        u_CntApnd(levels[l].Rdg, &dst->Rdg, "Rdg");
        u_CntApnd(levels[l].Riv, &dst->Riv, "Riv");
        u_CntApnd(levels[l].Edg, &dst->Edg, "Edg");
    }
}

void u_CntApndSpcFi(const attCnt* levels, int nLev, int, int, attCnt* dst) {
    if (bDISPload > 0) printf("u_CntApndSpcFi ");
    for (int l = 0; l < nLev; l++) {
        if (bDISPload > 0) printf("%4d ", levels[l].nCnt);
        u_CntApnd(levels[l], dst, "Levs");
    }
    if (bDISPload > 0) printf("\n");
}

void u_CNTapndSpcFi(const attRRE* levels, int typ, int nLev, int, int, attCnt* dst) {
    if (bDISPload > 0) printf("u_CNTapndSpcFi");
    for (int l = 0; l < nLev; l++) {
        const attRRE& L = levels[l];
        if (bDISPload > 0)
            printf("\t lev=%d  %4d %4d %4d\n", l, L.Rdg.nCnt, L.Riv.nCnt, L.Edg.nCnt);
        // typ 1, 2 and 3 pick ridges, rivers and edges; any other value stops at the first level,
        // and with nLev 0 typ is never checked.
        switch (typ) {
            case 1: u_CntApnd(L.Rdg, dst, "Rdg"); break;
            case 2: u_CntApnd(L.Riv, dst, "Riv"); break;
            case 3: u_CntApnd(L.Edg, dst, "Edg"); break;
            default: u_Stop("[u_CNTapndSpcFi] typ must be E [1..3 (rdg,riv,edg)]. is %d.", typ);
        }
    }
}

void f_CollCONT1Lv(const attRRE& src, int, int, attRRE* dst) {
    printf("f_CollCONT1Lv");
    printf("%3d %3d %3d\n", src.Rdg.nCnt, src.Riv.nCnt, src.Edg.nCnt);
    // Prints always, then appends all three lists.
    u_CntApnd(src.Rdg, &dst->Rdg, "Rdg");
    u_CntApnd(src.Riv, &dst->Riv, "Riv");
    u_CntApnd(src.Edg, &dst->Edg, "Edg");
}

// ---- printers ----
void DispCntCountPerLev(const int* values, int nLev, int total, const char* label) {
    printf("%s ", label);
    for (int l = 0; l < nLev; l++) printf("%10d", values[l]);
    printf(" = %10d\n", total);
}

void DispCntCount(const stcCntCountLev& K, const stcCntCountTot& T, const char* label) {
    // Clamped like the counting loops. The second-list row is not printed here.
    int n = LevBound(K.nLev);
    printf("%s\n", label);
    DispCntCountPerLev(K.KtRdg, n, T.ntRdg, "Rdg ");
    DispCntCountPerLev(K.KtRiv, n, T.ntRiv, "Riv ");
    DispCntCountPerLev(K.KtEdg, n, T.ntEdg, "Edg ");
    DispCntCountPerLev(K.KtSkl, n, T.ntSkl, "Skl ");
    DispCntCountPerLev(K.KtBndg, n, T.ntBndg, "Bndg");
}

void DispCntCountTot(const stcCntCountTot& T) {
    printf("#rdg %d\n", T.ntRdg);
    printf("#riv %d\n", T.ntRiv);
    printf("#edg %d\n", T.ntEdg);
    printf("#skl %d\n", T.ntSkl);
    printf("#bndg %d\n", T.ntBndg);
}
