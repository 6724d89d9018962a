// Fillers and comparisons shared by the arc, straight and partition tests:
// every column gets a value distinct per row and per column, so that a
// swapped or missing column shows.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "testutil/TestUtil.h"

namespace cvpt {

// Every verbosity level at 0, so that the tests see only what they switch on.
class Quiet : public testing::Test {
  protected:
    // All four display flags are reset before every test, so a level left set by an earlier test
    // can't change captured output.
    void SetUp() override {
        bDISPmem = 0;
        bDISP = 0;
        bDISPsave = 0;
        bDISPload = 0;
    }
};

// A scratch file written by w, and the reading of a file by r.
inline std::string WriteWith(const char* name, const std::function<void(FILE*)>& w) {
    // The path comes from kt::TempPath, and name labels the file for fopen_chk and fclose_chk. The
    // path is returned so ReadWith can open the same file again.
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", name);
    w(f);
    fclose_chk(f, name);
    return p;
}

inline void ReadWith(const std::string& p, const std::function<void(FILE*)>& r) {
    FILE* f = fopen_chk(p.c_str(), "rb", "test");
    r(f);
    fclose(f);
}

// Row i gets base v = seed + i and each column its own offset, so a swapped column shows as a
// wrong fraction: with seed 0, row 2 has Geo column 3 at 2.04 and Len at 2.11. Integer columns use
// 1000, 2000 and so on plus i. Point values stay within int16 only while 400 + 10i + 1 ≤ 32767,
// and Dpt, being uint8, wraps after row 250.
inline void FillArc(attArc* A, int n, float seed) {
    for (int i = 0; i < n; ++i) {
        float v = seed + (float)i;
        for (int c = 0; c < 6; ++c) (*A->Geo.L[c])[i] = v + 0.01f * (float)(c + 1);
        for (int c = 0; c < 5; ++c) (*A->Asp.L[c])[i] = v + 0.07f + 0.001f * (float)c;
        A->Len[i] = v + 0.11f;
        A->Sz[i] = 0;
        A->Am1[i] = v + 0.12f;
        A->Am2[i] = v + 0.13f;
        A->AgF[i] = v + 0.14f;
        A->RGB.R[i] = v + 0.15f;
        A->RGB.G[i] = v + 0.16f;
        A->RGB.B[i] = v + 0.17f;
        A->Smo.Val[i] = v + 0.18f;
        A->Dir[i] = v + 0.19f;
        A->DirS[i] = v + 0.20f;
        A->Pos.V[i] = v + 0.21f;
        A->Pos.H[i] = v + 0.22f;
        // Bord alternates 0 and 1 with the parity of i, while Sz is left 0 in every row.
        A->Bord[i] = (uint8_t)(i & 1);
        A->Org.IxPx[i] = 1000 + i;
        A->Org.Npx[i] = 2000 + i;
        A->Org.PosC[i] = 3000 + i;
        A->Org.IxBon[i] = 4000 + i;
        A->Org.Dpt[i] = (uint8_t)(5 + i);
        for (int k = 0; k < 2; ++k) {
            A->Pts.P1[2 * i + k] = (int16_t)(100 + 10 * i + k);
            A->Pts.P2[2 * i + k] = (int16_t)(200 + 10 * i + k);
            A->Pts.P3[2 * i + k] = (int16_t)(300 + 10 * i + k);
            A->Mid[2 * i + k] = (int16_t)(400 + 10 * i + k);
        }
    }
    // All three counts are set to n so that the row count and the position and point counts agree.
    A->ntArc = n;
    A->Pos.nPos = n;
    A->Pts.nPts = n;
}

// The columns both kinds share use the same offsets as in FillArc, so row i reads alike whichever
// kind it came from.
inline void FillStr(attStr* S, int n, float seed) {
    for (int i = 0; i < n; ++i) {
        float v = seed + (float)i;
        for (int c = 0; c < 6; ++c) (*S->Geo.L[c])[i] = v + 0.01f * (float)(c + 1);
        S->Smo[i] = v + 0.11f;
        S->Len[i] = v + 0.12f;
        S->Wsz[i] = v + 0.13f;
        S->RGB.R[i] = v + 0.15f;
        S->RGB.G[i] = v + 0.16f;
        S->RGB.B[i] = v + 0.17f;
        S->Ori[i] = v + 0.19f;
        S->Pos.V[i] = v + 0.21f;
        S->Pos.H[i] = v + 0.22f;
        S->Org.IxPx[i] = 1000 + i;
        S->Org.Npx[i] = 2000 + i;
        S->Org.PosC[i] = 3000 + i;
        S->Org.IxBon[i] = 4000 + i;
        S->Org.Dpt[i] = (uint8_t)(5 + i);
        for (int k = 0; k < 2; ++k) {
            S->Pts.P1[2 * i + k] = (int16_t)(100 + 10 * i + k);
            S->Pts.P2[2 * i + k] = (int16_t)(200 + 10 * i + k);
            S->Pts.P3[2 * i + k] = (int16_t)(300 + 10 * i + k);
        }
    }
    S->ntStr = n;
    S->Pos.nPos = n;
    S->Pts.nPts = n;
}

// Both coordinates of each key point sit at 2i and 2i + 1. Since i and j may differ, a test can
// check a row that moved.
inline void ExpectPtsRow(const descPtsS& a, int i, const descPtsS& b, int j) {
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(a.P1[2 * i + k], b.P1[2 * j + k]);
        EXPECT_EQ(a.P2[2 * i + k], b.P2[2 * j + k]);
        EXPECT_EQ(a.P3[2 * i + k], b.P3[2 * j + k]);
    }
}

