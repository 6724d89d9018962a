// Extraction control record prmFEXT: contour detection and extraction, the
// fleck threshold tree (whose depth is the extraction depth the descriptor
// space and the descriptor file head carry) and boundary extraction. Passed by
// value. Its constructor holds the values the system extracts with.
#pragma once

#include "A_CONT/Detx/CntDetx.h"
#include "A_SEGM/FleckHist/FlkThr1lvAnf.h"
#include "B_BON/Detx/BonXtr.h"

// ---- records ----
struct prmFEXT {
    prmCntDet CntDet;
    prmCntXtr CntXtr;
    prmFlkm Flkm;
    prmBonDet BonDet;
    prmFEXT();
};
