/*
 * Matches the straights of two sides: for each straight of one side it finds the nearest straight
 * of the other under a weighted distance over length, straightness, orientation, position and
 * colour. f_StrMtcLev fills a descNN and f_StrMtcMut a descNM for one level through the shared
 * scanners; both use the same Dist. The two level drivers call f_StrMtcLev for each level listed
 * in the range. f_StrMtcC2C compares only the runs of straights that the curve organisations
 * assign to one curve on each side. r_PrmMtcStr loads the weights and checks a trailing -1.
 */
#include "B_CURVE/Straighter/Mtch/StrMtch.h"

#include <cmath>
#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/MtchScan.h"

using namespace mtchscan;

namespace {

// Sums the Wsq terms for length and straightness, the squared orientation term, the position term
// p handed in by the scanner and the colour term; no root is taken here.
inline KT_INLINE float Dist(const attStr& A, int i, const attStr& B, int j, const prmStrMtc& P,
                             float p) {
    // The weight multiplies the orientation difference before squaring, so the cost grows with
    // wOri squared.
    float o = P.wOri * u_MtcOriDiff(A.Ori[i], B.Ori[j]);
    return (Wsq(P.wLen, A.Geo.Les[i], B.Geo.Les[j]) + Wsq(P.wStr, A.Geo.Str[i], B.Geo.Str[j])) +
           o * o + p + Rgb(P.wRgb, A.RGB, i, B.RGB, j);
}

}  // namespace

// ---- level matchers ----
void f_StrMtcLev(attStr A, attStr B, prmStrMtc P, descNN* NN) {
    int nA = A.ntStr, nB = B.ntStr;
    // The counts are written before the empty check, so an empty level still leaves NN describing
    // nA descriptors against nB candidates.
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq;
    if (bDISP > 5) printf("f_StrMtcLev [%d %d] ", nA, nB);
    // NN needs one slot per straight of A; a smaller allocation stops the run.
    if (NN->nAll < nA) u_Stop("f_StrMtcLev #desc %d > #alloc NN %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq, P.tolMtc, NN,
            "f_StrMtcLev", "isinf(minD)==0", [&](int i, int j, float p, float* d) KT_INLINE {
                *d = Dist(A, i, B, j, P, p);
                // Every pair is accepted; only the scanner's position tolerance prunes candidates.
                return true;
            },
            true, {&A.RGB, &B.RGB, P.wRgb});
}

void f_StrMtcMut(attStr A, attStr B, prmStrMtc P, descNM* NM) {
    int nA = A.ntStr, nB = B.ntStr;
    NM->nD1 = nA;
    NM->nD2 = nB;
    NM->disMax = P.disMax;
    if (bDISP > 5) printf("f_StrMtcMut [%d %d] ", nA, nB);
    MutCapacity(*NM, nA, nB, "f_StrMtcMut #desc %d>#alloc %d\n");
    if (nA == 0 || nB == 0) return;
    ScanMut(
        nA, nB, A.Pos, B.Pos, P.disMax, P.tolPos, P.wPos, NM, "f_StrMtcMut", "isinf(minD)==0",
        nullptr,
        [&](int i, int j, float p, float* d) {
            *d = Dist(A, i, B, j, P, p);
            // As in f_StrMtcLev, every pair that passes the scanner's position gate gets a
            // distance.
            return true;
        },
        [](float) {});
}

// ---- level drivers ----
void f_StrMtcSpcf(const attStr* A, const attStr* B, rngImgSpc rng, spcDescNN* NN, prmStrMtc P) {
    if (bDISP > 3) printf("f_StrMtcSpcf on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        // e walks the range and l is the level index into the arrays, so levels may be skipped or
        // reordered by rng.Lev.
        int l = rng.Lev[e];
        f_StrMtcLev(A[l], B[l], P, &NN->NN[l]);
    }
    if (bDISP > 3) printf("\n");
}

void f_StrMtcSpc1(const attStr* A, const attStr* B, rngImgSpc rng, descNN* NN, prmStrMtc P,
                  mesMtchSpc* mes) {
    if (bDISP > 3) printf("f_StrMtcSpc1 on %d lev: \n", rng.nLev);
    for (int e = 0; e < rng.nLev; e++) {
        int l = rng.Lev[e];
        // One NN serves every level, so f_DmtcMtrLevAll must take the result of level e before the
        // next pass overwrites it.
        f_StrMtcLev(A[l], B[l], P, NN);
        f_DmtcMtrLevAll(NN, e, mes);
    }
    if (bDISP > 3) printf("\n");
}

