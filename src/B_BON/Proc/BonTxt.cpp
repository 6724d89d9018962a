/*
 * Gives each small boundary of a level the contour count of the layer cell under its box centre.
 * Centres and box areas come from the boundary record, and each centre is scaled to a layer row
 * and column by the factors in sclLevToLay. The count is read at row x wthLay + column; a column
 * past wthLay stops the run.
 */
#include "B_BON/Proc/BonTxt.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "B_BON/Util/BonUtil.h"

void f_BonCntCwd(const int16_t* cnt, sclLevToLay scl, bonDet* B, int* szLev) {
    u_Assert(szLev[0] == B->szM[0], "szLev[0]==zBon->szM[0]");
    u_Assert(szLev[1] == B->szM[1], "szLev[1]==zBon->szM[1]");
    size_t n = B->nBon > 0 ? (size_t)B->nBon : 0;
    std::vector<float> R(n), C(n);
    std::vector<int> A(n);
    f_BonCenF(B, R.data(), C.data());
    f_BonBboxArea(B, A.data());
    for (int k = 0; k < B->nBon; ++k) {
        if (A[k] > 256) {
            B->Cwd[k] = 0;
            continue;
        }
        int rw = (int)floorf(R[k] * scl.fctVrt);
        int cl = (int)floorf(C[k] * scl.fctHor);
        if (cl >= scl.wthLay)
            u_Stop("f_BonCntCwd: rwLay %3d clLay %3d, wthLay %d, szLev [%d %d] sclFct [%1.3f %1.3f]\n",
                   rw, cl, scl.wthLay, szLev[0], szLev[1], scl.fctVrt, scl.fctHor);
        B->Cwd[k] = cnt[(size_t)rw * scl.wthLay + cl];
    }
    B->bCwd = 1;
}
