#include "B_CURVE/Proc/Curve/Curve.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"

void m_CrvPix(crvPix* C, int n) {
    C->Ix = u_AllocArr<int>(n, "m_CrvPix");
    C->Npx = u_AllocArr<int>(n, "m_CrvPix");
    C->Anf = u_AllocArr<int>(n, "m_CrvPix");
    C->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_CrvPix(crvPix C) {
    free(C.Anf);
    free(C.Npx);
    free(C.Ix);
    if (bDISPmem > 0) printf(".");
}
