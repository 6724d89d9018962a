/*
 * Computes the histogram dissimilarity of two descriptor sets, and of one query against every
 * named file. MHSTimg and MHSTfoc start one result per type at the neutral value of the
 * combination rule. They fill each type whose dimension is above 0 through FlatDiff or FullDiff,
 * weigh it with its Wdty slot, and fold the five results with Combine into R->dis. The list
 * matchers allocate one set, load each file into it in turn, match it against the query and free
 * the set at the end. Every matcher needs a metric that has passed i0_MtrDHST.
 */
#include "E_DESC/Mtch/DescHistMtch.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "D_SHAPE/Abst/Hist/ShpHistDiff.h"
#include "E_DESC/UtilIO/DescHistIO.h"
#include "F_SEARCH/Proc/FocHist.h"

// Adds the four levels and scales the sum by the type weight. Levels the dimension leaves out stay
// 0 and add nothing. Example: uni 0.2, biv 0.3, w 2 gives (0.2 + 0.3 + 0 + 0) x 2 = 1.0.
float f_DmtcHstEnsDty(mesHstTyp m, float w) { return (m.uni + m.biv + m.spa1 + m.spa2) * w; }

float f_DmtcHstSpa(histSpa A, histSpa B, mtrHstTyp M) {
    // typDist 1 takes f_HistDiffHam (converted to float) and 2 takes f_HistDiffEuc. Any other kind
    // stops before a histogram is read.
    if (M.typDist != 1 && M.typDist != 2)
        u_Stop("f_DmtcHstSpa: Mtr.typDist = %d not implemented\n", M.typDist);
    // Two lengths that differ would read past the shorter histogram.
    u_Check(A.nBin == B.nBin && A.nBin >= 0, "f_DmtcHstSpa: lengths %d and %d differ\n", A.nBin,
            B.nBin);
    if (M.typDist == 1) return (float)f_HistDiffHam(A.Hist, B.Hist, A.nBin);
    return f_HistDiffEuc(A.Hist, B.Hist, A.nBin);
}

namespace {

// Every type shares the distance kind and keeps its own dimension. bCrm is fixed at 1, so the
// colour histograms always take part in these matchers.
mtrHstTyp TypMtr(const mtrDHST& M, int k) {
    mtrHstTyp t;
    t.typDist = M.typDist;
    t.bCrm = 1;
    t.dim = M.dim[k];
    return t;
}

// The sum rule starts at 0 and the product rule at 1, so a type with dimension 0 leaves the
// combined value unchanged. Any other rule stops before a difference is computed.
float Start(int ensRule, const char* who) {
    if (ensRule == 0) return 0;
    if (ensRule == 1) return 1.0f;
    u_Stop("%s: ensRule=%d not imp. yet\n", who, ensRule);
}

// Folds the MDH_N results in type order. Example: r = {0.5, 1, 1, 2, 1} under rule 1 gives 1.0,
// and r = {0.5, 0, 0, 2, 0} under rule 0 gives 2.5. Under rule 1, any computed difference of 0
// makes the whole result 0.
float Combine(const float* r, int rule) {
    float d = rule == 0 ? 0.f : 1.f;
    for (int k = 0; k < MDH_N; k++) d = rule == 0 ? d + r[k] : d * r[k];
    return d;
}

// Wdty is indexed by descriptor-type slot, not by the order of dim, so the weight is looked up
// through MDH_WdtySlot.
float Weight(const mtrDHST& M, int k) { return M.Wdty.V[MDH_WdtySlot[k]]; }

// Univariate and (from dimension 2) bivariate differences of one type's flat
// histograms, with that type's difference functions and bin numbers.
template <class H, class FU, class FB, class NU, class NB>
mesHstTyp FlatDiff(const H& A, const H& B, FU fu, FB fb, const NU& nu, const NB& nb,
                   const mtrHstTyp& t) {
    // d only receives the copy each difference writes through its last argument; the returned
    // value is the one kept.
    float d;
    mesHstTyp m;
    m.uni = fu(A.Huni, B.Huni, nu, t, &d);
    if (t.dim >= 2) m.biv = fb(A.Hbiv, B.Hbiv, nb, t, &d);
    return m;
}

// The flat differences plus, from dimensions 3 and 4, the two spatial ones.
template <class H, class FU, class FB, class NU, class NB>
mesHstTyp FullDiff(const H& A, const H& B, FU fu, FB fb, const NU& nu, const NB& nb,
                   const mtrHstTyp& t) {
    mesHstTyp m = FlatDiff(A, B, fu, fb, nu, nb, t);
    if (t.dim >= 3) m.spa1 = f_DmtcHstSpa(A.S1, B.S1, t);
    if (t.dim >= 4) m.spa2 = f_DmtcHstSpa(A.S2, B.S2, t);
    return m;
}

}  // namespace

