/*
 * Tests the descriptor section readers and writers, the colour and position helpers, the printers
 * and record allocation by writing temporary files, reading them back and comparing bytes and
 * fields. Each section test pairs a w_ writer with its r_ reader on the same file, so a reader
 * must take exactly the bytes its writer produced or the next section will not line up. Death
 * tests run in a fresh threadsafe process and expect exit code 1 with a given message when a count
 * is unset, negative or above the receiving record's capacity. Printer tests capture stdout and
 * compare whole texts, down to padding and trailing separators.
 */
#include "A_ANF/Desc/DescAnf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"
#include "testutil/TestUtil.h"

namespace {

// Death tests re-run the test program in a fresh process.
void FreshDeathProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// Opens for binary writing or reading through fopen_chk, with "test" as the caller label in its
// messages.
FILE* OpenW(const std::string& p) { return fopen_chk(p.c_str(), "wb", "test"); }
FILE* OpenR(const std::string& p) { return fopen_chk(p.c_str(), "rb", "test"); }

// Writes hand-built bytes to a temporary file and reopens it for reading, so a reader can be fed a
// damaged record.
FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return OpenR(p);
}

// Fills with evenly spaced values, e.g. base 1 and n 3 give 1, 1.25, 1.5, so a shifted or swapped
// array fails the memcmp checks.
void FillF(float* a, size_t n, float base) {
    for (size_t i = 0; i < n; i++) a[i] = base + 0.25f * (float)i;
}

}  // namespace

// ---- sections: sizes, bytes and round trips ----

TEST(DescSections, AttributeHeadIsFiveBytesAndKeepsSecondByte) {
    std::string p = kt::TempPath("head.bin");
    FILE* f = OpenW(p);
    whedDesc W;
    W.nDsc = 7;
    W.flg1 = 1;
    W.flg2 = 9;  // never filed
    w_DescAttHead(f, W);
    fclose_chk(f, "test");
    // The count 7 comes first as four little-endian bytes, then flg1; flg2 is not stored, so the
    // head is 5 bytes.
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{7, 0, 0, 0, 1}));

    whedDesc R;
    // Preset so the final check proves that the reader leaves flg2 as it was.
    R.flg2 = 33;
    f = OpenR(p);
    r_DescAttHead(f, &R);
    fclose(f);
    EXPECT_EQ(R.nDsc, 7);
    EXPECT_EQ(R.flg1, 1);
    EXPECT_EQ(R.flg2, 33);
}

TEST(DescSections, SpaceHeadRoundTrip) {
    std::string p = kt::TempPath("spchead.bin");
    int counts[3] = {5, 0, 12};
    FILE* f = OpenW(p);
    w_DescSpcHead(f, counts, 3);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // 16 bytes is the level count 3 plus three 4-byte counts; byte 12 is the low byte of the third
    // count, which is 12.
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[12], 12);

    // The -7 sentinels in all NLEVS slots show which slots the reader filled.
    int back[NLEVS] = {-7, -7, -7, -7, -7, -7, -7, -7, -7, -7};
    int nLev = 0;
    f = OpenR(p);
    r_DescSpcHead(f, back, &nLev);
    fclose(f);
    EXPECT_EQ(nLev, 3);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 12);
    EXPECT_EQ(back[3], -7);  // nothing beyond the stored levels
}

TEST(DescSections, EmptyPositionListIsTheCountAlone) {
    std::string p = kt::TempPath("pos0.bin");
    posArr P;
    m_Pos(&P, 4);
    i_Pos0(&P);
    FILE* f = OpenW(p);
    w_Pos(f, P);
    fclose_chk(f, "test");
    // With nPos set to 0 by i_Pos0, only the four-byte zero count is written.
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{0, 0, 0, 0}));
    posArr Q;
    m_Pos(&Q, 4);
    f = OpenR(p);
    r_Pos(f, &Q);
    fclose(f);
    EXPECT_EQ(Q.nPos, 0);
    d_Pos(Q);
    d_Pos(P);
}

