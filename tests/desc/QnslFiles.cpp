// Consolidated descriptor file (".qdsc") and box text files (".qbbx").
#include "E_DESC/Space/Consl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "E_DESC/Axial/Util/AxiMem.h"
#include "desc/ConslFixture.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

std::string Text(const std::string& path) {
    std::vector<uint8_t> b = kt::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Fills slot i of a box list with top, bottom, left and right. The count nBox is left alone, so
// the caller sets it after filling every slot it uses.
void SetBox(bbxLf* B, int i, float t, float b, float l, float r) {
    B->Top[i] = t;
    B->Bot[i] = b;
    B->Lef[i] = l;
    B->Rit[i] = r;
}

// m_QnslDesc leaves the shape, figure and position counts at -1, and the writers refuse such
// counts (see RefusedBeforeAnythingIsWritten). This descriptor for 3 entries therefore has every
// count set to 0, so both writers accept it.
struct EmptyQnsl {
    qnslDesc Q;
    EmptyQnsl() {
        Quiet q;
        m_QnslDesc(&Q, 3);
        Q.Shp.nShp = 0;
        Q.Ttg.nTtg = 0;
        Q.Ttg.Pos.nPos = 0;
        Q.BbxShp.nBox = 0;
        Q.BbxTtg.nBox = 0;
    }
    ~EmptyQnsl() { d_QnslDesc(Q); }
};

// Reads a ".qdsc" back: shape section, figure section, end mark, end of file.
void ReadBack(const std::string& path, attShp* S, attTtrg* T) {
    FILE* f = fopen_chk(path.c_str(), "rb", "test");
    r_ShpAtt(f, S);
    r_TtrgAtt(f, T);
    // The 32-bit end mark must follow the figure section directly. The fgetc check then proves
    // that no byte follows the mark.
    EXPECT_EQ(r_I32(f, "test"), 78000);
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
}

}  // namespace

TEST(QnslDesc, EmptyFileIsTwoEmptySectionsAndTheEndMark) {
    Quiet q;
    EmptyQnsl E;
    std::string p = kt::TempPath("empty.qdsc");
    s_QnslDesc(E.Q, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Even a descriptor with no shapes or figures ends with the 4-byte end mark, so its last four
    // bytes hold it.
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(kt::I32At(b, b.size() - 4), 78000);
    attShp S;
    m_ShpAtt(&S, 3);
    attTtrg T;
    m_TtrgAtt(&T, 3);
    // nShp is preset to 5, so reading back 0 proves the reader overwrote the count rather than
    // leaving it.
    S.nShp = 5;
    ReadBack(p, &S, &T);
    EXPECT_EQ(S.nShp, 0);
    EXPECT_EQ(T.nTtg, 0);
    d_TtrgAtt(T);
    d_ShpAtt(S);
}

TEST(QnslDesc, ConsolidatedShapeRoundTrip) {
    Quiet q;
    kt_consl::ConslImg I(kt_consl::TwoLevelBoxes());
    I.AddFigure(0, 0);
    I.AddFigure(1, 0);
    // A distinct orientation value on the first figure lets the round trip prove that the figure
    // section carries it unchanged.
    I.G.ABS.TTRG.ATtg[0].oriElo[0] = 0.625f;
    wkbQnsl W;
    qnslDord O;
    qnslDesc Q;
    m_QnslWkb(&W, 1, I.G.ABS.SHP.Nshp, I.A.nLev);
    m_QnslDord(&O, I.G.ABS.SHP.ntShp);
    m_QnslDesc(&Q, I.G.ABS.SHP.ntShp);
    DQNSLRpsi(I.G.ABS, I.F.BON, I.A.Spc, 1, &W, &O, &Q, kt_consl::Unq(0.5f),
              kt_consl::Unq(0.5f));
    // The test requires DQNSLRpsi to produce exactly one shape and one figure from the two added
    // figures; the read-back checks below depend on this.
    ASSERT_EQ(Q.Shp.nShp, 1);
    ASSERT_EQ(Q.Ttg.nTtg, 1);
    std::string p = kt::TempPath("one.qdsc");
    // With bDISPsave at 1 the writer prints the counts line and the path checked below. It is set
    // back to 0 so later tests see the default.
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_QnslDesc(Q, p.c_str()); });
    bDISPsave = 0;
    EXPECT_NE(out.find("\t w_QnslDesc nShp  1 nTtg  1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("s_QnslDesc " + p), std::string::npos) << out;
    attShp S;
    m_ShpAtt(&S, 3);
    attTtrg T;
    m_TtrgAtt(&T, 3);
    ReadBack(p, &S, &T);
    ASSERT_EQ(S.nShp, 1);
    EXPECT_FLOAT_EQ(S.AreRel[0], 0.1f);
    EXPECT_EQ(S.IxBon[0], 0);
    ASSERT_EQ(T.nTtg, 1);
    EXPECT_EQ(T.oriElo[0], 0.625f);
    d_TtrgAtt(T);
    d_ShpAtt(S);
    d_QnslDesc(Q);
    d_QnslDord(O);
    d_QnslWkb(W);
}

TEST(QnslDesc, RefusedBeforeAnythingIsWritten) {
    Quiet q;
    EmptyQnsl E;
    std::string p = kt::TempPath("kept.qdsc");
    // The file is prefilled with three bytes. The check after the refusals proves that none of
    // them opened or truncated it.
    kt::WriteBytes(p, {1, 2, 3});
    // counts never set
    qnslDesc U;
    m_QnslDesc(&U, 2);
    // The counts are checked in stages. Both counts -1 stop first; with both at 0, the position
    // count -1 stops next; for the box writer, a box count of -1 stops.
    EXPECT_STOP(s_QnslDesc(U, p.c_str()), 1, "s_QnslDesc: shape count -1, figure count -1");
    U.Shp.nShp = 0;
    U.Ttg.nTtg = 0;
    // The parentheses are escaped because the expected message is matched as a pattern.
    EXPECT_STOP(s_QnslDesc(U, p.c_str()), 1, "figure count 0 \\(positions -1\\): not set");
    U.Ttg.Pos.nPos = 0;
    U.BbxTtg.nBox = -1;
    EXPECT_STOP(s_QnslBbox(U, p.c_str()), 1, "s_QnslBbox: box counts");
    d_QnslDesc(U);
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{1, 2, 3}));
    // a path that would have to be cut
    std::string longPath = kt::TempPath(std::string(260, 'q'));
    EXPECT_STOP(s_QnslDesc(E.Q, longPath.c_str()), 1, "s_QnslDesc: path longer than 254");
    EXPECT_STOP(s_QnslBbox(E.Q, longPath.c_str()), 1, "s_QnslBbox: path longer than 254");
    EXPECT_STOP(s_QnslDesc(E.Q, "/nonexistent-folder/x.qdsc"), 1, "file not openable");
    EXPECT_STOP(s_QnslBbox(E.Q, "/nonexistent-folder/x.qbbx"), 1, "file not openable");
}

