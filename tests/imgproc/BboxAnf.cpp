/*
 * Exercises the box-list routines on integer, float and 16-bit lists and on multi-level float
 * spaces: allocation and start values, height, width, area and centre, scaling between pixel and
 * unit coordinates, enlarging, concatenating levels, moving single boxes, and map-fit checks. Each
 * test allocates records with the m_ routines and releases them with the matching d_ routines.
 * Death tests compare the exact stop or abort text. Several tests set the global display flags
 * bDISP or bDISPmem to either capture printed output or keep it quiet.
 */
#include "IMGPROC/BoundBox/BboxAnf.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "MathAlg/Sort/SortAnf.h"
#include "testutil/TestUtil.h"

namespace {

// Expected bounds in the order top, bottom, left, right, matching the argument order of bbx1I.
struct Box4 {
    int t, b, l, r;
};

// Builds a list with room for nAll boxes and a rows x cols map, then writes each box of v at its
// own index. u_BboxIns1ToI leaves nBox unchanged (see BboxSingle), so the count is set afterwards.
// v must not hold more than nAll boxes.
bbxL MakeL(const std::vector<Box4>& v, int nAll, int rows = 100, int cols = 100) {
    bbxL B;
    m_BboxL(&B, nAll);
    int sz[2] = {rows, cols};
    i_BboxSzM(&B, sz);
    i_BboxZhl(&B);
    for (size_t i = 0; i < v.size(); i++) u_BboxIns1ToI(bbx1I{v[i].t, v[i].b, v[i].l, v[i].r}, (int)i, &B);
    B.nBox = (int)v.size();
    return B;
}

// Compares all four sides of box i; the index is streamed so a failure names the box.
void ExpectBox(const bbxL& B, int i, Box4 e) {
    EXPECT_EQ(B.Top[i], e.t) << "box " << i;
    EXPECT_EQ(B.Bot[i], e.b) << "box " << i;
    EXPECT_EQ(B.Lef[i], e.l) << "box " << i;
    EXPECT_EQ(B.Rit[i], e.r) << "box " << i;
}


}  // namespace

// A default record has null arrays, size -1 and capacity -1. A default space marks level 0 with -1
// and every other level with 0.
TEST(BboxRecords, StartValuesAndAllocation) {
    bbxLf F;
    EXPECT_EQ(F.Top, nullptr);
    EXPECT_EQ(F.szM[0], -1);
    EXPECT_EQ(F.szM[1], -1);
    EXPECT_EQ(F.nBox, 0);
    EXPECT_EQ(F.nAll, -1);

    spcBbxF S;
    EXPECT_EQ(S.Nbox[0], -1);
    for (int l = 1; l < NLEVS; l++) EXPECT_EQ(S.Nbox[l], 0);
    EXPECT_EQ(S.ntBox, -1);
    EXPECT_EQ(S.nLev, -1);
    EXPECT_EQ(S.nAllLev, 0);
    EXPECT_EQ(S.Bbx[9].nAll, -1);

    bbxL B;
    m_BboxL(&B, 4);
    EXPECT_EQ(B.nAll, 4);
    // A zero sum per slot is taken as the new slots being zero-filled by m_BboxL.
    for (int i = 0; i < 4; i++) EXPECT_EQ(B.Top[i] + B.Bot[i] + B.Lef[i] + B.Rit[i], 0);
    d_BboxL(B);

    // freeing a record that was never filled is harmless
    d_BboxL(bbxL{});
    // These records have null arrays, so this checks that each d_ routine accepts a record that
    // was never allocated.
    d_BboxLf(bbxLf{});
    d_BboxLcoo(bbxLcoo{});
    d_BboxSpcF(spcBbxF{});
}

TEST(BboxRecords, LcooWarnsAboutManyAspects) {
    bbxLcoo C;
    // Nine aspects print a warning but are still allocated. The aspect array holds nAll * nAsp
    // floats, so index 3*9-1 = 26 is the last slot written below. With 8 aspects nothing is
    // printed, so the warning starts above 8.
    std::string out = kt::CaptureStdout([&] { m_BboxLcoo(&C, 3, 9); });
    EXPECT_EQ(out, "m_BboxLcoo: nAspects rather large: 9\n");
    EXPECT_EQ(C.nAsp, 9);
    EXPECT_EQ(C.nAll, 3);
    C.Asp[3 * 9 - 1] = 1.0f;  // last slot exists
    d_BboxLcoo(C);

    bbxLcoo D;
    out = kt::CaptureStdout([&] { m_BboxLcoo(&D, 3, 8); });
    EXPECT_EQ(out, "");
    d_BboxLcoo(D);
}

