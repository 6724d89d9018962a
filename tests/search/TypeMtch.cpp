// Level matchers of radial signatures, arcs, straights, shapes, bundles and
// figures: distances on tiny hand-made levels (one table), gates, hit
// tolerances, capacity stops, the curve-to-curve matcher, the level drivers
// and the raw parameter readers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "B_CURVE/Arc/Mtch/ArcMtch.h"
#include "B_CURVE/Straighter/Mtch/StrMtch.h"
#include "C_CONT/BndlGlb/Mtch/BndgMtch.h"
#include "D_SHAPE/Abst/Mtch/ShpMtch.h"
#include "D_SHAPE/Paar/Mtch/PaarMtch.h"
#include "D_SHAPE/RadSig/Mtch/RsgMtch.h"
#include "testutil/TestUtil.h"

namespace {

// The stores leave their rows unset; every column of a pair is zeroed here.
template <class T>
void Zero(T* a, long n) {
    // Each element is value-initialised, which gives 0 for the numeric columns used here.
    for (long i = 0; i < n; i++) a[i] = T();
}
// Colour and position columns belong to every record type. Zeroed positions put every item of a
// pair at the same place, inside any position window.
void ZeroCommon(rgbArrF* C, posArr* P, int n) {
    Zero(C->R, n), Zero(C->G, n), Zero(C->B, n), Zero(P->V, n), Zero(P->H, n);
}
void ZeroRows(attRsg* A) {
    const int n = A->nAll;
    for (float* c : {A->rad, A->rds, A->cir, A->elo, A->eloAdj, A->aRad, A->gap1, A->gap2,
                     A->gap3, A->gap4, A->gap5, A->pkVl, A->dent, A->ori})
        Zero(c, n);
    Zero(A->IxBon, n), Zero(A->ixReg, n), Zero(A->dpth, n), Zero(A->aux, n), Zero(A->polR, n);
    Zero(A->polC, n), Zero(A->cod, n);
    ZeroCommon(&A->RGB, &A->Pos, n);
}
template <class Rec>
void ZeroSegment(Rec* A, int n) {
    // Point columns hold two int16 values per item, hence 2n elements.
    for (int16_t* c : {A->Pts.P1, A->Pts.P2, A->Pts.P3}) Zero(c, 2L * n);
    for (int* c : {A->Org.IxPx, A->Org.Npx, A->Org.PosC, A->Org.IxBon}) Zero(c, n);
    Zero(A->Org.Dpt, n), Zero(A->Sel.Ord, n), Zero(A->Sel.Sel, n);
    // The six geometry columns are reached through the pointer table L.
    for (int i = 0; i < 6; i++) Zero(*A->Geo.L[i], n);
    ZeroCommon(&A->RGB, &A->Pos, n);
}
void ZeroRows(attArc* A) {
    const int n = A->nAll;
    ZeroSegment(A, n);
    // The arc record has five aspect columns in its own pointer table.
    for (int i = 0; i < 5; i++) Zero(*A->Asp.L[i], n);
    for (float* c : {A->Len, A->Sz, A->Am1, A->Am2, A->AgF, A->Dir, A->DirS, A->Smo.Val}) Zero(c, n);
    // Mid holds two values per item.
    Zero(A->Mid, 2L * n), Zero(A->Bord, n), Zero(A->Smo.Flg, n);
}
void ZeroRows(attStr* A) {
    const int n = A->nAll;
    ZeroSegment(A, n);
    for (float* c : {A->Smo, A->Len, A->Wsz, A->Ori}) Zero(c, n);
    Zero(A->Flg, n);
}
void ZeroRows(attTtrg* A) {
    const int n = A->nAll;
    // Each feature group is an array of column pointers, and every column of each group is
    // cleared.
    for (float* c : A->Geom.F) Zero(c, n);
    for (float* c : A->Lage.F) Zero(c, n);
    for (float* c : A->Angs.F) Zero(c, n);
    for (float* c : A->Dicv.F) Zero(c, n);
    Zero(A->rtLenStr, n), Zero(A->typ, n), Zero(A->IxBon, n);
    // Corner columns hold two values per item.
    for (float* c : {A->Cor.C1, A->Cor.C2, A->Cor.C3, A->Cor.C4, A->CorXtr.C1, A->CorXtr.C2,
                     A->CorXtr.C3, A->CorXtr.C4})
        Zero(c, 2L * n);
    Zero(A->PixCen.R, n), Zero(A->PixCen.C, n);
    ZeroCommon(&A->RGB, &A->Pos, n);
}
void ZeroRows(attBndg* A) {
    const int n = A->nAll;
    for (int i = 0; i < BNDG_GEOM_N; i++) Zero(*A->Geom.L[i], n);
    Zero(A->KnoRC, 2L * n), Zero(A->LenMen, n), Zero(A->Ori, n);
    ZeroCommon(&A->RGB, &A->Pos, n);
}

// A level pair of nA and nB items at the same position, every attribute 0.

// Allocation keeps at least one row so an empty side still has columns.
template <class T>
struct LevPair {
    T A, B;
    LevPair(int nA, int nB);
    ~LevPair();
};

template <>
LevPair<attRsg>::LevPair(int nA, int nB) {
    // The item counts are set after allocation, so a side of 0 items keeps one allocated row but
    // reports 0.
    m_RsgAtt(&A, nA > 0 ? nA : 1);
    m_RsgAtt(&B, nB > 0 ? nB : 1);
    A.nRsg = A.Pos.nPos = nA;
    B.nRsg = B.Pos.nPos = nB;
    ZeroRows(&A);
    ZeroRows(&B);
}
template <>
LevPair<attRsg>::~LevPair() {
    d_RsgAtt(A);
    d_RsgAtt(B);
}
template <>
LevPair<attArc>::LevPair(int nA, int nB) {
    m_ArcAtt(&A, nA > 0 ? nA : 1);
    m_ArcAtt(&B, nB > 0 ? nB : 1);
    A.ntArc = A.Pos.nPos = nA;
    B.ntArc = B.Pos.nPos = nB;
    ZeroRows(&A);
    ZeroRows(&B);
}
template <>
LevPair<attArc>::~LevPair() {
    d_ArcAtt(A);
    d_ArcAtt(B);
}
template <>
LevPair<attStr>::LevPair(int nA, int nB) {
    m_StrAtt(&A, nA > 0 ? nA : 1);
    m_StrAtt(&B, nB > 0 ? nB : 1);
    A.ntStr = A.Pos.nPos = nA;
    B.ntStr = B.Pos.nPos = nB;
    ZeroRows(&A);
    ZeroRows(&B);
}
template <>
LevPair<attStr>::~LevPair() {
    d_StrAtt(A);
    d_StrAtt(B);
}
template <>
LevPair<attShp>::LevPair(int nA, int nB) {
    m_ShpAtt(&A, nA > 0 ? nA : 1);
    m_ShpAtt(&B, nB > 0 ? nB : 1);
    A.nShp = A.Pos.nPos = nA;
    B.nShp = B.Pos.nPos = nB;
}
template <>
LevPair<attShp>::~LevPair() {
    d_ShpAtt(A);
    d_ShpAtt(B);
}
template <>
LevPair<attTtrg>::LevPair(int nA, int nB) {
    m_TtrgAtt(&A, nA > 0 ? nA : 1);
    m_TtrgAtt(&B, nB > 0 ? nB : 1);
    A.nTtg = A.Pos.nPos = nA;
    B.nTtg = B.Pos.nPos = nB;
    ZeroRows(&A);
    ZeroRows(&B);
    // Orientations start as NaN (not yet accepted); a NaN orientation is never a neighbour.
    for (int i = 0; i < A.nAll; i++) A.oriElo[i] = 0;
    for (int i = 0; i < B.nAll; i++) B.oriElo[i] = 0;
}
template <>
LevPair<attTtrg>::~LevPair() {
    d_TtrgAtt(A);
    d_TtrgAtt(B);
}
template <>
LevPair<attBndg>::LevPair(int nA, int nB) {
    m_BndgAtt(&A, nA > 0 ? nA : 1);
    m_BndgAtt(&B, nB > 0 ? nB : 1);
    A.nBnd = A.Pos.nPos = nA;
    B.nBnd = B.Pos.nPos = nB;
    ZeroRows(&A);
    ZeroRows(&B);
}
template <>
LevPair<attBndg>::~LevPair() {
    d_BndgAtt(A);
    d_BndgAtt(B);
}

struct List {
    descNN L;
    // List owns one descNN of capacity n and releases it on scope exit.
    explicit List(int n) { m_DescNN(&L, n); }
    ~List() { d_DescNN(L); }
};

// Stored distance of the single A item against the single B item.
template <class T, class Prm, class Setup>
float Dis1(void (*match)(T, T, Prm, descNN*), const Prm& P, Setup setup) {
    // Dis1 builds a 1 × 1 level pair, lets setup write attributes, runs the matcher into a list of
    // capacity 4 and returns the stored distance of A's item.
    LevPair<T> X(1, 1);
    setup(X.A, X.B);
    List N(4);
    match(X.A, X.B, P, &N.L);
    // A gate that rejects the single B item shows up here as a failed expectation, not as a
    // distance.
    EXPECT_EQ(N.L.ixNN[0], 0);
    return N.L.dis[0];
}

// Parameters with every weight 0 but the ones a case sets.
prmRsgMtc RsgZero() {
    prmRsgMtc P;
    P.wRad = P.wElo = P.wCir = P.wCncv = P.wOri = P.wPos = P.wRgb = 0;
    return P;
}

struct DisCase {
    // tol 0 asks for an exact comparison, and any other value asks for agreement within tol.
    const char* name;
    std::function<float()> run;
    float want;
    float tol;
};

const float kNaN = std::nanf("");

}  // namespace

