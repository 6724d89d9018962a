/*
 * Derives the geometry, colour and contrast attributes of the contours of one level. CONT1geo runs
 * f_CntGeoBas on the ridge, river and edge curves, filling attCnt records with length, chord,
 * straightness, orientation, key points and normalised position. Curves of two or three pixels
 * also get a shape code from f_CntGeoShort. CONT1crm then averages colour and range over each
 * contour's pixels, reaching the curve through ixCrv, and summarises grey and contrast; it needs
 * the nCnt and ixCrv that the geometry step wrote. f_CntCtrAly gives the contrast mean, deviation
 * and lower bound.
 */
#include "A_CONT/Proc/CntGeoShort.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"

// ---- geometry ----
void CONT1geo(const crvRRE1lv& C, zegRRE Z, prmCntXtr P) {
    if (bDISP > 2) printf("CONT1geo...");
    // These are parallel tables: index t links a curve type to its record, tag and name.
    const crvPix* crv[3] = {&C.CrvRdg, &C.CrvRiv, &C.CrvEdg};
    attCnt* att[3] = {Z.Rdg, Z.Riv, Z.Edg};
    static const char* const tag[3] = {"Rdg", "Riv", "Edg"};
    static const char* const name[3] = {"ridge", "river", "edge"};
    std::string full;
    // Every type is processed even when an earlier one fills up, and the names of the full ones
    // are joined for a single warning.
    for (int t = 0; t < 3; t++)
        if (f_CntGeoBas(*crv[t], C.szLev, att[t], P, tag[t]))
            full += std::string(full.empty() ? "" : ", ") + name[t];
    if (!full.empty()) {
        const std::string msg = "CONT1geo: contour store of the level full (" + full +
                                "); the contours it holds are kept.\n";
        DispWarn(msg.c_str());
    }
}