TEST(BboxRecords, SpaceAllocationPrintsWithMemVerbosity) {
    // With bDISPmem at 1, allocation prints its header and freeing prints the closing "...done".
    // The flag is restored at the end.
    int keep = bDISPmem;
    bDISPmem = 1;
    spcBbxF S;
    std::string out = kt::CaptureStdout([&] { m_BboxSpcF(&S, 3, 5); });
    // Levels 0..2 each get 5 slots and nAllLev becomes 3. Level 3 keeps its unallocated capacity
    // of -1.
    EXPECT_EQ(out, "m_BboxSpcF nLev 3, nAll 5: .\n");
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.nAllLev, 3);
    EXPECT_EQ(S.Bbx[2].nAll, 5);
    EXPECT_EQ(S.Bbx[3].nAll, -1);
    out = kt::CaptureStdout([&] { d_BboxSpcF(S); });
    EXPECT_EQ(out, "...done\n");
    bDISPmem = keep;
}

TEST(BboxRecordsDeath, SpaceRefusesTooManyLevels) {
    spcBbxF S;
    // NLEVS caps the level count, so one more than that aborts.
    EXPECT_ABORT(m_BboxSpcF(&S, NLEVS + 1, 2), "m_BboxSpcF: nLev is too large \\(greater NLEVS\\)");
}

TEST(BboxRecordsDeath, NegativeCountsStopBeforeAllocating) {
    struct Case {
        const char* name;
        std::function<void()> fn;
        const char* msg;
    };
    const Case cases[] = {
        {"int", [] { bbxL B; m_BboxL(&B, -1); }, "\\[m_BboxL\\] count -1 outside"},
        {"float", [] { bbxLf B; m_BboxLf(&B, -2); }, "\\[m_BboxLf\\] count -2 outside"},
        {"16 bit", [] { bbxLcoo B; m_BboxLcoo(&B, -3, 2); }, "\\[m_BboxLcoo\\] count -3 outside"},
    };
    // Each negative capacity stops with exit code 1 and a message naming the routine. The case
    // name is streamed to identify the failing kind.
    for (const Case& c : cases) EXPECT_STOP(c.fn(), 1, c.msg) << c.name;
}

TEST(BboxGeometry, CentreAreaAndSides) {
    // Box 0 has rows 3..8 and columns 0..5. Box 1 has rows 10..20 and columns 4..7.
    bbxL B = MakeL({{3, 8, 0, 5}, {10, 20, 4, 7}}, 2);
    int H[2], W[2], A[2];
    // Height and width are plain differences: 8-3 = 5 and 20-10 = 10. Area instead counts pixels
    // inclusively: (5+1)*(5+1) = 36.
    f_BboxHW(B, H, W);
    EXPECT_EQ(H[0], 5);
    EXPECT_EQ(W[0], 5);
    EXPECT_EQ(H[1], 10);
    EXPECT_EQ(W[1], 3);
    f_BboxAreaL(B, A);
    EXPECT_EQ(A[0], 36);  // inclusive pixel count
    EXPECT_EQ(A[1], 11 * 4);

    pixRCs P;
    m_PixRCs(&P, 2);
    // Integer centres are midpoints with integer halving: (3+8)/2 = 5 and (0+5)/2 = 2 for box 0;
    // (10+20)/2 = 15 and (4+7)/2 = 5 for box 1.
    f_BboxCenI(B, &P);
    EXPECT_EQ(P.R[0], 5);
    EXPECT_EQ(P.C[0], 2);
    EXPECT_EQ(P.R[1], 15);
    EXPECT_EQ(P.C[1], 5);
    // Top + H/2 and left + W/2 give the same centres here: 3+2 = 5 and 4+1 = 5.
    f_BboxCenFromHW(B, H, W, &P);
    EXPECT_EQ(P.R[0], 3 + 5 / 2);
    EXPECT_EQ(P.C[1], 4 + 3 / 2);
    d_PixRCs(P);

    float R[2], C[2];
    // Expects 5.0 rather than 5.5 for rows 3..8, so the float centre is the whole-number centre
    // converted to float.
    f_BboxCenF(B, R, C);
    EXPECT_EQ(R[0], 5.0f);
    EXPECT_EQ(C[1], 5.0f);

    bbxLcoo S;
    // A 16-bit list with zero aspects uses the same inclusive area and integer centre rules as the
    // int list.
    m_BboxLcoo(&S, 1, 0);
    S.Top[0] = 3, S.Bot[0] = 8, S.Lef[0] = 0, S.Rit[0] = 5;
    S.nBox = 1;
    int As[1];
    f_BboxAreaLcoo(S, As);
    EXPECT_EQ(As[0], 36);
    pixRCs Q;
    m_PixRCs(&Q, 1);
    f_BboxCenS(S, &Q);
    EXPECT_EQ(Q.R[0], 5);
    EXPECT_EQ(Q.C[0], 2);
    d_PixRCs(Q);
    d_BboxLcoo(S);

    bbxLf F;
    m_BboxLf(&F, 1);
    F.Top[0] = 0.25f, F.Bot[0] = 0.75f, F.Lef[0] = 0.0f, F.Rit[0] = 0.5f;
    F.nBox = 1;
    float Af[1];
    // (0.75-0.25) * (0.5-0.0) = 0.25.
    f_BboxAreaLflt(F, Af);
    EXPECT_FLOAT_EQ(Af[0], 0.25f);  // plain differences, no +1
    d_BboxLf(F);
    d_BboxL(B);
}

