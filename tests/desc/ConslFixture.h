// A hand-filled image of two pyramid levels (64 x 64 and 32 x 32) for the
// consolidation tests: shapes with their boundaries and boxes, no contours,
// figures optional.
#pragma once
#include <array>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Space/DescConsl.h"

namespace kt_consl {

using Box = std::array<int, 4>;  // top, bottom, left, right in pixels of the level

struct ConslImg {
    dimArchit A;
    gxyDESC G;
    features F;

    // boxes[l]: the boundary boxes of level l; shape j of level l sits on boundary j
    // and gets the relative area 0.1 (l + 1) + 0.01 j, so it can be recognised.
    explicit ConslImg(const std::vector<std::vector<Box>>& boxes, int nLev = 2) {
        int m = bDISPmem;
        bDISPmem = 0;
        const int szI[2] = {64, 64};
        i_Archit(&A, 1, szI, nLev);
        A.nLevQns = 1;
        m_DESCgxy(&G, A.Spc, 1);
        m_BONpyr(&F.BON, A.Spc);
        bDISPmem = m;
        spcSHP& S = G.ABS.SHP;
        S.ntShp = 0;
        for (int l = 0; l < nLev; l++) {
            const std::vector<Box> b =
                l < (int)boxes.size() ? boxes[(size_t)l] : std::vector<Box>();
            bonDet& B = F.BON.Bon[l];
            B.szM[0] = A.Spc.szLev[l][0];
            B.szM[1] = A.Spc.szLev[l][1];
            attShp& H = S.AShp[l];
            for (size_t j = 0; j < b.size(); j++) {
                B.Top[j] = (int16_t)b[j][0];
                B.Bot[j] = (int16_t)b[j][1];
                B.Lef[j] = (int16_t)b[j][2];
                B.Rit[j] = (int16_t)b[j][3];
                H.IxBon[j] = (int)j;
                H.AreRel[j] = 0.1f * (float)(l + 1) + 0.01f * (float)j;
            }
            B.nBon = (int)b.size();
            F.BON.Nbon[l] = B.nBon;
            H.nShp = (int)b.size();
            S.Nshp[l] = H.nShp;
            S.ntShp += H.nShp;
            G.ABS.TTRG.ATtg[l].nTtg = 0;
            G.ABS.TTRG.Nttg[l] = 0;
        }
        F.BON.nLev = (uint8_t)nLev;
        S.nLev = nLev;
        G.ABS.TTRG.ntTtg = 0;
        G.FLL.RRE.ntCnt = 0;
    }
    // Figure k of level l on boundary bon (the boundary must exist).
    void AddFigure(int l, int bon) {
        attTtrg& T = G.ABS.TTRG.ATtg[l];
        T.IxBon[T.nTtg] = bon;
        T.nTtg++;
        G.ABS.TTRG.Nttg[l] = T.nTtg;
        G.ABS.TTRG.ntTtg++;
    }
    ~ConslImg() {
        int m = bDISPmem;
        bDISPmem = 0;
        d_BONpyr(F.BON);
        d_DESCgxy(G);
        bDISPmem = m;
    }
    ConslImg(const ConslImg&) = delete;
    ConslImg& operator=(const ConslImg&) = delete;
};

// The image of the driver tests: level-0 boundaries (16, 48, 16, 48) and
// (0, 8, 56, 63), a level-1 boundary (8, 24, 8, 24) that repeats the first.
inline std::vector<std::vector<Box>> TwoLevelBoxes() {
    return {{{16, 48, 16, 48}, {0, 8, 56, 63}}, {{8, 24, 8, 24}}};
}

inline prmBbxUnq Unq(float minMes) { return prmBbxUnq{0.0f, 0.0f, 0.5f, minMes}; }

}  // namespace kt_consl
