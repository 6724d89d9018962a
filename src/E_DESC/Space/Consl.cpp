/*
 * Allocates and frees the consolidation records and the workbench, writes them through temporary
 * files, and consolidates box lists by mutual overlap. Every writer refuses an overlong path and
 * unset counts before any file is opened, so a refused call leaves existing files untouched.
 * Consolidation sums the IoU of each box against all others into a support value, sorts the boxes
 * by support in descending order, and keeps the leading candidates that pass P.minMes. Those
 * candidates go to idf_BboxUnqOrd, which chooses the unique boxes in that order.
 */
#include "E_DESC/Space/Consl.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "E_DESC/Axial/Util/AxiMem.h"
#include "IMGPROC/BoundBox/BboxIO.h"

// Longest path the consolidation writers take: the 255-character path buffer
// the box and descriptor files have always used, terminator included.
static const size_t QNSL_PATH_MAX = 254;

// ---- allocation ----

void m_QnslDesc(qnslDesc* Q, int n) {
    // The shape and figure attributes and both box lists are sized to the same n.
    if (bDISPmem > 0) printf("m_QnslDesc [ntShp %d]...\n", n);
    m_ShpAtt(&Q->Shp, n);
    m_TtrgAtt(&Q->Ttg, n);
    m_BboxLf(&Q->BbxShp, n);
    m_BboxLf(&Q->BbxTtg, n);
    if (bDISPmem > 0) printf("done.");
}

// Frees in reverse order of allocation.
void d_QnslDesc(qnslDesc Q) {
    d_BboxLf(Q.BbxTtg);
    d_BboxLf(Q.BbxShp);
    d_TtrgAtt(Q.Ttg);
    d_ShpAtt(Q.Shp);
}

void m_QnslDord(qnslDord* O, int n) {
    if (bDISPmem > 0) printf("m_QnslDord [ntShp %d]...\n", n);
    m_IxsArr(&O->IxShp, n);
    m_IxlArr(&O->IxlShp, n);
    m_IxsArr(&O->IxTtg, n);
    m_IxlArr(&O->IxlTtg, n);
    if (bDISPmem > 0) printf("done.");
}

void d_QnslDord(qnslDord O) {
    d_IxlArr(O.IxlTtg);
    d_IxsArr(O.IxTtg);
    d_IxlArr(O.IxlShp);
    d_IxsArr(O.IxShp);
}

void m_QnslWkb(wkbQnsl* W, int n, const int Nshp[], int nLev) {
    u_Check(nLev >= 1 && nLev <= NLEVS, "m_QnslWkb: level count %d outside 1..%d\n", nLev, NLEVS);
    long nt = 0;
    for (int l = 0; l < nLev; l++) {
        u_Check(Nshp[l] >= 0, "m_QnslWkb: shape count %d of level %d below 0\n", Nshp[l], l);
        // The total is summed in a long and checked before the casts to int. Example: levels with
        // 3, 5 and 2 shapes give nt 10, so the per-level index spaces follow Nshp and the flat
        // lists get 10 slots.
        nt += Nshp[l];
    }
    u_CheckCount("m_QnslWkb: shape total", nt, INT32_MAX);
    if (bDISPmem > 0) DispArrInt(Nshp, nLev, "m_QnslWkb: Nshp");
    // Bbx, Rfnc and Srt take n; every shape and figure part takes the shape total, with identical
    // sizes for both halves.
    m_BboxLf(&W->Bbx, n);
    m_DescRfnc(&W->Rfnc, n);
    m_SortoFlt(&W->Srt, n);
    m_IxsSpc(&W->IxsShp, Nshp, nLev);
    m_BboxSpcF(&W->BspShp, nLev, (int)nt);
    m_BboxLf(&W->BbxShp, (int)nt);
    m_SpcVals(&W->SiouShp, nLev, (int)nt);
    m_SortoFlt(&W->SrtShp, (int)nt);
    m_IxsSpc(&W->IxsTtg, Nshp, nLev);
    m_BboxSpcF(&W->BspTtg, nLev, (int)nt);
    m_BboxLf(&W->BbxTtg, (int)nt);
    m_SpcVals(&W->SiouTtg, nLev, (int)nt);
    m_SortoFlt(&W->SrtTtg, (int)nt);
}

