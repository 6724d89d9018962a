// Matching measures: the per-level numbers of one type and direction taken
// from its nearest-neighbour lists (mesMtchSpc: distance sum and mean, share
// and number of A descriptors with a hit, both counts), one result (mesMtch1),
// the results of a list match (mesMtchLst: m_ allocates, d_ frees) and its
// text file, the setters and printers of the level-statistics settings
// (prmMtrcSpc), the per-type weight printer and the histogram-metric start.
// List result file: one line "%1.3f %1.12f %1.3f %1.3f" (dis, sim, 0, 0) per entry.
#pragma once
#include <cstdint>
#include <cstdio>

#include "E_DESC/Anf/DescTyp.h"
#include "E_DESC/Mtch/DescHistDiff.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "MACHLEARN/NNarr/NNarr.h"

// ---- records ----
// One type, one direction, one slot per pyramid level.
struct mesMtchSpc {
    float disSum[NLEVS] = {};
    float disMen[NLEVS] = {};
    float simPrp[NLEVS] = {};
    int simKntHit[NLEVS] = {};
    int nDsc1[NLEVS] = {};
    int nDsc2[NLEVS] = {};
};

struct mesMtch1 {
    float dis = 0;
    float sim = 0;
};

// One entry per file of the list.
struct mesMtchLst {
    float* dis = nullptr;
    float* sim = nullptr;
    int iUnu = 0;  // neither set nor read by any operation
    int nLst = 0;
};

// ---- measures ----
// Levels 0..nLev-1 of a container under the flags of prm.
void f_DmtcMtrSpc(descNN* ANN, int nLev, prmMtrcSpc prm, mesMtchSpc* mes);
// One list into slot l.
void f_DmtcMtrLevAll(descNN* NN, int l, mesMtchSpc* mes);
void f_DmtcMtrLev(descNN* NN, mesMtch1* m);

// ---- transfer into plain arrays ----
void u_MtrcTransfDis(mesMtchSpc M, float* sum, float* men, int n);
void u_MtrcTransfSim(mesMtchSpc M, float* prp, float* knt, int n);
void u_MtrcTransfNdsc1(mesMtchSpc M, float* out, int n);
void u_MtrcTransfNdsc2(mesMtchSpc M, float* out, int n);

// ---- level-statistics settings ----
void i_MtrcTolSame(prmMtrcSpc* P, int n, float v);
void i_MtrcTolArr(prmMtrcSpc* P, int n, const float* v);
void i_MtrcWlevArr(prmMtrcSpc* P, int n, const float* v);  // no effect: no level weights are kept

// ---- list results ----
void m_MesMtchLst(mesMtchLst* L, int n);
void d_MesMtchLst(mesMtchLst L);
// Writes the list result file whole (a temporary file renamed over the target).
void s_MesMtchLst(mesMtchLst L, int n, const char* path);
// Its lines into an open file; path names the file in messages.
void wt_MesMtchLst(FILE* f, mesMtchLst L, int n, const char* path);
void s_DmtcResMIVG(mesMtch1 a, mesMtch1 b, const char* path);

// ---- histogram metric ----
void i_DmtcDis(descTypF* W, float v);
void i0_MtrDHST(mtrDHST* M);  // weights 1, bInit

// ---- printers ----
void DispMtrcTol(prmMtrcSpc P, int nLev, const char* label);
void DispMtrcWlev(prmMtrcSpc P, int nLev, const char* label);
void DispMtrcSpcPrm(prmMtrcSpc P);
void DispMtrcSpcMes(const float* v, int n, const char* label);
void DispMesMtchSpc(mesMtchSpc M, int nLev, const char* label);
void DispMesDmtcSec();
// value: n addresses of keyed floats (a record's pFld), label: its key texts.
void DispDmtcWgtL(float* const* value, const char* const* label, int n, const char* title);
