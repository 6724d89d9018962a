/*
 * Sorts every bundle's four geometry values into BNDGNBINS bins of one shared edge table and its
 * orientation into 8 or 12 sectors, one record per level. m_BNDGbinPyr sizes each level from its
 * pixel count. BNDGBINidf builds the edges once and bins the levels in turn. i_BndgBinEdg must run
 * before bin_BndgUni, which asserts it. Each constructor and copy rebuilds the rack L inside
 * abnBndgGeom, so it points at that object's own column fields.
 */
#include "C_CONT/BndlGlb/Bin/BndgBin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

abnBndgGeom::abnBndgGeom() {
    // The rack holds the addresses of the four pointer fields Les..Dns, so an allocator given the
    // rack writes the new columns straight into those fields.
    for (int i = 0; i < BNDG_GEOM_N; ++i) L[i] = &cols()[i];
}

abnBndgGeom::abnBndgGeom(const abnBndgGeom& o) { *this = o; }

abnBndgGeom& abnBndgGeom::operator=(const abnBndgGeom& o) {
    Les = o.Les;
    Tig = o.Tig;
    Agx = o.Agx;
    Dns = o.Dns;
    // Copying o.L would leave the rack pointing into o, so it is rebuilt against this object's
    // fields after the pointers are copied.
    for (int i = 0; i < BNDG_GEOM_N; ++i) L[i] = &cols()[i];
    return *this;
}

// ---- allocate, set up and free ----

void m_BndgBinUni(abnBNDGuni* B, int n) {
    if (bDISPmem > 0) printf("m_BNDGbin \t[%4d]", n);
    u_CheckCount("m_BndgBinUni", n, INT32_MAX);
    m_ArrUchL(B->Geom.L, BNDG_GEOM_N, n);
    B->Ori = u_AllocArr<signed char>(n, "m_BndgBinUni");
    B->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_BndgBinUni(abnBNDGuni B) {
    free(B.Ori);
    d_ArrUchL(B.Geom.cols(), BNDG_GEOM_N);
}

void m_BNDGbinPyr(abnBNDGSpc* S, dimImgSpc D) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_BNDGbinPyr: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_BNDGbinPyr \t");
    for (int l = 0; l < D.nLev; ++l) {
        int n = D.nPix[l];
        if (bMEMRED) n = u_ImgAllocMemRed(n);
        if (bDISPmem > 0) printf("[l=%d: %5d] ", l, n);
        // The capacity is a quarter of the level's pixel count after any reduction, for example
        // 1000 pixels give room for 250 bundles.
        m_BndgBinUni(&S->U[l], n / 4);
    }
    // nAllLev records how many levels were allocated here, so d_BNDGbinPyr frees exactly those
    // whatever nLev becomes later.
    S->nLev = (uint8_t)D.nLev;
    S->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) printf("done.");
}

void d_BNDGbinPyr(abnBNDGSpc S) {
    if (bDISPmem > 0) printf("d_BNDGbinPyr ");
    // Levels are freed last first.
    for (int l = (int)S.nAllLev - 1; l >= 0; --l) {
        d_BndgBinUni(S.U[l]);
        if (bDISPmem > 0) printf("%d ", l);
    }
    if (bDISPmem > 0) printf("done.");
}

void i_BndgBinUniKt(bnumBndgUni* N) {
    N->nAtt = BNDG_GEOM_N;
    N->nBin = BNDG_GEOM_N * BNDGNBINS;
}

void i_BndgBinBivKt(bnumBndgBiv* N) {
    N->nBin = BNDGHBIVcomb * BNDGNBINS * BNDGNBINS;
    if (bDISP >= 4) printf("nFbiv bndg: %4d\n", N->nBin);
}

void i_BndgBinEdg(bedgBndgUni* E) {
    // The seven edges from -0.01 to 1.01 step by 0.17, giving -0.01, 0.16, 0.33, 0.5, 0.67, 0.84,
    // 1.01. The top edge is then raised to 1.5, so values from 1.01 up to 1.5 still fall into bin
    // 5.
    f_LinSpace(-0.01f, 1.01f, BNDGNBINS + 1, E->Edg);
    E->Edg[BNDGNBINS] = 1.5f;
    E->bInit = 1;
}

// ---- binning ----

void bin_BndgUni(attBndg A, bedgBndgUni E, abnBNDGuni* B) {
    u_Assert(E.bInit > 0,
             "( (void)\"f_BndgBinUni: edges nicht initialisiert: i_BndgBivEdg vergessen?\", "
             "Edg.bInit>0 )");
    const int n = A.nBnd;
    // Above about 27 Mpx the memory reduction gives the index record fewer
    // rows than the bundle record: refuse rather than write past it.
    if (n > B->nAll) DispAllocEx("bin_BndgUni", n, B->nAll);
    strcpy(inFunc, "bin_BndgUni");
    // The attribute labels are copied into the global name buffer and terminated, which needs at
    // least sizeof A.Geom.lab + 1 characters in procFieldNames.
    memcpy(procFieldNames, A.Geom.lab, sizeof A.Geom.lab);
    procFieldNames[sizeof A.Geom.lab] = '\0';
    f_HistBixFtoUL(A.Geom.cols(), BNDG_GEOM_N, n, E.Edg, BNDGNBINS, B->Geom.cols());
    // Only 8 or 12 sectors are implemented; any other sector count stops the run.
    if (E.N.nOri == 8)
        f_OriToQnt8chr(A.Ori, n, 1, B->Ori);
    else if (E.N.nOri == 12)
        f_OriToQnt12chr(A.Ori, n, 1, B->Ori);
    else
        u_Stop("bin_BndgUni: nOri %d not impl.\n", E.N.nOri);
    // The sector count travels with the column: the histograms size their
    // orientation counts by it.
    B->nOri = E.N.nOri;
    B->n = n;
}

void BNDGBINidf(spcBNDG S, dimImgSpc D, abnBNDGSpc* B) {
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("BNDGBINidf: nLev %d not in 0..%d.\n", D.nLev, NLEVS);
    if (bDISP > 0) printf("BNDGBINidf");
    bedgBndgUni E;
    i_BndgBinEdg(&E);
    // E is built once with its default N.nOri of 8, so every level here gets 8 sectors.
    for (int l = 0; l < D.nLev; ++l) bin_BndgUni(S.AAtt[l], E, &B->U[l]);
    if (bDISP > 0) printf("\n");
}
