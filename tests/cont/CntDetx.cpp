#include "A_CONT/Detx/CntDetx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

// A level drawn as text rows: '#' bright (200), '.' dark (20), 'o' darkest (0).
struct Level {
    int sz[2] = {0, 0};
    std::vector<uint8_t> grey, range;
    explicit Level(const std::vector<std::string>& rows) {
        sz[0] = (int)rows.size();
        sz[1] = (int)rows[0].size();
        for (const std::string& r : rows)
            for (char ch : r) grey.push_back(ch == '#' ? 200 : (ch == 'o' ? 0 : 20));
        range = Range(grey, sz);
    }
    // 3x3 maximum minus minimum, over the neighbours that exist.
    static std::vector<uint8_t> Range(const std::vector<uint8_t>& g, const int sz[2]) {
        std::vector<uint8_t> out(g.size());
        for (int r = 0; r < sz[0]; r++)
            for (int c = 0; c < sz[1]; c++) {
                int lo = 255, hi = 0;
                for (int dr = -1; dr <= 1; dr++)
                    for (int dc = -1; dc <= 1; dc++) {
                        int rr = r + dr, cc = c + dc;
                        if (rr < 0 || rr >= sz[0] || cc < 0 || cc >= sz[1]) continue;
                        int v = g[rr * sz[1] + cc];
                        lo = std::min(lo, v), hi = std::max(hi, v);
                    }
                out[r * sz[1] + c] = (uint8_t)(hi - lo);
            }
        return out;
    }
};

// Text picture of a candidate map: '.' for 0, else the value's digit (or a
// letter from 'a' for 10 and above).
std::string MapText(const uint8_t* m, const int sz[2]) {
    std::string s;
    for (int r = 0; r < sz[0]; r++) {
        for (int c = 0; c < sz[1]; c++) {
            int v = m[r * sz[1] + c];
            s += v == 0 ? '.' : (v < 10 ? (char)('0' + v) : (char)('a' + v - 10));
        }
        s += '\n';
    }
    return s;
}

std::string Join(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + '\n';
    return s;
}

struct Bench {
    Quiet q;
    wkbRREDtx W;
    explicit Bench(int nPix) { m_RREDtxWkb(&W, nPix); }
    ~Bench() { d_RREDtxWkb(W); }
};

}  // namespace

// ---- detection ----
TEST(ContourDetection, CandidatesOnHandMadeMaps) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        std::vector<std::string> ridges;  // ridge counts after f_CntMrr3
        std::vector<std::string> rivers;
        int maxRR;
    };
    const std::vector<Case> cases = {
        {"flat map", {".....", ".....", ".....", "....."},
         {".....", ".....", ".....", "....."}, {".....", ".....", ".....", "....."}, 0},
        // Neighbours along the line are equal, so W-E never counts: 3 directions.
        {"one-pixel line", {".......", ".......", "#######", ".......", "......."},
         {".......", ".......", ".33333.", ".......", "......."},
         {".......", ".......", ".......", ".......", "......."}, 180},
        {"two-pixel band", {".......", "#######", "#######", "......."},
         {".......", ".......", ".......", "......."}, {".......", ".......", ".......", "......."}, 0},
        {"isolated pixel", {".....", ".....", "..#..", ".....", "....."},
         {".....", ".....", "..4..", ".....", "....."}, {".....", ".....", ".....", ".....", "....."}, 180},
        {"dark line gives rivers", {"#####", "#####", "ooooo", "#####", "#####"},
         {".....", ".....", ".....", ".....", "....."}, {".....", ".....", ".333.", ".....", "....."}, 200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Level L(k.picture);
        Bench B(L.sz[0] * L.sz[1]);
        f_CntMrr3(L.grey.data(), L.range.data(), &B.W, L.sz);
        EXPECT_EQ(MapText(B.W.Rdg.Map, L.sz), Join(k.ridges));
        EXPECT_EQ(MapText(B.W.Riv.Map, L.sz), Join(k.rivers));
        EXPECT_EQ(B.W.maxCtrRR, k.maxRR);
        // The list holds exactly the nonzero map entries, in raster order.
        int n = 0;
        for (int i = 0; i < L.sz[0] * L.sz[1]; i++)
            if (B.W.Rdg.Map[i]) {
                ASSERT_LT(n, B.W.Rdg.nCand);
                EXPECT_EQ(B.W.Rdg.IxPix[n], i);
                EXPECT_EQ(B.W.Rdg.NDir[n], B.W.Rdg.Map[i]);
                EXPECT_EQ(B.W.Rdg.Val[n], L.range[i]);
                n++;
            }
        EXPECT_EQ(n, B.W.Rdg.nCand);

        // The direct form gives the same maps and lists.
        Bench V(L.sz[0] * L.sz[1]);
        f_CntMrrV1(L.grey.data(), L.range.data(), &V.W, L.sz);
        EXPECT_EQ(MapText(V.W.Rdg.Map, L.sz), Join(k.ridges));
        EXPECT_EQ(MapText(V.W.Riv.Map, L.sz), Join(k.rivers));
        EXPECT_EQ(V.W.Riv.nCand, B.W.Riv.nCand);
    }
}

