#include "B_CURVE/Partit/Util/CrvPrtIO.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/ArcIO.h"
#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "B_CURVE/Arc/Util/CvpRecIO.h"
#include "B_CURVE/Straighter/Util/StrIO.h"

// Closing number of the single-boundary partition file with organisation.
static const int32_t IDF_CRVPRTOGZ = 7777;

// Largest row count a stored record can hold (its position block is refused
// from 3000 x 4000 on); bounds the head counts that size allocations.
static const int MAXROW_FILE = 3000 * 4000 - 1;

// Records are checked before anything is written, so that a refused record
// leaves no partial section or file behind.
static void CheckSpcW(const spcCVP& S, const char* src) {
    u_Check(S.nLev > 0, "( (void)\"w_CvpSpc: nLev is not larger zero.\", S.nLev > 0 )\n");
    u_Check(S.nLev <= NLEVS, "w_CvpSpc: nLev %d above %d\n", S.nLev, NLEVS);
    for (int l = 0; l < S.nLev; l++) {
        v_CvpRecW(S.AArc[l], src);
        v_CvpRecW(S.AStr[l], src);
    }
}

static void CheckOgzW(const cvpOgz& O) {
    u_Check(O.nCrv >= 0, "( (void)\"w_CvpOgz: nCrv < 0\", S.nCrv > -1 )\n");
    u_Check(O.nCrv <= O.nAll, "w_CvpOgz: nCrv %d above capacity %d\n", O.nCrv, O.nAll);
}

static void CheckSpekW(const crvSpekL& K) {
    u_Check(K.nCrv >= 0 && K.nCrv <= K.nAll, "w_CrvSpekL: nCrv %d outside 0..%d\n", K.nCrv,
            K.nAll);
}

// ---- curve-partition block ----
void w_CvpSpc(FILE* f, const spcCVP& S) {
    CheckSpcW(S, "w_CvpSpc");
    w_DescSpcHead(f, S.nArc, S.nLev);
    w_DescSpcHead(f, S.nStr, S.nLev);
    w_ArcSpc(f, S.AArc, S.nLev);
    w_StrSpc(f, S.AStr, S.nLev);
}

// One level head: the count (1..10, checked before anything is stored), then
// that many per-level counts.
static int ReadHead(FILE* f, const char* src, const char* assertTxt, int* counts) {
    int nLev = r_I32(f, src);
    u_Check(nLev <= NLEVS, "%s\n", assertTxt);
    u_Check(nLev >= 1, "[%s] level count %d outside 1..%d\n", src, nLev, NLEVS);
    for (int l = 0; l < nLev; l++) counts[l] = r_Count(f, src, MAXROW_FILE);
    return nLev;
}

// Both heads, with the texts of the reader; the level counts must agree.
static int ReadHeads(FILE* f, spcCVP* S, const char* src, const char* txtArc,
                     const char* txtStr) {
    int nLevArc = ReadHead(f, src, txtArc, S->nArc);
    S->nLev = nLevArc;
    int nLevStr = ReadHead(f, src, txtStr, S->nStr);
    u_Check(nLevStr == nLevArc, "%s: level counts differ (arcs %d, straights %d)\n", src,
            nLevArc, nLevStr);
    if (bDISPload > 1) printf("nLevCvp %d: ", S->nLev);
    return nLevStr;
}

// The arc and the straight level list (as r_ArcSpc and r_StrSpc read them),
// each refused before its first record when its level count is not the heads'.
static void ReadLists(FILE* f, spcCVP* S, int nLev, const char* src) {
    r_CvpRecSpc(f, S->AArc, ASSERT_R_ARCSPC, "nLevArc", "r_ArcSpc", nLev, src);
    r_CvpRecSpc(f, S->AStr, ASSERT_R_STRSPC, "nLevStr", "r_StrSpc", nLev, src);
    S->ntArc = u_ArcKtLev(S->AArc, nLev, S->nArc);
    S->ntStr = u_StrKtLev(S->AStr, nLev, S->nStr);
}

