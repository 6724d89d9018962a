// Shape bins and histograms: the shared edge table, binning per level and
// over the pyramid, flat univariate and bivariate pairs, the spatial
// histogram, the shape histogram record and the refusals.
#include "D_SHAPE/Abst/Hist/ShpHistSpa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "FileBytes.h"
#include "RsgRows.h"
#include "testutil/TestUtil.h"

using namespace shptest;

namespace {

// One shape: every binned attribute takes `all`, except Ras "Rad" and Scors
// "Vrt"; position (v, h).
struct Shp {
    // The all value goes into every binned column, and then rad and vrt overwrite Ras Rad and
    // Scors Vrt. The v and h values are only the position and are never binned.
    float all, rad, vrt, v, h;
};

// Collects the binned racks in the order Scors, Sfine, Ras, Ato, which gives 11 + 18 + 16 + 7 = 52
// columns. GeoHol, RGB and the position are left out.
std::vector<float*> Binned(attShp& A) {
    std::vector<float*> c;
    for (int i = 0; i < SOR_N; ++i) c.push_back(A.Scors.F[i]);
    for (int i = 0; i < SFN_N; ++i) c.push_back(A.Sfine.F[i]);
    for (int i = 0; i < RAS_N; ++i) c.push_back(A.Ras.F[i]);
    for (int i = 0; i < ATO_N; ++i) c.push_back(A.Ato.F[i]);
    return c;
}

// The level is allocated for cap rows, so rows.size() must not exceed cap. Rad and Vrt are written
// after the all loop so that their own values win.
void MakeShpLevel(attShp* A, const std::vector<Shp>& rows, int cap = 32) {
    m_ShpAtt(A, cap);
    std::vector<float*> c = Binned(*A);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (float* col : c) col[i] = rows[i].all;
        A->Ras.F[RAS_Rad][i] = rows[i].rad;
        A->Scors.F[SOR_Vrt][i] = rows[i].vrt;
        A->Pos.V[i] = rows[i].v;
        A->Pos.H[i] = rows[i].h;
    }
    A->nShp = A->Pos.nPos = (int)rows.size();
}

// Rows of all racks of a bin record, Scors first.
std::vector<uint8_t*> BinRows(abnShp& B) {
    std::vector<uint8_t*> r;
    for (int i = 0; i < SOR_N; ++i) r.push_back(B.Scors.F[i]);
    for (int i = 0; i < SFN_N; ++i) r.push_back(B.Sfine.F[i]);
    for (int i = 0; i < RAS_N; ++i) r.push_back(B.Ras.F[i]);
    for (int i = 0; i < ATO_N; ++i) r.push_back(B.Ato.F[i]);
    return r;
}

// Uses the same order again; each returned row holds the six bin counts of one attribute.
std::vector<int*> HistRows(huniShp& H) {
    std::vector<int*> r;
    for (int i = 0; i < SOR_N; ++i) r.push_back(H.Scors.F[i]);
    for (int i = 0; i < SFN_N; ++i) r.push_back(H.Sfine.F[i]);
    for (int i = 0; i < RAS_N; ++i) r.push_back(H.Ras.F[i]);
    for (int i = 0; i < ATO_N; ++i) r.push_back(H.Ato.F[i]);
    return r;
}

int Sum(const int* h, int n) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += h[i];
    return s;
}

// A shape space of two levels (3 and 2 shapes) and its bins.
struct Space {
    spcSHP S;
    abnSHPPyr B;
    // Level 0 holds three shapes and level 1 holds two, so a flat histogram over both levels
    // counts 5 in every row. The bin pyramid must be allocated before SHPBINidf fills it.
    Space() {
        MakeShpLevel(&S.AShp[0], {{0.2f, 0.35f, 0.7f, 0.1f, 0.1f},
                                  {0.9f, 0.9f, 0.1f, 0.1f, 0.2f},
                                  {0.5f, 0.0f, 0.0f, 0.9f, 0.9f}});
        MakeShpLevel(&S.AShp[1], {{0.2f, 0.35f, 0.7f, 0.2f, 0.2f}, {0.6f, 0.6f, 0.6f, 0.6f, 0.1f}});
        S.nLev = 2;
        S.nAllLev = 2;
        m_SHPbinPyr(&B, DimPyr(2, 64, 96));
        SHPBINidf(S, DimPyr(2, 64, 96), &B);
    }
    ~Space() {
        d_SHPbinPyr(B);
        d_SHPspc(S);
    }
};

