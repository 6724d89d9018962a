// Radial signatures of all levels.
#include "D_SHAPE/RadSig/Space/RsgPyr.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/RadSig/Proc/RSG1LEV.h"

// Levels are filled in ascending order, each with its own prmRsgXtr built from the per-level slots
// MinNpxBon[l] and MinCtr[l] plus the shared lenMx and bExclBord; eloMin is set to 1.5 here
// whatever P holds.
void RSGPYR(dimImgSpc D, spcBON* Bon, prmRsgXtrPyr P, spcRSG* S) {
    u_Assert(S->nAllLev > 0, "RSGPYR: not allocted");
    if (bDISP > 0) DispSec5("RSGPYR");
    // Levels beyond those allocated (signatures or boundaries) cannot be filled.
    u_Check(D.nLev >= 0 && D.nLev <= S->nAllLev && D.nLev <= Bon->nAllLev,
            "RSGPYR: nLev %d outside the allocated levels (signatures %d, boundaries %d)\n", D.nLev,
            S->nAllLev, Bon->nAllLev);
    for (int l = 0; l < D.nLev; ++l) {
        if (bDISP > 2) DispPyrLev(l, D.szLev[l]);
        prmRsgXtr X;
        X.minPix = P.MinNpxBon[l];
        X.lenMx = P.lenMx;
        X.bExclBord = P.bExclBord;
        X.minCtr = P.MinCtr[l];
        X.eloMin = 1.5f;
        attRsg* A = &S->ARsg[l];
        // RDSG1LEVbon has to run before f_RsgAppcBon, because the colouring reads the IxBon rows
        // this call fills.
        RDSG1LEVbon(&Bon->Bon[l], A, X);
        f_RsgAppcBon(Bon->Bon[l], A);
        u_Assert(A->nRsg > -1, "zRsg->nRsg>-1");
        S->Nrsg[l] = A->nRsg;
    }
    // The total is summed only over levels 0..D.nLev-1 from Nrsg; for example, counts 40, 25 and 9
    // give ntRsg 74.
    int t = 0;
    for (int l = 0; l < D.nLev; ++l) t += S->Nrsg[l];
    S->ntRsg = t;
    if (bDISP > 0) printf("_______  RSGPYR completed. ntRsg %d  _____\n", S->ntRsg);
}
