/*
 * Computes the geometry of one four-cornered figure in two steps that share a paarGeo. f_PaarGeom
 * derives the stored corners, centre, perimeter, side-ratio values, elongation and both axes from
 * the four corners. f_PaarAlign then reads the centre and the wide value set by f_PaarGeom,
 * together with the four side lines. It returns the width between the long sides, the parallelism
 * of each opposite pair and the direction in which each non-parallel pair converges.
 */
#include "D_SHAPE/Paar/Proc/PaarProc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Matrix/MatrixCalc.h"

prmTtrgGeom::prmTtrgGeom() : rtPllo(0.66f), rtRhom(0.75f), rtTria(0.25f), tolPar(0.05f), tolDir(0.2f) {}

namespace {

// Computed in double, then rounded to float.
float Dist(const float* p, const float* q) {
    double dv = (double)p[0] - q[0], dh = (double)p[1] - q[1];
    return (float)std::sqrt(dv * dv + dh * dh);
}

void Mid(const float* p, const float* q, float* out) {
    out[0] = (p[0] + q[0]) / 2;
    out[1] = (p[1] + q[1]) / 2;
}

float OriThrough(const float* p, const float* q) {
    float m, b;
    f_LinEquPtf(p, q, &m, &b);
    return atanf(m);
}

// Direction from the centre to a point: up (smaller rows) at pi/2.
float DirFromCen(const float* cen, float v, float h) {
    // The row difference is negated because rows grow downwards: a point straight above the centre
    // gives pi/2 and one to its right gives 0. Negative angles are raised by 6.2832 into [0, 2pi).
    float dir = atan2f(cen[0] - v, h - cen[1]);
    if (dir < 0) dir += 6.2832f;
    return dir;
}

}  // namespace

bool f_PaarGeom(const float* NE, const float* NW, const float* SW, const float* SE,
                prmTtrgGeom P, paarGeo* geo, uint8_t axity) {
    // geo->cor is stored NW, NE, SE, SW, a different order from the arguments.
    const float* cor[4] = {NW, NE, SE, SW};
    for (int k = 0; k < 4; ++k) {
        geo->cor[k][0] = cor[k][0];
        geo->cor[k][1] = cor[k][1];
    }
    geo->cen[0] = (NW[0] + NE[0] + SE[0] + SW[0]) / 4;
    geo->cen[1] = (NW[1] + NE[1] + SE[1] + SW[1]) / 4;

    // Sides of the closed polygon NE, NW, SW, SE: north, west, south, east.
    float L[4] = {Dist(NE, NW), Dist(NW, SW), Dist(SW, SE), Dist(SE, NE)};
    geo->peri = L[0] + L[1] + L[2] + L[3];
    float a = (L[0] + L[2]) / 2;  // mean of north and south
    float b = (L[1] + L[3]) / 2;  // mean of west and east

    float s[4] = {L[0], L[1], L[2], L[3]};
    std::sort(s, s + 4);
    // After the ascending sort, rtSpan is shortest/longest, r01 shortest/second and r23
    // third/longest. Coinciding corners give 0/0, not a number, which the test below rejects.
    float rtSpan = s[0] / s[3], r01 = s[0] / s[1], r23 = s[2] / s[3];

    if (r01 > P.rtPllo && r23 > P.rtPllo) geo->pllo = r01 * r23;
    if (rtSpan < 0 || rtSpan > 1.001f)
        printf("f_PaarGeom: rtSpan %1.3f [%1.3f / %1.3f]\n", rtSpan, s[0], s[3]);
    if (!(rtSpan >= 0 && rtSpan < 1.0001f)) return false;

    // Maps rtSpan from (rtRhom, 1] onto (0, 1]: with the default 0.75, rtSpan 0.875 gives 0.5.
    if (rtSpan > P.rtRhom) geo->rhom = (rtSpan - P.rtRhom) / (1 - P.rtRhom);
    // Triangle case, e.g. r01 0.1 with the default 0.25 gives tria 0.6. Otherwise irrg grows as
    // rtSpan falls below rtTria, reduced by pllo: rtSpan 0.2 with pllo 0 gives 0.2.
    if (r01 < P.rtTria)
        geo->tria = 1 - r01 / P.rtTria;
    else
        geo->irrg = std::max(0.0f, 1 - rtSpan / P.rtTria - geo->pllo);

    if (a > b) {
        // Example: a 30 and b 10 give elo = wide = tanh(2), about 0.96, and the elongation axis
        // joins the west and east side midpoints. Equal means take the else branch, with high 0.
        geo->elo = geo->wide = tanhf(a / b - 1);
        geo->len = a;
        Mid(NW, SW, geo->Ax1);
        Mid(NE, SE, geo->Ax2);
    } else {
        geo->elo = geo->high = tanhf(b / a - 1);
        geo->len = b;
        Mid(NW, NE, geo->Ax1);
        Mid(SW, SE, geo->Ax2);
    }
    geo->oriElo = OriThrough(geo->Ax1, geo->Ax2);

    // For vertical figures the mid axis joins the north and south midpoints, and for horizontal
    // ones the west and east midpoints. With four sides it copies the elongation axis; any other
    // axity leaves it at (0,0).
    switch (axity) {
        case PAARAXITY_VRT:
            Mid(NE, NW, geo->Zp1);
            Mid(SW, SE, geo->Zp2);
            break;
        case PAARAXITY_HOR:
            Mid(NW, SW, geo->Zp1);
            Mid(NE, SE, geo->Zp2);
            break;
        case PAARAXITY_BTH:
            for (int k = 0; k < 2; ++k) {
                geo->Zp1[k] = geo->Ax1[k];
                geo->Zp2[k] = geo->Ax2[k];
            }
            break;
        default:
            break;
    }
    geo->oriZel = OriThrough(geo->Zp1, geo->Zp2);
    geo->axity = axity;
    return true;
}

