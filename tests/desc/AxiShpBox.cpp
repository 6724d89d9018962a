// Axial shape boxes on a hand-filled image of two levels (64 x 64, 32 x 32):
// selection by the fine vertical and horizontal measures (inclusive bound,
// both directions at once), consolidation by mutual overlap into level-0
// pixels, and the persistence consolidation with its fixed bound 0.25 and
// spatial uniqueness at IoU 0.
#include "E_DESC/Axial/Space/AxiShpBox.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;
using Box = std::array<int, 4>;  // top, bottom, left, right in pixels of the level

struct Shp {
    Box box;
    float vrt, hor;  // fine vertical and horizontal measures
};

// Shape j of level l sits on boundary j of that level.
struct AxiImg {
    dimImgSpc D;
    spcDESCAbs A;
    spcBON Bon;
    wkbAxial W;
    int nLev;

    explicit AxiImg(const std::vector<std::vector<Shp>>& shapes) : nLev((int)shapes.size()) {
        const int szI[2] = {64, 64};
        i_DimPyr(&D, nLev, szI);
        m_DESCabs(&A, D, 1);
        m_BONpyr(&Bon, D);
        spcSHP& S = A.SHP;
        S.ntShp = 0;
        for (int l = 0; l < nLev; l++) {
            bonDet& B = Bon.Bon[l];
            B.szM[0] = D.szLev[l][0];
            B.szM[1] = D.szLev[l][1];
            attShp& H = S.AShp[l];
            const std::vector<Shp>& s = shapes[(size_t)l];
            for (size_t j = 0; j < s.size(); j++) {
                B.Top[j] = (int16_t)s[j].box[0];
                B.Bot[j] = (int16_t)s[j].box[1];
                B.Lef[j] = (int16_t)s[j].box[2];
                B.Rit[j] = (int16_t)s[j].box[3];
                H.IxBon[j] = (int)j;
                H.Sfine.F[SFN_Vrt][j] = s[j].vrt;
                H.Sfine.F[SFN_Hor][j] = s[j].hor;
            }
            B.nBon = H.nShp = S.Nshp[l] = (int)s.size();
            Bon.Nbon[l] = B.nBon;
            S.ntShp += H.nShp;
        }
        S.nLev = nLev;
        Bon.nLev = (uint8_t)nLev;
        m_AxiWkb(&W, 0, S.Nshp, nLev);
    }
    ~AxiImg() {
        d_AxiWkb(W);
        d_BONpyr(Bon);
        d_DESCabs(A);
    }
    AxiImg(const AxiImg&) = delete;
    AxiImg& operator=(const AxiImg&) = delete;
};

prmAxiShp Prm(float minAxi, float minMes) {
    prmAxiShp P;
    P.minAxi = minAxi;
    P.Unq = prmBbxUnq{0.0f, 0.0f, 0.5f, minMes};
    return P;
}

std::vector<Box> Boxes(const bbxLf& B) {
    std::vector<Box> v;
    for (int i = 0; i < B.nBox; i++)
        v.push_back({(int)B.Top[i], (int)B.Bot[i], (int)B.Lef[i], (int)B.Rit[i]});
    return v;
}

}  // namespace

TEST(AxiShpBox, NoShapeReachesTheBound) {
    Quiet q;
    AxiImg img({{{{16, 48, 16, 48}, 0.4f, 0.3f}}, {{{8, 24, 8, 24}, 0.1f, 0.0f}}});
    axiBbx X;
    m_AxiBbx(&X, img.A.SHP.ntShp);
    bDISP = 2;
    std::string out = kt::CaptureStdout(
        [&] { DQNSLHOLaxi(img.A, img.Bon, img.D, 1, Prm(0.5f, 0.0f), &img.W, &X); });
    EXPECT_EQ(out, "Rhol VrtHor   0   0\n");
    EXPECT_EQ(X.AxVrt.nBox, 0);
    EXPECT_EQ(X.AxHor.nBox, 0);
    EXPECT_EQ(img.W.BoxCatVrt.nBox, 0);
    d_AxiBbx(X);
}

