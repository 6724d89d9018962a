// Region-box files: the binary box record and the RCB files built on it, the
// retired writers, and the text box lists.
#include "A_SEGM/CoCoReg/Util/RccIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

struct BoxList {
    rccBbox B;
    explicit BoxList(int n) { m_RccBbox(&B, n); }
    BoxList(const BoxList&) = delete;
    BoxList& operator=(const BoxList&) = delete;
    ~BoxList() { d_RccBbox(B); }
    // Appends one box at nReg with an inclusive area of height times width, and stores bord in
    // Bord.
    void Add(int t, int b, int l, int r, uint8_t bord = 0) {
        const int i = B.nReg++;
        B.Top[i] = t;
        B.Bot[i] = b;
        B.Lef[i] = l;
        B.Rit[i] = r;
        B.Area[i] = (b - t + 1) * (r - l + 1);
        B.Bord[i] = bord;
    }
};

// ASSERT_NE returns from this helper when the file cannot be created, so nothing is written.
void WriteBoxFile(const std::string& path, const rccBbox& B) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    w_RccBbox(f, B);
    fclose(f);
}

// The handle is passed on unchecked; every path read through this helper exists.
void ReadBoxFile(const std::string& path, rccBbox* B) {
    FILE* f = fopen(path.c_str(), "rb");
    r_RccBbox(f, B);
    fclose(f);
}

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> b = kt::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

void WriteText(const std::string& path, const std::string& s) {
    kt::WriteBytes(path, std::vector<uint8_t>(s.begin(), s.end()));
}

}  // namespace

// ---------------------------------------------------------------- binary box record

TEST(RegionBoxFile, RoundTripAndLayout) {
    BoxList A(5);
    A.Add(1, 4, 2, 9, 13);
    A.Add(0, 0, 5, 5);
    A.Add(7, 8, 0, 3);
    const std::string p = kt::TempPath("rt_box");
    WriteBoxFile(p, A.B);

    // The file holds a 4-byte count, then the Top, Bot, Lef, Rit and Area arrays of nReg ints
    // each, then a trailer of -1: 4 + 5 x 3 x 4 + 4 = 68 bytes. No Bord array is stored.
    const std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 8u + 20u * 3u);
    EXPECT_EQ(kt::I32At(b, 0), 3);
    EXPECT_EQ(kt::I32At(b, 4), 1);        // Top[0]
    EXPECT_EQ(kt::I32At(b, 4 + 12), 4);   // Bot[0]
    EXPECT_EQ(kt::I32At(b, 4 + 24), 2);   // Lef[0]
    // Each array is nReg ints long rather than capacity long, so Rit starts at 4 + 36 and Rit[1]
    // sits 4 bytes further on.
    EXPECT_EQ(kt::I32At(b, 4 + 36 + 4), 5);  // Rit[1]
    EXPECT_EQ(kt::I32At(b, 4 + 48), 32);  // Area[0] = 4 x 8
    // The trailer follows Area's three ints at 4 + 60 = 64.
    EXPECT_EQ(kt::I32At(b, 64), -1);

    BoxList R(3);
    ReadBoxFile(p, &R.B);
    ASSERT_EQ(R.B.nReg, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R.B.Top[i], A.B.Top[i]);
        EXPECT_EQ(R.B.Bot[i], A.B.Bot[i]);
        EXPECT_EQ(R.B.Lef[i], A.B.Lef[i]);
        EXPECT_EQ(R.B.Rit[i], A.B.Rit[i]);
        EXPECT_EQ(R.B.Area[i], A.B.Area[i]);
    }
}

TEST(RegionBoxFile, EmptyListIsCountAndTrailer) {
    BoxList A(0);
    const std::string p = kt::TempPath("empty_box");
    WriteBoxFile(p, A.B);
    const std::vector<uint8_t> b = kt::ReadBytes(p);
    // With no boxes, only the count 0 and the trailer remain, 8 bytes.
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(kt::I32At(b, 0), 0);
    EXPECT_EQ(kt::I32At(b, 4), -1);
}

