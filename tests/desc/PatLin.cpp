// Pattern lines: appending end points in unit coordinates, the capacity rule
// (a line of nAll items holds nAll - 1), level concatenation, boxes of the
// items, and the pattern-line record and file (layout, round trip, refusals).
#include "IMGPROC/Pattern/PatAnf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/Pattern/Util/PatIO.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// A point source of n items: item i runs from (r0[i], c0[i]) to (r1[i], c1[i]).
struct PtsF {
    // The struct owns a descPtsF. The constructor fills it and the destructor frees it, so no test
    // needs its own cleanup.
    descPtsF P;
    PtsF(std::vector<float> r0, std::vector<float> c0, std::vector<float> r1, std::vector<float> c1) {
        // Capacity equals the item count, and the four vectors must have the same length.
        m_DescPtsF(&P, (int)r0.size());
        for (size_t i = 0; i < r0.size(); i++) {
            // P1 and P2 hold one (row, column) pair per item, with the row at the even position
            // and the column at the odd one.
            P.P1[2 * i] = r0[i];
            P.P1[2 * i + 1] = c0[i];
            P.P2[2 * i] = r1[i];
            P.P2[2 * i + 1] = c1[i];
        }
        P.nPts = (int)r0.size();
    }
    ~PtsF() { d_DescPtsF(P); }
};

// The struct owns a patLin of capacity n. m_PatLin leaves nLin at -1, and f_PatApndDscF refuses
// such a line until i_PatLinZhl has emptied it.
struct Line {
    patLin L;
    explicit Line(int n) { m_PatLin(&L, n); }
    ~Line() { d_PatLin(L); }
};

// Maps a pixel index into [0,1) by dividing by size-1+0.001, in double and then rounded to float,
// the same way the expected values are formed. Row 99 of 100 gives 99/99.001, just under 1.
float Unit(int px, int size) { return (float)(px / (size - 1 + 0.001)); }

// Writes L through w_PatLin and returns the file's bytes, so the layout can be checked offset by
// offset.
std::vector<uint8_t> WriteLine(const patLin& L, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_PatLin(f, L);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}

// Puts the given bytes in a file and reads them back through r_PatLin into L.
void ReadLine(const std::vector<uint8_t>& b, patLin* L, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r_PatLin(f, L);
    fclose(f);
}

}  // namespace

TEST(PatLin, AllocationZeroFilledAndNotEmptied) {
    Line l(4);
    EXPECT_EQ(l.L.nAll, 4);
    EXPECT_EQ(l.L.nLin, -1);
    EXPECT_EQ(l.L.Rgb.nAll, 4);
    // P3 holds two floats per item, so a capacity of 4 gives 8 zeros.
    for (int i = 0; i < 8; i++) EXPECT_EQ(l.L.Pts.P3[i], 0.0f);
    EXPECT_EQ(l.L.ColA[3], 0.0f);
}

TEST(PatLin, AppendStoresUnitCoordinatesValueTypeLevel) {
    Quiet q;
    Line l(4);
    // Appending needs an emptied line, so each test empties its line first.
    i_PatLinZhl(&l.L);
    // Item 0 runs from (99,10) to (0,199) and item 1 from (0,5) to (50,0), rows first.
    PtsF s({99, 0}, {10, 5}, {0, 50}, {199, 0});
    const int size[2] = {100, 200};
    // The arguments after the size are level 3 and type 7. Rows are scaled by size[0] = 100 and
    // columns by size[1] = 200.
    f_PatApndDscF(s.P, 2, size, 3, 7, &l.L);
    ASSERT_EQ(l.L.nLin, 2);
    // The last row maps just below 1.
    EXPECT_EQ(l.L.Pts.P1[0], (float)(99 / 99.001));
    EXPECT_LT(l.L.Pts.P1[0], 1.0f);
    EXPECT_EQ(l.L.Pts.P1[1], Unit(10, 200));
    EXPECT_EQ(l.L.Pts.P2[1], Unit(199, 200));
    // P2[2] is the end row of item 1, which is 50 of 100.
    EXPECT_EQ(l.L.Pts.P2[2], Unit(50, 100));
    // Val is 0.5 × level, so level 3 gives 1.5.
    EXPECT_EQ(l.L.Val[1], 1.5f);
    EXPECT_EQ(l.L.Typ[1], 7);
    EXPECT_EQ(l.L.Lev[0], 3);
    // A second append continues after the first.
    f_PatApndDscF(s.P, 1, size, 0, 1, &l.L);
    EXPECT_EQ(l.L.nLin, 3);
    EXPECT_EQ(l.L.Val[2], 0.0f);
    EXPECT_EQ(l.L.Pts.P1[4], (float)(99 / 99.001));
}

