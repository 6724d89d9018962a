// Two-pass 8-connected labelling.
#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

using Rows = std::vector<std::string>;

// Rows are read row by row into one raster; every row must have the width of the first.
std::vector<uint8_t> MapOf(const Rows& rows) {
    std::vector<uint8_t> m;
    for (const std::string& r : rows)
        for (char ch : r) m.push_back(ch == '.' ? 0 : 1);
    return m;
}

// A labelled record together with the map after labelling.
struct Labelled {
    cocoDet S;
    std::vector<uint8_t> map;
    Labelled() = default;
    // Copying is deleted so that each record has one owner calling d_BWcoco.
    Labelled(const Labelled&) = delete;
    ~Labelled() { d_BWcoco(S); }
};

// nBytPerCC is set before m_BWcoco allocates. The map is moved into L, so the labelling's changes
// to it stay visible in L->map. The omit flag reaches the labelling only through the prmCoCo set
// by i_BWcocoOmit1pix.
void LabelInto(Labelled* L, std::vector<uint8_t> map, int R, int C, int omit, bool v3) {
    int sz[2] = {R, C};
    L->S.nBytPerCC = 3;
    m_BWcoco(&L->S, sz);
    L->map = std::move(map);
    prmCoCo P;
    i_BWcocoOmit1pix(&P, omit);
    if (v3)
        f_BWcocoV3(L->map.data(), &L->S, P);
    else
        f_BWcocoV2(L->map.data(), &L->S, P);
}

// Labels as text: '.' for 0, '1'..'9' for the labels.
Rows LabelRows(const cocoDet& S) {
    // Labels above 9 would print as other characters; the tables keep at most 6 components.
    Rows out;
    for (int r = 0; r < S.szM[0]; ++r) {
        std::string s;
        for (int c = 0; c < S.szM[1]; ++c) {
            int v = S.MapLab[r * S.szM[1] + c];
            s += v == 0 ? '.' : (char)('0' + v);
        }
        out.push_back(s);
    }
    return out;
}

// The table shows several rules. The outer frame is cleared before labelling. Labels number
// components in raster order of their first pixels. Provisional labels that meet later, as in the
// U or under the three-pixel bar, end up as one.
TEST(Labelling, CasesTable) {
    struct Case {
        const char* name;
        Rows map;
        int omit;
        Rows want;
        int nON, nCC;
    };
    const Case cases[] = {
        {"empty map", {".....", ".....", "....."}, 0, {".....", ".....", "....."}, 0, 0},
        {"frame pixels are not labelled",
         {"#####", "#.#.#", "#####"}, 0,
         {".....", "..1..", "....."}, 1, 1},
        {"U whose arms open two labels",
         {"......", ".#..#.", ".#..#.", ".####.", "......"}, 0,
         {"......", ".1..1.", ".1..1.", ".1111.", "......"}, 8, 1},
        {"corner contact is one component",
         {".....", ".#...", "..#..", "...#.", "....."}, 0,
         {".....", ".1...", "..1..", "...1.", "....."}, 3, 1},
        {"anti-diagonal contact",
         {".....", "...#.", "..#..", ".#...", "....."}, 0,
         {".....", "...1.", "..1..", ".1...", "....."}, 3, 1},
        {"earlier row first",
         {".......", ".....#.", ".#...#.", ".#.....", "......."}, 0,
         {".......", ".....1.", ".2...1.", ".2.....", "......."}, 4, 2},
        {"same row: further left first",
         {".......", ".#.#.#.", ".......", ".#.#.#.", "......."}, 0,
         {".......", ".1.2.3.", ".......", ".4.5.6.", "......."}, 6, 6},
        {"merge of three labels under one pixel",
         {".......", ".#.#.#.", "..###..", "......."}, 0,
         {".......", ".1.1.1.", "..111..", "......."}, 6, 1},
        {"isolated pixel kept without omit",
         {".....", "..#..", "....."}, 0,
         {".....", "..1..", "....."}, 1, 1},
        {"isolated pixel removed with omit",
         {".....", "..#..", "....."}, 1,
         {".....", ".....", "....."}, 0, 0},
        {"diagonal pair stays with omit",
         {".....", ".#...", "..#..", "....."}, 1,
         {".....", ".1...", "..1..", "....."}, 2, 1},
        {"pixel isolated by the cleared frame is removed",
         {"#....", ".#...", "....."}, 1,
         {".....", ".....", "....."}, 0, 0},
        {"two rows have no interior", {"####", "####"}, 0, {"....", "...."}, 0, 0},
        {"two columns have no interior", {"##", "##", "##"}, 0, {"..", "..", ".."}, 0, 0},
        {"one row", {"###"}, 0, {"..."}, 0, 0},
    };
    // Every case runs through both V2 and V3, which must agree.
    for (const Case& c : cases) {
        for (bool v3 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (v3 ? " (V3)" : " (V2)"));
            // The width comes from the first row, so every case has at least one row.
            const int R = (int)c.map.size(), C = (int)c.map[0].size();
            Labelled L;
            LabelInto(&L, MapOf(c.map), R, C, c.omit, v3);
            EXPECT_EQ(LabelRows(L.S), c.want);
            EXPECT_EQ(L.S.nON, c.nON);
            EXPECT_EQ(L.S.nCC, c.nCC);
            // fracON is nON over the whole map: for the U, 8 / 30.
            EXPECT_FLOAT_EQ(L.S.fracON, (float)c.nON / (float)(R * C));
            // The caller's map holds exactly the labelled pixels afterwards.
            for (int i = 0; i < R * C; ++i) EXPECT_EQ(L.map[i] != 0, L.S.MapLab[i] != 0) << i;
        }
    }
}

