/*
 * Tests the array helpers: checked allocation that ends the process on failure, fillers, narrowing
 * casts, compaction and counting, text printers, binary rack I/O and the levelled spcVals record.
 * Rack tests build rackFlt3 or rackInt2, allocate their columns through the L address list, write
 * a file, then read it back into a second rack. The death cases use EXPECT_STOP, which expects
 * exit code 1 and a matching message. The SpcValsTest fixture switches off the global bDISPmem in
 * SetUp and restores it in TearDown, so each of its tests starts from the same filled three-level
 * record.
 */
#include "A_ANF/Array/ArrayAnf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// A small attribute set laid out as the records of the system do it: k
// consecutive column pointers and the list of their addresses.
struct rackFlt3 {
    float* a = nullptr;
    float* b = nullptr;
    float* c = nullptr;
    // L holds the addresses of the pointer members, so the *L allocators and readers can store a
    // freshly allocated column into each member through it.
    float** L[3] = {&a, &b, &c};
    // Functions that walk consecutive column pointers (writers, d_ArrFltL) start from &a; this
    // depends on a, b and c being laid out one after another as declared.
    float** first() { return &a; }
};

struct rackInt2 {
    int* a = nullptr;
    int* b = nullptr;
    int** L[2] = {&a, &b};
    int** first() { return &a; }
};

TEST(CheckedAllocation, AllocatorsStopOnImpossibleSizes) {
    // (size_t)-1 is the largest possible request, so mallocv cannot satisfy it and must print its
    // message and exit with code 1.
    EXPECT_STOP(mallocv((size_t)-1), 1, "mallocv: out of memory!\n");
    // A negative int size reaches mallocv as a huge size_t.
    EXPECT_STOP(mallocv((size_t)(int)-8), 1, "mallocv: out of memory!\n");
    // A count of -1 passed to m_ArrFlt ends in mallocv's message, which shows that the typed
    // allocator takes its memory through mallocv.
    EXPECT_STOP({
        float* p = nullptr;
        m_ArrFlt(&p, -1);
    }, 1, "mallocv: out of memory!\n");
    auto grow = [] { reallocv(mallocv(8), (size_t)-1); };
    // A failed growth gives reallocv's own message, distinct from mallocv's, with the same exit
    // code.
    EXPECT_STOP(grow(), 1, "reallocv: did not work!\n");
}

TEST(CheckedAllocation, MessagesGoToStandardError) {
    // Without the redirection of EXPECT_STOP only standard error is matched.
    EXPECT_EXIT(mallocv((size_t)-1), testing::ExitedWithCode(1), "^mallocv: out of memory!\n$");
    EXPECT_EXIT(reallocv(mallocv(8), (size_t)-1), testing::ExitedWithCode(1),
                "^reallocv: did not work!\n$");
}

TEST(CheckedAllocation, BlocksAreZeroFilled) {
    float* f = nullptr;
    m_ArrFlt(&f, 64);
    rackInt2 R;
    // Allocates two columns of 16 ints, one through each address in R.L.
    m_ArrIntL(R.L, 2, 16);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(f[i], 0.0f);
    // The OR is zero only when both columns hold zero at index i.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(R.a[i] | R.b[i], 0);
    // The single block goes back through free, while the columns are released with d_ArrIntL and
    // their count.
    free(f);
    d_ArrIntL(R.first(), 2);
}

TEST(CheckedAllocation, ReallocZeroKeepsTheBlock) {
    char* p = (char*)mallocv(4);
    p[0] = 'x';
    void* q = nullptr;
    // With n=0 reallocv prints a notice without a newline and returns the same pointer, keeping
    // the block and its contents instead of freeing it.
    EXPECT_EQ(kt::CaptureStdout([&] { q = reallocv(p, 0); }),
              "reallocv: n=0, no reallocation attempted");
    EXPECT_EQ(q, (void*)p);
    EXPECT_EQ(p[0], 'x');
    // A later real growth still carries the first byte across.
    p = (char*)reallocv(p, 1000);
    EXPECT_EQ(p[0], 'x');
    free(p);
}

