/*
 * Bins straights into histogram indices and stores those indices in files. Uni and Biv build the
 * bin-count records. Idf1 and Idf2 turn rows into a straight set, derive edges from the counts,
 * allocate a result sized to the rows unless a capacity is given, and bin; the edges must be
 * initialised before binning, or the binner aborts. The univariate result holds one index per
 * attribute column, and the bivariate one a length×straightness cell (LS) and a length×orientation
 * cell (LO). STRBINidf fills a per-level pyramid from a contour space, and the writers and readers
 * store a count followed by one block of indices per column.
 */
#include "B_CURVE/Straighter/Bin/StrBin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "CvpBinFill.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

using namespace cvpb;
using cvpt::ReadWith;
using cvpt::WriteWith;

namespace {

class StrBin : public cvpt::Quiet {};

// Eight orientation sectors unless a test asks for 4 or 12; i_StrBinUniKt fills the other bin
// counts.
bnumStrUni Uni(int ori = 8) {
    bnumStrUni N;
    N.ori = ori;
    i_StrBinUniKt(&N);
    return N;
}

bnumStrBiv Biv() {
    bnumStrBiv N;
    i_StrBinBiv(&N);
    return N;
}

// The straight set is freed here. The returned result belongs to the caller, who frees it with
// d_StrBinUni, and a negative cap sizes it to the rows.
abnStrUni Idf1(const std::vector<StrRow>& rows, bnumStrUni N, int cap = -1) {
    attStr A;
    MakeStrs(&A, rows);
    bedgStrUni E;
    i_StrBinEdg(N, &E);
    abnStrUni B;
    m_StrBinUni(&B, cap < 0 ? (int)rows.size() : cap);
    bin_StrUni(A, E, &B);
    d_StrAtt(A);
    return B;
}

abnStrBiv Idf2(const std::vector<StrRow>& rows, bnumStrBiv N, int cap = -1) {
    attStr A;
    MakeStrs(&A, rows);
    bedgStrBiv E;
    i_StrBivEdg(N, &E);
    abnStrBiv B;
    m_StrBinBiv(&B, cap < 0 ? (int)rows.size() : cap);
    bin_StrBiv(A, E, &B);
    d_StrAtt(A);
    return B;
}

// The column order les, str, ori, r, g, b is the order of B.L, so IndexRule can use one number
// both for the field changed and for the index array read.
StrRow With(int col, float v) {
    StrRow r = kStr;
    float* f[6] = {&r.les, &r.str, &r.ori, &r.r, &r.g, &r.b};
    *f[col] = v;
    return r;
}

}  // namespace

TEST_F(StrBin, BinTotalsAndPrinters) {
    EXPECT_EQ(Uni().nF1, 58);
    bnumStrBiv B;
    // An unset bivariate record has nLS -1. i_StrBinBiv sets 10 length, 5 straightness and 8
    // orientation bins, as the printer shows. So nLS = 10 × 5 = 50, nLO = 10 × 8 = 80 and nF2 = 50
    // + 80 = 130.
    EXPECT_EQ(B.nLS, -1);
    i_StrBinBiv(&B);
    EXPECT_EQ(B.nLS, 50);
    EXPECT_EQ(B.nLO, 80);
    EXPECT_EQ(B.nF2, 130);
    bnumStrSp2 s2 = -1;
    i_StrHspa2Nbin(B, 16, &s2);
    // 130 × 16 = 2080.
    EXPECT_EQ(s2, 2080);
    EXPECT_EQ(Uni().nF1 * 16, 928);
    EXPECT_EQ(kt::CaptureStdout([&] { DispStrHimdNbin(B, 1); }),
              "cnt2D len/str/ori  10  5  8 - LS/LO      50  80    \n");
    bDISP = 4;
    // With bDISP at 4, i_StrBinBiv prints nF2.
    EXPECT_EQ(kt::CaptureStdout([&] { i_StrBinBiv(&B); }), "nF2 one contTyp: 130\n");
    bDISP = 0;
    bnumStrUni U;
    i_StrBinUni(&U, 12, 6, 12, 15);
    // The arguments are len, str, ori and crm in that order: 12 lands in len and 15 in crm.
    EXPECT_EQ(U.len, 12);
    EXPECT_EQ(U.crm, 15);
    // An ori other than 4, 8 or 12 fails an assertion, while a straightness count outside 1..15
    // stops with status 1. i_StrHuniNbinSet2D allows only 8 or 12 sectors.
    EXPECT_ABORT(i_StrBinUni(&U, 10, 10, 6, 10), "Assertion `ori==4 \\|\\| ori==8 \\|\\| ori==12' failed");
    EXPECT_STOP(i_StrBinUni(&U, 10, 16, 8, 10), 1, "i_StrBinUni: str 16 not in 1..15");
    EXPECT_ABORT(i_StrHuniNbinSet2D(&B, 10, 5, 4), "Assertion `ori==8 \\|\\| ori==12' failed");
    EXPECT_STOP(i_StrHuniNbinSet2D(&B, 0, 5, 8), 1, "i_StrHuniNbinSet2D: len 0 not in 1..15");
}

