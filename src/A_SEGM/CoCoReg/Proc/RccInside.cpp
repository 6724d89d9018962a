/*
 * Collects the inside regions (border code 0) of several component records, sorts them by area and
 * places the largest into one region label matrix. u_RccInsCatJ fills a stcRccInsSort from the
 * records and their box lists. f_RccInsSel then walks that list in order and calls u_Rcc2LabMx1
 * for each region that is not already mostly covered. m_RccInsSort must size the sort record for
 * every inside region before the collection runs.
 */
#include "A_SEGM/CoCoReg/Proc/RccInside.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_SEGM/CoCoReg/Proc/RccFind.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- allocate and free ----
void m_RccInsSort(stcRccInsSort* S, int n) {
    if (bDISPmem > 0) printf("m_RccInsSort \t[%4d].\n", n);
    S->Area = u_AllocArr<int>(n, "m_RccInsSort");
    S->IxR = u_AllocArr<int>(n, "m_RccInsSort");
    S->Stg = (uint8_t*)u_AllocArr<int>(n, "m_RccInsSort");
    S->nAll = n;
}

void d_RccInsSort(stcRccInsSort S) {
    free(S.Stg);
    free(S.IxR);
    free(S.Area);
}

// ---- inside regions ----
int u_RccInsIx(rccBbox* B, int* ix) {
    int c = 0;
    for (int i = 0; i < B->nReg; i++)
        if (B->Bord[i] == 0) ix[c++] = i;
    if (bDISP > 5) printf("u_RccInsIx: found %d fully inside regions\n", c);
    return c;
}

float f_RccInsArea(cocoDet C, rccBbox B) {
    int sum = 0;
    for (int i = 0; i < B.nReg && i < C.nCC; i++)
        if (B.Bord[i] == 0) sum += C.AreaCC[i];
    // AreaCC holds pixel counts; the sum is divided by rows times columns of the map.
    return (float)sum / (float)(C.szM[0] * C.szM[1]);
}

void u_RccInsCatJ(cocoDet* C, rccBbox* B, int n, stcRccInsSort* S) {
    int ntReg = 0;
    for (int k = 0; k < n; k++) ntReg += C[k].nCC;
    if (bDISP > 3) printf("u_RccInsCatJ\t[ntReg %d]\n", ntReg);
    std::vector<uint8_t> stg(ntReg);
    std::vector<int> ixr(ntReg);
    std::vector<sortInt> are(ntReg);
    int c = 0;
    for (int k = 0; k < n; k++) {
        for (int i = 0; i < C[k].nCC && i < B[k].nReg; i++) {
            if (B[k].Bord[i] != 0) continue;
            stg[c] = (uint8_t)k;
            ixr[c] = i;
            are[c].val = C[k].AreaCC[i];
            // ix records the entry's slot, so the sort below can carry Stg and IxR along with each
            // area.
            are[c].ix = c;
            c++;
        }
        // This is checked once per record, after its entries have been added.
        u_Assert(c < S->nAll, "c<S->nAll");
    }
    S->n = c;
    if (bDISP > 3) printf("#ins %d \n", c);
    // qsort is not stable, so entries with equal areas can come out in any order.
    qsort(are.data(), (size_t)c, sizeof(sortInt), f_SortcDesI);
    if (bDISP > 5) {
        DispArrUchBE(stg.data(), c, 10, "Stg ");
        DispArrIntBE(ixr.data(), c, 10, "IxR ");
        DispSortInt(are.data(), c < 20 ? c : 20, "Area ");
    }
    for (int j = 0; j < c; j++) {
        S->Stg[j] = stg[are[j].ix];
        S->IxR[j] = ixr[are[j].ix];
        S->Area[j] = are[j].val;
    }
    if (bDISP > 5) {
        DispArrUchBE(S->Stg, c, 10, "Stg ");
        DispArrIntBE(S->IxR, c, 10, "IxR ");
    }
}

void f_RccInsSel(cocoDet* C, int, stcRccInsSort S, lmxReg* L) {
    // An empty list has no largest area to take the minimum from.
    int minArea = S.n > 0 ? (int)(0.005f * (float)S.Area[0]) : 0;
    printf("minArea %d\n", minArea);
    for (int i = 0; i < S.n; i++) {
        if (S.Area[i] < minArea) break;
        int s = S.Stg[i], r = S.IxR[i];
        // Regions whose pixels are more than four fifths labelled already are skipped; the others
        // are placed with their depth as the byte.
        if ((double)u_RccLabMxOlap1(C[s], r, *L) > 0.8) continue;
        u_Rcc2LabMx1(C[s], r, L, (uint8_t)s);
    }
    printf("Selected %d regions\n", L->nLab);
}
