/*
 * Writes and reads three binary formats: the image histogram file, the flat set of a focus box
 * embedded in other files, and the bin file. Each writer checks its input first, then writes into
 * a temporary file beside the target and hands it to u_CommitTmp, so a refused write leaves the
 * target as it was. Each reader repeats its writer's section order call for call. Markers between
 * groups let a reader stop with a message naming the group after which the stream went out of
 * step. A change to the order on one side must be made on the other as well.
 */
#include "E_DESC/UtilIO/DescHistIO.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Bin/CntBin.h"
#include "B_CURVE/Arc/Util/ArcIObin.h"
#include "B_CURVE/Straighter/Bin/StrBin.h"
#include "C_CONT/BndlGlb/Util/BndgIO.h"
#include "D_SHAPE/RadSig/Hist/RsgLoft.h"
#include "D_SHAPE/RadSig/Util/RsgIObin.h"

namespace {

// The target's folder must take the temporary file that replaces the target.
FILE* OpenTmp(const char* path, std::string* tmp, const char* src) {
    // Takes the folder part of path: "d/x" gives "d", "/x" gives "/" and a bare "x" gives ".", the
    // working folder. Write permission there is checked before any temporary file is created.
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable: %s\n", path);
    return fopen_tmpw(path, tmp, src);
}

// msg is a format with one %s that receives path; the stop is reached only when fopen_in returns
// null.
FILE* OpenRead(const char* path, const char* msg) {
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop(msg, path);
    return f;
}

void Marker(FILE* f, const char* text) {
    // Reads one int32 and asserts it equals HISTIOIDF; text names the group just read, so a stop
    // shows where the stream went out of step.
    int v = r_I32(f, "li_DescHist");
    u_Assert(v == HISTIOIDF, text);
}

}  // namespace

// ---------------------------------------------------------------- histogram file

void si_DescHist(dimImgSpc Dim, bnumDESC N, const hvllDESC& H, const char* path) {
    const char* src = "si_DescHist";
    if (bDISPsave > 0)
        printf("si_DescHist %s [nLev %d, %d %d]", path, Dim.nLev, Dim.szLev[0][0], Dim.szLev[0][1]);
    // Both checks come before OpenTmp, so a refused set leaves no temporary file behind.
    u_Check(H.bAll, "si_DescHist: histograms not allocated: %s\n", path);
    u_Check(Dim.nLev >= 1 && Dim.nLev <= NLEVS, "si_DescHist: nLev %d outside 1..%d\n", Dim.nLev,
            NLEVS);
    std::string tmp;
    FILE* f = OpenTmp(path, &tmp, src);
    // The head keeps only the total bin count, the level-0 size, the level count and the spatial
    // grid. The per-type bin numbers in N.Dtyp are not stored, so the reader must be given the
    // same ones.
    fhedHist h;
    h.ntBin = N.tot;
    h.szV = Dim.szLev[0][0];
    h.szH = Dim.szLev[0][1];
    h.iRsv = -1;
    // nLev and the grid sides are narrowed to one byte, so only values 0..255 round-trip; nLev is
    // held to 1..NLEVS above.
    h.nLev = (uint8_t)Dim.nLev;
    h.typ = FTYP_HISTIMG;
    h.spatV = (uint8_t)N.Spa.spatV;
    h.spatH = (uint8_t)N.Spa.spatH;
    w_DescHistHead(f, h);
    const bnumDTYP& T = N.Dtyp;
    // One univariate contour histogram per contour type, all with the same bin numbers T.CntUni;
    // no marker follows the contours, only the radial signatures.
    for (int k = 0; k < DCS_N; k++) w_CntHist(H.CNT[k].Huni, T.CntUni, f);
    w_RsgHist(H.RSG.Huni, T.RsgUni, f);
    w_I32(f, src, HISTIOIDF);
    w_ArcHuni(H.ARC.Huni, T.ArcUni, f);
    w_I32(f, src, HISTIOIDF);
    w_StrHuni(H.STR.Huni, T.StrUni, f);
    w_I32(f, src, HISTIOIDF);
    // Shapes, pairs, bundles and the loft histogram follow each other without markers; one marker
    // closes the whole group.
    w_ShpHuni(H.SHP.Huni, f);
    w_PaarHuni(H.PAAR.Huni, f);
    w_BndgHuni(H.BNDG.Huni, f);
    w_LoftHist(H.Loft, NBINLOFT, f);
    w_I32(f, src, HISTIOIDF);
    for (int k = 0; k < DCS_N; k++) w_CntHimd(H.CNT[k].Hbiv, T.CntBiv, f);
    w_RsgHimd(H.RSG.Hbiv, T.RsgBiv, f);
    w_ArcHbiv(H.ARC.Hbiv, T.ArcBiv, f);
    w_StrHbiv(H.STR.Hbiv, T.StrBiv, f);
    w_HistArr(H.SHP.Hbiv, f);
    w_HistArr(H.PAAR.Hbiv, f);
    w_HistArr(H.BNDG.Hbiv, f);
    w_I32(f, src, HISTIOIDF);
    // Contours, radial signatures, arcs and straights each have two spatial histograms, S1 then
    // S2; shapes, pairs and bundles each have one.
    for (int k = 0; k < DCS_N; k++) {
        w_HistSpa(H.CNT[k].S1, f);
        w_HistSpa(H.CNT[k].S2, f);
    }
    w_HistSpa(H.RSG.S1, f);
    w_HistSpa(H.RSG.S2, f);
    w_HistSpa(H.ARC.S1, f);
    w_HistSpa(H.ARC.S2, f);
    w_HistSpa(H.STR.S1, f);
    w_HistSpa(H.STR.S2, f);
    w_HistSpa(H.SHP.Hspa, f);
    w_HistSpa(H.PAAR.Hspa, f);
    w_HistSpa(H.BNDG.Hspa, f);
    w_I32(f, src, HISTIOIDF);
    // u_CommitTmp takes f and the temporary file and puts the latter in place of path; f is not
    // used after it.
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("\n");
}

