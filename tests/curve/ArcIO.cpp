// Arc record files: byte layout, round trips of the record, its shape variant
// and the level list, refusals of damaged files, text vectors, named files.
#include "B_CURVE/Arc/Util/ArcIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

namespace {

using cvpt::I16At;
using cvpt::I32At;

class ArcIO : public cvpt::Quiet {};

using cvpt::ReadWith;
using cvpt::WriteWith;

// Byte offsets in a record of n arcs.
size_t OffPos(int n) { return 13 + 52 * (size_t)n; }  // position count
// For 3 arcs: the 13-byte header and 52 bytes per arc reach the position count (169); the count, 8
// and 17 bytes per arc reach the key-point count (248). With 12 key-point bytes per arc and a
// 2-byte closing number, that gives 23 + 89 x 3 = 290.
size_t OffPts(int n) { return OffPos(n) + 4 + 8 * (size_t)n + 17 * (size_t)n; }  // key-point count

TEST_F(ArcIO, RecordLayout) {
    attArc A;
    m_ArcAtt(&A, 4);
    cvpt::FillArc(&A, 3, 1.0f);
    std::string p = WriteWith("arc3", [&](FILE* f) { w_ArcAtt(f, A); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // 23 fixed bytes (13 header, two counts, closing number) plus 89 per arc.
    ASSERT_EQ(b.size(), 23u + 89u * 3u);
    EXPECT_EQ(I32At(b, 0), 3);        // head count
    EXPECT_EQ(b[4], 0);               // head byte
    // Six rack columns of n rows.
    EXPECT_EQ(I32At(b, 5), 6);        // rack columns
    EXPECT_EQ(I32At(b, 9), 3);        // rack rows
    float krv0;
    memcpy(&krv0, &b[13], 4);
    EXPECT_EQ(krv0, A.Geo.Krv[0]);
    float smo0;                       // Smo follows the six columns
    // Columns are stored one after another, each n floats long: 6 x 3 x 4 = 72 bytes.
    memcpy(&smo0, &b[13 + 72], 4);
    EXPECT_EQ(smo0, A.Smo.Val[0]);
    EXPECT_EQ(I32At(b, OffPos(3)), 3);
    EXPECT_EQ(I32At(b, OffPos(3) + 4 + 24), 1000);  // first origin column starts after positions
    EXPECT_EQ(I32At(b, OffPts(3)), 3);
    EXPECT_EQ(I16At(b, OffPts(3) + 4), 100);        // first key point, row
    // The record ends with the 2-byte closing number 3333.
    EXPECT_EQ(I16At(b, b.size() - 2), 3333);
    d_ArcAtt(A);
}

TEST_F(ArcIO, RecordRoundTrip) {
    attArc A, B;
    m_ArcAtt(&A, 5);
    m_ArcAtt(&B, 5);
    cvpt::FillArc(&A, 5, 2.0f);
    std::string p = WriteWith("arc5", [&](FILE* f) { w_ArcAtt(f, A); });
    ReadWith(p, [&](FILE* f) { r_ArcAtt(f, &B); });
    EXPECT_EQ(B.ntArc, 5);
    EXPECT_EQ(B.Pos.nPos, 5);
    EXPECT_EQ(B.Pts.nPts, 5);
    for (int i = 0; i < 5; ++i) cvpt::ExpectArcRowFiled(A, i, B, i);
    EXPECT_EQ(B.Len[0], 0.0f);  // not filed
    EXPECT_EQ(B.Mid[0], 0);
    d_ArcAtt(B);
    d_ArcAtt(A);
}

TEST_F(ArcIO, EmptyRecordIs23Bytes) {
    attArc A, B;
    m_ArcAtt(&A, 2);
    m_ArcAtt(&B, 0);
    // Counts are set to 0 while capacity stays 2.
    A.ntArc = 0;
    A.Pos.nPos = 0;
    std::string p = WriteWith("arc0", [&](FILE* f) { w_ArcAtt(f, A); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 23u);
    // Even when empty, the rack header keeps its 6 columns, with 0 rows.
    EXPECT_EQ(I32At(b, 5), 6);
    EXPECT_EQ(I32At(b, 9), 0);
    ReadWith(p, [&](FILE* f) { r_ArcAtt(f, &B); });
    EXPECT_EQ(B.ntArc, 0);
    EXPECT_EQ(B.Pos.nPos, 0);
    EXPECT_EQ(B.Pts.nPts, 0);
    d_ArcAtt(B);
    d_ArcAtt(A);
}

// The key-point count on file is the row count, whatever nPts holds.
TEST_F(ArcIO, KeyPointCountIsRowCount) {
    attArc A;
    m_ArcAtt(&A, 3);
    cvpt::FillArc(&A, 3, 0.0f);
    // If the writer used nPts, -1 would change the count on file.
    A.Pts.nPts = -1;
    std::string p = WriteWith("arcpts", [&](FILE* f) { w_ArcAtt(f, A); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 23u + 89u * 3u);
    EXPECT_EQ(I32At(b, OffPts(3)), 3);
    d_ArcAtt(A);
}

TEST_F(ArcIO, ShapeVariant) {
    attArc A, B;
    m_ArcAtt(&A, 4);
    m_ArcAtt(&B, 4);
    cvpt::FillArc(&A, 4, 3.0f);
    std::string p = WriteWith("arcshp", [&](FILE* f) { w_ArcAttShp(f, A); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The shape variant takes 60 bytes per arc instead of 89 and closes with 3334.
    ASSERT_EQ(b.size(), 23u + 60u * 4u);
    EXPECT_EQ(I16At(b, b.size() - 2), 3334);
    ReadWith(p, [&](FILE* f) { r_ArcAttShp(f, &B); });
    EXPECT_EQ(B.ntArc, 4);
    for (int i = 0; i < 4; ++i) cvpt::ExpectArcRowFiled(A, i, B, i, false);
    // Colours and origin are not in the variant; the checks expect B's to read 0.
    EXPECT_EQ(B.RGB.R[0], 0.0f);
    EXPECT_EQ(B.Org.IxBon[0], 0);
    // The plain reader refuses the variant by its closing number.
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_ArcAtt(f, &B); }), 1, "");
    d_ArcAtt(B);
    d_ArcAtt(A);
}

TEST_F(ArcIO, LevelListRoundTrip) {
    attArc A[NLEVS], B[NLEVS];
    for (int l = 0; l < 9; ++l) {
        m_ArcAtt(&A[l], 4);
        m_ArcAtt(&B[l], 4);
        // Levels get 0, 1, 2, 3, 0, 1, 2, 3, 0 arcs, 12 in all, matching the 89 x 12 below.
        cvpt::FillArc(&A[l], l % 4, 10.0f * (float)l);
    }
    std::string p = WriteWith("arclist9", [&](FILE* f) { w_ArcSpc(f, A, 9); });
    // A 4-byte level count, then one record per level.
    EXPECT_EQ(kt::ReadBytes(p).size(), 4u + 9u * 23u + 89u * 12u);
    int nLev = -1;
    ReadWith(p, [&](FILE* f) { nLev = r_ArcSpc(f, B); });
    EXPECT_EQ(nLev, 9);
    for (int l = 0; l < 9; ++l) {
        ASSERT_EQ(B[l].ntArc, l % 4);
        for (int i = 0; i < B[l].ntArc; ++i) cvpt::ExpectArcRowFiled(A[l], i, B[l], i);
    }
    for (int l = 0; l < 9; ++l) {
        d_ArcAtt(B[l]);
        d_ArcAtt(A[l]);
    }
}

TEST_F(ArcIO, LevelListOfNoLevels) {
    attArc A[NLEVS];
    std::string p = WriteWith("arclist0", [&](FILE* f) { w_ArcSpc(f, A, 0); });
    // With no levels, only the level count is written.
    EXPECT_EQ(kt::ReadBytes(p).size(), 4u);
    int nLev = -1;
    ReadWith(p, [&](FILE* f) { nLev = r_ArcSpc(f, A); });
    EXPECT_EQ(nLev, 0);
}

TEST_F(ArcIO, LevelListCountsPrinted) {
    attArc A[NLEVS];
    for (int l = 0; l < 2; ++l) {
        m_ArcAtt(&A[l], 3);
        cvpt::FillArc(&A[l], l + 1, 0.0f);
    }
    // bDISPsave prints each level's arc count on write and bDISPload prints nLevArc and the counts
    // on read; both go back to 0 afterwards.
    bDISPsave = 2;
    std::string p;
    std::string out = kt::CaptureStdout([&] { p = WriteWith("arclist2", [&](FILE* f) { w_ArcSpc(f, A, 2); }); });
    EXPECT_EQ(out, "    1     2 \n");
    bDISPsave = 0;
    bDISPload = 2;
    out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { r_ArcSpc(f, A); }); });
    EXPECT_EQ(out, "nLevArc 2    1     2 \n");
    bDISPload = 0;
    d_ArcAtt(A[1]);
    d_ArcAtt(A[0]);
}

// Ten levels, as the level architecture builds them for the largest images,
// are written and read back.
TEST_F(ArcIO, LevelListOfTenLevelsRoundTrip) {
    attArc A[NLEVS], B[NLEVS];
    for (int l = 0; l < NLEVS; ++l) {
        m_ArcAtt(&A[l], 2);
        m_ArcAtt(&B[l], 2);
        cvpt::FillArc(&A[l], l % 3, 5.0f * (float)l);
    }
    std::string p = WriteWith("arclist10", [&](FILE* f) { w_ArcSpc(f, A, NLEVS); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Levels hold 0, 1, 2, 0, 1, 2, 0, 1, 2, 0 arcs: 9 arcs in all.
    ASSERT_EQ(b.size(), 4u + 10u * 23u + 89u * 9u);
    EXPECT_EQ(I32At(b, 0), 10);
    EXPECT_EQ(I16At(b, b.size() - 2), 3333);
    int nLev = -1;
    ReadWith(p, [&](FILE* f) { nLev = r_ArcSpc(f, B); });
    EXPECT_EQ(nLev, 10);
    for (int l = 0; l < NLEVS; ++l) {
        ASSERT_EQ(B[l].ntArc, l % 3);
        for (int i = 0; i < B[l].ntArc; ++i) cvpt::ExpectArcRowFiled(A[l], i, B[l], i);
    }
    for (int l = 0; l < NLEVS; ++l) {
        d_ArcAtt(B[l]);
        d_ArcAtt(A[l]);
    }
}

// More than the ten level slots, and a negative level count, are refused.
TEST_F(ArcIO, LevelListRefusesLevelCounts) {
    attArc A[NLEVS];
    std::vector<uint8_t> b;
    // Only the level count is written, since the reader refuses it before any record: 10 is
    // accepted above, 11 is not.
    kt::PutI32(b, 11);
    std::string p = kt::TempPath("arclist10");
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_ArcSpc(f, A); }), 1,
                "r_ArcSpc: nLevLoaded > NLEVS-1!");
    b.clear();
    kt::PutI32(b, -1);
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_ArcSpc(f, A); }), 1, "level count -1 below 0");
}

