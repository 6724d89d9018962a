// Standard bin counts: the lengths after the standard setting, the grid taken
// as the table holds it, the single contour type added into the totals, the
// 248-byte dump and the printout.
#include "E_DESC/Anf/DescBinNum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// Applies the standard setting to a freshly built table and returns it by value, so each test
// works on its own copy.
bnumDESC Standard() {
    bnumDESC N;
    i_DESCBin(&N);
    return N;
}

// Writes the table through w_DescBinNum into a temporary file and reads the whole file back as
// bytes; the file name is the same on every call, so each dump replaces the last.
std::vector<uint8_t> Dump(const bnumDESC& N) {
    std::string p = kt::TempPath("binnum.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_DescBinNum(f, N);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}

}  // namespace

// A table that is only constructed keeps its per-type defaults and zero lengths; RsgSp2 stays -1
// until i_DESCBin sets it (1350 in the standard setting).
TEST(DescBinNum, NewTableHoldsDefaultsAndNoLengths) {
    bnumDESC N;
    EXPECT_EQ(N.Dtyp.CntUni.str, 10);
    EXPECT_EQ(N.Dtyp.ArcUni.dir, 8);
    EXPECT_EQ(N.Dtyp.PaarUni.nBinOri, 8);
    EXPECT_EQ(N.Dtyp.BndgUni.nOri, 8);
    EXPECT_EQ(N.Spa.spatV, 3);
    EXPECT_EQ(N.Spa.spatH, 3);
    EXPECT_EQ(N.Dtyp.RsgSp2, -1);
    EXPECT_EQ(N.Flt.tot, 0);
    EXPECT_EQ(N.tot, 0);
}

// The totals leave out the cnt lengths: the eight uni lengths sum to 1075, minus cnt 60 gives
// uniTot 1015; the biv ones sum to 2354, minus 78 gives 2276. The spatial part repeats this over
// the 3 x 3 grid (s1cnt 540 = 9 x 60), and tot 22812 = 3291 + 9135 + 10386.
TEST(DescBinNum, StandardSettingLengths) {
    bnumDESC N = Standard();
    struct { const char* name; int got, want; } cases[] = {
        {"uni cnt", N.Flt.uni.cnt, 60},   // 10 + 8 + 12 + 3 x 10
        {"uni rre", N.Flt.uni.rre, 180},
        {"uni rsg", N.Flt.uni.rsg, 153},  // 116 + 37 loft bins
        {"uni arc", N.Flt.uni.arc, 78},   // 10 + 10 + 12 + 4 x 4 + 3 x 10
        {"uni str", N.Flt.uni.str, 58},
        {"uni shp", N.Flt.uni.shp, 312},
        {"uni paar", N.Flt.uni.paar, 210},
        {"uni bndg", N.Flt.uni.bndg, 24},
        {"biv cnt", N.Flt.biv.cnt, 78},   // 6 x 5 + 6 x 8
        {"biv rre", N.Flt.biv.rre, 234},
        {"biv rsg", N.Flt.biv.rsg, 624},
        {"biv arc", N.Flt.biv.arc, 640},  // 64 + 64 + 512
        {"biv str", N.Flt.biv.str, 130},
        {"biv shp", N.Flt.biv.shp, 252},
        {"biv paar", N.Flt.biv.paar, 324},
        {"biv bndg", N.Flt.biv.bndg, 72},
        {"f uniTot", N.Flt.uniTot, 1015},
        {"f bivTot", N.Flt.bivTot, 2276},
        {"f tot", N.Flt.tot, 3291},
        {"s1 cnt", N.Spa.s1cnt, 540},
        {"s1 bndg", N.Spa.s1bndg, 216},
        {"s1 rsg", N.Spa.s1rsg, 1377},    // the loft bins in every cell
        {"s2 cnt", N.Spa.s2cnt, 702},
        {"s2 rsg", N.Spa.s2rsg, 1350},    // 9 x (54 + 36 + 24 + 36), not 9 x 624
        {"s2 arc", N.Spa.s2arc, 5760},
        {"s2 shp", N.Spa.s2shp, 0},       // never computed
        {"s uniTot", N.Spa.uniTot, 9135},
        {"s bivTot", N.Spa.bivTot, 10386},
        {"tot", N.tot, 22812},
        {"Dtyp rsg s2", N.Dtyp.RsgSp2, 1350},
        {"Dtyp arc s2", N.Dtyp.ArcSp2, 5760},
        {"Dtyp str s2", N.Dtyp.StrSp2, 1170},
    };
    // The name streamed with each failure tells which of the many table entries went wrong.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    // Ties the rsg length to the binning parameters rather than to a fixed number, so a change of
    // nF1 still keeps the 37 extra bins.
    EXPECT_EQ(N.Flt.uni.rsg, N.Dtyp.RsgUni.nF1 + 37);
}

// i_DESCBin reads the grid already in the table, so spatV and spatH must be set before the call; a
// 2 x 4 grid gives 8 cells, hence 8 x 60 and 8 x 130.
TEST(DescBinNum, SpatialLengthsFollowTheGridTheTableHolds) {
    bnumDESC N;
    N.Spa.spatV = 2;
    N.Spa.spatH = 4;
    i_DESCBin(&N);
    EXPECT_EQ(N.Spa.s1cnt, 8 * 60);
    EXPECT_EQ(N.Spa.s2str, 8 * 130);
    EXPECT_EQ(N.tot, N.Flt.tot + N.Spa.tot);
}

// The copy taken before the call lets each total be checked as old value plus the added cnt
// length.
TEST(DescBinNum, AddingTheSingleContourTypeKeepsTheTotalsConsistent) {
    bnumDESC N = Standard();
    const bnumDESC before = N;
    // The message is printed only while bDISP is set; it is reset at once so later output in this
    // test stays empty.
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { f_DescBinAddCntNum(&N); });
    bDISP = 0;
    EXPECT_EQ(out, "Adding cnt nums f1,f2,s1,s1: 60 78 540 702\n");
    EXPECT_EQ(N.Flt.uniTot, before.Flt.uniTot + 60);
    EXPECT_EQ(N.Flt.bivTot, before.Flt.bivTot + 78);
    EXPECT_EQ(N.Spa.uniTot, before.Spa.uniTot + 540);
    EXPECT_EQ(N.Spa.bivTot, before.Spa.bivTot + 702);
    EXPECT_EQ(N.tot, before.tot + 60 + 78 + 540 + 702);
    // A second call adds the cnt lengths again; at bDISP 0 it prints nothing.
    EXPECT_EQ(kt::CaptureStdout([&] { f_DescBinAddCntNum(&N); }), "");  // silent at bDISP 0
    // The printer asserts that tot matches its parts; that it still passes after two additions
    // shows each addition raises tot together with the partial totals.
    kt::CaptureStdout([&] { DispDescNbin(N); });                        // assertion holds
}

