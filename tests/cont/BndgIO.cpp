/*
 * Exercises the binary and text filing of bundle attributes. It covers single-level records
 * written by w_BndgAtt and read by r_BndgAtt, and multi-level sections written by w_BndgSpc and
 * read either into a preallocated pyramid (r_BndgSpc) or into one the reader allocates
 * (rm_BndgSpc). It also covers appending, counting and the stop paths. Fill gives each filed
 * column a distinct value per row, WriteRecord files one record to a temporary path, and Dim
 * builds halving level sizes, so tests either compare reread data with the original or inspect raw
 * bytes at fixed offsets. The refusal tests corrupt a valid byte image at one spot at a time and
 * expect the reader to stop with a matching message.
 */
#include "C_CONT/BndlGlb/Util/BndgIO.h"

#include <gtest/gtest.h>

#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// Row i gets seed + i plus a per-column offset from 0.1 to 1.0, so a swapped column or a shifted
// row on reading shows up as a mismatch. KnoRC holds two entries per bundle and, like LenMen, gets
// constants because the file does not carry them. The caller must have allocated at least n rows.
void Fill(attBndg* A, int n, float seed) {
    for (int i = 0; i < n; ++i) {
        float v = seed + (float)i;
        A->Geom.Les[i] = v + 0.1f;
        A->Geom.Tig[i] = v + 0.2f;
        A->Geom.Agx[i] = v + 0.3f;
        A->Geom.Dns[i] = v + 0.4f;
        A->Ori[i] = v + 0.5f;
        A->Pos.V[i] = v + 0.6f;
        A->Pos.H[i] = v + 0.7f;
        A->RGB.R[i] = v + 0.8f;
        A->RGB.G[i] = v + 0.9f;
        A->RGB.B[i] = v + 1.0f;
        A->KnoRC[2 * i] = 12;
        A->KnoRC[2 * i + 1] = 7;
        A->LenMen[i] = 30;
    }
    // Both counts are set to n because the record files a position count of its own besides the
    // bundle count.
    A->Pos.nPos = n;
    A->nBnd = n;
}

// Compares only the columns that survive filing; B's position count must equal A's bundle count
// because Fill keeps the two equal.
void ExpectSameFiled(const attBndg& A, const attBndg& B) {
    ASSERT_EQ(A.nBnd, B.nBnd);
    for (int i = 0; i < A.nBnd; ++i) {
        EXPECT_EQ(A.Geom.Les[i], B.Geom.Les[i]);
        EXPECT_EQ(A.Geom.Tig[i], B.Geom.Tig[i]);
        EXPECT_EQ(A.Geom.Agx[i], B.Geom.Agx[i]);
        EXPECT_EQ(A.Geom.Dns[i], B.Geom.Dns[i]);
        EXPECT_EQ(A.Ori[i], B.Ori[i]);
        EXPECT_EQ(A.Pos.V[i], B.Pos.V[i]);
        EXPECT_EQ(A.Pos.H[i], B.Pos.H[i]);
        EXPECT_EQ(A.RGB.R[i], B.RGB.R[i]);
        EXPECT_EQ(A.RGB.G[i], B.RGB.G[i]);
        EXPECT_EQ(A.RGB.B[i], B.RGB.B[i]);
    }
    EXPECT_EQ(B.Pos.nPos, A.nBnd);
}

// Returns the path so callers can reread it as bytes or reopen it for r_BndgAtt.
std::string WriteRecord(const attBndg& A, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", name);
    w_BndgAtt(f, A);
    fclose_chk(f, name);
    return p;
}

// Each level halves both sides by shifting: Dim(3, 64, 64) gives 64x64, 32x32 and 16x16, with
// 4096, 1024 and 256 pixels.
dimImgSpc Dim(int nLev, int rows, int cols) {
    dimImgSpc D;
    D.nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        D.szLev[l][0] = rows >> l;
        D.szLev[l][1] = cols >> l;
        D.nPix[l] = D.szLev[l][0] * D.szLev[l][1];
    }
    D.typ = 1;
    return D;
}

// bDISP and bDISPmem are cleared before each test so progress texts stay out of the output.
class BndgIO : public testing::Test {
  protected:
    void SetUp() override {
        bDISPmem = 0;
        bDISP = 0;
    }
};

}  // namespace

