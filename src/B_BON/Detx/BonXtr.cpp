// Boundary record of one level: allocation, tracing, perimeter, extraction.
#include "B_BON/Detx/BonXtr.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Proc/Curve/Curve.h"
#include "MathAlg/Matrix/MatrixCalc.h"

void m_BonDet(bonDet* B, int nAllPix) {
    const char* src = "m_BonDet";
    u_CheckCount(src, nAllPix, INT32_MAX);
    int nb = nAllPix / 4;
    if (bDISPmem > 1) printf("m_BonDet \t[pix %6d, bon %5d", nAllPix, nb);
    m_PixRCs(&B->Pix, nAllPix);
    B->Npx = u_AllocArr<int>(nb, src);
    B->Anf = u_AllocArr<int>(nb, src);
    B->ArePx = u_AllocArr<int>(nb, src);
    B->AreBon = u_AllocArr<float>(nb, src);
    B->Peri = u_AllocArr<float>(nb, src);
    m_RGBu(&B->Rgb, nb);
    B->GryBon = u_AllocArr<uint8_t>(nb, src);
    B->CtrBon = u_AllocArr<uint8_t>(nb, src);
    B->Cwd = u_AllocArr<int>(nb, src);
    B->GryDifTop = u_AllocArr<float>(nb, src);
    B->Dth = u_AllocArr<uint8_t>(nb, src);
    B->IxCC = u_AllocArr<int>(nb, src);
    B->IxRsg = u_AllocArr<int16_t>(nb, src);
    B->Sel = u_AllocArr<uint8_t>(nb, src);
    B->HistNpx = u_AllocArr<int>((int)B->nBinNpx + 2, src);
    B->Top = u_AllocArr<int16_t>(nb, src);
    B->Bot = u_AllocArr<int16_t>(nb, src);
    B->Lef = u_AllocArr<int16_t>(nb, src);
    B->Rit = u_AllocArr<int16_t>(nb, src);
    B->BordVal = u_AllocArr<uint8_t>(nb, src);
    B->nAllPix = nAllPix;
    B->nAllBon = nb;
    if (bDISPmem > 1) printf("]\n");
}

void d_BonDet(bonDet B) {
    free(B.BordVal);
    free(B.Rit);
    free(B.Lef);
    free(B.Bot);
    free(B.Top);
    free(B.HistNpx);
    free(B.Sel);
    free(B.IxRsg);
    free(B.IxCC);
    free(B.Dth);
    free(B.GryDifTop);
    free(B.Cwd);
    free(B.CtrBon);
    free(B.GryBon);
    d_RGBu(B.Rgb);
    free(B.Peri);
    free(B.AreBon);
    free(B.ArePx);
    free(B.Anf);
    free(B.Npx);
    d_PixRCs(B.Pix);
}

void i_BonDet(bonDet* B, const int* sz) {
    B->szM[0] = sz[0];
    B->szM[1] = sz[1];
    B->ctPx = 0;
    B->nBon = 0;
    B->maxArePx = 0;
    // The first depth starts at boundary 0; the depth drivers fill the rest.
    B->BgDth[0] = 0;
}

void i_BonSzM(bonDet* B, const int* sz) {
    B->szM[0] = sz[0];
    B->szM[1] = sz[1];
}

void i_BonLimArea(prmBonDet* P, int lim0, int lim1) {
    P->lim0 = lim0;
    P->lim1 = lim1;
}

void i_BonSelToON(bonDet* B) {
    for (int k = 0; k < B->nBon; ++k) B->Sel[k] = 1;
}

void m_BonPat(stcBonPat* P, int n) {
    const char* src = "m_BonPat";
    if (bDISPmem > 0) printf("m_BonPat %5d boundaries", n);
    P->A = u_AllocArr<int>(n, src);
    P->B = u_AllocArr<int>(n, src);
    P->C = u_AllocArr<uint8_t>(n, src);
    P->D = u_AllocArr<int>(n, src);
    P->nAll = n;
    if (bDISPmem > 0) printf("\n.\n");
}