// Damaged copies of a 3-arc record, each read into a record of capacity 3.
TEST_F(ArcIO, RefusesDamagedRecords) {
    attArc A;
    m_ArcAtt(&A, 3);
    cvpt::FillArc(&A, 3, 1.0f);
    std::string p = WriteWith("arcgood", [&](FILE* f) { w_ArcAtt(f, A); });
    const std::vector<uint8_t> good = kt::ReadBytes(p);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* msg;
    };
    // Each case damages one field of a copy of good: the count at 0, rack columns at 5, rack rows
    // at 9, the position and key-point counts, the first byte of the closing number, or the last
    // byte.
    const Case cases[] = {
        {"negative count", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, 0, -1); }, "count -1 outside"},
        {"count above capacity", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, 0, 4); },
         "alloc 4>3, r_ArcAtt"},
        {"rack columns", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, 5, 5); },
         "rack 5 x 3, expected 6 x 3"},
        {"rack rows", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, 9, 2); },
         "rack 6 x 2, expected 6 x 3"},
        {"position count", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, OffPos(3), 2); },
         "nPos   2   nDsc   3  S->Pos.nPos==nDsc"},
        {"key-point count", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, OffPts(3), 2); },
         "key-point count 2 <> nDsc 3"},
        {"key-point count above capacity", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, OffPts(3), 99); },
         "count 99 outside 0..3"},
        {"closing number", [&](std::vector<uint8_t>& b) { b[b.size() - 2] = 0; }, "idf==3333"},
        {"truncated", [&](std::vector<uint8_t>& b) { b.pop_back(); }, "short read"},
    };
    // Each read goes into a fresh capacity-3 record so one case cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        c.damage(b);
        std::string q = kt::TempPath("arcbad");
        kt::WriteBytes(q, b);
        attArc B;
        m_ArcAtt(&B, 3);
        EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_ArcAtt(f, &B); }), 1, c.msg);
        d_ArcAtt(B);
    }
    d_ArcAtt(A);
}

