/*
 * Extracts the descriptors of a focus box from a whole-image descriptor space, and writes and
 * reads focus descriptor files. FOCVEC1abs runs the per-type selection and extraction in a fixed
 * order over one shared index list and records the list's total after each type. In a focus file
 * the focus head (w_FocHead/r_FocHead) follows the descriptor file head. s_FocDesc checks every
 * member level by level, then writes the file head, the focus head, the five sections and two
 * trailer idfs through a temporary file. l_FocVecToAbs reads them back in that order into an
 * abstract space and recounts its totals.
 */
#include "F_SEARCH/Proc/PELKTR.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/CntKount.h"
#include "A_CONT/Util/CntIO.h"
#include "B_CURVE/Arc/Util/ArcIO.h"
#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "B_CURVE/Straighter/Util/StrIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Abst/Util/ShpUtil.h"
#include "D_SHAPE/RadSig/Util/RsgIO.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/Proc/DescTypes.h"

// ---------------------------------------------------------------- drivers

namespace {

// The head check of the descriptor files accepts sides up to DESCHEAD_SZMAX,
// so the drivers do too: no focus is refused that the files can carry.
void CheckFocusSize(focLoc L, const char* text) {
    // Example: zero rows, or more rows than DESCHEAD_SZMAX, stop the run.
    u_Assert(L.szIorig[0] > 0 && L.szIorig[0] <= DESCHEAD_SZMAX, text);
}

}  // namespace

void FOCVEC1abs(focLoc L, const spcDESCAbs& S, focIxd* X, focDESC* D) {
    if (bDISP > 0) DispSec("FOCVEC1abs");
    if (bDISP > 2) DispImgSz(L.szIorig);
    CheckFocusSize(L, "FOCVEC1abs: focus size not reasonable");
    // The ktTyp slots take X->ixs.ntEnt right after each type's call, in the fixed order
    // skeletons, signatures, arcs, straights, shapes.
    FOCSklVec(L, S.SKL, &X->ixs, &D->SKL);
    D->ktTyp.V[4] = X->ixs.ntEnt;
    FOCRsgVec(L, S.RSG, &X->ixs, &D->RSG);
    D->ktTyp.V[5] = X->ixs.ntEnt;
    // Arcs and straights both go into D->GST, filling its arc and straight levels respectively.
    FOCArcVec(L, S.GST, &X->ixs, &D->GST);
    D->ktTyp.V[6] = X->ixs.ntEnt;
    FOCStrVec(L, S.GST, &X->ixs, &D->GST);
    D->ktTyp.V[7] = X->ixs.ntEnt;
    FOCShpVec(L, S.SHP, &X->ixs, &D->SHP);
    D->ktTyp.V[10] = X->ixs.ntEnt;
    // The total is summed from the targets' own totals, not from ktTyp.
    D->ntDsc = D->SKL.ntCnt + D->RSG.ntRsg + D->GST.ntArc + D->GST.ntStr + D->SHP.ntShp;
    if (D->ntDsc == 0) printf("FOCVEC1abs: # of desc = 0! for %d levs\n", L.nLevFoc);
}

void FOCVEC1fll(focLoc L, const spcDESCFll&, focIxd*, focDESC* D) {
    if (bDISP > 0) DispSec("FOCVEC1fll");
    if (bDISP > 2) DispImgSz(L.szIorig);
    CheckFocusSize(L, "FOCVEC1fll: focus size not reasonable");
    D->ntDsc = D->SKL.ntCnt + D->RSG.ntRsg + D->GST.ntArc + D->GST.ntStr + D->SHP.ntShp;
    if (D->ntDsc == 0) printf("FOCVEC1fll: # of desc = 0! for %d levs\n", L.nLevFoc);
}

// ---------------------------------------------------------------- focus head

void w_FocHead(FILE* f, focLoc L) {
    const char* src = "w_FocHead";
    // Layout: three int32, the type byte, four float32, then two int32, 37 bytes in all; r_FocHead
    // reads them in the same order.
    w_I32(f, src, L.nLevFoc);
    w_I32(f, src, L.h);
    w_I32(f, src, L.w);
    w_U8(f, src, FTYP_DESCFOC);
    w_F32(f, src, L.hRel);
    w_F32(f, src, L.wRel);
    w_F32(f, src, L.cenV);
    w_F32(f, src, L.cenH);
    w_I32(f, src, L.szIorig[0]);
    w_I32(f, src, L.szIorig[1]);
}

