// Consolidation of the shapes and figures of a hand-filled two-level image,
// and the drivers that consolidate, save and free.
#include "E_DESC/Space/DescConsl.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "E_DESC/Axial/Util/AxiMem.h"
#include "desc/ConslFixture.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_consl::ConslImg;
using kt_consl::TwoLevelBoxes;
using kt_consl::Unq;
using kt_desc::Quiet;

// Returns box i as top, bottom, left, right, the order the fixture's Box uses, so a result
// compares directly with a four-number array.
std::array<float, 4> BoxAt(const bbxLf& B, int i) {
    return {B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]};
}

// Work buffers and outputs of one DQNSLRpsi call, sized by the image's shapes.
struct QnslRun {
    wkbQnsl W;
    qnslDord O;
    qnslDesc Q;
    // Each work buffer is sized by the per-level shape counts and the level count, each output by
    // the total shape count; all three live until the destructor, so Run can be called again on
    // the same buffers.
    explicit QnslRun(ConslImg& I) {
        const spcSHP& S = I.G.ABS.SHP;
        m_QnslWkb(&W, 1, S.Nshp, I.A.nLev);
        m_QnslDord(&O, S.ntShp);
        m_QnslDesc(&Q, S.ntShp);
    }
    // The outputs are rewritten on each call, so a second Run on the same object shows only that
    // call's result.
    void Run(ConslImg& I, int nLevQns, prmBbxUnq Ps, prmBbxUnq Pt) {
        DQNSLRpsi(I.G.ABS, I.F.BON, I.A.Spc, nLevQns, &W, &O, &Q, Ps, Pt);
    }
    // Frees in the reverse order of allocation.
    ~QnslRun() {
        d_QnslDesc(Q);
        d_QnslDord(O);
        d_QnslWkb(W);
    }
};

// Shapes by persistence 0.5; axial shapes from a fine measure of 0.5, thinned
// with an IoU bound of 0.5 and a support bound of 0.
prmDescQnsl Prm() {
    prmDescQnsl P;
    P.UnqShp = Unq(0.5f);
    P.UnqTtg = Unq(0.5f);
    P.AxiShp.minAxi = 0.5f;
    P.AxiShp.Unq = Unq(0.0f);
    return P;
}

// Reads the whole file, so tests can compare the written text exactly, newlines and trailing
// spaces included.
std::string Text(const std::string& path) {
    std::vector<uint8_t> b = kt::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Tests for a file by opening it to read; one that exists but cannot be read counts as absent.
bool Exists(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (f) fclose(f);
    return f != nullptr;
}

}  // namespace

TEST(ConslShp, PersistentShapeKeptOnceInLevelZeroPixels) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    // The level-1 box (8, 24, 8, 24) at half resolution covers (16, 48, 16, 48), exactly level-0
    // box 0, so that shape's overlap is 1 and the other's is 0.
    R.Run(I, 1, Unq(0.5f), Unq(0.5f));
    // persistence: the repeated box 1, the other 0
    EXPECT_EQ(R.W.SiouShp.nLev, 1);
    EXPECT_EQ(R.W.SiouShp.V[0][0], 1.0f);
    EXPECT_EQ(R.W.SiouShp.V[0][1], 0.0f);
    ASSERT_EQ(R.Q.Shp.nShp, 1);
    // An area of 0.1 is the fixture's 0.1 (0 + 1) + 0.01 * 0, which identifies shape 0 of level 0.
    EXPECT_FLOAT_EQ(R.Q.Shp.AreRel[0], 0.1f);
    ASSERT_EQ(R.Q.BbxShp.nBox, 1);
    EXPECT_EQ(BoxAt(R.Q.BbxShp, 0), (std::array<float, 4>{16, 48, 16, 48}));
    ASSERT_EQ(R.O.IxShp.nEnt, 1);
    EXPECT_EQ(R.O.IxShp.Ix[0], 0);
    ASSERT_EQ(R.O.IxlShp.nEnt, 1);
    EXPECT_EQ(R.O.IxlShp.Lev[0], 0);
    EXPECT_EQ(R.O.IxlShp.Ix[0], 0);
    EXPECT_EQ(R.Q.Ttg.nTtg, 0);
    EXPECT_EQ(R.Q.BbxTtg.nBox, 0);
}

