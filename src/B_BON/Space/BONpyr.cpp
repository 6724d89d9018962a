/*
 * Allocates, fills and reports the per-level boundary records of an image pyramid. m_BONpyr sizes
 * each level from its pixel count, and d_BONpyr frees the levels in reverse. BONFUXT resets each
 * level and gathers the boundaries of every fleck depth through BONTREExtr. The BONPY drivers then
 * run the per-level steps of the Proc files over the levels; those that take a dimImgSpc stop on a
 * level count above nAllLev. The box converters pass the per-level boxes on as one scaled list or
 * as per-level views.
 */
#include "B_BON/Space/BONpyr.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_BON/Proc/BonAppc.h"
#include "B_BON/Proc/BonChar.h"
#include "B_BON/Proc/BonTxt.h"
#include "B_BON/Util/BonUtil.h"
#include "IMGPROC/Spaces/LabMx.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// ---- allocate and free ----
void m_BONpyr(spcBON* S, dimImgSpc D) {
    if (bDISPmem > 0) printf("m_BONpyr");
    u_Check(D.nLev >= 0 && D.nLev <= NLEVS, "m_BONpyr: nLev %d outside 0..%d\n", D.nLev, NLEVS);
    for (int l = 0; l < D.nLev; l++) {
        // With bMEMRED, each level's pixel count goes through u_ImgAllocMemRed before sizing the
        // record; otherwise the pixel count is passed as it stands.
        int n = bMEMRED ? u_ImgAllocMemRed(D.nPix[l]) : D.nPix[l];
        m_BonDet(&S->Bon[l], n);
    }
    S->Nbon = u_AllocArr<int>(NLEVS, "m_BONpyr");
    // nAllLev keeps the allocated count, so d_BONpyr frees the same levels even if nLev is lowered
    // later.
    S->nLev = S->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) DispDone();
}