void r_FocHead(FILE* f, focLoc* L) {
    const char* src = "r_FocHead";
    L->nLevFoc = r_I32(f, src);
    L->h = r_I32(f, src);
    L->w = r_I32(f, src);
    uint8_t typ = r_U8(f, src);
    // The type byte is checked before the floats are read, so a file of another kind stops with
    // only the three leading ints shown.
    if (typ != FTYP_DESCFOC)
        u_Stop("r_FocHead: file idf is %d, should be %d. Old file version?[nLev %d, h=%d w=%d]\n",
               typ, FTYP_DESCFOC, L->nLevFoc, L->h, L->w);
    L->hRel = r_F32(f, src);
    L->wRel = r_F32(f, src);
    L->cenV = r_F32(f, src);
    L->cenH = r_F32(f, src);
    L->szIorig[0] = r_I32(f, src);
    L->szIorig[1] = r_I32(f, src);
}

// ---------------------------------------------------------------- focus descriptor file

namespace {

// One member of the focus set over levels 0 .. n-1: each level's count within
// its capacity, equal to the level head and to the position count, so that the
// section writers accept it and the readers read it back. Checked before the
// target is touched.
template <class Rec, class Count>
void CheckFocMember(const char* name, int n, int nAllLev, const int* head, const Rec* rec,
                    Count count) {
    // Example: nCnt 4, Ncnt[l] 4, Pos.nPos 4 and nAll 10 pass, while Ncnt[l] 5 stops.
    u_Check(n <= nAllLev, "s_FocDesc: %s levels allocated %d, nLevFoc %d\n", name, nAllLev, n);
    for (int l = 0; l < n; l++) {
        int c = count(rec[l]);
        u_Check(c >= 0 && c <= rec[l].nAll && head[l] == c && rec[l].Pos.nPos == c,
                "s_FocDesc: %s level %d: count %d, level head %d, positions %d, capacity %d\n",
                name, l, c, head[l], rec[l].Pos.nPos, rec[l].nAll);
    }
}

}  // namespace

void s_FocDesc(focLoc L, const focDESC& D, uint8_t spcTyp, const char* path) {
    const char* src = "s_FocDesc";
    const int n = L.nLevFoc;
    if (bDISPsave > 0) printf("s_FocDesc [nLev %d, %3d x %3d] ", n, L.h, L.w);
    // This check and the member checks below all run before any file is created.
    u_Check(n >= 1 && n <= NLEVS, "s_FocDesc: nLevFoc %d outside 1..%d\n", n, NLEVS);
    CheckFocMember("skeleton-contour", n, D.SKL.nAllLev, D.SKL.Ncnt, D.SKL.ACnt,
                   [](const attCnt& r) { return r.nCnt; });
    CheckFocMember("radial-signature", n, D.RSG.nAllLev, D.RSG.Nrsg, D.RSG.ARsg,
                   [](const attRsg& r) { return r.nRsg; });
    CheckFocMember("arc", n, D.GST.nAllLev, D.GST.nArc, D.GST.AArc,
                   [](const attArc& r) { return r.ntArc; });
    CheckFocMember("straight", n, D.GST.nAllLev, D.GST.nStr, D.GST.AStr,
                   [](const attStr& r) { return r.ntStr; });
    CheckFocMember("shape", n, D.SHP.nAllLev, D.SHP.Nshp, D.SHP.AShp,
                   [](const attShp& r) { return r.nShp; });

    // The target's folder must take the temporary file that replaces the
    // target once complete.
    std::string dir(path);
    // Examples: 'a/b/x.dsf' gives 'a/b', 'x.dsf' gives '.', '/x.dsf' gives '/'.
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable: %s\n", path);

    fhedDesc H;
    i_DescFileHeadMin(&H, n, L.h, L.w, FTYP_DESCFOC);
    H.ntDsc = D.ntDsc;
    H.depth = 3;
    H.spcTyp = spcTyp;

    // The sections are written from copies whose level count is the focus's.
    spcCNT skl = D.SKL;
    spcRSG rsg = D.RSG;
    spcSHP shp = D.SHP;
    skl.nLev = rsg.nLev = shp.nLev = n;

    std::string tmp;
    // Sections are written in the order l_FocVecToAbs reads them, and the target is replaced only
    // by u_CommitTmp.
    FILE* f = fopen_tmpw(path, &tmp, src);
    w_DescFileHead(f, H);
    w_FocHead(f, L);
    if (bDISPsave > 1) printf("vectors: ");
    w_CntSpc(f, skl);
    if (bDISPsave > 1) printf("skl,");
    w_RsgSpc(f, rsg);
    if (bDISPsave > 1) printf("rsg,");
    w_ArcSpc(f, D.GST.AArc, n);
    if (bDISPsave > 1) printf("arc,");
    w_StrSpc(f, D.GST.AStr, n);
    if (bDISPsave > 1) printf("str,");
    w_ShpSpc(f, shp);
    if (bDISPsave > 1) printf("shp.");
    // The reader checks the first trailer idf right after the sections and the second one last.
    w_DescIOidf(f, FOCIOIDFspc);
    w_DescIOidf(f, FOCIOIDFtot);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 1) DispFocNcrasLev0(D, path);
}

