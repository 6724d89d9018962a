/*
 * Allocates, frees and fills the per-level bin records of four-cornered figures. m_PAARbinPyr
 * sizes each level through m_PaarBinUni. i_PaarBinEdg sets the shared edge table, and bin_PaarUni
 * refuses to run until it has. bin_PaarUni edge-bins the Geom, Lage and Dicv columns, quantises
 * the Angs columns and oriElo, and records the figure count and class count the histograms later
 * rely on. PAARBINidf runs it over the levels. Before each edge-binning call the set's labels are
 * copied into procFieldNames so that messages from the binning routine name the attributes.
 */
#include "D_SHAPE/Paar/Bin/PaarBin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// The labels of a set become the label list the binning messages name.
void SetLabels(const char* lab, int k) {
    // Labels are read as consecutive 6-character slots starting at lab, so k labels take 6k
    // characters and the terminator goes at 6k.
    memcpy(procFieldNames, lab, (size_t)(6 * k));
    procFieldNames[6 * k] = '\0';
}

}  // namespace

// Copies the Dicv label table of a freshly built attsTtrgDicv, so the bin record carries the same
// 12 six-character labels as the attribute set.
abnPaarDira::abnPaarDira() { memcpy(lab, attsTtrgDicv().lab, sizeof lab); }

// ---- allocate, set up and free ----

void m_PaarBinUni(abnPAARuni* B, int n) {
    const char* src = "m_PaarBinUni";
    if (bDISPmem > 0) printf("m_PAARbin \t[%4d]", n);
    u_CheckCount(src, n, INT32_MAX);
    m_ArrUchL(B->Geom.L, TTG_GEOM_N, n);
    m_ArrUchL(B->Lage.L, TTG_LAGE_N, n);
    // The Angs rows are signed because their octant and class codes include -1.
    for (int a = 0; a < TTG_ANGS_N; ++a) B->Angs.F[a] = u_AllocArr<signed char>(n, src);
    m_ArrUchL(B->Dicv.L, TTG_DICV_N, n);
    B->Ori = u_AllocArr<signed char>(n, src);
    // nAll is the capacity that bin_PaarUni checks the level's figure count against.
    B->nAll = n;
    if (bDISPmem > 0) printf(".");
}

// The record is taken by value, so the caller's copy still holds the freed addresses afterwards.
void d_PaarBinUni(abnPAARuni B) {
    free(B.Ori);
    d_ArrUchL(B.Dicv.F, TTG_DICV_N);
    for (int a = TTG_ANGS_N - 1; a >= 0; --a) free(B.Angs.F[a]);
    d_ArrUchL(B.Lage.F, TTG_LAGE_N);
    d_ArrUchL(B.Geom.F, TTG_GEOM_N);
}

void m_PAARbinPyr(abnPAARSpc* S, dimImgSpc D) {
    // A level count above NLEVS would index past S->U.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_PAARbinPyr: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_PAARbinPyr \t");
    for (int l = 0; l < D.nLev; ++l) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, n);
        // The capacity is the pixel count over 16 in integer division: 4096 pixels give 256 figure
        // slots, and a level under 16 pixels gets none.
        m_PaarBinUni(&S->U[l], n / 16);
    }
    S->nLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) printf(".");
}

