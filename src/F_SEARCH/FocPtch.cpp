/*
 * Allocates an h x w RGB buffer, lets the patch routines cut the box to the image and copy it,
 * writes the result at its cut size and frees the buffer.
 */
#include "F_SEARCH/FocPtch.h"

#include <cstdlib>

#include "A_ANF/Archit/ArchitAnf.h"
#include "IMGPROC/Proc/Patch.h"
#include "IMGutil/FileIO.h"

void p_FocPtch(const uint8_t* Irgb, const int* szI, focLoc L, const char* path) {
    uint8_t* ptch = nullptr;
    m_Irgb(&ptch, L.h * L.w, 0);  // h x w holds any patch the cut leaves
    ptchLoc P;
    i0_PtchSzOrig(&P, szI);
    i_PtchLoc(L.top, L.bot, L.lef, L.rit, &P);
    f_PtchXtrRGB(Irgb, P, ptch);
    const int sz[2] = {P.hgt, P.wth};
    s_Irgb(ptch, sz, path);
    free(ptch);
}