// The sizes imply 19 fixed bytes plus 40 per bundle, matching the ten float columns Fill sets at
// four bytes each. For n = 3 that is 139 bytes, and n = 0 still files the 19-byte frame.
TEST_F(BndgIO, RecordSizeAndLayout) {
    for (int n : {0, 1, 3}) {
        attBndg A;
        m_BndgAtt(&A, n);
        Fill(&A, n, 1);
        std::vector<uint8_t> b = kt::ReadBytes(WriteRecord(A, "size.bnd"));
        ASSERT_EQ(b.size(), 19u + 40u * n);
        int32_t v[3];
        // The bundle count sits in the first four bytes and the rack's column and row counts in
        // the eight bytes from offset 5; byte 4 is not inspected here.
        memcpy(v, b.data(), 4);
        memcpy(v + 1, b.data() + 5, 8);
        EXPECT_EQ(v[0], n);
        EXPECT_EQ(v[1], 4);  // four geometry columns
        EXPECT_EQ(v[2], n);
        int16_t idf;
        // The last two bytes carry the 16-bit end mark 8888.
        memcpy(&idf, b.data() + b.size() - 2, 2);
        EXPECT_EQ(idf, 8888);
        d_BndgAtt(A);
    }
}

TEST_F(BndgIO, RecordRoundTrip) {
    attBndg A, B;
    // B has room for more bundles than the file holds, so the count that ends up in B has to come
    // from the file and not from the capacity.
    m_BndgAtt(&A, 3);
    m_BndgAtt(&B, 5);
    Fill(&A, 3, 2);
    B.KnoRC[0] = 77;  // knot pixel and mean length are not filed: the reader leaves them
    B.LenMen[0] = 77.0f;
    FILE* f = fopen_chk(WriteRecord(A, "rt.bnd").c_str(), "rb", "rt");
    r_BndgAtt(f, &B);
    // EOF right after the read shows that the reader consumed every byte of the record.
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
    ExpectSameFiled(A, B);
    EXPECT_EQ(B.KnoRC[0], 77);
    EXPECT_EQ(B.LenMen[0], 77.0f);
    d_BndgAtt(B);
    d_BndgAtt(A);
}

TEST_F(BndgIO, SectionRoundTripOverLevels) {
    spcBNDG S;
    m_BNDGpyr(&S, Dim(3, 64, 64));
    // Capacities are pixels over 16: 4096 / 16 = 256 on level 0 and 256 / 16 = 16 on level 2.
    EXPECT_EQ(S.AAtt[0].nAll, 256);  // pixels / 16
    EXPECT_EQ(S.AAtt[2].nAll, 16);
    // Level 1 is left empty so the section has to carry a zero-bundle record.
    int counts[3] = {2, 0, 1};
    for (int l = 0; l < 3; ++l) {
        Fill(&S.AAtt[l], counts[l], 10.0f * (float)l);
        S.Nbnd[l] = counts[l];
    }
    std::string p = kt::TempPath("spc.bnd");
    FILE* f = fopen_chk(p.c_str(), "wb", "spc");
    w_BndgSpc(f, S);
    fclose_chk(f, "spc");
    // The 16 head bytes are the level count plus one bundle count per level (4 + 3 x 4). Each
    // level adds the 19-byte frame, and the three filed bundles add 40 bytes each.
    EXPECT_EQ(kt::ReadBytes(p).size(), 16u + 3 * 19u + 3 * 40u);

    spcBNDG R;
    m_BNDGpyr(&R, Dim(3, 64, 64));
    f = fopen_chk(p.c_str(), "rb", "spc");
    r_BndgSpc(f, &R);
    fclose(f);
    spcBNDG M;
    f = fopen_chk(p.c_str(), "rb", "spc");
    // M is not preallocated: rm_BndgSpc sizes each level from the head counts, so its capacities
    // equal the counts checked below.
    rm_BndgSpc(f, &M);
    fclose(f);
    EXPECT_EQ(R.nLev, 3);
    EXPECT_EQ(R.ntBnd, 3);
    // M's levels are therefore released one by one with d_BndgAtt at the end instead of through
    // d_BNDGpyr.
    EXPECT_EQ(M.nAllLev, 0);  // the allocating reader leaves the allocated-level count
    for (int l = 0; l < 3; ++l) {
        ExpectSameFiled(S.AAtt[l], R.AAtt[l]);
        ExpectSameFiled(S.AAtt[l], M.AAtt[l]);
        EXPECT_EQ(M.AAtt[l].nAll, counts[l]);
    }
    int k[3];
    // u_BndgKtLev returns the total over the three levels, 2 + 0 + 1 = 3, and writes the per-level
    // counts into k.
    EXPECT_EQ(u_BndgKtLev(R.AAtt, 3, k), 3);
    EXPECT_EQ(k[0], 2);
    EXPECT_EQ(k[1], 0);
    for (int l = 2; l >= 0; --l) d_BndgAtt(M.AAtt[l]);
    d_BNDGpyr(R);
    d_BNDGpyr(S);
}

