// Two-pass 8-connected labelling; the label pairs of the first pass are joined
// in a union-find as they are found (linear in the pixels).
#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/ImgMap/BinMap.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Sort/SortAnf.h"

// ---------------------------------------------------------------- record

int u_CoCoCapCC(const cocoDet& S) { return S.nAll / 4 + 1; }

void m_BWcoco(cocoDet* S, const int szM[2]) {
    u_Check(szM[0] >= 0 && szM[1] >= 0, "m_BWcoco: map size [%d %d] below 0\n", szM[0], szM[1]);
    u_Check(S->nBytPerCC >= 0, "m_BWcoco: nBytPerCC %d below 0\n", S->nBytPerCC);
    const size_t nPix = u_SizeMul((size_t)szM[0], (size_t)szM[1], "m_BWcoco");
    u_Check(nPix <= (size_t)INT32_MAX - 8, "m_BWcoco: map [%d %d] too large\n", szM[0], szM[1]);
    const int n = (int)nPix;
    if (bDISPmem > 2) printf("m_BWcoco \t[%6d]", n);
    S->szM[0] = szM[0];
    S->szM[1] = szM[1];
    const long nCap = n / 4 + 1;
    // The labelling writes every pixel of the label map (frame 0, inside the
    // final labels) before anything reads it, and no file carries the map: no
    // zero fill. The pixel list is read only below nON, and the labelling, the
    // reader and the concatenation write every entry below nON: no zero fill
    // either. LabON stays zero-filled: the concatenation leaves the appended
    // part of it unset.
    S->MapLab = u_AllocArrUninit<int>(n, "m_BWcoco");
    S->IxON = u_AllocArrUninit<int>(n, "m_BWcoco");
    S->LabON = u_AllocArr<int>(n, "m_BWcoco");
    S->Anf = u_AllocArr<int>(nCap + 1, "m_BWcoco");
    S->Npix = u_AllocArr<int>(nCap, "m_BWcoco");
    S->IxULC = u_AllocArr<int>(nCap, "m_BWcoco");
    S->AreaCC = u_AllocArr<int>(nCap, "m_BWcoco");
    S->OrdArea = u_AllocArr<int>(nCap, "m_BWcoco");
    S->BytCC = u_AllocArr<uint8_t>((long)u_SizeMul((size_t)nCap, (size_t)S->nBytPerCC, "m_BWcoco"),
                                   "m_BWcoco");
    S->Anf[0] = -1;
    S->Npix[0] = -1;
    S->nAll = n;
    if (bDISPmem > 2) printf(".\n");
}

void d_BWcoco(cocoDet S) {
    free(S.BytCC);
    free(S.OrdArea);
    free(S.AreaCC);
    free(S.IxULC);
    free(S.Npix);
    free(S.Anf);
    free(S.LabON);
    free(S.IxON);
    free(S.MapLab);
}

void i_BWcocoSzM(cocoDet* S, const int szM[2]) {
    S->szM[0] = szM[0];
    S->szM[1] = szM[1];
}

void i_BWcocoOmit1pix(prmCoCo* P, int v) { P->bOmit1pix = v; }

// ---------------------------------------------------------------- pass 1

