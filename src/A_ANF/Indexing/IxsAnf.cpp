/*
 * Manages index lists and the records built from them: plain index arrays, index lists tagged with
 * their level, index pairs, per-level spaces of arrays, index-value arrays and groups. Each m_
 * function allocates and records capacity in nAll (or nAllGrp/nAllMem), and each d_ function frees
 * a record passed by value. Filling functions take indices or thresholded values into these arrays
 * and set the count in use. f_GrpFromIxPair turns pairs into groups laid out as Id, Siz and one
 * Mem array in which each group's members follow the previous group's. The file sections write a
 * count and then the raw int32 entries, and readers limit every count to the allocation before
 * reading.
 */
#include "A_ANF/Indexing/IxsAnf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"

// Readers accept up to the allocated count; a record never allocated (-1)
// takes an empty list only.
static int CapOf(int nAll) { return std::max(nAll, 0); }

// ---- allocate, attach and free ----
void m_IxsArr(ixsArr* X, int n) {
    // A new array starts empty: nEnt 0 and capacity n.
    X->Ix = u_AllocArr<int>(n, "m_IxsArr");
    X->nEnt = 0;
    X->nAll = n;
}

// Attaches a caller buffer of n entries; nEnt is left as it was.
void ms_IxsArr(ixsArr* X, int* buffer, int n) {
    X->Ix = buffer;
    X->nAll = n;
}

void d_IxsArr(ixsArr X) { free(X.Ix); }

void i_IxsIncFromZero(ixsArr* X, int n) {
    // Sets the count to n; n is not checked against the capacity.
    i_ArrInc(X->Ix, 0, n);
    X->nEnt = n;
}

void m_IxlArr(ixlArr* X, int n) {
    X->Ix = u_AllocArr<int>(n, "m_IxlArr");
    X->Lev = u_AllocArr<uint8_t>(n, "m_IxlArr");
    X->nEnt = 0;
    X->nAll = n;
}

void d_IxlArr(ixlArr X) {
    free(X.Lev);
    free(X.Ix);
}

void m_IxPair(ixsPair* P, int n) {
    P->Ix1 = u_AllocArr<int>(n, "m_IxPair");
    P->Ix2 = u_AllocArr<int>(n, "m_IxPair");
    P->nAll = n;
}

void d_IxPair(ixsPair P) {
    free(P.Ix2);
    free(P.Ix1);
}

// Allocates every level with its own size and totals the sizes in ntAll; the count of levels in
// use (nLev) is not set here.
void m_IxsSpc(ixsSpc* X, const int* sizes, int nLev) {
    u_Assert(nLev <= NLEVS, "m_IxsSpc: nLev>NLEVS");
    int nt = 0;
    for (int l = 0; l < nLev; l++) {
        m_IxsArr(&X->aIx[l], sizes[l]);
        nt += sizes[l];
    }
    X->nAllLev = nLev;
    X->ntAll = nt;
}

void d_IxsSpc(ixsSpc X) {
    // Frees by the allocated level count, clamped to NLEVS.
    for (int l = std::min(X.nAllLev, NLEVS) - 1; l >= 0; l--) d_IxsArr(X.aIx[l]);
}

void m_IxvArr(ixvArr* X, int n) {
    X->Ix = u_AllocArr<int>(n, "m_IxvArr");
    X->Val = u_AllocArr<float>(n, "m_IxvArr");
    X->nAll = n;
}

void d_IxvArr(ixvArr X) {
    free(X.Val);
    free(X.Ix);
}

