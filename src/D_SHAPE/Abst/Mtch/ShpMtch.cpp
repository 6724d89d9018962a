/*
 * Matches each abstract shape of one image's level to its nearest shape on the same level of
 * another image. f_ShpMtcLevSimi scans B itself in two passes. A branch-free pass first keeps
 * candidates that pass the area, position and radius gates. Then, for each candidate, Window gives
 * a position term against the running minimum, and the area, radius, position and colour cost is
 * divided by the Agreement of ten features. f_ShpMtcLevCors and f_ShpMtcMut hand a cost lambda
 * built from AreaOk and CorsDist to ScanLev and ScanMut. Drivers loop over a level range, and
 * r_PrmMtcShp reads five weights from a parameter file.
 */
#include "D_SHAPE/Abst/Mtch/ShpMtch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/MtchScan.h"

using namespace mtchscan;

namespace {

inline float Sq(float a, float b) {
    float d = a - b;
    return d * d;
}

// Relative-area gate: relative to A's area only, so a pair may pass one way
// and fail the other.
inline bool AreaOk(const attShp& A, int i, const attShp& B, int j, const prmShpMtcAbst& P) {
    // Written as !(x > tol), so a NaN difference passes. For example, A 0.10 against B 0.16 with
    // tolerance 0.5 fails (0.06 > 0.05), while A 0.16 against B 0.10 passes (0.06 <= 0.08).
    return !(std::fabs(A.AreRel[i] - B.AreRel[j]) > A.AreRel[i] * P.tolAreRel);
}

// Colour of shapes: one weight on the sum of the squared differences.
inline float RgbShp(const attShp& A, int i, const attShp& B, int j, float w) {
    return w * (Sq(A.RGB.R[i], B.RGB.R[j]) + Sq(A.RGB.G[i], B.RGB.G[j]) +
                Sq(A.RGB.B[i], B.RGB.B[j]));
}

// Agreement over the ten features, in this order; *n counts the features
// where both values exceed 0.2.
float Agreement(const attShp& A, int i, const attShp& B, int j, int* n) {
    // The fa and fb tables must list the features in the same order.
    const float* fa[10] = {A.Scors.F[SOR_Vrt], A.Scors.F[SOR_Hor], A.Scors.F[SOR_Axi],
                           A.Scors.F[SOR_Dg1], A.Scors.F[SOR_Dg2], A.Sfine.F[SFN_Uni],
                           A.Sfine.F[SFN_Dul], A.Scors.F[SOR_Nil], A.Ras.F[RAS_SteUgf],
                           A.Ras.F[RAS_LigUgf]};
    const float* fb[10] = {B.Scors.F[SOR_Vrt], B.Scors.F[SOR_Hor], B.Scors.F[SOR_Axi],
                           B.Scors.F[SOR_Dg1], B.Scors.F[SOR_Dg2], B.Sfine.F[SFN_Uni],
                           B.Sfine.F[SFN_Dul], B.Scors.F[SOR_Nil], B.Ras.F[RAS_SteUgf],
                           B.Ras.F[RAS_LigUgf]};
    float s = 0;
    *n = 0;
    for (int f = 0; f < 10; f++) {
        float a = fa[f][i], b = fb[f][j];
        if (a > 0.2f && b > 0.2f) {
            // Each agreeing feature adds 1 - |a - b|; a = 0.6 and b = 0.5 add 0.9.
            s += 1 - std::fabs(a - b);
            (*n)++;
        }
    }
    // Zero means no division by the caller.
    if (*n == 0 || s < 0) s = 0;
    return s;
}

// Gates and sum of f_ShpMtcLevCors after the area gate and the window.
bool CorsDist(const attShp& A, int i, const attShp& B, int j, const prmShpMtcAbst& P, float p,
              float* t) {
    // Gates run in order; the first failure returns false and leaves *t unwritten.
    float dRad = A.Ras.F[RAS_Rad][i] - B.Ras.F[RAS_Rad][j];
    if (std::fabs(dRad) > P.tolRad) return false;
    float dVrt = A.Scors.F[SOR_Vrt][i] - B.Scors.F[SOR_Vrt][j];
    if (std::fabs(dVrt) > P.tolAxi) return false;
    float dHor = A.Scors.F[SOR_Hor][i] - B.Scors.F[SOR_Hor][j];
    if (std::fabs(dHor) > P.tolAxi) return false;
    float dAxi = A.Scors.F[SOR_Axi][i] - B.Scors.F[SOR_Axi][j];
    if (std::fabs(dAxi) > P.tolAxi) return false;
    float dElo = A.Ras.F[RAS_Elo][i] - B.Ras.F[RAS_Elo][j];
    // The elongation tolerance is fixed rather than taken from P.
    if (std::fabs(dElo) > 0.5f) return false;
    *t = P.wAre * Sq(A.AreRel[i], B.AreRel[j]) + P.wRad * dRad * dRad + P.wVrt * dVrt * dVrt +
         P.wHor * dHor * dHor + P.wAxi * dAxi * dAxi + P.wElo * dElo * dElo +
         Sq(A.Sfine.F[SFN_Uni][i], B.Sfine.F[SFN_Uni][j]) +
         Sq(A.Sfine.F[SFN_Dul][i], B.Sfine.F[SFN_Dul][j]) + p + RgbShp(A, i, B, j, P.wRgb);
    return true;
}

}  // namespace

