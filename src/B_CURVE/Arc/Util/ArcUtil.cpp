#include "B_CURVE/Arc/Util/ArcUtil.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/CvpRecIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// ---- counts ----
template <typename R>
static int KtLev(const R* levels, int nLev, int* N) {
    int sum = 0;
    for (int l = 0; l < nLev; l++) {
        N[l] = u_CvpRows(levels[l]);
        sum += N[l];
    }
    return sum;
}

int u_ArcKtLev(const attArc* levels, int nLev, int* N) { return KtLev(levels, nLev, N); }

int u_StrKtLev(const attStr* levels, int nLev, int* N) { return KtLev(levels, nLev, N); }

// ---- copying rows ----
// Row i of s into row j of d, the columns both kinds share: the six columns
// of the attribute set, the colours, the positions and all origin columns.
template <typename R>
static void CpyShared(const R& s, int i, R* d, int j) {
    for (int c = 0; c < 6; c++) (*d->Geo.L[c])[j] = (*s.Geo.L[c])[i];
    d->RGB.R[j] = s.RGB.R[i];
    d->RGB.G[j] = s.RGB.G[i];
    d->RGB.B[j] = s.RGB.B[i];
    d->Pos.V[j] = s.Pos.V[i];
    d->Pos.H[j] = s.Pos.H[i];
    d->Org.IxPx[j] = s.Org.IxPx[i];
    d->Org.Npx[j] = s.Org.Npx[i];
    d->Org.PosC[j] = s.Org.PosC[i];
    d->Org.IxBon[j] = s.Org.IxBon[i];
    d->Org.Dpt[j] = s.Org.Dpt[i];
}

// The three key points of row i into row j; without s they become (0, 0), so
// that no stale point reaches a file.
static void CpyPts(const descPtsS* s, int i, descPtsS* d, int j) {
    for (int k = 0; k < 2; k++) {
        d->P1[2 * j + k] = s ? s->P1[2 * i + k] : 0;
        d->P2[2 * j + k] = s ? s->P2[2 * i + k] : 0;
        d->P3[2 * j + k] = s ? s->P3[2 * i + k] : 0;
    }
}

// Every column the arc record files store, and Len, Dir and the chord midpoint.
static void CpyArcRow(const attArc& s, int i, attArc* d, int j) {
    CpyShared(s, i, d, j);
    d->Smo.Val[j] = s.Smo.Val[i];
    d->Am1[j] = s.Am1[i];
    d->Am2[j] = s.Am2[i];
    d->Len[j] = s.Len[i];
    d->DirS[j] = s.DirS[i];
    d->Dir[j] = s.Dir[i];
    CpyPts(&s.Pts, i, &d->Pts, j);
    d->Mid[2 * j] = s.Mid[2 * i];
    d->Mid[2 * j + 1] = s.Mid[2 * i + 1];
}

// Every column the straight record files store, and Len and Wsz; the key
// points only with bPts.
static void CpyStrRow(const attStr& s, int i, attStr* d, int j, bool bPts) {
    CpyShared(s, i, d, j);
    d->Smo[j] = s.Smo[i];
    d->Len[j] = s.Len[i];
    d->Wsz[j] = s.Wsz[i];
    d->Ori[j] = s.Ori[i];
    CpyPts(bPts ? &s.Pts : nullptr, i, &d->Pts, j);
}

// ---- checks of the appenders ----
// Room for k more rows after the ct rows of a target of capacity nAll; a full
// target stops with exit status 255: "<what> alloc <new count>><capacity>".
static void CheckRoom(int ct, int k, int nAll, const char* what) {
    if ((long)ct + k > nAll) u_StopCode(255, "%s alloc %ld>%d\n", what, (long)ct + k, nAll);
}

static void CheckRow(int i, int n, const char* what, const char* src) {
    if (i < 0 || i >= n) u_Stop("%s: row %d outside the %d source %s\n", src, i, n, what);
}

// Appends the listed rows in list order; an empty list only makes the
// position count follow the rows already held (0 on a freshly counted
// target), so that the target stays writable.
template <typename R, typename Apnd1>
static void AttSel(const R& src, const ixsArr& sel, R* dst, Apnd1 apnd1) {
    if (sel.nEnt <= 0) {
        int n = u_CvpRows(*dst);
        dst->Pos.nPos = n > 0 ? n : 0;
        return;
    }
    for (int e = 0; e < sel.nEnt; e++) apnd1(src, sel.Ix[e], dst);
}

