// Contour level matcher: the level-matcher pattern on tiny contour sets, its
// variants, level drivers, parameter file and printers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_CONT/Mtch/CntMtc.h"
#include "testutil/TestUtil.h"

namespace {

// One contour's length, strength, orientation, colour and vertical/horizontal position, copied
// into the matching attCnt arrays by cnts::set.
struct row {
    float les, str, ori, r, g, b, v, h;
};

// Owns an attCnt filled from rows.
struct cnts {
    attCnt A;
    explicit cnts(const std::vector<row>& rows) {
        // One more than the rows, so an empty list still allocates room for one; set then records
        // the true count in nCnt, nPos and nEnt.
        m_CntAtt(&A, (int)rows.size() + 1);
        set(rows);
    }
    void set(const std::vector<row>& rows) {
        for (size_t i = 0; i < rows.size(); i++) {
            const row& x = rows[i];
            A.Les[i] = x.les;
            A.Str[i] = x.str;
            A.Ori[i] = x.ori;
            A.RGB.R[i] = x.r;
            A.RGB.G[i] = x.g;
            A.RGB.B[i] = x.b;
            A.Pos.V[i] = x.v;
            A.Pos.H[i] = x.h;
        }
        A.nCnt = (int)rows.size();
        A.Pos.nPos = A.nCnt;
        A.RGB.nEnt = A.nCnt;
    }
    ~cnts() { d_CntAtt(A); }
};

// Saves both display globals and restores both on exit, but silences only bDISPmem, so tests that
// raise bDISP get it reset afterwards.
struct quiet {
    int mem = bDISPmem, disp = bDISP;
    quiet() { bDISPmem = 0; }
    ~quiet() {
        bDISPmem = mem;
        bDISP = disp;
    }
};

const float nan_ = std::nanf("");
// Every field 0.5 except orientation 0.3, so contours made from it sit at position (0.5, 0.5) and
// match one another at distance zero.
const row base = {0.5f, 0.5f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

row at(float v, float h) {
    row r = base;
    r.v = v;
    r.h = h;
    return r;
}
row withLes(row r, float les) {
    r.les = les;
    return r;
}
row withOri(row r, float o) {
    r.ori = o;
    return r;
}

struct result {
    int ix;
    float dis;
    int frq;
};

}  // namespace

TEST(ContourMatcher, PatternCases) {
    quiet q;
    prmCntMtc wide;  // a match tolerance that every candidate here passes
    wide.tolMtc = 0.5f;
    // Only orientation is weighted, so the distance reduces to the orientation difference from
    // u_MtcOriDiff.
    prmCntMtc oriOnly;
    oriOnly.wLen = oriOnly.wStr = oriOnly.wPos = oriOnly.wRgb = 0;
    oriOnly.wOri = 1;
    // Expected distances are roots of summed squared weighted terms, with a 0.5 window on each
    // position axis. For example, 0.45 on both axes gives sqrt(0.405), and a length step of 0.05
    // with weight 2 gives sqrt(0.01) = 0.1. A contour with no candidate in its window gets ixNN -1
    // and sqrt(disMax 8) = 2.828427.
    struct {
        const char* name;
        std::vector<row> a, b;
        const prmCntMtc* prm;
        // frq counts candidates whose squared distance is under tolMtc; one cut early, because its
        // position term already exceeds the current minimum, is not counted. With the default
        // 0.025, the squared 0.14159 (about 0.02) passes and the squared 0.4 (0.16) does not.
        std::vector<result> want;
    } cases[] = {
        // Square window, each axis on its own: 0.45/0.45 is inside, 0.6 on one axis is not.
        {"window per axis", {base}, {at(1.1f, 0.5f), at(0.5f, -0.1f), at(0.95f, 0.95f)}, nullptr,
         {{2, std::sqrt(0.405f), 0}}},
        {"no neighbour", {base}, {at(1.01f, 0.5f)}, nullptr, {{-1, 2.828427f, 0}}},
        // B0 at d 0.01 first: B1 (p 0.04 > 0.01) is cut before its terms and not counted.
        {"cut p > m", {base}, {withLes(base, 0.55f), at(0.7f, 0.5f)}, &wide, {{0, 0.1f, 1}}},
        // The same two in the other order: both are counted.
        {"other order counts both", {base}, {at(0.7f, 0.5f), withLes(base, 0.55f)}, &wide, {{1, 0.1f, 2}}},
        // Offsets exact in binary, so the two minima are exactly equal.
        {"tie: first of equal minima", {base}, {at(0.75f, 0.5f), at(0.625f, 0.5f), at(0.375f, 0.5f)}, &wide,
         {{1, 0.125f, 3}}},
        {"NaN orientation in A", {withOri(base, nan_)}, {base, at(0.6f, 0.5f)}, &wide, {{-1, 2.828427f, 0}}},
        {"NaN orientation in B", {base}, {withOri(base, nan_), withLes(base, 0.55f)}, &wide, {{1, 0.1f, 1}}},
        {"orientations 1.5 / -1.5", {withOri(base, 1.5f)}, {withOri(base, -1.5f)}, &oriOnly,
         {{0, 0.14159f, 1}}},
        {"orientations 0.2 / -0.2", {withOri(base, 0.2f)}, {withOri(base, -0.2f)}, &oriOnly, {{0, 0.4f, 0}}},
        {"hit under the default tolerance", {base, at(1.05f, 0.5f)}, {withLes(base, 0.55f)}, nullptr,
         {{0, 0.1f, 1}, {-1, 2.828427f, 0}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        cnts A(c.a), B(c.b);
        descNN NN;
        // Room for four descriptors, more than any case uses.
        m_DescNN(&NN, 4);
        // A null prm means the default parameters.
        prmCntMtc P = c.prm ? *c.prm : prmCntMtc();
        f_CntMtcGen(A.A, B.A, P, &NN);
        EXPECT_EQ(NN.nDsc, (int)c.a.size());
        EXPECT_EQ(NN.nDrp, (int)c.b.size());
        EXPECT_EQ(NN.disMax, P.disMax);
        EXPECT_TRUE(NN.bFrq);
        for (size_t i = 0; i < c.want.size(); i++) {
            EXPECT_EQ(NN.ixNN[i], c.want[i].ix) << i;
            EXPECT_NEAR(NN.dis[i], c.want[i].dis, 3e-7f) << i;
            EXPECT_EQ(NN.frq[i], c.want[i].frq) << i;
        }
        d_DescNN(NN);
    }
}

TEST(ContourMatcher, OwnPiConstantsInTheOrientationCorrection) {
    // pi as 3.14159 gives 0.14159; M_PI would give 0.141593.
    EXPECT_NEAR(u_MtcOriDiff(1.5f, -1.5f), 0.14159f, 2e-7f);
    // The correction uses 3.14159 for pi, about 2.65e-6 below M_PI, so this check tells the two
    // apart.
    EXPECT_GT(std::fabs(u_MtcOriDiff(1.5f, -1.5f) - 0.14159265f), 1.5e-6f);
    EXPECT_NEAR(u_MtcOriDiff(-1.5f, 1.5f), 0.14159f, 2e-7f);
    EXPECT_FLOAT_EQ(u_MtcOriDiff(0.2f, -0.2f), 0.4f);
    EXPECT_FLOAT_EQ(u_MtcOriDiff(1.570795f, 0), 1.570795f);  // at pi/2 no correction
    // A NaN input comes back as NaN, which is why NaN orientations find no match in PatternCases.
    EXPECT_TRUE(std::isnan(u_MtcOriDiff(nan_, 0)));
}

// Whichever side is empty, the counts, disMax and bFrq are still written, while ixNN, dis and frq
// keep the sentinels 77, 7.5 and 66 set below.
TEST(ContourMatcher, EmptySidesLeaveTheArraysUntouched) {
    quiet q;
    cnts one({base}), none({});
    for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(side);
        descNN NN;
        m_DescNN(&NN, 2);
        NN.ixNN[0] = 77;
        NN.dis[0] = 7.5f;
        NN.frq[0] = 66;
        prmCntMtc P;
        P.disMax = 5;
        if (side == 0)
            f_CntMtcGen(none.A, one.A, P, &NN);
        else
            f_CntMtcGen(one.A, none.A, P, &NN);
        EXPECT_EQ(NN.nDsc, side == 0 ? 0 : 1);
        EXPECT_EQ(NN.nDrp, side == 0 ? 1 : 0);
        EXPECT_EQ(NN.disMax, 5.0f);
        EXPECT_TRUE(NN.bFrq);
        EXPECT_EQ(NN.ixNN[0], 77);
        EXPECT_EQ(NN.dis[0], 7.5f);
        EXPECT_EQ(NN.frq[0], 66);
        d_DescNN(NN);
    }
}

TEST(ContourMatcher, CapacityStopAndInfiniteMinimum) {
    quiet q;
    cnts two({base, base}), one({base});
    descNN NN;
    m_DescNN(&NN, 1);
    // Two A descriptors against room for one stop the run with status 1.
    EXPECT_STOP(f_CntMtcGen(two.A, one.A, prmCntMtc(), &NN), 1, "^f_CntMtcGen #desc 2>#allocNN 1\n$");
    cnts far({at(1.2f, 0.5f)});
    prmCntMtc P;
    // With disMax infinite and the single A contour 0.7 outside the window, the minimum stays
    // infinite and trips the matcher's assertion.
    P.disMax = std::numeric_limits<float>::infinity();
    EXPECT_ABORT(f_CntMtcGen(far.A, one.A, P, &NN), "f_CntMtcGen: Assertion `isinf\\(minD\\)==0' failed");
    d_DescNN(NN);
}

// With P.bFrq 0 the hit count is neither written nor flagged: frq keeps the preset 9 while ixNN is
// still found.
TEST(ContourMatcher, HitCountsFollowTheParameterFlag) {
    quiet q;
    cnts A({base}), B({base});
    descNN NN;
    m_DescNN(&NN, 1);
    NN.frq[0] = 9;
    prmCntMtc P;
    P.bFrq = 0;
    f_CntMtcGen(A.A, B.A, P, &NN);
    EXPECT_FALSE(NN.bFrq);
    EXPECT_EQ(NN.frq[0], 9);
    EXPECT_EQ(NN.ixNN[0], 0);
    d_DescNN(NN);
}

TEST(ContourMatcher, VerboseLinesAndNegativePositions) {
    quiet q;
    cnts A({base, at(1.2f, 0.5f)}), B({withLes(base, 0.6f)});
    descNN NN;
    m_DescNN(&NN, 2);
    // At this level each A descriptor with a neighbour prints one line, and A1 at 1.2 has none.
    // The printed dis 0.040 is the squared sum (2 * 0.1)^2, before the root.
    bDISP = 7;
    std::string out = kt::CaptureStdout([&] { f_CntMtcGen(A.A, B.A, prmCntMtc(), &NN); });
    EXPECT_EQ(out,
              "f_CntMtcGen [2 1]  0 ixNN=  0 len 0.500  0.600 | str 0.500  0.500 | "
              "ori +0.300  +0.300 | dis 0.040\n");
    bDISP = 0;
    cnts N({at(-0.1f, 0.5f)});
    prmCntMtc P;
    // A tolPos of 1 brings B's 0.5 within reach of -0.1, so the negative position prints the PosV1
    // and PosV2 warnings yet still matches.
    P.tolPos = 1;
    out = kt::CaptureStdout([&] { f_CntMtcGen(N.A, B.A, P, &NN); });
    EXPECT_EQ(out.find("Pos PosV1  [  1]:"), 0u);
    EXPECT_NE(out.find("Pos PosV2  [  1]:"), std::string::npos);
    EXPECT_EQ(NN.ixNN[0], 0);  // matching goes on
    d_DescNN(NN);
}

TEST(ContourMatcher, WithoutPositions) {
    quiet q;
    cnts A({base}), B({at(0.99f, 0.01f), withLes(at(0.0f, 0.0f), 0.6f)});
    descNN NN;
    m_DescNN(&NN, 1);
    NN.bFrq = false;
    NN.disMax = 1;
    prmCntMtc P;
    // Positions are ignored, so B0 at (0.99, 0.01) matches at distance 0 though it lies outside
    // any 0.5 window.
    f_CntMtcNoP(A.A, B.A, P, &NN);
    EXPECT_EQ(NN.ixNN[0], 0);  // positions take no part
    EXPECT_EQ(NN.dis[0], 0.0f);
    EXPECT_EQ(NN.frq[0], 1);  // the second one is at 0.04, above the tolerance
    EXPECT_FALSE(NN.bFrq);     // kept as it was
    // disMax comes from P, default 8, and is written only when A is nonempty, as the empty call
    // below shows.
    EXPECT_EQ(NN.disMax, 8.0f);
    cnts none({});
    NN.disMax = 1;
    f_CntMtcNoP(none.A, B.A, P, &NN);
    EXPECT_EQ(NN.disMax, 1.0f);  // set only after the empty test
    cnts two({base, base});
    // NN holds one descriptor, so two in A stop the run.
    EXPECT_STOP(f_CntMtcNoP(two.A, B.A, P, &NN), 1, "^f_CntMtcNoP #desc 2>#alloc 1\n$");
    d_DescNN(NN);
}

TEST(ContourMatcher, MutualBothDirections) {
    quiet q;
    // A0 near B1 (Les 0.1 apart), A1 equal to B1; B0 outside every window.
    cnts A({withLes(base, 0.6f), base}), B({at(1.2f, 0.5f), base});
    descNM NM;
    m_DescNM(&NM, 2);
    prmCntMtc P;
    // Fills both directions: ix12/dis12 give each A contour's nearest B, and ix21/dis21 give each
    // B contour's nearest A.
    f_CntMtcMut(A.A, B.A, P, &NM);
    EXPECT_EQ(NM.nD1, 2);
    EXPECT_EQ(NM.nD2, 2);
    EXPECT_EQ(NM.ix12[0], 1);
    EXPECT_NEAR(NM.dis12[0], 0.2f, 1e-6f);  // a root, stored as is
    EXPECT_EQ(NM.ix12[1], 1);
    EXPECT_EQ(NM.dis12[1], 0.0f);
    EXPECT_EQ(NM.ix21[0], -1);
    // Unlike f_CntMtcGen, an unmatched contour here gets disMax itself, 8, not its root 2.828427.
    EXPECT_EQ(NM.dis21[0], 8.0f);
    EXPECT_EQ(NM.ix21[1], 1);
    EXPECT_EQ(NM.dis21[1], 0.0f);

    oriBisArr T;
    // The texture variant, given a default-constructed oriBisArr on both sides, finds the same
    // match for A0.
    f_CntMtcTxt(A.A, T, B.A, T, P, &NM);
    EXPECT_EQ(NM.ix12[0], 1);
    cnts three({base, base, base});
    EXPECT_STOP(f_CntMtcTxt(three.A, T, B.A, T, P, &NM), 1, "^f_CntMtcTxt #desc 3>#alloc 2\n$");
    EXPECT_STOP(f_CntMtcMut(A.A, three.A, P, &NM), 1, "^f_CntMtcMut #desc 3>#alloc 2\n$");
    d_DescNM(NM);
}

// ---- level drivers ----

namespace {

// Ten levels; level l holds l % 4 + 1 contours equal to base.
struct pyr {
    // Heap-owned contour sets, one per level, deleted in the destructor; A holds copies of their
    // attCnt structs for the drivers.
    std::vector<cnts*> L;
    attCnt A[NLEVS];
    pyr() {
        for (int l = 0; l < NLEVS; l++) {
            L.push_back(new cnts(std::vector<row>(l % 4 + 1, base)));
            A[l] = L.back()->A;
        }
    }
    ~pyr() {
        for (cnts* c : L) delete c;
    }
};

}  // namespace

TEST(ContourMatcherDrivers, RangeFillsLevelSlotsOrRangePositions) {
    quiet q;
    pyr A, B;
    spcDescNN S;
    const int cap[5] = {8, 8, 8, 8, 8};
    // Five slots of eight descriptors each; nDsc is preset to -7 so the checks below show which
    // slots the driver writes.
    m_DsnnSpcL(&S, cap, 5, 0);
    for (int l = 0; l < 5; l++) S.NN[l].nDsc = -7;
    rngImgSpc rng;
    rng.nLev = 2;
    rng.Lev[0] = 2;
    rng.Lev[1] = 3;
    // Only the slots named in rng.Lev, 2 and 3, are written, with 3 and 4 contours from the l % 4
    // + 1 rule.
    f_CntMtcSpcf(A.A, B.A, rng, &S, prmCntMtc());
    EXPECT_EQ(S.NN[0].nDsc, -7);
    EXPECT_EQ(S.NN[1].nDsc, -7);
    EXPECT_EQ(S.NN[2].nDsc, 3);
    EXPECT_EQ(S.NN[3].nDsc, 4);
    EXPECT_EQ(S.NN[4].nDsc, -7);

    descNN one;
    m_DescNN(&one, 8);
    mesMtchSpc mes;
    bDISP = 3;
    // One descNN is reused, and results are stored by position in the range, not by level:
    // nDsc1[0] is level 2 and nDsc1[1] is level 3.
    std::string out = kt::CaptureStdout([&] { f_CntMtcSpc1(A.A, B.A, rng, &one, prmCntMtc(), &mes); });
    EXPECT_EQ(out, "f_CntMtcSpc on 2 lev [2-3]: \n");
    bDISP = 0;
    EXPECT_EQ(mes.nDsc1[0], 3);
    EXPECT_EQ(mes.nDsc1[1], 4);
    EXPECT_EQ(mes.nDsc1[2], 0);
    EXPECT_EQ(mes.nDsc1[3], 0);
    // All four contours of level 3 equal their B counterparts, so all four are hits with a
    // distance sum of zero.
    EXPECT_EQ(mes.simKntHit[1], 4);
    EXPECT_EQ(mes.disSum[1], 0.0f);
    d_DescNN(one);

    bDISP = 3;
    out = kt::CaptureStdout([&] { f_CntMtcSpcf(A.A, B.A, rng, &S, prmCntMtc()); });
    // This driver's header ends without a newline, unlike f_CntMtcSpc1's.
    EXPECT_EQ(out, "f_CntMtcSpcf on 2 lev [2-3]: ");
    bDISP = 0;
    kt::CaptureStdout([&] { d_DescNNspc(S); });
}

TEST(ContourMatcherDrivers, PyramidSumsTheDistanceSums) {
    quiet q;
    pyr A;
    pyr B;
    // Shift every B contour of level 1 by 0.1 in length: 2 contours at 0.2 each.
    for (int i = 0; i < B.A[1].nCnt; i++) B.A[1].Les[i] = 0.6f;
    spcDescNN S;
    const int cap[3] = {8, 8, 8};
    m_DsnnSpcL(&S, cap, 3, 0);
    // Levels 0 and 2 match at zero and level 1's two contours at 0.2 each, so the summed distance
    // is 0.4.
    float sum = f_CntMtcPyr(A.A, B.A, 3, prmCntMtc(), &S);
    EXPECT_NEAR(sum, 0.4f, 1e-6f);
    EXPECT_EQ(S.NN[2].nDsc, 3);
    kt::CaptureStdout([&] { d_DescNNspc(S); });
}

// ---- parameter file and printers ----

TEST(ContourParams, RawFileReadAndRefused) {
    std::string dir = kt::TempPath("");
    std::vector<uint8_t> b;
    // Six floats in the order wLen, wStr, wOri, wPos, wRgb, tolPos, then an int32 trailer that
    // must be -1.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0.25f}) kt::PutF32(b, v);
    kt::PutI32(b, -1);
    kt::WriteBytes(dir + "PrmTskIdfX", b);
    prmCntMtc P;
    std::string out = kt::CaptureStdout([&] { r_PrmCntMtc(&P, dir.c_str(), "X"); });
    EXPECT_EQ(out, "Reading " + dir + "PrmTskIdfX...done.");
    EXPECT_EQ(P.wLen, 1.0f);
    EXPECT_EQ(P.wStr, 2.0f);
    EXPECT_EQ(P.wOri, 3.0f);
    EXPECT_EQ(P.wPos, 4.0f);
    EXPECT_EQ(P.wRgb, 5.0f);
    EXPECT_EQ(P.tolPos, 0.25f);
    // tolMtc is not in the file and keeps its default 0.025.
    EXPECT_EQ(P.tolMtc, 0.025f);

    // Offset 24 is the trailer right after the six 4-byte floats; a 0 there makes the reader
    // refuse the file.
    kt::SetI32At(b, 24, 0);
    kt::WriteBytes(dir + "PrmTskIdfY", b);
    EXPECT_STOP(r_PrmCntMtc(&P, dir.c_str(), "Y"), 1, "trail==-1");
    // Ten bytes hold fewer than the six floats, giving a short read.
    b.resize(10);
    kt::WriteBytes(dir + "PrmTskIdfZ", b);
    EXPECT_STOP(r_PrmCntMtc(&P, dir.c_str(), "Z"), 1, "short read");
    EXPECT_STOP(r_PrmCntMtc(&P, dir.c_str(), "none"), 1, "file not openable\n$");
    std::string longDir(300, 'd');
    // A directory name over 255 characters is refused.
    EXPECT_STOP(r_PrmCntMtc(&P, longDir.c_str(), "X"), 1, "longer than 255");
}

TEST(ContourParams, Printers) {
    prmCntMtc P;
    // Prints the prmCntMtc defaults with three decimals.
    std::string out = kt::CaptureStdout([&] { DispPrmCntMtc(P); });
    EXPECT_EQ(out,
              "   Cnt\n"
              "\tCnt.wLen       2.000 \n"
              "\tCnt.wStr       0.125 \n"
              "\tCnt.wOri       0.750 \n"
              "\tCnt.wPos       1.000 \n"
              "\tCnt.wRgb       0.750 \n"
              "\tCnt.tolMtc     0.025 \n"
              "\tCnt.tolPos     0.500 \n"
              "\tCnt.disMax     8.000 \n");
    int lev[2] = {1, 3};
    // Uses two decimals, so wStr 0.125 shows as 0.12, and lists the given levels after the
    // weights.
    out = kt::CaptureStdout([&] { DispPrmCntMtcLev(P, lev, 2); });
    EXPECT_EQ(out,
              "\t\tlen = 2.00\n\t\tstr = 0.12\n\t\tori = 0.75\n\t\tpos = 1.00\n\t\trgb = 0.75\n"
              "\t\ttolPos = 0.50\nLevels: 1 3 \n");
}