// ---- level matchers ----
void f_ShpMtcLevSimi(attShp A, attShp B, prmShpMtcAbst P, descNN* NN) {
    int nA = A.nShp, nB = B.nShp;
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_ShpMtcLevSimi [%d %d] ", nA, nB);
    if (NN->nAll < nA) u_Stop("f_ShpMtcLevSimi #desc %d>#alloc %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    NN->disMax = P.disMax;
    const float* vB = B.Pos.V;
    const float* hB = B.Pos.H;
    const float* radB = B.Ras.F[RAS_Rad];
    // Allocated once per call and reused for every shape of A.
    std::vector<int> gated((size_t)nB);
    for (int i = 0; i < nA; i++) {
        // First, without branches, the B candidates that pass the gates that
        // do not depend on the running minimum (area, window, radius), in
        // order; then those in turn as the full pass takes them.
        const float vA = A.Pos.V[i], hA = A.Pos.H[i], radA = A.Ras.F[RAS_Rad][i];
        int nGated = 0;
        for (int j = 0; j < nB; j++) {
            // Writes j unconditionally and advances nGated only when all four gates hold, so a
            // rejected j is overwritten by the next one. Bitwise & keeps the loop free of
            // branches.
            gated[(size_t)nGated] = j;
            nGated += AreaOk(A, i, B, j, P) & !(std::fabs(vA - vB[j]) > P.tolPos) &
                      !(std::fabs(hA - hB[j]) > P.tolPos) & !(std::fabs(radA - radB[j]) > P.tolRad);
        }
        // Starting at disMax, a shape with no candidate below it keeps k = -1 and dis =
        // sqrt(disMax).
        float m = P.disMax;
        int k = -1, h = 0;
        for (int c = 0; c < nGated; c++) {
            const int j = gated[(size_t)c];
            float p;
            if (!Window(A.Pos, i, B.Pos, j, P.tolPos, P.wPos, m, &p)) continue;
            float dRad = A.Ras.F[RAS_Rad][i] - B.Ras.F[RAS_Rad][j];
            int n;
            float s = Agreement(A, i, B, j, &n);
            float g = P.wAre * Sq(A.AreRel[i], B.AreRel[j]) + P.wRad * dRad * dRad;
            float t = g + p + RgbShp(A, i, B, j, P.wRgb);
            // More agreement lowers the cost: t 0.6 with s 3 gives 0.2.
            if (s != 0) t /= s;
            // Strict <, so on a tie the earlier candidate stays.
            if (t < m) {
                m = t;
                k = j;
            }
            // The tolerance is indexed by the agreement count capped at 5, so tolMtcSim needs at
            // least 6 entries.
            if (P.bFrq && t < P.tolMtcSim[std::min(n, 5)]) h++;
        }
        u_AssertIn(!std::isinf(m), "f_ShpMtcLevSimi", "isinf(minTot)==0");
        // The square root of the summed squared-difference cost.
        NN->dis[i] = std::sqrt(m);
        NN->ixNN[i] = k;
        if (std::isnan(NN->dis[i]))
            u_Stop("f_ShpMtcLevSimi: MesNN[i] = %f. minTot %f\n", NN->dis[i], m);
        if (P.bFrq) NN->frq[i] = h;
    }
}

void f_ShpMtcLevCors(attShp A, attShp B, prmShpMtcAbst P, descNN* NN) {
    int nA = A.nShp, nB = B.nShp;
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_ShpMtcLevCors [%d %d] ", nA, nB);
    if (NN->nAll < nA) u_Stop("f_ShpMtcLevCors #desc %d>#alloc %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    NN->disMax = P.disMax;
    // The area gate has no side effect, so it may follow the window here.
    ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_ShpMtcLevCors", "isinf(minTot)==0", [&](int i, int j, float p, float* t) {
                return AreaOk(A, i, B, j, P) && CorsDist(A, i, B, j, P, p, t);
            },
            !(P.wAre < 0 || P.wRad < 0 || P.wVrt < 0 || P.wHor < 0 || P.wAxi < 0 ||
              P.wElo < 0 || P.wRgb < 0));
}