// Reference: flood fill over the 8 neighbours on the map with its frame
// cleared and (with omit) isolated pixels removed; components numbered in
// raster order of their first pixels.
std::vector<int> FloodLabels(std::vector<uint8_t> m, int R, int C, int omit) {
    // The frame is cleared first, so pixels next to it count as isolated when omit removes pixels.
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            if (r == 0 || c == 0 || r == R - 1 || c == C - 1) m[r * C + c] = 0;
    // on() treats cells outside the map as OFF, so the neighbour loops need no edge cases.
    auto on = [&](int r, int c) { return r >= 0 && c >= 0 && r < R && c < C && m[r * C + c]; };
    if (omit) {
        // Removals are decided on an unchanged copy, so removing one pixel never isolates another
        // in the same sweep.
        std::vector<uint8_t> keep = m;
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) {
                if (!on(r, c)) continue;
                bool any = false;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if ((dr || dc) && on(r + dr, c + dc)) any = true;
                if (!any) keep[r * C + c] = 0;
            }
        m = keep;
    }
    std::vector<int> lab((size_t)R * C, 0);
    int n = 0;
    // Pixels are scanned in raster order, and the first unlabelled ON pixel opens the next label.
    // This gives the same numbering as the code under test.
    for (int i = 0; i < R * C; ++i) {
        if (!m[i] || lab[i]) continue;
        // A pixel is labelled when pushed, not when popped, so each pixel enters the stack once.
        lab[i] = ++n;
        std::vector<int> stack{i};
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            int r = p / C, c = p % C;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    int rr = r + dr, cc = c + dc;
                    if (on(rr, cc) && !lab[rr * C + cc]) {
                        lab[rr * C + cc] = n;
                        stack.push_back(rr * C + cc);
                    }
                }
        }
    }
    return lab;
}