void d_BonPat(stcBonPat P) {
    free(P.D);
    free(P.C);
    free(P.B);
    free(P.A);
}

namespace {

// Probe state of the tracer: position Q and step D.
struct Probe {
    int r, c, dr, dc;
};

// Value 1 at (r, c); positions off the map count as background, so a map
// whose frame is not cleared cannot lead a probe out of it.
bool IsOne(const uint8_t* map, const int* szM, int r, int c) {
    return r >= 0 && c >= 0 && r < szM[0] && c < szM[1] && map[(size_t)r * szM[1] + c] == 1;
}

// The ten moves from the current pixel P (found by step D): back to the
// backtrack neighbour, the other seven neighbours clockwise, the backtrack
// neighbour again, the pixel itself. Returns the first position of value 1
// with the step of that move; a pixel that is not 1 itself stays where it is.
Probe NextPixel(const uint8_t* map, const int* szM, Probe P) {
    // Turn before each move: 1 reverse, 2 clockwise, 0 none.
    static const int kTurn[10] = {1, 2, 2, 0, 2, 0, 2, 0, 2, 2};
    Probe Q = P;
    for (int m = 0; m < 10; ++m) {
        if (kTurn[m] == 1) {
            Q.dr = -Q.dr;
            Q.dc = -Q.dc;
        } else if (kTurn[m] == 2) {
            int t = Q.dr;  // (dr, dc) -> (dc, -dr): a quarter turn clockwise on the image
            Q.dr = Q.dc;
            Q.dc = -t;
        }
        Q.r += Q.dr;
        Q.c += Q.dc;
        if (IsOne(map, szM, Q.r, Q.c)) return Q;
    }
    Q.r = P.r;
    Q.c = P.c;
    return Q;
}

void Put(bonDet* B, int i, const Probe& Q) {
    B->Pix.R[i] = (int16_t)Q.r;
    B->Pix.C[i] = (int16_t)Q.c;
}

bool SamePix(const bonDet* B, int i, int j) {
    return B->Pix.R[i] == B->Pix.R[j] && B->Pix.C[i] == B->Pix.C[j];
}

// The common trace of f_BonTrcSin and f_BonTrcDir from entry k0 (already
// stored with step (1, 0)); every write is checked against the store first.
// Returns the pixel count n; entries k0 + n and k0 + n + 1 are scratch.
// With msgAlloc null a trace that reaches the end of the store returns -1
// instead of stopping; the entries it wrote from k0 on are scratch.
int TraceFrom(const uint8_t* map, const int* szM, bonDet* B, int k0, int16_t* dr, int16_t* dc,
              const char* msgAlloc) {
    Probe Q = {B->Pix.R[k0], B->Pix.C[k0], 1, 0};
    int er = 0, ec = 0;
    long lim = (long)k0 + ((long)szM[0] * szM[1]) / 2;
    long i = k0;
    while (i < lim) {
        ++i;
        Q = NextPixel(map, szM, Q);
        if (i >= B->nAllPix) {
            if (!msgAlloc) return -1;
            u_Stop(msgAlloc, (int)(i + 1), B->nAllPix);
        }
        Put(B, (int)i, Q);
        if (dr) {
            dr[i] = (int16_t)Q.dr;
            dc[i] = (int16_t)Q.dc;
        }
        if (i == k0 + 1) {
            er = Q.dr;
            ec = Q.dc;
        } else if (SamePix(B, (int)i, k0 + 1) && Q.dr == er && Q.dc == ec) {
            break;  // back at the second pixel by the same step
        }
    }
    return (int)(i - 1 - k0);
}

// Starts a boundary at entry ctPx with (row, col), after the capacity checks.
int StartBoundary(bonDet* B, int row, int col, const char* msgAlloc, const char* msgBon) {
    if (B->nBon < 0 || B->nBon >= B->nAllBon) u_Stop(msgBon, B->nBon + 1, B->nAllBon);
    int k0 = B->ctPx;
    if (k0 < 0 || k0 >= B->nAllPix) u_Stop(msgAlloc, k0 + 1, B->nAllPix);
    B->Pix.R[k0] = (int16_t)row;
    B->Pix.C[k0] = (int16_t)col;
    return k0;
}

}  // namespace

