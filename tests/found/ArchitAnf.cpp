/*
 * Tests for the image-space set-up code: pyramid and scale-space level sizes, the architecture
 * record built on them, level ranges and checks, allocation and release of image spaces and maps,
 * binary map files, and the dimensions of the integration layer with its file section. Each test
 * fills a record through an i_ or m_ call and then compares fields, printed text or written bytes.
 * Stopping paths are checked with EXPECT_STOP (exit code plus output pattern) or with EXPECT_EXIT
 * for assertions. Tests that switch bDISP or bDISPmem on restore the old value, because later
 * tests compare exact output.
 */
#include "A_ANF/Archit/ArchitAnf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Each death-test child re-runs the binary instead of forking this process.
struct ThreadsafeDeathTests : testing::Environment {
    // Every death test in the binary uses this style, so it does not depend on fork state left
    // behind by earlier tests.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
// Registration runs during static initialisation, so the environment is in place before any test
// starts. Google Test owns the object from then on.
testing::Environment* const kDeathStyle =
    testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

// request is the number of levels asked for, with 0 meaning automatic. nLev is the level count the
// test expects.
struct PyrCase {
    const char* name;
    int rows, cols, request;
    int nLev;
};

// Reads four bytes at a byte offset through memcpy, in host byte order, with no alignment needed.
float readF32(const std::vector<uint8_t>& b, size_t at) {
    float v;
    memcpy(&v, b.data() + at, 4);
    return v;
}

int32_t readI32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

TEST(PyramidDims, LevelCountsForATableOfSizes) {
    // A level is added only while the halved smaller side stays at least 16. 480x640 gives 480,
    // 240, 120, 60, 30 (5 levels), 32 gives 2 and 16 gives 1. Requests above what the size allows
    // are capped (10 gives 5). Large images stop at ten levels.
    const PyrCase cases[] = {
        {"vga auto", 480, 640, 0, 5},
        {"vga three", 480, 640, 3, 3},
        {"vga ten", 480, 640, 10, 5},
        {"narrow side stops at once", 100, 17, 0, 1},
        {"tiny image keeps one level", 8, 8, 0, 1},
        {"side 16 cannot halve", 16, 16, 0, 1},
        {"side 32 halves once", 32, 32, 0, 2},
        {"very unequal sides", 4000, 40, 0, 2},
        {"request 1", 480, 640, 1, 1},
        {"8192 keeps ten levels", 8192, 8192, 0, 10},
        {"10000 keeps ten levels", 10000, 10000, 0, 10},
    };
    for (const PyrCase& c : cases) {
        SCOPED_TRACE(c.name);
        dimImgSpc D;
        int sz[2] = {c.rows, c.cols};
        i_DimPyr(&D, c.request, sz);
        EXPECT_EQ(D.nLev, c.nLev);
        EXPECT_EQ(D.typ, IMGSPCISPYR);
        EXPECT_EQ(D.nPixFll, c.rows * c.cols);
        for (int l = 0; l < D.nLev; l++) {
            EXPECT_GE(D.szLev[l][0], l == 0 ? 0 : PYRTOP_MIN);
            EXPECT_EQ(D.nPix[l], D.szLev[l][0] * D.szLev[l][1]);
        }
        // Levels past nLev up to NLEVS must be zeroed, since code that loops to NLEVS reads them.
        for (int l = D.nLev; l < NLEVS; l++) {
            EXPECT_EQ(D.szLev[l][0], 0);
            EXPECT_EQ(D.szLev[l][1], 0);
            EXPECT_EQ(D.nPix[l], 0);
        }
        if (c.request == 0) {
            EXPECT_EQ(i_PyrNlevAuto(sz), c.nLev);
        }
    }
}

TEST(PyramidDims, HalvesEachLevelWithIntegerDivision) {
    dimImgSpc D;
    // 641 halves to 320 with integer division, and each later level halves the previous one.
    int sz[2] = {480, 641};
    i_DimPyr(&D, 0, sz);
    const int want[5][2] = {{480, 641}, {240, 320}, {120, 160}, {60, 80}, {30, 40}};
    ASSERT_EQ(D.nLev, 5);
    for (int l = 0; l < 5; l++) {
        EXPECT_EQ(D.szLev[l][0], want[l][0]);
        EXPECT_EQ(D.szLev[l][1], want[l][1]);
    }
}

// A side of 20000 only prints a message. The 20 columns then allow a single level.
TEST(PyramidDims, UnusualSizeIsOnlyReported) {
    dimImgSpc D;
    int sz[2] = {20000, 20};
    std::string out = kt::CaptureStdout([&] { i_DimPyr(&D, 0, sz); });
    EXPECT_EQ(out, "i_DimPyr: image size unusual: [20000 20]\n");
    EXPECT_EQ(D.nLev, 1);
}

TEST(PyramidDims, PrintsLevelCountWhenVerbose) {
    dimImgSpc D;
    int sz[2] = {64, 64};
    // bDISP is restored even though only this test needs it, because later tests compare printed
    // output exactly.
    int old = bDISP;
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { i_DimPyr(&D, 0, sz); });
    bDISP = old;
    EXPECT_EQ(out, "#levels 3\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispImgSpcDim(D, "ignored"); }),
              "lev 0  [  64   64]  #pix   4096\n"
              "lev 1  [  32   32]  #pix   1024\n"
              "lev 2  [  16   16]  #pix    256\n");
}

