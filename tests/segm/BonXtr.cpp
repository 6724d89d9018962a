// Boundary tracing and extraction: chains, counts, areas, perimeters, limits,
// appending, capacity stops, and the tracer variants.
#include "B_BON/Detx/BonXtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BonFixture.h"
#include "testutil/TestUtil.h"

using kt::BonLev;
using kt::CoCoRec;
using Px = std::vector<std::pair<int, int>>;

namespace {

// One traced component with its expected chain, perimeter, enclosed area and box.
struct TraceCase {
    const char* name;
    std::vector<std::string> map;
    Px chain;
    float peri;
    float area;
    int box[4];  // Top, Bot, Lef, Rit
};

// Chains start at the top-left pixel and run clockwise, and one-pixel-wide parts are walked out
// and back, so their pixels repeat. The perimeter adds 1 per straight step and 1.4142 per diagonal
// step, closing step included. The L has six straight steps and one diagonal, giving 7.4142. The
// area is the shoelace area of the pixel centres, which is 0.5 for the L.
const TraceCase kCases[] = {
    {"one pixel", {".....", "..#..", "....."}, {{1, 2}}, 0.0f, 0.0f, {1, 2, 2, 3}},
    {"two in a row", {".....", ".##..", "....."}, {{1, 1}, {1, 2}}, 2.0f, 0.0f, {1, 2, 1, 2}},
    {"two diagonal", {".....", ".#...", "..#..", "....."}, {{1, 1}, {2, 2}}, 2.8284f, 0.0f,
     {1, 2, 1, 2}},
    {"two in a column", {"....", ".#..", ".#..", "...."}, {{1, 1}, {2, 1}}, 2.0f, 0.0f,
     {1, 2, 1, 2}},
    {"filled square",
     {".....", ".###.", ".###.", ".###.", "....."},
     {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}},
     8.0f,
     4.0f,
     {1, 3, 1, 3}},
    {"L",
     {".....", ".#...", ".#...", ".###.", "....."},
     {{1, 1}, {2, 1}, {3, 2}, {3, 3}, {3, 2}, {3, 1}, {2, 1}},
     7.4142f,
     0.5f,
     {1, 3, 1, 3}},
    {"spur",
     {"......", ".##...", ".####.", "......"},
     {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 3}, {2, 2}, {2, 1}},
     7.4142f,
     1.5f,
     {1, 2, 1, 4}},
};

}  // namespace

TEST(BonTrace, ChainsAreasPerimetersBoxes) {
    for (const TraceCase& t : kCases) {
        SCOPED_TRACE(t.name);
        CoCoRec R(t.map);
        BonLev L(64);
        kt::TraceMap(R, &L.B);
        ASSERT_EQ(L.B.nBon, 1);
        EXPECT_EQ(L.Chain(0), t.chain);
        EXPECT_EQ(L.B.Npx[0], (int)t.chain.size());
        EXPECT_NEAR(L.B.Peri[0], t.peri, 1e-5);
        EXPECT_FLOAT_EQ(L.B.AreBon[0], t.area);
        EXPECT_EQ(L.B.ArePx[0], R.S.AreaCC[0]);
        // With a single boundary, the running pixel count, the level total and the store count all
        // equal the chain length.
        EXPECT_EQ(L.B.ctPx, (int)t.chain.size());
        EXPECT_EQ(L.B.nPxBon, L.B.ctPx);
        EXPECT_EQ(L.B.Pix.nPx, L.B.ctPx);
        f_BonBbox(&L.B);
        EXPECT_EQ(L.B.Top[0], t.box[0]);
        EXPECT_EQ(L.B.Bot[0], t.box[1]);
        EXPECT_EQ(L.B.Lef[0], t.box[2]);
        EXPECT_EQ(L.B.Rit[0], t.box[3]);
    }
}

TEST(BonTrace, SpurTipOnceRestTwice) {
    // A square with a one-pixel-wide tail of two pixels to the right.
    CoCoRec R({".......", ".##....", ".####..", ".##....", "......."});
    BonLev L(64);
    kt::TraceMap(R, &L.B);
    Px c = L.Chain(0);
    int tip = 0, root = 0;
    for (auto& p : c) {
        // The tip is passed once, and the pixel before it is entered both going out and coming
        // back.
        tip += p == std::make_pair(2, 4);
        root += p == std::make_pair(2, 3);
    }
    EXPECT_EQ(tip, 1);
    EXPECT_EQ(root, 2);
    EXPECT_EQ(c.front(), std::make_pair(1, 1));
}

