/*
 * Turns nearest-neighbour lists into per-level match measures, copies those measures into float
 * arrays, sets tolerances, and saves, frees and prints result lists. The measure functions fill
 * one mesDescNN with the distance statistics, then with the frequency statistics, and store fields
 * of it per level. The text writers open a temporary file through openText, write to it, and let
 * closeText commit it over the target.
 */
#include "E_DESC/Mtch/DmtcMes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Accepts a level index from 0 to NLEVS - 1, whereas checkLevs accepts a level count up to NLEVS
// itself.
void checkSlot(int l, const char* src) {
    u_Check(l >= 0 && l < NLEVS, "%s: level %d outside 0..%d\n", src, l, NLEVS - 1);
}

void checkLevs(int n, const char* src) {
    u_Check(n >= 0 && n <= NLEVS, "%s: nLev %d outside 0..%d\n", src, n, NLEVS);
}

// The text result files replace an earlier file only once complete.
FILE* openText(const char* path, std::string* tmp) {
    if (bDISPsave > 0) printf("%s", path);
    return fopen_tmpw_msg(path, tmp, "file not openable: %s\n");
}

void closeText(FILE* f, const std::string& tmp, const char* path) {
    u_CommitTmp(f, tmp.c_str(), path, "s_MesMtchLst");
    if (bDISPsave > 0) printf("done");
}

}  // namespace

// ---------------------------------------------------------------- measures

void f_DmtcMtrSpc(descNN* ANN, int nLev, prmMtrcSpc prm, mesMtchSpc* mes) {
    checkLevs(nLev, "f_DmtcMtrSpc");
    for (int l = 0; l < nLev; l++) {
        mesDescNN m;
        // The distance statistics and counts are written only under bSumFll. With bSumThr alone a
        // notice is printed and those slots keep their values.
        if (prm.bSumFll) {
            f_DsnnStDis(ANN[l], &m);
            mes->disSum[l] = m.sumDis;
            mes->disMen[l] = m.menDis;
            mes->nDsc1[l] = ANN[l].nDsc;
            mes->nDsc2[l] = ANN[l].nDrp;
        } else if (prm.bSumThr) {
            DispNotImp("f_DmtcMtrSpc: bSumThr > 0");
        }
        // The same m is refilled with the frequency statistics. A level with neither flag set
        // leaves mes untouched.
        if (prm.bFrq) {
            u_Assert(ANN[l].bFrq, "ANN[l].bFrq");
            f_DsnnStFrq(ANN[l], &m);
            mes->simPrp[l] = m.prpDet;
            mes->simKntHit[l] = m.nDet;
        }
    }
}

void f_DmtcMtrLevAll(descNN* NN, int l, mesMtchSpc* mes) {
    checkSlot(l, "f_DmtcMtrLevAll");
    mesDescNN m;
    f_DsnnStDis(*NN, &m);
    mes->disSum[l] = m.sumDis;
    mes->disMen[l] = m.menDis;
    mes->nDsc1[l] = NN->nDsc;
    mes->nDsc2[l] = NN->nDrp;
    // Both statistics are always taken here, so the list must carry frequency data.
    u_Assert(NN->bFrq, "zNN->bFrq");
    f_DsnnStFrq(*NN, &m);
    mes->simPrp[l] = m.prpDet;
    mes->simKntHit[l] = m.nDet;
}

void f_DmtcMtrLev(descNN* NN, mesMtch1* m) {
    mesDescNN s;
    f_DsnnStDis(*NN, &s);
    // dis takes the distance sum here, not the mean that u_DmtcCombMut uses.
    m->dis = s.sumDis;
    u_Assert(NN->bFrq, "zNN->bFrq");
    f_DsnnStFrq(*NN, &s);
    m->sim = s.prpDet;
}

// ---------------------------------------------------------------- transfer

void u_MtrcTransfDis(mesMtchSpc M, float* sum, float* men, int n) {
    checkLevs(n, "u_MtrcTransfDis");
    for (int l = 0; l < n; l++) {
        sum[l] = M.disSum[l];
        men[l] = M.disMen[l];
    }
}

void u_MtrcTransfSim(mesMtchSpc M, float* prp, float* knt, int n) {
    checkLevs(n, "u_MtrcTransfSim");
    for (int l = 0; l < n; l++) {
        prp[l] = M.simPrp[l];
        // Copies the first n levels and converts the hit counts to float.
        knt[l] = (float)M.simKntHit[l];
    }
}

void u_MtrcTransfNdsc1(mesMtchSpc M, float* out, int n) {
    checkLevs(n, "u_MtrcTransfNdsc1");
    for (int l = 0; l < n; l++) out[l] = (float)M.nDsc1[l];
}

void u_MtrcTransfNdsc2(mesMtchSpc M, float* out, int n) {
    checkLevs(n, "u_MtrcTransfNdsc2");
    for (int l = 0; l < n; l++) out[l] = (float)M.nDsc2[l];
}

// ---------------------------------------------------------------- settings