TEST(PyramidDims, HugeSidesAreReportedAndComputedWithoutOverflow) {
    // Level pixel counts above the int range wrap like the full-image count
    // instead of overflowing (the sanitizer build stops on an overflow).
    dimImgSpc D;
    int sz[2] = {200000, 200000};
    std::string out = kt::CaptureStdout([&] { i_DimPyr(&D, 0, sz); });
    // 200000 >> 9 is 390, so the top level's 152100 pixels fit in an int while the full image does
    // not.
    EXPECT_EQ(out, "i_DimPyr: image size unusual: [200000 200000]\n");
    EXPECT_EQ(D.nLev, 10);
    EXPECT_EQ(D.szLev[9][0], 200000 >> 9);
    EXPECT_EQ(D.nPix[9], (200000 >> 9) * (200000 >> 9));

    dimYtgLay L;
    dimYtgRast R;
    int tall[2] = {INT_MAX, 10};
    // With window 1 the layer side is 2*rows-1, stored in 16 bits, hence the truncated
    // expectation. 10 columns give 19.
    i_DimYtgRast(&L, &R, 1, tall);
    EXPECT_EQ(L.szLay[0], (int)(int16_t)(2LL * INT_MAX - 1));
    EXPECT_EQ(L.szLay[1], 19);
}

TEST(PyramidDimsDeath, MoreThanTenLevelsStops) {
    dimImgSpc D;
    int sz[2] = {480, 640};
    // Asking for 11 levels stops both builders with exit code 1 before anything is filled.
    EXPECT_STOP(i_DimPyr(&D, 11, sz), 1, "i_DimPyr: more than 10 levels! \\(11\\)");
    EXPECT_STOP(i_DimSclSpc(&D, 11, sz), 1, "i_DimSclSpc: more than 10 levels! \\(11\\)");
}

TEST(ScaleSpaceDims, AllLevelsFullSize) {
    int sz[2] = {30, 50};
    dimImgSpc D;
    // A request of -1 gives 5 levels, every one at full image size, and level 5 is cleared. A
    // request of 0 gives no levels, but nPixFll is still set.
    i_DimSclSpc(&D, -1, sz);
    EXPECT_EQ(D.nLev, 5);
    EXPECT_EQ(D.typ, IMGSPCISSCL);
    for (int l = 0; l < 5; l++) {
        EXPECT_EQ(D.szLev[l][0], 30);
        EXPECT_EQ(D.szLev[l][1], 50);
        EXPECT_EQ(D.nPix[l], 1500);
    }
    EXPECT_EQ(D.nPix[5], 0);

    dimImgSpc Z;
    i_DimSclSpc(&Z, 0, sz);
    EXPECT_EQ(Z.nLev, 0);
    EXPECT_EQ(Z.nPix[0], 0);
    EXPECT_EQ(Z.nPixFll, 1500);
}