TEST(BboxGeometry, AreaSortItems) {
    int H[3] = {2, 5, 1}, W[3] = {3, 1, 7};
    sortInt S[3];
    // Each item gets val = H*W (2*3 = 6, 5*1 = 5, 1*7 = 7) and ix = its input index. The items
    // keep input order.
    i_BboxAreaSort(H, W, 3, S);
    EXPECT_EQ(S[0].val, 6);
    EXPECT_EQ(S[1].val, 5);
    EXPECT_EQ(S[2].val, 7);
    EXPECT_EQ(S[2].ix, 2);
}

TEST(BboxScale, NormaliseAndBackKeepsPixels) {
    // 16-bit boxes of a 40 x 50 map; box 1 touches the last row and column
    bbxLcoo C;
    m_BboxLcoo(&C, 2, 0);
    C.szM[0] = 40, C.szM[1] = 50;
    int16_t v[2][4] = {{0, 10, 5, 20}, {30, 39, 45, 49}};
    for (int i = 0; i < 2; i++) C.Top[i] = v[i][0], C.Bot[i] = v[i][1], C.Lef[i] = v[i][2], C.Rit[i] = v[i][3];
    C.nBox = 2;

    bbxLf U;
    m_BboxLf(&U, 2);
    // Rows are divided by szM[0] = 40 and columns by szM[1] = 50. The result's nBox follows the
    // source.
    f_BboxCooNrm(C, &U);
    EXPECT_EQ(U.nBox, 2);
    EXPECT_FLOAT_EQ(U.Bot[1], 39.0f / 40.0f);  // no offset, no size - 1
    EXPECT_FLOAT_EQ(U.Rit[1], 49.0f / 50.0f);
    EXPECT_FLOAT_EQ(U.Lef[0], 5.0f / 50.0f);
    EXPECT_EQ(U.szM[0], -1);  // the map size is not carried over

    bbxL P;
    m_BboxL(&P, 2);
    int sz[2] = {40, 50};
    // Multiplying by the map size restores every original pixel, including the last row 39 and
    // last column 49.
    f_BboxScaleToOrig(U, sz, &P);
    EXPECT_EQ(P.nBox, 2);
    for (int i = 0; i < 2; i++) ExpectBox(P, i, {v[i][0], v[i][1], v[i][2], v[i][3]});

    // selected boxes in the order of the selection
    int sel[1] = {1};
    // Only the listed source boxes are taken, in list order. nBox becomes the selection length.
    f_BboxNrmSelCoo(C, sel, 1, &U);
    EXPECT_EQ(U.nBox, 1);
    EXPECT_FLOAT_EQ(U.Top[0], 30.0f / 40.0f);

    // in place to pixel floats, floored
    U.Top[0] = 0.49f, U.Bot[0] = 0.999f, U.Lef[0] = 0.5f, U.Rit[0] = 0.26f;
    // Each side is multiplied by its map dimension and floored: 0.49*40 = 19.6 gives 19, 0.5*50 =
    // 25, and 0.26*50 = 13.
    f_BboxScaleIp(&U, sz);
    EXPECT_EQ(U.Top[0], 19.0f);  // 19.6
    EXPECT_EQ(U.Bot[0], 39.0f);  // 39.96
    EXPECT_EQ(U.Lef[0], 25.0f);
    EXPECT_EQ(U.Rit[0], 13.0f);

    d_BboxL(P);
    d_BboxLf(U);
    d_BboxLcoo(C);
}

