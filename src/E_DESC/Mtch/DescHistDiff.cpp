#include "E_DESC/Mtch/DescHistDiff.h"

#include <cstdio>

#include "A_ANF/PPP/RawIO.h"

const int MDH_WdtySlot[MDH_N] = {3, 4, 5, 6, 9};

void i_MtrDHSTdim(mtrDHST* M, int dim) {
    u_Assert(dim > 0 && dim < 5, "dim>0 && dim<5");
    for (int k = 0; k < MDH_N; k++) M->dim[k] = (uint8_t)dim;
}

void i_MtrDHSTtypDist(mtrDHST* M, int typ) {
    if (typ != 1 && typ != 2)
        u_Stop("distance typ = %d not defined. Use 1 (Manhattan) or 2 (Euclidean)", typ);
    M->typDist = (uint8_t)typ;
}

void DispMtrDHST(mtrDHST M) {
    static const char* const fmt[MDH_N] = {"cnt     %d    w %1.2f\n", "rsg     %d    w %1.2f\n",
                                           "arc     %d    w %1.2f\n", "str     %d    w %1.2f\n",
                                           "shp     %d    w %1.2f\n"};
    printf("MtrDHST\n");
    printf("ensRule %d    [0=sum, 1=mul]\n", M.ensRule);
    printf("dist    %d    [1=Ham, 2=Euc]\n", M.typDist);
    for (int k = 0; k < MDH_N; k++) printf(fmt[k], M.dim[k], M.Wdty.V[MDH_WdtySlot[k]]);
}
