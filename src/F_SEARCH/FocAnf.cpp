/*
 * Sets focus boxes in full-image pixels and derives each box's relative size, relative centre and
 * level count. It also checks boxes against an image size, allocates and frees the per-level index
 * lists and descriptor sets of a focus run, and counts codes of an object list. Every box setter
 * funnels into i_FocLoc, so the derived fields always match the four sides. i_FocFromArh,
 * i_FocFromPyr or i_FocInput fill nLev and the image size separately from the box.
 */
#include "F_SEARCH/FocAnf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// ---------------------------------------------------------------- setting a box

void i_FocLoc(int top, int bot, int lef, int rit, const int* szI, focLoc* L) {
    L->top = top;
    L->bot = bot;
    L->lef = lef;
    L->rit = rit;
    L->szIorig[0] = szI[0];
    L->szIorig[1] = szI[1];
    // Example: 400 rows with top 100 and bot 300 give h 200, hRel 0.5 and cenV 0.25 + 0.25 = 0.5.
    float rows = (float)szI[0], cols = (float)szI[1];
    L->h = bot - top;
    L->w = rit - lef;
    L->hRel = (float)L->h / rows;
    L->wRel = (float)L->w / cols;
    L->areRel = L->wRel * L->hRel;
    L->cenV = L->hRel / 2 + (float)top / rows;
    L->cenH = L->wRel / 2 + (float)lef / cols;
    // A focus keeps the levels on which its smaller side still spans more
    // than 16 pixels after the halvings, at least one.
    int d = std::min(L->h, L->w);
    int n = 0;
    // Example: a smaller side of 100 halves to 50, 25 and 12, so nLevFoc is 3. A side of 16 or
    // less never enters the loop and is raised to 1.
    while (d > 16) {
        d /= 2;
        n++;
    }
    L->nLevFoc = n < 1 ? 1 : n;
    if (bDISP >= 4)
        printf("i_FocLoc tblr: %3d %3d %3d %3d, cLev=%d (h=%3d w=%3d)\n", top, bot, lef, rit,
               L->nLevFoc, L->h, L->w);
}

void i_FocWidest(int* szI, focLoc* L) { i_FocLoc(0, szI[0], 0, szI[1], szI, L); }

// Integer halving: 401 rows give rows 0..200, and i_FocLowRit takes 200..401, so the two quarters
// meet without a gap.
void i_FocUppLef(int* szI, focLoc* L) { i_FocLoc(0, szI[0] / 2, 0, szI[1] / 2, szI, L); }

void i_FocLowRit(int* szI, focLoc* L) { i_FocLoc(szI[0] / 2, szI[0], szI[1] / 2, szI[1], szI, L); }

void i_FocCenQrt(const int* szI, focLoc* L) {
    // Example: 400 x 600 gives rows 100..300 and columns 150..450. With 402 rows, r is still 100,
    // so the box sits one row above the centre.
    int r = szI[0] / 4, c = szI[1] / 4;
    i_FocLoc(r, 3 * r, c, 3 * c, szI, L);
}

void i_FocCenThd(int* szI, focLoc* L) {
    // Example: 400 rows give r 133 and rows 133..266.
    int r = szI[0] / 3, c = szI[1] / 3;
    i_FocLoc(r, 2 * r, c, 2 * c, szI, L);
}

void i_FocBon(const bonDet& B, int ix, focLoc* L) {
    // The index is checked before any side array is read. The image size comes from the boundary
    // list's own szM.
    u_Check(ix >= 0 && ix < B.nBon, "i_FocBon: boundary %d outside 0..%d\n", ix, B.nBon - 1);
    i_FocLoc(B.Top[ix], B.Bot[ix], B.Lef[ix], B.Rit[ix], B.szM, L);
}

void i_FocBbox(bbxL B, int ix, focLoc* L) {
    u_Check(ix >= 0 && ix < B.nBox, "i_FocBbox: box %d outside 0..%d\n", ix, B.nBox - 1);
    i_FocLoc(B.Top[ix], B.Bot[ix], B.Lef[ix], B.Rit[ix], B.szM, L);
}

void i_FocBonSclUp(const bonDet& B, int ix, int lev, int* szI, focLoc* L) {
    u_Assert(lev >= 0 && lev <= NLEVS, "lev<=NLEVS");
    u_Check(ix >= 0 && ix < B.nBon, "i_FocBonSclUp: boundary %d outside 0..%d\n", ix, B.nBon - 1);
    // Level-lev coordinates are scaled to level 0 by 2^lev; at lev 2, sides 10..20 become 40..80.
    // szI must therefore be the level-0 size.
    int s = 1 << lev;
    i_FocLoc(B.Top[ix] * s, B.Bot[ix] * s, B.Lef[ix] * s, B.Rit[ix] * s, szI, L);
}