TEST(BonXtrCC, AreaLimitsAreExclusive) {
    // Areas 6, 1 and 3.
    CoCoRec R(kt::ThreeBlobs());
    struct {
        int lim0, lim1, nBon;
    } cases[] = {{-1, 25000000, 3}, {1, 6, 1}, {0, 7, 3}, {3, 7, 1}, {1, 3, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.lim0);
        BonLev L(64);
        prmBonDet P;
        i_BonLimArea(&P, c.lim0, c.lim1);
        kt::TraceMap(R, &L.B, P);
        EXPECT_EQ(L.B.nBon, c.nBon);
        EXPECT_EQ(L.B.Pix.nPx, L.B.ctPx);
    }
    BonLev L(64);
    prmBonDet P;
    i_BonLimArea(&P, 1, 6);
    kt::TraceMap(R, &L.B, P);
    // IxCC records the component index each boundary came from.
    EXPECT_EQ(L.B.IxCC[0], 2);  // the component of area 3
    EXPECT_EQ(L.B.ArePx[0], 3);
    EXPECT_EQ(L.B.maxArePx, 3);
}

TEST(BonXtrCC, SecondCallAppends) {
    CoCoRec R(kt::ThreeBlobs());
    BonLev L(64);
    kt::TraceMap(R, &L.B, kt::AllAreas(), 0);
    int n0 = L.B.nBon, px0 = L.B.ctPx;
    // Without a reset, the second trace appends its boundaries after the first ones, tagged with
    // depth 1.
    kt::TraceMap(R, &L.B, kt::AllAreas(), 1, false);
    EXPECT_EQ(L.B.nBon, 2 * n0);
    EXPECT_EQ(L.B.nBonNew, n0);
    EXPECT_EQ(L.B.ctPx, 2 * px0);
    EXPECT_EQ(L.B.nPxBon, 2 * px0);
    EXPECT_EQ(L.B.Anf[0], 0);
    // Anf holds running start offsets into the pixel store. It has one more entry than nBon, and
    // its last entry equals ctPx.
    for (int k = 0; k < L.B.nBon; ++k) EXPECT_EQ(L.B.Anf[k + 1], L.B.Anf[k] + L.B.Npx[k]);
    EXPECT_EQ(L.B.Anf[L.B.nBon], L.B.ctPx);
    EXPECT_EQ(L.B.Dth[0], 0);
    EXPECT_EQ(L.B.Dth[n0], 1);
    EXPECT_EQ(L.Chain(n0), L.Chain(0));
}

TEST(BonXtrCC, ResetEmptiesTheLevel) {
    CoCoRec R(kt::ThreeBlobs());
    BonLev L(64);
    kt::TraceMap(R, &L.B);
    // This value is set by hand to show that the reset clears it.
    L.B.BgDth[0] = 5;
    CoCoRec E({".....", ".....", "....."});
    // The reset also takes over the new map size of 3 x 5.
    kt::TraceMap(E, &L.B);
    EXPECT_EQ(L.B.nBon, 0);
    EXPECT_EQ(L.B.ctPx, 0);
    EXPECT_EQ(L.B.nPxBon, 0);
    EXPECT_EQ(L.B.Pix.nPx, 0);  // a level that traced nothing keeps no stale count
    EXPECT_EQ(L.B.maxArePx, 0);
    EXPECT_EQ(L.B.BgDth[0], 0);
    EXPECT_EQ(L.B.szM[0], 3);
    EXPECT_EQ(L.B.szM[1], 5);
}