TEST(PatLin, AppendOf16BitPoints) {
    Quiet q;
    Line l(3);
    i_PatLinZhl(&l.L);
    descPtsS s;
    m_DescPts(&s, 1);
    s.P1[0] = 31, s.P1[1] = 0, s.P2[0] = 0, s.P2[1] = 63;
    const int size[2] = {32, 64};
    // The 16-bit source covers 32 by 64 pixels. Level 1 gives Val 0.5, and the type is 2.
    f_PatApndDscS(s, 1, size, 1, 2, &l.L);
    EXPECT_EQ(l.L.nLin, 1);
    EXPECT_EQ(l.L.Pts.P1[0], Unit(31, 32));
    EXPECT_EQ(l.L.Pts.P2[1], Unit(63, 64));
    EXPECT_EQ(l.L.Val[0], 0.5f);
    d_DescPts(s);
}

TEST(PatLinDeath, CapacityHoldsOneItemFewer) {
    Quiet q;
    PtsF s({1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3});
    const int size[2] = {10, 10};
    Line l(3);
    i_PatLinZhl(&l.L);
    // The rule is that nLin + n must stay below nAll. Here 0 + 2 = 2 is below 3 and passes, while
    // 2 + 1 = 3 is refused.
    f_PatApndDscF(s.P, 2, size, 0, 0, &l.L);
    EXPECT_EQ(l.L.nLin, 2);
    EXPECT_STOP(f_PatApndDscF(s.P, 1, size, 0, 0, &l.L), 1,
                "f_PatApndDscF: exceeding allocated pattern 3");
    // Even an empty append is refused by a line of capacity 0.
    Line z(0);
    i_PatLinZhl(&z.L);
    // With capacity 0, the sum 0 + 0 = 0 is not below 0, so even zero items are refused.
    EXPECT_STOP(f_PatApndDscF(s.P, 0, size, 0, 0, &z.L), 1,
                "f_PatApndDscF: exceeding allocated pattern 0");
    descPtsS s16;
    m_DescPts(&s16, 1);
    EXPECT_STOP(f_PatApndDscS(s16, 1, size, 0, 0, &z.L), 1,
                "f_PatApndDscS: exceeding allocated pattern 0");
    d_DescPts(s16);
}

TEST(PatLinDeath, AppendToLineNeverEmptiedStops) {
    Quiet q;
    PtsF s({1}, {1}, {1}, {1});
    const int size[2] = {10, 10};
    Line l(5);
    // The line still has the nLin of -1 that m_PatLin left.
    EXPECT_STOP(f_PatApndDscF(s.P, 1, size, 0, 0, &l.L), 1, "pattern line not emptied");
    i_PatLinZhl(&l.L);
    // After emptying, asking for more items than the source holds stops.
    EXPECT_STOP(f_PatApndDscF(s.P, 2, size, 0, 0, &l.L), 1, "2 items asked of a source holding 1");
}

