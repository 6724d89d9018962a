#include "B_CURVE/Arc/Util/ArcUtil.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

[[noreturn]] static void StopCode(int code, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
    exit(code);
}

// ---- counts ----
int u_ArcKtLev(const attArc* levels, int nLev, int* N) {
    int sum = 0;
    for (int l = 0; l < nLev; l++) {
        N[l] = levels[l].ntArc;
        sum += N[l];
    }
    return sum;
}

int u_StrKtLev(const attStr* levels, int nLev, int* N) {
    int sum = 0;
    for (int l = 0; l < nLev; l++) {
        N[l] = levels[l].ntStr;
        sum += N[l];
    }
    return sum;
}

// ---- arcs ----
// Row i of s into row j of d: every column the arc record files store, and
// Len, Dir and the chord midpoint.
static void CpyArcRow(const attArc& s, int i, attArc* d, int j) {
    d->Geo.Krv[j] = s.Geo.Krv[i];
    d->Geo.Les[j] = s.Geo.Les[i];
    d->Geo.Spz[j] = s.Geo.Spz[i];
    d->Geo.Eck[j] = s.Geo.Eck[i];
    d->Geo.Run[j] = s.Geo.Run[i];
    d->Geo.Ifx[j] = s.Geo.Ifx[i];
    d->Smo.Val[j] = s.Smo.Val[i];
    d->Am1[j] = s.Am1[i];
    d->Am2[j] = s.Am2[i];
    d->Len[j] = s.Len[i];
    d->RGB.R[j] = s.RGB.R[i];
    d->RGB.G[j] = s.RGB.G[i];
    d->RGB.B[j] = s.RGB.B[i];
    d->DirS[j] = s.DirS[i];
    d->Dir[j] = s.Dir[i];
    d->Pos.V[j] = s.Pos.V[i];
    d->Pos.H[j] = s.Pos.H[i];
    d->Org.IxPx[j] = s.Org.IxPx[i];
    d->Org.Npx[j] = s.Org.Npx[i];
    d->Org.PosC[j] = s.Org.PosC[i];
    d->Org.IxBon[j] = s.Org.IxBon[i];
    d->Org.Dpt[j] = s.Org.Dpt[i];
    for (int k = 0; k < 2; k++) {
        d->Pts.P1[2 * j + k] = s.Pts.P1[2 * i + k];
        d->Pts.P2[2 * j + k] = s.Pts.P2[2 * i + k];
        d->Pts.P3[2 * j + k] = s.Pts.P3[2 * i + k];
        d->Mid[2 * j + k] = s.Mid[2 * i + k];
    }
}

void u_ArcApnd1(const attArc& src, int i, attArc* dst) {
    int ct = dst->ntArc;
    if (ct < 0)
        StopCode(1, "( (void)\"u_ArcApnd1: counter not >=0. not initialized with i_ArcZhl?\", "
                    "ct>=0 )\n");
    if (ct >= dst->nAll) StopCode(255, "arc alloc %d>%d\n", ct + 1, dst->nAll);
    if (i < 0 || i >= src.ntArc)
        StopCode(1, "u_ArcApnd1: row %d outside the %d source arcs\n", i, src.ntArc);
    if (bDISP > 5) printf("u_ArcApnd1 appending   1 arc  to %6d\n", ct);
    CpyArcRow(src, i, dst, ct);
    dst->ntArc = ct + 1;
    dst->Pos.nPos = ct + 1;
}

void u_ArcApnd(const attArc& src, attArc* dst) {
    int ct = dst->ntArc;
    int k = src.ntArc;
    if (ct < 0)
        StopCode(1, "( (void)\"u_ArcApnd: counter not >=0. not initialized with i_ArcZhl?\", "
                    "ct>=0 )\n");
    if (k < 0) StopCode(1, "u_ArcApnd: source count %d below 0\n", k);
    if (bDISP > 5) printf("u_ArcApnd  appending %3d arcs to %6d\n", k, ct);
    if ((long)ct + k > dst->nAll) StopCode(255, "arc alloc %d>%d\n", ct + k, dst->nAll);
    for (int j = 0; j < k; j++) CpyArcRow(src, j, dst, ct + j);
    dst->ntArc = ct + k;
    dst->Pos.nPos = ct + k;
}

