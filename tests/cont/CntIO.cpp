/*
 * Tests the binary contour files: single attribute records, level sections with per-level counts,
 * level files, three-type files, end-point files and the text vector output. Fill gives every
 * column distinct values and Stack builds a space of such records, level l offset by l, so a round
 * trip can be compared column by column with ExpectSameFiled. Each format is checked for its exact
 * byte layout, for a round trip through the matching reader, and for the messages with which
 * readers and writers stop on damaged files or inconsistent records. The writer tests also expect
 * a refused write to leave no bytes, or an old file unchanged.
 */
#include "A_CONT/Util/CntIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/CntKount.h"
#include "testutil/TestUtil.h"

namespace {

// A record of n contours, capacity cap, with distinct values in every column
// (row i of column c holds c + i / 100).
void Fill(attCnt* A, int n, int cap, float base = 0) {
    // Memory messages are switched off for the allocation and the caller's setting is restored
    // after it.
    int mem = bDISPmem;
    bDISPmem = 0;
    m_CntAtt(A, cap);
    bDISPmem = mem;
    for (int i = 0; i < n; i++) {
        float d = base + i / 100.0f;
        A->Les[i] = 0.1f + d;
        A->Str[i] = 0.2f + d;
        A->Ori[i] = -0.3f + d;
        A->Pos.V[i] = 0.4f + d;
        A->Pos.H[i] = 0.5f + d;
        A->RGB.R[i] = 0.6f + d;
        A->RGB.G[i] = 0.7f + d;
        A->RGB.B[i] = 0.8f + d;
        A->Ctr[i] = 0.9f + d;
        // Len is not part of the filed record; the round-trip test relies on the reader leaving
        // it.
        A->Len[i] = 10 + i;
        // Two values for each of the three points of contour i.
        for (int k = 0; k < 2; k++) {
            A->Pts.P1[2 * i + k] = 1 + i + k;
            A->Pts.P2[2 * i + k] = 2 + i + k;
            A->Pts.P3[2 * i + k] = 3 + i + k;
        }
    }
    // All three counts are set to n so that writers find them consistent.
    A->nCnt = n;
    A->Pos.nPos = n;
    A->Pts.nPts = n;
}

// Compares the count, the head byte and the nine filed float columns bit for bit, and requires the
// read record's position count to equal its contour count.
void ExpectSameFiled(const attCnt& a, const attCnt& b) {
    ASSERT_EQ(a.nCnt, b.nCnt);
    EXPECT_EQ(a.bHead, b.bHead);
    EXPECT_EQ(b.Pos.nPos, b.nCnt);
    size_t n = sizeof(float) * (size_t)a.nCnt;
    EXPECT_EQ(0, memcmp(a.Les, b.Les, n));
    EXPECT_EQ(0, memcmp(a.Str, b.Str, n));
    EXPECT_EQ(0, memcmp(a.Ori, b.Ori, n));
    EXPECT_EQ(0, memcmp(a.Pos.V, b.Pos.V, n));
    EXPECT_EQ(0, memcmp(a.Pos.H, b.Pos.H, n));
    EXPECT_EQ(0, memcmp(a.RGB.R, b.RGB.R, n));
    EXPECT_EQ(0, memcmp(a.RGB.G, b.RGB.G, n));
    EXPECT_EQ(0, memcmp(a.RGB.B, b.RGB.B, n));
    EXPECT_EQ(0, memcmp(a.Ctr, b.Ctr, n));
}

// A contour stack with the given per-level counts (capacity count + 2).
void Stack(spcCNT* S, std::initializer_list<int> counts) {
    int l = 0;
    for (int n : counts) {
        // Level l holds n contours in a record of capacity n + 2, its values offset by l.
        Fill(&S->ACnt[l], n, n + 2, (float)l);
        S->Ncnt[l] = n;
        l++;
    }
    S->nLev = l;
    S->nAllLev = (uint8_t)l;
}

std::string Write(const std::string& name, const std::function<void(FILE*)>& fn) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    fn(f);
    fclose_chk(f, "test");
    return p;
}

