/*
 * Builds, fills and frees the per-level store of arcs, straights and curve rows of a pyramid, and
 * drives the partition over it. CVPPYRBON takes each level in turn: it resets the level's
 * counters, and CVP1levBon partitions every boundary that passes the size and contrast limits and
 * appends its arcs and straights. Appearance is added afterwards. CVPPYRSMO, run after the walk,
 * adds smoothness per arc and straight. The m_ functions must run before the drivers, the d_
 * functions free what they allocated, and the z_ views hand out pointers into the same store.
 */
#include "B_CURVE/Partit/Space/CRVPRT.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Partit/Proc/Func/CvpClosed.h"

// The level arrays hold NLEVS slots.
static void CheckLev(const char* src, int nLev) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "%s: level count %d outside 0..%d\n", src, nLev, NLEVS);
}

// ---- partition space ----
void m_CVPspc(spcCVP* S, dimImgSpc D) {
    CheckLev("m_CVPspc", D.nLev);
    if (bDISPmem > 0) printf("m_CVPspc");
    for (int l = 0; l < D.nLev; l++) {
        // Each level gets one slot per twelve of its pixels, at least 200: 6000 pixels give 500,
        // and 1200 pixels give 200.
        int n = D.nPix[l] / 12;
        if (n < 200) n = 200;
        m_ArcAtt(&S->AArc[l], n);
        m_StrAtt(&S->AStr[l], n);
        m_CvpOgz(&S->Ogz[l], n);
    }
    S->nLev = D.nLev;
    // nAllLev records how many levels hold allocations; d_CVPspc frees that many.
    S->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) DispDone();
}

void m_CVPnsp(spcCVP* S, const int* nArc, const int* nStr, int nLev) {
    CheckLev("m_CVPnsp", nLev);
    if (bDISPmem > 0) printf("m_CVPnsp");
    for (int l = 0; l < nLev; l++) {
        m_ArcAtt(&S->AArc[l], nArc[l]);
        m_StrAtt(&S->AStr[l], nStr[l]);
        // The row store is sized to half of arcs plus straights: 30 arcs and 10 straights give 20
        // rows.
        m_CvpOgz(&S->Ogz[l], (nArc[l] + nStr[l]) / 2);
    }
    S->nLev = nLev;
    S->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) DispDone();
}

