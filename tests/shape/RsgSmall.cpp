// Boundaries of one to four pixels: the case table (code, radius, elongation,
// orientation, pole) and the stops on configurations that cannot occur.
#include "D_SHAPE/RadSig/Proc/RsgSmall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

const float kNaN = std::nanf("");

struct px {
    int r, c;
};

// A boundary of the given pixels on a 20 x 30 level.
struct chain {
    std::vector<int16_t> R, C;
    crvAbsh A;
    explicit chain(const std::vector<px>& p) {
        for (const px& q : p) R.push_back((int16_t)q.r), C.push_back((int16_t)q.c);
        A.R = R.data();
        A.C = C.data();
        A.af = 0;
        A.nPx = (int)p.size();
        A.szM[0] = 20;
        A.szM[1] = 30;
    }
};

prmRsgDesc Desc() {
    prmRsgDesc D;
    int sz[2] = {20, 30};
    i_RsgDesc(&D, sz);  // radNrm 12.5
    return D;
}

struct smallCase {
    const char* name;
    std::vector<px> pix;
    int area;
    int cod;
    float rad, elo, ori;
    float pR, pC;  // pole
};

TEST(RsgSmallGeo, CaseTable) {
    const std::vector<smallCase> cases = {
        {"one pixel", {{5, 7}}, 1, 1, 0.0f, 0.0f, kNaN, 5, 7},
        {"two, horizontal", {{5, 7}, {5, 8}}, 2, 4, 0.5f, 0.2f, 0.0f, 5, 7.5f},
        {"two, vertical", {{5, 7}, {6, 7}}, 2, 2, 0.5f, 0.2f, 1.5708f, 5.5f, 7},
        {"two, down-right", {{5, 7}, {6, 8}}, 2, 5, 0.7f, 0.2f, -0.7854f, 5.5f, 7.5f},
        {"two, down-left", {{5, 7}, {6, 6}}, 2, 3, 0.7f, 0.2f, 0.7854f, 5.5f, 6.5f},
        {"three, corner right-down", {{5, 7}, {5, 8}, {6, 8}}, 3, 7, 0.654f, 0.19f, 0.7854f, 5, 8},
        {"three, row then diagonal", {{5, 7}, {5, 8}, {6, 7}}, 3, 6, 0.654f, 0.19f, -0.7854f, 5, 7},
        {"three, column first", {{5, 7}, {6, 7}, {6, 8}}, 3, 8, 0.654f, 0.19f, -0.7854f, 6, 7},
        {"three, otherwise", {{5, 7}, {6, 8}, {6, 7}}, 3, 9, 0.654f, 0.19f, 0.7854f, 6, 8},
        // four pixels: a line of three traced there and back (area 3)
        {"row of three", {{5, 7}, {5, 8}, {5, 9}, {5, 8}}, 3, 15, 0.66f, 0.9f, 0.0f, 5, 8},
        {"column of three", {{5, 7}, {6, 7}, {7, 7}, {6, 7}}, 3, 11, 0.66f, 0.9f, 1.5708f, 6, 7},
        {"diagonal of three", {{5, 7}, {6, 8}, {7, 9}, {6, 8}}, 3, 17, 0.66f, 0.9f, -0.7854f, 6, 8},
        {"square of four", {{5, 7}, {5, 8}, {6, 8}, {6, 7}}, 4, 27, 0.7f, 0.0f, kNaN, 5.5f, 7.5f},
        {"T of four", {{5, 7}, {5, 8}, {5, 9}, {6, 8}}, 4, 33, 0.75f, 0.6f, 0.0f, 5.25f, 8},
        {"S of four", {{5, 8}, {5, 9}, {6, 8}, {6, 7}}, 4, 29, 0.75f, 0.6f, 0.3927f, 5.5f, 8},
        {"Z of four", {{5, 7}, {5, 8}, {6, 9}, {6, 8}}, 4, 30, 0.75f, 0.6f, -0.3927f, 5.5f, 8},
        {"plus of five", {{5, 8}, {6, 9}, {7, 8}, {6, 7}}, 5, 36, 1.0f, 0.0f, kNaN, 6, 8},
    };
    const prmRsgDesc D = Desc();
    for (const smallCase& k : cases) {
        SCOPED_TRACE(k.name);
        chain ch(k.pix);
        attRsg R;
        m_RsgAtt(&R, 4);
        R.cir[2] = R.gap3[2] = R.pkVl[2] = 9;  // must be cleared
        f_RsgSmallGeo(ch.A, k.area, D, &R, 2);
        EXPECT_EQ(R.cod[2], k.cod);
        EXPECT_FLOAT_EQ(R.rad[2], k.rad);
        EXPECT_FLOAT_EQ(R.rds[2], k.rad / 12.5f);
        EXPECT_FLOAT_EQ(R.elo[2], k.elo);
        EXPECT_FLOAT_EQ(R.eloAdj[2], std::tanh(k.elo));
        if (std::isnan(k.ori))
            EXPECT_TRUE(std::isnan(R.ori[2]));
        else
            EXPECT_FLOAT_EQ(R.ori[2], k.ori);
        EXPECT_FLOAT_EQ(R.Pos.V[2], k.pR / 20);
        EXPECT_FLOAT_EQ(R.Pos.H[2], k.pC / 30);
        EXPECT_EQ(R.polR[2], (int16_t)std::round(k.pR));
        EXPECT_EQ(R.polC[2], (int16_t)std::round(k.pC));
        EXPECT_EQ(R.cir[2], 0.0f);
        EXPECT_EQ(R.gap3[2], 0.0f);
        EXPECT_EQ(R.pkVl[2], 0.0f);
        d_RsgAtt(R);
    }
}

