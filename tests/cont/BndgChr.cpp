// Bundle formation: one bundle per skeleton group, and the pyramid driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "C_CONT/BndlGlb/Util/BndgUtil.h"
#include "testutil/TestUtil.h"

namespace {

struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

struct Member {
    float len, ori;
    int row, col;
};

struct Knot {
    float len, ori, r, c;
};

// A level of rows x cols with knots in a skeleton record and groups of
// members (group g belongs to knot g) in a concatenated list.
struct Level {
    cntConcat L;
    attCnt S;
    grpArr G;
    Level(int rows, int cols, const std::vector<Knot>& knots,
          const std::vector<std::vector<Member>>& groups) {
        m_CntCat(&L, 64);
        m_CntAtt(&S, 16);
        m_GrpArr(&G, 16, 64);
        L.szLev[0] = rows, L.szLev[1] = cols;
        for (size_t k = 0; k < knots.size(); k++) {
            S.Len[k] = knots[k].len, S.Ori[k] = knots[k].ori;
            S.Pts.P3[2 * k] = knots[k].r, S.Pts.P3[2 * k + 1] = knots[k].c;
            S.RGB.R[k] = 0.1f * (float)k, S.RGB.G[k] = 0.5f, S.RGB.B[k] = 0.9f;
        }
        S.nCnt = (int)knots.size();
        int e = 0;
        for (size_t g = 0; g < groups.size(); g++) {
            G.Id[g] = (int)g;
            G.Siz[g] = (int)groups[g].size();
            for (const Member& m : groups[g]) {
                // Entries in reverse so the list order differs from the member order.
                const int ix = 60 - e;
                L.Len[ix] = m.len, L.Ori[ix] = m.ori, L.RowMid[ix] = m.row, L.ColMid[ix] = m.col;
                G.Mem[e++] = ix;
            }
        }
        G.nGrp = (int)groups.size();
        G.ntMem = e;
        L.ntCnt = 61;
    }
    ~Level() {
        d_GrpArr(G);
        d_CntAtt(S);
        d_CntCat(L);
    }
};

}  // namespace

TEST(BndgFormation, AttributesOfHandMadeGroups) {
    Quiet q;
    const float halfPi = 1.5707963f;
    Level V(100, 60,
            {{7, 0, 10, 10}, {10, 0.3f, 12.7f, 7.2f}, {5, 0, 40, 40}},
            {{{20, 0.0f, 20, 10}},
             {{20, 0.3f, 12, 7}},
             {{1, halfPi, 40, 41}, {1, 0, 40, 41}, {1, 0, 40, 41}, {1, 0, 40, 41},
              {1, 0, 40, 41}, {1, 0, 40, 41}}});
    attBndg A;
    m_BndgAtt(&A, 8);
    f_BndgChr(V.L, V.S, V.G, &A, prmBndg{0.66f, 0.05f});
    ASSERT_EQ(A.nBnd, 3);
    EXPECT_EQ(A.Pos.nPos, 3);
    // One member of length 20 at distance 10.
    EXPECT_NEAR(A.Geom.Tig[0], 0.60653f, 1e-5);
    EXPECT_NEAR(A.Geom.Dns[0], 0.16514f, 1e-5);
    EXPECT_FLOAT_EQ(A.LenMen[0], 27.0f);
    EXPECT_FLOAT_EQ(A.Geom.Agx[0], 0.0f);
    // LenMen 30 on side 60: Les = tanh(1).
    EXPECT_FLOAT_EQ(A.LenMen[1], 30.0f);
    EXPECT_NEAR(A.Geom.Les[1], 0.76159f, 1e-5);
    EXPECT_EQ(A.KnoRC[2], 12);
    EXPECT_EQ(A.KnoRC[3], 7);
    EXPECT_FLOAT_EQ(A.Pos.V[1], 12.7f / 100);
    EXPECT_FLOAT_EQ(A.Pos.H[1], 7.2f / 60);
    EXPECT_FLOAT_EQ(A.Ori[1], 0.3f);
    EXPECT_FLOAT_EQ(A.RGB.R[1], 0.1f);
    // Member distance uses the truncated middle pixel (12, 7) to (12.7, 7.2).
    const float d = sqrtf(0.7f * 0.7f + 0.2f * 0.2f);
    EXPECT_NEAR(A.Geom.Tig[1], expf(-d / 20), 1e-6);
    // Six members, one perpendicular.
    EXPECT_NEAR(A.Geom.Dns[2], 0.76159f, 1e-5);
    EXPECT_NEAR(A.Geom.Agx[2], 0.99417f, 1e-5);
    EXPECT_FLOAT_EQ(A.LenMen[2], 11.0f / 6);
    d_BndgAtt(A);
}

