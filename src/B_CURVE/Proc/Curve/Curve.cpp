#include "B_CURVE/Proc/Curve/Curve.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

static int* AllocInts(int n) {
    size_t k = n > 0 ? (size_t)n : 0;
    size_t bytes = u_SizeMul(k, sizeof(int), "m_CrvPix");
    int* p = (int*)mallocv(bytes > 0 ? bytes : 1);
    if (bytes > 0) memset(p, 0, bytes);
    return p;
}

void m_CrvPix(crvPix* C, int n) {
    C->Ix = AllocInts(n);
    C->Npx = AllocInts(n);
    C->Anf = AllocInts(n);
    C->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_CrvPix(crvPix C) {
    free(C.Anf);
    free(C.Npx);
    free(C.Ix);
    if (bDISPmem > 0) printf(".");
}
