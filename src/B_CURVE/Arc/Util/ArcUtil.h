// List utilities of arcs and straights: per-level counts, appending rows of
// one record to another, selection by an index list or by the selection
// flags, the length order of straights, and the console summaries.
// A target must have been counted (i_ArcZhl, i_StrZhl) before rows are
// appended; appended rows carry every column the record files store (and Len),
// so nothing stale reaches a file. A full target stops with exit status 255.
#pragma once
#include "A_ANF/Indexing/IxsAnf.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Straighter/Proc/Str.h"

// ---- counts ----
// N[l] = row count of level l for l < nLev; returns the sum.
int u_ArcKtLev(const attArc* levels, int nLev, int* N);
int u_StrKtLev(const attStr* levels, int nLev, int* N);

// ---- arcs ----
// Appends row i of src (0 <= i < src.ntArc) as the next row of dst.
void u_ArcApnd1(const attArc& src, int i, attArc* dst);
// Appends all rows of src after the rows of dst.
void u_ArcApnd(const attArc& src, attArc* dst);
// Appends the rows listed in sel, in list order.
void u_ArcAttSel(const attArc& src, const ixsArr& sel, attArc* dst);
// Appends, in row order, every row whose selection flag is not 0.
void u_ArcSubSel(const attArc& src, attArc* dst);

// ---- straights ----
// Appends row i of src; with bPts not 0 the key points are copied too,
// otherwise the new row's key points are (0, 0).
void u_StrApnd1(const attStr& src, int i, attStr* dst, unsigned char bPts);
// Appends all rows of src; their key points are (0, 0) in dst.
void u_StrApnd(const attStr& src, attStr* dst);
// Appends the straights of levels 0 .. nLev-1 to dst; i and c are not used.
void u_StrApndSpcFi(const attStr* levels, int nLev, int i, int c, attStr* dst);
void u_StrAttSel(const attStr& src, const ixsArr& sel, attStr* dst);
// Order column of Sel: row numbers by decreasing Len (equal lengths in no fixed order).
void u_StrOrdLen(attStr* S);

// ---- printers ----
void DispArcAtt(const attArc& A, const char* label);
void DispStrAtt(const attStr& S, const char* label);