TEST(ConslShp, BoundZeroKeepsBothLevelZeroShapesNeverTheTopLevel) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    R.Run(I, 1, Unq(0.0f), Unq(0.0f));
    ASSERT_EQ(R.Q.Shp.nShp, 2);
    EXPECT_FLOAT_EQ(R.Q.Shp.AreRel[0], 0.1f);
    // An area of 0.11 is 0.1 (0 + 1) + 0.01 * 1, shape 1 of level 0, the corner box that has no
    // match on level 1.
    EXPECT_FLOAT_EQ(R.Q.Shp.AreRel[1], 0.11f);
    EXPECT_EQ(BoxAt(R.Q.BbxShp, 1), (std::array<float, 4>{0, 8, 56, 63}));
    EXPECT_EQ(R.O.IxlShp.Lev[1], 0);
    EXPECT_EQ(R.O.IxlShp.Ix[1], 1);

    // no consolidated level: nothing is a candidate
    R.Run(I, 0, Unq(-1.0f), Unq(-1.0f));
    EXPECT_EQ(R.Q.Shp.nShp, 0);
    EXPECT_EQ(R.Q.BbxShp.nBox, 0);
    EXPECT_EQ(R.O.IxShp.nEnt, 0);
}

TEST(ConslShp, FiguresFollowTheirBoundaries) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    // Figure 0 of level 0 sits on boundary 1 and figure 1 on boundary 0; level 1's figure lies
    // outside the single consolidated level.
    I.AddFigure(0, 1);
    I.AddFigure(0, 0);
    I.AddFigure(1, 0);
    QnslRun R(I);
    R.Run(I, 1, Unq(0.5f), Unq(0.5f));
    // figure 1 of level 0 sits on the persistent boundary
    ASSERT_EQ(R.Q.Ttg.nTtg, 1);
    ASSERT_EQ(R.O.IxlTtg.nEnt, 1);
    EXPECT_EQ(R.O.IxlTtg.Lev[0], 0);
    EXPECT_EQ(R.O.IxlTtg.Ix[0], 1);
    EXPECT_EQ(R.O.IxTtg.Ix[0], 1);
    EXPECT_EQ(BoxAt(R.Q.BbxTtg, 0), (std::array<float, 4>{16, 48, 16, 48}));
    EXPECT_EQ(R.Q.Shp.nShp, 1);
}

TEST(ConslShp, MoreFiguresThanShapesRefused) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    // Level 1 has one shape, so two figures there must stop the run with status 1 before any
    // consolidation.
    I.AddFigure(1, 0);
    I.AddFigure(1, 0);
    QnslRun R(I);
    EXPECT_STOP(R.Run(I, 1, Unq(0.5f), Unq(0.5f)), 1,
                "DQNSLRpsi: level 1 holds 2 figures, more than its 1 shapes");
}

TEST(ConslShp, LevelRangeOfThePersistence) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    // Two persistence levels in a two-level space leave no next level to compare with, which
    // aborts.
    EXPECT_ABORT(R.Run(I, 2, Unq(0.5f), Unq(0.5f)), "PSIDETBbox: nLevPsi not smaller than space");
}