// One extra in tot breaks the printer's consistency check, and the run aborts with the assertion
// named DispDescBinPrm.
TEST(DescBinNum, PrinterAssertsTheTotal) {
    bnumDESC N = Standard();
    N.tot += 1;
    EXPECT_ABORT(DispDescNbin(N), "Assertion `DispDescBinPrm: ' failed");
}

// 248 bytes: 27 ints, then blocks of per-type bin counts each preceded by a -1 word; the arc block
// is eight single bytes, not ints, which shifts every later offset by 8 fewer than int-sized
// entries would.
TEST(DescBinNum, DumpLayout) {
    bnumDESC N = Standard();
    std::vector<uint8_t> b = Dump(N);
    ASSERT_EQ(b.size(), 248u);
    // The four totals come first, then the per-type lengths; the rre lengths 180 and 234 are not
    // among these 27 ints.
    const int head[27] = {1015, 2276, 9135, 10386, 60,  153,  78,   58,   312,
                          210,  24,   78,   624,   640, 130,  252,  324,  72,
                          540,  1377, 702,  522,   2808, 1890, 216, 702, 1350};
    for (int i = 0; i < 27; i++) EXPECT_EQ(kt::I32At(b, 4 * i), head[i]) << "int " << i;
    EXPECT_EQ(kt::I32At(b, 108), -1);
    const int cnt[4] = {10, 8, 12, 10};
    for (int i = 0; i < 4; i++) EXPECT_EQ(kt::I32At(b, 112 + 4 * i), cnt[i]);
    EXPECT_EQ(kt::I32At(b, 128), -1);
    const int rsg[12] = {10, 10, 10, 8, 10, 8, 8, 8, 8, 8, 8, 37};
    for (int i = 0; i < 12; i++) EXPECT_EQ(kt::I32At(b, 132 + 4 * i), rsg[i]);
    EXPECT_EQ(kt::I32At(b, 180), -1);
    const uint8_t arc[8] = {10, 10, 12, 4, 4, 4, 4, 10};
    for (int i = 0; i < 8; i++) EXPECT_EQ(b[184 + i], arc[i]);
    EXPECT_EQ(kt::I32At(b, 192), -1);
    const int str[4] = {10, 10, 8, 10};
    for (int i = 0; i < 4; i++) EXPECT_EQ(kt::I32At(b, 196 + 4 * i), str[i]);
    EXPECT_EQ(kt::I32At(b, 212), -1);
    EXPECT_EQ(kt::I32At(b, 216), 312);
    EXPECT_EQ(kt::I32At(b, 220), 252);
    EXPECT_EQ(kt::I32At(b, 224), -1);
    const int tail[4] = {210, 324, 24, 72};
    for (int i = 0; i < 4; i++) EXPECT_EQ(kt::I32At(b, 228 + 4 * i), tail[i]);
    EXPECT_EQ(kt::I32At(b, 244), 444);
}