using kt::F32At;
using kt::I16At;
using kt::I32At;

// Hand-made record: count n, head byte, n floats per column, position count
// nPos, idf.
std::vector<uint8_t> RecBytes(int n, int nPos, int16_t idf) {
    std::vector<uint8_t> b;
    kt::PutI32(b, n);
    kt::PutU8(b, 0);
    // Les, Str and Ori columns, each value 0.5.
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < n; i++) kt::PutF32(b, 0.5f);
    kt::PutI32(b, nPos);
    // V, H, R, G, B and Ctr columns, each value 0.25, then the closing identifier.
    for (int c = 0; c < 6; c++)
        for (int i = 0; i < n; i++) kt::PutF32(b, 0.25f);
    kt::PutI16(b, idf);
    return b;
}

// Writes the bytes to a temporary file and returns it opened for reading.
FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return fopen_chk(p.c_str(), "rb", name);
}

}  // namespace

TEST(ContourFile, RecordLayoutIsByteExact) {
    attCnt A;
    Fill(&A, 2, 4);
    A.bHead = 0;
    std::string p = Write("rec2.bin", [&](FILE* f) { w_CntAtt(f, A); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // An 11-byte frame (count 4, head byte 1, position count 4, identifier 2) plus 9 float columns
    // × 4 bytes = 36 bytes per contour.
    ASSERT_EQ(b.size(), 11u + 36 * 2);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(F32At(b, 5), A.Les[0]);
    EXPECT_EQ(F32At(b, 5 + 8), A.Str[0]);
    // Columns are stored one after another, so Ori[1] follows the two Les and two Str values.
    EXPECT_EQ(F32At(b, 5 + 16 + 4), A.Ori[1]);
    EXPECT_EQ(I32At(b, 5 + 24), 2);  // position count
    EXPECT_EQ(F32At(b, 9 + 24), A.Pos.V[0]);
    EXPECT_EQ(F32At(b, 9 + 32), A.Pos.H[0]);
    EXPECT_EQ(F32At(b, 9 + 40), A.RGB.R[0]);
    EXPECT_EQ(F32At(b, 9 + 56 + 4), A.RGB.B[1]);
    EXPECT_EQ(F32At(b, 9 + 64), A.Ctr[0]);
    // The identifier follows the six 8-byte columns after the position count.
    EXPECT_EQ(I16At(b, 9 + 72), 1111);
    d_CntAtt(A);

    attCnt E;
    Fill(&E, 0, 3);
    E.bHead = 1;
    p = Write("rec0.bin", [&](FILE* f) { w_CntAtt(f, E); });
    // An empty record is the frame alone: zero count, head byte 1, zero position count and the
    // identifier.
    const std::vector<uint8_t> empty = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0x57, 0x04};
    EXPECT_EQ(kt::ReadBytes(p), empty);
    d_CntAtt(E);
}

TEST(ContourFile, RecordRoundTripCarriesTheFiledColumnsOnly) {
    attCnt A;
    Fill(&A, 3, 5);
    A.bHead = 7;
    std::string p = Write("rt.bin", [&](FILE* f) { w_CntAtt(f, A); });
    attCnt B;
    Fill(&B, 0, 3);  // capacity exactly the stored count
    B.Len[0] = 77;   // arc length is not filed: the reader leaves it
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r_CntAtt(f, &B, "cnt");
    // The reader consumes exactly one record.
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
    ExpectSameFiled(A, B);
    EXPECT_EQ(B.Len[0], 77);
    d_CntAtt(B);
    d_CntAtt(A);
}

TEST(ContourFile, LevelSectionRoundTripWithEmptyLevel) {
    spcCNT S;
    Stack(&S, {3, 0});
    std::string p = Write("sec2.bin", [&](FILE* f) { w_CntSpc(f, S); });
    EXPECT_EQ(kt::ReadBytes(p).size(), 142u);  // 4 + 8 + (11 + 108) + 11

    spcCNT T;
    // Three allocated levels of capacity 5 receive the two stored levels.
    Stack(&T, {5, 5, 5});
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r_CntSpc(f, &T);
    fclose(f);
    EXPECT_EQ(T.nLev, 2);
    // nAllLev keeps the allocated count, while ntCnt is the total over the levels read.
    EXPECT_EQ(T.nAllLev, 3);
    EXPECT_EQ(T.Ncnt[0], 3);
    EXPECT_EQ(T.Ncnt[1], 0);
    EXPECT_EQ(T.ntCnt, 3);
    ExpectSameFiled(S.ACnt[0], T.ACnt[0]);
    ExpectSameFiled(S.ACnt[1], T.ACnt[1]);
    d_CNTspc(T);
    d_CNTspc(S);
}

TEST(ContourFile, AllocatingReaderSizesLevelsFromTheFile) {
    spcCNT S;
    Stack(&S, {2, 0, 4});
    std::string p = Write("secm.bin", [&](FILE* f) { w_CntSpc(f, S); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Level count, three per-level counts, then records of 2, 0 and 4 contours.
    ASSERT_EQ(b.size(), 4u + 12 + (11 + 72) + 11 + (11 + 144));
    EXPECT_EQ(I32At(b, 0), 3);
    // Offset 12 is the third per-level count, 4 + 2 × 4.
    EXPECT_EQ(I32At(b, 12), 4);

    spcCNT T;
    T.Ncnt[0] = 99;
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    rm_CntSpc(f, &T);
    fclose(f);
    EXPECT_EQ(T.nLev, 3);
    EXPECT_EQ(T.ntCnt, 6);
    EXPECT_EQ(T.nAllLev, 0);   // left as it was
    EXPECT_EQ(T.Ncnt[0], 99);  // left for the caller to fill
    for (int l = 0; l < 3; l++) {
        // Each level is allocated at exactly its stored count.
        EXPECT_EQ(T.ACnt[l].nAll, S.ACnt[l].nCnt);
        ExpectSameFiled(S.ACnt[l], T.ACnt[l]);
    }
    // u_CntKtLev fills Ncnt from the records and returns the total, 2 + 0 + 4 = 6.
    EXPECT_EQ(u_CntKtLev(T.ACnt, T.nLev, T.Ncnt), 6);
    EXPECT_EQ(T.Ncnt[0], 2);
    EXPECT_EQ(T.Ncnt[1], 0);
    EXPECT_EQ(T.Ncnt[2], 4);
    T.nAllLev = 3;
    d_CNTspc(T);
    d_CNTspc(S);
}

TEST(ContourFileDeath, DamagedRecordsStopWithTheirMessage) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int cap;
        const char* msg;
    };
    // Dropping the last ten bytes removes the identifier and part of the last column.
    std::vector<uint8_t> trunc = RecBytes(2, 2, 1111);
    trunc.resize(trunc.size() - 10);
    const Case cases[] = {
        {"negative count", RecBytes(-1, -1, 1111), 4, "count -1 outside"},
        {"count above capacity", RecBytes(3, 3, 1111), 2, "r_CntAtt: nDsc>alloc 3>2, cnt"},
        {"position count differs", RecBytes(2, 1, 1111), 4, "Pos not same Pos.nPos 1 <> nDsc 2"},
        {"wrong closing number", RecBytes(2, 2, 1112), 4, "idf==1111"},
        {"truncated", trunc, 4, "short read"},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                attCnt A;
                Fill(&A, 0, c.cap);
                FILE* f = OpenBytes(c.bytes, "bad.bin");
                r_CntAtt(f, &A, "cnt");
            },
            1, c.msg)
            << c.name;
    }
}