void u_ArcAttSel(const attArc& src, const ixsArr& sel, attArc* dst) {
    // With nothing listed the position count follows the rows already held,
    // so that the record stays writable.
    if (sel.nEnt <= 0) {
        dst->Pos.nPos = dst->ntArc > 0 ? dst->ntArc : 0;
        return;
    }
    for (int e = 0; e < sel.nEnt; e++) u_ArcApnd1(src, sel.Ix[e], dst);
}

void u_ArcSubSel(const attArc& src, attArc* dst) {
    for (int i = 0; i < src.ntArc; i++)
        if (src.Sel.Sel[i] != 0) u_ArcApnd1(src, i, dst);
}

// ---- straights ----
// Row i of s into row j of d: every column the straight record files store
// except the key points, and Len and Wsz.
static void CpyStrRow(const attStr& s, int i, attStr* d, int j) {
    d->Geo.Les[j] = s.Geo.Les[i];
    d->Geo.Str[j] = s.Geo.Str[i];
    d->Geo.Ifx[j] = s.Geo.Ifx[i];
    d->Geo.Wig[j] = s.Geo.Wig[i];
    d->Geo.Bog[j] = s.Geo.Bog[i];
    d->Geo.Amp[j] = s.Geo.Amp[i];
    d->Smo[j] = s.Smo[i];
    d->Len[j] = s.Len[i];
    d->Wsz[j] = s.Wsz[i];
    d->RGB.R[j] = s.RGB.R[i];
    d->RGB.G[j] = s.RGB.G[i];
    d->RGB.B[j] = s.RGB.B[i];
    d->Ori[j] = s.Ori[i];
    d->Pos.V[j] = s.Pos.V[i];
    d->Pos.H[j] = s.Pos.H[i];
    d->Org.IxPx[j] = s.Org.IxPx[i];
    d->Org.Npx[j] = s.Org.Npx[i];
    d->Org.PosC[j] = s.Org.PosC[i];
    d->Org.IxBon[j] = s.Org.IxBon[i];
    d->Org.Dpt[j] = s.Org.Dpt[i];
}

static void CpyStrPts(const attStr& s, int i, attStr* d, int j, bool copy) {
    for (int k = 0; k < 2; k++) {
        d->Pts.P1[2 * j + k] = copy ? s.Pts.P1[2 * i + k] : 0;
        d->Pts.P2[2 * j + k] = copy ? s.Pts.P2[2 * i + k] : 0;
        d->Pts.P3[2 * j + k] = copy ? s.Pts.P3[2 * i + k] : 0;
    }
}

void u_StrApnd1(const attStr& src, int i, attStr* dst, unsigned char bPts) {
    int ct = dst->ntStr;
    if (ct < 0)
        StopCode(1, "u_StrApnd1: counter not >=0. not initialized with i_StrZhl? (ntStr %d)\n",
                 ct);
    if (ct >= dst->nAll) StopCode(255, "str alloc %d>%d\n", ct + 1, dst->nAll);
    if (i < 0 || i >= src.ntStr)
        StopCode(1, "u_StrApnd1: row %d outside the %d source straights\n", i, src.ntStr);
    if (bDISP > 5) printf("u_StrApnd1 appending 1 shapes to %d\n", ct);
    CpyStrRow(src, i, dst, ct);
    CpyStrPts(src, i, dst, ct, bPts != 0);
    dst->ntStr = ct + 1;
    dst->Pos.nPos = ct + 1;
}

