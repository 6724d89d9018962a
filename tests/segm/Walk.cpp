// Walk signatures of pixel chains: chain codes, the three symbol levels on open
// and closed chains, spectra, the stops of the levels and the printers.
#include "B_CURVE/Walk/Walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

using U8 = std::vector<uint8_t>;

namespace {

// Signatures of one chain in a level record of exactly its size.
struct Sig {
    wlkSgnt S;
    std::vector<int16_t> R, C;
    Sig(const std::vector<std::pair<int, int>>& px, uint8_t open) {
        for (auto& p : px) {
            R.push_back((int16_t)p.first);
            C.push_back((int16_t)p.second);
        }
        // S is sized to the pixel count before f_WlkSigs fills every level of it.
        m_WlkSgnt(&S, (int)px.size());
        crvAbsh A;
        // A only points into the member vectors, which live as long as the Sig.
        A.R = R.data();
        A.C = C.data();
        A.af = 0;
        A.nPx = (int)px.size();
        f_WlkSigs(A, open, 0, &S);
    }
    ~Sig() { d_WlkSgnt(S); }
    // Copies the first nAll bytes of one signature array for a whole-array comparison.
    U8 At(const uint8_t* a) const { return U8(a, a + S.nAll); }
};

// n pixels along row 5, columns 0 to n - 1: a straight chain stepping right.
std::vector<std::pair<int, int>> Row(int n) {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < n; i++) v.emplace_back(5, i);
    return v;
}

// The boundary of a filled 3 x 3 square, clockwise from the top left.
const std::vector<std::pair<int, int>> kSquare = {{1, 1}, {1, 2}, {1, 3}, {2, 3},
                                                   {3, 3}, {3, 2}, {3, 1}, {2, 1}};

}  // namespace

// Direction code k runs from 0 (up) clockwise in 45-degree steps to 7 (up-left).
TEST(WalkCode, EightDirectionsAndChainEnds) {
    // One step in each direction from the centre, rows growing downwards.
    const int dr[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, dc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int k = 0; k < 8; k++) {
        int16_t R[2] = {5, (int16_t)(5 + dr[k])}, C[2] = {5, (int16_t)(5 + dc[k])};
        uint8_t code[2] = {99, 99};
        // A last argument of 1 treats the chain as open, so the last pixel gets WLKNOFET. A 0
        // closes the chain with the step from the last pixel back to the first.
        f_WlkCode(R, C, 2, code, 1);
        EXPECT_EQ(code[0], k);
        EXPECT_EQ(code[1], WLKNOFET);
        f_WlkCode(R, C, 2, code, 0);
        EXPECT_EQ(code[1], (k + 4) % 8) << "closing step back";
    }
    // A jump that is no 8-neighbour step leaves its byte.
    int16_t R[3] = {0, 0, 0}, C[3] = {0, 3, 4};
    uint8_t code[3] = {77, 77, 77};
    // (0,0) to (0,3) is no neighbour step and (0,3) to (0,4) steps right. The closing step from
    // (0,4) to (0,0) is again no neighbour step.
    f_WlkCode(R, C, 3, code, 0);
    EXPECT_EQ(code[0], 77);
    EXPECT_EQ(code[1], 2);
    EXPECT_EQ(code[2], 77);
}

TEST(WalkSig, OpenStraightChain) {
    const int n = 9;
    Sig s(Row(n), 1);
    // With n = 9 the codes fill 0..7, Sym3 1..7, Sym4 1..6 and Sym5 3..6. Each orientation is
    // twice that of the level below: 2 + 2 = 4, 4 + 4 = 8, 8 + 8 = 16.
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.S.Code[i], i <= n - 2 ? 2 : WLKNOFET);
        bool in3 = i >= 1 && i <= n - 2;
        EXPECT_EQ(s.S.Sym3[i], in3 ? 0 : WLKNOFET);
        EXPECT_EQ(s.S.Ori3[i], in3 ? 4 : WLKNOFET);
        bool in4 = i >= 1 && i <= n - 3;
        EXPECT_EQ(s.S.Sym4[i], in4 ? 0 : WLKNOFET);
        EXPECT_EQ(s.S.Ori4[i], in4 ? 8 : WLKNOFET);
        bool in5 = i >= 3 && i <= n - 3;
        EXPECT_EQ(s.S.Sym5[i], in5 ? 0 : WLKNOFET);
        EXPECT_EQ(s.S.Ori5[i], in5 ? 16 : WLKNOFET);
    }
}

