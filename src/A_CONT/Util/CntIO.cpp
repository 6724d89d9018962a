#include "A_CONT/Util/CntIO.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "A_ANF/Desc/DescType.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Closing numbers of the contour sections.
static const int16_t IDF_CNTATT = 1111;
static const int32_t IDF_CNTEPT = 977;

// Largest count a stored position block can hold (w_Pos refuses 3000 x 4000).
static const int MAXCNT_FILE = 3000 * 4000 - 1;

// Writers refuse a record whose count is unset, above its capacity, or whose
// position count differs from it: such a record would not read back.
static void CheckRecW(const attCnt& A, const char* src) {
    u_CheckCount(src, A.nCnt, A.nAll);
    if (A.Pos.nPos != A.nCnt) u_Stop("%s: Pos.nPos %d <> nCnt %d\n", src, A.Pos.nPos, A.nCnt);
}

static void CheckEptW(const attCnt& A, const char* src) {
    u_CheckCount(src, A.nCnt, A.Pts.nAll);
}

// Opens the target for writing through a temporary file, so that an existing
// file is replaced only when the new one is complete. An unwritable folder
// stops with the file's own message (msg, printf form taking the path).
static FILE* OpenW(const char* path, std::string* tmp, const char* src, const char* msg) {
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop(msg, path);
    return fopen_tmpw(path, tmp, src);
}

static FILE* OpenR(const char* path) {
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable");
    return f;
}

// ---- contour record ----
void w_CntAtt(FILE* f, const attCnt& A) {
    const char* src = "w_CntAtt";
    CheckRecW(A, src);
    size_t n = (size_t)A.nCnt;
    whedDesc W;
    W.nDsc = A.nCnt;
    W.flg1 = A.bHead;
    w_DescAttHead(f, W);
    w_Raw(f, src, A.Les, sizeof(float), n);
    w_Raw(f, src, A.Str, sizeof(float), n);
    w_Raw(f, src, A.Ori, sizeof(float), n);
    w_Pos(f, A.Pos);
    w_RgbArrF(f, A.RGB, A.nCnt);
    w_Raw(f, src, A.Ctr, sizeof(float), n);
    w_I16(f, src, IDF_CNTATT);
}

void r_CntAtt(FILE* f, attCnt* A, const char* label) {
    char src[96];
    snprintf(src, sizeof src, "r_CntAtt %s", label);
    whedDesc W;
    r_DescAttHead(f, &W);
    int n = W.nDsc;
    if (n > A->nAll) u_Stop("r_CntAtt: nDsc>alloc %d>%d, %s", n, A->nAll, label);
    u_CheckCount(src, n, A->nAll);
    A->bHead = W.flg1;
    size_t k = (size_t)n;
    r_Raw(f, src, A->Les, sizeof(float), k);
    r_Raw(f, src, A->Str, sizeof(float), k);
    r_Raw(f, src, A->Ori, sizeof(float), k);
    // The position block carries its own count; it must be the record's, so
    // that nothing beyond the record's capacity is read.
    int nPos = r_I32(f, src);
    if (nPos != n) u_Stop("Pos not same Pos.nPos %d <> nDsc %d\n", nPos, n);
    r_Raw(f, src, A->Pos.V, sizeof(float), k);
    r_Raw(f, src, A->Pos.H, sizeof(float), k);
    A->Pos.nPos = n;
    r_RgbArrF(f, &A->RGB, n);
    r_Raw(f, src, A->Ctr, sizeof(float), k);
    int16_t idf = r_I16(f, src);
    if (idf != IDF_CNTATT) u_Stop("%s: idf==1111 failed (read %d)\n", src, idf);
    A->nCnt = n;
    if (bDISP >= 6) printf("read %4d %s\n", n, label);
}

// ---- level section ----
// Every level is checked before the first byte, so a refused section writes
// nothing: the level count must fit the ten slots and each head count must
// be its record's, else the readers would refuse the section.
static void CheckSpcW(const spcCNT& S, const char* src) {
    if (S.nLev <= 0) u_Stop("w_CntSpc: nLev is not larger zero.\n");
    if (S.nLev > NLEVS) u_Stop("w_CntSpc: nLev %d > NLEVS.\n", S.nLev);
    for (int l = 0; l < S.nLev; l++) {
        CheckRecW(S.ACnt[l], src);
        if (S.Ncnt[l] != S.ACnt[l].nCnt)
            u_Stop("w_CntSpc: contour count not matching. Ncnt[%d] %d <> nCnt %d\n", l, S.Ncnt[l],
                   S.ACnt[l].nCnt);
    }
}