class ShpHist : public testing::Test {
  protected:
    Quiet quiet;
};

}  // namespace

TEST_F(ShpHist, EdgesAndCounts) {
    bedgShp E;
    i_ShpBinEdg(&E);
    // Seven edges bound six bins. The odd float spellings are the exact single-precision values
    // the table stores.
    const float want[7] = {-0.01f, 0.16f, 0.32999998f, 0.5f, 0.67f, 0.84000003f, 1.8f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(E.Edg[i], want[i]) << i;
    bnumShpUni U;
    i_ShpBinUniKt(&U);
    // Each attribute has six bins, so 52 attributes give the 312 univariate bins.
    EXPECT_EQ(U.nAtt, 52);
    EXPECT_EQ(U.nBin, 312);
    bnumShpBiv V;
    // With bDISP at 4, i_ShpBinBivKt prints its bin count line. Setting it back to 0 keeps the
    // later tests silent.
    bDISP = 4;
    std::string out = kt::CaptureStdout([&] { i_ShpBinBivKt(&V); });
    bDISP = 0;
    // The 252 bivariate bins are 36 (6 x 6) per pair, which makes seven pairs.
    EXPECT_EQ(V.nBin, 252);
    EXPECT_EQ(out, "nFbiv shp     : 252\n");
    abnShp A;
    // Default-constructed records mark "not set" with -1 until an allocator or filler sets them.
    EXPECT_EQ(A.n, -1);
    // The rack's pointer list already points at its own columns at construction.
    EXPECT_EQ(A.Sfine.L[3], &A.Sfine.F[3]);
    EXPECT_EQ(std::string(A.Sfine.lab[17], 6), "Fnf   ");
    huniShp H;
    EXPECT_EQ(H.nBin, -1);
    EXPECT_EQ(std::string(H.Sfine.lab[0], 6), "Vrt   ");
    hfltSHP F;
    EXPECT_EQ(F.nDsc, -1);
}

TEST_F(ShpHist, BinsOfSinglePrecisionValues) {
    struct Case {
        float v;
        int bin;
    };
    // A value equal to an edge falls into the bin that starts there: -0.01 goes to 0 and 0.16 to
    // 1. The value 0.33f lies just above the edge 0.32999998f, so it goes to bin 2. The value
    // 0.84f lies just below 0.84000003f, so it stays in bin 4. Anything from 0.84 up to 1.79 lands
    // in bin 5.
    const Case cases[] = {{-0.01f, 0}, {0.0f, 0}, {0.16f, 1}, {0.33f, 2}, {0.5f, 3},
                          {0.84f, 4},  {0.85f, 5}, {1.0f, 5},  {1.5f, 5},  {1.79f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        attShp A;
        MakeShpLevel(&A, {{c.v, c.v, c.v, 0.5f, 0.5f}});
        bedgShp E;
        i_ShpBinEdg(&E);
        abnShp B;
        m_ShpAbn(&B, 4);
        bin_ShpUni(A, E, &B);
        EXPECT_EQ(B.n, 1);
        for (uint8_t* r : BinRows(B)) EXPECT_EQ(r[0], c.bin);
        d_ShpAbn(B);
        d_ShpAtt(A);
    }
    // The value -0.02 lies below the first edge, and 1.8 equals the last edge, which is excluded.
    // Both, like NaN, stop with a message that names the Ato Gri column.
    for (float v : {-0.02f, 1.8f, kNaN}) {
        SCOPED_TRACE(v);
        attShp A;
        MakeShpLevel(&A, {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}});
        A.Ato.F[ATO_Gri][0] = v;
        bedgShp E;
        i_ShpBinEdg(&E);
        abnShp B;
        m_ShpAbn(&B, 4);
        EXPECT_STOP(bin_ShpUni(A, E, &B), 1, "f_HistBixF \\(f_HistBixFtoUL. Ato, Gri   \\)");
        d_ShpAbn(B);
        d_ShpAtt(A);
    }
}

TEST_F(ShpHist, FlatHistogramsOverTwoLevels) {
    Space X;
    EXPECT_EQ(X.B.U[0].n, 3);
    EXPECT_EQ(X.B.U[1].n, 2);
    hvllSHP H;
    m_SHPhvll(&H, 312 * 4);
    SHPHSBFLT(X.B, &H);
    // Three shapes plus two shapes: every univariate row and every bivariate pair sums to 5.
    for (int* r : HistRows(H.Huni)) ASSERT_EQ(Sum(r, 6), 5);
    for (int p = 0; p < SHPHBIVcomb; ++p) EXPECT_EQ(Sum(H.Hbiv.Hist + 36 * p, 36), 5) << p;
    // Rad 0.35 (bin 2) with Vrt 0.7 (bin 4), once on each level: bin 16 of pair 0.
    EXPECT_EQ(H.Hbiv.Hist[16], 2);
    // Pair 5 is Rad against Ras "Elo": the third shape, Rad bin 0 and Elo 0.5 (bin 3).
    EXPECT_EQ(H.Hbiv.Hist[5 * 36 + 3], 1);
    // Rad 0.35 falls in bin 2 on both levels.
    EXPECT_EQ(H.Huni.Ras.F[RAS_Rad][2], 2);
    EXPECT_EQ(H.Huni.Scors.F[SOR_Vrt][4], 2);
    // Only the shape with value 0.9 reaches bin 5. The other values, 0.2, 0.5 and 0.6, fall in
    // bins 1 and 3.
    EXPECT_EQ(H.Huni.Ato.F[ATO_Rbns][5], 1);
    d_SHPhvll(H);
}

TEST_F(ShpHist, SelectionAddsTheListedShapes) {
    Space X;
    hfltSHP F;
    m_ShpHuni(&F.Huni);
    EXPECT_EQ(F.Huni.nBin, 6);
    // The histogram is prepared before the first add.
    i_ShpHuniAtt(&F.Huni);
    // Level 0 adds its shapes 2 and 0, and level 1 adds only its shape 0 through sel + 1. That
    // makes three shapes per row.
    const int sel[2] = {2, 0};
    hsb_ShpUniSel(X.B.U[0], sel, 2, &F.Huni);
    hsb_ShpUniSel(X.B.U[1], sel + 1, 1, &F.Huni);
    for (int* r : HistRows(F.Huni)) ASSERT_EQ(Sum(r, 6), 3);
    EXPECT_EQ(F.Huni.Sfine.F[SFN_Fnf][1], 2);  // 0.2 twice
    EXPECT_EQ(F.Huni.Sfine.F[SFN_Fnf][3], 1);  // 0.5 once
    d_ShpHuni(F.Huni);
}

TEST_F(ShpHist, DriverBinsTheLevelsOfTheDimensions) {
    spcSHP S;
    // Four levels are allocated, but the driver is given only three dimensions.
    m_SHPspc(&S, DimPyr(4, 64, 96));
    for (int l = 0; l < 4; ++l) {
        // The old level is freed because MakeShpLevel allocates it anew.
        d_ShpAtt(S.AShp[l]);
        MakeShpLevel(&S.AShp[l], {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}});
    }
    abnSHPPyr B;
    m_SHPbinPyr(&B, DimPyr(4, 64, 96));
    SHPBINidf(S, DimPyr(3, 64, 96), &B);
    // nLev keeps the four allocated levels. Only levels 0 to 2 are binned, so level 3 keeps n =
    // -1.
    EXPECT_EQ(B.nLev, 4);
    EXPECT_EQ(B.U[2].n, 1);
    EXPECT_EQ(B.U[3].n, -1);
    d_SHPbinPyr(B);
    d_SHPspc(S);
}

