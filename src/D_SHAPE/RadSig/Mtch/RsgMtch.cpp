/*
 * Matches the radial signatures of two images level by level. f_RsgMtcCors and f_RsgMtcGeoc fill a
 * nearest-neighbour record through ScanLev, and f_RsgMtcMut fills a mutual record through ScanMut.
 * Each pair distance adds the weighted radius, elongation and aRad terms, a squared orientation
 * term and a colour term. Cors and Mut also add the position term p that the scanner supplies,
 * while Geoc passes no positions. The drivers run a matcher over a listed set of levels or over
 * the first nLev levels, and the file ends with unweighted pair distances and a parameter reader.
 */
#include "D_SHAPE/RadSig/Mtch/RsgMtch.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/MtchScan.h"

using namespace mtchscan;

namespace {

// Orientation term: weighted folded difference; angDiff1N when exactly one
// orientation is missing (not weighted); 0 when both are. The mutual variant
// folds with its own rounded constants 1.5708 and 3.1416.
inline KT_INLINE float OriTerm(float oA, float oB, const prmRsgMtc& P, bool rounded) {
    // A NaN orientation marks a signature without one.
    bool nA = std::isnan(oA), nB = std::isnan(oB);
    if (nA && nB) return 0;
    if (nA || nB) return P.angDiff1N;
    if (!rounded) return P.wOri * u_MtcOriDiff(oA, oB);
    float d = oA - oB;
    // A single step of the rounded π folds d into about ±π/2: oA 3.0 and oB 0.2 give d 2.8, which
    // folds to -0.3416 and contributes wOri·0.3416.
    if (d > 1.5708f)
        d -= 3.1416f;
    else if (d < -1.5708f)
        d += 3.1416f;
    return P.wOri * std::fabs(d);
}

// Attribute terms without position and colour, for orientation term o.
inline KT_INLINE float GeoTerms(const attRsg& A, int i, const attRsg& B, int j,
                                 const prmRsgMtc& P, float o) {
    // o is squared here, so angDiff1N and the weighted orientation difference both enter the
    // distance squared.
    return (Wsq(P.wRad, A.rds[i], B.rds[j]) + Wsq(P.wElo, A.elo[i], B.elo[j]) +
            Wsq(P.wCncv, A.aRad[i], B.aRad[j])) +
           o * o;
}

inline KT_INLINE float Dist(const attRsg& A, int i, const attRsg& B, int j, const prmRsgMtc& P,
                             float p) {
    float o = OriTerm(A.ori[i], B.ori[j], P, false);
    return GeoTerms(A, i, B, j, P, o) + p + Rgb(P.wRgb, A.RGB, i, B.RGB, j);
}

float Sq(float a, float b) {
    // The difference is taken in double before narrowing.
    double d = (double)a - (double)b;
    return (float)(d * d);
}

}  // namespace

// ---- level matchers ----
void f_RsgMtcCors(attRsg A, attRsg B, prmRsgMtc P, descNN* NN) {
    int nA = A.nRsg, nB = B.nRsg;
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_RsgMtcCors [%d %d] ", nA, nB);
    // The counts and disMax are set before the empty return, so an empty side still reports them.
    if (NN->nAll < nA) u_Stop("f_RsgMtcCors #desc %d>#alloc %d\n", nA, NN->nAll);
    // An empty side returns without scanning and leaves the match entries as they were.
    if (nA == 0 || nB == 0) return;
    // Kept: the assertion carries the name of the position-free matcher.
    ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_RsgMtcGeo", "isinf(minD)==0", [&](int i, int j, float p, float* d) KT_INLINE {
                *d = Dist(A, i, B, j, P, p);
                return true;
            },
            true, {&A.RGB, &B.RGB, P.wRgb});
}

void f_RsgMtcGeoc(attRsg A, attRsg B, prmRsgMtc P, descNN* NN) {
    int nA = A.nRsg, nB = B.nRsg;
    NN->nDsc = nA;
    NN->nDrp = nB;
    if (bDISP > 5) printf("f_RsgMtcGeoc [%d %d] ", nA, nB);
    if (NN->nAll < nA) u_Stop("f_RsgMtcGeoc #desc %d>#alloc %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    // Unlike Cors, an empty side leaves disMax and bFrq at their previous values.
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq;
    // Null positions mean no position term, and the distance ignores p.
    ScanLev(nA, nB, nullptr, nullptr, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_RsgMtcGeo", "isinf(minD)==0", [&](int i, int j, float, float* d) {
                float o = OriTerm(A.ori[i], B.ori[j], P, false);
                *d = GeoTerms(A, i, B, j, P, o) + Rgb(P.wRgb, A.RGB, i, B.RGB, j);
                return true;
            });
}