TEST(ContourFileDeath, DamagedSectionsStopWithTheirMessage) {
    // Sections: level count, per-level counts, records.
    std::vector<uint8_t> lev11;
    kt::PutI32(lev11, 11);
    std::vector<uint8_t> lev0;
    kt::PutI32(lev0, 0);
    // The head promises one contour, the record holds none; bytes follow.
    std::vector<uint8_t> mismatch;
    kt::PutI32(mismatch, 1);
    kt::PutI32(mismatch, 1);
    std::vector<uint8_t> r = RecBytes(0, 0, 1111);
    mismatch.insert(mismatch.end(), r.begin(), r.end());
    // Forty zero bytes follow the empty record.
    mismatch.resize(mismatch.size() + 40, 0);
    // A stored count is checked against what the file can hold before it
    // sizes an allocation.
    std::vector<uint8_t> huge;
    kt::PutI32(huge, 1);
    // 5000000 contours claimed in the head, with one 2-contour record behind it.
    kt::PutI32(huge, 5000000);
    std::vector<uint8_t> r2 = RecBytes(2, 2, 1111);
    huge.insert(huge.end(), r2.begin(), r2.end());
    // Two empty levels into a space with one allocated level.
    std::vector<uint8_t> two;
    kt::PutI32(two, 2);
    kt::PutI32(two, 0);
    kt::PutI32(two, 0);
    for (int k = 0; k < 2; k++) two.insert(two.end(), r.begin(), r.end());

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool allocating;  // rm_CntSpc into an empty space, else r_CntSpc into one level of 4
        const char* msg;
    };
    const Case cases[] = {
        {"r: eleven levels", &lev11, false, "r_CntSpc: nLevLoaded > NLEVS!"},
        {"rm: eleven levels", &lev11, true, "rm_CntSpc: nLevLoaded > NLEVS!"},
        {"rm: no level", &lev0, true, "level count 0 outside 1..10"},
        {"r: head and record differ", &mismatch, false, "r_CntSpc: contour count not matching\\."},
        {"rm: head and record differ", &mismatch, true, "rm_CntSpc: contour count not matching\\."},
        {"rm: count beyond the file", &huge, true,
         "rm_CntSpc\\] count 5000000 needs more bytes than the file holds"},
        {"r: more levels than allocated", &two, false,
         "r_CntSpc: nLevLoaded 2 > allocated levels 1\\."},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                spcCNT S;
                FILE* f = OpenBytes(*c.bytes, "sec.bin");
                if (c.allocating) {
                    rm_CntSpc(f, &S);
                } else {
                    Stack(&S, {4});
                    r_CntSpc(f, &S);
                }
            },
            1, c.msg)
            << c.name;
    }
    // Without a count of allocated levels, each record's capacity still bounds it.
    auto unallocated = [&] {
        spcCNT S;
        Stack(&S, {4});
        // With nAllLev 0 the level count is not compared with allocations; the second record goes
        // into a level Stack never filled, whose capacity the message shows as -1.
        S.nAllLev = 0;
        r_CntSpc(OpenBytes(two, "two.bin"), &S);
    };
    EXPECT_STOP(unallocated(), 1, "r_CntAtt: nDsc>alloc 0>-1, cnt");
}

