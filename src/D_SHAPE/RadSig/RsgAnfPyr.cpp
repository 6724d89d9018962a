// Radial-signature records: allocation, counting, appending, colour, printers.
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_BON/Detx/BonXtr.h"

namespace {

// n zero-filled items, at least one, so that entry 0 exists for the start
// values of m_RsgAtt; a negative n stops the run.
template <typename T>
T* allocZ(int n, const char* src) {
    // A negative count stops the run, and 0 allocates one item.
    u_CheckCount(src, n, INT_MAX);
    return u_AllocArr<T>(n > 0 ? n : 1, src);
}

// Level counts index arrays of NLEVS slots.
void checkLevs(const char* src, int nLev) {
    if (nLev < 0 || nLev > NLEVS) u_Stop("%s: nLev %d outside 0..%d\n", src, nLev, NLEVS);
}

void cpyF(float* d, int at, const float* s, int from, int n) {
    if (n > 0) memcpy(d + at, s + from, (size_t)n * sizeof(float));
}

// The columns an append carries: those of the file section, IxBon included,
// so that a selection written to a focus file names the right boundaries.
void cpyRows(const attRsg& S, int from, attRsg* D, int at, int n) {
    // Only these columns and IxBon are copied. rad, eloAdj, cod, dpth, ixReg, aux and the pole
    // columns are not; u_RsgApnd1 copies polR and polC itself.
    const float* sc[] = {S.rds, S.cir, S.elo, S.aRad, S.gap1, S.gap2, S.gap3, S.gap4, S.gap5,
                         S.pkVl, S.dent, S.ori, S.Pos.V, S.Pos.H, S.RGB.R, S.RGB.G, S.RGB.B};
    float* dc[] = {D->rds, D->cir, D->elo, D->aRad, D->gap1, D->gap2, D->gap3, D->gap4, D->gap5,
                   D->pkVl, D->dent, D->ori, D->Pos.V, D->Pos.H, D->RGB.R, D->RGB.G, D->RGB.B};
    for (size_t c = 0; c < sizeof(sc) / sizeof(sc[0]); ++c) cpyF(dc[c], at, sc[c], from, n);
    if (n > 0) memcpy(D->IxBon + at, S.IxBon + from, (size_t)n * sizeof(int32_t));
}

void checkDst(const char* src, const attRsg* D) {
    if (D->nRsg < 0) u_Stop("%s: counter not >=0. not initialized with i_RsgXtrZhl?\n", src);
}

}  // namespace

// ---------------------------------------------------------------- records of one level

void m_RsgAtt(attRsg* A, int n) {
    const char* src = "m_RsgAtt";
    if (bDISPmem > 1) printf("m_RsgAtt [%6d]", n);
    A->IxBon = allocZ<int32_t>(n, src);
    // IxBon[0] = -1 is the start value that f_RsgAppcBon checks to see whether rows were filled.
    // dpth[0] = 255 is set the same way.
    A->IxBon[0] = -1;
    A->ixReg = allocZ<int32_t>(n, src);
    A->dpth = allocZ<uint8_t>(n, src);
    A->dpth[0] = 255;
    A->aux = allocZ<int32_t>(n, src);
    A->polR = allocZ<int16_t>(n, src);
    A->polC = allocZ<int16_t>(n, src);
    A->rad = allocZ<float>(n, src);
    A->rds = allocZ<float>(n, src);
    A->cir = allocZ<float>(n, src);
    A->elo = allocZ<float>(n, src);
    A->eloAdj = allocZ<float>(n, src);
    A->aRad = allocZ<float>(n, src);
    A->gap1 = allocZ<float>(n, src);
    A->gap2 = allocZ<float>(n, src);
    A->gap3 = allocZ<float>(n, src);
    A->gap4 = allocZ<float>(n, src);
    A->gap5 = allocZ<float>(n, src);
    A->pkVl = allocZ<float>(n, src);
    A->dent = allocZ<float>(n, src);
    A->cod = allocZ<uint8_t>(n, src);
    m_RGBf(&A->RGB, n);
    A->ori = allocZ<float>(n, src);
    m_Pos(&A->Pos, n);
    A->nAll = n;
    if (bDISPmem > 1) printf(".\n");
}

// Columns are freed in the reverse order of m_RsgAtt.
void d_RsgAtt(attRsg A) {
    d_Pos(A.Pos);
    free(A.ori);
    d_RGBf(A.RGB);
    free(A.cod);
    free(A.dent);
    free(A.pkVl);
    free(A.gap5);
    free(A.gap4);
    free(A.gap3);
    free(A.gap2);
    free(A.gap1);
    free(A.aRad);
    free(A.eloAdj);
    free(A.elo);
    free(A.cir);
    free(A.rds);
    free(A.rad);
    free(A.polC);
    free(A.polR);
    free(A.aux);
    free(A.dpth);
    free(A.ixReg);
    free(A.IxBon);
}

void i_RsgXtrZhl(attRsg* A) { A->nRsg = 0; }

