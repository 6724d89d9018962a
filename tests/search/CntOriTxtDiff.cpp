// Orientation-texture difference of two contour texture map sets.
#include "A_CONT/Mtch/CntOriTxtDiff.h"

#include <gtest/gtest.h>

#include <vector>

#include "testutil/TestUtil.h"

namespace {

// Owns a count layer and seven float layers in vectors and points the txcMaps record at their
// data, so the record's arrays stay valid exactly as long as this object and the vectors must not
// be resized after construction.
struct Maps {
    txcMaps T;
    std::vector<int16_t> Knt;
    std::vector<float> F[7];
    Maps(int rows, int cols) {
        const size_t n = (size_t)rows * cols;
        T.szLay[0] = rows;
        T.szLay[1] = cols;
        Knt.assign(n, 0);
        T.Knt = Knt.data();
        // Each zeroed layer is hung into MOBS through Rack, which is how the named layers such as
        // Vrt, Hor, Nil and Dg1, set below, get their storage.
        for (int k = 0; k < 7; ++k) {
            F[k].assign(n, 0.0f);
            *T.MOBS.Rack[k] = F[k].data();
        }
    }
};

}  // namespace

TEST(CntOriTxtDiff, OnlyCellsWithDifferentCountsOverAllCells) {
    Maps A(3, 3), B(3, 3);
    // Cell 4: counts 5 and 6; Vrt, Hor, Nil differ by 0.5, 0.2, 0.1; Dg1 is not compared.
    A.Knt[4] = 5;
    B.Knt[4] = 6;
    A.T.MOBS.Vrt[4] = 0.7f;
    B.T.MOBS.Vrt[4] = 0.2f;
    A.T.MOBS.Hor[4] = 0.2f;
    A.T.MOBS.Nil[4] = 0.1f;
    A.T.MOBS.Dg1[4] = 0.9f;
    // Cell 0: same count, different textures: not taken.
    A.Knt[0] = B.Knt[0] = 3;
    A.T.MOBS.Vrt[0] = 1.0f;
    mesMtch1 m;
    f_CntOriTxtDiff(A.T, B.T, &m);
    // Only cell 4 counts: 0.7 − 0.2 = 0.5, 0.2 − 0 = 0.2 and 0.1 − 0 = 0.1 give squares 0.25, 0.04
    // and 0.01, and their sum is divided by all nine cells of the layer, not by the one cell
    // taken.
    EXPECT_FLOAT_EQ(m.dis, (0.25f + 0.04f + 0.01f) / 9);
    f_CntOriTxtDiff(A.T, A.T, &m);
    EXPECT_EQ(m.dis, 0.0f);
}

TEST(CntOriTxtDiff, LayersOfDifferentSizeGiveZero) {
    Maps A(3, 3), B(3, 5);
    A.Knt[1] = 4;
    A.T.MOBS.Vrt[1] = 1.0f;
    mesMtch1 m;
    // The 5 set here must be overwritten with zero when the layer sizes disagree, and the mismatch
    // is reported on stdout.
    m.dis = 5;
    const std::string out = kt::CaptureStdout([&] { f_CntOriTxtDiff(A.T, B.T, &m); });
    EXPECT_EQ(m.dis, 0.0f);
    EXPECT_EQ(out, "f_CntOriTxtDiff: szLay [3 3] <> [3 5]: returning texture diff=0.\n");
}