TEST(AxiShpBox, SelectionAtTheBoundInBothDirections) {
    Quiet q;
    // Level 0: a shape at the bound in both directions, one just below it;
    // level 1: the first shape again, vertical only.
    AxiImg img({{{{16, 48, 16, 48}, 0.5f, 0.5f}, {{0, 8, 56, 63}, 0.4999f, 0.0f}},
                {{{8, 24, 8, 24}, 0.7f, 0.1f}}});
    axiBbx X;
    m_AxiBbx(&X, img.A.SHP.ntShp);
    DQNSLHOLaxi(img.A, img.Bon, img.D, 1, Prm(0.5f, 0.0f), &img.W, &X);
    // Unit boxes of the selected shapes, level after level.
    ASSERT_EQ(img.W.BoxCatVrt.nBox, 2);
    EXPECT_EQ(img.W.BoxCatVrt.Top[0], 0.25f);
    EXPECT_EQ(img.W.BoxCatVrt.Rit[1], 0.75f);
    EXPECT_EQ(img.W.IxsVrt.aIx[0].nEnt, 1);
    EXPECT_EQ(img.W.IxsVrt.aIx[1].nEnt, 1);
    ASSERT_EQ(img.W.BoxCatHor.nBox, 1);
    // The two identical vertical boxes support each other; one is kept, in
    // level-0 pixels. The horizontal box has support 0, kept with bound 0.
    EXPECT_EQ(Boxes(X.AxVrt), (std::vector<Box>{{16, 48, 16, 48}}));
    EXPECT_EQ(Boxes(X.AxHor), (std::vector<Box>{{16, 48, 16, 48}}));
    // A support bound above 0 leaves the lone horizontal box out.
    DQNSLHOLaxi(img.A, img.Bon, img.D, 1, Prm(0.5f, 0.5f), &img.W, &X);
    EXPECT_EQ(X.AxVrt.nBox, 1);
    EXPECT_EQ(X.AxHor.nBox, 0);
    d_AxiBbx(X);
}

TEST(AxiShpBox, PersistenceSelectsAtAQuarterAndKeepsTouchingBoxes) {
    Quiet q;
    // Level 0: two touching boxes, an overlapping third, and a fourth whose
    // measure lies below 0.25; level 1 repeats the two touching boxes.
    AxiImg img({{{{0, 32, 0, 32}, 0.25f, 0.0f},
                 {{0, 32, 32, 64}, 0.3f, 0.0f},
                 {{0, 32, 8, 40}, 0.9f, 0.0f},
                 {{40, 60, 40, 60}, 0.2499f, 0.0f}},
                {{{0, 16, 0, 16}, 0.3f, 0.0f}, {{0, 16, 16, 32}, 0.3f, 0.0f}}});
    axiPsiBbx X;
    m_AxiPsiBbx(&X, img.A.SHP.ntShp);
    // The parameter's 0.9 would select the third shape alone.
    DQNSLPSIaxi(img.A, img.Bon, img.D, 1, Prm(0.9f, 0.0f), &img.W, &X);
    ASSERT_EQ(img.W.PsiVrt.nDsc, 3);
    EXPECT_EQ(img.W.PsiVrt.Psi[0], 1.0f);
    EXPECT_EQ(img.W.PsiVrt.Psi[1], 1.0f);
    EXPECT_FLOAT_EQ(img.W.PsiVrt.Psi[2], 0.6f);
    ASSERT_EQ(X.PsiVrt.nDsc, 2);
    std::vector<Box> kept = Boxes(X.AxVrt);
    ASSERT_EQ(kept.size(), 2u);
    // Equal persistence comes in no fixed order.
    if (kept[0][2] != 0) std::swap(kept[0], kept[1]);
    EXPECT_EQ(kept, (std::vector<Box>{{0, 32, 0, 32}, {0, 32, 32, 64}}));
    EXPECT_EQ(X.PsiVrt.Lev[0], 0);
    EXPECT_EQ(X.PsiVrt.IxDsc[0] + X.PsiVrt.IxDsc[1], 1);
    EXPECT_EQ(X.AxHor.nBox, 0);
    d_AxiPsiBbx(X);
}

TEST(AxiShpBoxDeath, PersistenceNeedsALevelAbove) {
    Quiet q;
    AxiImg img({{{{0, 32, 0, 32}, 0.5f, 0.0f}}, {{{0, 16, 0, 16}, 0.5f, 0.0f}}});
    axiPsiBbx X;
    m_AxiPsiBbx(&X, img.A.SHP.ntShp);
    EXPECT_ABORT(DQNSLPSIaxi(img.A, img.Bon, img.D, 2, Prm(0.5f, 0.0f), &img.W, &X),
                 "PSIDETBbox: nLevPsi not smaller than space");
    d_AxiPsiBbx(X);
}
