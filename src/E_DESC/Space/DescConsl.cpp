/*
 * Consolidates shapes and four-cornered figures across pyramid levels by how well their boundary
 * boxes persist. DQNSLRpsi picks each level's boundaries and gathers their unit-coordinate boxes,
 * then concatenates them level by level. CONSLRpsi scores each box by persistence into the next
 * level and keeps the unique ones, best first. Their concatenation indices are mapped back to
 * level and index, so the rows and boxes can be gathered and scaled to level-0 pixels. DCONSLdet
 * and DCONSLsavV1 own the work buffers, also run the axial consolidation, and free what they
 * allocated. DCONSLsav checks the path and counts before the first file is written.
 */
#include "E_DESC/Space/DescConsl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Desc/DescType.h"         // FileExtnGLB
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"          // u_sfpn
#include "D_SHAPE/Abst/Proc/SHP1LEV.h"   // z_ShpBonIxSpcAll
#include "D_SHAPE/Abst/Util/ShpUtil.h"   // u_ShpSpcCatSel
#include "D_SHAPE/Paar/Util/PaarUtil.h"  // z_TtgBonIxSpcAll, u_TtrgSpcCatSel
#include "E_DESC/Axial/Space/AxiShpBox.h"  // DQNSLHOLaxi
#include "E_DESC/Axial/Util/AxiMem.h"    // axiBbx, wkbAxial

// ---- one box space ----

void CONSLRpsi(spcBbxF BS, bbxLf B, sortoFlt* S, spcVals* V, ixsArr* out, dimImgSpc D,
               int nLevQns, prmBbxUnq P) {
    (void)S;
    (void)D;
    if (bDISP > 0) printf("CONSLRpsi  nLevQns %d, ntCan %d \n", nLevQns, B.nBox);
    // No index space is passed, so only the values in V are filled.
    PSIDETBbox(BS, nullptr, V, nLevQns);
    // Negative per-level counts add nothing; n sizes the flat copy of the values.
    long n = 0;
    for (int l = 0; l < V->nLev; l++) n += V->Nvls[l] > 0 ? V->Nvls[l] : 0;
    std::vector<float> mes((size_t)n);
    const int c = u_SpcValsCat(*V, mes.data());
    u_Assert(c == V->ntVls, "CONSLRpsi: ntVls not same");
    // value i belongs to box i of the concatenation
    u_Check(c <= B.nBox, "CONSLRpsi: %d persistence values for %d boxes\n", c, B.nBox);
    // Scratch for idf_BboxUnqMes, one entry per value.
    std::vector<sortFlt> srt((size_t)c);
    std::vector<int> ord((size_t)c);
    idf_BboxUnqMes(B, mes.data(), srt.data(), ord.data(), c, out, P);
    if (bDISP > 0) printf("ntShpCat %3d. ConslPsi %3d\n", B.nBox, out->nEnt);
}

// Passes its arguments on in the order f_ConslBboxWbh expects.
void CONSLRhol(bbxLf B, sortoFlt* S, ixsArr* out, dimImgSpc D, prmBbxUnq P) {
    f_ConslBboxWbh(B, D, S, P, out);
    if (bDISP > 0) printf("ntShpCat %3d. ConslHol %3d\n", B.nBox, out->nEnt);
}

// ---- shapes and figures ----

// The figure side of the work buffers is sized by the shape counts: a level
// with more figures than that is refused before any index is written.
static void v_QnslFigures(const spcTTRG& T, const wkbQnsl& W) {
    // A level with no work level has room 0, so any figure on it stops the run.
    for (int l = 0; l < T.nLev && l < NLEVS; l++) {
        const int room = l < W.IxsTtg.nAllLev ? W.IxsTtg.aIx[l].nAll : 0;
        if (T.Nttg[l] > room)
            u_Stop("DQNSLRpsi: level %d holds %d figures, more than its %d shapes\n", l, T.Nttg[l],
                   room);
    }
}

