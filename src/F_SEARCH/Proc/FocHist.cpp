/*
 * Counts the descriptors of each type that lie inside a focus box into flat histograms, and saves
 * and loads those histograms. Each FOC*Hst driver first checks that the bin-index space matches
 * the source level by level. It then selects the items in the box into the shared index lists X
 * and hands X to its f_Foc*Hst, which sets up the histogram attributes and accumulates the
 * selected bins of levels 0..nLevFoc-1. FOCHST1abs and FOCHST1rre run several drivers over the
 * same X, so each type is counted before the next selection overwrites the lists. The file writers
 * either commit a temporary file or append entries to an array file.
 */
#include "F_SEARCH/Proc/FocHist.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/UtilIO/DescHistIO.h"
#include "F_SEARCH/Proc/DescTypes.h"
#include "F_SEARCH/Proc/FocusIx.h"
#include "F_SEARCH/Proc/PELKTR.h"

namespace {

// The focus levels must lie within the bin space, and every level's bin
// count must equal its source's, else the selected indices address other items.
template <class SrcN, class BinN>
void CheckBinLevels(focLoc L, int nLevBin, int nLevSrc, const SrcN& srcCount, const BinN& binCount,
                    const char* who) {
    // The lambdas read the item count of level l from each space, so one template serves every
    // descriptor type; with nLevFoc 3, four bin levels and three source levels the range check
    // passes and levels 0 to 2 are compared.
    u_Check(L.nLevFoc >= 1 && L.nLevFoc <= nLevBin && L.nLevFoc <= nLevSrc,
            "%s: nLevFoc %d, bin levels %d, source levels %d\n", who, L.nLevFoc, nLevBin, nLevSrc);
    for (int l = 0; l < L.nLevFoc; l++)
        u_Check(srcCount(l) == binCount(l), "%s: level %d holds %d items, its bins %d\n", who, l,
                srcCount(l), binCount(l));
}

void CheckLevX(focLoc L, const ixsSpc& X, const char* who) {
    // The index lists are read for levels 0..nLevFoc-1, so nLevFoc must not exceed the levels they
    // were allocated for.
    u_Check(L.nLevFoc >= 1 && L.nLevFoc <= NLEVS && L.nLevFoc <= X.nAllLev,
            "%s: nLevFoc %d outside the index levels %d\n", who, L.nLevFoc, X.nAllLev);
}

}  // namespace

// ---------------------------------------------------------------- per type

