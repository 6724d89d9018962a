#include "B_CURVE/Arc/Bin/ArcBin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// Every arc row of the level needs an index row; a level never filled
// (count -1) has nothing to bin.
void CheckCapacity(const char* src, int n, int nAll) {
    if (n < 0) u_Stop("%s: arc count %d not set.\n", src, n);
    if (n > nAll) DispAllocEx(src, n, nAll);
}

// The edge arrays hold 16 entries: a count read past them would bin against
// values that are not edges.
void CheckEdgeCount(const char* src, const char* what, int v) {
    if (v < 1 || v > mxnbArc) u_Stop("%s: %s %d not in 1..%d.\n", src, what, v, mxnbArc);
}

}  // namespace

void bin_ArcUni(attArc A, bedgArcUni E, abnArcUni* Bin) {
    const char* src = "bin_ArcUni";
    const int n = A.ntArc;
    CheckCapacity(src, n, Bin->nAll);
    const bnumArcUni& N = E.N;
    CheckEdgeCount(src, "eck", N.eck);
    CheckEdgeCount(src, "run", N.run);
    CheckEdgeCount(src, "ifx", N.ifx);
    int H[NHISTARC + 1] = {};  // scratch counts, not kept
    u_InFuncSet("Les");
    f_HistBixF(A.Geo.Les, n, E.Len, N.len, H, Bin->Len);
    u_InFuncSet("Krv");
    f_HistBixF(A.Geo.Krv, n, E.Krv, N.krv, H, Bin->Krv);
    if (bDISP > 4) printf("bin_ArcUni: nDir %d\n", N.dir);
    u_InFuncSet("Dir");
    // A direction in no sector keeps -1 rather than what the row held before.
    i_ArrInt(Bin->Dir, n, -1);
    int HD[13] = {};
    if (N.dir == 8)
        f_HistBixDir8(A.Dir, n, HD, 1, Bin->Dir);
    else if (N.dir == 12)
        f_HistBixDir12(A.Dir, n, HD, Bin->Dir);
    else
        u_Stop("bin_ArcUni: nDir=%d not impl.", N.dir);
    // Eck, Run and Ifx read the first count + 1 of the Spz edges.
    u_InFuncSet("Spz");
    f_HistBixF(A.Geo.Spz, n, E.Spz, N.spz, H, Bin->Spz);
    u_InFuncSet("Eck");
    f_HistBixF(A.Geo.Eck, n, E.Spz, N.eck, H, Bin->Eck);
    u_InFuncSet("Run");
    f_HistBixF(A.Geo.Run, n, E.Spz, N.run, H, Bin->Run);
    u_InFuncSet("Ifx");
    f_HistBixF(A.Geo.Ifx, n, E.Spz, N.ifx, H, Bin->Ifx);
    u_InFuncSet("Red");
    f_HistBixF(A.RGB.R, n, E.Crm, N.crm, H, Bin->R);
    f_HistBixF(A.RGB.G, n, E.Crm, N.crm, H, Bin->G);
    f_HistBixF(A.RGB.B, n, E.Crm, N.crm, H, Bin->B);
    Bin->n = n;
}

void bin_ArcBiv(attArc A, bedgArcBiv E, abnArcBiv* Bin) {
    const char* src = "bin_ArcBiv";
    u_Assert(E.bInit == 1, "( (void)\"bin_ArcBiv: i_ArcHbivEdg vergessen?\", Hedg.bInit==1 )");
    const int n = A.ntArc;
    CheckCapacity(src, n, Bin->nAll);
    const bnumArcBiv& N = E.N;
    if (N.dir != 8) u_Stop("bin_ArcBiv: nDir=%d not impl.", N.dir);
    int* iL = u_AllocArr<int>(n, src);
    int* iK = u_AllocArr<int>(n, src);
    int* iD = u_AllocArr<int>(n, src);
    int H[NHISTARC + 1] = {};
    f_HistBixF(A.Geo.Les, n, E.Len, N.len, H, iL);
    f_HistBixF(A.Geo.Krv, n, E.Krv, N.krv, H, iK);
    i_ArrInt(iD, n, -1);
    int HD[13] = {};
    f_HistBixDir8(A.Dir, n, HD, 1, iD);
    if (bDISP > 2) printf("2D");
    for (int i = 0; i < n; ++i) {
        int ix = iL[i] * N.krv + iK[i];
        u_Assert(ix < N.nLK, "ix<nqArcLK");
        Bin->LK[i] = ix;
        // No direction, no LD and LKD cell: -1 is skipped by every count.
        Bin->LD[i] = -1;
        Bin->LKD[i] = -1;
        if (iD[i] < 0) continue;
        ix = iL[i] * N.dir + iD[i];
        u_Assert(ix > -1 && ix < N.nLD, "ix>-1 && ix<nqArcLD");
        Bin->LD[i] = ix;
        ix = iL[i] * N.krv * N.dir + iK[i] * N.dir + iD[i];
        u_Assert(ix < N.nLKD, "ix<nqArcLKD");
        Bin->LKD[i] = ix;
    }
    if (bDISP > 2) printf(".\n");
    Bin->n = n;
    free(iD);
    free(iK);
    free(iL);
}

void ARCBINidf(spcCVP S, dimImgSpc D, bnumArcUni NU, bnumArcBiv NB, abnARCSpc* B) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("ARCBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("ARCBINidf\n");
    bedgArcUni EU;
    i_ArcBinEdg(NU, &EU);
    for (int l = 0; l < D.nLev; ++l) bin_ArcUni(S.AArc[l], EU, &B->U[l]);
    bedgArcBiv EB;
    i_ArcBivEdg(NB, &EB);
    for (int l = 0; l < D.nLev; ++l) bin_ArcBiv(S.AArc[l], EB, &B->B[l]);
    if (bDISP > 0) printf("\n");
}
