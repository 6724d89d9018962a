/*
 * Checks lmxReg, which holds a row-major label per pixel in Lab plus per-label lists Byt and Reg.
 * The checks cover allocation, reset, lookup, conversion of labels to 0/1 maps, maps of inner
 * region pixels, and the binary file. m_LabMxReg allocates, i_LabMxReg sets every label to -1 and
 * nLab to 0, and d_LabMxReg frees. Loading needs a matrix already allocated at the stored size.
 */
#include "IMGPROC/Spaces/LabMx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

struct Quiet {
    // Switches memory reports off for one test; the destructor turns them back on with 1 rather
    // than the earlier value.
    Quiet() { bDISPmem = 0; }
    ~Quiet() { bDISPmem = 1; }
};

// A 4 x 6 matrix with two placements.
void Fill(lmxReg* L) {
    int sz[2] = {4, 6};
    m_LabMxReg(L, sz);
    i_LabMxReg(L);
    // In the 6-wide matrix, index 7 is row 1, column 1 and index 8 is row 1, column 2. Byt and Reg
    // hold one entry per label, and nLab = 2 sets how many are saved.
    L->Lab[7] = 0;
    L->Lab[8] = 1;
    L->Byt[0] = 3;
    L->Byt[1] = 250;
    L->Reg[0] = 12;
    L->Reg[1] = 40;
    L->nLab = 2;
}

}  // namespace

TEST(LabelMatrix, AllocatesQuarterListsAndStartsEmpty) {
    lmxReg L;
    int sz[2] = {4, 6};
    std::string out = kt::CaptureStdout([&] { m_LabMxReg(&L, sz); });
    EXPECT_EQ(out, "m_LabMxReg [4 6]");
    // nAll is a quarter of the 24 pixels.
    EXPECT_EQ(L.nAll, 6);
    EXPECT_EQ(L.szM[0], 4);
    EXPECT_EQ(L.szM[1], 6);
    L.nLab = 5;
    i_LabMxReg(&L);
    EXPECT_EQ(L.nLab, 0);
    for (int i = 0; i < 24; i++) EXPECT_EQ(L.Lab[i], -1);
    L.Lab[2 * 6 + 3] = 17;
    // The lookup reads Lab[row * 6 + col] and also keeps the result in labLst.
    EXPECT_EQ(u_LmxIdfLab1(2, 3, &L), 17);
    EXPECT_EQ(L.labLst, 17);
    d_LabMxReg(L);
    d_LabMxReg(lmxReg());
}

TEST(LabelMatrix, LabelsToBinaryMaps) {
    const uint8_t u[5] = {0, 3, 2, 3, 255};
    const int iv[5] = {-1, 0, 1, 7, -5};
    uint8_t bw[5];
    // UTrgToBW marks pixels equal to the target 3. ItoBW marks labels above 0, so -1, 0 and -5
    // give 0.
    f_MlabUTrgToBW(u, 5, 3, bw);
    EXPECT_EQ(std::vector<uint8_t>(bw, bw + 5), (std::vector<uint8_t>{0, 1, 0, 1, 0}));
    f_MlabItoBW(iv, 5, bw);
    EXPECT_EQ(std::vector<uint8_t>(bw, bw + 5), (std::vector<uint8_t>{0, 0, 1, 1, 0}));
}

TEST(LabelMatrix, InnerPixelsOfRegions) {
    int sz[2] = {5, 6};
    std::vector<uint8_t> zero(30, 0), bw(30, 9);
    // Excl0 marks no pixel of label 0. Incl0 treats zeros as a region too, so every pixel off the
    // border whose neighbours carry the same label is marked.
    f_LabMxSegrExcl0(zero.data(), sz, bw.data());
    EXPECT_EQ(bw, std::vector<uint8_t>(30, 0));
    f_LabMxSegrIncl0(zero.data(), sz, bw.data());
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 6; c++)
            EXPECT_EQ(bw[r * 6 + c], (r > 0 && r < 4 && c > 0 && c < 5) ? 1 : 0) << r << c;

    // A 3 x 3 block of label 2 at rows 1..3, columns 1..3: only its centre is inner.
    std::vector<uint8_t> lab(30, 0);
    for (int r = 1; r <= 3; r++)
        for (int c = 1; c <= 3; c++) lab[r * 6 + c] = 2;
    f_LabMxSegrExcl0(lab.data(), sz, bw.data());
    for (int i = 0; i < 30; i++) EXPECT_EQ(bw[i], i == 2 * 6 + 2 ? 1 : 0) << i;
    f_LabMxSegrIncl0(lab.data(), sz, bw.data());
    // Label 0 counts too, but column 4, the only interior column beside the
    // block, borders it: still only the centre.
    for (int i = 0; i < 30; i++) EXPECT_EQ(bw[i], i == 2 * 6 + 2 ? 1 : 0) << i;
}