TEST(BndgFormation, MoreGroupsThanRowsFormsTheFirstAndWarns) {
    Quiet q;
    Level V(20, 20, {{9, 0, 1, 1}, {8, 0, 5, 5}, {7, 0, 9, 9}},
            {{{4, 0, 1, 2}}, {{4, 0, 5, 6}}, {{4, 0, 9, 10}}});
    attBndg A;
    m_BndgAtt(&A, 2);
    std::string out = kt::CaptureStdout([&] { f_BndgChr(V.L, V.S, V.G, &A, prmBndg{}); });
    EXPECT_EQ(out, "f_BndgChr: 3 groups, room for 2 bundles: the first 2 formed\n");
    EXPECT_EQ(A.nBnd, 2);
    EXPECT_EQ(A.KnoRC[2], 5);
    d_BndgAtt(A);
    grpArr none = V.G;
    none.nGrp = 0;
    m_BndgAtt(&A, 2);
    f_BndgChr(V.L, V.S, none, &A, prmBndg{});
    EXPECT_EQ(A.nBnd, 0);
    d_BndgAtt(A);
}

TEST(BndgFormation, PyramidCountsAndLevelCheck) {
    Quiet q;
    dimImgSpc D;
    D.nLev = 2;
    D.typ = 1;
    for (int l = 0; l < 2; l++) D.szLev[l][0] = D.szLev[l][1] = 20 >> l, D.nPix[l] = 400 >> (2 * l);
    Level V(20, 20, {{9, 0, 1, 1}, {8, 0, 5, 5}}, {{{4, 0, 1, 2}}, {{4, 0, 5, 6}, {2, 0, 5, 5}}});
    spcCNTCAT C;
    C.Lev[0] = V.L;
    C.Lev[1] = V.L;
    C.nLev = 2;
    C.typ = 1;
    spcCNT S;
    S.ACnt[0] = V.S;
    S.ACnt[1] = V.S;
    S.nAllLev = 2;
    wkbSKLspc W;
    W.Grp[0] = V.G;
    W.Grp[1] = V.G;
    W.Grp[1].nGrp = 0;
    W.nAllLev = 2;
    spcBNDG B;
    m_BNDGpyr(&B, D);
    BNDGPYR(D, C, S, W, &B, prmBndg{0.66f, 0.05f});
    EXPECT_EQ(B.Nbnd[0], 2);
    EXPECT_EQ(B.Nbnd[1], 0);
    EXPECT_EQ(B.ntBnd, 2);
    EXPECT_FLOAT_EQ(B.AAtt[0].LenMen[1], 7.0f);
    bDISP = 2;
    std::string out = kt::CaptureStdout([&] { BNDGPYR(D, C, S, W, &B, prmBndg{}); });
    bDISP = 0;
    EXPECT_NE(out.find("\tNdscLev"), std::string::npos);
    EXPECT_NE(out.find("   2   0"), std::string::npos);
    dimImgSpc D3 = D;
    D3.nLev = 3;
    EXPECT_STOP(BNDGPYR(D3, C, S, W, &B, prmBndg{}), 1, "BNDGPYR: 3 levels but allocated");
    d_BNDGpyr(B);
}
