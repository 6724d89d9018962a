/*
 * Writes and reads arc records in full and in the shape variant, level lists of such records,
 * their text vectors, and named files of each. WriteArc and ReadArc go through the columns in one
 * fixed order: the head with the six attribute columns, then Smo, Am1 and Am2, the colours (full
 * form only), DirS, and a tail with the positions, the origins (full form only), the key points
 * and a closing number. The shared CvpRec routines do the head, the tail and the level loops, and
 * the closing number tells the two variants apart.
 */
#include "B_CURVE/Arc/Util/ArcIO.h"

#include <cstdint>
#include <cstdio>

#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/CvpRecIO.h"

// Closing numbers of the arc records.
static const int16_t IDF_ARCATT = 3333;
static const int16_t IDF_ARCATTSHP = 3334;

// ---- arc record ----
// The shape variant leaves out the colours and the origins.
static void WriteArc(FILE* f, const attArc& A, bool shp, const char* src) {
    // The row count comes from ntArc, so only rows in use are filed and the capacity nAll is never
    // stored.
    int n = A.ntArc;
    size_t k = (size_t)n;
    float* geo[6] = {A.Geo.Krv, A.Geo.Les, A.Geo.Spz, A.Geo.Eck, A.Geo.Run, A.Geo.Ifx};
    w_CvpRecHead(f, geo, n);
    w_Raw(f, src, A.Smo.Val, sizeof(float), k);
    w_Raw(f, src, A.Am1, sizeof(float), k);
    w_Raw(f, src, A.Am2, sizeof(float), k);
    if (!shp) w_RgbArrF(f, A.RGB, n);
    w_Raw(f, src, A.DirS, sizeof(float), k);
    // The !shp flag tells the tail to include the origin columns, and the closing number follows
    // the variant.
    w_CvpRecTail(f, A.Pos, A.Org, A.Pts, n, !shp, shp ? IDF_ARCATTSHP : IDF_ARCATT, src);
}

static void ReadArc(FILE* f, attArc* A, bool shp, const char* src, const char* allocFmt) {
    // The head reads the stored row count, stops with allocFmt when it exceeds nAll, and sets
    // ntArc. Every later read in this function uses that count.
    int n = r_CvpRecHead(f, A->Geo.L, A->nAll, &A->ntArc, allocFmt, src);
    size_t k = (size_t)n;
    r_Raw(f, src, A->Smo.Val, sizeof(float), k);
    r_Raw(f, src, A->Am1, sizeof(float), k);
    r_Raw(f, src, A->Am2, sizeof(float), k);
    // The colours sit between Am2 and DirS. The reader has to skip them exactly when the writer
    // did, so both sides must use the same shp.
    if (!shp) r_RgbArrF(f, &A->RGB, n);
    r_Raw(f, src, A->DirS, sizeof(float), k);
    r_CvpRecTail(f, &A->Pos, &A->Org, &A->Pts, n, !shp, shp ? IDF_ARCATTSHP : IDF_ARCATT, true,
                 src);
}

void w_ArcAtt(FILE* f, const attArc& A) {
    // The record is checked before any byte is written.
    v_CvpRecW(A, "w_ArcAtt");
    WriteArc(f, A, false, "w_ArcAtt");
}

void r_ArcAtt(FILE* f, attArc* A) { ReadArc(f, A, false, "r_ArcAtt", "alloc %d>%d, r_ArcAtt"); }

void w_ArcAttShp(FILE* f, const attArc& A) {
    v_CvpRecW(A, "w_ArcAttShp", "( (void)\"w_ArcAttShp: ntArc<=0\", nArc>=0 )");
    WriteArc(f, A, true, "w_ArcAttShp");
}

void r_ArcAttShp(FILE* f, attArc* A) {
    ReadArc(f, A, true, "r_ArcAttShp", "alloc %d>%d, r_ArcAttShp");
}

// ---- level list ----
void w_ArcSpc(FILE* f, const attArc* levels, int nLev) { w_CvpRecSpc(f, levels, nLev, "w_ArcSpc"); }

// The level arrays hold NLEVS slots, and the level architecture fills all ten
// for the largest images, so a list of ten levels is read.
const char* const ASSERT_R_ARCSPC =
    "( (void)\"r_ArcSpc: nLevLoaded > NLEVS-1!\", nLev<NLEVS )";

int r_ArcSpc(FILE* f, attArc* levels) {
    return r_CvpRecSpc(f, levels, ASSERT_R_ARCSPC, "nLevArc", "r_ArcSpc");
}

// ---- text vectors ----
void wt_ArcVec(FILE* f, const attArc& A) {
    // The text output has one line per arc in use. Each line is checked right after fprintf, so a
    // failed write stops at that arc.
    for (int i = 0; i < A.ntArc; i++) {
        int r = fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", A.Geo.Les[i],
                        A.Geo.Krv[i], A.DirS[i], A.Am1[i], A.Am2[i], A.Smo.Val[i], A.Geo.Spz[i],
                        A.Geo.Run[i], A.Geo.Eck[i], A.Pos.V[i], A.Pos.H[i], A.RGB.R[i],
                        A.RGB.G[i], A.RGB.B[i]);
        u_Check(r >= 0, "wt_ArcVec: write failed at arc %d\n", i);
    }
}

void wt_ArcVecSpc(FILE* f, const attArc* levels, int nLev) {
    wt_CvpRecSpc(f, levels, nLev, "wt_ArcVecSpc");
}

// ---- named files ----
void si_Arc1Lv(const attArc& A, int i, int c, const char* prefix) {
    si_CvpRec1Lv(A, "Arc", i, c, prefix, "si_Arc1Lv");
}

void li_Arc1Lv(attArc* A, int i, int c, const char* prefix) {
    li_CvpRec1Lv(A, "Arc", i, c, prefix, "li_Arc1Lv");
}

void si_ArcSpcFi(const attArc* levels, int nLev, int i, int c, const char* prefix) {
    si_CvpRecSpcFi(levels, nLev, "Arc", i, c, prefix, "si_ArcSpcFi");
}

void li_ArcSpcFi(attArc* levels, int nLev, int i, int c, const char* prefix) {
    li_CvpRecSpcFi(levels, nLev, "Arc", i, c, prefix, "li_ArcSpcFi");
}

void si_ArcSpc(const attArc* levels, int nLev, const char* path) {
    const char* src = "si_ArcSpc";
    // The level count is checked before the file is opened or anything is printed.
    v_CvpLevW(nLev, src);
    // The row counts shown here are the ones about to be written.
    if (bDISPsave != 0) {
        printf("si_ArcSpc %s...", path);
        DispCvpRows(levels, nLev, "%5d");
        printf("\n");
    }
    si_CvpRecSpcPath(levels, nLev, path, "file not openable: %s\n", src);
}

void li_ArcSpc(attArc* levels, int nLev, const char* path) {
    const char* src = "li_ArcSpc";
    v_CvpLevW(nLev, src);
    if (bDISPload != 0) printf("li_ArcSpc %s...", path);
    li_CvpRecSpcPath(levels, nLev, path, "file not openable", src);
    // The row counts are printed after loading, so they show what the file held.
    if (bDISPload != 0) {
        DispCvpRows(levels, nLev, "%5d");
        printf(".");
    }
}
