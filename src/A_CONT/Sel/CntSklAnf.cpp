#include "A_CONT/Sel/CntSklAnf.h"

#include "A_ANF/PPP/RawIO.h"

void u_SklPyrPosZeig(spcCNT* S, posPyr* P) {
    if (!(S->nLev > 0)) u_Stop("u_SklPyrPosZeig: nLev=0: not initalized?\n");
    int nLev = S->nLev > NLEVS ? NLEVS : S->nLev;
    for (int l = 0; l < nLev; l++) {
        P->Lev[l].V = S->ACnt[l].Pos.V;
        P->Lev[l].H = S->ACnt[l].Pos.H;
        P->Lev[l].n = S->ACnt[l].nCnt;
    }
    P->nLev = (uint8_t)nLev;
}
