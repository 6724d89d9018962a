// Constructed bin-index records of every descriptor type: null index arrays,
// counts -1, level counts 0, racks pointing at their own record's arrays, the
// labels of the two labelled sets and the eight orientation classes.
#include <gtest/gtest.h>

#include <string>

#include "E_DESC/Anf/DescBinNum.h"

namespace {

// For each of the first k slots, checks that the value array entry F[i] is still null and that the
// pointer table entry L[i] holds the address of that same F[i]. A failure reports the rack name
// and slot index.
template <typename R>
void ExpectOwnRack(R& r, int k, const char* name) {
    for (int i = 0; i < k; i++) {
        EXPECT_EQ(r.F[i], nullptr) << name << " " << i;
        EXPECT_EQ(r.L[i], &r.F[i]) << name << " " << i;
    }
}

// Takes each label as exactly six characters, so trailing spaces are kept and no terminator is
// needed, and appends "|" after each one. The padding therefore shows in the expected strings.
std::string Labels(const char (*lab)[6], int k) {
    std::string s;
    for (int i = 0; i < k; i++) s += std::string(lab[i], 6) + "|";
    return s;
}

}  // namespace

TEST(BinRecDefaults, ContourAndRadialSignatureSpaces) {
    abnCNTSpc C;
    EXPECT_EQ(C.nLev, 0);
    // Walks all NLEVS levels, not just nLev: with nLev at 0, every level slot has to carry the
    // defaults.
    for (int l = 0; l < NLEVS; l++) {
        EXPECT_EQ(C.U[l].Len, nullptr);
        EXPECT_EQ(C.U[l].B, nullptr);
        EXPECT_EQ(C.U[l].n, -1);
        EXPECT_EQ(C.U[l].nAll, -1);
        EXPECT_EQ(C.B[l].LO, nullptr);
        EXPECT_EQ(C.B[l].n, -1);
        EXPECT_EQ(C.B[l].nAll, -1);
    }
    abnRSGSpc R;
    EXPECT_EQ(R.nLev, 0);
    EXPECT_EQ(R.nAllLev, 0);
    for (int l = 0; l < NLEVS; l++) {
        EXPECT_EQ(R.U[l].rds, nullptr);
        EXPECT_EQ(R.U[l].gap5, nullptr);
        EXPECT_EQ(R.U[l].nAll, -1);
        EXPECT_EQ(R.B[l].REO, nullptr);
        EXPECT_EQ(R.B[l].n, -1);
    }
}

TEST(BinRecDefaults, ArcAndStraightRacksPointAtTheirOwnArrays) {
    abnArcUni A;
    for (int i = 0; i < NATTARC; i++) {
        // Every one of the NATTARC pointer slots addresses the matching column of cols(). The two
        // checks below pin the first column to Len and the tenth to B.
        EXPECT_EQ(A.L[i], &A.cols()[i]);
        EXPECT_EQ(*A.L[i], nullptr);
    }
    EXPECT_EQ(A.L[0], &A.Len);
    EXPECT_EQ(A.L[9], &A.B);
    EXPECT_EQ(A.n, -1);
    EXPECT_EQ(A.nAll, -1);
    abnARCSpc AS;
    EXPECT_EQ(AS.nLev, 0);
    // The same self-pointing holds inside each level of the space. Level 7 is checked here, where
    // slot 2 addresses Dir.
    EXPECT_EQ(AS.U[7].L[2], &AS.U[7].Dir);
    EXPECT_EQ(AS.B[7].LKD, nullptr);
    EXPECT_EQ(AS.B[7].nAll, -1);
    abnStrUni S;
    EXPECT_EQ(S.L[0], &S.Len);
    EXPECT_EQ(S.L[5], &S.B);
    EXPECT_EQ(S.n, -1);
    abnSTRSpc SS;
    EXPECT_EQ(SS.nLev, 0);
    EXPECT_EQ(SS.U[3].L[4], &SS.U[3].G);
    EXPECT_EQ(SS.B[3].LO, nullptr);
    EXPECT_EQ(SS.B[3].n, -1);
}

TEST(BinRecDefaults, ShapeRacksAndLabels) {
    abnSHPPyr P;
    EXPECT_EQ(P.nLev, 0);
    // Level 4 is picked to show that a level other than the first is set up the same way.
    abnShp& S = P.U[4];
    ExpectOwnRack(S.Scors, 11, "Scors");
    ExpectOwnRack(S.Sfine, 18, "Sfine");
    ExpectOwnRack(S.Ras, 16, "Ras");
    ExpectOwnRack(S.Ato, 7, "Ato");
    EXPECT_EQ(S.n, -1);
    EXPECT_EQ(S.nAll, -1);
    EXPECT_EQ(Labels(S.Sfine.lab, 18),
              "Vrt   |Hor   |Vti   |Hti   |Vob   |Hob   |Dg2   |Dg1   |Axi   |Uni   |Dul   |"
              "Cvg   |Agx   |Ori   |Nil   |Dre   |Vir   |Fnf   |");
}

TEST(BinRecDefaults, BundleAndFigureLevels) {
    abnBNDGSpc B;
    EXPECT_EQ(B.nLev, 0);
    EXPECT_EQ(B.nAllLev, 0);
    const abnBNDGuni& U = B.U[9];
    // The orientation class count is already 8 while the orientation array is still null.
    EXPECT_EQ(U.nOri, 8);
    EXPECT_EQ(U.Ori, nullptr);
    EXPECT_EQ(U.n, -1);
    EXPECT_EQ(U.nAll, -1);
    EXPECT_EQ(U.Geom.L[0], &U.Geom.Les);
    EXPECT_EQ(U.Geom.L[3], &U.Geom.Dns);
    abnPAARSpc F;
    EXPECT_EQ(F.nLev, 0);
    abnPAARuni& P = F.U[2];
    EXPECT_EQ(P.nBinOri, 8);
    EXPECT_EQ(P.Ori, nullptr);
    EXPECT_EQ(P.n, -1);
    EXPECT_EQ(P.nAll, -1);
    ExpectOwnRack(P.Geom, 12, "Geom");
    ExpectOwnRack(P.Lage, 7, "Lage");
    ExpectOwnRack(P.Angs, 4, "Angs");
    ExpectOwnRack(P.Dicv, 12, "Dicv");
    // The twelve labels are compared in slot order, with each six-character padding intact.
    EXPECT_EQ(Labels(P.Dicv.lab, 12),
              "Uri   |Upw   |Ule   |Lup   |Lef   |Ldo   |Dle   |Dow   |Dri   |Rdo   |Rit   |Rup   |");
}
