// Pieces shared by the arc and straight record files (ArcIO, StrIO) and the
// partition files (CrvPrtIO). Both record kinds open with the record head and
// the six-column rack and close with positions, origins, key points and their
// int16 closing number; level lists, text lists and the named single-stage
// files "<prefix>Arc_i<i>_c<c>" / "<prefix>Str_i<i>_c<c>" are the same loops
// over either kind. Every stop prints its message on standard output, exit 1.
// Used inside B_CURVE only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/ArcIO.h"
#include "B_CURVE/Straighter/Util/StrIO.h"

// ---- checks before writing ----
// The assertion texts of the two record writers.
extern const char* const ASSERT_W_ARCATT;
extern const char* const ASSERT_W_STRATT;
// The assertion texts of the two level-list readers (a count above NLEVS).
extern const char* const ASSERT_R_ARCSPC;
extern const char* const ASSERT_R_STRSPC;

// A record is written only when it reads back: its row count set (else the
// assertion text), within the capacity, and its position count equal to it.
void v_CvpRecW(const attArc& A, const char* src, const char* assertTxt = ASSERT_W_ARCATT);
void v_CvpRecW(const attStr& S, const char* src, const char* assertTxt = ASSERT_W_STRATT);
// A level count that the level arrays can hold (0..NLEVS).
void v_CvpLevW(int nLev, const char* src);

// ---- record head and tail of both kinds ----
// Record head (int32 n, byte 0), then the rack: int32 6, int32 n, six columns.
void w_CvpRecHead(FILE* f, float** geo, int n);
// Reads the head into *nt before anything else, refuses a count above nAll
// with allocFmt (n, nAll), then reads the rack, which must be 6 x n.
int r_CvpRecHead(FILE* f, float*** geo, int nAll, int* nt, const char* allocFmt,
                 const char* src);
// Positions (int32 n, vertical, horizontal), with bOrgn the origin columns,
// key points with the row count as their count, the closing number.
void w_CvpRecTail(FILE* f, const posArr& P, const descOrgn& O, const descPtsS& Pts, int n,
                  bool bOrgn, int16_t idf, const char* src);
// Reads what w_CvpRecTail writes for a record of n rows. A position count
// other than n stops with "S->Pos.nPos==nDsc", preceded with bShowPos by
// "nPos %3d   nDsc %3d  ".
void r_CvpRecTail(FILE* f, posArr* P, descOrgn* O, descPtsS* Pts, int n, bool bOrgn,
                  int16_t idf, bool bShowPos, const char* src);

// ---- opening named files ----
// "<prefix><kind>_i<i>_c<c>" in a buffer of 256; a longer name is refused.
void u_CvpFileName(char* name, size_t cap, const char* prefix, const char* kind, int i, int c,
                   const char* src);
// Opens a temporary file beside path (the target is replaced only once the new
// file is complete); a folder that cannot take it stops with msg (printf
// format, path as its argument).
FILE* fopen_CvpW(const char* path, std::string* tmp, const char* msg, const char* src);
FILE* fopen_CvpR(const char* path, const char* msg);

// ---- either record kind ----
inline int u_CvpRows(const attArc& A) { return A.ntArc; }
inline int u_CvpRows(const attStr& S) { return S.ntStr; }
inline void w_CvpRec(FILE* f, const attArc& A) { w_ArcAtt(f, A); }
inline void w_CvpRec(FILE* f, const attStr& S) { w_StrAtt(f, S); }
inline void r_CvpRec(FILE* f, attArc* A) { r_ArcAtt(f, A); }
inline void r_CvpRec(FILE* f, attStr* S) { r_StrAtt(f, S); }
inline void wt_CvpRec(FILE* f, const attArc& A) { wt_ArcVec(f, A); }
inline void wt_CvpRec(FILE* f, const attStr& S) { wt_StrVec(f, S); }

// Prints the row count of each level in fmt ("%5d " or "%5d").
template <typename R>
void DispCvpRows(const R* levels, int nLev, const char* fmt) {
    for (int l = 0; l < nLev; l++) printf(fmt, u_CvpRows(levels[l]));
}

// ---- level lists: int32 level count, then one record per level ----
// Every level is checked before the count goes out, so that a refused list
// leaves nothing half-written.
template <typename R>
void w_CvpRecSpc(FILE* f, const R* levels, int nLev, const char* src) {
    v_CvpLevW(nLev, src);
    for (int l = 0; l < nLev; l++) v_CvpRecW(levels[l], src);
    w_I32(f, src, nLev);
    for (int l = 0; l < nLev; l++) w_CvpRec(f, levels[l]);
    if (bDISPsave > 1) {
        DispCvpRows(levels, nLev, "%5d ");
        printf("\n");
    }
}

