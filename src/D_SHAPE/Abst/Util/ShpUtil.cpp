// Shape counts, appends, selections, boxes and printers.
#include "D_SHAPE/Abst/Util/ShpUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_BON/Detx/BonXtr.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

// The column printers take their headings from procFieldNames.
void setFieldNames(const char (*lab)[6], int k) {
    // Clearing the whole table first leaves every heading past the k given ones empty, so a
    // shorter list never shows names from an earlier call; each name takes exactly 6 bytes, so k =
    // 18 copies 108 bytes.
    memset(procFieldNames, 0, sizeof(procFieldNames));
    memcpy(procFieldNames, lab, (size_t)k * 6);
}

}  // namespace

// ---------------------------------------------------------------- counts

int u_ShpKtLev(attShp* A, int nLev, int* N) {
    // N must hold nLev entries; it receives each level's count and the sum is returned, e.g.
    // counts 3, 0 and 5 give N = {3, 0, 5} and 8.
    int sum = 0;
    for (int l = 0; l < nLev; ++l) {
        N[l] = A[l].nShp;
        sum += N[l];
    }
    return sum;
}

// ---------------------------------------------------------------- appending

void u_ShpApnd1(attShp S, int ix, attShp* D) {
    if (bDISP > 5) printf("u_ShpApnd1: shp ix=%4d to %4d (%5d all)\n", ix, D->nShp, D->nAll);
    // A negative counter means D was not prepared for appending, and a full D (nShp equal to nAll)
    // stops before any column is written past its end.
    if (D->nShp < 0) u_Stop("u_ShpApnd1: counter not >=0. not initialized with i_ShpZhl?\n");
    if (D->nShp >= D->nAll) u_Stop("shp alloc %d>%d\n", D->nShp + 1, D->nAll);
    if (ix < 0 || ix >= S.nShp) u_Stop("u_ShpApnd1: shape %d outside 0..%d\n", ix, S.nShp - 1);
    // The new shape takes row c = D->nShp and receives every per-shape column of row ix of S.
    int c = D->nShp;
    D->AreRel[c] = S.AreRel[ix];
    cpy_RackColToRack(S.Scors.F, SOR_N, ix, D->Scors.F, c);
    cpy_RackColToRack(S.Sfine.F, SFN_N, ix, D->Sfine.F, c);
    cpy_RackColToRack(S.GeoHol.F, GHL_N, ix, D->GeoHol.F, c);
    cpy_RackColToRack(S.Ras.F, RAS_N, ix, D->Ras.F, c);
    cpy_RackColToRack(S.Ato.F, ATO_N, ix, D->Ato.F, c);
    // Only the two Basic columns Do1S and LowS are copied, the same two the level record stores.
    D->Basic.F[BAS_Do1S][c] = S.Basic.F[BAS_Do1S][ix];
    D->Basic.F[BAS_LowS][c] = S.Basic.F[BAS_LowS][ix];
    // SidStr and ShrKrv hold each shape's values contiguously, so row ix starts SHPNSIDE × ix (or
    // SHPNKRV × ix) entries in.
    memcpy(D->SidStr + (size_t)SHPNSIDE * c, S.SidStr + (size_t)SHPNSIDE * ix,
           SHPNSIDE * sizeof(int16_t));
    memcpy(D->ShrKrv + (size_t)SHPNKRV * c, S.ShrKrv + (size_t)SHPNKRV * ix,
           SHPNKRV * sizeof(float));
    D->RGB.R[c] = S.RGB.R[ix];
    D->RGB.G[c] = S.RGB.G[ix];
    D->RGB.B[c] = S.RGB.B[ix];
    D->DomOri12[c] = S.DomOri12[ix];
    D->Pos.V[c] = S.Pos.V[ix];
    D->Pos.H[c] = S.Pos.H[ix];
    D->IxBon[c] = S.IxBon[ix];
    // The position count follows the shape count, which r_ShpAtt requires to be equal when the
    // record is read back.
    D->nShp = c + 1;
    D->Pos.nPos = c + 1;
}

void u_ShpAttSel(attShp S, ixsArr sel, attShp* D) {
    // With no entries only the position count is reset to 0; otherwise each selected row of S is
    // appended after D's existing shapes, in selection order.
    if (sel.nEnt <= 0) {
        D->Pos.nPos = 0;
        return;
    }
    for (int i = 0; i < sel.nEnt; ++i) u_ShpApnd1(S, sel.Ix[i], D);
}

void u_ShpSpcCatSel(spcSHP S, ixlArr cans, dimImgSpc D, attShp* dst) {
    (void)D;
    if (bDISP >= 2) printf("u_ShpSpcCatSel on %d cans...", cans.nEnt);
    // dst is emptied first, so it ends up holding only the candidates, in the order of cans.
    dst->nShp = 0;
    dst->Pos.nPos = 0;
    for (int e = 0; e < cans.nEnt; ++e) {
        int l = cans.Lev[e];
        // The level is checked against both the section's level count and NLEVS before it indexes
        // AShp; the row itself is checked by u_ShpApnd1.
        if (l < 0 || l >= S.nLev || l >= NLEVS)
            u_Stop("u_ShpSpcCatSel: level %d of entry %d outside 0..%d\n", l, e, S.nLev - 1);
        u_ShpApnd1(S.AShp[l], cans.Ix[e], dst);
    }
    if (bDISP >= 2) printf("done");
}