TEST(MemRed, ReducesAboveSquareOf325) {
    const struct {
        int n, want;
    } cases[] = {{0, 0},           {105624, 105624}, {105625, 105625},
                 {200000, 170496}, {400000, 286738}, {1000000, 570087}};
    for (const auto& c : cases) EXPECT_EQ(u_ImgAllocMemRed(c.n), c.want) << c.n;
}

TEST(MemRed, ReportsWhenAllocationMessagesAreOn) {
    int old = bDISPmem;
    bDISPmem = 2;
    std::string out = kt::CaptureStdout([] { u_ImgAllocMemRed(200000); });
    bDISPmem = old;
    // 447 is the integer square root of 200000 rounded down (447 squared is 199809). The reduction
    // factor is printed to three decimals.
    EXPECT_EQ(out, "red:     200000 (side  447, red 0.852) >    170496\n");
}

TEST(Archit, BuildsTheSpaceOfItsType) {
    int sz[2] = {480, 640};
    // A fresh record has type 1, nLevQns 3 and szI[0] = -1. Type 1 builds a pyramid and type 2 a
    // scale space with the requested level count. Type 0 prints a message without a line end and
    // leaves Spc unset, but szI is still copied.
    dimArchit A;
    EXPECT_EQ(A.typ, 1);
    EXPECT_EQ(A.nLevQns, 3);
    EXPECT_EQ(A.szI[0], -1);
    i_Archit(&A, 1, sz, 0);
    EXPECT_EQ(A.nLev, 5);
    EXPECT_EQ(A.Spc.typ, IMGSPCISPYR);
    EXPECT_EQ(A.szI[1], 640);

    dimArchit S;
    i_Archit(&S, 2, sz, 3);
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.Spc.szLev[2][1], 640);

    dimArchit Z;
    std::string out = kt::CaptureStdout([&] { i_Archit(&Z, 0, sz, 0); });
    EXPECT_EQ(out, "i_Archit: image space typ = 0. not initialized.");
    EXPECT_EQ(Z.Spc.typ, 0);
    EXPECT_EQ(Z.nLev, -1);
    EXPECT_EQ(Z.szI[0], 480);

    EXPECT_EQ(kt::CaptureStdout([&] { DispArchitSize(A, "img"); }), "img [480 640, nLev 5]");
    // i_Archit leaves typ to the caller: the record still says 1.
    EXPECT_EQ(kt::CaptureStdout([&] { DispArchitDim(S); }),
              "space 1\nnLev  3\nszI   480 640\n"
              "lev 0  [ 480  640]  #pix 307200\n"
              "lev 1  [ 480  640]  #pix 307200\n"
              "lev 2  [ 480  640]  #pix 307200\n");
}

TEST(ArchitDeath, UnknownTypeStops) {
    int sz[2] = {480, 640};
    dimArchit A;
    // Unknown types stop with exit code 1.
    EXPECT_STOP(i_Archit(&A, 7, sz, 0), 1, "i_Archit: image space typ = 7 not available");
}

TEST(LevelSelection, RangesAndSelections) {
    // A new range has nLev = -1. A range includes its lower bound and excludes its upper one: 2..5
    // gives 2, 3, 4, and a reversed range gives 0. i_Levs(n) gives 0..n-1.
    rngImgSpc R;
    EXPECT_EQ(R.nLev, -1);
    i_DimIspLevRng(&R, 2, 5);
    EXPECT_EQ(R.nLev, 3);
    EXPECT_EQ(R.Lev[0], 2);
    EXPECT_EQ(R.Lev[2], 4);
    EXPECT_EQ(kt::CaptureStdout([&] { DispImgSpcLevRng(R, "sel"); }), "sel  nLev=3:  2  3  4  \n");
    i_LevsRng(&R, 5, 2);
    EXPECT_EQ(R.nLev, 0);
    i_Levs(&R, 10);
    EXPECT_EQ(R.nLev, 10);
    EXPECT_EQ(R.Lev[9], 9);

    rngLev S;
    const int levs[3] = {7, 0, 4};
    // i_DimIspLevSel copies the levels but leaves nLev as it was. i_LevSmaller(S, 6, 3) sets nLev
    // to 3 here.
    i_DimIspLevSel(&S, levs, 3);
    EXPECT_EQ(S.nLev, -1);  // the count is the caller's
    EXPECT_EQ(S.Lev[0], 7);
    EXPECT_EQ(S.Lev[2], 4);
    i_LevSmaller(&S, 6, 3);
    EXPECT_EQ(S.nLev, 3);
}