void i_FocFromArh(focLoc* L, dimArchit A) {
    if (A.nLev < 1 || A.nLev > NLEVS)
        u_Stop("i_FocFormArh: nLev = %d (not >=1 && <=NLEVS)\n", A.nLev);
    v_ImgSizeNormal(A.szI);
    L->nLev = A.nLev;
    L->szIorig[0] = A.szI[0];
    L->szIorig[1] = A.szI[1];
}

// Only the level count changes; the box and szIorig stay as they were.
void i_FocLevArh(focLoc* L, dimArchit A) { L->nLev = A.nLev; }

void i_FocFromPyr(focLoc* L, dimImgSpc D) {
    L->nLev = D.nLev;
    // The size of pyramid level 0 is taken as the original image size.
    L->szIorig[0] = D.szLev[0][0];
    L->szIorig[1] = D.szLev[0][1];
}

void i_FocInput(const char* path, dimArchit* A, focLoc* L) {
    fhedDesc H;
    // The head is read first, then converted, so L takes the file's level count and size.
    li_DescHead(&H, path);
    i_DescFileHeadToArh(H, A);
    i_FocFromArh(L, *A);
}

// ---------------------------------------------------------------- checks

void u_FocInImgBounds(focLoc L, const int* szI) {
    // The box is half-open, so bot equal to the row count and rit equal to the column count still
    // pass.
    if (L.top < 0 || L.bot > szI[0] || L.lef < 0 || L.rit > szI[1]) {
        printf("Specified focus location   [%3d %4d %3d %4d]   (top/bot/lef/rit) \n", L.top, L.bot,
               L.lef, L.rit);
        u_Stop("is not within image bounds [    %4d     %4d]\n", szI[0], szI[1]);
    }
    // An empty or inverted box stops even when its sides lie inside the image.
    if (L.h <= 0 || L.w <= 0)
        u_Stop("Focus too small [%d %d %d %d] -> hgt/wth [%d %d]   (top/bot/lef/rit)", L.top, L.bot,
               L.lef, L.rit, L.h, L.w);
}

void u_FocInImgBoundsL(bbxL B, const int* szI) {
    // The list must belong to a map of exactly this size, or the per-box checks would test the
    // wrong bounds.
    u_Assert(B.szM[0] == szI[0], "u_FocInImgBoundsL: vertical map size not correct");
    u_Assert(B.szM[1] == szI[1], "u_FocInImgBoundsL: horizontal map size not correct");
    printf("Verifying sizes with [%d %d]...", szI[0], szI[1]);
    for (int i = 0; i < B.nBox; i++) {
        focLoc L;
        i_FocBbox(B, i, &L);
        u_FocInImgBounds(L, szI);
    }
    printf("done\n");
}

// ---------------------------------------------------------------- allocate and free

namespace {

// Room of one level's index list. The selection writes at most one entry per
// source item, so every list is one above the largest capacity any source
// level of the descriptor space gets (radial signatures for depth 3, arcs and
// straights at least 200); the arc and straight selections require the count
// to stay strictly below it.
int FocIxCap(int nPix) {
    // Example: 10000 pixels give q 2500, the radial term 7500 as the largest, and a capacity of
    // 7501. With 100 pixels, the arc floor of 200 wins and the capacity is 201.
    long long q = nPix / 4;
    long long cap = q;                                   // a quarter of the level's pixels
    cap = std::max(cap, std::max(3 * q, 24LL));          // radial signatures, depth 3
    cap = std::max(cap, std::max((long long)nPix / 12, 200LL));  // arcs, straights
    cap = std::max(cap, std::max((long long)nPix / 32, 24LL));   // shapes
    cap = std::max(cap, (long long)std::lround(0.2 * nPix));     // skeleton contours
    cap += 1;
    // Guards the narrowing to int for very large levels.
    u_Check(cap <= 0x7fffffff, "m_FOCixd: capacity %lld too large\n", cap);
    return (int)cap;
}

}  // namespace

void m_FOCixd(focIxd* X, dimImgSpc D) {
    u_Assert(D.nLev >= 0 && D.nLev <= NLEVS, "m_FOCixd: nLev within 0..NLEVS");
    // Levels from nLev up keep a capacity of 0.
    int caps[NLEVS] = {};
    for (int l = 0; l < D.nLev; l++) caps[l] = FocIxCap(D.nPix[l]);
    if (bDISPmem > 0) DispArrInt(caps, D.nLev, "m_FOCixd DscEst  ");
    m_RREixSpc(&X->rreIx, D);
    m_IxsSpc(&X->ixs, caps, D.nLev);
}