// A section sequence as the attribute writers lay it out: head, positions,
// colours, key points, origin columns, closing number.
TEST(DescSections, SectionSequenceRoundTripsByteExact) {
    const int n = 3;
    posArr P;
    m_Pos(&P, n);
    P.nPos = n;
    FillF(P.V, n, 0.1f);
    FillF(P.H, n, 0.2f);
    rgbArrF C;
    m_RGBf(&C, n);
    FillF(C.R, n, 0.3f);
    FillF(C.G, n, 0.4f);
    FillF(C.B, n, 0.5f);
    descPtsS S;
    m_DescPts(&S, n);
    S.nPts = n;
    // Each point array holds 2n values, so all six entries for n 3 are filled with distinct
    // values.
    for (int i = 0; i < 2 * n; i++) {
        S.P1[i] = (int16_t)(i - 3);
        S.P2[i] = (int16_t)(100 + i);
        S.P3[i] = (int16_t)(-200 - i);
    }
    descCor4F K;
    m_DescCor4F(&K, n);
    K.nPts = n;
    FillF(K.C1, 2 * n, 1);
    FillF(K.C2, 2 * n, 2);
    FillF(K.C3, 2 * n, 3);
    FillF(K.C4, 2 * n, 4);
    descOrgn O;
    m_DescOrg(&O, n);
    for (int i = 0; i < n; i++) {
        O.IxPx[i] = 10 + i;
        O.Npx[i] = 20 + i;
        O.PosC[i] = 30 + i;
        O.IxBon[i] = -1 - i;
        O.Dpt[i] = (uint8_t)(250 + i);
    }
    whedDesc W;
    W.nDsc = n;

    std::string p = kt::TempPath("seq.bin");
    FILE* f = OpenW(p);
    w_DescAttHead(f, W);
    w_Pos(f, P);
    w_RgbArrF(f, C, n);
    w_DescPtsS(f, S);
    w_DescCor4F(f, K);
    w_DescOrgn(f, O, n);
    w_DescIOidf(f, 3333);
    fclose_chk(f, "test");

    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Head 5, positions 4+8n (count, then V and H), colours 12n (no count of their own), short
    // points 4+12n (three int16 arrays of 2n), corner floats 4+32n (four float arrays of 2n),
    // origin 17n and the closing number 4; for n 3 this is 264 bytes.
    size_t want = 5 + (4 + 8 * n) + 12 * n + (4 + 12 * n) + (4 + 32 * n) + 17 * n + 4;
    ASSERT_EQ(b.size(), want);
    // 3333 is 0x0D05, so the last four bytes are 05 0D 00 00.
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()),
              (std::vector<uint8_t>{0x05, 0x0D, 0, 0}));  // 3333 little-endian

    whedDesc W2;
    posArr P2;
    m_Pos(&P2, n);
    rgbArrF C2;
    m_RGBf(&C2, n);
    descPtsS S2;
    m_DescPts(&S2, n);
    descCor4F K2;
    m_DescCor4F(&K2, n);
    descOrgn O2;
    m_DescOrg(&O2, n);
    f = OpenR(p);
    r_DescAttHead(f, &W2);
    r_Pos(f, &P2);
    // The colour section has no count, so its length comes from nDsc in the head just read.
    r_RgbArrF(f, &C2, W2.nDsc);
    r_DescPtsS(f, &S2);
    r_DescCor4F(f, &K2);
    r_DescOrgn(f, &O2, W2.nDsc);
    // r_DescIOidf returns the number it read; here it matches the expected 3333.
    EXPECT_EQ(r_DescIOidf(f, 3333, "seq"), 3333);
    fclose(f);

    EXPECT_EQ(W2.nDsc, n);
    EXPECT_EQ(P2.nPos, n);
    EXPECT_EQ(0, memcmp(P.V, P2.V, sizeof(float) * n));
    EXPECT_EQ(0, memcmp(P.H, P2.H, sizeof(float) * n));
    EXPECT_EQ(0, memcmp(C.R, C2.R, sizeof(float) * n));
    EXPECT_EQ(0, memcmp(C.G, C2.G, sizeof(float) * n));
    EXPECT_EQ(0, memcmp(C.B, C2.B, sizeof(float) * n));
    EXPECT_EQ(S2.nPts, n);
    // 4n bytes of int16 cover all 2n entries of each point array.
    EXPECT_EQ(0, memcmp(S.P1, S2.P1, 4 * n));
    EXPECT_EQ(0, memcmp(S.P2, S2.P2, 4 * n));
    EXPECT_EQ(0, memcmp(S.P3, S2.P3, 4 * n));
    EXPECT_EQ(K2.nPts, n);
    EXPECT_EQ(0, memcmp(K.C4, K2.C4, 8 * n));
    EXPECT_EQ(0, memcmp(K.C1, K2.C1, 8 * n));
    EXPECT_EQ(0, memcmp(O.IxPx, O2.IxPx, 4 * n));
    EXPECT_EQ(0, memcmp(O.IxBon, O2.IxBon, 4 * n));
    EXPECT_EQ(0, memcmp(O.Dpt, O2.Dpt, n));

    // Every record allocated above, read side and write side, is freed before the test ends.
    d_DescOrg(O2);
    d_DescCor4F(K2);
    d_DescPts(S2);
    d_RGBf(C2);
    d_Pos(P2);
    d_DescOrg(O);
    d_DescCor4F(K);
    d_DescPts(S);
    d_RGBf(C);
    d_Pos(P);
}