TEST(ContourFileDeath, WritersRefuseRecordsThatWouldNotReadBack) {
    // A default space has no level to write.
    EXPECT_STOP(
        {
            spcCNT S;
            w_CntSpc(stdout, S);
        },
        1, "w_CntSpc: nLev is not larger zero\\.");
    EXPECT_STOP(
        {
            attCnt A;
            Fill(&A, 2, 4);
            A.Pos.nPos = 1;
            w_CntAtt(stdout, A);
        },
        1, "w_CntAtt: Pos.nPos 1 <> nCnt 2");
    EXPECT_STOP(
        {
            attCnt A;
            Fill(&A, 0, 4);
            A.nCnt = -1;
            w_CntAtt(stdout, A);
        },
        1, "w_CntAtt\\] count -1 outside 0..4");
}

TEST(ContourFileDeath, SectionWriterChecksEveryLevelBeforeTheFirstByte) {
    struct Case {
        const char* name;
        std::function<void(spcCNT*)> spoil;
        const char* msg;
    };
    const Case cases[] = {
        {"head count differs from the record", [](spcCNT* S) { S->Ncnt[1] = 1; },
         "w_CntSpc: contour count not matching\\. Ncnt\\[1\\] 1 <> nCnt 0"},
        {"last level unset", [](spcCNT* S) { S->ACnt[2].nCnt = -1; },
         "w_CntSpc\\] count -1 outside 0..6"},
        {"more than ten levels", [](spcCNT* S) { S->nLev = 11; }, "w_CntSpc: nLev 11 > NLEVS"},
    };
    for (const Case& c : cases) {
        std::string p = kt::TempPath("refused.bin");
        EXPECT_STOP(
            {
                spcCNT S;
                Stack(&S, {2, 0, 4});
                c.spoil(&S);
                FILE* f = fopen_chk(p.c_str(), "wb", "test");
                w_CntSpc(f, S);
                fclose_chk(f, "test");
            },
            1, c.msg)
            << c.name;
        // Each refusal leaves the output file empty: every level is checked before the first byte
        // is written.
        EXPECT_EQ(kt::ReadBytes(p).size(), 0u) << c.name;
    }
}