void f_PaarAlign(float mN, float bN, float mS, float bS, float mW, float bW, float mE, float bE,
                 prmTtrgGeom P, paarGeo* geo, ttrgDirCvg* dcv, const char* label) {
    const float pi = ANGCIRQ[0], pi2 = ANGCIRQ[1], piH = ANGCIRQ[2], pi3H = ANGCIRQ[3];
    float* d = dcv->v;
    float dH = f_AngDiffOri(atanf(mN), atanf(mS));
    float dV = f_AngDiffOri(atanf(mW), atanf(mE));

    // The width is taken across the long sides, as the sum of the centre's spacings to their two
    // lines: north and south when the figure is wide, west and east otherwise.
    if (geo->wide > 0) {
        float s1 = f_SpcngToLeq(mN, bN, geo->cen[0], geo->cen[1]);
        float s2 = f_SpcngToLeq(mS, bS, geo->cen[0], geo->cen[1]);
        geo->wth = s1 + s2;
        if (geo->wth < 0 || geo->wth > 2000)
            printf("PaarWth = %1.3f. wide. %s. s1,s2 %f, %f\n", geo->wth, label, s1, s2);
    } else {
        float s1 = f_SpcngToLeq(mW, bW, geo->cen[0], geo->cen[1]);
        float s2 = f_SpcngToLeq(mE, bE, geo->cen[0], geo->cen[1]);
        geo->wth = s1 + s2;
        if (geo->wth < 0 || geo->wth > 2000)
            printf("PaarWth = %1.3f. high. %s. s1,s2 %f, %f\n", geo->wth, label, s1, s2);
    }

    // Lines tilted apart by more than tolPar meet at cvgH, and its direction from the centre
    // chooses east or west: dir 0.1 with tolDir 0.2 gives Rit 0.5 and Rup 0.1. A parallel pair
    // scores plHor instead, e.g. dH 0.02 with tolPar 0.05 gives 0.6, and dcH and agHo keep -0.1.
    if (dH > P.tolPar) {
        f_ItsPt(mN, bN, mS, bS, &geo->cvgH[0], &geo->cvgH[1]);
        float dir = DirFromCen(geo->cen, geo->cvgH[0], geo->cvgH[1]);
        float d0 = f_AngDiffDir(dir, 0), dPi = f_AngDiffDir(dir, pi);
        if (dPi > d0) {  // converging to the east
            if (d0 < P.tolDir) d[TTG_Rit] = 1 - d0 / P.tolDir;
            if (dir < piH) d[TTG_Rup] = dir;
            if (dir > pi3H) d[TTG_Rdo] = pi2 - dir;
        } else {  // to the west
            if (dPi < P.tolDir) d[TTG_Lef] = 1 - dPi / P.tolDir;
            if (dir < pi) d[TTG_Lup] = pi - dir;
            if (dir > pi) d[TTG_Ldo] = dir - pi;
        }
        geo->dcH = dir;
        geo->agHo = dH;
    } else {
        geo->plHor = 1 - dH / P.tolPar;
    }

    // Same for west and east, split into up and down by the distance to pi/2 and 3pi/2; a parallel
    // pair keeps dcV and agVt at -0.1.
    if (dV > P.tolPar) {
        f_ItsPt(mW, bW, mE, bE, &geo->cvgV[0], &geo->cvgV[1]);
        float dir = DirFromCen(geo->cen, geo->cvgV[0], geo->cvgV[1]);
        float dUp = f_AngDiffDir(dir, piH), dDn = f_AngDiffDir(dir, pi3H);
        if (dDn > dUp) {  // converging upwards
            if (dUp < P.tolDir) d[TTG_Upw] = 1 - dUp / P.tolDir;
            if (dir > piH) d[TTG_Ule] = dir - piH;
            if (dir < piH) d[TTG_Uri] = piH - dir;
        } else {  // downwards
            if (dDn < P.tolDir) d[TTG_Dow] = 1 - dDn / P.tolDir;
            if (dir < pi3H) d[TTG_Dle] = pi3H - dir;
            if (dir > pi3H) d[TTG_Dri] = dir - pi3H;
        }
        geo->dcV = dir;
        geo->agVt = dV;
    } else {
        geo->plVrt = 1 - dV / P.tolPar;
    }
}