TEST(RegionBoxFile, RefusesDamagedRecords) {
    BoxList A(5);
    for (int i = 0; i < 5; ++i) A.Add(i, i + 1, i, i + 2);
    const std::string p = kt::TempPath("dmg_box");
    WriteBoxFile(p, A.B);
    const std::vector<uint8_t> good = kt::ReadBytes(p);

    BoxList R(2);
    // A file of 5 boxes read into room for 2 stops with status 255.
    EXPECT_STOP(ReadBoxFile(p, &R.B), 255, "r_RccBbox: alloc 5>2");

    BoxList R5(5);
    std::vector<uint8_t> b = good;
    // The trailer is overwritten with 7.
    kt::SetI32At(b, b.size() - 4, 7);
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadBoxFile(p, &R5.B), 1, "trail==-1");

    b = good;
    // Cutting 10 bytes leaves the Area array short and drops the trailer.
    b.resize(b.size() - 10);
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadBoxFile(p, &R5.B), 1, "r_RccBbox");

    b = good;
    kt::SetI32At(b, 0, -3);
    kt::WriteBytes(p, b);
    // A negative count stops and leaves nReg at 0.
    EXPECT_STOP(ReadBoxFile(p, &R5.B), 1, "negative box count -3");
    EXPECT_EQ(R5.B.nReg, 0);

    A.B.nReg = 6;  // above the list's capacity
    // The writer checks nReg against the capacity of 5 before writing anything.
    EXPECT_STOP(WriteBoxFile(kt::TempPath("never"), A.B), 1, "w_RccBbox: box count 6 outside 0..5");
}

// ---------------------------------------------------------------- named box files

TEST(RegionBoxFile, LoadRcbIntoMapBoxes) {
    BoxList A(4);
    A.Add(2, 3, 4, 5);
    A.Add(6, 6, 1, 1);
    const std::string base = kt::TempPath("img7_");
    WriteBoxFile(base + "RCB", A.B);
    WriteBoxFile(base + "RCBsep_3", A.B);

    rccMap M;
    const int sz[2] = {4, 4};
    m_RccMap(&M, sz);
    // l_RCB reads base + "RCB" into the map's boxes.
    l_RCB(&M, base.c_str());
    ASSERT_EQ(M.Bbox.nReg, 2);
    EXPECT_EQ(M.Bbox.Top[1], 6);
    EXPECT_EQ(M.Bbox.Area[0], 4);

    BoxList R(2);
    // The level number is appended to "RCBsep_", so this call reads base + "RCBsep_3".
    l_RCBsep(&M.CoCo, &R.B, base.c_str(), 3);
    ASSERT_EQ(R.B.nReg, 2);
    EXPECT_EQ(R.B.Rit[0], 5);

    const int was = bDISPload;
    bDISPload = 1;
    const std::string out = kt::CaptureStdout([&] { l_RCB(&M, base.c_str()); });
    bDISPload = was;
    // The printed name is padded to 30 characters when shorter; a longer temporary path gets no
    // padding.
    EXPECT_EQ(out, "l_RCB " + base + "RCB" + std::string(30 > base.size() + 3 ? 30 - base.size() - 3 : 0, ' ') +
                       "    0/  0 done.\n");

    EXPECT_STOP(l_RCB(&M, (base + "missing").c_str()), 1, "file not openable");
    // Level 4 names a file that was never written.
    EXPECT_STOP(l_RCBsep(&M.CoCo, &R.B, base.c_str(), 4), 1, "file not openable");
    d_RccMap(M);
}

TEST(RegionBoxFile, RetiredWritersLeaveFilesAlone) {
    const std::string base = kt::TempPath("keep_");
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    kt::WriteBytes(base + "RCB", old);
    kt::WriteBytes(base + "RCBsep_2", old);
    rccMap M;
    const int sz[2] = {4, 4};
    m_RccMap(&M, sz);
    // With nReg at 0 the count check passes, so both writers reach their stop, and the files
    // written before keep their bytes.
    M.Bbox.nReg = 0;
    EXPECT_STOP(s_RCB(M, base.c_str()), 1, "s_RCB .*Revise: s_RCB \\(RccIO\\)\\.");
    EXPECT_STOP(s_RCBsep(M.CoCo, M.Bbox, base.c_str(), 2), 1, "Revise: s_RCBsep \\(RccIO\\)\\.");
    EXPECT_EQ(kt::ReadBytes(base + "RCB"), old);
    EXPECT_EQ(kt::ReadBytes(base + "RCBsep_2"), old);

    // With nReg at 1 the box count no longer matches the component count, and both writers abort
    // on the assertion.
    M.Bbox.nReg = 1;
    EXPECT_ABORT(s_RCB(M, base.c_str()), "C.CoCo.nCC==C.Bbox.nReg");
    EXPECT_ABORT(s_RCBsep(M.CoCo, M.Bbox, base.c_str(), 2), "C.nCC==B.nReg");
    d_RccMap(M);
}

TEST(RegionBoxFile, NamesThatDoNotFitAreRefused) {
    const std::string base(252, 'a');  // + "RCB" = 255 characters
    rccMap M;
    const int sz[2] = {4, 4};
    m_RccMap(&M, sz);
    EXPECT_STOP(l_RCB(&M, base.c_str()), 1, "l_RCB: file name longer than 254 characters");
    // 246 characters plus "RCBsep_10" also make 255.
    EXPECT_STOP(l_RCBsep(&M.CoCo, &M.Bbox, std::string(246, 'b').c_str(), 10), 1,
                "l_RCBsep: file name longer than 254 characters");
    // The list writer refuses a 255-character name as it is given.
    EXPECT_STOP(s_RccBboxList(&M.Bbox, 1, std::string(255, 'c').c_str()), 1,
                "s_RccBboxList: file name longer than 254 characters");
    d_RccMap(M);
}

