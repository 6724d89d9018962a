/*
 * Tests for pixel-list records and point helpers. Lists are built by hand, written with the w_ and
 * s_ writers and read back with the r_ readers. The byte checks pin the layout: a 4-byte count,
 * two 4-byte map sizes, then coordinates and values, all little-endian. Further tests cover text
 * loading, raster scans of maps into lists, scaling, sorting, point conversions, focus-frame
 * normalisation and centre shifts. Death tests expect either a stop message with exit code 1 or an
 * abort by SIGABRT.
 */
#include "A_ANF/Pixels/PixAnf.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// Threadsafe style re-runs the test binary for each death check, so the child starts as a fresh
// process rather than a fork of the parent; each death test calls this first.
void FreshDeathProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// The stream is left open for the caller; death-test children end without closing it.
FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return fopen_chk(p.c_str(), "rb", name);
}

// Mode "w" truncates, so one path can be reused for several text contents in turn.
void WriteText(const std::string& p, const char* txt) {
    FILE* f = fopen_chk(p.c_str(), "w", "txt");
    fputs(txt, f);
    fclose_chk(f, "txt");
}

}  // namespace

// ---- pixel-list files ----

TEST(PixFiles, EmptyListIsCountAndMapSize) {
    pixRCs P;
    m_PixRCs(&P, 2);
    P.nPx = 0;
    int sz[2] = {3, 4};
    P.szM[0] = sz[0];
    P.szM[1] = sz[1];
    std::string p = kt::TempPath("empty.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "t");
    w_PixRCs(f, P);
    fclose_chk(f, "t");
    // Count 0, then szM 3 and 4, each a 4-byte little-endian int; with no pixels nothing follows
    // the 12 header bytes.
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    d_PixRCs(P);
}

TEST(PixFiles, SavedIntListEndsIn499AndReadsBack) {
    pixRCi P;
    m_PixRC(&P, 3);
    int sz[2] = {20, 30};
    i_PixRCszM(&P, sz);
    P.nPx = 3;
    // Column 70000 does not fit in 16 bits, so the round trip shows that pixRCi coordinates are
    // kept at full int width.
    int R[3] = {0, 19, 7}, C[3] = {29, 0, 70000};
    memcpy(P.R, R, sizeof R);
    memcpy(P.C, C, sizeof C);
    std::string p = kt::TempPath("pix.bin");
    // bDISPsave decides whether s_PixRCi prints its progress line; the old value is restored for
    // later tests.
    int keepSave = bDISPsave;
    bDISPsave = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { s_PixRCi(P, p.c_str()); }), "s_PixRCi " + p + "...done\n");
    bDISPsave = 0;
    EXPECT_EQ(kt::CaptureStdout([&] { s_PixRCi(P, p.c_str()); }), "");
    bDISPsave = keepSave;
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // 12 header bytes, 8 bytes per pixel (4 for the row, 4 for the column) and a 4-byte trailer:
    // 12 + 24 + 4 = 40.
    ASSERT_EQ(b.size(), 12u + 8 * 3 + 4);
    // The trailer is 499 = 0x01F3, low byte first.
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{0xF3, 0x01, 0, 0}));

    pixRCi Q;
    m_PixRC(&Q, 3);
    FILE* f = fopen_chk(p.c_str(), "rb", "t");
    r_PixRCi(f, &Q);
    // r_PixRCi stops before the trailer, so r_Idf32 reads it next and stops unless it equals 499.
    r_Idf32(f, "pix", 499);
    fclose(f);
    EXPECT_EQ(Q.nPx, 3);
    EXPECT_EQ(Q.szM[0], 20);
    EXPECT_EQ(Q.szM[1], 30);
    EXPECT_EQ(0, memcmp(Q.R, R, sizeof R));
    EXPECT_EQ(0, memcmp(Q.C, C, sizeof C));
    d_PixRC(Q);
    d_PixRC(P);
}