void DQNSLRpsi(spcDESCAbs A, spcBON Bon, dimImgSpc D, int nLevQns, wkbQnsl* W, qnslDord* O,
               qnslDesc* Q, prmBbxUnq Pshp, prmBbxUnq Pttg) {
    // Checked before any work buffer is touched.
    v_QnslFigures(A.TTRG, *W);
    // every boundary level must have its work level
    u_Check(Bon.nLev <= W->BspShp.nAllLev && Bon.nLev <= W->IxsShp.nAllLev,
            "DQNSLRpsi: %d boundary levels, the work buffers hold %d\n", (int)Bon.nLev,
            (int)W->BspShp.nAllLev);
    u_Check(D.nLev <= Bon.nLev, "DQNSLRpsi: %d levels, the boundaries hold %d\n", D.nLev,
            (int)Bon.nLev);
    // levels without shapes or figures select no boundary
    for (int l = 0; l < W->IxsShp.nAllLev; l++) W->IxsShp.aIx[l].nEnt = 0;
    for (int l = 0; l < W->IxsTtg.nAllLev; l++) W->IxsTtg.aIx[l].nEnt = 0;
    // Boundary indices of every shape and figure per level; levels not written keep the zero
    // counts set above.
    z_ShpBonIxSpcAll(A.SHP, &W->IxsShp);
    z_TtgBonIxSpcAll(A.TTRG, &W->IxsTtg);
    W->IxsTtg.nLev = A.TTRG.nLev;

    // The selected boundaries' boxes per level, then one list per side in level order, matching
    // the order of the persistence values.
    spc_BonBboxToBboxSel(Bon, W->IxsShp, &W->BspShp);
    spc_BonBboxToBboxSel(Bon, W->IxsTtg, &W->BspTtg);
    u_BboxSpcCat(W->BspShp, &W->BbxShp);
    u_BboxSpcCat(W->BspTtg, &W->BbxTtg);

    // Shapes and figures are thinned separately, each with its own uniqueness parameters.
    CONSLRpsi(W->BspShp, W->BbxShp, &W->SrtShp, &W->SiouShp, &O->IxShp, D, nLevQns, Pshp);
    CONSLRpsi(W->BspTtg, W->BbxTtg, &W->SrtTtg, &W->SiouTtg, &O->IxTtg, D, nLevQns, Pttg);

    // Level and index pairs of the concatenation over D.nLev levels, picked in kept order.
    // Example: per-level counts {3, 2} with kept indices {3, 0} give (1, 0) and then (0, 0).
    i_IxlArrInc(&O->IxlShp, W->BspShp.Nbox, D.nLev);
    i_IxlArrInc(&O->IxlTtg, W->BspTtg.Nbox, D.nLev);
    u_IxlReord(&O->IxlShp, O->IxShp);
    u_IxlReord(&O->IxlTtg, O->IxTtg);

    u_ShpSpcCatSel(A.SHP, O->IxlShp, D, &Q->Shp);
    u_TtrgSpcCatSel(A.TTRG, O->IxlTtg, D, &Q->Ttg);

    u_BboxSpcCatSel(W->BspShp, O->IxlShp, &Q->BbxShp);
    u_BboxSpcCatSel(W->BspTtg, O->IxlTtg, &Q->BbxTtg);
    // The kept boxes go from unit coordinates to level-0 pixels.
    f_BboxScaleIp(&Q->BbxShp, D.szLev[0]);
    f_BboxScaleIp(&Q->BbxTtg, D.szLev[0]);
}

// ---- one image ----

