/*
 * Checks kolmOne column histograms, where nKol columns of nBin int16 counts lie one after another
 * in Kol, and kolmUNV, which pairs an orientation table Ori with a length table Len. Item indices
 * of a rastMapIxs are added into the column of their pixel, with orientation indices folded onto
 * four axes first. f_KolmOriAly turns four-axis columns into texture measures, and f_KolmDistRixw
 * compares two tables column by column. A table is allocated with m_KolmOne or m_KolmUNV before it
 * is filled, saved or loaded, and freed by the matching d_ call.
 */
#include "IMGPROC/Integrate/KolmAnf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "testutil/TestUtil.h"

namespace {

void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

struct MapFix {
    std::vector<std::vector<int>> lists;
    std::vector<int*> ix;
    std::vector<int> npt;
    rastMapIxs M;
    // M points into the vectors of this fixture, so the fixture must stay in place while M is
    // used.
    MapFix(int rows, int cols, std::vector<std::vector<int>> l) : lists(std::move(l)) {
        for (auto& v : lists) {
            ix.push_back(v.data());
            npt.push_back((int)v.size());
        }
        M.szV = rows;
        M.szH = cols;
        M.Ix = ix.data();
        M.Npt = npt.data();
    }
};

// Column i occupies entries i * nBin up to (i + 1) * nBin of Kol.
std::vector<int> Col(const kolmOne& T, int i) {
    return std::vector<int>(T.Kol + i * T.nBin, T.Kol + (i + 1) * T.nBin);
}

// bInit marks the bin counts as set, and m_KolmUNV aborts on a bnumKolm without it. nBori and
// nBlen become the bin counts of Ori and Len.
bnumKolm Bnum(int nbOri, int nBori, int nBlen) {
    bnumKolm B;
    B.nbOri = nbOri;
    B.nBori = nBori;
    B.nBlen = nBlen;
    B.bInit = 1;
    return B;
}

// Two columns: orientation counts 1..8, lengths 10 * (column + 1) + bin.
kolmUNV Filled(int nSpc) {
    kolmUNV K;
    m_KolmUNV(&K, 2, Bnum(12, 4, 3));
    for (int i = 0; i < 8; i++) K.Ori.Kol[i] = (int16_t)(i + 1);
    // Length bin 2 of column 1 holds 22, which the byte and reload checks look for. The caller
    // frees the result with d_KolmUNV.
    for (int i = 0; i < 6; i++) K.Len.Kol[i] = (int16_t)(10 * (i / 3 + 1) + i % 3);
    K.nSpc = nSpc;
    return K;
}

}  // namespace

TEST(Columns, AllocationAndZeroing) {
    kolmUNV K;
    EXPECT_EQ(K.Ori.nKol, -1);
    m_KolmUNV(&K, 6, Bnum(8, 4, 5));
    EXPECT_EQ(K.Ori.nKol, 6);
    EXPECT_EQ(K.Ori.nBin, 4);
    EXPECT_EQ(K.Ori.ntBin, 24);
    EXPECT_EQ(K.Len.nBin, 5);
    // ntBin adds both tables: 6 x 4 + 6 x 5 = 54.
    EXPECT_EQ(K.ntBin, 54);
    EXPECT_EQ(K.nbOri, 8);
    K.Len.Kol[29] = 3;
    i_KolmOne(&K.Len);
    EXPECT_EQ(K.Len.Kol[29], 0);
    d_KolmUNV(K);
    // Freeing a default-constructed set must not fail.
    d_KolmUNV(kolmUNV());

    prmItgrOriTxt P;
    EXPECT_EQ(P.minNdsc, 4);
    EXPECT_FLOAT_EQ(P.minDnc, 0.66f);

    Threadsafe();
    kolmOne T;
    EXPECT_ABORT(m_KolmOne(&T, 0, 4), "m_KolmOne: nKol not set");
    EXPECT_ABORT(m_KolmOne(&T, 3, -1), "m_KolmOne: nBin not set");
    bnumKolm unset;
    EXPECT_ABORT(m_KolmUNV(&K, 3, unset), "m_KolmUNV: bnumKolm not set");
}

