// Component files: one record and the record list.
#include "A_SEGM/CoCoExtr/CoCoIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "CoCoFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt::CoCoRec;
using V = std::vector<int>;

// Three components, sorted lists, colours 10k+1, 10k+2, 10k+3 and a fourth
// byte that the file does not keep.
void Fill(CoCoRec* R) {
    // Post fills the first pixels, the areas, Anf and the sorted lists before any colour is set,
    // so the saved record has Anf set.
    R->Post();
    // The loop sets 12 bytes, four groups of three: i / 3 picks the group and i % 3 the channel.
    // So i = 2 gives 3 and i = 3 gives 11. The three-component record stores only its first nCC =
    // 3 bytes, 1, 2 and 3.
    for (int i = 0; i < 12; ++i) R->S.BytCC[i] = (uint8_t)(10 * (i / 3) + i % 3 + 1);
}

// The counts are checked with ASSERT so the ranges below are never read past a shorter record. Anf
// is compared over nCC + 1 entries to include its end value, and colour bytes only over the first
// nCC, the part the file keeps.
void ExpectSameRecord(const cocoDet& A, const cocoDet& B) {
    ASSERT_EQ(B.nON, A.nON);
    ASSERT_EQ(B.nCC, A.nCC);
    EXPECT_EQ(V(B.IxON, B.IxON + B.nON), V(A.IxON, A.IxON + A.nON));
    EXPECT_EQ(V(B.LabON, B.LabON + B.nON), V(A.LabON, A.LabON + A.nON));
    EXPECT_EQ(V(B.Anf, B.Anf + B.nCC + 1), V(A.Anf, A.Anf + A.nCC + 1));
    EXPECT_EQ(std::vector<uint8_t>(B.BytCC, B.BytCC + B.nCC),
              std::vector<uint8_t>(A.BytCC, A.BytCC + A.nCC));
}

// 4 + 4 + 2 * 4 nON + 4 (nCC + 1) + nCC + 4 bytes.
size_t RecordBytes(int nON, int nCC) { return 12 + 8 * (size_t)nON + 4 * ((size_t)nCC + 1) + nCC; }

TEST(ComponentFile, RoundTripAndLayout) {
    CoCoRec A(kt::ThreeBlobs());
    Fill(&A);
    const std::string base = kt::TempPath("one_");
    // The banner pads the full file name to 30 characters. "3/ 10" is nCC, then nON.
    std::string out = kt::CaptureStdout([&] { s_BWcoco(A.S, base.c_str()); });
    char banner[512];
    snprintf(banner, sizeof banner, "s_BWcoco %-30s ", (base + "BWcoco").c_str());
    EXPECT_EQ(out, std::string(banner) + "   3/ 10 done.\n");

    // For nON 10 and nCC 3 the record is 12 + 80 + 16 + 3 = 111 bytes.
    const std::vector<uint8_t> b = kt::ReadBytes(base + "BWcoco");
    ASSERT_EQ(b.size(), RecordBytes(10, 3));
    EXPECT_EQ(kt::I32At(b, 0), 10);
    EXPECT_EQ(kt::I32At(b, 4), 3);
    // Labels follow the 8-byte header and the ten 4-byte pixel indices, at offset 48. The first is
    // 1 because the lists are sorted by component.
    EXPECT_EQ(kt::I32At(b, 8 + 4 * 10), 1);                   // first label after the pixels
    // Anf starts at 8 + 80 = 88. Anf[2] = 6 + 1 is the sum of the first two areas.
    EXPECT_EQ(kt::I32At(b, 8 + 80 + 4 * 2), 7);               // Anf[2]
    // Colour bytes start after the four Anf ints, at 104.
    EXPECT_EQ(b[8 + 80 + 16 + 2], 3);                          // third colour byte
    // The record ends with the int32 -1.
    EXPECT_EQ(kt::I32At(b, b.size() - 4), -1);

    // B gets the same 7 x 9 capacity as A, so loading the saved record fits.
    CoCoRec B(kt::ThreeBlobs());
    l_BWcoco(&B.S, base.c_str());
    ExpectSameRecord(A.S, B.S);
    EXPECT_EQ(B.S.BytCC[3], 0);  // beyond the first nCC bytes nothing is read
}

TEST(ComponentFile, ListRoundTrip) {
    CoCoRec A0(kt::ThreeBlobs());
    Fill(&A0);
    CoCoRec A1({".......", ".#...#.", "......."});
    A1.Post();
    A1.S.BytCC[0] = 5;
    A1.S.BytCC[1] = 6;
    // W holds cocoDet values taken from A0.S and A1.S. Only the CoCoRec objects call d_BWcoco.
    cocoDet W[2] = {A0.S, A1.S};
    const std::string base = kt::TempPath("list_");
    std::string out = kt::CaptureStdout([&] { s_BWcocoSpc(W, 2, base.c_str()); });
    // Only the tail of the progress text is checked.
    EXPECT_NE(out.find("  3   2 done.\n"), std::string::npos) << out;

    const std::vector<uint8_t> b = kt::ReadBytes(base + "BWcocoSpc");
    // A 4-byte record count, then the records back to back: 111 and 12 + 16 + 12 + 2 = 42 bytes.
    ASSERT_EQ(b.size(), 4 + RecordBytes(10, 3) + RecordBytes(2, 2));
    EXPECT_EQ(kt::I32At(b, 0), 2);
    // The second record begins right after the first, and its first int is its nON.
    EXPECT_EQ(kt::I32At(b, 4 + RecordBytes(10, 3)), 2);  // nON of the second record

    // B1 is all OFF, so it starts with no components on the same 3 x 7 capacity as A1. Loading
    // replaces its contents.
    CoCoRec B0(kt::ThreeBlobs()), B1({".......", ".......", "......."});
    cocoDet R[2] = {B0.S, B1.S};
    l_BWcocoSpc(R, 2, base.c_str());
    ExpectSameRecord(A0.S, R[0]);
    ExpectSameRecord(A1.S, R[1]);
}

