/*
 * Matches the contours of two attribute records level by level, using a weighted sum of squared
 * differences of length, straightness, axial orientation, position and colour. f_CntMtcGen hands
 * the candidate scan to mtchscan::ScanLev with a cost callback. f_CntMtcNoP leaves out position,
 * and mtcMut fills both directions of a descNM. The drivers run f_CntMtcGen over a level range or
 * a pyramid. r_PrmCntMtc loads the weights and the position tolerance from a binary parameter
 * file.
 */
#include "A_CONT/Mtch/CntMtc.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Mtch/MtchScan.h"

namespace {

float sq(float x) { return x * x; }

// Contour distance without the position term, summed in the stored order:
// ((length + straightness) + orientation), the colour term separately.
inline KT_INLINE float attTerm(const attCnt& A, int i, const attCnt& B, int j, const prmCntMtc& P) {
    float tL = sq(P.wLen * std::fabs(A.Les[i] - B.Les[j]));
    float tS = sq(P.wStr * std::fabs(A.Str[i] - B.Str[j]));
    float tO = sq(P.wOri * u_MtcOriDiff(A.Ori[i], B.Ori[j]));
    return (tL + tS) + tO;
}

// Each colour channel adds its squared weighted difference; for R 0.5 against 0.3 with w = 2 that
// is 0.4^2 = 0.16.
inline KT_INLINE float rgbTerm(const attCnt& A, int i, const attCnt& B, int j, float w) {
    return sq(w * std::fabs(A.RGB.R[i] - B.RGB.R[j])) + sq(w * std::fabs(A.RGB.G[i] - B.RGB.G[j])) +
           sq(w * std::fabs(A.RGB.B[i] - B.RGB.B[j]));
}

// This diagnostic prints both position lists when A's first vertical position is negative.
void dispPosIfNegative(const attCnt& A, const attCnt& B) {
    if (A.Pos.V[0] < 0) {
        DispPos(A.Pos, "PosV1 ");
        DispPos(B.Pos, "PosV2 ");
    }
}

// The drivers index A[l], B[l] and NN->NN[l] by these values, so nLev must lie in 0..NLEVS and
// every level in 0..NLEVS-1.
void checkRange(const rngImgSpc& rng, const char* src) {
    u_Check(rng.nLev >= 0 && rng.nLev <= NLEVS, "%s: range of %d levels outside 0..%d\n", src, rng.nLev,
            NLEVS);
    for (int i = 0; i < rng.nLev; i++)
        u_Check(rng.Lev[i] >= 0 && rng.Lev[i] < NLEVS, "%s: level %d outside 0..%d\n", src, rng.Lev[i],
                NLEVS - 1);
}

// Both directions at once: root distances per candidate, no hit counts.
void mtcMut(const attCnt& A, const attCnt& B, const prmCntMtc& P, descNM* NM, const char* name) {
    int nA = A.nCnt, nB = B.nCnt;
    NM->nD1 = nA;
    NM->nD2 = nB;
    NM->disMax = P.disMax;
    if (bDISP > 5) printf("%s [%d %d] ", name, nA, nB);
    if (NM->nAll < nA) u_Stop("%s #desc %d>#alloc %d\n", name, nA, NM->nAll);
    // The B side is indexed as well: its count must fit too.
    if (NM->nAll < nB) u_Stop("%s #desc %d>#alloc %d\n", name, nB, NM->nAll);
    // With an empty side only the counts and disMax are set; the distance lists keep their old
    // contents.
    if (nA == 0 || nB == 0) return;
    // The reverse lists are prepared for nB entries before the scan, because the loop below only
    // ever lowers dis21.
    i_DescNM(NM->dis21, NM->ix21, nB, P.disMax);
    for (int i = 0; i < nA; i++) {
        float m = P.disMax;
        int k = -1;
        for (int j = 0; j < nB; j++) {
            // The window is square: each axis is gated on its own. With tolPos 0.1, dV 0.05 and dH
            // 0.12, the candidate is skipped.
            float dV = std::fabs(A.Pos.V[i] - B.Pos.V[j]);
            if (dV > P.tolPos) continue;
            float dH = std::fabs(A.Pos.H[i] - B.Pos.H[j]);
            if (dH > P.tolPos) continue;
            float p = (dV * dV + dH * dH) * P.wPos;
            if (p > m) continue;  // kept: the squared position term against the root minimum
            // Unlike the ScanLev cost in f_CntMtcGen, the root is taken here, before comparing
            // with the minimum.
            float d = std::sqrt(attTerm(A, i, B, j, P) + p + rgbTerm(A, i, B, j, P.wRgb));
            // Because the comparison is strict, the first of equal minima wins. k stays -1 if no
            // candidate falls below disMax, and then dis12 keeps disMax.
            if (d < m) {
                m = d;
                k = j;
            }
            // In the reverse direction, each B contour keeps the closest A contour among the
            // candidates that passed the gates, with the same root distance.
            if (d < NM->dis21[j]) {
                NM->dis21[j] = d;
                NM->ix21[j] = i;
            }
        }
        u_AssertIn(!std::isinf(m), name, "isinf(minD)==0");
        NM->dis12[i] = m;
        NM->ix12[i] = k;
    }
}

}  // namespace

