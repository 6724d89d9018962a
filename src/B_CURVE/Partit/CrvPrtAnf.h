// Named constants of the curve partition: window and curve limits of the bow
// space, the labels of bow-space positions, the suppression modes and the two
// partition spaces. Every per-window array of the partition holds CVPWIN
// entries; the files that carry per-window tables store CVPWIN as a byte.
#pragma once
#include <cstdint>

// ---- limits ----
constexpr uint8_t CVPWIN = 14;        // largest number of window sizes of a bow space
constexpr int16_t CVPPIX = 15000;     // largest padded curve length that is partitioned
constexpr int16_t CVPBOWPEK = 3750;   // capacity of each per-window peak list and of the arc candidates

// ---- labels of bow-space positions ----
constexpr uint8_t BOWSIG_PEAK = 1;    // local maximum of the bow space
constexpr uint8_t BOWSIG_SUPP = 2;    // suppressed by an accepted arc
constexpr uint8_t BOWSIG_STR = 7;     // centre of a straight candidate
constexpr uint8_t BOWSIG_ARCSEL = 9;  // centre of an accepted arc candidate

// ---- suppression modes ----
constexpr uint8_t csCVPsuppModeTight = 0;  // widths grow linearly with the window index
constexpr uint8_t csCVPsuppModeWide = 1;   // widths are a fraction of each window size

// ---- partition spaces ----
constexpr uint8_t CRVPRTSPCkrv = 0;  // bow (chord-curvature) space
constexpr uint8_t CRVPRTSPCamp = 1;  // amplitude space
