#include "B_CURVE/Arc/Util/ArcIO.h"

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

// Closing numbers of the arc records.
static const int16_t IDF_ARCATT = 3333;
static const int16_t IDF_ARCATTSHP = 3334;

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
static void CheckArcW(const attArc& A, const char* assertTxt, const char* src) {
    if (A.ntArc < 0) Stop("%s\n", assertTxt);
    if (A.ntArc > A.nAll) Stop("%s: ntArc %d above capacity %d\n", src, A.ntArc, A.nAll);
    if (A.Pos.nPos != A.ntArc) Stop("%s: Pos.nPos %d <> ntArc %d\n", src, A.Pos.nPos, A.ntArc);
}

static void CheckLevW(int nLev, const char* src) {
    if (nLev < 0 || nLev > NLEVS) Stop("%s: level count %d outside 0..%d\n", src, nLev, NLEVS);
}

// Name "<prefix>Arc_i<i>_c<c>" in a buffer of 256; a longer name is refused.
static void ArcName(char* name, size_t cap, const char* prefix, int i, int c, const char* src) {
    int len = snprintf(name, cap, "%sArc_i%d_c%d", prefix, i, c);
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

// ---- arc record ----
static void WriteArc(FILE* f, const attArc& A, bool shp, const char* src) {
    int n = A.ntArc;
    size_t k = (size_t)n;
    whedDesc W;
    W.nDsc = n;
    W.flg1 = 0;
    w_DescAttHead(f, W);
    float* geo[6] = {A.Geo.Krv, A.Geo.Les, A.Geo.Spz, A.Geo.Eck, A.Geo.Run, A.Geo.Ifx};
    w_RackFlt(f, geo, 6, n);
    w_Raw(f, src, A.Smo.Val, sizeof(float), k);
    w_Raw(f, src, A.Am1, sizeof(float), k);
    w_Raw(f, src, A.Am2, sizeof(float), k);
    if (!shp) w_RgbArrF(f, A.RGB, n);
    w_Raw(f, src, A.DirS, sizeof(float), k);
    w_Pos(f, A.Pos);
    if (!shp) w_DescOrgn(f, A.Org, n);
    descPtsS P = A.Pts;
    P.nPts = n;  // the row count, whatever nPts holds
    w_DescPtsS(f, P);
    w_I16(f, src, shp ? IDF_ARCATTSHP : IDF_ARCATT);
}

static void ReadArc(FILE* f, attArc* A, bool shp, const char* src, const char* allocFmt) {
    whedDesc W;
    r_DescAttHead(f, &W);
    int n = W.nDsc;
    A->ntArc = n;
    if (n > A->nAll) Stop(allocFmt, n, A->nAll);
    size_t k = (size_t)n;
    // The rack must hold exactly the six columns of n rows.
    int nCol = 0, nRow = 0;
    r_RackFlt(f, A->Geo.L, &nCol, &nRow, 6, n);
    if (nCol != 6 || nRow != n)
        Stop("%s: rack %d x %d, expected 6 x %d\n", src, nCol, nRow, n);
    r_Raw(f, src, A->Smo.Val, sizeof(float), k);
    r_Raw(f, src, A->Am1, sizeof(float), k);
    r_Raw(f, src, A->Am2, sizeof(float), k);
    if (!shp) r_RgbArrF(f, &A->RGB, n);
    r_Raw(f, src, A->DirS, sizeof(float), k);
    // The position block carries its own count; it must be the record's.
    int nPos = r_I32(f, src);
    if (nPos != n) {
        printf("nPos %3d   nDsc %3d  ", nPos, n);
        Stop("S->Pos.nPos==nDsc\n");
    }
    r_Raw(f, src, A->Pos.V, sizeof(float), k);
    r_Raw(f, src, A->Pos.H, sizeof(float), k);
    A->Pos.nPos = n;
    if (!shp) r_DescOrgn(f, &A->Org, n);
    r_DescPtsS(f, &A->Pts);
    if (A->Pts.nPts != n) Stop("%s: key-point count %d <> nDsc %d\n", src, A->Pts.nPts, n);
    int16_t idf = r_I16(f, src);
    int16_t want = shp ? IDF_ARCATTSHP : IDF_ARCATT;
    if (idf != want) Stop("%s: idf==%d failed (read %d)\n", src, want, idf);
}

void w_ArcAtt(FILE* f, const attArc& A) {
    CheckArcW(A, "( (void)\"w_ArcAtt: ntArc<=0\", nArc>=0 )", "w_ArcAtt");
    WriteArc(f, A, false, "w_ArcAtt");
}

void r_ArcAtt(FILE* f, attArc* A) { ReadArc(f, A, false, "r_ArcAtt", "alloc %d>%d, r_ArcAtt\n"); }

void w_ArcAttShp(FILE* f, const attArc& A) {
    CheckArcW(A, "( (void)\"w_ArcAttShp: ntArc<=0\", nArc>=0 )", "w_ArcAttShp");
    WriteArc(f, A, true, "w_ArcAttShp");
}

void r_ArcAttShp(FILE* f, attArc* A) {
    ReadArc(f, A, true, "r_ArcAttShp", "alloc %d>%d, r_ArcAttShp\n");
}

// ---- level list ----
void w_ArcSpc(FILE* f, const attArc* levels, int nLev) {
    CheckLevW(nLev, "w_ArcSpc");
    // Every level is checked before the count goes out, so that a refused
    // list leaves nothing half-written.
    for (int l = 0; l < nLev; l++)
        CheckArcW(levels[l], "( (void)\"w_ArcAtt: ntArc<=0\", nArc>=0 )", "w_ArcAtt");
    w_I32(f, "w_ArcSpc", nLev);
    for (int l = 0; l < nLev; l++) w_ArcAtt(f, levels[l]);
    if (bDISPsave > 1) {
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].ntArc);
        printf("\n");
    }
}

