/*
 * Allocates, resets, summarises, stores and prints nearest-neighbour lists, where each entry holds
 * the index of its match (negative for none), a distance and a count or match flag. The usual
 * order is m_ to allocate, i0_ to set bFrq and disMax, i_ to reset distances to infinity and set
 * counts, then the matching code fills the arrays. After that come the statistics, dumps or
 * printers. Per-level containers (spcDescNN) hold one list per level, bounded by NLEVS. The
 * statistics assert that counts and disMax were set and stop the run on infinite or NaN results.
 */
#include "MACHLEARN/NNarr/NNarr.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Distances start at infinity, so any real distance found by a matcher is smaller, and disMax set
// to it passes the disMax > -1 asserts.
const float kInf = std::numeric_limits<float>::infinity();

// Only traces frees when bDISPmem is positive, as a dot-terminated name.
void dispFree(const char* name) {
    if (bDISPmem > 0) printf("%s.", name);
}

// Allocates n entries of each array of a list; the caller sets nAll.
void allocNN(descNN* S, int n, const char* src) {
    S->ixNN = u_AllocArr<int>(n, src);
    S->dis = u_AllocArr<float>(n, src);
    S->frq = u_AllocArr<int>(n, src);
}

// A new zero-filled array of n entries holding the first min(n, nOld) old ones.
template <typename T>
T* resized(T* old, int nOld, int n, const char* src) {
    T* p = u_AllocArr<T>(n, src);
    int keep = nOld < n ? nOld : n;
    // A null old array or nOld 0 copies nothing; e.g. nOld 5, n 3 keeps 3 entries, nOld 3, n 5
    // keeps 3 and leaves 2 new.
    if (old && keep > 0) memcpy(p, old, (size_t)keep * sizeof(T));
    // The old array is freed here, so no caller may keep a pointer into it.
    free(old);
    return p;
}

void checkLevCount(int nLev, const char* src) {
    // A count of 0 passes here, unlike checkSpcForWrite; the upper bound guards the per-level
    // indexing that follows in every caller.
    u_Check(nLev >= 0 && nLev <= NLEVS, "%s: nLev %d outside 0..%d\n", src, nLev, NLEVS);
}

// Every level of a container must fit its arrays before anything is written.
void checkSpcForWrite(const spcDescNN& S) {
    // Writes need at least one level, and each level's nDsc within nAll so that no write reads
    // past ixNN or dis.
    u_Assert(S.nLev > 0 && S.nLev <= NLEVS, "w_DescNNsSpc: nLev unreasonable");
    for (int l = 0; l < S.nLev; l++) {
        const descNN& L = S.NN[l];
        u_Check(L.nDsc >= 0 && L.nDsc <= L.nAll, "w_DescNNs: level %d nDsc %d outside 0..%d\n", l,
                L.nDsc, L.nAll);
    }
}

// Float sum, count, extremes of a distance list as the statistics take them.
struct disScan {
    // max starts at -1 so any non-negative distance replaces it; min is set by the caller's start
    // value.
    float sum = 0, min = 0, max = -1;
    int nValid = 0, nUnder = 0;
};

disScan scanDis(const float* dis, const int* ix, int n, float start, float thr) {
    disScan r;
    r.min = start;
    for (int i = 0; i < n; i++) {
        if (ix[i] >= 0) r.nValid++;
        if (thr > dis[i]) r.nUnder++;
        r.sum += dis[i];
        if (dis[i] < r.min) r.min = dis[i];
        if (dis[i] > r.max) r.max = dis[i];
    }
    return r;
}

// With one side empty every distance field becomes the other side's count, e.g. n1 0, n2 12 gives
// 12, and the counts become 0; menDisVal and nValid are left as they were.
void setOneSideEmpty(mesDescNN* m, int n1, int n2) {
    float v = (float)abs(n1 - n2);
    m->sumDis = v;
    m->menDis = v;
    m->minDis = v;
    m->maxDis = v;
    m->nDet = 0;
    m->sumFrq = 0;
    m->menFrq = 0;
    m->frqMin = 0;
    m->frqMax = 0;
    m->prpDet = 0;
}

// Mutual statistics of one direction; print and check as f_DsnmStat1 does.
void stat1(const float* dis, const int* ix, int n, float disMax, float thr, mesDescNN* m, bool talk) {
    // disMax is the start of the minimum, so minDis never exceeds it; n must be positive, which
    // the callers check first.
    disScan r = scanDis(dis, ix, n, disMax, thr);
    if (talk) printf("f_DsnmStat: sum= %1.3f\n", r.sum);
    m->sumDis = r.sum;
    // The mean divides by all n entries, while menDisVal divides by matched ones only and is
    // infinite or NaN when nValid is 0.
    m->menDis = r.sum / n;
    m->menDisVal = r.sum / r.nValid;
    m->minDis = r.min;
    m->maxDis = r.max;
    m->nValid = r.nValid;
    m->nDet = r.nUnder;
    // The proportion of entries whose distance lies below thr; with talk false no infinity check
    // is made.
    m->prpDet = (float)r.nUnder / n;
    if (talk && (std::isinf(m->sumDis) || std::isinf(m->menDis)))
        u_Stop("f_DsnmStat1:  #inf values present");
}

