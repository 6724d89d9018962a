/*
 * Writes and reads the statistics record, the curve-partition bookkeeping file, the attribute
 * label text, the saliency file and the keypoint file. Each writer checks its input and the
 * target's folder first. It then writes into a temporary file that u_CommitTmp puts in place of
 * the target, so a refused write leaves the target as it was. Readers follow their writer's order
 * exactly and check int32 or int16 markers between groups. The statistics record is written inside
 * the saliency file. Its level count comes from the Max set and sizes every per-level array after
 * it.
 */
#include "E_DESC/UtilIO/DescSalIO.h"

#include <unistd.h>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "A_CONT/Itgr/Blob/BlobIO.h"
#include "A_CONT/Itgr/Util/CntTxtIO.h"
#include "B_CURVE/Partit/Util/CrvPrtIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Salncy/SalcAnf.h"
#include "E_DESC/UtilIO/DescFileHead.h"

// ---------------------------------------------------------------- opening

FILE* u_DescOpenTmpw(const char* path, std::string* tmp, const char* msgFmt, const char* src) {
    // Same folder rule as the histogram writer: "d/x" checks "d", "x" checks ".". msgFmt is
    // printed with path before the stop, so it may hold one %s or none, as si_DescSal's does.
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) {
        printf(msgFmt, path);
        u_Stop("%s", "");
    }
    return fopen_tmpw(path, tmp, src);
}

namespace {

FILE* openRead(const char* path, const char* msgFmt) {
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop(msgFmt, path);
    return f;
}

// The eight int32 arrays in file order.
void intArrays(const descStats& S, int* A[8]) {
    // Fixes the file order of the eight int32 arrays in one place, so the write and read loops
    // cannot diverge; only the pointers are copied.
    int* const src[8] = {S.NBon, S.NRdg, S.NRiv, S.NEdg, S.NpxBon, S.NpxRdg, S.NpxRiv, S.NpxEdg};
    for (int i = 0; i < 8; i++) A[i] = src[i];
}

void checkLevels(int n, int cap, const char* what, const char* src) {
    u_Check(n >= 1 && n <= cap, "%s: %s level count %d outside 1..%d\n", src, what, n, cap);
}

}  // namespace

// ---------------------------------------------------------------- statistics record

void v_DescStatsW(const descStats& S, const char* src) {
    // Checks all five sets, although only Max.nLev sizes the parts written after them.
    checkLevels(S.Max.nLev, NLEVS, "maxima", src);
    checkLevels(S.Men.nLev, NLEVS, "means", src);
    checkLevels(S.Mx2.nLev, NLEVS, "second maxima", src);
    checkLevels(S.Num.nLev, NLEVS, "count", src);
    checkLevels(S.Num2.nLev, NLEVS, "second count", src);
    // Only non-null is checked. Each per-level array must hold at least Max.nLev entries, and Grp3
    // and Flk3 at least three.
    u_Check(S.NBon && S.NRdg && S.NRiv && S.NEdg && S.NpxBon && S.NpxRdg && S.NpxRiv &&
                S.NpxEdg && S.CvgLev && S.Grp3 && S.Flk3 && S.MxRR && S.MxEdg && S.MxCtr,
            "%s: statistics arrays not allocated\n", src);
}

void w_DescStats(FILE* f, descStats S) {
    const char* src = "w_DescStats";
    v_DescStatsW(S, src);
    w_DescTypSpcF(f, S.Max);
    w_DescTypSpcF(f, S.Men);
    w_DescTypSpcF(f, S.Mx2);
    w_DescTypSpcI(f, S.Num);
    w_DescTypSpcI(f, S.Num2);
    // n from Max sizes every per-level part that follows; the other four sets carry their own
    // counts.
    const int n = S.Max.nLev;
    w_FeatCoverage(f, S.CvgBon, (uint8_t)n);
    w_FeatCoverage(f, S.CvgShp, (uint8_t)n);
    // Arc and straight dominants alternate per level: arc 0, straight 0, arc 1, straight 1, and so
    // on.
    for (int l = 0; l < n; l++) {
        w_AttDom(f, S.DomArc[l]);
        w_AttDom(f, S.DomStr[l]);
    }
    w_I32(f, src, DESCSTATSIDF);
    // CvgLev and Grp3 are written as floats; Flk3, MxRR, MxEdg and MxCtr as single bytes per
    // entry.
    w_Raw(f, src, S.CvgLev, sizeof(float), (size_t)n);
    w_Raw(f, src, S.Grp3, sizeof(float), 3);
    w_Raw(f, src, S.Flk3, 1, 3);
    w_Raw(f, src, S.MxRR, 1, (size_t)n);
    w_Raw(f, src, S.MxEdg, 1, (size_t)n);
    w_Raw(f, src, S.MxCtr, 1, (size_t)n);
    int* A[8];
    intArrays(S, A);
    for (int* a : A) w_Raw(f, src, a, sizeof(int32_t), (size_t)n);
}