namespace {

[[noreturn]] void StopPairs(int needed, int room) {
    u_Stop("f_BWcoco: #pairs %d > #all %d.\n", needed, room);
}

// Appends one pair; the room is checked first, so the lists are never
// written past their end.
inline void AddPair(stuCoCo* W, int a, int b) {
    if (W->nPrs + 1 > W->nAllPrs) StopPairs(W->nPrs + 1, W->nAllPrs);
    W->PrsA[W->nPrs] = a;
    W->PrsB[W->nPrs] = b;
    W->nPrs++;
}

// Inserts a positive label into the ascending set L of at most three distinct
// labels; a repeated label and a fourth distinct one are not kept.
inline void SetInsert(int* L, int* n, int v) {
    if (v <= 0) return;
    for (int i = 0; i < *n; ++i)
        if (L[i] == v) return;
    if (*n == 3) return;
    int i = *n;
    while (i > 0 && L[i - 1] > v) {
        L[i] = L[i - 1];
        --i;
    }
    L[i] = v;
    (*n)++;
}

// The raster scan of pass 1: every ON pixel without a labelled neighbour
// above or to the left gets a new label (newLabel() returns it), any other one
// the smallest label among those neighbours, and each further label met there
// is joined to it (join(smallest, other)). Isolated pixels are dropped first
// when bOmit1pix asks for it.
template <class NewLabel, class Join>
void ScanPass1(uint8_t* map, int* MapLab, stuCoCo* W, prmCoCo P, NewLabel newLabel, Join join) {
    const int R = W->szM[0], C = W->szM[1];
    W->nON = 0;
    W->nCan = 0;
    W->nPrs = 0;
    for (int r = 1; r < R - 1; ++r) {
        for (int c = 1; c < C - 1; ++c) {
            const size_t ix = (size_t)r * C + c;
            if (map[ix] == 0) {
                MapLab[ix] = 0;
                continue;
            }
            W->nON++;
            const size_t nw = ix - C - 1, no = ix - C, ne = ix - C + 1, we = ix - 1;
            if (map[nw] == 0 && map[no] == 0 && map[ne] == 0 && map[we] == 0) {
                const size_t sw = ix + C - 1, so = ix + C, se = ix + C + 1, ea = ix + 1;
                if (P.bOmit1pix > 0 && map[sw] == 0 && map[so] == 0 && map[se] == 0 &&
                    map[ea] == 0) {
                    W->nON--;
                    map[ix] = 0;
                    MapLab[ix] = 0;
                    continue;
                }
                MapLab[ix] = newLabel();
                continue;
            }
            int L[3], nL = 0;
            SetInsert(L, &nL, MapLab[nw]);
            SetInsert(L, &nL, MapLab[no]);
            SetInsert(L, &nL, MapLab[ne]);
            SetInsert(L, &nL, MapLab[we]);
            MapLab[ix] = L[0];
            for (int k = 1; k < nL; ++k) join(L[0], L[k]);
        }
    }
}

}  // namespace

void f_BWcocoPass1(uint8_t* map, int* MapLab, stuCoCo* W, prmCoCo P) {
    ScanPass1(
        map, MapLab, W, P,
        [W] {
            AddPair(W, W->nCan + 1, 0);
            return ++W->nCan;
        },
        [W](int a, int b) {
            AddPair(W, a, b);
            AddPair(W, b, a);
        });
}

// ---------------------------------------------------------------- resolution