TEST(DescSections, PointSetSizeFollowsTheTypeByte) {
    struct Case {
        uint8_t typ;
        size_t bytesPerPt;
    } cases[] = {{4, 32}, {1, 24}, {3, 24}, {21, 24}};
    const int n = 2;
    for (const Case& c : cases) {
        descPtsF A;
        m_DescPtsF(&A, n);
        A.nPts = n;
        FillF(A.P1, 2 * n, 1);
        FillF(A.P2, 2 * n, 2);
        FillF(A.P3, 2 * n, 3);
        FillF(A.P4, 2 * n, 4);
        std::string p = kt::TempPath("ptsf.bin");
        FILE* f = OpenW(p);
        w_DescPtsF(f, A, c.typ);
        // The reader must stop exactly where the points end, or the identification check after it
        // will not see 77.
        w_DescIOidf(f, 77);  // a following section must start right after
        fclose_chk(f, "test");
        EXPECT_EQ(kt::ReadBytes(p).size(), 4 + c.bytesPerPt * n + 4) << (int)c.typ;

        descPtsF B;
        m_DescPtsF(&B, n);
        f = OpenR(p);
        r_DescPtsF(f, &B, c.typ);
        EXPECT_EQ(r_DescIOidf(f, 77, "after points"), 77) << (int)c.typ;
        fclose(f);
        EXPECT_EQ(B.nPts, n);
        EXPECT_EQ(0, memcmp(A.P3, B.P3, 8 * n));
        if (c.typ == 4)
            EXPECT_EQ(0, memcmp(A.P4, B.P4, 8 * n));
        else
            EXPECT_EQ(B.P4[0], 0.0f);  // fourth array untouched (zero-filled)
        d_DescPtsF(B);
        d_DescPtsF(A);
    }
}

// Each level is written as its own count plus its points, with no level count in front: 4+48 for
// two points and 4+24 for one point.
TEST(DescSections, LevelPointSetsWriteOnlyTheirLevels) {
    descPtsF L0, L1, R0, R1;
    m_DescPtsF(&L0, 2);
    m_DescPtsF(&L1, 1);
    L0.nPts = 2;
    L1.nPts = 1;
    FillF(L0.P1, 4, 5);
    FillF(L1.P2, 2, 7);
    spcDescPtsF S;
    S.aPts[0] = &L0;
    S.aPts[1] = &L1;
    S.nLev = 2;
    std::string p = kt::TempPath("spcpts.bin");
    FILE* f = OpenW(p);
    w_SpcDescPtsF(f, S, 1);
    fclose_chk(f, "test");
    EXPECT_EQ(kt::ReadBytes(p).size(), (4 + 24 * 2) + (4 + 24 * 1u));

    m_DescPtsF(&R0, 2);
    // R1 has room for 2 points but must come back with the single point filed for level 1.
    m_DescPtsF(&R1, 2);
    spcDescPtsF T;
    T.aPts[0] = &R0;
    T.aPts[1] = &R1;
    T.nLev = 2;
    f = OpenR(p);
    r_SpcDescPtsF(f, &T, 1);
    fclose(f);
    EXPECT_EQ(R0.nPts, 2);
    EXPECT_EQ(R1.nPts, 1);
    EXPECT_EQ(0, memcmp(L0.P1, R0.P1, 16));
    EXPECT_EQ(0, memcmp(L1.P2, R1.P2, 8));
    d_DescPtsF(R1);
    d_DescPtsF(R0);
    d_DescPtsF(L1);
    d_DescPtsF(L0);
}

