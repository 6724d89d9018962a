// Shape records: constructors (racks, labels, copies), allocation, the level
// space, box list, statistics, views, parameters and the group record.
#include "D_SHAPE/Abst/ShpAbstAnf.h"

#include <gtest/gtest.h>

#include <string>

#include "A_ANF/PPP/Disp.h"
#include "D_SHAPE/Abst/ShpGrp.h"
#include "FileBytes.h"
#include "testutil/TestUtil.h"

using shptest::Quiet;

namespace {

// Joins the K six-character label cells into one string of K times 6 characters, with no
// terminator between cells. A label shorter than six shows its space padding, and a full
// six-letter label runs straight into the next one, so a whole row can be compared at once.
template <int K>
std::string Labels(const char (&lab)[K][6]) {
    return std::string(&lab[0][0], (size_t)K * 6);
}

}  // namespace

TEST(ShpSets, LabelsArePaddedToSixCharacters) {
    attShp A;
    EXPECT_EQ(Labels(A.NumFet.lab), "NsArc NsStr Prx   Etg   Gri   Rib   ");
    EXPECT_EQ(Labels(A.Basic.lab), "AntA  AntS  BisS  Do1A  Do1S  LowS  Smo   ");
    EXPECT_EQ(Labels(A.GeoPmv.lab), "Sold  Thns  Rect  Sptz  Star  Zzag  ");
    EXPECT_EQ(Labels(A.Scors.lab),
              "Vrt   Hor   Dg1   Dg2   Axi   Adg   Vab   Hab   Dab   Tri   Nil   ");
    EXPECT_EQ(Labels(A.Sfine.lab),
              "Vrt   Hor   Vti   Hti   Vob   Hob   Dg2   Dg1   Axi   Uni   Dul   Cvg   "
              "Agx   Ori   Nil   Dre   Vir   Fnf   ");
    EXPECT_EQ(Labels(A.ArcDir.lab), "Upp   Lef   Dow   Rit   Axi   Dig   Spd   ");
    EXPECT_EQ(Labels(A.ArcKrv.lab), "Obt   Bi2   Bi3   Bi4   Acu   ");
    // Rad, Elo, Ron and Riss are padded. The ten labels after them fill all six characters, so
    // they follow each other with no space.
    EXPECT_EQ(Labels(A.Ras.lab),
              "Rad   Elo   Ron   Riss  SteUgfSteEngSteDowSteUppOpnDowOpnUpwLigUgfLigEng"
              "LigDowLigUppOpnRitOpnLef");
    EXPECT_EQ(Labels(A.Ato.lab), "SprA  SprS  Xng   Etg   Ort   Gri   Rbns  ");
    EXPECT_EQ(Labels(A.Bogn.lab), "Rit   Top   Lef   Bot   ");
    // The first three group entries, 0, 4 and 10, are the label positions where the row changes
    // from the four short names to the Ste/Opn names and then to the Lig names.
    EXPECT_EQ(A.Ras.grp[0], 0);
    EXPECT_EQ(A.Ras.grp[1], 4);
    EXPECT_EQ(A.Ras.grp[2], 10);
}

// Each rack entry L[i] holds the address of the record's own column slot F[i]. The test puts a
// foreign column into Scors, then copies by construction and by assignment. In both copies L
// points into the copy itself, while the column pointer in F is carried over unchanged.
TEST(ShpSets, RackPointsAtTheOwnColumnsAlsoAfterCopying) {
    attShp A;
    for (int i = 0; i < SFN_N; ++i) EXPECT_EQ(A.Sfine.L[i], &A.Sfine.F[i]);
    float col = 0;
    A.Scors.F[SOR_Hor] = &col;
    attShp B = A;
    EXPECT_EQ(B.Scors.L[SOR_Hor], &B.Scors.F[SOR_Hor]);
    EXPECT_EQ(*B.Scors.L[SOR_Hor], &col);
    attShp C;
    C = B;
    EXPECT_EQ(C.Scors.L[SOR_Hor], &C.Scors.F[SOR_Hor]);
    EXPECT_EQ(C.Scors.F[SOR_Hor], &col);
}