bool f_CntGeoBas(const crvPix& C, const int szLev[2], attCnt* A, prmCntXtr P, const char* name) {
    const int rows = szLev[0], cols = szLev[1];
    // Lengths are normalised by the shorter side: for 480 x 640, s = 480, and a length of 120
    // gives tanh(0.25), about 0.245.
    const float s = (float)(rows < cols ? rows : cols);
    if (bDISP > 2) printf("f_CntGeoBas %s\t[%5d] ", name, C.nCrv);
    int nr = 0, nPx1 = 0;
    float mxLen = 0, mxStr = 0;
    bool full = false;
    for (int k = 0; k < C.nCrv; k++) {
        const int n = C.Npx[k];
        // Curves below minNpx make no record, so record index and curve index differ, and ixCrv
        // keeps the link.
        if (n < P.minNpx || n < 1) continue;
        // Once the store is full, the remaining curves are dropped and the caller is told through
        // the return value.
        if (nr >= A->nAll) {
            full = true;
            break;
        }
        const int* px = C.Ix + C.Anf[k];
        // Pixels are linear indices row x cols + column; with cols 640, index 1283 is row 2,
        // column 3.
        const int r0 = px[0] / cols, c0 = px[0] % cols;
        int rl = r0, cl = c0, rm = r0, cm = c0;
        uint8_t cod = 0;
        float len, chd, str, ori;
        // A single pixel gets length 0.5 and orientation NaN, and keeps code 0 because
        // f_CntGeoShort is not called for it.
        if (n == 1) {
            len = 0.5f, chd = 0, str = 0, ori = NAN;
            nPx1++;
        } else {
            if (n <= 3) {
                int16_t R[3] = {}, Cc[3] = {};
                for (int j = 0; j < n; j++) R[j] = (int16_t)(px[j] / cols), Cc[j] = (int16_t)(px[j] % cols);
                crvAbsh V;
                V.R = R, V.C = Cc, V.af = C.Anf[k], V.nPx = n, V.szM[0] = rows, V.szM[1] = cols;
                bufCntShort B;
                f_CntGeoShort(V, px, &B);
                cod = B.cod;
            }
            len = 0;
            int rp = r0, cp = c0;
            // A step with Manhattan distance 1 adds 1, distance 2 adds 1.4142, and larger steps
            // add nothing.
            for (int j = 1; j < n; j++) {
                const int r = px[j] / cols, c = px[j] % cols;
                const int d = abs(r - rp) + abs(c - cp);
                if (d == 1) len += 1.0f;
                else if (d == 2) len += 1.4142f;
                rp = r, cp = c;
            }
            rl = rp, cl = cp;
            // The middle is pixel n/2; for n = 5 that is the third.
            rm = px[n / 2] / cols, cm = px[n / 2] % cols;
            const int dr = r0 - rl, dc = c0 - cl;
            chd = sqrtf((float)(dr * dr + dc * dc));
            // Straightness is chord / length. A straight 4-pixel run has chord 3 and length 3, so
            // straightness 1.
            str = chd / len;
            // The orientation atan(dr/dc) lies in (-pi/2, pi/2). A purely vertical chord gets
            // atan(99999), just under pi/2, and a zero chord gets 0.
            if (dr != 0 && dc != 0) ori = atanf((float)dr / (float)dc);
            else if (dr != 0) ori = atanf(99999.0f);
            else ori = 0;
            if (std::isnan(ori)) u_Stop("NaN found in ori");
        }
        A->Les[nr] = tanhf(len / s);
        A->Len[nr] = len;
        A->Chd[nr] = chd;
        A->Str[nr] = str;
        A->Ori[nr] = ori;
        float* pt[3] = {A->Pts.P1, A->Pts.P2, A->Pts.P3};
        const int pr[3] = {r0, rl, rm}, pc[3] = {c0, cl, cm};
        // P1 holds the start, P2 the end and P3 the middle, each stored as row at 2nr and column
        // at 2nr+1. P4 is the chord midpoint.
        for (int q = 0; q < 3; q++) pt[q][2 * nr] = (float)pr[q], pt[q][2 * nr + 1] = (float)pc[q];
        A->Pts.P4[2 * nr] = (float)(r0 + rl) / 2;
        A->Pts.P4[2 * nr + 1] = (float)(c0 + cl) / 2;
        // Dividing by size - 1 + 0.001 keeps the last row just below 1 and avoids a zero divisor
        // on a one-row level. For 480 rows, row 479 gives 479/479.001.
        A->Pos.V[nr] = (float)rm / ((float)(rows - 1) + 0.001f);
        A->Pos.H[nr] = (float)cm / ((float)(cols - 1) + 0.001f);
        A->ixCrv[nr] = k;
        A->cod[nr] = cod;
        if (len > mxLen) mxLen = len;
        if (str > mxStr) mxStr = str;
        nr++;
    }
    A->mxLen = mxLen;
    A->mxStr = mxStr;
    A->nCnt = nr;
    A->Pos.nPos = nr;
    if (bDISP > 2)
        printf("mxLen %5.1f  mxStr %3.1f, nCnt %3d [%1.2f] [cPx1=%3d]\n", mxLen, mxStr, nr,
               C.nCrv > 0 ? (float)nr / (float)C.nCrv : 0.0f, nPx1);
    return full;
}

