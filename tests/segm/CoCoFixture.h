// Labelled component records built from small text maps ('.' OFF, anything
// else ON), shared by the component tests.
#pragma once
#include <string>
#include <vector>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"

namespace kt {

// Owns a record allocated for the map's size (nBytPerCC 3) and frees it.
struct CoCoRec {
    cocoDet S;
    std::vector<uint8_t> map;
    CoCoRec(const std::vector<std::string>& rows, int nBytPerCC = 3) {
        for (const std::string& r : rows)
            for (char ch : r) map.push_back(ch == '.' ? 0 : 1);
        int sz[2] = {(int)rows.size(), rows.empty() ? 0 : (int)rows[0].size()};
        S.nBytPerCC = nBytPerCC;
        m_BWcoco(&S, sz);
        f_BWcocoV2(map.data(), &S, prmCoCo());
    }
    CoCoRec(const CoCoRec&) = delete;
    CoCoRec& operator=(const CoCoRec&) = delete;
    ~CoCoRec() { d_BWcoco(S); }
    // First pixels, areas and the sorted lists, as the extraction runs them.
    CoCoRec& Post() {
        f_BWcocoULCA(&S);
        f_BWcocoRegIx(&S);
        return *this;
    }
};

// Components of areas 6, 1 and 3, numbered 1, 2, 3 by their first pixels
// (10, 25, 37) on a 7 x 9 map.
inline std::vector<std::string> ThreeBlobs() {
    return {".........", ".###.....", ".###...#.", ".........", ".##......", ".#.......",
            "........."};
}

}  // namespace kt
