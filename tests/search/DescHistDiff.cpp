// Histogram differences per descriptor type: distance kinds, the orientation
// weight and the skipped straightness of contours, the colour flag, the shape
// racks and the shape bivariate bin count, the refused distance kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "D_SHAPE/Abst/Hist/ShpHistDiff.h"
#include "E_DESC/Mtch/DescHistDiff.h"
#include "testutil/TestUtil.h"

namespace {

// Builds a histogram metric with distance kind dist (1 Manhattan, 2 Euclidean) and colour flag
// crm, with dim fixed at 1.
mtrHstTyp Mtr(int dist, int crm) {
    mtrHstTyp M;
    M.typDist = (uint8_t)dist;
    M.bCrm = (uint8_t)crm;
    M.dim = 1;
    return M;
}

// Makes, sizes and attaches two univariate and two bivariate contour histograms from the default
// bin counts, in the order make, set counts, attach, and writes their arrays only after that; A
// and B, and a and b, get the same nonzero fill so any difference comes from a case's change
// alone.
struct cntPair {
    huniCnt A, B;
    hbivCnt a, b;
    bnumCntUni NU;
    bnumCntBiv NB;
    cntPair() {
        m_CntHuni(&A);
        m_CntHuni(&B);
        m_CntHbiv(&a);
        m_CntHbiv(&b);
        i_CntBinUniKt(&NU);
        i_CntBinBivKt(&NB);
        i_CntHuniAtt(NU, &A);
        i_CntHuniAtt(NU, &B);
        i_CntHbivAtt(NB, &a);
        i_CntHbivAtt(NB, &b);
        for (int i = 0; i < NU.len; i++) A.Len[i] = B.Len[i] = i + 1;
        for (int i = 0; i < NU.ori; i++) A.Ori[i] = B.Ori[i] = 3;
        for (int i = 0; i < NB.nLS; i++) a.LS[i] = b.LS[i] = i % 4;
    }
    // Releases all four histograms; each case builds a fresh pair, so no change carries over to
    // the next case.
    ~cntPair() {
        d_CntHuni(A);
        d_CntHuni(B);
        d_CntHbiv(a);
        d_CntHbiv(b);
    }
};

// Worked numbers: lengths changed by 3 and 4 give 3 + 4 = 7 under kind 1 and sqrt(9 + 16) = 5
// under kind 2; one orientation count gives 2 under both kinds, so orientation weighs twice; a
// straightness change gives 0; colour counts only with the colour flag set.
TEST(HistDiff, ContourCasesUnderBothKinds) {
    struct kase {
        const char* name;
        void (*change)(cntPair&);
        int crm;
        float ham, euc;
    } cases[] = {
        {"identical", [](cntPair&) {}, 1, 0, 0},
        {"straightness only", [](cntPair& p) { p.B.Str[2] += 5; }, 1, 0, 0},
        {"one orientation count", [](cntPair& p) { p.B.Ori[4] += 1; }, 1, 2, 2},
        {"colour, flag 0", [](cntPair& p) { p.B.R[1] += 3; }, 0, 0, 0},
        {"colour, flag 1", [](cntPair& p) { p.B.R[1] += 3; }, 1, 3, 3},
        {"length 3 and 4", [](cntPair& p) { p.B.Len[0] += 3, p.B.Len[9] += 4; }, 1, 7, 5},
    };
    for (const kase& k : cases) {
        for (int dist : {1, 2}) {
            cntPair p;
            k.change(p);
            // The −7 start shows the call writes its result even when the difference is zero.
            float d = -7;
            float r = f_CntHistDiff(p.A, p.B, p.NU, Mtr(dist, k.crm), &d);
            EXPECT_FLOAT_EQ(d, dist == 1 ? k.ham : k.euc) << k.name << " dist " << dist;
            EXPECT_FLOAT_EQ(r, d) << k.name;
            float db = -7;
            f_CntHbivDiff(p.a, p.b, p.NB, Mtr(dist, k.crm), &db);
            EXPECT_FLOAT_EQ(db, 0) << k.name << ": bivariate never uses colour";
        }
    }
}

// LS changed by 2 and LO by 1: kind 1 gives 3, and kind 2 gives 2 + 1 = 3 rather than sqrt(4 + 1),
// so each bivariate histogram's Euclidean value is taken alone and the two are added.
TEST(HistDiff, ContourBivariateOverBothSizes) {
    cntPair p;
    p.b.LS[p.NB.nLS - 1] += 2;
    p.b.LO[p.NB.nLO - 1] += 1;
    p.b.LO[p.NB.nLO] += 50;  // past the bin count: not compared
    float d;
    EXPECT_FLOAT_EQ(f_CntHbivDiff(p.a, p.b, p.NB, Mtr(1, 1), &d), 3);
    EXPECT_FLOAT_EQ(f_CntHbivDiff(p.a, p.b, p.NB, Mtr(2, 1), &d), 2 + 1);
}

TEST(HistDiff, OtherTypesCompareTheirNamedHistograms) {
    // Radial signatures: aRad and the gaps take no part; RV does, REO does not.
    huniRsg RA, RB;
    hbivRsg ra, rb;
    m_RsgHist(&RA), m_RsgHist(&RB), m_RsgHbiv(&ra), m_RsgHbiv(&rb);
    bnumRsgUni RNU;
    bnumRsgBiv RNB;
    i_RsgBinUniKt(&RNU);
    i_RsgBinBivKt(&RNB);
    i_RsgHistAtt(RNU, &RA), i_RsgHistAtt(RNU, &RB), i_RsgHbivAtt(RNB, &ra), i_RsgHbivAtt(RNB, &rb);
    RB.aRad[0] = 9, RB.gap3[1] = 9, RB.cir[2] = 1, RB.G[0] = 2;
    rb.REO[0] = 9, rb.R1[0] = 9, rb.RV[0] = 4;
    float d;
    // Kind 1 with colour gives cir 1 + G 2 = 3 while the aRad and gap3 changes add nothing;
    // without colour only 1 is left, so G counts only under the colour flag. The bivariate 4 is RV
    // alone, with REO and R1 left out.
    EXPECT_FLOAT_EQ(f_RsgHistDiff(RA, RB, RNU, Mtr(1, 1), &d), 3);
    EXPECT_FLOAT_EQ(f_RsgHistDiff(RA, RB, RNU, Mtr(1, 0), &d), 1);
    EXPECT_FLOAT_EQ(f_RsgHbivDiff(ra, rb, RNB, Mtr(1, 1), &d), 4);
    d_RsgHist(RA), d_RsgHist(RB), d_RsgHbiv(ra), d_RsgHbiv(rb);

    // Arcs: the four further attributes and LKD take no part.
    huniArc AA, AB;
    hbivArc aa, ab;
    m_ArcHuni(&AA), m_ArcHuni(&AB), m_ArcHbiv(&aa), m_ArcHbiv(&ab);
    bnumArcUni ANU;
    bnumArcBiv ANB;
    i_ArcBinUniKt(&ANU);
    i_ArcBinBivKt(&ANB);
    i_ArcHuniAtt(ANU, &AA), i_ArcHuniAtt(ANU, &AB), i_ArcHbivAtt(ANB, &aa), i_ArcHbivAtt(ANB, &ab);
    AB.Spz[0] = 5, AB.Ifx[1] = 5, AB.Dir[3] = 2, AB.B[9] = 1;
    ab.LKD[0] = 7, ab.LD[ANB.nLD - 1] = 3;
    // Dir 2 + B 1 = 3 with colour, Spz and Ifx adding nothing; kind 2 without colour leaves Dir's
    // 2. The bivariate 3 is the last LD bin, LKD taking no part.
    EXPECT_FLOAT_EQ(f_ArcHistDiff(AA, AB, ANU, Mtr(1, 1), &d), 3);
    EXPECT_FLOAT_EQ(f_ArcHistDiff(AA, AB, ANU, Mtr(2, 0), &d), 2);
    EXPECT_FLOAT_EQ(f_ArcHbivDiff(aa, ab, ANB, Mtr(1, 1), &d), 3);
    d_ArcHuni(AA), d_ArcHuni(AB), d_ArcHbiv(aa), d_ArcHbiv(ab);

    // Straights: length, straightness, orientation, colours; LS and LO.
    huniStr SA, SB;
    hbivStr sa, sb;
    m_StrHuni(&SA), m_StrHuni(&SB), m_StrHbiv(&sa), m_StrHbiv(&sb);
    bnumStrUni SNU;
    bnumStrBiv SNB;
    i_StrBinUniKt(&SNU);
    i_StrBinBiv(&SNB);
    i_StrHuniAtt(SNU, &SA), i_StrHuniAtt(SNU, &SB), i_StrHbivAtt(SNB, &sa), i_StrHbivAtt(SNB, &sb);
    SB.Str[0] = 3, SB.Ori[1] = 4;
    sb.LS[0] = 1, sb.LO[0] = 1;
    // Str 3 and Ori 4 give 7 under both kinds, the same per-histogram adding as above (sqrt 9 +
    // sqrt 16, not sqrt 25); the bivariate LS 1 and LO 1 give 1 + 1 = 2 under kind 2.
    EXPECT_FLOAT_EQ(f_StrHistDiff(SA, SB, SNU, Mtr(1, 1), &d), 7);
    EXPECT_FLOAT_EQ(f_StrHistDiff(SA, SB, SNU, Mtr(2, 1), &d), 7);
    EXPECT_FLOAT_EQ(f_StrHbivDiff(sa, sb, SNB, Mtr(2, 1), &d), 2);
    d_StrHuni(SA), d_StrHuni(SB), d_StrHbiv(sa), d_StrHbiv(sb);
}

// Scors 2 + Sfine 3 + Ato 1 = 6, so the last row of each rack takes part in the shape difference.
TEST(HistDiff, ShapeRacksAndBivariateRows) {
    huniShp A, B;
    m_ShpHuni(&A), m_ShpHuni(&B);
    i_ShpHuniAtt(&A), i_ShpHuniAtt(&B);
    B.Scors.F[0][0] = 2;
    B.Sfine.F[SFN_N - 1][5] = 3;
    B.Ato.F[ATO_N - 1][1] = 1;
    mtrHstTyp M = Mtr(1, 1);
    float d = -1;
    EXPECT_FLOAT_EQ(f_ShpHistDiff(A, B, M, &d), 6);
    EXPECT_FLOAT_EQ(d, 6);
    float keep = 42;
    f_ShpHistDiff(A, B, Mtr(2, 1), &keep);
    EXPECT_FLOAT_EQ(keep, 42) << "Euclidean shape difference leaves its result";
    d_ShpHuni(A), d_ShpHuni(B);

    // Bins 251 and 252 sit on either side of the 7-row limit, which puts 36 bins in a row (7 × 36
    // = 252): 7 rows compare only the 5, 8 rows add the 9 for 14, and kind 2 on the single
    // differing bin gives sqrt(25) = 5.
    histArr a, b;
    m_ShpHbiv(&a, 8), m_ShpHbiv(&b, 8);
    i_ShpHbivAtt(&a), i_ShpHbivAtt(&b);
    b.Hist[251] = 5;  // last bin of 7 rows
    b.Hist[252] = 9;  // first bin of row 8: not compared
    EXPECT_FLOAT_EQ(f_ShpHbivDiff(a, b, 7, M, &d), 5);
    EXPECT_FLOAT_EQ(f_ShpHbivDiff(a, b, 8, M, &d), 14);
    EXPECT_FLOAT_EQ(f_ShpHbivDiff(a, b, 7, Mtr(2, 1), &d), 5);
    d_ShpHbiv(a), d_ShpHbiv(b);
}

// Each refused kind stops the call with a message naming the kind; kinds 3 and 0 for contours and
// 5 and 4 for shapes are all refused.
TEST(HistDiff, RefusesOtherDistanceKinds) {
    cntPair p;
    float d;
    EXPECT_STOP(f_CntHistDiff(p.A, p.B, p.NU, Mtr(3, 1), &d), 1,
                "f_CntHistDiff M.typDist=3 not implemented.");
    EXPECT_STOP(f_CntHbivDiff(p.a, p.b, p.NB, Mtr(0, 1), &d), 1,
                "f_CntHbivDiff M.typDist=0 not implemented.");
    huniShp A;
    EXPECT_STOP(f_ShpHistDiff(A, A, Mtr(5, 1), &d), 1, "f_ShpHistDiff: M.typDist=5 not implemented.");
    histArr h;
    EXPECT_STOP(f_ShpHbivDiff(h, h, 7, Mtr(4, 1), &d), 1, "f_ShpHbivDiff: M.typDist=4 not");
}

// Each of the four values is printed with two decimals in eight characters and followed by a
// space.
TEST(HistDiff, PrintsOneTypeResult) {
    mesHstTyp m;
    m.uni = 1.5f, m.biv = 2, m.spa1 = 0, m.spa2 = 12.25f;
    EXPECT_EQ(kt::CaptureStdout([&] { DispMesHstTyp(m, "Cnt "); }),
              "  Cnt :     1.50     2.00     0.00    12.25 \n");
}

}  // namespace
