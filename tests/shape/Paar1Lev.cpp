// Figures from the side straights of synthetic shapes: one level
// (f_PaarCorGet) and all levels of an image (TTRGSPC).
#include "D_SHAPE/Paar/Proc/Paar1Lev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "D_SHAPE/Paar/Proc/TtrgSpc.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "testutil/TestUtil.h"

namespace {

struct Quiet {
    int m = bDISPmem, d = bDISP;
    Quiet() { bDISPmem = 0; }
    ~Quiet() {
        bDISPmem = m;
        bDISP = d;
    }
};

constexpr int NONE = -1;

// One level: shapes, the straights their sides refer to, and the figure record.
struct Lev {
    Quiet q;
    attShp A;
    attStr S;
    attTtrg T;
    Lev(int rows, int cols, int nFig = 16) {
        m_ShpAtt(&A, 32);
        m_StrAtt(&S, 128);
        m_TtrgAtt(&T, nFig);
        A.szM[0] = rows;
        A.szM[1] = cols;
        A.nShp = 0;
        S.ntStr = 0;
    }
    ~Lev() {
        d_TtrgAtt(T);
        d_StrAtt(S);
        d_ShpAtt(A);
    }
    // A straight from (r1, c1) to (r2, c2); orientation from its line, as the
    // partition stores it.
    int Str(int r1, int c1, int r2, int c2, float str = 0.9f) {
        int k = S.ntStr++;
        int16_t* p = S.Pts.P1 + 2 * k;
        int16_t* q = S.Pts.P2 + 2 * k;
        p[0] = (int16_t)r1, p[1] = (int16_t)c1, q[0] = (int16_t)r2, q[1] = (int16_t)c2;
        float m, b;
        f_LinEqu(p, q, &m, &b);
        S.Ori[k] = atanf(m);
        S.Len[k] = (float)std::hypot(r1 - r2, c1 - c2);
        S.Geo.Str[k] = str;
        return k;
    }
    int Shp(int e, int n, int w, int s, int bon, uint16_t nsStr = 4) {
        int i = A.nShp++;
        int16_t* sd = A.SidStr + SHPNSIDE * i;
        sd[SHPSIDE_E] = (int16_t)e, sd[SHPSIDE_N] = (int16_t)n;
        sd[SHPSIDE_W] = (int16_t)w, sd[SHPSIDE_S] = (int16_t)s;
        A.NumFet.F[NUM_NsStr][i] = nsStr;
        A.IxBon[i] = bon;
        A.RGB.R[i] = 0.1f * (float)(i + 1);
        A.RGB.G[i] = 0.2f;
        A.RGB.B[i] = 0.3f;
        return i;
    }
    // The four side straights of an axis-parallel square; `sides` picks the
    // present ones ("ENWS"); reversed swaps the end points of each straight.
    int Square(int top, int left, int side, int bon, const char* sides = "ENWS",
               bool reversed = false) {
        int bot = top + side, rit = left + side;
        auto st = [&](int r1, int c1, int r2, int c2) {
            return reversed ? Str(r2, c2, r1, c1) : Str(r1, c1, r2, c2);
        };
        std::string has(sides);
        int e = has.find('E') != std::string::npos ? st(top, rit, bot, rit) : NONE;
        int n = has.find('N') != std::string::npos ? st(top, left, top, rit) : NONE;
        int w = has.find('W') != std::string::npos ? st(top, left, bot, left) : NONE;
        int s = has.find('S') != std::string::npos ? st(bot, left, bot, rit) : NONE;
        return Shp(e, n, w, s, bon);
    }
    void Run() { f_PaarCorGet(A, S, prmTtrgGeom(), &T); }
};

float At(const float* pairs, int row, int k) { return pairs[2 * row + k]; }

void ExpectCorners(const descCor4F& C, int row, const float (*want)[2], const char* name) {
    const float* got[4] = {C.C1, C.C2, C.C3, C.C4};
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(At(got[k], row, j), want[k][j], 1e-3) << name << " corner " << k;
}

const float kSquareCor[4][2] = {{10, 10}, {10, 50}, {50, 50}, {50, 10}};  // NW, NE, SE, SW

}  // namespace