// Colours and origin columns of row i of A and row j of B, either kind.
template <typename R>
void ExpectColourOrgnRow(const R& A, int i, const R& B, int j) {
    EXPECT_EQ(A.RGB.R[i], B.RGB.R[j]);
    EXPECT_EQ(A.RGB.G[i], B.RGB.G[j]);
    EXPECT_EQ(A.RGB.B[i], B.RGB.B[j]);
    EXPECT_EQ(A.Org.IxPx[i], B.Org.IxPx[j]);
    EXPECT_EQ(A.Org.Npx[i], B.Org.Npx[j]);
    EXPECT_EQ(A.Org.PosC[i], B.Org.PosC[j]);
    EXPECT_EQ(A.Org.IxBon[i], B.Org.IxBon[j]);
    EXPECT_EQ(A.Org.Dpt[i], B.Org.Dpt[j]);
}

// Row i of A and row j of B agree in every column the arc record files store.
inline void ExpectArcRowFiled(const attArc& A, int i, const attArc& B, int j, bool orgn = true) {
    for (int c = 0; c < 6; ++c) EXPECT_EQ((*A.Geo.L[c])[i], (*B.Geo.L[c])[j]) << "column " << c;
    EXPECT_EQ(A.Smo.Val[i], B.Smo.Val[j]);
    EXPECT_EQ(A.Am1[i], B.Am1[j]);
    EXPECT_EQ(A.Am2[i], B.Am2[j]);
    EXPECT_EQ(A.DirS[i], B.DirS[j]);
    EXPECT_EQ(A.Pos.V[i], B.Pos.V[j]);
    EXPECT_EQ(A.Pos.H[i], B.Pos.H[j]);
    if (orgn) ExpectColourOrgnRow(A, i, B, j);
    ExpectPtsRow(A.Pts, i, B.Pts, j);
}

// With pts false the key points are skipped too, on top of what orgn leaves out.
inline void ExpectStrRowFiled(const attStr& A, int i, const attStr& B, int j, bool orgn = true,
                              bool pts = true) {
    for (int c = 0; c < 6; ++c) EXPECT_EQ((*A.Geo.L[c])[i], (*B.Geo.L[c])[j]) << "column " << c;
    EXPECT_EQ(A.Smo[i], B.Smo[j]);
    EXPECT_EQ(A.Ori[i], B.Ori[j]);
    EXPECT_EQ(A.Pos.V[i], B.Pos.V[j]);
    EXPECT_EQ(A.Pos.H[i], B.Pos.H[j]);
    if (orgn) ExpectColourOrgnRow(A, i, B, j);
    if (pts) ExpectPtsRow(A.Pts, i, B.Pts, j);
}

// Each level halves both sides by a shift, rounding down: 64 × 64 gives 32 × 32 at level 1, and 65
// rows would give 32. nPix is the product for each level.
inline dimImgSpc Dim(int nLev, int rows, int cols) {
    dimImgSpc D;
    D.nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        D.szLev[l][0] = rows >> l;
        D.szLev[l][1] = cols >> l;
        D.nPix[l] = D.szLev[l][0] * D.szLev[l][1];
    }
    D.typ = 1;
    return D;
}

using kt::I16At;
using kt::I32At;

}  // namespace cvpt