void m_IxvSpcPrp(ixvSpc* X, dimImgSpc D, float prp) {
    u_Assert(D.nLev <= NLEVS, "m_IxvSpcPrp: nLev>NLEVS");
    if (bDISPmem > 0) printf("m_IxvSpcPrp prpOfPix %1.2f:\n", prp);
    for (int l = 0; l < D.nLev; l++) {
        // The level size is the rounded proportion of its pixels: prp 0.1 with 1000 pixels gives
        // 100 entries.
        int n = (int)roundf(prp * (float)D.nPix[l]);
        if (bDISPmem > 0) printf("%5d ", n);
        m_IxvArr(&X->aIxv[l], n);
    }
    if (bDISPmem > 0) printf("\n");
    X->nLev = D.nLev;
    X->nAllLev = (uint8_t)(D.nLev < 0 ? 0 : D.nLev);
}

void m_IxvSpcLvw(ixvSpc* X, const int* sizes, int nLev) {
    if (bDISPmem > 0) printf("m_IxvSpcLvw nLev %d: ", nLev);
    // Unlike m_IxvSpcPrp, this requires at least one level.
    u_Assert(nLev > 0 && nLev <= NLEVS, "nLev out of bounds [1-NLEVS]");
    for (int l = 0; l < nLev; l++) {
        if (bDISPmem > 0) printf("%5d ", sizes[l]);
        m_IxvArr(&X->aIxv[l], sizes[l]);
    }
    X->nLev = nLev;
    X->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) printf("\n");
}

void d_IxvSpc(ixvSpc X) {
    for (int l = std::min((int)X.nAllLev, NLEVS) - 1; l >= 0; l--) d_IxvArr(X.aIxv[l]);
}

void m_GrpArr(grpArr* G, int nGrp, int nMem) {
    G->Id = u_AllocArr<int>(nGrp, "m_GrpArr");
    G->Siz = u_AllocArr<int>(nGrp, "m_GrpArr");
    G->Mem = u_AllocArr<int>(nMem, "m_GrpArr");
    G->nAllGrp = nGrp;
    G->nAllMem = nMem;
}

void d_GrpArr(grpArr G) {
    free(G.Mem);
    free(G.Siz);
    free(G.Id);
}

void m_GrpSpc(grpSpc* S, dimImgSpc D, float prpGrp, float prpMem) {
    u_Assert(D.nLev <= NLEVS, "m_GrpSpc: nLev>NLEVS");
    if (bDISPmem > 0) printf("m_GrpSpc prpOfPix %1.2f, %1.2f: ", prpGrp, prpMem);
    for (int l = 0; l < D.nLev; l++) {
        int nGrp = (int)roundf((float)D.nPix[l] * prpGrp);
        int nMem = (int)roundf((float)D.nPix[l] * prpMem);
        if (bDISPmem > 0) printf("%4d ", nGrp);
        // A level too small for even one group stops the program: 4 pixels at 0.1 round to 0.
        if (nGrp <= 0) u_Stop("m_GrpSpc: neGrp %d.\n", nGrp);
        m_GrpArr(&S->aGrp[l], nGrp, nMem);
    }
    S->nLev = D.nLev;
    if (bDISPmem > 0) printf(".\n");
}

void d_GrpSpc(grpSpc S) {
    if (bDISPmem > 0) printf("d_GrpSpc");
    // Frees by nLev, which m_GrpSpc sets to the allocated level count.
    for (int l = std::min(S.nLev, NLEVS) - 1; l >= 0; l--) {
        d_GrpArr(S.aGrp[l]);
        if (bDISPmem > 0) printf(".");
    }
    if (bDISPmem > 0) printf("done\n");
}

void m_SPCH(speicher* S, dimImgSpc D) {
    // Room for one pair per pixel of level 0, taken as szLev[0][0] * szLev[0][1].
    m_IxPair(&S->pair, D.szLev[0][0] * D.szLev[0][1]);
    // Room for groups equal to a tenth of each level's pixels, and members equal to all of them.
    m_GrpSpc(&S->spc, D, 0.1f, 1.0f);
    S->bAlloFull = 1;
}

void d_SPCH(speicher S) {
    d_GrpSpc(S.spc);
    d_IxPair(S.pair);
}

void m_SPCHixPair(speicher* S, const int* size) {
    m_IxPair(&S->pair, size[0] * size[1]);
    S->bAlloPair = 1;
}