TEST(ContourDetection, FlatMapHasNoEdgesAndZeroMaxima) {
    Level L({"......", "......", "......", "......"});
    Bench B(L.sz[0] * L.sz[1]);
    f_CntMrr3(L.grey.data(), L.range.data(), &B.W, L.sz);
    f_CntMeg3(L.range.data(), &B.W, L.sz);
    EXPECT_EQ(B.W.Rdg.nCand + B.W.Riv.nCand + B.W.Edg.nCand, 0);
    EXPECT_EQ(B.W.maxCtrRR, 0);
    EXPECT_EQ(B.W.maxCtrEdg, 0);
}

TEST(ContourDetection, SlidingAndDirectFormsAgreeOnNoise) {
    const int sz[2] = {23, 31};
    std::vector<uint8_t> grey(sz[0] * sz[1]);
    uint32_t s = 12345;
    for (uint8_t& g : grey) {
        s = s * 1103515245u + 12345u;
        g = (uint8_t)((s >> 16) % 7 * 30);  // few levels, so ties occur
    }
    std::vector<uint8_t> range = Level::Range(grey, sz);
    Bench A(sz[0] * sz[1]), B(sz[0] * sz[1]);
    f_CntMrr3(grey.data(), range.data(), &A.W, sz);
    f_CntMrrV1(grey.data(), range.data(), &B.W, sz);
    f_CntMeg3(range.data(), &A.W, sz);
    f_CntMegV1(range.data(), &B.W, sz);
    EXPECT_GT(A.W.Rdg.nCand, 0);
    EXPECT_GT(A.W.Edg.nCand, 0);
    for (auto pair : {std::make_pair(&A.W.Rdg, &B.W.Rdg), std::make_pair(&A.W.Riv, &B.W.Riv),
                      std::make_pair(&A.W.Edg, &B.W.Edg)}) {
        ASSERT_EQ(pair.first->nCand, pair.second->nCand);
        for (int i = 0; i < pair.first->nCand; i++) {
            EXPECT_EQ(pair.first->IxPix[i], pair.second->IxPix[i]);
            EXPECT_EQ(pair.first->NDir[i], pair.second->NDir[i]);
            EXPECT_EQ(pair.first->Val[i], pair.second->Val[i]);
        }
        EXPECT_EQ(MapText(pair.first->Map, sz), MapText(pair.second->Map, sz));
    }
    EXPECT_EQ(A.W.maxCtrRR, B.W.maxCtrRR);
    EXPECT_EQ(A.W.maxCtrEdg, B.W.maxCtrEdg);
}

TEST(ContourDetection, EdgeMaximumIsTheLargestEdgeCandidate) {
    // Range peaks of 90 and 150; the plateau of 250 has no strict peak.
    const int sz[2] = {5, 9};
    std::vector<uint8_t> range(45, 0);
    range[1 * 9 + 2] = 90;
    range[3 * 9 + 2] = 150;
    for (int c = 5; c < 9; c++)
        for (int r = 0; r < 5; r++) range[r * 9 + c] = 250;
    Bench B(45);
    f_CntMeg3(range.data(), &B.W, sz);
    EXPECT_EQ(B.W.maxCtrEdg, 150);
    EXPECT_EQ(B.W.Edg.Map[1 * 9 + 2], 4);
    EXPECT_EQ(B.W.Edg.Map[3 * 9 + 2], 4);
}

TEST(ContourDetection, LevelLargerThanTheWorkbenchStops) {
    Level L({".....", ".....", "....."});
    EXPECT_STOP(
        {
            Bench B(10);
            f_CntMrr3(L.grey.data(), L.range.data(), &B.W, L.sz);
        },
        1, "\\[f_CntMrr3\\] exceeds alloc 15 > 10");
}

