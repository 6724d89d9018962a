// Per-type value records: the per-level section (size, slot order, round
// trip, refusals), the arrays and index-list sets, and the printers.
#include "E_DESC/Anf/DescTyp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;

// Runs writer w on V into a temporary file and returns the bytes written, so a test can inspect
// the exact layout.
template <typename W, typename T>
std::vector<uint8_t> Write(W w, const T& V, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w(f, V);
    fclose_chk(f, "test");
    return kt::ReadBytes(p);
}

// Puts the bytes into a temporary file and lets reader r fill V from it, the counterpart of Write
// for round-trip and refusal checks.
template <typename R, typename T>
void Read(R r, const std::vector<uint8_t>& b, T* V, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r(f, V);
    fclose(f);
}

}  // namespace

TEST(DescTyp, ConstructorValues) {
    // Defaults: every slot of descTypI is -1, a fresh float section has no levels, and set 4 of an
    // index-list set has no levels.
    descTypI I;
    for (int v : I.V) EXPECT_EQ(v, -1);
    descTypSpcF F;
    EXPECT_EQ(F.nLev, 0);
    spcIXVdsc X;
    EXPECT_EQ(X.X[4].nAllLev, 0);
}

TEST(DescTypSpc, FloatSectionSizeOrderAndRoundTrip) {
    descTypSpcF W;
    W.nLev = 3;
    for (int k = 0; k < DTS_N; k++)
        for (int l = 0; l < NLEVS; l++) u_DescTypSpcSlotF(&W, k)[l] = 100.0f * k + l;
    std::vector<uint8_t> b = Write(w_DescTypSpcF, W, "tsf.bin");
    ASSERT_EQ(b.size(), 145u);  // 1 + 12 x 3 x 4
    EXPECT_EQ(b[0], 3);
    float v;
    // The layout is slot-major after the count byte, at offset 1 + 4·(nLev·k + l); the value 702
    // shows that ArcGst is slot 7, read at level 2.
    memcpy(&v, &b[1 + 4 * (3 * DTS_ArcGst + 2)], 4);  // slot ArcGst, level 2
    EXPECT_EQ(v, 702.0f);
    EXPECT_EQ(W.ArcGst[2], 702.0f);

    descTypSpcF R;
    Read(r_DescTypSpcF, b, &R, "tsf2.bin");
    EXPECT_EQ(R.nLev, 3);
    for (int k = 0; k < DTS_N; k++)
        for (int l = 0; l < 3; l++) EXPECT_EQ(u_DescTypSpcSlotF(R, k)[l], 100.0f * k + l);
    EXPECT_EQ(R.Bndg[3], 0.0f);  // levels beyond the count stay as they were
}

TEST(DescTypSpc, IntSectionRoundTrip) {
    descTypSpcI W;
    // Ten levels is the most the writer accepts, as the refusal test shows with 11.
    W.nLev = 10;
    for (int k = 0; k < DTS_N; k++)
        for (int l = 0; l < NLEVS; l++) u_DescTypSpcSlotI(&W, k)[l] = -(k * 10 + l);
    std::vector<uint8_t> b = Write(w_DescTypSpcI, W, "tsi.bin");
    ASSERT_EQ(b.size(), 1u + 12 * 10 * 4);
    descTypSpcI R;
    Read(r_DescTypSpcI, b, &R, "tsi2.bin");
    EXPECT_EQ(R.nLev, 10);
    EXPECT_EQ(memcmp(R.Rdg, W.Rdg, sizeof W.Rdg), 0);
    // Values are -(10·k + l): Skl is slot 3, so its level 9 reads -39, and Bndg, slot 11, reads
    // -119.
    EXPECT_EQ(R.Skl[9], -39);
    EXPECT_EQ(R.Bndg[9], -119);
}

TEST(DescTypSpcDeath, Refusals) {
    descTypSpcF F;
    // A default section has nLev 0 and the writers assert on it; more than 10 levels instead stops
    // with exit code 1.
    EXPECT_ABORT(Write(w_DescTypSpcF, F, "x.bin"), "Assertion `w_DescTypSpcF: nLev not set' failed.");
    descTypSpcI I;
    EXPECT_ABORT(Write(w_DescTypSpcI, I, "x.bin"), "Assertion `w_DescTypSpcI: nLev not set' failed.");
    F.nLev = 11;
    EXPECT_STOP(Write(w_DescTypSpcF, F, "x.bin"), 1, "w_DescTypSpcF: nLev 11 > 10");

    std::vector<uint8_t> b;
    kt::PutU8(b, 11);
    for (int i = 0; i < 12 * 11; i++) kt::PutF32(b, 1.0f);
    descTypSpcF R;
    EXPECT_STOP(Read(r_DescTypSpcF, b, &R, "lev11.bin"), 1, "level count 11 outside 1..10");
    b.assign(1, 0);  // no levels: nothing a writer of this form produces
    EXPECT_STOP(Read(r_DescTypSpcF, b, &R, "lev0.bin"), 1, "r_DescTypSpcF\\] level count 0 outside 1..10");
    std::vector<uint8_t> s;
    kt::PutU8(s, 2);
    // Two levels need 24 ints; 23 leave the reader short, and it stops.
    for (int i = 0; i < 12 * 2 - 1; i++) kt::PutI32(s, 1);
    descTypSpcI RI;
    EXPECT_STOP(Read(r_DescTypSpcI, s, &RI, "short.bin"), 1, "r_DescTypSpcI");
}

