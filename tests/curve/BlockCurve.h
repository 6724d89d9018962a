// Closed test curves of the partition tests: the boundary of a square block,
// top-left corner first, going rightwards (corners every side - 1 pixels), and
// the heap scratch of one partition.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "B_CURVE/Partit/Proc/Func/ArcDetx.h"
#include "B_CURVE/Partit/Proc/Func/BowSpace.h"
#include "B_CURVE/Proc/Curve/Curve.h"

namespace cvpb {

struct Curve {
    std::vector<int16_t> R, C;
    crvAbsh view() {
        crvAbsh A;
        A.R = R.data();
        A.C = C.data();
        A.af = 0;
        A.nPx = (int)R.size();
        A.ixCrv = 0;
        A.dth = 0;
        return A;
    }
};

// Boundary of a side x side block whose top-left pixel is (top, left).
inline Curve Block(int side, int top = 5, int left = 5) {
    Curve K;
    auto put = [&](int r, int c) {
        K.R.push_back((int16_t)(top + r));
        K.C.push_back((int16_t)(left + c));
    };
    int e = side - 1;
    for (int c = 0; c < e; ++c) put(0, c);
    for (int r = 0; r < e; ++r) put(r, e);
    for (int c = e; c > 0; --c) put(e, c);
    for (int r = e; r > 0; --r) put(r, 0);
    return K;
}

// Boundary of a rows x cols rectangle, same walk.
inline Curve Rect(int rows, int cols) {
    Curve K;
    int er = rows - 1, ec = cols - 1;
    for (int c = 0; c < ec; ++c) K.R.push_back(0), K.C.push_back((int16_t)c);
    for (int r = 0; r < er; ++r) K.R.push_back((int16_t)r), K.C.push_back((int16_t)ec);
    for (int c = ec; c > 0; --c) K.R.push_back((int16_t)er), K.C.push_back((int16_t)c);
    for (int r = er; r > 0; --r) K.R.push_back((int16_t)r), K.C.push_back(0);
    return K;
}

inline std::unique_ptr<crvSpace> Space() { return std::unique_ptr<crvSpace>(new crvSpace()); }
inline std::unique_ptr<canArcIdf> Cands() { return std::unique_ptr<canArcIdf>(new canArcIdf()); }

}  // namespace cvpb
