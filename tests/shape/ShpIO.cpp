// Shape files: byte layout of the level record, round trips of records and
// sections (with an empty level), the saliency box list, the text export and
// the refusals of the readers and writers.
#include "D_SHAPE/Abst/Util/ShpIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "FileBytes.h"
#include "ShpFill.h"
#include "testutil/TestUtil.h"

using shptest::ExpectSameFiled;
using shptest::Fill;
using shptest::Quiet;
using shptest::OpenBytes;
using shptest::I32At;
using shptest::PutI32At;

namespace {

// Writes A through w_ShpAtt to a temporary file and returns the bytes written.
std::vector<uint8_t> WriteRec(const attShp& A, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_ShpAtt(f, A);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}


// Offsets inside a level record of n shapes.
size_t RackAt(int rack, int n) {  // 0 Scors, 1 Sfine, 2 Ras, 3 Ato, 4 GeoHol
    // Column counts of the five racks. The head is 5 bytes, an int32 count and a flag byte,
    // followed by 4n bytes of AreRel. Each rack then takes an 8-byte head and 4 * k * n bytes. For
    // n = 2, Scors is at 13 and Sfine at 13 + 8 + 88 = 109.
    const int k[5] = {11, 18, 16, 7, 4};
    size_t at = 5 + 4 * (size_t)n;
    for (int r = 0; r < rack; ++r) at += 8 + 4 * (size_t)k[r] * n;
    return at;
}
// Skips the GeoHol data (16n bytes) and three colour floats per shape (12n bytes). For n = 0 this
// gives 45, the position count.
size_t PosAt(int n) { return RackAt(4, n) + 8 + 16 * (size_t)n + 12 * (size_t)n; }
// Skips the position count, the V and H columns (8n bytes) and IxBon (4n bytes), landing on the
// 55555 middle mark. For n = 0 this gives 49.
size_t MidIdfAt(int n) { return PosAt(n) + 4 + 8 * (size_t)n + 4 * (size_t)n; }

}  // namespace

TEST(ShpFile, LevelRecordLayout) {
    Quiet q;
    attShp A;
    m_ShpAtt(&A, 3);
    Fill(&A, 2, 0.5f);
    std::vector<uint8_t> b = WriteRec(A, "shp2.bin");
    // The record is 65 fixed bytes plus 288 per shape: 5 + 40 + 4 + 4 + 8 + 4.
    ASSERT_EQ(b.size(), 65u + 288 * 2);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(b[4], 0);  // flag byte of the attribute head
    float area0;
    memcpy(&area0, &b[5], 4);
    // Fill puts base + 1000 * 0 + 0 = 0.5 into row 0 of AreRel, the first carried column.
    EXPECT_EQ(area0, 0.5f);
    EXPECT_EQ(I32At(b, RackAt(0, 2)), 11);
    EXPECT_EQ(I32At(b, RackAt(0, 2) + 4), 2);
    EXPECT_EQ(I32At(b, RackAt(1, 2)), 18);
    EXPECT_EQ(I32At(b, RackAt(2, 2)), 16);
    EXPECT_EQ(I32At(b, RackAt(3, 2)), 7);
    EXPECT_EQ(I32At(b, RackAt(4, 2)), 4);
    EXPECT_EQ(I32At(b, PosAt(2)), 2);
    // V and H are filed as whole columns of two floats each, so IxBon starts 16 bytes after the
    // count: 500 + 0 + (int)0.5.
    EXPECT_EQ(I32At(b, PosAt(2) + 4 + 16), 500);  // first boundary index
    EXPECT_EQ(I32At(b, MidIdfAt(2)), 55555);
    EXPECT_EQ(I32At(b, MidIdfAt(2) + 4), 2);  // the two-column Basic rack
    int16_t side;
    memcpy(&side, &b[MidIdfAt(2) + 4 + 8 + 16], 2);
    // After the mark and the Basic head (4 + 8) come 16 bytes of Basic data. Then comes side 0 of
    // shape 0: 10 * 0 + 0 - 1 = -1.
    EXPECT_EQ(side, -1);  // east side of shape 0
    EXPECT_EQ(I32At(b, b.size() - 4), 55555);
    d_ShpAtt(A);
}