void f_CntGeoShort(crvAbsh V, const int* pixels, bufCntShort* B) {
    // These sentinels must be replaced by every branch, which the assertions at the end check.
    B->len = -1, B->ori = -99, B->polR = -99, B->polC = -99, B->cod = 0;
    const int n = V.nPx, cols = V.szM[1];
    if (bDISP > 4) printf("f_CntGeoShort \t[#pix %4d] ", n);
    if (n == 1) {
        B->cod = 1, B->len = 0, B->ori = NAN;
        B->polR = V.R[0], B->polC = V.C[0];
    } else if (n == 2) {
        // The index difference tells the direction: 1 is horizontal, cols is vertical, and cols+1
        // and cols-1 are the diagonals. With cols 640, d = 641 gives code 5. abs makes the pixel
        // order irrelevant.
        const int d = abs(pixels[1] - pixels[0]);
        if (d == 1) B->cod = 4, B->len = 1, B->ori = 0;
        else if (d == cols) B->cod = 2, B->len = 1, B->ori = 1.5708f;
        else if (d == cols + 1) B->cod = 5, B->len = 1.4f, B->ori = -0.7854f;
        else if (d == cols - 1) B->cod = 3, B->len = 1.4f, B->ori = 0.7854f;
        else u_Stop("[f_CntGeoShort: df=%d. unm\xF6glich.", d);  // kept: Latin-1 byte of the message
        for (int j = 0; j < 2; j++) {
            V.R[j] = (int16_t)(pixels[j] / cols);
            V.C[j] = (int16_t)(pixels[j] % cols);
        }
        B->polR = (V.R[0] + V.R[1]) / 2.0f;
        B->polC = (V.C[0] + V.C[1]) / 2.0f;
    } else if (n == 3) {
        const int r0 = pixels[0] / cols, c0 = pixels[0] % cols;
        const int rm = pixels[1] / cols, cm = pixels[1] % cols;
        const int r2 = pixels[2] / cols, c2 = pixels[2] % cols;
        // Where a pixel lies from the middle one.
        auto at = [&](int r, int c, int dr, int dc) { return r - rm == dr && c - cm == dc; };
        // These flags record where the first pixel lies, seen from the middle pixel.
        const bool firstUL = at(r0, c0, -1, -1), firstLR = at(r0, c0, 1, 1);
        const bool firstUR = at(r0, c0, -1, 1), firstLL = at(r0, c0, 1, -1);
        // The cases are: a horizontal run, a vertical run, a full diagonal, a mostly vertical bend
        // (rows two apart), and anything else as a mostly horizontal bend.
        if (r0 == rm && rm == r2) {
            B->cod = 6, B->ori = ANGORIQ[4], B->len = 2;
        } else if (c0 == cm && cm == c2) {
            B->cod = 7, B->ori = ANGORIQ[0], B->len = 2;
        } else if (abs(r0 - r2) == 2 && abs(c0 - c2) == 2) {
            // On a diagonal, code 8 is used when the first or last pixel lies up-left of the
            // middle; otherwise code 9.
            if (firstUL || at(r2, c2, -1, -1)) B->cod = 8, B->ori = ANGORIQ[2];
            else B->cod = 9, B->ori = ANGORIQ[6];
            B->len = 2.82f;
        } else if (abs(r0 - r2) == 2) {
            if (firstUL || firstLR) B->cod = 10, B->ori = ANGORIQ[1];
            else B->cod = 11, B->ori = ANGORIQ[7];
            B->len = 2.41f;
        } else {
            if (firstUR || firstLL) B->cod = 12, B->ori = ANGORIQ[3];
            else B->cod = 13, B->ori = ANGORIQ[5];
            B->len = 2.41f;
        }
        B->polR = (float)rm, B->polC = (float)cm;
    } else {
        u_Stop("f_CntGeoShort: nPx=%d not implemented.", n);
    }
    u_Assert(B->len > -0.00001f && B->len < 3.0001f, "len>-0.00001f && len<3.0001f");
    u_Assert(B->ori > -99 || std::isnan(B->ori), "ori>-99 || isnan(ori)");
    u_Assert(B->len > -1 || std::isnan(B->ori), "len>-1 || isnan(ori)");
    u_Assert(B->polR > -99, "polR>-99");
    if (bDISP > 4) printf("\n");
}

// ---- colour and contrast ----
void CONT1crm(const uint8_t* rgb, const uint8_t* range, const crvRRE1lv& C, zegRRE Z) {
    // Colour must come before the statistics, which read Gry and Ctr.
    f_CntCrm(rgb, range, C.CrvRdg, Z.Rdg);
    f_CntCrm(rgb, range, C.CrvRiv, Z.Riv);
    f_CntCrm(rgb, range, C.CrvEdg, Z.Edg);
    f_CntStsGryCtr(Z.Rdg);
    f_CntStsGryCtr(Z.Riv);
    f_CntStsGryCtr(Z.Edg);
}

