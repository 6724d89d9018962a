// Fills the shape columns that files and appends carry with distinct values,
// and compares them between two records.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "D_SHAPE/Abst/ShpAbstAnf.h"

namespace shptest {

// Float columns carried by the level record, in file order.
inline std::vector<float*> CarriedFloats(const attShp& A) {
    std::vector<float*> c = {A.AreRel};
    for (int i = 0; i < SOR_N; ++i) c.push_back(A.Scors.F[i]);
    for (int i = 0; i < SFN_N; ++i) c.push_back(A.Sfine.F[i]);
    for (int i = 0; i < RAS_N; ++i) c.push_back(A.Ras.F[i]);
    for (int i = 0; i < ATO_N; ++i) c.push_back(A.Ato.F[i]);
    for (int i = 0; i < GHL_N; ++i) c.push_back(A.GeoHol.F[i]);
    c.push_back(A.RGB.R);
    c.push_back(A.RGB.G);
    c.push_back(A.RGB.B);
    c.push_back(A.Pos.V);
    c.push_back(A.Pos.H);
    c.push_back(A.Basic.F[BAS_Do1S]);
    c.push_back(A.Basic.F[BAS_LowS]);
    return c;
}

// Row i of carried column c holds base + 1000 c + i; sides, shares and
// boundary indices follow the same pattern.
inline void Fill(attShp* A, int n, float base) {
    std::vector<float*> c = CarriedFloats(*A);
    for (size_t k = 0; k < c.size(); ++k)
        for (int i = 0; i < n; ++i) c[k][i] = base + 1000.0f * k + i;
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < SHPNSIDE; ++s) A->SidStr[SHPNSIDE * i + s] = (int16_t)(10 * i + s - 1);
        for (int s = 0; s < SHPNKRV; ++s) A->ShrKrv[SHPNKRV * i + s] = base + 0.1f * s + i;
        A->IxBon[i] = 500 + i + (int)base;
        A->DomOri12[i] = (uint8_t)(i + 1);
    }
    A->nShp = n;
    A->Pos.nPos = n;
}

inline bool SameBits(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

// Row i of A against row j of B in every column the level record carries.
inline void ExpectSameFiled(const attShp& A, int i, const attShp& B, int j) {
    std::vector<float*> ca = CarriedFloats(A), cb = CarriedFloats(B);
    for (size_t k = 0; k < ca.size(); ++k)
        EXPECT_TRUE(SameBits(ca[k][i], cb[k][j])) << "column " << k << " row " << i;
    for (int s = 0; s < SHPNSIDE; ++s)
        EXPECT_EQ(A.SidStr[SHPNSIDE * i + s], B.SidStr[SHPNSIDE * j + s]);
    for (int s = 0; s < SHPNKRV; ++s)
        EXPECT_TRUE(SameBits(A.ShrKrv[SHPNKRV * i + s], B.ShrKrv[SHPNKRV * j + s]));
    EXPECT_EQ(A.IxBon[i], B.IxBon[j]);
}

}  // namespace shptest