TEST(WalkSig, ClosedSquare) {
    Sig s(kSquare, 0);
    EXPECT_EQ(s.At(s.S.Code), (U8{2, 2, 4, 4, 6, 6, 0, 0}));
    // Sym3[i] is the turn between codes i - 1 and i, wrapping to the last code at i = 0. It is 2
    // at each corner and 0 along a side.
    EXPECT_EQ(s.At(s.S.Sym3), (U8{2, 0, 2, 0, 2, 0, 2, 0}));
    // Ori3[i] is the sum of those two codes modulo 8; at i = 3, 4 + 4 = 8 gives 0.
    EXPECT_EQ(s.At(s.S.Ori3), (U8{2, 4, 6, 0, 2, 4, 6, 0}));
    EXPECT_EQ(s.At(s.S.Sym4), U8(8, WLKNOFET));
    // Orientation sums of neighbouring level-3 pixels, plus 8 across the wrap.
    EXPECT_EQ(s.At(s.S.Ori4), (U8{6, 10, 14, 2, 6, 10, 14, 2}));
    EXPECT_EQ(s.At(s.S.Sym5), U8(8, WLKUNDET));
    float spk[5];
    // The eight level-3 turns are four 2s and four 0s, which gives shares of 0.5.
    f_WlkSpk3(s.S.Sym3, 8, spk, 0);
    const float want[5] = {0.5f, 0.0f, 0.5f, 0.0f, 0.0f};
    for (int j = 0; j < 5; j++) EXPECT_FLOAT_EQ(spk[j], want[j]) << j;
}

// Each row puts codes a and b at positions 0 and 1 and reads level 3 at position 1. Apart from a
// reversal, the orientation is (a + b) mod 8; for example, 5 + 7 = 12 gives 4.
TEST(WalkSig, TurnsOfLevelThree) {
    struct Case {
        uint8_t a, b, sym, ori;
    } cases[] = {
        {7, 0, 1, 7},  // across the wrap: turn 1, twice the mean direction
        {2, 6, 4, 6},  // reversal: orientation of the second step
        {0, 1, 1, 1}, {1, 3, 2, 4}, {1, 4, 3, 5}, {5, 7, 2, 4}, {3, 3, 0, 6}, {6, 6, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << " then " << int(c.b));
        uint8_t code[3] = {c.a, c.b, c.b}, s3[3] = {}, o3[3] = {}, t[3];
        f_WlkSg3(code, 3, s3, o3, t, 1);
        EXPECT_EQ(s3[1], c.sym);
        EXPECT_EQ(o3[1], c.ori);
    }
}