void f_ShpCombAsBbox(bonDet B, const float* x, const float* y, attShp A, bbxLcoo* L) {
    // Each box stores nAsp values and x and y go into its first two, so fewer than two slots
    // cannot hold them.
    if (L->nAsp < 2) u_Stop("f_ShpCombAsBbox: nAsp of bboxes not equal 2\n");
    int k = 0;
    for (int j = 0; j < A.nShp; ++j) {
        // Only shapes with a positive x or y become boxes: x = {0, 2, 0}, y = {0, 0, 1} gives
        // boxes for shapes 1 and 2 and nBox = 2; a NaN pair fails both tests and is skipped.
        if (!(x[j] > 0 || y[j] > 0)) continue;
        int b = A.IxBon[j];
        if (b < 0 || b >= B.nBon)
            u_Stop("f_ShpCombAsBbox: boundary %d of shape %d outside 0..%d\n", b, j, B.nBon - 1);
        if (k >= L->nAll)
            u_Stop("f_ShpCombAsBbox: box count %d exceeds allocation %d\n", k + 1, L->nAll);
        L->Top[k] = B.Top[b];
        L->Bot[k] = B.Bot[b];
        L->Lef[k] = B.Lef[b];
        L->Rit[k] = B.Rit[b];
        L->Asp[(size_t)k * L->nAsp] = x[j];
        L->Asp[(size_t)k * L->nAsp + 1] = y[j];
        ++k;
    }
    L->nBox = k;
    if (bDISP >= 4) printf("f_ShpCombAsBbox [%4d]\n", k);
}

// ---------------------------------------------------------------- printers

void DispShpSpcCount(spcSHP S, const char* label) {
    printf("ShpSpcCount %6s (ntShp %5d): ", label, S.ntShp);
    for (int l = 0; l < S.nLev; ++l) printf("%4d ", S.Nshp[l]);
    printf("\n");
}

void DispShpBasics(attsShpBasic A, int n, const char* label) {
    printf("----- %s -----\n", label);
    DispFltMmmLlab(A.F, BAS_N, n, A.lab[0], "\t");
}

void DispShpNumFet(attsShpNumFet A, int n, const char* label) {
    printf("----- %s -----\n", label);
    setFieldNames(A.lab, NUM_N);
    DispUsoMmmL(A.F, NUM_N, n, label);
}

void DispShpGeoAsp(attsShpGeoPmv A, int n, const char* label) {
    DispFltMmmLlab(A.F, GPM_N, n, A.lab[0], label);
}

void DispShpGeoHol(attsShpGeoHol A, int n, const char* label) {
    printf("%s\n", label);
    DispArFmmmnz(A.F[GHL_Rib], n, "Rib");
    DispArFmmmnz(A.F[GHL_Elo], n, "Elo");
    DispArFmmmnz(A.F[GHL_AgX], n, "AgX");
}

void DispShpStrOri(attsShpStrOri A, int n, const char* label) {
    DispFltMmmLlab(A.F, SOR_N, n, A.lab[0], label);
}

void DispShpStrFin(attsShpStrFin A, int n, const char* label) {
    DispFltMmmLlab(A.F, SFN_N, n, A.lab[0], label);
}

void DispShpBiasDir(attsShpArcDir A, int n, const char* label) {
    DispFltMmmLlab(A.F, ADR_N, n, A.lab[0], label);
}

void DispShpBiasKrv(attsShpArcKrv A, int n, const char* label) {
    DispFltMmmLlab(A.F, AKR_N, n, A.lab[0], label);
}

void DispShpRadSeg(attsShpRadSeg A, int n, const char* label) {
    printf("%s\n", label);
    setFieldNames(A.lab, RAS_N);
    printf("-----   ShpHull   -----\n");
    // The bounds in grp split the rack columns into three printed ranges, the last running up to
    // RAS_N.
    DispFltMmmLbe(A.F, A.grp[0], A.grp[1], n, "ShpHull");
    printf("Stehend:\n");
    DispFltMmmLbe(A.F, A.grp[1], A.grp[2], n, "Stehend:");
    printf("Liegend:\n");
    DispFltMmmLbe(A.F, A.grp[2], RAS_N, n, "Liegend:");
}

void DispShpAuto(attsShpAuto A, int n, const char* label) {
    DispFltMmmLlab(A.F, ATO_N, n, A.lab[0], label);
}

void DispShpSpekStat(attShp A, const char* label) {
    (void)label;
    int n = A.nShp;
    float sum[SHPNDIR], men[SHPNDIR], mn[SHPNDIR], mm[SHPNDIR], mx[SHPNDIR];
    statMmmArr S;
    S.min = mn;
    S.men = mm;
    S.max = mx;
    // The same min, mean and max buffers serve first the curvature columns and then the direction
    // columns; nRow and nCol are set after each fill so each printout describes the columns just
    // computed.
    f_MxSumVertF(A.ShrKrv, n, SHPNKRV, sum);
    f_MxMeanF(A.ShrKrv, n, SHPNKRV, men, 1);
    DispArrFlt(sum, SHPNKRV, "Sum  ");
    DispArrFlt(men, SHPNKRV, "Men  ");
    f_MxMmmF(A.ShrKrv, n, SHPNKRV, &S);
    S.nRow = n;
    S.nCol = SHPNKRV;
    DispStatMmmArr("MMM", S);
    f_MxMmmF(A.ShrDir, n, SHPNDIR, &S);
    S.nRow = n;
    S.nCol = SHPNDIR;
    DispStatMmmArr("MMMD", S);
}

void DispShpGori12(float* gram, shpStrFine F, const char* label) {
    (void)label;
    printf("\t");
    // Each bin prints rounded to the nearest integer, so 3.6 shows as 4, with a star after bin
    // F.ixDrop; an ixDrop outside 0..11 stars none.
    for (int i = 0; i < 12; ++i)
        printf("%4d %s", (int)lroundf(gram[i]), i == F.ixDrop ? "*" : " ");
    printf(". angs  %d  %d\n", F.gap1, F.gap2);
}
