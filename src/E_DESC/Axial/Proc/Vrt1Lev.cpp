/*
 * Vertical steps of one level: both functions only supply the vertical choices to the shared
 * axi1lev routines, a keep test and a value for identification, and for persistence the column
 * count and the V-before-H argument order.
 */
#include "E_DESC/Axial/Proc/Vrt1Lev.h"

#include "E_DESC/Axial/Proc/Axi1Lev.h"

void f_VrtSegIdf(atzSegLOS V, ixvArr* X, prmAxiSeg P) {
    if (bDISP > 2) printf("f_VrtSegIdf [%4d segs] minLesVrt %1.2f: ", V.n, P.minLesVrt);
    axi1lev::SegIdf(
        V, X,
        [&](int i) {
            // Orientation is a lower bound here, where the horizontal test uses an upper bound.
            return !(V.Les[i] < P.minLesVrt || fabsf(V.Ori[i]) < P.minOriVrt ||
                     V.Str[i] < P.minStrVrt);
        },
        [&](int i) { return V.Les[i] * V.Ori[i] * V.Str[i]; });
    if (bDISP > 2) printf("vrt %3d [%1.2f]\n", X->nEnt, (float)X->nEnt / (float)V.n);
}

void f_VrtPsiDet(atzSegPLS lo, atzSegPLS up, ixvArr* Xlo, ixvArr* Xup, int lev, int* size,
                 prmPsiDet P) {
    // size[1] is the column count of level lev.
    const float tol = axi1lev::PsiTol(lev, P, size[1], "f_VrtPsiDet");
    if (bDISP > 2)
        printf("f_VrtPsiDet, lev=%d %3d/%3d, tol %1.3f ", lev, Xlo->nEnt, Xup->nEnt, tol);
    if (bDISP > 3) printf("Hiher sel: ");
    axi1lev::PsiDet(lo.V, lo.H, lo.Les, up.V, up.H, up.Les, Xlo, Xup, lev, tol, P.fctExt);
    if (bDISP > 2) printf("\n");
}