void f_RsgMtcMut(attRsg A, attRsg B, prmRsgMtc P, descNM* NM) {
    int nA = A.nRsg, nB = B.nRsg;
    NM->nD1 = nA;
    NM->nD2 = nB;
    NM->disMax = P.disMax;
    if (bDISP > 5) printf("f_RsgMtcMut [%d %d] ", nA, nB);
    MutCapacity(*NM, nA, nB, "f_RsgMtcMut #desc %d>#alloc %d\n");
    if (nA == 0 || nB == 0) return;
    ScanMut(
        nA, nB, A.Pos, B.Pos, P.disMax, P.tolPos, P.wPos, NM, "f_RsgMtcMut", "isinf(minD)==0", "isnan(minD)==0",
        [&](int i, int j, float p, float* d) {
            // The mutual matcher uses the rounded fold.
            float o = OriTerm(A.ori[i], B.ori[j], P, true);
            if (std::isnan(o))
                u_Stop("f_RsgMtcMut: dOri %1.6f (ori1 %1.6f, ori2 %1.6f)", o, A.ori[i], B.ori[j]);
            *d = GeoTerms(A, i, B, j, P, o) + p + Rgb(P.wRgb, A.RGB, i, B.RGB, j);
            return true;
        },
        [](float d) {
            u_AssertIn(!std::isnan(d), "f_RsgMtcMut", "isnan(dT)==0");
            u_AssertIn(!std::isinf(d), "f_RsgMtcMut", "isinf(dT)==0");
        });
}

// ---- level drivers ----
void f_RsgMtcSpcf(const attRsg* A, const attRsg* B, rngImgSpc rng, spcDescNN* NN, prmRsgMtc P) {
    if (bDISP > 2) printf("f_RsgMtcSpc on %d lev: ", rng.nLev);
    // Only the listed levels are matched, each into its own record NN->NN[l].
    for (int e = 0; e < rng.nLev; e++) {
        int l = rng.Lev[e];
        f_RsgMtcCors(A[l], B[l], P, &NN->NN[l]);
    }
}

void f_RsgMtcSpc1(const attRsg* A, const attRsg* B, rngImgSpc rng, descNN* NN, prmRsgMtc P,
                  mesMtchSpc* mes) {
    if (bDISP > 2) printf("f_RsgMtcSpc on %d lev: ", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        int l = rng.Lev[e];
        // Every level overwrites the one shared NN, so f_DmtcMtrLevAll must take its measures
        // before the next level; it gets e, the index in the list, not l.
        f_RsgMtcCors(A[l], B[l], P, NN);
        f_DmtcMtrLevAll(NN, e, mes);
    }
}

float f_RsgMtcPyr(const attRsg* A, const attRsg* B, int nLev, prmRsgMtc P, spcDescNN* NN) {
    float sum = 0;
    for (int l = 0; l < nLev; l++) {
        // attSet 0 matches without position and attSet 3 with position; any other value stops.
        if (P.attSet == 0)
            f_RsgMtcGeoc(A[l], B[l], P, &NN->NN[l]);
        else if (P.attSet == 3)
            f_RsgMtcCors(A[l], B[l], P, &NN->NN[l]);
        else
            u_Stop("f_RsgMtcPyr: attSet=%d not spec.", P.attSet);
        mesDescNN m;
        f_DsnnStDis(NN->NN[l], &m);
        // The pyramid score is the sum of the per-level sumDis.
        sum += m.sumDis;
    }
    return sum;
}

// ---- pair distances ----
float f_RsgMtcC2Cgeo(const attRsg& A, int i, const attRsg& B, int j) {
    // Unlike the matchers, this distance includes cir and applies no weights.
    return Sq(A.rds[i], B.rds[j]) + Sq(A.cir[i], B.cir[j]) + Sq(A.elo[i], B.elo[j]) +
           Sq(A.aRad[i], B.aRad[j]);
}

float f_RsgMtcCir(const attRsg& A, int i, const attRsg& B, int j, prmRsgMtcC2C P) {
    // A cir threshold thrCir 0.8 with cir values 0.9 and 0.85 gives 0.0025 from cir alone; if
    // either cir is at or below 0.8, the full geometric distance is used instead.
    if (A.cir[i] > P.thrCir && B.cir[j] > P.thrCir) return Sq(A.cir[i], B.cir[j]);
    return f_RsgMtcC2Cgeo(A, i, B, j);
}

// ---- parameter file ----
void r_PrmRsgMtc(prmRsgMtc* P, const char* dir) {
    char path[256];
    FILE* f = OpenPrm(dir, "PrmTskIdfRsg", path, "r_PrmRsgMtc");
    const char* src = path;
    // The fields are read in fixed order: wRad, wCir, wElo, wCncv, the wAux values, wOri, wPos,
    // wRgb, then an int32 that must be -1, which is checked after closing.
    P->wRad = r_F32(f, src);
    P->wCir = r_F32(f, src);
    P->wElo = r_F32(f, src);
    P->wCncv = r_F32(f, src);
    for (float& w : P->wAux) w = r_F32(f, src);
    P->wOri = r_F32(f, src);
    P->wPos = r_F32(f, src);
    P->wRgb = r_F32(f, src);
    int trail = r_I32(f, src);
    fclose(f);
    printf("done.\n");
    u_Check(trail == -1, "trail==-1\n");
}

// ---- printers ----
void DispPrmRsgMtc(const prmRsgMtc& P) {
    prmRsgMtcLab L;
    // Prints the nFld parameter fields with the keys from prmRsgMtcLab.
    DispDmtcWgtL(P.pFld, L.pKey, prmRsgMtc::nFld, "Rsg");
}
