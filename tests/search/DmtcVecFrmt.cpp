// Pairing of two descriptor files: kinds that may be paired, the refusals of a
// mixed pair and of unequal level counts (head or derived), the architectures
// derived from the heads and the size line printed when verbose.
#include "E_DESC/Mtch/DmtcVecFrmt.h"

#include <gtest/gtest.h>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// The header has rows (szV), columns (szH), a fixed depth of 3 and, unless given, the pyramid
// space type.
fhedDesc Head(uint8_t typ, int nLev, int szV, int szH, uint8_t spc = IMGSPCISPYR) {
    fhedDesc H;
    H.typ = typ;
    H.nLev = nLev;
    H.szV = szV;
    H.szH = szH;
    H.spcTyp = spc;
    H.depth = 3;
    return H;
}

// v_DmtcVecFormat reads only the two heads copied in here.
dmtcVecFrmt Pair(fhedDesc A, fhedDesc B) {
    dmtcVecFrmt F;
    F.hedA = A;
    F.hedB = B;
    return F;
}

// Sets bDISP for the test's scope and restores the prior value on destruction.
struct Verbosity {
    int d = bDISP;
    explicit Verbosity(int v) { bDISP = v; }
    ~Verbosity() { bDISP = d; }
};

TEST(DmtcVecFrmt, ConstructedEmpty) {
    dmtcVecFrmt F;
    EXPECT_FALSE(F.bImg);
    EXPECT_FALSE(F.bFoc);
    // A level count of -1 marks a head that has not been filled.
    EXPECT_EQ(F.hedA.nLev, -1);
    EXPECT_EQ(F.hedB.nLev, -1);
    EXPECT_FLOAT_EQ(F.hedB.vers, 1.03f);
}

TEST(DmtcVecFrmt, SameKindsPair) {
    dmtcVecFrmt I = Pair(Head(FTYP_DESCIMG, 4, 480, 640), Head(FTYP_DESCIMG, 4, 240, 320));
    v_DmtcVecFormat(&I);
    EXPECT_TRUE(I.bImg);
    EXPECT_FALSE(I.bFoc);
    // Focus files of equal level counts pair whatever their box sizes.
    dmtcVecFrmt F = Pair(Head(FTYP_DESCFOC, 2, 40, 60), Head(FTYP_DESCFOC, 2, 90, 35));
    v_DmtcVecFormat(&F);
    EXPECT_FALSE(F.bImg);
    EXPECT_TRUE(F.bFoc);
}

TEST(DmtcVecFrmtDeath, MixedKindsStopEitherWay) {
    const char* msg =
        "v_DmtcVecFormat: combination vec/vef not implemented:\n"
        "\t use either two image files \\(vec\\) or two focus files \\(veF\\)\n$";
    dmtcVecFrmt IF = Pair(Head(FTYP_DESCIMG, 3, 96, 128), Head(FTYP_DESCFOC, 3, 48, 64));
    dmtcVecFrmt FI = Pair(Head(FTYP_DESCFOC, 3, 48, 64), Head(FTYP_DESCIMG, 3, 96, 128));
    // The refusal does not depend on which file comes first, so both orders give the same message.
    EXPECT_STOP(v_DmtcVecFormat(&IF), 1, msg);
    EXPECT_STOP(v_DmtcVecFormat(&FI), 1, msg);
}

TEST(DmtcVecFrmtDeath, HeadLevelCountsDiffer) {
    dmtcVecFrmt F = Pair(Head(FTYP_DESCFOC, 3, 48, 64), Head(FTYP_DESCFOC, 2, 48, 64));
    // The level counts from the heads are compared before any architecture is derived.
    EXPECT_STOP(v_DmtcVecFormat(&F), 1,
                "v_DmtcVecFormat: Pyramid sizes unequal: nLevs 3<>2. Aborted\n");
    dmtcVecFrmt I = Pair(Head(FTYP_DESCIMG, 4, 96, 128), Head(FTYP_DESCIMG, 5, 96, 128));
    EXPECT_STOP(v_DmtcVecFormat(&I), 1,
                "v_DmtcVecFormat: Pyramid sizes unequal: nLevs 4<>5. Aborted\n");
}

TEST(DmtcVecFrmt, ArchitecturesFromHeads) {
    Verbosity v(0);
    dmtcVecFrmt F = Pair(Head(FTYP_DESCIMG, 3, 96, 128), Head(FTYP_DESCIMG, 3, 100, 70));
    v_DmtcVecFormat(&F);
    dimArchit A, B;
    std::string out = kt::CaptureStdout([&] { i_DmtcVecArchit(F, &A, &B); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(A.nLev, 3);
    EXPECT_EQ(A.szI[0], 96);
    EXPECT_EQ(A.szI[1], 128);
    // Each level halves both sides. 96 × 128 becomes 24 × 32 at level 2, and B's level 1 is 100/2
    // × 70/2 = 50 × 35 pixels.
    EXPECT_EQ(A.Spc.szLev[2][0], 24);
    EXPECT_EQ(A.Spc.szLev[2][1], 32);
    EXPECT_EQ(B.Spc.nPix[1], 50 * 35);
    EXPECT_EQ(B.typ, IMGSPCISPYR);
}

TEST(DmtcVecFrmt, VerbosePrintsBothSizes) {
    Verbosity v(1);
    dmtcVecFrmt F = Pair(Head(FTYP_DESCFOC, 2, 40, 60), Head(FTYP_DESCFOC, 2, 90, 35));
    v_DmtcVecFormat(&F);
    dimArchit A, B;
    std::string out = kt::CaptureStdout([&] { i_DmtcVecArchit(F, &A, &B); });
    // The pyramid set-up announces each level count first.
    EXPECT_EQ(out, "#levels 2\n#levels 2\n [40 60, nLev 2] x  [90 35, nLev 2]\n");
}

TEST(DmtcVecFrmtDeath, DerivedPyramidsDiffer) {
    // Both heads say 5 levels; 48 rows halve once to 24, the next halving (12)
    // falls below 16, so B derives 2 levels.
    dmtcVecFrmt F = Pair(Head(FTYP_DESCIMG, 5, 480, 640), Head(FTYP_DESCIMG, 5, 48, 64));
    v_DmtcVecFormat(&F);
    dimArchit A, B;
    EXPECT_STOP(i_DmtcVecArchit(F, &A, &B), 1,
                "\\[i_DmtcVecArchit\\] Pyramid sizes unequal: nLevs 5<>2. Aborted\n");
}

TEST(DmtcVecFrmt, FocusPyramidsNotCompared) {
    Verbosity v(0);
    // The same sizes that stop an image pair give focus files 5 and 2 levels without a stop.
    dmtcVecFrmt F = Pair(Head(FTYP_DESCFOC, 5, 480, 640), Head(FTYP_DESCFOC, 5, 48, 64));
    v_DmtcVecFormat(&F);
    dimArchit A, B;
    i_DmtcVecArchit(F, &A, &B);
    EXPECT_EQ(A.nLev, 5);
    EXPECT_EQ(B.nLev, 2);
}

TEST(DmtcVecFrmtDeath, UnknownSpaceType) {
    dmtcVecFrmt F = Pair(Head(FTYP_DESCIMG, 3, 96, 128, 7), Head(FTYP_DESCIMG, 3, 96, 128));
    v_DmtcVecFormat(&F);
    dimArchit A, B;
    // The space type comes from head A, and value 7 is unknown to i_Archit.
    EXPECT_STOP(i_DmtcVecArchit(F, &A, &B), 1, "i_Archit: image space typ = 7 not available");
}

}  // namespace