TEST_F(ShpHist, CapacityOfTheBinLevels) {
    // A 16 x 16 level has 16 pixels per 16: its bin record takes the 24 rows
    // the shape level may hold.
    abnSHPPyr B;
    m_SHPbinPyr(&B, DimPyr(1, 16, 16));
    // At 64 x 96 the capacity is pixels / 16 = 384.
    EXPECT_EQ(B.U[0].nAll, 24);
    std::vector<Shp> rows(24, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    attShp A;
    MakeShpLevel(&A, rows);
    bedgShp E;
    i_ShpBinEdg(&E);
    bin_ShpUni(A, E, &B.U[0]);
    EXPECT_EQ(B.U[0].n, 24);
    // A was allocated for 32 rows, so reading 25 rows stays inside it. Only the bin capacity of 24
    // is exceeded.
    A.nShp = 25;
    EXPECT_STOP(bin_ShpUni(A, E, &B.U[0]), 1, "bin_ShpUni\\] exceeds alloc 25 > 24");
    d_ShpAtt(A);
    d_SHPbinPyr(B);
    m_SHPbinPyr(&B, DimPyr(1, 64, 96));
    EXPECT_EQ(B.U[0].nAll, 64 * 96 / 16);
    d_SHPbinPyr(B);
}

TEST_F(ShpHist, SpatialHistogramOverATwoByTwoGrid) {
    Space X;
    dimGrid D;
    i_GridDim(&D, 2, 2);
    ixsGrid G;
    // The grid is 2 x 2 with room for 8 shapes per cell.
    m_Grid(&G, D, 8);
    hvllSHP H;
    m_SHPhvll(&H, 1248);
    // Every count is preset to 3. Cell 1 still sums to 0 afterwards, which shows that SHPHSBSPA
    // overwrites the spatial histogram rather than adding to it.
    for (int i = 0; i < 1248; ++i) H.Hspa.Hist[i] = 3;
    bDISP = 1;
    std::string out = kt::CaptureStdout([&] { SHPHSBSPA(X.S.AShp, X.B, 312, &G, &H); });
    bDISP = 0;
    // Four cells of 312 bins each give 1248.
    EXPECT_EQ(out, "SHPHSBSPA [312 * 4 -> 1248]\n");
    const int* h = H.Hspa.Hist;
    // Cell 0 (upper left) holds shapes 0 and 1 of level 0 and shape 0 of level 1.
    EXPECT_EQ(Sum(h, 312), 3 * 52);
    EXPECT_EQ(Sum(h + 312, 312), 0);              // cell 1: upper right
    EXPECT_EQ(Sum(h + 2 * 312, 312), 52);         // cell 2: shape 1 of level 1 (0.6, 0.1)
    EXPECT_EQ(Sum(h + 3 * 312, 312), 52);         // cell 3: shape 2 of level 0
    EXPECT_EQ(h[4], 2);                           // Scors Vrt bin 4 in cell 0, two levels
    // Ras follows Scors and Sfine: (11 + 18) * 6 = 174, plus bin 2.
    EXPECT_EQ(h[(SOR_N + SFN_N) * 6 + 2], 2);     // Ras Rad bin 2 in cell 0

    // Lengths one below and one above 1248, and a single cell's 312, are all refused. The message
    // names the 1248 the grid needs.
    for (int len : {1247, 1249, 312}) {
        SCOPED_TRACE(len);
        hvllSHP W;
        m_SHPhvll(&W, len);
        EXPECT_STOP(SHPHSBSPA(X.S.AShp, X.B, 312, &G, &W), 1,
                    ("ixTyp 1248 != ntBinSpat " + std::to_string(len)).c_str());
        d_SHPhvll(W);
    }
    ixsGrid Tiny;
    m_Grid(&Tiny, D, 2);
    // Level 0 puts three shapes into cell 0, which exceeds the two per cell. This is caught by an
    // assertion that aborts, not by a stop.
    EXPECT_ABORT(SHPHSBSPA(X.S.AShp, X.B, 312, &Tiny, &H), "Assertion `A.nShp<=zG->nAllPerCell' failed");
    d_Grid(Tiny);
    d_SHPhvll(H);
    d_Grid(G);
    hvllSHP Z;
    // A histogram with zero bins is refused at allocation.
    EXPECT_STOP(m_SHPhvll(&Z, 0), 1, "m_SHPhvll: nBinS1=0  i0_Grid/i_DescHist\\?");
}

TEST_F(ShpHist, EmptyLevelLeavesTheHistogramsUnchanged) {
    attShp A;
    MakeShpLevel(&A, {});
    bedgShp E;
    i_ShpBinEdg(&E);
    abnShp B;
    m_ShpAbn(&B, 4);
    bin_ShpUni(A, E, &B);
    EXPECT_EQ(B.n, 0);
    hvllSHP H;
    m_SHPhvll(&H, 312 * 4);
    i_ShpHuniAtt(&H.Huni);
    // These preset counts (9 and 4) survive the adds of an empty level, so the add functions
    // accumulate into the histograms and never clear them.
    H.Huni.Ras.F[3][2] = 9;
    H.Hbiv.Hist[40] = 4;
    hsb_ShpUni(B, &H.Huni);
    hsb_ShpBiv(B, &H.Hbiv);
    int total = 0;
    for (int* r : HistRows(H.Huni)) total += Sum(r, 6);
    EXPECT_EQ(total, 9);
    EXPECT_EQ(Sum(H.Hbiv.Hist, 252), 4);
    d_SHPhvll(H);
    d_ShpAbn(B);
    d_ShpAtt(A);
}

TEST_F(ShpHist, HistogramRecord) {
    huniShp H;
    m_ShpHuni(&H);
    std::vector<int*> rows = HistRows(H);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < 6; ++i) rows[r][i] = 10 * (int)r + i;
    std::string p = kt::TempPath("shp.hst");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_ShpHuni(H, f);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Each rack has a 5-byte head, a row-count byte and an int32 row length, followed by rows of
    // six int32 (24 bytes): 4 * 5 + 52 * 24 = 1268.
    ASSERT_EQ(b.size(), 1268u);
    EXPECT_EQ(b[0], 11);
    EXPECT_EQ(I32At(b, 1), 6);
    // Row 0 takes six ints, so int 7 is row 1, bin 1, which holds 11.
    EXPECT_EQ(I32At(b, 5 + 4 * 7), 11);             // Scors row 1, count 1
    const size_t fine = 5 + 11 * 24;
    EXPECT_EQ(b[fine], 18);
    // Sfine row 0 is row 11 overall, which holds 110.
    EXPECT_EQ(I32At(b, fine + 5), 110);             // Sfine row 0
    // Skips the Sfine and Ras racks, each with its head.
    const size_t ato = fine + 5 + 18 * 24 + 5 + 16 * 24;
    EXPECT_EQ(b[ato], 7);
    // The last int is row 51, bin 5, which holds 515.
    EXPECT_EQ(I32At(b, 1268 - 4), 10 * 51 + 5);

    huniShp R;
    m_ShpHuni(&R);
    f = OpenBytes(b, "shp_in.hst");
    r_ShpHuni(f, &R, 0);
    // No bytes are left over, so the reader consumes the whole record.
    EXPECT_EQ(u_RestBytes(f), 0);
    fclose(f);
    std::vector<int*> back = HistRows(R);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int i = 0; i < 6; ++i) ASSERT_EQ(back[r][i], rows[r][i]) << r << "," << i;

    struct Case {
        const char* name;
        size_t at;
        int v;  // byte for a row count, int32 for a row length
        bool byte;
        const char* msg;
    };
    // Too few rows, or a row length below 6, fail the field check. Too many rows, or a length
    // above 6, fail inside the rack reader. Only the first rack's row length is patched.
    const Case cases[] = {
        {"Scors with 10 rows", 0, 10, true, "zH->Scors.nFld==nFields"},
        {"Scors with 12 rows", 0, 12, true, "r_RackInt rows"},
        {"Sfine with 17 rows", fine, 17, true, "zH->Sfine.nFld==nFields"},
        {"Ato with 6 rows", ato, 6, true, "zH->Ato.nFld==nFields"},
        {"rows of 5", 1, 5, false, "r_ShpHuni: bins not matching"},
        {"rows of 7", 1, 7, false, "r_RackInt cols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> x = b;
        if (c.byte)
            x[c.at] = (uint8_t)c.v;
        else
            PutI32At(&x, c.at, c.v);
        FILE* g = OpenBytes(x, "shp_bad.hst");
        EXPECT_STOP(r_ShpHuni(g, &R, 0), 1, c.msg);
        fclose(g);
    }
    d_ShpHuni(R);
    d_ShpHuni(H);
}
