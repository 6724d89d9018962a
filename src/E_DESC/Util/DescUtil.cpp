/*
 * Maps descriptor type numbers to selections and names, checks type numbers, fills and checks the
 * reference and origin lists of collected descriptors, allocates offset index lists, writes origin
 * lines as text and sums the per-level counts of one type of a descriptor space. References are
 * either rebuilt with u_DescRfnc or grown block by block with u_DescRfncApnd, whose nDsc must be
 * set before the first append; v_DescRfncApnd then checks the filled list. Bad input goes to
 * u_Stop or u_Check.
 */
#include "E_DESC/Util/DescUtil.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Anf/DescSpc.h"

// ---------------------------------------------------------------- type names

void i_DescTypIxToStr(int typ, descTypSel* S) {
    // Flags and name of an earlier use stay; only the two type fields are reset.
    S->cntTyp = 0;
    S->crvTyp = 0;
    const char* nam = nullptr;
    // Types 1..6 take their name from the table by index; 5 has no entry, so typ 5 sets cntTyp 5
    // but leaves name as it was. Example: typ 3 gives cntTyp 3 and name "edg".
    if (typ >= 1 && typ <= 6) {
        S->cntTyp = typ;
        static const char* const cnt[7] = {nullptr, "rdg", "riv", "edg", "skl", nullptr, "bndg"};
        nam = cnt[typ];
    } else if (typ >= 14 && typ <= 18) {
        if (typ == 14) {
            S->bRsg = 1;
            nam = "rsg";
        }
    } else if (typ == 21 || typ == 22) {
        S->crvTyp = typ;
        if (typ == 21) {
            S->bArc = 1;
            nam = "arc";
        } else {
            S->bStr = 1;
            nam = "str";
        }
    } else if (typ == 30) {
        S->bShp = 1;
        nam = "shp";
    } else if (typ == 31) {
        S->bTtrg = 1;
        nam = "ttrg";
    } else {
        printf("E_DESC/Util/DescUtil.h: i_DescTypIxToStr: typ %d not specified yet. ", typ);
        DispDescTypes();
        u_Stop("%s", "");
    }
    // snprintf bounds the copy to the 6 bytes of name, so the terminator always fits.
    if (nam) snprintf(S->name, sizeof S->name, "%s", nam);
    S->typ = typ;
}

void assertIsContour(int ix) {
    descTypSel S;
    i_DescTypIxToStr(ix, &S);
    // Contour means a nonzero cntTyp, so all of 1..6 pass, including the bundle type 6 and the
    // nameless 5.
    if (S.cntTyp == 0) u_Stop("ix %d is not contour\n", ix);
}

void assertIsBoundary(int ix) {
    if (ix < 14 || ix > 18) u_Stop("ix %d is not boundary\n", ix);
}

void assertIsDescTyp(int t) {
    if (t < 1 || t > 22) u_Stop("assertIsDescTyp: desc typ no. %d not specified yet", t);
}

// ---------------------------------------------------------------- references

int u_DescRfnc(descRfnc* R, int n, uint8_t a, uint8_t b) {
    // Rewrites entries 0..n-1 with Ix = i; nDsc is not touched, and the count is returned for the
    // caller to store.
    u_Check(n >= 0 && n <= R->nAll, "u_DescRfnc: %d entries exceed allocation %d\n", n, R->nAll);
    for (int i = 0; i < n; i++) {
        R->Ix[i] = i;
        R->Cod1[i] = a;
        R->Cod2[i] = b;
    }
    return n;
}

void u_DescRfncApnd(descRfnc* R, int n, uint8_t a, uint8_t b) {
    u_Check(R->nDsc >= 0, "u_DescRfncApnd: nDsc %d not set\n", R->nDsc);
    // The sum is formed in long so that a large n cannot wrap around and slip past the capacity
    // check.
    u_Check(n >= 0 && (long)R->nDsc + n <= R->nAll,
            "u_DescRfncApnd: %d + %d entries exceed allocation %d\n", R->nDsc, n, R->nAll);
    for (int i = 0; i < n; i++) {
        // Ix restarts at 0 in each block, so it indexes the appended source, not R. Example: nDsc
        // 5 and n 3 fill entries 5, 6, 7 with Ix 0, 1, 2 and leave nDsc 8.
        int k = R->nDsc + i;
        R->Ix[k] = i;
        R->Cod1[k] = a;
        R->Cod2[k] = b;
    }
    R->nDsc += n;
}

