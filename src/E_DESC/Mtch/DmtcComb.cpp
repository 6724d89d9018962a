/*
 * Combines the per-level results of a pair's two matching directions into per-type and overall
 * values, and allocates, writes and prints these results. g_PatFullMult and g_PatFullSumw run
 * three stages in order. g_LevMutAll averages d12 and d21 per level into gncDtySpc, g_SpcAll
 * reduces the levels to one value per type in gncDty, and a product or a weighted sum gives the
 * overall mesMtch1. The accumulator helpers build per-type arrays one value at a time.
 */
#include "E_DESC/Mtch/DmtcComb.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---- allocate and free ----
void m_GncDtyLst(gncDtyLst* L, int n, uint8_t nDty) {
    // Up to NDTYS columns can be allocated, while wt_DmtcItgLst and s_DmtcItgLst accept at most
    // NDTYS - 1.
    u_Assert(nDty <= NDTYS, "nDty <= NDTYS");
    for (int t = 0; t < nDty; t++) {
        L->dis[t] = u_AllocArr<float>(n, "m_GncDtyLst");
        L->sim[t] = u_AllocArr<float>(n, "m_GncDtyLst");
    }
    // Slots from nDty upward are not allocated and keep their earlier pointers.
    L->n = n;
    L->nDty = nDty;
}

void d_GncDtyLst(gncDtyLst L) {
    for (int t = (int)L.nDty - 1; t >= 0; t--) {
        free(L.sim[t]);
        free(L.dis[t]);
    }
}

void i_GncDty(gncDty* D, int n, float v) {
    // Sets only the first n slots; n must not exceed NDTYS, and nDty is left unchanged.
    for (int t = 0; t < n; t++) D->dis[t] = D->sim[t] = v;
}

// ---- combination ----
void gg_LevMutFromBoth(descTypSpcF A, descTypSpcF B, int nLev, uint8_t gst, float (*M)[NLEVS]) {
    const float* a[7] = {A.Skl, A.Rsg, gst ? A.ArcGst : A.Arc, gst ? A.StrGst : A.Str,
                         A.Shp, A.Paar, A.Bndg};
    const float* b[7] = {B.Skl, B.Rsg, gst ? B.ArcGst : B.Arc, gst ? B.StrGst : B.Str,
                         B.Shp, B.Paar, B.Bndg};
    // Example: A.Rsg[1] = 0.4 and B.Rsg[1] = 0.6 give M[1][1] = 0.5. Levels from nLev upward are
    // untouched, and nLev must not exceed NLEVS.
    for (int l = 0; l < nLev; l++)
        for (int r = 0; r < 7; r++) M[r][l] = (a[r][l] + b[r][l]) / 2;
}

// Writes only rows 0 to 6 of S; higher rows keep their values, which are zero on creation.
void g_LevMutAll(const gncFULL& d12, const gncFULL& d21, int nLev, uint8_t gst, gncDtySpc* S) {
    gg_LevMutFromBoth(d12.disMen, d21.disMen, nLev, gst, S->dis);
    gg_LevMutFromBoth(d12.simPrp, d21.simPrp, nLev, gst, S->sim);
}

void g_SpcAll(const gncDtySpc& S, int nDty, int nLev, gncDty* D) {
    for (int t = 0; t < nDty; t++) {
        float dis = 0, sim = 0;
        // Example with nLev 3: dis levels 1, 2, 3 give 6, and sim levels 0.3, 0.6, 0.9 give 0.6.
        // nLev must be above 0 for the sim mean.
        for (int l = 0; l < nLev; l++) {
            dis += S.dis[t][l];
            sim += S.sim[t][l];
        }
        D->dis[t] = dis;
        D->sim[t] = sim / nLev;
    }
    D->nDty = (uint8_t)nDty;
}