TEST(Columns, OrientationAxesFoldedPerColumn) {
    // Items with 12-bin orientation indices; 12 is the NaN bin, 13 is out of range.
    const int bix[] = {0, 1, 11, 5, 12, 13, 3};
    MapFix F(1, 3, {{0, 1, 2, 3}, {4, 6}, {}});
    kolmOne T;
    m_KolmOne(&T, 3, 4);
    T.Kol[0] = 1;   // the accumulation adds
    // The 12 indices fold onto 4 axis bins: 0, 1 and 11 go to axis 0, 3 to axis 1 and 5 to axis 2,
    // so column 0 reaches 1 + 3 = 4. Index 12 is passed over, and 13 is reported as skipped.
    f_KolmOriAcm(F.M, bix, 12, &T);
    EXPECT_EQ(Col(T, 0), (std::vector<int>{4, 0, 1, 0}));
    EXPECT_EQ(Col(T, 1), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(Col(T, 2), (std::vector<int>{0, 0, 0, 0}));
    MapFix G(1, 1, {{5}});
    std::string out = kt::CaptureStdout([&] { f_KolmOriAcm(G.M, bix, 12, &T); });
    EXPECT_NE(out.find("f_AccumIsvf: skipped bin=13"), std::string::npos);

    // 8-bin family: axis 0 = bins 0, 1, 7; axis 1 = 2; axis 2 = 3..5; axis 3 = 6.
    const int b8[] = {0, 7, 2, 4, 6, 8};
    MapFix H(1, 1, {{0, 1, 2, 3, 4, 5}});
    kolmOne U;
    m_KolmOne(&U, 1, 4);
    // Index 8 equals nbOri and is passed over, leaving {2, 1, 1, 1}.
    f_KolmOriAcm(H.M, b8, 8, &U);
    EXPECT_EQ(Col(U, 0), (std::vector<int>{2, 1, 1, 1}));

    Threadsafe();
    // Only the 8- and 12-bin families are handled, and a map with more pixels than columns also
    // stops.
    EXPECT_STOP(f_KolmOriAcm(H.M, b8, 10, &U), 1, "f_KolmOriAcm: nbOri=10: not addressed yet");
    MapFix big(1, 2, {{0}, {1}});
    EXPECT_STOP(f_KolmOriAcm(big.M, b8, 8, &U), 1, "f_KolmOriAcm: 2 map pixels > 1 columns");
    d_KolmOne(U);
    d_KolmOne(T);
}

TEST(Columns, AttributeBinsLeaveTheLastIndexApart) {
    const int bix[] = {0, 2, 2, 3, 1};
    MapFix F(2, 1, {{0, 1, 2, 3}, {4}});
    kolmOne T;
    m_KolmOne(&T, 2, 3);
    // Item 3 has index 3, equal to nBin, and is not counted; items 1 and 2 both add to bin 2.
    f_KolmAttAcm(F.M, bix, &T);
    EXPECT_EQ(Col(T, 0), (std::vector<int>{1, 0, 2}));   // index 3 = nBin not added
    EXPECT_EQ(Col(T, 1), (std::vector<int>{0, 1, 0}));
    d_KolmOne(T);
}

TEST(Columns, OrientationTexture) {
    struct Case {
        const char* name;
        int16_t h[4];
        int16_t n;
        float a[7];
    };
    // In the cross cases with counts 10, 9 and 3, 19 is the sum of the two largest counts, 9 the
    // smaller of them and 3 the count left over.
    const float axi = (1 - 3.0f / 19) * (1 - 3.0f / 9);
    // Single-axis values fit one minus the runner-up over the largest count. For example, vertical
    // gives 1 - 4/10 = 0.6 and crossVertical 1 - 9/10 = 0.1. tooFew lies below minNdsc 4 and gets
    // all zeros.
    const Case cases[] = {
        {"vertical", {10, 0, 4, 0}, 14, {0.6f, 0, 0, 0, 0, 0, 0.8f}},
        {"uniform", {5, 5, 5, 5}, 20, {0, 0, 0, 0, 0, 1, 0}},
        {"crossVertical", {10, 0, 9, 3}, 22, {0.1f, 0, 0, 0, axi, 0, 0}},
        {"crossHorizontal", {9, 0, 10, 3}, 22, {0, 0.1f, 0, 0, axi, 0, 0}},
        {"diagonalMinus", {0, 6, 2, 1}, 9, {0, 0, 0, 1 - 2.0f / 6, 0, 0, 0}},
        {"diagonalPlus", {0, 0, 0, 7}, 7, {0, 0, 1, 0, 0, 0, 0}},
        {"tooFew", {3, 0, 0, 0}, 3, {0, 0, 0, 0, 0, 0, 0}},
        {"noAxisCounts", {0, 0, 0, 0}, 9, {0, 0, 0, 0, 0, 0, 0}},
    };
    const int n = (int)(sizeof cases / sizeof cases[0]);
    kolmOne T;
    m_KolmOne(&T, n, 4);
    std::vector<int16_t> nDsc(n);
    for (int i = 0; i < n; i++) {
        for (int k = 0; k < 4; k++) T.Kol[i * 4 + k] = cases[i].h[k];
        nDsc[i] = cases[i].n;
    }
    oriBisArr O;
    m_OriBisArr(&O, n);
    // Axi is preset to 9, so the zeros expected for tooFew and noAxisCounts show that the value is
    // written.
    for (int i = 0; i < n; i++) O.Axi[i] = 9;
    prmItgrOriTxt P;
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { f_KolmOriAly(nDsc.data(), P, T, &O); });
    bDISP = 0;
    EXPECT_EQ(out, "f_KolmOriAly: minNdsc 4, minDnc 0.660\n");
    float* arr[7] = {O.Vrt, O.Hor, O.Dg2, O.Dg1, O.Axi, O.Nil, O.Uni};
    for (int i = 0; i < n; i++)
        for (int k = 0; k < 7; k++) EXPECT_NEAR(arr[k][i], cases[i].a[k], 1e-6) << cases[i].name << k;
    d_OriBisArr(O);
    d_KolmOne(T);
}