int f_BonTrcSin(const uint8_t* map, int row, int col, const int* szM, bonDet* B) {
    const char* msgAlloc = "f_BonTrcSin nPx %d > nAll %d";
    if (bDISP > 6) printf("f_BonTrcSin [%3d %3d]...", row, col);
    int k0 = StartBoundary(B, row, col, msgAlloc, "f_BonTrcSin nBon %d > nAll %d");
    int n = TraceFrom(map, szM, B, k0, nullptr, nullptr, msgAlloc);
    B->Npx[B->nBon] = n;
    B->nBon += 1;
    B->ctPx += n;
    B->Pix.nPx = B->ctPx;
    if (bDISP > 5) printf("%4d pix [ct=%3d]\n", n, B->ctPx);
    return n;
}

int f_BonTrcDir(const uint8_t* map, int row, int col, const int* szM, bonDet* B, int16_t* dr,
                int16_t* dc) {
    const char* msgAlloc = "f_BonTrcDir alloc %d>%d";
    if (bDISP > 6) printf("f_BonTrcDir [%3d %3d]...", row, col);
    int k0 = StartBoundary(B, row, col, msgAlloc, "f_BonTrcDir nBon %d > nAll %d");
    dr[k0] = 1;
    dc[k0] = 0;
    int n = TraceFrom(map, szM, B, k0, dr, dc, msgAlloc);
    B->Npx[B->nBon] = n;
    B->nBon += 1;
    B->ctPx += n;
    if (bDISP > 5) printf("%4d pix [ct=%3d]\n", n, B->ctPx);
    return n;
}

int f_BonTrc1(const uint8_t* map, const int* szM, bonDet* B, int16_t* dr, int16_t* dc) {
    u_Check(B->nAllPix > 0, "f_BonTrc1 alloc %d>%d", 1, B->nAllPix);
    Probe Q = {B->Pix.R[0], B->Pix.C[0], dr[0], dc[0]};
    long lim = (long)szM[0] * szM[1];
    long i = 0;
    while (i < lim) {
        ++i;
        Q = NextPixel(map, szM, Q);
        if (i >= B->nAllPix) u_Stop("f_BonTrc1 alloc %d>%d", (int)(i + 1), B->nAllPix);
        Put(B, (int)i, Q);
        dr[i] = (int16_t)Q.dr;
        dc[i] = (int16_t)Q.dc;
        if (i > 1 && SamePix(B, (int)i, 1) && Q.dr == dr[1] && Q.dc == dc[1]) break;
    }
    return (int)(i - 1);
}

bonDet* f_BonXtr1(const uint8_t* map, const int* szM, bonDet* B) {
    size_t np = (size_t)szM[0] * (size_t)szM[1];
    size_t p = 0;
    while (p < np && map[p] == 0) ++p;
    if (p == np) {
        B->nPxBon = 0;
        return B;
    }
    std::vector<int16_t> dr(np), dc(np);
    u_Check(B->nAllPix > 0, "f_BonTrc1 alloc %d>%d", 1, B->nAllPix);
    B->Pix.R[0] = (int16_t)(p / szM[1]);
    B->Pix.C[0] = (int16_t)(p % szM[1]);
    dr[0] = 1;
    dc[0] = 0;
    B->nPxBon = f_BonTrc1(map, szM, B, dr.data(), dc.data());
    return B;
}