// Writes a valid single record and returns its bytes for damaging.
std::vector<uint8_t> GoodRecord(const std::string& base) {
    CoCoRec A(kt::ThreeBlobs());
    Fill(&A);
    kt::CaptureStdout([&] { s_BWcoco(A.S, base.c_str()); });
    return kt::ReadBytes(base + "BWcoco");
}

// Each case damages a fresh copy of a good 111-byte record and expects the load to stop with the
// given message.
TEST(ComponentFileDeath, DamagedRecordsAreRefused) {
    const std::string base = kt::TempPath("dmg_");
    const std::vector<uint8_t> good = GoodRecord(base);
    struct Case {
        const char* name;
        size_t at;     // int32 to overwrite, or the size to cut to
        int32_t v;
        bool cut;
        const char* msg;
    };
    // Anf begins after the 8-byte header, 10 pixel indices and 10 labels. So anf + 4 is Anf[1],
    // and 8 + 40 is the first label.
    const size_t anf = 8 + 80;
    const Case cases[] = {
        {"pixels above capacity", 0, 64, false, "r_BWcoco: alloc 64>63"},
        {"negative pixel count", 0, -1, false, "r_BWcoco: alloc -1>63"},
        {"components above capacity", 4, 17, false, "#CC 17 outside 0\\.\\.16"},
        {"wrong trailer", good.size() - 4, 0, false, "trail==-1"},
        {"pixel index outside the map", 8, 63, false, "pixel index 63 outside 0\\.\\.62"},
        {"label outside the components", 8 + 40, 4, false, "label 4 outside 1\\.\\.3"},
        {"start outside the lists", anf + 4, 11, false, "start 11 outside 0\\.\\.10"},
        {"cut in the pixel lists", 30, 0, true, "short read"},
        {"cut before the trailer", good.size() - 2, 0, true, "short read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        // Cut cases truncate to c.at bytes; the others overwrite the int32 at byte offset c.at.
        if (c.cut)
            b.resize(c.at);
        else
            kt::SetI32At(b, c.at, c.v);
        kt::WriteBytes(base + "BWcoco", b);
        // A 7 x 9 target gives the capacities the messages quote: 63 pixels (indices 0..62) and 16
        // components.
        CoCoRec B(kt::ThreeBlobs());
        EXPECT_STOP(l_BWcoco(&B.S, base.c_str()), 1, c.msg);
    }
}

TEST(ComponentFileDeath, ColourBytesMustFit) {
    // A record without colour bytes can neither write nor read components.
    const std::string base = kt::TempPath("nobyt_");
    const std::vector<uint8_t> good = GoodRecord(base);
    // nBytPerCC 0 leaves no room for the three colour bytes the file holds.
    CoCoRec B(kt::ThreeBlobs(), 0);
    EXPECT_STOP(l_BWcoco(&B.S, base.c_str()), 1, "#CC 3 > 0 colour bytes");
    B.Post();
    EXPECT_STOP(s_BWcoco(B.S, base.c_str()), 1, "#CC 3 > 0 colour bytes");
    EXPECT_EQ(kt::ReadBytes(base + "BWcoco"), good);  // the refused write left the file
}

// The file holds a count of 1, so asking to load two records is refused on the count.
TEST(ComponentFileDeath, ListWithOtherCountIsRefused) {
    CoCoRec A(kt::ThreeBlobs());
    Fill(&A);
    const std::string base = kt::TempPath("cnt_");
    cocoDet W[1] = {A.S};
    kt::CaptureStdout([&] { s_BWcocoSpc(W, 1, base.c_str()); });
    CoCoRec B0(kt::ThreeBlobs()), B1(kt::ThreeBlobs());
    cocoDet R[2] = {B0.S, B1.S};
    EXPECT_STOP(l_BWcocoSpc(R, 2, base.c_str()), 1, "nLevR==nLev");
}

// The directory in the path does not exist, so every open fails.
TEST(ComponentFileDeath, OpenFailuresAndLongNames) {
    CoCoRec A(kt::ThreeBlobs());
    Fill(&A);
    cocoDet W[1] = {A.S};
    const std::string missing = kt::TempPath("no/such/dir/");
    EXPECT_STOP(s_BWcoco(A.S, missing.c_str()), 1, "file not openable\n");
    EXPECT_STOP(s_BWcocoSpc(W, 1, missing.c_str()), 1, "file not openabe\n");
    EXPECT_STOP(l_BWcoco(&A.S, missing.c_str()), 1, "file not openable\n");
    EXPECT_STOP(l_BWcocoSpc(W, 1, missing.c_str()), 1, "file not openable\n");
    // With the appended BWcoco the name has 256 characters.
    const std::string longBase(250, 'a');
    EXPECT_STOP(s_BWcoco(A.S, longBase.c_str()), 1, "file name longer than 254 characters");
}

}  // namespace