TEST_F(StrBin, Edges) {
    bedgStrUni E;
    EXPECT_EQ(E.bInit, 0);
    i_StrBinEdg(Uni(), &E);
    EXPECT_EQ(E.bInit, 1);
    // The lowest edge sits below 0, and the top straightness and colour edges sit at 1.01. So 0
    // and 1.0 fall inside the first and last bins.
    EXPECT_EQ(E.Len[0], -0.01f);
    EXPECT_EQ(E.Str[10], 1.01f);  // no straight edge is replaced by 100
    EXPECT_EQ(E.Crm[10], 1.01f);
    EXPECT_EQ(E.N.ori, 8);
    bedgStrBiv F;
    i_StrBivEdg(Biv(), &F);
    const float len10[11] = {-0.0001f, 0.02f, 0.04f, 0.08f, 0.15f, 0.25f,
                             0.4f,     0.6f,  0.8f,  1.0f,  1.5f};
    // Ten length bins take this fixed edge table, and N.len 8 selects another one ending at 1.5.
    // N.len 6 has no table, and N.str 4 stops.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(F.Len[i], len10[i]) << i;
    const float str5[6] = {-0.0001f, 0.25f, 0.5f, 0.75f, 0.85f, 1.01f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(F.Str[i], str5[i]) << i;
    EXPECT_EQ(F.N.nLO, 80);
    EXPECT_EQ(F.bInit, 1);
    bnumStrBiv N = Biv();
    N.len = 8;
    i_StrBivEdg(N, &F);
    EXPECT_EQ(F.Len[1], 0.025f);
    EXPECT_EQ(F.Len[8], 1.5f);
    N.len = 6;
    EXPECT_STOP(i_StrBivEdg(N, &F), 1, "N.len = 6 not impl.");
    N.len = 10;
    N.str = 4;
    EXPECT_STOP(i_StrBivEdg(N, &F), 1, "i_StrBivEdg: N.str = 4");
}

TEST_F(StrBin, IndexRule) {
    struct Case {
        const char* name;
        int col;  // record order
        float v;
        int ori;  // sectors
        int want;
    };
    // Each case bins one straight built from kStr with one column changed. Straightness 1.0 lands
    // in bin 9, under the 1.01 top edge. Orientations just past ±π/2 fall in bin 0 for both sector
    // counts, and 0 falls in the middle sector (4 of 8, 6 of 12). NaN goes to the extra bin 8 with
    // 8 sectors but to -1 with 12.
    const Case cases[] = {
        {"Les 0.45", 0, 0.45f, 8, 4},
        {"Str 1.0", 1, 1.0f, 8, 9},
        {"Str 0", 1, 0.0f, 8, 0},
        {"Ori 1.6, 8 sectors", 2, 1.6f, 8, 0},
        {"Ori 1.6, 12 sectors", 2, 1.6f, 12, 0},
        {"Ori -1.6, 8 sectors", 2, -1.6f, 8, 0},
        {"Ori -1.6, 12 sectors", 2, -1.6f, 12, 0},
        {"Ori 0, 8 sectors", 2, 0.0f, 8, 4},
        {"Ori 0, 12 sectors", 2, 0.0f, 12, 6},
        {"Ori NaN, 8 sectors", 2, kNaN, 8, 8},
        {"Ori NaN, 12 sectors", 2, kNaN, 12, -1},
        {"Green 1.0", 4, 1.0f, 8, 9},
    };
    for (const Case& c : cases) {
        abnStrUni B = Idf1({With(c.col, c.v)}, Uni(c.ori));
        // L[col] is the index array of that column, and n counts the binned rows.
        EXPECT_EQ((*B.L[c.col])[0], c.want) << c.name;
        EXPECT_EQ(B.n, 1) << c.name;
        d_StrBinUni(B);
    }
}

TEST_F(StrBin, BivariateIndices) {
    StrRow r = kStr;
    r.les = 0.45f;
    r.str = 1.0f;
    StrRow nan = r;
    nan.ori = kNaN;
    StrRow last = nan;
    last.les = 1.2f;  // the last length bin: len x 8 + 8 would be past LO
    // 0.45 lies in length bin 6 (edges 0.4..0.6) and 1.0 in straightness bin 4, so LS = 6 × 5 + 4,
    // and LO uses 8 cells per length bin. A NaN orientation gets LO -1 yet keeps its LS.
    abnStrBiv B = Idf2({r, nan, last}, Biv());
    EXPECT_EQ(B.LS[0], 34);  // 6 x 5 + 4
    EXPECT_EQ(B.LO[0], 52);  // 6 x 8 + 4
    EXPECT_EQ(B.LS[1], 34);
    EXPECT_EQ(B.LO[1], -1);  // not 6 x 8 + 8, the first cell of the next length bin
    // 1.2 lies between 1.0 and 1.5, which is length bin 9, the last.
    EXPECT_EQ(B.LS[2], 9 * 5 + 4);
    EXPECT_EQ(B.LO[2], -1);
    EXPECT_EQ(B.n, 3);
    d_StrBinBiv(B);
}

TEST_F(StrBin, ImpossibleSettingsStop) {
    // A length of 1.01 lies outside the univariate edges and stops in f_HistBixF. More rows than
    // capacity stop with both counts named.
    EXPECT_STOP(Idf1({With(0, 1.01f)}, Uni()), 1, "f_HistBixF");
    EXPECT_STOP(Idf1({kStr, kStr, kStr}, Uni(), 2), 1, "\\[bin_StrUni\\] exceeds alloc 3 > 2");
    EXPECT_STOP(Idf2({kStr, kStr, kStr}, Biv(), 2), 1, "\\[bin_StrBiv\\] exceeds alloc 3 > 2");
    // bin_StrUni refuses 4 sectors, and bin_StrBiv refuses 12, which would need one more cell for
    // NaN.
    EXPECT_STOP(Idf1({kStr}, Uni(4)), 1, "bin_StrUni: nOri=4 not impl.");
    bnumStrBiv twelve = Biv();
    twelve.ori = 12;
    EXPECT_STOP(Idf2({kStr}, twelve), 1, "bin_StrBiv: nOri=12 not impl. \\(\\+1 for NaN\\)");
    attStr A;
    MakeStrs(&A, {kStr});
    abnStrUni U;
    m_StrBinUni(&U, 1);
    // Default-constructed edges have bInit 0 and make both binners abort.
    EXPECT_ABORT(bin_StrUni(A, bedgStrUni(), &U), "i_StrHimdEdg vergessen");
    abnStrBiv V;
    m_StrBinBiv(&V, 1);
    EXPECT_ABORT(bin_StrBiv(A, bedgStrBiv(), &V), "i_StrHimdNbinF2 vergessen");
    d_StrBinBiv(V);
    d_StrBinUni(U);
    d_StrAtt(A);
}

TEST_F(StrBin, Pyramid) {
    bDISPmem = 1;
    abnSTRSpc S;
    // The printout lists the pixels per level: 40 × 60 = 2400 and 20 × 30 = 600.
    std::string out = kt::CaptureStdout([&] { m_STRbinPyr(&S, Dim(2, 40, 60)); });
    EXPECT_EQ(out, "m_STRbinPyr \t[l=0:  2400] [l=1:   600] done.");
    bDISPmem = 0;
    EXPECT_EQ(S.U[0].nAll, 600);  // 2400 / 4
    EXPECT_EQ(S.B[1].nAll, 200);  // 600 / 4 is 150: at least 200
    spcCVP C;
    m_CVPspc(&C, Dim(2, 40, 60));
    PutStrs(&C.AStr[0], {kStr, With(2, kNaN)});
    PutStrs(&C.AStr[1], {});
    bDISP = 1;
    // STRBINidf bins every level of C. Level 0's NaN row gets orientation index 8 and LO -1, and
    // the empty level 1 yields n 0.
    out = kt::CaptureStdout([&] { STRBINidf(C, Dim(2, 40, 60), Uni(), Biv(), &S); });
    bDISP = 0;
    EXPECT_EQ(out, "STRBINidf\n\n");
    EXPECT_EQ(S.U[0].n, 2);
    EXPECT_EQ(S.U[1].n, 0);
    EXPECT_EQ(S.U[0].Ori[1], 8);
    EXPECT_EQ(S.B[0].LO[1], -1);
    EXPECT_EQ(S.nLev, 2);
    bDISPmem = 1;
    out = kt::CaptureStdout([&] { d_STRbinPyr(S); });
    // Levels are freed from the top down.
    EXPECT_EQ(out, "d_STRbinPyr 1 0 done.");
    bDISPmem = 0;
    d_CVPspc(C);
}

// ---- index files ----

namespace {

// Level 0 gets three rows (plain, NaN orientation, straightness 1.0) and level 1 gets none. The
// caller frees S.
void TwoLevels(abnSTRSpc* S) {
    m_STRbinPyr(S, Dim(2, 40, 60));
    spcCVP C;
    m_CVPspc(&C, Dim(2, 40, 60));
    PutStrs(&C.AStr[0], {kStr, With(2, kNaN), With(1, 1.0f)});
    PutStrs(&C.AStr[1], {});
    STRBINidf(C, Dim(2, 40, 60), Uni(), Biv(), S);
    d_CVPspc(C);
}

// Writes the bytes to a temporary file and reads them into a fresh result of the given capacity;
// only whether the read stops is observed.
void Read1(const std::vector<uint8_t>& b, int cap) {
    std::string p = kt::TempPath("s1");
    kt::WriteBytes(p, b);
    abnStrUni U;
    m_StrBinUni(&U, cap);
    ReadWith(p, [&](FILE* f) { r_StrBin1D(f, &U); });
    d_StrBinUni(U);
}

// Same for the bivariate reader.
void Read2(const std::vector<uint8_t>& b, int cap) {
    std::string p = kt::TempPath("s2");
    kt::WriteBytes(p, b);
    abnStrBiv V;
    m_StrBinBiv(&V, cap);
    ReadWith(p, [&](FILE* f) { r_StrBin2D(f, &V); });
    d_StrBinBiv(V);
}

}  // namespace

TEST_F(StrBin, IndexRecordsAndSectionRoundTrip) {
    abnSTRSpc S;
    TwoLevels(&S);
    std::string p = WriteWith("s1d", [&](FILE* f) { w_StrBin1D(f, S.U[0]); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // A univariate file is the count, then one block of n int32 per column: 6 × 4 × 3 = 72 bytes
    // here. The str block starts at 4 + 12, so 4 + 12 + 8 is row 2 of str, and 4 + 24 + 4 is row 1
    // of ori.
    ASSERT_EQ(b.size(), 4u + 24u * 3);
    EXPECT_EQ(kt::I32At(b, 0), 3);
    EXPECT_EQ(kt::I32At(b, 4 + 12 + 8), 9);      // straightness index of row 2
    EXPECT_EQ(kt::I32At(b, 4 + 24 + 4), 8);      // orientation index of row 1
    p = WriteWith("s2d", [&](FILE* f) { w_StrBin2D(f, S.B[0]); });
    b = kt::ReadBytes(p);
    // The bivariate file is the count, then the LS block, then the LO block.
    ASSERT_EQ(b.size(), 4u + 8u * 3);
    EXPECT_EQ(kt::I32At(b, 4 + 12 + 4), -1);     // LO of row 1

    bDISPsave = 2;
    std::string out = kt::CaptureStdout([&] { p = WriteWith("sspc", [&](FILE* f) { w_STRbinSpc(f, S); }); });
    bDISPsave = 0;
    EXPECT_EQ(out, "    3     0 \n");
    b = kt::ReadBytes(p);
    // The section is the level count, then per level the univariate file and the bivariate file.
    // That is 4 + 72 and 4 + 24 for level 0, and 4 and 4 for the empty level 1.
    ASSERT_EQ(b.size(), 4u + 76 + 28 + 4 + 4);
    abnSTRSpc R;
    // Reading into three allocated levels restores nLev 2 from the file.
    m_STRbinPyr(&R, Dim(3, 40, 60));
    bDISPload = 2;
    out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { r_STRbinSpc(f, &R); }); });
    bDISPload = 0;
    EXPECT_EQ(out, "    3     0 \n");
    EXPECT_EQ(R.nLev, 2);
    ASSERT_EQ(R.U[0].n, 3);
    ASSERT_EQ(R.B[0].n, 3);
    EXPECT_EQ(R.B[1].n, 0);
    for (int k = 0; k < NATTSTR; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ((*R.U[0].L[k])[i], (*S.U[0].L[k])[i]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R.B[0].LS[i], S.B[0].LS[i]);
        EXPECT_EQ(R.B[0].LO[i], S.B[0].LO[i]);
    }
    d_STRbinPyr(R);
    d_STRbinPyr(S);
}

