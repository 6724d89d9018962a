// Walking the boundaries of a level and of a pyramid: which boundaries are
// walked, their signatures in the level arrays, spectra and bias values, and
// per-walked values spread to all boundaries.
#include "B_CURVE/Walk/Space/WlkPyr.h"

#include <gtest/gtest.h>

#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_BON/Proc/BonWlk.h"
#include "BonFixture.h"
#include "testutil/TestUtil.h"

using U8 = std::vector<uint8_t>;

namespace {

// A filled 3 x 3 square (8 boundary pixels), an L of 7 boundary entries and a
// 3 x 6 rectangle (14 boundary pixels), numbered in this order.
std::vector<std::string> ThreeShapes() {
    return {"..........", ".###..#...", ".###..#...", ".###..###.", "..........",
            ".######...", ".######...", ".######...", ".........."};
}

// Traces the three shapes into one boundary level, copies that level record into S and allocates W
// from S. The destructor frees only W.
struct Walked {
    kt::CoCoRec R{ThreeShapes()};
    kt::BonLev L{256};
    spcBON S;
    spcWLKDSC W;
    Walked() {
        // Keeps the allocation messages of m_WLKpyrBONpyr out of the output.
        bDISPmem = 0;
        kt::TraceMap(R, &L.B);
        S.Bon[0] = L.B;  // a view: the level stays owned by L
        S.nLev = S.nAllLev = 1;
        // S is filled first because m_WLKpyrBONpyr is built from it.
        m_WLKpyrBONpyr(&W, S);
    }
    ~Walked() { d_WLKpyr(W); }
    const wlkSgnt& G() const { return W.Wlk[0].Sgnt; }
    // Returns the Npx[k] bytes of boundary k, from its start offset Anf[k] in the level array.
    U8 Arr(const uint8_t* a, int k) const {
        return U8(a + L.B.Anf[k], a + L.B.Anf[k] + L.B.Npx[k]);
    }
};

}  // namespace

TEST(WlkPyr, WalksBoundariesLongerThanSeven) {
    Walked w;
    ASSERT_EQ(w.L.B.nBon, 3);
    ASSERT_EQ(w.L.B.Npx[0], 8);
    ASSERT_EQ(w.L.B.Npx[1], 7);
    ASSERT_EQ(w.L.B.Npx[2], 14);
    EXPECT_EQ(w.W.bWalked, 0);
    WLKPYRsigBon(w.S, &w.W);
    EXPECT_EQ(w.W.bWalked, 1);
    EXPECT_EQ(w.G().bGenerated, 1);
    // The boundaries of 8 and 14 pixels are walked but the one of 7 is not, so IxWlk lists 0 and
    // 2.
    ASSERT_EQ(w.W.Wlk[0].nWlk, 2);
    EXPECT_EQ(w.W.Wlk[0].IxWlk[0], 0);
    EXPECT_EQ(w.W.Wlk[0].IxWlk[1], 2);
    EXPECT_EQ(w.G().Sym3[w.L.B.Anf[1]], WLKNOTTP) << "7 pixels are not walked";
    EXPECT_EQ(w.Arr(w.G().Code, 0), (U8{2, 2, 4, 4, 6, 6, 0, 0}));
    // The 3 x 6 rectangle steps right 5 times, down 2, left 5 and up 2.
    EXPECT_EQ(w.Arr(w.G().Code, 2), (U8{2, 2, 2, 2, 2, 4, 4, 6, 6, 6, 6, 6, 0, 0}));
    EXPECT_EQ(w.Arr(w.G().Sym3, 2), (U8{2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 2, 0}));
    EXPECT_EQ(w.Arr(w.G().Ori3, 2), (U8{2, 4, 4, 4, 4, 6, 0, 2, 4, 4, 4, 4, 6, 0}));
    EXPECT_EQ(w.Arr(w.G().Sym4, 2),
              (U8{252, 0, 0, 0, 252, 252, 252, 252, 0, 0, 0, 252, 252, 252}));
    EXPECT_EQ(w.Arr(w.G().Sym5, 2),
              (U8{250, 252, 0, 0, 252, 250, 250, 250, 252, 0, 0, 252, 250, 250}));
}

TEST(WlkPyr, SpectraBiasAndFullArrays) {
    Walked w;
    WLKPYRsigBon(w.S, &w.W);
    wlkDSC& D = w.W.Wlk[0];
    // Each walked boundary fills one row. The rectangle is row 1, from index 5 in Spk3.
    f_WlkSpkBon(w.L.B, &D);
    const float sq[5] = {0.5f, 0, 0.5f, 0, 0};
    // The rectangle has 4 corner turns of 2 and 10 straight pixels out of 14.
    const float re[5] = {10.0f / 14, 0, 4.0f / 14, 0, 0};
    for (int j = 0; j < 5; j++) {
        EXPECT_FLOAT_EQ(D.Spek.Spk3[j], sq[j]) << j;
        EXPECT_FLOAT_EQ(D.Spek.Spk3[5 + j], re[j]) << j;
    }
    EXPECT_FLOAT_EQ(D.Bias.Bia2[0], 0.0f);
    EXPECT_FLOAT_EQ(D.Bias.Bia2[1], 4.0f / 14);
    EXPECT_FLOAT_EQ(D.Bias.Bia4[1], 0.0f);
    const float src[2] = {0.7f, 0.9f};
    float dst[3] = {-1, -1, -1};
    // src holds one value per walked boundary. dst holds one per boundary, with 0 for the unwalked
    // boundary 1.
    u_WlkAttFullArr(D, w.L.B, src, dst);
    EXPECT_EQ(dst[0], 0.7f);
    EXPECT_EQ(dst[1], 0.0f);
    EXPECT_EQ(dst[2], 0.9f);
}

TEST(WlkPyr, AllocationFollowsTheLevels) {
    bDISPmem = 0;
    dimImgSpc D;
    const int sz[2] = {64, 48};
    // Two levels from 64 x 48, where level 1 halves each side to 32 x 24.
    i_DimPyr(&D, 2, sz);
    spcWLKDSC W;
    m_WLKpyr(&W, D);
    EXPECT_EQ(W.nLev, 2);
    EXPECT_EQ(W.nAllLev, 2);
    // The signature takes one byte per level pixel and the walk record half that. nWlk stays -1
    // until a walk.
    EXPECT_EQ(W.Wlk[1].Sgnt.nAll, 32 * 24);
    EXPECT_EQ(W.Wlk[1].nAll, 32 * 24 / 2);
    EXPECT_EQ(W.Wlk[0].nWlk, -1);
    bDISPmem = 1;
    // With bDISPmem set, d_WLKpyr prints one line as it frees.
    std::string out = kt::CaptureStdout([&] { d_WLKpyr(W); });
    bDISPmem = 0;
    EXPECT_EQ(out, "d_WLKpyr 1 0 done.\n");
}