TEST(LevelSelectionDeath, BadLevelsStop) {
    rngImgSpc R;
    const int neg[2] = {1, -2};
    const int big[2] = {10, 1};
    // Each listed level is checked together with its index: a negative level or one at NLEVS or
    // above stops with exit code 1. Range and count limits above NLEVS end in an assertion abort
    // instead.
    EXPECT_STOP(i_DimIspLevSel(&R, neg, 2), 1,
                "i_DimIspLev: lev=-2 for l=1. negativ geht nicht.");
    EXPECT_STOP(i_DimIspLevSel(&R, big, 2), 1,
                "i_DimIspLev: lev=10 for l=0. >NLEVS geht nicht.");
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            i_DimIspLevRng(&R, 0, 11);
        },
        testing::KilledBySignal(SIGABRT), "top<=NLEVS");
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            i_Levs(&R, 11);
        },
        testing::KilledBySignal(SIGABRT), "nLev<=NLEVS");
}

TEST(LevelChecksDeath, OutOfRangeStops) {
    // Level indices 0..9 and level counts 1..10 pass; values outside those ranges stop with exit
    // code 1.
    assertLevIx(0);
    assertLevIx(9);
    v_LevNormal(1);
    v_LevNormal(10);
    assertLevNr(10);
    EXPECT_STOP(assertLevIx(10), 1, "level is not correct: 10");
    EXPECT_STOP(assertLevIx(-1), 1, "level is not correct: -1");
    EXPECT_STOP(v_LevNormal(0), 1, "nLev is out of range: 0");
    EXPECT_STOP(v_LevNormal(11), 1, "nLev is out of range: 11");
    EXPECT_STOP(assertLevNr(0), 1, "nLev is not correct: 0");
}

TEST(ImageSpace, PyramidWithoutLevelZeroBuffer) {
    int sz[2] = {64, 48};
    dimImgSpc D;
    // 64x48 gives two pyramid levels (48, then 24). Without a level-0 buffer only RGB[1] is
    // allocated, at 3 bytes per pixel, while Gry and Rng exist for both levels and start at 0.
    i_DimPyr(&D, 0, sz);
    imgSPC I;
    m_IMGspc(&I, D, bImgPyrNoZeroLev);
    EXPECT_EQ(I.typ, IMGSPCISPYR);
    EXPECT_EQ(I.nLev, 2);
    EXPECT_EQ(I.bLev0, 0);
    EXPECT_EQ(I.RGB[0], nullptr);
    ASSERT_NE(I.RGB[1], nullptr);
    EXPECT_EQ(I.RGB[2], nullptr);
    for (int l = 0; l < 2; l++) {
        ASSERT_NE(I.Gry[l], nullptr);
        ASSERT_NE(I.Rng[l], nullptr);
        EXPECT_EQ(I.Gry[l][D.nPix[l] - 1], 0);
    }
    I.RGB[1][3 * D.nPix[1] - 1] = 7;  // the whole buffer is there (sanitizers check)
    uint8_t loaded[3] = {1, 2, 3};
    // Because bLev0 is 0, d_IMGspc leaves RGB[0] alone, so a stack array placed there survives the
    // release.
    I.RGB[0] = loaded;  // the loader's image: freeing it would abort
    d_IMGspc(I);
    EXPECT_EQ(loaded[2], 3);

    imgSPC W;
    m_IMGspc(&W, D, bImgPyrWithZeroLev);
    ASSERT_NE(W.RGB[0], nullptr);
    // With a level-0 buffer, RGB[0] covers the full image at 3 bytes per pixel.
    W.RGB[0][3 * 64 * 48 - 1] = 1;
    d_IMGspc(W);

    dimImgSpc S;
    i_DimSclSpc(&S, 3, sz);
    imgSPC C;
    // A scale space allocated with flag 1 still leaves RGB[0] null, and Gry is allocated for each
    // of its 3 levels.
    m_IMGspc(&C, S, 1);
    EXPECT_EQ(C.RGB[0], nullptr);
    EXPECT_NE(C.Gry[2], nullptr);
    d_IMGspc(C);

    imgSPC never;
    // A default-constructed record holds no buffers, so d_IMGspc has nothing to free.
    d_IMGspc(never);  // a record never filled frees nothing
}