// radNrm is a quarter of rows plus columns: a 480 x 640 level gives 280.
void i_RsgDesc(prmRsgDesc* P, const int* sz) { P->radNrm = (float)(sz[0] + sz[1]) / 4; }

void m_RsgSpcL(attRsg* A, int* n, int nLev) {
    if (bDISPmem > 0) printf("m_RsgSpcL");
    for (int l = 0; l < nLev; ++l) m_RsgAtt(&A[l], n[l]);
    if (bDISPmem > 0) DispDone();
}

void d_RsgSpcL(attRsg* A, int nLev) {
    if (bDISPmem > 0) printf("d_RsgSpcL ");
    for (int l = nLev - 1; l >= 0; --l) d_RsgAtt(A[l]);
    if (bDISPmem > 0) DispDone();
}

// Level 0 gets n rows and every further level n / div, the same for all: n 1000 with div 4 gives
// 1000, 250, 250, and so on.
void m_RsgSpcE(attRsg* A, int n, int nLev, int div) {
    if (div < 1) u_Stop("m_RsgSpcE: div %d not above 0\n", div);
    if (bDISPmem > 0) printf("m_RsgSpcE");
    if (nLev > 0) m_RsgAtt(&A[0], n);
    for (int l = 1; l < nLev; ++l) m_RsgAtt(&A[l], n / div);
}

// Stops with exit 1: a refused call must not look like a successful run.
void d_RsgSpcE(attRsg*, int) { u_Stop("use d_RsgSpcL above"); }

// ---------------------------------------------------------------- pyramid

void m_RSGpyr(spcRSG* S, dimImgSpc D, int depth) {
    checkLevs("m_RSGpyr", D.nLev);
    if (bDISPmem > 0) printf("m_RSGpyr\t[depth %d] ", depth);
    if (bDISPmem > 1) printf("\n");
    for (int l = 0; l < D.nLev; ++l) {
        // One signature per boundary at most, and the boundary pyramid holds
        // n / 4 of them for the same reduced count (m_BONpyr): depth >= 1
        // leaves room for all.
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        // The capacity is depth times a quarter of the pixel count, at least 24: 307200 pixels
        // with depth 1 give 76800, and 40 pixels give 10, raised to 24.
        long long cap = (long long)depth * (n / 4);
        if (cap < 24) cap = 24;
        // The product is computed in long long, so an oversize request stops here instead of
        // wrapping.
        if (cap > INT_MAX) u_Stop("m_RSGpyr: capacity %lld too large\n", cap);
        if (bDISPmem == 1) printf("[l=%d: %5d]", l, (int)cap);
        m_RsgAtt(&S->ARsg[l], (int)cap);
    }
    S->nLev = D.nLev;
    // d_RSGpyr frees nAllLev levels.
    S->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) DispDone();
}

void m_RSGnsp(spcRSG* S, const int* n, int nLev) {
    checkLevs("m_RSGnsp", nLev);
    if (bDISPmem > 0) printf("m_RSGnsp\t");
    if (bDISPmem > 1) printf("\n");
    for (int l = 0; l < nLev; ++l) m_RsgAtt(&S->ARsg[l], n[l]);
    S->nLev = nLev;
    S->nAllLev = (uint8_t)nLev;
    if (bDISPmem > 0) DispDone();
}

void d_RSGpyr(spcRSG S) {
    if (bDISPmem > 0) printf("d_RSGpyr ");
    for (int l = (int)S.nAllLev - 1; l >= 0; --l) {
        if (bDISPmem > 0) printf("%d ", l);
        d_RsgAtt(S.ARsg[l]);
    }
    if (bDISPmem > 0) DispDone();
}

int u_RsgKtLev(attRsg* A, int nLev, int* N) {
    int sum = 0;
    for (int l = 0; l < nLev; ++l) {
        // Each level's count goes to N[l]; N needs nLev slots.
        N[l] = A[l].nRsg;
        sum += N[l];
    }
    return sum;
}

// ---------------------------------------------------------------- parameters

void i_PrmRsgXtrPyr(unsigned char mode, int nLev, prmRsgXtrPyr* P) {
    // These are default contrast factors per level; entries beyond nLev are not read.
    static const float minCtr[NLEVS] = {0.8f, 0.6f, 0.4f, 0.4f, 0.4f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f};
    if (mode == 0) {
        P->nLev = nLev;
    } else if (mode == 1) {
        checkLevs("i_PrmRsgXtrPyr", nLev);
        for (int l = 0; l < nLev; ++l) {
            P->MinNpxBon[l] = 5;
            P->MinCtr[l] = minCtr[l];
        }
        P->nLev = nLev;
    } else {
        // Other modes leave P unchanged.
        DispNotImp("i_PrmRsgXtrPyr. size");
    }
}

