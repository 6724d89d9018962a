// Nearest-neighbour lists of the level matchers: for every descriptor of side
// A (the query) its nearest descriptor in B, the distance and the number of B
// descriptors under the match tolerance (descNN), per level (spcDescNN); the
// mutual list (descNM), the shape list (shpNN), the contour triple (rreNN),
// the older array and k-nearest matrix (nnbArr, nnbMtx); their statistics
// (mesDescNN, mesShpNN, statDsnnSpc) and dumps. m_ allocates zero-filled
// through the checked allocator, d_ frees and accepts a record never filled.
// Dump (little-endian, no head, no trailer): uint8 nLev, then per level int32
// nDsc, nDsc int32 ixNN, nDsc float32 dis; blocks may follow one another.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- records ----
// One level, one direction. Entries 0..nDsc-1 are valid after a matcher ran.
struct descNN {
    int* ixNN = nullptr;  // nearest B of each A; -1 when none passed the gates under disMax
    float* dis = nullptr; // square root of the smallest weighted squared distance (sqrt(disMax) without neighbour)
    int* frq = nullptr;   // B candidates under the match tolerance (only with bFrq)
    float disMax = -1;    // largest squared distance of a neighbour; the search starts from it
    bool bFrq = false;    // hit counts are taken
    int nDsc = -1;        // A descriptors
    int nDrp = -1;        // B descriptors
    int nAll = -1;        // capacity of the arrays
};

// Slot l holds the result of pyramid level l.
struct spcDescNN {
    descNN NN[NLEVS];
    uint8_t nLev = 0;  // levels allocated
};

// Both directions at once.
struct descNM {
    int* ix12 = nullptr;    // nearest B of each A
    int* ix21 = nullptr;    // nearest A of each B
    float* dis12 = nullptr;
    float* dis21 = nullptr;
    float disMax = -1;
    int nD1 = -1;  // A count
    int nD2 = -1;  // B count
    int nAll = -1;
};

struct shpNN {
    int* ixNN = nullptr;
    float* dis = nullptr;
    uint8_t* bMtc = nullptr;  // one flag per A shape
    float disMax = -1;
    bool bFrq = false;
    int nA = -1;
    int nB = -1;
    int nAllA = -1;
};

// Ridge, river and edge contours.
struct rreNN {
    descNN Rdg;
    descNN Riv;
    descNN Edg;
};

// Statistics of one descNN.
struct mesDescNN {
    int nTot = 0;          // nDsc + nDrp
    float sumDis = 0;
    float menDis = 0;      // sumDis / nDsc
    float menDisVal = 0;   // sumDis / nValid
    float minDis = 0;
    float maxDis = 0;
    int nDet = 0;          // descriptors with at least one hit
    int sumFrq = 0;
    float menFrq = 0;
    int frqMin = 0;
    int frqMax = 0;
    float prpDet = 0;      // nDet / nDsc
    int nValid = 0;        // descriptors with a neighbour
};

struct mesShpNN {
    float sumDis = 0;
    float menDis = 0;
    float minDis = 0;
    float maxDis = 0;
    int nDet = 0;
    int sumFrq = 0;
    int frqMin = 0;
    int frqMax = 0;
    float prpDet = 0;
    int nValid = 0;
};

struct statDsnnSpc {
    float Max[NLEVS] = {};
    float Men[NLEVS] = {};
    int nLev = 0;
};

// Older neighbour array; no matcher fills it.
struct nnbArr {
    int* Ix = nullptr;     // neighbour index
    float* Dis = nullptr;  // distance
    int* Frq = nullptr;    // count
    float fUnu = 0;        // not touched here
    int nA = 0;
    int nB = 0;
    int iXtr = 0;          // written by the dump
    int nAll = -1;
};

// Older k-nearest matrix, row after row.
struct nnbMtx {
    float* Dis = nullptr;
    int* Ix = nullptr;
    int nRow = 0;
    int nCol = 0;
    int iXtr = 0;  // written by the dump
};