// ---- refusals of damaged sections ----

TEST(DescSectionsDeath, ReadersRefuseDamagedSections) {
    FreshDeathProcess();
    std::vector<uint8_t> big;  // 5 positions into a record of 4
    kt::PutI32(big, 5);
    // Ten floats are exactly 5 V and 5 H values, so only the count is at fault, not the file
    // length.
    for (int i = 0; i < 10; i++) kt::PutF32(big, 0.5f);
    EXPECT_STOP(
        {
            posArr P;
            m_Pos(&P, 4);
            FILE* f = OpenBytes(big, "big.bin");
            r_Pos(f, &P);
        },
        1, "\\[r_Pos\\] count 5 outside 0..4");

    std::vector<uint8_t> lev;  // 11 levels: refused before any count is stored
    kt::PutI32(lev, 11);
    for (int i = 0; i < 11; i++) kt::PutI32(lev, 1);
    EXPECT_STOP(
        {
            int counts[NLEVS];
            int nLev;
            FILE* f = OpenBytes(lev, "lev.bin");
            r_DescSpcHead(f, counts, &nLev);
        },
        1, "\\[r_DescSpcHead\\] level count 11 outside 1..10");

    std::vector<uint8_t> neg;  // a negative per-level count
    kt::PutI32(neg, 2);
    kt::PutI32(neg, 3);
    // The first level count 3 passes; the second level count, -4, is refused.
    kt::PutI32(neg, -4);
    EXPECT_STOP(
        {
            int counts[NLEVS];
            int nLev;
            FILE* f = OpenBytes(neg, "neg.bin");
            r_DescSpcHead(f, counts, &nLev);
        },
        1, "count -4 outside");

    std::vector<uint8_t> idf;
    // 1112 is read where 1111 is expected; the message is the caller's text followed by a period.
    kt::PutI32(idf, 1112);
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(idf, "idf.bin");
            r_DescIOidf(f, 1111, "contour record damaged");
        },
        1, "contour record damaged\\.");

    std::vector<uint8_t> shortPts;  // announces 2 points, holds one array and a half
    kt::PutI32(shortPts, 2);
    for (int i = 0; i < 6; i++) kt::PutF32(shortPts, 1.0f);
    EXPECT_STOP(
        {
            descPtsF D;
            m_DescPtsF(&D, 2);
            FILE* f = OpenBytes(shortPts, "short.bin");
            r_DescPtsF(f, &D, 4);
        },
        1, "\\[r_DescPtsF\\] short read");

    std::vector<uint8_t> head;
    // A negative count, then the single flag byte that completes a five-byte head.
    kt::PutI32(head, -3);
    kt::PutU8(head, 0);
    EXPECT_STOP(
        {
            whedDesc W;
            FILE* f = OpenBytes(head, "neghead.bin");
            r_DescAttHead(f, &W);
        },
        1, "\\[r_DescAttHead\\] count -3 outside");

    // 48 bytes hold four colours of 12 bytes, so the refusal comes from the capacity of 3, not
    // from a short file.
    std::vector<uint8_t> rgb(48, 0);
    EXPECT_STOP(
        {
            rgbArrF C;
            m_RGBf(&C, 3);
            FILE* f = OpenBytes(rgb, "rgb.bin");
            r_RgbArrF(f, &C, 4);
        },
        1, "\\[r_RgbArrF\\] count 4 outside 0..3");
}

TEST(DescSections, IdentificationMatchPrintsNothing) {
    std::vector<uint8_t> idf;
    kt::PutI32(idf, 66666);
    FILE* f = OpenBytes(idf, "idfok.bin");
    std::string out = kt::CaptureStdout([&] { EXPECT_EQ(r_DescIOidf(f, 66666, "x"), 66666); });
    fclose(f);
    EXPECT_EQ(out, "");
}