TEST(ContourFileDeath, MessagesAreExact) {
    // The message names the file and ends with the tag the caller passed.
    EXPECT_STOP(
        {
            attCnt A;
            Fill(&A, 0, 2);
            r_CntAtt(OpenBytes(RecBytes(3, 3, 1111), "cap.bin"), &A, "skl|gew");
        },
        1, "^.*cap\\.bin: r_CntAtt: nDsc>alloc 3>2, skl\\|gew\n$");
    // A missing file stops at the open with this message alone.
    EXPECT_STOP(li_CntSpc(nullptr, 1, kt::TempPath("none.cnt").c_str()), 1, "^file not openable\n$");
    spcRRE R;
    Stack(&R.Rdg, {1});
    Stack(&R.Riv, {0});
    Stack(&R.Edg, {2});
    R.nLev = 1;
    // Both type writers print their progress line before the failed open stops them.
    EXPECT_STOP(si_RREspc(R, "/nonexistent-dir/x.rre"), 1, "\\.\\.\\.\nfile not openable\n$");
    EXPECT_STOP(si_RREEpt(R, "/nonexistent-dir/x"), 1, "\\.\\.\\.\nfile not openable\n$");
    R.nLev = 11;
    // Eleven levels are refused with their range.
    EXPECT_STOP(si_RREspc(R, kt::TempPath("x.rre").c_str()), 1, "si_RREspc: nLev 11 outside 1..10");
    for (spcCNT* S : {&R.Rdg, &R.Riv, &R.Edg}) d_CNTspc(*S);
}

TEST(ContourLevelFile, RoundTripAndRefusals) {
    attCnt L[2];
    Fill(&L[0], 2, 2);
    Fill(&L[1], 1, 3, 5);
    std::string p = kt::TempPath("lev.cnt");
    si_CntSpc(L, 2, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 4u + (11 + 72) + (11 + 36));
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(I32At(b, 4), 2);  // no per-level counts: the first record follows

    attCnt M[2];
    Fill(&M[0], 0, 4);
    Fill(&M[1], 0, 4);
    // Two levels of capacity 4 receive the records of 2 and 1 contours.
    li_CntSpc(M, 2, p.c_str());
    ExpectSameFiled(L[0], M[0]);
    ExpectSameFiled(L[1], M[1]);

    // Asking for three levels from a file of two stops on the level count.
    EXPECT_STOP(li_CntSpc(M, 3, p.c_str()), 1, "nLevR==nLev");
    EXPECT_STOP(li_CntSpc(M, 2, kt::TempPath("none.cnt").c_str()), 1, "file not openable");
    EXPECT_STOP(si_CntSpc(L, 2, "/nonexistent-dir/x.cnt"), 1,
                "file not openable: /nonexistent-dir/x.cnt");
    for (attCnt* A : {&L[0], &L[1], &M[0], &M[1]}) d_CntAtt(*A);
}