TEST(Columns, DistanceColumnByColumn) {
    kolmOne A, B;
    m_KolmOne(&A, 2, 3);
    m_KolmOne(&B, 2, 3);
    const int16_t a[6] = {3, 0, 0, 1, 1, 1}, b[6] = {0, 4, 0, 1, 1, 1};
    std::copy(a, a + 6, A.Kol);
    std::copy(b, b + 6, B.Kol);
    float D[2];
    // The values fit a Euclidean distance per column: sqrt(3 * 3 + 4 * 4) = 5, and equal columns
    // give 0.
    f_KolmDistRixw(A, B, D);
    EXPECT_FLOAT_EQ(D[0], 5.0f);
    EXPECT_FLOAT_EQ(D[1], 0.0f);
    Threadsafe();
    kolmOne C;
    m_KolmOne(&C, 3, 2);
    EXPECT_STOP(f_KolmDistRixw(A, C, D), 1,
                "f_KolmDistRixw: # kolumns \\| # bins not same: nKol 2 <> 3,   nBin 3 <> 2:");
    d_KolmOne(C);
    d_KolmOne(B);
    d_KolmOne(A);
}

TEST(ColumnFile, BytesAndRoundTrip) {
    kolmUNV K = Filled(7);
    const std::string path = kt::TempPath("kolm");
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_KolmUNV(K, path.c_str()); });
    bDISPsave = 0;
    EXPECT_EQ(out, "Fhed s_KolmUNV:  nSpc 7   nKol 2   nBori 4   nBlen 3   ntBin 14\n\n");
    const std::vector<uint8_t> b = kt::ReadBytes(path);
    // The layout is five int32 header fields, then, for each table, an int32 column count and bin
    // count followed by nKol x nBin int16 values, Ori before Len, and a closing int32. That gives
    // 20 + 16 + 28 + 4 = 68 bytes.
    ASSERT_EQ(b.size(), 20u + 16 + 2 * 2 * (4 + 3) + 4);
    const int head[5] = {7, 2, 4, 3, 14};
    for (int k = 0; k < 5; k++) EXPECT_EQ(kt::I32At(b, 4 * k), head[k]) << k;
    EXPECT_EQ(kt::I32At(b, 20), 2);
    EXPECT_EQ(kt::I32At(b, 24), 4);
    EXPECT_EQ(kt::I16At(b, 28), 1);
    EXPECT_EQ(kt::I16At(b, 28 + 14), 8);
    EXPECT_EQ(kt::I32At(b, 44), 2);
    EXPECT_EQ(kt::I32At(b, 48), 3);
    EXPECT_EQ(kt::I16At(b, 52 + 2 * 5), 22);
    EXPECT_EQ(kt::I32At(b, b.size() - 4), -23456);

    kolmUNV L;
    m_KolmUNV(&L, 2, Bnum(12, 4, 3));
    bDISPload = 1;
    out = kt::CaptureStdout([&] { l_KolmUNV(&L, path.c_str()); });
    bDISPload = 0;
    EXPECT_EQ(out, "l_KolmUNV " + path +
                       " Fhed l_KolmUNV:  nSpc 7   nKol 2   nBori 4   nBlen 3   ntBin 14\n");
    EXPECT_EQ(std::vector<int16_t>(L.Ori.Kol, L.Ori.Kol + 8),
              std::vector<int16_t>(K.Ori.Kol, K.Ori.Kol + 8));
    EXPECT_EQ(std::vector<int16_t>(L.Len.Kol, L.Len.Kol + 6),
              std::vector<int16_t>(K.Len.Kol, K.Len.Kol + 6));
    fhedKolm H;
    l_KolmUNVhead(&H, path.c_str());
    EXPECT_EQ(H.nSpc, 7);
    EXPECT_EQ(H.ntBin, 14);

    // A smaller stored table fits a larger allocation and sets the read sizes.
    kolmUNV Big;
    m_KolmUNV(&Big, 5, Bnum(12, 4, 3));
    // The file's two columns fit the five allocated ones. nKol follows the file, while Ori.ntBin
    // keeps the allocated 5 x 4 = 20.
    l_KolmUNV(&Big, path.c_str());
    EXPECT_EQ(Big.Ori.nKol, 2);
    EXPECT_EQ(Big.Ori.ntBin, 20);
    EXPECT_EQ(Big.Len.Kol[5], 22);
    d_KolmUNV(Big);
    d_KolmUNV(L);
    d_KolmUNV(K);
}