// Stops rather than returning null, so the dump writers never see a missing file.
FILE* openDump(const char* path, const char* mode) {
    FILE* f = fopen_in(path, mode);
    if (!f) u_Stop("file %s not openable\n", path);
    return f;
}

// Opens with "wb", which truncates an existing file.
FILE* openOld(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("could not open file");
    return f;
}

}  // namespace

// ---------------------------------------------------------------- allocation

void m_DescNN(descNN* S, int nAll) {
    // nAll 0 is allowed and gives empty arrays; nDsc is not set here.
    u_Assert(nAll > -1, "nAll>-1");
    allocNN(S, nAll, "m_DescNN");
    S->nAll = nAll;
    if (bDISPmem > 1) printf("m_DescNN \t[%5d]\n", nAll);
}

// Takes the struct by value, so the caller's copy still holds the freed pointers and must be
// neither used nor freed again.
void d_DescNN(descNN S) {
    dispFree("d_DescNN");
    free(S.frq);
    free(S.dis);
    free(S.ixNN);
}

// A negative nAll counts as 0, so nothing is copied; e.g. nAll 400 and n 600 keep the first 400
// entries of each array. nDsc is not changed, so after shrinking the caller must keep it within
// the new nAll, which w_DescNNs checks.
void r_DescNN(descNN* S, int n) {
    u_CheckCount("r_DescNN", n, INT_MAX);
    int nOld = S->nAll < 0 ? 0 : S->nAll;
    S->ixNN = resized(S->ixNN, nOld, n, "r_DescNN");
    S->dis = resized(S->dis, nOld, n, "r_DescNN");
    S->frq = resized(S->frq, nOld, n, "r_DescNN");
    S->nAll = n;
    if (bDISPmem > 1) printf("r_DescNN \t[%5d]\n", n);
}

// bFrq true is what f_DsnnStFrq and f_DsnnStats assert; the infinite disMax starts the minimum in
// f_DsnnStDis.
void i0_DescNNess(descNN* S) {
    S->bFrq = true;
    S->disMax = kInf;
}

// n may equal nAll; only distances are reset, while ixNN and frq keep their values.
void i_DescNN(descNN* S, int n) {
    u_Assert(n <= S->nAll, "nInit <= S->nAll");
    for (int i = 0; i < n; i++) S->dis[i] = kInf;
}

// Only the first nDsc counts are cleared, so nDsc must be set before this call.
void i_DescNNFrq(descNN* S) {
    u_Assert(S->nDsc <= S->nAll, "nDsc <= nAll");
    for (int i = 0; i < S->nDsc; i++) S->frq[i] = 0;
}

// Each level gets a quarter of its pixel count, but at least 200 entries: nPix 640 gives 200, nPix
// 4000 gives 1000.
void m_DescNNspc(spcDescNN* S, dimImgSpc D) {
    checkLevCount(D.nLev, "m_DescNNspc");
    if (bDISPmem > 0) printf("m_DescNNspc...");
    for (int l = 0; l < D.nLev; l++) {
        int n = D.nPix[l] / 4;
        if (n < 200) n = 200;
        if (bDISPmem == 1) printf("%d ", n);
        m_DescNN(&S->NN[l], n);
    }
    // The narrowing to uint8_t holds because checkLevCount bounded nLev by NLEVS.
    S->nLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) printf(".");
}

// Half the pixel count with no minimum, so a level of 1 pixel gets 0 entries.
void m_DsnnPyrImg(spcDescNN* S, dimImgSpc D) {
    checkLevCount(D.nLev, "m_DsnnPyrImg");
    if (bDISPmem > 0) printf("m_DsnnPyrImg...");
    for (int l = 0; l < D.nLev; l++) {
        int n = D.nPix[l] / 2;
        if (bDISPmem == 1) printf("%d ", n);
        m_DescNN(&S->NN[l], n);
    }
    S->nLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) printf(".");
}

// The last parameter is ignored; nAll must hold nLev capacities.
void m_DsnnSpcL(spcDescNN* S, const int* nAll, int nLev, uint8_t) {
    checkLevCount(nLev, "m_DsnnSpcL");
    if (bDISPmem > 0) printf("m_DsnnSpcL...");
    for (int l = 0; l < nLev; l++) m_DescNN(&S->NN[l], nAll[l]);
    S->nLev = (uint8_t)nLev;
    if (bDISPmem > 0) printf("done");
}