void v_DescRfncApnd(descRfnc R, int maxIx, uint8_t maxTyp) {
    printf("v_DescRfncApnd: nDsc %d:  ", R.nDsc);
    // A negative nDsc is checked as an empty list.
    int n = R.nDsc > 0 ? R.nDsc : 0;
    int mxIx = INT_MIN, mnIx = INT_MAX, mxLev = 0, mxTyp = 0;
    for (int i = 0; i < n; i++) {
        if (R.Ix[i] > mxIx) mxIx = R.Ix[i];
        if (R.Ix[i] < mnIx) mnIx = R.Ix[i];
        if (R.Cod1[i] > mxLev) mxLev = R.Cod1[i];
        if (R.Cod2[i] > mxTyp) mxTyp = R.Cod2[i];
    }
    // Only affects the printout: an empty list would otherwise report INT_MIN as mxIx; neither
    // sentinel would trip the checks below.
    if (n == 0) mxIx = mnIx = 0;
    if (mxIx > maxIx) u_Stop("max Ix exceeded: %d", mxIx);
    if (mnIx < 0) u_Stop("min Ix is %d", mnIx);
    // Cod1 holds the level; a level above 10 is refused whatever nLev the list was built for.
    if (mxLev > 10) u_Stop("nLevs too large: %d", mxLev);
    if (mxTyp > maxTyp) u_Stop("max desc typ larger %d", maxTyp);
    printf("mxIx %d, mxLev %d, mxTyp %d. appears fine.\n", mxIx, mxLev, mxTyp);
}

// ---------------------------------------------------------------- index and origin lists

void m_DescIxL(stuDescIxL* L, int count, int n) {
    if (bDISPmem) printf("m_DescIxL \t[%4d %4d]\n", n, count);
    // n is capped below INT_MAX so that the n + 1 offsets cannot overflow.
    u_CheckCount("m_DescIxL", n, INT_MAX - 1);
    L->Ix = u_AllocArr<int>(count, "m_DescIxL");
    L->Num = u_AllocArr<int16_t>(n, "m_DescIxL");
    L->Ofs = u_AllocArr<int>(n + 1, "m_DescIxL");
    L->count = count;
    L->n = n;
}

void d_DescIxL(stuDescIxL L) {
    free(L.Ofs);
    free(L.Num);
    free(L.Ix);
}

void u_DescZugApnd(stuDescZug* Z, int count, int a, int b, int c) {
    for (int i = 0; i < count; i++) {
        int k = Z->nEnt + i;
        Z->A[k] = a;
        Z->B[k] = b;
        Z->C[k] = (uint8_t)c;
    }
    Z->nEnt += count;
}

void u_DescZugApnd1(stuDescZug* Z, int a, int b, int c) {
    Z->A[Z->nEnt] = a;
    Z->B[Z->nEnt] = b;
    Z->C[Z->nEnt] = (uint8_t)c;
}

void w_DescVecZug(FILE* f, int count, int a, int b, int c) {
    for (int i = 0; i < count; i++) fprintf(f, "%d %d %d\n", a, b, c);
}

int w_DescVecZugSpc(FILE* f, const int* N, int nLev, int a, int b) {
    // Level i gets N[i] lines "i a b"; the return is the level count, not the number of lines
    // written.
    for (int i = 0; i < nLev; i++) w_DescVecZug(f, N[i], i, a, b);
    return nLev;
}

// ---------------------------------------------------------------- per-level counts

int z_DescTypNdsc(spcDESCAbs* S, int typ, int nLev, int** N) {
    switch (typ) {
        case 1:
        case 2:
        // u_Stop ends the program, so types 1..3 never fall through to case 4.
        case 3: u_Stop("RRE was not saved. Use ix=4 for Skel");
        case 4: *N = S->SKL.Ncnt; break;
        case 6: *N = S->BNDG.Nbnd; break;
        case 14: *N = S->RSG.Nrsg; break;
        case 21: *N = S->GST.nArc; break;
        case 22: *N = S->GST.nStr; break;
        case 30: *N = S->SHP.Nshp; break;
        case 31: *N = S->TTRG.Nttg; break;
        default: u_Stop("z_DescTypNdsc: desctyp %d not specified.", typ);
    }
    // The count arrays hold NLEVS levels.
    u_Check(nLev <= NLEVS, "z_DescTypNdsc: nLev %d > %d\n", nLev, NLEVS);
    int sum = 0;
    // Sums only the first nLev counts, which the check above keeps inside the array.
    for (int l = 0; l < nLev; l++) sum += (*N)[l];
    return sum;
}

void DispNdscLev(const int* N, int n, const char* label) {
    printf("%-6s", label);
    for (int i = 0; i < n; i++) printf("%5d", N[i]);
    printf("\n");
}