TEST(ShpFile, EmptyLevelIs65Bytes) {
    Quiet q;
    attShp A;
    m_ShpAtt(&A, 2);
    // Zeroing the counts makes the empty level writable, unlike the unset record below.
    i_ShpAttZhl(&A);
    std::vector<uint8_t> b = WriteRec(A, "shp0.bin");
    ASSERT_EQ(b.size(), 65u);
    EXPECT_EQ(I32At(b, 0), 0);
    EXPECT_EQ(I32At(b, 5 + 8 + 4), 0);  // row length of Sfine
    // With n = 0, every rack keeps its 8-byte head and carries no data.
    EXPECT_EQ(I32At(b, 45), 0);         // position count
    EXPECT_EQ(I32At(b, 49), 55555);
    EXPECT_EQ(I32At(b, 53), 2);         // the two-column Basic rack
    EXPECT_EQ(I32At(b, 61), 55555);
    d_ShpAtt(A);
}

TEST(ShpFile, LevelRecordRoundTripKeepsWhatIsNotFiled) {
    Quiet q;
    attShp A, B;
    m_ShpAtt(&A, 3);
    m_ShpAtt(&B, 4);
    Fill(&A, 3, 2.0f);
    // A NaN must come back bit for bit.
    A.Ras.F[RAS_Elo][1] = NAN;
    // Only nShp decides the filed count; the reader then sets Pos.nPos from it.
    A.Pos.nPos = 0;  // the record's count is what goes to the file
    // These columns are not part of the record, so their preset values must survive r_ShpAtt.
    B.ArcDir.F[ADR_Dig][0] = 7;
    B.SidArc[1] = 8;
    B.Basic.F[BAS_AntA][2] = 9;
    B.NumFet.F[NUM_Prx][0] = 6;
    FILE* f = OpenBytes(WriteRec(A, "shp3.bin"), "shp3r.bin");
    r_ShpAtt(f, &B);
    fclose(f);
    EXPECT_EQ(B.nShp, 3);
    EXPECT_EQ(B.Pos.nPos, 3);
    A.Pos.nPos = 3;
    for (int i = 0; i < 3; ++i) ExpectSameFiled(A, i, B, i);
    EXPECT_TRUE(std::isnan(B.Ras.F[RAS_Elo][1]));
    EXPECT_EQ(B.ArcDir.F[ADR_Dig][0], 7.0f);
    EXPECT_EQ(B.SidArc[1], 8);
    EXPECT_EQ(B.Basic.F[BAS_AntA][2], 9.0f);
    EXPECT_EQ(B.NumFet.F[NUM_Prx][0], 6);
    d_ShpAtt(B);
    d_ShpAtt(A);
}

TEST(ShpFile, RecordRefusals) {
    Quiet q;
    attShp A, B;
    m_ShpAtt(&A, 30);
    m_ShpAtt(&B, 24);
    Fill(&A, 30, 0);
    std::vector<uint8_t> big = WriteRec(A, "shp30.bin");
    FILE* f = OpenBytes(big, "shp30r.bin");
    // A record of 30 shapes does not fit a level allocated for 24.
    EXPECT_STOP(r_ShpAtt(f, &B), 1, "r_ShpAtt: alloc 30>24");
    fclose(f);

    // The rows shrink to 2, while the allocation stays at 30.
    A.nShp = 2;
    A.Pos.nPos = 2;
    std::vector<uint8_t> b = WriteRec(A, "shp2x.bin");
    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        const char* msg;
    } cases[] = {
        {"negative count", 0, -1, "count -1 outside"},
        {"Scors columns", RackAt(0, 2), 10, "S->Scors\\.nFld==nFldL"},
        {"Sfine columns", RackAt(1, 2), 17, "S->Sfine\\.nFld==nFldL"},
        {"Sfine row length", RackAt(1, 2) + 4, 1, "nDscL==nDsc"},
        {"Ras columns", RackAt(2, 2), 15, "r_ShpAtt: Ras rack 15 x 2, expected 16 x 2"},
        {"Ato row length", RackAt(3, 2) + 4, 1, "r_ShpAtt: Ato rack 7 x 1, expected 7 x 2"},
        {"GeoHol columns", RackAt(4, 2), 3, "r_ShpAtt: GeoHol rack 3 x 2, expected 4 x 2"},
        {"position count", PosAt(2), 1, "r_ShpAtt: position count 1 differs from shape count 2"},
        {"middle mark", MidIdfAt(2), 55554, "r_ShpAtt: idf btw not correct"},
        {"Basic columns", MidIdfAt(2) + 4, 1, "r_ShpAtt: Basic rack 1 x 2, expected 2 x 2"},
        {"too many columns", RackAt(0, 2), 12, "S->Scors\\.nFld==nFldL"},
        {"Sfine too many columns", RackAt(1, 2), 19, "S->Sfine\\.nFld==nFldL"},
        {"Sfine row length above", RackAt(1, 2) + 4, 3, "nDscL==nDsc"},
        {"trailer mark", b.size() - 4, 5555, "r_ShpAtt: trailer idf not correct"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> x = b;
        // Each case patches one int32 of an otherwise valid two-shape record. Column counts that
        // are too low or too high hit the same check.
        PutI32At(&x, c.at, c.v);
        f = OpenBytes(x, "shpbad.bin");
        EXPECT_STOP(r_ShpAtt(f, &B), 1, c.msg) << c.name;
        fclose(f);
    }
    // Dropping the last byte cuts the trailer mark.
    std::vector<uint8_t> cut(b.begin(), b.end() - 1);
    f = OpenBytes(cut, "shpcut.bin");
    EXPECT_STOP(r_ShpAtt(f, &B), 1, "short read");
    fclose(f);
    d_ShpAtt(B);
    d_ShpAtt(A);
}

