/*
 * Two one-level drivers that fix the call order of the boundary steps. BONfromBW labels a binary
 * map, builds and rates region boxes, traces boundaries and boxes them. BONPROC1LV runs the box,
 * border, appearance and contrast steps on a level that is already traced.
 */
#include "B_BON/Proc/BonTree.h"

#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "B_BON/Proc/BonAppc.h"
#include "B_BON/Proc/BonChar.h"

void BONfromBW(uint8_t* bw, cocoDet* C, rccBbox* R, prmCoCo pc, prmBonDet pb, bonDet* B) {
    f_BWcocoV2(bw, C, pc);
    f_BWcocoULCA(C);
    f_BWcocoRegIx(C);
    f_CoCoAreaEv(C);
    f_RccBbox(*C, R);
    f_RccBordness(R, B->szM, 0);
    f_BonXtrCC(bw, B->szM, *C, pb, B, 0);
    f_BonBbox(B);
}

void BONPROC1LV(imgMAPS maps, bonDet* B, uint8_t m) {
    f_BonBbox(B);
    f_BonBboxBord(B, m);
    int nIns = 0;
    float frac = 0.0f;
    f_BonInsArea(*B, &nIns, &frac);
    f_BonAppc(maps.RGB, B->szM, B);
    f_BonCtrRng(maps.Rng, B->szM, B);
    f_BonCtrAly(B);
    f_BonGryVby(B);
}
