// Shape text files: exact lines of the box, ordered-box, orientation and full
// files, and the refusals.
#include "D_SHAPE/Abst/ShpDescTxt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "FileBytes.h"
#include "testutil/TestUtil.h"

using namespace shptest;

namespace {

// Returns the file's raw bytes as a string, so the expected text is compared exactly, newlines
// included.
std::string ReadText(const std::string& p) {
    std::vector<uint8_t> b = kt::ReadBytes(p);
    return std::string(b.begin(), b.end());
}

// Six boundaries, of which the three shapes use 5, 0 and 2.
struct Level {
    // Only boundaries 5, 0 and 2 are used. Entries 1, 3 and 4 are zero so that a wrong index would
    // show up in the output.
    std::vector<int16_t> top = {1, 0, 7, 0, 0, 10}, bot = {2, 0, 9, 0, 0, 24};
    std::vector<int16_t> lef = {3, 0, 11, 0, 0, 3}, rit = {4, 0, 13, 0, 0, 40};
    std::vector<uint8_t> ctr = {200, 0, 6, 0, 0, 87};
    bonDet B;
    attShp A;
    Level() {
        B.Top = top.data();
        B.Bot = bot.data();
        B.Lef = lef.data();
        B.Rit = rit.data();
        B.CtrBon = ctr.data();
        B.nBon = 6;
        m_ShpAtt(&A, 4);
        const int bon[3] = {5, 0, 2};
        // 255 marks a shape with no dominant bin.
        const uint8_t dom[3] = {3, 255, 11};
        for (int k = 0; k < 3; ++k) {
            A.IxBon[k] = bon[k];
            A.DomOri12[k] = dom[k];
            A.Scors.F[SOR_Vrt][k] = 0.1f * (k + 1);
            A.Scors.F[SOR_Hor][k] = 0.25f;
            A.Scors.F[SOR_Dg1][k] = 0.5f;
            A.Scors.F[SOR_Dg2][k] = 0.125f;
            A.Scors.F[SOR_Nil][k] = 1.0f;
        }
        A.nShp = A.Pos.nPos = 3;
    }
    ~Level() { d_ShpAtt(A); }
};

class ShpDescTxt : public testing::Test {
  protected:
    Quiet quiet;
};

}  // namespace

TEST_F(ShpDescTxt, BoxLines) {
    Level L;
    std::string p = kt::TempPath("bbx.txt");
    st_ShpDescBbx(L.A, L.B, p.c_str());
    // Each shape, in shape order, gives one line with its boundary's top, bottom, left, right and
    // CtrBon value, then the boundary index, in fixed widths that add up to 31 characters.
    const std::string first = "  10   24    3   40  87     5 \n";
    EXPECT_EQ(first.size(), 31u);
    EXPECT_EQ(ReadText(p), first + "   1    2    3    4 200     0 \n" + "   7    9   11   13   6     2 \n");

    // Into an open file, the same lines.
    std::string q = kt::TempPath("bbx2.txt");
    FILE* f = fopen_chk(q.c_str(), "w", "test");
    // Writing into an already open file must produce the same bytes as the writer that opens the
    // path itself.
    w_ShpDescBbx(f, L.A, L.B);
    fclose_chk(f, "test");
    EXPECT_EQ(ReadText(q), ReadText(p));
}

TEST_F(ShpDescTxt, OrderedBoxLinesFollowTheOrder) {
    Level L;
    // The rows follow the order list: shape 2, then 0, then 1. Each row holds the box, then Vrt
    // and Hor, then the shape and boundary numbers as floats. The sort value itself does not
    // appear in the output.
    sortFlt O[3] = {{0.9f, 2}, {0.5f, 0}, {0.1f, 1}};
    std::string p = kt::TempPath("ord.txt");
    st_ShpDescBbxOrd(L.A, L.B, O, p.c_str());
    EXPECT_EQ(ReadText(p), "7.0 9.0 11.0 13.0 0.300 0.250 2.0 2.0 \n"
                           "10.0 24.0 3.0 40.0 0.100 0.250 0.0 5.0 \n"
                           "1.0 2.0 3.0 4.0 0.200 0.250 1.0 0.0 \n");
    // Index 3 is not below nShp = 3, so the order list is refused.
    O[1].ix = 3;  // not a shape row
    EXPECT_STOP(st_ShpDescBbxOrd(L.A, L.B, O, p.c_str()), 1, "order entry 1 names shape 3 of 3");
}

TEST_F(ShpDescTxt, OrientationAndFullLines) {
    Level L;
    std::string p = kt::TempPath("str.txt");
    st_ShpDescStr(L.A, L.B, p.c_str());
    // No dominant bin (255) prints as -1.00.
    EXPECT_EQ(ReadText(p), "0.10 0.25 0.50 0.12 1.00 3.00 \n"
                           "0.20 0.25 0.50 0.12 1.00 -1.00 \n"
                           "0.30 0.25 0.50 0.12 1.00 11.00 \n");
    std::string q = kt::TempPath("full.txt");
    // bDISPsave is switched on only around the call so that the "done" line is printed and
    // captured.
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { st_ShpDesc(L.A, L.B, q.c_str()); });
    bDISPsave = 0;
    EXPECT_EQ(out, q + " done");
    EXPECT_EQ(ReadText(q), " 10.0  24.0   3.0  40.0 0.10 0.25 0.50 0.12 1.00 3.00 \n"
                           "  1.0   2.0   3.0   4.0 0.20 0.25 0.50 0.12 1.00 -1.00 \n"
                           "  7.0   9.0  11.0  13.0 0.30 0.25 0.50 0.12 1.00 11.00 \n");
}

TEST_F(ShpDescTxt, EmptyLevelAndRefusals) {
    Level L;
    // With nShp at 0, both writers still create the file but leave it empty.
    L.A.nShp = 0;
    std::string p = kt::TempPath("empty.txt");
    st_ShpDescBbx(L.A, L.B, p.c_str());
    EXPECT_EQ(ReadText(p), "");
    st_ShpDesc(L.A, L.B, p.c_str());
    EXPECT_EQ(ReadText(p), "");
    L.A.nShp = 3;

    EXPECT_STOP(st_ShpDescBbx(L.A, L.B, "/nonexistent-folder/bbx.txt"), 1, "file not openable");
    EXPECT_STOP(st_ShpDescStr(L.A, L.B, "/nonexistent-folder/str.txt"), 1, "file not openable");

    // A boundary index outside the list is refused before the file is touched.
    std::string q = kt::TempPath("keep.txt");
    st_ShpDescBbx(L.A, L.B, q.c_str());
    const std::string before = ReadText(q);
    // Boundary 6 equals nBon and is therefore out of range. The stop happens before the file is
    // opened, so its earlier contents survive.
    L.A.IxBon[2] = 6;
    EXPECT_STOP(st_ShpDesc(L.A, L.B, q.c_str()), 1, "shape 2 points at boundary 6 of 6");
    EXPECT_STOP(st_ShpDescBbx(L.A, L.B, q.c_str()), 1, "shape 2 points at boundary 6 of 6");
    EXPECT_EQ(ReadText(q), before);
}