TEST(Labelling, AgreesWithFloodFillOnRandomMaps) {
    std::mt19937 rng(20261212);
    for (int t = 0; t < 400; ++t) {
        // Sizes of 1 and 2 occur, where the frame covers the whole map and nothing may be
        // labelled.
        const int R = 1 + (int)(rng() % 24), C = 1 + (int)(rng() % 24);
        const int density = 10 + (int)(rng() % 70);
        const int omit = (int)(rng() % 2);
        std::vector<uint8_t> m((size_t)R * C);
        // ON values range over 1..255, so any nonzero byte must count as ON.
        for (auto& b : m) b = (rng() % 100) < (unsigned)density ? (uint8_t)(1 + rng() % 255) : 0;
        const std::vector<int> want = FloodLabels(m, R, C, omit);
        int nWant = 0, onWant = 0;
        // nWant is the highest label and onWant the number of labelled pixels.
        for (int v : want) {
            nWant = std::max(nWant, v);
            onWant += v != 0;
        }
        for (bool v3 : {false, true}) {
            SCOPED_TRACE("map " + std::to_string(t) + (v3 ? " V3" : " V2"));
            Labelled L;
            LabelInto(&L, m, R, C, omit, v3);
            ASSERT_EQ(L.S.nCC, nWant);
            ASSERT_EQ(L.S.nON, onWant);
            ASSERT_EQ(std::vector<int>(L.S.MapLab, L.S.MapLab + R * C), want);
            // Before any sorting, IxON and LabON list the kept pixels in raster order; k walks
            // them alongside.
            int k = 0;
            for (int i = 0; i < R * C; ++i) {
                if (!want[i]) continue;
                ASSERT_EQ(L.S.IxON[k], i);
                ASSERT_EQ(L.S.LabON[k], want[i]);
                ++k;
            }
        }
    }
}

TEST(Labelling, DenseMapsStayWithinThePairRoom) {
    // Full maps and checkerboards make the most pairs per pixel.
    for (int pattern = 0; pattern < 3; ++pattern) {
        // Pattern 0 is a full map, pattern 1 a checkerboard, and pattern 2 odd columns plus every
        // third row.
        const int R = 40, C = 37;
        std::vector<uint8_t> m((size_t)R * C);
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c)
                m[r * C + c] = pattern == 0 ? 1 : pattern == 1 ? (r + c) % 2 : (c % 2 || r % 3 == 0);
        const std::vector<int> want = FloodLabels(m, R, C, 0);
        Labelled L;
        LabelInto(&L, m, R, C, 0, false);
        EXPECT_EQ(std::vector<int>(L.S.MapLab, L.S.MapLab + R * C), want) << pattern;
    }
}

TEST(Labelling, RecordSizesAndStartValues) {
    cocoDet S;
    S.nBytPerCC = 3;
    int sz[2] = {7, 9};
    m_BWcoco(&S, sz);
    // nAll is 7 * 9.
    EXPECT_EQ(S.nAll, 63);
    // Sixteen components is the capacity for these 63 pixels.
    EXPECT_EQ(u_CoCoCapCC(S), 16);
    // Anf[0] and Npix[0] are -1 and bIxXtrd 0 until the lists are sorted.
    EXPECT_EQ(S.Anf[0], -1);
    EXPECT_EQ(S.Npix[0], -1);
    EXPECT_EQ(S.bIxXtrd, 0);
    int small[2] = {3, 4};
    // i_BWcocoSzM changes only the map size; nAll stays at the allocated 63, so a smaller map
    // reuses the record.
    i_BWcocoSzM(&S, small);
    EXPECT_EQ(S.szM[0], 3);
    EXPECT_EQ(S.szM[1], 4);
    EXPECT_EQ(S.nAll, 63);
    d_BWcoco(S);
    // d_BWcoco also accepts a default-constructed record.
    d_BWcoco(cocoDet());  // never allocated
}

TEST(Labelling, AllocationMessageWithMemoryVerbosity) {
    cocoDet S;
    int sz[2] = {10, 12};
    // Memory verbosity 3 makes m_BWcoco print the allocated pixel count, 10 * 12 = 120. The flag
    // is set back to 1 afterwards.
    bDISPmem = 3;
    std::string out = kt::CaptureStdout([&] { m_BWcoco(&S, sz); });
    bDISPmem = 1;
    EXPECT_EQ(out, "m_BWcoco \t[   120].\n");
    d_BWcoco(S);
}

