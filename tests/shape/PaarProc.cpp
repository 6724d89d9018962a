// Figure geometry from four corners and the alignment of opposite side lines.
#include "D_SHAPE/Paar/Proc/PaarProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testutil/TestUtil.h"

namespace {

paarGeo Geom(const float* NE, const float* NW, const float* SW, const float* SE,
             uint8_t axity = PAARAXITY_BTH) {
    paarGeo G;
    EXPECT_TRUE(f_PaarGeom(NE, NW, SW, SE, prmTtrgGeom(), &G, axity));
    return G;
}

void ExpectPt(const float* p, float v, float h) {
    EXPECT_NEAR(p[0], v, 1e-5);
    EXPECT_NEAR(p[1], h, 1e-5);
}

}  // namespace

TEST(TtrgGeomPrm, Defaults) {
    prmTtrgGeom P;
    EXPECT_EQ(P.rtPllo, 0.66f);
    EXPECT_EQ(P.rtRhom, 0.75f);
    EXPECT_EQ(P.rtTria, 0.25f);
    EXPECT_EQ(P.tolPar, 0.05f);
    EXPECT_EQ(P.tolDir, 0.2f);
}

TEST(PaarGeom, Square) {
    const float NE[2] = {0, 10}, NW[2] = {0, 0}, SW[2] = {10, 0}, SE[2] = {10, 10};
    paarGeo G = Geom(NE, NW, SW, SE);
    EXPECT_EQ(G.pllo, 1.0f);
    EXPECT_EQ(G.rhom, 1.0f);
    EXPECT_EQ(G.tria, 0.0f);
    EXPECT_EQ(G.irrg, 0.0f);
    EXPECT_EQ(G.elo, 0.0f);
    EXPECT_EQ(G.wide, 0.0f);
    EXPECT_EQ(G.high, 0.0f);
    EXPECT_EQ(G.len, 10.0f);
    EXPECT_EQ(G.peri, 40.0f);
    ExpectPt(G.Ax1, 0, 5);
    ExpectPt(G.Ax2, 10, 5);
    EXPECT_FLOAT_EQ(G.oriElo, atanf(99999.0f));
    ExpectPt(G.cen, 5, 5);
    // Corners in fixed order north-west, north-east, south-east, south-west.
    ExpectPt(G.cor[0], 0, 0);
    ExpectPt(G.cor[1], 0, 10);
    ExpectPt(G.cor[2], 10, 10);
    ExpectPt(G.cor[3], 10, 0);
    // Both axes: the mid axis is the elongation axis.
    ExpectPt(G.Zp1, 0, 5);
    ExpectPt(G.Zp2, 10, 5);
    EXPECT_FLOAT_EQ(G.oriZel, G.oriElo);
    EXPECT_EQ(G.axity, PAARAXITY_BTH);
}

TEST(PaarGeom, WideRectangle) {
    const float NE[2] = {0, 20}, NW[2] = {0, 0}, SW[2] = {10, 0}, SE[2] = {10, 20};
    paarGeo G = Geom(NE, NW, SW, SE, PAARAXITY_VRT);
    EXPECT_EQ(G.rhom, 0.0f);
    EXPECT_EQ(G.pllo, 1.0f);
    EXPECT_EQ(G.irrg, 0.0f);
    EXPECT_NEAR(G.wide, 0.7616f, 1e-4);
    EXPECT_EQ(G.elo, G.wide);
    EXPECT_EQ(G.high, 0.0f);
    EXPECT_EQ(G.len, 20.0f);
    ExpectPt(G.Ax1, 5, 0);
    ExpectPt(G.Ax2, 5, 20);
    EXPECT_EQ(G.oriElo, 0.0f);
    // Vertical mid axis: from the middle of the north side to that of the south side.
    ExpectPt(G.Zp1, 0, 10);
    ExpectPt(G.Zp2, 10, 10);
    EXPECT_FLOAT_EQ(G.oriZel, atanf(99999.0f));
}

TEST(PaarGeom, ShortSideGivesTriangleValue) {
    // Sides north 1, west 10, south 10, east 10.
    const float NW[2] = {0, 0}, NE[2] = {0, 1}, SW[2] = {10, 0};
    double h = std::sqrt(100.0 - 101.0 / 4);  // SE at 10 from SW and from NE
    double len = std::sqrt(101.0);
    float SE[2] = {(float)(5 + h * 1 / len), (float)(0.5 + h * 10 / len)};
    paarGeo G = Geom(NE, NW, SW, SE, PAARAXITY_HOR);
    EXPECT_NEAR(G.tria, 0.6f, 1e-5);
    EXPECT_EQ(G.irrg, 0.0f);
    EXPECT_EQ(G.pllo, 0.0f);
    ExpectPt(G.Zp1, 5, 0);  // west middle to east middle
}