void w_CntSpc(FILE* f, const spcCNT& S) {
    CheckSpcW(S, "w_CntSpc");
    w_DescSpcHead(f, S.Ncnt, S.nLev);
    for (int l = 0; l < S.nLev; l++) w_CntAtt(f, S.ACnt[l]);
    if (bDISPsave >= 2) {
        for (int l = 0; l < S.nLev; l++) printf("%5d ", S.ACnt[l].nCnt);
        printf("\n");
    }
}

// Level count of a section head: at most the ten level slots, at least one.
static int ReadLevCount(FILE* f, const char* src, const char* msgAbove) {
    int nLev = r_I32(f, src);
    if (nLev > NLEVS) u_Stop("%s\n", msgAbove);
    if (nLev < 1) u_Stop("[%s] level count %d outside 1..%d.\n", src, nLev, NLEVS);
    return nLev;
}

void r_CntSpc(FILE* f, spcCNT* S) {
    const char* src = "r_CntSpc";
    int nLev = ReadLevCount(f, src, "r_CntSpc: nLevLoaded > NLEVS!");
    // Levels beyond those the space allocated may hold stale capacities.
    if (S->nAllLev > 0 && nLev > S->nAllLev)
        u_Stop("r_CntSpc: nLevLoaded %d > allocated levels %d.\n", nLev, S->nAllLev);
    for (int l = 0; l < nLev; l++) S->Ncnt[l] = r_I32(f, src);
    S->nLev = nLev;
    if (bDISPload > 1) {
        printf("nLevCnt %d: ", nLev);
        for (int l = 0; l < nLev; l++) printf("%5d ", S->Ncnt[l]);
        printf("\n");
    }
    int nt = 0;
    for (int l = 0; l < nLev; l++) {
        r_CntAtt(f, &S->ACnt[l], "cnt");
        if (S->ACnt[l].nCnt != S->Ncnt[l]) u_Stop("r_CntSpc: contour count not matching.\n");
        nt += S->ACnt[l].nCnt;
    }
    S->ntCnt = nt;
}

void rm_CntSpc(FILE* f, spcCNT* S) {
    const char* src = "rm_CntSpc";
    int nLev = ReadLevCount(f, src, "rm_CntSpc: nLevLoaded > NLEVS!");
    int cnt[NLEVS] = {};
    for (int l = 0; l < nLev; l++) cnt[l] = r_I32(f, src);
    S->nLev = nLev;
    int nt = 0;
    for (int l = 0; l < nLev; l++) {
        // A record of n contours takes 11 + 36 n bytes.
        u_CheckAllocCount(f, src, cnt[l], MAXCNT_FILE, 36, 11);
        m_CntAtt(&S->ACnt[l], cnt[l]);
        r_CntAtt(f, &S->ACnt[l], "cnt");
        if (S->ACnt[l].nCnt != cnt[l]) u_Stop("rm_CntSpc: contour count not matching.\n");
        nt += cnt[l];
    }
    S->ntCnt = nt;
}

// ---- stand-alone files ----
void si_CntSpc(const attCnt* levels, int nLev, const char* path) {
    const char* src = "si_CntSpc";
    for (int l = 0; l < nLev; l++) CheckRecW(levels[l], src);
    if (bDISPsave) {
        printf("si_CntSpc %s...\n\t", path);
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].nCnt);
        printf("\n");
    }
    std::string tmp;
    FILE* f = OpenW(path, &tmp, src, "file not openable: %s\n");
    w_I32(f, src, nLev);
    for (int l = 0; l < nLev; l++) w_CntAtt(f, levels[l]);
    u_CommitTmp(f, tmp.c_str(), path, src);
}

void li_CntSpc(attCnt* levels, int nLev, const char* path) {
    const char* src = "li_CntSpc";
    FILE* f = OpenR(path);
    int nLevR = r_I32(f, src);
    if (nLevR != nLev) u_Stop("nLevR==nLev failed: %d <> %d (%s)\n", nLevR, nLev, path);
    for (int l = 0; l < nLev; l++) r_CntAtt(f, &levels[l], "skl|gew");
    fclose_chk(f, src);
    if (bDISPload > 0) {
        printf("li_CntSpc %s...", path);
        for (int l = 0; l < nLev; l++) printf("%3d ", levels[l].nCnt);
        printf("\n");
    }
}

void si_RREspc(const spcRRE& R, const char* path) {
    const char* src = "si_RREspc";
    printf("si_RREspc %s...\n", path);
    const spcCNT* typ[3] = {&R.Rdg, &R.Riv, &R.Edg};
    // The three heads carry the pyramid's level count with each type's counts.
    if (R.nLev < 1 || R.nLev > NLEVS) u_Stop("si_RREspc: nLev %d outside 1..%d.\n", R.nLev, NLEVS);
    for (int t = 0; t < 3; t++) CheckSpcW(*typ[t], src);
    std::string tmp;
    FILE* f = OpenW(path, &tmp, src, "file not openable");
    for (int t = 0; t < 3; t++) w_DescSpcHead(f, typ[t]->Ncnt, R.nLev);
    for (int t = 0; t < 3; t++) w_CntSpc(f, *typ[t]);
    u_CommitTmp(f, tmp.c_str(), path, src);
}