TEST(ImageSpace, LevelZeroFlagIsStoredAsZeroOrOne) {
    int sz[2] = {64, 48};
    dimImgSpc D;
    i_DimPyr(&D, 0, sz);
    // A negative flag allocates no level-0 buffer; stored as a wrapped byte
    // it would make d_IMGspc free the loader's image.
    imgSPC N;
    m_IMGspc(&N, D, -1);
    EXPECT_EQ(N.bLev0, 0);
    EXPECT_EQ(N.RGB[0], nullptr);
    uint8_t loaded[3] = {1, 2, 3};
    N.RGB[0] = loaded;
    d_IMGspc(N);
    EXPECT_EQ(loaded[0], 1);

    imgSPC W;
    // 256 is stored as 1, not truncated to a byte value of 0.
    m_IMGspc(&W, D, 256);  // a flag of 1 or more allocates level 0
    EXPECT_EQ(W.bLev0, 1);
    ASSERT_NE(W.RGB[0], nullptr);
    d_IMGspc(W);  // the sanitizer build reports a leak or a bad free
}

TEST(ImageSpaceDeath, UnknownTypeStops) {
    dimImgSpc D;
    imgSPC I;
    // An unknown dimension type stops allocation, and an unknown record type stops the release,
    // each with exit code 1.
    D.typ = 3;
    D.nLev = 1;
    EXPECT_STOP(m_IMGspc(&I, D, 1), 1, "m_IMGspc: dim typ 3 not specified.");
    I.typ = 4;
    I.nLev = 0;
    EXPECT_STOP(d_IMGspc(I), 1, "d_IMGspc: dim typ 4 not specified.");
}

TEST(Maps, ClearedAndFilled) {
    int sz[2] = {3, 4};
    int* mi = nullptr;
    // With clearing set to 1 the map is zeroed, and the i_ call then fills every cell. RGB maps
    // take 3 values per pixel: 4 pixels make 12 bytes, 2 pixels make 6 floats.
    m_MapInt(&mi, sz, 1);
    for (int i = 0; i < 12; i++) EXPECT_EQ(mi[i], 0);
    i_MapInt(mi, sz, -5);
    EXPECT_EQ(mi[11], -5);
    free(mi);

    uint8_t* rgb = nullptr;
    m_Irgb(&rgb, 4, 1);
    for (int i = 0; i < 12; i++) EXPECT_EQ(rgb[i], 0);
    i_Irgb(rgb, 4, 9);
    EXPECT_EQ(rgb[11], 9);
    free(rgb);

    float* rf = nullptr;
    m_IrgbF(&rf, 2, 1);
    EXPECT_EQ(rf[5], 0.0f);
    free(rf);

    int16_t* ms = nullptr;
    // With clearing set to 0 the map is not zeroed; i_MapSht fills it before anything reads it.
    m_MapSht(&ms, sz, 0);
    i_MapSht(ms, sz, 300);
    EXPECT_EQ(ms[11], 300);
    free(ms);
}