void f_FocSklHst(const abnCNTSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltCNT* H) {
    CheckLevX(L, X, "f_FocSklHst");
    // Both histograms get their attributes from N's type settings before the loop accumulates into
    // them.
    i_CntHuniAtt(N.Dtyp.CntUni, &H->Huni);
    i_CntHbivAtt(N.Dtyp.CntBiv, &H->Hbiv);
    // nDsc ends as the sum of the selected entries over the focus levels; level counts 3, 0 and 5
    // give 8.
    H->nDsc = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        // Only the bin entries at the indices in X are accumulated, which is why each bin level
        // must list the same items in the same order as its source level.
        f_CntBinAcm1DSel(B.U[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Huni);
        f_CntBinAcm2DSel(B.B[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Hbiv);
        H->nDsc += X.aIx[l].nEnt;
    }
}

void FOCSklHst(focLoc L, const spcCNT& S, const abnCNTSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltCNT* H) {
    if (bDISP > 3) printf("FOCSklHst");
    // Checked before the selection, so a mismatch stops before X is overwritten.
    CheckBinLevels(L, B.nLev, S.nLev, [&](int l) { return S.ACnt[l].nCnt; },
                   [&](int l) { return B.U[l].n; }, "FOCSklHst");
    f_FocSklIxPos(S, L, X);
    f_FocSklHst(B, N, L, *X, H);
}

void f_FocRsgHst(const abnRSGSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltRSG* H) {
    CheckLevX(L, X, "f_FocRsgHst");
    if (bDISP > 4) printf("f_FocRsgHst ");
    i_RsgHistAtt(N.Dtyp.RsgUni, &H->Huni);
    i_RsgHbivAtt(N.Dtyp.RsgBiv, &H->Hbiv);
    H->nDsc = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        f_RsgBinAcm1DSel(B.U[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Huni, 0);
        f_RsgBinAcm2DSel(B.B[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Hbiv, 0);
        H->nDsc += X.aIx[l].nEnt;
    }
    if (bDISP > 4) printf("\n");
}

void FOCRsgHst(focLoc L, const spcRSG& S, const abnRSGSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltRSG* H) {
    if (bDISP > 3) printf("FOCRsgHst ");
    CheckBinLevels(L, B.nLev, S.nLev, [&](int l) { return S.ARsg[l].nRsg; },
                   [&](int l) { return B.U[l].n; }, "FOCRsgHst");
    f_FocRsgIxPos(S, L, X);
    f_FocRsgHst(B, N, L, *X, H);
    if (bDISP > 3) printf("\n");
}

void f_FocArcHst(const abnARCSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltARC* H) {
    CheckLevX(L, X, "f_FocArcHst");
    i_ArcHuniAtt(N.Dtyp.ArcUni, &H->Huni);
    i_ArcHbivAtt(N.Dtyp.ArcBiv, &H->Hbiv);
    H->nDsc = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        // Unlike the other types, the univariate arc accumulation also takes N's univariate arc
        // setting.
        hsb_ArcUniSel(B.U[l], X.aIx[l].Ix, X.aIx[l].nEnt, N.Dtyp.ArcUni, &H->Huni);
        hsb_ArcBivSel(B.B[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Hbiv);
        H->nDsc += X.aIx[l].nEnt;
    }
}

void FOCArcHst(focLoc L, const spcCVP& S, const abnARCSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltARC* H) {
    CheckBinLevels(L, B.nLev, S.nLev, [&](int l) { return S.AArc[l].ntArc; },
                   [&](int l) { return B.U[l].n; }, "FOCArcHst");
    f_FocArcIxPos(S, L, X);
    f_FocArcHst(B, N, L, *X, H);
}

void f_FocStrHst(const abnSTRSpc& B, const bnumDESC& N, focLoc L, const ixsSpc& X, hfltSTR* H) {
    CheckLevX(L, X, "f_FocStrHst");
    i_StrHuniAtt(N.Dtyp.StrUni, &H->Huni);
    i_StrHbivAtt(N.Dtyp.StrBiv, &H->Hbiv);
    H->nDsc = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        hsb_StrUniSel(B.U[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Huni);
        hsb_StrBivSel(B.B[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Hbiv);
        H->nDsc += X.aIx[l].nEnt;
    }
}

void FOCStrHst(focLoc L, const spcCVP& S, const abnSTRSpc& B, const bnumDESC& N, ixsSpc* X,
               hfltSTR* H) {
    CheckBinLevels(L, B.nLev, S.nLev, [&](int l) { return S.AStr[l].ntStr; },
                   [&](int l) { return B.U[l].n; }, "FOCStrHst");
    f_FocStrIxPos(S, L, X);
    f_FocStrHst(B, N, L, *X, H);
}

void f_FocShpHst(const abnSHPPyr& B, const bnumDESC&, focLoc L, const ixsSpc& X, hfltSHP* H) {
    CheckLevX(L, X, "f_FocShpHst");
    // Shapes get only a univariate histogram, and its attributes take nothing from N.
    i_ShpHuniAtt(&H->Huni);
    H->nDsc = 0;
    for (int l = 0; l < L.nLevFoc; l++) {
        hsb_ShpUniSel(B.U[l], X.aIx[l].Ix, X.aIx[l].nEnt, &H->Huni);
        H->nDsc += X.aIx[l].nEnt;
    }
}

void FOCShpHst(focLoc L, const spcSHP& S, const abnSHPPyr& B, const bnumDESC& N, ixsSpc* X,
               hfltSHP* H) {
    if (bDISP > 3) printf("FOCShpHst");
    CheckBinLevels(L, B.nLev, S.nLev, [&](int l) { return S.AShp[l].nShp; },
                   [&](int l) { return B.U[l].n; }, "FOCShpHst");
    // z_ShpSpcPos takes a mutable space, so it gets a copy and S stays as given; the position view
    // then feeds the generic selection f_FocIxFromPos.
    spcSHP s = S;
    posPyr P;
    z_ShpSpcPos(&s, &P);
    f_FocIxFromPos(P, L, X);
    f_FocShpHst(B, N, L, *X, H);
}

// ---------------------------------------------------------------- drivers

void FOCHST1abs(focLoc L, const spcDESCAbs& S, const spcDESCBin& B, const bnumDESC& N, focIxd* X,
                hfltDESC* H) {
    // All four drivers share X->ixs and each overwrites the index lists, so afterwards X holds
    // only the straights' selection; arcs and straights are both taken from S.GST.
    FOCSklHst(L, S.SKL, B.CNT[DCS_Skl], N, &X->ixs, &H->CNT[DCS_Skl]);
    FOCRsgHst(L, S.RSG, B.RSG, N, &X->ixs, &H->RSG);
    FOCArcHst(L, S.GST, B.ARC, N, &X->ixs, &H->ARC);
    FOCStrHst(L, S.GST, B.STR, N, &X->ixs, &H->STR);
    // The total is summed from the per-type counts just set; zero only prints a note and the
    // record is still stored.
    const int n = H->CNT[DCS_Skl].nDsc + H->RSG.nDsc + H->ARC.nDsc + H->STR.nDsc;
    if (n == 0) printf("FOCHST1abs: # of desc = %d for %d levs\n", n, L.nLevFoc);
    if (n < 0) u_Stop("FOCHST1abs: ntDsc=%d. unmoeglich\n", n);
    if (bDISP > 1) DispNcrasHflt(*H, "FOCHST1abs");
    H->ntDsc = n;
}

void FOCHST1rre(focLoc L, const spcRRE& R, const spcDESCBin& B, const bnumDESC& N, focIxd* X,
                hfltDESC* H) {
    // Each slot must be allocated before its FOCSklHst writes into it.
    u_Assert(H->CNT[DCS_Rdg].bAll > 0, "FOCHST1rre: hist not allocated");
    // The river and edge slots are filled as well.
    u_Assert(H->CNT[DCS_Riv].bAll > 0 && H->CNT[DCS_Edg].bAll > 0,
             "FOCHST1rre: hist not allocated");
    // The three contour kinds share one driver, each with its own bin-index set and slot, all over
    // the same index lists.
    FOCSklHst(L, R.Rdg, B.CNT[DCS_Rdg], N, &X->ixs, &H->CNT[DCS_Rdg]);
    FOCSklHst(L, R.Riv, B.CNT[DCS_Riv], N, &X->ixs, &H->CNT[DCS_Riv]);
    FOCSklHst(L, R.Edg, B.CNT[DCS_Edg], N, &X->ixs, &H->CNT[DCS_Edg]);
    const int n = H->CNT[DCS_Rdg].nDsc + H->CNT[DCS_Riv].nDsc + H->CNT[DCS_Edg].nDsc;
    if (n == 0) printf("FOCHST1rre: # of desc = %d for %d levs\n", n, L.nLevFoc);
    if (n < 0) u_Stop("FOCHST1rre: ntDsc=%d. unmoeglich\n", n);
    if (bDISP > 1) DispNcrasHflt(*H, "FOCHST1rre");
    H->ntDsc = n;
}

// ---------------------------------------------------------------- files

namespace {

bool FolderWritable(const char* path) {
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    // Examples: 'a/b/x.hst' gives 'a/b', 'x.hst' gives '.', '/x.hst' gives '/'.
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    // The folder rather than the file is tested, because the data goes first to a temporary file
    // in that folder.
    return access(dir.c_str(), W_OK) == 0;
}

// The flat lengths of contours, radial signatures (with the loft bins), arcs
// and straights.
int EntryLength(const bnumDESC& N) {
    const bnumDflt& F = N.Flt;
    // This sum is written once at the head of an array file as the length of every entry.
    return F.uni.cnt + F.uni.rsg + F.uni.arc + F.uni.str + F.biv.cnt + F.biv.rsg + F.biv.arc +
           F.biv.str;
}

}  // namespace

void s_FocHist(const bnumDESC& N, const hfltDESC& H, focLoc L, const char* path) {
    const char* src = "s_FocHist";
    if (bDISPsave > 0) printf("s_FocHist %s [nLev %d, %d %d]", path, L.nLevFoc, L.h, L.w);
    u_Check(H.bAll, "s_FocHist: histograms not allocated: %s\n", path);
    if (!FolderWritable(path)) u_Stop("file not openable: %s\n", path);
    std::string tmp;
    // The focus head, the flat set and the trailer idf are written in the order l_FocHist reads
    // them; the target is replaced only at u_CommitTmp.
    FILE* f = fopen_tmpw(path, &tmp, src);
    w_FocHead(f, L);
    w_DescHflt(f, H, N.Dtyp);
    w_I32(f, src, FOCIOIDFhst);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("\n");
}

void l_FocHist(bnumDESC* N, hfltDESC* H, focLoc* L, const char* path) {
    const char* src = "l_FocHist";
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable: %s\n", path);
    u_Check(H->bAll, "l_FocHist: histograms not allocated: %s\n", path);
    // Read in the same order as s_FocHist writes: focus head, flat set, trailer.
    r_FocHead(f, L);
    if (bDISPload > 0) printf("l_FocHist %s [nLev %d, %d %d]", path, L->nLevFoc, L->h, L->w);
    r_DescHflt(f, H, &N->Dtyp);
    const int t = r_I32(f, src);
    // A trailer other than FOCIOIDFhst stops the load, and the message names the head just read.
    if (t != FOCIOIDFhst)
        u_Stop("l_FocHist %s\n\t trailer idf is %d, should be %d\n\t Header is [nLev %d, %d %d]\n",
               path, t, FOCIOIDFhst, L->nLevFoc, L->h, L->w);
    fclose(f);
    if (bDISPload > 0) printf("\n");
}

void s_FocHistArr(const bnumDESC& N, const hfltDESC& H, focLoc L, dimFocHist D, const char* path) {
    const char* src = "s_FocHistArr";
    if (bDISPsave > 0) {
        if (D.iFoc == 0)
            printf("s_FocHistArr %s [%d %d]. %d to be written\n", path, L.szIorig[0], L.szIorig[1],
                   D.nFoc);
        printf("[nLev %d, %d %d]", L.nLevFoc, L.h, L.w);
    }
    // Checked before the file is opened, so a bad index neither truncates nor extends the file.
    u_Check(D.iFoc >= 0 && D.iFoc < D.nFoc, "s_FocHistArr: entry %d outside 0..%d: %s\n", D.iFoc,
            D.nFoc - 1, path);
    u_Check(H.bAll, "s_FocHistArr: histograms not allocated: %s\n", path);
    const int len = EntryLength(N);
    // Entry 0 truncates the file and writes the two-int head, while later entries append, so entry
    // 0 must be written first for the head to lead the file.
    FILE* f = fopen(path, D.iFoc == 0 ? "wb" : "ab");
    if (!f) u_Stop("file not openable: %s\n", path);
    if (D.iFoc == 0) {
        w_I32(f, src, D.nFoc);
        w_I32(f, src, len);
    }
    // Unlike s_FocHist, entries carry no focus head and no trailer.
    w_DescHflt(f, H, N.Dtyp);
    fclose_chk(f, src);
    if (bDISPsave > 0) printf("\n");
}