TEST(Fillers, IncrementAndFill) {
    int v[5] = {-1, -1, -1, -1, -1};
    // i_ArrInc(v, a, b) writes a, a+1, ..., b-1 from v[0]; with equal bounds it writes nothing, so
    // v[0] stays -1.
    i_ArrInc(v, 3, 3);
    EXPECT_EQ(v[0], -1);
    // From 2 up to 5 that gives three values, 2, 3 and 4, and v[3] is left untouched.
    i_ArrInc(v, 2, 5);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{2, 3, 4, -1}));
    float f[3] = {0, 0, 0};
    // -1 up to 1 writes -1 and 0.
    i_ArrIncFlt(f, -1, 1);
    EXPECT_EQ(f[0], -1.0f);
    EXPECT_EQ(f[1], 0.0f);
    short s[3] = {0, 0, 0};
    // i_ArrInts fills only the first two shorts with -7.
    i_ArrInts(s, 2, -7);
    EXPECT_EQ(s[1], -7);
    EXPECT_EQ(s[2], 0);
}

TEST(Casts, FloatToByteRoundsAndKeepsLowByte) {
    struct Case {
        float in;
        unsigned char out;
    };
    // Each case rounds half away from zero and then keeps the low byte: 2.5 gives 3, -0.5 gives
    // -1, which is 255, 300 gives 300 - 256 = 44, and 256 wraps to 0.
    const Case cases[] = {{2.5f, 3}, {-0.5f, 255}, {300.0f, 44}, {2.49f, 2}, {255.0f, 255}, {256.0f, 0}};
    for (const Case& c : cases) {
        unsigned char o = 0;
        cast_F_uC(&c.in, 1, &o);
        EXPECT_EQ(o, c.out) << c.in;
    }
    const int big[2] = {70000, -1};
    short s[2];
    // 70000 - 65536 = 4464 remains after keeping the low 16 bits, and -1 passes through unchanged.
    cast_I_S(big, 2, s);
    EXPECT_EQ(s[0], (short)4464);
    EXPECT_EQ(s[1], -1);
}

TEST(Selections, CompactionKeepsOrder) {
    float v[6] = {0.5f, -1, 2, 0, 3, -2};
    float out[6];
    // Only values strictly above 0.5 are kept, so 0.5 itself is dropped and 2 and 3 remain, in
    // input order.
    EXPECT_EQ(u_ArrXtrAbvF(v, 6, 0.5f, out), 2);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
    const unsigned char flg[6] = {0, 1, 0, 1, 1, 0};
    // Entries whose flag is nonzero are kept: positions 1, 3 and 4 give -1, 0 and 3.
    EXPECT_EQ(u_ArrShortenF(v, 6, flg, out), 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-1, 0, 3}));
    // Polarity 1 counts values above the threshold 0 (0.5, 2 and 3), and polarity -1 counts those
    // below it (-1 and -2).
    EXPECT_EQ(f_KtThrF(v, 6, 0, 1), 3);
    EXPECT_EQ(f_KtThrF(v, 6, 0, -1), 2);
    u_ArrConc(v, 6);
    // The three positive values move to the front; the rest keep what they held.
    EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{0.5f, 2, 3, 0, 3, -2}));
    EXPECT_STOP(f_KtThrF(v, 6, 0, 0), 1, "f_KtThrF: polarity = 0\\. Not possible");
}