// ---------------------------------------------------------------- level matchers

void f_CntMtcGen(attCnt A, attCnt B, prmCntMtc P, descNN* NN) {
    int nA = A.nCnt, nB = B.nCnt;
    NN->nDsc = nA;
    NN->nDrp = nB;
    NN->disMax = P.disMax;
    NN->bFrq = P.bFrq != 0;
    if (bDISP > 5) printf("f_CntMtcGen [%d %d] ", nA, nB);
    // Only A's count is checked against the allocation.
    if (NN->nAll < nA) u_Stop("f_CntMtcGen #desc %d>#allocNN %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    dispPosIfNegative(A, B);
    // ScanLev passes the position term p, and the callback adds the attribute and colour terms
    // without a root.
    mtchscan::ScanLev(nA, nB, &A.Pos, &B.Pos, P.disMax, P.tolPos, P.wPos, P.bFrq != 0, P.tolMtc, NN,
            "f_CntMtcGen", "isinf(minD)==0",
            [&](int i, int j, float p, float* d) KT_INLINE {
                *d = attTerm(A, i, B, j, P) + p + rgbTerm(A, i, B, j, P.wRgb);
                return true;
            },
            [&](int i, int k, float m) {
                // The neighbour's row exists only when there is one.
                if (bDISP <= 6 || k < 0) return;
                printf("%2d ixNN=%3d ", i, k);
                printf("len %1.3f  %1.3f | ", A.Les[i], B.Les[k]);
                printf("str %1.3f  %1.3f | ", A.Str[i], B.Str[k]);
                printf("ori %+1.3f  %+1.3f | ", A.Ori[i], B.Ori[k]);
                printf("dis %1.3f\n", m);
            },
            true, {&A.RGB, &B.RGB, P.wRgb});
}

void f_CntMtcNoP(attCnt A, attCnt B, prmCntMtc P, descNN* NN) {
    int nA = A.nCnt, nB = B.nCnt;
    NN->nDsc = nA;
    NN->nDrp = nB;
    if (bDISP > 5) printf("f_CntMtcNoP [%d %d] ", nA, nB);
    if (NN->nAll < nA) u_Stop("f_CntMtcNoP #desc %d>#alloc %d\n", nA, NN->nAll);
    if (nA == 0 || nB == 0) return;
    // Here disMax is set only when both sides have contours.
    NN->disMax = P.disMax;
    for (int i = 0; i < nA; i++) {
        float m = P.disMax;
        int k = -1, h = 0;
        for (int j = 0; j < nB; j++) {
            // There is no position term or window, so every B contour is a candidate. The squared
            // sum is compared with disMax directly, and the root is taken only when it is stored.
            float d = attTerm(A, i, B, j, P) + rgbTerm(A, i, B, j, P.wRgb);
            if (d < m) {
                m = d;
                k = j;
            }
            // Hits count the B contours whose squared distance lies below tolMtc.
            if (P.bFrq && d < P.tolMtc) h++;
        }
        u_AssertIn(!std::isinf(m), "f_CntMtcNoP", "isinf(minD)==0");
        // With no candidate below disMax, the stored value is sqrt(disMax) and ixNN is -1.
        NN->dis[i] = std::sqrt(m);
        NN->ixNN[i] = k;
        if (P.bFrq) NN->frq[i] = h;
        if (bDISP > 6 && k >= 0) {
            printf("%2d ixNN=%3d ", i, k);
            printf("len %1.3f  %1.3f ", A.Les[i], B.Les[k]);
            printf("str %1.3f  %1.3f ", A.Str[i], B.Str[k]);
            printf("ori %+1.3f  %+1.3f ", A.Ori[i], B.Ori[k]);
            printf("dis %1.3f\n", m);
        }
    }
}

void f_CntMtcMut(attCnt A, attCnt B, prmCntMtc P, descNM* NM) { mtcMut(A, B, P, NM, "f_CntMtcMut"); }

// The two orientation-texture arguments are unnamed and never read.
void f_CntMtcTxt(attCnt A, oriBisArr, attCnt B, oriBisArr, prmCntMtc P, descNM* NM) {
    mtcMut(A, B, P, NM, "f_CntMtcTxt");
}

// ---------------------------------------------------------------- level drivers

void f_CntMtcSpcf(attCnt* A, attCnt* B, rngImgSpc rng, spcDescNN* NN, prmCntMtc P) {
    checkRange(rng, "f_CntMtcSpcf");
    if (bDISP > 2 && rng.nLev > 0)
        printf("f_CntMtcSpcf on %d lev [%d-%d]: ", rng.nLev, rng.Lev[0], rng.Lev[rng.nLev - 1]);
    for (int i = 0; i < rng.nLev; i++) {
        int l = rng.Lev[i];
        // Level l goes into slot l, so slots of levels outside the range are left as they are.
        f_CntMtcGen(A[l], B[l], P, &NN->NN[l]);
    }
}

void f_CntMtcSpc1(attCnt* A, attCnt* B, rngImgSpc rng, descNN* NN, prmCntMtc P, mesMtchSpc* mes) {
    checkRange(rng, "f_CntMtcSpc1");
    if (bDISP > 2 && rng.nLev > 0)
        printf("f_CntMtcSpc on %d lev [%d-%d]: ", rng.nLev, rng.Lev[0], rng.Lev[rng.nLev - 1]);
    for (int i = 0; i < rng.nLev; i++) {
        int l = rng.Lev[i];
        // Every level overwrites the same NN, so its measures must be taken right away, before the
        // next level runs.
        f_CntMtcGen(A[l], B[l], P, NN);
        f_DmtcMtrLevAll(NN, i, mes);
    }
    if (bDISP > 2) printf("\n");
}

float f_CntMtcPyr(attCnt* A, attCnt* B, int nLev, prmCntMtc P, spcDescNN* NN) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "f_CntMtcPyr: nLev %d outside 0..%d\n", nLev, NLEVS);
    float sum = 0;
    for (int l = 0; l < nLev; l++) {
        f_CntMtcGen(A[l], B[l], P, &NN->NN[l]);
        mesDescNN m;
        // Each level's distance sum is added to the total.
        f_DsnnStDis(NN->NN[l], &m);
        sum += m.sumDis;
    }
    return sum;
}