// ---- thresholding ----
namespace {

// A hand-filled workbench of one type: each '#' a kept candidate (map and
// direction count nDir, value val), listed in raster order.
struct TypeBench {
    Quiet q;
    int sz[2];
    wkbCntDtx W;
    cntMrkIx M;
    TypeBench(const std::vector<std::string>& rows, int nDir = 3, int val = 100) {
        sz[0] = (int)rows.size();
        sz[1] = (int)rows[0].size();
        m_CntDtxWkb(&W, sz[0] * sz[1]);
        m_CntMrkIx(&M, sz[0] * sz[1]);
        for (int r = 0; r < sz[0]; r++)
            for (int c = 0; c < sz[1]; c++)
                if (rows[r][c] != '.') Add(r * sz[1] + c, rows[r][c] == '4' ? 4 : nDir, val);
    }
    ~TypeBench() {
        d_CntMrkIx(M);
        d_CntDtxWkb(W);
    }
    void Add(int ix, int nDir, int val) {
        W.Map[ix] = (uint8_t)nDir;
        W.IxPix[W.nCand] = ix;
        W.NDir[W.nCand] = (uint8_t)nDir;
        W.Val[W.nCand] = (uint8_t)val;
        W.nCand++;
    }
    int At(int r, int c) const { return W.Map[r * sz[1] + c]; }
};

}  // namespace

TEST(ContourThreshold, KeepsThreeOrFourDirectionsAtOrAboveTheRoundedThreshold) {
    TypeBench T({"......", "......", "......"});
    struct C {
        int ix, nDir, val;
        bool kept;
    };
    const C cs[] = {{7, 3, 10, true}, {8, 4, 200, true}, {9, 2, 250, false},
                    {10, 3, 9, false}, {13, 1, 90, false}};
    for (const C& c : cs) T.Add(c.ix, c.nDir, c.val);
    EXPECT_EQ(f_CntMthr(&T.W, 9.5f), 2);  // 9.5 rounds to 10
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(T.W.Map[cs[i].ix] != 0, cs[i].kept) << i;
        EXPECT_EQ(T.W.Val[i] != 0, cs[i].kept) << i;
    }
    EXPECT_EQ(T.W.nCand, 5);  // removed candidates stay in the list
}

TEST(ContourThreshold, IsCappedAt255InsteadOfWrapping) {
    TypeBench T({"......", "......", "......"});
    T.Add(7, 3, 255);
    T.Add(8, 3, 10);
    EXPECT_EQ(f_CntMthr(&T.W, 256.0f), 1);  // 256 held as 255, not 0
    EXPECT_EQ(T.W.Val[1], 0);
    TypeBench U({"......", "......", "......"});
    U.Add(7, 3, 0);
    EXPECT_EQ(f_CntMthr(&U.W, -3.0f), 1);  // held as 0
}