TEST_F(BndgIO, AppendCopiesGeometryAndOrientationOnly) {
    attBndg A, B;
    m_BndgAtt(&A, 2);
    m_BndgAtt(&B, 4);
    Fill(&A, 2, 1);
    // Appends only row 1 of A; u_BndgApnd1Lv then appends all of A's rows after it. With seed 1,
    // rows 0 and 1 hold base values 1 and 2, hence the expected 2, 1, 2.
    u_BndgApnd1(A, 1, &B);
    u_BndgApnd1Lv(A, &B);
    ASSERT_EQ(B.nBnd, 3);
    float want[3] = {2, 1, 2};  // row 1, then rows 0 and 1
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(B.Geom.Les[i], want[i] + 0.1f);
        EXPECT_EQ(B.Geom.Dns[i], want[i] + 0.4f);
        EXPECT_EQ(B.Ori[i], want[i] + 0.5f);
        // The zeros come from B's zero-filled allocation, which the appends do not overwrite.
        EXPECT_EQ(B.Pos.V[i], 0.0f);  // positions and colours are not appended
        EXPECT_EQ(B.RGB.R[i], 0.0f);
    }
    stcCntCountLev K;
    K.nLev = 2;
    spcBNDG S;
    S.Nbnd[0] = 4;
    S.Nbnd[1] = 1;
    S.Nbnd[2] = 9;  // beyond the count record's levels
    // u_BndgCount adds each of the first K.nLev entries of S.Nbnd into K.KtBndg, starting from
    // zero. Two calls give 2 x 4 = 8 and 2 x 1 = 2, while level 2 stays 0 although S.Nbnd[2] is 9.
    u_BndgCount(&K, S);
    u_BndgCount(&K, S);
    EXPECT_EQ(K.KtBndg[0], 8);
    EXPECT_EQ(K.KtBndg[1], 2);
    EXPECT_EQ(K.KtBndg[2], 0);
    d_BndgAtt(B);
    d_BndgAtt(A);
}

TEST_F(BndgIO, TextExportPutsAgxBeforeTig) {
    attBndg A;
    m_BndgAtt(&A, 1);
    Fill(&A, 1, 0);
    std::string p = kt::TempPath("vec.txt");
    FILE* f = fopen_chk(p.c_str(), "w", "vec");
    // With seed 0 the single row holds 0.1 through 1.0 column by column, so the printed order
    // shows Agx (0.3) written before Tig (0.2). Each value has six decimals and the row ends with
    // a newline.
    wt_BndgVecSpc(f, &A, 1);
    fclose_chk(f, "vec");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "0.100000 0.300000 0.200000 0.400000 0.500000 0.600000 0.700000 0.800000 "
              "0.900000 1.000000\n");
    d_BndgAtt(A);
}

// Each EXPECT_STOP expects its statement to stop with status 1 and a message matching the given
// pattern.
TEST(BndgIODeath, AppendAndWriteStops) {
    bDISPmem = 0;
    attBndg A, B;
    m_BndgAtt(&A, 2);
    m_BndgAtt(&B, 1);
    Fill(&A, 2, 1);
    // Two rows cannot go into B's capacity of one.
    EXPECT_STOP(u_BndgApnd1Lv(A, &B), 1, "u_BndgApnd1Lv: alloc 2>1");
    // Setting nBnd to 1 makes B full so a single-row append overflows; resetting it to 0 then
    // isolates the index check, where 2 is past A's last row.
    B.nBnd = 1;
    EXPECT_STOP(u_BndgApnd1(A, 0, &B), 1, "u_BndgApnd1 alloc 2>1");
    B.nBnd = 0;
    EXPECT_STOP(u_BndgApnd1(A, 2, &B), 1, "ixDsc < nDsc");
    spcBNDG S;
    std::string p = kt::TempPath("nolev.bnd");
    // A default-constructed section has no positive level count, so the writer refuses it.
    EXPECT_STOP(
        {
            FILE* f = fopen_chk(p.c_str(), "wb", "nolev");
            w_BndgSpc(f, S);
        },
        1, "w_BndgSpc: nLev is not larger zero.");
}