void r_DescStats(FILE* f, descStats* S) {
    const char* src = "r_DescStats";
    // Only these three arrays are checked, but the reads below fill all fourteen, so each must be
    // allocated.
    u_Check(S->NBon && S->CvgLev && S->MxCtr, "%s: statistics arrays not allocated\n", src);
    // Each set reader refuses a level count outside 1..10.
    r_DescTypSpcF(f, &S->Max);
    r_DescTypSpcF(f, &S->Men);
    r_DescTypSpcF(f, &S->Mx2);
    r_DescTypSpcI(f, &S->Num);
    r_DescTypSpcI(f, &S->Num2);
    const int n = S->Max.nLev;
    r_FeatCoverage(f, &S->CvgBon, (uint8_t)n);
    r_FeatCoverage(f, &S->CvgShp, (uint8_t)n);
    for (int l = 0; l < n; l++) {
        r_AttDom(f, &S->DomArc[l]);
        r_AttDom(f, &S->DomStr[l]);
    }
    r_DescIOidf(f, DESCSTATSIDF, "r_DescStats: 1st idf incorrect");
    r_Raw(f, src, S->CvgLev, sizeof(float), (size_t)n);
    r_Raw(f, src, S->Grp3, sizeof(float), 3);
    r_Raw(f, src, S->Flk3, 1, 3);
    r_Raw(f, src, S->MxRR, 1, (size_t)n);
    r_Raw(f, src, S->MxEdg, 1, (size_t)n);
    r_Raw(f, src, S->MxCtr, 1, (size_t)n);
    int* A[8];
    intArrays(*S, A);
    for (int* a : A) r_Raw(f, src, a, sizeof(int32_t), (size_t)n);
    // nLev is set last, from Max, once every part has been read.
    S->nLev = (uint8_t)n;
}

// ---------------------------------------------------------------- bookkeeping file

void si_DescUtsz(dimArchit A, gxyDESC G, imgZug, const char* path) {
    const char* src = "si_DescUtsz";
    const int n = A.Spc.nLev;
    if (bDISPsave > 0)
        printf("si_DescUtsz %s [nLev %d, %d %d]", path, n, A.Spc.szLev[0][0], A.Spc.szLev[0][1]);
    checkLevels(n, NLEVS, "image space", src);
    // The organisation is written for n levels, so the partition must be allocated for at least
    // that many.
    u_Check(n <= G.FLL.CVP.nAllLev, "%s: %d levels, the curve partition holds %d\n", src, n,
            G.FLL.CVP.nAllLev);
    // The head carries the descriptor count as the image descriptor file does:
    // the sum of the seven type totals.
    const spcDESCAbs& S = G.ABS;
    fhedDesc H;
    i_DescFileHeadFromArh(&H, A);
    H.typ = FTYP_DESCIMG;
    // The same seven-type sum the image descriptor writer stores, so the two heads agree on ntDsc.
    H.ntDsc = S.SKL.ntCnt + S.RSG.ntRsg + S.GST.ntArc + S.GST.ntStr + S.SHP.ntShp + S.BNDG.ntBnd +
              S.TTRG.ntTtg;

    std::string tmp;
    FILE* f = u_DescOpenTmpw(path, &tmp, "file not openable: %s\n", src);
    w_DescFileHead(f, H);
    w_CvpOgzSpc(f, G.FLL.CVP.Ogz, n);
    w_I32(f, src, DESCUIOUTLIDF);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("\n");
}

void li_DescUtsz(dimArchit* A, gxyDESC* G, imgZug*, const char* path) {
    const char* src = "li_DescUtsz";
    if (bDISPload > 0) printf("li_DescUtsz %s ", path);
    FILE* f = openRead(path, "file not openable: %s\n");
    fhedDesc H;
    r_DescFileHead(f, &H);
    i_DescFileHeadToArh(H, A);
    if (bDISPload > 1) printf("[nLev %d, %d %d]\n", A->nLev, A->Spc.szLev[0][0], A->Spc.szLev[0][1]);
    // The level count is checked against the partition's allocation before the
    // organisation reader takes it.
    const long at = ftell(f);
    const int n = r_I32(f, src);
    u_Check(n >= 1 && n <= G->FLL.CVP.nAllLev,
            "%s: %s holds %d levels, the curve partition is allocated for %d\n", src, path, n,
            G->FLL.CVP.nAllLev);
    // Seeking back lets r_CvpOgzSpc read the level count itself, as its writer stored it.
    u_Check(fseek(f, at, SEEK_SET) == 0, "%s: %s cannot be re-read\n", src, path);
    r_CvpOgzSpc(f, G->FLL.CVP.Ogz);
    u_Check(r_I32(f, src) == DESCUIOUTLIDF, "%s\n",
            "li_DescUtsz: idf incorrect. Not matching with si_DescUtsz?");
    fclose(f);
    if (bDISPload > 0) printf("\n");
}

// ---------------------------------------------------------------- attribute information

