#include "E_DESC/UtilIO/DescIO.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "A_CONT/CntKount.h"
#include "A_CONT/Util/CntIO.h"
#include "B_CURVE/Arc/Util/ArcUtil.h"
#include "B_CURVE/Partit/Util/CrvPrtIO.h"
#include "C_CONT/BndlGlb/Util/BndgIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Abst/Util/ShpUtil.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "D_SHAPE/RadSig/Util/RsgIO.h"
#include "E_DESC/Util/DescUtil.h"

namespace {

constexpr int nLabScors = 11;
constexpr int nLabSfine = 18;

// ---- writing ----

// One member space: level count as the head's, and per level a head count
// that equals the record's count and fits the record, so that the section
// reads back; checked before the target is touched. Returns the member's
// total over the levels.
template <class Rec, class Count>
int checkMember(const char* name, int nLev, int nLevHead, const int* head, const Rec* rec,
                Count count) {
    u_Check(nLev >= 1 && nLev <= NLEVS, "si_Desc: %s level count %d outside 1..%d\n", name, nLev, NLEVS);
    u_Check(nLev == nLevHead, "si_Desc: %s level count %d differs from the architecture's %d\n",
            name, nLev, nLevHead);
    int nt = 0;
    for (int l = 0; l < nLev; l++) {
        int n = count(rec[l]);
        u_Check(n >= 0 && n <= rec[l].nAll && head[l] == n,
                "si_Desc: %s level %d: count %d, level head %d, capacity %d\n", name, l, n, head[l],
                rec[l].nAll);
        nt += n;
    }
    return nt;
}

// Sum of the seven type totals, taken from the level records that are written.
int checkSpace(dimArchit A, const spcDESCAbs& S) {
    int nt = checkMember("skeleton-contour", S.SKL.nLev, A.nLev, S.SKL.Ncnt, S.SKL.ACnt,
                         [](const attCnt& r) { return r.nCnt; });
    nt += checkMember("radial-signature", S.RSG.nLev, A.nLev, S.RSG.Nrsg, S.RSG.ARsg,
                      [](const attRsg& r) { return r.nRsg; });
    nt += checkMember("arc", S.GST.nLev, A.nLev, S.GST.nArc, S.GST.AArc,
                      [](const attArc& r) { return r.ntArc; });
    nt += checkMember("straight", S.GST.nLev, A.nLev, S.GST.nStr, S.GST.AStr,
                      [](const attStr& r) { return r.ntStr; });
    nt += checkMember("shape", S.SHP.nLev, A.nLev, S.SHP.Nshp, S.SHP.AShp,
                      [](const attShp& r) { return r.nShp; });
    nt += checkMember("figure", S.TTRG.nLev, A.nLev, S.TTRG.Nttg, S.TTRG.ATtg,
                      [](const attTtrg& r) { return r.nTtg; });
    nt += checkMember("bundle", S.BNDG.nLev, A.nLev, S.BNDG.Nbnd, S.BNDG.AAtt,
                      [](const attBndg& r) { return r.nBnd; });
    return nt;
}

// ---- reading ----

// The checks a head of an image or focus descriptor file must pass; `who`
// names the reader in the messages. A stop gives the reason, then the head
// (after ". Head: ", or on a line of its own where the reason has no value).
void checkHeadUsual(const fhedDesc& H, const char* who) {
    const std::string head = u_FileHeadDescText(H);
    if (H.nLev < 1 || H.nLev > NLEVS)
        u_Stop("%s:  nLev unusual: %d. Head: %s\n", who, H.nLev, head.c_str());
    if (H.szV < 1 || H.szH < 1 || H.szV > DESCHEAD_SZMAX || H.szH > DESCHEAD_SZMAX)
        u_Stop("%s:  image size unusual:\n%s\n", who, head.c_str());
    if (H.depth < 1 || H.depth > 5)
        u_Stop("%s:  depth unusual: %d. Head: %s\n", who, H.depth, head.c_str());
    if (H.spcTyp < 1 || H.spcTyp > 2)
        u_Stop("%s:  space type unusual: %d. Head: %s\n", who, H.spcTyp, head.c_str());
}

struct loadTexts {
    const char* open;      // "li_Desc %s "
    const char* who;       // prefix of the head checks
    const char* idfSpc;    // message of the 66666 marker
    const char* idfTot;    // message of the 99999 marker
    const char* cnt[5];    // count mismatch of contours, rsg, arcs, straights, shapes
};

const loadTexts TxtLi = {
    "li_Desc %s ", "li_Desc", "li_Desc: space idf not correct.", "li_Desc: total idf not correct.",
    {" li_Desc: count not matching for contours", " li_Desc: count not matching for rsg",
     " li_Desc: count not matching for cvp.arc", " li_Desc: count not matching for cvp.str",
     " li_Desc: count not matching for shp"}};

const loadTexts TxtLim = {
    "lim_Desc %s ", "lim_Desc", "lim_Desc: space idf not correct.",
    "lim_Desc: total idf not correct.",
    {" lim_Desc: count not matching for contours", " lim_Desc: count not matching for rsg",
     " lim_Desc: count not matching for cvp.arc", " lim_Desc: count not matching for cvp.str",
     " lim_Desc: count not matching for shp"}};

// One member section, by the plain or the allocating reader; its level count
// must be the head's.
template <class Spc>
void readSection(FILE* f, Spc* S, void (*r)(FILE*, Spc*), void (*rm)(FILE*, Spc*), bool bAlloc,
                 const char* who, const char* name, int nLevHead) {
    (bAlloc ? rm : r)(f, S);
    u_Check(S->nLev == nLevHead, "%s: %s section holds %d levels, the head %d\n", who, name,
            S->nLev, nLevHead);
}

// ---- growing a space to fit a file ----

// Reads one section level head (int32 level count, one int32 count per level)
// without consuming it for good; false when it cannot be read or its level
// count lies outside 1..NLEVS (the section reader then refuses the file).
bool peekHead(FILE* f, int* nLev, int* counts) {
    int32_t n = 0;
    if (fread(&n, sizeof n, 1, f) != 1 || n < 1 || n > NLEVS) return false;
    int32_t c[NLEVS];
    if (fread(c, sizeof(int32_t), (size_t)n, f) != (size_t)n) return false;
    *nLev = n;
    for (int l = 0; l < n; l++) counts[l] = c[l];
    return true;
}

// Grows the level records rec[0 .. min(stored levels, nAllLev)) of a section
// whose head follows in f to the stored counts, each at most to cap[l] (a
// larger count keeps that capacity, so the section reader refuses it as it
// refuses it in a space of m_DESCabs). Records grow by at least half their
// capacity, so that a list of files seldom reallocates. The file position
// is left where it was.
template <class Rec>
void growSection(FILE* f, int nAllLev, const int* cap, Rec* recs, void (*alloc)(Rec*, int),
                 void (*release)(Rec)) {
    long at = ftell(f);
    if (at < 0) return;
    int nLev = 0, counts[NLEVS];
    if (peekHead(f, &nLev, counts)) {
        for (int l = 0; l < nLev && l < nAllLev; l++) {
            Rec* r = &recs[l];
            int want = counts[l] < cap[l] ? counts[l] : cap[l];
            if (want <= r->nAll) continue;
            long grown = (long)r->nAll + r->nAll / 2;
            if (grown > want) want = grown > cap[l] ? cap[l] : (int)grown;
            release(*r);
            *r = Rec();
            alloc(r, want);
        }
    }
    fseek(f, at, SEEK_SET);
}

enum class Sec { skl, rsg, cvp, shp, ttrg, bndg };

void growFor(FILE* f, spcDESCAbs* S, const descAbsCap& C, Sec s) {
    switch (s) {
        case Sec::skl:
            growSection<attCnt>(f, S->SKL.nAllLev, C.cnt, S->SKL.ACnt, m_CntAtt, d_CntAtt);
            break;
        case Sec::rsg:
            growSection<attRsg>(f, S->RSG.nAllLev, C.rsg, S->RSG.ARsg, m_RsgAtt, d_RsgAtt);
            break;
        case Sec::cvp: {
            // The arc head comes first, then the straight head.
            growSection<attArc>(f, S->GST.nAllLev, C.cvp, S->GST.AArc, m_ArcAtt, d_ArcAtt);
            long at = ftell(f);
            int nLev = 0, counts[NLEVS];
            if (at >= 0 && peekHead(f, &nLev, counts))
                growSection<attStr>(f, S->GST.nAllLev, C.cvp, S->GST.AStr, m_StrAtt, d_StrAtt);
            fseek(f, at, SEEK_SET);
            break;
        }
        case Sec::shp:
            growSection<attShp>(f, S->SHP.nAllLev, C.shp, S->SHP.AShp, m_ShpAtt, d_ShpAtt);
            break;
        case Sec::ttrg:
            growSection<attTtrg>(f, S->TTRG.nAllLev, C.ttg, S->TTRG.ATtg, m_TtrgAtt, d_TtrgAtt);
            break;
        case Sec::bndg:
            growSection<attBndg>(f, S->BNDG.nAllLev, C.bnd, S->BNDG.AAtt, m_BndgAtt, d_BndgAtt);
            break;
    }
}

// Both loaders; bAlloc selects the allocating section readers; grow, when
// given, the capacities up to which the plain readers' records are grown
// first.
void loadDesc(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path, bool bAlloc,
              const loadTexts& T, const descAbsCap* grow = nullptr) {
    if (bDISPload > 0) printf(T.open, path);
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable: '%s'\n", path);
    fhedDesc H;
    r_DescFileHead(f, &H, path);
    if (H.typ != FTYP_DESCIMG)
        u_Stop("%s: %s is not an image descriptor file (typ=%d)\n", T.who, path, H.typ);
    checkHeadUsual(H, T.who);
    if (!bAlloc && H.nLev > S->nLev)
        u_Stop("%s: file holds %d levels, the space was allocated for %d\n", T.who, H.nLev, S->nLev);
    i_DescFileHeadToArh(H, A);
    if (bDISPload > 1) printf("[nLev %d, %d %d]\n", A->nLev, A->szI[0], A->szI[1]);
    const int nLev = A->nLev;

    auto fit = [&](Sec s) {
        if (grow) growFor(f, S, *grow, s);
    };
    fit(Sec::skl);
    readSection(f, &S->SKL, r_CntSpc, rm_CntSpc, bAlloc, T.who, "skeleton-contour", nLev);
    fit(Sec::rsg);
    readSection(f, &S->RSG, r_RsgSpc, rm_RsgSpc, bAlloc, T.who, "radial-signature", nLev);
    fit(Sec::cvp);
    readSection(f, &S->GST, r_CvpSpc, rm_CvpSpc, bAlloc, T.who, "curve-partition", nLev);
    fit(Sec::shp);
    readSection(f, &S->SHP, r_ShpSpc, rm_ShpSpc, bAlloc, T.who, "shape", nLev);
    r_DescIOidf(f, DESCIOIDFspc, T.idfSpc);
    fit(Sec::ttrg);
    readSection(f, &S->TTRG, r_TtrgSpc, rm_TtrgSpc, bAlloc, T.who, "figure", nLev);
    fit(Sec::bndg);
    readSection(f, &S->BNDG, r_BndgSpc, rm_BndgSpc, bAlloc, T.who, "bundle", nLev);
    // The stored labels are dropped: the shape records keep their own.
    char lab[nLabSfine * 6];
    r_AttLab(f, lab, nLabScors);
    r_AttLab(f, lab, nLabSfine);
    r_DescIOidf(f, DESCIOIDFtot, T.idfTot);
    r_ImgZug(f, Z);
    if (bDISPload > 0) printf("\n");

    // The file stays open until its counts are checked: a stop names it.
    u_Check(u_CntKtLev(S->SKL.ACnt, nLev, S->SKL.Ncnt) == S->SKL.ntCnt, "%s\n", T.cnt[0]);
    u_Check(u_RsgKtLev(S->RSG.ARsg, nLev, S->RSG.Nrsg) == S->RSG.ntRsg, "%s\n", T.cnt[1]);
    u_Check(u_ArcKtLev(S->GST.AArc, nLev, S->GST.nArc) == S->GST.ntArc, "%s\n", T.cnt[2]);
    u_Check(u_StrKtLev(S->GST.AStr, nLev, S->GST.nStr) == S->GST.ntStr, "%s\n", T.cnt[3]);
    u_Check(u_ShpKtLev(S->SHP.AShp, nLev, S->SHP.Nshp) == S->SHP.ntShp, "%s\n", T.cnt[4]);
    fclose(f);
    if (bAlloc) {
        // The allocating section readers leave the allocated level counts
        // alone; record them so that d_DESCabs frees what was allocated.
        for (uint8_t* n : {&S->SKL.nAllLev, &S->RSG.nAllLev, &S->GST.nAllLev, &S->SHP.nAllLev,
                           &S->TTRG.nAllLev, &S->BNDG.nAllLev})
            if (*n < nLev) *n = (uint8_t)nLev;
    }
    S->ntDsc = S->SKL.ntCnt + S->RSG.ntRsg + S->GST.ntArc + S->GST.ntStr + S->SHP.ntShp +
               S->BNDG.ntBnd + S->TTRG.ntTtg;
}

}  // namespace