// ---- curve to curve ----
void f_StrMtcC2C(const attStr& A, int iA, const attStr& B, int iB, const cvpOgz& OA,
                 const cvpOgz& OB, prmStrMtcC2C P, descNN* NN) {
    // The roles are the reverse of f_StrMtcLev: the straights of curve iB of B are the descriptors
    // (one result each), and those of curve iA of A are the candidates.
    int nA = OA.nStr[iA], nB = OB.nStr[iB];
    NN->nDsc = nB;
    NN->nDrp = nA;
    if (nA == 0 || nB == 0) return;
    int a0 = OA.bgStr[iA], b0 = OB.bgStr[iB];
    // The organisation may come from a file: its runs must lie inside the records.
    u_Check(nA > 0 && a0 >= 0 && a0 + nA <= A.ntStr, "f_StrMtcC2C: straights %d+%d outside %d\n",
            a0, nA, A.ntStr);
    u_Check(nB > 0 && b0 >= 0 && b0 + nB <= B.ntStr, "f_StrMtcC2C: straights %d+%d outside %d\n",
            b0, nB, B.ntStr);
    u_Check(nB <= NN->nAll, "f_StrMtcC2C #desc %d>#alloc %d\n", nB, NN->nAll);
    for (int k = 0; k < nB; k++) {
        int b = b0 + k;
        // The start value 9 is kept when no straight of A passes both gates, so such a straight of
        // B gets distance 9 and a hit only if tolMtc exceeds 9.
        float m = 9.0f;
        for (int j = 0; j < nA; j++) {
            int a = a0 + j;
            float dO = u_MtcOriDiff(B.Ori[b], A.Ori[a]);
            // Written as a negated comparison so that a NaN difference is rejected too.
            if (!(dO < P.tolOri)) continue;
            float dV = std::fabs(B.Pos.V[b] - A.Pos.V[a]);
            float dH = std::fabs(B.Pos.H[b] - A.Pos.H[a]);
            // A square gate: both the vertical and the horizontal offset must be below tolPos.
            if (!(dV < P.tolPos && dH < P.tolPos)) continue;
            float tOri = P.wOri * dO, tV = P.wPos * dV, tH = P.wPos * dH;
            float tLes = P.wLes * (B.Geo.Les[b] - A.Geo.Les[a]);
            float tStr = P.wStr * (B.Geo.Str[b] - A.Geo.Str[a]);
            // The Euclidean length of the five weighted differences; the signed length and
            // straightness differences lose their sign when squared.
            float d = std::sqrt(tOri * tOri + tV * tV + tH * tH + tLes * tLes + tStr * tStr);
            if (d < m) m = d;
        }
        NN->dis[k] = m;
        // A hit is a nearest distance strictly below tolMtc.
        NN->frq[k] = m < P.tolMtc ? 1 : 0;
    }
}

// ---- parameter file ----
void r_PrmMtcStr(prmStrMtc* P, const char* dir) {
    char path[256];
    FILE* f = OpenPrm(dir, "PrmTskIdfStr", path, "r_PrmMtcStr");
    P->wLen = r_F32(f, path);
    P->wStr = r_F32(f, path);
    P->wOri = r_F32(f, path);
    P->wPos = r_F32(f, path);
    P->wRgb = r_F32(f, path);
    P->tolPos = r_F32(f, path);
    // The six floats must be followed by the int32 -1; any other value means the file does not
    // have the expected layout.
    int trail = r_I32(f, path);
    fclose(f);
    printf("done.\n");
    // On a wrong trailer the values as read are shown before the run stops.
    if (trail != -1) {
        printf("Loaded prms not correct somehow\n");
        DispPrmStrMtc(*P);
        u_Stop("%s", "");
    }
}

// ---- printers ----
void DispPrmStrMtc(const prmStrMtc& P) {
    plbStrMtc L;
    DispDmtcWgtL(P.pFld, L.pKey, prmStrMtc::nFld, "Str");
}