TEST(TypeMtch, DistanceTable) {
    const std::vector<DisCase> cases = {
        {"rsg one NaN orientation, wOri 0.25",
         [] {
             prmRsgMtc P = RsgZero();
             P.wOri = 0.25f;
             return Dis1(f_RsgMtcCors, P, [](attRsg& A, attRsg& B) {
                 A.ori[0] = kNaN;
                 B.ori[0] = 1.0f;
             });
         },
         0.2f, 1e-7f},
        {"rsg one NaN orientation, wOri 7",
         [] {
             prmRsgMtc P = RsgZero();
             // Raising wOri from 0.25 to 7 leaves the distance at 0.2, so one missing orientation
             // costs the same whatever wOri is.
             P.wOri = 7;
             return Dis1(f_RsgMtcCors, P, [](attRsg&, attRsg& B) { B.ori[0] = kNaN; });
         },
         0.2f, 1e-7f},
        {"rsg two NaN orientations",
         [] {
             prmRsgMtc P;
             // With default weights, two missing orientations and all other columns equal give
             // exactly 0.
             return Dis1(f_RsgMtcCors, P, [](attRsg& A, attRsg& B) {
                 A.ori[0] = B.ori[0] = kNaN;
             });
         },
         0.0f, 0},
        {"rsg wCir has no effect",
         [] {
             prmRsgMtc P;
             P.wCir = 9;
             return Dis1(f_RsgMtcCors, P, [](attRsg& A, attRsg& B) {
                 A.cir[0] = 0.1f;
                 B.cir[0] = 0.9f;
             });
         },
         0.0f, 0},
        {"rsg aRad weighed by wCncv; eloAdj and gap1 ignored",
         [] {
             prmRsgMtc P;  // wCncv 0.5
             // wCncv 0.5 times the aRad difference 0.4 gives 0.2. The eloAdj and gap1 differences
             // add nothing.
             return Dis1(f_RsgMtcCors, P, [](attRsg& A, attRsg& B) {
                 A.aRad[0] = 0.9f;
                 B.aRad[0] = 0.5f;
                 A.eloAdj[0] = 0.7f;
                 A.gap1[0] = 0.8f;
             });
         },
         0.2f, 1e-6f},
        {"rsg rds, elo and colour",
         [] {
             prmRsgMtc P = RsgZero();
             P.wRad = 2;
             P.wElo = 1;
             P.wRgb = 1;
             return Dis1(f_RsgMtcCors, P, [](attRsg& A, attRsg& B) {
                 A.rds[0] = 0.1f;  // (2 * 0.1)^2 = 0.04
                 B.elo[0] = 0.3f;  // 0.09
                 A.RGB.G[0] = 0.5f;  // 0.25
             });
         },
         std::sqrt(0.38f), 1e-6f},
        {"arc directions 0.95 and 0.05",
         [] {
             prmArcMtc P;
             return Dis1(f_ArcMtcLevCors, P, [](attArc& A, attArc& B) {
                 // Directions wrap at 1, so 0.95 and 0.05 are 0.1 apart, not 0.9.
                 A.DirS[0] = 0.95f;
                 B.DirS[0] = 0.05f;
             });
         },
         0.1f, 1e-6f},
        {"arc amplitudes summed before squaring",
         [] {
             prmArcMtc P;  // wAmp 0.125
             // A's other amplitude and B's first are 0, so the differences 0.2 + 0.1 add to 0.3.
             // Times 0.125 that gives 0.0375 before squaring and rooting.
             return Dis1(f_ArcMtcLevCors, P, [](attArc& A, attArc& B) {
                 A.Am1[0] = 0.2f;
                 B.Am2[0] = 0.1f;
             });
         },
         0.0375f, 1e-6f},
        {"arc Les and Krv",
         [] {
             prmArcMtc P;  // wLes 0.75, wKrv 0.75
             return Dis1(f_ArcMtcLevCors, P, [](attArc& A, attArc& B) {
                 // Each column differs by 0.4 with weight 0.75, giving 0.3 and 0.09 once squared.
                 // Two such terms give sqrt(0.18).
                 A.Geo.Les[0] = 0.4f;
                 B.Geo.Krv[0] = 0.4f;
             });
         },
         std::sqrt(2 * 0.09f), 1e-6f},
        {"straight orientations 1.5 and -1.5",
         [] {
             prmStrMtc P;
             P.wOri = 1;
             return Dis1(f_StrMtcLev, P, [](attStr& A, attStr& B) {
                 // The difference 3.0 is folded by pi to 3.14159 - 3.0 = 0.14159.
                 A.Ori[0] = 1.5f;
                 B.Ori[0] = -1.5f;
             });
         },
         0.14159f, 3e-7f},
        {"straight Les weighed by wLen",
         [] {
             prmStrMtc P;  // wLen 0.5
             return Dis1(f_StrMtcLev, P, [](attStr& A, attStr& B) {
                 // A difference of 0.6 with weight 0.5 gives 0.3.
                 A.Geo.Les[0] = 0.8f;
                 B.Geo.Les[0] = 0.2f;
             });
         },
         0.3f, 1e-6f},
        {"shape agreement 1.9 divides the sum",
         [] {
             prmShpMtcAbst P;  // wAre 0.75
             return Dis1(f_ShpMtcLevSimi, P, [](attShp& A, attShp& B) {
                 // The area differs by 0.1, so its term is 0.75 × 0.01 = 0.0075, and the case
                 // divides it by 1.9 before the root.
                 A.AreRel[0] = 1.0f;
                 B.AreRel[0] = 1.1f;
                 A.Scors.F[SOR_Vrt][0] = 0.9f;
                 B.Scors.F[SOR_Vrt][0] = 0.8f;
                 A.Sfine.F[SFN_Dul][0] = B.Sfine.F[SFN_Dul][0] = 0.5f;
             });
         },
         std::sqrt(0.75f * 0.01f / 1.9f), 1e-5f},
        {"shape without agreeing features: not divided",
         [] {
             prmShpMtcAbst P;
             return Dis1(f_ShpMtcLevSimi, P, [](attShp& A, attShp& B) {
                 A.AreRel[0] = 1.0f;
                 B.AreRel[0] = 1.1f;
                 A.Scors.F[SOR_Vrt][0] = 0.9f;  // B's is 0
             });
         },
         std::sqrt(0.75f * 0.01f), 1e-5f},
        {"shape feature of exactly 0.2 does not count",
         [] {
             prmShpMtcAbst P;
             return Dis1(f_ShpMtcLevSimi, P, [](attShp& A, attShp& B) {
                 A.AreRel[0] = 1.0f;
                 B.AreRel[0] = 1.1f;
                 // The expected distance matches the undivided case above, so features at exactly
                 // 0.2 do not enter the agreement.
                 A.Ras.F[RAS_LigUgf][0] = B.Ras.F[RAS_LigUgf][0] = 0.2f;
             });
         },
         std::sqrt(0.75f * 0.01f), 1e-5f},
        {"shape radius and colour (one weight on the sum)",
         [] {
             prmShpMtcAbst P;  // wRad 0.75, wRgb 0.5
             return Dis1(f_ShpMtcLevSimi, P, [](attShp& A, attShp& B) {
                 A.AreRel[0] = B.AreRel[0] = 1.0f;
                 A.Ras.F[RAS_Rad][0] = 0.2f;       // 0.75 * 0.04 = 0.03
                 // A's red and B's blue each differ by 0.2, giving 0.04 + 0.04 = 0.08. wRgb 0.5
                 // weighs that sum once, giving 0.04, which adds to the radius term 0.03.
                 A.RGB.R[0] = B.RGB.B[0] = 0.2f;  // 0.5 * 0.08 = 0.04
             });
         },
         std::sqrt(0.07f), 1e-6f},
        {"figure Pllo unsquared",
         [] {
             prmPaarMtc P;  // wPll 0.5
             return Dis1(f_PaarMtcLev, P, [](attTtrg& A, attTtrg& B) {
                 // The difference 0.4 times wPll 0.5 enters the sum as 0.2 without squaring, so
                 // the distance is sqrt(0.2).
                 A.Geom.F[TTG_Pllo][0] = 0.5f;
                 B.Geom.F[TTG_Pllo][0] = 0.1f;
             });
         },
         std::sqrt(0.2f), 1e-6f},
        {"figure Ln and Ng summed before squaring",
         [] {
             prmPaarMtc P;  // wSch 0.5
             return Dis1(f_PaarMtcLev, P, [](attTtrg& A, attTtrg& B) {
                 // The two 0.2 differences add to 0.4, times wSch 0.5 gives 0.2, and the square
                 // 0.04 roots back to 0.2.
                 A.Lage.F[TTG_Ln1][0] = 0.2f;
                 B.Lage.F[TTG_Ng2][0] = 0.2f;
             });
         },
         0.2f, 1e-6f},
        {"figure orientation is oriElo, folded",
         [] {
             prmPaarMtc P;
             P.wOri = 1;
             return Dis1(f_PaarMtcLev, P, [](attTtrg& A, attTtrg& B) {
                 A.oriElo[0] = 0.2f;
                 B.oriElo[0] = -0.2f;
             });
         },
         0.4f, 1e-6f},
        {"bundle Tig, Dns and folded orientation",
         [] {
             prmBndgMtc P;
             P.wTig = P.wDns = P.wOri = 1;
             return Dis1(f_BndgMtcLev, P, [](attBndg& A, attBndg& B) {
                 // Squared terms 0.09, 0.16 and the folded orientation 0.14159 squared add up
                 // under one root.
                 A.Geom.Tig[0] = 0.3f;   // 0.09
                 B.Geom.Dns[0] = 0.4f;   // 0.16
                 A.Ori[0] = 1.5f;
                 B.Ori[0] = -1.5f;       // 0.14159^2
             });
         },
         std::sqrt(0.25f + 0.14159f * 0.14159f), 1e-6f},
    };
    for (const DisCase& c : cases) {
        SCOPED_TRACE(c.name);
        float got = c.run();
        if (c.tol == 0)
            EXPECT_EQ(got, c.want);
        else
            EXPECT_NEAR(got, c.want, c.tol);
    }
}

