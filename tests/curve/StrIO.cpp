// Straight record files: byte layout, round trips of the record, its shape
// variant and the level list, refusals of damaged files, text vectors, named
// files.
#include "B_CURVE/Straighter/Util/StrIO.h"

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

class StrIO : public cvpt::Quiet {};

using cvpt::ReadWith;
using cvpt::WriteWith;

// Byte offsets in a record of n straights.
size_t OffPos(int n) { return 13 + 44 * (size_t)n; }  // position count
// 13 header bytes and 44 per straight precede the position count; the key-point count follows 4 +
// 25 per straight later. For n = 3: OffPos = 145, OffPts = 224.
size_t OffPts(int n) { return OffPos(n) + 4 + 8 * (size_t)n + 17 * (size_t)n; }

TEST_F(StrIO, RecordLayout) {
    attStr S;
    m_StrAtt(&S, 3);
    cvpt::FillStr(&S, 3, 1.0f);
    std::string p = WriteWith("str3", [&](FILE* f) { w_StrAtt(f, S); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // 23 fixed bytes (13-byte header, two 4-byte counts, 2-byte trailer) plus 81 per straight: 266
    // bytes for three.
    ASSERT_EQ(b.size(), 23u + 81u * 3u);
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(I32At(b, 5), 6);
    // The count at offset 9 is the one the reader checks against capacity in the rack-rows case.
    EXPECT_EQ(I32At(b, 9), 3);
    float les0, ori0;
    memcpy(&les0, &b[13], 4);
    EXPECT_EQ(les0, S.Geo.Les[0]);
    memcpy(&ori0, &b[13 + 72 + 12 + 36], 4);  // after the rack, Smo and the colours
    EXPECT_EQ(ori0, S.Ori[0]);
    EXPECT_EQ(I32At(b, OffPos(3)), 3);
    EXPECT_EQ(I32At(b, OffPos(3) + 4 + 24 + 36), 4000);  // boundary-index column
    EXPECT_EQ(I32At(b, OffPts(3)), 3);
    EXPECT_EQ(I16At(b, b.size() - 2), 4444);
    d_StrAtt(S);
}

TEST_F(StrIO, RecordRoundTripsOfBothKinds) {
    struct Kind {
        const char* name;
        void (*w)(FILE*, const attStr&);
        void (*r)(FILE*, attStr*);
        size_t perRow;
        int16_t idf;
        bool full;
    };
    // The shape variant files 52 instead of 81 bytes per straight, ends with 4443 instead of 4444,
    // and is compared with full false, so fewer fields are checked.
    const Kind kinds[] = {{"plain", w_StrAtt, r_StrAtt, 81, 4444, true},
                          {"shape", w_StrAttShp, r_StrAttShp, 52, 4443, false}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // n = 0 checks that an empty record is just the 23 fixed bytes and reads back as zero
        // rows.
        for (int n : {0, 4}) {
            attStr S, T;
            m_StrAtt(&S, 4);
            m_StrAtt(&T, 4);
            cvpt::FillStr(&S, n, 5.0f);
            S.Pts.nPts = 1;  // the row count goes to file whatever nPts holds
            std::string p = WriteWith("strrt", [&](FILE* f) { k.w(f, S); });
            std::vector<uint8_t> b = kt::ReadBytes(p);
            ASSERT_EQ(b.size(), 23u + k.perRow * (size_t)n);
            EXPECT_EQ(I16At(b, b.size() - 2), k.idf);
            T.Len[0] = 77.0f;  // not filed: the reader leaves them
            T.Wsz[0] = 77.0f;
            ReadWith(p, [&](FILE* f) { k.r(f, &T); });
            // The reader sets the straight, position and key-point counts all to the filed count.
            ASSERT_EQ(T.ntStr, n);
            EXPECT_EQ(T.Pos.nPos, n);
            EXPECT_EQ(T.Pts.nPts, n);
            for (int i = 0; i < n; ++i) cvpt::ExpectStrRowFiled(S, i, T, i, k.full);
            if (n > 0) {
                EXPECT_EQ(T.Len[0], 77.0f);
                EXPECT_EQ(T.Wsz[0], 77.0f);
            }
            d_StrAtt(T);
            d_StrAtt(S);
        }
    }
}

TEST_F(StrIO, LevelListRoundTrip) {
    attStr A[NLEVS], B[NLEVS];
    for (int l = 0; l < 9; ++l) {
        m_StrAtt(&A[l], 3);
        m_StrAtt(&B[l], 3);
        // Levels hold l % 3 straights (0, 1, 2 repeated), nine in all, so the file is a 4-byte
        // level count plus 23 bytes per level and 81 per straight.
        cvpt::FillStr(&A[l], l % 3, (float)l);
    }
    std::string p = WriteWith("strlist", [&](FILE* f) { w_StrSpc(f, A, 9); });
    EXPECT_EQ(kt::ReadBytes(p).size(), 4u + 9u * 23u + 81u * 9u);
    int nLev = -1;
    ReadWith(p, [&](FILE* f) { nLev = r_StrSpc(f, B); });
    EXPECT_EQ(nLev, 9);
    for (int l = 0; l < 9; ++l) {
        ASSERT_EQ(B[l].ntStr, l % 3);
        for (int i = 0; i < B[l].ntStr; ++i) cvpt::ExpectStrRowFiled(A[l], i, B[l], i);
    }
    // A display level of 2 makes the reader print the level count it found.
    bDISPload = 2;
    std::string out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { r_StrSpc(f, B); }); });
    EXPECT_EQ(out.substr(0, 9), "nLevStr 9");
    bDISPload = 0;

    std::vector<uint8_t> b;
    // A file holding only a level count of 11 is refused before any level is read.
    kt::PutI32(b, 11);
    std::string q = kt::TempPath("strlist11");
    kt::WriteBytes(q, b);
    EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_StrSpc(f, B); }), 1,
                "r_StrSpc: nLevLoaded > NLEVS-1!");
    for (int l = 0; l < 9; ++l) {
        d_StrAtt(B[l]);
        d_StrAtt(A[l]);
    }
}

