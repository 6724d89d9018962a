#include "B_CURVE/Straighter/Util/StrIO.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Closing numbers of the straight records.
static const int16_t IDF_STRATT = 4444;
static const int16_t IDF_STRATTSHP = 4443;

[[noreturn]] static void Stop(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
    exit(1);
}

// A record is written only when it reads back: its count set, within the
// capacity, and its position count equal to it.
static void CheckStrW(const attStr& S, const char* assertTxt, const char* src) {
    if (S.ntStr < 0) Stop("%s\n", assertTxt);
    if (S.ntStr > S.nAll) Stop("%s: ntStr %d above capacity %d\n", src, S.ntStr, S.nAll);
    if (S.Pos.nPos != S.ntStr) Stop("%s: Pos.nPos %d <> ntStr %d\n", src, S.Pos.nPos, S.ntStr);
}

static void CheckLevW(int nLev, const char* src) {
    if (nLev < 0 || nLev > NLEVS) Stop("%s: level count %d outside 0..%d\n", src, nLev, NLEVS);
}

// Name "<prefix>Str_i<i>_c<c>" in a buffer of 256; a longer name is refused.
static void StrName(char* name, size_t cap, const char* prefix, int i, int c, const char* src) {
    int len = snprintf(name, cap, "%sStr_i%d_c%d", prefix, i, c);
    if (len < 0 || (size_t)len >= cap)
        Stop("%s: file name too long (%d > %d): %s\n", src, len, (int)cap - 1, prefix);
}

// Opens the target through a temporary file in its folder, so that an
// existing file is replaced only when the new one is complete.
static FILE* OpenW(const char* path, std::string* tmp, const char* msg, const char* src) {
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) Stop(msg, path);
    return fopen_tmpw(path, tmp, src);
}

static FILE* OpenR(const char* path, const char* msg) {
    FILE* f = fopen(path, "rb");
    if (!f) Stop(msg, path);
    return f;
}

static const char* const ASSERT_W = "( (void)\"w_StrAtt: ntStr<=0\", nStr>=0 )";

// ---- straight record ----
static void WriteStr(FILE* f, const attStr& S, bool shp, const char* src) {
    int n = S.ntStr;
    size_t k = (size_t)n;
    whedDesc W;
    W.nDsc = n;
    W.flg1 = 0;
    w_DescAttHead(f, W);
    float* geo[6] = {S.Geo.Les, S.Geo.Str, S.Geo.Ifx, S.Geo.Wig, S.Geo.Bog, S.Geo.Amp};
    w_RackFlt(f, geo, 6, n);
    w_Raw(f, src, S.Smo, sizeof(float), k);
    if (!shp) w_RgbArrF(f, S.RGB, n);
    w_Raw(f, src, S.Ori, sizeof(float), k);
    w_Pos(f, S.Pos);
    if (!shp) w_DescOrgn(f, S.Org, n);
    descPtsS P = S.Pts;
    P.nPts = n;  // the row count, whatever nPts holds
    w_DescPtsS(f, P);
    w_I16(f, src, shp ? IDF_STRATTSHP : IDF_STRATT);
}

static void ReadStr(FILE* f, attStr* S, bool shp, const char* src, const char* allocFmt) {
    whedDesc W;
    r_DescAttHead(f, &W);
    int n = W.nDsc;
    S->ntStr = n;
    if (n > S->nAll) Stop(allocFmt, n, S->nAll);
    size_t k = (size_t)n;
    // The rack must hold exactly the six columns of n rows.
    int nCol = 0, nRow = 0;
    r_RackFlt(f, S->Geo.L, &nCol, &nRow, 6, n);
    if (nCol != 6 || nRow != n)
        Stop("%s: rack %d x %d, expected 6 x %d\n", src, nCol, nRow, n);
    r_Raw(f, src, S->Smo, sizeof(float), k);
    if (!shp) r_RgbArrF(f, &S->RGB, n);
    r_Raw(f, src, S->Ori, sizeof(float), k);
    // The position block carries its own count; it must be the record's.
    int nPos = r_I32(f, src);
    if (nPos != n) Stop("S->Pos.nPos==nDsc\n");
    r_Raw(f, src, S->Pos.V, sizeof(float), k);
    r_Raw(f, src, S->Pos.H, sizeof(float), k);
    S->Pos.nPos = n;
    if (!shp) r_DescOrgn(f, &S->Org, n);
    r_DescPtsS(f, &S->Pts);
    if (S->Pts.nPts != n) Stop("%s: key-point count %d <> nDsc %d\n", src, S->Pts.nPts, n);
    int16_t idf = r_I16(f, src);
    int16_t want = shp ? IDF_STRATTSHP : IDF_STRATT;
    if (idf != want) Stop("%s: idf==%d failed (read %d)\n", src, want, idf);
}

void w_StrAtt(FILE* f, const attStr& S) {
    CheckStrW(S, ASSERT_W, "w_StrAtt");
    WriteStr(f, S, false, "w_StrAtt");
}

void r_StrAtt(FILE* f, attStr* S) {
    ReadStr(f, S, false, "r_StrAtt", "r_StrAtt: dsc>alloc %d>%d\n");
}