TEST(TypeMtch, StraightFoldUsesOwnPi) {
    // pi as 3.14159 gives 0.14159; the library constant would give 0.1415927.
    prmStrMtc P;
    P.wOri = 1;
    float d = Dis1(f_StrMtcLev, P, [](attStr& A, attStr& B) {
        A.Ori[0] = 1.5f;
        B.Ori[0] = -1.5f;
    });
    // The comparison separates a fold by 3.14159 from a fold by the full-precision pi; the two
    // results differ only after the fifth decimal.
    EXPECT_LT(std::fabs(d - 0.14159f), std::fabs(d - 0.14159265f));
}

TEST(TypeMtch, RsgPairDistances) {
    LevPair<attRsg> X(1, 1);
    // Both circularities exceed thrCir 0.8, so only their difference counts: 0.05 squared is
    // 0.0025, and the rds difference is ignored.
    X.A.cir[0] = 0.9f;
    X.B.cir[0] = 0.85f;
    X.A.rds[0] = 0.5f;  // ignored while both are round
    prmRsgMtcC2C P;
    P.thrCir = 0.8f;
    EXPECT_NEAR(f_RsgMtcCir(X.A, 0, X.B, 0, P), 0.0025f, 1e-6f);
    // Not both round: every column counts, unweighted.
    P.thrCir = 0.88f;
    X.A.aRad[0] = 0.1f;
    X.B.elo[0] = 0.2f;
    // B's 0.85 is under thrCir 0.88, so all columns add unweighted and unrooted: 0.0025 + 0.25 +
    // 0.04 + 0.01.
    EXPECT_NEAR(f_RsgMtcCir(X.A, 0, X.B, 0, P), 0.0025f + 0.25f + 0.04f + 0.01f, 1e-6f);
    // f_RsgMtcC2Cgeo gives the same unrooted sum, 0.3025, and has no circularity threshold.
    EXPECT_NEAR(f_RsgMtcC2Cgeo(X.A, 0, X.B, 0), 0.3025f, 1e-6f);
}

