/*
 * Writes and reads straight records in two binary forms, full and shape, through one writer and
 * one reader that differ only in the colour block, the origin block and the closing number. The
 * shared arc-record helpers write the head with the six attribute columns, and the tail with
 * positions, origins, key points and the closing number; this file adds Smo, colours and Ori
 * between them. The level-list, text-vector and named-file functions pass the straight type and
 * names to the shared helpers.
 */
#include "B_CURVE/Straighter/Util/StrIO.h"

#include <cstdint>
#include <cstdio>

#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/CvpRecIO.h"

// Closing numbers of the straight records.
static const int16_t IDF_STRATT = 4444;
// A distinct closing number keeps a shape record from being read as a full record and the other
// way round.
static const int16_t IDF_STRATTSHP = 4443;

// ---- straight record ----
// The shape variant leaves out the colours and the origins.
static void WriteStr(FILE* f, const attStr& S, bool shp, const char* src) {
    int n = S.ntStr;
    size_t k = (size_t)n;
    float* geo[6] = {S.Geo.Les, S.Geo.Str, S.Geo.Ifx, S.Geo.Wig, S.Geo.Bog, S.Geo.Amp};
    // The head takes the six attribute columns in rack order, so the file order is Les, Str, Ifx,
    // Wig, Bog, Amp.
    w_CvpRecHead(f, geo, n);
    w_Raw(f, src, S.Smo, sizeof(float), k);
    if (!shp) w_RgbArrF(f, S.RGB, n);
    w_Raw(f, src, S.Ori, sizeof(float), k);
    // The origins are filed only with the full form; the closing number tells the two forms apart.
    w_CvpRecTail(f, S.Pos, S.Org, S.Pts, n, !shp, shp ? IDF_STRATTSHP : IDF_STRATT, src);
}

// A position count other than the row count stops without the count line
// that the arc reader prints.
static void ReadStr(FILE* f, attStr* S, bool shp, const char* src, const char* allocFmt) {
    // The head reads through the rack into the allocated columns, checks the stored count against
    // nAll and sets ntStr; n then sizes every later block.
    int n = r_CvpRecHead(f, S->Geo.L, S->nAll, &S->ntStr, allocFmt, src);
    size_t k = (size_t)n;
    r_Raw(f, src, S->Smo, sizeof(float), k);
    if (!shp) r_RgbArrF(f, &S->RGB, n);
    r_Raw(f, src, S->Ori, sizeof(float), k);
    r_CvpRecTail(f, &S->Pos, &S->Org, &S->Pts, n, !shp, shp ? IDF_STRATTSHP : IDF_STRATT, false,
                 src);
}

void w_StrAtt(FILE* f, const attStr& S) {
    // The record is checked before anything is written.
    v_CvpRecW(S, "w_StrAtt");
    WriteStr(f, S, false, "w_StrAtt");
}

void r_StrAtt(FILE* f, attStr* S) {
    ReadStr(f, S, false, "r_StrAtt", "r_StrAtt: dsc>alloc %d>%d");
}

void w_StrAttShp(FILE* f, const attStr& S) {
    // The shape writer passes its own condition text to the check.
    v_CvpRecW(S, "w_StrAttShp", "( (void)\"w_StrAttShp: ntStr<=0\", nStr>=0 )");
    WriteStr(f, S, true, "w_StrAttShp");
}

void r_StrAttShp(FILE* f, attStr* S) {
    ReadStr(f, S, true, "r_StrAttShp", "r_StrAttShp: dsc>alloc %d>%d");
}

// ---- level list ----
void w_StrSpc(FILE* f, const attStr* levels, int nLev) { w_CvpRecSpc(f, levels, nLev, "w_StrSpc"); }

// Ten levels are read, as the writer and the level architecture produce them.
const char* const ASSERT_R_STRSPC =
    "( (void)\"r_StrSpc: nLevLoaded > NLEVS-1!\", nLev<NLEVS )";

int r_StrSpc(FILE* f, attStr* levels) {
    // The condition text caps the stored level count below NLEVS.
    return r_CvpRecSpc(f, levels, ASSERT_R_STRSPC, "nLevStr", "r_StrSpc");
}

// ---- text vectors ----
void wt_StrVec(FILE* f, const attStr& S) {
    for (int i = 0; i < S.ntStr; i++) {
        // Twelve fields per line in the order named in the header; Len, Wsz, Ori and the origins
        // are left out.
        int r = fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f\n", S.Geo.Les[i], S.Geo.Str[i],
                        S.Geo.Ifx[i], S.Geo.Wig[i], S.Geo.Bog[i], S.Geo.Amp[i], S.Smo[i],
                        S.Pos.V[i], S.Pos.H[i], S.RGB.R[i], S.RGB.G[i], S.RGB.B[i]);
        // fprintf returns a negative value on an output error.
        u_Check(r >= 0, "wt_StrVec: write failed at straight %d\n", i);
    }
}

void wt_StrVecSpc(FILE* f, const attStr* levels, int nLev) {
    wt_CvpRecSpc(f, levels, nLev, "wt_StrVecSpc");
}

// ---- named files ----
void si_Str1Lv(const attStr& S, int i, int c, const char* prefix) {
    si_CvpRec1Lv(S, "Str", i, c, prefix, "si_Str1Lv");
}

void li_Str1Lv(attStr* S, int i, int c, const char* prefix) {
    li_CvpRec1Lv(S, "Str", i, c, prefix, "li_Str1Lv");
}

void si_StrSpcFi(const attStr* levels, int nLev, int i, int c, const char* prefix) {
    si_CvpRecSpcFi(levels, nLev, "Str", i, c, prefix, "si_StrSpcFi");
}

void li_StrSpcFi(attStr* levels, int nLev, int i, int c, const char* prefix) {
    li_CvpRecSpcFi(levels, nLev, "Str", i, c, prefix, "li_StrSpcFi");
}