TEST(WalkSig, LevelFourAndFivePairs) {
    struct Case4 {
        uint8_t s0, s1, o0, o1, sym, ori;
    } c4[] = {
        {0, 0, 2, 2, 0, 4},   {1, 1, 1, 1, 1, 2},   {1, 1, 1, 2, 2, 3},    {2, 2, 3, 3, 3, 6},
        {2, 2, 1, 3, 7, 4},   {3, 3, 1, 2, 6, 3},   {0, 1, 2, 3, 1, 5},    {1, 2, 1, 2, 4, 3},
        {2, 1, 0, 7, 5, 15},  {2, 3, 1, 1, 8, 252}, {3, 4, 1, 1, 250, 252}, {0, 2, 1, 2, 252, 3},
        {0, 3, 1, 2, 252, 16}, {0, 4, 1, 2, 252, 16},
    };
    // Level-3 values sit at positions 1 and 2 between padding 9s and give level 4 at position 1.
    // Equal turns give the sum of the orientations, as in 2 + 2 = 4.
    for (const Case4& c : c4) {
        SCOPED_TRACE(testing::Message() << "level 4: " << int(c.s0) << "," << int(c.s1));
        uint8_t s3[4] = {9, c.s0, c.s1, 9}, o3[4] = {9, c.o0, c.o1, 9}, s4[4] = {}, o4[4] = {},
                t[4];
        f_WlkSg4(s3, o3, 4, s4, o4, t, 1);
        EXPECT_EQ(s4[1], c.sym);
        EXPECT_EQ(o4[1], c.ori);
    }
    struct Case5 {
        uint8_t s0, s1, o0, o1, sym, ori;
    } c5[] = {
        {0, 0, 8, 8, 0, 16},  {1, 1, 3, 3, 1, 6},   {1, 1, 3, 4, 2, 7},  {2, 2, 3, 3, 3, 6},
        {2, 2, 3, 5, 6, 8},   {5, 5, 1, 1, 252, 2}, {8, 8, 1, 1, 250, 2}, {0, 1, 2, 12, 1, 30},
        {1, 2, 1, 1, 4, 2},   {2, 5, 1, 1, 5, 32},  {0, 4, 1, 1, 6, 32}, {0, 6, 1, 1, 252, 32},
    };
    // Level-4 values sit at positions 2 and 3 and give level 5 at position 3. Two straight values
    // with orientations 8 and 8 give 16.
    for (const Case5& c : c5) {
        SCOPED_TRACE(testing::Message() << "level 5: " << int(c.s0) << "," << int(c.s1));
        uint8_t s4[6] = {9, 9, c.s0, c.s1, 9, 9}, o4[6] = {9, 9, c.o0, c.o1, 9, 9};
        uint8_t s5[6] = {}, o5[6] = {}, t[6];
        f_WlkSg5(s4, o4, 6, s5, o5, t, 1);
        EXPECT_EQ(s5[3], c.sym);
        EXPECT_EQ(o5[3], c.ori);
        EXPECT_EQ(s5[2], WLKNOFET) << "index 2 carries no symbol";
    }
}

TEST(WalkSig, ClosingPairExceptions) {
    uint8_t t[3];
    // Level 4: the pair {3, 4} gives 250 inside a chain, 252 with the sum when it closes it.
    uint8_t s3a[3] = {3, 4, 0}, o3[3] = {1, 2, 3}, s4[3], o4[3];
    f_WlkSg4(s3a, o3, 3, s4, o4, t, 0);
    EXPECT_EQ(s4[0], WLKUNDET);
    EXPECT_EQ(o4[0], WLKNOFET);
    uint8_t s3b[3] = {4, 0, 3};
    // The last position pairs s3b[2] = 3 with s3b[0] = 4, so the closing rule applies, with
    // orientation 3 + 1 = 4.
    f_WlkSg4(s3b, o3, 3, s4, o4, t, 0);
    EXPECT_EQ(s4[2], WLKNOFET);
    EXPECT_EQ(o4[2], 4);
    // Level 5: a closing pair that differs by 1 gives 1; inside a chain {2, 3} gives 4.
    uint8_t s4c[3] = {3, 0, 2}, o4c[3] = {1, 1, 1}, s5[3], o5[3];
    // The closing pair is s4c[2] = 2 with s4c[0] = 3, with orientation 1 + 1 = 2.
    f_WlkSg5(s4c, o4c, 3, s5, o5, t, 0);
    EXPECT_EQ(s5[0], 1);
    EXPECT_EQ(o5[0], 2);
    EXPECT_EQ(s5[1], 5);
    EXPECT_EQ(o5[1], 32);
    EXPECT_EQ(s5[2], 4);
}