TEST_F(ArcIO, WriterRefusesUnwritableRecords) {
    attArc A;
    m_ArcAtt(&A, 3);
    std::string p = kt::TempPath("arcw");
    EXPECT_STOP(WriteWith("arcw", [&](FILE* f) { w_ArcAtt(f, A); }), 1,
                "w_ArcAtt: ntArc<=0");
    cvpt::FillArc(&A, 3, 0.0f);
    // The position count disagrees with the arc count.
    A.Pos.nPos = 2;
    EXPECT_STOP(WriteWith("arcw", [&](FILE* f) { w_ArcAtt(f, A); }), 1,
                "w_ArcAtt: Pos.nPos 2 <> ntArc 3");
    A.Pos.nPos = 3;
    // The shape writer checks the count against the capacity of 3.
    A.ntArc = 4;
    EXPECT_STOP(WriteWith("arcw", [&](FILE* f) { w_ArcAttShp(f, A); }), 1,
                "ntArc 4 above capacity 3");
    d_ArcAtt(A);
}

// A list with a refused level writes nothing at all, not even its count.
TEST_F(ArcIO, RefusedListWritesNothing) {
    attArc A[NLEVS];
    for (int l = 0; l < 2; ++l) {
        m_ArcAtt(&A[l], 2);
        cvpt::FillArc(&A[l], 2, 0.0f);
    }
    A[1].Pos.nPos = 1;
    std::string p = kt::TempPath("arclistbad");
    EXPECT_STOP(WriteWith("arclistbad", [&](FILE* f) { w_ArcSpc(f, A, 2); }), 1,
                "Pos.nPos 1 <> ntArc 2");
    // Level 0 alone is valid, yet the file stays empty.
    EXPECT_EQ(kt::ReadBytes(p).size(), 0u);
    d_ArcAtt(A[1]);
    d_ArcAtt(A[0]);
}

