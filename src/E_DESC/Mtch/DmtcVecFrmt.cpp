/*
 * Checks that two descriptor file heads can be paired and derives each side's level architecture
 * from its head. v_DmtcVecFormat sets the bImg and bFoc flags that i_DmtcVecArchit reads, so it
 * must run first.
 */
#include "E_DESC/Mtch/DmtcVecFrmt.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void v_DmtcVecFormat(dmtcVecFrmt* F) {
    F->bImg = F->hedA.typ == FTYP_DESCIMG && F->hedB.typ == FTYP_DESCIMG;
    F->bFoc = F->hedA.typ == FTYP_DESCFOC && F->hedB.typ == FTYP_DESCFOC;
    if (!F->bImg && !F->bFoc) {
        puts("v_DmtcVecFormat: combination vec/vef not implemented:");
        u_Stop("%s", "\t use either two image files (vec) or two focus files (veF)");
    }
    if (F->hedA.nLev != F->hedB.nLev)
        u_Stop("v_DmtcVecFormat: Pyramid sizes unequal: nLevs %d<>%d. Aborted\n", F->hedA.nLev,
               F->hedB.nLev);
}

void i_DmtcVecArchit(dmtcVecFrmt F, dimArchit* A, dimArchit* B) {
    i_DescFileHeadToArh(F.hedA, A);
    i_DescFileHeadToArh(F.hedB, B);
    i_Archit(A, A->typ, A->szI, A->nLev);
    i_Archit(B, B->typ, B->szI, B->nLev);
    if (bDISP > 0) {
        DispArchitSize(*A, "");
        printf(" x ");
        DispArchitSize(*B, "");
        printf("\n");
    }
    // Only image pairs must have equal derived level counts; a focus pair passes here even when
    // its counts differ.
    if (F.bImg && A->nLev != B->nLev)
        u_Stop("[i_DmtcVecArchit] Pyramid sizes unequal: nLevs %d<>%d. Aborted\n", A->nLev,
               B->nLev);
}