float f_BonPeri(const int16_t* rows, const int16_t* cols, int n) {
    if (n < 1) return 0.0f;
    float s = 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        int d = std::abs(rows[k + 1] - rows[k]) + std::abs(cols[k + 1] - cols[k]);
        if (d == 1) s += 1.0f;
        else if (d == 2) s += 1.4142f;
        else u_Stop("f_BonPeri: dH!=1|2: dH=%d [pix %d/%d]", d, k, n);
    }
    int d = std::abs(rows[0] - rows[n - 1]) + std::abs(cols[0] - cols[n - 1]);
    if (d == 1) {
        s += 1.0f;
    } else if (d == 2) {
        s += 1.4142f;
    } else {
        // Kept: a chain cut at the trace bound is not closed; its gap is added as it is.
        printf("WWWWWWWW  f_BonPeri: dH!=1|2: dH=%2d [last pix of %3d] (not closed somehow)\n", d, n);
        s += (float)d;
    }
    return s;
}

void f_BonXtrCC(const uint8_t* map, const int* szM, cocoDet C, prmBonDet P, bonDet* B,
                uint8_t dth) {
    if (f_BonXtrCCkeep(map, szM, C, P, B, dth)) DispWarn(kBonFullWarn);
}

const char* const kBonFullWarn =
    "boundary store of the level full: the boundaries it holds are kept, the rest of the "
    "level is not traced.\n";

int f_BonXtrCCkeep(const uint8_t* map, const int* szM, cocoDet C, prmBonDet P, bonDet* B,
                   uint8_t dth) {
    int full = 0;
    int nBon0 = B->nBon;
    u_Assert(nBon0 >= 0, "i_BonDet?");
    if (bDISP > 2) printf("f_BonXtrCC lim [%d-%d], from nBon=%d\n", P.lim0, P.lim1, nBon0);
    const int cols = szM[1];
    for (int c = 0; c < C.nULC; ++c) {
        int p = C.IxULC[c];
        int row = p / cols, col = p % cols;
        if (map[p] == 0) u_Stop("f_BonXtrCC: pixel=0 @ %d/%d!", row, col);
        int a = C.AreaCC[c];
        if (!(P.lim0 < a && a < P.lim1)) continue;
        // The start list needs one slot more than the boundaries, the trace
        // its pixels and two scratch entries. A store without that room keeps
        // the boundaries it holds; the one that did not fit leaves no trace.
        if (B->nBon + 2 > B->nAllBon || B->ctPx >= B->nAllPix) {
            full = 1;
            break;
        }
        if (bDISP > 6) printf("f_BonTrcSin [%3d %3d]...", row, col);
        const int k0 = B->ctPx;
        B->Pix.R[k0] = (int16_t)row;
        B->Pix.C[k0] = (int16_t)col;
        const int n = TraceFrom(map, szM, B, k0, nullptr, nullptr, nullptr);
        if (n < 0) {
            full = 1;
            break;
        }
        if (bDISP > 5) printf("%4d pix [ct=%3d]\n", n, B->ctPx + n);
        if (a > B->maxArePx) B->maxArePx = a;
        B->ArePx[B->nBon] = a;
        B->Dth[B->nBon] = dth;
        B->IxCC[B->nBon] = c;
        B->Npx[B->nBon] = n;
        B->nBon += 1;
        B->ctPx += n;
        B->Pix.nPx = B->ctPx;
        int k = B->nBon - 1;
        int s = B->ctPx - n;
        const int16_t* R = B->Pix.R + s;
        const int16_t* Cc = B->Pix.C + s;
        if (n == 1) {
            B->AreBon[k] = 0.0f;
            B->Peri[k] = 0.0f;
        } else if (n == 2) {
            B->AreBon[k] = 0.0f;
            B->Peri[k] = (R[0] == R[1] || Cc[0] == Cc[1]) ? 2.0f : 2.8284f;
        } else {
            B->AreBon[k] = f_PolyAreaCoo(R, Cc, n);
            B->Peri[k] = f_BonPeri(R, Cc, n);
        }
    }
    B->nPxBon = B->ctPx;
    B->Pix.nPx = B->ctPx;
    B->nBonNew = B->nBon - nBon0;
    u_CrvNpx2Anf(B->Npx, B->nBon, B->Anf);
    if (bDISP > 2)
        printf("\t#bon %d (#pix %d, largest arePx %d) [new %d]\n", B->nBon, B->ctPx, B->maxArePx,
               B->nBonNew);
    return full;
}