// Reads up to NLEVS levels into allocated levels (tooMany: the text for a
// larger count); prints "<label> %d" and the counts with bDISPload above 1.
// With nLevWant 0 or more the stored count must be that, checked before any
// record is read (in: the section that fixes it).
template <typename R>
int r_CvpRecSpc(FILE* f, R* levels, const char* tooMany, const char* label, const char* src,
                int nLevWant = -1, const char* in = "") {
    int nLev = r_I32(f, src);
    u_Check(nLev <= NLEVS, "%s\n", tooMany);
    u_Check(nLev >= 0, "[%s] level count %d below 0\n", src, nLev);
    u_Check(nLevWant < 0 || nLev == nLevWant, "%s: %d levels in %s, the heads hold %d\n", in, nLev,
            src, nLevWant);
    for (int l = 0; l < nLev; l++) r_CvpRec(f, &levels[l]);
    if (bDISPload > 1) {
        printf("%s %d", label, nLev);
        DispCvpRows(levels, nLev, "%5d ");
        printf("\n");
    }
    return nLev;
}

// Text lines of the first nLev levels, one after the other.
template <typename R>
void wt_CvpRecSpc(FILE* f, const R* levels, int nLev, const char* src) {
    v_CvpLevW(nLev, src);
    for (int l = 0; l < nLev; l++) wt_CvpRec(f, levels[l]);
    if (bDISPsave > 1) {
        DispCvpRows(levels, nLev, "%5d ");
        printf("\n");
    }
}

// ---- named files ----
// One record under "<prefix><kind>_i<i>_c<c>"; "<src> %s..." and "done." with
// bDISPsave above 0.
template <typename R>
void si_CvpRec1Lv(const R& A, const char* kind, int i, int c, const char* prefix, const char* src) {
    char name[256];
    u_CvpFileName(name, sizeof name, prefix, kind, i, c, src);
    v_CvpRecW(A, src);
    if (bDISPsave > 0) printf("%s %s...", src, name);
    std::string tmp;
    FILE* f = fopen_CvpW(name, &tmp, "not openable", src);
    w_CvpRec(f, A);
    u_CommitTmp(f, tmp.c_str(), name, src);
    if (bDISPsave > 0) DispDone();
}

template <typename R>
void li_CvpRec1Lv(R* A, const char* kind, int i, int c, const char* prefix, const char* src) {
    char name[256];
    u_CvpFileName(name, sizeof name, prefix, kind, i, c, src);
    if (bDISPload > 0) printf("%s %s...", src, name);
    FILE* f = fopen_CvpR(name, "could not open file");
    r_CvpRec(f, A);
    fclose_chk(f, src);
    if (bDISPload > 0) DispDone();
}

// A level list of nLev levels under path (msg: the text when it cannot be opened).
template <typename R>
void si_CvpRecSpcPath(const R* levels, int nLev, const char* path, const char* msg,
                      const char* src) {
    for (int l = 0; l < nLev; l++) v_CvpRecW(levels[l], src);
    std::string tmp;
    FILE* f = fopen_CvpW(path, &tmp, msg, src);
    w_CvpRecSpc(f, levels, nLev, src);
    u_CommitTmp(f, tmp.c_str(), path, src);
}

// Reads a level list whose stored level count must be nLev ("nLevR==nLev").
template <typename R>
void li_CvpRecSpcPath(R* levels, int nLev, const char* path, const char* msg, const char* src) {
    FILE* f = fopen_CvpR(path, msg);
    int nLevR = r_I32(f, src);
    u_Check(nLevR == nLev, "nLevR==nLev failed: %d <> %d (%s)\n", nLevR, nLev, path);
    for (int l = 0; l < nLev; l++) r_CvpRec(f, &levels[l]);
    fclose_chk(f, src);
}

// A level list under "<prefix><kind>_i<i>_c<c>"; always prints "<src> %s...",
// the counts as "%5d" and a newline.
template <typename R>
void si_CvpRecSpcFi(const R* levels, int nLev, const char* kind, int i, int c,
                    const char* prefix, const char* src) {
    v_CvpLevW(nLev, src);
    char name[256];
    u_CvpFileName(name, sizeof name, prefix, kind, i, c, src);
    printf("%s %s...", src, name);
    DispCvpRows(levels, nLev, "%5d");
    printf("\n");
    si_CvpRecSpcPath(levels, nLev, name, "file not openable", src);
}

// Reads it back; "<src> %s...", the counts as "%5d" and "." with bDISPload above 0.
template <typename R>
void li_CvpRecSpcFi(R* levels, int nLev, const char* kind, int i, int c, const char* prefix,
                    const char* src) {
    v_CvpLevW(nLev, src);
    char name[256];
    u_CvpFileName(name, sizeof name, prefix, kind, i, c, src);
    if (bDISPload > 0) printf("%s %s...", src, name);
    li_CvpRecSpcPath(levels, nLev, name, "file not openable", src);
    if (bDISPload > 0) {
        DispCvpRows(levels, nLev, "%5d");
        printf(".");
    }
}