// Each case breaks one field in a copy of a valid two-level section. The empty file afterwards
// shows that the writer checks even level 1 before filing anything for level 0.
TEST(BndgIODeath, SectionWriterRefusalsWriteNothing) {
    bDISPmem = 0;
    spcBNDG S;
    m_BNDGpyr(&S, Dim(2, 64, 64));
    for (int l = 0; l < 2; ++l) {
        Fill(&S.AAtt[l], 1, 0);
        S.Nbnd[l] = 1;
    }
    // The cases: 11 levels exceed NLEVS, a level with nBnd -1 reaches the record writer's check,
    // and a head count of 3 disagrees with a level holding one bundle.
    struct Case {
        const char* name;
        int nLev, lev, nBnd, head;
        const char* msg;
    } cases[] = {
        {"eleven levels", 11, 0, 1, 1, "w_BndgSpc: nLev 11 > NLEVS"},
        {"unset level", 2, 1, -1, -1, "w_BndgAtt: nBnd<0"},
        {"head differs", 2, 0, 1, 3, "w_BndgSpc: Nbnd\\[0\\] 3 differs from the level count 1"},
    };
    for (const Case& c : cases) {
        spcBNDG T = S;
        T.nLev = c.nLev;
        T.AAtt[c.lev].nBnd = c.nBnd;
        T.Nbnd[c.lev] = c.head;
        std::string p = kt::TempPath("refused.bnd");
        // Message patterns are regular expressions, which is why brackets in them are escaped.
        EXPECT_STOP(
            {
                FILE* f = fopen_chk(p.c_str(), "wb", "refused");
                w_BndgSpc(f, T);
                fclose_chk(f, "refused");
            },
            1, c.msg)
            << c.name;
        EXPECT_EQ(kt::ReadBytes(p).size(), 0u) << c.name;
    }
    d_BNDGpyr(S);
}

namespace {

// Returns the bytes of a two-bundle record built with seed 3; in this layout the position count
// sits at offset 53.
std::vector<uint8_t> ValidRecord() {
    bDISPmem = 0;
    attBndg A;
    m_BndgAtt(&A, 2);
    Fill(&A, 2, 3);
    std::vector<uint8_t> b = kt::ReadBytes(WriteRecord(A, "valid.bnd"));
    d_BndgAtt(A);
    return b;
}

// Reads a byte image into a record of capacity cap. It is only called where the read is expected
// to stop, so nothing is closed or freed.
void ReadRecordInto(const std::vector<uint8_t>& b, int cap) {
    std::string p = kt::TempPath("bad.bnd");
    kt::WriteBytes(p, b);
    attBndg A;
    m_BndgAtt(&A, cap);
    FILE* f = fopen_chk(p.c_str(), "rb", "bad");
    r_BndgAtt(f, &A);
}


}  // namespace

TEST(BndgIODeath, RecordRefusals) {
    // 5 + 8 header bytes, then 16 geometry bytes and 4 orientation bytes for each of the two
    // bundles: 13 + 32 + 8 = 53.
    const size_t posAt = 5 + 8 + 16 * 2 + 4 * 2;  // position count
    struct Case {
        const char* name;
        size_t at;
        int32_t value;
        int cap;
        const char* msg;
    } cases[] = {
        {"count above capacity", 0, 2, 1, "r_BndgAtt: nBnd>alloc 2>1"},
        {"negative count", 0, -1, 2, "count -1"},
        {"rack columns", 5, 5, 2, "Geom column count 5"},
        {"rack rows", 9, 1, 2, "nDscL==nBnd"},
        {"position count above capacity", posAt, 3, 2, "r_Pos"},
    };
    // Offset 0 is the bundle count (2 over capacity 1, or -1) and 5 is the rack column count (5
    // instead of 4). Offset 9 is the rack row count (1 instead of the bundle count 2), and posAt
    // is the position count (3 over capacity 2).
    for (const Case& c : cases) {
        std::vector<uint8_t> b = ValidRecord();
        kt::SetI32At(b, c.at, c.value);
        EXPECT_STOP(ReadRecordInto(b, c.cap), 1, c.msg) << c.name;
    }
    std::vector<uint8_t> idf = ValidRecord();
    // Flipping the low bit of one byte of the end mark makes it differ from 8888.
    idf[idf.size() - 2] ^= 1;
    EXPECT_STOP(ReadRecordInto(idf, 2), 1, "idf==8888");
    std::vector<uint8_t> cut = ValidRecord();
    // Cutting five bytes removes the end mark and three bytes before it, so the read runs out of
    // data.
    cut.resize(cut.size() - 5);
    EXPECT_STOP(ReadRecordInto(cut, 2), 1, "short read");
}

