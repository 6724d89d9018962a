// One-level boundary drivers: from a binary map through its components and
// region boxes to boundaries with boxes (BONfromBW), and the boxes, border
// codes, inside area, appearance and contrast of one traced level (BONPROC1LV).
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "A_SEGM/CoCoReg/RccAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "IMGPROC/Proc/ImgMaps.h"

// The caller allocates C, R and B and resets B (i_BonDet, which sets the size
// used for the border codes and the tracing) beforehand.
void BONfromBW(uint8_t* bw, cocoDet* C, rccBbox* R, prmCoCo pc, prmBonDet pb, bonDet* B);
// RGB image and 3 x 3 range map from maps; margin m for the border codes.
void BONPROC1LV(imgMAPS maps, bonDet* B, uint8_t m);