TEST(ConslShp, BoxSpaceMessages) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    QnslRun R(I);
    // Messages print only while bDISP is set; it is cleared before the checks so a failed
    // expectation leaves later tests quiet.
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] {
        CONSLRpsi(R.W.BspShp, R.W.BbxShp, nullptr, &R.W.SiouShp, &R.O.IxShp, I.A.Spc, 1, Unq(0.5f));
    });
    bDISP = 0;
    // the work buffers were never filled: no box, nothing kept
    EXPECT_NE(out.find("CONSLRpsi  nLevQns 1, ntCan 0 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("ntShpCat   0. ConslPsi   0\n"), std::string::npos) << out;
}

TEST(ConslRun, OneImageToFiles) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    std::string b = kt::TempPath("img");
    // Flag 0 writes one combined box file; its four blocks are the shapes, the figures, and the
    // vertical and horizontal axial boxes, each a count followed by that many box lines.
    DCONSLsavV1(I.G, I.F, I.A, Prm(), b.c_str(), 0);
    // no axial shape passes: two empty axial blocks
    EXPECT_EQ(Text(b + ".qbbx"), "1\n16 48 16 48 \n0\n0\n0\n");
    FILE* f = fopen_chk((b + ".qdsc").c_str(), "rb", "test");
    attShp S;
    m_ShpAtt(&S, 3);
    attTtrg T;
    m_TtrgAtt(&T, 3);
    // The descriptor file holds the shape attributes, then the figure attributes, then a closing
    // int32, read here in that order.
    r_ShpAtt(f, &S);
    r_TtrgAtt(f, &T);
    EXPECT_EQ(r_I32(f, "test"), 78000);
    fclose(f);
    EXPECT_EQ(S.nShp, 1);
    EXPECT_FLOAT_EQ(S.AreRel[0], 0.1f);
    EXPECT_EQ(T.nTtg, 0);
    d_TtrgAtt(T);
    d_ShpAtt(S);

    // flag 1: four box files beside the descriptor file
    std::string c = kt::TempPath("sep");
    DCONSLsavV1(I.G, I.F, I.A, Prm(), c.c_str(), 1);
    EXPECT_TRUE(Exists(c + ".qdsc"));
    EXPECT_FALSE(Exists(c + ".qbbx"));
    EXPECT_EQ(Text(c + ".qbbxShp"), "1\n16 48 16 48 \n");
    EXPECT_EQ(Text(c + ".qbbxTtg"), "0\n");
    EXPECT_EQ(Text(c + ".qbbxAxVrt"), "0\n");
    EXPECT_EQ(Text(c + ".qbbxAxHor"), "0\n");

    // no base: the consolidation runs and writes nothing
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { DCONSLsavV1(I.G, I.F, I.A, Prm(), nullptr, 0); });
    bDISPsave = 0;
    EXPECT_EQ(out.find("s_"), std::string::npos) << out;
}

