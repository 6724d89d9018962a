/*
 * Runs f_PaarCorGet once per level for dim.nLev levels, stores each level's figure count in Nttg
 * and their sum in ntTtg.
 */
#include "D_SHAPE/Paar/Proc/TtrgSpc.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void TTRGSPC(dimImgSpc dim, attShp* shapes, attStr* straights, prmTtrgGeom P, spcTTRG* space) {
    u_Assert(space->nAllLev > 0, "TTRGSPC: not allocted");
    if (bDISP > 0)
        printf("------------------------------   TTRGSPC [nLev %d]   "
               "------------------------------\n",
               dim.nLev);
    int sum = 0;
    // Levels from dim.nLev up keep their previous counts.
    for (int l = 0; l < dim.nLev; ++l) {
        attTtrg* zTtg = &space->ATtg[l];
        f_PaarCorGet(shapes[l], straights[l], P, zTtg);
        u_Assert(zTtg->nTtg > -1, "zTtg->nTtg>-1");
        space->Nttg[l] = zTtg->nTtg;
        sum += zTtg->nTtg;
    }
    space->ntTtg = sum;
    if (bDISP > 0) printf("_______  TTRGSPC completed. ntTtg %d  _____\n", sum);
}