TEST(Labelling, ProgressTexts) {
    Rows map = {"......", ".#..#.", ".####.", "......"};
    auto run = [&](bool v3, int lev) {
        Labelled L;
        bDISP = lev;
        std::string out = kt::CaptureStdout([&] { LabelInto(&L, MapOf(map), 4, 6, 0, v3); });
        bDISP = 0;
        return out;
    };
    // At level 3, V2 also names its first pass. At level 2, V3 prints its summary, but V2 prints
    // nothing.
    EXPECT_EQ(run(false, 3), "f_BWcocoV2 [4 6] (omit 1-pix 0)...1st pass...#prs unique 4 #CC 1 done.\n");
    EXPECT_EQ(run(true, 2), "f_BWcocoV3 [4 6] (omit 1-pix 0)...#prs unique 4 #CC 1 done.\n");
    EXPECT_EQ(run(false, 2), "");
}

// Three unconnected pixels each add one pair.
TEST(LabellingDeath, PairRoomCheckedBeforeEveryAppend) {
    // Three separate pixels need three pairs; room for two stops before the third.
    Rows map = {".......", ".#.#.#.", "......."};
    std::vector<uint8_t> m = MapOf(map);
    std::vector<int> lab(m.size(), 0);
    auto pass1 = [&] {
        stuCoCo W;
        W.szM[0] = 3;
        W.szM[1] = 7;
        // Room for only two pairs makes the third append stop with code 1, before it writes past
        // the two-element arrays.
        W.nAllPrs = 2;
        std::vector<int> A(2), B(2);
        W.PrsA = A.data();
        W.PrsB = B.data();
        f_BWcocoPass1(m.data(), lab.data(), &W, prmCoCo());
    };
    EXPECT_STOP(pass1(),
        1, "^f_BWcoco: #pairs 3 > #all 2\\.\n$");
}

TEST(LabellingDeath, PassesCountingDifferentPixelsStop) {
    Rows map = {".....", ".#...", "....."};
    std::vector<uint8_t> m = MapOf(map);
    std::vector<int> lab(m.size(), 0), ix(m.size()), labOn(m.size());
    stuCoCo W;
    W.szM[0] = 3;
    W.szM[1] = 5;
    std::vector<int> A(8), B(8);
    W.nAllPrs = 8;
    W.PrsA = A.data();
    W.PrsB = B.data();
    // Pass 1 counts one ON pixel.
    f_BWcocoPass1(m.data(), lab.data(), &W, prmCoCo());
    ASSERT_EQ(W.nON, 1);
    int fin[2] = {0, 1};
    // fin maps the single provisional label to final label 1; pass 2 finds the same one pixel and
    // returns 1.
    EXPECT_EQ(f_BWcocoPass2(m.data(), fin, lab.data(), W, ix.data(), labOn.data()), 1);
    m[8] = 1;  // an ON pixel appears between the passes
    // Pass 2 now counts 2 ON pixels against pass 1's 1 and stops with exit code 255.
    EXPECT_STOP(f_BWcocoPass2(m.data(), fin, lab.data(), W, ix.data(), labOn.data()), 255,
                "^WWWWWARNING cONs are different \\(1st/2nd pass\\): 1<>2\n$");
}

TEST(LabellingDeath, MapLargerThanTheRecordStops) {
    cocoDet S;
    int sz[2] = {4, 4};
    m_BWcoco(&S, sz);
    int big[2] = {5, 5};
    // The record was allocated for 16 pixels; a 5 x 5 map would need 25, so labelling refuses.
    i_BWcocoSzM(&S, big);
    std::vector<uint8_t> m(25, 1);
    EXPECT_STOP(f_BWcocoV2(m.data(), &S, prmCoCo()), 1, "larger than the record");
    d_BWcoco(S);
}

}  // namespace