void d_SPCHixPair(speicher S) { d_IxPair(S.pair); }

// ---- filling and selecting ----
void i_IxlArrInc(ixlArr* X, const int* counts, int nLev) {
    // Each level l contributes its indices 0 .. counts[l]-1 tagged with l, one block after
    // another. Example: counts {2,3} give Ix 0,1,0,1,2 and Lev 0,0,1,1,1. The assertion stops
    // before a block would pass the allocation.
    int c = 0;
    for (int l = 0; l < nLev; l++) {
        u_Assert(c + counts[l] <= X->nAll, "cat_IxsSpc: exceeding allocation");
        for (int i = 0; i < counts[l]; i++) {
            X->Ix[c + i] = i;
            X->Lev[c + i] = (uint8_t)l;
        }
        c += counts[l];
    }
    X->nEnt = c;
    X->nLev = (uint8_t)nLev;
}

// Joins each level's entries in level order, tagging each with its level; X->nLev is not changed.
void cat_IxsSpc(ixsSpc S, ixlArr* X) {
    int c = 0;
    for (int l = 0; l < S.nLev && l < NLEVS; l++) {
        int n = S.aIx[l].nEnt;
        u_Assert(c + n <= X->nAll, "cat_IxsSpc: exceeding allocation");
        for (int i = 0; i < n; i++) {
            X->Ix[c + i] = S.aIx[l].Ix[i];
            X->Lev[c + i] = (uint8_t)l;
        }
        c += n;
    }
    X->nEnt = c;
}

void ixs_ValsBelow(const float* values, int n, float thr, ixsArr* X) {
    int c = 0;
    // The threshold itself is included here, and also in the Above variants; X must hold up to n
    // entries.
    for (int i = 0; i < n; i++)
        if (values[i] <= thr) X->Ix[c++] = i;  // NaN is never selected
    X->nEnt = c;
}

void ixs_ValsAbove(const float* values, int n, float thr, ixsArr* X) {
    int c = 0;
    for (int i = 0; i < n; i++)
        if (values[i] >= thr) X->Ix[c++] = i;
    X->nEnt = c;
}

void ixv_ValsBelow(const float* values, int n, float thr, ixvArr* X) {
    int c = 0;
    for (int i = 0; i < n; i++)
        if (values[i] <= thr) {
            X->Ix[c] = i;
            X->Val[c++] = values[i];
        }
    X->nEnt = c;
}

void ixv_ValsAbove(const float* values, int n, float thr, ixvArr* X) {
    int c = 0;
    for (int i = 0; i < n; i++)
        if (values[i] >= thr) {
            X->Ix[c] = i;
            X->Val[c++] = values[i];
        }
    X->nEnt = c;
}

void ixv_ValsAboveSpc(spcVals V, float thr, ixvSpc* X) {
    for (int l = 0; l < V.nLev && l < NLEVS; l++) {
        ixv_ValsAbove(V.V[l], V.Nvls[l], thr, &X->aIxv[l]);
        X->Nent[l] = X->aIxv[l].nEnt;
        // Adds to ntEnt instead of setting it, so the total builds on whatever count the record
        // already holds.
        X->ntEnt += X->Nent[l];
    }
}

// Keeps old entry order[i] as entry i; old entries come from a copy of the
// whole allocation, so an order may name an entry twice.
static void IxlReord(ixlArr* X, const int* order, int n) {
    // Old entries are read from copies of the whole allocation, so order may name entries beyond
    // nEnt or the same entry twice, but n must not exceed nAll. Example: order {2,0} makes old
    // entry 2 the first and old entry 0 the second.
    int cap = CapOf(X->nAll);
    std::vector<int> ix(X->Ix, X->Ix + cap);
    std::vector<uint8_t> lev(X->Lev, X->Lev + cap);
    for (int i = 0; i < n; i++) {
        X->Ix[i] = ix[(size_t)order[i]];
        X->Lev[i] = lev[(size_t)order[i]];
    }
    X->nEnt = n;
}