TEST(ShpFile, UnsetRecordWritesNothing) {
    attShp A;
    std::string p = kt::TempPath("shpunset.bin");
    EXPECT_STOP(
        {
            FILE* f = fopen_chk(p.c_str(), "wb", "test");
            w_ShpAtt(f, A);
            fclose_chk(f, "test");
        },
        1, "w_Pos: # of positions not set");
    // The unset count is found before any byte is written.
    EXPECT_EQ(kt::ReadBytes(p).size(), 0u);
}

class ShpSection : public ::testing::Test {
protected:
    Quiet q;
    spcSHP S;
    std::vector<uint8_t> bytes;
    void SetUp() override {
        // Three levels holding 2, 0 and 3 shapes, filled with bases 0, 100 and 200. ntShp is their
        // sum, 5.
        int cnt[3] = {2, 0, 3};
        for (int l = 0; l < 3; ++l) {
            m_ShpAtt(&S.AShp[l], 4);
            Fill(&S.AShp[l], cnt[l], 100.0f * l);
            S.Nshp[l] = cnt[l];
        }
        S.nLev = S.nAllLev = 3;
        S.ntShp = 5;
        std::string p = kt::TempPath("shpspc.bin");
        FILE* f = fopen_chk(p.c_str(), "wb", "test");
        w_ShpSpc(f, S);
        fclose_chk(f, "test");
        bytes = kt::ReadBytes(p);
    }
    void TearDown() override { d_SHPspc(S); }
};

TEST_F(ShpSection, Layout) {
    // A 16-byte head (level count and three counts), then the three level records: 641, 65 and 929
    // bytes.
    ASSERT_EQ(bytes.size(), 16u + (65 + 288 * 2) + 65 + (65 + 288 * 3));
    EXPECT_EQ(I32At(bytes, 0), 3);
    EXPECT_EQ(I32At(bytes, 4), 2);
    EXPECT_EQ(I32At(bytes, 8), 0);
    EXPECT_EQ(I32At(bytes, 12), 3);
    EXPECT_EQ(I32At(bytes, 16 + 641), 0);  // the empty level's record
}

TEST_F(ShpSection, RoundTripIntoAllocatedLevels) {
    dimImgSpc D;
    D.nLev = 4;
    // Four levels of 100 pixels each, more than the file uses.
    for (int l = 0; l < 4; ++l) D.nPix[l] = 100;
    spcSHP R;
    m_SHPspc(&R, D);
    FILE* f = OpenBytes(bytes, "shpspcr.bin");
    r_ShpSpc(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLev, 3);
    // nAllLev keeps the four allocated levels, while nLev takes the three read.
    EXPECT_EQ(R.nAllLev, 4);
    EXPECT_EQ(R.ntShp, 5);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(R.Nshp[l], S.Nshp[l]);
        ASSERT_EQ(R.AShp[l].nShp, S.AShp[l].nShp);
        for (int i = 0; i < S.AShp[l].nShp; ++i) ExpectSameFiled(S.AShp[l], i, R.AShp[l], i);
    }
    d_SHPspc(R);
}

