// Boundary pyramid: the fleck-tree driver over a universe with an empty depth,
// border margins and coverage per level, boxes of all levels in one list, the
// box views and the printers.
#include "B_BON/Space/BONpyr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "BonFixture.h"
#include "testutil/TestUtil.h"

namespace {

dimImgSpc Pyr(int side, int nLev) {
    dimImgSpc D;
    const int sz[2] = {side, side};
    i_DimPyr(&D, nLev, sz);
    return D;
}

// Owns a boundary pyramid allocated for D.
struct BonPyr {
    spcBON S;
    dimImgSpc D;
    explicit BonPyr(dimImgSpc d) : D(d) { m_BONpyr(&S, D); }
    ~BonPyr() { d_BONpyr(S); }
    // Sets level l to boundaries with the given boxes (Top, Bot, Lef, Rit) and areas.
    void Boxes(int l, const std::vector<std::vector<int>>& box, const std::vector<float>& are) {
        bonDet& B = S.Bon[l];
        i_BonSzM(&B, D.szLev[l]);
        B.bBbox = 1;  // boxes given here stand for f_BonBbox
        B.nBon = (int)box.size();
        for (size_t k = 0; k < box.size(); k++) {
            B.Top[k] = (int16_t)box[k][0];
            B.Bot[k] = (int16_t)box[k][1];
            B.Lef[k] = (int16_t)box[k][2];
            B.Rit[k] = (int16_t)box[k][3];
            B.AreBon[k] = k < are.size() ? are[k] : 0.0f;
        }
    }
};

// Labels a level map of rects (top, left, side) into C, with sorted lists.
void Label(cocoDet* C, const std::vector<std::vector<int>>& rects) {
    std::vector<uint8_t> map((size_t)C->szM[0] * C->szM[1], 0);
    for (auto& r : rects)
        for (int i = r[0]; i < r[0] + r[2]; i++)
            for (int j = r[1]; j < r[1] + r[2]; j++) map[(size_t)i * C->szM[1] + j] = 1;
    f_BWcocoV2(map.data(), C, prmCoCo());
    f_BWcocoULCA(C);
    f_BWcocoRegIx(C);
}

// A depth-3 universe on a 32 x 32 pyramid of two levels: depth 0 holds two
// squares, depth 1 nothing, depth 2 one square.
struct Universe {
    dimImgSpc D = Pyr(32, 2);
    flkUNIV U;
    Universe() {
        bDISPmem = 0;
        m_FLKUNIV(&U, D, 3);
        for (int l = 0; l < 2; l++) {
            Label(&U.CoCo[l][0], {{2, 2, 4}, {2, 9, 3}});
            Label(&U.CoCo[l][1], {});
            Label(&U.CoCo[l][2], {{3, 3, 2}});
        }
    }
    ~Universe() { d_FLKUNIV(U); }
};

}  // namespace

TEST(BonPyr, AppearanceContrastAndCrowdednessPerLevel) {
    Universe V;
    BonPyr P(V.D);
    BONFUXT(V.U, V.D, kt::AllAreas(), &P.S);
    BONPYBBOX(&P.S);
    // Level l gets its own uniform colour and contrast map.
    const uint8_t rgb[2][3] = {{10, 20, 30}, {50, 60, 70}}, ctr[2] = {7, 3};
    std::vector<uint8_t> img[2], rng[2];
    imgSPC I;
    uint8_t* maps[2];
    for (int l = 0; l < 2; l++) {
        for (int i = 0; i < V.D.nPix[l]; i++) img[l].insert(img[l].end(), rgb[l], rgb[l] + 3);
        rng[l].assign(V.D.nPix[l], ctr[l]);
        I.RGB[l] = img[l].data();
        maps[l] = rng[l].data();
    }
    BONPYAPPC(I, V.D, &P.S);
    BONPYCTRG(maps, V.D, &P.S);
    const int gry[2] = {18, 58};  // 0.299 r + 0.587 g + 0.114 b, truncated
    for (int l = 0; l < 2; l++) {
        const bonDet& B = P.S.Bon[l];
        for (int k = 0; k < B.nBon; k++) {
            EXPECT_EQ(B.Rgb.R[k], rgb[l][0]) << l;
            EXPECT_EQ(B.Rgb.B[k], rgb[l][2]) << l;
            EXPECT_EQ(B.GryBon[k], gry[l]) << l;
            EXPECT_EQ(B.CtrBon[k], ctr[l]) << l;
        }
        EXPECT_EQ(B.Ctr.men, ctr[l]);
        EXPECT_EQ(B.bCtr, 1);
    }
    // Grey difference of every depth from the flecks' mean colours.
    V.U.CoCo[0][2].BytCC[0] = 200;  // grey 59
    std::string out;
    bDISP = 1;
    out = kt::CaptureStdout([&] { BONAPPTOP(V.U, V.D, kt::AllAreas(), &P.S); });
    bDISP = 0;
    EXPECT_FLOAT_EQ(P.S.Bon[0].GryDifTop[2], 59.0f - 18.0f);
    EXPECT_FLOAT_EQ(P.S.Bon[0].GryDifTop[0], -18.0f);
    EXPECT_NE(out.find("____ ntBon 6.\n"), std::string::npos);
    // Crowdedness: with one level only level 0 is read, level 1 stays.
    for (int k = 0; k < 3; k++) P.S.Bon[1].Cwd[k] = -9;
    std::vector<int16_t> cnt(20 * 20, 5);
    const int szLay[2] = {20, 20};
    dimImgSpc D1 = V.D;
    D1.nLev = 1;
    BONPYCWD(szLay, cnt.data(), &P.S, D1);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(P.S.Bon[0].Cwd[k], 5);
        EXPECT_EQ(P.S.Bon[1].Cwd[k], -9);
    }
    EXPECT_STOP(BONPYCWD(szLay, cnt.data(), &P.S, V.D), 1,
                "i_ItgrSclLevToLay: size layer \\[20 20\\] > level map size \\[16 16\\]");
}

