// Fleck threshold tree: its parameter record prmFlkm (a plain record the
// caller fills; passed by value). depth is also the extraction depth that the
// descriptor space and the descriptor file head carry.
#pragma once
#include <cstdint>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

// ---- records ----
struct prmFlkm {
    uint8_t depth = 0;       // depths of the tree, 1..5
    int minPixNode = 0;      // smallest fleck that is split at the next depth
    uint8_t thrStrgyD0 = 0;  // threshold strategy of depth 1: 0 Otsu, 1 and 2 histogram characteristic
    prmCoCo CoCo;            // passed unchanged to every labelling
};