// Frees levels from the last down and prints its progress whatever bDISPmem is.
void d_DescNNspc(spcDescNN S) {
    printf("d_DescNNspc...");
    for (int l = (int)S.nLev - 1; l >= 0; l--) d_DescNN(S.NN[l]);
    printf("done.");
}

// Frees D.nLev levels, so D must give the same level count that allocated S.
void d_DsnnPyrImg(spcDescNN S, dimImgSpc D) {
    checkLevCount(D.nLev, "d_DsnnPyrImg");
    printf("d_DsnnPyrImg...");
    for (int l = D.nLev - 1; l >= 0; l--) d_DescNN(S.NN[l]);
    printf("done.");
}

// Each level's nDsc must already be non-negative; i_DescNN asserts it is at most that level's
// nAll.
void i_DsnnSpc(spcDescNN* S, const int* nDsc, int nLev) {
    checkLevCount(nLev, "i_DsnnSpc");
    for (int l = 0; l < nLev; l++) {
        if (nDsc[l] < 0) u_Stop("[i_DsnnSpc] NdscLev not set.");
        i_DescNN(&S->NN[l], nDsc[l]);
        S->NN[l].nDsc = nDsc[l];
    }
}

// Both directions get nAll entries, so nAll must cover the larger of nD1 and nD2 as the statistics
// read them.
void m_DescNM(descNM* S, int nAll) {
    u_Assert(nAll > -1, "nAll>-1");
    S->ix12 = u_AllocArr<int>(nAll, "m_DescNM");
    S->ix21 = u_AllocArr<int>(nAll, "m_DescNM");
    S->dis12 = u_AllocArr<float>(nAll, "m_DescNM");
    S->dis21 = u_AllocArr<float>(nAll, "m_DescNM");
    S->nAll = nAll;
    if (bDISPmem > 1) printf("m_DescNM \t[%5d]\n", nAll);
}

void d_DescNM(descNM S) {
    dispFree("d_DescNM");
    free(S.dis21);
    free(S.dis12);
    free(S.ix21);
    free(S.ix12);
}

// Fills one direction: n distances set to v and every index to -1, which the statistics count as
// unmatched.
void i_DescNM(float* dis21, int* ix21, int n, float v) {
    for (int k = 0; k < n; k++) {
        dis21[k] = v;
        ix21[k] = -1;
    }
}

// The capacity is kept in nAllA, and nA, nB are left for the caller.
void m_ShpNN(shpNN* S, int nAll) {
    u_Assert(nAll > -1, "nAll>-1");
    S->ixNN = u_AllocArr<int>(nAll, "m_ShpNN");
    S->dis = u_AllocArr<float>(nAll, "m_ShpNN");
    S->bMtc = u_AllocArr<uint8_t>(nAll, "m_ShpNN");
    S->nAllA = nAll;
    if (bDISPmem > 1) printf("m_ShpNN \t[%5d]\n", nAll);
}

void d_ShpNN(shpNN S) {
    dispFree("d_ShpNN");
    free(S.bMtc);
    free(S.dis);
    free(S.ixNN);
}

void i0_ShpNNess(shpNN* S) {
    S->bFrq = true;
    S->disMax = kInf;
}

void i_ShpNN(shpNN* S, int n) {
    // Here n must stay strictly below nAllA, whereas i_DescNN accepts n equal to nAll.
    u_Assert(n < S->nAllA, "nInit < S->nAllA");
    for (int i = 0; i < n; i++) S->dis[i] = kInf;
}

void i_ShpNNBmtc(shpNN* S) {
    u_Assert(S->nA <= S->nAllA, "nA <= nAllA");
    for (int i = 0; i < S->nA; i++) S->bMtc[i] = 0;
}

// Each of the three lists gets a quarter of n, rounded down.
void m_RRENN(rreNN* S, int n) {
    m_DescNN(&S->Rdg, n / 4);
    m_DescNN(&S->Riv, n / 4);
    m_DescNN(&S->Edg, n / 4);
}

void d_RRENN(rreNN S) {
    d_DescNN(S.Edg);
    d_DescNN(S.Riv);
    d_DescNN(S.Rdg);
}

void m_NNarr(nnbArr* S, int n) {
    S->Ix = u_AllocArr<int>(n, "m_NNarr");
    S->Dis = u_AllocArr<float>(n, "m_NNarr");
    S->Frq = u_AllocArr<int>(n, "m_NNarr");
    S->nAll = n;
    if (bDISPmem > 1) printf("m_NNarr \t[%5d]\n", n);
}