TEST(Selections, NanCountsAndReport) {
    const float v[4] = {NAN, 1, INFINITY, NAN};
    // Infinity is not counted as NaN, so the two counts stay separate.
    EXPECT_EQ(u_ArrNnan(v, 4), 2);
    EXPECT_EQ(u_ArrNinf(v, 4), 1);
    // The bracket holds the NaN share, 2 of 4 = 0.500.
    EXPECT_EQ(kt::CaptureStdout([&] { u_ArrNnanRep(v, 4, "L"); }), "L NaN present    2 [0.500]\n");
    EXPECT_EQ(kt::CaptureStdout([&] { u_ArrNnanRep(v + 1, 2, "L"); }), "L No NaN found\n");
    // A value of exactly 1 is inside the unit range, so nothing is printed.
    EXPECT_EQ(kt::CaptureStdout([&] { v_ArrUnitRng(v + 1, 1, "x"); }), "");
    const float w[2] = {-0.5f, 1.5f};
    EXPECT_EQ(kt::CaptureStdout([&] { v_ArrUnitRng(w, 2, "x"); }),
              "v_ArrUnitRng x: value lower  0 for point ix=0 (v=-0.50)\n"
              "v_ArrUnitRng x: value larger 1 for point ix=1 (v=1.50)\n");
}

TEST(ComparisonPrinters, ExactText) {
    const int a[3] = {1, 2, 3}, b[3] = {1, 5, 3};
    // Identical arrays print a single success line.
    EXPECT_EQ(kt::CaptureStdout([&] { AssertArrSameInt(a, a, 3, "s"); }), "Verif s perfetto!\n");
    // The first mismatch is at index 1 (2 against 5), and the share is 1/3 = 0.33.
    EXPECT_EQ(kt::CaptureStdout([&] { AssertArrSameInt(a, b, 3, "s"); }),
              "Verif s \n!!!!! not same at position    1,  2<> 5\n"
              "WWWWW  1/3 are different [0.33]. WWWWWW\n");
    const unsigned char u5 = 5, u9 = 9;
    EXPECT_EQ(kt::CaptureStdout([&] { AssertArrSameUch(&u5, &u9, 1, 0, "u"); }),
              "Verif u...perfetto with tolerance = 0\n");
    EXPECT_EQ(kt::CaptureStdout([&] { AssertArrSameUch(&u9, &u5, 1, 3, "u"); }),
              "Verif u...!!!!!! not same at position 0, 9<>5\nWWWWW  1 are different. WWWWWW\n");
    const float fa[2] = {1.0f, 2.0f}, fb[2] = {1.05f, 2.0f};
    // |1.0 - 1.05| = 0.05 is within the tolerance 0.1; with the final argument 1, the tighter
    // tolerance below ends the process instead of only printing.
    EXPECT_EQ(kt::CaptureStdout([&] { AssertArrSameFlt(fa, fb, 2, 0.1f, "f", 1); }),
              "Verif f [n=    2]...perfetto with tolerance = 0.10\n");
    EXPECT_STOP(AssertArrSameFlt(fa, fb, 2, 0.01f, "f", 1), 1,
                "not same at position   0, 1.000<>1.050 .*WWWWW  1/2 are different \\[0.50\\]");
    // The bounds are inclusive: 1 and 3 pass against [1, 3], while against [2, 3] the value 1 at
    // ix 0 fails and stops.
    EXPECT_EQ(kt::CaptureStdout([&] { AssertArrWithinInt(a, 3, 1, 3, "w"); }),
              "Verif     w for    3 elements within [  1-  3] perfetto!\n");
    EXPECT_STOP(AssertArrWithinInt(a, 3, 2, 3, "w"), 1,
                "!!!!! not within at ix    0,  1\nWWWWW  1/3 are different");
}