void i_MtrcTolSame(prmMtrcSpc* P, int n, float v) {
    checkLevs(n, "i_MtrcTolSame");
    for (int l = 0; l < n; l++) P->Tol[l] = v;
}

void i_MtrcTolArr(prmMtrcSpc* P, int n, const float* v) {
    checkLevs(n, "i_MtrcTolArr");
    // v must hold n values; levels from n upward keep their tolerances.
    for (int l = 0; l < n; l++) P->Tol[l] = v[l];
}

void i_MtrcWlevArr(prmMtrcSpc*, int, const float*) {}

// ---------------------------------------------------------------- list results

void m_MesMtchLst(mesMtchLst* L, int n) {
    L->dis = u_AllocArr<float>(n, "m_MesMtchLst");
    L->sim = u_AllocArr<float>(n, "m_MesMtchLst");
    // nLst is the capacity that the writers check n against.
    L->nLst = n;
}

void d_MesMtchLst(mesMtchLst L) {
    free(L.sim);
    free(L.dis);
}

void wt_MesMtchLst(FILE* f, mesMtchLst L, int n, const char* path) {
    u_Check(n >= 0 && n <= L.nLst, "s_MesMtchLst: n %d outside 0..%d\n", n, L.nLst);
    // The similarity at full float precision: lists of similar files differ late.
    for (int i = 0; i < n; i++)
        if (fprintf(f, "%1.3f %1.12f %1.3f %1.3f\n", L.dis[i], L.sim[i], 0.0, 0.0) < 0)
            u_Stop("s_MesMtchLst: could not write %s\n", path);
}

void s_MesMtchLst(mesMtchLst L, int n, const char* path) {
    // Checked before the file is opened, so a bad count stops without creating a temporary file.
    u_Check(n >= 0 && n <= L.nLst, "s_MesMtchLst: n %d outside 0..%d\n", n, L.nLst);
    std::string tmp;
    FILE* f = openText(path, &tmp);
    wt_MesMtchLst(f, L, n, path);
    closeText(f, tmp, path);
}

void s_DmtcResMIVG(mesMtch1 a, mesMtch1 b, const char* path) {
    std::string tmp;
    FILE* f = openText(path, &tmp);
    // Grouped by measure: the two dissimilarities first, then the two similarities.
    if (fprintf(f, "%1.3f %1.3f %1.3f %1.3f\n", a.dis, b.dis, a.sim, b.sim) < 0)
        u_Stop("s_DmtcResMIVG: could not write %s\n", path);
    closeText(f, tmp, path);
}

// ---------------------------------------------------------------- histogram metric

void i_DmtcDis(descTypF* W, float v) {
    for (float& x : W->V) x = v;
}

void i0_MtrDHST(mtrDHST* M) {
    // Every weight becomes 1 and bInit is set. typDist, ensRule and dim are left as they are, so
    // the setters still have to run.
    i_DmtcDis(&M->Wdty, 1.0f);
    M->bInit = true;
}

// ---------------------------------------------------------------- printers

void DispMtrcTol(prmMtrcSpc P, int nLev, const char* label) {
    checkLevs(nLev, "DispMtrcTol");
    printf("Tol  %s [nLev %d]: \t\t", label, nLev);
    for (int l = 0; l < nLev; l++) printf("%1.2f  ", P.Tol[l]);
    putchar('\n');
}

void DispMtrcWlev(prmMtrcSpc, int nLev, const char* label) {
    printf("Wlev %s [nLev %d]: \t\t", label, nLev);
    putchar('\n');
}

void DispMtrcSpcPrm(prmMtrcSpc P) {
    printf("bSumFll %d\n", P.bSumFll);
    printf("bFrq    %d\n", P.bFrq);
    printf("Tol  ");
    // Prints all NLEVS tolerances, whatever level count is in use.
    for (int l = 0; l < NLEVS; l++) printf("%1.3f ", P.Tol[l]);
    putchar('\n');
}

void DispMtrcSpcMes(const float* v, int n, const char* label) {
    printf("%-12s   ", label);
    for (int i = 0; i < n; i++) printf("%1.8f ", v[i]);
    putchar('\n');
}

void DispMesMtchSpc(mesMtchSpc M, int nLev, const char* label) {
    checkLevs(nLev, "DispMesMtchSpc");
    printf("%s [nLev %d]\n", label, nLev);
    printf("\t dissum    dismen       simprpdet simknthit   ndsc1 ndsc2\n");
    for (int l = 0; l < nLev; l++)
        printf("\t %8.4f  %8.4f     %1.3f   %3d          %3d %3d\n", M.disSum[l], M.disMen[l], M.simPrp[l],
               M.simKntHit[l], M.nDsc1[l], M.nDsc2[l]);
}

void DispMesDmtcSec() { printf("-----  MatchResults  -----\n"); }

void DispDmtcWgtL(float* const* value, const char* const* label, int n, const char* title) {
    printf("%6s\n", title);
    // Each entry of value points to one weight, which is read at print time.
    for (int i = 0; i < n; i++) printf("\t%-12s   %1.3f \n", label[i], *value[i]);
}