TEST(BonPyr, FleckTreeWithEmptyDepth) {
    Universe V;
    dimImgSpc D = V.D;
    flkUNIV& U = V.U;
    ASSERT_EQ(D.nLev, 2);
    BonPyr P(D);
    bDISP = 2;
    std::string out = kt::CaptureStdout([&] { BONFUXT(U, D, kt::AllAreas(), &P.S); });
    bDISP = 0;
    for (int l = 0; l < 2; l++) {
        const bonDet& B = P.S.Bon[l];
        SCOPED_TRACE(l);
        EXPECT_EQ(std::vector<int>(B.BgDth, B.BgDth + 4), (std::vector<int>{0, 2, 2, 3}));
        EXPECT_EQ(std::vector<int>(B.Dth, B.Dth + 3), (std::vector<int>{0, 0, 2}));
        EXPECT_EQ(P.S.Nbon[l], 3);
        EXPECT_EQ(B.Npx[0], 12);  // the 4 x 4 square
        EXPECT_EQ(B.Npx[2], 4);   // the 2 x 2 square of depth 2
        EXPECT_EQ(B.szM[0], D.szLev[l][0]);
    }
    EXPECT_EQ(P.S.ntBon, 6);
    EXPECT_NE(out.find("BONFUXT"), std::string::npos);
    EXPECT_NE(out.find("BgDth "), std::string::npos);
    EXPECT_NE(out.find("____ ntBon 6.\n"), std::string::npos);
    // Refilled for the next image: the same counts, nothing appended.
    BONFUXT(U, D, kt::AllAreas(), &P.S);
    EXPECT_EQ(P.S.Bon[0].nBon, 3);
    EXPECT_EQ(P.S.ntBon, 6);
}