void i_PrmRsgMinPixDec(int a, int nLev, prmRsgXtrPyr* P) {
    checkLevs("i_PrmRsgMinPixDec", nLev);
    if (nLev > 0) P->MinNpxBon[0] = a;
    // The minimum drops by one per level, down to 4: a = 8 gives 8, 7, 6, 5, 4, 4.
    for (int l = 1; l < nLev; ++l) P->MinNpxBon[l] = a - l < 4 ? 4 : a - l;
    P->nLev = nLev;
}

void i_PrmRsgMinCtrFxd(float c, int nLev, prmRsgXtrPyr* P) {
    checkLevs("i_PrmRsgMinCtrFxd", nLev);
    for (int l = 0; l < nLev; ++l) P->MinCtr[l] = c;
    P->nLev = nLev;
}

void i_PrmRsgMinPix(int a, int nLev, prmRsgXtrPyr* P) {
    // This setter accepts at most NLEVS - 1 levels, and at least one.
    if (nLev < 1 || nLev > NLEVS - 1)
        u_Stop("i_PrmRsgMinPix: nLev not correct. Outside [1..NLEVS-1]\n");
    for (int l = 0; l < nLev; ++l) P->MinNpxBon[l] = a;
    P->nLev = nLev;
}

// ---------------------------------------------------------------- rows

void f_RsgAppcBon(bonDet B, attRsg* A) {
    if (A->nRsg <= 0) return;
    // A first IxBon still at its allocation value of -1 stops the run before boundary colours are
    // read.
    if (A->IxBon[0] == -1) u_Stop("f_RsgAppcBon: IxBon not set (still -1)\n");
    for (int i = 0; i < A->nRsg; ++i) {
        int b = A->IxBon[i];
        if (b < 0 || b >= B.nBon)
            u_Stop("f_RsgAppcBon: IxBon %d of row %d outside 0..%d\n", b, i, B.nBon - 1);
        // Colour bytes are scaled to 0..1.
        A->RGB.R[i] = B.Rgb.R[b] / 255.0f;
        A->RGB.G[i] = B.Rgb.G[b] / 255.0f;
        A->RGB.B[i] = B.Rgb.B[b] / 255.0f;
    }
}

void u_RsgApnd(attRsg S, attRsg* D) {
    if (bDISP > 5) printf("u_RsgApnd  appending %3d rsgs to %6d\n", S.nRsg, D->nRsg);
    checkDst("u_RsgApnd", D);
    if (S.nRsg < 0) u_Stop("u_RsgApnd: source count %d not >=0\n", S.nRsg);
    // The sum is taken in long long, so it cannot wrap before the capacity test.
    long long sum = (long long)D->nRsg + S.nRsg;
    if (sum > D->nAll) u_Stop("arc alloc %lld>%d\n", sum, D->nAll);
    // Source rows go after the existing ones, keeping their order.
    cpyRows(S, 0, D, D->nRsg, S.nRsg);
    D->nRsg = (int)sum;
    D->Pos.nPos = (int)sum;
}

void u_RsgApnd1(attRsg S, int k, attRsg* D) {
    if (bDISP > 5) printf("u_RsgApnd1 appending   1 rsg  to %6d\n", D->nRsg);
    checkDst("u_RsgApnd1", D);
    if (D->nRsg >= D->nAll) u_Stop("u_RsgApnd1: ct %d>%d alloc\n", D->nRsg + 1, D->nAll);
    if (k < 0 || k >= S.nRsg) u_Stop("u_RsgApnd1: row %d outside 0..%d\n", k, S.nRsg - 1);
    int c = D->nRsg;
    cpyRows(S, k, D, c, 1);
    // The pole columns are carried only by the single-row append.
    D->polR[c] = S.polR[k];
    D->polC[c] = S.polC[k];
    D->nRsg = c + 1;
    D->Pos.nPos = c + 1;
}

void u_RsgAttSel(attRsg S, ixsArr sel, attRsg* D) {
    // An empty selection only sets Pos.nPos to 0 and appends nothing.
    if (sel.nEnt <= 0) {
        D->Pos.nPos = 0;
        return;
    }
    // Each selected index goes through u_RsgApnd1, which stops on an index outside S or a full D.
    for (int i = 0; i < sel.nEnt; ++i) u_RsgApnd1(S, sel.Ix[i], D);
}

// ---------------------------------------------------------------- printers

void DispPrmRsgXtrPyr(prmRsgXtrPyr P, const char* label) {
    printf("PrmRsgXtrPyr %s\n", label);
    DispArrInt(P.MinNpxBon, P.nLev, "\tMinNpxBon ");
    DispArrFlt(P.MinCtr, P.nLev, "\tMinCtr    ");
}

void DispRsgPyrCount(spcRSG S, const char* label) {
    printf("RsgPyrCount %s:\n", label);
    for (int l = 0; l < S.nLev; ++l) printf("%4d", S.Nrsg[l]);
    printf("\n");
}

void DispRsgCountPyr(int* N, int n) {
    printf("\tNrsgLev \t ");
    for (int l = 0; l < n; ++l) printf("%4d", N[l]);
}