void d_NNarr(nnbArr S) {
    dispFree("d_NNarr");
    free(S.Frq);
    free(S.Dis);
    free(S.Ix);
}

// Resets the first n distances to the caller's v rather than to infinity.
void i_NNarr(nnbArr* S, int n, float v) {
    u_Assert(n <= S->nAll, "nInit <= S->nAll");
    for (int i = 0; i < n; i++) S->Dis[i] = v;
}

void i_NNarrHfrq(nnbArr* S) {
    u_Assert(S->nA <= S->nAll, "nA <= nAll");
    for (int i = 0; i < S->nA; i++) S->Frq[i] = 0;
}

// Both sides are checked and their product guarded by u_SizeMul before allocation; entry (r, c)
// lies at r * nCol + c, e.g. 3 x 5 gives 15 entries with row 2 starting at 10.
void m_NNmtx(nnbMtx* S, int nRow, int nCol) {
    u_CheckCount("m_NNmtx", nRow, INT_MAX);
    u_CheckCount("m_NNmtx", nCol, INT_MAX);
    size_t n = u_SizeMul((size_t)nRow, (size_t)nCol, "m_NNmtx");
    S->Dis = u_AllocArr<float>((long)n, "m_NNmtx");
    S->Ix = u_AllocArr<int>((long)n, "m_NNmtx");
    S->nRow = nRow;
    S->nCol = nCol;
    if (bDISPmem > 0) printf("m_NNM \t[%5d %3d]\n", nRow, nCol);
}

void d_NNmtx(nnbMtx S) {
    free(S.Ix);
    free(S.Dis);
}

// Copies nCol items into the row in the order given; no sorting happens here, so items must
// already be ordered and hold at least nCol entries.
void u_NNinsRowSort(nnbMtx* S, int row, const sortFlt* items) {
    u_Assert(row >= 0 && row < S->nRow, "row < nRow");
    size_t at = (size_t)row * (size_t)S->nCol;
    for (int k = 0; k < S->nCol; k++) {
        S->Dis[at + k] = items[k].val;
        S->Ix[at + k] = items[k].ix;
    }
}

// ---------------------------------------------------------------- utilities

void u_AssertIn(bool ok, const char* tag, const char* text) {
    // Output is flushed before abort so buffered progress lines are not lost.
    if (ok) return;
    printf("%s: Assertion `%s' failed.\n", tag, text);
    fflush(stdout);
    abort();
}

void f_DsnnThrToBool(descNN* S, float thr, uint8_t* out) {
    // out gets 1 where the distance is strictly below thr and 0 elsewhere, and must hold nDsc
    // bytes.
    for (int i = 0; i < S->nDsc; i++) out[i] = thr > S->dis[i] ? 1 : 0;
}

void m_DsnnSort(descNN S, sortFlt** items) {
    u_Assert(S.nAll > 0, "descNN not allocated?");
    // Sized by nAll, so any later nDsc up to nAll fits into the sort buffer.
    m_SortFlt(items, S.nAll);
}

// Always stops: the buffer from m_DsnnSort is to be released with free.
void d_DsnnSort(sortFlt*) { u_Stop("d_DsnnSort: ERROR use free(S);"); }

void f_DsnnSort(descNN S, sortFlt* items) {
    if (bDISP > 1) printf("f_DsnnSort \t[%3d %3d]\n", S.nDsc, S.nDrp);
    // With nDsc 0 or less the buffer is left untouched.
    if (S.nDsc <= 0) return;
    i_SortFlt(S.dis, S.nDsc, items);
    qsort(items, (size_t)S.nDsc, sizeof(sortFlt), f_SortcAscF);
}

// Appends from out->nPos the positions V[k], H[k] of each matched entry; thr 0 disables the
// filter, otherwise only dis <= thr pass, and the negated test also drops NaN. E.g. nPos 2, ix {4,
// -1, 9}, dis {0.1, 0.2, 0.7}, thr 0.5 adds V[4], H[4] at slot 2 and leaves nPos 3.
void f_DsnnPosXtr(descNN S, const float* V, const float* H, float thr, posArr* out) {
    u_Check(out->nPos >= 0, "f_DsnnPosXtr: nPos %d not set\n", out->nPos);
    int n = out->nPos;
    for (int i = 0; i < S.nDsc; i++) {
        int k = S.ixNN[i];
        if (k < 0) continue;
        if (thr != 0 && !(S.dis[i] <= thr)) continue;
        if (n >= out->nAll) DispAllocEx("f_DsnnPosXtr", n + 1, out->nAll);
        out->V[n] = V[k];
        out->H[n] = H[k];
        n++;
    }
    out->nPos = n;
}