TEST(BonPyr, BorderMarginsAndCoverage) {
    bDISPmem = 0;
    BonPyr P(Pyr(64, 3));  // 64, 32, 16
    const std::vector<std::vector<int>> box = {{1, 3, 6, 8}, {2, 4, 6, 8}, {3, 5, 6, 8}};
    P.Boxes(0, box, {100, 100, 100});
    P.Boxes(1, box, {0, 0, 256});     // 256 / 1024
    P.Boxes(2, box, {0, 32, 32});     // 64 / 256: the same coverage
    P.S.nLev = 3;
    BONPYBORD(&P.S);
    // Margins 3, 2, 1: a box top at row m or above touches the top side.
    const uint8_t want[3][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}};
    for (int l = 0; l < 3; l++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(P.S.Bon[l].BordVal[k], want[l][k]) << l << "," << k;
    EXPECT_EQ(std::vector<int>(P.S.NbonIns, P.S.NbonIns + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(P.S.CvgIns[0], 0.0f);
    EXPECT_FLOAT_EQ(P.S.CvgIns[1], 0.25f);
    EXPECT_FLOAT_EQ(P.S.CvgIns[2], 0.25f);
    EXPECT_EQ(P.S.levMaxCvgIns, 1) << "equal coverage reports the lower level";
    EXPECT_FLOAT_EQ(P.S.maxCvgIns, 0.25f);
    EXPECT_EQ(kt::CaptureStdout([&] { DispBonCvgIns(P.S, "Cvg "); }),
              "Cvg   0.000   *0.250*   0.250  \n");
}

TEST(BonPyr, BoxesOfAllLevelsInOneList) {
    bDISPmem = 0;
    dimImgSpc D = Pyr(32, 2);
    BonPyr P(D);
    P.Boxes(0, {}, {});
    P.Boxes(1, {{2, 4, 6, 8}}, {});
    bbxL L;
    m_BboxL(&L, 4);
    BONPY2BboxL(D, P.S, &L);
    ASSERT_EQ(L.nBox, 1);
    EXPECT_EQ(L.Top[0], 4);
    EXPECT_EQ(L.Bot[0], 8);
    EXPECT_EQ(L.Lef[0], 12);
    EXPECT_EQ(L.Rit[0], 16);
    d_BboxL(L);

    P.Boxes(0, {{1, 2, 3, 4}}, {});
    bbxL F;
    m_BboxL(&F, 1);
    EXPECT_STOP(BONPY2BboxL(D, P.S, &F), 1, "BONPY2BboxL: nBox 2 > nAll 1");
    F.nBox = 1;
    EXPECT_ABORT(BONPY2BboxL(D, P.S, &F), "BONPY2BboxL: nBox~=0 - init\\?");
    d_BboxL(F);
    bbxL N;
    EXPECT_ABORT(BONPY2BboxL(D, P.S, &N), "BONPY2BboxL: nAll~>-1 - m_BboxL\\?");
}

TEST(BonPyr, BoxViewsAndSelection) {
    bDISPmem = 0;
    BonPyr P(Pyr(32, 2));  // 32, 16
    P.S.Bon[0].szM[0] = P.S.Bon[0].szM[1] = 32;
    P.S.Bon[1].szM[0] = P.S.Bon[1].szM[1] = 16;
    P.Boxes(0, {{0, 8, 0, 16}, {4, 12, 8, 24}}, {});
    P.Boxes(1, {{2, 4, 6, 8}}, {});
    spcBbxCoo V;
    V.Bbx[0].nAsp = 3;
    z_BonSpcBboxToBboxSpcStruct(P.S, &V);
    EXPECT_EQ(V.nLev, 2);
    EXPECT_EQ(V.Bbx[0].Top, P.S.Bon[0].Top);
    EXPECT_EQ(V.Bbx[1].Rit, P.S.Bon[1].Rit);
    EXPECT_EQ(V.Bbx[0].nBox, 2);
    EXPECT_EQ(V.Bbx[1].szM[0], 16);
    EXPECT_EQ(V.Bbx[0].nAsp, 3) << "aspects stay as they are";

    ixsSpc sel;
    const int sizes[2] = {2, 2};
    m_IxsSpc(&sel, sizes, 2);
    sel.aIx[0].Ix[0] = 1;
    sel.aIx[0].nEnt = 1;
    sel.aIx[1].Ix[0] = 0;
    sel.aIx[1].nEnt = 1;
    spcBbxF F;
    m_BboxSpcF(&F, 2, 4);
    spc_BonBboxToBboxSel(P.S, sel, &F);
    EXPECT_EQ(F.nLev, 2);
    EXPECT_EQ(F.ntBox, 2);
    EXPECT_FLOAT_EQ(F.Bbx[0].Top[0], 4.0f / 32);
    EXPECT_FLOAT_EQ(F.Bbx[0].Rit[0], 24.0f / 32);
    EXPECT_FLOAT_EQ(F.Bbx[1].Bot[0], 4.0f / 16);
    EXPECT_FLOAT_EQ(F.Bbx[1].Lef[0], 6.0f / 16);
    d_BboxSpcF(F);
    d_IxsSpc(sel);
}

TEST(BonPyrDeath, UnsizedLevelAndFleckCheck) {
    bonDet B;
    cocoDet C[1];
    EXPECT_ABORT(BONTREExtr(C, 1, kt::AllAreas(), &B),
                 "BONTREExtr: nPxImg not > 0. i_BonSzM vergessen\\? ");
    EXPECT_STOP(BONTREEcif(nullptr, &B, nullptr), 1,
                "A_SEGM/FleckHist/Tree/FTREPROC-BONTREEcif: reallly used\\?");
}