TEST(TypeMtch, ShapeHitToleranceByAgreement) {
    // Seven agreeing features: the tolerance is tolMtcSim[5].
    for (float tol5 : {0.0f, 1.0f}) {
        LevPair<attShp> X(1, 1);
        X.A.AreRel[0] = 1.0f;
        X.B.AreRel[0] = 1.1f;
        for (int c : {SOR_Vrt, SOR_Hor, SOR_Axi, SOR_Dg1, SOR_Dg2, SOR_Nil})
            X.A.Scors.F[c][0] = X.B.Scors.F[c][0] = 0.5f;
        X.A.Sfine.F[SFN_Uni][0] = X.B.Sfine.F[SFN_Uni][0] = 0.5f;
        prmShpMtcAbst P;
        // Every other tolerance is 1 - tol5, so only entry 5 can make the hit. Tolerance 0 gives
        // no hit and 1 gives one, while the distance, the area term over 7, stays the same.
        for (float& t : P.tolMtcSim) t = 1 - tol5;
        P.tolMtcSim[5] = tol5;
        List N(2);
        f_ShpMtcLevSimi(X.A, X.B, P, &N.L);
        EXPECT_EQ(N.L.frq[0], tol5 > 0 ? 1 : 0) << tol5;
        EXPECT_NEAR(N.L.dis[0], std::sqrt(0.75f * 0.01f / 7), 1e-5f);
    }
}