void w_StrAttShp(FILE* f, const attStr& S) {
    CheckStrW(S, "( (void)\"w_StrAttShp: ntStr<=0\", nStr>=0 )", "w_StrAttShp");
    WriteStr(f, S, true, "w_StrAttShp");
}

void r_StrAttShp(FILE* f, attStr* S) {
    ReadStr(f, S, true, "r_StrAttShp", "r_StrAttShp: dsc>alloc %d>%d\n");
}

// ---- level list ----
void w_StrSpc(FILE* f, const attStr* levels, int nLev) {
    CheckLevW(nLev, "w_StrSpc");
    // Every level is checked before the count goes out, so that a refused
    // list leaves nothing half-written.
    for (int l = 0; l < nLev; l++) CheckStrW(levels[l], ASSERT_W, "w_StrAtt");
    w_I32(f, "w_StrSpc", nLev);
    for (int l = 0; l < nLev; l++) w_StrAtt(f, levels[l]);
    if (bDISPsave > 1) {
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].ntStr);
        printf("\n");
    }
}

int r_StrSpc(FILE* f, attStr* levels) {
    const char* src = "r_StrSpc";
    int nLev = r_I32(f, src);
    // The level arrays hold NLEVS slots; the list keeps one below that.
    if (nLev >= NLEVS) Stop("( (void)\"r_StrSpc: nLevLoaded > NLEVS-1!\", nLev<NLEVS )\n");
    if (nLev < 0) Stop("[%s] level count %d below 0\n", src, nLev);
    for (int l = 0; l < nLev; l++) r_StrAtt(f, &levels[l]);
    if (bDISPload > 1) {
        printf("nLevStr %d", nLev);
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].ntStr);
        printf("\n");
    }
    return nLev;
}

// ---- text vectors ----
void wt_StrVec(FILE* f, const attStr& S) {
    for (int i = 0; i < S.ntStr; i++) {
        int r = fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f\n", S.Geo.Les[i], S.Geo.Str[i],
                        S.Geo.Ifx[i], S.Geo.Wig[i], S.Geo.Bog[i], S.Geo.Amp[i], S.Smo[i],
                        S.Pos.V[i], S.Pos.H[i], S.RGB.R[i], S.RGB.G[i], S.RGB.B[i]);
        if (r < 0) Stop("wt_StrVec: write failed at straight %d\n", i);
    }
}

void wt_StrVecSpc(FILE* f, const attStr* levels, int nLev) {
    CheckLevW(nLev, "wt_StrVecSpc");
    for (int l = 0; l < nLev; l++) wt_StrVec(f, levels[l]);
    if (bDISPsave > 1) {
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].ntStr);
        printf("\n");
    }
}

// ---- named files ----
void si_Str1Lv(const attStr& S, int i, int c, const char* prefix) {
    const char* src = "si_Str1Lv";
    char name[256];
    StrName(name, sizeof name, prefix, i, c, src);
    CheckStrW(S, ASSERT_W, src);
    if (bDISPsave > 0) printf("si_Str1Lv %s...", name);
    std::string tmp;
    FILE* f = OpenW(name, &tmp, "not openable\n", src);
    w_StrAtt(f, S);
    u_CommitTmp(f, tmp.c_str(), name, src);
    if (bDISPsave > 0) DispDone();
}

void li_Str1Lv(attStr* S, int i, int c, const char* prefix) {
    const char* src = "li_Str1Lv";
    char name[256];
    StrName(name, sizeof name, prefix, i, c, src);
    if (bDISPload > 0) printf("li_Str1Lv %s...", name);
    FILE* f = OpenR(name, "could not open file\n");
    r_StrAtt(f, S);
    fclose_chk(f, src);
    if (bDISPload > 0) DispDone();
}

void si_StrSpcFi(const attStr* levels, int nLev, int i, int c, const char* prefix) {
    const char* src = "si_StrSpcFi";
    CheckLevW(nLev, src);
    char name[256];
    StrName(name, sizeof name, prefix, i, c, src);
    printf("si_StrSpcFi %s...", name);
    for (int l = 0; l < nLev; l++) printf("%5d", levels[l].ntStr);
    printf("\n");
    for (int l = 0; l < nLev; l++) CheckStrW(levels[l], ASSERT_W, src);
    std::string tmp;
    FILE* f = OpenW(name, &tmp, "file not openable\n", src);
    w_StrSpc(f, levels, nLev);
    u_CommitTmp(f, tmp.c_str(), name, src);
}

void li_StrSpcFi(attStr* levels, int nLev, int i, int c, const char* prefix) {
    const char* src = "li_StrSpcFi";
    CheckLevW(nLev, src);
    char name[256];
    StrName(name, sizeof name, prefix, i, c, src);
    if (bDISPload > 0) printf("li_StrSpcFi %s...", name);
    FILE* f = OpenR(name, "file not openable\n");
    int nLevR = r_I32(f, src);
    if (nLevR != nLev) Stop("nLevR==nLev failed: %d <> %d (%s)\n", nLevR, nLev, name);
    for (int l = 0; l < nLev; l++) r_StrAtt(f, &levels[l]);
    fclose_chk(f, src);
    if (bDISPload > 0) {
        for (int l = 0; l < nLev; l++) printf("%5d", levels[l].ntStr);
        printf(".");
    }
}