// A freshly constructed record reports -1 counts and scale 0, and the level space reports zero
// levels. Slot 9 of AShp is checked to show that every level slot is constructed empty too.
TEST(ShpRecord, ConstructedEmpty) {
    attShp A;
    EXPECT_EQ(A.nShp, -1);
    EXPECT_EQ(A.nAll, -1);
    EXPECT_EQ(A.scl, 0);
    spcSHP S;
    EXPECT_EQ(S.nLev, 0);
    EXPECT_EQ(S.nAllLev, 0);
    EXPECT_EQ(S.AShp[9].nShp, -1);
}

TEST(ShpRecord, AllocationZeroFillsEveryColumn) {
    // bDISPmem is switched on only around the allocation so that its memory report can be
    // captured, and it is restored before the checks.
    int saved = bDISPmem;
    bDISPmem = 1;
    attShp A;
    std::string out = kt::CaptureStdout([&] { m_ShpAtt(&A, 5); });
    bDISPmem = saved;
    EXPECT_EQ(out, "m_ShpAtt \t[   5].\n");
    EXPECT_EQ(A.nAll, 5);
    // Allocation sets the capacity but leaves nShp at -1. The count becomes 0 only in i_ShpAttZhl,
    // as checked below.
    EXPECT_EQ(A.nShp, -1);  // until i_ShpAttZhl
    EXPECT_EQ(A.IxCrv[0], -1);
    EXPECT_EQ(A.Pos.nAll, 5);
    EXPECT_EQ(A.Pair.nAll, 5);
    EXPECT_EQ(A.Pol.nAll, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(A.NumFet.F[NUM_Rib][i], 0);
        EXPECT_EQ(A.Sfine.F[SFN_Fnf][i], 0.0f);
        EXPECT_EQ(A.Bogn.F[BGN_Bot][i], 0.0f);
        EXPECT_EQ(A.GeoHol.F[GHL_AgX][i], 0.0f);
        EXPECT_EQ(A.IxBon[i], 0);
    }
    // The side, direction and four-axis blocks hold several values per shape, so 5 shapes span 5
    // times the per-shape width.
    for (int i = 0; i < 5 * SHPNSIDE; ++i) EXPECT_EQ(A.SidStr[i], 0);
    for (int i = 0; i < 5 * SHPNDIR; ++i) EXPECT_EQ(A.ShrDir[i], 0.0f);
    for (int i = 0; i < 5 * SHPNAX4; ++i) EXPECT_EQ(A.OriAx4[i], 0.0f);
    i_ShpAttZhl(&A);
    EXPECT_EQ(A.nShp, 0);
    int sz[2] = {30, 51};
    // With sides 30 and 51, the expected scale 20.25 equals (30 + 51) / 4.
    i_ShpAttScl(&A, sz);
    EXPECT_EQ(A.szM[1], 51);
    EXPECT_FLOAT_EQ(A.scl, 20.25f);
    d_ShpAtt(A);
    // Freeing a record that was never allocated must return without stopping.
    d_ShpAtt(attShp());  // never allocated
}

// Capacities are the pixel counts divided by 32. Level 0 gets 786432 / 32 = 24576. Level 1 gets
// 500 / 32 = 15, which is raised to the minimum of 24. Level 2 gets 800 / 32 = 25.
TEST(ShpSpace, LevelCapacities) {
    Quiet q;
    dimImgSpc D;
    D.nLev = 3;
    D.nPix[0] = 768 * 1024;
    D.nPix[1] = 500;
    D.nPix[2] = 800;
    spcSHP S;
    m_SHPspc(&S, D);
    EXPECT_EQ(S.AShp[0].nAll, 768 * 1024 / 32);
    EXPECT_EQ(S.AShp[1].nAll, 24);  // 15 raised to the minimum
    EXPECT_EQ(S.AShp[2].nAll, 25);
    EXPECT_EQ(S.nLev, 3);
    EXPECT_EQ(S.nAllLev, 3);
    // nLev is lowered to 1 while nAllLev stays at 3. The report "2 1 0" shows that all three
    // allocated levels are freed, from the top down.
    S.nLev = 1;
    int saved = bDISPmem;
    bDISPmem = 1;
    std::string out = kt::CaptureStdout([&] { d_SHPspc(S); });
    bDISPmem = saved;
    EXPECT_EQ(out, "d_SHPspc 2 1 0 done.\n");
}