void li_DescHist(bnumDESC* N, hvllDESC* H, const char* path) {
    const char* src = "li_DescHist";
    if (bDISPload > 0) printf("li_DescHist %s ", path);
    FILE* f = OpenRead(path, "li_DescHist: file not openable: %s\n");
    u_Assert(H->bAll, "li_DescHist: mem for hists not allocated");
    fhedHist h;
    r_DescHistHead(f, &h);
    // Only the spatial grid comes from the head here; null for the architecture leaves the level
    // count unread.
    u_DescHistHeadToNbinArh(h, N, nullptr);
    N->tot = h.ntBin;
    bnumDTYP* T = &N->Dtyp;
    for (int k = 0; k < DCS_N; k++) r_CntHist(f, &T->CntUni, &H->CNT[k].Huni, 1);
    r_RsgHist(f, &T->RsgUni, &H->RSG.Huni, 1);
    Marker(f, "li_DescHist: idf after r_RsgHuni not correct");
    r_ArcHuni(f, &T->ArcUni, &H->ARC.Huni, 1);
    Marker(f, "li_DescHist: idf after r_ArcHuni not correct");
    r_StrHuni(f, &T->StrUni, &H->STR.Huni, 1);
    Marker(f, "li_DescHist: idf after r_StrHuni not correct");
    r_ShpHuni(f, &H->SHP.Huni, 1);
    r_PaarHuni(f, &H->PAAR.Huni);
    r_BndgHuni(f, &H->BNDG.Huni);
    int nLoft = 0;
    r_LoftHist(f, &nLoft, &H->Loft);
    Marker(f, "li_DescHist: idf after Hunis not correct");
    for (int k = 0; k < DCS_N; k++) r_CntHimd(f, &T->CntBiv, &H->CNT[k].Hbiv);
    r_RsgHimd(f, &T->RsgBiv, &H->RSG.Hbiv);
    r_ArcHbiv(f, &T->ArcBiv, &H->ARC.Hbiv);
    r_StrHbiv(f, &T->StrBiv, &H->STR.Hbiv);
    r_HistArr(f, &H->SHP.Hbiv);
    r_HistArr(f, &H->PAAR.Hbiv);
    r_HistArr(f, &H->BNDG.Hbiv);
    Marker(f, "li_DescHist: idf after Hbivs not correct");
    for (int k = 0; k < DCS_N; k++) {
        r_HistSpa(f, &H->CNT[k].S1);
        r_HistSpa(f, &H->CNT[k].S2);
    }
    r_HistSpa(f, &H->RSG.S1);
    r_HistSpa(f, &H->RSG.S2);
    r_HistSpa(f, &H->ARC.S1);
    r_HistSpa(f, &H->ARC.S2);
    r_HistSpa(f, &H->STR.S1);
    r_HistSpa(f, &H->STR.S2);
    r_HistSpa(f, &H->SHP.Hspa);
    r_HistSpa(f, &H->PAAR.Hspa);
    r_HistSpa(f, &H->BNDG.Hspa);
    // A cut file stops at the short read of this marker.
    if (r_I32(f, src) != HISTIOIDF)
        u_Stop("li_DescHist: final idf incorrect. Spatial hist incorrect perhaps.");
    fclose(f);
    if (bDISPload > 0) printf("\n");
}

// Reads the head alone and closes the file; unlike li_DescHist it needs no allocated set.
void li_DescHistHead(fhedHist* H, const char* path) {
    if (bDISPload > 0) printf("li_DescHistHead %s ", path);
    FILE* f = OpenRead(path, "li_DescHistHead: file not openable: %s\n");
    r_DescHistHead(f, H);
    fclose(f);
    if (bDISPload > 0) printf("\n");
}

// Copies the spatial grid into N and, when A is given, the level count; the bin numbers are left
// as they are.
void u_DescHistHeadToNbinArh(fhedHist H, bnumDESC* N, dimArchit* A) {
    N->Spa.spatV = H.spatV;
    N->Spa.spatH = H.spatH;
    if (A) A->nLev = H.nLev;
}

