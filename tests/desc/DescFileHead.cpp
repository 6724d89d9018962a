// Descriptor file head and histogram file head: byte layout, round trips,
// version and type refusals, architecture conversions, checks and printers.
#include "E_DESC/UtilIO/DescFileHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

// Every field differs from its default, so a field written to the wrong place or dropped shows in
// the byte and round-trip checks.
fhedDesc SampleHead() {
    fhedDesc H;
    H.nLev = 3;
    H.szV = 480;
    H.szH = 640;
    H.ntDsc = 1234;
    H.typ = FTYP_DESCIMG;
    H.depth = 4;
    H.spcTyp = 1;
    return H;
}

// The name is chosen by the caller so different tests do not overwrite each other's files.
std::vector<uint8_t> HeadBytes(const fhedDesc& H, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_DescFileHead(f, H);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}

// Writes the given bytes to a file and reads a head from it, so hand-made or truncated byte
// sequences can be fed to r_DescFileHead.
fhedDesc ReadHead(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    fhedDesc H;
    r_DescFileHead(f, &H);
    fclose(f);
    return H;
}

// Builds the 26-byte head by hand: four int32 fields, the type byte 10, depth 3, space type 2,
// three zero pad bytes, then the version float at offset 22; only the version varies between
// callers.
std::vector<uint8_t> HandHead(float vers) {
    std::vector<uint8_t> b;
    kt::PutI32(b, 2);
    kt::PutI32(b, 100);
    kt::PutI32(b, 200);
    kt::PutI32(b, 7);
    kt::PutU8(b, 10);
    kt::PutU8(b, 3);
    kt::PutU8(b, 2);
    for (int i = 0; i < 3; i++) kt::PutU8(b, 0);
    kt::PutF32(b, vers);
    return b;
}

}  // namespace

// A constructed head carries nLev -1, type 0 and the format version; the bit pattern pins the
// version constant exactly, not just to within float rounding.
TEST(DescFileHead, ConstructorValues) {
    fhedDesc H;
    EXPECT_EQ(H.nLev, -1);
    EXPECT_EQ(H.typ, 0);
    EXPECT_EQ(H.vers, 1.03f);
    uint32_t bits;
    memcpy(&bits, &DESCIO_VERSION, 4);
    EXPECT_EQ(bits, 0x3F83D70Au);
}

// The file is little-endian: the version's bit pattern 0x3F83D70A puts 0x0A at offset 22 and 0x3F
// at offset 25.
TEST(DescFileHead, BytesAtTheirOffsets) {
    std::vector<uint8_t> b = HeadBytes(SampleHead(), "head.bin");
    ASSERT_EQ(b.size(), 26u);
    std::vector<uint8_t> want;
    kt::PutI32(want, 3);
    kt::PutI32(want, 480);
    kt::PutI32(want, 640);
    kt::PutI32(want, 1234);
    kt::PutU8(want, 10);
    kt::PutU8(want, 4);
    kt::PutU8(want, 1);
    for (int i = 0; i < 3; i++) kt::PutU8(want, 0);
    kt::PutF32(want, 1.03f);
    EXPECT_EQ(b, want);
    EXPECT_EQ(b[22], 0x0A);
    EXPECT_EQ(b[25], 0x3F);
}

TEST(DescFileHead, RoundTrip) {
    fhedDesc W = SampleHead();
    fhedDesc R = ReadHead(HeadBytes(W, "rt.bin"), "rt2.bin");
    EXPECT_EQ(R.nLev, W.nLev);
    EXPECT_EQ(R.szV, W.szV);
    EXPECT_EQ(R.szH, W.szH);
    EXPECT_EQ(R.ntDsc, W.ntDsc);
    EXPECT_EQ(R.typ, W.typ);
    EXPECT_EQ(R.depth, W.depth);
    EXPECT_EQ(R.spcTyp, W.spcTyp);
    EXPECT_EQ(R.vers, W.vers);
}