// ---------------------------------------------------------------- text box lists

TEST(RegionBoxList, ThreeListsRoundTrip) {
    BoxList A(3), B(3), C(3);
    A.Add(1, 2, 3, 4, 0);
    A.Add(0, 9, 0, 9, 200);
    C.Add(5, 6, 7, 8, 14);
    rccBbox L[3] = {A.B, B.B, C.B};
    const std::string p = kt::TempPath("lists.txt");
    kt::CaptureStdout([&] { s_RccBboxList(L, 3, p.c_str()); });
    // The first line holds the number of lists and each list's box count. One line per box
    // follows, Top Bot Lef Rit Area Bord, list after list, and the empty list adds no line.
    EXPECT_EQ(ReadText(p),
              "3 2 0 1 \n"
              "1 2 3 4 4 0 \n"
              "0 9 0 9 100 200 \n"
              "5 6 7 8 4 14 \n");

    BoxList X(3), Y(3), Z(3);
    rccBbox R[3] = {X.B, Y.B, Z.B};
    // The reader fills the three records from the counts on the first line, and Area and Bord come
    // back as written.
    const std::string out = kt::CaptureStdout([&] { l_RccBboxList(R, 3, p.c_str()); });
    EXPECT_NE(out.find("done."), std::string::npos);
    ASSERT_EQ(R[0].nReg, 2);
    ASSERT_EQ(R[1].nReg, 0);
    ASSERT_EQ(R[2].nReg, 1);
    EXPECT_EQ(R[0].Area[1], 100);
    EXPECT_EQ(R[0].Bord[1], 200);
    EXPECT_EQ(R[2].Top[0], 5);
    EXPECT_EQ(R[2].Rit[0], 8);
    EXPECT_EQ(R[2].Bord[0], 14);
}

TEST(RegionBoxList, ZeroListsAreCountAndLineEnd) {
    const std::string p = kt::TempPath("nolists.txt");
    // With no lists, the file holds only the count 0.
    kt::CaptureStdout([&] { s_RccBboxList(nullptr, 0, p.c_str()); });
    EXPECT_EQ(ReadText(p), "0 \n");
    // Reading that file with no lists completes without a stop.
    kt::CaptureStdout([&] { l_RccBboxList(nullptr, 0, p.c_str()); });
}

TEST(RegionBoxList, RefusesDamagedFiles) {
    BoxList X(2), Y(2);
    rccBbox R[2] = {X.B, Y.B};
    const std::string p = kt::TempPath("bad.txt");

    // A header of 3 lists against the 2 requested stops.
    WriteText(p, "3 0 0 0 \n");
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "nLevL==nLev");

    // Each count must lie in 0..capacity, here 0..2.
    WriteText(p, "2 1 3 \n1 1 1 1 1 0 \n");
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "box count 3 outside 0..2");

    WriteText(p, "2 1 -1 \n1 1 1 1 1 0 \n");
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "box count -1 outside 0..2");

    WriteText(p, "2 1 1 \n1 1 1 1 1 0 \n");  // second list's line missing
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "box 0 of 1: short or malformed line");

    // A non-numeric field stops as a malformed line.
    WriteText(p, "2 1 1 \n1 1 1 1 1 0 \n2 2 x 2 1 0 \n");
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "short or malformed line");

    // Bord is a byte, so 300 is refused.
    WriteText(p, "2 0 1 \n2 2 2 2 1 300 \n");
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "border code 300 outside 0..255");

    // A header with the list count but no box counts stops at the first missing count.
    WriteText(p, "2 ");
    EXPECT_STOP(l_RccBboxList(R, 2, p.c_str()), 1, "box count 0 missing");

    EXPECT_STOP(l_RccBboxList(R, 2, kt::TempPath("absent.txt").c_str()), 1, "file not openable");
    // A path under a missing directory cannot be opened for writing.
    EXPECT_STOP(s_RccBboxList(R, 2, kt::TempPath("no_dir/x.txt").c_str()), 1,
                "file not openable");
}

TEST(RegionBoxList, WriterChecksCountsBeforeOpening) {
    BoxList X(1);
    X.Add(0, 0, 0, 0);
    // nReg 2 against a capacity of 1 stops before the file is opened, so "old" is still there.
    X.B.nReg = 2;
    const std::string p = kt::TempPath("keep.txt");
    WriteText(p, "old");
    rccBbox R[1] = {X.B};
    EXPECT_STOP(s_RccBboxList(R, 1, p.c_str()), 1, "box count 2 outside 0..1");
    EXPECT_EQ(ReadText(p), "old");
}