TEST(ContourLevelFile, StoppedWriteLeavesExistingFileUntouched) {
    std::string p = kt::TempPath("keep.cnt");
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    kt::WriteBytes(p, old);
    // The position count disagrees with the contour count, so the write is refused, and the old
    // five bytes must remain.
    EXPECT_STOP(
        {
            attCnt L[1];
            Fill(&L[0], 2, 2);
            L[0].Pos.nPos = 0;
            si_CntSpc(L, 1, p.c_str());
        },
        1, "Pos.nPos 0 <> nCnt 2");
    EXPECT_EQ(kt::ReadBytes(p), old);
}

TEST(ContourTypeFile, RoundTripOfThreeTypes) {
    spcRRE R;
    Stack(&R.Rdg, {1, 2});
    Stack(&R.Riv, {0, 3});
    Stack(&R.Edg, {2, 0});
    R.nLev = 2;
    R.nAllLev = 2;
    std::string p = kt::TempPath("rre.bin");
    std::string out = kt::CaptureStdout([&] { si_RREspc(R, p.c_str()); });
    EXPECT_EQ(out, "si_RREspc " + p + "...\n");
    // Per type, a 4 + 8 byte block appears in both heads and secs; secs also holds six 11-byte
    // record frames over the three two-level types and 36 bytes for each of the 8 contours.
    size_t heads = 3 * (4 + 8);
    size_t secs = 3 * (4 + 8) + 6 * 11 + 36 * (1 + 2 + 0 + 3 + 2 + 0);
    EXPECT_EQ(kt::ReadBytes(p).size(), heads + secs);

    spcRRE Q;
    Stack(&Q.Rdg, {4, 4});
    Stack(&Q.Riv, {4, 4});
    Stack(&Q.Edg, {4, 4});
    // Records of capacity 4 take the stored counts of up to 3.
    kt::CaptureStdout([&] { li_RREspc(&Q, p.c_str()); });
    EXPECT_EQ(Q.nLev, 2);
    EXPECT_EQ(Q.Riv.Ncnt[1], 3);
    EXPECT_EQ(Q.Edg.ntCnt, 2);
    for (int l = 0; l < 2; l++) {
        ExpectSameFiled(R.Rdg.ACnt[l], Q.Rdg.ACnt[l]);
        ExpectSameFiled(R.Riv.ACnt[l], Q.Riv.ACnt[l]);
        ExpectSameFiled(R.Edg.ACnt[l], Q.Edg.ACnt[l]);
    }
    EXPECT_STOP(li_RREspc(&Q, kt::TempPath("none.rre").c_str()), 1, "file not openable");
    for (spcCNT* S : {&R.Rdg, &R.Riv, &R.Edg, &Q.Rdg, &Q.Riv, &Q.Edg}) d_CNTspc(*S);
}