// ---------------------------------------------------------------- flat set

void w_DescHflt(FILE* f, const hfltDESC& F, bnumDTYP T) {
    // Only the skeleton entry of the contours is written, univariate parts before bivariate ones,
    // with no markers; r_DescHflt must read in exactly this order.
    w_CntHist(F.CNT[DCS_Skl].Huni, T.CntUni, f);
    w_RsgHist(F.RSG.Huni, T.RsgUni, f);
    w_ArcHuni(F.ARC.Huni, T.ArcUni, f);
    w_StrHuni(F.STR.Huni, T.StrUni, f);
    w_CntHimd(F.CNT[DCS_Skl].Hbiv, T.CntBiv, f);
    w_RsgHimd(F.RSG.Hbiv, T.RsgBiv, f);
    w_ArcHbiv(F.ARC.Hbiv, T.ArcBiv, f);
    w_StrHbiv(F.STR.Hbiv, T.StrBiv, f);
}

void r_DescHflt(FILE* f, hfltDESC* F, bnumDTYP* T) {
    r_CntHist(f, &T->CntUni, &F->CNT[DCS_Skl].Huni, 1);
    r_RsgHist(f, &T->RsgUni, &F->RSG.Huni, 1);
    r_ArcHuni(f, &T->ArcUni, &F->ARC.Huni, 1);
    r_StrHuni(f, &T->StrUni, &F->STR.Huni, 1);
    r_CntHimd(f, &T->CntBiv, &F->CNT[DCS_Skl].Hbiv);
    r_RsgHimd(f, &T->RsgBiv, &F->RSG.Hbiv);
    r_ArcHbiv(f, &T->ArcBiv, &F->ARC.Hbiv);
    r_StrHbiv(f, &T->StrBiv, &F->STR.Hbiv);
}

// ---------------------------------------------------------------- bin file

void si_DescBin(dimArchit A, const spcDESCBin& B, imgZug Z, const char* path) {
    const char* src = "si_DescBin";
    if (bDISPsave > 0)
        printf("si_DescBin  %s [nLev %d, %d %d] ", path, A.Spc.nLev, A.Spc.szLev[0][0],
               A.Spc.szLev[0][1]);
    // nLevAll > 0 means the bins are allocated and bBin that binning has run; both must hold
    // before anything is written.
    u_Check(B.nLevAll > 0 && B.bBin, "si_DescBin: bins not allocated or not generated: %s\n", path);
    // The radial-signature section takes fewer levels than the others; it is
    // checked before the file is opened, so a refusal leaves nothing behind.
    v_RSGbinSpcW(B.RSG, "w_RSGbinSpc");
    std::string tmp;
    FILE* f = OpenTmp(path, &tmp, src);
    fhedDesc h;
    i_DescFileHeadFromArh(&h, A);
    // The head is filled from the architecture and then typed as a bin file, the type li_DescBin
    // requires.
    h.typ = FTYP_BINIMG;
    w_DescFileHead(f, h);
    w_CNTbinSpc(f, B.CNT[DCS_Skl]);
    w_RSGbinSpc(f, B.RSG);
    w_ARCbinSpc(f, B.ARC);
    w_STRbinSpc(f, B.STR);
    w_ImgZug(f, Z);
    w_I32(f, src, DESCBINIDF);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("\n");
}

void li_DescBin(dimArchit* A, spcDESCBin* B, imgZug* Z, const char* path) {
    const char* src = "li_DescBin";
    if (bDISPload > 0) printf("li_DescBin %s ", path);
    u_Assert(B->nLevAll > 0, "liDescBin: bins not allocated (bLevAll=0)");
    FILE* f = OpenRead(path, "file not openable: %s\n");
    fhedDesc h;
    r_DescFileHead(f, &h);
    // Type and level count are checked before any section is read, and the file is closed before
    // each stop.
    if (h.typ != FTYP_BINIMG) {
        fclose(f);
        u_Stop("li_DescBin: %s is not a bin file (type %d, expected %d)\n", path, h.typ,
               FTYP_BINIMG);
    }
    // A file of 4 levels loads into bins allocated for 4 or more levels; with 3 allocated it is
    // refused here.
    if (h.nLev < 1 || h.nLev > B->nLevAll) {
        fclose(f);
        u_Stop("li_DescBin: %s holds %d levels, %d allocated\n", path, h.nLev, B->nLevAll);
    }
    i_DescFileHeadToArh(h, A);
    if (bDISPload > 1) printf("[nLev %d, %d %d]\n", A->nLev, h.szV, h.szH);
    r_CNTbinSpc(f, &B->CNT[DCS_Skl]);
    r_RSGbinSpc(f, &B->RSG);
    r_ARCbinSpc(f, &B->ARC);
    r_STRbinSpc(f, &B->STR);
    r_ImgZug(f, Z);
    if (r_I32(f, src) != DESCBINIDF)
        u_Stop("li_DescBin: idf incorrect. Not matching with si_DescBin?");
    fclose(f);
    if (bDISPload > 0) printf(".\n");
}
