// quallex: matches one descriptor file (the query) against every descriptor
// file named in a list file (all image or all focus descriptor files) and
// writes the overall results to "Mes/Vec.txt" or the named result file, and
// the per-type results to "Mes/MesDtyDis.txt" and "Mes/MesDtySim.txt". The
// folder "Mes" is created (mode 0700) at every start. Nothing is written
// unless the whole list was gone through and at least one entry matched; no
// result file may be one of the run's inputs, and the three result files are
// three distinct files. A stop while reading a list entry names its line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Mtch/DmtcComb.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcPrmFile.h"
#include "E_DESC/Mtch/DmtcVecFrmt.h"
#include "E_DESC/Mtch/DmtcVecLst.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "IMGPROC/Proc/ImgZug.h"

namespace {

constexpr int kNameLen = 255;  // 254 characters and the terminator
constexpr int kResLen = 510;   // 509 characters and the terminator
const char* const kFoldMes = "Mes";
const char* const kResDefault = "Mes/Vec.txt";
const char* const kResDis = "Mes/MesDtyDis.txt";
const char* const kResSim = "Mes/MesDtySim.txt";

struct dmtcAdmin {
    char finaQuery[kNameLen] = {};
    char finaList[kNameLen] = {};
    char finaRes[kResLen] = {};
    bool bRes = false;
    int nFiles = -1;
    char finaPrm[kNameLen] = {};
    bool bPrm = false;
};

void u_ExplQuallex() {
    puts("Requires one (vector) filename and a file holding a list of filenames:");
    puts("\t quallex [file path (.vec | .vef)] [file path (list of files)]");
    puts("Example:");
    puts("\t quallex Desc/img1.vec DscFinas.txt");
}

// Copies a name into a run-record field of cap bytes; a longer one is refused.
void copyName(char* dst, const char* src, int cap) {
    size_t len = strlen(src);
    if (len >= (size_t)cap) u_Stop("name of %zu characters exceeds %d: %s\n", len, cap - 1, src);
    memcpy(dst, src, len + 1);
}

void takeExisting(char* dst, const char* path) {
    if (!v_FileExists(path)) u_Stop("cannot find file %s\n", path);
    copyName(dst, path, kNameLen);
}

void takeResult(dmtcAdmin* D, const char* path) {
    // A parameter file is recognised by this part of its name; writing the
    // results under such a name would overwrite one.
    if (strstr(path, "PrmMtch"))
        u_Stop("result file %s holds \"PrmMtch\" in its name: refused, it would overwrite a "
               "parameter file\n",
               path);
    copyName(D->finaRes, path, kResLen);
    D->bRes = true;
}

void makeMes() {
    if (!v_DirExists(kFoldMes, 0)) mkdirc(kFoldMes);
}

// Names every argument after the two files that is neither read as a file
// nor left to the option parser (an option or the value of one), and why.
void sayIgnored(int argc, char** argv) {
    for (int i = 3; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] == '-' || f_DmtcOptTakesValue(argv[i - 1])) continue;
        if (i == 3 && strstr(a, "PrmMtch")) continue;
        if (i == 3 && strstr(a, "Mes")) {
            if (argc >= 5 && strstr(argv[4], "Mes"))
                printf("quallex: argument 3 (%s) ignored: argument 4 names the result file\n", a);
            continue;
        }
        if (i == 4 && strstr(a, "Mes")) continue;
        if (i == 3)
            printf("quallex: argument 3 (%s) ignored: it holds neither \"PrmMtch\" (parameter "
                   "file) nor \"Mes\" (result file)\n",
                   a);
        else if (i == 4)
            printf("quallex: argument 4 (%s) ignored: it holds no \"Mes\" (result file)\n", a);
        else
            printf("quallex: argument %d (%s) ignored: at most two file arguments follow the "
                   "list\n",
                   i, a);
    }
}

void u_ArgReconnQuallex(int argc, char** argv, dmtcAdmin* D) {
    if (argc < 3) {
        DispVersProg();
        u_ExplQuallex();
        exit(1);
    }
    takeExisting(D->finaQuery, argv[1]);
    takeExisting(D->finaList, argv[2]);
    if (argc >= 4) {
        if (strstr(argv[3], "PrmMtch")) {
            takeExisting(D->finaPrm, argv[3]);
            D->bPrm = true;
        } else if (strstr(argv[3], "Mes")) {
            takeResult(D, argv[3]);
        }
    }
    if (argc >= 5 && strstr(argv[4], "Mes")) takeResult(D, argv[4]);
    sayIgnored(argc, argv);
    if (!D->bRes) {
        makeMes();
        copyName(D->finaRes, kResDefault, kResLen);
    }
}