void d_BONpyr(spcBON S) {
    if (bDISPmem > 0) printf("d_BONpyr ");
    free(S.Nbon);
    for (int l = (int)S.nAllLev - 1; l >= 0; l--) {
        d_BonDet(S.Bon[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) DispDone();
}

// ---- one level from the fleck tree ----
void BONTREExtr(cocoDet* CC, int depth, prmBonDet P, bonDet* B) {
    // szM must already hold the level size; otherwise the product is 0 and the assert fires. The
    // binary map holds one byte per level pixel and is refilled for each depth.
    int nPxImg = B->szM[0] * B->szM[1];
    u_Assert(nPxImg != 0, "BONTREExtr: nPxImg not > 0. i_BonSzM vergessen? ");
    u_Check(depth >= 0 && depth <= DEPTH, "BONTREExtr: depth %d outside 0..%d\n", depth, DEPTH);
    if (bDISP > 1) printf("BONTREExtr\t[%3d %3d, depth %d] ", B->szM[0], B->szM[1], depth);
    uint8_t* map = u_AllocArr<uint8_t>(nPxImg, "BONTREExtr");
    // A full store keeps its boundaries; the level warns once and the deeper
    // depths add none.
    int full = 0;
    // BgDth[0] is not written here; each depth adds the count f_BonXtrCCkeep reports as new.
    // Example: new counts 5, 0, 3 with BgDth[0] at 0 give BgDth 0, 5, 5, 8.
    for (int d = 0; d < depth; d++) {
        if (!full) {
            // Depth d's label map becomes the binary map that f_BonXtrCCkeep traces; a non-zero
            // return is taken as a full store.
            f_MlabItoBW(CC[d].MapLab, nPxImg, map);
            full = f_BonXtrCCkeep(map, B->szM, CC[d], P, B, (uint8_t)d);
            if (full) DispWarn(kBonFullWarn);
        } else {
            // After the store is full, each remaining depth gets an empty range because nBonNew is
            // zeroed.
            B->nBonNew = 0;
        }
        B->BgDth[d + 1] = B->BgDth[d] + B->nBonNew;
    }
    free(map);
    if (bDISP > 1) printf("ntBon %6d\n", B->nBon);
}

void BONTREEcif(uint8_t*, bonDet*, wlkDSC*) {
    u_Stop("A_SEGM/FleckHist/Tree/FTREPROC-BONTREEcif: reallly used?");
}

// ---- pyramid drivers ----
// Level count of a driver's loop: never more than the levels allocated.
static int u_BonLevs(int nLev, const spcBON& S, const char* src) {
    // A count beyond nAllLev stops the run rather than being clamped.
    u_Check(nLev >= 0 && nLev <= S.nAllLev, "%s: nLev %d > %d levels allocated\n", src, nLev,
            S.nAllLev);
    return nLev;
}

static void u_DispBgDth(const spcBON& S, int nLev, int depth) {
    // Prints depth+1 entries per level, so the last one printed is the end of the deepest depth's
    // range.
    for (int l = 0; l < nLev; l++) DispArrInt(S.Bon[l].BgDth, depth + 1, "BgDth ");
}

void BONFUXT(flkUNIV F, dimImgSpc D, prmBonDet P, spcBON* S) {
    if (bDISP >= 1) DispSec5("BONFUXT");
    int nLev = u_BonLevs(D.nLev, *S, "BONFUXT");
    for (int l = 0; l < nLev; l++) {
        // i_BonDet resets the level and its size before extraction; Nbon keeps each count so that
        // ntBon can be summed after the loop.
        i_BonDet(&S->Bon[l], D.szLev[l]);
        BONTREExtr(F.CoCo[l], F.depth, P, &S->Bon[l]);
        S->Nbon[l] = S->Bon[l].nBon;
    }
    S->ntBon = 0;
    for (int l = 0; l < nLev; l++) S->ntBon += S->Nbon[l];
    if (bDISP >= 1) {
        if (bDISP >= 2) u_DispBgDth(*S, nLev, F.depth);
        printf("____ ntBon %d.\n", S->ntBon);
    }
}

void BONPYBBOX(spcBON* S) {
    if (bDISP > 2) printf("BONPYBBOX...");
    for (int l = 0; l < S->nLev; l++) f_BonBbox(&S->Bon[l]);
    if (bDISP > 2) DispDone();
}

void BONPYBORD(spcBON* S) {
    int n = S->nLev;
    if (bDISP > 1) printf("BONPYBORD on %d lev...", n);
    for (int l = 0; l < n; l++) {
        // Example: with 4 levels, level 0 gets margin 4 and level 3 gets margin 1.
        f_BonBboxBord(&S->Bon[l], n - l);
        f_BonInsArea(S->Bon[l], &S->NbonIns[l], &S->CvgIns[l]);
    }
    S->maxCvgIns = S->CvgIns[0];
    S->levMaxCvgIns = 0;
    for (int l = 1; l < n; l++)
        if (S->CvgIns[l] > S->maxCvgIns) {  // ties keep the lower level
            S->maxCvgIns = S->CvgIns[l];
            S->levMaxCvgIns = l;
        }
    if (bDISP > 1) DispDone();
}

void BONPYAPPC(imgSPC I, dimImgSpc D, spcBON* S) {
    if (bDISP > 1) printf("BONPYAPPC...");
    int nLev = u_BonLevs(D.nLev, *S, "BONPYAPPC");
    // Level l's RGB plane I.RGB[l] and its size D.szLev[l] go with Bon[l].
    for (int l = 0; l < nLev; l++) f_BonAppc(I.RGB[l], D.szLev[l], &S->Bon[l]);
    if (bDISP > 1) DispDone();
}

void BONPYCTRG(uint8_t** maps, dimImgSpc D, spcBON* S) {
    if (bDISP > 1) printf("BONPYCTRG...");
    int nLev = u_BonLevs(D.nLev, *S, "BONPYCTRG");
    for (int l = 0; l < nLev; l++) {
        // The order matters: f_BonCtrAly reads the Ctr.men that f_BonCtrRng just set. f_BonGryVby
        // reads Gry.men, which only f_BonAppc sets, so BONPYAPPC must run before this driver.
        f_BonCtrRng(maps[l], D.szLev[l], &S->Bon[l]);
        f_BonCtrAly(&S->Bon[l]);
        f_BonGryVby(&S->Bon[l]);
    }
    if (bDISP > 1) DispDone();
}

void BONAPPTOP(flkUNIV F, dimImgSpc D, prmBonDet, spcBON* S) {
    if (bDISP >= 1) DispSec5("BONAPPTOP");
    int nLev = u_BonLevs(D.nLev, *S, "BONAPPTOP");
    for (int l = 0; l < nLev; l++)
        for (int d = 0; d < F.depth; d++) f_BonAppcTop(nullptr, F.CoCo[l][d], &S->Bon[l], d);
    if (bDISP >= 1) {
        if (bDISP >= 2) u_DispBgDth(*S, nLev, F.depth);
        printf("____ ntBon %d.\n", S->ntBon);
    }
}

void BONPYCWD(const int* szLay, const int16_t* cnt, spcBON* S, dimImgSpc D) {
    // At most two levels: the smaller of nLev and 2, checked against the allocated levels.
    int nLev = u_BonLevs(D.nLev < 2 ? D.nLev : 2, *S, "BONPYCWD");
    for (int l = 0; l < nLev; l++) {
        sclLevToLay scl;
        // The level-to-layer factors are computed anew for each level from its own size and szLay.
        i_ItgrSclLevToLay(D.szLev[l], szLay, &scl);
        f_BonCntCwd(cnt, scl, &S->Bon[l], D.szLev[l]);
    }
}

// ---- boxes ----
void BONPY2BboxL(dimImgSpc D, spcBON S, bbxL* L) {
    u_Assert(L->nAll > -1, "BONPY2BboxL: nAll~>-1 - m_BboxL?");
    u_Assert(L->nBox == 0, "BONPY2BboxL: nBox~=0 - init?");
    int nLev = u_BonLevs(D.nLev, S, "BONPY2BboxL");
    for (int l = 0; l < nLev; l++) {
        // The space needed is checked before each level's boxes are appended, so a level that does
        // not fit stops before any of its boxes are written. 1 << l scales level l to level 0;
        // level 3, for example, is scaled by 8.
        long need = (long)L->nBox + S.Bon[l].nBon;
        if (need > L->nAll) u_Stop("BONPY2BboxL: nBox %d > nAll %d", (int)need, L->nAll);
        u_BonBbx2BboxL(S.Bon[l], L, 1 << l);
    }
}

void z_BonSpcBboxToBboxSpcStruct(spcBON S, spcBbxCoo* V) {
    for (int l = 0; l < S.nLev; l++) {
        bbxLcoo* B = &V->Bbx[l];
        // After the box arrays are linked, szM and nBox are copied so that each view carries its
        // level size and box count.
        z_BonBboxToBboxStruct(S.Bon[l], B);
        B->szM[0] = S.Bon[l].szM[0];
        B->szM[1] = S.Bon[l].szM[1];
        B->nBox = S.Bon[l].nBon;
    }
    V->nLev = S.nLev;
}

void spc_BonBboxToBboxSel(spcBON S, ixsSpc sel, spcBbxF* F) {
    spcBbxCoo V;
    // V is a local view over S's box arrays and serves only to fill F.
    z_BonSpcBboxToBboxSpcStruct(S, &V);
    spc_BboxNrmSelCoo(V, sel, F);
}

// ---- printers ----
void DispBonCvgIns(spcBON S, const char* label) {
    printf("%s", label);
    for (int l = 0; l < S.nLev; l++) {
        if (l == S.levMaxCvgIns)
            printf(" *%1.3f* ", S.CvgIns[l]);
        else
            printf("  %1.3f  ", S.CvgIns[l]);
    }
    printf("\n");
}

void DispBonPyrCwd(spcBON S, int n, const char* label) {
    printf("Crowdedness %s: \n", label);
    char lab[32];
    // Stops at n or at the allocated level count, whichever comes first.
    for (int l = 0; l < n && l < S.nAllLev; l++) {
        snprintf(lab, sizeof lab, "lev %d  ", l);
        DispArImmm(S.Bon[l].Cwd, S.Bon[l].nBon, lab);
    }
}

void DispBonHistNpxPyr(spcBON S, const char* label) {
    printf("HistNpxPyr %s:\n", label);
    printf("ix =  ");
    // The header row uses level 0's bin count for every level row.
    for (int j = 0; j < S.Bon[0].nBinNpx; j++) printf("%4d", j);
    for (int l = 0; l < S.nLev; l++) {
        printf("\n");
        // f_BonHistNpx fills each level's HistNpx just before it is printed.
        f_BonHistNpx(&S.Bon[l]);
        printf("lev %d  ", l);
        for (int j = 0; j < S.Bon[l].nBinNpx; j++) printf("%3d ", S.Bon[l].HistNpx[j]);
    }
    printf("\n");
}