void u_StrApnd(const attStr& src, attStr* dst) {
    int ct = dst->ntStr;
    int k = src.ntStr;
    if (ct < 0)
        StopCode(1, "u_StrApnd: counter not >=0. not initialized with i_StrZhl? (ntStr %d)\n", ct);
    if (k < 0) StopCode(1, "u_StrApnd: source count %d below 0\n", k);
    if (bDISP > 5) printf("u_StrApnd appending %3d shapes to %6d\n", k, ct);
    if ((long)ct + k > dst->nAll) StopCode(255, "arc alloc %d>%d\n", ct + k, dst->nAll);
    for (int j = 0; j < k; j++) {
        CpyStrRow(src, j, dst, ct + j);
        CpyStrPts(src, j, dst, ct + j, false);
    }
    dst->ntStr = ct + k;
    dst->Pos.nPos = ct + k;
}

void u_StrApndSpcFi(const attStr* levels, int nLev, int i, int c, attStr* dst) {
    (void)i;
    (void)c;
    if (bDISPload > 0) {
        printf("u_StrApndSpcFi ");
        for (int l = 0; l < nLev; l++) printf("%4d ", levels[l].ntStr);
        printf("\n");
    }
    for (int l = 0; l < nLev; l++) u_StrApnd(levels[l], dst);
}

void u_StrAttSel(const attStr& src, const ixsArr& sel, attStr* dst) {
    if (sel.nEnt <= 0) {
        dst->Pos.nPos = dst->ntStr > 0 ? dst->ntStr : 0;
        return;
    }
    for (int e = 0; e < sel.nEnt; e++) u_StrApnd1(src, sel.Ix[e], dst, 1);
}

void u_StrOrdLen(attStr* S) {
    if (bDISP > 2) printf("u_StrOrdLen  \t[%d]", S->ntStr);
    int n = S->ntStr;
    if (n > 0) {
        std::vector<sortFlt> srt((size_t)n);
        i_SortFlt(S->Len, n, srt.data());
        qsort(srt.data(), (size_t)n, sizeof(sortFlt), f_SortcDesF);
        u_SortOrd2ArrF(srt.data(), n, S->Sel.Ord);
    }
    if (bDISP > 2) printf(".");
}

// ---- printers ----
void DispArcAtt(const attArc& A, const char* label) {
    printf("Arc %5s  \t\t\t%4d arcs\n", label, A.ntArc);
    int n = A.ntArc > 0 ? A.ntArc : 0;
    DispArFmmm(A.Sz, n, "Sz  ");
    DispArFmmm(A.Geo.Les, n, "Les ");
    DispArFmmm(A.Len, n, "Len ");
    DispArFmmm(A.Am1, n, "Am1 ");
    DispArFmmm(A.Am2, n, "Am2 ");
    DispArFmmm(A.Geo.Krv, n, "Krv ");
    DispArFmmmnz(A.Geo.Spz, n, "Spz ");
    DispArFmmmnz(A.Geo.Eck, n, "Eck ");
    DispArFmmmnz(A.Geo.Run, n, "Run ");
    DispArFmmmnz(A.Dir, n, "Dir ");
    DispArFmmmnz(A.DirS, n, "DirS");
    DispArFmmmnz(A.AgF, n, "AgF ");
    DispArFmmmnz(A.Smo.Val, n, "Smo ");
}

void DispStrAtt(const attStr& S, const char* label) {
    printf("Str %5s   \t\t\t%4d strs\n", label, S.ntStr);
    int n = S.ntStr > 0 ? S.ntStr : 0;
    DispArFmmm(S.Geo.Les, n, "Les ");
    DispArFmmm(S.Geo.Str, n, "Str ");
    DispArFmmmnz(S.Geo.Ifx, n, "Ifx ");
    DispArFmmm(S.Wsz, n, "Wsz ");
    DispArFmmm(S.Len, n, "Len ");
    DispArFmmm(S.Smo, n, "Smo ");
}