TEST_F(StrBin, ReadersRefuseDamagedRecords) {
    abnSTRSpc S;
    TwoLevels(&S);
    const std::vector<uint8_t> b1 = kt::ReadBytes(WriteWith("d1", [&](FILE* f) { w_StrBin1D(f, S.U[0]); }));
    const std::vector<uint8_t> b2 = kt::ReadBytes(WriteWith("d2", [&](FILE* f) { w_StrBin2D(f, S.B[0]); }));
    // A count above the capacity: status 255 for straights.
    EXPECT_STOP(Read1(b1, 2), 255, "alloc 3>2, r_StrBin1D");
    EXPECT_STOP(Read2(b2, 2), 255, "alloc 3>2, r_StrBin2D");
    struct Case {
        const char* name;
        bool biv;
        size_t at;
        int32_t v;
        const char* msg;
    };
    // Offsets follow the layout above: 4 is LS of row 0, 8 is LS of row 1, and 4 + 12 + 8 is LO of
    // row 2. LO admits -1 for a NaN orientation; LS does not.
    const Case cases[] = {
        {"negative count", false, 0, -1, "r_StrBin1D: negative count -1"},
        {"negative biv count", true, 0, -2, "r_StrBin2D: negative count -2"},
        {"LS past the histogram", true, 4, 120, "r_StrBin2D: LS index 120 of row 0 not in 0..119"},
        {"LS -1", true, 4 + 4, -1, "LS index -1 of row 1"},
        {"LO past the histogram", true, 4 + 12 + 8, 144, "LO index 144 of row 2 not in -1..143"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.biv ? b2 : b1;
        kt::SetI32At(b, c.at, c.v);
        if (c.biv)
            EXPECT_STOP(Read2(b, 3), 1, c.msg) << c.name;
        else
            EXPECT_STOP(Read1(b, 3), 1, c.msg) << c.name;
    }
    // A file one byte short stops as well.
    std::vector<uint8_t> b(b1.begin(), b1.end() - 1);
    EXPECT_STOP(Read1(b, 3), 1, "r_StrBin1D");

    const std::string p = WriteWith("lev", [&](FILE* f) { w_STRbinSpc(f, S); });
    // Rewrites the level count and reads into a pyramid with the given number of levels; the count
    // must lie in 1..allocated.
    auto read = [&](int32_t nLev, int allocated) {
        std::vector<uint8_t> c = kt::ReadBytes(p);
        kt::SetI32At(c, 0, nLev);
        std::string q = kt::TempPath("lev2");
        kt::WriteBytes(q, c);
        abnSTRSpc R;
        m_STRbinPyr(&R, Dim(allocated, 40, 60));
        ReadWith(q, [&](FILE* f) { r_STRbinSpc(f, &R); });
    };
    EXPECT_STOP(read(0, 2), 1, "r_STRbinSpc\\] level count 0 outside 1..2");
    EXPECT_STOP(read(11, 10), 1, "r_STRbinSpc\\] level count 11 outside 1..10");
    EXPECT_STOP(read(3, 2), 1, "r_STRbinSpc\\] level count 3 outside 1..2");

    abnSTRSpc unset;
    m_STRbinPyr(&unset, Dim(1, 40, 60));
    // A pyramid that was allocated but never binned cannot be written.
    EXPECT_STOP(WriteWith("w1", [&](FILE* f) { w_StrBin1D(f, unset.U[0]); }), 1, "w_StrBin1D");
    EXPECT_STOP(WriteWith("w2", [&](FILE* f) { w_STRbinSpc(f, unset); }), 1, "w_STRbinSpc");
    d_STRbinPyr(unset);
    d_STRbinPyr(S);
}
