// Case table of boundaries of one to four pixels.
#include "D_SHAPE/RadSig/Proc/RsgSmall.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Walk/Walk.h"
#include "E_DESC/Angle/AngleQuant.h"

namespace {

// One configuration: code, mean radius, elongation, orientation.
struct smallCase {
    int cod = 0;
    float rad = 0;
    float elo = 0;
    float ori = 0;
};

// A NaN orientation marks round configurations without an axis.
const float kNaN = nanf("");
// Orientations of the quantised axes.
const float O90 = ANGORIQ[0], O68 = ANGORIQ[1], O45 = ANGORIQ[2], O22 = ANGORIQ[3], O0 = ANGORIQ[4],
            Om22 = ANGORIQ[5], Om45 = ANGORIQ[6], Om68 = ANGORIQ[7];

smallCase cs(int cod, float rad, float elo, float ori) {
    smallCase c;
    c.cod = cod, c.rad = rad, c.elo = elo, c.ori = ori;
    return c;
}

// Two pixels: by the distance of their linear indices.
smallCase two(crvAbsh A) {
    // Linear indices differ by 1 for horizontal neighbours, by cols for vertical ones and by cols
    // ± 1 for diagonals. With 640 columns, (3,5) and (4,6) give 1925 and 2566, so d = 641 and code
    // 5.
    const long cols = A.szM[1];
    long d = labs(((long)A.R[0] * cols + A.C[0]) - ((long)A.R[1] * cols + A.C[1]));
    if (d == 1) return cs(4, 0.5f, 0.2f, O0);
    if (d == cols) return cs(2, 0.5f, 0.2f, O90);
    if (d == cols + 1) return cs(5, 0.7f, 0.2f, Om45);
    if (d == cols - 1) return cs(3, 0.7f, 0.2f, O45);
    // Any other distance means the two pixels are not 8-neighbours, and the run stops.
    u_Stop("[f_RsgSmall: df=%ld. unm\366glich.\n", d);
}

// Three pixels; the pole is one of the pixels.
smallCase three(crvAbsh A, float* pR, float* pC) {
    const int16_t *R = A.R, *C = A.C;
    *pR = R[1], *pC = C[1];
    if (R[0] == R[1] && C[1] == C[2]) return cs(7, 0.654f, 0.19f, O45);
    if (R[0] == R[1]) {
        *pR = R[0], *pC = C[0];
        return cs(6, 0.654f, 0.19f, Om45);
    }
    if (C[0] == C[1]) return cs(8, 0.654f, 0.19f, Om45);
    return cs(9, 0.654f, 0.19f, O45);
}

[[noreturn]] void stopDrawn(crvAbsh A, const char* label, const char* why) {
    DispCrvOnBW(A, label);
    u_Stop("f_RsgSmall: %s\n", why);
}

// Four pixels of a region of arePix pixels.
smallCase four(crvAbsh A, int arePix, float* pR, float* pC) {
    const int16_t *R = A.R, *C = A.C;
    *pR = (R[0] + R[1] + R[2] + R[3]) / 4.0f;
    *pC = (C[0] + C[1] + C[2] + C[3]) / 4.0f;
    // These flags compare the first three pixels' rows and columns. The test chains below are
    // ordered, and the first match decides.
    const bool a = R[0] == R[1], b = C[0] == C[1], k = C[1] < C[0], d = R[1] == R[2],
               e = C[1] == C[2], f = C[2] < C[1], g = C[1] < C[2];
    uint8_t code[4] = {WLKNOTTP, WLKNOTTP, WLKNOTTP, WLKNOTTP};
    // Only the chain code of the step from pixel 1 to pixel 2 (code[1]) is used.
    f_WlkCode(R, C, 4, code, 0);
    const int s = code[1];
    if (arePix == 3) {
        const float r = 0.66f, el = 0.9f;
        smallCase c;
        if (a && d) c = cs(15, r, el, O0);
        else if (a) {
            u_Assert(g, "rit2");
            c = cs(16, r, el, Om22);
        } else if (b && e) c = cs(11, r, el, O90);
        else if (b && g) c = cs(22, r, el, Om68);
        else if (b) {
            u_Assert(f, "lef2");
            c = cs(19, r, el, O68);
        } else if (k && f && d) c = cs(20, r, el, O22);
        else if (k && e) c = cs(12, r, el, O68);
        else if (k && f) c = cs(13, r, el, O45);
        else if (k) c = cs(23, r, el, O90);
        else if (e) c = cs(18, r, el, Om68);
        else if (f && R[2] < R[1]) c = cs(24, r, el, O0);
        else if (f) c = cs(25, r, el, O90);
        else if (d) c = cs(21, r, el, O22);
        else if (g && R[2] < R[1]) c = cs(26, r, el, O0);
        else if (g) c = cs(17, r, el, Om45);
        // A configuration no branch matched keeps the default cod 0 and stops here.
        u_Assert(c.cod > 0, "cod>0");
        return c;
    }
    if (arePix == 4) {
        const float r = 0.75f, el = 0.6f;
        // With equal rows of pixels 0 and 1 and equal columns of pixels 1 and 2, the boundary is
        // taken as round: orientation NaN and elongation 0.
        if (a && e) return cs(27, 0.7f, 0.0f, kNaN);
        if (a && d) return cs(33, r, el, O0);
        if (a && s == 3) return cs(30, r, el, Om22);
        if (a) return cs(29, r, el, O22);
        if (b && e) return cs(34, r, el, O90);
        if (b && s == 5) return cs(31, r, el, O68);
        if (b) stopDrawn(A, "pix 4. T upsdow", "four pixels of a 4-pixel region in no known configuration");
        if (e) return cs(28, r, el, Om68);
        if (s == 5) return cs(32, r, el, O90);
        return cs(35, r, el, O0);
    }
    if (arePix == 5) {
        *pR = R[0] + 1.0f, *pC = C[0];
        return cs(36, 1.0f, 0.0f, kNaN);
    }
    printf("f_RsgSmall: arePix=%d in nPixBon=4\n", arePix);
    stopDrawn(A, "", "no description for this area");
}

}  // namespace