TEST(TypeMtch, ShapeAreaGateRelativeToA) {
    LevPair<attShp> X(1, 1);
    X.A.AreRel[0] = 1.0f;
    // The gate compares the area difference with half of A's area. With A at 1.0, 0.6 is too far.
    // With the sides swapped, the limit is 0.8 and B is accepted.
    X.B.AreRel[0] = 1.6f;  // 0.6 > 0.5 x 1.0, but not > 0.5 x 1.6
    prmShpMtcAbst P;
    List N(2);
    f_ShpMtcLevSimi(X.A, X.B, P, &N.L);
    EXPECT_EQ(N.L.ixNN[0], -1);
    // A rejected item leaves the root of disMax as its distance.
    EXPECT_FLOAT_EQ(N.L.dis[0], std::sqrt(P.disMax));
    f_ShpMtcLevSimi(X.B, X.A, P, &N.L);
    EXPECT_EQ(N.L.ixNN[0], 0);
}

TEST(TypeMtch, ShapeCorsGates) {
    struct {
        const char* name;
        int col;  // 0 elongation, 1 Vrt
        float a, b;
        int want;
    } cases[] = {
        {"elongation 0.6 apart", 0, 0.1f, 0.7f, -1},
        {"elongation 0.4 apart", 0, 0.1f, 0.5f, 0},
        {"Vrt beyond tolAxi", 1, 0.0f, 0.6f, -1},
        {"Vrt within tolAxi", 1, 0.0f, 0.4f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevPair<attShp> X(1, 1);
        X.A.AreRel[0] = X.B.AreRel[0] = 1.0f;
        float* colA = c.col == 0 ? X.A.Ras.F[RAS_Elo] : X.A.Scors.F[SOR_Vrt];
        float* colB = c.col == 0 ? X.B.Ras.F[RAS_Elo] : X.B.Scors.F[SOR_Vrt];
        colA[0] = c.a;
        colB[0] = c.b;
        prmShpMtcAbst P;
        // Both weights are 0, so only the gates decide: differences of 0.6 are rejected and 0.4
        // accepted for elongation as well as for Vrt.
        P.wElo = P.wVrt = 0;  // the gates hold whatever the weights
        List N(2);
        f_ShpMtcLevCors(X.A, X.B, P, &N.L);
        EXPECT_EQ(N.L.ixNN[0], c.want);
    }
}

TEST(TypeMtch, ShapeCorsSum) {
    LevPair<attShp> X(1, 1);
    X.A.AreRel[0] = X.B.AreRel[0] = 1.0f;
    X.A.Sfine.F[SFN_Uni][0] = 0.3f;   // unweighted: 0.09
    X.A.Ras.F[RAS_Elo][0] = 0.2f;     // 0.75 x 0.04 = 0.03
    X.B.Scors.F[SOR_Hor][0] = 0.2f;   // 0.75 x 0.04 = 0.03
    prmShpMtcAbst P;
    List N(2);
    // The three terms add to 0.09 + 0.03 + 0.03 = 0.15 under one root.
    f_ShpMtcLevCors(X.A, X.B, P, &N.L);
    EXPECT_NEAR(N.L.dis[0], std::sqrt(0.15f), 1e-6f);
}

TEST(TypeMtch, EmptyShapeLevelKeepsDisMax) {
    LevPair<attShp> X(2, 0);
    List N(2);
    N.L.disMax = 3;
    N.L.dis[0] = 0.5f;
    prmShpMtcAbst P;
    // With B empty, the shape matcher sets nDsc to A's 2 and nDrp to 0, but keeps the caller's
    // disMax and leaves dis untouched.
    f_ShpMtcLevSimi(X.A, X.B, P, &N.L);
    EXPECT_EQ(N.L.disMax, 3);
    EXPECT_EQ(N.L.nDsc, 2);
    EXPECT_EQ(N.L.nDrp, 0);
    EXPECT_EQ(N.L.dis[0], 0.5f);
    // The other matchers set disMax before the empty test.
    LevPair<attStr> Y(2, 0);
    prmStrMtc Q;
    // The straight matcher with B empty also leaves dis untouched, but has already set disMax to
    // its own 8.
    f_StrMtcLev(Y.A, Y.B, Q, &N.L);
    EXPECT_EQ(N.L.disMax, 8);
    EXPECT_EQ(N.L.dis[0], 0.5f);
}

TEST(TypeMtch, RsgPyrChoosesMatcherByAttSet) {
    LevPair<attRsg> X(1, 1);
    // B's item lies 0.6 from A's, outside a window of 0.5.
    X.B.Pos.V[0] = 0.6f;  // outside the window of 0.5
    spcDescNN S;
    int cap[1] = {4};
    m_DsnnSpcL(&S, cap, 1, 0);
    prmRsgMtc P;
    P.attSet = 0;
    // attSet 0 pairs the items despite their distance, with a level sum of 0. attSet 3 applies the
    // window and leaves only the no-neighbour distance, sqrt(8).
    float sum0 = f_RsgMtcPyr(&X.A, &X.B, 1, P, &S);
    EXPECT_EQ(S.NN[0].ixNN[0], 0);
    EXPECT_EQ(sum0, 0);
    P.attSet = 3;
    float sum3 = f_RsgMtcPyr(&X.A, &X.B, 1, P, &S);
    EXPECT_EQ(S.NN[0].ixNN[0], -1);
    EXPECT_FLOAT_EQ(sum3, std::sqrt(8.0f));
    P.attSet = 1;
    // attSet 1 has no matcher, and the driver stops on it.
    EXPECT_STOP(f_RsgMtcPyr(&X.A, &X.B, 1, P, &S), 1, "f_RsgMtcPyr: attSet=1 not spec\\.");
    d_DescNNspc(S);
}

TEST(TypeMtch, CapacityStops) {
    struct {
        const char* name;
        std::function<void(descNN*)> run;
        const char* msg;
    } cases[] = {
        {"rsg",
         [](descNN* L) {
             // Each case hands a list of capacity 1 to an A side of 2 items, and the matcher stops
             // with both counts in its message.
             LevPair<attRsg> X(2, 1);
             f_RsgMtcCors(X.A, X.B, prmRsgMtc(), L);
         },
         "f_RsgMtcCors #desc 2>#alloc 1"},
        {"rsg without positions",
         [](descNN* L) {
             LevPair<attRsg> X(2, 1);
             f_RsgMtcGeoc(X.A, X.B, prmRsgMtc(), L);
         },
         "f_RsgMtcGeoc #desc 2>#alloc 1"},
        {"arc",
         [](descNN* L) {
             LevPair<attArc> X(2, 1);
             f_ArcMtcLevCors(X.A, X.B, prmArcMtc(), L);
         },
         "f_ArcMtcLevCors #desc 2>#alloc 1"},
        {"straight",
         [](descNN* L) {
             // Here B is empty and the stop still comes, so the straight matcher checks capacity
             // before it tests for an empty side.
             LevPair<attStr> X(2, 0);
             f_StrMtcLev(X.A, X.B, prmStrMtc(), L);
         },
         "f_StrMtcLev #desc 2 > #alloc NN 1"},
        {"shape",
         [](descNN* L) {
             LevPair<attShp> X(2, 1);
             f_ShpMtcLevSimi(X.A, X.B, prmShpMtcAbst(), L);
         },
         "f_ShpMtcLevSimi #desc 2>#alloc 1"},
        {"shape cors",
         [](descNN* L) {
             LevPair<attShp> X(2, 1);
             f_ShpMtcLevCors(X.A, X.B, prmShpMtcAbst(), L);
         },
         "f_ShpMtcLevCors #desc 2>#alloc 1"},
        {"bundle",
         [](descNN* L) {
             LevPair<attBndg> X(2, 1);
             f_BndgMtcLev(X.A, X.B, prmBndgMtc(), L);
         },
         "f_BndgMtcLev #desc 2>#alloc 1"},
        {"figure",
         [](descNN* L) {
             LevPair<attTtrg> X(2, 1);
             f_PaarMtcLev(X.A, X.B, prmPaarMtc(), L);
         },
         "f_PaarMtcLev #desc 2 > #alloc NN 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List N(1);
        EXPECT_STOP(c.run(&N.L), 1, c.msg);
    }
}

TEST(TypeMtch, InfiniteMinimumAssertsWithTag) {
    LevPair<attRsg> X(1, 1);
    X.B.Pos.H[0] = 0.9f;  // outside the window: the minimum stays at disMax
    prmRsgMtc P;
    // With disMax infinite and B outside the window, the minimum stays infinite. The assertion
    // carries the name of the function that found it.
    P.disMax = INFINITY;
    List N(1);
    EXPECT_ABORT(f_RsgMtcCors(X.A, X.B, P, &N.L), "f_RsgMtcGeo: Assertion `isinf\\(minD\\)==0' failed");
    LevPair<attShp> Y(1, 1);
    prmShpMtcAbst Q;
    Q.disMax = INFINITY;
    Y.B.Pos.H[0] = 0.9f;
    EXPECT_ABORT(f_ShpMtcLevSimi(Y.A, Y.B, Q, &N.L),
                 "f_ShpMtcLevSimi: Assertion `isinf\\(minTot\\)==0' failed");
}

TEST(TypeMtch, BannersAtVerbosity) {
    LevPair<attArc> X(2, 3);
    List N(2);
    // At verbosity 6 the matcher prints its name and both counts. The level is reset at once so
    // later tests stay silent.
    bDISP = 6;
    std::string out = kt::CaptureStdout([&] { f_ArcMtcLevCors(X.A, X.B, prmArcMtc(), &N.L); });
    bDISP = 0;
    EXPECT_EQ(out, "f_ArcMtcLevCors [2 3] ");
}

TEST(TypeMtch, MutualArcsKeepBothDirections) {
    LevPair<attArc> X(2, 1);
    X.A.Geo.Les[0] = 0.4f;  // A0 at 0.3 from B0 (wLes 0.75)
    X.A.Geo.Les[1] = 0.2f;  // A1 at 0.15
    descNM M;
    m_DescNM(&M, 2);
    // A0 lies 0.75 × 0.4 = 0.3 from B0 and A1 lies 0.15. B0's own nearest is therefore A1 at 0.15,
    // kept in the 21 direction.
    f_ArcMtcMut(X.A, X.B, prmArcMtc(), &M);
    EXPECT_EQ(M.nD1, 2);
    EXPECT_EQ(M.nD2, 1);
    EXPECT_EQ(M.ix12[0], 0);
    EXPECT_NEAR(M.dis12[0], 0.3f, 1e-6f);
    EXPECT_NEAR(M.dis12[1], 0.15f, 1e-6f);
    EXPECT_EQ(M.ix21[0], 1);
    EXPECT_NEAR(M.dis21[0], 0.15f, 1e-6f);
    // B larger than the lists: refused instead of writing past them.
    LevPair<attArc> Y(1, 3);
    // B's 3 items exceed the 2 slots of the 21 lists, and the matcher stops.
    EXPECT_STOP(f_ArcMtcMut(Y.A, Y.B, prmArcMtc(), &M), 1, "f_ArcMtcMut #desc 3>#alloc 2");
    d_DescNM(M);
}

TEST(TypeMtch, ArcCurveToCurve) {
    // B's boundary 1 holds arcs 1..3, A's boundary 0 arcs 0..1.
    attArc A, B;
    m_ArcAtt(&A, 2);
    m_ArcAtt(&B, 4);
    A.ntArc = 2;
    B.ntArc = 4;
    cvpOgz OA, OB;
    int bgA[1] = {0}, bgB[2] = {0, 1};
    int16_t nA[1] = {2}, nB[2] = {1, 3};
    // bgArc and nArc give each boundary's first arc and its arc count. B's boundary 1 starts at
    // arc 1 and holds 3 arcs.
    OA.bgArc = bgA;
    OA.nArc = nA;
    OB.bgArc = bgB;
    OB.nArc = nB;
    A.DirS[0] = 0.05f;
    A.DirS[1] = 0.5f;
    B.DirS[1] = 0.95f;  // 0.1 from A0
    B.DirS[2] = 0.52f;  // 0.02 from A1
    B.DirS[3] = 0.25f;  // far from both
    prmArcMtcC2C P;
    P.wDir = 1;
    P.tolDir = 0.2f;
    P.tolPos = 0.5f;
    P.tolMtc = 0.05f;
    List N(5);
    // The distances are preset to -7 so that slots the matcher does not write stay recognisable.
    for (int k = 0; k < 5; k++) N.L.dis[k] = -7;
    f_ArcMtcC2C(A, 0, B, 1, OA, OB, P, &N.L);
    // The list is indexed by B's 3 arcs, and A's 2 arcs count as dropped.
    EXPECT_EQ(N.L.nDsc, 3);
    EXPECT_EQ(N.L.nDrp, 2);
    EXPECT_NEAR(N.L.dis[0], 0.1f, 1e-6f);
    // B1 wraps to 0.1 from A0, above tolMtc 0.05, so it scores no hit. B2 at 0.02 from A1 scores
    // one.
    EXPECT_EQ(N.L.frq[0], 0);
    EXPECT_NEAR(N.L.dis[1], 0.02f, 1e-6f);
    EXPECT_EQ(N.L.frq[1], 1);
    // B3 finds no A arc within tolDir and gets 9. Slots 3 and 4 past B's count keep -7.
    EXPECT_EQ(N.L.dis[2], 9.0f);
    EXPECT_EQ(N.L.frq[2], 0);
    EXPECT_EQ(N.L.dis[3], -7);
    EXPECT_EQ(N.L.dis[4], -7);
    // A run of the organisation outside the arc record is refused.
    nB[1] = 4;
    // Arcs 1 to 4 would reach past the 4 arcs of B's record, so the matcher stops.
    EXPECT_STOP(f_ArcMtcC2C(A, 0, B, 1, OA, OB, P, &N.L), 1, "f_ArcMtcC2C: arcs 1\\+4 outside 4");
    d_ArcAtt(A);
    d_ArcAtt(B);
}

TEST(TypeMtch, StraightCurveToCurve) {
    attStr A, B;
    m_StrAtt(&A, 1);
    m_StrAtt(&B, 1);
    A.ntStr = B.ntStr = 1;
    cvpOgz OA, OB;
    int bg[1] = {0};
    int16_t n[1] = {1};
    OA.bgStr = OB.bgStr = bg;
    OA.nStr = OB.nStr = n;
    A.Ori[0] = 1.5f;
    B.Ori[0] = -1.5f;
    A.Geo.Str[0] = 0.3f;
    prmStrMtcC2C P;
    P.wOri = P.wStr = 1;
    P.tolOri = 0.2f;
    P.tolPos = 0.5f;
    P.tolMtc = 1;
    List N(1);
    f_StrMtcC2C(A, 0, B, 0, OA, OB, P, &N.L);
    // The folded orientation 0.14159 lies within tolOri 0.2 and adds to the Str difference 0.3
    // squared. The result is below tolMtc 1, so it counts as a hit.
    EXPECT_NEAR(N.L.dis[0], std::sqrt(0.14159f * 0.14159f + 0.09f), 1e-6f);
    EXPECT_EQ(N.L.frq[0], 1);
    // At tolOri 0.1 the pair is rejected and the slot gets 9.
    P.tolOri = 0.1f;  // the folded difference is outside
    f_StrMtcC2C(A, 0, B, 0, OA, OB, P, &N.L);
    EXPECT_EQ(N.L.dis[0], 9.0f);
    d_StrAtt(A);
    d_StrAtt(B);
}

TEST(TypeMtch, DriversFillLevelSlotOrRangePosition) {
    // Shapes on levels 2 and 3; the space driver fills slots 2 and 3, the
    // one-list driver the measures of positions 0 and 1.
    attShp A[4], B[4];
    for (int l = 0; l < 4; l++) {
        m_ShpAtt(&A[l], 2);
        m_ShpAtt(&B[l], 2);
        A[l].nShp = A[l].Pos.nPos = l == 3 ? 2 : 1;
        B[l].nShp = B[l].Pos.nPos = 1;
        A[l].AreRel[0] = A[l].AreRel[1] = B[l].AreRel[0] = 1;
    }
    rngImgSpc rng;
    rng.Lev[0] = 2;
    rng.Lev[1] = 3;
    rng.nLev = 2;
    spcDescNN S;
    int cap[4] = {4, 4, 4, 4};
    m_DsnnSpcL(&S, cap, 4, 0);
    // nDsc -5 marks the slots that the space driver must leave alone.
    for (int l = 0; l < 4; l++) S.NN[l].nDsc = -5;
    prmShpMtcAbst P;
    f_ShpMtcSpcf(A, B, rng, &S, P);
    EXPECT_EQ(S.NN[0].nDsc, -5);
    EXPECT_EQ(S.NN[1].nDsc, -5);
    EXPECT_EQ(S.NN[2].nDsc, 1);
    EXPECT_EQ(S.NN[3].nDsc, 2);
    mesMtchSpc mes{};
    List N(4);
    // f_ShpMtcSpc1 stores each range position's A count: 1 shape on level 2, 2 on level 3.
    // Position 2 keeps the 0 of the value-initialised mes.
    f_ShpMtcSpc1(A, B, rng, &N.L, P, &mes);
    EXPECT_EQ(mes.nDsc1[0], 1);
    EXPECT_EQ(mes.nDsc1[1], 2);
    EXPECT_EQ(mes.nDsc1[2], 0);
    d_DescNNspc(S);
    for (int l = 0; l < 4; l++) {
        d_ShpAtt(A[l]);
        d_ShpAtt(B[l]);
    }
}

TEST(TypeMtch, ParameterFiles) {
    std::string dir = kt::TempPath("prm/");
    std::string mk = "mkdir -p " + dir;
    ASSERT_EQ(system(mk.c_str()), 0);
    std::vector<uint8_t> b;
    // The reader takes five floats as wRad, wVrt, wHor, wPos and wRgb, followed by an integer that
    // must be -1. wAre is not in the file and keeps 0.75.
    for (float v : {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}) kt::PutF32(b, v);
    kt::PutI32(b, -1);
    kt::WriteBytes(dir + "PrmTskIdfShp", b);
    prmShpMtcAbst P;
    std::string out = kt::CaptureStdout([&] { r_PrmMtcShp(&P, dir.c_str()); });
    EXPECT_EQ(out, "Reading " + dir + "PrmTskIdfShp...done.\n");
    EXPECT_EQ(P.wRad, 1.5f);
    EXPECT_EQ(P.wVrt, 2.5f);
    EXPECT_EQ(P.wHor, 3.5f);
    EXPECT_EQ(P.wPos, 4.5f);
    EXPECT_EQ(P.wRgb, 5.5f);
    EXPECT_EQ(P.wAre, 0.75f);
    // Any value other than -1 in the closing integer at byte 20 stops the reader and prints the
    // parameters it loaded.
    kt::SetI32At(b, 20, 7);
    kt::WriteBytes(dir + "PrmTskIdfShp", b);
    EXPECT_STOP(r_PrmMtcShp(&P, dir.c_str()), 1,
                "Loaded prms not correct somehow.*prmShpMtcAbst:.*rad  1.50");
    // Cut to 12 bytes, the file is too short, and the stop names it.
    b.resize(12);
    kt::WriteBytes(dir + "PrmTskIdfShp", b);
    EXPECT_STOP(r_PrmMtcShp(&P, dir.c_str()), 1, "PrmTskIdfShp");
    EXPECT_STOP(r_PrmMtcArc(nullptr, (dir + "none/").c_str()), 1, "file not openable");
}

TEST(TypeMtch, MutualRsgAndShapes) {
    descNM M;
    m_DescNM(&M, 2);
    // Radial signatures: one orientation missing costs angDiff1N, as a root.
    LevPair<attRsg> X(1, 2);
    // The missing orientation puts A0 at 0.2 from B0. B1 is outside the window and gets no
    // neighbour in the 21 direction.
    X.A.ori[0] = kNaN;
    X.B.Pos.V[1] = 0.9f;  // outside the window
    prmRsgMtc P = RsgZero();
    f_RsgMtcMut(X.A, X.B, P, &M);
    EXPECT_EQ(M.ix12[0], 0);
    EXPECT_NEAR(M.dis12[0], 0.2f, 1e-7f);
    EXPECT_EQ(M.ix21[0], 0);
    EXPECT_EQ(M.ix21[1], -1);
    // The 21 entry without a neighbour holds P.disMax itself, not its root.
    EXPECT_EQ(M.dis21[1], P.disMax);  // kept: starts from disMax, not its root
    // Shapes: the elongation gate holds; without a neighbour dis12 stays disMax.
    LevPair<attShp> Y(1, 1);
    Y.A.AreRel[0] = Y.B.AreRel[0] = 1;
    Y.B.Ras.F[RAS_Elo][0] = 0.6f;
    prmShpMtcAbst Q;
    M.disMax = -3;
    f_ShpMtcMut(Y.A, Y.B, Q, &M);
    EXPECT_EQ(M.ix12[0], -1);
    EXPECT_EQ(M.dis12[0], Q.disMax);
    // The shape matcher writes its own disMax over the caller's -3 once both sides hold items.
    EXPECT_EQ(M.disMax, Q.disMax);
    Y.B.Ras.F[RAS_Elo][0] = 0.4f;  // 0.75 x 0.16 = 0.12
    f_ShpMtcMut(Y.A, Y.B, Q, &M);
    EXPECT_EQ(M.ix12[0], 0);
    EXPECT_NEAR(M.dis12[0], std::sqrt(0.12f), 1e-6f);
    // An empty side leaves disMax of shapes as it was.
    LevPair<attShp> Z(1, 0);
    M.disMax = -3;
    // With B empty, the caller's disMax of -3 survives and nD2 is set to 0.
    f_ShpMtcMut(Z.A, Z.B, Q, &M);
    EXPECT_EQ(M.disMax, -3);
    EXPECT_EQ(M.nD2, 0);
    // Straights: the folded orientation, as a root.
    LevPair<attStr> S(1, 1);
    S.A.Ori[0] = 1.5f;
    S.B.Ori[0] = -1.5f;
    prmStrMtc R;
    R.wOri = 1;
    f_StrMtcMut(S.A, S.B, R, &M);
    // Folding 1.5 and -1.5 gives 0.14159 in the mutual straight matcher as well.
    EXPECT_NEAR(M.dis12[0], 0.14159f, 3e-7f);
    d_DescNM(M);
}