TEST_F(ShpSection, AllocatingReader) {
    spcSHP R;
    FILE* f = OpenBytes(bytes, "shpspcrm.bin");
    rm_ShpSpc(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLev, 3);
    // rm_ShpSpc allocates each level to exactly its filed count, so the empty level gets nAll 0.
    EXPECT_EQ(R.nAllLev, 0);
    EXPECT_EQ(R.ntShp, 5);
    EXPECT_EQ(R.AShp[0].nAll, 2);
    EXPECT_EQ(R.AShp[1].nAll, 0);
    EXPECT_EQ(R.AShp[2].nAll, 3);
    ExpectSameFiled(S.AShp[2], 2, R.AShp[2], 2);
    // d_SHPspc is handed the three levels rm_ShpSpc allocated.
    R.nAllLev = 3;
    d_SHPspc(R);
}

TEST_F(ShpSection, HeadRefusals) {
    spcSHP R;
    for (int l = 0; l < 3; ++l) m_ShpAtt(&R.AShp[l], 4);
    R.nAllLev = 3;
    struct Case {
        size_t at;
        int32_t v;
        bool alloc;
        const char* msg;
    } cases[] = {
        {0, 11, false, "r_ShpSpc: nLevLoaded > NLEVS"},
        {0, 11, true, "rm_ShpSpc: nLevLoaded > NLEVS"},
        {0, 0, false, "r_ShpSpc: nLevLoaded 0 below 1"},
        {4, -1, true, "rm_ShpSpc: count -1 of level 0 below 0"},
        {4, 1, false, "r_ShpSpc: shp count not matching \\(level 0: head 1, record 2\\)"},
        {4, 3, true, "rm_ShpSpc: shp count not matching"},
        {4, 1, true, "r_ShpAtt: alloc 2>1"},
        {4, 900000000, true, "\\[rm_ShpSpc\\] count 900000000 outside 0..12000000"},
        {4, 1000, true, "\\[rm_ShpSpc\\] count 1000 needs more bytes than the file holds"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bytes;
        PutI32At(&b, c.at, c.v);
        FILE* f = OpenBytes(b, "shphead.bin");
        spcSHP M;
        if (c.alloc)
            EXPECT_STOP(rm_ShpSpc(f, &M), 1, c.msg);
        else
            EXPECT_STOP(r_ShpSpc(f, &R), 1, c.msg);
        fclose(f);
    }
    // The file holds three levels, but only two are allocated.
    R.nAllLev = 2;
    FILE* f = OpenBytes(bytes, "shplev.bin");
    EXPECT_STOP(r_ShpSpc(f, &R), 1, "r_ShpSpc: nLevLoaded 3 > allocated levels 2");
    fclose(f);
    R.nAllLev = 3;
    d_SHPspc(R);
}

TEST_F(ShpSection, WriterRefusals) {
    std::string p = kt::TempPath("shpw.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    spcSHP E;
    // A default section has no levels.
    EXPECT_STOP(w_ShpSpc(f, E), 1, "w_ShpSpc: nLev is not larger zero\\.");
    S.Nshp[1] = 4;
    EXPECT_STOP(w_ShpSpc(f, S), 1, "w_ShpSpc: Nshp\\[1\\] 4 differs from the level count 0");
    S.Nshp[1] = 0;
    // This level's count was never set, so the writer stops inside w_Pos.
    S.Nshp[2] = S.AShp[2].nShp = -1;  // a level never filled
    EXPECT_STOP(w_ShpSpc(f, S), 1, "w_Pos: # of positions not set");
    fclose(f);
    // All three refusals happen before the section head is written.
    EXPECT_EQ(kt::ReadBytes(p).size(), 0u);  // nothing of a refused section reaches the file
}

TEST(ShpBoxFile, RoundTripAndSize) {
    Quiet q;
    shpOUT O, R;
    m_ShpOUT(&O, 3);
    m_ShpOUT(&R, 3);
    for (int i = 0; i < 2; ++i) {
        O.B.Top[i] = 10 + i;
        O.B.Bot[i] = 20 + i;
        O.B.Lef[i] = 30 + i;
        O.B.Rit[i] = 40 + i;
        O.Asp.AreBon[i] = 100.0f + i;
        O.Asp.AreRel[i] = 0.5f + i;
        O.Asp.Ctr[i] = 7.0f + i;
        O.Asp.Cwd[i] = 3.0f + i;
        O.Asp.Bord[i] = 4;
        O.Asp.Lev[i] = (uint8_t)(2 + i);
        O.Asp.IxShp[i] = 5 + i;
        O.Asp.IxBon[i] = 9 + i;
    }
    O.n = O.B.nBox = 2;
    std::string p = kt::TempPath("shpout.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    wb_ShpOut(f, O);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // A 4-byte count, then per box 16 bytes of int32 corners, 20 bytes of float columns, one level
    // byte and two int32 indices.
    ASSERT_EQ(b.size(), 4u + 16 * 2 + 20 * 2 + 2 + 8 * 2);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(b[4 + 32 + 40], 2);  // level column follows the five value columns
    f = fopen_chk(p.c_str(), "rb", "test");
    rb_ShpOut(f, &R);
    fclose(f);
    EXPECT_EQ(R.n, 2);
    EXPECT_EQ(R.B.Rit[1], 41);
    EXPECT_EQ(R.Asp.AreRel[1], 1.5f);
    EXPECT_EQ(R.Asp.Cwd[0], 3.0f);
    EXPECT_EQ(R.Asp.Lev[1], 3);
    EXPECT_EQ(R.Asp.IxShp[1], 6);
    EXPECT_EQ(R.Asp.IxBon[0], 9);
    EXPECT_EQ(R.Asp.Bord[0], 0);  // not filed

    shpOUT Small;
    m_ShpOUT(&Small, 1);
    f = fopen_chk(p.c_str(), "rb", "test");
    EXPECT_STOP(rb_ShpOut(f, &Small), 1, "count 2 outside 0..1");
    fclose(f);
    O.n = 3;
    f = fopen_chk(p.c_str(), "wb", "test");
    // n must equal nBox. The third number in the message is the allocated column count.
    EXPECT_STOP(wb_ShpOut(f, O), 1, "wb_ShpOut: count 3 \\(boxes 2, columns 3\\) not consistent");
    fclose(f);
    d_ShpOUT(Small);
    d_ShpOUT(R);
    d_ShpOUT(O);
}

TEST(ShpText, OneLinePerShape) {
    Quiet q;
    attShp A[2];
    m_ShpAtt(&A[0], 1);
    m_ShpAtt(&A[1], 1);
    // Zeroing makes the level valid; nShp is then raised to one shape.
    i_ShpAttZhl(&A[0]);
    A[0].nShp = 1;
    for (int i = 0; i < SOR_N; ++i) A[0].Scors.F[i][0] = 1;
    for (int i = 0; i < SFN_N; ++i) A[0].Sfine.F[i][0] = 2;
    for (int i = 0; i < RAS_N; ++i) A[0].Ras.F[i][0] = 3;
    for (int i = 0; i < GHL_N; ++i) A[0].GeoHol.F[i][0] = 4;
    for (int i = 0; i < ATO_N; ++i) A[0].Ato.F[i][0] = 9;  // not exported
    A[0].Pos.V[0] = 0.25f;
    A[0].Pos.H[0] = 0.75f;
    A[0].RGB.R[0] = 0.1f;
    A[0].RGB.G[0] = 0.2f;
    A[0].RGB.B[0] = 0.3f;
    // A level with no shapes adds no line to the export.
    i_ShpAttZhl(&A[1]);
    std::string p = kt::TempPath("shp.txt");
    FILE* f = fopen_chk(p.c_str(), "w", "test");
    wt_ShpVecSpc(f, A, 2);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    std::string want;
    for (int i = 0; i < SOR_N; ++i) want += "1.000000 ";
    for (int i = 0; i < SFN_N; ++i) want += "2.000000 ";
    for (int i = 0; i < RAS_N; ++i) want += "3.000000 ";
    for (int i = 0; i < GHL_N; ++i) want += "4.000000 ";
    // Each line lists Scors, Sfine, Ras and GeoHol, then V, H and the three colour values, each
    // printed with six decimals.
    want += "0.250000 0.750000 0.100000 0.200000 0.300000\n";
    EXPECT_EQ(std::string(b.begin(), b.end()), want);
    d_ShpAtt(A[1]);
    d_ShpAtt(A[0]);
}