TEST(ShpSpace, AttributeWiseView) {
    Quiet q;
    spcSHPaw W;
    // Five names of eight characters each, with L[3] pointing at the view's own FineHor member.
    // The copy below keeps this, since C.L[0] points into C.
    EXPECT_EQ(std::string(&W.nam[0][0], 40), "CorsVrt CorsHor FineVrt FineHor FineAxi ");
    EXPECT_EQ(W.L[3], &W.FineHor);
    spcSHP S;
    // A space with no levels still marks the view as filled and leaves its column pointers null.
    z_ShpSpcToAttWise(&S, 0, &W);
    EXPECT_EQ(W.bFll, 1);
    EXPECT_EQ(W.CorsVrt.V[0], nullptr);

    int n[2] = {4, 4};
    for (int l = 0; l < 2; ++l) {
        m_ShpAtt(&S.AShp[l], n[l]);
        // Level 0 gets 2 shapes and level 1 gets 3. These counts reappear below as Nvls[1] = 3 and
        // as P.Lev[0].n = 2.
        S.AShp[l].nShp = l + 2;
    }
    S.nLev = S.nAllLev = 2;
    spcSHPaw V;
    z_ShpSpcToAttWise(&S, 2, &V);
    EXPECT_EQ(V.CorsVrt.V[1], S.AShp[1].Scors.F[SOR_Vrt]);
    EXPECT_EQ(V.CorsHor.V[0], S.AShp[0].Scors.F[SOR_Hor]);
    EXPECT_EQ(V.FineVrt.V[1], S.AShp[1].Sfine.F[SFN_Vrt]);
    EXPECT_EQ(V.FineHor.V[1], S.AShp[1].Sfine.F[SFN_Hor]);
    EXPECT_EQ(V.FineHor.Nvls[1], 3);
    EXPECT_EQ(V.CorsVrt.nLev, 2);
    EXPECT_EQ(V.FineAxi.V[0], nullptr);
    EXPECT_EQ(V.Hdr.nLev, 2);
    spcSHPaw C = V;
    EXPECT_EQ(C.L[0], &C.CorsVrt);

    posPyr P;
    int disp = bDISP;
    // With bDISP at 6, z_ShpSpcPos prints its progress line, which has no newline.
    bDISP = 6;
    std::string out = kt::CaptureStdout([&] { z_ShpSpcPos(&S, &P); });
    bDISP = disp;
    EXPECT_EQ(out, "z_ShpSpcPos .");
    EXPECT_EQ(P.nLev, 2);
    EXPECT_EQ(P.Lev[1].V, S.AShp[1].Pos.V);
    EXPECT_EQ(P.Lev[1].H, S.AShp[1].Pos.H);
    EXPECT_EQ(P.Lev[0].n, 2);
    d_SHPspc(S);

    // A level space that was never allocated has nLev 0, and z_ShpSpcPos stops on it. The message
    // is matched as it is spelled.
    spcSHP E;
    EXPECT_STOP(z_ShpSpcPos(&E, &P), 1, "z_ShpSpcPos: nLev=0: not initalized\\?");
}