void d_PAARbinPyr(abnPAARSpc S) {
    if (bDISPmem > 0) printf("d_PAARbinPyr ");
    // The clamp keeps a stored nLev above NLEVS from indexing past U.
    const int top = S.nLev < NLEVS ? S.nLev : NLEVS;
    for (int l = top - 1; l >= 0; --l) {
        d_PaarBinUni(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf(".");
}

void i_PaarBinEdg(bedgPaarUni* E) {
    f_LinSpace(-0.01f, 1.01f, PAARNBINS + 1, E->Edg);
    // 1.6, not 1.01: the last bin also takes the direction-coverage angles up to pi/2.
    E->Edg[PAARNBINS] = 1.6f;
    // bin_PaarUni asserts this flag, so binning before the edges are set stops the run.
    E->bInit = 1;
}

void i_PaarBinUniKt(bnumPaarUni* N) {
    N->ntAtt = PAARNATT;
    // 35 attributes times 6 bins give 210 univariate counts.
    N->nFuni = PAARNATT * PAARNBINS;
    if (bDISP > 3) printf("nFuni paar     : %4d (ntAtt %2d)\n", N->nFuni, N->ntAtt);
}

void i_PaarBinBivKt(bnumPaarBiv* N) {
    // 9 pairs times 6 x 6 bins give 324 counts.
    N->nFbiv = PAARHBIVcomb * PAARNBINS * PAARNBINS;
    if (bDISP > 3) printf("nFbiv paar     : %d\n", N->nFbiv);
}

// ---- binning ----

void bin_PaarUni(attTtrg A, bedgPaarUni E, abnPAARuni* B) {
    u_Assert(E.bInit > 0, "bin_PaarUni: edges nicht initialisiert: i_PaarBinEdg vergessen?");
    const int n = A.nTtg;
    // The bin rows hold nAll entries: a larger level would be written past them.
    if (n > B->nAll) DispAllocEx("bin_PaarUni", n, B->nAll);
    // Only the 8- and 12-class quantisers exist, and the record's default is 8.
    if (E.N.nBinOri != 8 && E.N.nBinOri != 12)
        u_Stop("bin_PaarUni: nOri %d not impl.\n", E.N.nBinOri);
    // inFunc names the current step for the messages of the called routines.
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Paar Geom");
    SetLabels(A.Geom.lab[0], TTG_GEOM_N);
    f_HistBixFtoUL(A.Geom.F, TTG_GEOM_N, n, E.Edg, PAARNBINS, B->Geom.F);
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Paar Lage");
    SetLabels(A.Lage.lab[0], TTG_LAGE_N);
    f_HistBixFtoUL(A.Lage.F, TTG_LAGE_N, n, E.Edg, PAARNBINS, B->Lage.F);
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoCL. Paar Angs");
    bin_DirOct(A.Angs.F[TTG_DcV], n, B->Angs.F[TTG_DcV]);
    bin_DirOct(A.Angs.F[TTG_DcH], n, B->Angs.F[TTG_DcH]);
    f_OriToQnt8chr(A.Angs.F[TTG_AgVt], n, 1, B->Angs.F[TTG_AgVt]);
    f_OriToQnt8chr(A.Angs.F[TTG_AgHo], n, 1, B->Angs.F[TTG_AgHo]);
    snprintf(inFunc, sizeof inFunc, "f_HistBixFtoUL. Paar Dicv");
    SetLabels(A.Dicv.lab[0], TTG_DICV_N);
    f_HistBixFtoUL(A.Dicv.F, TTG_DICV_N, n, E.Edg, PAARNBINS, B->Dicv.F);
    // The class count comes from the edge record, not from the figures, so every figure of the
    // level is binned the same way.
    if (E.N.nBinOri == 8)
        f_OriToQnt8chr(A.oriElo, n, 1, B->Ori);
    else
        f_OriToQnt12chr(A.oriElo, n, 1, B->Ori);
    // The class count travels with the row: the histograms size their
    // orientation counts by it.
    B->nBinOri = E.N.nBinOri;
    B->n = n;
}

// The edge record here is built fresh with its default nBinOri of 8, so this driver never produces
// 12-class orientation rows.
void PAARBINidf(spcTTRG S, dimImgSpc D, abnPAARSpc* B) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("PAARBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("PAARBINidf");
    bedgPaarUni E;
    i_PaarBinEdg(&E);
    for (int l = 0; l < D.nLev; ++l) {
        if (bDISP > 2) printf("lev = %d\n", l);
        bin_PaarUni(S.ATtg[l], E, &B->U[l]);
    }
    if (bDISP > 0) printf("\n");
}

void AssertPaarBinFieldsSame(attTtrg, abnPAARuni) {}