void d_FOCixd(focIxd X, dimImgSpc) {
    // Frees in the reverse order of m_FOCixd.
    d_IxsSpc(X.ixs);
    d_RREixSpc(X.rreIx);
}

void m_FOCDSC(focDESC* F, dimImgSpc D, int depth) {
    if (bDISPmem > 0) DispPhs("m_FOCDSC");
    m_RREPYR(&F->RRE, D, 0.4f);
    m_CNTspc(&F->SKL, D, 0.2f);
    m_RSGpyr(&F->RSG, D, depth);
    m_CVPspc(&F->GST, D);
    m_SHPspc(&F->SHP, D);
    F->nLev = (uint8_t)D.nLev;
}

void d_FOCDSC(const focDESC& F, dimImgSpc) {
    d_SHPspc(F.SHP);
    d_CVPspc(F.GST);
    d_RSGpyr(F.RSG);
    d_CNTspc(F.SKL);
    d_RREPYR(F.RRE);
}

void m_FocStat(focStat* S, int lab, int size) {
    // Both arrays hold size entries; n and nAll start equal.
    S->code = u_AllocArr<uint8_t>(size, "m_FocStat");
    S->ixObj = u_AllocArr<int>(size, "m_FocStat");
    S->lab = lab;
    S->n = S->nAll = size;
}

void d_FocStat(focStat S) {
    free(S.ixObj);
    free(S.code);
}

// ---------------------------------------------------------------- statistics

void u_FocStatObj(focStat* S, int obj) {
    // The collection runs first, so a non-empty list stops here before the histogram is built.
    u_FocHeadColl(S->n, S->code, S->lab);
    i_ArrInt(S->hist, 10, 0);
    int k = 0;
    for (int i = 0; i < S->n; i++) {
        int c = S->code[i];
        // The code is uint8_t, so only the upper bound needs a check.
        u_Check(c <= 9, "u_FocStatObj: code %d of object %d outside 0..9\n", c, i);
        S->hist[c]++;
        // ixObj receives, in order, the indices whose code equals obj; k counts them.
        if (c == obj) S->ixObj[k++] = i;
    }
}

// The collection step is not built: only an empty list passes.
void u_FocHeadColl(int n, uint8_t*, int) {
    if (bDISP > 0) printf("u_FocHeadColl...");
    if (n > 0) u_Stop("u_FocHeadColl: new path needed\n");
    printf("\n");
}

// ---------------------------------------------------------------- counts

void i_FocHistCalcBinCount(bnumDflt* B) {
    B->uniTot = B->uni.cnt + B->uni.rsg + B->uni.arc + B->uni.str - NBINLOFT;
    B->bivTot = B->biv.cnt + B->biv.rsg + B->biv.arc + B->biv.str;
    B->tot = B->uniTot + B->bivTot;
}

// ---------------------------------------------------------------- printers

void DispFocNcras(const focDESC& F, focLoc L, const char* label) {
    printf("%sNcrass  %4d %4d %4d %4d %4d  = %4d (ntDsc).  nLevFoc %d\n", label, F.SKL.ntCnt,
           F.RSG.ntRsg, F.GST.ntArc, F.GST.ntStr, F.SHP.ntShp, F.ntDsc, L.nLevFoc);
}

void DispFocNcrasLev0(const focDESC& F, const char* label) {
    printf("Ncrass lev0: [%4d %4d %4d %4d %4d] %s\n", F.SKL.Ncnt[0], F.RSG.Nrsg[0], F.GST.nArc[0],
           F.GST.nStr[0], F.SHP.Nshp[0], label);
}

void DispFocNcrasTot(const focDESC& F, focLoc L, const char* label) {
    printf("Ncrass tot:  [%4d %4d %4d %4d %4d  = %4d ntDsc].  nLevFoc %d, %s\n", F.SKL.ntCnt,
           F.RSG.ntRsg, F.GST.ntArc, F.GST.ntStr, F.SHP.ntShp, F.ntDsc, L.nLevFoc, label);
}

void DispFocLoc(focLoc L, const char* label) {
    printf("%stblr %3d %3d %3d %3d [Iorig %3d x %3d]\n", label, L.top, L.bot, L.lef, L.rit,
           L.szIorig[0], L.szIorig[1]);
}
