// Focus box from a region box.
#include "F_SEARCH/FocRcc.h"

#include "A_ANF/PPP/RawIO.h"

void i_FocRcc(rccBbox R, int ix, int* szI, focLoc* L) {
    u_Check(ix >= 0 && ix < R.nReg, "i_FocRcc: region %d outside 0..%d\n", ix, R.nReg - 1);
    i_FocLoc(R.Top[ix], R.Bot[ix], R.Lef[ix], R.Rit[ix], szI, L);
}