// A record that was never allocated keeps its count below zero, and each writer refuses it before
// writing.
TEST(DescSectionsDeath, WritersRefuseUnsetCounts) {
    FreshDeathProcess();
    std::string p = kt::TempPath("unset.bin");
    EXPECT_STOP(
        {
            posArr P;
            FILE* f = OpenW(p);
            w_Pos(f, P);
        },
        1, "w_Pos: # of positions not set \\(nPos<0\\)\\.");
    EXPECT_STOP(
        {
            posArr P;
            P.nPos = 12000000;
            FILE* f = OpenW(p);
            w_Pos(f, P);
        },
        1, "w_Pos: # of positions large \\(>3000\\*4000\\)\\.");
    EXPECT_STOP(
        {
            descPtsF D;
            FILE* f = OpenW(p);
            w_DescPtsF(f, D, 4);
        },
        1, "w_DescPtsF: nPts<0\\. Vergessen zu setzen\\?");
    EXPECT_STOP(
        {
            descPtsS D;
            FILE* f = OpenW(p);
            w_DescPtsS(f, D);
        },
        1, "w_DescPtsS: nPts<0\\. Vergessen zu setzen\\?");
    EXPECT_STOP(
        {
            descCor4F D;
            FILE* f = OpenW(p);
            w_DescCor4F(f, D);
        },
        1, "w_DescCor4F: nPts<0\\. Vergessen zu setzen\\?");

    // Counts that come from the caller: refused below 0 before a byte is written.
    EXPECT_STOP(
        {
            rgbArrF C;
            FILE* f = OpenW(p);
            w_RgbArrF(f, C, -1);
        },
        1, "\\[w_RgbArrF\\] count -1 outside");
    EXPECT_STOP(
        {
            descOrgn O;
            FILE* f = OpenW(p);
            w_DescOrgn(f, O, -2);
        },
        1, "\\[w_DescOrgn\\] count -2 outside");
    EXPECT_STOP(
        {
            FILE* f = OpenW(p);
            w_DescAttHead(f, whedDesc{-1, 0, 0});
        },
        1, "\\[w_DescAttHead\\] count -1 outside");
    // Eleven levels, one more than NLEVS, are refused on writing just as on reading.
    EXPECT_STOP(
        {
            int counts[NLEVS + 1];
            memset(counts, 0, sizeof counts);
            FILE* f = OpenW(p);
            w_DescSpcHead(f, counts, NLEVS + 1);
        },
        1, "\\[w_DescSpcHead\\] count 11 outside 0..10");
    EXPECT_STOP(
        {
            int counts[2];
            counts[0] = 4;
            counts[1] = -1;
            FILE* f = OpenW(p);
            w_DescSpcHead(f, counts, 2);
        },
        1, "\\[w_DescSpcHead\\] count -1 outside");
}

TEST(DescSectionsDeath, PointAndOriginReadersRefuseCountsAboveCapacity) {
    FreshDeathProcess();
    // Count 3 followed by 32 zero floats, enough payload for any of the readers below, so only the
    // capacity check can stop them.
    std::vector<uint8_t> three;  // a point section announcing 3 items
    kt::PutI32(three, 3);
    for (int i = 0; i < 32; i++) kt::PutF32(three, 0.0f);
    EXPECT_STOP(
        {
            descPtsS D;
            m_DescPts(&D, 2);
            r_DescPtsS(OpenBytes(three, "pts3.bin"), &D);
        },
        1, "\\[r_DescPtsS\\] count 3 outside 0..2");
    EXPECT_STOP(
        {
            descCor4F D;
            m_DescCor4F(&D, 2);
            r_DescCor4F(OpenBytes(three, "cor3.bin"), &D);
        },
        1, "\\[r_DescCor4F\\] count 3 outside 0..2");
    EXPECT_STOP(
        {
            descPtsF D;  // never allocated: takes nothing
            r_DescPtsF(OpenBytes(three, "ptsf3.bin"), &D, 1);
        },
        1, "\\[r_DescPtsF\\] count 3 outside 0..0");
    EXPECT_STOP(
        {
            descOrgn O;
            m_DescOrg(&O, 2);
            r_DescOrgn(OpenBytes(three, "org3.bin"), &O, 3);
        },
        1, "\\[r_DescOrgn\\] count 3 outside 0..2");
    // The record holds a zero count for level 0 only; reading then reaches level 1, whose pointer
    // was never set.
    EXPECT_STOP(
        {
            descPtsF L0;
            m_DescPtsF(&L0, 1);
            spcDescPtsF S;
            S.aPts[0] = &L0;
            S.nLev = 2;  // second level has no record behind it
            std::vector<uint8_t> one;
            kt::PutI32(one, 0);
            r_SpcDescPtsF(OpenBytes(one, "spc1.bin"), &S, 1);
        },
        1, "r_SpcDescPtsF: level points not set");
}