namespace {

// Pass 2 with the stop code of the caller (1 for V2, 255 for the pass function).
int Pass2(uint8_t* map, const int* fin, int* MapLab, const stuCoCo& W, int* IxON, int* LabON,
          int code) {
    const int R = W.szM[0], C = W.szM[1];
    int n = 0;
    for (int r = 1; r < R - 1; ++r) {
        for (int c = 1; c < C - 1; ++c) {
            const size_t ix = (size_t)r * C + c;
            if (map[ix] == 0) continue;
            // A map changed since pass 1 may hold more ON pixels than the
            // lists were counted for: those are counted, not written.
            if (n < W.nON) {
                const int lab = fin[MapLab[ix]];
                MapLab[ix] = lab;
                IxON[n] = (int)ix;
                LabON[n] = lab;
            }
            n++;
        }
    }
    if (n != W.nON)
        u_StopCode(code, "WWWWWARNING cONs are different (1st/2nd pass): %d<>%d\n", W.nON, n);
    return n;
}

// Union-find over provisional labels: every set's root is its smallest label,
// so numbering the roots in increasing order numbers the components in the
// raster order of their first pixels.
inline int Root(int* up, int p) {
    int r = p;
    while (up[r] != r) r = up[r];
    while (up[p] != r) {  // path compression
        const int q = up[p];
        up[p] = r;
        p = q;
    }
    return r;
}

inline void Unite(int* up, int a, int b) {
    a = Root(up, a);
    b = Root(up, b);
    if (a < b) up[b] = a;
    else if (b < a) up[a] = b;
}

// Pass 1 of the labelling with the label pairs joined at once instead of
// listed: provisional labels into MapLab, their sets into up (room for one
// label per pixel). The pairs are still counted, so a map that would need more
// than W->nAllPrs of them stops exactly where the listing pass stops.
void Pass1Join(uint8_t* map, int* MapLab, stuCoCo* W, prmCoCo P, int* up) {
    ScanPass1(
        map, MapLab, W, P,
        [W, up] {
            if (W->nPrs + 1 > W->nAllPrs) StopPairs(W->nPrs + 1, W->nAllPrs);
            W->nPrs++;
            W->nCan++;
            up[W->nCan] = W->nCan;
            return W->nCan;
        },
        [W, up](int a, int b) {
            if (W->nPrs + 1 > W->nAllPrs) StopPairs(W->nPrs + 1, W->nAllPrs);
            if (W->nPrs + 2 > W->nAllPrs) StopPairs(W->nPrs + 2, W->nAllPrs);
            W->nPrs += 2;
            Unite(up, a, b);
        });
}

// The count of distinct label pairs the listing pass gives on this map, for
// the progress text only (it lists the pairs again). Pixels that pass 1
// removed are isolated, so their clearing changes no pair.
int UniquePairs(uint8_t* map, const stuCoCo& W, prmCoCo P) {
    stuCoCo L = W;
    std::vector<int> A((size_t)W.nPrs), B((size_t)W.nPrs), lab((size_t)W.szM[0] * W.szM[1], 0);
    L.nAllPrs = W.nPrs;
    L.PrsA = A.data();
    L.PrsB = B.data();
    f_BWcocoPass1(map, lab.data(), &L, P);
    std::vector<std::pair<int, int>> prs((size_t)L.nPrs);
    for (int j = 0; j < L.nPrs; ++j) prs[(size_t)j] = {A[(size_t)j], B[(size_t)j]};
    std::sort(prs.begin(), prs.end());
    return (int)(std::unique(prs.begin(), prs.end()) - prs.begin());
}

// The whole labelling; lv is the display level of V2's level-3 messages.
void Label(uint8_t* map, cocoDet* S, prmCoCo P, const char* name, int lv, int pass2Code) {
    const clock_t t0 = clock();
    const int R = S->szM[0], C = S->szM[1];
    u_Check(R >= 0 && C >= 0 && (long long)R * C <= S->nAll,
            "%s: map [%d %d] larger than the record (%d pixels)\n", name, R, C, S->nAll);
    if (bDISP >= lv) printf("%s [%d %d] (omit 1-pix %d)...", name, R, C, P.bOmit1pix);
    f_MapBord2ZeroUch(map, S->szM);
    f_MapBord2ZeroInt(S->MapLab, R, C);

    stuCoCo W;
    W.szM[0] = R;
    W.szM[1] = C;
    // A pixel adds at most four pairs: one for a new label, or two for each
    // of the (at most two) further labels it joins. Room for four a pixel is
    // what any map can need; the pairs are only counted here, so the room
    // costs no memory. Past INT32_MAX pixels / 4 the count is capped, and a
    // map that would pass it stops.
    W.nAllPrs = (int)std::min<long long>(4LL * R * C, INT32_MAX);
    // A new label needs an ON pixel, so one slot per pixel (and slot 0) is room
    // enough. Every slot read is set when its label is made.
    int* up = u_AllocArrUninit<int>((long)R * C + 1, "f_BWcoco");
    if (bDISP >= 3) printf("1st pass...");
    Pass1Join(map, S->MapLab, &W, P, up);
    if (bDISP >= lv + 1) printf("cON %d  cCan %d  cPrs %d \n", W.nON, W.nCan, W.nPrs);

    // A label's parent is never above it, so one pass in increasing order
    // points every label at its root; a second one numbers the roots and gives
    // each label its root's number in the same slots (fin).
    for (int p = 1; p <= W.nCan; ++p) up[p] = up[up[p]];
    int* fin = up;
    int nCC = 0;
    fin[0] = 0;
    for (int p = 1; p <= W.nCan; ++p) fin[p] = up[p] == p ? ++nCC : fin[up[p]];
    if (bDISP >= lv) printf("#prs unique %d #CC %d ", UniquePairs(map, W, P), nCC);
    S->nCC = nCC;
    S->nON = W.nON;
    const long nPix = (long)R * C;
    S->fracON = nPix > 0 ? (float)W.nON / (float)nPix : 0.0f;

    if (bDISP >= lv + 1) printf("\t2nd pass...");
    Pass2(map, fin, S->MapLab, W, S->IxON, S->LabON, pass2Code);
    if (bDISP >= lv + 2) printf("Free...");
    free(up);
    if (bDISP >= lv + 1) DispDur(t0);
    if (bDISP >= lv) printf("done.\n");
}

}  // namespace

void f_BWcocoV2(uint8_t* map, cocoDet* S, prmCoCo P) { Label(map, S, P, "f_BWcocoV2", 3, 1); }

void f_BWcocoV3(uint8_t* map, cocoDet* S, prmCoCo P) { Label(map, S, P, "f_BWcocoV3", 2, 255); }

int f_BWcocoPass2(uint8_t* map, int* fin, int* MapLab, stuCoCo W, int* IxON, int* LabON) {
    return Pass2(map, fin, MapLab, W, IxON, LabON, 255);
}