void u_IxlReord(ixlArr* X, ixsArr O) { IxlReord(X, O.Ix, O.nEnt); }

void u_IxlReordx(ixlArr* X, const int* order, int n) { IxlReord(X, order, n); }

void u_Ix2Bool(const int* indices, int nIx, uint8_t* mask, int nMask, int bZero) {
    // Without bZero the indices are added onto the mask already there.
    if (bZero && nMask > 0) memset(mask, 0, (size_t)nMask);
    for (int i = 0; i < nIx; i++) mask[indices[i]] = 1;
}

void u_AnfFromNpx(const int* counts, int n, int* starts) {
    if (n <= 0) return;
    // Exclusive running sum: counts {3,1,2} give starts {0,3,4}; the last count is not needed.
    starts[0] = 0;
    for (int i = 0; i < n - 1; i++) starts[i + 1] = starts[i] + counts[i];
}

// ---- groups ----
void f_GrpFromIxPair(ixsPair P, grpArr* G) {
    if (P.nPair <= 0) {
        G->nGrp = 0;
        return;
    }
    int n = P.nPair;
    // Every pair gives one member: the record must hold them, and a group per
    // distinct first index; checked before anything is written.
    if (n > G->nAllMem) DispAllocEx("f_GrpFromIxPair", n, G->nAllMem);
    // Each entry pairs a first index with the position of its pair. After sorting with
    // f_SortcAscI, equal first indices sit next to each other, so groups are runs of equal values.
    std::vector<sortInt> S((size_t)n);
    i_SortInt(P.Ix1, n, S.data());
    qsort(S.data(), (size_t)n, sizeof(sortInt), f_SortcAscI);
    int nGrp = 1;
    // Groups are counted before anything is written, so their number can be checked against
    // nAllGrp.
    for (int j = 1; j < n; j++)
        if (S[j].val != S[j - 1].val) nGrp++;
    if (nGrp > G->nAllGrp) DispAllocEx("f_GrpFromIxPair", nGrp, G->nAllGrp);

    int g = 0, beg = 0;
    G->Id[0] = S[0].val;
    G->Mem[0] = P.Ix2[S[0].ix];
    for (int j = 1; j < n; j++) {
        // A new value closes the current group, whose size is the distance from its first member.
        // Members keep the sorted order, so Mem[j] belongs to the group covering position j.
        if (S[j].val != G->Id[g]) {
            G->Siz[g] = j - beg;
            g++;
            beg = j;
            G->Id[g] = S[j].val;
        }
        G->Mem[j] = P.Ix2[S[j].ix];
    }
    // The last group is closed after the loop. ntMem is not set here.
    G->Siz[g] = n - beg;
    G->nGrp = g + 1;
    if (bDISP > 4) printf("f_GrpFromIxPair: nGrp %d\n", G->nGrp);
}

// The sum of the sizes of the groups before g, which is where g's members start in Mem.
int u_GrpBegMem1(grpArr G, int g) {
    int s = 0;
    for (int i = 0; i < g; i++) s += G.Siz[i];
    return s;
}

// ---- search over int arrays ----
int f_Find1stNzI(const int* v, int n) {
    // Looks for the first positive entry, so negative values are passed over. INT_MIN means there
    // is none.
    for (int i = 0; i < n; i++)
        if (v[i] > 0) return i;
    return INT_MIN;
}

int f_FindIx(const int* v, int n, int key) {
    for (int i = 0; i < n; i++)
        if (v[i] == key) return i;
    return -1;
}

// out needs room for n positions; the count of matches is returned.
int f_FindTgI(const int* v, int n, int key, int* out) {
    int c = 0;
    for (int i = 0; i < n; i++)
        if (v[i] == key) out[c++] = i;
    return c;
}