void d_QnslWkb(wkbQnsl W) {
    d_SortoFlt(W.SrtTtg);
    d_SpcVals(W.SiouTtg);
    d_BboxLf(W.BbxTtg);
    d_BboxSpcF(W.BspTtg);
    d_IxsSpc(W.IxsTtg);
    d_SortoFlt(W.SrtShp);
    d_SpcVals(W.SiouShp);
    d_BboxLf(W.BbxShp);
    d_BboxSpcF(W.BspShp);
    d_IxsSpc(W.IxsShp);
    d_SortoFlt(W.Srt);
    d_DescRfnc(W.Rfnc);
    d_BboxLf(W.Bbx);
}

// ---- files ----

// A path the writers would have to cut is refused, so no file lands under a
// different name.
static void v_QnslPath(const char* path, const char* src) {
    // A null path is refused too. A path of 254 characters passes, and one of 255 stops.
    if (path == nullptr || strlen(path) > QNSL_PATH_MAX)
        u_Stop("%s: path longer than %d characters\n", src, (int)QNSL_PATH_MAX);
}

// Counts are checked before any file is opened, so a refused record leaves an
// existing file as it was.
static void v_QnslCounts(const qnslDesc& Q, const char* src) {
    if (Q.Shp.nShp < 0 || Q.Ttg.nTtg < 0 || Q.Ttg.Pos.nPos < 0)
        u_Stop("%s: shape count %d, figure count %d (positions %d): not set?\n", src, Q.Shp.nShp,
               Q.Ttg.nTtg, Q.Ttg.Pos.nPos);
    if (Q.BbxShp.nBox < 0 || Q.BbxTtg.nBox < 0)
        u_Stop("%s: box counts %d, %d: not set?\n", src, Q.BbxShp.nBox, Q.BbxTtg.nBox);
}

// A folder that cannot take the file stops with "file not openable".
static void v_QnslFolder(const char* path) {
    std::string dir(path);
    size_t cut = dir.rfind('/');
    // Examples: "a/b/c.bin" checks "a/b", "/c.bin" checks "/", and "c.bin" checks the current
    // folder.
    dir = cut == std::string::npos ? std::string(".")
                                   : (cut == 0 ? std::string("/") : dir.substr(0, cut));
    // access with W_OK tests write permission for the real user.
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable\n");
}

// Opens a temporary file beside path, renamed over it once complete.
static FILE* u_QnslOpen(const char* path, std::string* tmp, const char* src) {
    v_QnslFolder(path);
    return fopen_tmpw(path, tmp, src);
}

static void v_QnslAxiCounts(const axiBbx& X, const char* src) {
    if (X.AxVrt.nBox < 0 || X.AxHor.nBox < 0)
        u_Stop("%s: axial box counts %d, %d: not set?\n", src, X.AxVrt.nBox, X.AxHor.nBox);
}

void w_QnslDesc(FILE* f, qnslDesc Q) {
    // The counts are also checked here, so a direct call is covered as well; only the attributes
    // and QNSL_IDF are written, not the boxes.
    v_QnslCounts(Q, "w_QnslDesc");
    w_ShpAtt(f, Q.Shp);
    w_TtrgAtt(f, Q.Ttg);
    w_I32(f, "w_QnslDesc", QNSL_IDF);
    if (bDISPsave > 0) printf("\t w_QnslDesc nShp %2d nTtg %2d\n", Q.Shp.nShp, Q.Ttg.nTtg);
}

void s_QnslDesc(qnslDesc Q, const char* path) {
    const char* src = "s_QnslDesc";
    v_QnslPath(path, src);
    v_QnslCounts(Q, src);
    if (bDISPsave > 0) printf("s_QnslDesc %-30s ", path);
    std::string tmp;
    FILE* f = u_QnslOpen(path, &tmp, src);
    w_QnslDesc(f, Q);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("done.");
}

// Writes the given blocks into one box text file through a temporary file.
static void s_QnslBlocks(const std::vector<const bbxLf*>& L, const char* path, const char* src) {
    std::string tmp;
    FILE* f = u_QnslOpen(path, &tmp, src);
    // The list order is the block order in the file.
    for (const bbxLf* B : L) wt_BboxLf(f, *B);
    u_CommitTmp(f, tmp.c_str(), path, src);
}

void s_QnslBbox(qnslDesc Q, const char* path) {
    const char* src = "s_QnslBbox";
    v_QnslPath(path, src);
    v_QnslCounts(Q, src);
    if (bDISPsave > 0) printf("s_QnslBbox %-30s ", path);
    // Shape boxes first, then figure boxes.
    s_QnslBlocks({&Q.BbxShp, &Q.BbxTtg}, path, src);
    if (bDISPsave > 0) printf("done.");
}