// ---- colours ----

TEST(DescColour, NearestColourNeighbour) {
    uint8_t two[6] = {10, 20, 30, 10, 20, 30};
    sortFlt nn[3];
    // Two equal pixels are each other's nearest neighbour at distance 0, each pointing at the
    // other's index.
    EXPECT_FLOAT_EQ(f_CrmNN(two, 2, nn), 0.0f);
    EXPECT_EQ(nn[0].val, 0.0f);
    EXPECT_EQ(nn[0].ix, 1);
    EXPECT_EQ(nn[1].ix, 0);

    uint8_t one[3] = {1, 2, 3};
    // A lone pixel has no neighbour: its index is -1 and the call returns 4096.
    EXPECT_FLOAT_EQ(f_CrmNN(one, 1, nn), 4096.0f);
    EXPECT_EQ(nn[0].ix, -1);

    // Pixel 1 lies 3 from pixel 0 and 3 from pixel 2: the first wins.
    uint8_t three[9] = {0, 0, 0, 3, 0, 0, 6, 0, 0};
    EXPECT_FLOAT_EQ(f_CrmNN(three, 3, nn), 9.0f);
    EXPECT_EQ(nn[0].ix, 1);
    EXPECT_EQ(nn[1].ix, 0);
    EXPECT_EQ(nn[2].ix, 1);
    EXPECT_FLOAT_EQ(nn[2].val, 3.0f);

    // With zero pixels, the output is left untouched and the call returns 0.
    sortFlt untouched = {-5, -5};
    EXPECT_EQ(f_CrmNN(one, 0, &untouched), 0.0f);
    EXPECT_EQ(untouched.ix, -5);
}

TEST(DescColour, DistancesToYellowAndWhite) {
    uint8_t px[9] = {255, 255, 0, 255, 255, 255, 0, 0, 0};
    int y[3], w[3];
    // Distances are truncated Euclidean ones: black to yellow is sqrt(2*255^2) = 360.6, giving
    // 360, and black to white is sqrt(3*255^2) = 441.7, giving 441.
    f_CrmBisYW(px, 3, y, w);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(w[0], 255);
    EXPECT_EQ(y[1], 255);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(y[2], 360);
    EXPECT_EQ(w[2], 441);
}

TEST(DescColour, PixelArithmetic) {
    rgbPixI a, out;
    i_PxRGBi(&a, 5, 6, 7);
    // Each channel is divided by 2 with halves rounded up in size: 5, 6, 7 become 3, 3, 4.
    EXPECT_EQ(f_RgbPixDiv(a, 2, &out), 4.0f);
    EXPECT_EQ(out.R, 3);
    EXPECT_EQ(out.G, 3);
    EXPECT_EQ(out.B, 4);
    i_PxRGBi(&a, -5, 0, 9);
    f_RgbPixDiv(a, 2, &out);
    EXPECT_EQ(out.R, -3);  // halves away from zero

    rgbPixI s;
    i_PxRGBi(&a, 1, 2, 3);
    f_RgbPixSum(a, a, &s);
    EXPECT_EQ(s.B, 6);

    rgbPixid u;
    i_PxRGBi(&a, 256 + 7, -1, 255);
    // Only the low byte is kept: 263 gives 7 and -1 gives 255.
    u_PxRGBi2u(a, &u);
    EXPECT_EQ(u.R, 7);  // low byte, no clamping
    EXPECT_EQ(u.G, 255);
    EXPECT_EQ(u.B, 255);

    uint8_t rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int ix[2] = {2, 0};
    int R[2], G[2], B[2];
    // Pixels are gathered in the order of ix, so slot 0 takes pixel 2 (R 7) and slot 1 takes pixel
    // 0 (B 3); the return value is the count, 2.
    EXPECT_EQ(u_RGB2StackLInt(rgb, ix, 2, R, G, B), 2);
    EXPECT_EQ(R[0], 7);
    EXPECT_EQ(B[1], 3);
}