TEST(MapsDeath, BadClearingSwitchStops) {
    uint8_t* p = nullptr;
    float* f = nullptr;
    // Each on a line of its own, ended by a line end, after progress text too.
    EXPECT_STOP(m_BWu(&p, 4, 2), 1, "^bZero = 2 not implemented\\. exiting\\. \n$");
    EXPECT_STOP(m_MapF(&f, 4, 3), 1, "^bZero = 3 not implemented\\. exiting\\. \n$");
    EXPECT_STOP(m_Igry(&p, 4, 2), 255, "^bZero = 2 not implemented\\. exiting\\. \n$");
    EXPECT_STOP(m_Irgb(&p, 4, 2), 255, "^bZero = 2 not implemented\\. exiting\\. \n$");
    EXPECT_STOP(
        {
            printf("Alloc...");
            m_IrgbF(&f, 4, 2);
        },
        255, "^Alloc\\.\\.\\.\nbZero = 2 not implemented\\. exiting\\. \n$");
    // A failed cleared allocation is a failure: exit 1, not 0.
    EXPECT_STOP(m_Igry(&p, -1, 1), 1, "m_Igry failed.");
    EXPECT_STOP(m_Irgb(&p, -1, 1), 1, "m_Irgb failed.");
}

TEST(Maps, ImageAllocatorsReportWhenAllocationMessagesAreOn) {
    int old = bDISPmem;
    bDISPmem = 2;
    uint8_t* g = nullptr;
    uint8_t* c = nullptr;
    std::string out = kt::CaptureStdout([&] {
        m_Igry(&g, 12, 1);
        m_Irgb(&c, 4, 0);
    });
    bDISPmem = old;
    // With bDISPmem at 2 each allocator prints its name and pixel count, right-aligned in six
    // columns.
    EXPECT_EQ(out, "m_Igry [    12]\nm_Irgb [     4]\n");
    EXPECT_EQ(g[11], 0);
    c[11] = 5;  // 3 bytes per pixel (the sanitizer build checks the size)
    free(g);
    free(c);
}