// Ten levels, as the level architecture builds them for the largest images.
TEST_F(StrIO, LevelListOfTenLevelsRoundTrip) {
    attStr A[NLEVS], B[NLEVS];
    for (int l = 0; l < NLEVS; ++l) {
        m_StrAtt(&A[l], 2);
        m_StrAtt(&B[l], 2);
        // Written with NLEVS levels, the file's count reads 10, the most levels a list can hold.
        cvpt::FillStr(&A[l], (l + 1) % 3, 3.0f * (float)l);
    }
    std::string p = WriteWith("strlist10", [&](FILE* f) { w_StrSpc(f, A, NLEVS); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Levels hold 1, 2, 0, 1, 2, 0, 1, 2, 0, 1 straights: 10 in all.
    ASSERT_EQ(b.size(), 4u + 10u * 23u + 81u * 10u);
    EXPECT_EQ(I32At(b, 0), 10);
    EXPECT_EQ(I16At(b, b.size() - 2), 4444);
    int nLev = -1;
    ReadWith(p, [&](FILE* f) { nLev = r_StrSpc(f, B); });
    EXPECT_EQ(nLev, 10);
    for (int l = 0; l < NLEVS; ++l) {
        ASSERT_EQ(B[l].ntStr, (l + 1) % 3);
        for (int i = 0; i < B[l].ntStr; ++i) cvpt::ExpectStrRowFiled(A[l], i, B[l], i);
    }
    for (int l = 0; l < NLEVS; ++l) {
        d_StrAtt(B[l]);
        d_StrAtt(A[l]);
    }
}

TEST_F(StrIO, RefusesDamagedRecords) {
    attStr S;
    m_StrAtt(&S, 3);
    cvpt::FillStr(&S, 3, 1.0f);
    std::string p = WriteWith("strgood", [&](FILE* f) { w_StrAtt(f, S); });
    const std::vector<uint8_t> good = kt::ReadBytes(p);
    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        const char* msg;
    };
    // Each case overwrites one 4-byte count of a good three-straight record: capacity 4 against 3
    // allocated rows, a negative count, rack rows beyond capacity, and position and key-point
    // counts that disagree with the straight count.
    const Case cases[] = {
        {"count above capacity", 0, 4, "r_StrAtt: dsc>alloc 4>3"},
        {"negative count", 0, -2, "count -2 outside"},
        {"rack rows", 9, 4, "count 4 outside 0..3"},
        {"position count", OffPos(3), 1, "S->Pos.nPos==nDsc"},
        {"key-point count", OffPts(3), 0, "key-point count 0 <> nDsc 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        memcpy(&b[c.at], &c.v, 4);
        std::string q = kt::TempPath("strbad");
        kt::WriteBytes(q, b);
        attStr T;
        m_StrAtt(&T, 3);
        EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_StrAtt(f, &T); }), 1, c.msg);
        d_StrAtt(T);
    }
    std::vector<uint8_t> b = good;
    // Zeroing the last byte breaks the 4444 trailer; cutting 3 bytes leaves the reader short.
    b[b.size() - 1] = 0;
    std::string q = kt::TempPath("strbad");
    kt::WriteBytes(q, b);
    attStr T;
    m_StrAtt(&T, 3);
    EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_StrAtt(f, &T); }), 1, "idf==4444");
    b = good;
    b.resize(b.size() - 3);
    kt::WriteBytes(q, b);
    EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_StrAtt(f, &T); }), 1, "short read");
    d_StrAtt(T);
    // A negative straight count is refused by both writers before anything is written.
    S.ntStr = -1;
    EXPECT_STOP(WriteWith("strw", [&](FILE* f) { w_StrAtt(f, S); }), 1, "w_StrAtt: ntStr<=0");
    EXPECT_STOP(WriteWith("strw", [&](FILE* f) { w_StrAttShp(f, S); }), 1,
                "w_StrAttShp: ntStr<=0");
    d_StrAtt(S);
}