TEST(BboxScale, ScaleUpRoundsHalfAwayFromZero) {
    bbxL B = MakeL({{3, 5, -3, 7}}, 1);
    bbxL Z;
    m_BboxL(&Z, 1);
    float sc[2] = {0.5f, 0.5f};
    // sc holds the row factor then the column factor. Each product is rounded separately.
    f_BboxScaleUp(B, sc, &Z);
    EXPECT_EQ(Z.nBox, 1);
    ExpectBox(Z, 0, {2, 3, -2, 4});  // 1.5 -> 2, 2.5 -> 3, -1.5 -> -2, 3.5 -> 4
    EXPECT_EQ(Z.szM[0], -1);         // untouched

    bbxLcoo C, D;
    m_BboxLcoo(&C, 1, 1);
    m_BboxLcoo(&D, 1, 1);
    C.Top[0] = 3, C.Bot[0] = 5, C.Lef[0] = 1, C.Rit[0] = 9;
    C.Asp[0] = 7.0f;
    C.nBox = 1;
    float sc2[2] = {2.0f, 0.25f};
    // Rows scale by 2, giving 3 to 6 and 5 to 10. Columns scale by 0.25, so 1 and 9 become 0.25
    // and 2.25, which round to 0 and 2.
    f_BboxScaleUpS(C, sc2, &D);
    EXPECT_EQ(D.nBox, 1);
    EXPECT_EQ(D.Top[0], 6);
    EXPECT_EQ(D.Bot[0], 10);
    EXPECT_EQ(D.Lef[0], 0);  // 0.25
    EXPECT_EQ(D.Rit[0], 2);  // 2.25
    // D was allocated with one zeroed aspect per box, and scaling leaves it as it was.
    EXPECT_EQ(D.Asp[0], 0.0f);  // aspects are not copied
    d_BboxLcoo(D);
    d_BboxLcoo(C);
    d_BboxL(Z);
    d_BboxL(B);
}

TEST(BboxScaleDeath, NormaliseRefusesUnsetMapSize) {
    bbxLcoo C;
    m_BboxLcoo(&C, 1, 0);
    C.nBox = 1;
    bbxLf U;
    m_BboxLf(&U, 1);
    // The map size still holds -1 from allocation, so normalising aborts. A map one column wide
    // also counts as too small.
    EXPECT_ABORT(f_BboxCooNrm(C, &U), "f_BboxCooNrm: szM too small. not initalized\\?");
    int sel[1] = {0};
    C.szM[0] = 40, C.szM[1] = 1;
    EXPECT_ABORT(f_BboxNrmSelCoo(C, sel, 1, &U), "f_BboxNrmSelCoo: szM too small");
    d_BboxLf(U);
    d_BboxLcoo(C);
}

TEST(BboxEnlarge, OffsetsAndRelativeGrowthWithClipping) {
    bbxL B = MakeL({{10, 19, 20, 30}, {10, 20, 20, 30}, {1, 98, 2, 97}}, 3, 100, 100);
    // Each side moves outward by 0.1 of the box's height or width, truncated. Box 0 is 9 rows high
    // (0.9 gives 0) and 10 columns wide (gives 1). Box 2 is 97 rows high (9.7 gives 9), so 1-9 and
    // 98+9 are clipped to 0 and 99 of the 100 x 100 map.
    f_BboxEnlrgRel(&B, 0.1f);
    ExpectBox(B, 0, {10, 19, 19, 31});  // height 9: 0.9 truncates to 0
    ExpectBox(B, 1, {9, 21, 19, 31});   // height 10: 1
    ExpectBox(B, 2, {0, 99, 0, 99});    // clipped to the map

    // Arguments are top, bottom, left, right: top and left are decreased, bottom and right are
    // increased. Box 0 becomes 10-20 = -10, 19+5 = 24, 19-30 = -11 and 31+2 = 33.
    f_BboxAddOff(&B, 20, 5, 30, 2);  // no clipping
    ExpectBox(B, 0, {-10, 24, -11, 33});
    ExpectBox(B, 2, {-20, 104, -30, 101});
    d_BboxL(B);
}