const char* kindName(int typ) {
    if (typ == FTYP_DESCIMG) return "an image descriptor file";
    if (typ == FTYP_DESCFOC) return "a focus descriptor file";
    return "no descriptor file";
}

void u_DmtcReconn1vsVodr(const dmtcAdmin& D, dmtcVecFrmt* F) {
    li_DescHead(&F->hedA, D.finaQuery);
    li_DescHead(&F->hedB, AFILENAMES[0].c_str());
    u_DescFileHeadMax(D.nFiles, &F->hedB);
    // The list side takes the query's level count and at least its size: the
    // first entry is matched like every other one, and an entry of another
    // level count is skipped (-2) by the list matcher wherever it stands. The
    // kind is still paired.
    F->hedB.nLev = F->hedA.nLev;
    // The kinds are paired with the last entry's (u_DescFileHeadMax): name it
    // before the pairing check refuses the combination.
    if (F->hedA.typ != F->hedB.typ)
        printf("quallex: list entry %d (%s) is %s, the query %s is %s:\n", D.nFiles,
               AFILENAMES[D.nFiles - 1].c_str(), kindName(F->hedB.typ), D.finaQuery,
               kindName(F->hedA.typ));
    if (F->hedA.szV > F->hedB.szV) F->hedB.szV = F->hedA.szV;
    if (F->hedA.szH > F->hedB.szH) F->hedB.szH = F->hedA.szH;
}

// The largest extraction depth over the first n list files.
int f_ListDepthMax(int n) {
    int depth = 0;
    for (int i = 0; i < n; ++i) {
        fhedDesc H;
        li_DescHead(&H, AFILENAMES[i].c_str());
        if (H.depth > depth) depth = H.depth;
    }
    return depth;
}

void LoadDmtcPrm(mtrDVEC* M, const dmtcAdmin& D) {
    if (D.bPrm) {
        LoadPrmDmtcFromFile(D.finaPrm, &M->Lev);
        DispPrmDVEClev(M->Lev, "-----  WGTS  -----");
    } else {
        puts("No param file provided.");
    }
}

void DispPrmFileMtchProvided(const dmtcAdmin& D) {
    if (D.bPrm)
        printf("Prms Mtch by %s. # changes: %d\n", D.finaPrm, nPrmChangesMtch);
    else
        puts("Prms Mtch: no file provided");
    if (D.bRes) printf("Prms Mes saved to %s.\n", D.finaRes);
}

// The folder at path as one look (links followed) finds it: false where
// nothing is there. A look that fails otherwise (an I/O error, a stale
// handle, no right to search a folder on its way) stops the run: such a
// folder is neither missing nor unwritable, and is not said to be.
bool FolderLook(const char* path, struct stat* st) {
    if (u_LookStat(path, st, true) == 0) return true;
    if (u_LookGotOf(errno) == lookGot::unseen)
        u_Stop("could not look at folder %s: %s. Aborted\n", path, strerror(errno));
    return false;
}

// Whether this user may write and search the folder at path (the
// effective user, as the run's files are his); a check that fails for
// another reason than the rights or a read-only file system stops as a look
// that failed.
bool MayWrite(const char* path) {
    if (u_LookAccess(path, W_OK | X_OK) == 0) return true;
    const int err = errno;
    if (!u_AccessRefused(err))
        u_Stop("could not look at folder %s: %s. Aborted\n", path, strerror(err));
    errno = err;
    return false;
}

bool writableDir(const char* path) {
    struct stat st;
    return FolderLook(path, &st) && S_ISDIR(st.st_mode) && MayWrite(path);
}

// Whether the folder at path is another user's that neither its group nor
// others may write and search, so that this user is refused only because it
// is not theirs (Mes/ as a first run of another user made it, mode 0700).
bool othersPrivateDir(const char* path, uid_t* owner) {
    struct stat st;
    if (!FolderLook(path, &st) || !S_ISDIR(st.st_mode) || st.st_uid == geteuid()) return false;
    if (MayWrite(path) || errno != EACCES) return false;
    const mode_t grp = S_IWGRP | S_IXGRP, oth = S_IWOTH | S_IXOTH;
    if ((st.st_mode & grp) == grp || (st.st_mode & oth) == oth) return false;
    *owner = st.st_uid;
    return true;
}