void s_DescConslBbox(qnslDesc Q, axiBbx X, const char* path) {
    const char* src = "s_DescConslBbox";
    v_QnslPath(path, src);
    v_QnslCounts(Q, src);
    v_QnslAxiCounts(X, src);
    if (bDISPsave > 0) printf("s_DescConslBbox %-30s ", path);
    // Shape and figure boxes, then the vertical and horizontal axial boxes.
    s_QnslBlocks({&Q.BbxShp, &Q.BbxTtg, &X.AxVrt, &X.AxHor}, path, src);
    if (bDISPsave > 0) printf("done.");
}

void savm_DescConslBbox(qnslDesc Q, axiBbx X, const char* path) {
    const char* src = "savm_DescConslBbox";
    if (bDISPsave > 0) printf("savm_DescConslBbox %s...\n", path);
    // every name and count is checked before the first of the four files
    static const char* const kSuffix[4] = {"Shp", "Ttg", "AxVrt", "AxHor"};
    const bbxLf* lists[4] = {&Q.BbxShp, &Q.BbxTtg, &X.AxVrt, &X.AxHor};
    std::string names[4];
    for (int k = 0; k < 4; k++) {
        // Each name is the path with a suffix appended. Example: "out/img" gives "out/imgShp" and
        // "out/imgAxHor".
        names[k] = std::string(path == nullptr ? "" : path) + kSuffix[k];
        v_QnslPath(names[k].c_str(), src);
    }
    v_QnslCounts(Q, src);
    v_QnslAxiCounts(X, src);
    // The folder is checked once, since all four names share it.
    v_QnslFolder(path);
    for (int k = 0; k < 4; k++) s_BboxLf(*lists[k], names[k].c_str());
}

// ---- consolidation by mutual overlap ----

// Supports from the IoU sums, candidates by support, greedy suppression.
static void u_ConslBbox(const bbxLf& B, const mesIoU& M, sortFlt* srt, int* ord, ixsArr* out,
                        prmBbxUnq P, const char* dispHep) {
    // A negative box count is treated as 0.
    const int n = B.nBox > 0 ? B.nBox : 0;
    // Supports are loaded from the IoU sums and sorted by f_SortcDesF; qsort is skipped for an
    // empty list.
    i_SortFlt(M.Sum, n, srt);
    if (n > 0) qsort(srt, (size_t)n, sizeof(sortFlt), f_SortcDesF);
    const int nCan = f_SortOrdDesThrF(srt, n, P.minMes, ord);
    if (dispHep != nullptr && bDISP > 0) printf("%s: nBoxAbv0:  %d (from %d)\n", dispHep, nCan, n);
    // ord holds the nCan candidate indices in support order, and out receives the chosen boxes.
    idf_BboxUnqOrd(B, ord, nCan, out, P);
}

void f_ConslBboxHep(bbxLf B, wkbIoU* W, sortoFlt* S, ixsArr* out, prmBbxUnq P) {
    const int n = B.nBox > 0 ? B.nBox : 0;
    mesIoU M;
    // The IoU measures exist for this call only and are freed after consolidation.
    m_MesIoU(&M, n);
    f_IoUAutoF(B, W, &M);
    // S->Srt and S->Ord belong to the caller and must hold at least n entries.
    u_ConslBbox(B, M, S->Srt, S->Ord, out, P, "f_ConslBboxHep");
    d_MesIoU(M);
}

void f_ConslBboxStk(bbxLf B, ixsArr* out, prmBbxUnq P) {
    const int n = B.nBox > 0 ? B.nBox : 0;
    mesIoU M;
    m_MesIoU(&M, n);
    f_IoUAutoFstk(B, &M);
    // Here the sort and order buffers are local and sized to the box count.
    std::vector<sortFlt> srt((size_t)n);
    std::vector<int> ord((size_t)n);
    u_ConslBbox(B, M, srt.data(), ord.data(), out, P, nullptr);
    d_MesIoU(M);
}

void f_ConslBboxWbh(bbxLf B, dimImgSpc D, sortoFlt* S, prmBbxUnq P, ixsArr* out) {
    (void)D;
    if (bDISP > 0) DispSec5("f_ConslBboxWhb...");
    wkbIoU W;
    // The IoU workbench is sized to the box count and freed once f_ConslBboxHep returns.
    m_WkbIoU(&W, B.nBox > 0 ? B.nBox : 0);
    f_ConslBboxHep(B, &W, S, out, P);
    d_WkbIoU(W);
    // Prints the number of boxes that consolidation kept.
    if (bDISP > 0) printf("%3d done.\n", out->nEnt);
}