void u_DsnnSel1st(descNN S, int nSel, ixsPair* out) {
    printf("nSel %3d:  ", nSel);
    // nSel is capped at nDsc; indexes are copied as they are, so unmatched entries give negative
    // Ix2.
    if (nSel > S.nDsc) nSel = S.nDsc;
    printf("nSelFin %3d  nAll %4d\n", nSel, out->nAll);
    u_Assert(nSel <= out->nAll, "nSel<=IxX->nAll");
    for (int i = 0; i < nSel; i++) {
        out->Ix1[i] = i;
        out->Ix2[i] = S.ixNN[i];
    }
    out->nPair = nSel;
}

void i_DsnnX2Arr(const int* ix, int n, ixsPair* out) {
    // Pairs position i with ix[i] for the first n entries.
    if (n > out->nAll) DispAllocEx("i_DsnnX2Arr", n, out->nAll);
    for (int i = 0; i < n; i++) {
        out->Ix1[i] = i;
        out->Ix2[i] = ix[i];
    }
    out->nPair = n;
}

// ---------------------------------------------------------------- statistics

void f_DsnnStDis(descNN NN, mesDescNN* m) {
    u_Assert(NN.nDsc > -1, "f_DsnnStDis: nDsc not set. [dsc properly loaded?]");
    u_Assert(NN.nDrp > -1, "f_DsnnStDis: nDrp not set. [dsc properly loaded?]");
    u_Assert(NN.disMax > -1, "f_DsnnStDis: NN.disMax <0. Nicht initiert?");
    // nTot is set before the early return, so it is valid in both cases.
    m->nTot = NN.nDsc + NN.nDrp;
    if (NN.nDsc == 0 || NN.nDrp == 0) {
        // One side is empty: every distance field is the count of the other side.
        float v = (float)abs(NN.nDsc - NN.nDrp);
        m->sumDis = v;
        m->menDis = v;
        m->menDisVal = v;
        m->minDis = v;
        m->maxDis = v;
        return;
    }
    // thr 0 makes nUnder unused here; an entry whose distance is still the infinity from i_DescNN
    // makes the sum infinite and stops the run below.
    disScan r = scanDis(NN.dis, NN.ixNN, NN.nDsc, NN.disMax, 0);
    m->sumDis = r.sum;
    m->menDis = r.sum / NN.nDsc;
    m->menDisVal = r.sum / r.nValid;  // inf or NaN when no descriptor has a neighbour
    m->minDis = r.min;
    m->maxDis = r.max;
    m->nValid = r.nValid;
    if (std::isnan(m->menDis))
        u_Stop("f_DsnnStDis: menDis: %1.3f [%f / %d]\n", m->menDis, m->sumDis, NN.nDsc);
    if (std::isinf(m->sumDis) || std::isinf(m->menDis)) u_Stop("f_DsnnStDis:  #inf values present");
}

void f_DsnnStFrq(descNN NN, mesDescNN* m) {
    u_Assert(NN.bFrq, "f_DsnnStFrq: bFrq was =0,  forget to pass in f_{Dsc}MtcSpc?");
    if (NN.nDsc == 0 || NN.nDrp == 0) {
        m->nDet = 0;
        m->sumFrq = 0;
        m->menFrq = 0;
        m->frqMin = 0;
        m->frqMax = 0;
        m->prpDet = 0;
        return;
    }
    // min starts at INT_MAX, so any count replaces it. E.g. frq {0, 2, 1, 0} gives nDet 2, sum 3,
    // menFrq 0.75, min 0, max 2, prpDet 0.5.
    int sum = 0, nDet = 0, mn = INT_MAX, mx = -1;
    for (int i = 0; i < NN.nDsc; i++) {
        int h = NN.frq[i];
        sum += h;
        if (h != 0) nDet++;
        if (h < mn) mn = h;
        if (h > mx) mx = h;
    }
    m->nDet = nDet;
    m->sumFrq = sum;
    m->menFrq = (float)sum / NN.nDsc;
    m->frqMin = mn;
    m->frqMax = mx;
    m->prpDet = (float)nDet / NN.nDsc;
}

void f_DsnnStats(descNN* NN, mesDescNN* m) {
    // Takes a pointer but hands on copies; distances come first, then counts.
    f_DsnnStDis(*NN, m);
    u_Assert(NN->bFrq, "zNN->bFrq");
    f_DsnnStFrq(*NN, m);
}

void f_DsnmStat1(const float* dis, const int* ix, int n, float disMax, float thr, mesDescNN* m) {
    stat1(dis, ix, n, disMax, thr, m, true);
}