// ---- allocation and set-up ----
void m_DescNN(descNN* S, int nAll);
void d_DescNN(descNN S);
// Resizes the three arrays to n entries (kept entries unchanged, new ones 0).
void r_DescNN(descNN* S, int n);
void i0_DescNNess(descNN* S);          // bFrq 1, disMax +inf
void i_DescNN(descNN* S, int n);       // dis[0..n-1] := +inf
void i_DescNNFrq(descNN* S);           // frq[0..nDsc-1] := 0
// Capacity per level: pixel count / 4, at least 200.
void m_DescNNspc(spcDescNN* S, dimImgSpc D);
// Capacity per level: pixel count / 2.
void m_DsnnPyrImg(spcDescNN* S, dimImgSpc D);
void m_DsnnSpcL(spcDescNN* S, const int* nAll, int nLev, uint8_t unused);
void d_DescNNspc(spcDescNN S);
void d_DsnnPyrImg(spcDescNN S, dimImgSpc D);
void i_DsnnSpc(spcDescNN* S, const int* nDsc, int nLev);
void m_DescNM(descNM* S, int nAll);
void d_DescNM(descNM S);
void i_DescNM(float* dis21, int* ix21, int n, float v);
void m_ShpNN(shpNN* S, int nAll);
void d_ShpNN(shpNN S);
void i0_ShpNNess(shpNN* S);
void i_ShpNN(shpNN* S, int n);         // n < nAllA, strictly
void i_ShpNNBmtc(shpNN* S);
void m_RRENN(rreNN* S, int n);         // each list n / 4
void d_RRENN(rreNN S);
void m_NNarr(nnbArr* S, int n);
void d_NNarr(nnbArr S);
void i_NNarr(nnbArr* S, int n, float v);
void i_NNarrHfrq(nnbArr* S);
void m_NNmtx(nnbMtx* S, int nRow, int nCol);
void d_NNmtx(nnbMtx S);
void u_NNinsRowSort(nnbMtx* S, int row, const sortFlt* items);

// ---- utilities over a list ----
// An assertion tagged with the function it guards: unless ok, prints
// "<tag>: Assertion `<text>' failed." and aborts (on in every build).
void u_AssertIn(bool ok, const char* tag, const char* text);
void f_DsnnThrToBool(descNN* S, float thr, uint8_t* out);
void m_DsnnSort(descNN S, sortFlt** items);
[[noreturn]] void d_DsnnSort(sortFlt* items);  // stops: release the items with free()
void f_DsnnSort(descNN S, sortFlt* items);
// Appends the neighbour positions of A's descriptors (thr 0: all with a
// neighbour; else those with dis <= thr) after the positions already in out.
void f_DsnnPosXtr(descNN S, const float* V, const float* H, float thr, posArr* out);
void u_DsnnSel1st(descNN S, int nSel, ixsPair* out);
void i_DsnnX2Arr(const int* ix, int n, ixsPair* out);

// ---- statistics ----
void f_DsnnStDis(descNN NN, mesDescNN* m);
void f_DsnnStFrq(descNN NN, mesDescNN* m);
void f_DsnnStats(descNN* NN, mesDescNN* m);
void f_DsnmStat1(const float* dis, const int* ix, int n, float disMax, float thr, mesDescNN* m);
void f_DsnmStats(descNM NM, mesDescNN* m, float thr);
void f_DsnmStDev(descNM NM, mesDescNN* m, float thr);
void f_ShnnStats(shpNN NN, mesShpNN* m);
void f_ShnnStFrq(shpNN NN, mesShpNN* m);
void i_DescNNcoll(statDsnnSpc* S, int n);
void up_DsnnStatComp(int n, statDsnnSpc* S);
void up_DsnnStatMmmCum(mesDescNN m, statMmm* S);
[[noreturn]] void up_DsnnStatColl(mesDescNN m, int lev, statDsnnSpc* S);  // stops: to be renewed

// ---- dumps ----
void w_DescNNs(FILE* f, descNN S);
void r_DescNNs(FILE* f, descNN* S);    // the count must fit the list's capacity
void w_DescNNsSpc(FILE* f, spcDescNN S);  // 1..10 levels
void r_DescNNsSpc(FILE* f, spcDescNN* S); // 1..10 levels, no more than allocated
// Written whole: a temporary file renamed over the target.
void s_DescNNsSpc(const char* path, spcDescNN S);
// The same dump into a temporary file beside path (its name in *tmp), closed;
// the caller renames it, with others of a set, by u_ReplaceSet.
void s_DescNNsSpcTmp(const char* path, spcDescNN S, std::string* tmp);
void s_DescNNsSpcInit(const char* path);
void s_DescNNsSpcApnd(spcDescNN S, const char* path);
void s_DsnnStat(statDsnnSpc S, const char* path);
void s_NNarr(nnbArr S, const char* path);
void s_NNmtx(nnbMtx S, const char* path);

// ---- printers ----
void DispNNdis(descNN S, const char* label);
void DispDescNNfrq(descNN S, mesDescNN m, const char* label);
void DispNNmmm(descNN S, mesDescNN m, const char* label);
void DispNND(descNN S, mesDescNN m, const char* label);
void DispShpNNmes(shpNN S, const char* label);
void DispShpMes(shpNN S, mesShpNN m, const char* label);
void DispNNstatSpc(statDsnnSpc S, int a, const char* label, int b);
void DispNNarr(nnbArr S, int n, const char* label);