// ---------------------------------------------------------------- whole file

void si_Desc(dimArchit A, spcDESCAbs S, imgZug Z, const char* path) {
    const char* src = "si_Desc";
    if (bDISPsave > 0)
        printf("si_Desc %s [nLev %d, depth %d %d %d, ]", path, A.Spc.nLev, S.depth,
               A.Spc.szLev[0][0], A.Spc.szLev[0][1]);
    // Everything that could stop the write is checked before the target is
    // touched; the data then go to a temporary file that replaces the target
    // only when complete.
    fhedDesc H;
    i_DescFileHeadFromArh(&H, A);
    H.typ = FTYP_DESCIMG;
    H.depth = S.depth;
    u_Assert(S.depth != 0, "si_Desc: param depth not set");
    u_Check(Z.len >= 0 && Z.len < lenImgZugName, "si_Desc: image name length %lld outside 0..%d\n",
            (long long)Z.len, lenImgZugName - 1);
    H.ntDsc = checkSpace(A, S);

    // The target's folder must take the temporary file.
    std::string dir(path);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable: %s\n", path);
    std::string tmp;
    FILE* f = fopen_tmpw(path, &tmp, src);
    w_DescFileHead(f, H);
    w_CntSpc(f, S.SKL);
    w_RsgSpc(f, S.RSG);
    w_CvpSpc(f, S.GST);
    w_ShpSpc(f, S.SHP);
    w_DescIOidf(f, DESCIOIDFspc);
    w_TtrgSpc(f, S.TTRG);
    w_BndgSpc(f, S.BNDG);
    w_AttLab(f, &S.SHP.AShp[0].Scors.lab[0][0], nLabScors);
    w_AttLab(f, &S.SHP.AShp[0].Sfine.lab[0][0], nLabSfine);
    w_DescIOidf(f, DESCIOIDFtot);
    w_ImgZug(f, Z);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("\n");
}

