/*
 * Horizontal steps of one level: both functions only supply the horizontal choices to the shared
 * axi1lev routines, a keep test and a value for identification, and for persistence the row count
 * and the H-before-V argument order.
 */
#include "E_DESC/Axial/Proc/Hor1Lev.h"

#include "E_DESC/Axial/Proc/Axi1Lev.h"

void f_HorSegIdf(atzSegLOS V, ixvArr* X, prmAxiSeg P) {
    if (bDISP > 2) printf("f_HorSegIdf [%4d segs] minLesHor %1.2f: ", V.n, P.minLesHor);
    axi1lev::SegIdf(
        V, X,
        [&](int i) {
            return !(V.Les[i] < P.minLesHor || fabsf(V.Ori[i]) > P.maxOriHor ||
                     V.Str[i] < P.minStrHor);
        },
        [&](int i) { return V.Les[i] * (1 - V.Ori[i]) * V.Str[i]; });
    if (bDISP > 2) printf("hor %3d [%1.2f]\n", X->nEnt, (float)X->nEnt / (float)V.n);
}

void f_HorPsiDet(atzSegPLS lo, atzSegPLS up, ixvArr* Xlo, ixvArr* Xup, int lev, int* size,
                 prmPsiDet P) {
    // size[0] is the row count of level lev.
    const float tol = axi1lev::PsiTol(lev, P, size[0], "f_HorPsiDet");
    if (bDISP > 2)
        printf("f_HorPsiDet, lev=%d %3d/%3d, tol %1.3f ", lev, Xlo->nEnt, Xup->nEnt, tol);
    if (bDISP > 3) printf("Hiher sel: ");
    axi1lev::PsiDet(lo.H, lo.V, lo.Les, up.H, up.V, up.Les, Xlo, Xup, lev, tol, P.fctExt);
    if (bDISP > 2) printf("\n");
}
