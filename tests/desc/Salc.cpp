// Saliency: joining blob and shape boxes, the global-to-local reduction, the
// attribute operations, the box ensemble on file and the saliency dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Salncy/SalcAnf.h"
#include "testutil/TestUtil.h"

namespace {

struct Box {
    int t, b, l, r;
};

// One ensemble entry: its box, its coverage, a second attribute and a type byte. In these tests,
// entries of type 10 are shapes whose second attribute is their contrast.
struct Item {
    Box box;
    float cvg;
    float att2;
    uint8_t typ;
};

// An ensemble of capacity cap holding the items in the given order.
struct Ens {
    salcBbxEns E;
    // Copies the items into slots 0 to n-1 and gives each slot the border byte i+1. The items must
    // fit within cap.
    explicit Ens(const std::vector<Item>& items, int cap = 16) {
        m_SalcBbxEns(&E, cap);
        for (size_t i = 0; i < items.size(); i++) {
            E.Box.Top[i] = items[i].box.t;
            E.Box.Bot[i] = items[i].box.b;
            E.Box.Lef[i] = items[i].box.l;
            E.Box.Rit[i] = items[i].box.r;
            E.Cvg[i] = items[i].cvg;
            E.Att2[i] = items[i].att2;
            E.Typ[i] = items[i].typ;
            E.Bord[i] = (uint8_t)(i + 1);
        }
        E.Box.nBox = (int)items.size();
    }
    ~Ens() { d_SalcBbxEns(E); }
    // Copies the local index list, which holds nEnt ensemble indices, into a vector.
    std::vector<int> Loc() const { return std::vector<int>(E.Loc.Ix, E.Loc.Ix + E.Loc.nEnt); }
};

const int kImg100[2] = {100, 100};

// Image 100 x 100: the minimum coverage is 225 / 10000 = 0.0225; with pct 4
// the minimum shape contrast is 0.2. Listed out of coverage order on purpose.
const Item kE{{80, 90, 80, 90}, 0.1f, 100, 1};     // far from all, kept
const Item kC{{3, 10, 0, 11}, 0.3f, 100, 1};       // touches A in row 3: area 0, kept
const Item kA{{0, 3, 0, 11}, 0.5f, 100, 1};        // largest, kept
const Item kF{{40, 45, 80, 90}, 0.02f, 100, 8};    // below 0.0225: ends the reduction
const Item kD{{50, 60, 50, 60}, 0.2f, 0.1f, 10};   // shape of contrast 0.1
const Item kB{{0, 4, 0, 16}, 0.4f, 100, 8};        // IoU with A 33/100 = 0.33f > 0.33
const Item kG{{20, 30, 20, 30}, 0.01f, 100, 1};    // after F: never looked at
// The expected lists are consistent with a visit by decreasing coverage: A 0.5, B 0.4, C 0.3, D
// 0.2, E 0.1, then F 0.02 stops the visit. Kept indices appear in visit order.
const std::vector<Item> kSix = {kE, kC, kA, kF, kD, kB, kG};
constexpr int iE = 0, iC = 1, iA = 2, iD = 4;

TEST(SalcEnsGlbToLoc, KeepsStrongestAndDropsOverlapsAboveOneThird) {
    struct Case {
        const char* name;
        uint8_t pct;
        std::vector<int> loc;
    };
    // The shape contrast threshold is 0.05 × pct. pct 4 gives 0.2, which drops D with contrast
    // 0.1. pct 2 gives 0.1, and D passes because only values below the threshold are dropped. pct
    // 0 passes every shape.
    const Case cases[] = {
        {"low-contrast shape skipped", 4, {iA, iC, iE}},
        {"pct 0 lets every shape pass", 0, {iA, iC, iD, iE}},
        {"contrast 0.1 is not below 0.05 x 2", 2, {iA, iC, iD, iE}},
    };
    for (const Case& c : cases) {
        Ens X(kSix);
        f_SalcEnsGlbToLoc(&X.E, kImg100, c.pct);
        EXPECT_EQ(X.Loc(), c.loc) << c.name;
        // The reduction writes only the local index list; box count, order and coordinates are
        // unchanged.
        EXPECT_EQ(X.E.Box.nBox, 7) << c.name;  // the boxes themselves stay in place
        EXPECT_EQ(X.E.Box.Top[iA], 0) << c.name;
    }
}

TEST(SalcEnsGlbToLoc, IoUComparedAfterSinglePrecision) {
    // 33 / 100 in float is just above 0.33: dropped. 32 / 100 keeps it.
    Ens drop({kA, kB});
    f_SalcEnsGlbToLoc(&drop.E, kImg100, 4);
    // Only A, at index 0, remains.
    EXPECT_EQ(drop.Loc(), std::vector<int>({0}));
    // (0,4,0,15): area 80, overlap 3 x 11 = 33, IoU 33 / 95 = 0.347: dropped.
    // (0,4,0,21): area 110, IoU 33 / 125 = 0.264: kept.
    Ens keep({kA, {{0, 4, 0, 21}, 0.4f, 100, 1}});
    f_SalcEnsGlbToLoc(&keep.E, kImg100, 4);
    // The wider box has coverage 0.4 below A's 0.5, so it is visited second, and its index 1
    // follows 0.
    EXPECT_EQ(keep.Loc(), std::vector<int>({0, 1}));
}

TEST(SalcEnsGlbToLoc, FirstBoxKeptUnconditionally) {
    // A single low-contrast shape below the minimum coverage is still kept.
    Ens X({{{5, 6, 5, 6}, 0.001f, 0.0f, 10}});
    f_SalcEnsGlbToLoc(&X.E, kImg100, 4);
    // The first visited box enters the local list before any coverage or contrast test applies.
    EXPECT_EQ(X.Loc(), std::vector<int>({0}));
}

TEST(SalcEnsGlbToLoc, EmptyEnsembleEmptiesBothIndexLists) {
    Ens X({});
    // Both counts are preset to 5, so the zeros below prove that each step resets its list when
    // the ensemble is empty.
    X.E.Loc.nEnt = 5;
    X.E.Glb.nEnt = 5;
    f_SalcEnsGlbToLoc(&X.E, kImg100, 4);
    f_SalcEnsLocToGlb(&X.E, kImg100, 4);
    EXPECT_EQ(X.E.Loc.nEnt, 0);
    EXPECT_EQ(X.E.Glb.nEnt, 0);
    // With boxes, the local-to-global step leaves the global list alone.
    Ens Y({kA});
    Y.E.Glb.nEnt = 5;
    f_SalcEnsLocToGlb(&Y.E, kImg100, 4);
    EXPECT_EQ(Y.E.Glb.nEnt, 5);
}

TEST(SalcEnsGlbToLocDeath, CoverageAboveOneAborts) {
    // A coverage of exactly 1.0 is accepted. In the bad ensemble, the 1.001 entry comes second,
    // behind A, yet it still aborts, so every entry's coverage is checked and not only the first.
    Ens ok({{{0, 3, 0, 3}, 1.0f, 100, 1}});
    f_SalcEnsGlbToLoc(&ok.E, kImg100, 4);
    EXPECT_EQ(ok.Loc(), std::vector<int>({0}));
    Ens bad({kA, {{0, 3, 0, 3}, 1.001f, 100, 1}});
    EXPECT_ABORT(f_SalcEnsGlbToLoc(&bad.E, kImg100, 4), "f_SalcEnsGlbToLoc: max coverage not <= 1");
}

// ---------------------------------------------------------------- joining

struct Blobs {
    blobOUT O;
    // Blob i gets box (i, i+10, i+20, i+30), shared box value 0.01·(i+1) and border 40+i, in a
    // capacity of 8. Both ntBox and nBox hold the count.
    Blobs(const std::vector<float>& typ, const std::vector<float>& ken) {
        m_BlobOUT(&O, 8);
        for (size_t i = 0; i < typ.size(); i++) {
            O.Box.Top[i] = (int)i;
            O.Box.Bot[i] = (int)i + 10;
            O.Box.Lef[i] = (int)i + 20;
            O.Box.Rit[i] = (int)i + 30;
            O.Asp.Typ[i] = typ[i];
            O.Asp.Ken[i] = ken[i];
            O.Asp.ShrBox[i] = 0.01f * (float)(i + 1);
            O.Asp.Bord[i] = (uint8_t)(40 + i);
        }
        O.ntBox = O.Box.nBox = (int)typ.size();
    }
    ~Blobs() { d_BlobOUT(O); }
};

struct Shapes {
    shpOUT S;
    // Shape k gets box (100+k, 110+k, 120+k, 130+k), relative area 0.2+0.1k, contrast 0.6+0.1k and
    // border 7+k.
    explicit Shapes(int n) {
        m_ShpOUT(&S, 8);
        for (int k = 0; k < n; k++) {
            S.B.Top[k] = 100 + k;
            S.B.Bot[k] = 110 + k;
            S.B.Lef[k] = 120 + k;
            S.B.Rit[k] = 130 + k;
            S.Asp.AreBon[k] = 999;
            S.Asp.AreRel[k] = 0.2f + 0.1f * (float)k;
            S.Asp.Ctr[k] = 0.6f + 0.1f * (float)k;
            S.Asp.Bord[k] = (uint8_t)(7 + k);
        }
        S.n = S.B.nBox = n;
    }
    ~Shapes() { d_ShpOUT(S); }
};

TEST(SalcCatBbxToEns, BlobsAtThreeTenthsOfTheLargestThenShapes) {
    // Largest mean saliency 5: threshold 1.5. Blob 1 (1.5) enters, blob 2
    // (1.49) and blob 3 (type 3) do not; blob 4 is type 8 (stored as 8.0).
    Blobs B({1, 1, 1, 3, 8}, {5, 1.5f, 1.49f, 5, 2});
    Shapes S(2);
    Ens X({}, 10);
    f_SalcCatBbxToEns(B.O, S.S, &X.E);
    ASSERT_EQ(X.E.Box.nBox, 5);
    // Entries 0 to 2 are blobs 0, 1 and 4, followed by shapes 0 and 1 as type 10. Blobs take their
    // shared box value as coverage and 100 as the second attribute. Shapes take relative area as
    // coverage and contrast as the second attribute. The right edge is top + 30 for both kinds.
    const int blob[3] = {0, 1, 4};
    const uint8_t typ[5] = {1, 1, 8, 10, 10};
    const float cvg[5] = {0.01f, 0.02f, 0.05f, 0.2f, 0.3f};
    const float att[5] = {100, 100, 100, 0.6f, 0.7f};
    const uint8_t brd[5] = {40, 41, 44, 7, 8};
    const int top[5] = {blob[0], blob[1], blob[2], 100, 101};
    for (int j = 0; j < 5; j++) {
        EXPECT_EQ(X.E.Typ[j], typ[j]) << j;
        EXPECT_FLOAT_EQ(X.E.Cvg[j], cvg[j]) << j;
        EXPECT_FLOAT_EQ(X.E.Att2[j], att[j]) << j;
        EXPECT_EQ(X.E.Bord[j], brd[j]) << j;
        EXPECT_EQ(X.E.Box.Top[j], top[j]) << j;
        EXPECT_EQ(X.E.Box.Rit[j], top[j] + 30) << j;
    }
}

TEST(SalcCatBbxToEnsDeath, CapacityCheckedBeforeEveryEntry) {
    // Two blobs and two shapes into room for 3: the fourth entry is refused.
    Blobs B({1, 8}, {1, 1});
    Shapes S(2);
    Ens X({}, 3);
    EXPECT_ABORT(f_SalcCatBbxToEns(B.O, S.S, &X.E), "c<zE->nAll");
    // More entering blobs than room stop before the first write past it.
    Blobs M({1, 1, 1, 1}, {1, 1, 1, 1});
    Shapes none(0);
    EXPECT_ABORT(f_SalcCatBbxToEns(M.O, none.S, &X.E), "c<zE->nAll");
}

// ---------------------------------------------------------------- attributes

TEST(SalcAttLen, MeanMaximumAndIndexOverQualifyingEntries) {
    struct Case {
        const char* name;
        std::vector<float> v, w;
        float men, max;
        int ix;
    };
    // Only entries with weight at least 0.25 qualify, and the mean is over products v·w. In
    // "mixed" the products are 0.25, 0.25, 1.5 and -4. The last three qualify: their sum is -2.25,
    // and the mean is -0.75. The maximum, 1.5, is at index 2. The maximum starts at 0 with index
    // -1, so only a positive product sets them.
    const Case cases[] = {
        {"mixed", {2, 1, 3, -4}, {0.125f, 0.25f, 0.5f, 1}, -0.75f, 1.5f, 2},
        {"no positive product", {-1, 0, -3}, {0.5f, 0.5f, 1}, -3.5f / 3, 0, -1},
        {"none qualifying", {2, 1}, {0.1f, 0.2f}, 0, 0, -1},
        {"no entries", {}, {}, 0, 0, -1},
        {"equal products: the first wins", {2, 1}, {0.5f, 1}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Every field starts at 9, so each case shows that all three fields are written, even with
        // no entries.
        attDomF D{9, 9, 9};
        std::vector<float> v = c.v, w = c.w;
        f_SalcAttLen(v.data(), w.data(), (int)v.size(), 0.25f, &D);
        EXPECT_FLOAT_EQ(D.men, c.men) << c.name;
        EXPECT_FLOAT_EQ(D.max, c.max) << c.name;
        EXPECT_EQ(D.ixMx, c.ix) << c.name;
    }
}

TEST(SalcAttComb, StatisticsOfTheElementwiseProduct) {
    float a[3] = {1, 2, 3}, b[3] = {2, -1, 0.5f};
    attVbyF V;
    f_SalcAttComb(a, b, 3, &V);
    // The products are 2, -2 and 1.5, giving mean 0.5, minimum -2 and maximum 2.
    EXPECT_FLOAT_EQ(V.men, 0.5f);
    EXPECT_FLOAT_EQ(V.min, -2);
    EXPECT_FLOAT_EQ(V.max, 2);
    EXPECT_FLOAT_EQ(b[1], -1);  // inputs untouched
    f_SalcAttComb(a, b, 0, &V);
    EXPECT_EQ(V.men, 0);
}

// ---------------------------------------------------------------- box ensemble file

// Three boxes, local indices 2 and 0.
struct Three : Ens {
    // Capacity 4, three boxes and a local list of {2, 0} in that order, so the file keeps a
    // non-sorted index list.
    Three() : Ens({kA, kC, {{7, 8, 9, 10}, 0.25f, 0.75f, 10}}, 4) {
        E.Loc.Ix[0] = 2;
        E.Loc.Ix[1] = 0;
        E.Loc.nEnt = 2;
    }
};

std::vector<uint8_t> WriteEns(const salcBbxEns& E, const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    w_BbxEns(f, E);
    fclose(f);
    return kt::ReadBytes(path);
}

void ReadEns(const std::string& path, salcBbxEns* E) {
    FILE* f = fopen(path.c_str(), "rb");
    r_BbxEns(f, E);
    fclose(f);
}

// The 99 bytes lay out as follows. First comes the box count, then the 3 tops, 3 bottoms, 3 lefts
// and 3 rights as 32-bit ints, up to offset 52. Next are the count again, 3 coverages, 3 second
// attributes and 3 type bytes, up to 83. Last come the local count, 2 indices and a 32-bit
// trailer. The border bytes have no place in this layout, so they are not compared.
TEST(BbxEnsFile, LayoutAndRoundTrip) {
    Three X;
    std::string p = kt::TempPath("ens.bin");
    std::vector<uint8_t> b = WriteEns(X.E, p);
    ASSERT_EQ(b.size(), 99u);
    EXPECT_EQ(kt::I32At(b, 0), 3);            // box list count
    EXPECT_EQ(kt::I32At(b, 8), 3);            // second box's top
    EXPECT_EQ(kt::I32At(b, 48), 10);          // third box's right
    EXPECT_EQ(kt::I32At(b, 52), 3);           // the count again
    EXPECT_FLOAT_EQ(kt::F32At(b, 56), 0.5f);  // first coverage
    EXPECT_FLOAT_EQ(kt::F32At(b, 76), 0.75f); // third second attribute
    EXPECT_EQ(b[82], 10);                     // third type
    EXPECT_EQ(kt::I32At(b, 83), 2);           // local count
    EXPECT_EQ(kt::I32At(b, 87), 2);
    EXPECT_EQ(kt::I32At(b, 95), 777);

    Ens Y({}, 4);
    ReadEns(p, &Y.E);
    ASSERT_EQ(Y.E.Box.nBox, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Y.E.Box.Top[i], X.E.Box.Top[i]);
        EXPECT_EQ(Y.E.Box.Bot[i], X.E.Box.Bot[i]);
        EXPECT_EQ(Y.E.Box.Lef[i], X.E.Box.Lef[i]);
        EXPECT_EQ(Y.E.Box.Rit[i], X.E.Box.Rit[i]);
        EXPECT_EQ(Y.E.Cvg[i], X.E.Cvg[i]);
        EXPECT_EQ(Y.E.Att2[i], X.E.Att2[i]);
        EXPECT_EQ(Y.E.Typ[i], X.E.Typ[i]);
    }
    EXPECT_EQ(Y.Loc(), std::vector<int>({2, 0}));
}

TEST(BbxEnsFileDeath, DamagedCopiesStop) {
    Three X;
    std::string p = kt::TempPath("ens_ok.bin");
    const std::vector<uint8_t> good = WriteEns(X.E, p);
    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        size_t cut;
        const char* msg;
    };
    // Entries with cut 0 only patch a value. Entries with a cut rewrite the box count as 3
    // unchanged, so only the truncation matters. Cut 81 ends inside the three type bytes at 80 to
    // 82, and cut 96 leaves one byte of the trailer.
    const Case cases[] = {
        {"trailer", 95, 778, 0, "r_BbxEns: idf incorrect"},
        {"repeated count", 52, 2, 0, "r_BbxEns: repeated count 2 differs from the box count 3"},
        {"box count above capacity", 0, 5, 0, "rb_BboxL"},
        {"local count above capacity", 83, 5, 0, "r_IxsArr"},
        {"cut in the types", 0, 3, 81, "r_BbxEns"},
        {"cut before the trailer", 0, 3, 96, "r_BbxEns"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        kt::SetI32At(b, c.at, c.v);
        if (c.cut) b.resize(c.cut);
        std::string q = kt::TempPath("ens_bad.bin");
        kt::WriteBytes(q, b);
        Ens Y({}, 4);
        EXPECT_STOP(ReadEns(q, &Y.E), 1, c.msg) << c.name;
    }
}

// ---------------------------------------------------------------- saliency record

TEST(SalcZUSGDeath, AllocationNeedsMoreThanFiveCells) {
    // Allocation with 5 cells aborts and 6 succeeds. Each of the three lists then has capacity 6.
    EXPECT_ABORT(
        {
            salcZUSG Z;
            m_SalcZUSG(&Z, 5);
        },
        "m_SalcZUSG: neRix not initialized");
    salcZUSG Z;
    m_SalcZUSG(&Z, 6);
    EXPECT_EQ(Z.bAll, 1);
    EXPECT_EQ(Z.Ens.nAll, 6);
    EXPECT_EQ(Z.BlobImg.nAll, 6);
    EXPECT_EQ(Z.Shp.nAll, 6);
    d_SalcZUSG(Z);
}

TEST(SalcZUSGDump, LayoutEndsWithTheMap) {
    dimYtgLay L;
    dimYtgRast R;
    const int szI[2] = {64, 48};
    // The layout for window 16 on a 64 × 48 image has nRix = 35 cells, and the map passed to the
    // dump needs one float per cell.
    i_DimYtgRast(&L, &R, 16, szI);  // layer 7 x 5
    ASSERT_EQ(L.nRix, 35);
    salcZUSG Z;
    m_SalcZUSG(&Z, L.nRix);
    Z.Sts.Vrt.max = 0.75f;
    for (pixRCs* P : {&Z.Dens.KntImg.Px, &Z.Dens.SalImg.Px, &Z.Dens.KntLay.Px, &Z.Dens.SalLay.Px})
        P->nPx = 0;
    std::vector<float> M(35);
    for (int i = 0; i < 35; i++) M[i] = 0.5f * (float)i;
    std::string p = kt::TempPath("salc.dump");
    si_SalcZUSG(Z, L, M.data(), p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Layer 25, statistics 7 x 5 x 4 + 4, four empty pixel lists, two empty
    // blob lists (4 each), 35 map values.
    const size_t stats = 25, dens = stats + 144;
    // 25 + 144 + 48 + 8 + 140 = 365 bytes. The map is last, so map value i is at end − 140 + 4i:
    // value 1 is 0.5, and value 34 is 17.
    ASSERT_EQ(b.size(), dens + 4 * 12 + 2 * 4 + 35 * 4);
    EXPECT_EQ(kt::I32At(b, 0), 7);
    EXPECT_EQ(kt::I32At(b, 8), 64);
    EXPECT_FLOAT_EQ(kt::F32At(b, stats + 3 * 20 + 8), 0.75f);
    EXPECT_EQ(kt::I32At(b, dens - 4), 46593);
    const size_t end = b.size();
    EXPECT_EQ(kt::I32At(b, end - 35 * 4 - 4), 0);  // image-layer blob count
    EXPECT_FLOAT_EQ(kt::F32At(b, end - 4), 17.0f);
    EXPECT_FLOAT_EQ(kt::F32At(b, end - 35 * 4 + 4), 0.5f);
    d_SalcZUSG(Z);
}

TEST(SalcZUSGDumpDeath, EmptyLayerAbortsBeforeTheTargetIsTouched) {
    std::string p = kt::TempPath("salc_keep.dump");
    kt::WriteBytes(p, {1, 2, 3});
    salcZUSG Z;
    m_SalcZUSG(&Z, 8);
    dimYtgLay L;  // nRix 0
    float M[1] = {0};
    // nRix 0 aborts before the target is opened, so the three prefilled bytes survive.
    EXPECT_ABORT(si_SalcZUSG(Z, L, M, p.c_str()), "si_SalcZUSG: nRix not larger zero");
    EXPECT_EQ(kt::ReadBytes(p), std::vector<uint8_t>({1, 2, 3}));
    d_SalcZUSG(Z);
}

}  // namespace

namespace {

TEST(SalcPrinters, JoiningAndReductionLines) {
    const int keep = bDISP;
    // bDISP is saved and restored. At 4 each call prints one summary line; at 2 the same call
    // prints nothing. The reduction line reads 3 of 7 kept, and 3/7 = 0.429.
    bDISP = 4;
    Blobs B({1, 1, 1, 3, 8}, {5, 1.5f, 1.49f, 5, 2});
    Shapes S(2);
    Ens X({}, 10);
    EXPECT_EQ(kt::CaptureStdout([&] { f_SalcCatBbxToEns(B.O, S.S, &X.E); }),
              "f_SalcCatBbxToEns: 5 blobs, 2 shapes -> ntBbxEns 5\n");
    Ens Y(kSix);
    EXPECT_EQ(kt::CaptureStdout([&] { f_SalcEnsGlbToLoc(&Y.E, kImg100, 4); }),
              "f_SalcEnsGlbToLoc: final 3/7 [0.429]\n");
    bDISP = 2;
    EXPECT_EQ(kt::CaptureStdout([&] { f_SalcEnsGlbToLoc(&Y.E, kImg100, 4); }), "");
    bDISP = keep;
}

}  // namespace