TEST(FloatRack, RoundTripAndLayout) {
    rackFlt3 W;
    m_ArrFltL(W.L, 3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) (*W.L[i])[j] = (float)(10 * i + j) + 0.25f;
    std::string path = kt::TempPath("rackflt.bin");
    FILE* f = fopen(path.c_str(), "wb");
    // Only a 2 x 3 corner of the 3 x 4 rack is written: two int32 counts, then the values row by
    // row, 8 + 24 = 32 bytes.
    w_RackFlt(f, W.first(), 2, 3);
    fclose(f);

    std::vector<uint8_t> want;
    kt::PutI32(want, 2);
    kt::PutI32(want, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) kt::PutF32(want, (float)(10 * i + j) + 0.25f);
    EXPECT_EQ(kt::ReadBytes(path), want);
    EXPECT_EQ(want.size(), 32u);

    rackFlt3 R;
    m_ArrFltL(R.L, 3, 4);
    int rows = -1, cols = -1;
    f = fopen(path.c_str(), "rb");
    // The last two arguments are the rack's capacity; the reader sets rows and cols from the
    // header and fills only that corner.
    r_RackFlt(f, R.L, &rows, &cols, 3, 4);
    fclose(f);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ((*R.L[i])[j], (*W.L[i])[j]);
    d_ArrFltL(R.first(), 3);
    d_ArrFltL(W.first(), 3);
}