void l_FocVecToAbs(dimArchit* A, focLoc* L, spcDESCAbs* S, const char* path) {
    if (bDISPload > 0) printf("l_FocVecToAbs ");
    // -1 marks the space as not loaded, and the early return below leaves it that way.
    S->ntDsc = -1;
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable: %s\n", path);
    fhedDesc H;
    r_DescFileHead(f, &H, path);
    // Checked before the focus head is read: in any other file those bytes
    // are something else, and a message about them would not say which file.
    if (H.typ != FTYP_DESCFOC)
        u_Stop("l_FocVecToAbs: %s is not a focus descriptor file (typ=%d)\n", path, H.typ);
    r_FocHead(f, L);
    const std::string who = std::string("l_FocVecToAbs ") + path;
    v_DescHeadUsual(H, who.c_str());
    // Every level count of the file must be the head's, or levels of an
    // earlier load left in a reused space would be counted as this file's.
    u_Check(L->nLevFoc == H.nLev, "l_FocVecToAbs: %s: nLevFoc %d differs from the head's nLev %d\n",
            path, L->nLevFoc, H.nLev);
    if (bDISPload > 0) printf("[nLev %d, %3d %3d] ", H.nLev, H.szV, H.szH);
    // A file deeper than the space is skipped with a message rather than stopping the run, and the
    // file is closed.
    if (H.nLev > S->nLev) {
        printf("nLevFocLoaded %d > nLevAllocatedAbs %d. NOT loaded.\n", H.nLev, S->nLev);
        fclose(f);
        return;
    }
    const int nLev = H.nLev;
    // Each section's level count must equal the head's: it is read from the space after r_CntSpc,
    // r_RsgSpc and r_ShpSpc, and from the return value of the arc and straight readers.
    auto checkLev = [&](int got, const char* name) {
        u_Check(got == nLev, "l_FocVecToAbs: %s: %s section holds %d levels, the head %d\n", path,
                name, got, nLev);
    };
    r_CntSpc(f, &S->SKL);
    checkLev(S->SKL.nLev, "skeleton-contour");
    r_RsgSpc(f, &S->RSG);
    checkLev(S->RSG.nLev, "radial-signature");
    checkLev(r_ArcSpc(f, S->GST.AArc), "arc");
    checkLev(r_StrSpc(f, S->GST.AStr), "straight");
    r_ShpSpc(f, &S->SHP);
    checkLev(S->SHP.nLev, "shape");
    int idf = r_I32(f, "l_FocVecToAbs");
    if (idf != FOCIOIDFspc)
        u_Stop("l_FocVecToAbs: spaces not read. idf=%d. should be %d", idf, FOCIOIDFspc);
    idf = r_I32(f, "l_FocVecToAbs");
    if (idf != FOCIOIDFtot) u_Stop("li_FocDescToAbs: idf total incorrect. Not matching with si_FocDesc?");
    fclose(f);

    i_DescFileHeadToArh(H, A);
    // The arc and straight readers only return their level counts, so GST's level count is set
    // here.
    S->GST.nLev = nLev;
    // The totals are recounted over the nLev levels just read, so deeper levels left from an
    // earlier load are not counted.
    S->SKL.ntCnt = u_CntKtLev(S->SKL.ACnt, nLev, S->SKL.Ncnt);
    S->RSG.ntRsg = u_RsgKtLev(S->RSG.ARsg, nLev, S->RSG.Nrsg);
    S->GST.ntArc = u_ArcKtLev(S->GST.AArc, nLev, S->GST.nArc);
    S->GST.ntStr = u_StrKtLev(S->GST.AStr, nLev, S->GST.nStr);
    S->SHP.ntShp = u_ShpKtLev(S->SHP.AShp, nLev, S->SHP.Nshp);
    S->ntDsc = S->SKL.ntCnt + S->RSG.ntRsg + S->GST.ntArc + S->GST.ntStr + S->SHP.ntShp;
    if (bDISPload > 0) {
        DispNdscLev0(*S, "");
        DispNcrasAbs(*S, nLev, path);
    }
}

void l_FocHead(fhedDesc* H, focLoc* L, const char* path) {
    if (bDISPload > 2) printf("l_FocHead %s...\n", path);
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable: %s\n", path);
    r_DescFileHead(f, H, path);
    r_FocHead(f, L);
    if (H->typ != FTYP_DESCFOC) u_FocFileAbort(*H);  // the file still open: the stop names it
    fclose(f);
    if (bDISPload > 2) printf("\n");
}

void u_FocFileAbort(fhedDesc H) {
    u_Stop("Not a focus (.dsf) file: type is %d [nLev %d, h=%d w=%d]\n", H.typ, H.nLev, H.szV, H.szH);
}