TEST(RsgSmallGeo, TwoAdjacentPixels) {
    // Pole halfway, rounded half away from zero; eloAdj tanh(0.2).
    chain ch({{3, 4}, {3, 5}});
    attRsg R;
    m_RsgAtt(&R, 1);
    f_RsgSmallGeo(ch.A, 2, Desc(), &R, 0);
    EXPECT_EQ(R.cod[0], 4);
    EXPECT_EQ(R.ori[0], 0.0f);
    EXPECT_NEAR(R.eloAdj[0], 0.1974f, 1e-4);
    EXPECT_EQ(R.polR[0], 3);
    EXPECT_EQ(R.polC[0], 5);
    EXPECT_FLOAT_EQ(R.Pos.H[0], 4.5f / 30);
    d_RsgAtt(R);
}

TEST(RsgSmallGeoDeath, ImpossibleConfigurationsStop) {
    const prmRsgDesc D = Desc();
    attRsg R;
    m_RsgAtt(&R, 1);
    // Two pixels that are no neighbours; the message carries the Latin-1 o-umlaut.
    chain far2({{3, 4}, {3, 7}});
    EXPECT_STOP(f_RsgSmallGeo(far2.A, 2, D, &R, 0), 1, "\\[f_RsgSmall: df=3\\. unm\xF6glich\\.");
    chain five({{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 0}});
    EXPECT_STOP(f_RsgSmallGeo(five.A, 5, D, &R, 0), 1, "f_RsgSmall: nPx=5 not implemented\\.");
    chain sq({{5, 7}, {5, 8}, {6, 8}, {6, 7}});
    EXPECT_STOP(f_RsgSmallGeo(sq.A, 6, D, &R, 0), 1, "f_RsgSmall: arePix=6 in nPixBon=4");
    // First two pixels in a column, then a step down-right: no code for area 4.
    chain ups({{0, 0}, {1, 0}, {2, 1}, {1, 1}});
    EXPECT_STOP(f_RsgSmallGeo(ups.A, 4, D, &R, 0), 1, "pix 4\\. T upsdow");
    // Area 3, first two pixels in a row, third not to the right of the second.
    EXPECT_ABORT(f_RsgSmallGeo(sq.A, 3, D, &R, 0), "Assertion `rit2' failed");
    d_RsgAtt(R);
}

}  // namespace