void st_DescAttInfo(gxyDESC G, const char* path) {
    const char* src = "st_DescAttInfo";
    if (bDISPsave >= 1) printf("st_DescAttInfo %s", path);
    std::string tmp;
    FILE* f = u_DescOpenTmpw(path, &tmp, "file not openable: %s\n", src);
    // Kept: the head says "Scors" while the labels are those of the fine set.
    u_Check(fprintf(f, "Scors %d\n", SFN_N) > 0, "%s: writing %s failed\n", src, path);
    // The labels come from the first level-0 shape record, so that record must exist even when the
    // image has no shapes.
    w_AttLab(f, &G.ABS.SHP.AShp[0].Sfine.lab[0][0], SFN_N);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave >= 1) printf("\n");
}

// ---------------------------------------------------------------- saliency file

void si_DescSal(descStats S, salcZUSG Z, const char* path) {
    const char* src = "si_DescSal";
    if (bDISPsave > 0) printf("si_DescSal  %s", path);
    // Both checks come before the target's folder is touched, so a refusal leaves no temporary
    // file.
    u_Check(Z.bAll, "%s: saliency not allocated: %s\n", src, path);
    v_DescStatsW(S, src);
    std::string tmp;
    FILE* f = u_DescOpenTmpw(path, &tmp, "file not openable\n", src);
    w_OtxMAPsts(f, Z.Sts);
    wb_BlobOut(f, Z.BlobImg);
    wb_ShpOut(f, Z.Shp);
    w_PixvRCf(f, Z.Dens.SalImg);
    // The same marker value also appears inside the statistics record; here it separates the maps
    // from the ensembles.
    w_I32(f, src, DESCSTATSIDF);
    w_BbxEns(f, Z.Ens);
    w_DescStats(f, S);
    // The closing marker is an int16, not an int32, and li_DescSal reads it back with r_I16.
    w_I16(f, src, DESCSALIDF);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf(".\n");
}

void li_DescSal(descStats* S, salcZUSG* Z, const char* path) {
    const char* src = "li_DescSal";
    if (bDISPload > 0) printf("li_DescSal %s...", path);
    u_Check(Z->bAll, "%s: saliency not allocated: %s\n", src, path);
    FILE* f = fopen_in(path, "rb");
    if (!f) {
        printf("li_DescSal: file %s not openable\n", path);
        // The extra line tells an existing but unopenable file from a missing one.
        if (v_FileExists(path)) printf("but it exists.\n");
        u_Stop("%s", "");
    }
    r_OtxMAPsts(f, &Z->Sts);
    rb_BlobOut(f, &Z->BlobImg);
    rb_ShpOut(f, &Z->Shp);
    r_PixvRCf(f, &Z->Dens.SalImg);
    r_DescIOidf(f, DESCSTATSIDF, "li_DescSalc: 2nd idf incorrect");
    r_BbxEns(f, &Z->Ens);
    r_DescStats(f, S);
    u_Check(r_I16(f, src) == DESCSALIDF, "%s\n", "li_DescSal: final idf incorrect");
    fclose(f);
    if (bDISPload > 0) printf("\n");
}

// ---------------------------------------------------------------- keypoint file

void si_DescKpts(dimArchit A, spcDESCAbs D, wkbFeat, const char* path) {
    const char* src = "si_DescKpts";
    const int n = A.Spc.nLev;
    if (bDISPsave > 0)
        printf("si_DescKpts %s [nLev %d, %d %d]", path, n, A.Spc.szLev[0][0], A.Spc.szLev[0][1]);
    checkLevels(n, NLEVS, "image space", src);
    u_Check(n <= D.SKL.nAllLev, "%s: %d levels, the skeleton contours hold %d\n", src, n,
            D.SKL.nAllLev);
    // The skeleton extraction keeps its contour count in nCnt only; the view
    // takes it as the point count (D is this function's copy, the point
    // columns stay shared).
    for (int l = 0; l < n; l++) {
        attCnt& C = D.SKL.ACnt[l];
        // nCnt must fit the point capacity before it becomes the point count below.
        u_Check(C.nCnt >= 0 && C.nCnt <= C.Pts.nAll,
                "%s: level %d holds %d skeleton contours, its points %d\n", src, l, C.nCnt,
                C.Pts.nAll);
        C.Pts.nPts = C.nCnt;
    }
    spcDescPtsF P;
    // Gathers the n levels of skeleton points into one point space P, whose level count is then
    // set to n.
    z_CntPtsToSpace(&D.SKL, n, &P);
    P.nLev = (uint8_t)n;

    std::string tmp;
    FILE* f = u_DescOpenTmpw(path, &tmp, "file not openable: %s\n", src);
    // The file holds the int32 level count, the points tagged with DESCKPTSTYP, then the int32
    // marker.
    w_I32(f, src, n);
    w_SpcDescPtsF(f, P, DESCKPTSTYP);
    w_I32(f, src, DESCUIOUTLIDF);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("\n");
}