// Product of the values above 0; a zero, negative or NaN value takes no part.
static float ProdPositive(const float* v, int n) {
    // Example: {2, 0, -1, 3} gives 2 x 3 = 6, and {0, -1} gives 0 because no value qualifies. p
    // starts at 1, so a single qualifying value is returned as it is.
    float p = 1;
    bool any = false;
    for (int t = 0; t < n; t++)
        if (v[t] > 0) {
            p *= v[t];
            any = true;
        }
    return any ? p : 0;
}

void g_PatDtyMult(gncDty D, int nDty, mesMtch1* m) {
    // Both measures use the same filter, so a type whose dis is 0 drops out of the dis product but
    // can still count in the sim product.
    m->dis = ProdPositive(D.dis, nDty);
    m->sim = ProdPositive(D.sim, nDty);
}

void g_PatDtySumw(gncDty D, gncWgtDty W, int nDty, mesMtch1* m) {
    float dis = 0, sim = 0;
    for (int t = 0; t < nDty; t++) {
        // Example: dis {1, 2} with weights {0.5, 0.25} gives 1.0. Zero and negative values are
        // kept, unlike under the product rule.
        dis += D.dis[t] * W.dis[t];
        sim += D.sim[t] * W.sim[t];
    }
    m->dis = dis;
    m->sim = sim;
}

void g_PatFullMult(const gncFULL& d12, const gncFULL& d21, int nLev, gncPAT* P) {
    // P->nDty must be set before the call. gst is fixed at 1, so the ArcGst and StrGst slots stand
    // for arcs and straights. The steps must run in this order because each reads what the
    // previous one wrote into P.
    int n = P->nDty;
    g_LevMutAll(d12, d21, nLev, 1, &P->spc);
    g_SpcAll(P->spc, n, nLev, &P->dty);
    g_PatDtyMult(P->dty, n, &P->pat);
}

void g_PatFullSumw(const gncFULL& d12, const gncFULL& d21, gncWgtDty W, int nLev, gncPAT* P) {
    int n = P->nDty;
    g_LevMutAll(d12, d21, nLev, 1, &P->spc);
    g_SpcAll(P->spc, n, nLev, &P->dty);
    g_PatDtySumw(P->dty, W, n, &P->pat);
}

// ---- utilities ----
void u_DmtcMutApnd(mesMtch1 a, mesMtch1 b, gncDty* D) {
    u_Assert(D->nDty < NDTYS, "nDty < NDTYS");
    // Example: a.dis 0.4 and b.dis 0.6 append 0.5 at slot nDty, which then grows by one.
    D->dis[D->nDty] = (a.dis + b.dis) / 2;
    D->sim[D->nDty] = (a.sim + b.sim) / 2;
    D->nDty++;
}

void u_DmtcCombMut(mesDescNN a, mesDescNN b, mesMtch1* m) {
    m->dis = (a.menDis + b.menDis) / 2;
    m->sim = (a.prpDet + b.prpDet) / 2;
}

void u_DmtcStatComb(descNN NN, mesDescNN* s, mesDescNN o, mesMtch1* m) {
    // s needs both statistics before the combination, which reads s.menDis and s.prpDet.
    f_DsnnStDis(NN, s);
    f_DsnnStFrq(NN, s);
    u_DmtcCombMut(o, *s, m);
}

void f_DmtcMesDtyApnd(const mtrDVEC& M, mesDescNN s, mesDmtcDtyAccum* A) {
    // An empty neighbour list neither contributes a value nor takes a slot.
    if (s.nTot == 0) return;
    u_Assert(A->n < NDTYS, "n < NDTYS");
    A->val[A->n] = M.bDis ? s.menDis : s.prpDet;
    A->n++;
}

void g_PatFromDtyFromArr(mesDmtcDtyAccum A, uint8_t bDis, mesMtch1* m) {
    // Only the chosen field of m is written. The dis product keeps every value, so one 0 makes it
    // 0, and an empty array gives 1. The sim product is filtered and gives 0 for an empty array.
    if (bDis) {
        float p = 1;
        for (int t = 0; t < A.n; t++) p *= A.val[t];
        m->dis = p;
    } else {
        m->sim = ProdPositive(A.val, A.n);
    }
}