// Every result file must be writable before the list is matched, so that a
// run never ends with some of its result files written and others not. A
// second user in a working folder meets the first one's Mes/ private to that
// user: the stop names the owner and how the folder is shared.
void v_QuallexResultFolders(const dmtcAdmin& D) {
    uid_t owner = 0;
    if (othersPrivateDir(kFoldMes, &owner))
        u_Stop("folder %s is not a writable folder: it belongs to another user (%s) and only its "
               "owner may write it. Run as that user, or have them open it to you (a folder both "
               "may write, not sticky: chmod 0777 %s, or chgrp GROUP %s && chmod 2770 %s with a "
               "GROUP both of you are in). Aborted\n",
               kFoldMes, u_UserText(owner).c_str(), kFoldMes, kFoldMes, kFoldMes);
    if (!writableDir(kFoldMes)) u_Stop("folder %s is not a writable folder. Aborted\n", kFoldMes);
    std::string dir = u_FolderPart(D.finaRes);
    if (dir.empty()) dir = ".";
    if (!writableDir(dir.c_str()))
        u_Stop("folder %s of the result file %s does not exist or is not writable. Aborted\n",
               dir.c_str(), D.finaRes);
}

// The overall table and the two per-type tables are one set of three files:
// a result file that is a folder, or that is one of the per-type tables (the
// same entry of the same folder, or the same file under another name or
// link), is refused before anything is read or matched. So is a name that
// the replacement of a set keeps beside its files (a mark, a temporary file,
// the lock, also under another name or link): a later run would take the
// result file for one of them, remove it or write over it.
void v_QuallexResultSet(const dmtcAdmin& D) {
    struct stat sr;
    if (stat(D.finaRes, &sr) == 0 && S_ISDIR(sr.st_mode))
        u_Stop("result file %s is a folder: refused, the overall results need a file. Aborted\n",
               D.finaRes);
    const std::string lock = u_SetLockPath(kResSim);
    const std::string name =
        u_SameFileAt(D.finaRes, lock) ? u_LastPart(lock) : u_LastPart(D.finaRes);
    const char* side = nullptr;
    if (u_IsSetSideName(name.c_str(), &side))
        u_Stop("result file %s is named as %s: refused, a later run would take it for one. "
               "Aborted\n",
               D.finaRes, side);
    for (const char* tab : {kResDis, kResSim})
        if (u_SameEntry(D.finaRes, tab) || u_SameFileAt(D.finaRes, tab))
            u_Stop("result file %s is the per-type table %s: refused, the overall results need "
                   "a file of their own. Aborted\n",
                   D.finaRes, tab);
}

// A result file must be none of the run's inputs, under whatever name or
// link (see v_NotRunInput); a result file that does not exist yet is none.
// Every name the replacement of the result set makes or renames over is
// looked at before anything is matched (see v_SettleAndLookAtSet).
void v_ResultsNotInputs(const dmtcAdmin& D, int n) {
    u_AddRunInput(std::string("the query ") + D.finaQuery, D.finaQuery);
    u_AddRunInput(std::string("the list file ") + D.finaList, D.finaList);
    if (D.bPrm) u_AddRunInput(std::string("the parameter file ") + D.finaPrm, D.finaPrm);
    for (int i = 0; i < n; ++i)
        u_AddRunInput("list entry " + std::to_string(i + 1) + " (" + AFILENAMES[i] + ")",
                      AFILENAMES[i].c_str());
    for (const char* r : {(const char*)D.finaRes, kResDis, kResSim})
        v_NotRunInput("result file", r);
    const std::string dst[3] = {D.finaRes, kResDis, kResSim};
    v_SettleAndLookAtSet(3, dst, "quallex");
}

// Names every list entry by its line, so that a stop while reading one says
// which ("e1.dsc (line 4 of list.txt): ..."). A path on several lines is
// named by its first, where the reading stops first; one that is also the
// query's path says so.
void u_LabelListEntries(const dmtcAdmin& D, int n) {
    u_Assert(AFILELINES.size() == AFILENAMES.size(), "a line for every list entry");
    for (int i = n - 1; i >= 0; --i) {
        const std::string& e = AFILENAMES[i];
        u_LabelInput(e.c_str(), e + " (" + (e == D.finaQuery ? "the query; " : "") + "line " +
                                    std::to_string(AFILELINES[i]) + " of " + D.finaList + ")");
    }
}

// The three result files are one set: each is written to a temporary file
// beside it, and only when all three are complete are they renamed over the
// files of an earlier run, so a failure leaves that set as it was.
void s_QuallexResults(const dmtcAdmin& A, const mesMtchLst& L, const gncDtyLst& D, int n,
                      int nDty) {
    const char* kOpenMsg = "file not openable: %s\n";
    const std::string dst[3] = {A.finaRes, kResDis, kResSim};
    std::string tmp[3];
    FILE* f = fopen_tmpw_msg(dst[0].c_str(), &tmp[0], kOpenMsg);
    wt_MesMtchLst(f, L, n, dst[0].c_str());
    u_CloseTmp(f, tmp[0].c_str(), dst[0].c_str(), "s_MesMtchLst");
    for (int k = 1; k <= 2; ++k) {
        f = fopen_tmpw_msg(dst[k].c_str(), &tmp[k], kOpenMsg);
        wt_DmtcItgLst(f, k == 1 ? D.dis : D.sim, n, nDty);
        u_CloseTmp(f, tmp[k].c_str(), dst[k].c_str(), "s_DmtcItgLst");
    }
    u_ReplaceSet(3, tmp, dst, "quallex");
}