// A full store keeps the boundaries it holds, warns once and goes on; the
// boundary that did not fit leaves nothing behind.
TEST(BonXtrCC, FullStoreKeepsWhatItHoldsAndWarns) {
    // The warning is the fixed prefix followed by kBonFullWarn, printed once per call.
    const std::string warn = std::string("WWWWWWWWWWWWWWarning: ") + kBonFullWarn;
    // The square needs 8 pixels and two scratch entries: a store of 9 has no
    // room for it.
    CoCoRec R({".....", ".###.", ".###.", ".###.", "....."});
    R.Post();
    {
        BonLev L(9);
        i_BonDet(&L.B, R.S.szM);
        EXPECT_EQ(kt::CaptureStdout([&] {
                      f_BonXtrCC(R.map.data(), R.S.szM, R.S, kt::AllAreas(), &L.B, 0);
                  }),
                  warn);
        // The refused square leaves no count behind.
        EXPECT_EQ(L.B.nBon, 0);
        EXPECT_EQ(L.B.ctPx, 0);
        EXPECT_EQ(L.B.nBonNew, 0);
    }
    {
        BonLev L(10);
        i_BonDet(&L.B, R.S.szM);
        EXPECT_EQ(kt::CaptureStdout([&] {
                      f_BonXtrCC(R.map.data(), R.S.szM, R.S, kt::AllAreas(), &L.B, 0);
                  }),
                  "");
        // Ten entries hold the 8 pixels plus the two scratch entries.
        EXPECT_EQ(L.B.Npx[0], 8);
    }
    // Five single pixels: a store of 16 pixels has room for 4 boundary slots,
    // three boundaries and their start list end.
    CoCoRec S({"...........", ".#.#.#.#.#.", "..........."});
    S.Post();
    {
        BonLev L(16);
        i_BonDet(&L.B, S.S.szM);
        EXPECT_EQ(kt::CaptureStdout([&] {
                      f_BonXtrCC(S.map.data(), S.S.szM, S.S, kt::AllAreas(), &L.B, 0);
                  }),
                  warn);
        ASSERT_EQ(L.B.nBon, 3);
        EXPECT_EQ(L.B.nBonNew, 3);
        EXPECT_EQ(L.B.ctPx, 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(L.B.Npx[k], 1);
            EXPECT_EQ(L.B.Anf[k], k);
            // Components are traced in scan order, so the kept boundaries are the first three
            // pixels at columns 1, 3 and 5.
            EXPECT_EQ(L.B.Pix.C[k], 1 + 2 * k);
        }
    }
}

TEST(BonXtrCCDeath, Stops) {
    CoCoRec S({"...........", ".#.#.#.#.#.", "..........."});
    S.Post();
    {
        BonLev L(64);
        i_BonDet(&L.B, S.S.szM);
        // Clearing the first pixel of component 1 makes the tracer meet a 0 where the labels
        // promise a pixel, and it stops.
        S.map[S.S.IxULC[1]] = 0;
        EXPECT_STOP(f_BonXtrCC(S.map.data(), S.S.szM, S.S, kt::AllAreas(), &L.B, 0), 1,
                    "f_BonXtrCC: pixel=0 @ 1/3!");
        // A negative count marks a level that i_BonDet did not prepare, and f_BonXtrCC asserts on
        // it.
        L.B.nBon = -1;
        EXPECT_ABORT(f_BonXtrCC(S.map.data(), S.S.szM, S.S, kt::AllAreas(), &L.B, 0),
                     "Assertion `i_BonDet\\?' failed");
    }
}

TEST(BonTrcSin, StoreOneShortWritesNothingPastIt) {
    // Pixels (1,1) and (1,2) on a 3 x 4 map.
    std::vector<uint8_t> map = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};  // 3 x 4, two pixels
    int sz[2] = {3, 4};
    bonDet B;
    m_BonDet(&B, 4);
    i_BonDet(&B, sz);
    // Two pixels and two scratch entries fit exactly.
    EXPECT_EQ(f_BonTrcSin(map.data(), 1, 1, sz, &B), 2);
    EXPECT_EQ(B.ctPx, 2);
    // A fresh level whose store is one entry short.
    bonDet S;
    m_BonDet(&S, 3);
    S.nAllBon = 1;  // room for the boundary itself
    i_BonDet(&S, sz);
    // The tracer compares the 4 entries it needs with the store of 3 and stops instead of writing
    // past it.
    EXPECT_STOP(f_BonTrcSin(map.data(), 1, 1, sz, &S), 1, "f_BonTrcSin nPx 4 > nAll 3");
    d_BonDet(S);
    d_BonDet(B);
}

TEST(BonTrace, LoopBoundCutsTheChain) {
    // A line of 12 pixels is passed out and back (22 entries), but a 3 x 14
    // map allows 21 steps: the chain ends at (1,4), three columns from its start.
    CoCoRec R({"..............", ".############.", ".............."});
    BonLev L(64);
    std::string out = kt::CaptureStdout([&] { kt::TraceMap(R, &L.B); });
    ASSERT_EQ(L.B.Npx[0], 20);
    EXPECT_EQ(L.Chain(0).back(), std::make_pair(1, 4));
    EXPECT_EQ(out, "WWWWWWWW  f_BonPeri: dH!=1|2: dH= 3 [last pix of  20] (not closed somehow)\n");
    // The perimeter is 19 unit steps inside the chain plus the closing jump from (1,4) back to
    // (1,1), counted as its length 3.
    EXPECT_NEAR(L.B.Peri[0], 19.0f + 3.0f, 1e-5);
}

