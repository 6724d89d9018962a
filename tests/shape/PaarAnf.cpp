// Four-cornered figure records: attribute-set labels, the geometry work record,
// allocation of one level and of the level space, and their printers.
#include "D_SHAPE/Paar/PaarAnf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Sets the global bDISPmem for one scope; the member initializer reads the old value before the
// constructor body overwrites it, and the destructor puts that value back.
struct MemQuiet {
    int m = bDISPmem;
    explicit MemQuiet(int v) { bDISPmem = v; }
    ~MemQuiet() { bDISPmem = m; }
};

// With a proportion of 0.05 the allocator rounds the rows to 13 and 1, as
// LevelSpaceRowsRoundToNearest checks.
dimImgSpc TwoLevels() {
    dimImgSpc D;
    D.nLev = 2;
    D.nPix[0] = 16 * 16;  // 12.8 rows with 0.05
    D.nPix[1] = 4 * 4;    // 0.8 rows
    return D;
}

}  // namespace

TEST(TtrgSets, LabelsArePaddedToSixCharacters) {
    attTtrg A;
    struct Case {
        const char* name;
        const char* got;
        int k;
        const char* want;
    } cases[] = {
        {"Geom", A.Geom.lab[0], TTG_GEOM_N,
         "Les   Elo   Wide  High  Rhom  Pllo  Tria  Irrg  PlHor PlVrt Ger   Wth   "},
        {"Lage", A.Lage.lab[0], TTG_LAGE_N, "AxV   AxH   Axi   Ln1   Ln2   Ng1   Ng2   "},
        {"Angs", A.Angs.lab[0], TTG_ANGS_N, "DcH   DcV   AgHo  AgVt  "},
        {"Dicv", A.Dicv.lab[0], TTG_DICV_N,
         "Uri   Upw   Ule   Lup   Lef   Ldo   Dle   Dow   Dri   Rdo   Rit   Rup   "},
    };
    // The k labels of a set are six characters each and sit one after another, so reading 6 x k
    // characters from the first label gives the whole table. The ASSERT on the expected string's
    // length comes first, so a mistyped table fails plainly instead of comparing a slice of the
    // wrong size.
    for (const Case& c : cases) {
        ASSERT_EQ(strlen(c.want), 6u * c.k) << c.name;
        EXPECT_EQ(std::string(c.got, 6 * c.k), c.want) << c.name;
    }
    EXPECT_EQ(attsTtrgDicv::nFld, 12);
    // Each L entry points at the matching F row.
    EXPECT_EQ(A.Geom.L[3], &A.Geom.F[3]);
    // Both counts start at -1, meaning not yet set.
    EXPECT_EQ(A.nTtg, -1);
    EXPECT_EQ(A.nAll, -1);
}

TEST(TtrgSets, GeometryWorkRecordDefaults) {
    paarGeo G;
    EXPECT_EQ(G.len, 0.0f);
    EXPECT_EQ(G.Ax2[1], 0.0f);
    EXPECT_TRUE(std::isnan(G.oriZel));
    EXPECT_TRUE(std::isnan(G.oriElo));
    EXPECT_EQ(G.dcH, -0.1f);
    EXPECT_EQ(G.agVt, -0.1f);
    EXPECT_EQ(G.axity, 0);
    EXPECT_EQ(G.cor[3][1], 0.0f);
}

TEST(TtrgRecord, AllocationZeroFillsAndLeavesTheCount) {
    // A value of 0 keeps the allocator from printing.
    MemQuiet q(0);
    attTtrg A;
    m_TtrgAtt(&A, 3);
    EXPECT_EQ(A.nAll, 3);
    EXPECT_EQ(A.nTtg, -1);
    EXPECT_EQ(A.Cor.nAll, 3);
    EXPECT_EQ(A.Axes.nAll, 3);
    EXPECT_EQ(A.Pos.nAll, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isnan(A.oriElo[i]));  // NaN until the figure is accepted
        EXPECT_EQ(A.Dicv.F[TTG_Rup][i], 0.0f);
        EXPECT_EQ(A.IxBon[i], 0);
        EXPECT_EQ(A.typ[i], 0);
        EXPECT_EQ(A.Axes.Ax2[2 * i + 1], 0.0f);
    }
    // Allocation leaves nTtg at -1; only i_PaarZhl brings it to 0.
    i_PaarZhl(&A);
    EXPECT_EQ(A.nTtg, 0);
    d_TtrgAtt(A);
}

TEST(TtrgSpace, ProgressTexts) {
    spcTTRG S;
    std::string out;
    {
        MemQuiet q(1);
        // At level 1 the allocator prints the two rounded row counts in fields of five, then one
        // dot.
        out = kt::CaptureStdout([&] { m_TTRGspc(&S, TwoLevels(), 0.05f); });
    }
    EXPECT_EQ(out, "m_TTRGspc prpOfPix 0.05:   13    1 .");
    {
        // Level 4 also prints the nested m_TtrgAtt line, which repeats the row count in brackets.
        MemQuiet q(4);
        spcTTRG T;
        dimImgSpc D = TwoLevels();
        D.nLev = 1;
        out = kt::CaptureStdout([&] { m_TTRGspc(&T, D, 0.05f); });
        EXPECT_EQ(out, "m_TTRGspc prpOfPix 0.05:   13 m_TtrgAtt \t[   13]..");
        MemQuiet q0(0);
        d_TTRGspc(T);
    }
    {
        MemQuiet q(1);  // d_TtrgAtt and d_TTRGspc each print a dot per level
        out = kt::CaptureStdout([&] { d_TTRGspc(S); });
    }
    // Four dots: two levels, each with a dot from both printers.
    EXPECT_EQ(out, "d_TTRGspc....done");
}

TEST(TtrgSpace, NegativeRowCountStops) {
    MemQuiet q(0);
    spcTTRG S;
    // A negative proportion gives -12.8, rounded to -13, which the allocator refuses with exit
    // code 1.
    EXPECT_STOP(m_TTRGspc(&S, TwoLevels(), -0.05f), 1, "m_TTRGspc: neTtg -13\\.");
}

TEST(TtrgPrinters, GeometryOfOneFigure) {
    paarGeo G;
    G.elo = 0.5f;
    G.len = 0.25f;
    G.Zp1[0] = 1;
    G.Zp1[1] = 2.25f;
    G.Zp2[0] = 10;
    G.Zp2[1] = 20;
    G.oriElo = 1;
    // Zp1 second value 2.25 prints as 2.2 at one decimal; oriZel keeps its NaN default and prints
    // as nan.
    std::string out = kt::CaptureStdout([&] { DispPaarGeo1(G, "fig"); });
    EXPECT_EQ(out,
              "fig:\nElo  0.500\nLen  0.250\nZp1    1.0   2.2\nZp2   10.0  20.0\n"
              "oriZel  nan\noriElo  1.000\n");
}