void d_CVPspc(const spcCVP& S) {
    if (bDISPmem > 0) printf("d_CVPspc ");
    // Levels are freed from the last one down, each in the reverse order of its allocation, and
    // the count is capped at NLEVS.
    int n = S.nAllLev > NLEVS ? NLEVS : S.nAllLev;
    for (int l = n - 1; l >= 0; l--) {
        d_CvpOgz(S.Ogz[l]);
        d_StrAtt(S.AStr[l]);
        d_ArcAtt(S.AArc[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) DispDone();
}

// ---- curve organisation ----
void m_CvpOgz(cvpOgz* O, int n) {
    const char* src = "m_CvpOgz";
    u_Check(n >= 0, "m_CvpOgz: capacity %d below 0\n", n);
    size_t k = (size_t)n;
    O->ixBon = u_AllocArr<int>(k, src);
    O->bgArc = u_AllocArr<int>(k, src);
    O->bgStr = u_AllocArr<int>(k, src);
    O->nArc = u_AllocArr<int16_t>(k, src);
    O->nStr = u_AllocArr<int16_t>(k, src);
    O->ixRsg = u_AllocArr<int16_t>(k, src);
    O->crvCirc = u_AllocArr<float>(k, src);
    m_PixRCs(&O->CenCrv, n);
    // nAll is the row capacity that CVP1levBon checks before it writes a row.
    O->nAll = n;
}

void d_CvpOgz(cvpOgz O) {
    d_PixRCs(O.CenCrv);
    free(O.crvCirc);
    free(O.ixRsg);
    free(O.nStr);
    free(O.nArc);
    free(O.bgStr);
    free(O.bgArc);
    free(O.ixBon);
}

void i_CvpOgz(cvpOgz* O) {
    O->nCrv = 0;
    // Only the counts are reset; the arrays keep their memory and contents.
    memset(O->NmPekMx, 0, sizeof O->NmPekMx);
}

// ---- bow spectra ----
void m_CrvSpekL(crvSpekL* K, int n) {
    const char* src = "m_CrvSpekL";
    u_Check(n >= 0, "m_CrvSpekL: capacity %d below 0\n", n);
    // Each curve owns a row of CVPWIN values, with row k starting at k × CVPWIN, so each list
    // holds n × CVPWIN entries.
    size_t k = u_SizeMul((size_t)n, CVPWIN, src);
    K->Fbow = u_AllocArr<float>(k, src);
    K->Fger = u_AllocArr<float>(k, src);
    K->BwMax = u_AllocArr<float>(k, src);
    K->BwMin = u_AllocArr<float>(k, src);
    K->nWin = u_AllocArr<uint8_t>(k, src);
    K->nAll = n;
}

void d_CrvSpekL(crvSpekL K) {
    free(K.nWin);
    free(K.BwMin);
    free(K.BwMax);
    free(K.Fger);
    free(K.Fbow);
}

// ---- one level of arcs and straights ----
void m_CVP1Lv(attCvp* C, int n) {
    if (bDISPmem > 0) printf("m_CVP1Lv\t[%d]\n", n);
    m_ArcAtt(&C->Arc, n);
    m_StrAtt(&C->Str, n);
    if (bDISPmem > 0) printf(".");
}

void d_CVP1Lv(attCvp C) {
    d_StrAtt(C.Str);
    d_ArcAtt(C.Arc);
}

// ---- drivers ----
void CVP1levBon(bonDet* B, wkbCVP* W, prmCrvPartit P, attArc* A, attStr* S, cvpOgz* O,
                crvSpekL* K) {
    int nBon = B->nBon;
    // szM gives the level's two sides. P is a copy, so lrgstAbs becomes the shorter side for this
    // level only, and it caps the largest window.
    W->szV = B->szM[0];
    W->szH = B->szM[1];
    int s = std::min(B->szM[0], B->szM[1]), L = std::max(B->szM[0], B->szM[1]);
    P.Win.lrgstAbs = (float)s;
    // Boundaries shorter than prpMinPix of the longer side are skipped, with 12 pixels as the
    // floor: a 640 side with prpMinPix 0.01 gives 6, so 12 applies.
    int minPixBon = (int)((float)L * P.Idf.prpMinPix);
    if (minPixBon < 12) minPixBon = 12;
    // The contrast limit is the share prpMinCtr of the level's largest contrast, truncated to an
    // integer.
    uint8_t minCtrBon = (uint8_t)(int)((float)B->Ctr.max * P.Idf.prpMinCtr);
    if (bDISP > 2)
        printf("CVP1levBon\t[%3d %3d] nBons %4d (minPixBon %2d, minCtrBon %d))...", B->szM[0],
               B->szM[1], nBon, minPixBon, minCtrBon);
    if (bDISP > 4) printf("\tctrVby.max %d\n", B->Ctr.max);

    // Scratch of the level pass: about 1.35 MB and the candidate record, on the heap.
    std::unique_ptr<crvSpace> space(new crvSpace());
    // One scratch and one candidate record serve every boundary of the level; both are freed when
    // the function returns.
    std::unique_ptr<canArcIdf> cand(new canArcIdf());
    // The level's counters start at 0, so this pass appends its arcs and straights from index 0.
    A->ntArc = 0;
    A->Pos.nPos = 0;
    S->ntStr = 0;
    S->Pos.nPos = 0;
    memset(O->NmPekMx, 0, sizeof O->NmPekMx);

    int k = 0;
    bool full = false;
    for (int b = 0; b < nBon; b++) {
        // Row k is pre-set only while it exists; it is checked before it is filled.
        if (k < O->nAll) {
            O->bgArc[k] = -1;
            O->bgStr[k] = -1;
            O->nArc[k] = 0;
            O->nStr[k] = 0;
        }
        // A boundary below either limit is skipped before its partition, so it adds neither a row
        // nor a peak count.
        if (B->CtrBon[b] < minCtrBon || B->Npx[b] < minPixBon) continue;
        crvAbsh crv;
        // crv views the level's pixel arrays from the boundary's first pixel; nothing is copied.
        crv.R = B->Pix.R + B->Anf[b];
        crv.C = B->Pix.C + B->Anf[b];
        crv.af = B->Anf[b];
        crv.nPx = B->Npx[b];
        crv.ixCrv = b;
        crv.dth = B->Dth[b];
        if (P.typSpc == CRVPRTSPCkrv)
            f_CvpClosed(crv, space.get(), W, cand.get(), P.Win, P.Idf);
        else
            f_CvpClsdAmp(crv, space.get(), W, cand.get(), P.Win, P.Idf);
        // Peak maxima are updated for every partitioned curve, including curves that give no
        // candidates.
        for (int w = 0; w < W->nWin && w < CVPWIN; w++)
            O->NmPekMx[w] = std::max(O->NmPekMx[w], W->NmPek[w]);
        if (W->Arc.nArc < 1 && W->Str.nStr < 1) continue;
        // The arc, straight and row stores hold a share of the level's
        // pixels: a boundary whose suggestions do not fit is not taken, and
        // the level keeps what the stores hold.
        if (k >= O->nAll || A->ntArc < 0 || S->ntStr < 0 || A->ntArc + W->Arc.nArc > A->nAll ||
            S->ntStr + W->Str.nStr > S->nAll) {
            full = true;
            break;
        }
        // a0 and s0 mark where this curve's arcs and straights start. f_ArcGeo and f_StrGeo raise
        // the level totals, and the differences are this curve's counts.
        int a0 = A->ntArc, s0 = S->ntStr;
        f_ArcGeo(crv, P.Chr, *W, A);
        f_StrGeo(crv, P.Chr, *W, S);
        int da = A->ntArc - a0, ds = S->ntStr - s0;
        // A curve whose candidates all fail the geometry step takes no row, and row k stays free
        // for the next curve.
        if (da == 0 && ds == 0) continue;
        if (k >= O->nAll) u_Stop("CVP1levBon: curve rows %d>%d alloc\n", k + 1, O->nAll);
        // -1 marks a row with no arcs or no straights, so readers check nArc or nStr first.
        O->bgArc[k] = da > 0 ? a0 : -1;
        O->nArc[k] = (int16_t)da;
        O->bgStr[k] = ds > 0 ? s0 : -1;
        O->nStr[k] = (int16_t)ds;
        O->ixBon[k] = b;
        // The row centre is the middle of the boundary's bounding box, truncated: Top 10 and Bot
        // 25 give row 17.
        O->CenCrv.R[k] = (int16_t)((B->Top[b] + B->Bot[b]) / 2);
        O->CenCrv.C[k] = (int16_t)((B->Lef[b] + B->Rit[b]) / 2);
        O->crvCirc[k] = W->crvCirc;
        // The spectrum list is optional. When one is given, its row k mirrors curve row k and
        // keeps all CVPWIN values, and nWin tells how many of them hold windows.
        if (K != nullptr) {
            if (k >= K->nAll) u_Stop("CVP1levBon: spectrum rows %d>%d alloc\n", k + 1, K->nAll);
            size_t o = (size_t)k * CVPWIN;
            memcpy(K->Fbow + o, W->Spk.Fbow, sizeof W->Spk.Fbow);
            memcpy(K->Fger + o, W->Spk.Fger, sizeof W->Spk.Fger);
            memcpy(K->BwMax + o, W->Spk.BwMax, sizeof W->Spk.BwMax);
            memcpy(K->BwMin + o, W->Spk.BwMin, sizeof W->Spk.BwMin);
            K->nWin[k] = W->nWin;
        }
        k++;
    }
    // nCrv counts the rows filled, whether or not the loop stopped early.
    O->nCrv = k;
    if (K != nullptr) K->nCrv = k;
    if (full)
        DispWarn("CVP1levBon: arc, straight or curve store of the level full; the arcs and "
                 "straights it holds are kept.\n");
    if (bDISP > 1) printf("cPrt %3d, ntArc %4d, ntStr %4d\n", k, A->ntArc, S->ntStr);
}

// Partitions every level in order. W is a copy, so one workbench serves all levels and the
// caller's stays untouched. No spectrum list is kept. mxArc and mxStr end as the largest per-level
// counts, and ntArc and ntStr as the totals.
void CVPPYRBON(imgSPC I, dimImgSpc D, spcBON* B, wkbCVP W, prmCrvPartit P, spcCVP* C) {
    u_Check(D.nLev >= 0 && D.nLev <= C->nAllLev && D.nLev <= B->nAllLev,
            "CVPPYRBON: %d levels, the spaces hold %d and %d\n", D.nLev, C->nAllLev, B->nAllLev);
    if (bDISP > 0) DispSec5("CVPPYRBON");
    C->mxArc = 0;
    C->mxStr = 0;
    int ctArc = 0, ctStr = 0;
    for (int l = 0; l < D.nLev; l++) {
        if (bDISP > 1) DispPyrLev(l, D.szLev[l]);
        attArc* A = &C->AArc[l];
        attStr* S = &C->AStr[l];
        // The counters are reset here and again in CVP1levBon. Appearance is added only after the
        // level is partitioned, over all of its arcs and straights.
        i_ArcZhl(A);
        i_StrZhl(S);
        CVP1levBon(&B->Bon[l], &W, P, A, S, &C->Ogz[l], nullptr);
        f_ArcAppc(I.RGB[l], D.szLev[l], A);
        f_StrAppc(I.RGB[l], D.szLev[l], S);
        C->nArc[l] = A->ntArc;
        C->nStr[l] = S->ntStr;
        ctArc += A->ntArc;
        ctStr += S->ntStr;
        C->mxArc = std::max(C->mxArc, A->ntArc);
        C->mxStr = std::max(C->mxStr, S->ntStr);
        if (bDISP > 1) printf("\t ctArc %4d ctStr %3d\n", ctArc, ctStr);
    }
    C->ntArc = ctArc;
    C->ntStr = ctStr;
    if (bDISP > 1) {
        DispArrInt(C->nArc, D.nLev, "\tNarc");
        DispArrInt(C->nStr, D.nLev, "\tNstr");
    }
    if (bDISP > 0) printf("CVPPYRBON: ctArc %d, ctStr %d\n", ctArc, ctStr);
}

void CVPPYRSMO(const spcWLKDSC& Wk, const spcBON& B, dimImgSpc D, spcCVP* C) {
    // Smoothness reads the walk's level-5 codes, so the walk must have run on the same boundaries.
    u_Assert(Wk.bWalked != 0, "CVPPYRSMO: WLKpyr.bWalked=0");
    u_Check(D.nLev >= 0 && D.nLev <= C->nAllLev && D.nLev <= NLEVS,
            "CVPPYRSMO: %d levels, the space holds %d\n", D.nLev, C->nAllLev);
    if (bDISP > 1) printf("CVPPYRSMO...");
    for (int l = 0; l < D.nLev; l++) {
        attArc* A = &C->AArc[l];
        f_DscSmo(B.Bon[l], Wk.Wlk[l], A->Org, A->ntArc, A->Smo.Val);
        f_StrSmo(B.Bon[l], Wk.Wlk[l], &C->AStr[l]);
    }
    C->bSmo = 1;
    if (bDISP > 1) DispDone();
}

// Share of the level-5 symbols 0 and 1 over n codes from sym; no codes give 0.
static float Smooth01(const uint8_t* sym, int n) {
    // The result is the sum of the first two entries of the level-5 spectrum computed over the n
    // codes.
    if (n <= 0) return 0.0f;
    float spk[WLKNFET5];
    f_WlkSpk5fet(sym, n, spk, 0);
    return spk[0] + spk[1];
}

void f_DscSmo(const bonDet& B, const wlkDSC& W, const descOrgn& O, int n, float* Smo) {
    u_Assert(W.Sgnt.bGenerated > 0, "f_DscSmo. WLK was not run. See B_CURVE/Walk/Space/WlkPyr");
    const uint8_t* sym = W.Sgnt.Sym5;
    for (int i = 0; i < n; i++) {
        // f is the arc's first pixel index in the level's pixel sequence, m its code count and b
        // its boundary. Boundary b spans Anf[b] .. Anf[b + 1] - 1, so Anf needs nBon + 1 entries.
        int f = O.IxPx[i], m = O.Npx[i], b = O.IxBon[i];
        u_Check(b >= 0 && b < B.nBon, "f_DscSmo: boundary %d outside 0..%d\n", b, B.nBon - 1);
        // An arc running past the boundary's end continues from its start, and the two pieces'
        // shares are averaged without weights: st 100, end 160, f 150 and m 20 read codes 150..159
        // and 100..109.
        int st = B.Anf[b], end = B.Anf[b + 1];
        // An arc whose last step ends on the boundary's first pixel reads its
        // m codes inside the boundary all the same.
        if (f + m <= end)
            Smo[i] = Smooth01(sym + f, m);
        else
            Smo[i] = (Smooth01(sym + f, end - f) + Smooth01(sym + st, m - (end - f))) / 2.0f;
    }
}

// ---- utilities ----
void f_CvpIdfIns(const cvpOgz& O, const bonDet& B, ixsArr* out) {
    int ct = 0;
    for (int k = 0; k < O.nCrv; k++) {
        // Only rows whose boundary has BordVal 0 are listed, by row index k.
        if (B.BordVal[O.ixBon[k]] != 0) continue;
        if (ct >= out->nAll) DispAllocEx("f_CvpIdfIns", ct + 1, out->nAll);
        out->Ix[ct++] = k;
    }
    out->nEnt = ct;
    if (bDISP > 2) {
        float share = O.nCrv > 0 ? (float)ct / (float)O.nCrv : 0.0f;
        printf("f_CvpIdfIns %3d/%4d [%1.3f].\n", ct, O.nCrv, share);
    }
}

void up_CrvPrtIxRsg(const bonDet& B, cvpOgz* O) {
    // Each row takes the region index of its boundary.
    for (int k = 0; k < O->nCrv; k++) O->ixRsg[k] = B.IxRsg[O->ixBon[k]];
}

void u_ArcDet2BW(const int16_t* R, const int16_t* C, const bufArcDet& D, uint8_t* map, int cols) {
    for (int i = 0; i < D.nArc; i++) {
        int c = D.Ix[i];
        // The mark goes at the arc's centre pixel, at row R[c] and column C[c] of a map cols wide:
        // Karc 0.5 gives 10 × 0.5 + 90 = 95.
        size_t o = (size_t)R[c] * (size_t)cols + (size_t)C[c];
        map[o] = (uint8_t)(lroundf(10.0f * D.Karc[i]) + 90);
    }
}

// ---- views ----
void z_CvpPtsToSpace(spcCVP* S, int nLev, spcDescPtsS* arcs, spcDescPtsS* strs) {
    CheckLev("z_CvpPtsToSpace", nLev);
    for (int l = 0; l < nLev; l++) {
        // The views hold pointers to the level stores, not copies, so they follow later changes to
        // the space.
        arcs->aPts[l] = &S->AArc[l].Pts;
        arcs->Npts[l] = S->AArc[l].ntArc;
        strs->aPts[l] = &S->AStr[l].Pts;
        strs->Npts[l] = S->AStr[l].ntStr;
    }
}

void z_StrEptPyrToPtcPyr(spcCVP* S, ptcSpc* first, ptcSpc* last) {
    CheckLev("z_StrEptPyrToPtcPyr", S->nLev);
    for (int l = 0; l < S->nLev; l++) {
        // first and last share the straights' endpoint arrays P1 and P2, each with the level's
        // straight count.
        first[l].RC = S->AStr[l].Pts.P1;
        first[l].nPts = S->AStr[l].ntStr;
        last[l].RC = S->AStr[l].Pts.P2;
        last[l].nPts = S->AStr[l].ntStr;
    }
}

// ---- printers ----
void DispCvpOgz(const cvpOgz& O, const char* name) {
    printf("CvpOgz %s\n", name);
    for (int k = 0; k < O.nCrv; k++)
        printf("[%3d] ixBon %4d. nArc %3d  nStr %3d (bgArc %3d  bgStr %3d)\n", k, O.ixBon[k],
               O.nArc[k], O.nStr[k], O.bgArc[k], O.bgStr[k]);
}

// Clamps a level count to 0 .. NLEVS for the printers.
static int LevCount(int nLev) { return nLev < 0 ? 0 : (nLev > NLEVS ? NLEVS : nLev); }

void DispArcSpcCount(const spcCVP& S, const char* name) {
    printf("ArcSpcCount %6s (ntArc %5d): ", name, S.ntArc);
    for (int l = 0; l < LevCount(S.nLev); l++) printf("%4d ", S.nArc[l]);
    printf("\n");
}

void DispStrSpcCount(const spcCVP& S, const char* name) {
    printf("StrSpcCount %6s (ntStr %5d): ", name, S.ntStr);
    for (int l = 0; l < LevCount(S.nLev); l++) printf("%4d ", S.nStr[l]);
    printf("\n");
}

void DispCrvSpekL1(const float* v, int nCrv, const uint8_t* nWin, const char* name) {
    int mx = 0;
    // The widest row only sets the header; each row prints its own nWin values, capped at CVPWIN.
    for (int k = 0; k < nCrv; k++)
        if (nWin[k] > mx) mx = nWin[k];
    printf("%s: nCrv x nWinMax [%d x %d]:\n", name, nCrv, mx);
    for (int k = 0; k < nCrv; k++) {
        printf("%2d:  ", k);
        int w = nWin[k] > CVPWIN ? CVPWIN : nWin[k];
        for (int i = 0; i < w; i++) printf("%1.3f ", v[(size_t)k * CVPWIN + i]);
        printf("\n");
    }
}

void DispCrvSpekLall(const crvSpekL& K, const char* name) {
    (void)name;  // the two tables carry their own names
    DispCrvSpekL1(K.Fbow, K.nCrv, K.nWin, "FBOW");
    DispCrvSpekL1(K.Fger, K.nCrv, K.nWin, "FGER");
}
