/*
 * Measures differences between the cnt, rsg, arc and str histogram descriptors. Every difference
 * sums per-attribute distances computed by PairDist with the metric in M.typDist, after CheckDist
 * has stopped on any metric other than 1 or 2. The univariate versions add the three colour
 * histograms when M.bCrm is set. Each writes its sum to *d and also returns it. The mtrDHST
 * helpers set the per-kind dimension and the metric, and print the record.
 */
#include "E_DESC/Mtch/DescHistDiff.h"

#include <cstdio>

#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

// Slot of Wdty.V that holds the weight of each kind, in the order cnt, rsg, arc, str, shp used by
// DispMtrDHST.
const int MDH_WdtySlot[MDH_N] = {3, 4, 5, 6, 9};

void i_MtrDHSTdim(mtrDHST* M, int dim) {
    // Only dimensions 1 to 4 are accepted, and the same value is set for every kind.
    u_Assert(dim > 0 && dim < 5, "dim>0 && dim<5");
    for (int k = 0; k < MDH_N; k++) M->dim[k] = (uint8_t)dim;
}

void i_MtrDHSTtypDist(mtrDHST* M, int typ) {
    // Any other code stops the program before typDist is written.
    if (typ != 1 && typ != 2)
        u_Stop("distance typ = %d not defined. Use 1 (Manhattan) or 2 (Euclidean)", typ);
    M->typDist = (uint8_t)typ;
}

void DispMtrDHST(mtrDHST M) {
    static const char* const fmt[MDH_N] = {"cnt     %d    w %1.2f\n", "rsg     %d    w %1.2f\n",
                                           "arc     %d    w %1.2f\n", "str     %d    w %1.2f\n",
                                           "shp     %d    w %1.2f\n"};
    printf("MtrDHST\n");
    printf("ensRule %d    [0=sum, 1=mul]\n", M.ensRule);
    printf("dist    %d    [1=Ham, 2=Euc]\n", M.typDist);
    // Each kind's weight is looked up through MDH_WdtySlot, not by the kind's own index.
    for (int k = 0; k < MDH_N; k++) printf(fmt[k], M.dim[k], M.Wdty.V[MDH_WdtySlot[k]]);
}

// ---------------------------------------------------------------- differences

namespace {

// Distance of one histogram pair of n bins; Manhattan distances are integers.
float PairDist(const int* a, const int* b, int n, int typDist) {
    // Any typDist other than 1 is taken as Euclidean; the callers' CheckDist leaves only 1 and 2.
    if (typDist == 1) return (float)f_HistDiffHam(a, b, n);
    return f_HistDiffEuc(a, b, n);
}

void CheckDist(int typDist, const char* msg) {
    if (typDist != 1 && typDist != 2) u_Stop(msg, typDist);
}

}  // namespace

float f_CntHistDiff(huniCnt A, huniCnt B, bnumCntUni N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_CntHistDiff M.typDist=%d not implemented.\n");
    // Kept: orientation weighs twice and straightness takes no part.
    float s = PairDist(A.Len, B.Len, N.len, M.typDist) +
              2 * PairDist(A.Ori, B.Ori, N.ori, M.typDist);
    // With Manhattan distances, Len 3 and Ori 1 give 3 + 2 x 1 = 5 before colour; colour then adds
    // the R, G and B distances over N.crm bins each.
    if (M.bCrm)
        s += PairDist(A.R, B.R, N.crm, M.typDist) + PairDist(A.G, B.G, N.crm, M.typDist) +
             PairDist(A.B, B.B, N.crm, M.typDist);
    *d = s;
    return s;
}

float f_CntHbivDiff(hbivCnt A, hbivCnt B, bnumCntBiv N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_CntHbivDiff M.typDist=%d not implemented.\n");
    // Bivariate differences add the two joint histograms with equal weight and never use colour.
    float s = PairDist(A.LS, B.LS, N.nLS, M.typDist) + PairDist(A.LO, B.LO, N.nLO, M.typDist);
    *d = s;
    return s;
}

