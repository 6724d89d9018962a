// Contour detection and tracing: the detection parameters prmCntDet and the
// extraction parameters prmCntXtr (plain records; the extraction control
// record prmFEXT carries the values the system uses).
#pragma once
#include <cstdint>

// ---- records ----
struct prmCntDet {
    float minCtr = 0;            // threshold as a share of the level's detection maximum
    uint8_t bCtrEdgRngOnly = 0;  // 1: ridge/river threshold also from the edge-map maximum
};

struct prmCntXtr {
    int minNpx = 0;  // a traced contour with fewer pixels is dropped
    int Rsv = 0;     // kept in the record; no contour operation reads it
};
