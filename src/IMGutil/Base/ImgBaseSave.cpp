/*
 * Writes and reads a collection's statistics files in its data folder. Each count file holds a row
 * of totals, then a level count, then one row of that many per-level values for each family, then
 * the image count. All values are written with w_I32 and read back with r_I32 in the same order,
 * so a writer and its reader must change together. Readers check the stored level count against
 * NLEVS and the collection's levels, and the image count against nImg, before using them. The
 * image file holds nImg, one Gry byte per image, and the load time.
 */
#include "IMGutil/Base/ImgBaseSave.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

std::string statPath(const stuBasInfo& J, const char* name) {
    // With a null pthDat the path is the bare file name, relative to the working folder.
    return std::string(J.pthDat ? J.pthDat : "") + name;
}

FILE* openStat(const std::string& path, const char* mode) {
    FILE* f = fopen_in(path.c_str(), mode);
    if (!f) u_Stop("not openable %s\n", path.c_str());
    return f;
}

// The per-level rows hold NLEVS entries, and a collection's statistics never
// have more levels than the collection.
void checkLevW(const char* src, int n, const stuBasInfo& J) {
    // With a 5-level collection, for example, a level count of 6 stops even when NLEVS is larger.
    if (n < 1 || n > NLEVS || n > J.nLev)
        u_Stop("%s: level count %d outside 1..%d (collection of %d levels).\n", src, n, NLEVS,
               J.nLev);
}

int readLev(FILE* f, const std::string& path, const stuBasInfo& J) {
    int n = r_I32(f, path.c_str());
    // The file's own level count is checked before any row is read into the fixed-size level
    // arrays.
    if (n < 1 || n > NLEVS || n > J.nLev)
        u_Stop("%s: stored level count %d outside 1..%d (collection of %d levels).\n", path.c_str(),
               n, NLEVS, J.nLev);
    return n;
}

int readImgCount(FILE* f, const std::string& path, const stuBasInfo& J) {
    int n = r_I32(f, path.c_str());
    // A stored count of zero is accepted; only values outside 0..nImg stop.
    if (n < 0 || n > J.nImg)
        u_Stop("%s: stored image count %d outside 0..%d (the collection's).\n", path.c_str(), n,
               J.nImg);
    return n;
}

void writeRow(FILE* f, const char* src, const int* v, int n) {
    for (int l = 0; l < n; l++) w_I32(f, src, v[l]);
}

void readRow(FILE* f, const char* src, int* v, int n) {
    for (int l = 0; l < n; l++) v[l] = r_I32(f, src);
}

void checkBytes(const char* src, const stuBasInfo& J, const stuCollStat& S) {
    // Gry must hold nImg bytes, and a null Gry passes only with zero images.
    if (J.nImg < 0 || J.nImg > S.nAll || (J.nImg > 0 && !S.Gry))
        u_Stop("%s: %d images, room for %d bytes.\n", src, J.nImg, S.nAll);
}

}  // namespace

// ---------------------------------------------------------------- allocate and free

void m_CollStat(stuCollStat* S, int n) {
    S->Gry = u_AllocArr<uint8_t>(n, "m_CollStat");
    // nAll is the byte capacity that checkBytes compares with nImg.
    S->nAll = n;
}

void d_CollStat(stuCollStat S) { free(S.Gry); }

// ---------------------------------------------------------------- compute

void f_CollDurPerImg(clock_t start, int nImg, int msTot, stuCollStat* S) {
    if (nImg < 1) u_Stop("f_CollDurPerImg: %d images, at least 1 needed.\n", nImg);
    // For example, 5 s over 10 images gives 0.5 s per image and msLoad 500.
    double secPerImg = u_DurSec(start) / nImg;
    S->msLoad = (int)(1000.0f * (float)secPerImg);  // kept: single-precision product, truncated
    // Integer division: msTot 999 over 10 images gives 99.
    S->msProc = msTot / nImg;
}

void u_CollShpFeatCount(stuCollStat* S, const spcSHP& H) {
    // Only the first entry of AShp is examined.
    const attShp& A = H.AShp[0];
    if (A.nShp <= 0) return;
    for (int k = 0; k < NUM_N; k++) {
        if (!A.NumFet.F[k]) continue;
        int mx = f_MaxUso(A.NumFet.F[k], A.nShp);
        // Mx only grows. Running this over every image leaves each family's largest value seen,
        // stored as int16_t.
        if (mx > S->Mx[k]) S->Mx[k] = (int16_t)mx;
    }
}

// ---------------------------------------------------------------- files

void s_CntCount(stuBasInfo J, stcCntCountTot T, stcCntCountLev L) {
    // The counts are per-image averages by now: a larger ridge total is a sum.
    if (T.ntRdg >= 10000)
        u_Stop("s_CntCount: ridge total %d is not a per-image average (at most 9999).\n", T.ntRdg);
    checkLevW("s_CntCount", L.nLev, J);
    std::string path = statPath(J, "CollStatCnt");
    printf("s_CntCount %s...", path.c_str());
    FILE* f = openStat(path, "wb");
    const char* src = path.c_str();
    // The totals are written in field order from ntRdg to ntBndg, and l_CntCount reads them back
    // in the same order.
    const int tot[6] = {T.ntRdg, T.ntRiv, T.ntEdg, T.ntSkl, T.ntAux, T.ntBndg};
    writeRow(f, src, tot, 6);
    w_I32(f, src, L.nLev);
    const int* lev[6] = {L.KtRdg, L.KtRiv, L.KtEdg, L.KtSkl, L.KtAux, L.KtBndg};
    for (const int* v : lev) writeRow(f, src, v, L.nLev);
    // The image count goes last; readImgCount checks it on loading.
    w_I32(f, src, J.nImg);
    fclose_chk(f, src);
    DispDone();
}