int r_ArcSpc(FILE* f, attArc* levels) {
    const char* src = "r_ArcSpc";
    int nLev = r_I32(f, src);
    // The level arrays hold NLEVS slots; the list keeps one below that.
    if (nLev >= NLEVS) Stop("( (void)\"r_ArcSpc: nLevLoaded > NLEVS-1!\", nLev<NLEVS )\n");
    if (nLev < 0) Stop("[%s] level count %d below 0\n", src, nLev);
    for (int l = 0; l < nLev; l++) r_ArcAtt(f, &levels[l]);
    if (bDISPload > 1) {
        printf("nLevArc %d", nLev);
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].ntArc);
        printf("\n");
    }
    return nLev;
}

// ---- text vectors ----
void wt_ArcVec(FILE* f, const attArc& A) {
    for (int i = 0; i < A.ntArc; i++) {
        int r = fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", A.Geo.Les[i],
                        A.Geo.Krv[i], A.DirS[i], A.Am1[i], A.Am2[i], A.Smo.Val[i], A.Geo.Spz[i],
                        A.Geo.Run[i], A.Geo.Eck[i], A.Pos.V[i], A.Pos.H[i], A.RGB.R[i],
                        A.RGB.G[i], A.RGB.B[i]);
        if (r < 0) Stop("wt_ArcVec: write failed at arc %d\n", i);
    }
}

void wt_ArcVecSpc(FILE* f, const attArc* levels, int nLev) {
    CheckLevW(nLev, "wt_ArcVecSpc");
    for (int l = 0; l < nLev; l++) wt_ArcVec(f, levels[l]);
    if (bDISPsave > 1) {
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].ntArc);
        printf("\n");
    }
}