TEST_F(ArcIO, TextVectors) {
    attArc A[NLEVS];
    m_ArcAtt(&A[0], 1);
    m_ArcAtt(&A[1], 1);
    // Only level 0 has an arc; level 1's zero arcs add no line.
    A[0].ntArc = 1;
    A[0].Pos.nPos = 1;
    A[0].Geo.Les[0] = 0.5f;
    A[0].Geo.Krv[0] = 0.25f;
    A[0].DirS[0] = 0.125f;
    A[0].Am1[0] = 1;
    A[0].Am2[0] = 2;
    A[0].Smo.Val[0] = 0.75f;
    A[0].Geo.Spz[0] = 3;
    A[0].Geo.Run[0] = 4;
    A[0].Geo.Eck[0] = 5;
    A[0].Pos.V[0] = 0.1f;
    A[0].Pos.H[0] = 0.2f;
    A[0].RGB.R[0] = 0.3f;
    A[0].RGB.G[0] = 0.4f;
    A[0].RGB.B[0] = 0.6f;
    A[1].ntArc = 0;
    std::string p = WriteWith("arctxt", [&](FILE* f) { wt_ArcVecSpc(f, A, 2); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // One line per arc with 14 values printed with six decimals, integer fields included: length,
    // curvature, DirS, Am1, Am2, Smo, Spz, Run, Eck, position V and H, then R, G, B.
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "0.500000 0.250000 0.125000 1.000000 2.000000 0.750000 3.000000 4.000000 "
              "5.000000 0.100000 0.200000 0.300000 0.400000 0.600000\n");
    d_ArcAtt(A[1]);
    d_ArcAtt(A[0]);
}

TEST_F(ArcIO, NamedFiles) {
    std::string dir = kt::TempPath("arcnamed");
    mkdir(dir.c_str(), 0777);
    std::string pre = dir + "/img";
    attArc A[NLEVS], B[NLEVS];
    for (int l = 0; l < 3; ++l) {
        m_ArcAtt(&A[l], 3);
        m_ArcAtt(&B[l], 3);
        cvpt::FillArc(&A[l], l + 1, (float)l);
    }
    // The two numbers go into the name: prefix + Arc_i2_c5.
    si_Arc1Lv(A[2], 2, 5, pre.c_str());
    EXPECT_EQ(kt::ReadBytes(pre + "Arc_i2_c5").size(), 23u + 89u * 3u);
    // Read into B[0], a different slot from the level written.
    li_Arc1Lv(&B[0], 2, 5, pre.c_str());
    EXPECT_EQ(B[0].ntArc, 3);
    cvpt::ExpectArcRowFiled(A[2], 1, B[0], 1);

    // Writes all three levels to prefix + Arc_i1_c0 and prints their arc counts.
    std::string out = kt::CaptureStdout([&] { si_ArcSpcFi(A, 3, 1, 0, pre.c_str()); });
    EXPECT_EQ(out, "si_ArcSpcFi " + pre + "Arc_i1_c0...    1    2    3\n");
    li_ArcSpcFi(B, 3, 1, 0, pre.c_str());
    for (int l = 0; l < 3; ++l) EXPECT_EQ(B[l].ntArc, l + 1);
    // The file holds 3 levels, so asking for 2 is refused.
    EXPECT_STOP(li_ArcSpcFi(B, 2, 1, 0, pre.c_str()), 1, "nLevR==nLev");

    std::string full = dir + "/arcs.bin";
    si_ArcSpc(A, 2, full.c_str());
    li_ArcSpc(B, 2, full.c_str());
    EXPECT_EQ(B[1].ntArc, 2);
    cvpt::ExpectArcRowFiled(A[1], 1, B[1], 1);
    EXPECT_STOP(li_ArcSpc(B, 3, full.c_str()), 1, "nLevR==nLev");

    // No file was written for 9 and 9.
    EXPECT_STOP(li_Arc1Lv(&B[0], 9, 9, pre.c_str()), 1, "could not open file");
    EXPECT_STOP(li_ArcSpcFi(B, 1, 9, 9, pre.c_str()), 1, "file not openable");
    // Writes into a missing directory fail to open.
    std::string nodir = dir + "/none/x";
    EXPECT_STOP(si_Arc1Lv(A[0], 0, 0, nodir.c_str()), 1, "not openable");
    EXPECT_STOP(si_ArcSpc(A, 1, nodir.c_str()), 1, "file not openable: .*none/x");
    // A 300-character prefix is refused as too long.
    std::string longPre(300, 'a');
    EXPECT_STOP(si_Arc1Lv(A[0], 0, 0, longPre.c_str()), 1, "file name too long");
    for (int l = 0; l < 3; ++l) {
        d_ArcAtt(B[l]);
        d_ArcAtt(A[l]);
    }
}

// A refused record leaves an existing named file as it was.
TEST_F(ArcIO, RefusedWriteKeepsExistingFile) {
    std::string dir = kt::TempPath("arckeep");
    mkdir(dir.c_str(), 0777);
    std::string pre = dir + "/k";
    attArc A;
    m_ArcAtt(&A, 2);
    cvpt::FillArc(&A, 2, 0.0f);
    si_Arc1Lv(A, 0, 0, pre.c_str());
    std::vector<uint8_t> before = kt::ReadBytes(pre + "Arc_i0_c0");
    // A negative count makes the writer stop.
    A.ntArc = -1;
    EXPECT_STOP(si_Arc1Lv(A, 0, 0, pre.c_str()), 1, "w_ArcAtt: ntArc<=0");
    // The earlier bytes are still there.
    EXPECT_EQ(kt::ReadBytes(pre + "Arc_i0_c0"), before);
    d_ArcAtt(A);
}

}  // namespace