TEST(ConslRun, CallerRecordsWithAxialBoxes) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    // the persistent shape is markedly vertical on both levels
    I.G.ABS.SHP.AShp[0].Sfine.F[SFN_Vrt][0] = 0.5f;
    I.G.ABS.SHP.AShp[1].Sfine.F[SFN_Vrt][0] = 0.9f;
    const int nt = I.G.ABS.SHP.ntShp;
    qnslDord O;
    qnslDesc Q;
    axiBbx X;
    m_QnslDord(&O, nt);
    m_QnslDesc(&Q, nt);
    m_AxiBbx(&X, nt);
    // The caller allocates all three outputs by the total shape count and frees them itself.
    DCONSLdet(I.G, I.F, I.A, Prm(), &O, &Q, &X);
    EXPECT_EQ(Q.Shp.nShp, 1);
    // the two identical unit boxes support each other; one is kept
    ASSERT_EQ(X.AxVrt.nBox, 1);
    EXPECT_EQ(BoxAt(X.AxVrt, 0), (std::array<float, 4>{16, 48, 16, 48}));
    EXPECT_EQ(X.AxHor.nBox, 0);
    std::string b = kt::TempPath("det");
    DCONSLsav(Q, X, b.c_str(), 0);
    // Same block order as the combined file above, now with one vertical axial box.
    EXPECT_EQ(Text(b + ".qbbx"), "1\n16 48 16 48 \n0\n1\n16 48 16 48 \n0\n");
    EXPECT_TRUE(Exists(b + ".qdsc"));

    // the longest name is checked before anything is written
    std::string dir = kt::TempPath("");
    // The base is padded to 245 characters; with flag 1 the names carry ".qbbxAxVrt", 10 more, 255
    // in all, which is refused. This assumes the temporary directory path is shorter than 245.
    std::string longBase = dir + std::string(245 - dir.size(), 'd');
    EXPECT_STOP(DCONSLsav(Q, X, longBase.c_str(), 1), 1, "DCONSLsav: base too long");
    DCONSLsav(Q, X, longBase.c_str(), 0);  // 245 + ".qbbx" fits
    EXPECT_TRUE(Exists(longBase + ".qbbx"));
    EXPECT_FALSE(Exists(longBase + ".qbbxAxVrt"));
    // A count of -1 marks an unset box list; the stop comes before the descriptor file is created.
    X.AxHor.nBox = -1;
    std::string e = kt::TempPath("unset");
    EXPECT_STOP(DCONSLsav(Q, X, e.c_str(), 0), 1, "DCONSLsav: counts not set");
    EXPECT_FALSE(Exists(e + ".qdsc"));
    X.AxHor.nBox = 0;
    // The count is restored first, so a null base is only checked for writing nothing.
    DCONSLsav(Q, X, nullptr, 0);
    d_AxiBbx(X);
    d_QnslDesc(Q);
    d_QnslDord(O);
}

TEST(ConslRun, ConsolidationLevelsMustLeaveANextLevel) {
    Quiet q;
    ConslImg I(TwoLevelBoxes());
    // Two consolidation levels in a two-level image leave no next level; both drivers check this
    // before doing any work.
    I.A.nLevQns = 2;
    qnslDord O;
    qnslDesc Q;
    axiBbx X;
    m_QnslDord(&O, 3);
    m_QnslDesc(&Q, 3);
    m_AxiBbx(&X, 3);
    EXPECT_ABORT(DCONSLdet(I.G, I.F, I.A, Prm(), &O, &Q, &X),
                 "DCONSLdet: nLevQns not smaller nLev");
    EXPECT_ABORT(DCONSLsavV1(I.G, I.F, I.A, Prm(), nullptr, 0),
                 "DCONSLsavV1: nLevQns not smaller nLev");
    d_AxiBbx(X);
    d_QnslDesc(Q);
    d_QnslDord(O);
}

TEST(ConslRun, MutualOverlapOfOneList) {
    Quiet q;
    bbxLf B;
    m_BboxLf(&B, 3);
    // Boxes 0 and 1 are identical and box 2 lies apart from both.
    const float box[3][4] = {{0, 10, 0, 10}, {0, 10, 0, 10}, {20, 30, 20, 30}};
    for (int i = 0; i < 3; i++) {
        B.Top[i] = box[i][0];
        B.Bot[i] = box[i][1];
        B.Lef[i] = box[i][2];
        B.Rit[i] = box[i][3];
    }
    B.nBox = 3;
    sortoFlt S;
    m_SortoFlt(&S, 3);
    ixsArr out;
    m_IxsArr(&out, 3);
    bDISP = 1;
    std::string txt = kt::CaptureStdout([&] { CONSLRhol(B, &S, &out, dimImgSpc(), Unq(0.5f)); });
    bDISP = 0;
    ASSERT_EQ(out.nEnt, 1);
    // Only one of the identical pair remains, and the test accepts either index.
    EXPECT_LE(out.Ix[0], 1);
    EXPECT_NE(txt.find("ntShpCat   3. ConslHol   1\n"), std::string::npos) << txt;
    d_IxsArr(out);
    d_SortoFlt(S);
    d_BboxLf(B);
}