// Only menDis and prpDet of m are written, as the means of both directions; e.g. 0.4 and 0.6 give
// 0.5.
void f_DsnmStats(descNM NM, mesDescNN* m, float thr) {
    u_Assert(NM.nD1 > -1, "f_DsnmStats: nD1 not set. [dsc properly loaded?]");
    u_Assert(NM.nD2 > -1, "f_DsnmStats: nD2 not set. [dsc properly loaded?]");
    u_Assert(NM.disMax > -1, "f_DsnmStats: NN.disMax <0. Nicht initiert?");
    if (NM.nD1 == 0 || NM.nD2 == 0) {
        setOneSideEmpty(m, NM.nD1, NM.nD2);
        return;
    }
    mesDescNN m12, m21;
    f_DsnmStat1(NM.dis12, NM.ix12, NM.nD1, NM.disMax, thr, &m12);
    f_DsnmStat1(NM.dis21, NM.ix21, NM.nD2, NM.disMax, thr, &m21);
    printf("[in f_DsnmStats]:");
    printf("Dis 12,21:   %1.3f   %1.3f\n", m12.menDis, m21.menDis);
    printf("Sim 12,21:   %1.3f   %1.3f\n", m12.prpDet, m21.prpDet);
    m->menDis = (m12.menDis + m21.menDis) / 2;
    m->prpDet = (m12.prpDet + m21.prpDet) / 2;
    if (std::isinf(m->sumDis) || std::isinf(m->menDis)) u_Stop("f_DsnmStats:  #inf values present");
}

// Only the direction from set 1 to set 2 is measured, without printing or stopping on infinity;
// nD1 must be positive for it.
void f_DsnmStDev(descNM NM, mesDescNN* m, float thr) {
    if (NM.nD1 > 0 && NM.nD2 != 0)
        stat1(NM.dis12, NM.ix12, NM.nD1, NM.disMax, thr, m, false);
    else
        setOneSideEmpty(m, NM.nD1, NM.nD2);
}

void f_ShnnStats(shpNN NN, mesShpNN* m) {
    u_Assert(NN.nA > -1, "f_ShnnStats: nA not set.");
    u_Assert(NN.nB > -1, "f_ShnnStats: nB not set.");
    u_Assert(NN.disMax > -1, "f_ShnnStats: NN.disMax <0. Nicht inizialisiert?");
    if (NN.nA == 0 || NN.nB == 0) {
        float v = (float)abs(NN.nA - NN.nB);
        m->sumDis = v;
        m->menDis = v;
        m->minDis = v;
        m->maxDis = v;
        return;
    }
    float sum = 0, mn = NN.disMax, mx = -1;
    int cnt = 0;
    for (int i = 0; i < NN.nA; i++) {
        // Only -1 marks an unmatched entry here, yet the mean below divides by all nA: nA 4 with
        // one unmatched and the rest summing to 0.9 gives menDis 0.225.
        if (NN.ixNN[i] == -1) continue;
        float d = NN.dis[i];
        sum += d;
        cnt++;
        if (d < mn) mn = d;
        if (d > mx) mx = d;
    }
    m->sumDis = sum;
    m->menDis = sum / NN.nA;
    m->minDis = mn;
    m->maxDis = mx;
    m->nValid = cnt;
    if (std::isinf(m->sumDis) || std::isinf(m->menDis)) u_Stop("f_ShnnStats:  #inf values present");
}

void f_ShnnStFrq(shpNN NN, mesShpNN* m) {
    u_Assert(NN.bFrq, "f_ShnnStFrq: bFrq was =0,  forget to pass in f_{Dsc}MtcSpc?");
    if (NN.nA == 0 || NN.nB == 0) {
        m->nDet = 0;
        m->sumFrq = 0;
        m->frqMin = 0;
        m->frqMax = 0;
        m->prpDet = 0;
        return;
    }
    // bMtc values are summed as they are, so sum exceeds nDet only when a flag above 1 is stored.
    int nDet = 0, sum = 0, mn = INT_MAX, mx = -1;
    for (int i = 0; i < NN.nA; i++) {
        int b = NN.bMtc[i];
        if (b != 0) nDet++;
        sum += b;
        if (b < mn) mn = b;
        if (b > mx) mx = b;
    }
    m->nDet = nDet;
    m->sumFrq = sum;
    m->frqMin = mn;
    m->frqMax = mx;
    m->prpDet = (float)nDet / NN.nA;
}

void i_DescNNcoll(statDsnnSpc* S, int n) {
    checkLevCount(n, "i_DescNNcoll");
    for (int l = 0; l < n; l++) {
        // Max starts at -1 and Men at 0, ready for accumulation.
        S->Max[l] = -1;
        S->Men[l] = 0;
    }
    S->nLev = n;
}