TEST(FloatRack, RefusesCountsAboveTheRecordAndShortFiles) {
    struct Case {
        const char* name;
        int rows, cols, nValues;
        const char* msg;
    };
    // Each file fails a different check: rows 4 > 3, cols 5 > 4, a negative count, and 7 values
    // where 2*4 = 8 are needed.
    const Case cases[] = {
        {"rows", 4, 1, 4, "r_RackFlt rows\\] count 4 outside 0\\.\\.3"},
        {"cols", 1, 5, 5, "r_RackFlt cols\\] count 5 outside 0\\.\\.4"},
        {"negative", -1, 1, 0, "r_RackFlt rows\\] count -1 outside"},
        {"short", 2, 4, 7, "r_RackFlt\\] short read"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b;
        kt::PutI32(b, c.rows);
        kt::PutI32(b, c.cols);
        for (int i = 0; i < c.nValues; ++i) kt::PutF32(b, 1.0f);
        std::string path = kt::TempPath(std::string("rackbad_") + c.name);
        kt::WriteBytes(path, b);
        // The allocation and read run inside the death-test child, so the test process itself
        // allocates nothing here.
        auto read = [&] {
            rackFlt3 R;
            m_ArrFltL(R.L, 3, 4);
            int rows = 0, cols = 0;
            r_RackFlt(fopen(path.c_str(), "rb"), R.L, &rows, &cols, 3, 4);
        };
        EXPECT_STOP(read(), 1, c.msg) << c.name;
    }
}

TEST(IntRack, RoundTripRefusalAndByteCount) {
    rackInt2 W;
    m_ArrIntL(W.L, 2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) (*W.L[i])[j] = -100 * i + j;
    std::string path = kt::TempPath("rackint.bin");
    FILE* f = fopen(path.c_str(), "wb");
    w_RackInt(f, W.first(), 2, 3);
    fclose(f);
    std::vector<uint8_t> bytes = kt::ReadBytes(path);
    // 1 + 4 + 2*3*4 = 29 bytes: a one-byte row count, an int32 column count, then six int32
    // values.
    ASSERT_EQ(bytes.size(), 1u + 4u + 24u);  // the row count is one byte
    EXPECT_EQ(bytes[0], 2);

    rackInt2 R;
    m_ArrIntL(R.L, 2, 3);
    // The row count comes back as an unsigned char, matching its single byte in the file.
    unsigned char rows = 0;
    int cols = 0;
    f = fopen(path.c_str(), "rb");
    r_RackInt(f, R.L, &rows, &cols, 2, 3);
    fclose(f);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ((*R.L[i])[j], (*W.L[i])[j]);

    auto readCap = [&](int rowCap) {
        r_RackInt(fopen(path.c_str(), "rb"), R.L, &rows, &cols, rowCap, 3);
    };
    // The file's 2 rows exceed a capacity of 1, so the reader stops before reading values.
    EXPECT_STOP(readCap(1), 1, "r_RackInt rows\\] count 2 outside 0\\.\\.1");
    // Dropping two bytes leaves the last int incomplete, which the reader reports as a short read.
    bytes.resize(bytes.size() - 2);
    path = kt::TempPath("rackint.bin");
    kt::WriteBytes(path, bytes);
    EXPECT_STOP(readCap(2), 1, "r_RackInt\\] short read");
    d_ArrIntL(R.first(), 2);
    d_ArrIntL(W.first(), 2);
}

TEST(RackText, ColumnsLabelsAndRepeats) {
    rackFlt3 W;
    m_ArrFltL(W.L, 3, 2);
    for (int i = 0; i < 3; ++i) {
        (*W.L[i])[0] = (float)i;
        (*W.L[i])[1] = 0.5f;
    }
    rackFlt3 D;
    m_ArrFltL(D.L, 3, 2);
    // Copies column 0 of each of the 3 source rows into column 1 of the matching destination row,
    // so D.b[1] and D.c[1] take 1 and 2.
    cpy_RackColToRack(W.first(), 3, 0, D.first(), 1);
    EXPECT_EQ(D.b[1], 1.0f);
    EXPECT_EQ(D.c[1], 2.0f);

    std::string path = kt::TempPath("racktxt.txt");
    FILE* f = fopen(path.c_str(), "w");
    wt_RackCol(f, W.first(), 3, 0);
    w_FieldLab(f, "Len");
    const int v[3] = {7, 8, 9}, rep[3] = {2, 0, 1};
    // Each value is written rep times: 7 twice, 8 not at all and 9 once; every printed item is
    // followed by a space.
    wt_ArrRepElemI(f, v, rep, 3);
    wt_ArrI(f, v, 2);
    fclose(f);
    std::vector<uint8_t> t = kt::ReadBytes(path);
    EXPECT_EQ(std::string(t.begin(), t.end()), "0.000000 1.000000 2.000000 Len 7 7 9 7 8 ");

    f = fopen(path.c_str(), "wb");
    // The binary form writes the same repeated sequence as bare int32 values, with no count in
    // front.
    w_ArrRepElemI(f, v, rep, 3);
    fclose(f);
    std::vector<uint8_t> want;
    kt::PutI32(want, 7);
    kt::PutI32(want, 7);
    kt::PutI32(want, 9);
    EXPECT_EQ(kt::ReadBytes(path), want);
    d_ArrFltL(D.first(), 3);
    d_ArrFltL(W.first(), 3);
}

// Builds a three-level record with capacity 4 per level and counts 2, 0 and 3; the total 5 is set
// into ntVls directly.
class SpcValsTest : public testing::Test {
protected:
    void SetUp() override {
        // bDISPmem is saved and cleared so that m_SpcVals prints nothing during these tests.
        keep_ = bDISPmem;
        bDISPmem = 0;
        m_SpcVals(&S, 3, 4);
        // Zeroing first leaves every count and value defined before the chosen entries are set.
        i_SpcValsToZero(&S);
        const int n[3] = {2, 0, 3};
        for (int l = 0; l < 3; ++l) {
            S.Nvls[l] = n[l];
            for (int i = 0; i < n[l]; ++i) S.V[l][i] = (float)(10 * l + i) + 0.5f;
        }
        S.ntVls = 5;
    }
    void TearDown() override {
        d_SpcVals(S);
        bDISPmem = keep_;
    }
    spcVals S;
    int keep_ = 1;
};

TEST(SpcValsRecord, ConstructorStartValues) {
    spcVals S;
    // The test pins the start values that the constructor gives the fields.
    EXPECT_EQ(S.Nvls[0], -1);
    EXPECT_EQ(S.Nvls[9], 0);
    EXPECT_EQ(S.ntVls, -1);
    EXPECT_EQ(S.nLev, -1);
    EXPECT_EQ(S.nAllLev, 0);
    EXPECT_EQ(S.V[3], nullptr);
    // d_SpcVals is expected to return normally on a record whose arrays were never allocated.
    d_SpcVals(S);  // a record never filled
    EXPECT_EQ(kt::CaptureStdout([&] {
                  m_SpcVals(&S, 2, 5);
                  d_SpcVals(S);
              }),
              bDISPmem > 0 ? "m_SpcVals 5:\n\n" : "");
}

TEST_F(SpcValsTest, CatJoinsLevelsInOrder) {
    float out[12];
    // Levels are joined in order and the empty level 1 adds nothing: 0.5 and 1.5, then 20.5 to
    // 22.5, five values.
    EXPECT_EQ(u_SpcValsCat(S, out), 5);
    EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{0.5f, 1.5f, 20.5f, 21.5f, 22.5f}));
    // Once the counts are zeroed, nothing is joined, even though the values are still in place.
    i_SpcValsNvlsToZero(&S);
    EXPECT_EQ(u_SpcValsCat(S, out), 0);
}