// Only a lower version gets the outdated message; a higher one, zero, NaN and a negative version
// all get the generic header message.
TEST(DescFileHeadDeath, VersionRefusals) {
    EXPECT_STOP(ReadHead(HandHead(1.02f), "v102.bin"), 1,
                "r_DescFileHead: outdated file version: 1.02. New 1.03");
    struct Case {
        const char* name;
        float vers;
    } cases[] = {{"higher", 1.04f}, {"zero", 0.0f}, {"nan", NAN}, {"negative", -1.03f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STOP(ReadHead(HandHead(c.vers), "vbad.bin"), 1,
                    "r_DescFileHead: header incorrect somehow. Perhaps wrong file passed");
    }
}

// Cutting the head to 20 of its 26 bytes stops the read with a message from r_DescFileHead.
TEST(DescFileHeadDeath, TruncatedHead) {
    std::vector<uint8_t> b = HandHead(1.03f);
    b.resize(20);
    EXPECT_STOP(ReadHead(b, "short.bin"), 1, "r_DescFileHead");
}

// Read through the path form, as the file readers do: every refusal names
// the file and says what is wrong with it.
void ReadHeadOf(const std::string& p) {
    // The path form passes the file name along, so a refusal can name the file in its message.
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    fhedDesc H;
    r_DescFileHead(f, &H, p.c_str());
    fclose(f);
}

// Each bad file is refused for its own reason; the patterns are anchored at both ends, so any
// extra or missing output line fails. For the old version and the foreign heads, a second line
// follows the generic one and names the file.
TEST(DescFileHeadDeath, RefusalsNameTheFileAndTheCause) {
    std::string fold = kt::TempPath("headfold");
    ASSERT_EQ(system(("mkdir -p '" + fold + "'").c_str()), 0);
    std::string empty = kt::TempPath("empty.dsc");
    kt::WriteBytes(empty, {});
    std::string cut = kt::TempPath("cut.dsc");
    std::vector<uint8_t> b = HandHead(1.03f);
    b.resize(20);
    kt::WriteBytes(cut, b);
    std::string old = kt::TempPath("old.dsc");
    kt::WriteBytes(old, HandHead(1.02f));
    std::string png = std::string(KONTUR_FIXTURES) + "/demo_img_a.png";
    std::string other = kt::TempPath("other.dsc");
    std::vector<uint8_t> o = HandHead(0.5f);
    // Offset 16 is the type byte, so the head carries type 99 together with version 0.5.
    o[16] = 99;  // no file type of the system
    kt::WriteBytes(other, o);
    struct Case {
        std::string path, msg;
    } cases[] = {
        {fold, "^.*headfold is not a regular file \\(a folder\\); refused.\n$"},
        {empty, "^r_DescFileHead: .*empty.dsc is empty: not a descriptor file\n$"},
        {cut, "^r_DescFileHead: .*cut.dsc ends after 20 bytes, inside the descriptor file head of "
              "26: not a descriptor file\n$"},
        {old, "^r_DescFileHead: outdated file version: 1.02. New 1.03\nr_DescFileHead: .*old.dsc "
              "was written by an older version of this format\n$"},
        {png, "^r_DescFileHead: header incorrect somehow. Perhaps wrong file passed\n"
              "r_DescFileHead: .*demo_img_a.png is a PNG image, not a descriptor file\n$"},
        {other, "^r_DescFileHead: header incorrect somehow. Perhaps wrong file passed\n"
                "r_DescFileHead: .*other.dsc is not a descriptor file \\(its head holds no "
                "version of this format\\)\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STOP(ReadHeadOf(c.path), 1, c.msg);
    }
    // The same head in a good file passes.
    std::string good = kt::TempPath("good.dsc");
    // The same hand-made head with the current version reads without a stop, so each refusal above
    // comes from the altered bytes.
    kt::WriteBytes(good, HandHead(1.03f));
    ReadHeadOf(good);
}

// Converting to the architecture puts the head's space type into both A.typ and A.Spc.typ;
// converting back fills levels, sizes and space type but keeps the head's ntDsc, depth and type.
TEST(DescFileHead, ToAndFromArchitecture) {
    fhedDesc H = SampleHead();
    H.spcTyp = 2;
    dimArchit A;
    i_DescFileHeadToArh(H, &A);
    EXPECT_EQ(A.nLev, 3);
    EXPECT_EQ(A.szI[0], 480);
    EXPECT_EQ(A.szI[1], 640);
    EXPECT_EQ(A.Spc.nLev, 3);
    EXPECT_EQ(A.typ, 2);
    EXPECT_EQ(A.Spc.typ, 2);

    fhedDesc B;
    B.ntDsc = 55;
    B.depth = 2;
    i_DescFileHeadFromArh(&B, A);
    EXPECT_EQ(B.nLev, 3);
    EXPECT_EQ(B.szV, 480);
    EXPECT_EQ(B.szH, 640);
    EXPECT_EQ(B.spcTyp, 2);
    EXPECT_EQ(B.ntDsc, 55);
    EXPECT_EQ(B.depth, 2);
    EXPECT_EQ(B.typ, 0);

    fhedDesc M;
    // The minimal form sets only levels, sizes and type; depth keeps its default 0, and
    // FTYP_DESCFOC is type 11.
    i_DescFileHeadMin(&M, 4, 10, 20, FTYP_DESCFOC);
    EXPECT_EQ(M.nLev, 4);
    EXPECT_EQ(M.szV, 10);
    EXPECT_EQ(M.szH, 20);
    EXPECT_EQ(M.typ, 11);
    EXPECT_EQ(M.depth, 0);
}

// Converting back needs A.typ and A.Spc.typ to agree; otherwise an assertion aborts the run.
TEST(DescFileHeadDeath, ArchitectureTypesDiffer) {
    dimArchit A;
    A.typ = 1;
    A.Spc.typ = 2;
    fhedDesc H;
    EXPECT_ABORT(i_DescFileHeadFromArh(&H, A),
                 "Assertion `i_DescFileHeadFromArh: img space types not congruent within dimArchit' failed.");
}

// A valid head returns 1; with both nLev and depth out of range, only the nLev message appears, as
// it is checked first.
TEST(DescFileHeadDeath, Checks) {
    fhedDesc H = SampleHead();
    EXPECT_EQ(v_DescFileHead(H), 1);
    fhedDesc L = H;
    L.nLev = 11;
    L.depth = 9;  // the level count is reported first
    EXPECT_STOP(v_DescFileHead(L), 1, "v_DescFileHead:  nLev 11 not in range");
    fhedDesc D = H;
    D.depth = 0;
    EXPECT_STOP(v_DescFileHead(D), 1, "v_DescFileHead:  depth 0 not in range");
    fhedDesc S = H;
    S.spcTyp = 3;
    EXPECT_STOP(v_DescFileHead(S), 1, "v_DescFileHead:  space 3 not in range \\(1\\|2\\)");

    // Type 10 counts as an image description file; a focus file fails both the test and the check
    // that stops the run.
    EXPECT_TRUE(ist_DescFileImag(H));
    v_DescFileIsImag(H);
    fhedDesc F = H;
    F.typ = FTYP_DESCFOC;
    EXPECT_FALSE(ist_DescFileImag(F));
    EXPECT_STOP(v_DescFileIsImag(F), 1, "v_DescFileIsImag:  is not a description file \\(typ=11\\)");
}

TEST(DescFileHead, Printers) {
    // The descriptor head printer ends without a newline, the histogram head printer with one.
    EXPECT_EQ(kt::CaptureStdout([] { DispFileHeadDesc(SampleHead()); }),
              "nLev 3  szV  480 szH  640  depth 4");
    fhedHist H;
    H.nLev = 5;
    H.szV = 48;
    H.szH = 64;
    H.typ = 20;
    H.spatV = 3;
    H.spatH = 4;
    EXPECT_EQ(kt::CaptureStdout([&] { DispDescHistHead(H, "img"); }),
              "HistFileHead img: nLev 5,   szV/H   48/ 64   typ 20   spat 3 4   vers 1.03 \n");
}

namespace {

std::vector<uint8_t> HistBytes(const fhedHist& H) {
    std::string p = kt::TempPath("hist.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_DescHistHead(f, H);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}

fhedHist ReadHist(const std::vector<uint8_t>& b) {
    std::string p = kt::TempPath("hist2.bin");
    kt::WriteBytes(p, b);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    fhedHist H;
    r_DescHistHead(f, &H);
    fclose(f);
    return H;
}

}  // namespace

// The histogram head has four int32 fields, four single bytes and the version, 24 bytes with no
// padding; iRsv -1 survives the round trip.
TEST(DescHistHead, BytesAndRoundTrip) {
    fhedHist W;
    W.ntBin = 999;
    W.szV = 300;
    W.szH = 400;
    W.iRsv = -1;
    W.nLev = 4;
    W.typ = FTYP_HISTIMG;
    W.spatV = 2;
    W.spatH = 3;
    std::vector<uint8_t> b = HistBytes(W);
    std::vector<uint8_t> want;
    kt::PutI32(want, 999);
    kt::PutI32(want, 300);
    kt::PutI32(want, 400);
    kt::PutI32(want, -1);
    kt::PutU8(want, 4);
    kt::PutU8(want, 20);
    kt::PutU8(want, 2);
    kt::PutU8(want, 3);
    kt::PutF32(want, 1.03f);
    EXPECT_EQ(b, want);

    fhedHist R = ReadHist(b);
    EXPECT_EQ(R.ntBin, 999);
    EXPECT_EQ(R.iRsv, -1);
    EXPECT_EQ(R.nLev, 4);
    EXPECT_EQ(R.spatH, 3);

    dimArchit A;
    // Only levels and sizes are taken over; A.Spc.nLev keeps its default -1.
    i_DescHistHeadToArh(R, &A);
    EXPECT_EQ(A.nLev, 4);
    EXPECT_EQ(A.szI[0], 300);
    EXPECT_EQ(A.szI[1], 400);
    EXPECT_EQ(A.Spc.nLev, -1);
}

// The type is checked before the version: a focus histogram with an old version is refused for its
// type. For an image histogram, both a lower and a higher version get the outdated message.
TEST(DescHistHeadDeath, TypeBeforeVersion) {
    fhedHist W;
    W.typ = FTYP_HISTFOC;
    W.vers = 1.02f;
    std::vector<uint8_t> b = HistBytes(W);
    EXPECT_STOP(ReadHist(b), 1, "r_DescHistHead: not an image histogram \\(typ incorrect\\)");
    W.typ = FTYP_HISTIMG;
    for (float v : {1.02f, 1.04f}) {
        W.vers = v;
        std::vector<uint8_t> c = HistBytes(W);
        EXPECT_STOP(ReadHist(c), 1, "r_DescHistHead: outdated file version");
    }
}

// i_YtgLayToArh copies the layer's full size into szI and leaves the level count already set in
// the architecture.
TEST(DescFileHead, IntegrationLayerSize) {
    dimYtgLay L;
    L.szFll[0] = 123;
    L.szFll[1] = 456;
    dimArchit A;
    A.nLev = 2;
    i_YtgLayToArh(L, &A);
    EXPECT_EQ(A.szI[0], 123);
    EXPECT_EQ(A.szI[1], 456);
    EXPECT_EQ(A.nLev, 2);
}