TEST(PaarGeom, CoincidingCornersHaveNoGeometry) {
    const float P[2] = {7, 7};
    paarGeo G;
    std::string out;
    bool ok = true;
    out = kt::CaptureStdout([&] { ok = f_PaarGeom(P, P, P, P, prmTtrgGeom(), &G, PAARAXITY_BTH); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "");
}

TEST(PaarGeom, UnknownAxityLeavesMidAxisAtZero) {
    const float NE[2] = {0, 10}, NW[2] = {0, 0}, SW[2] = {10, 0}, SE[2] = {10, 10};
    paarGeo G = Geom(NE, NW, SW, SE, 0);
    ExpectPt(G.Zp1, 0, 0);
    ExpectPt(G.Zp2, 0, 0);
    EXPECT_EQ(G.oriZel, 0.0f);
    EXPECT_EQ(G.axity, 0);
}

TEST(PaarAlign, ParallelPairs) {
    paarGeo G;
    G.cen[0] = 5;
    G.cen[1] = 5;
    ttrgDirCvg D;
    // North row 0 and south row 10 (slope 0); west and east columns 0 and 10.
    f_PaarAlign(0, 0, 0, 10, 99999, 0, 99999, -999990, prmTtrgGeom(), &G, &D, "4sid");
    EXPECT_EQ(G.plHor, 1.0f);
    EXPECT_EQ(G.plVrt, 1.0f);
    EXPECT_EQ(G.dcH, -0.1f);
    EXPECT_EQ(G.agHo, -0.1f);
    EXPECT_EQ(G.dcV, -0.1f);
    EXPECT_EQ(G.agVt, -0.1f);
    for (int k = 0; k < TTG_DICV_N; ++k) EXPECT_EQ(D.v[k], 0.0f) << k;
    // Not wide: the width is measured to the west and east lines.
    EXPECT_NEAR(G.wth, 10.0f, 1e-3);
}

TEST(PaarAlign, ConvergenceDirections) {
    // Two lines crossing at (0, 0) with slopes 1 and -1, seen from a centre
    // ten pixels away on each side.
    struct Case {
        const char* name;
        bool northSouth;  // the crossing pair is north-south (else west-east)
        float cen[2];
        int full;         // the value close to 1
        int side;         // the small angle beside it
        float dir;
    } cases[] = {
        {"east", true, {0, -10}, TTG_Rit, TTG_Rup, 0.0f},
        {"west", true, {0, 10}, TTG_Lef, TTG_Ldo, (float)M_PI},
        {"up", false, {10, 0}, TTG_Upw, TTG_Ule, (float)M_PI / 2},
        {"down", false, {-10, 0}, TTG_Dow, TTG_Dri, (float)(-M_PI / 2 + 6.2832)},
    };
    for (const Case& c : cases) {
        paarGeo G;
        G.cen[0] = c.cen[0];
        G.cen[1] = c.cen[1];
        ttrgDirCvg D;
        if (c.northSouth)
            f_PaarAlign(1, 0, -1, 0, 99999, 0, 99999, 0, prmTtrgGeom(), &G, &D, "x");
        else
            f_PaarAlign(0, 0, 0, 5, 1, 0, -1, 0, prmTtrgGeom(), &G, &D, "x");
        for (int k = 0; k < TTG_DICV_N; ++k) {
            if (k == c.full)
                EXPECT_NEAR(D.v[k], 1.0f, 1e-4) << c.name;
            else if (k == c.side)
                EXPECT_NEAR(D.v[k], 0.0f, 2e-5) << c.name;
            else
                EXPECT_EQ(D.v[k], 0.0f) << c.name << " " << k;
        }
        float dc = c.northSouth ? G.dcH : G.dcV, ag = c.northSouth ? G.agHo : G.agVt;
        EXPECT_NEAR(dc, c.dir, 2e-5) << c.name;
        EXPECT_NEAR(ag, (float)M_PI / 2, 1e-5) << c.name;
        EXPECT_EQ(c.northSouth ? G.plHor : G.plVrt, 0.0f) << c.name;
    }
}

TEST(PaarAlign, ExactlyEastGivesRitOneRupZero) {
    paarGeo G;
    G.cen[0] = 0;
    G.cen[1] = -10;
    ttrgDirCvg D;
    f_PaarAlign(1, 0, -1, 0, 99999, 0, 99999, 0, prmTtrgGeom(), &G, &D, "4sid");
    EXPECT_EQ(G.cvgH[0], 0.0f);
    EXPECT_EQ(G.cvgH[1], 0.0f);
    EXPECT_EQ(G.dcH, 0.0f);
    EXPECT_EQ(D.v[TTG_Rit], 1.0f);
    EXPECT_EQ(D.v[TTG_Rup], 0.0f);
}

TEST(PaarAlign, DirectionWithinToleranceOnly) {
    // The crossing lies 45 degrees above east: no Rit, Rup = the direction.
    paarGeo G;
    G.cen[0] = 10;
    G.cen[1] = -10;
    ttrgDirCvg D;
    f_PaarAlign(1, 0, -1, 0, 99999, 0, 99999, 0, prmTtrgGeom(), &G, &D, "4sid");
    EXPECT_EQ(D.v[TTG_Rit], 0.0f);
    EXPECT_NEAR(D.v[TTG_Rup], (float)M_PI / 4, 1e-5);
}

TEST(PaarAlign, WidthOfWideFigureAndItsWarning) {
    const float NE[2] = {0, 20}, NW[2] = {0, 0}, SW[2] = {10, 0}, SE[2] = {10, 20};
    paarGeo G = Geom(NE, NW, SW, SE);
    ttrgDirCvg D;
    std::string out = kt::CaptureStdout(
        [&] { f_PaarAlign(0, 0, 0, 10, 99999, 0, 99999, -1999980, prmTtrgGeom(), &G, &D, "4sid"); });
    EXPECT_EQ(out, "");
    EXPECT_NEAR(G.wth, 10.0f, 1e-4);  // north and south lines, 5 each

    paarGeo F = Geom(NE, NW, SW, SE);
    out = kt::CaptureStdout(
        [&] { f_PaarAlign(0, -3000, 0, 10, 99999, 0, 99999, -1999980, prmTtrgGeom(), &F, &D, "OpnEst"); });
    EXPECT_EQ(out, "PaarWth = 3010.000. wide. OpnEst. s1,s2 3005.000000, 5.000000\n");
}