// The whole printout is compared as one string, so any change in spacing, width or line breaks
// fails the test.
TEST(DescBinNum, PrintoutText) {
    bnumDESC N = Standard();
    std::string out = kt::CaptureStdout([&] { DispDescNbin(N); });
    const std::string want =
        "--------------------   DescBinNbin (Nbin)   --------------------\n"
        "cnt1D len/str/ori/crm  10  8 12 10        "
        "cnt2D len/str/ori   6  5  8 - LS/LO      30  48    "
        "   = f1rre 180   f2rre 234   s1rre 1620  s2rre 2106\n\n"
        "rsg1D rds/elo/cir/ori/crm/lof 10 10 10  8 10 37"
        "rsg2D rds/elo/cir   6  6  4 - RO/RE/RC   54  36  24,  RV  36"
        "   = f1rsg 153   f2rsg 624   s1rsg 1377  s2rsg 1350\n\n"
        "arc1D len/krv/dir      10 10 12           "
        "arc2D len/krv/dir   8  8  8 - LK/LD/LKD  64  64 512"
        "   = f1arc  78   f2arc 640   s1arc  702  s2arc 5760\n\n"
        "str1D len/str/ori      10 10  8           "
        "cnt2D len/str/ori  10  5  8 - LS/LO      50  80    "
        "   = f1str  58   f2str 130   s1str  522  s2str 1170\n\n"
        "shp1D, fix 6 \n"
        "   = f1shp 312   f2shp 252   s1shp 2808  s2shp    0\n\n"
        "paar1D, fix 6 \n"
        "   = f1paar 210   f2paar 324   s1paar 1890  s2paar    0\n\n"
        "bndg1D, fix 6 \n"
        "   = f1bndg  24   f2bndg  72   s1bndg  216 \n\n"
        "___= fu    1015   fb   2276   su  9135    sb  10386    = 22812 (total)\n";
    EXPECT_EQ(out, want);
}