// ---- positions ----

TEST(DescPositions, PoleAndRadialStatistics) {
    float V[3] = {0, 0.5f, 1};
    float H[3] = {0, 0, 0};
    pos1 p;
    // The pole is the mean position: V (0+0.5+1)/3 = 0.5.
    f_PolPos(V, H, 3, &p);
    EXPECT_FLOAT_EQ(p.v, 0.5f);
    EXPECT_FLOAT_EQ(p.h, 0.0f);
    sortFlt s[2] = {{0, 2}, {0, 1}};
    // Only the entries named by the ix fields of the sort list are used: V[2] and V[1] average to
    // 0.75.
    f_PolPosSrt(V, H, 2, s, &p);
    EXPECT_FLOAT_EQ(p.v, 0.75f);

    float d[3];
    statMmm S;
    pos1 c;
    c.v = 0.5f;
    c.h = 0;
    // Distances from (0.5, 0) are 0.5, 0 and 0.5, so the mean is 1/3, the minimum 0 and the
    // maximum 0.5.
    EXPECT_FLOAT_EQ(f_RadPolStat(c, V, H, 3, d, &S), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(S.min, 0.0f);
    EXPECT_FLOAT_EQ(S.max, 0.5f);
    float keep = 9;
    // With no points, the statistics become NaN and the distance array is not written.
    f_RadPolStat(c, V, H, 0, &keep, &S);
    EXPECT_TRUE(std::isnan(S.min) && std::isnan(S.men) && std::isnan(S.max));
    EXPECT_EQ(keep, 9);
}

TEST(DescPositionsDeath, AssertPosBounds) {
    FreshDeathProcess();
    // Endpoints 0 and 1 and NaN all pass without any output.
    float ok[4] = {0, 1, NAN, 0.5f};
    EXPECT_EQ(kt::CaptureStdout([&] { AssertPos(ok, 4, "ok"); }), "");
    float bad[4] = {0.5f, -0.25f, 1.5f, 1};
    // Each value outside [0, 1] is reported with its index, then the share of bad values, 2 of 4 =
    // 0.500, and the run stops.
    EXPECT_STOP(AssertPos(bad, 4, "vert"), 1,
                "Position value lower  0 for point ix=1 \\(v=-0\\.25\\)\n"
                "Position value larger 1 for point ix=2 \\(v=1\\.50\\)\n"
                "AssertPos vert:  2/4 \\[0\\.500\\] not correct");
}

TEST(DescPositionsDeath, RetiredFunctionsStop) {
    FreshDeathProcess();
    EXPECT_STOP(
        {
            posArr P;
            pos1 q;
            f_PosPole(P, &q);
        },
        1, "Position-f_PosPole not operationable: tested already\\? exitted");
    EXPECT_STOP(
        {
            posArr P;
            m_Pos(&P, 3);
            i_Pos0(&P);
            float v[1] = {0.5f};
            u_PosApnd(&P, v, v, 1);
        },
        1, "u_PosApnd: appended 1 positions");
    auto unset = [] {
        posArr P;  // count never set
        float v[1] = {0.5f};
        u_PosApnd(&P, v, v, 1);
    };
    auto full = [] {
        posArr P;
        m_Pos(&P, 2);
        i_Pos0(&P);
        float v[3] = {0.1f, 0.2f, 0.3f};
        u_PosApnd(&P, v, v, 3);
    };
    // Stdout goes to stderr so the death matcher sees the assertion text when an unset or overfull
    // list aborts.
    EXPECT_EXIT((kt::StdoutToStderr(), unset()), testing::KilledBySignal(SIGABRT), "S->nPos>-1");
    EXPECT_EXIT((kt::StdoutToStderr(), full()), testing::KilledBySignal(SIGABRT),
                "\\(S->nPos\\+nApnd\\)<=S->nAll");
}

// ---- printers ----

TEST(DescPrinters, ExactTexts) {
    rgbPixI a;
    i_PxRGBi(&a, 1, 22, 333);
    EXPECT_EQ(kt::CaptureStdout([&] { DispRgbPixI(a, "lab"); }), "RGB    1   22  333  lab\n");
    rgbPixid b;
    b.R = 9;
    b.dis = 12;
    EXPECT_EQ(kt::CaptureStdout([&] { DispRgbPixid(b, "x"); }), "RGB   9   0   0  dis   12, x\n");
    rgbPixU u;
    u.G = 5;
    EXPECT_EQ(kt::CaptureStdout([&] { DispRGB1u(u, "c", false); }), "c   0   5   0");
    pos1 q;
    q.v = 0.25f;
    q.h = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { DispPos1(q, "p", true); }), "p v/h 0.250 1.000\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispPol(q, "pol "); }), "pol 0.250 1.000\n");

    posArr P;
    m_Pos(&P, 6);
    P.nPos = 6;
    for (int i = 0; i < 6; i++) {
        P.V[i] = 0.1f * (float)i;
        P.H[i] = 1;
    }
    // Positions print five v/h pairs per line, each followed by " | ".
    EXPECT_EQ(kt::CaptureStdout([&] { DispPosAlv(P, "all"); }),
              "Pos all [  6]:\n"
              "0.000 1.000 | 0.100 1.000 | 0.200 1.000 | 0.300 1.000 | 0.400 1.000 | \n"
              "0.500 1.000 | \n");
    d_Pos(P);

    // Allocation messages of the bookkeeping columns, above memory verbosity 2.
    int keepMem = bDISPmem;
    // Above memory verbosity 2, allocations print their name and size; at 2 nothing is printed.
    bDISPmem = 3;
    descOrgn O;
    descSelc Sel;
    EXPECT_EQ(kt::CaptureStdout([&] {
                  m_DescOrg(&O, 4);
                  m_DescSel(&Sel, 12);
                  d_DescSel(Sel);
                  d_DescOrg(O);
              }),
              "m_DescOrg \t[    4]\nm_DescSel \t[   12]\n..");
    bDISPmem = 2;
    EXPECT_EQ(kt::CaptureStdout([&] {
                  m_DescOrg(&O, 4);
                  d_DescOrg(O);
              }),
              "");
    // The global verbosity is restored so later tests see its previous value.
    bDISPmem = keepMem;

    rgbArrF C;
    std::string out = kt::CaptureStdout([&] { DispRgbFmmm(C, "col"); });
    // A record that was never allocated prints its count -1 and a warning instead of values.
    EXPECT_EQ(out.rfind("----- col ----- [-1]\nWWWWWWarning: nEntries is below 0\n", 0), 0u);
}

// Freeing a default-constructed record must do nothing harmful, for every record type.
TEST(DescRecords, FreeAcceptsRecordsNeverAllocated) {
    d_RGBu(rgbArrU());
    d_RGBf(rgbArrF());
    d_RgbMxF(rgbMxF());
    d_Pos(posArr());
    d_DescPts(descPtsS());
    d_DescPtsF(descPtsF());
    d_DescCor4F(descCor4F());
    d_DescOrg(descOrgn());
    d_DescSel(descSelc());
    d_DescTer(descTer());
    rgbMxF M;
    m_RgbMxF(&M, 4);
    EXPECT_EQ(M.nAll, 4);
    // The matrix holds 3n floats, so index 11 is the last one for n 4.
    M.RGB[11] = 1;  // 3 n floats
    d_RgbMxF(M);
    descSelc S;
    m_DescSel(&S, 3);
    EXPECT_EQ(S.nAll, 3);
    // The selection column is zeroed on allocation.
    EXPECT_EQ(S.Sel[2], 0);
    d_DescSel(S);
}