TEST(BboxEnlarge, UnitRangeFixedAndPerLevel) {
    bbxLf F;
    m_BboxLf(&F, 2);
    float v[2][4] = {{0.05f, 0.5f, 0.2f, 0.97f}, {0.3f, 0.6f, 0.3f, 0.6f}};
    auto fill = [&] {
        for (int i = 0; i < 2; i++) F.Top[i] = v[i][0], F.Bot[i] = v[i][1], F.Lef[i] = v[i][2], F.Rit[i] = v[i][3];
        F.nBox = 2;
    };
    fill();
    // Every side moves 0.1 outward and is clamped to 0..1: 0.05 gives 0, and 0.97 gives 1.
    f_BboxEnlrgFxdUnRg(&F, 0.1f);
    EXPECT_FLOAT_EQ(F.Top[0], 0.0f);
    EXPECT_FLOAT_EQ(F.Bot[0], 0.6f);
    EXPECT_FLOAT_EQ(F.Lef[0], 0.1f);
    EXPECT_FLOAT_EQ(F.Rit[0], 1.0f);

    fill();
    uint8_t lev[2] = {1, 0};
    float d[2] = {0.01f, 0.1f};
    // Box i grows by d[lev[i]]. Box 0 is on level 1 and grows by 0.1. Box 1 is on level 0, so its
    // top is 0.3-0.01 = 0.29 and its right is 0.6+0.01 = 0.61.
    f_BboxEnlrgLevWis(&F, lev, d);
    EXPECT_FLOAT_EQ(F.Top[0], 0.0f);   // d[1]
    EXPECT_FLOAT_EQ(F.Bot[0], 0.6f);
    EXPECT_FLOAT_EQ(F.Top[1], 0.29f);  // d[0]
    EXPECT_FLOAT_EQ(F.Rit[1], 0.61f);

    // a wide pyramid uses column counts: one pixel of the box's level
    dimImgSpc D;
    int szI[2] = {480, 640};
    i_DimPyr(&D, 3, szI);
    fill();
    // Level 0 has 640 columns and level 1 has 320. Box 1 (level 0) therefore grows by 1/640 and
    // box 0 (level 1) by 1/320.
    fh_BboxEnlrgLvwPyr(&F, lev, D);
    EXPECT_FLOAT_EQ(F.Top[1], 0.3f - 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(F.Bot[0], 0.5f + 1.0f / 320.0f);

    // a square one uses row counts; bDISP 2 shows the values
    int szQ[2] = {100, 100};
    i_DimPyr(&D, 1, szQ);
    fill();
    int keep = bDISP;
    bDISP = 2;
    lev[0] = 0;
    // With one 100 x 100 level and both boxes on level 0, each side grows by 1/100 = 0.01, e.g.
    // left 0.3 becomes 0.29. bDISP is restored right after the call.
    std::string out = kt::CaptureStdout([&] { fh_BboxEnlrgLvwPyr(&F, lev, D); });
    bDISP = keep;
    EXPECT_NE(out.find("Enl "), std::string::npos);
    EXPECT_NE(out.find("0.010"), std::string::npos);
    EXPECT_FLOAT_EQ(F.Lef[1], 0.29f);
    d_BboxLf(F);
}

TEST(BboxEnlargeDeath, LevelByteBeyondThePyramidStops) {
    auto enlarge = [] {
        bbxLf F;
        m_BboxLf(&F, 2);
        F.nBox = 2;
        const uint8_t lev[2] = {0, 3};
        dimImgSpc D;
        const int szI[2] = {480, 640};
        i_DimPyr(&D, 3, szI);
        fh_BboxEnlrgLvwPyr(&F, lev, D);
    };
    // A three-level pyramid has levels 0..2, so a level byte of 3 stops with exit code 1.
    EXPECT_STOP(enlarge(), 1, "fh_BboxEnlrgLvwPyr: box 1 on level 3, pyramid has 3 levels");
}

namespace {
// A two-level space: level 0 holds 2 boxes, level 1 holds 1.
void FillSpace(spcBbxF* S) {
    // Each level gets room for 3 boxes. The per-level nBox, Nbox and ntBox are all set to agree,
    // with a total of 3.
    m_BboxSpcF(S, 2, 3);
    float v[3][4] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, {0.0f, 1.0f, 0.25f, 0.5f}};
    for (int i = 0; i < 2; i++)
        S->Bbx[0].Top[i] = v[i][0], S->Bbx[0].Bot[i] = v[i][1], S->Bbx[0].Lef[i] = v[i][2], S->Bbx[0].Rit[i] = v[i][3];
    S->Bbx[1].Top[0] = v[2][0], S->Bbx[1].Bot[0] = v[2][1], S->Bbx[1].Lef[0] = v[2][2], S->Bbx[1].Rit[0] = v[2][3];
    S->Bbx[0].nBox = 2, S->Bbx[1].nBox = 1;
    S->Nbox[0] = 2, S->Nbox[1] = 1;
    S->ntBox = 3;
}
}  // namespace