TEST(DescTyp, ArraysAndIndexListSets) {
    Quiet q;
    descTypArrF D;
    // Allocates 10 rows of 5 zeroed floats; freeing a default-constructed array is also accepted.
    m_DescTypArrF(&D, 5);
    EXPECT_EQ(D.nAll, 5);
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 5; j++) EXPECT_EQ(D.A[i][j], 0.0f);
    d_DescTypArrF(D);
    d_DescTypArrF(descTypArrF());

    dimImgSpc Dim;
    i_DimPyr(&Dim, 2, std::vector<int>{40, 60}.data());
    spcIXVdsc V;
    m_SpcIXVdscPrp(&V, Dim);
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(V.X[s].nAllLev, 2);
        // Each of sets 0..3 gets 0.2 of each level's pixels: 40 x 60 = 2400 gives 480, and the
        // next level gives 120, which is 0.2 of 600.
        EXPECT_EQ(V.X[s].aIxv[0].nAll, 480);  // 0.2 x 2400
        EXPECT_EQ(V.X[s].aIxv[1].nAll, 120);
    }
    EXPECT_EQ(V.X[4].nAllLev, 0);
    // Filling set 4 from an empty array leaves it without levels.
    m_SpcIXVdscLvw(&V, descTypArrI(), 3);
    EXPECT_EQ(V.X[4].nAllLev, 0);
    d_SpcIXVdsc(V);
}

TEST(DescTyp, Printers) {
    descTypF F;
    for (int i = 0; i < 10; i++) F.V[i] = i + 0.5f;
    // The float printer shows slots 0..6 only, with three decimals.
    EXPECT_EQ(kt::CaptureStdout([&] { DispDescTypF(F, "Lab"); }),
              "Lab\nrdg  0.500\nriv  1.500\nedg  2.500\ncnt  3.500\nrsg  4.500\narc  5.500\nstr  6.500\n");
    descTypI I;
    for (int i = 0; i < 13; i++) I.V[i] = 10 * i;
    // The int printer skips slot 3: cnt prints slot 4 (40), and each later label shows the slot
    // after its position.
    EXPECT_EQ(kt::CaptureStdout([&] { DispDescTypI(I, "N"); }),
              "N\nrdg     0\nriv    10\nedg    20\ncnt    40\nrsg    50\narc    60\nstr    70\n");

    descTypSpcF S;
    for (int k = 0; k < DTS_N; k++)
        for (int l = 0; l < 2; l++) u_DescTypSpcSlotF(&S, k)[l] = k + 0.25f * l;
    std::string out = kt::CaptureStdout([&] { DispDescTypSpcF(S, 2, "mx"); });
    // The float section printer lists only Skl, Rsg, ArcGst, StrGst, Shp, Paar and Bndg, with one
    // column per level.
    EXPECT_EQ(out,
              "-----  mx  ----- [nLev 2]\n"
              "Skl      3.000   3.250 \n"
              "Rsg      4.000   4.250 \n"
              "ArcGst   7.000   7.250 \n"
              "StrGst   8.000   8.250 \n"
              "Shp      9.000   9.250 \n"
              "Paar    10.000  10.250 \n"
              "Bndg    11.000  11.250 \n");

    descTypSpcI C;
    for (int k = 0; k < DTS_N; k++) u_DescTypSpcSlotI(&C, k)[0] = k;
    out = kt::CaptureStdout([&] { DispDescTypSpcI(C, 1, "n"); });
    // The int section printer lists all twelve slots: Skl first, then Rdg, Riv and Edg, then slots
    // 4 to 11.
    EXPECT_EQ(out,
              "-----  n  ----- [nLev 1]\n"
              "Skl       3 \nRdg       0 \nRiv       1 \nEdg       2 \nRsg       4 \n"
              "Arc       5 \nStr       6 \nArcGst    7 \nStrGst    8 \nShp       9 \n"
              "Paar     10 \nBndg     11 \n");
}