float f_RsgHistDiff(huniRsg A, huniRsg B, bnumRsgUni N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_RsgHistDiff: M.typDist=%d not implemented.\n");
    // The four attribute distances weigh equally.
    float s = PairDist(A.rds, B.rds, N.rds, M.typDist) + PairDist(A.elo, B.elo, N.elo, M.typDist) +
              PairDist(A.cir, B.cir, N.cir, M.typDist) + PairDist(A.ori, B.ori, N.ori, M.typDist);
    if (M.bCrm)
        s += PairDist(A.R, B.R, N.crm, M.typDist) + PairDist(A.G, B.G, N.crm, M.typDist) +
             PairDist(A.B, B.B, N.crm, M.typDist);
    *d = s;
    return s;
}

float f_RsgHbivDiff(hbivRsg A, hbivRsg B, bnumRsgBiv N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_RsgHbivDiff: M.typDist=%d not implemented.\n");
    // The same scheme over the four bivariate histograms, without colour.
    float s = PairDist(A.RO, B.RO, N.RO, M.typDist) + PairDist(A.RE, B.RE, N.RE, M.typDist) +
              PairDist(A.RC, B.RC, N.RC, M.typDist) + PairDist(A.RV, B.RV, N.RV, M.typDist);
    *d = s;
    return s;
}

void f_RsgHensDiff() {}

float f_ArcHistDiff(huniArc A, huniArc B, bnumArcUni N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_ArcHistDiff: M.typDist=%d not implemented.\n");
    // Three attribute distances of equal weight, plus colour as for contours.
    float s = PairDist(A.Len, B.Len, N.len, M.typDist) + PairDist(A.Krv, B.Krv, N.krv, M.typDist) +
              PairDist(A.Dir, B.Dir, N.dir, M.typDist);
    if (M.bCrm)
        s += PairDist(A.R, B.R, N.crm, M.typDist) + PairDist(A.G, B.G, N.crm, M.typDist) +
             PairDist(A.B, B.B, N.crm, M.typDist);
    *d = s;
    return s;
}

float f_ArcHbivDiff(hbivArc A, hbivArc B, bnumArcBiv N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_ArcHbivDiff: M.typDist=%d not implemented.\n");
    float s = PairDist(A.LK, B.LK, N.nLK, M.typDist) + PairDist(A.LD, B.LD, N.nLD, M.typDist);
    *d = s;
    return s;
}

float f_StrHistDiff(huniStr A, huniStr B, bnumStrUni N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_StrHistDiff: M.typDist=%d not implemented.\n");
    // Unlike f_CntHistDiff, the Str histogram takes part here and Ori is not doubled.
    float s = PairDist(A.Len, B.Len, N.len, M.typDist) + PairDist(A.Str, B.Str, N.str, M.typDist) +
              PairDist(A.Ori, B.Ori, N.ori, M.typDist);
    if (M.bCrm)
        s += PairDist(A.R, B.R, N.crm, M.typDist) + PairDist(A.G, B.G, N.crm, M.typDist) +
             PairDist(A.B, B.B, N.crm, M.typDist);
    *d = s;
    return s;
}

float f_StrHbivDiff(hbivStr A, hbivStr B, bnumStrBiv N, mtrHstTyp M, float* d) {
    CheckDist(M.typDist, "f_StrHbivDiff: M.typDist=%d not implemented.\n");
    float s = PairDist(A.LS, B.LS, N.nLS, M.typDist) + PairDist(A.LO, B.LO, N.nLO, M.typDist);
    *d = s;
    return s;
}

void DispMesHstTyp(mesHstTyp m, const char* label) {
    // The label is right-aligned in six characters, and each value takes eight with two decimals.
    printf("%6s: %8.2f %8.2f %8.2f %8.2f \n", label, m.uni, m.biv, m.spa1, m.spa2);
}