TEST(BboxSpace, ConcatenatesLevelAfterLevel) {
    int keep = bDISPmem;
    bDISPmem = 0;
    spcBbxF S;
    FillSpace(&S);
    bbxLf Z;
    m_BboxLf(&Z, 3);
    // Level 0 boxes come first, then level 1. Z[2] is therefore level 1 box 0, whose bottom is
    // 1.0.
    u_BboxSpcCat(S, &Z);
    EXPECT_EQ(Z.nBox, 3);
    EXPECT_FLOAT_EQ(Z.Top[0], 0.1f);
    EXPECT_FLOAT_EQ(Z.Top[1], 0.5f);
    EXPECT_FLOAT_EQ(Z.Bot[2], 1.0f);

    ixlArr sel;
    int ix[2] = {0, 1};
    uint8_t lv[2] = {1, 0};
    sel.Ix = ix, sel.Lev = lv, sel.nEnt = 2, sel.nAll = 2;
    // Each entry names a level and an index within that level. Boxes are copied in entry order and
    // nBox becomes nEnt.
    u_BboxSpcCatSel(S, sel, &Z);
    EXPECT_EQ(Z.nBox, 2);
    EXPECT_FLOAT_EQ(Z.Rit[0], 0.5f);  // level 1 box 0
    EXPECT_FLOAT_EQ(Z.Rit[1], 0.8f);  // level 0 box 1

    // extraction by an index list
    bbxLf X;
    m_BboxLf(&X, 2);
    ixsArr xs;
    int order[2] = {2, 0};
    xs.Ix = order, xs.nEnt = 2, xs.nAll = 2;
    // The selection above overwrote Z, so Z is concatenated again before indices 2 and 0 are
    // picked from it.
    u_BboxSpcCat(S, &Z);
    u_BboxXtrcLf(Z, xs, &X);
    EXPECT_EQ(X.nBox, 2);
    EXPECT_FLOAT_EQ(X.Top[0], 0.0f);
    EXPECT_FLOAT_EQ(X.Top[1], 0.1f);
    d_BboxLf(X);
    d_BboxLf(Z);
    d_BboxSpcF(S);
    bDISPmem = keep;
}

TEST(BboxSpaceDeath, ConcatenationRefusesSmallTarget) {
    bDISPmem = 0;
    spcBbxF S;
    FillSpace(&S);
    bbxLf Z;
    m_BboxLf(&Z, 2);
    // The target's capacity of 2 is below the space total of 3, so the call stops before copying.
    EXPECT_STOP(u_BboxSpcCat(S, &Z), 1, "u_BboxSpcCat: incoming boxes larger than alloc: 3 > 2");
    // the total of the space decides, even for a short selection
    ixlArr sel;
    int ix[1] = {0};
    uint8_t lv[1] = {0};
    sel.Ix = ix, sel.Lev = lv, sel.nEnt = 1, sel.nAll = 1;
    EXPECT_STOP(u_BboxSpcCatSel(S, sel, &Z), 1,
                "u_BboxSpcCatSel: incoming boxes larger than alloc: 3 > 2");
    bbxLf none;
    // A target that was never allocated has capacity -1 and aborts rather than stops.
    EXPECT_ABORT(u_BboxSpcCat(S, &none), "u_BboxSpcCat: zB \\(outgoing boxes\\) not allocated at all");
    EXPECT_ABORT(u_BboxSpcCatSel(S, sel, &none),
                 "u_BboxSpcCatSel: zB \\(outgoing boxes\\) not allocated at all");
    // a level count that disagrees with the total cannot run past the target
    S.ntBox = 1;
    // The message still reports 3, the sum of the level counts, even though ntBox is now 1.
    EXPECT_STOP(u_BboxSpcCat(S, &Z), 1, "u_BboxSpcCat: incoming boxes larger than alloc: 3 > 2");
    d_BboxLf(Z);
    d_BboxSpcF(S);
}