TEST(PixFiles, ValueListsRoundTrip) {
    pixvRCf F;
    m_PixvRCf(&F, 2);
    F.Px.nPx = 2;
    F.Px.szM[0] = 5;
    F.Px.szM[1] = 6;
    F.Px.R[1] = 4;
    F.Px.C[1] = -2;
    F.Val[0] = 0.5f;
    F.Val[1] = -3.25f;
    pixvRCi I;
    m_PixvRCi(&I, 2);
    I.Px.nPx = 2;  // same pixels, an int value each
    memcpy(I.Px.szM, F.Px.szM, sizeof I.Px.szM);
    // Four bytes copy both 16-bit entries; the file size below counts 2 + 2 coordinate bytes per
    // pixel.
    memcpy(I.Px.R, F.Px.R, 4);
    memcpy(I.Px.C, F.Px.C, 4);
    I.Val[0] = 7;
    I.Val[1] = -9;
    std::string p = kt::TempPath("pixv.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "t");
    w_PixvRCf(f, F);
    w_PixvRCi(f, I);
    fclose_chk(f, "t");
    // Each list takes 12 header bytes, 4 coordinate bytes and 4 value bytes per pixel: 12 + 8 + 8
    // = 28, so 56 for the pair.
    EXPECT_EQ(kt::ReadBytes(p).size(), 2 * (12u + 4 * 2 + 4 * 2));

    pixvRCf F2;
    m_PixvRCf(&F2, 2);
    pixvRCi I2;
    m_PixvRCi(&I2, 2);
    f = fopen_chk(p.c_str(), "rb", "t");
    // The two records sit back to back with no marker between them, so they must be read in the
    // order they were written.
    r_PixvRCf(f, &F2);
    r_PixvRCi(f, &I2);
    fclose(f);
    EXPECT_EQ(F2.Px.nPx, 2);
    EXPECT_EQ(F2.Px.szM[1], 6);
    EXPECT_EQ(F2.Px.C[1], -2);
    EXPECT_EQ(F2.Val[1], -3.25f);
    EXPECT_EQ(I2.Px.R[1], 4);
    EXPECT_EQ(I2.Val[1], -9);
    d_PixvRCi(I2);
    d_PixvRCf(F2);
    d_PixvRCi(I);
    d_PixvRCf(F);
}

TEST(PixFilesDeath, DamagedOrUnsetListsStop) {
    FreshDeathProcess();
    // Announces 3 pixels on a 10 by 10 map, followed by six 16-bit values, that is three
    // row-column pairs.
    std::vector<uint8_t> big;
    kt::PutI32(big, 3);
    kt::PutI32(big, 10);
    kt::PutI32(big, 10);
    for (int i = 0; i < 6; i++) kt::PutI16(big, 1);
    // The count 3 is checked against the capacity of 2 before any pixel is read.
    EXPECT_STOP(
        {
            pixRCs P;
            m_PixRCs(&P, 2);
            FILE* f = OpenBytes(big, "big.bin");
            r_PixRCs(f, &P);
        },
        1, "\\[r_PixRCs\\] count 3 outside 0\\.\\.2");
    // Cutting 3 bytes leaves 9 coordinate bytes for the 12 that three pairs need.
    std::vector<uint8_t> cut(big.begin(), big.end() - 3);
    EXPECT_STOP(
        {
            pixRCs P;
            m_PixRCs(&P, 3);
            FILE* f = OpenBytes(cut, "cut.bin");
            r_PixRCs(f, &P);
        },
        1, "\\[r_PixRCs\\] short read");
    // The same 12 bytes hold only one and a half pairs of 4-byte int coordinates, so the int
    // reader runs short.
    EXPECT_STOP(
        {
            pixRCi P;
            m_PixRC(&P, 3);
            FILE* f = OpenBytes(big, "bigi.bin");
            r_PixRCi(f, &P);
        },
        1, "\\[r_PixRCi\\] short read");

    // Default-constructed lists carry nPx -1, which both writers refuse.
    std::string p = kt::TempPath("unset.bin");
    EXPECT_STOP(
        {
            pixRCs P;
            FILE* f = fopen_chk(p.c_str(), "wb", "t");
            w_PixRCs(f, P);
        },
        1, "w_PixRCs: nPx<0!");
    EXPECT_STOP(
        {
            pixRCi P;
            FILE* f = fopen_chk(p.c_str(), "wb", "t");
            w_PixRCi(f, P);
        },
        1, "w_PixRCi: nPx=-1");
    // The folder does not exist, so opening for the save fails and s_PixRCi stops.
    EXPECT_STOP(
        {
            pixRCi P;
            P.nPx = 0;
            s_PixRCi(P, "/nonexistent-dir/pix.bin");
        },
        1, "file not openable");
}

TEST(PixFiles, TextPixelList) {
    std::string p = kt::TempPath("pix.txt");
    WriteText(p, "5\n1 2\n3 4\n5 6\n7 8\n9 10\n");
    pixRCs P;
    m_PixRCs(&P, 5);
    // The allocation note has no newline, so it runs straight into the load line; 5 pairs read
    // into room for 5 triggers it.
    EXPECT_EQ(kt::CaptureStdout([&] { l_PixRCs(&P, p.c_str()); }),
              "l_PixRCs: matches/exceeds allocation. Read pixels 5 >= 5 allocated"
              "l_PixRCs: loaded 5 curve pixels.\n");
    EXPECT_EQ(P.nPx, 5);
    EXPECT_EQ(P.R[4], 9);
    EXPECT_EQ(P.C[4], 10);
    d_PixRCs(P);

    WriteText(p, "4 1 2 3 4\n5\n");  // announces 4, file ends inside the third pair
    pixRCs Q;
    m_PixRCs(&Q, 10);
    // Only whole pairs count: 1 2 and 3 4 are kept and the lone 5 is dropped, giving 2 although 4
    // were announced.
    EXPECT_EQ(kt::CaptureStdout([&] { l_PixRCs(&Q, p.c_str()); }),
              "l_PixRCs: loaded 2 curve pixels.\n");
    EXPECT_EQ(Q.nPx, 2);
    d_PixRCs(Q);

    // More pairs than room: reading stops at the allocation.
    WriteText(p, "7\n1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n7 7\n");
    pixRCs T;
    m_PixRCs(&T, 3);
    EXPECT_EQ(kt::CaptureStdout([&] { l_PixRCs(&T, p.c_str()); }),
              "l_PixRCs: matches/exceeds allocation. Read pixels 3 >= 3 allocated"
              "l_PixRCs: loaded 3 curve pixels.\n");
    EXPECT_EQ(T.nPx, 3);
    EXPECT_EQ(T.R[2], 3);
    d_PixRCs(T);

    pixRCs U;  // never allocated: nothing is stored
    // An unallocated list reports room for -1, so 0 >= -1 still prints the note.
    EXPECT_EQ(kt::CaptureStdout([&] { l_PixRCs(&U, p.c_str()); }),
              "l_PixRCs: matches/exceeds allocation. Read pixels 0 >= -1 allocated"
              "l_PixRCs: loaded 0 curve pixels.\n");
    EXPECT_EQ(U.nPx, 0);
}

// The expected message begins with two spaces.
TEST(PixFilesDeath, TextPixelListMissing) {
    FreshDeathProcess();
    EXPECT_STOP(
        {
            pixRCs P;
            l_PixRCs(&P, "/nonexistent-dir/p.txt");
        },
        1, "  l_PixRCs: could not open file /nonexistent-dir/p\\.txt");
}

// ---- scanning and scaling ----

TEST(PixScan, MapScansInRasterOrder) {
    // A 3 by 4 map in raster order: index 7 = 1 * 4 + 3, which is row 1, column 3.
    int sz[2] = {3, 4};
    int mi[12] = {};
    mi[7] = 3;
    pixRCs P;
    m_PixRCs(&P, 12);
    f_PixFindI(mi, sz, &P);
    ASSERT_EQ(P.nPx, 1);
    EXPECT_EQ(P.R[0], 1);
    EXPECT_EQ(P.C[0], 3);
    EXPECT_EQ(P.szM[0], 3);
    EXPECT_EQ(P.szM[1], 4);

    float mf[12] = {};
    mf[2] = 0.01f;  // not above 0.01
    mf[5] = 0.5f;
    mf[11] = 2.0f;
    float vals[12];
    // Cells 5 (row 1, column 1) and 11 (row 2, column 3) pass the threshold; their values land in
    // vals in scan order.
    f_PixFindvF(mf, sz, &P, vals);
    ASSERT_EQ(P.nPx, 2);
    EXPECT_EQ(P.R[1], 2);
    EXPECT_EQ(P.C[1], 3);
    EXPECT_EQ(vals[1], 2.0f);
    f_PixFindF(mf, sz, &P);
    EXPECT_EQ(P.nPx, 2);

    int16_t ms[12] = {};
    ms[0] = 4;
    // ms[9] is -1 and is not listed; only index 0 is found.
    ms[9] = -1;
    int iv[12];
    f_PixFindvS(ms, sz, &P, iv);
    ASSERT_EQ(P.nPx, 1);
    EXPECT_EQ(iv[0], 4);
    f_PixFindS(ms, sz, &P);
    EXPECT_EQ(P.nPx, 1);
    d_PixRCs(P);
}

TEST(PixScanDeath, FloatScanStopsAtCapacity) {
    FreshDeathProcess();
    int sz[2] = {2, 2};
    // Two cells pass and the capacity is 2, yet the scan still stops, so callers need room beyond
    // the number of cells found.
    float m[4] = {1, 0, 1, 0};
    EXPECT_STOP(
        {
            pixRCs P;
            m_PixRCs(&P, 2);
            f_PixFindF(m, sz, &P);
        },
        1, "^M\n.*\nf_PixFindF: c 2 \\(pix 2\\) > nAll 2\n$");
}

TEST(PixScan, ScalingAndSorting) {
    pixRCs P, Q;
    m_PixRCs(&P, 2);
    m_PixRCs(&Q, 2);
    P.nPx = 2;
    P.R[0] = 3;
    P.C[0] = 5;
    P.R[1] = -3;
    P.C[1] = 1;
    float half[2] = {0.5f, 0.5f};
    // Floors each product: 3 * 0.5 = 1.5 gives 1, 5 * 0.5 = 2.5 gives 2, -3 * 0.5 = -1.5 gives -2.
    f_PixScaleS(P, half, &Q);
    EXPECT_EQ(Q.nPx, 2);
    EXPECT_EQ(Q.R[0], 1);
    EXPECT_EQ(Q.C[0], 2);
    EXPECT_EQ(Q.R[1], -2);  // floor
    // Rounds half away from zero: 1.5 gives 2, 2.5 gives 3, -1.5 gives -2.
    f_PixSclS(P, half, &Q);
    EXPECT_EQ(Q.R[0], 2);
    EXPECT_EQ(Q.C[0], 3);
    EXPECT_EQ(Q.R[1], -2);  // half away from zero
    // Works in place and rounds as f_PixSclS does: 3 * 0.5 gives 2, not the 1 of f_PixScaleS.
    f_PixScaleSip(&P, half);
    EXPECT_EQ(P.R[0], 2);
    // Adds the offset to both rows and columns: row 2 becomes 12, column 3 becomes 13.
    f_PixAddOffS(&P, 10);
    EXPECT_EQ(P.R[0], 12);
    EXPECT_EQ(P.C[0], 13);
    d_PixRCs(Q);
    d_PixRCs(P);

    pixRCi A, B;
    m_PixRC(&A, 1);
    m_PixRC(&B, 1);
    A.nPx = 1;
    A.R[0] = 5;
    A.C[0] = 7;
    // 5 * 0.5 = 2.5 gives 3 and 7 * 0.5 = 3.5 gives 4, rounding half away from zero.
    f_PixSclI(A, half, &B);
    EXPECT_EQ(B.R[0], 3);
    EXPECT_EQ(B.C[0], 4);
    d_PixRC(B);
    d_PixRC(A);

    pixvRCf V;
    m_PixvRCf(&V, 3);
    V.Px.nPx = 3;
    float val[3] = {0.2f, 0.9f, 0.5f};
    for (int i = 0; i < 3; i++) {
        V.Px.R[i] = (int16_t)i;
        V.Px.C[i] = (int16_t)(10 * i);
        V.Val[i] = val[i];
    }
    // Sorts by value, largest first, and moves each coordinate with its value: 0.9 at (1, 10)
    // leads, 0.2 at (0, 0) ends.
    f_PixSortByV(&V);
    EXPECT_EQ(V.Val[0], 0.9f);
    EXPECT_EQ(V.Px.R[0], 1);
    EXPECT_EQ(V.Px.C[0], 10);
    EXPECT_EQ(V.Px.R[2], 0);
    EXPECT_EQ(kt::CaptureStdout([&] { DispPixvRCf(V); }),
              "nPx 3\n  1  10 0.900\n  2  20 0.500\n  0   0 0.200\n");
    d_PixvRCf(V);

    int szM[2] = {40, 25};
    // A 40 by 25 map gives 0.04, which is 1/25.
    EXPECT_FLOAT_EQ(f_PixSzAsUnitRng(szM), 0.04f);
}

// ---- point conversions ----

TEST(PixPoints, Conversions) {
    float pts[4] = {2.9f, -0.5f, 7.0f, 1.99f};
    pixRCi P;
    m_PixRC(&P, 2);
    // Reads pairs as row then column and truncates towards zero: (2.9, -0.5) gives (2, 0) and
    // (7.0, 1.99) gives (7, 1); nPx becomes 2.
    u_PtfToRCs(pts, 2, &P);
    EXPECT_EQ(P.nPx, 2);
    EXPECT_EQ(P.R[0], 2);
    EXPECT_EQ(P.C[0], 0);  // truncated towards zero
    EXPECT_EQ(P.C[1], 1);

    int16_t pc[4] = {3, 4, -5, 6};
    float r[2], c[2], pf[4];
    u_PtcToRCf(pc, 2, r, c);
    EXPECT_EQ(r[1], -5.0f);
    EXPECT_EQ(c[0], 4.0f);
    u_PtcToPtf(pc, 2, pf);
    EXPECT_EQ(pf[3], 6.0f);
    // nPx is preset to 9 so the check below can tell whether u_PtcToRCs sets it.
    P.nPx = 9;
    u_PtcToRCs(pc, 2, &P);
    EXPECT_EQ(P.nPx, 9);  // not set here
    EXPECT_EQ(P.R[1], -5);
    int16_t rr[2] = {1, 2}, cc[2] = {3, 4};
    u_RCcToRCs(rr, cc, 2, &P);
    EXPECT_EQ(P.nPx, 2);
    EXPECT_EQ(P.C[1], 4);
    d_PixRC(P);

    int ix[2] = {7, 12};
    int16_t ro[2], co[2];
    // With 4 columns, index 7 gives row 1, column 3 and index 12 gives row 3, column 0.
    u_IxToRCcoo(ix, 2, 4, ro, co);
    EXPECT_EQ(ro[0], 1);
    EXPECT_EQ(co[0], 3);
    EXPECT_EQ(ro[1], 3);
    EXPECT_EQ(co[1], 0);

    int sz[2] = {3, 4};
    // A 3 by 4 image accepts rows 0..2 and columns 0..3 only.
    EXPECT_TRUE(u_RCinImg(2, 3, sz));
    EXPECT_FALSE(u_RCinImg(3, 0, sz));
    EXPECT_FALSE(u_RCinImg(0, -1, sz));

    int16_t p[2] = {5, 9}, q[2] = {5, 2};
    float first[2], second[2];
    f_PtcTopDowFlt(p, q, first, second);
    EXPECT_EQ(first[1], 2.0f);  // same row: the second argument first
    EXPECT_EQ(second[1], 9.0f);
    int16_t u[2] = {1, 0};
    // Row 1 lies above row 5, so u comes first.
    f_PtcTopDowFlt(p, u, first, second);
    EXPECT_EQ(first[0], 1.0f);
    // Orders by column: column 2 of q comes before column 9 of p.
    f_PtcLefRitFlt(p, q, first, second);
    EXPECT_EQ(first[1], 2.0f);
    float a[2] = {1, 2}, b[2] = {2, 5}, mid[2];
    f_PtfMiddle(a, b, mid);
    EXPECT_EQ(mid[0], 1.5f);
    EXPECT_EQ(mid[1], 3.5f);

    float v = -2, h = 30;
    // Clips to 10 rows and 20 columns: -2 rises to 0 and 30 falls to 19, the last column index.
    f_PtVTClipToImgBou(&v, &h, 10, 20);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(h, 19);
}

TEST(PixPoints, CentralityCentreToCorner) {
    int sz[2] = {100, 100};
    int rows[3] = {50, 0, 100}, cols[3] = {50, 0, 0};
    float out[3];
    // The centre (50, 50) of a 100 by 100 image scores 1; the corners (0, 0) and (100, 0) score 0.
    f_PtCentrality(rows, cols, 3, sz, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6);
    EXPECT_NEAR(out[2], 0.0f, 1e-6);
}

// ---- focus frame and centre shift ----

TEST(PixFocus, PositionsOnTheBoxEdgesMapToUnitFrame) {
    int szImg[2] = {100, 200};
    prmPtAdjXtr A;
    // Box at top 20, left 50, height 40, width 100 in a 100 by 200 image: 20/100, 50/200, 40/100
    // and 100/200.
    i_PrmPtAdjXtr(&A, 20, 50, 40, 100, szImg);
    EXPECT_FLOAT_EQ(A.Top, 0.2f);
    EXPECT_FLOAT_EQ(A.Lef, 0.25f);
    EXPECT_FLOAT_EQ(A.Hgt, 0.4f);
    EXPECT_FLOAT_EQ(A.Wth, 0.5f);
    // top-left corner, bottom-right corner, centre, a point on the left edge
    float V[4] = {0.2f, 0.6f, 0.4f, 0.5f};
    float H[4] = {0.25f, 0.75f, 0.5f, 0.25f};
    // Maps each position to (v - Top) / Hgt and (h - Lef) / Wth: v 0.5 gives (0.5 - 0.2) / 0.4 =
    // 0.75.
    f_PtVHAdj2Psz(V, H, 4, A);
    float wantV[4] = {0, 1, 0.5f, 0.75f}, wantH[4] = {0, 1, 0.5f, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(V[i], wantV[i], 1e-6) << i;
        EXPECT_NEAR(H[i], wantH[i], 1e-6) << i;
    }
    int old = bDISP;
    // With bDISP at 5 the initialiser prints the frame it computed.
    bDISP = 5;
    EXPECT_EQ(kt::CaptureStdout([&] { i_PrmPtAdjXtr(&A, 20, 50, 40, 100, szImg); }),
              "0.200 0.250  nrmH/W 0.400 0.500\n");
    bDISP = old;
}

TEST(PixFocus, ShiftToCentre) {
    prmPtShiftToCen S;
    int szImg[2] = {100, 200};
    i0_PrmPtShiftToCen(&S, szImg);
    EXPECT_EQ(S.Rows, 100.0f);
    // The shift is 0.5 minus the position, so 0.5 gives 0 and 1.2 gives -0.7, which is outside the
    // range and printed.
    EXPECT_EQ(kt::CaptureStdout([&] { i_PrmPtShiftToCenFromPos(&S, 0.5f, 0.5f); }), "");
    EXPECT_EQ(S.ShfV, 0.0f);
    EXPECT_EQ(S.ShfH, 0.0f);
    EXPECT_EQ(kt::CaptureStdout([&] { i_PrmPtShiftToCenFromPos(&S, 1.2f, 0.5f); }),
              "i_PrmPtShiftToCenFromPos: outside range E [-0.5, 0.5]: -0.700 0.000\n");
    EXPECT_FLOAT_EQ(S.ShfV, -0.7f);
    // Rows 0..40 and columns 100..200 give normalised centre 0.2 and 0.75, so the shifts are 0.3
    // and -0.25.
    i_PrmPtShiftToCen(&S, 0, 40, 100, 200);  // box centre (20, 150)
    EXPECT_FLOAT_EQ(S.ShfV, 0.3f);
    EXPECT_FLOAT_EQ(S.ShfH, -0.25f);
    // -0.5 still lies inside the range: no warning
    EXPECT_EQ(kt::CaptureStdout([&] { i_PrmPtShiftToCenFromPix(&S, 100, 100); }), "");
    EXPECT_FLOAT_EQ(S.ShfV, -0.5f);
    // Pixel (0, 250) normalises to (0, 1.25), giving 0.5 and -0.75; -0.75 is outside the range.
    EXPECT_EQ(kt::CaptureStdout([&] { i_PrmPtShiftToCenFromPix(&S, 0, 250); }),
              "i_PrmPtShiftToCen: outside range E [-0.5, 0.5]: 0.500 -0.750\n");
    float V[2] = {0.2f, 0.7f}, H[2] = {0.5f, 0.5f};
    i_PrmPtShiftToCenFromPos(&S, 0.4f, 0.5f);
    // Adds ShfV 0.1 to each vertical position: 0.2 becomes 0.3 and 0.7 becomes 0.8.
    f_PtShiftToCen(V, H, 2, S);
    EXPECT_FLOAT_EQ(V[0], 0.3f);
    EXPECT_FLOAT_EQ(V[1], 0.8f);
}

TEST(PixFocusDeath, ShiftOutOfUnitRangeStops) {
    FreshDeathProcess();
    prmPtShiftToCen S;
    // Set by hand with no initialiser; point 1 moves to 0.7 + 0.4 = 1.1, above 1, so the stop
    // names it.
    S.ShfV = 0.4f;
    S.ShfH = 0;
    float V[2] = {0.5f, 0.7f}, H[2] = {0.5f, 0.5f};
    EXPECT_STOP(f_PtShiftToCen(V, H, 2, S), 1,
                "Position value larger 1 for point ix=1 \\(v=1\\.10\\)\nAssertPos vert:  1/2");
}

// ---- records ----

TEST(PixRecords, AllocationAndRelease) {
    ptfArr A;
    A.nCmp = 3;
    // nCmp is set before allocating because nAllFlt = nAll * nCmp = 4 * 3 = 12.
    m_PtfArr(&A, 4);
    EXPECT_EQ(A.nAll, 4);
    EXPECT_EQ(A.nAllFlt, 12);
    A.Pt[11] = 1;
    d_PtfArr(A);

    dimImgSpc D;
    D.nLev = 2;
    D.nPix[0] = 100;
    D.nPix[1] = 25;
    ptfSpc S;
    S.aPtf[0].nCmp = 2;
    S.aPtf[1].nCmp = 2;
    // Each level gets nPix * 0.1 rounded: 100 gives 10, and 25 gives 2.5, which becomes 3.
    m_PtfSpc(&S, D, 0.1f);
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.aPtf[0].nAll, 10);
    EXPECT_EQ(S.aPtf[1].nAll, 3);  // 2.5 rounds half away from zero
    d_PtfSpc(S);

    pixLIVi L;
    m_PxMvlI(&L, 3);
    L.Val[2] = 4;
    d_PxMvlI(L);
    // These records were never allocated, and the test expects each release to return normally.
    d_PixRC(pixRCi());
    d_PixRCs(pixRCs());
    d_PixvRCf(pixvRCf());
    d_PixvRCi(pixvRCi());
    d_PtfSpc(ptfSpc());

    int16_t r[2] = {1, 2}, c[2] = {3, 4};
    pixRCs P;
    ms_PixRCs(&P, r, c, 2);
    P.nPx = 2;
    // Each pixel is printed as its row, then its column, each padded to width 3.
    EXPECT_EQ(kt::CaptureStdout([&] { DispPixRCs(P); }), "nPx 2\n  1   3\n  2   4\n");
}

TEST(PixRecordsDeath, AssertionsAbort) {
    FreshDeathProcess();
    // One level more than NLEVS must trip the assertion in m_PtfSpc.
    auto tooManyLevels = [] {
        dimImgSpc D;
        D.nLev = NLEVS + 1;
        ptfSpc S;
        m_PtfSpc(&S, D, 1.0f);
    };
    // Three points into room for two must trip the assertion in u_PtfToRCs.
    auto morePointsThanRoom = [] {
        float pts[6] = {1, 2, 3, 4, 5, 6};
        pixRCi P;
        m_PixRC(&P, 2);
        u_PtfToRCs(pts, 3, &P);
    };
    // Standard output is joined to standard error so that text printed before the abort reaches
    // the stream EXPECT_EXIT matches.
    EXPECT_EXIT((kt::StdoutToStderr(), tooManyLevels()), testing::KilledBySignal(SIGABRT),
                "m_PtfSpc: nLev>NLEVS");
    EXPECT_EXIT((kt::StdoutToStderr(), morePointsThanRoom()), testing::KilledBySignal(SIGABRT),
                "u_PtfToRCs: nPts>nAll");
}
