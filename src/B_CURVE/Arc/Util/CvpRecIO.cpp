/*
 * Checks, writes and reads the head and tail shared by arc and straight records, builds the
 * single-stage file names and opens files for writing or reading. A writer calls v_CvpRecW first,
 * so a bad record is refused before any byte goes out. w_CvpRecHead then w_CvpRecTail frame a
 * record, and r_CvpRecHead then r_CvpRecTail read it back in the same order. The head's row count
 * is passed to the tail as n. Every failed check stops through u_Check or u_Stop.
 */
#include "B_CURVE/Arc/Util/CvpRecIO.h"

#include <unistd.h>

#include "A_ANF/Array/ArrayAnf.h"

const char* const ASSERT_W_ARCATT = "( (void)\"w_ArcAtt: ntArc<=0\", nArc>=0 )";
const char* const ASSERT_W_STRATT = "( (void)\"w_StrAtt: ntStr<=0\", nStr>=0 )";

// ---- checks before writing ----
static void CheckRecW(int n, int nAll, int nPos, const char* rows, const char* assertTxt,
                      const char* src) {
    // The order matters: a negative count prints only the writer's assertion text, before the
    // capacity and position tests can report it.
    u_Check(n >= 0, "%s\n", assertTxt);
    u_Check(n <= nAll, "%s: %s %d above capacity %d\n", src, rows, n, nAll);
    u_Check(nPos == n, "%s: Pos.nPos %d <> %s %d\n", src, nPos, rows, n);
}

void v_CvpRecW(const attArc& A, const char* src, const char* assertTxt) {
    CheckRecW(A.ntArc, A.nAll, A.Pos.nPos, "ntArc", assertTxt, src);
}

void v_CvpRecW(const attStr& S, const char* src, const char* assertTxt) {
    CheckRecW(S.ntStr, S.nAll, S.Pos.nPos, "ntStr", assertTxt, src);
}

void v_CvpLevW(int nLev, const char* src) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "%s: level count %d outside 0..%d\n", src, nLev, NLEVS);
}

// ---- record head and tail ----
void w_CvpRecHead(FILE* f, float** geo, int n) {
    whedDesc W;
    W.nDsc = n;
    W.flg1 = 0;
    w_DescAttHead(f, W);
    w_RackFlt(f, geo, 6, n);
}

int r_CvpRecHead(FILE* f, float*** geo, int nAll, int* nt, const char* allocFmt,
                 const char* src) {
    whedDesc W;
    r_DescAttHead(f, &W);
    // *nt gets the stored count before the capacity check, so it holds that count even when the
    // check refuses it.
    int n = W.nDsc;
    *nt = n;
    u_Check(n <= nAll, allocFmt, n, nAll);
    // The stored rack counts are bounded by the six columns and the n rows
    // before anything is read into them, and must be exactly those.
    int nCol = 0, nRow = 0;
    r_RackFlt(f, geo, &nCol, &nRow, 6, n);
    u_Check(nCol == 6 && nRow == n, "%s: rack %d x %d, expected 6 x %d\n", src, nCol, nRow, n);
    return n;
}

void w_CvpRecTail(FILE* f, const posArr& P, const descOrgn& O, const descPtsS& Pts, int n,
                  bool bOrgn, int16_t idf, const char* src) {
    w_Pos(f, P);
    if (bOrgn) w_DescOrgn(f, O, n);
    // Working on a copy leaves the caller's Pts untouched while its count is forced to n.
    descPtsS K = Pts;
    K.nPts = n;  // the row count, whatever nPts holds
    w_DescPtsS(f, K);
    w_I16(f, src, idf);
}

void r_CvpRecTail(FILE* f, posArr* P, descOrgn* O, descPtsS* Pts, int n, bool bOrgn,
                  int16_t idf, bool bShowPos, const char* src) {
    size_t k = (size_t)n;
    int nPos = r_I32(f, src);
    // The position count is tested before any position is read, so a mismatch stops without
    // filling P.
    if (nPos != n) {
        if (bShowPos) u_Stop("nPos %3d   nDsc %3d  S->Pos.nPos==nDsc\n", nPos, n);
        u_Stop("S->Pos.nPos==nDsc\n");
    }
    r_Raw(f, src, P->V, sizeof(float), k);
    r_Raw(f, src, P->H, sizeof(float), k);
    P->nPos = n;
    if (bOrgn) r_DescOrgn(f, O, n);
    r_DescPtsS(f, Pts);  // bounds its count by the allocated points
    u_Check(Pts->nPts == n, "%s: key-point count %d <> nDsc %d\n", src, Pts->nPts, n);
    int16_t got = r_I16(f, src);
    u_Check(got == idf, "%s: idf==%d failed (read %d)\n", src, idf, got);
}

// ---- opening named files ----
void u_CvpFileName(char* name, size_t cap, const char* prefix, const char* kind, int i, int c,
                   const char* src) {
    // snprintf returns the full length it wanted, so a len equal to or above cap means the name
    // was cut. For example, prefix "run/", kind "Arc", i 2 and c 5 give "run/Arc_i2_c5", 13
    // characters.
    int len = snprintf(name, cap, "%s%s_i%d_c%d", prefix, kind, i, c);
    u_Check(len >= 0 && (size_t)len < cap, "%s: file name too long (%d > %d): %s\n", src, len,
            (int)cap - 1, prefix);
}

FILE* fopen_CvpW(const char* path, std::string* tmp, const char* msg, const char* src) {
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    // This is the folder of path: "a/b/f" gives "a/b", "f" gives "." and "/f" gives "/".
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    // The folder is tested first so that the stop prints this file's own text.
    if (access(dir.c_str(), W_OK) != 0) u_Stop(msg, path);
    return fopen_tmpw(path, tmp, src);
}

FILE* fopen_CvpR(const char* path, const char* msg) {
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop(msg, path);
    return f;
}
