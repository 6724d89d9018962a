// Horizontal segments of one level, the twin of Vrt1Lev: selection by
// |O| <= maxOriHor, value L x (1 - O) x S with the orientation's sign, and
// persistence along the horizontal position with the across tolerance taken
// from the rows.
#pragma once

#include "A_ANF/Attrib/SegZeig.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "E_DESC/Axial/Util/AxiMem.h"

// Selects segment i unless L < minLesHor, |O| > maxOriHor or S < minStrHor.
void f_HorSegIdf(atzSegLOS V, ixvArr* X, prmAxiSeg P);
// Level lev against level lev - 1; the across tolerance is tolPix[lev - 1] / rows.
void f_HorPsiDet(atzSegPLS lo, atzSegPLS up, ixvArr* Xlo, ixvArr* Xup, int lev, int* size,
                 prmPsiDet P);
