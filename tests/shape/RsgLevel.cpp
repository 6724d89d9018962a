// Radial signatures of a level and of a pyramid from hand-made boundary
// records: the filters, the row bookkeeping in both records, the size,
// elongation, dent, orientation and pole of described rows, the capacity stop,
// and the code histograms of an extracted pyramid.
#include "D_SHAPE/RadSig/Proc/RSG1LEV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "B_BON/Space/BONpyr.h"
#include "D_SHAPE/RadSig/Hist/RsgLoft.h"
#include "D_SHAPE/RadSig/Space/RsgPyr.h"
#include "testutil/TestUtil.h"

namespace {

struct px {
    int r, c;
};

// Outline of a filled h x w rectangle with top left (r0, c0), clockwise from
// the top left pixel: 2 (h + w) - 4 pixels.
std::vector<px> Ring(int r0, int c0, int h, int w) {
    std::vector<px> p;
    for (int c = 0; c < w; ++c) p.push_back({r0, c0 + c});
    for (int r = 1; r < h; ++r) p.push_back({r0 + r, c0 + w - 1});
    for (int c = w - 2; c >= 0; --c) p.push_back({r0 + h - 1, c0 + c});
    for (int r = h - 2; r >= 1; --r) p.push_back({r0 + r, c0});
    return p;
}

// Outline of a line of k pixels, traced there and back: 2k - 2 pixels.
std::vector<px> Line(int r0, int c0, int k, bool vertical) {
    std::vector<px> p;
    for (int i = 0; i < k; ++i) p.push_back(vertical ? px{r0 + i, c0} : px{r0, c0 + i});
    for (int i = k - 2; i >= 1; --i) p.push_back(vertical ? px{r0 + i, c0} : px{r0, c0 + i});
    return p;
}

struct bonOpt {
    int ctr = 100;
    int dth = 0;
    int bord = 0;
    int area = -1;  // region area in pixels; -1: the pixel count
    int rgb = 51;
};

// One level of boundaries; mean contrast 40.
struct level {
    bonDet B;
    level(int rows, int cols, int nAllPix = 8000) {
        m_BonDet(&B, nAllPix);
        B.szM[0] = rows, B.szM[1] = cols;
        B.Ctr.men = 40;
    }
    ~level() { d_BonDet(B); }
    int add(const std::vector<px>& p, bonOpt o = bonOpt()) {
        const int b = B.nBon++;
        B.Anf[b] = B.ctPx;
        B.Npx[b] = (int)p.size();
        for (const px& q : p) {
            B.Pix.R[B.ctPx] = (int16_t)q.r;
            B.Pix.C[B.ctPx] = (int16_t)q.c;
            ++B.ctPx;
        }
        B.Pix.nPx = B.ctPx;
        B.ArePx[b] = o.area < 0 ? (int)p.size() : o.area;
        B.AreBon[b] = (float)p.size();
        B.Peri[b] = p.size() > 1 ? f_BonPeri(B.Pix.R + B.Anf[b], B.Pix.C + B.Anf[b], (int)p.size()) : 1;
        B.CtrBon[b] = (uint8_t)o.ctr;
        B.Dth[b] = (uint8_t)o.dth;
        B.BordVal[b] = (uint8_t)o.bord;
        B.IxCC[b] = 1000 + b;
        B.Rgb.R[b] = (uint8_t)o.rgb, B.Rgb.G[b] = (uint8_t)(o.rgb + 1), B.Rgb.B[b] = (uint8_t)(o.rgb + 2);
        B.IxRsg[b] = 77;  // must be overwritten
        return b;
    }
};

prmRsgXtr Prm(int minPix, int lenMx, int bExclBord, float minCtr) {
    prmRsgXtr P;
    P.minPix = minPix, P.lenMx = lenMx, P.bExclBord = bExclBord, P.minCtr = minCtr;
    return P;
}

TEST(RsgLevel, FiltersAndRowBookkeeping) {
    // 40 x 60 level, lenMx 1: fewer than 100 pixels; contrast at least 20.
    level v(40, 60);
    int keep = v.add(Ring(2, 2, 5, 8));                      // 0: kept
    int lowCtr = v.add(Ring(2, 2, 5, 8), {19});              // 1: contrast below 20
    int eqCtr = v.add(Ring(2, 2, 5, 8), {20});               // 2: contrast 20 is enough
    int bord = v.add(Ring(0, 0, 5, 8), {100, 0, 3});         // 3: touches the border
    int small2 = v.add({{9, 9}, {9, 10}, {10, 10}}, {100, 2});  // 4: 3 pixels, depth 2
    int small1 = v.add({{9, 9}, {9, 10}, {10, 10}}, {100, 1});  // 5: 3 pixels, depth 1
    int five2 = v.add({{9, 9}, {9, 10}, {10, 11}, {11, 10}, {10, 9}}, {100, 2});  // 6: depth 2
    int two = v.add({{9, 9}, {9, 10}});                      // 7: below minPix 3
    int len98 = v.add(Ring(1, 1, 20, 31));                   // 8: 98 pixels
    int len100 = v.add(Ring(1, 1, 20, 32));                  // 9: 100 pixels = L
    ASSERT_EQ(v.B.Npx[len98], 98);
    ASSERT_EQ(v.B.Npx[len100], 100);

    struct want {
        int bExcl;
        std::vector<int> rows;  // boundaries that get rows, in order
    };
    for (const want& w : {want{0, {keep, eqCtr, bord, small1, five2, len98}},
                          want{1, {keep, eqCtr, small1, five2, len98}}}) {
        SCOPED_TRACE(w.bExcl);
        attRsg A;
        m_RsgAtt(&A, 16);
        RDSG1LEVbon(&v.B, &A, Prm(3, 1, w.bExcl, 0.5f));
        ASSERT_EQ(A.nRsg, (int)w.rows.size());
        EXPECT_EQ(A.Pos.nPos, A.nRsg);
        std::vector<int> ixRsg(v.B.nBon, -1);
        for (size_t r = 0; r < w.rows.size(); ++r) {
            int b = w.rows[r];
            ixRsg[b] = (int)r;
            EXPECT_EQ(A.IxBon[r], b);
            EXPECT_EQ(A.ixReg[r], 1000 + b);
            EXPECT_EQ(A.dpth[r], v.B.Dth[b]);
            EXPECT_EQ(A.cod[r], b == small1 ? 7 : 0) << "boundary " << b;
        }
        for (int b = 0; b < v.B.nBon; ++b) EXPECT_EQ(v.B.IxRsg[b], ixRsg[b]) << "boundary " << b;
        d_RsgAtt(A);
    }
    (void)lowCtr, (void)small2, (void)two, (void)len100;
}

// Independent recomputation of a described row's level-driver values.
struct expectRow {
    double pR, pC, men, mx, elo, dent;
    int ixMx;
};

expectRow Expect(const std::vector<px>& p, double peri) {
    expectRow e{};
    const int n = (int)p.size();
    for (const px& q : p) e.pR += q.r, e.pC += q.c;
    e.pR = e.pR / n + 0.02, e.pC = e.pC / n + 0.01;
    e.mx = -1;
    for (int i = 0; i < n; ++i) {
        double d = std::hypot(e.pR - p[i].r, e.pC - p[i].c);
        e.men += d / n;
        if (d > e.mx) e.mx = d, e.ixMx = i;
    }
    double r = peri / 6.2832;
    e.elo = e.mx / (peri / 4);
    e.dent = r > e.men ? (r - e.men) / (0.75 * r) : 0;
    return e;
}

TEST(RsgLevel, SizeElongationDentOrientationPole) {
    level v(40, 60);
    const std::vector<px> hor = Line(10, 20, 7, false), ver = Line(5, 30, 9, true),
                          sq = Ring(20, 40, 6, 6);
    v.add(hor), v.add(ver), v.add(sq);
    attRsg A;
    m_RsgAtt(&A, 8);
    RDSG1LEVbon(&v.B, &A, Prm(1, 10, 0, 0.5f));
    ASSERT_EQ(A.nRsg, 3);
    const std::vector<px>* shapes[] = {&hor, &ver, &sq};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        expectRow e = Expect(*shapes[k], v.B.Peri[k]);
        EXPECT_NEAR(A.rad[k], e.men, 1e-4);
        EXPECT_NEAR(A.rds[k], e.men / 25.0, 1e-5);  // radNrm (40 + 60) / 4
        EXPECT_NEAR(A.elo[k], e.elo, 1e-5);
        EXPECT_NEAR(A.dent[k], e.dent, 1e-5);
        EXPECT_EQ(A.cod[k], 0);
        EXPECT_EQ(A.polR[k], (int16_t)std::round(e.pR));
        EXPECT_EQ(A.polC[k], (int16_t)std::round(e.pC));
        EXPECT_NEAR(A.Pos.V[k], e.pR / 40, 1e-6);
        EXPECT_NEAR(A.Pos.H[k], e.pC / 60, 1e-6);
    }
    // The farthest pixel of the horizontal line is its left end (pole nudged
    // right): a nearly horizontal orientation; of the vertical line its top.
    EXPECT_NEAR(A.ori[0], std::atan(0.02 / 3.01), 1e-5);
    EXPECT_NEAR(A.ori[1], std::atan(4.02 / 0.01), 1e-5);
    EXPECT_TRUE(std::isnan(A.ori[2]));  // a square ring is not elongated
    EXPECT_GT(A.dent[0], 0.0f);         // a line is far from its circle of equal perimeter
    d_RsgAtt(A);
}