void r_CvpSpc(FILE* f, spcCVP* S) {
    const char* src = "r_CvpSpc";
    int nLev = ReadHeads(f, S, src, "( (void)\"r_CvpSpc: nLevLoaded Arc > NLEVS!\", zS->nLev<=NLEVS )",
                         "( (void)\"r_CvpSpc: nLevLoaded Str > NLEVS!\", nLev<=NLEVS )");
    u_Check(nLev <= S->nAllLev, "%s: %d levels stored, %d allocated\n", src, nLev,
            (int)S->nAllLev);
    ReadLists(f, S, nLev, src);
}

void rm_CvpSpc(FILE* f, spcCVP* S) {
    const char* src = "rm_CvpSpc";
    int nLev = ReadHeads(f, S, src,
                         "( (void)\"rm_CvpSpc: nLevLoaded Arc > NLEVS!\", zS->nLev<=NLEVS )",
                         "( (void)\"rm_CvpSpc: nLevLoaded Str > NLEVS!\", nLev<=NLEVS )");
    // The two lists still to come take 4 + 23 L + 89 (all arcs) and 4 + 23 L
    // + 81 (all straights) bytes: head counts they cannot hold never size an
    // allocation, neither one level's nor all levels' together.
    long sumArc = 0, sumStr = 0;
    for (int l = 0; l < nLev; l++) {
        sumArc += S->nArc[l];
        sumStr += S->nStr[l];
    }
    const long capAll = (long)NLEVS * MAXROW_FILE;
    const long lists = 8 + 46L * nLev;
    u_CheckAllocCount(f, src, sumArc, capAll, 89, lists);
    u_CheckAllocCount(f, src, sumStr, capAll, 81, lists + 89 * sumArc);
    m_ArcSpcNsp(S->AArc, S->nArc, nLev);
    m_StrSpcNsp(S->AStr, S->nStr, nLev);
    ReadLists(f, S, nLev, src);
}

void si_CVPspc(const spcCVP& S, const char* path) {
    const char* src = "si_CVPspc";
    printf("si_CVPspc %s...\n", path);
    CheckSpcW(S, src);
    std::string tmp;
    FILE* f = fopen_CvpW(path, &tmp, "file not openable", src);
    w_CvpSpc(f, S);
    u_CommitTmp(f, tmp.c_str(), path, src);
}

void li_CVPspc(spcCVP* S, const char* path) {
    const char* src = "li_CVPspc";
    printf("li_CVPspc %s...\n", path);
    FILE* f = fopen_CvpR(path, "file not openable");
    r_CvpSpc(f, S);
    fclose_chk(f, src);
}

// ---- curve organisation ----
void w_CvpOgz(FILE* f, const cvpOgz& O) {
    const char* src = "w_CvpOgz";
    CheckOgzW(O);
    size_t n = (size_t)O.nCrv;
    w_I32(f, src, O.nCrv);
    w_U8(f, src, CVPWIN);
    w_Raw(f, src, O.ixBon, sizeof(int32_t), n);
    w_Raw(f, src, O.bgArc, sizeof(int32_t), n);
    w_Raw(f, src, O.bgStr, sizeof(int32_t), n);
    w_Raw(f, src, O.nArc, sizeof(int16_t), n);
    w_Raw(f, src, O.nStr, sizeof(int16_t), n);
    w_Raw(f, src, O.ixRsg, sizeof(int16_t), n);
}

void r_CvpOgz(FILE* f, cvpOgz* O) {
    const char* src = "r_CvpOgz";
    int n = r_Count(f, src, O->nAll < 0 ? 0 : O->nAll);
    O->nCrv = n;
    r_U8(f, src);  // window count; the layout does not depend on it
    size_t k = (size_t)n;
    r_Raw(f, src, O->ixBon, sizeof(int32_t), k);
    r_Raw(f, src, O->bgArc, sizeof(int32_t), k);
    r_Raw(f, src, O->bgStr, sizeof(int32_t), k);
    r_Raw(f, src, O->nArc, sizeof(int16_t), k);
    r_Raw(f, src, O->nStr, sizeof(int16_t), k);
    r_Raw(f, src, O->ixRsg, sizeof(int16_t), k);
}

