#include "A_CONT/Detx/CntDetx.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Ring offsets clockwise from the upper left: NW, N, NE, E, SE, S, SW, W.
static const int RingDr[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
static const int RingDc[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

static void ringOffsets(int cols, int off[8]) {
    for (int k = 0; k < 8; k++) off[k] = RingDr[k] * cols + RingDc[k];
}

static float share(int a, long b) { return b > 0 ? (float)a / (float)b : 0.0f; }

// Stops unless the level fits the workbench the maps and lists were sized for.
static long levelPixels(const wkbCntDtx& W, const int szLev[2], const char* src) {
    if (szLev[0] < 0 || szLev[1] < 0) u_Stop("%s: negative level size %d x %d\n", src, szLev[0], szLev[1]);
    long n = (long)szLev[0] * szLev[1];
    if (n > W.nAllPix) DispAllocEx(src, (int)(n > 2147483647L ? 2147483647L : n), W.nAllPix);
    return n;
}

// ---- allocate, set up and free ----
void m_CntDtxWkb(wkbCntDtx* W, int nPix) {
    W->Map = u_AllocArr<uint8_t>(nPix, "m_CntDtxWkb");
    // The candidate lists are written at nCand as they grow and read below it.
    W->IxPix = u_AllocArrUninit<int>(nPix, "m_CntDtxWkb");
    W->NDir = u_AllocArrUninit<uint8_t>(nPix, "m_CntDtxWkb");
    W->Val = u_AllocArrUninit<uint8_t>(nPix, "m_CntDtxWkb");
    W->nCand = 0;
    W->ntPix = 0;
    W->bSinPix = 0;
    W->nAllPix = nPix;
}

void d_CntDtxWkb(wkbCntDtx W) {
    free(W.Val);
    free(W.NDir);
    free(W.IxPix);
    free(W.Map);
    if (bDISPmem) printf(".");
}

void m_RREDtxWkb(wkbRREDtx* W, int nPix) {
    if (bDISPmem > 0) printf("m_RREDtxWkb \t[%5d] ", nPix);
    m_CntDtxWkb(&W->Rdg, nPix);
    m_CntDtxWkb(&W->Riv, nPix);
    m_CntDtxWkb(&W->Edg, nPix);
    W->Mjoi = u_AllocArr<uint8_t>(nPix, "m_RREDtxWkb");
    W->maxCtrRR = 0;
    W->maxCtrEdg = 0;
    W->bJoi = 0;
    if (bDISPmem > 0) printf(".");
}

void d_RREDtxWkb(wkbRREDtx W) {
    if (bDISPmem) printf("d_RREDtxWkb ");
    free(W.Mjoi);
    d_CntDtxWkb(W.Edg);
    d_CntDtxWkb(W.Riv);
    d_CntDtxWkb(W.Rdg);
    if (bDISPmem) printf("done.");
}

void i_CntDetxSinPixOn(wkbRREDtx* W) {
    W->Rdg.bSinPix = 1;
    W->Riv.bSinPix = 1;
    W->Edg.bSinPix = 1;
}

void i_CntDetCtr(prmCntDet* P, float minCtr) { P->minCtr = minCtr; }

void m_CntMrkIx(cntMrkIx* M, int n) {
    M->IxXc4 = u_AllocArr<int>(n, "m_CntMrkIx");
    M->IxFrk = u_AllocArr<int>(n, "m_CntMrkIx");
    M->IxEnd = u_AllocArr<int>(n, "m_CntMrkIx");
    M->nXc4 = M->nFrk = M->nEnd = 0;
    M->nAll = n;
}

void d_CntMrkIx(cntMrkIx M) {
    free(M.IxEnd);
    free(M.IxFrk);
    free(M.IxXc4);
}

void m_CntMapsU(cntMapsU* M, int n) {
    M->Rdg = u_AllocArr<uint8_t>(n, "m_CntMapsU");
    M->Riv = u_AllocArr<uint8_t>(n, "m_CntMapsU");
    M->Edg = u_AllocArr<uint8_t>(n, "m_CntMapsU");
    M->nPix = n;
}

void d_CntMapsU(cntMapsU M) {
    free(M.Edg);
    free(M.Riv);
    free(M.Rdg);
}

void m_CntMapsF(cntMapsF* M, int n) {
    M->Rdg = u_AllocArr<float>(n, "m_CntMapsF");
    M->Riv = u_AllocArr<float>(n, "m_CntMapsF");
    M->Edg = u_AllocArr<float>(n, "m_CntMapsF");
    M->nPix = n;
}

void d_CntMapsF(cntMapsF M) {
    free(M.Edg);
    free(M.Riv);
    free(M.Rdg);
}

// ---- detection ----
// Direction counts of a centre value against its eight neighbours, given as
// the 3x3 window a (upper row), b (middle), c (lower), columns 0..2.
struct dirCount {
    int up;    // directions in which the centre is strictly above both neighbours
    int down;  // strictly below both
};

// Without branches: each pair adds one when the centre is strictly above (or
// below) both of its pixels.
static inline dirCount countDirs(int a0, int a1, int a2, int b0, int g, int b2, int c0, int c1,
                                 int c2) {
    // Pairs N-S, NW-SE, W-E, NE-SW.
    dirCount d;
    d.up = ((g > a1) & (g > c1)) + ((g > a0) & (g > c2)) + ((g > b0) & (g > b2)) +
           ((g > a2) & (g > c0));
    d.down = ((g < a1) & (g < c1)) + ((g < a0) & (g < c2)) + ((g < b0) & (g < b2)) +
             ((g < a2) & (g < c0));
    return d;
}

static void appendCand(wkbCntDtx* W, int ix, int nDir, uint8_t val) {
    // A pixel enters a list at most once, so the lists (nAllPix entries) never fill.
    W->IxPix[W->nCand] = ix;
    W->NDir[W->nCand] = (uint8_t)nDir;
    W->Val[W->nCand] = val;
    W->nCand++;
}

// Records one inner pixel's ridge and river counts.
static void putRidgeRiver(wkbRREDtx* W, const uint8_t* range, int ix, dirCount d) {
    W->Rdg.Map[ix] = (uint8_t)d.up;
    W->Riv.Map[ix] = (uint8_t)d.down;
    if (d.up) appendCand(&W->Rdg, ix, d.up, range[ix]);
    if (d.down) appendCand(&W->Riv, ix, d.down, range[ix]);
    if ((d.up >= 2 || d.down >= 2) && range[ix] > W->maxCtrRR) W->maxCtrRR = range[ix];
}

static void reportRidgeRiver(const wkbRREDtx& W, const int szLev[2]) {
    if (bDISP <= 2) return;
    long n = (long)szLev[0] * szLev[1];
    printf("#rdg %5d #riv %5d  maxCtr %d", W.Rdg.nCand, W.Riv.nCand, W.maxCtrRR);
    printf("  prpOfImg %1.3f %1.3f\n", share(W.Rdg.nCand, n), share(W.Riv.nCand, n));
}

void f_CntMrr3(const uint8_t* grey, const uint8_t* range, wkbRREDtx* W, const int szLev[2]) {
    if (bDISP > 2) printf("f_CntMrr3...");
    levelPixels(W->Rdg, szLev, "f_CntMrr3");
    levelPixels(W->Riv, szLev, "f_CntMrr3");
    const int rows = szLev[0], cols = szLev[1];
    W->Rdg.nCand = W->Riv.nCand = 0;
    W->maxCtrRR = 0;
    // The window preloads two columns: a level narrower than three columns
    // has no inner pixel and nothing may be read.
    for (int r = 1; r < rows - 1 && cols >= 3; r++) {
        const uint8_t* up = grey + (long)(r - 1) * cols;
        const uint8_t* md = up + cols;
        const uint8_t* dn = md + cols;
        // Window held in locals, shifted by one column per step.
        int a0 = up[0], a1 = up[1], b0 = md[0], b1 = md[1], c0 = dn[0], c1 = dn[1];
        for (int c = 1; c < cols - 1; c++) {
            int a2 = up[c + 1], b2 = md[c + 1], c2 = dn[c + 1];
            dirCount d = countDirs(a0, a1, a2, b0, b1, b2, c0, c1, c2);
            putRidgeRiver(W, range, r * cols + c, d);
            a0 = a1, a1 = a2, b0 = b1, b1 = b2, c0 = c1, c1 = c2;
        }
    }
    reportRidgeRiver(*W, szLev);
}

void f_CntMrrV1(const uint8_t* grey, const uint8_t* range, wkbRREDtx* W, const int szLev[2]) {
    if (bDISP > 2) printf("f_CntMrr...");
    levelPixels(W->Rdg, szLev, "f_CntMrrV1");
    levelPixels(W->Riv, szLev, "f_CntMrrV1");
    const int rows = szLev[0], cols = szLev[1];
    W->Rdg.nCand = W->Riv.nCand = 0;
    W->maxCtrRR = 0;
    for (int r = 1; r < rows - 1; r++)
        for (int c = 1; c < cols - 1; c++) {
            int ix = r * cols + c;
            const uint8_t* g = grey + ix;
            dirCount d = countDirs(g[-cols - 1], g[-cols], g[-cols + 1], g[-1], g[0], g[1],
                                   g[cols - 1], g[cols], g[cols + 1]);
            putRidgeRiver(W, range, ix, d);
        }
    reportRidgeRiver(*W, szLev);
}

static void putEdge(wkbRREDtx* W, const uint8_t* range, int ix, int nDir) {
    W->Edg.Map[ix] = (uint8_t)nDir;
    if (!nDir) return;
    appendCand(&W->Edg, ix, nDir, range[ix]);
    if (range[ix] > W->maxCtrEdg) W->maxCtrEdg = range[ix];
}

static void reportEdge(const wkbRREDtx& W, const int szLev[2]) {
    if (bDISP <= 2) return;
    long n = (long)szLev[0] * szLev[1];
    printf("#edg %5d    \t  maxCtr %d", W.Edg.nCand, W.maxCtrEdg);
    printf("  prpOfImg %1.3f\n", share(W.Edg.nCand, n));
}

void f_CntMeg3(const uint8_t* range, wkbRREDtx* W, const int szLev[2]) {
    if (bDISP > 2) printf("f_CntMeg3...");
    levelPixels(W->Edg, szLev, "f_CntMeg3");
    const int rows = szLev[0], cols = szLev[1];
    W->Edg.nCand = 0;
    W->maxCtrEdg = 0;
    for (int r = 1; r < rows - 1 && cols >= 3; r++) {  // as in f_CntMrr3
        const uint8_t* up = range + (long)(r - 1) * cols;
        const uint8_t* md = up + cols;
        const uint8_t* dn = md + cols;
        int a0 = up[0], a1 = up[1], b0 = md[0], b1 = md[1], c0 = dn[0], c1 = dn[1];
        for (int c = 1; c < cols - 1; c++) {
            int a2 = up[c + 1], b2 = md[c + 1], c2 = dn[c + 1];
            putEdge(W, range, r * cols + c, countDirs(a0, a1, a2, b0, b1, b2, c0, c1, c2).up);
            a0 = a1, a1 = a2, b0 = b1, b1 = b2, c0 = c1, c1 = c2;
        }
    }
    reportEdge(*W, szLev);
}

void f_CntMegV1(const uint8_t* range, wkbRREDtx* W, const int szLev[2]) {
    if (bDISP > 2) printf("f_CntMegV1...");
    levelPixels(W->Edg, szLev, "f_CntMegV1");
    const int rows = szLev[0], cols = szLev[1];
    W->Edg.nCand = 0;
    W->maxCtrEdg = 0;
    for (int r = 1; r < rows - 1; r++)
        for (int c = 1; c < cols - 1; c++) {
            int ix = r * cols + c;
            const uint8_t* g = range + ix;
            dirCount d = countDirs(g[-cols - 1], g[-cols], g[-cols + 1], g[-1], g[0], g[1],
                                   g[cols - 1], g[cols], g[cols + 1]);
            putEdge(W, range, ix, d.up);
        }
    reportEdge(*W, szLev);
}

int f_CntMthr(wkbCntDtx* W, float threshold) {
    // Held in 8 bits; capped at 0..255 rather than wrapped, so a large share
    // removes everything instead of keeping weak candidates.
    long t = lroundf(threshold);
    uint8_t thr = (uint8_t)(t < 0 ? 0 : (t > 255 ? 255 : t));
    int nKept = 0;
    for (int i = 0; i < W->nCand; i++) {
        if (W->NDir[i] < 3 || W->Val[i] < thr) {
            W->Map[W->IxPix[i]] = 0;
            W->Val[i] = 0;
        } else {
            nKept++;
        }
    }
    return nKept;
}

int f_CntMgrw2(wkbCntDtx* W, int cols) {
    int off[8];
    ringOffsets(cols, off);
    int nIns = 0;
    for (int i = 0; i < W->nCand; i++) {
        if (W->NDir[i] != 2) continue;
        const int ix = W->IxPix[i];
        int nNz = 0, pos[2] = {0, 0};
        for (int k = 0; k < 8; k++) {
            if (!W->Map[ix + off[k]]) continue;
            if (nNz < 2) pos[nNz] = k + 1;
            nNz++;
        }
        if (nNz != 2) continue;
        int d = pos[1] - pos[0];
        if (d > 4) d = 8 - d;
        if (d > 2) {  // the two kept neighbours are not adjacent on the ring, nor one apart
            W->Map[ix] = 2;
            W->Val[i] = 1;
            nIns++;
        }
    }
    if (bDISP > 2) printf("Pix2 %d reinserted\n", nIns);
    return nIns;
}

void f_CntJoinMaps(wkbRREDtx* W, const int szLev[2]) {
    u_Assert(W->Mjoi != nullptr, "f_CntJoinMaps: joint map (.Mjoi) is NULL");
    const long n = levelPixels(W->Rdg, szLev, "f_CntJoinMaps");
    for (long i = 0; i < n; i++)
        W->Mjoi[i] = (W->Rdg.Map[i] || W->Riv.Map[i] || W->Edg.Map[i]) ? 1 : 0;
    W->bJoi = 1;
}

static void appendMark(int* list, int* n, int nAll, int ix) {
    if (*n >= nAll) DispAllocEx("f_CntMapMrk", *n + 1, nAll);
    list[(*n)++] = ix;
}

void f_CntMapMrk(wkbCntDtx* W, cntMrkIx* M, int cols) {
    int off[8];
    ringOffsets(cols, off);
    M->nXc4 = M->nFrk = M->nEnd = 0;
    int nElim = 0;
    for (int i = 0; i < W->nCand; i++) {
        const int ix = W->IxPix[i];
        const int m = W->Map[ix];
        if (!W->Val[i] || !m) continue;
        if (m == 4) appendMark(M->IxXc4, &M->nXc4, M->nAll, ix);
        // Runs of nonzero neighbours around the cyclic ring: a run starts where a
        // nonzero neighbour follows a zero one (W precedes NW), so a full or an
        // empty ring has none.
        int nRun = 0, nGap = 0;
        for (int k = 0; k < 8; k++) {
            const bool on = W->Map[ix + off[k]] != 0;
            const bool prevOn = W->Map[ix + off[(k + 7) % 8]] != 0;
            if (!on) nGap++;
            if (on && !prevOn) nRun++;
        }
        if (nRun == 1) {
            appendMark(M->IxEnd, &M->nEnd, M->nAll, ix);
            W->Map[ix] = (uint8_t)(C_END + 8 - nGap);
        } else if (nRun >= 3) {
            appendMark(M->IxFrk, &M->nFrk, M->nAll, ix);
            W->Map[ix] = (uint8_t)(C_FRK + nRun);
        } else if (nRun == 0 && m <= 3) {
            W->Map[ix] = 0;
            W->Val[i] = 0;
            nElim++;
        }
    }
    if (bDISP > 2)
        printf("#end %4d  #frk %3d  #Xc4 %5d  #elim %3d [%1.3f] ", M->nEnd, M->nFrk, M->nXc4, nElim,
               share(nElim, W->nCand));
}

// ---- tracing ----
namespace {

// Writes curves into a crvPix without passing its capacity: a curve that does
// not fit is dropped whole. The curve count is kept below the capacity so the
// start list (one entry more than curves) fits as well.
struct curveWriter {
    crvPix* C;
    int np = 0;      // pixels of the curves written
    int nc = 0;      // curves written
    int cur = 0;     // pixels of the curve in progress
    bool full = false;
    bool curvesFull = false;  // the curve count ran out, not the pixels

    void begin() { cur = 0; }
    bool push(int ix) {
        if (np + cur >= C->nAll) {
            full = true;
            return false;
        }
        C->Ix[np + cur++] = ix;
        return true;
    }
    bool commit() {
        if (full || nc + 1 > C->nAll - 1) {
            curvesFull = !full;
            full = true;
            return false;
        }
        C->Npx[nc++] = cur;
        np += cur;
        return true;
    }
    // Pixels the curves traced so far wanted: those written, and once the
    // store is full those of the curve it dropped (with the pixel it did not
    // take, when the pixels ran out).
    int wanted() const { return full ? np + cur + (curvesFull ? 0 : 1) : np; }
};

struct ringView {
    const uint8_t* map;
    int rows, cols;
    // Nonzero neighbours of ix in ring order; returns their number.
    int nonzero(int ix, int nb[8], uint8_t val[8]) const {
        const int r = ix / cols, c = ix % cols;
        int n = 0;
        for (int k = 0; k < 8; k++) {
            const int rr = r + RingDr[k], cc = c + RingDc[k];
            if (rr < 0 || rr >= rows || cc < 0 || cc >= cols) continue;
            const int j = rr * cols + cc;
            if (!map[j]) continue;
            nb[n] = j;
            if (val) val[n] = map[j];
            n++;
        }
        return n;
    }
};

}  // namespace

bool f_CntTrcGw2(wkbCntDtx* W, cntMrkIx M, crvPix* C, const int szLev[2]) {
    levelPixels(*W, szLev, "f_CntTrcGw2");
    uint8_t* map = W->Map;
    const ringView ring{map, szLev[0], szLev[1]};
    const int budget = (int)lround(0.95 * (C->nAll > 0 ? C->nAll : 0));
    C->szM[0] = szLev[0];
    C->szM[1] = szLev[1];
    curveWriter out{C};
    int nb[8];
    uint8_t nv[8];
    // The first overrun of the budget outside the stems, warned of once at the
    // end: the phase it ended, and what the curves wanted against the room.
    const char* overrun = nullptr;
    char need[80] = "";
    auto noteOverrun = [&](const char* phase) {
        overrun = phase;
        if (out.curvesFull)
            snprintf(need, sizeof need, "%d curves wanted, room for %d", out.nc + 1,
                     C->nAll - 1);
        else
            snprintf(need, sizeof need, "%d pixels wanted, room for %d", out.wanted(), budget);
    };

    // 1. Branches from end points; a fork reached stays for further branches.
    int nBrn = 0, nIso = 0;
    for (int e = 0; e < M.nEnd; e++) {
        int cur = M.IxEnd[e];
        if (!map[cur]) continue;
        out.begin();
        bool ok = out.push(cur);
        while (ok) {
            map[cur] = 0;
            const int n = ring.nonzero(cur, nb, nv);
            if (!n) break;
            int nx = nb[0];
            for (int k = 0; k < n; k++)
                if (nv[k] > 4) nx = nb[k];  // the last marked one in ring order
            if (!(ok = out.push(nx))) break;
            if (map[nx] > 4) {
                if (map[nx] > 9) {  // an end point: consumed
                    map[nx] = 0;
                    nIso++;
                }
                break;
            }
            cur = nx;
        }
        if (ok && out.commit()) nBrn++;
        if (out.full || out.np > budget) {
            noteOverrun("branches");
            break;
        }
    }

    // 2. Stems from forks; a fork taken ends the stem and stays in the map.
    // Past the budget the store keeps the curves it holds and the phase ends;
    // the caller warns once for the level and the left-overs below still run.
    int nStm = 0;
    bool stemFull = false;
    for (int f = 0; f < M.nFrk && !stemFull; f++) {
        const int fork = M.IxFrk[f];
        map[fork] = 0;
        int fnb[8];
        uint8_t fval[8];
        const int nf = ring.nonzero(fork, fnb, fval);
        for (int j = 0; j < nf; j++) {
            if (!map[fnb[j]]) continue;
            out.begin();
            bool ok = out.push(fork) && out.push(fnb[j]);
            if (ok && !(fval[j] >= 5 && fval[j] <= 9)) {
                int cur = fnb[j];
                map[cur] = 0;
                while (ok) {
                    const int n = ring.nonzero(cur, nb, nv);
                    if (!n) break;
                    int pick = 0;
                    for (int k = 0; k < n; k++)
                        if (nv[k] > 4) {  // the first marked one at once
                            pick = k;
                            break;
                        }
                    if (!(ok = out.push(nb[pick]))) break;
                    if (nv[pick] >= 5 && nv[pick] <= 9) break;
                    cur = nb[pick];
                    map[cur] = 0;
                }
            }
            if (ok && out.commit()) nStm++;
            if (out.full) break;
        }
        if (out.full || out.np > budget) stemFull = true;
    }

    // 3. Left-overs: the list keeps the candidates still in the map; only
    // isolated four-direction pixels become (one-pixel) curves.
    int nLov = 0;
    for (int i = 0; i < W->nCand; i++) {
        if (!W->Val[i] || !map[W->IxPix[i]]) continue;
        W->IxPix[nLov] = W->IxPix[i];
        W->NDir[nLov] = W->NDir[i];
        W->Val[nLov] = W->Val[i];
        nLov++;
    }
    W->nCand = nLov;
    int nSin = 0, nLovCrv = 0;
    for (int i = 0; i < nLov; i++) {
        const int ix = W->IxPix[i];
        const int v = map[ix];
        map[ix] = 0;
        const int n = ring.nonzero(ix, nb, nullptr);
        if (!n && v == 4) {
            nSin++;
            if (!W->bSinPix) continue;
            out.begin();
            if (out.push(ix) && out.commit()) {
                nLovCrv++;
                continue;
            }
        } else if (n == 1) {
            continue;
        }
        if (out.full || out.np > budget) {
            if (!overrun) noteOverrun("left-over pixels");
            break;
        }
    }
    // After a stem overrun the caller's warning covers the level.
    if (overrun && !stemFull) {
        char msg[240];
        snprintf(msg, sizeof msg,
                 "f_CntTrcGw2: curve store of the level full while tracing %s (%s): the contours "
                 "go on with what fits.\n",
                 overrun, need);
        DispWarn(msg);
    }

    C->nCrv = out.nc;
    W->ntPix = out.np;
    if (bDISP > 2) {
        printf("#lovPix %4d  ", nLov);
        printf("BSL %4d %2d %3d/%3d (iso brnch %4d, singPix %3d) ", nBrn, nStm, 0, nLovCrv, nIso, nSin);
        printf("#crv %4d (ntPix %d, prpOfImg %1.3f)\n", out.nc, out.np,
               share(out.np, (long)szLev[0] * szLev[1]));
    }
    return stemFull;
}

// ---- one level ----
static void zeroFrame(uint8_t* m, int rows, int cols) {
    if (rows <= 0 || cols <= 0) return;
    memset(m, 0, (size_t)cols);
    memset(m + (long)(rows - 1) * cols, 0, (size_t)cols);
    for (int r = 1; r < rows - 1; r++) {
        m[(long)r * cols] = 0;
        m[(long)r * cols + cols - 1] = 0;
    }
}

void CONT1det(const uint8_t* grey, uint8_t* range, const int szLev[2], wkbRREDtx* W, prmCntDet P) {
    const int rows = szLev[0], cols = szLev[1];
    levelPixels(W->Rdg, szLev, "CONT1det");
    levelPixels(W->Riv, szLev, "CONT1det");
    levelPixels(W->Edg, szLev, "CONT1det");
    zeroFrame(range, rows, cols);
    zeroFrame(W->Rdg.Map, rows, cols);
    zeroFrame(W->Riv.Map, rows, cols);
    zeroFrame(W->Edg.Map, rows, cols);

    f_CntMrr3(grey, range, W, szLev);
    f_CntMeg3(range, W, szLev);

    float thrRR = 0, thrEdg = 0;
    if (P.bCtrEdgRngOnly == 1) {
        thrRR = P.minCtr * (float)W->maxCtrEdg;
        thrEdg = 2 * thrRR;
    } else if (P.bCtrEdgRngOnly == 0) {
        thrRR = P.minCtr * (float)W->maxCtrRR;
        thrEdg = 2 * P.minCtr * (float)W->maxCtrEdg;
    } else {
        DispNotImp("CONT1det. bCtrEdgRngOnly");
    }
    if (bDISP > 2)
        printf("CONT1det: threshold...[%1.4f] maxR %d,  thrXtr %1.3f   thrEdg %1.3f\n", P.minCtr,
               W->maxCtrEdg, thrRR, thrEdg);
    f_CntMthr(&W->Rdg, thrRR);
    f_CntMthr(&W->Riv, thrRR);
    f_CntMthr(&W->Edg, thrEdg);

    if (bDISP > 2) printf("CONT1det: Grow 2...");
    f_CntMgrw2(&W->Rdg, cols);
    f_CntMgrw2(&W->Riv, cols);
    f_CntMgrw2(&W->Edg, cols);
}

void CONT1trc(wkbRREDtx* W, const int szLev[2], crvRRE1lv* C, prmCntXtr) {
    C->szLev[0] = szLev[0];
    C->szLev[1] = szLev[1];
    if (bDISP > 2) printf("CONT1trc...(nPixAlloc=%d)\n", C->nAllPix);
    int nMax = W->Rdg.nCand;
    if (W->Riv.nCand > nMax) nMax = W->Riv.nCand;
    if (W->Edg.nCand > nMax) nMax = W->Edg.nCand;
    cntMrkIx M;
    m_CntMrkIx(&M, nMax);
    wkbCntDtx* T[3] = {&W->Rdg, &W->Riv, &W->Edg};
    crvPix* P[3] = {&C->CrvRdg, &C->CrvRiv, &C->CrvEdg};
    static const char* const name[3] = {"ridge", "river", "edge"};
    std::string full;
    for (int t = 0; t < 3; t++) {
        f_CntMapMrk(T[t], &M, szLev[1]);
        if (f_CntTrcGw2(T[t], M, P[t], szLev))
            full += std::string(full.empty() ? "" : ", ") + name[t];
    }
    d_CntMrkIx(M);
    if (!full.empty()) {
        const std::string msg = "CONT1trc: curve store of the level full while tracing stems (" +
                                full + "); the curves it holds are kept.\n";
        DispWarn(msg.c_str());
    }
    for (int t = 0; t < 3; t++) {
        crvPix* cp = P[t];
        // Tracing keeps nCrv below nAll, so the nCrv + 1 starts fit.
        if (cp->nAll > 0) u_CrvNpx2Anf(cp->Npx, cp->nCrv, cp->Anf);
        long sum = 0;
        for (int k = 0; k < cp->nCrv; k++) sum += cp->Npx[k];
        C->ntPix[t] = (int)sum;
    }
    if (bDISP > 2) printf("nRRE %4d %4d %4d\n", C->CrvRdg.nCrv, C->CrvRiv.nCrv, C->CrvEdg.nCrv);
}

// ---- map files ----
// Builds the three names first, so a name that does not fit stops the run
// before any file is written.
static void mapNames(const char* base, const char* suffix, const char* src, std::string names[3]) {
    static const char* const tag[3] = {"Mrdg", "Mriv", "Medg"};
    for (int t = 0; t < 3; t++) {
        char buf[256];
        int len = suffix ? snprintf(buf, sizeof buf, "%s%s_%s", base, tag[t], suffix)
                         : snprintf(buf, sizeof buf, "%s%s", base, tag[t]);
        if (len < 0 || len > 254) u_Stop("%s: file name longer than 254 characters: %s%s...\n", src, base, tag[t]);
        names[t] = buf;
    }
}

// Stops unless a map of szM fits the n pixels the maps hold.
static void checkMapSize(const int szM[2], long n, const char* src) {
    if (szM[0] < 0 || szM[1] < 0 || (long)szM[0] * szM[1] > n)
        u_Stop("%s: map size %d x %d exceeds the %ld pixels held\n", src, szM[0], szM[1], n);
}

void s_CNTMaps(const wkbRREDtx& W, const int szM[2], const char* base, const char* suffix) {
    std::string n[3];
    mapNames(base, suffix, "s_CNTMaps", n);
    checkMapSize(szM, W.Rdg.nAllPix, "s_CNTMaps");
    s_MapUchX(W.Rdg.Map, szM, n[0].c_str());
    s_MapUchX(W.Riv.Map, szM, n[1].c_str());
    s_MapUchX(W.Edg.Map, szM, n[2].c_str());
}

void s_CntMapsU(const cntMapsU& M, const int szM[2], const char* base, const char* suffix) {
    std::string n[3];
    mapNames(base, suffix, "s_CntMapsU", n);
    checkMapSize(szM, M.nPix, "s_CntMapsU");
    s_MapUchX(M.Rdg, szM, n[0].c_str());
    s_MapUchX(M.Riv, szM, n[1].c_str());
    s_MapUchX(M.Edg, szM, n[2].c_str());
}

void s_CntMapsF(const cntMapsF& M, const int szM[2], const char* base, const char* suffix) {
    std::string n[3];
    mapNames(base, suffix, "s_CntMapsF", n);
    checkMapSize(szM, M.nPix, "s_CntMapsF");
    s_MapFltX(M.Rdg, szM, n[0].c_str());
    s_MapFltX(M.Riv, szM, n[1].c_str());
    s_MapFltX(M.Edg, szM, n[2].c_str());
}