void f_CntCrm(const uint8_t* rgb, const uint8_t* range, const crvPix& C, attCnt* A) {
    for (int i = 0; i < A->nCnt; i++) {
        // ixCrv must come from f_CntGeoBas run on this same curve set C.
        const int k = A->ixCrv[i];
        const int n = C.Npx[k];
        const int* px = C.Ix + C.Anf[k];
        long R = 0, G = 0, Bl = 0, S = 0;
        for (int j = 0; j < n; j++) {
            // rgb is interleaved at three bytes per pixel, and 3L keeps the offset in long.
            const uint8_t* p = rgb + 3L * px[j];
            R += p[0], G += p[1], Bl += p[2];
            S += range[px[j]];
        }
        // Sums are scaled to 0..1: two pixels with R 255 each give 510 / 510 = 1.
        const double d = 255.0 * n;
        A->RGB.R[i] = (float)(R / d);
        A->RGB.G[i] = (float)(G / d);
        A->RGB.B[i] = (float)(Bl / d);
        // Grey uses the luma weights 0.299, 0.587 and 0.114.
        A->Gry[i] = (float)((0.299 * R + 0.587 * G + 0.114 * Bl) / d);
        A->Ctr[i] = (float)(S / d);
    }
    if (bDISP > 4) printf("f_CntCrm [%5d cnts]\n", A->nCnt);
}

void f_CntStsGryCtr(attCnt* A) {
    const int n = A->nCnt;
    double L = 0, sG = 0, sC = 0, wG = 0, wC = 0;
    for (int i = 0; i < n; i++) {
        L += A->Len[i];
        sG += A->Gry[i];
        sC += A->Ctr[i];
        wG += (double)A->Gry[i] * A->Len[i];
        wC += (double)A->Ctr[i] * A->Len[i];
    }
    // Kept: an empty record gets 0 / 0, NaN summaries that callers rely on.
    A->menLen = (float)(L / n);
    A->menGry = (float)(sG / n);
    A->menCtr = (float)(sC / n);
    // The length-weighted means divide by the total length L rather than by n.
    A->mnwGry = (float)(wG / L);
    A->mnwCtr = (float)(wC / L);
    double dG = 0, dC = 0;
    for (int i = 0; i < n; i++) {
        // Deviations are taken about the length-weighted mean but averaged unweighted over n.
        dG += fabs(A->Gry[i] - A->mnwGry);
        dC += fabs(A->Ctr[i] - A->mnwCtr);
    }
    A->devGry = (float)(dG / n);
    // f_CntCtrAly later overwrites VbyCtr.dev with a standard deviation.
    A->VbyCtr.dev = (float)(dC / n);
    if (bDISP > 5)
        printf("f_CntStsGryCtr mnwGry %1.2f+=%1.2f (men %1.2f) mnwCtr %1.2f+=%1.2f (menLen %1.2f)\n",
               A->mnwGry, A->devGry, A->menGry, A->mnwCtr, A->VbyCtr.dev, A->menLen);
}

void f_CntCtrAly(attCnt* A) {
    const int n = A->nCnt;
    // With one contour or none, only low is set; men and dev keep their values.
    if (n <= 1) {
        A->VbyCtr.low = 0;
        return;
    }
    double m = 0;
    for (int i = 0; i < n; i++) m += A->Ctr[i];
    m /= n;
    double v = 0;
    for (int i = 0; i < n; i++) v += (A->Ctr[i] - m) * (A->Ctr[i] - m);
    // This is the population deviation, and low = mean - sd/2. For 0.2 and 0.4: m 0.3, sd 0.1, low
    // 0.25.
    const double sd = sqrt(v / n);
    A->VbyCtr.men = (float)m;
    A->VbyCtr.dev = (float)sd;
    A->VbyCtr.low = (float)(m - sd / 2);
    if (bDISP > 4)
        printf("f_CntCtrAly men %1.2f += %1.2f, low %1.2f \n", A->VbyCtr.men, A->VbyCtr.dev, A->VbyCtr.low);
}

void f_CntCtr5(const crvPix&, const uint8_t*, attCnt*) {
    // Any call stops the program.
    u_Stop("f_CntCtr5 (CntGeo). revise with IxOrg.exitted.");
}