TEST(PatLin, CatOverLevelsEmptiesFirstAndLabelsLevels) {
    Quiet q;
    dimImgSpc D;
    // Level 0 is 100 by 200 and level 1 is half that. Each level's items are scaled by that
    // level's own size.
    D.nLev = 2;
    D.szLev[0][0] = 100, D.szLev[0][1] = 200;
    D.szLev[1][0] = 50, D.szLev[1][1] = 100;
    PtsF a({10, 20}, {10, 20}, {30, 40}, {30, 40});
    PtsF b({10}, {10}, {49}, {99});
    spcDescPtsF S;
    S.aPts[0] = &a.P, S.Npts[0] = 2;
    S.aPts[1] = &b.P, S.Npts[1] = 1;
    S.nLev = 2;
    Line l(10);
    i_PatLinZhl(&l.L);
    l.L.nLin = 5;  // left over from earlier use: the concatenation starts anew
    // The arguments 2 and 4 are the level count and the type given to every item.
    f_PatCatSpcF(S, D, 2, 4, &l.L);
    // The count restarts from 0 and does not add to the preset 5. It gives the 3 items of both
    // levels in level order.
    ASSERT_EQ(l.L.nLin, 3);
    const uint8_t lev[3] = {0, 0, 1};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(l.L.Lev[i], lev[i]) << i;
        EXPECT_EQ(l.L.Val[i], 0.5f * lev[i]) << i;
        EXPECT_EQ(l.L.Typ[i], 4) << i;
    }
    EXPECT_EQ(l.L.Pts.P1[2], Unit(20, 100));
    // The level-1 end point (49,99) is scaled by 50 by 100, not by the size of level 0.
    EXPECT_EQ(l.L.Pts.P2[4], Unit(49, 50));
    EXPECT_EQ(l.L.Pts.P2[5], Unit(99, 100));

    // The 16-bit twin over the same levels.
    descPtsS s0, s1;
    m_DescPts(&s0, 1);
    m_DescPts(&s1, 1);
    s1.P1[0] = 49;
    spcDescPtsS S16;
    S16.aPts[0] = &s0, S16.Npts[0] = 1;
    S16.aPts[1] = &s1, S16.Npts[1] = 1;
    // The same level layout with type 2. The count restarts again, going from 3 to 2.
    f_PatCatSpcS(S16, D, 2, 2, &l.L);
    ASSERT_EQ(l.L.nLin, 2);
    EXPECT_EQ(l.L.Lev[1], 1);
    EXPECT_EQ(l.L.Val[1], 0.5f);
    EXPECT_EQ(l.L.Pts.P1[2], Unit(49, 50));
    d_DescPts(s1);
    d_DescPts(s0);
}

TEST(PatLin, BoxesIgnoreEndPointOrder) {
    Quiet q;
    Line l(4);
    i_PatLinZhl(&l.L);
    // Items 0 and 1 are the same segment with its ends swapped, (10,70) to (60,20) and back. Item
    // 2 is the single point (20,30).
    PtsF s({10, 60, 20}, {70, 20, 30}, {60, 10, 20}, {20, 70, 30});
    const int size[2] = {101, 101};
    f_PatApndDscF(s.P, 3, size, 0, 0, &l.L);
    bbxLf B;
    m_BboxLf(&B, 4);
    // Each box takes the lower and the higher row and column of its two ends, so both orders give
    // top 10, bottom 60, left 20 and right 70. The size of 101 makes the divisor 100.001.
    u_PatLinToBbox(l.L, &B);
    ASSERT_EQ(B.nBox, 3);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(B.Top[i], Unit(10, 101)) << i;
        EXPECT_EQ(B.Bot[i], Unit(60, 101)) << i;
        EXPECT_EQ(B.Lef[i], Unit(20, 101)) << i;
        EXPECT_EQ(B.Rit[i], Unit(70, 101)) << i;
    }
    EXPECT_EQ(B.Top[2], B.Bot[2]);  // a point gives a flat box
    EXPECT_EQ(B.Lef[2], B.Rit[2]);
    // Emptying the line and building again gives a box list with nBox 0.
    i_PatLinZhl(&l.L);
    u_PatLinToBbox(l.L, &B);
    EXPECT_EQ(B.nBox, 0);
    bbxLf small;
    m_BboxLf(&small, 1);
    // nLin is forced to 2 to ask for two boxes from a list with room for one.
    l.L.nLin = 2;
    EXPECT_STOP(u_PatLinToBbox(l.L, &small), 1, "u_PatLinToBbox\\] exceeds alloc 2 > 1");
    d_BboxLf(small);
    d_BboxLf(B);
}