// An image file into a space of m_DESCabsFit grown to what the file holds.
void loadQuery(const dmtcVecFrmt& F, const char* path, dimArchit* A, spcDESCAbs* S) {
    if (F.bImg) {
        imgZug Z;
        li_DescFit(A, S, &Z, path, A->Spc, F.hedA.depth);
        return;
    }
    focLoc L;
    l_FocVecToAbs(A, &L, S, path);
    if (S->ntDsc == -1) u_Stop("[main] %s not loaded. Aborted\n", path);
}

}  // namespace

int main(int argc, char** argv) {
    flgDmtc flg;
    dmtcAdmin adm;
    if (argc == 1) {
        mtrDVEC M0;
        DispDmtcPrms(M0.Lev, "defaults:");
        DispDmtcPrmsTolPos(M0.Lev, "");
    }
    makeMes();
    bDISPmem = 0;
    bDISP = 0;
    u_ArgReconnQuallex(argc, argv, &adm);
    v_QuallexResultFolders(adm);
    v_QuallexResultSet(adm);

    adm.nFiles = l_ListFinasToGLB(adm.finaList, 1);
    if (adm.nFiles < 1) u_Stop("list file %s names no file. Aborted\n", adm.finaList);
    const int n = adm.nFiles;
    v_ResultsNotInputs(adm, n);
    u_LabelListEntries(adm, n);

    dmtcVecFrmt F;
    u_DmtcReconn1vsVodr(adm, &F);
    v_DmtcVecFormat(&F);
    dimArchit A, B;
    i_DmtcVecArchit(F, &A, &B);

    // Each space is sized for the deepest file it will hold; for image
    // files it starts empty and grows to what its files hold, never beyond
    // that size.
    bDISPmem = 0;
    spcDESCAbs SA, SB;
    const int depthB = f_ListDepthMax(n);
    if (F.bImg) {
        m_DESCabsFit(&SA, A.Spc, F.hedA.depth);
        m_DESCabsFit(&SB, B.Spc, depthB);
    } else {
        m_DESCabs(&SA, A.Spc, F.hedA.depth);
        m_DESCabs(&SB, B.Spc, depthB);
    }
    loadQuery(F, adm.finaQuery, &A, &SA);

    bDISP = 0;
    mtrDVEC M;
    LoadDmtcPrm(&M, adm);
    u_DmtcArgParse(argc, argv, &flg, &M.Lev, &M.Spc, A.nLev);
    if (bDISP > 0) {
        DispArchitSize(A, "");
        printf(" x ");
        DispArchitSize(B, "");
        printf("\n");
    }
    rngImgSpc R;
    i_DimIspLevRng(&R, 0, A.nLev);
    if (flg.bDty1) DispRevise("[main] single desc type not implemented");
    i_DmtcEnsCRASgst(&M);
    if (F.bImg) {
        M.Ens.bndg = 1;
        M.Ens.paar = 1;
        M.nDty = 7;
    }

    mesMtchLst L;
    gncDtyLst D;
    m_MesMtchLst(&L, n);
    m_GncDtyLst(&D, n, M.nDty);

    DispSec("quallex: Matching");
    VODRfll(n, F, A, &B, SA, &SB, R, M, &L, &D, F.bImg ? depthB : 0);

    if (flg.bPrms) {
        DispSec("Parameters used");
        DispPrmMtchExtrChngd();
        DispPrmDVEClev(M.Lev, "Total List:");
    }

    // A run that matched no entry at all has no result: the tables would
    // hold nothing but -2.
    int nMatched = 0;
    for (int i = 0; i < n; ++i) nMatched += L.dis[i] != DMTC_SKIPPED;
    if (nMatched == 0)
        u_Stop("quallex: no entry of %s could be matched: none holds the query's %d levels. "
               "Nothing written. Aborted\n",
               adm.finaList, A.nLev);

    s_QuallexResults(adm, L, D, n, M.nDty);

    DispFree(bDISPmem);
    d_GncDtyLst(D);
    d_MesMtchLst(L);
    d_DESCabs(SB);
    d_DESCabs(SA);
    DispEOP();
    if (flg.bPrms) DispDmtcEns(M.Ens);
    DispPrmFileMtchProvided(adm);
    return 0;
}
