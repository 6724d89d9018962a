/*
 * Selects markedly vertical and horizontal shapes, turns their boundaries into unit boxes per
 * level and reduces these to a few boxes in level-0 pixels. AXISHPbox is the shared first half,
 * and AxiShpSel allocates its selection spaces before calling it. The two consolidations differ in
 * what follows: overlap stacking over the concatenated boxes, or persistence between levels
 * followed by spatial uniqueness.
 */
#include "E_DESC/Axial/Space/AxiShpBox.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/Abst/Proc/SHP1LEV.h"  // z_ShpBonIxSpcSel
#include "E_DESC/Space/Consl.h"         // f_ConslBboxStk
#include "E_DESC/Space/Persist.h"

void AXISHPbox(spcBON Bon, spcSHP S, spcSHPaw V, prmAxiShp P, ixvSpc* XV, ixvSpc* XH,
               wkbAxial* W, int chk) {
    ixv_ValsAboveSpc(V.FineVrt, P.minAxi, XV);
    ixv_ValsAboveSpc(V.FineHor, P.minAxi, XH);
    // The selection is translated into boundary indices so that the boundary boxes of Bon can be
    // picked with them.
    z_ShpBonIxSpcSel(S, *XV, &W->IxsVrt);
    z_ShpBonIxSpcSel(S, *XH, &W->IxsHor);
    if (chk < -1) {
        v_IxsSpc(W->IxsVrt, chk);
        v_IxsSpc(W->IxsHor, chk);
    }
    spcBbxCoo B;
    z_BonSpcBboxToBboxSpcStruct(Bon, &B);
    spc_BboxNrmSelCoo(B, W->IxsVrt, &W->BspVrt);
    spc_BboxNrmSelCoo(B, W->IxsHor, &W->BspHor);
    if (chk < -1) {
        v_BboxSpcUnitRng(W->BspVrt, 0);
        v_BboxSpcUnitRng(W->BspHor, 0);
    }
    u_BboxSpcCat(W->BspVrt, &W->BoxCatVrt);
    u_BboxSpcCat(W->BspHor, &W->BoxCatHor);
}

// Steps shared by both consolidations: the attribute-wise view, two selection
// spaces sized by the shape counts, and the axial selection with its boxes.
static void AxiShpSel(spcDESCAbs& A, const spcBON& Bon, const prmAxiShp& P, wkbAxial* W,
                      ixvSpc* XV, ixvSpc* XH) {
    spcSHPaw V;
    z_ShpSpcToAttWise(&A.SHP, A.SHP.nLev, &V);
    // Sized per level by the shape counts, so every shape of a level can be selected.
    m_IxvSpcLvw(XV, A.SHP.Nshp, A.SHP.nLev);
    m_IxvSpcLvw(XH, A.SHP.Nshp, A.SHP.nLev);
    AXISHPbox(Bon, A.SHP, V, P, XV, XH, W, 0);
}

void DQNSLHOLaxi(spcDESCAbs A, spcBON Bon, dimImgSpc D, int, prmAxiShp P, wkbAxial* W,
                 axiBbx* X) {
    ixvSpc XV, XH;
    AxiShpSel(A, Bon, P, W, &XV, &XH);
    ixsArr UV, UH;
    // UV and UH are sized by the box counts, enough for every box to be kept.
    m_IxsArr(&UV, W->BoxCatVrt.nBox);
    m_IxsArr(&UH, W->BoxCatHor.nBox);
    f_ConslBboxStk(W->BoxCatVrt, &UV, P.Unq);
    f_ConslBboxStk(W->BoxCatHor, &UH, P.Unq);
    // The outputs are the caller's: refuse what they cannot take.
    if (UV.nEnt > X->AxVrt.nAll) DispAllocEx("DQNSLHOLaxi", UV.nEnt, X->AxVrt.nAll);
    if (UH.nEnt > X->AxHor.nAll) DispAllocEx("DQNSLHOLaxi", UH.nEnt, X->AxHor.nAll);
    u_BboxXtrcLf(W->BoxCatVrt, UV, &X->AxVrt);
    u_BboxXtrcLf(W->BoxCatHor, UH, &X->AxHor);
    // Unit boxes of any level become level-0 pixels by scaling with the level-0 size.
    f_BboxScaleIp(&X->AxVrt, D.szLev[0]);
    f_BboxScaleIp(&X->AxHor, D.szLev[0]);
    // Temporaries are freed in the reverse order of their allocation.
    d_IxsArr(UH);
    d_IxsArr(UV);
    d_IxvSpc(XH);
    d_IxvSpc(XV);
    if (bDISP > 1) printf("Rhol VrtHor %3d %3d\n", X->AxVrt.nBox, X->AxHor.nBox);
}

void DQNSLPSIaxi(spcDESCAbs A, spcBON Bon, dimImgSpc D, int nLev, prmAxiShp P, wkbAxial* W,
                 axiPsiBbx* X) {
    // P is a copy, so this override does not reach the caller.
    P.minAxi = 0.25f;  // kept: this consolidation always selects at 0.25
    ixvSpc XV, XH;
    AxiShpSel(A, Bon, P, W, &XV, &XH);
    // Both calls get the same W->Siou; the values that extraction reads come from XV and XH.
    PSIDETBbox(W->BspVrt, &XV, &W->Siou, nLev);
    PSIDETBbox(W->BspHor, &XH, &W->Siou, nLev);
    PSIXTRBbox(W->BspVrt, XV, &W->PsiVrt, nLev, &W->BoxPsiVrt);
    PSIXTRBbox(W->BspHor, XH, &W->PsiHor, nLev, &W->BoxPsiHor);
    f_PsiSpatUniq(W->BoxPsiVrt, W->PsiVrt, &X->AxVrt, &X->PsiVrt, 0);
    f_PsiSpatUniq(W->BoxPsiHor, W->PsiHor, &X->AxHor, &X->PsiHor, 0);
    f_BboxScaleIp(&X->AxVrt, D.szLev[0]);
    f_BboxScaleIp(&X->AxHor, D.szLev[0]);
    d_IxvSpc(XH);
    d_IxvSpc(XV);
}