TEST_F(StrIO, TextVectors) {
    attStr S;
    m_StrAtt(&S, 2);
    S.ntStr = 1;
    S.Pos.nPos = 1;
    // The six geometry columns get 0.5 to 3.0, so the line shows them in column order, then Smo,
    // vertical and horizontal position and the three colours, each with six decimals.
    for (int c = 0; c < 6; ++c) (*S.Geo.L[c])[0] = 0.5f * (float)(c + 1);
    S.Smo[0] = 0.25f;
    S.Pos.V[0] = 0.1f;
    S.Pos.H[0] = 0.2f;
    S.RGB.R[0] = 0.3f;
    S.RGB.G[0] = 0.4f;
    S.RGB.B[0] = 0.6f;
    std::string p = WriteWith("strtxt", [&](FILE* f) { wt_StrVecSpc(f, &S, 1); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "0.500000 1.000000 1.500000 2.000000 2.500000 3.000000 0.250000 0.100000 "
              "0.200000 0.300000 0.400000 0.600000\n");
    d_StrAtt(S);
}

TEST_F(StrIO, NamedFiles) {
    std::string dir = kt::TempPath("strnamed");
    mkdir(dir.c_str(), 0777);
    std::string pre = dir + "/img";
    attStr A[NLEVS], B[NLEVS];
    for (int l = 0; l < 2; ++l) {
        m_StrAtt(&A[l], 3);
        m_StrAtt(&B[l], 3);
        cvpt::FillStr(&A[l], 2 + l, (float)l);
    }
    // The file name joins the prefix, Str_i, the image number and _c with the class number; A[1]
    // holds three straights.
    si_Str1Lv(A[1], 4, 1, pre.c_str());
    EXPECT_EQ(kt::ReadBytes(pre + "Str_i4_c1").size(), 23u + 81u * 3u);
    li_Str1Lv(&B[0], 4, 1, pre.c_str());
    EXPECT_EQ(B[0].ntStr, 3);
    cvpt::ExpectStrRowFiled(A[1], 2, B[0], 2);
    // Writes levels 0 and 1 (two and three straights) to one file and prints their straight
    // counts.
    std::string out = kt::CaptureStdout([&] { si_StrSpcFi(A, 2, 0, 3, pre.c_str()); });
    EXPECT_EQ(out, "si_StrSpcFi " + pre + "Str_i0_c3...    2    3\n");
    li_StrSpcFi(B, 2, 0, 3, pre.c_str());
    EXPECT_EQ(B[0].ntStr, 2);
    EXPECT_EQ(B[1].ntStr, 3);
    // Reading the two-level file while asking for one level is refused.
    EXPECT_STOP(li_StrSpcFi(B, 1, 0, 3, pre.c_str()), 1, "nLevR==nLev");
    EXPECT_STOP(li_Str1Lv(&B[0], 7, 7, pre.c_str()), 1, "could not open file");
    std::string nodir = dir + "/none/x";
    // A prefix inside a folder that does not exist cannot be opened for writing.
    EXPECT_STOP(si_Str1Lv(A[0], 0, 0, nodir.c_str()), 1, "not openable");
    for (int l = 0; l < 2; ++l) {
        d_StrAtt(B[l]);
        d_StrAtt(A[l]);
    }
}

}  // namespace