void up_DsnnStatComp(int n, statDsnnSpc* S) {
    checkLevCount(S->nLev, "up_DsnnStatComp");
    // Divides each level's accumulated mean by n, which must be nonzero.
    for (int l = 0; l < S->nLev; l++) S->Men[l] /= n;
}

void up_DsnnStatMmmCum(mesDescNN m, statMmm* S) {
    // Adds to running sums; the caller divides by the number of lists added.
    S->min += m.minDis;
    S->men += m.menDis;
    S->max += m.maxDis;
}

void up_DsnnStatColl(mesDescNN, int, statDsnnSpc*) { u_Stop("up_DsnnStatColl: rennovate"); }

// ---------------------------------------------------------------- dumps

void w_DescNNs(FILE* f, descNN S) {
    const char* src = "w_DescNNs";
    // Layout: a 32-bit count, nDsc indexes, then nDsc floats; frq and nDrp are not stored.
    u_Check(S.nDsc >= 0 && S.nDsc <= S.nAll, "w_DescNNs: nDsc %d outside 0..%d\n", S.nDsc, S.nAll);
    w_I32(f, src, S.nDsc);
    w_Raw(f, src, S.ixNN, sizeof(int32_t), (size_t)S.nDsc);
    w_Raw(f, src, S.dis, sizeof(float), (size_t)S.nDsc);
}

void r_DescNNs(FILE* f, descNN* S) {
    const char* src = "r_DescNNs";
    // nAll is passed as the bound of the count, and the arrays must already be allocated to it.
    int n = r_Count(f, src, S->nAll);
    r_Raw(f, src, S->ixNN, sizeof(int32_t), (size_t)n);
    r_Raw(f, src, S->dis, sizeof(float), (size_t)n);
    S->nDsc = n;
}

void w_DescNNsSpc(FILE* f, spcDescNN S) {
    checkSpcForWrite(S);
    // One byte of level count, then each level as w_DescNNs writes it.
    w_U8(f, "w_DescNNsSpc", S.nLev);
    for (int l = 0; l < S.nLev; l++) w_DescNNs(f, S.NN[l]);
}

void r_DescNNsSpc(FILE* f, spcDescNN* S) {
    int n = r_U8(f, "r_DescNNsSpc");
    // The stored count must be 1 to NLEVS and no more than the levels allocated; S->nLev is then
    // lowered to it.
    if (n < 1 || n > NLEVS) u_Stop("r_DescNNsSpc: nLev %d unreasonable", n);
    u_Check(n <= S->nLev, "r_DescNNsSpc: nLev %d above the %d levels allocated\n", n, S->nLev);
    S->nLev = (uint8_t)n;
    for (int l = 0; l < n; l++) r_DescNNs(f, &S->NN[l]);
}

void s_DescNNsSpcTmp(const char* path, spcDescNN S, std::string* tmp) {
    checkSpcForWrite(S);
    // Writes into a temporary file whose name comes back in tmp, then closes it with u_CloseTmp.
    FILE* f = fopen_tmpw_msg(path, tmp, "file %s not openable\n");
    w_DescNNsSpc(f, S);
    u_CloseTmp(f, tmp->c_str(), path, "s_DescNNsSpc");
}

void s_DescNNsSpc(const char* path, spcDescNN S) {
    std::string tmp;
    s_DescNNsSpcTmp(path, S, &tmp);
    const std::string dst(path);
    // The temporary file and path go to u_ReplaceSet after the whole container was written.
    u_ReplaceSet(1, &tmp, &dst, "s_DescNNsSpc");
}

void s_DescNNsSpcInit(const char* path) {
    // Creates or empties the file; s_DescNNsSpcApnd then adds one container after another.
    FILE* f = openDump(path, "wb");
    fclose_chk(f, "s_DescNNsSpcInit");
}

void s_DescNNsSpcApnd(spcDescNN S, const char* path) {
    checkSpcForWrite(S);
    FILE* f = openDump(path, "ab");
    w_DescNNsSpc(f, S);
    fclose_chk(f, "s_DescNNsSpcApnd");
}

void s_DsnnStat(statDsnnSpc S, const char* path) {
    const char* src = "s_DsnnStat";
    checkLevCount(S.nLev, src);
    printf("s_DsnnStat %s...", path);
    FILE* f = openOld(path);
    // Layout: a 32-bit level count, then nLev Max floats and nLev Men floats.
    w_I32(f, src, S.nLev);
    w_Raw(f, src, S.Max, sizeof(float), (size_t)S.nLev);
    w_Raw(f, src, S.Men, sizeof(float), (size_t)S.nLev);
    fclose_chk(f, src);
    printf("done.");
}