TEST(PatSpc, CapacityPerLevelRounded) {
    Quiet q;
    dimImgSpc D;
    D.nLev = 3;
    D.nPix[0] = 1000, D.nPix[1] = 250, D.nPix[2] = 62;
    spcPat S;
    // Each level's capacity is its pixel count times 0.01, rounded. 1000 gives 10, 250 gives 2.5
    // rounded to 3, and 62 gives 0.62 rounded to 1.
    m_PatSpc(&S, D, 0.01f);
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.Lin[0].nAll, 10);
    EXPECT_EQ(S.Lin[1].nAll, 3);  // 2.5 rounds away from zero
    EXPECT_EQ(S.Lin[2].nAll, 1);
    // The slot after the last level keeps an nAll of -1.
    EXPECT_EQ(S.Lin[3].nAll, -1);
    d_PatSpc(S);
}

TEST(PatLinFile, LayoutOfTwoItems) {
    Quiet q;
    Line l(3);
    i_PatLinZhl(&l.L);
    // Item 0 runs from (99,0) to (9,99) and item 1 from (0,9) to (49,9), in 100 rows by 10
    // columns, at level 2 with type 5. The end column 99 exceeds the 10 columns and is stored as
    // 99/9.001, which is above 1.
    PtsF s({99, 0}, {0, 9}, {9, 49}, {99, 9});
    const int size[2] = {100, 10};
    f_PatApndDscF(s.P, 2, size, 2, 5, &l.L);
    std::vector<uint8_t> b = WriteLine(l.L, "two.pat");
    // The file holds the count, then each field as one block over all items (P1, P2 and P3 with 8
    // bytes per item, ColA and ColB with 4, Val with 4, Typ and Lev with 1), then the identifier.
    // That gives 4 + 38 × 2 + 4 = 84 bytes.
    ASSERT_EQ(b.size(), 84u);  // 8 + 38 x 2
    EXPECT_EQ(kt::I32At(b, 0), 2);
    // P1 starts at 4 and P2 at 4 + 16 = 20. Each item's pair takes 8 bytes, so the end column of
    // item 0 is at 24 and the end row of item 1 is at 28.
    EXPECT_EQ(kt::F32At(b, 4), (float)(99 / 99.001));       // start point 0, row
    EXPECT_EQ(kt::F32At(b, 20 + 4), Unit(99, 10));          // end point 0, column
    EXPECT_EQ(kt::F32At(b, 20 + 8), Unit(49, 100));          // end point 1, row
    for (size_t at = 36; at < 68; at += 4) EXPECT_EQ(kt::I32At(b, at), 0) << at;  // P3, ColA, ColB
    EXPECT_EQ(kt::F32At(b, 68), 1.0f);                       // Val = 0.5 x level 2
    // The Typ block is at 76-77, the Lev block at 78-79 and the identifier at 80.
    EXPECT_EQ(b[76], 5);                                     // Typ
    EXPECT_EQ(b[77], 5);
    EXPECT_EQ(b[78], 2);                                     // Lev
    EXPECT_EQ(kt::I32At(b, 80), PATIOIDF);

    Line r(3);
    // Reading into a line of equal capacity restores the count and the values, and writing that
    // line again gives the same 84 bytes.
    ReadLine(b, &r.L, "two.pat");
    ASSERT_EQ(r.L.nLin, 2);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(r.L.Pts.P1[i], l.L.Pts.P1[i]);
        EXPECT_EQ(r.L.Pts.P2[i], l.L.Pts.P2[i]);
    }
    EXPECT_EQ(r.L.Val[1], 1.0f);
    EXPECT_EQ(r.L.Typ[0], 5);
    EXPECT_EQ(r.L.Lev[1], 2);
    EXPECT_EQ(WriteLine(r.L, "two-again.pat"), b);
}

