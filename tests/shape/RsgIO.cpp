// Radial-signature files: byte layout of the level record and its variant,
// section round trips, the one-level file, text export and the refusals.
#include "D_SHAPE/RadSig/Util/RsgIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "FileBytes.h"
#include "testutil/TestUtil.h"

using shptest::Quiet;
using shptest::OpenBytes;
using shptest::I32At;
using shptest::PutI32At;

namespace {

// The columns the level record carries, in file order (ori last of the floats).
std::vector<float*> FileCols(const attRsg& A) {
    // File order of the float columns: 12 per-row columns, the position block's V and H, then
    // colour. The record is the row count, the 12 columns, the position count, V and H, R G B,
    // IxBon, and a two-byte closing number. For 2 rows that is 4 + 96 + 4 + 16 + 24 + 8 + 2 = 154
    // bytes.
    return {A.rds, A.cir, A.elo, A.aRad, A.gap1, A.gap2, A.gap3, A.gap4, A.gap5,
            A.pkVl, A.dent, A.ori, A.Pos.V, A.Pos.H, A.RGB.R, A.RGB.G, A.RGB.B};
}

// Column c, row i gets base + 10c + i, so every cell differs from the others. For example, base
// 0.25 puts 0.25 in rds[0] and 10.25 in cir[0]. The IxBon values 100 + i are easy to find in the
// raw bytes.
void Fill(attRsg* A, int n, float base) {
    std::vector<float*> cols = FileCols(*A);
    for (size_t c = 0; c < cols.size(); ++c)
        for (int i = 0; i < n; ++i) cols[c][i] = base + 10.0f * c + i;
    for (int i = 0; i < n; ++i) A->IxBon[i] = 100 + i;
    A->nRsg = n;
    A->Pos.nPos = n;
}

// Compares bits rather than values, so a NaN written and read back counts as equal, which == would
// reject.
bool SameBits(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

// With rgb false the last three columns (R, G, B) are skipped, because the shape-only variant does
// not carry them.
void ExpectSameRows(const attRsg& A, const attRsg& B, int n, bool rgb = true) {
    std::vector<float*> ca = FileCols(A), cb = FileCols(B);
    size_t nc = rgb ? ca.size() : ca.size() - 3;
    for (size_t c = 0; c < nc; ++c)
        for (int i = 0; i < n; ++i) EXPECT_TRUE(SameBits(ca[c][i], cb[c][i])) << c << "," << i;
    for (int i = 0; i < n; ++i) EXPECT_EQ(A.IxBon[i], B.IxBon[i]);
}

// Writes one level record to a temporary file with the full writer or the colour-less one, and
// returns the file's bytes.
std::vector<uint8_t> WriteRec(const attRsg& A, bool rgb, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    if (rgb)
        w_RsgAtt(f, A);
    else
        w_RsgAttShp(f, A);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}


}  // namespace

TEST(RsgFile, LevelRecordLayoutAndRoundTrip) {
    Quiet q;
    attRsg A, B;
    // B has room for 5 rows and A for 3, so a 2-row record fits either way.
    m_RsgAtt(&A, 3);
    m_RsgAtt(&B, 5);
    Fill(&A, 2, 0.25f);
    // A NaN in ori checks that the round trip copies bits and does not filter values.
    A.ori[1] = NAN;
    std::vector<uint8_t> b = WriteRec(A, true, "rsg2.bin");
    // 72 bytes per row: 17 floats and one IxBon int32, plus 10 bytes of fixed fields (two counts
    // and the closing number).
    ASSERT_EQ(b.size(), 10u + 72 * 2);
    EXPECT_EQ(I32At(b, 0), 2);
    float rds0;
    memcpy(&rds0, &b[4], 4);  // no flag byte after the count
    EXPECT_EQ(rds0, 0.25f);
    // 4 + 12 * 8 skips the count and 12 columns of 2 floats.
    EXPECT_EQ(I32At(b, 4 + 12 * 8), 2);          // position count
    EXPECT_EQ(I32At(b, 4 + 96 + 20 + 24), 100);  // IxBon[0] after positions and colour
    EXPECT_EQ(b[152], 0xAE);                     // 2222, low byte first
    EXPECT_EQ(b[153], 0x08);

    FILE* f = OpenBytes(b, "rsg2r.bin");
    r_RsgAtt(f, &B);
    fclose(f);
    EXPECT_EQ(B.nRsg, 2);
    EXPECT_EQ(B.Pos.nPos, 2);
    ExpectSameRows(A, B, 2);
    EXPECT_TRUE(std::isnan(B.ori[1]));
    d_RsgAtt(B);
    d_RsgAtt(A);
}

TEST(RsgFile, EmptyLevelIsTenBytes) {
    Quiet q;
    attRsg A;
    m_RsgAtt(&A, 1);
    // With the counts zeroed, the record written below holds a row count of 0.
    i_RsgXtrZhl(&A);
    A.Pos.nPos = 0;
    std::vector<uint8_t> b = WriteRec(A, true, "rsg0.bin");
    // Row count 0, position count 0, then 2222 as two bytes with the low byte first.
    std::vector<uint8_t> want = {0, 0, 0, 0, 0, 0, 0, 0, 0xAE, 0x08};
    EXPECT_EQ(b, want);
    d_RsgAtt(A);
}

TEST(RsgFile, PositionBlockCarriesTheRecordCount) {
    Quiet q;
    attRsg A;
    m_RsgAtt(&A, 3);
    Fill(&A, 3, 1);
    // Offset 4 + 12 * 12 = 148 is past the count and 12 columns of 3 floats. The writer puts the
    // row count 3 there, not nPos.
    A.Pos.nPos = 1;  // a stale position count does not make an unreadable record
    std::vector<uint8_t> b = WriteRec(A, true, "rsgpos.bin");
    EXPECT_EQ(I32At(b, 4 + 12 * 12), 3);
    d_RsgAtt(A);
}

TEST(RsgFile, VariantWithoutColour) {
    Quiet q;
    attRsg A, B;
    m_RsgAtt(&A, 2);
    m_RsgAtt(&B, 2);
    Fill(&A, 2, 3);
    std::vector<uint8_t> b = WriteRec(A, false, "rsgshp.bin");
    // 60 bytes per row without colour: 14 floats and IxBon.
    ASSERT_EQ(b.size(), 10u + 60 * 2);
    EXPECT_EQ(b[b.size() - 2], 0xAF);  // 2223
    EXPECT_EQ(b[b.size() - 1], 0x08);
    FILE* f = OpenBytes(b, "rsgshpr.bin");
    r_RsgAttShp(f, &B);
    fclose(f);
    ExpectSameRows(A, B, 2, false);

    f = OpenBytes(b, "rsgshpx.bin");
    EXPECT_STOP(r_RsgAtt(f, &B), 1, "short read");  // the colour block is missing
    fclose(f);
    std::vector<uint8_t> full = WriteRec(A, true, "rsgfull.bin");
    f = OpenBytes(full, "rsgfullx.bin");
    // A full record read as the variant does not end in 2223 where that reader expects the closing
    // number.
    EXPECT_STOP(r_RsgAttShp(f, &B), 1, "idf==2223");
    fclose(f);
    d_RsgAtt(B);
    d_RsgAtt(A);
}

// With zero rows both writers emit the same 8 bytes, so only the closing number tells the variants
// apart.
TEST(RsgFile, ClosingNumberOfTheVariantIsRefused) {
    Quiet q;
    attRsg A, B;
    m_RsgAtt(&A, 1);
    m_RsgAtt(&B, 1);
    i_RsgXtrZhl(&A);
    std::vector<uint8_t> b = WriteRec(A, false, "rsg2223.bin");  // empty: same bytes up to the idf
    FILE* f = OpenBytes(b, "rsg2223r.bin");
    EXPECT_STOP(r_RsgAtt(f, &B), 1, "idf==2222");
    fclose(f);
    b = WriteRec(A, true, "rsg2222.bin");
    f = OpenBytes(b, "rsg2222r.bin");
    EXPECT_STOP(r_RsgAttShp(f, &B), 1, "idf==2223");
    fclose(f);
    d_RsgAtt(B);
    d_RsgAtt(A);
}

// B holds only 2 rows, so a 3-row record is refused before any data is read.
TEST(RsgFile, ReaderRefusals) {
    Quiet q;
    attRsg A, B;
    m_RsgAtt(&A, 3);
    m_RsgAtt(&B, 2);
    Fill(&A, 3, 0);
    std::vector<uint8_t> b = WriteRec(A, true, "rsg3.bin");
    FILE* f = OpenBytes(b, "rsgcap.bin");
    EXPECT_STOP(r_RsgAtt(f, &B), 1, "r_RsgAtt: alloc 3>2");
    fclose(f);

    std::vector<uint8_t> neg = b;
    PutI32At(&neg, 0, -1);
    f = OpenBytes(neg, "rsgneg.bin");
    EXPECT_STOP(r_RsgAtt(f, &B), 1, "r_RsgAtt: count -1 below 0");
    fclose(f);

    // C holds 3 rows, so the capacity check passes and the checks after it are reached.
    attRsg C;
    m_RsgAtt(&C, 3);
    std::vector<uint8_t> pos = b;
    PutI32At(&pos, 4 + 12 * 12, 2);  // position count 2 in a record of 3
    f = OpenBytes(pos, "rsgposx.bin");
    EXPECT_STOP(r_RsgAtt(f, &C), 1, "S->Pos.nPos==nRsg");
    fclose(f);

    // Cutting three bytes removes the closing number and part of the last IxBon.
    std::vector<uint8_t> cut(b.begin(), b.end() - 3);
    f = OpenBytes(cut, "rsgcut.bin");
    EXPECT_STOP(r_RsgAtt(f, &C), 1, "short read");
    fclose(f);

    std::vector<uint8_t> idf = b;
    // The low byte becomes 0xAD, which makes the closing number 2221.
    idf[idf.size() - 2] = 0xAD;
    f = OpenBytes(idf, "rsgidf.bin");
    EXPECT_STOP(r_RsgAtt(f, &C), 1, "idf==2222");
    fclose(f);
    d_RsgAtt(C);
    d_RsgAtt(B);
    d_RsgAtt(A);
}

// Default-constructed record: both writers stop on its count before writing any row.
TEST(RsgFile, WriterRefusesAnUnsetCount) {
    attRsg A;
    EXPECT_STOP(WriteRec(A, true, "rsgunset.bin"), 1, "w_RsgAtt: nRsg<=0");
    EXPECT_STOP(WriteRec(A, false, "rsgunset2.bin"), 1, "w_RsgAttShp: nRsg<=0");
}

// Five levels with capacities 3,1,1,1,1 and counts 3,0,1,0,0; ntRsg is their sum of 4. Level l's
// values start at 1000 * l so levels differ. SetUp writes the section once into bytes.
class RsgSection : public ::testing::Test {
protected:
    Quiet q;
    spcRSG S;
    std::vector<uint8_t> bytes;
    void SetUp() override {
        int n[5] = {3, 1, 1, 1, 1};
        m_RSGnsp(&S, n, 5);
        int cnt[5] = {3, 0, 1, 0, 0};
        for (int l = 0; l < 5; ++l) {
            Fill(&S.ARsg[l], cnt[l], 1000.0f * l);
            S.Nrsg[l] = cnt[l];
        }
        S.ntRsg = 4;
        std::string p = kt::TempPath("rsgspc.bin");
        FILE* f = fopen_chk(p.c_str(), "wb", "test");
        w_RsgSpc(f, S);
        fclose_chk(f, "test");
        bytes = kt::ReadBytes(p);
    }
    void TearDown() override { d_RSGpyr(S); }
};

TEST_F(RsgSection, LayoutOfFiveLevels) {
    // The header is the level count plus five per-level counts (24 bytes). The level records are
    // 10 + 72 * n bytes each: 226 for 3 rows, 82 for 1, 10 for empty.
    ASSERT_EQ(bytes.size(), 24u + 226 + 10 + 82 + 10 + 10);
    EXPECT_EQ(I32At(bytes, 0), 5);
    // Offset 4 is level 0's count and offset 12 is level 2's.
    EXPECT_EQ(I32At(bytes, 4), 3);
    EXPECT_EQ(I32At(bytes, 12), 1);
    EXPECT_EQ(I32At(bytes, 24), 3);        // first level record opens with its count
    EXPECT_EQ(I32At(bytes, 24 + 226), 0);  // second level: empty
}

// R has 6 levels of 4 rows each. Reading sets nLev to the 5 levels stored and leaves nAllLev at 6.
TEST_F(RsgSection, ReadIntoAllocatedSpace) {
    spcRSG R;
    int n[6] = {4, 4, 4, 4, 4, 4};
    m_RSGnsp(&R, n, 6);
    FILE* f = OpenBytes(bytes, "rsgspcr.bin");
    r_RsgSpc(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLev, 5);
    EXPECT_EQ(R.nAllLev, 6);
    EXPECT_EQ(R.ntRsg, 4);
    for (int l = 0; l < 5; ++l) {
        EXPECT_EQ(R.Nrsg[l], S.Nrsg[l]);
        EXPECT_EQ(R.ARsg[l].nRsg, S.ARsg[l].nRsg);
        ExpectSameRows(S.ARsg[l], R.ARsg[l], S.ARsg[l].nRsg);
    }
    d_RSGpyr(R);
}

// rm_RsgSpc allocates each level to exactly its stored count, so the empty level gets capacity 0.
TEST_F(RsgSection, AllocatingReaderSizesLevelsByTheirCounts) {
    spcRSG R;
    FILE* f = OpenBytes(bytes, "rsgspcrm.bin");
    rm_RsgSpc(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLev, 5);
    EXPECT_EQ(R.nAllLev, 0);  // left to the owner
    EXPECT_EQ(R.ntRsg, 4);
    EXPECT_EQ(R.ARsg[0].nAll, 3);
    EXPECT_EQ(R.ARsg[1].nAll, 0);
    ExpectSameRows(S.ARsg[2], R.ARsg[2], 1);
    d_RsgSpcL(R.ARsg, 5);
}

TEST_F(RsgSection, HeadRefusals) {
    spcRSG R;
    int n[5] = {4, 4, 4, 4, 4};
    m_RSGnsp(&R, n, 5);
    struct Case {
        int at;
        int32_t v;
        bool alloc;
        const char* msg;
    } cases[] = {
        {0, 11, false, "r_RsgSpc: nLevLoaded > NLEVS!"},
        {0, 11, true, "rm_RsgSpc: nLevLoaded > NLEVS!"},
        {0, 0, false, "r_RsgSpc: nLevLoaded 0 below 1"},
        {0, -3, true, "rm_RsgSpc: nLevLoaded -3 below 1"},
        {4, -2, false, "r_RsgSpc: count -2 of level 0 below 0"},
        {4, 2, false, "r_RsgSpc: rsg count not matching\\."},
        {4, 4, true, "rm_RsgSpc: rsg count not matching\\."},
        {4, 1000000000, true, "\\[rm_RsgSpc\\] count 1000000000 outside 0..12000000"},
        {4, 1000, true, "\\[rm_RsgSpc\\] count 1000 needs more bytes than the file holds"},
    };
    // Each case patches one int32: offset 0 is the level count and offset 4 is level 0's count in
    // the header. The header count must match the count that opens level 0's record (3). The
    // allocating reader also bounds the count and checks it against the file's size.
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bytes;
        PutI32At(&b, (size_t)c.at, c.v);
        FILE* f = OpenBytes(b, "rsghead.bin");
        // M is fresh for every case, so each allocating read starts from an unallocated space.
        spcRSG M;
        if (c.alloc)
            EXPECT_STOP(rm_RsgSpc(f, &M), 1, c.msg);
        else
            EXPECT_STOP(r_RsgSpc(f, &R), 1, c.msg);
        fclose(f);
    }
    R.nAllLev = 4;  // fewer levels allocated than the section holds
    FILE* f = OpenBytes(bytes, "rsglev.bin");
    EXPECT_STOP(r_RsgSpc(f, &R), 1, "r_RsgSpc: nLevLoaded 5 > allocated levels 4");
    fclose(f);
    // Restores the level count allocated at setup so d_RSGpyr frees all five levels.
    R.nAllLev = 5;
    d_RSGpyr(R);
}