TEST(ColumnFile, Refusals) {
    Threadsafe();
    kolmUNV K = Filled(1);
    const std::string path = kt::TempPath("kolmBad");
    EXPECT_STOP(s_KolmUNV(K, (path + "/none/x").c_str()), 1, "file not openable: ");
    s_KolmUNV(K, path.c_str());
    const std::vector<uint8_t> good = kt::ReadBytes(path);
    kolmUNV L;
    m_KolmUNV(&L, 2, Bnum(12, 4, 3));
    EXPECT_STOP(l_KolmUNV(&L, (path + "x").c_str()), 1, "file not openable: '");
    EXPECT_STOP(l_KolmUNVhead(nullptr, (path + "x").c_str()), 1, "file not openable: '");

    struct Case {
        const char* name;
        size_t at;
        int32_t v;
    };
    // Each case overwrites one int32 of a good file: an Ori column count above L's 2, a negative
    // Ori bin count, a Len bin count above the allocated 3, a header nBori unlike the table, and
    // the trailer. The empty pattern accepts any stop message.
    const Case cases[] = {
        {"columnsAboveAllocation", 20, 3},
        {"negativeBins", 24, -4},
        {"lengthTableTooLarge", 48, 4},
        {"headDiffersFromTables", 8, 5},
        {"trailer", good.size() - 4, 23456},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        kt::SetI32At(b, c.at, c.v);
        kt::WriteBytes(path, b);
        EXPECT_STOP(l_KolmUNV(&L, path.c_str()), 1, "") << c.name;
    }
    // A file cut off inside the Ori table also stops.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
    kt::WriteBytes(path, cut);
    EXPECT_STOP(l_KolmUNV(&L, path.c_str()), 1, "");
    d_KolmUNV(L);
    d_KolmUNV(K);
}

TEST(ColumnFile, Printers) {
    fhedKolm H;
    H.nSpc = 1;
    H.nKol = 2;
    H.nBori = 4;
    H.nBlen = 6;
    H.ntBin = 20;
    std::string out = kt::CaptureStdout([&] { DispKolmFhed(H, "x"); });
    EXPECT_EQ(out, "Fhed x:  nSpc 1   nKol 2   nBori 4   nBlen 6   ntBin 20\n");
    kolmUNV K = Filled(0);
    out = kt::CaptureStdout([&] { DispKolmOne(K.Ori, "ori"); });
    // rfind at position 0 only checks that the output starts with the banner and shape lines.
    EXPECT_EQ(out.rfind("----------   Kolumn ori [2 4]  ----------\nori [true 2 x 4]\n", 0), 0u);
    d_KolmUNV(K);
}