TEST(BboxSpace, NormalisesSixteenBitLevels) {
    bDISPmem = 0;
    int16_t t0[3] = {0, 10, 20}, b0[3] = {9, 19, 29}, l0[3] = {0, 5, 10}, r0[3] = {4, 9, 19};
    int16_t t1[1] = {2}, b1[1] = {6}, l1[1] = {1}, r1[1] = {3};
    spcBbxCoo V;
    // V's arrays point to local buffers, so V is never passed to a d_ routine.
    V.Bbx[0].Top = t0, V.Bbx[0].Bot = b0, V.Bbx[0].Lef = l0, V.Bbx[0].Rit = r0;
    V.Bbx[0].szM[0] = 40, V.Bbx[0].szM[1] = 20, V.Bbx[0].nBox = 3;
    V.Bbx[1].Top = t1, V.Bbx[1].Bot = b1, V.Bbx[1].Lef = l1, V.Bbx[1].Rit = r1;
    V.Bbx[1].szM[0] = 20, V.Bbx[1].szM[1] = 10, V.Bbx[1].nBox = 1;
    V.nLev = 2;

    spcBbxF Z;
    m_BboxSpcF(&Z, 2, 3);
    // Each level is normalised by its own map size: 29/40 on the 40 x 20 level and 3/10 on the 20
    // x 10 level. Nbox, the total ntBox of 4, and nLev are filled in.
    BBOXcNrm(V, &Z);
    EXPECT_EQ(Z.Nbox[0], 3);
    EXPECT_EQ(Z.Nbox[1], 1);
    EXPECT_EQ(Z.ntBox, 4);
    EXPECT_EQ(Z.nLev, 2);
    EXPECT_FLOAT_EQ(Z.Bbx[0].Bot[2], 29.0f / 40.0f);
    EXPECT_FLOAT_EQ(Z.Bbx[1].Rit[0], 3.0f / 10.0f);

    ixsSpc sel;
    int s0[2] = {2, 0}, s1[1] = {0};
    sel.aIx[0].Ix = s0, sel.aIx[0].nEnt = 2;
    sel.aIx[1].Ix = s1, sel.aIx[1].nEnt = 0;
    // Level 0 takes its boxes 2 and 0 in that order. Level 1 has nEnt 0 and so ends with no boxes.
    spc_BboxNrmSelCoo(V, sel, &Z);
    EXPECT_EQ(Z.Nbox[0], 2);
    EXPECT_EQ(Z.Nbox[1], 0);
    EXPECT_EQ(Z.ntBox, 2);
    EXPECT_FLOAT_EQ(Z.Bbx[0].Top[0], 20.0f / 40.0f);
    EXPECT_FLOAT_EQ(Z.Bbx[0].Top[1], 0.0f);
    d_BboxSpcF(Z);
}

TEST(BboxSpace, UnitRangeCheckPrintsAndWarns) {
    bDISPmem = 0;
    spcBbxF S;
    FillSpace(&S);
    S.nLev = 1;
    S.Bbx[0].Rit[1] = 1.5f;
    // With nLev set to 1, only level 0 is checked. Flag 1 prints each side's minimum and maximum,
    // and the 1.5 at index 1 prints a warning. With flag 0 only the warning appears.
    std::string out = kt::CaptureStdout([&] { v_BboxSpcUnitRng(S, 1); });
    EXPECT_EQ(out,
              "v_BboxSpcUnitRng on 1 levs:...Top 0.100-0.500  Bot 0.200-0.600  "
              "Lef 0.300-0.700  Rit 0.400-1.500\n"
              "AssertUnitRng: value larger 1 for point ix=1 (v=1.50)\n"
              "done.\n");
    out = kt::CaptureStdout([&] { v_BboxSpcUnitRng(S, 0); });
    EXPECT_EQ(out,
              "v_BboxSpcUnitRng on 1 levs:...AssertUnitRng: value larger 1 for point ix=1 (v=1.50)\n"
              "done.\n");
    d_BboxSpcF(S);
}