TEST(BonPeri, ClosedOpenAndBadSteps) {
    std::vector<int16_t> R = {0, 0, 1, 1}, C = {0, 1, 1, 0};
    // A closed square of four unit steps.
    EXPECT_FLOAT_EQ(f_BonPeri(R.data(), C.data(), 4), 4.0f);
    // A straight jump over one pixel counts like a diagonal step (kept).
    std::vector<int16_t> Rj = {0, 0, 1}, Cj = {0, 2, 1};
    EXPECT_NEAR(f_BonPeri(Rj.data(), Cj.data(), 3), 3 * 1.4142f, 1e-5);
    std::vector<int16_t> R2 = {0, 0, 0}, C2 = {0, 1, 4};
    // A straight step of 3 inside the chain stops with exit code 1.
    EXPECT_STOP(f_BonPeri(R2.data(), C2.data(), 3), 1, "f_BonPeri: dH!=1\\|2: dH=3 \\[pix 1/3\\]");
    std::vector<int16_t> R3 = {0, 0, 0, 0}, C3 = {0, 1, 2, 3};  // closing gap of 3
    float p = 0;
    // The same gap as the closing step only warns and is added at its length: 1 + 1 + 1 + 3 = 6.
    std::string out = kt::CaptureStdout([&] { p = f_BonPeri(R3.data(), C3.data(), 4); });
    EXPECT_FLOAT_EQ(p, 6.0f);
    EXPECT_EQ(out,
              "WWWWWWWW  f_BonPeri: dH!=1|2: dH= 3 [last pix of   4] (not closed somehow)\n");
}

TEST(BonTrcVariants, DirTrc1AndXtr1AgreeWithSin) {
    CoCoRec R({".....", ".#...", ".#...", ".###.", "....."});
    R.Post();
    BonLev A(64), D(64), X(64);
    kt::TraceMap(R, &A.B);
    std::vector<int16_t> dr(64, 9), dc(64, 9);
    i_BonDet(&D.B, R.S.szM);
    // f_BonTrcDir returns the pixel count and fills dr and dc alongside the chain. It does not set
    // Anf, so the start is set by hand before the chain is read.
    EXPECT_EQ(f_BonTrcDir(R.map.data(), 1, 1, R.S.szM, &D.B, dr.data(), dc.data()), 7);
    D.B.Anf[0] = 0;
    EXPECT_EQ(D.Chain(0), A.Chain(0));
    EXPECT_EQ(D.B.ctPx, 7);
    EXPECT_EQ(dr[0], 1);
    EXPECT_EQ(dc[0], 0);
    // The second pixel (2,1) is found by move 5 (from below right, step (0,-1)).
    EXPECT_EQ(dr[1], 0);
    EXPECT_EQ(dc[1], -1);
    // A negative count set beforehand shows that f_BonXtr1 overwrites it.
    X.B.nPxBon = -5;
    EXPECT_EQ(f_BonXtr1(R.map.data(), R.S.szM, &X.B), &X.B);
    EXPECT_EQ(X.B.nPxBon, 7);
    // f_BonXtr1 fills the store and nPxBon but leaves nBon at 0, so Npx and Anf are set by hand.
    X.B.Npx[0] = 7;
    X.B.Anf[0] = 0;
    EXPECT_EQ(X.Chain(0), A.Chain(0));
    EXPECT_EQ(X.B.nBon, 0);
    std::vector<uint8_t> empty(25, 0);
    // On a map with no pixel it sets nPxBon to 0.
    f_BonXtr1(empty.data(), R.S.szM, &X.B);
    EXPECT_EQ(X.B.nPxBon, 0);
}

TEST(BonDetRecords, SettersAndPatRecord) {
    BonLev L(40);
    // 40 pixels give 10 boundary slots.
    EXPECT_EQ(L.B.nAllBon, 10);
    L.B.nBon = 3;
    i_BonSelToON(&L.B);
    // Three of the four entries are on, one for each of the nBon boundaries.
    EXPECT_EQ(L.B.Sel[0] + L.B.Sel[1] + L.B.Sel[2] + L.B.Sel[3], 3);
    int sz[2] = {7, 8};
    // i_BonSzM changes only the map size and keeps the boundary count.
    i_BonSzM(&L.B, sz);
    EXPECT_EQ(L.B.szM[1], 8);
    EXPECT_EQ(L.B.nBon, 3);
    stcBonPat P;
    std::string out = kt::CaptureStdout([&] { m_BonPat(&P, 5); });
    EXPECT_EQ(P.nAll, 5);
    EXPECT_EQ(P.C[4], 0);
    // m_BonPat reports its allocation on the console.
    EXPECT_EQ(out, "m_BonPat     5 boundaries\n.\n");
    d_BonPat(P);
    // A default-constructed record is released without a stop.
    d_BonPat(stcBonPat());
}