void l_CntCount(stuBasInfo J, stcCntCountTot* T, stcCntCountLev* L) {
    std::string path = statPath(J, "CollStatCnt");
    printf("l_CntCount %s...", path.c_str());
    FILE* f = openStat(path, "rb");
    const char* src = path.c_str();
    int* tot[6] = {&T->ntRdg, &T->ntRiv, &T->ntEdg, &T->ntSkl, &T->ntAux, &T->ntBndg};
    // The totals are read without any range check, unlike the level and image counts.
    for (int* v : tot) *v = r_I32(f, src);
    int n = readLev(f, path, J);
    L->nLev = n;
    int* lev[6] = {L->KtRdg, L->KtRiv, L->KtEdg, L->KtSkl, L->KtAux, L->KtBndg};
    // Each row has n entries, so the level arrays need room for up to NLEVS values.
    for (int* v : lev) readRow(f, src, v, n);
    int nImg = readImgCount(f, path, J);
    printf("[%d %d]", nImg, n);
    fclose(f);
    DispDone();
}

void s_DescCount(stuBasInfo J, descCountTot T, descCountLev L) {
    checkLevW("s_DescCount", L.nLev, J);
    std::string path = statPath(J, "CollStatCount");
    printf("s_DescCount %s...", path.c_str());
    FILE* f = openStat(path, "wb");
    const char* src = path.c_str();
    // kept: Rsg comes last in this file, unlike the family order elsewhere
    const int tot[5] = {T.Bon, T.Arc, T.Str, T.Gst, T.Rsg};
    writeRow(f, src, tot, 5);
    w_I32(f, src, L.nLev);
    const int* lev[5] = {L.Bon, L.Arc, L.Str, L.Gst, L.Rsg};
    for (const int* v : lev) writeRow(f, src, v, L.nLev);
    w_I32(f, src, J.nImg);
    fclose_chk(f, src);
    DispDone();
}

void l_DescCount(stuBasInfo J, descCountTot* T, descCountLev* L) {
    std::string path = statPath(J, "CollStatCount");
    printf("l_DescCount %s...", path.c_str());
    FILE* f = openStat(path, "rb");
    const char* src = path.c_str();
    // Follows the writer's order, with Rsg last.
    int* tot[5] = {&T->Bon, &T->Arc, &T->Str, &T->Gst, &T->Rsg};
    for (int* v : tot) *v = r_I32(f, src);
    int n = readLev(f, path, J);
    L->nLev = n;
    int* lev[5] = {L->Bon, L->Arc, L->Str, L->Gst, L->Rsg};
    for (int* v : lev) readRow(f, src, v, n);
    int nImg = readImgCount(f, path, J);
    printf("[%d %d]", nImg, n);
    fclose(f);
    DispDone();
}

void s_CollStat(stuBasInfo J, stuCollStat S) {
    checkBytes("s_CollStat", J, S);
    std::string path = statPath(J, "CollStatImg");
    printf("s_CollStat %s...", path.c_str());
    FILE* f = openStat(path, "wb");
    const char* src = path.c_str();
    // The count comes first so a reader knows how many bytes follow. With zero images no bytes are
    // written.
    w_I32(f, src, J.nImg);
    if (J.nImg > 0) w_Raw(f, src, S.Gry, 1, (size_t)J.nImg);
    w_I32(f, src, S.msLoad);
    fclose_chk(f, src);
    DispDone();
}

void l_CollStat(stuCollStat) {}

// ---------------------------------------------------------------- stops

void u_ErrDbasNotDefined(int dbas) {
    u_Stop("database %d is not defined for the nested descriptors.\n", dbas);
}

// Always stops the run, whatever the message wording.
void i_CollNestDsc() { u_Stop("Warning: better use l_XXXCount now\n"); }

// ---------------------------------------------------------------- printers

void DispCollStat(stuCollStat S, stuBasInfo J, const itgrDESC*, const char*) {
    // Checked first so the print below reads only nImg bytes of a Gry block that exists.
    checkBytes("DispCollStat", J, S);
    DispArUmmm(S.Gry, J.nImg, "Coll Gray Men ");
    // Prints five of the maxima, picked by their family index.
    printf("Max nsArc %2d,  nsStr %2d,  nPrx %d   nEtg %d   nGri %d\n", S.Mx[NUM_NsArc],
           S.Mx[NUM_NsStr], S.Mx[NUM_Prx], S.Mx[NUM_Etg], S.Mx[NUM_Gri]);
    printf("Dur proc: %3d  milliseconds (%3d incl loading)\n", S.msProc, S.msLoad);
}
