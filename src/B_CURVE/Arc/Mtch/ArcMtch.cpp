/*
 * Matches the arcs of two attribute records. Per level, the shared scanners ScanLev and ScanMut
 * look for the nearest B arc to each A arc, using Dist and the position tolerance and weight from
 * the parameters. The level drivers loop over a level range: either one result slot per level, or
 * one reused list whose measures are taken right after each level. f_ArcMtcC2C compares the arcs
 * of two boundaries directly with its own gates and a rooted distance. r_PrmMtcArc reads the
 * weights from a raw file whose layout is checked by a trailer value.
 */
#include "B_CURVE/Arc/Mtch/ArcMtch.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/MtchScan.h"

using namespace mtchscan;

namespace {

// Difference of two directions on a circle of circumference 1: the shorter way.
inline KT_INLINE float DirDiff(float a, float b) {
    // Directions are DirS values in [0,1); for a=0.9, b=0.1 the difference 0.8 exceeds 0.5, so 0.2
    // is returned.
    float d = std::fabs(a - b);
    if (d > 0.5f) d = 1 - d;
    return d;
}

// Sum of the Wsq terms for length and curvature, the squared amplitude and direction terms, the
// scanner's position term p and the Rgb colour term; no root is taken here.
inline KT_INLINE float Dist(const attArc& A, int i, const attArc& B, int j, const prmArcMtc& P,
                             float p) {
    // The two amplitude differences are added before weighting and squared as one term.
    float amp = P.wAmp * (std::fabs(A.Am1[i] - B.Am1[j]) + std::fabs(A.Am2[i] - B.Am2[j]));
    float dir = P.wDir * DirDiff(A.DirS[i], B.DirS[j]);
    return (Wsq(P.wLes, A.Geo.Les[i], B.Geo.Les[j]) + Wsq(P.wKrv, A.Geo.Krv[i], B.Geo.Krv[j]) +
            amp * amp) +
           dir * dir + p + Rgb(P.wRgb, A.RGB, i, B.RGB, j);
}

}  // namespace

// ---- level matchers ----
void f_ArcMtcLevCors(attArc A, attArc B, prmArcMtc P, descNN* NN) {
    int nA = A.ntArc, nB = B.ntArc;
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_ArcMtcLevCors [%d %d] ", nA, nB);
    // The capacity check comes before the empty return, so an undersized list stops the run even
    // when one side has no arcs.
    if (NN->nAll < nA) u_Stop("f_ArcMtcLevCors #desc %d>#alloc %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_ArcMtcLevCors", "isinf(minD)==0", [&](int i, int j, float p, float* d) KT_INLINE {
                *d = Dist(A, i, B, j, P, p);
                return true;
            },
            true, {&A.RGB, &B.RGB, P.wRgb});
}

void f_ArcMtcMut(attArc A, attArc B, prmArcMtc P, descNM* NM) {
    int nA = A.ntArc, nB = B.ntArc;
    NM->nD1 = nA;
    NM->nD2 = nB;
    NM->disMax = P.disMax;
    if (bDISP > 5) printf("f_ArcMtcMut [%d %d] ", nA, nB);
    // MutCapacity checks both counts against NM's allocation before any scanning.
    MutCapacity(*NM, nA, nB, "f_ArcMtcMut #desc %d>#alloc %d\n");
    if (nA == 0 || nB == 0) return;
    ScanMut(
        nA, nB, A.Pos, B.Pos, P.disMax, P.tolPos, P.wPos, NM, "f_ArcMtcMut", "isinf(minD)==0",
        nullptr,
        [&](int i, int j, float p, float* d) {
            *d = Dist(A, i, B, j, P, p);
            return true;
        },
        [](float) {});
}

// ---- level drivers ----
void f_ArcMtcSpcf(const attArc* A, const attArc* B, rngImgSpc rng, spcDescNN* NN, prmArcMtc P) {
    if (bDISP > 3) printf("f_ArcMtcSpcf on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        // Results go to slot l, the level index, not to e, so NN->NN needs a slot for every level
        // index named in the range.
        int l = rng.Lev[e];
        f_ArcMtcLevCors(A[l], B[l], P, &NN->NN[l]);
    }
    if (bDISP > 3) printf("\n");
}

void f_ArcMtcSpc1(const attArc* A, const attArc* B, rngImgSpc rng, descNN* NN, prmArcMtc P,
                  mesMtchSpc* mes) {
    if (bDISP > 3) printf("f_ArcMtcSpc1 on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        int l = rng.Lev[e];
        f_ArcMtcLevCors(A[l], B[l], P, NN);
        // Every level overwrites the same NN, so its measures must be taken before the next level,
        // into slot e.
        f_DmtcMtrLevAll(NN, e, mes);
    }
    if (bDISP > 3) printf("\n");
}