TEST_F(RsgSection, WriterRefusals) {
    std::string p = kt::TempPath("rsgw.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    spcRSG E;
    // E was never allocated, so its level count is rejected first.
    EXPECT_STOP(w_RsgSpc(f, E), 1, "w_RsgSpc: nLev is not larger zero\\.");
    S.Nrsg[2] = 5;
    // The header count of level 2 must equal that level's own nRsg.
    EXPECT_STOP(w_RsgSpc(f, S), 1, "w_RsgSpc: Nrsg\\[2\\] 5 differs from the level count 1");
    S.Nrsg[2] = 1;
    S.Nrsg[4] = S.ARsg[4].nRsg = -1;  // a level never filled
    EXPECT_STOP(w_RsgSpc(f, S), 1, "w_RsgAtt: nRsg<=0");
    fclose(f);
    EXPECT_EQ(kt::ReadBytes(p).size(), 0u);  // nothing of a refused section reaches the file
}

TEST(RsgFile, OneLevelFile) {
    Quiet q;
    attRsg A;
    m_RsgAtt(&A, 2);
    Fill(&A, 2, 5);
    std::string p = kt::TempPath("rsg1lev.bin");
    // The report pads the path to 30 columns and ends with the row count.
    std::string out = kt::CaptureStdout([&] { s_RsgDesc1Lev(A, p.c_str()); });
    char want[512];
    snprintf(want, sizeof want, "s_RsgDesc1Lev  %-30s    2 done.\n", p.c_str());
    EXPECT_EQ(out, want);
    // The one-level file is exactly one full level record.
    EXPECT_EQ(kt::ReadBytes(p), WriteRec(A, true, "rsg1levw.bin"));

    EXPECT_STOP(s_RsgDesc1Lev(A, "/nonexistent-dir/x.bin"), 1, "file not openable");
    std::vector<uint8_t> before = kt::ReadBytes(p);
    attRsg U;  // never filled: refused before the existing file is touched
    EXPECT_STOP(s_RsgDesc1Lev(U, p.c_str()), 1, "w_RsgAtt: nRsg<=0");
    EXPECT_EQ(kt::ReadBytes(p), before);
    std::string longName(300, 'a');
    // Names of 300 characters exceed the 254-character limit and are refused.
    EXPECT_STOP(s_RsgDesc1Lev(A, longName.c_str()), 1, "longer than 254");
    d_RsgAtt(A);
}

// One text line per non-empty level, in file column order with eloAdj after elo. ori and IxBon are
// left out, and each value is printed with six decimals, so Fill's 0, 10, 20... appear as
// 0.000000, 10.000000, 20.000000.
TEST(RsgFile, TextExport) {
    Quiet q;
    attRsg A[2];
    m_RsgAtt(&A[0], 1);
    m_RsgAtt(&A[1], 2);
    Fill(&A[0], 1, 0);
    A[1].nRsg = 0;  // an empty level adds no line
    A[0].eloAdj[0] = 0.5f;
    A[0].ori[0] = NAN;  // not exported
    std::string p = kt::TempPath("rsg.txt");
    FILE* f = fopen_chk(p.c_str(), "w", "test");
    wt_RsgVecSpc(f, A, 2);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    std::string txt(b.begin(), b.end());
    EXPECT_EQ(txt,
              "0.000000 10.000000 20.000000 0.500000 30.000000 40.000000 50.000000 60.000000 "
              "70.000000 80.000000 90.000000 100.000000 120.000000 130.000000 140.000000 "
              "150.000000 160.000000\n");
    d_RsgAtt(A[1]);
    d_RsgAtt(A[0]);
}