// ---- result file ----
void wt_DmtcItgLst(FILE* f, float* const* cols, int n, int nDty) {
    u_Assert(nDty < NDTYS, "nDty < NDTYS");
    fprintf(f, "%d %d\n", n, nDty);
    for (int i = 0; i < n; i++) {
        // The columns are held per type: value i of type t is cols[t][i]. Example with n 2 and
        // nDty 3: the line "2 3" is followed by two lines of three values each.
        for (int t = 0; t < nDty; t++) fprintf(f, "%1.9f ", cols[t][i]);
        fprintf(f, "\n");
    }
}

void s_DmtcItgLst(float* const* cols, int n, int nDty, const char* path) {
    u_Assert(nDty < NDTYS, "nDty < NDTYS");
    if (bDISPsave > 0) printf("%s", path);
    std::string tmp;
    FILE* f = fopen_tmpw_msg(path, &tmp, "file not openable: %s\n");
    wt_DmtcItgLst(f, cols, n, nDty);
    u_CommitTmp(f, tmp.c_str(), path, "s_DmtcItgLst");
    if (bDISPsave > 0) printf("done\n");
}

// ---- printers ----
void PrintGncMesLev(const char* name, const char* label, const float* v, int nLev) {
    printf("%s%s ", name, label);
    for (int l = 0; l < nLev; l++) printf("%1.3f ", v[l]);
    printf("\n");
}

void PrintGncKtLev(const char* name, const char* label, const float* v, int nLev) {
    printf("%s%s ", name, label);
    // Counts are stored as floats and truncated to int for printing.
    for (int l = 0; l < nLev; l++) printf("%4d ", (int)v[l]);
    printf("\n");
}

// The seven printed slots of one array: Skl, Rsg, ArcGst, StrGst, Arc, Str, Shp.
static void PrintSeven(const descTypSpcF& A, const char* const* names, const char* label,
                       int nLev) {
    // The printed order puts ArcGst and StrGst before Arc and Str, unlike the combination order,
    // and leaves out Paar and Bndg.
    const float* v[7] = {A.Skl, A.Rsg, A.ArcGst, A.StrGst, A.Arc, A.Str, A.Shp};
    for (int r = 0; r < 7; r++) PrintGncMesLev(names[r], label, v[r], nLev);
}

void PrintGncFULLMes(const gncFULL& G, int nLev, const char* label) {
    static const char* const kSum[7] = {"SklDisSum", "RsgDisSum", "ArcGstDisSum", "StrGstDisSum",
                                        "ArcDisSum", "StrDisSum", "ShpDisSum"};
    static const char* const kMen[7] = {"SklDisMen", "RsgDisMen", "ArcGstDisMen", "StrGstDisMen",
                                        "ArcDisMen", "StrDisMen", "ShpDisMen"};
    static const char* const kPrp[7] = {"SklSimPrp", "RsgSimPrp", "ArcGstSimPrp", "StrGstSimPrp",
                                        "ArcSimPrp", "StrSimPrp", "ShpSimPrp"};
    printf("DistSum:\n");
    PrintSeven(G.disSum, kSum, label, nLev);
    printf("DistMean:\n");
    PrintSeven(G.disMen, kMen, label, nLev);
    printf("SimiProp:\n");
    PrintSeven(G.simPrp, kPrp, label, nLev);
}