TEST(MapFiles, FloatMapLayoutAndRawReadFromFirstByte) {
    std::string p = kt::TempPath("map.flt");
    const float M[6] = {1.5f, -2, 3, 4, 5, 6.25f};
    int sz[2] = {2, 3};
    std::string out = kt::CaptureStdout([&] { s_MapFltX(M, sz, p.c_str()); });
    EXPECT_EQ(out, "s_MapFltX [  2   3] to " + p + ".\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The file is an int32 row count, an int32 column count, then the row-major data: 2x3 floats
    // take 8+24 bytes, and the last one starts at 8+5*4 = 28.
    ASSERT_EQ(b.size(), 8u + 6 * 4);
    EXPECT_EQ(readI32(b, 0), 2);
    EXPECT_EQ(readI32(b, 4), 3);
    EXPECT_EQ(readF32(b, 8), 1.5f);
    EXPECT_EQ(readF32(b, 28), 6.25f);

    // l_MapF reads raw floats from the first byte, header included.
    float R[8] = {};
    // The header's two ints land in R[0] and R[1], so the data starts at R[2].
    l_MapF(p.c_str(), R, 8);
    int32_t rows;
    memcpy(&rows, &R[0], 4);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(R[2], 1.5f);
    EXPECT_EQ(R[7], 6.25f);
}

TEST(MapFiles, ByteAndIntMaps) {
    const uint8_t U[4] = {1, 2, 250, 4};
    const int I[4] = {-1, 2, 70000, 4};
    int sz[2] = {2, 2};
    std::string pu = kt::TempPath("map.u8"), pi = kt::TempPath("map.i32");
    kt::CaptureStdout([&] {
        s_MapUchX(U, sz, pu.c_str());
        s_MapIntX(I, sz, pi.c_str());
    });
    std::vector<uint8_t> bu = kt::ReadBytes(pu), bi = kt::ReadBytes(pi);
    // Same layout for byte and int maps: 8+4 bytes and 8+16 bytes. The third int (70000) starts at
    // byte 16.
    ASSERT_EQ(bu.size(), 12u);
    EXPECT_EQ(bu[10], 250);
    ASSERT_EQ(bi.size(), 24u);
    EXPECT_EQ(readI32(bi, 16), 70000);
    EXPECT_EQ(readI32(bi, 8), -1);
}

TEST(MapFilesDeath, NegativeSizeStopsBeforeTheFileIsMade) {
    const uint8_t U[1] = {1};
    int sz[2] = {-1, 4};
    std::string p = kt::TempPath("neg.map");
    // The size is checked before the file is opened, so no file is left behind. w_MapFltX and
    // m_MapInt check it before touching the data or allocating.
    EXPECT_STOP(s_MapUchX(U, sz, p.c_str()), 1, "\\[s_MapUchX\\] negative map size \\[-1 4\\]");
    EXPECT_NE(access(p.c_str(), F_OK), 0);
    EXPECT_STOP(
        {
            FILE* f = fopen(p.c_str(), "wb");
            w_MapFltX(nullptr, sz, f);
        },
        1, "\\[w_MapFltX\\] negative map size");
    int* m = nullptr;
    EXPECT_STOP(m_MapInt(&m, sz, 1), 1, "\\[m_MapInt\\] negative map size");
}

TEST(MapFilesDeath, UnopenablePathStops) {
    const uint8_t U[1] = {1};
    int sz[2] = {1, 1};
    // A path that cannot be opened stops with exit code 1 and names the file.
    EXPECT_STOP(s_MapUchX(U, sz, "/nonexistent-dir/x.map"), 1,
                "file /nonexistent-dir/x.map not openable.");
}

TEST(IntegrationLayer, WindowRasterAndSteps) {
    dimYtgLay L;
    dimYtgRast R;
    int sz[2] = {100, 150};
    // The raster is size/window (100/20 = 5, 150/20 = 7), and each layer side is 2*raster-1 (9,
    // 13), so nRix = 117. fct = (raster*window - window/2)/layer side, which gives (100-10)/9 =
    // 10.
    i_DimYtgRast(&L, &R, 20, sz);
    EXPECT_EQ(R.szRst[0], 5);
    EXPECT_EQ(R.szRst[1], 7);
    EXPECT_EQ(L.szLay[0], 9);
    EXPECT_EQ(L.szLay[1], 13);
    EXPECT_EQ(L.nRix, 117);
    EXPECT_EQ(L.nPix, 15000);
    EXPECT_FLOAT_EQ(L.fct[0], 10.0f);
    EXPECT_FLOAT_EQ(L.fct[1], 10.0f);
    EXPECT_EQ(L.sizWin, 20);
    EXPECT_EQ(L.bInit, 1);
    EXPECT_EQ(R.bInit, 1);

    // Odd window: w/2 truncates in the numerator.
    int sz2[2] = {50, 50};
    i_DimYtgRast(&L, &R, 7, sz2);
    EXPECT_EQ(L.szLay[0], 13);
    // With window 7: raster 7, layer side 13, fct (49-3)/13.
    EXPECT_FLOAT_EQ(L.fct[0], (7 * 7 - 3) / 13.0f);

    EXPECT_EQ(kt::CaptureStdout([&] { DispYtgDim(L); }),
              "YtgLayDim: sizWin 7           szLay [ 13  13]. nRix    169\n"
              "           szFll [ 50  50]. nPix   2500\n");
}

TEST(IntegrationLayerDeath, ZeroWindowOrRowsStop) {
    dimYtgLay L;
    dimYtgRast R;
    int sz[2] = {100, 150};
    int zero[2] = {0, 150};
    // The window must be in 1..255; 0 rows stops as well.
    EXPECT_STOP(i_DimYtgRast(&L, &R, 0, sz), 1, "i_DimYtg: sizWin not >0");
    EXPECT_STOP(i_DimYtgRast(&L, &R, 256, sz), 1, "i_DimYtg: sizWin not >0");
    EXPECT_STOP(i_DimYtgRast(&L, &R, -1, sz), 1, "i_DimYtg: sizWin not >0");
    EXPECT_STOP(i_DimYtgRast(&L, &R, 20, zero), 1, "i_DimYtgRast: szI\\[0\\] not >0");
}

TEST(IntegrationLayer, DimensionSectionRoundTrip) {
    dimYtgLay L;
    dimYtgRast R;
    int sz[2] = {100, 150};
    i_DimYtgRast(&L, &R, 20, sz);
    std::string p = kt::TempPath("lay.dim");
    FILE* f = fopen(p.c_str(), "wb");
    w_YtgLayDim(f, L);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The section is 25 bytes: two int32 layer sides (offset 0), two int32 image sides (offset 8),
    // one byte for the window (offset 16), and two floats (offset 17). The reader derives nRix and
    // nPix from the sides.
    ASSERT_EQ(b.size(), 25u);
    EXPECT_EQ(readI32(b, 0), 9);
    EXPECT_EQ(readI32(b, 12), 150);
    EXPECT_EQ(b[16], 20);
    EXPECT_EQ(readF32(b, 17), 10.0f);

    dimYtgLay B;
    f = fopen(p.c_str(), "rb");
    r_YtgLayDim(f, &B);
    fclose(f);
    EXPECT_EQ(B.szLay[1], 13);
    EXPECT_EQ(B.szFll[0], 100);
    EXPECT_EQ(B.nRix, 117);
    EXPECT_EQ(B.nPix, 15000);
    EXPECT_EQ(B.sizWin, 20);
    EXPECT_EQ(B.fct[1], L.fct[1]);
    EXPECT_EQ(B.bInit, 0);  // left as it was
}

TEST(IntegrationLayer, WindowLargerThanImageRoundTrips) {
    // Fewer rows than one window: the layer has -1 rows, a value the writer
    // stores and the reader must take back.
    dimYtgLay L;
    dimYtgRast R;
    int sz[2] = {10, 150};
    i_DimYtgRast(&L, &R, 20, sz);
    ASSERT_EQ(L.szLay[0], -1);
    std::string p = kt::TempPath("lay_small.dim");
    FILE* f = fopen(p.c_str(), "wb");
    w_YtgLayDim(f, L);
    fclose(f);
    EXPECT_EQ(readI32(kt::ReadBytes(p), 0), -1);
    dimYtgLay B;
    f = fopen(p.c_str(), "rb");
    r_YtgLayDim(f, &B);
    fclose(f);
    EXPECT_EQ(B.szLay[0], -1);
    EXPECT_EQ(B.szLay[1], 13);
    // nRix is -1*13 and nPix is 10*150, both derived from the stored sides.
    EXPECT_EQ(B.nRix, -13);
    EXPECT_EQ(B.nPix, 1500);
}

TEST(IntegrationLayerDeath, DamagedDimensionSectionStops) {
    // The file is left open because r_YtgLayDim stops the process.
    auto readLay = [](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string p = kt::TempPath(name);
        kt::WriteBytes(p, bytes);
        dimYtgLay L;
        FILE* f = fopen(p.c_str(), "rb");
        r_YtgLayDim(f, &L);
    };
    const struct {
        const char* name;
        std::vector<int32_t> ints;  // the leading int32 fields, then the file ends
        const char* msg;
    } cases[] = {
        {"layer side beyond 16 bits", {9, 70000, 100, 150}, "r_YtgLayDim\\] layer side 70000"},
        {"negative image side", {9, 13, -100, 150}, "r_YtgLayDim"},
        {"short file", {9}, "r_YtgLayDim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b;
        for (int32_t v : c.ints) kt::PutI32(b, v);
        EXPECT_STOP(readLay("bad.dim", b), 1, c.msg);
    }
}

TEST(LevelToLayer, ScaleFactors) {
    int lev[2] = {100, 200}, lay[2] = {11, 21};
    sclLevToLay S;
    // 11 layer rows over 100 level rows and 21 layer columns over 200 level columns both give 0.1,
    // and wthLay is the layer's column count. A layer larger than the level map stops with exit
    // code 1.
    i_ItgrSclLevToLay(lev, lay, &S);
    EXPECT_FLOAT_EQ(S.fctVrt, 0.1f);
    EXPECT_FLOAT_EQ(S.fctHor, 0.1f);
    EXPECT_EQ(S.wthLay, 21);
    EXPECT_EQ(kt::CaptureStdout([&] { DispPrmLevToLay(S); }),
              "SclLevToLay: fctVrt/Hor  0.10000  0.10000. wthLay 21\n");
    int big[2] = {100, 300};
    EXPECT_STOP(i_ItgrSclLevToLay(lev, big, &S), 1,
                "i_ItgrSclLevToLay: size layer \\[100 300\\] > level map size \\[100 200\\]");
}