TEST(WalkSpectra, SharesAndEmptyChains) {
    float out[7];
    for (float& v : out) v = 9.0f;
    // An empty chain with a null array gives all-zero shares.
    f_WlkSpk5fet(nullptr, 0, out, 0);
    for (int j = 0; j < 5; j++) EXPECT_EQ(out[j], 0.0f);
    // Level 5: symbols above 4 count in the divisor only; trimmed ends on open chains.
    const uint8_t s5[8] = {9, 9, 0, 1, 250, 4, 9, 9};
    // With n = 8, positions 2 to 5 are counted. Symbols 0, 1 and 4 take a quarter each, and 250
    // only adds to the divisor 4.
    f_WlkSpk5fet(s5, 8, out, 1);
    const float w5[5] = {0.25f, 0.25f, 0.0f, 0.0f, 0.25f};
    for (int j = 0; j < 5; j++) EXPECT_FLOAT_EQ(out[j], w5[j]) << j;
    f_WlkSpk5fet(s5, 3, out, 1);  // no position inside the trimmed range
    for (int j = 0; j < 5; j++) EXPECT_EQ(out[j], 0.0f);
    // Level 4: symbols above 5 are left out of the divisor.
    const uint8_t s4[5] = {0, 5, 252, 5, 1};
    // 252 is left out of the divisor, leaving 4. The two 5s give 0.5, and the 0 and the 1 a
    // quarter each.
    f_WlkSpk4(s4, 5, out, 0);
    const float w4[6] = {0.25f, 0.25f, 0, 0, 0, 0.5f};
    for (int j = 0; j < 6; j++) EXPECT_FLOAT_EQ(out[j], w4[j]) << j;
    // Orientation differences of consecutive level-5 values, at most 6.
    const uint8_t o5[6] = {16, 16, 18, 32, 31, 0};
    f_WlkSpk5ori(o5, 6, out, 0);  // positions 0..4: differences 0, 2, 14, 1
    // Differences 0, 1 and 2 fill their bins. 14 exceeds 6 and only adds to the divisor 4.
    const float w6[7] = {0.25f, 0.25f, 0.25f, 0, 0, 0, 0};
    for (int j = 0; j < 7; j++) EXPECT_FLOAT_EQ(out[j], w6[j]) << j;
    // A single value gives no difference, so every share is 0.
    f_WlkSpk5ori(o5, 1, out, 0);
    for (int j = 0; j < 7; j++) EXPECT_EQ(out[j], 0.0f);
}

TEST(WalkSigDeath, StopsOfTheLevels) {
    uint8_t s[4], o[4], t[4];
    const uint8_t bad3[2] = {0, 9};
    // EXPECT_STOP expects exit status 1 and the message. 9 is no direction code.
    EXPECT_STOP(f_WlkSg3(bad3, 2, s, o, t, 0), 1, "f_WlkSg3: df=-1!");
    const uint8_t close3[3] = {0, 4, 8};
    EXPECT_STOP(f_WlkSg3(close3, 3, s, o, t, 0), 1, "f_WlkSg3 \\[closing\\]: df=0!");
    const uint8_t same4[3] = {4, 4, 0}, ori[3] = {1, 1, 1};
    EXPECT_STOP(f_WlkSg4(same4, ori, 3, s, o, t, 0), 1,
                "f_WlkSg4: same signature \\(4\\) but not specified \\(3\\)");
    const uint8_t same5[3] = {9, 9, 0};
    EXPECT_STOP(f_WlkSg5(same5, ori, 3, s, o, t, 0), 1,
                "f_WlkSg5: two pix of same signature \\(px=4, fet=9\\)");
}

TEST(WalkPrinters, ExactTexts) {
    const uint8_t codes[5] = {0, 2, 4, 6, 252};
    // Codes 0, 2, 4 and 6 print as arrows, and 252 as a question mark.
    EXPECT_EQ(kt::CaptureStdout([&] { DispWlkSymb(codes, 5); }), "w     ^  >  v  <  ? \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispWlkCode(codes, 3); }), "w      0  2  4\n");
    const uint8_t f5[3] = {0, 9, 250};
    EXPECT_EQ(kt::CaptureStdout([&] { DispWlkFet5(f5, 3); }), "f5   _  9  ?\n");
    int H[14];
    for (int j = 0; j < 14; j++) H[j] = j;
    // Fourteen counts print as two groups, 0 to 5 and 6 to 13, with the last count of each group
    // in parentheses.
    EXPECT_EQ(kt::CaptureStdout([&] { DispHstWlk(H); }),
              "Hst          0    1    2    3    4 (   5) .    6    7    8    9   10   11   12 "
              "(  13)\n");
    const int H8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string h8 = kt::CaptureStdout([&] { DispWlkH8(H8); });
    // Only the header is checked, as a prefix of the output.
    EXPECT_EQ(h8.rfind("         N  NE E  SE S  SW W  WE\n", 0), 0u);
}