TEST(ShpBoxes, AllocationAndStatistics) {
    Quiet q;
    shpOUT O;
    m_ShpOUT(&O, 7);
    EXPECT_EQ(O.nAll, 7);
    EXPECT_EQ(O.B.nAll, 7);
    EXPECT_EQ(O.Asp.nAll, 7);
    EXPECT_EQ(O.Asp.IxBon[6], 0);
    d_ShpOUT(O);

    stsShpAtts T;
    m_StsShpAtts(&T, 3);
    // Row k holds 0.1k, 0.1k + 0.25 and 0.1k + 0.5. The printed max, men and prp of row 0 (0.000,
    // 0.250, 0.500) and of row 4 (0.400, 0.650, 0.900) are these three columns in order, and each
    // row is named from W.nam.
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 3; ++j) T.F[k][j] = 0.1f * k + 0.25f * j;
    spcSHPaw W;
    std::string out = kt::CaptureStdout([&] { DispShpAttsSts(T, &W.nam[0][0], "unused"); });
    EXPECT_EQ(out.substr(0, 48), "CorsVrt    max 0.000  men 0.250   prp 0.500\nCors");
    EXPECT_NE(out.find("FineAxi    max 0.400  men 0.650   prp 0.900\n"), std::string::npos);
    d_StsShpAtts(T);
}

TEST(ShpParams, DefaultsAndPrinter) {
    prmShpChar C;
    EXPECT_EQ(C.minPix, 16);
    EXPECT_EQ(C.maxPix, 1024);
    EXPECT_EQ(C.maxNseg, 500);
    EXPECT_FLOAT_EQ(C.thrSold, 0.7f);
    EXPECT_EQ(kt::CaptureStdout([&] { DispShpPrmChar(C); }),
              "PrmShpChar min-max pix: 16-1024\n"
              "           minCtr:      2\n"
              "           minSmo:      0.250\n"
              "           inclBord:    0\n");
    int sz[2] = {100, 55};
    // With sides 100 and 55, whose sum is 155: minPix is 0.1 × 155 = 15.5, rounded to 16, and
    // maxPix is 2.5 × 155 = 387.5, rounded to 388. A factor of 1 in i_ShpCharMaxNpx then gives
    // 155.
    i_ShpCharNpxLim(&C, sz, 0.1f, 2.5f);
    EXPECT_EQ(C.minPix, 16);  // 15.5 to the nearest integer
    EXPECT_EQ(C.maxPix, 388);
    i_ShpCharMaxNpx(&C, sz, 1);
    EXPECT_EQ(C.maxPix, 155);
    prmShpAbst A;
    EXPECT_FLOAT_EQ(A.Side.v[3], 1.57f);
    EXPECT_FLOAT_EQ(A.Side.v[4], 0.0f);
    EXPECT_FLOAT_EQ(A.Side.v[12], 0.05f);
    EXPECT_FLOAT_EQ(A.Auto.thrStr, 0.66f);
    bufShpSegTyp B;
    // An unset segment buffer has n = -1 and null columns. i_ShpSegTyp attaches the caller's
    // arrays, which the Rad and Olen checks confirm.
    EXPECT_EQ(B.n, -1);
    EXPECT_EQ(B.R, nullptr);
    float r[1], c[1], len[1], rad[1];
    int o[1];
    i_ShpSegTyp(r, c, len, o, rad, &B);
    EXPECT_EQ(B.Rad, rad);
    EXPECT_EQ(B.Olen, o);
}

TEST(ShpGroups, AllocationLeavesRoomForTwoMembersPerGroup) {
    shpGrp G;
    EXPECT_EQ(G.rsv, -1);
    EXPECT_EQ(G.Grp.nGrp, -1);
    // Five groups get room for 10 members, two per group. The distance and closeness arrays are
    // zeroed up to the last group.
    m_ShpGrp(&G, 5);
    EXPECT_EQ(G.Grp.nAllGrp, 5);
    EXPECT_EQ(G.Grp.nAllMem, 10);
    EXPECT_EQ(G.dist[4], 0.0f);
    EXPECT_EQ(G.close[4], 0);
    i_ShpGrpEmpty(&G);
    EXPECT_EQ(G.Grp.nGrp, 0);
    EXPECT_EQ(G.Grp.ntMem, 0);
    d_ShpGrp(G);
    // Freeing a group record that was never allocated must return without stopping.
    d_ShpGrp(shpGrp());
}