void li_RREspc(spcRRE* R, const char* path) {
    const char* src = "li_RREspc";
    printf("li_RREspc %s...\n", path);
    FILE* f = OpenR(path);
    spcCNT* typ[3] = {&R->Rdg, &R->Riv, &R->Edg};
    for (int t = 0; t < 3; t++) {
        int nLev = r_LevCount(f, src, NLEVS);
        for (int l = 0; l < nLev; l++) typ[t]->Ncnt[l] = r_I32(f, src);
        R->nLev = nLev;
    }
    for (int t = 0; t < 3; t++) r_CntSpc(f, typ[t]);
    fclose_chk(f, src);
}

void si_RREEpt(const spcRRE& R, const char* base) {
    const char* src = "si_RREEpt";
    char name[255];
    int len = snprintf(name, sizeof name, "%s%s", base, FileExtnGLB.CntEpt);
    if (len < 0 || (size_t)len >= sizeof name)
        u_Stop("si_RREEpt: file name too long (%d > %d): %s\n", len, (int)sizeof name - 1, base);
    printf("si_RREEpt %s...\n", name);
    const spcCNT* typ[3] = {&R.Rdg, &R.Riv, &R.Edg};
    int nLev = R.nLev < 0 ? 0 : (R.nLev > NLEVS ? NLEVS : R.nLev);
    for (int l = 0; l < nLev; l++)
        for (int t = 0; t < 3; t++) CheckEptW(typ[t]->ACnt[l], src);
    std::string tmp;
    FILE* f = OpenW(name, &tmp, src, "file not openable");
    w_U8(f, src, (uint8_t)nLev);
    printf("\trdg  riv  edg");
    for (int l = 0; l < nLev; l++) {
        printf("\t%4d %4d %4d\n", R.Rdg.ACnt[l].nCnt, R.Riv.ACnt[l].nCnt, R.Edg.ACnt[l].nCnt);
        for (int t = 0; t < 3; t++) w_CntEpt(f, typ[t]->ACnt[l]);
    }
    u_CommitTmp(f, tmp.c_str(), name, src);
}

// ---- end-point record ----
void w_CntEpt(FILE* f, const attCnt& A) {
    const char* src = "w_CntEpt";
    CheckEptW(A, src);
    size_t k = u_SizeMul((size_t)A.nCnt, 2, src);
    w_I32(f, src, A.nCnt);
    w_Raw(f, src, A.Pts.P1, sizeof(float), k);
    w_Raw(f, src, A.Pts.P2, sizeof(float), k);
    w_Raw(f, src, A.Pts.P3, sizeof(float), k);
    w_I32(f, src, IDF_CNTEPT);
}

void rm_CntEpt(FILE* f, attCnt* A) {
    const char* src = "rm_CntEpt";
    int n = r_I32(f, src);
    // Three arrays of n (row, column) float pairs and the closing int32.
    u_CheckAllocCount(f, src, n, MAXCNT_FILE, 24, 4);
    // The point arrays held before are replaced; all four are renewed so that
    // the point record keeps one capacity for all its arrays.
    d_DescPtsF(A->Pts);
    A->Pts.P1 = A->Pts.P2 = A->Pts.P3 = A->Pts.P4 = nullptr;
    m_DescPtsF(&A->Pts, n);
    size_t k = (size_t)n * 2;
    r_Raw(f, src, A->Pts.P1, sizeof(float), k);
    r_Raw(f, src, A->Pts.P2, sizeof(float), k);
    r_Raw(f, src, A->Pts.P3, sizeof(float), k);
    A->Pts.nPts = n;
    A->nCnt = n;
    int32_t idf = r_I32(f, src);
    if (idf != IDF_CNTEPT) u_Stop("rm_CntEpt: identifier not correct (read %d)\n", idf);
}

// ---- text vectors ----
void wt_CntVec(FILE* f, const attCnt& A) {
    for (int i = 0; i < A.nCnt; i++)
        fprintf(f, "%f %f %f %f %f %f %f %f\n", A.Les[i], A.Str[i], A.Ori[i], A.Pos.V[i],
                A.Pos.H[i], A.RGB.R[i], A.RGB.G[i], A.RGB.B[i]);
}

void wt_CntVecSpc(FILE* f, const attCnt* levels, int nLev) {
    for (int l = 0; l < nLev; l++) wt_CntVec(f, levels[l]);
    if (bDISPsave > 1) {
        for (int l = 0; l < nLev; l++) printf("%5d ", levels[l].nCnt);
        printf("\n");
    }
}