// ---- arcs ----
void u_ArcApnd1(const attArc& src, int i, attArc* dst) {
    int ct = dst->ntArc;
    if (ct < 0)
        u_Stop("( (void)\"u_ArcApnd1: counter not >=0. not initialized with i_ArcZhl?\", "
                    "ct>=0 )\n");
    CheckRoom(ct, 1, dst->nAll, "arc");
    CheckRow(i, src.ntArc, "arcs", "u_ArcApnd1");
    if (bDISP > 5) printf("u_ArcApnd1 appending   1 arc  to %6d\n", ct);
    CpyArcRow(src, i, dst, ct);
    dst->ntArc = ct + 1;
    dst->Pos.nPos = ct + 1;
}

void u_ArcApnd(const attArc& src, attArc* dst) {
    int ct = dst->ntArc;
    int k = src.ntArc;
    if (ct < 0)
        u_Stop("( (void)\"u_ArcApnd: counter not >=0. not initialized with i_ArcZhl?\", "
                    "ct>=0 )\n");
    if (k < 0) u_Stop("u_ArcApnd: source count %d below 0\n", k);
    if (bDISP > 5) printf("u_ArcApnd  appending %3d arcs to %6d\n", k, ct);
    CheckRoom(ct, k, dst->nAll, "arc");
    for (int j = 0; j < k; j++) CpyArcRow(src, j, dst, ct + j);
    dst->ntArc = ct + k;
    dst->Pos.nPos = ct + k;
}

void u_ArcAttSel(const attArc& src, const ixsArr& sel, attArc* dst) {
    AttSel(src, sel, dst, u_ArcApnd1);
}

void u_ArcSubSel(const attArc& src, attArc* dst) {
    for (int i = 0; i < src.ntArc; i++)
        if (src.Sel.Sel[i] != 0) u_ArcApnd1(src, i, dst);
}

// ---- straights ----
// A target not counted with i_StrZhl is refused like an arc target.
void u_StrApnd1(const attStr& src, int i, attStr* dst, unsigned char bPts) {
    int ct = dst->ntStr;
    if (ct < 0)
        u_Stop("u_StrApnd1: counter not >=0. not initialized with i_StrZhl? (ntStr %d)\n",
                 ct);
    CheckRoom(ct, 1, dst->nAll, "str");
    CheckRow(i, src.ntStr, "straights", "u_StrApnd1");
    if (bDISP > 5) printf("u_StrApnd1 appending 1 shapes to %d\n", ct);
    CpyStrRow(src, i, dst, ct, bPts != 0);
    dst->ntStr = ct + 1;
    dst->Pos.nPos = ct + 1;
}

void u_StrApnd(const attStr& src, attStr* dst) {
    int ct = dst->ntStr;
    int k = src.ntStr;
    if (ct < 0)
        u_Stop("u_StrApnd: counter not >=0. not initialized with i_StrZhl? (ntStr %d)\n", ct);
    if (k < 0) u_Stop("u_StrApnd: source count %d below 0\n", k);
    if (bDISP > 5) printf("u_StrApnd appending %3d shapes to %6d\n", k, ct);
    CheckRoom(ct, k, dst->nAll, "str");
    for (int j = 0; j < k; j++) CpyStrRow(src, j, dst, ct + j, false);
    dst->ntStr = ct + k;
    dst->Pos.nPos = ct + k;
}

void u_StrApndSpcFi(const attStr* levels, int nLev, int i, int c, attStr* dst) {
    (void)i;
    (void)c;
    if (bDISPload > 0) {
        printf("u_StrApndSpcFi ");
        DispCvpRows(levels, nLev, "%4d ");
        printf("\n");
    }
    for (int l = 0; l < nLev; l++) u_StrApnd(levels[l], dst);
}

void u_StrAttSel(const attStr& src, const ixsArr& sel, attStr* dst) {
    AttSel(src, sel, dst, [](const attStr& s, int i, attStr* d) { u_StrApnd1(s, i, d, 1); });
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