void DCONSLdet(gxyDESC G, features F, dimArchit A, prmDescQnsl P, qnslDord* O, qnslDesc* Q,
               axiBbx* X) {
    wkbQnsl W;
    wkbAxial WA;
    const int nLev = A.nLev;
    const int nLevQns = A.nLevQns;
    u_Assert(nLevQns < nLev, "DCONSLdet: nLevQns not smaller nLev");
    // The figure side is sized from the shape counts, which v_QnslFigures checks in DQNSLRpsi.
    m_QnslWkb(&W, 1, G.ABS.SHP.Nshp, nLev);
    // The axial workbench is sized by the total contour count and the per-level shape counts.
    m_AxiWkb(&WA, G.FLL.RRE.ntCnt, G.ABS.SHP.Nshp, nLev);
    DQNSLRpsi(G.ABS, F.BON, A.Spc, nLevQns, &W, O, Q, P.UnqShp, P.UnqTtg);
    DQNSLHOLaxi(G.ABS, F.BON, A.Spc, nLevQns, P.AxiShp, &WA, X);
    // Only the work buffers are freed; O, Q and X stay with the caller.
    d_AxiWkb(WA);
    d_QnslWkb(W);
}

void DCONSLsavV1(gxyDESC G, features F, dimArchit A, prmDescQnsl P, const char* base, int flag) {
    qnslDesc Q;
    qnslDord O;
    wkbQnsl W;
    axiBbx X;
    wkbAxial WA;
    const int nLev = A.nLev;
    const int nLevQns = A.nLevQns;
    u_Assert(nLevQns < nLev, "DCONSLsavV1: nLevQns not smaller nLev");
    const int ntShp = G.ABS.SHP.ntShp;
    // Q, O and X are sized by the total shape count of all levels.
    m_QnslDesc(&Q, ntShp);
    m_QnslDord(&O, ntShp);
    m_QnslWkb(&W, 1, G.ABS.SHP.Nshp, nLev);
    m_AxiBbx(&X, ntShp);
    m_AxiWkb(&WA, G.FLL.RRE.ntCnt, G.ABS.SHP.Nshp, nLev);
    DQNSLRpsi(G.ABS, F.BON, A.Spc, nLevQns, &W, &O, &Q, P.UnqShp, P.UnqTtg);
    DQNSLHOLaxi(G.ABS, F.BON, A.Spc, nLevQns, P.AxiShp, &WA, &X);
    // With a null base the consolidation still runs; only the saving is skipped.
    if (base != nullptr) DCONSLsav(Q, X, base, flag);
    d_AxiWkb(WA);
    d_AxiBbx(X);
    d_QnslWkb(W);
    d_QnslDord(O);
    d_QnslDesc(Q);
}

// ---- saving ----

void DCONSLsav(qnslDesc Q, axiBbx X, const char* base, int flag) {
    if (base == nullptr) return;
    // the longest name this call forms must fit the path buffer, and every
    // list must be savable, before the first file is written
    const size_t longest =
        strlen(base) + strlen(FileExtnGLB.qbbx) + (flag == 0 ? 0 : strlen("AxVrt"));
    if (longest > 254) u_Stop("DCONSLsav: base too long for its file names: %.60s...\n", base);
    // A negative count marks a list that was never set, and stops the run before anything is
    // written.
    if (Q.Shp.nShp < 0 || Q.Ttg.nTtg < 0 || Q.BbxShp.nBox < 0 || Q.BbxTtg.nBox < 0 ||
        X.AxVrt.nBox < 0 || X.AxHor.nBox < 0)
        u_Stop("DCONSLsav: counts not set (shapes %d, figures %d, boxes %d %d %d %d)\n", Q.Shp.nShp,
               Q.Ttg.nTtg, Q.BbxShp.nBox, Q.BbxTtg.nBox, X.AxVrt.nBox, X.AxHor.nBox);
    const std::string qdsc = u_sfpn(base, FileExtnGLB.qdsc);
    s_QnslDesc(Q, qdsc.c_str());
    const std::string qbbx = u_sfpn(base, FileExtnGLB.qbbx);
    if (flag == 0)
        s_DescConslBbox(Q, X, qbbx.c_str());
    else
        savm_DescConslBbox(Q, X, qbbx.c_str());
}