// ---- re-insertion ----
TEST(ContourBridges, ReinsertedAtRingDistanceThreeAndFourOnly) {
    // Ring positions 1..8: NW, N, NE, E, SE, S, SW, W around (2,2).
    const int dr[8] = {-1, -1, -1, 0, 1, 1, 1, 0}, dc[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    struct Case {
        std::vector<int> kept;  // ring positions of kept neighbours
        bool reinserted;
    };
    const std::vector<Case> cases = {
        {{1, 2}, false}, {{1, 3}, false}, {{1, 4}, true},  {{1, 5}, true},  {{1, 6}, true},
        {{1, 7}, false}, {{1, 8}, false}, {{2, 6}, true},  {{3, 8}, true},  {{4, 7}, true},
        {{4}, false},    {{}, false},     {{1, 4, 6}, false}};
    for (const Case& k : cases) {
        TypeBench T({".....", ".....", ".....", ".....", "....."});
        for (int p : k.kept) T.W.Map[(2 + dr[p - 1]) * 5 + 2 + dc[p - 1]] = 3;
        T.Add(12, 2, 0);
        T.W.Map[12] = 0;  // removed by thresholding
        EXPECT_EQ(f_CntMgrw2(&T.W, 5), k.reinserted ? 1 : 0) << ::testing::PrintToString(k.kept);
        EXPECT_EQ(T.At(2, 2), k.reinserted ? 2 : 0);
        EXPECT_EQ(T.W.Val[0], k.reinserted ? 1 : 0);
    }
}

TEST(ContourBridges, OnlyTwoDirectionCandidatesAndInPlace) {
    // A (2,2) bridges N and SW; B (2,3) bridges NW and E, but once A is back
    // it has three kept neighbours. Whichever comes first in the list wins.
    for (bool aFirst : {true, false}) {
        TypeBench T({"......", "......", "......", "......", "......"});
        T.W.Map[1 * 6 + 2] = 3;  // (1,2)
        T.W.Map[3 * 6 + 1] = 3;  // (3,1)
        T.W.Map[2 * 6 + 4] = 3;  // (2,4)
        const int a = 2 * 6 + 2, b = 2 * 6 + 3;
        T.Add(aFirst ? a : b, 2, 0);
        T.Add(aFirst ? b : a, 2, 0);
        T.W.Map[a] = T.W.Map[b] = 0;
        EXPECT_EQ(f_CntMgrw2(&T.W, 6), 1);
        EXPECT_EQ(T.W.Map[a], aFirst ? 2 : 0);
        EXPECT_EQ(T.W.Map[b], aFirst ? 0 : 2);
    }
    // A three-direction candidate is never re-inserted, even between two kept pixels.
    TypeBench T({".....", ".....", ".....", ".....", "....."});
    T.W.Map[7] = T.W.Map[17] = 3;
    T.Add(12, 3, 0);
    T.W.Map[12] = 0;
    EXPECT_EQ(f_CntMgrw2(&T.W, 5), 0);
}

// ---- marks ----
TEST(ContourMarks, EndPointsForksAndEliminations) {
    const int dr[8] = {-1, -1, -1, 0, 1, 1, 1, 0}, dc[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    struct Case {
        const char* ring;  // NW N NE E SE S SW W: '1' a nonzero neighbour
        int m;             // the pixel's map value
        int mark;          // map value afterwards
        int nEnd, nFrk, nXc4;
    };
    const std::vector<Case> cases = {
        {"11100000", 3, 13, 1, 0, 0},  // one run of three: end point
        {"01000000", 3, 11, 1, 0, 0},
        {"10000001", 3, 12, 1, 0, 0},  // W and NW: one run across the ring's seam
        {"10101000", 3, 8, 0, 1, 0},   // three runs: fork
        {"10101010", 4, 9, 0, 1, 1},   // four runs
        {"10001000", 3, 3, 0, 0, 0},   // two runs: chain pixel
        {"11011000", 2, 2, 0, 0, 0},
        {"00000000", 3, 0, 0, 0, 0},   // isolated, eliminated
        {"11111111", 3, 0, 0, 0, 0},   // enclosed, eliminated
        {"00000000", 4, 4, 0, 0, 1},   // isolated four-direction pixel stays
        {"11111111", 4, 4, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.ring) + " m=" + std::to_string(k.m));
        TypeBench T({".....", ".....", ".....", ".....", "....."});
        for (int p = 0; p < 8; p++)
            if (k.ring[p] == '1') T.W.Map[(2 + dr[p]) * 5 + 2 + dc[p]] = 3;
        T.Add(12, k.m, 50);
        f_CntMapMrk(&T.W, &T.M, 5);
        EXPECT_EQ(T.At(2, 2), k.mark);
        EXPECT_EQ(T.M.nEnd, k.nEnd);
        EXPECT_EQ(T.M.nFrk, k.nFrk);
        EXPECT_EQ(T.M.nXc4, k.nXc4);
        EXPECT_EQ(T.W.Val[0] != 0, k.mark != 0);
    }
}

TEST(ContourMarks, RemovedCandidatesAreSkipped) {
    TypeBench T({".....", ".....", "..#..", ".....", "....."});
    T.W.Val[0] = 0;  // removed by thresholding, though still in the map
    f_CntMapMrk(&T.W, &T.M, 5);
    EXPECT_EQ(T.At(2, 2), 3);
    EXPECT_EQ(T.M.nEnd + T.M.nFrk + T.M.nXc4, 0);
}

// ---- tracing ----
namespace {

struct Traced {
    std::vector<std::vector<int>> curves;
};

Traced Trace(TypeBench& T, int capacity, int sinPix = 0) {
    T.W.bSinPix = (uint8_t)sinPix;
    f_CntMapMrk(&T.W, &T.M, T.sz[1]);
    crvPix C;
    m_CrvPix(&C, capacity);
    f_CntTrcGw2(&T.W, T.M, &C, T.sz);
    Traced out;
    EXPECT_EQ(C.szM[0], T.sz[0]);
    EXPECT_EQ(C.szM[1], T.sz[1]);
    int at = 0;
    for (int k = 0; k < C.nCrv; k++) {
        out.curves.emplace_back(C.Ix + at, C.Ix + at + C.Npx[k]);
        at += C.Npx[k];
    }
    EXPECT_EQ(T.W.ntPix, at);
    d_CrvPix(C);
    return out;
}

}  // namespace

TEST(ContourTracing, RowOfFiveIsOneCurveWithEndMarks11) {
    TypeBench T({".......", ".#####.", "......."});
    f_CntMapMrk(&T.W, &T.M, 7);
    EXPECT_EQ(MapText(T.W.Map, T.sz), Join({".......", ".b333b.", "......."}));
    EXPECT_EQ(T.M.nEnd, 2);
    Traced R = Trace(T, 100);
    ASSERT_EQ(R.curves.size(), 1u);
    EXPECT_EQ(R.curves[0], (std::vector<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(MapText(T.W.Map, T.sz), Join({".......", ".......", "......."}));
}

TEST(ContourTracing, ClosedRingGivesNoCurve) {
    TypeBench T({".....", ".###.", ".#.#.", ".###.", "....."});
    Traced R = Trace(T, 100, 1);
    EXPECT_TRUE(R.curves.empty());
    EXPECT_EQ(T.W.nCand, 8);  // the ring pixels were the left-overs
}

TEST(ContourTracing, SeveralBranchesEndOnOneFork) {
    TypeBench T({".........", ".........", ".........", ".#######.", "....#....", "....#....",
                 "....#....", "........."});
    const int F = 3 * 9 + 4;
    Traced R = Trace(T, 100);
    ASSERT_EQ(R.curves.size(), 3u);
    EXPECT_EQ(R.curves[0], (std::vector<int>{28, 29, 30, F}));
    EXPECT_EQ(R.curves[1], (std::vector<int>{34, 33, 32, F}));
    EXPECT_EQ(R.curves[2], (std::vector<int>{6 * 9 + 4, 5 * 9 + 4, 4 * 9 + 4, F}));
    EXPECT_EQ(T.W.Map[F], 0);  // consumed once its own stems were looked at
}

TEST(ContourTracing, BranchesEndOnForksAndForksKeepTheirStems) {
    // Forks A and B joined by a chain, two diagonal arms each: the branches
    // stop on the forks, which stay for the stem between them.
    TypeBench T({"...........", ".#.......#.", "..#.....#..", "...#####...", "..#.....#..",
                 ".#.......#.", "..........."});
    f_CntMapMrk(&T.W, &T.M, 11);
    const int A = 3 * 11 + 3, B = 3 * 11 + 7;
    EXPECT_EQ(T.W.Map[A], 8);
    EXPECT_EQ(T.W.Map[B], 8);
    Traced R = Trace(T, 200);
    ASSERT_EQ(R.curves.size(), 5u);
    EXPECT_EQ(R.curves[0], (std::vector<int>{1 * 11 + 1, 2 * 11 + 2, A}));
    EXPECT_EQ(R.curves[1], (std::vector<int>{1 * 11 + 9, 2 * 11 + 8, B}));
    EXPECT_EQ(R.curves[2], (std::vector<int>{5 * 11 + 1, 4 * 11 + 2, A}));
    EXPECT_EQ(R.curves[3], (std::vector<int>{5 * 11 + 9, 4 * 11 + 8, B}));
    EXPECT_EQ(R.curves[4], (std::vector<int>{A, A + 1, A + 2, A + 3, B}));
}

TEST(ContourTracing, SinglePixelsOnlyWhenAsked) {
    for (int sinPix : {0, 1}) {
        TypeBench T({".....", ".4...", ".....", "...#.", "....."});
        Traced R = Trace(T, 10, sinPix);
        // The isolated three-direction pixel is eliminated by marking; the four-direction one stays.
        ASSERT_EQ(R.curves.size(), (size_t)sinPix);
        if (sinPix) {
            EXPECT_EQ(R.curves[0], (std::vector<int>{6}));
        }
    }
}

TEST(ContourTracing, NeverWritesPastTheCapacity) {
    // The row of five needs five entries: with four it is dropped, not cut,
    // and one warning line says so, whatever was printed before it.
    {
        TypeBench T({".......", ".#####.", "......."});
        std::string out = kt::CaptureStdout([&] {
            printf("CONT1trc...");
            EXPECT_TRUE(Trace(T, 4).curves.empty());
        });
        EXPECT_EQ(out,
                  "CONT1trc...\nWWWWWWWWWWWWWWarning: f_CntTrcGw2: curve store of the level full "
                  "while tracing branches (5 pixels wanted, room for 4): the contours go on with "
                  "what fits.\n");
    }
    {
        TypeBench T({".......", ".#####.", "......."});
        EXPECT_EQ(Trace(T, 5).curves.size(), 1u);
    }
    // A row of twenty fits a capacity of twenty but passes its budget of 19
    // (95 %): the curve is kept, and the warning says so once.
    {
        const std::string blank(22, '.'), row = "." + std::string(20, '#') + ".";
        TypeBench T({blank, row, blank});
        std::string out = kt::CaptureStdout([&] { EXPECT_EQ(Trace(T, 20).curves.size(), 1u); });
        EXPECT_EQ(out,
                  "WWWWWWWWWWWWWWarning: f_CntTrcGw2: curve store of the level full while tracing "
                  "branches (20 pixels wanted, room for 19): the contours go on with what fits.\n");
    }
    // Single pixels: the curve count stays below the capacity, so the start
    // list (one entry more than curves) fits; the warning counts curves.
    {
        TypeBench T({".......", ".4.4.4.", "......."});
        std::string out =
            kt::CaptureStdout([&] { EXPECT_EQ(Trace(T, 3, 1).curves.size(), 2u); });
        EXPECT_EQ(out,
                  "WWWWWWWWWWWWWWarning: f_CntTrcGw2: curve store of the level full while tracing "
                  "left-over pixels (3 curves wanted, room for 2): the contours go on with what "
                  "fits.\n");
    }
}

// Forks A and B joined by a chain, two diagonal arms each: four branches of
// three pixels, then the stem A..B of five.
const std::vector<std::string> kTwoForks = {"...........", ".#.......#.", "..#.....#..",
                                            "...#####...", "..#.....#..", ".#.......#.",
                                            "..........."};

TEST(ContourTracing, StemOverrunKeepsTheCurvesItHolds) {
    // Capacity 13, budget 12: the branches fill the budget, the stem does not fit.
    // The store keeps the branches, the tracer reports the overrun, and the
    // left-over phase adds no second message.
    TypeBench T(kTwoForks);
    T.W.bSinPix = 0;
    f_CntMapMrk(&T.W, &T.M, T.sz[1]);
    crvPix C;
    m_CrvPix(&C, 13);
    bool full = false;
    std::string out = kt::CaptureStdout([&] { full = f_CntTrcGw2(&T.W, T.M, &C, T.sz); });
    EXPECT_TRUE(full);
    EXPECT_EQ(out, "");
    ASSERT_EQ(C.nCrv, 4);
    const int A = 3 * 11 + 3, B = 3 * 11 + 7;
    const std::vector<std::vector<int>> want = {{1 * 11 + 1, 2 * 11 + 2, A},
                                                {1 * 11 + 9, 2 * 11 + 8, B},
                                                {5 * 11 + 1, 4 * 11 + 2, A},
                                                {5 * 11 + 9, 4 * 11 + 8, B}};
    for (int k = 0; k < 4; k++) {
        ASSERT_EQ(C.Npx[k], 3);
        EXPECT_EQ(std::vector<int>(C.Ix + 3 * k, C.Ix + 3 * k + 3), want[(size_t)k]) << k;
    }
    EXPECT_EQ(T.W.ntPix, 12);
    d_CrvPix(C);
    // With room for the stem the same picture reports no overrun.
    TypeBench U(kTwoForks);
    f_CntMapMrk(&U.W, &U.M, U.sz[1]);
    m_CrvPix(&C, 200);
    EXPECT_FALSE(f_CntTrcGw2(&U.W, U.M, &C, U.sz));
    EXPECT_EQ(C.nCrv, 5);
    d_CrvPix(C);
}

TEST(ContourTracing, StemOverrunWarnsOnceForTheLevel) {
    // Ridges and rivers both overrun their stems, edges hold nothing: one
    // warning line names the two types, and each store keeps its branches.
    Quiet q;
    const int sz[2] = {7, 11};
    Bench Bn(sz[0] * sz[1]);
    for (wkbCntDtx* W : {&Bn.W.Rdg, &Bn.W.Riv}) {
        for (int r = 0; r < sz[0]; r++)
            for (int c = 0; c < sz[1]; c++) {
                if (kTwoForks[(size_t)r][(size_t)c] == '.') continue;
                const int ix = r * sz[1] + c;
                W->Map[ix] = 3;
                W->IxPix[W->nCand] = ix;
                W->NDir[W->nCand] = 3;
                W->Val[W->nCand] = 100;
                W->nCand++;
            }
    }
    crvRRE1lv C;
    m_RREcrv(&C, 13);
    std::string out = kt::CaptureStdout([&] { CONT1trc(&Bn.W, sz, &C, prmCntXtr()); });
    EXPECT_EQ(out,
              "WWWWWWWWWWWWWWarning: CONT1trc: curve store of the level full while tracing stems "
              "(ridge, river); the curves it holds are kept.\n");
    for (const crvPix* P : {&C.CrvRdg, &C.CrvRiv}) {
        EXPECT_EQ(P->nCrv, 4);
        EXPECT_EQ(P->Anf[4], 12);
    }
    EXPECT_EQ(C.CrvEdg.nCrv, 0);
    EXPECT_EQ(C.ntPix[0], 12);
    EXPECT_EQ(C.ntPix[1], 12);
    d_RREcrv(C);
}

// ---- one level ----
namespace {

// Grey: bright pixels at (2,2) and (6,6); range: peaks 100 at (2,2), 8 at
// (6,6), 200 at (4,4), and a frame of 77 that detection must clear.
struct ThresholdLevel {
    int sz[2] = {9, 9};
    std::vector<uint8_t> grey = std::vector<uint8_t>(81, 20), range = std::vector<uint8_t>(81, 0);
    ThresholdLevel() {
        grey[2 * 9 + 2] = grey[6 * 9 + 6] = 200;
        range[2 * 9 + 2] = 100;
        range[6 * 9 + 6] = 8;
        range[4 * 9 + 4] = 200;
        for (int i = 0; i < 9; i++) range[i] = range[72 + i] = range[i * 9] = range[i * 9 + 8] = 77;
    }
};

}  // namespace

TEST(ContourLevel, ThresholdsFollowTheContrastBasis) {
    struct Case {
        uint8_t basis;
        const char* line;
        bool weakRidgeKept;
    };
    const Case cases[] = {
        {1, "[0.0500] maxR 200,  thrXtr 10.000   thrEdg 20.000", false},
        {0, "[0.0500] maxR 200,  thrXtr 5.000   thrEdg 20.000", true},
    };
    for (const Case& k : cases) {
        ThresholdLevel L;
        Bench B(81);
        prmCntDet P;
        P.minCtr = 0.05f;
        P.bCtrEdgRngOnly = k.basis;
        bDISP = 3;
        std::string out = kt::CaptureStdout([&] { CONT1det(L.grey.data(), L.range.data(), L.sz, &B.W, P); });
        bDISP = 0;
        EXPECT_NE(out.find(k.line), std::string::npos) << out;
        EXPECT_EQ(B.W.maxCtrEdg, 200);
        EXPECT_EQ(B.W.maxCtrRR, 100);
        EXPECT_EQ(B.W.Rdg.Map[2 * 9 + 2], 4);
        EXPECT_EQ(B.W.Rdg.Map[6 * 9 + 6] != 0, k.weakRidgeKept);
        EXPECT_EQ(B.W.Edg.Map[6 * 9 + 6], 0);
        EXPECT_EQ(B.W.Edg.Map[4 * 9 + 4], 4);
        for (int i = 0; i < 9; i++) {
            EXPECT_EQ(L.range[i], 0);
            EXPECT_EQ(L.range[i * 9 + 8], 0);
        }
    }
}

TEST(ContourLevel, UnknownContrastBasisStops) {
    ThresholdLevel L;
    prmCntDet P;
    P.minCtr = 0.05f;
    P.bCtrEdgRngOnly = 2;
    EXPECT_STOP(
        {
            Bench B(81);
            CONT1det(L.grey.data(), L.range.data(), L.sz, &B.W, P);
        },
        1, "\\[CONT1det. bCtrEdgRngOnly\\] not implemented.");
}

TEST(ContourLevel, DetectAndTraceALine) {
    Level L({"............", "............", "............", "............", "############",
             "............", "............", "............", "............"});
    Bench B(L.sz[0] * L.sz[1]);
    prmCntDet P;
    P.minCtr = 0.05f;
    P.bCtrEdgRngOnly = 1;
    CONT1det(L.grey.data(), L.range.data(), L.sz, &B.W, P);
    crvRRE1lv C;
    C.prpOfPix = 0.5f;
    m_RREcrv(&C, L.sz[0] * L.sz[1]);
    CONT1trc(&B.W, L.sz, &C, prmCntXtr());
    EXPECT_EQ(C.szLev[0], 9);
    EXPECT_EQ(C.szLev[1], 12);
    ASSERT_EQ(C.CrvRdg.nCrv, 1);
    EXPECT_EQ(C.CrvRdg.Npx[0], 10);
    EXPECT_EQ(C.CrvRdg.Anf[0], 0);
    EXPECT_EQ(C.CrvRdg.Anf[1], 10);
    for (int j = 0; j < 10; j++) EXPECT_EQ(C.CrvRdg.Ix[j], 4 * 12 + 1 + j);
    EXPECT_EQ(C.ntPix[0], 10);
    EXPECT_EQ(C.CrvRiv.nCrv, 0);
    EXPECT_EQ(C.ntPix[1], 0);
    EXPECT_EQ(C.ntPix[2], C.CrvEdg.nCrv ? C.CrvEdg.Anf[C.CrvEdg.nCrv] : 0);
    // Tracing consumed the ridge map; the joint map sees only what is left.
    f_CntJoinMaps(&B.W, L.sz);
    EXPECT_EQ(B.W.bJoi, 1);
    for (int i = 0; i < 108; i++) EXPECT_EQ(B.W.Rdg.Map[i], 0);
    d_RREcrv(C);
}

TEST(ContourLevel, JoinMapsMarksAnyType) {
    Bench B(6);
    const int sz[2] = {2, 3};
    B.W.Rdg.Map[0] = 3;
    B.W.Riv.Map[2] = 13;
    B.W.Edg.Map[4] = 2;
    B.W.Mjoi[5] = 9;
    f_CntJoinMaps(&B.W, sz);
    const uint8_t want[6] = {1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(B.W.Mjoi[i], want[i]) << i;
    wkbRREDtx none;
    EXPECT_ABORT(f_CntJoinMaps(&none, sz), "f_CntJoinMaps: joint map \\(.Mjoi\\) is NULL");
}

// ---- allocation ----
TEST(ContourWorkbench, AllocationSizesAndMessages) {
    Quiet q;
    bDISPmem = 1;
    wkbRREDtx W;
    std::string out = kt::CaptureStdout([&] { m_RREDtxWkb(&W, 40); });
    EXPECT_EQ(out, "m_RREDtxWkb \t[   40] .");
    EXPECT_EQ(W.Rdg.nAllPix, 40);
    EXPECT_EQ(W.Edg.bSinPix, 0);
    i_CntDetxSinPixOn(&W);
    EXPECT_EQ(W.Rdg.bSinPix + W.Riv.bSinPix + W.Edg.bSinPix, 3);
    out = kt::CaptureStdout([&] { d_RREDtxWkb(W); });
    EXPECT_EQ(out, "d_RREDtxWkb ...done.");
    bDISPmem = 0;
    prmCntDet P;
    i_CntDetCtr(&P, 0.25f);
    EXPECT_FLOAT_EQ(P.minCtr, 0.25f);
}

// ---- map files ----
TEST(ContourMapFiles, NamesAndSizes) {
    Quiet q;
    const int sz[2] = {3, 4};
    wkbRREDtx W;
    m_RREDtxWkb(&W, 12);
    W.Rdg.Map[0] = 1, W.Riv.Map[5] = 2, W.Edg.Map[11] = 3;
    const std::string base = kt::TempPath("lev0");
    kt::CaptureStdout([&] { s_CNTMaps(W, sz, base.c_str(), nullptr); });
    kt::CaptureStdout([&] { s_CNTMaps(W, sz, base.c_str(), "x"); });
    const char* tag[3] = {"Mrdg", "Mriv", "Medg"};
    for (int t = 0; t < 3; t++)
        for (const std::string& name : {base + tag[t], base + tag[t] + "_x"}) {
            std::vector<uint8_t> b = kt::ReadBytes(name);
            ASSERT_EQ(b.size(), 8u + 12u) << name;
            EXPECT_EQ(kt::I32At(b, 0), 3);
            EXPECT_EQ(kt::I32At(b, 4), 4);
            EXPECT_EQ(b[8 + (t == 0 ? 0 : t == 1 ? 5 : 11)], t + 1);
        }
    d_RREDtxWkb(W);

    cntMapsF F;
    m_CntMapsF(&F, 12);
    EXPECT_EQ(F.nPix, 12);
    EXPECT_EQ(F.Edg[11], 0.0f);
    F.Riv[7] = 2.5f;
    kt::CaptureStdout([&] { s_CntMapsF(F, sz, base.c_str(), "f"); });
    std::vector<uint8_t> b = kt::ReadBytes(base + "Mriv_f");
    ASSERT_EQ(b.size(), 8u + 4u * 12u);
    EXPECT_FLOAT_EQ(kt::F32At(b, 8 + 4 * 7), 2.5f);
    d_CntMapsF(F);

    cntMapsU U;
    m_CntMapsU(&U, 12);
    U.Rdg[3] = 7;
    kt::CaptureStdout([&] { s_CntMapsU(U, sz, base.c_str(), nullptr); });
    b = kt::ReadBytes(base + "Mrdg");
    ASSERT_EQ(b.size(), 20u);
    EXPECT_EQ(b[8 + 3], 7);
    d_CntMapsU(U);
}

TEST(ContourMapFiles, LongNameIsRefusedBeforeWriting) {
    const int sz[2] = {1, 1};
    const std::string base = std::string(248, 'a');
    EXPECT_STOP(
        {
            Quiet q;
            cntMapsU U;
            m_CntMapsU(&U, 1);
            s_CntMapsU(U, sz, base.c_str(), "long");
        },
        1, "s_CntMapsU: file name longer than 254 characters");
}