TEST(PatLinFile, EmptyLineIsEightBytes) {
    Quiet q;
    Line l(2);
    i_PatLinZhl(&l.L);
    std::vector<uint8_t> b = WriteLine(l.L, "empty.pat");
    // With no items, only the count and the trailing word remain: 4 + 4 bytes.
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(kt::I32At(b, 0), 0);
    // The second word, 99999, sits where the identifier goes in the two-item layout.
    EXPECT_EQ(kt::I32At(b, 4), 99999);
    Line r(2);
    // nLin starts at 1 to show that the read sets it from the file, here to 0.
    r.L.nLin = 1;
    ReadLine(b, &r.L, "empty.pat");
    EXPECT_EQ(r.L.nLin, 0);
}

TEST(PatLinFile, SaverWritesTheRecord) {
    Quiet q;
    Line l(3);
    i_PatLinZhl(&l.L);
    PtsF s({1}, {2}, {3}, {4});
    const int size[2] = {10, 10};
    f_PatApndDscF(s.P, 1, size, 1, 1, &l.L);
    std::string p = kt::TempPath("saved.pat");
    s_PatLin(l.L, p.c_str());
    // s_PatLin writes the same bytes as w_PatLin does on an opened file.
    EXPECT_EQ(kt::ReadBytes(p), WriteLine(l.L, "direct.pat"));
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_PatLin(l.L, p.c_str()); });
    // With bDISPsave set, the saver prints the path and "done." on one line.
    EXPECT_EQ(out, "s_PatLin " + p + " done.\n");
}

TEST(PatLinFileDeath, RefusalsAndDamagedFiles) {
    Quiet q;
    Line l(3);
    i_PatLinZhl(&l.L);
    PtsF s({1, 2}, {2, 3}, {3, 4}, {4, 5});
    const int size[2] = {10, 10};
    f_PatApndDscF(s.P, 2, size, 1, 1, &l.L);
    std::vector<uint8_t> good = WriteLine(l.L, "good.pat");

    std::string dir = kt::TempPath("no-such-folder/x.pat");
    EXPECT_STOP(s_PatLin(l.L, dir.c_str()), 1, "file not openable: .*no-such-folder/x.pat");
    Line never(3);
    // A line that was never emptied has an nLin of -1, and the saver refuses it with that value in
    // the message.
    EXPECT_STOP(s_PatLin(never.L, kt::TempPath("never.pat").c_str()), 1, "s_PatLin: nLin -1");

    Line r(3);
    std::vector<uint8_t> b = good;
    // 84 - 6 = 78 bytes, so the file ends after the Typ block, without the Lev bytes and the
    // identifier.
    b.resize(b.size() - 6);  // cut inside the Lev block
    EXPECT_STOP(ReadLine(b, &r.L, "short.pat"), 1, "r_PatLin");
    Line tiny(1);  // room for 1 item; the file holds 2
    // The file's count of 2 is more than the capacity of 1, so reading stops.
    EXPECT_STOP(ReadLine(good, &tiny.L, "big.pat"), 1, "r_PatLin");
    b = good;
    // A negative count at offset 0 stops the read.
    kt::SetI32At(b, 0, -1);
    EXPECT_STOP(ReadLine(b, &r.L, "neg.pat"), 1, "r_PatLin");
    b = good;
    // Changing the last word to 99998 aborts the read, instead of stopping it with status 1.
    kt::SetI32At(b, b.size() - 4, 99998);
    EXPECT_ABORT(ReadLine(b, &r.L, "idf.pat"), "r_PatLin: idf not correct");
}