TEST(RsgLevel, RowsAbove32767NotKeptInBoundaries) {
    // 32770 one-pixel boundaries: the int16 row of the boundary record holds
    // rows up to 32767 and -1 beyond; the signatures keep every boundary index.
    const int n = 32770;
    level v(200, 200, 4 * n);
    for (int b = 0; b < n; ++b) v.add({{b % 200, (b / 200) % 200}});
    attRsg A;
    m_RsgAtt(&A, n);
    RDSG1LEVbon(&v.B, &A, Prm(1, 10, 0, 0.5f));
    ASSERT_EQ(A.nRsg, n);
    EXPECT_EQ(v.B.IxRsg[32767], 32767);
    EXPECT_EQ(v.B.IxRsg[32768], -1);
    EXPECT_EQ(v.B.IxRsg[32769], -1);
    EXPECT_EQ(A.IxBon[32769], 32769);
    EXPECT_EQ(A.cod[32769], 1);
    d_RsgAtt(A);
}

TEST(RsgLevelDeath, MoreSignaturesThanRows) {
    level v(40, 60);
    v.add(Ring(2, 2, 5, 8));
    v.add({{9, 9}});
    v.add(Ring(12, 2, 5, 8));
    attRsg A;
    m_RsgAtt(&A, 2);
    EXPECT_ABORT(RDSG1LEVbon(&v.B, &A, Prm(1, 10, 0, 0.5f)),
                 "Assertion `RDSG1LEVbon: rsg count exceeds allocation' failed");
    d_RsgAtt(A);
    attRsg E;
    m_RsgAtt(&E, 3);  // exactly enough
    RDSG1LEVbon(&v.B, &E, Prm(1, 10, 0, 0.5f));
    EXPECT_EQ(E.nRsg, 3);
    d_RsgAtt(E);
}

