/*
 * Matches one direction of a descriptor-space pair, one type at a time. Each selected type's
 * matcher fills the shared neighbour space, and Finish reduces it to per-level statistics. Finish
 * then writes them through a member pointer into that type's slot of the direction record. Types
 * run in a fixed order, each overwriting the neighbour lists the previous one left. Dumps are
 * gathered as temporary files during the pass and put in place only once every type is done.
 */
#include "E_DESC/Mtch/DmtcVess.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Mtch/CntMtc.h"
#include "B_CURVE/Arc/Mtch/ArcMtch.h"
#include "B_CURVE/Straighter/Mtch/StrMtch.h"
#include "C_CONT/BndlGlb/Mtch/BndgMtch.h"
#include "D_SHAPE/Abst/Mtch/ShpMtch.h"
#include "D_SHAPE/Paar/Mtch/PaarMtch.h"
#include "D_SHAPE/RadSig/Mtch/RsgMtch.h"
#include "E_DESC/Mtch/DmtcMes.h"

namespace {

// Pointer to one per-level array member of descTypSpcF, so Finish can store into the caller's slot
// of disSum, disMen, simPrp, simKnt, nDsc1 and nDsc2 alike.
typedef float (descTypSpcF::*Slot)[NLEVS];

// Contours dump after the statistics; every other type dumps before them.
enum DumpWhen { kDumpBeforeStats, kDumpAfterStats };

// A level whose B side is empty keeps the list arrays of whatever was matched
// there before; a dump gets the no-neighbour values for its A descriptors instead.
void ClearEmptyB(spcDescNN* NN, const rngImgSpc& rng, float disMax) {
    for (int e = 0; e < rng.nLev; e++) {
        descNN& L = NN->NN[rng.Lev[e]];
        if (L.nDrp != 0) continue;
        for (int i = 0; i < L.nDsc; i++) {
            // No neighbour: index -1 and the root of disMax, the value every scan starts its
            // minimum from.
            L.ixNN[i] = -1;
            L.dis[i] = std::sqrt(disMax);
        }
    }
}

// The dumps of one direction: written to temporary files type by type and
// renamed together at the end, so a failed dump leaves the earlier set whole.
struct DumpSet {
    std::vector<std::string> tmp, path;
};

void Dump(spcDescNN* NN, const rngImgSpc& rng, float disMax, const char* typ, const gncFULL& G,
          DumpSet* D) {
    char path[100];
    // The label is read only up to its array size, so it need not be terminated; a name beyond 99
    // characters is cut by snprintf.
    snprintf(path, sizeof path, "Mes/NNspc%s%.*s", typ, (int)strnlen(G.lab, sizeof G.lab), G.lab);
    ClearEmptyB(NN, rng, disMax);
    std::string tmp;
    s_DescNNsSpcTmp(path, *NN, &tmp);
    D->tmp.push_back(tmp);
    D->path.push_back(path);
}

// Statistics, optional dump and store of one matched type.
void Finish(spcDescNN* NN, const rngImgSpc& rng, const prmMtrcSpc& S, float disMax,
            const char* typ, DumpWhen when, Slot slot, gncFULL* G, DumpSet* D) {
    // n limits the statistics and every transfer to the first rngLev.nLev levels.
    int n = rng.nLev;
    mesMtchSpc mes;
    if (G->bDump && when == kDumpBeforeStats) Dump(NN, rng, disMax, typ, *G, D);
    f_DmtcMtrSpc(NN->NN, n, S, &mes);
    if (G->bDump && when == kDumpAfterStats) Dump(NN, rng, disMax, typ, *G, D);
    u_MtrcTransfDis(mes, G->disSum.*slot, G->disMen.*slot, n);
    u_MtrcTransfSim(mes, G->simPrp.*slot, G->simKnt.*slot, n);
    u_MtrcTransfNdsc1(mes, G->nDsc1.*slot, n);
    u_MtrcTransfNdsc2(mes, G->nDsc2.*slot, n);
}

}  // namespace

void MIVGspc(const spcDESCAbs& A, const spcDESCAbs& B, rngImgSpc rngLev, const mtrDVEC& M,
             spcDescNN* NN, gncFULL* G) {
    u_Assert(M.nDty != 0, "MIVGspc() in DmtcVess: RT.nDty not set");
    const ensDmtc& E = M.Ens;
    const prmDVEClev& P = M.Lev;
    const prmDVECspc& S = M.Spc;
    // One set per call, so the dumps of this direction replace the earlier set together.
    DumpSet D;
    if (E.cnt) {
        f_CntMtcSpcf(const_cast<attCnt*>(A.SKL.ACnt), const_cast<attCnt*>(B.SKL.ACnt), rngLev,
                     NN, P.Cnt);
        // The contour attributes go through const_cast because the matcher takes them as non-const
        // pointers.
        Finish(NN, rngLev, S.Cnt, P.Cnt.disMax, "Cnt", kDumpAfterStats, &descTypSpcF::Skl, G, &D);
    }
    if (E.rsg) {
        f_RsgMtcSpcf(A.RSG.ARsg, B.RSG.ARsg, rngLev, NN, P.Rsg);
        Finish(NN, rngLev, S.Rsg, P.Rsg.disMax, "Rsg", kDumpBeforeStats, &descTypSpcF::Rsg, G, &D);
    }
    if (E.arc) {
        f_ArcMtcSpcf(A.GST.AArc, B.GST.AArc, rngLev, NN, P.Arc);
        Finish(NN, rngLev, S.Arc, P.Arc.disMax, "ArcGst", kDumpBeforeStats,
               &descTypSpcF::ArcGst, G, &D);
    }
    if (E.str) {
        f_StrMtcSpcf(A.GST.AStr, B.GST.AStr, rngLev, NN, P.Str);
        Finish(NN, rngLev, S.Str, P.Str.disMax, "StrGst", kDumpBeforeStats,
               &descTypSpcF::StrGst, G, &D);
    }
    if (E.shp) {
        f_ShpMtcSpcf(A.SHP.AShp, B.SHP.AShp, rngLev, NN, P.Shp);
        Finish(NN, rngLev, S.Shp, P.Shp.disMax, "Shp", kDumpBeforeStats, &descTypSpcF::Shp, G, &D);
    }
    if (E.paar) {
        f_PaarMtcSpcf(A.TTRG.ATtg, B.TTRG.ATtg, rngLev, NN, P.Paar);
        Finish(NN, rngLev, S.Paar, P.Paar.disMax, "Ttrg", kDumpBeforeStats, &descTypSpcF::Paar,
               G, &D);
    }
    if (E.bndg) {
        f_BndgMtcSpcf(A.BNDG.AAtt, B.BNDG.AAtt, rngLev, NN, P.Bndg);
        Finish(NN, rngLev, S.Bndg, P.Bndg.disMax, "Bndg", kDumpBeforeStats, &descTypSpcF::Bndg,
               G, &D);
    }
    // Only sembrin dumps: its messages about the set name it.
    if (!D.tmp.empty()) u_ReplaceSet((int)D.tmp.size(), D.tmp.data(), D.path.data(), "sembrin");
}
