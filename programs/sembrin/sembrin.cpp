// sembrin: matches two descriptor files (two image or two focus descriptor
// files) type by type and level by level in both directions and prints the
// per-level results of each direction, the descriptor counts, the per-type
// results of the pair and the overall dissimilarity and similarity (those of
// the contours). The neighbour lists of the first direction are dumped to
// "Mes/NNspc*12"; the folder is not created here: one that is missing, is no
// folder or cannot take a file stops the run before anything is loaded, as
// does a dump that is one of the input files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/Disp.h"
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
#include "E_DESC/Mtch/DmtcVess.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "MACHLEARN/NNarr/NNarr.h"

namespace {

constexpr int kPathLen = 255;  // 254 characters and the terminator

struct sembrinAdmin {
    char fina1[kPathLen] = {};
    char fina2[kPathLen] = {};
    char finaPrm[kPathLen] = {};
    uint8_t bPrm = 0;
};

void u_ExplSembrin() {
    puts("Requires at least two (vector) filenames as arguments [.vec | .vef]:");
    puts("\t sembrin <file path> <file path>");
    puts("Example:");
    puts("\t sembrin Desc/img1.vec Desc/img2.vec");
}

// Copies an existing file's path into a field of the run record.
void takePath(char* dst, const char* path) {
    if (!v_FileExists(path)) u_Stop("cannot find file %s\n", path);
    size_t len = strlen(path);
    if (len >= (size_t)kPathLen)
        u_Stop("path of %zu characters exceeds %d: %s\n", len, kPathLen - 1, path);
    memcpy(dst, path, len + 1);
}

void u_ArgReconnSembrin(int argc, char** argv, sembrinAdmin* S) {
    if (argc < 3) {
        DispVersProg();
        u_ExplSembrin();
        exit(1);
    }
    takePath(S->fina1, argv[1]);
    takePath(S->fina2, argv[2]);
    if (argc > 3 && strstr(argv[3], "PrmMtch")) {
        takePath(S->finaPrm, argv[3]);
        S->bPrm = 1;
    }
}

// The dumps the matchers of the first direction write (MIVGspc), one per
// type label, are looked at before anything is loaded: none may replace an
// input under any name or link, and every name their replacement makes or
// renames over must be free (see v_SettleAndLookAtSet).
void v_DumpsNotInputs(const sembrinAdmin& S) {
    u_AddRunInput(std::string("the first file ") + S.fina1, S.fina1);
    u_AddRunInput(std::string("the second file ") + S.fina2, S.fina2);
    if (S.bPrm) u_AddRunInput(std::string("the parameter file ") + S.finaPrm, S.finaPrm);
    std::vector<std::string> dumps;
    for (const char* typ : {"Cnt", "Rsg", "ArcGst", "StrGst", "Shp", "Ttrg", "Bndg"}) {
        dumps.push_back(std::string("Mes/NNspc") + typ + "12");
        v_NotRunInput("dump", dumps.back().c_str());
    }
    v_SettleAndLookAtSet((int)dumps.size(), dumps.data(), "sembrin");
}

void DispSembrinAdmin(const sembrinAdmin& S) {
    if (S.bPrm)
        printf("Prms Mtch by %s. # changes: %d\n", S.finaPrm, nPrmChangesMtch);
    else
        puts("Prms Mtch: no file provided");
}

// Allocates and loads one file of the pair: an image file's space grows to
// what the file holds (as far as a space for its depth and architecture
// would hold); a focus file the space cannot hold ends the run.
void loadSide(const dmtcVecFrmt& F, const char* path, int depth, dimArchit* A, spcDESCAbs* S) {
    if (F.bImg) {
        m_DESCabsFit(S, A->Spc, depth);
        imgZug Z;
        li_DescFit(A, S, &Z, path, A->Spc, depth);
        return;
    }
    m_DESCabs(S, A->Spc, depth);
    focLoc L;
    l_FocVecToAbs(A, &L, S, path);
    if (S->ntDsc == -1) u_Stop("[main] %s not loaded. Aborted\n", path);
}

}  // namespace

int main(int argc, char** argv) {
    sembrinAdmin adm;
    flgDmtc flg;
    bDISPmem = 0;
    u_ArgReconnSembrin(argc, argv, &adm);
    v_FolderTakesFiles("sembrin", "dump folder", "Mes");
    v_DumpsNotInputs(adm);

    dmtcVecFrmt F;
    li_DescHead(&F.hedA, adm.fina1);
    li_DescHead(&F.hedB, adm.fina2);
    v_DmtcVecFormat(&F);
    v_DescFileHead(F.hedA);
    dimArchit A1, A2;
    i_DmtcVecArchit(F, &A1, &A2);
    bDISPmem = 0;

    // Each space is sized for the depth of the file it holds.
    spcDESCAbs S1, S2;
    bDISPload = 1;
    loadSide(F, adm.fina1, F.hedA.depth, &A1, &S1);
    loadSide(F, adm.fina2, F.hedB.depth, &A2, &S2);

    bDISP = 0;
    mtrDVEC M;
    if (adm.bPrm) LoadPrmDmtcFromFile(adm.finaPrm, &M.Lev);
    u_DmtcArgParse(argc, argv, &flg, &M.Lev, &M.Spc, A1.nLev);

    rngImgSpc R;
    i_DimIspLevRng(&R, 0, A1.nLev);
    DispSec("sembrin: Matching");

    gncPAT P;
    P.pat.dis = P.pat.sim = -1.0f;
    P.nDty = 5;
    if (flg.bDty1)
        DispRevise("[main] single desc type not implemented");
    i_DmtcEnsCRASgst(&M);

    bDISPmem = 0;
    spcDescNN NN;
    m_DescNNspcPair(&NN, A1.Spc, A2.Spc);
    gncFULL d12, d21;
    d12.bDump = 1;

    MIVGspc(S1, S2, R, M, &NN, &d12);
    MIVGspc(S2, S1, R, M, &NN, &d21);

    // The weighted sum with weight 1 on contours overwrites the product's
    // overall values: the printed overall result is that of the contours.
    g_PatFullMult(d12, d21, R.nLev, &P);
    gncWgtDty W;
    W.dis[0] = W.sim[0] = 1.0f;
    g_PatFullSumw(d12, d21, W, R.nLev, &P);

    if (flg.bPrms) {
        DispSec("Parameters used");
        DispMtrcTol(M.Spc.Cnt, A1.nLev, "Cnt");
        DispMtrcTol(M.Spc.Rsg, A1.nLev, "Rsg");
        DispMtrcTol(M.Spc.Arc, A1.nLev, "Arc");
        DispMtrcTol(M.Spc.Str, A1.nLev, "Str");
    }

    DispFree(bDISPmem);
    d_DescNNspc(NN);
    d_DESCabs(S2);
    d_DESCabs(S1);

    printf("\n");
    DispMesDmtcSec();
    printf("nLevRes %d %d %d\n", R.nLev, (int)F.bImg, (int)F.bFoc);
    puts("-----  12  -----");
    PrintGncFULLMes(d12, R.nLev, "12");
    puts("-----  21  -----");
    PrintGncFULLMes(d21, R.nLev, "21");
    puts("-----  Ndsc  -----");
    PrintGncFULLNdsc(d12, R.nLev);
    PrintGncFULLNdsc(d21, R.nLev);
    PrintGncDty(P.dty);
    DispMesMtcImg(P.pat);
    DispEOP();
    DispSembrinAdmin(adm);
    return 0;
}