TEST(ContourEndPoints, FileLayoutAndRecordRoundTrip) {
    spcRRE R;
    Stack(&R.Rdg, {1});
    Stack(&R.Riv, {0});
    Stack(&R.Edg, {2});
    R.nLev = 1;
    std::string base = kt::TempPath("img7");
    std::string out = kt::CaptureStdout([&] { si_RREEpt(R, base.c_str()); });
    EXPECT_EQ(out, "si_RREEpt " + base + ".CntEpt...\n\trdg  riv  edg\t   1    0    2\n");
    std::vector<uint8_t> b = kt::ReadBytes(base + ".CntEpt");
    ASSERT_EQ(b.size(), 97u);  // 1 + (4 + 24 + 4) + (4 + 0 + 4) + (4 + 48 + 4)
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(I32At(b, 1), 1);
    EXPECT_EQ(F32At(b, 5), R.Rdg.ACnt[0].Pts.P1[0]);
    EXPECT_EQ(F32At(b, 5 + 8), R.Rdg.ACnt[0].Pts.P2[0]);
    // The identifier 977 closes the Rdg record: 5 + 24 bytes for its one contour.
    EXPECT_EQ(I32At(b, 29), 977);

    FILE* f = fopen_chk((base + ".CntEpt").c_str(), "rb", "test");
    // The leading byte is the level count, read before the per-type records.
    EXPECT_EQ(r_U8(f, "test"), 1);
    attCnt E[3];
    for (attCnt& A : E) rm_CntEpt(f, &A);
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
    EXPECT_EQ(E[0].nCnt, 1);
    EXPECT_EQ(E[1].nCnt, 0);
    EXPECT_EQ(E[2].nCnt, 2);
    EXPECT_EQ(E[2].Pts.nPts, 2);
    // 16 bytes: two contours × two floats per point.
    EXPECT_EQ(0, memcmp(E[2].Pts.P3, R.Edg.ACnt[0].Pts.P3, 16));
    EXPECT_EQ(0, memcmp(E[2].Pts.P1, R.Edg.ACnt[0].Pts.P1, 16));
    // Reading again into a filled record replaces its point arrays.
    f = fopen_chk((base + ".CntEpt").c_str(), "rb", "test");
    r_U8(f, "test");
    // The first record in the file has one contour, so E[2] shrinks from 2 to 1.
    rm_CntEpt(f, &E[2]);
    fclose(f);
    EXPECT_EQ(E[2].nCnt, 1);
    // These records were filled by rm_CntEpt alone and are freed through their point arrays.
    for (attCnt& A : E) d_DescPtsF(A.Pts);
    for (spcCNT* S : {&R.Rdg, &R.Riv, &R.Edg}) d_CNTspc(*S);
}

TEST(ContourEndPointsDeath, WrongNumberAndOversizedCountStop) {
    std::vector<uint8_t> bad;
    kt::PutI32(bad, 0);
    // An empty record closed by 978 instead of 977.
    kt::PutI32(bad, 978);
    EXPECT_STOP(
        {
            attCnt A;
            rm_CntEpt(OpenBytes(bad, "ept.bin"), &A);
        },
        1, "rm_CntEpt: identifier not correct");
    std::vector<uint8_t> big;
    // A count far beyond the bytes the file holds.
    kt::PutI32(big, 100000000);
    EXPECT_STOP(
        {
            attCnt A;
            rm_CntEpt(OpenBytes(big, "eptbig.bin"), &A);
        },
        1, "rm_CntEpt\\] count 100000000 outside");
    // A 260-character base name is refused.
    EXPECT_STOP(
        {
            spcRRE R;
            R.nLev = 0;
            si_RREEpt(R, std::string(260, 'a').c_str());
        },
        1, "si_RREEpt: file name too long");
}

TEST(ContourText, VectorLinesAreExact) {
    attCnt L[2];
    Fill(&L[0], 1, 2);
    Fill(&L[1], 1, 1, 1);
    std::string p = kt::TempPath("vec.txt");
    // Text mode for the vector lines.
    FILE* f = fopen_chk(p.c_str(), "w", "test");
    wt_CntVecSpc(f, L, 2);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    std::string text(b.begin(), b.end());
    // One line per contour, level by level: Les, Str, Ori, V, H, R, G, B with six decimals, and no
    // Ctr; level 1's base 1 turns Ori -0.3 into 0.7.
    EXPECT_EQ(text,
              "0.100000 0.200000 -0.300000 0.400000 0.500000 0.600000 0.700000 0.800000\n"
              "1.100000 1.200000 0.700000 1.400000 1.500000 1.600000 1.700000 1.800000\n");
    int save = bDISPsave;
    // At save level 2 the per-level contour counts also go to standard output; the old level is
    // restored after.
    bDISPsave = 2;
    f = fopen_chk(p.c_str(), "w", "test");
    std::string out = kt::CaptureStdout([&] { wt_CntVecSpc(f, L, 2); });
    fclose_chk(f, "test");
    bDISPsave = save;
    EXPECT_EQ(out, "    1     1 \n");
    d_CntAtt(L[0]);
    d_CntAtt(L[1]);
}
