// Boundary levels traced from small text maps ('.' OFF, anything else ON),
// shared by the boundary tests.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "B_BON/Detx/BonXtr.h"
#include "B_BON/Proc/BonChar.h"
#include "CoCoFixture.h"

namespace kt {

// Owns a level record of nAllPix pixels and frees it.
struct BonLev {
    bonDet B;
    explicit BonLev(int nAllPix) { m_BonDet(&B, nAllPix); }
    BonLev(const BonLev&) = delete;
    BonLev& operator=(const BonLev&) = delete;
    ~BonLev() { d_BonDet(B); }
    // Pixels of boundary k as (row, column) pairs.
    std::vector<std::pair<int, int>> Chain(int k) const {
        std::vector<std::pair<int, int>> v;
        for (int j = 0; j < B.Npx[k]; ++j)
            v.emplace_back(B.Pix.R[B.Anf[k] + j], B.Pix.C[B.Anf[k] + j]);
        return v;
    }
};

inline prmBonDet AllAreas() {
    prmBonDet P;
    i_BonLimArea(&P, -1, 25000000);
    return P;
}

// Labels the map, resets the level and traces every component (depth dth).
inline void TraceMap(CoCoRec& R, bonDet* B, prmBonDet P = AllAreas(), uint8_t dth = 0,
                     bool reset = true) {
    if (!R.S.bIxXtrd) R.Post();
    if (reset) i_BonDet(B, R.S.szM);
    f_BonXtrCC(R.map.data(), R.S.szM, R.S, P, B, dth);
}

}  // namespace kt
