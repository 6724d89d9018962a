// A hand-made pyramid level for the shape tests: boundaries with boxes and
// contrasts, arcs and straights with position points, and one partition row
// per boundary that ties them together.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "B_BON/Detx/BonXtr.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Straighter/Proc/Str.h"
#include "D_SHAPE/Abst/Proc/SHP1LEV.h"

namespace shptest {

struct seg {
    float r, c;        // position point (row, column)
    float len;
    float ang;         // arc direction or straight orientation
    float krv = 0;     // arc curvature or straight straightness
    float smo = 1;     // smoothness
};

struct bonSpec {
    int npx = 100;
    float area = 400, peri = 80;
    int top = 10, bot = 30, lef = 10, rit = 30;
    uint8_t ctr = 200, bord = 0;
    uint8_t rgb[3] = {51, 102, 255};
};

struct Lvl {
    bonDet B;
    attArc AArc;
    attStr AStr;
    cvpOgz O;
    explicit Lvl(int rows = 64, int cols = 64) {
        m_BonDet(&B, 400);
        m_ArcAtt(&AArc, 64);
        m_StrAtt(&AStr, 64);
        m_CvpOgz(&O, 16);
        B.szM[0] = rows;
        B.szM[1] = cols;
        B.bBbox = B.bCtr = 1;
        B.nBon = 0;
        AArc.ntArc = 0;
        AStr.ntStr = 0;
        O.nCrv = 0;
    }
    ~Lvl() {
        d_CvpOgz(O);
        d_StrAtt(AStr);
        d_ArcAtt(AArc);
        d_BonDet(B);
    }
    Lvl(const Lvl&) = delete;
    Lvl& operator=(const Lvl&) = delete;

    // One boundary with its arcs and straights and its partition row; returns
    // the boundary index.
    int Add(const bonSpec& s, std::initializer_list<seg> arcs, std::initializer_list<seg> strs) {
        const int b = B.nBon++;
        B.Npx[b] = s.npx;
        B.AreBon[b] = s.area;
        B.Peri[b] = s.peri;
        B.Top[b] = (int16_t)s.top;
        B.Bot[b] = (int16_t)s.bot;
        B.Lef[b] = (int16_t)s.lef;
        B.Rit[b] = (int16_t)s.rit;
        B.CtrBon[b] = s.ctr;
        B.BordVal[b] = s.bord;
        B.Rgb.R[b] = s.rgb[0];
        B.Rgb.G[b] = s.rgb[1];
        B.Rgb.B[b] = s.rgb[2];
        B.Cwd[b] = 7 + b;
        const int j = O.nCrv++;
        O.ixBon[j] = b;
        O.bgArc[j] = arcs.size() ? AArc.ntArc : -1;
        O.bgStr[j] = strs.size() ? AStr.ntStr : -1;
        O.nArc[j] = (int16_t)arcs.size();
        O.nStr[j] = (int16_t)strs.size();
        for (const seg& a : arcs) {
            const int i = AArc.ntArc++;
            AArc.Pts.P3[2 * i] = (int16_t)a.r;
            AArc.Pts.P3[2 * i + 1] = (int16_t)a.c;
            AArc.Len[i] = a.len;
            AArc.Dir[i] = a.ang;
            AArc.Geo.Krv[i] = a.krv;
            AArc.Smo.Val[i] = a.smo;
            AArc.Org.PosC[i] = i;
        }
        for (const seg& t : strs) {
            const int i = AStr.ntStr++;
            AStr.Pts.P3[2 * i] = (int16_t)t.r;
            AStr.Pts.P3[2 * i + 1] = (int16_t)t.c;
            AStr.Len[i] = t.len;
            AStr.Ori[i] = t.ang;
            AStr.Geo.Str[i] = t.krv;
            AStr.Smo[i] = t.smo;
            AStr.Org.PosC[i] = i;
        }
        return b;
    }

    void Run(attShp* A, prmShpChar P = prmShpChar(), prmShpAbst Abs = prmShpAbst()) {
        SHP1LEV(B, AArc, AStr, O, A, P, Abs);
    }
};

// Shape record of one level with room for n shapes.
struct Shp {
    attShp A;
    explicit Shp(int n = 8) { m_ShpAtt(&A, n); }
    ~Shp() { d_ShpAtt(A); }
    Shp(const Shp&) = delete;
    Shp& operator=(const Shp&) = delete;
    float Col(const float* const* F, int c, int k = 0) const { return F[c][k]; }
};

}  // namespace shptest