void f_RsgSmallGeo(crvAbsh A, int arePix, prmRsgDesc D, attRsg* R, int row) {
    const int n = A.nPx;
    if (bDISP > 3) printf("f_RsgSmallGeo [#pix %4d] ", n);
    u_Check(row >= 0 && row < R->nAll, "f_RsgSmallGeo: row %d outside 0..%d\n", row, R->nAll - 1);
    float pR = 0, pC = 0;
    smallCase c;
    switch (n) {
        case 1:
            c = cs(1, 0.0f, 0.0f, kNaN);
            pR = A.R[0], pC = A.C[0];
            break;
        case 2:
            c = two(A);
            pR = (A.R[0] + A.R[1]) / 2.0f;
            pC = (A.C[0] + A.C[1]) / 2.0f;
            break;
        case 3:
            c = three(A, &pR, &pC);
            break;
        case 4:
            c = four(A, arePix, &pR, &pC);
            break;
        default:
            u_Stop("f_RsgSmall: nPx=%d not implemented.\n", n);
    }
    // Every table elongation must lie in 0..1, so that tanh below stays within a known range.
    u_Assert(c.elo > -0.00001f && c.elo < 1.0001f, "elo>-0.00001f && elo<1.0001f");
    u_Assert(pR > -99.0f, "polR>-99");
    R->rad[row] = c.rad;
    // rds is normalised by radNrm from i_RsgDesc, as for larger boundaries.
    R->rds[row] = c.rad / D.radNrm;
    R->elo[row] = c.elo;
    R->eloAdj[row] = tanhf(c.elo);
    R->ori[row] = c.ori;
    R->cod[row] = (uint8_t)c.cod;
    R->cir[row] = R->dent[row] = R->aRad[row] = 0.0f;
    R->gap1[row] = R->gap2[row] = R->gap3[row] = R->gap4[row] = R->gap5[row] = 0.0f;
    R->pkVl[row] = 0.0f;
    // The pole is rounded for the int16 columns; Pos keeps it unrounded as a fraction of the level
    // size.
    R->polR[row] = (int16_t)roundf(pR);
    R->polC[row] = (int16_t)roundf(pC);
    R->Pos.V[row] = pR / (float)A.szM[0];
    R->Pos.H[row] = pC / (float)A.szM[1];
    if (bDISP > 3) printf("\n");
}

void f_RsgSmallWlk(crvAbsh, prmRsgDesc, attRsg*, int, int) {}
