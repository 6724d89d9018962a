// Vertical segments of one level: identification among the segments of a
// view (long, straight, upright) and their persistence against the segments
// identified on the level below. Results go to index-and-value lists: the
// segment's index in its level and its value (identification: L x O x S with
// the orientation's sign; persistence: the covered share, may exceed 1).
#pragma once

#include "A_ANF/Attrib/SegZeig.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "E_DESC/Axial/Util/AxiMem.h"

// Selects segment i unless L < minLesVrt, |O| < minOriVrt or S < minStrVrt.
void f_VrtSegIdf(atzSegLOS V, ixvArr* X, prmAxiSeg P);
// Level lev (size: its rows, columns) against level lev - 1; the across
// tolerance is tolPix[lev - 1] / columns. With lev 1 the lower values become 0.
void f_VrtPsiDet(atzSegPLS lo, atzSegPLS up, ixvArr* Xlo, ixvArr* Xup, int lev, int* size,
                 prmPsiDet P);