void MHSTimg(const hvllDESC& A, const hvllDESC& B, bnumDESC N, mtrDHST M, mesMtch1* R) {
    u_Assert(M.bInit, "MHSTimg: bInit is OFF - init vergessen?");
    float r[MDH_N];
    for (int k = 0; k < MDH_N; k++) r[k] = Start(M.ensRule, "MHSTimg");
    // Only the type bin numbers are used, and the same record serves both sides.
    const bnumDTYP& T = N.Dtyp;
    if (M.dim[MDH_Cnt] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Cnt);
        // The contour sets are added within the type even under the product rule. Weighting each
        // set separately gives the same value as weighting their total.
        float s = 0;
        // Kept: the skeleton set takes no part.
        for (int c = DCS_Rdg; c <= DCS_Edg; c++) {
            mesHstTyp m =
                FullDiff(A.CNT[c], B.CNT[c], f_CntHistDiff, f_CntHbivDiff, T.CntUni, T.CntBiv, t);
            s += f_DmtcHstEnsDty(m, Weight(M, MDH_Cnt));
        }
        r[MDH_Cnt] = s;
    }
    if (M.dim[MDH_Rsg] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Rsg);
        mesHstTyp m = FullDiff(A.RSG, B.RSG, f_RsgHistDiff, f_RsgHbivDiff, T.RsgUni,
                               T.RsgBiv, t);
        r[MDH_Rsg] = f_DmtcHstEnsDty(m, Weight(M, MDH_Rsg));
    }
    if (M.dim[MDH_Arc] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Arc);
        mesHstTyp m = FullDiff(A.ARC, B.ARC, f_ArcHistDiff, f_ArcHbivDiff, T.ArcUni,
                               T.ArcBiv, t);
        r[MDH_Arc] = f_DmtcHstEnsDty(m, Weight(M, MDH_Arc));
    }
    if (M.dim[MDH_Str] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Str);
        mesHstTyp m = FullDiff(A.STR, B.STR, f_StrHistDiff, f_StrHbivDiff, T.StrUni,
                               T.StrBiv, t);
        r[MDH_Str] = f_DmtcHstEnsDty(m, Weight(M, MDH_Str));
    }
    if (M.dim[MDH_Shp] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Shp);
        mesHstTyp m;
        // The shape differences deliver their value only through the last argument. biv is
        // compared with SHPHBIVcomb, and spa2 stays 0.
        f_ShpHistDiff(A.SHP.Huni, B.SHP.Huni, t, &m.uni);
        if (t.dim >= 2) f_ShpHbivDiff(A.SHP.Hbiv, B.SHP.Hbiv, SHPHBIVcomb, t, &m.biv);
        // No spatial bivariate histogram: dimension 4 acts as 3.
        if (t.dim >= 3) m.spa1 = f_DmtcHstSpa(A.SHP.Hspa, B.SHP.Hspa, t);
        r[MDH_Shp] = f_DmtcHstEnsDty(m, Weight(M, MDH_Shp));
    }
    // Only dis is written; R->sim keeps whatever the caller put there.
    R->dis = Combine(r, M.ensRule);
}