TEST(QnslBbox, TwoBlocksWithTruncatedCoordinates) {
    Quiet q;
    EmptyQnsl E;
    // The text writer truncates each coordinate toward zero: 1.9 becomes 1, 2.5 becomes 2 and 7.99
    // becomes 7. Each box line ends with a space. The trailing "0" line is the empty figure box
    // list.
    SetBox(&E.Q.BbxShp, 0, 12.0f, 40.0f, 3.0f, 55.0f);
    SetBox(&E.Q.BbxShp, 1, 1.9f, 2.5f, 0.0f, 7.99f);
    E.Q.BbxShp.nBox = 2;
    std::string p = kt::TempPath("two.qbbx");
    s_QnslBbox(E.Q, p.c_str());
    EXPECT_EQ(Text(p), "2\n12 40 3 55 \n1 2 0 7 \n0\n");
}

TEST(QnslBbox, FourListsInOneFileOrFourFiles) {
    Quiet q;
    EmptyQnsl E;
    SetBox(&E.Q.BbxShp, 0, 16, 48, 16, 48);
    E.Q.BbxShp.nBox = 1;
    axiBbx X;
    m_AxiBbx(&X, 2);
    SetBox(&X.AxVrt, 0, 1, 2, 3, 4);
    X.AxVrt.nBox = 1;
    X.AxHor.nBox = 0;
    std::string p = kt::TempPath("four.qbbx");
    // One file holds four lists in order: shape boxes, figure boxes, vertical axial boxes and
    // horizontal axial boxes. Each list is a count line followed by its boxes.
    s_DescConslBbox(E.Q, X, p.c_str());
    EXPECT_EQ(Text(p), "1\n16 48 16 48 \n0\n1\n1 2 3 4 \n0\n");

    std::string b = kt::TempPath("sep.qbbx");
    // The separate writer appends Shp, Ttg, AxVrt and AxHor to the base path and writes each list
    // to its own file.
    std::string out = kt::CaptureStdout([&] { savm_DescConslBbox(E.Q, X, b.c_str()); });
    EXPECT_EQ(Text(b + "Shp"), "1\n16 48 16 48 \n");
    EXPECT_EQ(Text(b + "Ttg"), "0\n");
    EXPECT_EQ(Text(b + "AxVrt"), "1\n1 2 3 4 \n");
    EXPECT_EQ(Text(b + "AxHor"), "0\n");
    // the box writer reports every file whatever the verbosity
    EXPECT_NE(out.find("s_BboxLf [  1] " + b + "AxVrt"), std::string::npos) << out;

    // the longest of the four names decides before any file is written
    std::string dir = kt::TempPath("");
    // The base is 251 characters. Adding "Shp" gives 254, which would fit, but "AxVrt" and "AxHor"
    // give 256. The call still stops, and the check below shows that not even the Shp file was
    // created.
    std::string longBase = dir + std::string(251 - dir.size(), 'b');
    ASSERT_EQ(longBase.size(), 251u);
    EXPECT_STOP(savm_DescConslBbox(E.Q, X, longBase.c_str()), 1,
                "savm_DescConslBbox: path longer than 254");
    EXPECT_EQ(fopen((longBase + "Shp").c_str(), "r"), nullptr);
    X.AxHor.nBox = -1;
    // A horizontal count of -1 is refused by both writers. The check that follows shows that p
    // still holds its earlier four-list content.
    EXPECT_STOP(s_DescConslBbox(E.Q, X, p.c_str()), 1, "s_DescConslBbox: axial box counts 1, -1");
    EXPECT_STOP(savm_DescConslBbox(E.Q, X, b.c_str()), 1, "savm_DescConslBbox: axial box counts");
    EXPECT_EQ(Text(p), "1\n16 48 16 48 \n0\n1\n1 2 3 4 \n0\n");
    d_AxiBbx(X);
}