TEST(LabelMatrixFile, RoundTripAndBytes) {
    Quiet q;
    lmxReg L;
    Fill(&L);
    const std::string base = kt::TempPath("reg");
    std::string out = kt::CaptureStdout([&] { s_LabMxReg(L, base.c_str()); });
    char want[512];
    snprintf(want, sizeof want, "s_LabMxReg %-30s [   4    6] # labels 2 done.\n",
             (base + "Lmx").c_str());
    EXPECT_EQ(out, want);
    const std::vector<uint8_t> b = kt::ReadBytes(base + "Lmx");
    // The layout is rows, columns and nLab as int32, then 24 int32 labels, nLab bytes of Byt, nLab
    // int32 of Reg and a closing int32. That gives 12 + 96 + 2 + 8 + 4 = 122 bytes.
    ASSERT_EQ(b.size(), 12u + 24 * 4 + 2 + 2 * 4 + 4);
    EXPECT_EQ(kt::I32At(b, 0), 4);
    EXPECT_EQ(kt::I32At(b, 4), 6);
    EXPECT_EQ(kt::I32At(b, 8), 2);
    EXPECT_EQ(kt::I32At(b, 12), -1);
    EXPECT_EQ(kt::I32At(b, 12 + 8 * 4), 1);
    EXPECT_EQ(b[12 + 96 + 1], 250);
    EXPECT_EQ(kt::I32At(b, 12 + 96 + 2 + 4), 40);
    EXPECT_EQ(kt::I32At(b, b.size() - 4), -7373);

    lmxReg M;
    int sz[2] = {4, 6};
    m_LabMxReg(&M, sz);
    l_LabMxReg(&M, (base + "Lmx").c_str());
    EXPECT_EQ(M.nLab, 2);
    EXPECT_EQ(std::vector<int>(M.Lab, M.Lab + 24), std::vector<int>(L.Lab, L.Lab + 24));
    EXPECT_EQ(M.Byt[1], 250);
    EXPECT_EQ(M.Reg[1], 40);
    d_LabMxReg(M);
    d_LabMxReg(L);
}

TEST(LabelMatrixFile, Refusals) {
    Quiet q;
    Threadsafe();
    lmxReg L;
    Fill(&L);
    const std::string base = kt::TempPath("bad");
    EXPECT_STOP(s_LabMxReg(L, (std::string(260, 'a')).c_str()), 1, "s_LabMxReg: path longer than 254");
    L.nLab = 7;
    // nLab 7 exceeds nAll 6 and stops.
    EXPECT_STOP(s_LabMxReg(L, base.c_str()), 1, "s_LabMxReg: # labels 7 outside 0\\.\\.6");
    L.nLab = 2;
    EXPECT_STOP(s_LabMxReg(L, (base + "/no/such/dir/x").c_str()), 1, "file not openable");
    kt::CaptureStdout([&] { s_LabMxReg(L, base.c_str()); });
    const std::string path = base + "Lmx";
    const std::vector<uint8_t> good = kt::ReadBytes(path);

    lmxReg M;
    int other[2] = {6, 4};
    m_LabMxReg(&M, other);
    // Loading needs the same row and column counts, not only the same 24 pixels.
    EXPECT_STOP(l_LabMxReg(&M, path.c_str()), 1, "holds \\[4 6\\], the matrix is \\[6 4\\]");
    d_LabMxReg(M);
    int sz[2] = {4, 6};
    m_LabMxReg(&M, sz);
    std::vector<uint8_t> b = good;
    // A corrupted nLab, a changed trailer, and a file 6 bytes short each stop.
    kt::SetI32At(b, 8, 7);
    kt::WriteBytes(path, b);
    EXPECT_STOP(l_LabMxReg(&M, path.c_str()), 1, "");
    b = good;
    kt::SetI32At(b, b.size() - 4, 5);
    kt::WriteBytes(path, b);
    EXPECT_STOP(l_LabMxReg(&M, path.c_str()), 1, "");
    b = good;
    b.resize(b.size() - 6);
    kt::WriteBytes(path, b);
    EXPECT_STOP(l_LabMxReg(&M, path.c_str()), 1, "");
    d_LabMxReg(M);
    d_LabMxReg(L);
}