TEST(BboxSingle, ExtractInsertAppend) {
    bbxL A = MakeL({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}, 4);
    bbx1I b;
    // Copies box 2 into a single-box record. The next call copies box 1 into four floats ordered
    // top, bottom, left, right.
    u_BboxXtr1ToI(A, 2, &b);
    EXPECT_EQ(b.Top, 9);
    EXPECT_EQ(b.Rit, 12);
    float fa[4];
    u_BboxXtr1ToFarr(A, 1, fa);
    EXPECT_EQ(fa[0], 5.0f);
    EXPECT_EQ(fa[3], 8.0f);

    bbxL Z = MakeL({}, 8);
    uint8_t flag[4] = {0, 1, 1, 0};
    // Boxes with a nonzero flag are copied in order into Z from slot 0 onward, so nBox becomes 2.
    u_BboxXtrcL(A, flag, &Z);
    EXPECT_EQ(Z.nBox, 2);
    ExpectBox(Z, 0, {5, 6, 7, 8});
    ExpectBox(Z, 1, {9, 10, 11, 12});

    // Box 3 of A is copied into slot nBox of Z, and nBox grows by one.
    u_BboxXtrApn1int(A, 3, &Z);
    EXPECT_EQ(Z.nBox, 3);
    ExpectBox(Z, 2, {13, 14, 15, 16});

    int keep = bDISP;
    bDISP = 4;
    // All 4 boxes of A are appended after the 3 already present. At bDISP 4 the new total of 7 is
    // printed.
    std::string out = kt::CaptureStdout([&] { u_BboxApndLint(A, &Z); });
    bDISP = keep;
    EXPECT_EQ(out, "u_BboxApndLint: appended 7\n");
    EXPECT_EQ(Z.nBox, 7);
    ExpectBox(Z, 3, {1, 2, 3, 4});
    ExpectBox(Z, 6, {13, 14, 15, 16});

    // Overwrites slot 1 in place and leaves nBox at 7.
    u_BboxIns1ToI(bbx1I{-1, -2, -3, -4}, 1, &Z);
    EXPECT_EQ(Z.nBox, 7);
    ExpectBox(Z, 1, {-1, -2, -3, -4});
    d_BboxL(Z);
    d_BboxL(A);
}

TEST(BboxSingle, SixteenBitInsertAndAppend) {
    bbxLcoo C, D;
    m_BboxLcoo(&C, 2, 1);
    m_BboxLcoo(&D, 2, 1);
    float asp = 0.75f;
    // The aspect pointed to is stored with the box. A null pointer leaves the slot's aspect at 0.
    u_BboxIns1ToS(bbx1I{1, 2, 3, 4}, 1, &C, &asp);
    EXPECT_EQ(C.Top[1], 1);
    EXPECT_EQ(C.Rit[1], 4);
    EXPECT_EQ(C.Asp[1], 0.75f);
    u_BboxIns1ToS(bbx1I{5, 6, 7, 8}, 0, &C, nullptr);
    EXPECT_EQ(C.Asp[0], 0.0f);
    C.nBox = 2;
    D.nBox = 0;
    // Appends box 1 of C at D's nBox. D's aspect slot stays 0.
    u_BboxXtrApn1coo(C, 1, &D);
    EXPECT_EQ(D.nBox, 1);
    EXPECT_EQ(D.Lef[0], 3);
    EXPECT_EQ(D.Asp[0], 0.0f);  // aspects are not copied
    d_BboxLcoo(D);
    d_BboxLcoo(C);
}

TEST(BboxSingleDeath, MoreThanOneAspectNotImplemented) {
    bbxLcoo C;
    m_BboxLcoo(&C, 1, 2);
    float asp[2] = {1, 2};
    // With nAsp 2, inserting a box together with its aspects stops with exit code 1.
    EXPECT_STOP(u_BboxIns1ToS(bbx1I{1, 2, 3, 4}, 0, &C, asp), 1,
                "\\[u_BboxIns1ToS\\] >1 aspect not implemented yet.");
    d_BboxLcoo(C);
}

TEST(BboxMapFit, InsideReturnsOutsideStops) {
    int sz[2] = {20, 30};
    bbxL B = MakeL({{0, 19, 0, 29}, {5, 10, 5, 30}}, 2);
    B.nBox = 1;
    // Only the first nBox boxes are checked, so box 1, whose right side of 30 lies outside the
    // 30-column map, is not yet seen. Valid coordinates run from 0 to size-1.
    v_BboxMapFitL(B, sz);  // returns
    v_BboxMapFit1(bbx1I{0, 19, 0, 29}, sz);
    B.nBox = 2;
    EXPECT_STOP(v_BboxMapFitL(B, sz), 1, "Bbox no. 1 not within bounds \\[5 10 5 30\\] outside \\[20 30\\]");
    EXPECT_STOP(v_BboxMapFit1(bbx1I{-1, 5, 0, 5}, sz), 1,
                "Bbox not within bounds \\[-1 5 0 5\\] not within map bounds \\[20 30\\]");
    // A bottom of 20 equals the row count, so it lies outside the map.
    EXPECT_STOP(v_BboxMapFit1(bbx1I{0, 20, 0, 5}, sz), 1, "not within map bounds");
    float szf[2] = {20, 30};
    // The float check stops with this message even for an all-zero box.
    EXPECT_STOP(v_BboxMapFit1F(bbx1F{}, szf), 1, "v_BboxMapFit1F: reconsider smaller equal comparison.");
    d_BboxL(B);
}