float f_ArcMtcPyr(const attArc* A, const attArc* B, int nLev, prmArcMtc P, spcDescNN* NN) {
    float sum = 0;
    for (int l = 0; l < nLev; l++) {
        f_ArcMtcLevCors(A[l], B[l], P, &NN->NN[l]);
        mesDescNN m;
        // Levels 0..nLev-1 are each matched into their own slot, and their distance sums are
        // added.
        f_DsnnStDis(NN->NN[l], &m);
        sum += m.sumDis;
    }
    return sum;
}

// ---- curve to curve ----
void f_ArcMtcC2C(const attArc& A, int iA, const attArc& B, int iB, const cvpOgz& OA,
                 const cvpOgz& OB, prmArcMtcC2C P, descNN* NN) {
    int nA = OA.nArc[iA], nB = OB.nArc[iB];
    // Output is indexed by B's arcs, hence nDsc is B's count; with either side empty dis and frq
    // stay as they were.
    NN->nDsc = nB;
    NN->nDrp = nA;
    if (nA == 0 || nB == 0) return;
    int a0 = OA.bgArc[iA], b0 = OB.bgArc[iB];
    // The organisation may come from a file: its runs must lie inside the records.
    u_Check(nA > 0 && a0 >= 0 && a0 + nA <= A.ntArc, "f_ArcMtcC2C: arcs %d+%d outside %d\n", a0,
            nA, A.ntArc);
    u_Check(nB > 0 && b0 >= 0 && b0 + nB <= B.ntArc, "f_ArcMtcC2C: arcs %d+%d outside %d\n", b0,
            nB, B.ntArc);
    u_Check(nB <= NN->nAll, "f_ArcMtcC2C #desc %d>#alloc %d\n", nB, NN->nAll);
    for (int k = 0; k < nB; k++) {
        int b = b0 + k;
        // 9.0 marks a B arc with no A arc passing the gates.
        float m = 9.0f;
        for (int j = 0; j < nA; j++) {
            int a = a0 + j;
            float dl = DirDiff(B.DirS[b], A.DirS[a]);
            // The negated comparisons also reject NaN differences; e.g. tolDir 0.1 and DirS 0.95
            // vs 0.02 give 0.07, which passes.
            if (!(dl < P.tolDir)) continue;
            float dV = std::fabs(B.Pos.V[b] - A.Pos.V[a]);
            float dH = std::fabs(B.Pos.H[b] - A.Pos.H[a]);
            if (!(dV < P.tolPos && dH < P.tolPos)) continue;
            float tDir = P.wDir * dl, tV = P.wPos * dV, tH = P.wPos * dH;
            float tLes = P.wLes * (B.Geo.Les[b] - A.Geo.Les[a]);
            float tKrv = P.wKrv * (B.Geo.Krv[b] - A.Geo.Krv[a]);
            // Unlike Dist, the squared terms here are rooted, and length and curvature use signed
            // differences.
            float d = std::sqrt(tDir * tDir + tV * tV + tH * tH + tLes * tLes + tKrv * tKrv);
            if (d < m) m = d;
        }
        NN->dis[k] = m;
        NN->frq[k] = m < P.tolMtc ? 1 : 0;
    }
}

// ---- parameter file ----
void r_PrmMtcArc(prmArcMtc* P, const char* dir) {
    char path[256];
    FILE* f = OpenPrm(dir, "PrmTskIdfArc", path, "r_PrmMtcArc");
    // The reads must follow the file order exactly: wKrv, wLes, every wAux, wAmp, wDir, wPos,
    // wRgb, then the int32 trailer.
    P->wKrv = r_F32(f, path);
    P->wLes = r_F32(f, path);
    for (float& w : P->wAux) w = r_F32(f, path);
    P->wAmp = r_F32(f, path);
    P->wDir = r_F32(f, path);
    P->wPos = r_F32(f, path);
    P->wRgb = r_F32(f, path);
    int trail = r_I32(f, path);
    fclose(f);
    printf("done.\n");
    // A trailer other than -1 means the layout did not line up, so the values read are printed and
    // the run stops.
    if (trail != -1) {
        printf("Loaded prms not correct somehow\n");
        DispPrmArcMtc(*P);
        u_Stop("%s", "");
    }
}

// ---- printers ----
void DispPrmArcMtc(const prmArcMtc& P) {
    prmArcMtcLab L;
    // Prints nFld weights through the record's pFld pointers, labelled by the label keys.
    DispDmtcWgtL(P.pFld, L.pKey, prmArcMtc::nFld, "Arc");
}