// Two-level pyramid of 40 x 60 and 20 x 30.
dimImgSpc Dim2() {
    dimImgSpc D;
    D.nLev = 2;
    for (int l = 0; l < 2; ++l) {
        D.szLev[l][0] = 40 >> l;
        D.szLev[l][1] = 60 >> l;
        D.nPix[l] = D.szLev[l][0] * D.szLev[l][1];
    }
    D.typ = 1;
    return D;
}

void AddTo(bonDet* B, const std::vector<px>& p, int ctr, int rgb) {
    const int b = B->nBon++;
    B->Anf[b] = B->ctPx;
    B->Npx[b] = (int)p.size();
    for (const px& q : p) B->Pix.R[B->ctPx] = (int16_t)q.r, B->Pix.C[B->ctPx++] = (int16_t)q.c;
    B->ArePx[b] = (int)p.size();
    B->AreBon[b] = (float)p.size();
    B->Peri[b] = (float)p.size();
    B->CtrBon[b] = (uint8_t)ctr;
    B->Rgb.R[b] = (uint8_t)rgb, B->Rgb.G[b] = 0, B->Rgb.B[b] = 255;
}

TEST(RsgPyr, LevelsCountsColoursAndCodeHistograms) {
    dimImgSpc D = Dim2();
    spcBON Bon;
    m_BONpyr(&Bon, D);
    for (int l = 0; l < 2; ++l) {
        Bon.Bon[l].szM[0] = D.szLev[l][0], Bon.Bon[l].szM[1] = D.szLev[l][1];
        Bon.Bon[l].Ctr.men = 50;
    }
    // Level 0: two large boundaries and one isolated pixel.
    AddTo(&Bon.Bon[0], Ring(2, 2, 5, 8), 100, 255);
    AddTo(&Bon.Bon[0], {{15, 15}}, 100, 51);
    AddTo(&Bon.Bon[0], Ring(20, 20, 6, 6), 100, 102);
    // Level 1: a ring of contrast 30 (kept with factor 0.4 on level 1, threshold
    // 20; it would need 40 with level 0's factor 0.8) and a pixel below minPix 2.
    AddTo(&Bon.Bon[1], Ring(2, 2, 4, 4), 30, 0);
    AddTo(&Bon.Bon[1], {{10, 10}}, 100, 0);

    prmRsgXtrPyr P;
    P.MinNpxBon[0] = 1, P.MinNpxBon[1] = 2;
    P.MinCtr[0] = 0.8f, P.MinCtr[1] = 0.4f;
    P.nLev = 0;  // not read
    spcRSG S;
    m_RSGpyr(&S, D, 1);
    S.nLev = 7;  // not changed by the extraction
    RSGPYR(D, &Bon, P, &S);
    EXPECT_EQ(S.nLev, 7);
    EXPECT_EQ(S.Nrsg[0], 3);
    EXPECT_EQ(S.Nrsg[1], 1);
    EXPECT_EQ(S.ntRsg, 4);
    EXPECT_FLOAT_EQ(S.ARsg[0].RGB.R[0], 1.0f);
    EXPECT_FLOAT_EQ(S.ARsg[0].RGB.R[1], 0.2f);
    EXPECT_FLOAT_EQ(S.ARsg[0].RGB.B[2], 1.0f);
    EXPECT_EQ(Bon.Bon[1].IxRsg[0], 0);
    EXPECT_EQ(Bon.Bon[1].IxRsg[1], -1);

    // Code histograms of the extracted signatures.
    stuLoftCodePyr C;
    z_FetCodPyrRsg(&S, 2, &C);
    histLoftPyr H;
    m_LoftHistPyr(&H, 2, RSGNLOFT);
    i_LoftHistPyr(&H, 2, RSGNLOFT);
    f_LoftHistPyr(C, 2, &H);
    EXPECT_EQ(H.Bin[0][0], 2);
    EXPECT_EQ(H.Bin[0][1], 1);
    EXPECT_EQ(H.Bin[1][0], 1);
    histLoft T;
    m_LoftHist(&T, RSGNLOFT);
    f_LoftHistPyrSum(H, 2, &T);
    EXPECT_EQ(T.Bin[0], 3);
    EXPECT_EQ(T.Bin[1], 1);
    int rest = 0;
    for (int b = 2; b < RSGNLOFT; ++b) rest += T.Bin[b];
    EXPECT_EQ(rest, 0);
    d_LoftHist(T);
    d_LoftHistPyr(H);
    d_RSGpyr(S);
    d_BONpyr(Bon);
}

TEST(RsgPyrDeath, SpaceNotAllocated) {
    dimImgSpc D = Dim2();
    spcBON Bon;
    spcRSG S;
    EXPECT_ABORT(RSGPYR(D, &Bon, prmRsgXtrPyr(), &S), "Assertion `RSGPYR: not allocted' failed");
}

}  // namespace