// Focus boxes are compared flat: dimensions 3 and 4 add no spatial level, contours use the
// skeleton set alone, and shapes use only their univariate histogram.
void MHSTfoc(const hfltDESC& A, const hfltDESC& B, bnumDESC N, mtrDHST M, mesMtch1* R) {
    u_Assert(M.bInit, "MHSTfoc: bInit is OFF - init vergessen?");
    float r[MDH_N];
    for (int k = 0; k < MDH_N; k++) r[k] = Start(M.ensRule, "MHSTfoc");
    if (M.dim[MDH_Shp] > 0)
        u_Check(A.SHP.Huni.nBin > 0 && B.SHP.Huni.nBin > 0,
                "MHSTfoc: shape dimension %d, but no shape histograms allocated\n", M.dim[MDH_Shp]);
    const bnumDTYP& T = N.Dtyp;
    if (M.dim[MDH_Cnt] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Cnt);
        mesHstTyp m = FlatDiff(A.CNT[DCS_Skl], B.CNT[DCS_Skl], f_CntHistDiff, f_CntHbivDiff,
                               T.CntUni, T.CntBiv, t);
        if (bDISP > 0) DispMesHstTyp(m, "Cnt ");
        r[MDH_Cnt] = f_DmtcHstEnsDty(m, Weight(M, MDH_Cnt));
    }
    if (M.dim[MDH_Rsg] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Rsg);
        mesHstTyp m = FlatDiff(A.RSG, B.RSG, f_RsgHistDiff, f_RsgHbivDiff, T.RsgUni,
                               T.RsgBiv, t);
        if (bDISP > 0) DispMesHstTyp(m, "Rsg ");
        r[MDH_Rsg] = f_DmtcHstEnsDty(m, Weight(M, MDH_Rsg));
    }
    if (M.dim[MDH_Arc] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Arc);
        mesHstTyp m = FlatDiff(A.ARC, B.ARC, f_ArcHistDiff, f_ArcHbivDiff, T.ArcUni,
                               T.ArcBiv, t);
        if (bDISP > 0) DispMesHstTyp(m, "Arc ");
        r[MDH_Arc] = f_DmtcHstEnsDty(m, Weight(M, MDH_Arc));
    }
    if (M.dim[MDH_Str] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Str);
        mesHstTyp m = FlatDiff(A.STR, B.STR, f_StrHistDiff, f_StrHbivDiff, T.StrUni,
                               T.StrBiv, t);
        if (bDISP > 0) DispMesHstTyp(m, "Str ");
        r[MDH_Str] = f_DmtcHstEnsDty(m, Weight(M, MDH_Str));
    }
    if (M.dim[MDH_Shp] > 0) {
        const mtrHstTyp t = TypMtr(M, MDH_Shp);
        mesHstTyp m;
        f_ShpHistDiff(A.SHP.Huni, B.SHP.Huni, t, &m.uni);
        if (bDISP > 0) DispMesHstTyp(m, "Shp");
        r[MDH_Shp] = f_DmtcHstEnsDty(m, Weight(M, MDH_Shp));
    }
    R->dis = Combine(r, M.ensRule);
    // The trace prints only the contour, radial-signature and arc results beside the combined
    // value.
    if (bDISP > 0)
        printf("cnt %1.3f  rsg %1.3f  arc %1.3f  >  ensRule %1.2f\n", r[MDH_Cnt], r[MDH_Rsg],
               r[MDH_Arc], R->dis);
}

void MHSTIMGlst(int n, int nLev, bnumDESC N, const hvllDESC& Q, mtrDHST M, float* dis) {
    u_Check(n >= 0 && (size_t)n <= AFILENAMES.size(), "MHSTIMGlst: %d entries, %zu names\n", n,
            AFILENAMES.size());
    hvllDESC E;
    m_DHSTvll(&E, nLev, N);
    bnumDESC Nr;
    mesMtch1 R;
    // Neither matcher writes sim; both fields start at -1.
    R.dis = R.sim = -1.0f;
    for (int i = 0; i < n; i++) {
        li_DescHist(&Nr, &E, AFILENAMES[(size_t)i].c_str());
        // Every file is compared under the caller's bin numbers N.
        MHSTimg(Q, E, N, M, &R);
        dis[i] = R.dis;
    }
    d_DHSTvll(E);
}

void MHSTFOClst(int n, const hfltDESC& Q, mtrDHST M, float* dis) {
    u_Check(M.dim[MDH_Shp] == 0,
            "MHSTFOClst: shape dimension %d, focus histogram files hold no shapes\n",
            M.dim[MDH_Shp]);
    u_Check(n >= 0 && (size_t)n <= AFILENAMES.size(), "MHSTFOClst: %d entries, %zu names\n", n,
            AFILENAMES.size());
    hfltDESC E;
    m_DHSTflt(&E);
    focLoc L;
    bnumDESC N;
    mesMtch1 R;
    R.dis = R.sim = -1.0f;
    for (int i = 0; i < n; i++) {
        // Here the bin numbers are read from each file and passed to the matcher.
        l_FocHist(&N, &E, &L, AFILENAMES[(size_t)i].c_str());
        MHSTfoc(Q, E, N, M, &R);
        dis[i] = R.dis;
    }
    d_DHSTflt(E);
}