// ---------------------------------------------------------------- parameter file

void r_PrmCntMtc(prmCntMtc* P, const char* dir, const char* suffix) {
    const char* src = "r_PrmCntMtc";
    // dir is joined directly to the file name, so it must end with a path separator.
    std::string path = std::string(dir) + "PrmTskIdf" + suffix;
    u_Check(path.size() <= 255, "r_PrmCntMtc: file name longer than 255 characters: %s\n", path.c_str());
    printf("Reading %s...", path.c_str());
    FILE* f = fopen_in(path.c_str(), "rb");
    if (!f) u_Stop("file not openable");
    float v[6];
    // The file holds six float32 values in the order wLen, wStr, wOri, wPos, wRgb, tolPos, then an
    // int32 -1.
    for (float& x : v) x = r_F32(f, src);
    int trail = r_I32(f, src);
    fclose(f);
    printf("done.");
    u_Check(trail == -1, "trail==-1\n");
    // P is written only after the trailing number has been checked.
    P->wLen = v[0];
    P->wStr = v[1];
    P->wOri = v[2];
    P->wPos = v[3];
    P->wRgb = v[4];
    P->tolPos = v[5];
}

// ---------------------------------------------------------------- printers

void DispPrmCntMtc(prmCntMtc P) {
    plbCntMtc K;
    DispDmtcWgtL(P.pFld, K.pKey, prmCntMtc::nFld, "Cnt");
}

void DispPrmCntMtcLev(prmCntMtc P, int* lev, int n) {
    printf("\t\tlen = %1.2f\n", P.wLen);
    printf("\t\tstr = %1.2f\n", P.wStr);
    printf("\t\tori = %1.2f\n", P.wOri);
    printf("\t\tpos = %1.2f\n", P.wPos);
    printf("\t\trgb = %1.2f\n", P.wRgb);
    printf("\t\ttolPos = %1.2f\n", P.tolPos);
    printf("Levels: ");
    // lev must hold at least n entries.
    for (int i = 0; i < n; i++) printf("%d ", lev[i]);
    printf("\n");
}