TEST(PaarCorGet, FourSidedSquareStoresEveryColumn) {
    Lev L(100, 100);
    L.Square(10, 10, 40, 77);
    L.Run();
    attTtrg& T = L.T;
    ASSERT_EQ(T.nTtg, 1);
    EXPECT_EQ(T.Pos.nPos, 1);
    EXPECT_EQ(T.typ[0], PAARTTRG);
    ExpectCorners(T.Cor, 0, kSquareCor, "Cor");
    const float xtr[4][2] = {{10, 50}, {10, 10}, {50, 10}, {50, 50}};  // ExN, NxW, WxS, SxE
    ExpectCorners(T.CorXtr, 0, xtr, "CorXtr");
    EXPECT_NEAR(T.Geom.F[TTG_Les][0], 0.4f, 1e-5);
    EXPECT_NEAR(T.Geom.F[TTG_Wth][0], 0.4f, 1e-4);
    EXPECT_NEAR(T.Geom.F[TTG_Pllo][0], 1.0f, 1e-5);
    EXPECT_NEAR(T.Geom.F[TTG_Rhom][0], 1.0f, 1e-4);
    EXPECT_EQ(T.Geom.F[TTG_Irrg][0], 0.0f);
    EXPECT_EQ(T.Geom.F[TTG_Tria][0], 0.0f);
    EXPECT_NEAR(T.Geom.F[TTG_Elo][0], 0.0f, 1e-5);
    EXPECT_EQ(T.Geom.F[TTG_Wide][0] + T.Geom.F[TTG_High][0], T.Geom.F[TTG_Elo][0]);
    EXPECT_NEAR(T.Geom.F[TTG_PlHor][0], 1.0f, 1e-5);
    EXPECT_NEAR(T.Geom.F[TTG_PlVrt][0], 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(T.Geom.F[TTG_Ger][0], 0.9f);
    EXPECT_NEAR(T.rtLenStr[0], 1.0f, 1e-5);
    // Horizontal north and south: hN = hS = 1.
    EXPECT_EQ(T.Lage.F[TTG_AxH][0], 1.0f);
    EXPECT_NEAR(T.Lage.F[TTG_AxV][0], 1.0f, 1e-4);
    EXPECT_EQ(T.Lage.F[TTG_Axi][0], T.Lage.F[TTG_AxV][0]);
    for (int k : {TTG_Ln1, TTG_Ln2, TTG_Ng1, TTG_Ng2}) EXPECT_EQ(T.Lage.F[k][0], 0.0f) << k;
    for (int k = 0; k < TTG_ANGS_N; ++k) EXPECT_EQ(T.Angs.F[k][0], -0.1f) << k;
    for (int k = 0; k < TTG_DICV_N; ++k) EXPECT_EQ(T.Dicv.F[k][0], 0.0f) << k;
    EXPECT_NEAR(fabsf(T.oriElo[0]), (float)M_PI / 2, 1e-3);
    EXPECT_NEAR(At(T.Axes.Ax1, 0, 0), 10, 1e-3);  // middle of the north side
    EXPECT_NEAR(At(T.Axes.Ax1, 0, 1), 30, 1e-3);
    EXPECT_NEAR(At(T.Axes.Zp2, 0, 0), 50, 1e-3);  // both axes: mid axis = elongation axis
    EXPECT_NEAR(T.Pos.V[0], 0.3f, 1e-5);
    EXPECT_NEAR(T.Pos.H[0], 0.3f, 1e-5);
    EXPECT_EQ(T.RGB.R[0], 0.1f);
    EXPECT_EQ(T.RGB.B[0], 0.3f);
    EXPECT_EQ(T.IxBon[0], 77);
    EXPECT_EQ(T.prpSidShp, 1.0f);
    EXPECT_EQ(T.prpNsid[3], 1.0f);
}

TEST(PaarCorGet, ConstructionCases) {
    // The same square with one or two sides missing; straights run backwards
    // so that each end is picked by comparison, not by its place.
    struct Case {
        const char* sides;
        uint8_t typ;
        float xtr[4][2];
        int open;  // open-side share that is 1, -1 for a two-sided case
    } cases[] = {
        {"NWS", PAARUFETest, {{10, 50}, {10, 10}, {50, 10}, {50, 50}}, 0},
        {"EWS", PAARUFETnor, {{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 1},
        {"ENS", PAARUFETwes, {{10, 10}, {10, 50}, {50, 50}, {50, 10}}, 2},
        {"ENW", PAARUFETsud, {{50, 10}, {10, 10}, {10, 50}, {50, 50}}, 3},
        {"EW", PAARVERT, {{10, 10}, {50, 10}, {10, 50}, {50, 50}}, -1},
        {"NS", PAARHORZ, {{10, 10}, {10, 50}, {50, 10}, {50, 50}}, -1},
    };
    for (const Case& c : cases) {
        for (bool rev : {false, true}) {
            Lev L(100, 100);
            L.Square(10, 10, 40, 5, c.sides, rev);
            L.Run();
            std::string name = std::string(c.sides) + (rev ? " reversed" : "");
            ASSERT_EQ(L.T.nTtg, 1) << name;
            EXPECT_EQ(L.T.typ[0], c.typ) << name;
            ExpectCorners(L.T.CorXtr, 0, c.xtr, name.c_str());
            ExpectCorners(L.T.Cor, 0, kSquareCor, name.c_str());
            EXPECT_NEAR(L.T.Geom.F[TTG_Les][0], 0.4f, 1e-5) << name;
            for (int k = 0; k < 4; ++k) {
                if (c.open < 0)
                    EXPECT_TRUE(std::isnan(L.T.prpUft[k])) << name;
                else
                    EXPECT_EQ(L.T.prpUft[k], k == c.open ? 1.0f : 0.0f) << name;
            }
            EXPECT_EQ(L.T.prpNsid[(int)strlen(c.sides) - 1], 1.0f) << name;
            // The pair of a two-sided figure gets its axis value; the other stays 0.
            if (c.typ == PAARVERT) {
                EXPECT_NEAR(L.T.Lage.F[TTG_AxV][0], 1.0f, 1e-4);
                EXPECT_EQ(L.T.Lage.F[TTG_AxH][0], 0.0f);
            }
            if (c.typ == PAARHORZ) {
                EXPECT_EQ(L.T.Lage.F[TTG_AxH][0], 1.0f);
                EXPECT_EQ(L.T.Lage.F[TTG_AxV][0], 0.0f);
            }
            EXPECT_EQ(L.T.Lage.F[TTG_Axi][0], 0.0f) << name;
        }
    }
}

TEST(PaarCorGet, CentreFromConstructionCorners) {
    // North-south only: the corners are the straight ends, centre (30.5, 30.75).
    Lev L(100, 200);
    int n = L.Str(10, 10, 10, 51);
    int s = L.Str(51, 10, 51, 52);
    L.Shp(NONE, n, NONE, s, 1);
    L.Run();
    ASSERT_EQ(L.T.nTtg, 1);
    EXPECT_EQ(L.T.PixCen.R[0], 30);
    EXPECT_EQ(L.T.PixCen.C[0], 30);
    EXPECT_EQ(L.T.Pos.V[0], 30.5f / 100);
    EXPECT_EQ(L.T.Pos.H[0], 30.75f / 200);
    EXPECT_EQ(L.T.Geom.F[TTG_Les][0], 41.5f / 200);  // len over the longer level side
    EXPECT_EQ(L.T.Geom.F[TTG_Ger][0], 0.9f);
}

TEST(PaarCorGet, TiltedSidesGiveLeanAndTiltValues) {
    // vert(o) = 1 - (pi/2 - |o|) / (pi/8); hor(o) = 1 - |o| / (pi/8), south pi/8 + 0.001.
    auto vrt = [](float o) { return 1 - (1.570795f - fabsf(o)) / 0.39269876f; };
    auto hor = [](float o, float den) { return 1 - fabsf(o) / den; };
    struct Case {
        const char* name;
        int dN, dE;  // row shift of the far end of north/south, column shift of the bottom of east/west
        int lage;    // the one lean/tilt column that is set
    } cases[] = {
        {"north-south falling", 2, 0, TTG_Ng1},
        {"north-south rising", -2, 0, TTG_Ng2},
        {"east-west leaning right", 0, 2, TTG_Ln1},
        {"east-west leaning left", 0, -2, TTG_Ln2},
    };
    for (const Case& c : cases) {
        Lev L(100, 100);
        int e = L.Str(10, 50, 50, 50 + c.dE);
        int n = L.Str(10, 10, 10 + c.dN, 50);
        int w = L.Str(10, 10, 50, 10 + c.dE);
        int s = L.Str(50, 10, 50 + c.dN, 50);
        L.Shp(e, n, w, s, 1);
        L.Run();
        ASSERT_EQ(L.T.nTtg, 1) << c.name;
        float oE = L.S.Ori[e], oN = L.S.Ori[n], oW = L.S.Ori[w], oS = L.S.Ori[s];
        float want = c.dN != 0 ? (1 - hor(oS, 0.39269876f + 0.001f)) * (1 - hor(oN, 0.39269876f))
                               : (1 - vrt(oW)) * (1 - vrt(oE));
        ASSERT_GT(want, 0.0f) << c.name;
        for (int k : {TTG_Ln1, TTG_Ln2, TTG_Ng1, TTG_Ng2}) {
            if (k == c.lage)
                EXPECT_NEAR(L.T.Lage.F[k][0], want, 1e-5) << c.name;
            else
                EXPECT_EQ(L.T.Lage.F[k][0], 0.0f) << c.name << " " << k;
        }
        float axH = c.dN != 0 ? hor(oN, 0.39269876f) * hor(oS, 0.39269876f + 0.001f) : 1.0f;
        EXPECT_NEAR(L.T.Lage.F[TTG_AxH][0], axH, 1e-5) << c.name;
    }
}

TEST(PaarCorGet, DroppedCandidateCountsAndFreesItsRow) {
    Lev L(100, 100);
    // South open with a west side of 20 and an east side of 6: irregular.
    int e = L.Str(10, 90, 16, 90);
    int n = L.Str(10, 10, 10, 90);
    int w = L.Str(10, 10, 30, 10);
    L.Shp(e, n, w, NONE, 1);
    L.Square(10, 10, 40, 2);
    L.Run();
    ASSERT_EQ(L.T.nTtg, 1);
    EXPECT_EQ(L.T.IxBon[0], 2);
    EXPECT_EQ(L.T.typ[0], PAARTTRG);
    // The dropped candidate still counts as three-sided and south-open.
    EXPECT_EQ(L.T.prpUft[3], 1.0f);
    EXPECT_EQ(L.T.prpNsid[2], 0.5f);
    EXPECT_EQ(L.T.prpNsid[3], 0.5f);
}

TEST(PaarCorGet, ShapesWithoutFigure) {
    Lev L(100, 100);
    L.Square(10, 10, 40, 1);
    L.A.NumFet.F[NUM_NsStr][0] = 0;      // no straights: skipped, not counted
    L.Shp(NONE, NONE, NONE, NONE, 2);    // straights, but no side
    L.Square(10, 10, 40, 3, "N");        // one side
    L.Square(10, 10, 40, 4, "EN");       // an L
    L.Square(20, 20, 30, 5);             // a figure, in the row the others left free
    std::string out;
    bDISP = 4;
    out = kt::CaptureStdout([&] { L.Run(); });
    ASSERT_EQ(L.T.nTtg, 1);
    EXPECT_EQ(L.T.IxBon[0], 5);
    EXPECT_NEAR(L.T.Pos.V[0], 0.35f, 1e-5);
    EXPECT_EQ(L.T.prpSidShp, 3.0f / 5.0f);
    const float nsid[4] = {1.0f / 3, 1.0f / 3, 0, 1.0f / 3};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(L.T.prpNsid[k], nsid[k]) << k;
    EXPECT_EQ(out, "f_PaarCorGet [nShp   5] nTtg   1 [0.200]. nL 1\n");
}

TEST(PaarCorGet, EmptyLevel) {
    Lev L(100, 100);
    L.Run();
    EXPECT_EQ(L.T.nTtg, 0);
    EXPECT_EQ(L.T.Pos.nPos, 0);
    EXPECT_TRUE(std::isnan(L.T.prpSidShp));
}

TEST(PaarCorGet, IrregularityLimit) {
    // North-south only, so every corner is a straight end: the north side 64
    // (flat, or one row down at its right end), west 12, south 48.
    struct Case {
        const char* name;
        int rowNE;
        int nTtg;
    } cases[] = {
        {"irrg 0.25 kept", 10, 1},
        {"irrg 0.2501 dropped", 11, 0},
    };
    for (const Case& c : cases) {
        Lev L(100, 100);
        int n = L.Str(10, 10, c.rowNE, 74);
        int s = L.Str(22, 10, 22, 58);
        L.Shp(NONE, n, NONE, s, 1);
        L.Run();
        ASSERT_EQ(L.T.nTtg, c.nTtg) << c.name;
        if (c.nTtg == 1) {
            EXPECT_EQ(L.T.Geom.F[TTG_Irrg][0], 0.25f) << c.name;
        }
        EXPECT_EQ(L.T.typ[0], PAARHORZ) << c.name;  // written for the dropped one too
    }
}

TEST(PaarCorGet, DegenerateCandidatesAreDropped) {
    Lev L(100, 100);
    // All four corners in one point.
    int p1 = L.Str(30, 30, 30, 30), p2 = L.Str(30, 30, 30, 30);
    L.Shp(NONE, p1, NONE, p2, 1);
    // A diamond of side 0.56 from four slanted lines: shorter than one pixel.
    int w = L.Str(0, 0, 4, 2);   // row = 2 col
    int e = L.Str(1, 0, 5, 2);   // row = 2 col + 1
    int n = L.Str(4, 0, 0, 2);   // row = -2 col + 4
    int s = L.Str(5, 0, 1, 2);   // row = -2 col + 5
    L.Shp(e, n, w, s, 2);
    L.Square(10, 10, 40, 3);
    std::string out = kt::CaptureStdout([&] { L.Run(); });
    ASSERT_EQ(L.T.nTtg, 1);
    EXPECT_EQ(L.T.IxBon[0], 3);
    EXPECT_EQ(out, "");
}

TEST(PaarCorGet, Stops) {
    {
        Lev L(100, 100);
        L.Square(10, 10, 40, 1);
        L.S.Ori[0] = 2.0f;  // east side beyond a quarter turn
        EXPECT_STOP(L.Run(), 1, "vrtE 2\\.09[0-9] \\(ori 2\\.000\\)");
    }
    {
        Lev L(100, 100);
        L.Square(10, 10, 40, 1);
        L.A.SidStr[SHPSIDE_W] = 4;  // one past the straights
        EXPECT_STOP(L.Run(), 1, "f_PaarCorGet: side straight 4 of shape 0 outside 0\\.\\.3");
    }
}

TEST(PaarCorGet, FullStoreKeepsItsFiguresAndWarnsOnce) {
    // Two rows: two squares fill them exactly; a third and a fourth find no
    // row, the level keeps the first two and warns once. A shape without
    // figure before the full point still counts in the shares.
    for (int nSq : {2, 4}) {
        Lev L(100, 100, 2);
        L.Square(10, 10, 40, 0);
        L.Square(10, 10, 30, 1, "E");
        for (int i = 1; i < nSq; ++i) L.Square(10, 10, 40, 1 + i);
        std::string out = kt::CaptureStdout([&] { L.Run(); });
        EXPECT_EQ(L.T.nTtg, 2);
        EXPECT_EQ(L.T.IxBon[0], 0);
        EXPECT_EQ(L.T.IxBon[1], 2);
        EXPECT_NEAR(L.T.Geom.F[TTG_Les][1], 0.4f, 1e-5);
        EXPECT_FLOAT_EQ(L.T.prpSidShp, 1.0f);
        EXPECT_FLOAT_EQ(L.T.prpNsid[0], 1.0f / 3);
        if (nSq == 2)
            EXPECT_EQ(out, "");
        else
            EXPECT_EQ(out,
                      "WWWWWWWWWWWWWWarning: f_PaarCorGet: figure store of the level full; the "
                      "figures it holds are kept.\n");
    }
}

namespace {

// Three levels of 100, 50 and 25 pixels a side with 2, 0 and 1 figures.
struct Pyr {
    Quiet q;
    dimImgSpc dim;
    std::vector<Lev*> lev;
    spcTTRG sp;
    explicit Pyr(int side0 = 100) {
        dim.nLev = 3;
        for (int l = 0, s = side0; l < 3; ++l, s /= 2) {
            dim.szLev[l][0] = dim.szLev[l][1] = s;
            dim.nPix[l] = s * s;
            lev.push_back(new Lev(s, s));
        }
        dim.typ = 1;
    }
    ~Pyr() {
        d_TTRGspc(sp);
        for (Lev* L : lev) delete L;
    }
    void Run() {
        attShp A[3];
        attStr S[3];
        for (int l = 0; l < 3; ++l) {
            A[l] = lev[l]->A;
            S[l] = lev[l]->S;
        }
        TTRGSPC(dim, A, S, prmTtrgGeom(), &sp);
    }
};

}  // namespace

TEST(TtrgSpc, FillsEveryLevelAndTheTotal) {
    Pyr P;
    P.lev[0]->Square(10, 10, 40, 1);
    P.lev[0]->Square(20, 20, 60, 2);
    P.lev[1]->Square(10, 10, 10, 3, "EN");  // an L: no figure
    P.lev[2]->Square(5, 5, 10, 4);
    m_TTRGspc(&P.sp, P.dim, 0.05f);
    P.sp.nLev = 7;  // not touched by the pass
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { P.Run(); });
    EXPECT_EQ(P.sp.Nttg[0], 2);
    EXPECT_EQ(P.sp.Nttg[1], 0);
    EXPECT_EQ(P.sp.Nttg[2], 1);
    EXPECT_EQ(P.sp.ntTtg, 3);
    EXPECT_EQ(P.sp.nLev, 7);
    EXPECT_EQ(P.sp.ATtg[0].IxBon[1], 2);
    EXPECT_EQ(P.sp.ATtg[2].IxBon[0], 4);
    EXPECT_NEAR(P.sp.ATtg[2].Geom.F[TTG_Les][0], 10.0f / 25, 1e-5);
    EXPECT_EQ(out,
              "------------------------------   TTRGSPC [nLev 3]   "
              "------------------------------\n"
              "_______  TTRGSPC completed. ntTtg 3  _____\n");
}

TEST(TtrgSpc, RefusesUnallocatedSpace) {
    Pyr P;
    EXPECT_ABORT(P.Run(), "Assertion `TTRGSPC: not allocted' failed\\.");
}

TEST(TtrgSpc, LevelKeepsWhatItsCapacityHolds) {
    // 16 x 16 pixels with proportion 0.05: 13 rows, filled exactly by 13
    // figures; a fourteenth is left out and the next level still runs.
    for (int nFig : {13, 14}) {
        Pyr P(16);
        for (int i = 0; i < nFig; ++i) P.lev[0]->Square(2, 2, 10, i);
        P.lev[1]->Square(2, 2, 4, 99);
        P.dim.nLev = 2;
        m_TTRGspc(&P.sp, P.dim, 0.05f);
        ASSERT_EQ(P.sp.ATtg[0].nAll, 13);
        std::string out = kt::CaptureStdout([&] { P.Run(); });
        EXPECT_EQ(P.sp.Nttg[0], 13);
        EXPECT_EQ(P.sp.Nttg[1], 1);
        EXPECT_EQ(P.sp.ntTtg, 14);
        EXPECT_EQ(out.find("figure store of the level full") != std::string::npos, nFig == 14);
    }
}