// Run starts of an ascending array without the empty-array shortcut: an empty
// array counts as one run [0, 0). Nothing is read from an empty array.
static int FindChng(const int* v, int n, int* starts) {
    // An empty array still writes two starts, so starts needs room for at least two entries.
    if (n <= 0) {
        starts[0] = 0;
        starts[1] = 0;
        return 1;
    }
    return f_FindEquEdg(v, n, starts);
}

int f_FindChngU(const int* v, int n, int* starts, int* first) {
    // first is written only for a non-empty array.
    if (n > 0) *first = v[0];
    return FindChng(v, n, starts);
}

int f_FindChngOld(const int* v, int n, int* starts) { return FindChng(v, n, starts); }

int f_IxPairFindIdc(const int* A, const int* B, int n, int t1, int t2) {
    // Pairs are searched with the smaller index first, as f_IxPairApndUnq stores them.
    u_Assert(t1 <= t2, "f_IxPairFindIdc: targets not increasing");
    for (int i = 0; i < n; i++)
        if (A[i] == t1 && B[i] == t2) return i;
    return -1;
}

int f_IxPairApndUnq(int* A, int* B, int* count, int a, int b) {
    // The pair is stored smaller first, so (3,1) and (1,3) count as the same pair. The result is 0
    // for a pair already present and 1 for one appended; A and B need room for one more entry.
    int lo = std::min(a, b), hi = std::max(a, b);
    for (int i = 0; i < *count; i++)
        if (A[i] == lo && B[i] == hi) return 0;
    A[*count] = lo;
    B[*count] = hi;
    (*count)++;
    return 1;
}

// Retired: stops with exit 1, as a failure must not look like success.
void f_FindUch(const uint8_t*, int, int*) { u_Stop("f_FindUch: exitted: does not return count!?"); }

// ---- checks ----
void v_IxsArr(ixsArr X, int lim) {
    for (int i = 0; i < X.nEnt; i++) {
        if (X.Ix[i] < 0) u_Stop("v_IxsArr: index smaller zero\n");
        // lim itself is accepted; only values above it stop the program.
        if (X.Ix[i] > lim) u_Stop("v_IxsArr: index very large\n");
    }
}

void v_IxsSpc(ixsSpc X, int lim) {
    for (int l = 0; l < X.nLev && l < NLEVS; l++) v_IxsArr(X.aIx[l], lim);
}

// ---- file sections ----
void w_IxsArr(FILE* f, ixsArr X) {
    u_Check(X.nEnt > -1, "%s\n", "w_IxsArr: nEnt < 0. Forget to set?");
    // Section layout: an int32 count, then that many raw int32 indices.
    w_I32(f, "w_IxsArr", X.nEnt);
    w_Raw(f, "w_IxsArr", X.Ix, sizeof(int32_t), (size_t)X.nEnt);
}

void r_IxsArr(FILE* f, ixsArr* X) {
    // The count read is limited by the allocation; a record never allocated accepts only an empty
    // list.
    int n = r_Count(f, "r_IxsArr", CapOf(X->nAll));
    X->nEnt = n;
    r_Raw(f, "r_IxsArr", X->Ix, sizeof(int32_t), (size_t)n);
}

void w_IxGrp(FILE* f, grpArr G) {
    u_Check(G.nGrp > -1, "%s\n", "w_IxGrp: nGrp not set ");
    u_Check(G.ntMem > -1, "%s\n", "w_IxGrp: ntMem not set ");
    // Layout: nGrp, ntMem, the nGrp ids, the nGrp sizes, the ntMem members, then the end marker
    // 342.
    w_I32(f, "w_IxGrp", G.nGrp);
    w_I32(f, "w_IxGrp", G.ntMem);
    w_Raw(f, "w_IxGrp", G.Id, sizeof(int32_t), (size_t)G.nGrp);
    w_Raw(f, "w_IxGrp", G.Siz, sizeof(int32_t), (size_t)G.nGrp);
    w_Raw(f, "w_IxGrp", G.Mem, sizeof(int32_t), (size_t)G.ntMem);
    w_I32(f, "w_IxGrp", 342);
}