// ---- named files ----
void si_Arc1Lv(const attArc& A, int i, int c, const char* prefix) {
    const char* src = "si_Arc1Lv";
    char name[256];
    ArcName(name, sizeof name, prefix, i, c, src);
    CheckArcW(A, "( (void)\"w_ArcAtt: ntArc<=0\", nArc>=0 )", src);
    if (bDISPsave > 0) printf("si_Arc1Lv %s...", name);
    std::string tmp;
    FILE* f = OpenW(name, &tmp, "not openable\n", src);
    w_ArcAtt(f, A);
    u_CommitTmp(f, tmp.c_str(), name, src);
    if (bDISPsave > 0) DispDone();
}

void li_Arc1Lv(attArc* A, int i, int c, const char* prefix) {
    const char* src = "li_Arc1Lv";
    char name[256];
    ArcName(name, sizeof name, prefix, i, c, src);
    if (bDISPload > 0) printf("li_Arc1Lv %s...", name);
    FILE* f = OpenR(name, "could not open file\n");
    r_ArcAtt(f, A);
    fclose_chk(f, src);
    if (bDISPload > 0) DispDone();
}

static void WriteArcList(const attArc* levels, int nLev, const char* path, const char* msg,
                         const char* src) {
    for (int l = 0; l < nLev; l++)
        CheckArcW(levels[l], "( (void)\"w_ArcAtt: ntArc<=0\", nArc>=0 )", src);
    std::string tmp;
    FILE* f = OpenW(path, &tmp, msg, src);
    w_ArcSpc(f, levels, nLev);
    u_CommitTmp(f, tmp.c_str(), path, src);
}

static void ReadArcList(attArc* levels, int nLev, const char* path, const char* msg,
                        const char* src) {
    FILE* f = OpenR(path, msg);
    int nLevR = r_I32(f, src);
    if (nLevR != nLev) Stop("nLevR==nLev failed: %d <> %d (%s)\n", nLevR, nLev, path);
    for (int l = 0; l < nLev; l++) r_ArcAtt(f, &levels[l]);
    fclose_chk(f, src);
}

void si_ArcSpcFi(const attArc* levels, int nLev, int i, int c, const char* prefix) {
    const char* src = "si_ArcSpcFi";
    CheckLevW(nLev, src);
    char name[256];
    ArcName(name, sizeof name, prefix, i, c, src);
    printf("si_ArcSpcFi %s...", name);
    for (int l = 0; l < nLev; l++) printf("%5d", levels[l].ntArc);
    printf("\n");
    WriteArcList(levels, nLev, name, "file not openable\n", src);
}

void li_ArcSpcFi(attArc* levels, int nLev, int i, int c, const char* prefix) {
    const char* src = "li_ArcSpcFi";
    CheckLevW(nLev, src);
    char name[256];
    ArcName(name, sizeof name, prefix, i, c, src);
    if (bDISPload > 0) printf("li_ArcSpcFi %s...", name);
    ReadArcList(levels, nLev, name, "file not openable\n", src);
    if (bDISPload > 0) {
        for (int l = 0; l < nLev; l++) printf("%5d", levels[l].ntArc);
        printf(".");
    }
}

void si_ArcSpc(const attArc* levels, int nLev, const char* path) {
    const char* src = "si_ArcSpc";
    CheckLevW(nLev, src);
    if (bDISPsave != 0) {
        printf("si_ArcSpc %s...", path);
        for (int l = 0; l < nLev; l++) printf("%5d", levels[l].ntArc);
        printf("\n");
    }
    WriteArcList(levels, nLev, path, "file not openable: %s\n", src);
}

void li_ArcSpc(attArc* levels, int nLev, const char* path) {
    const char* src = "li_ArcSpc";
    CheckLevW(nLev, src);
    if (bDISPload != 0) printf("li_ArcSpc %s...", path);
    ReadArcList(levels, nLev, path, "file not openable\n", src);
    if (bDISPload != 0) {
        for (int l = 0; l < nLev; l++) printf("%5d", levels[l].ntArc);
        printf(".");
    }
}