void s_NNarr(nnbArr S, const char* path) {
    const char* src = "s_NNarr";
    u_Check(S.nA >= 0 && S.nA <= S.nAll, "s_NNarr: nA %d outside 0..%d\n", S.nA, S.nAll);
    printf("s_NNarr [%3d %3d] %s...", S.nA, S.nB, path);
    FILE* f = openOld(path);
    // Layout: nA, nB, nA distances, nA indexes, then iXtr, each count as 32 bits.
    w_I32(f, src, S.nA);
    w_I32(f, src, S.nB);
    w_Raw(f, src, S.Dis, sizeof(float), (size_t)S.nA);
    w_Raw(f, src, S.Ix, sizeof(int32_t), (size_t)S.nA);
    w_I32(f, src, S.iXtr);
    fclose_chk(f, src);
    printf("done.");
}

void s_NNmtx(nnbMtx S, const char* path) {
    const char* src = "s_NNmtx";
    size_t n = u_SizeMul((size_t)S.nRow, (size_t)S.nCol, src);
    printf("s_NNM [%d %d] %s...", S.nRow, S.nCol, path);
    FILE* f = openOld(path);
    // Layout: nRow, nCol, all distances row by row, all indexes, then iXtr.
    w_I32(f, src, S.nRow);
    w_I32(f, src, S.nCol);
    w_Raw(f, src, S.Dis, sizeof(float), n);
    w_Raw(f, src, S.Ix, sizeof(int32_t), n);
    w_I32(f, src, S.iXtr);
    fclose_chk(f, src);
    printf("done.");
}

// ---------------------------------------------------------------- printers

void DispNNdis(descNN S, const char* label) {
    printf("%s [%3d x %3d ]", label, S.nDsc, S.nDrp);
    for (int i = 0; i < S.nDsc; i++) {
        // Ten entries per printed line, each as distance with its match index.
        if (i % 10 == 0) putchar('\n');
        printf("%3d: %1.3f [%3d]  ", i, S.dis[i], S.ixNN[i]);
    }
    putchar('\n');
}

namespace {

void dispFrqPart(descNN S, mesDescNN m) {
    // The frequency part is printed only when bFrq is set, since the counts are meaningless
    // otherwise.
    if (S.bFrq)
        printf("frqMin/Max  %2d/%3d, prpDet %5.3f: (sumFrq %6d)\n", m.frqMin, m.frqMax, m.prpDet,
               m.sumFrq);
    else
        printf("bFrq was OFF\n");
}

}  // namespace

void DispDescNNfrq(descNN S, mesDescNN m, const char* label) {
    printf("%s [nDsc %4d]  ", label, S.nDsc);
    dispFrqPart(S, m);
}

void DispNNmmm(descNN S, mesDescNN m, const char* label) {
    printf("%5s [%3d x %3d ] mmm:  ", label, S.nDsc, S.nDrp);
    printf("%5.3f - %5.3f - %5.3f  ", m.minDis, m.menDis, m.maxDis);
    // The proportion printed is nValid over nDsc.
    printf("nValid %3d [%1.3f]", m.nValid, (float)m.nValid / S.nDsc);
    dispFrqPart(S, m);
}

void DispNND(descNN S, mesDescNN m, const char* label) {
    DispDescNNfrq(S, m, label);
    DispNNdis(S, label);
}

void DispShpNNmes(shpNN S, const char* label) {
    printf("%s [%3d x %3d ]", label, S.nA, S.nB);
    for (int i = 0; i < S.nA; i++) {
        if (i % 10 == 0) putchar('\n');
        printf("%3d: %1.3f [%3d] ", i, S.dis[i], S.ixNN[i]);
    }
    putchar('\n');
}

void DispShpMes(shpNN S, mesShpNN m, const char* label) {
    printf("%5s [%3d x %3d ] mmm:  ", label, S.nA, S.nB);
    printf("%5.3f - %5.3f - %5.3f.  ", m.minDis, m.menDis, m.maxDis);
    printf("nValid %3d [%1.3f]\n", m.nValid, (float)m.nValid / S.nA);
}

void DispNNstatSpc(statDsnnSpc S, int a, const char* label, int b) {
    checkLevCount(S.nLev, "DispNNstatSpc");
    // a, label and b form the header line before the per-level maxima and means.
    printf("//   %2d   %4s   %2d\n", a, label, b);
    printf("// Max ");
    for (int l = 0; l < S.nLev; l++) printf("%1.5f ", S.Max[l]);
    putchar('\n');
    printf("// Men ");
    for (int l = 0; l < S.nLev; l++) printf("%1.5f ", S.Men[l]);
    putchar('\n');
}

void DispNNarr(nnbArr S, int n, const char* label) {
    printf("%s\n", label);
    DispArrFltBE(S.Dis, S.nA, n, "Mes");
    DispArrIntBE(S.Ix, S.nA, n, "Ix ");
}