TEST(BndgIODeath, SectionRefusals) {
    // allocate chooses rm_BndgSpc on an empty section, or r_BndgSpc on a section preallocated for
    // two 64x64-based levels.
    auto read = [](const std::vector<uint8_t>& b, bool allocate) {
        bDISPmem = 0;
        std::string p = kt::TempPath("badspc.bnd");
        kt::WriteBytes(p, b);
        spcBNDG S;
        if (!allocate) m_BNDGpyr(&S, Dim(2, 64, 64));
        FILE* f = fopen_chk(p.c_str(), "rb", "badspc");
        if (allocate)
            rm_BndgSpc(f, &S);
        else
            r_BndgSpc(f, &S);
    };
    // zero and eleven hold only a level count. three holds a level count of 3 with three zero
    // bundle counts. mismatch holds a head announcing one bundle, followed by an empty record.
    std::vector<uint8_t> zero, eleven, three, mismatch;
    kt::PutI32(zero, 0);
    kt::PutI32(eleven, 11);
    kt::PutI32(three, 3);
    for (int l = 0; l < 3; ++l) kt::PutI32(three, 0);
    kt::PutI32(mismatch, 1);
    kt::PutI32(mismatch, 1);  // one bundle announced, an empty record follows
    attBndg E;
    m_BndgAtt(&E, 0);
    E.Pos.nPos = 0;
    // E files a zero-bundle record, which is just the 19-byte frame.
    std::vector<uint8_t> rec = kt::ReadBytes(WriteRecord(E, "empty.bnd"));
    mismatch.insert(mismatch.end(), rec.begin(), rec.end());
    EXPECT_STOP(read(zero, false), 1, "r_BndgSpc: nLev unreasonable");
    EXPECT_STOP(read(eleven, true), 1, "rm_BndgSpc: nLev unreasonable");
    // r_BndgSpc compares the file's level count with the two levels already allocated.
    EXPECT_STOP(read(three, false), 1, "3 levels in the file, 2 allocated");
    EXPECT_STOP(read(mismatch, false), 1, "r_BndgSpc: contour count not matching.");
    // The allocating reader sizes the level by the head, so the head's count
    // must fit the bytes that follow before the count check can be reached.
    std::vector<uint8_t> padded = mismatch;
    // 40 bytes are one bundle at the record's per-bundle size.
    padded.resize(padded.size() + 40, 0);
    EXPECT_STOP(read(padded, true), 1, "rm_BndgSpc: contour count not matching.");
    EXPECT_STOP(read(mismatch, true), 1,
                "\\[rm_BndgSpc\\] count 1 needs more bytes than the file holds");
    std::vector<uint8_t> huge;
    kt::PutI32(huge, 1);
    // 2000000000 lies far outside the accepted range 0..12000000.
    kt::PutI32(huge, 2000000000);
    huge.insert(huge.end(), rec.begin(), rec.end());
    EXPECT_STOP(read(huge, true), 1, "\\[rm_BndgSpc\\] count 2000000000 outside 0..12000000");
}

// With null arguments, si_BndgSpc and li_BndgSpc stop with a revise message. The unchanged bytes
// show the save did not write the file, and an absent path makes the load stop because the file
// cannot be opened.
TEST(BndgIODeath, NamedFileSaveAndLoadStopWithoutTouchingAFile) {
    std::string p = kt::TempPath("kept.bnd");
    kt::WriteBytes(p, {1, 2, 3});
    EXPECT_STOP(si_BndgSpc(nullptr, 0, p.c_str()), 1, "Revise: si_BndgSpc.");
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_STOP(li_BndgSpc(nullptr, 0, p.c_str()), 1, "Revise: li_BndgSpc.");
    EXPECT_STOP(li_BndgSpc(nullptr, 0, kt::TempPath("absent.bnd").c_str()), 1,
                "file not openable");
}