void w_CvpOgzSpc(FILE* f, const cvpOgz* levels, int nLev) {
    const char* src = "w_CvpOgzSpc";
    v_CvpLevW(nLev, src);
    for (int l = 0; l < nLev; l++) CheckOgzW(levels[l]);
    w_I32(f, src, nLev);
    for (int l = 0; l < nLev; l++) w_CvpOgz(f, levels[l]);
    if (bDISPsave > 1) {
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].nCrv);
        printf("\n");
    }
}

int r_CvpOgzSpc(FILE* f, cvpOgz* levels) {
    const char* src = "r_CvpOgzSpc";
    int nLev = r_I32(f, src);
    u_Check(nLev <= NLEVS, "( (void)\"r_CvpOgzSpc: nLevLoaded > NLEVS-1!\", nLev<=NLEVS )\n");
    u_Check(nLev >= 0, "[%s] level count %d below 0\n", src, nLev);
    for (int l = 0; l < nLev; l++) r_CvpOgz(f, &levels[l]);
    if (bDISPload > 1) {
        printf("nLevOgz %d: ", nLev);
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].nCrv);
        printf("\n");
    }
    return nLev;
}

// ---- bow spectra ----
void w_CrvSpekL(FILE* f, const crvSpekL& K) {
    const char* src = "w_CrvSpekL";
    CheckSpekW(K);
    size_t k = (size_t)K.nCrv * CVPWIN;
    w_I32(f, src, K.nCrv);
    w_U8(f, src, CVPWIN);
    w_Raw(f, src, K.Fbow, sizeof(float), k);
    w_Raw(f, src, K.Fger, sizeof(float), k);
    w_Raw(f, src, K.BwMax, sizeof(float), k);
    w_Raw(f, src, K.BwMin, sizeof(float), k);
    w_Raw(f, src, K.nWin, 1, (size_t)K.nCrv);
}

void r_CrvSpekL(FILE* f, crvSpekL* K) {
    const char* src = "r_CrvSpekL";
    int c = r_Count(f, src, K->nAll < 0 ? 0 : K->nAll);
    // The tables are allocated with CVPWIN values per curve; another row
    // length would not fit them.
    uint8_t w = r_U8(f, src);
    u_Check(w == CVPWIN, "%s: window count %d, expected %d\n", src, w, CVPWIN);
    size_t k = (size_t)c * CVPWIN;
    r_Raw(f, src, K->Fbow, sizeof(float), k);
    r_Raw(f, src, K->Fger, sizeof(float), k);
    r_Raw(f, src, K->BwMax, sizeof(float), k);
    r_Raw(f, src, K->BwMin, sizeof(float), k);
    r_Raw(f, src, K->nWin, 1, (size_t)c);
    K->nCrv = c;
}

// ---- single-boundary partition files ----
void s_CrvPrt(const attArc& A, const attStr& S, const char* path) {
    const char* src = "s_CrvPrt";
    printf("s_CrvPrt %s ", path);
    v_CvpRecW(A, src);
    v_CvpRecW(S, src);
    std::string tmp;
    FILE* f = fopen_CvpW(path, &tmp, "file not openable", src);
    w_ArcAtt(f, A);
    w_StrAtt(f, S);
    u_CommitTmp(f, tmp.c_str(), path, src);
    printf(" %4d, %4d.\n", A.ntArc, S.ntStr);
}

void s_CrvPrtOgz(const attArc& A, const attStr& S, const cvpOgz& O, const crvSpekL& K,
                 const char* path) {
    const char* src = "s_CrvPrtOgz";
    printf("s_CrvPrtOgz %s ", path);
    v_CvpRecW(A, src);
    v_CvpRecW(S, src);
    CheckOgzW(O);
    CheckSpekW(K);
    std::string tmp;
    FILE* f = fopen_CvpW(path, &tmp, "file not openable", src);
    w_ArcAtt(f, A);
    w_StrAtt(f, S);
    w_CvpOgz(f, O);
    w_CrvSpekL(f, K);
    w_I32(f, src, IDF_CRVPRTOGZ);
    u_CommitTmp(f, tmp.c_str(), path, src);
    printf(" %4d, %4d.\n", A.ntArc, S.ntStr);
}