void li_Desc(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path) {
    loadDesc(A, S, Z, path, false, TxtLi);
}

void li_DescFit(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path, dimImgSpc Cap,
                int depth) {
    descAbsCap C;
    u_DESCabsCap(&C, Cap, depth);
    loadDesc(A, S, Z, path, false, TxtLi, &C);
}

void lim_Desc(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path) {
    loadDesc(A, S, Z, path, true, TxtLim);
    A->Spc.nLev = A->nLev;
}

// ---------------------------------------------------------------- heads

void li_DescHead(fhedDesc* H, const char* path) {
    if (bDISPload > 0) printf("li_DescHead %s ", path);
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable: %s\n", path);
    r_DescFileHead(f, H, path);
    // The head is checked with the file still open: a stop names it.
    if (H->typ == FTYP_DESCIMG || H->typ == FTYP_DESCFOC) {
        checkHeadUsual(*H, "li_DescHead");
        fclose(f);
        return;
    }
    const std::string bin = H->typ == FTYP_BINIMG ? "appears to be a bin file (typ=" +
                                                        std::to_string(FTYP_BINIMG) + ")\n"
                                                  : "";
    u_Stop("does not appear to be a desc-file: typ=%d [nLev %d, szV %d, szH %d]\n%s", H->typ,
           H->nLev, H->szV, H->szH, bin.c_str());
}