TEST_F(SpcValsTest, SectionRoundTripAndBytes) {
    std::string path = kt::TempPath("spcvals.bin");
    FILE* f = fopen(path.c_str(), "wb");
    // Writes the level count, then one count per level, then all values joined, with no total
    // stored.
    w_SpcVals(f, S);
    fclose(f);
    std::vector<uint8_t> want;
    kt::PutI32(want, 3);
    kt::PutI32(want, 2);
    kt::PutI32(want, 0);
    kt::PutI32(want, 3);
    for (float v : {0.5f, 1.5f, 20.5f, 21.5f, 22.5f}) kt::PutF32(want, v);
    EXPECT_EQ(kt::ReadBytes(path), want);

    spcVals R;
    m_SpcVals(&R, 3, 4);
    f = fopen(path.c_str(), "rb");
    r_SpcVals(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLev, 3);
    // The reader rebuilds ntVls = 5 from the per-level counts, since the file has no total.
    EXPECT_EQ(R.ntVls, 5);
    float a[12], b[12];
    ASSERT_EQ(u_SpcValsCat(R, a), u_SpcValsCat(S, b));
    EXPECT_EQ(std::vector<float>(a, a + 5), std::vector<float>(b, b + 5));
    d_SpcVals(R);
}

TEST_F(SpcValsTest, ReaderAndWriterRefuseBadCounts) {
    struct Case {
        const char* name;
        std::vector<int> counts;  // nLev, then Nvls per level
        int nValues;
        const char* msg;
    };
    // The reader requires a level count in 1..3, each per-level count in 0..4 and enough values
    // after the counts; each case breaks one of these.
    const std::vector<Case> cases = {
        {"levels", {4, 1, 1, 1, 1}, 4, "r_SpcVals nLev\\] level count 4 outside 1\\.\\.3"},
        {"noLevel", {0}, 0, "r_SpcVals nLev\\] level count 0 outside 1\\.\\.3"},
        {"values", {2, 1, 5}, 6, "r_SpcVals Nvls\\] count 5 outside 0\\.\\.4"},
        {"short", {2, 2, 2}, 3, "r_SpcVals\\] short read"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b;
        for (int v : c.counts) kt::PutI32(b, v);
        for (int i = 0; i < c.nValues; ++i) kt::PutF32(b, 1.0f);
        std::string path = kt::TempPath(std::string("spcbad_") + c.name);
        kt::WriteBytes(path, b);
        auto read = [&] { r_SpcVals(fopen(path.c_str(), "rb"), &S); };
        EXPECT_STOP(read(), 1, c.msg) << c.name;
    }
    // A negative count makes the writer stop before it writes anything.
    S.Nvls[1] = -1;
    std::string path = kt::TempPath("spcneg.bin");
    auto write = [&] { w_SpcVals(fopen(path.c_str(), "wb"), S); };
    EXPECT_STOP(write(), 1, "w_SpcVals: some entries not larger equal 0 - forget to set Nvls\\?");
}

}  // namespace
