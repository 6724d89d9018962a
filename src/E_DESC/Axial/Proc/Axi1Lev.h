// Shared body of the vertical and horizontal one-level steps (Vrt1Lev,
// Hor1Lev): the twins differ only in the selection rule, the value and which
// position runs along the segment and which across it.
#pragma once
#include <cmath>
#include <cstdio>

#include "A_ANF/Attrib/SegZeig.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Axial/Util/AxiMem.h"

namespace axi1lev {

// Appends every segment that keep(i) accepts with value val(i); the list's
// room is checked before each entry is written.
template <typename Keep, typename Val>
void SegIdf(const atzSegLOS& V, ixvArr* X, Keep keep, Val val) {
    int c = 0;
    for (int i = 0; i < V.n; i++) {
        if (!keep(i)) continue;
        u_Assert(c + 1 <= X->nAll, "c<=zIxs->nAll");
        X->Ix[c] = i;
        X->Val[c] = val(i);
        c++;
    }
    X->nEnt = c;
}

// Persistence of the upper list's segments against the lower list's: the sum
// of the half-lengths of the lower segments lying strictly inside an upper
// segment's extent along its line, within tol across, over its half-extent.
// Al/Ac select the along and across position columns of a view.
inline void PsiDet(const float* loAl, const float* loAc, const float* loLes, const float* upAl,
                   const float* upAc, const float* upLes, ixvArr* Xlo, ixvArr* Xup, int lev,
                   float tol, float fctExt) {
    if (lev == 1)
        for (int k = 0; k < Xlo->nEnt; k++) Xlo->Val[k] = 0;
    for (int u = 0; u < Xup->nEnt; u++) {
        const int j = Xup->Ix[u];
        const float v = upAl[j], h = upAc[j];
        const float e = fctExt * upLes[j];
        const float lo = v - e, hi = v + e;
        float sum = 0;
        for (int q = 0; q < Xlo->nEnt; q++) {
            const int k = Xlo->Ix[q];
            if (!(fabsf(h - loAc[k]) < tol)) continue;
            const float w = loAl[k];
            const float a = loLes[k] / 2;
            if (w - a > lo && w + a < hi) sum += a / e;
        }
        Xup->Val[u] = sum;
    }
}

// The level pair's tolerance entry must exist: levels 1 .. NLEVS - 1.
inline float PsiTol(int lev, const prmPsiDet& P, int pixels, const char* src) {
    u_Assert(lev > 0, "lev>0");
    u_Check(lev < NLEVS, "%s: lev %d above %d\n", src, lev, NLEVS - 1);
    return (float)P.tolPix[lev - 1] / (float)pixels;
}

}  // namespace axi1lev