void u_DescFileHeadMax(int n, fhedDesc* H) {
    int keep = bDISPload;
    if (bDISPload <= 1) bDISPload = 0;
    int mxV = 0, mxH = 0;
    uint8_t typ = 0;
    for (int i = 0; i < n; i++) {
        u_Check(i < (int)AFILENAMES.size(), "u_DescFileHeadMax: %d names wanted, the list holds %d\n",
                n, (int)AFILENAMES.size());
        fhedDesc h;
        li_DescHead(&h, AFILENAMES[i].c_str());
        if (h.szV > mxV) mxV = h.szV;
        if (h.szH > mxH) mxH = h.szH;
        typ = h.typ;
    }
    bDISPload = keep;
    H->szV = mxV;
    H->szH = mxH;
    H->typ = typ;
    if (bDISP > 2) printf("u_DescFileHeadMax: max SzM [%d %d]\n", mxV, mxH);
}

void v_DescHeadUsual(const fhedDesc& H, const char* who) { checkHeadUsual(H, who); }

// ---------------------------------------------------------------- printers

void DispVectCountSaved(dimArchit A, spcDESCAbs S) {
    u_Check(A.Spc.nLev <= NLEVS, "DispVectCountSaved: nLev %d > %d\n", A.Spc.nLev, NLEVS);
    printf("Vectors saved:\n");
    printf("\t cnt  rsg  arc  str  shp\n");
    for (int l = 0; l < A.Spc.nLev; l++)
        printf("\t%4d %4d %4d %4d %4d\n", S.SKL.Ncnt[l], S.RSG.Nrsg[l], S.GST.nArc[l], S.GST.nStr[l],
               S.SHP.Nshp[l]);
}