void PrintGncFULLNdsc(const gncFULL& G, int nLev) {
    // Kept: five of the B names end in a blank; readers of the output align on it.
    static const char* const k1[8] = {"SklNdsc1",  "RsgNdsc1", "ArcGstNdsc1", "StrGstNdsc1",
                                      "ArcNdsc1",  "StrNdsc1", "ShpNdsc1",    "PaarNdsc1"};
    static const char* const k2[8] = {"SklNdsc2 ", "RsgNdsc2 ", "ArcGstNdsc2", "StrGstNdsc2",
                                      "ArcNdsc2 ", "StrNdsc2 ", "ShpNdsc2 ",  "PaarNdsc2"};
    // Each side has eight rows, one more than the measure blocks, because the Paar counts are
    // included.
    const descTypSpcF* A[2] = {&G.nDsc1, &G.nDsc2};
    const char* const* names[2] = {k1, k2};
    for (int s = 0; s < 2; s++) {
        printf(s == 0 ? "Ndsc1:\n" : "Ndsc2:\n");
        const descTypSpcF& D = *A[s];
        const float* v[8] = {D.Skl, D.Rsg, D.ArcGst, D.StrGst, D.Arc, D.Str, D.Shp, D.Paar};
        for (int r = 0; r < 8; r++) PrintGncKtLev(names[s][r], "", v[r], nLev);
    }
}

void PrintGncFULLMut(const gncFULL& d12, const gncFULL& d21, int nLev, const char*) {
    printf("nLevRes %d 1 0\n", nLev);
    printf("-----  12  -----\n");
    PrintGncFULLMes(d12, nLev, "12");
    printf("-----  21  -----\n");
    PrintGncFULLMes(d21, nLev, "21");
    printf("-----  Ndsc  -----\n");
    // The measures come from both directions, but the descriptor counts only from d12.
    PrintGncFULLNdsc(d12, nLev);
}

void PrintGncDty(const gncDty& D) {
    static const char* const kFmt[7] = {"skl  %1.6f  %1.6f\n", "rsg  %1.6f  %1.6f\n",
                                        "arc  %1.6f  %1.6f\n", "str  %1.6f  %1.6f\n",
                                        "shp  %1.6f  %1.6f\n", "ttrg %1.6f  %1.6f\n",
                                        "bndg %1.6f  %1.6f\n"};
    printf("-----  desctypes  ----- [nDty %d]\n", D.nDty);
    printf("dty  dis       sim\n");
    // The first five rows always print; ttrg and bndg print only when nDty is above 5 and 6.
    // Example: nDty 6 prints the five rows plus ttrg.
    for (int t = 0; t < 7; t++)
        if (t < 5 || D.nDty > t) printf(kFmt[t], D.dis[t], D.sim[t]);
    printf("eodty.\n");
}

void DispMesMtcImg(mesMtch1 m) {
    printf("-----  img  -----\n");
    printf("dis %1.6f\n", m.dis);
    printf("sim %1.6f\n", m.sim);
    printf("eoimg.\n");
}

void DispMesMtcTxt(mesMtch1 m) {
    printf("-----  txt  -----\n");
    printf("dis %1.6f\n", m.dis);
    printf("eotxt.\n");
}

void DispDmtcWgt(const float* w, int n, const char* label) {
    printf("%6s ", label);
    for (int i = 0; i < n; i++) printf("%1.3f ", w[i]);
    printf("\n");
}

void DispDmtcVerifMut(mesMtch1 m, mesDescNN s, const char* label) {
    printf("--- Vrf %s\n", label);
    // df is the absolute gap between the combined value and the statistic it is checked against.
    printf("dis  %1.6f  %1.6f, df=%1.6f\n", m.dis, s.menDis, std::fabs(m.dis - s.menDis));
    printf("sim  %1.6f  %1.6f, df=%1.6f\n", m.sim, s.prpDet, std::fabs(m.sim - s.prpDet));
}

void DispDmtcStatMmmSpc(const statMmm* S, int n, const char* label) {
    printf("MMM %s\n", label);
    char lab[32];
    for (int l = 0; l < n; l++) {
        snprintf(lab, sizeof lab, "lev %d", l);
        DispStatMmm(S[l], lab);
    }
}

void DispDmtcMesDtyArr(mesDmtcDtyAccum A, int k, mesMtch1 m, const char* label) {
    printf("%s %3d:   n %d:", label, k, A.n);
    for (int t = 0; t < A.n; t++) printf("%8.4f  ", A.val[t]);
    printf("-> %8.4f, %8.4f\n", m.dis, m.sim);
}
