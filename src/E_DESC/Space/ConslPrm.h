// Parameters of the consolidation of shapes, figures and axial shape boxes.
// Passed by value; there are no default values: the caller fills every field.
#pragma once

#include "MathAlg/Statistics/IoUAnf.h"  // prmBbxUnq

// Axial shapes: a shape counts as vertical (horizontal) when its vertical
// (horizontal) fine measure reaches minAxi; Unq thins the axial boxes by
// mutual overlap (its fourth value bounds the support).
struct prmAxiShp {
    float minAxi;
    prmBbxUnq Unq;
};

// Consolidation of one image: box uniqueness for shapes and for four-cornered
// figures (the fourth value bounds the persistence), and the axial parameters.
struct prmDescQnsl {
    prmBbxUnq UnqShp;
    prmBbxUnq UnqTtg;
    prmAxiShp AxiShp;
};