void r_IxGrp(FILE* f, grpArr* G) {
    int nGrp = r_Count(f, "r_IxGrp", CapOf(G->nAllGrp));
    int ntMem = r_Count(f, "r_IxGrp", CapOf(G->nAllMem));
    G->nGrp = nGrp;
    G->ntMem = ntMem;
    r_Raw(f, "r_IxGrp", G->Id, sizeof(int32_t), (size_t)nGrp);
    r_Raw(f, "r_IxGrp", G->Siz, sizeof(int32_t), (size_t)nGrp);
    r_Raw(f, "r_IxGrp", G->Mem, sizeof(int32_t), (size_t)ntMem);
    // A wrong marker means the section was not read in step with how it was written.
    u_Check(r_I32(f, "r_IxGrp") == 342, "%s\n", "r_IxGrp: idf not 342");
    // The members of group g start at the sum of the sizes before it: sizes
    // that are negative or run past the members would index outside Mem.
    long sum = 0;
    for (int g = 0; g < nGrp; g++) {
        if (G->Siz[g] < 0) u_Stop("r_IxGrp: negative group size\n");
        sum += G->Siz[g];
    }
    if (sum > ntMem) u_Stop("r_IxGrp: group sizes add up to %ld > ntMem %d\n", sum, ntMem);
}

// ---- printers ----
void DispIxs(ixsArr X, const char* label) {
    printf("%s [%d]", label, X.nEnt);
    for (int i = 0; i < X.nEnt; i++) printf("%3d ", X.Ix[i]);
    printf("\n");
}

void DispIxsLim(ixsArr X, int lim, const char* label) {
    // Short lists print whole. Otherwise the first and last lim entries are printed: lim 3 with 10
    // entries prints 0..2, then "...", then 7..9.
    if (X.nEnt < 2 * lim) {
        DispIxs(X, label);
        return;
    }
    printf("%s [%d]", label, X.nEnt);
    for (int i = 0; i < lim; i++) printf("%3d ", X.Ix[i]);
    printf("...");
    for (int i = X.nEnt - lim; i < X.nEnt; i++) printf("%3d ", X.Ix[i]);
    printf("\n");
}

void DispIxsPair(ixsPair P, const char* label) {
    printf("%s [%d]\n", label, P.nPair);
    for (int i = 0; i < P.nPair; i++) printf("%4d %4d\n", P.Ix1[i], P.Ix2[i]);
}

void DispIxlArr(ixlArr X, const char* label) {
    printf("IxlArr %s  [nEnt %d] \n", label, X.nEnt);
    for (int i = 0; i < X.nEnt; i++) printf("%d  %4d\n", X.Lev[i], X.Ix[i]);
}

void DispGrpArr(grpArr G, const char* label) {
    printf("-----  GroupArr %s [%2d grp]  -----\n", label, G.nGrp);
    printf("no  [ id  siz] ...members...\n");
    // m is the running start of each group's members in Mem.
    int m = 0;
    for (int g = 0; g < G.nGrp; g++) {
        printf("%3d [%3d  %2d]:  ", g, G.Id[g], G.Siz[g]);
        for (int k = 0; k < G.Siz[g]; k++) printf("%3d ", G.Mem[m + k]);
        m += G.Siz[g];
        printf("\n");
    }
}

void u_IxPairSort(ixsPair P) {
    int n = P.nPair < 0 ? 0 : P.nPair;
    std::vector<int> ord((size_t)n);
    std::iota(ord.begin(), ord.end(), 0);
    // Only an order is sorted, so P is left unchanged. The stable sort keeps pairs with equal
    // first indices in their stored order when printed.
    std::stable_sort(ord.begin(), ord.end(), [&](int a, int b) { return P.Ix1[a] < P.Ix1[b]; });
    for (int i : ord) printf("%3d %3d\n", P.Ix1[i], P.Ix2[i]);
}