void f_ShpMtcMut(attShp A, attShp B, prmShpMtcAbst P, descNM* NM) {
    int nA = A.nShp, nB = B.nShp;
    NM->nD1 = nA;
    NM->nD2 = nB;
    if (bDISP > 5) printf("f_ShpMtcMut [%d %d] ", nA, nB);
    // Checks both lists against the two counts before anything is written.
    MutCapacity(*NM, nA, nB, "f_ShpMtcMut #desc %d>#alloc %d\n");
    if (nA == 0 || nB == 0) return;
    NM->disMax = P.disMax;
    ScanMut(
        nA, nB, A.Pos, B.Pos, P.disMax, P.tolPos, P.wPos, NM, "f_ShpMtcMut", "isinf(minTot)==0",
        nullptr,
        [&](int i, int j, float p, float* t) {
            return AreaOk(A, i, B, j, P) && CorsDist(A, i, B, j, P, p, t);
        },
        [](float) {});
}

// ---- level drivers ----
void f_ShpMtcSpcf(const attShp* A, const attShp* B, rngImgSpc rng, spcDescNN* NN,
                  prmShpMtcAbst P) {
    if (bDISP > 3) printf("f_ShpMtcSpcf on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        // Range entry e names level l, which indexes A, B and the output slot.
        int l = rng.Lev[e];
        f_ShpMtcLevSimi(A[l], B[l], P, &NN->NN[l]);
    }
    if (bDISP > 3) printf("\n");
}

void f_ShpMtcSpc1(const attShp* A, const attShp* B, rngImgSpc rng, descNN* NN, prmShpMtcAbst P,
                  mesMtchSpc* mes) {
    if (bDISP > 3) printf("f_ShpMtcSpc1 on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        int l = rng.Lev[e];
        f_ShpMtcLevSimi(A[l], B[l], P, NN);
        // Measures for entry e are taken right after its match list, which the next entry
        // overwrites.
        f_DmtcMtrLevAll(NN, e, mes);
    }
    if (bDISP > 3) printf("\n");
}

// ---- parameter file ----
void r_PrmMtcShp(prmShpMtcAbst* P, const char* dir) {
    char path[256];
    // OpenPrm builds the file path in the 256-char buffer.
    FILE* f = OpenPrm(dir, "PrmTskIdfShp", path, "r_PrmMtcShp");
    P->wRad = r_F32(f, path);
    P->wVrt = r_F32(f, path);
    P->wHor = r_F32(f, path);
    P->wPos = r_F32(f, path);
    P->wRgb = r_F32(f, path);
    // The trailer must read -1; otherwise the loaded weights are printed and the run stops. The
    // file is already closed by then.
    int trail = r_I32(f, path);
    fclose(f);
    printf("done.\n");
    if (trail != -1) {
        printf("Loaded prms not correct somehow\n");
        DispPrmShpMtcAbst(*P);
        u_Stop("%s", "");
    }
}

// ---- printers ----
void DispPrmShpMtc(const prmShpMtcAbst& P) {
    plbShpMtc L;
    // L supplies the key labels for the parameter fields.
    DispDmtcWgtL(P.pFld, L.pKey, prmShpMtcAbst::nFld, "Shp");
}

void DispPrmShpMtcAbst(const prmShpMtcAbst& P) {
    printf("prmShpMtcAbst:\n");
    printf("\trad  %4.2f\n", P.wRad);
    printf("\tvrt  %4.2f\n", P.wVrt);
    printf("\thor  %4.2f\n", P.wHor);
    printf("\tpos  %4.2f\n", P.wPos);
    printf("\trgb  %4.2f\n", P.wRgb);
}
